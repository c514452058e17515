// Real model scripts through the rewrite: bundled copies of the freely licensed ones, and the
// whole shared corpus when it is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_text.h"
#include "base/mapping_method.h"
#include "mapping/model_file.h"
#include "support/files.h"
#include "support/two_roads.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> ModelScripts(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".rwx") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Told apart the plain way, without the engine's reader: the first word of the cleaned line.
bool IsVertexLine(std::string_view line) {
  const std::string cleaned = CleanLine(line);
  return EqualsIgnoreCase(SplitAt(cleaned, ' ', true).Head, "vertex");
}

std::string CollapseBlanks(std::string_view line) {
  std::string out;
  for (const char c : line) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  return out;
}

std::vector<std::string> MapLines(const LineList& in, const MapParameters& p,
                                  std::size_t* messages = nullptr) {
  TkvVantexer mapper;
  LineList out;
  std::size_t count = 0;
  mapper.MapUV(in, out, p.MinU, p.MaxU, p.MinV, p.MaxV, p.AxisX, p.AxisY, p.AxisZ, p.AngleDeg,
               p.InvertU, p.InvertV, p.SwapUV, p.DeleteUV, p.AcceptPoint, p.SectionName,
               [&](const std::string&, std::size_t) { ++count; });
  if (messages) *messages = count;
  return out.ToVector();
}

void CheckModelScript(const fs::path& file) {
  SCOPED_TRACE(file.filename().string());
  const LineList in = LoadLines(file.string());
  const std::string bytes = testing_support::ReadBytes(file).value_or("");
  const std::vector<std::string> original = in.ToVector();
  // Seven methods (the seventh with a skew axis), and delete mode.
  for (int variant = 0; variant <= kMethodCount; ++variant) {
    SCOPED_TRACE("variant " + std::to_string(variant));
    MapParameters p;
    const AxisAngleDeg r = MethodAxisAngle(variant, {1, 2, 3, 33});
    p.AxisX = r.AxisX;
    p.AxisY = r.AxisY;
    p.AxisZ = r.AxisZ;
    p.AngleDeg = r.AngleDeg;
    p.DeleteUV = variant == kMethodCount;
    std::size_t messages = 0;
    const std::vector<std::string> out = MapLines(in, p, &messages);
    ASSERT_EQ(out.size(), original.size());
    EXPECT_EQ(messages, 0u);
    // The streamed rewrite gives the same bytes as the line lists, small stretches included.
    EXPECT_EQ(testing_support::CompareRoads(bytes, p, {7, 1 << 20}), "");
    double min_u = 1e9, max_u = -1e9;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::string& before = original[i];
      const std::string& after = out[i];
      if (!IsVertexLine(before)) {
        ASSERT_EQ(after, before) << "line " << i + 1;
        continue;
      }
      // The indentation and keyword stay, and so does a "#<n>" comment after the vertex.
      const std::size_t keyword = before.find_first_of("vV");
      EXPECT_EQ(after.substr(0, keyword + 6), before.substr(0, keyword + 6)) << "line " << i + 1;
      if (const std::size_t hash = before.find('#'); hash != std::string::npos) {
        EXPECT_TRUE(after.ends_with(" #" + before.substr(hash + 1))) << after;
      }
      const std::size_t uv = after.find(" uv ");
      EXPECT_EQ(uv == std::string::npos, p.DeleteUV) << after;
      if (uv == std::string::npos) continue;
      const double u = ParseNumber(SplitAt(after.substr(uv + 4), ' ', true).Head);
      min_u = std::min(min_u, u);
      max_u = std::max(max_u, u);
    }
    if (!p.DeleteUV) {
      // The vertices fill the range (a flat model seen edge-on would give one u for all).
      EXPECT_EQ(min_u, 0);
      EXPECT_TRUE(max_u == 1 || max_u == 0) << max_u;
    }
    // Mapped once more, the result does not change, u and v included. Only blanks may grow: a
    // prelight part keeps its trailing blank and the comment part adds one before the "#".
    LineList again;
    for (const auto& line : out) again.Add(line);
    const std::vector<std::string> twice = MapLines(again, p);
    ASSERT_EQ(twice.size(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(CollapseBlanks(twice[i]), CollapseBlanks(out[i])) << "line " << i + 1;
    }
  }
}

TEST(Corpus, BundledModelScripts) {
  for (const char* sub : {"tests/fixtures/rwx", "examples"}) {
    const fs::path folder = fs::path(VANTEXER_SOURCE_DIR) / sub;
    const auto files = ModelScripts(folder);
    ASSERT_FALSE(files.empty()) << folder;
    for (const auto& file : files) CheckModelScript(file);
  }
}

TEST(Corpus, SharedModelScripts) {
  const fs::path folder = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no shared corpus at " << folder;
  for (const auto& file : ModelScripts(folder)) CheckModelScript(file);
}

TEST(Corpus, AshTreeBarkSection) {
  const fs::path file = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx/unity-rwx__gr-ashtree01.rwx";
  if (!fs::exists(file)) GTEST_SKIP() << "no shared corpus file " << file;
  const std::vector<std::string> in = LoadLines(file.string()).ToVector();
  const auto begin = std::find(in.begin(), in.end(), "#texbegin bark");
  const auto end = std::find(begin, in.end(), "#texend bark");
  ASSERT_NE(begin, in.end());
  ASSERT_NE(end, in.end());
  MapParameters p;
  p.SectionName = "bark";
  LineList list;
  for (const auto& line : in) list.Add(line);
  const std::vector<std::string> out = MapLines(list, p);
  ASSERT_EQ(out.size(), in.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < in.size(); ++i) {
    const bool inside = i > static_cast<std::size_t>(begin - in.begin()) &&
                        i < static_cast<std::size_t>(end - in.begin());
    if (inside && IsVertexLine(in[i])) {
      EXPECT_NE(out[i], in[i]);
      ++changed;
    } else {
      EXPECT_EQ(out[i], in[i]) << "line " << i + 1;
    }
  }
  EXPECT_GT(changed, 100u);
}

}  // namespace
}  // namespace vantexer
