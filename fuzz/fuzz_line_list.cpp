// The line reader and writer: bytes -> lines -> bytes. Checks, besides crashes:
//  - the lines are those of a plain split at CR LF, lone CR and lone LF (no empty last line for
//    a final break, none at all for empty input);
//  - writing gives every line followed by CR LF, the same through ToBytes and through the
//    chunked writer of the file layer;
//  - reading the written bytes gives the same lines again;
//  - writing with the line ends that were read gives back the input byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system_ops.h"
#include "mapping/line_list.h"
#include "mapping/model_file.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i++];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Collects what is written to file handle 1.
class MemoryWriter : public vantexer::FileSystemOps {
 public:
  bool Write(int file, std::string_view bytes) override {
    if (file != 1) Fail("write to an unknown handle");
    written += bytes;
    return true;
  }
  std::string written;
};

bool SameLines(const vantexer::LineList& list, const std::vector<std::string>& lines) {
  if (list.size() != lines.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (list[i] != lines[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> expected = SplitLines(bytes);

  const vantexer::LineList list = vantexer::LineList::FromBytes(bytes);
  if (!SameLines(list, expected)) Fail("lines differ from the plain split");
  if (list.empty() != expected.empty()) Fail("empty()");
  if (list.ToVector() != expected) Fail("ToVector");

  std::string joined;
  for (const std::string& line : expected) joined += line + "\r\n";
  const std::string written = list.ToBytes();
  if (written != joined) Fail("ToBytes is not every line followed by CR LF");

  MemoryWriter writer;
  if (!vantexer::WriteLines(writer, 1, list)) Fail("WriteLines failed");
  if (writer.written != joined) Fail("WriteLines differs from ToBytes");

  if (!SameLines(vantexer::LineList::FromBytes(written), expected)) Fail("read back differs");

  MemoryWriter keeper;
  if (!vantexer::WriteLines(keeper, 1, list, list.Ends())) Fail("WriteLines with ends failed");
  if (keeper.written != bytes) Fail("the line ends read are not given back");

  // A list built line by line is the same list.
  vantexer::LineList added;
  for (const std::string& line : expected) added.Add(line);
  if (added.ToBytes() != joined) Fail("Add");
  return 0;
}
