#ifndef VANTEXER_CLI_SCOPE_OPTIONS_H_
#define VANTEXER_CLI_SCOPE_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>

#include "command/map_request.h"

namespace vantexer::cli {

// The scope options (ScopeOptions, read by ScopeOf) on a command line: every command that works
// on a part of a model (map, check) adds them with AddScopeOptions.

// Adds the four options to `command` in the help group `group`, storing into `options`, which
// must outlive it.
void AddScopeOptions(CLI::App& command, ScopeOptions& options, const std::string& group);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_SCOPE_OPTIONS_H_
