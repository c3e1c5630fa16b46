// The dimension objects that measure along or around several references:
// serial linear and serial angular dimensions, the dimension of one element
// (a line, an arc or a circle) and the cumulative dimension from one origin.
#pragma once

#include "automation/AutRoDimBase.h"

class CRoDimension;

// A serial angular dimension around a centre: the centre is where the first
// two reference lines cross, else the one given by SetCenterPoint.
class CAutRoDimALSerial : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimALSerial)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimALSerial() = default;

  BSTR GetTypeName();
  BOOL GetbDrawPointFree() { return m_bDrawPointFree; }
  void SetbDrawPointFree(BOOL v) { m_bDrawPointFree = v; }
  // A point, or a line not shorter than the geometry tolerance (-7).
  LONG mSetRefElem(LONG nIndex, IDispatch* dspPoint);
  LONG mBuild() override;
  BOOL mSetCenterPoint(IDispatch* dspCenterPoint);
  IDispatch* mGetCenterPoint();

 private:
  BOOL m_bCenterGiven = FALSE;
  DPoint m_center{0.0, 0.0};
  BOOL m_bDrawPointFree = FALSE;
};

// The dimension of one element: a line's length, an arc's length or a
// circle's diameter.
class CAutRoDimElem : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimElem)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimElem() = default;

  BSTR GetTypeName();
  // A line or an arc; a short line or a small radius gives -7.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspElem);
  LONG mBuild() override;
};

// A serial linear dimension through reference point 0.
class CAutRoDimLSerial : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimLSerial)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimLSerial() = default;

  BSTR GetTypeName();
  double GetdExtSlant() { return m_dExtSlant; }
  // Kept only strictly between -90 and 90.
  void SetdExtSlant(double v);
  double GetdDimAngle() { return m_dDimAngle; }
  void SetdDimAngle(double v) { m_dDimAngle = v; }
  BOOL GetbParallel() { return m_bParallel; }
  void SetbParallel(BOOL v) { m_bParallel = v; }
  LONG GetnExtDLine() { return m_nExtDLine; }
  void SetnExtDLine(LONG v) { m_nExtDLine = v; }
  BOOL GetbDrawPointFree() { return m_bDrawPointFree; }
  void SetbDrawPointFree(BOOL v) { m_bDrawPointFree = v; }
  // A point or a line.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspElem);
  LONG mBuild() override;

 private:
  double m_dExtSlant = 0.0;
  double m_dDimAngle = 0.0;
  BOOL m_bParallel = FALSE;
  LONG m_nExtDLine = 2;
  BOOL m_bDrawPointFree = FALSE;
};

// A cumulative dimension: element 0 is the origin, the further elements the
// measured points, reference point 0 places the dimension line.
class CAutRoDimProg : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutRoDimProg)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDimProg() = default;

  BSTR GetTypeName();
  double GetdDimAngle() { return m_dDimAngle; }
  void SetdDimAngle(double v) { m_dDimAngle = v; }
  // A point.
  LONG mSetRefElem(LONG nIndex, IDispatch* dspPoint);
  LONG mBuild() override;

 private:
  double m_dDimAngle = 0.0;
  double m_dExtAngle = 90.0;
};
