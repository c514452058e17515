#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "base/interrupts.h"
#include "cli/console.h"
#include "cli/json_line.h"
#include "cli/map_json.h"
#include "cli/map_options.h"
#include "cli/model_inputs.h"
#include "cli/scope_options.h"
#include "commands.h"
#include "mapping/kvVantex.h"
#include "mapping/line_text.h"
#include "mapping/model_file.h"
#include "mapping/model_stream.h"
#include "model/model_scope.h"
#include "report/map_check.h"

namespace vantexer::cli {

namespace {

// The map command's options: the mapping options and what the command does with the result.
struct MapCommandOptions {
  MapOptions mapping;
  std::string output;
  bool dry_run = false;
  bool crlf = false;
  std::string backup = "replace";
  bool force = false;
  bool json = false;
  bool diff = false;
  bool quiet = false;
  std::vector<std::string> files;

  LineEndRule LineEnds() const { return crlf ? LineEndRule::kCrLf : LineEndRule::kKeep; }
  BackupRule Backup() const {
    if (EqualsIgnoreCase(backup, "keep")) return BackupRule::kKeep;
    if (EqualsIgnoreCase(backup, "none")) return BackupRule::kNone;
    if (EqualsIgnoreCase(backup, "numbered")) return BackupRule::kNumbered;
    return BackupRule::kReplace;
  }
  bool InPlace() const { return !dry_run && output.empty(); }
};

std::string ShortNumber(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// kUnmatched: a scope or section matched nothing; kUnchanged: the rewrite would give the file's
// own bytes, or works no line.
enum class Outcome { kDone, kRefused, kFailed, kUnmatched, kUnchanged };

// What happened to one file: its messages go to standard error as they come (notes not with
// --quiet) and are kept, with the counts, for --json and the run's summary.
class FileReport {
 public:
  FileReport(std::string file, bool quiet) : file_(std::move(file)), quiet_(quiet) {}

  const std::string& file() const { return file_; }
  void LineMessage(std::size_t line_index, const std::string& message) {
    ComplainAboutLine(file_, line_index, message);
    messages_.push_back({{"line", line_index + 1}, {"text", message}});
  }
  void Error(const std::string& text) {
    Complain(text);
    messages_.push_back({{"text", text}});
  }
  void Note(const std::string& text) {
    if (!quiet_) Complain(text);
    messages_.push_back({{"text", text}});
  }
  MapMessageSink Sink() {
    return [this](const std::string& message, std::size_t line) { LineMessage(line, message); };
  }

  Outcome outcome = Outcome::kFailed;
  std::optional<MapSummary> summary;

  nlohmann::json Json(bool dry_run, const std::string& output) const {
    static const char* const kStatus[] = {"rewritten", "refused", "failed", "unchanged",
                                          "unchanged"};
    const char* status = outcome == Outcome::kDone && dry_run
                             ? "would rewrite"
                             : kStatus[static_cast<int>(outcome)];
    return MapJson(file_, status, output, summary ? &*summary : nullptr, messages_);
  }

 private:
  std::string file_;
  bool quiet_;
  std::vector<nlohmann::json> messages_;
};

// The dry run's report of a file, ending with what the check of its faces found.
void PrintDryRun(const std::string& file, const MapSummary& s, bool delete_uv,
                 const MapCheck& check) {
  std::string report = file + ": would rewrite " + std::to_string(s.vertex_lines) +
                       " vertex lines and " + std::to_string(s.point_lines) + " point lines; " +
                       std::to_string(s.unreadable_lines) + " unreadable; ";
  if (s.bounds.Valid) {
    report += "bounds x " + ShortNumber(s.bounds.MinX) + " to " + ShortNumber(s.bounds.MaxX) +
              ", y " + ShortNumber(s.bounds.MinY) + " to " + ShortNumber(s.bounds.MaxY);
  } else {
    report += delete_uv ? "no bounds (delete mode)" : "no bounds (no usable vertex line)";
  }
  report += MapDryRunCounts(check);
  std::printf("%s\n", report.c_str());
}

bool WriteOut(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

// A unified diff of the lines that change, as git prints one: three lines of context, hunks
// that would share context joined. A line's break counts as part of it.
void PrintDiff(const std::string& file, const LineList& in, const LineList& out,
               const LineEnds& out_ends) {
  const std::size_t count = in.size();
  const LineEnds in_ends = in.Ends();
  auto changed = [&](std::size_t i) {
    return in[i] != out[i] || in_ends.Of(i, count) != out_ends.Of(i, count);
  };
  constexpr std::size_t kContext = 3;
  std::string text;
  auto line = [&](char mark, std::string_view body, bool last_without_break) {
    text += mark;
    text += body;
    text += '\n';
    if (last_without_break) text += "\\ No newline at end of file\n";
  };
  std::size_t i = 0;
  while (i < count) {
    if (!changed(i)) {
      ++i;
      continue;
    }
    // A hunk from the first change to the last one followed by fewer than 2 * kContext equal
    // lines.
    std::size_t last = i;
    for (std::size_t j = i + 1; j < count && j <= last + 2 * kContext; ++j) {
      if (changed(j)) last = j;
    }
    const std::size_t begin = i > kContext ? i - kContext : 0;
    const std::size_t end = std::min(count, last + kContext + 1);
    if (text.empty()) text = "--- a/" + file + "\n+++ b/" + file + "\n";
    const std::string range =
        std::to_string(begin + 1) + (end - begin == 1 ? "" : "," + std::to_string(end - begin));
    text += "@@ -" + range + " +" + range + " @@\n";
    auto without_break = [&](const LineEnds& ends, std::size_t k) {
      return k + 1 == count && ends.Of(k, count) == LineBreak::kNone;
    };
    for (std::size_t k = begin; k < end; ++k) {
      if (!changed(k)) {
        line(' ', in[k], without_break(in_ends, k));
        continue;
      }
      // A run of changed lines shows as removed first, then as added, as git does.
      std::size_t run_end = k;
      while (run_end + 1 < end && changed(run_end + 1)) ++run_end;
      for (std::size_t m = k; m <= run_end; ++m) line('-', in[m], without_break(in_ends, m));
      for (std::size_t m = k; m <= run_end; ++m) line('+', out[m], without_break(out_ends, m));
      k = run_end;
    }
    i = end;
  }
  WriteOut(text);
}

// The model's lines, from standard input for "-".
LineList LoadModel(const std::string& file) {
  if (file != "-") return LoadLines(file);
  std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
  if (std::cin.bad()) {
    throw FileError("Cannot open file -", FileError::Step::kOpen, "standard input",
                    "read error");
  }
  return LineList::FromBytes(std::move(bytes));
}

// What an in-place rewrite did, as the file's outcome and notes.
void TellSave(FileReport& report, const ModelSave& save) {
  const std::string file = Quoted(report.file());
  switch (save.result) {
    case ModelSave::Result::kNothingToDo:
      report.outcome = Outcome::kUnchanged;
      report.Note(file + ": nothing to do (no vertex line to rewrite); not changed");
      return;
    case ModelSave::Result::kUnchanged:
      report.outcome = Outcome::kUnchanged;
      report.Note(file + ": unchanged (the new uv are those it holds); not written");
      return;
    case ModelSave::Result::kWritten:
      report.outcome = Outcome::kDone;
      break;
  }
  if (!save.shares_backup_name_with.empty()) {
    report.Note(file + ": " + Quoted(save.shares_backup_name_with) +
                " beside it has the same backup name " +
                Quoted(BackupName(save.shares_backup_name_with)) +
                ", which is never replaced; the old content is kept as " + Quoted(save.backup));
  }
  if (save.other_links > 0) {
    const bool one = save.other_links == 1;
    report.Note(file + ": had " + std::to_string(save.other_links) +
                (one ? " other name (a hard link)" : " other names (hard links)") +
                "; it is a new file now, and " + (one ? "that name keeps" : "those names keep") +
                " the old content");
  }
}

// The road through the line lists: a scope or a section (the model's structure decides which
// lines are worked), a diff, or standard input. A narrowed run where nothing matches leaves the
// file as it is.
void MapThroughLines(FileReport& report, const MapCommandOptions& o, const MapParameters& p,
                     bool force) {
  const std::string& file = report.file();
  LineList in_lines = LoadModel(file), out_lines;
  if (file == "-" && !force) {
    const std::string bytes(in_lines.Bytes());
    if (const std::string why = NotAModelScript(file, &bytes); !why.empty()) {
      report.outcome = Outcome::kRefused;
      report.Error("refused " + Quoted(file) + ": not a model script: " + why +
                   " (--force takes it anyway)");
      return;
    }
  }
  TkvVantexer mapper;
  ScopeSelection selection;
  MapUVInScope(mapper, in_lines, out_lines, p, report.Sink(), &selection);
  if (const std::string shared = SharedLinesWarning(selection); !shared.empty()) {
    report.Note(Quoted(file) + ": " + shared);
  }
  if (selection.kept_vertex_lines > 0) {
    report.Note(Quoted(file) + ": " + std::to_string(selection.kept_vertex_lines) +
                " VertexExt line(s) in the scope left as they are (map rewrites Vertex lines "
                "only)");
  }
  report.summary = mapper.Summary();
  const bool narrowed = !p.scope.empty() || !p.SectionName.empty();
  if (narrowed && report.summary->vertex_lines + report.summary->point_lines == 0) {
    report.outcome = Outcome::kUnmatched;
    report.Error(Quoted(file) + ": no line in " + NarrowingText(p.scope, p.SectionName) + "; " +
                 (o.InPlace() ? "not changed" : "would stay unchanged"));
    return;
  }
  const LineEnds ends = LineEndsFor(o.LineEnds(), in_lines);
  if (o.diff) PrintDiff(file, in_lines, out_lines, ends);
  auto writer = [&](FileSystemOps& fs, int out) { return WriteLines(fs, out, out_lines, ends); };
  if (o.dry_run) {
    // Reported by the caller.
  } else if (o.output == "-") {
    for (std::size_t i = 0; i < out_lines.size(); ++i) {
      if (!WriteOut(out_lines[i]) || !WriteOut(LineBreakBytes(ends.Of(i, out_lines.size())))) {
        break;
      }
    }
    if (std::ferror(stdout) || std::fflush(stdout) != 0) {
      report.Error("cannot write to standard output");
      return;
    }
  } else if (!o.output.empty()) {
    SaveContent(o.output, writer);
  } else {
    TellSave(report, SaveMappedLines(file, {o.LineEnds(), o.Backup()}, in_lines, out_lines,
                                     *report.summary));
    return;
  }
  report.outcome = Outcome::kDone;
}

// The streamed road: the file is never held in memory, and gives the same bytes.
void MapStreamed(FileReport& report, const MapCommandOptions& o, const MapParameters& p) {
  const std::string& file = report.file();
  if (o.InPlace()) {
    const StreamedRewrite rewrite =
        StreamModelScript(file, p, {o.LineEnds(), o.Backup()}, report.Sink());
    report.summary = rewrite.summary;
    TellSave(report, rewrite.save);
    return;
  }
  ModelStream stream(file, p);
  report.summary = stream.Survey(report.Sink());
  if (o.output == "-") {
    if (!stream.WriteMapped(o.LineEnds(), WriteOut) || std::fflush(stdout) != 0) {
      report.Error("cannot write to standard output");
      return;
    }
  } else if (!o.output.empty()) {
    SaveContent(o.output, [&](FileSystemOps& fs, int out) {
      return stream.WriteMapped(o.LineEnds(),
                                [&](std::string_view bytes) { return fs.Write(out, bytes); });
    });
  }
  report.outcome = Outcome::kDone;
}

// Maps one file, reporting as it goes.
void MapOneFile(FileReport& report, const MapCommandOptions& o, const MapParameters& p) {
  const std::string& file = report.file();
  try {
    if (file != "-" && !o.force) {
      if (const std::string why = NotAModelScript(file); !why.empty()) {
        report.outcome = Outcome::kRefused;
        report.Error("refused " + Quoted(file) + ": not a model script: " + why +
                     " (--force takes it anyway)");
        return;
      }
    }
    // The faces are checked on the file as it is, before the rewrite, and what the check read
    // is freed before the rewrite starts: a file over kMapCheckLimit is not read whole.
    const bool told = (o.dry_run || !o.quiet) && file != "-";
    const MapCheck check = told ? CheckFileForMap(file, p) : MapCheck{};
    const bool narrowed = !p.scope.empty() || !p.SectionName.empty();
    if (narrowed || o.diff || file == "-") {
      MapThroughLines(report, o, p, o.force);
    } else {
      MapStreamed(report, o, p);
    }
    if (report.outcome == Outcome::kDone && o.dry_run && !o.json) {
      PrintDryRun(file, *report.summary, p.DeleteUV, check);
    }
    if (report.outcome == Outcome::kDone && !o.dry_run && told) {
      if (const std::string warning = MapWarningLine(file, check); !warning.empty()) {
        report.Note(warning);
      }
    }
  } catch (const NothingInScope& e) {
    report.outcome = Outcome::kUnmatched;
    report.Error(e.what());
  } catch (const MapLineError& e) {
    report.LineMessage(e.line_index(), e.what());
    report.outcome = Outcome::kFailed;
    report.Error(Quoted(file) + ": nothing written");
  } catch (const FileError& e) {
    report.outcome = Outcome::kFailed;
    report.Error(FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    report.outcome = Outcome::kFailed;
    report.Error(Quoted(file) + ": not enough memory");
  } catch (const std::exception& e) {
    report.outcome = Outcome::kFailed;
    report.Error(Quoted(file) + ": " + e.what());
  }
}

// Refuses what the single options cannot: a bad -o, standard input without -o, output going
// the same way as --json or --diff.
void CheckCommandLine(const CLI::App& map, const MapCommandOptions& o) {
  CheckMapOptions(map, o.mapping);
  const bool to_file = map.count("--output") > 0;
  if (to_file && o.output.empty()) {
    throw CLI::ValidationError("--output", "expected a PATH ('-' for standard output), got ''");
  }
  if (to_file && o.files.size() != 1) {
    throw CLI::ValidationError("--output", "takes exactly one FILE");
  }
  if (to_file && o.output != "-" && o.files.front() != "-" &&
      (SameFile(o.output, o.files.front()) ||
       std::filesystem::path(o.output).lexically_normal() ==
           std::filesystem::path(o.files.front()).lexically_normal())) {
    throw CLI::ValidationError("--output", Quoted(o.output) +
                                               " is FILE itself; leave out -o to rewrite it in "
                                               "place (a .bak keeps the original)");
  }
  if (std::count(o.files.begin(), o.files.end(), "-") > 0) {
    if (o.files.size() != 1) {
      throw CLI::ValidationError("FILE", "'-' (standard input) goes alone");
    }
    if (!to_file && !o.dry_run) {
      throw CLI::ValidationError("FILE", "'-' (standard input) needs -o PATH or --dry-run");
    }
  }
  if (o.output == "-" && (o.json || o.diff)) {
    throw CLI::ValidationError("--output", "'-' cannot share standard output with " +
                                               std::string(o.json ? "--json" : "--diff"));
  }
  if (o.json && o.diff) throw CLI::ValidationError("--json", "cannot go with --diff");
}

// The files of the run, each once; files that would share one backup name refused. Reports
// what it leaves out.
std::vector<std::string> FilesToMap(const MapCommandOptions& o, RunTally& tally, bool& failed) {
  std::vector<std::pair<std::string, std::string>> repeats;
  std::vector<std::string> files = DistinctFiles(o.files, repeats);
  for (const auto& [again, first] : repeats) {
    if (!o.quiet) Complain(Quoted(again) + " is the same file as " + Quoted(first) + "; taken once");
  }
  if (!o.InPlace() || o.Backup() == BackupRule::kNone) return files;
  std::map<std::filesystem::path, std::vector<std::string>> by_backup;
  for (const auto& file : files) {
    const std::filesystem::path backup = std::filesystem::weakly_canonical(
        BackupName(FileSystemOps::Real().ResolveLinks(file)));
    by_backup[backup].push_back(file);
  }
  std::vector<std::string> kept;
  for (const auto& file : files) {
    const std::filesystem::path backup = std::filesystem::weakly_canonical(
        BackupName(FileSystemOps::Real().ResolveLinks(file)));
    const auto& sharing = by_backup[backup];
    if (sharing.size() == 1) {
      kept.push_back(file);
      continue;
    }
    std::string others;
    for (const auto& other : sharing) {
      if (other != file) others += (others.empty() ? "" : ", ") + Quoted(other);
    }
    Complain("refused " + Quoted(file) + ": " + others + " in this run has the same backup " +
             Quoted(BackupName(file)));
    ++tally.refused;
    failed = true;
  }
  return kept;
}

}  // namespace

void AddMapCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<MapCommandOptions>();
  CLI::App* map = app.add_subcommand(
      "map",
      "Rewrite the texture coordinates (u and v) of model scripts. Every vertex line gets a new "
      "uv pair from a planar projection; every other line stays as it is, and keeps its line "
      "end. Each FILE is rewritten in place; its old content is kept beside it as NAME.bak.");
  map->footer(
      "Only files named *.rwx (any case) without a NUL byte in their first 64 KiB are taken; "
      "a file named twice (or through a link) is rewritten once.\n"
      "Numbers take '.' as the decimal point: -2.5, .5, 1e-3. A vertex line whose numbers "
      "cannot be read is reported as FILE:LINE: and left as it is.\n"
      "A FILE whose rewrite gives its own bytes, or that has no vertex line, is not written "
      "(unchanged; no .bak either). An interrupt (Ctrl+C) removes the temporary file of the save "
      "under way and ends the run with 128 + the signal.\n"
      "Exit status: 0 when every FILE was rewritten (or unchanged) and every line read; 1 when "
      "anything needs attention (a refused or failed FILE, an unreadable line, a scope or section "
      "that matched nothing; the other files are still done); 2 for a bad command line.\n"
      "After writing a FILE, one line on standard error tells when worked faces got zero-area "
      "or mirrored uv or the projection is flat (vantexer-cli check tells which); a FILE over " +
      std::to_string(kMapCheckLimit >> 20) +
      " MiB is streamed without that check, and the line says so.\n"
      "Put -- before a FILE whose name begins with '-'.\n"
      "\n"
      "Examples:\n"
      "  vantexer-cli map --method top *.rwx\n"
      "  vantexer-cli map --dry-run --diff --texture bark tree.rwx\n"
      "  vantexer-cli map --method axis --axis 1,1,0 --angle 45 -o new.rwx old.rwx");

  AddMapOptions(*map, options->mapping);
  constexpr const char* kOutputGroup = "Output";
  CLI::Option* output =
      map->add_option("-o,--output", options->output,
                      "Write to PATH ('-': standard output) instead of rewriting FILE; no .bak. "
                      "One FILE only")
          ->type_name("PATH")
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
          ->group(kOutputGroup);
  map->add_option("--backup", options->backup,
                  "replace: the old content becomes NAME.bak, overwriting an existing .bak "
                  "(default); keep: an existing .bak is left alone, so it keeps the oldest "
                  "original; numbered: the old content takes the next free name of NAME.bak, "
                  "NAME.1.bak, NAME.2.bak, ..., so every earlier backup stays (restore brings "
                  "back the newest); none: no .bak")
      ->check(CLI::IsMember({"replace", "keep", "numbered", "none"}, CLI::ignore_case))
      ->type_name("RULE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->group(kOutputGroup);
  map->add_flag("--dry-run", options->dry_run,
                "Change nothing; report per FILE the lines that would be rewritten, the "
                "unreadable ones, the bounds of the turned vertices, and how many worked faces "
                "would get zero-area or mirrored uv")
      ->excludes(output)
      ->group(kOutputGroup);
  map->add_flag("--diff", options->diff,
                "Print a unified diff of the lines that change (with --dry-run: would change)")
      ->group(kOutputGroup);
  map->add_flag("--json", options->json,
                "One JSON object per FILE per line on standard output: status, counts, bounds "
                "and messages")
      ->group(kOutputGroup);
  map->add_flag("--crlf", options->crlf,
                "End every line with CR LF, as the window writes; by default each line keeps "
                "its break (LF, CR LF or CR; a missing last break stays missing)")
      ->group(kOutputGroup);
  map->add_flag("--force", options->force,
                "Take a FILE even if it does not look like a model script")
      ->group(kOutputGroup);
  map->add_flag("-q,--quiet", options->quiet,
                "Print errors only: no summary, no notes, nothing about the worked faces (errors "
                "and unreadable lines are still told)")
      ->group(kOutputGroup);
  map->add_option("FILE", options->files, "Model scripts ('-': standard input, with -o)")
      ->type_name("FILE")
      ->required();

  map->callback([options, &exit_status, map] {
    const MapCommandOptions& o = *options;
    CheckCommandLine(*map, o);
    const MapParameters params = ParametersOf(o.mapping);
    RunTally tally;
    bool failed = false;
    const std::vector<std::string> files = FilesToMap(o, tally, failed);
    // An interrupt removes the temporary file of the save under way, fails it, and ends the run
    // after that file.
    CatchInterrupts(InterruptAnswer::kStop);
    for (std::size_t i = 0; i < files.size() && InterruptSignal() == 0; ++i) {
      if (files.size() > 1 && !o.quiet) {
        ShowProgress("[" + std::to_string(i + 1) + "/" + std::to_string(files.size()) + "] " +
                     files[i]);
      }
      FileReport report(files[i], o.quiet);
      MapOneFile(report, o, params);
      ShowProgress("");
      switch (report.outcome) {
        case Outcome::kDone: ++tally.done; break;
        case Outcome::kRefused: ++tally.refused; break;
        case Outcome::kFailed: ++tally.failed; break;
        case Outcome::kUnmatched: ++tally.unmatched; ++tally.unchanged; break;
        case Outcome::kUnchanged: ++tally.unchanged; break;
      }
      if (report.summary && report.summary->unreadable_lines > 0) {
        tally.unreadable_lines += report.summary->unreadable_lines;
        ++tally.files_with_unreadable_lines;
      }
      if (o.json) {
        WriteOut(JsonLine(report.Json(o.dry_run, o.output)));
        std::fflush(stdout);
      }
    }
    const std::string done = o.dry_run ? "would be rewritten" : "rewritten";
    if (const int signal_number = InterruptSignal(); signal_number != 0) {
      Complain("interrupted: " + TallyText(tally, done));
      exit_status = 128 + signal_number;
      return;
    }
    if (o.files.size() > 1 && !o.quiet) Complain(TallyText(tally, done));
    exit_status = tally.AllWell() && !failed ? kExitOk : kExitFailed;
  });
}

}  // namespace vantexer::cli
