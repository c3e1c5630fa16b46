// Tests kernel/base/roCalOffset.cpp.
// Offsets of arcs and the shift, rotation, scaling, mirroring and end drag of
// geometry records, text settings and drawing records. Transformed curves are
// checked by mapping points of the original and finding them on the result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "base/roGeoRecord.h"

namespace calc_offset_test {

using Map = std::function<DPoint(const DPoint&)>;

DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t f = 0) { return DtArc{{cx, cy}, r, s, e, f}; }
DtEllipse Ell(double cx, double cy, double r1, double r2, double rot, double s, double e, uint16_t f = 0) {
  return DtEllipse{{cx, cy}, r1, r2, rot, s, e, f};
}

bool Near(const DPoint& a, const DPoint& b, double tol = 1e-6) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

DPoint ArcAt(const DtArc& a, double t) { return DPoint{a.center.x + a.radius * cosd(t), a.center.y + a.radius * sind(t)}; }
DPoint EllAt(const DtEllipse& e, double t) {
  DPoint p;
  roCalElpCdEx(&e, t, &p);
  return p;
}

// Points of the original's travel, mapped, lie on the result in the same
// order: start on start, end on end, inner points on the result's range.
void CheckArcMap(const DtArc& before, const DtArc& after, const Map& map, bool reverses) {
  EXPECT_TRUE(Near(map(ArcAt(before, before.start)), ArcAt(after, after.start)));
  EXPECT_TRUE(Near(map(ArcAt(before, before.end)), ArcAt(after, after.end)));
  double s = 0, e = 0;
  roCalArcAngleCCW(&before, &s, &e);
  for (double f : {0.25, 0.5, 0.75}) {
    const DPoint q = map(ArcAt(before, s + (e - s) * f));
    EXPECT_EQ(roCalOnArc(&after, &q), 1) << f;
  }
  EXPECT_EQ(((before.flags ^ after.flags) & DTARC_CW) != 0, reverses);
}

void CheckEllipseMap(const DtEllipse& before, const DtEllipse& after, const Map& map) {
  if (!roCalElpIsFull(&before)) {  // a whole ellipse has no tips to follow
    EXPECT_TRUE(Near(map(EllAt(before, before.start)), EllAt(after, after.start), 1e-5));
    EXPECT_TRUE(Near(map(EllAt(before, before.end)), EllAt(after, after.end), 1e-5));
  }
  double s = 0, e = 0;
  roCalElpArcAngleCCW(&before, &s, &e);
  for (double f : {0.1, 0.5, 0.9}) {
    const DPoint q = map(EllAt(before, s + (e - s) * f));
    EXPECT_EQ(roCalOnelp(&after, &q), 1) << f << " at " << q.x << "," << q.y;
  }
}

TEST(CalcOffset, ArcOffsetAndReversal) {
  struct Case {
    DtArc a;
    double d;
    int side;
    int result;
    double radius, start, end;
  } cases[] = {
      {Arc(0, 0, 2, 0, 90), 1, 1, 1, 3, 0, 90},                 // counter-clockwise to the right grows
      {Arc(0, 0, 2, 90, 0, DTARC_CW), 1, 1, 1, 1, 90, 0},       // clockwise to the right shrinks
      {Arc(0, 0, 2, 0, 90), 1.5, -1, 1, 0.5, 0, 90},
      {Arc(0, 0, 2, 0, 90), 3, -1, 0, 1, 180, 270},            // through its centre: flipped over
      {Arc(0, 0, 2, 0, 90), 2, -1, 1, 0, 0, 90},               // exactly onto the centre
  };
  for (const Case& c : cases) {
    DtArc a = c.a;
    EXPECT_EQ(roCalOffsetArc(&a, c.d, c.side), c.result);
    EXPECT_DOUBLE_EQ(a.radius, c.radius);
    EXPECT_DOUBLE_EQ(a.start, c.start);
    EXPECT_DOUBLE_EQ(a.end, c.end);
  }
  DtArc a = Arc(0, 0, 1, 10, 20, DTARC_AREA);
  roInvdArc(&a);
  EXPECT_EQ(a.flags, DTARC_AREA | DTARC_CW);
  EXPECT_EQ(a.start, 10);
}

TEST(CalcOffset, RotationOfElements) {
  const DPoint c{1, 1};
  DPoint p{2, 1};
  EXPECT_EQ(roRoteDtPoint(&c, 90, &p), &p);
  EXPECT_TRUE(Near(p, DPoint{1, 2}));
  const Map rot = [c](const DPoint& q) {
    DPoint r = q;
    roRoteDtPoint(&c, 120, &r);
    return r;
  };
  for (DtArc a : {Arc(0, 0, 2, 0, 90), Arc(3, -1, 1, 300, 200, DTARC_CW), Arc(0, 0, 1, 350, 30)}) {
    const DtArc before = a;
    roRoteDtArc(&c, 120, &a);
    CheckArcMap(before, a, rot, false);
  }
  DtArc whole = Arc(0, 0, 1, 0, 360, DTARC_FULL);
  EXPECT_EQ(roRoteDtArc(&c, 45, &whole), 0);
  for (DtEllipse e : {Ell(0, 0, 3, 1, 20, 10, 200), Ell(2, 2, 1, 2, 0, 300, 60, DTARC_CW)}) {
    const DtEllipse before = e;
    roRoteDtEllipse(&c, 120, &e);
    CheckEllipseMap(before, e, rot);
  }
}

TEST(CalcOffset, ScalingEllipses) {
  struct Case {
    DtEllipse e;
    DPoint f;
  } cases[] = {
      {Ell(1, 2, 3, 1, 30, 20, 250), {2, 1}},      // unequal factors on a tilted ellipse
      {Ell(1, 2, 3, 1, 30, 200, 100, DTARC_CW), {0.5, 3}},
      {Ell(0, 0, 3, 1, 120, 0, 360, DTARC_FULL), {2, 1}},
      {Ell(0, 0, 3, 1, 0, 20, 160), {-1, 1}},
      {Ell(0, 0, 3, 1, 0, 20, 160), {1, -2}},
      {Ell(0, 0, 3, 1, 45, 20, 160), {-1, 2}},     // tilted with a negative factor
      {Ell(0, 0, 3, 1, 90, 20, 160), {2, 1}},
      {Ell(0, 0, 3, 1, 20, 20, 160), {-2, -2}},
      {Ell(5, 5, 2, 2, 0, 0, 90), {1, 3}},
  };
  const DPoint base{1, -1};
  for (const Case& c : cases) {
    DtEllipse e = c.e;
    roZoomDtEllipse(&base, &c.f, &e);
    const Map zoom = [&](const DPoint& q) {
      DPoint r = q;
      roZoomDtPoint(&base, &c.f, &r);
      return r;
    };
    SCOPED_TRACE(testing::Message() << c.e.rotation << " by " << c.f.x << "," << c.f.y);
    CheckEllipseMap(c.e, e, zoom);
    EXPECT_GE(e.radius1, 0);
    EXPECT_GE(e.radius2, 0);
  }
  // Turned by 90, a horizontal stretch lengthens the second radius.
  DtEllipse upright = Ell(0, 0, 3, 1, 90, 0, 360, DTARC_FULL);
  const DPoint f{2, 1};
  roZoomDtEllipse(nullptr, &f, &upright);
  EXPECT_DOUBLE_EQ(upright.radius1, 3);
  EXPECT_DOUBLE_EQ(upright.radius2, 2);
}

TEST(CalcOffset, MirroringElements) {
  const DtLine axis{{0, 0}, {1, 2}};
  const Map mir = [axis](const DPoint& q) {
    DPoint r = q;
    roMirrDtPoint(&axis, &r);
    return r;
  };
  for (DtArc a : {Arc(3, 1, 2, 0, 90), Arc(-1, 4, 1, 200, 30, DTARC_CW)}) {
    const DtArc before = a;
    roMirrDtArc(&axis, &a);
    CheckArcMap(before, a, mir, true);
  }
  DtArc whole = Arc(3, 1, 2, 0, 360, DTARC_FULL);
  roMirrDtArc(&axis, &whole);
  EXPECT_EQ(roCalArcIsCircle(&whole), 1);
  for (DtEllipse e : {Ell(3, 1, 4, 1, 10, 30, 200), Ell(0, 5, 1, 3, 0, 250, 80, DTARC_CW)}) {
    const DtEllipse before = e;
    roMirrDtEllipse(&axis, &e);
    CheckEllipseMap(before, e, mir);
    EXPECT_NE((before.flags ^ e.flags) & DTARC_CW, 0);
  }
  DPoint p{3, 4};
  const DtLine none{{1, 1}, {1, 1}};
  EXPECT_EQ(roMirrDtPoint(&none, &p), 1);  // no direction: the point stays
  EXPECT_EQ(p.x, 3);
}

TEST(CalcOffset, EndDrag) {
  DtLine l{{0, 0}, {1, 0}};
  const DPoint v{2, 3};
  roParmDtLine(&v, 0, &l);
  EXPECT_TRUE(Near(l.start, DPoint{2, 3}));
  roParmDtLine(&v, 1, &l);
  EXPECT_TRUE(Near(l.end, DPoint{3, 3}));

  // Dragging the end of a half circle keeps the height over the chord.
  DtArc a = Arc(0, 0, 1, 0, 180, DTARC_AREA);
  const DPoint w{-1, 0};
  EXPECT_EQ(roParmDtArc(&w, 1, &a), 1);
  EXPECT_EQ(a.flags, DTARC_AREA);
  EXPECT_TRUE(Near(ArcAt(a, a.start), DPoint{1, 0}));
  EXPECT_TRUE(Near(ArcAt(a, a.end), DPoint{-2, 0}));
  const DPoint top{-0.5, 1};
  EXPECT_EQ(roCalOnArc(&a, &top), 1);
  DtArc cw = Arc(0, 0, 1, 180, 0, DTARC_CW);
  const DPoint u{0, 1};
  EXPECT_EQ(roParmDtArc(&u, 0, &cw), 1);
  EXPECT_EQ(cw.flags & DTARC_CW, DTARC_CW);
  EXPECT_TRUE(Near(ArcAt(cw, cw.start), DPoint{-1, 1}));
  EXPECT_TRUE(Near(ArcAt(cw, cw.end), DPoint{1, 0}));

  DtArc circle = Arc(0, 0, 1, 0, 360, DTARC_FULL);
  EXPECT_EQ(roParmDtArc(&w, 1, &circle), 0);
  EXPECT_EQ(circle.radius, 1);
  EXPECT_EQ(circle.end, 360);
}

}  // namespace calc_offset_test
