// vantexer-cli map, run as the real program on copies in a temporary folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_text.h"
#include "base/mapping_method.h"
#include "support/files.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct CliRun {
  int status = -1;
  std::string out, err;
};

class MapCommand : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(testing::TempDir()) /
           ("vantexer-map-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the program in the temporary folder, so that FILE names stay short.
  // With `unprivileged`, a run as root drops to the user "nobody" first, where permission bits
  // apply again.
  CliRun Run(const std::vector<std::string>& arguments, bool unprivileged = false) {
    std::string command = "cd " + Quoted(dir_.string()) + " && ";
    if (unprivileged && ::geteuid() == 0) {
      command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    command += Quoted(VANTEXER_CLI_PATH);
    for (const auto& argument : arguments) command += " " + Quoted(argument);
    command += " >" + Quoted(Path(".out")) + " 2>" + Quoted(Path(".err"));
    const int status = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadBytes(Path(".out")).value_or("");
    run.err = ReadBytes(Path(".err")).value_or("");
    fs::remove(Path(".out"));
    fs::remove(Path(".err"));
    return run;
  }

  std::set<std::string> FileNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  fs::path dir_;
};

const char kModel[] =
    "modelbegin\nvertex 0 0 0\n  vertex 2 4 0 UV 1 1 #2\nvertex 1 two 3\nmodelend";
const char kMapped[] =
    "modelbegin\nvertex 0 0 0 uv 0.000000 1.000000\n"
    "  vertex 2 4 0 uv 1.000000 0.000000 #2\nvertex 1 two 3\nmodelend";

// The lines, each followed by its break in `ends`.
std::string Joined(const LineList& lines, const LineEnds& ends) {
  std::string bytes;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bytes += lines[i];
    bytes += LineBreakBytes(ends.Of(i, lines.size()));
  }
  return bytes;
}

TEST_F(MapCommand, RewritesInPlaceKeepingABackup) {
  WriteBytes(Path("model.rwx"), kModel);
  const CliRun run = Run({"map", "model.rwx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "model.rwx:4: 'two' is not a valid floating point value\n");
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kMapped);
  EXPECT_EQ(ReadBytes(Path("model.bak")), kModel);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx", "model.bak"}));
}

// Each file keeps its line ends, so that version control shows only the uv changes; --crlf
// writes the window's form. The same in place, to a file and to standard output.
TEST_F(MapCommand, KeepsTheLineEndsOfEachFile) {
  const struct {
    const char* name;
    std::string model;
    std::string kept;
  } kCases[] = {
      {"LF", "vertex 1 2 3\nvertex 4 5 6\n",
       "vertex 1 2 3 uv 0.000000 1.000000\nvertex 4 5 6 uv 1.000000 0.000000\n"},
      {"CR LF", "vertex 1 2 3\r\nvertex 4 5 6\r\n",
       "vertex 1 2 3 uv 0.000000 1.000000\r\nvertex 4 5 6 uv 1.000000 0.000000\r\n"},
      {"CR", "vertex 1 2 3\rvertex 4 5 6\r",
       "vertex 1 2 3 uv 0.000000 1.000000\rvertex 4 5 6 uv 1.000000 0.000000\r"},
      {"no final break", "vertex 1 2 3\nvertex 4 5 6",
       "vertex 1 2 3 uv 0.000000 1.000000\nvertex 4 5 6 uv 1.000000 0.000000"},
      {"mixed", "# x\r\nvertex 1 2 3\nvertex 4 5 6\r\n",
       "# x\r\nvertex 1 2 3 uv 0.000000 1.000000\nvertex 4 5 6 uv 1.000000 0.000000\r\n"},
  };
  const std::string kCrLf = "uv 0.000000 1.000000\r\nvertex 4 5 6 uv 1.000000 0.000000\r\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("m.rwx"), c.model);
    EXPECT_EQ(Run({"map", "m.rwx"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("m.rwx")), c.kept);
    EXPECT_EQ(ReadBytes(Path("m.bak")), c.model);
    EXPECT_EQ(Run({"map", "-o", "-", "m.bak"}).out, c.kept);
    EXPECT_EQ(Run({"map", "-o", "out.rwx", "m.bak"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("out.rwx")), c.kept);

    const CliRun crlf = Run({"map", "--crlf", "-o", "-", "m.bak"});
    EXPECT_TRUE(crlf.out.ends_with(kCrLf)) << crlf.out;
    EXPECT_EQ(crlf.out.find("\n"), crlf.out.find("\r\n") + 1) << crlf.out;
    EXPECT_EQ(Run({"map", "--crlf", "m.rwx"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("m.rwx")), crlf.out);
  }
}

TEST_F(MapCommand, GoesOnAfterAFileThatFails) {
  WriteBytes(Path("a.rwx"), kModel);
  WriteBytes(Path("c.rwx"), kModel);
  fs::create_directory(Path("folder.rwx"));
  const CliRun run = Run({"map", "a.rwx", "missing.rwx", "folder.rwx", "c.rwx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("vantexer-cli: cannot open 'missing.rwx': No such file or directory\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("vantexer-cli: cannot open 'folder.rwx': Is a directory\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(Path("a.rwx")), kMapped);
  EXPECT_EQ(ReadBytes(Path("c.rwx")), kMapped);
}

TEST_F(MapCommand, ReadOnlyFolderLosesNothing) {
  if (::geteuid() == 0 && std::system("setpriv --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "running as root without setpriv: permission bits do not stop root";
  }
  fs::create_directory(Path("locked"));
  WriteBytes(Path("locked/model.rwx"), kModel);
  fs::permissions(Path("locked"), fs::perms(0555));
  const CliRun run = Run({"map", "locked/model.rwx"}, /*unprivileged=*/true);
  fs::permissions(Path("locked"), fs::perms::owner_all);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.ends_with(
      "\nvantexer-cli: cannot write 'locked/model.rwx': folder 'locked': Permission denied\n"))
      << run.err;
  EXPECT_EQ(ReadBytes(Path("locked/model.rwx")), kModel);
}

TEST_F(MapCommand, DeleteModeStopsAtABadNumberAndWritesNothing) {
  WriteBytes(Path("model.rwx"), kModel);
  const CliRun run = Run({"map", "--delete-uv", "model.rwx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "model.rwx:4: 'two' is not a valid floating point value\n"
            "vantexer-cli: 'model.rwx': nothing written\n");
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kModel);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx"}));

  WriteBytes(Path("good.rwx"), "vertex 1 2 3 uv 0 0 #1\n");
  EXPECT_EQ(Run({"map", "--delete-uv", "good.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("good.rwx")), "vertex 1 2 3 #1\n");
}

TEST_F(MapCommand, WritesToAnOutputInsteadOfInPlace) {
  WriteBytes(Path("model.rwx"), kModel);
  const CliRun to_stdout = Run({"map", "-o", "-", "model.rwx"});
  EXPECT_EQ(to_stdout.status, 0);
  EXPECT_EQ(to_stdout.out, kMapped);
  const CliRun to_file = Run({"map", "--output", "out.rwx", "model.rwx"});
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(ReadBytes(Path("out.rwx")), kMapped);
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kModel);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx", "out.rwx"}));
  EXPECT_EQ(Run({"map", "-o", "no/such/folder.rwx", "model.rwx"}).status, 1);
}

TEST_F(MapCommand, DryRunReportsAndChangesNothing) {
  WriteBytes(Path("model.rwx"), kModel);
  WriteBytes(Path("plain.rwx"), "modelbegin\n#point 1 2 3\n");
  const CliRun run = Run({"map", "--dry-run", "--accept-point", "model.rwx", "plain.rwx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "model.rwx: would rewrite 2 vertex lines and 0 point lines; 1 unreadable; "
            "bounds x 0 to 2, y 0 to 4; 0 worked faces: 0 zero-area uv, 0 mirrored uv\n"
            "plain.rwx: would rewrite 0 vertex lines and 1 point lines; 0 unreadable; "
            "bounds x 1 to 1, y 2 to 2; 0 worked faces: 0 zero-area uv, 0 mirrored uv\n");
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kModel);
  // A section that matches nothing needs the user's attention.
  const CliRun nothing = Run({"map", "--dry-run", "--section", "bark", "model.rwx"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(nothing.err,
            "vantexer-cli: 'model.rwx': no line in section 'bark'; would stay unchanged\n");
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx", "plain.rwx"}));
}

// Each method and switch gives what the engine gives for the same arguments.
TEST_F(MapCommand, OptionsReachTheEngine) {
  const std::string model =
      "vertex 0 0 0\n vertex 2 0 1 prelight 1 1 1\nvertex 2 4 3 #c\n#point 1 1 1 #p\n"
      "#texbegin door\nvertex 5 5 5\n#texend\n";
  WriteBytes(Path("model.rwx"), model);
  struct Case {
    std::vector<std::string> arguments;
    int method;
    AxisAngleDeg typed;
    double min_u, max_u, min_v, max_v;
    bool invert_u, invert_v, swap, remove, points;
    const char* section;
  };
  const AxisAngleDeg none{};
  const Case kCases[] = {
      {{}, 0, none, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--method", "back"}, 1, none, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--method", "Top"}, 2, none, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--method", "bottom"}, 3, none, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--method", "left"}, 4, none, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--method", "RIGHT"}, 5, none, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--method", "axis", "--axis", " 1, 1 ,1", "--angle", "120"},
       6,
       {1, 1, 1, 120},
       0,
       1,
       0,
       1,
       false,
       false,
       false,
       false,
       false,
       ""},
      {{"--method", "axis"}, 6, {0, 1, 0, 0}, 0, 1, 0, 1, false, false, false, false, false, ""},
      {{"--min-u", " .5 ", "--max-u", "-2", "--min-v", "1e1", "--max-v", "+3."},
       0,
       none,
       0.5,
       -2,
       10,
       3,
       false,
       false,
       false,
       false,
       false,
       ""},
      {{"--invert-u", "--invert-v", "--swap-uv", "--accept-point"},
       0,
       none,
       0,
       1,
       0,
       1,
       true,
       true,
       true,
       false,
       true,
       ""},
      {{"--delete-uv", "--accept-point", "--method", "top"},
       0,
       none,
       0,
       0,
       0,
       0,
       false,
       false,
       false,
       true,
       true,
       ""},
      {{"--section", " DOOR "}, 0, none, 0, 1, 0, 1, false, false, false, false, false, "DOOR"},
      // An option given twice takes its last value; names take any case.
      {{"--method", "top", "--method", "Back", "--min-u", "7", "--min-u", "0.25", "--section",
        "x", "--section", "door"},
       1,
       none,
       0.25,
       1,
       0,
       1,
       false,
       false,
       false,
       false,
       false,
       "door"},
      {{"--method", "AXIS", "--angle", "5", "--angle", "-30", "--axis", "1,0,0"},
       6,
       {1, 0, 0, -30},
       0,
       1,
       0,
       1,
       false,
       false,
       false,
       false,
       false,
       ""},
  };
  for (const auto& c : kCases) {
    std::string trace;
    for (const auto& argument : c.arguments) trace += argument + " ";
    SCOPED_TRACE(trace);
    std::vector<std::string> arguments = {"map", "-o", "-"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("model.rwx");
    const CliRun run = Run(arguments);
    ASSERT_EQ(run.status, 0) << run.err;

    const AxisAngleDeg r = c.remove ? kNoMethodAxisAngle : MethodAxisAngle(c.method, c.typed);
    TkvVantexer mapper;
    LineList in = LineList::FromBytes(model), out;
    mapper.MapUV(in, out, c.min_u, c.max_u, c.min_v, c.max_v, r.AxisX, r.AxisY, r.AxisZ, r.AngleDeg,
                 c.invert_u, c.invert_v, c.swap, c.remove, c.points, c.section);
    EXPECT_EQ(run.out, Joined(out, in.Ends()));
  }
}

TEST_F(MapCommand, RefusesABadCommandLine) {
  WriteBytes(Path("model.rwx"), kModel);
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } kCases[] = {
      {{"map"}, "FILE is required"},
      {{"map", "--min-u", "0,5", "model.rwx"},
       "--min-u: '0,5' is not a valid floating point value; use '.' as the decimal point"},
      {{"map", "--method", "axis", "--axis", "1,0,0", "--angle", "22,5", "model.rwx"},
       "use '.' as the decimal point"},
      {{"map", "--max-v", "", "model.rwx"}, "'' is not a valid floating point value"},
      {{"map", "--min-u", "x", "--max-u", "y", "model.rwx"},
       "'x' is not a valid floating point value"},
      {{"map", "--min-u", "1e999", "model.rwx"}, "'1e999' is not a valid floating point value"},
      {{"map", "--method", "axis", "--angle", "nan", "model.rwx"},
       "'nan' is not a valid floating point value"},
      {{"map", "--method", "axis", "--axis", "1,2", "model.rwx"}, "three numbers"},
      {{"map", "--method", "axis", "--axis", "1,a,2", "model.rwx"},
       "'a' is not a valid floating point value"},
      {{"map", "--angle", "90", "model.rwx"}, "only go with --method axis"},
      {{"map", "--method", "sideways", "model.rwx"}, "unknown method 'sideways'"},
      {{"map", "-o", "x.rwx", "model.rwx", "model.rwx"}, "exactly one FILE"},
      {{"map", "--dry-run", "-o", "-", "model.rwx"}, "excludes"},
      {{"map", "--frobnicate", "model.rwx"}, "unknown option '--frobnicate'"},
      {{"map", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--frobnicate", "map", "model.rwx"}, "unknown option '--frobnicate'"},
      {{"mpa", "model.rwx"}, "unknown command 'mpa'"},
      {{}, "a command is required (map"},
  };
  for (const auto& c : kCases) {
    std::string trace;
    for (const auto& argument : c.arguments) trace += "[" + argument + "] ";
    SCOPED_TRACE(trace);
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Every line names the program, the last one points at the help.
    for (std::size_t start = 0; start < run.err.size(); start = run.err.find('\n', start) + 1) {
      EXPECT_EQ(run.err.compare(start, 14, "vantexer-cli: "), 0) << run.err;
    }
    EXPECT_NE(run.err.find("--help' for more information\n"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Path("model.rwx")), kModel);
  }
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx"}));
}

TEST_F(MapCommand, HelpExplainsEveryOption) {
  const CliRun run = Run({"map", "--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option :
       {"--method", "--axis", "--angle", "--min-u", "--max-u", "--min-v", "--max-v", "--invert-u",
        "--invert-v", "--swap-uv", "--delete-uv", "--accept-point", "--section", "--output",
        "--dry-run", "FILE", "Exit status"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
}

TEST_F(MapCommand, AFileNamedLikeAnOption) {
  WriteBytes(Path("-model.rwx"), kModel);
  EXPECT_EQ(Run({"map", "--", "-model.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("-model.rwx")), kMapped);
}

// Every real model script through each method: line count, untouched other lines, the line
// ends kept, surviving "#<n>" comments, the backup, and the ash tree's bark section.
TEST_F(MapCommand, SharedCorpus) {
  const fs::path corpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".rwx") names.push_back(entry.path().filename().string());
  }
  ASSERT_FALSE(names.empty());
  auto is_vertex = [](const std::string& line) {
    return EqualsIgnoreCase(SplitAt(CleanLine(line), ' ', true).Head, "vertex");
  };
  struct Variant {
    std::vector<std::string> arguments;
    bool only_bark;
  };
  const Variant kVariants[] = {
      {{"--method", "front"}, false},
      {{"--method", "back"}, false},
      {{"--method", "top"}, false},
      {{"--method", "bottom"}, false},
      {{"--method", "left"}, false},
      {{"--method", "right"}, false},
      {{"--method", "axis", "--axis", "1,2,3", "--angle", "33"}, false},
      {{"--section", "bark"}, true},
  };
  for (const auto& variant : kVariants) {
    SCOPED_TRACE(variant.arguments.back());
    std::vector<std::string> arguments = {"map"};
    arguments.insert(arguments.end(), variant.arguments.begin(), variant.arguments.end());
    for (const auto& name : names) {
      fs::copy_file(corpus / name, dir_ / name, fs::copy_options::overwrite_existing);
      fs::permissions(dir_ / name, fs::perms::owner_read | fs::perms::owner_write);
      arguments.push_back(name);
    }
    const CliRun run = Run(arguments);
    // Only the ash tree has a bark section; the other files are left as they are, and say so.
    ASSERT_EQ(run.status, variant.only_bark ? 1 : 0) << run.err;
    if (!variant.only_bark) {
      // Nothing is told but what the new uv do to the faces.
      std::istringstream told(run.err);
      for (std::string line; std::getline(told, line);) {
        EXPECT_TRUE(line.ends_with("; see `vantexer-cli check`")) << line;
      }
    }
    for (const auto& name : names) {
      SCOPED_TRACE(name);
      const LineList before_lines = LineList::FromBytes(*ReadBytes(corpus / name));
      const std::vector<std::string> before = before_lines.ToVector();
      const LineList after_lines = LineList::FromBytes(*ReadBytes(dir_ / name));
      const std::vector<std::string> after = after_lines.ToVector();
      ASSERT_EQ(after.size(), before.size());
      const bool has_bark =
          std::find(before.begin(), before.end(), "#texbegin bark") != before.end();
      if (variant.only_bark && !has_bark) {
        EXPECT_EQ(ReadBytes(dir_ / name), ReadBytes(corpus / name));
        EXPECT_NE(run.err.find("'" + name + "': no line in section 'bark'; not changed"),
                  std::string::npos);
        continue;
      }
      EXPECT_EQ(ReadBytes(dir_ / fs::path(name).replace_extension(".bak")),
                ReadBytes(corpus / name));
      bool in_bark = false;
      for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == "#texbegin bark") in_bark = true;
        if (before[i] == "#texend bark") in_bark = false;
        const bool worked = is_vertex(before[i]) && (!variant.only_bark || in_bark);
        if (!worked) {
          ASSERT_EQ(after[i], before[i]) << "line " << i + 1;
          continue;
        }
        EXPECT_NE(after[i].find(" uv "), std::string::npos) << after[i];
        if (const std::size_t hash = before[i].find('#'); hash != std::string::npos) {
          EXPECT_TRUE(after[i].ends_with(" " + before[i].substr(hash))) << after[i];
        }
      }
      for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(after_lines.Ends().Of(i, after.size()), before_lines.Ends().Of(i, before.size()))
            << "line end of line " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace vantexer
