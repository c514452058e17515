// What a model draws, for tests that hold a rewrite to leaving it alone: each face's kind,
// material, tag and corner positions (raw and placed), and each vertex line's words other than
// its uv pair and its "#n" comment.
#ifndef VANTEXER_TESTS_SUPPORT_SCENE_COMPARE_H_
#define VANTEXER_TESTS_SUPPORT_SCENE_COMPARE_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "mapping/line_list.h"
#include "model/model.h"

namespace vantexer::testing_support {

// The words of a vertex line that are not its uv pair (any case) nor a trailing comment.
inline std::string WordsBesidesUV(std::string_view line) {
  std::string cut(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < cut.size()) {
    while (at < cut.size() && static_cast<unsigned char>(cut[at]) <= 32) ++at;
    std::size_t end = at;
    while (end < cut.size() && static_cast<unsigned char>(cut[end]) > 32) ++end;
    if (end > at) words.push_back(cut.substr(at, end - at));
    at = end;
  }
  std::string kept;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() == 2 && (w[0] | 0x20) == 'u' && (w[1] | 0x20) == 'v') {
      i += 2;
      continue;
    }
    kept += w + ' ';
  }
  return kept;
}

// Expects `after` (read from `after_lines`) to draw exactly what `before` draws.
inline void ExpectSameScene(const Model& before, const LineList& before_lines, const Model& after,
                            const LineList& after_lines) {
  ASSERT_EQ(before.faces.size(), after.faces.size());
  for (std::size_t f = 0; f < before.faces.size(); ++f) {
    const ModelFace& a = before.faces[f];
    const ModelFace& b = after.faces[f];
    SCOPED_TRACE("face line " + std::to_string(a.line + 1));
    ASSERT_EQ(a.valid, b.valid);
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(before.materials[a.material], after.materials[b.material]);
    ASSERT_EQ(a.count, b.count);
    const auto ca = before.FaceVertices(a);
    const auto cb = after.FaceVertices(b);
    for (std::size_t i = 0; i < a.count; ++i) {
      const ModelVertex& va = before.vertices[ca[i]];
      const ModelVertex& vb = after.vertices[cb[i]];
      EXPECT_EQ(va.local, vb.local);
      if (va.placed && vb.placed) {
        EXPECT_EQ(before.World(va), after.World(vb));
      }
      EXPECT_EQ(WordsBesidesUV(before_lines[va.line]), WordsBesidesUV(after_lines[vb.line]));
      // Every face comes after every vertex it uses.
      EXPECT_LT(vb.line, b.line);
    }
  }
}

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_SUPPORT_SCENE_COMPARE_H_
