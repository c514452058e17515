#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vantexer {
namespace {

TEST(TextEncoding, Utf8IsKeptAndLatin1Converted) {
  const struct {
    std::string bytes;
    bool utf8;
    std::string text;  // what Utf8FromModelText gives
  } kCases[] = {
      {"", true, ""},
      {"bark", true, "bark"},
      {"caf\xC3\xA9", true, "caf\xC3\xA9"},                // é in UTF-8 stays
      {"\xF0\x9F\x8C\xB3 tree", true, "\xF0\x9F\x8C\xB3 tree"},  // U+1F333
      {"caf\xE9", false, "caf\xC3\xA9"},                   // é in Latin-1
      {"\xFF\xFE", false, "\xC3\xBF\xC3\xBE"},
      {"\xC3\xA9\xE9", false, "\xC3\x83\xC2\xA9\xC3\xA9"},  // one bad byte: the whole text is Latin-1
      {"\xC0\xAF", false, "\xC3\x80\xC2\xAF"},              // overlong '/'
      {"\xE0\x80\xAF", false, "\xC3\xA0\xC2\x80\xC2\xAF"},  // overlong, three bytes
      {"\xED\xA0\x80", false, "\xC3\xAD\xC2\xA0\xC2\x80"},  // a surrogate
      {"\xF4\x90\x80\x80", false, "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // above U+10FFFF
      {"\xE2\x82", false, "\xC3\xA2\xC2\x82"},              // cut short
      {std::string("a\0b", 3), true, std::string("a\0b", 3)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8);
    EXPECT_EQ(Utf8FromModelText(c.bytes), c.text);
    EXPECT_TRUE(IsUtf8(Utf8FromModelText(c.bytes)));
  }
}

TEST(TextEncoding, EveryByteGivesUtf8) {
  for (int byte = 0; byte < 256; ++byte) {
    const std::string bytes(1, static_cast<char>(byte));
    EXPECT_TRUE(IsUtf8(Utf8FromModelText(bytes))) << byte;
  }
}

}  // namespace
}  // namespace vantexer
