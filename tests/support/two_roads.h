#ifndef VANTEXER_TESTS_SUPPORT_TWO_ROADS_H_
#define VANTEXER_TESTS_SUPPORT_TWO_ROADS_H_

// The two ways of mapping a model script, side by side: the line lists (LoadLines, MapUV and a
// writer) and the stream straight from the file (ModelStream). For the same bytes, parameters
// and line-end rule they must give the same output bytes, messages, summary and error.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/model_file.h"
#include "mapping/model_stream.h"

namespace vantexer::testing_support {

// A file held in memory that hands out at most `most_per_read` bytes per read, as a slow disk
// may, and fails reads at or past `fail_at` (errno EIO, as a failing disk). Any path opens it.
class MemoryFile : public FileSystemOps {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t most_per_read = std::size_t{1} << 20;
  std::uint64_t fail_at = ~std::uint64_t{0};

  int OpenForReading(const std::string&, FileIdentity& identity) override {
    identity = {};
    identity.size = bytes_.size();
    return 0;
  }
  long ReadAt(int, std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= fail_at) {
      errno = EIO;
      return -1;
    }
    if (offset >= bytes_.size()) return 0;
    const std::size_t n =
        std::min({size, bytes_.size() - static_cast<std::size_t>(offset), most_per_read});
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<long>(n);
  }
  bool Identify(int, FileIdentity& identity) override {
    identity = {};
    identity.size = bytes_.size();
    return true;
  }
  void Close(int) override {}

  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

struct RoadResult {
  bool write_failed = false;
  std::string bytes;
  std::vector<std::pair<std::size_t, std::string>> messages;
  MapSummary summary;
  bool threw = false;  // the delete-mode error
  std::size_t error_line = 0;
  std::string error;
};

inline RoadResult ByLineLists(const std::string& bytes, const MapParameters& p, LineEndRule rule) {
  RoadResult result;
  const LineList in = LineList::FromBytes(bytes);
  LineList out;
  TkvVantexer mapper;
  try {
    mapper.MapUV(in, out, p, [&](const std::string& message, std::size_t line) {
      result.messages.emplace_back(line, message);
    });
  } catch (const MapLineError& e) {
    result.threw = true;
    result.error_line = e.line_index();
    result.error = e.what();
  }
  result.summary = mapper.Summary();
  if (result.threw) return result;
  const LineEnds ends = LineEndsFor(rule, in);
  for (std::size_t i = 0; i < out.size(); ++i) {
    result.bytes += out[i];
    result.bytes += LineBreakBytes(ends.Of(i, out.size()));
  }
  return result;
}

inline RoadResult ByStream(MemoryFile& file, const MapParameters& p, LineEndRule rule,
                           const StreamOptions& options) {
  RoadResult result;
  ModelStream stream("model.rwx", p, file, options);
  try {
    result.summary = stream.Survey([&](const std::string& message, std::size_t line) {
      result.messages.emplace_back(line, message);
    });
  } catch (const MapLineError& e) {
    result.threw = true;
    result.error_line = e.line_index();
    result.error = e.what();
    return result;
  }
  result.write_failed = !stream.WriteMapped(rule, [&](std::string_view piece) {
    result.bytes += piece;
    return true;
  });
  return result;
}

// Equal, NaN to NaN included.
inline bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// What differs between two runs ("" when nothing does).
inline std::string Difference(const RoadResult& want, const RoadResult& got) {
  if (got.write_failed) return "the writer was stopped";
  if (got.bytes != want.bytes) return "output bytes";
  if (got.messages != want.messages) return "messages";
  if (got.threw != want.threw || got.error_line != want.error_line || got.error != want.error) {
    return "delete-mode error";
  }
  // After the delete-mode error no summary is used: the line lists stop part way, and the
  // stream returns none. The unreadable lines before it are in the messages, compared above.
  if (want.threw) return {};
  if (got.summary.vertex_lines != want.summary.vertex_lines ||
      got.summary.point_lines != want.summary.point_lines) {
    return "counts of rewritten lines";
  }
  if (got.summary.unreadable_lines != want.summary.unreadable_lines) return "unreadable count";
  const ProjectionBounds& a = got.summary.bounds;
  const ProjectionBounds& b = want.summary.bounds;
  if (a.Valid != b.Valid || !SameNumber(a.MinX, b.MinX) || !SameNumber(a.MaxX, b.MaxX) ||
      !SameNumber(a.MinY, b.MinY) || !SameNumber(a.MaxY, b.MaxY)) {
    return "bounds";
  }
  return {};
}

// The streamed run, at each stretch size and thread count and under both line-end rules, against
// the line lists: a description of the first difference, or "" when there is none.
inline std::string CompareRoads(const std::string& bytes, const MapParameters& p,
                                std::initializer_list<std::size_t> stretches = {1, 5, 64, 1 << 20},
                                std::initializer_list<unsigned> thread_counts = {1, 2}) {
  for (const LineEndRule rule : {LineEndRule::kKeep, LineEndRule::kCrLf}) {
    const RoadResult want = ByLineLists(bytes, p, rule);
    for (const std::size_t stretch : stretches) {
      for (const unsigned threads : thread_counts) {
        MemoryFile file(bytes);
        const std::string difference =
            Difference(want, ByStream(file, p, rule, {stretch, threads}));
        if (!difference.empty()) {
          return difference + " (stretch " + std::to_string(stretch) + ", " +
                 std::to_string(threads) + " threads, " +
                 (rule == LineEndRule::kKeep ? "kept ends" : "CR LF") + ")";
        }
      }
    }
  }
  return {};
}

}  // namespace vantexer::testing_support

#endif  // VANTEXER_TESTS_SUPPORT_TWO_ROADS_H_
