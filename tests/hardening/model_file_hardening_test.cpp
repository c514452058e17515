// Rewriting model scripts on a real disk under conditions a user does not plan for: odd file
// names, links, a disk that fills up, a program killed in the middle of the save. Whatever
// happens, the old model stays complete under its own name or as the backup.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include "mapping/model_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::FileSizeLimit;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

const char kModel[] = "modelbegin\nvertex 0 0 0\nvertex 2 4 0 #2\nmodelend";
const char kMapped[] =
    "modelbegin\r\nvertex 0 0 0 uv 0.000000 1.000000\r\n"
    "vertex 2 4 0 uv 1.000000 0.000000 #2\r\nmodelend\r\n";

// A model of a few megabytes, so that a limit on the file size strikes in the middle.
std::string LargeModel() {
  std::string model = "modelbegin\n";
  for (int i = 0; i < 100000; ++i) model += "  vertex " + std::to_string(i) + " 1 2 #n\n";
  return model + "modelend\n";
}

class ModelFileHardening : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  void Rewrite(const std::string& path) {
    TkvVantexer mapper;
    LineList in, out;
    RewriteModelScript(path, mapper, in, out, MapParameters{});
  }

  const testing_support::TempFolder folder_;
  const fs::path dir_ = folder_.path();
};

TEST_F(ModelFileHardening, OddFileNames) {
  const std::string kNames[] = {
      "with space.rwx",
      "  blanks at both ends  .rwx",
      "ünïcödé 模型.rwx",
      "\xe9t\xe9.rwx",  // Latin-1 bytes that are no UTF-8
      "-model.rwx",
      "--",
      "-",
      "line\nbreaks\rin the name.rwx",
      ".rwx",
      "model.",
      "$(touch pwned) `x` *?[a].rwx",
      std::string(250, 'n') + ".rwx",  // with ".bak" or a temporary suffix: at the name limit
  };
  for (const std::string& name : kNames) {
    SCOPED_TRACE(testing::PrintToString(name));
    const std::string path = Path(name);
    WriteBytes(path, kModel);
    ASSERT_NO_THROW(Rewrite(path));
    EXPECT_EQ(ReadBytes(path), kMapped);
    const std::string backup = BackupName(path);
    EXPECT_EQ(ReadBytes(backup), kModel);
    EXPECT_EQ(FileNames(dir_), (std::set<std::string>{name, fs::path(backup).filename().string()}));
    fs::remove(path);
    fs::remove(backup);
  }
}

TEST_F(ModelFileHardening, Links) {
  fs::create_directories(Path("real"));
  WriteBytes(Path("real/scene"), kModel);
  WriteBytes(Path("precious.txt"), "not a backup");
  fs::create_symlink("scene", Path("real/first.rwx"));
  fs::create_symlink("real/first.rwx", Path("second.rwx"));
  fs::create_symlink("nowhere.rwx", Path("dangling.rwx"));
  fs::create_symlink("loop-b.rwx", Path("loop-a.rwx"));
  fs::create_symlink("loop-a.rwx", Path("loop-b.rwx"));
  fs::create_symlink("real", Path("folder.rwx"));

  // A chain of links: the file at its end is rewritten and backed up beside itself; the links
  // stay links.
  ASSERT_NO_THROW(Rewrite(Path("second.rwx")));
  EXPECT_EQ(ReadBytes(Path("real/scene")), kMapped);
  EXPECT_EQ(ReadBytes(Path("real/scene.bak")), kModel);
  EXPECT_TRUE(fs::is_symlink(Path("second.rwx")));
  EXPECT_TRUE(fs::is_symlink(Path("real/first.rwx")));

  // Links that lead to no file: nothing to read, nothing written.
  for (const std::string name : {"dangling.rwx", "loop-a.rwx", "folder.rwx"}) {
    SCOPED_TRACE(name);
    try {
      Rewrite(Path(name));
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + Path(name));
    }
  }

  // A backup name taken by a link: the link goes, the file it leads to stays untouched.
  WriteBytes(Path("model.rwx"), kModel);
  fs::create_symlink("precious.txt", Path("model.bak"));
  ASSERT_NO_THROW(Rewrite(Path("model.rwx")));
  EXPECT_EQ(ReadBytes(Path("precious.txt")), "not a backup");
  EXPECT_FALSE(fs::is_symlink(Path("model.bak")));
  EXPECT_EQ(ReadBytes(Path("model.bak")), kModel);
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"real", "precious.txt", "second.rwx",
                                                    "dangling.rwx", "loop-a.rwx", "loop-b.rwx",
                                                    "folder.rwx", "model.rwx", "model.bak"}));
}

// The real disk refuses to take more (the file size limit stands in for a full disk): the
// rewrite fails with its message and leaves the folder as it was.
TEST_F(ModelFileHardening, DiskFullOnTheRealDisk) {
  const std::string model = LargeModel();
  WriteBytes(Path("model.rwx"), model);
  WriteBytes(Path("model.bak"), "older backup");
  {
    const FileSizeLimit limit(model.size() / 2, /*kill_on_excess=*/false);
    try {
      Rewrite(Path("model.rwx"));
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + Path("model.rwx"));
    }
  }
  EXPECT_EQ(ReadBytes(Path("model.rwx")), model);
  EXPECT_EQ(ReadBytes(Path("model.bak")), "older backup");
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak"}));
}

// The program dies in the middle of writing the new content (killed by the system when the
// file outgrows the limit). The model and its old backup are as they were; at most a temporary
// file is left beside them.
TEST_F(ModelFileHardening, KilledWhileSaving) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const std::string model = LargeModel();
  WriteBytes(Path("model.rwx"), model);
  WriteBytes(Path("model.bak"), "older backup");
  EXPECT_EXIT(
      {
        const FileSizeLimit limit(model.size() / 2, /*kill_on_excess=*/true);
        Rewrite(Path("model.rwx"));
        std::_Exit(0);
      },
      testing::KilledBySignal(SIGXFSZ), "");
  EXPECT_EQ(ReadBytes(Path("model.rwx")), model);
  EXPECT_EQ(ReadBytes(Path("model.bak")), "older backup");
  for (const std::string& name : FileNames(dir_)) {
    if (name == "model.rwx" || name == "model.bak") continue;
    EXPECT_TRUE(name.starts_with("model.rwx.") && name.ends_with(".tmp")) << name;
  }
  // The next run succeeds and does not trip over the leftover.
  ASSERT_NO_THROW(Rewrite(Path("model.rwx")));
  EXPECT_EQ(ReadBytes(Path("model.bak")), model);
}

}  // namespace
}  // namespace vantexer
