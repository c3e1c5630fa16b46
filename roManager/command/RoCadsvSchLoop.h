// CCadsvSchLoop: the command server that builds closed loops of elements for
// its launcher: element by element along connected elements, from a start
// point, up to an end point, automatically around an area given by a point,
// or as the outer outlines of the elements in a rectangle. The loop search
// and its stores belong to the launcher; the server drives it from the input.
#pragma once

#include "command/RoCadCommandServer.h"
#include "search/RoSch.h"

class CRoDtbRecord;
class CRoElemMask;
class CRoRubber;
class CRoSchLoop;
class CRoWorkDtb;

// The launcher's parameter block. The launch argument is a token of kind
// kTokenKindSchLoopParam registered for it (platform/win/winhandle.h).
struct CadsvSchLoopParam {
  CRoSchLoop* SchLoop = nullptr;  // required
  const char* Msg[6] = {};
  DWORD Operation = 0;
  DWORD SchMode = 0;
  DWORD Condition = 0;
  DWORD OpMode = 0;
  CRoElemMask* ElemFilter = nullptr;
};
constexpr const char* kTokenKindSchLoopParam = "CadsvSchLoopParam";

class CCadsvSchLoop : public CCadCommandServer {
  DECLARE_DYNCREATE(CCadsvSchLoop)

 public:
  enum {
    idManual = 47001,
    idContinue = 47002,
    idEndPoint = 47003,
    idArea = 47004,
    idOutlines = 47005,
    idCancelFixed = 47006
  };
  CCadsvSchLoop();
  ~CCadsvSchLoop() override;

  int OnRun() override;
  int Initialize(long lArg) override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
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
  int OnCadEventChangedLayer(int nLayer) override;
  int OnCadEventCloseFigure(CRoFig* pFig) override;

  virtual int OnCadEventOperationBackStartPoint();
  virtual int OnCadEventOperationBackEndPoint();
  virtual int OnCadEventOperationAllRecog();
  virtual int OnCadEventOperationAutoGo();
  virtual int OnCadEventInputCoordStartPoint(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordElement(int nView, const DPoint& pt);
  virtual int OnCadEventInputElement(int nView, const DPoint& pt, int nDtb, DWORD dwElemNo);
  virtual int OnCadEventMouseMoveSpToElem(int nView, const DPoint& pt);
  virtual int OnCadEventMouseMoveFirstElem(int nView, const DPoint& pt);
  virtual int OnCadEventInputCoordEndPoint(int nView, const DPoint& pt);
  virtual int OnCadEventInputElementEndPoint(int nView, const DPoint& pt, int nDtb, DWORD dwElemNo);
  virtual int OnCadEventMouseMoveEpToElem(int nView, const DPoint& pt);
  virtual int OnCadEventOperationBackInputCoord2();
  virtual int OnCadEventInputCoord2(int nView, const DPoint& pt);
  // The outline search of the rectangle's targets, under a progress window
  // that shows after kOutLineProgressDelayMs: its result (2 when fixed).
  int RunOutLineSch(CRoFig* pFig, int dtbNo);
  static constexpr DWORD kOutLineProgressDelayMs = 1000;

  int InitParam(CadsvSchLoopParam* pParam);
  void TermParam();
  int Init();
  int InitOperationStartPointelem();
  void TermOperationStartPointelem();
  int InitOperationLoopElem();
  int InitOperationEndPoint();
  int InitOperationRect2();
  int RubberWrite(int nView, CRoRubber* pRubber, const CRoDtbRecord& rec);
  static int ErrDisp(int nResult) { return nResult >= 0 ? 1 : 0; }
  static int GetClipDir(const DRect* pRect, const DPoint* pPoint, CRoDtbRecord* pFirst, CRoDtbRecord* pSecond);
  static int SchElemEntryCheckFuncAreaInOut(CRoSch* pSch, SchPoint* pPoint);

  int GetAreaMode() const { return m_nAreaMode; }
  int IsManual() const { return m_bManual; }
  int IsContinue() const { return m_bContinue; }
  const CString& GetPrompt(int n) const { return m_prompts[n]; }
  CRoWorkDtb* GetDispDtb() { return m_pDisp; }

 private:
  CRoSchLoop* Loop() const { return m_pParam != nullptr ? m_pParam->SchLoop : nullptr; }
  int LoopEmpty() const;
  int InputLayer() const;
  int StartApplies() const;
  int Report(int nEvent);
  int ElementAt(const DPoint& pt, CRoDtbRecord* pRec, int nDtb, DWORD dwElemNo);
  int GoOn(int nResult);
  void ClearFeedback();
  bool SameHover(const SchPoint& shown, bool bElement);
  void ShowSplit(int nView, const DPoint& pt, const CRoDtbRecord& rec);

  CadsvSchLoopParam* m_pParam = nullptr;
  CString m_prompts[8];
  DWORD m_dwOperation = 0;
  DWORD m_dwCondition = 0;
  CRoWorkDtb* m_pDisp = nullptr;
  DPoint m_start{0, 0};
  int m_bStart = 0;
  int m_bManual = 0;
  int m_bContinue = 0;
  int m_nAreaMode = 0;
  DPoint m_corner{0, 0};
  SchPoint m_lastHover{};
};
