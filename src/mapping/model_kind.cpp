/*
 * Judges a file by its name's ending or, separately, by its leading bytes, which are read into a
 * buffer and passed to the NUL check.
 */
#include "mapping/model_kind.h"

#include <algorithm>
#include <cstdint>

#include "mapping/line_text.h"

namespace vantexer {

bool HasModelName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // "a/.rwx" leaves a base of 4 bytes and is refused; the size test also keeps size() - 4 from
  // wrapping.
  return base.size() > 4 && EqualsIgnoreCase(base.substr(base.size() - 4), ".rwx");
}

std::string NotModelContent(std::string_view bytes) {
  if (bytes.substr(0, kModelHeadBytes).find('\0') != std::string_view::npos) {
    return "a NUL byte in its first 64 KiB";
  }
  return {};
}

std::string NotModelFile(const std::string& path, FileSystemOps& fs) {
  FileIdentity identity;
  const int file = fs.OpenForReading(path, identity);
  if (file < 0) return {};
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(identity.size, kModelHeadBytes)),
                   '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    const long n = fs.ReadAt(file, filled, head.data() + filled, head.size() - filled);
    if (n <= 0) break;
    filled += static_cast<std::size_t>(n);
  }
  fs.Close(file);
  // The buffer began as all NULs, so after a short read an uncut tail would make a text file look
  // binary.
  head.resize(filled);
  return NotModelContent(head);
}

}  // namespace vantexer
