// An edit operation as scripts drive it: a selection (a work store, a search
// result or listed records of a drawing's store), transforms (translation,
// rotation, zoom, mirror) and the copy or move of the selection into a
// drawing. The operation is the wrapper's own.
#pragma once

#include <memory>

#include "automation/AutRoCollection.h"
#include "figure/RoProcCtrl.h"

class CRoDtb;
class CRoFig;

class CAutRoProcCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoProcCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoProcCtrl();
  ~CAutRoProcCtrl() override;

  CRoProcCtrl* pGetData() { return m_pProc.get(); }

  BSTR GetTypeName();
  LONG GetLayerMode();
  void SetLayerMode(LONG v);
  // A work store object or a search object (CAutRoSch).
  BOOL mSetData(IDispatch* roWorkDtb, LONG bBaseLink);
  BOOL mSetPrll(IDispatch* pSrc, IDispatch* pDir);
  BOOL mSetZoom(IDispatch* pBase, IDispatch* pFact, LONG dwChar);
  BOOL mSetMirr(IDispatch* pLine);
  BOOL mSetRote(IDispatch* pPoint, double dAngle);
  LONG mCopy(IDispatch* roFig, LONG iDbNo, LONG nCount);
  LONG mMove(IDispatch* roFig, LONG iDbNo);
  BOOL mSetDataDbNo(IDispatch* roFig, LONG nDbNo, const VARIANT& elemTbl);

 private:
  // The target drawing and store of Copy, Move and SetDataDbNo; false for
  // anything else.
  static bool Target(IDispatch* roFig, LONG nDbNo, CRoFig** ppFig, CRoDtb** ppDtb);
  // Whether the data set last still lies in an open drawing.
  bool DataAlive() const;
  LONG PrepareTarget(CRoFig* pFig);
  // Holds a reference on the search object whose search is the data (null:
  // none), releasing the one held before.
  void HoldSearch(CCmdTarget* pSearch);

  std::unique_ptr<CRoProcCtrl> m_pProc;
  LONG m_nLayerMode = 0;
  CRoFig* m_pDataFig = nullptr;
  CRoDtb* m_pDataDtb = nullptr;
  CCmdTarget* m_pSearch = nullptr;
};
