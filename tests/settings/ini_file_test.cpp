#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace vantexer {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return (folder_.path() / "vantexer.ini").string(); }
  void WriteRaw(const std::string& text) const { testing_support::WriteTextFile(Path(), text); }
  std::string ReadRaw() const { return testing_support::ReadTextFile(Path()); }

  testing_support::TempFolder folder_;
};

TEST_F(IniFileTest, MissingFileReadsNothingAndFirstWriteMakesTheSection) {
  IniFile file(Path());
  EXPECT_EQ(file.ReadString("Settings", "Method"), std::nullopt);
  file.WriteString("Settings", "WorkDir", "/home/me/");
  file.WriteString("Settings", "Method", "2");
  EXPECT_EQ(ReadRaw(), "[Settings]\nWorkDir=/home/me/\nMethod=2\n");
}

TEST_F(IniFileTest, ReadsValuesWithoutRegardToCase) {
  WriteRaw(
      "; made by hand\n"
      "[other]\n"
      "method=5\n"
      "[SETTINGS]\n"
      "  METHOD = 3  \n"
      "Quoted=\"  a b \"\n"
      "Single='x'\n"
      "Half=\"x\n"
      "Empty=\n"
      "; Comment=9\n"
      "method=4\n"
      "[Later]\n"
      "Late=1\n");
  const IniFile file(Path());
  const struct {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"Settings", "Method", "3"},       // the first match in the right section wins
      {"other", "Method", "5"},          //
      {"Settings", "quoted", "  a b "},  // one pair of quotes comes off, blanks inside stay
      {"Settings", "Single", "x"},       //
      {"Settings", "Half", "\"x"},       // an unpaired quote stays
      {"Settings", "Empty", ""},         // present but empty is not missing
      {"Settings", "Comment", std::nullopt},
      {"Settings", "Late", std::nullopt},  // belongs to the next section
      {"Missing", "Method", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(file.ReadString(c.section, c.key), c.value);
  }
}

TEST_F(IniFileTest, LongValuesAreCutAt2047Characters) {
  WriteRaw("[Settings]\nNamedSection=" + std::string(3000, 'n') + "\n");
  const IniFile file(Path());
  EXPECT_EQ(file.ReadString("Settings", "NamedSection"), std::string(2047, 'n'));
}

TEST_F(IniFileTest, WritesReplaceInPlaceOrAppendToTheSectionKeepingEverythingElse) {
  WriteRaw(
      "; my notes\r\n"
      "[Settings]\r\n"
      "MinU=0\r\n"
      "unknown=keep me\r\n"
      "\r\n"
      "[Other]\r\n"
      "MinU=7\r\n");
  IniFile file(Path());
  file.WriteString("Settings", "minu", "0.25");  // the key keeps its spelling in the file
  file.WriteString("Settings", "MaxU", "1");     // new: after the last entry, before the blank line
  file.WriteString("Extra", "Key", "v");         // new section at the end
  EXPECT_EQ(ReadRaw(),
            "; my notes\r\n"
            "[Settings]\r\n"
            "MinU=0.25\r\n"
            "unknown=keep me\r\n"
            "MaxU=1\r\n"
            "\r\n"
            "[Other]\r\n"
            "MinU=7\r\n"
            "\r\n"
            "[Extra]\r\n"
            "Key=v\r\n");
  EXPECT_EQ(IniFile(Path()).ReadString("Settings", "MINU"), "0.25");
}

TEST_F(IniFileTest, WriteStringsSetsEveryValueInTurnAndWritesOnceOrNotAtAll) {
  WriteRaw("[Settings]\nMinU=0\n");
  IniFile file(Path());
  file.WriteStrings({{"Settings", "MinU", "0.5"},
                     {"Settings", "MaxU", "2"},
                     {"Model Preview", "Tab", "1"},
                     {"Settings", "maxu", " 3 "}});  // a later value of the same key wins
  EXPECT_EQ(ReadRaw(), "[Settings]\nMinU=0.5\nMaxU=\" 3 \"\n\n[Model Preview]\nTab=1\n");

  // Where nothing can be written, no value of the batch is kept either.
  const std::string taken = (folder_.path() / "taken.ini").string();
  std::filesystem::create_directory(taken);
  IniFile failing(taken);
  EXPECT_THROW(failing.WriteStrings({{"Settings", "MinU", "0.5"}, {"Other", "Key", "v"}}),
               IniWriteError);
  EXPECT_EQ(failing.Text(), "");
}

TEST_F(IniFileTest, LineBreaksInAValueCannotAddKeys) {
  IniFile file(Path());
  file.WriteString("Settings", "NamedSection", "a\nMethod=6\r");
  const IniFile again(Path());
  EXPECT_EQ(again.ReadString("Settings", "NamedSection"), "a Method=6");
  EXPECT_EQ(again.ReadString("Settings", "Method"), std::nullopt);
}

TEST_F(IniFileTest, FailedWriteReportsThePathAndKeepsTheObjectsContent) {
  // Places no one can write a file to, root included, each with the system's reason.
  std::filesystem::create_directory(folder_.path() / "taken.ini");
  testing_support::WriteTextFile(folder_.path() / "plain", "");
  const struct {
    const char* name;
    const char* reason;
  } kCases[] = {
      {"taken.ini", "Is a directory"},            // a folder cannot be replaced by a file
      {"plain/vantexer.ini", "Not a directory"},  // a file cannot hold one
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder_.path() / c.name).string();
    IniFile file(path);
    try {
      file.WriteString("Settings", "Method", "1");
      ADD_FAILURE() << "no failure";
    } catch (const IniWriteError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
      EXPECT_EQ(e.reason(), c.reason);
    }
    EXPECT_EQ(file.ReadString("Settings", "Method"), std::nullopt);
    EXPECT_EQ(file.Text(), "");
  }
}

TEST_F(IniFileTest, UnreadableFileIsNeverOverwritten) {
  WriteRaw("[Keep]\nAll=of this\n");
  std::filesystem::permissions(Path(), std::filesystem::perms::owner_write);
  const std::string path = Path();
  // 0: the write was refused; 1: it went through; 2: another failure.
  const std::optional<int> outcome = testing_support::AsUnprivilegedUser([&path] {
    if (std::ifstream(path).good()) return 2;
    try {
      IniFile file(path);
      file.WriteString("Settings", "Method", "1");
      return 1;
    } catch (const IniWriteError& e) {
      return e.reason() == "Permission denied" ? 0 : 2;
    }
  });
  if (!outcome) GTEST_SKIP() << "could not act as a user without root rights";
  EXPECT_EQ(*outcome, 0);
  std::filesystem::permissions(Path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadRaw(), "[Keep]\nAll=of this\n");
}

}  // namespace
}  // namespace vantexer
