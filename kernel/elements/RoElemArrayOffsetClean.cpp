// Last step of the contour offset: where the offset contour still crosses
// itself, it is split at its crossings, the pieces that come nearer to the
// source than the distance are dropped and the rest is linked again into the
// longest contour. Crossings and distances are looked up through uniform
// grids, so a contour without crossings costs one pass over its elements.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace RoElemArrayOffsetClean_detail {

struct Box {
  double x0, y0, x1, y1;
};

Box BoxOf(const CRoElem& e) {
  DRect d{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  e.GetMaxRect(&d);
  return Box{d.minX, d.minY, d.maxX, d.maxY};
}

// Uniform grid of boxes, kept as (cell, item) pairs sorted by cell:
// candidates for a box are the items sharing a cell with it.
class Grid {
 public:
  Grid(const std::vector<Box>& boxes, double grow) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300, size = 0;
    int n = 0;
    for (const Box& b : boxes) {
      if (!Valid(b)) continue;
      x0 = std::min(x0, b.x0 - grow);
      y0 = std::min(y0, b.y0 - grow);
      x1 = std::max(x1, b.x1 + grow);
      y1 = std::max(y1, b.y1 + grow);
      size += std::max(b.x1 - b.x0, b.y1 - b.y0) + 2 * grow;
      ++n;
    }
    if (n == 0) return;
    m_x0 = x0;
    m_y0 = y0;
    const double extent = std::max(x1 - x0, y1 - y0);
    m_cell = std::max({size / n, extent / 4096, 1e-9});
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& b = boxes[i];
      if (!Valid(b)) continue;
      const Box grown{b.x0 - grow, b.y0 - grow, b.x1 + grow, b.y1 + grow};
      if (Span(grown) > kMaxSpan)
        m_everywhere.push_back(static_cast<int>(i));
      else
        ForCells(grown, [&](int64_t k) { m_items.emplace_back(k, static_cast<int>(i)); });
    }
    std::sort(m_items.begin(), m_items.end());
  }

  // Calls f(item) for the items of every cell that the box touches (an item
  // may come more than once).
  template <class F>
  void ForCandidates(const Box& b, F f) const {
    for (int i : m_everywhere) f(i);
    if (Span(b) > kMaxSpan) {
      for (const auto& item : m_items) f(item.second);
      return;
    }
    ForCells(b, [&](int64_t key) {
      auto it = std::lower_bound(m_items.begin(), m_items.end(), std::make_pair(key, -1));
      for (; it != m_items.end() && it->first == key; ++it) f(it->second);
    });
  }

  static bool Valid(const Box& b) {
    return b.x0 <= b.x1 && b.y0 <= b.y1 && std::isfinite(b.x0 + b.y0 + b.x1 + b.y1);
  }

 private:
  template <class F>
  void ForCells(const Box& b, F f) const {
    if (m_cell <= 0) return;
    const int64_t gx0 = Cell(b.x0 - m_x0), gx1 = Cell(b.x1 - m_x0);
    const int64_t gy0 = Cell(b.y0 - m_y0), gy1 = Cell(b.y1 - m_y0);
    for (int64_t gx = gx0; gx <= gx1; ++gx)
      for (int64_t gy = gy0; gy <= gy1; ++gy) f(gx * 1000003 + gy);
  }
  // Far cells are clamped; a coordinate that is not a number has a cell of
  // its own beyond them.
  // Cells a box covers; past kMaxSpan it is taken as covering every cell.
  static constexpr int64_t kMaxSpan = 1 << 12;
  int64_t Span(const Box& b) const {
    if (m_cell <= 0) return 0;
    return (Cell(b.x1 - m_x0) - Cell(b.x0 - m_x0) + 1) * (Cell(b.y1 - m_y0) - Cell(b.y0 - m_y0) + 1);
  }
  int64_t Cell(double v) const {
    const double c = std::floor(v / m_cell);
    if (std::isnan(c)) return 1000001;
    return static_cast<int64_t>(std::clamp(c, -1e6, 1e6));
  }
  double m_x0 = 0, m_y0 = 0, m_cell = 0;
  std::vector<std::pair<int64_t, int>> m_items;
  std::vector<int> m_everywhere;  // items whose boxes cover too many cells
};

bool Same(const DPoint& a, const DPoint& b) { return ZERO(a.x - b.x) && ZERO(a.y - b.y); }

// Two segments on one carrier or two arcs on one circle that share a stretch.
bool Overlap(const CRoElem& a, const CRoElem& b) {
  DPoint ma{0, 0}, mb{0, 0};
  if (a.IsLine() && b.IsLine()) {
    const DtLine la = *static_cast<const DtLine*>(a), lb = *static_cast<const DtLine*>(b);
    const CDtLine ca(la);
    if (!ca.IsOnLine(&lb.start, 1) || !ca.IsOnLine(&lb.end, 1)) return false;
  } else if (a.IsArc() && b.IsArc()) {
    const DtArc aa = *static_cast<const DtArc*>(a), ab = *static_cast<const DtArc*>(b);
    if (!ZERO(aa.center.x - ab.center.x) || !ZERO(aa.center.y - ab.center.y) || !ZERO(aa.radius - ab.radius))
      return false;
  } else {
    return false;
  }
  if (!a.GetMiddlePoint(&ma) || !b.GetMiddlePoint(&mb)) return false;
  if (a.IsOnLine(&mb, 0) || b.IsOnLine(&ma, 0)) return true;
  // Overlapping in part: a tip of one lies inside the other.
  DPoint as{0, 0}, at{0, 0}, bs{0, 0}, bt{0, 0};
  if (!a.GetTipPoint(&as, &at) || !b.GetTipPoint(&bs, &bt)) return false;
  auto inside = [](const CRoElem& e, const DPoint& p, const DPoint& s, const DPoint& t) {
    return !Same(p, s) && !Same(p, t) && e.IsOnLine(&p, 0);
  };
  return inside(a, bs, as, at) || inside(a, bt, as, at) || inside(b, as, bs, bt) || inside(b, at, bs, bt);
}

struct Piece {
  CRoElem e;
  LONG param;
  DPoint s, t;
};

// Adds to cuts the tips of other that lie on e away from e's own tips.
void CutAtTips(const CRoElem& e, const CRoElem& other, std::vector<DPoint>* cuts) {
  DPoint es{0, 0}, et{0, 0}, os{0, 0}, ot{0, 0};
  if (!e.GetTipPoint(&es, &et) || !other.GetTipPoint(&os, &ot)) return;
  for (const DPoint& p : {os, ot})
    if (!Same(p, es) && !Same(p, et) && e.IsOnLine(&p, 0)) cuts->push_back(p);
}

// Marks in twice the pieces to leave out where pieces run over each other:
// the later of two running the same way, both of two running opposite
// ways. False when two pieces overlap without sharing both tips.
bool MarkRunTwice(const std::vector<Piece>& pcs, double tol, std::vector<char>* twice) {
  std::vector<Box> boxes(pcs.size());
  for (size_t k = 0; k < pcs.size(); ++k) boxes[k] = BoxOf(pcs[k].e);
  const Grid grid(boxes, tol);
  std::vector<int> stamp(pcs.size(), -1);
  for (size_t i = 0; i < pcs.size(); ++i) {
    bool clean = true;
    const Box& p = boxes[i];
    grid.ForCandidates(Box{p.x0 - tol, p.y0 - tol, p.x1 + tol, p.y1 + tol}, [&](int j) {
      if (j <= static_cast<int>(i) || stamp[j] == static_cast<int>(i) || !clean) return;
      stamp[j] = static_cast<int>(i);
      const Piece& a = pcs[i];
      const Piece& b = pcs[j];
      if (!Overlap(a.e, b.e)) return;
      if (Same(a.s, b.s) && Same(a.t, b.t)) {
        (*twice)[j] = 1;
      } else if (Same(a.s, b.t) && Same(a.t, b.s)) {
        (*twice)[i] = (*twice)[j] = 1;
      } else {
        clean = false;
      }
    });
    if (!clean) return false;
  }
  return true;
}

// Drops, from the kept pieces of a closed contour, those that no closed run
// can pass through: nothing kept goes on from their end or leads to their
// start. starts holds the kept pieces' start points.
void DropDeadEnds(const std::vector<Piece>& pcs, const std::vector<int>& kept, const Grid& starts, double tol,
                  std::vector<char>* keep) {
  std::vector<Box> endBoxes(pcs.size(), Box{1, 1, 0, 0});
  for (int k : kept) endBoxes[k] = Box{pcs[k].t.x, pcs[k].t.y, pcs[k].t.x, pcs[k].t.y};
  const Grid ends(endBoxes, tol);
  std::vector<int> work(kept.rbegin(), kept.rend());
  // Kept pieces starting at p (ending at p when atEnd), each given to f.
  auto around = [&](const DPoint& p, bool atEnd, auto f) {
    (atEnd ? ends : starts).ForCandidates(Box{p.x, p.y, p.x, p.y}, [&](int j) {
      if ((*keep)[j] && Same(p, atEnd ? pcs[j].t : pcs[j].s)) f(j);
    });
  };
  while (!work.empty()) {
    const int k = work.back();
    work.pop_back();
    if (!(*keep)[k]) continue;
    bool next = false, prev = false;
    around(pcs[k].t, false, [&](int) { next = true; });
    around(pcs[k].s, true, [&](int) { prev = true; });
    if (next && prev) continue;
    (*keep)[k] = 0;
    around(pcs[k].t, false, [&](int j) { work.push_back(j); });
    around(pcs[k].s, true, [&](int j) { work.push_back(j); });
  }
}

// The loops of a closed run of pieces that passes some point more than once:
// every stretch that leaves a point and comes back to it is a loop of its
// own. The run itself when it passes no point twice.
std::vector<std::vector<int>> SplitAtTouches(const std::vector<Piece>& pcs, const std::vector<int>& run) {
  // Start points met more than once, found in order of x.
  std::vector<int> order(run.size());
  for (size_t i = 0; i < run.size(); ++i) order[i] = static_cast<int>(i);
  auto startOf = [&](int i) { return pcs[run[i]].s; };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return startOf(a).x < startOf(b).x; });
  std::vector<DPoint> twice;
  const double tol = roCalErrDistGet();
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size() && startOf(order[j]).x - startOf(order[i]).x < tol; ++j)
      if (Same(startOf(order[i]), startOf(order[j]))) twice.push_back(startOf(order[i]));
  if (twice.empty()) return {run};
  auto isTwice = [&](const DPoint& p) {
    return std::any_of(twice.begin(), twice.end(), [&](const DPoint& q) { return Same(p, q); });
  };
  std::vector<std::vector<int>> out;
  std::vector<int> stack;
  std::vector<std::pair<DPoint, size_t>> open;  // points left, with where in stack
  for (int k : run) {
    const DPoint p = pcs[k].s;
    if (isTwice(p)) {
      auto it = std::find_if(open.begin(), open.end(), [&](const auto& e) { return Same(e.first, p); });
      if (it != open.end()) {
        const size_t at = it->second;
        out.emplace_back(stack.begin() + static_cast<std::ptrdiff_t>(at), stack.end());
        stack.resize(at);
        open.erase(std::remove_if(open.begin(), open.end(), [&](const auto& e) { return e.second > at; }),
                   open.end());
      } else {
        open.emplace_back(p, stack.size());
      }
    }
    stack.push_back(k);
  }
  if (!stack.empty()) out.push_back(std::move(stack));
  return out;
}

// Signed area of a closed run of pieces (arcs by their chords and segments).
double AreaOf(const std::vector<Piece>& pcs, const std::vector<int>& loop) {
  double a = 0;
  for (int k : loop) {
    const Piece& p = pcs[k];
    if (p.e.IsArc()) {
      CDtArc arc(p.e.m_Arc);
      const double sweep = arc.GetOpenAngle() * 3.14159265358979323846 / 180;
      const double segArea = arc.radius * arc.radius / 2 * (sweep - std::sin(sweep));
      a += (p.s.x * p.t.y - p.t.x * p.s.y) / 2 + (arc.IsCW() ? -segArea : segArea);
    } else {
      a += (p.s.x * p.t.y - p.t.x * p.s.y) / 2;
    }
  }
  return a;
}


// The source's elements in a grid of cells grown by twice the distance:
// whether a point comes nearer than the distance, and on which side of the
// nearest element it lies. Elements are read from the source when asked.
class SourceIndex {
 public:
  SourceIndex(const CRoElemArray& source, double d) : m_source(source), m_d(d) {
    std::vector<Box> boxes(source.GetCount(), Box{1, 1, 0, 0});
    CRoElem e;
    for (int i = 0; i < source.GetCount(); ++i) {
      if (!source.GetElem(i, &e)) continue;
      if (e.IsEllipse()) {
        // Measured against the same polyline that the offset followed.
        CDtEllipse el(*static_cast<const DtEllipse*>(e));
        double s0 = 0, e0 = 0;
        el.GetAngleCCW(&s0, &e0);
        // A sweep that is no number (a degenerate ellipse) takes one quarter.
        const double quarters = std::trunc((e0 - s0 - 0.00001) / 90 + 1);
        const int q = std::isnan(quarters) ? 1 : static_cast<int>(std::clamp(quarters, 1.0, 64.0));
        CDtPolyLine pl;
        const DtEllipse rec = el;
        if (pl.SetDt(&rec, std::max(16, 16 * q))) e.SetDt(pl);
        m_flat.emplace_back(i, e);
      }
      boxes[i] = BoxOf(e);
    }
    m_grid = std::make_unique<Grid>(boxes, 2 * d);
    m_stamp.assign(boxes.size(), -1);
    m_boxes = std::move(boxes);
  }

  // True when p lies nearer than d (less a rounding margin) to the source;
  // side gets the side of the nearest element within twice d (+1 right,
  // -1 left), or 0 when none is that near.
  bool Nearer(const DPoint& p, double d, int* side) const {
    const double limit = d - std::max(1e-6, 1e-9 * d) - roCalErrDistGet();
    double best = 2 * m_d;
    int bestIndex = -1;
    ++m_query;
    bool nearer = false;
    m_grid->ForCandidates(Box{p.x, p.y, p.x, p.y}, [&](int j) {
      if (m_stamp[j] == m_query || (nearer && !side)) return;
      m_stamp[j] = m_query;
      // The box is never farther than the element: skip what cannot matter.
      const Box& b = m_boxes[j];
      const double bx = std::max({b.x0 - p.x, 0.0, p.x - b.x1}), by = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
      const double reach = side ? best : limit;
      if (bx * bx + by * by >= reach * reach) return;
      const double dist = Elem(j).GetDistance(&p);
      if (dist < 0) return;
      if (dist < limit) nearer = true;
      if (dist < best) {
        best = dist;
        bestIndex = j;
      }
    });
    if (side) *side = bestIndex >= 0 ? SideOf(Elem(bestIndex), p) : 0;
    return nearer;
  }

  // Distance from p to the source, or twice d when it lies farther.
  double Nearest(const DPoint& p) const {
    double best = 2 * m_d;
    ++m_query;
    m_grid->ForCandidates(Box{p.x, p.y, p.x, p.y}, [&](int j) {
      if (m_stamp[j] == m_query) return;
      m_stamp[j] = m_query;
      const Box& b = m_boxes[j];
      const double bx = std::max({b.x0 - p.x, 0.0, p.x - b.x1}), by = std::max({b.y0 - p.y, 0.0, p.y - b.y1});
      if (bx * bx + by * by >= best * best) return;
      const double dist = Elem(j).GetDistance(&p);
      if (dist >= 0 && dist < best) best = dist;
    });
    return best;
  }

  // True when some point of e lies nearer than d (less the margin) to the
  // source.
  bool NearerElem(const CRoElem& e, double d) const {
    const double limit = d - std::max(1e-6, 1e-9 * d) - roCalErrDistGet();
    const Box eb = BoxOf(e);
    if (!Grid::Valid(eb)) return false;
    ++m_query;
    bool nearer = false;
    m_grid->ForCandidates(eb, [&](int j) {
      if (nearer || m_stamp[j] == m_query) return;
      m_stamp[j] = m_query;
      const Box& b = m_boxes[j];
      const double bx = std::max({b.x0 - eb.x1, 0.0, eb.x0 - b.x1}), by = std::max({b.y0 - eb.y1, 0.0, eb.y0 - b.y1});
      if (bx * bx + by * by >= limit * limit) return;
      const CRoElem& sj = Elem(j);
      if (LowerBound(sj, e) >= limit) return;
      const double dist = sj.GetDistance(e);
      if (dist >= 0 && dist < limit) nearer = true;
    });
    return nearer;
  }

 private:
  // A quick lower bound of the distance between a segment or arc and an
  // arc, from the circles alone; 0 when none is known.
  static double LowerBound(const CRoElem& a, const CRoElem& b) {
    if (a.IsArc() && b.IsArc()) {
      const DtArc x = *static_cast<const DtArc*>(a), y = *static_cast<const DtArc*>(b);
      const double c = std::hypot(x.center.x - y.center.x, x.center.y - y.center.y);
      return std::max({0.0, c - x.radius - y.radius, std::fabs(x.radius - y.radius) - c});
    }
    const CRoElem* arc = a.IsArc() ? &a : (b.IsArc() ? &b : nullptr);
    const CRoElem* line = a.IsLine() ? &a : (b.IsLine() ? &b : nullptr);
    if (!arc || !line) return 0;
    const DtArc x = *static_cast<const DtArc*>(*arc);
    const DtLine l = *static_cast<const DtLine*>(*line);
    const DPoint c = x.center;
    const double near = CDtLine(l).GetDistance(&c);
    const double farEnd = std::max(CDtPoint::GetDistance(&c, &l.start), CDtPoint::GetDistance(&c, &l.end));
    return std::max({0.0, near - x.radius, x.radius - farEnd});
  }

  const CRoElem& Elem(int j) const {
    for (const auto& f : m_flat)
      if (f.first == j) return f.second;
    m_source.GetElem(j, &m_tmp);
    return m_tmp;
  }

  static int SideOf(const CRoElem& e, const DPoint& p) {
    if (e.IsArc()) {
      const DtArc a = *static_cast<const DtArc*>(e);
      const DPoint c = a.center;
      const double r = CDtPoint::GetDistance(&c, &p);
      const DPoint foot{c.x + (p.x - c.x) * a.radius / r, c.y + (p.y - c.y) * a.radius / r};
      if (r > 0 && e.IsOnLine(&foot, 0)) {
        // A counter-clockwise arc has its centre on the left.
        return (r < a.radius) == ((a.flags & DTARC_CW) == 0) ? -1 : 1;
      }
      // Beyond the arc's ends: the side of the tangent at the nearer end.
      StLine ts{}, te{};
      if (!e.GetTipTangentLine(&ts, &te)) return 0;
      const StLine& t =
          CDtPoint::GetDistance(&ts.point, &p) <= CDtPoint::GetDistance(&te.point, &p) ? ts : te;
      const double rad = t.angle * 3.14159265358979323846 / 180;
      const double v = std::cos(rad) * (p.y - t.point.y) - std::sin(rad) * (p.x - t.point.x);
      return v > 0 ? -1 : (v < 0 ? 1 : 0);
    }
    DtLine l{};
    if (e.IsLine()) {
      l = *static_cast<const DtLine*>(e);
    } else if (e.IsPolyLine()) {
      double best = 1e300;
      DtLine seg{};
      for (int k = 0; e.m_PolyLine.GetDtLine(k, &seg); ++k) {
        const double dd = CDtLine(seg).GetDistance(&p);
        if (dd < best) {
          best = dd;
          l = seg;
        }
      }
    } else {
      return 0;
    }
    const double v = (l.end.x - l.start.x) * (p.y - l.start.y) - (l.end.y - l.start.y) * (p.x - l.start.x);
    return v > 0 ? -1 : (v < 0 ? 1 : 0);
  }

  const CRoElemArray& m_source;
  double m_d;
  std::vector<std::pair<int, CRoElem>> m_flat;  // elliptic arcs as polylines
  std::unique_ptr<Grid> m_grid;
  std::vector<Box> m_boxes;
  mutable std::vector<int> m_stamp;
  mutable int m_query = 0;
  mutable CRoElem m_tmp;
};

// Cuts every element where another crosses it (joints and touching ends
// aside) and, where two run over each other, where the other ends; tells
// whether anything was cut. overlap tells whether two ran over each other.
bool FindCrossingCuts(const CRoElemArray& arr, const std::vector<int>& slots, const std::vector<Box>& boxes,
                      double tol, std::vector<std::vector<DPoint>>& cuts, bool* overlap) {
  const int n = static_cast<int>(slots.size());
  const Grid grid(boxes, tol);
  std::vector<int> stamp(n, -1);
  CRoElem a, b;
  bool any = false;
  for (int i = 0; i < n; ++i) {
    bool haveA = false;
    DPoint as{0, 0}, at{0, 0};
    grid.ForCandidates(Box{boxes[i].x0 - tol, boxes[i].y0 - tol, boxes[i].x1 + tol, boxes[i].y1 + tol}, [&](int j) {
      if (j <= i || stamp[j] == i) return;
      stamp[j] = i;
      const Box& p = boxes[i];
      const Box& q = boxes[j];
      if (p.x1 + tol < q.x0 || q.x1 + tol < p.x0 || p.y1 + tol < q.y0 || q.y1 + tol < p.y0) return;
      if (!haveA) {
        arr.GetElem(slots[i], &a);
        haveA = true;
      }
      arr.GetElem(slots[j], &b);
      if (Overlap(a, b)) {
        // A stretch run twice: each is cut where the other ends, so that the
        // shared part becomes two equal pieces.
        *overlap = true;
        any = true;
        CutAtTips(a, b, &cuts[i]);
        CutAtTips(b, a, &cuts[j]);
      }
      DPoint pts[CRoElem::kCrossElement];
      const int m = a.GetCrossPoint(b, pts);
      if (m <= 0) return;
      DPoint bs{0, 0}, bt{0, 0};
      a.GetTipPoint(&as, &at);
      b.GetTipPoint(&bs, &bt);
      for (int k = 0; k < m && k < CRoElem::kCrossElement; ++k) {
        const DPoint x = pts[k];
        const bool endI = Same(x, as) || Same(x, at);
        const bool endJ = Same(x, bs) || Same(x, bt);
        if (endI && endJ) continue;  // a joint, or ends that touch
        if (!endI) cuts[i].push_back(x);
        if (!endJ) cuts[j].push_back(x);
        any = true;
      }
    });
  }
  return any;
}

// The elements divided at their cuts, in order.
std::vector<Piece> SplitAtCuts(const std::vector<Piece>& elems, std::vector<std::vector<DPoint>>& cuts) {
  std::vector<Piece> pcs;
  for (size_t i = 0; i < elems.size(); ++i) {
    if (cuts[i].empty()) {
      pcs.push_back(elems[i]);
      continue;
    }
    std::vector<DPoint>& c = cuts[i];
    elems[i].e.Sort(c.data(), static_cast<int>(c.size()));
    CRoElem rest = elems[i].e;
    for (const DPoint& x : c) {
      CRoElem first, second;
      if (!rest.Divide(&x, &first, &second)) continue;
      Piece p{first, elems[i].param, {0, 0}, {0, 0}};
      first.GetTipPoint(&p.s, &p.t);
      pcs.push_back(p);
      rest = second;
    }
    Piece p{rest, elems[i].param, {0, 0}, {0, 0}};
    rest.GetTipPoint(&p.s, &p.t);
    pcs.push_back(p);
  }
  return pcs;
}

// Pieces nearer to the source than the distance go, and so do pieces on the
// other side of it and pieces run twice.
std::vector<char> PiecesClearOfSource(const std::vector<Piece>& pcs, const std::vector<char>& twice,
                                      const CRoElemArray& source, double d, int side) {
  const SourceIndex index(source, d);
  const int s = side < 0 ? -1 : 1;
  const bool inward = source.IsClose() && source.GetDir() == s;
  std::vector<char> keep(pcs.size(), 1);
  for (size_t k = 0; k < pcs.size(); ++k) {
    DPoint m{0, 0};
    if (twice[k]) {
      keep[k] = 0;
      continue;
    }
    if (!pcs[k].e.GetMiddlePoint(&m)) continue;
    int sideHere = 0;
    if (index.Nearer(m, d, &sideHere)) {
      keep[k] = 0;
    } else if (sideHere != 0) {
      if (sideHere != s) keep[k] = 0;
    } else if (source.IsClose() && (source.IsInSide(&m) != 0) != inward) {
      keep[k] = 0;
    }
  }
  return keep;
}

// The runs of kept pieces linked end to start: the next piece in order when
// it continues, else any piece starting there.
struct Contours {
  std::vector<int> best;                // the longest run, or the largest loop of a closed source
  bool bestClosed = false;
  std::vector<std::vector<int>> loops;  // closed runs of a closed source
};

Contours LinkKeptPieces(const std::vector<Piece>& pcs, std::vector<char>& keep, const std::vector<int>& kept,
                        bool closed, double tol) {
  std::vector<Box> starts(pcs.size());
  for (size_t k = 0; k < pcs.size(); ++k) starts[k] = Box{pcs[k].s.x, pcs[k].s.y, pcs[k].s.x, pcs[k].s.y};
  for (size_t k = 0; k < pcs.size(); ++k)
    if (!keep[k]) starts[k] = Box{1, 1, 0, 0};  // left out of the grid
  const Grid startGrid(starts, tol);
  if (closed) DropDeadEnds(pcs, kept, startGrid, tol, &keep);
  const int total = static_cast<int>(pcs.size());
  std::vector<char> used(pcs.size(), 0);
  auto nextOf = [&](int k) {
    const int follow = (k + 1) % total;
    if (keep[follow] && !used[follow] && Same(pcs[k].t, pcs[follow].s) && (closed || k + 1 < total)) return follow;
    int found = -1;
    const DPoint t = pcs[k].t;
    startGrid.ForCandidates(Box{t.x, t.y, t.x, t.y}, [&](int j) {
      if (found < 0 && keep[j] && !used[j] && j != k && Same(t, pcs[j].s)) found = j;
    });
    return found;
  };
  Contours out;
  double bestMeasure = -1;
  for (int k0 : kept) {
    if (used[k0] || !keep[k0]) continue;
    std::vector<int> run{k0};
    used[k0] = 1;
    for (int k = nextOf(k0); k >= 0; k = nextOf(k)) {
      used[k] = 1;
      run.push_back(k);
    }
    const bool loop = Same(pcs[run.back()].t, pcs[run.front()].s) && run.size() > 1;
    double measure = 0;
    if (closed) {
      if (!loop) continue;
      // A closed run that passes a point twice is as many loops touching
      // there.
      for (std::vector<int>& cycle : SplitAtTouches(pcs, run)) {
        measure = std::fabs(AreaOf(pcs, cycle));
        if (measure > bestMeasure) {
          bestMeasure = measure;
          out.best = cycle;
          out.bestClosed = true;
        }
        out.loops.push_back(std::move(cycle));
      }
      continue;
    }
    for (int k : run) measure += pcs[k].e.GetLength();
    if (measure > bestMeasure) {
      bestMeasure = measure;
      out.best = run;
      out.bestClosed = loop;
    }
  }
  return out;
}

}  // namespace RoElemArrayOffsetClean_detail

int CRoElemArray::OffsetCleanCrossings(const CRoElemArray& source, double d, int side, CRoElemLoopArray* others) {
  namespace det = RoElemArrayOffsetClean_detail;
  // Slots of the elements, and their boxes; only segments and arcs are split.
  std::vector<int> slots;
  std::vector<det::Box> boxes;
  CRoElem a;
  const double tol = roCalErrDistGet();
  // Elements of no length (arcs of no sweep left by the joining) go first.
  for (int i = GetCount() - 1; i >= 0 && GetCount() > 1; --i)
    if (GetElem(i, &a) && (a.IsLine() || a.IsArc()) && !(a.IsArc() && a.m_Arc.IsCircle(1)) && a.GetLength() < tol) {
      const int closedFlag = m_nClose;
      Remove(i, 1);
      m_nClose = closedFlag;
    }
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &a)) continue;
    if (!a.IsLine() && !a.IsArc()) return 0;
    if (a.IsArc() && a.m_Arc.IsCircle(1)) return 0;
    slots.push_back(i);
    boxes.push_back(det::BoxOf(a));
  }
  const int n = static_cast<int>(slots.size());
  if (n < 2) return 0;
  const bool closed = IsClose() != 0;

  bool overlap = false;
  std::vector<std::vector<DPoint>> cuts(n);
  if (!det::FindCrossingCuts(*this, slots, boxes, tol, cuts, &overlap)) return 0;
  std::vector<det::Piece> elems(n);
  for (int i = 0; i < n; ++i) {
    GetElem(slots[i], &elems[i].e, &elems[i].param);
    elems[i].e.GetTipPoint(&elems[i].s, &elems[i].t);
  }
  const std::vector<det::Piece> pcs = det::SplitAtCuts(elems, cuts);
  // Pieces that run over each other: the same way they count once, opposite
  // ways (out and straight back) they cancel; any other overlap leaves no
  // clean contour.
  std::vector<char> twice(pcs.size(), 0);
  if (overlap && !det::MarkRunTwice(pcs, tol, &twice)) return -1;
  std::vector<char> keep = det::PiecesClearOfSource(pcs, twice, source, d, side);

  std::vector<int> kept;
  for (size_t k = 0; k < pcs.size(); ++k)
    if (keep[k]) kept.push_back(static_cast<int>(k));
  if (kept.empty()) {
    Clear(this);
    return 1;
  }
  const det::Contours found = det::LinkKeptPieces(pcs, keep, kept, closed, tol);
  Clear(this);
  for (int k : found.best) AddElem(pcs[k].e, pcs[k].param);
  m_nClose = closed && found.bestClosed ? 1 : 0;
  if (others != nullptr)
    for (const std::vector<int>& run : found.loops) {
      if (run == found.best) continue;
      CRoElemArray loop;
      for (int k : run) loop.AddElem(pcs[k].e, pcs[k].param);
      loop.m_nClose = 1;
      others->AddDt(loop);
    }
  return 1;
}

int CRoElemArray::OffsetNearSource(const CRoElemArray& source, double d, int round) const {
  namespace det = RoElemArrayOffsetClean_detail;
  const det::SourceIndex index(source, d);
  const double far = d + std::max(1e-6, 1e-9 * d) + roCalErrDistGet();
  CRoElem e, halves[2];
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &e) || e.IsPoint()) continue;
    if (index.NearerElem(e, d)) return 1;
    if (!round) continue;
    // With arc corners every point keeps the distance: probe the start (the
    // end is the next element's start), the middle and the middles of the
    // halves.
    DPoint probes[4], unused{0, 0};
    if (!e.GetTipPoint(&probes[0], &unused) || !e.GetMiddlePoint(&probes[1])) continue;
    probes[2] = probes[3] = probes[1];
    if (e.Divide(&probes[1], &halves[0], &halves[1])) {
      halves[0].GetMiddlePoint(&probes[2]);
      halves[1].GetMiddlePoint(&probes[3]);
    }
    for (const DPoint& p : probes)
      if (index.Nearest(p) > far) return 1;
  }
  return 0;
}

int CRoElemArray::OffsetReachesSource(const CRoElemArray& source, double d) const {
  namespace det = RoElemArrayOffsetClean_detail;
  const det::SourceIndex index(source, d);
  const double reach = d + std::max(1e-6, 1e-9 * d) + roCalErrDistGet();
  CRoElem e;
  for (int i = 0; i < GetCount(); ++i) {
    DPoint probes[2], unused{0, 0};
    if (!GetElem(i, &e) || !e.GetTipPoint(&probes[0], &unused) || !e.GetMiddlePoint(&probes[1])) continue;
    for (const DPoint& p : probes)
      if (index.Nearest(p) <= reach) return 1;
  }
  return 0;
}
