#ifndef VANTEXER_MAPPING_MAP_PARAMETERS_H_
#define VANTEXER_MAPPING_MAP_PARAMETERS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mapping_method.h"

namespace vantexer {

// The part of a model a scoped run works on. Every field that is set must hold for a vertex
// line to be worked. The engine does not know the model's structure: the model reader turns a
// scope into a LineSelection, which MapUV and RewriteModelScript take beside the parameters.
struct MapScope {
  // Faces drawn with this texture, compared without case. The empty name selects the untextured
  // faces (see ScopeTextureName for the spelling "NULL").
  std::optional<std::string> texture;
  std::optional<std::int32_t> face_tag;   // faces with this tag ("... Tag t" on the face line)
  std::optional<std::int32_t> clump_tag;  // the faces of the clump with this "Tag n"
  std::optional<std::string> proto;       // the faces of this proto, compared without case

  bool empty() const { return !texture && !face_tag && !clump_tag && !proto; }
  bool operator==(const MapScope&) const = default;  // names compared with case
};

// The texture name a scope stores for a name as written on the command line or in a model
// script: "NULL" (any case), which means no texture, gives the empty name; any other text is
// kept as it is.
std::string ScopeTextureName(std::string_view written);

// How a run projects beyond the planar methods: the kind, and the fit, aspect and tile choices.
// The default is the planar projection of MapUV, line for line.
struct ProjectionChoice {
  ProjectionKind kind = ProjectionKind::kPlanar;
  // One model unit gives the same share of the texture along u and v.
  bool keep_aspect = false;
  // When above 0: the texture repeats every `tile` model units, whatever the model's size.
  double tile = 0;
  // The cylinder maps faces that face up or down from above (on by default).
  bool caps = true;
  // A planar run in a scope gives the vertex lines its faces share with faces outside it copies,
  // so that the faces outside keep their uv.
  bool split_shared = false;

  // True when MapUV's line-for-line rewrite does the whole run.
  bool LineForLine() const {
    return kind == ProjectionKind::kPlanar && !keep_aspect && !(tile > 0) && !split_shared;
  }
  // True when faces may need uv of their own, so shared vertex lines are split.
  bool SplitsLines() const { return kind != ProjectionKind::kPlanar || split_shared; }
  // The same unit pairs for every face corner: all but the split rule agree.
  bool SameShape(const ProjectionChoice& other) const {
    return kind == other.kind && keep_aspect == other.keep_aspect && tile == other.tile &&
           caps == other.caps;
  }
  bool operator==(const ProjectionChoice&) const = default;
};

// The arguments of MapUV after the two line lists, plus the scope of a scoped run and the
// projection beyond the planar one (which MapUV itself does not take).
struct MapParameters {
  double MinU = 0, MaxU = 1, MinV = 0, MaxV = 1;
  double AxisX = 0, AxisY = 1, AxisZ = 0, AngleDeg = 0;
  bool InvertU = false, InvertV = false, SwapUV = false;
  bool DeleteUV = false, AcceptPoint = false;
  std::string SectionName;
  MapScope scope;
  ProjectionChoice projection;

  void SetRotation(const AxisAngleDeg& r) {
    AxisX = r.AxisX;
    AxisY = r.AxisY;
    AxisZ = r.AxisZ;
    AngleDeg = r.AngleDeg;
  }
  // Every field equal (names with case): the same run.
  bool operator==(const MapParameters&) const = default;
};

// The lines a scoped run may work: one entry per line of the input, non-zero for a line that may
// be worked. Lines beyond the end of the selection count as not selected.
using LineSelection = std::vector<std::uint8_t>;

}  // namespace vantexer

#endif  // VANTEXER_MAPPING_MAP_PARAMETERS_H_
