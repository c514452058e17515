#include "rewrite/model_rewrite.h"

#include <string>

#include "mapping/line_text.h"
#include "mapping/model_line.h"
#include "mapping/number_text.h"

namespace vantexer {

namespace {

UV AsWritten(const UV& uv) { return {UVAsWritten(uv.u), UVAsWritten(uv.v)}; }
bool SameUV(const UV& a, const UV& b) { return a.u == b.u && a.v == b.v; }

std::string LineText(std::size_t line_index) { return "line " + std::to_string(line_index + 1); }

// Throws MapLineError when the coordinates of worked line `index` do not read.
void CheckWorkedNumbers(std::string_view line, bool vertex, std::size_t index,
                        std::string& scratch) {
  if (index == 0) line.remove_prefix(internal::ByteOrderMarkLength(line));
  const internal::RewritePieces pieces =
      internal::SplitWorkedLine(line, vertex, scratch, std::string_view::npos);
  Point3 position;
  std::string_view bad_field;
  if (!internal::ReadFields(pieces.fields, position, bad_field))
    throw MapLineError(bad_field, index);
}

// One copy of a vertex line, for the worked faces whose uv differs from the line's.
struct Copy {
  std::uint32_t vertex = 0;
  UV uv;                          // as computed
  UV written;                     // as written
  std::uint32_t next = kNoIndex;  // the next copy of the same vertex line
  std::uint32_t number = 0;       // its number in its scope
};

// Where a scope's block of copies goes, and how it moves the numbers after it.
struct Block {
  std::vector<std::uint32_t> copies;  // in order of first use
  std::uint32_t first_face_line = kNoIndex;
  std::uint32_t anchor_line = kNoIndex;  // the block follows this line
  std::uint32_t before = 0;              // vertex numbers up to this one stay
  std::uint32_t Shift(std::uint32_t number) const {
    return number > before ? number + static_cast<std::uint32_t>(copies.size()) : number;
  }
};

}  // namespace

LineEdits PlanLineRewrite(const LineList& lines, const ModelProjection& projection,
                          const MapParameters& params, RewriteCounts& counts) {
  LineEdits edits(lines.size());
  const WorkedLines& worked = projection.lines;
  std::size_t next = 0;
  std::string scratch;
  for (std::size_t i = 0; i < worked.marks.size(); ++i) {
    if (worked.marks[i] == WorkedLines::kCopy) continue;
    const bool vertex = worked.marks[i] == WorkedLines::kVertex;
    // Delete mode has not read the numbers yet; a line whose numbers do not read stops the run,
    // as it stops MapUV.
    if (params.DeleteUV) CheckWorkedNumbers(lines[i], vertex, i, scratch);
    const UV* uv = params.DeleteUV ? nullptr : &worked.uv[next++];
    edits.Replace(i, LineWithUV(lines[i], vertex, uv));
    ++counts.vertex_lines;
  }
  return edits;
}

LineEdits PlanModelRewrite(const LineList& lines, const Model& model,
                           const ModelProjection& projection, const MapParameters& params,
                           RewriteCounts& counts) {
  const std::size_t vertex_count = model.vertices.size();
  const bool planar = params.projection.kind == ProjectionKind::kPlanar;
  LineEdits edits(lines.size());

  // Each vertex line's number in its own clump or proto.
  std::vector<std::uint32_t> number(vertex_count);
  {
    std::vector<std::uint32_t> taken(model.scopes.size(), 0);
    for (std::size_t v = 0; v < vertex_count; ++v) number[v] = ++taken[model.vertices[v].scope];
  }
  // Lines a face outside the run uses keep their uv.
  std::vector<std::uint8_t> outside(vertex_count, 0);
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    if (projection.roles[f] == FaceRole::kWorked) continue;
    for (const std::uint32_t v : model.FaceVertices(model.faces[f])) outside[v] = 1;
  }

  // Which uv each line takes, and the copies the worked faces need, in face-line order.
  std::vector<std::uint8_t> assigned(vertex_count, 0);
  std::vector<UV> line_uv(vertex_count), line_written(vertex_count);
  std::vector<std::uint32_t> first_copy(vertex_count, kNoIndex);
  std::vector<Copy> copies;
  std::vector<Block> blocks(model.scopes.size());
  std::vector<std::uint32_t> corner_copy(model.face_vertices.size(), kNoIndex);
  std::vector<std::uint8_t> face_has_copy(model.faces.size(), 0);
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    if (projection.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model.faces[f];
    const auto corners = model.FaceVertices(face);
    for (std::uint32_t i = 0; i < face.count; ++i) {
      const std::uint32_t c = face.first + i, v = corners[i];
      const UV& uv = projection.corner_uv[c];
      const UV written = AsWritten(uv);
      const ModelVertex& vertex = model.vertices[v];
      bool on_line;
      if (outside[v]) {
        on_line = vertex.has_uv && SameUV(AsWritten({vertex.u, vertex.v}), written);
      } else if (!assigned[v]) {
        assigned[v] = 1;
        line_uv[v] = uv;
        line_written[v] = written;
        on_line = true;
      } else {
        on_line = SameUV(line_written[v], written);
      }
      if (on_line) continue;
      std::uint32_t id = first_copy[v];
      while (id != kNoIndex && !SameUV(copies[id].written, written)) id = copies[id].next;
      if (id == kNoIndex) {
        id = static_cast<std::uint32_t>(copies.size());
        copies.push_back({v, uv, written, first_copy[v], 0});
        first_copy[v] = id;
        blocks[vertex.scope].copies.push_back(id);
      }
      corner_copy[c] = id;
      face_has_copy[f] = 1;
    }
  }

  // Where each block goes: after the last vertex line of its scope before its first face line.
  for (const ModelFace& face : model.faces) {
    Block& block = blocks[face.scope];
    if (block.first_face_line == kNoIndex) block.first_face_line = face.line;
  }
  for (std::size_t v = 0; v < vertex_count; ++v) {
    Block& block = blocks[model.vertices[v].scope];
    if (block.copies.empty() || model.vertices[v].line > block.first_face_line) continue;
    block.anchor_line = model.vertices[v].line;
    block.before = number[v];
  }
  for (std::size_t s = 0; s < blocks.size(); ++s) {
    Block& block = blocks[s];
    if (block.copies.empty()) continue;
    if (block.anchor_line == kNoIndex) {
      // No vertex line comes before the first face line: the block opens the scope.
      const std::uint32_t begin = model.scopes[s].begin_line;
      if (begin == kNoIndex) {
        throw RewriteError(LineText(block.first_face_line) +
                               ": no place for new vertex lines before the first face",
                           block.first_face_line);
      }
      block.anchor_line = begin;
    }
    for (std::size_t k = 0; k < block.copies.size(); ++k) {
      copies[block.copies[k]].number = block.before + 1 + static_cast<std::uint32_t>(k);
    }
  }

  // The vertex lines: new uv where it changes, and id comments that follow moved numbers.
  const WorkedLines& worked = projection.lines;
  std::vector<std::uint32_t> planar_uv;  // per line: its index in worked.uv (planar runs)
  if (planar && !params.DeleteUV) {
    planar_uv.assign(lines.size(), kNoIndex);
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < worked.marks.size(); ++i) {
      if (worked.marks[i] != WorkedLines::kCopy) planar_uv[i] = next++;
    }
  }
  std::vector<std::uint8_t> vertex_line(lines.size(), 0);
  for (std::size_t v = 0; v < vertex_count; ++v) {
    const ModelVertex& vertex = model.vertices[v];
    vertex_line[vertex.line] = 1;
    const Block& block = blocks[vertex.scope];
    const std::uint32_t moved_to = block.Shift(number[v]);
    std::string text;
    bool changed = false;
    if (planar && !outside[v] && !planar_uv.empty() && planar_uv[vertex.line] != kNoIndex &&
        worked.marks[vertex.line] == WorkedLines::kVertex) {
      text = LineWithUV(lines[vertex.line], true, &worked.uv[planar_uv[vertex.line]]);
      changed = true;
      ++counts.vertex_lines;
    } else if (!planar && assigned[v] &&
               !(vertex.has_uv && SameUV(AsWritten({vertex.u, vertex.v}), line_written[v]))) {
      text = LineWithUV(lines[vertex.line], true, &line_uv[v]);
      changed = true;
      ++counts.vertex_lines;
    }
    if (moved_to != number[v]) {
      if (!changed) text = std::string(lines[vertex.line]);
      changed |= RenumberIdComment(text, number[v], moved_to);
    }
    if (changed) edits.Replace(vertex.line, text);
  }
  // A planar run also rewrites its point lines, as MapUV does.
  if (planar && !planar_uv.empty()) {
    for (std::size_t i = 0; i < worked.marks.size(); ++i) {
      if (worked.marks[i] != WorkedLines::kPoint || vertex_line[i]) continue;
      edits.Replace(i, LineWithUV(lines[i], false, &worked.uv[planar_uv[i]]));
      ++counts.vertex_lines;
    }
  }

  // The copies, block by block.
  for (const Block& block : blocks) {
    for (const std::uint32_t id : block.copies) {
      const Copy& copy = copies[id];
      const ModelVertex& vertex = model.vertices[copy.vertex];
      std::string text = LineWithUV(lines[vertex.line], true, &copy.uv, false);
      RenumberIdComment(text, number[copy.vertex], copy.number);
      edits.InsertAfter(block.anchor_line, text);
    }
  }
  counts.vertex_lines_added = copies.size();

  // The face lines: the numbers that change, and nothing else.
  std::vector<WordSpan> spans, changed_spans;
  std::vector<std::int64_t> numbers;
  std::vector<std::string> texts;
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    const ModelFace& face = model.faces[f];
    const Block& block = blocks[face.scope];
    if (block.copies.empty() && !face_has_copy[f]) continue;
    const std::string_view line = lines[face.line];
    // The reader drops control bytes before it splits a face line into words; words found in the
    // raw line could then be others than it read, so such a line is not edited.
    const bool readable = !HasDroppedBytes(line) &&
                          FaceIndexWords(line, face.kind == FaceKind::kPolygon, spans, numbers);
    if (!readable && !face.valid && !block.copies.empty()) {
      // Its numbers cannot be followed, and one past the block would come into range.
      throw RewriteError(LineText(face.line) +
                             ": a face line the reader leaves out cannot be renumbered word by "
                             "word",
                         face.line);
    }
    changed_spans.clear();
    texts.clear();
    if (face.valid) {
      const auto corners = model.FaceVertices(face);
      bool matches = readable && spans.size() == face.count;
      for (std::size_t i = 0; matches && i < face.count; ++i) {
        matches = numbers[i] == number[corners[i]];
      }
      for (std::uint32_t i = 0; i < face.count; ++i) {
        const std::uint32_t id = corner_copy[face.first + i];
        const std::uint32_t now =
            id != kNoIndex ? copies[id].number : block.Shift(number[corners[i]]);
        if (now == number[corners[i]]) continue;
        if (!matches) {
          throw RewriteError(
              LineText(face.line) + ": the face's vertex numbers cannot be renumbered word by word",
              face.line);
        }
        changed_spans.push_back(spans[i]);
        texts.push_back(std::to_string(now));
      }
    } else if (readable) {
      // A face the reader left out still keeps pointing at the same lines.
      for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] < 1 || numbers[i] > 0xFFFFFFFFll) continue;
        const auto old_number = static_cast<std::uint32_t>(numbers[i]);
        if (block.Shift(old_number) == old_number) continue;
        changed_spans.push_back(spans[i]);
        texts.push_back(std::to_string(block.Shift(old_number)));
      }
    }
    if (changed_spans.empty()) continue;
    edits.Replace(face.line, ReplaceWords(line, changed_spans, texts));
    ++counts.face_lines;
  }
  return edits;
}

ModelRewrite RewriteModelLines(const LineList& lines, const MapParameters& params, LineEndRule rule,
                               const MapMessageSink& on_message) {
  const Model model = ReadModel(lines);
  const ModelProjection projection = ProjectModel(lines, model, params, on_message);
  ModelRewrite rewrite;
  RewriteCounts& counts = rewrite.counts;
  counts.worked_faces = projection.worked_faces;
  counts.unreadable_lines = projection.lines.unreadable_lines;
  for (const FaceRole role : projection.roles) {
    if (role == FaceRole::kDegenerate) ++counts.degenerate_faces;
  }
  const LineEdits edits = params.projection.SplitsLines()
                              ? PlanModelRewrite(lines, model, projection, params, counts)
                              : PlanLineRewrite(lines, projection, params, counts);
  rewrite.output = edits.Apply(lines, rule);
  return rewrite;
}

}  // namespace vantexer
