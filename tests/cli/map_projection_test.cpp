// vantexer-cli map and check with the whole-model projections (--method box|cylinder|sphere|face,
// --keep-aspect, --tile, --no-caps, --split-shared), run as the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::RunProgram;
using testing_support::WriteBytes;

// The tests read this model and write its bytes into their temporary folder, because map without
// -o rewrites its input in place.
const fs::path kHouse = fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx";

// Sixteen lines: eight vertices, six quads and the clump pair. The first two quads, 5 6 7 8 and 2
// 1 4 3, use all eight vertices between them, so the other four can take no vertex that is still
// free. The CR LF breaks are part of what the box test checks.
constexpr const char* kCube =
    "ClumpBegin\r\n"
    "Vertex 0 0 0\r\nVertex 1 0 0\r\nVertex 1 1 0\r\nVertex 0 1 0\r\n"
    "Vertex 0 0 1\r\nVertex 1 0 1\r\nVertex 1 1 1\r\nVertex 0 1 1\r\n"
    "Quad 5 6 7 8\r\nQuad 2 1 4 3\r\nQuad 8 7 3 4\r\nQuad 1 2 6 5\r\nQuad 6 2 3 7\r\n"
    "Quad 1 5 8 4\r\nClumpEnd\r\n";

// GoogleTest builds a new fixture object for each test, so every test has its own folder_ and file
// names such as cube.rwx can repeat without clashing.
class MapProjection : public testing::Test {
 protected:
  testing_support::CliRun Run(const std::vector<std::string>& arguments) {
    return RunProgram(VANTEXER_CLI_PATH, arguments, folder_.path());
  }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }

  testing_support::TempFolder folder_;
};

// Each cube corner belongs to three faces, but a vertex line holds one uv. The six faces have 24
// corners; 8 old and 12 added lines make 20, so some corners still share a line.
TEST_F(MapProjection, BoxSplitsTheCubeAndReportsWhatItAdded) {
  WriteBytes(Path("cube.rwx"), kCube);
  auto run = Run({"map", "--method", "box", "--json", Path("cube.rwx")});
  ASSERT_EQ(run.status, 0) << run.err;
  // parse throws on text that is not JSON, which GoogleTest reports as a failure, so a stray
  // message in the standard output is caught here too.
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["status"], "rewritten");
  EXPECT_EQ(j["vertex_lines"], 8);
  EXPECT_EQ(j["vertex_lines_added"], 12);
  EXPECT_EQ(j["face_lines_changed"], 4);  // the first two faces keep their lines
  EXPECT_EQ(j["worked_faces"], 6);
  const std::string mapped = *ReadBytes(Path("cube.rwx"));
  // Without -o the result replaces cube.rwx, and the previous bytes must be found beside it under
  // the .bak extension.
  EXPECT_EQ(*ReadBytes(Path("cube.bak")), kCube);
  // Every line keeps its CR LF, the added ones too.
  EXPECT_EQ(mapped.find("\n"), mapped.find("\r\n") + 1);
  // The find above looks at the first break alone; these counters cover the rest. Equal counts
  // mean that no LF stands without its CR.
  std::size_t lf = 0, crlf = 0;
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    if (mapped[i] == '\n') ++lf;
    if (mapped[i] == '\n' && i > 0 && mapped[i - 1] == '\r') ++crlf;
  }
  EXPECT_EQ(lf, crlf);
  // 16 lines of kCube and the 12 added vertices; the changed quads are rewritten on their own
  // lines and add none.
  EXPECT_EQ(lf, 16u + 12u);

  // check of the result under box: every face fine, now and under the new uv.
  run = Run({"check", "--method", "box", "--json", Path("cube.rwx")});
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json c = nlohmann::json::parse(run.out);
  EXPECT_EQ(c["new"]["fine"], 6);
  EXPECT_EQ(c["current"]["fine"], 6);

  // A second run changes no byte.
  run = Run({"map", "--method", "box", "-o", Path("again.rwx"), Path("cube.rwx")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(*ReadBytes(Path("again.rwx")), mapped);
}

TEST_F(MapProjection, DiffWithAddedLinesApplies) {
  const std::string house = *ReadBytes(kHouse);
  WriteBytes(Path("house.rwx"), house);
  const auto run = Run({"map", "--method", "face", "--dry-run", "--diff", Path("house.rwx")});
  ASSERT_EQ(run.status, 0) << run.err;
  // The diff, without the dry run's report line.
  std::string patch;
  // Cuts the output into lines that keep their break, so the patch holds the same bytes that the
  // program printed.
  for (std::size_t at = 0; at < run.out.size();) {
    const std::size_t end = run.out.find('\n', at) + 1;
    const std::string line = run.out.substr(at, end - at);
    // rfind with position 0 can match at the start of the line and nowhere else, so a diff line
    // that names the file further along stays in the patch.
    if (line.rfind(Path("house.rwx") + ": would", 0) != 0) patch += line;
    at = end;
  }
  WriteBytes(Path("face.patch"), patch);
  const std::string applied = Path("applied.rwx");
  // patch edits its target in place, so it gets its own copy and house.rwx stays as input for the
  // real run below.
  WriteBytes(applied, house);
  // The target is named on the command line, so patch need not pick a file from the diff's
  // headers. Both paths pass through a shell and are therefore quoted.
  const std::string command = "patch --quiet " + testing_support::ShellQuoted(applied) + " " +
                              testing_support::ShellQuoted(Path("face.patch"));
  ASSERT_EQ(std::system(command.c_str()), 0) << patch;
  // This run starts from the same bytes as the dry run, provided that one wrote nothing; the
  // patched copy and the written file must then agree byte for byte.
  const auto mapped = Run({"map", "--method", "face", "-o", Path("mapped.rwx"), Path("house.rwx")});
  ASSERT_EQ(mapped.status, 0) << mapped.err;
  EXPECT_EQ(*ReadBytes(applied), *ReadBytes(Path("mapped.rwx")));
}

// The two quads share vertices 2 and 3, and just the first has texture a. Every vertex starts with
// UV 5 5, so a line that kept its uv is easy to find.
TEST_F(MapProjection, SplitSharedKeepsTheFacesOutsideTheScope) {
  WriteBytes(Path("two.rwx"),
             "Texture a\nVertex 0 0 0 UV 5 5\nVertex 1 0 0 UV 5 5\nVertex 1 1 0 UV 5 5\n"
             "Vertex 0 1 0 UV 5 5\nVertex 2 0 0 UV 5 5\nVertex 2 1 0 UV 5 5\nQuad 1 2 3 4\n"
             "Texture b\nQuad 2 5 6 3\n");
  auto run = Run({"map", "--texture", "a", "--split-shared", "-o", "-", Path("two.rwx")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Vertex 1 0 0 UV 5 5\n"), std::string::npos);
  // The file has six vertices, so the copies of 2 and 3 become 7 and 8, and Quad 1 2 3 4 turns
  // into Quad 1 7 8 4. The quad of texture b keeps its numbers.
  EXPECT_NE(run.out.find("Quad 1 7 8 4\n"), std::string::npos);
  EXPECT_NE(run.out.find("Quad 2 5 6 3\n"), std::string::npos);
  // Without the switch the shared lines change, with a warning.
  run = Run({"map", "--texture", "a", "-o", "-", Path("two.rwx")});
  ASSERT_EQ(run.status, 0) << run.err;
  // Vertex 2 is now rewritten itself, which also moves the uv of the quad outside the scope.
  EXPECT_EQ(run.out.find("Vertex 1 0 0 UV 5 5\n"), std::string::npos);
  EXPECT_NE(run.err.find("their other faces change too"), std::string::npos);
}

TEST_F(MapProjection, RefusesWhatCannotGoTogether) {
  WriteBytes(Path("cube.rwx"), kCube);
  // Each row pairs arguments with a piece of the expected message. The value 1,5 must be refused
  // with a hint about the decimal point, not read as 1.
  const struct {
    std::vector<std::string> arguments;
    const char* complaint;
  } kRows[] = {
      {{"--method", "box", "--delete-uv"}, "--delete-uv"},
      {{"--no-caps"}, "--no-caps"},
      {{"--method", "cylinder", "--tile", "0"}, "above 0"},
      {{"--method", "cylinder", "--tile", "1,5"}, "decimal point"},
      {{"--method", "globe"}, "box, cylinder, sphere, face"},
  };
  for (const auto& row : kRows) {
    std::vector<std::string> arguments = {"map"};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    arguments.push_back(Path("cube.rwx"));
    const auto run = Run(arguments);
    EXPECT_EQ(run.status, 2) << row.complaint;
    EXPECT_NE(run.err.find(row.complaint), std::string::npos) << run.err;
  }
  // None of the runs has -o, so one that got past its argument check would have written to this
  // very file.
  EXPECT_EQ(*ReadBytes(Path("cube.rwx")), kCube);
}

TEST_F(MapProjection, CheckSuggestsAWholeModelProjectionAndNotesTransforms) {
  WriteBytes(Path("house.rwx"), *ReadBytes(kHouse));
  auto run = Run({"check", Path("house.rwx")});
  EXPECT_EQ(run.status, 0) << run.err;
  // The spacing is part of the match, so a change to the report's column layout fails here as
  // well.
  EXPECT_NE(run.out.find("left    30 %  box --keep-aspect: 100 % clean"), std::string::npos)
      << run.out;
  run = Run({"check", "--json", Path("house.rwx")});
  const nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["groups"][0]["texture"], "brick");
  EXPECT_EQ(j["groups"][0]["suggestion"], "box --keep-aspect");

  // A quad turned by a transform: the projection sees the coordinates as written.
  WriteBytes(Path("turned.rwx"),
             "ClumpBegin\nRotate 1 0 0 -90\nVertex 0 0 0\nVertex 1 0 0\nVertex 1 1 0\n"
             "Vertex 0 1 0\nQuad 1 2 3 4\nClumpEnd\n");
  // The quad is flat in z as written, but the rotation by -90 about x stands it on edge in the
  // world. check puts the note in its standard output, while map below sends its own to standard
  // error.
  run = Run({"check", Path("turned.rwx")});
  EXPECT_NE(run.out.find("1 of 1 worked faces are turned or scaled in the world"),
            std::string::npos)
      << run.out;
  run = Run({"map", Path("turned.rwx")});
  EXPECT_NE(run.err.find("turned or scaled"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vantexer
