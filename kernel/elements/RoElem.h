// One geometric element of any kind (point, segment, arc, rectangle, elliptic
// arc or polyline) as a value, with one operation for each thing that the
// contour algorithms ask of an element. Only the member of the current kind
// is meaningful; the others keep whatever they last held.
#pragma once

#include "base/roDValue.h"
#include "elements/DtElem.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"
#include "geometry/DtRect.h"
#include "base/roGeoRecord.h"

class CDPointArray;

class CRoElem {
 public:
  CRoElem();
  explicit CRoElem(const DPoint* p);
  explicit CRoElem(const DtLine* l);
  explicit CRoElem(const DtArc* a);
  explicit CRoElem(const DtEllipse* e);
  explicit CRoElem(const DRect* r);
  explicit CRoElem(const DtPolyLine* pl);
  explicit CRoElem(const CDtPolyLine& pl);
  CRoElem(const CRoElem& other);
  CRoElem& operator=(const CRoElem& other);
  ~CRoElem() = default;

  void SetDt(const DPoint* p);
  void SetDt(const DtLine* l);
  void SetDt(const DtArc* a);
  void SetDt(const DtEllipse* e);
  void SetDt(const DRect* r);
  void SetDt(const DtPolyLine* pl);
  void SetDt(const CDtPolyLine& pl);
  // Reads the record of the kind from a slot (kind 5 from a DtPolyLine view);
  // any other kind leaves the element empty.
  void SetDt(int kind, const DtElem* dt);

  void Empty() { m_nType = -1; }
  int IsEmpty() const { return m_nType < ROELEM_POINT || m_nType > ROELEM_POLYLINE; }
  int GetType() const { return m_nType; }
  int IsPoint() const { return m_nType == ROELEM_POINT; }
  int IsLine() const { return m_nType == ROELEM_LINE; }
  int IsArc() const { return m_nType == ROELEM_ARC; }
  int IsRect() const { return m_nType == ROELEM_RECT; }
  int IsEllipse() const { return m_nType == ROELEM_ELLIPSE; }
  int IsPolyLine() const { return m_nType == ROELEM_POLYLINE; }

  // The member's record when the kind matches, else null.
  operator const DPoint*() const;      // NOLINT(google-explicit-constructor)
  operator const DtLine*() const;      // NOLINT(google-explicit-constructor)
  operator const DtArc*() const;       // NOLINT(google-explicit-constructor)
  operator const DRect*() const;       // NOLINT(google-explicit-constructor)
  operator const DtEllipse*() const;   // NOLINT(google-explicit-constructor)
  operator const DtPolyLine*() const;  // NOLINT(google-explicit-constructor)

  int operator==(const CRoElem& other) const;
  int operator!=(const CRoElem& other) const { return !(*this == other); }

  int IsZero() const;
  int IsOnLine(const DPoint* p, int extended = 0) const;
  void Turn();
  int GetTipPoint(DPoint* s, DPoint* e) const;
  int SetTipPoint(const DPoint* s, const DPoint* e);
  int GetMiddlePoint(DPoint* p) const;
  int GetTipTangentLine(StLine* s, StLine* e) const;
  // Direction of travel at the point; -360 when there is none.
  double GetTangentAngle(const DPoint* p) const;
  // Extends the rectangle by the element; 1 when it did.
  int GetMaxRect(DRect* rect) const;

  void Move(double angle, double distance);
  void Prll(const DPoint* d);
  void Rote(const DPoint* c, double angle);
  void Zoom(const DPoint* scale, const DPoint* base);
  void Mirr(const DtLine* axis);

  int Divide(const DPoint* p, CRoElem* first, CRoElem* second) const;
  int Bind(const CRoElem& other, int mode);
  int Offset(double distance, int side);
  double GetLength() const;
  int SetLength(double length, int fromEnd);
  int Perln(const DPoint* p, DPoint* foot, double* distance) const;

  // Orders the points along the element's direction of travel; points off a
  // polyline are dropped. 1, or 0 for a point or an empty element.
  int Sort(CDPointArray& points) const;
  int Sort(DPoint* points, int n) const;

  // Removes the part covered by tool (on the same carrier). 0 nothing removed,
  // 1 start part removed, 2 end part removed, 3 all covered (now empty),
  // 4 tool inside: this keeps the first piece and rest gets the second,
  // 5 this keeps the stretch from the tool's end to the tool's start.
  int Punch(const CRoElem& tool, CRoElem* rest);

  // Crossings on both elements; the info forms hand the flag array (room for
  // 4) to the pairwise operation, which then reports the carriers' crossings
  // with a flag per point telling whether it lies on both. Room the caller
  // gives: kCrossSegment points for the segment and infinite line forms,
  // kCrossCurve for the arc and ellipse forms; the element forms write at
  // most capacity points.
  static constexpr int kCrossSegment = 4;
  static constexpr int kCrossCurve = 8;
  static constexpr int kCrossElement = 16;
  int GetCrossPoint(const DtLine* l, DPoint* out, int* info = nullptr) const;
  int GetCrossPoint(const DtArc* a, DPoint* out, int* info = nullptr) const;
  int GetCrossPoint(const DtEllipse* e, DPoint* out, int* info = nullptr) const;
  int GetCrossPoint(const StLine* l, DPoint* out) const;
  int GetCrossPoint(const CRoElem& other, DPoint* out, int* info = nullptr, int capacity = kCrossElement) const;
  // Every crossing, appended to the emptied array; the number held.
  int GetCrossPoint(const CRoElem& other, CDPointArray* out) const;
  // Crossings of the carriers: infinite lines, full circles, full ellipses.
  int GetCrossPointEx(const DtLine* l, DPoint* out) const;
  int GetCrossPointEx(const DtArc* a, DPoint* out) const;
  int GetCrossPointEx(const DtEllipse* e, DPoint* out) const;
  int GetCrossPointEx(const StLine* l, DPoint* out) const;
  int GetCrossPointEx(const CRoElem& other, DPoint* out, int capacity = kCrossElement) const;
  int GetCrossPointEx(const CRoElem& other, CDPointArray* out) const;
  // Shortest distance and the measuring segment; -1 for an empty element.
  double GetDistance(const DPoint* p, DtLine* nearest = nullptr) const;
  double GetDistance(const DtLine* l, DtLine* nearest = nullptr) const;
  double GetDistance(const DtArc* a, DtLine* nearest = nullptr) const;
  double GetDistance(const DtEllipse* e, DtLine* nearest = nullptr) const;
  double GetDistance(const CDtPolyLine& poly, DtLine* nearest = nullptr) const;
  double GetDistance(const CRoElem& other, DtLine* nearest = nullptr) const;

  // Only the member of the current kind is meaningful. The packed records
  // are kept 8-aligned so that their doubles sit on natural boundaries.
  int m_nType;
  CDtPoint m_Point;
  CDtLine m_Line;
  alignas(8) CDtArc m_Arc;
  alignas(8) CDtEllipse m_Ellipse;
  CDtRect m_Rect;
  CDtPolyLine m_PolyLine;

 private:
  int SortPoints(DPoint* points, int n, int* kept) const;
  int PunchLine(const CRoElem& tool, CRoElem* rest);
  int PunchArc(const CRoElem& tool, CRoElem* rest);
  int PunchEllipse(const CRoElem& tool, CRoElem* rest);
};
