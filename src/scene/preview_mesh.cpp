/*
 * Turns a model's faces into flat per-corner arrays for drawing, and carries uv pairs from
 * vertices to those corners. CornerUvOf spreads vertex pairs over the face corners, and
 * FillCornerUv takes them on to the mesh through corner_face_vertex, so a new mapping needs no new
 * geometry. The per-corner arrays run in parallel and must grow together.
 */
#include "scene/preview_mesh.h"

#include <algorithm>
#include <cmath>

#include "scene/triangulate.h"

namespace vantexer {
namespace {

Vec3 ToVec(const Vec3& p) { return {p.x, p.y, p.z}; }

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }


}  // namespace

PreviewMesh BuildPreviewMesh(const Model& model) {
  PreviewMesh mesh;
  // Corners are collected per material first, so that each material is one draw call.
  struct Pending {
    // Three floats per corner in each of these, against one index per corner in the vectors below.
    std::vector<float> positions, normals, edges;
    std::vector<std::uint32_t> vertex, face, face_vertex;
  };
  std::vector<Pending> by_material(model.materials.size());
  std::vector<Vec3> corners;
  ForEachDrawnFace(model, [&](const DrawnFace& drawn) {
    const ModelFace& face = model.faces[drawn.face];
    const auto vertices = model.FaceVertices(face);
    corners.clear();
    for (const std::uint32_t index : vertices) {
      const ModelVertex& vertex = model.vertices[index];
      // The return leaves the lambda, so the whole face is dropped; nothing of it has reached
      // `by_material` yet.
      if (!vertex.readable || !vertex.placed) {
        ++mesh.faces_left_out;
        return;
      }
      const Vec3 world = ToVec(drawn.placement->Apply(model.World(vertex)));
      if (!Finite(world)) {
        ++mesh.faces_left_out;
        return;
      }
      corners.push_back(world);
    }
    const std::vector<Triangle3> triangles = TriangulatePolygon(corners);
    // A face that yields no triangles counts neither as drawn nor as left out.
    if (triangles.empty()) return;
    ++mesh.faces_drawn;
    const Vec3 normal = Normalized(NewellNormal(corners));
    Pending& out = by_material[drawn.material];
    const std::size_t n = corners.size();
    // True for neighbours around the polygon, in either order. With n = 4, corners 3 and 0 are
    // neighbours by the wrap, while 0 and 2 form a diagonal.
    const auto outline = [n](std::uint32_t a, std::uint32_t b) {
      return (a + 1) % n == b || (b + 1) % n == a;
    };
    for (const Triangle3& t : triangles) {
      // Entry k is for the edge facing corner k. Triangle (0, 1, 2) of a quad has its diagonal
      // facing corner 1, so `hidden` is {0, 1, 0} and the corners get (1, 1, 0), (0, 2, 0) and (0,
      // 1, 1): component 1 never drops below 1.
      const float hidden[3] = {outline(t[1], t[2]) ? 0.0f : 1.0f,
                               outline(t[2], t[0]) ? 0.0f : 1.0f,
                               outline(t[0], t[1]) ? 0.0f : 1.0f};
      for (int corner = 0; corner < 3; ++corner) {
        for (int component = 0; component < 3; ++component) {
          out.edges.push_back((component == corner ? 1.0f : 0.0f) + hidden[component]);
        }
      }
      for (const std::uint32_t k : t) {
        const Vec3& p = corners[k];
        out.positions.insert(out.positions.end(), {static_cast<float>(p.x),
                                                   static_cast<float>(p.y),
                                                   static_cast<float>(p.z)});
        out.normals.insert(out.normals.end(), {static_cast<float>(normal.x),
                                               static_cast<float>(normal.y),
                                               static_cast<float>(normal.z)});
        out.vertex.push_back(vertices[k]);
        out.face.push_back(drawn.face);
        // `k` counts within the face, so `first` makes it an index for the whole model. Each
        // placed instance of a proto face repeats the same indices and so shares its uv.
        out.face_vertex.push_back(face.first + k);
        mesh.bounds.Include(p);
      }
    }
  });

  for (std::size_t m = 0; m < by_material.size(); ++m) {
    Pending& part = by_material[m];
    if (part.vertex.empty()) continue;
    // The group's start is the corner count so far, so this must come before the inserts below:
    // after 6 corners, a part of 9 gets first 6 and count 9.
    mesh.groups.push_back({static_cast<std::uint32_t>(m),
                           static_cast<std::uint32_t>(mesh.corner_vertex.size()),
                           static_cast<std::uint32_t>(part.vertex.size())});
    mesh.positions.insert(mesh.positions.end(), part.positions.begin(), part.positions.end());
    mesh.normals.insert(mesh.normals.end(), part.normals.begin(), part.normals.end());
    mesh.edges.insert(mesh.edges.end(), part.edges.begin(), part.edges.end());
    mesh.corner_vertex.insert(mesh.corner_vertex.end(), part.vertex.begin(), part.vertex.end());
    mesh.corner_face.insert(mesh.corner_face.end(), part.face.begin(), part.face.end());
    mesh.corner_face_vertex.insert(mesh.corner_face_vertex.end(), part.face_vertex.begin(),
                                   part.face_vertex.end());
    // Frees the part's buffers once copied, so that the corners are not all held twice.
    part = Pending{};
  }
  return mesh;
}

VertexUv CurrentUv(const Model& model) {
  VertexUv out;
  out.Resize(model.vertices.size());
  for (std::size_t i = 0; i < model.vertices.size(); ++i) {
    const ModelVertex& vertex = model.vertices[i];
    if (vertex.has_uv) out.Set(i, vertex.u, vertex.v);
  }
  return out;
}

// Each entry of Model::face_vertices must have a pair in `vertex_uv`, as it is used directly as an
// index.
CornerUv CornerUvOf(const Model& model, const VertexUv& vertex_uv) {
  CornerUv out;
  out.uv.resize(2 * model.face_vertices.size());
  out.present.resize(model.face_vertices.size());
  for (std::size_t i = 0; i < model.face_vertices.size(); ++i) {
    const std::uint32_t v = model.face_vertices[i];
    out.uv[2 * i] = vertex_uv.uv[2 * v];
    out.uv[2 * i + 1] = vertex_uv.uv[2 * v + 1];
    out.present[i] = vertex_uv.present[v];
  }
  return out;
}

// The mesh and `corner_uv` must come from the same model. If mesh corner 4 refers to face corner
// 7, floats 14 and 15 of `uv` go to 8 and 9 of `out`.
void FillCornerUv(const PreviewMesh& mesh, const CornerUv& corner_uv, std::span<float> out) {
  const std::uint32_t* corner = mesh.corner_face_vertex.data();
  const float* uv = corner_uv.uv.data();
  float* target = out.data();
  const std::size_t count = mesh.corner_face_vertex.size();
  for (std::size_t i = 0; i < count; ++i) {
    // A corner without uv holds (0, 0) in `uv`.
    target[2 * i] = uv[2 * corner[i]];
    target[2 * i + 1] = uv[2 * corner[i] + 1];
  }
}

}  // namespace vantexer
