// vantexer-cli inspect, run as the real program on the bundled model scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VANTEXER_SOURCE_DIR) / "tests/fixtures/rwx";

using testing_support::CliRun;

// Takes the arguments by value because it puts the command name in front of them; callers pass
// only the options and files that follow it.
CliRun Inspect(std::vector<std::string> arguments) {
  const testing_support::TempFolder scratch;
  arguments.insert(arguments.begin(), "inspect");
  return testing_support::RunProgram(VANTEXER_CLI_PATH, arguments, scratch.path());
}

// Expects one complete JSON object on each line. A blank or malformed line makes parse throw,
// which fails the calling test; empty text gives an empty list, and the newline after the last
// object adds no extra entry.
std::vector<nlohmann::json> JsonLines(const std::string& text) {
  std::vector<nlohmann::json> objects;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) objects.push_back(nlohmann::json::parse(line));
  return objects;
}

TEST(InspectCommand, JsonLinesHoldEveryFieldForEveryFile) {
  std::vector<std::string> files;
  // The iteration order of a directory is unspecified, so the list is built once and serves both
  // as the arguments and as the expected order of the output.
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    if (entry.path().extension() == ".rwx") files.push_back(entry.path().string());
  }
  // An empty list would leave the program without a FILE, which is a usage error, and the checks
  // below would have nothing to look at.
  ASSERT_FALSE(files.empty());
  const CliRun run = Inspect([&] {
    std::vector<std::string> args{"--json"};
    args.insert(args.end(), files.begin(), files.end());
    return args;
  }());
  EXPECT_EQ(run.status, 0) << run.err;
  const auto objects = JsonLines(run.out);
  // Must stop the test on a mismatch, because the loop below uses one index for both lists.
  ASSERT_EQ(objects.size(), files.size());
  const char* const kFields[] = {"file", "lines", "vertex_lines", "faces", "clumps", "clump_tags",
                                 "protos", "textures", "face_tags", "unreferenced_vertex_lines",
                                 "shared_vertex_lines", "vertex_lines_without_uv", "bounds",
                                 "world_bounds", "warnings"};
  for (std::size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE(files[i]);
    // Tests only that the key is there, so a field whose value is null still passes.
    for (const char* field : kFields) EXPECT_TRUE(objects[i].contains(field)) << field;
    EXPECT_EQ(objects[i]["file"], files[i]);  // as given, in the order given
    for (const char* kind : {"triangle", "quad", "polygon"}) {
      EXPECT_TRUE(objects[i]["faces"].contains(kind)) << kind;
    }
  }
}

TEST(InspectCommand, SkyBoxFigures) {
  const std::string file = (kFixtures / "sdl-3dworld__skyo33.rwx").string();
  const CliRun run = Inspect({"--json", file});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json j = JsonLines(run.out).at(0);
  EXPECT_EQ(j["lines"], 44);
  EXPECT_EQ(j["vertex_lines"], 20);
  // Compares the whole object, so kinds with no faces must be present as 0 and an additional kind
  // would fail.
  EXPECT_EQ(j["faces"], nlohmann::json({{"triangle", 0}, {"quad", 5}, {"polygon", 0}}));
  EXPECT_EQ(j["protos"], nlohmann::json::parse(
                             R"([{"name":"cube_0_0","vertex_lines":20,"faces":5,"instances":1}])"));
  EXPECT_EQ(j["textures"].size(), 5u);
  EXPECT_EQ(j["textures"][0]["name"], "oback7");
  // These figures agree with the ones above: 20 vertex lines less 2 unreferenced leaves 18, while
  // 5 quads have 20 corners, so 2 of the lines serve two corners each.
  EXPECT_EQ(j["unreferenced_vertex_lines"], 2);
  EXPECT_EQ(j["shared_vertex_lines"], 2);
  EXPECT_EQ(j["bounds"]["min"], nlohmann::json({-1.0, -1.0, -1.0}));
  // World bounds include the transforms of the script, so the top lies at 0.2 here and not at the
  // 1.0 of the plain bounds; the tolerance allows for rounding in that arithmetic.
  EXPECT_NEAR(j["world_bounds"]["max"][1].get<double>(), 0.2, 1e-9);
  EXPECT_EQ(j["warnings"], nlohmann::json::array());
  // A model without tags gives an empty object, not null.
  EXPECT_EQ(j["face_tags"], nlohmann::json::object());
}

TEST(InspectCommand, WarningsCarryLineNumbersFromOne) {
  const testing_support::TempFolder folder;
  const fs::path file = folder.path() / "bad.rwx";
  testing_support::WriteBytes(file, "clumpbegin\nvertex 0 0 0\ntriangle 1 2 3\ntexture NULL\n"
                                    "triangle 1 1 1\n");
  const CliRun json = Inspect({"--json", file.string()});
  const CliRun text = Inspect({file.string()});
  // Warnings alone do not change the exit status.
  ASSERT_EQ(json.status, 0) << json.err;
  const nlohmann::json j = JsonLines(json.out).at(0);
  ASSERT_EQ(j["warnings"].size(), 2u) << j["warnings"].dump();
  EXPECT_EQ(j["warnings"][0]["line"], 1);  // the ClumpBegin that never ends
  EXPECT_EQ(j["warnings"][1]["line"], 3);
  // Counts face lines as written, so the invalid triangle is included here, unlike in the textures
  // below.
  EXPECT_EQ(j["faces"]["triangle"], 2);
  // Only the valid face counts for textures, and it is untextured.
  EXPECT_EQ(j["textures"], nlohmann::json::parse(R"([{"name":null,"faces":1,"vertex_lines":1}])"));
  EXPECT_EQ(j["world_bounds"]["max"], nlohmann::json({0.0, 0.0, 0.0}));
  EXPECT_NE(text.out.find("line 3: vertex 2 is out of range"), std::string::npos) << text.out;
}

TEST(InspectCommand, UnreadableFileFailsAndTheOthersAreStillReported) {
  const std::string good = (kFixtures / "vwop__p_w200.rwx").string();
  // The missing file comes first, to show that the program goes on to the next one after a
  // failure.
  const CliRun run = Inspect({"--json", "no-such-model.rwx", good});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("no-such-model.rwx"), std::string::npos) << run.err;
  // One object for every FILE, in order, so that lines match files.
  const auto objects = JsonLines(run.out);
  ASSERT_EQ(objects.size(), 2u);
  // An exact match: a failed file carries these three fields and none of the figures.
  EXPECT_EQ(objects[0],
            nlohmann::json({{"file", "no-such-model.rwx"},
                            {"status", "failed"},
                            {"message", "cannot open 'no-such-model.rwx': No such file or "
                                        "directory"}}));
  EXPECT_EQ(objects[1]["face_tags"], nlohmann::json({{"200", 2}}));
}

// As map and check do, inspect takes only model scripts unless --force.
TEST(InspectCommand, NonModelFileRefusedUnlessForced) {
  const testing_support::TempFolder dir;
  const std::string good = (kFixtures / "vwop__p_w200.rwx").string();
  const fs::path renamed = dir.path() / "model.txt";
  // The bytes are those of a good model, so only the name can be the cause of the refusal.
  fs::copy_file(good, renamed);
  const CliRun refused = Inspect({"--json", renamed.string(), good});
  // One refused file is enough for status 1, even though the other is reported in full.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "vantexer-cli: refused '" + renamed.string() +
                             "': not a model script: the name does not end in .rwx (--force "
                             "takes it anyway)\n");
  // The refused file gets its object too, so that lines match files.
  ASSERT_EQ(JsonLines(refused.out).size(), 2u);
  EXPECT_EQ(JsonLines(refused.out)[0]["status"], "refused");
  EXPECT_EQ(JsonLines(refused.out)[0]["file"], renamed.string());
  const CliRun forced = Inspect({"--json", "--force", renamed.string(), good});
  EXPECT_EQ(forced.status, 0) << forced.err;
  ASSERT_EQ(JsonLines(forced.out).size(), 2u);
  // Both objects describe the same bytes, so equal tags show that the forced file was really read.
  EXPECT_EQ(JsonLines(forced.out)[0]["face_tags"], JsonLines(forced.out)[1]["face_tags"]);
}

TEST(InspectCommand, SummaryNamesTexturesAndProtos) {
  const CliRun run = Inspect({(kFixtures / "three-rwx-loader__cube.rwx").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  // The parts cover singular and plural forms, and their face counts agree: 2 triangles, 1 quad
  // and 1 polygon make 4 faces, 3 without a texture and 1 with droplet.
  for (const char* part : {"12 vertex lines", "2 triangles, 1 quad, 1 polygon", "textures:",
                           "(none): 3 faces", "droplet: 1 face, 4 vertex lines",
                           "cubeface: 4 vertex lines, 1 face, 4 instances",
                           "world bounds: x -0.1 to 0.1"}) {
    // Searches for each part separately, so the order and layout of the summary stay free to
    // change.
    EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
  }
}

// Not inspect's own, but run the same way: the program names itself and its version, and
// succeeds, with no command given.
TEST(CliProgram, VersionNamesTheProgram) {
  const testing_support::TempFolder scratch;
  // Calls the program directly, because Inspect would put its command name before the option.
  const CliRun run = testing_support::RunProgram(VANTEXER_CLI_PATH, {"--version"}, scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // The version is joined to the text at compile time, so VANTEXER_VERSION has to be a string
  // literal.
  EXPECT_EQ(run.out, "vantexer-cli " VANTEXER_VERSION "\n");
}

TEST(InspectCommand, NeedsAFile) {
  const CliRun run = Inspect({"--json"});
  // Status 2 marks a bad command line, as distinct from the 1 given when a named file fails or is
  // refused.
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace vantexer
