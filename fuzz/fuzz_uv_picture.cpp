// The uv layout of a run and its picture (`vantexer-cli uvlayout`) over arbitrary model scripts.
// The first byte picks the projection kind and choices, the uv drawn (new or current), the
// tints and the picture's size. Besides crashes it checks that
//  - the layout holds at most the model's faces, each with the corners of its face;
//  - the raster has size * size pixels, and every pixel is transparent or drawn: without tints
//    exactly the outline colour, with them at least one fill's opacity;
//  - the SVG is one <svg> element whose numbers are all finite.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mapping/line_list.h"
#include "model/model.h"
#include "scene/run_uv_layout.h"
#include "scene/uv_picture.h"

namespace {

using namespace vantexer;

[[noreturn]] void Fail(const char* what, std::size_t at) {
  std::fprintf(stderr, "property failed: %s (%zu)\n", what, at);
  std::abort();
}

#define CHECK(cond, what, at)    \
  do {                           \
    if (!(cond)) Fail(what, at); \
  } while (false)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  MapParameters params;
  params.projection.kind = static_cast<ProjectionKind>(choice % 5);
  params.projection.keep_aspect = (choice & 0x08) != 0;
  // A small tile makes uv run far out of the tile, which the picture wraps.
  params.projection.tile = (choice & 0x10) != 0 ? 0.01 : 0;
  const UvSource source = (choice & 0x20) != 0 ? UvSource::kCurrent : UvSource::kNew;
  const bool tints = (choice & 0x40) == 0;
  const int side = (choice & 0x80) != 0 ? 33 : 16;
  const LineList lines =
      LineList::FromBytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  const Model model = ReadModel(lines);

  const UvLayout layout = RunUvLayout(lines, model, params, source);
  CHECK(layout.FaceCount() <= model.faces.size(), "face count", layout.FaceCount());
  CHECK(layout.starts.size() == layout.FaceCount() + 1 &&
            layout.starts.back() * 2 == layout.uv.size(),
        "corner count", layout.uv.size());

  const UvPicture picture = DrawUvPicture(layout, side, tints);
  CHECK(picture.rgba.size() == static_cast<std::size_t>(side * side * 4), "raster size", side);
  const std::uint8_t least = UvTintFill(FaceTint::kZeroArea).a;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const Rgba p = picture.At(x, y);
      if (p.a == 0) continue;
      CHECK(tints ? p.a >= least : p == kUvOutlineColor, "pixel", std::size_t(y * side + x));
    }
  }

  const std::string svg = UvPictureSvg(layout, side, tints);
  CHECK(svg.rfind("<?xml", 0) == 0 && svg.size() > 7 &&
            svg.compare(svg.size() - 7, 7, "</svg>\n") == 0,
        "svg frame", svg.size());
  CHECK(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos, "svg number",
        svg.size());
  return 0;
}
