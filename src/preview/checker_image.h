// The model preview's stand-in texture: a checker of lettered and numbered cells, so that a
// mirrored or turned mapping shows at a glance.

#ifndef VANTEXER_PREVIEW_CHECKER_IMAGE_H_
#define VANTEXER_PREVIEW_CHECKER_IMAGE_H_

#include <QImage>

#include "scene/checker_pattern.h"

namespace vantexer {

// Returns the 512 x 512 checker of scene/checker_pattern.h: 8 x 8 cells of two colours, each
// captioned with CheckerCellName upright in the other colour, the top-left cell in a third colour,
// and a thin line along the image's left and top border, where one tile meets the next. Row 0 of
// the image is the top, where v = 0 lands. Needs a QGuiApplication (fonts).
QImage CheckerImage();

}  // namespace vantexer

#endif  // VANTEXER_PREVIEW_CHECKER_IMAGE_H_
