// Infinite line value class: a base point and a direction angle (as stored).
// Its carrier segment runs from the base point 100 units along the angle.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDPointArray;
class CDtPolyLine;

class CStLine : public StLine {
 public:
  CStLine() : StLine{{0, 0}, 0} {}
  CStLine(const CStLine& l) = default;
  CStLine(const DPoint* p, double angle) : StLine{*p, angle} {}
  explicit CStLine(const DtLine* l);
  explicit CStLine(const StLine* l) : StLine(*l) {}

  CStLine& operator=(const CStLine& l) = default;
  CStLine& operator=(const StLine& l) {
    StLine::operator=(l);
    return *this;
  }
  CStLine& operator=(const StLine* l) { return *this = *l; }

  void SetDt(const DPoint* p, double a) {
    point = *p;
    angle = a;
  }
  void GetDt(DPoint* p, double* a) const {
    *p = point;
    *a = angle;
  }
  void SetDt(const DtLine* l);
  void GetDt(double length, DtLine* out) const;
  double GetAngle() const { return angle; }
  void GetVector(DPoint* v) const;
  DtLine Carrier() const;

  int operator==(const StLine* l) const;
  int operator!=(const StLine* l) const { return !(*this == l); }
  CStLine& operator*=(double k);
  CStLine& operator/=(double k);
  CStLine& operator*=(const DPoint& s);
  CStLine& operator/=(const DPoint& s);

  void Prll(const DPoint* v);
  void Rote(const DPoint* c, double a);
  void Zoom(const DPoint* scale, const DPoint* c = nullptr);
  void Mirr(const DtLine* axis);
  void Mirr(const StLine* axis);
  int Offset(double distance, int side);

  int IsOnLine(const DPoint* p) const;
  int Position(const DPoint* p) const;
  int PosFB(const DPoint* p) const;
  int IsParallel(double a, double radius) const;
  int IsParallel(const StLine* l, double radius) const { return IsParallel(l->angle, radius); }
  int Perln(const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr) const;

  int GetCrossPoint(const StLine* l, DPoint* p) const;
  int GetCrossPoint(const DtLine* l, DPoint* p) const;
  int GetCrossPoint(const DtArc* a, DPoint* p1, DPoint* p2) const;
  int GetCrossPoint(const DtEllipse* e, DPoint* p1, DPoint* p2) const;
  int GetCrossPoint(const StLine* l, DPoint* p, int direction) const;
  int GetCrossPoint(const DtLine* l, DPoint* p, int direction) const;
  int GetCrossPoint(const DtArc* a, DPoint* p1, DPoint* p2, int direction) const;
  int GetCrossPoint(const DtEllipse* e, DPoint* p1, DPoint* p2, int direction) const;
  int GetCrossPointEx(const DtLine* l, DPoint* p) const;
  int GetCrossPointEx(const DtArc* a, DPoint* p1, DPoint* p2) const;
  int GetCrossPointEx(const DtEllipse* e, DPoint* p1, DPoint* p2) const;
  int GetCrossPointEx(const DtLine* l, DPoint* p, int direction) const;
  int GetCrossPointEx(const DtArc* a, DPoint* p1, DPoint* p2, int direction) const;
  int GetCrossPointEx(const DtEllipse* e, DPoint* p1, DPoint* p2, int direction) const;
  int GetCrossPoint2(const DtPolyLine* poly, CDPointArray* out, int direction = 0) const;

  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  double GetDistance(const DtLine* l, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* a, DtLine* nearest = nullptr) const;
  double GetDistance(const DtEllipse* e, DtLine* nearest = nullptr) const;
  double GetDistance(const CDtPolyLine& poly, DtLine* nearest = nullptr) const;
  int Clipping(const DRect* rect, DtLine* out) const;

 private:
  int Filter(DPoint* p1, DPoint* p2, int n, int direction) const;
};

static_assert(sizeof(CStLine) == 24, "CStLine adds no field");
