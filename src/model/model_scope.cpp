/*
 * Turns a set of scope conditions into per-face flags, then into the vertex lines a scoped rewrite
 * may work on. FacesInScope starts from the valid faces and lets each set condition clear flags,
 * so the conditions combine as a logical AND and their order has no effect. SelectScope projects
 * the flags onto vertices and notes where a selected line also serves faces outside the scope. The
 * text functions word that result and the scope itself for messages.
 */
#include "model/model_scope.h"

#include <algorithm>

#include "mapping/line_text.h"

namespace vantexer {

std::vector<bool> FacesInScope(const Model& model, const MapScope& scope) {
  const std::size_t faces = model.faces.size();
  std::vector<bool> in(faces, false);
  // Without this return an empty scope would pass through no condition and keep every valid face,
  // the opposite of selecting nothing.
  if (scope.empty()) return in;
  for (std::size_t f = 0; f < faces; ++f) in[f] = model.faces[f].valid;

  if (scope.face_tag) {
    for (std::size_t f = 0; f < faces; ++f) {
      if (model.faces[f].tag != *scope.face_tag) in[f] = false;
    }
  }
  if (scope.proto) {
    for (std::size_t f = 0; f < faces; ++f) {
      const std::uint32_t p = model.scopes[model.faces[f].scope].proto;
      if (p == kNoIndex || !EqualsIgnoreCase(model.protos[p].name, *scope.proto)) in[f] = false;
    }
  }
  if (scope.clump_tag) {
    auto tagged = [&](std::uint32_t s) {
      return model.scopes[s].tagged && model.scopes[s].tag == *scope.clump_tag;
    };
    // The protos the tagged clumps instance, and those instanced inside them in turn.
    std::vector<bool> instanced(model.protos.size(), false);
    std::vector<std::uint32_t> pending;
    for (const ProtoInstance& instance : model.instances) {
      if (tagged(instance.scope) && !instanced[instance.proto]) {
        instanced[instance.proto] = true;
        pending.push_back(instance.proto);
      }
    }
    // inside[p] lists the protos whose instances stand within proto p, so nesting can be followed
    // one step per lookup.
    std::vector<std::vector<std::uint32_t>> inside(model.protos.size());
    for (const ProtoInstance& instance : model.instances) {
      if (const std::uint32_t p = model.scopes[instance.scope].proto; p != kNoIndex) {
        inside[p].push_back(instance.proto);
      }
    }
    // A proto is marked before it is pushed, so it enters the list at most once and the walk ends
    // even if protos instance each other. If a tagged clump instances A, and A holds an instance
    // of B, popping A marks B, and faces of both stay in.
    while (!pending.empty()) {
      const std::uint32_t p = pending.back();
      pending.pop_back();
      for (const std::uint32_t q : inside[p]) {
        if (!instanced[q]) {
          instanced[q] = true;
          pending.push_back(q);
        }
      }
    }
    for (std::size_t f = 0; f < faces; ++f) {
      const std::uint32_t s = model.faces[f].scope;
      const std::uint32_t p = model.scopes[s].proto;
      if (!tagged(s) && !(p != kNoIndex && instanced[p])) in[f] = false;
    }
  }
  if (scope.texture) {
    // A face can be reported with several materials and one match is enough, so matches are
    // gathered first. Clearing on a mismatch inside the callback would drop a face whose other
    // material fits.
    std::vector<bool> drawn_with(faces, false);
    ForEachFaceMaterial(model, [&](std::uint32_t f, std::uint32_t material) {
      if (EqualsIgnoreCase(model.materials[material].texture, *scope.texture)) {
        drawn_with[f] = true;
      }
    });
    for (std::size_t f = 0; f < faces; ++f) {
      if (!drawn_with[f]) in[f] = false;
    }
  }
  return in;
}

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ScopeSelection SelectScope(const Model& model, const MapScope& scope) {
  ScopeSelection s;
  s.lines.assign(model.line_count, 0);
  const std::vector<bool> in = FacesInScope(model, scope);
  // Per vertex: bit 1 when a face in the scope uses it, bit 2 when a face outside does.
  std::vector<std::uint8_t> use(model.vertices.size(), 0);
  for (std::size_t f = 0; f < model.faces.size(); ++f) {
    const ModelFace& face = model.faces[f];
    if (!face.valid) continue;
    if (in[f]) ++s.faces;
    // A vertex used on both sides ends as 1 | 2 = 3, which the next loop reads as selected and
    // shared.
    const std::uint8_t bit = in[f] ? 1 : 2;
    for (const std::uint32_t v : model.FaceVertices(face)) use[v] |= bit;
  }
  for (std::size_t v = 0; v < model.vertices.size(); ++v) {
    if (!(use[v] & 1)) continue;
    const ModelVertex& vertex = model.vertices[v];
    // Such a line keeps its 0 in the selection, and it is not counted as shared either.
    if (!vertex.rewrite_line) {
      ++s.kept_vertex_lines;
      continue;
    }
    s.lines[vertex.line] = 1;
    ++s.vertex_lines;
    if (use[v] & 2) {
      ++s.shared_lines;
      if (s.first_shared_lines.size() < ScopeSelection::kFirstSharedShown) {
        s.first_shared_lines.push_back(vertex.line);
      }
    }
  }
  return s;
}

std::string SharedLinesWarning(const ScopeSelection& s) {
  if (s.shared_lines == 0) return {};
  std::string text =
      std::to_string(s.shared_lines) +
      (s.shared_lines == 1 ? " vertex line in the scope is" : " vertex lines in the scope are") +
      " also used by faces outside it (line" + (s.shared_lines == 1 ? " " : "s ");
  for (std::size_t i = 0; i < s.first_shared_lines.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(std::uint64_t{s.first_shared_lines[i]} + 1);
  }
  // With 7 shared lines, five numbers are listed and then the dots.
  if (s.shared_lines > s.first_shared_lines.size()) text += ", ...";
  return text + "); their other faces change too";
}

std::string ScopeText(const MapScope& scope) {
  std::vector<std::string> parts;
  if (scope.texture) {
    // A texture that is set but empty is a real condition, unlike one that is not set.
    parts.push_back(scope.texture->empty() ? std::string("untextured faces")
                                           : "texture " + Quoted(*scope.texture));
  }
  if (scope.face_tag) parts.push_back("face tag " + std::to_string(*scope.face_tag));
  if (scope.clump_tag) parts.push_back("clump tag " + std::to_string(*scope.clump_tag));
  if (scope.proto) parts.push_back("proto " + Quoted(*scope.proto));
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace vantexer
