// Polyline value class: the DtPolyLine record as its public face, with the
// vertices owned by a point array. The record's count follows the array; its
// points field is refreshed only by GetDtPolyLine.
#pragma once

#include <functional>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"

struct DtPolyLine_First;
struct DtElement;

class CDtPolyLine : public DtPolyLine {
 public:
  CDtPolyLine();
  CDtPolyLine(const CDtPolyLine& other);
  CDtPolyLine(const DtPolyLine& rec);  // NOLINT(google-explicit-constructor)
  CDtPolyLine(const DPoint* points, int count, int closed);
  explicit CDtPolyLine(const DRect* rect);
  CDtPolyLine(const DtPolyLine_First* head, int curve);
  CDtPolyLine(const DtElement* head, int curve);
  ~CDtPolyLine();

  CDtPolyLine& operator=(const CDtPolyLine& other);
  CDtPolyLine& operator=(const DtPolyLine& rec);

  void SetDt(const CDtPolyLine& other);
  void SetDt(const DtPolyLine* rec);
  void SetDt(const DPoint* points, int count, int closed);
  void SetDt(const DRect* rect);
  int SetDt(const DtArc* arc, int division);
  int SetDt(const DtEllipse* ell, int division);
  // Stored forms: a chain's head slot with its points running on into the
  // following slots, or an element list whose head entry has kind 6. With
  // curve set, stored curve points are turned into the curve. 0 when the
  // form holds no polyline (the polyline is then unchanged).
  int SetDt(const DtPolyLine_First* head, int curve);
  int SetDt(const DtElement* head, int curve);

  const DtPolyLine& GetDtPolyLine();
  operator const DPoint*() const { return static_cast<const DPoint*>(m_points); }  // NOLINT
  const CDPointArray& GetPointArray() const { return m_points; }

  void SetClose(int on) { SetBit(DTPOLY_CLOSED, on); }
  int IsClose() const { return (flags & DTPOLY_CLOSED) ? 1 : 0; }
  void SetArea(int on) { SetBit(DTPOLY_AREA, on); }
  int IsArea() const { return (flags & DTPOLY_AREA) ? 1 : 0; }
  void SetApprox(int on) { SetBit(DTPOLY_APPROX, on); }
  int IsApprox() const { return (flags & DTPOLY_APPROX) ? 1 : 0; }
  void SetCondition(int value) { flags = static_cast<uint16_t>(value & 0xffff); }
  int GetCondition() const { return flags; }

  int GetCount() const { return count; }
  void SetCount(int n);
  void AddPoint(const DPoint* p);
  int GetPoint(int i, DPoint* p) const;
  void SetPoint(int i, const DPoint* p);
  void InsertPoint(int i, const DPoint* p);
  int DelPoint(int i);
  int FindPoint(const DPoint* p, int start = 0, int tolerant = 1) const;
  int GetDtLine(int i, DtLine* segment) const;

  void Normalize();
  double GetLength() const;
  int IsZeroLength() const;
  int IsZero() const { return IsZeroLength(); }
  int IsOnLine(const DPoint* p) const;
  int GetTipPoint(DPoint* s, DPoint* e) const;
  void GetTipTangentLine(StLine* s, StLine* e) const;
  int SetTipPoint(const DPoint* s, const DPoint* e);
  int FindNearLine(const DPoint* p, int startSegment, double* distance, DtLine* nearest) const;
  int Perln(const DPoint* p, DPoint* foot, double* distance) const;
  int GetMaxRect(DRect* rect) const;
  void Turn();

  int operator==(const CDtPolyLine& other) const;
  int operator!=(const CDtPolyLine& other) const { return !(*this == other); }
  int operator==(const DtPolyLine& rec) const;
  int operator!=(const DtPolyLine& rec) const { return !(*this == rec); }

  void Prll(const DPoint* v);
  CDtPolyLine& operator+=(const DPoint& v);
  CDtPolyLine& operator-=(const DPoint& v);
  void Move(double angle, double distance);
  void Rote(const DPoint* center, double angle);
  void Zoom(const DPoint* scale, const DPoint* center = nullptr);
  CDtPolyLine& operator*=(double k);
  CDtPolyLine& operator/=(double k);
  CDtPolyLine& operator*=(DPoint s);
  CDtPolyLine& operator/=(DPoint s);
  void Mirr(const DtLine* axis);
  void Mirr(const StLine* axis);

  // Curves (interpolating spline, cubic Bezier, NURBS) turned into vertices.
  int GenerateSpline(const CDPointArray& points, unsigned long curveFlags, double pitch, int bezier);
  int GenerateSpline(const CDPointArray& points, unsigned long curveFlags, double pitch);
  int GenerateBezier3(const CDPointArray& points, unsigned long curveFlags, double pitch);
  int MakeApproximatePolyline(int n, const DPoint* points, unsigned long curveFlags, double pitch, int kind,
                              unsigned long nurbsFlags, int order, int knotCount, const double* weights,
                              const double* knots, const DPoint* startTangent, const DPoint* endTangent);

  // Editing. Divide at a point: 1 when both pieces have two vertices or more.
  // Divide by a part: the pieces of this polyline that remain (0, 1 or 2).
  int Divide(const DPoint* at, CDtPolyLine* first, CDtPolyLine* second) const;
  int Divide(const CDtPolyLine& part, CDtPolyLine* first, CDtPolyLine* second) const;
  int Append(const CDtPolyLine& other);
  void Bind(int onLine);
  int BindLine();
  static int BindFor(CDtPolyLine* target, const CDtPolyLine& other);
  int Bind(const CDtPolyLine& other, int keepDirection);
  int ConvertAdd(const DtArc* arc, int division, int mode);
  int ConvertAdd(const DtArc* arc, double height, int mode);
  int Shorten(double length);
  int FindCorner(double angle, double ratio, int startSegment) const;
  void SortOnLineArray(CDPointArray* points) const;

  // Offset to one side (-1 left of the direction of travel, 0 or 1 right).
  int Offset(double distance, int side);
  int ConnectDt(const DtLine* segment, int merge);

  // Area, triangles, inside test, crossings and distances.
  double GetArea() const;
  int ToTriangle(int* count, int** triangles) const;  // block released with free
  int IsInSide(const DPoint* p) const;
  int GetCrossPoint(const DtLine* l, CDPointArray* points) const;
  int GetCrossPoint(const StLine* l, CDPointArray* points) const;
  int GetCrossPoint(const DPoint* p, double angle, CDPointArray* points) const;
  int GetCrossPoint(const DtArc* a, CDPointArray* points) const;
  int GetCrossPoint(const DtEllipse* e, CDPointArray* points) const;
  int GetCrossPoint(const CDtPolyLine& other, CDPointArray* points) const;
  int GetCrossPoint(const DtPolyLine* other, CDPointArray* points) const;
  int GetCrossPoint(const DtLine* l, DPoint* buffer, int capacity) const;
  int GetCrossPoint(const DtArc* a, DPoint* buffer, int capacity) const;
  int GetCrossPoint(const DtEllipse* e, DPoint* buffer, int capacity) const;
  int GetCrossPoint(const CDtPolyLine& other, DPoint* buffer, int capacity) const;
  int GetCrossPoint(const DtPolyLine* other, DPoint* buffer, int capacity) const;
  int GetSelfCrossPoint(CDPointArray* points) const;
  static int GetSelfCrossPoint(const DPoint* points, int count, int closed, CDPointArray* out);
  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  double GetDistance(const DtLine* l, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* a, DtLine* nearest = nullptr) const;
  double GetDistance(const DtEllipse* e, DtLine* nearest = nullptr) const;
  double GetDistance(const CDtPolyLine& other, DtLine* nearest = nullptr) const;

  // The most divisions an approximation by chord height makes.
  static constexpr double kMaxConvertDivision = 16777216.0;

 protected:
  friend class CDtPolyLineArray;
  static int CutSharpCorner(CDtPolyLine* poly, double distance, int side);
  int ScanCrossings(const DPoint* p, double angle, CDPointArray* out, int onceAtVertex) const;
  int CrossWith(int kind, const void* element, long capacity, std::vector<DPoint>* out) const;
  double NearestSegment(const std::function<double(const DtLine&, DtLine*)>& measure, DtLine* nearest) const;
  int LocatePart(const CDtPolyLine& part, DPoint* ps, DPoint* pe, int* startSeg, int* endSeg) const;
  void GetDt(DtPolyLine* rec) const;
  int SetTipPointClosed(const DPoint* p);

 private:
  void SetBit(uint16_t bit, int on) { flags = static_cast<uint16_t>(on ? (flags | bit) : (flags & ~bit)); }
  void SetPoints(const std::vector<DPoint>& pts);
  std::vector<DPoint> GetPoints() const;
  void SyncCount() { count = static_cast<int32_t>(m_points.GetSize()); }
  void CopyFrom(const DtPolyLine* rec, uint16_t mask);
  int SetStored(const std::vector<DPoint>& pts, uint16_t condition, float parameter, int curve);

  CDPointArray m_points;
};
