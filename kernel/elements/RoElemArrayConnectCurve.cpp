// Element chain: joining a circular arc or an elliptic arc (either may be
// full) onto the end of the chain.
#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "geometry/StLine.h"

namespace RoElemArrayConnectCurve_detail {

bool Same(const DPoint& a, const DPoint& b) { return CDtPoint::Compare(&a, &b) != 0; }
double Angle(const DPoint& c, const DPoint& p) { return atan2d(p.y - c.y, p.x - c.x); }
double Length(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
bool OnArc(const CDtArc& a, const DPoint& p) {
  DtArc r = a.GetDt();
  return roCalOnArc(&r, &p) != 0;
}
bool OnEll(const CDtEllipse& e, const DPoint& p) {
  DtEllipse r = e.GetDt();
  return roCalOnelp(&r, &p) != 0;
}
bool OnSegment(const DtLine& l, const DPoint& p) { return roCalOnlinCore(&l.start, &l.end, &p) == 0; }

// Orderings about a centre: walking back from the end, forward from the start.
void BackFromEnd(DPoint* p, int n, const DPoint& c, const DPoint& end, bool cw) {
  CDPointArray::SortArray(p, n, &c, Angle(c, end), cw ? 0 : 1);
}
void ForwardFromStart(DPoint* p, int n, const DPoint& c, const DPoint& start, bool cw) {
  CDPointArray::SortArray(p, n, &c, Angle(c, start), cw ? 1 : 0);
}

// Backward tangent of a curve at its start: the start angle turned against
// the direction of travel (the two radii of an ellipse do not enter).
CStLine Backward(const DPoint& n0, double startAngle, bool cw) { return CStLine(&n0, cw ? startAngle + 90 : startAngle - 90); }

// Length of the stretch of a circle from angle a to angle b in the given sense.
double ArcStretch(const CDtArc& like, const DPoint& from, const DPoint& to) {
  CDtArc s(like);
  s.flags = static_cast<uint16_t>(s.flags & ~DTARC_FULL);
  const DPoint c = s.center;
  s.start = Angle(c, from);
  s.end = Angle(c, to);
  s.Normalize();
  return s.GetLength();
}

double DistArcStart(const CDtArc& a, const DPoint& p) {
  if (a.flags & DTARC_FULL) {
    const DPoint c = a.center;
    return std::fabs(Length(c, p) - a.radius);
  }
  if (OnArc(a, p)) return 0;
  return Length(a.GetPoint(a.start), p);
}

double DistSegEnd(const DtLine& l, const DPoint& p) { return OnSegment(l, p) ? 0 : Length(l.end, p); }

}  // namespace RoElemArrayConnectCurve_detail

using namespace RoElemArrayConnectCurve_detail;

namespace {
// Marks of what the joining adds, from the caller's parameter.
LONG ConnMark(LONG param) { return static_cast<LONG>(param | CRoElemArray::kMarkConnector); }
LONG BothMarks(LONG param) {
  return static_cast<LONG>(param | CRoElemArray::kMarkConnector | CRoElemArray::kMarkTurnedBack);
}
}  // namespace

void CRoElemArray::AddConnector(const DPoint& p, const DPoint& q, LONG mark, int at) {
  const DtLine c{p, q};
  if (at < 0)
    AddDt(&c, mark);
  else
    InsertDt(at, &c, mark);
}

void CRoElemArray::SetLastEnd(int li, CRoElem& last, const DPoint& x) {
  last.SetTipPoint(nullptr, &x);
  SetElem(li, last, -1);
}

int CRoElemArray::CloseCurves(int li, CRoElem& last, const CStLine& b, const DPoint& n0, double nRadius,
                              int variant, CRoElem& n, LONG param) {
  DPoint l0{0, 0}, l1{0, 0};
  last.GetTipPoint(&l0, &l1);
  StLine tr{};
  if (last.IsEllipse()) {
    DPoint tp{0, 0};
    double dir = 0;
    last.m_Ellipse.GetTangentVector(last.m_Ellipse.end, &tp, &dir);
    tr = StLine{tp, dir};
  } else {
    last.GetTipTangentLine(nullptr, &tr);
  }
  const CStLine t(&tr);
  const double d = roCaAngleSub(b.angle, t.angle);
  if (ZEROANGLE(d, nRadius)) {
    AddConnector(l1, n0, BothMarks(param));
  } else if (ZEROANGLE(180 - std::fabs(d), nRadius)) {
    AddConnector(l1, n0, ConnMark(param));
  } else {
    DPoint x{0, 0};
    const StLine tRec = t;
    if (!b.GetCrossPoint(&tRec, &x)) {
      AddConnector(l1, n0, ConnMark(param));
    } else if (b.PosFB(&x) > 0 && t.PosFB(&x) > 0) {
      AddConnector(l1, x, ConnMark(param), variant == kCloseArcAfterEllipse ? li + 1 : -1);
      AddConnector(x, n0, ConnMark(param));
    } else if (variant == kCloseArcAfterArc) {
      if (t.PosFB(&n0) > 0 && b.PosFB(&l1) > 0)
        AddConnector(l1, n0, ConnMark(param));
      else if (n.IsOnLine(&l1))
        n.SetTipPoint(&l1, nullptr);
      else
        AddConnector(l1, n0, BothMarks(param));
    } else {
      AddConnector(l1, n0, ConnMark(param));
    }
  }
  return AddElem(n, param);
}

// ---------------------------------------------------------------------------
// Arcs

int CRoElemArray::ConnectDt(const DtArc* arcIn, LONG param, unsigned long flags) {
  CDtArc n(*arcIn);
  const int li = FindLastJoinable();
  if (li < 0) return AddDt(arcIn, param);
  CRoElem last;
  GetElem(li, &last);
  CRoElem ne(arcIn);
  if (n.IsCircle(1)) return ConnectFullCurve(li, last, ne, param);
  // A full circle or ellipse at the end has no tips to join to.
  const bool lastFull = (last.IsArc() && last.m_Arc.IsCircle(1)) || (last.IsEllipse() && last.m_Ellipse.IsFull(1));
  DPoint l0{0, 0}, l1{0, 0}, n0{0, 0}, n1{0, 0};
  if (lastFull || !last.GetTipPoint(&l0, &l1)) return AddDt(arcIn, param);
  n.GetTipPoint(&n0, &n1);
  const bool cancel = (flags & kJoinCancelOverlap) != 0;
  auto again = [&](unsigned long f) {
    const DtArc rec = n.GetDt();
    return ConnectDt(&rec, param, f);
  };
  auto append = [&]() {
    const DtArc rec = n.GetDt();
    return AddDt(&rec, param);
  };

  if (Same(n0, l0) && !Same(n0, n1) && !Same(l0, l1)) {
    Remove(li, 1);
    return append();
  }
  if (Same(n0, l1)) {
    if (!last.IsArc()) return append();
    const CDtArc& l = last.m_Arc;
    const DPoint lc = l.center, nc = n.center;
    const bool opposite = ZERO(l.radius - n.radius) && l.IsCW() != n.IsCW() && ZERO(lc.x - nc.x) && ZERO(lc.y - nc.y);
    if (opposite && cancel) {
      if (Same(n1, l0)) {
        Remove(li, 1);
        return -1;
      }
      if (OnArc(l, n1)) {
        SetLastEnd(li, last, n1);
        return -1;
      }
      if (OnArc(n, l0)) {
        Remove(li, 1);
        n.SetTipPoint(&l0, nullptr);
        return again(flags & kJoinCancelOverlap);
      }
    }
    return append();
  }

  if (last.IsLine()) {
    const DtLine l = last.m_Line;
    const CStLine c(&l0, Angle(l0, l1));
    if (OnSegment(l, n0)) {
      SetLastEnd(li, last, n0);
      return append();
    }
    DPoint pts[2]{};
    int k = 0;
    {
      CRoErrorDist wide(roCalErrDistGet() * 10);
      DtArc rec = n.GetDt();
      roCalInslc(&l, &rec, pts, &k);
      if (k > 1) ForwardFromStart(pts, k, n.center, n0, n.IsCW());
    }
    if (k > 0) {
      const DPoint x = pts[0];
      if (Same(x, l0) && Same(x, n1)) {
        Remove(li, 1);
        return 0;
      }
      if (Same(x, l0)) {
        Remove(li, 1);
        n.SetTipPoint(&x, nullptr);
        return again(flags & kJoinCancelOverlap);
      }
      if (Same(x, n1)) return 0;
      CDtArc moved(n);
      moved.SetTipPoint(&x, nullptr);
      if (c.PosFB(&x) < 0 || moved.GetOpenAngle() - n.GetOpenAngle() > 180) {
        AddConnector(l1, n0, BothMarks(param));
        return append();
      }
      SetLastEnd(li, last, x);
      n = moved;
      return append();
    }
    if (c.IsOnLine(&n0) && c.PosFB(&n0) > 0) {
      SetLastEnd(li, last, n0);
      return append();
    }
    if (flags & kJoinExtendCurves) {
      DPoint raw[2]{}, cand[2]{};
      DtArc rec = n.GetDt();
      const int nr = CDtLine(l).GetCrossPointEx(&rec, &raw[0], &raw[1]);
      const double open = n.GetOpenAngle();
      const bool narrow = open < 90 || ZEROANGLE(open - 90, n.radius);
      StLine te{};
      n.GetTangentLine(n.end, &te);
      const CStLine tEnd(&te);
      int m = 0;
      for (int i = 0; i < nr; ++i) {
        if (!(c.PosFB(&raw[i]) > 0)) continue;
        if (narrow && !(tEnd.PosFB(&raw[i]) > 0) && !OnArc(n, raw[i])) continue;
        cand[m++] = raw[i];
      }
      if (m > 0) {
        int pick = 0;
        if (m == 2) {
          const bool on0 = OnArc(n, cand[0]), on1 = OnArc(n, cand[1]);
          if (on0 && on1) {
            ForwardFromStart(cand, 2, n.center, n0, n.IsCW());
          } else {
            const double s0 = DistSegEnd(l, cand[0]) + DistArcStart(n, cand[0]);
            const double s1 = DistSegEnd(l, cand[1]) + DistArcStart(n, cand[1]);
            pick = ZERO(s1 - s0) ? (on1 ? 1 : 0) : (s1 < s0 ? 1 : 0);
          }
        }
        SetLastEnd(li, last, cand[pick]);
        n.SetTipPoint(&cand[pick], nullptr);
        return append();
      }
    }
    // Closing along the carrier and the arc's backward tangent.
    const CStLine b = Backward(n0, n.start, n.IsCW());
    DPoint x{0, 0};
    const StLine bRec = b;
    if (!c.GetCrossPoint(&bRec, &x)) {
      DPoint raw[2]{}, on[2]{};
      DtArc rec = n.GetDt();
      const int nr = CDtLine(l).GetCrossPointEx(&rec, &raw[0], &raw[1]);
      int m = 0;
      for (int i = 0; i < nr; ++i)
        if (OnArc(n, raw[i])) on[m++] = raw[i];
      if (m > 0) {
        const DPoint nc = n.center;
        CDPointArray::SortArray(on, m, &nc, n.start, n.IsCW() ? 0 : 1);
        SetLastEnd(li, last, on[0]);
        n.SetTipPoint(&on[0], nullptr);
      } else {
        AddConnector(l1, n0, BothMarks(param));
      }
    } else if (c.PosFB(&x) >= 0 && b.PosFB(&x) >= 0) {
      SetLastEnd(li, last, x);
      AddConnector(x, n0, ConnMark(param));
    } else if (!cancel) {
      AddConnector(l1, n0, BothMarks(param));
    } else if (c.PosFB(&x) < 0 && c.IsOnLine(&n0)) {
      Remove(li, 1);
      return again(flags);
    } else if (c.PosFB(&n0) >= 0 && b.PosFB(&l1) >= 0) {
      AddConnector(l1, n0, ConnMark(param));
    } else if (OnArc(n, l1)) {
      n.SetTipPoint(&l1, nullptr);
    } else {
      AddConnector(l1, n0, BothMarks(param));
    }
    return append();
  }

  if (last.IsArc()) {
    CDtArc& l = last.m_Arc;
    const DPoint lc = l.center, nc = n.center;
    if (OnArc(l, n0)) {
      SetLastEnd(li, last, n0);
      return append();
    }
    if (ZERO(lc.x - nc.x) && ZERO(lc.y - nc.y) && ZERO(l.radius - n.radius) && OnArc(l, n1)) {
      SetLastEnd(li, last, n1);
      return 0;
    }
    DPoint pts[2]{};
    int k = 0;
    bool atL0 = false;
    {
      CRoErrorDist wide(roCalErrDistGet() * 100);
      DtArc a = l.GetDt(), b = n.GetDt();
      roCalIns2c(&a, &b, pts, &k);
      if (k == 2) {
        if (Same(pts[1], l0)) {
          k = 1;
        } else if (Same(pts[0], l0)) {
          pts[0] = pts[1];
          k = 1;
        }
      }
      if (k == 2) ForwardFromStart(pts, 2, lc, l0, l.IsCW());
      atL0 = k == 1 && Same(pts[0], l0);
    }
    if (k == 2) {
      SetLastEnd(li, last, pts[1]);
      n.SetTipPoint(&pts[1], nullptr);
      return append();
    }
    if (k == 1) {
      if (atL0) {
        Remove(li, 1);
        return again(flags & kJoinCancelOverlap);
      }
      if (Same(pts[0], n1)) return 0;
      SetLastEnd(li, last, pts[0]);
      n.SetTipPoint(&pts[0], nullptr);
      return append();
    }
    if (OnArc(n, l1)) {
      n.SetTipPoint(&l1, nullptr);
      return append();
    }
    if (flags & kJoinExtendCurves) {
      DtArc a = l.GetDt(), b = n.GetDt();
      DPoint p[2]{};
      const int np = roCalCross2Circle(&a, &b, p);
      if (np > 0) {
        // Cost of meeting at p: the gap from one tip plus the extension of
        // the other curve along its circle.
        auto costA = [&](const DPoint& q) { return Length(q, l1) + (OnArc(n, q) ? 0 : ArcStretch(n, q, n0)); };
        auto costB = [&](const DPoint& q) { return Length(q, n0) + (OnArc(l, q) ? 0 : ArcStretch(l, l1, q)); };
        const int m = std::min(np, 2);
        int winner = 0;
        double best = costA(p[0]);
        const double costs[4] = {best, costB(p[0]), m > 1 ? costA(p[1]) : 1e308, m > 1 ? costB(p[1]) : 1e308};
        for (int i = 1; i < 4; ++i)
          if (ZEROGR(best - costs[i])) {
            best = costs[i];
            winner = i;
          }
        DPoint x = p[0];
        if (winner >= 2) {
          x = p[1];
        } else if (m == 2) {
          DPoint keep[2]{};
          int kk = 0;
          for (int i = 0; i < 2; ++i)
            if (!Same(p[i], l0)) keep[kk++] = p[i];
          if (kk == 2) {
            auto change = [&](const DPoint& q) {
              CDtArc ml(l), mn(n);
              ml.SetTipPoint(nullptr, &q);
              mn.SetTipPoint(&q, nullptr);
              return std::fabs(ml.GetLength() - l.GetLength()) + std::fabs(mn.GetLength() - n.GetLength());
            };
            x = ZEROGR(change(keep[0]) - change(keep[1])) ? keep[1] : keep[0];
          } else if (kk == 1) {
            x = keep[0];
          }
        }
        SetLastEnd(li, last, x);
        n.SetTipPoint(&x, nullptr);
        return append();
      }
    }
    CRoElem ce(&n);
    return CloseCurves(li, last, Backward(n0, n.start, n.IsCW()), n0, n.radius, kCloseArcAfterArc, ce, param);
  }

  if (last.IsEllipse()) {
    CDtEllipse& l = last.m_Ellipse;
    const DPoint lc = l.center;
    DPoint pts[4]{};
    DtArc b = n.GetDt();
    int k = l.GetCrossPoint(&b, pts);
    if (k > 1) ForwardFromStart(pts, k, lc, l0, l.IsCW());
    if (k >= 2) {
      SetLastEnd(li, last, pts[1]);
      n.SetTipPoint(&pts[1], nullptr);
      return append();
    }
    if (k == 1) {
      if (Same(pts[0], l0)) {
        Remove(li, 1);
        return again(flags & kJoinCancelOverlap);
      }
      SetLastEnd(li, last, pts[0]);
      if (Same(pts[0], n1)) return 0;
      n.SetTipPoint(&pts[0], nullptr);
      return append();
    }
    if (OnArc(n, l1)) {
      n.SetTipPoint(&l1, nullptr);
      return append();
    }
    if (OnEll(l, n0)) {
      SetLastEnd(li, last, n0);
      return append();
    }
    if (flags & kJoinExtendCurves) {
      DPoint ex[4]{};
      const int ne2 = l.GetCrossPointEx(&b, ex);
      if (ne2 > 0) {
        const DPoint nc = n.center;
        CDPointArray::SortArray(ex, ne2, &nc, n.start, n.IsCW() ? 0 : 1);
        n.SetTipPoint(&ex[0], nullptr);
        SetLastEnd(li, last, ex[0]);
        return append();
      }
    }
    CRoElem ce(&n);
    return CloseCurves(li, last, Backward(n0, n.start, n.IsCW()), n0, n.radius, kCloseArcAfterEllipse, ce, param);
  }
  return append();
}

int CRoElemArray::ConnectFullCurve(int li, CRoElem& last, CRoElem& n, LONG param) {
  DPoint pts[4]{};
  int k = 0;
  DPoint l0{0, 0}, l1{0, 0};
  last.GetTipPoint(&l0, &l1);
  const bool arcN = n.IsArc();
  if (last.IsLine()) {
    const DtLine l = last.m_Line;
    if (arcN) {
      DtArc a = n.m_Arc.GetDt();
      roCalInslc(&l, &a, pts, &k);
    } else {
      DtEllipse e = n.m_Ellipse.GetDt();
      k = CDtLine::GetCrossPointLE(&l, &e, &pts[0], &pts[1], nullptr);
    }
    if (k > 1) CDPointArray::SortArray(pts, k, atan2d(l.end.y - l.start.y, l.end.x - l.start.x));
  } else if (last.IsArc() || last.IsEllipse()) {
    DtArc la = last.m_Arc.GetDt();
    DtEllipse le = last.m_Ellipse.GetDt();
    if (arcN) {
      DtArc a = n.m_Arc.GetDt();
      if (last.IsArc())
        roCalIns2c(&la, &a, pts, &k);
      else
        k = last.m_Ellipse.GetCrossPoint(&a, pts);
    } else {
      DtEllipse e = n.m_Ellipse.GetDt();
      if (last.IsArc())
        roCalInsce(&la, &e, pts, &k);
      else
        roCalIns2e(&le, &e, pts, &k);
    }
    const DPoint c = last.IsArc() ? DPoint(last.m_Arc.center) : DPoint(last.m_Ellipse.center);
    const bool cw = last.IsArc() ? last.m_Arc.IsCW() : last.m_Ellipse.IsCW();
    if (k > 1) BackFromEnd(pts, k, c, l1, cw);
  }
  if (k <= 0) return -1;
  SetLastEnd(li, last, pts[0]);
  n.SetTipPoint(&pts[0], nullptr);
  return AddElem(n, param);
}

// ---------------------------------------------------------------------------
// Elliptic arcs

int CRoElemArray::ConnectDt(const DtEllipse* ellIn, LONG param, unsigned long flags) {
  CRoElem n(ellIn);
  CDtEllipse& ne = n.m_Ellipse;
  const int li = FindLastJoinable();
  if (li < 0) return AddDt(ellIn, param);
  CRoElem last;
  GetElem(li, &last);
  if (ne.IsFull(1)) return ConnectFullCurve(li, last, n, param);
  const bool lastFull = (last.IsArc() && last.m_Arc.IsCircle(1)) || (last.IsEllipse() && last.m_Ellipse.IsFull(1));
  DPoint l0{0, 0}, l1{0, 0}, n0{0, 0}, n1{0, 0};
  if (lastFull || !last.GetTipPoint(&l0, &l1)) return AddDt(ellIn, param);
  ne.GetTipPoint(&n0, &n1);
  const bool cancel = (flags & kJoinCancelOverlap) != 0;
  auto again = [&]() {
    const DtEllipse rec = ne.GetDt();
    return ConnectDt(&rec, param, flags & kJoinCancelOverlap);
  };
  auto append = [&]() { return AddElem(n, param); };
  const double nr = ne.radius1;

  if (Same(n0, l0)) {
    Remove(li, 1);
    return append();
  }
  if (Same(n0, l1)) {
    if (!last.IsEllipse()) return append();
    const CDtEllipse& l = last.m_Ellipse;
    const DPoint lc = l.center, nc = ne.center;
    const bool opposite = ZERO(l.radius1 - ne.radius1) && ZERO(l.radius2 - ne.radius2) &&
                          ZEROANGLE(roCaAngleSub(l.rotation, ne.rotation), nr) && l.IsCW() != ne.IsCW() &&
                          ZERO(lc.x - nc.x) && ZERO(lc.y - nc.y);
    if (opposite && cancel) {
      if (Same(n1, l0)) {
        Remove(li, 1);
        return -1;
      }
      if (OnEll(l, n1)) {
        SetLastEnd(li, last, n1);
        return -1;
      }
      if (OnEll(ne, l0)) {
        Remove(li, 1);
        ne.SetTipPoint(&l0, nullptr);
        return again();
      }
    }
    return append();
  }

  const DtEllipse nrec = ne.GetDt();
  if (last.IsLine()) {
    const DtLine l = last.m_Line;
    DPoint pts[2]{};
    const int k = CDtLine::GetCrossPointLE(&l, &nrec, &pts[0], &pts[1], nullptr);
    if (k > 1) CDPointArray::SortArray(pts, k, atan2d(l1.y - l0.y, l1.x - l0.x));
    if (k > 0) {
      const DPoint x = pts[0];
      if (Same(x, l0)) {
        Remove(li, 1);
        if (Same(x, n1)) return 0;
        ne.SetTipPoint(&x, nullptr);
        return again();
      }
      SetLastEnd(li, last, x);
      if (Same(x, n1)) return 0;
      ne.SetTipPoint(&x, nullptr);
      return append();
    }
    DPoint tp{0, 0};
    double dir = 0;
    ne.GetTangentVector(ne.start, &tp, &dir);
    const CStLine tn(&tp, dir), c(&l0, atan2d(l1.y - l0.y, l1.x - l0.x));
    DPoint x{0, 0};
    const StLine tnRec = tn;
    if (!c.GetCrossPoint(&tnRec, &x)) {
      AddConnector(l1, n0, ConnMark(param));
    } else if (c.PosFB(&x) >= 0 && tn.PosFB(&x) <= 0) {
      SetLastEnd(li, last, x);
      AddConnector(x, n0, ConnMark(param));
    } else {
      AddConnector(l1, n0, BothMarks(param));
    }
    return append();
  }

  if (last.IsArc() || last.IsEllipse()) {
    const bool arcL = last.IsArc();
    DPoint pts[4]{};
    int k = 0;
    if (arcL) {
      DtArc la = last.m_Arc.GetDt();
      roCalInsce(&la, &nrec, pts, &k);
    } else {
      DtEllipse le = last.m_Ellipse.GetDt();
      roCalIns2e(&le, &nrec, pts, &k);
    }
    const DPoint lc = arcL ? DPoint(last.m_Arc.center) : DPoint(last.m_Ellipse.center);
    const bool lcw = arcL ? last.m_Arc.IsCW() : last.m_Ellipse.IsCW();
    if (k > 1) ForwardFromStart(pts, k, lc, l0, lcw);
    if (k >= 2) {
      SetLastEnd(li, last, pts[1]);
      ne.SetTipPoint(&pts[1], nullptr);
      return append();
    }
    if (k == 1) {
      if (Same(pts[0], l0)) {
        Remove(li, 1);
        return again();
      }
      SetLastEnd(li, last, pts[0]);
      if (Same(pts[0], n1)) return 0;
      ne.SetTipPoint(&pts[0], nullptr);
      return append();
    }
    if (OnEll(ne, l1)) {
      ne.SetTipPoint(&l1, nullptr);
      return append();
    }
    if (last.IsOnLine(&n0)) {
      SetLastEnd(li, last, n0);
      return append();
    }
    return CloseCurves(li, last, Backward(n0, ne.start, ne.IsCW()), n0, nr, kCloseOther, n, param);
  }
  return append();
}

int CRoElemArray::ConnectElemCurve(const CRoElem& e, LONG param, unsigned long flags) {
  if (e.IsArc()) {
    const DtArc a = e.m_Arc.GetDt();
    return ConnectDt(&a, param, flags);
  }
  if (e.IsEllipse()) {
    const DtEllipse el = e.m_Ellipse.GetDt();
    return ConnectDt(&el, param, flags);
  }
  return -1;
}
