/*
 * Runs one thread that sleeps until a request or a stop arrives, builds the frame with the mutex
 * released, and delivers it only if its generation is still the latest. Callers and the thread
 * share the pending request, the latest generation and the stop flag, all guarded by that mutex.
 */
#include "scene/preview_worker.h"

#include <utility>

namespace vantexer {

PreviewWorker::PreviewWorker(std::unique_ptr<PreviewSession> session, Deliver deliver,
                             StepHook hook)
    : session_(std::move(session)),
      deliver_(std::move(deliver)),
      hook_(std::move(hook)),
      thread_(&PreviewWorker::Run, this) {}

PreviewWorker::~PreviewWorker() {
  RequestStop();
  // Deliver and hook run on this thread, so neither may destroy the worker: it would join itself.
  thread_.join();
}

std::uint64_t PreviewWorker::Request(PreviewRequest request) {
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(mutex_);
    // Replaces a request not yet taken up: if 1 and 2 come during a build, only 2 is built next.
    pending_ = std::move(request);
    generation = ++latest_;
  }
  wake_.notify_one();
  return generation;
}

void PreviewWorker::RequestStop() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
}

bool PreviewWorker::Wanted(std::uint64_t generation) {
  const std::lock_guard lock(mutex_);
  return !stop_ && latest_ == generation;
}

void PreviewWorker::Run() {
  for (;;) {
    PreviewRequest request;
    std::uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      // The predicate catches a request or stop made before the wait began, whose notification
      // found no waiter.
      wake_.wait(lock, [this] { return stop_ || pending_.has_value(); });
      if (stop_) {
        stopped_.store(true, std::memory_order_release);
        return;
      }
      request = std::move(*pending_);
      pending_.reset();
      generation = latest_;
    }
    std::optional<PreviewFrame> frame =
        BuildPreviewFrame(*session_, request, [this, generation](PreviewStep step) {
          if (!Wanted(generation)) return false;
          if (!hook_) return true;
          hook_(generation, step);
          // The hook may have waited while a newer request came.
          return Wanted(generation);
        });
    if (!frame) continue;
    frame->generation = generation;
    // Delivered under the lock: a request that comes in meanwhile waits, so what is delivered
    // was the newest request when it was handed on.
    const std::lock_guard lock(mutex_);
    if (stop_ || latest_ != generation) continue;
    // The mutex is not recursive, so calling Request or RequestStop from here would deadlock.
    deliver_(std::move(*frame));
  }
}

}  // namespace vantexer
