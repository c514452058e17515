// The pictures on the preview cube's faces, drawn at start by our own code.

#ifndef VANTEXER_PREVIEW_FACE_PICTURES_H_
#define VANTEXER_PREVIEW_FACE_PICTURES_H_

#include <QImage>
#include <QString>

#include "preview/cube_scene.h"

namespace vantexer {

inline constexpr int kFacePictureSize = 64;

// The face's name as its picture writes it; "Bot-\ntom" breaks over two lines.
QString FacePictureText(CubeFace face);

// Returns the 64 x 64 picture of `face`: its name in yellow letters on a speckled background,
// greyish for Front and Back, greenish for Top and Bottom, magenta for Left and Right. The
// speckles come from a fixed seed, so the same face always gives the same picture. Needs a
// QGuiApplication (fonts).
QImage FacePicture(CubeFace face);

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_FACE_PICTURES_H_
