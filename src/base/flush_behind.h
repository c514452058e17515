#ifndef VANTEXER_BASE_FLUSH_BEHIND_H_
#define VANTEXER_BASE_FLUSH_BEHIND_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "base/file_system_ops.h"

namespace vantexer {

// Makes the bytes written to a file durable behind its writer, on a thread of its own: the disk
// works while the writer makes the next bytes, and the flush that closes the file
// (FileSystemOps::Finish) finds little left to do. The thread starts with the first flush, so a
// small file never gets one.
//
// A failed flush is kept: the system may not report a write error to the same file twice, so
// the writer must call Stop() and give up the file when it returns false.
class FlushBehind {
 public:
  // Flushes `file` through `fs` each time `every` bytes (at least 1) wait for a flush.
  FlushBehind(FileSystemOps& fs, int file, std::uint64_t every = std::uint64_t{8} << 20);
  // Stop().
  ~FlushBehind();
  FlushBehind(const FlushBehind&) = delete;
  FlushBehind& operator=(const FlushBehind&) = delete;

  // Tells that `bytes` more were written to the file.
  void Wrote(std::size_t bytes);

  // Waits for the flush asked for, if any, and starts no more. True iff no flush failed; else
  // errno holds the first failure's reason.
  bool Stop();

 private:
  void Run();

  FileSystemOps& fs_;
  const int file_;
  const std::uint64_t every_;
  std::uint64_t waiting_ = 0;  // bytes written since the last flush started (writer's side)
  std::mutex mutex_;
  std::condition_variable wake_;
  bool flush_asked_ = false;
  bool stopping_ = false;
  int error_ = 0;  // the first failure's errno
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace vantexer

#endif  // VANTEXER_BASE_FLUSH_BEHIND_H_
