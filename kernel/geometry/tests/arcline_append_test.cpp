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

}  // namespace arcline_append_test
