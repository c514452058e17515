/*
 * Adds the `inspect` subcommand, which reads model scripts and prints a summary of each as text or
 * as one JSON line. Parsing fills a shared options object, then the callback takes the files in
 * the order given. Each file is checked, loaded, parsed and summarized on its own, and its failure
 * comes back as a bool, so a refused file does not keep the later ones from being read.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/inspect_json.h"
#include "cli/json_line.h"
#include "cli/model_inputs.h"
#include "commands.h"
#include "mapping/model_file.h"
#include "model/model.h"
#include "model/model_summary.h"

namespace vantexer::cli {

namespace {

struct InspectOptions {
  bool json = false;
  bool force = false;
  std::vector<std::string> files;
};

// Tells that `file` was not read, on standard error and, with --json, as its object (`status`
// "failed" or "refused").
void Failed(const std::string& file, bool json, const std::string& text,
            std::string_view status = "failed") {
  Complain(text);
  if (!json) return;
  const std::string line = JsonLine(FileStatusJson(file, status, text));
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// False when the file was refused or could not be read (and was reported).
bool InspectOneFile(const std::string& file, bool json, bool force) {
  try {
    if (!force) {
      // An empty reason means the file is taken. With --force the check is skipped, and loading is
      // the first step that can fail.
      if (const std::string why = NotAModelScript(file); !why.empty()) {
        Failed(file, json, RefusedText(file, why), "refused");
        return false;
      }
    }
    const LineList lines = LoadLines(file);
    const Model model = ReadModel(lines);
    const ModelSummary summary = Summarize(model);
    if (json) {
      const std::string text = JsonLine(SummaryJson(file, model, summary));
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      const std::string text = SummaryText(file, model, summary);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    // Flushed per file; a flush that fails also counts against the exit status.
    return std::fflush(stdout) == 0;
  } catch (const FileError& e) {
    Failed(file, json, FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    // Unwinding has already freed the lines, model and summary, which leaves room to build this
    // message.
    Failed(file, json, Quoted(file) + ": not enough memory");
  }
  return false;
}

}  // namespace

void AddInspectCommand(CLI::App& app, int& exit_status) {
  // The callback's copy of this pointer keeps the options alive after this function returns, since
  // parsing fills them later.
  auto options = std::make_shared<InspectOptions>();
  CLI::App* inspect = app.add_subcommand(
      "inspect",
      "Read model scripts and report their structure: counts of lines, vertex lines and faces, "
      "bounds, textures with their faces, protos with their instances, and warnings for lines "
      "that do not fit the format. Changes nothing.");
  inspect->footer(
      "Only files named *.rwx (any case) without a NUL byte in their first 64 KiB are taken. "
      "Line numbers count from 1. Exit status: 0 when every FILE was read, 1 when any FILE "
      "was refused or could not be read (the others are still reported), 2 for a bad command "
      "line.");
  inspect->add_flag("--json", options->json,
                    "One JSON object per FILE, one per line (JSON Lines), instead of the summary");
  inspect->add_flag("--force", options->force,
                    "Take a FILE even if it does not look like a model script");
  inspect->add_option("FILE", options->files, "Model scripts to read")
      ->type_name("FILE")
      ->required();
  inspect->callback([options, &exit_status] {
    // Never set back to kExitOk inside the loop: if the second of three files is refused, the
    // third is still printed and the run ends with kExitFailed.
    exit_status = kExitOk;
    for (const auto& file : options->files) {
      if (!InspectOneFile(file, options->json, options->force)) exit_status = kExitFailed;
    }
  });
}

}  // namespace vantexer::cli
