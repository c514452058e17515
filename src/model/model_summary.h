#ifndef VANTEXER_MODEL_MODEL_SUMMARY_H_
#define VANTEXER_MODEL_MODEL_SUMMARY_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

namespace vantexer {

struct Box {
  Vec3 min, max;
};

// The figures `vantexer-cli inspect` prints for one model.
struct ModelSummary {
  std::size_t lines = 0;
  std::size_t vertex_lines = 0;  // Vertex and VertexExt lines, any scope
  // Face lines as declared, valid or not; Ext spellings count with their base kind.
  std::size_t triangles = 0, quads = 0, polygons = 0;
  std::size_t clumps = 0;      // ClumpBegin lines
  std::size_t clump_tags = 0;  // Tag lines of their own

  struct ProtoFigures {
    std::string name;
    std::size_t vertex_lines = 0;  // in the proto and the clumps inside it
    std::size_t faces = 0;         // face lines, as declared
    std::size_t instances = 0;
  };
  std::vector<ProtoFigures> protos;  // in file order

  struct TextureFigures {
    std::optional<std::string> name;  // lower-cased as written; nullopt: untextured
    std::size_t faces = 0;            // valid face lines drawn with it
    std::size_t vertex_lines = 0;     // distinct vertex lines those faces use
  };
  // Sorted by name, untextured first; only textures some valid face is drawn with.
  std::vector<TextureFigures> textures;

  std::map<std::int32_t, std::size_t> face_tags;  // valid faces per tag (tag 0: none, left out)
  std::size_t unreferenced_vertex_lines = 0;      // used by no valid face
  // Used by faces of two or more textures (untextured counting as one texture).
  std::size_t shared_vertex_lines = 0;
  std::size_t vertex_lines_without_uv = 0;
  // The raw numbers of the readable Vertex lines, the ones `map` projects (VertexExt lines, which
  // `map` leaves, are not among them); nullopt when there are none.
  std::optional<Box> bounds;
  // The world positions of the vertices of drawn faces: proto faces where they are instanced
  // (and only there), faces with an unreadable vertex and primitives left out.
  std::optional<Box> world_bounds;
};

ModelSummary Summarize(const Model& model);

// What `vantexer-cli inspect` prints for `file` (shown as given): the counts, the face tags, the
// bounds, the textures, the protos and the model's warnings with their line numbers (from 1),
// each line ending with '\n'.
std::string SummaryText(std::string_view file, const Model& model, const ModelSummary& summary);

}  // namespace vantexer

#endif  // VANTEXER_MODEL_MODEL_SUMMARY_H_
