// vantexer-cli map with a scope (--texture, --face-tag, --clump-tag, --proto), run as the real
// program on copies in a temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const fs::path kFixtures = fs::path(VANTEXER_SOURCE_DIR) / "tests/fixtures/rwx";
// This folder lies outside the source tree and may be absent, so a test that uses it has to check
// first and skip.
const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";

// The lines of a text, without their breaks.
std::vector<std::string> Lines(const std::string& text) {
  // CR LF, a lone LF and a lone CR each end one line: "a\r\n\nb" gives "a", "" and "b". Empty
  // lines are kept, since dropping them would shift the numbers that Changed returns.
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      lines.push_back(line);
      line.clear();
      // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  // Keeps a last line that has no break. Text that ends in a break gets no extra empty line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

class MapScope : public testing::Test {
 protected:
  using Run = testing_support::CliRun;

  // A copy of `source` in the temporary folder, by its own name.
  std::string Copy(const fs::path& source) {
    // The copy keeps the source's name because the tests compare the folder's listing with it.
    const fs::path copy = dir_ / source.filename();
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    return copy.string();
  }

  Run Map(std::vector<std::string> arguments) {
    // The vector is taken by value, so the subcommand can go in front without touching the
    // caller's list.
    arguments.insert(arguments.begin(), "map");
    return testing_support::RunProgram(VANTEXER_CLI_PATH, arguments, dir_);
  }

  // Line numbers (from 1) where the result differs from the file.
  static std::vector<std::size_t> Changed(const std::string& file, const std::string& result) {
    // The file is read after the run, so the comparison means something only when the result went
    // elsewhere, as with -o -. A file that cannot be read counts as having no lines.
    const auto before = Lines(ReadBytes(file).value_or(""));
    const auto after = Lines(result);
    // Differing counts fail the test but do not stop it, as GoogleTest's ASSERT macros need a
    // function that returns void. The loop below therefore ends at the shorter list.
    EXPECT_EQ(before.size(), after.size());
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
      if (before[i] != after[i]) changed.push_back(i + 1);
    }
    return changed;
  }

  // Must stay declared before dir_: members are initialised in order of declaration, and dir_
  // takes its path from this one.
  const testing_support::TempFolder folder_;
  const fs::path dir_ = folder_.path();
};

TEST_F(MapScope, TextureOfTheSkyRewritesItsQuadAndWarnsOfSharedLines) {
  const std::string sky = Copy(kFixtures / "sdl-3dworld__skyo33.rwx");
  const Run run = Map({"--method", "top", "--texture", "OTOP7", "-o", "-", sky});
  EXPECT_EQ(run.status, 0) << run.err;
  // Four vertex lines change, and the warning must name the two of them, 14 and 17, that faces
  // outside the scope use as well.
  EXPECT_EQ(Changed(sky, run.out), (std::vector<std::size_t>{14, 16, 17, 18}));
  EXPECT_NE(run.err.find("2 vertex lines in the scope are also used by faces outside it "
                         "(lines 14, 17); their other faces change too"),
            std::string::npos)
      << run.err;
}

TEST_F(MapScope, FaceTagOfTheWall) {
  const std::string wall = Copy(kFixtures / "vwop__p_w200.rwx");
  const Run run = Map({"--face-tag", "200", "-o", "-", wall});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Changed(wall, run.out), (std::vector<std::size_t>{2, 3, 4, 5}));
  // The wall's two faces share their four vertex lines in opposite order.
  EXPECT_EQ(run.err,
            "vantexer-cli: " + wall + ": 1 of 2 faces got mirrored uv; see `vantexer-cli check`\n");
}

TEST_F(MapScope, AshTreeBarkProtoMatchesItsSection) {
  const fs::path source = kCorpus / "unity-rwx__gr-ashtree01.rwx";
  if (!fs::exists(source)) GTEST_SKIP() << "no shared corpus file " << source;
  const std::string tree = Copy(source);
  const Run by_section = Map({"--method", "left", "--section", "bark", "-o", "-", tree});
  const Run by_proto = Map({"--method", "left", "--proto", "bark", "-o", "-", tree});
  const Run by_clump = Map({"--method", "left", "--clump-tag", "1", "-o", "-", tree});
  // The other two runs are measured against this one, so the test stops here if it failed.
  ASSERT_EQ(by_section.status, 0) << by_section.err;
  EXPECT_EQ(by_proto.status, 0) << by_proto.err;
  EXPECT_EQ(by_proto.out, by_section.out);
  EXPECT_EQ(by_clump.out, by_section.out);
  // Guards against three results that agree merely because none of them changed anything.
  EXPECT_GT(Changed(tree, by_proto.out).size(), 400u);

  // Both must hold: the bark proto has no line in the leaf section.
  const Run both = Map({"--proto", "bark", "--section", "leaf", tree});
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.err.find("proto 'bark', section 'leaf'"), std::string::npos) << both.err;
  // The last run had no -o, so a .bak file here would show that it wrote after all.
  EXPECT_EQ(FileNames(dir_), std::set<std::string>{source.filename().string()});
}

// A scope or section that matches nothing leaves the file and its neighbours as they are.
TEST_F(MapScope, NothingMatchedRewritesNothingAndFails) {
  const std::string wall = Copy(kFixtures / "vwop__p_w200.rwx");
  const std::string before = ReadBytes(wall).value();
  // Each row gives options that match nothing in the wall file and the words that must name them.
  // The texture value null stands for faces without a texture, so its message speaks of untextured
  // faces.
  const struct {
    std::vector<std::string> options;
    const char* said;
  } kCases[] = {
      {{"--texture", "glass"}, "texture 'glass'"},
      {{"--face-tag", "100"}, "face tag 100"},
      {{"--clump-tag", "3"}, "clump tag 3"},
      {{"--proto", "door"}, "proto 'door'"},
      {{"--texture", "null"}, "untextured faces"},
      {{"--section", "roof"}, "section 'roof'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.said);
    // A copy, because the list is reshaped twice below while the table row stays constant.
    std::vector<std::string> arguments = c.options;
    arguments.push_back(wall);
    const Run run = Map(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.said + std::string("; nothing written\n")), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(wall), before);
    EXPECT_EQ(FileNames(dir_), std::set<std::string>{"vwop__p_w200.rwx"});
    // Written elsewhere, nothing is written either; only a dry run says what would be.
    arguments.insert(arguments.begin(), {"-o", (dir_ / "out.rwx").string()});
    // The output path now leads the list, and the listing below must still show no out.rwx.
    const Run elsewhere = Map(arguments);
    EXPECT_EQ(elsewhere.status, 1);
    EXPECT_NE(elsewhere.err.find(c.said + std::string("; nothing written\n")), std::string::npos)
        << elsewhere.err;
    EXPECT_EQ(FileNames(dir_), std::set<std::string>{"vwop__p_w200.rwx"});
    // Turns the leading -o into --dry-run; the erase then removes the path that belonged to it,
    // leaving --dry-run, the row's options and the file.
    arguments.front() = "--dry-run";
    arguments.erase(arguments.begin() + 1);
    EXPECT_NE(Map(arguments).err.find(c.said + std::string("; would stay unchanged\n")),
              std::string::npos);
  }
}

TEST_F(MapScope, BadScopeValuesAreUsageErrors) {
  const std::string wall = Copy(kFixtures / "vwop__p_w200.rwx");
  // Covers a word, a fraction, an empty value and a blank one. Status 2 sets these apart from the
  // 1 given for a well-formed scope that matches nothing.
  for (const auto& options : std::vector<std::vector<std::string>>{
           {"--face-tag", "x"}, {"--clump-tag", "1.5"}, {"--texture", ""}, {"--proto", " "}}) {
    SCOPED_TRACE(options[0] + " '" + options[1] + "'");
    const Run run = Map({options[0], options[1], wall});
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(FileNames(dir_), std::set<std::string>{"vwop__p_w200.rwx"});
  }
}

}  // namespace
}  // namespace vantexer
