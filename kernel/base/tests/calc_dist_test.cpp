// Tests kernel/base/roCalDist.cpp.
// Shortest distances between points, segments, arcs and ellipses, and the
// cutting of segments, arcs and ellipses. Every measured case is checked
// against the geometry itself: the measuring segment's ends lie on both
// elements, its length is the reported distance, and no sampled pair of
// points is nearer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace calc_dist_test {

using Sampler = std::function<DPoint(double)>;  // t in [0, 1]
using OnElem = std::function<bool(const DPoint&)>;

struct Elem {
  Sampler at;
  OnElem on;
};

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

Elem OfPoint(DPoint p) {
  return {[p](double) { return p; }, [p](const DPoint& q) { return Dist(p, q) < 1e-6; }};
}

Elem OfLine(DtLine l) {
  return {[l](double t) { return DPoint{l.start.x + (l.end.x - l.start.x) * t, l.start.y + (l.end.y - l.start.y) * t}; },
          [l](const DPoint& q) { return roCalOnlinCore(&l.start, &l.end, &q) == 0; }};
}

Elem OfArc(DtArc a) {
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  const DPoint c = a.center;
  const double r = a.radius;
  return {[=](double t) {
            const double ang = s + (e - s) * t;
            return DPoint{c.x + r * cosd(ang), c.y + r * sind(ang)};
          },
          [a](const DPoint& q) { return roCalOnArc(&a, &q) == 1; }};
}

// Parametric points of an ellipse and a test on its implicit equation.
Elem OfEllipse(DtEllipse el) {
  double s = 0, e = 0;
  roCalElpArcAngleCCW(&el, &s, &e);
  const DPoint c = el.center;
  const double r1 = el.radius1, r2 = el.radius2, rot = el.rotation;
  return {[=](double t) {
            const double ang = s + (e - s) * t;
            const double x = r1 * cosd(ang), y = r2 * sind(ang);
            return DPoint{c.x + x * cosd(rot) - y * sind(rot), c.y + x * sind(rot) + y * cosd(rot)};
          },
          [=](const DPoint& q) {
            const double dx = q.x - c.x, dy = q.y - c.y;
            const double x = dx * cosd(rot) + dy * sind(rot), y = -dx * sind(rot) + dy * cosd(rot);
            return std::fabs(std::hypot(x / r1, y / r2) - 1.0) < 1e-6;
          }};
}

// The smallest distance between samples of the two elements.
double Brute(const Elem& a, const Elem& b, int n) {
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i <= n; ++i) {
    const DPoint p = a.at(static_cast<double>(i) / n);
    for (int j = 0; j <= n; ++j) best = std::fmin(best, Dist(p, b.at(static_cast<double>(j) / n)));
  }
  return best;
}

// The measuring segment joins the two elements, is as long as the distance,
// and no sampled pair is nearer.
void Verify(const Elem& a, const Elem& b, double d, const DtLine& seg, int samples, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_TRUE(a.on(seg.start)) << seg.start.x << "," << seg.start.y;
  EXPECT_TRUE(b.on(seg.end)) << seg.end.x << "," << seg.end.y;
  EXPECT_NEAR(Dist(seg.start, seg.end), d, 1e-6);
  EXPECT_LE(d, Brute(a, b, samples) + 1e-7);
}

DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t f = 0) { return DtArc{{cx, cy}, r, s, e, f}; }
DtEllipse Ell(double cx, double cy, double r1, double r2, double rot, double s, double e, uint16_t f = 0) {
  return DtEllipse{{cx, cy}, r1, r2, rot, s, e, f};
}

TEST(CalcDist, PointToSegment) {
  struct Case {
    DPoint p;
    DtLine l;
    double dist;
    DPoint to;
  } cases[] = {
      {{1, 1}, {{0, 0}, {2, 0}}, 1, {1, 0}},          // foot on the segment
      {{-3, 4}, {{0, 0}, {2, 0}}, 5, {0, 0}},         // beyond the start
      {{5, 4}, {{0, 0}, {2, 0}}, 5, {2, 0}},          // beyond the end
      {{1, -7}, {{1, 0}, {1, 0.5}}, 7, {1, 0}},       // foot beyond the start on a vertical
      {{0, 1}, {{-1, -1}, {1, -1}}, 2, {0, -1}},
  };
  for (const Case& c : cases) {
    double d = -1;
    DtLine seg{};
    EXPECT_EQ(roMesDistPL(&c.p, &c.l, &d, &seg), 1);
    EXPECT_NEAR(d, c.dist, 1e-12);
    EXPECT_NEAR(seg.end.x, c.to.x, 1e-12);
    EXPECT_NEAR(seg.end.y, c.to.y, 1e-12);
    Verify(OfPoint(c.p), OfLine(c.l), d, seg, 400, "PL");
  }
  // A segment without length measures to its start and leaves the segment alone.
  const DtLine dot{{3, 0}, {3, 0}};
  const DPoint p{0, 4};
  DtLine seg{{9, 9}, {9, 9}};
  double d = 0;
  EXPECT_EQ(roMesDistPL(&p, &dot, &d, &seg), 1);
  EXPECT_DOUBLE_EQ(d, 5);
  EXPECT_EQ(seg.start.x, 9);
  // A null measuring segment is skipped.
  EXPECT_EQ(roMesDistPL(&p, &dot, &d, nullptr), 1);
}

TEST(CalcDist, PointToArc) {
  struct Case {
    DPoint p;
    DtArc a;
    double dist;
    DPoint to;
  } cases[] = {
      {{0, 3}, Arc(0, 0, 1, 0, 180), 2, {0, 1}},               // radial, inside the range
      {{0, 0.5}, Arc(0, 0, 1, 0, 180), 0.5, {0, 1}},           // from inside
      {{0, 0}, Arc(0, 0, 2, 30, 120), 2, {2 * cosd(30), 2 * sind(30)}},  // on the centre: to the start
      {{0, -1}, Arc(0, 0, 1, 0, 180), std::sqrt(2.0), {1, 0}},  // beyond the range, tie: the start
      {{-2, -1}, Arc(0, 0, 1, 0, 180), std::sqrt(2.0), {-1, 0}},
      {{2, 0.1}, Arc(0, 0, 1, 180, 0, DTARC_CW), std::hypot(2, 0.1) - 1, {2 / std::hypot(2, 0.1), 0.1 / std::hypot(2, 0.1)}},
      {{3, -0.1}, Arc(0, 0, 1, 300, 30), std::hypot(3, 0.1) - 1, {3 / std::hypot(3, 0.1), -0.1 / std::hypot(3, 0.1)}},  // a - 360 in range
  };
  for (const Case& c : cases) {
    double d = -1;
    DtLine seg{};
    EXPECT_EQ(roMesDistPC(&c.p, &c.a, &d, &seg), 1);
    EXPECT_NEAR(d, c.dist, 1e-9);
    EXPECT_NEAR(seg.end.x, c.to.x, 1e-9);
    EXPECT_NEAR(seg.end.y, c.to.y, 1e-9);
  }
}

TEST(CalcDist, SegmentPairs) {
  struct Case {
    DtLine a, b;
    int result;
    double dist;
  } cases[] = {
      {{{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 2, 0},             // crossing in their middles
      {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}, 4, 0},             // joined end to end at a corner
      {{{0, 0}, {2, 0}}, {{1, 0}, {1, 1}}, 3, 0},             // T-junction
      {{{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 3, 0},             // collinear overlap
      {{{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, 4, 0},             // collinear, end on end
      {{{0, 0}, {3, 0}}, {{1, 0}, {3, 0}}, 4, 0},             // collinear, a's end is an end of both
      {{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 1, 1},             // parallel apart
      {{{0, 0}, {1, 0}}, {{2, 1}, {3, 5}}, 1, std::sqrt(2.0)},
      {{{0, 0}, {4, 0}}, {{2, 1}, {3, 5}}, 1, 1},             // foot of b's start on a
      {{{-1, 3}, {5, 2}}, {{0, 0}, {4, 1}}, 1, -1},           // skew, checked against samples
  };
  for (const Case& c : cases) {
    double d = -1;
    DtLine seg{};
    const int r = roMesDistLL(&c.a, &c.b, &d, &seg);
    EXPECT_EQ(r, c.result) << c.a.start.x << "," << c.b.start.x;
    if (c.dist >= 0) {
      EXPECT_NEAR(d, c.dist, 1e-9);
    }
    if (r > 1) {
      EXPECT_EQ(d, 0);
    }
    Verify(OfLine(c.a), OfLine(c.b), d, seg, 400, "LL");
  }
}

TEST(CalcDist, SegmentAndArc) {
  struct Case {
    DtLine l;
    DtArc a;
    int result;
  } cases[] = {
      {{{-2, 0.5}, {2, 0.5}}, Arc(0, 0, 1, 0, 180), 2},         // crossing inner points
      {{{-2, 1}, {2, 1}}, Arc(0, 0, 1, 0, 180), 3},             // tangent
      {{{1, 0}, {3, 0}}, Arc(0, 0, 1, 0, 90), 4},               // end of both
      {{{0, 0}, {2, 0}}, Arc(0, 0, 1, 0, 90), 3},               // arc end on the segment's inside
      {{{-3, -2}, {3, -2}}, Arc(0, 0, 1, 0, 180), 1},           // apart: end points of the arc
      {{{-3, 3}, {3, 3}}, Arc(0, 0, 1, 0, 180), 1},             // apart: radial from the foot
      {{{2, -5}, {2, 5}}, Arc(0, 0, 1, 0, 360, DTARC_FULL), 1},  // whole circle
      {{{-0.2, 0.1}, {0.3, -0.2}}, Arc(0, 0, 1, 0, 360, DTARC_FULL), 1},  // inside the circle
      {{{1.5, 2}, {4, -1}}, Arc(1, 1, 2, 200, 20), 2},
      {{{4, 3}, {5, 4}}, Arc(1, 1, 2, 200, 20), 1},
  };
  for (const Case& c : cases) {
    double d = -1;
    DtLine seg{};
    const int r = roMesDistLC(&c.l, &c.a, &d, &seg);
    EXPECT_EQ(r, c.result) << c.l.start.x << "," << c.l.start.y;
    Verify(OfLine(c.l), OfArc(c.a), d, seg, 600, "LC");
  }
}

TEST(CalcDist, ArcPairs) {
  struct Case {
    DtArc a, b;
    int result;
  } cases[] = {
      {Arc(0, 0, 1, 0, 180), Arc(1, 0, 1, 0, 180), 2},                     // crossing
      {Arc(0, 0, 1, 0, 360, DTARC_FULL), Arc(2, 0, 1, 0, 360, DTARC_FULL), 3},  // touching circles
      {Arc(0, 0, 1, 0, 90), Arc(0, 2, 1, 270, 0), 4},                      // end of both at (0, 1)
      {Arc(0, 0, 1, 0, 180), Arc(5, 0, 1, 0, 180), 1},                     // apart
      {Arc(0, 0, 1, 0, 90), Arc(0, 0, 2, 180, 270), 1},                    // concentric, no common angle
      {Arc(0, 0, 1, 0, 90), Arc(0, 0, 3, 0, 45), 1},                       // concentric, common start
      {Arc(0, 0, 1, 0, 360, DTARC_FULL), Arc(0, 0, 3, 0, 360, DTARC_FULL), 1},
      {Arc(0, 0, 1, 0, 360, DTARC_FULL), Arc(0.5, 0, 4, 0, 360, DTARC_FULL), 1},  // nested
      {Arc(0, 0, 1, 30, 120), Arc(3, 2, 1.5, 150, 300), 1},
  };
  for (const Case& c : cases) {
    double d = -1;
    DtLine seg{};
    const int r = roMesDistCC(&c.a, &c.b, &d, &seg);
    EXPECT_EQ(r, c.result) << c.a.center.x << "," << c.b.center.x << "," << c.b.radius;
    Verify(OfArc(c.a), OfArc(c.b), d, seg, 600, "CC");
  }
  // Concentric quarter arcs without a common angle measure from the ends.
  const DtArc a = Arc(0, 0, 1, 0, 90), b = Arc(0, 0, 2, 180, 270);
  double d = 0;
  roMesDistCC(&a, &b, &d, nullptr);
  EXPECT_NEAR(d, std::sqrt(5.0), 1e-9);
}

TEST(CalcDist, Ellipses) {
  const DtEllipse whole = Ell(0, 0, 3, 1, 30, 0, 360, DTARC_FULL);
  const DtEllipse part = Ell(1, -1, 2, 4, 10, 20, 160);  // second radius larger: normalised inside
  const DtEllipse roundish = Ell(8, 0, 1, 1, 0, 0, 360, DTARC_FULL);
  struct PCase {
    DtEllipse e;
    DPoint p;
  } pcases[] = {{whole, {5, 4}}, {whole, {0.3, 0.2}}, {part, {1, -8}}, {part, {6, 2}}, {roundish, {11, 4}}};
  for (const PCase& c : pcases) {
    double d = -1;
    DtLine seg{};
    EXPECT_EQ(roMesDistEP(&c.e, &c.p, &d, &seg), 1);
    Verify(OfEllipse(c.e), OfPoint(c.p), d, seg, 3000, "EP");
  }
  struct LCase {
    DtEllipse e;
    DtLine l;
  } lcases[] = {{whole, {{-5, 4}, {5, 5}}}, {whole, {{4, -3}, {6, 3}}}, {part, {{-6, -6}, {-5, 6}}},
                {part, {{0, -9}, {3, -9}}}};
  for (const LCase& c : lcases) {
    double d = -1;
    DtLine seg{};
    EXPECT_EQ(roMesDistEL(&c.e, &c.l, &d, &seg), 1);
    Verify(OfEllipse(c.e), OfLine(c.l), d, seg, 800, "EL");
  }
  struct CCase {
    DtEllipse e;
    DtArc a;
  } ccases[] = {{whole, Arc(7, 2, 1, 0, 360, DTARC_FULL)}, {whole, Arc(0, 6, 2, 200, 340)},
                {part, Arc(1, -1, 0.5, 0, 360, DTARC_FULL)}};
  for (const CCase& c : ccases) {
    double d = -1;
    DtLine seg{};
    EXPECT_EQ(roMesDistEC(&c.e, &c.a, &d, &seg), 1);
    Verify(OfEllipse(c.e), OfArc(c.a), d, seg, 800, "EC");
  }
  struct ECase {
    DtEllipse a, b;
  } ecases[] = {{whole, Ell(9, 1, 2, 1, 100, 0, 360, DTARC_FULL)}, {whole, Ell(0, 5, 4, 1, 0, 0, 180)},
                {whole, roundish}, {roundish, whole}};
  for (const ECase& c : ecases) {
    double d = -1;
    DtLine seg{};
    EXPECT_EQ(roMesDistEE(&c.a, &c.b, &d, &seg), 1);
    Verify(OfEllipse(c.a), OfEllipse(c.b), d, seg, 800, "EE");
  }
  // Crossing ellipses measure 0 at a crossing point.
  const DtEllipse crossing = Ell(2, 0, 3, 1, 90, 0, 360, DTARC_FULL);
  double d = -1;
  DtLine seg{};
  EXPECT_EQ(roMesDistEE(&whole, &crossing, &d, &seg), 1);
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(OfEllipse(whole).on(seg.start));
  EXPECT_TRUE(OfEllipse(crossing).on(seg.start));
}

TEST(CalcDist, SamplingSearchStopsAtAnArcEnd) {
  // The nearest sample of the elliptic arc is its end: no refinement, that end measured.
  const DtEllipse a = Ell(0, 0, 2, 1, 0, 0, 360, DTARC_FULL);
  const DtEllipse b = Ell(10, 0, 4, 2, 0, 90, 150);
  double d = -1;
  DtLine seg{};
  roMesDistEESearch(&a, &b, &d, &seg);
  const DPoint end{10 + 4 * cosd(150), 2 * sind(150)};
  EXPECT_NEAR(seg.end.x, end.x, 1e-9);
  EXPECT_NEAR(seg.end.y, end.y, 1e-9);
  // Inside the range the search narrows down to the nearest point.
  const DtEllipse c = Ell(10, 0, 4, 2, 0, 150, 210);
  roMesDistEESearch(&a, &c, &d, &seg);
  EXPECT_NEAR(d, 4, 1e-6);
  // Non-finite angles end the search instead of looping.
  const DtEllipse bad = Ell(10, 0, 4, 2, 0, std::nan(""), 20);
  roMesDistEESearch(&a, &bad, &d, &seg);
  const DtEllipse badR = Ell(0, 0, std::nan(""), 1, 0, 0, 360, DTARC_FULL);
  EXPECT_EQ(roMesDistEE(&badR, &b, &d, &seg), 1);
}

TEST(CalcDist, DegenerateInputsGiveDefinedResults) {
  double d = -1;
  DtLine seg{};
  const DtLine dot{{0, 0}, {0, 0}};
  const DtArc circle = Arc(0, 0, 1, 0, 360, DTARC_FULL);
  EXPECT_EQ(roMesDistLC(&dot, &circle, &d, &seg), 1);  // a point on the centre of a whole circle
  EXPECT_DOUBLE_EQ(d, 1);
  const DtArc zero = Arc(3, 0, 0, 0, 360, DTARC_FULL);
  EXPECT_EQ(roMesDistCC(&zero, &circle, &d, &seg), 1);
  EXPECT_NEAR(d, 2, 1e-9);
  EXPECT_EQ(roMesDistLL(&dot, &dot, &d, &seg), 4);
  EXPECT_EQ(d, 0);
  const DtEllipse flat = Ell(0, 0, 2, 0, 0, 0, 360, DTARC_FULL);
  const DPoint p{0, 5};
  EXPECT_EQ(roMesDistEP(&flat, &p, &d, &seg), 1);
  EXPECT_EQ(d, 1.7e308);  // nothing to measure to
}

TEST(CalcDist, CutSegment) {
  const DtLine l{{0, 0}, {10, 0}};
  struct Case {
    DPoint cut, side;
    int result;
    DtLine out;
  } cases[] = {
      {{0, 0}, {5, 5}, 1, {{0, 0}, {10, 0}}},     // at the start: the whole segment
      {{10, 0}, {5, 5}, 1, {{10, 0}, {0, 0}}},    // at the end: reversed
      {{4, 0}, {8, 3}, 1, {{4, 0}, {10, 0}}},     // towards the end
      {{4, 0}, {1, -3}, 1, {{4, 0}, {0, 0}}},     // towards the start
      {{4, 0}, {4, 0}, 1, {{4, 0}, {10, 0}}},     // side on the cut: to the farther end
      {{7, 0}, {7, 0}, 1, {{7, 0}, {0, 0}}},
      {{-3, 0}, {0, 0}, 1, {{-3, 0}, {10, 0}}},   // beyond the start
      {{14, 0}, {0, 0}, 1, {{14, 0}, {0, 0}}},    // beyond the end
  };
  for (const Case& c : cases) {
    DtLine out{};
    EXPECT_EQ(roDfdrLine(&l, &out, &c.cut, &c.side), c.result);
    EXPECT_EQ(out.start.x, c.out.start.x);
    EXPECT_EQ(out.end.x, c.out.end.x);
  }
  // Side point on the perpendicular through the cut: undecided, out untouched.
  DtLine out{{9, 9}, {9, 9}};
  const DPoint cut{4, 0}, side{4, 3};
  EXPECT_EQ(roDfdrLine(&l, &out, &cut, &side), 0);
  EXPECT_EQ(out.start.x, 9);
}

TEST(CalcDist, CutArcAndEllipse) {
  const DtArc a = Arc(0, 0, 2, 0, 180);
  struct Case {
    DPoint cut, side;
    double start, end;
    bool cw;
  } cases[] = {
      {{2, 0}, {0, 2}, 0, 180, false},                          // at the start: unchanged
      {{-2, 0}, {0, 2}, 180, 0, true},                          // at the end: reversed
      {{0, 2}, {2 * cosd(45), 2 * sind(45)}, 90, 0, true},      // side before the cut: towards the start
      {{0, 2}, {2 * cosd(135), 2 * sind(135)}, 90, 180, false},  // side after the cut: towards the end
  };
  for (const Case& c : cases) {
    DtArc out{};
    EXPECT_EQ(roDfdrArc(&a, &out, &c.cut, &c.side), 1);
    EXPECT_NEAR(out.start, c.start, 1e-9);
    EXPECT_NEAR(out.end, c.end, 1e-9);
    EXPECT_EQ((out.flags & DTARC_CW) != 0, c.cw);
    EXPECT_EQ(out.radius, 2);
  }
  // A whole circle becomes a full turn from the cut, in the side's direction.
  const DtArc circle = Arc(0, 0, 1, 0, 360, DTARC_FULL);
  const DPoint cut{1, 0}, ccwSide{0, 1}, cwSide{0, -1};
  DtArc out{};
  EXPECT_EQ(roDfdrArc(&circle, &out, &cut, &ccwSide), 1);
  EXPECT_EQ(out.flags & (DTARC_CW | DTARC_FULL), 0);
  EXPECT_NEAR(std::fabs(out.end - out.start), 360, 1e-9);
  EXPECT_EQ(roDfdrArc(&circle, &out, &cut, &cwSide), 1);
  EXPECT_EQ(out.flags & DTARC_CW, DTARC_CW);
  const DtArc zero = Arc(0, 0, 0, 0, 90);
  EXPECT_EQ(roDfdrArc(&zero, &out, &cut, &cwSide), 0);

  const DtEllipse e = Ell(0, 0, 4, 2, 0, 0, 180);
  DtEllipse eo{};
  const DPoint top{0, 2}, right{4 * cosd(30), 2 * sind(30)};
  EXPECT_EQ(roDfdrEllipse(&e, &eo, &top, &right), 1);  // towards the start: clockwise from the top to (4, 0)
  EXPECT_EQ(eo.flags & DTARC_CW, DTARC_CW);
  double s = 0, f = 0;
  roCalElpArcAngleCCW(&eo, &s, &f);
  EXPECT_NEAR(f - s, 90, 1e-6);
  DPoint tip[2];
  roCalElpCd(&eo, tip);
  EXPECT_NEAR(tip[0].x, 0, 1e-9);
  EXPECT_NEAR(tip[0].y, 2, 1e-9);
  EXPECT_NEAR(tip[1].x, 4, 1e-9);
  const DPoint left{4 * cosd(150), 2 * sind(150)};
  EXPECT_EQ(roDfdrEllipse(&e, &eo, &top, &left), 1);
  EXPECT_EQ(eo.flags & DTARC_CW, 0);
  roCalElpCd(&eo, tip);
  EXPECT_NEAR(tip[1].x, -4, 1e-9);
  const DtEllipse flat = Ell(0, 0, 4, 0, 0, 0, 180);
  EXPECT_EQ(roDfdrEllipse(&flat, &eo, &top, &right), 0);
}

}  // namespace calc_dist_test
