#ifndef VANTEXER_TESTS_SUPPORT_FILE_SIZE_LIMIT_H_
#define VANTEXER_TESTS_SUPPORT_FILE_SIZE_LIMIT_H_

#include <signal.h>
#include <sys/resource.h>

namespace vantexer::testing_support {

// Writes past `bytes` into any file fail from now on (EFBIG), as on a full disk; with
// `kill_on_excess` the process is killed instead (SIGXFSZ), as when it dies in the middle of a
// write. Undone when the object goes.
class FileSizeLimit {
 public:
  FileSizeLimit(rlim_t bytes, bool kill_on_excess) {
    getrlimit(RLIMIT_FSIZE, &saved_limit_);
    saved_handler_ = signal(SIGXFSZ, kill_on_excess ? SIG_DFL : SIG_IGN);
    rlimit limit = saved_limit_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_limit_);
    signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_limit_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_SUPPORT_FILE_SIZE_LIMIT_H_
