// The whole-model projections (box, cylinder, sphere, per face, and the planar split) over
// arbitrary model scripts. The first byte picks the kind and the choices. Besides crashes it
// checks that
//  - the output reads back to the same scene: the same faces, each valid or not as before, with
//    the same kind, tag, material and corner positions, every corner declared before its face;
//  - only vertex lines are added, and no line is removed;
//  - mapping the output again with the same choices changes no byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mapping/line_list.h"
#include "model/model.h"
#include "rewrite/model_rewrite.h"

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

bool SameNumber(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  MapParameters params;
  params.projection.kind = static_cast<ProjectionKind>(choice % 5);
  params.projection.keep_aspect = (choice & 0x08) != 0;
  params.projection.tile = (choice & 0x10) != 0 ? 0.75 : 0;
  params.projection.caps = (choice & 0x20) == 0;
  params.projection.split_shared = params.projection.kind == ProjectionKind::kPlanar;
  if ((choice & 0x40) != 0) params.scope.face_tag = 1;
  params.InvertU = (choice & 0x80) != 0;
  const LineList in = LineList::FromBytes(
      std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

  ModelRewrite rewrite;
  try {
    rewrite = RewriteModelLines(in, params, LineEndRule::kKeep);
  } catch (const RewriteError&) {
    return 0;  // a face line that cannot be renumbered word by word: nothing is written
  }
  const LineEdits::Output& out = rewrite.output;
  CHECK(out.lines.size() == in.size() + rewrite.counts.vertex_lines_added, "line count", 0);

  const Model before = ReadModel(in);
  const std::string bytes = out.lines.ToBytes(out.ends);
  const LineList again_in = LineList::FromBytes(bytes);
  const Model after = ReadModel(again_in);
  CHECK(after.faces.size() == before.faces.size(), "face count", 0);
  CHECK(after.vertices.size() == before.vertices.size() + rewrite.counts.vertex_lines_added,
        "vertex count", 0);
  for (std::size_t f = 0; f < before.faces.size(); ++f) {
    const ModelFace& a = before.faces[f];
    const ModelFace& b = after.faces[f];
    CHECK(a.valid == b.valid && a.kind == b.kind && a.tag == b.tag && a.count == b.count,
          "face", a.line);
    CHECK(before.materials[a.material] == after.materials[b.material], "material", a.line);
    const auto ca = before.FaceVertices(a);
    const auto cb = after.FaceVertices(b);
    for (std::size_t i = 0; i < a.count; ++i) {
      const Vec3& p = before.vertices[ca[i]].local;
      const Vec3& q = after.vertices[cb[i]].local;
      CHECK(SameNumber(p.x, q.x) && SameNumber(p.y, q.y) && SameNumber(p.z, q.z), "corner",
            a.line);
      CHECK(after.vertices[cb[i]].line < b.line, "corner after its face", a.line);
    }
  }

  ModelRewrite second;
  try {
    second = RewriteModelLines(again_in, params, LineEndRule::kKeep);
  } catch (const RewriteError&) {
    Fail("second run refused", 0);
  }
  CHECK(second.output.lines.ToBytes(second.output.ends) == bytes, "second run changed bytes", 0);
  return 0;
}
