// Tests kernel/elements/RoElemLoopArrayStroke.cpp.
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
#include "AfxThrows.h"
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
  int start = 0;  // index of the first line sewn; -1 for the middle one
};

// A full circle as a loop of one element, counter-clockwise unless cw.
CRoElemArray StrokeCircle(double cx, double cy, double r, bool cw = false) {
  const DtArc a{{cx, cy}, r, cw ? 360.0 : 0.0, cw ? 0.0 : 360.0,
                static_cast<uint16_t>(DTARC_FULL | (cw ? DTARC_CW : 0))};
  CRoElemArray c;
  c.AddDt(&a);
  c.SetClose(1);
  return c;
}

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
  const int start = c.start < 0 ? hatch.GetCount() / 2 : c.start;
  ASSERT_EQ(CRoElemLoopArray::SewHatching(set, lines, c.pitch, &path, &startLoop, start), 1);
  EXPECT_EQ(lines.GetCount(), 0);
  EXPECT_EQ(startLoop, static_cast<int>(hatch.GetParam(start) & 0xFFFF));

  // Each hatching line is run once as a path line; where a way back runs it
  // again, that run goes the other way.
  for (int i = 0; i < hatch.GetCount(); ++i) {
    CRoElem h;
    hatch.GetElem(i, &h);
    DPoint hs{}, he{};
    h.GetTipPoint(&hs, &he);
    int forward = 0, back = 0;
    DPoint fs{}, ft{};
    for (int k = 0; k < path.GetCount(); ++k) {
      CRoElem e;
      path.GetElem(k, &e);
      if (!e.IsLine()) continue;
      DPoint s{}, t{};
      e.GetTipPoint(&s, &t);
      if (!(Near(s, hs) && Near(t, he)) && !(Near(s, he) && Near(t, hs))) continue;
      if (forward == 0) {
        EXPECT_NE(path.GetParam(k), 0) << "hatching line " << i << " first run as a boundary piece";
        forward = 1;
        fs = s;
        ft = t;
      } else if (Near(s, ft) && Near(t, fs)) {
        ++back;
      } else {
        ++forward;
      }
    }
    EXPECT_EQ(forward, 1) << "hatching line " << i << " (runs back: " << back << ")";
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

// The same zigzag whichever way the square's loop runs.
TEST(ElemStroke, ZigzagInSquare) {
  int dirs[2] = {0, 0};
  for (int turned : {0, 1}) {
    SCOPED_TRACE(turned ? "loop turned" : "loop as made");
    CRoElemLoopArray set;
    CRoElemArray square = StrokeSquare(0, 0, 10, 10);
    if (turned) {
      CRoElemArray back;
      CRoElemArray::Turn(square, &back);
      square = back;
    }
    dirs[turned] = square.CheckDir(0);
    set.AddDt(square);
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
  EXPECT_EQ(dirs[0], -dirs[1]);
}

TEST(ElemStroke, PathInvariants) {
  std::vector<StrokeCase> cases;
  cases.push_back({"square", {StrokeSquare(0, 0, 10, 10)}, 1.0, 0.0});
  cases.push_back({"square at 30 degrees", {StrokeSquare(0, 0, 10, 10)}, 0.7, 30.0});
  cases.push_back({"square with a hole", {StrokeSquare(0, 0, 10, 10), StrokeSquare(3, 3, 4, 4)}, 1.0, 0.0});
  cases.push_back({"square with a hole, vertical", {StrokeSquare(0, 0, 10, 10), StrokeSquare(3, 3, 4, 4)}, 1.0, 90.0});
  cases.push_back({"ring", {StrokeCircle(0, 0, 5), StrokeCircle(0, 0, 2)}, 1.0, 0.0});
  cases.push_back({"ring of clockwise circles at 30 degrees, from the middle",
                   {StrokeCircle(0, 0, 5, true), StrokeCircle(0, 0, 2, true)}, 0.7, 30.0, 5});
  cases.push_back({"square with a circular hole", {StrokeSquare(-5, -5, 10, 10), StrokeCircle(0, 0, 2)}, 1.0, 0.0});
  cases.push_back({"square with a circular hole at 45 degrees, from the middle",
                   {StrokeSquare(-5, -5, 10, 10), StrokeCircle(1, 0.5, 2.5)}, 0.6, 45.0, 7});
  cases.push_back({"disc from the middle", {StrokeCircle(0, 0, 5)}, 1.0, 0.0, 4});
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int n = 0; n < 20; ++n) {
    StrokeCase c{"random holes " + std::to_string(n), {StrokeSquare(0, 0, 40, 40)}, 0.9 + u(rng), 60.0 * u(rng)};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (u(rng) < 0.4) continue;
        const double w = 3 + 5 * u(rng), h = 3 + 5 * u(rng);
        c.loops.push_back(StrokeSquare(2 + 13 * i + (10 - w) * u(rng), 2 + 13 * j + (10 - h) * u(rng), w, h));
      }
    cases.push_back(c);
  }
  for (int n = 0; n < 10; ++n) {
    StrokeCase c{"random circular holes " + std::to_string(n), {StrokeSquare(0, 0, 40, 40)}, 0.9 + u(rng),
                 60.0 * u(rng)};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (u(rng) < 0.4) continue;
        const double r = 1.5 + 3 * u(rng);
        c.loops.push_back(StrokeCircle(7 + 13 * i + (5 - r) * (u(rng) - 0.5), 7 + 13 * j + (5 - r) * (u(rng) - 0.5),
                                       r, u(rng) < 0.5));
      }
    cases.push_back(c);
  }
  for (int n = 0; n < 12; ++n) {
    StrokeCase c{"random disc with holes " + std::to_string(n), {StrokeCircle(20, 20, 19, u(rng) < 0.5)},
                 0.5 + u(rng), 180.0 * u(rng)};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        if (u(rng) < 0.4 || (i != 1 && j != 1)) continue;
        const double r = 1.5 + 3 * u(rng);
        if (u(rng) < 0.5) {
          c.loops.push_back(StrokeCircle(7 + 13 * i + (5 - r) * (u(rng) - 0.5), 7 + 13 * j + (5 - r) * (u(rng) - 0.5),
                                         r, u(rng) < 0.5));
        } else {
          c.loops.push_back(StrokeSquare(7 + 13 * i - r / 2, 7 + 13 * j - r / 2, r, r));
        }
      }
    cases.push_back(c);
  }
  // Rounded outlines: lines end inside the arcs as well as on the sides.
  for (int n = 0; n < 10; ++n) {
    const double w = 20 + 10 * u(rng), rr = 5 + 10 * u(rng);
    CRoElemArray stadium;
    const DtLine bottom{{0, 0}, {w, 0}};
    const DtArc right{{w, rr}, rr, -90, 90, 0};
    const DtLine top{{w, 2 * rr}, {0, 2 * rr}};
    const DtArc left{{0, rr}, rr, 90, 270, 0};
    stadium.AddDt(&bottom);
    stadium.AddDt(&right);
    stadium.AddDt(&top);
    stadium.AddDt(&left);
    stadium.SetClose(1);
    StrokeCase c{"random stadium " + std::to_string(n), {stadium}, 0.4 + u(rng), 180.0 * u(rng)};
    if (u(rng) < 0.6) c.loops.push_back(StrokeCircle(w / 2 + 3 * (u(rng) - 0.5), rr, rr / 3, u(rng) < 0.5));
    if (u(rng) < 0.5) c.loops.push_back(StrokeSquare(w + rr / 4, rr - rr / 6, rr / 3, rr / 3));
    cases.push_back(c);
  }
  // The random sets again, sewn from the middle line.
  const size_t drawn = cases.size();
  for (size_t i = 0; i < drawn; ++i) {
    if (cases[i].name.rfind("random", 0) != 0) continue;
    StrokeCase c = cases[i];
    c.name += ", from the middle";
    c.start = -1;
    cases.push_back(c);
  }
  for (const StrokeCase& c : cases) CheckStroke(c);
}

}  // namespace elem_stroke_test

namespace elem_stroke_test {

struct StrokeRoutes : CRoElemLoopArray {
  using CRoElemLoopArray::GetMoveRoot;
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

// The way back from the end of a further stroke to its join point J on loop
// L: along L itself when the stroke's last line Z ends or starts there; else
// over the stroke's own line between L and Z's far or start loop (the way
// held before is dropped); else over a chain of its lines from L to Z's far
// loop, ahead of the way held before. Loops are squares of side 10, loop k
// at x = 20k.
TEST(ElemStroke, MoveRootBackToTheJoinPoint) {
  CRoElemLoopArray set;
  for (int k = 0; k < 4; ++k) set.AddDt(StrokeSquare(20.0 * k, 0, 10, 10));
  auto pack = [](int from, int to) { return static_cast<LONG>(((to + 1) << 16) | (from + 1)); };
  struct Line {
    DPoint s, e;
    int from, to;
  };
  struct MoveCase {
    const char* name;
    int loop;
    DPoint j;
    std::vector<Line> stroke;  // its lines; the last one is Z
    bool former;               // W holds the way along L from the stroke's start to J
    int result;
    DPoint start;   // where the way begins
    double length;  // of the whole way
  };
  const Line z{{10, 5}, {20, 5}, 0, 1};
  const std::vector<MoveCase> cases = {
      {"L is Z's far loop", 1, {30, 5}, {z}, false, 1, {20, 5}, 20},
      {"L is Z's start loop", 0, {0, 5}, {z}, false, 1, {10, 5}, 20},
      {"a line from Z's far loop to L", 2, {50, 5}, {{{30, 5}, {40, 5}, 1, 2}, z}, true, 1, {20, 5}, 20 + 10 + 20},
      {"a line from Z's start loop to L", 2, {50, 5}, {{{10, 8}, {40, 8}, 0, 2}, z}, true, 1, {20, 5},
       10 + 3 + 30 + 17},
      {"a chain of lines from L to Z's far loop", 3, {60, 5},
       {{{60, 4}, {50, 4}, 3, 2}, {{40, 6}, {30, 6}, 2, 1}, z}, true, 1, {20, 5}, 19 + 10 + 20 + 10 + 1},
      {"no chain", 3, {60, 5}, {{{60, 4}, {50, 4}, 3, 2}, z}, true, 0, {0, 0}, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray stroke;
    for (const Line& l : c.stroke) {
      const DtLine dl{l.s, l.e};
      stroke.AddDt(&dl, pack(l.from, l.to));
    }
    CRoElem last;
    LONG lp = 0;
    ASSERT_TRUE(stroke.GetElem(stroke.GetCount() - 1, &last, &lp));
    CRoElemArray way;
    if (c.former) {
      CRoElem first;
      stroke.GetElem(0, &first);
      DPoint fs{}, fe{};
      first.GetTipPoint(&fs, &fe);
      StrokeRoutes::GetShortRoot(*set.GetDt(c.loop), &fs, &c.j, &way);
    }
    ASSERT_EQ(StrokeRoutes::GetMoveRoot(set, stroke, last, lp, &c.j, c.loop, &way), c.result);
    if (c.result == 0) continue;
    DPoint ws{}, we{};
    way.GetTipPoint(&ws, &we);
    EXPECT_TRUE(Near(ws, c.start));
    EXPECT_TRUE(Near(we, c.j));
    DPoint prev = ws;
    for (int k = 0; k < way.GetCount(); ++k) {
      CRoElem e;
      way.GetElem(k, &e);
      DPoint s{}, t{};
      ASSERT_TRUE(e.GetTipPoint(&s, &t));
      EXPECT_TRUE(Near(prev, s)) << "gap before element " << k;
      prev = t;
      const LONG p = way.GetParam(k);
      if (p == 0) continue;
      const int lo = static_cast<int>(p & 0xFFFF) - 1, hi = static_cast<int>((p >> 16) & 0xFFFF) - 1;
      EXPECT_LT(set.GetDt(lo)->GetDistance(&s), 1e-6) << "element " << k << " starts off its loop";
      EXPECT_LT(set.GetDt(hi)->GetDistance(&t), 1e-6) << "element " << k << " ends off its loop";
    }
    way.ResetInfo(7);
    EXPECT_NEAR(way.GetLength(), c.length, 1e-9);
  }
}

TEST(ElemStroke, RefusedStarts) {
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  CRoElemArray lines = StrokeSquareLines(set, 1.0);
  CRoElemArray path;

  // Without loops the first line is still taken into the path; the sewing
  // ends there with 0.
  {
    CRoElemLoopArray empty;
    CRoElemArray taken = lines, started;
    CRoElem first;
    taken.GetElem(0, &first);
    int loop = -1;
    EXPECT_EQ(CRoElemLoopArray::SewHatching(empty, taken, 1.0, &started, &loop, 0), 0);
    EXPECT_EQ(taken.GetCount(), 8);
    ASSERT_EQ(started.GetCount(), 1);
    CRoElem got;
    started.GetElem(0, &got);
    DPoint fs{}, fe{}, gs{}, ge{};
    first.GetTipPoint(&fs, &fe);
    got.GetTipPoint(&gs, &ge);
    EXPECT_TRUE(Near(fs, gs) && Near(fe, ge));
    EXPECT_EQ(loop, static_cast<int>(lines.GetParam(0) & 0xFFFF));
  }

  CRoElemArray points;
  const DPoint p{1, 1};
  points.AddDt(&p, 0);
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, points, 1.0, &path, nullptr, 0), 0);
  EXPECT_EQ(CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 42), 0);
  EXPECT_EQ(path.GetCount(), 0);
}

// A set whose hole slot was emptied after the lines were made (as sewing
// the holes into their outline leaves it): the lines that name the empty
// slot end the strokes there.
TEST(ElemStroke, LinesNamingAnEmptySlot) {
  for (int pitchCase : {0, 1}) {
    SCOPED_TRACE(pitchCase);
    CRoElemLoopArray set = StrokeHoleSet();
    CRoElemArray lines = StrokeSquareLines(set, 1.0);
    ASSERT_GT(lines.GetCount(), 0);
    delete set.GetDt(1);
    set.SetDt(1, nullptr);
    CRoElemArray path;
    const int rc = CRoElemLoopArray::SewHatching(set, lines, pitchCase ? 1.0 : 0.0, &path, nullptr, 0);
    EXPECT_GE(rc, 0);
    EXPECT_GT(path.GetCount(), 0);
  }
}

// A line ending at the start of the square's first element, whose side
// leads back along the element before it: the way holds no element of no
// length, and it leads to the next line either way.
TEST(ElemStroke, WayFromAVertexHoldsNoEmptyPiece) {
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  CRoElemArray lines;
  const DtLine across{{0, 5}, {10, 5}}, up{{5, 0}, {5, 10}};
  lines.AddDt(&across, 0);
  lines.AddDt(&up, 0);
  const DPoint a{5, 5}, b{0, 0};
  const CDtLine current(&a, &b);
  for (int s : {-1, 1}) {
    SCOPED_TRACE(s);
    int side = s;
    CRoElemArray piece;
    CRoElem next;
    long param = -1;
    EXPECT_GE(CRoElemLoopArray::GetSewLine(lines, 0, *set.GetDt(0), current, 0, side, 0.0, &piece, &next, &param), 0);
    ASSERT_GT(piece.GetCount(), 0);
    for (int i = 0; i < piece.GetCount(); ++i) {
      CRoElem e;
      ASSERT_TRUE(piece.GetElem(i, &e));
      EXPECT_GT(e.GetLength(), 1e-9) << i;
    }
    DPoint ps{}, pe{};
    piece.GetTipPoint(&ps, &pe);
    EXPECT_TRUE(Near(ps, b));
  }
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

// FindLine walks a boundary element from its start: of the lines with an
// end on it on the given loop, the one met first wins, turned to start there
// (a turned line's parameter has its halves exchanged).
TEST(ElemStroke, FindLineTakesTheEndMetFirst) {
  const DtLine side{{10, 0}, {10, 10}};
  const CRoElem boundary(&side);
  const DtLine endsAt5{{0, 5}, {10, 5}}, endsAt2{{0, 2}, {10, 2}}, startsAt3{{10, 3}, {0, 3}};
  const DtLine otherLoop{{0, 1}, {10, 1}};
  const DtArc arc{{10, 1}, 0.5, 0, 180, 0};
  struct Line {
    DtLine l;
    LONG param;
  };
  struct Case {
    const char* what;
    std::vector<Line> lines;
    bool withArc;
    int index;
    DPoint start, end;
    LONG param;
  } cases[] = {
      {"two ends on the side", {{endsAt5, 1}, {endsAt2, 2}}, false, 1, {10, 2}, {0, 2}, 2L << 16},
      {"listed the other way", {{endsAt2, 2}, {endsAt5, 1}}, false, 0, {10, 2}, {0, 2}, 2L << 16},
      {"a start on the side comes first", {{endsAt5, 1}, {startsAt3, 4L << 16}}, false, 1, {10, 3}, {0, 3}, 4L << 16},
      {"ends on another loop", {{otherLoop, (1L << 16) | 1}}, false, -1, {}, {}, 0},
      {"an arc among the lines", {{endsAt5, 1}}, true, 1, {10, 5}, {0, 5}, 1L << 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElemArray lines;
    if (c.withArc) lines.AddDt(&arc, 0);
    for (const Line& l : c.lines) lines.AddDt(&l.l, l.param);
    const CDtLine current(side);
    CRoElem found;
    long param = -1;
    const int k = CRoElemLoopArray::FindLine(lines, 0, boundary, current, 0, 0, 0.0, &found, &param);
    ASSERT_EQ(k, c.index);
    if (k < 0) continue;
    DPoint s{}, e{};
    ASSERT_TRUE(found.GetTipPoint(&s, &e));
    EXPECT_TRUE(Near(s, c.start));
    EXPECT_TRUE(Near(e, c.end));
    EXPECT_EQ(param, c.param);
  }
}

// A line naming a loop that the set does not hold raises the set's
// invalid-argument exception when the walk needs that loop; the path keeps
// what was added before. A far end on a loop of the set needs no other.
TEST(ElemStroke, LoopNumberOutsideTheSet) {
  struct Case {
    const char* what;
    int start, far;
    bool throws;
  } cases[] = {
      {"both ends outside", 5, 5, true},
      {"far end outside", 0, 5, true},
      {"start outside, far end on the square", 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElemLoopArray set;
    set.AddDt(StrokeSquare(0, 0, 10, 10));
    CRoElemArray lines;
    const DtLine first{{0, 1}, {10, 1}}, second{{10, 2}, {0, 2}};
    lines.AddDt(&first, (static_cast<LONG>(c.far) << 16) | c.start);
    lines.AddDt(&second, 0);
    CRoElemArray path;
    int rc = -1;
    const bool threw = brask_test::ThrowsInvalidArg([&] { rc = CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 0); });
    EXPECT_EQ(threw, c.throws);
    ASSERT_GT(path.GetCount(), 0);
    EXPECT_EQ(path.GetParam(0), (static_cast<LONG>(c.far + 1) << 16) | (c.start + 1));
    if (!c.throws) {
      EXPECT_EQ(rc, 1);
      EXPECT_EQ(lines.GetCount(), 0);
    }
  }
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

namespace elem_stroke_test {

// Length of the shorter way round the circle (centre c, radius r) from p to q.
double StrokeArcGap(const DPoint& c, double r, const DPoint& p, const DPoint& q) {
  double d = std::fabs(std::atan2(p.y - c.y, p.x - c.x) - std::atan2(q.y - c.y, q.x - c.x));
  if (d > M_PI) d = 2 * M_PI - d;
  return d * r;
}

// A disc's chords are sewn from the end of each chord along the shorter arc
// to the nearer end of the next chord, which is run towards its other end.
TEST(ElemStroke, DiscChordsJoinByShorterArcs) {
  struct DiscCase {
    std::string name;
    bool cw;
    double pitch, angle;
    int start;
  };
  const DiscCase cases[] = {
      {"counter-clockwise circle", false, 1.0, 0.0, 0},
      {"clockwise circle at 30 degrees", true, 0.7, 30.0, 0},
      {"steep lines, from the last chord", false, 0.9, 100.0, -1},
  };
  const DPoint centre{2, -1};
  const double r = 5;
  for (const DiscCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemLoopArray set;
    set.AddDt(StrokeCircle(centre.x, centre.y, r, c.cw));
    set.CheckPosition(0);
    set.CheckDir(1, 0);
    CRoElemArray lines;
    ASSERT_EQ(set.Hatching(&centre, c.pitch, c.angle, &lines), 1);
    const int count = lines.GetCount();
    ASSERT_GT(count, 5);
    const CRoElemArray chords(lines);
    const int start = c.start < 0 ? count - 1 : c.start;
    CRoElemArray path;
    ASSERT_EQ(CRoElemLoopArray::SewHatching(set, lines, c.pitch, &path, nullptr, start), 1);
    ASSERT_EQ(path.GetCount(), 2 * count - 1);

    std::vector<bool> used(count, false);
    for (int k = 0; k < path.GetCount(); k += 2) {
      CRoElem chord;
      LONG p = 0;
      path.GetElem(k, &chord, &p);
      ASSERT_TRUE(chord.IsLine()) << "element " << k;
      EXPECT_EQ(p, (1L << 16) | 1L);
      DPoint s{}, t{};
      chord.GetTipPoint(&s, &t);
      int which = -1;
      for (int i = 0; i < count; ++i) {
        CRoElem h;
        chords.GetElem(i, &h);
        DPoint hs{}, he{};
        h.GetTipPoint(&hs, &he);
        if ((Near(s, hs) && Near(t, he)) || (Near(s, he) && Near(t, hs))) which = i;
      }
      ASSERT_GE(which, 0) << "element " << k << " is no chord";
      EXPECT_FALSE(used[which]) << "chord " << which << " run twice";
      used[which] = true;
      if (k == 0) continue;

      CRoElem arc, before;
      path.GetElem(k - 1, &arc);
      path.GetElem(k - 2, &before);
      ASSERT_TRUE(arc.IsArc()) << "element " << k - 1;
      EXPECT_NEAR(arc.m_Arc.radius, r, 1e-9);
      EXPECT_TRUE(Near(arc.m_Arc.center, centre));
      DPoint bs{}, b{}, as{}, ae{};
      before.GetTipPoint(&bs, &b);
      arc.GetTipPoint(&as, &ae);
      EXPECT_TRUE(Near(as, b));
      EXPECT_TRUE(Near(ae, s));
      // The shorter arc, to the end of the chord that is nearer along the circle.
      EXPECT_NEAR(arc.GetLength(), StrokeArcGap(centre, r, b, s), 1e-6) << "element " << k - 1;
      EXPECT_LE(StrokeArcGap(centre, r, b, s), StrokeArcGap(centre, r, b, t) + 1e-9) << "element " << k;
    }
  }
}

// From the end of a chord the next chord on the circle is reached by the
// shorter of the two ways round; found the other way, it is turned to start
// where that way ends.
TEST(ElemStroke, CircleRuleTakesTheShorterWay) {
  CRoElemLoopArray set;
  set.AddDt(StrokeCircle(0, 0, 5));
  set.CheckDir(1, 0);
  CRoElemArray lines;
  const double x = std::sqrt(21.0);
  const DtLine upper{{-x, -2}, {x, -2}};  // chord at y = -2, loop 0 at both ends
  lines.AddDt(&upper, 0);
  struct SewCase {
    DPoint a, b;
    int side;
    DPoint nextStart;
  };
  const DPoint left{-x, -2}, right{x, -2};
  const SewCase cases[] = {
      {{4, -3}, {-4, -3}, 1, left},    // leads up the left side at once
      {{4, -3}, {-4, -3}, -1, left},   // leads down: the way up is shorter
      {{-4, -3}, {4, -3}, -1, right},  // leads up the right side at once
      {{-4, -3}, {4, -3}, 1, right},
  };
  for (const SewCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.b.x << " side " << c.side);
    const CDtLine current(&c.a, &c.b);
    int side = c.side;
    CRoElemArray piece;
    CRoElem next;
    long param = -1;
    ASSERT_EQ(CRoElemLoopArray::GetSewLine(lines, 0, *set.GetDt(0), current, 0, side, 1.0, &piece, &next, &param), 0);
    EXPECT_EQ(side, c.side);
    EXPECT_EQ(param, 0);
    ASSERT_EQ(piece.GetCount(), 1);
    CRoElem arc;
    piece.GetElem(0, &arc);
    DPoint s{}, t{}, ns{}, ne{};
    arc.GetTipPoint(&s, &t);
    next.GetTipPoint(&ns, &ne);
    EXPECT_TRUE(Near(s, c.b));
    EXPECT_NEAR(t.x, c.nextStart.x, 1e-5);
    EXPECT_NEAR(t.y, c.nextStart.y, 1e-5);
    EXPECT_NEAR(ns.x, c.nextStart.x, 1e-5);
    EXPECT_NEAR(arc.GetLength(), StrokeArcGap({0, 0}, 5, c.b, c.nextStart), 1e-5);
  }

  // A line from a hole (loop 1) ends on the circle: the shorter way round
  // meets it at that end, from where it runs on towards the hole.
  CRoElemArray fromHole;
  const DtLine spoke{{-1, -2}, {-x, -2}};
  fromHole.AddDt(&spoke, 1);  // starts on loop 1, ends on loop 0
  const DPoint a{4, -3}, b{-4, -3};
  const CDtLine current(&a, &b);
  for (int s : {-1, 1}) {
    SCOPED_TRACE(testing::Message() << "side " << s);
    int side = s;
    CRoElemArray piece;
    CRoElem next;
    long param = -1;
    ASSERT_EQ(CRoElemLoopArray::GetSewLine(fromHole, 0, *set.GetDt(0), current, 0, side, 1.0, &piece, &next, &param), 0);
    EXPECT_EQ(param, 1L << 16);
    DPoint ns{}, ne{}, ps{}, pe{};
    next.GetTipPoint(&ns, &ne);
    piece.GetTipPoint(&ps, &pe);
    EXPECT_TRUE(Near(ns, left));
    EXPECT_TRUE(Near(ne, {-1, -2}));
    EXPECT_TRUE(Near(pe, left));
    EXPECT_NEAR(piece.GetLength(), StrokeArcGap({0, 0}, 5, b, left), 1e-5);
  }
}

}  // namespace elem_stroke_test

namespace elem_stroke_test {

// The zigzag ends on the line that was last in the list, and the line left
// last (its ends a little off the square, so no walk reaches it) lies one
// pitch beyond: the path runs back along the line it ended on before that
// line's stroke is joined on.
TEST(ElemStroke, FurtherStrokeAfterReturnAlongLastLine) {
  CRoElemLoopArray set;
  set.AddDt(StrokeSquare(0, 0, 10, 10));
  set.CheckDir(1, 0);
  CRoElemArray lines;
  for (int y = 1; y <= 7; ++y) {
    const DtLine l{{0, double(y)}, {10, double(y)}};
    lines.AddDt(&l, 0);
  }
  const DtLine off{{-0.0005, 9}, {10.0005, 9}};
  const DtLine eighth{{0, 8}, {10, 8}};
  lines.AddDt(&off, 0);
  lines.AddDt(&eighth, 0);
  CRoElemArray path;
  ASSERT_EQ(CRoElemLoopArray::SewHatching(set, lines, 1.0, &path, nullptr, 0), 1);
  EXPECT_EQ(lines.GetCount(), 0);

  // The eighth line is run right to left, then back with the loops of its
  // ends exchanged; the path ends where that return ends.
  std::vector<std::pair<DPoint, DPoint>> runs;
  std::vector<LONG> params;
  DPoint prev{};
  for (int k = 0; k < path.GetCount(); ++k) {
    CRoElem e;
    LONG p = 0;
    path.GetElem(k, &e, &p);
    DPoint s{}, t{};
    ASSERT_TRUE(e.GetTipPoint(&s, &t));
    if (k > 0) EXPECT_LT(std::hypot(prev.x - s.x, prev.y - s.y), 1e-3) << "gap before element " << k;
    prev = t;
    if (e.IsLine() && std::fabs(s.y - 8) < 1e-9 && std::fabs(t.y - 8) < 1e-9) {
      runs.emplace_back(s, t);
      params.push_back(p);
    }
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_TRUE(Near(runs[0].first, {10, 8}));
  EXPECT_TRUE(Near(runs[0].second, {0, 8}));
  EXPECT_TRUE(Near(runs[1].first, {0, 8}));
  EXPECT_TRUE(Near(runs[1].second, {10, 8}));
  EXPECT_EQ(params[1], (1L << 16) | 1L);
  EXPECT_TRUE(Near(prev, {10, 8}));
  bool ninth = false;
  for (int k = 0; k < path.GetCount(); ++k) {
    CRoElem e;
    LONG p = 0;
    path.GetElem(k, &e, &p);
    DPoint s{}, t{};
    e.GetTipPoint(&s, &t);
    if (e.IsLine() && p != 0 && std::fabs(s.y - 9) < 1e-9 && std::fabs(t.y - 9) < 1e-9) ninth = true;
  }
  EXPECT_TRUE(ninth);
}

}  // namespace elem_stroke_test

namespace elem_stroke_test {

// A line from a hole ends on the circle: the walk turns once round the
// circle from that end towards the asked side; with no line left on the
// circle the walk meets it again from the same point and finds none.
TEST(ElemStroke, CircleReachedFromAnotherLoop) {
  CRoElemLoopArray set;
  set.AddDt(StrokeCircle(0, 0, 5));
  set.CheckDir(1, 0);
  const DPoint a{0, -2}, b{0, -5};  // from the hole (loop 1) down to the circle (loop 0)
  const CDtLine current(&a, &b);
  CRoElemArray lines;
  const DtLine spoke{{3, -4}, {1, -1}};
  lines.AddDt(&spoke, 1L << 16);  // starts on the circle, ends on the hole
  CRoElemArray elsewhere;
  const DtLine far{{20, 20}, {21, 20}};
  elsewhere.AddDt(&far, (3L << 16) | 2L);
  for (int s : {-1, 1}) {
    SCOPED_TRACE(testing::Message() << "side " << s);
    int side = s;
    CRoElemArray piece;
    CRoElem next;
    long param = -1;
    ASSERT_EQ(CRoElemLoopArray::GetSewLine(lines, 0, *set.GetDt(0), current, 0, side, 1.0, &piece, &next, &param), 0);
    EXPECT_EQ(param, 1L << 16);
    ASSERT_EQ(piece.GetCount(), 1);
    CRoElem turn;
    piece.GetElem(0, &turn);
    ASSERT_TRUE(turn.IsArc());
    // Left of the line's downward direction lies +x: counter-clockwise from the bottom.
    EXPECT_EQ(turn.m_Arc.IsCW(), s < 0 ? 0 : 1);
    DPoint ts{}, te{}, ns{}, ne{};
    ASSERT_TRUE(turn.GetTipPoint(&ts, &te));
    EXPECT_TRUE(Near(ts, b));
    EXPECT_NEAR(turn.GetLength(), 10 * M_PI, 1e-9);
    next.GetTipPoint(&ns, &ne);
    EXPECT_TRUE(Near(ns, {3, -4}));

    side = s;
    EXPECT_LT(CRoElemLoopArray::GetSewLine(elsewhere, 0, *set.GetDt(0), current, 0, side, 1.0, &piece, &next, &param),
              0);
    ASSERT_EQ(piece.GetCount(), 2);
    for (int k = 0; k < 2; ++k) {
      piece.GetElem(k, &turn);
      ASSERT_TRUE(turn.IsArc());
      EXPECT_EQ(turn.m_Arc.IsCW(), s < 0 ? 0 : 1) << "element " << k;
      ASSERT_TRUE(turn.GetTipPoint(&ts, &te));
      EXPECT_TRUE(Near(ts, b)) << "element " << k;
      EXPECT_NEAR(turn.GetLength(), 10 * M_PI, 1e-9) << "element " << k;
    }
  }
}

}  // namespace elem_stroke_test
