#ifndef VANTEXER_MAPPING_MODEL_STREAM_H_
#define VANTEXER_MAPPING_MODEL_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/file_system_ops.h"
#include "mapping/kvVantex.h"
#include "mapping/line_ends.h"
#include "mapping/map_parameters.h"
#include "mapping/model_file.h"

namespace vantexer {

// How a streamed run reads its file.
struct StreamOptions {
  // The file is worked in stretches of this many bytes (at least 1), one thread to a stretch.
  std::size_t chunk_bytes = std::size_t{1} << 20;
  // Threads that work stretches at once; 0 for one per processor core.
  unsigned threads = 0;
  // A rewrite in place has the disk make its new file durable behind the writer each time this
  // many bytes were written (0: only at the end), so that the flush at the end has little left.
  std::uint64_t flush_bytes = std::uint64_t{8} << 20;
};

// Told the share of a streamed run done (above 0, up to 1) each time a stretch is taken, on the
// calling thread: the first pass makes the first half, the second pass the other.
using StreamProgress = std::function<void(double share)>;

// A model script mapped straight from its file in two passes, instead of being held in line
// lists: the first pass finds the worked lines and the bounds, the second makes the output lines
// and hands them on as it goes. Memory stays at a few stretches whatever the file's size (plus
// its longest line); the stretches are worked on several threads, and taken in order.
//
// Same file, same parameters, same line-end rule: the output is byte for byte what MapUV and
// the line-list writers give, and so are the messages, the summary and the delete-mode error.
class ModelStream {
 public:
  // Opens the model script at `path`. Throws FileError "Cannot open file <path>" when it cannot
  // be read or is not a regular file. params.scope must be empty: a scoped run needs the
  // selection that the model reader makes from the whole script.
  ModelStream(const std::string& path, const MapParameters& params,
              FileSystemOps& fs = FileSystemOps::Real(), const StreamOptions& options = {});
  ~ModelStream();
  ModelStream(const ModelStream&) = delete;
  ModelStream& operator=(const ModelStream&) = delete;

  // The first pass. Calls `on_message` for each worked line whose numbers cannot be read, in line
  // order, and returns what MapUV's Summary() would hold. In delete mode a number that cannot be
  // read throws MapLineError once every message is out, as MapUV does. Throws FileError "Cannot
  // open file <path>" when the file cannot be read.
  const MapSummary& Survey(const MapMessageSink& on_message = {});

  // The second pass, after Survey: the output lines, each followed by its break under
  // `line_ends`, handed to `write` in order in pieces of about a stretch. Stops and returns
  // false as soon as `write` does. Throws FileError "Cannot open file <path> (it changed while
  // it was read)" when the file is not the one Survey read, or "Cannot open file <path>" when it
  // cannot be read.
  bool WriteMapped(LineEndRule line_ends, const std::function<bool(std::string_view)>& write);

  // True iff everything the last WriteMapped handed on was the file's own bytes, in order.
  bool Unchanged() const;

  // Bytes of the file when it was opened.
  std::uint64_t FileSize() const;

  // Tells `progress` how far the passes are from now on.
  void SetProgress(StreamProgress progress);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// RewriteModelScript without the line lists: ModelStream's first pass, then its second writing
// straight into the temporary file of ReplaceModelScript, so that the model is never held in
// memory. The same messages, summary and delete-mode error (with nothing on disk changed), the
// same line ends, backup, failures and promises. A model that changes while it is read is
// refused, "Cannot open file <path> (it changed while it was read)", and stays as it is.
// Nothing on disk changes when no line is worked (kNothingToDo) or the new content is the
// model's own bytes (kUnchanged: the temporary file, compared while written, is removed).
struct StreamedRewrite {
  MapSummary summary;
  ModelSave save;
};
StreamedRewrite StreamModelScript(const std::string& path, const MapParameters& params,
                             const RewriteRules& rules, const MapMessageSink& on_message = {},
                             FileSystemOps& fs = FileSystemOps::Real(),
                             const StreamOptions& options = {},
                             const StreamProgress& progress = {});

// How many threads a streamed run uses for `threads` (StreamOptions::threads).
unsigned StreamThreads(unsigned threads);

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_MODEL_STREAM_H_
