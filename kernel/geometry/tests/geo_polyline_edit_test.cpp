// Tests kernel/geometry/DtPolyLineEdit.cpp, DtPolyLineOffset.cpp.
// Polyline editing (division, appending, binding, arc approximation,
// shortening, corners, ordering) and offset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace geo_polyline_edit_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Pts = std::vector<DPoint>;

CDtPolyLine Poly(const Pts& p, int closed = 0) {
  return CDtPolyLine(p.data(), static_cast<int>(p.size()), closed);
}

::testing::AssertionResult Is(const CDtPolyLine& pl, const Pts& want, double eps = 1e-9) {
  if (pl.GetCount() != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << "count " << pl.GetCount() << ", want " << want.size();
  for (int i = 0; i < pl.GetCount(); ++i) {
    DPoint p{0, 0};
    pl.GetPoint(i, &p);
    const DPoint& w = want[static_cast<size_t>(i)];
    if (!(std::fabs(p.x - w.x) < eps && std::fabs(p.y - w.y) < eps))
      return ::testing::AssertionFailure() << "vertex " << i << " (" << p.x << ", " << p.y << "), want (" << w.x
                                           << ", " << w.y << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(GeoPolyLineEdit, DivideAtPoint) {
  const Pts l = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    const char* what;
    DPoint at;
    int result;
    Pts first, second;
  } cases[] = {
      {"at a vertex", {10, 0}, 1, {{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}},
      {"inside a segment", {5, 0}, 1, {{0, 0}, {5, 0}}, {{5, 0}, {10, 0}, {10, 10}}},
      {"in the last segment", {10, 4}, 1, {{0, 0}, {10, 0}, {10, 4}}, {{10, 4}, {10, 10}}},
      {"at the first vertex", {0, 0}, 0, {}, {}},
      {"at the last vertex", {10, 10}, 0, {}, {}},
      {"off every segment", {3, 3}, 0, {{0, 0}, {10, 0}, {10, 10}}, {}},
      {"not a number", {kNaN, 0}, 0, {{0, 0}, {10, 0}, {10, 10}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine a, b;
    const CDtPolyLine pl = Poly(l);
    ASSERT_EQ(pl.Divide(&c.at, &a, &b), c.result);
    if (c.result || !c.first.empty()) {
      EXPECT_TRUE(Is(a, c.first));
      EXPECT_TRUE(Is(b, c.second));
    }
    if (c.result) {
      // Joined back they give the polyline.
      CDtPolyLine j = a;
      ASSERT_EQ(j.Append(b), 1);
      j.Bind(0);  // the division vertex goes again
      EXPECT_TRUE(Is(j, l));
      EXPECT_NEAR(a.GetLength() + b.GetLength(), pl.GetLength(), 1e-9);
    }
  }
  CDtPolyLine a, b;
  const DPoint mid{5, 0};
  EXPECT_EQ(Poly(l, 1).Divide(&mid, &a, &b), 0);
  EXPECT_EQ(CDtPolyLine().Divide(&mid, &a, &b), 0);
}

TEST(GeoPolyLineEdit, DivideByPart) {
  const Pts line = {{0, 0}, {10, 0}, {20, 0}, {30, 0}};
  struct Case {
    const char* what;
    Pts source;
    int closed;
    Pts part;
    int result;
    Pts first, second;
  } cases[] = {
      {"middle", line, 0, {{12, 0}, {18, 0}}, 2, {{0, 0}, {10, 0}, {12, 0}}, {{18, 0}, {20, 0}, {30, 0}}},
      {"middle turned", line, 0, {{18, 0}, {12, 0}}, 2, {{0, 0}, {10, 0}, {12, 0}}, {{18, 0}, {20, 0}, {30, 0}}},
      {"head", line, 0, {{0, 0}, {10, 0}}, 1, {{10, 0}, {20, 0}, {30, 0}}, {}},
      {"tail", line, 0, {{20, 0}, {30, 0}}, 1, {{0, 0}, {10, 0}, {20, 0}}, {}},
      {"across vertices", line, 0, {{5, 0}, {10, 0}, {20, 0}, {25, 0}}, 2, {{0, 0}, {5, 0}}, {{25, 0}, {30, 0}}},
      {"not on it", line, 0, {{5, 5}, {6, 5}}, 0, {}, {}},
      {"closed", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, {{2, 0}, {8, 0}}, 1,
       {{8, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}, {2, 0}}, {}},
      {"closed across the closing vertex", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, {{0, 5}, {0, 0}, {5, 0}}, 1,
       {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, {}},
      {"empty part", line, 0, {}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine a, b;
    const CDtPolyLine part = Poly(c.part);
    ASSERT_EQ(Poly(c.source, c.closed).Divide(part, &a, &b), c.result);
    EXPECT_TRUE(Is(a, c.first));
    EXPECT_TRUE(Is(b, c.second));
  }
}

TEST(GeoPolyLineEdit, AppendAndBind) {
  CDtPolyLine a = Poly({{0, 0}, {10, 10}});
  ASSERT_EQ(a.Append(Poly({{10, 10}, {20, 10}})), 1);
  EXPECT_TRUE(Is(a, {{0, 0}, {10, 10}, {20, 10}}));
  EXPECT_EQ(a.Append(Poly({{0, 0}, {1, 1}}, 1)), 0);

  struct Case {
    const char* what;
    Pts in;
    int closed, onLine;
    Pts out;
  } cases[] = {
      {"straight run", {{0, 0}, {5, 0}, {10, 0}, {10, 10}}, 0, 0, {{0, 0}, {10, 0}, {10, 10}}},
      {"long run", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 0, 0, {{0, 0}, {4, 0}}},
      {"spike kept on segment test", {{0, 0}, {10, 0}, {5, 0}}, 0, 0, {{0, 0}, {10, 0}, {5, 0}}},
      {"spike removed on line test", {{0, 0}, {10, 0}, {5, 0}}, 0, 1, {{0, 0}, {5, 0}}},
      {"closed square with extra vertices", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}, 1, 0,
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"closed, first vertex straight", {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1, 0,
       {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {"coincident vertices", {{1, 1}, {1, 1}, {1, 1}}, 0, 0, {{1, 1}, {1, 1}}},
      {"empty", {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine p = Poly(c.in, c.closed);
    p.Bind(c.onLine);
    EXPECT_TRUE(Is(p, c.out));
  }
  CDtPolyLine q = Poly({{0, 0}, {5, 0}, {10, 0}});
  EXPECT_EQ(q.BindLine(), 1);
  EXPECT_EQ(q.BindLine(), 0);
}

// Binding in one pass keeps exactly the vertices that removing straight ones
// one at a time keeps, over many small polylines on a coarse grid (where
// straight runs, spikes and repeated points are common) and one long run.
TEST(GeoPolyLineEdit, BindKeepsWhatRemovingOneAtATimeKeeps) {
  auto reference = [](Pts v, int closed, int onLine) {
    auto straight = [onLine](const DPoint& a, const DPoint& b, const DPoint& c) {
      if (onLine) {
        int side = 0;
        return roCalPoslnCore(&a, &c, &b, &side) == 0 && side == 0;
      }
      return roCalOnlinCore(&a, &c, &b) == 0;
    };
    for (size_t i = 1; i + 1 < v.size();) {
      if (straight(v[i - 1], v[i], v[i + 1]))
        v.erase(v.begin() + long(i));
      else
        ++i;
    }
    size_t n = v.size();
    if (closed && n >= 3) {
      if (straight(v[n - 2], v[n - 1], v[0])) v.pop_back(), --n;
      if (n >= 3 && straight(v[n - 1], v[0], v[1])) v.erase(v.begin());
    }
    return v;
  };
  unsigned seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 2000; ++round) {
    Pts v(next() % 24);
    for (DPoint& p : v) p = DPoint{double(next() % 4), double(next() % 3)};
    const int closed = int(next() % 2), onLine = int(next() % 2);
    CDtPolyLine pl = Poly(v, closed);
    pl.Bind(onLine);
    ASSERT_TRUE(Is(pl, reference(v, closed, onLine))) << "round " << round;
  }
  Pts run;
  for (int i = 0; i < 50000; ++i) run.push_back(DPoint{double(i), 0});
  run.push_back(DPoint{49999, 10});
  CDtPolyLine pl = Poly(run);
  pl.Bind(0);
  EXPECT_TRUE(Is(pl, {{0, 0}, {49999, 0}, {49999, 10}}));
}

TEST(GeoPolyLineEdit, BindPolylines) {
  struct Case {
    const char* what;
    Pts target, other;
    int keep, result;
    Pts out;
  } cases[] = {
      {"extends", {{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, 1, 1, {{0, 0}, {10, 0}, {20, 0}}},
      {"lies on it", {{0, 0}, {10, 0}, {20, 0}}, {{10, 0}, {20, 0}}, 1, 1, {{0, 0}, {10, 0}, {20, 0}}},
      {"other extended by this", {{10, 0}, {20, 0}}, {{0, 0}, {10, 0}}, 1, 1, {{0, 0}, {10, 0}, {20, 0}}},
      {"reversed, direction kept", {{0, 0}, {10, 0}}, {{20, 0}, {10, 0}}, 1, 0, {{0, 0}, {10, 0}}},
      {"reversed, turned", {{0, 0}, {10, 0}}, {{20, 0}, {10, 0}}, 0, 1, {{0, 0}, {10, 0}, {20, 0}}},
      {"apart", {{0, 0}, {10, 0}}, {{11, 0}, {20, 0}}, 0, 0, {{0, 0}, {10, 0}}},
      {"differs after the shared vertex", {{0, 0}, {10, 0}, {20, 0}}, {{10, 0}, {20, 5}}, 1, 0,
       {{0, 0}, {10, 0}, {20, 0}}},
      {"empty other", {{0, 0}, {10, 0}}, {}, 0, 0, {{0, 0}, {10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine p = Poly(c.target);
    ASSERT_EQ(p.Bind(Poly(c.other), c.keep), c.result);
    EXPECT_TRUE(Is(p, c.out));
  }
  // A closed target is walked on from its vertex 0 past its last vertex, as
  // far round as other runs: every other on the ring lies on it.
  struct RingCase {
    const char* what;
    Pts other;
    int result;
  } rings[] = {
      {"past the last vertex", {{0, 10}, {0, 0}, {10, 0}}, 1},
      {"once round back to the shared vertex", {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}, 1},
      {"more than once round", {{0, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 1},
      {"leaves the ring after its closing vertex", {{0, 10}, {0, 0}, {10, 5}}, 0},
  };
  const Pts square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const RingCase& c : rings) {
    SCOPED_TRACE(c.what);
    CDtPolyLine sq = Poly(square, 1);
    EXPECT_EQ(CDtPolyLine::BindFor(&sq, Poly(c.other)), c.result);
    EXPECT_TRUE(Is(sq, square));  // a closed target is never extended
  }
}

TEST(GeoPolyLineEdit, ConvertArc) {
  const DPoint c{0, 0};
  const CDtArc quarter(&c, 10, 0, 90, 0, 0);
  CDtPolyLine p;
  ASSERT_EQ(p.ConvertAdd(&quarter, 2, 0), 1);
  ASSERT_EQ(p.GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    DPoint v{0, 0};
    p.GetPoint(i, &v);
    EXPECT_NEAR(std::hypot(v.x, v.y), 10, 1e-9);
    EXPECT_NEAR(atan2d(v.y, v.x), 45 * i, 1e-9);
  }
  CDtPolyLine out;
  ASSERT_EQ(out.ConvertAdd(&quarter, 2, 1), 1);
  DPoint v{0, 0};
  out.GetPoint(1, &v);
  EXPECT_NEAR(std::hypot(v.x, v.y), 10 / cosd(22.5), 1e-9);
  // Appended after a vertex at the start: that vertex is not repeated.
  CDtPolyLine joined = Poly({{-5, 0}, {10, 0}});
  joined.ConvertAdd(&quarter, 4, 0);
  EXPECT_EQ(joined.GetCount(), 6);
  // Clockwise arcs run their own way.
  const CDtArc cw(&c, 10, 90, 0, 0, 1);
  CDtPolyLine down;
  down.ConvertAdd(&cw, 3, 0);
  down.GetPoint(3, &v);
  EXPECT_NEAR(v.x, 10, 1e-9);
  EXPECT_NEAR(v.y, 0, 1e-9);

  const CDtArc zero(&c, 0, 0, 90, 0, 0);
  EXPECT_EQ(p.ConvertAdd(&zero, 4, 0), 0);
  EXPECT_EQ(p.ConvertAdd(&quarter, 0, 0), 0);
}

TEST(GeoPolyLineEdit, ConvertArcByChordHeight) {
  const DPoint c{0, 0};
  const CDtArc quarter(&c, 10, 0, 90, 0, 0);
  struct Case {
    const char* what;
    double height;
    int mode;
    int result;
  } cases[] = {
      {"fine, on the arc", 0.01, 1, static_cast<int>(90 / atan2d(std::sqrt(100 - 9.99 * 9.99), 9.99)) + 1},
      {"fine, straddling", 0.01, 0, -2},
      {"zero height", 0, 0, -1},
      {"beyond the diameter", 25, 1, 1},
      {"negative height", -0.5, 1, -2},
      {"not a number", kNaN, 1, -1},
  };
  for (const Case& c0 : cases) {
    SCOPED_TRACE(c0.what);
    CDtPolyLine p;
    const int n = p.ConvertAdd(&quarter, c0.height, c0.mode);
    if (c0.result >= -1) {
      EXPECT_EQ(n, c0.result);
    } else {
      EXPECT_GT(n, 0);
    }
    if (n < 0) continue;
    // Every chord keeps within the height of the arc.
    for (int i = 0; i + 1 < p.GetCount(); ++i) {
      DPoint a{0, 0}, b{0, 0};
      p.GetPoint(i, &a);
      p.GetPoint(i + 1, &b);
      const double mid = std::hypot((a.x + b.x) / 2, (a.y + b.y) / 2);
      EXPECT_LE(std::fabs(mid - 10), std::fmin(std::fabs(c0.height), 20) + 1e-9);
    }
  }
}

// A full circle spans a whole turn, whatever its two angles say; an arc
// whose chord height needs a single division still gets its end vertex.
TEST(GeoPolyLineEdit, ConvertWholeCircleAndSingleDivision) {
  const DtArc circle{{0, 0}, 10, 0, 0, DTARC_FULL};
  CDtPolyLine ring;
  ASSERT_EQ(ring.ConvertAdd(&circle, 4, 0), 1);
  EXPECT_TRUE(Is(ring, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}}));

  const DPoint c{0, 0};
  const CDtArc quarter(&c, 10, 0, 90, 0, 0);
  CDtPolyLine one;
  // Height 15: the half angle of the chord (120 degrees) exceeds the sweep.
  EXPECT_EQ(one.ConvertAdd(&quarter, 15.0, 0), 0);
  EXPECT_TRUE(Is(one, {{17.5, 0}, {0, 17.5}}));
  // The polyline already ends at the start vertex: the single division adds
  // the end vertex once, with no segment of zero length after it.
  CDtPolyLine after = Poly({{17.5, 0}});
  EXPECT_EQ(after.ConvertAdd(&quarter, 15.0, 0), 1);
  EXPECT_TRUE(Is(after, {{17.5, 0}, {0, 17.5}}));
}

TEST(GeoPolyLineEdit, ShortenAndCorners) {
  const Pts l = {{0, 0}, {10, 0}, {10, 10}};
  struct Case {
    const char* what;
    Pts in;
    int closed;
    double length;
    Pts out;
  } cases[] = {
      {"inside a segment", l, 0, 15, {{0, 0}, {10, 0}, {10, 5}}},
      {"at a vertex", l, 0, 10, {{0, 0}, {10, 0}}},
      {"zero", l, 0, 0, {}},
      {"longer than the polyline", l, 0, 50, l},
      {"negative", l, 0, -5, l},
      {"not a number", l, 0, kNaN, l},  // no segment reaches it: nothing is lost
      {"on the closing segment", {{0, 0}, {10, 0}, {10, 10}}, 1, 25, {{0, 0}, {10, 0}, {10, 10}, {6.4644660940672622, 6.4644660940672622}}},
      // A cut loop is open: its closing segment would add length back.
      {"closed, inside a segment", l, 1, 15, {{0, 0}, {10, 0}, {10, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine p = Poly(c.in, c.closed);
    ASSERT_EQ(p.Shorten(c.length), 1);
    EXPECT_TRUE(Is(p, c.out));
    if (c.length > 0 && c.length < Poly(c.in, c.closed).GetLength()) {
      EXPECT_EQ(p.IsClose(), 0);
      EXPECT_NEAR(p.GetLength(), c.length, 1e-9);
    }
  }
  const CDtPolyLine bent = Poly({{0, 0}, {10, 0}, {20, 1}, {20, 10}});
  EXPECT_EQ(bent.FindCorner(30, 0, 0), 2);
  EXPECT_EQ(bent.FindCorner(100, 0, 0), -1);
  EXPECT_EQ(bent.FindCorner(30, 0, 7), -1);
  EXPECT_EQ(Poly({{0, 0}, {10, 0}, {11, 0}}).FindCorner(0, 5, 0), 1);
  EXPECT_EQ(Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1).FindCorner(30, 0, 0), 1);
  EXPECT_EQ(Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1).FindCorner(30, 0, 2), 3);
  EXPECT_EQ(Poly({{0, 0}, {10, 0}, {20, 0}}, 1).FindCorner(30, 0, 1), 2);
  // From the closing segment only the corner at vertex 0 is left: the vertex count.
  EXPECT_EQ(Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1).FindCorner(30, 0, 3), 4);
}

TEST(GeoPolyLineEdit, SortOnLine) {
  const CDtPolyLine p = Poly({{0, 0}, {10, 0}, {10, 10}});
  CDPointArray pts;
  for (const DPoint& q : Pts{{10, 8}, {3, 0}, {50, 50}, {10, 0}, {1, 0}, {10, 2}}) pts.Add(q);
  p.SortOnLineArray(&pts);
  const Pts want = {{1, 0}, {3, 0}, {10, 0}, {10, 2}, {10, 8}};
  ASSERT_EQ(pts.GetSize(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(pts[i].x, want[static_cast<size_t>(i)].x);
    EXPECT_EQ(pts[i].y, want[static_cast<size_t>(i)].y);
  }
}

// Distance from p to the nearest segment of the polyline.
double DistanceTo(const CDtPolyLine& pl, const DPoint& p) {
  double best = 1e300;
  DtLine s{};
  for (int i = 0; pl.GetDtLine(i, &s); ++i) {
    const double dx = s.end.x - s.start.x, dy = s.end.y - s.start.y;
    const double L = dx * dx + dy * dy;
    double t = L > 0 ? ((p.x - s.start.x) * dx + (p.y - s.start.y) * dy) / L : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, std::hypot(s.start.x + t * dx - p.x, s.start.y + t * dy - p.y));
  }
  return best;
}

TEST(GeoPolyLineOffset, Offset) {
  struct Case {
    const char* what;
    Pts in;
    int closed;
    double d;
    int side;
    Pts out;
  } cases[] = {
      {"right", {{0, 0}, {10, 0}, {10, 10}}, 0, 1, 1, {{0, -1}, {11, -1}, {11, 10}}},
      {"left", {{0, 0}, {10, 0}, {10, 10}}, 0, 1, -1, {{0, 1}, {9, 1}, {9, 10}}},
      {"side 0 is right", {{0, 0}, {10, 0}, {10, 10}}, 0, 1, 0, {{0, -1}, {11, -1}, {11, 10}}},
      {"closed square inwards", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 1, -1, {{1, 1}, {9, 1}, {9, 9}, {1, 9}}},
      {"closed square outwards", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1, 1, 1,
       {{-1, -1}, {11, -1}, {11, 11}, {-1, 11}}},
      {"straight run", {{0, 0}, {5, 0}, {10, 0}}, 0, 2, -1, {{0, 2}, {10, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CDtPolyLine src = Poly(c.in, c.closed);
    CDtPolyLine p = src;
    ASSERT_EQ(p.Offset(c.d, c.side), 1);
    EXPECT_TRUE(Is(p, c.out));
    EXPECT_EQ(p.IsClose(), c.closed);
    // Measured back, every segment middle lies at the distance and no vertex nearer.
    DtLine s{};
    for (int i = 0; p.GetDtLine(i, &s); ++i) {
      const DPoint m{(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2};
      EXPECT_NEAR(DistanceTo(src, m), c.d, 1e-9);
      EXPECT_GE(DistanceTo(src, s.start), c.d - 1e-9);
    }
  }
  // Side 0 offsets to the right as side 1 does, also at a sharp corner that
  // turns the other way: that corner lies outside the offset and stays.
  struct SideCase {
    const char* what;
    Pts in;
  } sides[] = {
      {"sharp left turn", {{0, 0}, {10, 0}, {0, 1}}},
      {"sharp right turn", {{0, 0}, {10, 0}, {0, -1}}},
      {"zigzag", {{0, 0}, {10, 0}, {0, 1}, {10, 2}, {0, 3}}},
  };
  for (const SideCase& c : sides) {
    SCOPED_TRACE(c.what);
    CDtPolyLine zero = Poly(c.in), one = Poly(c.in);
    zero.Offset(2, 0);
    one.Offset(2, 1);
    std::vector<DPoint> want(static_cast<size_t>(one.GetCount()));
    for (int i = 0; i < one.GetCount(); ++i) one.GetPoint(i, &want[static_cast<size_t>(i)]);
    EXPECT_TRUE(Is(zero, want));
  }
  // A sharp inner corner is cut so that the offset does not turn inside out.
  CDtPolyLine sharp = Poly({{0, 0}, {10, 0}, {0, 1}});
  sharp.Offset(2, -1);
  for (int i = 0; i < sharp.GetCount(); ++i) {
    DPoint v{0, 0};
    sharp.GetPoint(i, &v);
    EXPECT_GE(DistanceTo(Poly({{0, 0}, {10, 0}, {0, 1}}), v), 2 - 1e-6);
  }
}

TEST(GeoPolyLineOffset, ConnectAndCutCorners) {
  CDtPolyLine p = Poly({{0, 0}, {10, 0}});
  const DtLine s{{5, 0}, {5, 10}};
  p.ConnectDt(&s, 1);
  EXPECT_TRUE(Is(p, {{0, 0}, {5, 0}, {5, 10}}));

  struct Case {
    const char* what;
    DtLine seg;
    Pts out;
  } cases[] = {
      {"back along the last segment", {{10, 0}, {0, 0}}, {{0, 0}}},
      {"back onto it", {{10, 0}, {4, 0}}, {{0, 0}, {4, 0}}},
      {"back beyond its start", {{10, 0}, {-5, 0}}, {{0, 0}, {0, 0}, {-5, 0}}},
      {"parallel apart", {{0, 1}, {10, 1}}, {{0, 0}, {10, 0}, {0, 1}, {10, 1}}},
      {"continuing", {{10, 0}, {20, 0}}, {{0, 0}, {10, 0}, {20, 0}}},
      {"short of the corner", {{12, 2}, {12, 10}}, {{0, 0}, {12, 0}, {12, 10}}},
      {"beyond the corner", {{12, -2}, {12, 10}}, {{0, 0}, {12, 0}, {12, 10}}},
      {"turning back past the end", {{12, 5}, {12, 10}}, {{0, 0}, {12, 0}, {12, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine q = Poly({{0, 0}, {10, 0}});
    q.ConnectDt(&c.seg, 1);
    EXPECT_TRUE(Is(q, c.out));
  }
  CDtPolyLine run = Poly({{0, 0}, {5, 0}, {10, 0}, {10, 10}});
  CDtPolyLine copy = run;
  copy.Offset(0, 1);
  EXPECT_TRUE(Is(copy, {{0, 0}, {10, 0}, {10, 10}}));
  CDtPolyLine spike = Poly({{0, 0}, {10, 0}, {0, 0.0000001}, {0, 10}});
  spike.Offset(1, 1);
  EXPECT_EQ(spike.GetCount(), 2);
}

// Spikes of a closed polyline at its last vertex go; the closing vertex the
// walk appends is taken off again, and a last vertex equal to vertex 0 goes
// with the spike it starts.
TEST(GeoPolyLineOffset, ClosedSpikesAtTheLastVertex) {
  struct Exposed : CDtPolyLine {
    using CDtPolyLine::CutSharpCorner;
  };
  struct Case {
    const char* what;
    Pts in, out;
  } cases[] = {
      {"spike back along the closing side", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 20}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
      {"spike from a vertex on vertex 0", {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-5, -5}}, {{0, 0}, {10, 0}, {10, 10}}},
      {"no spike", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine p = Poly(c.in, 1);
    Exposed::CutSharpCorner(&p, 1, 1);
    EXPECT_TRUE(Is(p, c.out));
    EXPECT_TRUE(p.IsClose());
  }
}

TEST(GeoPolyLineEdit, DegenerateInput) {
  const Pts sets[] = {{}, {{1, 1}}, {{1, 1}, {1, 1}, {1, 1}}, {{0, 0}, {kNaN, 1}, {2, 2}}, {{0, 0}, {kInf, 0}, {1, 1}},
                      {{0, 0}, {1e300, 1e300}, {-1e300, 0}}};
  const DtArc arcs[] = {{{0, 0}, 1, 0, 90, 0}, {{0, 0}, kNaN, 0, 90, 0}, {{0, 0}, 1, kInf, 90, 0}};
  for (const Pts& s : sets) {
    for (int closed = 0; closed < 2; ++closed) {
      const CDtPolyLine p = Poly(s, closed);
      CDtPolyLine a, b;
      const DPoint at{1, 1};
      EXPECT_GE(p.Divide(&at, &a, &b), 0);
      CDtPolyLine c1, c2;
      EXPECT_GE(p.Divide(p, &c1, &c2), 0);
      CDtPolyLine m = p;
      m.Bind(0);
      m = p;
      m.Bind(1);
      m = p;
      EXPECT_GE(m.Bind(p, 0), 0);
      m = p;
      EXPECT_EQ(m.Shorten(1), 1);
      m = p;
      EXPECT_EQ(m.Offset(1, 1), 1);
      m = p;
      EXPECT_EQ(m.Offset(kNaN, -1), 1);
      p.FindCorner(10, 2, 0);
      CDPointArray pts;
      pts.Add(DPoint{1, 1});
      p.SortOnLineArray(&pts);
      for (const DtArc& arc : arcs) {
        m = p;
        m.ConvertAdd(&arc, 4, 0);
        m = p;
        m.ConvertAdd(&arc, 0.1, 0);
      }
    }
  }
}

}  // namespace geo_polyline_edit_test

namespace geo_polyline_edit_test {

TEST(GeoPolyLineEdit, TipOffEverySegmentLeavesThePolyline) {
  const Pts l = {{0, 0}, {10, 0}, {10, 10}};
  for (int closed = 0; closed < 2; ++closed) {
    CDtPolyLine p = Poly(l, closed);
    const DPoint off{3, 1}, on{5, 0};
    EXPECT_EQ(p.SetTipPoint(&off, nullptr), 0);
    EXPECT_EQ(p.SetTipPoint(nullptr, &off), 0);
    EXPECT_EQ(p.SetTipPoint(&on, &off), 0);
    EXPECT_TRUE(Is(p, l));
    EXPECT_EQ(p.IsClose(), closed);
  }
  CDtPolyLine p = Poly(l);
  const DPoint on{5, 0};
  EXPECT_EQ(p.SetTipPoint(&on, nullptr), 1);
  EXPECT_TRUE(Is(p, {{5, 0}, {10, 0}, {10, 10}}));
}

}  // namespace geo_polyline_edit_test
