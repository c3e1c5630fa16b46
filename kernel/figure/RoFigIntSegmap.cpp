// Segment maps of elements: the cells of a 4 x 4 grid over the drawing area
// that an element occupies, so that drawing and searches pass records of
// other cells by with one AND.
#include <algorithm>

#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtRect.h"

namespace RoFigIntSegmap_detail {

struct Grid {
  DRect area;
  double w, h;

  explicit Grid(const CRoFigInt& fi) {
    fi.GetArea(&area);
    w = (area.maxX - area.minX) / 4.0;
    h = (area.maxY - area.minY) / 4.0;
  }
  bool Usable() const { return w > 0.0 && h > 0.0; }
  bool Inside(const DPoint& p) const {
    return p.x >= area.minX && p.x <= area.maxX && p.y >= area.minY && p.y <= area.maxY;
  }
  // Column or row of a coordinate, not clamped: -1 for any far before the
  // area, 4 for any far beyond it (also for a coordinate that is no number).
  static int Cell(double t) {
    if (t > -1.0 && t < 4.0) return static_cast<int>(t);
    return t <= -1.0 ? -1 : 4;
  }
  int Col(double x) const { return Cell((x - area.minX) / w); }
  int Row(double y) const { return Cell((y - area.minY) / h); }
  CDtRect CellRect(int col, int row) const {
    return CDtRect(area.minX + col * w, area.minY + row * h, area.minX + (col + 1) * w, area.minY + (row + 1) * h);
  }
  static WORD Bit(int col, int row) { return static_cast<WORD>(1u << (col + 4 * row)); }

  // Every cell of the block between the corners whose rectangle touches.
  template <class Touch>
  WORD Block(double x1, double y1, double x2, double y2, Touch touch) const {
    int c1 = Col(std::min(x1, x2)), c2 = Col(std::max(x1, x2));
    int r1 = Row(std::min(y1, y2)), r2 = Row(std::max(y1, y2));
    if (c1 < 0 || c1 > 3) c1 = 0;
    if (r1 < 0 || r1 > 3) r1 = 0;
    if (c2 < 0 || c2 > 3) c2 = 3;
    if (r2 < 0 || r2 > 3) r2 = 3;
    WORD map = 0;
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c)
        if (touch(CellRect(c, r))) map |= Bit(c, r);
    return map;
  }
};

// The layer's scale; 1 by 1 for a negative number or without a layer table.
inline DPoint Scale(const CRoFigInt& fi, int nLayer) {
  if (nLayer < 0) return DPoint{1.0, 1.0};
  const CRoLayerCtrl* lc = fi.GetLayerCtrl();
  return lc != nullptr ? lc->GetScale(nLayer) : DPoint{1.0, 1.0};
}

inline DPoint Scaled(const DPoint& p, const DPoint& s) { return DPoint{p.x * s.x, p.y * s.y}; }

}  // namespace RoFigIntSegmap_detail

using namespace RoFigIntSegmap_detail;

WORD CRoFigInt::GetSegmap(const DPoint* p, int nLayer) const {
  const Grid g(*this);
  if (p == nullptr || !g.Usable()) return 0;
  const DPoint q = Scaled(*p, Scale(*this, nLayer));
  if (q.x < g.area.minX || q.y < g.area.minY) return 0;
  const int c = g.Col(q.x), r = g.Row(q.y);
  if (c > 3 || r > 3) return 0;
  return Grid::Bit(c, r);
}

WORD CRoFigInt::GetSegmap(const DRect* p, int nLayer) const {
  const Grid g(*this);
  if (p == nullptr || !g.Usable()) return 0;
  const DPoint s = Scale(*this, nLayer);
  const DPoint a = Scaled(DPoint{std::min(p->minX, p->maxX), std::min(p->minY, p->maxY)}, s);
  const DPoint b = Scaled(DPoint{std::max(p->minX, p->maxX), std::max(p->minY, p->maxY)}, s);
  if (!g.Inside(a) || !g.Inside(b)) return 0;
  // A corner on the maximum edge falls in column or row 4, which no cell has.
  const int c1 = g.Col(a.x), r1 = g.Row(a.y);
  const int c2 = std::min(g.Col(b.x), 3), r2 = std::min(g.Row(b.y), 3);
  WORD map = 0;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) map |= Grid::Bit(c, r);
  return map;
}

WORD CRoFigInt::GetSegmap(const DtLine* p, int nLayer) const {
  const Grid g(*this);
  if (p == nullptr || !g.Usable()) return 0;
  const DPoint s = Scale(*this, nLayer);
  const DtLine l{Scaled(p->start, s), Scaled(p->end, s)};
  if (!g.Inside(l.start) || !g.Inside(l.end)) return 0;
  // A segment whose ends share a cell touches that cell alone.
  const int c = g.Col(l.start.x), r = g.Row(l.start.y);
  if (c == g.Col(l.end.x) && r == g.Row(l.end.y) && c >= 0 && c <= 3 && r >= 0 && r <= 3) return Grid::Bit(c, r);
  return g.Block(l.start.x, l.start.y, l.end.x, l.end.y, [&](const CDtRect& cell) { return cell.Check(&l) != 0; });
}

WORD CRoFigInt::GetSegmap(const DtEllipse* p, int nLayer) const {
  const Grid g(*this);
  if (p == nullptr || !g.Usable()) return 0;
  const DPoint s = Scale(*this, nLayer);
  if (s.x != s.y) return 0;
  DtEllipse e{};
  roEllipseConvLS(p, &e);
  e.center = Scaled(e.center, s);
  e.radius1 *= s.x;
  e.radius2 *= s.x;
  DRect area = g.area;
  if (roCalRectCheckEllipse(&area, &e) != 0) return 0;
  double pair[2] = {e.start, e.end};
  roCalElpArcAngleCCW(&e, &pair[0], &pair[1]);
  const double A = 2.0 * e.radius1, B = 2.0 * e.radius2;
  const double tol = roCalErrDistGet();
  // The bands of the columns or rows that hold a coordinate, their bounding
  // lines widened by the error distance.
  auto bands = [tol](double t, double min, double size, int* first, int* last) {
    *first = 4;
    *last = -1;
    for (int k = 0; k < 4; ++k)
      if (t >= min + k * size - tol && t <= min + (k + 1) * size + tol) {
        *first = std::min(*first, k);
        *last = k;
      }
  };
  WORD map = 0;
  // Where the arc crosses a grid line it marks the cells on both sides.
  for (int vertical = 1; vertical >= 0; --vertical) {
    for (int i = 0; i <= 4; ++i) {
      DPoint a{}, b{};
      if (vertical) {
        a = DPoint{g.area.minX + i * g.w, g.area.minY};
        b = DPoint{a.x, g.area.maxY};
      } else {
        a = DPoint{g.area.minX, g.area.minY + i * g.h};
        b = DPoint{g.area.maxX, a.y};
      }
      DPoint q[2]{};
      short n = 0;
      if (roCalInsleArc(pair, &a, &b, &e.center, &q[0], &q[1], &n, A, B, e.rotation) != 0) return map;
      for (int k = 0; k < n && k < 2; ++k) {
        if (roCalOnlinCore(&a, &b, &q[k]) != 0) continue;
        int first = 0, last = 0;
        if (vertical)
          bands(q[k].y, g.area.minY, g.h, &first, &last);
        else
          bands(q[k].x, g.area.minX, g.w, &first, &last);
        const int lo = std::max(i - 1, 0), hi = std::min(i, 3);
        for (int band = first; band <= last; ++band)
          for (int side = lo; side <= hi; ++side) map |= vertical ? Grid::Bit(side, band) : Grid::Bit(band, side);
      }
    }
  }
  if (map != 0) return map;
  // An arc that crosses no grid line lies in the cells of its ends.
  DPoint ends[2]{};
  roCalElpArcEnds(&e.center, pair, ends, A, B, e.rotation);
  for (const DPoint& q : ends) {
    int c1 = 0, c2 = 0, r1 = 0, r2 = 0;
    bands(q.x, g.area.minX, g.w, &c1, &c2);
    bands(q.y, g.area.minY, g.h, &r1, &r2);
    for (int r = r1; r <= r2; ++r)
      for (int c = c1; c <= c2; ++c) map |= Grid::Bit(c, r);
  }
  return map;
}

WORD CRoFigInt::GetSegmap(const DtArc* p, int nLayer) const {
  const Grid g(*this);
  if (p == nullptr || !g.Usable()) return 0;
  const DPoint s = Scale(*this, nLayer);
  if (s.x != s.y) {
    // Unequal scales turn the arc into an elliptic arc.
    DtEllipse e{};
    e.center = Scaled(p->center, s);
    e.radius1 = p->radius * s.x;
    e.radius2 = p->radius * s.y;
    e.rotation = 0.0;
    e.start = p->start;
    e.end = p->end;
    e.flags = p->flags;
    return GetSegmap(&e, -1);
  }
  DtArc a = *p;
  a.center = Scaled(a.center, s);
  a.radius *= s.x;
  DRect area = g.area;
  if (roCalRectCheckArc(&area, &a) != 0) return 0;
  return g.Block(a.center.x - a.radius, a.center.y - a.radius, a.center.x + a.radius, a.center.y + a.radius,
                 [&](const CDtRect& cell) { return cell.Check(&a) != 0; });
}

WORD CRoFigInt::GetSegmap(const DtPolyLine* p, int nLayer) const {
  if (p == nullptr || p->count < 2 || p->points == nullptr) return 0;
  WORD map = 0;
  const int segments = p->count - 1 + ((p->flags & DTPOLY_CLOSED) != 0 ? 1 : 0);
  for (int i = 0; i < segments; ++i) {
    const DtLine l{p->points[i], p->points[(i + 1) % p->count]};
    const WORD m = GetSegmap(&l, nLayer);
    if (m == 0) return 0;
    map |= m;
  }
  return map;
}
