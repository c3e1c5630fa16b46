// The view and grid objects: the views of a drawing's windows (zoom, scroll,
// world area, redraw, one record drawn on top) and the drawing grid's
// settings record.
#pragma once

#include "automation/AutRoBinding.h"
#include "automation/AutRoCollection.h"
#include "automation/AutRoFigLink.h"
#include "figure/roFigCtrl.h"

class CRoDtbRecord;
class CRoView;
class CRoViewCtrl;

class CAutRoViewCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoViewCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  // No view control.
  CAutRoViewCtrl();
  // Over the drawing's view control; pOwner (may be null) is the wrapper
  // that hands it out, kept alive meanwhile.
  explicit CAutRoViewCtrl(CRoFig* pFig, CCmdTarget* pOwner = nullptr);
  ~CAutRoViewCtrl() override;

  // The drawing's view control; null with no drawing or once it has closed.
  CRoViewCtrl* pGetData();
  // Draws one record into view nViewNo (a negative number: every view).
  BOOL DrawRecordIn(CRoDtbRecord* pRecord, LONG nViewNo, LONG nColor);

  BSTR GetTypeName();
  void mReDraw(LONG iView, BOOL bUpdate);
  BOOL mZoom(LONG iView, double dFactor, const VARIANT& centerX, const VARIANT& centerY);
  BOOL mScroll(LONG iView, double dx, double dy);
  BOOL mSetWorldSize(LONG iView, double xMin, double yMin, double xMax, double yMax);
  BOOL mSetWorldArea(LONG iView, IDispatch* dspRect);
  IDispatch* mGetWorldArea(LONG iView, const VARIANT& bBeforeW);
  BOOL mResetArea(LONG iView);
  double mGetFactor(LONG iView);
  BOOL mDrawRecord(IDispatch* pdspRec, LONG nViewNo, LONG nColor);

 private:
  // The view a member addresses (negative: the active one), or null.
  CRoView* View(LONG& iView);
  // Sets a view's world area; redraws it when asked and the area was taken.
  BOOL SetArea(LONG iView, const DRect& area, bool bRedraw);

  CAutDrawingRef m_fig;
};

class CAutRoGrid : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoGrid, tagDtGrid)
  LONG GetType();
  void SetType(LONG v);
  LONG GetAttr();
  void SetAttr(LONG v);
  IDispatch* GetBase();
  IDispatch* GetSpan();
  double GetAngle();
  void SetAngle(double v);
  LONG GetStyle();
  void SetStyle(LONG v);
  LONG GetSeparatorX();
  void SetSeparatorX(LONG v);
  LONG GetSeparatorY();
  void SetSeparatorY(LONG v);
};
