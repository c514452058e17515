// The main window's mapping controls as one plain value, every box's text as typed, and the one
// reading of such a form into MapUV's parameters. The window's "proceed!" and its preview read
// their form through it, and the command line's mapping options (ParametersOf) fill a form and
// read it the same way, so that both refuse the same texts in the same words.

#ifndef VANTEXER_COMMAND_MAP_FORM_H_
#define VANTEXER_COMMAND_MAP_FORM_H_

#include <string>
#include <string_view>

#include "mapping/map_parameters.h"
#include "mapping/number_text.h"

namespace vantexer {

// The mapping part of the main window as the user left it: the checked method, the texts of the
// boxes (untrimmed), the check boxes. The defaults are the window's first start.
struct MapForm {
  // Index into kMappingMethods; -1 when no method button is checked (maps as Front).
  int method = 0;
  std::string axis_x = "0", axis_y = "1", axis_z = "0", angle = "0";
  std::string min_u = "0", max_u = "1", min_v = "0", max_v = "1";
  bool invert_u = false, invert_v = false, swap_uv = false, delete_uv = false;
  bool accept_point = false;
  bool use_section = false;
  std::string section;

  bool operator==(const MapForm&) const = default;
};

// The number boxes of the form, in the order they are read.
enum class FormBox { kMinU, kMaxU, kMinV, kMaxV, kAxisX, kAxisY, kAxisZ, kAngle };

// The window's name of a box's control: "editMinU", ..., "editAaX", ..., "editAaA".
std::string_view FormBoxName(FormBox box);

// A number box that does not hold a number. what() is the window's message for it, "'<text>' is
// not a valid floating point value" with the text trimmed; box() says which box it is.
class FormBoxError : public NumberFormatError {
 public:
  FormBoxError(FormBox box, std::string_view trimmed_text)
      : NumberFormatError(trimmed_text), box_(box) {}
  FormBox box() const { return box_; }

 private:
  FormBox box_;
};

// The rule of every number box: its text trimmed, read by the program's number grammar. Why the
// text is no number, in the words of FormBoxError ("'0,5' is not a valid floating point value");
// empty when it is one.
std::string BoxProblem(std::string_view text);

// The parameters of one mapping run from the form. The section name is the trimmed section text
// when use_section is set, else empty. In delete mode nothing else is read: the ranges and the
// angle are 0, the axis (0, 1, 0), no inversion, so whatever the other boxes hold cannot stop the
// run. Otherwise the range boxes are read in the order min U, max U, min V, max V, then for the
// method "Axis && Angle" the boxes X, Y, Z and A, the typed axis taken as it is (a zero axis
// included); the other methods take the method table's axis and angle. Throws FormBoxError for
// the first box that does not hold a number. The scope and the projection stay at their
// defaults (the whole model, planar).
MapParameters ParametersOfForm(const MapForm& form);

}  // namespace vantexer

#endif  // VANTEXER_COMMAND_MAP_FORM_H_
