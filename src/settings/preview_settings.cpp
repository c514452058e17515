/*
 * Carries the preview's settings between the ini file's section and the struct. Reading starts
 * from the struct's defaults and replaces a field only when its text passes the checks, so one bad
 * key leaves the others alone; the place and size are the exception and stand or fall together.
 * Writing builds a list of values first and hands it to the file in one call. Both directions walk
 * the same table of switches.
 */
#include "settings/preview_settings.h"

#include <string>
#include <utility>

#include "settings/vantex_settings.h"

namespace vantexer {
namespace {

// The lower bound is for the window's width and height only; the upper one also limits the side
// pane and how far the window's place may lie from 0.
constexpr int kMinSide = 100;
constexpr int kMaxSide = 100000;

struct BoolKey {
  std::string_view key;
  bool PreviewSettings::*field;
};
// A switch added here is both read and written. The order is also the order in which the keys are
// added to a section that lacks them.
constexpr BoolKey kBoolKeys[] = {{"Maximized", &PreviewSettings::Maximized},
                                 {"NewUV", &PreviewSettings::NewUV},
                                 {"ModelTextures", &PreviewSettings::ModelTextures},
                                 {"TintFlags", &PreviewSettings::TintFlags},
                                 {"TintBack", &PreviewSettings::TintBack},
                                 {"Wireframe", &PreviewSettings::Wireframe},
                                 {"Perspective", &PreviewSettings::Perspective},
                                 {"KeepAspect", &PreviewSettings::KeepAspect},
                                 {"Tile", &PreviewSettings::Tile}};

// A missing key and a text that does not parse both give nullopt, so callers keep the default in
// either case.
std::optional<std::int32_t> ReadInteger(const IniFile& file, std::string_view key) {
  const auto text = file.ReadString(kPreviewSection, key);
  return text ? ParseSettingsInteger(*text) : std::nullopt;
}

}  // namespace

PreviewSettings ReadPreviewSettings(const IniFile& file) {
  PreviewSettings s;
  for (const BoolKey& entry : kBoolKeys) {
    if (const auto text = file.ReadString(kPreviewSection, entry.key)) {
      if (const auto value = ParseSettingsBoolean(*text)) s.*entry.field = *value;
    }
  }
  // A value out of range is dropped, not clamped: Tab=7 leaves page 0, not page 3.
  if (const auto tab = ReadInteger(file, "Tab"); tab && *tab >= 0 && *tab <= 3) s.Tab = *tab;
  if (const auto kind = ReadInteger(file, "Projection"); kind && *kind >= 0 && *kind <= 4) {
    s.Projection = *kind;
  }
  if (const auto units = file.ReadString(kPreviewSection, "TileUnits")) s.TileUnits = *units;
  if (const auto folder = file.ReadString(kPreviewSection, "TextureFolder")) {
    s.TextureFolder = *folder;
  }
  if (const auto side = ReadInteger(file, "SidePane"); side && *side >= 1 && *side <= kMaxSide) {
    s.SidePane = *side;
  }
  const auto left = ReadInteger(file, "Left");
  const auto top = ReadInteger(file, "Top");
  const auto width = ReadInteger(file, "Width");
  const auto height = ReadInteger(file, "Height");
  // Negative places are accepted. The place bounds are exclusive and the size bounds inclusive:
  // Left=-100000 is refused, Width=100000 is taken.
  if (left && top && width && height && *width >= kMinSide && *width <= kMaxSide &&
      *height >= kMinSide && *height <= kMaxSide && *left > -kMaxSide && *left < kMaxSide &&
      *top > -kMaxSide && *top < kMaxSide) {
    s.HasGeometry = true;
    s.Left = *left;
    s.Top = *top;
    s.Width = *width;
    s.Height = *height;
  }
  return s;
}

std::vector<IniValue> PreviewSettingsValues(const PreviewSettings& s) {
  std::vector<IniValue> values;
  const auto text = [&values](std::string_view key, std::string value) {
    values.push_back({std::string(kPreviewSection), std::string(key), std::move(value)});
  };
  // Without a kept place the four keys are left out of the list, and since the file changes only
  // the keys it is given, any already there keep their values.
  if (s.HasGeometry) {
    text("Left", std::to_string(s.Left));
    text("Top", std::to_string(s.Top));
    text("Width", std::to_string(s.Width));
    text("Height", std::to_string(s.Height));
  }
  for (const BoolKey& entry : kBoolKeys) text(entry.key, s.*entry.field ? "1" : "0");
  text("Tab", std::to_string(s.Tab));
  // 0 means no width was kept; reading would refuse it, so it is not written.
  if (s.SidePane > 0) text("SidePane", std::to_string(s.SidePane));
  text("Projection", std::to_string(s.Projection));
  text("TileUnits", s.TileUnits);
  text("TextureFolder", s.TextureFolder);
  return values;
}

void WritePreviewSettings(IniFile& file, const PreviewSettings& settings) {
  file.WriteStrings(PreviewSettingsValues(settings));
}

}  // namespace vantexer
