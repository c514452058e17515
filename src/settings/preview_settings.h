// The model preview's place, size and switches, kept in a section of their own in the settings
// file (the main window's section and keys stay as they are).

#ifndef VANTEXER_SETTINGS_PREVIEW_SETTINGS_H_
#define VANTEXER_SETTINGS_PREVIEW_SETTINGS_H_

#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_file.h"

namespace vantexer {

inline constexpr std::string_view kPreviewSection = "Model Preview";

struct PreviewSettings {
  // The window's normal place and size; HasGeometry is false until one was kept.
  bool HasGeometry = false;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool Maximized = false;
  bool NewUV = true;  // false: the file's current uv
  bool ModelTextures = true;
  bool TintFlags = true;
  bool TintBack = false;
  bool Wireframe = false;
  bool Perspective = true;
  int Tab = 0;  // the page beside the view: 0 uv layout, 1 report, 2 changes, 3 problems
  // The projection the preview shows and "proceed!" writes while it is open: 0 the main
  // window's method, 1 box, 2 cylinder, 3 sphere, 4 per face; the aspect kept; the texture
  // repeated every TileUnits model units (the text as typed, read when used).
  int Projection = 0;
  bool KeepAspect = false;
  bool Tile = false;
  std::string TileUnits = "1";
  // A folder to look for the model's images in after the usual ones; empty for none.
  std::string TextureFolder;
  int SidePane = 0;  // the width of the pane beside the view; 0 until one was kept
  friend bool operator==(const PreviewSettings&, const PreviewSettings&) = default;
};

// The section's keys, missing or unreadable ones at their defaults. The place and size count
// only when all four are there and the size is at least 100 x 100 and at most 100,000 wide and
// high (a hand-edited file cannot make the window vanish or swallow the screen); a page
// outside 0..3 counts as 0, a projection outside 0..4 as 0, and a side pane outside 1..100,000
// as 0.
PreviewSettings ReadPreviewSettings(const IniFile& file);

// Every key of the section, in the order they are written.
std::vector<IniValue> PreviewSettingsValues(const PreviewSettings& settings);

// Writes every key of the section in one write of the file. Throws IniWriteError when the file
// cannot be written; it then stays as it was.
void WritePreviewSettings(IniFile& file, const PreviewSettings& settings);

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_PREVIEW_SETTINGS_H_
