// The whole-model projections (box, cylinder, sphere, per face) on small shapes worked out by
// hand, and the rewrite that splits shared vertex lines for them.
#include "rewrite/model_rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mapping/line_list.h"
#include "model/model.h"
#include "report/face_flags.h"
#include "support/files.h"
#include "support/scene_compare.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::ExpectSameScene;

MapParameters Kind(ProjectionKind kind) {
  MapParameters p;
  p.projection.kind = kind;
  return p;
}

// A rewrite of `text`, read back.
struct Rewritten {
  LineList in;
  Model before;
  ModelRewrite rewrite;
  std::string bytes;
  LineList out;
  Model after;

  // The uv the file now gives each corner of face `f`.
  std::vector<UV> FaceUV(std::size_t f) const {
    std::vector<UV> uv;
    for (const std::uint32_t v : after.FaceVertices(after.faces[f])) {
      uv.push_back({after.vertices[v].u, after.vertices[v].v});
    }
    return uv;
  }
  std::vector<Vec3> FaceCorners(std::size_t f) const {
    std::vector<Vec3> corners;
    for (const std::uint32_t v : after.FaceVertices(after.faces[f])) {
      corners.push_back(after.vertices[v].local);
    }
    return corners;
  }
};

Rewritten Rewrite(const std::string& text, const MapParameters& params) {
  Rewritten r;
  r.in = LineList::FromBytes(text);
  r.before = ReadModel(r.in);
  r.rewrite = RewriteModelLines(r.in, params, LineEndRule::kKeep);
  r.bytes = r.rewrite.output.lines.ToBytes(r.rewrite.output.ends);
  r.out = LineList::FromBytes(r.bytes);
  r.after = ReadModel(r.out);
  return r;
}

void ExpectUV(const UV& uv, double u, double v, const std::string& where) {
  EXPECT_NEAR(uv.u, u, 2e-6) << where;
  EXPECT_NEAR(uv.v, v, 2e-6) << where;
}

// The unit cube, outward quads.
constexpr const char* kCube =
    "ClumpBegin\n"
    "Vertex 0 0 0\nVertex 1 0 0\nVertex 1 1 0\nVertex 0 1 0\n"
    "Vertex 0 0 1\nVertex 1 0 1\nVertex 1 1 1\nVertex 0 1 1\n"
    "Quad 5 6 7 8\n"   // front, +z
    "Quad 2 1 4 3\n"   // back, -z
    "Quad 8 7 3 4\n"   // top, +y
    "Quad 1 2 6 5\n"   // bottom, -y
    "Quad 6 2 3 7\n"   // right, +x
    "Quad 1 5 8 4\n"   // left, -x
    "ClumpEnd\n";

TEST(BoxProjection, CubeGetsTheWholeRangeUprightOnEverySide) {
  const Rewritten r = Rewrite(kCube, Kind(ProjectionKind::kBox));
  EXPECT_EQ(r.after.vertices.size(), 20u);
  EXPECT_EQ(r.rewrite.counts.vertex_lines_added, 12u);
  ExpectSameScene(r.before, r.in, r.after, r.out);
  for (std::size_t f = 0; f < 6; ++f) {
    SCOPED_TRACE("face " + std::to_string(f));
    const auto uv = r.FaceUV(f);
    std::set<std::pair<double, double>> corners;
    for (const UV& c : uv) corners.insert({c.u, c.v});
    EXPECT_EQ(corners, (std::set<std::pair<double, double>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // Upright and not mirrored: the report finds nothing wrong.
    EXPECT_EQ(UVFlags(r.FaceCorners(f), uv), 0);
  }
  // The second run finds every line as it wants it.
  const Rewritten again = Rewrite(r.bytes, Kind(ProjectionKind::kBox));
  EXPECT_EQ(again.bytes, r.bytes);
  EXPECT_EQ(again.rewrite.counts.vertex_lines + again.rewrite.counts.vertex_lines_added, 0u);
}

TEST(BoxProjection, KeepAspectAndTile) {
  // A box twice as wide as it is high and deep: with the aspect kept, one unit is the same share
  // of the texture everywhere, so the end faces use half the range.
  const std::string wide =
      "Vertex 0 0 0\nVertex 2 0 0\nVertex 2 1 0\nVertex 0 1 0\n"
      "Vertex 0 0 1\nVertex 2 0 1\nVertex 2 1 1\nVertex 0 1 1\n"
      "Quad 5 6 7 8\nQuad 6 2 3 7\n";
  MapParameters p = Kind(ProjectionKind::kBox);
  p.projection.keep_aspect = true;
  Rewritten r = Rewrite(wide, p);
  auto extent = [](const std::vector<UV>& uv, bool along_u) {
    double lo = 1e9, hi = -1e9;
    for (const UV& c : uv) {
      lo = std::min(lo, along_u ? c.u : c.v);
      hi = std::max(hi, along_u ? c.u : c.v);
    }
    return hi - lo;
  };
  EXPECT_NEAR(extent(r.FaceUV(0), true), 1.0, 1e-9);   // front: 2 units wide fills u
  EXPECT_NEAR(extent(r.FaceUV(0), false), 0.5, 1e-9);  // 1 unit high: half of v
  EXPECT_NEAR(extent(r.FaceUV(1), true), 0.5, 1e-9);   // right: 1 unit deep
  EXPECT_NEAR(extent(r.FaceUV(1), false), 0.5, 1e-9);

  p.projection.tile = 0.5;  // the tile wins over the aspect: every unit is two repeats
  r = Rewrite(wide, p);
  EXPECT_NEAR(extent(r.FaceUV(0), true), 4.0, 1e-9);
  EXPECT_NEAR(extent(r.FaceUV(0), false), 2.0, 1e-9);
  EXPECT_NEAR(extent(r.FaceUV(1), true), 2.0, 1e-9);
}

// An octagonal prism of radius 1 from y = 0 to y = 2 around the y axis, corner k at angle 45k
// degrees (x = sin, z = cos), with both caps.
std::string Prism() {
  std::string text = "ClumpBegin\n";
  for (int level = 0; level < 2; ++level) {
    for (int k = 0; k < 8; ++k) {
      const double a = k * std::numbers::pi / 4;
      text += "Vertex " + std::to_string(std::sin(a)) + " " + std::to_string(2 * level) + " " +
              std::to_string(std::cos(a)) + "\n";
    }
  }
  for (int k = 0; k < 8; ++k) {
    const int a = k + 1, b = (k + 1) % 8 + 1;
    // Outward: from corner k to k + 1 at the bottom, then up.
    text += "Quad " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(b + 8) +
            " " + std::to_string(a + 8) + "\n";
  }
  text += "Polygon 8 9 10 11 12 13 14 15 16\n";  // top
  text += "Polygon 8 8 7 6 5 4 3 2 1\n";          // bottom
  return text + "ClumpEnd\n";
}

TEST(CylinderProjection, SeamAndCaps) {
  const Rewritten r = Rewrite(Prism(), Kind(ProjectionKind::kCylinder));
  ExpectSameScene(r.before, r.in, r.after, r.out);
  for (std::size_t f = 0; f < 8; ++f) {
    SCOPED_TRACE("side " + std::to_string(f));
    const auto uv = r.FaceUV(f);
    double lo = 9, hi = -9;
    for (const UV& c : uv) {
      lo = std::min(lo, c.u);
      hi = std::max(hi, c.u);
    }
    // Each side takes its eighth of the turn, the one across the seam too.
    EXPECT_NEAR(hi - lo, 0.125, 1e-5);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_NEAR(uv[i].v, r.FaceCorners(f)[i].y > 1 ? 0.0 : 1.0, 1e-6);
    }
    EXPECT_EQ(UVFlags(r.FaceCorners(f), uv) & kFaceMirrored, 0);
  }
  // The side from 135 to 180 degrees runs from 0.875 to 1 across the seam; the next one starts
  // again at 0.
  for (const UV& c : r.FaceUV(3)) EXPECT_GE(c.u, 0.875 - 1e-5);
  for (const UV& c : r.FaceUV(4)) EXPECT_LE(c.u, 0.125 + 1e-5);
  // The top cap sees the ring from above: u = 0.5 + x / 2, v = 0.5 + z / 2.
  const auto top = r.FaceUV(8);
  const auto top_corners = r.FaceCorners(8);
  for (std::size_t i = 0; i < 8; ++i) {
    ExpectUV(top[i], 0.5 + top_corners[i].x / 2, 0.5 + top_corners[i].z / 2, "top");
  }
  const auto bottom = r.FaceUV(9);
  const auto bottom_corners = r.FaceCorners(9);
  for (std::size_t i = 0; i < 8; ++i) {
    ExpectUV(bottom[i], 0.5 + bottom_corners[i].x / 2, 0.5 - bottom_corners[i].z / 2, "bottom");
  }

  // Without caps the level faces are sides: the top's corners then all sit at v = 0.
  MapParameters p = Kind(ProjectionKind::kCylinder);
  p.projection.caps = false;
  for (const UV& c : Rewrite(Prism(), p).FaceUV(8)) EXPECT_NEAR(c.v, 0, 1e-9);
}

TEST(CylinderProjection, TileRepeatsAroundAndDown) {
  MapParameters p = Kind(ProjectionKind::kCylinder);
  p.projection.tile = 1;  // round(2 pi) = 6 repeats around, one per unit down
  const Rewritten r = Rewrite(Prism(), p);
  const auto side = r.FaceUV(0);  // 0 to 45 degrees: u0 from 0.5 to 0.625
  double lo = 9, hi = -9;
  for (const UV& c : side) {
    lo = std::min(lo, c.u);
    hi = std::max(hi, c.u);
  }
  EXPECT_NEAR(lo, 3.0, 1e-5);
  EXPECT_NEAR(hi, 3.75, 1e-5);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(side[i].v, r.FaceCorners(0)[i].y > 1 ? 0.0 : 2.0, 1e-6);
  }
  // The caps: u = x / L and v = z / L about the axis.
  const auto top = r.FaceUV(8);
  const auto top_corners = r.FaceCorners(8);
  for (std::size_t i = 0; i < 8; ++i) ExpectUV(top[i], top_corners[i].x, top_corners[i].z, "top");
}

// An octahedron around the origin: poles at y = +-1, the ring at x = +-1 and z = +-1.
constexpr const char* kOctahedron =
    "Vertex 0 1 0\nVertex 0 -1 0\n"
    "Vertex 0 0 1\nVertex 1 0 0\nVertex 0 0 -1\nVertex -1 0 0\n"
    "Triangle 1 3 4\nTriangle 1 4 5\nTriangle 1 5 6\nTriangle 1 6 3\n"
    "Triangle 2 4 3\nTriangle 2 5 4\nTriangle 2 6 5\nTriangle 2 3 6\n";

TEST(SphereProjection, PolesTakeTheMeanOfTheirNeighbours) {
  const Rewritten r = Rewrite(kOctahedron, Kind(ProjectionKind::kSphere));
  ExpectSameScene(r.before, r.in, r.after, r.out);
  // Ring: +z at 0.5, +x at 0.75, -z at 0 (1 across the seam), -x at 0.25; v 0.5.
  const struct {
    std::size_t face;
    double pole_u, first_u, second_u, pole_v;
  } kRows[] = {
      {0, 0.625, 0.5, 0.75, 0},  {1, 0.875, 0.75, 1.0, 0}, {2, 0.125, 0.0, 0.25, 0},
      {3, 0.375, 0.25, 0.5, 0},  {4, 0.625, 0.75, 0.5, 1}, {5, 0.875, 1.0, 0.75, 1},
  };
  for (const auto& row : kRows) {
    const auto uv = r.FaceUV(row.face);
    const std::string where = "face " + std::to_string(row.face);
    ExpectUV(uv[0], row.pole_u, row.pole_v, where);
    ExpectUV(uv[1], row.first_u, 0.5, where);
    ExpectUV(uv[2], row.second_u, 0.5, where);
  }
  // -z is 0 in one face and 1 in another, the poles differ in every face: copies.
  EXPECT_GT(r.rewrite.counts.vertex_lines_added, 0u);
  EXPECT_EQ(r.after.vertices.size(), r.before.vertices.size() + r.rewrite.counts.vertex_lines_added);
}

TEST(SphereProjection, CornerAtTheCentreGetsTheMiddle) {
  // A fan around the bounds' centre: the centre corner has no direction.
  const Rewritten r = Rewrite(
      "Vertex 0 0 0\nVertex -1 -1 1\nVertex 1 -1 1\nVertex 1 1 -1\nTriangle 1 2 3\nTriangle 1 3 4\n",
      Kind(ProjectionKind::kSphere));
  ExpectUV(r.FaceUV(0)[0], 0.5, 0.5, "centre");
}

TEST(PerFaceProjection, SignGetsTheWholeTextureUpright) {
  const std::string sign =
      "Vertex -1 0 0\nVertex 1 0 0\nVertex 1 1 0\nVertex -1 1 0\nQuad 1 2 3 4 Tag 100\n"
      // The same sign turned to face +x, and one lying face up.
      "Vertex 0 0 1\nVertex 0 0 -1\nVertex 0 1 -1\nVertex 0 1 1\nQuad 5 6 7 8\n"
      "Vertex 0 0 0\nVertex 2 0 0\nVertex 2 0 -1\nVertex 0 0 -1\nQuad 9 10 11 12\n";
  const Rewritten r = Rewrite(sign, Kind(ProjectionKind::kFace));
  for (std::size_t f = 0; f < 3; ++f) {
    const auto uv = r.FaceUV(f);
    const std::string where = "face " + std::to_string(f);
    ExpectUV(uv[0], 0, 1, where);
    ExpectUV(uv[1], 1, 1, where);
    ExpectUV(uv[2], 1, 0, where);
    ExpectUV(uv[3], 0, 0, where);
  }
  EXPECT_EQ(r.in[4], r.out[4]);  // the tag and the numbers stay

  MapParameters p = Kind(ProjectionKind::kFace);
  p.projection.keep_aspect = true;  // the longer side fills the range
  const auto kept = Rewrite(sign, p).FaceUV(0);
  ExpectUV(kept[0], 0, 0.5, "aspect");
  ExpectUV(kept[2], 1, 0, "aspect");
  p.projection.tile = 0.5;
  const auto tiled = Rewrite(sign, p).FaceUV(0);
  ExpectUV(tiled[0], 0, 2, "tile");
  ExpectUV(tiled[2], 4, 0, "tile");
}

TEST(SplitRewrite, LinesSharedWithFacesOutsideTheScopeKeepTheirUV) {
  // Two quads of two textures share the edge x = 1; a scoped planar run with the split gives
  // the scoped quad copies of the shared lines, so the other quad keeps what it had.
  const std::string text =
      "Texture a\n"
      "Vertex 0 0 0 UV 5 5\nVertex 1 0 0 UV 5 5\nVertex 1 1 0 UV 5 5\nVertex 0 1 0 UV 5 5\n"
      "Vertex 2 0 0 UV 5 5\nVertex 2 1 0 UV 5 5\n"
      "Quad 1 2 3 4\n"
      "Texture b\n"
      "Quad 2 5 6 3\n";
  MapParameters p;
  p.scope.texture = "a";
  p.projection.split_shared = true;
  const Rewritten r = Rewrite(text, p);
  ExpectSameScene(r.before, r.in, r.after, r.out);
  EXPECT_EQ(r.rewrite.counts.vertex_lines_added, 2u);
  EXPECT_EQ(r.rewrite.counts.face_lines, 1u);
  for (const UV& c : r.FaceUV(1)) ExpectUV(c, 5, 5, "outside");
  const auto uv = r.FaceUV(0);
  ExpectUV(uv[0], 0, 1, "scoped");
  ExpectUV(uv[1], 1, 1, "scoped");
  ExpectUV(uv[2], 1, 0, "scoped");
  ExpectUV(uv[3], 0, 0, "scoped");
  // The copies follow the last vertex line before the first face: numbers 7 and 8.
  EXPECT_EQ(r.out[9], "Quad 1 7 8 4");
  EXPECT_EQ(r.out[11], "Quad 2 5 6 3");
}

// Each "#n" comment of a vertex line names its number in its clump or proto.
void ExpectIdsMatchNumbers(const Model& model, const LineList& lines) {
  std::vector<std::uint32_t> taken(model.scopes.size(), 0);
  for (const ModelVertex& v : model.vertices) {
    const std::uint32_t number = ++taken[v.scope];
    const std::string_view line = lines[v.line];
    const std::size_t hash = line.rfind('#');
    if (hash == std::string_view::npos) continue;
    const std::string id(line.substr(hash + 1));
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) continue;
    EXPECT_EQ(std::stoul(id), number) << line;
  }
}

TEST(SplitRewrite, InterleavedClumpIsNumberedOnAfterTheBlock) {
  // The house: vertex lines and faces interleave; the two roof quads share two corners, which
  // per-face mapping splits. The block follows vertex 16, before the first face.
  const auto bytes = testing_support::ReadBytes(fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx");
  ASSERT_TRUE(bytes);
  const Rewritten r = Rewrite(*bytes, Kind(ProjectionKind::kFace));
  ExpectSameScene(r.before, r.in, r.after, r.out);
  EXPECT_EQ(r.rewrite.counts.vertex_lines_added, 2u);
  EXPECT_EQ(r.after.vertices.size(), 34u);
  ExpectIdsMatchNumbers(r.after, r.out);
  const auto find = [&](std::string_view text) {
    for (std::size_t i = 0; i < r.out.size(); ++i) {
      if (r.out[i].find(text) != std::string_view::npos) return i;
    }
    return r.out.size();
  };
  // Copies of #20 and #19, in the order the second roof quad meets them, then #17 as #19.
  const std::size_t copy = find("#16") + 1;
  EXPECT_NE(r.out[copy].find("-2.3 4.6 0"), std::string_view::npos);
  EXPECT_NE(r.out[copy].find("#17"), std::string_view::npos);
  EXPECT_NE(r.out[copy + 1].find("2.3 4.6 0"), std::string_view::npos);
  EXPECT_NE(r.out[copy + 1].find("#18"), std::string_view::npos);
  EXPECT_EQ(r.out[copy + 2], "  Quad 1 2 3 4");
  EXPECT_EQ(r.out[find("Quad 19 20 21 22")], "  Quad 19 20 21 22");
  EXPECT_EQ(r.out[find("Quad 23 24 17 18")], "  Quad 23 24 17 18");
  EXPECT_EQ(r.out[find("Quad 31 32 33 34")], "  Quad 31 32 33 34 Tag 100");

  const Rewritten again = Rewrite(r.bytes, Kind(ProjectionKind::kFace));
  EXPECT_EQ(again.bytes, r.bytes);
}

TEST(SplitRewrite, OnlyTheChangedWordsOfAFaceLineChange) {
  const Rewritten r = Rewrite(
      "ProtoBegin sign\n"
      "Vertex 0 0 0 #1\nVertex 1 0 0 #2\nVertex 1 1 0 #3\nVertex 0 1 0 #4\nVertex 0 1 1 #5\n"
      "Quad\t1  2 3   4   # front\n"
      "Triangle 4 3 5 Tag 3\n"
      "ProtoEnd\n",
      Kind(ProjectionKind::kFace));
  ExpectSameScene(r.before, r.in, r.after, r.out);
  ExpectIdsMatchNumbers(r.after, r.out);
  EXPECT_EQ(r.out[8], "Quad\t1  2 3   4   # front");
  EXPECT_EQ(r.out[9], "Triangle 6 7 5 Tag 3");
}

TEST(SplitRewrite, FaceLinesItCannotFollowWordByWordStopTheRun) {
  // Copies go after vertex 4; the face after them holds a control byte, which the reader drops
  // before reading its words (it reads "3\x012" as 32): editing the raw words could change what it
  // reads, so nothing is written. The same for a face the reader leaves out.
  const std::string shared =
      "Vertex 0 0 0\nVertex 1 0 0\nVertex 1 1 0\nVertex 0 1 1\nTriangle 1 2 3\n"
      "Triangle 3 2 4\n";
  EXPECT_NO_THROW(RewriteModelLines(LineList::FromBytes(shared), Kind(ProjectionKind::kFace),
                                    LineEndRule::kKeep));
  for (const std::string face : {"Triangle 3 2 1\x01", "Quad 1 2 3 9\x01"}) {
    SCOPED_TRACE(face);
    const LineList lines = LineList::FromBytes(shared + face + "\n");
    EXPECT_THROW(RewriteModelLines(lines, Kind(ProjectionKind::kFace), LineEndRule::kKeep),
                 RewriteError);
  }
}

// The corpus and the examples under box with the aspect kept: every planar face the run works
// shows its texture fine, the scene stays, and a second run changes nothing.
TEST(SplitRewrite, BoxKeepAspectCuresEveryPlanarFace) {
  std::vector<fs::path> files = {fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx",
                                 fs::path(VANTEXER_SOURCE_DIR) / "examples/cube.rwx"};
  const fs::path corpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
  if (fs::is_directory(corpus)) {
    for (const auto& entry : fs::directory_iterator(corpus)) {
      if (entry.path().extension() == ".rwx") files.push_back(entry.path());
    }
  } else {
    std::printf("no shared corpus at %s: only the examples are checked\n", corpus.c_str());
  }
  MapParameters p = Kind(ProjectionKind::kBox);
  p.projection.keep_aspect = true;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Rewritten r = Rewrite(*testing_support::ReadBytes(file), p);
    ExpectSameScene(r.before, r.in, r.after, r.out);
    const ModelProjection now = ProjectModel(r.out, r.after, p);
    std::size_t checked = 0;
    for (std::size_t f = 0; f < r.after.faces.size(); ++f) {
      if (now.roles[f] != FaceRole::kWorked) continue;
      const auto corners = r.FaceCorners(f);
      const Vec3 n = Normalized(NewellNormal(corners));
      Vec3 centre;
      for (const Vec3& c : corners) centre = centre + c * (1.0 / static_cast<double>(corners.size()));
      const double tolerance = 1e-3 * std::sqrt(LongestEdgeSquared(corners));
      const bool planar = std::all_of(corners.begin(), corners.end(), [&](const Vec3& c) {
        return std::fabs(Dot(c - centre, n)) <= tolerance;
      });
      if (!planar) continue;
      EXPECT_EQ(UVFlags(corners, r.FaceUV(f)), 0) << "face line " << r.after.faces[f].line + 1;
      ++checked;
    }
    EXPECT_EQ(checked > 0, now.worked_faces > 0);
    EXPECT_EQ(Rewrite(r.bytes, p).bytes, r.bytes);
  }
}

}  // namespace
}  // namespace vantexer
