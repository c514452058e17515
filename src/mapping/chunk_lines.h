#ifndef VANTEXER_MAPPING_CHUNK_LINES_H_
#define VANTEXER_MAPPING_CHUNK_LINES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file_system_ops.h"

namespace vantexer::internal {

// The lines of one stretch of a file, read through a buffer that is kept from stretch to
// stretch, so that a file of any size is read with memory for about one stretch (and its longest
// line). The file is cut into stretches at fixed offsets; a stretch owns the lines that begin
// inside it, the line it starts in the middle of belonging to the stretch before. The lines are
// those of LineList::FromBytes: breaks are CR LF, a lone CR and a lone LF, and a break at the
// very end makes no empty last line.
class ChunkLines {
 public:
  // Prepares the lines that begin in [begin, end) of the open `file` of `file_size` bytes.
  // Reads nothing yet; Next reads as it goes. `fs` and `file` must stay valid while the lines are
  // read.
  void Start(FileSystemOps& fs, int file, std::uint64_t file_size, std::uint64_t begin,
             std::uint64_t end);

  // The next line, without its break, and the break that ends it ("\r\n", "\r", "\n", or empty
  // for a last line without one). False when the stretch has no more lines or the file could
  // not be read (then Failed() is true). The views stay valid until the next call.
  bool Next(std::string_view& line, std::string_view& line_break);

  // True iff a read failed, or the file ended before `file_size`.
  bool Failed() const { return failed_; }
  // The errno of the failed read; 0 when the file ended early.
  int Error() const { return error_; }

 private:
  // Makes the bytes up to file offset `until` (exclusive, at most the file size) readable in the
  // buffer. False on a read failure.
  bool Fill(std::uint64_t until);
  char At(std::uint64_t offset) const {
    return buffer_[static_cast<std::size_t>(offset - buffer_begin_)];
  }
  const char* Data(std::uint64_t offset) const {
    return buffer_.data() + static_cast<std::size_t>(offset - buffer_begin_);
  }
  std::uint64_t BufferEnd() const { return buffer_begin_ + filled_; }
  // Sets next_ to the first line start at or after begin_ (end_ or more when the stretch holds
  // none). False on a read failure.
  bool FindFirstStart();

  FileSystemOps* fs_ = nullptr;
  int file_ = -1;
  std::uint64_t file_size_ = 0;
  std::uint64_t begin_ = 0, end_ = 0;
  std::uint64_t next_ = 0;  // where the next line begins
  bool started_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::string buffer_;  // file bytes [buffer_begin_, buffer_begin_ + filled_)
  std::uint64_t buffer_begin_ = 0;
  std::size_t filled_ = 0;
  std::uint64_t next_lf_ = 0;  // the next LF at or after next_ when next_lf_found_
  bool next_lf_found_ = false;
  // When cr_searched_: the next CR at or after the line being read when cr_found_, else the end
  // of the bytes searched for one.
  std::uint64_t next_cr_ = 0;
  bool cr_searched_ = false;
  bool cr_found_ = false;
};

}  // namespace vantexer::internal

#endif  // VANTEXER_MAPPING_CHUNK_LINES_H_
