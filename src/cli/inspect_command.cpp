#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

nlohmann::json BoxJson(const std::optional<Box>& box) {
  if (!box) return nullptr;
  return {{"min", {box->min.x, box->min.y, box->min.z}},
          {"max", {box->max.x, box->max.y, box->max.z}}};
}

nlohmann::json SummaryJson(const std::string& file, const Model& model, const ModelSummary& s) {
  nlohmann::json j;
  j["file"] = file;
  j["lines"] = s.lines;
  j["vertex_lines"] = s.vertex_lines;
  j["faces"] = {{"triangle", s.triangles}, {"quad", s.quads}, {"polygon", s.polygons}};
  j["clumps"] = s.clumps;
  j["clump_tags"] = s.clump_tags;
  j["protos"] = nlohmann::json::array();
  for (const auto& p : s.protos) {
    j["protos"].push_back({{"name", p.name},
                           {"vertex_lines", p.vertex_lines},
                           {"faces", p.faces},
                           {"instances", p.instances}});
  }
  j["textures"] = nlohmann::json::array();
  for (const auto& t : s.textures) {
    j["textures"].push_back({{"name", t.name ? nlohmann::json(*t.name) : nlohmann::json(nullptr)},
                             {"faces", t.faces},
                             {"vertex_lines", t.vertex_lines}});
  }
  j["face_tags"] = nlohmann::json::object();
  for (const auto& [tag, count] : s.face_tags) j["face_tags"][std::to_string(tag)] = count;
  j["unreferenced_vertex_lines"] = s.unreferenced_vertex_lines;
  j["shared_vertex_lines"] = s.shared_vertex_lines;
  j["vertex_lines_without_uv"] = s.vertex_lines_without_uv;
  j["bounds"] = BoxJson(s.bounds);
  j["world_bounds"] = BoxJson(s.world_bounds);
  j["warnings"] = nlohmann::json::array();
  for (const ModelWarning& w : model.warnings) {
    j["warnings"].push_back({{"line", std::uint64_t{w.line} + 1}, {"message", w.message}});
  }
  j["warnings_not_listed"] = model.warnings_not_kept;
  return j;
}

// False when the file was refused or could not be read (and was reported).
bool InspectOneFile(const std::string& file, bool json, bool force) {
  try {
    if (!force) {
      if (const std::string why = NotAModelScript(file); !why.empty()) {
        Complain(RefusedText(file, why));
        return false;
      }
    }
    const LineList lines = LoadLines(file);
    const Model model = ReadModel(lines);
    const ModelSummary summary = Summarize(model);
    if (json) {
      const std::string text = SummaryJson(file, model, summary).dump() + "\n";
      std::fwrite(text.data(), 1, text.size(), stdout);
    } else {
      const std::string text = SummaryText(file, model, summary);
      std::fwrite(text.data(), 1, text.size(), stdout);
    }
    return std::fflush(stdout) == 0;
  } catch (const FileError& e) {
    Complain(FileErrorText(e, file));
  } catch (const std::bad_alloc&) {
    Complain(Quoted(file) + ": not enough memory");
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
    exit_status = kExitOk;
    for (const auto& file : options->files) {
      if (!InspectOneFile(file, options->json, options->force)) exit_status = kExitFailed;
    }
  });
}

}  // namespace vantexer::cli
