// Tests kernel/geometry/DtEllipseDivide.cpp.
// Elliptic arc division and binding, crossings, perpendicular feet and tangents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPoint.h"

namespace geo_ellipse_divide_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

CDtEllipse Ell(double r1, double r2, double rot, double s, double e, int full = 0, int cw = 0, double cx = 0,
               double cy = 0) {
  DPoint c{cx, cy};
  return CDtEllipse(&c, r1, r2, rot, s, e, full, cw);
}

bool Near(const DPoint& a, const DPoint& b, double eps = 1e-9) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps;
}

// Value of the ellipse's implicit equation at p: 1 on the curve.
double Implicit(const CDtEllipse& e, const DPoint& p) {
  const double c = cosd(e.rotation), s = sind(e.rotation);
  const double dx = p.x - e.center.x, dy = p.y - e.center.y;
  const double u = c * dx + s * dy, v = -s * dx + c * dy;
  return u * u / (e.radius1 * e.radius1) + v * v / (e.radius2 * e.radius2);
}

TEST(GeoEllipseDivide, AtPointAndHalves) {
  struct Case {
    const char* what;
    CDtEllipse e;
    DPoint p;
    int result;
    double s1, e1, s2, e2;
  } cases[] = {
      {"on the ellipse", Ell(2, 1, 0, 0, 180), {0, 1}, 1, 0, 90, 90, 180},
      {"off the ellipse", Ell(2, 1, 0, 0, 180), {0, 5}, 1, 0, 90, 90, 180},
      {"outside the range", Ell(2, 1, 0, 0, 180), {0, -1}, 0, 0, 0, 0, 0},
      {"full ellipse", Ell(2, 1, 0, 0, 360, 1), {0, 1}, 0, 0, 0, 0, 0},
      {"at the centre", Ell(2, 1, 0, 0, 180), {0, 0}, 1, 0, 0, 0, 180},
      {"not a number", Ell(2, 1, 0, 0, 180), {kNaN, 1}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DtEllipse a{}, b{};
    const int r = c.e.Divide(&c.p, &a, &b);
    ASSERT_EQ(r, c.result);
    if (!r || std::string(c.what) == "at the centre") continue;
    EXPECT_NEAR(a.start, c.s1, 1e-9);
    EXPECT_NEAR(a.end, c.e1, 1e-9);
    EXPECT_NEAR(b.start, c.s2, 1e-9);
    EXPECT_NEAR(b.end, c.e2, 1e-9);
    EXPECT_NEAR(CDtEllipse(a).GetLength() + CDtEllipse(b).GetLength(), c.e.GetLength(), 1e-5);
  }
  DtEllipse a{}, b{};
  const CDtEllipse full = Ell(3, 1, 20, 30, 30, 1);
  ASSERT_EQ(full.Divide(&a, &b), 1);
  EXPECT_DOUBLE_EQ(a.start, 30);
  EXPECT_DOUBLE_EQ(a.end, 210);
  EXPECT_DOUBLE_EQ(b.end, 390);
  EXPECT_EQ(a.flags & DTARC_FULL, 0);
  EXPECT_NEAR(CDtEllipse(a).GetLength() + CDtEllipse(b).GetLength(), full.GetLength(), 1e-5);
}

TEST(GeoEllipseDivide, ByAnotherEllipse) {
  struct Case {
    const char* what;
    CDtEllipse e, cut;
    int result;
    double s1, e1, s2, e2;
  } cases[] = {
      {"inside", Ell(2, 1, 0, 0, 180), Ell(2, 1, 0, 60, 120), 2, 0, 60, 120, 180},
      {"over the end", Ell(2, 1, 0, 0, 180), Ell(2, 1, 0, 120, 240), 1, 0, 120, 0, 0},
      {"covering", Ell(2, 1, 0, 0, 180), Ell(2, 1, 0, -10, 190), 0, 0, 0, 0, 0},
      {"outside", Ell(2, 1, 0, 0, 90), Ell(2, 1, 0, 100, 200), 0, 0, 0, 0, 0},
      {"full ellipse", Ell(2, 1, 0, 0, 360, 1), Ell(2, 1, 0, 30, 60), 1, 60, 390, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DtEllipse a{}, b{};
    ASSERT_EQ(c.e.Divide(static_cast<const DtEllipse*>(&c.cut), &a, &b), c.result);
    if (c.result >= 1) {
      EXPECT_NEAR(std::fmod(a.start - c.s1 + 720, 360), 0, 1e-6);
      EXPECT_NEAR(std::fmod(a.end - c.e1 + 720, 360), 0, 1e-6);
    }
    if (c.result == 2) {
      EXPECT_NEAR(b.start, c.s2, 1e-6);
      EXPECT_NEAR(b.end, c.e2, 1e-6);
    }
  }
}

TEST(GeoEllipseDivide, Bind) {
  CDtEllipse a = Ell(2, 1, 0, 0, 90);
  const CDtEllipse b = Ell(2, 1, 0, 90, 180);
  ASSERT_EQ(a.Bind(&b, 1), 1);
  EXPECT_NEAR(a.GetOpenAngle(), 180, 1e-9);
  CDtEllipse c = Ell(2, 1, 0, 0, 90);
  const CDtEllipse other = Ell(3, 1, 0, 90, 180);
  EXPECT_EQ(c.Bind(&other, 0), 0);
  EXPECT_TRUE(c == Ell(2, 1, 0, 0, 90));
}

TEST(GeoEllipseCross, WithArcsAndEllipses) {
  const CDtEllipse e = Ell(2, 1, 0, 0, 360, 1);
  const DPoint c0{0, 0};
  const CDtArc circle(&c0, 1.5, 0, 360, 1, 0);
  DPoint pts[4]{};
  int fl[4] = {0, 0, 0, 0};
  for (int* flags : {static_cast<int*>(nullptr), fl}) {
    const int n = e.GetCrossPoint(static_cast<const DtArc*>(&circle), pts, flags);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 1.5, 1e-6);
      EXPECT_NEAR(Implicit(e, pts[i]), 1, 1e-6);
      EXPECT_NEAR(std::fabs(pts[i].x), 1.2909944, 1e-6);
      EXPECT_NEAR(std::fabs(pts[i].y), 0.7637626, 1e-6);
      if (flags) {
        EXPECT_EQ(flags[i], 1);
      }
    }
  }
  const CDtEllipse turned = Ell(2, 1, 90, 0, 360, 1);
  const int n = e.GetCrossPoint(static_cast<const DtEllipse*>(&turned), pts, fl);
  ASSERT_EQ(n, 4);
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(Implicit(e, pts[i]), 1, 1e-6);
    EXPECT_NEAR(Implicit(turned, pts[i]), 1, 1e-6);
  }
  EXPECT_EQ(e.GetCrossPointEx(static_cast<const DtEllipse*>(&turned), pts), 4);
  // The upper half meets the turned ellipse twice on its extent.
  const CDtEllipse upper = Ell(2, 1, 0, 0, 180);
  EXPECT_EQ(upper.GetCrossPoint(static_cast<const DtEllipse*>(&turned), pts, fl), 4);
  int on = 0;
  for (int i = 0; i < 4; ++i) on += fl[i];
  EXPECT_EQ(on, 2);
  const DtLine beside{{-10, 0.5}, {-9, 0.5}};
  ASSERT_EQ(e.GetCrossPointEx(&beside, pts), 2);
  EXPECT_NEAR(Implicit(e, pts[0]), 1, 1e-6);
  EXPECT_EQ(upper.GetCrossPointEx(static_cast<const DtArc*>(&circle), pts), 4);
}

TEST(GeoEllipseTangent, VectorAndLines) {
  struct Case {
    const char* what;
    CDtEllipse e;
    double t;
    DPoint p;
    double dir;
  } cases[] = {
      {"counter-clockwise", Ell(2, 1, 0, 0, 360), 0, {2, 0}, 90},
      {"clockwise", Ell(2, 1, 0, 360, 0, 0, 1), 0, {2, 0}, 270},
      {"short first axis", Ell(1, 2, 0, 0, 360), 0, {1, 0}, 90},
      {"top", Ell(2, 1, 0, 0, 360), 90, {0, 1}, 180},
      {"turned", Ell(2, 1, 90, 0, 360), 0, {0, 2}, 180},
      // One turn is taken off a sum above 360 only: the sum of rotation,
      // derivative direction and 360 (540 clockwise) is not brought further.
      {"clockwise, far end", Ell(2, 1, 0, 360, 0, 0, 1), 180, {-2, 0}, 450},
      {"bottom", Ell(2, 1, 0, 0, 360), 270, {0, -1}, 360},
      {"turned back", Ell(2, 1, -30, 0, 360), 0, {2 * cosd(-30), 2 * sind(-30)}, 60},
      // The short first axis is swapped with its rotation brought within one
      // turn: 300 + 90 becomes 30.
      {"short first axis, turned", Ell(1, 2, 300, 0, 360), 90, {2 * cosd(30), 2 * sind(30)}, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DPoint p{0, 0};
    double dir = -1;
    ASSERT_EQ(c.e.GetTangentVector(c.t, &p, &dir), 1);
    EXPECT_TRUE(Near(p, c.p));
    EXPECT_NEAR(dir, c.dir, 1e-9);
  }
  // The direction follows the curve: a small step along it stays on the ellipse
  // and matches the next point.
  const CDtEllipse e = Ell(3, 1, 30, 0, 360, 0, 0, 1, 2);
  for (double t = 0; t < 360; t += 37) {
    DPoint p{0, 0}, q{0, 0};
    double dir = 0;
    ASSERT_EQ(e.GetTangentVector(t, &p, &dir), 1);
    e.GetTangentVector(t + 1e-4, &q, nullptr);
    EXPECT_NEAR(Implicit(e, p), 1, 1e-9);
    EXPECT_NEAR(std::fabs(roCaAngleSub(dir, atan2d(q.y - p.y, q.x - p.x))), 0, 1e-3);
  }
  StLine s{}, en{};
  ASSERT_EQ(Ell(2, 1, 0, 0, 90).GetTipTangentVector(&s, &en), 1);
  EXPECT_TRUE(Near(s.point, DPoint{2, 0}));
  EXPECT_NEAR(s.angle, 90, 1e-9);
  EXPECT_TRUE(Near(en.point, DPoint{0, 1}));
  EXPECT_NEAR(en.angle, 180, 1e-9);

  DPoint touch[2]{};
  const DPoint inside{0.5, 0}, outside{5, 0};
  const CDtEllipse plain = Ell(2, 1, 0, 0, 360, 1);
  EXPECT_EQ(plain.GetTangentLine(&inside, touch), 0);
  ASSERT_EQ(plain.GetTangentLine(&outside, touch), 1);
  for (const DPoint& t : touch) {
    EXPECT_NEAR(Implicit(plain, t), 1, 1e-6);
    // The line from the point to the contact is tangent: the gradient is normal to it.
    const double gx = t.x / 4, gy = t.y;
    EXPECT_NEAR(gx * (outside.x - t.x) + gy * (outside.y - t.y), 0, 1e-6);
  }
  plain.GetTangentPoint(90, touch);
  EXPECT_NEAR(std::fabs(touch[0].x), 2, 1e-6);
  EXPECT_NEAR(std::fabs(touch[1].x), 2, 1e-6);
}

TEST(GeoEllipseTangent, PerpendicularFoot) {
  const CDtEllipse full = Ell(2, 1, 0, 0, 360, 1);
  const DPoint centre{0, 0};
  DPoint foot{9, 9};
  double d = -1;
  EXPECT_EQ(full.Perln(&centre, &foot, &d), 0);
  EXPECT_NEAR(d, 1, 1e-9);
  EXPECT_NEAR(foot.x, 0, 1e-9);
  EXPECT_NEAR(std::fabs(foot.y), 1, 1e-9);

  const DPoint above{1, 3};
  ASSERT_EQ(full.Perln(&above, &foot, &d), 0);
  EXPECT_NEAR(Implicit(full, foot), 1, 1e-6);
  EXPECT_NEAR(d, CDtPoint::GetDistance(&above, &foot), 1e-6);

  // The foot lies off a quarter arc: 1 and no foot of another quarter.
  const CDtEllipse quarter = Ell(2, 1, 0, 180, 270);
  EXPECT_EQ(quarter.Perln(&above, &foot, &d), 1);

  // Equal radii: the circle's foot.
  const CDtEllipse round = Ell(2, 2, 30, 0, 360, 1);
  const DPoint p{4, 0};
  ASSERT_EQ(round.Perln(&p, &foot, &d), 0);
  EXPECT_TRUE(Near(foot, DPoint{2, 0}));
  EXPECT_NEAR(d, 2, 1e-9);

  // A zero axis: no foot is written.
  const CDtEllipse flat = Ell(2, 0, 0, 0, 360, 1);
  DPoint untouched{7, 7};
  EXPECT_EQ(flat.Perln(&p, &untouched, &d), 0);
  EXPECT_TRUE(Near(untouched, DPoint{7, 7}));
}

TEST(GeoEllipseDivide, DegenerateInput) {
  const CDtEllipse es[] = {
      Ell(0, 0, 0, 0, 90), Ell(2, 0, 0, 0, 90),  Ell(2, 1, 0, 0, 0),   Ell(kNaN, 1, 0, 0, 90),
      Ell(2, 1, kInf, 0, 90), Ell(2, 1, 0, kNaN, 90), Ell(2, 1, 0, 0, 360, 1), Ell(1, 1, 0, 0, 90),
  };
  const DPoint pts[] = {{0, 0}, {kNaN, 0}, {kInf, kInf}, {2, 0}};
  for (const CDtEllipse& a : es) {
    for (const DPoint& p : pts) {
      DtEllipse f{}, s{};
      DPoint foot{0, 0}, two[2]{};
      EXPECT_GE(a.Divide(&p, &f, &s), 0);
      EXPECT_GE(a.Perln(&p, &foot, nullptr), 0);
      a.GetTangentLine(&p, two);
    }
    for (const CDtEllipse& b : es) {
      DtEllipse f{}, s{};
      DPoint x[4]{};
      int fl[4] = {0, 0, 0, 0};
      const int k = a.Divide(static_cast<const DtEllipse*>(&b), &f, &s);
      EXPECT_TRUE(k >= 0 && k <= 2);
      const int n = a.GetCrossPoint(static_cast<const DtEllipse*>(&b), x, fl);
      EXPECT_TRUE(n >= 0 && n <= 4);
      CDtEllipse m = a;
      EXPECT_GE(m.Bind(&b, 0), 0);
    }
    StLine s{}, e{};
    const bool degenerate = !(a.radius1 >= 1e-6) || !(a.radius2 >= 1e-6);
    if (degenerate) {
      EXPECT_EQ(a.GetTipTangentVector(&s, &e), 0);
    }
    DtEllipse f{}, g{};
    EXPECT_EQ(a.Divide(&f, &g), 1);
  }
}

}  // namespace geo_ellipse_divide_test
