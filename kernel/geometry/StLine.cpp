#include "geometry/StLine.h"

#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalEllipseCross.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "base/roCalTangent.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

CStLine::CStLine(const DtLine* l) : StLine{{0, 0}, 0} { SetDt(l); }

void CStLine::SetDt(const DtLine* l) {
  point = l->start;
  angle = atan2d(l->end.y - l->start.y, l->end.x - l->start.x);
}

void CStLine::GetDt(double length, DtLine* out) const {
  *out = DtLine{point, DPoint{point.x + length * cosd(angle), point.y + length * sind(angle)}};
}

void CStLine::GetVector(DPoint* v) const { *v = DPoint{cosd(angle), sind(angle)}; }

DtLine CStLine::Carrier() const { return roGeoStLineCarrier(this); }

int CStLine::operator==(const StLine* l) const {
  return CDtPoint::Compare(&point, &l->point) && ZEROANGLE(roCaAngleSub(angle, l->angle), 0);
}

CStLine& CStLine::operator*=(double k) {
  point.x *= k;
  point.y *= k;
  return *this;
}
CStLine& CStLine::operator/=(double k) {
  point.x /= k;
  point.y /= k;
  return *this;
}
CStLine& CStLine::operator*=(const DPoint& s) {
  point.x *= s.x;
  point.y *= s.y;
  return *this;
}
CStLine& CStLine::operator/=(const DPoint& s) {
  point.x /= s.x;
  point.y /= s.y;
  return *this;
}

void CStLine::Prll(const DPoint* v) {
  point.x += v->x;
  point.y += v->y;
}

void CStLine::Rote(const DPoint* c, double a) {
  CDtPoint p(point);
  p.Rote(c, a);
  point = p;
  angle += a;
}

void CStLine::Zoom(const DPoint* scale, const DPoint* c) {
  bool uniform = (scale->x != 0 && scale->y != 0 && std::fabs(1 - scale->x / scale->y) < 1e-6) || scale->x == scale->y;
  if (uniform) {
    CDtPoint p(point);
    p.Zoom(scale, c);
    point = p;
    return;
  }
  DtLine l = Carrier();
  roZoomDtLine(c, scale, &l);
  SetDt(&l);
}

void CStLine::Mirr(const DtLine* axis) {
  CDtLine l(Carrier());
  l.Mirr(axis);
  SetDt(&l);
}

void CStLine::Mirr(const StLine* axis) {
  DtLine a = roGeoStLineCarrier(axis);
  Mirr(&a);
}

int CStLine::Offset(double distance, int side) {
  if (side == 0) side = 1;
  double a = angle - side * 90.0;
  point.x += distance * cosd(a);
  point.y += distance * sind(a);
  return 1;
}

int CStLine::IsOnLine(const DPoint* p) const { return Position(p) == 0; }

int CStLine::Position(const DPoint* p) const {
  double v = cosd(angle) * (p->y - point.y) - sind(angle) * (p->x - point.x);
  if (ZERO(v)) return 0;
  return v > 0 ? -1 : 1;
}

int CStLine::PosFB(const DPoint* p) const {
  double u = cosd(angle) * (p->x - point.x) + sind(angle) * (p->y - point.y);
  if (ZERO(u)) return 0;
  return u > 0 ? 1 : -1;
}

int CStLine::IsParallel(double a, double radius) const {
  double d = roCaAngleSub(angle, a);
  return roCalArcAngleIsSame(d, 0, radius) || roCalArcAngleIsSame(std::fabs(d), 180, radius);
}

int CStLine::Perln(const DPoint* p, DPoint* foot, double* distance) const {
  DtLine l = Carrier();
  DPoint f{0, 0};
  double d = 0;
  roCalPerlnCore(&l.start, &l.end, p, &f, &d);
  if (foot) *foot = f;
  if (distance) *distance = d;
  return 0;
}

int CStLine::GetCrossPoint(const StLine* o, DPoint* p) const {
  DtLine a = Carrier(), b = roGeoStLineCarrier(o);
  DPoint x{0, 0};
  if (!roCalIns2lCore(&a.start, &a.end, &b.start, &b.end, &x)) return 0;
  *p = x;
  return 1;
}

int CStLine::GetCrossPointEx(const DtLine* l, DPoint* p) const {
  DtLine a = Carrier();
  DPoint x{0, 0};
  if (!roCalIns2lCore(&a.start, &a.end, &l->start, &l->end, &x)) return 0;
  *p = x;
  return 1;
}

int CStLine::GetCrossPoint(const DtLine* l, DPoint* p) const {
  if (!GetCrossPointEx(l, p)) return 0;
  return roCalOnlinCore(&l->start, &l->end, p) == 0 ? 1 : 0;
}

int CStLine::GetCrossPointEx(const DtArc* a, DPoint* p1, DPoint* p2) const {
  DtLine l = Carrier();
  return CDtLine(l).GetCrossPointEx(a, p1, p2);
}

int CStLine::GetCrossPoint(const DtArc* a, DPoint* p1, DPoint* p2) const {
  DPoint pts[2]{};
  int n = GetCrossPointEx(a, &pts[0], &pts[1]);
  DtArc arc = *a;
  DPoint* out[2] = {p1, p2};
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (roCalOnArc(&arc, &pts[i])) *out[k++] = pts[i];
  return k;
}

int CStLine::GetCrossPointEx(const DtEllipse* e, DPoint* p1, DPoint* p2) const {
  DtLine l = Carrier();
  DPoint pts[2]{};
  int n = 0;
  if (!roCalInsleExt(&l, e, pts, &n)) return 0;
  if (n > 2) n = 2;
  if (n > 0) *p1 = pts[0];
  if (n > 1) *p2 = pts[1];
  return n;
}

int CStLine::GetCrossPoint(const DtEllipse* e, DPoint* p1, DPoint* p2) const {
  DPoint pts[2]{};
  int n = GetCrossPointEx(e, &pts[0], &pts[1]);
  DPoint* out[2] = {p1, p2};
  int k = 0;
  for (int i = 0; i < n; ++i)
    if (roCalOnelp(e, &pts[i])) *out[k++] = pts[i];
  return k;
}

int CStLine::Filter(DPoint* p1, DPoint* p2, int n, int direction) const {
  if (direction == 0) return n;
  DPoint in[2] = {*p1, *p2};
  DPoint* out[2] = {p1, p2};
  int k = 0;
  for (int i = 0; i < n && i < 2; ++i)
    if (PosFB(&in[i]) * direction >= 0) *out[k++] = in[i];
  return k;
}

int CStLine::GetCrossPoint(const StLine* l, DPoint* p, int direction) const {
  DPoint x{};
  if (GetCrossPoint(l, &x) != 1 || PosFB(&x) * direction < 0) return 0;
  *p = x;
  return 1;
}
int CStLine::GetCrossPoint(const DtLine* l, DPoint* p, int direction) const {
  DPoint x{};
  if (GetCrossPoint(l, &x) != 1 || PosFB(&x) * direction < 0) return 0;
  *p = x;
  return 1;
}
int CStLine::GetCrossPoint(const DtArc* a, DPoint* p1, DPoint* p2, int direction) const {
  return Filter(p1, p2, GetCrossPoint(a, p1, p2), direction);
}
int CStLine::GetCrossPoint(const DtEllipse* e, DPoint* p1, DPoint* p2, int direction) const {
  return Filter(p1, p2, GetCrossPoint(e, p1, p2), direction);
}
int CStLine::GetCrossPointEx(const DtLine* l, DPoint* p, int direction) const {
  DPoint x{};
  if (GetCrossPointEx(l, &x) != 1 || PosFB(&x) * direction < 0) return 0;
  *p = x;
  return 1;
}
int CStLine::GetCrossPointEx(const DtArc* a, DPoint* p1, DPoint* p2, int direction) const {
  return Filter(p1, p2, GetCrossPointEx(a, p1, p2), direction);
}
int CStLine::GetCrossPointEx(const DtEllipse* e, DPoint* p1, DPoint* p2, int direction) const {
  return Filter(p1, p2, GetCrossPointEx(e, p1, p2), direction);
}

int CStLine::GetCrossPoint2(const DtPolyLine* poly, CDPointArray* out, int direction) const {
  out->RemoveAll();
  int32_t n = poly->count;
  const DPoint* pts = poly->points;
  bool closed = (poly->flags & DTPOLY_CLOSED) != 0;
  // The view's count is checked before the vertices are read.
  if (n < 2 || pts == nullptr) return 0;
  // Side of the first vertex from index `from` on that lies off the line; 0
  // when the walk ends (open, or the closing segment's walk at the last
  // vertex) or has gone once round (closed) without finding one.
  auto nextSide = [&](int from, bool wrap) {
    for (int step = 0; step < n; ++step) {
      int k = from + step;
      if (k >= n) {
        if (!wrap) return 0;
        k -= n;
      }
      int s = Position(&pts[k]);
      if (s != 0) return s;
    }
    return 0;
  };
  auto segment = [&](int a, int b, bool closing) {
    DtLine seg{pts[a], pts[b]};
    DPoint x{};
    if (GetCrossPoint(&seg, &x) != 1) return;
    if (direction != 0 && PosFB(&x) * direction < 0) return;
    if (CDtPoint::Compare(&x, &seg.start)) return;
    if (CDtPoint::Compare(&x, &seg.end)) {
      int s0 = Position(&pts[a]);
      // The closing segment's walk starts at vertex 0 itself.
      int s1 = closing ? nextSide(0, false) : nextSide(b + 1, closed);
      if (s1 == 0 || s1 == s0) return;
    }
    out->Add(x);
  };
  for (int i = 1; i < n; ++i) segment(i - 1, i, false);
  if (closed) segment(n - 1, 0, true);
  return static_cast<int>(out->GetSize());
}

double CStLine::GetDistance(const DPoint* p, DtLine* nearest) const {
  DPoint f{};
  double d = 0;
  Perln(p, &f, &d);
  if (nearest) *nearest = DtLine{f, *p};
  return d;
}

double CStLine::GetDistance(const DtLine* l, DtLine* nearest) const {
  DPoint x{};
  if (GetCrossPoint(l, &x) == 1) {
    if (nearest) *nearest = DtLine{x, x};
    return 0;
  }
  DPoint f1{}, f2{};
  double d1 = 0, d2 = 0;
  Perln(&l->start, &f1, &d1);
  Perln(&l->end, &f2, &d2);
  if (d2 < d1) {
    if (nearest) *nearest = DtLine{f2, l->end};
    return d2;
  }
  if (nearest) *nearest = DtLine{f1, l->start};
  return d1;
}

double CStLine::GetDistance(const DtArc* a, DtLine* nearest) const {
  DPoint p1{}, p2{};
  if (GetCrossPoint(a, &p1, &p2) >= 1) {
    if (nearest) *nearest = DtLine{p1, p1};
    return 0;
  }
  CDtArc arc(*a);
  DPoint c = arc.center, f{};
  double dc = 0;
  Perln(&c, &f, &dc);
  DtLine toFoot{c, f};
  DPoint pts[2]{};
  int n = 0;
  roCalInslc(&toFoot, &arc, pts, &n);
  if (n > 0) {
    if (nearest) *nearest = DtLine{f, pts[0]};
    return dc - arc.radius;
  }
  DPoint s{}, e{};
  if (!arc.GetTipPoint(&s, &e)) {
    // A full circle left here is a point (radius 0): measured to its centre.
    if (nearest) *nearest = DtLine{f, c};
    return dc;
  }
  DPoint fs{}, fe{};
  double ds = 0, de = 0;
  Perln(&s, &fs, &ds);
  Perln(&e, &fe, &de);
  if (de < ds) {
    if (nearest) *nearest = DtLine{fe, e};
    return de;
  }
  if (nearest) *nearest = DtLine{fs, s};
  return ds;
}

double CStLine::GetDistance(const DtEllipse* e, DtLine* nearest) const {
  DPoint p1{}, p2{};
  if (GetCrossPoint(e, &p1, &p2) >= 1) {
    if (nearest) *nearest = DtLine{p1, p1};
    return 0;
  }
  if (!nearest) {
    // Turned so that this line runs along x: the nearer side of the box.
    DtEllipse turned = *e;
    roRoteDtEllipse(&point, -angle, &turned);
    DRect box{1, 1, -1, -1};
    CDtEllipse(turned).GetMaxRect(&box);
    return std::fmin(std::fabs(box.minY - point.y), std::fabs(box.maxY - point.y));
  }
  double best = 1.7e308;
  auto measure = [&](const DPoint& q) {
    DPoint f{};
    double d = 0;
    Perln(&q, &f, &d);
    if (d < best) {
      best = d;
      *nearest = DtLine{q, f};
    }
  };
  DPoint t[2]{};
  roCalElpTangent(2 * e->radius1, 2 * e->radius2, e->rotation, angle, &e->center, &t[0], &t[1]);
  // The tangent points lie on the full ellipse by construction; the on-arc
  // test, which refuses every point of a flat ellipse, only sorts out an arc's.
  const bool full = roCalElpIsFull(e) != 0;
  for (const DPoint& q : t)
    if (full || roCalOnelp(e, &q)) measure(q);
  if (full) return best;
  DPoint tips[2]{};
  roCalElpCd(e, tips);
  measure(tips[0]);
  measure(tips[1]);
  return best;
}

double CStLine::GetDistance(const CDtPolyLine& poly, DtLine* nearest) const {
  double best = 1.7e308;
  DtLine seg{};
  for (int i = 0; poly.GetDtLine(i, &seg); ++i) {
    DtLine m{};
    double d = GetDistance(&seg, &m);
    if (d < best) {
      best = d;
      if (nearest) *nearest = m;
    }
  }
  return best;
}

int CStLine::Clipping(const DRect* rect, DtLine* out) const {
  if (!std::isfinite(angle)) return 0;
  double k = std::trunc(angle / 360.0);
  if (angle < 0) k -= 1;
  double a = angle - 360.0 * k;
  if (ZEROANGLE(360 - a, 0)) a = 0;
  double x0 = point.x, y0 = point.y;
  auto is = [&](double v) { return std::fabs(a - v) < roCalErrDistGet(); };
  if (is(0) || is(180)) {
    if (y0 < rect->minY || y0 > rect->maxY) return 0;
    DPoint l{rect->minX, y0}, r{rect->maxX, y0};
    *out = is(0) ? DtLine{l, r} : DtLine{r, l};
    return 1;
  }
  if (is(90) || is(270)) {
    if (x0 < rect->minX || x0 > rect->maxX) return 0;
    DPoint b{x0, rect->minY}, t{x0, rect->maxY};
    *out = is(90) ? DtLine{b, t} : DtLine{t, b};
    return 1;
  }
  // Chord with the border: crossings with the four sides, repeated corners once.
  DPoint c[5] = {{rect->minX, rect->minY}, {rect->maxX, rect->minY}, {rect->maxX, rect->maxY},
                 {rect->minX, rect->maxY}, {rect->minX, rect->minY}};
  CDPointArray hits;
  for (int i = 0; i < 4; ++i) {
    DtLine side{c[i], c[i + 1]};
    DPoint x{};
    if (GetCrossPoint(&side, &x) == 1) hits.Add(x);
  }
  hits.RemoveSameAll(1);
  if (hits.GetSize() < 1) return 0;
  DPoint s = hits[0], e = hits.GetSize() > 1 ? hits[1] : hits[0];
  if (!roCalArcAngleIsSame(atan2d(e.y - s.y, e.x - s.x), a, 0)) std::swap(s, e);
  *out = DtLine{s, e};
  return 1;
}
