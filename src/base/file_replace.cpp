#include "base/file_replace.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "base/interrupts.h"

namespace vantexer {

namespace {

// Tries names beside `target` until one can be created; -1 when none can, with the reason in
// `error`.
int CreateTemporaryBeside(FileSystemOps& fs, const std::string& target, bool private_access,
                          std::string& temp_path, int& error) {
  static std::atomic<std::uint64_t> counter{0};
  const auto seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // A file name holds at most 255 bytes: the temporary name takes 20 more than the target's, so
  // a long name is cut to leave room for them.
  constexpr std::size_t kMaxNameLength = 255;
  constexpr std::size_t kSuffixLength = 20;  // ".vantexer-" + 6 + ".tmp"
  const std::size_t slash = target.rfind('/');
  const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  const std::string base =
      target.substr(0, std::min(target.size(), name_start + kMaxNameLength - kSuffixLength));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t x = seed ^ (++counter * 0x9E3779B97F4A7C15ull);
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      suffix += "abcdefghijklmnopqrstuvwxyz0123456789"[x % 36];
      x /= 36;
    }
    temp_path = base + ".vantexer-" + suffix + ".tmp";
    errno = 0;
    const int file = fs.CreateNew(temp_path, private_access);
    if (file >= 0) return file;
    error = errno;
    // A name that exists is worth another try; a folder that refuses files is not.
    if (!fs.Exists(temp_path)) return -1;
  }
  return -1;
}

// Writes the content straight into the existing file `target`, emptied first.
bool WriteInPlace(FileSystemOps& fs, const std::string& target, const ContentWriter& write_content,
                  FileFailure& failure) {
  errno = 0;
  const int file = fs.OpenExisting(target);
  if (file < 0) {
    failure = {errno, {}};
    return false;
  }
  bool written = false;
  try {
    written = write_content(fs, file);
  } catch (...) {
    fs.Abandon(file);
    throw;
  }
  if (!written) {
    failure = {errno, {}};
    fs.Abandon(file);
    return false;
  }
  errno = 0;
  if (!fs.Finish(file, nullptr)) {
    failure = {errno, {}};
    return false;
  }
  return true;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<std::string> WriteTemporaryBeside(FileSystemOps& fs, const std::string& target,
                                                const ContentWriter& write_content,
                                                const FileAttributes* attributes,
                                                FileFailure& failure) {
  std::string temp_path;
  int error = 0;
  const int file = CreateTemporaryBeside(fs, target, attributes != nullptr, temp_path, error);
  if (file < 0) {
    failure = {error, FolderOf(target)};
    return std::nullopt;
  }
  // An interrupt while the content is written removes the file at once.
  const TemporaryFileGuard guard(temp_path);
  bool written = false;
  errno = 0;
  try {
    written = write_content(fs, file);
  } catch (...) {
    fs.Abandon(file);
    fs.Remove(temp_path);
    throw;
  }
  if (written) {
    errno = 0;
    written = fs.Finish(file, attributes);
    error = errno;
  } else {
    error = errno;
    fs.Abandon(file);
  }
  if (!written) {
    fs.Remove(temp_path);
    failure = {error, {}};
    return std::nullopt;
  }
  return temp_path;
}

bool ReplaceFile(const std::string& path, const ContentWriter& write_content, FileSystemOps& fs,
                 FolderRefusal folder_refusal, FileFailure& failure) {
  const std::string target = fs.ResolveLinks(path);
  bool regular = false;
  const bool exists = fs.Exists(target, &regular);
  // A device or a pipe cannot be replaced by renaming; it takes the content as it comes.
  if (exists && !regular) return WriteInPlace(fs, target, write_content, failure);

  FileAttributes attributes;
  const bool keep_attributes = exists && fs.GetAttributes(target, attributes);
  const std::optional<std::string> temp_path = WriteTemporaryBeside(
      fs, target, write_content, keep_attributes ? &attributes : nullptr, failure);
  if (!temp_path) {
    if (exists && !failure.folder.empty() && folder_refusal == FolderRefusal::kWriteOver) {
      return WriteInPlace(fs, target, write_content, failure);
    }
    return false;
  }
  errno = 0;
  if (!fs.Rename(*temp_path, target)) {
    failure = {errno, {}};
    fs.Remove(*temp_path);
    return false;
  }
  fs.SyncFolder(FolderOf(target));
  return true;
}

}  // namespace vantexer
