#include <stdexcept>

#include "model/model.h"

namespace vantexer {

Model ReadModel(const LineList&) {
  // The reader lands next; until then no caller may mistake an empty model for a real one.
  throw std::logic_error("ReadModel is not implemented yet");
}

}  // namespace vantexer
