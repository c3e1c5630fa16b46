// The calculation object: the geometry library's degree trigonometry, arcs
// through three points, crossings, on-element and side tests, perpendicular
// feet, distances, parallel offsets and rotations over the geometry value
// objects handed in as dispatch arguments. It holds no data of its own.
#pragma once

#include "automation/AutRoCollection.h"

class CAutRoCalc : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoCalc)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRoCalc() { EnableAutomation(); }
  ~CAutRoCalc() override { CAutRoCollection::Remove(this); }

  BSTR GetTypeName();
  IDispatch* mArc3P(IDispatch* pnt1, IDispatch* pnt2, IDispatch* pnt3);
  double mAtan2d(double dy, double dx);
  double mSind(double x);
  double mCosd(double x);
  double mHypot(double dx, double dy);
  BOOL mNormalizeArc(IDispatch* dtArc);
  VARIANT mCrossElem(IDispatch* Elem1, IDispatch* Elem2);
  BOOL mIsOnline(IDispatch* Elem, IDispatch* Point, BOOL bExtend);
  LONG mAskSide(IDispatch* dspElem, IDispatch* dspPoint);
  IDispatch* mPerln(IDispatch* Elem, IDispatch* Point);
  double mDistElem(IDispatch* Elem1, IDispatch* Elem2, IDispatch* dspLine);
  BOOL mParallel(IDispatch* Elem, double Dist, LONG iSide);
  double mTand(double x);
  double mAtand(double x);
  double mAcosd(double x);
  double mAsind(double x);
  BOOL mRotate(IDispatch* Elem, IDispatch* Center, double Angle);
};
