// The model as the preview draws it: every drawn face placed in the world and split into
// triangles, grouped by material, with what it takes to refill the texture coordinates fast.

#ifndef VANTEXER_SCENE_PREVIEW_MESH_H_
#define VANTEXER_SCENE_PREVIEW_MESH_H_

#include <cstdint>
#include <span>
#include <vector>

#include "model/model.h"
#include "base/geometry.h"

namespace vantexer {

// A run of corners drawn with one material.
struct MeshGroup {
  std::uint32_t material = 0;  // index into Model::materials
  std::uint32_t first = 0;     // corners [first, first + count)
  std::uint32_t count = 0;     // a multiple of 3
};

// Three corners per triangle, in draw order; triangles run counter-clockwise seen from the
// front, as the model's faces do.
struct PreviewMesh {
  std::vector<float> positions;  // x, y, z in the world, per corner
  std::vector<float> normals;    // the face's unit normal in the world (its front side)
  // Per corner, 3 floats that the wireframe reads: interpolated over a triangle, component k
  // falls to 0 on the edge facing corner k; 1 is added for all three corners when that edge
  // splits a polygon inside (a diagonal, not one of the face's own edges), so it never does.
  std::vector<float> edges;
  std::vector<std::uint32_t> corner_vertex;  // index into Model::vertices
  std::vector<std::uint32_t> corner_face;    // index into Model::faces
  std::vector<MeshGroup> groups;             // in the order of Model::materials
  Box3 bounds;                              // of the corners
  std::size_t faces_drawn = 0;               // drawn faces that made triangles
  std::size_t faces_left_out = 0;            // drawn faces with a vertex without a position

  std::size_t CornerCount() const { return corner_vertex.size(); }
};

// Builds the mesh from `model`: each face ForEachDrawnFace gives (a proto face once per
// instance, placed), polygons split by TriangulatePolygon. A face with a vertex that is not
// readable and placed is left out.
PreviewMesh BuildPreviewMesh(const Model& model);

// The uv of each vertex of the model: 2 floats per vertex, and whether it has one.
struct VertexUv {
  std::vector<float> uv;
  std::vector<std::uint8_t> present;

  void Resize(std::size_t vertices) {
    uv.assign(2 * vertices, 0.0f);
    present.assign(vertices, 0);
  }
  void Set(std::size_t vertex, double u, double v) {
    uv[2 * vertex] = static_cast<float>(u);
    uv[2 * vertex + 1] = static_cast<float>(v);
    present[vertex] = 1;
  }
};

// The uv pairs written in the file (none where a vertex line has none).
VertexUv CurrentUv(const Model& model);

// Writes the uv of each corner of `mesh` from `vertex_uv` into `out` (2 floats per corner;
// (0, 0) for a vertex without uv). `out` must hold 2 * mesh.CornerCount() floats.
void FillCornerUv(const PreviewMesh& mesh, const VertexUv& vertex_uv, std::span<float> out);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PREVIEW_MESH_H_
