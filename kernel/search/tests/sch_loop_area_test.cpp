// Tests kernel/search/RoSchLoopArea.cpp and kernel/search/RoSchNearIndex.cpp.
// The loop search's area search around a click, the outlines of groups of
// targets with the rectangle fallback, and closing an open corner shape into
// a rectangle; the walk through the search store's near index, and through
// the index of the traced pieces, finds what the walk through every record finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "RoomGrid.h"
#include "base/RoSyncUI.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoSch.h"
#include "search/RoSchArea.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"
#include "search/RoSchNearIndex.h"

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

// A cancel after the first pass ends the outline search with -5.
CRoSchLoop* g_cancelled = nullptr;
int g_cancels = 0;
int CancelAfterAnOutline(int key) {
  if (key != 0x1B || g_cancelled == nullptr || g_cancelled->GetCountFixedLoop() == 0 || g_cancels > 0) return 0;
  ++g_cancels;
  return 1;
}

TEST_F(LoopArea, ACancelAfterTheFirstPassEndsTheOutlines) {
  Rect(0, 0, 10, 10);
  Rect(20, 0, 30, 5);
  g_cancelled = &loop;
  g_cancels = 0;
  CRoDtbCtrl::SetKeyDownFunc(CancelAfterAnOutline);
  const int r = loop.OutLineSch(&fig, no, -1, 1, 0);
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  g_cancelled = nullptr;
  EXPECT_EQ(g_cancels, 1);
  EXPECT_EQ(r, -5);
  EXPECT_EQ(loop.GetCountFixedLoop(), 1);
}

// A cancel of the walk in the first pass, before any outline is fixed, is
// retried: the outlines are all fixed.
int CancelTheFirstWalk(int key) {
  if (key != 0x1B || g_cancelled == nullptr || g_cancels > 0 || g_cancelled->GetCountFixedLoop() != 0 ||
      g_cancelled->GetSchLoopDtb()->GetCount() == 0)
    return 0;
  ++g_cancels;
  return 1;
}

TEST_F(LoopArea, ACancelInTheFirstPassIsRetried) {
  Rect(0, 0, 10, 10);
  Rect(20, 0, 30, 5);
  g_cancelled = &loop;
  g_cancels = 0;
  CRoDtbCtrl::SetKeyDownFunc(CancelTheFirstWalk);
  const int r = loop.OutLineSch(&fig, no, -1, 1, 0);
  CRoDtbCtrl::SetKeyDownFunc(nullptr);
  g_cancelled = nullptr;
  EXPECT_EQ(g_cancels, 1);
  EXPECT_EQ(r, 2);
  EXPECT_EQ(loop.GetCountFixedLoop(), 2);
}

// A progress that asks to stop at its stopAt-th look (never when 0) and
// notes what it was shown.
struct StopAt : CRoSyncUI {
  explicit StopAt(int at) : stopAt(at) {}
  int IsAbort() override { return ++looks == stopAt ? 1 : (stopAt > 0 && looks > stopAt ? 1 : 0); }
  int ShowProgress(const char*, int r) override {
    range = r;
    return 1;
  }
  int HideProgress() override { return ++hidden; }
  int StepProgress(int position) override {
    steps.push_back(position);
    return 1;
  }
  int stopAt, looks = 0, range = -1, hidden = 0;
  std::vector<int> steps;
};

// The addresses of the fixed loops' nodes.
std::vector<DWORD> FixedNodes(CRoSchLoop& loop) {
  std::vector<DWORD> out;
  for (int i = 0, n = loop.GetCountFixedLoop(); i < n; ++i) {
    CRoDtbRecord node;
    if (loop.GetNodeFixedLoop(i, &node) != 0) out.push_back(node.GetElemNo());
  }
  return out;
}

// A stop asked for while the outline of a grid of rooms thins its targets
// ends the search with the loops fixed before it, nothing more; the search
// runs again to its end afterwards.
TEST_F(LoopArea, AStoppedOutlineSearchLeavesTheFixedLoopsAsTheyWere) {
  Rect(-90, -90, -80, -80);
  ASSERT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0), 2);
  CRoFig grid;
  ASSERT_TRUE(brask_testing::FillRoomGrid(grid, 3000));
  const int gridNo = grid.GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
  CRoSch gridSch{&grid, -1};
  CRoSchLoop gridLoop;
  gridLoop.Init(&gridSch, 1, 0);
  ASSERT_EQ(gridLoop.OutLineSch(&grid, gridNo, -1, 2, 0), 2);
  const std::vector<DWORD> before = FixedNodes(gridLoop);
  ASSERT_EQ(before.size(), 1u);

  StopAt stop(5);  // within the thinning of the first outline's targets
  EXPECT_EQ(gridLoop.OutLineSch(&grid, gridNo, -1, 2, 0, &stop), CRoSchLoop::kStoppedSearch);
  EXPECT_EQ(stop.looks, 5);
  EXPECT_GT(stop.range, 2500);
  ASSERT_FALSE(stop.steps.empty());
  EXPECT_TRUE(std::is_sorted(stop.steps.begin(), stop.steps.end()));
  EXPECT_LE(stop.steps.back(), stop.range);
  EXPECT_EQ(stop.hidden, 1);
  EXPECT_EQ(FixedNodes(gridLoop), before);
  EXPECT_EQ(gridLoop.GetSchLoopDtb()->GetCount(), 0) << "no trace is left half made";

  StopAt never(0);
  EXPECT_EQ(gridLoop.OutLineSch(&grid, gridNo, -1, 2, 0, &never), 2);
  EXPECT_EQ(gridLoop.GetCountFixedLoop(), 2);
  EXPECT_EQ(never.hidden, 1);
  gridLoop.Reset();
}

// Fixing an outline again takes the equal loop away; a search stopped after
// its first outline keeps both loops, one run to its end takes both away, as
// a search without a progress does.
TEST_F(LoopArea, AStoppedSearchKeepsTheLoopsItWouldTakeAway) {
  Rect(0, 0, 10, 10);
  Rect(20, 0, 30, 5);
  ASSERT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0), 2);
  const std::vector<DWORD> fixed = FixedNodes(loop);
  ASSERT_EQ(fixed.size(), 2u);
  StopAt second(3);  // at the second pass
  EXPECT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0, &second), CRoSchLoop::kStoppedSearch);
  EXPECT_EQ(FixedNodes(loop), fixed);
  StopAt never(0);
  EXPECT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0, &never), 2);
  EXPECT_EQ(loop.GetCountFixedLoop(), 0);
  ASSERT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0), 2);
  ASSERT_EQ(loop.GetCountFixedLoop(), 2);
  EXPECT_EQ(loop.OutLineSch(&fig, no, -1, 1, 0), 2);
  EXPECT_EQ(loop.GetCountFixedLoop(), 0);
}

// The automatic trace from the current element: around a closed rectangle it
// closes the loop; along three sides it stops where nothing goes on, and at a
// branch or a crossed element it stops too (0, not the finder's refusal).
TEST_F(LoopArea, AreaGoTracesUntilTheLoopClosesOrNothingGoesOn) {
  CRoSchLoop bare;
  EXPECT_EQ(bare.AreaGo(), -2);
  const struct {
    const char* name;
    std::vector<DtLine> sides;
    int result, pieces;
  } cases[] = {
      {"closed", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}}, 2, 4},
      {"open", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}}, 0, 3},
      // Two ways go on from the first side's end: the trace stops there.
      {"branch", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 0}, {20, -5}}}, 0, 1},
      // The second side is crossed in its middle: the trace stops on it.
      {"blocked", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{5, 5}, {15, 5}}}, 0, 2},
      // Sides stored against the way round: each joins at the current end.
      {"reversed sides", {{{0, 0}, {10, 0}}, {{10, 10}, {10, 0}}, {{0, 10}, {10, 10}}, {{0, 0}, {0, 10}}}, 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoFig drawing;
    CRoDtbCtrl* stores = drawing.GetDtbCtrl();
    const int std = stores->FindName(DTBCTRL_STANDARD_NAME);
    const DRect area{-100, -100, 200, 200};
    drawing.GetFigInt()->SetArea(&area, 1);
    for (const DtLine& l : c.sides) stores->Write(std, 0, &l, &ink);
    CRoSch search{&drawing, -1};
    CRoSchLoop trace;
    trace.Init(&search, 1, 0);
    CRoDtbRecord first;
    ASSERT_GE(stores->Read(std, 1, &first), 0);
    const DPoint pick{2, 0};  // the loop's first point is the end near the pick
    ASSERT_EQ(trace.GetSchLoopDtb()->ElemAdd(&pick, &first, 1), 0);
    EXPECT_EQ(trace.AreaGo(), c.result);
    EXPECT_EQ(trace.GetSchLoopDtb()->GetRecordCount(), c.pieces);
    trace.Reset();
  }
}

// A trace that already ends at its first point is closed only when nothing
// goes on from there; two more ways out of that point leave it open.
TEST_F(LoopArea, AreaGoAtTheFirstPointClosesOnlyWhenNothingGoesOn) {
  const std::vector<DtLine> square = {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}, {{10, 10}, {0, 10}}, {{0, 10}, {0, 0}}};
  const struct {
    const char* name;
    std::vector<DtLine> more;
    int result;
  } cases[] = {
      {"nothing more", {}, 2},
      {"a branch at the first point", {{{0, 0}, {-5, -5}}, {{0, 0}, {-5, 3}}}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoFig drawing;
    CRoDtbCtrl* stores = drawing.GetDtbCtrl();
    const int std = stores->FindName(DTBCTRL_STANDARD_NAME);
    const DRect area{-100, -100, 200, 200};
    drawing.GetFigInt()->SetArea(&area, 1);
    std::vector<int> sides;
    for (const DtLine& l : square) sides.push_back(stores->Write(std, 0, &l, &ink));
    for (const DtLine& l : c.more) stores->Write(std, 0, &l, &ink);
    CRoSch search{&drawing, -1};
    CRoSchLoop trace;
    trace.Init(&search, 1, 0);
    const DPoint picks[4] = {{2, 0}, {10, 5}, {5, 10}, {0, 5}};
    for (int i = 0; i < 4; ++i) {
      CRoDtbRecord side;
      ASSERT_GT(sides[i], 0);
      ASSERT_GE(stores->Read(std, static_cast<DWORD>(sides[i]), &side), 0);
      ASSERT_GE(trace.GetSchLoopDtb()->ElemAdd(&picks[i], &side, 1), 0) << i;
    }
    EXPECT_EQ(trace.AreaGo(), c.result);
    trace.Reset();
  }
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

// A line, an arc and a line close into a rectangle when the arc makes a
// quarter turn its own way round between two perpendicular lines; an arc
// of three quarters the other way round does not.
TEST_F(LoopArea, JointCloseRectTakesAQuarterArcOnly) {
  const struct {
    const char* name;
    DtArc arc;
    DtLine last;
    int result, pieces;
  } cases[] = {
      {"quarter", {{10, 2}, 2, -90, 0, 0}, {{12, 2}, {12, 8}}, 1, 5},
      {"quarter clockwise", {{10, -2}, 2, 90, 0, DTARC_CW}, {{12, -2}, {12, -8}}, 1, 5},
      {"three quarters", {{10, 2}, 2, -90, 180, 0}, {{8, 2}, {8, 1}}, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoSchLoopDtb* t = loop.GetSchLoopDtb();
    t->Reset();
    CRoDtbRecord first, bend, last;
    const DtLine l0{{0, 0}, {10, 0}};
    first.SetDtLine(&l0);
    bend.SetDtArc(&c.arc);
    last.SetDtLine(&c.last);
    const DPoint p0{5, 0};
    const double mid = (c.arc.start + c.arc.end) / 2 * M_PI / 180;
    const DPoint p1{c.arc.center.x + 2 * std::cos(mid), c.arc.center.y + 2 * std::sin(mid)};
    const DPoint p2{(c.last.start.x + c.last.end.x) / 2, (c.last.start.y + c.last.end.y) / 2};
    ASSERT_EQ(t->ElemAdd(&p0, &first, 1), 0);
    ASSERT_EQ(t->ElemAdd(&p1, &bend, 1), 0);
    ASSERT_EQ(t->ElemAdd(&p2, &last, 1), 0);
    ASSERT_EQ(PieceCount(), 3);
    EXPECT_EQ(loop.JointCloseRect(), c.result);
    EXPECT_EQ(PieceCount(), c.pieces);
  }
  loop.GetSchLoopDtb()->Reset();
}

// The fixed loops of a search: length, area and rectangle of each, and the pieces traced.
std::vector<std::string> Loops(CRoSchLoop& loop) {
  std::vector<std::string> out;
  for (int i = 0; i < loop.GetCountFixedLoop(); ++i) {
    CRoDtbRecord node;
    if (!loop.GetNodeFixedLoop(i, &node)) continue;
    int dir = 0;
    unsigned long flags = 0;
    DRect r{};
    double length = 0, area = 0;
    CRoSchLoop::GetNodeInfoEx(&node, &dir, &flags, &r, &length, &area);
    char buf[256];
    std::snprintf(buf, sizeof buf, "%d %lx %.9g %.9g %.9g %.9g %.9g %.9g", dir, flags, length, area, r.minX, r.minY,
                  r.maxX, r.maxY);
    out.emplace_back(buf);
  }
  return out;
}

TEST_F(LoopArea, TheWalkThroughTheNearIndexFindsTheSameLoops) {
  ASSERT_TRUE(brask_testing::FillRoomGrid(fig, 600));
  const DRect area{-150, -100, 200, 200};
  fig.GetFigInt()->SetArea(&area, 1);
  // A region with islands of every kind beside the rooms: a circle, an
  // ellipse, a closed polyline, a text and rounded corners of arcs.
  Rect(-140, -90, -20, 90);
  const DtArc circle{{-110, 50}, 12, 0, 360, DTARC_FULL};
  set->Write(no, 0, &circle, &ink);
  const DtEllipse ellipse{{-60, 50}, 20, 8, 30, 0, 360, DTARC_FULL};
  set->Write(no, 0, &ellipse, &ink);
  DPoint tri[] = {{-120, -70}, {-80, -70}, {-100, -40}};
  const DtPolyLine poly{3, tri, DTPOLY_CLOSED};
  set->Write(no, 0, &poly, &ink);
  Line(-70, -60, -40, -60);
  Line(-40, -30, -70, -30);
  const DtArc right{{-40, -45}, 15, 270, 90, 0};
  const DtArc left{{-70, -45}, 15, 90, 270, 0};
  set->Write(no, 0, &right, &ink);
  set->Write(no, 0, &left, &ink);
  set->ResetSegmap();
  // {23, 14}: the ray passes through the stubs' upper ends; {-100, -70}: it
  // runs along the triangle's base.
  const DPoint clicks[] = {{23, 17}, {57, 44}, {-130, 0}, {-110, 52}, {-60, 51}, {-100, -60},
                           {-55, -45}, {5, 5},  {23, 14}, {-100, -70}};
  for (const DPoint& p : clicks) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    std::vector<std::string> found[2];
    int results[2] = {};
    for (int indexed = 0; indexed < 2; ++indexed) {
      const int was = CRoSchArea::SetWalkIndex(indexed);
      loop.Reset();
      loop.Init(&sch, 1, 0);
      results[indexed] = loop.AreaSch2(&fig, -1, -1, &p, 1);
      found[indexed] = Loops(loop);
      CRoSchArea::SetWalkIndex(was);
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(found[1], found[0]);
    EXPECT_FALSE(found[0].empty());
  }
}

// Regions crossed by lines that run through and past their edges, lines
// ending on their edges, T and X junctions and islands: the walk whose
// crossing check goes through the index of the traced pieces, and whose
// island search through the stores' spatial indexes, fixes the same loops as
// the walk that checks every piece and every record.
TEST_F(LoopArea, TheWalkThroughThePieceAndSpatialIndexesFindsTheSameLoops) {
  ASSERT_TRUE(brask_testing::FillRoomGrid(fig, 300));
  const DRect area{-150, -100, 200, 200};
  fig.GetFigInt()->SetArea(&area, 1);
  Rect(-140, -90, -20, 90);
  Line(-150, 0, -10, 0);     // through the region and past both edges
  Line(-80, -95, -80, 95);   // crossing the first at (-80, 0)
  Line(-140, 60, -100, 60);  // from the edge to nowhere
  Line(-120, 60, -120, 80);  // a T on that line
  const DtArc circle{{-50, 50}, 12, 0, 360, DTARC_FULL};
  set->Write(no, 0, &circle, &ink);
  DPoint tri[] = {{-60, -70}, {-30, -70}, {-45, -40}};
  const DtPolyLine poly{3, tri, DTPOLY_CLOSED};
  set->Write(no, 0, &poly, &ink);
  Line(-45, -80, -45, -30);  // through the triangle
  set->ResetSegmap();
  const DPoint clicks[] = {{-130, 30}, {-130, -30}, {-60, 30}, {-50, 51}, {-40, -60}, {-110, 70}, {23, 17}};
  for (const DPoint& p : clicks) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    std::vector<std::string> found[2];
    int results[2] = {};
    for (int indexed = 0; indexed < 2; ++indexed) {
      const int was = CRoSchLoopDtb::SetTraceIndex(indexed);
      const int spatial = CRoDtb::SetSpatialIndex(indexed);
      loop.Reset();
      loop.Init(&sch, 1, 0);
      results[indexed] = loop.AreaSch2(&fig, -1, -1, &p, 1);
      found[indexed] = Loops(loop);
      CRoSchLoopDtb::SetTraceIndex(was);
      CRoDtb::SetSpatialIndex(spatial);
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(found[1], found[0]);
    EXPECT_FALSE(found[0].empty());
  }
}

// One search clicked again and again (its work stores reuse the memory of
// the stores of the click before) answers each click as a new search does:
// the same loops and the same records in its stores.
TEST_F(LoopArea, ASearchClickedAgainAnswersAsANewSearch) {
  ASSERT_TRUE(brask_testing::FillRoomGrid(fig, 600));
  const DRect area{-700, -250, 200, 250};
  fig.GetFigInt()->SetArea(&area, 1);
  // A region under a staircase of 400 steps with a square island: its loop
  // stores outgrow a heap block.
  for (int i = 0; i < 200; ++i) {
    const double x = -600 + 2 * i, y = -200 + 2 * i;
    Line(x, y, x + 2, y);
    Line(x + 2, y, x + 2, y + 2);
  }
  Line(-200, 200, -200, -200);
  Line(-200, -200, -600, -200);
  Rect(-300, -150, -260, -110);
  set->ResetSegmap();
  const DPoint clicks[] = {{-300, -50}, {23, 17}, {-250, 50}, {57, 44}, {-280, -130}, {-300, -50}};
  auto counts = [](CRoSchLoop& l) {
    return std::vector<int>{l.GetSchLoopDtb()->GetRecordCount(), l.GetSchArea()->GetSchDtb()->GetCount()};
  };
  std::string windowFile;
  for (const DPoint& p : clicks) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    loop.Reset();
    loop.Init(&sch, 1, 0);
    const int again = loop.AreaSch2(&fig, -1, -1, &p, 1);
    // The window's store keeps the file of the first click.
    const std::string file = loop.GetSchArea()->GetSchDtb()->GetDtbTemp()->GetPathName();
    EXPECT_FALSE(file.empty());
    if (windowFile.empty()) windowFile = file;
    EXPECT_EQ(file, windowFile);
    CRoSchLoop fresh;
    fresh.Init(&sch, 1, 0);
    EXPECT_EQ(again, fresh.AreaSch2(&fig, -1, -1, &p, 1));
    EXPECT_EQ(Loops(loop), Loops(fresh));
    EXPECT_FALSE(Loops(fresh).empty());
    EXPECT_EQ(counts(loop), counts(fresh));
    fresh.Reset();
  }
}

TEST(NearIndex, CandidatesAreEveryRecordWhoseBoundsReachTheBoxInOrder) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  std::vector<DRect> boxes;
  for (int i = 0; i < 400; ++i) {
    const double x = (i * 37) % 200, y = (i * 53) % 150;
    const DtLine l{{x, y}, {x + (i % 7), y + (i % 5)}};
    set->Write(no, 0, &l, &ink);
    boxes.push_back(DRect{x, y, x + (i % 7), y + (i % 5)});
  }
  const DtArc big{{100, 75}, 500, 0, 90, 0};  // wider than the grid's cells allow: always a candidate
  set->Write(no, 0, &big, &ink);
  CRoSchNearIndex index;
  CRoDtb* dtb = set->GetPtr(no);
  index.Update(dtb);
  const DRect queries[] = {{10, 10, 20, 20}, {0, 0, 200, 150}, {300, 300, 310, 310}, {55, 40, 55, 40}};
  for (const DRect& q : queries) {
    std::vector<int> want;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (!(boxes[i].maxX < q.minX || boxes[i].minX > q.maxX || boxes[i].maxY < q.minY || boxes[i].minY > q.maxY))
        want.push_back(static_cast<int>(i) + 1);
    want.push_back(401);
    std::vector<int> got;
    index.Collect(q, 1, &got);
    EXPECT_EQ(got, want);
    index.Collect(q, 200, &got);
    want.erase(std::remove_if(want.begin(), want.end(), [](int a) { return a < 200; }), want.end());
    EXPECT_EQ(got, want) << "from address 200";
  }
  // A record written later is found once the index is brought up to date.
  const DtLine late{{300, 300}, {305, 305}};
  set->Write(no, 0, &late, &ink);
  index.Update(dtb);
  std::vector<int> got;
  index.Collect(DRect{300, 300, 310, 310}, 1, &got);
  EXPECT_EQ(got, (std::vector<int>{401, 402}));
}

// Record by record: the walk's neighbour search of each record of a store of
// lines, arcs, circles and ellipses finds the same records at the same
// distances through the near index as through the whole store, also after
// records were deleted behind the index's back.
TEST(NearIndex, TheNeighbourSearchOfEveryRecordFindsWhatTheFullWalkFinds) {
  CRoFig fig;
  const DRect area{-50, -50, 450, 450};
  fig.GetFigInt()->SetArea(&area, 1);
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  unsigned seed = 12345;
  auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % static_cast<unsigned>(range));
  };
  for (int i = 0; i < 700; ++i) {
    const DPoint p{next(400), next(400)};
    switch (i % 5) {
      case 0:
      case 1: {
        // Short lines, and every tenth one across much of the drawing.
        const double reach = i % 10 == 0 ? 300 : 12;
        const DtLine l{p, {p.x + next(static_cast<int>(reach)) - reach / 2, p.y + next(static_cast<int>(reach))}};
        set->Write(no, 0, &l, &ink);
        break;
      }
      case 2: {
        const DtArc a{p, 2 + next(10), next(360), next(360), 0};
        set->Write(no, 0, &a, &ink);
        break;
      }
      case 3: {
        const DtArc c{p, 1 + next(8), 0, 360, DTARC_FULL};
        set->Write(no, 0, &c, &ink);
        break;
      }
      default: {
        const DtEllipse e{p, 3 + next(9), 1 + next(4), next(180), 0, 360, DTARC_FULL};
        set->Write(no, 0, &e, &ink);
        break;
      }
    }
  }
  set->ResetSegmap();
  CRoDtb* dtb = set->GetPtr(no);
  CRoSchNearIndex index;
  index.Update(dtb);
  for (DWORD a = 5; a <= 700; a += 37) ASSERT_GE(set->Delete(no, a), 0);
  CRoSch sch(&fig, -1);
  using Hit = std::pair<DWORD, double>;
  auto neighbours = [&](const CRoDtbRecord& rec, bool indexed) {
    sch.SetDtb(dtb);
    sch.ResetSchElem();
    sch.SetMode(0x20010);
    if (indexed) sch.SetNearIndex(&index);
    sch.SchElem2(-1, rec.GetDtbRecordPtr(), 0.5, static_cast<DWORD>(-1));
    sch.SetNearIndex(nullptr);
    std::vector<Hit> hits;
    for (int i = 0; i < sch.GetSchElemCount(); ++i)
      hits.emplace_back(sch.GetDataSchElem()[i].dwElemNo, sch.GetDataSchElem()[i].dDist);
    std::sort(hits.begin(), hits.end());
    return hits;
  };
  int searched = 0, found = 0;
  for (DWORD a = 1; a <= 700; ++a) {
    CRoDtbRecord rec;
    const int r = set->Read(no, a, &rec);
    if (r < 0 || (r & 1) != 0) continue;
    SCOPED_TRACE(a);
    const std::vector<Hit> full = neighbours(rec, false);
    EXPECT_EQ(neighbours(rec, true), full);
    ++searched;
    found += full.size() > 1 ? 1 : 0;
  }
  EXPECT_GT(searched, 600);
  EXPECT_GT(found, 100) << "the drawing is dense enough for neighbours to meet";
}

}  // namespace sch_loop_area_test
