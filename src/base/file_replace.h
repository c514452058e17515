#ifndef VANTEXER_BASE_FILE_REPLACE_H_
#define VANTEXER_BASE_FILE_REPLACE_H_

#include <functional>
#include <optional>
#include <string>

#include "base/file_system_ops.h"

namespace vantexer {

// The file steps that the model save and the settings save share: a new file written beside its
// final place and then renamed there, so that a failure (a full disk, a program that dies while
// writing) leaves the old file whole. Every step goes through FileSystemOps; failures are
// reported by value with the system's errno, and each caller words its own message.

// Writes a file's whole content to an open file through `fs`: false on failure (errno tells why).
using ContentWriter = std::function<bool(FileSystemOps& fs, int file)>;

// Why a file step failed.
struct FileFailure {
  int error = 0;       // errno; 0 when not known
  std::string folder;  // the folder that took no new file, when that was the trouble
};

// The folder of `path`: "." for a bare name, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// Writes the content that `write_content` gives to a new file beside `target`, named after it
// (".vantexer-XXXXXX.tmp" added, a long name cut to fit), gives it `attributes` when not null
// (it is readable by its owner only until then) and makes sure it is on the disk. Returns the
// new file's path, or nullopt with `failure` filled and nothing left behind. An exception from
// `write_content` passes on, the new file gone.
std::optional<std::string> WriteTemporaryBeside(FileSystemOps& fs, const std::string& target,
                                                const ContentWriter& write_content,
                                                const FileAttributes* attributes,
                                                FileFailure& failure);

// What ReplaceFile does with an existing file whose folder takes no new file.
enum class FolderRefusal {
  kFail,       // nothing is written
  kWriteOver,  // the file itself is written over (no longer safe from a failure half way)
};

// The one atomic replace: the content that `write_content` gives goes to `path` (to the file a
// symbolic link leads to; the link stays). A regular file, or none yet, is written beside its
// place by WriteTemporaryBeside, keeping an existing file's attributes, and then renamed over it,
// so a failure leaves whatever was at `path` as it was; a device or a pipe is written directly.
// Returns true, or false with `failure` filled. An exception from `write_content` passes on with
// the same promise.
bool ReplaceFile(const std::string& path, const ContentWriter& write_content, FileSystemOps& fs,
                 FolderRefusal folder_refusal, FileFailure& failure);

}  // namespace vantexer

#endif  // VANTEXER_BASE_FILE_REPLACE_H_
