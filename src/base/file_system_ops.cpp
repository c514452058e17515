#include "base/file_system_ops.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/interrupts.h"

namespace vantexer {

std::string SystemReason(int error) {
  if (error == 0) return {};
  if (error == kNotARegularFile) return "not a regular file";
  return std::generic_category().message(error);
}

namespace {

// Closes a file that cannot be used, leaving errno as `error`.
void CloseLeavingError(int fd, int error) {
  ::close(fd);
  errno = error;
}

// True iff the open file is a regular file, whose status `st` receives; otherwise the file is
// closed and errno tells why (EISDIR or kNotARegularFile when it is no regular file).
bool KeepIfRegular(int fd, struct stat& st) {
  if (::fstat(fd, &st) != 0) {
    CloseLeavingError(fd, errno);
    return false;
  }
  if (S_ISREG(st.st_mode)) return true;
  CloseLeavingError(fd, S_ISDIR(st.st_mode) ? EISDIR : kNotARegularFile);
  return false;
}

}  // namespace

// The file layer is the one place that talks to the operating system (POSIX): standard C++ has
// no exclusive create, no flush to the disk and no way to keep a file's owner.

FileSystemOps& FileSystemOps::Real() {
  static FileSystemOps ops;
  return ops;
}

bool FileSystemOps::ReadFile(const std::string& path, std::string& bytes) {
  // Non-blocking, so that a pipe with no writer is refused instead of waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  if (!KeepIfRegular(fd, st)) return false;
  bytes.clear();
  // The size is a hint: the file may still grow or shrink while it is read.
  bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (InterruptSignal() != 0) {
      CloseLeavingError(fd, EINTR);
      bytes.clear();
      return false;
    }
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (n < 0) {
      if (errno == EINTR) continue;
      CloseLeavingError(fd, errno);
      bytes.clear();
      return false;
    }
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(filled);
  return true;
}

namespace {

FileIdentity IdentityOf(const struct stat& st) {
  FileIdentity id;
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.inode = static_cast<std::uint64_t>(st.st_ino);
  id.modified_ns =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  id.changed_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  return id;
}

}  // namespace

int FileSystemOps::OpenForReading(const std::string& path, FileIdentity& identity) {
  // Non-blocking, so that a pipe with no writer is refused instead of waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (!KeepIfRegular(fd, st)) return -1;
  identity = IdentityOf(st);
  // The file is read from start to end (twice by a rewrite): the system may read ahead further.
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return fd;
}

long FileSystemOps::ReadAt(int file, std::uint64_t offset, char* buffer, std::size_t size) {
  for (;;) {
    if (InterruptSignal() != 0) {
      errno = EINTR;
      return -1;
    }
    const ssize_t n = ::pread(file, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    return static_cast<long>(n);
  }
}

bool FileSystemOps::Identify(int file, FileIdentity& identity) {
  struct stat st {};
  if (::fstat(file, &st) != 0) return false;
  identity = IdentityOf(st);
  return true;
}

void FileSystemOps::Close(int file) { ::close(file); }

std::string FileSystemOps::ResolveLinks(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(path, ec)) return path;
  const auto target = std::filesystem::canonical(path, ec);
  return ec ? path : target.string();
}

bool FileSystemOps::Exists(const std::string& path, bool* regular) {
  struct stat st {};
  const bool found = ::stat(path.c_str(), &st) == 0;
  if (regular) *regular = found && S_ISREG(st.st_mode);
  if (found) return true;
  return ::lstat(path.c_str(), &st) == 0;
}

bool FileSystemOps::GetAttributes(const std::string& path, FileAttributes& attributes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  attributes.mode = static_cast<unsigned>(st.st_mode & 07777);
  attributes.owner = static_cast<unsigned>(st.st_uid);
  attributes.group = static_cast<unsigned>(st.st_gid);
  attributes.links = static_cast<unsigned>(st.st_nlink);
  return true;
}

bool FileSystemOps::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  return !ec;
}

int FileSystemOps::CreateNew(const std::string& path, bool private_access) {
  const mode_t mode = private_access ? 0600 : 0666;
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int FileSystemOps::OpenExisting(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool FileSystemOps::Write(int file, std::string_view bytes) {
  while (!bytes.empty()) {
    // An interrupted program writes no more: the save fails and its temporary file goes.
    if (InterruptSignal() != 0) {
      errno = EINTR;
      return false;
    }
    const ssize_t n = ::write(file, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Start writing what is new to the disk now, without waiting for it, so that the flush at
  // the end has less to wait for. Files that cannot be flushed refuse this, which is no failure.
  ::sync_file_range(file, 0, 0, SYNC_FILE_RANGE_WRITE);
  return true;
}

bool FileSystemOps::FlushData(int file) {
  if (::fdatasync(file) == 0) return true;
  // Pipes and terminals cannot be flushed to a disk.
  return errno == EINVAL || errno == EROFS;
}

bool FileSystemOps::Finish(int file, const FileAttributes* attributes) {
  if (attributes) {
    // Best effort: some file systems keep no owner or permission bits, and only the superuser
    // may give a file away. The content matters more than these.
    struct stat st {};
    if (::fstat(file, &st) == 0 &&
        (st.st_uid != attributes->owner || st.st_gid != attributes->group)) {
      [[maybe_unused]] const int ignored = ::fchown(file, static_cast<uid_t>(attributes->owner),
                                                    static_cast<gid_t>(attributes->group));
    }
    [[maybe_unused]] const int ignored = ::fchmod(file, static_cast<mode_t>(attributes->mode));
  }
  struct stat st {};
  // Pipes and terminals cannot be flushed to a disk; that is no failure.
  const bool synced = ::fstat(file, &st) != 0 || !S_ISREG(st.st_mode) || ::fsync(file) == 0;
  const int sync_error = errno;
  const bool closed = ::close(file) == 0;
  if (!synced) errno = sync_error;
  return synced && closed;
}

void FileSystemOps::Abandon(int file) { ::close(file); }

bool FileSystemOps::Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool FileSystemOps::Rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileSystemOps::Exchange(const std::string& a, const std::string& b) {
#ifdef RENAME_EXCHANGE
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
#else
  // The browser build has no files of its own to swap.
  static_cast<void>(a);
  static_cast<void>(b);
  errno = ENOSYS;
  return false;
#endif
}

void FileSystemOps::SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace vantexer
