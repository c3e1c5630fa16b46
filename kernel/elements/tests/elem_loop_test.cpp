// Tests kernel/elements/RoElemArrayLoop.cpp.
// Element chain walks, parameter access, joining whole chains and the
// transforms of every element.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtArcLine.h"

namespace elem_loop_test {

// A chain whose caches can be set from the test.
class Chain : public CRoElemArray {
 public:
  using CRoElemArray::m_dLength;
  using CRoElemArray::m_nDir;
  using CRoElemArray::m_rcMax;
};

std::vector<DPoint> PolyPoints(int n) {
  std::vector<DPoint> p;
  for (int i = 0; i < n; ++i) p.push_back(DPoint{i * 1.0, (i % 2) * 2.0});
  return p;
}

Chain Mixed() {
  Chain c;
  const DPoint pt{1, 1};
  const DtLine l{{0, 0}, {10, 0}};
  const DtArc a{{10, 0}, 5, 0, 90, 0};
  const DRect r{0, 0, 2, 3};
  const DtEllipse e{{0, 0}, 4, 2, 0, 0, 180, 0};
  c.AddDt(&pt, 1);
  c.AddDt(&l, 2);
  c.AddDt(&a, 3);
  c.AddDt(&r, 4);
  c.AddDt(&e, 5);
  std::vector<DPoint> p = PolyPoints(10);
  c.AddDt(p.data(), 10, 0, 0.0f, 6);
  return c;
}

struct Visit {
  std::vector<int> index, kind;
  int stopAt = -1;
};

int Visitor(int index, int kind, DtElem*, long data) {
  Visit* v = reinterpret_cast<Visit*>(data);
  v->index.push_back(index);
  v->kind.push_back(kind);
  if (static_cast<int>(v->index.size()) == v->stopAt) return -5;
  return index;  // positive: remembered
}

int VisitorElem(int index, const CRoElem& e, LONG param, long data) {
  Visit* v = reinterpret_cast<Visit*>(data);
  v->index.push_back(index);
  v->kind.push_back(e.GetType() * 100 + param);
  return 0;
}

TEST(ElemLoop, WalksSkipContinuationSlots) {
  Chain c = Mixed();
  ASSERT_EQ(c.GetCount(), 8);  // the 10-point polyline takes 3 slots
  Visit v;
  EXPECT_EQ(c.Loop(&Visitor, reinterpret_cast<long>(&v)), 5);
  EXPECT_EQ(v.index, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(v.kind, (std::vector<int>{0, 1, 2, 3, 4, 6}));
  Visit e;
  EXPECT_EQ(c.LoopElem(&VisitorElem, reinterpret_cast<long>(&e)), 0);
  EXPECT_EQ(e.kind, (std::vector<int>{1, 102, 203, 304, 405, 506}));
  // Stopping, starting late, empty chains.
  Visit s;
  s.stopAt = 2;
  EXPECT_EQ(c.Loop(&Visitor, reinterpret_cast<long>(&s)), -5);
  EXPECT_EQ(s.index.size(), 2u);
  Visit late;
  EXPECT_EQ(c.Loop(&Visitor, reinterpret_cast<long>(&late), 8), 0);
  EXPECT_TRUE(late.index.empty());
  CRoElemArray empty;
  EXPECT_EQ(empty.Loop(&Visitor, reinterpret_cast<long>(&late)), 0);
  EXPECT_TRUE(late.index.empty());
}

TEST(ElemLoop, IndicesAndParameters) {
  Chain c = Mixed();
  EXPECT_EQ(c.GetNextIndex(7), 0);
  EXPECT_EQ(c.GetNextIndex(3), 4);
  EXPECT_EQ(c.GetPrevIndex(0), 7);
  c.SetClose(0);
  EXPECT_EQ(c.GetPrevIndex(0), 7);
  EXPECT_EQ(c.GetParam(2), 3);
  EXPECT_EQ(c.GetParam(8), -1);
  c.SetParam(2, 77);
  c.SetParam(99, 5);  // outside: nothing
  EXPECT_EQ(c.GetParam(2), 77);
  EXPECT_EQ(c.GetCount(), 8);
  const DtLine l{{1, 1}, {2, 2}};
  c.SetDt(2, &l, -1);
  DtElem dt;
  EXPECT_EQ(c.GetElem(2, &dt), ROELEM_LINE);
  EXPECT_EQ(c.GetParam(2), 77);
  c.SetDt(50, &l, -1);
  EXPECT_EQ(c.GetCount(), 9);
  EXPECT_EQ(c.GetParam(8), 0);
}

TEST(ElemLoop, AppendAndInsertChains) {
  Chain a = Mixed(), b = Mixed();
  a.m_rcMax = DRect{0, 0, 1, 1};
  b.m_rcMax = DRect{5, 5, 6, 6};
  a.m_dLength = 3;
  b.m_dLength = 4;
  a.SetClose(1);
  EXPECT_EQ(a.Append(b), 8);
  EXPECT_EQ(a.GetCount(), 16);
  EXPECT_EQ(a.IsClose(), 0);
  EXPECT_EQ(a.m_rcMax.maxX, 6);
  EXPECT_EQ(a.m_dLength, 7);
  EXPECT_EQ(a.GetParam(9), 2);
  // Appending itself doubles it.
  Chain self = Mixed();
  self.Append(self);
  EXPECT_EQ(self.GetCount(), 16);
  // Insert keeps the closed flag; an invalid rectangle cache empties it.
  Chain c = Mixed();
  c.SetClose(1);
  c.m_rcMax = DRect{0, 0, 1, 1};
  Chain one;
  const DPoint pt{9, 9};
  one.AddDt(&pt, 42);
  c.Insert(1, one);
  EXPECT_EQ(c.IsClose(), 1);
  EXPECT_EQ(c.GetParam(1), 42);
  EXPECT_EQ(c.GetParam(2), 2);
  EXPECT_GT(c.m_rcMax.minX, c.m_rcMax.maxX);
  c.Insert(-3, one);
  EXPECT_EQ(c.GetParam(c.GetCount() - 1), 42);
}

// A chain's length after joining another onto it is the length of both
// together, whichever of the two had been measured before.
TEST(ElemLoop, JoinedChainsMeasureBothParts) {
  const DtLine five{{0, 0}, {5, 0}}, ten{{5, 0}, {15, 0}};
  struct Case {
    const char* name;
    bool measureFirst, measureSecond, insert;
  };
  const Case cases[] = {
      {"append onto an unmeasured chain", false, true, false},
      {"append an unmeasured chain", true, false, false},
      {"append, both measured", true, true, false},
      {"insert into an unmeasured chain", false, true, true},
      {"insert an unmeasured chain", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray a, b;
    a.AddDt(&five);
    b.AddDt(&ten);
    if (c.measureFirst) EXPECT_DOUBLE_EQ(a.GetLength(), 5);
    if (c.measureSecond) EXPECT_DOUBLE_EQ(b.GetLength(), 10);
    if (c.insert)
      a.Insert(0, b);
    else
      a.Append(b);
    EXPECT_DOUBLE_EQ(a.GetLength(), 15);
  }
  // The elements of an arc-line chain count too.
  CRoElemArray c;
  c.AddDt(&five);
  EXPECT_DOUBLE_EQ(c.GetLength(), 5);
  CDtArcLine al;
  ArcLine v[] = {{{5, 0}, 0}, {{15, 0}, 0}};
  for (const ArcLine& x : v) al.AddDt(&x);
  c.Append(al);
  EXPECT_DOUBLE_EQ(c.GetLength(), 15);
}

TEST(ElemLoop, CopyFromAnArcLineChain) {
  CDtArcLine al;
  ArcLine v[] = {{{0, 0}, 0}, {{10, 0}, 0}, {{10, 10}, -10}};
  for (const ArcLine& x : v) al.AddDt(&x);
  al.SetClose(1);
  Chain c = Mixed();
  c.m_nOutline = 3;
  c.m_dLength = 9;
  static_cast<CRoElemArray&>(c) = al;
  EXPECT_EQ(c.IsClose(), 1);
  EXPECT_EQ(c.m_nOutline, -1);
  EXPECT_EQ(c.m_dLength, 0);
  Visit w;
  c.Loop(&Visitor, reinterpret_cast<long>(&w));
  EXPECT_EQ(w.kind, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(c.Append(al), 3);
  EXPECT_EQ(c.IsClose(), 0);
}

TEST(ElemLoop, TransformsMoveEveryElementAndFixTheCaches) {
  Chain c = Mixed();
  c.m_rcMax = DRect{0, 0, 1, 1};
  c.m_dLength = 10;
  c.m_nDir = 1;
  const DPoint v{1, 2};
  c.Prll(&v);
  CRoElem e;
  c.GetElem(5, &e);
  EXPECT_EQ(e.m_PolyLine.GetCount(), 10);
  EXPECT_EQ(e.m_PolyLine.GetPointArray()[9].x, 10);
  EXPECT_EQ(c.m_rcMax.maxY, 3);
  // Zoom (2, 2): arcs stay arcs, length doubles.
  const DPoint twice{2, 2};
  c.Zoom(nullptr, &twice);
  EXPECT_EQ(c.m_dLength, 20);
  c.GetElem(2, &e);
  ASSERT_TRUE(e.IsArc());
  EXPECT_NEAR(e.m_Arc.radius, 10, 1e-12);
  // Zoom (2, 1): arcs become elliptic arcs in place.
  const DPoint uneven{2, 1};
  c.Zoom(nullptr, &uneven);
  DtElem dt;
  EXPECT_EQ(c.GetElem(2, &dt), ROELEM_ELLIPSE);
  EXPECT_NEAR(dt.ellipse.radius1, 20, 1e-12);
  EXPECT_NEAR(dt.ellipse.radius2, 10, 1e-12);
  // An uneven scale changes the length in no fixed ratio: it is measured again.
  EXPECT_EQ(c.m_dLength, 0);
  // ... and (0.5, 1) brings the ellipse back to an arc.
  const DPoint back{0.5, 1};
  c.Zoom(nullptr, &back);
  EXPECT_EQ(c.GetElem(2, &dt), ROELEM_ARC);
  // Mirroring turns the direction cache.
  const DtLine axis{{0, 0}, {0, 1}};
  c.m_nDir = 1;
  c.Mirr(&axis);
  EXPECT_EQ(c.m_nDir, -1);
  EXPECT_GT(c.m_rcMax.minX, c.m_rcMax.maxX);
}

TEST(ElemLoop, NegativeScaleMirrorsArcs) {
  Chain c;
  const DtArc a{{10, 0}, 5, 0, 90, 0};
  c.AddDt(&a);
  const DPoint k{-1, 1};
  c.Zoom(nullptr, &k);
  CRoElem e;
  c.GetElem(0, &e);
  ASSERT_TRUE(e.IsArc());
  DPoint cen = e.m_Arc.center;
  EXPECT_NEAR(cen.x, -10, 1e-12);
  EXPECT_EQ(e.m_Arc.IsCW(), 1);
  DPoint s{0, 0}, t{0, 0};
  e.GetTipPoint(&s, &t);
  EXPECT_NEAR(s.x, -15, 1e-9);  // (15,0) mapped
  EXPECT_NEAR(t.y, 5, 1e-9);    // (10,5) mapped to (-10,5)
  EXPECT_NEAR(t.x, -10, 1e-9);
}

TEST(ElemLoop, RotationTurnsEveryKind) {
  Chain c = Mixed();
  const DPoint o{0, 0};
  Chain d = c;
  d.Rote(&o, 90);
  d.Rote(&o, -90);
  for (int i = 0; i < c.GetCount(); ++i) {
    CRoElem x, y;
    if (!c.GetElem(i, &x)) continue;
    d.GetElem(i, &y);
    EXPECT_TRUE(x == y) << i;
  }
  d.Rote(&o, 90);
  DtElem dt;
  d.GetElem(1, &dt);
  EXPECT_NEAR(dt.line.end.y, 10, 1e-9);
  EXPECT_NEAR(dt.line.end.x, 0, 1e-9);
}

}  // namespace elem_loop_test
