/*
 * Builds the command-line app, registers the subcommands, and returns what RunCommandLine makes of
 * the arguments.
 */
#include <clocale>
#include <memory>

#include "commands.h"

int main(int argc, char** argv) {
  // Numbers are read and written with "." whatever the user's locale says.
  std::setlocale(LC_ALL, "C");

  CLI::App app{"Vantexer rewrites the texture coordinates of RenderWare model scripts (.rwx).",
               "vantexer-cli"};
  app.formatter(std::make_shared<vantexer::cli::WrappingFormatter>());
  // Exactly one subcommand must be given.
  app.require_subcommand(1);
  app.set_version_flag("--version", "vantexer-cli " VANTEXER_VERSION);

  // The map and inspect callbacks write to this through a reference, so it must live until
  // RunCommandLine returns.
  int exit_status = vantexer::cli::kExitOk;
  vantexer::cli::AddMapCommand(app, exit_status);
  vantexer::cli::AddRestoreCommand(app, exit_status);
  vantexer::cli::AddCalcCommand(app, exit_status);
  vantexer::cli::AddInspectCommand(app, exit_status);
  vantexer::cli::AddCheckCommand(app, exit_status);
  vantexer::cli::AddUvLayoutCommand(app, exit_status);

  return vantexer::cli::RunCommandLine(app, argc, argv, exit_status);
}
