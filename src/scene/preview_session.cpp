#include "scene/preview_session.h"

#include <algorithm>
#include <map>
#include <set>

#include "mapping/kvVantex.h"
#include "mapping/number_text.h"
#include "mapping/projection.h"
#include "model/model_scope.h"
#include "rewrite/model_rewrite.h"
#include "rewrite/scoped_rewrite.h"

namespace vantexer {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

bool SameName(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || Lower(*a) == Lower(*b);
}

bool SameRotation(const AxisAngleDeg& a, const AxisAngleDeg& b) {
  return a.AxisX == b.AxisX && a.AxisY == b.AxisY && a.AxisZ == b.AxisZ && a.AngleDeg == b.AngleDeg;
}

}  // namespace

std::vector<ScopeChoice> ListScopeChoices(const Model& model) {
  std::vector<ScopeChoice> choices;
  // Textures by their name without case, each shown as first written.
  std::map<std::string, std::string> textures;
  ForEachFaceMaterial(model, [&](std::uint32_t, std::uint32_t material) {
    const std::string& name = model.materials[material].texture;
    textures.emplace(Lower(name), name);
  });
  for (const auto& [lower, written] : textures) {
    ScopeChoice choice;
    choice.scope.texture = written;  // the empty name: untextured, sorted first
    choices.push_back(choice);
  }
  std::set<std::int32_t> face_tags;
  for (const ModelFace& face : model.faces) {
    if (face.valid && face.tag != 0) face_tags.insert(face.tag);
  }
  for (const std::int32_t tag : face_tags) {
    ScopeChoice choice;
    choice.scope.face_tag = tag;
    choices.push_back(choice);
  }
  std::set<std::int32_t> clump_tags;
  for (const ModelScope& scope : model.scopes) {
    if (scope.tagged) clump_tags.insert(scope.tag);
  }
  for (const std::int32_t tag : clump_tags) {
    ScopeChoice choice;
    choice.scope.clump_tag = tag;
    choices.push_back(choice);
  }
  std::set<std::string> protos;
  for (const Proto& proto : model.protos) {
    if (!protos.insert(Lower(proto.name)).second) continue;
    ScopeChoice choice;
    choice.scope.proto = proto.name;
    choices.push_back(choice);
  }
  return choices;
}

bool SameScope(const MapScope& a, const MapScope& b) {
  return SameName(a.texture, b.texture) && a.face_tag == b.face_tag && a.clump_tag == b.clump_tag &&
         SameName(a.proto, b.proto);
}

ChangeList ListChanges(const LineList& before, const LineList& after, std::size_t keep) {
  ChangeList changes;
  const std::size_t count = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (before[i] == after[i]) continue;
    ++changes.total;
    if (changes.first.size() < keep) {
      changes.first.push_back({i, std::string(before[i]), std::string(after[i])});
    }
  }
  return changes;
}

ChangeList ListChanges(const LineList& before, const LineList& after,
                       std::span<const std::uint32_t> new_line, std::size_t keep) {
  ChangeList changes;
  const auto note = [&](LineChange change) {
    ++changes.total;
    if (changes.first.size() < keep) changes.first.push_back(std::move(change));
  };
  std::size_t next = 0;  // the first line of `after` not yet seen
  for (std::size_t i = 0; i < before.size() && i < new_line.size(); ++i) {
    const std::size_t to = new_line[i];
    if (to >= after.size()) continue;
    // Lines added before this one follow the line before it.
    for (; next < to; ++next) note({i == 0 ? 0 : i - 1, {}, std::string(after[next]), true});
    next = to + 1;
    if (before[i] != after[to]) note({i, std::string(before[i]), std::string(after[to]), false});
  }
  for (; next < after.size(); ++next) {
    note({before.empty() ? 0 : before.size() - 1, {}, std::string(after[next]), true});
  }
  return changes;
}

PreviewSession::PreviewSession(LineList lines)
    : lines_(std::move(lines)),
      model_(ReadModel(lines_)),
      mesh_(std::make_shared<const PreviewMesh>(BuildPreviewMesh(model_))),
      choices_(ListScopeChoices(model_)),
      current_uv_(vantexer::CurrentUv(model_)),
      current_corner_uv_(CornerUvOf(model_, current_uv_)) {}

std::optional<LineSelection> PreviewSession::SelectionFor(const MapScope& scope) const {
  if (scope.empty()) return std::nullopt;
  return SelectScope(model_, scope).lines;
}

MapMessageSink PreviewSession::UnreadableSink() {
  return [this](const std::string& message, std::size_t line) {
    unreadable_.push_back({line, message});
  };
}

bool PreviewSession::SameWork(const WorkKey& a, const WorkKey& b) {
  return a.section == b.section && SameScope(a.scope, b.scope) &&
         a.accept_point == b.accept_point && a.delete_uv == b.delete_uv;
}

void PreviewSession::FindWork(const MapParameters& params) {
  WorkKey key{params.SectionName, params.scope, params.AcceptPoint, params.DeleteUV};
  if (work_key_ && SameWork(*work_key_, key)) return;
  work_key_ = std::move(key);
  arrow_frames_stale_ = true;
  const std::optional<LineSelection> selection = SelectionFor(params.scope);
  const LineSelection* selected = selection ? &*selection : nullptr;
  // The rewrite's own first pass, asked twice with matrices that only pick coordinates (exact
  // products with 0 and 1): x and y as they are, then z in the place of x. The run's rotation
  // is applied later, by the projection step, to these same numbers.
  MapParameters find = params;
  find.DeleteUV = false;
  constexpr double kPickXY[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  constexpr double kPickZ[4][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
  unreadable_.clear();
  const WorkedLines xy = FindWorkedLines(lines_, find, kPickXY, selected, UnreadableSink());
  const WorkedLines z = FindWorkedLines(lines_, find, kPickZ, selected, {});

  worked_positions_.clear();
  worked_vertex_.clear();
  worked_vertices_ = 0;
  std::size_t next = 0, v = 0;
  const std::size_t vertex_count = model_.vertices.size();
  for (std::size_t line = 0; line < xy.marks.size(); ++line) {
    if (xy.marks[line] == WorkedLines::kCopy) continue;
    worked_positions_.push_back({xy.uv[next].u, xy.uv[next].v, z.uv[next].u});
    ++next;
    std::uint32_t vertex = kNoIndex;
    if (xy.marks[line] == WorkedLines::kVertex) {
      // Worked lines and model vertices both come in line order.
      while (v < vertex_count && model_.vertices[v].line < line) ++v;
      if (v < vertex_count && model_.vertices[v].line == line) {
        vertex = static_cast<std::uint32_t>(v);
        ++worked_vertices_;
      }
    }
    worked_vertex_.push_back(vertex);
  }
  scratch_.resize(worked_positions_.size());
}

void PreviewSession::Project(const MapParameters& params) {
  params_ = params;
  projected_ = true;
  report_.reset();
  if (whole_ != (!params.projection.LineForLine() && !params.DeleteUV)) arrow_frames_stale_ = true;
  whole_ = false;
  new_uv_ = current_uv_;
  if (!params.projection.LineForLine() && !params.DeleteUV) {
    ProjectWhole(params);
    return;
  }
  FindWork(params);
  if (params.DeleteUV) {
    // Delete mode takes the uv pairs off the lines it works.
    for (const std::uint32_t vertex : worked_vertex_) {
      if (vertex == kNoIndex) continue;
      new_uv_.present[vertex] = 0;
      new_uv_.uv[2 * vertex] = new_uv_.uv[2 * vertex + 1] = 0;
    }
  } else {
    const Rotation rotation =
        MakeRotation(params.AxisX, params.AxisY, params.AxisZ, params.AngleDeg);
    ProjectionBounds bounds;
    for (std::size_t i = 0; i < worked_positions_.size(); ++i) {
      const PlanePoint p = TurnToPlane(rotation.Matrix, worked_positions_[i]);
      bounds.IncludePoint(p.x, p.y);
      scratch_[i] = {p.x, p.y};
    }
    // Without usable bounds the run leaves the script as it is.
    if (bounds.Valid) {
      ProjectTurnedPoints(scratch_, bounds, ProjectionParametersOf(params));
      KeepAsWritten(scratch_);
      for (std::size_t i = 0; i < scratch_.size(); ++i) {
        if (worked_vertex_[i] != kNoIndex) {
          new_uv_.Set(worked_vertex_[i], scratch_[i].u, scratch_[i].v);
        }
      }
    }
  }
  new_corner_uv_ = CornerUvOf(model_, new_uv_);
}

void PreviewSession::ProjectWhole(const MapParameters& params) {
  WorkKey key{params.SectionName, params.scope, params.AcceptPoint, params.DeleteUV};
  const AxisAngleDeg rotation{params.AxisX, params.AxisY, params.AxisZ, params.AngleDeg};
  const bool planar = params.projection.kind == ProjectionKind::kPlanar;
  if (!whole_key_ || !SameWork(*whole_key_, key) ||
      (planar && !SameRotation(whole_rotation_, rotation))) {
    unreadable_.clear();
    whole_work_ = FindModelWork(lines_, model_, params, UnreadableSink());
    arrow_frames_stale_ = true;
    whole_turned_ = whole_work_->lines.uv;
    whole_key_ = std::move(key);
    whole_rotation_ = rotation;
  }
  // The other kinds read raw positions, so the work of any rotation serves them. The planar kind
  // projects the work's turned points in place: they are put back first.
  ModelProjection& projection = *whole_work_;
  if (planar) projection.lines.uv = whole_turned_;
  ProjectWork(model_, params, projection);
  whole_ = true;

  // What each vertex line shows outside the worked faces: a planar run writes every worked line
  // (the faces sharing them change too); the other kinds leave the lines other faces use as
  // they are.
  if (params.projection.SplitsLines()) {
    new_corner_uv_ = current_corner_uv_;
  } else {
    std::vector<UV> uv = projection.lines.uv;
    KeepAsWritten(uv);
    std::size_t next = 0, v = 0;
    const std::size_t vertex_count = model_.vertices.size();
    const auto& marks = projection.lines.marks;
    for (std::size_t line = 0; line < marks.size(); ++line) {
      if (marks[line] == WorkedLines::kCopy) continue;
      const UV line_uv = uv[next++];
      if (marks[line] != WorkedLines::kVertex) continue;
      while (v < vertex_count && model_.vertices[v].line < line) ++v;
      if (v < vertex_count && model_.vertices[v].line == line) new_uv_.Set(v, line_uv.u, line_uv.v);
    }
    // Every corner of a worked face shows its line's uv, as written.
    new_corner_uv_ = CornerUvOf(model_, new_uv_);
    return;
  }
  // The worked corners as written. The corners of one vertex line mostly carry one or two pairs
  // (two sides of a box meet along it): each vertex keeps the last two pairs rounded, and each
  // distinct pair is mostly rounded once.
  const std::size_t vertex_count = model_.vertices.size();
  memo_in_.resize(2 * vertex_count);
  memo_out_.resize(2 * vertex_count);
  memo_set_.assign(vertex_count, 0);  // bit k: slot k holds a pair; bit 2: slot 1 is the newer
  for (std::size_t f = 0; f < model_.faces.size(); ++f) {
    if (projection.roles[f] != FaceRole::kWorked) continue;
    const ModelFace& face = model_.faces[f];
    for (std::uint32_t c = face.first; c < face.first + face.count; ++c) {
      const std::uint32_t v = model_.face_vertices[c];
      UV& uv = projection.corner_uv[c];
      std::uint8_t& set = memo_set_[v];
      const auto holds = [&](int k) {
        const UV& in = memo_in_[2 * v + static_cast<std::size_t>(k)];
        return (set >> k & 1) && in.u == uv.u && in.v == uv.v;
      };
      int slot = holds(0) ? 0 : holds(1) ? 1 : -1;
      if (slot < 0) {
        // The older slot takes the new pair.
        slot = !(set & 1) ? 0 : !(set & 2) ? 1 : (set & 4) ? 0 : 1;
        const std::size_t i = 2 * v + static_cast<std::size_t>(slot);
        memo_in_[i] = uv;
        memo_out_[i] = {UVAsWritten(uv.u), UVAsWritten(uv.v)};
        set = static_cast<std::uint8_t>((set | (1 << slot)) & ~4);
        if (slot == 1) set |= 4;
      }
      uv = memo_out_[2 * v + static_cast<std::size_t>(slot)];
      new_corner_uv_.Set(c, uv.u, uv.v);
    }
  }
}

const ArrowFrames& PreviewSession::ArrowTurns() {
  if (!projected_ || !arrow_frames_stale_) return arrow_frames_;
  arrow_frames_stale_ = false;
  if (whole_) {
    const ModelProjection& work = *whole_work_;
    arrow_frames_ = WorkedFaceFrames(
        model_, [&work](std::uint32_t f) { return work.roles[f] == FaceRole::kWorked; });
    return arrow_frames_;
  }
  std::vector<std::uint8_t> worked(model_.vertices.size(), 0);
  for (const std::uint32_t v : worked_vertex_) {
    if (v != kNoIndex) worked[v] = 1;
  }
  arrow_frames_ = WorkedFaceFrames(model_, [&](std::uint32_t f) {
    const auto corners = model_.FaceVertices(model_.faces[f]);
    return std::all_of(corners.begin(), corners.end(),
                       [&worked](std::uint32_t v) { return worked[v] != 0; });
  });
  return arrow_frames_;
}

std::vector<Vec3> PreviewSession::Arrow() {
  if (!projected_ || params_.DeleteUV) return {};
  return WorldArrowSegments(
      ProjectionDirection(params_.AxisX, params_.AxisY, params_.AxisZ, params_.AngleDeg),
      ArrowTurns());
}

const ProjectionReport* PreviewSession::Report() {
  if (!projected_) return nullptr;
  if (!report_) {
    // The report of a whole-model projection reads the very projection shown.
    report_ = whole_ ? ComputeProjectionReport(ReportInputsFor(model_, params_, *whole_work_))
                     : BuildProjectionReport(lines_, model_, params_);
    // A texture no fixed method maps well is offered the whole-model projection that does best.
    SuggestProjections(*report_, lines_, model_, params_);
  }
  return &*report_;
}

void PreviewSession::FillCornerUv(bool new_uv, std::span<float> out) const {
  vantexer::FillCornerUv(*mesh_, new_uv && projected_ ? new_corner_uv_ : current_corner_uv_, out);
}

std::vector<FaceTint> PreviewSession::FaceTints(bool new_uv) {
  std::vector<FaceTint> tints(model_.faces.size(), FaceTint::kNone);
  const ProjectionReport* report = Report();
  if (report != nullptr) {
    for (const WorkedFace& face : report->faces) {
      const FaceFlags flags = new_uv ? face.new_flags : face.current_flags;
      tints[face.face] =
          TintFor(flags & kFaceZeroArea, flags & kFaceMirrored, flags & kFaceStretched);
    }
  }
  // A face with a corner without uv (delete mode, a file without uv) shows as such.
  const CornerUv& shown = new_uv && projected_ ? new_corner_uv_ : current_corner_uv_;
  for (std::size_t f = 0; f < model_.faces.size(); ++f) {
    const ModelFace& face = model_.faces[f];
    for (std::uint32_t c = face.first; c < face.first + face.count; ++c) {
      if (!shown.present[c]) {
        tints[f] = FaceTint::kNoUv;
        break;
      }
    }
  }
  return tints;
}

void PreviewSession::FillCornerTints(bool new_uv, std::span<float> out) {
  const std::vector<FaceTint> tints = FaceTints(new_uv);
  vantexer::FillCornerTints(*mesh_, tints, out);
}

UvLayout PreviewSession::Layout(bool new_uv) {
  std::vector<std::uint32_t> faces;
  const ProjectionReport* report = Report();
  if (report != nullptr) {
    for (const WorkedFace& face : report->faces) faces.push_back(face.face);
  } else {
    for (std::uint32_t f = 0; f < model_.faces.size(); ++f) {
      if (model_.faces[f].valid) faces.push_back(f);
    }
  }
  const std::vector<FaceTint> tints = FaceTints(new_uv);
  return LayOutUv(model_, new_uv && projected_ ? new_corner_uv_ : current_corner_uv_, faces, tints);
}

ChangeList PreviewSession::Changes(const MapParameters& params, std::size_t keep) const {
  if (!params.projection.LineForLine() && !params.DeleteUV) {
    try {
      const ModelRewrite rewrite = RewriteModelLines(lines_, params, LineEndRule::kKeep);
      return ListChanges(lines_, rewrite.output.lines, rewrite.output.new_line, keep);
    } catch (const std::exception& e) {
      ChangeList failed;
      failed.error = e.what();
      return failed;
    }
  }
  try {
    if (!params.scope.empty()) {
      const ScopedRewrite rewrite = RewriteInScope(lines_, params, LineEndRule::kKeep);
      return ListChanges(lines_, rewrite.output.lines, keep);
    }
    TkvVantexer mapper;
    LineList out;
    mapper.MapUV(lines_, out, params);
    return ListChanges(lines_, out, keep);
  } catch (const std::exception& e) {
    ChangeList failed;
    failed.error = e.what();
    return failed;
  }
}

}  // namespace vantexer
