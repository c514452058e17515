/*
 * Adds the check subcommand, which works out a mapping over model scripts in memory and reports
 * what it would do to their faces. The callback turns the parsed options into one set of map
 * parameters and hands the files one after another to CheckOneFile, which loads, parses, builds
 * the report and prints it on standard output. Complaints go to standard error. The per-file
 * results are folded into one exit status after the last file, so a refused or unreadable file
 * does not keep the later ones from being checked.
 */
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_json.h"
#include "cli/json_line.h"
#include "cli/console.h"
#include "cli/map_options.h"
#include "cli/model_inputs.h"
#include "cli/scope_options.h"
#include "commands.h"
#include "mapping/kvVantex.h"
#include "mapping/model_file.h"
#include "model/model.h"
#include "model/model_scope.h"
#include "report/flagged_faces.h"
#include "report/projection_report.h"
#include "report_text/check_text.h"

namespace vantexer::cli {

namespace {

// How many lines of faces flagged through shared vertex lines a message names.
constexpr std::size_t kTouchedLinesShown = 5;

// How one file came out.
enum class CheckResult { kChecked, kFlagged, kFailed };

// True means that the stream took the bytes, perhaps only into its buffer. A full disk may show up
// no earlier than the flush, so a caller that must know has to check fflush as well.
bool WriteOut(const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Checks one file and prints its report; kFlagged when a worked face gets one of `fail_on`
// under the new uv, kFailed when the file was refused, could not be read, holds unreadable
// vertex lines (whose faces go unchecked) or its scope or section holds no line (told on
// standard error). A file both flagged and failed is kFailed.
CheckResult CheckOneFile(const std::string& file, const MapParameters& params, bool json,
                         FaceFlags fail_on, bool force) {
  // Collected while the file is worked, since the JSON object that carries them is printed in one
  // piece after the report is built.
  std::vector<std::string> warnings;
  std::size_t unreadable_lines = 0;
  // A file not checked is told on standard error, and with --json as its object too.
  const auto not_checked = [&](const std::string& text, std::string_view status = "failed") {
    Complain(text);
    if (json) WriteOut(JsonLine(FileStatusJson(file, status, text)));
    std::fflush(stdout);
  };
  const MapMessageSink on_line = [&](const std::string& message, std::size_t line) {
    ComplainAboutLine(file, line, message);
    warnings.push_back("line " + std::to_string(line + 1) + ": " + message);
    ++unreadable_lines;
  };
  try {
    if (!force) {
      // An empty reason means the file looks like a model script. The test comes before LoadLines,
      // so a refused file is not loaded; --force skips it.
      if (const std::string why = NotAModelScript(file); !why.empty()) {
        not_checked(RefusedText(file, why), "refused");
        return CheckResult::kFailed;
      }
    }
    const LineList lines = LoadLines(file);
    const Model model = ReadModel(lines);
    // The selection serves here for its notes alone; the report gets the scope through `params`.
    if (!params.scope.empty()) {
      const ScopeSelection selection = SelectScope(model, params.scope);
      for (std::string warning : ScopeNotes(selection)) {
        Complain(Quoted(file) + ": " + warning);
        // Moved from after the complaint has used it; the other way round the message would lose
        // its text.
        warnings.push_back(std::move(warning));
      }
    }
    // `on_line` counts the unreadable lines during this call, so `unreadable_lines` and `warnings`
    // must not be read for the result before it. SuggestProjections then works on the finished
    // report and has to come before printing.
    ProjectionReport report = BuildProjectionReport(lines, model, params, on_line);
    SuggestProjections(report, lines, model, params);
    const bool narrowed = !params.scope.empty() || !params.SectionName.empty();
    // A narrowed run can rewrite vertex lines without covering a whole face, so an empty face list
    // is not enough: no entry of `written` may be 1 either. Without a scope or section, a file
    // with no worked faces still gets its ordinary report.
    if (narrowed && report.faces.empty() &&
        std::find(report.written.written.begin(), report.written.written.end(), 1) ==
            report.written.written.end()) {
      not_checked(Quoted(file) + ": no line in " +
                  NarrowingText(params.scope, params.SectionName) + "; nothing to check");
      // Returning here keeps to one JSON object per file, as not_checked has already printed one.
      return CheckResult::kFailed;
    }
    const bool written = json ? WriteOut(JsonLine(CheckJson(file, report, warnings)))
                              : WriteOut(CheckText(file, model, report, params));
    // The flush brings out write errors that buffering hid. The file then counts as failed at
    // once, before any flag is looked at.
    if (!written || std::fflush(stdout) != 0) {
      Complain("cannot write to standard output");
      return CheckResult::kFailed;
    }
    // From here on the result only gets more severe: the flag tests may set kFlagged, and
    // unreadable lines replace that with kFailed. A file with two flagged faces and one unreadable
    // line gets both messages and returns kFailed.
    CheckResult result = CheckResult::kChecked;
    if (const std::size_t flagged = FacesWithNewFlags(report, fail_on); flagged > 0) {
      Complain(Quoted(file) + ": " + std::to_string(flagged) + " of " +
               std::to_string(report.faces.size()) + " worked faces get " + FailOnText(fail_on));
      result = CheckResult::kFlagged;
    }
    if (const auto touched = TouchedFacesNewlyFlagged(report, fail_on); !touched.empty()) {
      std::string face_lines;
      for (std::size_t i = 0; i < touched.size() && i < kTouchedLinesShown; ++i) {
        // `touched` holds indexes into model.faces, whose lines count from 0. The line is widened
        // to 64 bits before the 1 is added, so that the sum cannot wrap in a narrower type.
        face_lines +=
            (i == 0 ? "" : ", ") + std::to_string(std::uint64_t{model.faces[touched[i]].line} + 1);
      }
      // Five touched faces are listed in full; seven give five line numbers and then ", ...".
      if (touched.size() > kTouchedLinesShown) face_lines += ", ...";
      Complain(Quoted(file) + ": " + std::to_string(touched.size()) +
               (touched.size() == 1 ? " other face newly gets " : " other faces newly get ") +
               FailOnText(fail_on) + " through shared vertex lines (" +
               (touched.size() == 1 ? "line " : "lines ") + face_lines + ")");
      result = CheckResult::kFlagged;
    }
    if (unreadable_lines > 0) {
      Complain(Quoted(file) + ": " + std::to_string(unreadable_lines) +
               (unreadable_lines == 1 ? " unreadable line; the faces over it"
                                      : " unreadable lines; the faces over them") +
               " are not checked");
      // Overrides kFlagged on purpose, because faces over unreadable lines were left out and the
      // report does not cover the whole file.
      result = CheckResult::kFailed;
    }
    return result;
  } catch (const MapLineError& e) {
    ComplainAboutLine(file, e.line_index(), e.what());
    not_checked(Quoted(file) + ": nothing to check");
  } catch (const FileError& e) {
    not_checked(FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    // Caught per file, so one script too large for memory does not end the run.
    not_checked(Quoted(file) + ": not enough memory");
  }
  // Reached from the handlers alone, as the paths through the try block that throw nothing return
  // a result themselves.
  return CheckResult::kFailed;
}

// CLI11 keeps references to these fields and fills them while parsing, so the object must outlive
// AddCheckCommand. The shared pointer captured by the callback sees to that.
struct CheckOptions {
  MapOptions mapping;
  bool json = false;
  bool force = false;
  std::string fail_on;
  std::vector<std::string> files;
};

CLI::Validator FailOnValidator() {
  // CLI11 takes an empty string as success and any other as the error to report. The flags parsed
  // here are dropped, and the callback parses the text again. The empty description adds nothing
  // to the type name in the help.
  return CLI::Validator([](std::string& text) -> std::string { return ParseFailOn(text).error; },
                        "");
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
      "Exit status: 0 when every FILE was checked whole and passed; 1 when (with --fail-on) a "
      "face gets a listed flag under the new uv; 2 for a bad command line; 3 when any "
      "FILE could not be checked whole: refused, unreadable, holding unreadable vertex lines, "
      "or its scope or section matched no line (3 wins over 1; the other files are still "
      "checked).");
  AddMapOptions(*check, options->mapping);
  check->add_flag("--json", options->json,
                  "One JSON object per FILE, one per line (JSON Lines), instead of the text");
  check->add_flag("--force", options->force,
                  "Take a FILE even if it does not look like a model script");
  check
      ->add_option("--fail-on", options->fail_on,
                   "Exit with status 1 when a worked face gets any of these flags under the new "
                   "uv, or a face outside the scope newly gets one through vertex lines it "
                   "shares with the scope: zero-area, mirrored, stretched, separated by commas "
                   "(for build scripts)")
      ->type_name("FLAGS")
      ->check(FailOnValidator());
  check->add_option("FILE", options->files, "Model scripts to check")
      ->type_name("FILE")
      ->required();
  check->callback([options, &exit_status, check] {
    const CheckOptions& o = *options;
    CheckMapOptions(*check, o.mapping);
    const MapParameters params = ParametersOf(o.mapping);
    // The validator has already accepted a text that is not empty, so its error needs no second
    // look. Without --fail-on the set of flags is empty.
    const FaceFlags fail_on = o.fail_on.empty() ? FaceFlags{0} : ParseFailOn(o.fail_on).flags;
    bool flagged = false, failed = false;
    for (const auto& file : o.files) {
      switch (CheckOneFile(file, params, o.json, fail_on, o.force)) {
        case CheckResult::kChecked:
          break;
        case CheckResult::kFlagged:
          flagged = true;
          break;
        case CheckResult::kFailed:
          failed = true;
          break;
      }
    }
    // Failure is tested first: one flagged file and one failed file together give kExitNotChecked,
    // not kExitFailed.
    exit_status = failed ? kExitNotChecked : flagged ? kExitFailed : kExitOk;
  });
}

}  // namespace vantexer::cli
