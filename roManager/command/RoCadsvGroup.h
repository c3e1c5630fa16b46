// CCadsvGroup: the command server that picks a group of elements for its
// launcher: single elements by clicking, or the elements in a rectangle,
// polygon or circle (wholly inside, reaching in, or cut at the border), the
// chain connected to a clicked element, snap points, or end points and
// elements to stretch. The picks gather in the launcher's work store.
#pragma once

#include <vector>

#include "command/RoCadCommandServer.h"
#include "search/RoGroupSch.h"

class CRoElem;
class CRoElemMask;
class CRoWorkDtb;
class CDtPoint;

// The launcher's parameter block. The launch argument is a token of kind
// kTokenKindGroupParam registered for it (platform/win/winhandle.h); the block
// and what it points at stay alive while the server runs.
struct CadsvGroupParam {
  CRoWorkDtb* roGroupDtb = nullptr;  // receives the picks; required
  const char* Msg[9] = {};           // prompts 0-8, null for the defaults
  DWORD Operation = 0;
  DWORD ProcType = 0;
  DWORD SchLevel = 0;
  int* CutResult = nullptr;  // null: no cut; CadsvGroupCutAlways(): always on; else the switch
  DWORD Flags = 0;
  CRoElemMask* ElemFilter = nullptr;
  CRoWorkDtb* PointElemDtb = nullptr;
  DWORD PointSchMode = 0;
  unsigned short* PointStyles = nullptr;  // twelve styles, null for the user's
  SchElemEntryCheckFunc SchElemEntryCheck = nullptr;
  DRect* RangeRect = nullptr;
  CRoElem* RangeElem = nullptr;
  CRoGroupSch::RectEntryCheckFunc SchRectEntryCheck = nullptr;
  long SchRectEntryCheckData = 0;
};
constexpr const char* kTokenKindGroupParam = "CadsvGroupParam";
// The value of CutResult that keeps cut recognition on and not switchable.
int* CadsvGroupCutAlways();

class CCadsvGroup : public CCadCommandServer {
  DECLARE_DYNCREATE(CCadsvGroup)

 public:
  // Operation bits read here.
  enum : DWORD { opCoord = 0x1, opElem = 0x2, opRestartEnds = 0x40, opNoLayer = 0x400, opNoDtb = 0x800 };
  // Flags bits.
  enum : DWORD {
    fPoint = 0x1,
    fTransform = 0x2,
    fPointOption = 0x10,
    fKeepOrder = 0x100,
    fKeepColor = 0x200,
    fKeepCondition = 0x400,
    fWhole = 0x1000,
    fPartial = 0x2000,
    fConnected = 0x4000,
    fNoPolygon = 0x10000,
    fPolygon = 0x20000,
    fNoCircle = 0x40000,
    fCircle = 0x80000,
  };
  static constexpr DWORD kProcRectOnly = 0x2000000;
  enum {
    idAllRecog = 47001,
    idConnected = 47002,
    idPartial = 47003,
    idCut = 47004,
    idRect = 47005,
    idPolygon = 47006,
    idCircle = 47007
  };

  CCadsvGroup();
  ~CCadsvGroup() override;

  int OnRun() override;
  int Initialize(long lArg) override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override;
  void OnSelectSubMenu(UINT nID) override;
  int InitOperation(int nIndex) override;
  void TermOperation() override;
  int OnCadEvent(CadEvent event, long lValue) override;
  int OnCadEventOperationFixed() override;
  int OnCadEventOperationBack() override;
  int OnCadEventOperationRestart() override;
  int OnCadEventOperationCancel() override;
  int OnCadEventChangedFigure() override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  virtual int OnCadEventInputCoordRangeStart(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordRectEnd(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordPoint(int nView, const DPoint& pt);
  virtual int OnCadEventInputElement(int nView, const DPoint& pt, int nDtb, DWORD dwElemNo);
  virtual int OnCadEventInputCoordPolygonStart(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordPolygonPoint(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordPolygonNext(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordCircleCenter(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordCircleEnd(int nView, const DPoint& pt);
  virtual int OnCadEventOperationAllRecog();

  // State.
  int IsCutOn() const;
  int IsPolygonRange() const;
  int IsCircleRange() const;
  int IsConnected() const { return m_bConnected; }
  DWORD GetFlags() const { return m_param.Flags; }
  const CString& GetPrompt(int n) const { return m_prompts[n]; }
  CRoGroupSch* GetGroupSch() { return &m_group; }
  CRoWorkDtb* GetPolygonDtb() { return m_pPolyDtb; }

 private:
  int Selected() const;
  int IsPolygonOffered() const;
  int IsCircleOffered() const;
  int SchLayer() const { return (m_param.Operation & opNoLayer) ? -2 : -1; }
  int InputLayer() const;
  int InputDtb() const;
  DPoint InputPoint() const;
  int Toggle() const;
  void SetUpState(int nState);
  void SetUpRange(int nState);
  int OperationFlags(int nState) const;
  // Ends the server, then tells the launcher.
  int EndAndReport(int nEvent);
  void EmptySelection();
  void AfterRange(int bHadSelection);
  int FinishPolygon();
  int WritePolygon();
  void ShowPolygon();
  int ConnectedPick(const DPoint& pt, int nDtb, DWORD dwElemNo);
  void WriteBackFlags();
  void FlipPartial();
  void FlipCut();
  int SetRangeElem(const CRoElem& elem);
  int PointModeOf(DWORD dwKinds, PointMode* pMode) const;
  bool PointKinds(DWORD* pKinds) const;

  CadsvGroupParam m_param;
  CadsvGroupParam* m_pBlock = nullptr;
  CString m_prompts[9];
  CRoGroupSch m_group;
  int m_bConnected = 0;
  CRoWorkDtb* m_pPolyDtb = nullptr;
  int m_nPolySlot = 0;         // the polygon's record in the private store
  std::vector<DPoint> m_poly;  // the polygon's points
  DPoint m_start{0, 0};        // the rectangle's first corner or the circle's centre
};
