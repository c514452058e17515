/*
 * Reads the typed options of a mapping run into parameters, maps the lines in memory and, for a
 * file, saves the result in place. The texts go through FormOf into a MapForm and on to
 * ParametersOfForm, after which ParametersOf adds the scope and the projection. Checks such as
 * NumberProblem and ProjectionClash return a reason instead of throwing, for callers that want to
 * test the options first. MapInMemory picks one of three ways to rewrite the lines and gathers the
 * outcome in a MappedModel; MapModelFile puts loading and saving around it.
 */
#include "command/map_request.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "base/mapping_method.h"
#include "mapping/line_text.h"
#include "mapping/model_file.h"
#include "mapping/model_kind.h"
#include "mapping/number_text.h"
#include "rewrite/scoped_rewrite.h"

namespace vantexer {

namespace {

// Like a number box of the window: the trimmed text is read, or fails with its message.
double ReadNumber(std::string_view text) { return ParseNumber(Trim(text)); }

// Empty parts are kept, so n commas give n + 1 parts: "1,,2" gives three and an empty text gives
// one. The parts are views into `text`, whose characters must outlive them.
std::vector<std::string_view> SplitCommas(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = text.find(',');
    parts.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

std::vector<std::string> MethodNames() {
  std::vector<std::string> names;
  for (const MappingMethod& method : kMappingMethods) names.emplace_back(method.name);
  return names;
}

int MethodIndex(std::string_view name) {
  for (std::size_t m = 0; m < kMappingMethods.size(); ++m) {
    if (EqualsIgnoreCase(kMappingMethods[m].name, name)) return static_cast<int>(m);
  }
  return -1;
}

ProjectionKind KindOfMethod(std::string_view name) {
  for (const ProjectionKindRow& row : kProjectionKinds) {
    if (EqualsIgnoreCase(row.name, name)) return row.kind;
  }
  // Names outside kProjectionKinds end here, fixed methods and misspelt ones alike; MethodIndex
  // tells those two apart, giving -1 for the misspelt one.
  return ProjectionKind::kPlanar;
}

std::string NumberProblem(std::string_view text) {
  text = Trim(text);
  std::string problem = BoxProblem(text);
  if (problem.empty()) return problem;
  std::string dotted(text);
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  // The hint is added only if swapping commas for points changes the text and makes it a number:
  // "0,5" becomes "0.5" and gets it, while "abc" has no comma and keeps the plain message.
  if (dotted != text && TryParseNumber(dotted)) problem += "; use '.' as the decimal point";
  return problem;
}

std::string TileProblem(std::string_view text) {
  if (std::string problem = NumberProblem(text); !problem.empty()) return problem;
  // NumberProblem has to come first, so that a text that is no number gets its own reason instead
  // of reaching ParseNumber. The negated comparison also refuses a NaN, which a test for <= 0
  // would let pass.
  if (!(ParseNumber(Trim(text)) > 0)) {
    return "--tile takes a length above 0, got '" + std::string(text) + "'";
  }
  return {};
}

std::optional<OptionClash> ProjectionClash(const MapOptions& o) {
  const ProjectionKind kind = KindOfMethod(Trim(o.method));
  // Tested before the caps rule, so when both clashes hold, --delete-uv is the one reported.
  if (o.delete_uv &&
      (kind != ProjectionKind::kPlanar || o.keep_aspect || !o.tile.empty() || o.split_shared)) {
    return OptionClash{"--delete-uv", "cannot go with --method " + std::string(Trim(o.method)) +
                                          ", --keep-aspect, --tile or --split-shared"};
  }
  if (o.no_caps && kind != ProjectionKind::kCylinder) {
    return OptionClash{"--no-caps", "only goes with --method cylinder"};
  }
  return std::nullopt;
}

std::string AxisProblem(std::string_view text) {
  const auto parts = SplitCommas(text);
  // Decimal commas add parts: "0,5,1,0" splits into four and gets this message rather than the
  // hint about the decimal point.
  if (parts.size() != 3) return "expected three numbers X,Y,Z, got '" + std::string(text) + "'";
  for (const auto part : parts) {
    if (std::string problem = NumberProblem(part); !problem.empty()) return problem;
  }
  return {};
}

bool ReadTag(std::string_view text, std::int32_t& tag) {
  text = Trim(text);
  // from_chars accepts no leading '+' and reports 2147483648 as out of range. The test on `end`
  // refuses trailing text: "12x" stores 12 in `tag` and still returns false, so `tag` means
  // something only after true.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), tag);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

MapForm FormOf(const MapOptions& o) {
  MapForm form;
  form.method = MethodIndex(Trim(o.method));
  if (const auto axis = SplitCommas(o.axis); axis.size() == 3) {
    form.axis_x = axis[0];
    form.axis_y = axis[1];
    form.axis_z = axis[2];
  }
  form.angle = o.angle;
  form.min_u = o.min_u;
  form.max_u = o.max_u;
  form.min_v = o.min_v;
  form.max_v = o.max_v;
  form.invert_u = o.invert_u;
  form.invert_v = o.invert_v;
  form.swap_uv = o.swap_uv;
  form.delete_uv = o.delete_uv;
  form.accept_point = o.accept_point;
  form.use_section = !Trim(o.section).empty();
  form.section = o.section;
  return form;
}

MapParameters ParametersOf(const MapOptions& o) {
  const MapForm form = FormOf(o);
  // An axis that is no three numbers has no boxes to go to.
  if (!form.delete_uv && form.method == kAxisAndAngleMethod && SplitCommas(o.axis).size() != 3) {
    // FormOf leaves the axis boxes at 0, 1, 0 for such a text, so without this throw the run would
    // quietly turn about that default axis. Delete mode and the other methods do not use the typed
    // axis and are let through.
    throw std::invalid_argument(AxisProblem(o.axis));
  }
  MapParameters p = ParametersOfForm(form);
  p.scope = ScopeOf(o.scope);
  // The method text is used a second time here: a projection kind's name has no index in the form
  // and takes effect only through this field.
  p.projection.kind = KindOfMethod(Trim(o.method));
  p.projection.keep_aspect = o.keep_aspect;
  // An empty text becomes 0, meaning no tiling. This step only parses; the rule that a length must
  // be above 0 is kept by TileProblem.
  p.projection.tile = o.tile.empty() ? 0 : ReadNumber(o.tile);
  p.projection.caps = !o.no_caps;
  p.projection.split_shared = o.split_shared;
  return p;
}

MapScope ScopeOf(const ScopeOptions& o) {
  MapScope scope;
  std::int32_t tag = 0;
  if (!Trim(o.texture).empty()) scope.texture = ScopeTextureName(Trim(o.texture));
  if (!o.face_tag.empty() && ReadTag(o.face_tag, tag)) scope.face_tag = tag;
  if (!o.clump_tag.empty() && ReadTag(o.clump_tag, tag)) scope.clump_tag = tag;
  if (!Trim(o.proto).empty()) scope.proto = std::string(Trim(o.proto));
  return scope;
}

std::string NarrowingText(const MapScope& scope, const std::string& section) {
  std::string text = ScopeText(scope);
  if (!section.empty()) text += (text.empty() ? "section '" : ", section '") + section + "'";
  return text;
}

std::vector<std::string> ScopeNotes(const ScopeSelection& selection) {
  std::vector<std::string> notes;
  if (std::string shared = SharedLinesWarning(selection); !shared.empty()) {
    notes.push_back(std::move(shared));
  }
  if (selection.kept_vertex_lines > 0) {
    notes.push_back(std::to_string(selection.kept_vertex_lines) +
                    " VertexExt line(s) in the scope left as they are (map rewrites Vertex lines "
                    "only)");
  }
  return notes;
}

std::string ModelScriptProblem(std::string_view name, std::string_view head) {
  if (name != "-" && !HasModelName(name)) return "the name does not end in .rwx";
  return NotModelContent(head);
}

MappedModel MapInMemory(LineList in, const MapParameters& params, LineEndRule ends,
                        const MapMessageSink& on_message) {
  MappedModel mapped;
  // `in` is moved from after this line, so every road below reads mapped.in.
  mapped.in = std::move(in);
  const bool narrowed = !params.scope.empty() || !params.SectionName.empty();
  // This road comes before the look at the scope, because `params` carries the scope into the
  // rewrite. It returns on its own, leaving `selection` and `notes` empty.
  if (!params.projection.LineForLine()) {
    ModelRewrite rewrite = RewriteModelLines(mapped.in, params, ends, on_message);
    const RewriteCounts& counts = rewrite.counts;
    mapped.summary = MapSummary{counts.vertex_lines, 0, counts.unreadable_lines, {}};
    // Worked faces count as a match too: 12 faces and no vertex line is a run that found
    // something.
    mapped.nothing_matched = narrowed && counts.worked_faces + counts.vertex_lines == 0;
    mapped.whole = counts;
    mapped.out = std::move(rewrite.output.lines);
    mapped.ends = std::move(rewrite.output.ends);
    mapped.new_line = std::move(rewrite.output.new_line);
    return mapped;
  }
  if (params.scope.empty()) {
    TkvVantexer mapper;
    mapper.MapUV(mapped.in, mapped.out, params, on_message);
    mapped.summary = mapper.Summary();
    // MapUV works line for line, so the breaks found for the input lines fit the output lines by
    // index.
    mapped.ends = LineEndsFor(ends, mapped.in);
  } else {
    // A scope needs the model: the rewrite layer works the lines of its faces.
    ScopedRewrite rewrite = RewriteInScope(mapped.in, params, ends, on_message);
    mapped.selection = std::move(rewrite.selection);
    mapped.summary = rewrite.summary;
    mapped.out = std::move(rewrite.output.lines);
    mapped.ends = std::move(rewrite.output.ends);
  }
  mapped.notes = ScopeNotes(mapped.selection);
  // Without a scope or section this stays false even when no line was worked; an empty model is
  // not a failed match.
  mapped.nothing_matched =
      narrowed && mapped.summary.vertex_lines + mapped.summary.point_lines == 0;
  return mapped;
}

MappedFile MapModelFile(const std::string& path, const MapParameters& params,
                        const RewriteRules& rules, const MapMessageSink& on_message) {
  const MappedModel mapped = MapInMemory(LoadLines(path), params, rules.line_ends, on_message);
  MappedFile file;
  file.summary = mapped.summary;
  file.whole = mapped.whole;
  if (mapped.nothing_matched) {
    throw NothingInScope(path + ": no line in " + NarrowingText(params.scope, params.SectionName) +
                         "; nothing written");
  }
  // A copy, so that file.summary keeps the true line counts. With 0 vertex lines and 12 worked
  // faces the save is given 12, while the caller is still told 0.
  MapSummary worked = mapped.summary;
  // A whole-model run that worked faces has something to do even when no line's uv changes.
  if (mapped.whole) worked.vertex_lines += mapped.whole->worked_faces;
  // MapInMemory has already applied rules.line_ends, so the breaks it settled on are handed over
  // with the lines.
  file.save = SaveMappedLines(path, rules, mapped.in, mapped.out, worked, FileSystemOps::Real(),
                              &mapped.ends);
  return file;
}

}  // namespace vantexer
