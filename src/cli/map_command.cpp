#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <span>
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
#include "rewrite/model_rewrite.h"
#include "report/map_check.h"
#include "report_text/map_check_text.h"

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
  // What a whole-model projection did beside the line counts.
  std::optional<RewriteCounts> whole;

  nlohmann::json Json(bool dry_run, const std::string& output) const {
    static const char* const kStatus[] = {"rewritten", "refused", "failed", "unchanged",
                                          "unchanged"};
    const char* status = outcome == Outcome::kDone && dry_run
                             ? "would rewrite"
                             : kStatus[static_cast<int>(outcome)];
    nlohmann::json j = MapJson(file_, status, output, summary ? &*summary : nullptr, messages_);
    if (whole) {
      j["vertex_lines_added"] = whole->vertex_lines_added;
      j["face_lines_changed"] = whole->face_lines;
      j["worked_faces"] = whole->worked_faces;
      j["degenerate_faces"] = whole->degenerate_faces;
    }
    return j;
  }

 private:
  std::string file_;
  bool quiet_;
  std::vector<nlohmann::json> messages_;
};

// The dry run's report of a file, ending with what the check of its faces found (no line end).
// `unchanged`: the new bytes would be the file's own, and a run would not write it.
std::string DryRunText(const std::string& file, const MapSummary& s, bool delete_uv,
                       const MapCheck& check, bool unchanged) {
  const std::string lines = std::to_string(s.vertex_lines) + " vertex lines and " +
                            std::to_string(s.point_lines) + " point lines";
  std::string report = file + ": ";
  if (!unchanged) {
    report += "would rewrite " + lines;
  } else if (s.vertex_lines + s.point_lines == 0) {
    report += "would stay unchanged (no vertex line to rewrite)";
  } else {
    report += "would stay unchanged (its " + lines + " hold the new uv already)";
  }
  report += "; " + std::to_string(s.unreadable_lines) + " unreadable; ";
  if (s.bounds.Valid) {
    report += "bounds x " + ReadableNumber(s.bounds.MinX) + " to " + ReadableNumber(s.bounds.MaxX) +
              ", y " + ReadableNumber(s.bounds.MinY) + " to " + ReadableNumber(s.bounds.MaxY);
  } else {
    report += delete_uv ? "no bounds (delete mode)" : "no bounds (no usable vertex line)";
  }
  report += MapDryRunCounts(check);
  return report;
}

// The dry run's report of a file under a whole-model projection.
std::string WholeDryRunText(const std::string& file, const RewriteCounts& c, const MapCheck& check,
                            bool unchanged) {
  const std::string what = unchanged
                               ? "would stay unchanged (its worked faces hold the new uv already)"
                               : "would rewrite " + std::to_string(c.vertex_lines) +
                                     " vertex lines, add " + std::to_string(c.vertex_lines_added) +
                                     " and change " + std::to_string(c.face_lines) + " face lines";
  std::string report = file + ": " + what + "; " + std::to_string(c.unreadable_lines) +
                       " unreadable; " + std::to_string(c.degenerate_faces) +
                       " degenerate faces left as they are";
  return report + MapDryRunCounts(check);
}

bool WriteOut(std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

// A unified diff of the lines that change, as git prints one: three lines of context, hunks
// that would share context joined. A line's break counts as part of it, and is printed with it:
// `git apply` and `patch` take the CR of a CR LF line as part of the line, so a diff of a CR LF
// model applies only when its lines keep their CR. Line i of `in` is line new_line[i] of `out`
// (the same index when `new_line` is empty); lines of `out` between those are added.
void PrintDiff(const std::string& file, const LineList& in, const LineList& out,
               const LineEnds& out_ends, std::span<const std::uint32_t> new_line = {}) {
  const std::size_t count = in.size(), out_count = out.size();
  const LineEnds in_ends = in.Ends();
  // The lines of both sides in one sequence: each old line, kept or changed, then the lines
  // added after it.
  struct Step {
    std::size_t old_line, new_line;
    bool changed, added;
  };
  std::vector<Step> steps;
  steps.reserve(out_count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t n = new_line.empty() ? i : new_line[i];
    const bool changed = in[i] != out[n] || in_ends.Of(i, count) != out_ends.Of(n, out_count);
    steps.push_back({i, n, changed, false});
    const std::size_t next = new_line.empty() ? n + 1
                             : i + 1 < count  ? new_line[i + 1]
                                              : out_count;
    for (std::size_t k = n + 1; k < next; ++k) steps.push_back({i + 1, k, true, true});
  }
  constexpr std::size_t kContext = 3;
  std::string text;
  auto line = [&](char mark, std::string_view body, LineBreak end) {
    text += mark;
    text += body;
    text += end == LineBreak::kCrLf ? "\r\n" : "\n";
    if (end == LineBreak::kNone) text += "\\ No newline at end of file\n";
  };
  std::size_t i = 0;
  while (i < steps.size()) {
    if (!steps[i].changed) {
      ++i;
      continue;
    }
    // A hunk from the first change to the last one followed by fewer than 2 * kContext equal
    // lines.
    std::size_t last = i;
    for (std::size_t j = i + 1; j < steps.size() && j <= last + 2 * kContext; ++j) {
      if (steps[j].changed) last = j;
    }
    const std::size_t begin = i > kContext ? i - kContext : 0;
    const std::size_t end = std::min(steps.size(), last + kContext + 1);
    std::size_t old_lines = 0, new_lines = 0;
    for (std::size_t k = begin; k < end; ++k) {
      if (!steps[k].added) ++old_lines;
      ++new_lines;
    }
    if (text.empty()) text = "--- a/" + file + "\n+++ b/" + file + "\n";
    auto range = [](std::size_t first, std::size_t lines) {
      // An empty side names the line before it, as diff does.
      return std::to_string(lines == 0 ? first : first + 1) +
             (lines == 1 ? "" : "," + std::to_string(lines));
    };
    text += "@@ -" + range(steps[begin].old_line, old_lines) + " +" +
            range(steps[begin].new_line, new_lines) + " @@\n";
    for (std::size_t k = begin; k < end; ++k) {
      if (!steps[k].changed) {
        line(' ', in[steps[k].old_line], in_ends.Of(steps[k].old_line, count));
        continue;
      }
      // A run of changed lines shows as removed first, then as added, as git does.
      std::size_t run_end = k;
      while (run_end + 1 < end && steps[run_end + 1].changed) ++run_end;
      for (std::size_t m = k; m <= run_end; ++m) {
        if (!steps[m].added) line('-', in[steps[m].old_line], in_ends.Of(steps[m].old_line, count));
      }
      for (std::size_t m = k; m <= run_end; ++m) {
        line('+', out[steps[m].new_line], out_ends.Of(steps[m].new_line, out_count));
      }
      k = run_end;
    }
    i = end;
  }
  ShowProgress("");  // not to share its line on a terminal
  WriteOut(text);
}

// The model's lines, from standard input for "-".
LineList LoadModel(const std::string& file) {
  if (file != "-") return LoadLines(file);
  std::string bytes(std::istreambuf_iterator<char>(std::cin), {});
  if (std::cin.bad()) {
    throw FileError("Cannot open file -", FileError::Step::kOpen, "standard input", "read error");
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
  LineList in_lines = LoadModel(file);
  if (file == "-" && !force) {
    const std::string bytes(in_lines.Bytes());
    if (const std::string why = NotAModelScript(file, &bytes); !why.empty()) {
      report.outcome = Outcome::kRefused;
      report.Error("refused " + Quoted(file) + ": not a model script: " + why +
                   " (--force takes it anyway)");
      return;
    }
  }
  const MappedModel mapped = MapInMemory(std::move(in_lines), p, o.LineEnds(), report.Sink());
  for (const std::string& note : mapped.notes) report.Note(Quoted(file) + ": " + note);
  report.summary = mapped.summary;
  report.whole = mapped.whole;
  if (mapped.nothing_matched) {
    report.outcome = Outcome::kUnmatched;
    report.Error(Quoted(file) + ": no line in " + NarrowingText(p.scope, p.SectionName) + "; " +
                 (o.dry_run ? "would stay unchanged" : "nothing written"));
    return;
  }
  if (mapped.whole && !o.dry_run) {
    report.Note(Quoted(file) + ": " + std::to_string(mapped.whole->vertex_lines) +
                " vertex lines rewritten, " + std::to_string(mapped.whole->vertex_lines_added) +
                " added, " + std::to_string(mapped.whole->face_lines) + " face lines changed");
  }
  const LineList& out_lines = mapped.out;
  const LineEnds& ends = mapped.ends;
  if (o.diff) PrintDiff(file, mapped.in, out_lines, ends, mapped.new_line);
  auto writer = [&](FileSystemOps& fs, int out) { return WriteLines(fs, out, out_lines, ends); };
  if (o.dry_run) {
    // Reported by the caller. A file whose new bytes are its own would not be written.
    if (SameContent(mapped.in, out_lines, ends)) {
      report.outcome = Outcome::kUnchanged;
      return;
    }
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
    // A whole-model run that worked faces has something to do even when no line's uv changes.
    MapSummary worked = *report.summary;
    if (mapped.whole) worked.vertex_lines += mapped.whole->worked_faces;
    TellSave(report, SaveMappedLines(file, {o.LineEnds(), o.Backup()}, mapped.in, out_lines,
                                     worked, FileSystemOps::Real(), &ends));
    return;
  }
  report.outcome = Outcome::kDone;
}

// The streamed road: the file is never held in memory, and gives the same bytes. With a
// `progress` label, the progress line shows it with the share of the file done.
void MapStreamed(FileReport& report, const MapCommandOptions& o, const MapParameters& p,
                 const std::string& progress) {
  const std::string& file = report.file();
  StreamProgress show;
  int percent_shown = -1;
  if (!progress.empty()) {
    show = [&](double share) {
      const int percent = static_cast<int>(share * 100);
      if (percent == percent_shown) return;
      percent_shown = percent;
      ShowProgress(progress + " " + std::to_string(percent) + " %");
    };
  }
  if (o.InPlace()) {
    const StreamedRewrite rewrite = StreamModelScript(
        file, p, {o.LineEnds(), o.Backup()}, report.Sink(), FileSystemOps::Real(), {}, show);
    report.summary = rewrite.summary;
    TellSave(report, rewrite.save);
    return;
  }
  ModelStream stream(file, p);
  stream.SetProgress(show);
  report.summary = stream.Survey(report.Sink());
  if (o.dry_run) {
    // Worked through as a run would, up to the first stretch that differs from the file: a file
    // whose new bytes are its own would not be written.
    const auto same_so_far = [&](std::string_view) { return stream.Unchanged(); };
    const bool same = stream.WriteMapped(o.LineEnds(), same_so_far) && stream.Unchanged();
    report.outcome = same ? Outcome::kUnchanged : Outcome::kDone;
    return;
  }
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

// Maps one file, reporting as it goes; a non-empty `progress` is shown on the progress line.
void MapOneFile(FileReport& report, const MapCommandOptions& o, const MapParameters& p,
                const std::string& progress) {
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
    if (narrowed || o.diff || file == "-" || !p.projection.LineForLine()) {
      MapThroughLines(report, o, p, o.force);
    } else {
      MapStreamed(report, o, p, progress);
    }
    const bool unchanged = report.outcome == Outcome::kUnchanged;
    if ((report.outcome == Outcome::kDone || unchanged) && o.dry_run && !o.json) {
      const std::string text =
          report.whole ? WholeDryRunText(file, *report.whole, check, unchanged)
                       : DryRunText(file, *report.summary, p.DeleteUV, check, unchanged);
      // Standard output carries the diff alone, so that it can go to `patch` as it is.
      if (o.diff) {
        TellOnError(text);
      } else {
        ShowProgress("");  // not to share its line on a terminal
        std::printf("%s\n", text.c_str());
      }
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
  } catch (const RewriteError& e) {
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
    if (!o.quiet)
      Complain(Quoted(again) + " is the same file as " + Quoted(first) + "; taken once");
  }
  if (!o.InPlace() || o.Backup() == BackupRule::kNone) return files;
  std::map<std::filesystem::path, std::vector<std::string>> by_backup;
  for (const auto& file : files) {
    const std::filesystem::path backup =
        std::filesystem::weakly_canonical(BackupName(FileSystemOps::Real().ResolveLinks(file)));
    by_backup[backup].push_back(file);
  }
  std::vector<std::string> kept;
  for (const auto& file : files) {
    const std::filesystem::path backup =
        std::filesystem::weakly_canonical(BackupName(FileSystemOps::Real().ResolveLinks(file)));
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
                "Print a unified diff of the lines that change, for git apply or patch -p1 "
                "(with --dry-run: would change; the report then goes to standard error)")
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
      // Shown on a terminal, which the model written to standard output would share.
      std::string progress;
      if (!o.quiet && o.output != "-") {
        progress = files.size() == 1 ? files[i]
                                     : "[" + std::to_string(i + 1) + "/" +
                                           std::to_string(files.size()) + "] " + files[i];
        ShowProgress(progress);
      }
      FileReport report(files[i], o.quiet);
      MapOneFile(report, o, params, progress);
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
