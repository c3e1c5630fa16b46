// Tests kernel/base/roCalArc.cpp.
// Construction of circles and arcs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace calc_arc_test {

DtArc Circ(double x, double y, double r) {
  DtArc a;
  a.center = DPoint{x, y};
  a.radius = r;
  a.start = 0;
  a.end = 360;
  a.flags = DTARC_FULL;
  return a;
}

DtLine Line(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

double LineDist(const DtLine& l, DPoint p) {
  const double dx = l.end.x - l.start.x, dy = l.end.y - l.start.y;
  return std::fabs((p.x - l.start.x) * dy - (p.y - l.start.y) * dx) / std::hypot(dx, dy);
}

// ---- Single arcs -----------------------------------------------------------------

TEST(Arc3p, DirectionFromPointOrder) {
  const DPoint a{0, 0}, b{1, 1}, c{2, 0};
  DtArc out;
  ASSERT_EQ(roCalArc3p(&a, &b, &c, &out), 1);
  EXPECT_NEAR(+out.center.x, 1, 1e-12);
  EXPECT_NEAR(+out.center.y, 0, 1e-12);
  EXPECT_NEAR(+out.radius, 1, 1e-12);
  EXPECT_NEAR(+out.start, 180, 1e-9);
  EXPECT_NEAR(std::fmod(+out.end, 360.0), 0, 1e-9);
  EXPECT_EQ(+out.flags, DTARC_CW);
  ASSERT_EQ(roCalArc3p(&c, &b, &a, &out), 1);
  EXPECT_NEAR(std::fmod(+out.start, 360.0), 0, 1e-9);
  EXPECT_NEAR(+out.end, 180, 1e-9);
  EXPECT_EQ(+out.flags, 0);
  ASSERT_EQ(roCalArcPPP(&a, &b, &c, &out), 1);
  EXPECT_EQ(+out.start, 0);
  EXPECT_EQ(+out.end, 360);
  EXPECT_EQ(+out.flags, DTARC_FULL);
}

TEST(Arc3p, CollinearFailsAndZeroes) {
  const DPoint a{0, 0}, b{1, 1}, c{2, 2};
  DtArc out = Circ(5, 5, 5);
  EXPECT_EQ(roCalArc3p(&a, &b, &c, &out), 0);
  EXPECT_EQ(+out.center.x, 0);
  EXPECT_EQ(+out.radius, 0);
  EXPECT_EQ(roCalArcPPP(&a, &b, &c, &out), 0);
  EXPECT_EQ(roCalArc3p(&a, &a, &a, &out), 0);
}

TEST(ArcVec, TangentAndEndPoint) {
  const DPoint p1{0, 0}, p2{2, 2};
  DtArc out;
  ASSERT_EQ(roCalArcVec(&p1, 0, &p2, &out), 1);
  EXPECT_NEAR(+out.center.x, 0, 1e-12);
  EXPECT_NEAR(+out.center.y, 2, 1e-12);
  EXPECT_NEAR(+out.radius, 2, 1e-12);
  EXPECT_NEAR(+out.start, 270, 1e-9);
  EXPECT_NEAR(std::fmod(+out.end, 360.0), 0, 1e-9);
  EXPECT_EQ(+out.flags, 0);
  // Turning right: clockwise, centre below.
  const DPoint p3{2, -2};
  ASSERT_EQ(roCalArcVec(&p1, 0, &p3, &out), 1);
  EXPECT_NEAR(+out.center.y, -2, 1e-12);
  EXPECT_EQ(+out.flags, DTARC_CW);
  EXPECT_EQ(roCalArcVec(&p1, 45, &p2, &out), 0);  // tangent along the chord
  EXPECT_EQ(roCalArcVec(&p1, 0, &p1, &out), 0);
  double r, s, e, cx, cy;
  int cw;
  EXPECT_EQ(roCalArcVecCore(&r, &s, &e, &cw, 0, 0, 0, 0.0005, 0, &cx, &cy), 2);
  EXPECT_EQ(roCalArcVecCore(&r, &s, &e, &cw, 0, 0, 0, 3, 0.001, &cx, &cy), 1);
}

TEST(Arc2Vec, TangentToBothDirections) {
  const DPoint p1{1, 0}, p2{0, 1};
  DtArc out;
  ASSERT_EQ(roCalArc2Vec(&p1, 90, &p2, 180, &out), 1);
  EXPECT_NEAR(+out.center.x, 0, 1e-9);
  EXPECT_NEAR(+out.center.y, 0, 1e-9);
  EXPECT_NEAR(+out.radius, 1, 1e-9);
  EXPECT_EQ(+out.flags, 0);
  ASSERT_EQ(roCalArc2Vec(&p1, 270, &p2, 0, &out), 1);
  EXPECT_EQ(+out.flags, DTARC_CW);
  const DPoint p3{0, 5};
  EXPECT_EQ(roCalArc2Vec(&p1, 90, &p3, 90, &out), 0);  // parallel normals
}

TEST(ArcSP, TangentAtStartThroughPoint) {
  const StLine st{{0, 0}, 0};
  const DPoint p{0, 4};
  DtArc out;
  ASSERT_EQ(roCalArcSP(&st, &p, &out), 1);
  EXPECT_NEAR(+out.center.x, 0, 1e-9);
  EXPECT_NEAR(+out.center.y, 2, 1e-9);
  EXPECT_NEAR(+out.radius, 2, 1e-9);
  const DPoint q{3, 1};
  ASSERT_EQ(roCalArcSP(&st, &q, &out), 1);
  EXPECT_NEAR(std::hypot(q.x - +out.center.x, q.y - +out.center.y), +out.radius, 1e-9);
  EXPECT_NEAR(+out.center.x, 0, 1e-9);
  const DPoint onLine{5, 0};
  EXPECT_EQ(roCalArcSP(&st, &onLine, &out), 0);
}

// ---- Centre-given circles ------------------------------------------------------------

TEST(ArcFromCentre, PointLineCircle) {
  const DPoint c{1, 1}, p{4, 5}, same{1, 1};
  DtArc out[2];
  ASSERT_EQ(roCalArcCP(&c, &p, out), 1);
  EXPECT_DOUBLE_EQ(+out[0].radius, 5);
  EXPECT_EQ(roCalArcCP(&c, &same, out), 0);
  const DtLine l = Line(0, -2, 10, -2);
  ASSERT_EQ(roCalArcCL(&c, &l, out), 1);
  EXPECT_NEAR(+out[0].radius, 3, 1e-12);
  const DtLine through = Line(0, 1, 5, 1);
  EXPECT_EQ(roCalArcCL(&c, &through, out), 0);
  const DPoint a{0, 0}, b{4, 0};
  ASSERT_EQ(roCalArcPP(&a, &b, out), 1);
  EXPECT_DOUBLE_EQ(+out[0].center.x, 2);
  EXPECT_DOUBLE_EQ(+out[0].radius, 2);

  struct Case {
    DPoint centre;
    int count;
    std::vector<double> radii;
  } cases[] = {{{3, 0}, 1, {6}}, {{0, 0}, 1, {3}}, {{1, 0}, 2, {2, 4}}, {{5, 0}, 2, {8, 2}}};
  const DtArc circle = Circ(0, 0, 3);
  for (const Case& k : cases) {
    DtArc r[2];
    ASSERT_EQ(roCalArcCA(&k.centre, &circle, r), k.count) << k.centre.x;
    for (int i = 0; i < k.count; ++i) {
      EXPECT_NEAR(+r[i].radius, k.radii[i], 1e-9);
      EXPECT_EQ(+r[i].center.x, k.centre.x);
    }
  }
}

// ---- Tangent family: every result is checked against the conditions -------------------

struct Conditions {
  std::vector<DPoint> points;
  std::vector<DtLine> lines;
  std::vector<DtArc> circles;
  double radius = 0;  // radius family: required radius
};

void ExpectValid(const Conditions& c, const DtArc* out, int n) {
  for (int i = 0; i < n; ++i) {
    const DtArc& a = out[i];
    EXPECT_GT(+a.radius, 0.0) << i;
    for (const DPoint& p : c.points)
      EXPECT_NEAR(std::hypot(p.x - +a.center.x, p.y - +a.center.y), +a.radius, 1e-6) << "point, result " << i;
    for (const DtLine& l : c.lines) EXPECT_NEAR(LineDist(l, a.center), +a.radius, 1e-6) << "line, result " << i;
    for (const DtArc& g : c.circles) {
      const double d = std::hypot(g.center.x - a.center.x, g.center.y - a.center.y);
      const bool touch =
          std::fabs(d - (a.radius + g.radius)) < 1e-6 || std::fabs(d - std::fabs(a.radius - g.radius)) < 1e-6;
      EXPECT_TRUE(touch) << "circle, result " << i;
    }
    if (c.radius > 0) {
      EXPECT_NEAR(+a.radius, +c.radius, 1e-9);
    }
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(std::fabs(+out[j].center.x - +a.center.x) < 1e-6 && std::fabs(+out[j].center.y - +a.center.y) < 1e-6)
          << "duplicate centre " << j << " " << i;
  }
}

struct FamilyCase {
  const char* name;
  std::function<int(DtArc*)> run;
  Conditions cond;
  int count;  // -1: at least one
};

class TangentFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(TangentFamily, ResultsTouchTheGivenElements) {
  const FamilyCase& fc = GetParam();
  DtArc out[8];
  const int n = fc.run(out);
  if (fc.count >= 0) {
    EXPECT_EQ(n, fc.count);
  } else {
    EXPECT_GT(n, 0);
  }
  ExpectValid(fc.cond, out, n);
}

const DPoint P01{0, 1}, P1m1{1, -1}, P03{0, 3}, P10{1, 0}, Pm1{0, -1}, P22{2, 2}, P31{3, 1}, P00{0, 0}, P11{1, 1}, P51{5, 1},
    P40{4, 0};
const DtLine Lx = Line(0, 0, 1, 0), Ly = Line(0, 0, 0, 1), Ly4 = Line(4, 0, 4, 1), Lx2 = Line(0, 2, 1, 2);
const DtLine Ld = Line(0, 0, 1, 1), Lt = Line(0, 4, 4, 0);
const DtArc A1 = Circ(5, 0, 1), A2 = Circ(0, 5, 2), A3 = Circ(-4, -3, 1.5), Abig = Circ(0, 0, 5);

INSTANTIATE_TEST_SUITE_P(
    Members, TangentFamily,
    ::testing::Values(
        FamilyCase{"PPL", [](DtArc* o) { return roCalArcPPL(&P01, &P03, &Lx, o); }, {{P01, P03}, {Lx}, {}}, 2},
        FamilyCase{"PPLParallel", [](DtArc* o) { return roCalArcPPL(&P01, &P31, &Lx, o); }, {{P01, P31}, {Lx}, {}}, 1},
        FamilyCase{
            "PPLPointOnLine", [](DtArc* o) { return roCalArcPPL(&P10, &P22, &Lx, o); }, {{P10, P22}, {Lx}, {}}, 1},
        FamilyCase{"PPLBothOnLine", [](DtArc* o) { return roCalArcPPL(&P00, &P10, &Lx, o); }, {}, 0},
        FamilyCase{"PPLOppositeSides", [](DtArc* o) { return roCalArcPPL(&P01, &Pm1, &Lx, o); }, {}, 0},
        FamilyCase{"PPA", [](DtArc* o) { return roCalArcPPA(&P00, &P11, &A1, o); }, {{P00, P11}, {}, {A1}}, 2},
        FamilyCase{
            "PPAInside", [](DtArc* o) { return roCalArcPPA(&P00, &P11, &Abig, o); }, {{P00, P11}, {}, {Abig}}, 2},
        FamilyCase{"PPAInsideOutside", [](DtArc* o) { return roCalArcPPA(&P00, &P51, &Abig, o); }, {}, 0},
        FamilyCase{"PLL", [](DtArc* o) { return roCalArcPLL(&P31, &Lx, &Ld, o); }, {{P31}, {Lx, Ld}, {}}, 2},
        FamilyCase{"PLLOnLine", [](DtArc* o) { return roCalArcPLL(&P10, &Lx, &Ld, o); }, {{P10}, {Lx, Ld}, {}}, 2},
        FamilyCase{"PLLParallel", [](DtArc* o) { return roCalArcPLL(&P11, &Lx, &Lx2, o); }, {{P11}, {Lx, Lx2}, {}}, 2},
        // P on the perpendicular to one line at the crossing.
        FamilyCase{"PLLAboveTheCrossing", [](DtArc* o) { return roCalArcPLL(&P01, &Lx, &Ld, o); }, {{P01}, {Lx, Ld}, {}}, 2},
        FamilyCase{"PLLBelowTheCrossing", [](DtArc* o) { return roCalArcPLL(&Pm1, &Lx, &Ld, o); }, {{Pm1}, {Lx, Ld}, {}}, 2},
        FamilyCase{"PLLOnTheSecondsPerpendicular", [](DtArc* o) { return roCalArcPLL(&P1m1, &Lx, &Ld, o); }, {{P1m1}, {Lx, Ld}, {}}, 2},
        FamilyCase{"PLLParallelOutside", [](DtArc* o) { return roCalArcPLL(&P03, &Lx, &Lx2, o); }, {}, 0},
        FamilyCase{"PLA", [](DtArc* o) { return roCalArcPLA(&P22, &Lx, &A1, o); }, {{P22}, {Lx}, {A1}}, -1},
        FamilyCase{"PAA", [](DtArc* o) { return roCalArcPAA(&P00, &A1, &A2, o); }, {{P00}, {}, {A1, A2}}, 4},
        FamilyCase{"PAASame", [](DtArc* o) { return roCalArcPAA(&P00, &A1, &A1, o); }, {}, 0},
        FamilyCase{"LLLTriangle", [](DtArc* o) { return roCalArcLLL(&Lx, &Ly, &Lt, o); }, {{}, {Lx, Ly, Lt}, {}}, 4},
        FamilyCase{
            "LLLOneParallelPair", [](DtArc* o) { return roCalArcLLL(&Lx, &Lx2, &Ld, o); }, {{}, {Lx, Lx2, Ld}, {}}, 2},
        FamilyCase{"LLLConcurrent", [](DtArc* o) { return roCalArcLLL(&Lx, &Ly, &Ld, o); }, {}, 0},
        FamilyCase{"LLA", [](DtArc* o) { return roCalArcLLA(&Lx, &Ly, &A1, o); }, {{}, {Lx, Ly}, {A1}}, -1},
        FamilyCase{"LLAParallel", [](DtArc* o) { return roCalArcLLA(&Lx, &Lx2, &A1, o); }, {{}, {Lx, Lx2}, {A1}}, -1},
        FamilyCase{"LAA", [](DtArc* o) { return roCalArcLAA(&Ly4, &A2, &A3, o); }, {{}, {Ly4}, {A2, A3}}, -1},
        FamilyCase{"AAA", [](DtArc* o) { return roCalArcAAA(&A1, &A2, &A3, o); }, {{}, {}, {A1, A2, A3}}, 8},
        FamilyCase{"AAASame", [](DtArc* o) { return roCalArcAAA(&A1, &A2, &A1, o); }, {}, 0},
        FamilyCase{"RPP", [](DtArc* o) { return roCalArcRPP(2, &P00, &P22, o); }, {{P00, P22}, {}, {}, 2}, 2},
        FamilyCase{"RPPTooFar", [](DtArc* o) { return roCalArcRPP(1, &P00, &P51, o); }, {}, 0},
        FamilyCase{"RPL", [](DtArc* o) { return roCalArcRPL(1, &P11, &Lx, o); }, {{P11}, {Lx}, {}, 1}, 2},
        FamilyCase{"RPLBelow", [](DtArc* o) { return roCalArcRPL(2, &P11, &Lx, o); }, {{P11}, {Lx}, {}, 2}, 2},
        FamilyCase{"RPLOnLine", [](DtArc* o) { return roCalArcRPL(1, &P10, &Lx, o); }, {{P10}, {Lx}, {}, 1}, 2},
        FamilyCase{"RPA", [](DtArc* o) { return roCalArcRPA(2, &P22, &A1, o); }, {{P22}, {}, {A1}, 2}, -1},
        FamilyCase{"RPAOnCircle", [](DtArc* o) { return roCalArcRPA(0.5, &P40, &A1, o); }, {{P40}, {}, {A1}, 0.5}, 2},
        FamilyCase{"RLL", [](DtArc* o) { return roCalArcRLL(1, &Lx, &Ld, o); }, {{}, {Lx, Ld}, {}, 1}, 4},
        FamilyCase{"RLLParallel", [](DtArc* o) { return roCalArcRLL(1, &Lx, &Lx2, o); }, {}, 0},
        FamilyCase{"RLA", [](DtArc* o) { return roCalArcRLA(1, &Lx, &A1, o); }, {{}, {Lx}, {A1}, 1}, -1},
        FamilyCase{"RAA", [](DtArc* o) { return roCalArcRAA(3, &A1, &A2, o); }, {{}, {}, {A1, A2}, 3}, -1},
        FamilyCase{
            "BadRadius", [](DtArc* o) { return roCalArcRLL(-1, &Lx, &Ld, o) + roCalArcRAA(0, &A1, &A2, o); }, {}, 0}),
    [](const ::testing::TestParamInfo<FamilyCase>& i) { return std::string(i.param.name); });

TEST(TangentFamilyOrder, PPLTouchingPointsInOrder) {
  DtArc out[2];
  ASSERT_EQ(roCalArcPPL(&P01, &P03, &Lx, out), 2);
  // Touching at (√3, 0) then (-√3, 0): the centres lie above those points.
  EXPECT_NEAR(+out[0].center.x, std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(+out[1].center.x, -std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(+out[0].radius, 2, 1e-9);
}

TEST(TangentFamilyOrder, RLLQuadrants) {
  DtArc out[4];
  const DtLine ly = Ly;
  ASSERT_EQ(roCalArcRLL(1, &Lx, &ly, out), 4);
  // (L1 right, L2 right), (L1 left, L2 right), (L1 right, L2 left), (L1 left, L2 left):
  // right of +x is below, right of +y is to the right.
  const DPoint expect[4] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(+out[i].center.x, expect[i].x, 1e-12) << i;
    EXPECT_NEAR(+out[i].center.y, expect[i].y, 1e-12) << i;
  }
}

TEST(TangentFamilyOrder, LLLIncircleAndExcircles) {
  DtArc out[4];
  // Right triangle (0,0), (4,0), (0,4): incircle radius 4 - 2√2.
  ASSERT_EQ(roCalArcLLL(&Lx, &Ly, &Lt, out), 4);
  std::vector<double> radii;
  for (const DtArc& a : out) radii.push_back(+a.radius);
  std::sort(radii.begin(), radii.end());
  EXPECT_NEAR(radii[0], 4 - 2 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(radii[3], 4 + 2 * std::sqrt(2.0), 1e-9);
}

// ---- Shared constructions and crossings ---------------------------------------------

TEST(ArcHelpers, BisectorSimilitudeBetween) {
  const DPoint a{0, 0}, b{2, 0};
  DtLine bis;
  ASSERT_EQ(roCalBisector(&a, &b, 4, &bis), 1);
  EXPECT_DOUBLE_EQ(bis.start.x, 1);
  EXPECT_DOUBLE_EQ(bis.start.y, -2);  // right of a -> b first
  EXPECT_DOUBLE_EQ(bis.end.y, 2);
  EXPECT_EQ(roCalBisector(&a, &a, 4, &bis), 0);
  const DtArc c1 = Circ(0, 0, 1), c2 = Circ(6, 0, 2);
  DPoint s[2];
  ASSERT_EQ(roCalSimilitude(&c1, &c2, s), 2);
  EXPECT_NEAR(s[0].x, 2, 1e-12);   // internal
  EXPECT_NEAR(s[1].x, -6, 1e-12);  // external
  EXPECT_EQ(roCalSimilitude(&c1, &c1, s), 0);
  const DPoint m{1, 0}, out{3, 0};
  EXPECT_EQ(roCalPntBetween(&m, &a, &b), 1);
  EXPECT_EQ(roCalPntBetween(&out, &a, &b), 0);
  EXPECT_EQ(roCalCircleSame(&c1, &c1), 1);
  EXPECT_EQ(roCalCircleSame(&c1, &c2), 0);
}

TEST(ArcCrossings, LineWithArc) {
  DtArc upper = Circ(0, 0, 1);
  upper.start = 0;
  upper.end = 180;
  upper.flags = 0;
  const DtLine l = Line(-2, 0.5, 2, 0.5), low = Line(-2, -0.5, 2, -0.5);
  DPoint pts[2];
  int n = -1;
  EXPECT_EQ(roSbInslc(&l, &upper, pts, &n), 1);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(roSbInslc(&low, &upper, pts, &n), 1);
  EXPECT_EQ(n, 0);
  const DPoint A{-2, 0.5}, B{2, 0.5}, C{0, 0};
  const double range[2] = {0, 90};
  DPoint o1, o2;
  EXPECT_EQ(roCalCrossLineArcCore(&A, &B, &C, range, 1, &o1, &o2, &n), 0);
  ASSERT_EQ(n, 1);
  EXPECT_NEAR(o1.x, std::sqrt(0.75), 1e-12);
  EXPECT_EQ(o1.x, o2.x);
  EXPECT_EQ(roCalCrossLineArcCore(&A, &B, &C, range, 0, &o1, &o2, &n), 1);
  EXPECT_EQ(n, 0);
}

}  // namespace calc_arc_test

namespace calc_arc_test {

class ArcBadInput : public ::testing::TestWithParam<double> {};

TEST_P(ArcBadInput, DefinedResults) {
  const double v = GetParam();
  const DPoint p{v, 1}, q{0, 0}, s{2, 0};
  DtArc out[8];
  roCalArc3p(&p, &q, &s, out);
  roCalArcVec(&q, v, &s, out);
  roCalArc2Vec(&q, v, &s, 90, out);
  const DtLine l = Line(v, 0, 1, 1), l2 = Line(0, 0, 1, 0), l3 = Line(0, 4, 4, 0);
  const DtArc a = Circ(v, 0, 1), b = Circ(0, 5, 2), c = Circ(-4, -3, v);
  const int counts[] = {roCalArcPPL(&p, &s, &l2, out), roCalArcPPA(&q, &s, &a, out),  roCalArcPLL(&p, &l2, &l3, out),
                        roCalArcPLA(&p, &l2, &b, out), roCalArcPAA(&q, &a, &b, out),  roCalArcLLL(&l, &l2, &l3, out),
                        roCalArcLLA(&l, &l2, &b, out), roCalArcLAA(&l2, &a, &c, out), roCalArcAAA(&a, &b, &c, out),
                        roCalArcRPP(v, &q, &s, out),   roCalArcRPL(1, &p, &l2, out),  roCalArcRPA(1, &p, &b, out),
                        roCalArcRLL(v, &l2, &l3, out), roCalArcRLA(1, &l, &b, out),   roCalArcRAA(1, &a, &c, out)};
  for (int n : counts) EXPECT_TRUE(n >= 0 && n <= 8);
}

INSTANTIATE_TEST_SUITE_P(Values, ArcBadInput,
                         ::testing::Values(std::numeric_limits<double>::quiet_NaN(),
                                           std::numeric_limits<double>::infinity(), -1e300, 1e300, 0.0));

}  // namespace calc_arc_test
