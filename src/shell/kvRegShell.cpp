/*
 * Decides what to start for a web address and hands it to an opener given by the caller.
 * OpenWebAddress gets its request from PlanOpenWebAddress, which takes the program out of the
 * stored command line with FirstListItem. When that yields no program, the address itself is what
 * gets opened.
 */
#include "shell/kvRegShell.h"

#include <cstddef>
#include <utility>

namespace vantexer {

namespace {

// Codes 1..32: blanks and control characters. NUL is not one of them; it ends the text.
bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

// Folds only `text`, so `lower_prefix` must already be in lower case.
bool IsAsciiPrefixIgnoringCase(std::string_view text, std::string_view lower_prefix) {
  if (text.size() < lower_prefix.size()) return false;
  for (std::size_t i = 0; i < lower_prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string FirstListItem(std::string_view command_line) {
  const std::size_t nul = command_line.find('\0');
  if (nul != std::string_view::npos) command_line = command_line.substr(0, nul);

  std::size_t i = 0;
  while (i < command_line.size() && IsBlank(command_line[i])) ++i;
  if (i == command_line.size()) return {};

  if (command_line[i] == '"') {
    std::string item;
    // Returns at the closing quote and drops the rest: "C:\x\b.exe" -url "%1" gives C:\x\b.exe.
    for (++i; i < command_line.size(); ++i) {
      if (command_line[i] != '"') {
        item += command_line[i];
      } else if (i + 1 < command_line.size() && command_line[i + 1] == '"') {
        item += '"';
        ++i;
      } else {
        return item;
      }
    }
    return {};  // no closing quote
  }

  // An unquoted path is cut at its first blank: C:\My Apps\b.exe gives C:\My.
  std::size_t end = i;
  while (end < command_line.size()) {
    const auto code = static_cast<unsigned char>(command_line[end]);
    if (code <= 32 || command_line[end] == ',') break;
    ++end;
  }
  return std::string(command_line.substr(i, end - i));
}

ShellOpenRequest PlanOpenWebAddress(std::string_view address, const BrowserCommandLookup& lookup) {
  std::string program;
  if (IsAsciiPrefixIgnoringCase(address, "http://") && lookup) {
    const std::optional<BrowserCommand> command = lookup();
    if (command && command->kind == BrowserCommand::Kind::kString) {
      program = FirstListItem(command->text);
    }
  }
  if (program.empty()) return {std::string(address), {}};
  return {std::move(program), std::string(address)};
}

bool OpenWebAddress(std::string_view address, const BrowserCommandLookup& lookup,
                    const ShellOpener& open) {
  // Tested before planning, so without an opener the lookup does not run either.
  if (!open) return false;
  return open(PlanOpenWebAddress(address, lookup));
}

std::optional<BrowserCommand> NoBrowserCommand() { return std::nullopt; }

}  // namespace vantexer
