// Tests kernel/geometry/DtArcLineArray.cpp.
// Arrays of arc-line chains: building, cutting at division points, inside test.
#include <gtest/gtest.h>

#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "geometry/DtArcLineArray.h"
#include "geometry/DtRect.h"

namespace geo_arcline_array_test {

using Pts = std::vector<DPoint>;

CDtArcLine Chain(const Pts& pts, int closed) {
  CDtArcLine c;
  for (const DPoint& p : pts) {
    const ArcLine v{p, 0};
    c.AddDt(&v);
  }
  if (closed) c.SetClose(1, 0);
  return c;
}

::testing::AssertionResult Is(const CDtArcLine* c, const Pts& want) {
  if (!c) return ::testing::AssertionFailure() << "no chain";
  if (c->GetCount() != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << "count " << c->GetCount() << ", want " << want.size();
  for (int i = 0; i < c->GetCount(); ++i) {
    ArcLine v{};
    c->GetDt(i, &v);
    if (!CDtPoint::Compare(&v.point, &want[static_cast<size_t>(i)]))
      return ::testing::AssertionFailure() << "vertex " << i << " (" << v.point.x << ", " << v.point.y << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(GeoArcLineArray, CrossDivideSquare) {
  const CDtArcLine sq = Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  CDtArcLineArray a, b;
  CDPointArray pts;
  pts.Add(DPoint{5, 0});
  pts.Add(DPoint{5, 10});
  ASSERT_EQ(CDtArcLineArray::CrossDivide2(&a, &b, &sq, &pts), 1);
  EXPECT_EQ(pts.GetSize(), 0);
  ASSERT_EQ(b.GetSize(), 1);
  EXPECT_TRUE(Is(b.GetAt(0), {{5, 0}, {10, 0}, {10, 10}, {5, 10}}));
  ASSERT_EQ(a.GetSize(), 2);
  EXPECT_TRUE(Is(a.GetAt(0), {{0, 0}, {5, 0}}));
  EXPECT_TRUE(Is(a.GetAt(1), {{5, 10}, {0, 10}, {0, 0}}));

  // Mode: odd pieces into the array, or even ones.
  CDtArcLineArray odd, even;
  CDPointArray p1, p2;
  p1.Add(DPoint{5, 0});
  p1.Add(DPoint{5, 10});
  p2.Copy(p1);
  ASSERT_EQ(CDtArcLineArray::CrossDivide(&odd, &sq, &p1, 1), 1);
  ASSERT_EQ(CDtArcLineArray::CrossDivide(&even, &sq, &p2, 0), 1);
  EXPECT_EQ(odd.GetSize(), 2);
  EXPECT_EQ(even.GetSize(), 1);
}

TEST(GeoArcLineArray, DivisionPointsInOrder) {
  const CDtArcLine open = Chain({{0, 0}, {10, 0}, {20, 0}}, 0);
  struct Case {
    const char* what;
    Pts points;
    int inFirst, inSecond, left;
  } cases[] = {
      {"at the first vertex", {{0, 0}}, 1, 0, 1},
      {"two points", {{5, 0}, {15, 0}}, 2, 1, 0},
      {"out of order", {{15, 0}, {5, 0}}, 1, 1, 1},
      {"off the chain", {{5, 5}, {15, 0}}, 1, 0, 2},
      {"none", {}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtArcLineArray a, b;
    CDPointArray pts;
    for (const DPoint& p : c.points) pts.Add(p);
    ASSERT_EQ(CDtArcLineArray::CrossDivide2(&a, &b, &open, &pts), 1);
    EXPECT_EQ(a.GetSize(), c.inFirst);
    EXPECT_EQ(b.GetSize(), c.inSecond);
    EXPECT_EQ(pts.GetSize(), c.left);
  }
  CDtArcLineArray a, b;
  CDPointArray pts;
  const CDtArcLine empty;
  EXPECT_EQ(CDtArcLineArray::CrossDivide2(&a, &b, &empty, &pts), 0);
}

TEST(GeoArcLineArray, SelfCrossAndInside) {
  CDtArcLineArray arr;
  const CDtArcLine eight = Chain({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1);
  // The chain's self-crossing is reported once, at its first passage: the
  // figure eight is cut there into the stretch before it and the rest.
  ASSERT_EQ(arr.SelfCrossDivide(&eight, 1), 1);
  EXPECT_TRUE(Is(arr.GetAt(0), {{0, 0}, {5, 5}}));
  ASSERT_EQ(arr.SelfCrossDivide(&eight, 0), 1);
  EXPECT_TRUE(Is(arr.GetAt(0), {{5, 5}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}));
  // A chain of the array itself may be divided.
  CDtArcLineArray own;
  own.AddDt(eight);
  own.SelfCrossDivide(own.GetAt(0), 1);

  CDtArcLineArray sq;
  sq.AddDt(Chain({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1));
  const DPoint in{5, 5}, out{15, 5};
  EXPECT_EQ(sq.IsInSide(&in), 1);
  EXPECT_EQ(sq.IsInSide(&out), 0);
  sq.AddDt(Chain({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, 1));
  EXPECT_EQ(sq.IsInSide(&in), 0);
  const DPoint ring{1, 5};
  EXPECT_EQ(sq.IsInSide(&ring), 1);
}

TEST(GeoArcLineArray, Ownership) {
  CDtArcLineArray arr;
  EXPECT_EQ(arr.AddDt(Chain({{0, 0}, {1, 0}}, 0)), 0);
  EXPECT_EQ(arr.Add(new CDtArcLine(Chain({{0, 0}, {0, 0}}, 0))), 1);
  EXPECT_EQ(arr.AddDt(Chain({{0, 0}, {1, 1}, {2, 0}}, 0)), 2);
  CDtArcLine stranger;
  arr.Destroy(&stranger);
  EXPECT_EQ(arr.GetSize(), 3);
  arr.NormalizeAll();
  EXPECT_EQ(arr.GetSize(), 2);
  CDtRect r;
  EXPECT_EQ(arr.GetMaxRect(&r, 0), 1);
  EXPECT_EQ(arr.GetMaxRect(&r, 5), 0);
  const DPoint v{1, 1};
  arr.Prll(&v);
  bool threw = false;
  try {
    arr.Remove(7);
  } catch (CException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  arr.Remove(-1);
  EXPECT_EQ(arr.GetSize(), 0);
}

}  // namespace geo_arcline_array_test
