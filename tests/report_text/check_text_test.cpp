// What `check` prints and what `map` tells, on scripts whose answers are worked out by hand.

#include "report_text/check_text.h"

#include <gtest/gtest.h>

#include <string>

#include "report/flagged_faces.h"
#include "report/map_check.h"
#include "report/report_scripts.h"
#include "report_text/map_check_text.h"
#include "support/files.h"
#include "support/temp_folder.h"

namespace vantexer {
namespace {

TEST(CheckTextTest, CountsTableAndFirstFlaggedFaces) {
  struct Row {
    const char* name;
    std::string script;
    // Picks the projection and also indexes kSides for the trace.
    int method;
    // Caps the listed faces, not the counts above them. The box has 4 + 1 = 5 flagged faces, so a
    // cap of 3 leaves "2 more"; the panel under Front stays below its cap and gets no closing
    // line.
    std::size_t faces_shown;
    std::string expected;
  } rows[] = {
      // Top sees the top fine, the bottom mirrored, the four sides edge-on; each texture is best
      // served by the method named after its side. The file has no uv.
      {"box.rwx", Box(), kTop, 3,
       "box.rwx: 6 faces worked\n"
       "  new uv:     0 degenerate, 4 zero-area, 1 mirrored, 0 stretched, 1 fine\n"
       "  current uv: 0 degenerate, 6 without uv, 0 zero-area, 0 mirrored, 0 stretched, 0 fine\n"
       "  texture  faces  zero-area  mirrored  stretched  fine  best    clean\n"
       "  back         1          1         0          0     0  back    100 %\n"
       "  bottom       1          0         1          0     0  bottom  100 %\n"
       "  front        1          1         0          0     0  front   100 %\n"
       "  left         1          1         0          0     0  left    100 %\n"
       "  right        1          1         0          0     0  right   100 %\n"
       "  top          1          0         0          0     1  top     100 %\n"
       "box.rwx:13: quad 1 2 3 4: zero-area uv (edge-on to Top)\n"
       "box.rwx:16: quad 6 5 8 7: zero-area uv (edge-on to Top)\n"
       "box.rwx:22: quad 5 6 2 1: mirrored uv (faces away from Top)\n"
       "  ... and 2 more flagged faces\n"},
      // Whatever uv the two faces share, one of them is mirrored: half the area is clean at best.
      {"panel.rwx", kPanel, kFront, kFlaggedFacesShown,
       "panel.rwx: 2 faces worked\n"
       "  new uv:     0 degenerate, 0 zero-area, 1 mirrored, 0 stretched, 1 fine\n"
       "  current uv: 0 degenerate, 0 without uv, 0 zero-area, 1 mirrored, 0 stretched, 1 fine\n"
       "  texture  faces  zero-area  mirrored  stretched  fine  best   clean\n"
       "  sign         2          0         1          0     1  front   50 %  needs more than "
       "one projection\n"
       "panel.rwx:8: quad 4 3 2 1: mirrored uv (faces away from Front)\n"},
      // Seen from the top the panel is a line: every v is the same.
      {"panel.rwx", kPanel, kTop, 1,
       "panel.rwx: 2 faces worked\n"
       "  new uv:     0 degenerate, 2 zero-area, 0 mirrored, 0 stretched, 0 fine\n"
       "  current uv: 0 degenerate, 0 without uv, 0 zero-area, 1 mirrored, 0 stretched, 1 fine\n"
       "  texture  faces  zero-area  mirrored  stretched  fine  best   clean\n"
       "  sign         2          2         0          0     0  front   50 %  needs more than "
       "one projection\n"
       "  note: the projection is flat (every v the same)\n"
       "panel.rwx:7: quad 1 2 3 4: zero-area uv (a flat projection: every v is the same)\n"
       "  ... and 1 more flagged face\n"},
  };
  for (const Row& row : rows) {
    // Two rows use panel.rwx, so the side is what tells their failures apart.
    SCOPED_TRACE(std::string(row.name) + " " + kSides[row.method]);
    const Checked c = Check(row.script, Method(row.method));
    // The method goes in twice: Check works the uv with it, and the text names it in reasons such
    // as "edge-on to Top". The two must agree or the reasons would not fit the counts.
    EXPECT_EQ(CheckText(row.name, c.model, c.report, Method(row.method), row.faces_shown),
              row.expected);
  }
}

// The panel has two quads, yet in delete mode neither counts as worked. Both count lines still
// appear, filled with zeros, while the texture table goes away together with its heading.
TEST(CheckTextTest, NoWorkedFaces) {
  MapParameters params = Method(kFront);
  params.DeleteUV = true;
  const Checked c = Check(kPanel, params);
  EXPECT_EQ(CheckText("panel.rwx", c.model, c.report, params),
            "panel.rwx: 0 faces worked (delete mode writes no uv)\n"
            "  new uv:     0 degenerate, 0 zero-area, 0 mirrored, 0 stretched, 0 fine\n"
            "  current uv: 0 degenerate, 0 without uv, 0 zero-area, 0 mirrored, 0 stretched, "
            "0 fine\n");
}

// Shares are cut down to a whole percent, with just enough slack for binary rounding. 0.29 * 100
// comes out slightly below 29 in a double, so plain truncation would print 28. The last row bounds
// that slack from the other side: a share 1e-14 short of 0.7 must still print 69.
TEST(CheckTextTest, SharePercentNeverRoundsUpToTheAdvice) {
  const struct {
    double share;
    const char* text;
  } rows[] = {{0, "0 %"},      {0.004, "0 %"},   {0.29, "29 %"},
              {0.5, "50 %"},   {0.6999, "69 %"}, {0.7, "70 %"},
              {0.999, "99 %"}, {1, "100 %"},     {0.69999999999999, "69 %"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.share);
    EXPECT_EQ(SharePercent(row.share), row.text);
  }
}

TEST(CheckTextTest, FailOnNamesAnySubsetOfThreeFlags) {
  const struct {
    const char* text;
    FaceFlags flags;
  } good[] = {
      {"zero-area", kFaceZeroArea},
      {"mirrored", kFaceMirrored},
      {"stretched", kFaceStretched},
      {"zero-area,mirrored,stretched", kFaceZeroArea | kFaceMirrored | kFaceStretched},
      {" Stretched , ZERO-AREA", kFaceZeroArea | kFaceStretched},
      {"mirrored,mirrored", kFaceMirrored},
  };
  // Case and blanks around a name are ignored, and a repeated name sets the same bit again.
  for (const auto& row : good) {
    SCOPED_TRACE(row.text);
    const FailOnFlags parsed = ParseFailOn(row.text);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.flags, row.flags);
  }
  // A comma at either end leaves an empty name, which is refused like an empty list. "degenerate"
  // and "fine" are counted in the report but can't be asked for here, and a blank does not
  // separate names.
  for (const char* bad :
       {"", "zero_area", "mirrored,", ",mirrored", "degenerate", "fine", "mirrored stretched"}) {
    SCOPED_TRACE(bad);
    const FailOnFlags parsed = ParseFailOn(bad);
    // A bad name discards the whole list: "mirrored," yields no flags although its first name is
    // good. Callers have to look at the error to tell this from a result.
    EXPECT_EQ(parsed.flags, 0);
    EXPECT_NE(parsed.error.find("expected zero-area, mirrored or stretched"), std::string::npos);
  }
  EXPECT_EQ(FailOnText(kFaceMirrored), "mirrored uv");
  EXPECT_EQ(FailOnText(kFaceMirrored | kFaceZeroArea), "zero-area or mirrored uv");
  // The wording follows a fixed order, whatever order the list was typed in.
  EXPECT_EQ(FailOnText(ParseFailOn("stretched,mirrored,zero-area").flags),
            "zero-area, mirrored or stretched uv");
  EXPECT_EQ(ParseFailOn("bogus").error,
            "expected zero-area, mirrored or stretched, separated by commas, got 'bogus'");

  // Several flags mean any of them, not all of them. No box face is both zero-area and mirrored,
  // so the combined count is 4 + 1 = 5.
  const Checked box = Check(Box(), Method(kTop));
  EXPECT_EQ(FacesWithNewFlags(box.report, kFaceZeroArea), 4u);
  EXPECT_EQ(FacesWithNewFlags(box.report, kFaceMirrored), 1u);
  EXPECT_EQ(FacesWithNewFlags(box.report, kFaceStretched), 0u);
  EXPECT_EQ(FacesWithNewFlags(box.report, kFaceZeroArea | kFaceMirrored), 5u);
}

TEST(MapCheckTest, WarningLineAndDryRunCounts) {
  // A default MapCheck counts as not checked; the limit is set just because both texts quote it.
  MapCheck unchecked;
  unchecked.size_limit = 1000;
  const struct {
    const char* name;
    MapCheck check;
    // Zero counts are left out, and with nothing flagged and no flat projection the line is empty,
    // as for the single upward face.
    const char* warning;
    // Unlike the warning, this keeps both counts even at zero. It opens with "; " so that it can
    // follow other text.
    const char* dry_run;
  } rows[] = {
      {"box under Top", MapCheckOf(Check(Box(), Method(kTop)).report),
       "box.rwx: 4 of 6 faces got zero-area uv and 1 mirrored uv; see `vantexer-cli check`",
       "; 6 worked faces: 4 zero-area uv, 1 mirrored uv"},
      {"panel under Front", MapCheckOf(Check(kPanel, Method(kFront)).report),
       "box.rwx: 1 of 2 faces got mirrored uv; see `vantexer-cli check`",
       "; 2 worked faces: 0 zero-area uv, 1 mirrored uv"},
      {"panel under Top", MapCheckOf(Check(kPanel, Method(kTop)).report),
       "box.rwx: the projection is flat (every v the same); 2 of 2 faces got zero-area uv; see "
       "`vantexer-cli check`",
       "; 2 worked faces: 2 zero-area uv, 0 mirrored uv; the projection is flat (every v the "
       "same)"},
      {"one face under Top",
       MapCheckOf(
           Check(Box().substr(0, Box().find("\ntexture front")) + "\nquad 4 3 7 8\nclumpend\n",
                 Method(kTop))
               .report),
       "", "; 1 worked face: 0 zero-area uv, 0 mirrored uv"},
      {"too big", unchecked,
       "box.rwx: faces not checked (a file over 1000 bytes is not read whole to check them); "
       "see `vantexer-cli check`",
       "; faces not checked (a file over 1000 bytes is not read whole to check them)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The name is only a prefix here, which is why the panel rows expect box.rwx too.
    EXPECT_EQ(MapWarningLine("box.rwx", row.check), row.warning);
    EXPECT_EQ(MapDryRunCounts(row.check), row.dry_run);
  }
}

// The limit is inclusive: a file of exactly that many bytes is checked, and one byte less of
// allowance turns the check off.
TEST(MapCheckTest, FilesOverTheLimitAreNotRead) {
  const testing_support::TempFolder folder;
  const std::string box = (folder.path() / "box.rwx").string();
  testing_support::WriteBytes(box, Box());
  const std::uintmax_t size = Box().size();
  const MapCheck at_limit = CheckFileForMap(box, Method(kTop), size);
  EXPECT_TRUE(at_limit.checked);
  EXPECT_EQ(at_limit.worked_faces, 6u);
  EXPECT_EQ(at_limit.zero_area, 4u);
  EXPECT_EQ(at_limit.mirrored, 1u);
  // Checking by path must warn just as checking the same text in memory does.
  EXPECT_EQ(MapWarningLine("box.rwx", at_limit),
            MapWarningLine("box.rwx", MapCheckOf(Check(Box(), Method(kTop)).report)));

  const MapCheck over = CheckFileForMap(box, Method(kTop), size - 1);
  EXPECT_FALSE(over.checked);
  // The limit is carried in the result so the message can quote it.
  EXPECT_EQ(over.size_limit, size - 1);
  // A file that can't be found comes back as not checked instead of throwing.
  EXPECT_FALSE(CheckFileForMap((folder.path() / "missing.rwx").string(), Method(kTop)).checked);
}

}  // namespace
}  // namespace vantexer
