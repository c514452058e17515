// How many threads a task parted over threads may use. The browser build (WebAssembly without
// shared memory) cannot start a thread: there every parted task runs on the calling thread, by
// the same code that parts it elsewhere.

#ifndef VANTEXER_BASE_THREAD_COUNT_H_
#define VANTEXER_BASE_THREAD_COUNT_H_

#include <algorithm>
#include <thread>

namespace vantexer {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// The threads to use when `asked` are asked for (0: one per processor core): at least 1, and
// exactly 1 where no thread can start.
inline unsigned ThreadCount(unsigned asked) {
  if (!kThreadsAvailable) return 1;
  return std::max(1u, asked == 0 ? std::thread::hardware_concurrency() : asked);
}

}  // namespace vantexer

#endif  // VANTEXER_BASE_THREAD_COUNT_H_
