#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/inspect_json.h"
#include "cli/json_line.h"
#include "commands.h"
#include "mapping/model_file.h"
#include "model/model.h"
#include "model/model_summary.h"

namespace vantexer::cli {

namespace {

struct InspectOptions {
  bool json = false;
  std::vector<std::string> files;
};

// Six significant digits for reading; rounding left-overs such as -6.1e-18 from a turn by 90
// degrees show as 0 (the JSON keeps the exact values).
std::string Number(double value) {
  if (std::fabs(value) < 1e-12) value = 0;
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                 6).ptr;
  return std::string(buffer, end);
}

std::string BoxText(const std::optional<Box>& box) {
  if (!box) return "none";
  return "x " + Number(box->min.x) + " to " + Number(box->max.x) + ", y " + Number(box->min.y) +
         " to " + Number(box->max.y) + ", z " + Number(box->min.z) + " to " + Number(box->max.z);
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void PrintSummary(const std::string& file, const Model& model, const ModelSummary& s) {
  std::string out = file + ":\n";
  out += "  " + Count(s.lines, "line", "lines") + ", " +
         Count(s.vertex_lines, "vertex line", "vertex lines") + " (" +
         std::to_string(s.vertex_lines_without_uv) + " without uv, " +
         std::to_string(s.unreferenced_vertex_lines) + " used by no face, " +
         std::to_string(s.shared_vertex_lines) + " shared by two textures or more)\n";
  out += "  faces: " + Count(s.triangles, "triangle", "triangles") + ", " +
         Count(s.quads, "quad", "quads") + ", " + Count(s.polygons, "polygon", "polygons") + "; " +
         Count(s.clumps, "clump", "clumps") + ", " +
         Count(s.clump_tags, "clump tag", "clump tags") + "\n";
  if (!s.face_tags.empty()) {
    out += "  face tags:";
    for (const auto& [tag, count] : s.face_tags) {
      out += " " + std::to_string(tag) + " (" + Count(count, "face", "faces") + ")";
    }
    out += "\n";
  }
  out += "  bounds: " + BoxText(s.bounds) + "\n";
  out += "  world bounds: " + BoxText(s.world_bounds) + "\n";
  if (!s.textures.empty()) {
    out += "  textures:\n";
    for (const auto& t : s.textures) {
      out += "    " + (t.name ? *t.name : std::string("(none)")) + ": " +
             Count(t.faces, "face", "faces") + ", " +
             Count(t.vertex_lines, "vertex line", "vertex lines") + "\n";
    }
  }
  if (!s.protos.empty()) {
    out += "  protos:\n";
    for (const auto& p : s.protos) {
      out += "    " + p.name + ": " + Count(p.vertex_lines, "vertex line", "vertex lines") + ", " +
             Count(p.faces, "face", "faces") + ", " +
             Count(p.instances, "instance", "instances") + "\n";
    }
  }
  if (!model.warnings.empty()) {
    out += "  warnings:\n";
    for (const ModelWarning& w : model.warnings) {
      out += "    line " + std::to_string(std::uint64_t{w.line} + 1) + ": " + w.message + "\n";
    }
    if (model.warnings_not_kept > 0) {
      out += "    ... and " + std::to_string(model.warnings_not_kept) + " more\n";
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// Tells that `file` could not be read: on standard error, and with --json as its object.
void Failed(const std::string& file, bool json, const std::string& text) {
  Complain(text);
  if (!json) return;
  const std::string line = JsonLine(FileStatusJson(file, "failed", text));
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

// False when the file could not be read (and was reported).
bool InspectOneFile(const std::string& file, bool json) {
  try {
    const LineList lines = LoadLines(file);
    const Model model = ReadModel(lines);
    const ModelSummary summary = Summarize(model);
    if (json) {
      const std::string text = JsonLine(SummaryJson(file, model, summary));
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      PrintSummary(file, model, summary);
    }
    return std::fflush(stdout) == 0;
  } catch (const FileError& e) {
    Failed(file, json, FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    Failed(file, json, Quoted(file) + ": not enough memory");
  }
  return false;
}

}  // namespace

void AddInspectCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<InspectOptions>();
  CLI::App* inspect = app.add_subcommand(
      "inspect",
      "Read model scripts and report their structure: counts of lines, vertex lines and faces, "
      "bounds, textures with their faces, protos with their instances, and warnings for lines "
      "that do not fit the format. Changes nothing.");
  inspect->footer(
      "Line numbers count from 1. Exit status: 0 when every FILE was read, 1 when any FILE "
      "could not be read (the others are still reported), 2 for a bad command line.");
  inspect->add_flag("--json", options->json,
                    "One JSON object per FILE, one per line (JSON Lines), instead of the summary");
  inspect->add_option("FILE", options->files, "Model scripts to read")
      ->type_name("FILE")
      ->required();
  inspect->callback([options, &exit_status] {
    exit_status = kExitOk;
    for (const auto& file : options->files) {
      if (!InspectOneFile(file, options->json)) exit_status = kExitFailed;
    }
  });
}

}  // namespace vantexer::cli
