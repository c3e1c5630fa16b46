// Ellipse and elliptic arc value class over the packed DtEllipse record.
// Angles of points are parametric. Members of the record are packed: copy
// fields out, never bind references to them.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDtEllipse : public DtEllipse {
 public:
  using Integrand = int (*)(double a, double b, double angle, double* value);

  CDtEllipse() : DtEllipse{{0, 0}, 0, 0, 0, 0, 0, 0} {}
  CDtEllipse(const CDtEllipse& e) = default;
  CDtEllipse(const DtEllipse& e) : DtEllipse(e) {}  // NOLINT(google-explicit-constructor)
  explicit CDtEllipse(const DtEllipse* e) : DtEllipse(*e) {}
  CDtEllipse(const DPoint* c, double r1, double r2, double rot, double s, double e, int full, int cw);

  CDtEllipse& operator=(const CDtEllipse& e) = default;
  CDtEllipse& operator=(const DtEllipse& e) {
    DtEllipse::operator=(e);
    return *this;
  }

  DtEllipse GetDt() const { return static_cast<const DtEllipse&>(*this); }
  void GetDt(DtEllipse* e) const { *e = GetDt(); }
  void GetDt(DPoint* c, double* r1, double* r2, double* rot, double* s, double* e, int* full = nullptr,
             int* cw = nullptr) const;
  void SetDt(const DtEllipse* e) { DtEllipse::operator=(*e); }
  void SetDt(const DPoint* c, double r1, double r2, double rot, double s, double e, int full, int cw);
  operator const DtEllipse*() const { return this; }  // NOLINT(google-explicit-constructor)

  int operator==(const CDtEllipse& e) const;
  int operator!=(const CDtEllipse& e) const { return !(*this == e); }
  CDtEllipse& operator+=(const DPoint& v);
  CDtEllipse& operator-=(const DPoint& v);
  CDtEllipse& operator*=(double k);
  CDtEllipse& operator*=(DPoint s);
  CDtEllipse& operator/=(DPoint s);

  void Prll(const DPoint* v) { *this += *v; }
  void Move(double angle, double distance);
  void Rote(const DPoint* c, double angle);
  void Zoom(const DPoint* scale, const DPoint* c = nullptr);
  static int Scale(DtEllipse* e, const DPoint& s);
  void Mirr(const DtLine* axis);
  void Mirr(const StLine* axis);

  int IsCW() const { return (flags & DTARC_CW) ? 1 : 0; }
  int IsCCW() const { return IsCW() ? 0 : 1; }
  int IsArea() const { return (flags & DTARC_AREA) ? 1 : 0; }
  int IsFull(int check = 0) const;
  int IsCircle(int check = 0) const { return IsFull(check); }

  void GetAngleCCW(double* a, double* b) const;
  void Normalize();
  double GetOpenAngle() const;
  int SetOpenAngle(double angle, int fromEnd = 0);
  double GetAngle(const DPoint* p) const;
  void GetPoint(double t, DPoint* p) const;
  void GetMiddlePoint(DPoint* p) const;
  DPoint GetMiddlePoint() const;
  int GetTipPoint(DPoint* s, DPoint* e) const;
  int SetTipPoint(const DPoint* s, const DPoint* e);
  int IsZero() const;
  int IsOnLine(const DPoint* p, int fullOnly = 0) const;
  int IsInSide(const DPoint* p) const;
  int IsInSideArea(const DPoint* p, int sector) const;
  int IsBetweenAngle(double t) const;
  int NormalizeArc(DtArc* arc) const;
  int GetFocusPoint(DPoint* f1, DPoint* f2) const;
  int GetMaxRect(DRect* rect) const;
  double GetLength() const;
  int SetLength(double length, int fromEnd = 0);
  void Turn();

  int GetCrossPoint(const DtLine* l, DPoint* p1, DPoint* p2, int* flags = nullptr) const;
  int GetCrossPoint(const DtArc* a, DPoint* pts, int* flags = nullptr) const;      // pts: room for 4
  int GetCrossPoint(const DtEllipse* e, DPoint* pts, int* flags = nullptr) const;  // pts: room for 4
  int GetCrossPointEx(const DtLine* l, DPoint* pts) const;                         // room for 2
  int GetCrossPointEx(const DtArc* a, DPoint* pts) const;                          // room for 4
  int GetCrossPointEx(const DtEllipse* e, DPoint* pts) const;                      // room for 4

  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  double GetDistance(const DtLine* l, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* a, DtLine* nearest = nullptr) const;
  double GetDistance(const DtEllipse* e, DtLine* nearest = nullptr) const;

  // Division and binding: 1 for the two pieces at a point or the halves; the
  // division by another elliptic arc gives the number of pieces left (0-2).
  int Divide(const DPoint* p, DtEllipse* first, DtEllipse* second) const;
  int Divide(DtEllipse* first, DtEllipse* second) const;
  int Divide(const DtEllipse* cut, DtEllipse* first, DtEllipse* second) const;
  int Bind(const DtEllipse* other, int mode);

  // Foot of the perpendicular from p: 0 on this arc, 1 off it (or none found).
  int Perln(const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr) const;
  // Point and direction of travel at a parametric angle: rotation plus the
  // derivative's direction plus 360 (540 clockwise), less one turn when above
  // 360; 0 when a radius is below the tolerance.
  int GetTangentVector(double t, DPoint* point, double* direction) const;
  void GetTangentLine(double t, StLine* out) const;
  int GetTipTangentVector(StLine* s, StLine* e) const;
  void GetTipTangentLine(StLine* s, StLine* e) const;
  // Contact points of the tangents from p (out: two points); 1 when there are two.
  int GetTangentLine(const DPoint* p, DPoint* out) const;
  // The two points of the full ellipse whose tangent runs in the direction.
  void GetTangentPoint(double direction, DPoint* out) const;

  static int Simpson(Integrand f, double a, double b, double t0, double t1, double* result);
  static int SimpsonLength(double a, double b, double t, double* value);
  static int SimpsonArea(double a, double b, double theta, double* value);
};

static_assert(sizeof(CDtEllipse) == 58, "CDtEllipse adds no field");
