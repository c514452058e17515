// The uv layout as a picture of the unit tile, for painting a texture over it in another program:
// every face outlined, the flagged ones filled with their tint, on a transparent ground. The
// window's "Save as PNG..." and `vantexer-cli uvlayout` draw it with these functions, so both give
// the same picture, and the window's uv layout uses the same colours.

#ifndef VANTEXER_SCENE_UV_PICTURE_H_
#define VANTEXER_SCENE_UV_PICTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "scene/face_tints.h"
#include "scene/uv_layout.h"

namespace vantexer {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// The line around every face that is not tinted.
inline constexpr Rgba kUvOutlineColor{20, 20, 60, 255};
// How much of a flagged face's tint covers what lies below it.
inline constexpr float kUvTintOpacity = 0.45f;

// The fill of a face tinted `tint` (kUvTintOpacity of its colour); transparent for kNone.
Rgba UvTintFill(FaceTint tint);
// The line around a face tinted `tint`: its colour at two thirds of its brightness, so that a
// zero-area face, which has no inside to fill, still shows in its tint; kUvOutlineColor for kNone.
Rgba UvTintOutline(FaceTint tint);

inline constexpr int kDefaultUvPictureSize = 1024;
inline constexpr int kMaxUvPictureSize = 16384;

// A square picture, `size` pixels a side, four bytes (r, g, b, a; not premultiplied) a pixel,
// row after row from the top.
struct UvPicture {
  int size = 0;
  std::vector<std::uint8_t> rgba;

  Rgba At(int x, int y) const;
};

// The faces of `layout` over the unit tile [0, 1] x [0, 1], which fills the picture: u grows to
// the right and v downward, so (u, v) lands on the texture's pixel at (u, v) as the view shows
// it. Uv outside the tile wrap into it, as a repeating texture does: a face is drawn once for
// each tile its bounding box touches, moved by whole tiles (at most 8 tiles each way from its
// least corner); faces with a corner that is not finite are left out. Tinted faces (with
// `tints` true) are filled first, then every face gets a one-pixel outline, the tinted ones last
// (UvTintOutline); a pixel is filled when its centre lies inside the polygon (even-odd rule),
// without anti-aliasing. With `tints` false every face is drawn as untinted.
// 1 <= size <= kMaxUvPictureSize.
UvPicture DrawUvPicture(const UvLayout& layout, int size, bool tints = true);

// The same picture as SVG text: `size` by `size` units, the tinted fills in one group of
// <polygon> elements, the untinted outlines in a second and the tinted ones in a third, the
// wrapped copies as separate polygons (the picture's own edge clips them).
std::string UvPictureSvg(const UvLayout& layout, int size, bool tints = true);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_UV_PICTURE_H_
