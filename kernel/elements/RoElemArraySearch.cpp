// Element chain searches: elements by value and by parameter bits, the first
// element crossed by a line, an element or another chain, and all crossings
// with them; a line passing through a vertex counts once, a touch not at all.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtRect.h"
#include "geometry/StLine.h"

namespace RoElemArraySearch_detail {

double SegDir(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

// A rectangle element as the closed polyline of its four corners.
CRoElem RectAsPoly(const CRoElem& e) {
  DPoint c[4];
  e.m_Rect.GetPoint(&c[0], &c[1], &c[2], &c[3]);
  CDtPolyLine pl(c, 4, DTPOLY_CLOSED);
  return CRoElem(pl);
}

// Heading and sense of a curve at its start or end; r its radius.
void CurveTangent(const CRoElem& e, bool atEnd, double* heading, int* sense, double* r) {
  if (e.IsArc()) {
    const double a = atEnd ? e.m_Arc.end : e.m_Arc.start;
    *heading = e.m_Arc.IsCW() ? a - 90 : a + 90;
    *sense = e.m_Arc.IsCW() ? 1 : -1;
    *r = e.m_Arc.radius;
    return;
  }
  DPoint p{0, 0};
  e.m_Ellipse.GetTangentVector(atEnd ? e.m_Ellipse.end : e.m_Ellipse.start, &p, heading);
  *sense = e.m_Ellipse.IsCW() ? 1 : -1;
  *r = e.m_Ellipse.radius1;
}

}  // namespace RoElemArraySearch_detail

using namespace RoElemArraySearch_detail;

// ---------------------------------------------------------------------------
// By value and by bits

int CRoElemArray::FindElem(const CRoElem& elem, int start) const {
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
    if (GetElem(i, &e) && e == elem) return i;
  return -1;
}

int CRoElemArray::FindElem(LONG mask, int start) const {
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
    if (GetParam(i) & mask) return i;
  return -1;
}

int CRoElemArray::FindBackElem(LONG mask, int start) const {
  for (int i = start < 0 || start >= GetCount() ? GetCount() - 1 : start; i >= 0; --i)
    if (GetParam(i) & mask) return i;
  return -1;
}

int CRoElemArray::GetElemCount(LONG mask, int start) const {
  int n = 0;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
    if (GetParam(i) & mask) ++n;
  return n;
}

// ---------------------------------------------------------------------------
// First crossing element

bool CRoElemArray::OutsideBox(const StLine* line) const {
  if (!RectValid()) return false;
  const double t = roCalErrDistGet();
  const CStLine l(line);
  const DtLine d1{{m_rcMax.minX - t, m_rcMax.minY - t}, {m_rcMax.maxX + t, m_rcMax.maxY + t}};
  const DtLine d2{{m_rcMax.minX - t, m_rcMax.maxY + t}, {m_rcMax.maxX + t, m_rcMax.minY - t}};
  DPoint x{0, 0};
  return !l.GetCrossPoint(&d1, &x) && !l.GetCrossPoint(&d2, &x);
}

bool CRoElemArray::OutsideBox(const CRoElem& elem) const {
  if (!RectValid()) return false;
  CDtRect box(DRect{1.7e308, 1.7e308, -1.7e308, -1.7e308});
  if (!elem.GetMaxRect(&box)) return false;
  const double t2 = 2 * roCalErrDistGet();
  return box.minX > m_rcMax.maxX + t2 || box.maxX < m_rcMax.minX - t2 || box.minY > m_rcMax.maxY + t2 ||
         box.maxY < m_rcMax.minY - t2;
}

int CRoElemArray::FindCrossElem(const StLine* line, DPoint* points, int* count, int start) const {
  *count = 0;
  if (GetCount() >= 5 && OutsideBox(line)) return -1;
  const CStLine l(line);
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
    if (!GetElem(i, &e)) continue;
    int n = 0;
    if (e.IsPoint()) {
      if (l.Position(&e.m_Point) == 0) {
        points[0] = e.m_Point;
        n = 1;
      }
    } else if (e.IsLine() || e.IsArc() || e.IsEllipse()) {
      n = e.GetCrossPoint(line, points);
    } else {
      DtLine side{};
      for (int k = 0; n == 0 && (e.IsRect() ? (k < 4 && e.m_Rect.GetDtLine(k, &side)) : e.m_PolyLine.GetDtLine(k, &side));
           ++k)
        n = l.GetCrossPoint(&side, points);
    }
    if (n > 0) {
      *count = n;
      return i;
    }
  }
  return -1;
}

int CRoElemArray::FindCrossElem(const CRoElem& elem, DPoint* points, int* count, int start) const {
  const int r = FindCrossElemTurnDelete(elem, points, count, start, 0);
  return r < 0 ? -1 : r;
}

int CRoElemArray::FindCrossElemTurnDelete(const CRoElem& elem, DPoint* points, int* count, int start,
                                          int stop) const {
  *count = 0;
  if (OutsideBox(elem)) return -2;
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i) {
    if (!GetElem(i, &e)) continue;
    const int n = elem.GetCrossPoint(e, points);
    if (n > 0) {
      *count = n;
      return i;
    }
    if (stop && (GetParam(i) & static_cast<LONG>(kMarkTurnedBack))) return -1;
  }
  return -2;
}

int CRoElemArray::FindCrossElem(const CRoElem& elem, CDPointArray* points, int start) const {
  points->RemoveAll();
  if (OutsideBox(elem)) return -1;
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
    if (GetElem(i, &e) && elem.GetCrossPoint(e, points) > 0) return i;
  return -1;
}

int CRoElemArray::FindBackCrossElem(const CRoElem& elem, CDPointArray* points, int start) const {
  points->RemoveAll();
  if (OutsideBox(elem)) return -1;
  CRoElem e;
  for (int i = start < 0 || start >= GetCount() ? GetCount() - 1 : start; i >= 0; --i)
    if (GetElem(i, &e) && elem.GetCrossPoint(e, points) > 0) return i;
  return -1;
}

int CRoElemArray::FindCrossElem(const CRoElemArray& other, CDPointArray* points, int start) const {
  points->RemoveAll();
  if (RectValid() && other.RectValid() && !CDtRect(m_rcMax).IsOverlap(other.m_rcMax, 1)) return -1;
  CRoElem e;
  for (int i = start < 0 ? 0 : start; i < GetCount(); ++i)
    if (GetElem(i, &e) && other.FindCrossElem(e, points, 0) >= 0) return i;
  points->RemoveAll();
  return -1;
}

// ---------------------------------------------------------------------------
// All crossings

int CRoElemArray::CheckCrossAngle(double heading, const DPoint* point, const StLine* line, int sense,
                                  int next) const {
  (void)point;
  const CStLine l(line);
  const int n = GetCount();
  if (n == 0) return 0;
  double leaving = 0, r = 0;
  int leaveSense = 0;
  bool found = false;
  CRoElem e;
  // One pass over the chain at most: a closed chain running along the line
  // all the way round ends as a touch.
  int i = next;
  for (int step = 0; step < n && !found; ++step, ++i) {
    if (i >= n) {
      if (!IsClose()) return 0;
      i = 0;
    }
    if (!GetElem(i, &e) || e.IsPoint()) continue;
    if (e.IsLine()) {
      const double dir = SegDir(e.m_Line.start, e.m_Line.end);
      if (l.IsParallel(dir, 0)) continue;
      leaving = dir;
      found = true;
    } else if (e.IsArc() || e.IsEllipse()) {
      CurveTangent(e, false, &leaving, &leaveSense, &r);
      found = true;
    } else {
      const CRoElem poly = e.IsRect() ? RectAsPoly(e) : e;
      DtLine seg{};
      for (int k = 0; !found && poly.m_PolyLine.GetDtLine(k, &seg); ++k) {
        const double dir = SegDir(seg.start, seg.end);
        if (l.IsParallel(dir, 0)) continue;
        leaving = dir;
        found = true;
      }
    }
  }
  if (!found) return 0;
  const double tol = EPD(r);
  auto side = [&](double d, int s) {
    if (std::fabs(d) < tol) return s;
    if (roCalArcAngleIsSame(std::fabs(d), 180, r)) return -s;
    return d <= 0 ? 1 : -1;
  };
  const int arriving = side(roCaAngleSub(heading, l.angle), sense);
  const int leavingSide = side(roCaAngleSub(l.angle, leaving), leaveSense);
  return arriving != leavingSide ? 1 : 0;
}

int CRoElemArray::GetCrossPoint(const StLine* line, CDPointArray* points) const {
  points->RemoveAll();
  if (OutsideBox(line)) return 0;
  const CStLine l(line);
  const double t = roCalErrDistGet();
  auto at = [t](const DPoint& a, const DPoint& b) { return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t; };
  DPoint pts[2]{};
  int n = 0;
  int first = -1;
  CRoElem e;
  for (int idx = FindCrossElem(line, pts, &n, 0); idx >= 0; idx = FindCrossElem(line, pts, &n, idx + 1)) {
    if (first < 0)
      first = idx;
    else if (idx == first)
      break;
    GetElem(idx, &e);
    if (e.IsPoint()) continue;
    if (e.IsRect()) e = RectAsPoly(e);
    if (e.IsPolyLine()) {
      CDPointArray found;
      const DtPolyLine view = *static_cast<const DtPolyLine*>(e);
      l.GetCrossPoint2(&view, &found);
      points->Append(found);
      const int m = e.m_PolyLine.GetCount();
      if (!e.m_PolyLine.IsClose() && m >= 2) {
        const DPoint* p = e.m_PolyLine.GetPointArray();
        if (l.Position(&p[m - 1]) == 0 && l.Position(&p[m - 2]) != 0 &&
            CheckCrossAngle(SegDir(p[m - 2], p[m - 1]), &p[m - 1], line, 0, idx + 1))
          points->Add(p[m - 1]);
      }
      continue;
    }
    DPoint s{0, 0}, t2{0, 0};
    e.GetTipPoint(&s, &t2);
    double heading = 0, r = 0;
    int sense = 0;
    if (e.IsLine())
      heading = SegDir(s, t2);
    else
      CurveTangent(e, true, &heading, &sense, &r);
    int k = n;
    if (e.IsArc() && k == 1) {
      // A touch of the circle anywhere but at the arc's end is no crossing.
      DPoint c = e.m_Arc.center, foot{0, 0};
      double dist = 0;
      l.Perln(&c, &foot, &dist);
      if (ZERO(dist - e.m_Arc.radius) && !at(pts[0], t2)) k = 0;
    }
    const bool closed = at(s, t2);
    for (int j = 0; j < k; ++j) {
      const DPoint& p = pts[j];
      if (at(p, s) && !closed) continue;
      if (at(p, t2) && !closed && !CheckCrossAngle(heading, &p, line, sense, idx + 1)) continue;
      points->Add(p);
    }
  }
  return static_cast<int>(points->GetSize());
}

int CRoElemArray::GetCrossPoint(const CRoElem& elem, CDPointArray* points) const {
  points->RemoveAll();
  if (elem.IsPoint() || elem.IsEmpty()) return 0;
  CDPointArray part;
  for (int idx = FindCrossElem(elem, &part, 0); idx >= 0; idx = FindCrossElem(elem, &part, idx + 1))
    points->Append(part);
  points->RemoveSameAll(1);
  return static_cast<int>(points->GetSize());
}

int CRoElemArray::GetCrossPoint(const CRoElemArray& other, CDPointArray* points) const {
  if (RectValid() && other.RectValid()) {
    const double t = roCalErrDistGet();
    CDtRect mine(DRect{m_rcMax.minX - t, m_rcMax.minY - t, m_rcMax.maxX + t, m_rcMax.maxY + t});
    if (!mine.AND(other.m_rcMax)) return static_cast<int>(points->GetSize());
  }
  CRoElem e;
  CDPointArray part, all;
  for (int i = 0; i < GetCount(); ++i) {
    if (!GetElem(i, &e) || e.IsPoint()) continue;
    all.RemoveAll();
    for (int idx = other.FindCrossElem(e, &part, 0); idx >= 0; idx = other.FindCrossElem(e, &part, idx + 1))
      all.Append(part);
    const int n = static_cast<int>(all.GetSize());
    if (n == 0) continue;
    DPoint* p = all;
    DPoint s{0, 0}, t2{0, 0};
    if (e.IsRect()) e = RectAsPoly(e);
    e.GetTipPoint(&s, &t2);
    if (e.IsLine()) {
      CDPointArray::SortArray(p, n, SegDir(s, t2));
    } else if (e.IsArc()) {
      const DPoint c = e.m_Arc.center;
      CDPointArray::SortArray(p, n, &c, e.m_Arc.start, e.m_Arc.IsCW());
    } else if (e.IsEllipse()) {
      // Ordered about the centre from the direction of the start point.
      const DPoint c = e.m_Ellipse.center;
      CDPointArray::SortArray(p, n, &c, atan2d(s.y - c.y, s.x - c.x), e.m_Ellipse.IsCW());
    }
    for (int k = 0; k < n; ++k)
      if (!CDtPoint::Compare(&p[k], &s)) points->Add(p[k]);
  }
  return static_cast<int>(points->GetSize());
}
