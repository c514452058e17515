#ifndef VANTEXER_CLI_COMMANDS_H_
#define VANTEXER_CLI_COMMANDS_H_

#include <CLI/CLI.hpp>

namespace vantexer::cli {

// Exit statuses shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // some file or value could not be processed
inline constexpr int kExitUsage = 2;   // bad command line

// Each adds its subcommand to `app`. When the subcommand runs, its callback
// stores the command's exit status in `exit_status`, which must outlive `app`.
void AddMapCommand(CLI::App& app, int& exit_status);
void AddCalcCommand(CLI::App& app, int& exit_status);
void AddInspectCommand(CLI::App& app, int& exit_status);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_COMMANDS_H_
