#ifndef VANTEXER_CLI_SCOPE_OPTIONS_H_
#define VANTEXER_CLI_SCOPE_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <string>

#include "mapping/map_parameters.h"

namespace vantexer::cli {

// The scope options as typed (--texture, --face-tag, --clump-tag, --proto); an option left out
// stays empty, and a given one is never empty (its check refuses a blank value). Every command
// that works on a part of a model (map, check) adds them with AddScopeOptions and reads them
// with ScopeOf, so that they mean the same everywhere.
struct ScopeOptions {
  std::string texture, face_tag, clump_tag, proto;
};

// Adds the four options to `command` in the help group `group`, storing into `options`, which
// must outlive it.
void AddScopeOptions(CLI::App& command, ScopeOptions& options, const std::string& group);

// The scope the options give: each option given must hold.
MapScope ScopeOf(const ScopeOptions& options);

// What narrows the lines a run works, in words, for the message when nothing matched:
// "texture 'bark', face tag 100, section 'roof'"; empty when nothing narrows them.
std::string NarrowingText(const MapScope& scope, const std::string& section);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_SCOPE_OPTIONS_H_
