#include "cli/console.h"

#include <cstdio>
#include <vector>

namespace vantexer::cli {

namespace {

void PrintLine(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

// The subcommand chosen last (`app` itself when none was), and the arguments no part of the
// command line took, from that subcommand up to `app`.
std::vector<std::string> Unexpected(const CLI::App& app, const CLI::App*& deepest) {
  std::vector<const CLI::App*> chain = {&app};
  for (;;) {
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
      deepest = *it;
      return left;
    }
  }
  return {};
}

}  // namespace

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

void Complain(std::string_view text) {
  PrintLine(stderr, "vantexer-cli: " + std::string(text) + "\n");
}

void ComplainAboutLine(std::string_view file, std::size_t line_index, std::string_view message) {
  PrintLine(stderr, std::string(file) + ":" + std::to_string(line_index + 1) + ": " +
                        std::string(message) + "\n");
}

std::string FileErrorText(const FileError& error, std::string_view file) {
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
  if (!unexpected.empty()) {
    const std::string& first = unexpected.front();
    if (first.size() > 1 && first[0] == '-') return "unknown option " + Quoted(first);
    if (!deepest->get_subcommands({}).empty() && deepest->get_subcommands().empty()) {
      return "unknown command " + Quoted(first);
    }
    return "unexpected argument " + Quoted(first);
  }
  const std::string message = error.what();
  if (message == "A subcommand is required") {
    std::string names;
    for (const CLI::App* command : deepest->get_subcommands({})) {
      names += (names.empty() ? "" : ", ") + command->get_name();
    }
    return "a command is required (" + names + ")";
  }
  return message;
}

int RunCommandLine(CLI::App& app, int argc, char** argv, const int& exit_status) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e) == 0 ? kExitOk : kExitUsage;
  } catch (const CLI::ParseError& e) {
    const CLI::App* deepest = &app;
    Unexpected(app, deepest);
    Complain(UsageErrorText(app, e));
    std::string path;
    for (const CLI::App* a = deepest; a != nullptr; a = a->get_parent()) {
      path = a->get_name() + (path.empty() ? "" : " " + path);
    }
    Complain("try '" + path + " --help' for more information");
    return kExitUsage;
  }
  return exit_status;
}

}  // namespace vantexer::cli
