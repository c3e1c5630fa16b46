#include "geometry/DtRect.h"

#include <cmath>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "base/roCalDist.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roCalTangent.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/StLine.h"

void CDtRect::SetDt(double x1, double y1, double x2, double y2) {
  minX = std::fmin(x1, x2);
  maxX = std::fmax(x1, x2);
  minY = std::fmin(y1, y2);
  maxY = std::fmax(y1, y2);
}

int CDtRect::IsEmpty() const {
  double t = roCalErrDistGet();
  return (maxX < minX - t) || (maxY < minY - t);
}

int CDtRect::IsZero() const { return IsEmpty() || (ZERO(Width()) && ZERO(Height())); }

void CDtRect::Normalize() {
  if (maxX < minX) std::swap(minX, maxX);
  if (maxY < minY) std::swap(minY, maxY);
}

void CDtRect::GetPoint(DPoint* p0, DPoint* p1, DPoint* p2, DPoint* p3) const {
  *p0 = DPoint{minX, minY};
  *p1 = DPoint{maxX, minY};
  *p2 = DPoint{maxX, maxY};
  *p3 = DPoint{minX, maxY};
}

int CDtRect::GetDtLine(int side, DtLine* out) const {
  DPoint c[4];
  GetPoint(&c[0], &c[1], &c[2], &c[3]);
  if (side < 0 || side > 3) return 0;
  *out = DtLine{c[side], c[(side + 1) % 4]};
  return 1;
}

int CDtRect::operator==(const DRect& r) const {
  return ZERO(minX - r.minX) && ZERO(minY - r.minY) && ZERO(maxX - r.maxX) && ZERO(maxY - r.maxY);
}

void CDtRect::OR(const DRect& r) {
  // An empty rectangle adds nothing; taken as corners it would stretch to ±1.7e308.
  if (CDtRect(r).IsEmpty()) return;
  DPoint a{r.minX, r.minY}, b{r.maxX, r.maxY};
  roComPmnx(this, &a);
  roComPmnx(this, &b);
}

CDtRect CDtRect::operator|(const DRect& r) const {
  CDtRect u(*this);
  u.OR(r);
  return u;
}

CDtRect& CDtRect::operator|=(const DRect& r) {
  OR(r);
  return *this;
}

int CDtRect::OR(const DPoint& p) {
  if (IsEmpty()) {
    minX = maxX = p.x;
    minY = maxY = p.y;
    return 1;
  }
  int changed = 0;
  if (p.x < minX) minX = p.x, changed = 1;
  if (p.y < minY) minY = p.y, changed = 1;
  if (p.x > maxX) maxX = p.x, changed = 1;
  if (p.y > maxY) maxY = p.y, changed = 1;
  return changed;
}

int CDtRect::AND(const DRect& r) {
  double t = roCalErrDistGet();
  if (minX - t > r.maxX || maxX + t < r.minX || minY - t > r.maxY || maxY + t < r.minY) return 0;
  minX = std::fmax(minX, r.minX);
  minY = std::fmax(minY, r.minY);
  maxX = std::fmin(maxX, r.maxX);
  maxY = std::fmin(maxY, r.maxY);
  return 1;
}

CDtRect CDtRect::operator&(const DRect& r) const {
  CDtRect i(*this);
  if (!i.AND(r)) i.Empty();
  return i;
}

CDtRect& CDtRect::operator&=(const DRect& r) {
  if (!AND(r)) Empty();
  return *this;
}

int CDtRect::IsOverlap(const DRect& r, int mode) const {
  double e = mode > 0 ? roCalErrDistGet() : (mode < 0 ? -roCalErrDistGet() : 0);
  return !(minX - e > r.maxX || maxX + e < r.minX || minY - e > r.maxY || maxY + e < r.minY);
}

CDtRect& CDtRect::operator+=(const DPoint& v) {
  minX += v.x;
  maxX += v.x;
  minY += v.y;
  maxY += v.y;
  return *this;
}
CDtRect& CDtRect::operator-=(const DPoint& v) { return *this += DPoint{-v.x, -v.y}; }
void CDtRect::Move(double angle, double distance) { *this += DPoint{distance * cosd(angle), distance * sind(angle)}; }
CDtRect& CDtRect::operator*=(const DPoint& s) {
  minX *= s.x;
  maxX *= s.x;
  minY *= s.y;
  maxY *= s.y;
  return *this;
}
CDtRect& CDtRect::operator/=(const DPoint& s) { return *this *= DPoint{1 / s.x, 1 / s.y}; }
CDtRect& CDtRect::operator/=(double k) { return *this *= DPoint{1 / k, 1 / k}; }

void CDtRect::Zoom(const DPoint& scale, const DPoint* center) {
  double cx = center ? center->x : 0, cy = center ? center->y : 0;
  minX = (minX - cx) * scale.x + cx;
  maxX = (maxX - cx) * scale.x + cx;
  minY = (minY - cy) * scale.y + cy;
  maxY = (maxY - cy) * scale.y + cy;
}

void CDtRect::Inflate(double l, double t, double r, double b) {
  minX -= l;
  minY -= b;
  maxX += r;
  maxY += t;
}

int CDtRect::PointMap(const DRect* r, double x, double y) {
  int code = 0;
  if (x < r->minX) code |= 1;
  if (x > r->maxX) code |= 2;
  if (y < r->minY) code |= 4;
  if (y > r->maxY) code |= 8;
  return code;
}

int CDtRect::Check(const DtLine* l) const {
  int s = Check(&l->start), e = Check(&l->end);
  if (s && e) return 1;
  if (s) return 2;
  if (e) return 3;
  DPoint pts[4]{};
  return roCalCrossRectLine(this, l, pts) > 0 ? 4 : 0;
}

namespace DtRect_detail {

// Maps an inclusion code of the rectangle tests to the codes of Check: the
// start point decides between "start inside" and "end inside".
int MapInclusion(int code, int startInside) {
  switch (code) {
    case 0:
      return 1;
    case 2:
      return 5;
    case 3:
      return startInside ? 2 : 3;
    case 4:
      return 4;
    default:
      return 0;
  }
}

}  // namespace DtRect_detail

int CDtRect::Check(const DtArc* a) const {
  DRect r = *this;
  const DtArc arc = *a;
  const DPoint s{arc.center.x + arc.radius * cosd(arc.start), arc.center.y + arc.radius * sind(arc.start)};
  return DtRect_detail::MapInclusion(roCalRectCheckArc(&r, &arc), Check(&s));
}

int CDtRect::Check(const DtEllipse* e) const {
  DRect r = *this;
  DPoint s{0, 0};
  roCalElpCdEx(e, e->start, &s);
  return DtRect_detail::MapInclusion(roCalRectCheckEllipse(&r, e), Check(&s));
}

int CDtRect::Check(const DPoint* points, unsigned count, int closed) const {
  if (count == 0 || !points) return 0;
  DRect r = *this;
  DtPolyLine pl;
  pl.count = static_cast<int32_t>(count);
  pl.points = const_cast<DPoint*>(points);
  pl.flags = closed ? DTPOLY_CLOSED : 0;
  return DtRect_detail::MapInclusion(roCalRectCheckPolyLine(&r, &pl), Check(&points[0]));
}

int CDtRect::Check(const DRect* other) const {
  if (roCalRectOutSide(this, other)) return 0;
  const DRect o = *other;
  const DPoint corners[4] = {{o.minX, o.minY}, {o.maxX, o.minY}, {o.maxX, o.maxY}, {o.minX, o.maxY}};
  return Check(corners, 4, 1);
}

int CDtRect::IsOnLine(const DPoint* p) const {
  DtLine side{};
  for (int i = 0; GetDtLine(i, &side); ++i)
    if (CDtLine(side).IsOnLine(p, 0)) return 1;
  return 0;
}

double CDtRect::GetDistance(const DPoint* p, DtLine* nearest) const {
  double best = 1.7e308;
  DtLine side{}, bestLine{};
  for (int i = 0; GetDtLine(i, &side); ++i) {
    double d = 0;
    DtLine m{};
    roMesDistPL(p, &side, &d, &m);
    if (d < best - roCalErrDistGet()) {
      best = d;
      bestLine = m;
    }
  }
  if (nearest) *nearest = bestLine;
  return best;
}

int CDtRect::Clip(const DtLine* in, DtLine* out) const {
  *out = *in;
  int doneStart = 0, doneEnd = 0;
  for (int pass = 0; pass < 4; ++pass) {
    int c1 = PointMap(&out->start) & ~doneStart;
    int c2 = PointMap(&out->end) & ~doneEnd;
    if (c1 & c2) return 0;
    if ((c1 | c2) == 0) return 1;
    bool moveStart = c1 != 0;
    int code = moveStart ? c1 : c2;
    int side = (code & 1) ? 1 : (code & 2) ? 2 : (code & 4) ? 4 : 8;
    double x1 = out->start.x, y1 = out->start.y, x2 = out->end.x, y2 = out->end.y;
    DPoint p{0, 0};
    // The side bit is only set when the segment reaches past that side, so the
    // divisor below is never zero.
    if (side == 1 || side == 2) {
      double sx = side == 1 ? minX : maxX;
      p = DPoint{sx, y1 + (y2 - y1) * (sx - x1) / (x2 - x1)};
    } else {
      double sy = side == 4 ? minY : maxY;
      p = DPoint{x2 + (x2 - x1) * (sy - y2) / (y2 - y1), sy};
    }
    if (moveStart) {
      out->start = p;
      doneStart |= side;
    } else {
      out->end = p;
      doneEnd |= side;
    }
  }
  return 1;
}

int CDtRect::Clip(const StLine* in, DtLine* out) const {
  if (IsEmpty()) return 0;
  CStLine line(in);
  CDPointArray hits;
  DtLine side{};
  for (int i = 0; GetDtLine(i, &side); ++i) {
    DPoint x{};
    if (line.GetCrossPoint(&side, &x) == 1) hits.Add(x);
  }
  hits.RemoveSameAll(1);
  if (hits.GetSize() != 2) return 0;
  CDPointArray::SortArray(static_cast<DPoint*>(hits), 2, in->angle);
  *out = DtLine{hits[0], hits[1]};
  return 1;
}
