#ifndef VANTEXER_CLI_MAP_JSON_H_
#define VANTEXER_CLI_MAP_JSON_H_

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/kvVantex.h"

namespace vantexer::cli {

// The object `map --json` prints for one file: `file`, `status`, `output` (when not empty), the
// counts and `bounds` of `summary` (when not null: the file was read) and `messages` ({"line",
// "text"} or {"text"}).
nlohmann::json MapJson(const std::string& file, std::string_view status, const std::string& output,
                       const MapSummary* summary, const std::vector<nlohmann::json>& messages);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_MAP_JSON_H_
