/*
 * Checks how the window's settings are read from the [Settings] section, written back and placed
 * on disk. ReadVantexSettings takes an IniFile and a fallback work folder, mends odd numbers and
 * switches but leaves texts alone, and WriteVantexSettings puts the keys back in a fixed order.
 * The value parsers and the track bar conversions are tested on their own as well. The last tests
 * cover the choice between a settings file beside the program and one in the config folder, then
 * the application title and the error text.
 */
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

// The keys the tables below read, one function each.
int Method(const VantexSettings& s) { return s.Mapping.method; }
int RotOrder(const VantexSettings& s) { return s.RotOrder; }
int TbX(const VantexSettings& s) { return s.TbX; }
int TbY(const VantexSettings& s) { return s.TbY; }
int TbZ(const VantexSettings& s) { return s.TbZ; }
bool InvU(const VantexSettings& s) { return s.Mapping.invert_u; }
bool LockRotOrder(const VantexSettings& s) { return s.LockRotOrder; }
bool CubeAxes(const VantexSettings& s) { return s.CubeAxes; }

class VantexSettingsTest : public ::testing::Test {
 protected:
  std::string Path() const { return (folder_.path() / "vantexer.ini").string(); }
  // Rewrites the file with the section header and the given lines, so a table row does not see
  // keys from the row before it. Keys left out take their defaults, with "/opt/vantexer/" as the
  // work folder.
  VantexSettings ReadWith(const std::string& settings_lines) const {
    WriteTextFile(Path(), "[Settings]\n" + settings_lines);
    return ReadVantexSettings(IniFile(Path()), "/opt/vantexer/");
  }

  // GoogleTest builds a new fixture for each test, so the folder, and the ini file that Path()
  // names in it, are not shared between tests.
  TempFolder folder_;
};

TEST_F(VantexSettingsTest, NoFileGivesEveryDefault) {
  const VantexSettings s = ReadVantexSettings(IniFile(Path()), "/opt/vantexer/");
  EXPECT_EQ(s.WorkDir, "/opt/vantexer/");
  EXPECT_EQ(s.Mapping.method, 0);
  EXPECT_EQ(s.RotOrder, 0);
  EXPECT_TRUE(s.LockRotOrder);
  EXPECT_TRUE(s.MethodSyncCalc);
  EXPECT_EQ(s.TbX, 0);
  EXPECT_EQ(s.TbY, 0);
  EXPECT_EQ(s.TbZ, 0);
  EXPECT_FALSE(s.Mapping.delete_uv || s.Mapping.swap_uv || s.Mapping.invert_u ||
               s.Mapping.invert_v || s.Mapping.accept_point || s.Mapping.use_section);
  // The range limits are texts, so + joins them: "0", "1", "0" and "1" give "0101", which also
  // fixes which limit holds which text.
  EXPECT_EQ(s.Mapping.min_u + s.Mapping.max_u + s.Mapping.min_v + s.Mapping.max_v, "0101");
  // Joined the same way, "0", "1", "0" and "0" stand for the y axis with an angle of 0.
  EXPECT_EQ(s.Mapping.axis_x + s.Mapping.axis_y + s.Mapping.axis_z + s.Mapping.angle, "0100");
  EXPECT_TRUE(s.CubeAxes && s.SceneAxes && s.Perspective);
  EXPECT_EQ(s.Mapping.section, "");
}

TEST_F(VantexSettingsTest, OddValuesAreClampedOrFallBackToTheDefault) {
  // Bars count tenths of a degree from 0 to 3600. A readable number out of range is clamped:
  // TbX=500 would be 5000 and stops at 3600. Text that does not parse gives the default, as "12,5"
  // does. Halves go to the even neighbour, so 12.25 becomes 122.5 and then 122, while 359.95
  // becomes 3599.5 and then 3600. RotOrder=$FFFFFFFF parses as -1 and is clamped to 0.
  const struct {
    const char* line;
    int (*field)(const VantexSettings&);
    int expected;
  } integers[] = {
      {"Method=9", Method, 6},     {"Method=-3", Method, 0},
      {"Method=abc", Method, 0},   {"Method=0x6", Method, 6},
      {"Method=$4", Method, 4},    {"Method=2.0", Method, 0},
      {"RotOrder=7", RotOrder, 5}, {"RotOrder=$FFFFFFFF", RotOrder, 0},
      {"TbX=12.35", TbX, 124},  // 123.5 goes to the even 124
      {"TbX=12.25", TbX, 122},     {"TbX=500", TbX, 3600},
      {"TbX=-5", TbX, 0},          {"TbX=12,5", TbX, 0},
      {"TbY=1e300", TbY, 3600},  // infinite as a float, still the bar's end
      {"TbZ=.", TbZ, 0},           {"TbZ=359.95", TbZ, 3600},
  };
  for (const auto& c : integers) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.field(ReadWith(std::string(c.line) + "\n")), c.expected);
  }

  // A switch is read as an integer, and anything but zero is true, -1 included. Words do not
  // count: "yes" leaves InvU at its default of false, and "true" leaves LockRotOrder at its
  // default of true without being understood.
  const struct {
    const char* line;
    bool (*field)(const VantexSettings&);
    bool expected;
  } booleans[] = {
      {"InvU=2", InvU, true},
      {"InvU=yes", InvU, false},
      {"InvU=-1", InvU, true},
      {"InvU=0x0", InvU, false},
      {"LockRotOrder=0", LockRotOrder, false},
      {"LockRotOrder=true", LockRotOrder, true},
      {"CubeAxes=", CubeAxes, true},
  };
  for (const auto& c : booleans) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.field(ReadWith(std::string(c.line) + "\n")), c.expected);
  }
}

TEST_F(VantexSettingsTest, TextsComeBackAsWritten) {
  const VantexSettings s = ReadWith("MinU=abc\nNamedSection=\nWorkDir=/data/models/\n");
  EXPECT_EQ(s.Mapping.min_u, "abc");  // refused only when "proceed!" runs
  EXPECT_EQ(s.Mapping.section, "");
  EXPECT_EQ(s.WorkDir, "/data/models/");
}

TEST(SettingsValueTest, IntegerForms) {
  const struct {
    const char* text;
    // Hexadecimal digits may fill all 32 bits and wrap into the sign, so $FFFFFFFF is -1, while
    // decimal 2147483648 is one too many and is refused. A sign may stand before "$", as in -$10
    // for -16. The whole text must be used up, so a trailing blank or letter gives nullopt. The
    // smallest value is written as a difference because 2147483648 does not fit in a 32-bit int
    // before the minus applies.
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
  // Whole degrees are written without a decimal part: 3600 gives "360", not "360.0".
  const struct {
    int position;
    const char* text;
  } cases[] = {{0, "0"},        {1, "0.1"},      {125, "12.5"},
               {1234, "123.4"}, {3599, "359.9"}, {3600, "360"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(TrackBarDegreesText(c.position), c.text);
    // The text must lead back to the same position, 1234 to "123.4" to 1234, or a bar would move
    // with each save and load. The dereference relies on each text in the table being readable.
    EXPECT_EQ(TrackBarPositionFromDegrees(*ParseSettingsReal(c.text)), c.position);
  }
}

TEST_F(VantexSettingsTest, WritesAllKeysInSaveOrderAndReadsThemBack) {
  VantexSettings s;
  s.WorkDir = "/home/me/models/";
  s.Mapping.method = 6;
  s.RotOrder = 3;
  s.LockRotOrder = false;
  s.TbX = 1;
  s.TbY = 1234;
  s.TbZ = 3600;
  s.Mapping.swap_uv = true;
  // Blanks around a text are dropped on writing, so this reaches the file as 0.5. The same goes
  // for the angle below, which is saved as abc though it is no number.
  s.Mapping.min_u = " 0.5\t";
  s.Mapping.angle = "  abc ";
  s.Perspective = false;
  s.Mapping.use_section = true;
  s.Mapping.section = "  roof ";
  IniFile file(Path());
  WriteVantexSettings(file, s);
  // The whole file is compared, so the order of the keys counts as much as their values. Fields
  // not set above appear with their defaults, such as MaxU=1.
  EXPECT_EQ(ReadTextFile(Path()),
            "[Settings]\n"
            "WorkDir=/home/me/models/\nMethod=6\nRotOrder=3\nLockRotOrder=0\nMethodSyncCalc=1\n"
            "DelUV=0\nSwapUV=1\nInvU=0\nInvV=0\nUsePoint=0\n"
            "MinU=0.5\nMaxU=1\nMinV=0\nMaxV=1\nAaX=0\nAaY=1\nAaZ=0\nAaA=abc\n"
            "TbX=0.1\nTbY=123.4\nTbZ=360\n"
            "CubeAxes=1\nSceneAxes=1\nPerspective=0\nUseNamedSection=1\nNamedSection=roof\n");

  // The fallback folder differs from the saved one, so an equal WorkDir can only have come from
  // the file.
  const VantexSettings back = ReadVantexSettings(IniFile(Path()), "/elsewhere/");
  EXPECT_EQ(back.WorkDir, s.WorkDir);
  EXPECT_EQ(back.Mapping.method, 6);
  EXPECT_EQ(back.RotOrder, 3);
  EXPECT_FALSE(back.LockRotOrder);
  EXPECT_EQ(back.TbX, 1);
  EXPECT_EQ(back.TbY, 1234);
  EXPECT_EQ(back.TbZ, 3600);
  EXPECT_EQ(back.Mapping.min_u, "0.5");
  EXPECT_EQ(back.Mapping.section, "roof");
  EXPECT_FALSE(back.Perspective);
}

// A file the window saved, read into the window's state and written again, comes back byte for
// byte: each of the 26 keys keeps its name, its place and the form of its value, whether or not
// the value is one "proceed!" takes. Every field stands away from its default, so that a key read
// into the wrong field or written from one shows.
TEST_F(VantexSettingsTest, StateRoundTripLeavesTheKeysByteIdentical) {
  // The bar values must survive a change of form: TbY=123.4 is held as position 1234 and written
  // as 123.4 again. Values such as "abc" and "1,5" are kept as text, which is why they come back
  // unchanged.
  const std::string saved =
      "[Settings]\n"
      "WorkDir=/home/me/models/\nMethod=5\nRotOrder=4\nLockRotOrder=0\nMethodSyncCalc=0\n"
      "DelUV=1\nSwapUV=1\nInvU=1\nInvV=1\nUsePoint=1\n"
      "MinU=-0.5\nMaxU=2e1\nMinV=abc\nMaxV=1,5\nAaX=0.5\nAaY=-1\nAaZ=.\nAaA=33.3\n"
      "TbX=0.1\nTbY=123.4\nTbZ=360\n"
      "CubeAxes=0\nSceneAxes=0\nPerspective=0\nUseNamedSection=1\nNamedSection=roof top\n";
  WriteTextFile(Path(), saved);
  const VantexSettings state = ReadVantexSettings(IniFile(Path()), "/elsewhere/");
  EXPECT_EQ(state.Mapping.method, 5);
  // Joining three unlike texts shows at once whether each landed in its own field: "abc", then
  // "1,5", then ".".
  EXPECT_EQ(state.Mapping.min_v + state.Mapping.max_v + state.Mapping.axis_z, "abc1,5.");
  EXPECT_EQ(state.Mapping.angle, "33.3");
  EXPECT_TRUE(state.Mapping.delete_uv && state.Mapping.swap_uv && state.Mapping.invert_u &&
              state.Mapping.invert_v && state.Mapping.accept_point && state.Mapping.use_section);
  EXPECT_EQ(state.Mapping.section, "roof top");
  EXPECT_FALSE(state.LockRotOrder || state.MethodSyncCalc || state.CubeAxes || state.SceneAxes ||
               state.Perspective);
  EXPECT_EQ(state.RotOrder, 4);

  // A new key changes this count, and the saved text above then needs a line for it in the right
  // place.
  ASSERT_EQ(VantexSettingsValues(state).size(), 26u);
  IniFile file(Path());
  WriteVantexSettings(file, state);
  EXPECT_EQ(ReadTextFile(Path()), saved);
  EXPECT_EQ(ReadVantexSettings(IniFile(Path()), "/elsewhere/"), state);
}

// The lock of the rotation order is a field of the state of its own: each way it is saved and
// read back as it was, whatever the order and the other calculator keys hold.
TEST_F(VantexSettingsTest, RotationOrderLockIsKeptThroughSaveAndLoad) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked);
    VantexSettings state;
    state.WorkDir = "/m/";
    state.LockRotOrder = locked;
    state.RotOrder = 2;
    // Set opposite to the lock, so that a mix-up of the two switches shows in both rounds.
    state.MethodSyncCalc = !locked;
    IniFile file(Path());
    WriteVantexSettings(file, state);
    // The line breaks on both sides make the search match the whole line, not a part of a longer
    // key or value.
    EXPECT_NE(ReadTextFile(Path()).find(locked ? "\nLockRotOrder=1\n" : "\nLockRotOrder=0\n"),
              std::string::npos);
    EXPECT_EQ(ReadVantexSettings(IniFile(Path()), "/elsewhere/"), state);
  }
}

TEST(SettingsPathTest, BesideTheProgramOrInTheConfigFolder) {
  // Only the extension of the file name is replaced: tool.exe gives tool.ini, while the dot in the
  // folder my.tools stays.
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
  // Beside the program needs three things: a writable folder, a place outside the system folders,
  // and a folder other than the install folder. System folders count with all that lies below
  // them, as /usr/games shows, but the install folder must match exactly, so bin/tools below it
  // does not count as installed. Paths are compared after ".", "..", doubled and trailing slashes
  // are resolved; otherwise /home/me/.local//bin would pass for another folder.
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
  // Joins both steps: the folder is writable, but it is the install folder, so the first step
  // gives false and the second picks the config folder.
  EXPECT_EQ(
      SettingsPathFor("/usr/local/bin/vantexer",
                      SettingsBesideProgram("/usr/local/bin/vantexer", true, "/usr/local/bin"),
                      "/root/.config/vantexer"),
      "/root/.config/vantexer/vantexer.ini");
}

TEST(ReportTextTest, ApplicationTitleAndErrorReport) {
  EXPECT_EQ(ApplicationTitle("/usr/bin/vantexer"), "vantexer");  // the first character as it is
  // The title is the file name up to its first dot, with letters after the first made lower case.
  // A backslash separates folders too, so "VANTEXER.EXE" is left and becomes "Vantexer".
  EXPECT_EQ(ApplicationTitle("C:\\Tools\\VANTEXER.EXE"), "Vantexer");
  EXPECT_EQ(ApplicationTitle("my.tool.bin"), "my");
  EXPECT_EQ(ApplicationTitle("vAnTeXeR"), "vantexer");

  // A full stop is added only when the last character sorts above "." in the character table.
  // Letters do, so "a.rwx" gets one; "." itself, "!" and "-" do not. An empty text has no last
  // character and stays empty.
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
