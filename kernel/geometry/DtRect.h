// Axis-parallel rectangle value class over DRect (y up: the top is maxY).
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDtRect : public DRect {
 public:
  CDtRect() : DRect{1.7e308, 1.7e308, -1.7e308, -1.7e308} {}
  CDtRect(double x1, double y1, double x2, double y2) : DRect{0, 0, 0, 0} { SetDt(x1, y1, x2, y2); }
  CDtRect(const DPoint& a, const DPoint& b) : DRect{0, 0, 0, 0} { SetDt(a, b); }
  CDtRect(const CDtRect& r) = default;
  CDtRect(const DRect& r) : DRect(r) {}  // NOLINT(google-explicit-constructor)
  explicit CDtRect(const DRect* r) : DRect(*r) {}

  CDtRect& operator=(const CDtRect& r) = default;
  CDtRect& operator=(const DRect& r) {
    DRect::operator=(r);
    return *this;
  }
  CDtRect& operator=(const DRect* r) { return *this = *r; }

  void SetDt(double x1, double y1, double x2, double y2);
  void SetDt(const DPoint& a, const DPoint& b) { SetDt(a.x, a.y, b.x, b.y); }
  void Empty() { *this = CDtRect(); }
  int IsEmpty() const;
  int IsZero() const;
  void Normalize();
  double Width() const { return maxX - minX; }
  double Height() const { return maxY - minY; }
  DSize Size() const { return DSize{Width(), Height()}; }
  void GetSize(DSize* s) const { *s = Size(); }
  DPoint TopLeft() const { return DPoint{minX, maxY}; }
  DPoint BottomRight() const { return DPoint{maxX, minY}; }
  DPoint CenterPoint() const { return DPoint{(minX + maxX) / 2, (minY + maxY) / 2}; }
  void GetPoint(DPoint* p0, DPoint* p1, DPoint* p2, DPoint* p3) const;
  int GetDtLine(int side, DtLine* out) const;

  int operator==(const DRect& r) const;
  int operator!=(const DRect& r) const { return !(*this == r); }
  CDtRect operator|(const DRect& r) const;
  CDtRect& operator|=(const DRect& r);
  void OR(const DRect& r);
  int OR(const DPoint& p);
  int AND(const DRect& r);
  CDtRect operator&(const DRect& r) const;
  CDtRect& operator&=(const DRect& r);
  int IsOverlap(const DRect& r, int mode = 0) const;

  CDtRect& operator+=(const DPoint& v);
  CDtRect& operator-=(const DPoint& v);
  void Move(const DPoint& v) { *this += v; }
  void Prll(const DPoint* v) { *this += *v; }
  void Move(double angle, double distance);
  CDtRect& operator*=(const DPoint& s);
  CDtRect& operator/=(const DPoint& s);
  CDtRect& operator/=(double k);
  void Zoom(const DPoint& scale, const DPoint* center = nullptr);
  void Inflate(double l, double t, double r, double b);
  void Deflate(double l, double t, double r, double b) { Inflate(l, t, r, b); }
  void Inflate(double dx, double dy) { Inflate(dx, dy, dx, dy); }
  void Deflate(double dx, double dy) { Inflate(dx, dy, dx, dy); }

  static int PointMap(const DRect* r, double x, double y);
  int PointMap(const DPoint* p) const { return PointMap(this, p->x, p->y); }
  int Check(const DPoint* p) const { return PointMap(p) == 0 ? 1 : 0; }
  int Check(const DtLine* l) const;
  int Check(const DtArc* a) const;
  int Check(const DtEllipse* e) const;
  int Check(const DRect* r) const;
  int Check(const DPoint* points, unsigned count, int closed) const;
  int IsOnLine(const DPoint* p) const;
  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  int Clip(const DtLine* in, DtLine* out) const;
  int Clip(const StLine* in, DtLine* out) const;

  // The visible pieces of an arc or elliptic arc, as arcs of the same curve.
  // A rectangle cuts an arc into at most kMaxClipPieces pieces; no more than
  // `capacity` are written, and the number written is returned.
  static constexpr int kMaxClipPieces = 5;
  int Clip(const DtArc* in, DtArc* out, int capacity = kMaxClipPieces) const;
  int Clip(const DtEllipse* in, DtEllipse* out, int capacity = kMaxClipPieces) const;

 protected:
  // Visible angle intervals (pairs of degrees, room for kMaxClipPieces).
  int ClipArc(double cx, double cy, double r, double s, double e, double (*pairs)[2]) const;
  int ClipEllipse(double cx, double cy, double r1, double r2, double rot, double s, double e,
                  double (*pairs)[2]) const;
};

static_assert(sizeof(CDtRect) == 32, "CDtRect adds no field");
