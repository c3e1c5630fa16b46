// Tests kernel/geometry/DtArcLineAppend.cpp.
// Arc-line chain: appending lines and arcs with trimming, extension and
// connectors; corner-arc angles, tangent directions, end moves, cut points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"

namespace arcline_append_test {

struct V {
  double x, y, h;
};

CDtArcLine Chain(std::initializer_list<V> v) {
  CDtArcLine c;
  for (const V& a : v) {
    const DPoint p{a.x, a.y};
    c.AddPoint(&p, a.h);
  }
  return c;
}

std::vector<V> Verts(const CDtArcLine& c) {
  std::vector<V> out;
  for (int i = 0; i < c.GetCount(); ++i) {
    DPoint p;
    double h = 0;
    c.GetPoint(i, &p, &h);
    out.push_back(V{p.x, p.y, h});
  }
  return out;
}

::testing::AssertionResult HasVerts(const CDtArcLine& c, std::initializer_list<V> want, double eps = 1e-9) {
  const std::vector<V> got = Verts(c);
  std::string text;
  for (const V& v : got) text += "(" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.h) + ")";
  if (got.size() != want.size()) return ::testing::AssertionFailure() << "got " << text;
  size_t k = 0;
  for (const V& w : want) {
    const V& g = got[k++];
    if (std::fabs(g.x - w.x) > eps || std::fabs(g.y - w.y) > eps || std::fabs(g.h - w.h) > eps)
      return ::testing::AssertionFailure() << "got " << text;
  }
  return ::testing::AssertionSuccess();
}

std::vector<int> Turns() {
  std::vector<int> out;
  for (int i = 0; i < CDtArcLine::GetTurnArcArray().GetSize(); ++i) out.push_back(CDtArcLine::GetTurnArcArray()[i]);
  return out;
}

DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
  DtArc a;
  a.center = DPoint{cx, cy};
  a.radius = r;
  a.start = s;
  a.end = e;
  a.flags = flags;
  return a;
}

class Exposed : public CDtArcLine {
 public:
  using CDtArcLine::AddArc;
  using CDtArcLine::CalCornerArcAngle;
  using CDtArcLine::CutElem;
  using CDtArcLine::GetTangentAngle;
  using CDtArcLine::UpdateEndPoint;
};

class ArcLineAppend : public ::testing::Test {
 protected:
  void SetUp() override { CDtArcLine::GetTurnArcArray().RemoveAll(); }
  void TearDown() override { CDtArcLine::GetTurnArcArray().RemoveAll(); }
};

TEST_F(ArcLineAppend, LinesWithStandardArguments) {
  struct Case {
    const char* name;
    std::initializer_list<V> chain;
    DtLine line;
    int overlap;
    double reach;
    int result;
    std::initializer_list<V> want;
    int turns;
  };
  const Case cases[] = {
      {"empty", {}, {{0, 0}, {10, 0}}, 0, 0, 1, {{0, 0, 0}, {10, 0, 0}}, 0},
      {"point line", {}, {{5, 5}, {5, 5}}, 0, 0, 0, {{5, 5, 0}}, 0},
      {"continues", {{0, 0, 0}, {10, 0, 0}}, {{10, 0}, {10, 10}}, 0, 0, 1, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0},
      {"replaces", {{0, 0, 0}, {10, 0, 0}}, {{0, 0}, {0, 10}}, 0, 0, 1, {{0, 0, 0}, {0, 10, 0}}, 0},
      {"trims to crossing", {{0, 0, 0}, {10, 0, 0}}, {{12, -5}, {12, 5}}, 0, 0, 1, {{0, 0, 0}, {12, 0, 0}, {12, 5, 0}}, 0},
      {"connector", {{0, 0, 0}, {10, 0, 0}}, {{5, -10}, {5, -5}}, 0, 0, 1,
       {{0, 0, 0}, {10, 0, 0}, {5, -10, 0}, {5, -5, 0}}, 1},
      {"cut back", {{0, 0, 0}, {10, 0, 0}}, {{5, -5}, {5, -10}}, 0, 0, 1, {{0, 0, 0}, {5, 0, 0}, {5, -10, 0}}, 0},
      {"runs back, shortens", {{0, 0, 0}, {10, 0, 0}}, {{10, 0}, {4, 0}}, 1, 0, 0, {{0, 0, 0}, {4, 0, 0}}, 0},
      {"runs back, cancels", {{0, 0, 0}, {10, 0, 0}}, {{10, 0}, {0, 0}}, 1, 0, 0, {}, 0},
      {"reach corner", {{0, 0, 0}, {10, 0, 0}}, {{3, 0}, {3, 5}}, 0, 2, 1, {{0, 0, 0}, {3, 0, 0}, {3, 5, 0}}, 0},
  };
  for (const Case& c : cases) {
    CDtArcLine chain = Chain(c.chain);
    CDtLine line(c.line);
    CDtArcLine::GetTurnArcArray().RemoveAll();
    EXPECT_EQ(chain.AddDtLine(line, 1, c.overlap, 1, c.reach), c.result) << c.name;
    EXPECT_TRUE(HasVerts(chain, c.want)) << c.name;
    EXPECT_EQ(CDtArcLine::GetTurnArcArray().GetSize(), c.turns) << c.name;
  }
  // The passed line's start moves to the junction.
  CDtArcLine chain = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtLine line(12, -5, 12, 5);
  chain.AddDtLine(line);
  EXPECT_NEAR(line.start.x, 12, 1e-9);
  EXPECT_NEAR(line.start.y, 0, 1e-9);
  // The connector's index is recorded.
  CDtArcLine c2 = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtLine l2(5, -10, 5, -5);
  c2.AddDtLine(l2);
  ASSERT_EQ(CDtArcLine::GetTurnArcArray().GetSize(), 1);
  EXPECT_EQ(CDtArcLine::GetTurnArcArray()[0], 2);
}

TEST_F(ArcLineAppend, OffsetStyleCornerJoin) {
  // Two offset lines of an L corner meet at their extension.
  CDtArcLine chain = Chain({{-2, 10, 0}, {-2, 0, 0}});
  CDtLine second(0, -2, 10, -2);
  EXPECT_EQ(chain.AddDtLine(second, 1, 1, 1, 0.0), 1);
  EXPECT_TRUE(HasVerts(chain, {{-2, 10, 0}, {-2, -2, 0}, {10, -2, 0}}));
}

TEST_F(ArcLineAppend, LineAfterArc) {
  // Counter-clockwise quarter about (10,5) from (10,0) to (15,5), then lines.
  CDtArcLine chain = Chain({{0, 0, 0}, {10, 0, 0}, {15, 5, -5}});
  CDtLine cont(15, 5, 15, 10);
  EXPECT_EQ(chain.AddDtLine(cont), 1);
  EXPECT_TRUE(HasVerts(chain, {{0, 0, 0}, {10, 0, 0}, {15, 5, -5}, {15, 10, 0}}));
  // A line crossing the arc trims it.
  CDtArcLine c2 = Chain({{0, 0, 0}, {10, 0, 0}, {15, 5, -5}});
  CDtLine across(10, 2, 20, 2);
  EXPECT_EQ(c2.AddDtLine(across), 1);
  const std::vector<V> v = Verts(c2);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_NEAR(v[2].x, 14, 1e-9);  // (14,2) on the circle of radius 5 about (10,5)
  EXPECT_NEAR(v[2].y, 2, 1e-9);
  EXPECT_EQ(v[2].h, -5);
}

TEST_F(ArcLineAppend, StoringArcs) {
  Exposed c;
  const DPoint s{1, 0};
  c.AddPoint(&s, 0);
  DtArc half = Arc(0, 0, 1, 0, 180, DTARC_CW);  // clockwise from 0 to 180
  EXPECT_EQ(c.AddArc(&half), 1);
  EXPECT_EQ(c.GetCount(), 2);
  Exposed d;
  d.AddPoint(&s, 0);
  DtArc big = Arc(0, 0, 1, 0, 90, DTARC_CW);  // clockwise 270 degrees
  EXPECT_EQ(d.AddArc(&big), 2);
  EXPECT_TRUE(HasVerts(d, {{1, 0, 0}, {-std::sqrt(0.5), -std::sqrt(0.5), 1}, {0, 1, 1}}));
  DtArc zero = Arc(0, 0, 0, 0, 90);
  EXPECT_EQ(d.AddArc(&zero), 0);
}

TEST_F(ArcLineAppend, TangentAnglesAndCornerArcs) {
  Exposed q;
  q.SetDt(Chain({{1, 0, 0}, {0, 1, -1}}));
  EXPECT_NEAR(q.GetTangentAngle(0, 0), 90, 1e-9);
  EXPECT_NEAR(q.GetTangentAngle(0, 1), 180, 1e-9);
  EXPECT_EQ(q.GetTangentAngle(5, 0), 0);
  // First line up the y axis to the origin, second along x: centre inside.
  DtArc arc = Arc(2, 2, 2, 0, 0);
  CDtLine a(0, 10, 0, 2), b(2, 0, 10, 0);
  EXPECT_EQ(Exposed::CalCornerArcAngle(&arc, a, b), 1);
  EXPECT_EQ(arc.flags & DTARC_CW, 0);
  EXPECT_NEAR(CDtArc(arc).GetOpenAngle(), 90, 1e-9);
  // Heading up, the same centre lies on the right: the clockwise way opens 270.
  DtArc reflex = Arc(2, 2, 2, 0, 0);
  EXPECT_EQ(Exposed::CalCornerArcAngle(&reflex, CDtLine(0, -10, 0, 2), b), 0);
  EXPECT_EQ(reflex.flags & DTARC_CW, DTARC_CW);
}

TEST_F(ArcLineAppend, EndMovesAndCutPoints) {
  CDtArcLine c = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const DPoint behind{-5, 0};
  EXPECT_EQ(Exposed::UpdateEndPoint(c, 0, &behind), 0);
  EXPECT_EQ(c.GetCount(), 1);
  CDtArcLine d = Chain({{0, 0, 0}, {10, 0, 0}});
  const DPoint ahead{12, 0};
  EXPECT_EQ(Exposed::UpdateEndPoint(d, 0, &ahead), 1);
  EXPECT_TRUE(HasVerts(d, {{0, 0, 0}, {12, 0, 0}}));
  EXPECT_EQ(Exposed::UpdateEndPoint(d, 5, &ahead), 1);
  // An arc keeps its signed radius: moved behind its start it still turns
  // clockwise and stays; moved beyond the reach of its radius it goes.
  CDtArcLine half = Chain({{0, 0, 0}, {2, 0, 1}});  // clockwise upper half about (1,0)
  const DPoint back{-1, 0};
  EXPECT_EQ(Exposed::UpdateEndPoint(half, 0, &back), 1);
  EXPECT_TRUE(HasVerts(half, {{0, 0, 0}, {-1, 0, 1}}));
  const DPoint far{-5, 0};
  EXPECT_EQ(Exposed::UpdateEndPoint(half, 0, &far), 0);
  EXPECT_EQ(half.GetCount(), 0);

  CDtArcLine e = Chain({{0, 0, 0}, {10, 0, 0}});
  const DPoint cuts[4] = {{0, 0}, {3, 0}, {6, 0}, {6, 1}};
  EXPECT_EQ(Exposed::CutElem(e, 0, cuts, 4), 2);
  EXPECT_TRUE(HasVerts(e, {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {10, 0, 0}}));
  CDtArcLine f = Chain({{0, 0, 0}, {2, 0, 1}});  // clockwise upper half about (1,0)
  const DPoint top{1, 1};
  EXPECT_EQ(Exposed::CutElem(f, 0, &top, 1), 1);
  EXPECT_TRUE(HasVerts(f, {{0, 0, 0}, {1, 1, 1}, {2, 0, 1}}));
}

TEST_F(ArcLineAppend, Arcs) {
  // Continuing quarter arc.
  CDtArcLine c = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtArc quarter(Arc(10, 5, 5, 270, 0));
  EXPECT_EQ(c.AddDtArc(quarter), 1);
  EXPECT_TRUE(HasVerts(c, {{0, 0, 0}, {10, 0, 0}, {15, 5, -5}}));
  // 270 degrees clockwise into an empty chain.
  CDtArcLine e;
  CDtArc big(Arc(0, 0, 2, 0, 90, DTARC_CW));
  EXPECT_EQ(e.AddDtArc(big), 1);
  EXPECT_TRUE(HasVerts(e, {{2, 0, 0}, {-std::sqrt(2.0), -std::sqrt(2.0), 2}, {0, 2, 2}}));
  // An arc that starts at the last element's start replaces it.
  CDtArcLine r = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtArc fromStart(Arc(0, 5, 5, 270, 0));
  EXPECT_EQ(r.AddDtArc(fromStart), 1);
  EXPECT_TRUE(HasVerts(r, {{0, 0, 0}, {5, 5, -5}}));
  // Radius 0 after an element: nothing changes.
  CDtArcLine z = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtArc point(Arc(10, 0, 0, 0, 90));
  EXPECT_EQ(z.AddDtArc(point), 0);
  EXPECT_TRUE(HasVerts(z, {{0, 0, 0}, {10, 0, 0}}));
  // Running back over the whole last arc of the same circle.
  CDtArcLine back = Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}});  // line, then clockwise quarter about (1,0)
  CDtArc reverse(Arc(1, 0, 1, 0, 90));
  EXPECT_EQ(back.AddDtArc(reverse, 1, 1, 1, 0.0), 0);
  EXPECT_TRUE(HasVerts(back, {{0, 0, 0}, {1, 1, 0}}));
  CDtArcLine kept = Chain({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}});
  CDtArc reverse2(Arc(1, 0, 1, 0, 90));
  EXPECT_EQ(kept.AddDtArc(reverse2, 1, 0, 1, 0.0), 1);
  EXPECT_EQ(kept.GetCount(), 4);
}

TEST_F(ArcLineAppend, ArcCrossingLastArcTwiceIsBridged) {
  // Last element: clockwise upper half circle about (0,0), radius 2, from (-2,0) to (2,0).
  CDtArcLine c = Chain({{-2, 0, 0}, {2, 0, 2}});
  // An arc about (0,2) radius 2, counter-clockwise from 200 to 340 degrees: crosses the half twice.
  CDtArc a(Arc(0, 2, 2, 200, 340));
  EXPECT_GE(c.AddDtArc(a), 1);
  ASSERT_EQ(CDtArcLine::GetTurnArcArray().GetSize(), 1);
  EXPECT_EQ(CDtArcLine::GetTurnArcArray()[0], 2);
}

TEST_F(ArcLineAppend, ArcJoinsAfterLineAndArc) {
  // Circle of radius 5 about (8,4): it meets y = 0 at (5,0) and (11,0).
  CDtArcLine crossing = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtArc fromAbove(Arc(8, 4, 5, 200, 0));
  EXPECT_EQ(crossing.AddDtArc(fromAbove), 1);
  EXPECT_TRUE(HasVerts(crossing, {{0, 0, 0}, {5, 0, 0}, {13, 4, -5}}));
  // Without the corner flag the line is extended to the circle ahead of it.
  CDtArcLine extended = Chain({{0, 0, 0}, {10, 0, 0}});
  CDtArc fromBelow(Arc(8, 4, 5, 270, 0));
  EXPECT_EQ(extended.AddDtArc(fromBelow, 1, 0, 0, 0.0), 1);
  EXPECT_TRUE(HasVerts(extended, {{0, 0, 0}, {11, 0, 0}, {13, 4, -5}}));
  // A gap along the last arc's circle: extended along the circle, or bridged
  // by tangent lines with the corner flag.
  const double c150 = std::cos(M_PI * 5 / 6), s150 = std::sin(M_PI * 5 / 6);
  CDtArcLine along = Chain({{1, 0, 0}, {0, 1, -1}});
  CDtArc later(Arc(0, 0, 1, 120, 150));
  EXPECT_EQ(along.AddDtArc(later, 1, 0, 0, 0.0), 1);
  EXPECT_TRUE(HasVerts(along, {{1, 0, 0}, {0, 1, -1}, {c150, s150, -1}}));
  CDtArcLine tangents = Chain({{1, 0, 0}, {0, 1, -1}});
  CDtArc later2(Arc(0, 0, 1, 120, 150));
  EXPECT_EQ(tangents.AddDtArc(later2), 1);
  const double xx = -0.5 + (1 - std::sin(M_PI * 2 / 3)) / std::tan(M_PI * 7 / 6);
  EXPECT_TRUE(HasVerts(tangents, {{1, 0, 0}, {0, 1, -1}, {xx, 1, 0}, {-0.5, std::sin(M_PI * 2 / 3), 0}, {c150, s150, -1}}))
      << xx;
}

TEST_F(ArcLineAppend, ArcCrossingLastArcOnceTrimsBoth) {
  // Upper half circle about the origin, then a clockwise arc about (-2,2)
  // that starts on it at (0,2): the last arc is cut back to (0,2).
  CDtArcLine c = Chain({{2, 0, 0}, {-2, 0, -2}});
  CDtArc a(Arc(-2, 2, 2, 0, 300, DTARC_CW));
  EXPECT_EQ(c.AddDtArc(a), 1);
  EXPECT_TRUE(HasVerts(c, {{2, 0, 0}, {0, 2, -2}, {-1, 2 - std::sqrt(3.0), 2}}));
  EXPECT_EQ(CDtArcLine::GetTurnArcArray().GetSize(), 0);
}

// Each case reaches a different rule of the joins (mode, overlap, corner flag
// and reach vary); the results are pinned as computed, the passed element's
// moved start included.
TEST_F(ArcLineAppend, LineJoinResultsArePinned) {
  struct Case {
    std::initializer_list<V> chain;
    DtLine line;
    int mode, overlap, corner;
    double reach;
    int result;
    std::initializer_list<V> want;
    std::initializer_list<int> turns;
    DPoint lineStart;
  };
  const Case cases[] = {
      {{{-1, 1, 0}, {1, 1, -2}}, {{1, 1}, {1, 1}}, 3, 1, 1, 0, 0, {{-1, 1, 0}, {1, 1, -2}}, {}, {1, 1}},
      {{{-1, 1, 0}, {1, 1, 0}, {0, 0.5, -3}}, {{1.5, 1}, {-1, 1}}, 0, 1, 1, 0, 0, {}, {}, {1, 1}},
      {{{-1, 2, 0}, {3, 2, -2}}, {{1, 2}, {1, 2}}, 2, 1, 1, 0, 1, {{-1, 2, 0}, {3, 2, -2}, {1, 2, 0}}, {}, {3, 2}},
      {{{-2, -2, 0}, {4, -2, -3}}, {{0, -0.5}, {-1, 4}}, 1, 1, 1, 0.5, 1, {{-2, -2, 0}, {1, -5, -3}, {-1, 4, 0}}, {},
       {0, -0.5}},
      {{{0, 0.5, 0}, {4, -1.5, -2.7950849718747373}}, {{3, -2}, {4.0000099999999996, -1.5}}, 3, 1, 1, 0, 1,
       {{0, 0.5, 0}, {4, -1.5, -2.7950849718747373}, {4.0000099999999996, -1.5, 0}}, {}, {3, -2}},
      {{{0, 1, 0}, {1, 0, 0}}, {{0, 4}, {1, 0}}, 0, 1, 1, 0, 0, {{0, 1, 0}, {1, 0, 0}}, {}, {1, 0}},
      {{{0, 1, 0}, {3, 1, 0}}, {{6, 1}, {3, 0}}, 3, 0, 0, 0.5, 1, {{0, 1, 0}, {3.5, 1, 0}, {6, 1, 0}, {3, 0, 0}}, {},
       {6, 1}},
      {{{0.5, 1, 0}, {0.5, 1, -0}}, {{3, 4}, {3, 4}}, 2, 0, 0, 0, 0, {{3, 4, 0}}, {}, {3, 4}},
      {{{1, 0, 0}, {1, 1, 0}}, {{4, 0}, {1, -3}}, 0, 0, 1, 2, 1, {{1, 0, 0}, {1, 1, 0}, {4, 0, 0}, {1, -3, 0}}, {},
       {4, 0}},
      {{{1, 0, 0}, {3, 1, 0}}, {{2, -3}, {5, 2}}, 0, 0, 1, 0, 0, {{1, 0, 0}, {5, 2, 0}}, {}, {2, -3}},
      {{{1, 1, 0}, {3, 3, 0.5}}, {{5, 5}, {-1, -1}}, 0, 1, 0, 0, 1, {{1, 1, 0}, {-1, -1, 0}}, {}, {1, 1}},
      {{{1, 1, 0}, {4, 0, 0}}, {{4, 0}, {0, 0}}, 1, 1, 1, 0, 1, {{1, 1, 0}, {4, 0, 0}, {0, 0, 0}}, {}, {4, 0}},
      {{{1, 2, 0}, {0, 0, 0}}, {{0, 0}, {4, 2}}, 2, 0, 1, 0, 1, {{1, 2, 0}, {0, 0, 0}, {4, 2, 0}}, {}, {0, 0}},
      {{{1, 3, 0}, {-1, -1, 0}}, {{2, 3}, {0, 3}}, 2, 0, 0, 0, 1, {{1, 3, 0}, {0, 3, 0}}, {}, {1, 3}},
      {{{1, 3, 0}, {0, 3, 0}}, {{3, 1}, {3, 1}}, 1, 0, 1, 0, 1, {{1, 3, 0}, {0, 3, 0}, {3, 1, 0}}, {}, {3, 1}},
      {{{1, 3, 0}, {1, 0, -3}}, {{1, -3}, {1, 3}}, 1, 1, 0, 0, 1, {{1, 3, 0}, {1, 0, -3}, {1, 3, 0}}, {}, {1, 0}},
      {{{1, 3, 0}, {1, 3, 0}}, {{1, 3}, {1, 3}}, 2, 0, 0, 2, 0, {{1, 3, 0}}, {}, {1, 3}},
      {{{1, 3, 0}, {2, 0, 0}}, {{2, 0}, {1, 3}}, 3, 1, 1, 0, 0, {}, {}, {2, 0}},
      {{{1, 4, 0}, {2, 4, 0.5}}, {{1, 1}, {2, 2}}, 3, 1, 1, 0.5, 1,
       {{1, 4, 0}, {2, 4, 0.5}, {2, 3.5, 0}, {1, 1, 0}, {2, 2, 0}}, {}, {1, 1}},
      {{{1.5, 2, 0}, {1.502, 2, 0}}, {{1.5020100000000001, 2.0000100000000001}, {1.504, 2}}, 0, 0, 1, 0.5, 1,
       {{1.5, 2, 0}, {1.5040000000000517, 2, 0}, {1.504, 2, 0}}, {}, {1.5020100000000001, 2.0000100000000001}},
      {{{2, 0, 0}, {0, -1, 0}}, {{1, 3}, {2, 0}}, 3, 0, 0, 2, 0, {}, {}, {1, 3}},
      {{{2, 0, 0}, {3, 1, 2}}, {{3, 1}, {4, 4}}, 2, 0, 1, 0, 1, {{2, 0, 0}, {3, 1, 2}, {4, 4, 0}}, {}, {3, 1}},
      {{{2, 0, 0}, {3, 2, 0}}, {{0, 3}, {-2, 2}}, 0, 0, 1, 0, 1, {{2, 0, 0}, {3, 2, 0}, {0, 3, 0}, {-2, 2, 0}}, {},
       {0, 3}},
      {{{2, 1, 0}, {1.5, 1, -1}}, {{1, 1}, {-1, 1}}, 3, 0, 0, 0, 1, {{2, 1, 0}, {1.5, 1, -1}, {-1, 1, 0}}, {},
       {1.5, 1}},
      {{{2, 3, 0}, {0, 3, 0}}, {{1, 3}, {1, 2}}, 3, 0, 0, 0.5, 1, {{2, 3, 0}, {1, 3, 0}, {1, 2, 0}}, {}, {1, 3}},
      {{{2, 3, 0}, {1, 2, -1}}, {{-3, 4}, {2, 3}}, 3, 0, 1, 2, 0, {{2, 3, 0}, {2, 3, -1}}, {}, {-3, 4}},
      {{{2, 3, 0}, {1, 3, 0}, {4, 2, 0}}, {{1, 3}, {7, 1}}, 2, 0, 1, 0, 1, {{2, 3, 0}, {1, 3, 0}, {7, 1, 0}}, {},
       {1, 3}},
      {{{2, 3, 0}, {4, 3, 0}}, {{6, 3}, {3, 2}}, 3, 1, 0, 0, 1, {{2, 3, 0}, {6, 3, 0}, {3, 2, 0}}, {}, {6, 3}},
      {{{3, 0, 0}, {3, 2, -1}}, {{-0.5, 4}, {3, 4}}, 1, 1, 1, 0, 1,
       {{3, 0, 0}, {3, 2, -1}, {-0.5, 2, 0}, {-0.5, 4, 0}, {3, 4, 0}}, {}, {-0.5, 2}},
      {{{3, 0, 0}, {4, -2, 0}}, {{0, 1}, {-1, 3}}, 0, 1, 0, 0, 1, {{3, 0, 0}, {4, -2, 0}, {0, 1, 0}, {-1, 3, 0}}, {2},
       {0, 1}},
      {{{3, 2, 0}, {3, 4, -1}}, {{-3, 0}, {3, 6}}, 0, 0, 1, 0, 1, {{3, 2, 0}, {3, 4, -1}, {1, 4, 0}, {3, 6, 0}}, {},
       {1, 4}},
      {{{3, 3, 0}, {4, 0, 0}}, {{1, 1}, {3, 2}}, 3, 0, 1, 0, 1, {{3, 3, 0}, {4, 0, 0}, {1, 1, 0}, {3, 2, 0}}, {2},
       {1, 1}},
      {{{3, 4, 0}, {-1, 4, 0}}, {{2, 0}, {0, 0}}, 3, 0, 1, 0, 1, {{3, 4, 0}, {-1, 4, 0}, {2, 0, 0}, {0, 0, 0}}, {},
       {2, 0}},
      {{{4, -1, 0}, {4, 1, 2}}, {{0, 4}, {1, 0}}, 2, 0, 0, 0, 1, {{4, -1, 0}, {4, 1, 2}, {0, 4, 0}, {1, 0, 0}}, {2},
       {0, 4}},
      {{{4, -1, 0}, {4, 1, 5}}, {{4, 0}, {4, 0}}, 1, 0, 1, 0, 1, {{4, -1, 0}, {4, 1, 5}, {4, 0, 0}, {4, 0, 0}}, {2},
       {4, 0}},
      {{{4, 0, 0}, {3, 1, 0}}, {{-2, 4}, {2, 0}}, 2, 0, 1, 0, 1, {{4, 0, 0}, {3, 1, 0}, {-2, 4, 0}, {2, 0, 0}}, {},
       {-2, 4}},
      {{{4, 1, 0}, {2, 4, -1.8027758180095586}}, {{4, 4}, {4, 4}}, 0, 1, 0, 1.0000000000000001e-05, 1,
       {{4, 1, 0}, {4, 4, -1.8027758180095586}, {4, 4, 0}}, {}, {4, 4}},
      {{{4, 1, 0}, {4, 0, 0}}, {{3, 0}, {2, -3}}, 0, 0, 1, 0, 1, {{4, 1, 0}, {4, 0, 0}, {3, 0, 0}, {2, -3, 0}}, {2},
       {3, 0}},
      {{{4, 2, 0}, {4, 3, 0}}, {{1, 3}, {1, 4}}, 3, 1, 0, 0.5, 1, {{4, 2, 0}, {4, 3.5, 0}, {1, 2.5, 0}, {1, 4, 0}}, {},
       {1, 3}},
      {{}, {{1, 2}, {1, 2}}, 1, 1, 1, 0, 0, {{1, 2, 0}}, {}, {1, 2}},
      {{}, {{3, 3}, {1, 2}}, 2, 0, 1, 0, 1, {{3, 3, 0}, {1, 2, 0}}, {}, {3, 3}},
  };
  int i = 0;
  for (const Case& c : cases) {
    CDtArcLine chain = Chain(c.chain);
    CDtLine line(c.line);
    CDtArcLine::GetTurnArcArray().RemoveAll();
    EXPECT_EQ(chain.AddDtLine(line, c.mode, c.overlap, c.corner, c.reach), c.result) << "case " << i;
    EXPECT_TRUE(HasVerts(chain, c.want, 1e-12)) << "case " << i;
    EXPECT_EQ(Turns(), std::vector<int>(c.turns)) << "case " << i;
    EXPECT_NEAR(line.start.x, c.lineStart.x, 1e-12) << "case " << i;
    EXPECT_NEAR(line.start.y, c.lineStart.y, 1e-12) << "case " << i;
    ++i;
  }
}

// A gap between two arcs whose tangents meet within the reach: the corner
// through the apex is weighed against the way round each circle to the
// apex's direction. Here the way round is shorter, so the join starts over
// without reach and corner, and the two arcs meet where their circles cross.
TEST_F(ArcLineAppend, ArcAfterArcWithinTheReachGoesRoundTheCircles) {
  CDtArcLine chain;
  CDtArc last(Arc(-2.09, -2.32, 2.175, 245.06, 123.26, DTARC_CW));
  EXPECT_EQ(chain.AddDtArc(last, 1, 0, 1, 0.0), 1);
  CDtArc arc(Arc(-1.657, 0.429, 1.379, 210.83, 263.38));
  EXPECT_EQ(chain.AddDtArc(arc, 2, 0, 1, 0.75), 1);
  EXPECT_TRUE(HasVerts(chain, {{-3.0071299594913561, -4.2921809342459891, 0},
                               {-2.8406011493452459, -0.27862229986668208, 2.175},
                               {-1.8159764925738515, -0.94080563395283057, -1.379}}));
  EXPECT_EQ(CDtArcLine::GetTurnArcArray().GetSize(), 0);
}

// Arcs appended to chains, with what AddDtArc returns, the chain's vertices,
// the turn list and the arc as it is left.
struct ArcJoinCase {
  std::initializer_list<V> chain;
  DtArc arc;
  int mode, overlap, corner;
  double reach;
  int result;
  std::initializer_list<V> want;
  std::initializer_list<int> turns;
  DtArc arcAfter;
};

const ArcJoinCase kArcJoinCases[] = {
    {{{-0.5, -1, 0}, {0, 1, -2}}, Arc(-2, 2, 2, 0, 90, 0), 2, 0, 0, 0, 1,
     {{-0.5, -1, 0}, {-0.12323376552500798, 1.3088064662234185, -2}, {-1.9999999999999998, 4, -2}}, {},
     Arc(-2, 2, 2, -20.218228885190968, 90, 0)},
    {{{-0.5, 0, 0}, {1, 1.5, -1.0606601717798212}}, Arc(0.25, 0.75, 1.0606601717798212, 45, -135, 1), 2, 1, 1, 0.5, 0,
     {}, {}, Arc(0.25, 0.75, 1.0606601717798212, 45, -135, 1)},
    {{{-0.5, 3, 0}, {-0.5, 1.5, 0}, {0.5, -1.5, 0}}, Arc(-1, -1.5, 0.5, 0, -180, 1), 1, 0, 1, 0, 1,
     {{-0.5, 3, 0}, {-0.5, 1.5, 0}, {-0.5, -1.5, 0}, {-1.5, -1.5, 0.5}}, {}, Arc(-1, -1.5, 0.5, 0, -180, 1)},
    {{{-1, 1, 0}, {4, -3, 0}}, Arc(-2, 1, 1, 0, -90, 1), 1, 0, 0, 0, 1, {{-1, 1, 0}, {-2, 0, 1}}, {},
     Arc(-2, 1, 1, 0, -90, 1)},
    {{{-1, 1.5, 0}, {-3, 3, -1.25}}, Arc(-2, 2.25, 1.25, 180, 360, 0), 1, 0, 0, 2, 1,
     {{-1, 1.5, 0}, {-3, 3, -1.25}, {-3.25, 2.6666666666666661, 0}, {-3.25, 2.25, 0},
      {-0.75, 2.2499999999999996, -1.25}},
     {}, Arc(-2, 2.25, 1.25, 180, 360, 0)},
    {{{-1, 3, 0}, {2, 3, 1.5}}, Arc(1, 3, 1, 270, 0, 1), 3, 1, 0, 0, 1, {{-1, 3, 0}, {2, 3, 1.5}, {2, 3, 1}}, {},
     Arc(1, 3, 1, 0, 0, 1)},
    {{{-1.5, -1, 0}, {1.5, -1, 1.5}}, Arc(0, -1, 2, 0, 90, 0), 2, 0, 0, 0, 1,
     {{-1.5, -1, 0}, {1.5, -1, 1.5}, {2, -1, 0}, {1.2246467991473532e-16, 1, -2}}, {2}, Arc(0, -1, 2, 0, 90, 0)},
    {{{-1.5, 0, 0}, {1, 0, 1.25}}, Arc(-0.25, 0, 1.25, 0, 90, 0), 3, 1, 0, 0, 0,
     {{-1.5, 0, 0}, {-0.24999999999999992, 1.25, 1.25}}, {}, Arc(-0.25, 0, 1.25, 0, 90, 0)},
    {{{-2, -2, 0}, {-2, 1, 0}}, Arc(2, 0, 2, 270, 285, 0), 3, 0, 1, 0, 1,
     {{-2, -1.9999999999999984, 0}, {1.9999999999999996, -2, 0}, {2.5176380902050424, -1.9318516525781364, -2}}, {},
     Arc(2, 0, 2, 270, 285, 0)},
    {{{-2, 0.5, 0}, {-2, 0.5, 0}}, Arc(-2, 2, 1.5, 0, -90, 1), 2, 0, 1, 0, 1, {{-0.5, 2, 0}, {-2, 0.5, 1.5}}, {},
     Arc(-2, 2, 1.5, 0, -90, 1)},
    {{{-2, 1.5, 0}, {-1, 1.5, 0}, {1, 1.5, 0}}, Arc(1, 1.5, 3, 255, 555, 0), 0, 1, 1, 0, 1,
     {{-2, 1.5000000000000004, 0}, {-1.897777478867205, 0.72354286469243889, -3}}, {}, Arc(1, 1.5, 3, 180, 195, 0)},
    {{{-2, 3, 0}, {-2, 2, 0}}, Arc(-2, -0.5, 1, 90, 270, 0), 1, 1, 1, 0, 1,
     {{-2, 3, 0}, {-2, 2, 0}, {98, 0.49999999999997552, 0}, {-2, 0.5, 0}, {-2, -1.5, -1}}, {2},
     Arc(-2, -0.5, 1, 90, 270, 0)},
    {{{-2, 4, 0}, {-2, 3, 0}}, Arc(-2, 2, 3, 90, 0, 1), 1, 1, 0, 0, 1,
     {{-2, 4, 0}, {-1.9999999999999998, 5, 0}, {1, 2, 3}}, {}, Arc(-2, 2, 3, 90, 0, 1)},
    {{{-3, -1, 0}, {0, 1, 0}}, Arc(4, 3, 1, 135, 150, 1), 3, 1, 0, 0, 1,
     {{-3, -1, 0}, {3, 3, 0}, {3.1339745962155612, 3.5, 1}}, {}, Arc(4, 3, 1, 180, 150, 1)},
    {{{-3, 0, 0}, {-1.5, -0.5, 0}}, Arc(-3, 1, 2, 0, 90, 0), 3, 0, 0, 2, 1,
     {{-3, 0, 0}, {-1.0000000000000002, -0.6666666666666673, 0}, {-1, 1, 0}, {-3, 3, -2}}, {},
     Arc(-3, 1, 2, 0, 90, 0)},
    {{{-3, 3, 0}, {-3, 2, 0}}, Arc(-3, 3, 1, 0, 90, 0), 2, 1, 1, 0.5, 1,
     {{-3, 3, 0}, {-3, 1.5, 0}, {-2, 2.5, 0}, {-2, 3, 0}, {-3, 4, -1}}, {}, Arc(-3, 3, 1, 0, 90, 0)},
    {{{0, -0.5, 0}, {-2, 2, 0}}, Arc(-4, 4.5, 1, 180, 360, 0), 3, 0, 1, 0, 1,
     {{0, -0.5, 0}, {-5, 5.75, 0}, {-5, 4.5, 0}, {-3, 4.5, -1}}, {}, Arc(-4, 4.5, 1, 180, 360, 0)},
    {{{0, 0, 0}, {1, 0.5, 0}}, Arc(0, 0, -1, 75, 45, 0), 0, 0, 1, 0, 0, {{0, 0, 0}, {0, 0, 0}}, {},
     Arc(0, 0, -1, 75, 45, 0)},
    {{{0, 0, 0}, {3, 0, 0}}, Arc(6, 0, 2, 270, 450, 0), 0, 0, 1, 0, 1, {{0, 0, 0}, {8, 0, 0}, {6, 2, -2}}, {},
     Arc(6, 0, 2, 0, 90, 0)},
    {{{0, 0.5, 0}, {0, 1, 0.5}}, Arc(4, -1, 3, 0, -180, 1), 3, 0, 0, 0.5, 1,
     {{0, 0.5, 0}, {0, 1, 0.5}, {0.24999999999999975, 1.4330127018922194, 0}, {7, -0.5, 0}, {7, -1, 0},
      {1, -1.0000000000000004, 3}},
     {}, Arc(4, -1, 3, 0, -180, 1)},
    {{{0, 1, 0}, {0, 0, -0.5}}, Arc(0.5, 0.5, 1, 225, 60, 0), 3, 0, 0, 0, 2,
     {{0, 1, 0}, {-0.5, 0.5, -0.5}, {1, -0.3660254037844386, -1}, {1, 1.3660254037844386, -1}}, {},
     Arc(0.5, 0.5, 1, -180, 60, 0)},
    {{{0, 2, 0}, {0, 4, 0}}, Arc(0, 3, 1, 90, 180, 0), 0, 1, 1, 0, 1, {{0, 2, 0}, {0, 4, 0}, {-1, 3, -1}}, {},
     Arc(0, 3, 1, 90, 180, 0)},
    {{{0.5, -1.5, 0}, {-2, -3, 1.8221724671391564}, {-2, 1, 2}}, Arc(1, 1, 1, 180, 150, 1), 2, 1, 1, 0, 1,
     {{0.5, -1.5, 0}, {-2, -3, 1.8221724671391564}, {-2, 1, 2}, {-4.1809627976713628e-31, 1, 0},
      {0, 1.0000000000000002, 0}, {0.13397459621556129, 1.5, 1}},
     {}, Arc(1, 1, 1, 180, 150, 1)},
    {{{0.5, -3, 0}, {-1.5, -3, 1.25}}, Arc(-1.5, 3, 6, 330, 450, 0), 3, 1, 0, 0, 1,
     {{0.5, -3, 0}, {-1.5, -3, 1.25}, {-1.4999999999999996, 9, -6}}, {}, Arc(-1.5, 3, 6, -90, 90, 0)},
    {{{0.5, 3, 0}, {-3, 3, 1.750000175}}, Arc(-1.25, 3, 1.75, 180, 450, 2), 2, 0, 1, 0.5, 2,
     {{0.5, 3, 0}, {-3, 3, 1.750000175}, {0.5, 3, -1.75}, {-3, 3, -1.75}}, {}, Arc(-1.25, 3, 1.75, -180, 180, 2)},
    {{{0.5, 3, 0}, {2, -1.5, -3}}, Arc(-1.5, 1.5, 4.6097722286464435, 300, 135, 1), 1, 1, 0, 2, 2,
     {{0.5, 3, 0}, {2, -1.5, -3}, {-4.632107868409018, -1.8822921666601062, 4.6097722286464435},
      {-4.7596012026013241, 4.7596012026013241, 4.6097722286464435}},
     {}, Arc(-1.5, 1.5, 4.6097722286464435, 319.39870535499551, 135, 1)},
    {{{1, -1, 0}, {1, 0, 0.5}}, Arc(1, -0.5, 0.5, 60, 90, 0), 1, 0, 1, 0, 1, {{1, -1, 0}, {1, 0, 0.5}, {1, 0, -0.5}},
     {}, Arc(1, -0.5, 0.5, 90, 90, 0)},
    {{{1, 1, 0}, {0, 1, 0.5}}, Arc(1, 1, 1, 180, 270, 0), 2, 0, 1, 0, 1,
     {{1, 1, 0}, {0, 1, 0.5}, {0.99999999999999978, 0, -1}}, {}, Arc(1, 1, 1, 180, 270, 0)},
    {{{1, 1, 0}, {2, 0, 0}}, Arc(2, 3, -1, 90, 60, 0), 0, 0, 0, 0, 1, {{1, 1, 0}, {2, 0, 0}, {2, 3, 0}}, {},
     Arc(2, 3, -1, 90, 60, 0)},
    {{{1, 1, 0}, {2, 3, 0}, {-1.5, 0.5, 0}}, Arc(2, 4, 1, 270, 180, 1), 3, 1, 0, 0, 1,
     {{1, 1, 0}, {2, 3, 0}, {1, 4, 1}}, {}, Arc(2, 4, 1, 270, 180, 1)},
    {{{1, 3, 0}, {1, -1, -2}}, Arc(1, 1, 2, 285, 60, 0), 0, 1, 1, 0.5, 1,
     {{1, 3, 0}, {1, -1, -2}, {2, 2.7320508075688772, -2}}, {}, Arc(1, 1, 2, 285, 60, 0)},
    {{{1, 3, 0}, {1.5, -1, -2.0155644370746373}}, Arc(0.5, 0, 1, 0, 120, 0), 0, 0, 0, 2, 1,
     {{1, 3, 0}, {1.5, -1, -2.0155644370746373}, {1.5, 0, 0}, {2.2204460492503131e-16, 0.86602540378443871, -1}}, {},
     Arc(0.5, 0, 1, 0, 120, 0)},
    {{{1.5, -0.5, 0}, {-3, 2, 0}, {1, 0, 11.180339887498949}}, Arc(-1, 1, 2, 0, 30, 0), 0, 1, 0, 0, 1,
     {{1.5, -0.5, 0}, {-3, 2, 0}, {1, 0, 11.180339887498949}, {1, 1, 0}, {0.73205080756887742, 2, -2}}, {},
     Arc(-1, 1, 2, 0, 30, 0)},
    {{{1.5, -1, 0}, {1.5, 3, -2.0000002000000001}}, Arc(-1, 0, 3, 90, 105, 0), 3, 1, 0, 2, 1,
     {{1.5, -1, 0}, {1.5, 3, -2.0000002000000001}, {-0.99999999999999978, 3, 0},
      {-1.7764571353075627, 2.897777478867205, -3}},
     {}, Arc(-1, 0, 3, 90, 105, 0)},
    {{{1.5, 1.5, 0}, {0, -2, 0}}, Arc(0, 1.5, 2, 0, 30, 0), 0, 1, 1, 0.5, 1,
     {{1.5, 1.5, 0}, {0, -2, 0}, {2, 1.5, 0}, {1.7320508075688774, 2.5, -2}}, {2}, Arc(0, 1.5, 2, 0, 30, 0)},
    {{{1.5, 4, 0}, {1.5, 0, 2}}, Arc(1.5, 2, 2, 45, 15, 1), 3, 0, 1, 0, 1,
     {{1.5, 4, 0}, {2.9142135623730949, 3.4142135623730949, 2}, {3.4318516525781364, 2.5176380902050415, 2}}, {},
     Arc(1.5, 2, 2, 45, 15, 1)},
    {{{2, 0, 0}, {1, 3, 0}}, Arc(2, 2, 2, 75, 90, 1), 3, 0, 1, 0.5, 1, {{1.9999999999999996, 0, 0}, {2, 4, 2}}, {},
     Arc(2, 2, 2, 270, 90, 1)},
    {{{2, 0, 0}, {2, -1.5, -0.75}}, Arc(3, -0.75, 1.25, 90, 270, 0), 1, 1, 0, 0, 1,
     {{2, 0, 0}, {2, -1.5, -0.75}, {3, 0.5, 0}, {2.9999999999999996, -2, -1.25}}, {2},
     Arc(3, -0.75, 1.25, 90, 270, 0)},
    {{{2, 0, 0}, {2, -2, 0}}, Arc(2, 0, 3, 0, -180, 1), 3, 1, 1, 0, 0, {{2, 0, 0}, {2, -2, 0}}, {},
     Arc(2, 0, 3, 0, -180, 1)},
    {{{2, 0.5, 0}, {2, 0, 0.25}}, Arc(2, 0.25, 0.25, 270, 135, 2), 3, 1, 0, 1.0000000000000001e-05, 1,
     {{2, 0.5, 0}, {2, 0, -0.25}, {2, 0.5, -0.25}}, {}, Arc(2, 0.25, 0.25, -270, 90, 0)},
    {{{2, 1.5, 0}, {-2, 0, 0}}, Arc(-2, 2, 1, 60, 90, 0), 1, 0, 1, 2, 1,
     {{2, 1.5, 0}, {-2, 0, 0}, {-1.5, 2.8660254037844384, 0}, {-2, 3, -1}}, {}, Arc(-2, 2, 1, 60, 90, 0)},
    {{{2, 2, 0}, {1, 2, -0.5}}, Arc(2, 2, 2, 180, 450, 0), 0, 0, 0, 2, 0, {{2, 2, 0}, {1, 2, -0.5}}, {},
     Arc(2, 2, 2, 180, 450, 0)},
    {{{2, 3, 0}, {2, 0, 7.5}}, Arc(2, -1, -1, 285, 75, 1), 3, 1, 0, 0, 1, {{2, 3, 0}, {2, 0, 7.5}, {2, -1, 0}}, {},
     Arc(2, -1, -1, 285, 75, 1)},
    {{{2, 3, 0}, {3, 0, 0}}, Arc(3, 0, 1, 0, -90, 1), 2, 1, 1, 0, 1, {{2, 3, 0}, {3, 0, 0}, {4, 0, 0}, {3, -1, 1}},
     {2}, Arc(3, 0, 1, 0, -90, 1)},
    {{{3, -1, 0}, {1.5, -3, -1}}, Arc(2, 3, 3, 90, -90, 1), 2, 0, 0, 0, 1,
     {{3, -1, 0}, {1.5, -3, -1}, {2, 6, 0}, {2, 0, 3}}, {2}, Arc(2, 3, 3, 90, -90, 1)},
    {{{3, -2, 0}, {0, -2, 1.5}}, Arc(2, -2, 1.4142135623730951, 90, 315, 1), 1, 1, 0, 0, 1,
     {{3, -2, 0}, {0, -2, 1.5}, {2, -0.58578643762690485, 1.5}, {3, -3, 1.4142135623730951}}, {},
     Arc(2, -2, 1.4142135623730951, 90, 315, 1)},
    {{{3, 0, 0}, {-3, 1, 0}}, Arc(-1.5, 1.5, 0.5, 270, 390, 0), 2, 1, 1, 0, 1,
     {{3, 0, 0}, {-3, 1, 0}, {-1.5, 1, 0}, {-1.0669872981077806, 1.75, -0.5}}, {}, Arc(-1.5, 1.5, 0.5, -90, 30, 0)},
    {{{3, 1, 0}, {3, -1, 5}}, Arc(1, 1, 1, 90, 0, 1), 3, 1, 1, 0, 1, {{3, 1, 0}, {3, -1, 5}, {1, 2, 0}, {2, 1, 1}},
     {2}, Arc(1, 1, 1, 90, 0, 1)},
    {{{4, -0.5, 0}, {4.0000099999999996, -0.5, -4.9999999998107114e-06}}, Arc(4, 4, 0.5, 270, 90, 3), 3, 0, 1, 0, 2,
     {{4.0000099999999996, -0.5, 0}, {4.0000099999999996, 3.5, 0}, {4, 3.5, 0}, {4, 4.5, 0.5}, {4, 3.5, 0.5}}, {},
     Arc(4, 4, 0.5, 270, -90, 3)},
    {{{4, -1.5, 0}, {4, 1.5, 0}}, Arc(4, 0, 0.5, 90, 270, 0), 0, 1, 0, 0, 1,
     {{4, -1.5, 0}, {4, 1.5, 0}, {4, 0.5, 0}, {4, -0.5, -0.5}}, {2}, Arc(4, 0, 0.5, 90, 270, 0)},
    {{{4, 0, 0}, {4, 0.5, 0}, {2, 2, 0.5}, {3, 3, 0}}, Arc(4, -0.5, 1, 210, 210.000001, 2), 3, 0, 1, 0, 2,
     {{4, 0, 0}, {4, 0.5, 0}, {4, -1.5, -1}, {4, 0.5, -1}}, {}, Arc(4, -0.5, 1, -270, 90, 0)},
    {{{4, 0.5, 0}, {1, 4, 2}}, Arc(0.5, 3, 0.5, 0, 90, 0), 0, 0, 0, 0, 1,
     {{4, 0.5, 0}, {1, 4, 2}, {1, 3, 0}, {0.5, 3.5, -0.5}}, {2}, Arc(0.5, 3, 0.5, 0, 90, 0)},
    {{{4, 1.5, 0}, {4, -1, -0.5}}, Arc(3, 0, 2, 60, -60, 1), 1, 0, 1, 2, 1,
     {{4, 1.5, 0}, {3.9999999999999996, -1.7320508075688774, 0}, {4, 1.7320508075688772, 0},
      {4, -1.7320508075688772, 2}},
     {}, Arc(3, 0, 2, 60, -60, 1)},
    {{{4, 3, 0}, {1, 0, 0}}, Arc(1, 2, 1, 30, 30, 1), 2, 0, 0, 0, 0, {{4, 3, 0}, {1, 0, 0}}, {},
     Arc(1, 2, 1, 30, 30, 1)},
    {{{4, 3, 0}, {4, 2, 2.5}}, Arc(4, 2.5, 0.5, 180, 135, 1), 0, 0, 0, 1.0000000000000001e-05, 1,
     {{4, 3, 0}, {4, 2, 2.5}, {3.5, 2.4999899999999999, 0}, {3.5, 2.5, 0},
      {3.646446609406726, 2.853553390593274, 0.5}},
     {}, Arc(4, 2.5, 0.5, 180, 135, 1)},
    {{{4, 4, 0}, {0, 4, 2}}, Arc(4, 4, -1, 180, 135, 1), 2, 0, 0, 2, 0, {{4, 4, 0}, {4, 4, 2}}, {},
     Arc(4, 4, -1, 180, 135, 1)},
    {{{4, 4, 0}, {4, -0.5, 2.8125}}, Arc(4, 1, 3, 150, 60, 1), 0, 1, 0, 0, 1,
     {{4, 4, 0}, {4, 4, 0}, {5.5, 3.598076211353316, 3}}, {}, Arc(4, 1, 3, 90, 60, 1)},
    {{{4, 4, 0}, {4, 1.5, 0}}, Arc(4, -1, 2.5, 30, 0, 1), 2, 0, 0, 0, 1, {{4, 4, 0}, {4, 1.5, 0}, {6.5, -1, 2.5}}, {},
     Arc(4, -1, 2.5, 90, 0, 1)},
    {{}, Arc(0, 2, 0, 0, 0, 1), 2, 1, 1, 0, 0, {{0, 2, 0}}, {}, Arc(0, 2, 0, 0, 0, 1)},
    {{}, Arc(2, 1, 3, 90, 0, 1), 1, 1, 0, 0, 1, {{2, 4, 0}, {5, 1, 3}}, {}, Arc(2, 1, 3, 90, 0, 1)},
};

void ExpectArcJoin(const ArcJoinCase& c, int i) {
  CDtArcLine chain = Chain(c.chain);
  CDtArc arc(c.arc);
  CDtArcLine::GetTurnArcArray().RemoveAll();
  EXPECT_EQ(chain.AddDtArc(arc, c.mode, c.overlap, c.corner, c.reach), c.result) << "case " << i;
  EXPECT_TRUE(HasVerts(chain, c.want, 1e-12)) << "case " << i;
  EXPECT_EQ(Turns(), std::vector<int>(c.turns)) << "case " << i;
  EXPECT_NEAR(arc.start, c.arcAfter.start, 1e-12) << "case " << i;
  EXPECT_NEAR(arc.end, c.arcAfter.end, 1e-12) << "case " << i;
  EXPECT_NEAR(arc.radius, c.arcAfter.radius, 1e-12) << "case " << i;
  EXPECT_EQ(arc.flags, c.arcAfter.flags) << "case " << i;
}

TEST_F(ArcLineAppend, ArcJoinResultsArePinned) {
  int i = 0;
  for (const ArcJoinCase& c : kArcJoinCases) ExpectArcJoin(c, i++);
}

}  // namespace arcline_append_test
