// The words of the projection report, shared by `vantexer-cli check`, `map`'s warning, the model
// preview and the web page: method and face names, the problem of a face, the advice for a
// texture and the notes on the projection.

#ifndef VANTEXER_REPORT_TEXT_PROJECTION_TEXT_H_
#define VANTEXER_REPORT_TEXT_PROJECTION_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mapping/map_parameters.h"
#include "model/model.h"
#include "report/face_problem.h"
#include "report/projection_report.h"

namespace vantexer {

// The command line's name of fixed method `method` (0..5): "front", "back", "top", "bottom",
// "left", "right".
std::string_view FixedMethodName(int method);

// "quad 3 7 8 4": the face's kind and its vertex numbers as its line writes them (numbered from
// 1 in the face's scope), for a valid face.
std::string FaceLabel(const Model& model, std::uint32_t face);

// What the new uv do to a worked face, with the reason: "zero-area uv (edge-on to Top)",
// "mirrored uv (faces away from Top)", "mirrored uv and stretched uv 3.1 to 1 (...)"; empty for a
// face the new uv leave fine. `report` is the one `face` belongs to, made with `params`.
std::string FaceProblemText(const Model& model, const ProjectionReport& report,
                            const WorkedFace& face, const MapParameters& params);
// The same from the face's problem (DiagnoseFace).
std::string FaceProblemText(const FaceProblem& problem);

// The advice for a texture below kCleanShareAdvice, else empty: its suggestion ("box
// --keep-aspect: 100 % clean"), or "needs more than one projection", or "no projection leaves any
// of it clean" when every method scores 0 %.
std::string GroupAdvice(const TextureGroup& group);
// A projection as the command line's options say it: "box --keep-aspect", "cylinder --tile 2".
std::string ProjectionChoiceText(const ProjectionChoice& choice);

// Notes on the projection as a whole: "the projection is flat (every u the same)", "the u and v
// ranges squeeze the texture 3.0 to 1: even a face seen square on is stretched". Empty when there
// is nothing to say.
std::vector<std::string> ProjectionNotes(const ProjectionReport& report);
// "3 of 8 worked faces are turned or scaled in the world by a transform; the projection works on
// the coordinates as written"; empty when none is.
std::string TurnedFacesNote(std::size_t turned, std::size_t worked);

// "the projection is flat (every u the same)", "(every v ...)", "(every u and every v ...)";
// empty when neither is flat.
std::string FlatProjectionNote(bool flat_u, bool flat_v);

}  // namespace vantexer

#endif  // VANTEXER_REPORT_TEXT_PROJECTION_TEXT_H_
