// Geometry value wrappers: an integer point and rectangle of the window
// system and the drawing's rectangle, point, segment, arc and ellipse
// records, each over its own copy or bound to a record elsewhere (a view
// holds a reference on the wrapper that owns the record).
#pragma once

#include "automation/AutRoBinding.h"
#include "automation/AutRoCollection.h"
#include "base/roDValue.h"
#include "base/roGeoRecord.h"

class CAutPoint : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutPoint, POINT)
  POINT GetData() { return m_bind.Data(); }
  LONG GetX();
  void SetX(LONG v);
  LONG GetY();
  void SetY(LONG v);
};

class CAutRect : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRect, RECT)
  RECT GetData() { return m_bind.Data(); }
  LONG GetLeft();
  void SetLeft(LONG v);
  LONG GetTop();
  void SetTop(LONG v);
  LONG GetRight();
  void SetRight(LONG v);
  LONG GetBottom();
  void SetBottom(LONG v);
};

class CAutRoDRect : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoDRect, DRect)
  IDispatch* GetMin();
  IDispatch* GetMax();
};

// A point; one found by index in a list (a polyline's or a spline's) reads 0
// and takes no writes once the list no longer holds it.
class CAutRoDtPoint : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoDtPoint, DPoint)
  double GetX();
  void SetX(double v);
  double GetY();
  void SetY(double v);
  BOOL mSet(IDispatch* dspPoint);
  // The point in effect for C++ callers, up to date; a change made through it
  // is put back where the point lives by Commit. A point kept packed inside
  // another record overrides both.
  virtual DPoint* Current() { return pGetData(); }
  virtual void Commit() {}
};

class CAutRoDtLine : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoDtLine, DtLine)
  IDispatch* GetStart();
  IDispatch* GetEnd();
  double mGetLength();
  double mGetAngle();
  BOOL mSet(IDispatch* dspLine);
  BOOL mOffset(double dDist, LONG nDir);
};

class CAutRoDtArc : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoDtArc, DtArc)
  const DtArc& GetData() { return m_bind.Data(); }
  IDispatch* GetCenter();
  double GetR();
  void SetR(double v);
  double GetAs();
  void SetAs(double v);
  double GetAe();
  void SetAe(double v);
  LONG GetCondition();
  void SetCondition(LONG v);
  IDispatch* mGetStart();
  IDispatch* mGetEnd();
  double mGetLength();
  BOOL mOffset(double dDist, LONG nDir);
};

class CAutRoDtEllipse : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoDtEllipse, DtEllipse)
  const DtEllipse& GetData() { return m_bind.Data(); }
  IDispatch* GetCenter();
  double GetRl();
  void SetRl(double v);
  double GetRs();
  void SetRs(double v);
  double GetAngle();
  void SetAngle(double v);
  double GetAs();
  void SetAs(double v);
  double GetAe();
  void SetAe(double v);
  LONG GetCondition();
  void SetCondition(LONG v);
  IDispatch* mGetStart();
  IDispatch* mGetEnd();
  double mGetLength();
};
