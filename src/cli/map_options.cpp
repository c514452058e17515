/*
 * Declares the options that steer a mapping on a CLI11 command and binds each to a field of the
 * caller's MapOptions. Checking happens in two stages: a validator judges each value alone during
 * parsing, then CheckMapOptions judges combinations once the parser knows which options were
 * given. Validators answer with a text, where empty means accepted and anything else is the
 * message the user sees. They leave the value as typed, so later readers must trim it themselves.
 */
#include "cli/map_options.h"

#include "base/mapping_method.h"
#include "mapping/line_text.h"
#include "mapping/number_text.h"

namespace vantexer::cli {

namespace {

// Hands the text of NumberProblem on unchanged, so an empty result accepts the value. The empty
// description keeps CLI11 from adding anything to the type name in the help.
CLI::Validator NumberValidator() {
  return CLI::Validator([](std::string& text) { return NumberProblem(text); }, "");
}

// The three numbers reach AxisProblem as one text, commas included; CLI11 is not told to split
// them.
CLI::Validator AxisValidator() {
  return CLI::Validator([](std::string& text) { return AxisProblem(text); }, "");
}

// Accepts a name from either of two tables and builds the list of valid names only for a refusal,
// so the message follows the tables when they grow.
CLI::Validator MethodValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Both lookups are needed: a planar kind alone does not prove the name is known, so such a
        // name passes only when MethodIndex finds it. The non-planar kinds are accepted by the
        // second test.
        if (MethodIndex(Trim(text)) >= 0 || KindOfMethod(Trim(text)) != ProjectionKind::kPlanar) {
          return {};
        }
        std::string names;
        // The first name gets no separator and later ones get ", " in front. The second loop puts
        // the separator before each name, relying on MethodNames having supplied at least one.
        for (const auto& name : MethodNames()) names += (names.empty() ? "" : ", ") + name;
        for (const auto& row : kProjectionKinds) names += ", " + std::string(row.name);
        return "unknown method '" + text + "' (one of " + names + ")";
      },
      "");
}

// The last value counts when an option is given twice.
CLI::Option* Last(CLI::Option* option) {
  return option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

// Fields of options that are not given keep what MapOptions started with, so the defaults named in
// the help texts must match those initial values. `o` is bound by reference and filled only when
// the command line is parsed.
void AddMapOptions(CLI::App& command, MapOptions& o) {
  Last(command.add_option("--method", o.method,
                          "front, back, top, bottom, left or right projects the model as seen "
                          "from that side; axis turns it by --angle about --axis first, then "
                          "projects it as seen from the front. These rewrite each vertex line "
                          "in place. box gives each face the side it faces most, cylinder and "
                          "sphere wrap the texture around the model's vertical axis or centre, "
                          "face gives each face the whole texture; these give a vertex line "
                          "that faces need with different uv a copy. Any case. Default: front"))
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
  command
      .add_flag("--keep-aspect", o.keep_aspect,
                "One model unit gives the same share of the texture along u and v: the largest "
                "extent fills its range (sphere ignores it)")
      ->group(kProjectionGroup);
  // The length has a rule of its own in TileProblem, so the validator is made in place instead of
  // reusing NumberValidator.
  Last(command.add_option("--tile", o.tile,
                          "Repeat the texture every L model units, whatever the model's size "
                          "(keeps the aspect)"))
      ->type_name("L")
      ->check(CLI::Validator([](std::string& text) { return TileProblem(text); }, ""))
      ->group(kProjectionGroup);
  command
      .add_flag("--no-caps", o.no_caps,
                "cylinder: map faces that face up or down like the sides instead of from above")
      ->group(kProjectionGroup);
  command
      .add_flag("--split-shared", o.split_shared,
                "With a scope and a fixed method or axis: vertex lines the scope's faces share "
                "with faces outside it get copies, so the faces outside keep their uv")
      ->group(kProjectionGroup);

  // Each bound is checked alone, with no comparison of the two: `--min-u 1 --max-u 0` passes both
  // checks and stands for a reversed u.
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

  // Commands that share these options but cannot use this one must refuse it themselves, as
  // uvlayout does in its callback.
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
  // Passing the same group lists the scope options in the help beside `--accept-point` and
  // `--section`.
  AddScopeOptions(command, o.scope, kLineGroup);
}

// Works on the parsed state, so it gives meaningful answers only after parsing. The axis test
// comes first and hides any clash ProjectionClash would report for the same command line.
void CheckMapOptions(const CLI::App& command, const MapOptions& o) {
  // The validator accepted the trimmed name but did not rewrite it, so a quoted " axis " arrives
  // here with its blanks and has to be trimmed again.
  const bool axis_method = MethodIndex(Trim(o.method)) == kAxisAndAngleMethod;
  // Counting occurrences instead of comparing values catches a default that was typed out:
  // `--method front --axis 0,1,0` is refused too.
  if (!axis_method && (command.count("--axis") > 0 || command.count("--angle") > 0)) {
    throw CLI::ValidationError("--axis/--angle", "only go with --method axis");
  }
  if (const std::optional<OptionClash> clash = ProjectionClash(o)) {
    throw CLI::ValidationError(clash->option, clash->text);
  }
}

}  // namespace vantexer::cli
