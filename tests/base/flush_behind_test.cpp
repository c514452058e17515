#include "base/flush_behind.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>

namespace vantexer {
namespace {

// Counts the flushes asked of it, failing each with `error` unless it is 0.
class CountingFlushes : public FileSystemOps {
 public:
  int error = 0;

  bool FlushData(int) override {
    const std::lock_guard lock(mutex_);
    ++flushes_;
    errno = error;
    return error == 0;
  }
  int flushes() {
    const std::lock_guard lock(mutex_);
    return flushes_;
  }

 private:
  std::mutex mutex_;
  int flushes_ = 0;
};

TEST(FlushBehind, FlushesEachTimeEnoughWasWrittenAndNeverForASmallFile) {
  CountingFlushes fs;
  {
    FlushBehind flush(fs, 3, 100);
    flush.Wrote(60);
    flush.Wrote(39);
    EXPECT_TRUE(flush.Stop());
  }
  EXPECT_EQ(fs.flushes(), 0);

  FlushBehind flush(fs, 3, 100);
  flush.Wrote(60);
  flush.Wrote(40);  // 100 bytes wait: a flush is asked for
  flush.Wrote(250);
  // Stop waits for the flush asked for last, so at least one has run, and at most one per 100
  // bytes (a flush asked for while one is under way is done once).
  EXPECT_TRUE(flush.Stop());
  EXPECT_GE(fs.flushes(), 1);
  EXPECT_LE(fs.flushes(), 2);
  // Nothing more after Stop.
  flush.Wrote(1000);
  EXPECT_TRUE(flush.Stop());
  EXPECT_LE(fs.flushes(), 2);
}

TEST(FlushBehind, AFailedFlushIsKeptForStopWithItsReason) {
  CountingFlushes fs;
  fs.error = EIO;
  FlushBehind flush(fs, 3, 10);
  flush.Wrote(10);
  errno = 0;
  EXPECT_FALSE(flush.Stop());
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(fs.flushes(), 1);
}

}  // namespace
}  // namespace vantexer
