// Tests kernel/elements/RoElemArrayOffset.cpp, RoElemArrayOffsetClean.cpp, RoElemArrayOffsetInit.cpp.
// Contour offsets of element chains, measured independently: the result is
// one simple contour, its samples lie at the distance from the source on the
// requested side, and it runs the same way. Plus the corner-arc preparation
// and a fuzz of random chains (ELEM_OFFSET_FUZZ_RUNS sets the count).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "OffsetCheck.h"
#include "elem_offset_chains.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"

namespace elem_offset_test {

using offset_check::Piece;
using offset_check::Pt;
constexpr double kPi = offset_check::kPi;

using elem_offset_chains::AddEdge;
using elem_offset_chains::Chain;
using elem_offset_chains::Pieces;
using elem_offset_chains::Rad;
using V = offset_check::Vtx;
using offset_check::RoundedRect;
using offset_check::SpiralBand;
using offset_check::Star;

// A stadium with elliptic ends: segments along y = -10 and y = 10 and half
// ellipses (15 across, 10 high) at both ends, counter-clockwise.
CRoElemArray EllipseStadium() {
  const DtLine bottom{{-20, -10}, {20, -10}}, top{{20, 10}, {-20, 10}};
  const DtEllipse right{{20, 0}, 15, 10, 0, -90, 90, 0};
  const DtEllipse left{{-20, 0}, 15, 10, 0, 90, 270, 0};
  return elem_offset_chains::SegmentsAndEnds(bottom, right, top, left);
}

// A polyline of five points, an arc and a segment closing an outline,
// counter-clockwise.
CRoElemArray PolylineOutline() {
  CRoElemArray c;
  const DPoint pts[5] = {{0, 0}, {40, 0}, {40, 30}, {25, 15}, {10, 30}};
  c.AddDt(pts, 5, 0, 0.0f, 1);
  AddEdge(&c, DPoint{10, 30}, DPoint{0, 20}, -10, 2);  // counter-clockwise quarter
  const DtLine l{{0, 20}, {0, 0}};
  c.AddDt(&l, 3);
  c.SetClose(1);
  return c;
}

struct Case {
  const char* name;
  CRoElemArray (*make)();
  double d;
  int side;      // +1 right (outside of these counter-clockwise outlines), -1 left
  int flags;     // 1: arc corners
  double maxD;   // largest distance allowed (sharp corners reach beyond d)
  double tol;    // distance tolerance (elliptic arcs are flattened)
};

CRoElemArray MakeRoundedRect() { return Chain(RoundedRect(), true); }
CRoElemArray MakeSlot() { return Chain(offset_check::Slot(), true); }
CRoElemArray MakeStar() { return Chain(Star(), true); }
CRoElemArray MakeSlit() { return Chain(offset_check::SlitRect(), true); }
CRoElemArray MakeSpiral() { return Chain(SpiralBand(), true); }

const double kStarMiter = 4 / std::sin(18.0 * kPi / 180.0);

const Case kCases[] = {
    {"RoundRectOutSharp", MakeRoundedRect, 3, 1, 0, 3, 1e-6},
    {"RoundRectOutRound", MakeRoundedRect, 3, 1, 1, 3, 1e-6},
    {"RoundRectInSharp", MakeRoundedRect, 15, -1, 0, 15, 1e-6},
    {"RoundRectInRound", MakeRoundedRect, 15, -1, 1, 15, 1e-6},
    {"SlotOut", MakeSlot, 4, 1, 1, 4, 1e-6},
    {"SlotOutSharp", MakeSlot, 4, 1, 0, 4, 1e-6},
    {"SlotIn", MakeSlot, 6, -1, 1, 6, 1e-6},
    {"StarOutSharp", MakeStar, 4, 1, 0, kStarMiter, 1e-6},
    {"StarOutRound", MakeStar, 4, 1, 1, 4, 1e-6},
    {"StarInSharp", MakeStar, 4, -1, 0, kStarMiter, 1e-6},
    {"StarInRound", MakeStar, 4, -1, 1, kStarMiter, 1e-6},
    {"SlitOutCloses", MakeSlit, 3, 1, 1, 3, 1e-6},
    {"SlitOutSharp", MakeSlit, 3, 1, 0, 3 * std::sqrt(2.0), 1e-6},
    {"SlitIn", MakeSlit, 3, -1, 1, 3 * std::sqrt(2.0), 1e-6},
    {"SpiralOut", MakeSpiral, 2, 1, 1, 2, 1e-6},
    {"SpiralOutMerging", MakeSpiral, 5, 1, 1, 5, 1e-6},
    {"SpiralOutSharp", MakeSpiral, 2, 1, 0, 3.2, 1e-6},  // the band's square ends
    {"SpiralIn", MakeSpiral, 2, -1, 1, 2.1, 1e-6},
    {"EllipseOut", EllipseStadium, 3, 1, 1, 3, 0.02},
    {"EllipseOutSharp", EllipseStadium, 3, 1, 0, 3.1, 0.02},
    {"EllipseIn", EllipseStadium, 4, -1, 1, 4.1, 0.02},
    {"PolylineOut", PolylineOutline, 2, 1, 1, 2, 1e-6},
    {"PolylineOutSharp", PolylineOutline, 2, 1, 0, 2 / std::sin(kPi / 8) + 1, 1e-6},
    {"PolylineIn", PolylineOutline, 2, -1, 1, 2 / std::sin(kPi / 8) + 1, 1e-6},
};

class ElemOffsetContour : public ::testing::TestWithParam<Case> {};

TEST_P(ElemOffsetContour, SimpleClosedAtDistanceOnItsSide) {
  const Case& k = GetParam();
  const CRoElemArray src = k.make();
  CRoElemArray out;
  ASSERT_EQ(out.Offset(src, k.d, k.side, k.flags), 1);
  ASSERT_GE(out.GetCount(), 2);
  EXPECT_TRUE(out.IsClose());
  const std::vector<Piece> sp = Pieces(src), rp = Pieces(out);
  const offset_check::Report r = offset_check::Check(sp, true, rp, true);
  EXPECT_EQ(r.crossings, 0);
  EXPECT_NEAR(r.minDist, k.d, k.tol);
  EXPECT_LE(r.maxDist, k.maxD + k.tol);
  EXPECT_EQ(offset_check::WrongSide(sp, rp, k.side < 0), 0);
  EXPECT_GT(r.srcArea * r.resArea, 0) << "same sense of travel";
  // The result's own measures agree.
  EXPECT_EQ(out.GetDir(), src.GetDir());
}

INSTANTIATE_TEST_SUITE_P(Outlines, ElemOffsetContour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// ---- open chains

struct OpenCase {
  const char* name;
  std::vector<V> vs;
  double d;
  int side;
  int flags;
};

class ElemOffsetOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(ElemOffsetOpen, SimpleAtDistanceOnItsSide) {
  const OpenCase& k = GetParam();
  const CRoElemArray src = Chain(k.vs, false);
  CRoElemArray out;
  ASSERT_EQ(out.Offset(src, k.d, k.side, k.flags), 1);
  EXPECT_FALSE(out.IsClose());
  const std::vector<Piece> sp = Pieces(src), rp = Pieces(out);
  const offset_check::Report r = offset_check::Check(sp, false, rp, false);
  EXPECT_EQ(r.crossings, 0);
  EXPECT_GE(r.minDist, k.d - 1e-6);
  if (k.flags & 1) {
    EXPECT_LE(r.maxDist, k.d + 1e-6);
  }
  // Every sample away from the tips lies on the requested side.
  int wrong = 0;
  for (const Piece& e : rp)
    for (int i = 1; i < 8; ++i) {
      const Pt p = offset_check::At(e, i / 8.0);
      if (offset_check::SideOf(sp, p) != (k.side < 0 ? -1 : 1)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

const OpenCase kOpen[] = {
    {"LCornerOutSharp", {{0, 10, 0}, {0, 0, 0}, {10, 0, 0}}, 2, 1, 0},
    {"LCornerOutRound", {{0, 10, 0}, {0, 0, 0}, {10, 0, 0}}, 2, 1, 1},
    {"LCornerIn", {{0, 10, 0}, {0, 0, 0}, {10, 0, 0}}, 2, -1, 0},
    {"ZigzagRound", {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0}, {40, 0, 0}}, 1, 1, 1},
    {"ZigzagSharp", {{0, 0, 0}, {10, 5, 0}, {20, 0, 0}, {30, 5, 0}, {40, 0, 0}}, 1, -1, 0},
    {"ArcsAndLines", {{0, 0, 0}, {20, 0, 0}, {30, 10, -10}, {30, 30, 0}, {50, 30, 15}}, 3, 1, 1},
    {"ArcsAndLinesLeft", {{0, 0, 0}, {20, 0, 0}, {30, 10, -10}, {30, 30, 0}, {50, 30, 15}}, 3, -1, 0},
};

INSTANTIATE_TEST_SUITE_P(Chains, ElemOffsetOpen, ::testing::ValuesIn(kOpen),
                         [](const ::testing::TestParamInfo<OpenCase>& i) { return std::string(i.param.name); });

}  // namespace elem_offset_test

namespace elem_offset_test {

CRoElemArray Square() { return Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true); }

DtLine LineAt(const CRoElemArray& c, int i) {
  CRoElem e;
  c.GetElem(i, &e);
  EXPECT_TRUE(e.IsLine());
  return e.IsLine() ? *static_cast<const DtLine*>(e) : DtLine{};
}

// The corner points of a chain of segments, in order.
std::vector<DPoint> Corners(const CRoElemArray& c) {
  std::vector<DPoint> v;
  for (int i = 0; i < c.GetCount(); ++i) v.push_back(LineAt(c, i).start);
  return v;
}

void ExpectCorners(const CRoElemArray& c, const std::vector<DPoint>& want) {
  const std::vector<DPoint> got = Corners(c);
  ASSERT_EQ(got.size(), want.size());
  // The result may start at any corner.
  size_t shift = 0;
  for (; shift < got.size(); ++shift)
    if (std::fabs(got[shift].x - want[0].x) < 1e-9 && std::fabs(got[shift].y - want[0].y) < 1e-9) break;
  ASSERT_LT(shift, got.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[(i + shift) % got.size()].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[(i + shift) % got.size()].y, want[i].y, 1e-9) << i;
  }
}

TEST(ElemOffset, SquareOutsideSharpAndRound) {
  CRoElemArray out;
  ASSERT_EQ(out.Offset(Square(), 1, 1, 0), 1);
  ExpectCorners(out, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
  EXPECT_TRUE(out.IsClose());
  ASSERT_EQ(out.Offset(Square(), 1, 1, 1), 1);
  ASSERT_EQ(out.GetCount(), 8);
  int arcs = 0;
  for (int i = 0; i < 8; ++i) {
    CRoElem e;
    LONG p = 0;
    out.GetElem(i, &e, &p);
    if (!e.IsArc()) continue;
    ++arcs;
    EXPECT_NEAR(e.m_Arc.radius, 1, 1e-12);
    EXPECT_NEAR(e.m_Arc.GetOpenAngle(), 90, 1e-9);
    EXPECT_EQ(static_cast<uint32_t>(p), 0x80000000u);
    const DPoint c = e.m_Arc.center;
    EXPECT_TRUE((c.x == 0 || c.x == 10) && (c.y == 0 || c.y == 10));
  }
  EXPECT_EQ(arcs, 4);
}

TEST(ElemOffset, SquareInside) {
  for (int flags : {0, 1}) {
    CRoElemArray out;
    ASSERT_EQ(out.Offset(Square(), 1, -1, flags), 1) << flags;
    ExpectCorners(out, {{1, 1}, {9, 1}, {9, 9}, {1, 9}});
  }
}

TEST(ElemOffset, DistanceAndSideConventions) {
  CRoElemArray a, b, copy;
  // Zero copies, closed or not.
  ASSERT_EQ(copy.Offset(Square(), 0, 1, 0), 1);
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_TRUE(copy.IsClose());
  ExpectCorners(copy, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  // -2 to the left is 2 to the right.
  const CRoElemArray star = Chain(Star(), true);
  ASSERT_EQ(a.Offset(star, -2, -1, 1), 1);
  ASSERT_EQ(b.Offset(star, 2, 1, 1), 1);
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int i = 0; i < a.GetCount(); ++i) {
    CRoElem ea, eb;
    a.GetElem(i, &ea);
    b.GetElem(i, &eb);
    EXPECT_TRUE(ea == eb) << i;
  }
  // Offsetting into itself works on a copy of the source.
  CRoElemArray self = Square();
  ASSERT_EQ(self.Offset(self, 1, 1, 0), 1);
  ExpectCorners(self, {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}});
}

TEST(ElemOffset, SingleArcTowardItsCentre) {
  const DPoint c{0, 0};
  const DtArc arc = CDtArc(&c, 5, 0, 90, 0, 0);  // counter-clockwise: centre on the left
  CRoElemArray src, out;
  src.AddDt(&arc, 7);
  EXPECT_EQ(out.Offset(src, 5, -1, 0), 0);
  ASSERT_EQ(out.Offset(src, 4.9, -1, 0), 1);
  ASSERT_EQ(out.GetCount(), 1);
  CRoElem e;
  LONG p = 0;
  out.GetElem(0, &e, &p);
  ASSERT_TRUE(e.IsArc());
  EXPECT_NEAR(e.m_Arc.radius, 0.1, 1e-12);
  EXPECT_EQ(p, 7);
}

TEST(ElemOffset, ReversalGetsCapWithoutArcCorners) {
  // Out along y = 0 to x = 10 and straight back: the cap lies 1 beyond x = 10.
  const CRoElemArray spike = Chain({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, false);
  CRoElemArray out;
  ASSERT_EQ(out.Offset(spike, 1, 1, 0), 1);
  double maxX = -1e300;
  for (const Piece& e : Pieces(out)) maxX = std::max({maxX, e.a.x, e.b.x});
  EXPECT_NEAR(maxX, 11, 1e-9);
  const std::vector<Piece> sp = Pieces(spike), rp = Pieces(out);
  const offset_check::Report r = offset_check::Check(sp, false, rp, false);
  EXPECT_EQ(r.crossings, 0);
  EXPECT_GE(r.minDist, 1 - 1e-9);
}

TEST(ElemOffset, VanishedArcReplaced) {
  // A clockwise half circle of radius 1 bulging up between two segments;
  // offset 2 to the right passes its centre.
  const CRoElemArray bump = Chain({{-10, 0, 0}, {0, 0, 0}, {2, 0, 1}, {12, 0, 0}}, false);
  for (int flags : {0, 1}) {
    CRoElemArray out;
    ASSERT_EQ(out.Offset(bump, 2, 1, flags), 1) << flags;
    const std::vector<Piece> sp = Pieces(bump), rp = Pieces(out);
    const offset_check::Report r = offset_check::Check(sp, false, rp, false);
    EXPECT_EQ(r.crossings, 0) << flags;
    EXPECT_GE(r.minDist, 2 - 1e-6) << flags;
    if (flags) {
      EXPECT_LE(r.maxDist, 2 + 1e-6);
    }
  }
}

// An arc of three quarters that vanishes as the first element: the arcs
// round its two ends meet beyond its centre, where the half circle behind
// its start reaches, and the offset goes on along its end tangent moved by
// the distance.
TEST(ElemOffset, VanishedFirstArcMeetsBeyondItsCentre) {
  const DPoint c{0, 0};
  const CDtArc A(&c, 1, 0, 270, 0, 0);
  CRoElemArray out;
  StLine run{{0, 0}, 1000};
  EXPECT_EQ(out.Offset(A, 5, 3.0, -1, CRoElemArray::kOffsetArcCorners, &run), 0);
  ASSERT_EQ(out.GetCount(), 2);
  const double h = std::sqrt(9 - 0.5) / std::sqrt(2.0);
  const DPoint meet{0.5 - h, -0.5 + h};
  CRoElem first, second;
  out.GetElem(0, &first);
  out.GetElem(1, &second);
  DPoint s0{0, 0}, e0{0, 0}, s1{0, 0}, e1{0, 0};
  first.GetTipPoint(&s0, &e0);
  second.GetTipPoint(&s1, &e1);
  EXPECT_NEAR(e0.x, meet.x, 1e-6);
  EXPECT_NEAR(e0.y, meet.y, 1e-6);
  EXPECT_NEAR(s1.x, meet.x, 1e-6);
  EXPECT_NEAR(s1.y, meet.y, 1e-6);
  EXPECT_NEAR(e1.x, 0, 1e-6);
  EXPECT_NEAR(e1.y, 2, 1e-6);
  EXPECT_EQ(out.GetParam(0), static_cast<LONG>(0x80000000ul));
  EXPECT_NEAR(run.point.x, 0, 1e-6);
  EXPECT_NEAR(run.point.y, 2, 1e-6);
  EXPECT_NEAR(std::fmod(run.angle + 360, 360), 0, 1e-6);
}

TEST(ElemOffset, FailuresReportedByResult) {
  CRoElemArray out;
  EXPECT_EQ(out.Offset(CRoElemArray(), 1, 1, 0), 0);
  EXPECT_EQ(out.GetCount(), 0);
  // The square swallowed by an inward offset of 6.
  EXPECT_EQ(out.Offset(Square(), 6, -1, 1), 0);
  // Non-finite distance and coordinates never hang or crash.
  EXPECT_EQ(out.Offset(Square(), std::nan(""), 1, 0), 0);
  const double nan = std::nan("");
  CRoElemArray bad;
  const DtLine l1{{0, 0}, {nan, 1}}, l2{{nan, 1}, {2, 2}};
  bad.AddDt(&l1);
  bad.AddDt(&l2);
  bad.SetClose(1);
  out.Offset(bad, 1, 1, 0);
  // Only points and degenerate segments.
  CRoElemArray dots;
  const DPoint p{1, 1};
  dots.AddDt(&p);
  dots.AddDt(&p);
  out.Offset(dots, 1, 1, 1);
  SUCCEED();
}

TEST(ElemOffset, ClockwiseOutlineOutwardIsLeft) {
  CRoElemArray cw = Square();
  cw.Turn();
  CRoElemArray out;
  ASSERT_EQ(out.Offset(cw, 1, -1, 0), 1);  // left of a clockwise outline is outside
  ExpectCorners(out, {{-1, 11}, {11, 11}, {11, -1}, {-1, -1}});
}

TEST(ElemOffset, ExtensionOption) {
  // An inner corner: the second segment's end is lengthened unless the
  // explicit option forbids it.
  const CDtLine first(0, 10, 0, 0), second(0, 0, 10, 0);
  for (int opt : {0, static_cast<int>(CRoElemArray::kOffsetNoExtension)}) {
    CRoElemArray out;
    StLine run{{0, 0}, 1000};
    int ext = -5;
    out.Offset(first, 1, 2, -1, opt, &run, &ext);
    EXPECT_EQ(ext, 0);
    out.Offset(second, 2, 2, -1, opt, &run, &ext);
    EXPECT_EQ(ext, opt ? 0 : 1);
    const DtLine last = LineAt(out, out.GetCount() - 1);
    EXPECT_NEAR(last.end.x, opt ? 10 : 12, 1e-9);
    // The null pointer is allowed.
    out.Offset(second, 3, 2, -1, opt, &run, nullptr);
  }
  // The pointer value -1 forbids the extension as the option does, and
  // nothing is written through it.
  CRoElemArray out;
  StLine run{{0, 0}, 1000};
  int* const forbid = reinterpret_cast<int*>(-1);
  out.Offset(first, 1, 2, -1, 0, &run, forbid);
  out.Offset(second, 2, 2, -1, 0, &run, forbid);
  EXPECT_NEAR(LineAt(out, out.GetCount() - 1).end.x, 10, 1e-9);
}

// Offsets whose closing joint adds nothing close with a segment from the end
// to the start; the end stays where it is, so the contour stays unbroken
// (a square offset inwards by its own side).
TEST(ElemOffset, ClosingSegmentStartsWhereTheOffsetEnds) {
  const CRoElemArray square = Lines({{4, 4}, {6, 4}, {6, 6}, {4, 6}});
  CRoElemArray out;
  out.Offset(square, 2, -1, 0);
  std::vector<DPoint> starts, ends;
  for (int i = 0; i < out.GetCount(); ++i) {
    CRoElem e;
    DPoint s{0, 0}, t{0, 0};
    if (out.GetElem(i, &e) && e.GetTipPoint(&s, &t)) {
      starts.push_back(s);
      ends.push_back(t);
    }
  }
  for (size_t i = 1; i < starts.size(); ++i) {
    EXPECT_NEAR(starts[i].x, ends[i - 1].x, 1e-9) << i;
    EXPECT_NEAR(starts[i].y, ends[i - 1].y, 1e-9) << i;
  }
}

// An element offset on its own ends abreast of the element's end: an open
// polyline turning left, offset to its inside, ends at (9, 10), not past it.
TEST(ElemOffset, ElementOffsetEndsAbreastOfTheElement) {
  const DPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
  CDtPolyLine pl;
  pl.SetDt(pts, 3, 0);
  CRoElem poly;
  poly.SetDt(pl);
  CRoElemArray out;
  StLine run{{0, 0}, 1000};
  ASSERT_GE(out.Offset(poly, 0, 1, -1, 0, &run), 0);
  const DtLine last = LineAt(out, out.GetCount() - 1);
  EXPECT_NEAR(last.start.x, 9, 1e-9);
  EXPECT_NEAR(last.start.y, 1, 1e-9);
  EXPECT_NEAR(last.end.x, 9, 1e-9);
  EXPECT_NEAR(last.end.y, 10, 1e-9);
}

}  // namespace elem_offset_test

namespace elem_offset_test {

// ---- corner arcs before an offset

int CountArcs(const CRoElemArray& c, double r) {
  int n = 0;
  for (int i = 0; i < c.GetCount(); ++i) {
    CRoElem e;
    if (c.GetElem(i, &e) && e.IsArc() && std::fabs(e.m_Arc.radius - r) < 1e-9) ++n;
  }
  return n;
}

TEST(ElemOffsetInit, DistanceAndSide) {
  CRoElemArray sq = Square();
  EXPECT_EQ(CRoElemArray::OffsetInit(&sq, 0, -1), 1);
  EXPECT_EQ(sq.GetCount(), 4);
  CRoElemArray a = Square(), b = Square();
  EXPECT_EQ(CRoElemArray::OffsetInit(&a, -1, 1), 1);
  EXPECT_EQ(CRoElemArray::OffsetInit(&b, 1, -1), 1);
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int i = 0; i < a.GetCount(); ++i) {
    CRoElem ea, eb;
    a.GetElem(i, &ea);
    b.GetElem(i, &eb);
    EXPECT_TRUE(ea == eb);
  }
}

TEST(ElemOffsetInit, SquareGetsCornerArcsOnItsInside) {
  CRoElemArray in = Square();
  ASSERT_EQ(CRoElemArray::OffsetInit(&in, 1, -1), 1);
  EXPECT_TRUE(in.IsClose());
  ASSERT_EQ(in.GetCount(), 8);
  EXPECT_EQ(CountArcs(in, 1), 4);
  for (int i = 0; i < 8; ++i) {
    CRoElem e;
    in.GetElem(i, &e);
    if (e.IsLine()) {
      EXPECT_NEAR(e.GetLength(), 8, 1e-9);
    }
    if (e.IsArc()) {
      EXPECT_NEAR(e.m_Arc.GetOpenAngle(), 90, 1e-9);
      EXPECT_FALSE(e.m_Arc.IsCW());
    }
  }
  CRoElemArray out = Square();
  ASSERT_EQ(CRoElemArray::OffsetInit(&out, 1, 1), 1);
  EXPECT_EQ(out.GetCount(), 4);
  // The offset of the prepared square rolls round the corners at exactly 1.
  CRoElemArray off;
  ASSERT_EQ(off.Offset(in, 1, -1, 1), 1);
  const offset_check::Report r = offset_check::Check(Pieces(Square()), true, Pieces(off), true);
  EXPECT_EQ(r.crossings, 0);
  EXPECT_NEAR(r.minDist, 1, 1e-6);
  EXPECT_NEAR(r.maxDist, 1, 1e-6);
}

TEST(ElemOffsetInit, LShapeGetsOneArcAtItsReflexCorner) {
  CRoElemArray l = Chain({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}}, true);
  ASSERT_EQ(CRoElemArray::OffsetInit(&l, 2, 1), 1);
  ASSERT_EQ(l.GetCount(), 7);
  EXPECT_EQ(CountArcs(l, 2), 1);
  for (int i = 0; i < 7; ++i) {
    CRoElem e;
    l.GetElem(i, &e);
    if (!e.IsArc()) continue;
    EXPECT_NEAR(e.m_Arc.center.x, 12, 1e-9);
    EXPECT_NEAR(e.m_Arc.center.y, 12, 1e-9);
    EXPECT_TRUE(e.m_Arc.IsCW());
  }
  CRoElemArray off;
  ASSERT_EQ(off.Offset(l, 2, 1, 1), 1);
  const offset_check::Report r = offset_check::Check(
      Pieces(Chain({{0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}, {10, 20, 0}, {0, 20, 0}}, true)), true,
      Pieces(off), true);
  EXPECT_EQ(r.crossings, 0);
  EXPECT_NEAR(r.maxDist, 2, 1e-6);
}

TEST(ElemOffsetInit, ShortSegmentSwallowedByTheCornerArc) {
  // A step of 0.5 between two long segments, both turns inner on the left
  // for a distance of 3: the arc swallows the step.
  CRoElemArray c = Chain({{0, 0, 0}, {20, 0, 0}, {20, 0.5, 0}, {0, 3.5, 0}}, false);
  const int before = c.GetCount();
  ASSERT_EQ(CRoElemArray::OffsetInit(&c, 3, -1), 1);
  EXPECT_EQ(CountArcs(c, 3), 1);
  EXPECT_EQ(c.GetCount(), before);  // the step became the arc
  for (int i = 0; i < c.GetCount(); ++i) {
    CRoElem e;
    c.GetElem(i, &e);
    if (e.IsLine()) {
      EXPECT_GT(e.GetLength(), 1);
    }
  }
}

// Where the corner arc between the neighbours of a vanishing arc does not
// fit, an arc of the distance still takes its place: through the facing ends
// of its neighbours, or through one end and touching the other neighbour;
// a vanishing arc after an element that no arc touches goes with that
// element under one arc from the element's start.
TEST(ElemOffsetInit, VanishingArcsReplacedWhereTheCornerArcDoesNotFit) {
  struct Piece {
    double x1, y1, x2, y2, r;  // r 0: a segment
  };
  struct Case {
    const char* name;
    std::vector<V> chain;
    double d;
    int side;
    std::vector<Piece> want;
  } const cases[] = {
      {"through the facing ends of the neighbours",
       {{-1.228728, -0.860365, 0}, {0, 0, 0}, {2.662244, 1.385877, -3.25}, {6.681528, 4.359991, 0}},
       4.1,
       -1,
       {{-1.228728, -0.860365, 0, 0, 0},
        {0, 0, 2.662244, 1.385877, 4.1},
        {2.662244, 1.385877, 6.681528, 4.359991, 0}}},
      {"through the end before, touching the element after",
       {{-6.651076, -3.243946, 0}, {0, 0, 0}, {0.546707, 0.050235, -3}, {-0.062331, 2.474915, 0}},
       3.2,
       -1,
       {{-6.651076, -3.243946, 0, 0, 0},
        {0, 0, 0.091869, 1.861019, 3.2},
        {0.091869, 1.861019, -0.062331, 2.474915, 0}}},
      {"with the element before it, from that element's start",
       {{-5.961431, -0.679219, 0}, {-1.192286, -0.135844, 0}, {0, 0, 0}, {0.188342, -5.393423, 2.7},
        {0.943052, -6.049482, 0}},
       3.4,
       1,
       {{-5.961431, -0.679219, -1.192286, -0.135844, 0},
        {-1.192286, -0.135844, 0.188342, -5.393423, 3.4},
        {0.188342, -5.393423, 0.943052, -6.049482, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray chain = Chain(c.chain, false);
    ASSERT_EQ(CRoElemArray::OffsetInit(&chain, c.d, c.side), 1);
    ASSERT_EQ(chain.GetCount(), static_cast<int>(c.want.size()));
    for (int i = 0; i < chain.GetCount(); ++i) {
      CRoElem e;
      ASSERT_TRUE(chain.GetElem(i, &e));
      DPoint s{}, t{};
      e.GetTipPoint(&s, &t);
      EXPECT_NEAR(s.x, c.want[i].x1, 1e-5) << i;
      EXPECT_NEAR(s.y, c.want[i].y1, 1e-5) << i;
      EXPECT_NEAR(t.x, c.want[i].x2, 1e-5) << i;
      EXPECT_NEAR(t.y, c.want[i].y2, 1e-5) << i;
      EXPECT_EQ(e.IsArc(), c.want[i].r > 0) << i;
      if (e.IsArc()) {
        EXPECT_NEAR(e.m_Arc.radius, c.want[i].r, 1e-9) << i;
      }
    }
  }
}

// A vanishing arc between two segments where the corner arc of the segments
// would swallow one of them whole: the arc of the distance goes through that
// segment's far end, touching the other, and takes the places of the
// vanishing arc and the swallowed segment.
TEST(ElemOffsetInit, CornerArcAcrossAVanishingArcRemovesTheElementItSwallows) {
  // A segment, a vanishing arc, a segment, with a straight continuation on
  // the side that is not swallowed.
  struct Case {
    const char* name;
    std::vector<V> chain;
    double d;
    int side;
    bool swallowsFirst;
  } const cases[] = {
      {"the segment after",
       {{-9.42693, -6.977042, 0}, {-4.713465, -3.488521, 0}, {0, 0, 0}, {1.441307, 0.845713, -2.76597},
        {-2.932358, 2.701687, 0}},
       4.50673,
       -1,
       false},
      {"the segment before",
       {{1.545639, -0.481261, 0}, {0, 0, 0}, {-0.750742, 0.640324, -0.72219}, {0.806012, -3.699805, 0},
        {2.362766, -8.039934, 0}},
       1.64468,
       -1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray chain = Chain(c.chain, false);
    ASSERT_EQ(chain.GetCount(), 4);
    ASSERT_EQ(CRoElemArray::OffsetInit(&chain, c.d, c.side), 1);
    ASSERT_EQ(chain.GetCount(), 3);
    const int at = c.swallowsFirst ? 0 : 2;
    CRoElem arc, kept;
    chain.GetElem(at, &arc);
    chain.GetElem(1, &kept);
    ASSERT_TRUE(arc.IsArc());
    ASSERT_TRUE(kept.IsLine());
    EXPECT_NEAR(arc.m_Arc.radius, c.d, 1e-9);
    DPoint s{0, 0}, e{0, 0}, ks{0, 0}, ke{0, 0};
    arc.GetTipPoint(&s, &e);
    kept.GetTipPoint(&ks, &ke);
    // Through the swallowed segment's far end, meeting the kept one.
    const V far = c.chain[c.swallowsFirst ? 0 : 4];
    const DPoint through = c.swallowsFirst ? s : e;
    EXPECT_NEAR(through.x, far.x, 1e-6);
    EXPECT_NEAR(through.y, far.y, 1e-6);
    const DPoint meet = c.swallowsFirst ? e : s, keptEnd = c.swallowsFirst ? ks : ke;
    EXPECT_NEAR(meet.x, keptEnd.x, 1e-9);
    EXPECT_NEAR(meet.y, keptEnd.y, 1e-9);
  }
}

TEST(ElemOffsetInit, SegmentAndVanishingArcEmptied) {
  // A segment closed by a clockwise half circle of radius 1; offset 2 to
  // the right passes the arc's centre.
  CRoElemArray c = Chain({{0, 0, 0}, {2, 0, 1}}, true);
  ASSERT_EQ(c.GetCount(), 2);
  EXPECT_EQ(CRoElemArray::OffsetInitConerArc(&c, 2, 1), 0);
  EXPECT_EQ(c.GetCount(), 0);
  EXPECT_EQ(c.IsClose(), 0);
}

// Only a closed chain has its vanishing first arc moved to the end: on an
// open chain that would leave a gap where it was taken and where it went.
TEST(ElemOffsetInit, OpenChainKeepsItsVanishingFirstArcAtItsStart) {
  // A clockwise half circle of radius 1, then two segments; offset 2 to the
  // right passes the arc's centre, and no corner is inner.
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "open");
    CRoElemArray c = Chain({{0, 0, 0}, {2, 0, 1}, {4, 0, 0}, {6, 1, 0}}, closed);
    ASSERT_EQ(CRoElemArray::OffsetInitConerArc(&c, 2, 1), 1);
    CRoElem first;
    ASSERT_TRUE(c.GetElem(0, &first));
    EXPECT_EQ(first.IsArc() != 0, !closed);
    for (int i = 1; i < c.GetCount(); ++i) {
      CRoElem a, b;
      DPoint as{0, 0}, ae{0, 0}, bs{0, 0}, be{0, 0};
      ASSERT_TRUE(c.GetElem(i - 1, &a) && c.GetElem(i, &b));
      a.GetTipPoint(&as, &ae);
      b.GetTipPoint(&bs, &be);
      EXPECT_NEAR(ae.x, bs.x, 1e-9) << i;
      EXPECT_NEAR(ae.y, bs.y, 1e-9) << i;
    }
  }
}

TEST(ElemOffsetInit, CornerArcsThroughTheirHelpers) {
  const DtLine a{{0, 10}, {0, 0}}, b{{0, 0}, {10, 0}};
  DtArc arc{};
  DPoint tp[2];
  // Left turn; its inner side is the left.
  EXPECT_GE(CRoElemArray::ElemConerArc(CRoElem(&a), CRoElem(&b), 2, -1, &arc, tp), 0);
  EXPECT_NEAR(arc.center.x, 2, 1e-9);
  EXPECT_NEAR(arc.center.y, 2, 1e-9);
  const DPoint pt{0, 10};
  EXPECT_EQ(CRoElemArray::ElemConerArc(CRoElem(&pt), CRoElem(&b), 2, -1, &arc, tp), -1);
  const DPoint p{5, 3};
  ASSERT_EQ(CRoElemArray::CalArcRPED(2, &p, CRoElem(&b), -1, &arc), 1);
  EXPECT_NEAR(arc.radius, 2, 1e-12);
  EXPECT_NEAR(arc.center.y, 2, 1e-9);
  EXPECT_NEAR(std::hypot(arc.center.x - 5, arc.center.y - 3), 2, 1e-9);
  ASSERT_EQ(CRoElemArray::CalArcREPD(2, CRoElem(&b), &p, -1, &arc), 1);
  EXPECT_NEAR(arc.center.y, 2, 1e-9);
  // A side of 0 is the right, as 1 is.
  const DPoint below{5, -3};
  for (int side : {1, 0}) {
    SCOPED_TRACE(side);
    ASSERT_EQ(CRoElemArray::CalArcREPD(2, CRoElem(&b), &below, side, &arc), 1);
    EXPECT_NEAR(arc.center.y, -2, 1e-9);
  }
  EXPECT_EQ(CRoElemArray::CalArcRPED(2, &p, CRoElem(&pt), -1, &arc), 0);
}

// ---- fuzz of random chains

struct FuzzOutcome {
  int ok = 0, refused = 0, skipped = 0;
  std::vector<std::string> bad;
};

// Random outline: a star-shaped polygon (simple by construction) whose edges
// are segments or shallow arcs; or a random open walk.
CRoElemArray RandomChain(std::mt19937& rng, bool closed) {
  std::uniform_real_distribution<double> u(0, 1);
  const int n = 3 + static_cast<int>(u(rng) * 10);
  std::vector<V> vs;
  if (closed) {
    std::vector<double> angles;
    for (int i = 0; i < n; ++i) angles.push_back(u(rng) * 2 * kPi);
    std::sort(angles.begin(), angles.end());
    for (int i = 0; i < n; ++i) {
      const double r = 20 + 30 * u(rng);
      vs.push_back({r * std::cos(angles[i]), r * std::sin(angles[i]), 0});
    }
  } else {
    double x = 0, y = 0, dir = 0;
    for (int i = 0; i <= n; ++i) {
      vs.push_back({x, y, 0});
      dir += (u(rng) - 0.5) * 2.4;
      const double len = 5 + 25 * u(rng);
      x += len * std::cos(dir);
      y += len * std::sin(dir);
    }
  }
  for (size_t i = 1; i < vs.size() + (closed ? 1 : 0); ++i) {
    V& b = vs[i % vs.size()];
    const V& a = vs[i - 1];
    const double L = std::hypot(b.x - a.x, b.y - a.y);
    if (u(rng) < 0.4) b.h = (u(rng) < 0.5 ? -1 : 1) * L * (0.6 + 2 * u(rng));
  }
  return Chain(vs, closed);
}

std::string Describe(const CRoElemArray& c) {
  std::string s;
  char buf[160];
  for (int i = 0; i < c.GetCount(); ++i) {
    CRoElem e;
    c.GetElem(i, &e);
    if (e.IsLine()) {
      const DtLine l = *static_cast<const DtLine*>(e);
      std::snprintf(buf, sizeof buf, "L(%.17g,%.17g,%.17g,%.17g) ", l.start.x, l.start.y, l.end.x, l.end.y);
    } else if (e.IsArc()) {
      const DtArc a = *static_cast<const DtArc*>(e);
      std::snprintf(buf, sizeof buf, "A(%.17g,%.17g,%.17g,%.17g,%.17g,%d) ", a.center.x, a.center.y, a.radius,
                    a.start, a.end, a.flags);
    } else {
      std::snprintf(buf, sizeof buf, "?%d ", e.GetType());
    }
    s += buf;
  }
  return s;
}

FuzzOutcome RunFuzz(int runs, unsigned seed) {
  FuzzOutcome o;
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  for (int run = 0; run < runs; ++run) {
    const bool closed = u(rng) < 0.7;
    const CRoElemArray src = RandomChain(rng, closed);
    const double d = 0.3 + 8 * u(rng);
    const int side = u(rng) < 0.5 ? -1 : 1;
    const int flags = u(rng) < 0.5 ? 1 : 0;
    const std::vector<Piece> sp = Pieces(src);
    if (offset_check::SelfCrossings(offset_check::Samples(sp, 32), closed) != 0) {
      ++o.skipped;
      continue;
    }
    CRoElemArray out;
    const int rc = out.Offset(src, d, side, flags);
    if (rc != 1) {
      ++o.refused;
      continue;
    }
    const std::vector<Piece> rp = Pieces(out);
    const offset_check::Report r = offset_check::Check(sp, closed, rp, out.IsClose() != 0);
    if (const char* dump = std::getenv("ELEM_OFFSET_FUZZ_DUMP"); dump && std::atoi(dump) == run)
      std::printf("run %d result closed=%d: %s\n", run, out.IsClose(), Describe(out).c_str());
    std::string why;
    if (r.crossings != 0) why += "crossings ";
    if (r.minDist < d - 1e-6) why += "too close ";
    if (flags == 1 && r.maxDist > d + 1e-6 && closed) why += "too far ";
    if (closed && !out.IsClose()) why += "open ";
    const int srcDir = offset_check::Area(offset_check::Samples(sp, 32)) > 0 ? -1 : 1;  // -1 counter-clockwise
    if (closed && offset_check::WrongSide(sp, rp, side * srcDir > 0) != 0)
      why += "wrong side ";
    if (closed && r.srcArea * r.resArea <= 0) why += "reversed ";
    if (why.empty()) {
      ++o.ok;
    } else if (o.bad.size() < 5) {
      char head[200];
      std::snprintf(head, sizeof head, "run %d d=%.17g side=%d flags=%d closed=%d min=%.9g max=%.9g: ", run, d, side,
                    flags, closed, r.minDist, r.maxDist);
      o.bad.push_back(head + why + "| " + Describe(src));
    } else {
      o.bad.push_back("");
    }
  }
  return o;
}

TEST(ElemOffsetFuzz, RandomChainsGiveCleanOffsetsOrFail) {
  int runs = 200;
  if (const char* env = std::getenv("ELEM_OFFSET_FUZZ_RUNS")) runs = std::max(1, std::atoi(env));
  const FuzzOutcome o = RunFuzz(runs, 20261214u);
  std::printf("offset fuzz: %d runs, %d clean, %d refused, %d sources skipped, %zu faulty\n", runs, o.ok, o.refused,
              o.skipped, o.bad.size());
  for (const std::string& b : o.bad)
    if (!b.empty()) ADD_FAILURE() << b;
  EXPECT_TRUE(o.bad.empty());
  // Most random chains offset.
  EXPECT_GT(o.ok, (runs - o.skipped) / 2);
}

}  // namespace elem_offset_test

namespace elem_offset_test {

// Prepared with corner arcs, a round offset follows its source at exactly
// the distance all round, as a rolling circle would.
struct PrepCase {
  const char* name;
  CRoElemArray (*make)();
  double d;
  int side;
};

const PrepCase kPrep[] = {
    {"RoundRectInward", MakeRoundedRect, 15, -1},  // the corner arcs vanish
    {"RoundRectOutward", MakeRoundedRect, 3, 1},
    {"StarOutward", MakeStar, 4, 1},
    {"StarInward", MakeStar, 3, -1},
    {"SlitOutward", MakeSlit, 0.8, 1},
    {"PolylineOutward", PolylineOutline, 2, 1},
};

class ElemOffsetPrepared : public ::testing::TestWithParam<PrepCase> {};

TEST_P(ElemOffsetPrepared, RollingCircle) {
  const PrepCase& k = GetParam();
  const CRoElemArray src = k.make();
  CRoElemArray prepared = src;
  ASSERT_EQ(CRoElemArray::OffsetInit(&prepared, k.d, k.side), 1);
  EXPECT_TRUE(prepared.IsClose());
  CRoElemArray out;
  ASSERT_EQ(out.Offset(prepared, k.d, k.side, 1), 1);
  const std::vector<Piece> sp = Pieces(src), rp = Pieces(out);
  const offset_check::Report r = offset_check::Check(sp, true, rp, true);
  EXPECT_EQ(r.crossings, 0);
  EXPECT_NEAR(r.minDist, k.d, 1e-6);
  EXPECT_NEAR(r.maxDist, k.d, 1e-6);
  EXPECT_EQ(offset_check::WrongSide(sp, rp, k.side < 0), 0);
}

INSTANTIATE_TEST_SUITE_P(Outlines, ElemOffsetPrepared, ::testing::ValuesIn(kPrep),
                         [](const ::testing::TestParamInfo<PrepCase>& i) { return std::string(i.param.name); });

}  // namespace elem_offset_test

namespace elem_offset_test {

// Paths of the chain offset that the outlines above do not take, pinned: the
// kinds and tips of the result at six digits, and the other loops of a
// pinched-off offset.
struct LoopsChain : CRoElemArray {
  using CRoElemArray::Offset;
};

std::string Tips(const CRoElemArray& c) {
  std::string out;
  char buf[160];
  auto fix = [](double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; };
  for (int i = 0; i < c.GetCount(); ++i) {
    CRoElem e;
    if (!c.GetElem(i, &e)) continue;
    DPoint s{0, 0}, t{0, 0};
    e.GetTipPoint(&s, &t);
    const char kind = e.IsPoint() ? 'P' : e.IsLine() ? 'L' : e.IsArc() ? 'A' : '?';
    std::snprintf(buf, sizeof buf, "%s%c (%.6g,%.6g)-(%.6g,%.6g)", out.empty() ? "" : " ", kind, fix(s.x), fix(s.y),
                  fix(t.x), fix(t.y));
    out += buf;
    if (!e.IsArc()) continue;
    std::snprintf(buf, sizeof buf, " c(%.6g,%.6g) r%.6g", fix(e.m_Arc.center.x), fix(e.m_Arc.center.y), e.m_Arc.radius);
    out += buf;
  }
  return out;
}

TEST(ElemOffsetPaths, ZeroRadiusArcBetweenSegments) {
  CRoElemArray src;
  const DtLine a{{0, 0}, {10, 0}}, b{{10, 0}, {10, 10}};
  const DtArc dot{{10, 0}, 0, 0, 90, 0};
  src.AddDt(&a, 1);
  src.AddDt(&dot, 2);
  src.AddDt(&b, 3);
  CRoElemArray out;
  ASSERT_EQ(out.Offset(src, 1, 1, 0), 1);
  EXPECT_EQ(out.GetCount(), 2);
  EXPECT_EQ(Tips(out), "L (0,-1)-(11,-1) L (11,-1)-(11,10)");
}

TEST(ElemOffsetPaths, ClosedSingleCircle) {
  CRoElemArray src;
  const DtArc circle{{0, 0}, 10, 0, 360, DTARC_FULL};
  src.AddDt(&circle, 1);
  src.SetClose(1);
  for (int side : {-1, 1}) {
    SCOPED_TRACE(side);
    CRoElemArray out;
    EXPECT_EQ(out.Offset(src, 2, side, 0), 1);
    EXPECT_EQ(out.IsClose(), 1);
    EXPECT_EQ(Tips(out), side < 0 ? "A (0,0)-(0,0) c(0,0) r8" : "A (0,0)-(0,0) c(0,0) r12");
  }
}

// Where cutting out the turned-back parts loses area, the cleanup alone wins.
TEST(ElemOffsetPaths, PinchedOffsetKeepsTheWayWithMoreArea) {
  CRoElemArray src;
  const DPoint p[6] = {{24.404426753048803, 21.894660205963934},  {-8.1627136102209761, 21.042204988831337},
                       {32.363591727940388, -30.106723085685807}, {34.295975506640389, -13.171029552078508},
                       {31.221454080755667, -11.384156041944662}, {33.238775886078756, -7.5641417121036048}};
  for (int i = 0; i < 5; ++i) {
    const DtLine l{p[i], p[i + 1]};
    src.AddDt(&l, i + 1);
  }
  const DtEllipse cap{{28.821601319563786, 7.1652592469301659}, 15.377473256782194, 10.410457528916341,
                      286.69337095452738, 0, 180, 0};
  src.AddDt(&cap, 6);
  src.SetClose(1);
  LoopsChain out;
  CRoElemLoopArray more;
  EXPECT_EQ(out.Offset(src, 6.727970789001759, -1, CRoElemArray::kOffsetNoExtension, &more), 1);
  EXPECT_EQ(more.GetCount(), 0);
  EXPECT_EQ(out.IsClose(), 1);
  EXPECT_EQ(out.GetCount(), 37);
  double area = 0;
  out.Analize(nullptr, &area, nullptr, nullptr, nullptr);
  EXPECT_NEAR(std::fabs(area), 372.395373, 1e-6);
}

}  // namespace elem_offset_test
