/*
 * Turns a finished projection report into the JSON object for one file. The ordered JSON type
 * keeps keys as inserted, so the order of the statements is the order in the output.
 */
#include "cli/check_json.h"

#include "report_text/projection_text.h"

namespace vantexer::cli {

namespace {

nlohmann::ordered_json CountsJson(const FlagCounts& counts, bool with_no_uv) {
  nlohmann::ordered_json j = {{"degenerate", counts.degenerate},
                      {"zero_area", counts.zero_area},
                      {"mirrored", counts.mirrored},
                      {"stretched", counts.stretched},
                      {"fine", counts.fine}};
  // Asked for with the current counts alone; the objects for the new uv have no such key.
  if (with_no_uv) j["no_uv"] = counts.no_uv;
  return j;
}

}  // namespace

nlohmann::ordered_json CheckJson(const std::string& file, const ProjectionReport& report,
                         const std::vector<std::string>& warnings) {
  nlohmann::ordered_json j;
  j["file"] = file;
  j["faces_worked"] = report.faces.size();
  j["new"] = CountsJson(report.new_counts, false);
  j["current"] = CountsJson(report.current_counts, true);
  j["groups"] = nlohmann::ordered_json::array();
  for (const TextureGroup& group : report.groups) {
    j["groups"].push_back(
        {{"texture", group.texture ? nlohmann::ordered_json(*group.texture) : nlohmann::ordered_json(nullptr)},
         {"faces", group.faces},
         {"new", CountsJson(group.new_counts, false)},
         {"best_method", FixedMethodName(group.best_method)},
         {"clean_share", group.clean_share}});
    // Both keys are absent, not null, when a group has no suggestion. back() is the group pushed
    // just above.
    if (group.suggestion) {
      j["groups"].back()["suggestion"] = ProjectionChoiceText(*group.suggestion);
      j["groups"].back()["suggestion_share"] = group.suggestion_share;
    }
  }
  j["warnings"] = warnings;
  // Appended after the copy of `warnings`, which would otherwise replace the notes.
  for (const std::string& note : ProjectionNotes(report)) j["warnings"].push_back(note);
  return j;
}

}  // namespace vantexer::cli
