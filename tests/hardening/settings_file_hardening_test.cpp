// The settings file as users and disks leave it: missing, empty, garbage, huge, edited by hand,
// read-only, or cut short by a failing disk. Start-up never fails, and closing never loses the
// other sections of the file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "settings/ini_file.h"
#include "settings/vantex_settings.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::FileSizeLimit;
using testing_support::WriteBytes;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A section of the user's own that every close must keep.
const char kOther[] = "[Other]\nkeep=me\n";

class SettingsFileHardening : public testing::Test {
 protected:
  void SetUp() override { path_ = (dir_ / "vantexer.ini").string(); }

  VantexSettings Load() const { return ReadVantexSettings(IniFile(path_), "/program/"); }
  void Close(const VantexSettings& settings) const {
    IniFile file(path_);
    WriteVantexSettings(file, settings);
  }

  const testing_support::TempFolder folder_;
  const fs::path dir_ = folder_.path();
  std::string path_;
};

std::string Garbage(std::size_t size) {
  std::mt19937 random(6);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string TenMegabytesOfKeys() {
  std::string text = "[Settings]\n";
  for (int i = 0; text.size() < (10u << 20); ++i) {
    text += "Key" + std::to_string(i) + "=some value of a key nobody reads\n";
  }
  return text + "Method=6\nMinU=0.5\n";
}

TEST_F(SettingsFileHardening, StartUpAndCloseSurviveAnyFile) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string content;
    int method;
    std::string min_u;
  } kCases[] = {
      {"empty", "", 0, "0"},
      {"binary garbage", Garbage(64 << 10) + "\n" + kOther, 0, "0"},
      {"10 MB of keys", TenMegabytesOfKeys() + kOther, 6, "0.5"},
      {"a value of 5,000 characters", "[Settings]\nMinU=" + std::string(5000, 'x') + "\n" + kOther,
       0, std::string(2047, 'x')},
      {"keys in odd case", "[sEtTiNgS]\nmEtHoD=6\nMINU=0.5\n"s + kOther, 6, "0.5"},
      {"duplicate keys and sections: the first counts",
       "[Settings]\nMethod=3\nMinU=a\nMethod=6\nMinU=b\n[Settings]\nMethod=5\n"s + kOther, 3, "a"},
      {"NUL bytes in values", "[Settings]\nMethod=\0 6\nMinU=0\0 5\n"s + kOther, 0, "0\0 5"s},
      {"CR breaks only", "[Settings]\rMethod=6\rMinU=0.5\r"s + "\n" + kOther, 0, "0"},
      {"a header without its bracket", "[Settings\nMethod=6\n"s + kOther, 0, "0"},
      {"a line of a megabyte", "[Settings]\n" + std::string(1 << 20, '=') + "\nMethod=2\n" + kOther,
       2, "0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path_, c.content);
    const VantexSettings loaded = Load();
    EXPECT_EQ(loaded.Mapping.method, c.method);
    EXPECT_EQ(loaded.Mapping.min_u, c.min_u);
    EXPECT_EQ(loaded.RotOrder, 0);
    ASSERT_NO_THROW(Close(loaded));
    const IniFile after(path_);
    if (c.content.find(kOther) != std::string::npos) {
      EXPECT_EQ(after.ReadString("Other", "keep"), "me");
    }
    const VantexSettings again = Load();
    EXPECT_EQ(again.Mapping.method, c.method);
    EXPECT_EQ(again.Mapping.min_u, c.min_u);
  }
}

// What the user typed comes back as typed, less the blanks at its ends; quotes included.
TEST_F(SettingsFileHardening, TextsWithQuotesOrBlanksComeBackAsTyped) {
  VantexSettings typed;
  typed.WorkDir = " /models with a blank first/ ";
  typed.Mapping.min_u = "\"0.5\"";
  typed.Mapping.max_u = "'1'";
  typed.Mapping.min_v = "\"\"";
  typed.Mapping.max_v = "\" 1 \" and \" 2 \"";
  typed.Mapping.section = "  \"door\"  ";
  Close(typed);
  const VantexSettings loaded = Load();
  EXPECT_EQ(loaded.WorkDir, typed.WorkDir);
  EXPECT_EQ(loaded.Mapping.min_u, "\"0.5\"");
  EXPECT_EQ(loaded.Mapping.max_u, "'1'");
  EXPECT_EQ(loaded.Mapping.min_v, "\"\"");
  EXPECT_EQ(loaded.Mapping.max_v, "\" 1 \" and \" 2 \"");
  EXPECT_EQ(loaded.Mapping.section, "\"door\"");
  // A file written by hand with quotes around a value still reads without them.
  WriteBytes(path_, "[Settings]\nMinU=\"0.25\"\nMaxU= '0.75' \n");
  EXPECT_EQ(Load().Mapping.min_u, "0.25");
  EXPECT_EQ(Load().Mapping.max_u, "0.75");
}

TEST_F(SettingsFileHardening, ReadOnlyFileIsLeftAsItIs) {
  const std::string content = "[Settings]\nMethod=4\n" + std::string(kOther);
  WriteBytes(path_, content);
  fs::permissions(path_, fs::perms(0444));
  const std::string path = path_;
  // 0: loaded, and the close refused with its message; 1: the close went through; 2: other.
  const std::optional<int> outcome = testing_support::AsUnprivilegedUser([&path] {
    const VantexSettings loaded = ReadVantexSettings(IniFile(path), "/program/");
    if (loaded.Mapping.method != 4) return 2;
    try {
      IniFile file(path);
      WriteVantexSettings(file, loaded);
      return 1;
    } catch (const IniWriteError& e) {
      return std::string(e.what()) == "Unable to write to " + path &&
                     e.reason() == "Permission denied"
                 ? 0
                 : 2;
    }
  });
  if (!outcome) GTEST_SKIP() << "could not act as a user without root rights";
  EXPECT_EQ(*outcome, 0);
  EXPECT_EQ(ReadBytes(path_), content);
}

// A folder that takes no new files: the file itself is still written over, as it always was.
TEST_F(SettingsFileHardening, ReadOnlyFolderStillTakesTheSave) {
  WriteBytes(path_, "[Settings]\nMethod=4\n" + std::string(kOther));
  fs::permissions(path_, fs::perms(0666));
  fs::permissions(dir_, fs::perms(0555));
  const std::string path = path_;
  // 0: saved; 1: refused.
  const std::optional<int> outcome = testing_support::AsUnprivilegedUser([&path] {
    VantexSettings settings = ReadVantexSettings(IniFile(path), "/program/");
    settings.Mapping.method = 2;
    try {
      IniFile file(path);
      WriteVantexSettings(file, settings);
      return 0;
    } catch (const IniWriteError&) {
      return 1;
    }
  });
  if (!outcome) GTEST_SKIP() << "could not act as a user without root rights";
  EXPECT_EQ(*outcome, 0);
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Load().Mapping.method, 2);
  EXPECT_EQ(IniFile(path_).ReadString("Other", "keep"), "me");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

std::string LargeOtherSection() {
  std::string text = kOther;
  for (int i = 0; i < 5000; ++i) text += "entry" + std::to_string(i) + "=a value to keep\n";
  return text;
}

// The disk takes no more while the settings are saved: the save fails with its message and the
// file keeps everything it held.
TEST_F(SettingsFileHardening, FullDiskDuringCloseKeepsTheFile) {
  const std::string content = "[Settings]\nMethod=4\n" + LargeOtherSection();
  WriteBytes(path_, content);
  const VantexSettings loaded = Load();
  {
    const FileSizeLimit limit(content.size() / 2, /*kill_on_excess=*/false);
    try {
      Close(loaded);
      FAIL() << "no error";
    } catch (const IniWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path_);
      EXPECT_EQ(e.reason(), "File too large");
    }
  }
  EXPECT_EQ(ReadBytes(path_), content);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// The program dies in the middle of saving the settings: the file is as it was before.
TEST_F(SettingsFileHardening, KilledWhileClosingKeepsTheFile) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string content = "[Settings]\nMethod=4\n" + LargeOtherSection();
  WriteBytes(path_, content);
  const VantexSettings loaded = Load();
  EXPECT_EXIT(
      {
        const FileSizeLimit limit(content.size() / 2, /*kill_on_excess=*/true);
        Close(loaded);
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadBytes(path_), content);
  // The next close works, whatever the dead one left behind.
  ASSERT_NO_THROW(Close(loaded));
  EXPECT_EQ(IniFile(path_).ReadString("Other", "entry4999"), "a value to keep");
}

}  // namespace
}  // namespace vantexer
