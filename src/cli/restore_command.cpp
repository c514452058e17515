/*
 * Adds the `restore` subcommand, whose callback swaps the named files one after another once
 * parsing is done. A failing file is reported and the loop goes on.
 */
#include <memory>
#include <string>
#include <vector>

#include "cli/console.h"
#include "commands.h"
#include "mapping/model_file.h"

namespace vantexer::cli {

void AddRestoreCommand(CLI::App& app, int& exit_status) {
  // The callback runs after this function has returned; its copy of the pointer keeps the vector
  // alive that the parser fills.
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* restore = app.add_subcommand(
      "restore",
      "Swap each model script with its backup (NAME.bak, as map leaves it): the backup takes "
      "the model's name and the model the backup's, so a second restore undoes the first. A "
      "model that is gone comes back from its backup.");
  restore->footer(
      "Exit status: 0 when every FILE was swapped, 1 when any FILE has no backup or could not "
      "be swapped (the others are still done), 2 for a bad command line.");
  restore->add_option("FILE", *files, "Model scripts to swap with their backups")
      ->type_name("FILE")
      ->required();
  restore->callback([files, &exit_status] {
    // Set once before the loop and only ever lowered to failed, so a later success cannot hide an
    // earlier failure.
    exit_status = kExitOk;
    for (const auto& file : *files) {
      try {
        RestoreBackup(file);
      } catch (const FileError& e) {
        // This compares the exact reason text; a different wording there would fall through to the
        // general message.
        if (e.reason() == "no backup") {
          Complain("cannot restore " + Quoted(file) + ": no backup " +
                   Quoted(BackupName(FileSystemOps::Real().ResolveLinks(file))));
        } else {
          Complain("cannot restore " + Quoted(file) + ": " + FileErrorText(e, file));
        }
        exit_status = kExitFailed;
      }
    }
  });
}

}  // namespace vantexer::cli
