// The model preview's worker: a thread of its own that owns the preview session and computes
// frames from it, so that a change of the settings never waits for them. The latest request
// wins: a newer one makes the worker give up the frame under way at its next step and start on
// the newest settings; a frame whose settings were superseded is never delivered. Not in the
// browser build, which has no threads.

#ifndef VANTEXER_SCENE_PREVIEW_WORKER_H_
#define VANTEXER_SCENE_PREVIEW_WORKER_H_

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "scene/preview_frame.h"
#include "scene/preview_session.h"

namespace vantexer {

class PreviewWorker {
 public:
  // Called on the worker's thread with each frame, while no newer request can come in (the
  // caller's Request waits until it returns): it should only hand the frame on.
  using Deliver = std::function<void(PreviewFrame)>;
  // Called on the worker's thread before each step of a frame, after the step's check for a
  // newer request; for tests, which hold the worker inside a frame with it.
  using StepHook = std::function<void(std::uint64_t generation, PreviewStep step)>;

  // Takes the session: from here on only the worker's thread uses it.
  PreviewWorker(std::unique_ptr<PreviewSession> session, Deliver deliver, StepHook hook = {});
  // Stops and joins: waits for the step under way, delivers nothing more.
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  // Asks for the frame of `request`, superseding every request before it; returns its
  // generation (1, 2, ...), which the frame carries.
  std::uint64_t Request(PreviewRequest request);
  // Tells the thread to stop after the step under way, without waiting for it; nothing is
  // delivered after this returns.
  void RequestStop();
  // The thread has ended (after RequestStop): destroying the worker no longer waits.
  bool Stopped() const { return stopped_.load(std::memory_order_acquire); }

 private:
  void Run();
  // Whether the frame of `generation` is still wanted.
  bool Wanted(std::uint64_t generation);

  std::unique_ptr<PreviewSession> session_;
  Deliver deliver_;
  StepHook hook_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<PreviewRequest> pending_;  // the newest request not yet taken up
  std::uint64_t latest_ = 0;               // the newest generation asked for
  bool stop_ = false;
  std::atomic<bool> stopped_ = false;
  std::thread thread_;  // last: started once everything above is ready
};

}  // namespace vantexer

#endif  // VANTEXER_SCENE_PREVIEW_WORKER_H_
