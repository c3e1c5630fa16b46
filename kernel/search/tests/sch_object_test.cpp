// Tests kernel/search/RoSch.cpp.
// The search object on its own: settings, result lists, their limits and
// their orders.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "AfxThrows.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"
#include "HostHooks.h"

namespace sch_object_test {

using brask_test::ThrowsInvalidArg;

TEST(SchObject, SettingsKeepTheirBounds) {
  CRoSch sch;
  DPoint d{0, -3};
  sch.SetDist(&d);
  EXPECT_EQ(sch.GetDist().x, 1e-6);
  EXPECT_EQ(sch.GetDist().y, 1e-6);
  d = DPoint{2, 0.5};
  sch.SetDist(&d);
  EXPECT_EQ(sch.GetDist().x, 2);
  EXPECT_EQ(sch.GetDist().y, 0.5);
  sch.SetDist(nullptr);
  EXPECT_EQ(sch.GetDist().x, 1e-6);
  // Not a number is raised like any distance below the least.
  d = DPoint{std::nan(""), 3};
  sch.SetDist(&d);
  EXPECT_EQ(sch.GetDist().x, 1e-6);
  EXPECT_EQ(sch.GetDist().y, 3);

  sch.SetMode(0, 0);
  EXPECT_EQ(sch.GetMode(), SCHMODE_INSIDE);
  sch.SetMode(0, SCHMODE_OUTSIDE);
  EXPECT_EQ(sch.GetMode(), SCHMODE_OUTSIDE);
  sch.SetMode(0x10);
  EXPECT_EQ(sch.GetMode(), 0x10u);

  // Without a layer table nothing changes; -2 is "no layer".
  sch.SetLayNo(3);
  EXPECT_EQ(sch.GetLayNo(), -1);
  sch.SetLayNo(-2);
  EXPECT_EQ(sch.GetLayNo(), -2);
  EXPECT_EQ(sch.GetLayScale().x, 1);

  CRoFig fig;
  CRoSch onFig(&fig, -1);
  EXPECT_EQ(onFig.GetDtb(), nullptr);
  fig.GetLayerCtrl()->SetActive(-1);
  onFig.SetLayNo(-1);
  EXPECT_EQ(onFig.GetLayNo(), fig.GetLayerCtrl()->GetActive());
  EXPECT_EQ(onFig.GetLayScale().x, 1);
  EXPECT_EQ(onFig.GetLayScale().y, 1);
}

TEST(SchObject, ElementCounterSaturatesAtTheHundred) {
  CRoSch sch;
  sch.SetSchElemNum(90);
  sch.IncSchElemNum(30);
  EXPECT_EQ(sch.GetSchElemNum(), 100) << "a step past a hundred stops on the hundred";
  sch.SetSchElemNum(240);
  sch.IncSchElemNum(30);
  EXPECT_EQ(sch.GetSchElemNum(), 270);
  // A step that fits before the next hundred is added whole.
  sch.SetSchElemNum(250);
  sch.IncSchElemNum(30);
  EXPECT_EQ(sch.GetSchElemNum(), 280);
  sch.SetSchElemNum(250);
  sch.IncSchElemNum(51);
  EXPECT_EQ(sch.GetSchElemNum(), 100);
}

TEST(SchObject, KindIndexAndRank) {
  const struct {
    int kind, index, rank;
  } cases[] = {{1, 0, 11},    {2, 0, 11},    {4, 1, 9},     {8, 2, 8},      {16, 3, 7},
               {32, 4, 5},    {64, 5, 6},    {128, 6, 4},   {256, 7, 3},    {512, 8, 2},
               {1024, 9, 1},  {2048, 10, 0}, {4096, 11, 10}, {2048 | 4, 10, 0}, {0, 0, 11}};
  for (const auto& c : cases) {
    EXPECT_EQ(roSchKindIndexGet(c.kind), c.index) << c.kind;
    EXPECT_EQ(CRoSch::GetRank(c.kind), c.rank) << c.kind;
  }
}

TEST(SchObject, HitListLimitOrderAndRemoval) {
  CRoSch sch;
  sch.SetElemMax(3);
  SchElem e{nullptr, 5, 1.0};
  EXPECT_EQ(sch.SchElemEntry(&e), 1);
  e.dwElemNo = 9;
  EXPECT_EQ(sch.SchElemEntry(&e), 1);
  e = SchElem{nullptr, 2, 0.5};
  EXPECT_EQ(sch.SchElemEntry(&e), 1);
  EXPECT_EQ(sch.SchElemEntry(&e), 0) << "the fourth entry passes the limit";
  ASSERT_EQ(sch.GetSchElemCount(), 3);

  // Equal distances: the record added last first, or ascending with 0x10000.
  sch.SortSchElemDist();
  SchElem out{};
  const DWORD byDefault[] = {2, 9, 5};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(sch.GetSchElem(i, &out), 1);
    EXPECT_EQ(out.dwElemNo, byDefault[i]);
  }
  sch.SetMode(SCHMODE_TOPONLY);
  sch.SortSchElemDist();
  const DWORD ascending[] = {2, 5, 9};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(sch.GetSchElem(i, &out), 1);
    EXPECT_EQ(out.dwElemNo, ascending[i]);
  }
  EXPECT_EQ(sch.GetSchElem(3, &out), 0);
  EXPECT_EQ(sch.GetSchElem(-1, &out), 0);

  EXPECT_EQ(sch.DeleteSchElem(3, 1), 0);
  EXPECT_TRUE(ThrowsInvalidArg([&] { sch.DeleteSchElem(1, 5); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { sch.DeleteSchElem(-1, 1); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { sch.DeleteSchElem(1, INT_MAX); }));
  EXPECT_EQ(sch.GetSchElemCount(), 3);
  EXPECT_EQ(sch.DeleteSchElem(0, 2), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 1);
  sch.ResetSchElem();
  EXPECT_EQ(sch.GetDataSchElem(), nullptr);
  EXPECT_EQ(sch.DeleteSchElem(0, 1), 0);
}

TEST(SchObject, TestedAdditionOfSnapPoints) {
  CRoFig fig;
  CRoSch sch(&fig, -1);
  sch.SetPointMax(2);
  const DPoint p{1, 1};
  // Without a shape the distance is 0 and only the limit counts.
  EXPECT_EQ(sch.AddSchPoint(80, 0, &p, nullptr, nullptr), 1);
  EXPECT_EQ(sch.AddSchPoint(SCHPOINT_TIP, 0, &p, nullptr, nullptr), 1);
  EXPECT_EQ(sch.AddSchPoint(SCHPOINT_TIP, 0, &p, nullptr, nullptr), 0) << "the list is full";
  EXPECT_EQ(sch.AddSchPoint(SCHPOINT_ELEM, 0, &p, nullptr, nullptr), 1) << "kind 16 passes the limit";
  SchPoint out{};
  ASSERT_EQ(sch.GetSchPoint(0, &out), 1);
  EXPECT_EQ(out.nKind, SCHPOINT_MIDDLE);
  EXPECT_EQ(sch.GetSchPointCount(), 3);
  EXPECT_EQ(sch.GetSchElemEntryCount(), sch.GetSchPointCount());
  EXPECT_EQ(sch.GetSchPoint(3, &out), 0);
  EXPECT_TRUE(ThrowsInvalidArg([&] { sch.DelSchPoint(3); }));
  sch.DelSchPoint(0);
  EXPECT_EQ(sch.GetSchPointCount(), 2);

  // The entry check keeps points out.
  sch.ResetSchPoint();
  sch.SetSchPointEntryCheckFunc([](CRoSch*, SchPoint* sp) { return sp->pt.x < 5 ? 1 : 0; });
  const DPoint far{9, 9};
  EXPECT_EQ(sch.AddSchPoint(SCHPOINT_ELEM, 0, &far, nullptr, nullptr), 0);
  EXPECT_EQ(sch.AddSchPoint(SCHPOINT_ELEM, 0, &p, nullptr, nullptr), 1);
  EXPECT_EQ(sch.AddSchPoint(nullptr), 0);

  SchPoint free{};
  EXPECT_EQ(sch.GetSchPointDtbNo(&free), fig.GetDtbCtrl()->GetActiveDtbNo());
  sch.SetMode(SCHMODE_ALLDTB);
  EXPECT_EQ(sch.GetSchPointDtbNo(nullptr), -1);
}

// In a rectangle search a point is taken by its relation to the rectangle
// (inside or outside, as the mode asks) at distance 0, and the points sort
// by x and then y, coordinates within the tolerance counting as equal.
TEST(SchObject, RectangleSearchTakesPointsByRelationAndSortsThemByPlace) {
  CRoFig fig;
  const DRect r{0, 0, 10, 10};
  const DPoint in{5, 5}, out{20, 5};
  const struct {
    DWORD relation;
    int inTaken, outTaken;
  } cases[] = {{SCHMODE_INSIDE, 1, 0}, {SCHMODE_OUTSIDE, 0, 1}, {SCHMODE_INSIDE | SCHMODE_OUTSIDE, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.relation);
    CRoSch sch(&fig, -1);
    sch.SetMode(0, c.relation);
    sch.SchElem(-2, &r, 0, 0xFFFFFFFF);
    sch.ResetSchPoint();
    EXPECT_EQ(sch.AddSchPoint(SCHPOINT_TIP, 0xFFFF, &in, nullptr, nullptr), c.inTaken);
    EXPECT_EQ(sch.AddSchPoint(SCHPOINT_TIP, 0xFFFF, &out, nullptr, nullptr), c.outTaken);
    for (int i = 0; i < sch.GetSchPointCount(); ++i) {
      SchPoint sp{};
      ASSERT_EQ(sch.GetSchPoint(i, &sp), 1);
      EXPECT_EQ(sp.dDist, 0);
    }
  }
  CRoSch sch(&fig, -1);
  sch.SetMode(0, SCHMODE_INSIDE);
  sch.SchElem(-2, &r, 0, 0xFFFFFFFF);
  sch.ResetSchPoint();
  const DPoint pts[] = {{7, 1}, {2, 9}, {2 + 1e-9, 3}, {7, 0.5}};
  for (const DPoint& p : pts) ASSERT_EQ(sch.AddSchPoint(SCHPOINT_TIP, 0xFFFF, &p, nullptr, nullptr), 1);
  EXPECT_EQ(sch.SortSchPoint(), 1);
  const DPoint sorted[] = {{2 + 1e-9, 3}, {2, 9}, {7, 0.5}, {7, 1}};
  for (int i = 0; i < 4; ++i) {
    SchPoint sp{};
    ASSERT_EQ(sch.GetSchPoint(i, &sp), 1);
    EXPECT_EQ(sp.pt.x, sorted[i].x) << i;
    EXPECT_EQ(sp.pt.y, sorted[i].y) << i;
  }
}

// The walks over the hit list: every entry in order, the last nonzero answer
// of the callback, a negative answer ends the walk; an entry whose store or
// record is gone ends it with -1.
struct Walked {
  std::vector<DWORD> records;
  std::vector<int> answers;  // what the callback answers, one per call
  int Next() {
    const size_t i = records.size() - 1;
    return i < answers.size() ? answers[i] : 0;
  }
};

int RecordVisit(DWORD, CRoDtbRecord* pRec, LONG_PTR l) {
  auto* w = reinterpret_cast<Walked*>(l);
  w->records.push_back(pRec->GetElemNo());
  return w->Next();
}

int PtrVisit(DWORD, CRoDtb*, DWORD no, const DtbRecord* pRec, LONG_PTR l) {
  auto* w = reinterpret_cast<Walked*>(l);
  w->records.push_back(pRec != nullptr ? no : 0);
  return w->Next();
}

TEST(SchObject, WalksOverTheHitList) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  std::vector<DWORD> recs;
  for (int i = 0; i < 3; ++i) {
    const DtLine l{{double(i), 0}, {double(i), 5}};
    const int r = set->Write(no, 0, &l, &ink);
    ASSERT_GT(r, 0);
    recs.push_back(static_cast<DWORD>(r));
  }
  CRoDtb* dtb = set->GetPtr(no);
  ASSERT_NE(dtb, nullptr);
  struct Case {
    const char* name;
    std::vector<int> answers;
    bool brokenStore;  // the second entry names no store
    std::vector<DWORD> visited;
    int result;
  };
  const std::vector<Case> cases = {
      {"all zero", {0, 0, 0}, false, {recs[0], recs[1], recs[2]}, 0},
      {"last nonzero kept", {0, 7, 0}, false, {recs[0], recs[1], recs[2]}, 7},
      {"negative ends", {3, -2, 5}, false, {recs[0], recs[1]}, -2},
      {"store gone", {4, 0, 0}, true, {recs[0]}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoSch sch(&fig, -1);
    for (size_t i = 0; i < recs.size(); ++i) {
      SchElem e{c.brokenStore && i == 1 ? nullptr : dtb, recs[i], 0.0};
      ASSERT_EQ(sch.SchElemEntry(&e), 1);
    }
    Walked read{{}, c.answers};
    EXPECT_EQ(sch.SchElemLoopRead(0, RecordVisit, reinterpret_cast<LONG_PTR>(&read)), c.result);
    EXPECT_EQ(read.records, c.visited);
    if (c.brokenStore) continue;
    Walked ptr{{}, c.answers};
    EXPECT_EQ(sch.SchElemLoopPtr(PtrVisit, reinterpret_cast<LONG_PTR>(&ptr)), c.result);
    EXPECT_EQ(ptr.records, c.visited);
  }
  // A record that is not in its store ends the pointer walk with -1.
  CRoSch sch(&fig, -1);
  SchElem e{dtb, recs[0], 0.0};
  sch.SchElemEntry(&e);
  e.dwElemNo = 1u << 30;
  sch.SchElemEntry(&e);
  Walked ptr{{}, {0, 0}};
  EXPECT_EQ(sch.SchElemLoopPtr(PtrVisit, reinterpret_cast<LONG_PTR>(&ptr)), -1);
  EXPECT_EQ(ptr.records, std::vector<DWORD>{recs[0]});
  CRoSch empty(&fig, -1);
  EXPECT_EQ(empty.SchElemLoopPtr(PtrVisit, 0), 0);
}

}  // namespace sch_object_test

namespace sch_object_break_test {

int g_cursorX = 0;
int MovingCursor(POINT* pt) {
  pt->x = g_cursorX++;
  pt->y = 0;
  return 1;
}
int StillCursor(POINT* pt) {
  pt->x = 5;
  pt->y = 5;
  return 1;
}

// With mode bit 0x1000000 a moving mouse breaks the search off at every
// hundredth record; a still one does not.
TEST(SchObject, MovingTheMouseBreaksTheSearchOff) {
  CRoFig fig;
  const DRect area{0, 0, 100, 100};
  fig.GetFigInt()->SetArea(&area, 1);
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr a{1, 0, 0, 0, 0, 0};
  for (int i = 0; i < 250; ++i) {
    const DtLine l{{10, 10 + i * 0.001}, {20, 10 + i * 0.001}};
    set->Write(no, 0, &l, &a);
  }
  CRoSch sch(&fig, -1);
  const DPoint p{15, 10};
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_BREAK);
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, &StillCursor);
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 0xFFFFFFFF), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 250);
  sch.ResetSchElem();
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, &MovingCursor);
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 0xFFFFFFFF), 0);
  EXPECT_LT(sch.GetSchElemCount(), 250);
  // Without the mode bit the mouse is not asked.
  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY);
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 0xFFFFFFFF), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 250);
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, nullptr);
}

// The crossings of a polyline with a segment are broken off between its
// segments, not only between pairs of elements.
TEST(SchObject, MovingTheMouseBreaksOffThePolylineCrossings) {
  CRoFig fig;
  const DRect area{-10, -10, 10, 10};
  fig.GetFigInt()->SetArea(&area, 1);
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr a{1, 0, 0, 0, 0, 0};
  const DtLine axis{{-1, 0}, {1, 0}};
  set->Write(no, 0, &axis, &a);
  // A zigzag over the segment: 300 pieces, each crossing it once.
  std::vector<DPoint> zig;
  for (int i = 0; i <= 300; ++i) zig.push_back(DPoint{i * 0.001, (i % 2) ? 0.001 : -0.001});
  DtPolyLine pl{static_cast<int>(zig.size()), zig.data(), 0};
  set->Write(no, 0, &pl, &a);
  CRoSch sch(&fig, -1);
  const DPoint p{0.15, 0};
  auto crossings = [&] {
    int n = 0;
    for (int i = 0; i < sch.GetSchPointCount(); ++i) {
      SchPoint s{};
      sch.GetSchPoint(i, &s);
      n += s.nKind == SCHPOINT_CROSS;
    }
    return n;
  };
  sch.SetMode(0, SCHMODE_ENTRY | SCHPOINT_CROSS | SCHMODE_BREAK);
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, &StillCursor);
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 0xFFFFFFFF), 1);
  EXPECT_EQ(crossings(), 300);
  sch.ResetSchElem();
  sch.ResetSchPointElem();
  sch.ResetSchPoint();
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, &MovingCursor);
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 0xFFFFFFFF), 1) << "the hits stand; the snap search ended early";
  EXPECT_LT(crossings(), 300) << "broken off within the pair";
  brask_test::SetHostHook(&RoHostHooks::pfnGetCursorPos, nullptr);
}

}  // namespace sch_object_break_test
