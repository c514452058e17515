/*
 * Turns the window's raw texts and check boxes into the parameters of one mapping run. Number
 * boxes are parsed one after another, and the first bad one throws, so the order of the statements
 * decides which box is reported.
 */
#include "settings/proceed_parameters.h"

#include "base/mapping_method.h"
#include "mapping/number_text.h"

namespace vantexer {
namespace {

double BoxNumber(const std::string& text) { return ParseNumber(Trim(text)); }

}  // namespace

MapParameters CollectProceedParameters(const ProceedControls& c) {
  MapParameters p;
  p.SectionName = c.NamedSectionChecked ? std::string(Trim(c.NamedSection)) : std::string();
  p.DeleteUV = c.DeleteUV;
  p.SwapUV = c.SwapUV;
  p.AcceptPoint = c.AcceptPoint;
  if (c.DeleteUV) {
    p.MinU = p.MaxU = p.MinV = p.MaxV = 0;
    p.SetRotation(kNoMethodAxisAngle);
    p.InvertU = p.InvertV = false;
    return p;
  }

  p.MinU = BoxNumber(c.MinU);
  p.MaxU = BoxNumber(c.MaxU);
  p.MinV = BoxNumber(c.MinV);
  p.MaxV = BoxNumber(c.MaxV);
  p.InvertU = c.InvertU;
  p.InvertV = c.InvertV;

  // Left as constructed for the other methods, so text left over in the axis and angle boxes is
  // not parsed and cannot stop their runs.
  AxisAngleDeg typed;
  if (c.Method == kAxisAndAngleMethod) {
    typed.AxisX = BoxNumber(c.AaX);
    typed.AxisY = BoxNumber(c.AaY);
    typed.AxisZ = BoxNumber(c.AaZ);
    typed.AngleDeg = BoxNumber(c.AaA);
  }
  p.SetRotation(MethodAxisAngle(c.Method, typed));
  return p;
}

}  // namespace vantexer
