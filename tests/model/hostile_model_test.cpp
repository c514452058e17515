// Model scripts built to hurt the reader: deep nesting, a million faces, indices out of range,
// unknown protos, long instance chains, a concave 12-sided polygon. Each is read with warnings
// and without a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mapping/line_list.h"
#include "model/model.h"
#include "model/model_summary.h"

namespace vantexer {
namespace {

Model Read(const std::string& text) { return ReadModel(LineList::FromBytes(text)); }

TEST(HostileModel, DeepNestingOpenAndClosed) {
  constexpr int kDepth = 100000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "clumpbegin\ntranslate 0 1 0\nvertex 0 0 0\n";
  text += "triangle 1 1 1\n";
  std::string closed = text;
  for (int i = 0; i < kDepth; ++i) closed += "clumpend\n";

  const Model m = Read(closed);
  EXPECT_EQ(m.scopes.size(), kDepth + 1u);
  EXPECT_TRUE(m.warnings.empty());
  ASSERT_EQ(m.faces.size(), 1u);
  EXPECT_TRUE(m.faces[0].valid);
  // Each clump lifts the next by 1: the deepest vertex sits at kDepth.
  EXPECT_EQ(m.World(m.vertices.back()).y, kDepth);

  const Model open = Read(text);
  EXPECT_EQ(open.warnings.size() + open.warnings_not_kept, static_cast<std::size_t>(kDepth));
  EXPECT_EQ(open.warnings.size(), Model::kMaxKeptWarnings);
  EXPECT_EQ(open.scopes[1].end_line, kNoIndex);
}

TEST(HostileModel, AMillionFacesHalfOutOfRange) {
  std::string text = "clumpbegin\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
  text.reserve(20'000'000);
  for (int i = 0; i < 500000; ++i) text += "triangle 1 2 3\ntriangle 1 2 4\n";
  text += "clumpend\n";
  const Model m = Read(text);
  ASSERT_EQ(m.faces.size(), 1000000u);
  std::size_t valid = 0;
  for (const auto& f : m.faces) valid += f.valid;
  EXPECT_EQ(valid, 500000u);
  EXPECT_EQ(m.face_vertices.size(), 1500000u);
  EXPECT_EQ(m.warnings.size() + m.warnings_not_kept, 500000u);
  const ModelSummary s = Summarize(m);
  EXPECT_EQ(s.triangles, 1000000u);
  ASSERT_EQ(s.textures.size(), 1u);
  EXPECT_EQ(s.textures[0].faces, 500000u);
}

TEST(HostileModel, UnknownProtosAndALongInstanceChain) {
  // Each proto instances the one before it twice: 2^60 faces drawn if all were expanded.
  std::string text = "protobegin p0\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 1 2 3\n"
                     "protoend\n";
  for (int i = 1; i <= 60; ++i) {
    const std::string me = "p" + std::to_string(i), before = "p" + std::to_string(i - 1);
    text += "protobegin " + me + "\nprotoinstance " + before + "\ntranslate 1 0 0\nprotoinstance " +
            before + "\nprotoinstance ghost\nprotoend\n";
  }
  text += "clumpbegin\nprotoinstance p60\nprotoinstance nobody\nclumpend\n";
  const Model m = Read(text);
  EXPECT_EQ(m.instances.size(), 121u);
  std::size_t unknown = 0;
  for (const auto& w : m.warnings) unknown += w.message.find("unknown proto") != std::string::npos;
  EXPECT_EQ(unknown, 61u);
  EXPECT_EQ(m.drawn_faces, std::uint64_t{1} << 60);
  std::uint64_t drawn = 0;
  EXPECT_FALSE(ForEachDrawnFace(m, [&](const DrawnFace&) { ++drawn; }, 5000));
  EXPECT_LE(drawn, 5000u);
  EXPECT_GT(drawn, 1000u);
  // Said at the instance that draws them (the line of "protoinstance p60").
  bool said = false;
  for (const auto& w : m.warnings) {
    said |= w.line + 1 == 368 && w.message.find("previews and world bounds stop") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

TEST(HostileModel, ProtoChainDeeperThanTheCallStack) {
  constexpr int kChain = 100000;
  std::string text = "protobegin p0\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 1 2 3\n"
                     "protoend\n";
  for (int i = 1; i <= kChain; ++i) {
    text += "protobegin p" + std::to_string(i) + "\ntranslate 0 0 1\nprotoinstance p" +
            std::to_string(i - 1) + "\nprotoend\n";
  }
  text += "protoinstance p" + std::to_string(kChain) + "\n";
  const Model m = Read(text);
  EXPECT_TRUE(m.warnings.empty());
  std::uint64_t drawn = 0;
  double z = 0;
  EXPECT_TRUE(ForEachDrawnFace(m, [&](const DrawnFace& d) {
    ++drawn;
    z = d.placement->Apply({}).z;
  }));
  EXPECT_EQ(drawn, 1u);
  EXPECT_EQ(z, kChain);
}

TEST(HostileModel, ConcaveTwelveSidedPolygon) {
  // A star: every other corner pulled in.
  std::string text = "clumpbegin\n";
  for (int i = 0; i < 12; ++i) {
    const double r = i % 2 ? 0.3 : 1.0;
    const double a = i * 3.14159265358979 / 6;
    text += "vertex " + std::to_string(r * std::cos(a)) + " " + std::to_string(r * std::sin(a)) +
            " 0\n";
  }
  text += "polygon 12 1 2 3 4 5 6 7 8 9 10 11 12 tag 100\npolygon 12 1 2 3\nclumpend\n";
  const Model m = Read(text);
  ASSERT_EQ(m.faces.size(), 2u);
  EXPECT_TRUE(m.faces[0].valid);
  EXPECT_EQ(m.faces[0].count, 12u);
  EXPECT_EQ(m.faces[0].tag, 100);
  EXPECT_FALSE(m.faces[1].valid);
  EXPECT_EQ(m.warnings.size(), 1u);
}

TEST(HostileModel, HugeNumbersStayFiniteOrAreFlagged) {
  const Model m = Read(
      "clumpbegin\nscale 1e200 1e200 1e200\nvertex 1e200 0 0\nvertex 1 0 0\n"
      "vertex 1e400 0 0\ntriangle 1 2 2\nclumpend\n");
  ASSERT_EQ(m.vertices.size(), 3u);
  EXPECT_FALSE(m.vertices[0].placed);  // 1e400 in the world
  EXPECT_TRUE(m.vertices[1].placed);
  EXPECT_FALSE(m.vertices[2].readable);  // beyond the range of a double
  const ModelSummary s = Summarize(m);
  EXPECT_FALSE(s.world_bounds);  // the only face uses the vertex out of range
}

TEST(HostileModel, PlacementTimesTransformOutOfRangeKeepsFramesFinite) {
  // Each of the clump's placement and the transform in force is in range; their product is not.
  const Model m = Read(
      "clumpbegin\nscale 1e200 1 1\nclumpbegin\nscale 1e200 1 1\nvertex 1 0 0\nvertex 0 1 0\n"
      "clumpend\nclumpend\n");
  ASSERT_EQ(m.vertices.size(), 2u);
  for (const Matrix4& frame : m.frames) {
    for (const auto& row : frame.m) {
      for (const double d : row) EXPECT_TRUE(std::isfinite(d));
    }
  }
  EXPECT_TRUE(m.vertices[1].placed);
  ASSERT_FALSE(m.warnings.empty());
  EXPECT_EQ(m.warnings.back().line, 4u);
}

}  // namespace
}  // namespace vantexer
