/*
 * Backfills the usual break for all earlier lines when the first differing one arrives.
 */
#include "mapping/line_ends.h"

namespace vantexer {

void LineEnds::RecordMixed(LineBreak b) {
  if (kinds_.empty()) kinds_.assign(count_, static_cast<std::uint8_t>(usual_));
  kinds_.push_back(static_cast<std::uint8_t>(b));
}

}  // namespace vantexer
