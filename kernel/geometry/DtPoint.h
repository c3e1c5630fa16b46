// Point value class: a DPoint with comparison under the geometry tolerance,
// arithmetic, measuring and the plane transforms.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDtPoint : public DPoint {
 public:
  CDtPoint() : DPoint{0, 0} {}
  CDtPoint(double x0, double y0) : DPoint{x0, y0} {}
  CDtPoint(const CDtPoint& p) = default;
  CDtPoint(const DPoint& p) : DPoint(p) {}  // NOLINT(google-explicit-constructor)
  explicit CDtPoint(const DPoint* p) : DPoint(*p) {}

  CDtPoint& operator=(const CDtPoint& p) = default;
  CDtPoint& operator=(const DPoint& p) {
    x = p.x;
    y = p.y;
    return *this;
  }

  DPoint GetDt() const { return DPoint{x, y}; }
  void GetDt(DPoint* p) const { *p = GetDt(); }
  void GetDt(double* px, double* py) const {
    *px = x;
    *py = y;
  }
  void SetDt(const DPoint* p) { *this = *p; }
  void SetDt(double x0, double y0) {
    x = x0;
    y = y0;
  }

  int operator==(const DPoint& p) const { return Compare(this, &p); }
  int operator!=(const DPoint& p) const { return !Compare(this, &p); }
  static int Compare(const DPoint* a, const DPoint* b);

  CDtPoint operator+(const DPoint& p) const { return CDtPoint(x + p.x, y + p.y); }
  CDtPoint operator-(const DPoint& p) const { return CDtPoint(x - p.x, y - p.y); }
  CDtPoint operator*(double k) const { return CDtPoint(x * k, y * k); }
  CDtPoint operator/(double k) const { return CDtPoint(x / k, y / k); }
  CDtPoint& operator*=(double k) {
    x *= k;
    y *= k;
    return *this;
  }
  CDtPoint& operator/=(double k) {
    x /= k;
    y /= k;
    return *this;
  }
  CDtPoint operator*(DPoint s) const { return CDtPoint(x * s.x, y * s.y); }
  CDtPoint operator/(DPoint s) const { return CDtPoint(x / s.x, y / s.y); }
  CDtPoint& operator*=(DPoint s) {
    x *= s.x;
    y *= s.y;
    return *this;
  }
  CDtPoint& operator/=(DPoint s) {
    x /= s.x;
    y /= s.y;
    return *this;
  }

  void Offset(double dx, double dy) {
    x += dx;
    y += dy;
  }
  void Offset(const DPoint* v) { Offset(v->x, v->y); }
  void Offset(const DSize& s) { Offset(s.cx, s.cy); }
  void Prll(const DPoint* v) { Offset(v->x, v->y); }
  void Move(double angle, double distance);
  void Rote(const DPoint* center, double angle);
  void Zoom(const DPoint* scale, const DPoint* center = nullptr);
  void Mirr(const DtLine* axis);
  void Mirr(const StLine* axis);

  static double GetDistance(const DPoint* a, const DPoint* b);
  double GetDistance(const DPoint* p) const { return GetDistance(this, p); }
  double GetDistance(const DtLine* line, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* arc, DtLine* nearest = nullptr) const;
  // The nearest segment runs from the ellipse to this point.
  double GetDistance(const DtEllipse* ellipse, DtLine* nearest = nullptr) const;

  int Position(const DtLine* line) const;
  int Position(const DtArc* arc) const;
  int Perln(const DtLine* line, DPoint* foot = nullptr, double* distance = nullptr) const;
  double GetAngle(const DPoint* from) const;
  int GetMaxRect(DRect* rect) const;
};

static_assert(sizeof(CDtPoint) == sizeof(DPoint), "CDtPoint adds no field");

// Brings an angle into the window [lo, hi] by whole turns where it can.
double roCalAngleWrap(double lo, double hi, double angle);

// Segment from the base point of an infinite line to the point 100 units along it.
DtLine roGeoStLineCarrier(const StLine* line);
