#include "mapping/line_list.h"

#include <algorithm>
#include <cstring>

namespace vantexer {

LineList::LineList(std::initializer_list<std::string_view> lines) {
  std::size_t bytes = 0;
  for (const auto line : lines) bytes += line.size();
  Reserve(lines.size(), bytes);
  for (const auto line : lines) Add(line);
}

LineList LineList::FromBytes(std::string bytes) {
  LineList list;
  // The breaks are squeezed out in place, so the list costs no second copy of the text.
  char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t read = 0;
  std::size_t write = 0;
  // The next LF at or after `read`, kept between lines so that a file with CR breaks only is not
  // searched to its end for every line.
  std::size_t next_lf = 0;
  while (read < size) {
    if (next_lf < read) next_lf = read;
    if (next_lf == read) {
      const void* lf = std::memchr(data + read, '\n', size - read);
      next_lf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - data) : size;
    }
    std::size_t line_end = next_lf;
    // A CR before the LF is either the first half of CR LF or a break of its own.
    if (const void* cr = std::memchr(data + read, '\r', line_end - read)) {
      line_end = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    }
    const std::size_t length = line_end - read;
    if (write != read) std::memmove(data + write, data + read, length);
    write += length;
    list.PushStart(write);
    if (line_end == size) {
      list.ends_.Record(LineBreak::kNone);
      break;
    }
    // Skip the break: CR LF, a lone CR or a lone LF.
    read = line_end + 1;
    if (data[line_end] == '\n') {
      list.ends_.Record(LineBreak::kLf);
    } else if (read < size && data[read] == '\n') {
      ++read;
      list.ends_.Record(LineBreak::kCrLf);
    } else {
      list.ends_.Record(LineBreak::kCr);
    }
  }
  // The few bytes of the breaks stay reserved: giving them back would copy the whole text.
  bytes.resize(write);
  list.bytes_ = std::move(bytes);
  return list;
}

std::string LineList::ToBytes() const {
  std::string out;
  out.reserve(bytes_.size() + 2 * size());
  for (std::size_t i = 0; i < size(); ++i) {
    out += (*this)[i];
    out += "\r\n";
  }
  return out;
}

std::string LineList::ToBytes(const LineEnds& ends) const {
  std::string out;
  const std::size_t count = size();
  out.reserve(bytes_.size() + 2 * count);
  for (std::size_t i = 0; i < count; ++i) {
    out += (*this)[i];
    out += LineBreakBytes(ends.Of(i, count));
  }
  return out;
}

std::size_t LineList::size() const { return starts_.size() - 1; }

bool LineList::empty() const { return starts_.size() == 1; }

std::string_view LineList::operator[](std::size_t index) const {
  const std::size_t start = LineStart(index);
  return std::string_view(bytes_.data() + start, LineStart(index + 1) - start);
}

void LineList::PushStart(std::size_t start) {
  const std::size_t index = starts_.size();
  while ((std::uint64_t{start} >> 32) > wraps_.size()) wraps_.push_back(index);
  starts_.push_back(static_cast<std::uint32_t>(start));
}

std::size_t LineList::WrappedStart(std::size_t index) const {
  const auto high = static_cast<std::size_t>(std::upper_bound(wraps_.begin(), wraps_.end(), index) -
                                             wraps_.begin());
  return static_cast<std::size_t>((std::uint64_t{high} << 32) + starts_[index]);
}

void LineList::Add(std::string_view line) {
  bytes_.append(line);
  PushStart(bytes_.size());
}

void LineList::Clear() {
  // Gives the memory back: a cleared list holds nothing of the last script.
  std::string().swap(bytes_);
  std::vector<std::uint32_t>{0}.swap(starts_);
  std::vector<std::size_t>().swap(wraps_);
  ends_ = LineEnds();
}

void LineList::Reserve(std::size_t lines, std::size_t bytes) {
  starts_.reserve(lines + 1);
  bytes_.reserve(bytes);
}

std::vector<std::string> LineList::ToVector() const {
  std::vector<std::string> out;
  out.reserve(size());
  for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
  return out;
}

}  // namespace vantexer
