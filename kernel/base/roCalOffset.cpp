// Offsets of arcs and the shift, rotation, scaling, mirroring and end drag of
// geometry records.
#include "base/roCalOffset.h"

#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace roCalOffset_detail {

inline DPoint ArcPoint(const DPoint& c, double r, double deg) { return DPoint{c.x + r * cosd(deg), c.y + r * sind(deg)}; }

inline uint16_t ToggleCW(uint16_t flags) { return static_cast<uint16_t>(flags ^ DTARC_CW); }

// Writes the counter-clockwise pair back in the arc's own direction.
inline int NormalizeArc(DtArc* a) {
  double s = 0.0, e = 0.0;
  const int r = roCalArcAngleCCW(a, &s, &e);
  if (a->flags & DTARC_CW) {
    a->start = e;
    a->end = s;
  } else {
    a->start = s;
    a->end = e;
  }
  return r;
}

// Brings an angle into [0, 360) by whole turns, the quotient truncated toward
// zero and one less for a negative value.
inline double Reduce360(double a) {
  if (!std::isfinite(a)) return a;
  double k = std::trunc(a / 360.0);
  if (a < 0.0) k -= 1.0;
  double r = a - 360.0 * k;
  if (r >= 360.0) r -= 360.0;
  return r;
}

// A mirror line whose two points coincide has no direction: nothing is mirrored.
inline bool NoDirection(const DtLine& m) {
  const double dx = m.end.x - m.start.x, dy = m.end.y - m.start.y;
  return !(dx * dx + dy * dy > 0.0);
}

inline DPoint Mirror(const DtLine& m, const DPoint& p) {
  DPoint out = p;
  roCalVmpnt(&m, &p, &out);
  return out;
}

}  // namespace roCalOffset_detail

extern "C" {

void roGetMaxRectPoints(int count, const DPoint* points, DRect* out) {
  DRect r{1.0, 1.0, -1.0, -1.0};
  if (count >= 1 && points) {
    r = DRect{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
      const DPoint p = points[i];
      if (p.x < r.minX) r.minX = p.x;
      if (p.x > r.maxX) r.maxX = p.x;
      if (p.y < r.minY) r.minY = p.y;
      if (p.y > r.maxY) r.maxY = p.y;
    }
  }
  *out = r;
}

void roInvdArc(DtArc* arc) {
  arc->flags = roCalOffset_detail::ToggleCW(arc->flags);
}

int roCalOffsetArc(DtArc* arc, double distance, int side) {
  const int s = (arc->flags & DTARC_CW) ? -side : side;
  double r = arc->radius;
  if (s >= 0) {
    arc->radius = r + distance;
    return 1;
  }
  r -= distance;
  if (r < 0.0) {
    double a = arc->start + 180.0, b = arc->end + 180.0;
    roCalArcAngle360(&a, &b);
    arc->radius = -r;
    arc->start = a;
    arc->end = b;
    return 0;
  }
  arc->radius = r;
  return 1;
}

// Parallel shift.

DPoint* roPrllDtPoint(const DPoint* v, DPoint* p) {
  p->x += v->x;
  p->y += v->y;
  return p;
}

DtLine* roPrllDtLine(const DPoint* v, DtLine* l) {
  roPrllDtPoint(v, &l->start);
  roPrllDtPoint(v, &l->end);
  return l;
}

DtArc* roPrllDtArc(const DPoint* v, DtArc* a) {
  DPoint c = a->center;
  a->center = *roPrllDtPoint(v, &c);
  return a;
}

DtEllipse* roPrllDtEllipse(const DPoint* v, DtEllipse* e) {
  DPoint c = e->center;
  e->center = *roPrllDtPoint(v, &c);
  return e;
}

void roPrllDtPolyLine(const DPoint* v, DtPolyLine* pl) {
  DPoint* pts = pl->points;
  const int n = pl->count;
  for (int i = 0; pts && i < n; ++i) roPrllDtPoint(v, &pts[i]);
}

// Rotation.

DPoint* roRoteDtPoint(const DPoint* center, double angle, DPoint* p) {
  const DPoint c = *center, q = *p;
  const double cs = cosd(angle), sn = sind(angle);
  const double x = q.x - c.x, y = q.y - c.y;
  *p = DPoint{c.x + x * cs - y * sn, c.y + x * sn + y * cs};
  return p;
}

void roRoteDtLine(const DPoint* center, double angle, DtLine* l) {
  roRoteDtPoint(center, angle, &l->start);
  roRoteDtPoint(center, angle, &l->end);
}

void roRoteDtPolyLine(const DPoint* center, double angle, DtPolyLine* pl) {
  DPoint* pts = pl->points;
  const int n = pl->count;
  for (int i = 0; pts && i < n; ++i) roRoteDtPoint(center, angle, &pts[i]);
}

int roRoteDtArc(const DPoint* center, double angle, DtArc* a) {
  DtArc t = *a;
  DPoint c = t.center;
  t.center = *roRoteDtPoint(center, angle, &c);
  t.start += angle;
  t.end += angle;
  const int r = roCalOffset_detail::NormalizeArc(&t);
  *a = t;
  return r;
}

int roRoteDtEllipse(const DPoint* center, double angle, DtEllipse* e) {
  DtEllipse t = *e;
  DPoint c = t.center;
  t.center = *roRoteDtPoint(center, angle, &c);
  t.rotation += angle;
  const int r = roCalElpArcAngle(0, &t);
  *e = t;
  return r;
}

// Scaling.

void roZoomDtPoint(const DPoint* base, const DPoint* factors, DPoint* p) {
  const DPoint f = *factors;
  if (base)
    *p = DPoint{base->x + (p->x - base->x) * f.x, base->y + (p->y - base->y) * f.y};
  else
    *p = DPoint{p->x * f.x, p->y * f.y};
}

void roZoomDtLine(const DPoint* base, const DPoint* factors, DtLine* l) {
  roZoomDtPoint(base, factors, &l->start);
  roZoomDtPoint(base, factors, &l->end);
}

void roZoomDtArc(const DPoint* base, const DPoint* factors, DtArc* a) {
  DPoint c = a->center;
  roZoomDtPoint(base, factors, &c);
  a->center = c;
  const double k = factors->x < factors->y ? factors->x : factors->y;
  a->radius = a->radius * k;
}

void roZoomDtEllipse(const DPoint* base, const DPoint* factors, DtEllipse* pe) {
  using namespace roCalOffset_detail;
  DtEllipse e = *pe;
  const double sx = factors->x, sy = factors->y;
  DPoint c = e.center;
  roZoomDtPoint(base, factors, &c);
  e.center = c;
  const double tol = roCalErrDistGet();
  const double w = EPD(e.radius1);
  double t = Reduce360(e.rotation);
  if (std::fabs(t - 360.0) < w) t = 0.0;
  const bool equal = (sx == 0.0 && sy == 0.0) || (sx != 0.0 && sy != 0.0 && std::fabs(1.0 - sx / sy) < 1e-6);
  const bool level = std::fabs(t) < w || std::fabs(t - 180.0) < w;
  const bool upright = std::fabs(t - 90.0) < w || std::fabs(t - 270.0) < w;
  auto signs = [&]() {
    if (sx < 0.0) {
      e.flags = ToggleCW(e.flags);
      e.start = 360.0 - e.start;
      e.end = 360.0 - e.end;
      e.rotation = 180.0 - e.rotation;
    }
    if (sy < 0.0) {
      e.flags = ToggleCW(e.flags);
      e.start = 360.0 - e.start;
      e.end = 360.0 - e.end;
      e.rotation = 360.0 - e.rotation;
    }
  };
  if (equal || level) {
    signs();
    e.radius1 *= std::fabs(sx);
    e.radius2 *= std::fabs(sy);
  } else if (upright) {
    signs();
    e.radius1 *= std::fabs(sy);
    e.radius2 *= std::fabs(sx);
  } else {
    const double r1 = e.radius1, r2 = e.radius2;
    const double cs = cosd(t), sn = sind(t);
    const bool whole = roCalElpIsFull(&e) != 0;
    DPoint img[2];
    const double phi[2] = {e.start, e.end};
    for (int i = 0; i < 2; ++i) {
      const double cp = cosd(phi[i]), sp = sind(phi[i]);
      img[i] = DPoint{(r1 * cp * cs - r2 * sp * sn) * sx, (r1 * cp * sn + r2 * sp * cs) * sy};
    }
    const double A = (sx * r1 + sy * r2) * cs, B = (sy * r1 + sx * r2) * sn;
    const double C = (sx * r1 - sy * r2) * cs, D = (sx * r2 - sy * r1) * sn;
    const double th1 = atan2d(B, A), th2 = atan2d(D, C);
    const double rot = (th1 - th2) / 2.0;
    double P = 0.0, Q = 0.0;
    if (std::fabs(sind(th1)) <= 0.1 || std::fabs(sind(th2)) <= 0.1) {
      P = A / cosd(th1);
      Q = C / cosd(th2);
    } else {
      P = B / sind(th1);
      Q = D / sind(th2);
    }
    e.rotation = rot;
    e.radius1 = std::fabs(P + Q) / 2.0;
    e.radius2 = std::fabs(P - Q) / 2.0;
    if (e.radius1 >= tol && e.radius2 >= tol) {
      double ang[2];
      for (int i = 0; i < 2; ++i) {
        DPoint q = img[i];
        const DPoint o{0.0, 0.0};
        roRoteDtPoint(&o, -rot, &q);
        const double k = q.x / e.radius1;
        double a = (k >= -1.0 && k <= 1.0) ? acosd(k) : 0.0;
        if (q.y < 0.0) a = 360.0 - a;
        ang[i] = Reduce360(a);
      }
      e.start = ang[0];
      e.end = whole ? ang[0] + 360.0 : ang[1];
    }
    if (sx * sy < 0.0) e.flags = ToggleCW(e.flags);
  }
  double r = e.rotation;
  roCalAngleCorrect(0.0, 360.0, e.radius1, &r);
  e.rotation = r;
  roCalElpArcAngle(1, &e);
  *pe = e;
}

int roZoomPointArray(const DPoint* base, const DPoint* factors, DPoint* points, int count) {
  for (int i = 0; points && i < count; ++i) roZoomDtPoint(base, factors, &points[i]);
  return count > 0 ? count : 0;
}

int roZoomDtPolyLine(const DPoint* base, const DPoint* factors, DtPolyLine* pl) {
  return roZoomPointArray(base, factors, pl->points, pl->count);
}

// Mirroring.

int roMirrDtPoint(const DtLine* mirror, DPoint* p) {
  *p = roCalOffset_detail::Mirror(*mirror, *p);
  return 1;
}

int roMirrDtLine(const DtLine* mirror, DtLine* l) {
  roMirrDtPoint(mirror, &l->start);
  roMirrDtPoint(mirror, &l->end);
  return 1;
}

void roMirrDtArc(const DtLine* mirror, DtArc* pa) {
  using namespace roCalOffset_detail;
  DtArc a = *pa;
  const DtLine m = *mirror;
  if (NoDirection(m)) return;
  const bool whole = roCalArcIsCircle(&a) != 0;
  const DPoint S = Mirror(m, ArcPoint(a.center, a.radius, a.start));
  const DPoint E = Mirror(m, ArcPoint(a.center, a.radius, a.end));
  const DPoint c = Mirror(m, a.center);
  a.center = c;
  a.flags = ToggleCW(a.flags);
  a.start = atan2d(S.y - c.y, S.x - c.x);
  a.end = atan2d(E.y - c.y, E.x - c.x);
  if (whole) {
    if (!(a.flags & DTARC_CW)) {
      if (!ZEROANGLE(a.start - (a.end - 360.0), a.radius)) a.end -= 360.0;
    } else {
      if (!ZEROANGLE((a.start - 360.0) - a.end, a.radius)) a.start -= 360.0;
    }
  }
  NormalizeArc(&a);
  *pa = a;
}

void roMirrDtEllipse(const DtLine* mirror, DtEllipse* pe) {
  using namespace roCalOffset_detail;
  const DtLine m = *mirror;
  if (NoDirection(m)) return;
  DtEllipse e;
  roEllipseConvLS(pe, &e);
  const DPoint axisEnd = ArcPoint(e.center, e.radius1, e.rotation);
  const DPoint c = Mirror(m, e.center);
  const DPoint a = Mirror(m, axisEnd);
  e.center = c;
  e.flags = ToggleCW(e.flags);
  e.rotation = atan2d(a.y - c.y, a.x - c.x);
  e.start = -e.start;
  e.end = -e.end;
  roCalElpArcAngle(0, &e);
  *pe = e;
}

void roMirrDtPolyLine(const DtLine* mirror, DtPolyLine* pl) {
  DPoint* pts = pl->points;
  const int n = pl->count;
  const DtLine m = *mirror;
  const double dx = m.end.x - m.start.x, dy = m.end.y - m.start.y;
  const double L = dx * dx + dy * dy;
  if (!(L > 0.0)) return;  // a mirror line without direction moves nothing
  for (int i = 0; pts && i < n; ++i) {
    const DPoint p = pts[i];
    const double k = ((p.x - m.start.x) * dx + (p.y - m.start.y) * dy) / L;
    const DPoint foot{m.start.x + k * dx, m.start.y + k * dy};
    pts[i] = DPoint{2.0 * foot.x - p.x, 2.0 * foot.y - p.y};
  }
}

// End drag.

void roParmDtLine(const DPoint* v, int end, DtLine* l) {
  roPrllDtPoint(v, end ? &l->end : &l->start);
}

int roParmDtArc(const DPoint* v, int end, DtArc* pa) {
  using namespace roCalOffset_detail;
  const DtArc a = *pa;
  if (roCalArcIsCircle(&a)) return 0;
  DPoint S = ArcPoint(a.center, a.radius, a.start), E = ArcPoint(a.center, a.radius, a.end);
  double s = 0.0, e = 0.0;
  roCalArcAngleCCW(&a, &s, &e);
  const DPoint M = ArcPoint(a.center, a.radius, (s + e) / 2.0);
  DPoint foot{0.0, 0.0};
  double h = 0.0;
  if (roCalPerlnCore(&S, &E, &M, &foot, &h) < 0) h = std::hypot(M.x - S.x, M.y - S.y);
  roPrllDtPoint(v, end ? &E : &S);
  const DtLine chord{S, E};
  DtLine off{};
  if (!roOffsetLine(&chord, h, (a.flags & DTARC_CW) ? -1 : 1, &off)) return 0;
  const DPoint mid{(off.start.x + off.end.x) / 2.0, (off.start.y + off.end.y) / 2.0};
  DtArc out{};
  if (!roCalArc3p(&S, &mid, &E, &out)) return 0;
  out.flags = static_cast<uint16_t>((a.flags & ~(DTARC_CW | DTARC_FULL)) | (out.flags & (DTARC_CW | DTARC_FULL)));
  *pa = out;
  return 1;
}

}  // extern "C"
