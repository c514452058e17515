// The engine's binding for the web page: one function per command (map, check, inspect, calc),
// the preview's session, and the tables the page shows (the mapping methods, the tint and checker
// colours). Every rule is the libraries'; this file only carries values across.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/float_chars.h"
#include "base/mapping_method.h"
#include "calc/calculator.h"
#include "command/calc_text.h"
#include "command/map_request.h"
#include "mapping/line_list.h"
#include "mapping/number_text.h"
#include "model/model.h"
#include "model/model_scope.h"
#include "model/model_summary.h"
#include "report/projection_report.h"
#include "report_text/check_text.h"
#include "report_text/projection_text.h"
#include "scene/checker_pattern.h"
#include "scene/face_tints.h"
#include "scene/preview_session.h"
#include "scene/projection_arrow.h"
#include "scene/texture_files.h"
#include "scene/uv_layout.h"

namespace vantexer::web {

namespace {

using emscripten::val;

// The bytes of a Uint8Array.
std::string BytesOf(const val& array) {
  std::string bytes(array["length"].as<std::size_t>(), '\0');
  val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<std::uint8_t*>(bytes.data())))
      .call<void>("set", array);
  return bytes;
}

// A Uint8Array holding a copy of `bytes`.
val ByteArray(std::string_view bytes) {
  const val view = val(emscripten::typed_memory_view(
      bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data())));
  return val::global("Uint8Array").new_(view);
}

// A Float32Array holding a copy of `values`.
val FloatArray(std::span<const float> values) {
  return val::global("Float32Array")
      .new_(val(emscripten::typed_memory_view(values.size(), values.data())));
}

val UintArray(std::span<const std::uint32_t> values) {
  return val::global("Uint32Array")
      .new_(val(emscripten::typed_memory_view(values.size(), values.data())));
}

std::string Text(const val& object, const char* key, std::string fallback) {
  const val value = object[key];
  if (value.isUndefined() || value.isNull()) return fallback;
  if (value.isString()) return value.as<std::string>();
  return value.call<std::string>("toString");
}

bool Flag(const val& object, const char* key) {
  const val value = object[key];
  return !value.isUndefined() && !value.isNull() && value.as<bool>();
}

// The page's controls as the command line's options: the same names and texts, read by the same
// function.
MapOptions OptionsOf(const val& o) {
  MapOptions options;
  options.method = Text(o, "method", options.method);
  options.axis = Text(o, "axis", options.axis);
  options.angle = Text(o, "angle", options.angle);
  options.min_u = Text(o, "minU", options.min_u);
  options.max_u = Text(o, "maxU", options.max_u);
  options.min_v = Text(o, "minV", options.min_v);
  options.max_v = Text(o, "maxV", options.max_v);
  options.invert_u = Flag(o, "invertU");
  options.invert_v = Flag(o, "invertV");
  options.swap_uv = Flag(o, "swapUV");
  options.delete_uv = Flag(o, "deleteUV");
  options.accept_point = Flag(o, "acceptPoint");
  options.section = Text(o, "section", "");
  options.scope.texture = Text(o, "texture", "");
  options.scope.face_tag = Text(o, "faceTag", "");
  options.scope.clump_tag = Text(o, "clumpTag", "");
  options.scope.proto = Text(o, "proto", "");
  options.keep_aspect = Flag(o, "keepAspect");
  options.tile = Text(o, "tile", "");
  options.no_caps = Flag(o, "noCaps");
  return options;
}

// What is wrong with the options, worded for the control that holds it; empty when they can be
// read.
std::string OptionsProblem(const MapOptions& o) {
  if (MethodIndex(Trim(o.method)) < 0 && KindOfMethod(Trim(o.method)) == ProjectionKind::kPlanar) {
    return "unknown method '" + o.method + "'";
  }
  if (const std::optional<OptionClash> clash = ProjectionClash(o)) {
    return clash->option + ": " + clash->text;
  }
  if (o.delete_uv) return {};
  if (!o.tile.empty()) {
    if (std::string problem = TileProblem(o.tile); !problem.empty()) return "tile: " + problem;
  }
  const std::pair<const char*, const std::string*> numbers[] = {
      {"min U", &o.min_u}, {"max U", &o.max_u}, {"min V", &o.min_v}, {"max V", &o.max_v}};
  for (const auto& [name, text] : numbers) {
    if (std::string problem = NumberProblem(*text); !problem.empty()) {
      return std::string(name) + ": " + problem;
    }
  }
  if (MethodIndex(Trim(o.method)) == kAxisAndAngleMethod) {
    if (std::string problem = AxisProblem(o.axis); !problem.empty()) return "axis: " + problem;
    if (std::string problem = NumberProblem(o.angle); !problem.empty()) {
      return "angle: " + problem;
    }
  }
  std::int32_t tag = 0;
  if (!Trim(o.scope.face_tag).empty() && !ReadTag(o.scope.face_tag, tag)) {
    return "face tag: expected a whole number, got '" + o.scope.face_tag + "'";
  }
  if (!Trim(o.scope.clump_tag).empty() && !ReadTag(o.scope.clump_tag, tag)) {
    return "clump tag: expected a whole number, got '" + o.scope.clump_tag + "'";
  }
  return {};
}

val Message(std::size_t line_index, const std::string& text) {
  val m = val::object();
  m.set("line", line_index + 1);
  m.set("text", text);
  return m;
}

val StringArray(const std::vector<std::string>& texts) {
  val array = val::array();
  for (const std::string& text : texts) array.call<void>("push", text);
  return array;
}

val Error(const std::string& text) {
  val result = val::object();
  result.set("ok", false);
  result.set("error", text);
  return result;
}

// --- The tables -----------------------------------------------------------------------------

// The mapping methods, in the engine's order: name, caption, title and whether fixed. A method the
// engine adds shows up here and needs nothing else from the page.
val Methods() {
  val methods = val::array();
  for (const MappingMethod& m : kMappingMethods) {
    val row = val::object();
    row.set("name", std::string(m.name));
    row.set("caption", std::string(m.shown_caption));
    row.set("title", std::string(m.title));
    row.set("fixed", m.fixed);
    methods.call<void>("push", row);
  }
  return methods;
}

// The whole-model projection kinds offered beside the methods: the command line's name and the
// caption.
val ProjectionKinds() {
  val kinds = val::array();
  for (const ProjectionKindRow& k : kProjectionKinds) {
    val row = val::object();
    row.set("name", std::string(k.name));
    row.set("caption", std::string(k.caption));
    kinds.call<void>("push", row);
  }
  return kinds;
}

val Rgb(float r, float g, float b) {
  val color = val::array();
  color.call<void>("push", r);
  color.call<void>("push", g);
  color.call<void>("push", b);
  return color;
}

// The desktop preview's colours: the tints with their legend labels, the back face, the checker.
val Palette() {
  val palette = val::object();
  val tints = val::array();
  for (const TintLegendEntry& entry : kTintLegend) {
    val row = val::object();
    row.set("tint", static_cast<int>(entry.tint));
    row.set("label", std::string(entry.label));
    row.set("color", Rgb(entry.color.r, entry.color.g, entry.color.b));
    tints.call<void>("push", row);
  }
  palette.set("tints", tints);
  val back = val::object();
  back.set("label", std::string(kBackFaceLabel));
  back.set("color", Rgb(kBackFaceColor.r, kBackFaceColor.g, kBackFaceColor.b));
  palette.set("backFace", back);
  val checker = val::object();
  checker.set("cells", kCheckerCells);
  const auto byte_color = [](const CheckerColor& c) {
    return Rgb(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
               static_cast<float>(c.b) / 255.0f);
  };
  checker.set("light", byte_color(kCheckerLight));
  checker.set("dark", byte_color(kCheckerDark));
  checker.set("first", byte_color(kCheckerFirst));
  val names = val::array();
  val dark = val::array();
  for (int row = 0; row < kCheckerCells; ++row) {
    for (int column = 0; column < kCheckerCells; ++column) {
      names.call<void>("push", CheckerCellName(column, row));
      dark.call<void>("push", CheckerCellDark(column, row));
    }
  }
  checker.set("names", names);
  checker.set("darkCells", dark);
  palette.set("checker", checker);
  return palette;
}

// --- The commands ----------------------------------------------------------------------------

// Why a file named `name` with these bytes is not taken for a model, as `vantexer-cli map` says
// it; empty when it is taken.
std::string Refusal(const val& input, const std::string& name) {
  const std::size_t length = input["length"].as<std::size_t>();
  const std::string head =
      BytesOf(input.call<val>("subarray", 0, std::min(length, kModelHeadBytes)));
  const std::string why = ModelScriptProblem(name, head);
  return why.empty() ? std::string() : "refused '" + name + "': not a model script: " + why;
}

// The file name that holds a model's texture (or mask): {ok, file} or {ok: false}.
val TextureFile(const std::string& name, bool mask) {
  const std::optional<std::string> file =
      TextureFileName(name, mask ? kMaskExtension : kTextureExtension);
  val result = val::object();
  result.set("ok", file.has_value());
  if (file) result.set("file", *file);
  return result;
}

// `vantexer-cli map -o OUT FILE` on the bytes of FILE: the same refusal, the same lines with
// their own breaks, the same messages. {ok, bytes, messages: [{line, text}], notes, summary} or
// {ok: false, error, refused, messages}.
val Map(const val& input, const std::string& name, const val& controls) {
  if (const std::string refusal = Refusal(input, name); !refusal.empty()) {
    val result = Error(refusal);
    result.set("refused", true);
    return result;
  }
  std::string bytes = BytesOf(input);
  const MapOptions options = OptionsOf(controls);
  if (const std::string problem = OptionsProblem(options); !problem.empty()) return Error(problem);
  val messages = val::array();
  const MapMessageSink sink = [&](const std::string& message, std::size_t line) {
    messages.call<void>("push", Message(line, message));
  };
  try {
    const MapParameters params = ParametersOf(options);
    const MappedModel mapped =
        MapInMemory(LineList::FromBytes(std::move(bytes)), params, LineEndRule::kKeep, sink);
    if (mapped.nothing_matched) {
      val result =
          Error("'" + name + "': no line in " + NarrowingText(params.scope, params.SectionName) +
                "; would stay unchanged");
      result.set("messages", messages);
      return result;
    }
    val result = val::object();
    result.set("ok", true);
    result.set("bytes", ByteArray(mapped.Bytes()));
    result.set("messages", messages);
    result.set("notes", StringArray(mapped.notes));
    result.set("vertexLines", mapped.summary.vertex_lines);
    result.set("pointLines", mapped.summary.point_lines);
    result.set("unreadableLines", mapped.summary.unreadable_lines);
    return result;
  } catch (const MapLineError& e) {
    messages.call<void>("push", Message(e.line_index(), e.what()));
    val result = Error("'" + name + "': nothing written");
    result.set("messages", messages);
    return result;
  } catch (const std::exception& e) {
    val result = Error("'" + name + "': " + e.what());
    result.set("messages", messages);
    return result;
  }
}

// `vantexer-cli check` on the bytes: {ok, text} with the command line's text.
val Check(const val& input, const std::string& name, const val& controls) {
  const MapOptions options = OptionsOf(controls);
  if (const std::string problem = OptionsProblem(options); !problem.empty()) return Error(problem);
  std::vector<std::string> warnings;
  try {
    const MapParameters params = ParametersOf(options);
    const LineList lines = LineList::FromBytes(BytesOf(input));
    const Model model = ReadModel(lines);
    ProjectionReport report = BuildProjectionReport(lines, model, params);
    SuggestProjections(report, lines, model, params);
    val result = val::object();
    result.set("ok", true);
    result.set("text", CheckText(name, model, report, params));
    return result;
  } catch (const MapLineError& e) {
    return Error(name + ":" + std::to_string(e.line_index() + 1) + ": " + e.what());
  } catch (const std::exception& e) {
    return Error("'" + name + "': " + e.what());
  }
}

// `vantexer-cli inspect` on the bytes: {ok, text, warnings: [{line, text}]}.
val Inspect(const val& input, const std::string& name) {
  try {
    const LineList lines = LineList::FromBytes(BytesOf(input));
    const Model model = ReadModel(lines);
    val result = val::object();
    result.set("ok", true);
    result.set("text", SummaryText(name, model, Summarize(model)));
    val warnings = val::array();
    for (const ModelWarning& w : model.warnings) {
      warnings.call<void>("push", Message(w.line, w.message));
    }
    result.set("warnings", warnings);
    return result;
  } catch (const std::exception& e) {
    return Error("'" + name + "': " + e.what());
  }
}

std::optional<float> CalcNumber(const std::string& text, std::string& problem) {
  if (problem.empty()) problem = NumberProblem(text);
  if (!problem.empty()) return std::nullopt;
  return static_cast<float>(ParseNumber(Trim(text)));
}

// `vantexer-cli calc to-axis PITCH YAW ROLL --order ORDER`: {ok, labels: [X, Y, Z, A], raw}.
val CalcToAxis(const std::string& pitch, const std::string& yaw, const std::string& roll,
               const std::string& order) {
  std::string problem;
  const auto p = CalcNumber(pitch, problem), y = CalcNumber(yaw, problem),
             r = CalcNumber(roll, problem);
  if (!p || !y || !r) return Error(problem);
  const calc::CalculatorView view =
      calc::ComputeCalculatorView(*p, *y, *r, RotationOrderIndex(order));
  val result = val::object();
  result.set("ok", true);
  result.set("labels", StringArray({view.label_x, view.label_y, view.label_z, view.label_a}));
  result.set("raw", RawAxisAngleText(view));
  return result;
}

// `vantexer-cli calc to-euler X Y Z ANGLE --order ORDER`: {ok, positions, degrees}.
val CalcToEuler(const std::string& x, const std::string& y, const std::string& z,
                const std::string& angle, const std::string& order) {
  std::string problem;
  const auto ax = CalcNumber(x, problem), ay = CalcNumber(y, problem), az = CalcNumber(z, problem),
             a = CalcNumber(angle, problem);
  if (!ax || !ay || !az || !a) return Error(problem);
  const calc::TrackBarPositions positions =
      calc::TrackBarPositionsForAxisAngle({*ax, *ay, *az}, *a, RotationOrderIndex(order));
  val result = val::object();
  result.set("ok", true);
  result.set("positions", TrackBarText(positions, false));
  result.set("degrees", TrackBarText(positions, true));
  return result;
}

val RotationOrders() {
  val orders = val::array();
  for (const std::string_view caption : calc::kRotationOrderCaptions) {
    orders.call<void>("push", std::string(caption));
  }
  return orders;
}

// --- The preview -----------------------------------------------------------------------------

// What the model preview shows of one model, kept between calls so that a new method or range
// only turns and projects the worked lines again.
class Session {
 public:
  explicit Session(const val& input)
      : session_(std::make_unique<PreviewSession>(LineList::FromBytes(BytesOf(input)))) {}

  // {positions, normals (Float32Array, 3 per corner), groups: [{material, first, count}],
  // materials: [{texture, mask, color, opacity, doubleSided, clamp}], bounds: [min, max],
  // facesDrawn, facesLeftOut, warnings: [{line, text}], choices: [{texture|faceTag|clumpTag|proto,
  // label}]}.
  val Mesh() const {
    const PreviewMesh& mesh = session_->Mesh();
    const Model& model = session_->GetModel();
    val result = val::object();
    result.set("positions", FloatArray(mesh.positions));
    result.set("normals", FloatArray(mesh.normals));
    val groups = val::array();
    for (const MeshGroup& g : mesh.groups) {
      val group = val::object();
      group.set("material", g.material);
      group.set("first", g.first);
      group.set("count", g.count);
      groups.call<void>("push", group);
    }
    result.set("groups", groups);
    val materials = val::array();
    for (const Material& m : model.materials) {
      val material = val::object();
      material.set("texture", m.texture);
      material.set("mask", m.mask);
      material.set("color", Rgb(static_cast<float>(m.color.x), static_cast<float>(m.color.y),
                                static_cast<float>(m.color.z)));
      material.set("opacity", m.opacity);
      material.set("doubleSided", m.double_sided);
      material.set("clamp", m.address_mode != AddressMode::kWrap);
      materials.call<void>("push", material);
    }
    result.set("materials", materials);
    const Box3& b = mesh.bounds;
    result.set("bounds", FloatArray(std::vector<float>{
                             static_cast<float>(b.min.x), static_cast<float>(b.min.y),
                             static_cast<float>(b.min.z), static_cast<float>(b.max.x),
                             static_cast<float>(b.max.y), static_cast<float>(b.max.z)}));
    result.set("facesDrawn", mesh.faces_drawn);
    result.set("facesLeftOut", mesh.faces_left_out);
    val warnings = val::array();
    for (const ModelWarning& w : model.warnings) {
      warnings.call<void>("push", Message(w.line, w.message));
    }
    result.set("warnings", warnings);
    result.set("warningsNotListed", model.warnings_not_kept);
    val choices = val::array();
    for (const ScopeChoice& choice : session_->Choices()) {
      val c = val::object();
      const MapScope& s = choice.scope;
      if (s.texture) c.set("texture", s.texture->empty() ? std::string("NULL") : *s.texture);
      if (s.face_tag) c.set("faceTag", std::to_string(*s.face_tag));
      if (s.clump_tag) c.set("clumpTag", std::to_string(*s.clump_tag));
      if (s.proto) c.set("proto", *s.proto);
      c.set("label", ScopeText(s));
      choices.call<void>("push", c);
    }
    result.set("choices", choices);
    return result;
  }

  // Projects with the page's controls. {ok, workedVertexLines} or {ok: false, error}.
  val Project(const val& controls) {
    const MapOptions options = OptionsOf(controls);
    if (std::string problem = OptionsProblem(options); !problem.empty()) return Error(problem);
    try {
      params_ = ParametersOf(options);
      session_->Project(params_);
    } catch (const std::exception& e) {
      return Error(e.what());
    }
    val result = val::object();
    result.set("ok", true);
    result.set("workedVertexLines", session_->WorkedVertexLines());
    return result;
  }

  // The uv of each corner (2 floats), new or current.
  val CornerUv(bool new_uv) {
    scratch_.resize(2 * session_->Mesh().CornerCount());
    session_->FillCornerUv(new_uv && session_->Projected(), scratch_);
    return FloatArray(scratch_);
  }

  // The tint of each corner (a FaceTint value per corner), new or current.
  val CornerTints(bool new_uv) {
    scratch_.resize(session_->Mesh().CornerCount());
    session_->FillCornerTints(new_uv && session_->Projected(), scratch_);
    return FloatArray(scratch_);
  }

  // The worked faces in uv space: {uv, starts, tints, seams (pairs of corner indices),
  // view: [minU, minV, maxU, maxV], range: [...]}.
  val Layout(bool new_uv) {
    const UvLayout layout = session_->Layout(new_uv && session_->Projected());
    val result = val::object();
    result.set("uv", FloatArray(layout.uv));
    result.set("starts", UintArray(layout.starts));
    result.set("seams", UintArray(layout.seams));
    std::vector<float> tints(layout.tints.size());
    for (std::size_t i = 0; i < tints.size(); ++i) tints[i] = static_cast<float>(layout.tints[i]);
    result.set("tints", FloatArray(tints));
    const UvRect range{params_.MinU, params_.MinV, params_.MaxU, params_.MaxV};
    const UvRect view = UvViewRect(layout, range);
    result.set("view", FloatArray(std::vector<float>{
                           static_cast<float>(view.min_u), static_cast<float>(view.min_v),
                           static_cast<float>(view.max_u), static_cast<float>(view.max_v)}));
    result.set("range", FloatArray(std::vector<float>{
                            static_cast<float>(range.min_u), static_cast<float>(range.min_v),
                            static_cast<float>(range.max_u), static_cast<float>(range.max_v)}));
    return result;
  }

  // The projection report: {worked, counts: [{caption, new, current}], groups: [{texture, faces,
  // best, bestName, clean, advice, suggestion}], notes}; null before the first Project. A
  // suggestion is {name, caption, keepAspect, tile, noCaps, text ("box --keep-aspect"), share};
  // the notes are the whole projection's, then each texture's advice, as `check` words them.
  val Report() {
    const ProjectionReport* report = session_->Report();
    if (report == nullptr) return val::null();
    val result = val::object();
    result.set("worked", report->faces.size());
    static constexpr struct {
      const char* caption;
      std::size_t FlagCounts::*field;
    } kRows[] = {{"fine", &FlagCounts::fine},
                 {"zero-area uv", &FlagCounts::zero_area},
                 {"mirrored uv", &FlagCounts::mirrored},
                 {"stretched uv", &FlagCounts::stretched},
                 {"degenerate", &FlagCounts::degenerate},
                 {"no uv", &FlagCounts::no_uv}};
    val counts = val::array();
    for (const auto& row : kRows) {
      val r = val::object();
      r.set("caption", std::string(row.caption));
      if (row.field != &FlagCounts::no_uv) r.set("new", report->new_counts.*row.field);
      r.set("current", report->current_counts.*row.field);
      counts.call<void>("push", r);
    }
    result.set("counts", counts);
    val groups = val::array();
    for (const TextureGroup& g : report->groups) {
      val group = val::object();
      group.set("texture", g.texture ? val(*g.texture) : val::null());
      group.set("faces", g.faces);
      group.set("best", std::string(MethodRow(g.best_method).shown_caption));
      group.set("bestName", std::string(MethodRow(g.best_method).name));
      group.set("clean", g.clean_share);
      group.set("advice", GroupAdvice(g));
      if (g.suggestion && g.suggestion->kind != ProjectionKind::kPlanar) {
        const ProjectionChoice& c = *g.suggestion;
        val suggestion = val::object();
        suggestion.set("name", std::string(KindRow(c.kind).name));
        suggestion.set("caption", std::string(KindRow(c.kind).caption));
        suggestion.set("keepAspect", c.keep_aspect);
        suggestion.set("tile", c.tile > 0 ? ReadableNumber(c.tile) : std::string());
        suggestion.set("noCaps", !c.caps);
        suggestion.set("text", ProjectionChoiceText(c));
        suggestion.set("share", g.suggestion_share);
        group.set("suggestion", suggestion);
      }
      groups.call<void>("push", group);
    }
    result.set("groups", groups);
    std::vector<std::string> notes = ProjectionNotes(*report);
    if (std::string turned = TurnedFacesNote(report->turned_faces, report->faces.size());
        !turned.empty()) {
      notes.push_back(std::move(turned));
    }
    for (const TextureGroup& g : report->groups) {
      if (std::string advice = GroupAdvice(g); !advice.empty()) {
        notes.push_back((g.texture ? *g.texture : std::string("(untextured)")) + ": " + advice);
      }
    }
    result.set("notes", StringArray(notes));
    return result;
  }

  // The lines "proceed!" would change with the controls: {total, first: [{line, old, new}],
  // error}.
  val Changes(const val& controls, std::size_t keep) const {
    const MapOptions options = OptionsOf(controls);
    if (std::string problem = OptionsProblem(options); !problem.empty()) return Error(problem);
    try {
      const ChangeList changes = session_->Changes(ParametersOf(options), keep);
      val result = val::object();
      result.set("ok", true);
      result.set("total", changes.total);
      result.set("error", changes.error);
      val first = val::array();
      for (const LineChange& c : changes.first) {
        val change = val::object();
        change.set("line", c.line + 1);
        change.set("old", c.old_text);
        change.set("new", c.new_text);
        change.set("added", c.added);
        first.call<void>("push", change);
      }
      result.set("first", first);
      return result;
    } catch (const std::exception& e) {
      return Error(e.what());
    }
  }

  // The projection arrow of the latest Project, turned as the worked faces are drawn (as the
  // desktop's is): segments as pairs of points, 3 floats each; none for a kind that looks along
  // many directions.
  val Arrow() {
    if (params_.projection.kind != ProjectionKind::kPlanar) return FloatArray({});
    std::vector<float> points;
    for (const Vec3& p : session_->Arrow()) {
      points.push_back(static_cast<float>(p.x));
      points.push_back(static_cast<float>(p.y));
      points.push_back(static_cast<float>(p.z));
    }
    return FloatArray(points);
  }

 private:
  std::unique_ptr<PreviewSession> session_;
  MapParameters params_;
  std::vector<float> scratch_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(vantexer_engine) {
  emscripten::function("methods", &Methods);
  emscripten::function("projectionKinds", &ProjectionKinds);
  emscripten::function("palette", &Palette);
  emscripten::function("rotationOrders", &RotationOrders);
  emscripten::function("refusal", &Refusal);
  emscripten::function("textureFile", &TextureFile);
  emscripten::function("map", &Map);
  emscripten::function("check", &Check);
  emscripten::function("inspect", &Inspect);
  emscripten::function("calcToAxis", &CalcToAxis);
  emscripten::function("calcToEuler", &CalcToEuler);
  emscripten::class_<Session>("Session")
      .constructor<const val&>()
      .function("mesh", &Session::Mesh)
      .function("project", &Session::Project)
      .function("cornerUv", &Session::CornerUv)
      .function("cornerTints", &Session::CornerTints)
      .function("layout", &Session::Layout)
      .function("report", &Session::Report)
      .function("changes", &Session::Changes)
      .function("arrow", &Session::Arrow);
}

}  // namespace vantexer::web
