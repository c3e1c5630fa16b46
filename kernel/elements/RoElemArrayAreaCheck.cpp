// Element chain: where one element lies against the area of the closed
// chain: outside, inside or crossing, and on request in which way a crossing
// element leaves or enters. The number of crossings with the chain decides
// the path; the inside test of the element's points decides the rest.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace RoElemArrayAreaCheck_detail {

// The detailed code of a curve or segment crossed n times (1 or 2) with both
// tips known: 3 leaving, 4 entering, 5 out and back, -1 one crossing with
// neither tip inside, else 2.
int TipCode(const CRoElemArray& chain, const DPoint& s, const DPoint& e, int n) {
  const int sIn = chain.IsInSide(&s);
  if (sIn && n == 1) return 3;
  const int eIn = chain.IsInSide(&e);
  if (eIn && n == 1) return 4;
  if (!eIn && n == 1 && !sIn) return -1;
  if (sIn && eIn && n == 2) return 5;
  return 2;
}

// An arc or elliptic arc (curve) given also as an element.
template <class Curve>
int CurveCode(const CRoElemArray& chain, const Curve& curve, const CRoElem& elem, int detail) {
  CDPointArray pts;
  const int n = chain.GetCrossPoint(elem, &pts);
  if (n == 0) {
    DPoint mid{0, 0};
    curve.GetMiddlePoint(&mid);
    return chain.IsInSide(&mid) ? 1 : 0;
  }
  if ((n == 1 || n == 2) && detail) {
    DPoint s{0, 0}, e{0, 0};
    // A full circle or ellipse has no tips.
    if (!curve.GetTipPoint(&s, &e)) return n == 2 ? 2 : -1;
    return TipCode(chain, s, e, n);
  }
  return 2;
}

// A point inside the area that does not lie on its boundary.
bool StrictlyInside(const CRoElemArray& chain, const DPoint& p) { return chain.IsInSide(&p, 0) != 0; }

}  // namespace RoElemArrayAreaCheck_detail

using RoElemArrayAreaCheck_detail::TipCode;

int CRoElemArray::CheckInseideArea(const CRoElem& e, int detail) const {
  if (!IsClose()) return -1;
  switch (e.GetType()) {
    case ROELEM_POINT: return IsInSide(&e.m_Point) ? 1 : 0;
    case ROELEM_LINE: return CheckInseideArea(e.m_Line, detail);
    case ROELEM_ARC: return CheckInseideArea(e.m_Arc, detail);
    case ROELEM_RECT: return CheckInseideArea(e.m_Rect, detail);
    case ROELEM_ELLIPSE: return CheckInseideArea(e.m_Ellipse, detail);
    case ROELEM_POLYLINE: return CheckInseideArea(e.m_PolyLine, detail);
    default: return -1;
  }
}

int CRoElemArray::CheckInseideArea(const CDtPoint& p) const { return IsInSide(&p) ? 1 : 0; }

int CRoElemArray::CheckInseideArea(const CDtLine& l, int detail) const {
  const DtLine seg = l;
  CDPointArray pts;
  const int n = GetCrossPoint(CRoElem(&seg), &pts);
  if (n == 0) {
    const DPoint mid{(seg.start.x + seg.end.x) / 2, (seg.start.y + seg.end.y) / 2};
    return IsInSide(&mid) ? 1 : 0;
  }
  if (!detail) return 2;
  return TipCode(*this, seg.start, seg.end, n);
}

int CRoElemArray::CheckInseideArea(const CDtArc& a, int detail) const {
  const DtArc arc = a.GetDt();
  return RoElemArrayAreaCheck_detail::CurveCode(*this, a, CRoElem(&arc), detail);
}

int CRoElemArray::CheckInseideArea(const CDtRect& r, int detail) const {
  (void)detail;
  const DRect rect = r;
  CDPointArray pts;
  if (GetCrossPoint(CRoElem(&rect), &pts) > 0) return 2;
  const DPoint corner{rect.minX < rect.maxX ? rect.minX : rect.maxX, rect.minY > rect.maxY ? rect.minY : rect.maxY};
  return IsInSide(&corner) ? 1 : 0;
}

int CRoElemArray::CheckInseideArea(const CDtEllipse& el, int detail) const {
  const DtEllipse ell = el.GetDt();
  return RoElemArrayAreaCheck_detail::CurveCode(*this, el, CRoElem(&ell), detail);
}

int CRoElemArray::CheckInseideArea(const CDtPolyLine& pl, int detail) const {
  using RoElemArrayAreaCheck_detail::StrictlyInside;
  const int count = pl.GetCount();
  const DPoint* p = pl;
  if (count == 2) return CheckInseideArea(CDtLine(DtLine{p[0], p[1]}), detail);
  CDPointArray pts;
  const int n = GetCrossPoint(CRoElem(pl), &pts);
  if (n == 0) {
    const DPoint first = count > 0 ? p[0] : DPoint{0, 0};
    return IsInSide(&first) ? 1 : 0;
  }
  if (n == 1) {
    // One crossing may be a touch at a vertex from outside: it is confirmed
    // by a segment through the point with a tip inside. A tip on the
    // boundary confirms nothing, whichever side of it the inside test puts it.
    const DPoint x = pts[0];
    const double tol = roCalErrDistGet();
    bool confirmed = false;
    for (int from = 0; !confirmed;) {
      double d = 0;
      DtLine nearest{};
      const int k = pl.FindNearLine(&x, from, &d, &nearest);
      if (k < 0 || d > tol) break;
      DtLine seg{};
      pl.GetDtLine(k, &seg);
      confirmed = StrictlyInside(*this, seg.start) || StrictlyInside(*this, seg.end);
      from = k + 1;
    }
    if (!confirmed) return 0;
  }
  if ((n == 1 || n == 2) && detail) {
    DPoint s{0, 0}, e{0, 0};
    if (pl.GetTipPoint(&s, &e)) {
      const int sIn = IsInSide(&s);
      if (sIn && n == 1) return 3;
      const int eIn = IsInSide(&e);
      if (eIn && n == 1) return 4;
      if (sIn && eIn && n == 2) return 5;
    }
  }
  return 2;
}
