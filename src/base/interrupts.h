#ifndef VANTEXER_BASE_INTERRUPTS_H_
#define VANTEXER_BASE_INTERRUPTS_H_

#include <string>

namespace vantexer {

// What becomes of file work when the program is interrupted (SIGINT, SIGTERM, SIGHUP): the
// temporary files being written are removed at once, by the signal handler itself, so that an
// interrupted save leaves nothing behind; then the program either ends as it would have without
// a handler, or stops its file work and ends by itself.

enum class InterruptAnswer {
  // The file layer's reads and writes (FileSystemOps::Real) fail from then on (errno EINTR), so
  // the work under way fails cleanly, and InterruptSignal() tells the signal; the program ends
  // itself, with 128 + the signal as its exit status by the shell's convention. A second
  // interrupt ends it at once. For the command line, whose batch prints what it did so far.
  kStop,
  // The program ends at once, as without a handler. For the window.
  kEnd,
};

// Installs the handlers for SIGINT, SIGTERM and SIGHUP.
void CatchInterrupts(InterruptAnswer answer);

// The signal caught under kStop; 0 while there was none.
int InterruptSignal();

// A temporary file that an interrupt removes for as long as the object lives. A path too long
// for the handler's table, or more files than it holds at once, are not registered (they are
// still removed by the work that fails).
class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const std::string& path);
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace vantexer

#endif  // VANTEXER_BASE_INTERRUPTS_H_
