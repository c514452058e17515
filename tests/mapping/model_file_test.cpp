/*
 * Tests loading, saving, rewriting and restoring model files on a real temporary folder. A rewrite
 * loads the model, maps its vertex lines, writes a temporary file, makes the old model the backup
 * and renames the new file into place; the tests check bytes, modes, errors and the names left in
 * the folder. Both the line-list and the streamed rewrite are run where their results must agree.
 * Failures come from real conditions such as missing files and read-only folders, or from
 * FileSystemOps subclasses that make one chosen step fail while the rest goes to the disk.
 */
#include "mapping/model_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "mapping/model_stream.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// The mask drops the file type and keeps the permission, set-id and sticky bits. If stat fails,
// the test is marked failed and the zeroed struct gives 0.
unsigned ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// GoogleTest builds a new fixture object for each test, so tests share no files and may reuse
// names such as model.rwx.
class TempFolder : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  const testing_support::TempFolder folder_;
  // Members are initialized in the order they are declared, so folder_ must stay above dir_, which
  // reads its path.
  const fs::path dir_ = folder_.path();
};

TEST(BackupName, ReplacesTheExtensionOfTheFileName) {
  const struct {
    const char* path;
    const char* backup;
  } kCases[] = {
      {"model.rwx", "model.bak"},
      {"model", "model.bak"},
      {"my.models/scene", "my.models/scene.bak"},
      {"/home/u/my.models/scene.RWX", "/home/u/my.models/scene.bak"},
      {"a.b.c", "a.b.bak"},
      {"model.", "model.bak"},
      {"dir/.rwx", "dir/.bak"},
      {"model.bak", "model.bak"},
      {"./model", "./model.bak"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BackupName(c.path), c.backup);
    // Number 0 means the plain backup name; from 1 on, the number goes before the extension, as in
    // model.1.bak.
    EXPECT_EQ(NumberedBackupName(c.path, 0), c.backup);
  }
  EXPECT_EQ(NumberedBackupName("model.rwx", 1), "model.1.bak");
  EXPECT_EQ(NumberedBackupName("my.models/scene", 12), "my.models/scene.12.bak");
}

using ModelFile = TempFolder;

// Saved with CR LF (the window's form), or with the line ends read, which gives back every byte.
TEST_F(ModelFile, LoadsAndSavesByTheLineRules) {
  const struct {
    std::string bytes;
    std::string saved;
  } kCases[] = {
      {"a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd\r\n"},  // mixed breaks
      {"a\nb", "a\r\nb\r\n"},                    // LF breaks and no final break
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\rb\r\nc\n", "a\r\nb\r\nc\r\n"},
      {"\xef\xbb\xbf"
       "modelbegin\n",
       "\xef\xbb\xbf"
       "modelbegin\r\n"},  // a byte order mark stays
      {std::string("nul\0byte", 8), std::string("nul\0byte\r\n", 10)},
      {"", ""},
      {"\n", "\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    WriteBytes(Path("in.rwx"), c.bytes);
    const LineList lines = LoadLines(Path("in.rwx"));
    SaveLines(Path("out.rwx"), lines);
    EXPECT_EQ(ReadBytes(Path("out.rwx")), c.saved);
    // The same list goes over the same file again, now with its recorded ends. "a\nb" was saved as
    // "a\r\nb\r\n" above and must now come back without a final break.
    SaveLines(Path("out.rwx"), lines, lines.Ends());
    EXPECT_EQ(ReadBytes(Path("out.rwx")), c.bytes);
  }
  // Every save above replaced out.rwx, and the exact set of names shows that no temporary file
  // stayed.
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"in.rwx", "out.rwx"}));
}

TEST_F(ModelFile, LoadRefusesWhatIsNoReadableFile) {
  // The pipe made next has no writer, so a plain blocking open for reading would hang the test
  // instead of giving an error.
  fs::create_directory(Path("folder.rwx"));
  ::mkfifo(Path("pipe.rwx").c_str(), 0600);
  const struct {
    std::string name;
    const char* reason;
  } kCases[] = {
      {"missing.rwx", "No such file or directory"},
      {"folder.rwx", "Is a directory"},
      {"pipe.rwx", "not a regular file"},
      {"missing/model.rwx", "No such file or directory"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      LoadLines(Path(c.name));
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + Path(c.name));
      EXPECT_EQ(e.step(), FileError::Step::kOpen);
      EXPECT_EQ(e.path(), Path(c.name));
      EXPECT_EQ(e.reason(), c.reason);
      // The folder is named only when a file could not be made in it, so it stays empty for a
      // failed load.
      EXPECT_EQ(e.folder(), "");
    }
  }
}

TEST_F(ModelFile, SaveKeepsTheModeOfAFileItReplacesAndWritesToDevices) {
  WriteBytes(Path("out.rwx"), "old");
  // Setting the mode by hand makes it independent of the umask, so the check below can tell a kept
  // mode from the one a new file usually gets.
  fs::permissions(Path("out.rwx"), fs::perms(0640));
  SaveLines(Path("out.rwx"), LineList{"new"});
  EXPECT_EQ(ReadBytes(Path("out.rwx")), "new\r\n");
  EXPECT_EQ(ModeOf(Path("out.rwx")), 0640u);
  SaveLines("/dev/null", LineList{"gone"});  // replaced by renaming, it would be lost
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  try {
    SaveLines(Path("no/such/folder.rwx"), LineList{"x"});
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + Path("no/such/folder.rwx"));
    EXPECT_EQ(e.step(), FileError::Step::kWrite);
    EXPECT_EQ(e.reason(), "No such file or directory");
    // Here path() is the file asked for and folder() the directory in which it could not be made.
    EXPECT_EQ(e.folder(), Path("no/such"));
  }
}

// The default parameters: u grows with x, and v falls as y grows.
MapParameters Front() { return MapParameters{}; }

// LF breaks and no final break, so that a change of line ends shows in the bytes. The vertices
// span 0..2 in x and 0..4 in y.
const char kModel[] = "modelbegin\nvertex 0 0 0\nvertex 2 4 0 #2\nmodelend";
// Each coordinate is stretched over the model's own range: x = 2 of 0..2 gives u = 1, and y = 4 of
// 0..4 gives v = 0. The uv goes in before the "#2" tail, which must stay last.
const char kMapped[] =
    "modelbegin\r\nvertex 0 0 0 uv 0.000000 1.000000\r\n"
    "vertex 2 4 0 uv 1.000000 0.000000 #2\r\nmodelend\r\n";

TEST_F(ModelFile, RewriteKeepsTheOldFileAsBackup) {
  WriteBytes(Path("model.rwx"), kModel);
  WriteBytes(Path("model.bak"), "an older backup");
  fs::permissions(Path("model.rwx"), fs::perms(0604));
  TkvVantexer mapper;
  LineList in, out;
  RewriteModelScript(Path("model.rwx"), mapper, in, out, Front());
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kMapped);
  EXPECT_EQ(ReadBytes(Path("model.bak")), kModel);
  EXPECT_EQ(ModeOf(Path("model.rwx")), 0604u);
  // The caller lends both lists as work space and gets them back empty, so they can be used for
  // the next file.
  EXPECT_TRUE(in.empty());
  EXPECT_TRUE(out.empty());

  // After a second run the backup holds the output of the first.
  MapParameters inverted = Front();
  // The second run needs a different mapping: a result equal to the file's bytes counts as
  // unchanged and would leave the backup as it was.
  inverted.InvertU = true;
  RewriteModelScript(Path("model.rwx"), mapper, in, out, inverted);
  EXPECT_EQ(ReadBytes(Path("model.bak")), kMapped);
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak"}));
}

// The line ends of the model are kept, or made CR LF; the backup is made, kept or not made.
TEST_F(ModelFile, RewriteRulesChooseLineEndsAndBackup) {
  const std::string kMappedLf =
      "modelbegin\nvertex 0 0 0 uv 0.000000 1.000000\n"
      "vertex 2 4 0 uv 1.000000 0.000000 #2\nmodelend";
  const struct {
    const char* name;
    RewriteRules rules;
    bool old_backup;
    std::string model_after;
    // No value means that the backup file must not exist, which ReadBytes reports the same way.
    std::optional<std::string> backup_after;
  } kCases[] = {
      {"replace, CR LF", {LineEndRule::kCrLf, BackupRule::kReplace}, true, kMapped, kModel},
      {"keep ends", {LineEndRule::kKeep, BackupRule::kReplace}, true, kMappedLf, kModel},
      {"keep old backup", {LineEndRule::kKeep, BackupRule::kKeep}, true, kMappedLf, "oldest"},
      {"keep, none yet", {LineEndRule::kKeep, BackupRule::kKeep}, false, kMappedLf, kModel},
      {"no backup", {LineEndRule::kCrLf, BackupRule::kNone}, false, kMapped, std::nullopt},
      {"no backup, old", {LineEndRule::kCrLf, BackupRule::kNone}, true, kMapped, "oldest"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The case before may have left a backup, which would spoil the cases that start without one.
    fs::remove(Path("model.bak"));
    WriteBytes(Path("model.rwx"), kModel);
    fs::permissions(Path("model.rwx"), fs::perms(0640));
    if (c.old_backup) WriteBytes(Path("model.bak"), "oldest");
    TkvVantexer mapper;
    LineList in, out;
    RewriteModelScript(Path("model.rwx"), mapper, in, out, Front(), c.rules);
    EXPECT_EQ(ReadBytes(Path("model.rwx")), c.model_after);
    EXPECT_EQ(ReadBytes(Path("model.bak")), c.backup_after);
    EXPECT_EQ(ModeOf(Path("model.rwx")), 0640u);
    EXPECT_TRUE(in.empty());
  }
  // Without a backup to make, a model named like its backup can be rewritten.
  WriteBytes(Path("scene.bak"), kModel);
  TkvVantexer mapper;
  LineList in, out;
  RewriteModelScript(Path("scene.bak"), mapper, in, out, Front(),
                     {LineEndRule::kCrLf, BackupRule::kNone});
  EXPECT_EQ(ReadBytes(Path("scene.bak")), kMapped);
  // The model.bak here is the "oldest" file of the last case; rewriting scene.bak added no file.
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak", "scene.bak"}));
}

// A rewrite whose result is the file's own bytes, or that works no line, touches nothing: no
// backup, no new file, no leftover. The same by the line lists and by the stream, which finds
// it out while writing its temporary file and removes that.
TEST_F(ModelFile, UnchangedAndNothingToDoTouchNothing) {
  const struct {
    const char* name;
    std::string model;
    LineEndRule ends;
    // The second and the last case hold the same bytes and differ only in the rule: keeping LF
    // gives an unchanged file, while CR LF makes the line ends alone a reason to write. A vertex
    // line whose numbers cannot be read counts as no work.
    ModelSave::Result result;
  } kCases[] = {
      {"mapped", kMapped, LineEndRule::kCrLf, ModelSave::Result::kUnchanged},
      {"mapped, LF", "vertex 0 0 0 uv 0.000000 1.000000\nvertex 2 4 0 uv 1.000000 0.000000",
       LineEndRule::kKeep, ModelSave::Result::kUnchanged},
      {"empty", "", LineEndRule::kCrLf, ModelSave::Result::kNothingToDo},
      {"no vertex line", "modelbegin\nmodelend\n", LineEndRule::kCrLf,
       ModelSave::Result::kNothingToDo},
      {"unreadable only", "vertex 1 x 2\n", LineEndRule::kCrLf, ModelSave::Result::kNothingToDo},
      {"another line end", "vertex 0 0 0 uv 0.000000 1.000000\nvertex 2 4 0 uv 1.000000 0.000000",
       LineEndRule::kCrLf, ModelSave::Result::kWritten},
  };
  for (const bool streamed : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", lines"));
      fs::remove(Path("model.bak"));
      WriteBytes(Path("model.rwx"), c.model);
      // An older backup with known content shows whether a run that should touch nothing replaced
      // it.
      WriteBytes(Path("model.bak"), "older");
      const RewriteRules rules{c.ends, BackupRule::kReplace};
      ModelSave save;
      if (streamed) {
        // Stretches of 16 bytes on two threads cut even these short models into pieces, so that
        // the comparison with the old file has to hold across them.
        save = StreamModelScript(Path("model.rwx"), Front(), rules, {}, FileSystemOps::Real(),
                                 {std::size_t{16}, 2, 0})
                   .save;
      } else {
        TkvVantexer mapper;
        LineList in, out;
        save = RewriteModelScript(Path("model.rwx"), mapper, in, out, Front(), rules);
      }
      EXPECT_EQ(save.result, c.result);
      EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak"}));
      if (c.result == ModelSave::Result::kWritten) {
        EXPECT_EQ(ReadBytes(Path("model.bak")), c.model);
        EXPECT_EQ(save.backup, Path("model.bak"));
      } else {
        EXPECT_EQ(ReadBytes(Path("model.rwx")), c.model);
        EXPECT_EQ(ReadBytes(Path("model.bak")), "older");
      }
    }
  }
}

// A scoped rewrite chooses its lines from the file as loaded.
TEST_F(ModelFile, ScopedRewriteWorksTheSelectedLines) {
  WriteBytes(Path("model.rwx"), kModel);
  TkvVantexer mapper;
  LineList in, out;
  MapParameters scoped = Front();
  // The model has no "door": setting the scope makes the rewrite need a selection, and the
  // callback's answer decides which lines are worked.
  scoped.scope.proto = "door";
  std::size_t lines_seen = 0;
  RewriteModelScript(Path("model.rwx"), mapper, in, out, scoped, {}, {},
                     [&](const LineList& lines) {
                       lines_seen = lines.size();
                       return LineSelection{0, 0, 1};
                     });
  EXPECT_EQ(lines_seen, 4u);
  // Only the second vertex is mapped, and the range comes from it alone. One vertex spans nothing
  // in x or y, so both coordinates are 0, where the whole model gave 1 and 0.
  EXPECT_EQ(ReadBytes(Path("model.rwx")),
            "modelbegin\r\nvertex 0 0 0\r\nvertex 2 4 0 uv 0.000000 0.000000 #2\r\nmodelend\r\n");
  EXPECT_EQ(ReadBytes(Path("model.bak")), kModel);

  // Without its selection a scope is refused before the disk is touched.
  EXPECT_THROW(RewriteModelScript(Path("model.rwx"), mapper, in, out, scoped),
               std::invalid_argument);
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak"}));
}

TEST_F(ModelFile, RewriteOfAReadOnlyModelKeepsItReadOnly) {
  WriteBytes(Path("model"), kModel);
  // Renaming a new file over the model needs write permission on the folder, not on the file, so a
  // read-only model can still be replaced; its mode must then be carried over.
  fs::permissions(Path("model"), fs::perms(0444));
  TkvVantexer mapper;
  LineList in, out;
  RewriteModelScript(Path("model"), mapper, in, out, Front());
  EXPECT_EQ(ReadBytes(Path("model")), kMapped);
  EXPECT_EQ(ReadBytes(Path("model.bak")), kModel);
  EXPECT_EQ(ModeOf(Path("model")), 0444u);
}

TEST_F(ModelFile, FailuresBeforeTheSaveChangeNothing) {
  WriteBytes(Path("model.rwx"), "vertex 1 two 3\n");
  WriteBytes(Path("model.bak"), "backup");
  TkvVantexer mapper;
  LineList in, out;
  MapParameters remove = Front();
  // Deleting is stricter than mapping here: a vertex line with an unreadable number throws
  // MapLineError, where a mapping run reports that there is nothing to do.
  remove.DeleteUV = true;
  EXPECT_THROW(RewriteModelScript(Path("model.rwx"), mapper, in, out, remove), MapLineError);
  try {
    RewriteModelScript(Path("gone.rwx"), mapper, in, out, Front());
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + Path("gone.rwx"));
  }
  EXPECT_EQ(ReadBytes(Path("model.rwx")), "vertex 1 two 3\n");
  EXPECT_EQ(ReadBytes(Path("model.bak")), "backup");
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak"}));
}

TEST_F(ModelFile, RewriteRefusesWhenTheBackupCannotBeMade) {
  // A model named like its own backup, and a backup name taken by a folder: replacing the
  // model would lose it, so it stays as it is.
  WriteBytes(Path("scene.bak"), kModel);
  WriteBytes(Path("model.rwx"), kModel);
  // The folder is not empty, so not even a removal that accepts empty folders could free the
  // backup name.
  fs::create_directories(Path("model.bak/inside"));
  TkvVantexer mapper;
  LineList in, out;
  for (const std::string name : {"scene.bak", "model.rwx"}) {
    SCOPED_TRACE(name);
    try {
      RewriteModelScript(Path(name), mapper, in, out, Front());
      FAIL() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + BackupName(Path(name)));
      EXPECT_EQ(e.path(), BackupName(Path(name)));
      // The first reason comes from comparing the two names, the second from the system. Both
      // errors name the backup, not the model.
      EXPECT_EQ(e.reason(), name == "scene.bak" ? "the model's own name is its backup name"
                                                : "Is a directory");
    }
    EXPECT_EQ(ReadBytes(Path(name)), kModel);
  }
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"scene.bak", "model.rwx", "model.bak"}));
}

TEST_F(ModelFile, RewriteThroughALinkChangesTheFileItLeadsTo) {
  fs::create_directory(Path("real"));
  fs::create_directory(Path("links"));
  WriteBytes(Path("real/tree.rwx"), kModel);
  // A relative link target is resolved from the link's own folder, so the leading ".." starts at
  // links.
  fs::create_symlink("../real/tree.rwx", Path("links/tree.rwx"));
  TkvVantexer mapper;
  LineList in, out;
  RewriteModelScript(Path("links/tree.rwx"), mapper, in, out, Front());
  EXPECT_TRUE(fs::is_symlink(Path("links/tree.rwx")));
  EXPECT_EQ(ReadBytes(Path("links/tree.rwx")), kMapped);
  // The backup goes beside the real file, and the links folder below must hold nothing but the
  // link.
  EXPECT_EQ(ReadBytes(Path("real/tree.bak")), kModel);
  EXPECT_EQ(FileNames(Path("links")), (std::set<std::string>{"tree.rwx"}));
}

TEST_F(ModelFile, RewriteInAReadOnlyFolderChangesNothing) {
  WriteBytes(Path("model.rwx"), kModel);
  // Taking write permission from the folder blocks new files in it, but the superuser is not bound
  // by that, so the rewrite has to run as another user.
  fs::permissions(dir_, fs::perms(0555));
  const std::string model = Path("model.rwx");
  const std::string folder = dir_.string();
  // 0: refused with the expected message, naming the folder; 1: no error; 2: another message.
  const std::optional<int> outcome = testing_support::AsUnprivilegedUser([&model, &folder] {
    TkvVantexer mapper;
    LineList in, out;
    try {
      RewriteModelScript(model, mapper, in, out, Front());
      return 1;
    } catch (const FileError& e) {
      // The result goes back as a number and is judged outside the callback. All four parts of the
      // error must match for a 0.
      return std::string(e.what()) == "Cannot create file " + model && e.path() == model &&
                     e.folder() == folder && e.reason() == "Permission denied"
                 ? 0
                 : 2;
    }
  });
  // No value means that the run as another user did not take place, which says nothing about the
  // rewrite, so the test is skipped.
  if (!outcome) GTEST_SKIP() << "could not run the rewrite as an unprivileged user";
  EXPECT_EQ(*outcome, 0);
  EXPECT_EQ(ReadBytes(model), kModel);
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx"}));
}

TEST_F(ModelFile, RestoreSwapsTheModelWithItsBackup) {
  WriteBytes(Path("model.rwx"), "new");
  WriteBytes(Path("model.bak"), "old");
  RestoreBackup(Path("model.rwx"));
  EXPECT_EQ(ReadBytes(Path("model.rwx")), "old");
  EXPECT_EQ(ReadBytes(Path("model.bak")), "new");
  RestoreBackup(Path("model.rwx"));  // a second restore undoes the first
  EXPECT_EQ(ReadBytes(Path("model.rwx")), "new");
  EXPECT_EQ(ReadBytes(Path("model.bak")), "old");

  // Through a link: the file it leads to and the backup beside that one.
  fs::create_directory(Path("real"));
  WriteBytes(Path("real/tree.rwx"), "new");
  WriteBytes(Path("real/tree.bak"), "old");
  fs::create_symlink("real/tree.rwx", Path("tree.rwx"));
  RestoreBackup(Path("tree.rwx"));
  EXPECT_TRUE(fs::is_symlink(Path("tree.rwx")));
  EXPECT_EQ(ReadBytes(Path("real/tree.rwx")), "old");
  EXPECT_EQ(ReadBytes(Path("real/tree.bak")), "new");

  // A model that is gone comes back from its backup.
  fs::remove(Path("model.rwx"));
  // With no model to swap, the backup is moved to the model's name, so no backup is left
  // afterwards.
  RestoreBackup(Path("model.rwx"));
  EXPECT_EQ(ReadBytes(Path("model.rwx")), "old");
  EXPECT_FALSE(fs::exists(Path("model.bak")));
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "real", "tree.rwx"}));
}

TEST_F(ModelFile, RestoreRefusesWithoutABackup) {
  WriteBytes(Path("model.rwx"), "new");
  WriteBytes(Path("scene.bak"), "only");
  // A folder under the backup's name does not count as a backup and gives the same reason as a
  // missing one.
  fs::create_directory(Path("folder.bak"));
  WriteBytes(Path("folder.rwx"), "new");
  const struct {
    const char* name;
    const char* backup;
    const char* reason;
  } kCases[] = {
      {"model.rwx", "model.bak", "no backup"},
      {"folder.rwx", "folder.bak", "no backup"},
      {"scene.bak", "scene.bak", "the model's own name is its backup name"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    try {
      RestoreBackup(Path(c.name));
      FAIL() << "no error";
    } catch (const FileError& e) {
      // The error names the backup that was looked for, even though the caller passed the model.
      EXPECT_EQ(e.path(), Path(c.backup));
      EXPECT_EQ(e.reason(), c.reason);
    }
  }
  EXPECT_EQ(ReadBytes(Path("model.rwx")), "new");
  EXPECT_EQ(ReadBytes(Path("scene.bak")), "only");
  EXPECT_EQ(FileNames(dir_),
            (std::set<std::string>{"model.rwx", "scene.bak", "folder.bak", "folder.rwx"}));
}

// A file system without a one-step swap: three renames, each of which may fail.
class NoExchangeOps : public FileSystemOps {
 public:
  int fail_rename = 0;  // which rename fails (1..3); 0: none
  bool Exchange(const std::string&, const std::string&) override {
    // The error a file system gives when it does not know the exchange; RestoreBackup must then
    // fall back to plain renames.
    errno = EINVAL;
    return false;
  }
  bool Rename(const std::string& from, const std::string& to) override {
    // Only the call with the chosen number fails. Renames that undo the earlier ones get higher
    // numbers and work: if the second fails, the third call can put the first file back.
    if (++renames_ == fail_rename) {
      errno = EACCES;
      return false;
    }
    return FileSystemOps::Rename(from, to);
  }

 private:
  int renames_ = 0;
};

TEST_F(ModelFile, RestoreWithoutAOneStepSwapLosesNothing) {
  for (int fail = 0; fail <= 3; ++fail) {
    SCOPED_TRACE("rename " + std::to_string(fail) + " fails");
    WriteBytes(Path("model.rwx"), "new");
    WriteBytes(Path("model.bak"), "old");
    // The rename counter lives in the object, so each round needs a new one to count from 1 again.
    NoExchangeOps ops;
    ops.fail_rename = fail;
    bool restored = true;
    try {
      RestoreBackup(Path("model.rwx"), ops);
    } catch (const FileError& e) {
      restored = false;
      EXPECT_EQ(e.reason(), "Permission denied");
    }
    EXPECT_EQ(restored, fail == 0);
    // Either both files are swapped or both are as before. The check of names below also rules out
    // a file left under the in-between name.
    EXPECT_EQ(ReadBytes(Path("model.rwx")), restored ? "old" : "new");
    EXPECT_EQ(ReadBytes(Path("model.bak")), restored ? "new" : "old");
    EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"model.rwx", "model.bak"}));
  }
}

// The real disk with one step made to fail, and a look at the folder before every step that
// changes it.
class FaultyOps : public FileSystemOps {
 public:
  // The last two steps differ in what follows when the new file cannot take its place: in one the
  // model can be renamed back from the backup name, in the other that fails too.
  enum class Step {
    kNone,
    kCreate,
    kWrite,
    kFinish,
    kFlushBehind,
    kRemoveBackup,
    kRenameToBackup,
    kRenameIntoPlace,
    kRenameIntoPlaceAndBack,
  };
  Step fail = Step::kNone;
  // Shared by all writes through one object and used up as they go, so the write that fails can be
  // a late one. It counts only when kWrite is the failing step.
  std::size_t disk_room = std::numeric_limits<std::size_t>::max();
  std::function<void()> before_change;

  int CreateNew(const std::string& path, bool private_access) override {
    Watch();
    // The failure comes before the real call, so no file is made and there is none to remove.
    if (fail == Step::kCreate) return Failed(EACCES, -1);
    return FileSystemOps::CreateNew(path, private_access);
  }
  bool Write(int file, std::string_view bytes) override {
    Watch();
    if (fail == Step::kWrite) {
      // The disk fills up part way: what fits is written, then the write fails.
      const std::size_t fits = std::min(disk_room, bytes.size());
      disk_room -= fits;
      FileSystemOps::Write(file, bytes.substr(0, fits));
      if (fits < bytes.size()) return Failed(ENOSPC, false);
      return true;
    }
    return FileSystemOps::Write(file, bytes);
  }
  bool FlushData(int file) override {
    if (fail == Step::kFlushBehind) return Failed(EIO, false);
    return FileSystemOps::FlushData(file);
  }
  bool Finish(int file, const FileAttributes* attributes) override {
    Watch();
    // The real call runs even when the step is to fail, and errno is set after it, so the real
    // call cannot overwrite the error.
    const bool done = FileSystemOps::Finish(file, attributes);
    return fail == Step::kFinish ? Failed(EIO, false) : done;
  }
  bool Remove(const std::string& path) override {
    Watch();
    // Only removing the backup fails; the temporary file can still be cleaned up. The rewrite is
    // expected to succeed all the same, since a rename replaces an existing file.
    if (fail == Step::kRemoveBackup && path.ends_with(".bak")) return Failed(EBUSY, false);
    return FileSystemOps::Remove(path);
  }
  bool Rename(const std::string& from, const std::string& to) override {
    Watch();
    if (fail == Step::kRenameToBackup && to.ends_with(".bak")) return Failed(EPERM, false);
    // The name it comes from tells the move into place from the other renames, so this relies on
    // temporary files ending in ".tmp".
    if ((fail == Step::kRenameIntoPlace || fail == Step::kRenameIntoPlaceAndBack) &&
        from.ends_with(".tmp")) {
      return Failed(EXDEV, false);
    }
    // A rename away from the backup name is the attempt to give the model its own name back.
    if (fail == Step::kRenameIntoPlaceAndBack && from.ends_with(".bak")) {
      return Failed(EROFS, false);
    }
    return FileSystemOps::Rename(from, to);
  }

  // The errno a failing step leaves, as the real one does.
  template <typename Result>
  static Result Failed(int error, Result result) {
    errno = error;
    return result;
  }

 private:
  // Called before the step acts, so the hook sees the folder as the step before left it, which is
  // what a stop at that moment would leave on the disk.
  void Watch() {
    if (before_change) before_change();
  }
};

using FaultInjection = TempFolder;

TEST_F(FaultInjection, EveryStep) {
  using Step = FaultyOps::Step;
  // A model large enough to take several chunks, so that a full disk strikes part way.
  std::string model = "modelbegin\n";
  // Each line takes 18 or 19 bytes, so the model alone is over 1,080,000 bytes, more than the
  // 1,048,576 of disk room set below; the added uv makes the new file larger still.
  for (int i = 0; i < 60000; ++i) model += "  vertex " + std::to_string(i % 97) + " 1 2 #n\n";
  const struct {
    const char* name;
    Step step;
    bool succeeds;
    bool model_as_backup;  // the old model ends up as the backup (else under its own name)
    int error;             // the reason the error gives: the failed step's, not a later one's
    const char* refused;   // what the error names
  } kCases[] = {
      {"no fault", Step::kNone, true, true, 0, ""},
      {"the temporary file cannot be made (read-only folder)", Step::kCreate, false, false,
       EACCES, "model.rwx"},
      {"the disk fills up", Step::kWrite, false, false, ENOSPC, "model.rwx"},
      {"the content does not reach the disk", Step::kFinish, false, false, EIO, "model.rwx"},
      // A failure that the system reports once, to the flush behind the writer, not again to
      // the final one. Only the streamed rewrite flushes behind.
      {"the disk fails behind the writer", Step::kFlushBehind, false, false, EIO, "model.rwx"},
      {"the old backup cannot be removed", Step::kRemoveBackup, true, true, 0, ""},
      {"the model cannot become the backup", Step::kRenameToBackup, false, false, EPERM,
       "model.bak"},
      {"the new file cannot take the model's name", Step::kRenameIntoPlace, false, false, EXDEV,
       "model.rwx"},
      {"nor can the model go back", Step::kRenameIntoPlaceAndBack, false, true, EXDEV,
       "model.rwx"},
  };
  for (const bool streamed : {false, true}) {
    for (const auto& c : kCases) {
      if (c.step == Step::kFlushBehind && !streamed) continue;
      SCOPED_TRACE(std::string(c.name) + (streamed ? ", streamed" : ", line lists"));
      const std::string path = Path("model.rwx");
      WriteBytes(path, model);
      WriteBytes(Path("model.bak"), "old backup");
      FaultyOps ops;
      ops.fail = c.step;
      ops.disk_room = 1 << 20;
      std::string expected_new;
      {
        // The expected bytes are worked out before the rewrite and without the faulty disk. Both
        // ways of rewriting are held to this one result, so the stream must match the line lists
        // byte for byte.
        TkvVantexer mapper;
        LineList in = LoadLines(path), out;
        mapper.MapUV(in, out, 0, 1, 0, 1, 0, 1, 0, 0, false, false, false, false, false, "");
        expected_new = out.ToBytes();
      }
      // Were the program stopped at any step, the old model would be whole under its name or as
      // the backup, and the model's name would hold nothing half-written.
      int looks = 0;
      ops.before_change = [&] {
        ++looks;
        const auto under_name = ReadBytes(path);
        const auto as_backup = ReadBytes(Path("model.bak"));
        EXPECT_TRUE(under_name == model || as_backup == model);
        // The model's name may be missing for a moment, between the rename to the backup and the
        // rename into place.
        EXPECT_TRUE(!under_name || *under_name == model || *under_name == expected_new);
      };
      TkvVantexer mapper;
      LineList in, out;
      bool succeeded = true;
      try {
        if (streamed) {
          // Small stretches on two threads: many writes, so that the full disk strikes part way;
          // a flush behind the writer after each.
          StreamModelScript(path, Front(), {}, {}, ops, {std::size_t{1} << 16, 2, 1});
        } else {
          RewriteModelScript(path, mapper, in, out, Front(), {}, {}, {}, ops);
        }
      } catch (const FileError& e) {
        succeeded = false;
        // The prefix stops at "model." because the error may name the model or its backup; the
        // exact name is checked below.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file " + Path("model."), 0), 0u)
            << e.what();
        // Cleaning up after a failure makes further calls that may set errno. When the way back
        // fails too, the reason must still be EXDEV from the first failure, not the later EROFS.
        EXPECT_EQ(e.reason(), SystemReason(c.error));
        EXPECT_EQ(e.path(), Path(c.refused));
        EXPECT_EQ(e.folder(), c.step == Step::kCreate ? dir_.string() : "");
      }
      // Had the hook not run, its checks would have passed without looking at anything.
      EXPECT_GT(looks, 0);
      EXPECT_EQ(succeeded, c.succeeds);
      if (c.succeeds) {
        EXPECT_EQ(ReadBytes(path), expected_new);
      } else if (!c.model_as_backup) {
        // When the model could not go back either, its own name is not checked here: the old
        // content is then looked for in the backup below.
        EXPECT_EQ(ReadBytes(path), model);
      }
      if (c.model_as_backup) {
        EXPECT_EQ(ReadBytes(Path("model.bak")), model);
      }
      // No temporary file is left behind.
      for (const auto& name : FileNames(dir_)) {
        EXPECT_TRUE(name == "model.rwx" || name == "model.bak") << name;
      }
      // The next case writes both files anew. After a failed way back the model's name may be
      // gone, and fs::remove does not throw for a missing file.
      fs::remove(path);
      fs::remove(Path("model.bak"));
    }
  }
}

}  // namespace
}  // namespace vantexer
