// Element chain: inside test, closing test, the chain's tips and their
// tangents, and the element nearest to a point or another element.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/DtRect.h"
#include "geometry/StLine.h"

namespace RoElemArrayInside_detail {

constexpr double kRayAngle = 3;

bool NearInBox(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

}  // namespace RoElemArrayInside_detail

using RoElemArrayInside_detail::NearInBox;

int CRoElemArray::LastValid() const {
  for (int i = GetCount() - 1; i >= 0; --i) {
    const int k = m_arType[i];
    if (k >= ROELEM_POINT && k <= ROELEM_ELLIPSE) return i;
    if (k == ROELEM_POLYLINE_HEAD) return i;
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Inside

int CRoElemArray::IsInSide(const DPoint* p) const {
  if (!IsClose()) return 0;
  if (RectValid() && !CDtRect(m_rcMax).Check(p)) return 0;
  const StLine ray{*p, RoElemArrayInside_detail::kRayAngle};
  CDPointArray pts;
  const int n = GetCrossPoint(&ray, &pts);
  if (n == 0 || n % 2 != 0) return 0;
  DPoint* q = pts;
  CDPointArray::SortArray(q, n, RoElemArrayInside_detail::kRayAngle);
  const double t = roCalErrDistGet();
  int count = 0;
  for (int i = 0; i < n && q[i].x <= p->x - t; ++i) ++count;
  return count % 2;
}

int CRoElemArray::IsInSide(const DPoint* p, int onLine) const {
  if (!IsClose()) return 0;
  const double t = roCalErrDistGet();
  if (RectValid()) {
    const double g = onLine ? t : -t;
    const CDtRect box(DRect{m_rcMax.minX - g, m_rcMax.minY - g, m_rcMax.maxX + g, m_rcMax.maxY + g});
    if (!box.Check(p)) return 0;
  }
  const StLine ray{*p, RoElemArrayInside_detail::kRayAngle};
  CDPointArray pts;
  const int n = GetCrossPoint(&ray, &pts);
  if (n == 0 || n % 2 != 0) return 0;
  DPoint* q = pts;
  CDPointArray::SortArray(q, n, RoElemArrayInside_detail::kRayAngle);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(q[i].x - p->x) < t) return onLine ? 1 : 0;
    if (q[i].x > p->x) break;
    ++count;
  }
  return count % 2;
}

// ---------------------------------------------------------------------------
// Closing

int CRoElemArray::CheckClose(int mode) {
  if (IsClose()) return 1;
  const int last = LastValid();
  if (last < 0) return m_nClose = 0;
  CRoElem e;
  GetElem(last, &e);
  DPoint s{0, 0}, end{0, 0};
  const int read = e.GetTipPoint(&s, &end);
  if (last == 0) {
    int c = 0;
    if (e.IsArc()) {
      c = e.m_Arc.IsCircle(1) ? 1 : 0;
    } else if (e.IsRect()) {
      c = 1;
    } else if (e.IsEllipse()) {
      CRoElemArray one;
      one.AddElem(e);
      c = one.IsCircle();
    } else if (e.IsPolyLine()) {
      const int m = e.m_PolyLine.GetCount();
      const DPoint* p = e.m_PolyLine.GetPointArray();
      c = (!read || (m > 0 && CDtPoint::Compare(&p[0], &p[m - 1]))) ? 1 : 0;
    }
    return m_nClose = c;
  }
  if (read) {
    if (mode == 0) {
      CRoElem f;
      DPoint fs{0, 0}, fe{0, 0};
      if (GetElem(0, &f) && (!f.GetTipPoint(&fs, &fe) || !CDtPoint::Compare(&fs, &end))) return m_nClose = 0;
      return m_nClose = 1;
    }
    DPoint at = end;
    CRoElem f;
    for (int i = 0; i < GetCount(); ++i) {
      if (!GetElem(i, &f)) continue;
      DPoint fs{0, 0}, fe{0, 0};
      if (!f.GetTipPoint(&fs, &fe) || !NearInBox(fs, at)) return m_nClose = 0;
      at = fe;
    }
    return m_nClose = 1;
  }
  for (int i = last - 1; i >= 0; --i) {
    CRoElem prev;
    if (!GetElem(i, &prev)) continue;
    return m_nClose = prev.IsPoint() ? 1 : 0;
  }
  return m_nClose = 1;
}

// ---------------------------------------------------------------------------
// Tips

int CRoElemArray::GetTipPoint(DPoint* start, DPoint* end) const {
  int r = 0;
  CRoElem e;
  DPoint s{0, 0}, t{0, 0};
  if (start) {
    if (!GetElem(0, &e)) return 0;
    r = e.GetTipPoint(&s, &t);
    if (r) *start = s;
  }
  if (end) {
    const int last = LastValid();
    if (last < 0 || !GetElem(last, &e)) return 0;
    r = e.GetTipPoint(&s, &t);
    if (r) *end = t;
  }
  return r;
}

int CRoElemArray::GetTipTangentLine(StLine* start, StLine* end) const {
  int r = 0;
  CRoElem e;
  StLine a{}, b{};
  if (start) {
    if (!GetElem(0, &e)) return 0;
    r = e.GetTipTangentLine(&a, &b);
    if (r) *start = a;
  }
  if (end) {
    const int last = LastValid();
    if (last < 0 || !GetElem(last, &e)) return 0;
    r = e.GetTipTangentLine(&a, &b);
    if (r) *end = b;
  }
  return r;
}

int CRoElemArray::SetTipPoint(const DPoint* start, const DPoint* end) {
  int result = 1;
  if (start) {
    if (IsClose()) {
      result = SetLoopStart(start);
    } else {
      CRoElem e;
      int k = GetOnLineElem(start, &e, 0);
      if (k < 0) return 0;
      LONG param = GetParam(k);
      DPoint s{0, 0}, t{0, 0};
      e.GetTipPoint(&s, &t);
      // The start tip is tested first: an element that ends where it starts
      // (an open polyline loop) stays whole when cut at its own start.
      if (!CDtPoint::Compare(start, &s)) {
        if (CDtPoint::Compare(start, &t)) {
          k = e.IsPolyLine() ? k + static_cast<int>(m_arElem[k].first.slotCount) : k + 1;
        } else {
          e.SetTipPoint(start, nullptr);
          SetElem(k, e, param);
        }
      }
      if (k > 0) Remove(0, k > GetCount() ? GetCount() : k);
    }
  }
  if (end) {
    if (IsClose()) return SetLoopEnd(end);
    CRoElem e;
    for (int k = GetCount() - 1; k >= 0; --k) {
      if (!GetElem(k, &e) || !e.IsOnLine(end, 0)) continue;
      DPoint s{0, 0}, t{0, 0};
      e.GetTipPoint(&s, &t);
      if (NearInBox(*end, s)) {
        Remove(k, GetCount() - k);
        return result;
      }
      const int next = e.IsPolyLine() ? k + static_cast<int>(m_arElem[k].first.slotCount) : k + 1;
      if (!CDtPoint::Compare(end, &t)) {
        e.SetTipPoint(nullptr, end);
        SetElem(k, e, -1);
      }
      if (next < GetCount()) Remove(next, GetCount() - next);
      return result;
    }
    return 0;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Nearest element

namespace RoElemArrayInside_detail {

double MeasureFromPoint(const CRoElem& e, const DPoint* p, DtLine* link);

// The joining segment from p to the nearest point of the element.
double PointDistance(const CRoElem& e, const DPoint* p, DtLine* link) {
  const double d = MeasureFromPoint(e, p, link);
  if (d >= 0 && !CDtPoint::Compare(&link->start, p)) *link = DtLine{link->end, link->start};
  return d;
}

double MeasureFromPoint(const CRoElem& e, const DPoint* p, DtLine* link) {
  double d = -1;
  switch (e.GetType()) {
    case ROELEM_POINT:
      *link = DtLine{*p, e.m_Point};
      return std::hypot(p->x - e.m_Point.x, p->y - e.m_Point.y);
    case ROELEM_LINE: roMesDistPL(p, &e.m_Line, &d, link); return d;
    case ROELEM_ARC: {
      DtArc a = e.m_Arc.GetDt();
      roMesDistPC(p, &a, &d, link);
      return d;
    }
    case ROELEM_ELLIPSE: {
      DtEllipse el = e.m_Ellipse.GetDt();
      roMesDistEP(&el, p, &d, link);
      return d;
    }
    case ROELEM_RECT: return e.m_Rect.GetDistance(p, link);
    case ROELEM_POLYLINE: return e.m_PolyLine.GetDistance(p, link);
    default: return -1;
  }
}

}  // namespace RoElemArrayInside_detail

namespace {

template <class Measure>
int NearestSlot(const CRoElemArray& chain, int start, int backwards, double* distance, DtLine* link,
                Measure measure) {
  const int n = chain.GetCount();
  int from = 0, to = n, step = 1;
  if (backwards) {
    from = start < 0 || start >= n ? n - 1 : start;
    to = -1;
    step = -1;
    if (start >= n) return -1;
  } else {
    from = start < 0 ? 0 : start;
  }
  double best = 1.7e308;
  DtLine bestLink{};
  int found = -1;
  CRoElem e;
  for (int i = from; i != to && i >= 0 && i < n; i += step) {
    if (!chain.GetElem(i, &e)) continue;
    DtLine l{};
    const double d = measure(e, &l);
    if (d < 0) continue;
    if (ZEROGR(best - d)) {
      best = d;
      bestLink = l;
      found = i;
    }
  }
  if (found >= 0) {
    if (distance) *distance = best;
    if (link) *link = bestLink;
  }
  return found;
}

}  // namespace

int CRoElemArray::FindNearElem(const DPoint* p, int start, double* distance, DtLine* link, int backwards) const {
  return NearestSlot(*this, start, backwards, distance, link, [p](const CRoElem& e, DtLine* l) {
    return RoElemArrayInside_detail::PointDistance(e, p, l);
  });
}

int CRoElemArray::FindNearElem(const CRoElem& other, int start, double* distance, DtLine* link,
                               int backwards) const {
  return NearestSlot(*this, start, backwards, distance, link,
                     [&other](const CRoElem& e, DtLine* l) { return other.GetDistance(e, l); });
}

double CRoElemArray::GetDistance(const DPoint* p, DtLine* link) const {
  double d = -1;
  return FindNearElem(p, 0, &d, link, 0) >= 0 ? d : -1.0;
}

double CRoElemArray::GetDistance(const CRoElem& e, DtLine* link) const {
  double d = -1;
  return FindNearElem(e, 0, &d, link, 0) >= 0 ? d : -1.0;
}

int CRoElemArray::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  DtLine link{};
  double d = 0;
  const int i = FindNearElem(p, 0, &d, &link, 0);
  if (i < 0) return -1;
  if (foot) *foot = link.end;
  if (distance) *distance = d;
  return i;
}
