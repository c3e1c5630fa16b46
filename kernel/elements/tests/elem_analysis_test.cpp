// Tests kernel/elements/RoElemArrayAnalysis.cpp.
// Element chain: perimeter, area, centroid and moments of closed chains of
// lines, arcs, rectangles, ellipses and polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elem_test_chains.h"

namespace elem_analysis_test {

using elem_test_chains::Lines;

constexpr double kPi = 3.14159265358979323846;

struct Result {
  double length, area;
  DPoint centroid, moment;
  double product;
};

Result Analyse(const CRoElemArray& a) {
  Result r{};
  EXPECT_EQ(a.Analize(&r.length, &r.area, &r.centroid, &r.moment, &r.product), 1);
  return r;
}

// Within rel of the size of the expected value (or absolutely near 0).
void ExpectNear(double got, double want, double rel) {
  EXPECT_NEAR(got, want, rel * std::max(1.0, std::fabs(want)));
}

void ExpectSame(const Result& got, const Result& want, double rel) {
  ExpectNear(got.length, want.length, rel);
  ExpectNear(got.area, want.area, rel);
  ExpectNear(got.centroid.x, want.centroid.x, rel);
  ExpectNear(got.centroid.y, want.centroid.y, rel);
  ExpectNear(got.moment.x, want.moment.x, rel);
  ExpectNear(got.moment.y, want.moment.y, rel);
  ExpectNear(got.product, want.product, rel);
}

// The arc's points from its start to its end, both included: n chords.
void Flatten(const DtArc& a, int n, std::vector<DPoint>* out) {
  double s = a.start, e = a.end;
  const bool cw = (a.flags & DTARC_CW) != 0;
  if (!cw && e < s) e += 360;
  if (cw && e > s) e -= 360;
  for (int k = 0; k <= n; ++k) {
    const double t = (s + (e - s) * k / n) * kPi / 180;
    out->push_back(DPoint{a.center.x + a.radius * std::cos(t), a.center.y + a.radius * std::sin(t)});
  }
}

TEST(ElemAnalysis, RectangleGivesExactValuesWhicheverWayItRuns) {
  const Result want{10, 6, {2, 2.5}, {42, 26}, 30};
  CRoElemArray rect;
  const DRect r{1, 1, 3, 4};
  rect.AddDt(&r);
  rect.SetClose(1);
  ExpectSame(Analyse(rect), want, 1e-12);
  CRoElemArray ccw = Lines({{1, 1}, {3, 1}, {3, 4}, {1, 4}});
  CRoElemArray cw = Lines({{1, 1}, {1, 4}, {3, 4}, {3, 1}});
  ExpectSame(Analyse(ccw), want, 1e-12);
  ExpectSame(Analyse(cw), want, 1e-12);
  // A closed polyline of the same corners, stored in the chain.
  const DPoint corners[4] = {{1, 1}, {3, 1}, {3, 4}, {1, 4}};
  CRoElemArray poly;
  poly.AddDt(corners, 4, DTPOLY_CLOSED, 0.0f);
  poly.SetClose(1);
  ExpectSame(Analyse(poly), want, 1e-12);
  // Every output is optional.
  EXPECT_EQ(rect.Analize(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST(ElemAnalysis, CirclesAndRings) {
  struct Case {
    DPoint c;
    double r;
    uint16_t flags;
  };
  // A large radius makes the half-degree pieces too coarse and is cut finer.
  const Case cases[] = {{{0, 0}, 10, DTARC_FULL}, {{3, -4}, 10, DTARC_FULL | DTARC_CW}, {{5, 7}, 2.5, 0},
                        {{1e3, 2e3}, 1e6, DTARC_FULL}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.r);
    CRoElemArray circle;
    if (k.flags & DTARC_FULL) {
      const DtArc a{k.c, k.r, 0, 360, k.flags};
      circle.AddDt(&a);
    } else {
      const DtArc a1{k.c, k.r, 30, 210, k.flags}, a2{k.c, k.r, 210, 390, k.flags};
      circle.AddDt(&a1);
      circle.AddDt(&a2);
    }
    // Ends that meet make the region: marked closed or not, the same values.
    const Result unmarked = Analyse(circle);
    circle.SetClose(1);
    const double area = kPi * k.r * k.r;
    const double ring = kPi * k.r * k.r * k.r * k.r / 4;
    const Result want{2 * kPi * k.r, area, k.c, {ring + area * k.c.y * k.c.y, ring + area * k.c.x * k.c.x},
                      area * k.c.x * k.c.y};
    ExpectSame(Analyse(circle), want, 1e-9);
    ExpectSame(unmarked, want, 1e-9);
    EXPECT_EQ(circle.IsClose(), 1);
  }
  // Open: the arc's segments count against the region, as for an open chain.
  CRoElemArray open;
  const DtArc upper{{0, 0}, 10, 0, 180, 0};
  open.AddDt(&upper);
  EXPECT_LT(Analyse(open).area, kPi * 50);
  EXPECT_EQ(open.IsClose(), 0);
  // A ring: the caller subtracts the hole's record from the outline's.
  CRoElemArray outer, inner;
  const DtArc o{{2, 3}, 10, 0, 360, DTARC_FULL}, i{{2, 3}, 4, 0, 360, DTARC_FULL | DTARC_CW};
  outer.AddDt(&o);
  inner.AddDt(&i);
  outer.SetClose(1);
  inner.SetClose(1);
  AreaMoments mo{}, mi{};
  outer.AnalizeLoop(&mo);
  inner.AnalizeLoop(&mi);
  const double area = mo.area - mi.area;
  EXPECT_NEAR(area, kPi * 84, 1e-9 * area);
  EXPECT_NEAR((mo.momentY - mi.momentY) / area, 2, 1e-9);
  EXPECT_NEAR((mo.momentX - mi.momentX) / area, 3, 1e-9);
  EXPECT_NEAR(mo.length + mi.length, 28 * kPi, 1e-9);
}

TEST(ElemAnalysis, ArcsAgreeWithFinePolygons) {
  // A square off the origin whose top side is an arc bulging out, then in,
  // then a quarter-circle bulge, against the same outlines cut into fine
  // chords.
  struct Case {
    DtArc top;
    double area;
  };
  const Case cases[] = {
      {{{11, 22}, 1, 0, 180, 0}, 4 + kPi / 2},
      {{{11, 22}, 1, 0, 180, DTARC_CW}, 4 - kPi / 2},
      {{{11, 21}, std::sqrt(2.0), 45, 135, 0}, 4 + kPi / 2 - 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.area);
    CRoElemArray exact = Lines({{10, 20}, {12, 20}, {12, 22}});
    exact.Remove(2, 1);  // the edge (12, 22) -> (10, 20)
    const DtArc top = k.top;
    exact.AddDt(&top);
    const DtLine left{{10, 22}, {10, 20}};
    exact.AddDt(&left);
    exact.SetClose(1);
    std::vector<DPoint> pts{{10, 20}, {12, 20}};
    Flatten(top, 5000, &pts);
    CRoElemArray fine = Lines(pts);
    const Result got = Analyse(exact);
    EXPECT_NEAR(got.area, k.area, 1e-9);
    Result want = Analyse(fine);
    // The chords fall short of the arc's length by a little.
    want.length = got.length;
    ExpectSame(got, want, 1e-7);
  }
}

TEST(ElemAnalysis, EllipsesAndTinyArcs) {
  CRoElemArray ell;
  const DtEllipse e{{4, 5}, 6, 2, 30, 0, 360, DTARC_FULL};
  ell.AddDt(&e);
  ell.SetClose(1);
  const Result r = Analyse(ell);
  EXPECT_NEAR(r.area, kPi * 12, 1e-6);
  EXPECT_NEAR(r.centroid.x, 4, 1e-7);
  EXPECT_NEAR(r.centroid.y, 5, 1e-7);
  // An elliptic arc spanning less than a hundredth of a degree adds nothing.
  CRoElemArray tiny;
  const DtEllipse t{{0, 0}, 6, 2, 0, 10, 10.005, 0};
  tiny.AddDt(&t);
  tiny.SetClose(1);
  const Result z = Analyse(tiny);
  EXPECT_EQ(z.length, 0);
  EXPECT_EQ(z.area, 0);
}

TEST(ElemAnalysis, DegenerateRegionsGiveFiniteCentroids) {
  // Points only: zeros, the centroid at the centre of the points.
  CRoElemArray points;
  const DPoint p1{2, 2}, p2{4, 6};
  points.AddDt(&p1);
  points.AddDt(&p2);
  const Result r = Analyse(points);
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(r.area, 0);
  EXPECT_EQ(r.moment.x, 0);
  EXPECT_EQ(r.product, 0);
  EXPECT_EQ(r.centroid.x, 3);
  EXPECT_EQ(r.centroid.y, 4);
  // A segment out and back encloses nothing.
  CRoElemArray back = Lines({{0, 0}, {4, 2}});
  const Result b = Analyse(back);
  EXPECT_NEAR(b.length, 2 * std::sqrt(20.0), 1e-12);
  EXPECT_EQ(b.area, 0);
  EXPECT_TRUE(std::isfinite(b.centroid.x) && std::isfinite(b.centroid.y));
  EXPECT_EQ(b.centroid.x, 2);
  EXPECT_EQ(b.centroid.y, 1);
  // An empty chain.
  const Result none = Analyse(CRoElemArray());
  EXPECT_EQ(none.centroid.x, 0);
  EXPECT_EQ(none.centroid.y, 0);
}

TEST(ElemAnalysis, AnalizeLoopAccumulatesOnlyTheLength) {
  CRoElemArray sq = Lines({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  AreaMoments m{};
  m.centroidX = 7;
  sq.AnalizeLoop(&m);
  sq.AnalizeLoop(&m);
  EXPECT_EQ(m.length, 16);
  EXPECT_EQ(m.area, 4);
  EXPECT_EQ(m.centroidX, 7);
  EXPECT_EQ(m.momentY, 4);
}

}  // namespace elem_analysis_test
