// One-stroke hatching paths: hatching lines joined along the boundary into
// one continuous path.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "elem_test_chains.h"

namespace elem_stroke_test {

using elem_test_chains::Lines;

CRoElemArray StrokeSquare(double x, double y, double w, double h) {
  return Lines({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

struct StrokeCase {
  std::string name;
  std::vector<CRoElemArray> loops;
  double pitch;
  double angle;
  int maxCover;  // 2 where a spliced stroke's way back may run along a line again
};

bool Near(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-6; }

// Sews the set's hatching lines from the first and checks the path: every
// line used once, the path continuous, inside the outlines and outside the holes.
void CheckStroke(const StrokeCase& c) {
  SCOPED_TRACE(c.name);
  CRoElemLoopArray set;
  for (const CRoElemArray& l : c.loops) set.AddDt(l);
  set.CheckPosition(0);
  set.CheckDir(1, 0);
  const DPoint base{0, 0};
  CRoElemArray lines;
  ASSERT_EQ(set.Hatching(&base, c.pitch, c.angle, &lines), 1);
  ASSERT_GT(lines.GetCount(), 0);
  const CRoElemArray hatch(lines);

  CRoElemArray path;
  int startLoop = -1;
  ASSERT_EQ(CRoElemLoopArray::SewHatching(set, lines, c.pitch, &path, &startLoop, 0), 1);
  EXPECT_EQ(lines.GetCount(), 0);
  EXPECT_EQ(startLoop, static_cast<int>(hatch.GetParam(0) & 0xFFFF));

  // Each hatching line appears in the path exactly once, either way round;
  // running a line straight back to reach the loop at its start is a return,
  // not a second cover.
  for (int i = 0; i < hatch.GetCount(); ++i) {
    CRoElem h;
    hatch.GetElem(i, &h);
    DPoint hs{}, he{};
    h.GetTipPoint(&hs, &he);
    int seen = 0;
    for (int k = 0; k < path.GetCount(); ++k) {
      CRoElem e;
      LONG p = 0;
      path.GetElem(k, &e, &p);
      if (!e.IsLine() || p == 0) continue;
      if (k > 0) {
        CRoElem before(e);
        before.Turn();
        CRoElem prevElem;
        path.GetElem(k - 1, &prevElem);
        DPoint bs{}, bt{}, ps{}, pt{};
        before.GetTipPoint(&bs, &bt);
        prevElem.GetTipPoint(&ps, &pt);
        if (prevElem.IsLine() && Near(bs, ps) && Near(bt, pt)) continue;
      }
      DPoint s{}, t{};
      e.GetTipPoint(&s, &t);
      if ((Near(s, hs) && Near(t, he)) || (Near(s, he) && Near(t, hs))) ++seen;
    }
    EXPECT_GE(seen, 1) << "hatching line " << i;
    EXPECT_LE(seen, c.maxCover) << "hatching line " << i;
  }

  DPoint prev{};
  for (int k = 0; k < path.GetCount(); ++k) {
    CRoElem e;
    path.GetElem(k, &e);
    DPoint s{}, t{}, m{};
    ASSERT_TRUE(e.GetTipPoint(&s, &t));
    const LONG p = path.GetParam(k);
    if (p != 0) {
      const int lo = static_cast<int>(p & 0xFFFF) - 1, hi = static_cast<int>((p >> 16) & 0xFFFF) - 1;
      ASSERT_TRUE(lo >= 0 && lo < set.GetCount() && hi >= 0 && hi < set.GetCount()) << "element " << k;
      EXPECT_LT(set.GetDt(lo)->GetDistance(&s), 1e-6) << "element " << k << " starts off its loop";
      EXPECT_LT(set.GetDt(hi)->GetDistance(&t), 1e-6) << "element " << k << " ends off its loop";
    }
    e.GetMiddlePoint(&m);
    if (k > 0) EXPECT_TRUE(Near(prev, s)) << "gap before element " << k;
    prev = t;
    for (const DPoint& q : {s, t, m}) {
      for (int l = 0; l < set.GetCount(); ++l) {
        const CRoElemArray* loop = set.GetDt(l);
        const bool hole = loop->GetDir() > 0;
        // Points on the boundary count as inside the area and outside the holes.
        if (loop->GetDistance(&q) < 1e-6) continue;
        if (hole) {
          EXPECT_FALSE(loop->IsInSide(&q, 0)) << "element " << k << " enters hole " << l;
        } else {
          EXPECT_TRUE(loop->IsInSide(&q, 1)) << "element " << k << " leaves outline " << l;
        }
      }
    }
  }
}

TEST(ElemStroke, ZigzagInSquare) {
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  const DPoint base{0, 0};
  CRoElemArray lines;
  ASSERT_EQ(set.Hatching(&base, 1.0, 0.0, &lines), 1);
  ASSERT_EQ(lines.GetCount(), 9);
  CRoElemArray path;
  ASSERT_EQ(CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 0), 1);
  // Nine lines and eight boundary pieces of length 1, alternating sides.
  ASSERT_EQ(path.GetCount(), 17);
  for (int k = 0; k < 17; ++k) {
    CRoElem e;
    LONG p = 0;
    path.GetElem(k, &e, &p);
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    if (k % 2 == 0) {
      const int row = k / 2;
      EXPECT_EQ(p, (1L << 16) | 1L);
      EXPECT_NEAR(s.y, row + 1, 1e-9);
      EXPECT_NEAR(s.x, row % 2 == 0 ? 0 : 10, 1e-9);
      EXPECT_NEAR(t.x, row % 2 == 0 ? 10 : 0, 1e-9);
    } else {
      EXPECT_EQ(p, 0);
      EXPECT_NEAR(e.GetLength(), 1.0, 1e-9);
    }
  }
}

TEST(ElemStroke, PathInvariants) {
  std::vector<StrokeCase> cases;
  cases.push_back({"square", {StrokeSquare(0, 0, 10, 10)}, 1.0, 0.0, 1});
  cases.push_back({"square at 30 degrees", {StrokeSquare(0, 0, 10, 10)}, 0.7, 30.0, 1});
  cases.push_back({"square with a hole", {StrokeSquare(0, 0, 10, 10), StrokeSquare(3, 3, 4, 4)}, 1.0, 0.0, 1});
  cases.push_back({"square with a hole, vertical", {StrokeSquare(0, 0, 10, 10), StrokeSquare(3, 3, 4, 4)}, 1.0, 90.0, 1});
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int n = 0; n < 20; ++n) {
    StrokeCase c{"random holes " + std::to_string(n), {StrokeSquare(0, 0, 40, 40)}, 0.9 + u(rng), 60.0 * u(rng), 2};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (u(rng) < 0.4) continue;
        const double w = 3 + 5 * u(rng), h = 3 + 5 * u(rng);
        c.loops.push_back(StrokeSquare(2 + 13 * i + (10 - w) * u(rng), 2 + 13 * j + (10 - h) * u(rng), w, h));
      }
    cases.push_back(c);
  }
  for (const StrokeCase& c : cases) CheckStroke(c);
}

}  // namespace elem_stroke_test

namespace elem_stroke_test {

struct StrokeRoutes : CRoElemLoopArray {
  using CRoElemLoopArray::GetShortRoot;
};

CRoElemArray StrokeSquareLines(const CRoElemLoopArray& set, double pitch) {
  const DPoint base{0, 0};
  CRoElemArray lines;
  set.Hatching(&base, pitch, 0.0, &lines);
  return lines;
}

// A square of side 10 with a square hole in the middle, nested and directed.
CRoElemLoopArray StrokeHoleSet() {
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  set.AddDt(StrokeSquare(3, 3, 4, 4));
  set.CheckPosition(0);
  set.CheckDir(1, 0);
  return set;
}

TEST(ElemStroke, ShortRouteAlongLoop) {
  const CRoElemArray loop = StrokeSquare(0, 0, 10, 10);  // counter-clockwise, parameters 1 to 4
  struct RouteCase {
    DPoint from, to;
    double length;
    DPoint second;  // end of the first piece: shows the way taken
  };
  const RouteCase cases[] = {
      {{5, 0}, {5, 10}, 20, {10, 0}},  // equal halves: the loop's own direction
      {{5, 0}, {10, 5}, 10, {10, 0}},
      {{5, 0}, {0, 5}, 10, {0, 0}},  // against the loop's direction
  };
  for (const RouteCase& c : cases) {
    CRoElemArray out;
    StrokeRoutes::GetShortRoot(loop, &c.from, &c.to, &out);
    out.ResetInfo(7);
    EXPECT_NEAR(out.GetLength(), c.length, 1e-9);
    DPoint s{}, e{};
    out.GetTipPoint(&s, &e);
    EXPECT_TRUE(Near(s, c.from));
    EXPECT_TRUE(Near(e, c.to));
    CRoElem first;
    out.GetElem(0, &first);
    DPoint fs{}, fe{};
    first.GetTipPoint(&fs, &fe);
    EXPECT_TRUE(Near(fe, c.second));
    for (int i = 0; i < out.GetCount(); ++i) EXPECT_EQ(out.GetParam(i), 0);
  }
}

TEST(ElemStroke, RefusedStarts) {
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  CRoElemArray lines = StrokeSquareLines(set, 1.0);
  CRoElemArray path;

  CRoElemLoopArray empty;
  EXPECT_EQ(CRoElemLoopArray::SewHatching(empty, lines, 1.0, &path, nullptr, 0), 0);
  EXPECT_EQ(lines.GetCount(), 9);

  CRoElemArray points;
  const DPoint p{1, 1};
  points.AddDt(&p, 0);
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, points, 1.0, &path, nullptr, 0), 0);
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 42), 0);
  EXPECT_EQ(path.GetCount(), 0);
}

TEST(ElemStroke, ZeroPitchMakesOneStroke) {
  // Two squares apart: the first stroke cannot reach the second one's lines.
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  set.AddDt(StrokeSquare(20, 0, 10, 10));
  CRoElemArray lines = StrokeSquareLines(set, 1.0);
  ASSERT_EQ(lines.GetCount(), 18);
  CRoElemArray path;
  int start = -1;
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, lines, 0.0, &path, &start, 0), 1);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(lines.GetCount(), 9);  // the other square's lines stay
  DRect r{};
  ASSERT_TRUE(path.GetMaxRect(&r));
  EXPECT_LE(r.maxX, 10 + 1e-9);
}

TEST(ElemStroke, JoiningStrokesRestoresTolerance) {
  const CRoElemLoopArray set = StrokeHoleSet();
  CRoElemArray lines = StrokeSquareLines(set, 1.0);
  const double before = roCalErrDistGet();
  CRoElemArray path;
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 0), 1);
  EXPECT_EQ(roCalErrDistGet(), before);
}

// A loop number whose path form (number plus one) reaches bit 30 is refused
// instead of marking the path line as turned back.
TEST(ElemStroke, LoopNumberBeyondPathPacking) {
  CRoElemLoopArray set;
  const CRoElemArray tiny = StrokeSquare(0, 0, 1, 1);
  for (int i = 0; i <= CRoElemLoopArray::kMaxPathLoop; ++i) set.AddDt(tiny);
  CRoElemArray lines;
  const DtLine l{{0, 0.5}, {1, 0.5}};
  lines.AddDt(&l, static_cast<LONG>(CRoElemLoopArray::kMaxPathLoop) << 16);
  CRoElemArray path;
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 0), 0);
  EXPECT_EQ(path.FindElem(static_cast<LONG>(0xC0000000)), -1);
}

}  // namespace elem_stroke_test
