// Tests kernel/elements/RoElemLoopArray.cpp, RoElemLoopArrayNest.cpp, RoElemLoopArrayHatch.cpp, RoLoopCrossInfo.cpp.
// Sets of loops: crossing records, nesting, directions, measures and
// hatching lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "geometry/DtArcLine.h"
#include "geometry/DtArcLineArray.h"
#include "elements/RoElemLoopArray.h"
#include "elements/RoLoopCrossInfo.h"
#include "elem_test_chains.h"
#include "AfxThrows.h"

namespace elem_loops_test {

using elem_test_chains::Lines;

// Axis-parallel square, counter-clockwise (cw: clockwise), closed.
CRoElemArray Square(double x, double y, double side, bool cw = false) {
  std::vector<DPoint> p{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
  if (cw) std::reverse(p.begin(), p.end());
  return Lines(p);
}

CRoElemArray Circle(double cx, double cy, double r) {
  const DtArc a{{cx, cy}, r, 0, 360, DTARC_FULL};
  CRoElemArray c;
  c.AddDt(&a);
  c.SetClose(1);
  return c;
}

using brask_test::ThrowsInvalidArg;

// ---------------------------------------------------------------------------
// Crossing records

TEST(LoopCrossInfo, ListsAreOwnedAndIndexed) {
  for (int n : {0, -3}) {
    CRoLoopCrossInfoArray empty(n);
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_TRUE(ThrowsInvalidArg([&] { empty.GetDt(0); }));
  }
  CRoLoopCrossInfoArray lists(3);
  ASSERT_EQ(lists.GetSize(), 3);
  CLoopCrossInfoList src;
  src.Add(LoopCrossInfo{{1, 2}, 0.0, 7});
  const int at = lists.AddDt(src);
  EXPECT_EQ(at, 3);
  src.RemoveAll();
  ASSERT_EQ(lists.GetDt(3)->GetSize(), 1);
  EXPECT_EQ(lists.GetDt(3)->GetAt(0).loopNo, 7);
  EXPECT_TRUE(ThrowsInvalidArg([&] { lists.Remove(4); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { lists.GetDt(-1); }));
  lists.Remove(0);
  EXPECT_EQ(lists.GetSize(), 3);
  EXPECT_EQ(lists.GetDt(2)->GetAt(0).loopNo, 7);
  lists.Remove(-1);
  EXPECT_EQ(lists.GetSize(), 0);
}

TEST(LoopCrossInfo, SortByExactXKeepsEqualXInOrder) {
  const LoopCrossInfo a{{1.0, 5.0}, 0.0, 0}, b{{1.0, -5.0}, 0.0, 1};
  EXPECT_EQ(RoLoopCrossInfoCompareX(&a, &b), 0);
  const LoopCrossInfo c{{1.0 + 1e-9, 0.0}, 0.0, 2};
  EXPECT_EQ(RoLoopCrossInfoCompareX(&c, &a), 1);
  EXPECT_EQ(RoLoopCrossInfoCompareX(&a, &c), -1);

  // Many coincident crossings: every run pairs them in the order they were
  // added, whatever their y.
  CLoopCrossInfoList list;
  for (int i = 0; i < 200; ++i) list.Add(LoopCrossInfo{{static_cast<double>((i * 37) % 5), double(-i)}, 0.0, i});
  list.Add(LoopCrossInfo{{2.0 - 1e-9, 0}, 0.0, 1000});  // within the tolerance, still ordered
  CRoLoopCrossInfoArray::SortCrossInfoX(&list);
  for (INT_PTR k = 1; k < list.GetSize(); ++k) {
    const LoopCrossInfo& p = list[k - 1];
    const LoopCrossInfo& q = list[k];
    ASSERT_LE(p.point.x, q.point.x);
    if (p.point.x == q.point.x) ASSERT_LT(p.loopNo, q.loopNo);
  }
  int before2 = -1;
  for (INT_PTR k = 0; k < list.GetSize(); ++k)
    if (list[k].loopNo == 1000) before2 = static_cast<int>(k);
  ASSERT_GE(before2, 0);
  EXPECT_EQ(list[before2 + 1].point.x, 2.0);
  CLoopCrossInfoList none;
  CRoLoopCrossInfoArray::SortCrossInfoX(&none);
  EXPECT_EQ(none.GetSize(), 0);
}

// ---------------------------------------------------------------------------
// Slots

TEST(ElemLoopArray, SlotsCopiesAndPermutations) {
  CRoElemLoopArray set;
  EXPECT_EQ(set.GetDt(0), nullptr);  // empty set
  set.AddDt(Square(0, 0, 1));
  set.Add(nullptr);
  set.AddDt(Square(5, 0, 2));
  EXPECT_TRUE(ThrowsInvalidArg([&] { set.GetDt(3); }));
  CRoElemLoopArray copy(set);
  ASSERT_EQ(copy.GetCount(), 3);
  EXPECT_EQ(copy.GetDt(1), nullptr);
  EXPECT_NE(copy.GetDt(0), set.GetDt(0));
  copy = copy;
  EXPECT_EQ(copy.GetCount(), 3);

  const int repeat[3] = {0, 0, 2};
  EXPECT_EQ(set.Swap(repeat), 0);
  EXPECT_NE(set.GetDt(0), nullptr);
  CRoElemArray* first = set.GetDt(0);
  CRoElemArray* last = set.GetDt(2);
  const int order[3] = {2, 1, 0};
  EXPECT_EQ(set.Swap(order), 1);
  EXPECT_EQ(set.GetDt(0), last);
  EXPECT_EQ(set.GetDt(2), first);

  DRect r{};
  ASSERT_EQ(set.GetMaxRect(&r), 1);
  EXPECT_DOUBLE_EQ(r.minX, 0);
  EXPECT_DOUBLE_EQ(r.maxX, 7);
  EXPECT_DOUBLE_EQ(r.maxY, 2);
  set.Remove(1);
  EXPECT_EQ(set.GetCount(), 2);
  set.Remove(-1);
  EXPECT_EQ(set.GetCount(), 0);
  EXPECT_EQ(set.GetMaxRect(&r), 0);
}

// ---------------------------------------------------------------------------
// Nesting

struct NestCase {
  const char* name;
  std::vector<CRoElemArray> loops;
  std::vector<int> outline;  // expected outline index per loop after CheckPosition(0)
};

TEST(ElemLoopArray, NestingFixtures) {
  std::vector<NestCase> cases;
  cases.push_back({"nested squares", {Square(0, 0, 10), Square(2, 2, 4)}, {-1, 0}});
  cases.push_back({"island in a hole", {Square(0, 0, 10), Square(2, 2, 6), Square(4, 4, 2)}, {-1, 0, -1}});
  cases.push_back({"touching squares side by side", {Square(0, 0, 10), Square(10, 0, 10)}, {-1, -1}});
  cases.push_back({"apart", {Square(0, 0, 1), Square(0, 5, 1), Square(5, 0, 1)}, {-1, -1, -1}});
  cases.push_back({"touching at a corner outside", {Square(0, 0, 10), Square(10, 10, 5)}, {-1, -1}});
  for (const NestCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemLoopArray set;
    for (const CRoElemArray& l : c.loops) set.AddDt(l);
    set.CheckPosition(0);
    ASSERT_EQ(set.GetCount(), static_cast<int>(c.outline.size()));
    std::vector<int> holes(c.outline.size(), 0);
    for (size_t i = 0; i < c.outline.size(); ++i) {
      EXPECT_EQ(set.GetDt(static_cast<int>(i))->m_nOutline, c.outline[i]) << "loop " << i;
      if (c.outline[i] >= 0) ++holes[c.outline[i]];
    }
    for (size_t i = 0; i < c.outline.size(); ++i) EXPECT_EQ(set.GetDt(static_cast<int>(i))->m_nHoleCount, holes[i]);
  }
}

TEST(ElemLoopArray, HoleBeforeItsOutlineMovesBehindIt) {
  CRoElemLoopArray set;
  set.AddDt(Square(20, 5, 1));  // apart
  set.AddDt(Square(2, 2, 4));   // hole of the loop added last
  set.AddDt(Square(0, 0, 10));  // outline
  CRoElemArray* outline = set.GetDt(2);
  set.CheckPosition(0);
  EXPECT_EQ(set.GetDt(1), outline);
  EXPECT_EQ(set.GetDt(2)->m_nOutline, 1);
  EXPECT_EQ(set.GetDt(1)->m_nHoleCount, 1);
  EXPECT_EQ(set.GetDt(0)->m_nOutline, -1);
}

TEST(ElemLoopArray, HoleTouchingItsOutlineAtItsStartIsAHole) {
  // A diamond whose start point lies on the outline's left side.
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 10));
  set.AddDt(Lines({{0, 5}, {3, 2}, {6, 5}, {3, 8}}));
  set.CheckPosition(0);
  EXPECT_EQ(set.GetDt(1)->m_nOutline, 0);
  EXPECT_EQ(set.GetDt(0)->m_nHoleCount, 1);
}

TEST(ElemLoopArray, SquareWithHundredHoles) {
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 1000));
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) set.AddDt(Square(50 + 100 * i, 50 + 100 * j, 20));
  set.CheckPosition(0);
  ASSERT_EQ(set.GetCount(), 101);
  EXPECT_EQ(set.GetDt(0)->m_nOutline, -1);
  EXPECT_EQ(set.GetDt(0)->m_nHoleCount, 100);
  for (int i = 1; i < 101; ++i) EXPECT_EQ(set.GetDt(i)->m_nOutline, 0) << i;
}

TEST(ElemLoopArray, CrossingCirclesNestInOrder) {
  // Two circles crossing each other: the one whose test line meets the other
  // first takes it as its outline; a third circle apart stays an outline.
  CRoElemLoopArray set;
  set.AddDt(Circle(0, 0, 10));
  set.AddDt(Circle(12, 0, 10));
  set.AddDt(Circle(100, 0, 5));
  set.CheckPosition(0);
  const int a = set.GetDt(0)->m_nOutline, b = set.GetDt(1)->m_nOutline;
  EXPECT_TRUE((a == -1 && b == 0) || (a == 1 && b == -1) || (a == 0 && b == -1)) << a << " " << b;
  EXPECT_EQ(set.GetDt(2)->m_nOutline, -1);
  // The same set gives the same answer on every run.
  for (int run = 0; run < 3; ++run) {
    CRoElemLoopArray again;
    again.AddDt(Circle(0, 0, 10));
    again.AddDt(Circle(12, 0, 10));
    again.AddDt(Circle(100, 0, 5));
    again.CheckPosition(0);
    EXPECT_EQ(again.GetDt(0)->m_nOutline, a);
    EXPECT_EQ(again.GetDt(1)->m_nOutline, b);
  }
}

TEST(ElemLoopArray, RemovingContradictingLoopsRenumbersTheRest) {
  // A hole, a stray clockwise loop with no outline (removed), then the hole's
  // outline: the hole must still point at its outline after the removal.
  CRoElemLoopArray set;
  set.AddDt(Square(2, 2, 4, true));
  set.AddDt(Square(50, 50, 3, true));
  set.AddDt(Square(0, 0, 10));
  set.ResetInfo(7, -1);
  set.CheckPosition(1);
  ASSERT_EQ(set.GetCount(), 2);
  EXPECT_EQ(set.GetDt(0)->m_nOutline, -1);
  EXPECT_EQ(set.GetDt(0)->CheckDir(0), -1);
  EXPECT_EQ(set.GetDt(1)->m_nOutline, 0);
  EXPECT_EQ(set.GetDt(0)->m_nHoleCount, 1);
  DRect r{};
  set.GetDt(1)->GetMaxRect(&r);
  EXPECT_DOUBLE_EQ(r.minX, 2);

  // A hole whose outline is removed goes too when it runs clockwise.
  CRoElemLoopArray lost;
  lost.AddDt(Square(0, 0, 10, true));  // clockwise loop with no outline: removed
  lost.AddDt(Square(2, 2, 4, true));   // its hole
  lost.AddDt(Square(20, 0, 5));        // stays
  lost.ResetInfo(7, -1);
  lost.CheckPosition(1);
  ASSERT_EQ(lost.GetCount(), 1);
  EXPECT_EQ(lost.GetDt(0)->m_nOutline, -1);
  EXPECT_EQ(lost.GetDt(0)->m_nHoleCount, 0);
}

// ---------------------------------------------------------------------------
// Directions, moving outlines out, measures

TEST(ElemLoopArray, CheckDirKeepsTheFirstElementFirst) {
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 10, true));  // clockwise outline: first segment (0,10)->(10,10)
  set.AddDt(Square(2, 2, 4));         // counter-clockwise hole
  set.CheckPosition(0);
  set.CheckDir(0, 1);
  CRoElem e;
  ASSERT_TRUE(set.GetDt(0)->GetElem(0, &e));
  ASSERT_TRUE(e.IsLine());
  EXPECT_DOUBLE_EQ(e.m_Line.start.x, 10);
  EXPECT_DOUBLE_EQ(e.m_Line.end.x, 0);
  EXPECT_DOUBLE_EQ(e.m_Line.end.y, 10);
  EXPECT_EQ(set.GetDt(0)->CheckDir(0), -1);
  EXPECT_EQ(set.GetDt(1)->CheckDir(0), 1);
  EXPECT_EQ(set.GetDt(0)->IsClose(), 1);
  EXPECT_EQ(set.GetOutLineCount(), 1);

  const DtLine axis{{0, 0}, {0, 1}};
  set.Mirr(&axis);
  EXPECT_EQ(set.GetOutLineCount(), 1);  // the hole now counts as the outline
  EXPECT_EQ(set.GetDt(1)->GetDir(), -1);
}

TEST(ElemLoopArray, GetOutLineLoopTakesOneAreaAndRepointsTheRest) {
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 10));
  set.AddDt(Square(20, 0, 10));
  set.AddDt(Square(2, 2, 4));
  set.AddDt(Square(22, 2, 4));
  set.CheckPosition(0);
  set.CheckDir(1, 1);
  CRoElemLoopArray area;
  EXPECT_EQ(set.GetOutLineLoop(&area, -1), 1);
  ASSERT_EQ(area.GetCount(), 2);
  EXPECT_EQ(area.GetDt(0)->m_nSource, 0);
  EXPECT_EQ(area.GetDt(1)->m_nOutline, 0);
  ASSERT_EQ(set.GetCount(), 2);
  DRect r{};
  set.GetDt(0)->GetMaxRect(&r);
  EXPECT_DOUBLE_EQ(r.minX, 20);
  EXPECT_EQ(set.GetDt(1)->m_nOutline, 0);
  EXPECT_EQ(set.GetOutLineLoop(&area, 1), 0);  // a hole is no outline
}

TEST(ElemLoopArray, AnalizeSubtractsHoles) {
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 2));
  set.AddDt(Square(0.5, 0.5, 1));
  set.CheckPosition(0);
  set.CheckDir(1, 0);
  double length = 0, area = 0, product = 0;
  DPoint centroid{}, moment{};
  EXPECT_EQ(set.Analize(&length, &area, &centroid, &moment, &product), 1);
  EXPECT_NEAR(area, 3, 1e-9);
  EXPECT_NEAR(length, 12, 1e-9);
  EXPECT_NEAR(centroid.x, 1, 1e-9);
  EXPECT_NEAR(centroid.y, 1, 1e-9);

  // A hole in the outline's starting corner, listed after it and before it;
  // the squares as lines, as one polyline and as one rectangle element.
  const std::function<CRoElemArray(double)> forms[] = {
      [](double side) { return Square(0, 0, side); },
      [](double side) {
        const DPoint p[4] = {{0, 0}, {side, 0}, {side, side}, {0, side}};
        CRoElemArray c;
        c.AddDt(p, 4, DTPOLY_CLOSED, 0.0f);
        c.SetClose(1);
        return c;
      },
      [](double side) {
        const DRect r{0, 0, side, side};
        CRoElemArray c;
        c.AddDt(&r);
        c.SetClose(1);
        return c;
      }};
  for (const auto& form : forms) {
    for (bool holeFirst : {false, true}) {
      SCOPED_TRACE(holeFirst);
      CRoElemLoopArray corner;
      if (holeFirst) corner.AddDt(form(5));
      corner.AddDt(form(10));
      if (!holeFirst) corner.AddDt(form(5));
      corner.CheckPosition(0);
      corner.CheckDir(1, 0);
      EXPECT_EQ(corner.GetDt(1)->m_nOutline, 0);
      EXPECT_EQ(corner.Analize(&length, &area, &centroid, &moment, &product), 1);
      EXPECT_NEAR(area, 75, 1e-9);
      EXPECT_NEAR(length, 60, 1e-9);
      DRect box{};
      ASSERT_TRUE(corner.GetDt(0)->GetMaxRect(&box));
      EXPECT_NEAR(box.maxX, 10, 1e-9);  // the outline comes first
    }
  }

  CRoElemLoopArray disc;
  disc.AddDt(Circle(3, 4, 2));
  disc.CheckDir(1, 0);
  _RoSPInfo sp{};
  double origin[3] = {};
  EXPECT_EQ(disc.Analize(&sp, origin), 1);
  EXPECT_NEAR(sp.area, M_PI * 4, 1e-6);
  EXPECT_DOUBLE_EQ(sp.angle, 0);
  EXPECT_NEAR(sp.i1, sp.i2, 1e-9);
  EXPECT_NEAR(sp.ix, M_PI * 16 / 4, 1e-6);
  EXPECT_NEAR(sp.ex, 2, 1e-9);
  EXPECT_NEAR(origin[0], sp.ix + 16 * sp.area, 1e-6);
}

TEST(ElemLoopArray, ConvertGivesOneArcLineChainPerLoop) {
  CRoElemLoopArray set;
  set.AddDt(Square(0, 0, 10));
  set.Add(nullptr);
  set.AddDt(Circle(5, 5, 2));
  CDtArcLineArray out;
  out.AddDt(CDtArcLine());
  EXPECT_EQ(set.Convert(&out), 1);
  ASSERT_EQ(out.GetSize(), 2);
  EXPECT_NEAR(out.GetAt(0)->GetLength(), 40, 1e-9);
  EXPECT_NEAR(out.GetAt(1)->GetLength(), 4 * M_PI, 1e-9);
}

// ---------------------------------------------------------------------------
// Hatching

struct Seg {
  DtLine l;
  int a, b;
};

int Collect(const DtLine* s, int a, int b, long data) {
  reinterpret_cast<std::vector<Seg>*>(data)->push_back(Seg{*s, a, b});
  return 0;
}

int StopAtOnce(const DtLine*, int, int, long data) {
  ++*reinterpret_cast<int*>(data);
  return -1;
}

std::vector<Seg> Hatch(const CRoElemLoopArray& set, DPoint base, double pitch, double angle, int* result = nullptr) {
  std::vector<Seg> out;
  const int r = set.Hatching(&base, pitch, angle, &Collect, reinterpret_cast<long>(&out));
  if (result) *result = r;
  return out;
}

TEST(ElemLoopArrayHatching, SquareFixtures) {
  CRoElemLoopArray square;
  square.AddDt(Square(0, 0, 10));
  int r = 0;
  std::vector<Seg> s = Hatch(square, {0, 0}, 1, 0, &r);
  EXPECT_EQ(r, 1);
  ASSERT_EQ(s.size(), 9u);
  for (size_t k = 0; k < s.size(); ++k) {
    EXPECT_NEAR(s[k].l.start.y, k + 1.0, 1e-9);
    EXPECT_NEAR(s[k].l.start.x, 0, 1e-9);
    EXPECT_NEAR(s[k].l.end.x, 10, 1e-9);
  }
  s = Hatch(square, {0, 0}, 1, 90);
  ASSERT_EQ(s.size(), 9u);
  for (const Seg& g : s) {
    EXPECT_NEAR(g.l.start.x, g.l.end.x, 1e-9);
    EXPECT_NEAR(std::fabs(g.l.end.y - g.l.start.y), 10, 1e-9);
  }
  s = Hatch(square, {0, 0.5}, -1, 0);
  ASSERT_EQ(s.size(), 10u);
  EXPECT_NEAR(s.front().l.start.y, 9.5, 1e-9);  // from the top down
  EXPECT_NEAR(s.back().l.start.y, 0.5, 1e-9);

  CRoElemLoopArray holed;
  holed.AddDt(Square(0, 0, 10));
  holed.AddDt(Square(3, 3, 4, true));
  s = Hatch(holed, {0, 0}, 1, 0);
  int twoPieces = 0;
  for (const Seg& g : s)
    if (g.l.start.y > 3.5 && g.l.start.y < 6.5) {
      ++twoPieces;
      EXPECT_TRUE((g.a == 0 && g.b == 1) || (g.a == 1 && g.b == 0));
    }
  EXPECT_EQ(twoPieces, 6);  // y = 4, 5, 6 in two pieces each
  EXPECT_EQ(s.size(), 9u + 3u);

  int calls = 0;
  const DPoint base{0, 0};
  EXPECT_EQ(square.Hatching(&base, 1, 0, &StopAtOnce, reinterpret_cast<long>(&calls)), 0);
  EXPECT_EQ(calls, 1);

  CRoElemLoopArray none;
  EXPECT_EQ(none.Hatching(&base, 1, 0, &StopAtOnce, reinterpret_cast<long>(&calls)), 1);
}

TEST(ElemLoopArrayHatching, ChainFormPacksLoopsClearOfMarks) {
  CRoElemLoopArray holed;
  holed.AddDt(Square(0, 0, 10));
  holed.AddDt(Square(3, 3, 4, true));
  CRoElemArray chain;
  const DPoint p{-5, -5};
  chain.AddDt(&p);
  const DPoint base{0, 0};
  EXPECT_EQ(holed.Hatching(&base, 1, 0, &chain), 1);
  ASSERT_EQ(chain.GetCount(), 1 + 12);
  CRoElem e;
  LONG param = 0;
  ASSERT_TRUE(chain.GetElem(4, &e, &param));  // y = 4, left piece
  EXPECT_TRUE(e.IsLine());
  EXPECT_EQ(param, (1 << 16) | 0);

  // Loop numbers beyond what the parameter holds beside the mark bits stop
  // the hatching instead of setting marks or wrapping.
  const DtLine seg{{0, 0}, {1, 0}};
  CRoElemArray out;
  EXPECT_EQ(CRoElemLoopArray::HatchingFunc(&seg, 1, 0x3FFF, reinterpret_cast<long>(&out)), 0);
  ASSERT_TRUE(out.GetElem(0, &e, &param));
  EXPECT_EQ(param, (0x3FFF << 16) | 1);
  EXPECT_EQ(param & static_cast<LONG>(CRoElemArray::kMarkConnector | CRoElemArray::kMarkTurnedBack), 0);
  EXPECT_EQ(CRoElemLoopArray::HatchingFunc(&seg, 1, 0x4000, reinterpret_cast<long>(&out)), -1);
  EXPECT_EQ(CRoElemLoopArray::HatchingFunc(&seg, 0x10000, 0, reinterpret_cast<long>(&out)), -1);
  EXPECT_EQ(out.GetCount(), 1);
}

TEST(ElemLoopArrayHatching, PitchAtTheToleranceOrTooFineIsRefused) {
  CRoElemLoopArray square;
  square.AddDt(Square(0, 0, 1000));
  const double t = roCalErrDistGet();
  for (double pitch : {0.0, t, t / 2, -t, 1e-7 * 0.5, std::nan("")}) {
    std::vector<Seg> s = Hatch(square, {0, 0}, pitch, 0);
    EXPECT_TRUE(s.empty()) << pitch;
  }
  int r = 1;
  std::vector<Seg> s = Hatch(square, {0, 0}, 1e-4, 0, &r);  // 10^7 lines: over the cap
  EXPECT_EQ(r, 0);
  EXPECT_TRUE(s.empty());
  CRoElemLoopArray small;
  small.AddDt(Square(0, 0, 1));
  s = Hatch(small, {0, 0}, 1e-4, 0, &r);  // 10^4 lines: laid
  EXPECT_EQ(r, 1);
  EXPECT_GE(s.size(), 9998u);
}

TEST(ElemLoopArrayHatching, CrossingCirclesLeaveTheirOverlapOut) {
  CRoElemLoopArray set;
  set.AddDt(Circle(0, 0, 10));
  set.AddDt(Circle(12, 0, 10));
  std::vector<Seg> s = Hatch(set, {0, 0.25}, 0.5, 0);
  ASSERT_FALSE(s.empty());
  for (const Seg& g : s) {
    const DPoint m{(g.l.start.x + g.l.end.x) / 2, (g.l.start.y + g.l.end.y) / 2};
    const bool inA = std::hypot(m.x, m.y) < 10, inB = std::hypot(m.x - 12, m.y) < 10;
    EXPECT_TRUE(inA != inB) << m.x << " " << m.y;
  }
  // The line through the centres: [-10, 2] and [10, 22].
  std::vector<Seg> mid = Hatch(set, {0, 0}, 20, 0);
  ASSERT_EQ(mid.size(), 2u);
  EXPECT_NEAR(mid[0].l.start.x, -10, 1e-6);
  EXPECT_NEAR(mid[0].l.end.x, 2, 1e-6);
  EXPECT_NEAR(mid[1].l.start.x, 10, 1e-6);
  EXPECT_NEAR(mid[1].l.end.x, 22, 1e-6);
}

// Random sets: an outline with holes of random size, shape and place that
// neither cross nor touch; every segment of a random hatching lies inside
// the outline and outside every hole, and its ends lie on the loops named.
TEST(ElemLoopArrayHatching, RandomSetsKeepSegmentsInsideTheArea) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    CRoElemLoopArray set;
    set.AddDt(Square(0, 0, 100));
    std::vector<CRoElemArray> holes;
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        if (unit(rng) < 0.4) continue;
        const double size = 2 + 8 * unit(rng);
        const double x = 12 * i + 3 + (9 - size) * unit(rng), y = 12 * j + 3 + (9 - size) * unit(rng);
        if (unit(rng) < 0.5)
          set.AddDt(Square(x, y, size, true));
        else
          set.AddDt(Circle(x + size / 2, y + size / 2, size / 2));
      }
    set.CheckPosition(0);
    for (int i = 1; i < set.GetCount(); ++i) ASSERT_EQ(set.GetDt(i)->m_nOutline, 0);
    const double angle = 180 * unit(rng), pitch = 0.7 + unit(rng);
    std::vector<Seg> s = Hatch(set, {unit(rng) * 10, unit(rng) * 10}, pitch, angle);
    ASSERT_GT(s.size(), 50u);
    for (const Seg& g : s) {
      const DPoint m{(g.l.start.x + g.l.end.x) / 2, (g.l.start.y + g.l.end.y) / 2};
      ASSERT_TRUE(set.GetDt(0)->IsInSide(&m, 0)) << m.x << " " << m.y;
      for (int h = 1; h < set.GetCount(); ++h) ASSERT_FALSE(set.GetDt(h)->IsInSide(&m, 1)) << h;
      ASSERT_TRUE(set.GetDt(g.a)->IsOnLine(&g.l.start));
      ASSERT_TRUE(set.GetDt(g.b)->IsOnLine(&g.l.end));
    }
  }
}

}  // namespace elem_loops_test

namespace elem_loops_test {

// ---------------------------------------------------------------------------
// Division and sewing

TEST(ElemLoopArraySew, FigureEightSplitsIntoTheLoopOfTheWantedDirection) {
  const CRoElemArray eight = Lines({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const CRoElemArray ccw = Square(0, 0, 1), cw = Square(0, 0, 1, true);
  struct Case {
    const CRoElemArray* reference;
    int dir;
    double minX;
  } cases[] = {{&ccw, -1, 0}, {&cw, 1, 5}};
  for (const Case& c : cases) {
    CRoElemLoopArray set;
    ASSERT_EQ(set.SelfCrossDivide(eight, c.reference, 0, 0), 1);
    CRoElemArray* loop = set.GetDt(0);
    EXPECT_EQ(loop->IsClose(), 1);
    EXPECT_EQ(loop->CheckDir(0), c.dir);
    double area = 0;
    loop->Analize(nullptr, &area, nullptr, nullptr, nullptr);
    EXPECT_NEAR(area, 25, 1e-9);
    DRect r{};
    loop->GetMaxRect(&r);
    EXPECT_NEAR(r.minX, c.minX, 1e-9);
  }
  CRoElemLoopArray plain;
  EXPECT_EQ(plain.SelfCrossDivide(Square(0, 0, 3), nullptr, 0, 0), 1);
  EXPECT_EQ(plain.GetCount(), 1);
}

// A chain that crosses itself at one of its vertices is cut there as well
// as one that crosses inside its elements.
TEST(ElemLoopArraySew, CrossingAtAVertexSplitsTheChain) {
  const CRoElemArray eight = Lines({{0, 0}, {1, 1}, {2, 2}, {2, 0}, {1, 1}, {0, 2}});
  const CRoElemArray ccw = Square(0, 0, 1), cw = Square(0, 0, 1, true);
  struct Case {
    const CRoElemArray* reference;
    int dir;
    double minX;
  } const cases[] = {{&ccw, -1, 0}, {&cw, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    CRoElemLoopArray set;
    ASSERT_EQ(set.SelfCrossDivide(eight, c.reference, 0, 0), 1);
    const CRoElemArray* loop = set.GetDt(0);
    EXPECT_EQ(loop->IsClose(), 1);
    EXPECT_EQ(loop->GetCount(), 3);
    EXPECT_EQ(loop->CheckDir(0), c.dir);
    double area = 0;
    loop->Analize(nullptr, &area, nullptr, nullptr, nullptr);
    EXPECT_NEAR(area, 1, 1e-9);
    DRect r{};
    loop->GetMaxRect(&r);
    EXPECT_NEAR(r.minX, c.minX, 1e-9);
  }
}

// Non-connector elements (parameter not 0) of every chain left in the set.
struct Traced {
  int chains = 0;
  double length = 0;
  std::vector<CRoElem> elems;
  bool continuous = true;
};

// The outlines' strokes (holes left in the set after sewing are not traced).
Traced Trace(const CRoElemLoopArray& set) {
  Traced t;
  for (int i = 0; i < set.GetCount(); ++i) {
    const CRoElemArray* l = set.GetDt(i);
    if (l == nullptr || l->m_nOutline >= 0) continue;
    ++t.chains;
    DPoint prevEnd{0, 0};
    for (int k = 0; k < l->GetCount(); ++k) {
      CRoElem e;
      LONG param = 0;
      if (!l->GetElem(k, &e, &param)) continue;
      DPoint s{0, 0}, x{0, 0};
      e.GetTipPoint(&s, &x);
      if (k > 0 && std::hypot(s.x - prevEnd.x, s.y - prevEnd.y) > 1e-9) t.continuous = false;
      prevEnd = x;
      if (param != 0) {
        t.length += e.GetLength();
        t.elems.push_back(e);
      }
    }
  }
  return t;
}

// Every element of the loops lies, at its middle, on exactly one traced element.
void ExpectCoveredOnce(const std::vector<CRoElemArray>& loops, const Traced& t) {
  for (const CRoElemArray& l : loops)
    for (int k = 0; k < l.GetCount(); ++k) {
      CRoElem e;
      DPoint m{0, 0};
      ASSERT_TRUE(l.GetElem(k, &e) && e.GetMiddlePoint(&m));
      int on = 0;
      for (const CRoElem& x : t.elems) on += x.IsOnLine(&m, 0) ? 1 : 0;
      EXPECT_EQ(on, 1) << m.x << " " << m.y;
    }
}

TEST(ElemLoopArraySew, HolesAreSewnIntoOneStrokeAndSplicedHolesStayInTheSet) {
  for (int holes : {1, 2, 5}) {
    SCOPED_TRACE(holes);
    std::vector<CRoElemArray> loops{Square(0, 0, 100)};
    for (int h = 0; h < holes; ++h) loops.push_back(Square(10 + 15 * h, 10 + 7 * h, 5, true));
    CRoElemLoopArray set;
    double perimeter = 0;
    for (const CRoElemArray& l : loops) {
      set.AddDt(l);
      perimeter += l.GetLength();
    }
    set.CheckPosition(0);
    ASSERT_EQ(set.GetDt(0)->m_nHoleCount, holes);
    EXPECT_EQ(set.LoopSew(), 1);
    const Traced t = Trace(set);
    EXPECT_EQ(t.chains, 1);
    EXPECT_TRUE(t.continuous);
    EXPECT_NEAR(t.length, perimeter, 1e-6);
    ExpectCoveredOnce(loops, t);
    // Every hole but the one joined last stays in the set, as it was given
    // with the segment out to it and back.
    for (int h = 1; h <= holes; ++h) {
      SCOPED_TRACE(h);
      const CRoElemArray* left = set.GetDt(h);
      if (h == holes) {
        EXPECT_EQ(left, nullptr);
        continue;
      }
      ASSERT_NE(left, nullptr);
      EXPECT_EQ(left->m_nOutline, 0);
      EXPECT_EQ(left->GetCount(), loops[h].GetCount() + 2);
    }
  }
}

TEST(ElemLoopArraySew, RandomSetsSewEachEdgeOnce) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    std::vector<CRoElemArray> loops;
    const int outlines = 1 + round % 3;
    CRoElemLoopArray set;
    for (int o = 0; o < outlines; ++o) {
      loops.push_back(Square(200.0 * o, 0, 100));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
          if (unit(rng) < 0.6) loops.push_back(Square(200.0 * o + 25 * i + 5 + 5 * unit(rng), 25 * j + 5 + 5 * unit(rng), 5 + 8 * unit(rng), true));
    }
    double perimeter = 0;
    for (const CRoElemArray& l : loops) {
      set.AddDt(l);
      perimeter += l.GetLength();
    }
    set.CheckPosition(0);
    EXPECT_EQ(set.LoopSew(), 1);
    const Traced t = Trace(set);
    EXPECT_EQ(t.chains, outlines);
    EXPECT_NEAR(t.length, perimeter, 1e-6);
    ExpectCoveredOnce(loops, t);
  }
}

TEST(ElemLoopArraySew, ClipAddKeepsTheChosenSide) {
  const CRoElemArray boundary = Square(0, 0, 10);
  const CRoElemArray crossing = Lines({{5, 5}, {15, 5}}, 0);
  for (int outside : {0, 1}) {
    CRoElemLoopArray set;
    EXPECT_EQ(set.ClipAdd(boundary, crossing, outside), 1);
    ASSERT_EQ(set.GetCount(), 1);
    DPoint s{0, 0}, e{0, 0};
    set.GetDt(0)->GetTipPoint(&s, &e);
    EXPECT_NEAR(s.x, outside ? 10 : 5, 1e-9);
    EXPECT_NEAR(e.x, outside ? 15 : 10, 1e-9);
  }
  CRoElemLoopArray none;
  EXPECT_EQ(none.ClipAdd(boundary, Square(20, 20, 3), 0), 0);
  EXPECT_EQ(none.GetCount(), 0);
  EXPECT_EQ(none.ClipAdd(boundary, Square(20, 20, 3), 1), 1);
  // A line through the square cut twice: only the middle piece is inside.
  const CRoElemArray through = Lines({{-5, 5}, {15, 5}}, 0);
  CRoElemLoopArray in;
  EXPECT_EQ(in.ClipAdd(boundary, through, 0), 1);
  EXPECT_NEAR(in.GetDt(0)->GetLength(), 10, 1e-9);
  CRoElemLoopArray out;
  EXPECT_EQ(out.ClipAdd(boundary, through, 1), 2);
}

// The wanted direction and the distance from the reference's start decide
// which of the two sets of pieces stays; no piece of the wanted direction
// empties the set.
TEST(ElemLoopArraySew, SelfCrossDivideChoosesBetweenTheTwoSets) {
  const CRoElemArray eight = Lines({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
  const CRoElemArray ccw = Square(0, 0, 1);
  CRoElemLoopArray near;
  ASSERT_EQ(near.SelfCrossDivide(eight, &ccw, 0, 0), 1);
  DRect r{};
  near.GetDt(0)->GetMaxRect(&r);
  EXPECT_NEAR(r.minX, 0, 1e-9);
  // Farther than the kept loop lies from the reference's start: the other set.
  CRoElemLoopArray far;
  ASSERT_EQ(far.SelfCrossDivide(eight, &ccw, 1000, 0), 1);
  far.GetDt(0)->GetMaxRect(&r);
  EXPECT_NEAR(r.minX, 5, 1e-9);
  const CRoElemArray flat = Lines({{0, 0}, {1, 0}}, 0);
  CRoElemLoopArray none;
  none.AddDt(Square(50, 50, 1));
  EXPECT_EQ(none.SelfCrossDivide(eight, &flat, 0, 0), 0);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST(ElemLoopArraySew, ClipAddWholeChains) {
  const CRoElemArray boundary = Square(0, 0, 10);
  CRoElemLoopArray set;
  EXPECT_EQ(set.ClipAdd(boundary, CRoElemArray(), 0), 0);
  EXPECT_EQ(set.GetCount(), 0);
  // No boundary: the chain goes in whole.
  EXPECT_EQ(set.ClipAdd(CRoElemArray(), Square(20, 20, 3), 0), 1);
  EXPECT_EQ(set.GetCount(), 1);
  // A circle wholly inside (a chain without ends) is kept inside and dropped
  // outside.
  CRoElemLoopArray in, out;
  EXPECT_EQ(in.ClipAdd(boundary, Circle(5, 5, 2), 0), 1);
  EXPECT_EQ(in.GetCount(), 1);
  EXPECT_EQ(out.ClipAdd(boundary, Circle(5, 5, 2), 1), 0);
  EXPECT_EQ(out.GetCount(), 0);
  // A closed chain touching the boundary at one point goes in whole on
  // either side.
  for (int outside : {0, 1}) {
    SCOPED_TRACE(outside);
    CRoElemLoopArray touch;
    EXPECT_EQ(touch.ClipAdd(boundary, Circle(13, 5, 3), outside), 1);
    ASSERT_EQ(touch.GetCount(), 1);
    EXPECT_NEAR(touch.GetDt(0)->GetLength(), 6 * M_PI, 1e-6);
  }
}

TEST(ElemLoopArraySew, CrossPointsOfTheSetInLoopOrder) {
  CRoElemLoopArray set;
  set.AddDt(Circle(0, 0, 10));
  set.AddDt(Circle(0, 0, 5));
  const StLine line{{0, 0}, 0};
  CDPointArray points;
  ASSERT_EQ(set.GetCrossPoint(&line, &points), 4);
  EXPECT_NEAR(std::fabs(points[0].x), 10, 1e-9);
  EXPECT_NEAR(std::fabs(points[2].x), 5, 1e-9);
}

}  // namespace elem_loops_test
