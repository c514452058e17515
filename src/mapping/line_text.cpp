#include "mapping/line_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "mapping/number_text.h"

namespace vantexer {

SplitResult SplitAt(std::string_view text, char separator, bool trim) {
  if (trim) text = Trim(text);
  const std::size_t p = text.find(separator);
  if (p == std::string_view::npos) return {text, {}};
  SplitResult parts{text.substr(0, p), text.substr(p + 1)};
  if (trim) {
    parts.Head = Trim(parts.Head);
    parts.Rest = Trim(parts.Rest);
  }
  return parts;
}

void AppendCleaned(std::string& out, std::string_view text) {
  for (const char c : text) {
    if (c == '\t') {
      out += ' ';
    } else if (static_cast<unsigned char>(c) >= 32) {
      out += c;
    }
  }
}

std::string CleanLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendCleaned(out, text);
  return out;
}

bool HasDroppedBytes(std::string_view text) {
  // Eight bytes at a time: (x - 0x20..20) & ~x & 0x80..80 is non-zero iff a byte is below 32;
  // only then are the bytes looked at one by one (a tab is such a byte, and is kept).
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t x;
    std::memcpy(&x, text.data() + i, 8);
    if (((x - kOnes * 0x20) & ~x & (kOnes * 0x80)) == 0) continue;
    for (std::size_t j = i; j < i + 8; ++j) {
      if (static_cast<unsigned char>(text[j]) < 32 && text[j] != '\t') return true;
    }
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 32 && text[i] != '\t') return true;
  }
  return false;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::size_t FindIgnoreCase(std::string_view text, std::string_view needle) {
  if (needle.empty()) return 0;
  if (needle.size() > text.size()) return std::string_view::npos;
  const std::size_t last = text.size() - needle.size();
  const char first = AsciiLower(needle[0]);
  const bool letter = first >= 'a' && first <= 'z';
  std::size_t i = 0;
  if (letter) {
    // For a letter, OR-ing 0x20 folds exactly its two cases together. Eight bytes at a time:
    // after folding and XOR with the letter, a zero byte is a candidate, and the lowest flag of
    // (y - 0x01..01) & ~y & 0x80..80 is exact.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t pattern = kOnes * static_cast<unsigned char>(first);
    while (i + 8 <= text.size()) {
      std::uint64_t x;
      std::memcpy(&x, text.data() + i, 8);
      const std::uint64_t y = (x | (kOnes * 0x20)) ^ pattern;
      const std::uint64_t hits = (y - kOnes) & ~y & (kOnes * 0x80);
      if (hits == 0 || std::endian::native != std::endian::little) {
        if (hits != 0) break;
        i += 8;
        continue;
      }
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
      if (at > last) return std::string_view::npos;
      if (EqualsIgnoreCase(text.substr(at, needle.size()), needle)) return at;
      i = at + 1;
    }
  }
  for (; i <= last; ++i) {
    const char c = letter ? static_cast<char>(text[i] | 0x20) : text[i];
    if (c == first && EqualsIgnoreCase(text.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

}  // namespace vantexer
