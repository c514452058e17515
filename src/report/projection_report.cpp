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
  const WrittenUV& written = inputs.written;
  assert(written.uv.size() == model.vertices.size() &&
         written.written.size() == model.vertices.size());
  assert(inputs.in_scope.size() == model.faces.size());
  const std::size_t face_count = model.faces.size();
  const std::size_t vertex_count = model.vertices.size();
  ProjectionReport report;

  // Each face in the scope is worked when all its vertex lines are rewritten. The faces are
  // taken in as many runs of line order as there are parts, and the runs put back together.
  constexpr std::uint32_t kNotWorked = kNoIndex;
  std::vector<std::uint32_t> worked_index(face_count, kNotWorked);
  const std::size_t parts = PartsFor(face_count, inputs.threads);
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
      const ModelFace& face = model.faces[f];
      if (!face.valid || !inputs.in_scope[f] || !AllWritten(model, f, written)) continue;
      const auto positions = buffers.Positions(model, face);
      WorkedFace worked;
      worked.face = f;
      worked.area = NewellArea(positions);
      if (IsDegenerateArea(worked.area, LongestEdgeSquared(positions))) {
        worked.new_flags = worked.current_flags = kFaceDegenerate;
      } else {
        worked.new_flags =
            UVFlags(positions,
                    written.corner_uv.empty()
                        ? buffers.UVs(model, face, written.uv)
                        : std::span<const UV>(written.corner_uv).subspan(face.first, face.count));
        const auto current = buffers.CurrentUVs(model, face);
        worked.current_flags = current.empty() ? FaceFlags{kFaceNoUV} : UVFlags(positions, current);
      }
      run.new_counts.Add(worked.new_flags);
      run.current_counts.Add(worked.current_flags);
      run.faces.push_back(worked);
    }
  });
  for (Run& run : runs) {
    for (const WorkedFace& worked : run.faces) {
      worked_index[worked.face] = static_cast<std::uint32_t>(report.faces.size());
      report.faces.push_back(worked);
    }
    report.new_counts.Add(run.new_counts);
    report.current_counts.Add(run.current_counts);
    run = {};
  }

  // Texture groups, in the order of their keys (nullopt, the untextured one, first).
  std::map<std::optional<std::string>, std::uint32_t> group_ids;
  std::vector<std::optional<std::string>> material_keys(model.materials.size());
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    material_keys[m] = TextureKey(model.materials[m]);
  }
  // The group of each material, numbered in the order of the keys.
  std::vector<std::uint8_t> material_used(model.materials.size(), 0);
  std::size_t pairs = 0;
  const auto for_each_face_material = [&](const auto& visit) {
    if (!inputs.for_each_face_material) return;
    inputs.for_each_face_material([&](std::uint32_t f, std::uint32_t material) {
      if (model.faces[f].valid && inputs.in_scope[f]) visit(f, material);
    });
  };
  for_each_face_material([&](std::uint32_t, std::uint32_t material) {
    material_used[material] = 1;
    ++pairs;
  });
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    if (material_used[m]) group_ids.try_emplace(material_keys[m], 0);
  }
  std::uint32_t next_id = 0;
  for (auto& [key, id] : group_ids) id = next_id++;
  const std::size_t group_count = group_ids.size();
  std::vector<std::uint32_t> group_of_material(model.materials.size(), kNoIndex);
  for (std::size_t m = 0; m < model.materials.size(); ++m) {
    const auto it = group_ids.find(material_keys[m]);
    if (it != group_ids.end()) group_of_material[m] = it->second;
  }

  // The faces of each group in line order, by a counting sort on the group. A face drawn twice
  // with one texture is kept once: the materials of a face come one after the other.
  std::vector<std::uint32_t> group_first(group_count + 1, 0);
  std::vector<std::uint32_t> last_face(group_count, kNoIndex);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> group_face_pairs;
  group_face_pairs.reserve(pairs);
  for_each_face_material([&](std::uint32_t f, std::uint32_t material) {
    const std::uint32_t g = group_of_material[material];
    if (last_face[g] == f) return;
    last_face[g] = f;
    ++group_first[g + 1];
    group_face_pairs.emplace_back(g, f);
  });
  for (std::size_t g = 0; g < group_count; ++g) group_first[g + 1] += group_first[g];
  std::vector<std::uint32_t> group_faces(group_face_pairs.size());
  {
    std::vector<std::uint32_t> next(group_first.begin(), group_first.end() - 1);
    for (const auto& [g, f] : group_face_pairs) group_faces[next[g]++] = f;
  }
  group_face_pairs = {};

  report.groups.resize(group_count);
  for (const auto& [key, id] : group_ids) report.groups[id].texture = key;

  // Per group: the vertex lines a run scoped to it rewrites (their positions), and, side by side
  // for the passes, which would otherwise wander over the whole model, each worked face that has
  // an area: its A3 and its corners' places in that list.
  // Each part takes the next group not yet taken, with scratch of its own.
  std::atomic<std::uint32_t> next_group{0};
  RunInParts(group_count < 2 ? 1 : parts, [&](std::size_t) {
    std::vector<std::uint32_t> stamp(vertex_count, kNoIndex);
    std::vector<std::uint32_t> slot(vertex_count, 0);
    std::vector<Point3> group_positions;
    std::vector<UV> projected;
    std::vector<double> trial_area;
    std::vector<std::uint32_t> trial_first{0};
    std::vector<std::uint32_t> trial_slots;
    std::vector<UV> face_uv;
    std::vector<Vec3> face_positions;
    for (std::uint32_t g = next_group++; g < group_count; g = next_group++) {
      TextureGroup& group = report.groups[g];
      group_positions.clear();
      trial_area.clear();
      trial_first.resize(1);
      trial_slots.clear();
      for (std::uint32_t i = group_first[g]; i < group_first[g + 1]; ++i) {
        const std::uint32_t f = group_faces[i];
        const auto corners = model.FaceVertices(model.faces[f]);
        for (const std::uint32_t v : corners) {
          if (!written.written[v] || stamp[v] == g) continue;
          stamp[v] = g;
          slot[v] = static_cast<std::uint32_t>(group_positions.size());
          const Vec3& p = model.vertices[v].local;
          group_positions.push_back({p.x, p.y, p.z});
        }
        const std::uint32_t w = worked_index[f];
        if (w == kNotWorked) continue;
        const WorkedFace& worked = report.faces[w];
        ++group.faces;
        group.area += worked.area;
        group.new_counts.Add(worked.new_flags);
        group.current_counts.Add(worked.current_flags);
        if (worked.new_flags == kFaceDegenerate) continue;
        trial_area.push_back(worked.area);
        for (const std::uint32_t v : corners) trial_slots.push_back(slot[v]);
        trial_first.push_back(static_cast<std::uint32_t>(trial_slots.size()));
      }
      if (group.faces == 0) continue;
      const std::size_t trials = trial_area.size();
      projected.resize(group_positions.size());
      const auto uvs_of = [&](std::size_t t) {
        face_uv.clear();
        for (std::uint32_t k = trial_first[t]; k < trial_first[t + 1]; ++k) {
          face_uv.push_back(projected[trial_slots[k]]);
        }
        return std::span<const UV>(face_uv);
      };

      // Each fixed method on the texture alone: the area it spoils (zero-area or mirrored) and
      // the area it leaves fine (not spoiled, not stretched).
      std::array<double, kFixedMethodCount> fine_area{};
      for (int method = 0; method < kFixedMethodCount; ++method) {
        inputs.project(method, group_positions, projected);
        double spoiled = 0, fine = 0;
        for (std::size_t t = 0; t < trials; ++t) {
          const auto uvs = uvs_of(t);
          const double area = ShoelaceArea(uvs);
          if (area > 0 || IsZeroUVArea(area, LongestEdgeSquared(uvs))) {
            spoiled += trial_area[t];
            continue;
          }
          face_positions.clear();
          for (std::uint32_t k = trial_first[t]; k < trial_first[t + 1]; ++k) {
            const Point3& p = group_positions[trial_slots[k]];
            face_positions.push_back({p.x, p.y, p.z});
          }
          if (!(FaceStretch(face_positions, uvs) > kStretchLimit)) fine += trial_area[t];
        }
        group.spoiled_area[static_cast<std::size_t>(method)] = spoiled;
        fine_area[static_cast<std::size_t>(method)] = fine;
      }
      // The best method is the one whose clean share is shown, so the two never disagree.
      group.best_method = BestMethod(fine_area, group.spoiled_area);
      if (group.area > 0) {
        group.clean_share = fine_area[static_cast<std::size_t>(group.best_method)] / group.area;
      }
    }
  });

  // Textures whose faces in the scope are none of them worked are left out.
  std::erase_if(report.groups, [](const TextureGroup& group) { return group.faces == 0; });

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
    for (std::size_t v = 0; v < vertex_count; ++v) {
      if (written.written[v]) take(written.uv[v]);
    }
  } else {
    for (const WorkedFace& worked : report.faces) {
      const ModelFace& face = model.faces[worked.face];
      for (std::uint32_t i = 0; i < face.count; ++i) take(written.corner_uv[face.first + i]);
    }
  }
  if (!any) report.flat_u = report.flat_v = false;

  // Faces turned or scaled in the world.
  {
    const auto turns = [](const Matrix4& m) {
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
          if (std::fabs(m.m[r][c] - (r == c ? 1.0 : 0.0)) > 1e-12) return true;
        }
      }
      return false;
    };
    std::vector<std::int8_t> proto_turned(model.protos.size(), -1);
    for (const WorkedFace& worked : report.faces) {
      const ModelFace& face = model.faces[worked.face];
      bool turned = false;
      for (const std::uint32_t v : model.FaceVertices(face)) {
        const std::uint32_t frame = model.vertices[v].frame;
        turned = turned || (frame < model.frames.size() && turns(model.frames[frame]));
      }
      const std::uint32_t p =
          face.scope < model.scopes.size() ? model.scopes[face.scope].proto : kNoIndex;
      if (!turned && p != kNoIndex) {
        if (proto_turned[p] < 0) {
          proto_turned[p] = 0;
          for (const std::uint32_t i : model.protos[p].instances) {
            if (turns(model.instances[i].placement)) proto_turned[p] = 1;
          }
        }
        turned = proto_turned[p] == 1;
      }
      if (turned) ++report.turned_faces;
    }
  }

  const double su = std::fabs(inputs.scales.su), sv = std::fabs(inputs.scales.sv);
  if (su > 0 && sv > 0) report.range_squeeze = std::max(su, sv) / std::min(su, sv);
  report.touched = TouchedFaces(model, written);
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
