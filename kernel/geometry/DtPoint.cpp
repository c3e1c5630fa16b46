#include "geometry/DtPoint.h"

#include <cmath>

#include "base/roCalBase.h"
#include "base/roCalDist.h"
#include "base/roCalLine.h"

int CDtPoint::Compare(const DPoint* a, const DPoint* b) { return ZERO(a->x - b->x) && ZERO(a->y - b->y); }

void CDtPoint::Move(double angle, double distance) {
  double r = angle * M_PI / 180.0;
  x += distance * std::cos(r);
  y += distance * std::sin(r);
}

void CDtPoint::Rote(const DPoint* center, double angle) {
  double r = angle * M_PI / 180.0;
  double s = std::sin(r), c = std::cos(r);
  double dx = x - center->x, dy = y - center->y;
  x = dx * c - dy * s + center->x;
  y = dx * s + dy * c + center->y;
}

void CDtPoint::Zoom(const DPoint* scale, const DPoint* center) {
  if (center) {
    x = (x - center->x) * scale->x + center->x;
    y = (y - center->y) * scale->y + center->y;
  } else {
    x *= scale->x;
    y *= scale->y;
  }
}

void CDtPoint::Mirr(const DtLine* axis) {
  double dx = axis->end.x - axis->start.x, dy = axis->end.y - axis->start.y;
  // A zero-length axis defines no line: the point stays.
  if (dx * dx + dy * dy == 0) return;
  DPoint p = *this, out{0, 0};
  roCalVmpnt(axis, &p, &out);
  *this = out;
}

void CDtPoint::Mirr(const StLine* axis) {
  DtLine l = roGeoStLineCarrier(axis);
  Mirr(&l);
}

double CDtPoint::GetDistance(const DPoint* a, const DPoint* b) { return std::hypot(a->x - b->x, a->y - b->y); }

double CDtPoint::GetDistance(const DtLine* line, DtLine* nearest) const {
  double d = 0;
  roMesDistPL(this, line, &d, nearest);
  return d;
}

double CDtPoint::GetDistance(const DtArc* arc, DtLine* nearest) const {
  double d = 0;
  roMesDistPC(this, arc, &d, nearest);
  return d;
}

double CDtPoint::GetDistance(const DtEllipse* ellipse, DtLine* nearest) const {
  double d = 0;
  roMesDistEP(ellipse, this, &d, nearest);
  return d;
}

int CDtPoint::Position(const DtLine* line) const {
  int side = 0;
  if (roCalPoslnCore(&line->start, &line->end, this, &side) != 0) return 0;
  return side;
}

int CDtPoint::Position(const DtArc* arc) const {
  DtArc a = *arc;
  DPoint c = a.center;
  int pos = 0;
  if (roCalPosarCore(&c, a.radius, this, &pos) != 0) return 0;
  return (a.flags & DTARC_CW) ? -pos : pos;
}

int CDtPoint::Perln(const DtLine* line, DPoint* foot, double* distance) const {
  DPoint f{0, 0};
  double d = 0;
  if (distance) *distance = 0;
  int r = roCalPerlnCore(&line->start, &line->end, this, &f, &d);
  if (r < 0) return -1;
  if (foot) *foot = f;
  if (distance) *distance = d;
  return r;
}

double CDtPoint::GetAngle(const DPoint* from) const { return atan2d(y - from->y, x - from->x); }

int CDtPoint::GetMaxRect(DRect* rect) const {
  if (rect->maxX < rect->minX) {
    rect->minX = rect->maxX = x;
    rect->minY = rect->maxY = y;
    return 1;
  }
  rect->minX = std::fmin(rect->minX, x);
  rect->minY = std::fmin(rect->minY, y);
  rect->maxX = std::fmax(rect->maxX, x);
  rect->maxY = std::fmax(rect->maxY, y);
  return 1;
}

double roCalAngleWrap(double lo, double hi, double angle) {
  if (!std::isfinite(angle) || !std::isfinite(lo) || !std::isfinite(hi)) return angle;
  return roCalTurnInto(angle, lo, hi);
}

DtLine roGeoStLineCarrier(const StLine* line) {
  return DtLine{line->point, DPoint{line->point.x + 100 * cosd(line->angle), line->point.y + 100 * sind(line->angle)}};
}
