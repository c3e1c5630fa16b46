// Tests kernel/search/RoLoop.cpp, RoSchLoop.cpp, RoLoopArray.cpp and RoLoopArrayNest.cpp.
// One loop (extent, equality, point and loop tests, building from a loop
// node), the loop set's container and ordering, and nesting.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "search/RoLoopArray.h"
#include "search/RoSchLoop.h"
#include "LoopShapes.h"

namespace loop_test {

using loop_shapes::Circle;
using loop_shapes::Hole;
using loop_shapes::Square;

TEST(LoopTest, EmptyLoopHasNoExtent) {
  CRoLoop l;
  DRect r{};
  l.GetMaxRect(&r);
  EXPECT_EQ(r.minX, 1);
  EXPECT_EQ(r.maxX, -1);
  EXPECT_EQ(l.GetMaxRect(), nullptr);
  const DPoint p{0, 0};
  EXPECT_EQ(l.CheckMaxRect(&p), -1);
  EXPECT_EQ(l.GetInclude(), -1);
  EXPECT_EQ(l.GetSrcIndex(), -1);
}

// A lone vertex is no element: its extent stays empty and its length 0.
TEST(LoopTest, OneVertexHasNoExtent) {
  CRoLoop l;
  const DPoint p{3, 4};
  l.AddPoint(&p, 0.0);
  l.ResetInfo(3);
  DRect r{};
  l.GetMaxRect(&r);
  EXPECT_EQ(r.minX, 1);
  EXPECT_EQ(r.minY, 1);
  EXPECT_EQ(r.maxX, -1);
  EXPECT_EQ(r.maxY, -1);
  EXPECT_EQ(l.GetLength(), 0);
}

TEST(LoopTest, EqualityComparesExtentAndLengthOnly) {
  CRoLoop a = Square(0, 0, 10);
  CRoLoop b = Square(0, 0, 10);
  b.Turn();  // other vertex order, same extent and length
  EXPECT_TRUE(a == b);
  CRoLoop c = Square(0, 0, 11);
  EXPECT_TRUE(a != c);
}

TEST(LoopTest, ScalingKeepsZeroLength) {
  CRoLoop a = Square(0, 0, 10);
  a.SetLength(0);
  a *= 3.0;
  EXPECT_EQ(a.GetLength(), 0);
  EXPECT_DOUBLE_EQ(a.GetMaxRect()->maxX, 30);
  CRoLoop b = Square(0, 0, 10);
  b *= 2.0;
  EXPECT_NEAR(b.GetLength(), 80, 1e-9);
}

TEST(LoopTest, ResetInfoMeasuresArcsAndLines) {
  CRoLoop c = Circle(5, 5, 2);
  EXPECT_NEAR(c.GetLength(), 2 * M_PI * 2, 1e-6);
  EXPECT_NEAR(c.GetMaxRect()->minX, 3, 1e-6);
  EXPECT_NEAR(c.GetMaxRect()->maxY, 7, 1e-6);
}

// Points on the edges of a square: the left edge counts as outside and the
// right as inside without a mode; with a mode both are boundary hits.
TEST(LoopTest, PointsOnEdgesOfSquare) {
  const CRoLoop sq = Square(0, 0, 10);
  struct Case {
    DPoint p;
    int plain, mode0, mode1, mode2;
  };
  const std::vector<Case> cases = {
      {{0, 5}, 0, 0, 1, 2},   // left edge
      {{10, 5}, 1, 0, 1, 2},  // right edge
      {{5, 5}, 1, 1, 1, 1},   // inside
      {{15, 5}, 0, 0, 0, 0},  // outside
      {{-5, 5}, 0, 0, 0, 0},  // outside on the left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(sq.IsInSide(&c.p), c.plain);
    EXPECT_EQ(sq.IsInSide(&c.p, 0), c.mode0);
    EXPECT_EQ(sq.IsInSide(&c.p, 1), c.mode1);
    EXPECT_EQ(sq.IsInSide(&c.p, 2), c.mode2);
  }
}

TEST(LoopTest, FullCircleBoundaryInModeTwoIsInside) {
  const CRoLoop c = Circle(0, 0, 5);
  const DPoint on{5, 0}, in{1, 1}, out{6, 0};
  EXPECT_EQ(c.IsInSide(&on, 2), 1);
  EXPECT_EQ(c.IsInSide(&on, 1), 1);
  EXPECT_EQ(c.IsInSide(&on, 0), 0);
  EXPECT_EQ(c.IsInSide(&in, 2), 1);
  EXPECT_EQ(c.IsInSide(&out, 2), 0);
}

TEST(LoopTest, OpenChainContainsNothing) {
  CRoLoop l = Square(0, 0, 10);
  l.SetClose(0);
  const DPoint p{5, 5};
  EXPECT_EQ(l.IsInSide(&p), 0);
  EXPECT_EQ(l.IsInSide(&p, 1), 0);
}

TEST(LoopTest, LoopInLoopAndCrossing) {
  const CRoLoop big = Square(0, 0, 10);
  const CRoLoop small = Square(2, 2, 3);
  const CRoLoop apart = Square(20, 20, 3);
  const CRoLoop over = Square(5, 5, 10);
  EXPECT_EQ(big.IsInSide(small), 1);
  EXPECT_EQ(big.IsInSide(apart), 0);
  EXPECT_EQ(big.IsInSide2(small), 1);
  EXPECT_EQ(big.IsInSide2(apart), 0);
  EXPECT_EQ(big.IsInSide2(over), 2);
  EXPECT_EQ(big.IsCross(over), 1);
  EXPECT_EQ(big.IsCross(small), 0);
  EXPECT_EQ(big.IsInSide2(CRoLoop()), 0);
}

TEST(LoopTest, CrossInfoRecordsBothLoops) {
  CRoLoop a = Square(0, 0, 10);
  CRoLoop b = Square(5, 5, 10);
  EXPECT_EQ(a.AddCrossInfo(&b, 1, 2), 2);
  ASSERT_EQ(a.GetCrossInfoCount(), 2);
  ASSERT_EQ(b.GetCrossInfoCount(), 2);
  a.SortCrossInfoLength();
  // a meets b at (10,5) after 15 units and at (5,10) after 25.
  EXPECT_NEAR(a.GetCrossInfo(0).length, 15, 1e-9);
  EXPECT_NEAR(a.GetCrossInfo(1).length, 25, 1e-9);
  EXPECT_EQ(a.GetCrossInfo(0).loopNo, 2);
  EXPECT_EQ(b.GetCrossInfo(0).loopNo, 1);
  b.SortCrossInfoLength();
  // b starts at (5,5): (10,5) after 5, (5,10) after 35 (back along its left edge).
  EXPECT_NEAR(b.GetCrossInfo(0).length, 5, 1e-9);
  EXPECT_NEAR(b.GetCrossInfo(1).length, 35, 1e-9);
  a.DelCrossInfo(-1);
  EXPECT_EQ(a.GetCrossInfoCount(), 0);
  CRoLoop far = Square(50, 50, 1);
  EXPECT_EQ(a.AddCrossInfo(&far, 1, 2), 0);
}

TEST(LoopTest, CompareXIsExactAndShared) {
  LoopCrossInfo a{{1.0, 0}, 0, 0}, b{{1.0 + 1e-12, 0}, 0, 0};
  EXPECT_EQ(CRoLoop::LoopCrossInfoCompareX(&a, &b), -1);
  EXPECT_EQ(CRoLoop::LoopCrossInfoCompareX(&b, &a), 1);
  EXPECT_EQ(CRoLoop::LoopCrossInfoCompareX(&a, &a), 0);
}

// ---- building from a loop node

struct LoopNode {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};

  // A node holding the given children, with the loop-node attribute when info is given.
  DWORD Node(const std::vector<DtEllipse>& ellipses, const SchLoopNodeInfo* info) {
    DWORD node = 0;
    if (info)
      set->WriteNodeBegin(no, 0, "BaseModule::SchLoop", 0, &node, CRoSchLoop::kNodeAttrName, info, sizeof *info);
    else
      set->WriteNodeBegin(no, 0, "BaseModule::SchLoop", 0, &node);
    for (const DtEllipse& e : ellipses) set->Write(no, 0, &e, &ink);
    set->NodeEnd(no, -1);
    return node;
  }
  DWORD SquareNode(const SchLoopNodeInfo* info) {
    DWORD node = 0;
    if (info)
      set->WriteNodeBegin(no, 0, "BaseModule::SchLoop", 0, &node, CRoSchLoop::kNodeAttrName, info, sizeof *info);
    else
      set->WriteNodeBegin(no, 0, "BaseModule::SchLoop", 0, &node);
    const DPoint p[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) {
      const DtLine l{p[i], p[(i + 1) % 4]};
      set->Write(no, 0, &l, &ink);
    }
    set->NodeEnd(no, -1);
    return node;
  }
  CRoDtbRecord Read(DWORD address) {
    CRoDtbRecord r;
    set->Read(no, address, &r);
    return r;
  }
};

TEST(LoopTest, CreateLoopReadsNodeInfoAndCloses) {
  LoopNode d;
  SchLoopNodeInfo info{-1, CRoSchLoop::kNodeClosed, {0, 0, 10, 10}, 40, 100};
  const CRoDtbRecord node = d.Read(d.SquareNode(&info));
  CRoLoop l;
  ASSERT_EQ(l.CreateLoop(node), 1);
  EXPECT_TRUE(l.IsClose());
  EXPECT_EQ(l.GetDir(), -1);
  EXPECT_DOUBLE_EQ(l.GetLength(), 40);
  EXPECT_EQ(l.GetCount(), 4);
  int dir = 0;
  unsigned long flags = 0;
  double area = 0;
  EXPECT_EQ(CRoSchLoop::GetNodeInfoEx(&node, &dir, &flags, nullptr, nullptr, &area), 1);
  EXPECT_DOUBLE_EQ(area, 100);
}

TEST(LoopTest, CreateLoopWithoutAttributeStaysOpen) {
  LoopNode d;
  const CRoDtbRecord node = d.Read(d.SquareNode(nullptr));
  CRoLoop l;
  ASSERT_EQ(l.CreateLoop(node), 1);
  EXPECT_FALSE(l.IsClose());
  EXPECT_EQ(l.GetDir(), 0);
  EXPECT_EQ(CRoSchLoop::GetNodeInfoEx(&node, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(LoopTest, CreateLoopRefusesPlainRecords) {
  LoopNode d;
  const DtLine line{{0, 0}, {1, 1}};
  const DWORD at = DWORD(d.set->Write(d.no, 0, &line, &d.ink));
  CRoLoop l;
  EXPECT_EQ(l.CreateLoop(d.Read(at)), 0);
  CRoDtbRecord loose;
  loose.SetDtNode("BaseModule::SchLoop");
  EXPECT_EQ(l.CreateLoop(loose), 0);  // not in a store
}

// An elliptic arc child is divided into 16 arcs per started quarter turn
// less the tolerance angle: 360 degrees give 48, 90 degrees 16.
TEST(LoopTest, EllipseChildrenAreDividedByQuarters) {
  struct Case {
    double start, end;
    uint16_t flags;
    int arcs;
  };
  const std::vector<Case> cases = {{0, 360, 0, 48}, {0, 90, 0, 16}, {0, 45, 0, 16}, {0, 200, 0, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    LoopNode d;
    const DtEllipse e{{0, 0}, 20, 10, 0, c.start, c.end, c.flags};
    CRoLoop l;
    ASSERT_EQ(l.CreateLoop(d.Read(d.Node({e}, nullptr))), 1);
    EXPECT_EQ(l.GetCount() - 1, c.arcs);
    EXPECT_NE(l.GetMaxRect(), nullptr);
  }
}

// ---- loop set container and ordering

CRoLoop* Put(CRoLoopArray& set, const CRoLoop& l, int include = -1, int dir = 0) {
  CRoLoop* c = set.Create();
  *c = l;
  c->SetInclude(include);
  c->SetDir(dir);
  return c;
}

TEST(LoopArrayTest, AppendShiftsInclude) {
  CRoLoopArray a, b;
  for (int i = 0; i < 3; ++i) Put(a, Square(i * 20, 0, 5));
  Put(b, Square(0, 50, 10), -1);
  Put(b, Square(1, 51, 2), 0);
  EXPECT_EQ(a.Append(b), 3);
  ASSERT_EQ(a.GetCount(), 5);
  EXPECT_EQ(a[3]->GetInclude(), -1);
  EXPECT_EQ(a[4]->GetInclude(), 3);
}

TEST(LoopArrayTest, RemoveNullRenumbersInclude) {
  CRoLoopArray a;
  for (int i = 0; i < 5; ++i) Put(a, Square(i * 20, 0, 5));
  a[4]->SetInclude(3);
  CRoLoop* gone = a[2];
  a.SetDt(2, nullptr);
  delete gone;
  a.RemoveNULL();
  ASSERT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a[3]->GetInclude(), 2);
}

TEST(LoopArrayTest, RemoveExClimbsToLonelyOuter) {
  CRoLoopArray a;
  Put(a, Square(0, 0, 100), -1, -1)->SetIncludeCount(1);
  Put(a, Square(10, 10, 5), 0, 1);
  Put(a, Square(200, 0, 100), -1, -1)->SetIncludeCount(2);
  Put(a, Square(210, 10, 5), 2, 1);
  Put(a, Square(230, 10, 5), 2, 1);
  a.RemoveEx(1);  // the only hole: its outer goes too
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a[0]->GetInclude(), -1);
  EXPECT_EQ(a[1]->GetInclude(), 0);
  a.RemoveEx(1);  // one of two holes
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a[1]->GetInclude(), 0);
}

TEST(LoopArrayTest, SortOrderPutsOuterFirst) {
  CRoLoopArray a;
  Put(a, Square(2, 2, 2), 1, 1);
  Put(a, Square(0, 0, 10), -1, -1);
  a.SortOrder();
  EXPECT_EQ(a[0]->GetDir(), -1);
  EXPECT_EQ(a[0]->GetInclude(), -1);
  EXPECT_EQ(a[1]->GetInclude(), 0);
}

TEST(LoopArrayTest, EmptySetQueries) {
  CRoLoopArray a;
  const DPoint p{0, 0};
  EXPECT_EQ(a.GetDistance(&p, nullptr, nullptr), 1.7e308);
  DRect r{};
  EXPECT_EQ(a.GetMaxRect(&r), 0);
  EXPECT_LT(r.maxX, r.minX);
}

TEST(LoopArrayTest, GetMaxRectFillsEmptyExtents) {
  CRoLoopArray a;
  CRoLoop* l = Put(a, Square(0, 0, 10));
  const DRect empty{1, 1, -1, -1};
  l->SetMaxRect(&empty);
  Put(a, Square(20, 5, 10));
  DRect r{};
  ASSERT_EQ(a.GetMaxRect(&r), 1);
  EXPECT_DOUBLE_EQ(r.minX, 0);
  EXPECT_DOUBLE_EQ(r.maxX, 30);
  EXPECT_DOUBLE_EQ(r.maxY, 15);
  ASSERT_NE(l->GetMaxRect(), nullptr);
}

TEST(LoopArrayTest, LocalSearchGroupedDropsStrays) {
  CRoLoopArray a;
  Put(a, Square(100, 0, 10), -1, -1);
  Put(a, Square(0, 0, 50), -1, -1);
  Put(a, Square(5, 5, 5), 1, 1);
  Put(a, Square(500, 500, 5), -1, 0);  // direction 0, no outer boundary
  EXPECT_EQ(a.SortArrayLocalSearch(1, nullptr), 1);
  ASSERT_EQ(a.GetCount(), 3);
  for (int i = 0; i < a.GetCount(); ++i) EXPECT_NE(a[i]->GetDir(), 0);
  // The hole follows its outer boundary.
  for (int i = 0; i < a.GetCount(); ++i)
    if (a[i]->GetDir() > 0) EXPECT_EQ(a[a[i]->GetInclude()]->GetMaxRect()->maxX, 50);
}

// A hole that starts where its outer boundary starts, standing before it:
// the tour still takes the outer boundary with the hole.
TEST(LoopArrayTest, GroupedTourFindsTheOuterBoundaryAtASharedStart) {
  CRoLoopArray a;
  Put(a, Hole(0, 0, 5), 1, 1);
  Put(a, Square(0, 0, 50), -1, -1);
  EXPECT_EQ(a.SortArrayLocalSearch(1, nullptr), 1);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a[0]->GetDir(), -1);
  EXPECT_EQ(a[1]->GetDir(), 1);
  EXPECT_EQ(a[1]->GetInclude(), 0);
}

TEST(LoopArrayTest, GetOutLineLoopMovesOuterWithHoles) {
  CRoLoopArray a, dest;
  Put(a, Square(0, 0, 50), -1, -1);
  Put(a, Square(5, 5, 5), 0, 1);
  Put(a, Square(100, 0, 10), -1, -1);
  ASSERT_EQ(a.GetOutLineLoop(&dest, -1), 1);
  ASSERT_EQ(dest.GetCount(), 2);
  EXPECT_EQ(dest[1]->GetInclude(), 0);
  EXPECT_EQ(dest[0]->GetIncludeCount(), 1);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetOutLineLoop(&dest, 5), 0);
  // A loop of no direction goes alone and leaves its place empty.
  Put(a, Square(200, 0, 10), -1, 0);
  Put(a, Square(300, 0, 10), -1, -1);
  ASSERT_EQ(a.GetOutLineLoop(&dest, 1), 1);
  ASSERT_EQ(dest.GetCount(), 1);
  EXPECT_EQ(dest[0]->GetMaxRect()->minX, 200);
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a[1], nullptr);
  EXPECT_EQ(a[2]->GetMaxRect()->minX, 300);
}

// ---- nesting

TEST(LoopNestTest, DisjointSquaresStayOuter) {
  CRoLoopArray a;
  Put(a, Square(0, 0, 10), -1, -1);
  Put(a, Square(20, 0, 10), -1, -1);
  a.CheckPosition(0, 0);
  ASSERT_EQ(a.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a[i]->GetInclude(), -1);
    EXPECT_EQ(a[i]->GetDir(), -1);
  }
}

TEST(LoopNestTest, InnerSquareBecomesClockwiseHole) {
  CRoLoopArray a;
  Put(a, Square(2, 2, 3));
  Put(a, Square(0, 0, 10));
  a.CheckPosition(0, 0);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a[0]->GetMaxRect()->maxX, 10);
  EXPECT_EQ(a[0]->GetInclude(), -1);
  EXPECT_EQ(a[0]->GetIncludeCount(), 1);
  EXPECT_EQ(a[1]->GetInclude(), 0);
  EXPECT_EQ(a[0]->GetDir(), -1);
  EXPECT_EQ(a[1]->GetDir(), 1);
  EXPECT_EQ(a[0]->CDtArcLine::CheckDir(), -1);
  EXPECT_EQ(a[1]->CDtArcLine::CheckDir(), 1);
}

TEST(LoopNestTest, RemovesLoopsAgainstTheirDirection) {
  {
    CRoLoopArray a;
    Put(a, Square(0, 0, 10), -1, -1);
    Put(a, Square(2, 2, 3), -1, -1);  // inner but counter-clockwise
    a.CheckPosition(1, 0);
    ASSERT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a[0]->GetMaxRect()->maxX, 10);
  }
  {
    CRoLoopArray a;
    CRoLoop outer = Square(0, 0, 10);
    outer.Turn();
    Put(a, outer, -1, 1);  // outer but clockwise
    a.CheckPosition(1, 0);
    EXPECT_EQ(a.GetCount(), 0);
  }
}

TEST(LoopNestTest, FixedLoopKeepsItsNesting) {
  CRoLoopArray a;
  Put(a, Square(0, 0, 10), -1, -1);
  CRoLoop* fixed = Put(a, Square(2, 2, 3), -1, 1);
  fixed->SetLoopFlags(CRoLoop::kFixOutLoop);
  a.CheckPosition(0, 0);
  EXPECT_EQ(a[1]->GetInclude(), -1);
  EXPECT_EQ(a[0]->GetIncludeCount(), 0);
}

TEST(LoopNestTest, AllIncludeLoopDestroysOutsiders) {
  CRoLoopArray a;
  Put(a, Square(0, 0, 10), -1, -1);
  Put(a, Square(2, 2, 3), -1, 1);
  Put(a, Square(50, 50, 3), -1, 1);
  EXPECT_EQ(a.AllIncludeLoop(1), 1);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a[1]->GetInclude(), 0);
  EXPECT_EQ(a[0]->GetIncludeCount(), 1);
  CRoLoopArray none;
  Put(none, Square(0, 0, 1), -1, 1);
  EXPECT_EQ(none.AllIncludeLoop(0), 0);
}

TEST(LoopNestTest, CheckDirOrientsByNesting) {
  CRoLoopArray a;
  CRoLoop outer = Square(0, 0, 10);
  outer.Turn();
  Put(a, outer, -1);
  Put(a, Square(2, 2, 3), 0);
  a.CheckDir(1, 1);
  EXPECT_EQ(a[0]->GetDir(), -1);
  EXPECT_EQ(a[1]->GetDir(), 1);
  EXPECT_EQ(a[0]->CDtArcLine::CheckDir(), -1);
  EXPECT_EQ(a[1]->CDtArcLine::CheckDir(), 1);
  // The start vertex stays first.
  ArcLine v{};
  a[1]->GetDt(0, &v);
  EXPECT_DOUBLE_EQ(v.point.x, 2);
  EXPECT_DOUBLE_EQ(v.point.y, 2);
}

}  // namespace loop_test
