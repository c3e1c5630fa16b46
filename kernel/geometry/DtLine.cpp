#include "geometry/DtLine.h"

#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalBind.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

CDtLine::CDtLine(const StLine* line, double length) {
  start = line->point;
  end = DPoint{start.x + length * cosd(line->angle), start.y + length * sind(line->angle)};
}

void CDtLine::GetDt(DPoint* s, double* angle, double* length) const {
  *s = start;
  *angle = GetAngle();
  *length = GetLength();
}

void CDtLine::SetDt(const DPoint* s, double angle, double length) {
  start = *s;
  end = DPoint{s->x + length * cosd(angle), s->y + length * sind(angle)};
}

double CDtLine::GetAngle() const { return atan2d(end.y - start.y, end.x - start.x); }
double CDtLine::GetLength() const { return std::hypot(end.x - start.x, end.y - start.y); }

int CDtLine::SetLength(double length, int fromEnd) {
  double a = GetAngle();
  double c = cosd(a), s = sind(a);
  if (fromEnd == 0)
    end = DPoint{start.x + length * c, start.y + length * s};
  else
    start = DPoint{end.x - length * c, end.y - length * s};
  return 1;
}

int CDtLine::IsZero() const { return ZERO(end.x - start.x) && ZERO(end.y - start.y); }

int CDtLine::operator==(const CDtLine& l) const {
  return ZERO(start.x - l.start.x) && ZERO(start.y - l.start.y) && ZERO(end.x - l.end.x) && ZERO(end.y - l.end.y);
}

CDtLine& CDtLine::operator+=(const DPoint& v) {
  start.x += v.x;
  start.y += v.y;
  end.x += v.x;
  end.y += v.y;
  return *this;
}
CDtLine& CDtLine::operator-=(const DPoint& v) { return *this += DPoint{-v.x, -v.y}; }
CDtLine& CDtLine::operator/=(double k) {
  start.x /= k;
  start.y /= k;
  end.x /= k;
  end.y /= k;
  return *this;
}
CDtLine& CDtLine::operator*=(DPoint s) {
  start.x *= s.x;
  start.y *= s.y;
  end.x *= s.x;
  end.y *= s.y;
  return *this;
}
CDtLine& CDtLine::operator/=(DPoint s) {
  start.x /= s.x;
  start.y /= s.y;
  end.x /= s.x;
  end.y /= s.y;
  return *this;
}

void CDtLine::Move(double angle, double distance) {
  CDtPoint v(0, 0);
  v.Move(angle, distance);
  *this += v;
}
void CDtLine::Rote(const DPoint* center, double angle) { roRoteDtLine(center, angle, this); }
void CDtLine::Zoom(const DPoint* scale, const DPoint* center) { roZoomDtLine(center, scale, this); }
void CDtLine::Mirr(const DtLine* axis) {
  CDtPoint s(start), e(end);
  s.Mirr(axis);
  e.Mirr(axis);
  start = s;
  end = e;
}
void CDtLine::Mirr(const StLine* axis) {
  DtLine l = roGeoStLineCarrier(axis);
  Mirr(&l);
}
void CDtLine::Turn() {
  DPoint t = start;
  start = end;
  end = t;
}

int CDtLine::GetTipPoint(DPoint* s, DPoint* e) const {
  if (s) *s = start;
  if (e) *e = end;
  return 1;
}
int CDtLine::SetTipPoint(const DPoint* s, const DPoint* e) {
  if (s) start = *s;
  if (e) end = *e;
  return 1;
}
void CDtLine::GetTipTangentLine(StLine* s, StLine* e) const {
  double a = GetAngle();
  if (s) *s = StLine{start, a};
  if (e) *e = StLine{end, a};
}
void CDtLine::GetVerticalLine(StLine* out) const { *out = StLine{GetMiddlePoint(), GetAngle() + 90}; }

int CDtLine::GetMaxRect(DRect* rect) const {
  CDtPoint(start).GetMaxRect(rect);
  CDtPoint(end).GetMaxRect(rect);
  return 1;
}

namespace dtline_detail {

// The vector of a length at an angle, scaled (or divided) per axis.
DPoint ScaledVector(double length, double angle, const DPoint& scale, int divide) {
  DPoint v{length * cosd(angle), length * sind(angle)};
  if (divide) {
    v.x /= scale.x;
    v.y /= scale.y;
  } else {
    v.x *= scale.x;
    v.y *= scale.y;
  }
  return v;
}

}  // namespace dtline_detail

double CDtLine::ScaleLength(double length, double angle, const DPoint& scale, int divide) {
  const DPoint v = dtline_detail::ScaledVector(length, angle, scale, divide);
  return std::hypot(v.x, v.y);
}

double CDtLine::ScaleAngle(double angle, const DPoint& scale, int divide) {
  const DPoint v = dtline_detail::ScaledVector(100, angle, scale, divide);
  return atan2d(v.y, v.x);
}

int CDtLine::IsOnLine(const DPoint* p, int extended) const {
  if (extended) {
    int side = 0;
    if (roCalPoslnCore(&start, &end, p, &side) != 0) return 0;
    return side == 0;
  }
  return roCalOnlinCore(&start, &end, p) == 0;
}

int CDtLine::IsParallel(const DtLine* l) const {
  double dx = end.x - start.x, dy = end.y - start.y;
  double ox = l->end.x - l->start.x, oy = l->end.y - l->start.y;
  if (ZERO(dx)) dx = 0;
  if (ZERO(dy)) dy = 0;
  if (ZERO(ox)) ox = 0;
  if (ZERO(oy)) oy = 0;
  return ZERO(ox * dy - oy * dx);
}

int CDtLine::IsParallel(const StLine* l) const {
  double dx = end.x - start.x, dy = end.y - start.y;
  return ZERO(cosd(l->angle) * dy - sind(l->angle) * dx);
}

int CDtLine::Position(const DPoint* p) const { return CDtPoint(*p).Position(this); }

int CDtLine::Position(const DtLine* l) const {
  if (IsZero()) return 0;
  int s1 = Position(&l->start), s2 = Position(&l->end);
  if (s1 == 1 && s2 == 1) return 1;
  if (s1 == -1 && s2 == -1) return -1;
  return 0;
}

int CDtLine::Position(const DtArc* a) const {
  DtArc arc = *a;
  DPoint pts[2]{};
  int flags[2] = {0, 0};
  int n = GetCrossPointLA(this, &arc, &pts[0], &pts[1], flags);
  DPoint c = arc.center;
  for (int i = 0; i < n; ++i)
    if (ZERO(CDtPoint::GetDistance(&pts[i], &c) - arc.radius)) return 0;
  DPoint s{c.x + arc.radius * cosd(arc.start), c.y + arc.radius * sind(arc.start)};
  return Position(&s);
}

int CDtLine::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  return CDtPoint(*p).Perln(this, foot, distance);
}

int CDtLine::Bind(const DtLine* other, int mode) {
  CDtLine o(*other);
  const DtLine* longer = this;
  const DtLine* shorter = other;
  if (o.GetLength() >= GetLength()) {
    longer = other;
    shorter = this;
  }
  DtLine a = *longer, b = *shorter, out{};
  if (roBindLine(mode, &a, &b, roCalErrDistGet(), &out) != 0) return 0;
  *this = out;
  return 1;
}

int CDtLine::Divide(const DPoint* p, DtLine* first, DtLine* second) const {
  if (!IsOnLine(p, 0)) return 0;
  if (CDtPoint::Compare(p, &start) || CDtPoint::Compare(p, &end)) return 0;
  *first = DtLine{start, *p};
  *second = DtLine{*p, end};
  return 1;
}

int CDtLine::Divide(DtLine* first, DtLine* second) const {
  DPoint m = GetMiddlePoint();
  *first = DtLine{start, m};
  *second = DtLine{m, end};
  return 1;
}

int CDtLine::Divide(const DtLine* other, DtLine* first, DtLine* second) const {
  CDtLine o(*other);
  // A cutter off this segment's line, or beside it on the line, covers none
  // of it: the whole segment remains.
  auto whole = [&] {
    *first = *this;
    return 1;
  };
  if (!IsOnLine(&o.start, 1) || !IsOnLine(&o.end, 1)) return whole();
  int sOn = o.IsOnLine(&start, 0), eOn = o.IsOnLine(&end, 0);
  auto nearer = [&](const DPoint& to) {
    double ds = CDtPoint::GetDistance(&to, &o.start), de = CDtPoint::GetDistance(&to, &o.end);
    return de < ds ? o.end : o.start;
  };
  if (sOn && eOn) return 0;
  if (sOn) {
    *first = DtLine{nearer(end), end};
    return 1;
  }
  if (eOn) {
    *first = DtLine{start, nearer(start)};
    return 1;
  }
  const DPoint a = nearer(start), b = nearer(end);
  if (!IsOnLine(&a, 0) || !IsOnLine(&b, 0)) return whole();
  *first = DtLine{start, a};
  *second = DtLine{b, end};
  return 2;
}

int CDtLine::Offset(double distance, int side) {
  double dx = end.x - start.x, dy = end.y - start.y;
  double l = std::sqrt(dx * dx + dy * dy);
  if (l < roCalErrDistGet()) return 0;
  DPoint v = side < 0 ? DPoint{-dy * distance / l, dx * distance / l} : DPoint{dy * distance / l, -dx * distance / l};
  *this += v;
  return 1;
}

int CDtLine::GetCrossPoint(const DtLine* l, DPoint* p, int* flag) const {
  DPoint x{0, 0};
  if (!roCalIns2lCore(&start, &end, &l->start, &l->end, &x)) return 0;
  *p = x;
  int on = roCalOnlinCore(&start, &end, &x) == 0 && roCalOnlinCore(&l->start, &l->end, &x) == 0;
  if (flag) {
    *flag = on;
    return 1;
  }
  return on;
}

int CDtLine::GetCrossPointLA(const DtLine* l, const DtArc* a, DPoint* p1, DPoint* p2, int* flags) {
  DtArc arc = *a;
  if (!flags) {
    DPoint pts[2]{};
    int n = 0;
    roCalInslc(l, &arc, pts, &n);
    if (n > 0) *p1 = pts[0];
    if (n > 1) *p2 = pts[1];
    return n;
  }
  double range[2] = {0, 0};
  roCalArcAngleCCW(&arc, &range[0], &range[1]);
  DPoint c = arc.center;
  int n = 0;
  int raw[2] = {0, 0};
  roCalCrossLACore(&l->start, &l->end, &c, range, arc.radius, p1, p2, &n, raw);
  // The service marks a point off either element with a nonzero flag.
  flags[0] = raw[0] == 0;
  flags[1] = raw[1] == 0;
  return n;
}

int CDtLine::GetCrossPoint(const DtArc* a, DPoint* p1, DPoint* p2, int* flags) const {
  return GetCrossPointLA(this, a, p1, p2, flags);
}

int CDtLine::GetCrossPointLE(const DtLine* l, const DtEllipse* e, DPoint* p1, DPoint* p2, int* flags) {
  DPoint pts[2]{};
  int n = 0;
  if (!flags) {
    roCalInsle(l, e, pts, &n);
  } else {
    DtEllipse full = *e;
    full.start = 0;
    full.end = 360;
    full.flags = static_cast<uint16_t>(full.flags | DTARC_FULL);
    if (!roCalInsleExt(l, &full, pts, &n)) n = 0;
    for (int i = 0; i < 2; ++i) flags[i] = 0;
    for (int i = 0; i < n && i < 2; ++i)
      flags[i] = roCalOnlinCore(&l->start, &l->end, &pts[i]) == 0 && roCalOnelp(e, &pts[i]) != 0;
  }
  if (n > 2) n = 2;
  if (n > 0) *p1 = pts[0];
  if (n > 1) *p2 = pts[1];
  return n;
}

int CDtLine::GetCrossPoint(const DtEllipse* e, DPoint* p1, DPoint* p2, int* flags) const {
  return GetCrossPointLE(this, e, p1, p2, flags);
}

int CDtLine::GetCrossPointEx(const DtLine* l, DPoint* p) const {
  DPoint x{0, 0};
  if (!roCalIns2lCore(&start, &end, &l->start, &l->end, &x)) return 0;
  *p = x;
  return 1;
}

int CDtLine::GetCrossPointEx(const DtArc* a, DPoint* p1, DPoint* p2) const {
  DtArc arc = *a;
  DPoint c = arc.center;
  int n = 0;
  if (roCalCrossLCCore(&start, &end, &c, arc.radius, p1, p2, &n) != 0) return 0;
  return n;
}

int CDtLine::GetCrossPointEx(const DtEllipse* e, DPoint* p1, DPoint* p2) const {
  DtEllipse full = *e;
  full.start = 0;
  full.end = 360;
  full.flags = static_cast<uint16_t>(full.flags | DTARC_FULL);
  DPoint pts[2]{};
  int n = 0;
  if (!roCalInsleExt(this, &full, pts, &n)) return 0;
  if (n > 2) n = 2;
  if (n > 0) *p1 = pts[0];
  if (n > 1) *p2 = pts[1];
  return n;
}

double CDtLine::GetDistance(const DPoint* p, DtLine* nearest) const {
  double d = 0;
  roMesDistPL(p, this, &d, nearest);
  return d;
}

double CDtLine::GetDistance(const DtLine* l, DtLine* nearest) const {
  double d = 0;
  roMesDistLL(this, l, &d, nearest);
  return d;
}

double CDtLine::GetDistance(const DtArc* a, DtLine* nearest) const {
  double d = 0;
  roMesDistLC(this, a, &d, nearest);
  return d;
}

double CDtLine::GetDistance(const DtEllipse* e, DtLine* nearest) const {
  double d = 0;
  roMesDistEL(e, this, &d, nearest);
  return d;
}

double CDtLine::GetDistance(const CDtPolyLine& poly, DtLine* nearest) const {
  double best = -1;
  DtLine seg{};
  for (int i = 0; poly.GetDtLine(i, &seg); ++i) {
    double d = 0;
    DtLine m{};
    roMesDistLL(this, &seg, &d, &m);
    if (best < 0 || d < best) {
      best = d;
      if (nearest) *nearest = m;
    }
  }
  return best;
}
