#include "shell/kvRegShell.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vantexer {
namespace {

using namespace std::string_literals;

TEST(FirstListItemTest, TakesTheFirstItem) {
  const struct {
    std::string line;
    std::string item;
  } kCases[] = {
      {R"("C:\Program Files\Browser\browser.exe" -osint -url "%1")",
       R"(C:\Program Files\Browser\browser.exe)"},
      {R"(C:\Browser\browser.exe -nohome "%1")", R"(C:\Browser\browser.exe)"},
      {"browser.exe,-new %1", "browser.exe"},
      {"browser.exe\t%1", "browser.exe"},
      {" \t\r\n  browser.exe", "browser.exe"},
      {"  \"quoted\"", "quoted"},
      {"\"say \"\"hi\"\"\" %1", "say \"hi\""},
      {"\"a,b c\",d", "a,b c"},
      {"\"\"\"\"", "\""},  // one doubled quote between the outer two
      {"unquoted\"mid\"", "unquoted\"mid\""},
      {"\x7f\x80x y", "\x7f\x80x"},  // codes above 32 belong to the item
      {"prog\0rest"s, "prog"},       // NUL ends the text
      {"\"prog\0rest\""s, ""},       // ... also inside quotes: unterminated
      {"", ""},
      {"   ", ""},
      {",browser.exe", ""},                              // empty first item
      {"\"\" browser.exe", ""},                          // empty quoted first item
      {"\"C:\\Program Files\\browser.exe -url %1", ""},  // no closing quote: malformed
      {"\"open\"\"", ""},                                // a doubled quote is not a closing one
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(FirstListItem(c.line), c.item);
  }
}

// A lookup that records whether it was asked.
struct FakeRegistry {
  std::optional<BrowserCommand> value;
  int calls = 0;
  BrowserCommandLookup Lookup() {
    return [this] {
      ++calls;
      return value;
    };
  }
};

TEST(PlanOpenWebAddressTest, BrowserOrOpener) {
  const BrowserCommand kBrowser{BrowserCommand::Kind::kString,
                                R"("C:\Program Files\B\b.exe" -osint -url "%1")"};
  const std::string kProgram = R"(C:\Program Files\B\b.exe)";
  const struct {
    std::string address;
    std::optional<BrowserCommand> stored;
    ShellOpenRequest expected;
    bool asks_registry;
  } kCases[] = {
      // The browser is started with the address as its only parameter.
      {"http://www.example.org/", kBrowser, {kProgram, "http://www.example.org/"}, true},
      // The test of the scheme ignores case; the address itself is passed on unchanged.
      {"HTTP://WWW.EXAMPLE.ORG/", kBrowser, {kProgram, "HTTP://WWW.EXAMPLE.ORG/"}, true},
      {"hTtP://x", kBrowser, {kProgram, "hTtP://x"}, true},
      // Unexpanded environment references could not be started: the opener gets the address.
      {"http://x/",
       BrowserCommand{BrowserCommand::Kind::kExpandString, "%ProgramFiles%\\b.exe %1"},
       {"http://x/", ""},
       true},
      {"http://x/", BrowserCommand{BrowserCommand::Kind::kOther, "b.exe"}, {"http://x/", ""}, true},
      {"http://x/", std::nullopt, {"http://x/", ""}, true},
      {"http://x/",
       BrowserCommand{BrowserCommand::Kind::kString, ", b.exe"},
       {"http://x/", ""},
       true},
      {"http://x/", BrowserCommand{BrowserCommand::Kind::kString, ""}, {"http://x/", ""}, true},
      {"http://x/",
       BrowserCommand{BrowserCommand::Kind::kString, "\"C:\\b.exe %1"},
       {"http://x/", ""},
       true},
      // Other schemes, no scheme and near misses go straight to the opener.
      {"https://www.example.org/", kBrowser, {"https://www.example.org/", ""}, false},
      {"mailto:someone@example.org", kBrowser, {"mailto:someone@example.org", ""}, false},
      {"www.example.org", kBrowser, {"www.example.org", ""}, false},
      {"http:/x", kBrowser, {"http:/x", ""}, false},
      {" http://x", kBrowser, {" http://x", ""}, false},
      {"http://", kBrowser, {kProgram, "http://"}, true},
      {"", kBrowser, {"", ""}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    FakeRegistry registry{c.stored};
    EXPECT_EQ(PlanOpenWebAddress(c.address, registry.Lookup()), c.expected);
    EXPECT_EQ(registry.calls, c.asks_registry ? 1 : 0);
  }
}

TEST(OpenWebAddressTest, HandsThePlanToTheOpenerAndReturnsItsResult) {
  for (const bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    std::vector<ShellOpenRequest> requests;
    const ShellOpener open = [&](const ShellOpenRequest& request) {
      requests.push_back(request);
      return accepted;
    };
    EXPECT_EQ(OpenWebAddress("http://www.qt.io/", NoBrowserCommand, open), accepted);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (ShellOpenRequest{"http://www.qt.io/", ""}));
  }
}

TEST(OpenWebAddressTest, WithoutOpenerOrLookupNothingBreaks) {
  EXPECT_FALSE(OpenWebAddress("http://x/", NoBrowserCommand, ShellOpener()));
  EXPECT_EQ(PlanOpenWebAddress("http://x/", BrowserCommandLookup()),
            (ShellOpenRequest{"http://x/", ""}));
}

}  // namespace
}  // namespace vantexer
