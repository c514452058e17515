/*
 * Screens the files named on a command line: whether one looks like a model script, and whether
 * two names lead to the same file. Sameness rests on the device and inode pair from IdentityOf,
 * not on spelling.
 */
#include "cli/model_inputs.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "base/file_system_ops.h"
#include "mapping/model_kind.h"

namespace vantexer::cli {

namespace {

// The device and inode of a regular file; nullopt when it cannot be opened.
std::optional<std::pair<std::uint64_t, std::uint64_t>> IdentityOf(const std::string& path) {
  FileSystemOps& fs = FileSystemOps::Real();
  FileIdentity identity;
  const int file = fs.OpenForReading(path, identity);
  if (file < 0) return std::nullopt;
  fs.Close(file);
  return std::make_pair(identity.device, identity.inode);
}

}  // namespace

// The name is judged first, with no content, so a wrong name is refused before any content is
// looked at.
std::string NotAModelScript(const std::string& name, const std::string* bytes) {
  if (const std::string why = ModelScriptProblem(name, {}); !why.empty()) return why;
  return bytes != nullptr ? NotModelContent(*bytes) : NotModelFile(name);
}

std::string RefusedText(const std::string& name, const std::string& why) {
  return "refused '" + name + "': not a model script: " + why + " (--force takes it anyway)";
}

// For a.rwx, ./a.rwx, b.rwx the result is a.rwx, b.rwx, and `repeats` gets (./a.rwx, a.rwx). Order
// is kept.
std::vector<std::string> DistinctFiles(const std::vector<std::string>& files,
                                       std::vector<std::pair<std::string, std::string>>& repeats) {
  std::vector<std::string> distinct;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> seen;
  for (const auto& file : files) {
    // Standard input has no path to open, so "-" is kept each time.
    const auto identity = file == "-" ? std::nullopt : IdentityOf(file);
    if (identity) {
      const auto [it, inserted] = seen.emplace(*identity, file);
      if (!inserted) {
        repeats.emplace_back(file, it->second);
        continue;
      }
    }
    distinct.push_back(file);
  }
  return distinct;
}

bool SameFile(const std::string& a, const std::string& b) {
  const auto identity_a = IdentityOf(a);
  // Without the first test, two files that cannot be opened would compare equal as two nullopts.
  return identity_a && identity_a == IdentityOf(b);
}

}  // namespace vantexer::cli
