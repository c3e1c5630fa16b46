// Tests kernel/base/roCalCheck.cpp.
// Inclusion of elements in circles and rectangles, polyline walks and
// crossings, and crossings with a rectangle's sides. Crossing points are
// substituted back into both elements.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace calc_check_test {

DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t f = 0) { return DtArc{{cx, cy}, r, s, e, f}; }
DtEllipse Ell(double cx, double cy, double r1, double r2, double rot, double s, double e, uint16_t f = 0) {
  return DtEllipse{{cx, cy}, r1, r2, rot, s, e, f};
}
const DtArc kCircle = Arc(0, 0, 2, 0, 0);  // only the centre and radius count
const DRect kRect{0, 0, 10, 10};

bool OnRectBorder(const DRect& r, const DPoint& p) {
  const double t = 1e-6;
  const bool inX = p.x > r.minX - t && p.x < r.maxX + t, inY = p.y > r.minY - t && p.y < r.maxY + t;
  return (inX && (std::fabs(p.y - r.minY) < t || std::fabs(p.y - r.maxY) < t)) ||
         (inY && (std::fabs(p.x - r.minX) < t || std::fabs(p.x - r.maxX) < t));
}

bool OnPoly(const std::vector<DPoint>& pts, bool closed, const DPoint& p) {
  const size_t n = pts.size();
  for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i)
    if (roCalOnlinCore(&pts[i], &pts[(i + 1) % n], &p) == 0) return true;
  return false;
}

bool Distinct(const DPoint* pts, int n) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (std::fabs(pts[i].x - pts[j].x) < 1e-6 && std::fabs(pts[i].y - pts[j].y) < 1e-6) return false;
  return true;
}

DtPolyLine Poly(std::vector<DPoint>& pts, bool closed) {
  DtPolyLine pl;
  pl.count = static_cast<int32_t>(pts.size());
  pl.points = pts.data();
  pl.flags = closed ? DTPOLY_CLOSED : 0;
  return pl;
}

TEST(CalcCheck, CircleAndSimpleElements) {
  struct PointCase {
    DPoint p;
    int code;
  } points[] = {{{2, 0}, 0}, {{1, 1}, 0}, {{2, 0.01}, 1}};
  for (const PointCase& c : points) EXPECT_EQ(roCalCirCheckPoint(&kCircle, &c.p), c.code);

  struct LineCase {
    DtLine l;
    int code;
  } lines[] = {{{{-1, 0}, {1, 0}}, 0}, {{{0, 0}, {5, 0}}, 3}, {{{-5, 0}, {5, 0}}, 4}, {{{-5, 3}, {5, 3}}, 1},
               {{{-5, 2}, {5, 2}}, 4}};
  for (const LineCase& c : lines) EXPECT_EQ(roCalCirCheckLine(&kCircle, &c.l), c.code) << c.l.start.y;

  struct ArcCase {
    DtArc a;
    int code;
  } arcs[] = {
      {Arc(0, 0, 1, 0, 270), 0},                      // inside
      {Arc(0, 1, 1, 0, 360, DTARC_FULL), 0},          // touching from inside: boundary counts
      {Arc(3, 0, 2, 90, 270), 4},                     // both ends outside, crossing
      {Arc(2, 0, 1, 0, 180), 3},                      // start outside, end inside
      {Arc(0, 1, 1.5, 340, 200), 2},                  // both ends inside, leaving over the top
      {Arc(0, 0, 5, 0, 360, DTARC_FULL), 1},          // around it without contact
      {Arc(0, 3, 2, 0, 360, DTARC_FULL), 4},          // whole circle crossing
      {Arc(10, 0, 1, 0, 180), 1},
  };
  for (const ArcCase& c : arcs) EXPECT_EQ(roCalCirCheckArc(&kCircle, &c.a), c.code) << c.a.center.x << "," << c.a.start;
}

TEST(CalcCheck, CircleAndEllipse) {
  struct Case {
    DtEllipse e;
    int code;
  } cases[] = {
      {Ell(0, 0, 5, 3, 20, 0, 360, DTARC_FULL), 1},   // the circle lies inside the ellipse without touching
      {Ell(0, 0, 1.5, 1, 30, 0, 360, DTARC_FULL), 0},  // the ellipse inside the circle
      {Ell(0, 0, 4, 1, 0, 0, 360, DTARC_FULL), 4},     // crossing
      {Ell(9, 9, 1, 0.5, 0, 0, 360, DTARC_FULL), 1},
      {Ell(0, 0, 4, 1, 0, 0, 90), 3},                  // arc from (4, 0) outside to (0, 1) inside
      {Ell(0, 0, 4, 1.5, 0, 100, 80), 2},              // both ends inside, leaving the long way round
      {Ell(0, 0, 4, 1.5, 0, 80, 100), 0},              // an arc wholly inside
      {Ell(0, 0, 4, 1.5, 0, 170, 190), 1},             // an arc wholly outside
      {Ell(0, 0, 4, 1, 0, -30, 200), 4},               // both ends outside, crossing
      {Ell(0, 0, 4, 1, 0, -30, 30), 1},                // an arc wholly outside near (4, 0)
  };
  for (const Case& c : cases) EXPECT_EQ(roCalCirCheckEllipse(&kCircle, &c.e), c.code) << c.e.radius1 << "," << c.e.start;
}

TEST(CalcCheck, CircleAndPolyLine) {
  struct Case {
    std::vector<DPoint> pts;
    bool closed;
    int code;
  } cases[] = {
      {{{-1.4, -1.4}, {1.4, -1.4}, {1.4, 1.4}}, false, 0},  // box inside the circle: quick acceptance
      // A box inside the circle's box but not inside the circle is tested segment by segment.
      {{{-1.9, -1.9}, {1.9, -1.9}, {1.9, 1.9}}, false, 4},
      {{{1.6, 1.6}, {1.9, 1.6}, {1.9, 1.9}}, false, 1},    // in the box's corner, wholly outside the circle
      {{{1.0, 1.0}, {1.8, 1.8}}, false, 3},                // from inside into the corner
      {{{5, 5}, {6, 5}, {6, 6}}, false, 1},
      {{{0, 0}, {1, 0}, {5, 0}}, false, 3},
      {{{0, 0}, {5, 0}, {0, 1}}, false, 2},
      {{{-5, 0}, {5, 0}, {5, 1}}, false, 4},
      {{{-5, 0}, {5, 0}, {5, 1}}, true, 4},
      {{{-3, -3}, {3, -3}, {3, 3}, {-3, 3}}, true, 1},   // around the circle: every segment outside
  };
  for (Case& c : cases) {
    const DtPolyLine pl = Poly(c.pts, c.closed);
    EXPECT_EQ(roCalCirCheckPolyLine(&kCircle, &pl), c.code) << c.pts[1].x;
  }
}

// A polyline of one point lies where its point lies, inside or outside,
// and never crosses; one without points is nowhere.
TEST(CalcCheck, PolyLinesOfOnePointOrNone) {
  struct Case {
    std::vector<DPoint> pts;
    bool closed;
    int circle, rect;
  } cases[] = {
      {{{0.5, 0.5}}, false, 0, 0},
      {{{0.5, 0.5}}, true, 0, 0},
      {{{1.8, 1.8}}, false, 1, 0},  // in the corner of the circle's box, outside the circle
      {{{1.8, 1.8}}, true, 1, 0},
      {{{5, 5}}, false, 1, 0},
      {{{20, 20}}, false, 1, 1},
      {{}, false, 1, 1},
  };
  for (Case& c : cases) {
    const DtPolyLine pl = Poly(c.pts, c.closed);
    const std::string at = c.pts.empty() ? "none" : std::to_string(c.pts[0].x) + (c.closed ? " closed" : "");
    EXPECT_EQ(roCalCirCheckPolyLine(&kCircle, &pl), c.circle) << at;
    DRect r = kRect;
    EXPECT_EQ(roCalRectCheckPolyLine(&r, &pl), c.rect) << at;
  }
}

TEST(CalcCheck, RectangleAndPointLineArc) {
  DRect swapped{10, 10, 0, 0};
  const DPoint p{5, 5};
  EXPECT_EQ(roCalRectCheckPoint(&swapped, &p), 0);
  EXPECT_EQ(swapped.minX, 0);  // corrected in the caller's storage
  EXPECT_EQ(swapped.maxY, 10);
  struct PointCase {
    DPoint p;
    int code;
  } points[] = {{{0, 10}, 0}, {{10, 5}, 0}, {{10.001, 5}, 1}};
  for (const PointCase& c : points) {
    DRect r = kRect;
    EXPECT_EQ(roCalRectCheckPoint(&r, &c.p), c.code);
  }
  struct LineCase {
    DtLine l;
    int code;
  } lines[] = {
      {{{1, 1}, {9, 9}}, 0}, {{{5, 5}, {15, 5}}, 3}, {{{15, 5}, {5, 5}}, 3}, {{{-5, 5}, {15, 5}}, 4},
      {{{-5, 11}, {15, 11}}, 1},
      {{{6, 14}, {16, 4}}, 3},  // only touches the corner (10, 10)
      {{{-1, 12}, {12, -1}}, 4},
  };
  for (const LineCase& c : lines) {
    DRect r = kRect;
    EXPECT_EQ(roCalRectCheckLine(&r, &c.l), c.code) << c.l.start.x << "," << c.l.start.y;
  }
  struct ArcCase {
    DtArc a;
    int code;
  } arcs[] = {
      {Arc(5, 5, 2, 0, 360, DTARC_FULL), 0},
      {Arc(5, 5, 20, 0, 360, DTARC_FULL), 1},    // around the rectangle
      {Arc(10, 5, 2, 0, 360, DTARC_FULL), 4},
      {Arc(5, 5, 4, 0, 180), 0},
      {Arc(5, 8, 4, 180, 0, DTARC_CW), 2},       // clockwise: runs over the top, ends inside
      {Arc(5, 8, 4, 0, 180), 2},
      {Arc(9, 5, 2, 90, 270), 0},
      {Arc(9, 5, 2, -90, 90), 2},               // both ends inside, east point outside
      {Arc(9, 5, 2, 0, 90), 3},
      {Arc(20, 5, 2, 90, 270), 1},
      {Arc(5, -3, 4, 30, 150), 4},              // both ends outside, crossing the bottom
      // A damaged whole circle: a start angle far beyond 2^53 and an end that is no number.
      {Arc(5, 5, 1, -1.36e306, std::numeric_limits<double>::quiet_NaN(), DTARC_FULL | DTARC_CW), 0},
  };
  for (const ArcCase& c : arcs) {
    DRect r = kRect;
    EXPECT_EQ(roCalRectCheckArc(&r, &c.a), c.code) << c.a.center.x << "," << c.a.center.y << "," << c.a.start;
  }
}

TEST(CalcCheck, RectangleAndEllipsePolyLine) {
  struct ECase {
    DtEllipse e;
    int code;
  } ells[] = {
      {Ell(5, 5, 3, 1, 30, 0, 360, DTARC_FULL), 0},
      {Ell(5, 5, 8, 1, 0, 0, 360, DTARC_FULL), 4},
      {Ell(5, 5, 30, 20, 0, 0, 360, DTARC_FULL), 1},
      {Ell(5, 5, 6, 2, 0, 90, 270), 2},            // (5, 7) to (5, 3) over (-1, 5)
      {Ell(5, 5, 3, 2, 0, 0, 180), 0},
      {Ell(5, -2, 6, 4, 0, 30, 150), 4},
      {Ell(30, 30, 2, 1, 0, 0, 90), 1},
      {Ell(5, 5, 3, 2, 0, 40, 40), 0},             // no length: a point inside
  };
  for (const ECase& c : ells) {
    DRect r = kRect;
    EXPECT_EQ(roCalRectCheckEllipse(&r, &c.e), c.code) << c.e.center.y << "," << c.e.start;
  }
  struct PCase {
    std::vector<DPoint> pts;
    bool closed;
    int code;
  } polys[] = {
      {{{1, 1}, {9, 1}, {9, 9}}, false, 0},
      {{{-5, -5}, {-1, -5}, {-1, -1}}, false, 1},
      {{{-5, 5}, {15, 5}, {15, 20}}, false, 4},    // no point inside, a segment crosses
      {{{-5, 12}, {-5, -5}, {15, -5}}, false, 1},  // box meets the rectangle, no segment does
      {{{5, 5}, {15, 5}, {5, 6}}, false, 2},
      {{{5, 5}, {15, 5}, {15, 6}}, false, 3},
      {{{5, 5}, {15, 5}, {15, 6}}, true, 4},
      {{{-5, 5}, {5, 5}, {15, 6}}, false, 4},
  };
  for (PCase& c : polys) {
    DRect r = kRect;
    const DtPolyLine pl = Poly(c.pts, c.closed);
    EXPECT_EQ(roCalRectCheckPolyLine(&r, &pl), c.code) << c.pts[0].x << "," << c.pts[0].y;
  }
}

TEST(CalcCheck, RectanglesApart) {
  struct Case {
    DRect a, b;
    int apart;
  } cases[] = {
      {{0, 0, 1, 1}, {2, 2, 3, 3}, 1}, {{0, 0, 1, 1}, {1, 1, 3, 3}, 0},  // touching is not apart
      {{0, 0, 1, 1}, {0.5, -1, 0.7, 3}, 0}, {{0, 1, 1, 0}, {0, 1.5, 1, 3}, 1},  // swapped y put in order
      {{1, 0, 0, 1}, {5, 5, 6, 6}, 0},  // an empty rectangle is never apart
  };
  for (const Case& c : cases) EXPECT_EQ(roCalRectOutSide(&c.a, &c.b), c.apart) << c.b.minX;
}

struct Call {
  int index, flags;
  DtLine seg;
};
int Record(int index, int flags, const DtLine* seg, void* user) {
  static_cast<std::vector<Call>*>(user)->push_back({index, flags, *seg});
  return index;
}
int StopAtOne(int index, int, const DtLine*, void*) { return index == 1 ? -7 : 3; }

TEST(CalcCheck, PolyLineWalk) {
  struct Case {
    int n;
    bool closed;
    std::vector<int> flags;
  } cases[] = {
      {2, false, {0x30}},
      {2, true, {0x110, 0x120}},
      {4, false, {0x10, 0, 0x20}},
      {4, true, {0x110, 0x100, 0x100, 0x120}},
  };
  for (const Case& c : cases) {
    std::vector<DPoint> pts;
    for (int i = 0; i < c.n; ++i) pts.push_back(DPoint{double(i), double(i * i)});
    const DtPolyLine pl = Poly(pts, c.closed);
    std::vector<Call> calls;
    EXPECT_EQ(roPolyLineLoop(&pl, Record, &calls), static_cast<int>(c.flags.size()) - 1);
    ASSERT_EQ(calls.size(), c.flags.size());
    for (size_t i = 0; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].index, static_cast<int>(i));
      EXPECT_EQ(calls[i].flags, c.flags[i]);
      EXPECT_EQ(calls[i].seg.start.x, pts[i].x);
      EXPECT_EQ(calls[i].seg.end.x, pts[(i + 1) % pts.size()].x);
    }
  }
  std::vector<DPoint> pts{{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  const DtPolyLine pl = Poly(pts, false);
  EXPECT_EQ(roPolyLineLoop(&pl, StopAtOne, nullptr), -7);
  const DtPolyLine one = {1, pts.data(), 0};
  std::vector<Call> calls;
  EXPECT_EQ(roPolyLineLoop(&one, Record, &calls), 0);
  EXPECT_TRUE(calls.empty());
}

TEST(CalcCheck, FindPoint) {
  const DPoint pts[] = {{0, 0}, {1, 1}, {2, 2}, {1, 1}};
  const DPoint p{1, 1.0000001};
  EXPECT_EQ(roFindPoint(-5, &p, pts, 4), 1);
  EXPECT_EQ(roFindPoint(2, &p, pts, 4), 3);
  EXPECT_EQ(roFindPoint(4, &p, pts, 4), -1);
  const DPoint q{5, 5};
  EXPECT_EQ(roFindPoint(0, &q, pts, 4), -1);
  // Nearness is the distance: within the tolerance in each coordinate but
  // farther away in all is not the same point.
  const DPoint diagonal{1.0000008, 1.0000008};
  EXPECT_EQ(roFindPoint(0, &diagonal, pts, 4), -1);
  const DPoint close{1.0000006, 1.0000006};
  EXPECT_EQ(roFindPoint(0, &close, pts, 4), 1);
}

TEST(CalcCheck, PolyLineCrossings) {
  // A zigzag whose vertices lie on y = 0 meets that line at each vertex once.
  std::vector<DPoint> zig{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}};
  const DtPolyLine pl = Poly(zig, false);
  DPoint out[16];
  const DtLine l{{-1, 0}, {10, 0}};
  int n = roCalCrossPolyLineL(&pl, &l, out, 16);
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(Distinct(out, n));
  EXPECT_EQ(roCalCrossPolyLineL(&pl, &l, out, 2), 2);  // never beyond the maximum
  const DtLine mid{{-1, 0.5}, {10, 0.5}};
  n = roCalCrossPolyLineL(&pl, &mid, out, 16);
  EXPECT_EQ(n, 5);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnPoly(zig, false, out[i]));
    EXPECT_EQ(roCalOnlinCore(&mid.start, &mid.end, &out[i]), 0);
  }
  const StLine sl{{2.5, 0.2}, 0};
  EXPECT_EQ(roCalCrossPolyLineSL(&pl, &sl, out, 16), 5);  // the infinite line from its point both ways
  const DtArc arc = Arc(2, 0, 1, 0, 180);
  n = roCalCrossPolyLineA(&pl, &arc, out, 16);
  EXPECT_EQ(n, 2);  // the zag down and the zig up under the half circle
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnPoly(zig, false, out[i]));
    EXPECT_EQ(roCalOnArc(&arc, &out[i]), 1);
  }
  const DtEllipse ell = Ell(2.5, 0.5, 3, 0.3, 0, 0, 360, DTARC_FULL);
  n = roCalCrossPolyLineE(&pl, &ell, out, 16);
  EXPECT_GE(n, 2);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnPoly(zig, false, out[i]));
    EXPECT_EQ(roCalOnelp(&ell, &out[i]), 1);
  }
  EXPECT_TRUE(Distinct(out, n));
  std::vector<DPoint> box{{0.5, -1}, {4.5, -1}, {4.5, 0.5}, {0.5, 0.5}};
  const DtPolyLine other = Poly(box, true);
  n = roCalCrossPolyLineP(&pl, &other, out, 16);
  EXPECT_EQ(n, 5);  // the box's top at x = 0.5 ... 4.5; its corners are met once
  EXPECT_TRUE(Distinct(out, n));
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnPoly(zig, false, out[i]));
    EXPECT_TRUE(OnPoly(box, true, out[i]));
  }
  EXPECT_EQ(roCalCrossPolyLineP(&pl, &other, out, 3), 3);
}

TEST(CalcCheck, FeetMidpointsLength) {
  std::vector<DPoint> sq{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const DtPolyLine closed = Poly(sq, true), open = Poly(sq, false);
  EXPECT_DOUBLE_EQ(roCalGetLengthPolyLine(&closed), 16);
  EXPECT_DOUBLE_EQ(roCalGetLengthPolyLine(&open), 12);
  const DtPolyLine single{1, sq.data(), 0};
  EXPECT_EQ(roCalGetLengthPolyLine(&single), 0);
  DPoint mids[8];
  EXPECT_EQ(roCalMiddlePolyLine(&closed, mids, 8), 4);
  EXPECT_EQ(mids[3].x, 0);
  EXPECT_EQ(mids[3].y, 2);
  EXPECT_EQ(roCalMiddlePolyLine(&closed, mids, 2), 2);
  const DPoint p{6, 1};
  DPoint feet[8];
  double dist[8];
  EXPECT_EQ(roCalOnLinePolyLine(&closed, 1, &p, feet, dist, 8), 2);  // the right and left sides hold their feet
  EXPECT_EQ(feet[0].x, 4);
  EXPECT_EQ(dist[0], 2);
  EXPECT_EQ(feet[1].x, 0);
  EXPECT_EQ(dist[1], 6);
  EXPECT_EQ(roCalOnLinePolyLine(&closed, 0, &p, feet, dist, 8), 4);
  EXPECT_EQ(feet[0].x, 6);  // the bottom side's line
  EXPECT_EQ(dist[0], 1);
  EXPECT_EQ(roCalOnLinePolyLine(&closed, 0, &p, feet, dist, 3), 3);
}

TEST(CalcCheck, RectangleSideCrossings) {
  DPoint out[8];
  const DtLine diag{{-1, -1}, {11, 11}};
  int n = roCalCrossRectLine(&kRect, &diag, out);
  ASSERT_EQ(n, 2);  // each corner once
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[1].x, 10);
  const DtLine far{{20, 20}, {30, 21}};
  EXPECT_EQ(roCalCrossRectLine(&kRect, &far, out), 0);
  const StLine sl{{-50, 5}, 0};
  n = roCalCrossRectStLine(&kRect, &sl, out);
  EXPECT_EQ(n, 2);
  for (int i = 0; i < n; ++i) EXPECT_TRUE(OnRectBorder(kRect, out[i]));
  const DtArc circle = Arc(5, 5, 6, 0, 360, DTARC_FULL);
  n = roCalCrossRectArc(&kRect, &circle, out);
  EXPECT_EQ(n, 8);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnRectBorder(kRect, out[i]));
    EXPECT_NEAR(std::hypot(out[i].x - 5, out[i].y - 5), 6, 1e-9);
  }
  EXPECT_TRUE(Distinct(out, n));
  const DtArc half = Arc(5, 5, 6, 0, 180);
  EXPECT_EQ(roCalCrossRectArc(&kRect, &half, out), 4);
  const DtArc away = Arc(50, 5, 6, 0, 360, DTARC_FULL);
  EXPECT_EQ(roCalCrossRectArc(&kRect, &away, out), 0);
  const DtEllipse ell = Ell(5, 5, 8, 3, 0, 0, 360, DTARC_FULL);
  n = roCalCrossRectEllipse(&kRect, &ell, out);
  EXPECT_EQ(n, 4);
  for (int i = 0; i < n; ++i) {
    EXPECT_TRUE(OnRectBorder(kRect, out[i]));
    EXPECT_EQ(roCalOnelp(&ell, &out[i]), 1);
  }
}

}  // namespace calc_check_test
