/*
 * Builds the JSON object for one inspected file. Counts, protos, textures and bounds come from the
 * summary, the warnings from the model itself. Strings go in with the bytes they have, so the
 * object must pass through JsonLine, which makes them UTF-8, before it is dumped.
 */
#include "cli/inspect_json.h"

#include <cstdint>
#include <optional>

namespace vantexer::cli {

namespace {

nlohmann::json BoxJson(const std::optional<Box>& box) {
  // A missing box becomes null, so the bounds keys are present either way.
  if (!box) return nullptr;
  return {{"min", {box->min.x, box->min.y, box->min.z}},
          {"max", {box->max.x, box->max.y, box->max.z}}};
}

}  // namespace

nlohmann::json SummaryJson(const std::string& file, const Model& model, const ModelSummary& s) {
  nlohmann::json j;
  j["file"] = file;
  j["lines"] = s.lines;
  j["vertex_lines"] = s.vertex_lines;
  j["faces"] = {{"triangle", s.triangles}, {"quad", s.quads}, {"polygon", s.polygons}};
  j["clumps"] = s.clumps;
  j["clump_tags"] = s.clump_tags;
  // Made before the loop so that a model without protos prints [] instead of lacking the key.
  j["protos"] = nlohmann::json::array();
  for (const auto& p : s.protos) {
    j["protos"].push_back({{"name", p.name},
                           {"vertex_lines", p.vertex_lines},
                           {"faces", p.faces},
                           {"instances", p.instances}});
  }
  j["textures"] = nlohmann::json::array();
  for (const auto& t : s.textures) {
    j["textures"].push_back({{"name", t.name ? nlohmann::json(*t.name) : nlohmann::json(nullptr)},
                             {"faces", t.faces},
                             {"vertex_lines", t.vertex_lines}});
  }
  j["face_tags"] = nlohmann::json::object();
  // JSON keys are strings, and the object sorts them as text: tag 10 comes before tag 2.
  for (const auto& [tag, count] : s.face_tags) j["face_tags"][std::to_string(tag)] = count;
  j["unreferenced_vertex_lines"] = s.unreferenced_vertex_lines;
  j["shared_vertex_lines"] = s.shared_vertex_lines;
  j["vertex_lines_without_uv"] = s.vertex_lines_without_uv;
  j["bounds"] = BoxJson(s.bounds);
  j["world_bounds"] = BoxJson(s.world_bounds);
  j["warnings"] = nlohmann::json::array();
  for (const ModelWarning& w : model.warnings) {
    j["warnings"].push_back({{"line", std::uint64_t{w.line} + 1}, {"message", w.message}});
  }
  j["warnings_not_listed"] = model.warnings_not_kept;
  return j;
}

}  // namespace vantexer::cli
