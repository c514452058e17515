// Opening a web address in the user's default browser.
//
// The browser is found from a command line stored by the system (on Windows under
// "http\shell\open\command"); where that gives nothing, the address goes to the system's own
// opener. The platform sits behind two functions given by the caller, so the rule itself is pure.

#ifndef VANTEXER_SHELL_KVREGSHELL_H_
#define VANTEXER_SHELL_KVREGSHELL_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantexer {

// The stored browser command line and the kind of value that holds it.
struct BrowserCommand {
  enum class Kind {
    kString,        // a plain text value: the only kind that is used
    kExpandString,  // text with environment references left unexpanded: not used
    kOther,         // any other value type: not used
  };
  Kind kind = Kind::kString;
  std::string text;
};

// Looks up the browser's command line; nullopt when there is no such value (or no registry).
using BrowserCommandLookup = std::function<std::optional<BrowserCommand>()>;

// What the opener is asked to open.
struct ShellOpenRequest {
  // A program to start, or the address itself when no browser program was found.
  std::string program;
  // The address when `program` is a browser, else empty.
  std::string parameters;

  friend bool operator==(const ShellOpenRequest&, const ShellOpenRequest&) = default;
};

// Starts a program with its parameters, or (parameters empty) opens a document or address with
// the program the system associates with it. Must never pass anything through a command shell.
// Returns true iff the request was accepted.
using ShellOpener = std::function<bool(const ShellOpenRequest&)>;

// Returns the first item of `command_line` under the list rule: characters with codes 1..32 at
// the start are skipped; a double quote starts an item that runs to the next double quote that
// is not doubled ("" inside stands for one "), without the quotes; otherwise the item runs up to
// the first character with a code of 32 or less or the first comma. A NUL ends the text.
// A quoted item that lacks its closing quote is malformed and gives the empty item, so that a
// broken command line is never started.
std::string FirstListItem(std::string_view command_line);

// Decides what to open for `address`: when the address begins with "http://" in any case and
// `lookup` gives a plain-text command line whose first item is not empty, that item is the
// program and the unchanged address its one parameter; otherwise the address itself is the
// program and there are no parameters. `lookup` is called only for "http://" addresses.
ShellOpenRequest PlanOpenWebAddress(std::string_view address, const BrowserCommandLookup& lookup);

// Opens `address` as PlanOpenWebAddress decides and returns the opener's result.
bool OpenWebAddress(std::string_view address, const BrowserCommandLookup& lookup,
                    const ShellOpener& open);

// A lookup for systems without a registry of browser commands: always nullopt.
std::optional<BrowserCommand> NoBrowserCommand();

}  // namespace vantexer

#endif  // VANTEXER_SHELL_KVREGSHELL_H_
