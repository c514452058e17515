#include "app/UnitVantex.h"

namespace vantexer {

void TFormVantex::spbProceedClick() {}

}  // namespace vantexer
