#ifndef VANTEXER_MODEL_MODEL_SCOPE_H_
#define VANTEXER_MODEL_MODEL_SCOPE_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "mapping/map_parameters.h"
#include "model/model.h"

namespace vantexer {

// What a scope selects in one model.
struct ScopeSelection {
  // One entry per line: 1 for a Vertex line used by a face in the scope (the lines MapUV may
  // work), 0 for every other line.
  LineSelection lines;
  std::size_t faces = 0;         // valid face lines in the scope
  std::size_t vertex_lines = 0;  // selected lines
  // Vertex lines used by faces in the scope that the rewrite leaves as they are (VertexExt).
  std::size_t kept_vertex_lines = 0;
  // Selected lines that faces outside the scope use too: how many, and the first few of them
  // (line indices from 0, in line order).
  std::size_t shared_lines = 0;
  std::vector<std::uint32_t> first_shared_lines;

  static constexpr std::size_t kFirstSharedShown = 5;
};

// The valid faces `scope` takes (see SelectScope), one entry per Model::faces entry.
std::vector<bool> FacesInScope(const Model& model, const MapScope& scope);

// The faces a scope takes, all its set fields holding at once: drawn with the texture (compared
// without case; the empty name: untextured), carrying the face tag, in a clump with the clump
// tag (its own faces and the faces of the protos it instances, through instances inside them,
// not those of its child clumps), in the proto of that name (compared without case). Invalid
// faces are never in a scope. An empty scope selects nothing.
ScopeSelection SelectScope(const Model& model, const MapScope& scope);

// The warning for selected lines that faces outside the scope use too, e.g. "3 vertex lines in
// the scope are also used by faces outside it (lines 4, 5, 9); their other faces change too";
// empty when there are none. Line numbers from 1.
std::string SharedLinesWarning(const ScopeSelection& selection);

// The scope in words, for messages: "texture 'bark', face tag 200".
std::string ScopeText(const MapScope& scope);

// A scoped rewrite whose scope holds no face: nothing is written.
class NothingInScope : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vantexer

#endif  // VANTEXER_MODEL_MODEL_SCOPE_H_
