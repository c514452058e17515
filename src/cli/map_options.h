#ifndef VANTEXER_CLI_MAP_OPTIONS_H_
#define VANTEXER_CLI_MAP_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>

#include "cli/scope_options.h"
#include "command/map_request.h"

namespace vantexer::cli {

// The help groups of the mapping options.
inline constexpr const char* kProjectionGroup = "Projection";
inline constexpr const char* kRangeGroup = "Ranges";
inline constexpr const char* kLineGroup = "Which lines";

// The mapping options (MapOptions, read by ParametersOf) on a command line: every command that
// maps (map, check) adds them with AddMapOptions, so that they mean the same everywhere.

// Adds the mapping options to `command`, storing into `options`, which must outlive it. Each
// option given twice takes its last value; method names take any case; a number written with a
// decimal comma is refused with a hint at '.'.
void AddMapOptions(CLI::App& command, MapOptions& options);

// Refuses a combination the single options cannot (--axis or --angle without --method axis) by
// throwing CLI::ValidationError; call it first in the command's callback.
void CheckMapOptions(const CLI::App& command, const MapOptions& options);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_MAP_OPTIONS_H_
