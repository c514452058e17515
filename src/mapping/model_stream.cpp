#include "mapping/model_stream.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/flush_behind.h"
#include "base/thread_count.h"
#include "mapping/chunk_lines.h"
#include "mapping/line_text.h"
#include "mapping/model_file.h"
#include "mapping/model_line.h"
#include "mapping/number_text.h"
#include "mapping/ordered_chunks.h"
#include "mapping/projection.h"

namespace vantexer {

namespace {

using internal::LineKind;

// A line of a stretch that the first pass hands to the ordered walk: a section marker or a
// workable line.
struct LineRecord {
  std::uint32_t line = 0;  // from the stretch's first line
  LineKind kind = LineKind::kOther;
  bool opens_section = false;
  bool workable = false;
  // 0 readable; 1 unreadable, reported in the first pass; 2 unreadable in delete mode's late
  // reading, which ends the run. The field's text is the next one in `fields`.
  std::uint8_t failure = 0;
  PlanePoint turned;
};

// The bounds of the turned points of a stretch, kept so that adding them to the bounds of the
// stretches before gives exactly what including each point in order would
// (ProjectionBounds::IncludePoint): the first point as it is, and the extremes of the others,
// NaN left out and the earlier of equal values kept, as the comparisons there do.
class StretchBounds {
 public:
  void Include(const PlanePoint& p) {
    if (!any_) {
      first_ = p;
      any_ = true;
      return;
    }
    if (p.x > max_x_) max_x_ = p.x;
    if (p.x < min_x_) min_x_ = p.x;
    if (p.y > max_y_) max_y_ = p.y;
    if (p.y < min_y_) min_y_ = p.y;
  }
  void AddTo(ProjectionBounds& bounds) const {
    if (!any_) return;
    bounds.IncludePoint(first_.x, first_.y);
    if (max_x_ > bounds.MaxX) bounds.MaxX = max_x_;
    if (min_x_ < bounds.MinX) bounds.MinX = min_x_;
    if (max_y_ > bounds.MaxY) bounds.MaxY = max_y_;
    if (min_y_ < bounds.MinY) bounds.MinY = min_y_;
  }

 private:
  static constexpr double kInfinity = std::numeric_limits<double>::infinity();
  bool any_ = false;
  PlanePoint first_;
  double min_x_ = kInfinity, max_x_ = -kInfinity, min_y_ = kInfinity, max_y_ = -kInfinity;
};

// What the first pass learns of one stretch, kept for the second pass to hold the file to.
struct StretchFacts {
  bool inside_at_start = false;  // the region at the stretch's first line
  std::uint32_t lines = 0;
  std::uint32_t worked = 0;  // lines rewritten
};

// Each slot is worked by one thread at a time and written for every line: slots on cache lines of
// their own keep the threads from slowing each other down.
struct alignas(64) Slot {
  internal::ChunkLines lines;
  std::string scratch;
  // First pass. Without a section, only the lines that cannot be read are recorded, and the
  // others are summed up here.
  std::vector<LineRecord> records;
  std::vector<std::string> fields;
  StretchBounds bounds;
  std::uint32_t vertex_lines = 0, point_lines = 0;
  // Second pass.
  std::string out;
  bool inside_at_end = false;
  // Both.
  std::uint32_t line_count = 0;
  std::uint32_t worked = 0;
  bool changed = false;  // the second pass found the file other than the first had
  bool same = true;      // the second pass's output so far is the stretch's own bytes
};

}  // namespace

unsigned StreamThreads(unsigned threads) { return std::clamp(ThreadCount(threads), 1u, 16u); }

struct ModelStream::State {
  FileSystemOps& fs;
  std::string path;
  MapParameters params;
  StreamOptions options;
  int file = -1;
  FileIdentity identity;
  std::string section;  // trimmed
  internal::WorkRules rules;
  Rotation rotation;
  MapSummary summary;
  std::vector<StretchFacts> stretches;
  bool surveyed = false;
  bool mapping = false;  // the worked lines are rewritten (not all copied)
  StreamProgress progress;
  bool unchanged = false;  // the last WriteMapped handed on the file's own bytes

  State(FileSystemOps& f, const std::string& p, const MapParameters& mp, const StreamOptions& o)
      : fs(f), path(p), params(mp), options(o) {}

  std::size_t StretchCount() const {
    return static_cast<std::size_t>((identity.size + options.chunk_bytes - 1) /
                                    options.chunk_bytes);
  }
  std::vector<Slot> MakeSlots() const {
    // Twice the threads: each can work one stretch while the one before waits to be taken.
    return std::vector<Slot>(2 * StreamThreads(options.threads));
  }
  void StartStretch(Slot& slot, std::size_t index) const {
    const std::uint64_t begin = index * static_cast<std::uint64_t>(options.chunk_bytes);
    slot.lines.Start(fs, file, identity.size, begin, begin + options.chunk_bytes);
    slot.line_count = 0;
    slot.worked = 0;
    slot.changed = false;
    slot.same = true;
  }
  // Tells `progress` that stretch `index` of pass `pass` (0 or 1) was taken.
  void Progress(int pass, std::size_t index) const {
    if (!progress) return;
    const double count = static_cast<double>(StretchCount());
    progress((pass + static_cast<double>(index + 1) / count) / 2);
  }
  [[noreturn]] void ThrowUnreadable(std::string reason) const {
    throw FileError("Cannot open file " + path, FileError::Step::kOpen, path, std::move(reason));
  }
  [[noreturn]] void ThrowUnreadable(const internal::ChunkLines& lines) const {
    ThrowUnreadable(lines.Error() != 0 ? SystemReason(lines.Error()) : kChangedWhileRead);
  }
  [[noreturn]] void ThrowChanged() const {
    throw FileError("Cannot open file " + path + " (" + kChangedWhileRead + ")",
                    FileError::Step::kOpen, path, kChangedWhileRead);
  }
  static constexpr const char* kChangedWhileRead = "it changed while it was read";
};

ModelStream::ModelStream(const std::string& path, const MapParameters& params, FileSystemOps& fs,
                         const StreamOptions& options)
    : state_(std::make_unique<State>(fs, path, params, options)) {
  if (!params.scope.empty()) {
    throw std::invalid_argument("a scoped mapping run needs the selection of its lines");
  }
  if (!params.projection.LineForLine()) {
    throw std::invalid_argument("a whole-model projection needs the model's faces");
  }
  State& s = *state_;
  s.options.chunk_bytes = std::max<std::size_t>(options.chunk_bytes, 1);
  s.file = fs.OpenForReading(path, s.identity);
  if (s.file < 0) s.ThrowUnreadable(SystemReason(errno));
  s.section = std::string(Trim(params.SectionName));
  s.rules.accept_point = params.AcceptPoint;
  s.rules.read_numbers = !params.DeleteUV;
  s.rules.section = s.section;
  s.rotation = MakeRotation(params.AxisX, params.AxisY, params.AxisZ, params.AngleDeg);
}

ModelStream::~ModelStream() {
  if (state_->file >= 0) state_->fs.Close(state_->file);
}

std::uint64_t ModelStream::FileSize() const { return state_->identity.size; }

void ModelStream::SetProgress(StreamProgress progress) { state_->progress = std::move(progress); }

const MapSummary& ModelStream::Survey(const MapMessageSink& on_message) {
  State& s = *state_;
  s.summary = {};
  const bool use_section = !s.section.empty();
  const bool delete_uv = s.params.DeleteUV;
  const std::size_t count = s.StretchCount();
  s.stretches.assign(count, {});
  std::vector<Slot> slots = s.MakeSlots();

  internal::WorkedRegion region(use_section);
  std::size_t first_line = 0;  // of the stretch being taken
  // Delete mode's first unreadable number, which ends the run after the messages.
  std::optional<MapLineError> late_error;
  std::size_t vertex_lines = 0, point_lines = 0;

  auto work = [&s, use_section](std::size_t index, Slot& slot) {
    s.StartStretch(slot, index);
    slot.records.clear();
    slot.fields.clear();
    slot.bounds = {};
    slot.vertex_lines = slot.point_lines = 0;
    std::string_view line, line_break;
    for (std::uint32_t i = 0; slot.lines.Next(line, line_break); ++i) {
      slot.line_count = i + 1;
      if (index == 0 && i == 0) line.remove_prefix(internal::ByteOrderMarkLength(line));
      const internal::LineReading r = internal::ReadWorkLine(line, slot.scratch, s.rules);
      if (!r.workable && r.kind != LineKind::kSectionBegin && r.kind != LineKind::kSectionEnd) {
        continue;
      }
      LineRecord record{i, r.kind, r.opens_section, r.workable, 0, {}};
      if (r.workable) {
        if (!r.readable) {
          record.failure = 1;
          slot.fields.emplace_back(r.bad_field);
        } else if (!s.rules.read_numbers) {
          // Delete mode reads the numbers from the pieces of the rewrite only.
          const bool vertex = r.kind == LineKind::kVertex;
          const internal::RewritePieces pieces =
              internal::SplitWorkedLine(line, vertex, slot.scratch, r.coordinates_end);
          Point3 position;
          std::string_view bad_field;
          if (!internal::ReadFields(pieces.fields, position, bad_field)) {
            record.failure = 2;
            slot.fields.emplace_back(bad_field);
          }
        } else {
          record.turned = TurnToPlane(s.rotation.Matrix, r.position);
        }
      }
      if (!use_section && record.failure == 0) {
        // The whole script is the region: a workable line is worked, and markers mean nothing.
        if (r.workable) {
          if (s.rules.read_numbers) slot.bounds.Include(record.turned);
          ++(r.kind == LineKind::kVertex ? slot.vertex_lines : slot.point_lines);
        }
        continue;
      }
      slot.records.push_back(record);
    }
  };

  auto take = [&](std::size_t index, Slot& slot) {
    if (slot.lines.Failed()) s.ThrowUnreadable(slot.lines);
    StretchFacts& facts = s.stretches[index];
    facts.inside_at_start = region.Inside();
    facts.lines = slot.line_count;
    const std::string* next_field = slot.fields.data();
    for (const LineRecord& record : slot.records) {
      const std::string* field = record.failure != 0 ? next_field++ : nullptr;
      if (!region.Takes(record.kind, record.opens_section) || !record.workable) continue;
      const std::size_t line_index = first_line + record.line;
      if (record.failure == 1) {
        ++s.summary.unreadable_lines;
        if (on_message) on_message(NumberFormatMessage(*field), line_index);
        continue;
      }
      if (late_error) continue;
      if (record.failure == 2) {
        late_error.emplace(*field, line_index);
        continue;
      }
      if (!delete_uv) s.summary.bounds.IncludePoint(record.turned.x, record.turned.y);
      ++(record.kind == LineKind::kVertex ? vertex_lines : point_lines);
      ++facts.worked;
    }
    if (!use_section) {
      // The lines after delete mode's error are counted too, but then no count is used.
      slot.bounds.AddTo(s.summary.bounds);
      vertex_lines += slot.vertex_lines;
      point_lines += slot.point_lines;
      facts.worked += slot.vertex_lines + slot.point_lines;
    }
    first_line += slot.line_count;
    s.Progress(0, index);
  };

  internal::RunOrderedChunks(count, slots, StreamThreads(s.options.threads), work, take);

  // The counts are of rewritten lines: none when nothing is usable, and in delete mode those
  // before the line that ends the run.
  s.mapping = delete_uv || s.summary.bounds.Valid;
  if (s.mapping) {
    s.summary.vertex_lines = vertex_lines;
    s.summary.point_lines = point_lines;
  } else {
    for (auto& facts : s.stretches) facts.worked = 0;
  }
  s.surveyed = true;
  if (late_error) throw *late_error;
  return s.summary;
}

bool ModelStream::WriteMapped(LineEndRule line_ends,
                              const std::function<bool(std::string_view)>& write) {
  State& s = *state_;
  assert(s.surveyed);
  const bool use_section = !s.section.empty();
  const bool delete_uv = s.params.DeleteUV;
  const ProjectionParameters projection = ProjectionParametersOf(s.params);
  ProjectionScales scales;
  if (s.mapping && !delete_uv) scales = ComputeScales(s.summary.bounds, projection);
  const bool keep_breaks = line_ends == LineEndRule::kKeep;
  const std::size_t count = s.StretchCount();
  std::vector<Slot> slots = s.MakeSlots();

  auto work = [&](std::size_t index, Slot& slot) {
    s.StartStretch(slot, index);
    // Room for the stretch with a new uv pair on every line, so that the buffer seldom grows.
    slot.out.clear();
    slot.out.reserve(s.options.chunk_bytes + s.options.chunk_bytes / 2);
    internal::WorkedRegion region(use_section, s.stretches[index].inside_at_start);
    std::string_view line, line_break;
    while (slot.lines.Next(line, line_break)) {
      ++slot.line_count;
      const std::size_t line_start = slot.out.size();
      const std::string_view original = line;
      // The file's first line is read after its byte order mark, which stays before it.
      const std::size_t mark =
          index == 0 && slot.line_count == 1 ? internal::ByteOrderMarkLength(line) : 0;
      const internal::LineReading r =
          internal::ReadWorkLine(line.substr(mark), slot.scratch, s.rules);
      const bool in_region = region.Takes(r.kind, r.opens_section);
      if (s.mapping && in_region && r.workable && r.readable) {
        slot.out += line.substr(0, mark);
        line.remove_prefix(mark);
        const bool vertex = r.kind == LineKind::kVertex;
        const internal::RewritePieces pieces =
            internal::SplitWorkedLine(line, vertex, slot.scratch, r.coordinates_end);
        if (delete_uv) {
          Point3 position;
          std::string_view bad_field;
          if (!internal::ReadFields(pieces.fields, position, bad_field)) slot.changed = true;
          internal::AppendRewrittenLine(slot.out, pieces, vertex, nullptr);
        } else {
          const PlanePoint turned = TurnToPlane(s.rotation.Matrix, r.position);
          const UV uv = ProjectPoint(turned.x, turned.y, s.summary.bounds, scales, projection);
          internal::AppendRewrittenLine(slot.out, pieces, vertex, &uv);
        }
        ++slot.worked;
      } else {
        slot.out += line;
      }
      slot.out += keep_breaks ? line_break : std::string_view("\r\n");
      // Compared only until the first difference, which is mostly the first worked line.
      if (slot.same) {
        const std::string_view made = std::string_view(slot.out).substr(line_start);
        slot.same = made.size() == original.size() + line_break.size() &&
                    made.starts_with(original) && made.ends_with(line_break);
      }
    }
    slot.inside_at_end = region.Inside();
  };

  // Thrown to end the run when `write` fails.
  struct WriteFailed {};
  auto take = [&](std::size_t index, Slot& slot) {
    if (slot.lines.Failed()) s.ThrowUnreadable(slot.lines);
    const StretchFacts& facts = s.stretches[index];
    const bool next_inside =
        index + 1 < count ? s.stretches[index + 1].inside_at_start : slot.inside_at_end;
    if (slot.changed || slot.line_count != facts.lines || slot.worked != facts.worked ||
        slot.inside_at_end != next_inside) {
      s.ThrowChanged();
    }
    s.unchanged = s.unchanged && slot.same;
    if (!write(slot.out)) throw WriteFailed{};
    s.Progress(1, index);
  };

  s.unchanged = true;
  try {
    internal::RunOrderedChunks(count, slots, StreamThreads(s.options.threads), work, take);
  } catch (const WriteFailed&) {
    return false;
  }
  FileIdentity now;
  if (!s.fs.Identify(s.file, now) || !(now == s.identity)) s.ThrowChanged();
  return true;
}

bool ModelStream::Unchanged() const { return state_->unchanged; }

StreamedRewrite StreamModelScript(const std::string& path, const MapParameters& params,
                                  const RewriteRules& rules, const MapMessageSink& on_message,
                                  FileSystemOps& fs, const StreamOptions& options,
                                  const StreamProgress& progress) {
  ModelStream stream(path, params, fs, options);
  stream.SetProgress(progress);
  StreamedRewrite rewrite{stream.Survey(on_message), {}};
  if (rewrite.summary.vertex_lines + rewrite.summary.point_lines == 0) {
    rewrite.save.result = ModelSave::Result::kNothingToDo;
    return rewrite;
  }
  rewrite.save = ReplaceModelScript(
      path, rules,
      [&](FileSystemOps& ops, int file) {
        // The disk makes the first stretches durable while the next ones are worked.
        const std::uint64_t every = options.flush_bytes;
        FlushBehind flush(ops, file, every);
        const bool written = stream.WriteMapped(rules.line_ends, [&](std::string_view bytes) {
          if (!ops.Write(file, bytes)) return false;
          if (every != 0) flush.Wrote(bytes.size());
          return true;
        });
        const int error = errno;
        if (!flush.Stop()) return false;
        errno = error;
        return written;
      },
      fs, [&] { return stream.Unchanged(); });
  return rewrite;
}

}  // namespace vantexer
