#include "mapping/line_text.h"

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
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 32 && c != '\t') return true;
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
  const char first = AsciiLower(needle[0]);
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (AsciiLower(text[i]) == first && EqualsIgnoreCase(text.substr(i, needle.size()), needle)) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace vantexer
