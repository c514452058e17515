#include "mapping/model_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

namespace vantexer {

namespace {

// The last "/" of a path, or npos.
std::size_t LastSeparator(const std::string& path) { return path.rfind('/'); }

std::string FolderOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FileError OpenError(const std::string& path, int error) {
  return FileError("Cannot open file " + path, FileError::Step::kOpen, path, SystemReason(error));
}

FileError CreateError(const std::string& path, std::string reason, std::string folder = {}) {
  return FileError("Cannot create file " + path, FileError::Step::kWrite, path, std::move(reason),
                   std::move(folder));
}

FileError CreateError(const std::string& path, int error) {
  return CreateError(path, SystemReason(error));
}

// Tries names beside `target` until one can be created; -1 when none can, with the reason in
// `error`.
int CreateTemporaryBeside(FileSystemOps& fs, const std::string& target, bool private_access,
                          std::string& temp_path, int& error) {
  static std::atomic<std::uint64_t> counter{0};
  const auto seed =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // A file name holds at most 255 bytes: the temporary name takes 20 more than the model's, so
  // a long model name is cut to leave room for them.
  constexpr std::size_t kMaxNameLength = 255;
  constexpr std::size_t kSuffixLength = 20;  // ".vantexer-" + 6 + ".tmp"
  const std::size_t slash = LastSeparator(target);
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

// Writes the content to a new temporary file beside `target`; returns its path. On failure (an
// exception from `write_content` included) the temporary file is gone; FileError names
// `reported_path`.
std::string WriteTemporary(FileSystemOps& fs, const std::string& target,
                           const ContentWriter& write_content, const FileAttributes* attributes,
                           const std::string& reported_path) {
  std::string temp_path;
  int error = 0;
  const int file = CreateTemporaryBeside(fs, target, attributes != nullptr, temp_path, error);
  if (file < 0) throw CreateError(reported_path, SystemReason(error), FolderOf(target));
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
    throw CreateError(reported_path, error);
  }
  return temp_path;
}

}  // namespace

std::string BackupName(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    return path.substr(0, dot) + ".bak";
  }
  return path + ".bak";
}

LineList LoadLines(const std::string& path, FileSystemOps& fs) {
  std::string bytes;
  errno = 0;
  if (!fs.ReadFile(path, bytes)) throw OpenError(path, errno);
  return LineList::FromBytes(std::move(bytes));
}

LineEnds LineEndsFor(LineEndRule rule, const LineList& in_lines) {
  return rule == LineEndRule::kKeep ? in_lines.Ends() : LineEnds();
}

bool WriteLines(FileSystemOps& fs, int file, const LineList& lines, const LineEnds& ends) {
  // Lines are gathered into chunks of about a megabyte, so that a large script takes few
  // writes and no second copy of itself.
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  std::string chunk;
  chunk.reserve(kChunk);
  const std::string_view bytes = lines.Bytes();
  const std::size_t count = lines.size();
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = lines.LineStart(i);
    const std::string_view line = bytes.substr(start, lines.LineStart(i + 1) - start);
    const std::string_view line_break = LineBreakBytes(ends.Of(i, count));
    if (chunk.size() + line.size() + line_break.size() > kChunk) {
      if (!fs.Write(file, chunk)) return false;
      chunk.clear();
      if (line.size() + line_break.size() > kChunk) {
        if (!fs.Write(file, line)) return false;
        chunk += line_break;
        continue;
      }
    }
    chunk += line;
    chunk += line_break;
  }
  return chunk.empty() || fs.Write(file, chunk);
}

void SaveContent(const std::string& path, const ContentWriter& write_content, FileSystemOps& fs) {
  const std::string target = fs.ResolveLinks(path);
  bool regular = false;
  const bool exists = fs.Exists(target, &regular);
  if (exists && !regular) {
    // A device or a pipe cannot be replaced by renaming; it takes the lines as they come.
    errno = 0;
    const int file = fs.OpenExisting(target);
    if (file < 0) throw CreateError(path, errno);
    bool written = false;
    try {
      written = write_content(fs, file);
    } catch (...) {
      fs.Abandon(file);
      throw;
    }
    if (!written) {
      const int error = errno;
      fs.Abandon(file);
      throw CreateError(path, error);
    }
    errno = 0;
    if (!fs.Finish(file, nullptr)) throw CreateError(path, errno);
    return;
  }
  FileAttributes attributes;
  const bool keep_attributes = exists && fs.GetAttributes(target, attributes);
  const std::string temp_path =
      WriteTemporary(fs, target, write_content, keep_attributes ? &attributes : nullptr, path);
  errno = 0;
  if (!fs.Rename(temp_path, target)) {
    const int error = errno;
    fs.Remove(temp_path);
    throw CreateError(path, error);
  }
  fs.SyncFolder(FolderOf(target));
}

void SaveLines(const std::string& path, const LineList& lines, const LineEnds& ends,
               FileSystemOps& fs) {
  SaveContent(
      path, [&](FileSystemOps& ops, int file) { return WriteLines(ops, file, lines, ends); }, fs);
}

void ReplaceModelScript(const std::string& path, const RewriteRules& rules,
                        const ContentWriter& write_content, FileSystemOps& fs) {
  // The file a link leads to is the one rewritten, and its backup goes beside it: renaming
  // it into the link's folder could cross file systems, and the link keeps pointing at the
  // rewritten model.
  const std::string target = fs.ResolveLinks(path);
  const std::string backup = BackupName(target);
  const bool make_backup = rules.backup == BackupRule::kReplace ||
                           (rules.backup == BackupRule::kKeep && !fs.Exists(backup));
  if (make_backup && backup == target) {
    // Removing the old backup would remove the model itself.
    throw CreateError(backup, "the model's own name is its backup name");
  }
  FileAttributes attributes;
  errno = 0;
  if (!fs.GetAttributes(target, attributes)) throw OpenError(path, errno);

  const std::string temp_path = WriteTemporary(fs, target, write_content, &attributes, path);
  if (make_backup) {
    if (fs.Exists(backup)) fs.Remove(backup);
    errno = 0;
    if (!fs.Rename(target, backup)) {
      const int error = errno;
      // Without its backup the old model would be lost by the next step: keep it as it is.
      fs.Remove(temp_path);
      throw CreateError(backup, error);
    }
  }
  errno = 0;
  if (!fs.Rename(temp_path, target)) {
    const int error = errno;
    // Put the old model back under its name; if even that fails it is complete as the backup.
    if (make_backup) fs.Rename(backup, target);
    fs.Remove(temp_path);
    throw CreateError(path, error);
  }
  fs.SyncFolder(FolderOf(target));
}

void RewriteModelScript(const std::string& path, TkvVantexer& mapper, LineList& in_lines,
                        LineList& out_lines, const MapParameters& params, const RewriteRules& rules,
                        const MapMessageSink& on_message, const LineSelector& select_lines,
                        FileSystemOps& fs) {
  in_lines = LoadLines(path, fs);
  if (select_lines) {
    const LineSelection selection = select_lines(in_lines);
    mapper.MapUV(in_lines, out_lines, params, on_message, &selection);
  } else {
    mapper.MapUV(in_lines, out_lines, params, on_message);
  }

  const LineEnds ends = LineEndsFor(rules.line_ends, in_lines);
  ReplaceModelScript(
      path, rules,
      [&](FileSystemOps& ops, int file) { return WriteLines(ops, file, out_lines, ends); }, fs);
  in_lines.Clear();
  out_lines.Clear();
}

}  // namespace vantexer
