// CRoNavi: the snapping navigation of a drawing command. It searches the
// drawing around the pointer for snap points and elements, keeps the shown
// candidate, draws its marker and related elements on the view's overlay,
// shows its tip beside the pointer, steps through candidates and locks a
// shown candidate for a while (timers 2000 and 2001 of the view window).
#pragma once

#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "database/RoFigBase.h"
#include "database/RoElemMask.h"
#include "search/RoSch.h"
#include "settings/RoSettingsTypes.h"

class CCadCommand;
class CRoDtb;
class CRoDtbRecord;
class CRoPopupText;

// Navigation target flags.
constexpr unsigned short NAVI_POINT = 0x1;
constexpr unsigned short NAVI_ELEMENT = 0x2;
constexpr unsigned short NAVI_CORNER = 0x4;
constexpr unsigned short NAVI_FREEINPUT = 0x8;
constexpr unsigned short NAVI_FREEONLY = 0x10;
constexpr unsigned short NAVI_SHEET = 0x20;
constexpr unsigned short NAVI_WIDE = 0x40;

// Timers of the view window that lock a shown candidate.
constexpr UINT_PTR NAVI_TIMER_LOCK = 2000;
constexpr UINT_PTR NAVI_TIMER_UNLOCK = 2001;

class CRoNavi : public CRoFigBase {
  DECLARE_DYNCREATE(CRoNavi)

 public:
  CRoNavi();
  CRoNavi(CRoFig* pFig, CCadCommand* pOwner);
  ~CRoNavi() override;
  CRoNavi(const CRoNavi&) = delete;
  CRoNavi& operator=(const CRoNavi&) = delete;

  void SetFig(CRoFig* pFig) override;
  CCadCommand* GetOwner() const { return m_pOwner; }

  // Target and masks.
  void SetTarget(unsigned short flags, unsigned long kinds, unsigned long level);
  unsigned short GetTarget(unsigned long* pKinds = nullptr, unsigned long* pLevel = nullptr) const;
  static unsigned long GetDefaultSchLevel(unsigned long kinds);
  void SetElemMask(const CRoElemMask& mask);
  CRoElemMask GetElemMask() const { return *m_pElemMask; }
  CRoElemMask& rGetElemMask() { return *m_pElemMask; }
  int IsElemMaskEnable() const { return m_bElemRecog; }
  void ElemMaskEnable(int bOn) { m_bElemRecog = bOn; }
  CRoSch* GetSchPtr() const { return m_pSch; }
  void SetSchElemEntryCheckFunc(SchElemEntryCheckFunc p) { m_pSch->SetSchElemEntryCheckFunc(p); }
  SchElemEntryCheckFunc GetSchElemEntryCheckFunc() const { return m_pSch->GetSchElemEntryCheckFunc(); }
  void SetSchPointEntryCheckFunc(SchPointEntryCheckFunc p) { m_pSch->SetSchPointEntryCheckFunc(p); }
  SchPointEntryCheckFunc GetSchPointEntryCheckFunc() const { return m_pSch->GetSchPointEntryCheckFunc(); }
  int IsEnable() const { return GetFig() != nullptr && m_pSch != nullptr && m_pElemMask != nullptr; }

  // Point modes: the local one, else the user's selected one.
  void UsePointModeLocal(const PointMode* pMode);
  void UnusePointModeLocal() { UsePointModeLocal(nullptr); }
  int IsPointModeLocal() const { return m_pPointMode != nullptr; }
  int GetPointModeLocal(PointMode* pMode) const;
  // The local point mode itself; null while there is none.
  PointMode* rGetPointModeLocal() const { return m_pPointMode; }
  int GetPointMode(PointMode* pMode) const;
  int IsRefMode(int nModifiers, PointMode* pMode);
  int IsInputMode(int nModifiers, PointMode* pMode);
  unsigned long GetSchMode(int nModifiers, PointMode* pMode);

  // Search and candidates.
  int Search(CRoFig* pFig, int nView, int nLimitDots, const DPoint& point, int nModifiers, int bMoving);
  void Reset();
  void SchReset();
  int Next();
  CRoFig* GetShownFig() const { return m_pShownFig; }
  int GetViewNo() const { return m_nShownIndex >= 0 || m_shown.nKind != 0 ? m_nShownView : -1; }
  int GetShownIndex() const { return m_nShownIndex; }
  int IsSnapped() const { return m_shown.nKind != 0 && m_shown.nKind != SCHPOINT_ELEM; }
  int IsCorner() const { return m_shown.nKind == SCHPOINT_CORNER; }
  DPoint GetSnappedPoint() const { return m_shown.pt; }
  DWORD GetNaviElemNo() const { return m_shown.nKind == SCHPOINT_ELEM ? m_shown.elem1.dwElemNo : 0; }
  int GetSchPoint(SchPoint* pOut) const;
  int GetCandidateCount() const { return m_pSch ? m_pSch->GetSchPointCount() : 0; }
  const std::vector<SchPoint>& GetCoincidentPoints() const { return m_coincident; }

  // Display.
  int Disp();
  int Disp(int nView, int nIndex, int bTooltip, int bEmphasis);
  int Disp(int nView, SchPoint* pPoint, int bShow, int bEmphasis);
  void Erase();
  void ToolTipDisp(LPCSTR lpszText);
  void ToolTipErase();
  void SetTipDelay(UINT nShow, UINT nHide) { m_nTipShow = nShow, m_nTipHide = nHide; }
  void GetTipDelay(UINT* pShow, UINT* pHide) const;
  int IsTipShown() const { return m_bTipShown; }
  void SetTipShown(int bShown) { m_bTipShown = bShown; }
  CRoPopupText* GetPopup() const { return m_pPopup; }
  static int DrawMarker(CRoFig* pFig, int nView, int nDtb, int nLayer, int nStyle, int bEmphasis, const DPoint* pPoint);

  // Tip texts.
  static LPCSTR GetPointName(int nKinds);
  int GetTipText(SchPoint* pPoint, CString* pText);

  // Point elements: the elements that belong to the shown candidate.
  int AddPointElem(const SchElem* pElem);
  int AddPointElem(const SchPoint* pPoint);
  int BuildPointElem(SchPoint* pPoint);
  // A filled area or a picture: passes the fill mask and not the non-fill mask.
  int IsFillElem(CRoDtb* pDtb, unsigned long dwElemNo) const;
  int DispPointElem(int nColour);
  int GetSchPointElemCount() const { return static_cast<int>(m_pointElems.size()); }
  int GetSchPointElem(int i, SchElem* pOut) const;

  // Lock.
  int StartLock();
  int LockCountDown();
  int EndLock();
  int IsLock() const { return m_nLock > 1; }
  int GetLockStatus() const { return m_nLock; }
  void SetOldInfo(const SchPoint* pPoint, CRoFig* pFig, int nView);
  void InitOldInfo();
  int IsEqualOld(const SchPoint* pPoint, int nView);
  void SetViewPoint(POINT pt) { m_ptView = pt; }
  POINT GetViewPoint() const { return m_ptView; }

 protected:
  // One test of relation 2: whether an element the search met at the point
  // belongs to it (the tolerance word is not read).
  typedef int (*PointElemTest)(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD dwTolerance);
  // Takes the elements the search met at the candidate's point that pass the
  // test; the number of point elements.
  int LoopSchPointElem(SchPoint* pPoint, PointElemTest pfnTest);
  // The point lies on the element.
  static int PointElemOnLine(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD dwTolerance);
  // A tip of the element, or a vertex of a polyline that is no approximated curve, is the point.
  static int PointElemTip(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD dwTolerance);
  // The element's middle point, or a segment's midpoint of such a polyline
  // (the closing segment's too), is the point.
  static int PointElemMiddle(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD dwTolerance);
  // An arc or ellipse through the point at 0, 90 or 180 degrees from its centre.
  static int PointElemPole(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD dwTolerance);
  // An arc or ellipse centred on the point.
  static int PointElemCenter(const DPoint* pPoint, CRoDtbRecord* pRec, DWORD dwTolerance);

 private:
  HWND ViewWindow(int nView) const;
  void MergeCoincident();

  POINT m_ptView{0, 0};
  unsigned short m_wTarget = 0;
  int m_nShownIndex = -1;
  int m_bElemRecog = 0;
  int m_bEmphasis = 0;
  int m_bTipShown = 0;
  CRoPopupText* m_pPopup = nullptr;
  UINT m_nTipShow = 0;
  UINT m_nTipHide = 15000;
  CRoSch* m_pSch = nullptr;
  unsigned long m_dwKinds = 0;
  unsigned long m_dwLevel = 0x11FFF;
  CRoElemMask* m_pElemMask = nullptr;
  CRoFig* m_pShownFig = nullptr;
  int m_nShownView = -1;
  SchPoint m_shown{};
  int m_nLock = 0;
  int m_nElemColour = 0x30007;  // the colour the point elements were last shown in
  int m_nFillColour = 0x30002;  // and the colour of the fill elements among them
  PointMode* m_pPointMode = nullptr;
  std::vector<SchElem> m_pointElems;
  std::vector<SchPoint> m_coincident;
  CRoElemMask m_fillMask;
  CRoElemMask m_nonFillMask;
  CCadCommand* m_pOwner = nullptr;
};
