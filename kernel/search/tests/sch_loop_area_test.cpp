// Tests kernel/search/RoSchLoopArea.cpp.
// The loop search's area search around a click, the outlines of groups of
// targets with the rectangle fallback, and closing an open corner shape into
// a rectangle.
#include <gtest/gtest.h>

#include <cmath>

#include "RoomGrid.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"

namespace sch_loop_area_test {

struct LoopArea : ::testing::Test {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  LinAttr ink{1, 0, 0, 0, 0, 0};
  CRoSch sch{&fig, -1};
  CRoSchLoop loop;

  LoopArea() {
    const DRect area{-100, -100, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
    loop.Init(&sch, 1, 0);
  }
  ~LoopArea() override { loop.Reset(); }

  void Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    set->Write(no, 0, &l, &ink);
  }
  void Rect(double x1, double y1, double x2, double y2) {
    Line(x1, y1, x2, y1);
    Line(x2, y1, x2, y2);
    Line(x2, y2, x1, y2);
    Line(x1, y2, x1, y1);
  }
  // Length and area of fixed loop i.
  void Fixed(int i, double* length, double* area) {
    CRoDtbRecord node;
    ASSERT_GT(loop.GetNodeFixedLoop(i, &node), 0);
    int dir = 0;
    unsigned long flags = 0;
    DRect rect{};
    ASSERT_EQ(CRoSchLoop::GetNodeInfoEx(&node, &dir, &flags, &rect, length, area), 1);
  }
  int PieceCount() {
    CRoSchLoopDtb* t = loop.GetSchLoopDtb();
    int n = 0;
    for (int i = 1; i <= t->GetRecordCount(); ++i) {
      CRoDtbRecord r;
      const int rr = t->Read(i, &r, nullptr, nullptr, nullptr, nullptr);
      if (rr >= 0 && (rr & 1) == 0) ++n;
    }
    return n;
  }
};

TEST_F(LoopArea, AreaAroundAClickInAGridOfRooms) {
  ASSERT_TRUE(brask_testing::FillRoomGrid(fig, 3000));
  const DPoint p{123, 77};
  ASSERT_EQ(loop.AreaSch(&fig, -1, -1, &p), 2);
  int dir = 0;
  unsigned long flags = 0;
  DRect rect{};
  double length = 0, area = 0;
  loop.GetSchLoopDtb()->Analyze(&dir, &flags, &rect, &length, &area);
  EXPECT_NEAR(length, 40, 1e-9);
  EXPECT_NEAR(std::fabs(area), 100, 1e-9);
  EXPECT_NEAR(rect.minX, 120, 1e-9);
  EXPECT_NEAR(rect.minY, 70, 1e-9);
  EXPECT_LT(loop.GetSchArea()->GetSchDtb()->GetCount(), 300);
}

TEST_F(LoopArea, NoSearchObjectIsRefused) {
  CRoSchLoop bare;
  const DPoint p{1, 1};
  EXPECT_EQ(bare.AreaSch(&fig, -1, -1, &p), -1);
  EXPECT_EQ(bare.OutLineSch(&fig, -1, -1, 1, 0), -1);
}

TEST_F(LoopArea, OutlinesOfTwoRectanglesAreFixed) {
  Rect(0, 0, 10, 10);
  Rect(3, 3, 6, 6);  // inside the first: no outline of its own
  Rect(20, 0, 30, 5);
  const int before = loop.GetCountFixedLoop();
  EXPECT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0), 2);
  ASSERT_EQ(loop.GetCountFixedLoop() - before, 2);
  double l1 = 0, a1 = 0, l2 = 0, a2 = 0;
  Fixed(before, &l1, &a1);
  Fixed(before + 1, &l2, &a2);
  EXPECT_NEAR(l1, 40, 1e-9);
  EXPECT_NEAR(std::fabs(a1), 100, 1e-9);
  EXPECT_NEAR(l2, 30, 1e-9);
  EXPECT_NEAR(std::fabs(a2), 50, 1e-9);
}

TEST_F(LoopArea, AnOpenLineFallsBackToItsBoundingBox) {
  Line(0, 0, 10, 4);
  EXPECT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0), -5);
  EXPECT_EQ(loop.OutLineSch(&fig, no, -1, 1, 1), 0);
  ASSERT_EQ(loop.GetCountFixedLoop(), 1);
  double l = 0, a = 0;
  Fixed(0, &l, &a);
  EXPECT_NEAR(l, 28, 1e-9);
  EXPECT_NEAR(std::fabs(a), 40, 1e-9);
}

TEST_F(LoopArea, AreaWithIslandsIsFixedAndASecondClickRemovesIt) {
  Rect(0, 0, 20, 10);
  Rect(2, 3, 5, 6);    // island
  Rect(10, 2, 16, 8);  // island
  Line(12, 4, 14, 4);  // inside an island: no outline of its own
  const DPoint p{1, 1};
  ASSERT_EQ(loop.AreaSch2(&fig, no, -1, &p, 1), 2);
  ASSERT_EQ(loop.GetCountFixedLoop(), 3);
  double areas[3] = {}, lengths[3] = {};
  for (int i = 0; i < 3; ++i) Fixed(i, &lengths[i], &areas[i]);
  EXPECT_NEAR(lengths[0], 60, 1e-9);
  EXPECT_NEAR(std::fabs(areas[0]), 200, 1e-9);
  const double islandArea = std::fabs(areas[1]) + std::fabs(areas[2]);
  EXPECT_NEAR(islandArea, 9 + 36, 1e-9);
  EXPECT_NEAR(lengths[1] + lengths[2], 12 + 24, 1e-9);

  ASSERT_EQ(loop.AreaSch2(&fig, no, -1, &p, 1), 2);
  EXPECT_EQ(loop.GetCountFixedLoop(), 0);
}

TEST_F(LoopArea, JointCloseRectClosesAnLButNotA80DegreeCorner) {
  CRoSchLoopDtb* t = loop.GetSchLoopDtb();
  t->Reset();
  CRoDtbRecord a, b;
  const DtLine la{{0, 0}, {10, 0}}, lb{{10, 0}, {10, 6}};
  a.SetDtLine(&la);
  b.SetDtLine(&lb);
  const DPoint pa{5, 0}, pb{10, 3};
  ASSERT_EQ(t->ElemAdd(&pa, &a, 1), 0);
  ASSERT_EQ(t->ElemAdd(&pb, &b, 1), 0);
  ASSERT_EQ(loop.JointCloseRect(), 1);
  EXPECT_EQ(PieceCount(), 4);
  int dir = 0;
  unsigned long flags = 0;
  DRect rect{};
  double length = 0, area = 0;
  t->Analyze(&dir, &flags, &rect, &length, &area);
  EXPECT_NEAR(length, 32, 1e-9);
  EXPECT_NEAR(std::fabs(area), 60, 1e-9);

  t->Reset();
  CRoDtbRecord c, d;
  const DtLine lc{{0, 0}, {10, 0}}, ld{{10, 0}, {10 + 6 * std::cos(80 * M_PI / 180), 6 * std::sin(80 * M_PI / 180)}};
  c.SetDtLine(&lc);
  d.SetDtLine(&ld);
  ASSERT_EQ(t->ElemAdd(&pa, &c, 1), 0);
  const DPoint pd{(ld.start.x + ld.end.x) / 2, (ld.start.y + ld.end.y) / 2};
  ASSERT_EQ(t->ElemAdd(&pd, &d, 1), 0);
  EXPECT_EQ(loop.JointCloseRect(), 0);
}

}  // namespace sch_loop_area_test
