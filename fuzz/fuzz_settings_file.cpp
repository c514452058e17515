// The settings-file reader and writer over arbitrary file content and arbitrary values. Checks,
// besides crashes:
//  - reading never fails and gives values in their ranges (method 0..6, rotation order 0..5,
//    track bars 0..3600);
//  - writing never fails on a writable file, and what was written reads back: every text as it
//    was given, less the blanks at the ends of an edit box's text and the line breaks at the ends
//    of a path (line breaks inside become blanks, and a value is read up to its 2047th
//    character);
//  - writing leaves everything outside the "Settings" section as it was.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_file.h"
#include "settings/vantex_settings.h"

namespace {

using vantexer::VantexSettings;

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
  std::fprintf(stderr, "property failed: %s %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

const std::string& SettingsPath() {
  static const std::string path = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string folder = std::string(base) + "/vantexer-fuzz-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) Fail("cannot make a temporary folder");
    return folder + "/vantexer.ini";
  }();
  return path;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Fail("cannot write the test file");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks at both ends, and CRs at the end (the rest of a CR LF break).
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::vector<std::string> FileLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    // The writer uses one kind of line break for the whole file, so a line that ended in CR CR LF
    // in a file of LF breaks comes back ending in CR LF: the CRs at the end count as the break.
    while (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

bool IsSettingsHeader(std::string_view line, bool* any_header) {
  line = TrimBlanks(line);
  const std::size_t close = line.find(']');
  const bool header = !line.empty() && line.front() == '[' && close != std::string_view::npos;
  *any_header = header;
  if (!header) return false;
  const std::string_view name = TrimBlanks(line.substr(1, close - 1));
  if (name.size() != 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != "settings"[i]) return false;
  }
  return true;
}

// Everything outside the first "Settings" section must stay: the lines up to its header, and
// the lines from the next header on.
void CheckOtherSectionsKept(const std::vector<std::string>& before,
                            const std::vector<std::string>& after) {
  std::size_t header = before.size();
  std::size_t next = before.size();
  for (std::size_t i = 0; i < before.size(); ++i) {
    bool any = false;
    if (header == before.size()) {
      if (IsSettingsHeader(before[i], &any)) header = i;
    } else if (IsSettingsHeader(before[i], &any), any) {
      next = i;
      break;
    }
  }
  const std::size_t keep_front = header == before.size() ? before.size() : header + 1;
  const std::size_t keep_back = before.size() - next;
  if (after.size() < keep_front + keep_back) Fail("the file lost lines");
  for (std::size_t i = 0; i < keep_front; ++i) {
    if (after[i] != before[i]) Fail("a line before the Settings section changed", before[i]);
  }
  for (std::size_t i = 0; i < keep_back; ++i) {
    if (after[after.size() - keep_back + i] != before[next + i]) {
      Fail("a line after the Settings section changed", before[next + i]);
    }
  }
}

// What a text comes back as after writing and reading.
std::string Normalised(std::string_view text, bool trim) {
  const auto cut = [trim](char c) {
    return trim ? static_cast<unsigned char>(c) <= 32 : c == '\r' || c == '\n';
  };
  while (!text.empty() && cut(text.front())) text.remove_prefix(1);
  while (!text.empty() && cut(text.back())) text.remove_suffix(1);
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out.substr(0, vantexer::IniFile::kMaxValueLength);
}

void CheckText(const std::string& read, const std::string& written, bool trim, const char* key) {
  if (read != Normalised(written, trim)) {
    std::fprintf(stderr, "%s: wrote [", key);
    for (const char c : written) std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "] read [");
    for (const char c : read) std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
    std::fprintf(stderr, "]\n");
    Fail("text value did not come back:", key);
  }
}

void CheckSame(const VantexSettings& a, const VantexSettings& b) {
  // WorkDir is a path and is written as it is; the edit boxes' texts are trimmed.
  CheckText(a.WorkDir, b.WorkDir, false, "WorkDir");
  if (a.Mapping.method != b.Mapping.method || a.RotOrder != b.RotOrder)
    Fail("method or rotation order");
  if (a.LockRotOrder != b.LockRotOrder || a.MethodSyncCalc != b.MethodSyncCalc) Fail("switches");
  if (a.TbX != b.TbX || a.TbY != b.TbY || a.TbZ != b.TbZ) Fail("track bars");
  if (a.Mapping.delete_uv != b.Mapping.delete_uv || a.Mapping.swap_uv != b.Mapping.swap_uv ||
      a.Mapping.invert_u != b.Mapping.invert_u || a.Mapping.invert_v != b.Mapping.invert_v ||
      a.Mapping.accept_point != b.Mapping.accept_point) {
    Fail("check boxes");
  }
  CheckText(a.Mapping.min_u, b.Mapping.min_u, true, "MinU");
  CheckText(a.Mapping.max_u, b.Mapping.max_u, true, "MaxU");
  CheckText(a.Mapping.min_v, b.Mapping.min_v, true, "MinV");
  CheckText(a.Mapping.max_v, b.Mapping.max_v, true, "MaxV");
  CheckText(a.Mapping.axis_x, b.Mapping.axis_x, true, "AaX");
  CheckText(a.Mapping.axis_y, b.Mapping.axis_y, true, "AaY");
  CheckText(a.Mapping.axis_z, b.Mapping.axis_z, true, "AaZ");
  CheckText(a.Mapping.angle, b.Mapping.angle, true, "AaA");
  if (a.CubeAxes != b.CubeAxes || a.SceneAxes != b.SceneAxes || a.Perspective != b.Perspective ||
      a.Mapping.use_section != b.Mapping.use_section) {
    Fail("view switches");
  }
  CheckText(a.Mapping.section, b.Mapping.section, true, "NamedSection");
}

void CheckRanges(const VantexSettings& s) {
  if (s.Mapping.method < 0 || s.Mapping.method > 6) Fail("method out of range");
  if (s.RotOrder < 0 || s.RotOrder > 5) Fail("rotation order out of range");
  for (const int tb : {s.TbX, s.TbY, s.TbZ}) {
    if (tb < 0 || tb > 3600) Fail("track bar out of range");
  }
}

VantexSettings FuzzedSettings(FuzzedDataProvider& in) {
  VantexSettings s;
  const auto text = [&in] { return in.ConsumeRandomLengthString(40); };
  s.WorkDir = "/" + text() + "/";
  s.Mapping.method = in.ConsumeIntegralInRange(0, 6);
  s.RotOrder = in.ConsumeIntegralInRange(0, 5);
  s.TbX = in.ConsumeIntegralInRange(0, 3600);
  s.TbY = in.ConsumeIntegralInRange(0, 3600);
  s.TbZ = in.ConsumeIntegralInRange(0, 3600);
  const auto bits = in.ConsumeIntegral<std::uint16_t>();
  s.LockRotOrder = bits & 1;
  s.MethodSyncCalc = bits & 2;
  s.Mapping.delete_uv = bits & 4;
  s.Mapping.swap_uv = bits & 8;
  s.Mapping.invert_u = bits & 16;
  s.Mapping.invert_v = bits & 32;
  s.Mapping.accept_point = bits & 64;
  s.CubeAxes = bits & 128;
  s.SceneAxes = bits & 256;
  s.Perspective = bits & 512;
  s.Mapping.use_section = bits & 1024;
  s.Mapping.min_u = text();
  s.Mapping.max_u = text();
  s.Mapping.min_v = text();
  s.Mapping.max_v = text();
  s.Mapping.axis_x = text();
  s.Mapping.axis_y = text();
  s.Mapping.axis_z = text();
  s.Mapping.angle = text();
  s.Mapping.section = text();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& path = SettingsPath();
  FuzzedDataProvider in(data + 1, size - 1);
  const bool own_values = data[0] & 1;

  VantexSettings to_write;
  std::string content;
  if (own_values) {
    to_write = FuzzedSettings(in);
    content = in.ConsumeRemainingBytesAsString();
  } else {
    content = in.ConsumeRemainingBytesAsString();
  }
  WriteWholeFile(path, content);

  {
    const vantexer::IniFile file(path);
    const VantexSettings read = vantexer::ReadVantexSettings(file, "/program/");
    CheckRanges(read);
    if (!own_values) to_write = read;
  }

  const std::vector<std::string> before = FileLines(content);
  {
    vantexer::IniFile file(path);
    try {
      vantexer::WriteVantexSettings(file, to_write);
    } catch (const vantexer::IniWriteError&) {
      Fail("writing a writable settings file failed");
    }
  }
  CheckOtherSectionsKept(before, FileLines(ReadWholeFile(path)));

  const vantexer::IniFile file(path);
  const VantexSettings again = vantexer::ReadVantexSettings(file, "/program/");
  CheckRanges(again);
  CheckSame(again, to_write);
  return 0;
}
