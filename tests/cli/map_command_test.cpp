// vantexer-cli map, run as the real program on copies in a temporary folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/mapping_method.h"
#include "mapping/kvVantex.h"
#include "mapping/line_text.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

// Turns text into one word for the POSIX shell. Nothing is special between single quotes except
// the quote itself, so an apostrophe closes the quotes, stands escaped outside them and opens them
// again: it's becomes 'it'\''s'. An empty text becomes '', which the shell still passes on as an
// argument; the cases that give an option an empty value depend on that.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What one run of the program left behind. The status stays -1 when the process did not exit by
// itself, a value no exit code can have, so it fails every comparison with an expected status.
struct CliRun {
  int status = -1;
  std::string out, err;
};

// Every test gets its own fixture object and with it its own folder, so tests cannot see each
// other's files. The usual course is WriteBytes for the inputs, Run for the program, then
// ReadBytes and FileNames to compare what is on disk.
class MapCommand : public testing::Test {
 protected:
  // Run opens its redirections after the cd, and the interrupt test starts the program with no cd
  // at all, so both rely on this giving an absolute path and not one relative to the folder.
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the program in the temporary folder, so that FILE names stay short.
  // With `unprivileged`, a run as root drops to the user "nobody" first, where permission bits
  // apply again.
  CliRun Run(const std::vector<std::string>& arguments, bool unprivileged = false) {
    // The && keeps the program from running in the wrong folder if the cd fails. The redirections
    // added further down belong to the program's command alone, not to the cd.
    std::string command = "cd " + Quoted(dir_.string()) + " && ";
    // For a user other than root the flag changes nothing, since permission bits apply to that
    // user already. The shell opens the redirections before setpriv changes the user, so "nobody"
    // needs no right to create .out and .err.
    if (unprivileged && ::geteuid() == 0) {
      command += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    command += Quoted(VANTEXER_CLI_PATH);
    for (const auto& argument : arguments) command += " " + Quoted(argument);
    command += " >" + Quoted(Path(".out")) + " 2>" + Quoted(Path(".err"));
    // With /dev/null a program that reads its standard input gets the end of the file at once,
    // where an inherited terminal would make the test wait for typing.
    command += " <" + Quoted(stdin_.empty() ? "/dev/null" : stdin_);
    // std::system returns a wait status, not an exit code, hence the two macros below. A shell
    // stands between the test and the program, and it may report a death by a signal as an
    // ordinary exit with 128 + the signal number.
    const int status = std::system(command.c_str());
    CliRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // An output file that cannot be read counts as empty output, so the test fails in its
    // comparisons with a message instead of by an exception.
    run.out = ReadBytes(Path(".out")).value_or("");
    run.err = ReadBytes(Path(".err")).value_or("");
    // Both capture files lie in the tested folder while the program runs. They have to go before
    // Run returns, or each exact comparison with FileNames would find two extra names.
    fs::remove(Path(".out"));
    fs::remove(Path(".err"));
    return run;
  }

  // Lists one level only, and names folders and links as well as files. Tests compare the whole
  // set, so a temporary file or an unexpected backup left by the program fails them; the set makes
  // the order of the directory listing irrelevant.
  std::set<std::string> FileNames() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Has to stay declared before dir_: members are initialized in order of declaration, and dir_
  // takes its value from this one.
  const testing_support::TempFolder folder_;
  const fs::path dir_ = folder_.path();
  std::string stdin_;  // what the program reads as standard input; empty: nothing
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
    // The line count goes along with the index because the last line is the one that may lack a
    // break.
    bytes += LineBreakBytes(ends.Of(i, lines.size()));
  }
  return bytes;
}

TEST_F(MapCommand, RewritesInPlaceKeepingABackup) {
  WriteBytes(Path("model.rwx"), kModel);
  const CliRun run = Run({"map", "model.rwx"});
  EXPECT_EQ(run.status, 1);  // the unreadable line needs the user's attention
  EXPECT_EQ(run.err, "model.rwx:4: 'two' is not a valid floating point value\n");
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kMapped);
  EXPECT_EQ(ReadBytes(Path("model.bak")), kModel);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx", "model.bak"}));
}

// Each file keeps its line ends, so that version control shows only the uv changes; --crlf
// writes the window's form. The same in place, to a file and to standard output.
TEST_F(MapCommand, KeepsTheLineEndsOfEachFile) {
  // In each case the two vertices span x 1 to 4 and y 2 to 5, so the first gets uv 0 1 and the
  // second 1 0. The cases differ in their breaks alone; "mixed" shows that the break is kept line
  // by line and not chosen once for the file.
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
  // The common end of every case under --crlf. The case without a final break must end like this
  // too, so --crlf also adds the missing break after the last line.
  const std::string kCrLf = "uv 0.000000 1.000000\r\nvertex 4 5 6 uv 1.000000 0.000000\r\n";
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("m.rwx"), c.model);
    EXPECT_EQ(Run({"map", "m.rwx"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("m.rwx")), c.kept);
    EXPECT_EQ(ReadBytes(Path("m.bak")), c.model);
    // The backup is no model script by its name: --force takes it.
    EXPECT_EQ(Run({"map", "--force", "-o", "-", "m.bak"}).out, c.kept);
    EXPECT_EQ(Run({"map", "--force", "-o", "out.rwx", "m.bak"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("out.rwx")), c.kept);

    // m.bak still holds the original here, because the runs with -o above write no backup. That
    // lets this run start from the unmapped model although m.rwx is mapped by now.
    const CliRun crlf = Run({"map", "--crlf", "--force", "-o", "-", "m.bak"});
    EXPECT_TRUE(crlf.out.ends_with(kCrLf)) << crlf.out;
    // The first line feed must directly follow a carriage return. Together with the ending checked
    // above this covers every break: in "mixed" the first one follows "# x" and the other two lie
    // within kCrLf, in the other cases kCrLf holds them all.
    EXPECT_EQ(crlf.out.find("\n"), crlf.out.find("\r\n") + 1) << crlf.out;
    // Works on the already mapped file. The positions have not changed, so the same uv replace the
    // old ones and only the breaks can differ; the result must equal the one made from the
    // original.
    EXPECT_EQ(Run({"map", "--crlf", "m.rwx"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("m.rwx")), crlf.out);
  }
}

// The two failing names stand between two good ones, so c.rwx proves that the batch goes on. The
// unreadable line in kModel alone would give status 1, which is why the two messages are looked
// for as well, among the others on standard error.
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
  // Root passes permission checks whatever the bits say, so as root the test means something only
  // if setpriv can drop to another user.
  if (::geteuid() == 0 && std::system("setpriv --version >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "running as root without setpriv: permission bits do not stop root";
  }
  fs::create_directory(Path("locked"));
  WriteBytes(Path("locked/model.rwx"), kModel);
  // 0555 allows listing and entering the folder but not creating a file in it. The model can
  // therefore be read and mapped, and the failure comes at the save, which must leave the model's
  // bytes alone.
  fs::permissions(Path("locked"), fs::perms(0555));
  const CliRun run = Run({"map", "locked/model.rwx"}, /*unprivileged=*/true);
  // The rights come back before the checks, so that the folder can be emptied again whatever they
  // find.
  fs::permissions(Path("locked"), fs::perms::owner_all);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.ends_with(
      "\nvantexer-cli: cannot write 'locked/model.rwx': folder 'locked': Permission denied\n"))
      << run.err;
  EXPECT_EQ(ReadBytes(Path("locked/model.rwx")), kModel);
}

// Removing uv is stricter than mapping: with the same model a mapping run keeps the bad line and
// writes the rest, while here a single bad number leaves the whole file unwritten and without a
// backup. The second half shows that a readable line loses its uv and keeps its comment.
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

// With an output given, the input stays as it is and no model.bak appears, which the list of names
// proves. The short and the long form of the option are each used once, for standard output and
// for a file.
TEST_F(MapCommand, WritesToAnOutputInsteadOfInPlace) {
  WriteBytes(Path("model.rwx"), kModel);
  const CliRun to_stdout = Run({"map", "-o", "-", "model.rwx"});
  EXPECT_EQ(to_stdout.status, 1);  // the unreadable line
  EXPECT_EQ(to_stdout.out, kMapped);
  const CliRun to_file = Run({"map", "--output", "out.rwx", "model.rwx"});
  EXPECT_EQ(to_file.status, 1);
  EXPECT_EQ(ReadBytes(Path("out.rwx")), kMapped);
  EXPECT_EQ(ReadBytes(Path("model.rwx")), kModel);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx", "out.rwx"}));
  EXPECT_EQ(Run({"map", "-o", "no/such/folder.rwx", "model.rwx"}).status, 1);
}

TEST_F(MapCommand, DryRunReportsAndChangesNothing) {
  WriteBytes(Path("model.rwx"), kModel);
  // Under --accept-point a #point line counts as a worked line and also sets the bounds: the
  // single point (1, 2, 3) gives x 1 to 1 and y 2 to 2. The two files keep separate counts and
  // bounds.
  WriteBytes(Path("plain.rwx"), "modelbegin\n#point 1 2 3\n");
  const CliRun run = Run({"map", "--dry-run", "--accept-point", "model.rwx", "plain.rwx"});
  EXPECT_EQ(run.status, 1);  // the unreadable line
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

// A dry run tells what the run would do: a file that already holds the new uv would not be
// written, on each road (the stream, the line lists of a diff, a whole-model projection).
TEST_F(MapCommand, DryRunOfAFileHoldingTheNewUvSaysItWouldStayUnchanged) {
  const std::string house = ReadBytes(fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx").value();
  const struct {
    std::vector<std::string> options;
    const char* said;
  } cases[] = {
      {{}, "would stay unchanged (its 32 vertex lines and 0 point lines hold the new uv already)"},
      {{"--diff"},
       "would stay unchanged (its 32 vertex lines and 0 point lines hold the new uv already)"},
      {{"--method", "box"}, "would stay unchanged (its worked faces hold the new uv already)"},
  };
  // The first run of each round maps mapped.rwx with the round's options, so the later runs with
  // the same options must find its uv in place. Its backup is removed straight away; the last
  // check of the round could not otherwise tell an old mapped.bak from one newly made.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    WriteBytes(Path("mapped.rwx"), house);
    std::vector<std::string> arguments = {"map", "mapped.rwx"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(Run(arguments).status, 0);
    const std::string mapped = ReadBytes(Path("mapped.rwx")).value();
    fs::remove(Path("mapped.bak"));
    WriteBytes(Path("other.rwx"), house);

    // Exactly two arguments are added here, and the two pop_back calls further down take them off
    // again to get back to the plain rewrite. Adding a third here means removing a third there.
    arguments.insert(arguments.end(), {"--dry-run", "other.rwx"});
    const CliRun dry = Run(arguments);
    EXPECT_EQ(dry.status, 0);
    // With --diff the report goes to standard error, and the diff of the other file is out.
    const bool diff = c.options == std::vector<std::string>{"--diff"};
    const std::string& report = diff ? dry.err : dry.out;
    EXPECT_NE(report.find("mapped.rwx: " + std::string(c.said) + "; "), std::string::npos)
        << report;
    EXPECT_NE(report.find("other.rwx: would rewrite "), std::string::npos) << report;
    // The summary goes to standard error with and without --diff, unlike the report on each file.
    EXPECT_NE(dry.err.find("1 would be rewritten, 1 unchanged"), std::string::npos) << dry.err;
    // And a run agrees.
    arguments.pop_back();
    arguments.pop_back();
    EXPECT_NE(Run(arguments).err.find("unchanged (the new uv are those it holds); not written"),
              std::string::npos);
    EXPECT_EQ(ReadBytes(Path("mapped.rwx")), mapped);
    EXPECT_FALSE(fs::exists(Path("mapped.bak")));

    if (!diff) {  // --json does not go with --diff
      arguments.insert(arguments.end(), {"--dry-run", "--json"});
      // Only mapped.rwx is named in this run, so standard output is one JSON object and can be
      // parsed as a whole.
      EXPECT_EQ(nlohmann::json::parse(Run(arguments).out)["status"], "unchanged");
    }
  }
}

// Each method and switch gives what the engine gives for the same arguments.
TEST_F(MapCommand, OptionsReachTheEngine) {
  // Made so that the switches show in the output: a #point line that only --accept-point works,
  // text after the coordinates that must survive, and one vertex alone inside the section "door",
  // far from the others, so that --section changes both the worked lines and the bounds.
  const std::string model =
      "vertex 0 0 0\n vertex 2 0 1 prelight 1 1 1\nvertex 2 4 3 #c\n#point 1 1 1 #p\n"
      "#texbegin door\nvertex 5 5 5\n#texend\n";
  WriteBytes(Path("model.rwx"), model);
  // The command line on one side, and on the other the values that should arrive at MapUV.
  // `method` is the number given to MethodAxisAngle, 0 when no --method is given; `typed` is the
  // axis and angle for method 6.
  struct Case {
    std::vector<std::string> arguments;
    int method;
    AxisAngleDeg typed;
    double min_u, max_u, min_v, max_v;
    bool invert_u, invert_v, swap, remove, points;
    const char* section;
  };
  const AxisAngleDeg none{};
  // Besides plain values the cases fix the parsing: blanks around a value are dropped, " .5 "
  // reads as 0.5, "1e1" as 10 and "+3." as 3, and a maximum may lie below its minimum (0.5 to -2).
  // Method axis without further options means the y axis and angle 0. With --delete-uv the
  // expected call has no method and zero ranges, although --method top is given.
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
    // For the --section cases status 0 also shows that the section was found, since a section
    // without a match ends with status 1.
    ASSERT_EQ(run.status, 0) << run.err;

    // The expected bytes come from calling the engine directly and not from stored text, so this
    // test checks how options are handed over, not whether the projection is right. A changed
    // engine changes both sides together.
    const AxisAngleDeg r = c.remove ? kNoMethodAxisAngle : MethodAxisAngle(c.method, c.typed);
    TkvVantexer mapper;
    LineList in = LineList::FromBytes(model), out;
    mapper.MapUV(in, out, c.min_u, c.max_u, c.min_v, c.max_v, r.AxisX, r.AxisY, r.AxisZ, r.AngleDeg,
                 c.invert_u, c.invert_v, c.swap, c.remove, c.points, c.section);
    // The breaks are taken from the input, because the program keeps them line by line. This works
    // because mapping returns as many lines as it got.
    EXPECT_EQ(run.out, Joined(out, in.Ends()));
  }
}

TEST_F(MapCommand, RefusesABadCommandLine) {
  WriteBytes(Path("model.rwx"), kModel);
  // A bad command line ends with status 2, apart from the 1 for trouble with a file. Some cases
  // hold two mistakes and fix which one is told: an unknown option wins over a missing FILE, and
  // "exactly one FILE" is asked for although the two names are the same file.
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
      // 14 is the length of the prefix "vantexer-cli: "; the two have to change together.
      EXPECT_EQ(run.err.compare(start, 14, "vantexer-cli: "), 0) << run.err;
    }
    EXPECT_NE(run.err.find("--help' for more information\n"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Path("model.rwx")), kModel);
  }
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx"}));
}

// No command's help shows how the parser keeps its options: each option has its value's name
// alone, and a blank line parts the description from the usage.
TEST_F(MapCommand, HelpShowsNoParserMarks) {
  // The empty entry is the program's own help, and the entries of two words are subcommands of
  // calc. A new command has to be added here by hand to be covered.
  const std::vector<std::vector<std::string>> kCommands = {
      {},          {"map"},  {"check"},           {"inspect"},
      {"restore"}, {"calc"}, {"calc", "to-axis"}, {"calc", "to-euler"}};
  for (std::vector<std::string> command : kCommands) {
    command.push_back("--help");
    std::string trace;
    for (const auto& word : command) trace += word + " ";
    SCOPED_TRACE(trace);
    const CliRun run = Run(command);
    EXPECT_EQ(run.status, 0);
    for (const char* mark :
         {"REQUIRED", "Excludes", "Needs", ":{", "FILE FILE", "=PYR", "TEXT", "\n\n\n"}) {
      EXPECT_EQ(run.out.find(mark), std::string::npos) << mark << " in\n" << run.out;
    }
    const std::size_t usage = run.out.find("\nUsage: ");
    ASSERT_NE(usage, std::string::npos) << run.out;
    // `usage` is the position of the line feed just before "Usage:", so another line feed directly
    // in front of it means a blank line.
    EXPECT_EQ(run.out[usage - 1], '\n') << run.out;
  }
  EXPECT_NE(Run({"map", "--help"}).out.find("\n  FILE...  "), std::string::npos);
  EXPECT_NE(Run({"calc", "to-axis", "--help"}).out.find("\n  --order ORDER  "), std::string::npos);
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
  // It fits 80 columns, groups the options, and ends with three examples.
  std::istringstream lines(run.out);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 80u) << line;
    all.push_back(line);
  }
  for (const char* group : {"Projection:", "Ranges:", "Which lines:", "Output:"}) {
    EXPECT_NE(std::find(all.begin(), all.end(), group), all.end()) << group;
  }
  // Stops the test before size() - 4 can wrap around below zero: with three lines the unsigned
  // result would be a huge index.
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(all[all.size() - 4], "Examples:");
  for (std::size_t i = all.size() - 3; i < all.size(); ++i) {
    EXPECT_EQ(all[i].rfind("  vantexer-cli map ", 0), 0u) << all[i];
  }
}

// After "--" the parser takes every word as a FILE. Without it the leading dash would make
// -model.rwx look like options.
TEST_F(MapCommand, AFileNamedLikeAnOption) {
  WriteBytes(Path("-model.rwx"), kModel);
  EXPECT_EQ(Run({"map", "--", "-model.rwx"}).status, 1);  // the unreadable line
  EXPECT_EQ(ReadBytes(Path("-model.rwx")), kMapped);
}

// A model without an unreadable line, so a run on it can end with status 0. The default mapping
// and the one from the top give the same u and differ in v, which lets the backup tests tell from
// a file's content which run wrote it.
const char kClean[] = "vertex 1 2 3\nvertex 4 5 6\n";
const char kCleanMapped[] =
    "vertex 1 2 3 uv 0.000000 1.000000\nvertex 4 5 6 uv 1.000000 0.000000\n";
const char kCleanTop[] = "vertex 1 2 3 uv 0.000000 0.000000\nvertex 4 5 6 uv 1.000000 1.000000\n";

// A file named again (another spelling, a symbolic or a hard link) is rewritten once: a second
// rewrite would make the first result the backup, and the original would be lost.
TEST_F(MapCommand, AFileNamedTwiceIsRewrittenOnce) {
  WriteBytes(Path("a.rwx"), kClean);
  // A symbolic link's target is read relative to the folder of the link, so the bare name is right
  // here; the hard link below needs the full path, because the test itself does not run in that
  // folder.
  fs::create_symlink("a.rwx", Path("link.rwx"));
  fs::create_hard_link(Path("a.rwx"), Path("hard.rwx"));
  const CliRun run = Run({"map", "a.rwx", "./a.rwx", "link.rwx", "hard.rwx"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadBytes(Path("a.bak")), kClean);
  EXPECT_EQ(ReadBytes(Path("a.rwx")), kCleanMapped);
  EXPECT_EQ(run.err,
            "vantexer-cli: './a.rwx' is the same file as 'a.rwx'; taken once\n"
            "vantexer-cli: 'link.rwx' is the same file as 'a.rwx'; taken once\n"
            "vantexer-cli: 'hard.rwx' is the same file as 'a.rwx'; taken once\n"
            "vantexer-cli: 'a.rwx': had 1 other name (a hard link); it is a new file now, and "
            "that name keeps the old content\n"
            "vantexer-cli: 1 rewritten\n");
  // The rewrite puts a new file under the name a.rwx and does not write into the old one. The hard
  // link therefore still leads to the old content, while link.rwx, which points to the name, leads
  // to the new one.
  EXPECT_EQ(ReadBytes(Path("hard.rwx")), kClean);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"a.rwx", "a.bak", "link.rwx", "hard.rwx"}));
}

// Two files whose backups would take one name are refused; the others are still done.
TEST_F(MapCommand, FilesSharingABackupNameAreRefused) {
  // The two names differ in case alone, so this needs a file system that tells them apart. Both
  // are left unwritten, also the one named first, so the clash has to be found before the batch
  // starts to write.
  WriteBytes(Path("a.rwx"), kClean);
  WriteBytes(Path("a.RWX"), kClean);
  WriteBytes(Path("b.rwx"), kClean);
  const CliRun run = Run({"map", "a.rwx", "a.RWX", "b.rwx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("vantexer-cli: refused 'a.rwx': 'a.RWX' in this run has the same "
                         "backup 'a.bak'\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(ReadBytes(Path("a.rwx")), kClean);
  EXPECT_EQ(ReadBytes(Path("a.RWX")), kClean);
  EXPECT_EQ(ReadBytes(Path("b.rwx")), kCleanMapped);
  // Without backups nothing is shared.
  EXPECT_EQ(Run({"map", "--backup", "none", "a.rwx", "a.RWX"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("a.RWX")), kCleanMapped);
}

// Two runs in a row: what each backup rule leaves as the backup.
TEST_F(MapCommand, BackupRules) {
  // Each case maps the same file from the front and then from the top, so the model goes from
  // kClean to kCleanMapped to kCleanTop. The expected backup tells whose old content was kept:
  // kClean is that of the first run, kCleanMapped that of the second.
  const struct {
    std::vector<std::string> rule;
    std::optional<std::string> backup;  // after the second run
  } kCases[] = {
      {{}, kCleanMapped},                         // replace overwrites the first backup
      {{"--backup", "replace"}, kCleanMapped},
      {{"--backup", "KEEP"}, kClean},             // keep holds the oldest original
      {{"--backup", "none"}, std::nullopt},       // none makes none
      {{"--backup", "keep", "--backup", "none"}, std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rule.empty() ? "default" : c.rule.back());
    // The backup of the case before has to go: "keep" would hold on to it, and the cases that
    // expect none would find it.
    fs::remove(Path("m.bak"));
    WriteBytes(Path("m.rwx"), kClean);
    for (const char* method : {"front", "top"}) {
      std::vector<std::string> arguments = {"map", "--method", method};
      arguments.insert(arguments.end(), c.rule.begin(), c.rule.end());
      arguments.push_back("m.rwx");
      EXPECT_EQ(Run(arguments).status, 0);
    }
    EXPECT_EQ(ReadBytes(Path("m.rwx")), kCleanTop);
    // Compares two optionals: an absent file must read as no value, which is what the cases with
    // "none" expect, and is not the same as an empty backup.
    EXPECT_EQ(ReadBytes(Path("m.bak")), c.backup);
  }
  // none leaves an existing backup alone.
  WriteBytes(Path("m.bak"), "older");
  EXPECT_EQ(Run({"map", "--backup", "none", "m.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("m.bak")), "older");
  // The help says it plainly, its lines joined again.
  std::string help;
  // The help is wrapped to a width, so a sentence can break anywhere. Line feeds become blanks and
  // a run of blanks becomes one, which lets the sentence be searched for in one piece however it
  // is wrapped.
  for (char c : Run({"map", "--help"}).out) {
    if (c == '\n') c = ' ';
    if (c != ' ' || help.empty() || help.back() != ' ') help += c;
  }
  EXPECT_NE(help.find("replace: the old content becomes NAME.bak, overwriting an existing .bak"),
            std::string::npos)
      << help;
}

// A rewrite that would give the file's own bytes, or works no line, writes nothing: no new
// file and no backup, so an earlier backup is never replaced by a copy of the model. Both roads
// (the stream, and the line lists that --diff takes).
TEST_F(MapCommand, UnchangedTouchesNothing) {
  // The cases without a vertex line ask for --crlf, which would change every break, and still
  // nothing may be written: without a worked line the breaks are not converted either. Names
  // ending in "lines" mark the cases that take the second road.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
    const char* note;
  } kCases[] = {
      {"mapped", kCleanMapped, {}, "unchanged (the new uv are those it holds); not written"},
      {"mapped, lines", kCleanMapped, {"--diff"},
       "unchanged (the new uv are those it holds); not written"},
      {"empty", "", {}, "nothing to do (no vertex line to rewrite); not changed"},
      {"no vertex line", "modelbegin\nmodelend\n", {"--crlf"},
       "nothing to do (no vertex line to rewrite); not changed"},
      {"no vertex line, lines", "modelbegin\nmodelend\n", {"--diff", "--crlf"},
       "nothing to do (no vertex line to rewrite); not changed"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("m.rwx"), c.bytes);
    // The text "older" can come from no run, so finding it afterwards proves that the backup was
    // neither replaced nor written again.
    WriteBytes(Path("m.bak"), "older");
    std::vector<std::string> arguments = {"map"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("m.rwx");
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "vantexer-cli: 'm.rwx': " + std::string(c.note) + "\n");
    EXPECT_EQ(ReadBytes(Path("m.rwx")), c.bytes);
    EXPECT_EQ(ReadBytes(Path("m.bak")), "older");
    EXPECT_EQ(FileNames(), (std::set<std::string>{"m.rwx", "m.bak"}));
    // --json goes directly behind the command word, and --diff is dropped because the two do not
    // go together. Both notes, the one for the same uv and the one for no vertex line, share the
    // JSON status "unchanged".
    arguments.insert(arguments.begin() + 1, "--json");
    std::erase(arguments, "--diff");
    const CliRun json = Run(arguments);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(nlohmann::json::parse(json.out)["status"], "unchanged") << json.out;
  }
  // In a batch, beside a file rewritten.
  WriteBytes(Path("m.rwx"), kCleanMapped);
  WriteBytes(Path("n.rwx"), kClean);
  // This quiet run maps n.rwx and makes n.bak. The run after it therefore finds both files
  // unchanged and must leave n.bak with the original.
  const CliRun run = Run({"map", "-q", "m.rwx", "n.rwx"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Run({"map", "m.rwx", "n.rwx"}).err,
            "vantexer-cli: 'm.rwx': unchanged (the new uv are those it holds); not written\n"
            "vantexer-cli: 'n.rwx': unchanged (the new uv are those it holds); not written\n"
            "vantexer-cli: 0 rewritten, 2 unchanged\n");
  EXPECT_EQ(ReadBytes(Path("n.bak")), kClean);
}

// --backup numbered keeps every backup, restore brings back the newest; only a regular file is a
// backup, so a folder named like one is never taken for it.
TEST_F(MapCommand, NumberedBackupsAndAFolderNamedLikeABackup) {
  WriteBytes(Path("m.rwx"), kClean);
  for (const char* method : {"top", "front", "top"}) {
    EXPECT_EQ(Run({"map", "--backup", "numbered", "--method", method, "m.rwx"}).status, 0);
  }
  // The model went from kClean to top, front and top again, and each run saved what it found:
  // m.bak is the oldest, m.2.bak the newest. The restore below swaps the model with m.2.bak, which
  // then holds kCleanTop.
  EXPECT_EQ(ReadBytes(Path("m.bak")), kClean);
  EXPECT_EQ(ReadBytes(Path("m.1.bak")), kCleanTop);
  EXPECT_EQ(ReadBytes(Path("m.2.bak")), kCleanMapped);
  EXPECT_EQ(FileNames(), (std::set<std::string>{"m.rwx", "m.bak", "m.1.bak", "m.2.bak"}));
  EXPECT_EQ(Run({"restore", "m.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("m.rwx")), kCleanMapped);
  EXPECT_EQ(ReadBytes(Path("m.2.bak")), kCleanTop);
  // A gap left by a removed backup: the next one still comes after the highest.
  fs::remove(Path("m.1.bak"));
  // With m.1.bak gone the highest number is still 2, so the new backup is m.3.bak and not m.1.bak.
  // Numbers therefore always rise with age, and restore can take the highest as the newest.
  EXPECT_EQ(Run({"map", "--backup", "numbered", "--method", "top", "m.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("m.3.bak")), kCleanMapped);

  // keep: a folder named m.bak is no backup; the rewrite fails rather than go without one.
  fs::remove_all(Path("m.bak"));
  // From here the plain backup name is taken by a folder. The runs with keep and replace must end
  // before they touch the model, while numbered steps over the folder and writes m.4.bak, the
  // number after m.3.bak.
  fs::create_directory(Path("m.bak"));
  WriteBytes(Path("m.rwx"), kClean);
  for (const char* rule : {"keep", "replace"}) {
    SCOPED_TRACE(rule);
    const CliRun run = Run({"map", "--backup", rule, "m.rwx"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantexer-cli: cannot write 'm.bak': Is a directory\n");
    EXPECT_EQ(ReadBytes(Path("m.rwx")), kClean);
    EXPECT_TRUE(fs::is_directory(Path("m.bak")));
  }
  // numbered goes past it.
  EXPECT_EQ(Run({"map", "--backup", "numbered", "m.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("m.4.bak")), kClean);
}

// A model beside another whose backup takes the same name (a.rwx and a.RWX, each mapped alone):
// a warning, and the other's backup is never replaced.
TEST_F(MapCommand, ABackupNameSharedWithAModelBesideIsNeverReplaced) {
  WriteBytes(Path("a.rwx"), kClean);
  WriteBytes(Path("a.RWX"), kClean);
  // a.bak does not exist yet, so it can be used and the clash brings only a warning. The status
  // stays 0, unlike when both models are named in one run, where both are refused.
  const CliRun first = Run({"map", "a.RWX"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "vantexer-cli: 'a.RWX': 'a.rwx' beside it has the same backup name "
                       "'a.bak', which is never replaced; the old content is kept as 'a.bak'\n");
  WriteBytes(Path("a.RWX"), "the other model");
  // By itself "keep" would make no new backup, because a.bak is there. As a.bak may belong to the
  // other model, the old content goes to the next free number, a.1.bak.
  const CliRun second = Run({"map", "--backup", "keep", "a.rwx"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.err, "vantexer-cli: 'a.rwx': 'a.RWX' beside it has the same backup name "
                        "'a.bak', which is never replaced; the old content is kept as "
                        "'a.1.bak'\n");
  EXPECT_EQ(ReadBytes(Path("a.bak")), kClean);
  EXPECT_EQ(ReadBytes(Path("a.1.bak")), kClean);
  EXPECT_EQ(ReadBytes(Path("a.rwx")), kCleanMapped);
  EXPECT_EQ(ReadBytes(Path("a.RWX")), "the other model");
}

// What is not a model script is refused and left as it is, unless --force.
TEST_F(MapCommand, RefusesWhatIsNoModelScript) {
  // An empty `why` marks a file that must be taken. The lengths 16 and 14 are given because a C
  // string would end at its first NUL. picture.png holds a NUL as well but is refused for its
  // name, so the name is judged first; late.rwx has its NUL at offset 70000, behind the 65536
  // bytes that are searched; MODEL.RWX shows that the case of the ending does not matter.
  const struct {
    const char* name;
    std::string bytes;
    const char* why;
  } kCases[] = {
      {"picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "the name does not end in .rwx"},
      {"model.bak", kClean, "the name does not end in .rwx"},
      {"model", kClean, "the name does not end in .rwx"},
      {"binary.rwx", std::string("vertex 1 2 3\n\0", 14), "a NUL byte in its first 64 KiB"},
      {"late.rwx", std::string(70000, '\n') + std::string(1, '\0'), ""},
      {"MODEL.RWX", kClean, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path(c.name), c.bytes);
    const CliRun run = Run({"map", c.name});
    if (*c.why == '\0') {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "vantexer-cli: refused '" + std::string(c.name) +
                           "': not a model script: " + c.why + " (--force takes it anyway)\n");
    EXPECT_EQ(ReadBytes(Path(c.name)), c.bytes);
    // With --force the same bytes are accepted, even the picture; the dry run keeps the file as it
    // is.
    EXPECT_EQ(Run({"map", "--force", "--dry-run", c.name}).status, 0);
  }
  EXPECT_EQ(Run({"map", "--force", "model"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("model")), kCleanMapped);
}

// The output never replaces the input, and an empty one is no output.
TEST_F(MapCommand, RefusesAnOutputThatIsTheInputOrEmpty) {
  WriteBytes(Path("model.rwx"), kClean);
  fs::create_symlink("model.rwx", Path("link.rwx"));
  // The first three cases show that files are compared and not spellings: "./" and a symbolic link
  // lead to the same model. A lone "-" is refused because standard input has no place to be
  // rewritten in. These are errors of the command line, so the status is 2 and the model is not
  // opened for writing.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } kCases[] = {
      {{"map", "-o", "model.rwx", "model.rwx"}, "--output: 'model.rwx' is FILE itself"},
      {{"map", "-o", "./model.rwx", "model.rwx"}, "--output: './model.rwx' is FILE itself"},
      {{"map", "-o", "link.rwx", "model.rwx"}, "--output: 'link.rwx' is FILE itself"},
      {{"map", "-o", "", "model.rwx"}, "--output: expected a PATH"},
      {{"map", "--output=", "model.rwx"}, "--output: expected a value"},
      {{"map", "-"}, "FILE: '-' (standard input) needs -o PATH or --dry-run"},
      {{"map", "-o", "-", "--json", "model.rwx"},
       "--output: '-' cannot share standard output with --json"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    const CliRun run = Run(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("vantexer-cli: " + std::string(c.message)), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadBytes(Path("model.rwx")), kClean);
  }
  EXPECT_EQ(FileNames(), (std::set<std::string>{"model.rwx", "link.rwx"}));
}

// Restore exchanges the two contents and does not delete the backup, so a second restore undoes
// the first. A file without a backup fails by itself, and b.rwx after it is still restored.
TEST_F(MapCommand, RestoreSwapsWithTheBackup) {
  WriteBytes(Path("a.rwx"), kClean);
  WriteBytes(Path("b.rwx"), kClean);
  ASSERT_EQ(Run({"map", "a.rwx", "b.rwx"}).status, 0);
  EXPECT_EQ(Run({"restore", "a.rwx"}).status, 0);
  EXPECT_EQ(ReadBytes(Path("a.rwx")), kClean);
  EXPECT_EQ(ReadBytes(Path("a.bak")), kCleanMapped);
  EXPECT_EQ(Run({"restore", "a.rwx"}).status, 0);  // undone
  EXPECT_EQ(ReadBytes(Path("a.rwx")), kCleanMapped);
  EXPECT_EQ(ReadBytes(Path("a.bak")), kClean);

  WriteBytes(Path("c.rwx"), kClean);
  const CliRun run = Run({"restore", "c.rwx", "b.rwx"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "vantexer-cli: cannot restore 'c.rwx': no backup 'c.bak'\n");
  EXPECT_EQ(ReadBytes(Path("c.rwx")), kClean);
  EXPECT_EQ(ReadBytes(Path("b.rwx")), kClean);
}

// Exit 0 only when all is well; a summary after several files; --quiet keeps errors only.
TEST_F(MapCommand, StatusAndSummary) {
  WriteBytes(Path("good.rwx"), kClean);
  WriteBytes(Path("bad.rwx"), kModel);
  WriteBytes(Path("notes.txt"), "hello");
  const CliRun one = Run({"map", "bad.rwx"});
  EXPECT_EQ(one.status, 1);  // an unreadable line needs attention
  EXPECT_EQ(one.err, "bad.rwx:4: 'two' is not a valid floating point value\n");

  // The run above has already mapped bad.rwx, and mapping it again would count as unchanged. The
  // original has to come back for the summary to say "2 rewritten".
  WriteBytes(Path("bad.rwx"), kModel);
  const CliRun run = Run({"map", "good.rwx", "bad.rwx", "notes.txt", "gone.rwx", "good.rwx"});
  EXPECT_EQ(run.status, 1);
  // The exact text fixes the order: names given twice are told before the work starts, then come
  // the messages file by file as named, then the summary. bad.rwx counts as rewritten and also
  // appears in the count of unreadable lines.
  EXPECT_EQ(run.err,
            "vantexer-cli: 'good.rwx' is the same file as 'good.rwx'; taken once\n"
            "bad.rwx:4: 'two' is not a valid floating point value\n"
            "vantexer-cli: refused 'notes.txt': not a model script: the name does not end in "
            ".rwx (--force takes it anyway)\n"
            "vantexer-cli: cannot open 'gone.rwx': No such file or directory\n"
            "vantexer-cli: 2 rewritten, 1 refused, 1 failed, 1 unreadable line in 1 file\n");

  // --quiet drops the note about the name given twice, the note on the unchanged file and the
  // summary, but neither the error nor its status.
  const CliRun quiet = Run({"map", "--quiet", "good.rwx", "good.rwx", "gone.rwx"});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.err, "vantexer-cli: cannot open 'gone.rwx': No such file or directory\n");
  const CliRun fine = Run({"map", "-q", "good.rwx", "bad.bak"});
  EXPECT_EQ(fine.status, 1);  // bad.bak is no model script by name
  WriteBytes(Path("good.rwx"), kClean);  // mapped above: it would be unchanged
  WriteBytes(Path("other.rwx"), kClean);
  const CliRun clean = Run({"map", "good.rwx", "other.rwx"});
  EXPECT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "vantexer-cli: 2 rewritten\n");  // no progress: stderr is no terminal
}

TEST_F(MapCommand, JsonOnePerFile) {
  WriteBytes(Path("a.rwx"), kModel);
  WriteBytes(Path("b.txt"), kClean);
  // The dry run goes first, because the rewrite changes a.rwx and the same expectations must hold
  // for both.
  for (const bool dry : {true, false}) {
    SCOPED_TRACE(dry ? "dry run" : "rewrite");
    std::vector<std::string> arguments = {"map", "--json", "a.rwx", "b.txt"};
    if (dry) arguments.push_back("--dry-run");
    const CliRun run = Run(arguments);
    EXPECT_EQ(run.status, 1);
    std::istringstream lines(run.out);
    std::string line;
    std::vector<nlohmann::json> objects;
    while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
    // Stops before objects[1] is read. A refused file has its object too, so two names give two
    // lines.
    ASSERT_EQ(objects.size(), 2u) << run.out;
    const nlohmann::json& a = objects[0];
    EXPECT_EQ(a["file"], "a.rwx");
    EXPECT_EQ(a["status"], dry ? "would rewrite" : "rewritten");
    EXPECT_EQ(a["vertex_lines"], 2);
    EXPECT_EQ(a["point_lines"], 0);
    EXPECT_EQ(a["unreadable_lines"], 1);
    EXPECT_EQ(a["bounds"], nlohmann::json::parse(R"({"x":[0,2],"y":[0,4]})"));
    EXPECT_EQ(a["messages"], nlohmann::json::parse(
                                 R"([{"line":4,"text":"'two' is not a valid floating point value"}])"));
    EXPECT_EQ(objects[1]["status"], "refused");
    EXPECT_EQ(ReadBytes(Path("a.rwx")), dry ? kModel : kMapped);
  }
}

// Names and words in Latin-1, as model scripts write them: every --json line of every command
// is valid JSON with those bytes read as Latin-1, and the files after it are still done. A file
// that cannot be read has its object too.
TEST_F(MapCommand, JsonOfEveryCommandReadsLatin1) {
  // In Latin-1 the byte E9 is a whole character, but alone it is not valid UTF-8. JSON needs
  // UTF-8, so it has to come out as the two bytes C3 A9, in file names as well as in messages.
  const std::string name = "caf\xE9.rwx";
  WriteBytes(Path(name),
             "modelbegin\nprotobegin ch\xE2teau\nprotoend\n"
             "texture \xE9t\xE9\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 \xE9\nvertex 1 1 0\n"
             "quad 1 2 4 3\nmodelend\n");
  WriteBytes(Path("next.rwx"), kClean);
  const struct {
    std::vector<std::string> arguments;
    std::string expected;  // a string the first object holds, in UTF-8
  } kCases[] = {
      {{"map", "--json", "--dry-run"}, "'\xC3\xA9' is not a valid floating point value"},
      {{"map", "--json", "-o", "out.rwx"}, "'\xC3\xA9' is not a valid floating point value"},
      {{"inspect", "--json"}, "ch\xC3\xA2teau"},
      {{"check", "--json"}, "line 7: '\xC3\xA9' is not a valid floating point value"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.front());
    std::vector<std::string> arguments = c.arguments;
    // The cases with fewer than four arguments have no -o and can take several files; with -o
    // out.rwx only one FILE is allowed.
    if (c.arguments.size() < 4) {
      arguments.insert(arguments.end(), {name, "next.rwx", "gone.rwx"});
    } else {
      arguments.push_back(name);
    }
    const CliRun run = Run(arguments);
    std::istringstream lines(run.out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);) {
      // Checked before parsing, so a bad line stops the test with its text shown, where parse
      // would throw.
      ASSERT_TRUE(nlohmann::json::accept(line)) << line;
      objects.push_back(nlohmann::json::parse(line));
    }
    ASSERT_FALSE(objects.empty()) << run.err;
    EXPECT_EQ(objects[0]["file"], "caf\xC3\xA9.rwx");
    EXPECT_NE(objects[0].dump().find(c.expected), std::string::npos) << objects[0].dump();
    if (c.arguments.size() >= 4) continue;
    ASSERT_EQ(objects.size(), 3u) << run.out;
    EXPECT_EQ(objects[1]["file"], "next.rwx");
    EXPECT_EQ(objects[2]["file"], "gone.rwx");
    EXPECT_EQ(objects[2]["status"], "failed");
    // The commands do not place the reason for a failure alike: some objects have a "message" of
    // their own, in others it is the text of the first entry in "messages". The wording must be
    // the same in both.
    const nlohmann::json& message =
        objects[2].contains("message") ? objects[2]["message"] : objects[2]["messages"][0]["text"];
    EXPECT_EQ(message, "cannot open 'gone.rwx': No such file or directory");
  }
}

// SIGINT (or SIGTERM, SIGHUP) while a batch rewrites a large model: the temporary file goes at
// once, the model stays as it was, the run tells what it did so far and ends with 128 + the
// signal; the files after it are not started.
TEST_F(MapCommand, AnInterruptDuringASaveLeavesNoTemporaryFile) {
  // Large enough that writing it takes a while under the sanitizers too.
  std::string big = "modelbegin\n";
  // Every line carries an old uv and a numbered comment, and a million of them make the save last
  // long enough for the polling below to catch it halfway.
  for (int i = 0; i < 1000000; ++i) {
    big += "vertex " + std::to_string(i % 977) + " " + std::to_string(i % 601) + " " +
           std::to_string(i % 313) + " uv 0 0 # " + std::to_string(i) + "\n";
  }
  big += "modelend\n";
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    WriteBytes(Path("small.rwx"), kClean);
    WriteBytes(Path("big.rwx"), big);
    WriteBytes(Path("after.rwx"), kClean);
    fs::remove(Path("small.bak"));
    const std::string out = Path(".out"), err = Path(".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 go to the names Run uses, but the program is started directly and not
    // through a shell: `pid` is then the program itself, so the signal reaches it, and its wait
    // status tells an exit with 130 from a death by SIGINT. With no cd in between, the files are
    // named by their full paths.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string program = VANTEXER_CLI_PATH;
    std::vector<std::string> arguments = {program, "map", Path("small.rwx"), Path("big.rwx"),
                                          Path("after.rwx")};
    // The pointers lead into the strings of `arguments`, so that vector must not change before the
    // spawn. The null at the end is how the program finds the end of its arguments.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The signal goes as soon as the big model's temporary file is there.
    bool seen = false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Looks at the folder every 200 microseconds until a name with the temporary file's prefix
    // turns up. If that naming changes in the program, this loop runs for its full 120 seconds and
    // the test fails on `seen`.
    while (!seen && std::chrono::steady_clock::now() < give_up) {
      for (const auto& name : FileNames()) {
        if (name.starts_with("big.rwx.vantexer-")) seen = true;
      }
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(seen);
    ::kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
    // A program that catches the signal, tidies up and exits gives 130 for SIGINT (2) and 143 for
    // SIGTERM (15).
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    const std::string messages = ReadBytes(err).value_or("");
    EXPECT_NE(messages.find("vantexer-cli: interrupted: 1 rewritten, 1 failed\n"),
              std::string::npos)
        << messages;
    fs::remove(out);
    fs::remove(err);
    EXPECT_EQ(ReadBytes(Path("big.rwx")), big);
    EXPECT_EQ(ReadBytes(Path("after.rwx")), kClean);
    // small.rwx was finished before the signal and has its backup. big.rwx and after.rwx must have
    // none, and no temporary name may be left; the two capture files are removed above so that the
    // list can be exact.
    EXPECT_EQ(FileNames(), (std::set<std::string>{"small.rwx", "small.bak", "big.rwx",
                                                  "after.rwx"}));
  }
}

TEST_F(MapCommand, DiffLikeGit) {
  std::string model = "modelbegin\n";
  for (int i = 0; i < 10; ++i) model += "# comment " + std::to_string(i) + "\n";
  model += "vertex 0 0 0\n";
  for (int i = 0; i < 10; ++i) model += "# more " + std::to_string(i) + "\n";
  model += "vertex 1 1 0";
  WriteBytes(Path("m.rwx"), model);
  const CliRun run = Run({"map", "--dry-run", "--diff", "m.rwx"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "--- a/m.rwx\n+++ b/m.rwx\n"
            "@@ -9,7 +9,7 @@\n # comment 7\n # comment 8\n # comment 9\n-vertex 0 0 0\n"
            "+vertex 0 0 0 uv 0.000000 1.000000\n # more 0\n # more 1\n # more 2\n"
            "@@ -20,4 +20,4 @@\n # more 7\n # more 8\n # more 9\n-vertex 1 1 0\n"
            "\\ No newline at end of file\n+vertex 1 1 0 uv 1.000000 0.000000\n"
            "\\ No newline at end of file\n");
  // The report goes to standard error, so that standard output is the patch alone.
  EXPECT_EQ(run.err,
            "m.rwx: would rewrite 2 vertex lines and 0 point lines; 0 unreadable; bounds x 0 "
            "to 1, y 0 to 1; 0 worked faces: 0 zero-area uv, 0 mirrored uv\n");
  EXPECT_EQ(ReadBytes(Path("m.rwx")), model);
  // Without --dry-run the option prints the diff and rewrites the file as well.
  const CliRun rewrite = Run({"map", "--diff", "m.rwx"});
  EXPECT_EQ(rewrite.out.substr(0, 200), run.out.substr(0, 200));
  EXPECT_NE(ReadBytes(Path("m.rwx")), model);
}

// What --diff prints applies with git apply and with patch, to a copy of the model, and gives
// the bytes the rewrite itself writes: CR LF lines, mixed breaks, a missing last break, --crlf.
TEST_F(MapCommand, DiffAppliesWithGitAndPatch) {
  const struct {
    const char* name;
    std::string model;
    std::vector<std::string> options;
  } kCases[] = {
      {"crlf", "modelbegin\r\n# a\r\nvertex 0 0 0\r\nvertex 1 1 0\r\nmodelend\r\n", {}},
      {"crlf without last break", "# a\r\nvertex 0 0 0\r\n# b\r\nvertex 1 1 0", {}},
      {"mixed", "# a\r\nvertex 0 0 0\n# b\r\nvertex 1 1 0\r\n# c\n", {}},
      {"lf made crlf", "# a\nvertex 0 0 0\n# b\nvertex 1 1 0\n", {"--crlf"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("m.rwx"), c.model);
    std::vector<std::string> arguments = {"map", "--dry-run", "--diff"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("m.rwx");
    // The diff is made from m.rwx, and the wanted bytes go to want.rwx through -o, so m.rwx stays
    // the original that is copied and patched below.
    const CliRun diff = Run(arguments);
    ASSERT_EQ(diff.status, 0) << diff.err;
    WriteBytes(Path("p.diff"), diff.out);
    arguments = {"map", "-o", "want.rwx"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back("m.rwx");
    ASSERT_EQ(Run(arguments).status, 0);
    const std::string want = ReadBytes(Path("want.rwx")).value_or("");
    // Makes sure that there is something to apply; with equal bytes the patch check would prove
    // nothing.
    ASSERT_NE(want, c.model);
    // The file name of the diff is put behind each entry, as an argument for git apply and through
    // "<" as standard input for patch. -p1 drops the leading a/ and b/ from the names, which git
    // apply does by itself.
    for (const std::string tool : {"git apply", "patch -p1 --quiet <"}) {
      SCOPED_TRACE(tool);
      // Each tool needs a fresh copy, because the one before it has already patched the file.
      fs::remove_all(dir_ / "copy");
      fs::create_directories(dir_ / "copy");
      fs::copy_file(Path("m.rwx"), dir_ / "copy" / "m.rwx");
      const std::string command = "cd " + Quoted(Path("copy")) + " && " + tool + " ../p.diff";
      ASSERT_EQ(std::system(command.c_str()), 0) << diff.out;
      EXPECT_EQ(ReadBytes(dir_ / "copy" / "m.rwx"), want);
    }
  }
}

// On a terminal, the progress line also shows how much of a large file is done: the first pass
// over the file makes the first half, the rewrite the second.
TEST_F(MapCommand, ProgressOnATerminalShowsTheShareOfALargeFile) {
  std::string model;
  // Three stretches of the stream (a megabyte each).
  while (model.size() < (std::size_t{5} << 19)) model += "vertex 1 2 3\n";
  WriteBytes(Path("big.rwx"), model);
  // script(1) gives the program a terminal for its standard streams.
  const std::string command = "cd " + Quoted(dir_.string()) + " && script -qec " +
                              Quoted(Quoted(VANTEXER_CLI_PATH) + " map big.rwx") +
                              " /dev/null >tty.txt 2>&1 </dev/null";
  // The program path is quoted twice, once for the shell that script starts and once for this one.
  // With -e, script ends with the status of its command, so 0 here means that the program itself
  // succeeded.
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string shown = ReadBytes(Path("tty.txt")).value_or("");
  // Three stretches in each of two passes make six steps. One of six is 16 % rounded down, three
  // are 50 % at the end of the first pass, five are 83 % and six are 100 %.
  for (const char* step : {"big.rwx 16 %", "big.rwx 50 %", "big.rwx 83 %", "big.rwx 100 %"}) {
    EXPECT_NE(shown.find(step), std::string::npos) << step << " in " << shown;
  }
  // Run sends standard error to a file, so the program must show no progress there.
  EXPECT_EQ(Run({"map", "big.rwx"}).err.find('%'), std::string::npos);
}

TEST_F(MapCommand, ReadsStandardInput) {
  WriteBytes(Path("in.rwx"), kModel);
  // Run redirects from this file in every later call of the test, so the new content written to
  // in.rwx further down is read without setting it again.
  stdin_ = Path("in.rwx");
  const CliRun run = Run({"map", "-o", "-", "-"});
  EXPECT_EQ(run.status, 1);  // the unreadable line
  EXPECT_EQ(run.out, kMapped);
  // In messages the input is named "-", just as it was given, with the line number counted as in a
  // file.
  EXPECT_EQ(run.err, "-:4: 'two' is not a valid floating point value\n");
  EXPECT_EQ(Run({"map", "-o", "out.rwx", "-"}).status, 1);
  EXPECT_EQ(ReadBytes(Path("out.rwx")), kMapped);
  WriteBytes(Path("in.rwx"), std::string("a\0b", 3));
  EXPECT_EQ(Run({"map", "-o", "-", "-"}).status, 1);
}

// Every real model script through each method: line count, untouched other lines, the line
// ends kept, surviving "#<n>" comments, the backup, and the ash tree's bark section.
TEST_F(MapCommand, SharedCorpus) {
  const fs::path corpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";
  // The corpus lies outside the test's own data, so a machine without it skips the test instead of
  // failing it.
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus at " << corpus;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".rwx") names.push_back(entry.path().filename().string());
  }
  ASSERT_FALSE(names.empty());
  // Finds vertex lines on its own and not from the program's report: the first word of the cleaned
  // line, in any case. The checks below use it to decide which lines may have changed.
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
      // Every variant starts from fresh copies, so it maps the original and not the result of the
      // variant before. copy_file takes over the permission bits too, and a read-only corpus would
      // give read-only copies, hence the next line.
      fs::copy_file(corpus / name, dir_ / name, fs::copy_options::overwrite_existing);
      fs::permissions(dir_ / name, fs::perms::owner_read | fs::perms::owner_write);
      arguments.push_back(name);
    }
    const CliRun run = Run(arguments);
    // Only the ash tree has a bark section; the other files are left as they are, and say so.
    ASSERT_EQ(run.status, variant.only_bark ? 1 : 0) << run.err;
    if (!variant.only_bark) {
      // Nothing is told but what the new uv do to the faces, and the summary last.
      std::istringstream told(run.err);
      std::vector<std::string> lines;
      for (std::string line; std::getline(told, line);) lines.push_back(line);
      ASSERT_FALSE(lines.empty());
      // The exact count asks something of the corpus: every file must have a line to rewrite and
      // none may hold an unreadable one. As the summary comes only after several files, more than
      // one has to be there.
      EXPECT_EQ(lines.back(), "vantexer-cli: " + std::to_string(names.size()) + " rewritten");
      lines.pop_back();
      for (const auto& line : lines) {
        EXPECT_TRUE(line.ends_with("; see `vantexer-cli check`")) << line;
      }
    }
    for (const auto& name : names) {
      SCOPED_TRACE(name);
      const LineList before_lines = LineList::FromBytes(*ReadBytes(corpus / name));
      const std::vector<std::string> before = before_lines.ToVector();
      const LineList after_lines = LineList::FromBytes(*ReadBytes(dir_ / name));
      const std::vector<std::string> after = after_lines.ToVector();
      // Has to hold before the loops below, which use one index for both lists.
      ASSERT_EQ(after.size(), before.size());
      const bool has_bark =
          std::find(before.begin(), before.end(), "#texbegin bark") != before.end();
      if (variant.only_bark && !has_bark) {
        EXPECT_EQ(ReadBytes(dir_ / name), ReadBytes(corpus / name));
        EXPECT_NE(run.err.find("'" + name + "': no line in section 'bark'; nothing written"),
                  std::string::npos);
        continue;
      }
      // Each variant's run replaces the backup of the variant before, and since the model was
      // copied afresh the backup must again equal the corpus file.
      EXPECT_EQ(ReadBytes(dir_ / fs::path(name).replace_extension(".bak")),
                ReadBytes(corpus / name));
      bool in_bark = false;
      for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == "#texbegin bark") in_bark = true;
        if (before[i] == "#texend bark") in_bark = false;
        // A vertex outside the bark section counts as unworked in the section variant and must
        // stay byte for byte, like every line that is no vertex. The flag follows the exact marker
        // lines, as `has_bark` does.
        const bool worked = is_vertex(before[i]) && (!variant.only_bark || in_bark);
        if (!worked) {
          ASSERT_EQ(after[i], before[i]) << "line " << i + 1;
          continue;
        }
        EXPECT_NE(after[i].find(" uv "), std::string::npos) << after[i];
        // Everything from the first "#" on has to end the new line after a single blank, so the uv
        // go in front of the comment: "vertex 2 4 0 #2" becomes "vertex 2 4 0 uv ... #2".
        if (const std::size_t hash = before[i].find('#'); hash != std::string::npos) {
          EXPECT_TRUE(after[i].ends_with(" " + before[i].substr(hash))) << after[i];
        }
      }
      for (std::size_t i = 0; i < before.size(); ++i) {
        // The lists hold lines without their breaks, so the comparison above cannot see a changed
        // line end. Each file's own count goes along, which also compares whether the last line
        // has a break.
        ASSERT_EQ(after_lines.Ends().Of(i, after.size()), before_lines.Ends().Of(i, before.size()))
            << "line end of line " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace vantexer
