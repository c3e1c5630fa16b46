#include "geometry/roGeoSeam.h"

#include <cmath>

#include "base/roCalArc.h"
#include "base/roCalBase.h"
#include "base/roCalLine.h"

namespace roGeoSeam {

namespace roGeoSeam_detail {
double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }
DPoint ArcPoint(const DtArc& a, double deg) {
  return DPoint{a.center.x + a.radius * cosd(deg), a.center.y + a.radius * sind(deg)};
}
// Keeps the candidate when it is strictly nearer.
void Take(double d, const DPoint& from, const DPoint& to, double* best, DtLine* bestLine) {
  if (d < *best) {
    *best = d;
    bestLine->start = from;
    bestLine->end = to;
  }
}
}  // namespace roGeoSeam_detail

int roMesDistPL(const DPoint* p, const DtLine* l, double* dist, DtLine* nearest) {
  DPoint foot{0, 0};
  double d = 0;
  int r = roCalPerlnCore(&l->start, &l->end, p, &foot, &d);
  if (r < 0) {
    *dist = roGeoSeam_detail::Dist(*p, l->start);
    return 1;
  }
  if (r == 0) {
    *dist = d;
  } else {
    double ds = roGeoSeam_detail::Dist(*p, l->start), de = roGeoSeam_detail::Dist(*p, l->end);
    if (de < ds) {
      foot = l->end;
      *dist = de;
    } else {
      foot = l->start;
      *dist = ds;
    }
  }
  if (nearest) {
    nearest->start = *p;
    nearest->end = foot;
  }
  return 1;
}

int roMesDistPC(const DPoint* p, const DtArc* a, double* dist, DtLine* nearest) {
  DtArc arc = *a;
  DPoint c = arc.center;
  double r = arc.radius;
  DPoint to{0, 0};
  if (ZERO(p->x - c.x) && ZERO(p->y - c.y)) {
    to = roGeoSeam_detail::ArcPoint(arc, arc.start);
    *dist = r;
  } else {
    double dir = atan2d(p->y - c.y, p->x - c.x);
    double s = 0, e = 0;
    int full = roCalArcAngleCCW(&arc, &s, &e) == 0;
    if (full || roCalChkdegrCore(s, e, dir, r) == 0) {
      to = roGeoSeam_detail::ArcPoint(arc, dir);
      *dist = std::fabs(roGeoSeam_detail::Dist(*p, c) - r);
    } else {
      DPoint ps = roGeoSeam_detail::ArcPoint(arc, arc.start), pe = roGeoSeam_detail::ArcPoint(arc, arc.end);
      double ds = roGeoSeam_detail::Dist(*p, ps), de = roGeoSeam_detail::Dist(*p, pe);
      to = de < ds ? pe : ps;
      *dist = de < ds ? de : ds;
    }
  }
  if (nearest) {
    nearest->start = *p;
    nearest->end = to;
  }
  return 1;
}

int roMesDistLL(const DtLine* a, const DtLine* b, double* dist, DtLine* nearest) {
  DPoint x{0, 0};
  if (roCalIns2l(a, b, &x) == 0) {
    *dist = 0;
    if (nearest) nearest->start = nearest->end = x;
    return 1;
  }
  double best = 1.7e308, d = 0;
  DtLine bl{}, m{};
  roMesDistPL(&a->start, b, &d, &m);
  roGeoSeam_detail::Take(d, m.start, m.end, &best, &bl);
  roMesDistPL(&a->end, b, &d, &m);
  roGeoSeam_detail::Take(d, m.start, m.end, &best, &bl);
  roMesDistPL(&b->start, a, &d, &m);
  roGeoSeam_detail::Take(d, m.end, m.start, &best, &bl);
  roMesDistPL(&b->end, a, &d, &m);
  roGeoSeam_detail::Take(d, m.end, m.start, &best, &bl);
  *dist = best;
  if (nearest) *nearest = bl;
  return 1;
}

int roMesDistLC(const DtLine* l, const DtArc* c, double* dist, DtLine* nearest) {
  DtArc arc = *c;
  DPoint pts[2]{};
  int n = 0;
  roCalInslc(l, &arc, pts, &n);
  if (n > 0) {
    *dist = 0;
    if (nearest) nearest->start = nearest->end = pts[0];
    return 1;
  }
  double best = 1.7e308, d = 0;
  DtLine bl{}, m{};
  roMesDistPC(&l->start, &arc, &d, &m);
  roGeoSeam_detail::Take(d, m.start, m.end, &best, &bl);
  roMesDistPC(&l->end, &arc, &d, &m);
  roGeoSeam_detail::Take(d, m.start, m.end, &best, &bl);
  DPoint foot{0, 0};
  DPoint cen = arc.center;
  if (roCalPerlnCore(&l->start, &l->end, &cen, &foot, nullptr) == 0) {
    roMesDistPC(&foot, &arc, &d, &m);
    roGeoSeam_detail::Take(d, m.start, m.end, &best, &bl);
  }
  if (!(arc.flags & DTARC_FULL)) {
    DPoint tips[2] = {roGeoSeam_detail::ArcPoint(arc, arc.start), roGeoSeam_detail::ArcPoint(arc, arc.end)};
    for (const DPoint& t : tips) {
      roMesDistPL(&t, l, &d, &m);
      roGeoSeam_detail::Take(d, m.end, m.start, &best, &bl);
    }
  }
  *dist = best;
  if (nearest) *nearest = bl;
  return 1;
}

void roRoteDtLine(const DPoint* center, double angle, DtLine* line) {
  DPoint s = line->start, e = line->end;
  roCalRvpnt(center, &s, &line->start, angle);
  roCalRvpnt(center, &e, &line->end, angle);
}

void roRoteDtArc(const DPoint* center, double angle, DtArc* arc) {
  DtArc a = *arc;
  DPoint c = a.center, nc{0, 0};
  roCalRvpnt(center, &c, &nc, angle);
  a.center = nc;
  a.start += angle;
  a.end += angle;
  roCalArcAngle(0, &a);
  *arc = a;
}

void roZoomDtLine(const DPoint* center, const DPoint* scale, DtLine* line) {
  double cx = center ? center->x : 0, cy = center ? center->y : 0;
  line->start.x = (line->start.x - cx) * scale->x + cx;
  line->start.y = (line->start.y - cy) * scale->y + cy;
  line->end.x = (line->end.x - cx) * scale->x + cx;
  line->end.y = (line->end.y - cy) * scale->y + cy;
}

void roZoomDtArc(const DPoint* center, const DPoint* scale, DtArc* arc) {
  DtArc a = *arc;
  double cx = center ? center->x : 0, cy = center ? center->y : 0;
  a.center.x = (a.center.x - cx) * scale->x + cx;
  a.center.y = (a.center.y - cy) * scale->y + cy;
  a.radius *= std::fmin(scale->x, scale->y);
  *arc = a;
}

void roMirrDtArc(const DtLine* axis, DtArc* arc) {
  DtArc a = *arc;
  int full = roCalArcIsCircle(&a);
  DPoint ps = roGeoSeam_detail::ArcPoint(a, a.start), pe = roGeoSeam_detail::ArcPoint(a, a.end);
  DPoint c = a.center, nc{0, 0}, ns{0, 0}, ne{0, 0};
  roCalVmpnt(axis, &c, &nc);
  roCalVmpnt(axis, &ps, &ns);
  roCalVmpnt(axis, &pe, &ne);
  a.center = nc;
  a.flags ^= DTARC_CW;
  a.start = atan2d(ns.y - nc.y, ns.x - nc.x);
  a.end = atan2d(ne.y - nc.y, ne.x - nc.x);
  if (full) {
    if (!(a.flags & DTARC_CW)) {
      if (!ZEROANGLE(a.start - (a.end - 360), a.radius)) a.end -= 360;
    } else {
      if (!ZEROANGLE(a.start - 360 - a.end, a.radius)) a.start -= 360;
    }
  }
  roCalArcAngle(0, &a);
  *arc = a;
}

int roCalRectOutSide(const DRect* a, const DRect* b) {
  return a->minX > b->maxX || a->maxX < b->minX || a->minY > b->maxY || a->maxY < b->minY;
}

int roCalCrossRectLine(const DRect* rect, const DtLine* line, DPoint* out) {
  double t = roCalErrDistGet();
  DRect box{std::fmin(line->start.x, line->end.x) - t, std::fmin(line->start.y, line->end.y) - t,
            std::fmax(line->start.x, line->end.x) + t, std::fmax(line->start.y, line->end.y) + t};
  if (roCalRectOutSide(&box, rect)) return 0;
  DPoint c[5] = {{rect->minX, rect->minY}, {rect->maxX, rect->minY}, {rect->maxX, rect->maxY},
                 {rect->minX, rect->maxY}, {rect->minX, rect->minY}};
  int n = 0;
  for (int i = 0; i < 4; ++i) {
    DPoint x{0, 0};
    if (!roCalIns2lCore(&line->start, &line->end, &c[i], &c[i + 1], &x)) continue;
    if (roCalOnlinCore(&line->start, &line->end, &x) != 0 || roCalOnlinCore(&c[i], &c[i + 1], &x) != 0) continue;
    bool seen = false;
    for (int k = 0; k < n; ++k) seen = seen || (ZERO(out[k].x - x.x) && ZERO(out[k].y - x.y));
    if (!seen) out[n++] = x;
  }
  return n;
}

}  // namespace roGeoSeam
