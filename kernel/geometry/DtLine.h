// Segment value class: a DtLine travelling from its start to its end.
#pragma once

#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CDtPolyLine;

class CDtLine : public DtLine {
 public:
  CDtLine() : DtLine{{0, 0}, {0, 0}} {}
  CDtLine(const CDtLine& l) = default;
  CDtLine(const DtLine& l) : DtLine(l) {}  // NOLINT(google-explicit-constructor)
  explicit CDtLine(const DtLine* l) : DtLine(*l) {}
  CDtLine(const DPoint* s, const DPoint* e) : DtLine{*s, *e} {}
  CDtLine(double x1, double y1, double x2, double y2) : DtLine{{x1, y1}, {x2, y2}} {}
  CDtLine(const StLine* line, double length);

  CDtLine& operator=(const CDtLine& l) = default;
  CDtLine& operator=(const DtLine& l) {
    start = l.start;
    end = l.end;
    return *this;
  }

  DtLine GetDt() const { return DtLine{start, end}; }
  void GetDt(DtLine* l) const { *l = GetDt(); }
  void GetDt(DPoint* s, DPoint* e) const {
    *s = start;
    *e = end;
  }
  void GetDt(DPoint* s, double* angle, double* length) const;
  void SetDt(const DtLine* l) { *this = *l; }
  void SetDt(const DPoint* s, const DPoint* e) {
    start = *s;
    end = *e;
  }
  void SetDt(double x1, double y1, double x2, double y2) { *this = DtLine{{x1, y1}, {x2, y2}}; }
  void SetDt(const DPoint* s, double angle, double length);

  double GetAngle() const;
  double GetLength() const;
  void GetVector(DPoint* v) const { *v = DPoint{end.x - start.x, end.y - start.y}; }
  DPoint GetMiddlePoint() const { return DPoint{(start.x + end.x) / 2, (start.y + end.y) / 2}; }
  void GetMiddlePoint(DPoint* p) const { *p = GetMiddlePoint(); }
  int SetLength(double length, int fromEnd = 0);
  int IsZero() const;

  int operator==(const CDtLine& l) const;
  int operator!=(const CDtLine& l) const { return !(*this == l); }
  CDtLine& operator+=(const DPoint& v);
  CDtLine& operator-=(const DPoint& v);
  CDtLine& operator/=(double k);
  CDtLine& operator*=(DPoint s);
  CDtLine& operator/=(DPoint s);

  void Prll(const DPoint* v) { *this += *v; }
  void Move(double angle, double distance);
  void Rote(const DPoint* center, double angle);
  void Zoom(const DPoint* scale, const DPoint* center = nullptr);
  void Mirr(const DtLine* axis);
  void Mirr(const StLine* axis);
  void Turn();

  int GetTipPoint(DPoint* s, DPoint* e) const;
  int SetTipPoint(const DPoint* s, const DPoint* e);
  void GetTipTangentLine(StLine* s, StLine* e) const;
  void GetVerticalLine(StLine* out) const;
  int GetMaxRect(DRect* rect) const;

  static double ScaleLength(double length, double angle, const DPoint& scale, int divide);
  static double ScaleAngle(double angle, const DPoint& scale, int divide);

  int IsOnLine(const DPoint* p, int extended = 0) const;
  int IsParallel(const DtLine* l) const;
  int IsParallel(const StLine* l) const;
  int Position(const DPoint* p) const;
  int Position(const DtLine* l) const;
  int Position(const DtArc* a) const;
  int Perln(const DPoint* p, DPoint* foot = nullptr, double* distance = nullptr) const;

  int Bind(const DtLine* other, int mode = 0);
  int Divide(const DPoint* p, DtLine* first, DtLine* second) const;
  int Divide(DtLine* first, DtLine* second) const;
  int Divide(const DtLine* other, DtLine* first, DtLine* second) const;
  int Offset(double distance, int side);

  int GetCrossPoint(const DtLine* l, DPoint* p, int* flag = nullptr) const;
  int GetCrossPoint(const DtArc* a, DPoint* p1, DPoint* p2, int* flags = nullptr) const;
  int GetCrossPoint(const DtEllipse* e, DPoint* p1, DPoint* p2, int* flags = nullptr) const;
  static int GetCrossPointLA(const DtLine* l, const DtArc* a, DPoint* p1, DPoint* p2, int* flags);
  static int GetCrossPointLE(const DtLine* l, const DtEllipse* e, DPoint* p1, DPoint* p2, int* flags);
  int GetCrossPointEx(const DtLine* l, DPoint* p) const;
  int GetCrossPointEx(const DtArc* a, DPoint* p1, DPoint* p2) const;
  int GetCrossPointEx(const DtEllipse* e, DPoint* p1, DPoint* p2) const;

  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  double GetDistance(const DtLine* l, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* a, DtLine* nearest = nullptr) const;
  double GetDistance(const DtEllipse* e, DtLine* nearest = nullptr) const;
  double GetDistance(const CDtPolyLine& poly, DtLine* nearest = nullptr) const;
};

static_assert(sizeof(CDtLine) == 32, "CDtLine adds no field");
