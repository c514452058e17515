#include "cli/map_options.h"

#include "base/mapping_method.h"
#include "mapping/number_text.h"

namespace vantexer::cli {

namespace {

CLI::Validator NumberValidator() {
  return CLI::Validator([](std::string& text) { return NumberProblem(text); }, "");
}

CLI::Validator AxisValidator() {
  return CLI::Validator([](std::string& text) { return AxisProblem(text); }, "");
}

CLI::Validator MethodValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (MethodIndex(Trim(text)) >= 0) return {};
        std::string names;
        for (const auto& name : MethodNames()) names += (names.empty() ? "" : ", ") + name;
        return "unknown method '" + text + "' (one of " + names + ")";
      },
      "");
}

// The last value counts when an option is given twice.
CLI::Option* Last(CLI::Option* option) {
  return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

void AddMapOptions(CLI::App& command, MapOptions& o) {
  Last(command.add_option("--method", o.method,
                          "front, back, top, bottom, left or right projects the model as seen "
                          "from that side; axis turns it by --angle about --axis first, then "
                          "projects it as seen from the front. Any case. Default: front"))
      ->type_name("NAME")
      ->check(MethodValidator())
      ->group(kProjectionGroup);
  Last(command.add_option("--axis", o.axis,
                          "Rotation axis for --method axis, three numbers; its length does not "
                          "matter, and a zero axis stands for 1,0,0. Default: 0,1,0"))
      ->type_name("X,Y,Z")
      ->check(AxisValidator())
      ->group(kProjectionGroup);
  Last(command.add_option("--angle", o.angle,
                          "Rotation angle in degrees for --method axis, counter-clockwise seen "
                          "from the axis tip. Default: 0"))
      ->type_name("DEG")
      ->check(NumberValidator())
      ->group(kProjectionGroup);

  Last(command.add_option("--min-u", o.min_u, "Smallest u the vertices get. Default: 0"))
      ->type_name("N")
      ->check(NumberValidator())
      ->group(kRangeGroup);
  Last(command.add_option("--max-u", o.max_u, "Largest u (below --min-u reverses u). Default: 1"))
      ->type_name("N")
      ->check(NumberValidator())
      ->group(kRangeGroup);
  Last(command.add_option("--min-v", o.min_v, "Smallest v the vertices get. Default: 0"))
      ->type_name("N")
      ->check(NumberValidator())
      ->group(kRangeGroup);
  Last(command.add_option("--max-v", o.max_v, "Largest v (below --min-v reverses v). Default: 1"))
      ->type_name("N")
      ->check(NumberValidator())
      ->group(kRangeGroup);
  command.add_flag("--invert-u", o.invert_u, "Reverse the direction in which u grows")
      ->group(kRangeGroup);
  command.add_flag("--invert-v", o.invert_v, "Reverse the direction in which v grows")
      ->group(kRangeGroup);
  command.add_flag("--swap-uv", o.swap_uv, "Take u from the rotated y and v from the rotated x")
      ->group(kRangeGroup);

  command
      .add_flag("--delete-uv", o.delete_uv,
                "Remove the uv pair of the worked lines instead of computing one (method, "
                "ranges and inversion unused); an unreadable vertex line then stops the file")
      ->group(kLineGroup);
  command.add_flag("--accept-point", o.accept_point, "Treat '#point' lines like vertex lines")
      ->group(kLineGroup);
  Last(command.add_option("--section", o.section,
                          "Only the lines between '#texbegin NAME' and the next '#texend' (any "
                          "case)"))
      ->type_name("NAME")
      ->group(kLineGroup);
  AddScopeOptions(command, o.scope, kLineGroup);
}

void CheckMapOptions(const CLI::App& command, const MapOptions& o) {
  const bool axis_method = MethodIndex(Trim(o.method)) == kAxisAndAngleMethod;
  if (!axis_method && (command.count("--axis") > 0 || command.count("--angle") > 0)) {
    throw CLI::ValidationError("--axis/--angle", "only go with --method axis");
  }
}

}  // namespace vantexer::cli
