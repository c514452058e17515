#include "scene/preview_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scene/face_tints.h"

namespace vantexer {
namespace {

Matrix4 Translation(double x, double y, double z) {
  Matrix4 m;
  m.m[0][3] = x;
  m.m[1][3] = y;
  m.m[2][3] = z;
  return m;
}

// A model put together by hand, as the reader would give it: a proto "tile" holding one quad
// (material 0) instanced twice, at x = 10 and x = 20, and a triangle of the model's own
// (material 1) whose third vertex line cannot be read.
class HandModel {
 public:
  HandModel() {
    model_.scopes.resize(2);
    model_.scopes[1].kind = ScopeKind::kProto;
    model_.scopes[1].proto = 0;
    model_.frames.push_back(Matrix4::Identity());
    model_.materials.resize(2);
    model_.materials[0].texture = "tile";
    model_.materials[1].texture = "wall";
    model_.protos.push_back({"tile", 0, 1, {0, 1}});
    for (const double x : {10.0, 20.0}) {
      ProtoInstance instance;
      instance.proto = 0;
      instance.placement = Translation(x, 0, 0);
      model_.instances.push_back(instance);
    }
    const double quad[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : quad) AddVertex(1, {c[0], c[1], 0}, true);
    AddFace(1, 0, FaceKind::kQuad, {0, 1, 2, 3});
    AddVertex(0, {0, 0, 0}, true);
    AddVertex(0, {0, 5, 0}, true);
    AddVertex(0, {5, 0, 0}, false);
    AddFace(0, 1, FaceKind::kTriangle, {4, 5, 6});
  }

  void AddVertex(std::uint32_t scope, Vec3 local, bool readable) {
    ModelVertex v;
    v.local = local;
    v.scope = scope;
    v.readable = v.placed = readable;
    v.line = static_cast<std::uint32_t>(model_.vertices.size());
    v.has_uv = true;
    v.u = 0.25 * static_cast<double>(model_.vertices.size());
    v.v = 1;
    model_.vertices.push_back(v);
  }
  void AddFace(std::uint32_t scope, std::uint32_t material, FaceKind kind,
               std::vector<std::uint32_t> vertices) {
    ModelFace f;
    f.scope = scope;
    f.material = material;
    f.kind = kind;
    f.first = static_cast<std::uint32_t>(model_.face_vertices.size());
    f.count = static_cast<std::uint32_t>(vertices.size());
    f.valid = true;
    model_.face_vertices.insert(model_.face_vertices.end(), vertices.begin(), vertices.end());
    model_.faces.push_back(f);
  }

  Model& model() { return model_; }

 private:
  Model model_;
};

TEST(PreviewMesh, InstancesArePlacedAndUnreadableFacesLeftOut) {
  HandModel hand;
  const PreviewMesh mesh = BuildPreviewMesh(hand.model());
  // Two instances of one quad, two triangles each; the model's triangle has no position.
  ASSERT_EQ(mesh.CornerCount(), 12u);
  EXPECT_EQ(mesh.faces_drawn, 2u);
  EXPECT_EQ(mesh.faces_left_out, 1u);
  ASSERT_EQ(mesh.groups.size(), 1u);
  EXPECT_EQ(mesh.groups[0].material, 0u);
  EXPECT_EQ(mesh.groups[0].count, 12u);

  // The first instance's corners lie between x = 10 and 11, the second's between 20 and 21.
  for (std::size_t i = 0; i < 12; ++i) {
    const double x = mesh.positions[3 * i];
    const double base = i < 6 ? 10 : 20;
    EXPECT_GE(x, base);
    EXPECT_LE(x, base + 1);
    EXPECT_EQ(mesh.corner_face[i], 0u);
    // The quad faces +Z (counter-clockwise seen from there).
    EXPECT_FLOAT_EQ(mesh.normals[3 * i + 2], 1.0f);
  }
  // Each quad splits into two triangles along a diagonal that the wireframe hides: per
  // triangle, exactly one edge (the diagonal) has its component raised by 1 at all corners.
  for (std::size_t t = 0; t < 4; ++t) {
    int hidden = 0;
    for (int component = 0; component < 3; ++component) {
      hidden += mesh.edges[9 * t + component] >= 1 && mesh.edges[9 * t + 3 + component] >= 1 &&
                mesh.edges[9 * t + 6 + component] >= 1;
    }
    EXPECT_EQ(hidden, 1) << "triangle " << t;
  }
  EXPECT_EQ(mesh.bounds.min.x, 10);
  EXPECT_EQ(mesh.bounds.max.x, 21);
}

TEST(PreviewMesh, CornersTakeTheirVertexUvAndTheirFaceTint) {
  HandModel hand;
  hand.model().vertices[6].readable = hand.model().vertices[6].placed = true;
  const PreviewMesh mesh = BuildPreviewMesh(hand.model());
  ASSERT_EQ(mesh.CornerCount(), 15u);
  ASSERT_EQ(mesh.groups.size(), 2u);

  VertexUv uv = CurrentUv(hand.model());
  uv.present[2] = 0;
  uv.uv[4] = uv.uv[5] = 0;  // as CurrentUv leaves a vertex without uv
  std::vector<float> corner_uv(2 * mesh.CornerCount());
  FillCornerUv(mesh, CornerUvOf(hand.model(), uv), corner_uv);
  for (std::size_t i = 0; i < mesh.CornerCount(); ++i) {
    const std::uint32_t vertex = mesh.corner_vertex[i];
    EXPECT_EQ(corner_uv[2 * i], vertex == 2 ? 0.0f : 0.25f * static_cast<float>(vertex));
  }

  const std::vector<FaceTint> tints{FaceTint::kNone, TintFor(false, true, true)};
  std::vector<float> corner_tint(mesh.CornerCount());
  FillCornerTints(mesh, tints, corner_tint);
  for (std::size_t i = 0; i < mesh.CornerCount(); ++i) {
    EXPECT_EQ(corner_tint[i], mesh.corner_face[i] == 1 ? 2.0f : 0.0f);
  }
}

TEST(FaceTints, OneColourPerFlagInTheLegend) {
  EXPECT_EQ(TintFor(true, true, true), FaceTint::kZeroArea);
  EXPECT_EQ(TintFor(false, true, false), FaceTint::kMirrored);
  EXPECT_EQ(TintFor(false, false, true), FaceTint::kStretched);
  EXPECT_EQ(TintFor(false, false, false), FaceTint::kNone);
  for (std::size_t a = 0; a < kTintLegend.size(); ++a) {
    const TintColor ca = kTintLegend[a].color;
    for (std::size_t b = a + 1; b < kTintLegend.size(); ++b) {
      const TintColor cb = kTintLegend[b].color;
      EXPECT_GT(std::fabs(ca.r - cb.r) + std::fabs(ca.g - cb.g) + std::fabs(ca.b - cb.b), 0.5f);
    }
  }
}

}  // namespace
}  // namespace vantexer
