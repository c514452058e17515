/*
 * Carries the window's state between a VantexSettings value and the text values of the settings
 * file, and works out the path of that file. Reading goes key by key through SettingsReader, where
 * a missing key and a value that does not parse both end at a fallback. Writing builds the whole
 * list of values first and hands it to the file in a single call. Track bars are tenths of a
 * degree in memory but degrees in the file, so both directions convert.
 */
#include "settings/vantex_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

#include "base/mapping_method.h"
#include "calc/number_patterns.h"
#include "calc/untCalc1.h"
#include "mapping/number_text.h"

namespace vantexer {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string FileNamePart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing slash so that a file name can be appended directly; a path without a slash
// gives an empty folder.
std::string FolderPart(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Holds only a reference, so the IniFile must outlive the reader.
class SettingsReader {
 public:
  explicit SettingsReader(const IniFile& file) : file_(file) {}

  std::string Text(std::string_view key, const std::string& fallback) const {
    return file_.ReadString(kSettingsSection, key).value_or(fallback);
  }
  std::int32_t Integer(std::string_view key, std::int32_t fallback) const {
    const auto text = file_.ReadString(kSettingsSection, key);
    return text ? ParseSettingsInteger(*text).value_or(fallback) : fallback;
  }
  bool Boolean(std::string_view key, bool fallback) const {
    const auto text = file_.ReadString(kSettingsSection, key);
    return text ? ParseSettingsBoolean(*text).value_or(fallback) : fallback;
  }
  // Takes no fallback: a missing or unreadable angle counts as 0 degrees, the same as the default
  // position in VantexSettings.
  int TrackBar(std::string_view key) const {
    const auto text = file_.ReadString(kSettingsSection, key);
    return TrackBarPositionFromDegrees(text ? ParseSettingsReal(*text).value_or(0.0) : 0.0);
  }

 private:
  const IniFile& file_;
};

}  // namespace

std::optional<std::int32_t> ParseSettingsInteger(std::string_view text) {
  bool negative = false;
  // The sign stands before the hex prefix: "-$10" is -16, while "$-10" fails because "-" is no hex
  // digit.
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  bool hex = false;
  if (!text.empty() && text.front() == '$') {
    hex = true;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hex = true;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;

  std::int64_t value = 0;
  if (hex) {
    // The limit is on digits, leading zeros included: "$000000001" has nine and is refused.
    if (text.size() > 8) return std::nullopt;
    for (char c : text) {
      const int digit = HexDigit(c);
      if (digit < 0) return std::nullopt;
      value = value * 16 + digit;
    }
    // Eight hex digits are a 32-bit pattern: "$FFFFFFFF" is -1.
    auto bits = static_cast<std::uint32_t>(value);
    // Negating as unsigned wraps instead of overflowing: "-$FFFFFFFF" gives 1.
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked at each digit so that a long text cannot overflow the 64-bit sum. Exactly 2^31
    // passes here because "-2147483648" needs it; without the minus sign the range check below
    // refuses it.
    if (value > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<bool> ParseSettingsBoolean(std::string_view text) {
  const auto value = ParseSettingsInteger(text);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::optional<double> ParseSettingsReal(std::string_view text) { return TryParseNumber(text); }

// The negated comparison also catches NaN, for which ">" is false, and gives 0 before the integer
// conversion is reached.
int TrackBarPositionFromDegrees(double degrees) {
  const auto tenths = static_cast<float>(degrees * 10);
  // Clamped before the conversion: a huge value held as a float is infinite.
  if (!(tenths > 0.0f)) return 0;
  if (tenths >= 3600.0f) return 3600;
  return static_cast<int>(std::nearbyint(tenths));
}

std::string TrackBarDegreesText(int position) {
  return calc::FormatShortestGeneral(static_cast<double>(position) / 10);
}

VantexSettings ReadVantexSettings(const IniFile& file, const std::string& program_folder) {
  const SettingsReader read(file);
  VantexSettings s;
  // Supplies the fallbacks below from the structs' own initial values; the track bars do not use
  // it, and WorkDir falls back to program_folder.
  const VantexSettings defaults;
  const MapForm& d = defaults.Mapping;
  MapForm& m = s.Mapping;
  s.WorkDir = read.Text("WorkDir", program_folder);
  // A number out of range moves to the nearer end (99 becomes kMethodCount - 1, -3 becomes 0);
  // only a missing or non-integer value takes the default.
  m.method = calc::IntMax(calc::IntMin(read.Integer("Method", d.method), kMethodCount - 1), 0);
  s.RotOrder = calc::IntMax(calc::IntMin(read.Integer("RotOrder", defaults.RotOrder), 5), 0);
  s.LockRotOrder = read.Boolean("LockRotOrder", defaults.LockRotOrder);
  s.MethodSyncCalc = read.Boolean("MethodSyncCalc", defaults.MethodSyncCalc);
  s.TbX = read.TrackBar("TbX");
  s.TbY = read.TrackBar("TbY");
  s.TbZ = read.TrackBar("TbZ");
  m.delete_uv = read.Boolean("DelUV", d.delete_uv);
  m.swap_uv = read.Boolean("SwapUV", d.swap_uv);
  m.invert_u = read.Boolean("InvU", d.invert_u);
  m.invert_v = read.Boolean("InvV", d.invert_v);
  m.accept_point = read.Boolean("UsePoint", d.accept_point);
  // These stay as text and are not parsed here, so a value that is no number still reaches the
  // form.
  m.min_u = read.Text("MinU", d.min_u);
  m.max_u = read.Text("MaxU", d.max_u);
  m.min_v = read.Text("MinV", d.min_v);
  m.max_v = read.Text("MaxV", d.max_v);
  m.axis_x = read.Text("AaX", d.axis_x);
  m.axis_y = read.Text("AaY", d.axis_y);
  m.axis_z = read.Text("AaZ", d.axis_z);
  m.angle = read.Text("AaA", d.angle);
  s.CubeAxes = read.Boolean("CubeAxes", defaults.CubeAxes);
  s.SceneAxes = read.Boolean("SceneAxes", defaults.SceneAxes);
  s.Perspective = read.Boolean("Perspective", defaults.Perspective);
  m.use_section = read.Boolean("UseNamedSection", d.use_section);
  m.section = read.Text("NamedSection", d.section);
  return s;
}

// The keys must match those in ReadVantexSettings, or a saved value is not found again; a new key
// needs a line in both.
std::vector<IniValue> VantexSettingsValues(const VantexSettings& s) {
  std::vector<IniValue> values;
  const auto text = [&values](std::string_view key, std::string_view value) {
    values.push_back({std::string(kSettingsSection), std::string(key), std::string(value)});
  };
  const auto trimmed = [&text](std::string_view key, std::string_view value) {
    text(key, Trim(value));
  };
  const auto integer = [&text](std::string_view key, int value) {
    text(key, std::to_string(value));
  };
  const auto boolean = [&text](std::string_view key, bool value) { text(key, value ? "1" : "0"); };
  const MapForm& m = s.Mapping;

  text("WorkDir", s.WorkDir);
  integer("Method", m.method);
  integer("RotOrder", s.RotOrder);
  boolean("LockRotOrder", s.LockRotOrder);
  boolean("MethodSyncCalc", s.MethodSyncCalc);
  boolean("DelUV", m.delete_uv);
  boolean("SwapUV", m.swap_uv);
  boolean("InvU", m.invert_u);
  boolean("InvV", m.invert_v);
  boolean("UsePoint", m.accept_point);
  trimmed("MinU", m.min_u);
  trimmed("MaxU", m.max_u);
  trimmed("MinV", m.min_v);
  trimmed("MaxV", m.max_v);
  trimmed("AaX", m.axis_x);
  trimmed("AaY", m.axis_y);
  trimmed("AaZ", m.axis_z);
  trimmed("AaA", m.angle);
  text("TbX", TrackBarDegreesText(s.TbX));
  text("TbY", TrackBarDegreesText(s.TbY));
  text("TbZ", TrackBarDegreesText(s.TbZ));
  boolean("CubeAxes", s.CubeAxes);
  boolean("SceneAxes", s.SceneAxes);
  boolean("Perspective", s.Perspective);
  boolean("UseNamedSection", m.use_section);
  trimmed("NamedSection", m.section);
  return values;
}

void WriteVantexSettings(IniFile& file, const VantexSettings& settings) {
  file.WriteStrings(VantexSettingsValues(settings));
}

bool SettingsBesideProgram(const std::string& program_file, bool program_folder_writable,
                           const std::string& install_folder) {
  if (!program_folder_writable) return false;
  // Works on the text only, so links are not followed: "/opt/x/../y//" becomes "/opt/y". The root
  // "/" keeps its slash.
  const auto normal = [](const std::string& folder) {
    std::string text = std::filesystem::path(folder).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
  };
  const std::string folder = normal(FolderPart(program_file));
  // An unknown install folder has to be skipped: normalized it is still the empty text, and would
  // match a program named without a folder.
  if (!install_folder.empty() && folder == normal(install_folder)) return false;
  // The added slash limits the match to whole folder names: "/usr/bin" counts, "/usrlocal" does
  // not.
  for (const std::string_view system : {"/bin", "/sbin", "/usr"}) {
    if (folder == system || folder.starts_with(std::string(system) + '/')) return false;
  }
  return true;
}

std::string SettingsPathFor(const std::string& program_file, bool beside_program,
                            const std::string& config_folder) {
  std::string name = FileNamePart(program_file);
  // Searched in the name only, so a dot in a folder stays: "/opt/v1.2/tool" gives
  // "/opt/v1.2/tool.ini". Only the last extension goes: "my.tool.exe" gives "my.tool.ini".
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.erase(dot);
  name += ".ini";
  if (beside_program) return FolderPart(program_file) + name;
  std::string folder = config_folder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

}  // namespace vantexer
