// Arc division (at a point, at an angle, into halves, by another arc's range)
// and the joining of arcs that continue each other.
#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalLine.h"
#include "geometry/DtArc.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

namespace DtArcDivide_detail {

bool SameTip(const DPoint& a, const DPoint& b) {
  const double t = roCalErrDistGet();
  return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t;
}

DtArc Normalized(DtArc a) {
  roCalArcAngle(0, &a);
  return a;
}

// Span of the counter-clockwise pair in degrees.
double Span(const DtArc& arc) {
  DtArc a = arc;
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  return e - s;
}

// Arc x lies on the circle of y within t.
bool OnCircle(const DtArc& x, const DtArc& y, double t) {
  const DPoint xc = x.center, yc = y.center;
  const double xr = x.radius, yr = y.radius;
  if (std::fabs(xc.x - yc.x) < t && std::fabs(xc.y - yc.y) < t && std::fabs(xr - yr) < t) return true;
  CDtArc cx(x);
  DPoint s{0, 0}, e{0, 0};
  if (!cx.GetTipPoint(&s, &e)) return false;
  if (!(std::fabs(CDtPoint::GetDistance(&s, &yc) - yr) <= t)) return false;
  if (!(std::fabs(CDtPoint::GetDistance(&e, &yc) - yr) <= t)) return false;
  const CStLine ray(&yc, atan2d(xc.y - yc.y, xc.x - yc.x));
  DPoint p[2]{};
  const int n = ray.GetCrossPoint(&x, &p[0], &p[1]);
  for (int i = 0; i < n; ++i) {
    if (ray.PosFB(&p[i]) < 0) continue;
    if (!(std::fabs(CDtPoint::GetDistance(&p[i], &yc) - yr) <= t)) return false;
  }
  return true;
}

}  // namespace DtArcDivide_detail

int CDtArc::Divide(const DPoint* p, DtArc* first, DtArc* second) const {
  using DtArcDivide_detail::SameTip;
  if (flags & DTARC_FULL) return 0;
  const DPoint c = center;
  if (!ZERO(CDtPoint::GetDistance(p, &c) - radius)) return 0;
  DPoint s{0, 0}, e{0, 0};
  GetTipPoint(&s, &e);
  if (SameTip(*p, s) || SameTip(*p, e)) return 0;
  return Divide(atan2d(p->y - c.y, p->x - c.x), first, second);
}

int CDtArc::Divide(double angle, DtArc* first, DtArc* second) const {
  if (flags & DTARC_FULL) return 0;
  if (!std::isfinite(angle)) return 0;
  DtArc me = GetDt();
  double a = 0, b = 0;
  roCalArcAngleCCW(&me, &a, &b);
  roCalArcAngle360(&a, &b);
  if (!roCalAngleCorrect(a, b, radius, &angle)) return 0;
  if (ZEROANGLE(roCaAngleSub(me.start, angle), radius)) return 0;
  DtArc f = me;
  f.end = angle;
  *first = DtArcDivide_detail::Normalized(f);
  if (ZEROANGLE(roCaAngleSub(me.end, angle), radius)) return 0;
  DtArc g = me;
  g.start = angle;
  *second = DtArcDivide_detail::Normalized(g);
  return 1;
}

int CDtArc::Divide(DtArc* first, DtArc* second) const {
  DtArc me = GetDt();
  double a = 0, b = 0;
  const bool full = roCalArcAngleCCW(&me, &a, &b) == 0;
  if (full) {
    a = me.start;
    b = me.start + 360;
  }
  const double m = a + (b - a) / 2;
  DtArc f = me, g = me;
  f.flags = g.flags = static_cast<uint16_t>(me.flags & ~DTARC_FULL);
  f.end = m;
  g.start = m;
  if (full) g.end = me.start + 360;
  *first = f;
  *second = g;
  return 1;
}

int CDtArc::Divide(const DtArc* cut, DtArc* first, DtArc* second) const {
  using DtArcDivide_detail::Normalized;
  CDtArc c(*cut);
  if (c.flags & DTARC_FULL) return 0;
  if (c.GetOpenAngle() > 360 - AngleTol(c.radius)) return 0;
  if (c.IsCW() != IsCW()) c.Turn();
  if ((flags & DTARC_FULL) || GetOpenAngle() > 360 - AngleTol(radius)) {
    DtArc piece = GetDt();
    piece.flags = static_cast<uint16_t>(piece.flags & ~DTARC_FULL);
    piece.start = c.end;
    piece.end = c.start;
    *first = Normalized(piece);
    return 1;
  }
  DPoint S{0, 0}, E{0, 0}, CS{0, 0}, CE{0, 0};
  GetTipPoint(&S, &E);
  c.GetTipPoint(&CS, &CE);
  DtArc cr = c.GetDt(), me = GetDt();
  const bool sIn = roCalOnArc(&cr, &S) != 0;
  const bool eIn = roCalOnArc(&cr, &E) != 0;
  if (sIn && eIn) {
    DtArc k = cr;
    k.start = cr.end;
    k.end = cr.start;
    k = Normalized(k);
    const DPoint m = CDtArc(k).GetMiddlePoint();
    if (!roCalOnArc(&me, &m)) return 0;
    *first = k;
    return 1;
  }
  if (sIn) {
    CDtArc c1(me), c2(me);
    c1.SetTipPoint(&CS, nullptr);
    c2.SetTipPoint(&CE, nullptr);
    const double l1 = DtArcDivide_detail::Span(c1) * c1.radius;
    const double l2 = DtArcDivide_detail::Span(c2) * c2.radius;
    *first = l2 < l1 ? c2.GetDt() : c1.GetDt();
    return 1;
  }
  if (eIn) {
    CDtArc c1(me), c2(me);
    c1.SetTipPoint(nullptr, &CS);
    c2.SetTipPoint(nullptr, &CE);
    *first = c2.GetLength() < c1.GetLength() ? c2.GetDt() : c1.GetDt();
    return 1;
  }
  if (!roCalOnArc(&me, &CS) || !roCalOnArc(&me, &CE)) return 0;
  CDtArc f(me), g(me);
  f.SetTipPoint(nullptr, &CS);
  g.SetTipPoint(&CE, nullptr);
  *first = f.GetDt();
  *second = g.GetDt();
  return 2;
}

int CDtArc::Bind(const DtArc* other, int mode) {
  DtArc a = GetDt(), out = a;
  if (roBindArc(mode, &a, other, roCalErrDistGet(), &out) != 0) return 0;
  DtArc::operator=(out);
  return 1;
}

int CDtArc::Bind2(const DtArc* following, double tolerance) {
  using namespace DtArcDivide_detail;
  const double t = tolerance > 0 ? tolerance : roCalErrDistGet();
  const CDtArc next(*following);
  if (IsCW() != next.IsCW()) return 0;
  DPoint S1{0, 0}, E1{0, 0}, S2{0, 0}, E2{0, 0};
  if (!GetTipPoint(&S1, &E1) || !next.GetTipPoint(&S2, &E2)) return 0;
  if (!SameTip(E1, S2)) return 0;
  const DPoint c1 = center, c2 = next.center;
  if (ZERO(c1.x - c2.x) && ZERO(c1.y - c2.y)) {
    CDtArc r(GetDt());
    if (SameTip(S1, E2)) {
      r.end = r.IsCW() ? r.start - 360 : r.start + 360;
    } else {
      DtArc me = GetDt();
      if (roCalOnArc(&me, &E2)) return 0;
      const double on = next.GetOpenAngle();
      if (on > 0 && GetOpenAngle() / on >= 0.3) {
        r.SetTipPoint(nullptr, &E2);
      } else {
        r = next;
        r.SetTipPoint(&S1, nullptr);
      }
    }
    DtArc rr = r.GetDt();
    DtArc::operator=(Normalized(rr));
    return 1;
  }
  const DtArc me = GetDt(), nx = next.GetDt();
  const double L1 = Span(me) * 2 * M_PI * radius / 360;
  const double L2 = Span(nx) * 2 * M_PI * next.radius / 360;
  const DPoint M1 = GetMiddlePoint(), M2 = next.GetMiddlePoint();
  DtArc R{};
  double q = 0;
  bool general = false;
  if (L2 < L1) {
    if (!OnCircle(nx, me, t)) return 0;
    q = L2 / L1;
    if (q < 0.01) {
      CDtArc r(me);
      r.SetTipPoint(nullptr, &E2);
      R = r.GetDt();
    } else if (q < 0.3) {
      if (!roCalArc3p(&S1, &M1, &E2, &R)) return 0;
    } else {
      general = true;
    }
  } else {
    if (!(L2 > 0)) return 0;
    if (!OnCircle(me, nx, t)) return 0;
    q = L1 / L2;
    if (q < 0.01) {
      CDtArc r(nx);
      r.SetTipPoint(&S1, nullptr);
      R = r.GetDt();
    } else if (q < 0.3) {
      if (!roCalArc3p(&S1, &M2, &E2, &R)) return 0;
    } else {
      general = true;
    }
  }
  if (general) {
    if (!SameTip(S1, E2)) {
      if (!roCalArc3p(&S1, &E1, &E2, &R)) return 0;
    } else {
      if (!roCalArc3p(&S1, &E1, &M2, &R)) return 0;
      R.end = (R.flags & DTARC_CW) ? R.start - 360 : R.start + 360;
      R = Normalized(R);
    }
  }
  if (!(q >= 0.01) && !(q < 0.01)) return 0;  // not a number
  if (q >= 0.01) {
    for (const DtArc* x : {&me, &nx}) {
      const bool ok = x->radius >= R.radius ? OnCircle(R, *x, t) : OnCircle(*x, R, t);
      if (!ok) return 0;
    }
  }
  if (((R.flags & DTARC_CW) != 0) != (IsCW() != 0)) {
    const double s = R.start;
    R.start = R.end;
    R.end = s;
    R.flags = static_cast<uint16_t>(R.flags ^ DTARC_CW);
  }
  DtArc::operator=(R);
  return 1;
}
