#ifndef VANTEXER_CLI_CHECK_JSON_H_
#define VANTEXER_CLI_CHECK_JSON_H_

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "report/projection_report.h"

namespace vantexer::cli {

// The object `check --json` prints for one file: `file`, `faces_worked`, `new` and `current`
// (the counts; `current` also `no_uv`), `groups` (texture lower-cased or null for the untextured
// faces, faces, the new counts, best_method, clean_share) and `warnings` (the texts given, then
// the projection's notes).
nlohmann::ordered_json CheckJson(const std::string& file, const ProjectionReport& report,
                         const std::vector<std::string>& warnings);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_CHECK_JSON_H_
