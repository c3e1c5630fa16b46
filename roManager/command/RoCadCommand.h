// CCadCommand: the base of every command that takes its input from the
// drawing views. It owns the navigation (snapping), the rubber band and drag
// feedback, the input and working record stores and the coordinate input,
// keeps the operation state, turns pointer, key and touch input into points
// and CAD events, and redraws its feedback after a view is painted.
// CCadCommandProj routes the navigation displays, tip texts and the lock
// timers 2000 and 2001 to the command or to the server running on it.
#pragma once

#include "command/RoCommand.h"
#include "search/RoSch.h"
#include "settings/RoSettingsTypes.h"

class CRoNavi;
class CRoRubber;
class CRoDrag;
class CRoInputDtb;
class CRoWorkDtb;
class CRoInputCoord;
class CRoProperties;
class CRoDtbRecord;

enum CadEvent : int {
  eventInputCoord = 3000,
  eventInputElement = 3001,
  eventInputCorner = 3002,
  eventChangedLayer = 4000,
  eventChangedAttr = 4001,
  eventChangedSnapMode = 4002,
  eventPreChangeFigure = 4003,
  eventChangedFigure = 4004,
  eventCloseFigure = 4005,
  eventContextMenu = 4006,
  eventSelectSubMenu = 4007,
  eventOperationBack = 4008,
  eventOperationFixed = 4009,
  eventOperationRestart = 4010,
  eventOperationCancel = 4011,
  eventOperationAutoGo = 4012,
  eventOperationAllRecog = 4013,
  eventOperationYes = 4014,
  eventOperationNo = 4015,
  eventMouseMove = 5000,
  eventNaviNext = 5001,
  eventRubberDisp = 5002,
};
typedef int ServerEvent;
typedef int ClientEvent;
typedef int CommunicateEvent;
typedef int SystemServerEvent;
typedef int PropertyEvent;
struct RoPropertyEvent;

// Token kinds of the addresses that CAD events and launch arguments carry.
constexpr const char* kTokenKindFig = "CRoFig";
constexpr const char* kTokenKindSchPoint = "SchPoint";

class CCadCommand : public CRoCommand {
  DECLARE_DYNCREATE(CCadCommand)

 public:
  // Operation flags.
  enum : unsigned long {
    opPoint = 0x1,
    opElement = 0x2,
    opCorner = 0x4,
    opBack = 0x10,
    opFixed = 0x20,
    opRestart = 0x40,
    opFreeOnly = 0x100,
    opFreePoint = 0x200,
    opSheet = 0x400,
    opWideElem = 0x800,
    opAutoGo = 0x1000,
    opAllRecog = 0x2000,
    opNaviNext = 0x4000,
    opDragNext = 0x10000,
    opDragContinuous = 0x20000,
  };
  // Cursor resources.
  enum { kCursorInput = 7009, kCursorRef = 7017, kCursorTouch = 7027 };
  // The touch offset: the point used lies this far from the finger.
  static constexpr int kTouchOffsetX = -10;
  static constexpr int kTouchOffsetY = -31;

  // What goes with the rubber-display event (state 0 erase, 1 display, 2 redraw).
  struct RubberDisp {
    CRoFig* pFig = nullptr;
    int nView = -1;
    int nLayer = -1;
    DPoint pt{0, 0};
    int nState = 0;
  };

  CCadCommand();
  ~CCadCommand() override;

  // Overrides of the command base.
  DWORD GetCursorColor() override;
  HCURSOR GetCursor() override;
  int OnRun() override { return 0; }
  int Initialize(long lArg) override;
  int Reset() override;
  int Terminate() override;
  int Sleep(DWORD dwLevel) override;
  int Resume(DWORD dwLevel) override;
  void OnDraw(CWnd* pWnd, CDC* pDC, DrawOrder order) override;
  int OnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnLButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint pt) override { return OnLButtonDown(pWnd, nFlags, pt); }
  int OnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseMove(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnMouseOver(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  int OnContextMenu(CWnd* pWnd, CWnd* pFocus, CPoint pt) override;
  int OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  int OnTouchEvent(CWnd* pWnd, TouchParam* pParam) override;
  void OnSelectSubMenu(UINT nID) override;
  int OnPreChangeDocument(CDocument* pDoc) override;
  int OnChangedDocument(CDocument* pDoc) override;
  int OnCloseDocument(CDocument* pDoc) override;
  CRoCommandProj* CreateCommandProj() override;

  // New operations.
  virtual CRoFig* GetFig(CDocument* pDoc);
  virtual CRoNavi* GetNavi();
  // The command's own navigation, whatever a running server holds.
  CRoNavi* GetOwnNavi() const { return m_pNavi; }
  CRoRubber* GetOwnRubber() const { return m_pRubber; }
  CRoDrag* GetOwnDrag() const { return m_pDrag; }
  CRoInputCoord* GetOwnInputCoord() const { return m_pInputCoord; }
  CRoInputDtb* GetOwnInputDtb() const { return m_pInputDtb; }
  CRoWorkDtb* GetOwnWorkDtb() const { return m_pWorkDtb; }
  virtual CRoRubber* GetRubber();
  virtual CRoDrag* GetDrag();
  virtual CRoInputDtb* GetInputDtb();
  virtual CRoWorkDtb* GetWorkDtb();
  virtual CRoInputCoord* GetInputCoord();
  virtual void SetAttrStyle(DWORD dwStyle);
  virtual DWORD GetAttrStyle() const;
  // The command's own style, whatever a running server asks for.
  DWORD GetOwnAttrStyle() const { return m_dwAttrStyle; }
  virtual int InitOperation(int nIndex);
  virtual void TermOperation();
  virtual void ExitOperation(int nIndex) { (void)nIndex; }
  virtual int OnCadEvent(CadEvent event, long lValue) { return (void)event, (void)lValue, 1; }
  virtual int OnServerEvent(ServerEvent event, long lValue) { return (void)event, (void)lValue, 1; }
  virtual int OnClientEvent(ClientEvent event, long lValue) { return (void)event, (void)lValue, 1; }
  virtual int OnCommunicateEvent(CommunicateEvent event, long lValue);
  virtual int OnSystemServerEvent(SystemServerEvent event, long lValue);
  virtual int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) { return (void)event, (void)pEvent, 1; }
  // The command's own property set, inactive until the command shows it.
  CRoProperties* GetProperties() const { return m_pProperties; }
  virtual int OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag);
  virtual int OnNaviGetTipText(CRoRubber* pRubber, CString* pText);
  virtual int OnNaviGetTipText(double dAngle, double dDistance, CString* pText);
  virtual int OnNaviGetTipText(SchPoint* pPoint, CString* pText);
  virtual int MarkUndoBlockCount(int bFlag);

  // Operation state.
  void SetOperation(int nFlags, int nKinds, int nLevel);
  void GetOperation(int* pFlags, unsigned long* pKinds, unsigned long* pLevel);
  int GetOpIndex() const { return m_nOpIndex; }
  int SetOpIndex(int nIndex);
  int GetActiveOpIndex();
  int IsOperationBack() { return (Innermost()->m_dwOpFlags & opBack) != 0; }
  int IsOperationFixed() { return (Innermost()->m_dwOpFlags & opFixed) != 0; }
  int IsOperationRestart() { return (Innermost()->m_dwOpFlags & opRestart) != 0; }
  int IsOperationAutoGo() { return (Innermost()->m_dwOpFlags & opAutoGo) != 0; }
  int IsOperationAllRecog() { return (Innermost()->m_dwOpFlags & opAllRecog) != 0; }
  int IsOperationNaviNext() { return (Innermost()->m_dwOpFlags & (opNaviNext | 0x3)) != 0; }
  int IsOperationDragNext() { return (Innermost()->m_dwOpFlags & opDragNext) != 0; }
  int IsOperationDragContinuous() { return (Innermost()->m_dwOpFlags & opDragContinuous) != 0; }
  int IsNaviNextOperation() const { return m_bNaviNext; }
  void SetNaviNextOperation(int bOn) { m_bNaviNext = bOn; }
  int IsRefServer() const { return m_bRefServer; }
  void SetRefServer(int bOn) { m_bRefServer = bOn; }
  CRoFig* GetCadFig() const { return m_pFig; }
  void SetCadFig(CRoFig* pFig) { m_pFig = pFig; }
  RubberDisp& RefRubberDisp() { return m_rubberDisp; }
  int GetInputDtbNo() const { return m_nInputDtb; }
  int GetInputLayNo() const { return m_nInputLay; }
  int GetModifiers() const { return m_wModifiers; }
  const SchPoint& GetRefPoint() const { return m_refPoint; }
  // The token that stands for the reference point in the launch argument of
  // "CCadsvRefMode"; the figure a CAD event's payload names, null for an unknown token.
  long GetRefPointToken() const { return m_lRefToken; }
  static CRoFig* FigOfEvent(long lValue);

  int SetCurLayer(int nStyle);
  static COLORREF GetCursorColor(CRoFig* pFig, DWORD dwStyle);
  // The handle of one of the three cursors (loaded on first use).
  HCURSOR GetCadCursor(int nId);

  // Active-layer rules: 1 when the kinds, pen, colour number and line style
  // (each below 0 or 0 kinds: not checked) fit the rules of the active layer,
  // reporting what does not fit and bringing the attributes in line on request.
  int TemplateCheck(int nKinds, int nPen, int nColor, int nLineStyle, int bModify, int bReport) const;
  // Sets the figure's current attributes of the groups asked (0: those of the
  // layer's kind rule) to the active layer's rules; the bits changed.
  static unsigned long TemplateModifyStyle(CRoFig* pFig, unsigned long dwGroups);
  // Cuts the element to the rectangle at the point; 1 when the cut piece is to
  // be taken from its end toward its start.
  static int GetClipDir(const DRect* pRect, const DPoint* pPoint, const CRoDtbRecord& elem, CRoDtbRecord* pClipped);

  // Answers of the event routing for any command.
  static int IsCadCommand(CRoCommand* pCommand);
  static int DeliverCadEvent(CRoCommand* pCommand, int nEvent, long lValue);
  static DWORD AttrStyleOf(CRoCommand* pCommand);

 protected:
  // Sets the style without telling the applications.
  void SetAttrStyleSilently(DWORD dwStyle) { m_dwAttrStyle = dwStyle; }
  // Puts pNavi in place of the command's navigation; the one put aside.
  CRoNavi* ExchangeNavi(CRoNavi* pNavi) {
    CRoNavi* old = m_pNavi;
    m_pNavi = pNavi;
    return old;
  }
  int CheckCtrlKey();
  int GetNavigationStyle(int nKinds);
  int NavigationStartLock();
  int NavigationEndLock();
  virtual int SendCadEvent(CWnd* pWnd, UINT nFlags, DPoint& point);
  // The current-layer style of this command's figure moves on to pFig.
  void MoveCurLayerStyle(CRoFig* pFig);
  // The command's figure's active layer style, when set, becomes the global default.
  void KeepActiveStyle();
  // Steps the operation back from the present index, skipping indexes that refuse the step.
  void StepBack();
  // Sends an event that this class raises itself, inside a fault trap named after it.
  int SendTrapped(CadEvent event, long lValue, LPCSTR lpszName);
  int SendRubberDisp(int nState);

 private:
  friend class CCadCommandProj;
  friend class CRoInputCoord;
  CCadCommand* Innermost();
  CCadCommand* CadServer() const;
  int ViewOf(CWnd* pWnd, CRoFig** ppFig = nullptr) const;
  void EraseFeedback();
  void ShowRubber(int nView, DPoint& point, int bCandidate, int bElement);
  void ShowDrag(int nView, const DPoint& point, int bCandidate, int bElement);
  double FeedbackSchDist(int nView, int bSemiAuto) const;
  int PickedElementPoint(const DPoint& cursor, DPoint* pOut);
  int RubberTip(int nView, const DPoint& point);
  int SearchLimit() const;
  void ReleaseOwnCapture(CWnd* pWnd);
  int TouchRestore();

  int m_nOpIndex = -1;
  unsigned long m_dwOpFlags = 0;
  DWORD m_dwAttrStyle = 0x1F0;
  WORD m_wModifiers = 0;
  HCURSOR m_hCursors[3] = {nullptr, nullptr, nullptr};
  SchPoint m_refPoint{};
  int m_bRefServer = 0;
  int m_bNaviNext = 0;
  CPoint m_ptPress{0, 0};
  DWORD m_dwPressTime = 0;
  mutable int m_nMessageCount = 0;
  int m_nInputDtb = -1;
  RubberDisp m_rubberDisp;
  CRoFig* m_pFig = nullptr;
  int m_nInputLay = -1;
  CRoNavi* m_pNavi = nullptr;
  CRoRubber* m_pRubber = nullptr;
  CRoDrag* m_pDrag = nullptr;
  CRoInputDtb* m_pInputDtb = nullptr;
  CRoWorkDtb* m_pWorkDtb = nullptr;
  CRoInputCoord* m_pInputCoord = nullptr;
  CRoProperties* m_pProperties = nullptr;
  long m_lRefToken = 0;
  int m_nTouchPlacement = 0;
  CPoint m_ptTouchOffset{2, 22};
  int m_bTouchCursorShown = 0;
};

class CCadCommandProj : public CRoCommandProj {
  DECLARE_DYNCREATE(CCadCommandProj)

 public:
  CCadCommandProj() = default;
  virtual int OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag);
  virtual int OnNaviGetTipText(CRoRubber* pRubber, CString* pText);
  virtual int OnNaviGetTipText(double dAngle, double dDistance, CString* pText);
  virtual int OnNaviGetTipText(SchPoint* pPoint, CString* pText);
  int OnTimer(CWnd* pWnd, UINT_PTR nIDEvent) override;

 private:
  // The projection of a running server that answers instead, or null.
  CCadCommandProj* ServerProj() const;
  CCadCommand* Cad() const;
};
