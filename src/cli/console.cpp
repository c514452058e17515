/*
 * Gives the commands their shared console behaviour: wrapped help, messages on standard error, a
 * progress line redrawn in place, and the run of the command line itself. Messages pass through
 * PrintLine, which wipes a progress line still standing before it writes, so text sent to standard
 * error by another way could end up glued to it. RunCommandLine parses and lets the callbacks set
 * the exit status; on a parse error it uses Unexpected to find the subcommand at fault for both
 * the wording and the --help hint.
 */
#include "cli/console.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vantexer::cli {

namespace {

// True while a progress line without a line break stands on the terminal. ShowProgress sets it and
// ClearProgress resets it.
bool progress_shown = false;

void ClearProgress() {
  if (!progress_shown) return;
  // Goes back to the first column and erases to the end of the line. As the flag is set only on a
  // terminal, these control characters do not get into a redirected log.
  std::fputs("\r\x1b[K", stderr);
  progress_shown = false;
}

void PrintLine(std::FILE* stream, const std::string& text) {
  if (stream == stderr) ClearProgress();
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

std::string Counted(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The subcommand chosen last (`app` itself when none was), and the arguments no part of the
// command line took, from that subcommand up to `app`.
std::vector<std::string> Unexpected(const CLI::App& app, const CLI::App*& deepest) {
  std::vector<const CLI::App*> chain = {&app};
  for (;;) {
    // Without a filter, get_subcommands gives those chosen on the command line. For "calc to-axis"
    // the chain becomes the program, calc, to-axis.
    const auto chosen = chain.back()->get_subcommands();
    if (chosen.empty()) break;
    chain.push_back(chosen.front());
  }
  deepest = chain.back();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A command that takes extras reads them itself.
    if ((*it)->get_allow_extras()) continue;
    std::vector<std::string> left = (*it)->remaining();
    std::erase(left, "--");
    if (!left.empty()) {
      // The level that holds the leftovers replaces the last chosen one, so that the message and
      // the hint speak of the same command.
      deepest = *it;
      return left;
    }
  }
  return {};
}

}  // namespace

std::string WrappingFormatter::make_help(const CLI::App* app, std::string name,
                                         CLI::AppFormatMode mode) const {
  const std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
  std::string wrapped;
  std::size_t start = 0;
  while (start < help.size()) {
    std::size_t end = help.find('\n', start);
    if (end == std::string::npos) end = help.size();
    std::string_view line(help.data() + start, end - start);
    start = end + 1;
    // An entry ("  --name VALUE   description") continues under its description, any other
    // line under its own first character.
    const std::size_t own_indent = line.find_first_not_of(' ');
    // With a column width of 26, an entry has its name at index 2, a space at index 25 and its
    // description starting at index 26.
    const bool entry = own_indent == 2 && line.size() > get_column_width() &&
                       line[get_column_width() - 1] == ' ' && line[get_column_width()] != ' ';
    const std::size_t indent =
        entry ? get_column_width() : (own_indent == std::string_view::npos ? 0 : own_indent);
    std::string current(line);
    while (current.size() > kHelpWidth) {
      // Searching back from index 80 gives a piece of at most 80 characters. A space at or before
      // the indent is no use: cutting there would put the same indent back and the loop would not
      // end. A longer word therefore stays whole.
      const std::size_t cut = current.rfind(' ', kHelpWidth);
      if (cut == std::string::npos || cut <= indent) break;
      wrapped += current.substr(0, cut) + "\n";
      current = std::string(indent, ' ') + current.substr(cut + 1);
    }
    wrapped += current + "\n";
  }
  // The loop ends every line with a break, one more than the help had if its last line lacked one.
  if (!help.ends_with('\n')) wrapped.pop_back();
  // CLI11 leaves two blank lines before some groups.
  for (std::size_t blank; (blank = wrapped.find("\n\n\n")) != std::string::npos;) {
    wrapped.erase(blank, 1);
  }
  return wrapped;
}

std::string WrappingFormatter::make_description(const CLI::App* app) const {
  const std::string description = CLI::Formatter::make_description(app);
  // The added break makes the blank line before "Usage:". An empty description stays empty, so the
  // help does not open with a blank line.
  return description.empty() ? description : description + "\n";
}

std::string WrappingFormatter::make_option_opts(const CLI::Option* option) const {
  if (option->get_type_size() == 0) return {};  // a flag
  const bool many = option->get_expected_max() == CLI::detail::expected_max_vector_size;
  if (option->get_positional()) return many ? "..." : "";
  // CLI11 appends each check's description to the type name ("RULE:{replace,keep,none}").
  const std::string type = option->get_type_name();
  // Without a colon, find gives npos and the whole type name is kept.
  return " " + type.substr(0, type.find(':')) + (many ? "..." : "");
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void Complain(std::string_view text) {
  PrintLine(stderr, "vantexer-cli: " + std::string(text) + "\n");
}

void TellOnError(std::string_view text) { PrintLine(stderr, std::string(text) + "\n"); }

void ComplainAboutLine(std::string_view file, std::size_t line_index, std::string_view message) {
  PrintLine(stderr, std::string(file) + ":" + std::to_string(line_index + 1) + ": " +
                        std::string(message) + "\n");
}

std::string FileErrorText(const FileError& error, std::string_view file) {
  // The conditional makes a temporary string, which this reference keeps alive to the end of the
  // function.
  const std::string& path = error.path().empty() ? std::string(file) : error.path();
  std::string text = (error.step() == FileError::Step::kOpen ? "cannot open " : "cannot write ") +
                     Quoted(path);
  if (!error.folder().empty()) text += ": folder " + Quoted(error.folder());
  if (!error.reason().empty()) text += ": " + error.reason();
  return text;
}

std::string UsageErrorText(const CLI::App& app, const CLI::ParseError& error) {
  const CLI::App* deepest = &app;
  const std::vector<std::string> unexpected = Unexpected(app, deepest);
  // Leftover arguments are looked at before CLI11's own message, since a mistyped command may
  // otherwise be reported as a missing one.
  if (!unexpected.empty()) {
    const std::string& first = unexpected.front();
    if (first.size() > 1 && first[0] == '-') return "unknown option " + Quoted(first);
    // An empty filter lists the defined subcommands, no argument the chosen ones. A stray word is
    // an unknown command only where a command could still have been chosen.
    if (!deepest->get_subcommands({}).empty() && deepest->get_subcommands().empty()) {
      return "unknown command " + Quoted(first);
    }
    return "unexpected argument " + Quoted(first);
  }
  const std::string message = error.what();
  // Compared with CLI11's exact wording; if that differs, the message is passed on unchanged
  // below.
  if (message == "A subcommand is required") {
    std::string names;
    for (const CLI::App* command : deepest->get_subcommands({})) {
      names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return "a command is required (" + names + ")";
  }
  return message;
}

void ShowProgress(std::string_view text) {
  static const bool terminal = ::isatty(STDERR_FILENO) == 1;
  if (!terminal) return;
  // Clearing first keeps the tail of a longer old text from showing behind a shorter new one. For
  // an empty text this is all that happens.
  ClearProgress();
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  progress_shown = true;
}

std::string TallyText(const RunTally& t, std::string_view done) {
  // `unmatched` is not named, because those files are already counted in `unchanged`.
  std::string text = std::to_string(t.done) + " " + std::string(done);
  if (t.refused > 0) text += ", " + std::to_string(t.refused) + " refused";
  if (t.failed > 0) text += ", " + std::to_string(t.failed) + " failed";
  if (t.unchanged > 0) text += ", " + std::to_string(t.unchanged) + " unchanged";
  if (t.unreadable_lines > 0) {
    text += ", " + Counted(t.unreadable_lines, "unreadable line", "unreadable lines") + " in " +
            Counted(t.files_with_unreadable_lines, "file", "files");
  }
  return text;
}

int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exit_status) {
  // CLI11 takes "--name=" with nothing after "=" as "--name" followed by the next argument;
  // an empty value is no value.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // After "--" arguments are plain values, so "--name=" is allowed there.
    if (argument == "--") break;
    // The only "=" must be the last character: "--order=" is refused, while "--order=PYR" and
    // "--a=b=" go on to CLI11.
    if (argument.starts_with("--") && argument.size() > 3 && argument.ends_with("=") &&
        argument.find('=') == argument.size() - 1) {
      Complain(std::string(argument.substr(0, argument.size() - 1)) +
               ": expected a value, got ''");
      Complain("try '" + app.get_name() + " --help' for more information");
      return kExitUsage;
    }
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    // Help and version arrive as CLI::Success, which derives from ParseError, so this handler has
    // to stand before the next one.
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  } catch (const CLI::ParseError& e) {
    const CLI::App* deepest = &app;
    // Called for `deepest` alone; the leftovers are found again in UsageErrorText.
    Unexpected(app, deepest);
    Complain(UsageErrorText(app, e));
    std::string path;
    for (const CLI::App* a = deepest; a != nullptr; a = a->get_parent()) {
      path = a->get_name() + (path.empty() ? "" : " " + path);
    }
    Complain("try '" + path + " --help' for more information");
    return kExitUsage;
  }
  // The callbacks run inside parse and write to the variable behind this reference, so it is read
  // only now.
  return exit_status;
}

}  // namespace vantexer::cli
