// vantexer-cli check, run as the real program, and map's warning after it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "base/mapping_method.h"
#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "model/model.h"
#include "report/projection_report.h"
#include "report/report_scripts.h"
#include "report_text/check_text.h"
#include "report_text/projection_text.h"
#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::CliRun;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus" / "rwx";

class CheckCommand : public testing::Test {
 protected:
  void SetUp() override { WriteBytes(dir_ / "box.rwx", Box()); }

  // Runs the program in the temporary folder, so that FILE names stay short.
  CliRun Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> in_folder = {"-c", "cd \"$0\" && exec \"$@\"", dir_.string(),
                                          VANTEXER_CLI_PATH};
    in_folder.insert(in_folder.end(), arguments.begin(), arguments.end());
    return testing_support::RunProgram("/bin/sh", in_folder, dir_);
  }

  const testing_support::TempFolder folder_;
  const fs::path dir_ = folder_.path();
};

std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> objects;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

nlohmann::json CountsJson(const FlagCounts& c, bool with_no_uv) {
  nlohmann::json j = {{"degenerate", c.degenerate}, {"zero_area", c.zero_area},
                      {"mirrored", c.mirrored},     {"stretched", c.stretched},
                      {"fine", c.fine}};
  if (with_no_uv) j["no_uv"] = c.no_uv;
  return j;
}

TEST_F(CheckCommand, TextOfTheBoxSeenFromTheTop) {
  const CliRun run = Run({"check", "--method", "top", "box.rwx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The text is the one the report's tests hold to the box worked out by hand.
  const Checked box = Check(Box(), Method(kTop));
  EXPECT_EQ(run.out, CheckText("box.rwx", box.model, box.report, Method(kTop)));
  EXPECT_NE(run.out.find("box.rwx:28: quad 2 6 7 3: zero-area uv (edge-on to Top)\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(dir_ / "box.rwx"), Box());
  EXPECT_FALSE(fs::exists(dir_ / "box.bak"));
}

// A byte order mark before the first vertex line: check works the face that uses it, and map
// rewrites the line and keeps the mark.
TEST_F(CheckCommand, AByteOrderMarkHidesNoVertexLine) {
  const std::string mark = "\xEF\xBB\xBF";
  WriteBytes(dir_ / "bom.rwx", mark + "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 1 2 3\n");
  const CliRun check = Run({"check", "--json", "bom.rwx"});
  EXPECT_EQ(check.status, 0) << check.err;
  const std::vector<nlohmann::json> objects = JsonLines(check.out);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0]["faces_worked"], 1);
  EXPECT_EQ(objects[0]["warnings"], nlohmann::json::array());
  const CliRun map = Run({"map", "--quiet", "bom.rwx"});
  EXPECT_EQ(map.status, 0) << map.err;
  EXPECT_EQ(ReadBytes(dir_ / "bom.rwx"), mark +
                                             "vertex 0 0 0 uv 0.000000 1.000000\n"
                                             "vertex 1 0 0 uv 1.000000 1.000000\n"
                                             "vertex 0 1 0 uv 0.000000 0.000000\n"
                                             "triangle 1 2 3\n");
}

TEST_F(CheckCommand, JsonLinesOfTheBox) {
  WriteBytes(dir_ / "bad.rwx", "clumpbegin\nvertex 0 0 0\nvertex 1 x 0\nvertex 0 1 0\n"
                               "triangle 1 2 3\nclumpend\n");
  const CliRun run = Run({"check", "--json", "--method", "top", "box.rwx", "bad.rwx"});
  // A face over an unreadable line goes unchecked: no pass.
  EXPECT_EQ(run.status, 3) << run.err;
  const auto objects = JsonLines(run.out);
  ASSERT_EQ(objects.size(), 2u);
  nlohmann::json groups = nlohmann::json::array();
  for (const char* side : {"back", "bottom", "front", "left", "right", "top"}) {
    const std::string s = side;
    groups.push_back({{"texture", s},
                      {"faces", 1},
                      {"new",
                       {{"degenerate", 0},
                        {"zero_area", s == "top" || s == "bottom" ? 0 : 1},
                        {"mirrored", s == "bottom" ? 1 : 0},
                        {"stretched", 0},
                        {"fine", s == "top" ? 1 : 0}}},
                      {"best_method", s},
                      {"clean_share", 1.0}});
  }
  EXPECT_EQ(objects[0],
            nlohmann::json({{"file", "box.rwx"},
                            {"faces_worked", 6},
                            {"new", CountsJson({0, 0, 4, 1, 0, 1}, false)},
                            {"current", CountsJson({0, 6, 0, 0, 0, 0}, true)},
                            {"groups", groups},
                            {"warnings", nlohmann::json::array()}}));
  // The face over the unreadable line is not worked; the line is told on standard error too.
  // Top sees the two lines it writes, both at x 0 and z 0, as one point.
  EXPECT_EQ(objects[1]["faces_worked"], 0);
  EXPECT_EQ(objects[1]["groups"], nlohmann::json::array());
  EXPECT_EQ(objects[1]["warnings"],
            nlohmann::json({"line 3: 'x' is not a valid floating point value",
                            "the projection is flat (every u and every v the same)"}));
  EXPECT_EQ(run.err,
            "bad.rwx:3: 'x' is not a valid floating point value\n"
            "vantexer-cli: 'bad.rwx': 1 unreadable line; the faces over it are not checked\n");
}

// 0: checked and passed; 1: the gate found flagged faces; 2: a bad command line; 3: a FILE
// could not be checked whole, which wins over 1.
TEST_F(CheckCommand, FailOnAndExitStatus) {
  WriteBytes(dir_ / "bad.rwx", "vertex 0 0 0\nvertex 1 x 0\nvertex 0 1 0\ntriangle 1 2 3\n");
  WriteBytes(dir_ / "box.txt", Box());
  WriteBytes(dir_ / "nul.rwx", Box() + std::string(1, '\0'));
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* said;  // on standard error
  } cases[] = {
      {{"--method", "top", "--fail-on", "zero-area", "box.rwx"},
       1,
       "vantexer-cli: 'box.rwx': 4 of 6 worked faces get zero-area uv\n"},
      {{"--method", "top", "--fail-on", "Mirrored,stretched", "box.rwx"},
       1,
       "vantexer-cli: 'box.rwx': 1 of 6 worked faces get mirrored or stretched uv\n"},
      {{"--method", "top", "--fail-on", "stretched", "box.rwx"}, 0, ""},
      {{"--method", "top", "--texture", "top", "--fail-on", "zero-area,mirrored", "box.rwx"},
       0,
       "vantexer-cli: 'box.rwx': 4 vertex lines in the scope are also used by faces outside it "
       "(lines 5, 6, 9, 10); their other faces change too\n"},
      {{"--method", "top", "--fail-on", "mirrored", "--json", "box.rwx"}, 1, "mirrored uv"},
      {{"--fail-on", "zero_area", "box.rwx"}, 2, "expected zero-area, mirrored or stretched"},
      {{"box.rwx", "missing.rwx"}, 3, "missing.rwx"},
      {{"--method", "top", "--fail-on", "zero-area", "box.rwx", "missing.rwx"},
       3,
       "worked faces get zero-area uv"},
      {{"bad.rwx"},
       3,
       "bad.rwx:2: 'x' is not a valid floating point value\n"
       "vantexer-cli: 'bad.rwx': 1 unreadable line; the faces over it are not checked\n"},
      {{"box.txt"},
       3,
       "vantexer-cli: refused 'box.txt': not a model script: the name does not end in .rwx "
       "(--force takes it anyway)\n"},
      {{"nul.rwx"}, 3, "a NUL byte in its first 64 KiB"},
      {{"--force", "box.txt"}, 0, ""},
      {{"--texture", "bark", "box.rwx"},
       3,
       "vantexer-cli: 'box.rwx': no line in texture 'bark'; nothing to check\n"},
      {{"--section", "roof", "box.rwx"}, 3, "no line in section 'roof'"},
      {{"-o", "out.rwx", "box.rwx"}, 2, "-o"},
      {{"--axis", "1,0,0", "box.rwx"}, 2, "--method axis"},
      {{}, 2, "FILE"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"check"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::string trace;
    for (const auto& a : arguments) trace += a + " ";
    SCOPED_TRACE(trace);
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (std::string(c.said).empty() || std::string(c.said).back() == '\n') {
      EXPECT_EQ(run.err, c.said);
    } else {
      EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
  }
  EXPECT_EQ(ReadBytes(dir_ / "box.rwx"), Box());
}

// Mapping the sky box's top from the top rewrites two corners of each side wall it shares lines
// with; the right and left walls, left with two old and two new corners, get stretched, and the
// gate sees them though they are outside the scope.
TEST_F(CheckCommand, ScopedGateSeesFacesChangedThroughSharedLines) {
  fs::copy_file(kCorpus / "sdl-3dworld__skyo33.rwx", dir_ / "sky.rwx");
  const CliRun run =
      Run({"check", "--method", "top", "--texture", "otop7", "--fail-on", "stretched", "sky.rwx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "vantexer-cli: 'sky.rwx': 2 vertex lines in the scope are also used by faces outside "
            "it (lines 14, 17); their other faces change too\n"
            "vantexer-cli: 'sky.rwx': 2 other faces newly get stretched uv through shared vertex "
            "lines (lines 29, 35)\n");
  // The worked face itself is zero-area, not stretched; without the scope every face is worked.
  EXPECT_EQ(Run({"check", "--method", "top", "--fail-on", "stretched", "sky.rwx"}).status, 0);
}

// Each option of map reaches the report: the counts are the report the engine makes with the
// same parameters.
TEST_F(CheckCommand, MapOptionsReachTheReport) {
  const fs::path file = kCorpus / "vwop__p_w200.rwx";
  ASSERT_TRUE(fs::exists(file)) << file;
  struct Case {
    std::vector<std::string> arguments;
    MapParameters params;
  };
  const auto with = [](MapParameters p, auto change) {
    change(p);
    return p;
  };
  const Case cases[] = {
      {{}, MapParameters{}},
      {{"--method", "left"}, Method(kLeft)},
      {{"--method", "axis", "--axis", "1,1,0", "--angle", "30"},
       with(MapParameters{}, [](MapParameters& p) {
         p.AxisX = 1;
         p.AxisY = 1;
         p.AngleDeg = 30;
       })},
      {{"--min-u", "0", "--max-u", "4", "--min-v", "1", "--max-v", "0.5"},
       with(MapParameters{}, [](MapParameters& p) {
         p.MaxU = 4;
         p.MinV = 1;
         p.MaxV = 0.5;
       })},
      {{"--invert-u", "--swap-uv"}, with(MapParameters{}, [](MapParameters& p) {
         p.InvertU = true;
         p.SwapUV = true;
       })},
      {{"--invert-v", "--method", "back"}, with(Method(kBack), [](MapParameters& p) {
         p.InvertV = true;
       })},
      {{"--texture", "TILE32"}, with(MapParameters{}, [](MapParameters& p) {
         p.scope.texture = "tile32";
       })},
      {{"--delete-uv"}, with(MapParameters{}, [](MapParameters& p) { p.DeleteUV = true; })},
  };
  const LineList lines = LineList::FromBytes(ReadBytes(file).value_or(""));
  const Model model = ReadModel(lines);
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"check", "--json"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back(file.string());
    std::string trace;
    for (const auto& a : arguments) trace += a + " ";
    SCOPED_TRACE(trace);
    const CliRun run = Run(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = JsonLines(run.out).at(0);
    const ProjectionReport report = BuildProjectionReport(lines, model, c.params);
    EXPECT_EQ(j["faces_worked"], report.faces.size());
    EXPECT_EQ(j["new"], CountsJson(report.new_counts, false));
    EXPECT_EQ(j["current"], CountsJson(report.current_counts, true));
    ASSERT_EQ(j["groups"].size(), report.groups.size());
    for (std::size_t g = 0; g < report.groups.size(); ++g) {
      EXPECT_EQ(j["groups"][g]["best_method"],
                FixedMethodName(report.groups[g].best_method));
      EXPECT_EQ(j["groups"][g]["clean_share"], report.groups[g].clean_share);
    }
  }
}

// After writing, map tells on standard error what the new uv do to the worked faces; the lines
// it writes are those of the engine whether it tells or not.
TEST_F(CheckCommand, MapTellsWhatTheNewUVDoToTheFaces) {
  const std::string box_warning =
      "vantexer-cli: box.rwx: 4 of 6 faces got zero-area uv and 1 mirrored uv; see `vantexer-cli "
      "check`\n";
  TkvVantexer mapper;
  LineList mapped;
  mapper.MapUV(LineList::FromBytes(Box()), mapped, Method(kTop));
  std::string engine;
  for (std::size_t i = 0; i < mapped.size(); ++i) engine += std::string(mapped[i]) + "\n";

  const CliRun to_stdout = Run({"map", "--method", "top", "-o", "-", "box.rwx"});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, engine);
  EXPECT_EQ(to_stdout.err, box_warning);

  const CliRun dry_run = Run({"map", "--method", "top", "--dry-run", "box.rwx"});
  EXPECT_EQ(dry_run.status, 0);
  EXPECT_EQ(dry_run.out,
            "box.rwx: would rewrite 8 vertex lines and 0 point lines; 0 unreadable; bounds x -1 "
            "to 1, y -1 to 1; 6 worked faces: 4 zero-area uv, 1 mirrored uv\n");
  EXPECT_EQ(dry_run.err, "");
  // The text rounds the turn's left-overs for people; JSON keeps every digit.
  const CliRun dry_json = Run({"map", "--method", "top", "--dry-run", "--json", "box.rwx"});
  EXPECT_EQ(JsonLines(dry_json.out).at(0)["bounds"]["y"],
            nlohmann::json({-1.0000000000000002, 1.0000000000000002}));

  const CliRun quiet = Run({"map", "--method", "top", "--quiet", "box.rwx"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(ReadBytes(dir_ / "box.rwx"), engine);

  WriteBytes(dir_ / "box.rwx", Box());
  const CliRun in_place = Run({"map", "--method", "top", "box.rwx"});
  EXPECT_EQ(in_place.status, 0);
  EXPECT_EQ(in_place.err, box_warning);
  EXPECT_EQ(ReadBytes(dir_ / "box.rwx"), engine);
  EXPECT_EQ(ReadBytes(dir_ / "box.bak"), Box());

  // The top alone, seen from the top, is fine: only the scope's own warning is told. Two vertex
  // lines in a row at the same x, seen from the front, are flat.
  WriteBytes(dir_ / "box.rwx", Box());
  const CliRun scoped = Run({"map", "--method", "top", "--texture", "top", "box.rwx"});
  EXPECT_EQ(scoped.status, 0);
  EXPECT_EQ(scoped.err,
            "vantexer-cli: 'box.rwx': 4 vertex lines in the scope are also used by faces outside "
            "it (lines 5, 6, 9, 10); their other faces change too\n");
  WriteBytes(dir_ / "line.rwx", "vertex 0 0 0\nvertex 0 1 0\n");
  const CliRun flat = Run({"map", "line.rwx"});
  EXPECT_EQ(flat.status, 0);
  EXPECT_EQ(flat.err,
            "vantexer-cli: line.rwx: the projection is flat (every u the same); see `vantexer-cli "
            "check`\n");
  EXPECT_EQ(Run({"map", "--quiet", "line.rwx"}).err, "");
}

// For every texture of every corpus file, `check` with the best method it names, scoped to
// that texture by the name it prints, works the texture's faces and spoils no more area than
// any other fixed method would.
TEST_F(CheckCommand, CorpusBestMethodThroughTheCommand) {
  std::vector<std::string> arguments = {"check", "--json"};
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".rwx") arguments.push_back(entry.path().string());
  }
  ASSERT_GT(arguments.size(), 10u);
  const CliRun all = Run(arguments);
  ASSERT_EQ(all.status, 0) << all.err;
  std::size_t groups_checked = 0;
  for (const nlohmann::json& file : JsonLines(all.out)) {
    const std::string path = file["file"];
    SCOPED_TRACE(path);
    const LineList lines = LineList::FromBytes(ReadBytes(path).value_or(""));
    const Model model = ReadModel(lines);
    for (const nlohmann::json& group : file["groups"]) {
      const std::string texture = group["texture"].is_null() ? "NULL" : group["texture"];
      const std::string best = group["best_method"];
      SCOPED_TRACE(texture + " " + best);
      const CliRun alone = Run({"check", "--json", "--method", best, "--texture", texture, path});
      ASSERT_EQ(alone.status, 0) << alone.err;
      const nlohmann::json j = JsonLines(alone.out).at(0);
      EXPECT_EQ(j["faces_worked"], group["faces"]);

      std::array<double, kFixedMethodCount> fine{};
      int best_method = -1;
      for (int method = 0; method < kFixedMethodCount; ++method) {
        MapParameters params = Method(method);
        params.scope.texture = group["texture"].is_null() ? "" : texture;
        const ProjectionReport report = BuildProjectionReport(lines, model, params);
        fine[static_cast<std::size_t>(method)] = FineArea(report);
        if (FixedMethodName(method) != best) continue;
        best_method = method;
        EXPECT_EQ(j["new"], CountsJson(report.new_counts, false));
      }
      ASSERT_GE(best_method, 0);
      for (int method = 0; method < kFixedMethodCount; ++method) {
        EXPECT_GE(fine[static_cast<std::size_t>(best_method)],
                  fine[static_cast<std::size_t>(method)] * (1 - 1e-9))
            << FixedMethodName(method);
      }
      ++groups_checked;
    }
  }
  EXPECT_GT(groups_checked, 20u);
}

}  // namespace
}  // namespace vantexer
