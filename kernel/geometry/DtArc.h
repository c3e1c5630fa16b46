// Circle and arc value class over the packed DtArc record. Members of the
// record are packed: copy fields out, never bind references to them.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDtPolyLine;

class CDtArc : public DtArc {
 public:
  CDtArc() : DtArc{{0, 0}, 0, 0, 0, 0} {}
  CDtArc(const CDtArc& a) = default;
  CDtArc(const DtArc& a) : DtArc(a) {}  // NOLINT(google-explicit-constructor)
  explicit CDtArc(const DtArc* a) : DtArc(*a) {}
  CDtArc(const DPoint* c, double r, double s, double e, int full, int cw);

  CDtArc& operator=(const CDtArc& a) = default;
  CDtArc& operator=(const DtArc& a) {
    DtArc::operator=(a);
    return *this;
  }

  DtArc GetDt() const { return static_cast<const DtArc&>(*this); }
  void GetDt(DtArc* a) const { *a = GetDt(); }
  void GetDt(DPoint* c, double* r, double* s, double* e, int* full = nullptr, int* cw = nullptr) const;
  void SetDt(const DtArc* a) { DtArc::operator=(*a); }
  void SetDt(const DPoint* c, double r, double s, double e, int full, int cw);
  int SetDt(const DPoint* p1, const DPoint* p2, const DPoint* p3, int full);
  int SetDt(const DPoint* s, double tangent, const DPoint* e, int full);
  operator const DtArc*() const { return this; }  // NOLINT(google-explicit-constructor)

  int operator==(const CDtArc& a) const;
  int operator!=(const CDtArc& a) const { return !(*this == a); }
  CDtArc& operator*=(double k);
  CDtArc& operator/=(double k);
  CDtArc& operator*=(DPoint s);
  CDtArc& operator/=(DPoint s);
  CDtArc& operator+=(const DPoint& v);
  CDtArc& operator-=(const DPoint& v);

  void Prll(const DPoint* v) { *this += *v; }
  void Move(double angle, double distance);
  void Rote(const DPoint* c, double angle);
  void Zoom(const DPoint* scale, const DPoint* c = nullptr);
  void Mirr(const DtLine* axis);
  void Mirr(const StLine* axis);

  int IsCW() const { return (flags & DTARC_CW) ? 1 : 0; }
  int IsCCW() const { return IsCW() ? 0 : 1; }
  int IsArea() const { return (flags & DTARC_AREA) ? 1 : 0; }
  int IsCircle(int check = 0) const;
  int IsFull(int check = 0) const { return IsCircle(check); }

  void GetAngleCCW(double* a, double* b) const;
  void Normalize();
  double GetOpenAngle() const;
  int SetOpenAngle(double angle, int fromEnd = 0);
  double GetLength() const;
  int SetLength(double length, int fromEnd = 0);
  void GetPoint(double angle, DPoint* p) const;
  DPoint GetPoint(double angle) const;
  void GetMiddlePoint(DPoint* p) const;
  DPoint GetMiddlePoint() const;
  int GetTipPoint(DPoint* s, DPoint* e) const;
  int SetTipPoint(const DPoint* s, const DPoint* e);
  int GapTipPoint(const DPoint* s, const DPoint* e);
  int IsZero() const;
  int IsOnLine(const DPoint* p, int circleOnly = 0) const;
  int IsInSide(const DPoint* p) const;
  int IsInSide(const DtLine* l) const;
  int IsInSide(const DtArc* b) const;
  int IsInSideArea(const DPoint* p, int sector) const;
  int IsBetweenAngle(double angle) const;
  int Position(const DPoint* p) const;
  int Perln(const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr) const;
  int Offset(double distance, int side);
  void Turn();
  void GetTangentLine(double angle, StLine* out) const;
  void GetTipTangentLine(StLine* s, StLine* e) const;
  int GetTangentPoint(const DPoint* p, DPoint* out) const;
  int GetMaxRect(DRect* rect) const;

  // Crossings with segments, arcs and ellipses; distances to the other kinds.
  int GetCrossPoint(const DtLine* l, DPoint* p1, DPoint* p2, int* flags = nullptr) const;
  int GetCrossPoint(const DtArc* a, DPoint* pts, int* flags = nullptr) const;       // pts: room for 2
  int GetCrossPoint(const DtEllipse* e, DPoint* pts, int* flags = nullptr) const;   // pts: room for 4
  int GetCrossPointEx(const DtLine* l, DPoint* pts) const;                          // full circle, room for 2
  int GetCrossPointEx(const DtArc* a, DPoint* pts) const;                           // room for 2
  int GetCrossPointEx(const DtEllipse* e, DPoint* pts) const;                       // room for 4
  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  double GetDistance(const DtLine* l, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* a, DtLine* nearest = nullptr) const;
  double GetDistance(const DtEllipse* e, DtLine* nearest = nullptr) const;
  double GetDistance(const CDtPolyLine& poly, DtLine* nearest = nullptr) const;  // -1 without segments

  // Division and binding. The divisions at a point, at an angle and into
  // halves return 1 for their two pieces; the division by another arc returns
  // the number of pieces of this arc that the other one leaves (0, 1 or 2).
  int Divide(const DPoint* p, DtArc* first, DtArc* second) const;
  int Divide(double angle, DtArc* first, DtArc* second) const;
  int Divide(DtArc* first, DtArc* second) const;
  int Divide(const DtArc* cut, DtArc* first, DtArc* second) const;
  int Bind(const DtArc* other, int mode);
  // Joins the arc that continues this one, also on a slightly different circle.
  int Bind2(const DtArc* following, double tolerance);

  // Corner arc of the given radius touching the first element and then the
  // second; reflex not 0 asks for the complementary arc. A radius at or below
  // the tolerance asks for the arc from the first element's tip touching the
  // second. 1 built, 0 not (this arc may then be partly written).
  int SetCornerArc(const StLine* first, const StLine* second, double radius, int reflex);
  int SetCornerArc(const DtLine* first, const DtLine* second, double radius, int reflex);
  int SetCornerArc(const DtArc* first, const DtLine* second, double radius, int reflex);
  int SetCornerArc(const DtLine* first, const DtArc* second, double radius, int reflex);
  int SetCornerArc(const DtArc* first, const DtArc* second, double radius, int reflex);
  int SetCornerArc(const DtArc* first, const DtArc* second, double radius, int clockwise, int reflex);

  // Angle tolerance of the arc: asin(1e-6 / radius) in degrees.
  static double AngleTol(double radius);
};

static_assert(sizeof(CDtArc) == 42, "CDtArc adds no field");
