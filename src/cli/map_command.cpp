#include <charconv>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "cli/scope_options.h"
#include "commands.h"
#include "mapping/kvVantex.h"
#include "mapping/line_text.h"
#include "base/mapping_method.h"
#include "mapping/model_file.h"
#include "mapping/model_stream.h"
#include "mapping/number_text.h"
#include "model/model_scope.h"

namespace vantexer::cli {

namespace {

// The option values as typed; numbers go through the program's own parser, not CLI11's.
struct MapOptions {
  std::string method = "front";
  std::string axis = "0,1,0";
  std::string angle = "0";
  std::string min_u = "0", max_u = "1", min_v = "0", max_v = "1";
  bool invert_u = false, invert_v = false, swap_uv = false, delete_uv = false;
  bool accept_point = false;
  std::string section;
  ScopeOptions scope;
  std::string output;
  bool dry_run = false;
  bool crlf = false;
  std::vector<std::string> files;
};

// The method names of the command line, in method order: "front" .. "right", "axis".
std::vector<std::string> MethodNames() {
  std::vector<std::string> names;
  for (const MappingMethod& method : kMappingMethods) names.emplace_back(method.name);
  return names;
}

int MethodIndex(const std::string& name) {
  const auto names = MethodNames();
  for (std::size_t m = 0; m < names.size(); ++m) {
    if (EqualsIgnoreCase(names[m], name)) return static_cast<int>(m);
  }
  return -1;
}

// Like a number box of the window: the trimmed text is read, or fails with its message.
double ReadNumber(std::string_view text) { return ParseNumber(Trim(text)); }

std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

CLI::Validator NumberValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return TryParseNumber(Trim(text)) ? std::string() : NumberFormatMessage(Trim(text));
      },
      "");
}

CLI::Validator AxisValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const auto parts = SplitCommas(text);
        if (parts.size() != 3) return "expected three numbers X,Y,Z, got '" + text + "'";
        for (const auto part : parts) {
          if (!TryParseNumber(Trim(part))) return NumberFormatMessage(Trim(part));
        }
        return {};
      },
      "");
}

std::string ShortNumber(double value) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// MapUV's arguments from the options, as the window's proceed command fills them.
MapParameters Parameters(const MapOptions& o) {
  MapParameters p;
  p.SwapUV = o.swap_uv;
  p.DeleteUV = o.delete_uv;
  p.AcceptPoint = o.accept_point;
  p.SectionName = std::string(Trim(o.section));
  p.scope = ScopeOf(o.scope);
  AxisAngleDeg rotation = kNoMethodAxisAngle;
  if (o.delete_uv) {
    p.MinU = p.MaxU = p.MinV = p.MaxV = 0;
  } else {
    p.MinU = ReadNumber(o.min_u);
    p.MaxU = ReadNumber(o.max_u);
    p.MinV = ReadNumber(o.min_v);
    p.MaxV = ReadNumber(o.max_v);
    p.InvertU = o.invert_u;
    p.InvertV = o.invert_v;
    const auto axis = SplitCommas(o.axis);
    const AxisAngleDeg typed{ReadNumber(axis[0]), ReadNumber(axis[1]), ReadNumber(axis[2]),
                             ReadNumber(o.angle)};
    rotation = MethodAxisAngle(MethodIndex(o.method), typed);
  }
  p.AxisX = rotation.AxisX;
  p.AxisY = rotation.AxisY;
  p.AxisZ = rotation.AxisZ;
  p.AngleDeg = rotation.AngleDeg;
  return p;
}

void ReportDryRun(const std::string& file, const MapSummary& s, bool delete_uv) {
  std::string report = file + ": would rewrite " + std::to_string(s.vertex_lines) +
                       " vertex lines and " + std::to_string(s.point_lines) + " point lines; " +
                       std::to_string(s.unreadable_lines) + " unreadable; ";
  if (s.bounds.Valid) {
    report += "bounds x " + ShortNumber(s.bounds.MinX) + " to " + ShortNumber(s.bounds.MaxX) +
              ", y " + ShortNumber(s.bounds.MinY) + " to " + ShortNumber(s.bounds.MaxY);
  } else {
    report += delete_uv ? "no bounds (delete mode)" : "no bounds (no usable vertex line)";
  }
  std::printf("%s\n", report.c_str());
}

// A run narrowed by a scope or a section: the model is read whole (its structure decides which
// lines are worked), and a file where nothing matches is left as it is. False when it failed or
// matched nothing (and was reported).
bool MapNarrowed(const std::string& file, const MapOptions& o, const MapParameters& p,
                 const MapMessageSink& report_line) {
  const LineEndRule line_ends = o.crlf ? LineEndRule::kCrLf : LineEndRule::kKeep;
  TkvVantexer mapper;
  LineList in_lines = LoadLines(file), out_lines;
  ScopeSelection selection;
  MapUVInScope(mapper, in_lines, out_lines, p, report_line, &selection);
  if (const std::string shared = SharedLinesWarning(selection); !shared.empty()) {
    std::fprintf(stderr, "vantexer-cli: '%s': %s\n", file.c_str(), shared.c_str());
  }
  if (selection.kept_vertex_lines > 0) {
    std::fprintf(stderr,
                 "vantexer-cli: '%s': %zu VertexExt line(s) in the scope left as they are (map "
                 "rewrites Vertex lines only)\n",
                 file.c_str(), selection.kept_vertex_lines);
  }
  const MapSummary& summary = mapper.Summary();
  if (summary.vertex_lines + summary.point_lines == 0) {
    std::fprintf(stderr, "vantexer-cli: '%s': no line in %s; %s\n", file.c_str(),
                 NarrowingText(p.scope, p.SectionName).c_str(),
                 o.dry_run ? "would stay unchanged" : "not changed");
    return false;
  }
  const LineEnds ends = LineEndsFor(line_ends, in_lines);
  if (o.dry_run) {
    ReportDryRun(file, summary, p.DeleteUV);
  } else if (o.output == "-") {
    for (std::size_t i = 0; i < out_lines.size(); ++i) {
      const std::string_view line = out_lines[i];
      const std::string_view line_break = LineBreakBytes(ends.Of(i, out_lines.size()));
      if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() ||
          std::fwrite(line_break.data(), 1, line_break.size(), stdout) != line_break.size()) {
        std::fprintf(stderr, "Error: cannot write to standard output\n");
        return false;
      }
    }
    if (std::fflush(stdout) != 0) {
      std::fprintf(stderr, "Error: cannot write to standard output\n");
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

// Processes one file; false when it failed (and was reported).
bool MapOneFile(const std::string& file, const MapOptions& o, const MapParameters& p) {
  const MapMessageSink report_line = [&file](const std::string& message, std::size_t line) {
    std::fprintf(stderr, "%s:%zu: %s\n", file.c_str(), line + 1, message.c_str());
  };
  const LineEndRule line_ends = o.crlf ? LineEndRule::kCrLf : LineEndRule::kKeep;
  // A run narrowed by a scope or a section that matches nothing leaves the file as it is.
  const bool narrowed = !p.scope.empty() || !p.SectionName.empty();
  try {
    if (narrowed) return MapNarrowed(file, o, p, report_line);
    // The file is streamed, never held in memory: the same output as the window's line lists.
    if (!o.dry_run && o.output.empty()) {
      StreamModelScript(file, p, {line_ends, BackupRule::kReplace}, report_line);
      return true;
    }
    ModelStream stream(file, p);
    const MapSummary& summary = stream.Survey(report_line);
    if (o.dry_run) {
      ReportDryRun(file, summary, p.DeleteUV);
    } else if (o.output == "-") {
      const bool written = stream.WriteMapped(line_ends, [](std::string_view bytes) {
        return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
      });
      if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "Error: cannot write to standard output\n");
        return false;
      }
    } else {
      SaveContent(o.output, [&](FileSystemOps& fs, int out) {
        return stream.WriteMapped(line_ends,
                                  [&](std::string_view bytes) { return fs.Write(out, bytes); });
      });
    }
    return true;
  } catch (const NothingInScope& e) {
    std::fprintf(stderr, "vantexer-cli: %s\n", e.what());
  } catch (const MapLineError& e) {
    std::fprintf(stderr, "%s:%zu: %s\n", file.c_str(), e.line_index() + 1, e.what());
    std::fprintf(stderr, "Error: %s: nothing written\n", file.c_str());
  } catch (const FileError& e) {
    std::fprintf(stderr, "Error: %s\n", e.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Error: %s: not enough memory\n", file.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Error: %s: %s\n", file.c_str(), e.what());
  }
  return false;
}

}  // namespace

void AddMapCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<MapOptions>();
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
      "Put -- before a FILE whose name begins with '-'.");

  const auto names = MethodNames();
  map->add_option("--method", options->method,
                  "Mapping method: front, back, top, bottom, left or right projects the model as "
                  "seen from that side; axis turns it by --angle about --axis first and then "
                  "projects it as seen from the front. Default: front")
      ->type_name("NAME")
      ->check(CLI::IsMember(names, CLI::ignore_case));
  map->add_option("--axis", options->axis,
                  "Rotation axis for --method axis, three numbers X,Y,Z; its length does not "
                  "matter and a zero axis stands for 1,0,0. Default: 0,1,0")
      ->type_name("X,Y,Z")
      ->check(AxisValidator());
  map->add_option("--angle", options->angle,
                  "Rotation angle in degrees for --method axis, counter-clockwise seen from the "
                  "axis tip. Default: 0")
      ->type_name("N")
      ->check(NumberValidator());
  map->add_option("--min-u", options->min_u, "Smallest u the vertices get. Default: 0")
      ->type_name("N")
      ->check(NumberValidator());
  map->add_option("--max-u", options->max_u,
                  "Largest u the vertices get (below --min-u reverses u). Default: 1")
      ->type_name("N")
      ->check(NumberValidator());
  map->add_option("--min-v", options->min_v, "Smallest v the vertices get. Default: 0")
      ->type_name("N")
      ->check(NumberValidator());
  map->add_option("--max-v", options->max_v,
                  "Largest v the vertices get (below --min-v reverses v). Default: 1")
      ->type_name("N")
      ->check(NumberValidator());
  map->add_flag("--invert-u", options->invert_u, "Reverse the direction in which u grows");
  map->add_flag("--invert-v", options->invert_v, "Reverse the direction in which v grows");
  map->add_flag("--swap-uv", options->swap_uv,
                "Take u from the rotated y and v from the rotated x");
  map->add_flag("--delete-uv", options->delete_uv,
                "Remove the uv pair of the worked lines instead of computing one (ranges, "
                "method and inversion are then not used). A vertex line whose numbers cannot be "
                "read stops the file: nothing is written");
  map->add_flag("--accept-point", options->accept_point, "Treat '#point' lines like vertex lines");
  map->add_option("--section", options->section,
                  "Work only on the lines between '#texbegin NAME' and the next '#texend' (the "
                  "name compared without regard to case); vertices elsewhere stay as they are")
      ->type_name("NAME");
  AddScopeOptions(*map, options->scope, "");
  CLI::Option* output = map->add_option("-o,--output", options->output,
                                        "Write the result to PATH instead of rewriting FILE ('-' "
                                        "writes to standard output); no "
                                        ".bak is made. Only with a single FILE")
                            ->type_name("PATH");
  CLI::Option* dry_run = map->add_flag(
      "--dry-run", options->dry_run,
      "Change nothing; report for each FILE how many vertex and point lines would be rewritten, "
      "how many are unreadable, and the bounds of the rotated vertices");
  dry_run->excludes(output);
  map->add_flag("--crlf", options->crlf,
                "End every line with CR LF, the last one included, as the window writes; by "
                "default each line keeps the break it had (LF, CR LF or CR, and a missing final "
                "break stays missing)");
  map->add_option("FILE", options->files, "Model scripts to rewrite")
      ->type_name("FILE")
      ->required();

  map->callback([options, &exit_status, map] {
    const MapOptions& o = *options;
    if (!o.output.empty() && o.files.size() != 1) {
      throw CLI::ValidationError("--output", "takes exactly one FILE");
    }
    const bool axis_method = MethodIndex(o.method) == kAxisAndAngleMethod;
    if (!axis_method && (map->count("--axis") > 0 || map->count("--angle") > 0)) {
      throw CLI::ValidationError("--axis/--angle", "only go with --method axis");
    }
    const MapParameters params = Parameters(o);
    exit_status = kExitOk;
    for (const auto& file : o.files) {
      if (!MapOneFile(file, o, params)) exit_status = kExitFailed;
    }
  });
}

}  // namespace vantexer::cli
