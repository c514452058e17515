// The projection report on model scripts: generated shapes whose answers are worked out by hand,
// real files from the corpus, and the promise that what is reported is what `map` writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "base/mapping_method.h"
#include "model/model.h"
#include "report/map_check.h"
#include "report/projection_report.h"
#include "report/report_scripts.h"
#include "report_text/map_check_text.h"
#include "report_text/projection_text.h"
#include "support/files.h"

namespace vantexer {
namespace {

// The flags of the worked face on line `line` (from 1), or 0xFF when it is not worked.
FaceFlags NewFlagsAt(const Checked& c, std::uint32_t line) {
  for (const WorkedFace& w : c.report.faces) {
    if (c.model.faces[w.face].line + 1 == line) return w.new_flags;
  }
  return 0xFF;
}

TEST(ReportScriptsTest, BoxUnderEachFixedMethod) {
  // The side a method looks at is fine, the one opposite mirrored, the four others edge-on.
  constexpr int kOpposite[] = {kBack, kFront, kBottom, kTop, kRight, kLeft};
  for (int method = 0; method < 6; ++method) {
    SCOPED_TRACE(kSides[method]);
    const Checked c = Check(Box(), Method(method));
    ASSERT_EQ(c.report.faces.size(), 6u);
    for (int side = 0; side < 6; ++side) {
      SCOPED_TRACE(kSides[side]);
      const FaceFlags expected = side == method              ? 0
                                 : side == kOpposite[method] ? kFaceMirrored
                                                             : kFaceZeroArea;
      EXPECT_EQ(NewFlagsAt(c, static_cast<std::uint32_t>(3 * side + 13)), expected);
    }
    EXPECT_EQ(c.report.new_counts, (FlagCounts{0, 0, 4, 1, 0, 1}));
    // The file has no uv.
    EXPECT_EQ(c.report.current_counts, (FlagCounts{0, 6, 0, 0, 0, 0}));
    EXPECT_FALSE(c.report.flat_u || c.report.flat_v);
    EXPECT_NEAR(c.report.range_squeeze, 1, 1e-12);
  }
}

TEST(ReportScriptsTest, BoxTexturesEachFindTheirOwnSide) {
  const Checked c = Check(Box(), Method(kTop));
  // Sorted by name: back, bottom, front, left, right, top.
  const std::vector<std::string> order = {"back", "bottom", "front", "left", "right", "top"};
  ASSERT_EQ(c.report.groups.size(), 6u);
  for (std::size_t g = 0; g < 6; ++g) {
    const TextureGroup& group = c.report.groups[g];
    SCOPED_TRACE(order[g]);
    EXPECT_EQ(group.texture, order[g]);
    EXPECT_EQ(group.faces, 1u);
    EXPECT_DOUBLE_EQ(group.area, 4);
    EXPECT_EQ(FixedMethodName(group.best_method), order[g]);
    EXPECT_DOUBLE_EQ(group.clean_share, 1);
    EXPECT_EQ(group.spoiled_area[static_cast<std::size_t>(group.best_method)], 0);
  }
  EXPECT_EQ(MapWarningLine("box.rwx", MapCheckOf(c.report)),
            "box.rwx: 4 of 6 faces got zero-area uv and 1 mirrored uv; see `vantexer-cli check`");
}

// A gable roof over x 0..2 and z 0..2 with its ridge at height h along x: two quads facing up and
// out, one texture.
std::string Roof(double h) {
  const std::string height = std::to_string(h);
  return "clumpbegin\n"
         "texture roof\n"
         "vertex 0 0 2\n"
         "vertex 2 0 2\n"
         "vertex 2 " +
         height +
         " 1\n"
         "vertex 0 " +
         height +
         " 1\n"
         "vertex 2 0 0\n"
         "vertex 0 0 0\n"
         "quad 1 2 3 4\n"  // line 9: facing +z and up
         "quad 5 6 4 3\n"  // line 10: facing -z and up
         "clumpend\n";
}

TEST(ReportScriptsTest, SteepAndShallowRoofsSeenFromTop) {
  // Top sees each roof quad 2 wide and 1 deep while it is 2 wide and sqrt(1 + h^2) up the slope:
  // a stretch of sqrt(1 + h^2), above 2 from h = sqrt 3 on.
  struct Row {
    double h;
    FaceFlags flags;
    const char* best;
    double clean_share;
  } rows[] = {{0.5, 0, "top", 1},
              {1.7, 0, "top", 1},
              {1.8, kFaceStretched, "front", 0.5},
              {2.75, kFaceStretched, "front", 0.5}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.h);
    const Checked c = Check(Roof(row.h), Method(kTop));
    EXPECT_EQ(NewFlagsAt(c, 9), row.flags);
    EXPECT_EQ(NewFlagsAt(c, 10), row.flags);
    ASSERT_EQ(c.report.groups.size(), 1u);
    const TextureGroup& roof = c.report.groups[0];
    // Front and Back each mirror one slope and see the other fine, Left and Right see both
    // edge-on, Bottom mirrors both: once Top stretches both slopes, Front leaves more clean.
    EXPECT_EQ(FixedMethodName(roof.best_method), row.best);
    EXPECT_EQ(roof.spoiled_area[kTop], 0);
    EXPECT_NEAR(roof.clean_share, row.clean_share, 1e-12);
    EXPECT_EQ(roof.NeedsSeveralProjections(), row.clean_share < 0.7);
    if (row.flags != 0) {
      const WorkedFace& face = c.report.faces[0];
      EXPECT_EQ(
          FaceProblemText(c.model, c.report, face, Method(kTop)),
          "stretched uv " + std::string(row.h == 2.75 ? "2.9" : "2.1") + " to 1 (steep to Top)");
    }
  }
}

TEST(ReportScriptsTest, TwoSidedPanel) {
  // Two faces over the same four vertex lines in opposite order: under any shared uv one of them
  // is mirrored.
  for (int method = 0; method < 6; ++method) {
    SCOPED_TRACE(kSides[method]);
    const Checked c = Check(kPanel, Method(method));
    const bool facing = method == kFront || method == kBack;
    EXPECT_EQ(c.report.new_counts.mirrored, facing ? 1u : 0u);
    EXPECT_EQ(c.report.new_counts.zero_area, facing ? 0u : 2u);
    EXPECT_EQ(c.report.current_counts, (FlagCounts{0, 0, 0, 1, 0, 1}));
    ASSERT_EQ(c.report.groups.size(), 1u);
    EXPECT_EQ(c.report.groups[0].best_method, kFront);  // Back spoils as much: the tie is Front's
    EXPECT_DOUBLE_EQ(c.report.groups[0].clean_share, 0.5);
    EXPECT_TRUE(c.report.groups[0].NeedsSeveralProjections());
  }
}

// Under a whole-model projection a face's problem is not told against the main window's method
// (the run never looked from there): the cylinder names itself.
TEST(ReportScriptsTest, WholeModelProblemsNameTheProjection) {
  MapParameters p = Method(kFront);
  p.projection.kind = ProjectionKind::kCylinder;
  const Checked c = Check(kPanel, p);
  std::size_t told = 0;
  for (const WorkedFace& face : c.report.faces) {
    if (!(face.new_flags & kFaceMirrored)) continue;
    EXPECT_EQ(FaceProblemText(c.model, c.report, face, p),
              "mirrored uv (faces away from the cylinder projection)");
    ++told;
  }
  EXPECT_EQ(told, 1u);
}

TEST(ReportScriptsTest, WorkedFacesAreTheFacesWhoseLinesAreRewritten) {
  const std::string script =
      "clumpbegin\n"
      "#texbegin walls\n"
      "vertex 0 0 0\n"     // 1
      "vertex 1 0 0\n"     // 2
      "vertex 1 1 0\n"     // 3
      "vertex 0 x 0\n"     // 4: cannot be read
      "vertexext 0 1 0\n"  // 5: never rewritten
      "#texend walls\n"
      "vertex 0 1 0\n"  // 6: outside the section
      "vertex 0 1 0\n"  // 7
      "#point 5 5 5\n"
      "triangle 1 2 3\n"  // line 12: worked
      "triangle 1 3 4\n"  // line 13: a line that cannot be read
      "triangle 1 3 5\n"  // line 14: a VertexExt line
      "triangle 1 3 6\n"  // line 15: a line outside the section
      "triangle 1 2 9\n"  // line 16: an index out of range
      "clumpend\n";
  MapParameters params;
  params.SectionName = "walls";
  params.AcceptPoint = true;
  const Checked c = Check(script, params);
  ASSERT_EQ(c.report.faces.size(), 1u);
  EXPECT_EQ(c.model.faces[c.report.faces[0].face].line + 1, 12u);
  EXPECT_EQ(c.report.faces[0].new_flags, 0);

  // Without the section, the face on line 15 is worked too, and the #point line (not a face's
  // vertex) widens the bounds of the whole-model run.
  params.SectionName.clear();
  const Checked all = Check(script, params);
  ASSERT_EQ(all.report.faces.size(), 2u);
  EXPECT_EQ(all.model.faces[all.report.faces[1].face].line + 1, 15u);
  EXPECT_EQ(all.report.written.uv[0].u, 0);
  EXPECT_EQ(all.report.written.uv[1].u, 0.2);  // x 1 of 0..5
}

// The uv the report takes for each vertex line are the ones MapUV writes on it.
void ExpectReportedIsWritten(const LineList& lines, const Model& model,
                             const ProjectionReport& report, const MapParameters& params) {
  TkvVantexer mapper;
  LineList out;
  mapper.MapUV(lines, out, params);
  const Model written = ReadModel(out);
  ASSERT_EQ(written.vertices.size(), model.vertices.size());
  for (std::size_t v = 0; v < model.vertices.size(); ++v) {
    if (!report.written.written[v]) continue;
    SCOPED_TRACE(model.vertices[v].line + 1);
    ASSERT_TRUE(written.vertices[v].has_uv);
    EXPECT_EQ(written.vertices[v].u, report.written.uv[v].u);
    EXPECT_EQ(written.vertices[v].v, report.written.uv[v].v);
  }
}

// A byte order mark before the first line hides that vertex line neither from the rewrite nor
// from the report.
TEST(ReportScriptsTest, AByteOrderMarkHidesNoVertexLine) {
  const std::string script =
      "\xEF\xBB\xBF"
      "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\ntriangle 1 2 3\n";
  const MapParameters params;
  const Checked c = Check(script, params);
  EXPECT_TRUE(c.model.warnings.empty());
  ASSERT_EQ(c.report.faces.size(), 1u);
  ASSERT_EQ(c.report.written.written.size(), 3u);
  EXPECT_TRUE(c.report.written.written[0]);
  ExpectReportedIsWritten(c.lines, c.model, c.report, params);
}

std::filesystem::path CorpusFolder() {
  return std::filesystem::path(VANTEXER_SHARED_DIR) / "corpus" / "rwx";
}

Checked CheckCorpusFile(const std::string& name, const MapParameters& params) {
  const auto bytes = testing_support::ReadBytes(CorpusFolder() / name);
  EXPECT_TRUE(bytes.has_value()) << name;
  return Check(bytes.value_or(""), params);
}

TEST(ReportScriptsTest, CorpusFilesWorkedByHand) {
  struct Group {
    std::optional<std::string> texture;
    std::size_t faces;
    int best;
    double clean_share;
  };
  struct Row {
    const char* file;
    FlagCounts new_counts, current_counts;
    bool flat_v;
    std::vector<Group> groups;
  } rows[] = {
      // A red square at y = 0 made of two triangles facing down, no uv: Front sees it edge-on
      // (every v the same); Bottom sees both the right way round.
      {"unity-rwx__fixtures-double-sided.rwx",
       {0, 0, 2, 0, 0, 0},
       {0, 2, 0, 0, 0, 0},
       true,
       {{std::nullopt, 2, kBottom, 1}}},
      // A panel of two quads over four vertices in opposite order (front and back faces), with
      // uv laid as Front lays them.
      {"vwop__p_w200.rwx",
       {0, 0, 0, 1, 0, 1},
       {0, 0, 0, 1, 0, 1},
       false,
       {{"tile32", 2, kFront, 0.5}}},
      // A floor tile 0.2 by 0.1 at y = 0, down and up face, no uv: Top and Bottom each mirror one,
      // Top wins the tie. Top's ranges squeeze the tile exactly 2 to 1: not stretched.
      {"rwxviewer__test-bom.rwx",
       {0, 0, 2, 0, 0, 0},
       {0, 2, 0, 0, 0, 0},
       true,
       {{std::nullopt, 2, kTop, 0.5}}},
      // A proto quad facing +z, two triangles facing -z (untextured) and a polygon facing -y
      // ("droplet", uv laid as Top would, seen from below: mirrored).
      {"three-rwx-loader__cube.rwx",
       {0, 0, 1, 2, 0, 1},
       {0, 3, 0, 1, 0, 0},
       false,
       {{std::nullopt, 3, kFront, 0.5}, {"droplet", 1, kBottom, 1}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file);
    const MapParameters params;
    const Checked c = CheckCorpusFile(row.file, params);
    EXPECT_EQ(c.report.new_counts, row.new_counts);
    EXPECT_EQ(c.report.current_counts, row.current_counts);
    EXPECT_EQ(c.report.flat_v, row.flat_v);
    ASSERT_EQ(c.report.groups.size(), row.groups.size());
    for (std::size_t g = 0; g < row.groups.size(); ++g) {
      SCOPED_TRACE(g);
      EXPECT_EQ(c.report.groups[g].texture, row.groups[g].texture);
      EXPECT_EQ(c.report.groups[g].faces, row.groups[g].faces);
      EXPECT_EQ(FixedMethodName(c.report.groups[g].best_method),
                FixedMethodName(row.groups[g].best));
      EXPECT_NEAR(c.report.groups[g].clean_share, row.groups[g].clean_share, 1e-12);
    }
    ExpectReportedIsWritten(c.lines, c.model, c.report, params);
  }
}

TEST(ReportScriptsTest, CorpusBestMethodLeavesMostCleanWhenMappedAlone) {
  std::size_t groups_checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusFolder())) {
    if (entry.path().extension() != ".rwx") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const Checked c = CheckCorpusFile(name, MapParameters{});
    ExpectReportedIsWritten(c.lines, c.model, c.report, MapParameters{});
    for (const TextureGroup& group : c.report.groups) {
      SCOPED_TRACE(group.texture.value_or("(none)"));
      // `check --method M --texture T` for each fixed method M.
      std::array<double, 6> fine{};
      for (int method = 0; method < 6; ++method) {
        MapParameters params = Method(method);
        params.scope.texture = group.texture.value_or("");
        const ProjectionReport alone = BuildProjectionReport(c.lines, c.model, params);
        EXPECT_EQ(alone.faces.size(), group.faces);
        EXPECT_DOUBLE_EQ(SpoiledArea(alone),
                         group.spoiled_area[static_cast<std::size_t>(method)]);
        fine[static_cast<std::size_t>(method)] = FineArea(alone);
      }
      // The best method leaves the most area clean, and its share is the one shown.
      const double best = fine[static_cast<std::size_t>(group.best_method)];
      for (int method = 0; method < 6; ++method) {
        EXPECT_GE(best, fine[static_cast<std::size_t>(method)] * (1 - 1e-9)) << method;
      }
      if (group.area > 0) {
        EXPECT_NEAR(group.clean_share, best / group.area, 1e-9);
      }
      ++groups_checked;
    }
  }
  EXPECT_GT(groups_checked, 20u);
}

// Boxes in a grid of 90 by 100, every third one sheared in its horizontal plane and each drawn
// out in depth 1 to 4 times, each in one of seven textures with one face of every box in "t0":
// enough faces for the report to be shared between threads.
std::string ManyBoxes(int boxes) {
  std::string script = "clumpbegin\n";
  static constexpr int kCorner[8][3] = {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                                        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
  static constexpr int kQuads[6][4] = {{1, 2, 3, 4}, {6, 5, 8, 7}, {4, 3, 7, 8},
                                       {5, 6, 2, 1}, {5, 1, 4, 8}, {2, 6, 7, 3}};
  for (int b = 0; b < boxes; ++b) {
    const double turn = b % 3 == 0 ? 0.3 : 0.0;
    for (const auto& c : kCorner) {
      const double x = 10 * (b % 90) + c[0] - turn * c[2];
      const double z = 10 * (b / 90) + (c[2] + turn * c[0]) * (1 + b % 4);
      script += "vertex " + std::to_string(x) + " " + std::to_string(c[1]) + " " +
                std::to_string(z) + "\n";
    }
    for (int q = 0; q < 6; ++q) {
      script += "texture t" + std::to_string((q == 5 ? b * 7 : b) % 7) + "\nquad";
      for (const int k : kQuads[q]) script += " " + std::to_string(8 * b + k);
      script += "\n";
    }
  }
  return script + "clumpend\n";
}

TEST(ReportScriptsTest, ThreadsChangeNothing) {
  const LineList lines = LineList::FromBytes(ManyBoxes(9000));
  const Model model = ReadModel(lines);
  ASSERT_EQ(model.faces.size(), 54000u);
  const MapParameters params = Method(kTop);
  const ProjectionReport automatic = BuildProjectionReport(lines, model, params);
  for (const std::size_t threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    ReportInputs inputs = ReportInputsFor(lines, model, params);
    inputs.threads = threads;
    const ProjectionReport report = ComputeProjectionReport(std::move(inputs));
    ASSERT_EQ(report.faces.size(), automatic.faces.size());
    for (std::size_t i = 0; i < report.faces.size(); ++i) {
      ASSERT_EQ(report.faces[i].face, automatic.faces[i].face);
      ASSERT_EQ(report.faces[i].new_flags, automatic.faces[i].new_flags);
      ASSERT_EQ(report.faces[i].current_flags, automatic.faces[i].current_flags);
    }
    EXPECT_EQ(report.new_counts, automatic.new_counts);
    ASSERT_EQ(report.groups.size(), 7u);
    for (std::size_t g = 0; g < report.groups.size(); ++g) {
      EXPECT_EQ(report.groups[g].faces, automatic.groups[g].faces);
      EXPECT_EQ(report.groups[g].spoiled_area, automatic.groups[g].spoiled_area);
      EXPECT_EQ(report.groups[g].clean_share, automatic.groups[g].clean_share);
    }
  }
  // Top sees the top faces fine, the bottom ones mirrored and the sides edge-on: the shear and
  // the depth keep every side upright.
  EXPECT_EQ(automatic.new_counts.fine, 9000u);
  EXPECT_EQ(automatic.new_counts.mirrored, 9000u);
  EXPECT_EQ(automatic.new_counts.zero_area, 36000u);
}

}  // namespace
}  // namespace vantexer
