/*
 * Checks how the texts of a mapping form, or of command line options, become mapping parameters,
 * and which box is blamed when a text is no number. Each form is read by ParametersOfForm and each
 * set of options by ParametersOf; where a failure is expected, the call is wrapped so that a
 * thrown FormBoxError turns into a plain value that can be compared. The tests build on one
 * another's rules: first what each method and switch yields, then the order in which boxes are
 * read, and last that options fill the same form and so give the same numbers or the same message.
 */
#include "command/map_form.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "command/map_request.h"
#include "mapping/number_text.h"

namespace vantexer {
namespace {

// What reading a form or a set of options gives: the parameters, or the box that stopped it and
// the message, as the window would show it.
struct Outcome {
  // Set when the read returned; then box is empty and message is "". When a box stopped the read,
  // this is empty and the other two are set.
  std::optional<MapParameters> params;
  std::optional<FormBox> box;
  std::string message;
};

// Runs the read and turns a FormBoxError into an Outcome. The assignment to params does not happen
// when read throws, so a failed read cannot leave parameters behind. Other exceptions are not
// caught and fail the test that called it.
template <typename Read>
Outcome OutcomeOf(Read read) {
  Outcome outcome;
  try {
    outcome.params = read();
  } catch (const FormBoxError& e) {
    outcome.box = e.box();
    outcome.message = e.what();
  }
  return outcome;
}

Outcome OfForm(const MapForm& form) {
  return OutcomeOf([&] { return ParametersOfForm(form); });
}

Outcome OfOptions(const MapOptions& options) {
  return OutcomeOf([&] { return ParametersOf(options); });
}

// The fields of MapUV's parameters that a form sets.
void ExpectSameParameters(const MapParameters& a, const MapParameters& b) {
  // The doubles are compared exactly, without a tolerance, because the same text read by the same
  // function must give the same value.
  EXPECT_EQ(a.MinU, b.MinU);
  EXPECT_EQ(a.MaxU, b.MaxU);
  EXPECT_EQ(a.MinV, b.MinV);
  EXPECT_EQ(a.MaxV, b.MaxV);
  EXPECT_EQ(a.AxisX, b.AxisX);
  EXPECT_EQ(a.AxisY, b.AxisY);
  EXPECT_EQ(a.AxisZ, b.AxisZ);
  EXPECT_EQ(a.AngleDeg, b.AngleDeg);
  EXPECT_EQ(a.InvertU, b.InvertU);
  EXPECT_EQ(a.InvertV, b.InvertV);
  EXPECT_EQ(a.SwapUV, b.SwapUV);
  EXPECT_EQ(a.DeleteUV, b.DeleteUV);
  EXPECT_EQ(a.AcceptPoint, b.AcceptPoint);
  EXPECT_EQ(a.SectionName, b.SectionName);
}

TEST(MapFormTest, MethodGivesAxisAndAngle) {
  // Each row types the same axis 0, 0, 0 and angle 45 into the boxes. Methods 0 to 5 and -1 must
  // give their own axis and angle instead, which shows that the boxes are ignored; method 6 alone
  // takes them over.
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
    MapForm form;
    form.method = c.method;
    form.axis_x = " 0 ";
    form.axis_y = "0";
    form.axis_z = "0.";
    form.angle = "\t45";
    const MapParameters p = ParametersOfForm(form);
    EXPECT_EQ(p.AxisX, c.x);
    EXPECT_EQ(p.AxisY, c.y);
    EXPECT_EQ(p.AxisZ, c.z);
    EXPECT_EQ(p.AngleDeg, c.angle);
  }
}

TEST(MapFormTest, RangesSwitchesAndSectionName) {
  MapForm form;
  form.min_u = " 0.5 ";
  // Reads as -2 * 10 = -20, which is below the minimum of 0.5: a reversed range is passed on as
  // typed, neither refused nor swapped.
  form.max_u = "-2e1";
  form.min_v = ".";  // a lone "." reads as 0
  form.max_v = "+1";
  form.invert_u = true;
  form.swap_uv = true;
  form.accept_point = true;
  form.section = "  roof\t";
  MapParameters p = ParametersOfForm(form);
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
  EXPECT_TRUE(p.scope.empty());
  EXPECT_TRUE(p.projection.LineForLine());

  // Only the check box changes between the two reads, so the section name now comes from the text
  // that was ignored before, with its blanks trimmed.
  form.use_section = true;
  p = ParametersOfForm(form);
  EXPECT_EQ(p.SectionName, "roof");
}

TEST(MapFormTest, DeleteModeReadsNothingElse) {
  MapForm form;
  form.delete_uv = true;
  form.swap_uv = true;
  form.invert_u = form.invert_v = true;
  // This text, like the empty boxes and the bad angle below, would stop the read with a
  // FormBoxError outside delete mode.
  form.min_u = "letters";
  form.max_v = "";
  form.method = 6;
  form.axis_x = "";
  form.angle = "abc";
  form.use_section = true;
  form.section = " wall ";
  const MapParameters p = ParametersOfForm(form);
  EXPECT_TRUE(p.DeleteUV);
  EXPECT_TRUE(p.SwapUV);
  // The two invert switches are dropped in delete mode although the form sets them, while the swap
  // switch is kept.
  EXPECT_FALSE(p.InvertU || p.InvertV);
  EXPECT_EQ(p.MinU + p.MaxU + p.MinV + p.MaxV, 0);
  // Although method 6 is chosen, the axis and angle are those that method 0 gives, since the axis
  // boxes are not read.
  EXPECT_EQ(p.AxisX, 0);
  EXPECT_EQ(p.AxisY, 1);
  EXPECT_EQ(p.AxisZ, 0);
  EXPECT_EQ(p.AngleDeg, 0);
  EXPECT_EQ(p.SectionName, "wall");
}

TEST(MapFormTest, FirstBadBoxIsNamedWithItsTrimmedText) {
  const struct {
    const char* name;
    // Spoils a fresh form whose other boxes keep readable defaults, so the expected box is the
    // first bad one in reading order. The lambdas capture nothing, which lets them convert to this
    // plain function pointer.
    void (*set)(MapForm&);
    // Empty when the form must read without an error.
    std::optional<FormBox> box;
    const char* message;
  } cases[] = {
      {"both u boxes bad",
       [](MapForm& f) {
         f.min_u = " abc ";
         f.max_u = "xyz";
       },
       FormBox::kMinU, "'abc' is not a valid floating point value"},
      {"comma", [](MapForm& f) { f.max_u = "0,5"; }, FormBox::kMaxU,
       "'0,5' is not a valid floating point value"},
      {"min V", [](MapForm& f) { f.min_v = "1..2"; }, FormBox::kMinV,
       "'1..2' is not a valid floating point value"},
      {"empty max V", [](MapForm& f) { f.max_v = "  "; }, FormBox::kMaxV,
       "'' is not a valid floating point value"},
      {"range before axis",
       [](MapForm& f) {
         // The axis box is bad as well, but the range boxes are read first, so min V is the one
         // reported.
         f.method = 6;
         f.axis_x = "q";
         f.min_v = "v";
       },
       FormBox::kMinV, "'v' is not a valid floating point value"},
      {"axis X",
       [](MapForm& f) {
         f.method = 6;
         f.axis_x = "x1";
       },
       FormBox::kAxisX, "'x1' is not a valid floating point value"},
      {"axis boxes in order",
       [](MapForm& f) {
         f.method = 6;
         f.axis_y = "abc";
         f.angle = "z";
       },
       FormBox::kAxisY, "'abc' is not a valid floating point value"},
      {"axis Z beyond a double",
       [](MapForm& f) {
         f.method = 6;
         // The text is well formed, but a double ends near 1.8e308, so an overflowing number is
         // refused with the same message as a malformed one.
         f.axis_z = "1e999";
       },
       FormBox::kAxisZ, "'1e999' is not a valid floating point value"},
      {"angle",
       [](MapForm& f) {
         f.method = 6;
         f.angle = "1,5";
       },
       FormBox::kAngle, "'1,5' is not a valid floating point value"},
      {"axis boxes unread for a fixed method",
       [](MapForm& f) {
         // Method 2 brings its own axis, so the bad text is never looked at.
         f.method = 2;
         f.axis_x = "q";
       },
       std::nullopt, ""},
      {"axis boxes unread with no method checked",
       [](MapForm& f) {
         f.method = -1;
         f.angle = "q";
       },
       std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapForm form;
    c.set(form);
    const Outcome outcome = OfForm(form);
    EXPECT_EQ(outcome.box, c.box);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.params.has_value(), !c.box.has_value());
  }
  EXPECT_EQ(FormBoxName(FormBox::kMinU), "editMinU");
  EXPECT_EQ(FormBoxName(FormBox::kAxisY), "editAaY");
  EXPECT_EQ(FormBoxName(FormBox::kAngle), "editAaA");
}

// The command line's options fill the window's form and read it through the same function: the
// same texts give the same numbers, and the same bad box stops both with the same words, which
// the command line's own check (NumberProblem) tells first.
TEST(MapFormTest, CommandLineAndWindowAgreeOnTheSameTexts) {
  const struct {
    const char* name;
    FormBox box;  // the box the text goes to
    const char* text;
    bool good;
  } cases[] = {
      {"plain", FormBox::kMinU, "0.25", true},       {"blanks", FormBox::kMaxU, " \t-2e1 ", true},
      {"lone point", FormBox::kMinV, ".", true},     {"sign", FormBox::kMaxV, "+1", true},
      {"axis x", FormBox::kAxisX, "-0.5", true},     {"angle", FormBox::kAngle, "12.5e1", true},
      {"comma", FormBox::kMaxU, "0,5", false},       {"word", FormBox::kMinU, " abc ", false},
      {"empty", FormBox::kMaxV, "", false},          {"two points", FormBox::kMinV, "1..2", false},
      {"huge", FormBox::kAxisY, "1e999", false},     {"angle letter", FormBox::kAngle, "9x", false},
      {"axis z hex", FormBox::kAxisZ, "0x1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MapForm form;
    // Method 6 is needed for the axis and angle rows: with another method those boxes would go
    // unread and their bad texts would stop nothing.
    form.method = 6;
    form.invert_v = true;
    form.use_section = true;
    form.section = " roof ";
    MapOptions options;
    options.method = "AXIS";
    options.invert_v = true;
    options.section = " roof ";
    // The same values as the form's own axis defaults, so that a row changes one box and leaves
    // both sides equal elsewhere.
    std::string axis[3] = {"0", "1", "0"};
    switch (c.box) {
      case FormBox::kMinU:
        form.min_u = options.min_u = c.text;
        break;
      case FormBox::kMaxU:
        form.max_u = options.max_u = c.text;
        break;
      case FormBox::kMinV:
        form.min_v = options.min_v = c.text;
        break;
      case FormBox::kMaxV:
        form.max_v = options.max_v = c.text;
        break;
      case FormBox::kAxisX:
        form.axis_x = axis[0] = c.text;
        break;
      case FormBox::kAxisY:
        form.axis_y = axis[1] = c.text;
        break;
      case FormBox::kAxisZ:
        form.axis_z = axis[2] = c.text;
        break;
      case FormBox::kAngle:
        form.angle = options.angle = c.text;
        break;
    }
    // The option holds the whole axis as one text: the "huge" row gives "0,1e999,0". A text with a
    // comma of its own would add a fourth part, so the comma row uses a range box.
    options.axis = axis[0] + "," + axis[1] + "," + axis[2];
    // Comparing the filled forms first separates a mistake in filling the form from one in reading
    // it.
    EXPECT_EQ(FormOf(options), form);

    const Outcome window = OfForm(form);
    const Outcome command_line = OfOptions(options);
    // The parameters are dereferenced below, so a row with the wrong outcome must stop here.
    ASSERT_EQ(window.params.has_value(), c.good);
    ASSERT_EQ(command_line.params.has_value(), c.good);
    if (c.good) {
      ExpectSameParameters(*window.params, *command_line.params);
      EXPECT_EQ(BoxProblem(c.text), "");
      EXPECT_EQ(NumberProblem(c.text), "");
    } else {
      EXPECT_EQ(window.box, c.box);
      EXPECT_EQ(command_line.box, c.box);
      EXPECT_EQ(command_line.message, window.message);
      EXPECT_EQ(BoxProblem(c.text), window.message);
      // The command line says the same, with a hint for a decimal comma.
      EXPECT_EQ(NumberProblem(c.text).substr(0, window.message.size()), window.message);
    }
  }
}

TEST(MapFormTest, OptionsFillTheFormAsTheWindowWouldHoldIt) {
  MapOptions options;
  options.method = "Top";
  options.axis = "1,2";  // no three parts: the axis boxes keep their defaults
  options.delete_uv = true;
  options.accept_point = true;
  options.section = "   ";
  MapForm form = FormOf(options);
  EXPECT_EQ(form.method, 2);
  // The three texts joined: X "0", Y "1" and Z "0".
  EXPECT_EQ(form.axis_x + form.axis_y + form.axis_z, "010");
  EXPECT_TRUE(form.delete_uv && form.accept_point);
  EXPECT_FALSE(form.use_section) << "a blank section is none";

  options.method = "box";  // a projection kind maps its faces on no method button
  options.section = "wall";
  form = FormOf(options);
  // The same value as a form with no method button checked.
  EXPECT_EQ(form.method, -1);
  EXPECT_TRUE(form.use_section);
  EXPECT_EQ(ParametersOf(options).SectionName, "wall");
}

}  // namespace
}  // namespace vantexer
