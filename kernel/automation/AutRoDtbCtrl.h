// The record store set of a drawing as scripts reach it: records read as
// record objects, written, updated, deleted, linked, exploded and released;
// nodes written and opened; undo blocks; stores created, destroyed, emptied,
// packed, measured and hidden. Also what the store wrappers share: the
// drawing they were bound to, checked on every call, and the record objects
// they hand out and accept.
#pragma once

#include "automation/AutRoCollection.h"
#include "automation/AutRoFig.h"
#include "database/RoDtbCtrl.h"

class CRoDtbRecord;
class CRoFig;

// A drawing's store set as a wrapper holds it: the set and the drawing it
// belonged to when bound. Once that drawing has closed (or no longer holds
// the set) the set counts as gone and Get gives null. A set of no drawing,
// or of one kept out of the list of open drawings, cannot be followed and
// counts as there.
class CAutFigLink {
 public:
  CAutFigLink() = default;
  CAutFigLink(CRoDtbCtrl* pCtrl) { Bind(pCtrl); }  // NOLINT(google-explicit-constructor)
  void Bind(CRoDtbCtrl* pCtrl);
  CRoDtbCtrl* Get() const;
  CRoFig* Fig() const { return Get() != nullptr ? m_pCtrl->GetFig() : nullptr; }
  // Whether the drawing is in the list of open drawings (a null one is not).
  static bool IsOpen(const CRoFig* pFig);

 private:
  CRoDtbCtrl* m_pCtrl = nullptr;
  CAutFigRef m_fig;
  bool m_bFollowed = false;
  // Found open at this removal count (see database/RoDtbRemovals.h).
  mutable bool m_bOpen = false;
  mutable unsigned m_nOpenAt = 0;
};

namespace brask::aut {

// A new record object holding a copy of the record (with its drawing, store
// and number), entered in the live map; null when it cannot be made.
IDispatch* NewRecordObject(const CRoDtbRecord& rec);
// The record in effect of a record object argument; null for anything else.
CRoDtbRecord* RecordArg(IDispatch* pDispatch);
// The drawing of a figure object argument; null for anything else or a
// figure object without one.
CRoFig* FigArg(IDispatch* pDispatch);
// The store number a member works on: a negative number is the active store;
// -1 when the store set holds no store under the number.
int StoreNo(const CRoDtbCtrl* pCtrl, LONG nDtbNo);
// Reads record nElemNo of store nDtbNo; false for a number below 1 or a
// record that cannot be read.
bool ReadOne(const CRoDtbCtrl* pCtrl, int nDtbNo, LONG nElemNo, CRoDtbRecord* pRec);

}  // namespace brask::aut

class CAutRoDtbCtrl : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoDtbCtrl)
  DECLARE_DISPATCH_MAP()

 public:
  CAutRoDtbCtrl() { EnableAutomation(); }
  // Bound to a drawing's store set; pOwner (may be null) is the wrapper that
  // holds the drawing, kept alive while this one lives.
  explicit CAutRoDtbCtrl(CRoDtbCtrl* pCtrl, CCmdTarget* pOwner = nullptr);
  ~CAutRoDtbCtrl() override;

  // The store set; null when unbound or once its drawing has closed.
  CRoDtbCtrl* pGetData() const { return m_link.Get(); }

  BSTR GetTypeName();
  LONG mIsExist(const char* lpszName);
  BOOL mStartUndoBlock(const char* lpszBlockName);
  BOOL mEndUndoBlock();
  IDispatch* mReadRec(LONG nDbNo, LONG nElemNo, const VARIANT& option);
  IDispatch* mCreateNewRec(const char* lpszTypeName);
  LONG mGetRecordCount(LONG nDbNo);
  LONG mCreateWork(LONG nDrwColor, LONG nCondition, const char* lpszName);
  BOOL mDestroy(LONG iDbNo);
  BOOL mInsertLink(LONG nDtbNo, LONG nFatherNo, LONG nFrontElemNo, LONG nInsertElemNo);
  LONG mWriteNode(LONG nDtbNo, const char* lpszName, LONG nCondition);
  LONG mNodeBegin(LONG nDtbNo, LONG nNodeNo);
  BOOL mNodeEnd(LONG nDtbNo, LONG nLevel);
  BOOL mRemoveAll(LONG nDtbNo);
  IDispatch* mReadRecord(LONG nDbNo, LONG nElemNo);
  LONG mWriteRecord(LONG nDbNo, IDispatch* lpDtbRecord);
  BOOL mDeleteRecord(LONG nDbNo, LONG nElemNo);
  LONG mUpdateRecord(LONG nDbNo, LONG nElemNo, IDispatch* lpDtbRecord);
  IDispatch* mGetRecordRect(LONG nDtbNo, LONG nLayCondition, BOOL bNoLayScale, LONG uEtypeMask);
  LONG mGetDtbNo(const char* lpszName);
  VARIANT mGetFatherUnionInfo(LONG nDbNo, LONG nElemNo);
  BOOL mResolveRecord(LONG nDbNo, LONG nElemNo);
  BOOL mPack();
  BOOL mReleaseRecord(LONG nDbNo, LONG nElemNo);
  BOOL mStopDisplay(LONG nDtbNo);
  BOOL mStartDisplay(LONG nDtbNo);
  void mSetDimTipScale(LONG nDtbNo, LONG nElemNo, double dScale, LONG bInc);

  // Visitors of the store walks.
  static int LinkReleaseFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);
  static int LoopRecordFunc(DWORD dwFlags, CRoDtbRecord* pRec, LONG_PTR lData);

 private:
  // A new record object holding record nElemNo of the store, or null; with
  // bFilter a deleted record (option bit 0 clear) or a hidden one (option
  // bit 1 clear) is refused.
  IDispatch* ReadObject(LONG nDbNo, LONG nElemNo, bool bFilter, LONG nOption);

  CAutFigLink m_link;
  CCmdTarget* m_pOwner = nullptr;
};
