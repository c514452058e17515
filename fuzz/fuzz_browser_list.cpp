// The browser command-line list rule and the choice of what to open. Checks, besides crashes:
//  - the first item is the one the list rule gives, read here on its own;
//  - an unquoted item holds no byte of code 32 or less and no comma;
//  - only an address that begins with "http://" (any case) asks for the browser's command line,
//    the address is always passed on unchanged, and an empty item leaves the address to the
//    system's opener.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "shell/kvRegShell.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

// The list rule for the first item. A NUL ends the text; a quoted item without its closing
// quote is malformed and gives nothing.
std::string ExpectedFirstItem(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  std::string item;
  if (i < text.size() && text[i] == '"') {
    for (++i; i < text.size(); ++i) {
      if (text[i] != '"') {
        item += text[i];
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        item += '"';
        ++i;
      } else {
        return item;
      }
    }
    return {};
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) > 32 && text[i] != ',') {
    item += text[i++];
  }
  return item;
}

bool StartsWithHttp(std::string_view address) {
  static constexpr std::string_view kScheme = "http://";
  if (address.size() < kScheme.size()) return false;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    char c = address[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kScheme[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the kind of the stored value; a "\n" splits address and command line.
  const auto kind = static_cast<vantexer::BrowserCommand::Kind>(data[0] % 4 == 3 ? 1 : 0);
  const bool missing = data[0] % 8 == 7;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = rest.find('\n');
  const std::string_view address = split == std::string_view::npos ? rest : rest.substr(0, split);
  const std::string_view command =
      split == std::string_view::npos ? std::string_view() : rest.substr(split + 1);

  const std::string item = vantexer::FirstListItem(command);
  if (item != ExpectedFirstItem(command)) Fail("first item differs from the list rule");
  const std::size_t start =
      command.find_first_not_of(std::string_view("\x01\x02\x03\x04\x05\x06"
                                                 "\x07\x08\x09\x0a\x0b\x0c"
                                                 "\x0d\x0e\x0f\x10\x11\x12"
                                                 "\x13\x14\x15\x16\x17\x18"
                                                 "\x19\x1a\x1b\x1c\x1d\x1e"
                                                 "\x1f ",
                                                 32));
  const bool quoted = start != std::string_view::npos && command[start] == '"';
  if (!quoted) {
    for (const char c : item) {
      if (static_cast<unsigned char>(c) <= 32 || c == ',') Fail("unquoted item holds a blank");
    }
  }
  if (item.find('\0') != std::string::npos) Fail("item holds a NUL");

  int lookups = 0;
  const vantexer::BrowserCommandLookup lookup = [&]() -> std::optional<vantexer::BrowserCommand> {
    ++lookups;
    if (missing) return std::nullopt;
    return vantexer::BrowserCommand{kind, std::string(command)};
  };
  const vantexer::ShellOpenRequest request = vantexer::PlanOpenWebAddress(address, lookup);
  const bool http = StartsWithHttp(address);
  if (lookups != (http ? 1 : 0)) Fail("the browser's command line was looked up wrongly");
  const bool use_browser =
      http && !missing && kind == vantexer::BrowserCommand::Kind::kString && !item.empty();
  if (use_browser) {
    if (request.program != item || request.parameters != address) Fail("browser request");
  } else if (request.program != address || !request.parameters.empty()) {
    Fail("the address did not go to the system's opener");
  }

  int opened = 0;
  const bool result = vantexer::OpenWebAddress(address, lookup, [&](const auto& r) {
    ++opened;
    if (!(r == request)) Fail("OpenWebAddress asked for another request");
    return (data[0] & 0x10) != 0;
  });
  if (opened != 1 || result != ((data[0] & 0x10) != 0)) Fail("opener result");
  return 0;
}
