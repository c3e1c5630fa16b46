// Tests kernel/search/RoLoop.cpp (IsCross) and kernel/geometry/DtArcLineCross.cpp (GetCrossPoint of a chain
// and along a line).
// Both pass over elements by their boxes before testing them: on random loops
// of lines and arcs they must find what testing every element finds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "base/roCalBase.h"
#include "geometry/DtArcLineWork.h"
#include "search/RoLoop.h"

namespace loop_cross_filter_test {

// A closed loop round (cx, cy) of n vertices at random radii in [r/2, r];
// about a third of the elements are arcs bulging to either side.
CRoLoop RandomLoop(std::mt19937& rng, double cx, double cy, double r, int n) {
  std::uniform_real_distribution<double> rad(0.5 * r, r), unit(0.0, 1.0);
  std::vector<DPoint> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * (i + 0.8 * unit(rng)) / n, q = rad(rng);
    pts.push_back(DPoint{cx + q * std::cos(a), cy + q * std::sin(a)});
  }
  CRoLoop l;
  double closing = 0;
  for (int i = 0; i < n; ++i) {
    const DPoint& p = pts[i];
    const DPoint& prev = pts[(i + n - 1) % n];
    const double L = std::hypot(p.x - prev.x, p.y - prev.y);
    double h = 0;
    if (unit(rng) < 0.35) h = (unit(rng) < 0.5 ? -1 : 1) * L * (0.5 + 2 * unit(rng));
    if (i == 0) closing = h;
    l.AddPoint(&p, i == 0 ? 0.0 : h);
  }
  l.SetClose(1, closing);
  l.ResetInfo(3);
  l.SetDir(l.CDtArcLine::CheckDir());
  return l;
}

// IsCross as a scan of every pair of elements.
int PlainIsCross(const CRoLoop& a, const CRoLoop& b) {
  const int m = b.IsClose() ? b.GetCount() : b.GetCount() - 1;
  for (int i = 0; i < m; ++i) {
    CDtLineArc e;
    if (!b.GetDt(i, &e)) continue;
    DPoint pts[4];
    int cnt = 0;
    const int r = e.IsArc() ? a.FindCrossElem(static_cast<const DtArc*>(e), 0, pts, &cnt)
                            : a.FindCrossElem(static_cast<const DtLine*>(e), 0, pts, &cnt);
    if (r >= 0) return 1;
  }
  return 0;
}

// The point of a closed chain at the given length along it from its start.
DPoint PointAlong(const CDtArcLine& l, double along) {
  for (int i = 0; i < arcline_work::ElemCount(l); ++i) {
    arcline_work::Seg e;
    arcline_work::ElemSeg(l, i, &e);
    const double len = arcline_work::SegLength(e);
    if (along <= len || i + 1 == arcline_work::ElemCount(l)) return arcline_work::PointAt(e, along / len);
    along -= len;
  }
  return DPoint{0, 0};
}

TEST(LoopCrossFilterTest, IsCrossFindsWhatTheFullScanFinds) {
  std::mt19937 rng(40);
  std::uniform_real_distribution<double> pos(-140, 140), size(2, 60), unit(0, 1);
  struct Case {
    int outerVertices;
    int innerVertices;
  };
  const Case cases[] = {{12, 4}, {60, 9}, {300, 20}, {40, 40}};
  for (const Case& c : cases) {
    int crossing = 0;
    for (int k = 0; k < 150; ++k) {
      const CRoLoop a = RandomLoop(rng, 0, 0, 120, c.outerVertices);
      CRoLoop b = RandomLoop(rng, pos(rng), pos(rng), size(rng), c.innerVertices);
      if (k % 5 == 0) {
        // A vertex of b on a vertex of a, or just off it: touches and near misses.
        ArcLine v{};
        a.GetDt(k % a.GetCount(), &v);
        ArcLine w{};
        b.GetDt(0, &w);
        const double off = (k % 10 == 0) ? 0.0 : 1e-7 * (unit(rng) - 0.5);
        const DPoint moved{v.point.x + off, v.point.y};
        b.SetPoint(0, &moved, w.param);
        b.ResetInfo(3);
      }
      const int expected = PlainIsCross(a, b);
      crossing += expected;
      EXPECT_EQ(a.IsCross(b), expected) << c.outerVertices << "/" << c.innerVertices << " case " << k;
      EXPECT_EQ(b.IsCross(a), PlainIsCross(b, a)) << c.outerVertices << "/" << c.innerVertices << " case " << k;
      // Crossing points come with their length along the chain, counted over
      // the elements passed over too.
      CDPointArray pts, along;
      a.CDtArcLine::GetCrossPoint(b, &pts, &along);
      for (INT_PTR q = 0; q < pts.GetSize(); ++q) {
        const DPoint at = PointAlong(a, along[q].x);
        EXPECT_NEAR(at.x, pts[q].x, 1e-6) << "case " << k << " crossing " << q;
        EXPECT_NEAR(at.y, pts[q].y, 1e-6) << "case " << k << " crossing " << q;
      }
    }
    // The table holds crossing and separate pairs alike.
    EXPECT_GT(crossing, 10);
    EXPECT_LT(crossing, 140);
  }
}

// Crossings of the line through p at the angle with every element, counted
// directly; false when one falls near an element's end (where the count
// depends on the neighbours).
bool CountLineCrossings(const CDtArcLine& l, const DPoint& p, double angle, int* count) {
  const DPoint u{std::cos(angle * M_PI / 180), std::sin(angle * M_PI / 180)};
  const arcline_work::Seg line =
      arcline_work::MakeLine(DPoint{p.x - 1e4 * u.x, p.y - 1e4 * u.y}, DPoint{p.x + 1e4 * u.x, p.y + 1e4 * u.y});
  *count = 0;
  for (int i = 0; i < arcline_work::ElemCount(l); ++i) {
    arcline_work::Seg e;
    arcline_work::ElemSeg(l, i, &e);
    std::vector<arcline_work::Hit> hits;
    arcline_work::Intersect(line, e, roCalErrDistGet(), hits);
    for (const arcline_work::Hit& h : hits) {
      if (std::hypot(h.p.x - e.a.x, h.p.y - e.a.y) < 1e-3 || std::hypot(h.p.x - e.b.x, h.p.y - e.b.y) < 1e-3)
        return false;
      ++*count;
    }
  }
  return true;
}

TEST(LoopCrossFilterTest, CrossingsAlongALineMatchEveryElement) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> pos(-150, 150), ang(0, 360);
  const int sizes[] = {8, 50, 400};
  for (int n : sizes) {
    int compared = 0;
    for (int k = 0; k < 20; ++k) {
      const CRoLoop l = RandomLoop(rng, 0, 0, 120, n);
      for (int j = 0; j < 25; ++j) {
        const DPoint p{pos(rng), pos(rng)};
        const double a = j % 2 ? 3.0 : ang(rng);
        int expected = 0;
        if (!CountLineCrossings(l, p, a, &expected)) continue;
        CDPointArray found;
        EXPECT_EQ(l.CDtArcLine::GetCrossPoint(&p, a, &found), expected)
            << n << " vertices, loop " << k << " point " << j;
        ++compared;
      }
    }
    EXPECT_GT(compared, 300);
  }
}

}  // namespace loop_cross_filter_test
