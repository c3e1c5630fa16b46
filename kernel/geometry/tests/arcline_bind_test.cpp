// Tests kernel/geometry/DtArcLineBind.cpp.
// Arc-line chain: binding, arc rebuilding, reversing, joining, measuring,
// end points and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "afx/afxexcept.h"
#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"

namespace arcline_bind_test {

struct V {
  double x, y, h;
};

CDtArcLine Chain(std::initializer_list<V> v, int closed = 0) {
  CDtArcLine c;
  for (const V& a : v) {
    const DPoint p{a.x, a.y};
    c.AddPoint(&p, a.h);
  }
  if (closed) c.SetClose(1, v.size() ? v.begin()->h : 0.0);
  return c;
}

std::string Text(const CDtArcLine& c) {
  std::string text;
  for (int i = 0; i < c.GetCount(); ++i) {
    DPoint p;
    double h = 0;
    c.GetPoint(i, &p, &h);
    text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(h) + ")";
  }
  return text;
}

::testing::AssertionResult HasVerts(const CDtArcLine& c, std::initializer_list<V> want, double eps = 1e-9) {
  if (c.GetCount() != static_cast<int>(want.size())) return ::testing::AssertionFailure() << "got " << Text(c);
  int k = 0;
  for (const V& w : want) {
    DPoint p;
    double h = 0;
    c.GetPoint(k++, &p, &h);
    if (std::fabs(p.x - w.x) > eps || std::fabs(p.y - w.y) > eps || std::fabs(h - w.h) > eps)
      return ::testing::AssertionFailure() << "got " << Text(c);
  }
  return ::testing::AssertionSuccess();
}

double Sweep(const DtArc& a) {
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  return e - s;
}

const double kR = std::sqrt(0.5);

TEST(ArcLineBind, LinesAndBacktracks) {
  CDtArcLine same = Chain({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
  same.Bind(0);
  EXPECT_TRUE(HasVerts(same, {{0, 0, 0}, {10, 0, 0}}));
  CDtArcLine against = Chain({{0, 0, 0}, {10, 0, 0}, {4, 0, 0}});
  against.Bind(0);
  EXPECT_EQ(against.GetCount(), 3);
  CDtArcLine back = Chain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {10, 0, 0}, {20, 0, 0}});
  back.Bind(1);
  // The spike and its duplicate go; the walk starts afresh after the return.
  EXPECT_TRUE(HasVerts(back, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}));
  CDtArcLine shortBack = Chain({{0, 0, 0}, {10, 0, 0}, {4, 0, 0}});
  shortBack.Bind(1);
  EXPECT_TRUE(HasVerts(shortBack, {{0, 0, 0}, {4, 0, 0}}));
}

// Two lines bind when the shorter lies on the longer's line within the
// tolerance, whichever of them comes first along the chain: here the long
// line's far end is 5e-6 off the short line's carrier, the short line lies
// within 1e-8 of the long one's.
TEST(ArcLineBind, ShortLineThenLongLineBindLikeLongThenShort) {
  struct Case {
    const char* what;
    CDtArcLine chain;
    int mode;
    int count;
  } cases[] = {
      {"short first", Chain({{0, 0, 0}, {1, 0, 0}, {1001, 5e-6, 0}}), 0, 2},
      {"long first", Chain({{1001, 5e-6, 0}, {1, 0, 0}, {0, 0, 0}}), 0, 2},
      {"short first, backtrack mode", Chain({{0, 0, 0}, {1, 0, 0}, {1001, 5e-6, 0}}), 1, 2},
      // Vertex 0 between a short closing element and a long element 0.
      {"closed, at vertex 0", Chain({{1, 0, 0}, {1001, 5e-6, 0}, {500, 300, 0}, {0, 0, 0}}, 1), 1, 3},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.chain.Bind(c.mode);
    EXPECT_EQ(c.chain.GetCount(), c.count) << Text(c.chain);
  }
}

TEST(ArcLineBind, ArcsOfOneCircle) {
  // Two counter-clockwise quarters of the unit circle: one half circle.
  CDtArcLine quarters = Chain({{1, 0, 0}, {0, 1, -1}, {-1, 0, -1}});
  quarters.Bind(0);
  EXPECT_TRUE(HasVerts(quarters, {{1, 0, 0}, {-1, 0, -1}}));
  // Two 120-degree arcs: two halves of the 240-degree arc.
  const double c120 = std::cos(M_PI * 2 / 3), s120 = std::sin(M_PI * 2 / 3);
  CDtArcLine twice = Chain({{1, 0, 0}, {c120, s120, -1}, {c120, -s120, -1}});
  twice.Bind(0);
  ASSERT_EQ(twice.GetCount(), 3);
  DPoint mid;
  twice.GetPoint(1, &mid);
  EXPECT_NEAR(mid.x, c120, 1e-9);  // the middle of the 240-degree arc
  EXPECT_NEAR(mid.y, s120, 1e-9);
  // A tiny line on the arc's circle is absorbed.
  const double a1 = 1e-4;
  CDtArcLine absorbed = Chain({{1, 0, 0}, {0, 1, -1}, {-std::sin(a1), std::cos(a1), 0}});
  absorbed.Bind(0);
  ASSERT_EQ(absorbed.GetCount(), 2);
  double h = 0;
  DPoint e;
  absorbed.GetPoint(1, &e, &h);
  EXPECT_EQ(h, -1);
  // Arcs beyond one full turn do not bind: nothing of the overlap is lost.
  CDtArcLine spiral = Chain({{1, 0, 0}, {-1, 0, -1}, {1, 0, -1}, {0, 1, -1}});
  const double before = spiral.GetLength();
  spiral.Bind(0);
  EXPECT_NEAR(spiral.GetLength(), before, 1e-9);
}

TEST(ArcLineBind, ClosedChains) {
  // Closed square with an extra collinear vertex in the first side.
  CDtArcLine sq = Chain({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  sq.Bind(0);
  EXPECT_EQ(sq.GetCount(), 4);
  EXPECT_TRUE(sq.IsClose());
  // Two half circles closing a circle stay as they are.
  CDtArcLine circle = Chain({{1, 0, -1}, {-1, 0, -1}}, 1);
  const CDtArcLine before(circle);
  circle.Bind(0);
  EXPECT_TRUE(circle == before);
  // Four closed quarters become two half circles.
  CDtArcLine four = Chain({{1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {0, -1, -1}}, 1);
  four.Bind(0);
  EXPECT_EQ(four.GetCount(), 2);
  EXPECT_EQ(four.IsCircle(), 1);
}

TEST(ArcLineBind, BindArcRebuildsHalfCircles) {
  for (double sign : {-1.0, 1.0}) {
    // Three 90-degree arcs of the unit circle, counter-clockwise (sign -1) or clockwise (+1).
    const double y = -sign;  // ccw goes up first, cw goes down first
    CDtArcLine c = Chain({{1, 0, 0}, {0, y, sign}, {-1, 0, sign}, {0, -y, sign}});
    c.BindArc();
    ASSERT_EQ(c.GetCount(), 3) << Text(c);
    DPoint p;
    c.GetPoint(1, &p);
    EXPECT_NEAR(p.x, -1, 1e-9);
    EXPECT_NEAR(p.y, 0, 1e-9);
    CDtLineArc first, second;
    c.GetDt(0, &first);
    c.GetDt(1, &second);
    EXPECT_NEAR(Sweep(first.m_Arc), 180, 1e-6);
    EXPECT_NEAR(Sweep(second.m_Arc), 90, 1e-6);
  }
  CDtArcLine mixed = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  mixed.BindArc();
  EXPECT_TRUE(HasVerts(mixed, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
}

TEST(ArcLineBind, TurnAppendInsert) {
  CDtArcLine open = Chain({{0, 0, 0}, {2, 0, 1}, {2, 5, 0}});
  CDtArcLine t(open);
  t.Turn();
  EXPECT_TRUE(HasVerts(t, {{2, 5, 0}, {2, 0, 0}, {0, 0, -1}}));
  t.Turn();
  EXPECT_TRUE(t == open);
  CDtArcLine closed = Chain({{0, 0, 3}, {2, 0, 1}, {2, 5, 2}}, 1);
  CDtArcLine tc(closed);
  tc.Turn();
  EXPECT_TRUE(HasVerts(tc, {{0, 0, -1}, {2, 5, -3}, {2, 0, -2}}));
  tc.Turn();
  EXPECT_TRUE(tc == closed);

  CDtArcLine a = Chain({{0, 0, 0}, {1, 0, 0}});
  CDtArcLine b = Chain({{1, 0, 5}, {1, 1, 0}});
  EXPECT_EQ(a.Append(b), 1);
  EXPECT_TRUE(HasVerts(a, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
  CDtArcLine cl = Chain({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 1);
  EXPECT_EQ(a.Append(cl), 0);
  EXPECT_EQ(cl.Append(b), 0);
  EXPECT_EQ(a.GetCount(), 3);
  bool threw = false;
  try {
    a.Append(a);
  } catch (CInvalidArgException* e) {
    e->Delete();
    threw = true;
  }
  EXPECT_TRUE(threw);
  CDtArcLine ins = Chain({{0, 0, 0}, {9, 9, 0}});
  ins.Insert(1, b);
  EXPECT_TRUE(HasVerts(ins, {{0, 0, 0}, {1, 0, 5}, {1, 1, 0}, {9, 9, 0}}));
  ins.Insert(ins.GetCount(), ins);
  EXPECT_EQ(ins.GetCount(), 8);
}

TEST(ArcLineBind, MeasuresAndTests) {
  CDtArcLine c = Chain({{0, 0, 0}, {2, 0, 1}, {2, 5, 0}});
  EXPECT_NEAR(c.GetLength(), M_PI + 5, 1e-9);
  DRect r{1e9, 1e9, -1e9, -1e9};
  EXPECT_EQ(c.GetMaxRect(&r, 0), 1);
  EXPECT_NEAR(r.maxY, 5, 1e-9);
  EXPECT_NEAR(r.minX, 0, 1e-9);
  EXPECT_EQ(c.GetMaxRect(&r, 3), 0);
  DPoint top{1, 1};
  CDtLineArc e;
  EXPECT_EQ(c.GetOnLineElem(&top, &e, 0), 0);
  EXPECT_TRUE(e.IsArc());
  DPoint side{2, 3};
  EXPECT_EQ(c.GetOnLineElem(&side, nullptr, 0), 1);
  EXPECT_EQ(c.GetOnLineElem(&top, nullptr, 1), -1);
  DPoint off{7, 7};
  EXPECT_EQ(c.IsOnLine(&off), 0);

  EXPECT_EQ(Chain({{1, 0, -1}, {-1, 0, -1}}, 1).IsCircle(), 1);
  EXPECT_EQ(Chain({{1, 0, 0}, {-1, 0, -1}}).IsCircle(), 0);
  EXPECT_EQ(Chain({{1, 0, 0}, {-1, 0, -1}, {1, 0, -1}}).IsCircle(), 1);
  EXPECT_EQ(Chain({{1, 0, 0}, {-1, 0, -1}, {1, 0, 1}}).IsCircle(), 0);
}

TEST(ArcLineBind, DelMiniData) {
  CDtArcLine c = Chain({{0, 0, 0}, {10, 0, 0}, {10, 0.01, 0}, {20, 0.01, 0}});
  EXPECT_EQ(c.DelMiniData(0.1, 0), 1);
  EXPECT_TRUE(HasVerts(c, {{0, 0, 0}, {10, 0.005, 0}, {20, 0.01, 0}}));
  CDtArcLine arc = Chain({{0, 0, 0}, {2, 0, 1}});
  EXPECT_EQ(arc.DelMiniData(0.1, 0), 0);
  double h = 0;
  DPoint p;
  arc.GetPoint(1, &p, &h);
  EXPECT_EQ(h, 1);  // maxRadius 0 never straightens
  EXPECT_EQ(arc.DelMiniData(0.1, 5), 0);
  arc.GetPoint(1, &p, &h);
  EXPECT_EQ(h, 0);
  CDtArcLine sq = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0.001, 10, 0}, {0, 10, 0}}, 1);
  EXPECT_EQ(sq.DelMiniData(0.01, 0), 1);
  EXPECT_EQ(sq.GetCount(), 4);
  // No element is at most a length that is not a number: nothing collapses.
  CDtArcLine keep = Chain({{0, 0, 0}, {10, 0, 0}, {10, 0.01, 0}, {20, 0.01, 0}});
  EXPECT_EQ(keep.DelMiniData(std::nan(""), 0), 0);
  EXPECT_EQ(keep.GetCount(), 4);
}

TEST(ArcLineBind, TipPoints) {
  CDtArcLine c = Chain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
  DPoint s{}, e{};
  EXPECT_EQ(c.GetTipPoint(&s, &e), 1);
  EXPECT_EQ(e.x, 40);
  CDtArcLine trim(c);
  const DPoint mid2{25, 0};
  EXPECT_EQ(trim.SetTipPoint(&mid2, nullptr), 1);
  EXPECT_TRUE(HasVerts(trim, {{25, 0, 0}, {30, 0, 0}, {40, 0, 0}}));
  CDtArcLine atEnd(c);
  const DPoint p10{10, 0};
  EXPECT_EQ(atEnd.SetTipPoint(&p10, nullptr), 1);
  EXPECT_EQ(atEnd.GetCount(), 4);
  CDtArcLine single(c);
  const DPoint p35{35, 0};
  EXPECT_EQ(single.SetTipPoint(&p35, nullptr), 0);  // trimmed, but one element is left
  EXPECT_EQ(single.GetCount(), 2);
  CDtArcLine ends(c);
  const DPoint p5{5, 0};
  EXPECT_EQ(ends.SetTipPoint(&p5, &p35), 1);
  EXPECT_TRUE(HasVerts(ends, {{5, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {35, 0, 0}}));

  CDtArcLine square = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  CDtArcLine corner(square);
  const DPoint c1{10, 10};
  EXPECT_EQ(corner.SetTipPoint(&c1, nullptr), 1);
  EXPECT_FALSE(corner.IsClose());
  EXPECT_TRUE(HasVerts(corner, {{10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}}));
  CDtArcLine side(square);
  const DPoint m{10, 4};
  EXPECT_EQ(side.SetTipPoint(&m, nullptr), 1);
  EXPECT_TRUE(HasVerts(side, {{10, 4, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, 4, 0}}));
  CDtArcLine miss(square);
  const DPoint out{50, 50};
  EXPECT_EQ(miss.SetTipPoint(&out, nullptr), 0);
  EXPECT_TRUE(miss == square);

  StLine a{}, b{};
  a.point = DPoint{7, 7};
  EXPECT_EQ(square.GetTipTangentLine(&a, &b), 1);
  EXPECT_EQ(a.point.x, 7);  // a closed chain has no tip points
  EXPECT_NEAR(a.angle, 0, 1e-12);
}

TEST(ArcLineBind, Transforms) {
  const CDtArcLine base = Chain({{0, 0, 0}, {2, 0, 1}, {2, 5, -3}});
  CDtArcLine z(base);
  const DPoint two{2, 2};
  z.Zoom(&two);
  EXPECT_TRUE(HasVerts(z, {{0, 0, 0}, {4, 0, 2}, {4, 10, -6}}));
  CDtArcLine flip(base);
  const DPoint fx{-1, 1};
  flip.Zoom(&fx);
  EXPECT_TRUE(HasVerts(flip, {{0, 0, 0}, {-2, 0, -1}, {-2, 5, 3}}));
  CDtArcLine mir(base);
  const StLine axis{{1, 1}, 30};
  mir.Mirr(&axis);
  mir.Mirr(&axis);
  EXPECT_TRUE(HasVerts(mir, {{0, 0, 0}, {2, 0, 1}, {2, 5, -3}}, 1e-9));
  CDtArcLine rot(base);
  const DPoint o{0, 0};
  rot.Rote(&o, 90);
  EXPECT_TRUE(HasVerts(rot, {{0, 0, 0}, {0, 2, 1}, {-5, 2, -3}}, 1e-9));
  CDtArcLine mv(base);
  const DPoint d{1, -1};
  mv.Prll(&d);
  EXPECT_TRUE(HasVerts(mv, {{1, -1, 0}, {3, -1, 1}, {3, 4, -3}}));
}

TEST(ArcLineBind, ClosedChainVertexZero) {
  // Vertex 0 in the middle of a straight side.
  const CDtArcLine base = Chain({{5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 1);
  CDtArcLine same(base);
  same.Bind(0);
  EXPECT_EQ(same.GetCount(), 5);  // vertex 0 is looked at only in backtrack mode
  CDtArcLine back(base);
  back.Bind(1);
  EXPECT_TRUE(HasVerts(back, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}));
  EXPECT_TRUE(back.IsClose());
  // Two vertices running out and back (a line, then the upper half circle both
  // ways): vertex 1 lies on element 0 and takes vertex 0's place.
  CDtArcLine outAndBack = Chain({{0, 0, 0}, {10, 0, 0}}, 1);
  outAndBack.Bind(1);
  EXPECT_TRUE(HasVerts(outAndBack, {{10, 0, 0}})) << Text(outAndBack);
  EXPECT_TRUE(outAndBack.IsClose());
  CDtArcLine halfBack = Chain({{1, 0, 1}, {-1, 0, -1}}, 1);
  halfBack.Bind(1);
  EXPECT_TRUE(HasVerts(halfBack, {{-1, 0, -1}})) << Text(halfBack);
  EXPECT_TRUE(halfBack.IsClose());
}

TEST(ArcLineBind, ClosingElementReturningExactlyKeepsTheRestOfTheLoop) {
  // A triangle whose last side runs on to (-5, 5) and the closing element
  // comes straight back to vertex 0: the spike and vertex 0 go, the corner
  // at (0, 0) that ends the last side stays.
  CDtArcLine spike = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0}, {-5, 5, 0}}, 1);
  spike.Bind(1);
  EXPECT_TRUE(HasVerts(spike, {{10, 0, 0}, {10, 10, 0}, {0, 0, 0}})) << Text(spike);
  EXPECT_TRUE(spike.IsClose());
  // The same with arcs: the side from (10, 10) to (0, 0) a counter-clockwise
  // half circle keeps its parameter at the vertex that ends it.
  const double r = std::hypot(5.0, 5.0);
  CDtArcLine arcSpike = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, -r}, {-5, 5, 0}}, 1);
  arcSpike.Bind(1);
  EXPECT_TRUE(HasVerts(arcSpike, {{10, 0, 0}, {10, 10, 0}, {0, 0, -r}})) << Text(arcSpike);
}

TEST(ArcLineBind, SpikeAtVertexZeroLeavesNoEmptyElement) {
  // Vertex 0 the tip of a spike: the closing element runs out to it and
  // element 0 comes exactly back. Tip and duplicate go; no element of zero
  // length is left.
  CDtArcLine tip = Chain({{-5, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}}, 1);
  tip.Bind(1);
  EXPECT_TRUE(HasVerts(tip, {{10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}})) << Text(tip);
  EXPECT_TRUE(tip.IsClose());
}

}  // namespace arcline_bind_test
