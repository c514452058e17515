#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculator.h"
#include "calc/rotation_types.h"
#include "cli/map_options.h"
#include "command/calc_text.h"
#include "commands.h"
#include "mapping/line_text.h"
#include "mapping/number_text.h"

namespace vantexer::cli {

namespace {

// The numbers of a calc command are read from the extras, not from declared
// positionals: CLI11 takes "-.5" for a short option, and only an extra keeps
// it in its place among the other numbers. This formatter puts the names of
// the numbers back into the usage line.
class NumbersUsage : public WrappingFormatter {
 public:
  explicit NumbersUsage(std::string names) : names_(std::move(names)) {}

  std::string make_usage(const CLI::App* app, std::string name) const override {
    std::string usage = CLI::Formatter::make_usage(app, std::move(name));
    std::size_t end = usage.size();
    while (end > 0 && usage[end - 1] == '\n') --end;
    usage.insert(end, " " + names_);
    return usage;
  }

 private:
  std::string names_;
};

struct CalcArguments {
  std::string order = "PYR";
  bool raw = false;      // to-axis: "X,Y,Z ANGLE" in full precision
  bool degrees = false;  // to-euler: degrees instead of track-bar positions
};

// Reads exactly `count` numbers from the subcommand's extras (and, after "--", from those of
// "calc", where CLI11 leaves them), each trimmed and rounded to a float as the calculator
// holds it. Reports on stderr and returns nullopt on a wrong count or a bad number.
std::optional<std::vector<float>> ReadNumbers(const CLI::App& command, std::size_t count,
                                              const std::string& names) {
  std::vector<std::string> texts = command.remaining();
  for (const std::string& text : command.get_parent()->remaining()) texts.push_back(text);
  std::erase(texts, "--");
  for (const std::string& text : texts) {
    if (text.size() > 1 && text[0] == '-' && !TryParseNumber(Trim(text))) {
      Complain("unknown option " + Quoted(text));
      return std::nullopt;
    }
  }
  if (texts.size() != count) {
    Complain(command.get_name() + " takes " + std::to_string(count) + " numbers (" + names +
             "), got " + std::to_string(texts.size()));
    return std::nullopt;
  }
  std::vector<float> numbers;
  for (const std::string& text : texts) {
    if (const std::string problem = NumberProblem(text); !problem.empty()) {
      Complain(problem);
      return std::nullopt;
    }
    numbers.push_back(static_cast<float>(ParseNumber(Trim(text))));
  }
  return numbers;
}

int RunToAxis(const CLI::App& command, const CalcArguments& arguments) {
  const auto numbers = ReadNumbers(command, 3, "PITCH YAW ROLL");
  if (!numbers) return kExitUsage;
  const int order = RotationOrderIndex(arguments.order);
  const calc::CalculatorView view =
      calc::ComputeCalculatorView((*numbers)[0], (*numbers)[1], (*numbers)[2], order);
  if (arguments.raw) {
    std::cout << RawAxisAngleText(view) << "\n";
    return kExitOk;
  }
  std::cout << view.label_x << "\n"
            << view.label_y << "\n"
            << view.label_z << "\n"
            << view.label_a << "\n";
  return kExitOk;
}

int RunToEuler(const CLI::App& command, const CalcArguments& arguments) {
  const auto numbers = ReadNumbers(command, 4, "X Y Z ANGLE");
  if (!numbers) return kExitUsage;
  const int order = RotationOrderIndex(arguments.order);
  const calc::TrackBarPositions positions = calc::TrackBarPositionsForAxisAngle(
      {(*numbers)[0], (*numbers)[1], (*numbers)[2]}, (*numbers)[3], order);
  std::cout << TrackBarText(positions, arguments.degrees) << "\n";
  return kExitOk;
}

CLI::App* AddCalcSubcommand(CLI::App& calc, const std::string& name, const std::string& numbers,
                            const std::string& description, CalcArguments& arguments) {
  CLI::App* command = calc.add_subcommand(name, description);
  command->allow_extras();
  command->formatter(std::make_shared<NumbersUsage>(numbers));
  std::vector<std::string> captions(calc::kRotationOrderCaptions.begin(),
                                    calc::kRotationOrderCaptions.end());
  command
      ->add_option("--order", arguments.order,
                   "Rotation order in which pitch (X), yaw (Y) and roll (Z) are composed: PYR "
                   "(the default), PRY, YPR, YRP, RPY or RYP, in any case")
      ->type_name("ORDER")
      ->check(CLI::IsMember(captions, CLI::ignore_case))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
      ->capture_default_str();
  return command;
}

}  // namespace

void AddCalcCommand(CLI::App& app, int& exit_status) {
  CLI::App* calc = app.add_subcommand("calc", "The rotation calculator; angles in degrees.");
  calc->require_subcommand(1);
  // The numbers after "--" end up here (see ReadNumbers).
  calc->allow_extras();

  auto to_axis_arguments = std::make_shared<CalcArguments>();
  CLI::App* to_axis = AddCalcSubcommand(
      *calc, "to-axis", "PITCH YAW ROLL",
      "Prints the axis and angle that the calculator shows for pitch, yaw and roll. No rotation "
      "shows as the axis 0,1,0 with the angle 0.",
      *to_axis_arguments);
  to_axis->add_flag("--raw", to_axis_arguments->raw,
                    "Print \"X,Y,Z ANGLE\" in full precision, ready for map --method axis "
                    "--axis X,Y,Z --angle ANGLE");
  to_axis->callback([to_axis, to_axis_arguments, &exit_status] {
    exit_status = RunToAxis(*to_axis, *to_axis_arguments);
  });

  auto to_euler_arguments = std::make_shared<CalcArguments>();
  CLI::App* to_euler = AddCalcSubcommand(
      *calc, "to-euler", "X Y Z ANGLE",
      "Prints the track-bar positions \"tbX tbY tbZ\" (tenths of a degree) that show the "
      "rotation by ANGLE about the axis (X, Y, Z). A zero axis means no rotation: 0 0 0.",
      *to_euler_arguments);
  to_euler->add_flag("--degrees", to_euler_arguments->degrees,
                     "Print the pitch, yaw and roll in degrees (0 to 359.9) instead of tenths");
  to_euler->callback([to_euler, to_euler_arguments, &exit_status] {
    exit_status = RunToEuler(*to_euler, *to_euler_arguments);
  });
}

}  // namespace vantexer::cli
