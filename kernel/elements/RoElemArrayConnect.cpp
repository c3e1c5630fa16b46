// Element chain: joining a segment onto the end of the chain. The last
// element's end and the segment's start are moved to their meeting point,
// parts that run back over each other are cancelled, or connecting segments
// are put into the gap.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/StLine.h"

namespace RoElemArrayConnect_detail {

bool Eq(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }

double Dir(const DPoint& a, const DPoint& b) { return atan2d(b.y - a.y, b.x - a.x); }

bool OnSeg(const DPoint& a, const DPoint& b, const DPoint& p) { return roCalOnlinCore(&a, &b, &p) == 0; }

// Side of p against the carrier a -> b: 0 on it (or a degenerate carrier).
int SideOf(const DPoint& a, const DPoint& b, const DPoint& p) {
  int side = 0;
  if (roCalPoslnCore(&a, &b, &p, &side) != 0) return 0;
  return side;
}

DPoint Mid(const DPoint& a, const DPoint& b) { return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of p from the end of an arc (0 on the arc; a full circle: from the circle).
double DistArcEnd(const CDtArc& a, const DPoint& p) {
  DtArc r = a.GetDt();
  if (r.flags & DTARC_FULL) {
    const DPoint c = r.center;
    return std::fabs(Dist(c, p) - r.radius);
  }
  if (roCalOnArc(&r, &p)) return 0;
  return Dist(a.GetPoint(a.end), p);
}

// Distance of p from the start of a segment (0 on the segment).
double DistSegStart(const DtLine& l, const DPoint& p) { return OnSeg(l.start, l.end, p) ? 0 : Dist(l.start, p); }

}  // namespace RoElemArrayConnect_detail

using namespace RoElemArrayConnect_detail;

int CRoElemArray::FindLastJoinable() const {
  for (int i = GetCount() - 1; i >= 0; --i) {
    const int kind = m_arType[i];
    if (kind == ROELEM_POINT || IsOrphanSlot(i)) continue;
    if (kind == ROELEM_ARC) {
      const double r = m_arElem[i].arc.radius;
      if (ZERO(r)) continue;
    }
    if (kind == ROELEM_POLYLINE_NEXT || kind == ROELEM_POLYLINE_HEAD) return -1;
    return i;
  }
  return -1;
}

int CRoElemArray::ConnectElem(const CRoElem& e, LONG param) { return ConnectElemEx(e, param, kJoinCancelOverlap); }

int CRoElemArray::ConnectElemEx(const CRoElem& e, LONG param, unsigned long flags) {
  if (e.IsLine()) return ConnectDt(static_cast<const DtLine*>(e), param, flags);
  return ConnectElemCurve(e, param, flags);
}

int CRoElemArray::ConnectDt(const DtLine* line, LONG param, unsigned long flags) {
  DtLine n = *line;
  const LONG connector = static_cast<LONG>(param | kMarkConnector);
  const LONG both = static_cast<LONG>(param | kMarkConnector | kMarkTurnedBack);
  const int li = FindLastJoinable();
  if (li < 0) return AddDt(&n, param);
  CRoElem last;
  LONG lastParam = 0;
  GetElem(li, &last, &lastParam);
  DPoint l0{0, 0}, l1{0, 0};
  // A full circle or full ellipse (flag bit 1) has no tips to join to: the
  // segment is appended as it stands. A curve that only turns a whole turn
  // has tips and is joined to.
  if (!last.GetTipPoint(&l0, &l1)) return AddDt(&n, param);
  auto again = [&]() { return ConnectDt(&n, param, flags & kJoinCancelOverlap); };
  auto connect = [&](const DPoint& p, const DPoint& q, LONG mark) {
    const DtLine c{p, q};
    AddDt(&c, mark);
  };
  auto setLastEnd = [&](const DPoint& x, LONG p) {
    last.SetTipPoint(nullptr, &x);
    SetElem(li, last, p);
  };
  const bool cancel = (flags & kJoinCancelOverlap) != 0;
  // The new segment runs back over the last one: it is cancelled against it.
  auto cancelBack = [&](int* result) {
    if (Eq(n.end, l0)) {
      Remove(li, 1);
      *result = 0;
    } else if (OnSeg(l0, l1, n.end)) {
      setLastEnd(n.end, -1);
      *result = 0;
    } else if (OnSeg(n.start, n.end, l0)) {
      Remove(li, 1);
      n.start = l0;
      *result = again();
    } else {
      return false;
    }
    return true;
  };

  if (last.IsLine()) {
    if (Eq(n.start, l1)) {
      if (!cancel) return AddDt(&n, param);
      int r = 0;
      if (cancelBack(&r)) return r;
      return AddDt(&n, param);
    }
    if (Eq(n.start, l0)) {
      Remove(li, 1);
      return again();
    }
    const CStLine lc(&l0, Dir(l0, l1));
    const CStLine atN1(&n.end, Dir(n.start, n.end));
    DPoint x{0, 0};
    if (roCalIns2lCore(&l0, &l1, &n.start, &n.end, &x)) {
      const int fb = lc.PosFB(&x);
      if (fb < 0) {
        if (SideOf(l0, l1, n.start) != 0) {
          connect(l1, n.start, both);
          return AddDt(&n, param);
        }
        setLastEnd(x, static_cast<LONG>(lastParam | kMarkConnector | kMarkTurnedBack));
        n.start = x;
        return AddDt(&n, param);
      }
      if (fb == 0) {
        Remove(li, 1);
        return again();
      }
      if (atN1.PosFB(&x) > 0) {
        connect(l1, n.start, both);
        return AddDt(&n, param);
      }
      if (Eq(x, n.end)) return 0;
      setLastEnd(x, -1);
      n.start = x;
      return AddDt(&n, param);
    }
    if (SideOf(n.start, n.end, l1) != 0 || !cancel) {
      connect(l1, n.start, connector);
      return AddDt(&n, param);
    }
    int r = 0;
    if (cancelBack(&r)) return r;
    if (OnSeg(n.start, n.end, l1)) {
      const DPoint m = Mid(l1, n.start);
      setLastEnd(m, -1);
      n.start = m;
      return again();
    }
    if (lc.PosFB(&n.end) < 0) {
      Remove(li, 1);
      return 0;
    }
    return AddDt(&n, param);
  }

  if (last.IsArc()) return ConnectLineAfterArc(li, last, lastParam, n, param, flags);
  if (last.IsEllipse()) return ConnectLineAfterEllipse(li, last, lastParam, n, param, flags);
  return AddDt(&n, param);
}

int CRoElemArray::ConnectLineAfterArc(int li, CRoElem& last, LONG, DtLine n, LONG param, unsigned long flags) {
  const LONG connector = static_cast<LONG>(param | kMarkConnector);
  const LONG both = static_cast<LONG>(param | kMarkConnector | kMarkTurnedBack);
  CDtArc& arc = last.m_Arc;
  DPoint l0{0, 0}, l1{0, 0};
  arc.GetTipPoint(&l0, &l1);
  const DPoint c = arc.center;
  const double dirN = Dir(n.start, n.end);
  const CStLine nc(&n.start, dirN), atN1(&n.end, dirN);
  auto connect = [&](const DPoint& p, const DPoint& q, LONG mark) {
    const DtLine seg{p, q};
    AddDt(&seg, mark);
  };
  auto setLastEnd = [&](const DPoint& x) {
    arc.SetTipPoint(nullptr, &x);
    SetElem(li, last, -1);
  };
  // Walking back along the arc from its end.
  auto backFromEnd = [&](DPoint* p, int k) {
    CDPointArray::SortArray(p, k, &c, atan2d(l1.y - c.y, l1.x - c.x), arc.IsCW() ? 0 : 1);
  };

  if (Eq(l1, n.start)) return AddDt(&n, param);
  if (OnSeg(n.start, n.end, l1)) {
    n.start = l1;
    return AddDt(&n, param);
  }
  DtArc rec = arc.GetDt();
  DPoint pts[2]{};
  int k = 0;
  roCalInslc(&n, &rec, pts, &k);
  if (k > 0) {
    backFromEnd(pts, k);
    const DPoint x = pts[0];
    if (atN1.PosFB(&x) > 0) {
      connect(l1, n.start, both);
      return AddDt(&n, param);
    }
    if (Eq(x, l0)) {
      Remove(li, 1);
      return ConnectDt(&n, param, flags & kJoinCancelOverlap);
    }
    CDtArc moved(arc);
    moved.SetTipPoint(nullptr, &x);
    if (moved.GetOpenAngle() - arc.GetOpenAngle() > 180) {
      connect(l1, n.start, both);
      return AddDt(&n, param);
    }
    setLastEnd(x);
    if (Eq(x, n.end)) return 0;
    n.start = x;
    return AddDt(&n, param);
  }
  if (SideOf(n.start, n.end, l1) == 0 && nc.PosFB(&l1) < 0) {
    n.start = l1;
    return AddDt(&n, param);
  }
  if (flags & kJoinExtendCurves) {
    DPoint cand[2]{};
    int m = 0;
    DPoint raw[2]{};
    const int nr = arc.GetCrossPointEx(&n, raw);
    const double open = arc.GetOpenAngle();
    const bool wide = open > 90 && !ZEROANGLE(open - 90, arc.radius);
    StLine ts{};
    arc.GetTangentLine(arc.start, &ts);
    const CStLine tStart(&ts);
    for (int i = 0; i < nr; ++i) {
      const DPoint p = raw[i];
      if (atN1.PosFB(&p) > 0) continue;
      if (wide) {
        if (Eq(p, l0)) continue;
      } else if (!(tStart.PosFB(&p) > 0) && !roCalOnArc(&rec, &p)) {
        continue;
      }
      cand[m++] = p;
    }
    if (m > 0) {
      int pick = 0;
      if (m == 2) {
        const bool on0 = roCalOnArc(&rec, &cand[0]) != 0, on1 = roCalOnArc(&rec, &cand[1]) != 0;
        if (on0 && on1) {
          backFromEnd(cand, 2);
          pick = Dist(cand[1], n.start) < Dist(cand[0], n.start) ? 1 : 0;
        } else {
          const double s0 = DistArcEnd(arc, cand[0]) + DistSegStart(n, cand[0]);
          const double s1 = DistArcEnd(arc, cand[1]) + DistSegStart(n, cand[1]);
          if (ZERO(s1 - s0))
            pick = on1 ? 1 : 0;
          else
            pick = s1 < s0 ? 1 : 0;
        }
      }
      const DPoint x = cand[pick];
      setLastEnd(x);
      n.start = x;
      return AddDt(&n, param);
    }
  }
  // Closing along the tangents.
  StLine te{};
  arc.GetTangentLine(arc.end, &te);
  const CStLine t(&te);
  DPoint x{0, 0};
  const StLine ncRec = nc;
  if (!t.GetCrossPoint(&ncRec, &x)) t.Perln(&n.start, &x);
  if (atN1.PosFB(&x) > 0) {
    if (t.PosFB(&n.start) >= 0 && nc.PosFB(&l1) <= 0)
      connect(l1, n.start, connector);
    else if (roCalOnArc(&rec, &n.start))
      setLastEnd(n.start);
    else
      connect(l1, n.start, both);
    return AddDt(&n, param);
  }
  if (t.PosFB(&x) > 0) {
    if (Eq(x, n.start)) {
      connect(l1, n.start, connector);
    } else {
      const DtLine seg{l1, x};
      InsertDt(li + 1, &seg, connector);
      n.start = x;
    }
    return AddDt(&n, param);
  }
  DPoint raw[2]{};
  const int nr = arc.GetCrossPointEx(&n, raw);
  int best = -1;
  for (int i = 0; i < nr; ++i) {
    if (!roCalOnArc(&rec, &raw[i])) continue;
    if (best < 0 || Dist(raw[i], n.start) < Dist(raw[best], n.start)) best = i;
  }
  if (best < 0) {
    connect(l1, n.start, both);
  } else {
    setLastEnd(raw[best]);
    n.start = raw[best];
  }
  return AddDt(&n, param);
}

int CRoElemArray::ConnectLineAfterEllipse(int li, CRoElem& last, LONG lastParam, DtLine n, LONG param,
                                          unsigned long flags) {
  const LONG connector = static_cast<LONG>(param | kMarkConnector);
  const LONG both = static_cast<LONG>(param | kMarkConnector | kMarkTurnedBack);
  CDtEllipse& ell = last.m_Ellipse;
  DPoint l0{0, 0}, l1{0, 0};
  ell.GetTipPoint(&l0, &l1);
  const DPoint c = ell.center;
  const double dirN = Dir(n.start, n.end);
  const CStLine nc(&n.start, dirN), atN1(&n.end, dirN);
  const DtEllipse rec = ell.GetDt();
  auto connect = [&](const DPoint& p, const DPoint& q, LONG mark) {
    const DtLine seg{p, q};
    AddDt(&seg, mark);
  };
  auto setLastEnd = [&](const DPoint& x) {
    ell.SetTipPoint(nullptr, &x);
    SetElem(li, last, lastParam);
  };
  if (Eq(l1, n.start)) return AddDt(&n, param);

  DPoint raw[2]{}, pts[2]{};
  const int nr = CDtLine::GetCrossPointLE(&n, &rec, &raw[0], &raw[1], nullptr);
  int k = 0;
  for (int i = 0; i < nr && i < 2; ++i)
    if (roCalOnelp(&rec, &raw[i])) pts[k++] = raw[i];
  if (k > 0) {
    CDPointArray::SortArray(pts, k, &c, atan2d(l1.y - c.y, l1.x - c.x), ell.IsCW() ? 0 : 1);
    const DPoint x = pts[0];
    if (Eq(x, l0)) {
      Remove(li, 1);
      return ConnectDt(&n, param, flags & kJoinCancelOverlap);
    }
    setLastEnd(x);
    if (Eq(x, n.end)) return -1;
    if (atN1.PosFB(&x) > 0) connect(l1, n.start, both);
    n.start = x;
    return AddDt(&n, param);
  }
  if (flags & kJoinExtendCurves) {
    DPoint ex[4]{};
    const int ne = ell.GetCrossPointEx(&n, ex);
    DPoint keep[4]{};
    int m = 0;
    for (int i = 0; i < ne && i < 4; ++i)
      if (nc.PosFB(&ex[i]) <= 0) keep[m++] = ex[i];
    if (m > 0) {
      CDPointArray::SortArray(keep, m, &c, atan2d(l1.y - c.y, l1.x - c.x), ell.IsCW());
      setLastEnd(keep[0]);
      n.start = keep[0];
      return AddDt(&n, param);
    }
  }
  DPoint tp{0, 0};
  double tdir = 0;
  ell.GetTangentVector(ell.end, &tp, &tdir);
  const CStLine t(&tp, tdir);
  DPoint x{0, 0};
  const StLine ncRec = nc;
  if (!t.GetCrossPoint(&ncRec, &x)) t.Perln(&n.start, &x);
  if (Eq(x, n.start)) {
    connect(l1, n.start, connector);
  } else if (atN1.PosFB(&x) > 0) {
    connect(l1, n.start, both);
  } else if (t.PosFB(&x) > 0) {
    const DtLine seg{l1, x};
    InsertDt(li + 1, &seg, connector);
    n.start = x;
  } else {
    connect(l1, n.start, both);
  }
  return AddDt(&n, param);
}
