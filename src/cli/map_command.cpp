#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.h"
#include "cli/map_options.h"
#include "cli/scope_options.h"
#include "commands.h"
#include "mapping/kvVantex.h"
#include "mapping/line_text.h"
#include "mapping/model_file.h"
#include "mapping/model_stream.h"
#include "mapping/number_text.h"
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
  bool quiet = false;
  std::vector<std::string> files;
};

std::string ShortNumber(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// The dry run's report of a file, ending with what the check of its faces found.
void ReportDryRun(const std::string& file, const MapSummary& s, bool delete_uv,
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

// A run narrowed by a scope or a section: the model is read whole (its structure decides which
// lines are worked), and a file where nothing matches is left as it is. False when it failed or
// matched nothing (and was reported).
bool MapNarrowed(const std::string& file, const MapCommandOptions& o, const MapParameters& p,
                 const MapMessageSink& report_line, const MapCheck& check) {
  const LineEndRule line_ends = o.crlf ? LineEndRule::kCrLf : LineEndRule::kKeep;
  TkvVantexer mapper;
  LineList in_lines = LoadLines(file), out_lines;
  ScopeSelection selection;
  MapUVInScope(mapper, in_lines, out_lines, p, report_line, &selection);
  if (const std::string shared = SharedLinesWarning(selection); !shared.empty()) {
    Complain(Quoted(file) + ": " + shared);
  }
  if (selection.kept_vertex_lines > 0) {
    Complain(Quoted(file) + ": " + std::to_string(selection.kept_vertex_lines) +
             " VertexExt line(s) in the scope left as they are (map rewrites Vertex lines only)");
  }
  const MapSummary& summary = mapper.Summary();
  if (summary.vertex_lines + summary.point_lines == 0) {
    Complain(Quoted(file) + ": no line in " + NarrowingText(p.scope, p.SectionName) + "; " +
             (o.dry_run ? "would stay unchanged" : "not changed"));
    return false;
  }
  const LineEnds ends = LineEndsFor(line_ends, in_lines);
  if (o.dry_run) {
    ReportDryRun(file, summary, p.DeleteUV, check);
  } else if (o.output == "-") {
    for (std::size_t i = 0; i < out_lines.size(); ++i) {
      const std::string_view line = out_lines[i];
      const std::string_view line_break = LineBreakBytes(ends.Of(i, out_lines.size()));
      if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
          std::fwrite(line_break.data(), 1, line_break.size(), stdout) != line_break.size()) {
        Complain("cannot write to standard output");
        return false;
      }
    }
    if (std::fflush(stdout) != 0) {
      Complain("cannot write to standard output");
      return false;
    }
  } else if (!o.output.empty()) {
    SaveLines(o.output, out_lines, ends);
  } else {
    // In place: the rewrite maps again as it writes (its messages were given above).
    RewriteModelScriptInScope(file, mapper, in_lines, out_lines, p,
                              {line_ends, BackupRule::kReplace});
  }
  return true;
}

// A run over the whole model: the file is streamed, never held in memory, with the same output
// as the window's line lists. False when it failed (and was reported).
bool MapStreamed(const std::string& file, const MapCommandOptions& o, const MapParameters& p,
                 const MapMessageSink& report_line, const MapCheck& check) {
  const LineEndRule line_ends = o.crlf ? LineEndRule::kCrLf : LineEndRule::kKeep;
  if (!o.dry_run && o.output.empty()) {
    StreamModelScript(file, p, {line_ends, BackupRule::kReplace}, report_line);
    return true;
  }
  ModelStream stream(file, p);
  const MapSummary& summary = stream.Survey(report_line);
  if (o.dry_run) {
    ReportDryRun(file, summary, p.DeleteUV, check);
  } else if (o.output == "-") {
    const bool written = stream.WriteMapped(line_ends, [](std::string_view bytes) {
      return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    });
    if (!written || std::fflush(stdout) != 0) {
      Complain("cannot write to standard output");
      return false;
    }
  } else {
    SaveContent(o.output, [&](FileSystemOps& fs, int out) {
      return stream.WriteMapped(line_ends,
                                [&](std::string_view bytes) { return fs.Write(out, bytes); });
    });
  }
  return true;
}

// Processes one file; false when it failed (and was reported).
bool MapOneFile(const std::string& file, const MapCommandOptions& o, const MapParameters& p) {
  const MapMessageSink report_line = [&file](const std::string& message, std::size_t line) {
    ComplainAboutLine(file, line, message);
  };
  // A run narrowed by a scope or a section that matches nothing leaves the file as it is.
  const bool narrowed = !p.scope.empty() || !p.SectionName.empty();
  try {
    // The faces are checked on the file as it is, before the rewrite, and what the check read is
    // freed before the rewrite starts: a file over kMapCheckLimit is not read whole.
    const bool told = o.dry_run || !o.quiet;
    const MapCheck check = told ? CheckFileForMap(file, p) : MapCheck{};
    const bool done = narrowed ? MapNarrowed(file, o, p, report_line, check)
                               : MapStreamed(file, o, p, report_line, check);
    if (done && !o.dry_run && !o.quiet) {
      if (const std::string warning = MapWarningLine(file, check); !warning.empty()) {
        Complain(warning);
      }
    }
    return done;
  } catch (const NothingInScope& e) {
    Complain(e.what());
  } catch (const MapLineError& e) {
    ComplainAboutLine(file, e.line_index(), e.what());
    Complain(Quoted(file) + ": nothing written");
  } catch (const FileError& e) {
    Complain(FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    Complain(Quoted(file) + ": not enough memory");
  } catch (const std::exception& e) {
    Complain(Quoted(file) + ": " + e.what());
  }
  return false;
}

}  // namespace

void AddMapCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<MapCommandOptions>();
  CLI::App* map = app.add_subcommand(
      "map",
      "Rewrite the texture coordinates (u and v) of model scripts. Every vertex line gets a new "
      "uv pair from a planar projection; every other line stays as it is. By default each FILE "
      "is rewritten in place, its old content kept beside it with the extension .bak; every "
      "line keeps its line end.");
  map->footer(
      "Numbers are read with '.' as the decimal point whatever the locale: an optional sign, "
      "digits, an optional '.' and digits, an optional exponent (e.g. -2.5, .5, 1e-3).\n"
      "A vertex line whose numbers cannot be read is reported as FILE:LINE: and left as it is; "
      "the file is still rewritten.\n"
      "Several of --texture, --face-tag, --clump-tag, --proto and --section must all hold; the "
      "ranges are then filled by the lines they take alone.\n"
      "Exit status: 0 when every FILE was processed, 1 when any FILE failed or a scope or "
      "section matched no line in it (that FILE is left as it is; the others are still "
      "processed), 2 for a bad command line.\n"
      "After writing a FILE, one line on standard error tells when worked faces got zero-area "
      "or mirrored uv or the projection is flat (vantexer-cli check tells which); a FILE over " +
      std::to_string(kMapCheckLimit >> 20) +
      " MiB is streamed without that check, and the line says so.\n"
      "Put -- before a FILE whose name begins with '-'.");

  AddMapOptions(*map, options->mapping);
  CLI::Option* output = map->add_option("-o,--output", options->output,
                                        "Write the result to PATH instead of rewriting FILE ('-' "
                                        "writes to standard output); no "
                                        ".bak is made. Only with a single FILE")
                            ->type_name("PATH");
  CLI::Option* dry_run = map->add_flag(
      "--dry-run", options->dry_run,
      "Change nothing; report for each FILE how many vertex and point lines would be rewritten, "
      "how many are unreadable, the bounds of the rotated vertices, and how many worked faces "
      "would get zero-area or mirrored uv");
  dry_run->excludes(output);
  map->add_flag("--quiet", options->quiet,
                "Tell nothing about the worked faces after writing (errors and unreadable lines "
                "are still told)");
  map->add_flag("--crlf", options->crlf,
                "End every line with CR LF, the last one included, as the window writes; by "
                "default each line keeps the break it had (LF, CR LF or CR, and a missing final "
                "break stays missing)");
  map->add_option("FILE", options->files, "Model scripts to rewrite")
      ->type_name("FILE")
      ->required();

  map->callback([options, &exit_status, map] {
    const MapCommandOptions& o = *options;
    CheckMapOptions(*map, o.mapping);
    if (!o.output.empty() && o.files.size() != 1) {
      throw CLI::ValidationError("--output", "takes exactly one FILE");
    }
    const MapParameters params = ParametersOf(o.mapping);
    exit_status = kExitOk;
    for (const auto& file : o.files) {
      if (!MapOneFile(file, o, params)) exit_status = kExitFailed;
    }
  });
}

}  // namespace vantexer::cli
