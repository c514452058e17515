#ifndef VANTEXER_TESTS_SUPPORT_CLI_RUN_H_
#define VANTEXER_TESTS_SUPPORT_CLI_RUN_H_

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

namespace vantexer::testing_support {

// `text` in single quotes for the shell, quotes inside escaped.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CliRun {
  int status = -1;  // the exit status; -1 when the program did not exit normally
  std::string out, err;
};

// Runs `program` with `arguments` through the shell, its standard output and error caught in
// two files in `scratch` (an existing folder), which are removed afterwards.
inline CliRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& scratch) {
  const std::filesystem::path out = scratch / ".out", err = scratch / ".err";
  std::string command = ShellQuoted(program);
  for (const auto& argument : arguments) command += " " + ShellQuoted(argument);
  command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
  const int status = std::system(command.c_str());
  CliRun run;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = ReadBytes(out).value_or("");
  run.err = ReadBytes(err).value_or("");
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_SUPPORT_CLI_RUN_H_
