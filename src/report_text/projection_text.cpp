/*
 * Puts the findings of a projection report into short English phrases without line ends. An empty
 * string stands for nothing to say, and ProjectionNotes relies on that to leave out notes that do
 * not apply. For one face, the problem is diagnosed first, then its flags choose the wording, and
 * the direction and ratio helpers fill in the reason. Advice for a texture goes its own way, from
 * the group's suggestion to the options that ask for it.
 */
#include "report_text/projection_text.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "base/mapping_method.h"
#include "report_text/check_text.h"

namespace vantexer {

namespace {

std::string Ratio(double stretch) {
  // The negated test also catches NaN, which fails every comparison. A stretch of 3.14 gives "3.1
  // to 1".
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
    // Counts the vertices of the same scope up to and including v: with scopes 0, 0, 1, 1, vertex
    // 3 gets number 2.
    for (std::uint32_t w = 0; w <= v; ++w) {
      if (model.vertices[w].scope == scope) ++number;
    }
    label += ' ';
    label += std::to_string(number);
  }
  return label;
}

// What a face's problem is seen against: the fixed method's name ("the projection" for another
// rotation); for box, the side the face takes ("Top, its box side"); for the other kinds the
// projection itself ("the cylinder projection").
std::string DirectionText(const FaceProblem& problem) {
  switch (problem.kind) {
    case ProjectionKind::kPlanar:
      // A negative seen_from has no fixed method, so it must be caught before the row lookup. The
      // box case has no such test and needs a valid method number.
      return problem.seen_from < 0 ? std::string("the projection")
                                   : std::string(MethodRow(problem.seen_from).title);
    case ProjectionKind::kBox:
      return std::string(MethodRow(problem.seen_from).title) + ", its box side";
    default:
      return "the " + std::string(KindRow(problem.kind).name) + " projection";
  }
}

std::string FaceProblemText(const FaceProblem& problem) {
  const std::string direction = DirectionText(problem);
  const FaceFlags flags = problem.flags;
  // Degenerate and zero-area each return alone and hide later flags; only mirrored and stretched
  // can appear together.
  if (flags & kFaceDegenerate) return "degenerate face (no area)";
  if (flags & kFaceZeroArea) {
    // A flat projection explains the zero area whichever way the face looks, so it goes before the
    // edge-on reason. When both are flat, only u is named.
    if (problem.flat_u || problem.flat_v) {
      return std::string("zero-area uv (a flat projection: every ") + (problem.flat_u ? "u" : "v") +
             " is the same)";
    }
    return "zero-area uv (edge-on to " + direction + ")";
  }
  std::string text;
  if (flags & kFaceMirrored) {
    text = problem.switches_mirror ? "mirrored uv (turned over by the switches and ranges)"
                                   : "mirrored uv (faces away from " + direction + ")";
  }
  if (flags & kFaceStretched) {
    if (!text.empty()) text += ", ";
    text += "stretched uv " + Ratio(problem.stretch);
    // Ranges that squeeze beyond the limit by themselves get the blame, even when the face is
    // steep as well.
    text += problem.range_squeeze > kStretchLimit
                ? " (the u and v ranges squeeze the texture " + Ratio(problem.range_squeeze) + ")"
                : " (steep to " + direction + ")";
  }
  return text;
}

std::string FaceProblemText(const Model& model, const ProjectionReport& report,
                            const WorkedFace& worked, const MapParameters& params) {
  return FaceProblemText(DiagnoseFace(model, report, worked, params));
}

std::string GroupAdvice(const TextureGroup& group) {
  if (!group.NeedsSeveralProjections()) return {};
  // A suggestion wins over the other two answers, so clean_share matters only when there is none.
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
  // A tile of 0 or less adds no option. %g drops trailing zeros, so 2.0 becomes " --tile 2".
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
  // At least one flag is set here, so the last branch means v alone.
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
  // The order is fixed: flat, squeezed, turned. Each test stands alone, so all three notes can
  // appear.
  std::vector<std::string> notes;
  if (std::string flat = FlatProjectionNote(report.flat_u, report.flat_v); !flat.empty())
    notes.push_back(std::move(flat));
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
