#include "report/projection_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vantexer {
namespace {

// A model put together by hand, as the reader would give it, and the main run's uv.
class HandModel {
 public:
  std::uint32_t AddMaterial(const std::string& texture) {
    Material material;
    material.texture = texture;
    model_.materials.push_back(material);
    return static_cast<std::uint32_t>(model_.materials.size() - 1);
  }

  // A vertex line the main run writes `uv` on (or leaves, when `written` is false); its current
  // uv is `current` when has_current.
  std::uint32_t AddVertex(Vec3 local, UV uv, bool written = true, bool has_current = false,
                          UV current = {}) {
    ModelVertex v;
    v.local = local;
    v.readable = v.placed = v.rewrite_line = true;
    v.line = static_cast<std::uint32_t>(model_.vertices.size());
    v.has_uv = has_current;
    v.u = current.u;
    v.v = current.v;
    model_.vertices.push_back(v);
    written_.uv.push_back(uv);
    written_.written.push_back(written ? 1 : 0);
    return v.line;
  }

  // A face over new vertices at `corners`, with the Front view's uv written on each.
  std::uint32_t AddFace(std::uint32_t material, std::initializer_list<Vec3> corners,
                        bool in_scope = true, std::vector<bool> written = {}) {
    ModelFace face;
    face.first = static_cast<std::uint32_t>(model_.face_vertices.size());
    face.count = static_cast<std::uint32_t>(corners.size());
    face.kind = corners.size() == 3   ? FaceKind::kTriangle
                : corners.size() == 4 ? FaceKind::kQuad
                                      : FaceKind::kPolygon;
    face.material = material;
    face.valid = true;
    std::size_t i = 0;
    for (const Vec3& c : corners) {
      const bool w = written.empty() || written[i++];
      model_.face_vertices.push_back(AddVertex(c, {c.x, -c.y}, w, true, {c.x, -c.y}));
    }
    face.line = static_cast<std::uint32_t>(1000 + model_.faces.size());
    model_.faces.push_back(face);
    in_scope_.push_back(in_scope ? 1 : 0);
    return static_cast<std::uint32_t>(model_.faces.size() - 1);
  }

  // Plain orthographic views for the six fixed methods, v growing down, each giving a face that
  // looks at the viewer a negative shoelace area. Calls are recorded.
  ReportInputs Inputs() {
    ReportInputs inputs;
    inputs.model = &model_;
    inputs.written = written_;
    inputs.in_scope = in_scope_;
    inputs.for_each_face_material = [this](const auto& visit) {
      for (std::uint32_t f = 0; f < model_.faces.size(); ++f) {
        if (model_.faces[f].valid) visit(f, model_.faces[f].material);
        for (const auto& [face, material] : extra_materials_) {
          if (face == f) visit(f, material);
        }
      }
    };
    inputs.project = [this](int method, std::span<const Point3> positions, std::span<UV> out) {
      calls_.push_back({method, {}});
      for (const Point3& p : positions) calls_.back().second.push_back({p.x, p.y, p.z});
      for (std::size_t i = 0; i < positions.size(); ++i) {
        const Point3& p = positions[i];
        const UV views[6] = {{p.x, -p.y}, {-p.x, -p.y}, {p.x, p.z},
                             {p.x, -p.z}, {p.z, -p.y},  {-p.z, -p.y}};
        out[i] = views[method];
      }
    };
    inputs.scales = {1, 1};
    return inputs;
  }

  void AddInvalidFace() {
    ModelFace face;
    face.material = 0;
    model_.faces.push_back(face);
    in_scope_.push_back(1);
  }

  // Draws `face` with `material` too, as ProtoInstanceGeometry would.
  void AlsoDrawWith(std::uint32_t face, std::uint32_t material) {
    extra_materials_.emplace_back(face, material);
  }

  Model& model() { return model_; }
  WrittenUV& written() { return written_; }
  const std::vector<std::pair<int, std::vector<Vec3>>>& calls() const { return calls_; }

 private:
  Model model_;
  WrittenUV written_;
  std::vector<std::uint8_t> in_scope_;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> extra_materials_;
  std::vector<std::pair<int, std::vector<Vec3>>> calls_;
};

// Quads of side 1 facing +y (up), +z (to the Front viewer) and -z, and their triangle halves.
constexpr std::initializer_list<Vec3> kUpQuad = {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
constexpr std::initializer_list<Vec3> kFrontQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
constexpr std::initializer_list<Vec3> kBackTriangle = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
constexpr std::initializer_list<Vec3> kFrontTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

TEST(ProjectionReportTest, WorkedFacesGroupsAndBestMethods) {
  HandModel hand;
  const std::uint32_t roof = hand.AddMaterial("Roof");
  const std::uint32_t wall = hand.AddMaterial("wall");
  const std::uint32_t bare = hand.AddMaterial("");
  hand.AddFace(roof, kUpQuad);        // 0: edge-on to Front
  hand.AddFace(wall, kFrontQuad);     // 1: fine
  hand.AddFace(bare, kBackTriangle);  // 2: mirrored
  // 3: its last vertex line is not rewritten (outside the section, say): not worked, but its
  // other two lines are, and a run scoped to "wall" takes them into its bounds.
  hand.AddFace(wall, {{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}, true, {true, true, false});
  hand.AddFace(roof, kFrontQuad, false);  // 4: out of the scope
  hand.AddInvalidFace();                  // 5: an index out of range, say
  const ProjectionReport report = ComputeProjectionReport(hand.Inputs());

  ASSERT_EQ(report.faces.size(), 3u);
  EXPECT_EQ(report.faces[0].face, 0u);
  EXPECT_EQ(report.faces[0].new_flags, kFaceZeroArea);
  EXPECT_EQ(report.faces[1].new_flags, 0);
  EXPECT_EQ(report.faces[2].new_flags, kFaceMirrored);
  EXPECT_DOUBLE_EQ(report.faces[2].area, 0.5);
  EXPECT_EQ(report.new_counts, (FlagCounts{0, 0, 1, 1, 0, 1}));
  EXPECT_EQ(report.current_counts, report.new_counts);

  ASSERT_EQ(report.groups.size(), 3u);
  struct Expected {
    std::optional<std::string> texture;
    std::size_t faces;
    int best;
    std::array<double, 6> spoiled;
  } expected[] = {
      // The back triangle: Back sees it square on; Front mirrors it; the others see it edge-on.
      {std::nullopt, 1, 1, {0.5, 0, 0.5, 0.5, 0.5, 0.5}},
      // The up quad: only Top and Bottom see it, Bottom from behind.
      {"roof", 1, 2, {1, 1, 0, 1, 1, 1}},
      {"wall", 1, 0, {0, 1, 1, 1, 1, 1}},
  };
  for (std::size_t g = 0; g < 3; ++g) {
    SCOPED_TRACE(g);
    const TextureGroup& group = report.groups[g];
    EXPECT_EQ(group.texture, expected[g].texture);
    EXPECT_EQ(group.faces, expected[g].faces);
    EXPECT_EQ(group.best_method, expected[g].best);
    EXPECT_EQ(group.spoiled_area, expected[g].spoiled);
    EXPECT_DOUBLE_EQ(group.clean_share, 1);
    EXPECT_FALSE(group.NeedsSeveralProjections());
  }

  // Each method is tried on the lines a run scoped to the texture rewrites: "wall" takes the
  // four lines of its worked quad and the two rewritten lines of its unworked triangle.
  std::vector<std::size_t> wall_sizes;
  for (const auto& [method, positions] : hand.calls()) {
    if (positions.size() != 4 && positions.size() != 3) wall_sizes.push_back(positions.size());
  }
  EXPECT_EQ(wall_sizes, std::vector<std::size_t>(6, 6));  // one trial per method
}

TEST(ProjectionReportTest, EqualSpoiledAreasGoToTheEarlierMethod) {
  // A front and a back triangle: Front spoils the back one, Back the front one, and every other
  // method both. The back triangle is widened by 1 + d, so Back spoils the smaller area.
  struct Row {
    double d;
    int best;
  } rows[] = {{0, 0}, {1e-12, 0}, {5e-10, 0}, {1e-8, 1}, {0.5, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.d);
    HandModel hand;
    const std::uint32_t m = hand.AddMaterial("t");
    hand.AddFace(m, kFrontTriangle);
    const double w = 1 + row.d;
    hand.AddFace(m, {{0, 0, 0}, {0, 1, 0}, {w, 0, 0}});
    const ProjectionReport report = ComputeProjectionReport(hand.Inputs());
    ASSERT_EQ(report.groups.size(), 1u);
    EXPECT_EQ(report.groups[0].best_method, row.best);
  }
}

TEST(ProjectionReportTest, CleanShareAndAdvice) {
  // A cube of six outward faces with one texture: every method leaves one face fine, one
  // mirrored and four edge-on, so Front wins the tie with a sixth of the area clean.
  HandModel hand;
  const std::uint32_t m = hand.AddMaterial("crate");
  hand.AddFace(m, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});  // +z
  hand.AddFace(m, {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});  // -z
  hand.AddFace(m, kUpQuad);                                       // +y
  hand.AddFace(m, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}});  // -y
  hand.AddFace(m, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}});  // -x
  hand.AddFace(m, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}});  // +x
  const ProjectionReport report = ComputeProjectionReport(hand.Inputs());
  ASSERT_EQ(report.groups.size(), 1u);
  const TextureGroup& group = report.groups[0];
  EXPECT_EQ(group.spoiled_area, (std::array<double, 6>{5, 5, 5, 5, 5, 5}));
  EXPECT_EQ(group.best_method, 0);
  EXPECT_DOUBLE_EQ(group.area, 6);
  EXPECT_DOUBLE_EQ(group.clean_share, 1.0 / 6);
  EXPECT_TRUE(group.NeedsSeveralProjections());
}

TEST(ProjectionReportTest, AFaceDrawnWithTwoTexturesCountsInBoth) {
  HandModel hand;
  const std::uint32_t a = hand.AddMaterial("a");
  const std::uint32_t b = hand.AddMaterial("B");
  const std::uint32_t b_again = hand.AddMaterial("b");  // another material, the same texture
  const std::uint32_t f = hand.AddFace(a, kFrontQuad);
  hand.AlsoDrawWith(f, b);
  hand.AlsoDrawWith(f, b_again);
  const ProjectionReport report = ComputeProjectionReport(hand.Inputs());
  EXPECT_EQ(report.faces.size(), 1u);
  ASSERT_EQ(report.groups.size(), 2u);
  EXPECT_EQ(report.groups[0].texture, "a");
  EXPECT_EQ(report.groups[1].texture, "b");
  EXPECT_EQ(report.groups[1].faces, 1u);
  EXPECT_DOUBLE_EQ(report.groups[1].area, 1);
}

TEST(ProjectionReportTest, DegenerateFacesAndMissingUV) {
  HandModel hand;
  const std::uint32_t m = hand.AddMaterial("");
  hand.AddFace(m, {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});  // a line in space
  const std::uint32_t f = hand.AddFace(m, kFrontQuad);
  hand.model().vertices[hand.model().face_vertices[hand.model().faces[f].first + 2]].has_uv = false;
  const ProjectionReport report = ComputeProjectionReport(hand.Inputs());
  ASSERT_EQ(report.faces.size(), 2u);
  EXPECT_EQ(report.faces[0].new_flags, kFaceDegenerate);
  EXPECT_EQ(report.faces[0].current_flags, kFaceDegenerate);
  EXPECT_EQ(report.faces[1].new_flags, 0);
  EXPECT_EQ(report.faces[1].current_flags, kFaceNoUV);
  EXPECT_EQ(report.current_counts, (FlagCounts{1, 1, 0, 0, 0, 0}));
  // The degenerate face spoils nothing under any method, and its area is not the texture's.
  EXPECT_DOUBLE_EQ(report.groups[0].clean_share, 1);
}

TEST(ProjectionReportTest, FlatProjectionAndRangeSqueeze) {
  struct Row {
    const char* name;
    UV a, b, c;
    bool flat_u, flat_v;
  } rows[] = {
      {"spread", {0, 0}, {1, 0}, {0, 1}, false, false},
      {"every u the same", {0.5, 0}, {0.5, 1}, {0.5, 0.25}, true, false},
      {"every v the same", {0, 0.5}, {1, 0.5}, {0.25, 0.5}, false, true},
      {"one point", {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HandModel hand;
    const std::uint32_t m = hand.AddMaterial("");
    hand.AddFace(m, kFrontTriangle);
    hand.written().uv = {row.a, row.b, row.c};
    hand.AddVertex({9, 9, 9}, {7, 7}, false);  // not written: not looked at
    auto inputs = hand.Inputs();
    inputs.scales = {3, -1};
    const ProjectionReport report = ComputeProjectionReport(std::move(inputs));
    EXPECT_EQ(report.flat_u, row.flat_u);
    EXPECT_EQ(report.flat_v, row.flat_v);
    EXPECT_DOUBLE_EQ(report.range_squeeze, 3);
  }
}

}  // namespace
}  // namespace vantexer
