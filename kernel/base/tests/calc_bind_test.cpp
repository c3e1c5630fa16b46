// Tests kernel/base/roCalBind.cpp.
// Binding of segments, arcs and elliptic arcs.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roGeoRecord.h"

namespace calc_bind_test {

class CalcBind : public ::testing::Test {
 protected:
  void SetUp() override { roCalErrDistSet(1e-6); }
  void TearDown() override { roCalErrDistSet(1e-6); }
};

DtLine Seg(double x1, double y1, double x2, double y2) { return DtLine{{x1, y1}, {x2, y2}}; }

TEST_F(CalcBind, Segments) {
  struct Case {
    const char* name;
    int same;
    DtLine a, b;
    double tol;
    int status;
    DtLine out;
  } const cases[] = {
      {"overlap", 1, Seg(0, 0, 10, 0), Seg(5, 0, 15, 0), 0.001, 0, Seg(0, 0, 15, 0)},
      {"touching", 1, Seg(0, 0, 10, 0), Seg(10, 0, 20, 0), 0.001, 0, Seg(0, 0, 20, 0)},
      {"gap snapped", 1, Seg(0, 0, 10, 0), Seg(10.0005, 0, 20, 0), 0.001, 0, Seg(0, 0, 20, 0)},
      {"gap too wide", 1, Seg(0, 0, 10, 0), Seg(12, 0, 20, 0), 0.001, 1, {}},
      {"same reversed, same direction asked", 1, Seg(0, 0, 10, 0), Seg(10, 0, 0, 0), 0.001, 3, {}},
      {"same reversed, any direction", 0, Seg(0, 0, 10, 0), Seg(10, 0, 0, 0), 0.001, 0, Seg(0, 0, 10, 0)},
      {"opposite refused", 1, Seg(0, 0, 10, 0), Seg(15, 0, 5, 0), 0.001, 2, {}},
      {"opposite accepted", 0, Seg(0, 0, 10, 0), Seg(15, 0, 5, 0), 0.001, 0, Seg(0, 0, 15, 0)},
      {"off the line", 1, Seg(0, 0, 10, 0), Seg(5, 0.002, 15, 0.002), 0.001, 1, {}},
      {"slightly off, moved onto the line", 1, Seg(0, 0, 10, 0), Seg(5, 0.0005, 15, 0.0005), 0.001, 0,
       Seg(0, 0, 15, 0)},
      {"b inside a", 1, Seg(0, 0, 10, 0), Seg(2, 0, 5, 0), 0.001, 0, Seg(0, 0, 10, 0)},
      {"a inside b", 1, Seg(2, 0, 5, 0), Seg(0, 0, 10, 0), 0.001, 0, Seg(0, 0, 10, 0)},
      {"b before a", 1, Seg(5, 0, 15, 0), Seg(0, 0, 8, 0), 0.001, 0, Seg(0, 0, 15, 0)},
      {"degenerate a", 1, Seg(1, 1, 1, 1), Seg(0, 0, 8, 0), 0.001, 1, {}},
      {"diagonal", 1, Seg(0, 0, 3, 4), Seg(3, 4, 6, 8), 0.001, 0, Seg(0, 0, 6, 8)},
  };
  for (const auto& c : cases) {
    DtLine out{{-99, -99}, {-99, -99}};
    const int st = roBindLine(c.same, &c.a, &c.b, c.tol, &out);
    EXPECT_EQ(st, c.status) << c.name;
    if (st == 0 && c.status == 0) {
      EXPECT_NEAR(out.start.x, c.out.start.x, 1e-9) << c.name;
      EXPECT_NEAR(out.start.y, c.out.start.y, 1e-9) << c.name;
      EXPECT_NEAR(out.end.x, c.out.end.x, 1e-9) << c.name;
      EXPECT_NEAR(out.end.y, c.out.end.y, 1e-9) << c.name;
    } else {
      EXPECT_EQ(out.start.x, -99) << c.name << ": output written on failure";
    }
  }
}

DtArc ArcOf(double r, double s, double e, uint16_t flags = 0, double cx = 0, double cy = 0) {
  return DtArc{{cx, cy}, r, s, e, flags};
}

TEST_F(CalcBind, Arcs) {
  struct Case {
    const char* name;
    int same;
    DtArc a, b;
    int status;
    double s, e;
    uint16_t flags;
  } const cases[] = {
      {"continuing", 1, ArcOf(2, 0, 90), ArcOf(2, 90, 180), 0, 0, 180, 0},
      {"second inside up to its end", 1, ArcOf(2, 0, 270), ArcOf(2, 180, 360), 0, 0, 270, 0},
      {"closing the circle", 1, ArcOf(2, 0, 270), ArcOf(2, 180, 90), 0, 0, 360, 0},
      {"same arc in opposite directions", 1, ArcOf(2, 0, 90), ArcOf(2, 90, 0, DTARC_CW), 3, 0, 0, 0},
      {"same arc opposite, any direction", 0, ArcOf(2, 0, 90), ArcOf(2, 90, 0, DTARC_CW), 3, 0, 0, 0},
      {"opposite refused", 1, ArcOf(2, 0, 90), ArcOf(2, 180, 45, DTARC_CW), 2, 0, 0, 0},
      {"opposite accepted", 0, ArcOf(2, 0, 90), ArcOf(2, 180, 45, DTARC_CW), 0, 0, 180, 0},
      {"clockwise pair", 1, ArcOf(2, 90, 0, DTARC_CW), ArcOf(2, 0, -90, DTARC_CW), 0, 90, -90, DTARC_CW},
      {"apart", 1, ArcOf(2, 0, 45), ArcOf(2, 90, 180), 1, 0, 0, 0},
      {"b before a", 1, ArcOf(2, 90, 180), ArcOf(2, 0, 100), 0, 0, 180, 0},
      {"other radius", 1, ArcOf(2, 0, 90), ArcOf(2.00001, 90, 180), 1, 0, 0, 0},
      // A full circle has no direction of its own: against an arc the
      // directions differ, two full circles have the same one.
      {"full circle and arc, equal directions asked", 1, ArcOf(2, 0, 360, DTARC_FULL), ArcOf(2, 10, 20), 2, 0, 0,
       0},
      {"arc and full circle, equal directions asked", 1, ArcOf(2, 10, 20), ArcOf(2, 0, 360, DTARC_FULL), 2, 0, 0, 0},
      {"full circle first, any direction", 0, ArcOf(2, 0, 360, DTARC_FULL), ArcOf(2, 10, 20), 0, 0, 360,
       DTARC_FULL},
      {"arc and full circle, any direction", 0, ArcOf(2, 10, 20), ArcOf(2, 0, 360, DTARC_FULL), 0, 0, 360,
       DTARC_FULL},
      {"full circles of opposite flags", 1, ArcOf(2, 0, 360, DTARC_FULL),
       ArcOf(2, 360, 0, DTARC_FULL | DTARC_CW), 0, 0, 360, DTARC_FULL},
  };
  for (const auto& c : cases) {
    DtArc out = ArcOf(-1, -1, -1, 0xFFFF);
    const int st = roBindArc(c.same, &c.a, &c.b, 1.0, &out);
    EXPECT_EQ(st, c.status) << c.name;
    if (st == 0 && c.status == 0) {
      EXPECT_NEAR(out.start, c.s, 1e-9) << c.name;
      EXPECT_NEAR(out.end, c.e, 1e-9) << c.name;
      EXPECT_EQ(out.flags, c.flags) << c.name;
      EXPECT_DOUBLE_EQ(out.radius, 2) << c.name;
    } else {
      EXPECT_EQ(out.radius, -1) << c.name << ": output written on failure";
    }
  }
  // Centres 2e-6 apart at the initial error distance: not bindable even with a large tol.
  const DtArc a = ArcOf(2, 0, 90), b = ArcOf(2, 90, 180, 0, 2e-6, 0);
  DtArc out;
  EXPECT_EQ(roBindArc(1, &a, &b, 100.0, &out), 1);
  CRoErrorDist guard(1e-5);
  EXPECT_EQ(roBindArc(1, &a, &b, 100.0, &out), 0);
}

TEST_F(CalcBind, EllipticArcs) {
  const DtEllipse a{{1, 1}, 4, 2, 30, 0, 90, DTARC_AREA};
  // The same arc with the rotation a half turn larger and both angles 180 smaller.
  const DtEllipse b{{1, 1}, 4, 2, 210, -180, -90, DTARC_AREA};
  DtEllipse out{};
  ASSERT_EQ(roBindEllipse(1, &a, &b, 0.001, &out), 0);
  EXPECT_DOUBLE_EQ(out.radius1, 4);
  EXPECT_DOUBLE_EQ(out.radius2, 2);
  EXPECT_DOUBLE_EQ(out.rotation, 30);
  EXPECT_NEAR(out.start, 0, 1e-9);
  EXPECT_NEAR(out.end, 90, 1e-9);
  EXPECT_EQ(out.flags, DTARC_AREA);

  // Continuing arcs of one ellipse given in long-short and short-long form.
  const DtEllipse c{{0, 0}, 4, 2, 0, 0, 90, 0};
  const DtEllipse d{{0, 0}, 2, 4, -90, 180, 270, 0};  // parameters 90..180 of c
  ASSERT_EQ(roBindEllipse(1, &c, &d, 0.001, &out), 0);
  EXPECT_NEAR(out.start, 0, 1e-9);
  EXPECT_NEAR(out.end, 180, 1e-9);

  const DtEllipse other{{0, 0}, 4, 2.5, 0, 90, 180, 0};
  EXPECT_EQ(roBindEllipse(1, &c, &other, 0.001, &out), 1);
  const DtEllipse tilted{{0, 0}, 4, 2, 45, 90, 180, 0};
  EXPECT_EQ(roBindEllipse(1, &c, &tilted, 0.001, &out), 1);
}

}  // namespace calc_bind_test
