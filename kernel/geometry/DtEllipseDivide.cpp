// Elliptic arc division and binding, crossings with arcs and ellipses, the
// perpendicular foot and tangents.
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalEllipseTangent.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtPoint.h"

namespace DtEllipseDivide_detail {

DtEllipse Normalized(DtEllipse e) {
  roCalElpArcAngle(0, &e);
  return e;
}

// The whole ellipse: angles 0 and 360, bit 1 set.
DtEllipse Whole(DtEllipse e) {
  e.start = 0;
  e.end = 360;
  e.flags = static_cast<uint16_t>(e.flags | DTARC_FULL);
  return e;
}

DtEllipse WithFull(DtEllipse e) {
  e.flags = static_cast<uint16_t>(e.flags | DTARC_FULL);
  return e;
}

}  // namespace DtEllipseDivide_detail

int CDtEllipse::Divide(const DPoint* p, DtEllipse* first, DtEllipse* second) const {
  using DtEllipseDivide_detail::Normalized;
  if (flags & DTARC_FULL) return 0;
  DtEllipse me = GetDt();
  double t = 0;
  if (!roCalElpDeg(&me, p, &t) || !std::isfinite(t)) return 0;
  double a = 0, b = 0;
  roCalElpArcAngleCCW(&me, &a, &b);
  if (!roCalAngleCorrect(a, b, radius1, &t)) return 0;
  DtEllipse f = me, g = me;
  f.flags = g.flags = static_cast<uint16_t>(me.flags & ~DTARC_FULL);
  f.end = t;
  g.start = t;
  *first = Normalized(f);
  *second = Normalized(g);
  return 1;
}

int CDtEllipse::Divide(DtEllipse* first, DtEllipse* second) const {
  DtEllipse me = GetDt();
  double a = 0, b = 0;
  const bool full = roCalElpArcAngleCCW(&me, &a, &b) == 0;
  if (full) {
    a = me.start;
    b = me.start + 360;
  }
  const double m = a + (b - a) / 2;
  DtEllipse f = me, g = me;
  f.flags = g.flags = static_cast<uint16_t>(me.flags & ~DTARC_FULL);
  f.end = m;
  g.start = m;
  if (full) g.end = me.start + 360;
  *first = f;
  *second = g;
  return 1;
}

int CDtEllipse::Divide(const DtEllipse* cut, DtEllipse* first, DtEllipse* second) const {
  using DtEllipseDivide_detail::Normalized;
  CDtEllipse c(*cut);
  if (c.flags & DTARC_FULL) return 0;
  if (c.GetOpenAngle() > 360 - CDtArc::AngleTol(c.radius2)) return 0;
  if (c.IsCW() != IsCW()) c.Turn();
  DPoint CS{0, 0}, CE{0, 0};
  c.GetTipPoint(&CS, &CE);
  DtEllipse me = GetDt(), cr = c.GetDt();
  if ((flags & DTARC_FULL) || GetOpenAngle() > 360 - CDtArc::AngleTol(radius2)) {
    double ts = 0, te = 0;
    if (!roCalElpDeg(&me, &CE, &ts) || !roCalElpDeg(&me, &CS, &te)) return 0;
    DtEllipse piece = me;
    piece.flags = static_cast<uint16_t>(piece.flags & ~DTARC_FULL);
    piece.start = ts;
    piece.end = te;
    *first = Normalized(piece);
    return 1;
  }
  DPoint S{0, 0}, E{0, 0};
  GetTipPoint(&S, &E);
  const bool sIn = roCalOnelp(&cr, &S) != 0;
  const bool eIn = roCalOnelp(&cr, &E) != 0;
  if (sIn && eIn) {
    DtEllipse k = cr;
    k.start = cr.end;
    k.end = cr.start;
    CDtEllipse ck(Normalized(k));
    if (ZERO(ck.GetLength())) return 0;
    const DPoint m = ck.GetMiddlePoint();
    if (!roCalOnelp(&me, &m)) return 0;
    *first = ck.GetDt();
    return 1;
  }
  if (sIn || eIn) {
    CDtEllipse c1(me), c2(me);
    if (sIn) {
      if (!c1.SetTipPoint(&CS, nullptr) || !c2.SetTipPoint(&CE, nullptr)) return 0;
    } else {
      if (!c1.SetTipPoint(nullptr, &CS) || !c2.SetTipPoint(nullptr, &CE)) return 0;
    }
    *first = c2.GetLength() < c1.GetLength() ? c2.GetDt() : c1.GetDt();
    return 1;
  }
  if (!roCalOnelp(&me, &CS) || !roCalOnelp(&me, &CE)) return 0;
  CDtEllipse f(me), g(me);
  if (!f.SetTipPoint(nullptr, &CS) || !g.SetTipPoint(&CE, nullptr)) return 0;
  *first = f.GetDt();
  *second = g.GetDt();
  return 2;
}

int CDtEllipse::Bind(const DtEllipse* other, int mode) {
  DtEllipse a = GetDt(), out = a;
  if (roBindEllipse(mode, &a, other, roCalErrDistGet(), &out) != 0) return 0;
  DtEllipse::operator=(out);
  return 1;
}

int CDtEllipse::GetCrossPoint(const DtArc* arc, DPoint* pts, int* fl) const {
  using DtEllipseDivide_detail::WithFull;
  DtEllipse me = GetDt();
  DtArc a = *arc;
  DPoint found[4]{};
  int n = 0;
  if (!fl) {
    if (!roCalInsce(&a, &me, found, &n) || n < 0) return 0;
    if (n > 4) n = 4;
    const DPoint c = a.center;
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (ZERO(CDtPoint::GetDistance(&found[i], &c) - a.radius)) pts[k++] = found[i];
    return k;
  }
  DtArc fa = a;
  fa.flags = static_cast<uint16_t>(fa.flags | DTARC_FULL);
  const DtEllipse fe = WithFull(me);
  if (!roCalInsce(&fa, &fe, found, &n) || n < 0) return 0;
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) {
    pts[i] = found[i];
    fl[i] = (roCalOnelp(&me, &found[i]) && roCalOnArc(&a, &found[i])) ? 1 : 0;
  }
  return n;
}

int CDtEllipse::GetCrossPoint(const DtEllipse* other, DPoint* pts, int* fl) const {
  using DtEllipseDivide_detail::Whole;
  DtEllipse me = GetDt(), o = *other;
  DPoint found[4]{};
  int n = 0;
  if (!fl) {
    if (!roCalIns2e(&o, &me, found, &n) || n < 0) return 0;
  } else {
    const DtEllipse wo = Whole(o), wm = Whole(me);
    if (!roCalIns2e(&wo, &wm, found, &n) || n < 0) return 0;
  }
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) {
    pts[i] = found[i];
    if (fl) fl[i] = (roCalOnelp(&me, &found[i]) && roCalOnelp(&o, &found[i])) ? 1 : 0;
  }
  return n;
}

int CDtEllipse::GetCrossPointEx(const DtLine* l, DPoint* pts) const {
  const DtEllipse w = DtEllipseDivide_detail::Whole(GetDt());
  DtLine line = *l;
  DPoint found[2]{};
  int n = 0;
  if (!roCalInsleExt(&line, &w, found, &n) || n < 0) return 0;
  if (n > 2) n = 2;
  for (int i = 0; i < n; ++i) pts[i] = found[i];
  return n;
}

int CDtEllipse::GetCrossPointEx(const DtArc* arc, DPoint* pts) const {
  DtArc fa = *arc;
  fa.flags = static_cast<uint16_t>(fa.flags | DTARC_FULL);
  const DtEllipse fe = DtEllipseDivide_detail::WithFull(GetDt());
  DPoint found[4]{};
  int n = 0;
  if (!roCalInsce(&fa, &fe, found, &n) || n < 0) return 0;
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) pts[i] = found[i];
  return n;
}

int CDtEllipse::GetCrossPointEx(const DtEllipse* other, DPoint* pts) const {
  using DtEllipseDivide_detail::Whole;
  const DtEllipse wm = Whole(GetDt()), wo = Whole(*other);
  DPoint found[4]{};
  int n = 0;
  if (!roCalIns2e(&wm, &wo, found, &n) || n < 0) return 0;
  if (n > 4) n = 4;
  for (int i = 0; i < n; ++i) pts[i] = found[i];
  return n;
}

int CDtEllipse::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  DtEllipse me = GetDt();
  DPoint feet[2]{};
  double own = 0;
  double* d = distance ? distance : &own;
  const int n = roEllpsPer(p, &me, feet, d);
  if (n == 1) {
    if (foot) *foot = feet[0];
    return roCalOnelp(&me, &feet[0]) ? 0 : 1;
  }
  if (n >= 2) {
    for (int i = 0; i < 2; ++i)
      if (roCalOnelp(&me, &feet[i])) {
        if (foot) *foot = feet[i];
        return 0;
      }
    return 1;
  }
  // The service found no foot: its feet are not read. Equal radii make a circle.
  if (std::fabs(radius1 - radius2) < roCalErrDistGet()) {
    DtArc a{me.center, me.radius1, me.start + me.rotation, me.end + me.rotation, me.flags};
    roCalArcAngle(0, &a);
    return CDtArc(a).Perln(p, foot, distance);
  }
  return 0;
}

int CDtEllipse::GetTangentVector(double t, DPoint* point, double* direction) const {
  const double tol = roCalErrDistGet();
  if (!(radius1 >= tol) || !(radius2 >= tol)) return 0;
  // The long-short form: semi-axes A >= B, its rotation within [-360, 360].
  const DtEllipse me = GetDt();
  DtEllipse ls = me;
  if (roEllipseConvLS(&me, &ls)) t -= 90;
  const double A = ls.radius1, B = ls.radius2, rho = ls.rotation;
  const double k = B / A;
  const double cr = cosd(rho), sr = sind(rho);
  const double lx = A * cosd(t), ly = B * sind(t);
  const DPoint c = center;
  if (point) *point = DPoint{c.x + cr * lx - sr * ly, c.y + sr * lx + cr * ly};
  if (direction) {
    const double phi = atan2d(k * cosd(t), -sind(t));
    double dir = rho + phi + ((flags & DTARC_CW) ? 540 : 360);
    if (dir > 360) dir -= 360;
    *direction = dir;
  }
  return 1;
}

void CDtEllipse::GetTangentLine(double t, StLine* out) const {
  DPoint p = out->point;
  double a = out->angle;
  GetTangentVector(t, &p, &a);
  out->point = p;
  out->angle = a;
}

int CDtEllipse::GetTipTangentVector(StLine* s, StLine* e) const {
  StLine ls{{0, 0}, 0}, le{{0, 0}, 0};
  DPoint p{0, 0};
  double a = 0;
  if (!GetTangentVector(start, &p, &a)) return 0;
  ls = StLine{p, a};
  if (!GetTangentVector(end, &p, &a)) return 0;
  le = StLine{p, a};
  if (s) *s = ls;
  if (e) *e = le;
  return 1;
}

void CDtEllipse::GetTipTangentLine(StLine* s, StLine* e) const { GetTipTangentVector(s, e); }

int CDtEllipse::GetTangentLine(const DPoint* p, DPoint* out) const {
  DtEllipse me = GetDt(), ls = me;
  roEllipseConvLS(&me, &ls);
  const DPoint c = ls.center;
  DPoint t1{0, 0}, t2{0, 0};
  if (roCalElpTangentLine(p, &c, &t1, &t2, 2 * ls.radius1, 2 * ls.radius2, ls.rotation) != 2) return 0;
  out[0] = t1;
  out[1] = t2;
  return 1;
}

void CDtEllipse::GetTangentPoint(double direction, DPoint* out) const {
  DtEllipse me = GetDt(), ls = me;
  roEllipseConvLS(&me, &ls);
  const DPoint c = ls.center;
  roCalElpTangent(2 * ls.radius1, 2 * ls.radius2, ls.rotation, direction, &c, &out[0], &out[1]);
}
