/*
 * Compares the whole name without trimming, so "null" becomes empty but "NULL.bmp" stays.
 */
#include "mapping/map_parameters.h"

#include "mapping/line_text.h"

namespace vantexer {

std::string ScopeTextureName(std::string_view written) {
  return EqualsIgnoreCase(written, "NULL") ? std::string() : std::string(written);
}

}  // namespace vantexer
