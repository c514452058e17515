#include "base/interrupts.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace vantexer {

namespace {

// The handler may run on any thread at any moment, so it touches only lock-free atomics and a
// table of fixed buffers, and calls only unlink, signal and raise (async-signal-safe).
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSlots = 8;                 // saves at once: one per file written at a time
constexpr std::size_t kPathBytes = 4096;  // PATH_MAX on Linux

struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 being filled, 2 registered
  char path[kPathBytes];
};

Slot slots[kSlots];
std::atomic<int> caught{0};
std::atomic<int> answer{static_cast<int>(InterruptAnswer::kEnd)};

extern "C" void OnInterrupt(int signal_number) {
  const int saved_errno = errno;
  for (Slot& slot : slots) {
    if (slot.state.load() == 2) ::unlink(slot.path);
  }
  int none = 0;
  const bool first = caught.compare_exchange_strong(none, signal_number);
  if (answer.load() == static_cast<int>(InterruptAnswer::kEnd) || !first) {
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
  }
  errno = saved_errno;
}

}  // namespace

void CatchInterrupts(InterruptAnswer how) {
  answer.store(static_cast<int>(how));
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // System calls go on after the handler; the file layer looks at InterruptSignal() itself.
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
}

int InterruptSignal() {
  return answer.load() == static_cast<int>(InterruptAnswer::kStop) ? caught.load() : 0;
}

TemporaryFileGuard::TemporaryFileGuard(const std::string& path) {
  if (path.size() >= kPathBytes) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = 0;
    if (!slots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(2);
    slot_ = i;
    return;
  }
}

TemporaryFileGuard::~TemporaryFileGuard() {
  if (slot_ >= 0) slots[slot_].state.store(0);
}

}  // namespace vantexer
