// Tests kernel/geometry/DtArcLineSearch.cpp.
// Arc-line chain: vertex and element search, distances, the element walk,
// division at a point, conversion from ellipses and polylines, and
// degenerate chains.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtPolyLine.h"

namespace arcline_search_test {

struct V {
  double x, y, h;
};

CDtArcLine Chain(std::initializer_list<V> v, int closed = 0) {
  CDtArcLine c;
  for (const V& a : v) {
    const DPoint p{a.x, a.y};
    c.AddPoint(&p, a.h);
  }
  if (closed) c.SetClose(1, v.size() ? v.begin()->h : 0.0);
  return c;
}

double Sweep(const DtArc& a) {
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  return e - s;
}

struct Seen {
  int flags, number, kind;
  double sweep;
};

int Collect(int flags, int number, const CDtLineArc& e, long data) {
  auto* out = reinterpret_cast<std::vector<Seen>*>(data);
  out->push_back(Seen{flags, number, e.GetEtype(), e.IsArc() ? Sweep(e.m_Arc) : 0.0});
  return number == 1 ? 7 : 0;
}

int StopAtSecond(int, int number, const CDtLineArc&, long) { return number == 1 ? -1 : 0; }

TEST(ArcLineSearch, FindVertices) {
  const CDtArcLine c = Chain({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 5, 0}, {6, 0, 0}});
  const DPoint almost{1 + 1e-8, 0};
  EXPECT_EQ(c.Find(&almost, 0, 0), -1);
  EXPECT_EQ(c.Find(&almost, 0, 1), 1);
  EXPECT_EQ(c.Find(&almost, -3, 1), 1);
  EXPECT_EQ(c.Find(&almost, 2, 1), -1);
  const DPoint p{5, 4};
  double d = 0;
  EXPECT_EQ(c.FindNear(&p, 3, &d), 2);  // vertex 5, counted from the start index
  EXPECT_NEAR(d, 1, 1e-12);
  EXPECT_EQ(c.FindNear(&p, 9, &d), -1);
  EXPECT_EQ(CDtArcLine::FindArray(c.GetData(), c.GetCount(), &p, 1), -1);
  const DPoint between{0.5, 0};
  EXPECT_EQ(CDtArcLine::FindNearArray(c.GetData(), c.GetCount(), &between, nullptr), 0);  // earliest wins
}

TEST(ArcLineSearch, NearestElementAndDistance) {
  const CDtArcLine c = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const DPoint p{10 + 3, 5};
  double d = 0;
  DtLine link{};
  EXPECT_EQ(c.FindNearElem(&p, 0, &d, &link), 1);
  EXPECT_NEAR(d, 3, 1e-12);
  EXPECT_NEAR(link.end.x, 10, 1e-12);
  // Two elements within the tolerance of each other: the first keeps its place.
  const CDtArcLine corner = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  const DPoint diag{12, -2 + 1e-8};
  EXPECT_EQ(corner.FindNearElem(&diag, 0, &d, nullptr), 0);
  EXPECT_NEAR(c.GetDistance(&p, &link), 3, 1e-12);
  DPoint foot{7, 7};
  double fd = -1;
  EXPECT_EQ(c.Perln(&p, &foot, &fd), 0);
  EXPECT_NEAR(foot.y, 5, 1e-12);
  const CDtArcLine empty;
  foot = DPoint{7, 7};
  EXPECT_EQ(empty.Perln(&p, &foot, &fd), 0);
  EXPECT_EQ(foot.x, 7);
  EXPECT_EQ(empty.GetDistance(&p), 1.7e308);
  EXPECT_EQ(empty.FindNearElem(&p, 0, &d, nullptr), -1);
}

TEST(ArcLineSearch, ElementWalk) {
  const CDtArcLine circle = Chain({{1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {0, -1, -1}}, 1);
  std::vector<Seen> seen;
  EXPECT_EQ(circle.LoopElem(1, Collect, reinterpret_cast<long>(&seen)), 0);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].flags, 16 | 32);
  EXPECT_EQ(seen[0].number, 0);
  EXPECT_EQ(seen[0].kind, 2);
  EXPECT_NEAR(seen[0].sweep, 360, 1e-6);
  seen.clear();
  EXPECT_EQ(circle.LoopElem(0, Collect, reinterpret_cast<long>(&seen)), 7);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[3].number, 3);
  EXPECT_EQ(seen[3].flags, 32);
  EXPECT_EQ(circle.LoopElem(0, StopAtSecond, 0), -1);
  seen.clear();
  EXPECT_EQ(circle.LoopElem(0, Collect, reinterpret_cast<long>(&seen), 2), 7);
  EXPECT_EQ(seen.size(), 2u);
}

TEST(ArcLineSearch, Divide) {
  const CDtArcLine c = Chain({{0, 0, 0}, {10, 0, 0}, {12, 0, 1}, {12, 5, 0}});
  CDtArcLine a, b;
  const DPoint inner{10, 0};
  ASSERT_EQ(c.Divide(&inner, &a, &b), 1);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(b.GetCount(), 3);
  const DPoint onArc{11, 1};
  ASSERT_EQ(c.Divide(&onArc, &a, &b), 1);
  ASSERT_EQ(a.GetCount(), 3);
  double h = 0;
  DPoint p;
  a.GetPoint(2, &p, &h);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(b.GetCount(), 3);
  const DPoint tip{0, 0};
  EXPECT_EQ(c.Divide(&tip, &a, &b), 0);
  const DPoint off{50, 50};
  ASSERT_EQ(c.Divide(&off, &a, &b), 1);
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(b.GetCount(), 0);
  const CDtArcLine sq = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1);
  EXPECT_EQ(sq.Divide(&off, &a, &b), 0);  // a closed chain has no tip points
}

DtEllipse Ellipse(double r1, double r2, double s, double e, uint16_t flags) {
  DtEllipse el;
  el.center = DPoint{0, 0};
  el.radius1 = r1;
  el.radius2 = r2;
  el.rotation = 0;
  el.start = s;
  el.end = e;
  el.flags = flags;
  return el;
}

TEST(ArcLineConvert, DivideEllipse) {
  CDtArcLine c;
  const DtEllipse circle = Ellipse(5, 5, 0, 360, DTARC_FULL);
  EXPECT_EQ(c.DivideEllipse(&circle, 16), 1);
  EXPECT_TRUE(c.IsClose());
  ASSERT_EQ(c.GetCount(), 16);
  for (int i = 0; i < 16; ++i) {
    CDtLineArc e;
    c.GetDt(i, &e);
    ASSERT_TRUE(e.IsArc()) << i;
    EXPECT_NEAR(e.m_Arc.radius, 5, 1e-9);
    EXPECT_NEAR(Sweep(e.m_Arc), 22.5, 1e-6);
  }
  EXPECT_EQ(c.DivideEllipse(&circle, 3), 1);
  ASSERT_EQ(c.GetCount(), 7);
  std::vector<double> sweeps;
  for (int i = 0; i < 7; ++i) {
    CDtLineArc e;
    c.GetDt(i, &e);
    ASSERT_TRUE(e.IsArc());
    sweeps.push_back(Sweep(e.m_Arc));
  }
  EXPECT_NEAR(sweeps[0], 40, 1e-6);
  EXPECT_NEAR(sweeps[6], 120, 1e-6);
  // A clockwise elliptic arc in one piece of less than 90 degrees.
  const DtEllipse small = Ellipse(10, 5, 60, 0, DTARC_CW);
  EXPECT_EQ(c.DivideEllipse(&small, 1), 1);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_FALSE(c.IsClose());
  double h = 0;
  DPoint p;
  c.GetPoint(1, &p, &h);
  EXPECT_GT(h, 0);  // clockwise
  EXPECT_NEAR(p.x, 10, 1e-9);
}

TEST(ArcLineConvert, PolylineFitting) {
  // A closed polyline sampled from a circle of radius 10.
  std::vector<DPoint> pts;
  for (int k = 0; k < 72; ++k) pts.push_back(DPoint{10 * std::cos(k * M_PI / 36), 10 * std::sin(k * M_PI / 36)});
  CDtPolyLine circle(pts.data(), static_cast<int>(pts.size()), 1);
  CDtArcLine c;
  ASSERT_EQ(c.Convert(circle, 0.01, 0), 1);
  int arcs = 0;
  double total = 0;
  const int elems = c.IsClose() ? c.GetCount() : c.GetCount() - 1;
  for (int i = 0; i < elems; ++i) {
    CDtLineArc e;
    c.GetDt(i, &e);
    if (e.IsArc()) {
      ++arcs;
      total += Sweep(e.m_Arc);
      EXPECT_NEAR(e.m_Arc.radius, 10, 1e-6);
      EXPECT_LE(Sweep(e.m_Arc), 180 + 1e-9);
    }
  }
  EXPECT_GE(arcs, 2);
  EXPECT_LE(arcs, 3);
  // The growth stops at the last sample; the closing piece back to the first
  // point stays a straight element of the polyline, and the chain stays open.
  EXPECT_NEAR(total, 355, 1e-6);
  EXPECT_FALSE(c.IsClose());
  DPoint s, e;
  c.GetTipPoint(&s, &e);
  EXPECT_NEAR(s.x, e.x, 1e-12);
  // A 45-degree corner is cut with angle 30 and kept in one run with 0.
  const DPoint l[5] = {{0, 0}, {1, 0}, {2, 0}, {2 + std::sqrt(0.5), std::sqrt(0.5)}, {2 + 2 * std::sqrt(0.5), 2 * std::sqrt(0.5)}};
  CDtPolyLine bent(l, 5, 0);
  ASSERT_EQ(c.Convert(bent, 0.001, 30), 1);
  EXPECT_EQ(c.GetCount(), 5);
  DPoint corner;
  c.GetPoint(2, &corner);
  EXPECT_NEAR(corner.x, 2, 1e-12);
  // Collinear points and a two-point polyline stay straight.
  const DPoint three[3] = {{0, 0}, {1, 0}, {2, 0}};
  ASSERT_EQ(c.Convert(CDtPolyLine(three, 3, 0), 0.001, 0), 1);
  EXPECT_EQ(c.GetCount(), 3);
  ASSERT_EQ(c.Convert(CDtPolyLine(three, 2, 0), 0.001, 0), 1);
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(c.Convert(CDtPolyLine(), 0.001, 0), 0);
  EXPECT_EQ(c.Convert(CDtPolyLine(three, 1, 0), 0.001, 10), 0);
}

// Convert cuts the polyline into runs at a change of direction of at least
// the angle and where one segment is more than three times as long as the
// one before; each run is fitted alone, so no arc spans a cut.
TEST(ArcLineConvert, RunsAreCutAtCornersAndLengthJumps) {
  struct Case {
    const char* name;
    std::vector<DPoint> pts;
    double angle;
    int vertices;
    int arcs;
  } const cases[] = {
      {"right angle, no cutting: one half circle", {{0, 0}, {1, 1}, {2, 0}}, 0, 2, 1},
      {"right angle cut at 30 degrees: two lines", {{0, 0}, {1, 1}, {2, 0}}, 30, 3, 0},
      {"right angle below a 100-degree limit: one half circle", {{0, 0}, {1, 1}, {2, 0}}, 100, 2, 1},
      {"gentle bend, lengths 1 and 2: one arc", {{0, 0}, {1, 0}, {3, 0.1}}, 60, 2, 1},
      {"gentle bend, lengths 1 and 4: cut, two lines", {{0, 0}, {1, 0}, {5, 0.1}}, 60, 3, 0},
      {"gentle bend, lengths 4 and 1: cut, two lines", {{0, 0}, {4, 0}, {5, 0.03}}, 60, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArcLine chain;
    ASSERT_EQ(chain.Convert(CDtPolyLine(c.pts.data(), static_cast<int>(c.pts.size()), 0), 0.001, c.angle), 1);
    EXPECT_EQ(chain.GetCount(), c.vertices);
    int arcs = 0;
    for (int i = 0; i + 1 < chain.GetCount(); ++i) {
      CDtLineArc e;
      ASSERT_TRUE(chain.GetDt(i, &e));
      arcs += e.IsArc() ? 1 : 0;
    }
    EXPECT_EQ(arcs, c.arcs);
    DPoint s{}, e{};
    chain.GetTipPoint(&s, &e);
    EXPECT_NEAR(e.x, c.pts.back().x, 1e-12);
    EXPECT_NEAR(e.y, c.pts.back().y, 1e-12);
  }
}

TEST(ArcLineDegenerate, NeverHangsOrCrashes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<CDtArcLine> chains;
  chains.push_back(CDtArcLine());
  chains.push_back(Chain({{1, 1, 0}}));
  chains.push_back(Chain({{1, 1, 0}}, 1));
  chains.push_back(Chain({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}}));
  chains.push_back(Chain({{0, 0, 0}, {nan, 0, 0}, {5, nan, 3}}));
  chains.push_back(Chain({{0, 0, 0}, {1, 0, 1e300}, {2, 0, -1e300}}, 1));
  chains.push_back(Chain({{0, 0, 0}, {2, 0, 1}, {2, 0, 1}, {0, 0, 1}}, 1));
  for (size_t k = 0; k < chains.size(); ++k) {
    const CDtArcLine& base = chains[k];
    CDtArcLine c(base);
    c.Bind(0);
    c = base;
    c.Bind(1);
    c = base;
    c.BindArc();
    c = base;
    c.Turn();
    c.Normalize();
    c.CheckClose();
    (void)c.GetLength();
    (void)c.IsCircle();
    DRect r{0, 0, 0, 0};
    c.GetMaxRect(&r, 0);
    c = base;
    c.DelMiniData(0.5, 1);
    c = base;
    const DPoint p{1, 0};
    (void)c.GetDistance(&p);
    c.FindNearElem(&p, 0, nullptr, nullptr);
    c.Perln(&p, nullptr, nullptr);
    CDtArcLine a, b;
    c.Divide(&p, &a, &b);
    c.LoopElem(1, StopAtSecond, 0);
    c.SetTipPoint(&p, &p);
    c = base;
    CDtLine line(0, 0, 3, nan);
    c.AddDtLine(line);
    CDtArc arc;
    arc.radius = 1e300;
    arc.end = 90;
    c.AddDtArc(arc);
    CDtArc nanArc;
    nanArc.radius = nan;
    c.AddDtArc(nanArc);
    SUCCEED() << k;
  }
  DtEllipse bad = Ellipse(5, nan, 0, 360, DTARC_FULL);
  CDtArcLine e;
  EXPECT_EQ(e.DivideEllipse(&bad, 4), 0);
  bad = Ellipse(5, 1e-9, 0, 90, 0);
  e.DivideEllipse(&bad, 3);
  bad = Ellipse(5, 2, nan, 90, 0);
  EXPECT_EQ(e.DivideEllipse(&bad, 3), 0);
  const DPoint weird[4] = {{0, 0}, {nan, 1}, {2, 2}, {2, 2}};
  e.Convert(CDtPolyLine(weird, 4, 1), 0.1, 0);
  e.Convert(CDtPolyLine(weird, 4, 1), 0.1, 20);
  CDtArcLine::GetTurnArcArray().RemoveAll();
}

}  // namespace arcline_search_test
