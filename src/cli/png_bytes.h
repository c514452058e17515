// A picture as the bytes of a PNG file, through libpng.

#ifndef VANTEXER_CLI_PNG_BYTES_H_
#define VANTEXER_CLI_PNG_BYTES_H_

#include <string>

#include "scene/uv_picture.h"

namespace vantexer::cli {

// The PNG file of `picture`: 8-bit RGBA, not interlaced. Empty when libpng fails (out of
// memory).
std::string PngBytes(const UvPicture& picture);

}  // namespace vantexer::cli

#endif  // VANTEXER_CLI_PNG_BYTES_H_
