#include "settings/vantex_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/report_text.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

using testing_support::ReadTextFile;
using testing_support::TempFolder;
using testing_support::WriteTextFile;

class VantexSettingsTest : public ::testing::Test {
 protected:
  std::string Path() const { return (folder_.path() / "vantexer.ini").string(); }
  VantexSettings ReadWith(const std::string& settings_lines) const {
    WriteTextFile(Path(), "[Settings]\n" + settings_lines);
    return ReadVantexSettings(IniFile(Path()), "/opt/vantexer/");
  }

  TempFolder folder_;
};

TEST_F(VantexSettingsTest, NoFileGivesEveryDefault) {
  const VantexSettings s = ReadVantexSettings(IniFile(Path()), "/opt/vantexer/");
  EXPECT_EQ(s.WorkDir, "/opt/vantexer/");
  EXPECT_EQ(s.Method, 0);
  EXPECT_EQ(s.RotOrder, 0);
  EXPECT_TRUE(s.LockRotOrder);
  EXPECT_TRUE(s.MethodSyncCalc);
  EXPECT_EQ(s.TbX, 0);
  EXPECT_EQ(s.TbY, 0);
  EXPECT_EQ(s.TbZ, 0);
  EXPECT_FALSE(s.DelUV || s.SwapUV || s.InvU || s.InvV || s.UsePoint || s.UseNamedSection);
  EXPECT_EQ(s.MinU + s.MaxU + s.MinV + s.MaxV, "0101");
  EXPECT_EQ(s.AaX + s.AaY + s.AaZ + s.AaA, "0100");
  EXPECT_TRUE(s.CubeAxes && s.SceneAxes && s.Perspective);
  EXPECT_EQ(s.NamedSection, "");
}

TEST_F(VantexSettingsTest, OddValuesAreClampedOrFallBackToTheDefault) {
  const struct {
    const char* line;
    int VantexSettings::*field;
    int expected;
  } integers[] = {
      {"Method=9", &VantexSettings::Method, 6},
      {"Method=-3", &VantexSettings::Method, 0},
      {"Method=abc", &VantexSettings::Method, 0},
      {"Method=0x6", &VantexSettings::Method, 6},
      {"Method=$4", &VantexSettings::Method, 4},
      {"Method=2.0", &VantexSettings::Method, 0},
      {"RotOrder=7", &VantexSettings::RotOrder, 5},
      {"RotOrder=$FFFFFFFF", &VantexSettings::RotOrder, 0},
      {"TbX=12.35", &VantexSettings::TbX, 124},  // 123.5 goes to the even 124
      {"TbX=12.25", &VantexSettings::TbX, 122},
      {"TbX=500", &VantexSettings::TbX, 3600},
      {"TbX=-5", &VantexSettings::TbX, 0},
      {"TbX=12,5", &VantexSettings::TbX, 0},
      {"TbY=1e300", &VantexSettings::TbY, 3600},  // infinite as a float, still the bar's end
      {"TbZ=.", &VantexSettings::TbZ, 0},
      {"TbZ=359.95", &VantexSettings::TbZ, 3600},
  };
  for (const auto& c : integers) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ReadWith(std::string(c.line) + "\n").*c.field, c.expected);
  }

  const struct {
    const char* line;
    bool VantexSettings::*field;
    bool expected;
  } booleans[] = {
      {"InvU=2", &VantexSettings::InvU, true},
      {"InvU=yes", &VantexSettings::InvU, false},
      {"InvU=-1", &VantexSettings::InvU, true},
      {"InvU=0x0", &VantexSettings::InvU, false},
      {"LockRotOrder=0", &VantexSettings::LockRotOrder, false},
      {"LockRotOrder=true", &VantexSettings::LockRotOrder, true},
      {"CubeAxes=", &VantexSettings::CubeAxes, true},
  };
  for (const auto& c : booleans) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ReadWith(std::string(c.line) + "\n").*c.field, c.expected);
  }
}

TEST_F(VantexSettingsTest, TextsComeBackAsWritten) {
  const VantexSettings s = ReadWith("MinU=abc\nNamedSection=\nWorkDir=/data/models/\n");
  EXPECT_EQ(s.MinU, "abc");  // refused only when "proceed!" runs
  EXPECT_EQ(s.NamedSection, "");
  EXPECT_EQ(s.WorkDir, "/data/models/");
}

TEST(SettingsValueTest, IntegerForms) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"0", 0},
      {"+7", 7},
      {"-12", -12},
      {"$1A", 26},
      {"0x1a", 26},
      {"0X1A", 26},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"$G", std::nullopt},
      {"yes", std::nullopt},
      {"--1", std::nullopt},
      {"1 ", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    EXPECT_EQ(ParseSettingsInteger(c.text), c.value);
  }
}

TEST(SettingsValueTest, TrackBarDegreesText) {
  const struct {
    int position;
    const char* text;
  } cases[] = {{0, "0"},        {1, "0.1"},      {125, "12.5"},
               {1234, "123.4"}, {3599, "359.9"}, {3600, "360"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(TrackBarDegreesText(c.position), c.text);
    EXPECT_EQ(TrackBarPositionFromDegrees(*ParseSettingsReal(c.text)), c.position);
  }
}

TEST_F(VantexSettingsTest, WritesAllKeysInSaveOrderAndReadsThemBack) {
  VantexSettings s;
  s.WorkDir = "/home/me/models/";
  s.Method = 6;
  s.RotOrder = 3;
  s.LockRotOrder = false;
  s.TbX = 1;
  s.TbY = 1234;
  s.TbZ = 3600;
  s.SwapUV = true;
  s.MinU = " 0.5\t";
  s.AaA = "  abc ";
  s.Perspective = false;
  s.UseNamedSection = true;
  s.NamedSection = "  roof ";
  IniFile file(Path());
  WriteVantexSettings(file, s);
  EXPECT_EQ(ReadTextFile(Path()),
            "[Settings]\n"
            "WorkDir=/home/me/models/\nMethod=6\nRotOrder=3\nLockRotOrder=0\nMethodSyncCalc=1\n"
            "DelUV=0\nSwapUV=1\nInvU=0\nInvV=0\nUsePoint=0\n"
            "MinU=0.5\nMaxU=1\nMinV=0\nMaxV=1\nAaX=0\nAaY=1\nAaZ=0\nAaA=abc\n"
            "TbX=0.1\nTbY=123.4\nTbZ=360\n"
            "CubeAxes=1\nSceneAxes=1\nPerspective=0\nUseNamedSection=1\nNamedSection=roof\n");

  const VantexSettings back = ReadVantexSettings(IniFile(Path()), "/elsewhere/");
  EXPECT_EQ(back.WorkDir, s.WorkDir);
  EXPECT_EQ(back.Method, 6);
  EXPECT_EQ(back.RotOrder, 3);
  EXPECT_FALSE(back.LockRotOrder);
  EXPECT_EQ(back.TbX, 1);
  EXPECT_EQ(back.TbY, 1234);
  EXPECT_EQ(back.TbZ, 3600);
  EXPECT_EQ(back.MinU, "0.5");
  EXPECT_EQ(back.NamedSection, "roof");
  EXPECT_FALSE(back.Perspective);
}

TEST(SettingsPathTest, BesideTheProgramOrInTheConfigFolder) {
  const struct {
    const char* program;
    bool writable;
    const char* expected;
  } cases[] = {
      {"/opt/tool/vantexer", true, "/opt/tool/vantexer.ini"},
      {"/opt/tool/tool.exe", true, "/opt/tool/tool.ini"},
      {"/opt/my.tools/vantexer", true, "/opt/my.tools/vantexer.ini"},
      {"/usr/bin/vantexer", false, "/home/me/.config/vantexer/vantexer.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(SettingsPathFor(c.program, c.writable, "/home/me/.config/vantexer"), c.expected);
  }
}

TEST(SettingsPathTest, AnInstalledProgramKeepsItsSettingsInTheConfigFolder) {
  const struct {
    const char* program;
    bool writable;
    const char* install_folder;
    bool beside;
  } cases[] = {
      // Run from the build folder: beside it, whatever the install folder is.
      {"/home/me/vantexer/build/bin/vantexer", true, "/usr/local/bin", true},
      {"/home/me/vantexer/build/bin/vantexer", true, "", true},
      {"/home/me/vantexer/build/bin/vantexer", false, "/usr/local/bin", false},
      // Installed by the package or by make install, even where root can write.
      {"/usr/bin/vantexer", true, "/usr/bin", false},
      {"/usr/local/bin/vantexer", true, "/usr/bin", false},
      {"/usr/games/vantexer", true, "", false},
      {"/usr/vantexer", true, "", false},
      {"/bin/vantexer", true, "", false},
      {"/sbin/vantexer", true, "", false},
      // Names that only begin like a system folder are not one.
      {"/usr2/bin/vantexer", true, "", true},
      {"/binaries/vantexer", true, "", true},
      // A user's own prefix counts as installed only when the build installs there.
      {"/home/me/.local/bin/vantexer", true, "/home/me/.local/bin", false},
      {"/home/me/.local/bin/vantexer", true, "/home/me/.local/bin/", false},
      {"/home/me/.local/bin/vantexer", true, "/home/me/.local//bin", false},
      {"/home/me/.local/./bin/vantexer", true, "/home/me/.local/bin", false},
      {"/home/me/.local/lib/../bin/vantexer", true, "/home/me/.local/bin", false},
      {"/home/me/.local/bin/vantexer", true, "/home/me/.local", true},
      {"/home/me/.local/bin/tools/vantexer", true, "/home/me/.local/bin", true},
      {"/opt/tool/vantexer", true, "/opt/tool-2/bin", true},
      {"/opt/tool/vantexer", false, "", false},
      // Steps up out of /usr leave it.
      {"/usr/../home/me/bin/vantexer", true, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " installed to " + c.install_folder);
    EXPECT_EQ(SettingsBesideProgram(c.program, c.writable, c.install_folder), c.beside);
  }
  EXPECT_EQ(SettingsPathFor("/usr/local/bin/vantexer",
                            SettingsBesideProgram("/usr/local/bin/vantexer", true, "/usr/local/bin"),
                            "/root/.config/vantexer"),
            "/root/.config/vantexer/vantexer.ini");
}

TEST(ReportTextTest, ApplicationTitleAndErrorReport) {
  EXPECT_EQ(ApplicationTitle("/usr/bin/vantexer"), "vantexer");  // the first character as it is
  EXPECT_EQ(ApplicationTitle("C:\\Tools\\VANTEXER.EXE"), "Vantexer");
  EXPECT_EQ(ApplicationTitle("my.tool.bin"), "my");
  EXPECT_EQ(ApplicationTitle("vAnTeXeR"), "vantexer");

  const struct {
    const char* failure;
    const char* shown;
  } cases[] = {
      {"Cannot open file /tmp/a.rwx", "Cannot open file /tmp/a.rwx."},
      {"Unable to write to /x.ini", "Unable to write to /x.ini."},
      {"Done.", "Done."},
      {"Stop!", "Stop!"},  // "!" lies below "."
      {"list-", "list-"},  // "-" lies below "."
      {"a/", "a/."},       // "/" lies just above "."
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure);
    EXPECT_EQ(ErrorReportText(c.failure), c.shown);
  }
}

}  // namespace
}  // namespace vantexer
