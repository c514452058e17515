/*
 * Exercises ReplaceFile on real files in a temporary folder, and FolderOf on plain path strings.
 * Both replace tests start from a file holding "old", pass a ContentWriter and a FileSystemOps to
 * ReplaceFile, then read the disk back to judge the outcome. The real FileSystemOps serves the
 * ordinary replacement and the throwing writer, while RefusingFolder drives the two FolderRefusal
 * choices.
 */
#include "base/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/temp_folder.h"

namespace vantexer {
namespace {

using testing_support::ReadTextFile;
using testing_support::TempFolder;
using testing_support::WriteTextFile;

// The real disk, except that the folder takes no new file (as a read-only folder would not).
class RefusingFolder : public FileSystemOps {
 public:
  // Reports failure through -1 and errno; the refusal test expects that same EACCES in
  // failure.error. No other operation is overridden, so an existing file can still be written
  // over.
  int CreateNew(const std::string&, bool) override {
    errno = EACCES;
    return -1;
  }
};

// The lambda holds its own copy of text, so the writer does not depend on how long the argument
// lives.
ContentWriter Writes(const std::string& text) {
  return [text](FileSystemOps& fs, int file) { return fs.Write(file, text); };
}

std::size_t EntryCount(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(FileReplace, ReplacesKeepingTheAttributesAndLeavesNothingBeside) {
  const TempFolder folder;
  const std::string path = (folder.path() / "a.ini").string();
  WriteTextFile(path, "old");
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  FileFailure failure;
  ASSERT_TRUE(ReplaceFile(path, Writes("new"), FileSystemOps::Real(), FolderRefusal::kFail,
                          failure));
  EXPECT_EQ(ReadTextFile(path), "new");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  // Just a.ini may remain: a leftover temporary file would make the count 2.
  EXPECT_EQ(EntryCount(folder.path()), 1u);

  // A writer that throws: the old file stays, the new one is gone, the exception passes on.
  const ContentWriter throws = [](FileSystemOps&, int) -> bool { throw std::runtime_error("x"); };
  EXPECT_THROW(ReplaceFile(path, throws, FileSystemOps::Real(), FolderRefusal::kFail, failure),
               std::runtime_error);
  EXPECT_EQ(ReadTextFile(path), "new");
  EXPECT_EQ(EntryCount(folder.path()), 1u);
}

TEST(FileReplace, AFolderThatTakesNoNewFileFailsOrIsWrittenOverAsAsked) {
  const TempFolder folder;
  const std::string path = (folder.path() / "a.ini").string();
  WriteTextFile(path, "old");
  RefusingFolder refusing;
  FileFailure failure;
  EXPECT_FALSE(ReplaceFile(path, Writes("new"), refusing, FolderRefusal::kFail, failure));
  EXPECT_EQ(failure.error, EACCES);
  EXPECT_EQ(failure.folder, folder.path().string());
  EXPECT_EQ(ReadTextFile(path), "old");

  // Cleared so that nothing from the refused call above carries over into this one.
  failure = {};
  EXPECT_TRUE(ReplaceFile(path, Writes("new"), refusing, FolderRefusal::kWriteOver, failure));
  EXPECT_EQ(ReadTextFile(path), "new");

  // Writing over needs a file to write over.
  const std::string missing = (folder.path() / "missing.ini").string();
  EXPECT_FALSE(ReplaceFile(missing, Writes("new"), refusing, FolderRefusal::kWriteOver, failure));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(FileReplace, FolderOf) {
  // A bare name yields "." and a file in the root keeps its "/", so neither gives an empty folder.
  EXPECT_EQ(FolderOf("a.rwx"), ".");
  EXPECT_EQ(FolderOf("/a.rwx"), "/");
  EXPECT_EQ(FolderOf("models/a.rwx"), "models");
}

}  // namespace
}  // namespace vantexer
