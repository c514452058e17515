#ifndef VANTEXER_MAPPING_MODEL_KIND_H_
#define VANTEXER_MAPPING_MODEL_KIND_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "base/file_system_ops.h"

namespace vantexer {

// What a file must be to be taken for a model script, the one rule of the command line and the
// window: a model script is text, so a NUL byte near its start tells a picture or another binary
// file that merely carries the name.

// How many bytes at the start of a file are looked at for a NUL byte.
inline constexpr std::size_t kModelHeadBytes = std::size_t{64} << 10;

// True iff the last part of `path` (after its last '/') ends in ".rwx", in any case, and has a
// name before it.
bool HasModelName(std::string_view path);

// Why `bytes` (the start of a file, or all of it) are not a model script's: "a NUL byte in its
// first 64 KiB"; empty when they may be one. Bytes after the first kModelHeadBytes are not
// looked at.
std::string NotModelContent(std::string_view bytes);

// NotModelContent of the first kModelHeadBytes of the file at `path`; empty when it cannot be
// read (reading it later reports why).
std::string NotModelFile(const std::string& path, FileSystemOps& fs = FileSystemOps::Real());

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_MODEL_KIND_H_
