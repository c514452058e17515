#ifndef VANTEXER_MAPPING_LINE_TEXT_H_
#define VANTEXER_MAPPING_LINE_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace vantexer {

// The text rules of model script lines. White space is any byte 0..32; case is folded for the
// ASCII letters A..Z only, so every other byte must match exactly.

struct SplitResult {
  std::string_view Head;
  std::string_view Rest;
};

// Splits `text` at the first `separator`: Head before it, Rest after it (empty if nothing
// follows). Without the separator, Head is the whole text and Rest is empty. With `trim` set the
// text is trimmed first and both parts afterwards. The views point into `text`.
SplitResult SplitAt(std::string_view text, char separator, bool trim);

// Every tab becomes a space, every other byte below 32 is dropped; bytes 32..255 stay.
std::string CleanLine(std::string_view text);
// CleanLine, appending to `out`.
void AppendCleaned(std::string& out, std::string_view text);
// True iff CleanLine would drop a byte of `text` (a byte below 32 other than the tab).
bool HasDroppedBytes(std::string_view text);

char AsciiLower(char c);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Position of the first occurrence of `needle` in `text`, ignoring ASCII case; npos if none.
std::size_t FindIgnoreCase(std::string_view text, std::string_view needle);

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_LINE_TEXT_H_
