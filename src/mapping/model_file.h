#ifndef VANTEXER_MAPPING_MODEL_FILE_H_
#define VANTEXER_MAPPING_MODEL_FILE_H_

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "base/file_replace.h"
#include "base/file_system_ops.h"
#include "mapping/kvVantex.h"
#include "mapping/line_ends.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"

namespace vantexer {

// A model script could not be read ("Cannot open file <path>") or written
// ("Cannot create file <path>"): what() is the window's text. The error also
// tells which file or folder the system refused and why, for a message that
// names them (the command line's).
class FileError : public std::runtime_error {
 public:
  // What could not be done with path().
  enum class Step { kOpen, kWrite };

  using std::runtime_error::runtime_error;
  // `message` is the window's text; `path` the file that could not be opened or written;
  // `reason` the system's words for why (see SystemReason), empty when not known; `folder` the
  // folder that refused a new file, when that was the trouble.
  FileError(const std::string& message, Step step, std::string path, std::string reason,
            std::string folder = {})
      : std::runtime_error(message),
        step_(step),
        path_(std::move(path)),
        reason_(std::move(reason)),
        folder_(std::move(folder)) {}

  Step step() const noexcept { return step_; }
  // Empty when the error was made from a message alone.
  const std::string& path() const noexcept { return path_; }
  // The system's reason ("No such file or directory"); empty when not known.
  const std::string& reason() const noexcept { return reason_; }
  // The folder in which no file could be created; empty when the folder was not the trouble.
  const std::string& folder() const noexcept { return folder_; }

 private:
  Step step_ = Step::kOpen;
  std::string path_, reason_, folder_;
};

// Makes the selection of a scoped run from the lines as loaded (see MapUV).
using LineSelector = std::function<LineSelection(const LineList& lines)>;

// What an in-place rewrite does with the backup name. Only a regular file counts as a backup.
enum class BackupRule {
  kReplace,   // the model's old content becomes the backup, replacing an existing one
  kKeep,      // as kReplace when there is no backup yet; an existing backup is left alone
  kNone,      // no backup is made; an existing one is left alone
  kNumbered,  // the old content takes the next free backup name (NumberedBackupName); every
              // earlier backup is left alone
};

// How RewriteModelScript writes a model back. The defaults are the window's rules.
struct RewriteRules {
  LineEndRule line_ends = LineEndRule::kCrLf;
  BackupRule backup = BackupRule::kReplace;
};

// What an in-place rewrite did.
struct ModelSave {
  enum class Result {
    kWritten,      // the new content took the model's name
    kUnchanged,    // the new content was the model's own bytes: nothing on disk changed
    kNothingToDo,  // no line was worked: nothing on disk changed
  };
  Result result = Result::kWritten;
  // The backup made, where the old content now is; empty when none was made.
  std::string backup;
  // Another model beside this one whose backup takes the same name (a.RWX beside a.rwx); empty
  // when there is none. An existing backup under that name may be the other model's, so it was
  // left alone and the old content took the next numbered name.
  std::string shares_backup_name_with;
  // How many other names (hard links) the model had: they keep the old content, as the new
  // content is a new file.
  unsigned other_links = 0;
};

// "model.rwx" -> "model.bak", "model" -> "model.bak",
// "my.models/scene" -> "my.models/scene.bak": the extension (from the last
// "." after the last "/") is replaced by ".bak", or ".bak" is appended.
std::string BackupName(const std::string& path);

// The backup name numbered `number`: BackupName(path) for 0, else "model.1.bak", "model.2.bak",
// ... beside it.
std::string NumberedBackupName(const std::string& path, unsigned number);

// The newest backup of the model at `path` that is a regular file: the highest numbered one,
// else BackupName(path); empty when there is none. `path` is taken as it is (links not followed).
std::string NewestBackup(const std::string& path, FileSystemOps& fs = FileSystemOps::Real());

// Reads the file's lines (see LineList::FromBytes). Throws FileError
// "Cannot open file <path>" when the file cannot be read or is no regular file.
LineList LoadLines(const std::string& path, FileSystemOps& fs = FileSystemOps::Real());

// ContentWriter (base/file_replace.h): writes a file's whole content to an open file through
// `fs`, false on failure.

// Writes the content that `write_content` gives to `path`, creating the file anew. A regular
// file is written beside its final place and then moved there, so a failure (an exception from
// `write_content` included, which passes on) leaves whatever was at `path` as it was; a device
// or a pipe is written directly. Throws FileError "Cannot create file <path>".
void SaveContent(const std::string& path, const ContentWriter& write_content,
                 FileSystemOps& fs = FileSystemOps::Real());

// SaveContent of every line followed by its break in `ends` (by default CR LF, the last line
// included).
void SaveLines(const std::string& path, const LineList& lines, const LineEnds& ends = {},
               FileSystemOps& fs = FileSystemOps::Real());

// Writes every line followed by its break in `ends` to an open file; false on failure.
bool WriteLines(FileSystemOps& fs, int file, const LineList& lines, const LineEnds& ends = {});

// The breaks that `rule` gives the rewrite of `in_lines`: their own (kKeep) or CR LF.
LineEnds LineEndsFor(LineEndRule rule, const LineList& in_lines);

// Rewrites the model script at `path` in place: load into in_lines, MapUV
// into out_lines, then keep the old file as BackupName(path) and put the new
// content under `path`, clearing both lists on success. When no line is
// worked (kNothingToDo), or the new content is byte for byte the old
// (kUnchanged), nothing on disk is touched: no backup, no new file. `rules` choose the
// line ends of the new content and whether the backup is made (see
// RewriteRules); with a backup rule that makes none, the new file simply
// replaces the model. A scoped run passes
// `select_lines`, which is called once with the loaded lines and gives the
// selection MapUV takes (it must be given when params.scope is not empty).
//
// The engine finishes before the disk is touched. The new content is then
// written to a temporary file in the same folder (with the model's permission
// bits and owner), the old backup is removed, the model is renamed to the
// backup name and the temporary file to the model's name. Whatever fails,
// the old model stays complete under its own name or the backup name, and no
// half-written file is ever left under the model's name or as a leftover.
// When the model cannot be renamed to its backup name, it is left untouched
// and the rewrite fails ("Cannot create file <backup>"), as it does for a
// model whose own name is its backup name (model.bak).
//
// A model behind a symbolic link: the file the link leads to is rewritten and
// its backup made beside it (named after it); the link stays as it was. A
// model with other names (hard links) becomes a new file, and the other names
// keep the old one (ModelSave::other_links). When another model beside it
// has the same backup name (a.RWX beside a.rwx), a backup under that name is
// never replaced: the old content takes the next numbered name instead.
//
// Throws FileError, or MapLineError (delete mode) with nothing on disk
// changed.
ModelSave RewriteModelScript(const std::string& path, TkvVantexer& mapper, LineList& in_lines,
                             LineList& out_lines, const MapParameters& params,
                             const RewriteRules& rules = {}, const MapMessageSink& on_message = {},
                             const LineSelector& select_lines = {},
                             FileSystemOps& fs = FileSystemOps::Real());

// Swaps the model script at `path` with its newest backup (NewestBackup), so that a second call undoes
// the first; when the model itself is gone, the backup takes its name. A model behind a
// symbolic link: the file the link leads to and the backup beside it, as a rewrite makes it.
// The swap is one step where the file system allows it, otherwise three renames through a
// temporary name that are undone when one fails: both contents stay, each under one of the two
// names. Throws FileError (naming the backup) when there is no backup or the swap fails.
void RestoreBackup(const std::string& path, FileSystemOps& fs = FileSystemOps::Real());

// The disk half of RewriteModelScript, for a new content that is ready to be written: the
// content that `write_content` gives replaces the model at `path` by the steps and with the
// promises told there (`rules` choose the backup; the line ends are the writer's business). When
// `unchanged` is given and says, once the content is written, that it was the model's own bytes,
// the temporary file is removed and nothing else happens (kUnchanged). An exception from
// `write_content` passes on, the temporary file gone and the model as it was.
ModelSave ReplaceModelScript(const std::string& path, const RewriteRules& rules,
                             const ContentWriter& write_content,
                             FileSystemOps& fs = FileSystemOps::Real(),
                             const std::function<bool()>& unchanged = {});

// True iff `out_lines`, each followed by its break in `ends`, are byte for byte `in_lines` as read.
bool SameContent(const LineList& in_lines, const LineList& out_lines, const LineEnds& ends);

// The disk half of RewriteModelScript for lines mapped already (`summary` is the run's): nothing
// is touched when the run worked no line (kNothingToDo) or `out_lines` with the breaks `rules`
// give are `in_lines`' own bytes (kUnchanged); otherwise ReplaceModelScript of them. `out_ends`,
// when given, are the breaks of `out_lines` (a rewrite that added lines), instead of `rules`'.
ModelSave SaveMappedLines(const std::string& path, const RewriteRules& rules,
                          const LineList& in_lines, const LineList& out_lines,
                          const MapSummary& summary, FileSystemOps& fs = FileSystemOps::Real(),
                          const LineEnds* out_ends = nullptr);

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_MODEL_FILE_H_
