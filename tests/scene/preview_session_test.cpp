/*
 * Holds the preview session to the output of the real rewrite: a session is built from lines,
 * given parameters through Project, and its uv are compared with those read back from the
 * rewritten text. Further tests check what is derived from the same state, namely the change list,
 * the report, the face tints, the uv layout, the triangle mesh and the scope choices. Project has
 * to come before reading new uv, since it replaces the previous projection. Changes takes its own
 * parameters and also works on a session that was never projected. Tests on the shared corpus are
 * skipped where it is absent.
 */
#include "scene/preview_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mapping/kvVantex.h"
#include "base/mapping_method.h"
#include "model/model_scope.h"
#include "rewrite/model_rewrite.h"
#include "scene/triangulate.h"

namespace vantexer {
namespace {

namespace fs = std::filesystem;
const fs::path kCorpus = fs::path(VANTEXER_SHARED_DIR) / "corpus/rwx";

LineList Lines(const std::string& text) { return LineList::FromBytes(text); }

// Read in binary mode so that the line ends reach LineList as they are in the file. A file that
// cannot be opened gives empty text and no error, so callers check that it exists first.
LineList CorpusLines(const char* name) {
  std::ifstream in(kCorpus / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return LineList::FromBytes(bytes.str());
}

// Only the rotation comes from the method's row; ranges, switches, section and scope keep their
// defaults until a test sets them.
MapParameters WithMethod(int method) {
  MapParameters p;
  const AxisAngleDeg r = MethodRow(method).rotation;
  p.AxisX = r.AxisX;
  p.AxisY = r.AxisY;
  p.AxisZ = r.AxisZ;
  p.AngleDeg = r.AngleDeg;
  return p;
}

// What MapUV writes, read back by the model reader: the uv of each vertex line after the run.
VertexUv WrittenByMapUV(const LineList& lines, const MapParameters& params,
                        const LineSelection* selection) {
  TkvVantexer mapper;
  LineList out;
  mapper.MapUV(lines, out, params, {}, selection);
  return CurrentUv(ReadModel(out));
}

// The preview's new uv is exactly what "proceed!" writes, vertex line by vertex line: the
// uv read back from MapUV's output, across methods, switches, ranges, sections and points.
TEST(PreviewSession, NewUvIsWhatTheRewriteWrites) {
  // The text mixes the cases that could part the two paths: vertices with and without uv, a named
  // section, two textures, a vertex line with a bad number, and a point at y 9, well above the
  // roof's 4.6, which widens the bounds once points are accepted.
  const std::string house =
      "modelbegin\n"
      "#point 0 9 0\n"
      "#texbegin walls\n"
      "texture brick\n"
      "vertex -2 0 3 uv 0 1\nvertex 2 0 3\nvertex 2 3 3 uv 1 0\nvertex -2 3 3 uv 0 0\n"
      "quad 1 2 3 4\n"
      "#texend walls\n"
      "texture shingles\n"
      "vertex -2.3 3 3.3\nvertex 2.3 3 3.3\nvertex 2.3 4.6 0\nvertex -2.3 4.6 0\n"
      "vertex 1 x 1\n"
      "quad 5 6 7 8\n"
      "modelend\n";
  struct Row {
    const char* name;
    MapParameters params;
  };
  std::vector<Row> rows;
  for (int m = 0; m < 6; ++m) rows.push_back({"method", WithMethod(m)});
  MapParameters p = WithMethod(6);
  // Overwrites all four rotation values that WithMethod has just filled in.
  p.AxisX = 1, p.AxisY = 2, p.AxisZ = 3, p.AngleDeg = 33;
  rows.push_back({"axis and angle", p});
  p = WithMethod(2);
  p.InvertU = p.SwapUV = true;
  // The v range runs backwards, from 1 down to -1, so neither side may assume that min is below
  // max.
  p.MinU = 0.25, p.MaxU = 3, p.MinV = 1, p.MaxV = -1;
  rows.push_back({"switches and ranges", p});
  p = WithMethod(0);
  // The blanks around the name are deliberate: the session and MapUV have to treat them alike.
  p.SectionName = " walls ";
  rows.push_back({"section", p});
  p = WithMethod(4);
  p.AcceptPoint = true;
  rows.push_back({"points widen the bounds", p});
  p = WithMethod(0);
  // The model spells this texture in lower case, so the scope also has to match without regard to
  // case.
  p.scope.texture = "SHINGLES";
  rows.push_back({"texture scope", p});

  // One session serves all rows, so anything left over from an earlier projection would show up as
  // a difference in a later row.
  PreviewSession session(Lines(house));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    session.Project(row.params);
    // An empty scope must become a null pointer, meaning no restriction, and not a selection. The
    // optional is a named local because MapUV is handed a pointer into it.
    const std::optional<LineSelection> selection =
        row.params.scope.empty() ? std::nullopt
                                 : std::optional<LineSelection>(
                                       SelectScope(session.GetModel(), row.params.scope).lines);
    const VertexUv written =
        WrittenByMapUV(session.Lines(), row.params, selection ? &*selection : nullptr);
    // Stops here on a size mismatch, as the loop indexes both sides by the same vertex: one
    // present flag and two uv values each.
    ASSERT_EQ(session.NewUv().uv.size(), written.uv.size());
    for (std::size_t v = 0; v < written.present.size(); ++v) {
      SCOPED_TRACE("vertex " + std::to_string(v));
      EXPECT_EQ(session.NewUv().present[v], written.present[v]);
      // Compared without a tolerance: the preview has to arrive at the very value that is read
      // back from the written text.
      EXPECT_EQ(session.NewUv().uv[2 * v], written.uv[2 * v]);
      EXPECT_EQ(session.NewUv().uv[2 * v + 1], written.uv[2 * v + 1]);
    }
  }
}

TEST(PreviewSession, CorpusModelsShowWhatIsWritten) {
  if (!fs::is_directory(kCorpus)) GTEST_SKIP() << "no shared corpus at " << kCorpus;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".rwx") continue;
    SCOPED_TRACE(entry.path().filename().string());
    PreviewSession session(CorpusLines(entry.path().filename().c_str()));
    // All three methods run on the same session, so each Project has to replace the previous
    // result completely.
    for (const int method : {0, 2, 5}) {
      session.Project(WithMethod(method));
      const VertexUv written = WrittenByMapUV(session.Lines(), WithMethod(method), nullptr);
      EXPECT_EQ(session.NewUv().uv, written.uv);
      EXPECT_EQ(session.NewUv().present, written.present);
    }
  }
}

// A projection that gives faces uv of their own: each face corner the preview shows carries the
// uv the rewrite layer writes for it, read back from its output, for every face (the worked ones
// and those that keep their lines); the changes list the added vertex lines; the report reads
// the same projection.
TEST(PreviewSession, WholeModelProjectionsShowWhatIsWritten) {
  std::ifstream in(fs::path(VANTEXER_SOURCE_DIR) / "examples/house.rwx", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  PreviewSession session(Lines(bytes.str()));
  struct Row {
    const char* name;
    ProjectionChoice choice;
    const char* texture;  // the scope, or null
  };
  ProjectionChoice box{ProjectionKind::kBox, true};
  ProjectionChoice cylinder{ProjectionKind::kCylinder};
  ProjectionChoice sphere{ProjectionKind::kSphere};
  ProjectionChoice per_face{ProjectionKind::kFace};
  per_face.tile = 2;
  ProjectionChoice planar_aspect{ProjectionKind::kPlanar, true};
  const Row rows[] = {{"box, aspect kept", box, nullptr},
                      {"cylinder", cylinder, nullptr},
                      {"sphere on the walls", sphere, "walls"},
                      {"per face, tiled", per_face, nullptr},
                      {"front, aspect kept", planar_aspect, nullptr}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MapParameters p = WithMethod(2);
    p.projection = row.choice;
    if (row.texture != nullptr) p.scope.texture = row.texture;
    session.Project(p);
    const ModelRewrite rewrite = RewriteModelLines(session.Lines(), p, LineEndRule::kKeep);
    const Model out = ReadModel(rewrite.output.lines);
    const Model& model = session.GetModel();
    // The rewrite may add vertex lines but keeps the faces and their order, so faces can be paired
    // by index below.
    ASSERT_EQ(out.faces.size(), model.faces.size());
    const CornerUv& shown = session.NewCornerUv();
    for (std::size_t f = 0; f < model.faces.size(); ++f) {
      const ModelFace& face = out.faces[f];
      for (std::uint32_t k = 0; k < face.count; ++k) {
        const ModelVertex& vertex = out.vertices[out.face_vertices[face.first + k]];
        // Added vertices renumber those of the output, so its vertex is looked up through its own
        // face, while the shown uv are indexed by the session model's corners. A face whose first
        // corner is 4 has its second at 5, with uv at 10 and 11.
        const std::uint32_t c = model.faces[f].first + k;
        ASSERT_EQ(shown.present[c], vertex.has_uv) << "face " << f;
        if (!vertex.has_uv) continue;
        // The value read back is narrowed to float, as the preview holds it, before the exact
        // comparison.
        EXPECT_EQ(shown.uv[2 * c], static_cast<float>(vertex.u)) << "face " << f;
        EXPECT_EQ(shown.uv[2 * c + 1], static_cast<float>(vertex.v)) << "face " << f;
      }
    }
    // The list is cut off at the limit, so counting added lines in it is right only while there
    // are at most 1000 changes.
    const ChangeList changes = session.Changes(p, 1000);
    const auto added = static_cast<std::size_t>(
        std::count_if(changes.first.begin(), changes.first.end(),
                      [](const LineChange& c) { return c.added; }));
    EXPECT_EQ(added, rewrite.counts.vertex_lines_added);
    ASSERT_NE(session.Report(), nullptr);
    EXPECT_EQ(session.Report()->faces.size(), rewrite.counts.worked_faces);
  }
}

TEST(ListChanges, AddedLinesFollowTheLineBeforeThem) {
  const LineList before = Lines("a\nb\nc\n");
  const LineList after = Lines("a\nB\nnew 1\nnew 2\nc\n");
  const std::uint32_t new_line[] = {0, 1, 4};
  const ChangeList changes = ListChanges(before, after, new_line, 10);
  ASSERT_EQ(changes.total, 3u);
  EXPECT_EQ(changes.first[0].line, 1u);
  EXPECT_EQ(changes.first[0].new_text, "B");
  EXPECT_FALSE(changes.first[0].added);
  EXPECT_EQ(changes.first[1].line, 1u);
  EXPECT_EQ(changes.first[1].new_text, "new 1");
  EXPECT_TRUE(changes.first[1].added);
  EXPECT_EQ(changes.first[2].new_text, "new 2");
}

TEST(PreviewSession, DeleteModeTakesTheUvOffAndChangesListTheLines) {
  PreviewSession session(Lines("vertex 0 0 0 uv 1 1\nvertex 1 0 0 uv 0 0\nvertex 0 1 0\n"
                               "triangle 1 2 3\n"));
  MapParameters p;
  p.DeleteUV = true;
  session.Project(p);
  EXPECT_EQ(session.NewUv().present, (std::vector<std::uint8_t>{0, 0, 0}));
  // The face is drawn as having no uv, with its own tint.
  std::vector<float> tints(session.Mesh().CornerCount());
  session.FillCornerTints(true, tints);
  for (const float tint : tints) EXPECT_EQ(tint, static_cast<float>(FaceTint::kNoUv));

  const ChangeList changes = session.Changes(p, 1);
  // The third vertex has no uv to lose, so two lines change. The total counts both although the
  // limit of 1 keeps just the first.
  EXPECT_EQ(changes.total, 2u);
  ASSERT_EQ(changes.first.size(), 1u);
  EXPECT_EQ(changes.first[0].line, 0u);
  EXPECT_EQ(changes.first[0].old_text, "vertex 0 0 0 uv 1 1");
  EXPECT_EQ(changes.first[0].new_text, "vertex 0 0 0");

  // A bad number in delete mode fails the run: the list says so instead.
  PreviewSession bad(Lines("vertex 0 x 0 uv 1 1\n"));
  // The failure comes back as text in the list and does not escape as an exception.
  const ChangeList failed = bad.Changes(p, 10);
  EXPECT_EQ(failed.total, 0u);
  EXPECT_EQ(failed.error, "'x' is not a valid floating point value");
}

TEST(PreviewSession, ReportTintsTheBoxUnderTop) {
  // Six quads facing out, one texture: under Top the four sides get zero-area uv and the
  // bottom a mirrored one.
  const std::string box =
      "modelbegin\nclumpbegin\ntexture crate\n"
      "vertex -1 -1 1\nvertex 1 -1 1\nvertex 1 1 1\nvertex -1 1 1\n"
      "vertex 1 -1 -1\nvertex -1 -1 -1\nvertex -1 1 -1\nvertex 1 1 -1\n"
      "quad 1 2 3 4\nquad 5 6 7 8\nquad 2 5 8 3\nquad 6 1 4 7\nquad 4 3 8 7\nquad 6 5 2 1\n"
      "clumpend\nmodelend\n";
  PreviewSession session(Lines(box));
  // This method looks along y, so uv depends on x and z. Quad 1 2 3 4 has z = 1 at all corners and
  // shrinks to a line, while the top and bottom quads keep their area.
  session.Project(WithMethod(2));
  std::vector<float> tints(session.Mesh().CornerCount());
  session.FillCornerTints(true, tints);
  int zero = 0, mirrored = 0, none = 0;
  // One corner is enough per quad, since all corners of a face share its tint.
  for (std::size_t i = 0; i < tints.size(); i += 6) {  // two triangles, six corners per quad
    const auto tint = static_cast<FaceTint>(tints[i]);
    zero += tint == FaceTint::kZeroArea;
    mirrored += tint == FaceTint::kMirrored;
    none += tint == FaceTint::kNone;
  }
  EXPECT_EQ(zero, 4);
  EXPECT_EQ(mirrored, 1);
  EXPECT_EQ(none, 1);
  ASSERT_NE(session.Report(), nullptr);
  EXPECT_EQ(session.Report()->new_counts.zero_area, 4u);

  // The layout holds the six worked faces with the same tints.
  const UvLayout layout = session.Layout(true);
  EXPECT_EQ(layout.FaceCount(), 6u);
  EXPECT_EQ(std::count(layout.tints.begin(), layout.tints.end(), FaceTint::kZeroArea), 4);
}

TEST(PreviewSession, StreetCrossingPolygonIsCoveredByItsTriangles) {
  if (!fs::exists(kCorpus / "openworlds-threejs__street2.rwx")) {
    GTEST_SKIP() << "no shared corpus at " << kCorpus;
  }
  PreviewSession session(CorpusLines("openworlds-threejs__street2.rwx"));
  const Model& model = session.GetModel();
  const PreviewMesh& mesh = session.Mesh();
  // The two 12-gons (one for each side) of the pavement: their triangles add up to the plus
  // shape's area, 1 - 4 * 0.1 * 0.1, and turn the polygon's way.
  int polygons = 0;
  for (std::uint32_t f = 0; f < model.faces.size(); ++f) {
    if (model.faces[f].kind != FaceKind::kPolygon) continue;
    ++polygons;
    // The Newell normal uses all the corners, so it holds for a concave outline, where the cross
    // product at a single corner may point the other way.
    const Vec3 normal = [&] {
      std::vector<Vec3> corners;
      for (const std::uint32_t v : model.FaceVertices(model.faces[f])) {
        const Vec3 p = model.World(model.vertices[v]);
        corners.push_back({p.x, p.y, p.z});
      }
      return Normalized(NewellNormal(corners));
    }();
    double area = 0;
    for (std::size_t c = 0; c < mesh.CornerCount(); c += 3) {
      if (mesh.corner_face[c] != f) continue;
      const auto at = [&](std::size_t k) {
        return Vec3{mesh.positions[3 * k], mesh.positions[3 * k + 1], mesh.positions[3 * k + 2]};
      };
      // The cross product gives both checks: its direction shows which way the triangle turns, and
      // its length is twice the triangle's area.
      const Vec3 cross = Cross(at(c + 1) - at(c), at(c + 2) - at(c));
      EXPECT_GT(Dot(cross, normal), 0) << "a triangle turns the wrong way";
      area += Length(cross) / 2;
    }
    // Overlapping triangles would push the sum above 0.96 and a gap would leave it below.
    EXPECT_NEAR(area, 0.96, 1e-6);
  }
  // Without this count the test would pass on a model in which no polygon was found.
  EXPECT_EQ(polygons, 2);
}

TEST(PreviewSession, InstancesOfTheCorpusCubeArePlaced) {
  if (!fs::exists(kCorpus / "three-rwx-loader__cube.rwx")) {
    GTEST_SKIP() << "no shared corpus at " << kCorpus;
  }
  PreviewSession session(CorpusLines("three-rwx-loader__cube.rwx"));
  // One face of a proto instanced four times under turns and moves: the drawn box spans about
  // 0.1 either way, though the proto's own vertices do not.
  const Box3& box = session.Mesh().bounds;
  ASSERT_TRUE(box.valid);
  // Only x and z are checked, the lower sides here and the upper ones next.
  for (const double extent : {box.min.x, box.min.z}) EXPECT_NEAR(extent, -0.1, 1e-3);
  for (const double extent : {box.max.x, box.max.z}) EXPECT_NEAR(extent, 0.1, 1e-3);
}

TEST(ScopeChoices, TexturesTagsAndProtosAsTheModelHasThem) {
  PreviewSession session(Lines(
      "modelbegin\n"
      "protobegin Leaf\ntexture Leaf\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "triangle 1 2 3\nprotoend\n"
      "clumpbegin\ntag 7\ntexture bark\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
      "triangle 1 2 3 tag 200\ntexture NULL\ntriangle 3 2 1\ntexture BARK\ntriangle 1 3 2\n"
      "protoinstance leaf\nclumpend\nmodelend\n"));
  std::vector<std::string> captions;
  for (const ScopeChoice& choice : session.Choices()) {
    captions.push_back(ScopeText(choice.scope));
  }
  // "bark" and "BARK" make one entry in the first spelling, and the NULL texture becomes the
  // untextured faces. Textures are sorted without regard to case: bark precedes Leaf although Leaf
  // comes first in the file. Faces without a tag add no entry.
  EXPECT_EQ(captions, (std::vector<std::string>{"untextured faces", "texture 'bark'",
                                                "texture 'Leaf'", "face tag 200", "clump tag 7",
                                                "proto 'Leaf'"}));
  MapScope a, b;
  a.texture = "BARK";
  b.texture = "bark";
  EXPECT_TRUE(SameScope(a, b));
  // Every part of a scope counts: a face tag set on one side only makes the two differ, though
  // their textures still match.
  b.face_tag = 200;
  EXPECT_FALSE(SameScope(a, b));
}

}  // namespace
}  // namespace vantexer
