// Area offset: rings of a contour offset again and again, splits, the ring
// cap and refused distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "elem_test_chains.h"

namespace elem_areaoffset_test {

using elem_test_chains::Lines;

CRoElemArray SquareLoop(double x, double y, double side) {
  return Lines({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

double AreaOf(const CRoElemArray& c) {
  double area = 0;
  c.Analize(nullptr, &area, nullptr, nullptr, nullptr);
  return area;
}

TEST(AreaOffset, SquareRingsShrinkUntilTheyCollapse) {
  CRoElemLoopArray set;
  ASSERT_EQ(set.Offset(SquareLoop(0, 0, 10), 0, 1.0, 0, 0), 4);
  for (int i = 0; i < 4; ++i) {
    const CRoElemArray* ring = set.GetDt(i);
    ASSERT_NE(ring, nullptr);
    const double side = 8.0 - 2.0 * i;
    EXPECT_NEAR(AreaOf(*ring), side * side, 1e-6) << "ring " << i;
    EXPECT_EQ(ring->m_nSource, i);
    EXPECT_EQ(ring->m_nOutline, i - 1);
    EXPECT_EQ(ring->m_nHoleCount, i < 3 ? 1 : 0);
    EXPECT_TRUE(ring->IsClose());
  }
}

TEST(AreaOffset, RingCountsByDistance) {
  struct Case {
    double side, distance;
    int rings;
  } cases[] = {{10, 1, 4}, {10, 2, 2}, {10, 3, 1}, {10, 0.75, 6}, {100, 0.5, 99}};
  for (const Case& c : cases) {
    CRoElemLoopArray set;
    EXPECT_EQ(set.Offset(SquareLoop(0, 0, c.side), 0, c.distance, 0, 0), c.rings)
        << c.side << " at " << c.distance;
    EXPECT_EQ(set.GetCount(), c.rings);
    // The innermost ring is what is left: never a collapsed one.
    if (set.GetCount() > 0) {
      EXPECT_GT(AreaOf(*set.GetDt(set.GetCount() - 1)), 0.0);
    }
  }
}

TEST(AreaOffset, CountAndSideLimitTheLevels) {
  CRoElemLoopArray set;
  const CRoElemArray square = SquareLoop(0, 0, 10);
  const int inward = square.GetDir();
  ASSERT_EQ(set.Offset(square, 1, 1.0, inward, 0), 1);
  EXPECT_NEAR(AreaOf(*set.GetDt(0)), 64.0, 1e-6);
  // Outwards the rings grow as long as the count allows.
  ASSERT_EQ(set.Offset(square, 3, 1.0, -inward, CRoElemLoopArray::kAreaOffsetArcCorners), 3);
  EXPECT_GT(AreaOf(*set.GetDt(2)), AreaOf(*set.GetDt(1)));
  EXPECT_GT(AreaOf(*set.GetDt(1)), AreaOf(*set.GetDt(0)));
  EXPECT_GT(AreaOf(*set.GetDt(0)), 100.0);
}

TEST(AreaOffset, RingCountIsCapped) {
  // 12500 levels would fit; the offset stops at the cap.
  CRoElemLoopArray set;
  EXPECT_EQ(set.Offset(SquareLoop(0, 0, 100), 0, 0.004, 0, 0), CRoElemLoopArray::kMaxOffsetRings);
}

TEST(AreaOffset, RefusedDistancesLeaveAnEmptySet) {
  CRoElemLoopArray set;
  set.AddDt(SquareLoop(0, 0, 1));
  EXPECT_EQ(set.Offset(SquareLoop(0, 0, 10), 0, 0.0, 0, 0), 0);
  EXPECT_EQ(set.GetCount(), 0);
  // Larger than the shape: not even the first ring.
  EXPECT_EQ(set.Offset(SquareLoop(0, 0, 10), 0, 6.0, 0, 0), 0);
}

TEST(AreaOffset, OpenArcShrinksTowardsItsCentreAndStops) {
  CRoElemArray arc;
  const DtArc quarter{{0, 0}, 10, 0, 90, 0};
  arc.AddDt(&quarter);
  CRoElemLoopArray set;
  const int n = set.Offset(arc, 0, 1.0, 0, 0);
  ASSERT_GE(n, 1);
  ASSERT_LT(n, 10);
  double last = 10;
  for (int i = 0; i < n; ++i) {
    CRoElem e;
    ASSERT_TRUE(set.GetDt(i)->GetElem(0, &e));
    ASSERT_TRUE(e.IsArc());
    const DtArc* a = e;
    EXPECT_NEAR(a->radius, last - 1, 1e-6) << "ring " << i;
    last = a->radius;
  }
}

}  // namespace elem_areaoffset_test
