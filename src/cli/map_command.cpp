#include "commands.h"

namespace vantexer::cli {
void AddMapCommand(CLI::App&, int&) {}
}  // namespace vantexer::cli
