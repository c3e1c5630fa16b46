#include "geometry/DtArc.h"

#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "base/roCalTangent.h"
#include "geometry/roArcRange.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"

CDtArc::CDtArc(const DPoint* c, double r, double s, double e, int full, int cw) : DtArc{{0, 0}, 0, 0, 0, 0} {
  SetDt(c, r, s, e, full, cw);
}

void CDtArc::GetDt(DPoint* c, double* r, double* s, double* e, int* full, int* cw) const {
  *c = center;
  *r = radius;
  *s = start;
  *e = end;
  if (full) *full = (flags & DTARC_FULL) ? 1 : 0;
  if (cw) *cw = (flags & DTARC_CW) ? 1 : 0;
}

void CDtArc::SetDt(const DPoint* c, double r, double s, double e, int full, int cw) {
  center = *c;
  radius = r;
  start = s;
  end = e;
  flags = static_cast<uint16_t>((full ? DTARC_FULL : 0) | (cw ? DTARC_CW : 0));
}

int CDtArc::SetDt(const DPoint* p1, const DPoint* p2, const DPoint* p3, int full) {
  DtArc a{};
  int r = roCalArc3p(p1, p2, p3, &a);
  DtArc::operator=(a);
  if (!r) return 0;
  if (full) flags = static_cast<uint16_t>(flags | DTARC_FULL);
  return 1;
}

int CDtArc::SetDt(const DPoint* s, double tangent, const DPoint* e, int full) {
  DtArc a{};
  if (!roCalArcVec(s, tangent, e, &a)) return 0;
  DtArc::operator=(a);
  flags = static_cast<uint16_t>((a.flags & DTARC_CW) | (full ? DTARC_FULL : 0));
  return 1;
}

double CDtArc::AngleTol(double r) {
  r = std::fabs(r);
  // A radius that is not a number is not at least the tolerance either.
  if (!(r >= roCalErrDistGet())) return 1e-6;
  // With the tolerance raised above 1e-6 a tiny radius would take asin of more than 1.
  double v = 1e-6 / r;
  return v >= 1 ? 90.0 : asind(v);
}

int CDtArc::operator==(const CDtArc& a) const {
  double d = AngleTol(radius);
  return ZERO(center.x - a.center.x) && ZERO(center.y - a.center.y) && ZERO(radius - a.radius) &&
         std::fabs(roCaAngleSub(start, a.start)) <= d && std::fabs(roCaAngleSub(end, a.end)) <= d &&
         flags == a.flags;
}

CDtArc& CDtArc::operator*=(double k) {
  center.x *= k;
  center.y *= k;
  radius *= k;
  return *this;
}
CDtArc& CDtArc::operator/=(double k) {
  center.x /= k;
  center.y /= k;
  radius /= k;
  return *this;
}
CDtArc& CDtArc::operator*=(DPoint s) {
  center.x *= s.x;
  center.y *= s.y;
  radius *= std::fmin(s.x, s.y);
  return *this;
}
CDtArc& CDtArc::operator/=(DPoint s) {
  center.x /= s.x;
  center.y /= s.y;
  radius /= std::fmin(s.x, s.y);
  return *this;
}
CDtArc& CDtArc::operator+=(const DPoint& v) {
  center.x += v.x;
  center.y += v.y;
  return *this;
}
CDtArc& CDtArc::operator-=(const DPoint& v) {
  center.x -= v.x;
  center.y -= v.y;
  return *this;
}

void CDtArc::Move(double angle, double distance) {
  // The record is packed: copy the centre by fields, never by reference.
  CDtPoint c(center.x, center.y);
  c.Move(angle, distance);
  center.x = c.x;
  center.y = c.y;
}
void CDtArc::Rote(const DPoint* c, double angle) { roRoteDtArc(c, angle, this); }
void CDtArc::Zoom(const DPoint* scale, const DPoint* c) { roZoomDtArc(c, scale, this); }
void CDtArc::Mirr(const DtLine* axis) { roMirrDtArc(axis, this); }
void CDtArc::Mirr(const StLine* axis) {
  DtLine l = roGeoStLineCarrier(axis);
  Mirr(&l);
}

int CDtArc::IsCircle(int check) const {
  if (flags & DTARC_FULL) return 1;
  if (!check) return 0;
  return GetOpenAngle() > 360 - AngleTol(radius);
}

void CDtArc::GetAngleCCW(double* a, double* b) const { roArcRange::GetCCW<DtArc>(*this, a, b); }

void CDtArc::Normalize() {
  DtArc a = GetDt();
  roCalArcAngle(0, &a);
  DtArc::operator=(a);
}

double CDtArc::GetOpenAngle() const { return roArcRange::OpenAngle<DtArc>(*this); }

int CDtArc::SetOpenAngle(double angle, int fromEnd) {
  roArcRange::SetOpen<DtArc>(*this, angle, fromEnd);
  Normalize();
  return std::fabs(angle) <= 360 + EPD(radius) ? 1 : 0;
}

double CDtArc::GetLength() const {
  DtArc a = GetDt();
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  return (e - s) * 2 * M_PI * radius / 360.0;
}

int CDtArc::SetLength(double length, int fromEnd) {
  double c = 2 * M_PI * radius;
  if (!std::isfinite(length)) return 0;
  if (ZERO(length - c)) {
    SetOpenAngle(360, fromEnd);
    return 1;
  }
  if (length > c) return 0;
  // Without a circumference no other length has an angle: dividing by it
  // would write infinite angles.
  if (!(c > 0)) return 0;
  return SetOpenAngle(length * 360.0 / c, fromEnd);
}

void CDtArc::GetPoint(double angle, DPoint* p) const { *p = GetPoint(angle); }
DPoint CDtArc::GetPoint(double angle) const {
  return DPoint{center.x + radius * cosd(angle), center.y + radius * sind(angle)};
}

void CDtArc::GetMiddlePoint(DPoint* p) const { *p = GetMiddlePoint(); }
DPoint CDtArc::GetMiddlePoint() const {
  double a = 0, b = 0;
  GetAngleCCW(&a, &b);
  return GetPoint(a + (b - a) / 2);
}

int CDtArc::GetTipPoint(DPoint* s, DPoint* e) const {
  if (flags & DTARC_FULL) return 0;
  if (s) *s = GetPoint(start);
  if (e) *e = GetPoint(end);
  return 1;
}

int CDtArc::SetTipPoint(const DPoint* s, const DPoint* e) {
  bool full = (flags & DTARC_FULL) != 0;
  DPoint c = center;
  if (s) {
    start = atan2d(s->y - c.y, s->x - c.x);
    if (full && !e) end = start + 360;
  }
  if (e) {
    end = atan2d(e->y - c.y, e->x - c.x);
    if (full && !s) start = end - 360;
  }
  flags = static_cast<uint16_t>(flags & ~DTARC_FULL);
  double d = AngleTol(radius);
  // A kept angle that is not a number gives no extent: the given tip stays
  // and the arc becomes a full turn from it, whichever tip was given.
  if (s && std::isfinite(start) && !std::isfinite(end)) end = start + 360;
  if (!s && e && std::isfinite(end) && !std::isfinite(start)) start = end - 360;
  if (std::isfinite(start) && std::isfinite(end)) {
    // The angle kept from before is the one moved by whole turns: moving a
    // far-off angle to the new one would round the new one away.
    if (s)
      end = roCalTurnInto(end, start - 360 - d, start + 360 + d);
    else
      start = roCalTurnInto(start, end - 360 - d, end + 360 + d);
  }
  Normalize();
  return 1;
}

int CDtArc::GapTipPoint(const DPoint* s, const DPoint* e) {
  // A full circle has no tips to re-fit, whatever its angles say.
  DPoint S{0, 0}, E{0, 0};
  if (!GetTipPoint(&S, &E) || CDtPoint::Compare(&S, &E)) return 0;
  DPoint c = center;
  int side0 = 0;
  roCalPoslnCore(&S, &E, &c, &side0);
  DPoint p1 = s ? *s : S, p2 = e ? *e : E;
  if (CDtPoint::Compare(&p1, &p2)) return 0;
  double d = CDtPoint::GetDistance(&p1, &p2);
  if (2 * radius < d || side0 == 0) {
    center = DPoint{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    radius = d / 2;
  } else {
    DtArc cand[2]{};
    int n = roCalArcRPP(radius, &p1, &p2, cand);
    if (n == 1) {
      center = cand[0].center;
    } else if (n == 2) {
      DPoint c0 = cand[0].center;
      int side = 0;
      roCalPoslnCore(&S, &E, &c0, &side);
      DPoint c1 = cand[1].center;
      center = side != side0 ? c1 : c0;
    } else {
      return 0;
    }
  }
  SetTipPoint(&p1, &p2);
  return 1;
}

int CDtArc::IsZero() const {
  if (radius < roCalErrDistGet()) return 1;
  if (flags & DTARC_FULL) return 0;
  DtArc a = GetDt();
  double s = 0, e = 0;
  roCalArcAngleCCW(&a, &s, &e);
  return ZEROANGLE(e - s, radius);
}

int CDtArc::IsOnLine(const DPoint* p, int circleOnly) const {
  DPoint c = center;
  if (circleOnly) return ZERO(CDtPoint::GetDistance(p, &c) - radius);
  DtArc a = GetDt();
  return roCalOnArc(&a, p) ? 1 : 0;
}

int CDtArc::IsInSide(const DPoint* p) const {
  DPoint c = center;
  return CDtPoint::GetDistance(p, &c) <= radius ? 1 : 0;
}

int CDtArc::IsInSide(const DtLine* l) const { return IsInSide(&l->start) && IsInSide(&l->end); }

int CDtArc::IsInSide(const DtArc* b) const {
  DtArc B = *b;
  DPoint ca = center, cb = B.center;
  double d = CDtPoint::GetDistance(&ca, &cb);
  if (B.radius + d < radius + roCalErrDistGet()) return 1;
  if (B.radius + radius < d) return 0;
  if (B.flags & DTARC_FULL) return 0;
  DtArc A = GetDt();
  A.flags = static_cast<uint16_t>(A.flags | DTARC_FULL);
  DPoint pts[2]{};
  int n = 0;
  roCalIns2c(&A, &B, pts, &n);
  CDtArc cb2(B);
  DPoint bs{0, 0}, be{0, 0};
  cb2.GetTipPoint(&bs, &be);
  for (int i = 0; i < n && i < 2; ++i)
    if (!CDtPoint::Compare(&pts[i], &bs) && !CDtPoint::Compare(&pts[i], &be)) return 0;
  DPoint m = cb2.GetMiddlePoint();
  return CDtPoint::GetDistance(&m, &ca) <= radius ? 1 : 0;
}

int CDtArc::IsInSideArea(const DPoint* p, int sector) const {
  DPoint c = center;
  double dist = CDtPoint::GetDistance(p, &c);
  if ((flags & DTARC_FULL) || GetOpenAngle() > 360 - AngleTol(radius)) return dist <= radius ? 1 : 0;
  if (dist > radius) return 0;
  if (sector) {
    if (CDtPoint::Compare(p, &c)) return 1;
    return IsBetweenAngle(atan2d(p->y - c.y, p->x - c.x));
  }
  DPoint S = GetPoint(start), E = GetPoint(end);
  int s = 0;
  roCalPoslnCore(&S, &E, p, &s);
  return (flags & DTARC_CW) ? (s <= 0) : (s >= 0);
}

int CDtArc::IsBetweenAngle(double angle) const {
  DtArc a = GetDt();
  double s = 0, e = 0;
  if (roCalArcAngleCCW(&a, &s, &e) == 0) return 1;
  return roCalChkdegrCore(s, e, angle, radius) == 0 ? 1 : 0;
}

int CDtArc::Position(const DPoint* p) const {
  DPoint c = center;
  int pos = 0;
  if (roCalPosarCore(&c, radius, p, &pos) != 0) return 0;
  return (flags & DTARC_CW) ? -pos : pos;
}

int CDtArc::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  DPoint c = center;
  double dir = CDtPoint::Compare(p, &c) && p->x == c.x && p->y == c.y ? 0 : atan2d(p->y - c.y, p->x - c.x);
  DPoint f = GetPoint(dir);
  if (foot) *foot = f;
  if (distance) *distance = CDtPoint::GetDistance(&f, p);
  DtArc a = GetDt();
  return roCalOnArc(&a, &f) ? 0 : 1;
}

int CDtArc::Offset(double distance, int side) {
  // A distance that is no number gives no radius: the arc stays as it was.
  if (!std::isfinite(distance)) return 0;
  int s = (flags & DTARC_CW) ? -side : side;
  double r = s < 0 ? radius - distance : radius + distance;
  if (ZERO(r)) r = 0;
  if (r >= 0) {
    radius = r;
    return 1;
  }
  radius = -r;
  start += 180;
  end += 180;
  Normalize();
  return 0;
}

void CDtArc::Turn() {
  double t = start;
  start = end;
  end = t;
  flags = static_cast<uint16_t>(flags ^ DTARC_CW);
}

void CDtArc::GetTangentLine(double angle, StLine* out) const {
  *out = StLine{GetPoint(angle), (flags & DTARC_CW) ? angle - 90 : angle + 90};
}

void CDtArc::GetTipTangentLine(StLine* s, StLine* e) const {
  if (s) GetTangentLine(start, s);
  if (e) GetTangentLine(end, e);
}

int CDtArc::GetTangentPoint(const DPoint* p, DPoint* out) const {
  DtArc a = GetDt();
  return roCalTangentLinePA(p, &a, out) == 2 ? 2 : 0;
}

int CDtArc::GetMaxRect(DRect* rect) const {
  DtArc a = GetDt();
  roComAmnx(rect, &a);
  return 1;
}

int CDtArc::GetCrossPoint(const DtLine* l, DPoint* p1, DPoint* p2, int* fl) const {
  DtArc a = GetDt();
  return CDtLine::GetCrossPointLA(l, &a, p1, p2, fl);
}

double CDtArc::GetDistance(const DPoint* p, DtLine* nearest) const {
  DtArc a = GetDt();
  double d = 0;
  roMesDistPC(p, &a, &d, nearest);
  return d;
}

double CDtArc::GetDistance(const DtLine* l, DtLine* nearest) const {
  DtArc a = GetDt();
  double d = 0;
  roMesDistLC(l, &a, &d, nearest);
  return d;
}
