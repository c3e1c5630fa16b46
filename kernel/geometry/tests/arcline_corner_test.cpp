// Tests kernel/geometry/DtArcLineCorner.cpp.
// Corner arcs between elements, circles through a point touching an element,
// and the cutting of sharp corners.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/DtArc.h"
#include "geometry/DtArcLine.h"
#include "geometry/StLine.h"

namespace arcline_corner_test {

struct V {
  double x, y, h;
};

CDtArcLine Chain(const std::vector<V>& vs, int closed) {
  CDtArcLine c;
  for (const V& v : vs) {
    const DPoint p{v.x, v.y};
    c.AddPoint(&p, v.h);
  }
  if (closed) c.SetClose(1, vs.empty() ? 0.0 : vs[0].h);
  return c;
}

double DistPt(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The corner arc must lie at radius r from its centre at both tangent points
// and its end angles must name them.
void ExpectArcThrough(const DtArc& arc, const DPoint* tps) {
  const DPoint c = arc.center;
  const double r = arc.radius;
  EXPECT_NEAR(DistPt(c, tps[0]), r, 1e-9);
  EXPECT_NEAR(DistPt(c, tps[1]), r, 1e-9);
  const CDtArc a(arc);
  const DPoint s = a.GetPoint(a.start), e = a.GetPoint(a.end);
  EXPECT_NEAR(DistPt(s, tps[0]), 0, 1e-9);
  EXPECT_NEAR(DistPt(e, tps[1]), 0, 1e-9);
}

struct LineCase {
  const char* name;
  DtLine first, second;
  double r;
  int side;
  int expected;
  DPoint centre;
  bool checkCentre;
};

class ArcLineCornerLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(ArcLineCornerLines, StatusAndArc) {
  const LineCase& k = GetParam();
  DtArc arc{};
  DPoint tps[2]{};
  const int rc = CDtArcLine::GetCornerArc(&k.first, &k.second, k.r, k.side, &arc, tps);
  EXPECT_EQ(rc, k.expected);
  if (rc < 0) return;
  if (k.checkCentre) {
    const DPoint c = arc.center;
    EXPECT_NEAR(c.x, k.centre.x, 1e-4);
    EXPECT_NEAR(c.y, k.centre.y, 1e-4);
  }
  EXPECT_EQ(arc.flags & DTARC_CW, k.side > 0 ? DTARC_CW : 0);
  ExpectArcThrough(arc, tps);
}

const LineCase kLineCases[] = {
    {"RightAngleFits", {{0, 10}, {0, 0}}, {{0, 0}, {10, 0}}, 2, -1, 0, {2, 2}, true},
    {"RightAngleThroughFarEnds", {{0, 10}, {0, 0}}, {{0, 0}, {10, 0}}, 20, -1, 3, {18.2288, 18.2288}, true},
    {"ZeroRadius", {{0, 10}, {0, 0}}, {{0, 0}, {10, 0}}, 0, -1, -1, {0, 0}, false},
    {"NegativeRadius", {{0, 10}, {0, 0}}, {{0, 0}, {10, 0}}, -2, -1, -1, {0, 0}, false},
    {"DegenerateLine", {{0, 0}, {0, 0}}, {{0, 0}, {10, 0}}, 2, -1, -1, {0, 0}, false},
    {"ParallelHalfCircle", {{0, 0}, {10, 0}}, {{10, -4}, {0, -4}}, 2, 1, 3, {0, -2}, true},
    {"ShortSecondLeg", {{0, 10}, {0, 0}}, {{0, 0}, {1, 0}}, 2, -1, 2, {0, 0}, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArcLineCornerLines, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& i) { return std::string(i.param.name); });

TEST(ArcLineCorner, RightAngleDetails) {
  const DtLine f{{0, 10}, {0, 0}}, g{{0, 0}, {10, 0}};
  DtArc arc{};
  DPoint tps[2];
  ASSERT_EQ(CDtArcLine::GetCornerArc(&f, &g, 2, -1, &arc, tps), 0);
  EXPECT_NEAR(tps[0].x, 0, 1e-12);
  EXPECT_NEAR(tps[0].y, 2, 1e-12);
  EXPECT_NEAR(tps[1].x, 2, 1e-12);
  EXPECT_NEAR(tps[1].y, 0, 1e-12);
  EXPECT_NEAR(CDtArc(arc).GetOpenAngle(), 90, 1e-9);
  // The same through the element dispatch; an empty element gives 0.
  DtArc arc2{};
  EXPECT_EQ(CDtArcLine::ElemConerArc(CDtLineArc(f), CDtLineArc(g), 2, -1, &arc2, tps), 0);
  EXPECT_EQ(CDtArcLine::ElemConerArc(CDtLineArc(), CDtLineArc(g), 2, -1, &arc2, tps), 0);
}

TEST(ArcLineCorner, WithArcs) {
  DtArc arc{};
  DPoint tps[2];
  // A line into a quarter arc bending left, round on the left (the inside).
  const DtLine in{{-10, 0}, {0, 0}};
  const DtArc bend{{0, 20}, 20, 270, 0, 0};  // counter-clockwise from (0,0) to (20,20)
  // A tangent join: the arc would shrink to the joint itself.
  EXPECT_EQ(CDtArcLine::GetCornerArc(&in, &bend, 2, -1, &arc, tps), -1);
  // A corner: line going east, arc turning back up-left about (0, 10) from (0,0).
  const DtLine east{{-10, 0}, {0, 0}};
  const DtArc up{{5, 5}, std::sqrt(50.0), 225, 135, DTARC_CW};  // clockwise from (0,0) over the left
  const int rc = CDtArcLine::GetCornerArc(&east, &up, 1, -1, &arc, tps);
  EXPECT_EQ(rc, 0);
  if (rc == 0) {
    ExpectArcThrough(arc, tps);
    const DPoint c = arc.center;
    EXPECT_NEAR(DistPt(c, DPoint{5, 5}), std::sqrt(50.0) + 1, 1e-9);  // touches the arc from outside
    EXPECT_NEAR(c.y, 1, 1e-9);                                      // one above the line
  }
  // Arc then line: the mirror image.
  const DtArc down{{5, 5}, std::sqrt(50.0), 135, 225, DTARC_CW};  // ends at (0,0)
  const DtLine west{{0, 0}, {-10, 0}};
  ASSERT_EQ(CDtArcLine::GetCornerArc(&down, &west, 1, -1, &arc, tps), 0);
  ExpectArcThrough(arc, tps);
  EXPECT_NEAR(DistPt(arc.center, DPoint{5, 5}), std::sqrt(50.0) + 1, 1e-9);  // touches the arc from outside
  EXPECT_NEAR(arc.center.y, -1, 1e-9);                                       // one below the line
  // Two arcs of one circle have no corner arc.
  const DtArc q1{{0, 0}, 10, 0, 90, 0}, q2{{0, 0}, 10, 90, 180, 0};
  EXPECT_EQ(CDtArcLine::GetCornerArc(&q1, &q2, 2, 1, &arc, tps), -1);
  // Two arcs meeting at a right-angled corner at (10, 0).
  const DtArc a1{{0, 0}, 10, 270, 0, 0}, a2{{10, 10}, 10, 270, 180, DTARC_CW};
  const int rc2 = CDtArcLine::GetCornerArc(&a1, &a2, 1, -1, &arc, tps);
  EXPECT_EQ(rc2, 0);
  if (rc2 == 0) ExpectArcThrough(arc, tps);
}

// An arc that starts at p in the direction dir (degrees), of radius R,
// turning through sweep degrees clockwise (cw) or counter-clockwise.
DtArc ArcFrom(DPoint p, double dir, double R, double sweep, bool cw) {
  const double toCentre = (cw ? dir - 90 : dir + 90) * M_PI / 180;
  const DPoint c{p.x + R * std::cos(toCentre), p.y + R * std::sin(toCentre)};
  const double start = std::atan2(p.y - c.y, p.x - c.x) * 180 / M_PI;
  return DtArc{c, R, start, cw ? start - sweep : start + sweep, static_cast<uint16_t>(cw ? DTARC_CW : 0)};
}

DtArc Reversed(const DtArc& a) { return DtArc{a.center, a.radius, a.end, a.start, static_cast<uint16_t>(a.flags ^ DTARC_CW)}; }

// Lines whose moved copies cross beyond one of them and leave a gap between
// the corner ends: each line's bit is settled from where the other line's
// ends lie, a circle through the other line's corner end touching it clears
// it, and a narrow gap takes a circle through a far end.
TEST(ArcLineCorner, LinesWithAGapSettleEachLinesBit) {
  struct Case {
    const char* name;
    DtLine first, second;
    double r;
    int side;
    int status;
    int throughFarEnd;  // 1: the arc passes through the first line's start, 2: the second's end
  } const cases[] = {
      {"the second line's start within the radius of the first's moved start", {{-0.8, 0}, {0, 0}},
       {{0.1, 0.7}, {2.7, 1.3}}, 2.8, -1, 1, 0},
      {"the first line's end within the radius of the second's moved end", {{-1.7, 0}, {0, 0}},
       {{0.4, -0.6}, {0.7, 0.15}}, 0.8, -1, 2, 0},
      {"both", {{-0.95, 0}, {0, 0}}, {{0.75, -0.45}, {-0.75, 0}}, 3.5, 1, 3, 0},
      {"a circle through the second line's start touches the first", {{-0.32, 0}, {0, 0}},
       {{-0.33, 0.65}, {3.5, 2.9}}, 0.33, -1, -1, 0},
      {"narrow gap: through the second line's end", {{-5.6, 0}, {0, 0}}, {{0.07, -0.57}, {-1.6, 1.1}}, 1.4, -1, 2, 2},
      {"narrow gap: through the first line's start", {{-3.3, 0}, {0, 0}}, {{-0.2, 0.1}, {-3.6, -2.4}}, 1.2, 1, 1, 1},
      {"no bit left", {{-3.7, 0}, {0, 0}}, {{1.1, -0.5}, {2.9, -1}}, 3.2, 1, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DtArc arc{};
    DPoint tps[2]{};
    EXPECT_EQ(CDtArcLine::GetCornerArc(&c.first, &c.second, c.r, c.side, &arc, tps), c.status);
    if (c.throughFarEnd == 0) continue;
    // The arc passes through the far end and touches the other line.
    const DPoint far = c.throughFarEnd == 1 ? c.first.start : c.second.end;
    const DtLine& other = c.throughFarEnd == 1 ? c.second : c.first;
    const DPoint centre = arc.center;
    EXPECT_NEAR(DistPt(centre, far), c.r, 1e-9);
    EXPECT_NEAR(CStLine(&other).GetDistance(&centre), c.r, 1e-9);
    ExpectArcThrough(arc, tps);
  }
}

// A line and an arc whose corner arc neither fits between them nor passes
// through a far end: the circles about the far and corner ends against the
// moved elements give the arc or the bits. An arc and then a line is the
// mirror image: the same elements run backwards on the other side give the
// other bit and the same arc.
TEST(ArcLineCorner, EndTestsOfALineAndAnArc) {
  struct Case {
    const char* name;
    double lineLength;
    DPoint arcStart;
    double dir, R, sweep;
    bool cw;
    double r;
    int side;
    int status;
    bool delivered;
    DPoint centre;
  } const cases[] = {
      {"the circle about the line's start meets the moved arc behind it", 3.3, {0.1, 0}, 100, 1, 120, false, 5.6,
       1, 1, true, {-4.214616, 5.524806}},
      {"the circle about the arc's end meets the moved line ahead of it", 2.2, {0, 0}, -150, 4, 160, true, 4, -1, 2,
       true, {-1.620670, 4}},
      {"the moved line's start within the radius of the arc's end", 0.4, {0, 0.15}, 25, 8, 70, false, 0.9, -1, 1,
       false, {0, 0}},
      {"the moved arc's end within the radius of the line's start", 5.4, {0, 0}, 140, 5.5, 165, false, 5.4, -1, 2,
       true, {-3.217595, -4.939343}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DtLine line{{-c.lineLength, 0}, {0, 0}};
    const DtArc a = ArcFrom(c.arcStart, c.dir, c.R, c.sweep, c.cw);
    DtArc arc{};
    DPoint tps[2]{};
    EXPECT_EQ(CDtArcLine::GetCornerArc(&line, &a, c.r, c.side, &arc, tps), c.status);
    const DPoint centre = arc.center;
    if (c.delivered) {
      EXPECT_NEAR(centre.x, c.centre.x, 1e-6);
      EXPECT_NEAR(centre.y, c.centre.y, 1e-6);
      ExpectArcThrough(arc, tps);
    }
    const DtLine back{{0, 0}, {-c.lineLength, 0}};
    const DtArc ra = Reversed(a);
    DtArc mirror{};
    DPoint mtps[2]{};
    EXPECT_EQ(CDtArcLine::GetCornerArc(&ra, &back, c.r, -c.side, &mirror, mtps), 3 - c.status);
    if (c.delivered) {
      const DPoint mc = mirror.center;
      EXPECT_NEAR(mc.x, c.centre.x, 1e-6);
      EXPECT_NEAR(mc.y, c.centre.y, 1e-6);
      EXPECT_NEAR(DistPt(mtps[0], tps[1]), 0, 1e-9);
      EXPECT_NEAR(DistPt(mtps[1], tps[0]), 0, 1e-9);
    }
  }
  // A line of no length before an arc that leaves along its direction: its
  // tangent point is sought where the line through it meets the circle about
  // the centre, which only touches it there, so no arc touching both comes
  // out (the centre is never taken for a tangent point).
  const DtLine point{{0, 0}, {0, 0}};
  const DtArc smooth{{0, 5}, 5, 270, 0, 0};
  DtArc arc{};
  DPoint tps[2]{};
  EXPECT_NE(CDtArcLine::GetCornerArc(&point, &smooth, 1, 1, &arc, tps), 0);
  const DtArc smoothBack = Reversed(smooth);
  EXPECT_NE(CDtArcLine::GetCornerArc(&smoothBack, &point, 1, -1, &arc, tps), 0);
}

// Two arcs whose corner arc neither fits nor passes through a far end.
TEST(ArcLineCorner, EndTestsOfTwoArcs) {
  struct Case {
    const char* name;
    double R1, sweep1;
    bool cw1;  // the first arc ends at the origin running east
    DPoint start2;
    double dir2, R2, sweep2;
    bool cw2;
    double r;
    int side;
    int status;
    bool delivered;
    DPoint centre;
  } const cases[] = {
      {"the first moved start within the radius of the second arc", 0.8, 140, true, {0.4, 0.2}, -156, 2.5, 160,
       false, 3.5, -1, 1, false, {0, 0}},
      {"the second moved end within the radius of the first arc", 4.8, 65, false, {0, 0.02}, 24, 3.3, 105, true,
       4.7, 1, 2, false, {0, 0}},
      {"the circle about the second arc's end meets the first moved arc", 1.9, 97, false, {0, 0}, 97, 3.1, 109,
       false, 4.9, 1, 2, true, {-5.248399, -2.423692}},
      {"the circle about the first arc's start meets the second moved arc", 0.84, 163, true, {0, 0}, -102, 6.1,
       7.1, true, 4.8, -1, 1, true, {4.554018, -1.582089}},
      {"the first moved start within the radius of the second arc's end", 3.7, 121, true, {0, 0.05}, 125, 1.65,
       81, false, 5.3, 1, 1, false, {0, 0}},
      {"the second moved end within the radius of the first arc's start", 1.1, 41, true, {0, 0}, -18, 4.4, 53,
       false, 6.1, -1, 2, false, {0, 0}},
      {"the second moved arc lies over the first on the same sides", 3.3, 5, false, {0, 0.2}, -42, 3.5, 164, false,
       5.3, -1, -1, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DtArc first = Reversed(ArcFrom(DPoint{0, 0}, 180, c.R1, c.sweep1, !c.cw1));
    const DtArc second = ArcFrom(c.start2, c.dir2, c.R2, c.sweep2, c.cw2);
    DtArc arc{};
    DPoint tps[2]{};
    EXPECT_EQ(CDtArcLine::GetCornerArc(&first, &second, c.r, c.side, &arc, tps), c.status);
    if (c.delivered) {
      const DPoint centre = arc.center;
      EXPECT_NEAR(centre.x, c.centre.x, 1e-6);
      EXPECT_NEAR(centre.y, c.centre.y, 1e-6);
      ExpectArcThrough(arc, tps);
    }
  }
}

TEST(ArcLineCorner, ArcTurnedOverByTheRadius) {
  // A line into an arc of radius 1 whose centre lies on the side of the
  // corner arc (r = 2): only a circle through the arc's end touching the line.
  const DtLine in{{-10, 0}, {0, 0}};
  const DtArc small{{0, 1}, 1, 270, 0, 0};  // counter-clockwise from (0,0) to (1,1)
  DtArc arc{};
  DPoint tps[2];
  ASSERT_EQ(CDtArcLine::GetCornerArc(&in, &small, 2, -1, &arc, tps), 2);
  const DPoint c = arc.center;
  EXPECT_NEAR(c.x, 1 - std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(c.y, 2, 1e-9);
  EXPECT_NEAR(arc.radius, 2, 1e-12);
  // A full circle there has no corner arc.
  DtArc full = small;
  full.flags = DTARC_FULL;
  EXPECT_EQ(CDtArcLine::GetCornerArc(&in, &full, 2, -1, &arc, tps), -1);
}

TEST(ArcLineCorner, CirclesThroughPointTouchingElement) {
  DtArc arc{};
  const DtLine l{{0, 0}, {10, 0}};
  const DPoint p{5, 2};
  // Left of the line (above it).
  ASSERT_EQ(CDtArcLine::CalArcRPED(2, &p, CDtLineArc(l), -1, &arc), 1);
  const DPoint c = arc.center;
  EXPECT_NEAR(c.y, 2, 1e-9);
  EXPECT_NEAR(DistPt(c, p), 2, 1e-9);
  // Run the other way: the side flips and the arc comes back reversed.
  DtArc rev{};
  rev.flags = 0;
  ASSERT_EQ(CDtArcLine::CalArcREPD(2, CDtLineArc(l), &p, -1, &rev), 1);
  EXPECT_EQ(CDtArcLine::CalArcREPD(2, CDtLineArc(l), &p, 1, &rev), 0);
  EXPECT_EQ(CDtArcLine::CalArcREPD(2, CDtLineArc(l), &p, 0, &rev), 0);
  {
    // A side of 0 is the right, as 1 is, for the point below the line.
    const DPoint below{5, -3};
    DtArc right{}, zero{};
    ASSERT_EQ(CDtArcLine::CalArcREPD(2, CDtLineArc(l), &below, 1, &right), 1);
    ASSERT_EQ(CDtArcLine::CalArcREPD(2, CDtLineArc(l), &below, 0, &zero), 1);
    EXPECT_NEAR(zero.center.x, right.center.x, 1e-9);
    EXPECT_NEAR(zero.center.y, -2, 1e-9);
  }
  const DPoint rc = rev.center;
  EXPECT_NEAR(rc.y, 2, 1e-9);
  EXPECT_EQ(rev.flags & DTARC_CW, DTARC_CW);
  EXPECT_EQ(CDtArcLine::CalArcRPED(2, &p, CDtLineArc(), 1, &arc), 0);
  DPoint foot{};
  double dist = 0;
  EXPECT_EQ(CDtArcLine::ElemPerln(CDtLineArc(l), &p, &foot, &dist), 0);
  EXPECT_NEAR(dist, 2, 1e-12);
  const DPoint beyond{12, 1};
  EXPECT_EQ(CDtArcLine::ElemPerln(CDtLineArc(l), &beyond, &foot), 1);
  EXPECT_EQ(CDtArcLine::ElemPerln(CDtLineArc(DtLine{{1, 1}, {1, 1}}), &p), -1);
  EXPECT_EQ(CDtArcLine::ElemPerln(CDtLineArc(), &p), -1);
}

TEST(ArcLineCutSharpCorner, LinesCases) {
  // Three collinear points: the middle goes, no cut counted.
  CDtArcLine straight = Chain({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, 0);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&straight, 1, 1), 0);
  EXPECT_EQ(straight.GetCount(), 2);
  // Out and straight back: turning vertex and duplicate go.
  CDtArcLine back = Chain({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {5, 0, 0}, {5, 5, 0}}, 0);
  CDtArcLine::CutSharpCorner(&back, 1, 1);
  EXPECT_LT(back.GetCount(), 5);
  // A right angle is never cut.
  CDtArcLine right = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&right, 1, -1), 0);
  EXPECT_EQ(right.GetCount(), 3);
  // A 120-degree turn to the left, offset on the left by more than the
  // legs allow: the corner moves to the foot of the normal through the
  // second leg's end.
  const std::vector<V> turn{{-20, 0, 0}, {10, 0, 0}, {5, 5 * std::sqrt(3.0), 0}};
  CDtArcLine sharp = Chain(turn, 0);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&sharp, 20, -1), 1);
  ASSERT_EQ(sharp.GetCount(), 3);
  DPoint p;
  sharp.GetPoint(1, &p);
  EXPECT_NEAR(p.x, -10, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  // Offset on the other side, or a small distance whose offsets meet: left alone.
  CDtArcLine away = Chain(turn, 0), small = Chain(turn, 0);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&away, 20, 1), 0);
  EXPECT_EQ(away.GetCount(), 3);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&small, 1, -1), 0);
  EXPECT_EQ(small.GetCount(), 3);
  // A closed chain comes back closed.
  CDtArcLine closed = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  CDtArcLine::CutSharpCorner(&closed, 1, 1);
  EXPECT_TRUE(closed.IsClose());
  EXPECT_EQ(closed.GetCount(), 4);
  // Too few vertices.
  CDtArcLine two = Chain({{0, 0, 0}, {1, 0, 0}}, 0);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&two, 1, 1), 0);
}

TEST(ArcLineCutSharpCorner, ZeroLengthElementGoesAndItsNeighboursKeepTheirKinds) {
  // A half circle of radius 5 with a zero-length segment before or after it.
  struct Case {
    const char* name;
    std::vector<V> vs;
  } const cases[] = {
      {"after the arc", {{-5, 0, 0}, {5, 0, -5}, {5, 0, 0}, {5, -10, 0}}},
      {"before the arc", {{-5, 10, 0}, {-5, 0, 0}, {-5, 0, 0}, {5, 0, -5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArcLine chain = Chain(c.vs, 0);
    const double length = chain.GetLength();
    EXPECT_EQ(CDtArcLine::CutSharpCorner(&chain, 0.1, 1), 0);
    EXPECT_EQ(chain.GetCount(), 3);
    EXPECT_NEAR(chain.GetLength(), length, 1e-9);
  }
}

TEST(ArcLineCutSharpCorner, ArcsCutOnlyWhenTooSmall) {
  // Two arcs meeting at a sharp corner; the second (radius 1, clockwise) turns
  // over under an offset of 3 to the right, but not under 0.5.
  const std::vector<V> vs{{-10, 0, 0}, {0, 0, -10}, {1, 1, 1}};
  CDtArcLine big = Chain(vs, 0), small = Chain(vs, 0);
  const int c1 = CDtArcLine::CutSharpCorner(&big, 0.5, 1);
  EXPECT_EQ(c1, 0);
  EXPECT_EQ(big.GetCount(), 3);
  CDtArcLine::CutSharpCorner(&small, 3, 1);
  EXPECT_GE(small.GetCount(), 2);
}

TEST(ArcLineCutSharpCorner, CutThroughTheOutgoingArcsEndIsStraight) {
  // A flat clockwise arc (radius about 50) and then a clockwise arc of radius
  // 5.5 that ends on the radius of the first arc through its start. An offset
  // of 6 to the right turns the second arc over; the radial line through the
  // second arc's end misses the first arc, so the cut runs along the radial
  // line through the first arc's start and meets the second arc at its end:
  // the corner goes and the element left from (0, 0) to that end is straight.
  const double ra = std::hypot(5.0, 50.0);
  CDtArcLine chain = Chain({{0, 0, 0}, {10, 0, ra}, {-0.05, 0.5, 5.5}}, 0);
  EXPECT_EQ(CDtArcLine::CutSharpCorner(&chain, 6, 1), 1);
  ASSERT_EQ(chain.GetCount(), 2);
  DPoint p{0, 0};
  double h = 1;
  chain.GetPoint(1, &p, &h);
  EXPECT_NEAR(p.x, -0.05, 1e-12);
  EXPECT_NEAR(p.y, 0.5, 1e-12);
  EXPECT_EQ(h, 0.0);
  CDtLineArc e;
  ASSERT_NE(chain.GetDt(0, &e), 0);
  EXPECT_TRUE(e.IsLine());
}

}  // namespace arcline_corner_test
