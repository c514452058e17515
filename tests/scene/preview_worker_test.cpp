#include "scene/preview_worker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/mapping_method.h"

namespace vantexer {
namespace {

// A wavy sheet of side x side vertex lines in two textures (the left half and the right), with
// one vertex line "proceed!" cannot read.
LineList Sheet(int side) {
  std::string text = "modelbegin\nclumpbegin\n";
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column) {
      const double y = 0.05 * ((row * 7 + column * 3) % 11);
      text += "vertex " + std::to_string(column * 0.1) + " " + std::to_string(y) + " " +
              std::to_string(row * 0.1) + " uv 0.5 0.5\n";
    }
  }
  text += "vertex 1 x 1\n";
  for (const char* texture : {"bark", "leaf"}) {
    text += std::string("texture ") + texture + "\n";
    const bool left = std::string(texture) == "bark";
    for (int row = 0; row + 1 < side; ++row) {
      for (int column = left ? 0 : side / 2; column + 1 < (left ? side / 2 + 1 : side); ++column) {
        const int a = row * side + column + 1;
        text += "quad " + std::to_string(a) + " " + std::to_string(a + side) + " " +
                std::to_string(a + side + 1) + " " + std::to_string(a + 1) + "\n";
      }
    }
  }
  text += "clumpend\nmodelend\n";
  return LineList::FromBytes(std::move(text));
}

MapParameters Method(int method) {
  MapParameters p;
  p.SetRotation(MethodRow(method).rotation);
  return p;
}

PreviewRequest Ask(std::optional<MapParameters> run, bool changes = false) {
  PreviewRequest request;
  request.run = std::move(run);
  request.changes = changes;
  return request;
}

// The frames a worker delivers, in order, and a way to wait for one.
class Received {
 public:
  PreviewWorker::Deliver Sink() {
    return [this](PreviewFrame frame) {
      const std::lock_guard lock(mutex_);
      frames_.push_back(std::move(frame));
      arrived_.notify_all();
    };
  }
  // Waits for the frame of `generation` (or a later one) and returns every frame so far.
  std::vector<PreviewFrame> Until(std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock,
                  [&] { return !frames_.empty() && frames_.back().generation >= generation; });
    return frames_;
  }
  std::size_t Count() {
    const std::lock_guard lock(mutex_);
    return frames_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<PreviewFrame> frames_;
};

// Holds the worker inside one step of one generation until released, and logs every step.
class Gate {
 public:
  Gate(std::uint64_t generation, PreviewStep step) : generation_(generation), step_(step) {}

  PreviewWorker::StepHook Hook() {
    return [this](std::uint64_t generation, PreviewStep step) {
      std::unique_lock lock(mutex_);
      steps_.emplace_back(generation, step);
      if (generation != generation_ || step != step_) return;
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return released_; });
    };
  }
  void WaitHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<PreviewStep> StepsOf(std::uint64_t generation) {
    const std::lock_guard lock(mutex_);
    std::vector<PreviewStep> out;
    for (const auto& [g, step] : steps_) {
      if (g == generation) out.push_back(step);
    }
    return out;
  }

 private:
  const std::uint64_t generation_;
  const PreviewStep step_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false;
  std::vector<std::pair<std::uint64_t, PreviewStep>> steps_;
};

// What the session computes for `request` on the calling thread, as the window did before it
// had a worker.
struct Expected {
  std::vector<float> corner_uv, corner_tints;
  std::vector<float> layout_uv;
  FlagCounts new_counts;
  std::size_t unreadable = 0, changes = 0;
};
Expected Compute(const LineList& lines, const PreviewRequest& request) {
  PreviewSession session(lines);
  Expected e;
  if (request.run) session.Project(*request.run);
  const bool show_new = request.run && request.show_new;
  e.corner_uv.resize(2 * session.Mesh().CornerCount());
  session.FillCornerUv(show_new, e.corner_uv);
  e.corner_tints.resize(session.Mesh().CornerCount());
  session.FillCornerTints(show_new, e.corner_tints);
  e.layout_uv = session.Layout(show_new).uv;
  if (const ProjectionReport* report = session.Report()) e.new_counts = report->new_counts;
  e.unreadable = session.UnreadableLines().size();
  if (request.changes && request.run) {
    e.changes = session.Changes(*request.run, request.keep_changes).total;
  }
  return e;
}

void ExpectFrameOf(const LineList& lines, const PreviewFrame& frame, const PreviewRequest& asked) {
  ASSERT_TRUE(frame.error.empty()) << frame.error;
  EXPECT_EQ(frame.request.run, asked.run);
  EXPECT_EQ(frame.request.show_new, asked.show_new);
  const Expected e = Compute(lines, asked);
  EXPECT_EQ(frame.corner_uv, e.corner_uv);
  EXPECT_EQ(frame.corner_tints, e.corner_tints);
  EXPECT_EQ(frame.layout.uv, e.layout_uv);
  EXPECT_EQ(frame.report.has_value(), asked.run.has_value());
  if (frame.report) {
    EXPECT_EQ(frame.report->new_counts, e.new_counts);
  }
  EXPECT_EQ(frame.unreadable.size(), e.unreadable);
  EXPECT_EQ(frame.changes.has_value(), asked.changes && asked.run);
  if (frame.changes) {
    EXPECT_EQ(frame.changes->total, e.changes);
  }
}

// Each frame is what the session computes for the settings it carries, whatever came before it
// on the same worker (the worker reuses the projection when only the changes are asked for).
TEST(PreviewWorker, FrameIsWhatTheSessionComputesForItsSettings) {
  const LineList lines = Sheet(12);
  MapParameters box = Method(0);
  box.projection.kind = ProjectionKind::kBox;
  MapParameters scoped = Method(2);
  scoped.scope.texture = "leaf";
  scoped.MaxU = 3;
  MapParameters deleting = Method(1);
  deleting.DeleteUV = true;
  PreviewRequest current = Ask(Method(4));
  current.show_new = false;
  const struct {
    const char* name;
    PreviewRequest request;
  } kCases[] = {
      {"front", Ask(Method(0))},
      {"front with its changes", Ask(Method(0), true)},
      {"box with its changes", Ask(box, true)},
      {"top in a scope, wider u", Ask(scoped, true)},
      {"delete mode", Ask(deleting, true)},
      {"the file's uv beside left", current},
      {"no mapping", Ask(std::nullopt, true)},
  };
  Received received;
  PreviewWorker worker(std::make_unique<PreviewSession>(lines), received.Sink());
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::uint64_t generation = worker.Request(c.request);
    const PreviewFrame frame = received.Until(generation).back();
    EXPECT_EQ(frame.generation, generation);
    if (c.request.run) {
      ExpectFrameOf(lines, frame, c.request);
    } else {
      // Without a mapping the file's uv shows, with the report of the last mapping there was.
      EXPECT_FALSE(frame.changes.has_value());
      EXPECT_EQ(frame.corner_uv, Compute(lines, c.request).corner_uv);
      ASSERT_TRUE(frame.report.has_value());
      EXPECT_EQ(frame.report->new_counts, Compute(lines, current).new_counts);
    }
  }
}

// A newer request makes the worker give up the frame under way at its next step, whatever step
// it is in, and start on the newest settings; the superseded frame is never delivered, and a
// request superseded before it was taken up is never started.
TEST(PreviewWorker, NewerRequestSupersedesTheFrameUnderWay) {
  const LineList lines = Sheet(10);
  for (const PreviewStep held :
       {PreviewStep::kProject, PreviewStep::kCornerUv, PreviewStep::kArrow, PreviewStep::kReport,
        PreviewStep::kTints, PreviewStep::kLayout, PreviewStep::kChanges, PreviewStep::kDone}) {
    SCOPED_TRACE(static_cast<int>(held));
    Gate gate(1, held);
    Received received;
    PreviewWorker worker(std::make_unique<PreviewSession>(lines), received.Sink(), gate.Hook());
    ASSERT_EQ(worker.Request(Ask(Method(0), true)), 1u);
    gate.WaitHeld();
    MapParameters wider = Method(3);
    ASSERT_EQ(worker.Request(Ask(Method(2), true)), 2u);
    wider.MaxU = 2;
    const PreviewRequest last = Ask(wider, true);
    ASSERT_EQ(worker.Request(last), 3u);
    gate.Release();
    const std::vector<PreviewFrame> frames = received.Until(3);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].generation, 3u);
    ExpectFrameOf(lines, frames[0], last);
    // The held step was the last one of the first frame.
    const std::vector<PreviewStep> first = gate.StepsOf(1);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), held);
    EXPECT_TRUE(gate.StepsOf(2).empty());
  }
}

// Stopping with a frame under way waits for the step under way only and delivers nothing more;
// the worker tells when it has stopped.
// Destroying a worker busy on a frame (no hook holding it) is clean too (ASan watches).
TEST(PreviewWorker, StopsCleanlyWithAFrameUnderWay) {
  const LineList lines = Sheet(10);
  {
    Gate gate(2, PreviewStep::kReport);
    Received received;
    auto worker = std::make_unique<PreviewWorker>(std::make_unique<PreviewSession>(lines),
                                                  received.Sink(), gate.Hook());
    received.Until(worker->Request(Ask(Method(0))));
    worker->Request(Ask(Method(1), true));
    gate.WaitHeld();
    worker->RequestStop();
    // The window lets a stopped worker go without waiting: it ends once the step is done.
    EXPECT_FALSE(worker->Stopped());
    gate.Release();
    while (!worker->Stopped()) std::this_thread::yield();
    worker.reset();
    EXPECT_EQ(received.Count(), 1u);
    const std::vector<PreviewStep> second = gate.StepsOf(2);
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second.back(), PreviewStep::kReport);
  }
  for (int requests : {1, 5}) {
    Received received;
    auto worker = std::make_unique<PreviewWorker>(std::make_unique<PreviewSession>(Sheet(60)),
                                                  received.Sink());
    for (int i = 0; i < requests; ++i) worker->Request(Ask(Method(i % 6), true));
    worker.reset();
    EXPECT_LE(received.Count(), 1u);
  }
}

// Under a burst of requests from another thread the frames delivered come in rising
// generations, each is the frame of its own settings, and the last request's frame always
// comes.
TEST(PreviewWorker, BurstDeliversOnlyCurrentFramesEndingWithTheLast) {
  const LineList lines = Sheet(8);
  Received received;
  std::vector<PreviewRequest> asked;
  std::uint64_t last = 0;
  {
    PreviewWorker worker(std::make_unique<PreviewSession>(lines), received.Sink());
    for (int i = 0; i < 40; ++i) {
      MapParameters p = Method(i % 6);
      p.MaxU = 1 + 0.25 * i;
      asked.push_back(Ask(p, i % 3 == 0));
      last = worker.Request(asked.back());
    }
    received.Until(last);
  }
  const std::vector<PreviewFrame> frames = received.Until(last);
  std::uint64_t previous = 0;
  for (const PreviewFrame& frame : frames) {
    SCOPED_TRACE(frame.generation);
    EXPECT_GT(frame.generation, previous);
    previous = frame.generation;
    ExpectFrameOf(lines, frame, asked[frame.generation - 1]);
  }
  EXPECT_EQ(frames.back().generation, last);
}

}  // namespace
}  // namespace vantexer
