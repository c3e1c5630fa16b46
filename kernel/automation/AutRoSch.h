// Search and mask wrappers: a search for records near a shape or over a
// whole record store, with an element mask, a layer, a text test and an
// extended-attribute test; one hit; one snap point; an element mask.
#pragma once

#include <memory>
#include <string>

#include "automation/AutRoCollection.h"
#include "automation/AutRoFig.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"

class CRoFig;

// An element mask: its own, or one that lives in another object (a view
// that holds a reference on the wrapper owning it, when one is given). A mask
// that the owner looks up on every use (a drawing's display mask) is gone once
// the lookup finds none: the members then change nothing and read as an empty
// mask.
class CAutRoElemMask : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoElemMask)
  DECLARE_DISPATCH_MAP()
 public:
  // Its own mask, on which everything passes.
  CAutRoElemMask();
  explicit CAutRoElemMask(CRoElemMask* pMask, CCmdTarget* pOwner = nullptr);
  explicit CAutRoElemMask(const CRoElemMask& mask);
  using Resolver = CRoElemMask* (*)(CCmdTarget* pOwner);
  // Bound to the mask that resolve finds in pOwner, looked up on every use.
  CAutRoElemMask(CCmdTarget* pOwner, Resolver resolve);
  ~CAutRoElemMask() override;

  BSTR GetTypeName();
  BOOL GetbInitMode();
  void SetbInitMode(BOOL v);
  void mSetBitAllOn();
  void mSetEtype(LONG dwTest);
  void mSetEtypeOn(LONG dwTest);
  void mSetEtypeOFF(LONG dwTest);
  void mSetEtcStyle(LONG dwTest);
  void mSetEtcStyleOn(LONG dwTest);
  void mSetEtcStyleOff(LONG dwTest);
  void mSetPenOn(LONG n);
  void mSetPenOff(LONG n);
  void mSetColorNoOn(LONG n);
  void mSetColorNoOff(LONG n);
  void mSetLineStyleOn(LONG n);
  void mSetLineStyleOff(LONG n);
  void mSetCondition(LONG dwTest);
  void mSetConditionOn(LONG dwTest);
  void mSetConditionOff(LONG dwTest);
  void mSetCommonOn();
  void mSetCommonOff();
  void mSetNodeGrpOn();
  void mSetNodeGrpOff();
  void mSetNodeSymOn();
  void mSetNodeSymOff();
  void mSetNodeDimOn();
  void mSetNodeDimOff();
  void mSetNodeHatOn();
  void mSetNodeHatOff();
  void mSetNodePicOn();
  void mSetNodePicOff();
  void mSetNodeFigOn();
  void mSetNodeFigOff();
  void mSetNodeUniOn();
  void mSetNodeUniOff();
  BOOL mCopy(IDispatch* dspElemMask, LONG lCopyMap);
  LONG mIsEtype(LONG dwTest);
  LONG mIsEtcStyle(LONG dwTest);
  BOOL mIsPen(LONG n);
  BOOL mIsColorNo(LONG n);
  BOOL mIsLineStyle(LONG n);
  LONG mIsCondition(LONG dwTest);
  BOOL mIsCommon();
  BOOL mIsNodeGrp();
  BOOL mIsNodeSym();
  BOOL mIsNodeDim();
  BOOL mIsNodeHat();
  BOOL mIsNodePic();
  BOOL mIsNodeFig();
  BOOL mIsNodeUni();

  // The mask in effect; an empty scratch mask once a looked-up mask is gone.
  CRoElemMask& GetData();
  // The bound mask, null when the wrapper holds its own or the mask is gone.
  CRoElemMask* pGetData() { return m_resolve != nullptr ? m_resolve(m_pOwner) : m_pBound; }
  // A looked-up mask that is no longer there.
  bool IsGone() { return m_resolve != nullptr && m_resolve(m_pOwner) == nullptr; }

 private:
  int Init() const { return m_bInitMode ? 1 : 0; }
  // Pens, colours and line styles: a number turns one entry on or off, a
  // negative one the whole table; numbers above 255 name no entry.
  template <void (CRoElemMask::*One)(int, int), void (CRoElemMask::*All)(const DWORD*, int)>
  void SetTable(LONG n, bool on);

  CRoElemMask m_mask;
  CRoElemMask* m_pBound = nullptr;
  CCmdTarget* m_pOwner = nullptr;
  Resolver m_resolve = nullptr;
  BOOL m_bInitMode = TRUE;
};

// One hit: record store number, record number and distance.
class CAutRoSchElem : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSchElem)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRoSchElem() { EnableAutomation(); }
  CAutRoSchElem(LONG nDtbNo, LONG nElemNo, double dDist);
  ~CAutRoSchElem() override { CAutRoCollection::Remove(this); }
  BSTR GetTypeName();
  double GetDist() { return m_dDist; }
  LONG GetDtbNo() { return m_nDtbNo; }
  LONG GetElemNo() { return m_nElemNo; }

 private:
  LONG m_nDtbNo = 0;
  LONG m_nElemNo = 0;
  double m_dDist = 0;
};

// One snap point. The stores of its two elements are kept as their numbers
// (-7 without a store), never as pointers into a drawing.
class CAutRoSchPoint : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSchPoint)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRoSchPoint();
  explicit CAutRoSchPoint(const SchPoint& point);
  ~CAutRoSchPoint() override { CAutRoCollection::Remove(this); }
  BSTR GetTypeName();
  LONG GetKind() { return m_point.nKind; }
  LONG GetLayNo() { return m_point.nLayNo; }
  IDispatch* GetPoint();
  double GetDist(LONG nIndex);
  LONG GetDtbNo(LONG nIndex);
  LONG GetElemNo(LONG nIndex);
  const SchPoint& GetData() const { return m_point; }

 private:
  SchPoint m_point{};
  LONG m_nDtbNo[2] = {-7, -7};
};

class CAutRoSch : public CCmdTarget {
  DECLARE_DYNCREATE(CAutRoSch)
  DECLARE_DISPATCH_MAP()
 public:
  CAutRoSch();
  ~CAutRoSch() override;

  BSTR GetTypeName();
  LONG GetMode();
  void SetMode(LONG v);
  LONG GetCondition();
  void SetCondition(LONG v);
  LONG GetCmdType();
  void SetCmdType(LONG v);
  BOOL mResetSchElem();
  BOOL mSchElem(LONG LayNo, IDispatch* dspRect, double dDist, LONG dwMaxCount);
  BOOL mSchElemAll(LONG LayNo);
  LONG mGetSchElemCount();
  IDispatch* mGetSchElem(LONG iIndex);
  void mSetElemMask(IDispatch* dspElemMask);
  IDispatch* mGetElemMask();
  BOOL mSetFig(IDispatch* dspFig, LONG iDtbNo);
  VARIANT mGetSchElemArray(LONG iVarType, LONG iDtbNo);
  void mSetStringTest(LONG nMode, const char* strFind);
  void mSetExAttrTest(LONG nMode, const char* strExAttr, const char* strSubAttr);

  // Binds the search to a drawing and its store iDtbNo (exactly -1: the
  // active one); 0 without a drawing.
  BOOL BindFig(CRoFig* pFig, LONG iDtbNo);
  CRoSch* pGetData() { return m_pSch.get(); }
  // The search object whose search is running, or null.
  static CAutRoSch* GetRunning();

  // The text comparison of the record test: whether the record text passes
  // against the search text in the mode (0 occurs within, 1 does not occur
  // within, 2 matches as a wildcard pattern; other modes pass).
  static bool StringTest(const char* lpszRecord, const char* lpszSearch, LONG nMode);

 private:
  // The record test of the running search.
  static int EntryCheck(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec);
  int Accepts(CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec) const;
  // The bound drawing while it is open; once it has closed, its hits (which
  // point into its stores) are dropped and null is returned.
  CRoFig* OpenFig();
  // Runs one search with the record test installed; 0 when another search
  // is running.
  template <class F>
  int Run(LONG LayNo, F search);

  std::unique_ptr<CRoSch> m_pSch;
  CAutFigRef m_fig;
  LONG m_nStringMode = 0;
  std::string m_strFind;
  LONG m_nExAttrMode = 0;
  std::string m_strExAttr;
  std::string m_strSubAttr;
  LONG m_nLayNo = -1;
};
