#ifndef VANTEXER_SETTINGS_VANTEX_SETTINGS_H_
#define VANTEXER_SETTINGS_VANTEX_SETTINGS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/map_form.h"
#include "settings/ini_file.h"

namespace vantexer {

// The one section that holds the window's keys.
inline constexpr std::string_view kSettingsSection = "Settings";

// The main window's state as one value: every choice of the window that survives a restart, as
// the controls show it and as read from or written to the settings file. The mapping controls
// are the form "proceed!" reads (ParametersOfForm); the lock of the calculator's rotation order
// is a field of its own, which the window's panel follows. Track bars are positions 0..3600
// (tenths of a degree).
struct VantexSettings {
  std::string WorkDir;
  MapForm Mapping;
  int RotOrder = 0;
  bool LockRotOrder = true;
  bool MethodSyncCalc = true;
  int TbX = 0, TbY = 0, TbZ = 0;
  bool CubeAxes = true, SceneAxes = true, Perspective = true;

  bool operator==(const VantexSettings&) const = default;
};

// Value forms of the settings file. Each returns nullopt for a text that does
// not have the form (the key then keeps its default).

// Decimal with an optional sign, or hexadecimal after "$" or "0x" (up to
// eight digits, read as a 32-bit pattern: "$FFFFFFFF" is -1). Nothing else
// may stand in the text, and a decimal beyond 32 bits does not count.
std::optional<std::int32_t> ParseSettingsInteger(std::string_view text);
// An integer; any value but 0 is true ("yes" is not an integer).
std::optional<bool> ParseSettingsBoolean(std::string_view text);
// A number text with "." as separator.
std::optional<double> ParseSettingsReal(std::string_view text);

// The track-bar position for an angle of `degrees`: the value times 10 held
// as a 32-bit float, rounded half to even (12.35 -> 124, 12.25 -> 122),
// then kept within 0..3600 (500 -> 3600, -5 -> 0).
int TrackBarPositionFromDegrees(double degrees);
// The settings-file text of a track-bar position: 1234 -> "123.4", 3600 -> "360".
std::string TrackBarDegreesText(int position);

// Every key in start-up order, missing or unreadable ones at their defaults;
// Method (Mapping.method) clamped to 0..6 and RotOrder to 0..5. `program_folder` is the default
// working folder (with its trailing separator).
VantexSettings ReadVantexSettings(const IniFile& file, const std::string& program_folder);

// All 26 keys of the section in the save order, texts trimmed.
std::vector<IniValue> VantexSettingsValues(const VantexSettings& settings);

// Writes all 26 keys in the save order in one write of the file. Throws
// IniWriteError when the file cannot be written; it then stays as it was.
void WriteVantexSettings(IniFile& file, const VantexSettings& settings);

// Whether the settings file lies beside the program: only for a program run
// from a folder it was built or unpacked in, and which it can write. An
// installed program keeps its settings in the user's configuration folder: one
// in `install_folder` (the folder the build installs its programs to; empty
// when unknown), in /bin or /sbin, or anywhere under /usr. Folders are compared
// after "." and ".." steps, doubled and trailing separators are resolved.
bool SettingsBesideProgram(const std::string& program_file, bool program_folder_writable,
                           const std::string& install_folder);

// Where the settings file lives: beside the program, named after it with the
// extension ".ini" ("tool.exe" -> "tool.ini", "vantexer" -> "vantexer.ini");
// when not `beside_program`, the same file name in `config_folder` instead.
std::string SettingsPathFor(const std::string& program_file, bool beside_program,
                            const std::string& config_folder);

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_VANTEX_SETTINGS_H_
