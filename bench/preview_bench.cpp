// How fast the model preview follows a change of the mapping: the new uv of a model of 100,000
// vertex lines projected again and written into the buffer the 3D view uploads, as the preview
// does for each change (the upload itself is one copy of that buffer). Needs no display.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "base/mapping_method.h"
#include "scene/preview_session.h"

namespace vantexer {
namespace {

// A wavy sheet of `side` x `side` vertex lines with uv, in one clump, drawn as quads between
// neighbours: (side - 1)^2 faces.
LineList SheetModel(int side) {
  std::string text = "modelbegin\nclumpbegin\ntexture sheet\n";
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      const double x = column * 0.01, z = row * 0.01;
      const double y = 0.05 * ((row * 7 + column * 3) % 11);
      text += "vertex " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) +
              " uv 0.5 0.5\n";
    }
  }
  for (int row = 0; row + 1 < side; ++row) {
    for (int column = 0; column + 1 < side; ++column) {
      const int a = row * side + column + 1;
      text += "quad " + std::to_string(a) + " " + std::to_string(a + side) + " " +
              std::to_string(a + side + 1) + " " + std::to_string(a + 1) + "\n";
    }
  }
  text += "clumpend\nmodelend\n";
  return LineList::FromBytes(std::move(text));
}

void BM_PreviewReprojectAndFill(benchmark::State& state) {
  PreviewSession session(SheetModel(static_cast<int>(state.range(0))));
  std::vector<float> buffer(2 * session.Mesh().CornerCount());
  MapParameters params;
  session.Project(params);  // finds the worked lines once, as opening the preview does
  int method = 0;
  for (auto _ : state) {
    // Each round a new method, as a click on the main window's method buttons gives.
    method = (method + 1) % 6;
    const AxisAngleDeg r = MethodRow(method).rotation;
    params.AxisX = r.AxisX;
    params.AxisY = r.AxisY;
    params.AxisZ = r.AxisZ;
    params.AngleDeg = r.AngleDeg;
    session.Project(params);
    session.FillCornerUv(true, buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(session.WorkedVertexLines());
  state.counters["corners"] = static_cast<double>(session.Mesh().CornerCount());
}
// 317 x 317 = 100,489 vertex lines.
BENCHMARK(BM_PreviewReprojectAndFill)->Arg(317)->Unit(benchmark::kMillisecond);

// The same under each whole-model projection (argument: box, cylinder, sphere, per face, and the
// planar kind with the aspect kept): each round a new range, as typing in a range box gives, so
// every round projects every face corner again and refills the buffer.
void BM_PreviewReprojectKind(benchmark::State& state) {
  PreviewSession session(SheetModel(317));
  std::vector<float> buffer(2 * session.Mesh().CornerCount());
  MapParameters params;
  const auto kind = static_cast<ProjectionKind>(state.range(0));
  params.projection.kind = kind;
  params.projection.keep_aspect = kind == ProjectionKind::kPlanar;
  session.Project(params);  // finds the worked faces once, as opening the preview does
  int round = 0;
  for (auto _ : state) {
    params.MaxU = 1 + 0.01 * (++round % 10);
    session.Project(params);
    session.FillCornerUv(true, buffer);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(kind == ProjectionKind::kPlanar ? "planar, aspect kept"
                                                 : std::string(KindRow(kind).name));
  state.counters["corners"] = static_cast<double>(session.Mesh().CornerCount());
}
BENCHMARK(BM_PreviewReprojectKind)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantexer

BENCHMARK_MAIN();
