#include "mapping/chunk_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vantexer::internal {

namespace {

// Read beyond the end of a stretch at once, so that its last line is seldom read in a second
// step: model lines are rarely longer than a few hundred bytes.
constexpr std::size_t kReadAhead = 4096;

}  // namespace

void ChunkLines::Start(FileSystemOps& fs, int file, std::uint64_t file_size, std::uint64_t begin,
                       std::uint64_t end) {
  fs_ = &fs;
  file_ = file;
  file_size_ = file_size;
  begin_ = begin;
  end_ = std::min(end, file_size);
  next_ = begin;
  started_ = false;
  failed_ = false;
  error_ = 0;
  // One byte before the stretch tells whether a line begins at its first byte.
  buffer_begin_ = begin > 0 ? begin - 1 : 0;
  filled_ = 0;
  next_lf_found_ = false;
  cr_searched_ = false;
}

bool ChunkLines::Fill(std::uint64_t until) {
  until = std::min(until, file_size_);
  if (until <= BufferEnd()) return true;
  // Bytes before the line being read are done with: keeping only the rest bounds the buffer by a
  // stretch and the longest line.
  if (next_ > buffer_begin_ && started_) {
    const auto drop = static_cast<std::size_t>(std::min(next_, BufferEnd()) - buffer_begin_);
    std::memmove(buffer_.data(), buffer_.data() + drop, filled_ - drop);
    filled_ -= drop;
    buffer_begin_ += drop;
  }
  // Grow at least by half, so that a long line costs amortised constant work per byte.
  const std::uint64_t want = std::max<std::uint64_t>(until - buffer_begin_, filled_ + filled_ / 2);
  const auto size = static_cast<std::size_t>(std::min(want, file_size_ - buffer_begin_));
  if (buffer_.size() < size) buffer_.resize(size);
  while (filled_ < size) {
    const long n = fs_->ReadAt(file_, BufferEnd(), buffer_.data() + filled_, size - filled_);
    if (n <= 0) {
      // An error, or the file ended before the size it had when it was opened.
      failed_ = true;
      error_ = n < 0 ? errno : 0;
      return false;
    }
    filled_ += static_cast<std::size_t>(n);
  }
  return true;
}

bool ChunkLines::FindFirstStart() {
  if (!Fill(end_ + kReadAhead)) return false;
  if (begin_ == 0 || begin_ >= end_) return true;
  const char before = At(begin_ - 1);
  if (before == '\n') return true;
  if (before == '\r') {
    if (At(begin_) == '\n') ++next_;
    return true;
  }
  // The stretch begins inside a line of the stretch before: its first line begins after that
  // line's break. Only the stretch itself is searched, so that a line spanning many stretches is
  // not read again for each.
  const char* const from = Data(begin_);
  const char* const to = Data(end_);
  const char* const found = std::find_if(from, to, [](char c) { return c == '\n' || c == '\r'; });
  if (found == to) {
    next_ = end_;
    return true;
  }
  const std::uint64_t at = begin_ + static_cast<std::uint64_t>(found - from);
  next_ = at + 1;
  // The byte after a CR at the stretch's last byte was read ahead (or the file ends there).
  if (*found == '\r' && next_ < file_size_ && At(next_) == '\n') ++next_;
  return true;
}

bool ChunkLines::Next(std::string_view& line, std::string_view& line_break) {
  if (!started_) {
    if (!FindFirstStart()) return false;
    started_ = true;
  }
  if (failed_ || next_ >= end_) return false;
  const std::uint64_t start = next_;
  // The next LF, kept between lines so that a file with CR breaks only is not searched to its
  // end for every line.
  if (!next_lf_found_ || next_lf_ < start) {
    std::uint64_t from = start;
    next_lf_ = file_size_;
    for (;;) {
      if (from < BufferEnd()) {
        if (const void* lf =
                std::memchr(Data(from), '\n', static_cast<std::size_t>(BufferEnd() - from))) {
          next_lf_ = buffer_begin_ +
                     static_cast<std::uint64_t>(static_cast<const char*>(lf) - buffer_.data());
          break;
        }
        from = BufferEnd();
      }
      if (BufferEnd() >= file_size_) break;
      if (!Fill(BufferEnd() + kReadAhead)) return false;
    }
    next_lf_found_ = true;
  }
  // The next CR, kept likewise, so that a file without CRs is searched for them once per buffer
  // instead of once per line. Without a CR found, next_cr_ is where the search ended.
  if (!cr_searched_ || next_cr_ < start || (!cr_found_ && next_cr_ < next_lf_)) {
    const std::uint64_t from = cr_searched_ && !cr_found_ && next_cr_ >= start ? next_cr_ : start;
    const void* cr = std::memchr(Data(from), '\r', static_cast<std::size_t>(BufferEnd() - from));
    cr_found_ = cr != nullptr;
    next_cr_ = cr_found_ ? buffer_begin_ + static_cast<std::uint64_t>(static_cast<const char*>(cr) -
                                                                      buffer_.data())
                         : BufferEnd();
    cr_searched_ = true;
  }
  const std::uint64_t line_end = cr_found_ && next_cr_ < next_lf_ ? next_cr_ : next_lf_;
  line = std::string_view(Data(start), static_cast<std::size_t>(line_end - start));
  if (line_end == file_size_) {
    line_break = {};
    next_ = file_size_;
  } else if (At(line_end) == '\n') {
    line_break = std::string_view(Data(line_end), 1);
    next_ = line_end + 1;
  } else if (line_end + 1 < file_size_ && At(line_end + 1) == '\n') {
    line_break = std::string_view(Data(line_end), 2);
    next_ = line_end + 2;
  } else {
    line_break = std::string_view(Data(line_end), 1);
    next_ = line_end + 1;
  }
  return true;
}

}  // namespace vantexer::internal
