#include "settings/ini_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/file_replace.h"
#include "base/file_system_ops.h"

namespace vantexer {
namespace {

constexpr std::size_t npos = std::string::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The section name of a header line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = TrimBlanks(line);
  if (line.empty() || line.front() != '[') return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == npos) return std::nullopt;
  return TrimBlanks(line.substr(1, close - 1));
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

// The key and raw value of a "key=value" line; comment lines and lines
// without "=" are not entries.
std::optional<Entry> EntryOf(std::string_view line) {
  const std::string_view trimmed = TrimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#') return std::nullopt;
  const std::size_t equals = line.find('=');
  if (equals == npos) return std::nullopt;
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  if (key.empty()) return std::nullopt;
  return Entry{key, TrimBlanks(line.substr(equals + 1))};
}

}  // namespace

namespace {

std::string ReasonText(int error) { return error == 0 ? std::string() : SystemReason(error); }

}  // namespace

IniWriteError::IniWriteError(const std::string& path, std::string reason)
    : std::runtime_error("Unable to write to " + path), reason_(std::move(reason)) {}

IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::string text;
  if (!ReadFile(path_, text, read_error_)) {
    // A file that is there but cannot be read must not be overwritten with
    // only what this object knows.
    std::error_code error;
    unreadable_ = std::filesystem::exists(path_, error) || error;
    return;
  }
  if (const std::size_t lf = text.find('\n'); lf != npos && lf > 0 && text[lf - 1] == '\r') {
    line_break_ = "\r\n";
  }
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines_.push_back(std::move(line));
    start = end + 1;
  }
}

std::size_t IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const auto name = SectionOf(lines_[i]);
    if (name && EqualsIgnoreCase(*name, section)) return i;
  }
  return npos;
}

std::optional<std::string> IniFile::ReadString(std::string_view section,
                                               std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == npos) return std::nullopt;
  for (std::size_t i = header + 1; i < lines_.size() && !SectionOf(lines_[i]); ++i) {
    const auto entry = EntryOf(lines_[i]);
    if (!entry || !EqualsIgnoreCase(entry->key, key)) continue;
    std::string_view value = entry->value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return std::string(value.substr(0, kMaxValueLength));
  }
  return std::nullopt;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  WriteStrings({{std::string(section), std::string(key), std::string(value)}});
}

void IniFile::WriteStrings(const std::vector<IniValue>& values) {
  if (unreadable_) throw IniWriteError(path_, ReasonText(read_error_));
  std::vector<std::string> before = lines_;
  for (const IniValue& v : values) Set(v.section, v.key, v.value);
  if (int error = 0; !WriteFile(path_, Text(), error)) {
    lines_ = std::move(before);
    // A failed write may have emptied the file already: put the old text back.
    int ignored = 0;
    WriteFile(path_, Text(), ignored);
    throw IniWriteError(path_, ReasonText(error));
  }
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  // A line break would split the entry: at the ends of the value it goes, inside it it becomes
  // a blank.
  std::string_view text = value;
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  std::string clean(text);
  for (char& c : clean) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  // Reading takes the blanks off the ends of a value and then one pair of quotes around it: a
  // value that either would change goes inside quotes of its own, so that it reads back whole.
  const bool blank_ends = !clean.empty() && (IsBlank(clean.front()) || IsBlank(clean.back()));
  const bool quoted = clean.size() >= 2 && (clean.front() == '"' || clean.front() == '\'') &&
                      clean.back() == clean.front();
  if (blank_ends || quoted) clean = '"' + clean + '"';

  const std::size_t header = FindSection(section);
  if (header == npos) {
    if (!lines_.empty() && !TrimBlanks(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(key) + "=" + clean);
  } else {
    std::size_t insert_at = header + 1;
    bool replaced = false;
    for (std::size_t i = header + 1; i < lines_.size() && !SectionOf(lines_[i]); ++i) {
      if (!TrimBlanks(lines_[i]).empty()) insert_at = i + 1;
      const auto entry = EntryOf(lines_[i]);
      if (entry && EqualsIgnoreCase(entry->key, key)) {
        // The key keeps its spelling in the file; only the value changes.
        lines_[i] = std::string(entry->key) + "=" + clean;
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at),
                    std::string(key) + "=" + clean);
    }
  }
}

std::string IniFile::Text() const {
  std::string text;
  for (const std::string& line : lines_) {
    text += line;
    text += line_break_;
  }
  return text;
}

bool IniFile::ReadFile(const std::string& path, std::string& text, int& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = errno;
    return false;
  }
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  if (failed) error = errno;
  std::fclose(file);
  if (failed) text.clear();
  return !failed;
}

bool IniFile::WriteFile(const std::string& path, const std::string& text, int& error) {
  FileSystemOps& fs = FileSystemOps::Real();
  bool regular = false;
  const std::string target = fs.ResolveLinks(path);
  if (fs.Exists(target, &regular) && regular && ::access(target.c_str(), W_OK) != 0) {
    error = errno;  // read-only
    return false;
  }
  // The file is replaced as a whole, so a failure part way leaves the old one with every
  // section in it. A folder that takes no new files still takes the save, as it always did:
  // the file itself is written over.
  FileFailure failure;
  if (ReplaceFile(
          path, [&text](FileSystemOps& ops, int file) { return ops.Write(file, text); }, fs,
          FolderRefusal::kWriteOver, failure)) {
    return true;
  }
  error = failure.error;
  return false;
}

}  // namespace vantexer
