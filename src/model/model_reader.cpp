/*
 * Turns the lines of a model script into one Model in a single forward pass. ReadLine picks a
 * handler by the line's first word, and the handlers share the state in force at that point: the
 * open scopes, the transform and the material. Vertices and faces refer to frames and materials by
 * index; a change of state only resets the cached index, and the next line that needs one enters
 * it in the model. Input that cannot be used gives a warning and reading goes on. Finish has to
 * run after the last line, since it closes what is still open, counts the drawn faces and puts the
 * warnings in line order.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mapping/line_text.h"
#include "mapping/model_line.h"
#include "mapping/number_text.h"
#include "model/line_words.h"
#include "model/model.h"

namespace vantexer {

namespace {

using internal::IsBlank;
using internal::ReadInteger;
using internal::Words;

// What a line's first word asks for; several spellings can share one value.
enum class Command : std::uint8_t {
  kUnknown,
  kVertex,  // a vertex line the rewrite does not take (VertexExt, or hidden from it)
  kTriangle,
  kQuad,
  kPolygon,
  kClumpBegin,
  kClumpEnd,
  kProtoBegin,
  kProtoEnd,
  kProtoInstance,
  kProtoInstanceGeometry,
  kTag,
  kTexture,
  kColor,
  kOpacity,
  kMaterialMode,
  kAddMaterialMode,
  kRemoveMaterialMode,
  kTextureAddressMode,
  kMaterialBegin,
  kMaterialEnd,
  kTranslate,
  kRotate,
  kScale,
  kTransform,
  kIdentity,
  kTransformBegin,
  kTransformEnd,
  kModelEnd,
  // The six primitives stay together and in PrimitiveKind's order, because ReadLine gets the kind
  // from the distance to kBlock: kDisc, for instance, gives 3.
  kBlock,
  kCone,
  kCylinder,
  kDisc,
  kHemisphere,
  kSphere,
};

struct CommandName {
  std::string_view name;
  Command command;
  bool ext;  // an Ext spelling
};

// Names are written in lower case and within 24 characters: FindCommand lower-cases the keyword
// before the lookup and turns longer ones away.
constexpr CommandName kCommands[] = {
    {"vertex", Command::kVertex, false},
    {"vertexext", Command::kVertex, true},
    {"triangle", Command::kTriangle, false},
    {"triangleext", Command::kTriangle, true},
    {"quad", Command::kQuad, false},
    {"quadext", Command::kQuad, true},
    {"polygon", Command::kPolygon, false},
    {"polygonext", Command::kPolygon, true},
    {"clumpbegin", Command::kClumpBegin, false},
    {"clumpend", Command::kClumpEnd, false},
    {"protobegin", Command::kProtoBegin, false},
    {"protoend", Command::kProtoEnd, false},
    {"protoinstance", Command::kProtoInstance, false},
    {"protoinstancegeometry", Command::kProtoInstanceGeometry, false},
    {"tag", Command::kTag, false},
    {"texture", Command::kTexture, false},
    {"color", Command::kColor, false},
    {"opacity", Command::kOpacity, false},
    {"materialmode", Command::kMaterialMode, false},
    {"materialmodes", Command::kMaterialMode, false},
    {"addmaterialmode", Command::kAddMaterialMode, false},
    {"removematerialmode", Command::kRemoveMaterialMode, false},
    {"textureaddressmode", Command::kTextureAddressMode, false},
    {"materialbegin", Command::kMaterialBegin, false},
    {"materialend", Command::kMaterialEnd, false},
    {"translate", Command::kTranslate, false},
    {"rotate", Command::kRotate, false},
    {"scale", Command::kScale, false},
    {"transform", Command::kTransform, false},
    {"identity", Command::kIdentity, false},
    {"transformbegin", Command::kTransformBegin, false},
    {"transformend", Command::kTransformEnd, false},
    {"modelend", Command::kModelEnd, false},
    {"block", Command::kBlock, false},
    {"cone", Command::kCone, false},
    {"cylinder", Command::kCylinder, false},
    {"disc", Command::kDisc, false},
    {"hemisphere", Command::kHemisphere, false},
    {"sphere", Command::kSphere, false},
};

// Finds a keyword whatever its case; null means it is no command this reader knows.
const CommandName* FindCommand(std::string_view keyword) {
  // Built on the first call and kept until the program ends. The keys are views of the literals in
  // kCommands, which live as long.
  static const auto* const kTable = [] {
    auto* table = new std::unordered_map<std::string_view, const CommandName*>;
    for (const CommandName& c : kCommands) table->emplace(c.name, &c);
    return table;
  }();
  char lower[24];
  // Keeps the copy below inside `lower`; a keyword this long matches no entry anyway.
  if (keyword.size() > sizeof lower) return nullptr;
  for (std::size_t i = 0; i < keyword.size(); ++i) lower[i] = AsciiLower(keyword[i]);
  const auto it = kTable->find(std::string_view(lower, keyword.size()));
  return it == kTable->end() ? nullptr : it->second;
}

// Mixes `value` into `seed` so that the order counts: the same name as texture or as mask normally
// gives different hashes.
std::size_t HashCombine(std::size_t seed, std::size_t value) {
  return seed ^
         (value + static_cast<std::size_t>(0x9e3779b97f4a7c15ull) + (seed << 6) + (seed >> 2));
}

// Lets material_lookup_ find a material by its contents. Materials that compare equal must hash
// alike, so a field may be hashed here only if Material's equality compares it too.
struct MaterialHash {
  std::size_t operator()(const Material& m) const {
    std::size_t h = std::hash<std::string>()(m.texture);
    h = HashCombine(h, std::hash<std::string>()(m.mask));
    h = HashCombine(h, std::hash<std::string>()(m.bump));
    for (const double d : {m.color.x, m.color.y, m.color.z, m.opacity}) {
      h = HashCombine(h, std::hash<double>()(d));
    }
    // Packs both fields into one number: an address mode below 4 fits under the factor, so a
    // double-sided material with mode 2 gives 6.
    return HashCombine(
        h, static_cast<std::size_t>(m.double_sided) * 4 + static_cast<std::size_t>(m.address_mode));
  }
};

// False as soon as one entry is infinite or NaN, which is how an overflow in a matrix product
// shows up.
bool IsFinite(const Matrix4& m) {
  for (const auto& row : m.m) {
    for (const double d : row) {
      if (!std::isfinite(d)) return false;
    }
  }
  return true;
}

bool IsFinite(const Vec3& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The offset sits in the last column, so points are column vectors; the other entries keep the
// identity a Matrix4 starts with. Translation(2, 0, 0) takes (1, 1, 1) to (3, 1, 1).
Matrix4 Translation(double x, double y, double z) {
  Matrix4 t;
  t.m[0][3] = x;
  t.m[1][3] = y;
  t.m[2][3] = z;
  return t;
}

Matrix4 Scaling(double x, double y, double z) {
  Matrix4 s;
  s.m[0][0] = x;
  s.m[1][1] = y;
  s.m[2][2] = z;
  return s;
}

// Right-handed: positive angles turn counter-clockwise seen from the tip of the axis. `axis` must
// have a length above zero.
Matrix4 Rotation(Vec3 axis, double degrees) {
  // The formula below holds for a unit axis only, hence the division by the length.
  const double length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double x = axis.x / length, y = axis.y / length, z = axis.z / length;
  const double a = degrees * (3.14159265358979323846 / 180.0);
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  Matrix4 r;
  // The axis-angle matrix. About (0, 0, 1) by 90 degrees, c = 0, s = 1 and t = 1, so m[1][0] is 1
  // and m[0][1] is -1: the x axis turns onto the y axis.
  r.m[0][0] = t * x * x + c;
  r.m[0][1] = t * x * y - s * z;
  r.m[0][2] = t * x * z + s * y;
  r.m[1][0] = t * x * y + s * z;
  r.m[1][1] = t * y * y + c;
  r.m[1][2] = t * y * z - s * x;
  r.m[2][0] = t * x * z - s * y;
  r.m[2][1] = t * y * z + s * x;
  r.m[2][2] = t * z * z + c;
  return r;
}

std::string Quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += '\'';
  return out;
}

// The state of one reading. The bottom entry of open_ is the model itself and is not closed, so
// open_.back() is valid in every handler once Read has pushed it.
class Reader {
 public:
  explicit Reader(const LineList& lines) : lines_(lines) {}

  Model Read();

 private:
  // What has to be put back, or checked against, when a clump or proto ends. The two depths mark
  // where this scope's own part of the shared stacks starts, so that an End inside it cannot pop
  // what belongs to an outer scope.
  struct OpenScope {
    std::uint32_t scope;
    std::vector<std::uint32_t> numbered;  // model-wide index of each vertex number, from 1
    Matrix4 outer_transform;              // the transform in force before the Begin
    std::size_t transform_depth;          // transform_stack_ size at the Begin
    std::size_t material_depth;           // material_stack_ size after the Begin's push
    // Set on the parent when a scope inside it closes; ReadFace uses it, with the flag below, to
    // warn once per scope.
    bool child_ended = false;
    bool warned_child = false;
  };

  void Warn(std::uint32_t line, std::string message);
  void ReadLine(std::uint32_t index, std::string_view line);
  void ReadRewriteVertex(std::uint32_t index, const internal::LineHead& head);
  void ReadOtherVertex(std::uint32_t index, Words& words);
  void AddVertex(std::uint32_t index, const Vec3& local, bool readable, bool rewrite_line);
  void ReadUV(std::uint32_t index, Words& words);
  void ReadFace(std::uint32_t index, Command command, bool ext, Words& words);
  // Reads `count` numbers; false (with a warning) if one is missing or unreadable.
  bool ReadNumbers(std::uint32_t index, Words& words, double* out, int count,
                   std::string_view command);
  void SetTransform(std::uint32_t index, const Matrix4& m);
  void BeginScope(std::uint32_t index, ScopeKind kind, std::string_view name);
  void EndScope(std::uint32_t index, ScopeKind kind);
  void CloseTop(std::uint32_t index);
  void PopMaterialsTo(std::size_t depth);
  std::uint32_t CurrentMaterial();
  // The frame of the vertices from line `index` on (warned there when it goes out of range).
  std::uint32_t CurrentFrame(std::uint32_t index);
  void Finish();

  // Held by reference: the lines must outlive the Reader.
  const LineList& lines_;
  Model model_;
  // Buffers reused from line to line. The words of a cleaned line point into clean_, so whatever
  // the model keeps of them is copied into its own strings.
  std::string scratch_, clean_;

  std::vector<OpenScope> open_;
  Matrix4 transform_;
  // Transforms saved by TransformBegin, for all open scopes together; the transform before a
  // scope's Begin is kept in OpenScope instead.
  std::vector<Matrix4> transform_stack_;
  Material material_;
  std::uint32_t material_index_ = kNoIndex;  // kNoIndex: material_ changed since last looked up
  // Index in model_.materials of each material entered so far, so that equal ones share an entry.
  std::unordered_map<Material, std::uint32_t, MaterialHash> material_lookup_;
  // Holds the pushes of BeginScope and of MaterialBegin alike; material_depth tells them apart.
  std::vector<Material> material_stack_;
  std::uint32_t frame_ = kNoIndex;  // kNoIndex: transform or scope changed
  std::unordered_map<std::string, std::uint32_t> proto_names_;  // lower-cased, ended protos
  // The first such line and their number, gathered so that Finish gives one warning for all of
  // them instead of one per line.
  std::uint32_t other_vertex_first_line_ = kNoIndex;
  std::size_t other_vertex_lines_ = 0;
};

// Keeps the first kMaxKeptWarnings in the order they are raised and only counts the rest. Finish
// sorts by line afterwards, so the cut follows the order of raising, not the line order.
void Reader::Warn(std::uint32_t line, std::string message) {
  if (model_.warnings.size() < Model::kMaxKeptWarnings) {
    model_.warnings.push_back({line, std::move(message)});
  } else {
    ++model_.warnings_not_kept;
  }
}

// Enters the material in force on first use, so settings that nothing uses leave no entry. Faces
// coloured red, blue and red again, all else equal, get entries 0, 1 and 0.
std::uint32_t Reader::CurrentMaterial() {
  if (material_index_ == kNoIndex) {
    // The size before the push is the index the new material will have; map and vector stay in
    // step only if both grow here.
    const auto [it, added] = material_lookup_.try_emplace(
        material_, static_cast<std::uint32_t>(model_.materials.size()));
    if (added) model_.materials.push_back(material_);
    material_index_ = it->second;
  }
  return material_index_;
}

// Combines the clump's placement with the transform once and reuses the result until transform or
// scope changes. The frame_ index is into model_.frames.
std::uint32_t Reader::CurrentFrame(std::uint32_t index) {
  if (frame_ == kNoIndex) {
    const Matrix4& placement = model_.scopes[open_.back().scope].placement;
    // The transform acts on the vertex first, the clump's placement after it.
    Matrix4 frame = placement * transform_;
    // The clump's placement and the transform are each in range, but their product may not be.
    if (!IsFinite(frame)) {
      Warn(index,
           "the transform goes out of range with the clump's placement; the clump's "
           "placement alone is used");
      frame = placement;
    }
    // Compares with the last frame only: a change undone before the next vertex adds nothing,
    // while frames A, B, A take three entries.
    if (model_.frames.empty() || !(model_.frames.back() == frame)) model_.frames.push_back(frame);
    frame_ = static_cast<std::uint32_t>(model_.frames.size() - 1);
  }
  return frame_;
}

// Gives a vertex line its number in the open scope, readable or not. If the second of four lines
// cannot be read, the fourth is still vertex 4, and the faces keep meaning the vertices they name.
void Reader::AddVertex(std::uint32_t index, const Vec3& local, bool readable, bool rewrite_line) {
  ModelVertex v;
  v.local = local;
  v.line = index;
  v.scope = open_.back().scope;
  v.frame = CurrentFrame(index);
  v.readable = readable;
  v.rewrite_line = rewrite_line;
  if (readable) {
    // A finite position in a finite frame can still overflow when the two are multiplied, so the
    // result is checked as well.
    v.placed = IsFinite(model_.World(v));
    if (!v.placed) Warn(index, "the vertex's world position is out of range");
  }
  // Comes before the push below, while the size is still the index of the new vertex.
  open_.back().numbered.push_back(static_cast<std::uint32_t>(model_.vertices.size()));
  model_.vertices.push_back(v);
}

// Looks for the word "uv" in what is left of the line, passing over other words, and takes the
// first pair only. Call it right after AddVertex: it writes to the last vertex.
void Reader::ReadUV(std::uint32_t index, Words& words) {
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    if (!EqualsIgnoreCase(word, "uv")) continue;
    const std::string_view u = words.Next(), v = words.Next();
    const auto nu = TryParseNumber(u), nv = TryParseNumber(v);
    // Both numbers or neither: with one unreadable, the vertex stays without uv. The message names
    // u if u failed, otherwise v.
    if (!nu || !nv) {
      Warn(index, "the uv pair cannot be read: " + NumberFormatMessage(nu ? v : u));
      return;
    }
    ModelVertex& vertex = model_.vertices.back();
    vertex.u = *nu;
    vertex.v = *nv;
    vertex.has_uv = true;
    return;
  }
}

void Reader::ReadRewriteVertex(std::uint32_t index, const internal::LineHead& head) {
  // The position is read exactly as the rewrite reads it, so that a readable vertex here is one
  // the rewrite projects, and at the same place.
  if (!head.keyword_intact) {
    Warn(index, "the Vertex keyword holds a control character; map leaves this line as it is");
    AddVertex(index, {}, false, true);
    return;
  }
  std::string_view fields[3];
  std::size_t end = 0;
  std::string_view from;
  internal::FirstWords(head.rest, scratch_, fields, &end, &from);
  Vec3 p;
  double* const out[3] = {&p.x, &p.y, &p.z};
  for (int i = 0; i < 3; ++i) {
    const auto value = TryParseNumber(fields[i]);
    if (!value) {
      Warn(index, NumberFormatMessage(fields[i]));
      // The coordinates read so far are dropped, but the vertex is still added to hold its number.
      AddVertex(index, {}, false, true);
      return;
    }
    *out[i] = *value;
  }
  AddVertex(index, p, true, true);
  // Goes on behind the three coordinates, so the search for the uv pair starts after them.
  Words rest(from.substr(end));
  ReadUV(index, rest);
}

// Takes the vertex lines that map leaves alone. They are numbered like the others, because faces
// count them too, and are marked as not being rewrite lines.
void Reader::ReadOtherVertex(std::uint32_t index, Words& words) {
  ++other_vertex_lines_;
  if (other_vertex_first_line_ == kNoIndex) other_vertex_first_line_ = index;
  double xyz[3];
  if (!ReadNumbers(index, words, xyz, 3, "vertex")) {
    AddVertex(index, {}, false, false);
    return;
  }
  AddVertex(index, {xyz[0], xyz[1], xyz[2]}, true, false);
  ReadUV(index, words);
}

// On false, `out` may be partly filled, so callers drop the whole set. Words after the last number
// stay unread in `words`.
bool Reader::ReadNumbers(std::uint32_t index, Words& words, double* out, int count,
                         std::string_view command) {
  for (int i = 0; i < count; ++i) {
    const std::string_view word = words.Next();
    const auto value = TryParseNumber(word);
    if (!value) {
      Warn(index, std::string(command) + ": " + NumberFormatMessage(word));
      return false;
    }
    out[i] = *value;
  }
  return true;
}

// Gathers the line's numbers, checks them, and only then appends to face_vertices, so a rejected
// face leaves nothing there. The face itself is stored either way, with `valid` telling which;
// each face line thus has its entry in `faces`.
void Reader::ReadFace(std::uint32_t index, Command command, bool ext, Words& words) {
  ModelFace face;
  face.line = index;
  face.scope = open_.back().scope;
  face.ext = ext;
  face.kind = command == Command::kTriangle ? FaceKind::kTriangle
              : command == Command::kQuad   ? FaceKind::kQuad
                                            : FaceKind::kPolygon;
  face.material = CurrentMaterial();

  // Every word up to the comment; indices come first, then an optional "Tag t".
  std::int64_t numbers[16];
  // Used from the seventeenth number on: the first 16 are copied over and `many` then holds them
  // all. Shorter faces need no allocation.
  std::vector<std::int64_t> many;
  std::size_t n = 0;
  bool unreadable = false;
  bool tagged = false;
  std::int64_t tag = 0;
  for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
    if (EqualsIgnoreCase(word, "tag")) {
      const std::string_view value = words.Next();
      // A bad tag counts as 0 and does not make the face invalid. The range check comes before the
      // cast to 32 bits below.
      if (!ReadInteger(value, tag) || tag < INT32_MIN || tag > INT32_MAX) {
        Warn(index, "the face tag " + Quoted(value) + " is not a whole number");
        tag = 0;
      }
      tagged = true;
      if (const std::string_view extra = words.Next(); !extra.empty()) {
        Warn(index, "words after the face tag are ignored");
      }
      break;
    }
    std::int64_t value = 0;
    // An unreadable number is still counted and stored to keep the positions, but `unreadable`
    // rules the face out. Only the first one on the line is reported.
    if (!ReadInteger(word, value)) {
      if (!unreadable) Warn(index, "the vertex number " + Quoted(word) + " is not a whole number");
      unreadable = true;
    }
    if (n < 16) {
      numbers[n] = value;
    } else {
      if (n == 16) many.assign(numbers, numbers + 16);
      many.push_back(value);
    }
    ++n;
  }
  (void)tagged;
  face.tag = static_cast<std::int32_t>(tag);
  // Chosen after the loop, since `many` may move its storage while it grows.
  const std::int64_t* refs = n <= 16 ? numbers : many.data();

  std::size_t expected = face.kind == FaceKind::kTriangle ? 3 : 4;
  std::size_t first_ref = 0;
  bool valid = !unreadable;
  // A polygon's first number is its vertex count. "Polygon 5 1 2 3 4 5" gives n = 6 and refs[0] =
  // 5 = n - 1, so five references are read from position 1.
  if (face.kind == FaceKind::kPolygon) {
    first_ref = 1;
    if (n == 0) {
      Warn(index, "the polygon has no vertex count");
      // The order of the tests matters: n == 0 is out of the way before n - 1 is formed, and a
      // count below 3 before the cast to unsigned.
      valid = false;
    } else if (refs[0] < 3 || static_cast<std::uint64_t>(refs[0]) != n - 1) {
      // Stays quiet when an unreadable number has already been reported for this line.
      if (valid) {
        Warn(index, "the polygon says " + std::to_string(refs[0]) + " vertices but lists " +
                        std::to_string(n - 1));
      }
      valid = false;
    } else {
      expected = n - 1;
    }
  } else if (n != expected && valid) {
    Warn(index, std::string(face.kind == FaceKind::kTriangle ? "a triangle" : "a quad") +
                    " takes " + std::to_string(expected) + " vertex numbers, this line has " +
                    std::to_string(n));
    valid = false;
  }

  OpenScope& scope = open_.back();
  if (valid) {
    // Only the vertices read so far count, so a face cannot refer to a vertex further down.
    const std::size_t have = scope.numbered.size();
    for (std::size_t i = first_ref; i < first_ref + expected; ++i) {
      if (refs[i] < 1 || static_cast<std::uint64_t>(refs[i]) > have) {
        Warn(index, "vertex " + std::to_string(refs[i]) + " is out of range (" +
                        std::to_string(have) + " vertices in this scope so far)");
        valid = false;
        break;
      }
    }
  }
  // `first` and `count` are 32-bit fields.
  if (valid && model_.face_vertices.size() + expected > 0xFFFFFFFFull) {
    Warn(index, "too many face vertices in one model; the face is left out");
    valid = false;
  }
  if (valid) {
    if (scope.child_ended && !scope.warned_child) {
      scope.warned_child = true;
      Warn(index,
           "a face follows a child clump; its numbers are read as this scope's own vertices");
    }
    face.first = static_cast<std::uint32_t>(model_.face_vertices.size());
    face.count = static_cast<std::uint32_t>(expected);
    for (std::size_t i = first_ref; i < first_ref + expected; ++i) {
      // From the scope's numbers, which start at 1, to model-wide indices: with `numbered` holding
      // 8, 9, 10, the line "Triangle 1 3 2" stores 8, 10, 9.
      model_.face_vertices.push_back(scope.numbered[static_cast<std::size_t>(refs[i] - 1)]);
    }
  }
  face.valid = valid;
  model_.faces.push_back(face);
}

// The check that keeps transform_ finite: a result out of range leaves the old transform in force.
// Dropping frame_ makes the next vertex work out a new frame.
void Reader::SetTransform(std::uint32_t index, const Matrix4& m) {
  if (!IsFinite(m)) {
    Warn(index, "the transform goes out of range; the line is ignored");
    return;
  }
  transform_ = m;
  frame_ = kNoIndex;
}

// Opens a clump or proto. A clump takes the transform in force into its placement, while a proto
// keeps the placement a ModelScope starts with and is placed by its instances. Both then start
// from the identity transform and go on with the outer material.
void Reader::BeginScope(std::uint32_t index, ScopeKind kind, std::string_view name) {
  const std::uint32_t parent = open_.back().scope;
  ModelScope scope;
  scope.kind = kind;
  scope.parent = parent;
  scope.begin_line = index;
  // A clump belongs to the proto it stands in, if any; Finish counts its faces there.
  scope.proto = model_.scopes[parent].proto;
  if (kind == ScopeKind::kClump) {
    // With "Translate 1 0 0" in force at model level, a clump's vertex at (0, 0, 0) lies at (1, 0,
    // 0).
    scope.placement = model_.scopes[parent].placement * transform_;
    if (!IsFinite(scope.placement)) {
      Warn(index, "the clump's placement goes out of range; it takes its parent's");
      scope.placement = model_.scopes[parent].placement;
    }
  } else {
    if (model_.scopes[parent].kind != ScopeKind::kModel) {
      Warn(index, "ProtoBegin inside a clump or proto; protos belong at model level");
    }
    if (!transform_.IsIdentity()) {
      Warn(index, "ProtoBegin with a transform in force; the proto starts from the identity");
    }
    Proto proto;
    proto.name = std::string(name);
    proto.line = index;
    // The id the scope is about to get; no other scope is pushed in between.
    proto.scope = static_cast<std::uint32_t>(model_.scopes.size());
    if (name.empty()) Warn(index, "ProtoBegin without a name");
    scope.proto = static_cast<std::uint32_t>(model_.protos.size());
    model_.protos.push_back(std::move(proto));
  }
  const auto id = static_cast<std::uint32_t>(model_.scopes.size());
  model_.scopes.push_back(scope);
  // Saves the material so that changes inside end with the scope. It is pushed before the
  // OpenScope is made, whose material_depth includes this entry.
  material_stack_.push_back(material_);
  open_.push_back({id, {}, transform_, transform_stack_.size(), material_stack_.size()});
  transform_ = Matrix4{};
  frame_ = kNoIndex;
}

// Brings back the material saved at position `depth` and drops it with all entries above. With
// three entries and a depth of 1, entry 1 is restored and one entry stays.
void Reader::PopMaterialsTo(std::size_t depth) {
  if (material_stack_.size() > depth) {
    material_ = material_stack_[depth];
    material_stack_.resize(depth);
    material_index_ = kNoIndex;
  }
}

// Closes the innermost open scope (not the model) at line `index`.
void Reader::CloseTop(std::uint32_t index) {
  OpenScope& top = open_.back();
  ModelScope& scope = model_.scopes[top.scope];
  if (transform_stack_.size() > top.transform_depth) {
    Warn(index, "TransformBegin without TransformEnd before the end of its scope");
    // Saved transforms left over from this scope would otherwise be taken by a TransformEnd
    // further out.
    transform_stack_.resize(top.transform_depth);
  }
  if (material_stack_.size() > top.material_depth) {
    Warn(index, "MaterialBegin without MaterialEnd before the end of its scope");
  }
  // The Begin's own push sits just below the scope's depth.
  PopMaterialsTo(top.material_depth - 1);
  scope.vertex_count = static_cast<std::uint32_t>(top.numbered.size());
  scope.end_line = index;
  transform_ = top.outer_transform;
  if (scope.kind == ScopeKind::kProto) {
    std::string lower(model_.protos[scope.proto].name);
    for (char& c : lower) c = AsciiLower(c);
    if (!lower.empty()) {
      // A proto gets its name only when it ends, so an instance inside it cannot refer to the
      // proto itself; it finds an earlier one of that name or none.
      const auto [it, added] = proto_names_.try_emplace(lower, scope.proto);
      if (!added) {
        Warn(model_.protos[scope.proto].line,
             "proto " + Quoted(model_.protos[scope.proto].name) +
                 " is defined again; instances after it use this one");
        it->second = scope.proto;
      }
    }
  }
  // `top` refers into open_, so everything needed from it is read before this.
  open_.pop_back();
  open_.back().child_ended = true;
  frame_ = kNoIndex;
}

// Finds the scope the End belongs to, closes what is still open inside it, then closes it. Without
// a match nothing is closed.
void Reader::EndScope(std::uint32_t index, ScopeKind kind) {
  const char* const what = kind == ScopeKind::kClump ? "ClumpEnd" : "ProtoEnd";
  // The innermost open scope of that kind.
  std::size_t at = open_.size();
  while (at > 1 && model_.scopes[open_[at - 1].scope].kind != kind) {
    // A ClumpEnd never reaches out of a proto.
    if (kind == ScopeKind::kClump && model_.scopes[open_[at - 1].scope].kind == ScopeKind::kProto) {
      // Stands for "no match": position 1 is the model.
      at = 1;
      break;
    }
    --at;
  }
  if (at <= 1) {
    Warn(index, std::string(what) + " without a matching Begin");
    return;
  }
  // Runs for a ProtoEnd with clumps still open. With model, proto, clump, clump open, `at` is 2:
  // both clumps are closed here and the proto after the loop.
  while (open_.size() > at) {
    Warn(model_.scopes[open_.back().scope].begin_line,
         "ClumpBegin without ClumpEnd before line " + std::to_string(index + 1));
    CloseTop(index);
  }
  CloseTop(index);
}

// Reads one line and hands it on. The rewrite's own reader sees the line first, before any
// cleaning, so that both agree on what a Vertex line is.
void Reader::ReadLine(std::uint32_t index, std::string_view line) {
  // The first line is read after a byte order mark, as the rewrite reads it.
  if (index == 0) line.remove_prefix(internal::ByteOrderMarkLength(line));
  std::size_t b = 0;
  while (b < line.size() && IsBlank(line[b])) ++b;
  if (b == line.size()) return;
  if (line[b] == 'v' || line[b] == 'V') {
    const internal::LineHead head = internal::ReadLineHead(line, scratch_);
    if (head.kind == internal::LineKind::kVertex) {
      ReadRewriteVertex(index, head);
      return;
    }
  }
  // Bytes the cleaning drops could hide a keyword. `line` then points into clean_, which stays
  // unchanged while the words are read.
  if (HasDroppedBytes(line)) {
    clean_ = CleanLine(line);
    line = clean_;
  }
  Words words(line);
  const std::string_view keyword = words.Next();
  if (keyword.empty()) return;
  const CommandName* const found = FindCommand(keyword);
  // Unknown keywords are passed over without a warning.
  if (!found) return;
  const std::uint32_t scope = open_.back().scope;
  switch (found->command) {
    case Command::kUnknown:
      return;
    // Reached by VertexExt and by a Vertex that ReadLineHead above did not take.
    case Command::kVertex:
      if (!found->ext) {
        Warn(index, "the rewrite does not read this as a Vertex line; map leaves it as it is");
      }
      ReadOtherVertex(index, words);
      return;
    case Command::kTriangle:
    case Command::kQuad:
    case Command::kPolygon:
      ReadFace(index, found->command, found->ext, words);
      return;
    case Command::kClumpBegin:
      BeginScope(index, ScopeKind::kClump, {});
      return;
    case Command::kClumpEnd:
      EndScope(index, ScopeKind::kClump);
      return;
    case Command::kProtoBegin:
      BeginScope(index, ScopeKind::kProto, words.Next());
      return;
    case Command::kProtoEnd:
      EndScope(index, ScopeKind::kProto);
      return;
    case Command::kProtoInstance:
    case Command::kProtoInstanceGeometry: {
      const std::string_view name = words.Next();
      std::string lower(name);
      for (char& c : lower) c = AsciiLower(c);
      // Finds the latest proto of this name that has ended.
      const auto it = proto_names_.find(lower);
      if (it == proto_names_.end()) {
        Warn(index, name.empty() ? std::string("ProtoInstance without a name")
                                 : "unknown proto " + Quoted(name));
        return;
      }
      ProtoInstance instance;
      instance.line = index;
      instance.proto = it->second;
      instance.scope = scope;
      instance.placement = model_.scopes[scope].placement * transform_;
      if (!IsFinite(instance.placement)) {
        Warn(index, "the instance's placement is out of range; it is left out");
        return;
      }
      // Only this variant records the material in force at the instance.
      if (found->command == Command::kProtoInstanceGeometry) instance.material = CurrentMaterial();
      model_.protos[instance.proto].instances.push_back(
          static_cast<std::uint32_t>(model_.instances.size()));
      model_.instances.push_back(instance);
      return;
    }
    case Command::kTag: {
      // Counts unreadable and misplaced Tag lines as well.
      ++model_.clump_tag_lines;
      const std::string_view value = words.Next();
      std::int64_t tag = 0;
      if (!ReadInteger(value, tag) || tag < INT32_MIN || tag > INT32_MAX) {
        Warn(index, "the clump tag " + Quoted(value) + " is not a whole number");
        return;
      }
      // Scope 0 is the model, which takes no tag. Inside a clump or proto a later Tag replaces an
      // earlier one.
      if (scope == 0) {
        Warn(index, "Tag outside a clump");
        return;
      }
      model_.scopes[scope].tag = static_cast<std::int32_t>(tag);
      model_.scopes[scope].tagged = true;
      return;
    }
    case Command::kTexture: {
      const std::string_view name = words.Next();
      if (name.empty()) Warn(index, "Texture without a name; read as Texture NULL");
      material_.texture = EqualsIgnoreCase(name, "null") ? std::string() : std::string(name);
      // A Texture line sets all three names: after one with a mask, a plain Texture line leaves no
      // mask.
      material_.mask.clear();
      material_.bump.clear();
      for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
        if (EqualsIgnoreCase(word, "mask")) {
          material_.mask = std::string(words.Next());
        } else if (EqualsIgnoreCase(word, "bump")) {
          material_.bump = std::string(words.Next());
        }
      }
      material_index_ = kNoIndex;
      return;
    }
    case Command::kColor: {
      double rgb[3];
      if (!ReadNumbers(index, words, rgb, 3, "Color")) return;
      material_.color = {rgb[0], rgb[1], rgb[2]};
      material_index_ = kNoIndex;
      return;
    }
    case Command::kOpacity: {
      double a;
      if (!ReadNumbers(index, words, &a, 1, "Opacity")) return;
      material_.opacity = a;
      material_index_ = kNoIndex;
      return;
    }
    case Command::kMaterialMode:
    case Command::kAddMaterialMode:
    case Command::kRemoveMaterialMode: {
      bool is_double = false;
      for (std::string_view word = words.Next(); !word.empty(); word = words.Next()) {
        if (EqualsIgnoreCase(word, "double")) is_double = true;
      }
      // MaterialMode sets the whole mode, so without "double" it switches double-sided off. The
      // add and remove forms change it only if "double" is among their words.
      if (found->command == Command::kMaterialMode) {
        material_.double_sided = is_double;
      } else if (is_double) {
        material_.double_sided = found->command == Command::kAddMaterialMode;
      }
      material_index_ = kNoIndex;
      return;
    }
    case Command::kTextureAddressMode: {
      const std::string_view mode = words.Next();
      if (EqualsIgnoreCase(mode, "wrap")) {
        material_.address_mode = AddressMode::kWrap;
      } else if (EqualsIgnoreCase(mode, "mirror")) {
        material_.address_mode = AddressMode::kMirror;
      } else if (EqualsIgnoreCase(mode, "clamp")) {
        material_.address_mode = AddressMode::kClamp;
      } else {
        Warn(index, "unknown texture address mode " + Quoted(mode));
        return;
      }
      material_index_ = kNoIndex;
      return;
    }
    case Command::kMaterialBegin:
      material_stack_.push_back(material_);
      return;
    case Command::kMaterialEnd:
      // Entries up to material_depth belong to the enclosing Begins, so a stray MaterialEnd must
      // not take them.
      if (material_stack_.size() <= open_.back().material_depth) {
        Warn(index, "MaterialEnd without MaterialBegin");
        return;
      }
      PopMaterialsTo(material_stack_.size() - 1);
      return;
    case Command::kTranslate: {
      double t[3];
      if (ReadNumbers(index, words, t, 3, "Translate")) {
        // Multiplying on the right makes the newest step act first: after "Translate 1 0 0" and
        // "Scale 2 2 2", the point (1, 0, 0) is scaled to 2 and then moved to 3.
        SetTransform(index, transform_ * Translation(t[0], t[1], t[2]));
      }
      return;
    }
    case Command::kScale: {
      double s[3];
      if (ReadNumbers(index, words, s, 3, "Scale")) {
        SetTransform(index, transform_ * Scaling(s[0], s[1], s[2]));
      }
      return;
    }
    case Command::kRotate: {
      double r[4];
      if (!ReadNumbers(index, words, r, 4, "Rotate")) return;
      const Vec3 axis{r[0], r[1], r[2]};
      // Rotation divides by the length, so the sum of squares must be above zero and finite. The
      // negated test also catches NaN, and an axis so small that its squares underflow to zero.
      if (!(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z > 0) ||
          !std::isfinite(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z)) {
        Warn(index, "Rotate about a zero axis; the line is ignored");
        return;
      }
      SetTransform(index, transform_ * Rotation(axis, r[3]));
      return;
    }
    case Command::kTransform: {
      double f[16];
      if (!ReadNumbers(index, words, f, 16, "Transform")) return;
      // A last element of 0 is read as 1.
      if (f[15] == 0) f[15] = 1;
      Matrix4 m;
      // The numbers are a row-vector matrix written row by row: its transpose.
      for (int r = 0; r < 4; ++r) {
        // The offsets f[12] to f[14] land in the last column, where Translation puts them too: r =
        // 3, c = 0 goes to m[0][3].
        for (int c = 0; c < 4; ++c) m.m[c][r] = f[r * 4 + c];
      }
      SetTransform(index, m);
      return;
    }
    case Command::kIdentity:
      SetTransform(index, Matrix4{});
      return;
    case Command::kTransformBegin:
      transform_stack_.push_back(transform_);
      return;
    case Command::kTransformEnd:
      // Leaves the transforms saved by outer scopes on the stack.
      if (transform_stack_.size() <= open_.back().transform_depth) {
        Warn(index, "TransformEnd without TransformBegin");
        return;
      }
      transform_ = transform_stack_.back();
      transform_stack_.pop_back();
      // This path does not go through SetTransform, so the frame has to be dropped here.
      frame_ = kNoIndex;
      return;
    case Command::kModelEnd:
      // Does not stop the reading: later lines are still read.
      if (open_.size() > 1) Warn(index, "ModelEnd inside an open clump or proto");
      return;
    case Command::kBlock:
    case Command::kCone:
    case Command::kCylinder:
    case Command::kDisc:
    case Command::kHemisphere:
    case Command::kSphere: {
      Primitive p;
      p.kind = static_cast<PrimitiveKind>(static_cast<int>(found->command) -
                                          static_cast<int>(Command::kBlock));
      p.line = index;
      p.scope = scope;
      p.material = CurrentMaterial();
      p.placement = model_.scopes[scope].placement * transform_;
      // Takes up to four numbers. An unreadable one ends the list, and the primitive is stored
      // with those before it.
      for (std::string_view word = words.Next(); !word.empty() && p.number_count < 4;
           word = words.Next()) {
        const auto value = TryParseNumber(word);
        if (!value) {
          Warn(index, std::string(keyword) + ": " + NumberFormatMessage(word));
          break;
        }
        p.numbers[p.number_count++] = *value;
      }
      model_.primitives.push_back(p);
      return;
    }
  }
}

// Completes the model after the last line. The scopes are closed first, because the face count
// below needs the order in which the protos ended.
void Reader::Finish() {
  const auto last = static_cast<std::uint32_t>(model_.line_count);
  while (open_.size() > 1) {
    const ModelScope& scope = model_.scopes[open_.back().scope];
    Warn(scope.begin_line,
         std::string(scope.kind == ScopeKind::kClump ? "ClumpBegin" : "ProtoBegin") +
             " without an End before the end of the file");
    // Copied before CloseTop pops the entry; the end line it sets is then cleared.
    const std::uint32_t id = open_.back().scope;
    CloseTop(last);
    model_.scopes[id].end_line = kNoIndex;  // no End line
  }
  // The model's own scope does not pass through CloseTop, so its count is set here.
  model_.scopes[0].vertex_count = static_cast<std::uint32_t>(open_.back().numbered.size());
  if (other_vertex_lines_ > 0) {
    Warn(other_vertex_first_line_,
         std::to_string(other_vertex_lines_) +
             " vertex line(s) that map does not rewrite (VertexExt, or a keyword the rewrite "
             "cannot see); they take vertex numbers all the same");
  }

  // Faces drawn with every instance expanded: a proto's count is its own faces plus those of
  // the instances inside it, and a proto can only instance protos that ended before it.
  const std::size_t protos = model_.protos.size();
  std::vector<std::uint64_t> per_proto(protos, 0);
  std::uint64_t direct = 0;
  for (const ModelFace& f : model_.faces) {
    if (!f.valid) continue;
    const std::uint32_t p = model_.scopes[f.scope].proto;
    // Faces outside protos are drawn once; the others count towards their proto and are drawn
    // through its instances.
    ++(p == kNoIndex ? direct : per_proto[p]);
  }
  // Adds but stops at the largest value instead of wrapping. Nesting multiplies quickly: twenty
  // levels, each with ten instances of the level below, already exceed 64 bits.
  auto add = [](std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
  };
  // Protos in the order they ended: each instance inside refers to one that ended earlier.
  std::vector<std::uint32_t> by_end(protos);
  // Protos are stored in the order of their Begins, which differs from the order of their Ends
  // when one stands inside another.
  for (std::uint32_t i = 0; i < protos; ++i) by_end[i] = i;
  std::sort(by_end.begin(), by_end.end(), [&](std::uint32_t a, std::uint32_t b) {
    return model_.scopes[model_.protos[a].scope].end_line <
           model_.scopes[model_.protos[b].scope].end_line;
  });
  // The instances standing inside each proto; those outside go to `top`.
  std::vector<std::vector<std::uint32_t>> inner(protos);
  std::uint64_t total = direct;
  std::vector<std::uint32_t> top;
  for (std::uint32_t i = 0; i < model_.instances.size(); ++i) {
    const std::uint32_t p = model_.scopes[model_.instances[i].scope].proto;
    if (p == kNoIndex) {
      top.push_back(i);
    } else {
      inner[p].push_back(i);
    }
  }
  // In this order the count of an instanced proto is complete before it is added. A proto with 2
  // faces and two instances of one with 3 comes to 2 + 3 + 3 = 8.
  for (const std::uint32_t p : by_end) {
    for (const std::uint32_t i : inner[p]) {
      per_proto[p] = add(per_proto[p], per_proto[model_.instances[i].proto]);
    }
  }
  std::uint32_t over_at = 0;  // the instance that takes the count over the limit
  for (const std::uint32_t i : top) {
    total = add(total, per_proto[model_.instances[i].proto]);
    if (total > Model::kMaxDrawnFaces && over_at == 0) over_at = model_.instances[i].line;
  }
  model_.drawn_faces = total;
  if (total > Model::kMaxDrawnFaces) {
    Warn(over_at, "the instances draw " + std::to_string(total) +
                      " faces; previews and world bounds stop after " +
                      std::to_string(Model::kMaxDrawnFaces));
  }
  // Closing a scope warns at lines further up, so the warnings are not yet in line order. The
  // stable sort keeps those of one line in the order they were raised.
  std::stable_sort(model_.warnings.begin(), model_.warnings.end(),
                   [](const ModelWarning& a, const ModelWarning& b) { return a.line < b.line; });
}

// Runs the whole reading. It moves the model out at the end, so a Reader is good for one call.
Model Reader::Read() {
  std::size_t count = lines_.size();
  // The full number of lines, even if fewer are read below.
  model_.line_count = count;
  // Scope 0, the model itself, must exist before the first line, since the handlers use
  // open_.back() without asking.
  model_.scopes.push_back(ModelScope{});
  open_.push_back({0, {}, Matrix4{}, 0, 0});
  // Line and index fields are 32-bit: room for files of four billion lines.
  if (count > 0xFFFFFFFEull) count = 0xFFFFFFFEull;
  for (std::size_t i = 0; i < count; ++i) ReadLine(static_cast<std::uint32_t>(i), lines_[i]);
  if (count < lines_.size()) {
    Warn(static_cast<std::uint32_t>(count), "lines from here on are not read");
  }
  Finish();
  return std::move(model_);
}

}  // namespace

Model ReadModel(const LineList& lines) { return Reader(lines).Read(); }

}  // namespace vantexer
