// Scopes resolved on the model: which vertex lines a texture, a face tag, a clump tag or a
// proto selects, and the rewrite that works only those.
#include "model/model_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mapping/model_file.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
const fs::path kFixtures = fs::path(VANTEXER_SOURCE_DIR) / "tests/fixtures/rwx";

// Line numbers from 1 that hold a 1 in the selection.
std::vector<std::size_t> Selected(const ScopeSelection& s) {
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    if (s.lines[i]) lines.push_back(i + 1);
  }
  return lines;
}

// A model with one of everything a scope can name. Line numbers are in the comments.
const char kModel[] =
    "protobegin Door\n"                               // 1
    "texture wood\n"                                  // 2
    "vertex 0 0 0\nvertex 1 0 0\nvertex 1 2 0\n"       // 3-5
    "triangle 1 2 3 tag 100\n"                        // 6
    "protoend\n"                                      // 7
    "protobegin Knob\n"                               // 8
    "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"       // 9-11
    "triangle 1 2 3\n"                                // 12
    "protoend\n"                                      // 13
    "protobegin Frame\n"                              // 14
    "protoinstance knob\n"                            // 15
    "protoend\n"                                      // 16
    "clumpbegin\n"                                    // 17
    "tag 7\n"                                         // 18
    "vertex 0 0 0\nvertex 4 0 0\nvertex 4 4 0\nvertex 0 4 0\n"  // 19-22
    "texture Brick\n"                                 // 23
    "quad 1 2 3 4\n"                                  // 24
    "texture null\n"                                  // 25
    "triangle 1 2 3 tag 200\n"                        // 26: shares 19-21 with the quad
    "protoinstance door\n"                            // 27
    "protoinstance frame\n"                           // 28
    "clumpbegin\n"                                    // 29
    "vertex 9 9 9\nvertex 8 8 8\nvertex 7 7 7\n"       // 30-32
    "texture brick\n"                                 // 33
    "triangle 1 2 3\n"                                // 34: a child clump of the tagged one
    "vertexext 5 5 5\n"                               // 35
    "triangle 1 2 4\n"                                // 36: uses the VertexExt line
    "clumpend\n"                                      // 37
    "clumpend\n";                                     // 38

TEST(ModelScope, SelectsTheVertexLinesOfTheFacesInScope) {
  const Model model = ReadModel(LineList::FromBytes(kModel));
  struct Case {
    const char* name;
    MapScope scope;
    std::vector<std::size_t> lines;
    std::size_t faces;
    std::size_t shared;
    std::size_t kept;
  };
  auto texture = [](const char* name) {
    MapScope s;
    s.texture = ScopeTextureName(name);
    return s;
  };
  MapScope face_tag_200, clump_tag_7, proto_door, brick_tag_200, knob, none;
  face_tag_200.face_tag = 200;
  clump_tag_7.clump_tag = 7;
  proto_door.proto = "DOOR";
  brick_tag_200.texture = "brick";
  brick_tag_200.face_tag = 200;
  knob.proto = "knob";
  const std::vector<Case> cases = {
      {"texture, any case, in two clumps", texture("BRICK"), {19, 20, 21, 22, 30, 31, 32}, 3,
       3, 1},
      {"NULL: the untextured faces (the knob's proto starts untextured)", texture("NULL"),
       {9, 10, 11, 19, 20, 21}, 2, 3, 0},
      {"texture of a proto", texture("wood"), {3, 4, 5}, 1, 0, 0},
      {"face tag", face_tag_200, {19, 20, 21}, 1, 3, 0},
      {"clump tag: own faces and instanced protos, through frame to knob, no child clump",
       clump_tag_7, {3, 4, 5, 9, 10, 11, 19, 20, 21, 22}, 4, 0, 0},
      {"proto name without case", proto_door, {3, 4, 5}, 1, 0, 0},
      {"proto instanced only inside another", knob, {9, 10, 11}, 1, 0, 0},
      {"every option must hold", brick_tag_200, {}, 0, 0, 0},
      {"unknown texture", texture("glass"), {}, 0, 0, 0},
      {"no scope selects nothing", none, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopeSelection s = SelectScope(model, c.scope);
    EXPECT_EQ(s.lines.size(), model.line_count);
    EXPECT_EQ(Selected(s), c.lines);
    EXPECT_EQ(s.vertex_lines, c.lines.size());
    EXPECT_EQ(s.faces, c.faces);
    EXPECT_EQ(s.shared_lines, c.shared);
    EXPECT_EQ(s.kept_vertex_lines, c.kept);
  }
}

TEST(ModelScope, SharedLinesWarningCountsAndNamesTheFirstLines) {
  ScopeSelection s;
  EXPECT_EQ(SharedLinesWarning(s), "");
  s.shared_lines = 1;
  s.first_shared_lines = {3};
  EXPECT_EQ(SharedLinesWarning(s),
            "1 vertex line in the scope is also used by faces outside it (line 4); their other "
            "faces change too");
  s.shared_lines = 7;
  s.first_shared_lines = {0, 1, 2, 3, 4};
  EXPECT_EQ(SharedLinesWarning(s),
            "7 vertex lines in the scope are also used by faces outside it (lines 1, 2, 3, 4, 5, "
            "...); their other faces change too");
}

TEST(ModelScope, ScopeText) {
  MapScope s;
  s.texture = "";
  s.face_tag = 100;
  s.clump_tag = 2;
  s.proto = "bark";
  EXPECT_EQ(ScopeText(s), "untextured faces, face tag 100, clump tag 2, proto 'bark'");
}

std::vector<std::string> MapLines(const LineList& in, const MapParameters& p,
                                  ScopeSelection* selection);

TEST(ModelScope, BoundsComeFromTheScopeAlone) {
  const LineList in = LineList::FromBytes(kModel);
  MapParameters p;  // front: u from x, v from y
  p.scope.texture = "wood";
  const auto out = MapLines(in, p, nullptr);
  // The door spans x 0..1 and y 0..2 although the model reaches 9.
  EXPECT_EQ(out[3], "vertex 1 0 0 uv 1.000000 1.000000");
  EXPECT_EQ(out[4], "vertex 1 2 0 uv 1.000000 0.000000");
  EXPECT_EQ(out[18], in[18]);
}

std::vector<std::string> MapLines(const LineList& in, const MapParameters& p,
                                  ScopeSelection* selection) {
  TkvVantexer mapper;
  LineList out;
  MapUVInScope(mapper, in, out, p, {}, selection);
  return out.ToVector();
}

MapParameters TopView() {
  MapParameters p;
  p.AxisX = 1;
  p.AngleDeg = 90;
  return p;
}

// Without a scope the rewrite is MapUV's, line for line, on every real file.
TEST(ModelScopeCorpus, WithoutAScopeTheRewriteIsUnchanged) {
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

TEST(ModelScopeCorpus, SkyTextureRewritesItsOwnQuadOnly) {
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

TEST(ModelScopeCorpus, AshTreeBarkByProtoClumpTagOrSection) {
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

TEST(ModelScopeCorpus, WallFaceTag200TakesBothFaces) {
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

TEST(ModelScope, InPlaceRewriteOfNothingTouchesNoFile) {
  const testing_support::TempFolder folder;
  const fs::path& dir = folder.path();
  const std::string model = (dir / "door.rwx").string();
  testing_support::WriteBytes(model, kModel);
  TkvVantexer mapper;
  LineList in, out;
  MapParameters p;
  p.scope.proto = "window";
  EXPECT_THROW(RewriteModelScriptInScope(model, mapper, in, out, p), NothingInScope);
  EXPECT_EQ(testing_support::FileNames(dir), std::set<std::string>{"door.rwx"});
  EXPECT_EQ(testing_support::ReadBytes(model), std::string(kModel));

  p.scope.proto = "door";
  ScopeSelection s;
  RewriteModelScriptInScope(model, mapper, in, out, p, {}, {}, &s);
  EXPECT_EQ(s.vertex_lines, 3u);
  EXPECT_EQ(testing_support::FileNames(dir), (std::set<std::string>{"door.bak", "door.rwx"}));
  const LineList written = LoadLines(model);
  EXPECT_EQ(written[3], "vertex 1 0 0 uv 1.000000 1.000000");
  EXPECT_EQ(written[18], "vertex 0 0 0");
}

}  // namespace
}  // namespace vantexer
