// The model reader on short scripts: numbering per scope, faces, materials, transforms, protos,
// and a warning (never a failure) for every kind of bad line.
#include "model/model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mapping/kvVantex.h"
#include "mapping/line_list.h"
#include "model/model_summary.h"

namespace vantexer {
namespace {

Model Read(const std::string& text) { return ReadModel(LineList::FromBytes(text)); }

// "line: message" of each warning, lines from 1, for failure output.
std::string WarningList(const Model& m) {
  std::string out;
  for (const auto& w : m.warnings) out += std::to_string(w.line + 1) + ": " + w.message + "\n";
  return out;
}

// Warnings store lines from 0, hence the + 1. Only a part of the message has to match, and further
// warnings do no harm, so tests that allow no others count them separately.
bool HasWarning(const Model& m, std::uint32_t line_from_1, const std::string& part) {
  for (const auto& w : m.warnings) {
    if (w.line + 1 == line_from_1 && w.message.find(part) != std::string::npos) return true;
  }
  return false;
}

// The tolerance is absolute and leaves room for rotations: the cosine of 90 degrees comes out near
// 6e-17 in doubles, not as 0.
void ExpectNear(const Vec3& got, const Vec3& want, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.x, want.x, 1e-12);
  EXPECT_NEAR(got.y, want.y, 1e-12);
  EXPECT_NEAR(got.z, want.z, 1e-12);
}

// Faces count vertices from 1 within their own scope, while the model keeps all vertices in one
// list in file order. A1, A2, B1 and A3 therefore get the indexes 0, 1, 2 and 3, and the checks
// below compare these.
TEST(ModelReader, NumbersVerticesPerScopeAndResolvesFaces) {
  const Model m = Read(
      "modelbegin\n"
      "clumpbegin\n"
      "vertex 0 0 0\n"          // A1
      "vertex 1 0 0 uv 1 0\n"   // A2
      "clumpbegin\n"
      "vertex 5 5 5\n"          // B1: numbering restarts
      "triangle 1 1 1\n"
      "clumpend\n"
      "vertex 0 1 0 UV .5 -2\n"  // A3: the parent's list resumes
      "quad 1 2 3 2 tag 100\n"
      "clumpend\n"
      "modelend\n");
  ASSERT_EQ(m.vertices.size(), 4u);
  ASSERT_EQ(m.faces.size(), 2u);
  EXPECT_EQ(m.scopes.size(), 3u);
  const ModelFace& inner = m.faces[0];
  EXPECT_TRUE(inner.valid);
  EXPECT_EQ(inner.scope, 2u);
  EXPECT_EQ(std::vector<std::uint32_t>(m.FaceVertices(inner).begin(), m.FaceVertices(inner).end()),
            (std::vector<std::uint32_t>{2, 2, 2}));
  const ModelFace& outer = m.faces[1];
  EXPECT_TRUE(outer.valid);
  EXPECT_EQ(outer.kind, FaceKind::kQuad);
  EXPECT_EQ(outer.tag, 100);
  EXPECT_EQ(outer.line, 9u);
  // Numbers 1 2 3 2 in the outer clump mean A1, A2, A3, A2. The child's B1 takes index 2 in the
  // shared list but no number here, so 3 leads to index 3.
  EXPECT_EQ(std::vector<std::uint32_t>(m.FaceVertices(outer).begin(), m.FaceVertices(outer).end()),
            (std::vector<std::uint32_t>{0, 1, 3, 1}));
  EXPECT_FALSE(m.vertices[0].has_uv);
  EXPECT_TRUE(m.vertices[3].has_uv);
  EXPECT_EQ(m.vertices[3].u, 0.5);
  EXPECT_EQ(m.vertices[3].v, -2);
  EXPECT_EQ(m.scopes[1].vertex_count, 3u);
  EXPECT_EQ(m.scopes[2].vertex_count, 1u);
  EXPECT_EQ(m.scopes[2].parent, 1u);
  // Readers disagree on a parent face after a child clump: said once.
  EXPECT_TRUE(HasWarning(m, 10, "follows a child clump")) << WarningList(m);
  EXPECT_EQ(m.warnings.size(), 1u) << WarningList(m);
}

// Each bad line gives one warning at its line, and the model is still read.
TEST(ModelReader, WarnsForEveryBadLine) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t line;  // from 1
    const char* part;
    std::size_t valid_faces;
  };
  // A face is resolved when its line is read, so a vertex further down is out of range even if the
  // finished file has enough of them. A proto cannot be named from inside its own body, which
  // keeps an instance from containing itself. The two scales of 1e300 multiply to 1e600, beyond
  // the double limit near 1.8e308, and the second line is the one blamed.
  const std::vector<Case> cases = {
      {"index out of range", "vertex 0 0 0\nvertex 1 0 0\ntriangle 1 2 3\n", 3, "out of range", 0},
      {"index zero", "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\ntriangle 0 1 2\n", 4,
       "out of range", 0},
      {"index of a later vertex", "vertex 0 0 0\nvertex 1 0 0\ntriangle 1 2 3\nvertex 1 1 0\n",
       3, "out of range", 0},
      {"index of the parent's vertex",
       "clumpbegin\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nclumpbegin\ntriangle 1 2 3\n"
       "clumpend\nclumpend\n",
       6, "out of range", 0},
      {"polygon count too high", "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\npolygon 4 1 2 3\n", 4,
       "says 4 vertices but lists 3", 0},
      {"polygon count too low", "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\npolygon 2 1 2 3\n", 4,
       "says 2", 0},
      {"quad with three numbers", "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nquad 1 2 3\n", 4,
       "takes 4 vertex numbers", 0},
      {"unreadable index", "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\ntriangle 1 two 3\n", 4,
       "'two' is not a whole number", 0},
      {"unreadable tag", "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\ntriangle 1 2 3 tag x\n", 4,
       "face tag 'x'", 1},
      {"unknown proto", "clumpbegin\nprotoinstance nowhere\nclumpend\n", 2,
       "unknown proto 'nowhere'", 0},
      {"proto used inside itself", "protobegin self\nprotoinstance self\nprotoend\n", 2,
       "unknown proto 'self'", 0},
      {"ClumpEnd without ClumpBegin", "vertex 0 0 0\nclumpend\n", 2, "ClumpEnd without", 0},
      {"ProtoEnd without ProtoBegin", "clumpbegin\nprotoend\nclumpend\n", 2, "ProtoEnd without",
       0},
      {"ClumpEnd cannot close a proto", "protobegin p\nclumpend\nprotoend\n", 2,
       "ClumpEnd without", 0},
      {"ClumpBegin never closed", "modelbegin\nclumpbegin\nvertex 0 0 0\n", 2,
       "without an End before the end of the file", 0},
      {"TransformEnd without TransformBegin", "clumpbegin\ntransformend\nclumpend\n", 2,
       "TransformEnd without", 0},
      {"MaterialEnd without MaterialBegin", "materialend\n", 1, "MaterialEnd without", 0},
      {"unreadable vertex number", "vertex 1 two 3\n", 1,
       "'two' is not a valid floating point value", 0},
      {"vertex with two numbers", "vertex 1 2\n", 1, "'' is not a valid floating point value", 0},
      {"unreadable uv", "vertex 1 2 3 uv 1 x\n", 1, "uv pair cannot be read", 0},
      {"unreadable translate", "translate 1 x 3\n", 1, "Translate: 'x'", 0},
      {"zero rotation axis", "rotate 0 0 0 90\n", 1, "zero axis", 0},
      {"short transform", "transform 1 0 0 0\n", 1, "Transform: ''", 0},
      {"unknown address mode", "textureaddressmode tile\n", 1, "address mode 'tile'", 0},
      {"tag at model level", "tag 3\n", 1, "Tag outside a clump", 0},
      {"proto inside a clump", "clumpbegin\nprotobegin p\nprotoend\nclumpend\n", 2,
       "protos belong at model level", 0},
      {"proto with a transform in force", "translate 1 0 0\nprotobegin p\nprotoend\n", 2,
       "starts from the identity", 0},
      {"transform blows up", "scale 1e300 1 1\nscale 1e300 1 1\n", 2, "out of range", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Model m = Read(c.text);
    EXPECT_TRUE(HasWarning(m, c.line, c.part)) << WarningList(m);
    std::size_t valid = 0;
    for (const auto& f : m.faces) valid += f.valid ? 1 : 0;
    // The unreadable tag is the one case with a face left: a bad tag gives a warning and does not
    // spoil the face, while a bad vertex number makes it invalid.
    EXPECT_EQ(valid, c.valid_faces);
    for (const auto& f : m.faces) {
      if (!f.valid) {
        // An invalid face stays in the list with no corners, so a loop over its vertices does
        // nothing.
        EXPECT_EQ(f.count, 0u);
      }
    }
  }
}

TEST(ModelReader, FollowsTheFormatsLexicalRules) {
  const Model m = Read(
      "\xEF\xBB\xBFModelBegin\r\n"
      "\tCLUMPBEGIN # a comment\r\n"
      "  VeRtEx 1. -.5 +2e1 uv 0 1 prelight 1 1 1 #7\r\n"
      "  vertex 0 0 0 #! UV 0.25 0.75\r\n"
      "  vertex\t1\t1\t1\r\n"
      "#!TextureAddressMode clamp\r\n"
      "  TriAngle 1 2 3 TAG 7 # comment\r\n"
      "ClumpEnd\r\n"
      "ModelEnd");
  EXPECT_TRUE(m.warnings.empty()) << WarningList(m);
  ASSERT_EQ(m.vertices.size(), 3u);
  ExpectNear(m.vertices[0].local, {1, -0.5, 20}, "numbers of the number grammar");
  EXPECT_TRUE(m.vertices[1].has_uv);
  // These values stand after #! on the vertex line. What follows #! is read as script, while what
  // follows a plain # is a comment; the clamp mode below comes from a #! line too.
  EXPECT_EQ(m.vertices[1].u, 0.25);
  ASSERT_EQ(m.faces.size(), 1u);
  EXPECT_TRUE(m.faces[0].valid);
  EXPECT_EQ(m.faces[0].tag, 7);
  EXPECT_EQ(m.materials[m.faces[0].material].address_mode, AddressMode::kClamp);
  EXPECT_EQ(m.scopes.size(), 2u);
}

// The reader's vertex lines are the rewrite's: same lines, same readable numbers, same bounds;
// with a byte order mark before the first line too.
TEST(ModelReader, AgreesWithTheRewriteOnVertexLines) {
  // Filled in the first pass, without a mark, and compared in the second; the list of marks must
  // keep that order.
  std::string warnings_without_mark;
  for (const char* mark : {"", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(*mark ? "a byte order mark" : "no mark");
    const std::string text = std::string(mark) +
        "vertex 1 2 3\n"
        "VERTEX -4 5 6 uv 1 1\n"
        "  vertex 7 8 9#glued\n"         // unreadable for both
        "vertex1 2 3 4\n"                // no vertex keyword
        "vertexext 10 20 30\n"           // a vertex here, left by the rewrite
        "#!vertex 11 12 13\n"            // likewise
        "ver\x01tex 1 1 1\n"             // keyword broken by a byte cleaning drops
        "vertex\x01 2 2 2\n"             // keyword intact, then a dropped byte
        "vertex 1 2\n"                   // too few numbers
        "#point 100 100 100\n"           // a point line is no face vertex
        "\t\tvertex\t-1e2 0 .5 prelight 1 1 1\n"
        "clumpbegin\nvertex 3 3 3\nclumpend\n";
    const LineList lines = LineList::FromBytes(text);
    const Model m = ReadModel(lines);
    TkvVantexer mapper;
    LineList out;
    std::vector<std::size_t> unreadable;
    mapper.MapUV(lines, out, 0, 1, 0, 1, 0, 1, 0, 0, false, false, false, false, false, "",
                 [&](const std::string&, std::size_t line) { unreadable.push_back(line); });
    std::vector<std::size_t> rewritten, not_readable;
    std::optional<Box> box;
    for (const ModelVertex& v : m.vertices) {
      // The reader takes VertexExt and #! lines as vertices, but the rewrite leaves them alone;
      // skipping them makes the two lists comparable.
      if (!v.rewrite_line) continue;
      if (v.readable) {
        rewritten.push_back(v.line);
      } else {
        not_readable.push_back(v.line);
      }
    }
    EXPECT_EQ(rewritten, (std::vector<std::size_t>{0, 1, 7, 10, 12}));
    EXPECT_EQ(not_readable, unreadable);
    EXPECT_EQ(mapper.Summary().vertex_lines, rewritten.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool changed = out[i] != lines[i];
      const bool expected =
          std::find(rewritten.begin(), rewritten.end(), i) != rewritten.end();
      EXPECT_EQ(changed, expected) << "line " << i + 1;
    }
    const ModelSummary s = Summarize(m);
    ASSERT_TRUE(s.bounds);
    // Only lines the rewrite handles widen these bounds: x runs from -100 to 3 and y from 0 to 5.
    // The VertexExt line at 10 20 30 and the point line at 100 would show up here if they were
    // taken in.
    EXPECT_EQ(s.bounds->min.x, mapper.Summary().bounds.MinX);
    EXPECT_EQ(s.bounds->max.x, mapper.Summary().bounds.MaxX);
    EXPECT_EQ(s.bounds->min.y, mapper.Summary().bounds.MinY);
    EXPECT_EQ(s.bounds->max.y, mapper.Summary().bounds.MaxY);
    // Every Vertex and VertexExt line takes a number, readable or not.
    EXPECT_EQ(m.vertices.size(), 10u);
    EXPECT_EQ(s.vertex_lines, 10u);
    if (*mark == 0) warnings_without_mark = WarningList(m);
    EXPECT_EQ(WarningList(m), warnings_without_mark);
  }
}

// A clump takes the transform in force at its ClumpBegin as its placement and starts again from
// the identity. A vertex passes through the transform of its own clump first, then through the
// placement. Within a clump a later statement acts before the earlier ones.
TEST(ModelReader, PlacesVerticesByClumpsAndTransforms) {
  const Model m = Read(
      "clumpbegin\n"
      "translate 10 0 0\n"
      "clumpbegin\n"              // placement: translate 10
      "rotate 0 0 1 90\n"
      "vertex 1 0 0\n"            // turned to (0, 1, 0), then moved: (10, 1, 0)
      "transformbegin\n"
      "scale 2 2 2\n"
      "vertex 1 0 0\n"            // scaled first, then turned: (0, 2, 0) + 10
      "transformend\n"
      "vertex 0 1 0\n"            // (-1, 0, 0) + 10
      "identity\n"
      "transform 1 0 0 0  0 1 0 0  0 0 1 0  3 4 5 0\n"  // a translation; f16 of 0 counts as 1
      "vertex 0 0 0\n"
      "clumpend\n"
      "vertex 0 0 0\n"            // the outer clump: M was reset at ClumpBegin and restored
      "clumpend\n");
  EXPECT_TRUE(m.warnings.empty()) << WarningList(m);
  ASSERT_EQ(m.vertices.size(), 5u);
  ExpectNear(m.World(m.vertices[0]), {10, 1, 0}, "rotate");
  ExpectNear(m.World(m.vertices[1]), {10, 2, 0}, "scale acts first");
  ExpectNear(m.World(m.vertices[2]), {9, 0, 0}, "TransformEnd restores");
  // Identity clears the clump's own rotation but not its placement, so x is 3 + 10. The
  // translation sits in the last row of the sixteen numbers.
  ExpectNear(m.World(m.vertices[3]), {13, 4, 5}, "row-vector Transform");
  ExpectNear(m.World(m.vertices[4]), {10, 0, 0}, "outer clump keeps its translate");
  ExpectNear(m.vertices[1].local, {1, 0, 0}, "local stays raw");
  for (const auto& v : m.vertices) EXPECT_TRUE(v.placed);
}

// A material is a running state: each statement changes it for the faces that follow, and ClumpEnd
// and MaterialEnd bring back what was in force at the matching begin. Faces refer to entries of a
// list that holds equal states once.
TEST(ModelReader, KeepsMaterialsAsStateAndDeduplicatesThem) {
  const Model m = Read(
      "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\n"
      "triangle 1 2 3\n"                        // the default material
      "texture Bark mask barkm\n"
      "color 1 0 0\n"
      "triangle 1 2 3\n"
      "clumpbegin\n"
      "texture null\n"
      "addmaterialmode double\n"
      "opacity .5\n"
      "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\n"
      "triangle 1 2 3\n"
      "materialbegin\n"
      "texture leaf\n"
      "materialend\n"
      "triangle 1 2 3\n"                        // MaterialEnd popped: as before
      "clumpend\n"
      "triangle 1 2 3\n"                        // ClumpEnd popped: Bark again
      "texture bark\n"                          // a Texture line clears the mask
      "triangle 1 2 3\n");
  EXPECT_TRUE(HasWarning(m, 21, "follows a child clump")) << WarningList(m);
  EXPECT_EQ(m.warnings.size(), 1u) << WarningList(m);
  ASSERT_EQ(m.faces.size(), 6u);
  auto material = [&](std::size_t f) { return m.materials[m.faces[f].material]; };
  EXPECT_EQ(material(0), Material{});
  EXPECT_EQ(material(1).texture, "Bark");
  EXPECT_EQ(material(1).mask, "barkm");
  EXPECT_EQ(material(1).color, (Vec3{1, 0, 0}));
  EXPECT_EQ(material(2).texture, "");
  EXPECT_TRUE(material(2).double_sided);
  EXPECT_EQ(material(2).opacity, 0.5);
  // The indexes are compared, not the contents: an equal state must find its old entry again.
  EXPECT_EQ(m.faces[3].material, m.faces[2].material);
  EXPECT_EQ(m.faces[4].material, m.faces[1].material);
  EXPECT_EQ(material(5).mask, "");
  // Default, Bark with its mask, the clump's double-sided one, and bark without a mask. The leaf
  // texture is set but no face is drawn with it, so it takes no entry.
  EXPECT_EQ(m.materials.size(), 4u);
}

TEST(ModelReader, ReadsProtosInstancesAndPrimitives) {
  const Model m = Read(
      "modelbegin\n"
      "protobegin Leaf\n"
      "texture leaf\n"
      "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "triangle 1 2 3\n"
      "protoend\n"
      "protobegin Branch\n"
      "translate 0 5 0\n"
      "protoinstance LEAF\n"          // a proto instanced inside another; names without case
      "protoend\n"
      "clumpbegin\n"
      "tag 6\n"
      "translate 100 0 0\n"
      "protoinstance branch\n"
      "texture gold\n"
      "protoinstancegeometry leaf\n"  // drawn with the current material
      "sphere 1 8\n"
      "clumpend\n"
      "modelend\n");
  EXPECT_TRUE(m.warnings.empty()) << WarningList(m);
  ASSERT_EQ(m.protos.size(), 2u);
  EXPECT_EQ(m.protos[0].name, "Leaf");
  EXPECT_EQ(m.protos[0].instances.size(), 2u);
  ASSERT_EQ(m.instances.size(), 3u);
  EXPECT_EQ(m.instances[1].proto, 1u);
  EXPECT_EQ(m.scopes[m.instances[1].scope].tag, 6);
  // A geometry instance records the material at its own line, which replaces the proto's when the
  // faces are drawn.
  EXPECT_NE(m.instances[2].material, kNoIndex);
  EXPECT_EQ(m.materials[m.instances[2].material].texture, "gold");
  ASSERT_EQ(m.primitives.size(), 1u);
  EXPECT_EQ(m.primitives[0].kind, PrimitiveKind::kSphere);
  EXPECT_EQ(m.primitives[0].number_count, 2);
  EXPECT_EQ(m.scopes[m.faces[0].scope].proto, 0u);
  // Leaf's one triangle is reached twice, through Branch and directly. The sphere is kept as a
  // primitive and adds no faces to this count.
  EXPECT_EQ(m.drawn_faces, 2u);

  struct Drawn {
    Vec3 first_corner;
    std::string texture;
  };
  std::vector<Drawn> drawn;
  EXPECT_TRUE(ForEachDrawnFace(m, [&](const DrawnFace& d) {
    // Corner 1 is the second one, vertex (1, 0, 0), so x in the results is 1 + 100.
    const ModelVertex& v = m.vertices[m.FaceVertices(m.faces[d.face])[1]];
    drawn.push_back({d.placement->Apply(m.World(v)), m.materials[d.material].texture});
  }));
  ASSERT_EQ(drawn.size(), 2u);
  ExpectNear(drawn[0].first_corner, {101, 5, 0}, "leaf through branch: both placements");
  EXPECT_EQ(drawn[0].texture, "leaf");
  ExpectNear(drawn[1].first_corner, {101, 0, 0}, "geometry instance");
  EXPECT_EQ(drawn[1].texture, "gold");

  std::vector<std::string> face_textures;
  // The single face comes up once with each material it is drawn with. The result is sorted
  // because its order is not part of what is tested.
  ForEachFaceMaterial(m, [&](std::uint32_t, std::uint32_t material) {
    face_textures.push_back(m.materials[material].texture);
  });
  std::sort(face_textures.begin(), face_textures.end());
  EXPECT_EQ(face_textures, (std::vector<std::string>{"gold", "leaf"}));
}

TEST(ModelSummary, CountsAsInspectReportsThem) {
  const Model m = Read(
      "protobegin p\n"
      "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nvertex 5 5 5\n"
      "texture Wood\n"
      "triangle 1 2 3 tag 200\n"
      "protoend\n"
      "clumpbegin\n"
      "tag 2\n"
      "vertex 0 0 0 uv 0 0\nvertex 2 0 0 uv 1 0\nvertex 2 2 0 uv 1 1\nvertex 0 2 0 uv 0 1\n"
      "texture null\n"
      "quad 1 2 3 4\n"
      "texture wood.JPG\n"
      "triangle 1 2 3\n"
      "texture WOOD\n"
      "polygon 3 1 3 4 tag 200\n"
      "triangle 1 2 9\n"                   // out of range: counted, nothing else
      "translate 0 0 10\n"
      "protoinstance p\n"
      "clumpend\n");
  const ModelSummary s = Summarize(m);
  EXPECT_EQ(s.vertex_lines, 8u);
  // The proto's triangle, the one with wood.JPG and the one with the index out of range.
  EXPECT_EQ(s.triangles, 3u);
  EXPECT_EQ(s.quads, 1u);
  EXPECT_EQ(s.polygons, 1u);
  EXPECT_EQ(s.clumps, 1u);
  EXPECT_EQ(s.clump_tags, 1u);
  ASSERT_EQ(s.protos.size(), 1u);
  EXPECT_EQ(s.protos[0].vertex_lines, 4u);
  EXPECT_EQ(s.protos[0].faces, 1u);
  EXPECT_EQ(s.protos[0].instances, 1u);
  // Names are folded to lower case, so Wood and WOOD make one entry, but the extension stays and
  // keeps wood.jpg apart. The entry without a name, for faces with no texture, comes first.
  ASSERT_EQ(s.textures.size(), 3u);
  EXPECT_FALSE(s.textures[0].name);
  EXPECT_EQ(s.textures[0].faces, 1u);
  EXPECT_EQ(s.textures[0].vertex_lines, 4u);
  EXPECT_EQ(s.textures[1].name, "wood");
  EXPECT_EQ(s.textures[1].faces, 2u);  // the proto's triangle and the polygon
  // Three corners of the proto's triangle and three of the polygon; the proto's fourth vertex
  // belongs to no face.
  EXPECT_EQ(s.textures[1].vertex_lines, 6u);
  EXPECT_EQ(s.textures[2].name, "wood.jpg");
  EXPECT_EQ(s.textures[2].vertex_lines, 3u);
  // Both faces of wood carry 200. The clump's own tag 2 is counted under clump_tags instead.
  EXPECT_EQ(s.face_tags, (std::map<std::int32_t, std::size_t>{{200, 2}}));
  EXPECT_EQ(s.unreferenced_vertex_lines, 1u);  // the proto's fourth vertex
  EXPECT_EQ(s.shared_vertex_lines, 4u);        // all four clump vertices
  EXPECT_EQ(s.vertex_lines_without_uv, 4u);
  ASSERT_TRUE(s.bounds);
  ExpectNear(s.bounds->max, {5, 5, 5}, "raw bounds take every vertex line");
  ASSERT_TRUE(s.world_bounds);
  ExpectNear(s.world_bounds->min, {0, 0, 0}, "world min");
  // The clump's vertices come before the translate and stay at z = 0; only the instance reaches
  // 10. The proto's unused vertex 5 5 5 does not count here, or x and y would reach beyond 2.
  ExpectNear(s.world_bounds->max, {2, 2, 10}, "world max: the instance moved by 10");
}

TEST(ModelSummary, EmptyModelHasNoBounds) {
  const ModelSummary s = Summarize(Read(""));
  // With no vertices the bounds are unset, not a box of zeros, so callers must test them before
  // use.
  EXPECT_FALSE(s.bounds);
  EXPECT_FALSE(s.world_bounds);
  EXPECT_TRUE(s.textures.empty());
}

}  // namespace
}  // namespace vantexer
