// Tests kernel/geometry/DtPolyLineArray.cpp.
// Polyline arrays: cutting at division points, self-crossing division,
// crossings and the inside test of a region bounded by several polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLineArray.h"
#include "geometry/DtRect.h"

namespace geo_polyline_array_test {

using Pts = std::vector<DPoint>;

CDtPolyLine Poly(const Pts& p, int closed = 0) {
  return CDtPolyLine(p.data(), static_cast<int>(p.size()), closed);
}

::testing::AssertionResult Is(const CDtPolyLine* pl, const Pts& want) {
  if (pl->GetCount() != static_cast<int>(want.size()))
    return ::testing::AssertionFailure() << "count " << pl->GetCount() << ", want " << want.size();
  for (int i = 0; i < pl->GetCount(); ++i) {
    DPoint p{0, 0};
    pl->GetPoint(i, &p);
    if (!CDtPoint::Compare(&p, &want[static_cast<size_t>(i)]))
      return ::testing::AssertionFailure() << "vertex " << i << " (" << p.x << ", " << p.y << ")";
  }
  return ::testing::AssertionSuccess();
}

TEST(GeoPolyLineArray, CrossDivide) {
  struct Case {
    const char* what;
    Pts points;
    int inside;
    std::vector<Pts> pieces;
    int left;
  } cases[] = {
      {"kept first", {{5, 0}, {25, 0}}, 1, {{{0, 0}, {5, 0}}, {{25, 0}, {30, 0}}}, 0},
      {"left out first", {{5, 0}, {25, 0}}, 0, {{{5, 0}, {10, 0}, {20, 0}, {25, 0}}}, 0},
      {"at an inner vertex", {{10, 0}}, 1, {{{0, 0}, {10, 0}}}, 0},
      {"at the first vertex", {{0, 0}}, 1, {{{0, 0}, {10, 0}, {20, 0}, {30, 0}}}, 1},
      {"out of walk order", {{25, 0}, {5, 0}}, 1, {{{0, 0}, {10, 0}, {20, 0}, {25, 0}}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLine line = Poly({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
    CDtPolyLineArray out;
    CDPointArray pts;
    for (const DPoint& p : c.points) pts.Add(p);
    ASSERT_EQ(CDtPolyLineArray::CrossDivide(&out, &line, &pts, c.inside), 1);
    ASSERT_EQ(out.GetSize(), static_cast<int>(c.pieces.size()));
    for (int i = 0; i < out.GetSize(); ++i) EXPECT_TRUE(Is(out.GetAt(i), c.pieces[static_cast<size_t>(i)]));
    EXPECT_EQ(pts.GetSize(), c.left);
  }
  CDtPolyLine empty;
  CDtPolyLineArray out;
  CDPointArray pts;
  EXPECT_EQ(CDtPolyLineArray::CrossDivide(&out, &empty, &pts, 1), 0);
}

TEST(GeoPolyLineArray, SelfCrossAndInside) {
  CDtPolyLineArray arr;
  CDtPolyLine z = Poly({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  EXPECT_EQ(arr.SelfCrossDivide(&z, 1), 1);
  EXPECT_TRUE(Is(arr.GetAt(0), {{0, 0}, {5, 5}}));
  arr.SelfCrossDivide(arr.GetAt(0), 1);  // one of its own

  CDtPolyLineArray region;
  region.AddDt(Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}));
  region.AddDt(Poly({{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}}));
  const DPoint inner{5, 5}, ring{1, 5}, outside{15, 5};
  EXPECT_EQ(region.IsInSide(&inner), 0);
  EXPECT_EQ(region.IsInSide(&ring), 1);
  EXPECT_EQ(region.IsInSide(&outside), 0);
  CDPointArray x;
  EXPECT_EQ(region.GetCrossPoint(&inner, 0, &x), 4);
}

// A kept piece that comes back to its own start vertex keeps the segment
// that brings it there.
TEST(GeoPolyLineArray, PieceReturningToItsStartKeepsItsLastSegment) {
  struct Case {
    const char* what;
    CDtPolyLine line;
    Pts piece;
    int closed;
  } cases[] = {
      {"closed ring", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1), {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
      {"open, ending at its start", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}}), {{0, 0}, {10, 0}, {10, 10}}, 1},
      {"open, passing its start", Poly({{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-10, 0}}),
       {{0, 0}, {10, 0}, {10, 10}, {0, 0}, {-10, 0}}, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtPolyLineArray out;
    CDPointArray none;
    ASSERT_EQ(CDtPolyLineArray::CrossDivide(&out, &c.line, &none, 1), 1);
    ASSERT_EQ(out.GetSize(), 1);
    EXPECT_TRUE(Is(out.GetAt(0), c.piece));
    EXPECT_EQ(out.GetAt(0)->IsClose(), c.closed);
    EXPECT_DOUBLE_EQ(out.GetAt(0)->GetLength(), c.line.GetLength());
  }
  // A ring without self-crossings divides into itself.
  CDtPolyLineArray arr;
  CDtPolyLine sq = Poly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  ASSERT_EQ(arr.SelfCrossDivide(&sq, 1), 1);
  EXPECT_EQ(arr.GetAt(0)->IsClose(), 1);
  EXPECT_DOUBLE_EQ(arr.GetAt(0)->GetLength(), 40);
}

// The region's scan line through a vertex of one of its polylines passes
// there once, although the raw crossings hold that vertex twice.
TEST(GeoPolyLineArray, InsideAtAVertexCountsThePassageOnce) {
  const double t = std::tan(3 * M_PI / 180);
  const DPoint p{2, 1};
  const DPoint v{8, 1 + 6 * t};  // on the scan line ahead of p
  CDtPolyLineArray region;
  region.AddDt(Poly({{0, -5}, v, {0, 5}}, 1));
  EXPECT_EQ(region.IsInSide(&p), 1);
  CDPointArray raw;
  EXPECT_EQ(region.GetCrossPoint(&p, 3.0, &raw), 3);
}

TEST(GeoPolyLineArray, Ownership) {
  CDtPolyLineArray arr;
  EXPECT_EQ(arr.AddDt(Poly({{0, 0}, {1, 0}})), 0);
  EXPECT_EQ(arr.Add(new CDtPolyLine(Poly({{1, 1}, {1, 1}, {1, 1}}))), 1);
  CDtPolyLine stranger;
  arr.Destroy(&stranger);
  EXPECT_EQ(arr.GetSize(), 2);
  arr.NormalizeAll();
  EXPECT_EQ(arr.GetSize(), 1);
  CDtRect r;
  EXPECT_EQ(arr.GetMaxRect(&r, 0), 1);
  EXPECT_EQ(arr.GetMaxRect(&r, 3), 0);
  bool threw = false;
  try {
    arr.Remove(5);
  } catch (CException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
  arr.Remove(-1);
  EXPECT_EQ(arr.GetSize(), 0);
}

}  // namespace geo_polyline_array_test
