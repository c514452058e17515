#ifndef VANTEXER_TESTS_SUPPORT_UNPRIVILEGED_USER_H_
#define VANTEXER_TESTS_SUPPORT_UNPRIVILEGED_USER_H_

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace vantexer::testing_support {

// Runs `attempt` as a user without root rights and returns what it returned (0..98). Permission
// bits do not stop root, so when the tests run as root the attempt goes to a child process that
// becomes "nobody" first; the folders it touches must be reachable for that user. Returns
// nullopt when the user could not be changed. In the child, gtest assertions do not count: the
// attempt reports through its result.
inline std::optional<int> AsUnprivilegedUser(const std::function<int()>& attempt) {
  if (::geteuid() != 0) return attempt();
  constexpr int kNoUser = 99;
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
      ::_exit(kNoUser);
    }
    ::_exit(attempt());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == kNoUser) {
    return std::nullopt;
  }
  return WEXITSTATUS(status);
}

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_SUPPORT_UNPRIVILEGED_USER_H_
