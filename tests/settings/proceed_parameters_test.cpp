/*
 * Fills in ProceedControls as a user would and checks the MapParameters that
 * CollectProceedParameters makes of them. The method number decides whether the axis and angle
 * come from a fixed choice or from the typed boxes, and delete mode skips the number boxes
 * altogether. Text that has to be read as a number and cannot be raises NumberFormatError, which
 * FailureOf turns into a message to compare, so the order in which boxes are read shows in which
 * message comes out.
 */
#include "settings/proceed_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "mapping/number_text.h"

namespace vantexer {
namespace {

// The message of the failure that collecting `controls` raises, or "" when
// it goes through.
std::string FailureOf(const ProceedControls& controls) {
  // Only NumberFormatError is caught. Another kind of exception leaves the helper and fails the
  // test instead of passing for a message.
  try {
    CollectProceedParameters(controls);
  } catch (const NumberFormatError& e) {
    return e.what();
  }
  return "";
}

TEST(ProceedParametersTest, MethodGivesAxisAndAngle) {
  const struct {
    int method;
    double x, y, z, angle;
  } cases[] = {
      {0, 0, 1, 0, 0},  {1, 0, 1, 0, 180}, {2, 1, 0, 0, 90}, {3, 1, 0, 0, -90},
      {4, 0, 1, 0, 90}, {5, 0, 1, 0, -90}, {-1, 0, 1, 0, 0},  // no method button checked
      {6, 0, 0, 0, 45},                                       // a zero axis goes through as typed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    ProceedControls controls;
    controls.Method = c.method;
    // The boxes hold a zero axis and 45 degrees in each row, a mix no fixed method gives. Method 2
    // must still yield the x axis and 90, and only method 6 may let the typed values through.
    controls.AaX = " 0 ";
    controls.AaY = "0";
    controls.AaZ = "0.";
    controls.AaA = "\t45";
    const MapParameters p = CollectProceedParameters(controls);
    EXPECT_EQ(p.AxisX, c.x);
    EXPECT_EQ(p.AxisY, c.y);
    EXPECT_EQ(p.AxisZ, c.z);
    EXPECT_EQ(p.AngleDeg, c.angle);
  }
}

TEST(ProceedParametersTest, RangesSwitchesAndSectionName) {
  ProceedControls controls;
  controls.MinU = " 0.5 ";
  // The exponent form gives -20, which lies below MinU at 0.5: a range that runs backwards is
  // accepted as typed.
  controls.MaxU = "-2e1";
  controls.MinV = ".";  // a lone "." reads as 0
  controls.MaxV = "+1";
  controls.InvertU = true;
  controls.SwapUV = true;
  controls.AcceptPoint = true;
  controls.NamedSection = "  roof\t";
  MapParameters p = CollectProceedParameters(controls);
  EXPECT_EQ(p.MinU, 0.5);
  EXPECT_EQ(p.MaxU, -20);
  EXPECT_EQ(p.MinV, 0);
  EXPECT_EQ(p.MaxV, 1);
  EXPECT_TRUE(p.InvertU);
  EXPECT_FALSE(p.InvertV);
  EXPECT_TRUE(p.SwapUV);
  EXPECT_TRUE(p.AcceptPoint);
  EXPECT_FALSE(p.DeleteUV);
  EXPECT_EQ(p.SectionName, "");  // the box holds text, but its check box is clear

  controls.NamedSectionChecked = true;
  p = CollectProceedParameters(controls);
  EXPECT_EQ(p.SectionName, "roof");
}

TEST(ProceedParametersTest, DeleteModeReadsNothingElse) {
  ProceedControls controls;
  controls.DeleteUV = true;
  controls.SwapUV = true;
  // The inversions are dropped in delete mode, while SwapUV and the section name are still passed
  // on.
  controls.InvertU = controls.InvertV = true;
  controls.MinU = "letters";
  controls.MaxV = "";
  controls.Method = 6;
  controls.AaX = "";
  controls.AaA = "abc";
  controls.NamedSectionChecked = true;
  controls.NamedSection = " wall ";
  const MapParameters p = CollectProceedParameters(controls);
  EXPECT_TRUE(p.DeleteUV);
  EXPECT_TRUE(p.SwapUV);
  EXPECT_FALSE(p.InvertU || p.InvertV);
  EXPECT_EQ(p.MinU + p.MaxU + p.MinV + p.MaxV, 0);
  EXPECT_EQ(p.AxisX, 0);
  EXPECT_EQ(p.AxisY, 1);
  EXPECT_EQ(p.AxisZ, 0);
  EXPECT_EQ(p.AngleDeg, 0);
  EXPECT_EQ(p.SectionName, "wall");
}

TEST(ProceedParametersTest, FirstBadBoxIsReportedWithItsTrimmedText) {
  const struct {
    const char* name;
    // A lambda without captures converts to this plain function pointer. Each row changes fresh
    // default controls, so the boxes it leaves alone are readable and cannot cause the message.
    void (*set)(ProceedControls&);
    const char* message;
  } cases[] = {
      {"both u boxes bad",
       [](ProceedControls& c) {
         c.MinU = " abc ";
         c.MaxU = "xyz";
       },
       "'abc' is not a valid floating point value"},
      {"comma", [](ProceedControls& c) { c.MaxU = "0,5"; },
       "'0,5' is not a valid floating point value"},
      {"empty max V", [](ProceedControls& c) { c.MaxV = "  "; },
       "'' is not a valid floating point value"},
      {"range before axis",
       [](ProceedControls& c) {
         // MinV is set after AaX here, yet its text is the one reported: the reading order counts,
         // and the range boxes come before the axis boxes.
         c.Method = 6;
         c.AaX = "q";
         c.MinV = "v";
       },
       "'v' is not a valid floating point value"},
      {"axis boxes in order",
       [](ProceedControls& c) {
         c.Method = 6;
         c.AaY = "abc";
         c.AaA = "z";
       },
       "'abc' is not a valid floating point value"},
      {"angle",
       [](ProceedControls& c) {
         c.Method = 6;
         c.AaA = "1,5";
       },
       "'1,5' is not a valid floating point value"},
      {"axis boxes unread for a fixed method",
       [](ProceedControls& c) {
         // Method 2 has a fixed axis, so the unreadable "q" is not looked at and the collection
         // succeeds.
         c.Method = 2;
         c.AaX = "q";
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProceedControls controls;
    c.set(controls);
    EXPECT_EQ(FailureOf(controls), c.message);
  }
}

}  // namespace
}  // namespace vantexer
