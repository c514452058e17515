#ifndef VANTEXER_MODEL_MODEL_H_
#define VANTEXER_MODEL_MODEL_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "mapping/line_list.h"

namespace vantexer {

// The structure of a model script, read from the same lines the rewrite reads: scopes, vertex
// lines, faces, materials, transforms, protos and their instances, primitives. A read-only view:
// reading never changes a line, and never fails; bad input becomes a warning with its line.
//
// Everything lives in flat arrays that refer to each other by index (std::uint32_t): a face's
// vertices are a run of `Model::face_vertices`, which hold indices into `Model::vertices` (never
// the scope-local numbers of the file). Line indices count from 0, as LineList does.

inline constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

// A 4x4 transform in column-vector convention: p' = M p, with m[row][column], so the
// translation is m[0][3], m[1][3], m[2][3] (as QMatrix4x4(m[0][0], m[0][1], ...) reads it).
struct Matrix4 {
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4 Identity() { return {}; }
  // The point p transformed (w = 1, the fourth row ignored as the format never projects).
  Vec3 Apply(const Vec3& p) const;
  // this * other: `other` acts first.
  Matrix4 operator*(const Matrix4& other) const;
  bool IsIdentity() const;
  bool operator==(const Matrix4&) const = default;
};

enum class ScopeKind : std::uint8_t { kModel, kClump, kProto };
enum class FaceKind : std::uint8_t { kTriangle, kQuad, kPolygon };
enum class AddressMode : std::uint8_t { kWrap, kMirror, kClamp };
enum class PrimitiveKind : std::uint8_t { kBlock, kCone, kCylinder, kDisc, kHemisphere, kSphere };

// The material in force at a face line. Materials are kept once in `Model::materials`.
struct Material {
  std::string texture;  // as written (bytes kept, no extension added); empty: untextured
  std::string mask;     // empty: none (a Texture line clears it)
  std::string bump;     // empty: none
  Vec3 color{1, 1, 1};  // r, g, b
  double opacity = 1;
  bool double_sided = false;  // material mode "double"
  AddressMode address_mode = AddressMode::kWrap;
  bool operator==(const Material&) const = default;
};

// The model as a whole (scope 0), a clump, or a proto definition.
struct ModelScope {
  ScopeKind kind = ScopeKind::kModel;
  std::uint32_t parent = kNoIndex;      // the enclosing scope; kNoIndex for the model
  std::uint32_t proto = kNoIndex;       // the innermost proto this scope lies in (or is)
  std::uint32_t begin_line = kNoIndex;  // ClumpBegin/ProtoBegin; kNoIndex for the model
  std::uint32_t end_line = kNoIndex;    // ClumpEnd/ProtoEnd; kNoIndex when never closed
  std::uint32_t vertex_count = 0;       // vertex numbers taken in this scope (its own list)
  std::int32_t tag = 0;                 // clump tag (`Tag n` on a line of its own); 0: none
  bool tagged = false;
  // Maps this scope's frame to the world (or, inside a proto, to the proto's frame): the parent's
  // placement times the transform in force at ClumpBegin. Identity for the model and a proto.
  Matrix4 placement;
};

struct ModelVertex {
  Vec3 local;           // the numbers of the line as written: what `map` projects
  double u = 0, v = 0;  // the uv pair on the line, when has_uv
  std::uint32_t line = 0;
  std::uint32_t scope = 0;
  std::uint32_t frame = 0;  // index into Model::frames: the vertex's world transform
  // The three numbers can be read the way the rewrite reads them; false leaves the vertex without
  // a position (local and world are not to be used) and out of every bound.
  bool readable = false;
  bool has_uv = false;
  // A `Vertex` line, the only kind `map` rewrites; false for `VertexExt`, which takes a number in
  // its scope like a Vertex line but is left as it is by the rewrite.
  bool rewrite_line = false;
  // The world position is finite (false when a transform blows it up; `readable` must be set).
  bool placed = false;
};

struct ModelFace {
  std::uint32_t line = 0;
  std::uint32_t first = 0;     // the face's vertices: face_vertices[first, first + count)
  std::uint32_t count = 0;     // 0 for an invalid face
  std::uint32_t material = 0;  // index into Model::materials
  std::uint32_t scope = 0;
  std::int32_t tag = 0;  // face tag (`... Tag t` on the face line); 0: none
  FaceKind kind = FaceKind::kTriangle;
  bool ext = false;  // spelt TriangleExt, QuadExt or PolygonExt
  // False for an index out of range or a count that does not match: the face counts as a face
  // line of its kind, and is left out of everything else (it has no vertices).
  bool valid = false;
};

struct Proto {
  std::string name;  // as written; compare without case
  std::uint32_t line = 0;
  std::uint32_t scope = 0;
  std::vector<std::uint32_t> instances;  // indices into Model::instances, in file order
};

struct ProtoInstance {
  std::uint32_t line = 0;
  std::uint32_t proto = 0;  // index into Model::protos
  std::uint32_t scope = 0;  // the clump (or model, or proto) it stands in
  // Maps the proto's frame into the frame of `scope` (world, unless the scope lies in a proto):
  // the scope's placement times the transform in force at the line.
  Matrix4 placement;
  // ProtoInstanceGeometry: the material in force at the line, drawn instead of the proto's own;
  // kNoIndex for ProtoInstance.
  std::uint32_t material = kNoIndex;
};

// Geometry made by a command without vertex lines: never rewritten, never in a scope's selection.
struct Primitive {
  PrimitiveKind kind = PrimitiveKind::kBlock;
  std::uint32_t line = 0;
  std::uint32_t scope = 0;
  std::uint32_t material = 0;
  Matrix4 placement;  // scope placement times the transform in force at the line
  double numbers[4] = {};  // as written (Block w h d; Cone h r n; Cylinder h rb rt n; ...)
  std::uint8_t number_count = 0;
};

struct ModelWarning {
  std::uint32_t line = 0;
  std::string message;
};

struct Model {
  std::size_t line_count = 0;
  std::vector<ModelScope> scopes;  // scopes[0] is the model; the rest in the order they begin
  std::vector<ModelVertex> vertices;        // every Vertex and VertexExt line, in line order
  std::vector<ModelFace> faces;             // every face line, in line order
  std::vector<std::uint32_t> face_vertices;  // indices into `vertices`
  std::vector<Material> materials;          // each distinct material once
  std::vector<Matrix4> frames;              // world transforms shared by vertices
  std::vector<Proto> protos;                // in the order they begin
  std::vector<ProtoInstance> instances;     // in line order
  std::vector<Primitive> primitives;        // in line order
  std::size_t clump_tag_lines = 0;          // `Tag n` lines of their own
  // The first kMaxKeptWarnings found, in line order; the rest are only counted.
  std::vector<ModelWarning> warnings;
  std::size_t warnings_not_kept = 0;
  // Faces drawn with every instance expanded (saturating at 2^64 - 1). Beyond kMaxDrawnFaces a
  // warning says that ForEachDrawnFace stops there.
  std::uint64_t drawn_faces = 0;

  static constexpr std::size_t kMaxKeptWarnings = 1000;
  static constexpr std::uint64_t kMaxDrawnFaces = std::uint64_t{1} << 24;

  std::span<const std::uint32_t> FaceVertices(const ModelFace& face) const {
    return {face_vertices.data() + face.first, face.count};
  }
  // Where the vertex sits in the world (inside a proto: in the proto's frame). Only meaningful
  // for a readable vertex.
  Vec3 World(const ModelVertex& vertex) const { return frames[vertex.frame].Apply(vertex.local); }
};

// Reads the structure of `lines`. Never throws for any input (only std::bad_alloc).
// A line is a Vertex line here exactly when the rewrite treats it as one.
Model ReadModel(const LineList& lines);

// One face as it is drawn: faces outside protos once, each proto face once per instance (nested
// instances expanded), each with the placement that maps its vertices' World() to the world and
// the material it is drawn with.
struct DrawnFace {
  std::uint32_t face = 0;
  std::uint32_t material = 0;  // the face's own, or the instance's (ProtoInstanceGeometry)
  std::uint32_t instance = kNoIndex;  // the outermost instance it is drawn by; kNoIndex if none
  const Matrix4* placement = nullptr;  // world = *placement * model.World(vertex)
};

// Calls `visit` for every drawn valid face, clump faces in line order, then instances in line
// order. Returns false when it stopped after `limit` faces (or as many instance expansions).
bool ForEachDrawnFace(const Model& model, const std::function<void(const DrawnFace&)>& visit,
                      std::uint64_t limit = Model::kMaxDrawnFaces);

// Calls `visit(face, material)` once for each distinct material a valid face line is drawn with:
// its own for a face outside protos, for a proto face drawn by ProtoInstance, and for a face of a
// proto that is never instanced; the instance's material where ProtoInstanceGeometry draws it
// (an outer ProtoInstanceGeometry wins over inner ones). Faces in line order.
void ForEachFaceMaterial(const Model& model,
                         const std::function<void(std::uint32_t face, std::uint32_t material)>& visit);

}  // namespace vantexer

#endif  // VANTEXER_MODEL_MODEL_H_
