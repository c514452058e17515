/*
 * Collects the result of one file into a JSON object; a null `summary` leaves the counts and
 * `bounds` out, while a read file has them all.
 */
#include "cli/map_json.h"

namespace vantexer::cli {

nlohmann::json MapJson(const std::string& file, std::string_view status, const std::string& output,
                       const MapSummary* summary, const std::vector<nlohmann::json>& messages) {
  nlohmann::json j;
  j["file"] = file;
  j["status"] = status;
  if (!output.empty()) j["output"] = output;
  if (summary) {
    j["vertex_lines"] = summary->vertex_lines;
    j["point_lines"] = summary->point_lines;
    j["unreadable_lines"] = summary->unreadable_lines;
    const ProjectionBounds& b = summary->bounds;
    // Here `bounds` stays in the object as null when nothing valid was measured, which differs
    // from the missing key of an unread file.
    j["bounds"] = b.Valid ? nlohmann::json{{"x", {b.MinX, b.MaxX}}, {"y", {b.MinY, b.MaxY}}}
                          : nlohmann::json(nullptr);
  }
  j["messages"] = messages.empty() ? nlohmann::json::array() : nlohmann::json(messages);
  return j;
}

}  // namespace vantexer::cli
