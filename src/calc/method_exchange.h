#ifndef VANTEXER_CALC_METHOD_EXCHANGE_H_
#define VANTEXER_CALC_METHOD_EXCHANGE_H_

#include <optional>
#include <string>

#include "base/mapping_method.h"
#include "calc/rotation_types.h"

namespace vantexer::calc {

// The exchange between the mapping method's four axis-and-angle boxes and the
// calculator, as plain functions. Mapping methods are those of kMappingMethods:
// 0 "Front", 1 "bacK", 2 "Top", 3 "Bottom", 4 "Left", 5 "Right", 6 "Axis && Angle".

// The axis and angle (degrees) that a fixed method 0..5 stands for, the ones
// that choosing it sends to the calculator (the table's, as floats); nullopt for
// any other method.
struct MethodRotation {
  Vector3 axis;
  float angle = 0;
};
std::optional<MethodRotation> FixedMethodRotation(int method);

// The four box texts for an axis and an angle in radians, as "<" writes them:
// the axis components with the pattern "0.0#####", the angle converted to
// degrees (times the float 57.29578) with the pattern "0.0".
struct AxisAngleTexts {
  std::string x, y, z, angle;
};
AxisAngleTexts AxisAngleBoxTexts(const AxisAngle& axis_angle);

// Whether the values now in the four boxes (x, y, z and the angle in degrees)
// still show `method`, so that synchronisation keeps it. The caller parses
// the box texts with the program's number parser; the texts are the ones
// AxisAngleBoxTexts wrote, so each value is as its pattern rounded it. The
// comparison is exact:
//   0 "Front": the angle is 0, whatever the axis;
//   1..5: (x, y, z, angle) equals one of the method's two forms, e.g. "Top"
//     (1, 0, 0, 90) or (-1, 0, 0, 270);
//   6 "Axis && Angle": always true.
// Any other method (none checked) is never shown.
bool BoxValuesShowMethod(int method, double x, double y, double z, double angle);

}  // namespace vantexer::calc

#endif  // VANTEXER_CALC_METHOD_EXCHANGE_H_
