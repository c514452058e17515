// Why a face is flagged, as the report tells it before any words are put to it.

#include "report/face_problem.h"

#include <gtest/gtest.h>

#include "report/report_scripts.h"

namespace vantexer {
namespace {

TEST(FaceProblemTest, FixedMethodOfTheRotation) {
  for (int m = 0; m < kFixedMethodCount; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(FixedMethodOf(Method(m)), m);
  }
  MapParameters turned = Method(kTop);
  turned.AngleDeg += 1;
  EXPECT_EQ(FixedMethodOf(turned), -1);
  turned = Method(kFront);
  turned.AxisX = 1e-9;
  EXPECT_EQ(FixedMethodOf(turned), -1);
}

TEST(FaceProblemTest, EachSwitchAndReversedRangeTurnsTheTextureOverOnce) {
  const struct {
    bool invert_u, invert_v, swap;
    double min_u, max_u, min_v, max_v;
    bool mirror;
  } cases[] = {
      {false, false, false, 0, 1, 0, 1, false}, {true, false, false, 0, 1, 0, 1, true},
      {false, true, false, 0, 1, 0, 1, true},   {false, false, true, 0, 1, 0, 1, true},
      {false, false, false, 1, 0, 0, 1, true},  {false, false, false, 0, 1, 1, 0, true},
      {true, true, false, 0, 1, 0, 1, false},   {true, false, true, 1, 0, 0, 1, true},
      {false, false, false, 1, 1, 0, 1, false},  // an empty range turns nothing
  };
  for (const auto& c : cases) {
    MapParameters p;
    p.InvertU = c.invert_u;
    p.InvertV = c.invert_v;
    p.SwapUV = c.swap;
    p.MinU = c.min_u;
    p.MaxU = c.max_u;
    p.MinV = c.min_v;
    p.MaxV = c.max_v;
    EXPECT_EQ(SwitchesMirror(p), c.mirror) << c.invert_u << c.invert_v << c.swap << " " << c.min_u
                                           << ".." << c.max_u << " " << c.min_v << ".." << c.max_v;
  }
}

// The box of report_scripts.h: under Top the sides are edge-on and the bottom faces away; under
// the box projection each face is seen from its own side; a cylinder sees it as itself.
TEST(FaceProblemTest, WhatAFaceIsSeenAgainst) {
  const Checked top = Check(Box(), Method(kTop));
  ASSERT_EQ(top.report.faces.size(), 6u);
  for (const WorkedFace& face : top.report.faces) {
    const FaceProblem problem = DiagnoseFace(top.model, top.report, face, Method(kTop));
    EXPECT_EQ(problem.flags, face.new_flags);
    EXPECT_EQ(problem.kind, ProjectionKind::kPlanar);
    EXPECT_EQ(problem.seen_from, kTop);
    EXPECT_FALSE(problem.switches_mirror);
    EXPECT_EQ(problem.stretch, 0) << "no face is stretched";
  }

  MapParameters box = Method(kFront);
  box.projection.kind = ProjectionKind::kBox;
  const Checked boxed = Check(Box(), box);
  ASSERT_EQ(boxed.report.faces.size(), 6u);
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(kSides[k]);
    const WorkedFace& face = boxed.report.faces[k];
    EXPECT_EQ(DiagnoseFace(boxed.model, boxed.report, face, box).seen_from, static_cast<int>(k));
  }

  MapParameters cylinder = box;
  cylinder.projection.kind = ProjectionKind::kCylinder;
  const Checked wrapped = Check(Box(), cylinder);
  ASSERT_FALSE(wrapped.report.faces.empty());
  const FaceProblem problem =
      DiagnoseFace(wrapped.model, wrapped.report, wrapped.report.faces[0], cylinder);
  EXPECT_EQ(problem.kind, ProjectionKind::kCylinder);
  EXPECT_EQ(problem.seen_from, -1);
}

}  // namespace
}  // namespace vantexer
