#ifndef VANTEXER_BASE_FILE_SYSTEM_OPS_H_
#define VANTEXER_BASE_FILE_SYSTEM_OPS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantexer {

// Who may do what with a file, copied from a file to the new one that replaces it.
struct FileAttributes {
  unsigned mode = 0;  // permission bits
  unsigned owner = 0;
  unsigned group = 0;
  // The names the file has (hard links); read, never given to a new file.
  unsigned links = 1;
};

// What tells whether a file was changed between two looks at it.
struct FileIdentity {
  std::uint64_t size = 0;
  std::uint64_t device = 0, inode = 0;
  std::int64_t modified_ns = 0, changed_ns = 0;  // content and status change times

  bool operator==(const FileIdentity&) const = default;
};

// errno of a file that was opened but is no regular file (a folder gives EISDIR).
inline constexpr int kNotARegularFile = -1;

// The system's words for an errno value ("No such file or directory"), "not a regular file" for
// kNotARegularFile; empty for 0 (no reason known).
std::string SystemReason(int error);

// The disk operations behind reading and writing model scripts and the settings file, one call
// per step, so that a test can make any step fail (or watch the disk between steps). The default
// implementation works on the real disk; every operation reports failure by its result, never by
// throwing, and leaves the system's reason in errno (a test double may leave 0 there: no reason
// known).
class FileSystemOps {
 public:
  virtual ~FileSystemOps() = default;

  // The one shared instance that works on the real disk.
  static FileSystemOps& Real();

  // Reads the whole regular file at `path` into `bytes`. False if it cannot be opened or read,
  // or is not a regular file (a folder, a pipe, a device: errno EISDIR or kNotARegularFile).
  virtual bool ReadFile(const std::string& path, std::string& bytes);
  // Opens the regular file at `path` for reading; -1 if it cannot be opened or is not a regular
  // file. `identity` receives the file's size and what changes when it is written.
  virtual int OpenForReading(const std::string& path, FileIdentity& identity);
  // Reads up to `size` bytes at `offset` of a file opened for reading: how many were read (0 at
  // the end of the file), or -1 on failure. Several threads may read the same file at once.
  virtual long ReadAt(int file, std::uint64_t offset, char* buffer, std::size_t size);
  // The identity of an open file now; false on failure.
  virtual bool Identify(int file, FileIdentity& identity);
  // Closes a file opened for reading.
  virtual void Close(int file);

  // The file that `path` leads to through symbolic links (`path` itself when it is none, or
  // when the links cannot be followed).
  virtual std::string ResolveLinks(const std::string& path);
  // True iff something exists at `path` (a dangling link counts); `regular` tells whether it is
  // a regular file (after links are followed).
  virtual bool Exists(const std::string& path, bool* regular = nullptr);
  virtual bool GetAttributes(const std::string& path, FileAttributes& attributes);
  // The names of the entries in `folder` ("." and ".." left out), in no order; false when it
  // cannot be read.
  virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names);

  // Creates the file `path`, which must not exist yet, for writing; `private_access` makes it
  // readable by its owner only (until Finish copies other attributes), otherwise it gets the
  // usual access for new files. Returns a handle, or -1.
  virtual int CreateNew(const std::string& path, bool private_access);
  // Opens the existing file `path` (a device or a pipe) for writing, emptying it; -1 on failure.
  virtual int OpenExisting(const std::string& path);
  // Writes all of `bytes` to the file; false on any failure, a full disk included.
  virtual bool Write(int file, std::string_view bytes);
  // Makes what was written to the file so far durable, while it stays open for writing (another
  // thread may be writing it meanwhile). False on failure; a file that cannot be flushed (a pipe,
  // a terminal) is no failure.
  virtual bool FlushData(int file);
  // Gives the file `attributes` (when not null, as far as allowed), makes sure its content is
  // on the disk and closes it. False if the content may not have reached the disk. The handle
  // is closed whatever the result.
  virtual bool Finish(int file, const FileAttributes* attributes);
  // Closes a file after a failure.
  virtual void Abandon(int file);

  // Removes a file (never a folder).
  virtual bool Remove(const std::string& path);
  // Renames a file within its folder, replacing a file of the new name.
  virtual bool Rename(const std::string& from, const std::string& to);
  // Swaps the names of two files in one folder in one step; false (errno EINVAL or ENOSYS when
  // the file system cannot) on failure, both left as they were.
  virtual bool Exchange(const std::string& a, const std::string& b);
  // Makes the renames in `folder` durable, as far as the system allows.
  virtual void SyncFolder(const std::string& folder);
};

}  // namespace vantexer

#endif  // VANTEXER_BASE_FILE_SYSTEM_OPS_H_
