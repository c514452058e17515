#include "scene/uv_picture.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "base/decimal_text.h"

namespace vantexer {
namespace {

// A face spanning more tiles than this each way is drawn in this many copies only: it already
// covers the tile so many times over that more copies add nothing a painter can see, and the
// count bounds the work (a face with u over a million tiles would otherwise be drawn a million
// times).
constexpr double kMaxWrapCopies = 8;

struct Point {
  double x = 0, y = 0;
};

std::uint8_t Channel(float value) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// Calls `draw(points)` with the corners of each face of `layout` in picture units, once for each
// copy of the face moved by whole tiles into the unit tile; `taken(tint)` says whether the face
// is taken at all.
template <typename Filter, typename Draw>
void ForEachWrappedFace(const UvLayout& layout, int size, Filter taken, Draw draw) {
  std::vector<Point> points;
  const double scale = size;
  for (std::size_t f = 0; f < layout.FaceCount(); ++f) {
    if (!taken(layout.tints[f])) continue;
    const std::uint32_t first = layout.starts[f], end = layout.starts[f + 1];
    if (end - first < 2) continue;
    double min_u = HUGE_VAL, max_u = -HUGE_VAL, min_v = HUGE_VAL, max_v = -HUGE_VAL;
    bool finite = true;
    for (std::uint32_t c = first; c < end; ++c) {
      const auto u = static_cast<double>(layout.uv[2 * c]);
      const auto v = static_cast<double>(layout.uv[2 * c + 1]);
      finite = finite && std::isfinite(u) && std::isfinite(v);
      min_u = std::fmin(min_u, u);
      max_u = std::fmax(max_u, u);
      min_v = std::fmin(min_v, v);
      max_v = std::fmax(max_v, v);
    }
    if (!finite) continue;
    // The tiles the face's box touches: [floor(min), ceil(max)) each way, at least one (a face
    // with every u on a tile's edge, say u = 1, belongs to the tile below that edge).
    const double first_u = std::floor(min_u), first_v = std::floor(min_v);
    const double copies_u = std::clamp(std::ceil(max_u) - first_u, 1.0, kMaxWrapCopies);
    const double copies_v = std::clamp(std::ceil(max_v) - first_v, 1.0, kMaxWrapCopies);
    for (double du = 0; du < copies_u; ++du) {
      for (double dv = 0; dv < copies_v; ++dv) {
        points.clear();
        for (std::uint32_t c = first; c < end; ++c) {
          points.push_back({(static_cast<double>(layout.uv[2 * c]) - (first_u + du)) * scale,
                            (static_cast<double>(layout.uv[2 * c + 1]) - (first_v + dv)) * scale});
        }
        draw(static_cast<const std::vector<Point>&>(points), layout.tints[f]);
      }
    }
  }
}

class Canvas {
 public:
  explicit Canvas(UvPicture& picture) : picture_(picture), size_(picture.size) {}

  // Source over destination, neither premultiplied.
  void Blend(int x, int y, Rgba source) {
    std::uint8_t* p =
        &picture_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
                        static_cast<std::size_t>(x)) *
                       4];
    if (source.a == 255 || p[3] == 0) {
      p[0] = source.r, p[1] = source.g, p[2] = source.b, p[3] = source.a;
      return;
    }
    const float sa = source.a / 255.0f, da = p[3] / 255.0f;
    const float out = sa + da * (1 - sa);
    const auto mix = [&](std::uint8_t s, std::uint8_t d) {
      return Channel((s / 255.0f * sa + d / 255.0f * da * (1 - sa)) / out);
    };
    p[0] = mix(source.r, p[0]);
    p[1] = mix(source.g, p[1]);
    p[2] = mix(source.b, p[2]);
    p[3] = Channel(out);
  }

  // Every pixel whose centre lies inside `polygon` by the even-odd rule.
  void Fill(const std::vector<Point>& polygon, Rgba color) {
    double top = HUGE_VAL, bottom = -HUGE_VAL;
    for (const Point& p : polygon) {
      top = std::fmin(top, p.y);
      bottom = std::fmax(bottom, p.y);
    }
    const int first_row = static_cast<int>(std::clamp(std::floor(top), 0.0, static_cast<double>(size_)));
    const int last_row = static_cast<int>(std::fmin(size_ - 1, std::ceil(bottom)));
    std::vector<double> crossings;
    for (int y = first_row; y <= last_row; ++y) {
      const double centre = y + 0.5;
      crossings.clear();
      for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        if ((a.y <= centre) == (b.y <= centre)) continue;
        crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        // Pixels x with x + 0.5 in [left, right).
        // Both ends kept on the picture before they become pixel numbers: a face far wider than
        // the tile crosses the row billions of pixels out.
        const double right_end = static_cast<double>(size_);
        const double from = std::clamp(std::ceil(crossings[i] - 0.5), 0.0, right_end);
        const double to = std::clamp(std::ceil(crossings[i + 1] - 0.5), 0.0, right_end);
        for (int x = static_cast<int>(from); x < static_cast<int>(to); ++x) Blend(x, y, color);
      }
    }
  }

  // A one-pixel line through the pixels the segment passes, cut to the picture first.
  void Line(Point a, Point b, Rgba color) {
    if (!Clip(a, b)) return;
    const double steps = std::ceil(std::fmax(std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
    for (double i = 0; i <= steps; ++i) {
      const double t = steps > 0 ? i / steps : 0;
      const int x = PixelOf(a.x + t * (b.x - a.x)), y = PixelOf(a.y + t * (b.y - a.y));
      if (x >= 0 && x < size_ && y >= 0 && y < size_) Blend(x, y, color);
    }
  }

 private:
  // A line on the tile's far edge (u or v = 1) is drawn on the last pixel rather than lost.
  int PixelOf(double position) const {
    if (position >= size_ && position < size_ + 0.5) return size_ - 1;
    return static_cast<int>(std::floor(position));
  }

  // Liang-Barsky: cuts the segment to the picture with a pixel of margin; false when none of it
  // is left. Keeps the line's steps to about the picture's size, however far out it runs.
  bool Clip(Point& a, Point& b) const {
    const double low = -1, high = size_ + 1;
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - low, high - a.x, a.y - low, high - a.y};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return false;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::fmax(t0, r);
      } else {
        t1 = std::fmin(t1, r);
      }
      if (t0 > t1) return false;
    }
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = {a.x + t0 * dx, a.y + t0 * dy};
    return true;
  }

  UvPicture& picture_;
  int size_;
};

std::string Hex(Rgba color) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "#";
  for (const std::uint8_t c : {color.r, color.g, color.b}) {
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

void AppendPoints(std::string& svg, const std::vector<Point>& points) {
  svg += "<polygon points=\"";
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) svg += ' ';
    svg += FixedDecimalsText(points[i].x, 0, 3);
    svg += ',';
    svg += FixedDecimalsText(points[i].y, 0, 3);
  }
  svg += '"';
}

}  // namespace

Rgba UvTintFill(FaceTint tint) {
  if (tint == FaceTint::kNone) return {};
  const TintColor c = TintColorOf(tint);
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(kUvTintOpacity)};
}

Rgba UvTintOutline(FaceTint tint) {
  if (tint == FaceTint::kNone) return kUvOutlineColor;
  const TintColor c = TintColorOf(tint);
  constexpr float kShade = 2.0f / 3.0f;
  return {Channel(c.r * kShade), Channel(c.g * kShade), Channel(c.b * kShade), 255};
}

Rgba UvPicture::At(int x, int y) const {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                                 static_cast<std::size_t>(x)) *
                                4];
  return {p[0], p[1], p[2], p[3]};
}

UvPicture DrawUvPicture(const UvLayout& layout, int size, bool tints) {
  assert(size >= 1 && size <= kMaxUvPictureSize);
  UvPicture picture;
  picture.size = size;
  picture.rgba.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4, 0);
  Canvas canvas(picture);
  if (tints) {
    ForEachWrappedFace(
        layout, size, [](FaceTint tint) { return tint != FaceTint::kNone; },
        [&](const std::vector<Point>& points, FaceTint tint) {
          canvas.Fill(points, UvTintFill(tint));
        });
  }
  for (const bool tinted : {false, true}) {
    ForEachWrappedFace(
        layout, size,
        [&](FaceTint tint) { return tints && tint != FaceTint::kNone ? tinted : !tinted; },
        [&](const std::vector<Point>& points, FaceTint tint) {
          const Rgba color = tinted ? UvTintOutline(tint) : kUvOutlineColor;
          for (std::size_t i = 0; i < points.size(); ++i) {
            canvas.Line(points[i], points[(i + 1) % points.size()], color);
          }
        });
  }
  return picture;
}

std::string UvPictureSvg(const UvLayout& layout, int size, bool tints) {
  const std::string side = std::to_string(size);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side + "\">\n";
  if (tints) {
    svg += "<g stroke=\"none\" fill-opacity=\"" +
           FixedDecimalsText(static_cast<double>(kUvTintOpacity), 0, 2) + "\">\n";
    ForEachWrappedFace(
        layout, size, [](FaceTint tint) { return tint != FaceTint::kNone; },
        [&](const std::vector<Point>& points, FaceTint tint) {
          AppendPoints(svg, points);
          svg += " fill=\"" + Hex(UvTintFill(tint)) + "\"/>\n";
        });
    svg += "</g>\n";
  }
  svg += "<g fill=\"none\" stroke=\"" + Hex(kUvOutlineColor) + "\" stroke-width=\"1\">\n";
  ForEachWrappedFace(
      layout, size, [&](FaceTint tint) { return !tints || tint == FaceTint::kNone; },
      [&](const std::vector<Point>& points, FaceTint) {
        AppendPoints(svg, points);
        svg += "/>\n";
      });
  svg += "</g>\n";
  if (tints) {
    svg += "<g fill=\"none\" stroke-width=\"1\">\n";
    ForEachWrappedFace(
        layout, size, [](FaceTint tint) { return tint != FaceTint::kNone; },
        [&](const std::vector<Point>& points, FaceTint tint) {
          AppendPoints(svg, points);
          svg += " stroke=\"" + Hex(UvTintOutline(tint)) + "\"/>\n";
        });
    svg += "</g>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace vantexer
