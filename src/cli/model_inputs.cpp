#include "cli/model_inputs.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "base/file_system_ops.h"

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

std::string NotAModelScript(const std::string& name, const std::string* bytes) {
  if (const std::string why = ModelScriptProblem(name, {}); !why.empty()) return why;
  std::string head;
  if (bytes != nullptr) {
    head = bytes->substr(0, kModelHeadBytes);
  } else {
    FileSystemOps& fs = FileSystemOps::Real();
    FileIdentity identity;
    const int file = fs.OpenForReading(name, identity);
    if (file < 0) return {};
    head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(identity.size, kModelHeadBytes)));
    std::size_t filled = 0;
    while (filled < head.size()) {
      const long n = fs.ReadAt(file, filled, head.data() + filled, head.size() - filled);
      if (n <= 0) break;
      filled += static_cast<std::size_t>(n);
    }
    fs.Close(file);
    head.resize(filled);
  }
  return ModelScriptProblem(name, head);
}

std::string RefusedText(const std::string& name, const std::string& why) {
  return "refused '" + name + "': not a model script: " + why + " (--force takes it anyway)";
}

std::vector<std::string> DistinctFiles(const std::vector<std::string>& files,
                                       std::vector<std::pair<std::string, std::string>>& repeats) {
  std::vector<std::string> distinct;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> seen;
  for (const auto& file : files) {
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
  return identity_a && identity_a == IdentityOf(b);
}

}  // namespace vantexer::cli
