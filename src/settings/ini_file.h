#ifndef VANTEXER_SETTINGS_INI_FILE_H_
#define VANTEXER_SETTINGS_INI_FILE_H_

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantexer {

// A value could not be written; what() is "Unable to write to <path>", and reason() the
// system's reason ("Permission denied", "No space left on device"; empty when not known).
class IniWriteError : public std::runtime_error {
 public:
  explicit IniWriteError(const std::string& path, std::string reason = {});
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// One value to write: `key` in `section`.
struct IniValue {
  std::string section;
  std::string key;
  std::string value;
};

// A settings file in the common INI layout: "[Section]" header lines, then
// "key=value" lines. The file is read once when the object is made and
// written whole on every WriteString or WriteStrings, so each write reaches the
// disk at once. Everything the program does not write (other sections, other
// keys, comments, blank lines) stays as it was.
class IniFile {
 public:
  // Values are read up to this many characters; the rest is dropped.
  static constexpr std::size_t kMaxValueLength = 2047;

  // Reads the file at `path`; a missing or unreadable file reads as empty.
  // A file that exists but cannot be read is never written (WriteString
  // throws), so its content cannot be lost.
  explicit IniFile(std::string path);

  const std::string& Path() const { return path_; }

  // The value of `key` in `section`, both matched without regard to ASCII
  // case; the first match counts. Blanks around the value are removed, then one
  // pair of matching quotes ("..." or '...') around the whole value. Returns
  // nullopt when the section or the key is missing.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;

  // Sets `key` in `section` to `value`: replaces the value where the key
  // stands, or adds the key after the section's last entry, or adds the
  // section at the end of the file. Line breaks inside `value` become blanks
  // and those at its ends go (they would split the entry); a value that
  // ReadString would change (blanks at its ends, quotes around it) is written
  // inside quotes, so it reads back as it was. Then writes the whole file
  // through a new file that replaces the old one, so a failed write leaves
  // the old file whole; when that fails, the object keeps its earlier content
  // and IniWriteError is thrown. A read-only file is not written.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Sets every value in turn as WriteString does, then writes the file once:
  // all of them reach the disk or, when the write fails, none (the object keeps
  // its earlier content and IniWriteError is thrown).
  void WriteStrings(const std::vector<IniValue>& values);

  // The file's content as this object holds it.
  std::string Text() const;

 private:
  // Index of the header line of `section`, or npos.
  std::size_t FindSection(std::string_view section) const;
  // Sets the value in the lines, without writing.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Each returns false with `error` set to the errno of the failure.
  static bool ReadFile(const std::string& path, std::string& text, int& error);
  static bool WriteFile(const std::string& path, const std::string& text, int& error);

  std::string path_;
  std::vector<std::string> lines_;
  std::string line_break_ = "\n";
  bool unreadable_ = false;
  int read_error_ = 0;  // why the file could not be read, when unreadable_
};

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_INI_FILE_H_
