#include <cstddef>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/calculator.h"
#include "calc/rotation_types.h"
#include "commands.h"
#include "mapping/number_text.h"

namespace vantexer::cli {

namespace {

// The numbers of a calc command are read from the extras, not from declared
// positionals: CLI11 takes "-.5" for a short option, and only an extra keeps
// it in its place among the other numbers. This formatter puts the names of
// the numbers back into the usage line.
class NumbersUsage : public CLI::Formatter {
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
};

// Reads exactly `count` numbers from the subcommand's extras, each trimmed and
// rounded to a float as the calculator holds it. Reports on stderr and
// returns nullopt on a wrong count or a bad number.
std::optional<std::vector<float>> ReadNumbers(const CLI::App& command, std::size_t count,
                                              const std::string& names) {
  const std::vector<std::string> texts = command.remaining();
  if (texts.size() != count) {
    std::cerr << "Error: " << command.get_name() << " takes " << count << " numbers (" << names
              << "), got " << texts.size() << "\n";
    return std::nullopt;
  }
  std::vector<float> numbers;
  for (const std::string& text : texts) {
    try {
      numbers.push_back(static_cast<float>(ParseNumber(Trim(text))));
    } catch (const NumberFormatError& e) {
      std::cerr << "Error: " << e.what() << "\n";
      return std::nullopt;
    }
  }
  return numbers;
}

int RunToAxis(const CLI::App& command, const CalcArguments& arguments) {
  const auto numbers = ReadNumbers(command, 3, "PITCH YAW ROLL");
  if (!numbers) return kExitUsage;
  const int order = *calc::RotationOrderFromCaption(arguments.order);
  const calc::CalculatorView view =
      calc::ComputeCalculatorView((*numbers)[0], (*numbers)[1], (*numbers)[2], order);
  std::cout << view.label_x << "\n"
            << view.label_y << "\n"
            << view.label_z << "\n"
            << view.label_a << "\n";
  return kExitOk;
}

int RunToEuler(const CLI::App& command, const CalcArguments& arguments) {
  const auto numbers = ReadNumbers(command, 4, "X Y Z ANGLE");
  if (!numbers) return kExitUsage;
  const int order = *calc::RotationOrderFromCaption(arguments.order);
  const calc::TrackBarPositions positions = calc::TrackBarPositionsForAxisAngle(
      {(*numbers)[0], (*numbers)[1], (*numbers)[2]}, (*numbers)[3], order);
  std::cout << positions.x << " " << positions.y << " " << positions.z << "\n";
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
                   "Rotation order in which pitch (X), yaw (Y) and roll (Z) are composed")
      ->check(CLI::IsMember(captions))
      ->capture_default_str();
  return command;
}

}  // namespace

void AddCalcCommand(CLI::App& app, int& exit_status) {
  CLI::App* calc = app.add_subcommand("calc", "The rotation calculator; angles in degrees.");
  calc->require_subcommand(1);

  auto to_axis_arguments = std::make_shared<CalcArguments>();
  CLI::App* to_axis = AddCalcSubcommand(
      *calc, "to-axis", "PITCH YAW ROLL",
      "Prints the axis and angle that the calculator shows for pitch, yaw and roll.",
      *to_axis_arguments);
  to_axis->callback([to_axis, to_axis_arguments, &exit_status] {
    exit_status = RunToAxis(*to_axis, *to_axis_arguments);
  });

  auto to_euler_arguments = std::make_shared<CalcArguments>();
  CLI::App* to_euler = AddCalcSubcommand(
      *calc, "to-euler", "X Y Z ANGLE",
      "Prints the track-bar positions \"tbX tbY tbZ\" (tenths of a degree) that show the "
      "rotation by ANGLE about the axis (X, Y, Z).",
      *to_euler_arguments);
  to_euler->callback([to_euler, to_euler_arguments, &exit_status] {
    exit_status = RunToEuler(*to_euler, *to_euler_arguments);
  });
}

}  // namespace vantexer::cli
