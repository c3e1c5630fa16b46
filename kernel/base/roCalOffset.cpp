// Offsets of arcs and the shift, rotation, scaling, mirroring and end drag of
// geometry records, character settings and drawing records.
#include "base/roCalOffset.h"

#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalEllipseForm.h"
#include "base/roCalLine.h"
#include "database/roDtbRecord.h"
#include "geometry/roGeoRecord.h"

namespace roCalOffset_detail {

inline bool KnownKind(uint16_t k) {
  return k == DTB_ETYPE_POINT || k == DTB_ETYPE_LINE || k == DTB_ETYPE_ARC || k == DTB_ETYPE_CHAR ||
         k == DTB_ETYPE_ELLIPSE || k == DTB_ETYPE_POLYLINE;
}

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

// One step of plus or minus 360 into [0, 360).
inline double Step360(double a) {
  if (a >= 360.0) return a - 360.0;
  if (a < 0.0) return a + 360.0;
  return a;
}

inline uint8_t Swap02(uint8_t v) { return v == 0 ? 2 : v == 2 ? 0 : v; }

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

// The polyline view of a polyline record (copied out of the packed record).
DtPolyLine PolyOf(const DtbRecord* rec) {
  DtPolyLine pl;
  pl.count = rec->kind.poly.poly.count;
  pl.points = rec->kind.poly.poly.points;
  pl.flags = rec->kind.poly.poly.flags;
  return pl;
}

void UpdatePolyBounds(DtbRecord* rec) {
  const DtPolyLine pl = PolyOf(rec);
  DRect r;
  roGetMaxRectPoints(pl.points ? pl.count : 0, pl.points, &r);
  rec->kind.poly.bounds = r;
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

DtbRecChar* roPrllDtbRecChar(const DPoint* v, DtbRecChar* c) {
  DPoint p = c->point;
  c->point = *roPrllDtPoint(v, &p);
  return c;
}

void roPrllDtPolyLine(const DPoint* v, DtPolyLine* pl) {
  DPoint* pts = pl->points;
  const int n = pl->count;
  for (int i = 0; pts && i < n; ++i) roPrllDtPoint(v, &pts[i]);
}

int roPrllDtbRecord(const DPoint* v, DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      rec->kind.point.point = *roPrllDtPoint(v, &p);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      rec->kind.line.line = *roPrllDtLine(v, &l);
      return 1;
    }
    case DTB_ETYPE_ARC:
      roPrllDtArc(v, &rec->kind.arc.arc);
      return 1;
    case DTB_ETYPE_CHAR:
      roPrllDtbRecChar(v, &rec->kind.chr);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      roPrllDtEllipse(v, &rec->kind.ellipse.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = roCalOffset_detail::PolyOf(rec);
      roPrllDtPolyLine(v, &pl);
      roCalOffset_detail::UpdatePolyBounds(rec);
      return 1;
    }
    default:
      return 0;
  }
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

void roRoteDtbRecCharInfo(const DPoint*, double angle, ChrInfo* info) {
  info->Slope = roCalOffset_detail::Reduce360(info->Slope + angle);
}

void roRoteDtbRecChar(const DPoint* center, double angle, DtbRecChar* c) {
  DPoint p = c->point;
  c->point = *roRoteDtPoint(center, angle, &p);
  roRoteDtbRecCharInfo(center, angle, &c->info);
}

int roRoteDtbRecord(const DPoint* center, double angle, DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      rec->kind.point.point = *roRoteDtPoint(center, angle, &p);
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      roRoteDtLine(center, angle, &l);
      rec->kind.line.line = l;
      return 1;
    }
    case DTB_ETYPE_ARC:
      roRoteDtArc(center, angle, &rec->kind.arc.arc);
      return 1;
    case DTB_ETYPE_CHAR:
      roRoteDtbRecChar(center, angle, &rec->kind.chr);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      roRoteDtEllipse(center, angle, &rec->kind.ellipse.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = roCalOffset_detail::PolyOf(rec);
      roRoteDtPolyLine(center, angle, &pl);
      roCalOffset_detail::UpdatePolyBounds(rec);
      return 1;
    }
    default:
      return 0;
  }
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

void roZoomCharInfo(const DPoint* factors, ChrInfo* pinfo) {
  ChrInfo info = *pinfo;
  const double sx = factors->x, sy = factors->y;
  const double tol = roCalErrDistGet();
  const double slope = info.Slope;
  const bool vertical = (info.Attr.Option & 1) != 0;
  double kw = 0.0, kh = 0.0;
  if (std::fabs(slope) < tol || std::fabs(slope - 180.0) < tol) {
    kw = sx;
    kh = sy;
  } else if (std::fabs(slope - 90.0) < tol || std::fabs(slope - 270.0) < tol) {
    kw = sy;
    kh = sx;
  } else {
    if (ZERO(info.Height) || ZERO(info.Width)) return;
    const DPoint o{0.0, 0.0};
    DtLine base{{0.0, 0.0}, {info.Width, 0.0}};
    DtLine top{{0.0, info.Height}, {info.Width, info.Height}};
    roRoteDtLine(&o, slope, &base);
    roRoteDtLine(&o, slope, &top);
    roZoomDtLine(&o, factors, &base);
    roZoomDtLine(&o, factors, &top);
    kw = std::hypot(base.end.x - base.start.x, base.end.y - base.start.y) / info.Width;
    DPoint foot{0.0, 0.0};
    double d = 0.0;
    roCalPerlnCore(&base.start, &base.end, &top.start, &foot, &d);
    kh = d / info.Height;
    info.Slope = vertical ? atan2d(sind(slope) * sx, cosd(slope) * sy) : atan2d(sind(slope) * sy, cosd(slope) * sx);
  }
  info.Height *= kh;
  info.Width *= kw;
  if (vertical) {
    info.Space *= kh;
    info.LineSpace *= kw;
  } else {
    info.Space *= kw;
    info.LineSpace *= kh;
  }
  *pinfo = info;
}

int roZoomDtbRecord(const DPoint* base, const DPoint* factors, int scaleSettings, DtbRecord* rec) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      roZoomDtPoint(base, factors, &p);
      rec->kind.point.point = p;
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      roZoomDtLine(base, factors, &l);
      rec->kind.line.line = l;
      return 1;
    }
    case DTB_ETYPE_ARC: {
      DtArc a = rec->kind.arc.arc;
      if (EQSCALE(factors->x, factors->y)) {
        roZoomDtArc(base, factors, &a);
        rec->kind.arc.arc = a;
        return 1;
      }
      DtEllipse e;
      e.center = a.center;
      e.radius1 = a.radius;
      e.radius2 = a.radius;
      e.rotation = 0.0;
      e.start = a.start;
      e.end = a.end;
      e.flags = a.flags;
      roZoomDtEllipse(base, factors, &e);
      rec->kind.ellipse.ellipse = e;
      rec->etype = DTB_ETYPE_ELLIPSE;
      return 1;
    }
    case DTB_ETYPE_CHAR: {
      DPoint p = rec->kind.chr.point;
      roZoomDtPoint(base, factors, &p);
      rec->kind.chr.point = p;
      if (scaleSettings) {
        roZoomCharInfo(factors, &rec->kind.chr.info);
        rec->charStyle = 0;
      }
      return 1;
    }
    case DTB_ETYPE_ELLIPSE: {
      DtEllipse e = rec->kind.ellipse.ellipse;
      roZoomDtEllipse(base, factors, &e);
      if (std::fabs(e.radius1 - e.radius2) < roCalErrDistGet()) {
        DtArc a;
        a.center = e.center;
        a.radius = e.radius1;
        a.start = e.start + e.rotation;
        a.end = e.end + e.rotation;
        a.flags = e.flags;
        roCalArcAngle(1, &a);
        rec->kind.arc.arc = a;
        rec->etype = DTB_ETYPE_ARC;
      } else {
        rec->kind.ellipse.ellipse = e;
      }
      return 1;
    }
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = roCalOffset_detail::PolyOf(rec);
      roZoomDtPolyLine(base, factors, &pl);
      const DRect b = rec->kind.poly.bounds;
      DtLine corners{{b.minX, b.minY}, {b.maxX, b.maxY}};
      roZoomDtLine(base, factors, &corners);
      // A negative factor swaps the corners; keep the extent in order so it
      // does not read as empty.
      rec->kind.poly.bounds = DRect{std::fmin(corners.start.x, corners.end.x), std::fmin(corners.start.y, corners.end.y),
                                    std::fmax(corners.start.x, corners.end.x), std::fmax(corners.start.y, corners.end.y)};
      return 1;
    }
    default:
      return 0;
  }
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

void roMirrDtbRecCharInfo(const DtLine* mirror, ChrInfo* pinfo, int mode) {
  using namespace roCalOffset_detail;
  ChrInfo info = *pinfo;
  const DtLine m = *mirror;
  if (NoDirection(m)) return;
  const double dir = atan2d(m.end.y - m.start.y, m.end.x - m.start.x);
  const double old = info.Slope;
  double now = Step360(2.0 * dir - old + 180.0);
  info.Attr.Hbase = Swap02(info.Attr.Hbase);
  info.Attr.Hline = Swap02(info.Attr.Hline);
  if (mode & 4) {
    const double h = info.Height;
    auto z = [h](double v) { return ZEROANGLE(v, h) != 0; };
    const double d0 = roCaAngleSub(90.0, old), d1 = roCaAngleSub(90.0, now);
    const bool turn = !z(d1 - d0) && ((z(d0) && z(std::fabs(d1) - 180.0)) || (z(std::fabs(d0) - 180.0) && z(d1)) ||
                                      (d1 > 0.0 && !z(d1)));
    if (turn) {
      info.Attr.Vbase = Swap02(info.Attr.Vbase);
      info.Attr.Hbase = Swap02(info.Attr.Hbase);
      info.Attr.Hline = Swap02(info.Attr.Hline);
      now = Step360(now + 180.0);
    }
  }
  info.Slope = now;
  *pinfo = info;
}

void roMirrDtbRecChar(const DtLine* mirror, DtbRecord* rec, int mode) {
  DPoint p = rec->kind.chr.point;
  roMirrDtPoint(mirror, &p);
  rec->kind.chr.point = p;
  roMirrDtbRecCharInfo(mirror, &rec->kind.chr.info, mode);
}

int roMirrDtbRecord(const DtLine* mirror, DtbRecord* rec, int mode) {
  switch (rec->etype) {
    case DTB_ETYPE_POINT: {
      DPoint p = rec->kind.point.point;
      roMirrDtPoint(mirror, &p);
      rec->kind.point.point = p;
      return 1;
    }
    case DTB_ETYPE_LINE: {
      DtLine l = rec->kind.line.line;
      roMirrDtLine(mirror, &l);
      rec->kind.line.line = l;
      return 1;
    }
    case DTB_ETYPE_ARC:
      roMirrDtArc(mirror, &rec->kind.arc.arc);
      return 1;
    case DTB_ETYPE_CHAR:
      roMirrDtbRecChar(mirror, rec, mode);
      return 1;
    case DTB_ETYPE_ELLIPSE:
      roMirrDtEllipse(mirror, &rec->kind.ellipse.ellipse);
      return 1;
    case DTB_ETYPE_POLYLINE: {
      DtPolyLine pl = roCalOffset_detail::PolyOf(rec);
      roMirrDtPolyLine(mirror, &pl);
      roCalOffset_detail::UpdatePolyBounds(rec);
      return 1;
    }
    default:
      return 0;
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
