#include "app/UnitVantex.h"

namespace vantexer {

void TFormVantex::LoadSettings() {}

void TFormVantex::SaveSettings() {}

}  // namespace vantexer
