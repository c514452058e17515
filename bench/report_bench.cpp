// Time of the projection report on a generated model of 1,000,000 faces (the goal: well under a
// second), as the command line's check and the model preview make it: the model already read,
// the report of one mapping with the best fixed method tried for every texture. The report uses
// one thread per processor, so the time shown is the time on the clock.
//
//   vantexer-report-bench [--faces=N] [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mapping/line_list.h"
#include "base/mapping_method.h"
#include "model/model.h"
#include "report/projection_report.h"

namespace vantexer {
namespace {

std::size_t g_faces = 1'000'000;

// Boxes of eight vertex lines and six outward quads, sheared and stretched at random, 400 to a
// clump (a part of the model); each part has one of 12 textures, and one face in six of another
// (a decal). A third of the vertex lines carry an old uv pair.
std::string GenerateModel(std::size_t faces) {
  std::string model = "modelbegin\n";
  model.reserve(faces * 60);
  std::uint64_t seed = 2024;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(seed >> 33);
  };
  auto number = [&next](double scale) {
    return scale * (static_cast<double>(next() % 2000000) / 1e6 - 1.0);
  };
  static constexpr int kCorner[8][3] = {{-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
                                        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}};
  static constexpr int kQuads[6][4] = {{1, 2, 3, 4}, {6, 5, 8, 7}, {4, 3, 7, 8},
                                       {5, 6, 2, 1}, {5, 1, 4, 8}, {2, 6, 7, 3}};
  char line[160];
  std::size_t written = 0;
  while (written < faces) {
    model += "clumpbegin\n";
    const unsigned texture = next() % 12;
    for (int box = 0; box < 400 && written < faces; ++box) {
      const double cx = number(100), cy = number(100), cz = number(100);
      const double sx = 0.1 + number(1) * number(1), sy = 0.5 + number(2) * number(2),
                   sz = 0.1 + number(1) * number(1);
      for (const auto& c : kCorner) {
        const double x = cx + sx * c[0], y = cy + sy * c[1] + 0.3 * c[0], z = cz + sz * c[2];
        if (next() % 3 == 0) {
          std::snprintf(line, sizeof line, "  vertex %.4f %.4f %.4f uv %.3f %.3f\n", x, y, z,
                        number(1), number(1));
        } else {
          std::snprintf(line, sizeof line, "  vertex %.4f %.4f %.4f\n", x, y, z);
        }
        model += line;
      }
      const int first = box * 8;
      for (const auto& q : kQuads) {
        if (written == faces) break;
        std::snprintf(line, sizeof line, "  texture wall%u\n  quad %d %d %d %d\n",
                      next() % 6 == 0 ? next() % 12 : texture, first + q[0], first + q[1],
                      first + q[2], first + q[3]);
        model += line;
        ++written;
      }
    }
    model += "clumpend\n";
  }
  model += "modelend\n";
  return model;
}

struct Fixture {
  LineList lines;
  Model model;
};

const Fixture& Model1() {
  static const Fixture fixture = [] {
    Fixture f;
    f.lines = LineList::FromBytes(GenerateModel(g_faces));
    f.model = ReadModel(f.lines);
    return f;
  }();
  return fixture;
}

MapParameters TopMethod() {
  MapParameters params;
  const AxisAngleDeg& top = kMappingMethods[2].rotation;
  params.AxisX = top.AxisX;
  params.AxisY = top.AxisY;
  params.AxisZ = top.AxisZ;
  params.AngleDeg = top.AngleDeg;
  return params;
}

void BM_ProjectionReport(benchmark::State& state) {
  const Fixture& f = Model1();
  const MapParameters params = TopMethod();
  for (auto _ : state) {
    ProjectionReport report = BuildProjectionReport(f.lines, f.model, params);
    benchmark::DoNotOptimize(report.faces.data());
  }
  state.counters["faces"] = static_cast<double>(f.model.faces.size());
  state.counters["textures"] =
      static_cast<double>(BuildProjectionReport(f.lines, f.model, params).groups.size());
}
BENCHMARK(BM_ProjectionReport)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

// The same report for one texture of the twelve (a scoped run, as the preview's scope picks it).
void BM_ProjectionReportOneTexture(benchmark::State& state) {
  const Fixture& f = Model1();
  MapParameters params = TopMethod();
  params.scope.texture = "wall3";
  for (auto _ : state) {
    ProjectionReport report = BuildProjectionReport(f.lines, f.model, params);
    benchmark::DoNotOptimize(report.faces.data());
  }
}
BENCHMARK(BM_ProjectionReportOneTexture)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--faces=", 8) == 0) {
      vantexer::g_faces = std::strtoull(argv[i] + 8, nullptr, 10);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      --i;
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
