#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/check_json.h"
#include "cli/json_line.h"
#include "cli/console.h"
#include "cli/map_options.h"
#include "cli/scope_options.h"
#include "commands.h"
#include "mapping/kvVantex.h"
#include "mapping/model_file.h"
#include "model/model.h"
#include "model/model_scope.h"
#include "report/check_text.h"
#include "report/projection_report.h"

namespace vantexer::cli {

namespace {

// How one file came out.
enum class CheckResult { kChecked, kFlagged, kFailed };

bool WriteOut(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Checks one file and prints its report; kFlagged when a worked face gets one of `fail_on`
// under the new uv, kFailed when the file could not be read or its scope or section holds no
// line (told on standard error).
CheckResult CheckOneFile(const std::string& file, const MapParameters& params, bool json,
                         FaceFlags fail_on) {
  std::vector<std::string> warnings;
  // A file not checked is told on standard error, and with --json as its object too.
  const auto not_checked = [&](const std::string& text) {
    Complain(text);
    if (json) WriteOut(JsonLine(FileStatusJson(file, "failed", text)));
    std::fflush(stdout);
  };
  const MapMessageSink on_line = [&](const std::string& message, std::size_t line) {
    ComplainAboutLine(file, line, message);
    warnings.push_back("line " + std::to_string(line + 1) + ": " + message);
  };
  try {
    const LineList lines = LoadLines(file);
    const Model model = ReadModel(lines);
    if (!params.scope.empty()) {
      const ScopeSelection selection = SelectScope(model, params.scope);
      for (std::string warning : {SharedLinesWarning(selection),
                                  selection.kept_vertex_lines == 0
                                      ? std::string()
                                      : std::to_string(selection.kept_vertex_lines) +
                                            " VertexExt line(s) in the scope left as they are "
                                            "(map rewrites Vertex lines only)"}) {
        if (warning.empty()) continue;
        Complain(Quoted(file) + ": " + warning);
        warnings.push_back(std::move(warning));
      }
    }
    const ProjectionReport report = BuildProjectionReport(lines, model, params, on_line);
    const bool narrowed = !params.scope.empty() || !params.SectionName.empty();
    if (narrowed && report.faces.empty() &&
        std::find(report.written.written.begin(), report.written.written.end(), 1) ==
            report.written.written.end()) {
      not_checked(Quoted(file) + ": no line in " +
                  NarrowingText(params.scope, params.SectionName) + "; nothing to check");
      return CheckResult::kFailed;
    }
    const bool written = json ? WriteOut(JsonLine(CheckJson(file, report, warnings)))
                              : WriteOut(CheckText(file, model, report, params));
    if (!written || std::fflush(stdout) != 0) {
      Complain("cannot write to standard output");
      return CheckResult::kFailed;
    }
    if (const std::size_t flagged = FacesWithNewFlags(report, fail_on); flagged > 0) {
      Complain(Quoted(file) + ": " + std::to_string(flagged) + " of " +
               std::to_string(report.faces.size()) + " worked faces get " + FailOnText(fail_on));
      return CheckResult::kFlagged;
    }
    return CheckResult::kChecked;
  } catch (const MapLineError& e) {
    ComplainAboutLine(file, e.line_index(), e.what());
    not_checked(Quoted(file) + ": nothing to check");
  } catch (const FileError& e) {
    not_checked(FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    not_checked(Quoted(file) + ": not enough memory");
  }
  return CheckResult::kFailed;
}

struct CheckOptions {
  MapOptions mapping;
  bool json = false;
  std::string fail_on;
  std::vector<std::string> files;
};

CLI::Validator FailOnValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string { return ParseFailOn(text).error; }, "");
}

}  // namespace

void AddCheckCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* check = app.add_subcommand(
      "check",
      "Report what a mapping would do to the faces of model scripts, and write nothing. Takes "
      "the options of map. For each FILE: how many faces the mapping works (the faces all of "
      "whose vertex lines it rewrites), how many of them it leaves degenerate, zero-area "
      "(seen edge-on), mirrored (seen from behind), stretched (more than 2 to 1) or fine, the "
      "same for the uv the file holds now, a table of the textures with the fixed method that "
      "spoils least of each and the share of its area that method leaves clean, and the first "
      "flagged faces as FILE:LINE.");
  check->footer(
      "Exit status: 0 when every FILE was checked, 1 when any FILE could not be read, its scope "
      "or section matched no line, or (with --fail-on) a worked face gets a listed flag under "
      "the new uv; 2 for a bad command line.");
  AddMapOptions(*check, options->mapping);
  check->add_flag("--json",
                  options->json,
                  "One JSON object per FILE, one per line (JSON Lines), instead of the text");
  check->add_option("--fail-on", options->fail_on,
                    "Exit with status 1 when a worked face gets any of these flags under the new "
                    "uv: zero-area, mirrored, stretched, separated by commas (for build scripts)")
      ->type_name("FLAGS")
      ->check(FailOnValidator());
  check->add_option("FILE", options->files, "Model scripts to check")
      ->type_name("FILE")
      ->required();
  check->callback([options, &exit_status, check] {
    const CheckOptions& o = *options;
    CheckMapOptions(*check, o.mapping);
    const MapParameters params = ParametersOf(o.mapping);
    const FaceFlags fail_on = o.fail_on.empty() ? FaceFlags{0} : ParseFailOn(o.fail_on).flags;
    exit_status = kExitOk;
    for (const auto& file : o.files) {
      if (CheckOneFile(file, params, o.json, fail_on) != CheckResult::kChecked) {
        exit_status = kExitFailed;
      }
    }
  });
}

}  // namespace vantexer::cli
