#ifndef VANTEXER_MAPPING_LINE_LIST_H_
#define VANTEXER_MAPPING_LINE_LIST_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/line_ends.h"

namespace vantexer {

// An ordered list of byte-string lines without their line-end characters.
// Lines are stored back to back in one buffer so that a large model script
// costs little more than its own size; a line is never decoded.
class LineList {
 public:
  LineList() = default;
  LineList(std::initializer_list<std::string_view> lines);

  // Splits `bytes` at CR LF, at a lone CR and at a lone LF. A break at the very
  // end does not make an empty last line; empty input gives no lines. The break of each line
  // is kept in Ends().
  static LineList FromBytes(std::string bytes);

  // Every line followed by CR LF, the last one included.
  std::string ToBytes() const;
  // Every line followed by its break in `ends`.
  std::string ToBytes(const LineEnds& ends) const;

  std::size_t size() const;
  bool empty() const;
  // The view stays valid until the list is next changed.
  std::string_view operator[](std::size_t index) const;

  void Add(std::string_view line);
  // Adds a line built in place: `build` appends the line's bytes to the string it is given
  // (and does nothing else with it).
  template <typename Build>
  void AddBuilt(Build&& build) {
    build(bytes_);
    PushStart(bytes_.size());
  }
  void Clear();
  // Room for `lines` lines holding `bytes` bytes in all.
  void Reserve(std::size_t lines, std::size_t bytes);

  std::vector<std::string> ToVector() const;

  // All lines back to back, without breaks; line i is the range
  // [LineStart(i), LineStart(i + 1)) of it. For writers that stream the lines out.
  std::string_view Bytes() const { return bytes_; }
  std::size_t LineStart(std::size_t index) const {
    return wraps_.empty() ? starts_[index] : WrappedStart(index);
  }

  // Total length of the lines, breaks not counted.
  std::size_t ByteSize() const { return bytes_.size(); }

  // The breaks the lines were read with (FromBytes); for a list built otherwise, CR LF.
  const LineEnds& Ends() const { return ends_; }

 private:
  void PushStart(std::size_t start);
  std::size_t WrappedStart(std::size_t index) const;

  std::string bytes_;
  // Where line i begins in bytes_, modulo 2^32 (half the room of full offsets, for texts of a
  // few hundred megabytes); one more entry holds the end of the last line.
  std::vector<std::uint32_t> starts_{0};
  // For texts beyond 4 GiB: the index of the first start at or past each multiple of 2^32, in
  // order (an index appears more than once when one line spans several multiples).
  std::vector<std::size_t> wraps_;
  LineEnds ends_;
};

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_LINE_LIST_H_
