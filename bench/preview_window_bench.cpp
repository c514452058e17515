// How long the model preview window keeps the GUI thread busy while a person types into a range
// box and clicks the method buttons, on a model of 448 x 448 = 200,704 vertex lines: every event
// the application handles is timed (the window's slots, the frames it applies, its painting),
// and so is each call that feeds it a change; the longest is the figure (the goal: under 50 ms),
// beside the longest without painting (the window's own slots and the frames it applies). The
// label names the longest event and the longest of each kind (Qt's event type numbers: 77 a
// window's repaint, 43 a frame posted back, 1 a timer). Needs a display with OpenGL (Xvfb:
// Qt's offscreen platform has none for the 3D view).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include "base/mapping_method.h"
#include "preview/model_preview_window.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;

// Times every event handled at the top level (not those sent from inside another's handling).
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    if (depth_ > 0) return QApplication::notify(receiver, event);
    ++depth_;
    QElapsedTimer timer;
    timer.start();
    // The receiver and the event may be gone once handled.
    const char* receiver_class = receiver->metaObject()->className();
    const int type = event->type();
    const bool handled = QApplication::notify(receiver, event);
    Note(timer.nsecsElapsed(), receiver_class, type);
    --depth_;
    return handled;
  }
  void Note(std::int64_t nanoseconds, const char* what = "a change fed", int type = 0) {
    std::int64_t& most = by_type_[type];
    most = std::max(most, nanoseconds);
    if (type != QEvent::UpdateRequest && type != QEvent::Paint) {
      longest_unpainted_ = std::max(longest_unpainted_, nanoseconds);
    }
    if (nanoseconds <= longest_) return;
    longest_ = nanoseconds;
    longest_what_ = std::string(what) + " event " + std::to_string(type);
  }
  // The longest of each kind of event, the longest first: "77: 570.1 ms, 43: 20.3 ms".
  std::string ByType() const {
    std::vector<std::pair<std::int64_t, int>> rows;
    for (const auto& [type, ns] : by_type_) rows.emplace_back(ns, type);
    std::sort(rows.rbegin(), rows.rend());
    std::string out;
    for (std::size_t i = 0; i < rows.size() && i < 4; ++i) {
      out += (i ? ", " : "") + std::to_string(rows[i].second) + ": " +
             std::to_string(static_cast<double>(rows[i].first) / 1e6) + " ms";
    }
    return out;
  }
  void Reset() {
    by_type_.clear();
    longest_unpainted_ = 0;
    longest_ = 0;
    longest_what_.clear();
  }
  const std::string& LongestWhat() const { return longest_what_; }
  double LongestMs() const { return static_cast<double>(longest_) / 1e6; }
  // The same without painting (the window's slots and the frames it applies).
  double LongestUnpaintedMs() const { return static_cast<double>(longest_unpainted_) / 1e6; }

 private:
  int depth_ = 0;
  std::int64_t longest_ = 0, longest_unpainted_ = 0;
  std::string longest_what_;
  std::map<int, std::int64_t> by_type_;
};

TimedApplication* app = nullptr;

// A wavy sheet of side x side vertex lines with uv, drawn as quads between neighbours, in two
// textures (every other row).
fs::path WriteGrid(int side) {
  const fs::path path = fs::temp_directory_path() / "vantexer-preview-window-bench.rwx";
  std::ofstream out(path, std::ios::binary);
  out << "modelbegin\nclumpbegin\n";
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      out << "vertex " << column * 0.01 << " " << 0.05 * ((row * 7 + column * 3) % 11) << " "
          << row * 0.01 << " uv 0.5 0.5\n";
    }
  }
  for (int row = 0; row + 1 < side; ++row) {
    out << (row % 2 == 0 ? "texture bark\n" : "texture leaf\n");
    for (int column = 0; column + 1 < side; ++column) {
      const int a = row * side + column + 1;
      out << "quad " << a << " " << a + side << " " << a + side + 1 << " " << a + 1 << "\n";
    }
  }
  out << "clumpend\nmodelend\n";
  return path;
}

// Handles events for `ms` milliseconds, as the time between two keystrokes.
void Pause(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A change fed to the window, timed like an event.
void Feed(ModelPreviewWindow& window, const MapParameters& params) {
  QElapsedTimer timer;
  timer.start();
  window.SetParameters(params);
  app->Note(timer.nsecsElapsed());
}

// Argument: the tab shown (0 the uv layout, 1 the report, 2 the changes).
void BM_PreviewWindowTyping(benchmark::State& state) {
  static const fs::path grid = WriteGrid(448);
  ModelPreviewWindow window;
  window.resize(1000, 640);
  window.show();
  window.Tabs()->setCurrentIndex(static_cast<int>(state.range(0)));
  QElapsedTimer open_timer;
  open_timer.start();
  if (!window.OpenModel(QString::fromStdString(grid.string()))) {
    state.SkipWithError("the grid could not be read");
    return;
  }
  const double open_ms = static_cast<double>(open_timer.nsecsElapsed()) / 1e6;
  MapParameters params;
  window.SetParameters(params);
  window.WaitForFrame();
  Pause(200);
  double settle_ms = 0;
  for (auto _ : state) {
    app->Reset();
    // "2.55" typed into max U, one keystroke each 80 ms, then taken back to "2.5"...
    for (const double max_u : {2.0, 2.0, 2.5, 2.55, 2.5}) {
      params.MaxU = max_u;
      Feed(window, params);
      Pause(80);
    }
    // ... then the method buttons clicked one after another, 250 ms apart.
    for (int method = 1; method < 6; ++method) {
      params.SetRotation(MethodRow(method).rotation);
      Feed(window, params);
      Pause(250);
    }
    params.SetRotation(MethodRow(0).rotation);
    params.MaxU = 1;
    Feed(window, params);
    QElapsedTimer settle;
    settle.start();
    window.WaitForFrame();
    settle_ms = static_cast<double>(settle.nsecsElapsed()) / 1e6;
    Pause(100);  // the last frame painted
    state.SetIterationTime(app->LongestMs() / 1000);
  }
  state.counters["longest_block_ms"] = app->LongestMs();
  state.counters["longest_unpainted_ms"] = app->LongestUnpaintedMs();
  state.counters["last_frame_ms"] = settle_ms;
  state.counters["open_ms"] = open_ms;
  state.SetLabel(app->LongestWhat() + " (" + app->ByType() + ")");
}
BENCHMARK(BM_PreviewWindowTyping)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantexer

int main(int argc, char** argv) {
  vantexer::TimedApplication application(argc, argv);
  vantexer::app = &application;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
