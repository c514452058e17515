#include "report/projection_report.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <exception>
#include <map>
#include <string_view>
#include <thread>
#include <utility>

#include "base/mapping_method.h"
#include "base/thread_count.h"
#include "model/model_scope.h"

namespace vantexer {

namespace {

std::optional<std::string> TextureKey(const Material& material) {
  if (material.texture.empty()) return std::nullopt;
  std::string key = material.texture;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// A face's positions and uv pairs, gathered into buffers kept between faces.
class FaceBuffers {
 public:
  std::span<const Vec3> Positions(const Model& model, const ModelFace& face) {
    positions_.clear();
    for (const std::uint32_t v : model.FaceVertices(face)) {
      positions_.push_back(model.vertices[v].local);
    }
    return positions_;
  }
  // The uv of the face's vertices in `per_vertex`.
  std::span<const UV> UVs(const Model& model, const ModelFace& face,
                          std::span<const UV> per_vertex) {
    uvs_.clear();
    for (const std::uint32_t v : model.FaceVertices(face)) uvs_.push_back(per_vertex[v]);
    return uvs_;
  }
  // The file's own uv pairs; empty when a vertex has none.
  std::span<const UV> CurrentUVs(const Model& model, const ModelFace& face) {
    uvs_.clear();
    for (const std::uint32_t v : model.FaceVertices(face)) {
      const ModelVertex& vertex = model.vertices[v];
      if (!vertex.has_uv) return {};
      uvs_.push_back({vertex.u, vertex.v});
    }
    return uvs_;
  }

 private:
  std::vector<Vec3> positions_;
  std::vector<UV> uvs_;
};

bool AllWritten(const Model& model, std::uint32_t f, const WrittenUV& written) {
  if (!written.roles.empty()) return written.roles[f] != FaceRole::kOutside;
  const ModelFace& face = model.faces[f];
  for (const std::uint32_t v : model.FaceVertices(face)) {
    if (!written.written[v]) return false;
  }
  return true;
}

// The valid faces with some but not all of their vertex lines written, flagged under the uv
// they are left with: the written ones where written, the file's own elsewhere.
std::vector<WorkedFace> TouchedFaces(const Model& model, const WrittenUV& written) {
  std::vector<WorkedFace> touched;
  FaceBuffers buffers;
  std::vector<UV> mixed;
  for (std::uint32_t f = 0; f < model.faces.size(); ++f) {
    const ModelFace& face = model.faces[f];
    if (!face.valid) continue;
    const auto corners = model.FaceVertices(face);
    const auto is_written = [&](std::uint32_t v) { return written.written[v] != 0; };
    if (std::none_of(corners.begin(), corners.end(), is_written) ||
        std::all_of(corners.begin(), corners.end(), is_written)) {
      continue;
    }
    const auto positions = buffers.Positions(model, face);
    WorkedFace changed;
    changed.face = f;
    changed.area = NewellArea(positions);
    mixed.clear();
    for (const std::uint32_t v : corners) {
      const ModelVertex& vertex = model.vertices[v];
      if (is_written(v)) {
        mixed.push_back(written.uv[v]);
      } else if (vertex.has_uv) {
        mixed.push_back({vertex.u, vertex.v});
      } else {
        mixed.clear();
        break;
      }
    }
    changed.new_flags = ClassifyFace(positions, mixed);
    changed.current_flags = ClassifyFace(positions, buffers.CurrentUVs(model, face));
    touched.push_back(changed);
  }
  return touched;
}

// The method that leaves the most area fine; fine areas within kSpoiledAreaTolerance of the
// most count as equal, and among those the least spoiled area wins, then the lower method number.
int BestMethod(const std::array<double, kFixedMethodCount>& fine,
               const std::array<double, kFixedMethodCount>& spoiled) {
  const double most = *std::max_element(fine.begin(), fine.end());
  int best = -1;
  for (int m = 0; m < kFixedMethodCount; ++m) {
    const auto i = static_cast<std::size_t>(m);
    if (most - fine[i] > kSpoiledAreaTolerance * most) continue;
    if (best < 0) {
      best = m;
      continue;
    }
    const double least = spoiled[static_cast<std::size_t>(best)];
    if (least - spoiled[i] > kSpoiledAreaTolerance * least) best = m;
  }
  return best < 0 ? 0 : best;
}

// Below this many faces the report stays on the calling thread.
constexpr std::size_t kPartedFrom = 50000;

// Runs work(part) for part 0 .. parts - 1, each on its own thread (part 0 on the calling one),
// and waits for them all; a failure in any part is raised here once all have ended.
template <typename Work>
void RunInParts(std::size_t parts, const Work& work) {
  std::vector<std::exception_ptr> failures(parts);
  const auto guarded = [&](std::size_t part) {
    try {
      work(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(guarded, part);
  guarded(0);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

std::size_t PartsFor(std::size_t faces, std::size_t threads) {
  if (threads > 0) return kThreadsAvailable ? threads : 1;
  if (faces < kPartedFrom) return 1;
  return std::clamp<std::size_t>(ThreadCount(0), 1, 8);
}

// The place in ProjectionReport::faces of a face that is not worked.
constexpr std::uint32_t kNotWorked = kNoIndex;

// The worked face `f` (valid, in the scope, all its vertex lines written) with its flags under the
// new uv and the file's own.
WorkedFace FlagWorkedFace(const Model& model, const WrittenUV& written, FaceBuffers& buffers,
                          std::uint32_t f) {
  const ModelFace& face = model.faces[f];
  const auto positions = buffers.Positions(model, face);
  WorkedFace worked;
  worked.face = f;
  worked.area = NewellArea(positions);
  if (IsDegenerateArea(worked.area, LongestEdgeSquared(positions))) {
    worked.new_flags = worked.current_flags = kFaceDegenerate;
    return worked;
  }
  worked.new_flags = UVFlags(
      positions, written.corner_uv.empty()
                     ? buffers.UVs(model, face, written.uv)
                     : std::span<const UV>(written.corner_uv).subspan(face.first, face.count));
  const auto current = buffers.CurrentUVs(model, face);
  worked.current_flags = current.empty() ? FaceFlags{kFaceNoUV} : UVFlags(positions, current);
  return worked;
}

// Fills the report's worked faces, in line order, and their counts: each face in the scope is
// worked when all its vertex lines are rewritten. The faces are taken in as many runs of line
// order as there are parts, and the runs put back together. Returns the place in `report.faces`
// of each face of the model (kNotWorked for the others).
std::vector<std::uint32_t> AddWorkedFaces(const ReportInputs& inputs, std::size_t parts,
                                          ProjectionReport& report) {
  const Model& model = *inputs.model;
  const std::size_t face_count = model.faces.size();
  struct Run {
    std::vector<WorkedFace> faces;
    FlagCounts new_counts, current_counts;
  };
  std::vector<Run> runs(parts);
  RunInParts(parts, [&](std::size_t part) {
    Run& run = runs[part];
    FaceBuffers buffers;
    const auto end = static_cast<std::uint32_t>(face_count * (part + 1) / parts);
    for (auto f = static_cast<std::uint32_t>(face_count * part / parts); f < end; ++f) {
      if (!model.faces[f].valid || !inputs.in_scope[f] || !AllWritten(model, f, inputs.written)) {
        continue;
      }
      const WorkedFace worked = FlagWorkedFace(model, inputs.written, buffers, f);
      run.new_counts.Add(worked.new_flags);
      run.current_counts.Add(worked.current_flags);
      run.faces.push_back(worked);
    }
  });
  std::vector<std::uint32_t> worked_index(face_count, kNotWorked);
  for (Run& run : runs) {
    for (const WorkedFace& worked : run.faces) {
      worked_index[worked.face] = static_cast<std::uint32_t>(report.faces.size());
      report.faces.push_back(worked);
    }
    report.new_counts.Add(run.new_counts);
    report.current_counts.Add(run.current_counts);
    run = {};
  }
  return worked_index;
}

// Calls visit(face, material) for each material a valid face in the scope is drawn with.
template <typename Visit>
void ForEachScopedFaceMaterial(const ReportInputs& inputs, const Visit& visit) {
  if (!inputs.for_each_face_material) return;
  const Model& model = *inputs.model;
  inputs.for_each_face_material([&](std::uint32_t f, std::uint32_t material) {
    if (model.faces[f].valid && inputs.in_scope[f]) visit(f, material);
  });
}

// The faces in the scope by texture: the groups' textures, in the order of their keys (nullopt,
// the untextured one, first), and the faces of group g, in line order, at faces[first[g]] up to
// faces[first[g + 1]].
struct TextureFaces {
  std::vector<std::optional<std::string>> textures;
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> faces;
};

// The group of each material (kNoIndex for a material no face in the scope is drawn with), the
// groups numbered in the order of their keys, whose list fills `textures`. `pairs` receives how
// many (face, material) pairs there are.
std::vector<std::uint32_t> GroupOfMaterials(const ReportInputs& inputs,
                                            std::vector<std::optional<std::string>>& textures,
                                            std::size_t& pairs) {
  const Model& model = *inputs.model;
  const std::size_t material_count = model.materials.size();
  std::vector<std::optional<std::string>> material_keys(material_count);
  for (std::size_t m = 0; m < material_count; ++m) {
    material_keys[m] = TextureKey(model.materials[m]);
  }
  std::vector<std::uint8_t> material_used(material_count, 0);
  pairs = 0;
  ForEachScopedFaceMaterial(inputs, [&](std::uint32_t, std::uint32_t material) {
    material_used[material] = 1;
    ++pairs;
  });
  std::map<std::optional<std::string>, std::uint32_t> group_ids;
  for (std::size_t m = 0; m < material_count; ++m) {
    if (material_used[m]) group_ids.try_emplace(material_keys[m], 0);
  }
  textures.clear();
  for (auto& [key, id] : group_ids) {
    id = static_cast<std::uint32_t>(textures.size());
    textures.push_back(key);
  }
  std::vector<std::uint32_t> group_of_material(material_count, kNoIndex);
  for (std::size_t m = 0; m < material_count; ++m) {
    const auto it = group_ids.find(material_keys[m]);
    if (it != group_ids.end()) group_of_material[m] = it->second;
  }
  return group_of_material;
}

// The faces of each group in line order, by a counting sort on the group. A face drawn twice with
// one texture is kept once: the materials of a face come one after the other.
TextureFaces FacesByTexture(const ReportInputs& inputs) {
  TextureFaces grouped;
  std::size_t pairs = 0;
  const std::vector<std::uint32_t> group_of_material =
      GroupOfMaterials(inputs, grouped.textures, pairs);
  const std::size_t group_count = grouped.textures.size();
  grouped.first.assign(group_count + 1, 0);
  std::vector<std::uint32_t> last_face(group_count, kNoIndex);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> group_face_pairs;
  group_face_pairs.reserve(pairs);
  ForEachScopedFaceMaterial(inputs, [&](std::uint32_t f, std::uint32_t material) {
    const std::uint32_t g = group_of_material[material];
    if (last_face[g] == f) return;
    last_face[g] = f;
    ++grouped.first[g + 1];
    group_face_pairs.emplace_back(g, f);
  });
  for (std::size_t g = 0; g < group_count; ++g) grouped.first[g + 1] += grouped.first[g];
  grouped.faces.resize(group_face_pairs.size());
  std::vector<std::uint32_t> next(grouped.first.begin(), grouped.first.end() - 1);
  for (const auto& [g, f] : group_face_pairs) grouped.faces[next[g]++] = f;
  return grouped;
}

// Scores one texture group after another, with scratch kept between them: the group's counts,
// then each fixed method tried on the texture alone, and the best of them.
class GroupScorer {
 public:
  GroupScorer(const ReportInputs& inputs, const std::vector<WorkedFace>& faces,
              const std::vector<std::uint32_t>& worked_index)
      : inputs_(inputs),
        model_(*inputs.model),
        faces_(faces),
        worked_index_(worked_index),
        stamp_(model_.vertices.size(), kNoIndex),
        slot_(model_.vertices.size(), 0) {}

  // Scores group `g`, whose faces in the scope are `group_faces`.
  void Score(std::uint32_t g, std::span<const std::uint32_t> group_faces, TextureGroup& group) {
    GatherGroup(g, group_faces, group);
    if (group.faces == 0) return;
    std::array<double, kFixedMethodCount> fine_area{};
    for (int method = 0; method < kFixedMethodCount; ++method) {
      const auto m = static_cast<std::size_t>(method);
      TryFixedMethod(method, group.spoiled_area[m], fine_area[m]);
    }
    // The best method is the one whose clean share is shown, so the two never disagree.
    group.best_method = BestMethod(fine_area, group.spoiled_area);
    if (group.area > 0) {
      group.clean_share = fine_area[static_cast<std::size_t>(group.best_method)] / group.area;
    }
  }

 private:
  // Counts the group's worked faces into `group`, and gathers what the trials of the fixed
  // methods need, which would otherwise wander over the whole model: the vertex lines a run
  // scoped to the texture rewrites (their positions), and each worked face that has an area, its
  // A3 and its corners' places in that list.
  void GatherGroup(std::uint32_t g, std::span<const std::uint32_t> group_faces,
                   TextureGroup& group) {
    positions_.clear();
    trial_area_.clear();
    trial_first_.assign(1, 0);
    trial_slots_.clear();
    for (const std::uint32_t f : group_faces) {
      const auto corners = model_.FaceVertices(model_.faces[f]);
      for (const std::uint32_t v : corners) {
        if (!inputs_.written.written[v] || stamp_[v] == g) continue;
        stamp_[v] = g;
        slot_[v] = static_cast<std::uint32_t>(positions_.size());
        const Vec3& p = model_.vertices[v].local;
        positions_.push_back({p.x, p.y, p.z});
      }
      const std::uint32_t w = worked_index_[f];
      if (w == kNotWorked) continue;
      const WorkedFace& worked = faces_[w];
      ++group.faces;
      group.area += worked.area;
      group.new_counts.Add(worked.new_flags);
      group.current_counts.Add(worked.current_flags);
      if (worked.new_flags == kFaceDegenerate) continue;
      trial_area_.push_back(worked.area);
      for (const std::uint32_t v : corners) trial_slots_.push_back(slot_[v]);
      trial_first_.push_back(static_cast<std::uint32_t>(trial_slots_.size()));
    }
  }

  // Fixed method `method` on the gathered texture alone: the area it spoils (zero-area or
  // mirrored) and the area it leaves fine (not spoiled, not stretched).
  void TryFixedMethod(int method, double& spoiled, double& fine) {
    projected_.resize(positions_.size());
    inputs_.project(method, positions_, projected_);
    spoiled = 0;
    fine = 0;
    for (std::size_t t = 0; t < trial_area_.size(); ++t) {
      face_uv_.clear();
      face_positions_.clear();
      for (std::uint32_t k = trial_first_[t]; k < trial_first_[t + 1]; ++k) {
        face_uv_.push_back(projected_[trial_slots_[k]]);
      }
      const double area = ShoelaceArea(face_uv_);
      if (area > 0 || IsZeroUVArea(area, LongestEdgeSquared(face_uv_))) {
        spoiled += trial_area_[t];
        continue;
      }
      for (std::uint32_t k = trial_first_[t]; k < trial_first_[t + 1]; ++k) {
        const Point3& p = positions_[trial_slots_[k]];
        face_positions_.push_back({p.x, p.y, p.z});
      }
      if (!(FaceStretch(face_positions_, face_uv_) > kStretchLimit)) fine += trial_area_[t];
    }
  }

  const ReportInputs& inputs_;
  const Model& model_;
  const std::vector<WorkedFace>& faces_;
  const std::vector<std::uint32_t>& worked_index_;
  // The group that last took each vertex, and its place in positions_.
  std::vector<std::uint32_t> stamp_, slot_;
  std::vector<Point3> positions_;
  std::vector<UV> projected_;
  std::vector<double> trial_area_;
  std::vector<std::uint32_t> trial_first_, trial_slots_;
  std::vector<UV> face_uv_;
  std::vector<Vec3> face_positions_;
};

// The texture groups with their counts, spoiled areas, best methods and clean shares. Each part
// takes the next group not yet taken, with a scorer of its own.
std::vector<TextureGroup> ScoreGroups(const ReportInputs& inputs, TextureFaces grouped,
                                      const std::vector<WorkedFace>& faces,
                                      const std::vector<std::uint32_t>& worked_index,
                                      std::size_t parts) {
  const std::size_t group_count = grouped.textures.size();
  std::vector<TextureGroup> groups(group_count);
  for (std::size_t g = 0; g < group_count; ++g) groups[g].texture = std::move(grouped.textures[g]);
  std::atomic<std::uint32_t> next_group{0};
  RunInParts(group_count < 2 ? 1 : parts, [&](std::size_t) {
    GroupScorer scorer(inputs, faces, worked_index);
    for (std::uint32_t g = next_group++; g < group_count; g = next_group++) {
      const std::span<const std::uint32_t> group_faces =
          std::span<const std::uint32_t>(grouped.faces)
              .subspan(grouped.first[g], grouped.first[g + 1] - grouped.first[g]);
      scorer.Score(g, group_faces, groups[g]);
    }
  });
  // Textures whose faces in the scope are none of them worked are left out.
  std::erase_if(groups, [](const TextureGroup& group) { return group.faces == 0; });
  return groups;
}

// Whether every u, and every v, the run writes on the worked faces is the same: what the vertex
// lines get, or each worked face's corners for a projection that gives faces uv of their own.
// Neither is flat when nothing is written.
void FindFlatProjection(const Model& model, const WrittenUV& written, ProjectionReport& report) {
  bool any = false;
  UV first;
  report.flat_u = report.flat_v = true;
  const auto take = [&](const UV& uv) {
    if (!any) {
      first = uv;
      any = true;
      return;
    }
    if (uv.u != first.u) report.flat_u = false;
    if (uv.v != first.v) report.flat_v = false;
  };
  if (written.corner_uv.empty()) {
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
      if (written.written[v]) take(written.uv[v]);
    }
  } else {
    for (const WorkedFace& worked : report.faces) {
      const ModelFace& face = model.faces[worked.face];
      for (std::uint32_t i = 0; i < face.count; ++i) take(written.corner_uv[face.first + i]);
    }
  }
  if (!any) report.flat_u = report.flat_v = false;
}

// True iff the matrix turns or scales: its upper 3 by 3 is not the identity.
bool Turns(const Matrix4& m) {
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      if (std::fabs(m.m[r][c] - (r == c ? 1.0 : 0.0)) > 1e-12) return true;
    }
  }
  return false;
}

// The worked faces turned or scaled in the world: by the frame of one of their vertices (their
// own transform or their clump's), or by the placement of an instance of their proto.
std::size_t CountTurnedFaces(const Model& model, const std::vector<WorkedFace>& faces) {
  std::size_t turned_faces = 0;
  std::vector<std::int8_t> proto_turned(model.protos.size(), -1);
  for (const WorkedFace& worked : faces) {
    const ModelFace& face = model.faces[worked.face];
    bool turned = false;
    for (const std::uint32_t v : model.FaceVertices(face)) {
      const std::uint32_t frame = model.vertices[v].frame;
      turned = turned || (frame < model.frames.size() && Turns(model.frames[frame]));
    }
    const std::uint32_t p =
        face.scope < model.scopes.size() ? model.scopes[face.scope].proto : kNoIndex;
    if (!turned && p != kNoIndex) {
      if (proto_turned[p] < 0) {
        proto_turned[p] = 0;
        for (const std::uint32_t i : model.protos[p].instances) {
          if (Turns(model.instances[i].placement)) proto_turned[p] = 1;
        }
      }
      turned = proto_turned[p] == 1;
    }
    if (turned) ++turned_faces;
  }
  return turned_faces;
}

// How many times the ranges stretch u against v: the ratio of the projection's two scales, 1 when
// either is 0.
double RangeSqueeze(const ProjectionScales& scales) {
  const double su = std::fabs(scales.su), sv = std::fabs(scales.sv);
  return su > 0 && sv > 0 ? std::max(su, sv) / std::min(su, sv) : 1;
}

}  // namespace

void FlagCounts::Add(const FlagCounts& other) {
  degenerate += other.degenerate;
  no_uv += other.no_uv;
  zero_area += other.zero_area;
  mirrored += other.mirrored;
  stretched += other.stretched;
  fine += other.fine;
}

void FlagCounts::Add(FaceFlags flags) {
  if (flags == 0) {
    ++fine;
    return;
  }
  if (flags & kFaceDegenerate) ++degenerate;
  if (flags & kFaceNoUV) ++no_uv;
  if (flags & kFaceZeroArea) ++zero_area;
  if (flags & kFaceMirrored) ++mirrored;
  if (flags & kFaceStretched) ++stretched;
}

ProjectionReport ComputeProjectionReport(ReportInputs inputs) {
  assert(inputs.model != nullptr);
  const Model& model = *inputs.model;
  assert(inputs.written.uv.size() == model.vertices.size() &&
         inputs.written.written.size() == model.vertices.size());
  assert(inputs.in_scope.size() == model.faces.size());
  ProjectionReport report;
  const std::size_t parts = PartsFor(model.faces.size(), inputs.threads);
  const std::vector<std::uint32_t> worked_index = AddWorkedFaces(inputs, parts, report);
  report.groups = ScoreGroups(inputs, FacesByTexture(inputs), report.faces, worked_index, parts);
  FindFlatProjection(model, inputs.written, report);
  report.turned_faces = CountTurnedFaces(model, report.faces);
  report.range_squeeze = RangeSqueeze(inputs.scales);
  report.touched = TouchedFaces(model, inputs.written);
  report.written = std::move(inputs.written);
  return report;
}

void SuggestProjections(ProjectionReport& report, const LineList& lines, const Model& model,
                        const MapParameters& params) {
  if (params.DeleteUV) return;
  std::vector<Vec3> corners;
  std::vector<UV> written;
  for (TextureGroup& group : report.groups) {
    if (!group.NeedsSeveralProjections() || !(group.area > 0)) continue;
    MapParameters trial = params;
    trial.scope.texture = group.texture.value_or(std::string());
    // Which faces the texture's run works does not depend on the kind: found once, projected
    // by each kind in turn.
    ModelProjection projection = FindModelWork(lines, model, trial);
    for (const ProjectionKindRow& row : kProjectionKinds) {
      for (const bool keep_aspect : {true, false}) {
        if (keep_aspect && row.kind == ProjectionKind::kSphere) continue;  // no aspect to keep
        trial.projection = params.projection;
        trial.projection.kind = row.kind;
        trial.projection.keep_aspect = keep_aspect;
        trial.projection.split_shared = false;
        ProjectWork(model, trial, projection);
        double fine = 0;
        for (std::size_t f = 0; f < model.faces.size(); ++f) {
          if (projection.roles[f] != FaceRole::kWorked) continue;
          const ModelFace& face = model.faces[f];
          const auto positions = FaceCorners(model, face, corners);
          const auto computed =
              std::span<const UV>(projection.corner_uv).subspan(face.first, face.count);
          written.assign(computed.begin(), computed.end());
          KeepAsWritten(written);
          if (UVFlags(positions, written) == 0) fine += NewellArea(positions);
        }
        const double share = std::min(1.0, fine / group.area);
        if (share > group.clean_share && share > group.suggestion_share) {
          group.suggestion = trial.projection;
          group.suggestion_share = share;
        }
      }
    }
  }
}

void ProjectWithFixedMethod(const MapParameters& params, int method,
                            std::span<const Point3> positions, std::span<UV> out) {
  MapParameters fixed = params;
  fixed.SetRotation(MethodRow(method).rotation);
  ProjectPositions(fixed, positions, out);
  KeepAsWritten(out);
}

ProjectionReport BuildProjectionReport(const LineList& lines, const Model& model,
                                       const MapParameters& params,
                                       const MapMessageSink& on_message) {
  return ComputeProjectionReport(ReportInputsFor(lines, model, params, on_message));
}

ReportInputs ReportInputsFor(const LineList& lines, const Model& model, const MapParameters& params,
                             const MapMessageSink& on_message) {
  return ReportInputsFor(model, params, ProjectModel(lines, model, params, on_message));
}

ReportInputs ReportInputsFor(const Model& model, const MapParameters& params,
                             ModelProjection projection) {
  ReportInputs inputs;
  inputs.model = &model;
  const std::size_t vertex_count = model.vertices.size();
  inputs.written.uv.assign(vertex_count, UV{});
  inputs.written.written.assign(vertex_count, 0);

  inputs.in_scope.resize(model.faces.size());
  if (params.scope.empty()) {
    for (std::size_t f = 0; f < model.faces.size(); ++f) inputs.in_scope[f] = model.faces[f].valid;
  } else {
    const std::vector<bool> in = FacesInScope(model, params.scope);
    for (std::size_t f = 0; f < model.faces.size(); ++f) inputs.in_scope[f] = in[f];
  }

  const WorkedLines& worked = projection.lines;
  if (params.DeleteUV) {
    // Nothing is written.
  } else if (params.projection.kind == ProjectionKind::kPlanar) {
    std::vector<UV> uv = std::move(projection.lines.uv);
    KeepAsWritten(uv);
    inputs.scales = projection.scales;
    // Worked lines and model vertices both come in line order.
    std::size_t next_uv = 0, v = 0;
    for (std::size_t line = 0; line < worked.marks.size(); ++line) {
      if (worked.marks[line] == WorkedLines::kCopy) continue;
      const UV line_uv = uv[next_uv++];
      if (worked.marks[line] != WorkedLines::kVertex) continue;
      while (v < vertex_count && model.vertices[v].line < line) ++v;
      if (v < vertex_count && model.vertices[v].line == line) {
        inputs.written.uv[v] = line_uv;
        inputs.written.written[v] = 1;
      }
    }
  } else {
    KeepAsWritten(projection.corner_uv);
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
      if (projection.roles[f] == FaceRole::kOutside) continue;
      const ModelFace& face = model.faces[f];
      const auto corners = model.FaceVertices(face);
      for (std::uint32_t i = 0; i < face.count; ++i) {
        if (inputs.written.written[corners[i]]) continue;
        inputs.written.written[corners[i]] = 1;
        inputs.written.uv[corners[i]] = projection.corner_uv[face.first + i];
      }
    }
    inputs.written.corner_uv = std::move(projection.corner_uv);
    inputs.written.roles = std::move(projection.roles);
  }
  inputs.for_each_face_material = [&model](const auto& visit) {
    ForEachFaceMaterial(model, visit);
  };
  inputs.project = [params](int method, std::span<const Point3> positions, std::span<UV> out) {
    ProjectWithFixedMethod(params, method, positions, out);
  };
  return inputs;
}

}  // namespace vantexer
