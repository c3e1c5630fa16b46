// Tests kernel/elements/RoElemLoopArraySew.cpp.
// Sewing the holes of loop sets into their outlines: the result against a
// plain sewing that divides and rebuilds the whole outline for every hole,
// and the invariants of the sewn strokes on random sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "elem_test_chains.h"

namespace elem_sew_test {

using elem_test_chains::Lines;

// Splices the later holes of the outline at index into it by dividing the
// whole outline at each hole's start point (the hole stays in the set); the
// last one is appended and leaves the set. A point at either end of the
// outline puts the hole before or after it.
void PlainSewDiv(CRoElemLoopArray& set, CRoElemArray* outline, int index) {
  for (int i = index + 1; i < set.GetCount() && outline->m_nHoleCount >= 1; ++i) {
    CRoElemArray* hole = set.GetDt(i);
    if (hole == nullptr || hole->m_nOutline != index) continue;
    if (outline->m_nHoleCount != 1) {
      DPoint s{0, 0}, os{0, 0}, oe{0, 0};
      CRoElemArray first, second;
      const int closed = outline->IsClose(), holes = outline->m_nHoleCount, outer = outline->m_nOutline,
                source = outline->m_nSource;
      if (hole->GetTipPoint(&s, nullptr) && outline->Divide(&s, &first, &second)) {
        *outline = first;
        outline->Append(*hole);
        outline->Append(second);
      } else {
        // Rebuilt element by element, as a division rebuilds it.
        outline->GetTipPoint(&os, &oe);
        const bool before = std::fabs(s.x - os.x) < roCalErrDistGet() && std::fabs(s.y - os.y) < roCalErrDistGet();
        CRoElemArray whole;
        const CRoElemArray* parts[2] = {before ? hole : outline, before ? outline : hole};
        for (const CRoElemArray* part : parts) {
          CRoElem e;
          LONG param = 0;
          for (int k = 0; k < part->GetCount(); ++k)
            if (part->GetElem(k, &e, &param)) whole.AddElem(e, param);
        }
        *outline = whole;
      }
      outline->SetClose(closed);
      outline->m_nHoleCount = holes;
      outline->m_nOutline = outer;
      outline->m_nSource = source;
    } else {
      outline->Append(*hole);
      delete hole;
      set.SetDt(i, nullptr);
    }
    --outline->m_nHoleCount;
  }
}

int PlainSew(CRoElemLoopArray& set) {
  for (int i = set.GetCount() - 1; i >= 0; --i) {
    CRoElemArray* loop = set.GetDt(i);
    if (loop == nullptr) continue;
    if (loop->m_nHoleCount > 1) PlainSewDiv(set, loop, i);
    if (loop->m_nOutline < 0) continue;
    if (loop->m_nOutline >= set.GetCount() || set.GetDt(loop->m_nOutline) == nullptr) return 1;
    CRoElemArray* outline = set.GetDt(loop->m_nOutline);
    if (loop->IsCircle()) {
      CRoElem e;
      LONG param = 0;
      if (loop->GetElem(0, &e, &param) && e.IsArc()) {
        e.m_Arc.flags = static_cast<uint16_t>(e.m_Arc.flags & ~DTARC_FULL);
        loop->SetElem(0, e, param);
      }
    }
    DPoint s{0, 0}, e{0, 0};
    if (!loop->GetTipPoint(&s, &e)) return 0;
    DtLine link{s, s};
    outline->FindNearElem(&s, 0, nullptr, &link);
    const DPoint n = link.end;
    const DtLine out{n, s};
    if (outline->IsClose()) {
      outline->SetTipPoint(&n, &n);
      outline->SetClose(0);
      if (outline->m_nHoleCount == 1) {
        outline->AddDt(&out);
        outline->Append(*loop);
        delete loop;
        set.SetDt(i, nullptr);
      } else {
        loop->InsertDt(0, &out, 0);
      }
    } else {
      const DtLine back{e, n};
      loop->InsertDt(0, &out, 0);
      loop->AddDt(&back, 0);
    }
  }
  return 1;
}

// Same slots (kind, record bytes, parameter) and loop fields in both sets.
void ExpectSameSets(const CRoElemLoopArray& a, const CRoElemLoopArray& b) {
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int i = 0; i < a.GetCount(); ++i) {
    const CRoElemArray* x = a.GetDt(i);
    const CRoElemArray* y = b.GetDt(i);
    ASSERT_EQ(x == nullptr, y == nullptr) << "loop " << i;
    if (x == nullptr) continue;
    EXPECT_EQ(x->IsClose(), y->IsClose()) << "loop " << i;
    EXPECT_EQ(x->m_nOutline, y->m_nOutline) << "loop " << i;
    EXPECT_EQ(x->m_nHoleCount, y->m_nHoleCount) << "loop " << i;
    EXPECT_EQ(x->m_nSource, y->m_nSource) << "loop " << i;
    ASSERT_EQ(x->GetCount(), y->GetCount()) << "loop " << i;
    for (int k = 0; k < x->GetCount(); ++k) {
      DtElem ex{}, ey{};
      LONG px = 0, py = 0;
      const int kx = x->GetElem(k, &ex, &px), ky = y->GetElem(k, &ey, &py);
      ASSERT_EQ(kx, ky) << "loop " << i << " slot " << k;
      EXPECT_EQ(px, py) << "loop " << i << " slot " << k;
      if (kx != 5) {
        EXPECT_EQ(std::memcmp(&ex, &ey, sizeof ex), 0) << "loop " << i << " slot " << k;
      }
    }
  }
}

// Shapes of the random sets: outlines counter-clockwise, holes clockwise.
CRoElemArray Rect(double x, double y, double w, double h, bool cw) {
  std::vector<DPoint> p{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  if (cw) std::swap(p[1], p[3]);
  return Lines(p);
}

CRoElemArray Circle(double cx, double cy, double r, bool cw) {
  const DtArc a{{cx, cy}, r, 0, 360, DTARC_FULL};
  CRoElemArray c;
  c.AddDt(&a, 1);
  c.SetClose(1);
  if (cw) c.Turn();
  return c;
}

// Two half circles: an outline whose elements are arcs that holes divide.
CRoElemArray Disc(double cx, double cy, double r) {
  const DtArc lower{{cx, cy}, r, 180, 360, 0}, upper{{cx, cy}, r, 0, 180, 0};
  CRoElemArray c;
  c.AddDt(&lower, 1);
  c.AddDt(&upper, 2);
  c.SetClose(1);
  return c;
}

CRoElemArray Triangle(double x, double y, double s) {
  return Lines({{x, y}, {x + s * 0.3, y + s}, {x + s, y + s * 0.4}});
}

struct Shape {
  CRoElemArray outline;
  DRect inner;  // where holes may go
};

// Outline shapes: a square, a disc of two arcs, an L with a corner inside,
// a polygon of 96 sides, a square with a saw-toothed top whose inner corners
// are the nearest points of holes below them, a full circle.
Shape OutlineOf(int kind) {
  switch (kind) {
    case 0: return {Rect(0, 0, 1000, 1000, false), {0, 0, 1000, 1000}};
    case 1: return {Disc(500, 500, 500), {160, 160, 840, 840}};
    case 2:
      return {Lines({{0, 0}, {1000, 0}, {1000, 500}, {500, 500}, {500, 1000}, {0, 1000}}), {0, 0, 500, 500}};
    case 3: {
      std::vector<DPoint> p;
      for (int k = 0; k < 96; ++k)
        p.push_back(DPoint{500 + 500 * std::cos(k * M_PI / 48), 500 + 500 * std::sin(k * M_PI / 48)});
      return {Lines(p), {160, 160, 840, 840}};
    }
    case 5: return {Circle(500, 500, 500, false), {160, 160, 840, 840}};
    default: {
      std::vector<DPoint> p{{0, 0}, {1000, 0}};
      for (int k = 40; k >= 0; --k) p.push_back(DPoint{25.0 * k, k % 2 ? 900.0 : 1000.0});
      return {Lines(p), {0, 0, 1000, 880}};
    }
  }
}

// An outline with up to k x k holes of mixed shapes in a jittered grid over
// its inner rectangle; aligned grids give many holes the same connection
// point on the outline.
CRoElemLoopArray RandomSet(std::mt19937& rng, int outlineKind, int k, bool aligned) {
  std::uniform_real_distribution<double> unit(0, 1);
  const Shape shape = OutlineOf(outlineKind);
  CRoElemLoopArray set;
  set.AddDt(shape.outline);
  const double cw = (shape.inner.maxX - shape.inner.minX) / k, ch = (shape.inner.maxY - shape.inner.minY) / k;
  for (int i = 0; i < k; ++i)
    for (int j = 0; j < k; ++j) {
      if (unit(rng) < 0.2) continue;
      const double jx = aligned ? 0.25 : 0.1 + 0.3 * unit(rng), jy = aligned ? 0.25 : 0.1 + 0.3 * unit(rng);
      const double x = shape.inner.minX + (i + jx) * cw, y = shape.inner.minY + (j + jy) * ch;
      const double s = std::min(cw, ch) * (aligned ? 0.5 : 0.3 + 0.25 * unit(rng));
      switch (aligned ? 0 : static_cast<int>(unit(rng) * 3)) {
        case 0: set.AddDt(Rect(x, y, s, s, true)); break;
        case 1: set.AddDt(Circle(x + s / 2, y + s / 2, s / 2, true)); break;
        default: {
          CRoElemArray t = Triangle(x, y, s);
          if (t.CheckDir(0) != 1) t.Turn();
          set.AddDt(t);
          break;
        }
      }
    }
  set.CheckPosition(0);
  return set;
}

// Signed area of a chain closed by a segment from its end to its start.
double ClosedArea(const CRoElemArray& chain) {
  CRoElemArray c(chain);
  DPoint s{0, 0}, e{0, 0};
  c.GetTipPoint(&s, &e);
  const DtLine back{e, s};
  c.AddDt(&back, 0);
  c.SetClose(1);
  double area = 0;
  c.Analize(nullptr, &area, nullptr, nullptr, nullptr);
  return area;
}

TEST(ElemLoopSew, SameStrokesAsPlainSewingOnRandomSets) {
  int compared = 0;
  for (unsigned seed : {1u, 2u, 3u}) {
    std::mt19937 rng(seed);
    for (int outlineKind = 0; outlineKind < 6; ++outlineKind)
      for (bool aligned : {false, true}) {
        if (aligned && seed != 1) continue;
        const int k = 3 + static_cast<int>(seed * 7 + outlineKind * 5) % 13;
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " outline " << outlineKind << " k " << k
                                          << (aligned ? " aligned" : ""));
        const CRoElemLoopArray original = RandomSet(rng, outlineKind, k, aligned);
        const CRoElemArray* outline = original.GetDt(0);
        ASSERT_EQ(outline->m_nOutline, -1);
        // Areas come out unsigned: the holes' are taken off the outline's.
        double area = 0, perimeter = 0;
        for (int i = 0; i < original.GetCount(); ++i) {
          double a = 0;
          original.GetDt(i)->Analize(nullptr, &a, nullptr, nullptr, nullptr);
          area += i == 0 ? std::fabs(a) : -std::fabs(a);
          perimeter += original.GetDt(i)->GetLength();
        }
        // The plain sewing is slow: it is compared on the smaller sets only.
        CRoElemLoopArray sewn(original);
        ASSERT_EQ(sewn.LoopSew(), 1);
        if (k <= 9) {
          CRoElemLoopArray plain(original);
          ASSERT_EQ(PlainSew(plain), 1);
          ExpectSameSets(sewn, plain);
          ++compared;
        }

        // One continuous stroke whose own elements add up to every loop's
        // length and which encloses the outline less its holes; the holes
        // spliced into it stay in the set, the last one joined does not.
        int holes = 0, left = 0;
        for (int i = 1; i < original.GetCount(); ++i) holes += original.GetDt(i)->m_nOutline == 0 ? 1 : 0;
        for (int i = 1; i < sewn.GetCount(); ++i) left += sewn.GetDt(i) != nullptr ? 1 : 0;
        ASSERT_EQ(left, holes - 1);
        const CRoElemArray* stroke = sewn.GetDt(0);
        double own = 0;
        DPoint prevEnd{0, 0};
        for (int i = 0; i < stroke->GetCount(); ++i) {
          CRoElem e;
          LONG param = 0;
          ASSERT_TRUE(stroke->GetElem(i, &e, &param));
          DPoint s{0, 0}, x{0, 0};
          e.GetTipPoint(&s, &x);
          if (i > 0) {
            ASSERT_LT(std::hypot(s.x - prevEnd.x, s.y - prevEnd.y), 1e-6) << "slot " << i;
          }
          prevEnd = x;
          if (param != 0) own += e.GetLength();
        }
        EXPECT_NEAR(own, perimeter, 1e-6 * perimeter);
        EXPECT_NEAR(std::fabs(ClosedArea(*stroke)), std::fabs(area), 1e-6);
        EXPECT_NEAR(stroke->GetLength(), [&] {
          double sum = 0;
          CRoElem e;
          for (int i = 0; i < stroke->GetCount(); ++i)
            if (stroke->GetElem(i, &e)) sum += e.GetLength();
          return sum;
        }(), 1e-9 * perimeter);
      }
  }
  EXPECT_GE(compared, 8);
}

// Many holes in a row share one connection point on the outline: each is
// spliced in at the same place, in front of those spliced before it.
TEST(ElemLoopSew, HolesSharingOneConnectionPointMatchPlainSewing) {
  for (int holes : {40, 100}) {
    SCOPED_TRACE(holes);
    CRoElemLoopArray set;
    set.AddDt(Rect(0, 0, 1000, 1000, false));
    const double pitch = 480.0 / holes;
    for (int h = 0; h < holes; ++h) set.AddDt(Rect(5 + h * pitch, 500, pitch / 2, pitch / 2, true));
    // The last hole, which opens the outline, elsewhere.
    set.AddDt(Rect(900, 100, 10, 10, true));
    set.CheckPosition(0);
    ASSERT_EQ(set.GetDt(0)->m_nHoleCount, holes + 1);
    CRoElemLoopArray plain(set);
    ASSERT_EQ(set.LoopSew(), 1);
    ASSERT_EQ(PlainSew(plain), 1);
    ExpectSameSets(set, plain);
    // The row's holes run back to front after the piece of the left side
    // that ends at their connection point.
    const CRoElemArray* stroke = set.GetDt(0);
    int first = -1;
    for (int i = 0; i < stroke->GetCount() && first < 0; ++i) {
      DtElem e{};
      if (stroke->GetElem(i, &e) == 1 && e.line.start.x == 0 && e.line.start.y == 500) first = i;
    }
    ASSERT_GE(first, 0);
    DtElem out{};
    ASSERT_EQ(stroke->GetElem(first, &out), 1);
    EXPECT_NEAR(out.line.end.x, 5 + (holes - 1) * pitch, 1e-9);
  }
}

// Holes whose nearest outline point is the one where the last hole opened
// the outline (a corner reaching into the area) stay in the stroke.
TEST(ElemLoopSew, HolesMeetingTheOutlineWhereItWasOpenedAreKept) {
  const CRoElemArray ell = Lines({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
  // Each hole starts at a point whose nearest outline point is the corner (10, 10).
  const std::vector<CRoElemArray> holes{Rect(8, 8, -1, -1, true), Rect(9, 6, -1, -1, true),
                                        Rect(6, 9, -1, -1, true)};
  CRoElemLoopArray set;
  set.AddDt(ell);
  double perimeter = ell.GetLength(), area = 0;
  ell.Analize(nullptr, &area, nullptr, nullptr, nullptr);
  area = std::fabs(area);
  for (const CRoElemArray& h : holes) {
    set.AddDt(h);
    perimeter += h.GetLength();
    double a = 0;
    h.Analize(nullptr, &a, nullptr, nullptr, nullptr);
    area -= std::fabs(a);
  }
  set.CheckPosition(0);
  ASSERT_EQ(set.GetDt(0)->m_nHoleCount, 3);
  for (int i = 1; i <= 3; ++i) {
    DPoint s{0, 0};
    DtLine link{};
    set.GetDt(i)->GetTipPoint(&s, nullptr);
    ell.FindNearElem(&s, 0, nullptr, &link);
    ASSERT_NEAR(link.end.x, 10, 1e-12);
    ASSERT_NEAR(link.end.y, 10, 1e-12);
  }
  CRoElemLoopArray plain(set);
  ASSERT_EQ(set.LoopSew(), 1);
  ASSERT_EQ(PlainSew(plain), 1);
  ExpectSameSets(set, plain);
  const CRoElemArray* stroke = set.GetDt(0);
  double own = 0;
  CRoElem e;
  LONG param = 0;
  for (int i = 0; i < stroke->GetCount(); ++i)
    if (stroke->GetElem(i, &e, &param) && param != 0) own += e.GetLength();
  EXPECT_NEAR(own, perimeter, 1e-9);
  EXPECT_NEAR(std::fabs(ClosedArea(*stroke)), std::fabs(area), 1e-9);
  // The two holes spliced in stay in the set; the one joined last is the tail.
  EXPECT_NE(set.GetDt(1), nullptr);
  EXPECT_NE(set.GetDt(2), nullptr);
  EXPECT_EQ(set.GetDt(3), nullptr);
}

// The sewn chains measure their own elements: the rectangle and length
// cached before sewing are not carried over, and the outline keeps its
// source index.
TEST(ElemLoopSew, SewnChainsAreMeasuredAfresh) {
  for (int holes : {1, 3}) {
    SCOPED_TRACE(holes);
    CRoElemLoopArray set;
    set.AddDt(Rect(0, 0, 100, 100, false));
    for (int h = 0; h < holes; ++h) set.AddDt(Rect(10 + 30 * h, 40, 10, 10, true));
    set.CheckPosition(0);
    set.GetDt(0)->m_nSource = 7;
    for (int i = 0; i < set.GetCount(); ++i) {
      DRect r{};
      set.GetDt(i)->GetMaxRect(&r);
      ASSERT_GT(set.GetDt(i)->GetLength(), 0);
    }
    ASSERT_EQ(set.LoopSew(), 1);
    const CRoElemArray* stroke = set.GetDt(0);
    EXPECT_EQ(stroke->m_nSource, 7);
    double sum = 0;
    CRoElem e;
    for (int i = 0; i < stroke->GetCount(); ++i)
      if (stroke->GetElem(i, &e)) sum += e.GetLength();
    EXPECT_NEAR(stroke->GetLength(), sum, 1e-9);
    DRect r{};
    ASSERT_EQ(stroke->GetMaxRect(&r), 1);
    EXPECT_NEAR(r.minX, 0, 1e-9);
    EXPECT_NEAR(r.maxY, 100, 1e-9);
  }
}

}  // namespace elem_sew_test
