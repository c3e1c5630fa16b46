// Work stores and the input store of a running command as scripts reach
// them: a work store of copied records with links back to the records they
// came from, and the store of the points the user has picked. A store whose
// drawing has closed (or which the drawing no longer holds) counts as closed.
#pragma once

#include "automation/AutRoCollection.h"
#include "database/RoWorkDtb.h"

class CAutRoWorkDtb : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoWorkDtb)
  DECLARE_DISPATCH_MAP()

 public:
  // A new closed work store of its own.
  CAutRoWorkDtb();
  // Over the given store, owning it when bOwn is nonzero.
  CAutRoWorkDtb(CRoWorkDtb* pWork, BOOL bOwn);
  ~CAutRoWorkDtb() override;

  // The work store; null when unbound.
  CRoWorkDtb* pGetData();

  BSTR GetTypeName();
  LONG GetCondition();
  void SetCondition(LONG v);
  LONG GetColorNo();
  void SetColorNo(LONG v);
  LONG GetOrder();
  void SetOrder(LONG v);
  BOOL mClose();
  LONG mOpen(IDispatch* roFig, LONG nOrder, LONG nDrawColor, LONG nCondition);
  LONG mGetCount();
  IDispatch* mRead(LONG nElemNo);
  VARIANT mGetBaseLink(LONG nElemNo);
  LONG mGetDtbNo();
  BOOL mRemoveAll(LONG bErase);
  LONG mWrite(IDispatch* dtbRec, LONG nBaseDtbNo, LONG nBaseElemNo, LONG bOpDiv);
  BOOL mDraw(LONG nElemNo);
  BOOL mErase(LONG nElemNo);
  BOOL mBack(LONG nOpNum);
  BOOL mPack();
  BOOL mSleep();
  BOOL mResume();
  BOOL mDelete(LONG nElemNo);
  BOOL mSetBaseLink(LONG nElemNo, LONG nBaseDtbNo, LONG nBaseElemNo, LONG bOpDiv);
  LONG mFindBaseLink(LONG nBaseDtbNo, LONG nBaseElemNo);

  // The store with its drawing checked: a store whose drawing has closed or
  // no longer holds its open store is closed (without touching either).
  static CRoWorkDtb* Checked(CRoWorkDtb* pWork);

 private:
  CRoDtbTemp* OpenStore();

  CRoWorkDtb* m_pWork = nullptr;
  BOOL m_bOwn = FALSE;
};

// nLayerNo: for Add the new point's layer, for Delete the layer a point must
// lie on; a negative number is the drawing's active layer for Add and any
// layer for Delete. bOpDiv is the division flag of the new point.
class CAutRoInputDtb : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoInputDtb)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoInputDtb() { EnableAutomation(); }
  explicit CAutRoInputDtb(CRoInputDtb* pInput) : m_pInput(pInput) { EnableAutomation(); }
  ~CAutRoInputDtb() override;

  // The input store; null when unbound.
  CRoInputDtb* pGetData() { return m_pInput; }

  BSTR GetTypeName();
  IDispatch* GetroWorkDtb();
  LONG mAdd(IDispatch* point, LONG nLayerNo, BOOL bOpDiv);
  BOOL mDelete(const VARIANT& point, LONG nLayerNo);
  BOOL mDeletePointAll();

 private:
  CRoInputDtb* Input() { return static_cast<CRoInputDtb*>(CAutRoWorkDtb::Checked(m_pInput)); }

  CRoInputDtb* m_pInput = nullptr;
};
