/*
 * Saves preview settings to an ini file and reads them back, checking that another section
 * survives and that unusable values give way to defaults. WritePreviewSettings works through an
 * IniFile, and ReadPreviewSettings is given a newly opened one, so the values compared have been
 * through the disk. Each test works in a temporary folder of its own.
 */
#include "settings/preview_settings.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace vantexer {
namespace {

using testing_support::ReadTextFile;
using testing_support::TempFolder;
using testing_support::WriteTextFile;

TEST(PreviewSettings, RoundTripInItsOwnSectionLeavingTheWindowKeysAlone) {
  const TempFolder folder;
  const auto path = folder.path() / "vantexer.ini";
  WriteTextFile(path, "[Settings]\nMethod=2\n; a comment\n");
  PreviewSettings s;
  s.HasGeometry = true;
  s.Left = -20;
  s.Top = 40;
  s.Width = 900;
  s.Height = 600;
  s.NewUV = false;
  s.Wireframe = true;
  s.TintFlags = false;
  s.Tab = 2;
  s.Projection = 3;
  s.KeepAspect = true;
  s.Tile = true;
  s.TileUnits = "2.5";
  s.TextureFolder = "/srv/world/textures";
  s.SidePane = 320;
  {
    // The writer is gone before the file is read as text, so the checks below see what reached the
    // disk.
    IniFile file(path.string());
    WritePreviewSettings(file, s);
  }
  const std::string text = ReadTextFile(path);
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // older section still comes first, unchanged.
  EXPECT_EQ(text.rfind("[Settings]\nMethod=2\n; a comment\n", 0), 0u) << text;
  EXPECT_NE(text.find("[Model Preview]\nLeft=-20\nTop=40\nWidth=900\nHeight=600\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\nTab=2\nSidePane=320\n"), std::string::npos) << text;
  EXPECT_EQ(ReadPreviewSettings(IniFile(path.string())), s);
}

TEST(PreviewSettings, MissingOrUnusableGeometryIsLeftToTheWindow) {
  const TempFolder folder;
  const auto path = folder.path() / "vantexer.ini";
  const struct {
    const char* text;
    // One bad or absent number among the four rejects the whole geometry: a Width of 0 does so
    // although Left, Top and Height are usable.
    bool has_geometry;
  } rows[] = {
      {"", false},
      {"[Model Preview]\nLeft=1\nTop=2\nWidth=300\nHeight=200\n", true},
      {"[Model Preview]\nLeft=1\nTop=2\nWidth=300\n", false},
      {"[Model Preview]\nLeft=1\nTop=2\nWidth=0\nHeight=200\n", false},
      {"[Model Preview]\nLeft=1\nTop=2\nWidth=300\nHeight=99999999\n", false},
      {"[Model Preview]\nLeft=x\nTop=2\nWidth=300\nHeight=200\n", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    WriteTextFile(path, row.text);
    const PreviewSettings s = ReadPreviewSettings(IniFile(path.string()));
    EXPECT_EQ(s.HasGeometry, row.has_geometry);
  }
  // Switches keep their defaults when missing or unreadable.
  WriteTextFile(path,
                "[model preview]\nwireframe=yes\nPerspective=0\nTab=4\nSidePane=0\nProjection=5\n");
  const PreviewSettings s = ReadPreviewSettings(IniFile(path.string()));
  EXPECT_FALSE(s.Wireframe);
  EXPECT_FALSE(s.Perspective);
  EXPECT_TRUE(s.NewUV);
  EXPECT_TRUE(s.TintFlags);
  // Tab=4 and Projection=5 fall back to 0. Clamping would give at least 2 and 3, which the round
  // trip above accepts.
  EXPECT_EQ(s.Tab, 0);
  EXPECT_EQ(s.Projection, 0);
  EXPECT_EQ(s.SidePane, 0);
  for (const char* side : {"-5", "100001", "wide"}) {
    SCOPED_TRACE(side);
    WriteTextFile(path, std::string("[Model Preview]\nSidePane=") + side + "\n");
    EXPECT_EQ(ReadPreviewSettings(IniFile(path.string())).SidePane, 0);
  }
}

}  // namespace
}  // namespace vantexer
