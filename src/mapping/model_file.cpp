#include "mapping/model_file.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace vantexer {

namespace {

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

FileError CreateError(const std::string& path, const FileFailure& failure) {
  return CreateError(path, SystemReason(failure.error), failure.folder);
}

// WriteTemporaryBeside, throwing FileError "Cannot create file <reported_path>" on failure.
std::string WriteTemporary(FileSystemOps& fs, const std::string& target,
                           const ContentWriter& write_content, const FileAttributes* attributes,
                           const std::string& reported_path) {
  FileFailure failure;
  std::optional<std::string> temp_path =
      WriteTemporaryBeside(fs, target, write_content, attributes, failure);
  if (!temp_path) throw CreateError(reported_path, failure);
  return std::move(*temp_path);
}

}  // namespace

std::string BackupName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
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
  FileFailure failure;
  if (!ReplaceFile(path, write_content, fs, FolderRefusal::kFail, failure)) {
    throw CreateError(path, failure);
  }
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

void RestoreBackup(const std::string& path, FileSystemOps& fs) {
  const std::string target = fs.ResolveLinks(path);
  const std::string backup = BackupName(target);
  bool regular = false;
  errno = 0;
  if (backup == target || !fs.Exists(backup, &regular) || !regular) {
    throw FileError("Cannot open file " + backup, FileError::Step::kOpen, backup,
                    backup == target ? "the model's own name is its backup name" : "no backup");
  }
  if (!fs.Exists(target)) {
    errno = 0;
    if (!fs.Rename(backup, target)) throw CreateError(target, errno);
    fs.SyncFolder(FolderOf(target));
    return;
  }
  errno = 0;
  if (fs.Exchange(target, backup)) {
    fs.SyncFolder(FolderOf(target));
    return;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != 0) throw CreateError(backup, errno);
  // No swap in one step here: the model goes to a free name beside it first.
  FileFailure failure;
  const std::optional<std::string> place = WriteTemporaryBeside(
      fs, target, [](FileSystemOps&, int) { return true; }, nullptr, failure);
  if (!place) throw CreateError(target, failure);
  const std::string& parked = *place;
  int error = 0;
  errno = 0;
  if (!fs.Rename(target, parked)) {
    error = errno;
    fs.Remove(parked);
    throw CreateError(target, error);
  }
  errno = 0;
  if (!fs.Rename(backup, target)) {
    error = errno;
    fs.Rename(parked, target);
    throw CreateError(target, error);
  }
  errno = 0;
  if (!fs.Rename(parked, backup)) {
    error = errno;
    // Back as it was: the backup to its name, the model to its own.
    if (fs.Rename(target, backup)) fs.Rename(parked, target);
    throw CreateError(backup, error);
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
