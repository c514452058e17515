#ifndef VANTEXER_CLI_CONSOLE_H_
#define VANTEXER_CLI_CONSOLE_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/float_chars.h"  // ReadableNumber, the text output's numbers
#include "mapping/model_file.h"

namespace vantexer::cli {

// Exit statuses shared by every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // something needs the user's attention; the rest was done
inline constexpr int kExitUsage = 2;   // bad command line
// check only: a FILE could not be checked whole (kExitFailed there means its gate found faces).
inline constexpr int kExitNotChecked = 3;

// The help layout of every command: CLI11's, with each line longer than kHelpWidth columns
// broken between words, continued under the start of its description; a blank line between the
// description and "Usage:", never two in a row; an option shown with its value's name alone
// ("--order ORDER", "FILE..."), as its description tells its choices, default and limits.
class WrappingFormatter : public CLI::Formatter {
 public:
  static constexpr std::size_t kHelpWidth = 80;
  WrappingFormatter() { column_width(26); }
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  std::string make_description(const CLI::App* app) const override;
  std::string make_option_opts(const CLI::Option* option) const override;
};

// `text` in single quotes, as every message quotes a file name or a value.
std::string Quoted(std::string_view text);

// Prints "vantexer-cli: TEXT" and a line break on standard error.
void Complain(std::string_view text);

// Prints `text` and a line break on standard error, as it is.
void TellOnError(std::string_view text);

// An unreadable line of a model script, "FILE:LINE: MESSAGE" on standard error; `line_index`
// counts from 0.
void ComplainAboutLine(std::string_view file, std::size_t line_index, std::string_view message);

// What a FileError says on the command line, naming the file (and the folder that refused a new
// file) with the system's reason: "cannot open 'x.rwx': No such file or directory",
// "cannot write 'ro/x.rwx': folder 'ro': Permission denied". `file` names the file when the
// error does not.
std::string FileErrorText(const FileError& error, std::string_view file);

// A bad command line in words, as the program prints it after "vantexer-cli: ":
// "unknown option '--bogus'", "unknown command 'mpa'", "--min-u: '0,5' is not ...".
std::string UsageErrorText(const CLI::App& app, const CLI::ParseError& error);

// A progress line on standard error ("[3/12] model.rwx"), redrawn in place; shown only when
// standard error is a terminal, and cleared before any message. An empty text clears it.
void ShowProgress(std::string_view text);

// What a run over several files did, for its last line.
struct RunTally {
  std::size_t done = 0;       // rewritten (or, in a dry run, would be)
  std::size_t refused = 0;    // not taken (not a model script, a backup name shared)
  std::size_t failed = 0;     // could not be read or written
  std::size_t unchanged = 0;  // nothing written: the same bytes, no line to work, or no match
  std::size_t unmatched = 0;  // of those, a scope or section matched nothing
  std::size_t unreadable_lines = 0;
  std::size_t files_with_unreadable_lines = 0;

  // True iff everything was done (or needed nothing) and every line read.
  bool AllWell() const {
    return refused + failed + unmatched + unreadable_lines == 0;
  }
};

// "12 rewritten, 1 refused, 3 unreadable lines in 2 files": the counts that are not 0, the
// first always; `done` names the first ("rewritten", "would be rewritten").
std::string TallyText(const RunTally& tally, std::string_view done);

// Parses the command line into `app` and runs the chosen subcommand's callback. Help and
// --version are printed on standard output (status 0); a bad command line is reported on
// standard error with a hint at --help (status kExitUsage). Otherwise returns `exit_status`,
// which the callbacks set.
int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exit_status);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_CONSOLE_H_
