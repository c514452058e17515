/*
 * Turns the texts and switches of a form into the parameters of a mapping run, stopping at the
 * first box whose text is no number. ParametersOfForm takes over the section and switches, then
 * either settles on fixed values for a delete run or passes the boxes one at a time through
 * BoxNumber, which throws with the box attached. BoxProblem applies the same trim and parse but
 * returns the message, so a text can be checked without a throw.
 */
#include "command/map_form.h"

#include <optional>

#include "base/mapping_method.h"

namespace vantexer {
namespace {

double BoxNumber(FormBox box, std::string_view text) {
  const std::string_view trimmed = Trim(text);
  if (const std::optional<double> value = TryParseNumber(trimmed)) return *value;
  throw FormBoxError(box, trimmed);
}

}  // namespace

std::string_view FormBoxName(FormBox box) {
  switch (box) {
    case FormBox::kMinU:
      return "editMinU";
    case FormBox::kMaxU:
      return "editMaxU";
    case FormBox::kMinV:
      return "editMinV";
    case FormBox::kMaxV:
      return "editMaxV";
    case FormBox::kAxisX:
      return "editAaX";
    case FormBox::kAxisY:
      return "editAaY";
    case FormBox::kAxisZ:
      return "editAaZ";
    case FormBox::kAngle:
      return "editAaA";
  }
  // Reached only by a value that is no enumerator. Leaving out a default case lets compilers warn
  // when a new box is missing above.
  return {};
}

std::string BoxProblem(std::string_view text) {
  const std::string_view trimmed = Trim(text);
  return TryParseNumber(trimmed) ? std::string() : NumberFormatMessage(trimmed);
}

MapParameters ParametersOfForm(const MapForm& f) {
  MapParameters p;
  p.SectionName = f.use_section ? std::string(Trim(f.section)) : std::string();
  p.DeleteUV = f.delete_uv;
  p.SwapUV = f.swap_uv;
  p.AcceptPoint = f.accept_point;
  if (f.delete_uv) {
    p.MinU = p.MaxU = p.MinV = p.MaxV = 0;
    p.SetRotation(kNoMethodAxisAngle);
    p.InvertU = p.InvertV = false;
    return p;
  }

  // The order of these statements decides which box is reported: with both min U and max V
  // unreadable, the error names editMinU.
  p.MinU = BoxNumber(FormBox::kMinU, f.min_u);
  p.MaxU = BoxNumber(FormBox::kMaxU, f.max_u);
  p.MinV = BoxNumber(FormBox::kMinV, f.min_v);
  p.MaxV = BoxNumber(FormBox::kMaxV, f.max_v);
  p.InvertU = f.invert_u;
  p.InvertV = f.invert_v;

  AxisAngleDeg typed;
  // Under another method these four boxes are not parsed, so a stray "abc" left in one does not
  // stop the run.
  if (f.method == kAxisAndAngleMethod) {
    typed.AxisX = BoxNumber(FormBox::kAxisX, f.axis_x);
    typed.AxisY = BoxNumber(FormBox::kAxisY, f.axis_y);
    typed.AxisZ = BoxNumber(FormBox::kAxisZ, f.axis_z);
    typed.AngleDeg = BoxNumber(FormBox::kAngle, f.angle);
  }
  p.SetRotation(MethodAxisAngle(f.method, typed));
  return p;
}

}  // namespace vantexer
