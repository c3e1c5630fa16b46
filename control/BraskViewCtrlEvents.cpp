// The control's events: the event table of _DOstrelEvents, one firing
// function per event, and the entry points through which the event
// application, the event command and the frame turn what happens in the
// viewer into events. Answerable events set EventResult to 1, fire, and
// read the host's answer back: 0 means the host has handled the matter.
#include <memory>

#include "BraskViewCtrl.h"
#include "Aut/AutRoCommandManager.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

using brask::aut::HandOut;
using brask::aut::NewDetached;
using brask::aut::TryNew;

namespace {

// A wrapper handed to the host for one event, released when the event returns.
struct ReleaseEventArg {
  void operator()(IDispatch* p) const { p->Release(); }
};
using EventArg = std::unique_ptr<IDispatch, ReleaseEventArg>;

EventArg EventClientPoint(CPoint pt) { return EventArg(NewDetached<CAutPoint>(POINT{pt.x, pt.y})); }
EventArg EventDrawingPoint(const DPoint& pt) { return EventArg(NewDetached<CAutRoDtPoint>(pt)); }
EventArg EventSnapPoint(const SchPoint* p) { return EventArg(p != nullptr ? HandOut(TryNew<CAutRoSchPoint>(*p)) : nullptr); }
EventArg EventFigure(CRoFig* fig) { return EventArg(fig != nullptr ? HandOut(TryNew<CAutRoFig>(fig, 0)) : nullptr); }
EventArg EventMenu(CMenu* menu) {
  return EventArg(menu != nullptr ? HandOut(TryNew<CAutRoMenu>(menu->GetSafeHmenu())) : nullptr);
}

// The number of the window's view in the drawing (the active view's without
// a window); -1 without a drawing or a view.
int EventViewNumberIn(CRoFig* fig, CWnd* wnd) {
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  if (views == nullptr) return -1;
  return wnd != nullptr ? views->GetNo(wnd) : views->GetActive();
}

// The same for a window of any drawing: the figure manager's figure of it.
int EventViewNumberOfWindow(CWnd* wnd) {
  if (wnd == nullptr) return -1;
  return EventViewNumberIn(roGetFigManager()->GetFig(wnd), wnd);
}

}  // namespace

// ---- the event table

#define OCX_I4 VTS_I4
#define OCX_BSTR VTS_BSTR
#define OCX_DISP VTS_DISPATCH
#define OCX_R8 VTS_R8
#define OCX_INT VTS_I4
#define OCX_KEY OCX_I4 OCX_I4 OCX_I4 OCX_I4
#define OCX_MOUSE OCX_I4 OCX_I4 OCX_DISP

// Every event under its DISPID, which is its position.
BEGIN_EVENT_MAP(CBraskViewCtrl, COleControl)
  EVENT_CUSTOM_ID("OnCadEventInputCoord", eventidOnCadEventInputCoord, FireOnCadEventInputCoord, OCX_I4 OCX_DISP)
  EVENT_CUSTOM_ID("OnRun", eventidOnRun, FireOnRun, VTS_NONE)
  EVENT_CUSTOM_ID("OnCadEventInputElement", eventidOnCadEventInputElement, FireOnCadEventInputElement, OCX_I4 OCX_DISP OCX_I4 OCX_I4)
  EVENT_CUSTOM_ID("OnTerminate", eventidOnTerminate, FireOnTerminate, VTS_NONE)
  EVENT_CUSTOM_ID("OnCadEventChangedFigure", eventidOnCadEventChangedFigure, FireOnCadEventChangedFigure, VTS_NONE)
  EVENT_CUSTOM_ID("OnCadEventOperationRestart", eventidOnCadEventOperationRestart, FireOnCadEventOperationRestart, OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventOperationBack", eventidOnCadEventOperationBack, FireOnCadEventOperationBack, OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventOperationCancel", eventidOnCadEventOperationCancel, FireOnCadEventOperationCancel, OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventExitYes", eventidOnCadEventExitYes, FireOnCadEventExitYes, OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventExitNo", eventidOnCadEventExitNo, FireOnCadEventExitNo, OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventFixed", eventidOnCadEventFixed, FireOnCadEventFixed, OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventChangedAttributes", eventidOnCadEventChangedAttributes, FireOnCadEventChangedAttributes, OCX_I4)
  EVENT_CUSTOM_ID("OnSleep", eventidOnSleep, FireOnSleep, OCX_I4)
  EVENT_CUSTOM_ID("OnResume", eventidOnResume, FireOnResume, OCX_I4)
  EVENT_CUSTOM_ID("OnInitOperation", eventidOnInitOperation, FireOnInitOperation, OCX_I4)
  EVENT_CUSTOM_ID("OnSelectSubMenu", eventidOnSelectSubMenu, FireOnSelectSubMenu, OCX_I4)
  EVENT_CUSTOM_ID("OnAppendContextMenu", eventidOnAppendContextMenu, FireOnAppendContextMenu, OCX_DISP OCX_I4)
  EVENT_CUSTOM_ID("OnUpdateUISubMenu", eventidOnUpdateUISubMenu, FireOnUpdateUISubMenu, OCX_DISP)
  EVENT_CUSTOM_ID("OnCadEventCloseFigure", eventidOnCadEventCloseFigure, FireOnCadEventCloseFigure, OCX_DISP)
  EVENT_CUSTOM_ID("OnPropertyEventUpdateValue", eventidOnPropertyEventUpdateValue, FireOnPropertyEventUpdateValue, OCX_I4)
  EVENT_CUSTOM_ID("OnPropertyEventClickCheck", eventidOnPropertyEventClickCheck, FireOnPropertyEventClickCheck, OCX_I4)
  EVENT_CUSTOM_ID("OnPropertyEventClickButton", eventidOnPropertyEventClickButton, FireOnPropertyEventClickButton, OCX_I4)
  EVENT_CUSTOM_ID("OnKeyDown", eventidOnKeyDown, FireOnKeyDown, OCX_KEY)
  EVENT_CUSTOM_ID("OnChar", eventidOnChar, FireOnChar, OCX_KEY)
  EVENT_CUSTOM_ID("OnKeyUp", eventidOnKeyUp, FireOnKeyUp, OCX_KEY)
  EVENT_CUSTOM_ID("OnLButtonDown", eventidOnLButtonDown, FireOnLButtonDown, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnLButtonUp", eventidOnLButtonUp, FireOnLButtonUp, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnLButtonDblClk", eventidOnLButtonDblClk, FireOnLButtonDblClk, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnMButtonDown", eventidOnMButtonDown, FireOnMButtonDown, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnMButtonUp", eventidOnMButtonUp, FireOnMButtonUp, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnMButtonDblClk", eventidOnMButtonDblClk, FireOnMButtonDblClk, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnRButtonDown", eventidOnRButtonDown, FireOnRButtonDown, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnRButtonUp", eventidOnRButtonUp, FireOnRButtonUp, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnRButtonDblClk", eventidOnRButtonDblClk, FireOnRButtonDblClk, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnMouseMove", eventidOnMouseMove, FireOnMouseMove, OCX_MOUSE)
  EVENT_CUSTOM_ID("OnMouseWheel", eventidOnMouseWheel, FireOnMouseWheel, OCX_I4 OCX_I4 OCX_I4 OCX_DISP)
  EVENT_CUSTOM_ID("OnCadEventMouseMove", eventidOnCadEventMouseMove, FireOnCadEventMouseMove, OCX_I4 OCX_DISP)
  EVENT_CUSTOM_ID("OnAppLaunchCommand", eventidOnAppLaunchCommand, FireOnAppLaunchCommand, OCX_I4)
  EVENT_CUSTOM_ID("OnAppTerminateCommand", eventidOnAppTerminateCommand, FireOnAppTerminateCommand, OCX_I4)
  EVENT_CUSTOM_ID("OnAppOutputStatusString", eventidOnAppOutputStatusString, FireOnAppOutputStatusString, OCX_BSTR OCX_I4)
  EVENT_CUSTOM_ID("OnAppOutputInfoString", eventidOnAppOutputInfoString, FireOnAppOutputInfoString, OCX_BSTR OCX_I4)
  EVENT_CUSTOM_ID("OnAppNotifyUIControl", eventidOnAppNotifyUIControl, FireOnAppNotifyUIControl, OCX_I4 OCX_I4 OCX_I4)
  EVENT_CUSTOM_ID("OnAppSaveDocument", eventidOnAppSaveDocument, FireOnAppSaveDocument, OCX_BSTR)
  EVENT_CUSTOM_ID("OnAppLoadDocument", eventidOnAppLoadDocument, FireOnAppLoadDocument, OCX_BSTR)
  EVENT_CUSTOM_ID("OnAppNewDocument", eventidOnAppNewDocument, FireOnAppNewDocument, VTS_NONE)
  EVENT_CUSTOM_ID("OnAppCloseDocument", eventidOnAppCloseDocument, FireOnAppCloseDocument, VTS_NONE)
  EVENT_CUSTOM_ID("OnAppChangedDocument", eventidOnAppChangedDocument, FireOnAppChangedDocument, OCX_DISP)
  EVENT_CUSTOM_ID("OnAppInitInstance", eventidOnAppInitInstance, FireOnAppInitInstance, VTS_NONE)
  EVENT_CUSTOM_ID("OnAppExitInstance", eventidOnAppExitInstance, FireOnAppExitInstance, VTS_NONE)
  EVENT_CUSTOM_ID("OnAppPreSaveDocument", eventidOnAppPreSaveDocument, FireOnAppPreSaveDocument, VTS_NONE)
  EVENT_CUSTOM_ID("OnAppDropFile", eventidOnAppDropFile, FireOnAppDropFile, OCX_BSTR)
  EVENT_CUSTOM_ID("OnAppAppendContextMenu", eventidOnAppAppendContextMenu, FireOnAppAppendContextMenu, OCX_DISP OCX_I4)
  EVENT_CUSTOM_ID("OnAppUpdateUISubMenu", eventidOnAppUpdateUISubMenu, FireOnAppUpdateUISubMenu, OCX_DISP)
  EVENT_CUSTOM_ID("OnAppSelectSubMenu", eventidOnAppSelectSubMenu, FireOnAppSelectSubMenu, OCX_I4)
  EVENT_CUSTOM_ID("OnAppContextMenu", eventidOnAppContextMenu, FireOnAppContextMenu, OCX_I4 OCX_DISP)
  EVENT_CUSTOM_ID("OnAppDraw", eventidOnAppDraw, FireOnAppDraw, OCX_I4 OCX_I4 OCX_I4)
  EVENT_CUSTOM_ID("OnAppPrint", eventidOnAppPrint, FireOnAppPrint, OCX_I4 OCX_I4 OCX_I4)
  EVENT_CUSTOM_ID("OnAppKeyDown", eventidOnAppKeyDown, FireOnAppKeyDown, OCX_KEY)
  EVENT_CUSTOM_ID("OnAppChar", eventidOnAppChar, FireOnAppChar, OCX_KEY)
  EVENT_CUSTOM_ID("OnAppKeyUp", eventidOnAppKeyUp, FireOnAppKeyUp, OCX_KEY)
  EVENT_CUSTOM_ID("OnAppSize", eventidOnAppSize, FireOnAppSize, VTS_NONE)
  EVENT_CUSTOM_ID("OnAppInitMenuPopup", eventidOnAppInitMenuPopup, FireOnAppInitMenuPopup, OCX_DISP OCX_I4 OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventRubberDisp", eventidOnCadEventRubberDisp, FireOnCadEventRubberDisp, OCX_DISP OCX_I4 OCX_I4 OCX_DISP OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventNaviDisp", eventidOnCadEventNaviDisp, FireOnCadEventNaviDisp, OCX_INT OCX_DISP OCX_I4 OCX_I4)
  EVENT_CUSTOM_ID("OnCadEventNaviSchText", eventidOnCadEventNaviSchText, FireOnCadEventNaviSchText, OCX_DISP)
  EVENT_CUSTOM_ID("OnCadEventNaviAngleText", eventidOnCadEventNaviAngleText, FireOnCadEventNaviAngleText, OCX_R8)
END_EVENT_MAP()

// ---- answers

int CBraskViewCtrl::AnswerFired(DISPID dispid, const char* params, ...) {
  m_nEventResult = 1;
  va_list args;
  va_start(args, params);
  FireEventV(dispid, reinterpret_cast<const BYTE*>(params), args);
  va_end(args);
  return m_nEventResult;
}

// ---- firing functions

#define OCX_FIRE(fn, id, decl, params, ...) \
  void CBraskViewCtrl::fn decl { FireEvent(id, reinterpret_cast<const BYTE*>(params), __VA_ARGS__); }
#define OCX_FIRE0(fn, id) \
  void CBraskViewCtrl::fn() { FireEvent(id, reinterpret_cast<const BYTE*>(VTS_NONE)); }
#define OCX_ANSWER(fn, id, decl, params, ...) \
  int CBraskViewCtrl::fn decl { return AnswerFired(id, params, __VA_ARGS__); }

OCX_FIRE(FireOnCadEventInputCoord, eventidOnCadEventInputCoord, (LONG iView, IDispatch* dspPoint), OCX_I4 OCX_DISP,
         iView, dspPoint)
OCX_FIRE0(FireOnRun, eventidOnRun)
OCX_FIRE(FireOnCadEventInputElement, eventidOnCadEventInputElement,
         (LONG iView, IDispatch* dspPoint, LONG DtbNo, LONG ElemNo), OCX_I4 OCX_DISP OCX_I4 OCX_I4, iView, dspPoint,
         DtbNo, ElemNo)
OCX_FIRE0(FireOnTerminate, eventidOnTerminate)
OCX_FIRE0(FireOnCadEventChangedFigure, eventidOnCadEventChangedFigure)
OCX_FIRE(FireOnCadEventOperationRestart, eventidOnCadEventOperationRestart, (LONG nID), OCX_I4, nID)
OCX_FIRE(FireOnCadEventOperationBack, eventidOnCadEventOperationBack, (LONG pID), OCX_I4, pID)
OCX_FIRE(FireOnCadEventOperationCancel, eventidOnCadEventOperationCancel, (LONG pID), OCX_I4, pID)
OCX_FIRE(FireOnCadEventExitYes, eventidOnCadEventExitYes, (LONG pID), OCX_I4, pID)
OCX_FIRE(FireOnCadEventExitNo, eventidOnCadEventExitNo, (LONG pID), OCX_I4, pID)
OCX_FIRE(FireOnCadEventFixed, eventidOnCadEventFixed, (LONG nID), OCX_I4, nID)
OCX_FIRE(FireOnCadEventChangedAttributes, eventidOnCadEventChangedAttributes, (LONG nKindAttr), OCX_I4, nKindAttr)
OCX_FIRE(FireOnSleep, eventidOnSleep, (LONG Reason), OCX_I4, Reason)
OCX_FIRE(FireOnResume, eventidOnResume, (LONG Reason), OCX_I4, Reason)
OCX_FIRE(FireOnInitOperation, eventidOnInitOperation, (LONG OpIndex), OCX_I4, OpIndex)
OCX_FIRE(FireOnSelectSubMenu, eventidOnSelectSubMenu, (LONG nMenuID), OCX_I4, nMenuID)
OCX_FIRE(FireOnAppendContextMenu, eventidOnAppendContextMenu, (IDispatch * dspMenu, LONG InsertPos), OCX_DISP OCX_I4,
         dspMenu, InsertPos)
OCX_FIRE(FireOnUpdateUISubMenu, eventidOnUpdateUISubMenu, (IDispatch * dspCmdUI), OCX_DISP, dspCmdUI)
OCX_FIRE(FireOnCadEventCloseFigure, eventidOnCadEventCloseFigure, (IDispatch * roFig), OCX_DISP, roFig)
OCX_FIRE(FireOnPropertyEventUpdateValue, eventidOnPropertyEventUpdateValue, (LONG nItem), OCX_I4, nItem)
OCX_FIRE(FireOnPropertyEventClickCheck, eventidOnPropertyEventClickCheck, (LONG nItem), OCX_I4, nItem)
OCX_FIRE(FireOnPropertyEventClickButton, eventidOnPropertyEventClickButton, (LONG nItem), OCX_I4, nItem)
#define OCX_KEY_ANSWER(fn, id)                                                                              \
  OCX_ANSWER(fn, id, (LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags), OCX_I4 OCX_I4 OCX_I4 OCX_I4, iView, \
             nChar, nRepCnt, nFlags)
OCX_KEY_ANSWER(FireOnKeyDown, eventidOnKeyDown)
OCX_KEY_ANSWER(FireOnChar, eventidOnChar)
OCX_KEY_ANSWER(FireOnKeyUp, eventidOnKeyUp)
#define OCX_MOUSE_ANSWER(fn, id) \
  OCX_ANSWER(fn, id, (LONG iView, LONG nFlags, IDispatch* dspPoint), OCX_I4 OCX_I4 OCX_DISP, iView, nFlags, dspPoint)
OCX_MOUSE_ANSWER(FireOnLButtonDown, eventidOnLButtonDown)
OCX_MOUSE_ANSWER(FireOnLButtonUp, eventidOnLButtonUp)
OCX_MOUSE_ANSWER(FireOnLButtonDblClk, eventidOnLButtonDblClk)
OCX_MOUSE_ANSWER(FireOnMButtonDown, eventidOnMButtonDown)
OCX_MOUSE_ANSWER(FireOnMButtonUp, eventidOnMButtonUp)
OCX_MOUSE_ANSWER(FireOnMButtonDblClk, eventidOnMButtonDblClk)
OCX_MOUSE_ANSWER(FireOnRButtonDown, eventidOnRButtonDown)
OCX_MOUSE_ANSWER(FireOnRButtonUp, eventidOnRButtonUp)
OCX_MOUSE_ANSWER(FireOnRButtonDblClk, eventidOnRButtonDblClk)
OCX_MOUSE_ANSWER(FireOnMouseMove, eventidOnMouseMove)
OCX_ANSWER(FireOnMouseWheel, eventidOnMouseWheel, (LONG iView, LONG nFlags, LONG zDelta, IDispatch* dspPoint),
           OCX_I4 OCX_I4 OCX_I4 OCX_DISP, iView, nFlags, zDelta, dspPoint)
OCX_ANSWER(FireOnCadEventMouseMove, eventidOnCadEventMouseMove, (LONG iView, IDispatch* dspPoint), OCX_I4 OCX_DISP,
           iView, dspPoint)
OCX_FIRE(FireOnAppLaunchCommand, eventidOnAppLaunchCommand, (LONG nCommandID), OCX_I4, nCommandID)
OCX_FIRE(FireOnAppTerminateCommand, eventidOnAppTerminateCommand, (LONG nCommandID), OCX_I4, nCommandID)
OCX_FIRE(FireOnAppOutputStatusString, eventidOnAppOutputStatusString, (LPCSTR szString, LONG nPaneIndex),
         OCX_BSTR OCX_I4, szString != nullptr ? szString : "", nPaneIndex)
OCX_FIRE(FireOnAppOutputInfoString, eventidOnAppOutputInfoString, (LPCSTR szString, LONG Dummy), OCX_BSTR OCX_I4,
         szString != nullptr ? szString : "", Dummy)
OCX_FIRE(FireOnAppNotifyUIControl, eventidOnAppNotifyUIControl, (LONG nType, LONG Dummy1, LONG Dummy2),
         OCX_I4 OCX_I4 OCX_I4, nType, Dummy1, Dummy2)
OCX_FIRE(FireOnAppSaveDocument, eventidOnAppSaveDocument, (LPCSTR szFileName), OCX_BSTR,
         szFileName != nullptr ? szFileName : "")
OCX_FIRE(FireOnAppLoadDocument, eventidOnAppLoadDocument, (LPCSTR szFileName), OCX_BSTR,
         szFileName != nullptr ? szFileName : "")
OCX_FIRE0(FireOnAppNewDocument, eventidOnAppNewDocument)
OCX_FIRE0(FireOnAppCloseDocument, eventidOnAppCloseDocument)
OCX_FIRE(FireOnAppChangedDocument, eventidOnAppChangedDocument, (IDispatch * dspFig), OCX_DISP, dspFig)
OCX_FIRE0(FireOnAppInitInstance, eventidOnAppInitInstance)
OCX_FIRE0(FireOnAppExitInstance, eventidOnAppExitInstance)
OCX_FIRE0(FireOnAppPreSaveDocument, eventidOnAppPreSaveDocument)
OCX_ANSWER(FireOnAppDropFile, eventidOnAppDropFile, (LPCSTR szFileName), OCX_BSTR,
           szFileName != nullptr ? szFileName : "")
OCX_FIRE(FireOnAppAppendContextMenu, eventidOnAppAppendContextMenu, (IDispatch * dspMenu, LONG InsertPos),
         OCX_DISP OCX_I4, dspMenu, InsertPos)
OCX_FIRE(FireOnAppUpdateUISubMenu, eventidOnAppUpdateUISubMenu, (IDispatch * dspCmdUI), OCX_DISP, dspCmdUI)
OCX_FIRE(FireOnAppSelectSubMenu, eventidOnAppSelectSubMenu, (LONG nMenuID), OCX_I4, nMenuID)
OCX_ANSWER(FireOnAppContextMenu, eventidOnAppContextMenu, (LONG iView, IDispatch* dspPoint), OCX_I4 OCX_DISP, iView,
           dspPoint)
OCX_FIRE(FireOnAppDraw, eventidOnAppDraw, (LONG iView, LONG hTarget, LONG nOrder), OCX_I4 OCX_I4 OCX_I4, iView,
         hTarget, nOrder)
OCX_FIRE(FireOnAppPrint, eventidOnAppPrint, (LONG iView, LONG hTarget, LONG nOrder), OCX_I4 OCX_I4 OCX_I4, iView,
         hTarget, nOrder)
OCX_KEY_ANSWER(FireOnAppKeyDown, eventidOnAppKeyDown)
OCX_KEY_ANSWER(FireOnAppChar, eventidOnAppChar)
OCX_KEY_ANSWER(FireOnAppKeyUp, eventidOnAppKeyUp)
OCX_FIRE0(FireOnAppSize, eventidOnAppSize)
OCX_FIRE(FireOnAppInitMenuPopup, eventidOnAppInitMenuPopup, (IDispatch * dspMenu, LONG nIndex, LONG bSysMenu),
         OCX_DISP OCX_I4 OCX_I4, dspMenu, nIndex, bSysMenu)
OCX_ANSWER(FireOnCadEventRubberDisp, eventidOnCadEventRubberDisp,
           (IDispatch * roFig, LONG iView, LONG LayNo, IDispatch* dspPoint, LONG bDisp),
           OCX_DISP OCX_I4 OCX_I4 OCX_DISP OCX_I4, roFig, iView, LayNo, dspPoint, bDisp)
OCX_ANSWER(FireOnCadEventNaviDisp, eventidOnCadEventNaviDisp,
           (int ViewNo, IDispatch* dspSchPoint, LONG bDisp, LONG bRefMode), OCX_INT OCX_DISP OCX_I4 OCX_I4, ViewNo,
           dspSchPoint, bDisp, bRefMode)
OCX_ANSWER(FireOnCadEventNaviSchText, eventidOnCadEventNaviSchText, (IDispatch * dspSchPoint), OCX_DISP, dspSchPoint)
OCX_ANSWER(FireOnCadEventNaviAngleText, eventidOnCadEventNaviAngleText, (double dAngle), OCX_R8, dAngle)
#undef OCX_MOUSE_ANSWER
#undef OCX_KEY_ANSWER
#undef OCX_ANSWER
#undef OCX_FIRE0
#undef OCX_FIRE

// ---- entry points of the event command

void CBraskViewCtrl::FireOnCadEventInputCoord(int iView, const DPoint& pt) {
  EventArg point = EventDrawingPoint(pt);
  FireOnCadEventInputCoord(LONG(iView), point.get());
}

void CBraskViewCtrl::FireOnCadEventInputElement(int iView, const DPoint& pt, int DtbNo, DWORD ElemNo) {
  EventArg point = EventDrawingPoint(pt);
  FireOnCadEventInputElement(LONG(iView), point.get(), LONG(DtbNo), LONG(ElemNo));
}

void CBraskViewCtrl::FireOnAppendContextMenu(CMenu* pMenu, int nPos) {
  EventArg menu = EventMenu(pMenu);
  FireOnAppendContextMenu(menu.get(), LONG(nPos));
}

void CBraskViewCtrl::FireOnUpdateUISubMenu(CCmdUI* pCmdUI) {
  // The request ends with this call: what the host keeps of it answers as detached.
  CAutRoCmdUIScope scope(pCmdUI);
  EventArg cmdUI(scope.HandOut());
  FireOnUpdateUISubMenu(cmdUI.get());
}

void CBraskViewCtrl::FireOnCadEventCloseFigure(CRoFig* pFig) {
  EventArg fig = EventFigure(pFig);
  FireOnCadEventCloseFigure(fig.get());
}

int CBraskViewCtrl::KeyAnswer(int (CBraskViewCtrl::*fire)(LONG, LONG, LONG, LONG), int iView, UINT nChar,
                              UINT nRepCnt, UINT nFlags) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableKeyEvents) == 0 || iView < 0) return 1;
  return (this->*fire)(LONG(iView), LONG(nChar), LONG(nRepCnt), LONG(nFlags));
}

int CBraskViewCtrl::MouseAnswer(int (CBraskViewCtrl::*fire)(LONG, LONG, IDispatch*), int iView, UINT nFlags,
                                CPoint point) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouseEvents) == 0 || iView < 0) return 1;
  EventArg pt = EventClientPoint(point);
  return (this->*fire)(LONG(iView), LONG(nFlags), pt.get());
}

#define OCX_KEY_ENTRY(fn)                                                                      \
  int CBraskViewCtrl::fn(CRoFig* pFig, CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {    \
    return KeyAnswer(&CBraskViewCtrl::fn, EventViewNumberIn(pFig, pWnd), nChar, nRepCnt, nFlags);   \
  }
OCX_KEY_ENTRY(FireOnKeyDown)
OCX_KEY_ENTRY(FireOnChar)
OCX_KEY_ENTRY(FireOnKeyUp)
#undef OCX_KEY_ENTRY

#define OCX_MOUSE_ENTRY(fn)                                                          \
  int CBraskViewCtrl::fn(CRoFig* pFig, CWnd* pWnd, UINT nFlags, CPoint point) {     \
    return MouseAnswer(&CBraskViewCtrl::fn, EventViewNumberIn(pFig, pWnd), nFlags, point); \
  }
OCX_MOUSE_ENTRY(FireOnLButtonDown)
OCX_MOUSE_ENTRY(FireOnLButtonUp)
OCX_MOUSE_ENTRY(FireOnLButtonDblClk)
OCX_MOUSE_ENTRY(FireOnMButtonDown)
OCX_MOUSE_ENTRY(FireOnMButtonUp)
OCX_MOUSE_ENTRY(FireOnMButtonDblClk)
OCX_MOUSE_ENTRY(FireOnRButtonDown)
OCX_MOUSE_ENTRY(FireOnRButtonUp)
OCX_MOUSE_ENTRY(FireOnRButtonDblClk)
OCX_MOUSE_ENTRY(FireOnMouseMove)
#undef OCX_MOUSE_ENTRY

int CBraskViewCtrl::FireOnMouseWheel(CRoFig* pFig, UINT nFlags, short zDelta, CPoint ptScreen) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouseEvents) == 0) return 1;
  CRoViewCtrl* views = pFig != nullptr ? pFig->GetViewCtrl() : nullptr;
  const int view = views != nullptr ? views->GetActive() : -1;
  CRoView* active = view >= 0 ? views->GetView(view) : nullptr;
  const HWND hwnd = active != nullptr ? active->GetWindow() : nullptr;
  if (hwnd == nullptr) return 1;
  POINT client{ptScreen.x, ptScreen.y};
  ::ScreenToClient(hwnd, &client);
  EventArg point = EventClientPoint(CPoint(client.x, client.y));
  return FireOnMouseWheel(LONG(view), LONG(nFlags), LONG(zDelta), point.get());
}

int CBraskViewCtrl::FireOnCadEventMouseMove(int iView, const DPoint& pt) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouseEvents) == 0 || iView < 0) return 1;
  EventArg point = EventDrawingPoint(pt);
  return FireOnCadEventMouseMove(LONG(iView), point.get());
}

int CBraskViewCtrl::FireOnCadEventRubberDisp(CRoFig* pFig, int iView, int LayNo, const DPoint& pt, int bDisp) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouseEvents) == 0 || iView < 0) return 1;
  EventArg fig = EventFigure(pFig);
  EventArg point = EventDrawingPoint(pt);
  return FireOnCadEventRubberDisp(fig.get(), LONG(iView), LONG(LayNo), point.get(), LONG(bDisp));
}

int CBraskViewCtrl::FireOnCadEventNaviDisp(int ViewNo, const SchPoint* pPoint, int bDisp, int bRefMode) {
  EventArg point = EventSnapPoint(pPoint);
  return FireOnCadEventNaviDisp(ViewNo, point.get(), LONG(bDisp), LONG(bRefMode));
}

// The tip text goes to the host in EventParam; an answer of 0 with a text
// left there replaces the tip.
template <class Fire>
int CBraskViewCtrl::TipAnswer(CString* pText, Fire fire) {
  VariantClear(&m_varEventParam);
  m_varEventParam.vt = VT_BSTR;
  m_varEventParam.bstrVal = brask::BstrFromMultiByte(pText != nullptr ? static_cast<LPCSTR>(*pText) : "");
  if (fire() != 0) return 1;
  const VARTYPE vt = m_varEventParam.vt;
  if ((vt & ~VT_BYREF) != VT_BSTR) return 1;
  BSTR text = (vt & VT_BYREF) != 0 ? (m_varEventParam.pbstrVal != nullptr ? *m_varEventParam.pbstrVal : nullptr)
                                   : m_varEventParam.bstrVal;
  if (pText != nullptr) *pText = brask::MultiByteFromBstr(text).c_str();
  return 0;
}

int CBraskViewCtrl::FireOnCadEventNaviSchText(const SchPoint* pPoint, CString* pText) {
  EventArg point = EventSnapPoint(pPoint);
  return TipAnswer(pText, [&] { return FireOnCadEventNaviSchText(point.get()); });
}

int CBraskViewCtrl::FireOnCadEventNaviAngleText(double dAngle, CString* pText) {
  return TipAnswer(pText, [&] { return FireOnCadEventNaviAngleText(dAngle); });
}

// ---- entry points of the event application and the frame

int CBraskViewCtrl::FireOnAppAppendContextMenu(CMenu* pMenu, int& nPos) {
  const int before = pMenu != nullptr ? int(pMenu->GetMenuItemCount()) : 0;
  EventArg menu = EventMenu(pMenu);
  m_nEventResult = nPos;
  FireOnAppAppendContextMenu(menu.get(), LONG(nPos));
  const int after = pMenu != nullptr ? int(pMenu->GetMenuItemCount()) : 0;
  // The position the host leaves stays inside the menu.
  int pos = m_nEventResult;
  if (pos > after - 1) pos = after - 1;
  if (pos < 0) pos = 0;
  nPos = pos;
  return after > before ? after - before : 0;
}

void CBraskViewCtrl::FireOnAppUpdateUISubMenu(CCmdUI* pCmdUI) {
  CAutRoCmdUIScope scope(pCmdUI);
  EventArg cmdUI(scope.HandOut());
  FireOnAppUpdateUISubMenu(cmdUI.get());
}

int CBraskViewCtrl::FireOnAppContextMenu(CWnd* pWnd, CPoint pt) {
  m_nEventResult = 1;
  const int view = EventViewNumberOfWindow(pWnd);
  if (view < 0) return 1;
  EventArg point = EventClientPoint(pt);
  return FireOnAppContextMenu(LONG(view), point.get());
}

void CBraskViewCtrl::FireOnAppChangedDocument(CRoFig* pFig) {
  EventArg fig = EventFigure(pFig);
  FireOnAppChangedDocument(fig.get());
}

namespace {
LONG EventDCHandle(CDC* pDC) { return LONG(reinterpret_cast<INT_PTR>(pDC != nullptr ? pDC->GetSafeHdc() : nullptr)); }
}  // namespace

void CBraskViewCtrl::FireOnAppDraw(CWnd* pWnd, CDC* pDC, int nOrder) {
  const int view = EventViewNumberOfWindow(pWnd);
  if (view >= 0) FireOnAppDraw(LONG(view), EventDCHandle(pDC), LONG(nOrder));
}

void CBraskViewCtrl::FireOnAppPrint(CWnd* pWnd, CDC* pDC, int nOrder) {
  const int view = EventViewNumberOfWindow(pWnd);
  if (view >= 0) FireOnAppPrint(LONG(view), EventDCHandle(pDC), LONG(nOrder));
}

#define OCX_APP_KEY_ENTRY(fn)                                                 \
  int CBraskViewCtrl::fn(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) { \
    m_nEventResult = 1;                                                       \
    const int view = EventViewNumberOfWindow(pWnd);                                \
    if (view < 0) return 1;                                                   \
    return fn(LONG(view), LONG(nChar), LONG(nRepCnt), LONG(nFlags));          \
  }
OCX_APP_KEY_ENTRY(FireOnAppKeyDown)
OCX_APP_KEY_ENTRY(FireOnAppChar)
OCX_APP_KEY_ENTRY(FireOnAppKeyUp)
#undef OCX_APP_KEY_ENTRY

void CBraskViewCtrl::FireOnAppInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu) {
  EventArg menu = EventMenu(pMenu);
  FireOnAppInitMenuPopup(menu.get(), LONG(nIndex), LONG(bSysMenu ? 1 : 0));
}

#undef OCX_MOUSE
#undef OCX_KEY
#undef OCX_INT
#undef OCX_R8
#undef OCX_DISP
#undef OCX_BSTR
#undef OCX_I4
