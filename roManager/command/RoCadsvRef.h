// The reference servers. CCadsvRefMode and CCadsvRefModeEx build a point from
// two references (the midpoint of two points, the foot of a perpendicular from
// a point onto an element, the crossing of two elements); the value servers
// CCadsvRefAngle, CCadsvRefLength, CCadsvRefRad and CCadsvRefDia are the
// measurement servers with cursors of their own, and CCadsvRefText takes the
// text of a clicked character record.
#pragma once

#include "command/RoCadsvMes.h"
#include "search/RoSch.h"

class CRoWorkDtb;

// The token kind of the string that CCadsvRefText fills.
constexpr const char* kTokenKindString = "CString";

class CCadsvRefMode : public CCadCommandServer {
  DECLARE_DYNCREATE(CCadsvRefMode)

 public:
  CCadsvRefMode();
  ~CCadsvRefMode() override;

  HCURSOR GetCursor() override;
  int Initialize(long lArg) override;
  int OnRun() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int InitOperation(int nIndex) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnCadEventOperationBack() override;
  int OnCadEventOperationCancel() override;
  int OnCadEventOperationRestart() override;
  int OnCadEventMouseMove(int nView, DPoint point) override;
  int OnCadEventChangedFigure() override;
  int OnCadEventChangedLayer(int nLayer) override;

  // Rejects the record that reference 1 names (the navigation's search in state 1).
  static int SchElemEntryCheckFunc(CRoSch* pSch, CRoDtb* pDtb, DWORD dwElemNo, const DtbRecord* pRec);

  int IsEx() const { return m_bEx; }
  const SchPoint& GetRef1() const { return m_ref1; }
  const SchPoint& GetRef2() const { return m_ref2; }
  // The store the references are written to while the server runs.
  CRoWorkDtb* GetRefDtb() const { return m_pRefDtb; }
  int IsMarkerShown() const { return m_bMarker; }
  // The rubber band of reference 2 (that of reference 1 is GetRubber()).
  CRoRubber* GetRubber2() const { return m_pRubber2; }
  // The candidate for the two references, from the starting point; kind 4
  // foot, 64 midpoint, 256 crossing; 0 when there is none.
  int Candidate(const SchPoint& r1, int nDtb1, const SchPoint& r2, int nDtb2, const DPoint& from, DPoint* pOut) const;

 protected:
  int m_bEx = 0;

 private:
  // The reference under the last click (a bare point of kind 1 without a snap).
  void TakeReference(SchPoint* pRef, int* pDtb, const DPoint& point);
  int WriteReference(const SchPoint& ref, int nDtb);
  int ReadRecord(const SchPoint& ref, int nDtb, CRoDtbRecord* pRec) const;
  void Clear();
  int Finish(const SchPoint& r2, int nDtb2, const DPoint& from);
  void Report(int nEvent);
  int OnInput(const DPoint& point);
  // The rubber band from a reference towards the candidate: an arc the other
  // way round, an ellipse whole, anything else a line from its point.
  void ShowReference(CRoRubber* pRubber, const SchPoint& ref, int nDtb, int nView);
  // The candidate's marker in the navigation style of its kind; drawn a
  // second time it is gone.
  void DrawCandMarker();
  void EraseCandMarker();

  SchPoint* m_pResult = nullptr;
  SchPoint m_ref1{};
  SchPoint m_ref2{};
  int m_nDtb1 = -1;
  int m_nDtb2 = -1;
  CRoWorkDtb* m_pRefDtb = nullptr;
  CRoRubber* m_pRubber2 = nullptr;
  DPoint m_candPoint{0, 0};
  int m_nCandKind = 0;
  int m_nCandLayer = -1;
  int m_nCandDtb = -1;
  int m_nCandView = -1;
  SchPoint m_candRef2{};  // reference 2 the candidate was computed from
  int m_bMarker = 0;  // the candidate's marker is shown
  HCURSOR m_hCursor = nullptr;
};

class CCadsvRefModeEx : public CCadsvRefMode {
  DECLARE_DYNCREATE(CCadsvRefModeEx)

 public:
  CCadsvRefModeEx() { m_bEx = 1; }
};

// A value server: the measurement server with a cursor resource of its own.
#define RO_DECLARE_REF_VALUE(Name, Base) \
  class Name : public Base {             \
    DECLARE_DYNCREATE(Name)              \
                                         \
   public:                               \
    Name();                              \
    ~Name() override;                    \
    HCURSOR GetCursor() override;        \
                                         \
   private:                              \
    HCURSOR m_hCursor = nullptr;         \
  };
RO_DECLARE_REF_VALUE(CCadsvRefLength, CCadsvMesLength)
RO_DECLARE_REF_VALUE(CCadsvRefAngle, CCadsvMesAngle)
RO_DECLARE_REF_VALUE(CCadsvRefRad, CCadsvMesRad)
RO_DECLARE_REF_VALUE(CCadsvRefDia, CCadsvMesDia)
#undef RO_DECLARE_REF_VALUE

class CCadsvRefText : public CCadCommandServer {
  DECLARE_DYNCREATE(CCadsvRefText)

 public:
  CCadsvRefText();
  ~CCadsvRefText() override;
  HCURSOR GetCursor() override;
  int Initialize(long lArg) override;
  int OnRun() override;
  int InitOperation(int nIndex) override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnCadEventOperationBack() override;
  int OnCadEventOperationCancel() override;
  int OnCadEventChangedFigure() override;
  int OnCadEventChangedLayer(int nLayer) override;
  // The panel's events while it runs go to the launcher's rows.
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override;

 private:
  CString* m_pText = nullptr;
  HCURSOR m_hCursor = nullptr;
};
