#include "commands.h"

namespace vantexer::cli {
void AddCalcCommand(CLI::App&, int&) {}
}  // namespace vantexer::cli
