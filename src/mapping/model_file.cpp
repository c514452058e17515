#include "mapping/model_file.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "mapping/model_kind.h"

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

// The path of `name` in the folder of `path`.
std::string Beside(const std::string& path, const std::string& name) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

// The numbers n of the names NumberedBackupName(path, n) in the model's folder that something
// has (a file or not); none when the folder cannot be read.
std::vector<std::uint64_t> BackupNumbers(const std::string& path, FileSystemOps& fs) {
  const std::string plain = BackupName(path);
  const std::size_t slash = plain.rfind('/');
  // "model." before the number, ".bak" after it.
  const std::string head =
      plain.substr(slash == std::string::npos ? 0 : slash + 1, plain.size() - 3 -
                                                                    (slash == std::string::npos ? 0 : slash + 1));
  std::vector<std::string> names;
  std::vector<std::uint64_t> numbers;
  if (!fs.ListFolder(FolderOf(path), names)) return numbers;
  for (const std::string& name : names) {
    if (name.size() <= head.size() + 4 || !name.starts_with(head) || !name.ends_with(".bak")) {
      continue;
    }
    const std::string digits = name.substr(head.size(), name.size() - head.size() - 4);
    // At most 9 digits, none leading 0: the name NumberedBackupName gives.
    if (digits.size() > 9 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    numbers.push_back(std::stoull(digits));
  }
  return numbers;
}

// The first backup name after every one taken: BackupName(path) while no backup name is taken,
// else the one numbered after the highest.
std::string NextFreeBackup(const std::string& path, FileSystemOps& fs) {
  const std::vector<std::uint64_t> numbers = BackupNumbers(path, fs);
  std::uint64_t highest = 0;
  for (const std::uint64_t n : numbers) highest = std::max(highest, n);
  if (numbers.empty() && !fs.Exists(BackupName(path))) return BackupName(path);
  return NumberedBackupName(path, static_cast<unsigned>(highest + 1));
}

// Another model script beside `target` (its name ending in ".rwx" in another case) whose backup
// name is the same as the target's; empty when there is none.
std::string OtherModelSharingBackup(const std::string& target, FileSystemOps& fs) {
  const std::size_t slash = target.rfind('/');
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (!HasModelName(name)) return {};
  FileIdentity own;
  const int own_file = fs.OpenForReading(target, own);
  if (own_file < 0) return {};
  fs.Close(own_file);
  const std::string stem = name.substr(0, name.size() - 4);
  // The eight spellings of ".rwx".
  for (unsigned upper = 0; upper < 8; ++upper) {
    std::string other = stem + ".";
    other += (upper & 1) ? 'R' : 'r';
    other += (upper & 2) ? 'W' : 'w';
    other += (upper & 4) ? 'X' : 'x';
    if (other == name) continue;
    const std::string path = Beside(target, other);
    bool regular = false;
    if (!fs.Exists(path, &regular) || !regular) continue;
    // A folder that ignores case finds the model itself under another spelling.
    FileIdentity identity;
    const int file = fs.OpenForReading(path, identity);
    if (file < 0) continue;
    fs.Close(file);
    if (identity.device == own.device && identity.inode == own.inode) continue;
    return path;
  }
  return {};
}

}  // namespace

std::string NumberedBackupName(const std::string& path, unsigned number) {
  const std::string plain = BackupName(path);
  if (number == 0) return plain;
  return plain.substr(0, plain.size() - 4) + "." + std::to_string(number) + ".bak";
}

std::string NewestBackup(const std::string& path, FileSystemOps& fs) {
  std::vector<std::uint64_t> numbers = BackupNumbers(path, fs);
  std::sort(numbers.begin(), numbers.end());
  bool regular = false;
  for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
    const std::string name = NumberedBackupName(path, static_cast<unsigned>(*it));
    if (fs.Exists(name, &regular) && regular) return name;
  }
  const std::string plain = BackupName(path);
  if (fs.Exists(plain, &regular) && regular) return plain;
  return {};
}

bool SameContent(const LineList& in_lines, const LineList& out_lines, const LineEnds& ends) {
  const std::size_t count = in_lines.size();
  if (out_lines.size() != count || in_lines.ByteSize() != out_lines.ByteSize()) return false;
  const LineEnds& in_ends = in_lines.Ends();
  for (std::size_t i = 0; i < count; ++i) {
    if (in_lines[i] != out_lines[i] || in_ends.Of(i, count) != ends.Of(i, count)) return false;
  }
  return true;
}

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

ModelSave ReplaceModelScript(const std::string& path, const RewriteRules& rules,
                             const ContentWriter& write_content, FileSystemOps& fs,
                             const std::function<bool()>& unchanged) {
  // The file a link leads to is the one rewritten, and its backup goes beside it: renaming
  // it into the link's folder could cross file systems, and the link keeps pointing at the
  // rewritten model.
  const std::string target = fs.ResolveLinks(path);
  ModelSave save;
  std::string backup;
  if (rules.backup != BackupRule::kNone) {
    backup = BackupName(target);
    save.shares_backup_name_with = OtherModelSharingBackup(target, fs);
    bool regular = false;
    const bool taken = fs.Exists(backup, &regular);
    if (rules.backup == BackupRule::kNumbered ||
        (taken && !save.shares_backup_name_with.empty())) {
      // A backup under the plain name may be the other model's: it is never replaced.
      backup = NextFreeBackup(target, fs);
    } else if (rules.backup == BackupRule::kKeep && taken && regular) {
      // Only a regular file is a backup worth keeping; a folder of that name is none, and the
      // rename below fails on it rather than leaving the model without a backup.
      backup.clear();
    }
  }
  if (backup == target && !backup.empty()) {
    // Removing the old backup would remove the model itself.
    throw CreateError(backup, "the model's own name is its backup name");
  }
  FileAttributes attributes;
  errno = 0;
  if (!fs.GetAttributes(target, attributes)) throw OpenError(path, errno);

  const std::string temp_path = WriteTemporary(fs, target, write_content, &attributes, path);
  if (unchanged && unchanged()) {
    fs.Remove(temp_path);
    return {ModelSave::Result::kUnchanged, {}, {}, 0};
  }
  if (!backup.empty()) {
    bool regular = false;
    if (fs.Exists(backup, &regular) && regular) fs.Remove(backup);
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
    if (!backup.empty()) fs.Rename(backup, target);
    fs.Remove(temp_path);
    throw CreateError(path, error);
  }
  fs.SyncFolder(FolderOf(target));
  save.backup = backup;
  // The model was renamed away (or replaced by the rename): its other names keep the old file.
  if (attributes.links > 1) save.other_links = attributes.links - 1;
  return save;
}

void RestoreBackup(const std::string& path, FileSystemOps& fs) {
  const std::string target = fs.ResolveLinks(path);
  const std::string newest = NewestBackup(target, fs);
  const std::string backup = newest.empty() ? BackupName(target) : newest;
  errno = 0;
  if (backup == target || newest.empty()) {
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

ModelSave RewriteModelScript(const std::string& path, TkvVantexer& mapper, LineList& in_lines,
                             LineList& out_lines, const MapParameters& params,
                             const RewriteRules& rules, const MapMessageSink& on_message,
                             const LineSelector& select_lines, FileSystemOps& fs) {
  in_lines = LoadLines(path, fs);
  if (select_lines) {
    const LineSelection selection = select_lines(in_lines);
    mapper.MapUV(in_lines, out_lines, params, on_message, &selection);
  } else {
    mapper.MapUV(in_lines, out_lines, params, on_message);
  }

  const ModelSave save = SaveMappedLines(path, rules, in_lines, out_lines, mapper.Summary(), fs);
  in_lines.Clear();
  out_lines.Clear();
  return save;
}

ModelSave SaveMappedLines(const std::string& path, const RewriteRules& rules,
                          const LineList& in_lines, const LineList& out_lines,
                          const MapSummary& summary, FileSystemOps& fs,
                          const LineEnds* out_ends) {
  ModelSave save;
  const LineEnds ends = out_ends != nullptr ? *out_ends : LineEndsFor(rules.line_ends, in_lines);
  if (summary.vertex_lines + summary.point_lines == 0) {
    save.result = ModelSave::Result::kNothingToDo;
  } else if (SameContent(in_lines, out_lines, ends)) {
    save.result = ModelSave::Result::kUnchanged;
  } else {
    save = ReplaceModelScript(
        path, rules,
        [&](FileSystemOps& ops, int file) { return WriteLines(ops, file, out_lines, ends); }, fs);
  }
  return save;
}

}  // namespace vantexer
