/*
 * Gathers the figures of a parsed model and prints them as an indented report. Summarize makes
 * separate passes over faces, scopes and vertices, then resolves materials to textures to count
 * faces and vertex lines per texture, and last walks the drawn faces for the world bounds.
 * SummaryText only formats: it takes the counts from the summary but the warnings from the model,
 * so both arguments must belong to the same model.
 */
#include "model/model_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "base/float_chars.h"
#include "mapping/line_text.h"

namespace vantexer {

namespace {

// The first point makes a box of zero size, so an empty optional means that no point was taken.
void Include(std::optional<Box>& box, const Vec3& p) {
  if (!box) {
    box = Box{p, p};
    return;
  }
  box->min = {std::min(box->min.x, p.x), std::min(box->min.y, p.y), std::min(box->min.z, p.z)};
  box->max = {std::max(box->max.x, p.x), std::max(box->max.y, p.y), std::max(box->max.z, p.z)};
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace

ModelSummary Summarize(const Model& model) {
  ModelSummary s;
  s.lines = model.line_count;
  s.vertex_lines = model.vertices.size();
  s.clump_tags = model.clump_tag_lines;
  for (const ModelFace& f : model.faces) {
    // The conditional yields the counter itself, so the increment lands in the chosen field.
    // Invalid faces count here, but not in the tag figures below, where tag 0 is left out as well.
    ++(f.kind == FaceKind::kTriangle ? s.triangles
       : f.kind == FaceKind::kQuad   ? s.quads
                                     : s.polygons);
    if (f.valid && f.tag != 0) ++s.face_tags[f.tag];
  }
  for (const ModelScope& scope : model.scopes) {
    if (scope.kind == ScopeKind::kClump) ++s.clumps;
  }

  // Sized like model.protos so that a scope's proto index addresses the matching entry in the
  // loops below.
  s.protos.resize(model.protos.size());
  for (std::size_t p = 0; p < model.protos.size(); ++p) {
    s.protos[p].name = model.protos[p].name;
    s.protos[p].instances = model.protos[p].instances.size();
  }
  for (const ModelVertex& v : model.vertices) {
    if (const std::uint32_t p = model.scopes[v.scope].proto; p != kNoIndex) {
      ++s.protos[p].vertex_lines;
    }
    if (!v.has_uv) ++s.vertex_lines_without_uv;
    // These bounds use the coordinates as stored in v.local, with no transform applied; the world
    // bounds are worked out at the end.
    if (v.readable && v.rewrite_line) Include(s.bounds, v.local);
  }
  for (const ModelFace& f : model.faces) {
    if (const std::uint32_t p = model.scopes[f.scope].proto; p != kNoIndex) ++s.protos[p].faces;
  }

  // Textures by lower-cased name; the untextured one is the empty name (a written texture name
  // is never empty).
  std::vector<std::uint32_t> texture_of_material(model.materials.size());
  std::vector<std::string> texture_names;
  {
    std::unordered_map<std::string, std::uint32_t> ids;
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
      // The size is read before the name is appended, so a new id equals the index its name is
      // about to get. Textures "Bark", "" and "bark" give the ids 0, 1 and 0.
      const auto [it, added] = ids.try_emplace(Lower(model.materials[m].texture),
                                               static_cast<std::uint32_t>(texture_names.size()));
      if (added) texture_names.push_back(it->first);
      texture_of_material[m] = it->second;
    }
  }
  const std::size_t textures = texture_names.size();
  std::vector<std::size_t> faces_per_texture(textures, 0);
  std::vector<std::size_t> vertices_per_texture(textures, 0);
  // Per vertex: the first texture that uses it, and whether a second one does.
  constexpr std::uint32_t kUnused = kNoIndex;
  std::vector<std::uint32_t> first_texture(model.vertices.size(), kUnused);
  std::vector<bool> shared(model.vertices.size(), false);
  // The last texture counted for each vertex, to count each vertex once per texture: faces come
  // in line order, so one vertex may be met by texture A, then B, then A again.
  std::vector<std::uint32_t> last_texture(model.vertices.size(), kUnused);
  // Holds the textures of a vertex beyond its first, so only shared vertices have an entry.
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> more_textures;
  std::uint32_t last_face = kNoIndex;
  std::vector<std::uint32_t> face_textures;  // textures counted for the current face
  ForEachFaceMaterial(model, [&](std::uint32_t f, std::uint32_t material) {
    const std::uint32_t t = texture_of_material[material];
    // The list of counted textures restarts when the face index changes, which relies on all
    // materials of one face arriving in consecutive calls. A face whose two materials name the
    // same texture then counts once for it.
    if (f != last_face) {
      last_face = f;
      face_textures.clear();
    }
    if (std::find(face_textures.begin(), face_textures.end(), t) != face_textures.end()) return;
    face_textures.push_back(t);
    ++faces_per_texture[t];
    for (const std::uint32_t v : model.FaceVertices(model.faces[f])) {
      if (first_texture[v] == kUnused) {
        first_texture[v] = t;
        last_texture[v] = t;
        ++vertices_per_texture[t];
        continue;
      }
      // A cheap way out for the common run of neighbouring faces with one texture; it also covers
      // a vertex that occurs twice in a face.
      if (last_texture[v] == t) continue;
      last_texture[v] = t;
      if (first_texture[v] == t) continue;
      shared[v] = true;
      // For a vertex met by A, B, A, B: A is stored as first, B is added here and counted, the
      // second A stops at the first-texture test, and the second B is found in the list. Each
      // texture counts the vertex once.
      auto& others = more_textures[v];
      if (std::find(others.begin(), others.end(), t) == others.end()) {
        others.push_back(t);
        ++vertices_per_texture[t];
      }
    }
  });
  for (std::size_t v = 0; v < model.vertices.size(); ++v) {
    if (first_texture[v] == kUnused) ++s.unreferenced_vertex_lines;
    if (shared[v]) ++s.shared_vertex_lines;
  }
  for (std::size_t t = 0; t < textures; ++t) {
    // A material may be defined without any face drawn with it; its texture is left out of the
    // report.
    if (faces_per_texture[t] == 0) continue;
    ModelSummary::TextureFigures figures;
    // The untextured entry keeps an unset name, which puts it first in the sort and prints as
    // "(none)".
    if (!texture_names[t].empty()) figures.name = texture_names[t];
    figures.faces = faces_per_texture[t];
    figures.vertex_lines = vertices_per_texture[t];
    s.textures.push_back(std::move(figures));
  }
  // nullopt sorts before every name.
  std::sort(s.textures.begin(), s.textures.end(),
            [](const auto& a, const auto& b) { return a.name < b.name; });

  ForEachDrawnFace(model, [&](const DrawnFace& d) {
    const auto face_vertices = model.FaceVertices(model.faces[d.face]);
    // All vertices are checked before any is included, so a face with one unplaced vertex adds
    // nothing to the box instead of a part of itself.
    for (const std::uint32_t v : face_vertices) {
      if (!model.vertices[v].placed) return;
    }
    for (const std::uint32_t v : face_vertices) {
      const Vec3 p = d.placement->Apply(model.World(model.vertices[v]));
      // A NaN in the first point would stay in the box for good, since comparisons with it are
      // false and std::min and std::max would keep returning it. An infinity would stretch the box
      // without limit.
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
        Include(s.world_bounds, p);
    }
  });
  return s;
}

namespace {

std::string BoxText(const std::optional<Box>& box) {
  if (!box) return "none";
  return "x " + ReadableNumber(box->min.x) + " to " + ReadableNumber(box->max.x) + ", y " +
         ReadableNumber(box->min.y) + " to " + ReadableNumber(box->max.y) + ", z " +
         ReadableNumber(box->min.z) + " to " + ReadableNumber(box->max.z);
}

// Only 1 takes the singular: "1 face", but "0 faces".
std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string SummaryText(std::string_view file, const Model& model, const ModelSummary& s) {
  std::string out = std::string(file) + ":\n";
  out += "  " + Count(s.lines, "line", "lines") + ", " +
         Count(s.vertex_lines, "vertex line", "vertex lines") + " (" +
         std::to_string(s.vertex_lines_without_uv) + " without uv, " +
         std::to_string(s.unreferenced_vertex_lines) + " used by no face, " +
         std::to_string(s.shared_vertex_lines) + " shared by two textures or more)\n";
  out += "  faces: " + Count(s.triangles, "triangle", "triangles") + ", " +
         Count(s.quads, "quad", "quads") + ", " + Count(s.polygons, "polygon", "polygons") + "; " +
         Count(s.clumps, "clump", "clumps") + ", " +
         Count(s.clump_tags, "clump tag", "clump tags") + "\n";
  // The tag, texture, proto and warning sections are left out when they have no entries, while
  // both bounds lines are always printed, with "none" for a missing box.
  if (!s.face_tags.empty()) {
    out += "  face tags:";
    for (const auto& [tag, count] : s.face_tags) {
      out += " " + std::to_string(tag) + " (" + Count(count, "face", "faces") + ")";
    }
    out += "\n";
  }
  out += "  bounds: " + BoxText(s.bounds) + "\n";
  out += "  world bounds: " + BoxText(s.world_bounds) + "\n";
  if (!s.textures.empty()) {
    out += "  textures:\n";
    for (const auto& t : s.textures) {
      out += "    " + (t.name ? *t.name : std::string("(none)")) + ": " +
             Count(t.faces, "face", "faces") + ", " +
             Count(t.vertex_lines, "vertex line", "vertex lines") + "\n";
    }
  }
  if (!s.protos.empty()) {
    out += "  protos:\n";
    for (const auto& p : s.protos) {
      out += "    " + p.name + ": " + Count(p.vertex_lines, "vertex line", "vertex lines") + ", " +
             Count(p.faces, "face", "faces") + ", " + Count(p.instances, "instance", "instances") +
             "\n";
    }
  }
  if (!model.warnings.empty()) {
    out += "  warnings:\n";
    for (const ModelWarning& w : model.warnings) {
      // Stored line indices start at 0 and are printed from 1, widened first so that the addition
      // cannot wrap.
      out += "    line " + std::to_string(std::uint64_t{w.line} + 1) + ": " + w.message + "\n";
    }
    // The model may hold fewer warnings than were raised; this line accounts for the rest.
    if (model.warnings_not_kept > 0) {
      out += "    ... and " + std::to_string(model.warnings_not_kept) + " more\n";
    }
  }
  return out;
}

}  // namespace vantexer
