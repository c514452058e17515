// Scopes resolved on the model: which vertex lines a texture, a face tag, a clump tag or a
// proto selects.
#include "model/model_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scope_model.h"

namespace vantexer {
namespace {

// Line numbers from 1 that hold a 1 in the selection.
std::vector<std::size_t> Selected(const ScopeSelection& s) {
  std::vector<std::size_t> lines;
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    if (s.lines[i]) lines.push_back(i + 1);
  }
  return lines;
}

// The expected line numbers in the cases below count lines of this text, so adding or removing a
// line in it shifts them.
const char* const kModel = testing_support::kScopeModel;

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
      {"texture, any case, in two clumps", texture("BRICK"), {19, 20, 21, 22, 30, 31, 32}, 3, 3, 1},
      {"NULL: the untextured faces (the knob's proto starts untextured)",
       texture("NULL"),
       {9, 10, 11, 19, 20, 21},
       2,
       3,
       0},
      {"texture of a proto", texture("wood"), {3, 4, 5}, 1, 0, 0},
      {"face tag", face_tag_200, {19, 20, 21}, 1, 3, 0},
      {"clump tag: own faces and instanced protos, through frame to knob, no child clump",
       clump_tag_7,
       {3, 4, 5, 9, 10, 11, 19, 20, 21, 22},
       4,
       0,
       0},
      {"proto name without case", proto_door, {3, 4, 5}, 1, 0, 0},
      {"proto instanced only inside another", knob, {9, 10, 11}, 1, 0, 0},
      {"every option must hold", brick_tag_200, {}, 0, 0, 0},
      {"unknown texture", texture("glass"), {}, 0, 0, 0},
      {"no scope selects nothing", none, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopeSelection s = SelectScope(model, c.scope);
    // The selection has one entry per model line even when nothing matches.
    EXPECT_EQ(s.lines.size(), model.line_count);
    EXPECT_EQ(Selected(s), c.lines);
    EXPECT_EQ(s.vertex_lines, c.lines.size());
    EXPECT_EQ(s.faces, c.faces);
    EXPECT_EQ(s.shared_lines, c.shared);
    EXPECT_EQ(s.kept_vertex_lines, c.kept);
  }
}

// The selection is filled in by hand, so only the wording is tested, without a model.
TEST(ModelScope, SharedLinesWarningCountsAndNamesTheFirstLines) {
  ScopeSelection s;
  EXPECT_EQ(SharedLinesWarning(s), "");
  s.shared_lines = 1;
  s.first_shared_lines = {3};
  EXPECT_EQ(SharedLinesWarning(s),
            "1 vertex line in the scope is also used by faces outside it (line 4); their other "
            "faces change too");
  s.shared_lines = 7;
  // Only five of the seven lines are listed, so the message ends its list with an ellipsis.
  s.first_shared_lines = {0, 1, 2, 3, 4};
  EXPECT_EQ(SharedLinesWarning(s),
            "7 vertex lines in the scope are also used by faces outside it (lines 1, 2, 3, 4, 5, "
            "...); their other faces change too");
}

// Options that are set are joined by commas, from texture to proto.
TEST(ModelScope, ScopeText) {
  MapScope s;
  s.texture = "";
  s.face_tag = 100;
  s.clump_tag = 2;
  s.proto = "bark";
  EXPECT_EQ(ScopeText(s), "untextured faces, face tag 100, clump tag 2, proto 'bark'");
}

}  // namespace
}  // namespace vantexer
