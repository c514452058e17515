#include "report/report_text.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "base/mapping_method.h"
#include "report/check_text.h"

namespace vantexer {

namespace {

// "Top" when the parameters turn the model as a fixed method does, else "the projection".
std::string_view DirectionName(const MapParameters& params) {
  for (int m = 0; m < kFixedMethodCount; ++m) {
    const AxisAngleDeg& r = MethodRow(m).rotation;
    if (r.AxisX == params.AxisX && r.AxisY == params.AxisY && r.AxisZ == params.AxisZ &&
        r.AngleDeg == params.AngleDeg) {
      return MethodRow(m).title;
    }
  }
  return "the projection";
}

// True iff the ranges and switches turn the uv over: each of invert U, invert V, swap UV and a
// reversed range mirrors the whole texture once.
bool SwitchesMirror(const MapParameters& params) {
  int turns = 0;
  turns += params.InvertU ? 1 : 0;
  turns += params.InvertV ? 1 : 0;
  turns += params.SwapUV ? 1 : 0;
  turns += params.MaxU < params.MinU ? 1 : 0;
  turns += params.MaxV < params.MinV ? 1 : 0;
  return turns % 2 == 1;
}

std::string Ratio(double stretch) {
  if (!(stretch < 1e6)) return "more than 1000000 to 1";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f to 1", stretch);
  return text;
}

std::string_view FaceKindName(FaceKind kind) {
  switch (kind) {
    case FaceKind::kTriangle:
      return "triangle";
    case FaceKind::kQuad:
      return "quad";
    case FaceKind::kPolygon:
      return "polygon";
  }
  return "face";
}

}  // namespace

std::string_view FixedMethodName(int method) { return MethodRow(method).name; }

std::string FaceLabel(const Model& model, std::uint32_t face_index) {
  const ModelFace& face = model.faces[face_index];
  std::string label(FaceKindName(face.kind));
  for (const std::uint32_t v : model.FaceVertices(face)) {
    // Vertex lines are numbered from 1 in their scope, in line order.
    const std::uint32_t scope = model.vertices[v].scope;
    std::size_t number = 0;
    for (std::uint32_t w = 0; w <= v; ++w) {
      if (model.vertices[w].scope == scope) ++number;
    }
    label += ' ';
    label += std::to_string(number);
  }
  return label;
}

// What a face's problem is seen against: the fixed method's name; for box, the side the face
// takes ("Top, its box side"); for the other kinds the projection itself ("the cylinder").
std::string DirectionOf(const Model& model, const WorkedFace& worked,
                        const MapParameters& params) {
  switch (params.projection.kind) {
    case ProjectionKind::kPlanar:
      return std::string(DirectionName(params));
    case ProjectionKind::kBox: {
      std::vector<Vec3> scratch;
      const auto corners = FaceCorners(model, model.faces[worked.face], scratch);
      return std::string(MethodRow(BoxMethodOf(NewellNormal(corners))).title) +
             ", its box side";
    }
    default:
      return "the " + std::string(KindRow(params.projection.kind).name) + " projection";
  }
}

std::string FaceProblemText(const Model& model, const ProjectionReport& report,
                            const WorkedFace& worked, const MapParameters& params) {
  const std::string direction = DirectionOf(model, worked, params);
  const FaceFlags flags = worked.new_flags;
  if (flags & kFaceDegenerate) return "degenerate face (no area)";
  if (flags & kFaceZeroArea) {
    if (report.flat_u || report.flat_v) {
      return std::string("zero-area uv (a flat projection: every ") + (report.flat_u ? "u" : "v") +
             " is the same)";
    }
    return "zero-area uv (edge-on to " + std::string(direction) + ")";
  }
  std::string text;
  if (flags & kFaceMirrored) {
    text = SwitchesMirror(params) ? "mirrored uv (turned over by the switches and ranges)"
                                  : "mirrored uv (faces away from " + std::string(direction) + ")";
  }
  if (flags & kFaceStretched) {
    const ModelFace& face = model.faces[worked.face];
    std::vector<Vec3> positions;
    std::vector<UV> uvs;
    const auto corners = model.FaceVertices(face);
    for (std::uint32_t i = 0; i < face.count; ++i) {
      positions.push_back(model.vertices[corners[i]].local);
      uvs.push_back(report.written.corner_uv.empty() ? report.written.uv[corners[i]]
                                                     : report.written.corner_uv[face.first + i]);
    }
    if (!text.empty()) text += ", ";
    text += "stretched uv " + Ratio(FaceStretch(positions, uvs));
    text += report.range_squeeze > kStretchLimit
                ? " (the u and v ranges squeeze the texture " + Ratio(report.range_squeeze) + ")"
                : " (steep to " + std::string(direction) + ")";
  }
  return text;
}

std::string GroupAdvice(const TextureGroup& group) {
  if (!group.NeedsSeveralProjections()) return {};
  if (group.suggestion) {
    return ProjectionChoiceText(*group.suggestion) + ": " + SharePercent(group.suggestion_share) +
           " clean";
  }
  if (group.clean_share == 0) return "no projection leaves any of it clean";
  return "needs more than one projection";
}

std::string ProjectionChoiceText(const ProjectionChoice& choice) {
  std::string text(choice.kind == ProjectionKind::kPlanar ? "planar" : KindRow(choice.kind).name);
  if (choice.keep_aspect) text += " --keep-aspect";
  if (choice.tile > 0) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " --tile %g", choice.tile);
    text += buffer;
  }
  if (!choice.caps && choice.kind == ProjectionKind::kCylinder) text += " --no-caps";
  return text;
}

std::string FlatProjectionNote(bool flat_u, bool flat_v) {
  if (!flat_u && !flat_v) return {};
  const char* which = flat_u && flat_v ? "every u and every v" : flat_u ? "every u" : "every v";
  return std::string("the projection is flat (") + which + " the same)";
}

std::string TurnedFacesNote(std::size_t turned, std::size_t worked) {
  if (turned == 0) return {};
  return std::to_string(turned) + " of " + std::to_string(worked) +
         " worked faces are turned or scaled in the world by a transform; the projection works "
         "on the coordinates as written";
}

std::vector<std::string> ProjectionNotes(const ProjectionReport& report) {
  std::vector<std::string> notes;
  if (std::string flat = FlatProjectionNote(report.flat_u, report.flat_v); !flat.empty()) notes.push_back(std::move(flat));
  if (report.range_squeeze > kStretchLimit) {
    notes.push_back("the u and v ranges squeeze the texture " + Ratio(report.range_squeeze) +
                    ": even a face seen square on is stretched");
  }
  if (std::string turned = TurnedFacesNote(report.turned_faces, report.faces.size());
      !turned.empty()) {
    notes.push_back(std::move(turned));
  }
  return notes;
}

}  // namespace vantexer
