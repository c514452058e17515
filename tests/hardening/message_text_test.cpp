// Message boxes show texts taken from model lines; a "number" of many megabytes must not turn
// into a box that takes minutes to lay out.
#include <gtest/gtest.h>

#include <string>

#include "mapping/number_text.h"
#include "settings/report_text.h"

namespace vantexer {
namespace {

// True iff `text` is well-formed UTF-8 as far as lead and continuation bytes go.
bool WholeCharacters(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80    ? 1
                               : lead >= 0xF0 ? 4
                               : lead >= 0xE0 ? 3
                               : lead >= 0xC0 ? 2
                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

TEST(ShownText, LongTextsKeepTheirStartAndEnd) {
  const std::string kTail = "' is not a valid floating point value";
  const struct {
    const char* name;
    std::string text;
  } kCases[] = {
      {"a number of 50 million digits", NumberFormatMessage(std::string(50u << 20, '9'))},
      {"two-byte letters", NumberFormatMessage(std::string(3001, 'x') +
                                               [] {
                                                 std::string s;
                                                 for (int i = 0; i < 2000; ++i) s += "\xc3\xa9";
                                                 return s;
                                               }())},
      {"three-byte letters", NumberFormatMessage([] {
         std::string s;
         for (int i = 0; i < 1000; ++i) s += "\xe6\xa8\xa1";
         return s;
       }())},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string shown = ShownText(c.text);
    EXPECT_LE(shown.size(), kMaxShownTextLength + 3);
    EXPECT_EQ(shown.substr(0, 200), c.text.substr(0, 200));
    EXPECT_TRUE(shown.ends_with(kTail));
    EXPECT_NE(shown.find("\xe2\x80\xa6"), std::string::npos);
    EXPECT_TRUE(WholeCharacters(shown));
  }
  // Texts of ordinary length are shown whole.
  for (const std::string& text :
       {std::string(), NumberFormatMessage("two"), std::string(kMaxShownTextLength, 'x')}) {
    EXPECT_EQ(ShownText(text), text);
  }
}

}  // namespace
}  // namespace vantexer
