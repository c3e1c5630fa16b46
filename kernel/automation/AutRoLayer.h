// The drawing's layers and layer filters as scripts edit them: the layer
// table object over a working copy of the drawing's layer table (or over a
// table it is given to use), and the layer and filter objects, each owning
// its entry or a view of an entry of the table object's table.
#pragma once

#include "automation/AutRoStyle.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

class CAutRoLayer : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoLayer, CRoLayer)
  // The layer in effect; null for a view whose entry is gone.
  CRoLayer* Entry() { return m_bind.Get(); }
  BSTR GetName();
  void SetName(const char* v);
  BSTR GetComment();
  void SetComment(const char* v);
  LONG GetCondition();
  void SetCondition(LONG v);
  BOOL GetPrint();
  void SetPrint(BOOL v);
  BOOL GetUsed();
  void SetUsed(BOOL v);
  BOOL GetScaleXY();
  void SetScaleXY(BOOL v);
  LONG GetAttr();
  void SetAttr(LONG v);
  LONG GetPen();
  void SetPen(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetLineStyle();
  void SetLineStyle(LONG v);
  LONG GetElemType();
  void SetElemType(LONG v);
  LONG mGetNo();
  VARIANT mGetScale();
  BOOL mSetScale(LONG nNumeratorX, LONG nDenominatorX, LONG nNumeratorY, LONG nDenominatorY);
  LONG mGetUsedCount();
  BOOL mIsVisible();
  BOOL mIsEnabled();
  LONG mIsReserved();
  BOOL mIsNoTarget();
  void mSetNoTarget(BOOL bNoTarget);
};

class CAutRoFilter : public CCmdTarget {
  AUT_VALUE_WRAPPER(CAutRoFilter, CRoFilter)
  CRoFilter* Entry() { return m_bind.Get(); }
  BSTR GetName();
  void SetName(const char* v);
  BSTR GetComment();
  void SetComment(const char* v);
  BSTR GetString();
  void SetString(const char* v);
  LONG GetPrint();
  void SetPrint(LONG v);
  LONG GetUsed();
  void SetUsed(LONG v);
  LONG GetScale();
  void SetScale(LONG v);
  BOOL GetScaleXY();
  void SetScaleXY(BOOL v);
  BOOL GetReverse();
  void SetReverse(BOOL v);
  BOOL GetOutside();
  void SetOutside(BOOL v);
  LONG GetPen(LONG nIndex);
  void SetPen(LONG nIndex, LONG v);
  LONG GetColorNo(LONG nIndex);
  void SetColorNo(LONG nIndex, LONG v);
  LONG GetLineStyle(LONG nIndex);
  void SetLineStyle(LONG nIndex, LONG v);
  LONG GetElemType(LONG nIndex);
  void SetElemType(LONG nIndex, LONG v);
  VARIANT mGetScaleValue();
  BOOL mSetScaleValue(LONG nNumeratorX, LONG nDenominatorX, LONG nNumeratorY, LONG nDenominatorY);
  LONG mGetNoTarget();
  void mSetNoTarget(LONG nNoTarget);
};

class CAutRoLayerCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoLayerCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  // Made by script name: no table.
  CAutRoLayerCtrl() { EnableAutomation(); }
  // bCopy: over a working copy of the drawing's table, written back by
  // Apply; else over the given table itself.
  CAutRoLayerCtrl(CRoLayerCtrl* pTable, BOOL bCopy);
  ~CAutRoLayerCtrl() override { CAutRoCollection::Remove(this); }

  BSTR GetTypeName();
  LONG GetCount();
  LONG GetMaxNo();
  LONG GetFilterCount();
  LONG mGetActive();
  BSTR mGetName(LONG nLayerNo);
  LONG mGetEntityCount(LONG nLayerNo);
  BOOL mSetActive(LONG nLayerNo);
  IDispatch* mGetLayer(const VARIANT& vtArg);
  LONG mAdd(IDispatch* dspLayer, LONG nLayNo);
  BOOL mDeleteAt(LONG nIndex);
  LONG mFindIndex(const VARIANT& varItem);
  IDispatch* mGetAt(LONG nIndex);
  BOOL mApply(BOOL bUndoRec);
  IDispatch* mTranslate(LONG nSrcLayNo, LONG nDstLayNo, IDispatch* dspSrcPoint);
  LONG mGetActiveFilter();
  BOOL mSetActiveFilter(LONG nIndex);
  IDispatch* mGetAtFilter(LONG nIndex);
  BOOL mDeleteAtFilter(LONG nIndex);
  LONG mAddFilter(IDispatch* dspFilter);
  LONG mFindFilterIndex(const char* Name);
  BOOL mSwap(LONG nIndex1, LONG nIndex2);
  BOOL mMove(LONG nSource, LONG nDest);
  BOOL mSwapFilter(LONG nIndex1, LONG nIndex2);
  BOOL mMoveFilter(LONG nSource, LONG nDest);
  LONG mGetCurLayer(LONG ActiveStyle);
  BOOL mSetCurLayer(LONG ActiveStyle, LONG nLayNo);

  CRoLayerCtrl* GetWorkTable() const { return m_table.Work(); }

 private:
  static CRoLayer* ResolveLayer(CCmdTarget* pOwner, LONG nKey);
  static CRoFilter* ResolveFilter(CCmdTarget* pOwner, LONG nKey);

  brask::aut::CAutTableCopy<CRoLayerCtrl> m_table;
  brask::aut::CAutEntryKeys<CRoLayer> m_layerViews;
  brask::aut::CAutEntryKeys<CRoFilter> m_filterViews;
};
