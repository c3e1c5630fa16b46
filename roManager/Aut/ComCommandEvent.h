// The script command object: what a script-driven command hands its script.
// As a dispatch object it reaches the command's drawing, stores, navigation
// and the command manager; as an event source it fires the command's input
// and life to every connected sink (41 events). Answerable events read the
// script's answer back from EventResult and EventParam.
//
// Lifetime: the host holds one reference from construction and gives it up
// with KillMe, which also unbinds the command; references that scripts still
// hold keep the object alive, unbound, until the last one goes.
#pragma once

#include "afx/afxgeom.h"
#include "automation/CmdTargetPlus.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "ui/uiwnd.h"

class CCadCommand;
class CRoFig;
struct DPoint;
struct SchPoint;

extern const IID IID_IComCommandEvent;
extern const IID IID_IComCommandEventEvents;
extern const CLSID CLSID_ComCommandEvent;

class CComCommandEvent : public CCmdTargetPlus {
  DECLARE_DYNCREATE(CComCommandEvent)
  DECLARE_DISPATCH_MAP()

 public:
  // Event ids: positions in the event table.
  enum Event : DISPID {
    evInputCoord = 1,
    evRun,
    evInputElement,
    evTerminate,
    evChangedFigure,
    evOperationRestart,
    evOperationBack,
    evOperationCancel,
    evExitYes,
    evExitNo,
    evFixed,
    evChangedAttributes,
    evSleep,
    evResume,
    evInitOperation,
    evSelectSubMenu,
    evAppendContextMenu,
    evUpdateUISubMenu,
    evCloseFigure,
    evPropertyUpdateValue,
    evPropertyClickCheck,
    evPropertyClickButton,
    evKeyDown,
    evChar,
    evKeyUp,
    evLButtonDown,
    evLButtonUp,
    evLButtonDblClk,
    evMButtonDown,
    evMButtonUp,
    evMButtonDblClk,
    evRButtonDown,
    evRButtonUp,
    evRButtonDblClk,
    evMouseMove,
    evMouseWheel,
    evCadMouseMove,
    evRubberDisp,
    evNaviDisp,
    evNaviSchText,
    evNaviAngleText,
  };
  static constexpr int kEventCount = 41;
  // Bits of EnableEvents.
  enum : LONG { kEnableKeys = 0x1, kEnableMouse = 0x2 };
  // The longest control name GetControl accepts, with its "?1" prefix and end.
  static constexpr int kControlNameBuffer = 256;

  CComCommandEvent();
  ~CComCommandEvent() override;

  // The active object; with bCreate, a new one when there is none.
  static CComCommandEvent* GetActiveObject(BOOL bCreate);
  static CComCommandEvent* m_pActiveCommandEvent;

  void SetCommand(CCadCommand* pCommand) { m_pCommand = pCommand; }
  CCadCommand* GetCommand() const { return m_pCommand; }
  void SetVBSFilePath(const char* path) { m_strScriptFile = path != nullptr ? path : ""; }
  const char* GetVBSFilePath() const { return m_strScriptFile; }
  void SetFrameHwnd(HWND hWnd) { m_hFrameWnd = hWnd; }
  void SetCmdCursor(HCURSOR hCursor) { m_hCursor = hCursor; }
  HCURSOR GetCmdCursor() const { return m_hCursor; }
  // The script's answer of the last answerable event.
  LONG GetEventResultValue() const { return m_nEventResult; }

  int OnRun();
  void OnTerminate();
  // Unbinds the command and gives up the host's reference.
  void KillMe();

  // ---- firing: plain operations (final argument values, fired at once)
  void FireOnCadEventInput(LONG iView, IDispatch* dspPoint);
  void FireOnCadEventInputElement(LONG iView, IDispatch* dspPoint, LONG DtbNo, LONG ElemNo);
  void FireOnCadEventChangedFigure();
  void FireOnCadEventOperationRestart(LONG nID);
  void FireOnCadEventOperationBack(LONG pID);
  void FireOnCadEventOperationCancel(LONG pID);
  void FireOnCadEventExitYes(LONG pID);
  void FireOnCadEventExitNo(LONG pID);
  void FireOnCadEventFixed(LONG nID);
  void FireOnCadEventChangedAttributes(LONG nKindAttr);
  void FireOnSleep(LONG Reason);
  void FireOnResume(LONG Reason);
  void FireOnInitOperation(LONG OpIndex);
  void FireOnSelectSubMenu(LONG nMenuID);
  void FireOnAppendContextMenu(IDispatch* dspMenu, LONG InsertPos);
  void FireOnUpdateUISubMenu(IDispatch* dspCmdUI);
  void FireOnCadEventCloseFigure(IDispatch* roFig);
  void FireOnPropertyEventUpdateValue(LONG nItem);
  void FireOnPropertyEventClickCheck(LONG nItem);
  void FireOnPropertyEventClckCheck();
  void FireOnPropertyEventClickButton(LONG nItem);
  void FireOnKeyDown(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  void FireOnChar(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  void FireOnKeyUp(LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags);
  void FireOnLButtonDown(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnLButtonUp(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnLButtonDblClk(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnMButtonDown(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnMButtonUp(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnMButtonDblClk(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnRButtonDown(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnRButtonUp(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnRButtonDblClk(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnMouseMove(LONG iView, LONG nFlags, IDispatch* dspPoint);
  void FireOnMouseWheel(LONG iView, LONG nFlags, LONG zDelta, IDispatch* dspPoint);
  void FireOnCadEventMouseMove(LONG iView, IDispatch* dspPoint);
  void FireOnCadEventRubberDisp(IDispatch* roFig, LONG iView, LONG LayNo, IDispatch* dspPoint, LONG bDisp);
  void FireOnCadEventNaviDisp(LONG ViewNo, IDispatch* dspSchPoint, LONG bDisp, LONG bRefMode);
  void FireOnCadEventNaviSchText(IDispatch* dspSchPoint);
  void FireOnCadEventNaviAngleText(double dAngle);

  // ---- firing: native operations (argument objects built here; answers)
  int FireOnCadEventInputCoord(int iView, const DPoint& pt);
  int FireOnCadEventInputElement(int iView, const DPoint& pt, int DtbNo, DWORD ElemNo);
  int FireOnAppendContextMenu(CMenu* pMenu, LONG InsertPos);
  int FireOnUpdateUISubMenu(CCmdUI* pCmdUI);
  int FireOnCadEventCloseFigure(CRoFig* pFig);
  int FireOnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int FireOnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnLButtonUp(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnLButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMButtonDown(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMButtonUp(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnRButtonDown(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnRButtonUp(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnRButtonDblClk(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMouseMove(CWnd* pWnd, UINT nFlags, CPoint point);
  int FireOnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  int FireOnCadEventMouseMove(int iView, const DPoint& pt);
  int FireOnCadEventRubberDisp(CRoFig* pFig, int iView, int LayNo, const DPoint& pt, BOOL bDisp);
  int FireOnCadEventNaviDisp(int ViewNo, const SchPoint* pPoint, BOOL bDisp, BOOL bRefMode);
  // Tip texts: 0 when the script replaced the text (then in *pText), else 1.
  int FireOnCadEventNaviSchText(const SchPoint* pPoint, CString* pText);
  int FireOnCadEventNaviAngleText(double dAngle, CString* pText);

  // ---- dispatch members
  BSTR GetTypeName();
  IDispatch* GetroFig();
  IDispatch* GetroNavi();
  IDispatch* GetroDrag();
  IDispatch* GetroRubber();
  IDispatch* GetroFigInt();
  IDispatch* GetroInputDtb();
  IDispatch* GetroRecogDtb();
  IDispatch* GetroProperty();
  IDispatch* GetroCommandManager();
  LONG GetOperation();
  void SetOperation(LONG nOperation);
  LONG GetEnableEvents() { return m_nEnableEvents; }
  void SetEnableEvents(LONG n) { m_nEnableEvents = n; }
  LONG GetEventResult() { return m_nEventResult; }
  void SetEventResult(LONG n) { m_nEventResult = n; }
  LONG GetMouseCursor();
  void SetMouseCursor(LONG hCursor);
  BOOL GetMouseCapture();
  void SetMouseCapture(BOOL bCapture);
  BSTR GetScriptFile();
  BOOL mDoExit();
  void mSetStatusString(const char* strStatusString);
  void mOutputInfoString(const char* strMessage, LONG nMode);
  void mRedrawUI(LONG nType);
  IDispatch* mCreateSvCommand(const char* svCommandName);
  BOOL mLaunchServer(LONG pID, IDispatch* SvCommand);
  LONG mGetOperationIndex();
  LONG mSetOperationIndex(LONG nOpIndex);
  IDispatch* mCreateElement(const char* lpszAutName);
  BOOL mIsOcxRunning();
  IDispatch* mGetFrameWnd();
  BSTR mGetArgumentString();
  IDispatch* mGetControl(const char* Name);
  BOOL mTemplateCheck(LONG nRuleElemType, LONG Pen, LONG ColorNo, LONG LineStyle, BOOL bMsgDisp);
  LONG GetElemAttrStyle();
  void SetElemAttrStyle(LONG nStyle);
  LONG mMsgBox(const char* prompt, const VARIANT& buttons, const VARIANT& title);
  VARIANT GetEventParam();
  void SetEventParam(const VARIANT& value);
  BOOL mSetCommandLayer(LONG nLayerStyle);

  // The events' names and parameter strings, in DISPID order.
  const AFX_EVENTMAP* GetEventMap() const override;
  // The event's name, or null for an id outside the table.
  static const char* EventName(DISPID dispid);


 protected:
  void OnFinalRelease() override;

 private:
  // Fires and answers EventResult, which is set to 1 first.
  int Answer(DISPID dispid, VARIANT* args, UINT nArgs);
  // The number of the window's view in the command's drawing (the active
  // view's without a window); -1 without a command, drawing or view.
  int ViewNumber(CWnd* pWnd) const;
  int FireMouse(DISPID dispid, CWnd* pWnd, UINT nFlags, CPoint point);
  int FireKey(DISPID dispid, CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags);
  int TipExchange(DISPID dispid, VARIANT* args, UINT nArgs, CString* pText);

  long BandToken(long* pToken, void* pObject, const char* kind);
  void ReleaseBandTokens();

  CCadCommand* m_pCommand = nullptr;
  // Tokens of the command's rubber band and drag handed to scripts.
  long m_lRubberToken = 0;
  long m_lDragToken = 0;
  CString m_strScriptFile;
  HWND m_hFrameWnd = nullptr;
  LONG m_nEnableEvents = 0;
  LONG m_nEventResult = 1;
  VARIANT m_varEventParam;
  HCURSOR m_hCursor = nullptr;
  BOOL m_bKilled = FALSE;

  static const AFX_EVENTMAP eventMap;
};
