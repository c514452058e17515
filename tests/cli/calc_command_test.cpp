/*
 * Runs the real command-line program as a child process and checks what its calc command prints,
 * how it exits and what it says on standard error. Each test is a table of argument lists with
 * expected text, and a loop feeds every row to RunCli and compares the result. Two tables hold
 * good input for the two conversions, the third holds input that has to be refused. Rows share no
 * state, so they can be added or reordered freely.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_folder.h"

namespace {

struct CliResult {
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs the command-line program with `arguments`, capturing both streams.
CliResult RunCli(const std::vector<std::string>& arguments) {
  // Named rather than passed as a temporary, so the folder object exists until the run is over and
  // its results are copied out.
  const vantexer::testing_support::TempFolder scratch;
  const vantexer::testing_support::CliRun run =
      vantexer::testing_support::RunProgram(VANTEXER_CLI_PATH, arguments, scratch.path());
  // Filled by position, so the order here has to match the fields of CliResult.
  return {run.status, run.out, run.err};
}

TEST(CalcCommandTest, ToAxisPrintsTheFourLabels) {
  struct Row {
    std::vector<std::string> arguments;
    std::string expected;
  };
  // With no rotation the axis falls back to 0 1 0. Two quarter turns about X and Y make one turn
  // of 120 degrees about a diagonal, each part being 1/sqrt(3) = 0.57735 in size; YPR flips only
  // the sign of Z. A negative angle comes back as a positive one about the reversed axis.
  const std::vector<Row> rows = {
      {{"calc", "to-axis", "0", "90", "0"}, "X = 0.0\nY = 1.0\nZ = 0.0\nA = 90.0\n"},
      {{"calc", "to-axis", "0", "0", "0"}, "X = 0.0\nY = 1.0\nZ = 0.0\nA = 0.0\n"},
      {{"calc", "to-axis", "90", "0", "0", "--order", "PYR"},
       "X = 1.0\nY = 0.0\nZ = 0.0\nA = 90.0\n"},
      // The order decides the orientation of the same three angles.
      {{"calc", "to-axis", "90", "90", "0"}, "X = 0.57735\nY = 0.57735\nZ = 0.57735\nA = 120.0\n"},
      {{"calc", "to-axis", "--order", "YPR", "90", "90", "0"},
       "X = 0.57735\nY = 0.57735\nZ = -0.57735\nA = 120.0\n"},
      // Negative angles, also in the forms of the number grammar, and blanks.
      {{"calc", "to-axis", "-90", "-.0", " 0 "}, "X = -1.0\nY = 0.0\nZ = 0.0\nA = 90.0\n"},
      {{"calc", "to-axis", "0", "-9E1", "+0"}, "X = 0.0\nY = -1.0\nZ = 0.0\nA = 90.0\n"},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& argument : row.arguments) trace += argument + " ";
    // Names the failing row in the test output, since every row fails at the same source line.
    SCOPED_TRACE(trace);
    const CliResult run = RunCli(row.arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, row.expected);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CalcCommandTest, ToEulerPrintsTheTrackBarPositions) {
  struct Row {
    std::vector<std::string> arguments;
    std::string expected;
  };
  // Positions are tenths of a degree within one turn: -90 becomes 270 and prints 2700, -.5 becomes
  // 359.5 and prints 3595, and 12.34 loses its last digit to give 123. The axis need not have
  // length one, and an axis of 0 0 0 means no rotation whatever the angle.
  const std::vector<Row> rows = {
      {{"calc", "to-euler", "0", "1", "0", "90"}, "0 900 0\n"},
      {{"calc", "to-euler", "0", "1", "0", "-90"}, "0 2700 0\n"},
      {{"calc", "to-euler", "0", "2", "0", "90"}, "0 900 0\n"},
      {{"calc", "to-euler", "0", "0", "0", "45"}, "0 0 0\n"},
      {{"calc", "to-euler", "1", "0", "0", "-.5"}, "3595 0 0\n"},
      {{"calc", "to-euler", "1", "0", "0", "90", "--order", "RYP"}, "900 0 0\n"},
      {{"calc", "to-euler", "--order=YRP", "0", "0", "1", "12.34"}, "0 0 123\n"},
      // Any case, the last of two, numbers after "--", degrees.
      {{"calc", "to-euler", "--order", "pyr", "--order", "ryp", "1", "0", "0", "90"},
       "900 0 0\n"},
      {{"calc", "to-euler", "--", "0", "1", "0", "-90"}, "0 2700 0\n"},
      {{"calc", "to-euler", "--degrees", "1", "0", "0", "-.5"}, "359.5 0 0\n"},
      {{"calc", "to-euler", "--degrees", "0", "0", "0", "45"}, "0 0 0\n"},
      {{"calc", "to-axis", "--raw", "0", "0", "0"}, "0,1,0 0\n"},
      {{"calc", "to-axis", "--raw", "--", "-90", "0", "0"}, "-1,0,0 90\n"},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& argument : row.arguments) trace += argument + " ";
    SCOPED_TRACE(trace);
    const CliResult run = RunCli(row.arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, row.expected);
  }
}

TEST(CalcCommandTest, BadInputIsAUsageError) {
  struct Row {
    std::vector<std::string> arguments;
    std::string message;  // expected within stderr
  };
  // An empty argument is refused, not read as zero, and a wrong count of numbers is told with the
  // count the command needs.
  const std::vector<Row> rows = {
      {{"calc", "to-euler", "0", "abc", "0", "90"}, "'abc' is not a valid floating point value"},
      {{"calc", "to-axis", "1,5", "0", "0"},
       "vantexer-cli: '1,5' is not a valid floating point value; use '.' as the decimal point"},
      {{"calc", "to-axis", "--bogus", "1", "0", "0"}, "vantexer-cli: unknown option '--bogus'"},
      {{"calc", "to-axis", "0", "", "0"}, "'' is not a valid floating point value"},
      {{"calc", "to-euler", "0", "1", "0"}, "4 numbers"},
      {{"calc", "to-axis", "0", "1", "0", "4"}, "3 numbers"},
      {{"calc", "to-axis", "0", "0", "0", "--order", "XYZ"}, "XYZ"},
      {{"calc"}, "vantexer-cli: a command is required (to-axis, to-euler)"},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string& argument : row.arguments) trace += argument + " ";
    SCOPED_TRACE(trace);
    const CliResult run = RunCli(row.arguments);
    EXPECT_EQ(run.exit_status, 2);
    // A refused command must leave standard output empty, so that a script reading it gets no
    // partial result.
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
  }
}

}  // namespace
