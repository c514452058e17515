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
  std::vector<std::uint32_t> corner_face_vertex;  // index into Model::face_vertices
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

// Uv pairs, 2 floats each, and whether each is there.
struct UvPairs {
  std::vector<float> uv;
  std::vector<std::uint8_t> present;

  void Resize(std::size_t count) {
    uv.assign(2 * count, 0.0f);
    present.assign(count, 0);
  }
  void Set(std::size_t i, double u, double v) {
    uv[2 * i] = static_cast<float>(u);
    uv[2 * i + 1] = static_cast<float>(v);
    present[i] = 1;
  }
};

// The uv of each vertex of the model (one per Model::vertices entry).
struct VertexUv : UvPairs {};

// The uv of each face corner (one per Model::face_vertices entry): a projection that gives faces
// uv of their own shows one vertex line with different uv in different faces.
struct CornerUv : UvPairs {};

// The uv pairs written in the file (none where a vertex line has none).
VertexUv CurrentUv(const Model& model);

// Each face corner with the uv of its vertex.
CornerUv CornerUvOf(const Model& model, const VertexUv& vertex_uv);

// Writes the uv of each corner of `mesh` from `corner_uv` into `out` (2 floats per corner;
// (0, 0) for a corner without uv). `out` must hold 2 * mesh.CornerCount() floats.
void FillCornerUv(const PreviewMesh& mesh, const CornerUv& corner_uv, std::span<float> out);

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PREVIEW_MESH_H_
