#ifndef VANTEXER_SETTINGS_PROCEED_PARAMETERS_H_
#define VANTEXER_SETTINGS_PROCEED_PARAMETERS_H_

#include <string>

#include "mapping/model_file.h"

namespace vantexer {

// What "proceed!" reads from the window: the texts as they stand in the boxes,
// the check boxes, and the checked method (-1 when no method button is checked).
struct ProceedControls {
  bool NamedSectionChecked = false;
  std::string NamedSection;
  bool DeleteUV = false, SwapUV = false, AcceptPoint = false;
  bool InvertU = false, InvertV = false;
  std::string MinU = "0", MaxU = "1", MinV = "0", MaxV = "1";
  int Method = 0;
  std::string AaX = "0", AaY = "1", AaZ = "0", AaA = "0";
};

// The parameters of one mapping run. The section name is the trimmed box
// text when its check box is checked, else empty. In delete mode nothing else
// is read: the ranges and the angle are 0, the axis (0, 1, 0), no inversion,
// so whatever the other boxes hold cannot stop the run. Otherwise the range
// boxes are read in the order min U, max U, min V, max V, then for the method
// "Axis && Angle" the boxes X, Y, Z and A, each from its trimmed text, the
// typed axis taken as it is (a zero axis included); the other methods take
// the method table's axis and angle. Throws NumberFormatError for the first
// box that does not hold a number.
MapParameters CollectProceedParameters(const ProceedControls& controls);

}  // namespace vantexer

#endif  // VANTEXER_SETTINGS_PROCEED_PARAMETERS_H_
