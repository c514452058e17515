#include <algorithm>
#include <vector>

#include "model/model.h"

namespace vantexer {

namespace {

// Indices grouped by a key, as one flat array with offsets (a counting sort).
struct Buckets {
  std::vector<std::uint32_t> offsets;  // key k holds items[offsets[k], offsets[k + 1])
  std::vector<std::uint32_t> items;

  std::span<const std::uint32_t> Of(std::size_t key) const {
    return {items.data() + offsets[key], offsets[key + 1] - offsets[key]};
  }
};

// `key_of(i)` for i in [0, count) gives a key below `keys`, or kNoIndex to leave i out.
template <typename KeyOf>
Buckets GroupBy(std::size_t count, std::size_t keys, KeyOf key_of) {
  Buckets b;
  b.offsets.assign(keys + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t k = key_of(i);
    if (k != kNoIndex) ++b.offsets[k + 1];
  }
  for (std::size_t k = 0; k < keys; ++k) b.offsets[k + 1] += b.offsets[k];
  b.items.resize(b.offsets[keys]);
  std::vector<std::uint32_t> next(b.offsets.begin(), b.offsets.end() - 1);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t k = key_of(i);
    if (k != kNoIndex) b.items[next[k]++] = static_cast<std::uint32_t>(i);
  }
  return b;
}

}  // namespace

bool ForEachDrawnFace(const Model& model, const std::function<void(const DrawnFace&)>& visit,
                      std::uint64_t limit) {
  static const Matrix4 kIdentity;
  const std::size_t protos = model.protos.size();
  // Key `protos` stands for "in no proto".
  auto proto_of_scope = [&](std::uint32_t scope) {
    const std::uint32_t p = model.scopes[scope].proto;
    return p == kNoIndex ? static_cast<std::uint32_t>(protos) : p;
  };
  const Buckets faces = GroupBy(model.faces.size(), protos + 1, [&](std::size_t i) {
    const ModelFace& f = model.faces[i];
    return f.valid ? proto_of_scope(f.scope) : kNoIndex;
  });
  const Buckets instances = GroupBy(model.instances.size(), protos + 1, [&](std::size_t i) {
    return proto_of_scope(model.instances[i].scope);
  });

  std::uint64_t drawn = 0;
  std::uint64_t expansions = 0;
  DrawnFace out;
  out.placement = &kIdentity;
  for (const std::uint32_t f : faces.Of(protos)) {
    if (drawn++ == limit) return false;
    out.face = f;
    out.material = model.faces[f].material;
    visit(out);
  }

  // Instances within instances are expanded with an explicit stack: chains of protos can be as
  // deep as the file is long.
  struct Pending {
    std::uint32_t proto;
    std::uint32_t material;  // kNoIndex: the faces' own
    Matrix4 placement;
  };
  std::vector<Pending> stack;
  for (const std::uint32_t top : instances.Of(protos)) {
    const ProtoInstance& first = model.instances[top];
    out.instance = top;
    stack.push_back({first.proto, first.material, first.placement});
    while (!stack.empty()) {
      // Also bounds a hand-made model whose protos instance each other in a ring.
      if (expansions++ == limit) return false;
      const Pending p = std::move(stack.back());
      stack.pop_back();
      out.placement = &p.placement;
      for (const std::uint32_t f : faces.Of(p.proto)) {
        if (drawn++ == limit) return false;
        out.face = f;
        out.material = p.material != kNoIndex ? p.material : model.faces[f].material;
        visit(out);
      }
      // Pushed in reverse so that nested instances are drawn in line order.
      const auto nested = instances.Of(p.proto);
      for (auto it = nested.rbegin(); it != nested.rend(); ++it) {
        const ProtoInstance& inner = model.instances[*it];
        stack.push_back({inner.proto, p.material != kNoIndex ? p.material : inner.material,
                         p.placement * inner.placement});
      }
    }
  }
  return true;
}

void ForEachFaceMaterial(
    const Model& model,
    const std::function<void(std::uint32_t face, std::uint32_t material)>& visit) {
  // The materials each proto is drawn with (kNoIndex: the faces' own), carried from the
  // outermost instances inwards. An instance inside a proto refers to a proto that ended before
  // it, so protos taken from the last ended to the first see every way they are drawn.
  const std::size_t protos = model.protos.size();
  std::vector<std::vector<std::uint32_t>> drawn_with(protos);
  const Buckets inner = GroupBy(model.instances.size(), protos + 1, [&](std::size_t i) {
    const std::uint32_t p = model.scopes[model.instances[i].scope].proto;
    return p == kNoIndex ? static_cast<std::uint32_t>(protos) : p;
  });
  for (const std::uint32_t i : inner.Of(protos)) {
    drawn_with[model.instances[i].proto].push_back(model.instances[i].material);
  }
  std::vector<std::uint32_t> by_end(protos);
  for (std::uint32_t p = 0; p < protos; ++p) by_end[p] = p;
  std::sort(by_end.begin(), by_end.end(), [&](std::uint32_t a, std::uint32_t b) {
    return model.scopes[model.protos[a].scope].end_line >
           model.scopes[model.protos[b].scope].end_line;
  });
  for (const std::uint32_t p : by_end) {
    // Every way in has been added by now; kNoIndex sorts last.
    std::vector<std::uint32_t>& set = drawn_with[p];
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    if (set.empty()) set.push_back(kNoIndex);  // never drawn: as declared
    for (const std::uint32_t i : inner.Of(p)) {
      const ProtoInstance& instance = model.instances[i];
      for (const std::uint32_t outer : set) {
        drawn_with[instance.proto].push_back(outer != kNoIndex ? outer : instance.material);
      }
    }
  }

  for (std::uint32_t f = 0; f < model.faces.size(); ++f) {
    const ModelFace& face = model.faces[f];
    if (!face.valid) continue;
    const std::uint32_t p = model.scopes[face.scope].proto;
    if (p == kNoIndex) {
      visit(f, face.material);
      continue;
    }
    const std::vector<std::uint32_t>& set = drawn_with[p];
    for (const std::uint32_t m : set) {
      if (m != kNoIndex) {
        visit(f, m);
      } else if (!std::binary_search(set.begin(), set.end(), face.material)) {
        visit(f, face.material);
      }
    }
  }
}

}  // namespace vantexer
