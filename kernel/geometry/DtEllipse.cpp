#include "geometry/DtEllipse.h"

#include <climits>
#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "geometry/roArcRange.h"
#include "geometry/DtArc.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

CDtEllipse::CDtEllipse(const DPoint* c, double r1, double r2, double rot, double s, double e, int full, int cw)
    : DtEllipse{{0, 0}, 0, 0, 0, 0, 0, 0} {
  SetDt(c, r1, r2, rot, s, e, full, cw);
}

void CDtEllipse::SetDt(const DPoint* c, double r1, double r2, double rot, double s, double e, int full, int cw) {
  center = *c;
  radius1 = r1;
  radius2 = r2;
  rotation = rot;
  start = s;
  end = e;
  flags = static_cast<uint16_t>((full ? DTARC_FULL : 0) | (cw ? DTARC_CW : 0));
}

void CDtEllipse::GetDt(DPoint* c, double* r1, double* r2, double* rot, double* s, double* e, int* full,
                       int* cw) const {
  *c = center;
  *r1 = radius1;
  *r2 = radius2;
  *rot = rotation;
  *s = start;
  *e = end;
  if (full) *full = (flags & DTARC_FULL) ? 1 : 0;
  if (cw) *cw = (flags & DTARC_CW) ? 1 : 0;
}

int CDtEllipse::operator==(const CDtEllipse& o) const {
  double d = CDtArc::AngleTol(radius1);
  return ZERO(center.x - o.center.x) && ZERO(center.y - o.center.y) && ZERO(radius1 - o.radius1) &&
         ZERO(radius2 - o.radius2) && std::fabs(roCaAngleSub(rotation, o.rotation)) <= d &&
         std::fabs(roCaAngleSub(start, o.start)) <= d && std::fabs(roCaAngleSub(end, o.end)) <= d &&
         flags == o.flags;
}

CDtEllipse& CDtEllipse::operator+=(const DPoint& v) {
  center.x += v.x;
  center.y += v.y;
  return *this;
}
CDtEllipse& CDtEllipse::operator-=(const DPoint& v) {
  center.x -= v.x;
  center.y -= v.y;
  return *this;
}
CDtEllipse& CDtEllipse::operator*=(double k) {
  center.x *= k;
  center.y *= k;
  radius1 *= k;
  radius2 *= k;
  return *this;
}
CDtEllipse& CDtEllipse::operator*=(DPoint s) {
  roZoomDtEllipse(nullptr, &s, this);
  return *this;
}
CDtEllipse& CDtEllipse::operator/=(DPoint s) {
  center.x /= s.x;
  center.y /= s.y;
  double m = std::fmin(s.x, s.y);
  radius1 /= m;
  radius2 /= m;
  return *this;
}

void CDtEllipse::Move(double angle, double distance) {
  // The record is packed: copy the centre by fields, never by reference.
  CDtPoint c(center.x, center.y);
  c.Move(angle, distance);
  center.x = c.x;
  center.y = c.y;
}

void CDtEllipse::Rote(const DPoint* c, double angle) { roRoteDtEllipse(c, angle, this); }

void CDtEllipse::Zoom(const DPoint* scale, const DPoint* c) { roZoomDtEllipse(c, scale, this); }

int CDtEllipse::Scale(DtEllipse* e, const DPoint& s) {
  roZoomDtEllipse(nullptr, &s, e);
  return ZERO(e->radius1 - e->radius2) ? 0 : 1;
}

void CDtEllipse::Mirr(const DtLine* axis) { roMirrDtEllipse(axis, this); }

void CDtEllipse::Mirr(const StLine* axis) {
  DtLine l = roGeoStLineCarrier(axis);
  Mirr(&l);
}

int CDtEllipse::IsFull(int check) const {
  if (flags & DTARC_FULL) return 1;
  if (!check) return 0;
  return GetOpenAngle() > 360 - CDtArc::AngleTol(radius2);
}

void CDtEllipse::GetAngleCCW(double* a, double* b) const { roArcRange::GetCCW<DtEllipse>(*this, a, b); }

void CDtEllipse::Normalize() {
  DtEllipse e = GetDt();
  roCalElpArcAngle(0, &e);
  DtEllipse::operator=(e);
}

double CDtEllipse::GetOpenAngle() const { return roArcRange::OpenAngle<DtEllipse>(*this); }

int CDtEllipse::SetOpenAngle(double angle, int fromEnd) {
  roArcRange::SetOpen<DtEllipse>(*this, angle, fromEnd);
  Normalize();
  return std::fabs(angle) <= 360 + EPD(radius1) ? 1 : 0;
}

double CDtEllipse::GetAngle(const DPoint* p) const {
  DtEllipse e = GetDt();
  double t = 0;
  if (!roCalElpDeg(&e, p, &t) || !std::isfinite(t)) return -360;
  if (t < 0) t += 360 * std::ceil(-t / 360);
  // An angle so large that a step of 360 is lost in its rounding.
  if (t < 0) t = std::fmod(t, 360.0) + 360.0;
  return t;
}

void CDtEllipse::GetPoint(double t, DPoint* p) const {
  DtEllipse e = GetDt();
  roCalElpCdEx(&e, t, p);
}

void CDtEllipse::GetMiddlePoint(DPoint* p) const { *p = GetMiddlePoint(); }
DPoint CDtEllipse::GetMiddlePoint() const {
  double a = 0, b = 0;
  GetAngleCCW(&a, &b);
  DPoint p{0, 0};
  GetPoint((a + b) / 2, &p);
  return p;
}

int CDtEllipse::GetTipPoint(DPoint* s, DPoint* e) const {
  if (flags & DTARC_FULL) return 0;
  DtEllipse el = GetDt();
  DPoint pts[2]{};
  roCalElpCd(&el, pts);
  if (s) *s = pts[0];
  if (e) *e = pts[1];
  return 1;
}

int CDtEllipse::SetTipPoint(const DPoint* s, const DPoint* e) {
  DtEllipse el = GetDt();
  bool full = (flags & DTARC_FULL) != 0;
  double ns = start, ne = end;
  if (s) {
    if (!roCalElpDeg(&el, s, &ns)) return 0;
    if (full && !e) ne = ns + 360;
  }
  if (e) {
    if (!roCalElpDeg(&el, e, &ne)) return 0;
    if (full && !s) ns = ne - 360;
  }
  start = ns;
  end = ne;
  flags = static_cast<uint16_t>(flags & ~DTARC_FULL);
  Normalize();
  return 1;
}

int CDtEllipse::IsZero() const {
  if (radius1 < roCalErrDistGet() && radius2 < roCalErrDistGet()) return 1;
  if (flags & DTARC_FULL) return 0;
  DtEllipse e = GetDt();
  double s = 0, en = 0;
  roCalElpArcAngleCCW(&e, &s, &en);
  return ZEROANGLE(en - s, radius1);
}

int CDtEllipse::IsOnLine(const DPoint* p, int fullOnly) const {
  DtEllipse e = GetDt();
  if (fullOnly) e.flags = static_cast<uint16_t>(e.flags | DTARC_FULL);
  return roCalOnelp(&e, p) ? 1 : 0;
}

int CDtEllipse::IsInSide(const DPoint* p) const {
  DtEllipse e = GetDt();
  if (roCalOnelp(&e, p)) return 1;
  DtEllipse full = e;
  full.flags = DTARC_FULL;
  DtLine toCenter{*p, DPoint(e.center)};
  DPoint a{}, b{};
  return CDtLine::GetCrossPointLE(&toCenter, &full, &a, &b, nullptr) == 0 ? 1 : 0;
}

int CDtEllipse::IsInSideArea(const DPoint* p, int sector) const {
  if ((flags & DTARC_FULL) || GetOpenAngle() > 360 - CDtArc::AngleTol(radius2)) return IsInSide(p);
  if (!IsInSide(p)) return 0;
  if (sector == 0) {
    DPoint s{}, e{};
    GetTipPoint(&s, &e);
    int side = 0;
    roCalPoslnCore(&s, &e, p, &side);
    return (flags & DTARC_CW) ? (side <= 0) : (side >= 0);
  }
  DPoint c = center;
  if (CDtPoint::Compare(p, &c)) return 1;
  DtEllipse ls{};
  roEllipseConvLS(this, &ls);
  double pair[2] = {0, 0};
  if (ls.flags & DTARC_CW) {
    pair[0] = ls.end;
    pair[1] = ls.start;
  } else {
    pair[0] = ls.start;
    pair[1] = ls.end;
  }
  roCalArcAngle360(&pair[0], &pair[1]);
  // The slice is bounded by the rays to the tips: their directions, not the
  // parametric angles, are what the point's direction is compared with. The
  // direction of P(t) lies in t's quadrant, so each keeps t's turn.
  for (double& t : pair) {
    double shift = atan2d(ls.radius2 * sind(t), ls.radius1 * cosd(t)) - t;
    shift -= 360.0 * std::floor((shift + 180.0) / 360.0);
    if (std::isfinite(shift)) t += shift;
  }
  double rho = ls.rotation;
  return roCalElpChkAngle(pair, &c, p, rho) == 0 ? 1 : 0;
}

int CDtEllipse::IsBetweenAngle(double t) const {
  double a = 0, b = 0;
  GetAngleCCW(&a, &b);
  return roCalChkdegrCore(a, b, t, radius1) == 0 ? 1 : 0;
}

int CDtEllipse::NormalizeArc(DtArc* arc) const {
  double tol = roCalErrDistGet();
  if (std::fabs(radius1 - radius2) >= tol || radius1 < tol || radius2 < tol) return 0;
  DtArc a{DPoint(center), radius1, start + rotation, end + rotation, flags};
  double s = 0, e = 0;
  if (roCalArcAngleCCW(&a, &s, &e) == 0) {
    a.start = 0;
    a.end = 360;
  } else {
    roCalArcAngle(0, &a);
  }
  *arc = a;
  return 1;
}

int CDtEllipse::GetFocusPoint(DPoint* f1, DPoint* f2) const {
  DPoint c = center;
  if (std::fabs(radius1 - radius2) < roCalErrDistGet()) {
    *f1 = *f2 = c;
    return 0;
  }
  DtEllipse ls{};
  roEllipseConvLS(this, &ls);
  double A = ls.radius1, B = ls.radius2, phi = ls.rotation;
  double k = std::sqrt(A * A - B * B);
  *f1 = DPoint{c.x - k * cosd(phi), c.y - k * sind(phi)};
  *f2 = DPoint{c.x + k * cosd(phi), c.y + k * sind(phi)};
  return 1;
}

int CDtEllipse::GetMaxRect(DRect* rect) const {
  DtEllipse e = GetDt();
  DPoint mn{}, mx{};
  DPoint cand[8]{};
  if (!roCalElpMinMaxEx(&e, &mn, &mx, cand)) return 0;
  CDtPoint(mn).GetMaxRect(rect);
  CDtPoint(mx).GetMaxRect(rect);
  return 1;
}

int CDtEllipse::SimpsonLength(double a, double b, double t, double* value) {
  double c = cosd(t), s = sind(t);
  *value = std::sqrt(b * b * c * c + a * a * s * s);
  return 1;
}

int CDtEllipse::SimpsonArea(double a, double b, double theta, double* value) {
  double c = cosd(theta), s = sind(theta);
  *value = a * a * b * b / 2 / (a * a * s * s + b * b * c * c);
  return 1;
}

int CDtEllipse::Simpson(Integrand f, double a, double b, double t0, double t1, double* result) {
  *result = 0;
  if (!(t0 <= t1)) return 0;
  double span = t1 - t0;
  // A span whose passes cannot reach the 0.001-degree step within the interval
  // limit would run billions of evaluations before failing.
  if (!std::isfinite(span) || span > 2147483647.0 * 0.001) return 0;
  long long n = static_cast<long long>(span);
  if (n % 2) ++n;
  if (n < 4) n = 4;
  double f0 = 0, fn = 0;
  if (!f(a, b, t0, &f0) || !f(a, b, t1, &fn)) return 0;
  double prev = 0;
  for (;;) {
    double h = span / static_cast<double>(n);
    if (h < 0.001) {
      *result = prev;
      return 1;
    }
    double sum = 0;
    for (long long i = 1; i < n; ++i) {
      double v = 0;
      if (!f(a, b, t0 + static_cast<double>(i) * h, &v)) return 0;
      sum += (i % 2 ? 4 : 2) * v;
    }
    double est = (f0 + fn + sum) * h * M_PI / 540.0;
    n *= 2;
    if (std::fabs(est - prev) <= 1e-6) {
      *result = est;
      return 1;
    }
    if (n > 2147483647LL) return 0;
    prev = est;
  }
}

double CDtEllipse::GetLength() const {
  // Axes whose squares leave the double range have no length to measure.
  constexpr double kMaxAxis = 1e150;
  if (!(std::fabs(radius1) <= kMaxAxis) || !(std::fabs(radius2) <= kMaxAxis)) return 0;
  DtEllipse e = GetDt();
  double a = 0, b = 0;
  roCalElpArcAngleCCW(&e, &a, &b);
  double len = 0;
  const double span = b - a;
  // Damaged angles may span many turns: those measure as whole perimeters
  // plus the rest, so the integration never runs over more than one turn.
  // The slack leaves a full turn's rounding (a + 360 - a) on the plain path.
  constexpr double kTurnSlack = 1e-9;
  if (span > 360.0 + kTurnSlack && std::isfinite(span)) {
    const double turns = std::floor(span / 360.0);
    const double from = std::fmod(a, 360.0);
    double whole = 0, rest = 0;
    if (!Simpson(SimpsonLength, radius1, radius2, 0, 360, &whole) ||
        !Simpson(SimpsonLength, radius1, radius2, from, from + (span - turns * 360.0), &rest))
      return 0;
    len = turns * whole + rest;
    return std::isfinite(len) ? len : 0;
  }
  if (!Simpson(SimpsonLength, radius1, radius2, a, b, &len)) return 0;
  return len;
}

int CDtEllipse::SetLength(double length, int fromEnd) {
  double tol = roCalErrDistGet();
  double cur = GetLength();
  if (std::fabs(cur - length) < tol) return 1;
  if (cur < length) {
    if (flags & DTARC_FULL) return 0;
    if (GetOpenAngle() > 360 - CDtArc::AngleTol(radius2)) return 0;
    SetOpenAngle(360, fromEnd);
    cur = GetLength();
    if (std::fabs(cur - length) < tol) return 1;
    if (cur < length) return 0;
  }
  double lo = 0, hi = GetOpenAngle();
  double dt = EPD(radius1);
  for (;;) {
    // Written so that an opening that is not a number ends the search too.
    if (!(hi - lo >= dt)) return 0;
    double mid = (lo + hi) / 2;
    // Below the spacing of the doubles the halving makes no progress.
    if (!(mid > lo && mid < hi)) return 0;
    SetOpenAngle(mid, fromEnd);
    cur = GetLength();
    if (std::fabs(cur - length) < tol) return 1;
    if (cur > length)
      hi = mid;
    else
      lo = mid;
  }
}

void CDtEllipse::Turn() {
  double t = start;
  start = end;
  end = t;
  flags = static_cast<uint16_t>(flags ^ DTARC_CW);
}

int CDtEllipse::GetCrossPoint(const DtLine* l, DPoint* p1, DPoint* p2, int* fl) const {
  DtEllipse e = GetDt();
  return CDtLine::GetCrossPointLE(l, &e, p1, p2, fl);
}

double CDtEllipse::GetDistance(const DPoint* p, DtLine* nearest) const {
  double d = 0;
  roMesDistEP(this, p, &d, nearest);
  return d;
}

double CDtEllipse::GetDistance(const DtLine* l, DtLine* nearest) const {
  double d = 0;
  roMesDistEL(this, l, &d, nearest);
  return d;
}

double CDtEllipse::GetDistance(const DtArc* a, DtLine* nearest) const {
  double d = 0;
  roMesDistEC(this, a, &d, nearest);
  return d;
}

double CDtEllipse::GetDistance(const DtEllipse* e, DtLine* nearest) const {
  double d = 0;
  roMesDistEE(e, this, &d, nearest);
  return d;
}
