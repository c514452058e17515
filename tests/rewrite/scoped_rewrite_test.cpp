// The rewrite in a scope, on the rewrite layer: only the vertex lines of the faces in scope are
// worked, the bounds coming from them alone, and the bytes are MapUV's with the scope's selection.
#include "rewrite/scoped_rewrite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mapping/model_file.h"
#include "model/model.h"
#include "support/scope_model.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
const fs::path kFixtures = fs::path(VANTEXER_SOURCE_DIR) / "tests/fixtures/rwx";
const char* const kModel = testing_support::kScopeModel;

std::vector<std::string> MapLines(const LineList& in, const MapParameters& p,
                                  ScopeSelection* selection) {
  ScopedRewrite rewrite = RewriteInScope(in, p, LineEndRule::kKeep);
  if (selection != nullptr) *selection = std::move(rewrite.selection);
  return rewrite.output.lines.ToVector();
}

MapParameters TopView() {
  MapParameters p;
  p.AxisX = 1;
  p.AngleDeg = 90;
  return p;
}

TEST(ScopedRewrite, BoundsComeFromTheScopeAlone) {
  const LineList in = LineList::FromBytes(kModel);
  MapParameters p;  // front: u from x, v from y
  p.scope.texture = "wood";
  const auto out = MapLines(in, p, nullptr);
  // The door spans x 0..1 and y 0..2 although the model reaches 9.
  EXPECT_EQ(out[3], "vertex 1 0 0 uv 1.000000 1.000000");
  EXPECT_EQ(out[4], "vertex 1 2 0 uv 1.000000 0.000000");
  EXPECT_EQ(out[18], in[18]);
}

// Without a scope the rewrite is MapUV's, line for line, on every real file.
TEST(ScopedRewriteCorpus, WithoutAScopeTheRewriteIsUnchanged) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no shared corpus at " << kCorpus;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".rwx") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const LineList in = LoadLines(entry.path().string());
    const MapParameters p = TopView();
    TkvVantexer mapper;
    LineList out;
    mapper.MapUV(in, out, p.MinU, p.MaxU, p.MinV, p.MaxV, p.AxisX, p.AxisY, p.AxisZ, p.AngleDeg,
                 p.InvertU, p.InvertV, p.SwapUV, p.DeleteUV, p.AcceptPoint, p.SectionName);
    EXPECT_EQ(MapLines(in, p, nullptr), out.ToVector());
  }
}

// Lines changed by a run, from 1.
std::vector<std::size_t> Changed(const LineList& in, const std::vector<std::string>& out) {
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != out[i]) lines.push_back(i + 1);
  }
  return lines;
}

TEST(ScopedRewriteCorpus, SkyTextureRewritesItsOwnQuadOnly) {
  const fs::path file = kFixtures / "sdl-3dworld__skyo33.rwx";
  const LineList in = LoadLines(file.string());
  MapParameters p = TopView();
  p.scope.texture = ScopeTextureName("OTOP7");
  ScopeSelection s;
  const auto out = MapLines(in, p, &s);
  EXPECT_EQ(s.faces, 1u);
  // Quad 14 10 13 12 of the proto: its vertex lines, and nothing else.
  EXPECT_EQ(Changed(in, out), (std::vector<std::size_t>{14, 16, 17, 18}));
  EXPECT_EQ(s.shared_lines, 2u);  // 10 and 13 are also corners of other textures' quads
  EXPECT_NE(SharedLinesWarning(s).find("lines 14, 17"), std::string::npos) << SharedLinesWarning(s);
}

TEST(ScopedRewriteCorpus, AshTreeBarkByProtoClumpTagOrSection) {
  const fs::path file = kCorpus / "unity-rwx__gr-ashtree01.rwx";
  if (!fs::exists(file)) GTEST_SKIP() << "no shared corpus file " << file;
  const LineList in = LoadLines(file.string());
  MapParameters by_section = TopView();
  by_section.SectionName = "bark";
  const auto expected = MapLines(in, by_section, nullptr);

  MapParameters by_proto = TopView();
  by_proto.scope.proto = "Bark";
  ScopeSelection s;
  EXPECT_EQ(MapLines(in, by_proto, &s), expected);
  EXPECT_EQ(s.shared_lines, 0u);
  EXPECT_GT(s.vertex_lines, 400u);

  MapParameters by_clump = TopView();
  by_clump.scope.clump_tag = 1;  // the clump that instances bark
  EXPECT_EQ(MapLines(in, by_clump, nullptr), expected);

  // A scope and a section must both hold: bark's proto in the leaf section is nothing.
  MapParameters both = by_proto;
  both.SectionName = "leaf";
  EXPECT_EQ(MapLines(in, both, nullptr), in.ToVector());
}

TEST(ScopedRewriteCorpus, WallFaceTag200TakesBothFaces) {
  const fs::path file = kFixtures / "vwop__p_w200.rwx";
  const LineList in = LoadLines(file.string());
  MapParameters p;
  p.scope.face_tag = 200;
  ScopeSelection s;
  const auto out = MapLines(in, p, &s);
  EXPECT_EQ(s.faces, 2u);
  EXPECT_EQ(Changed(in, out), (std::vector<std::size_t>{2, 3, 4, 5}));
  MapParameters other;
  other.scope.face_tag = 100;
  EXPECT_EQ(MapLines(in, other, &s), in.ToVector());
  EXPECT_EQ(s.vertex_lines, 0u);
}

// Every scope a model offers, each texture, face tag, clump tag and proto on its own.
std::vector<MapScope> ScopesOf(const Model& model) {
  std::vector<MapScope> scopes;
  std::set<std::string> textures, protos;
  std::set<std::int32_t> face_tags, clump_tags;
  for (const Material& m : model.materials) textures.insert(m.texture);
  for (const ModelFace& f : model.faces) face_tags.insert(f.tag);
  for (const ModelScope& s : model.scopes) {
    if (s.tagged) clump_tags.insert(s.tag);
  }
  for (const Proto& p : model.protos) protos.insert(p.name);
  for (const std::string& t : textures) scopes.emplace_back().texture = t;
  for (const std::int32_t t : face_tags) scopes.emplace_back().face_tag = t;
  for (const std::int32_t t : clump_tags) scopes.emplace_back().clump_tag = t;
  for (const std::string& p : protos) scopes.emplace_back().proto = p;
  return scopes;
}

// The rewrite layer's bytes and counts are MapUV's with the same selection: every scope of every
// real file, under a turned method with the switches, with a section, and in delete mode.
TEST(ScopedRewriteCorpus, SameBytesAsMapUVWithTheSelection) {
  std::vector<fs::path> files;
  for (const fs::path& dir : {kFixtures, kCorpus}) {
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path().extension() == ".rwx") files.push_back(entry.path());
    }
  }
  files.push_back(fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx");
  if (!fs::is_directory(kCorpus)) std::cerr << "no shared corpus at " << kCorpus << "\n";
  std::vector<MapParameters> runs(3);
  runs[0].AxisX = 1, runs[0].AxisY = 2, runs[0].AngleDeg = 37, runs[0].SwapUV = true;
  runs[0].InvertU = true, runs[0].MinU = -2, runs[0].MaxV = 3;
  runs[1].SectionName = "bark";
  runs[2].DeleteUV = true;
  std::size_t compared = 0;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const LineList in = LoadLines(file.string());
    const Model model = ReadModel(in);
    for (const MapScope& scope : ScopesOf(model)) {
      for (MapParameters p : runs) {
        p.scope = scope;
        SCOPED_TRACE(ScopeText(scope) + (p.DeleteUV ? ", delete" : ""));
        const ScopeSelection selection = SelectScope(model, scope);
        TkvVantexer mapper;
        LineList expected;
        mapper.MapUV(in, expected, p, {}, &selection.lines);
        const ScopedRewrite rewrite = RewriteInScope(in, p, LineEndRule::kKeep);
        ASSERT_EQ(rewrite.output.lines.ToVector(), expected.ToVector());
        EXPECT_EQ(rewrite.summary.vertex_lines, mapper.Summary().vertex_lines);
        EXPECT_EQ(rewrite.summary.point_lines, mapper.Summary().point_lines);
        EXPECT_EQ(rewrite.summary.unreadable_lines, mapper.Summary().unreadable_lines);
        EXPECT_EQ(rewrite.selection.vertex_lines, selection.vertex_lines);
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0u);
}

// An unreadable line in the scope: reported and copied as MapUV does; in delete mode it stops the
// run, as it stops MapUV.
TEST(ScopedRewrite, UnreadableLinesAsMapUV) {
  const LineList in = LineList::FromBytes(
      "clumpbegin\ntexture a\nvertex 0 0 0\nvertex 1 x 0\nvertex 1 1 0\ntriangle 1 2 3\n"
      "clumpend\n");
  MapParameters p;
  p.scope.texture = "a";
  std::vector<std::size_t> told;
  const ScopedRewrite rewrite =
      RewriteInScope(in, p, LineEndRule::kKeep,
                     [&](const std::string&, std::size_t line) { told.push_back(line); });
  EXPECT_EQ(told, std::vector<std::size_t>{3});
  EXPECT_EQ(rewrite.summary.unreadable_lines, 1u);
  EXPECT_EQ(rewrite.summary.vertex_lines, 2u);
  EXPECT_EQ(rewrite.output.lines[3], in[3]);
  p.DeleteUV = true;
  try {
    RewriteInScope(in, p, LineEndRule::kKeep);
    ADD_FAILURE() << "no MapLineError";
  } catch (const MapLineError& e) {
    EXPECT_EQ(e.line_index(), 3u);
  }
}

}  // namespace
}  // namespace vantexer
