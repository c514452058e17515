// The model reader over arbitrary model scripts. Besides crashes it checks that
//  - every valid face refers to existing vertices of its own scope, declared before it, and an
//    invalid face refers to none;
//  - every vertex transform, clump placement and instance placement is finite, and finite input
//    gives finite world positions: a readable vertex is flagged placed exactly when its world
//    position is finite, and it always is when the numbers are of sane size;
//  - the reader's Vertex lines are the rewrite's: MapUV rewrites exactly the readable ones and
//    reports exactly the unreadable ones;
//  - warnings are in line order and point at lines of the file;
//  - walking the drawn faces ends, and the summary can be made.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "model/model.h"
#include "model/model_summary.h"

namespace {

using namespace vantexer;

[[noreturn]] void Fail(const char* what, std::size_t line) {
  std::fprintf(stderr, "property failed: %s (line %zu)\n", what, line + 1);
  std::abort();
}

#define CHECK(cond, what, line)    \
  do {                             \
    if (!(cond)) Fail(what, line); \
  } while (false)

double Largest(const Matrix4& m) {
  double largest = 0;
  for (const auto& row : m.m) {
    for (const double d : row) {
      if (!std::isfinite(d)) return INFINITY;
      largest = std::max(largest, std::fabs(d));
    }
  }
  return largest;
}

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const LineList lines =
      LineList::FromBytes(std::string(reinterpret_cast<const char*>(data), size));
  const Model model = ReadModel(lines);

  for (const Matrix4& frame : model.frames) CHECK(Largest(frame) < INFINITY, "frame", 0);
  for (const ModelScope& scope : model.scopes) {
    CHECK(Largest(scope.placement) < INFINITY, "clump placement", scope.begin_line);
  }
  for (const ProtoInstance& instance : model.instances) {
    CHECK(Largest(instance.placement) < INFINITY, "instance placement", instance.line);
    CHECK(instance.proto < model.protos.size(), "instance of a proto", instance.line);
  }

  std::size_t rewritten = 0, unreadable = 0;
  for (const ModelVertex& v : model.vertices) {
    CHECK(v.scope < model.scopes.size() && v.frame < model.frames.size(), "vertex index", v.line);
    if (v.rewrite_line) ++(v.readable ? rewritten : unreadable);
    if (!v.readable) {
      CHECK(!v.placed, "unreadable vertex placed", v.line);
      continue;
    }
    const Vec3 world = model.World(v);
    CHECK(v.placed == Finite(world), "placed flag", v.line);
    const double largest = std::max({std::fabs(v.local.x), std::fabs(v.local.y), std::fabs(v.local.z)});
    // Four terms of at most 1e100 * 1e100 each stay far below the largest double.
    if (largest <= 1e100 && Largest(model.frames[v.frame]) <= 1e100) {
      CHECK(v.placed, "finite input, world position not finite", v.line);
    }
  }

  for (const ModelFace& f : model.faces) {
    CHECK(f.scope < model.scopes.size() && f.material < model.materials.size(), "face index",
          f.line);
    if (!f.valid) {
      CHECK(f.count == 0, "invalid face with vertices", f.line);
      continue;
    }
    CHECK(f.count >= 3, "face with fewer than three vertices", f.line);
    for (const std::uint32_t v : model.FaceVertices(f)) {
      CHECK(v < model.vertices.size(), "face vertex beyond the vertices", f.line);
      CHECK(model.vertices[v].scope == f.scope, "face vertex of another scope", f.line);
      CHECK(model.vertices[v].line < f.line, "face vertex declared after the face", f.line);
    }
  }

  for (std::size_t i = 0; i < model.warnings.size(); ++i) {
    CHECK(model.warnings[i].line <= model.line_count, "warning line", model.warnings[i].line);
    if (i > 0) {
      CHECK(model.warnings[i - 1].line <= model.warnings[i].line, "warnings out of order",
            model.warnings[i].line);
    }
  }

  TkvVantexer mapper;
  LineList out;
  std::size_t reported = 0;
  mapper.MapUV(lines, out, 0, 1, 0, 1, 0, 1, 0, 0, false, false, false, false, false, "",
               [&](const std::string&, std::size_t) { ++reported; });
  CHECK(reported == unreadable, "unreadable Vertex lines differ from the rewrite's", 0);
  CHECK(mapper.Summary().vertex_lines == rewritten, "Vertex lines differ from the rewrite's", 0);

  std::uint64_t drawn = 0;
  ForEachDrawnFace(model, [&](const DrawnFace& d) {
    CHECK(model.faces[d.face].valid, "drawn face not valid", model.faces[d.face].line);
    ++drawn;
  }, 100000);
  CHECK(drawn <= 100000, "drawn faces beyond the limit", 0);
  // The summary walks every drawn face; a small model that instances itself into billions of
  // faces is left to the walk above.
  if (model.drawn_faces <= 100000) {
    const ModelSummary summary = Summarize(model);
    CHECK(summary.vertex_lines == model.vertices.size(), "summary vertex lines", 0);
  }
  return 0;
}
