// The model reader on the real model scripts of the shared corpus, when it is there (the five
// bundled in tests/fixtures/rwx are read always).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mapping/model_file.h"
#include "model/model.h"
#include "model/model_summary.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
const fs::path kFixtures = fs::path(VANTEXER_SOURCE_DIR) / "tests/fixtures/rwx";

// The file from the bundled fixtures when it is there, else from the shared corpus; empty when
// neither has it.
fs::path ModelScript(const std::string& name) {
  if (fs::exists(kFixtures / name)) return kFixtures / name;
  if (fs::exists(kCorpus / name)) return kCorpus / name;
  return {};
}

#define SKIP_WITHOUT(path, name) \
  if ((path).empty()) GTEST_SKIP() << "no " << (name) << " in " << kFixtures << " or " << kCorpus

ModelSummary SummaryOf(const fs::path& file) { return Summarize(ReadModel(LoadLines(file))); }

TEST(ModelCorpus, CountsOverEveryFile) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no shared corpus at " << kCorpus;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() == ".rwx") files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 15u);
  std::size_t vertex_lines = 0, quads = 0, triangles = 0, polygons = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const Model model = ReadModel(LoadLines(file));
    const ModelSummary s = Summarize(model);
    vertex_lines += s.vertex_lines;
    quads += s.quads;
    triangles += s.triangles;
    polygons += s.polygons;
    // Every face of these files is well formed, and every vertex readable and placed.
    for (const auto& f : model.faces) EXPECT_TRUE(f.valid) << "line " << f.line + 1;
    for (const auto& v : model.vertices) EXPECT_TRUE(v.readable && v.placed) << v.line + 1;
  }
  EXPECT_EQ(vertex_lines, 7516u);
  EXPECT_EQ(quads, 3156u);
  EXPECT_EQ(triangles, 2510u);
  EXPECT_EQ(polygons, 3u);
}

TEST(ModelCorpus, SkyBoxIsTurnedAndScaledIntoTheWorld) {
  const fs::path file = ModelScript("sdl-3dworld__skyo33.rwx");
  SKIP_WITHOUT(file, "skyo33");
  const ModelSummary s = SummaryOf(file);
  EXPECT_EQ(s.unreferenced_vertex_lines, 2u);
  EXPECT_EQ(s.shared_vertex_lines, 2u);
  ASSERT_TRUE(s.bounds && s.world_bounds);
  EXPECT_NEAR(s.bounds->max.y - s.bounds->min.y, 2.0, 1e-9);
  // Z-up, turned by Rotate 1 0 0 -90 and scaled by .1 after the proto's Transform lifts it by 1.
  EXPECT_NEAR(s.world_bounds->min.y, 0.0, 1e-9);
  EXPECT_NEAR(s.world_bounds->max.y, 0.2, 1e-9);
  EXPECT_EQ(s.textures.size(), 5u);
}

TEST(ModelCorpus, AvatarPartsAssembleFromTheFloor) {
  const fs::path file = ModelScript("sdl-3dworld__sv-nutcracker1avblue.rwx");
  SKIP_WITHOUT(file, "the blue avatar");
  const ModelSummary s = SummaryOf(file);
  ASSERT_TRUE(s.bounds && s.world_bounds);
  // The parts sit around the origin until their clumps place them.
  EXPECT_LT(s.bounds->min.y, -0.1);
  EXPECT_NEAR(s.world_bounds->min.y, 0.0, 1e-6);
  EXPECT_NEAR(s.world_bounds->max.y, 0.39, 0.005);
  EXPECT_EQ(s.protos.size(), 39u);
}

TEST(ModelCorpus, CubeFacesAreInstancedAroundTheOrigin) {
  const fs::path file = ModelScript("three-rwx-loader__cube.rwx");
  SKIP_WITHOUT(file, "the cube");
  const Model model = ReadModel(LoadLines(file));
  ASSERT_EQ(model.protos.size(), 1u);
  EXPECT_EQ(model.protos[0].instances.size(), 4u);
  Box box{{1e9, 1e9, 1e9}, {-1e9, -1e9, -1e9}};
  std::size_t instanced = 0;
  ForEachDrawnFace(model, [&](const DrawnFace& d) {
    if (d.instance == kNoIndex) return;
    ++instanced;
    for (const std::uint32_t v : model.FaceVertices(model.faces[d.face])) {
      const Vec3 p = d.placement->Apply(model.World(model.vertices[v]));
      box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
      box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
  });
  EXPECT_EQ(instanced, 4u);
  for (const double c : {box.min.x, box.min.y, box.min.z}) EXPECT_NEAR(c, -0.1, 1e-9);
  for (const double c : {box.max.x, box.max.y, box.max.z}) EXPECT_NEAR(c, 0.1, 1e-9);
}

TEST(ModelCorpus, WallFaceCarriesItsTag) {
  const fs::path file = ModelScript("vwop__p_w200.rwx");
  SKIP_WITHOUT(file, "the wall");
  const ModelSummary s = SummaryOf(file);
  // Two faces over the same four vertices in opposite order: a two-sided picture surface.
  EXPECT_EQ(s.face_tags.at(200), 2u);
  EXPECT_EQ(s.quads, 2u);
}

}  // namespace
}  // namespace vantexer
