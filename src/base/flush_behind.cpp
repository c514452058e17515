/*
 * Counts written bytes on the writer's thread and hands each flush to a second thread through a
 * flag under the mutex. Requests made while a flush runs merge into one, which covers all bytes
 * written before it starts. Stop joins the thread and passes on its failure.
 */
#include "base/flush_behind.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace vantexer {

FlushBehind::FlushBehind(FileSystemOps& fs, int file, std::uint64_t every)
    : fs_(fs), file_(file), every_(std::max<std::uint64_t>(every, 1)) {}

FlushBehind::~FlushBehind() { Stop(); }

void FlushBehind::Wrote(std::size_t bytes) {
  waiting_ += bytes;
  if (waiting_ < every_) return;
  waiting_ = 0;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;
    flush_asked_ = true;
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread(&FlushBehind::Run, this);
    } catch (const std::system_error&) {
      // No thread to be had: the final flush does all the work, as without this class.
      const std::lock_guard lock(mutex_);
      flush_asked_ = false;
      return;
    }
  }
  wake_.notify_one();
}

bool FlushBehind::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  // The join has ended the only thread that sets these fields, so they are read without the lock.
  if (failed_) errno = error_;
  return !failed_;
}

void FlushBehind::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || flush_asked_; });
    // A flush asked for before the stop is still carried out first.
    if (!flush_asked_) return;
    flush_asked_ = false;
    lock.unlock();
    errno = 0;
    const bool flushed = fs_.FlushData(file_);
    const int error = errno;
    lock.lock();
    if (!flushed && !failed_) {
      failed_ = true;
      error_ = error;
    }
  }
}

}  // namespace vantexer
