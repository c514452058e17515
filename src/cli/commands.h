#ifndef VANTEXER_CLI_COMMANDS_H_
#define VANTEXER_CLI_COMMANDS_H_

#include <CLI/CLI.hpp>

#include "cli/console.h"

namespace vantexer::cli {

// Each adds its subcommand to `app`. When the subcommand runs, its callback
// stores the command's exit status in `exit_status`, which must outlive `app`.
void AddMapCommand(CLI::App& app, int& exit_status);
void AddCalcCommand(CLI::App& app, int& exit_status);
void AddInspectCommand(CLI::App& app, int& exit_status);
void AddCheckCommand(CLI::App& app, int& exit_status);
void AddRestoreCommand(CLI::App& app, int& exit_status);
void AddUvLayoutCommand(CLI::App& app, int& exit_status);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_COMMANDS_H_
