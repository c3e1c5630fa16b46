// Tests kernel/base/RoDPointArray.cpp.
// Point arrays: array semantics, point-set operations and orderings.
#include <gtest/gtest.h>

#include <cstdlib>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/RoSyncUI.h"
#include "base/roGeoRecord.h"

namespace point_array_test {

class PointArray : public ::testing::Test {
 protected:
  void SetUp() override { roCalErrDistSet(1e-6); }
  void TearDown() override { roCalErrDistSet(1e-6); }
};

CDPointArray Make(std::initializer_list<DPoint> pts) {
  CDPointArray a;
  for (const DPoint& p : pts) a.Add(p);
  return a;
}

void ExpectPoints(const CDPointArray& a, std::initializer_list<DPoint> expected, const char* what) {
  ASSERT_EQ(a.GetSize(), static_cast<INT_PTR>(expected.size())) << what;
  int i = 0;
  for (const DPoint& p : expected) {
    EXPECT_NEAR(a[i].x, p.x, 1e-12) << what << " #" << i;
    EXPECT_NEAR(a[i].y, p.y, 1e-12) << what << " #" << i;
    ++i;
  }
}

template <class F>
void ExpectInvalidArg(F f) {
  bool thrown = false;
  try {
    f();
  } catch (CInvalidArgException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

// Points appended from a buffer, its own included, arrive whole and in order.
TEST_F(PointArray, AppendingPointsOfAnyBufferKeepsThemInOrder) {
  CDPointArray a = Make({{1, 1}, {2, 2}, {3, 3}});
  const DPoint* own = static_cast<const DPoint*>(a);
  EXPECT_EQ(a.Append(own + 1, 2), 3);  // its own points, while the array grows
  ASSERT_EQ(a.GetSize(), 5);
  const double want[] = {1, 2, 3, 2, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i].x, want[i]) << i;
  std::vector<DPoint> run(300000);
  for (size_t i = 0; i < run.size(); ++i) run[i] = DPoint{double(i), -double(i)};
  CDPointArray b;
  EXPECT_EQ(b.Append(run.data(), int(run.size())), 0);
  EXPECT_EQ(b.Append(run.data(), 2), INT_PTR(run.size()));
  ASSERT_EQ(b.GetSize(), INT_PTR(run.size()) + 2);
  EXPECT_EQ(b[299999].y, -299999.0);
  EXPECT_EQ(b[300001].x, 1.0);
}

TEST_F(PointArray, ArraySemantics) {
  CDPointArray a = Make({{1, 1}, {2, 2}});
  EXPECT_EQ(a.Append(static_cast<const DPoint*>(nullptr), 0), -1);
  const DPoint more[] = {{3, 3}, {4, 4}};
  EXPECT_EQ(a.Append(more, 0), -1);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.Append(more, 2), 2);
  EXPECT_EQ(a.Append(a), 4);  // appending itself doubles it
  EXPECT_EQ(a.GetSize(), 8);
  a.RemoveAt(4, 4);
  const DPoint mid{1.5, 1.5};
  a.InsertAt(1, &mid);
  ExpectPoints(a, {{1, 1}, {1.5, 1.5}, {2, 2}, {3, 3}, {4, 4}}, "insert");
  CDPointArray b(static_cast<const DPoint*>(a), 2);
  ExpectPoints(b, {{1, 1}, {1.5, 1.5}}, "from buffer");
  a.InsertAt(0, &b);
  EXPECT_EQ(a.GetSize(), 7);
  const CDPointArray copy(a);
  EXPECT_EQ(copy.GetSize(), 7);
  ExpectInvalidArg([&] { a.GetAt(7); });
  ExpectInvalidArg([&] { a.RemoveAt(-1, 1); });
  ExpectInvalidArg([&] { a.RemoveAt(5, 3); });
  ExpectInvalidArg([&] { a.SetAt(-1, mid); });
  a.RemoveAll();
  EXPECT_EQ(a.GetSize(), 0);
  EXPECT_EQ(static_cast<DPoint*>(a), nullptr);
}

TEST_F(PointArray, Transforms) {
  CDPointArray a = Make({{1, 0}, {2, 0}});
  const DPoint off{1, 1};
  a.Prll(&off);
  ExpectPoints(a, {{2, 1}, {3, 1}}, "prll");
  const DPoint c{2, 1};
  a.Rote(&c, 90);
  ExpectPoints(a, {{2, 1}, {2, 2}}, "rote");
  const DPoint scale{2, 3};
  a.Zoom(&scale, &c);
  ExpectPoints(a, {{2, 1}, {2, 4}}, "zoom about centre");
  a.Zoom(&scale, nullptr);
  ExpectPoints(a, {{4, 3}, {4, 12}}, "zoom about origin");
}

TEST_F(PointArray, SearchAndDuplicates) {
  const CDPointArray a = Make({{0, 0}, {1, 1}, {5, 5}, {1, 1.0000005}, {9, 9}});
  const DPoint p{1, 1};
  EXPECT_EQ(a.Find(&p, 0, 1), 1);
  EXPECT_EQ(a.Find(&p, 2, 1), 3);
  EXPECT_EQ(a.Find(&p, 2, 0), -1);
  EXPECT_EQ(a.Find(&p, -5, 0), 1);
  double d = -1;
  const DPoint q{8, 8};
  EXPECT_EQ(a.FindNear(&q, 3, &d), 4);  // counted from the start of the array
  EXPECT_DOUBLE_EQ(d, std::sqrt(2.0));
  EXPECT_EQ(a.FindNear(&q, 9, &d), -1);
  EXPECT_EQ(d, 0);
  const DPoint tie[] = {{1, 0}, {-1, 0}};
  const DPoint o{0, 0};
  EXPECT_EQ(CDPointArray::FindNearArray(tie, 2, &o, nullptr), 0);  // the first of equally near
  EXPECT_EQ(CDPointArray::FindNearArray(tie, 0, &o, &d), -1);

  CDPointArray r = Make({{0, 0}, {1, 1}, {0, 0.0000001}, {1, 1}});
  r.RemoveSameAll(1);
  ExpectPoints(r, {{0, 0}, {1, 1}}, "remove same all");
  CDPointArray e = Make({{0, 0}, {0, 0.0000001}, {0, 0}});
  e.RemoveSameAll(0);
  ExpectPoints(e, {{0, 0}, {0, 0.0000001}}, "exact");
  CDPointArray s = Make({{1, 1}, {2, 2}, {1, 1}});
  EXPECT_EQ(s.RemoveSame(&s[0], 1), 1);  // the point may live in the array
  ExpectPoints(s, {{2, 2}}, "remove same");
  EXPECT_EQ(s.RemoveSame(&p, 1), 0);
}

TEST_F(PointArray, BoundsAndReversal) {
  DRect r{1, 1, -1, -1};
  CDPointArray empty;
  EXPECT_EQ(empty.GetMaxRect(&r), 0);
  CDPointArray a = Make({{3, -1}, {-2, 4}});
  EXPECT_EQ(a.GetMaxRect(&r), 1);
  EXPECT_EQ(r.minX, -2);
  EXPECT_EQ(r.minY, -1);
  EXPECT_EQ(r.maxX, 3);
  EXPECT_EQ(r.maxY, 4);
  DRect grown{0, 0, 10, 1};
  a.GetMaxRect(&grown);
  EXPECT_EQ(grown.minX, -2);
  EXPECT_EQ(grown.maxX, 10);
  DRect m{5, 5, 5, 5};
  CDPointArray::MinMaxArray(nullptr, 0, &m);
  EXPECT_EQ(m.minX, 1);
  EXPECT_EQ(m.maxX, -1);

  a.Turn();
  ExpectPoints(a, {{-2, 4}, {3, -1}}, "turn");
  CDPointArray t = Make({{7, 7}});
  CDPointArray::Turn(a, t);
  ExpectPoints(t, {{3, -1}, {-2, 4}}, "static turn");
}

TEST_F(PointArray, SortByDirection) {
  CDPointArray a = Make({{0, 3}, {5, 1}, {-2, -4}, {1, 2}});
  EXPECT_EQ(a.Sort(90.0), 1);
  ExpectPoints(a, {{-2, -4}, {5, 1}, {1, 2}, {0, 3}}, "by y");
  EXPECT_EQ(a.Sort(0.0), 1);
  ExpectPoints(a, {{-2, -4}, {0, 3}, {1, 2}, {5, 1}}, "by x");
  CDPointArray one = Make({{1, 1}});
  EXPECT_EQ(one.Sort(0.0), 0);
  // NaN coordinates do not break the ordering of the others.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CDPointArray n = Make({{3, 0}, {nan, 0}, {1, 0}, {2, 0}});
  EXPECT_EQ(n.Sort(0.0), 1);
  EXPECT_EQ(n[0].x, 1);
  EXPECT_EQ(n[1].x, 2);
  EXPECT_EQ(n[2].x, 3);
}

TEST_F(PointArray, SortAroundCentre) {
  const DPoint c{0, 0};
  struct Case {
    double start;
    int reverse;
    std::vector<DPoint> expected;
  } const cases[] = {
      {0, 0, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
      {0, 1, {{1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
      {-90, 0, {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}},   // -90 is 270
      {720, 0, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},   // 720 is 360
      {90, 1, {{0, 1}, {1, 0}, {0, -1}, {-1, 0}}},
  };
  for (const auto& k : cases) {
    CDPointArray a = Make({{0, -1}, {-1, 0}, {0, 1}, {1, 0}});
    EXPECT_EQ(a.Sort(&c, k.start, k.reverse), 1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(a[i].x, k.expected[i].x, 1e-12) << k.start << " " << k.reverse << " #" << i;
      EXPECT_NEAR(a[i].y, k.expected[i].y, 1e-12) << k.start << " " << k.reverse << " #" << i;
    }
  }
  // A point at the centre takes the start angle.
  CDPointArray b = Make({{0, 1}, {0, 0}});
  b.Sort(&c, 45, 0);
  EXPECT_EQ(b[0].y, 0);
  CDPointArray huge = Make({{0, 1}, {1, 0}});
  EXPECT_EQ(huge.Sort(&c, 1e300, 0), 1);  // terminates
  EXPECT_EQ(huge.Sort(&c, std::numeric_limits<double>::infinity(), 0), 0);
}

TEST_F(PointArray, SortAlongPolyline) {
  DPoint verts[] = {{0, 0}, {10, 0}, {10, 10}};
  const DtPolyLine poly{3, verts, 0};
  CDPointArray a = Make({{10, 5}, {50, 50}, {2, 0}, {10, 0}});
  EXPECT_EQ(a.Sort(&poly, 1), 1);
  ExpectPoints(a, {{2, 0}, {10, 0}, {10, 5}, {50, 50}}, "forward");
  EXPECT_EQ(a.Sort(&poly, 0), 1);
  ExpectPoints(a, {{50, 50}, {10, 5}, {10, 0}, {2, 0}}, "backward");
  const DtPolyLine empty{0, nullptr, 0};
  EXPECT_EQ(a.Sort(&empty, 1), 0);
  EXPECT_EQ(a.Sort(static_cast<const DtPolyLine*>(nullptr), 1), 0);
  // The closing segment of a closed polyline counts.
  const DtPolyLine closed{3, verts, DTPOLY_CLOSED};
  CDPointArray b = Make({{5, 5}, {10, 5}});
  b.Sort(&closed, 1);
  ExpectPoints(b, {{10, 5}, {5, 5}}, "closed");
}

TEST_F(PointArray, NearestNeighbourChain) {
  CDPointArray a = Make({{2, 0}, {1, 0}, {3, 0}});
  const DPoint s{0, 0};
  EXPECT_EQ(a.Sort(&s, 0), 1);
  ExpectPoints(a, {{1, 0}, {2, 0}, {3, 0}}, "chain");
  // Equal distances: with bit 1 clear and equal y offsets, bit 2 picks the smaller x.
  struct Case {
    int flags;
    DPoint first;
  } const cases[] = {
      {0, {1, 0}}, {2, {-1, 0}}, {1, {0, 1}}, {1 | 4, {0, -1}},
  };
  for (const auto& c : cases) {
    CDPointArray b = Make({{1, 0}, {-1, 0}, {0, 1}, {0, -1}});
    b.Sort(&s, c.flags);
    EXPECT_EQ(b[0].x, c.first.x) << c.flags;
    EXPECT_EQ(b[0].y, c.first.y) << c.flags;
  }
}

TEST_F(PointArray, BiasedPath) {
  DPoint pts[] = {{0, 0}, {0, 1}, {1, 0}, {-1, 0}, {0, -1}};
  int ids[] = {10, 11, 12, 13, 14};
  EXPECT_EQ(CDPointArray::SortPath(pts, 5, ids), 1);
  // Same row to the right first.
  EXPECT_EQ(pts[0].x, 0);
  EXPECT_EQ(pts[1].x, 1);
  EXPECT_EQ(pts[1].y, 0);
  EXPECT_EQ(ids[1], 12);
  EXPECT_EQ(ids[0], 10);
  EXPECT_EQ(CDPointArray::SortPath(pts, 0, nullptr), 1);
}

class CountingSync : public CRoSyncUI {
 public:
  explicit CountingSync(int abortAfter) : m_abortAfter(abortAfter) {}
  int IsAbort() override { return ++m_calls > m_abortAfter ? 1 : 0; }
  int m_calls = 0;
  int m_abortAfter;
};

double TourLength(const DPoint* p, int n, bool closed) {
  double len = 0;
  for (int i = 0; i + 1 < n; ++i) len += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
  if (closed) len += std::hypot(p[0].x - p[n - 1].x, p[0].y - p[n - 1].y);
  return len;
}

TEST_F(PointArray, LocalSearchExactForFewPoints) {
  DPoint square[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(square, 4, 1, nullptr), 1);
  const DPoint expected[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(square[i].x, expected[i].x);
    EXPECT_EQ(square[i].y, expected[i].y);
  }
  // Open path over collinear points given out of order.
  DPoint line[] = {{2, 0}, {0, 0}, {3, 0}, {1, 0}};
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(line, 4, 2, nullptr), 1);
  EXPECT_DOUBLE_EQ(TourLength(line, 4, false), 3);
  // A cancel before the first candidate leaves the points as they were.
  DPoint kept[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  CountingSync cancelAtOnce(0);
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(kept, 4, 1, &cancelAtOnce), 0);
  EXPECT_EQ(kept[1].x, 1);
  EXPECT_EQ(kept[1].y, 1);
  CountingSync never(1000000);
  DPoint again[] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(again, 4, 1, &never), 1);
  DPoint single[] = {{5, 5}};
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(single, 1, 1, nullptr), 1);
}

TEST_F(PointArray, LocalSearchHeuristicForManyPoints) {
  // Points on a circle in scrambled order: the optimal tour is the circle.
  const int n = 40;
  std::vector<DPoint> pts(n);
  std::mt19937 rng(7);
  std::vector<int> perm(n);
  for (int i = 0; i < n; ++i) perm[i] = i;
  std::shuffle(perm.begin() + 1, perm.end(), rng);
  for (int i = 0; i < n; ++i) pts[i] = DPoint{10 * cosd(perm[i] * 360.0 / n), 10 * sind(perm[i] * 360.0 / n)};
  const DPoint first = pts[0];
  std::vector<DPoint> tour = pts;
  // The heuristic seeds the C library's generator with 14 first.
  std::srand(14);
  const int seeded = std::rand();
  std::srand(99);
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(tour.data(), n, 1, nullptr), 1);
  EXPECT_EQ(std::rand(), seeded);
  const double perimeter = n * 2 * 10 * sind(180.0 / n);
  EXPECT_NEAR(TourLength(tour.data(), n, true), perimeter, 1e-9);
  EXPECT_EQ(tour[0].x, first.x);  // mode 1: the first point stays first
  EXPECT_EQ(tour[0].y, first.y);

  std::vector<DPoint> path = pts;
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(path.data(), n, 2, nullptr), 1);
  EXPECT_NEAR(TourLength(path.data(), n, false), perimeter - 2 * 10 * sind(180.0 / n), 1e-9);

  std::vector<DPoint> cancelled = pts;
  CountingSync sync(0);
  EXPECT_EQ(CDPointArray::SortArrayLocalSearch(cancelled.data(), n, 0, &sync), 0);
  // Still a permutation of the input.
  double sx = 0, sy = 0;
  for (const DPoint& p : cancelled) sx += p.x, sy += p.y;
  double ex = 0, ey = 0;
  for (const DPoint& p : pts) ex += p.x, ey += p.y;
  EXPECT_NEAR(sx, ex, 1e-9);
  EXPECT_NEAR(sy, ey, 1e-9);
}

}  // namespace point_array_test
