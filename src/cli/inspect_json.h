#ifndef VANTEXER_CLI_INSPECT_JSON_H_
#define VANTEXER_CLI_INSPECT_JSON_H_

#include <nlohmann/json.hpp>
#include <string>

#include "model/model.h"
#include "model/model_summary.h"

namespace vantexer::cli {

// The object `inspect --json` prints for a model read: `file`, the counts, `protos`,
// `textures`, `face_tags`, the bounds and the model's `warnings` (line from 1, message).
nlohmann::json SummaryJson(const std::string& file, const Model& model, const ModelSummary& s);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_INSPECT_JSON_H_
