#include "Aut/ComCommandEvent.h"

#include <cstring>
#include <vector>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoNavi.h"
#include "Aut/AutRoProperty.h"
#include "Aut/AutRoServer.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoRubber.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoWorkDtb.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoDrag.h"
#include "ui/uiole.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

const IID IID_IComCommandEvent = {0x7C3A52E1, 0x4B19, 0x4D6E, {0x8F, 0x21, 0x3A, 0x55, 0x90, 0x1B, 0x6C, 0x01}};
const IID IID_IComCommandEventEvents = {0x7C3A52E2, 0x4B19, 0x4D6E, {0x8F, 0x21, 0x3A, 0x55, 0x90, 0x1B, 0x6C, 0x01}};
const CLSID CLSID_ComCommandEvent = {0x7C3A52E3, 0x4B19, 0x4D6E, {0x8F, 0x21, 0x3A, 0x55, 0x90, 0x1B, 0x6C, 0x01}};

CComCommandEvent* CComCommandEvent::m_pActiveCommandEvent = nullptr;

IMPLEMENT_DYNCREATE(CComCommandEvent, CCmdTargetPlus)

using brask::aut::HandOut;
using brask::aut::HandOutOr503;
using brask::aut::NewDetached;
using brask::aut::TryNew;

namespace {

#define P_I4 "\x03"
#define P_R8 "\x05"
#define P_DISP "\x09"
#define P_BOOL "\x0B"
#define EV(name, params) {0, DISPID_UNKNOWN, name, reinterpret_cast<const BYTE*>(params)}
const AFX_EVENTMAP_ENTRY kEvents[] = {
    EV("OnCadEventInputCoord", P_I4 P_DISP),
    EV("OnRun", ""),
    EV("OnCadEventInputElement", P_I4 P_DISP P_I4 P_I4),
    EV("OnTerminate", ""),
    EV("OnCadEventChangedFigure", ""),
    EV("OnCadEventOperationRestart", P_I4),
    EV("OnCadEventOperationBack", P_I4),
    EV("OnCadEventOperationCancel", P_I4),
    EV("OnCadEventExitYes", P_I4),
    EV("OnCadEventExitNo", P_I4),
    EV("OnCadEventFixed", P_I4),
    EV("OnCadEventChangedAttributes", P_I4),
    EV("OnSleep", P_I4),
    EV("OnResume", P_I4),
    EV("OnInitOperation", P_I4),
    EV("OnSelectSubMenu", P_I4),
    EV("OnAppendContextMenu", P_DISP P_I4),
    EV("OnUpdateUISubMenu", P_DISP),
    EV("OnCadEventCloseFigure", P_DISP),
    EV("OnPropertyEventUpdateValue", P_I4),
    EV("OnPropertyEventClickCheck", P_I4),
    EV("OnPropertyEventClickButton", P_I4),
    EV("OnKeyDown", P_I4 P_I4 P_I4 P_I4),
    EV("OnChar", P_I4 P_I4 P_I4 P_I4),
    EV("OnKeyUp", P_I4 P_I4 P_I4 P_I4),
    EV("OnLButtonDown", P_I4 P_I4 P_DISP),
    EV("OnLButtonUp", P_I4 P_I4 P_DISP),
    EV("OnLButtonDblClk", P_I4 P_I4 P_DISP),
    EV("OnMButtonDown", P_I4 P_I4 P_DISP),
    EV("OnMButtonUp", P_I4 P_I4 P_DISP),
    EV("OnMButtonDblClk", P_I4 P_I4 P_DISP),
    EV("OnRButtonDown", P_I4 P_I4 P_DISP),
    EV("OnRButtonUp", P_I4 P_I4 P_DISP),
    EV("OnRButtonDblClk", P_I4 P_I4 P_DISP),
    EV("OnMouseMove", P_I4 P_I4 P_DISP),
    EV("OnMouseWheel", P_I4 P_I4 P_I4 P_DISP),
    EV("OnCadEventMouseMove", P_I4 P_DISP),
    EV("OnCadEventRubberDisp", P_DISP P_I4 P_I4 P_DISP P_BOOL),
    EV("OnCadEventNaviDisp", P_I4 P_DISP P_BOOL P_BOOL),
    EV("OnCadEventNaviSchText", P_DISP),
    EV("OnCadEventNaviAngleText", P_R8),
    {0, DISPID_UNKNOWN, nullptr, nullptr},
};
#undef EV
static_assert(sizeof(kEvents) / sizeof(kEvents[0]) == CComCommandEvent::kEventCount + 1);

constexpr LONG kOperationMask = 0x37070;

// An argument of one firing; an interface stays the caller's.
template <class F, class T>
VARIANT Arg(VARTYPE vt, F VARIANT::*field, T value) {
  VARIANT r;
  VariantInit(&r);
  r.vt = vt;
  r.*field = F(value);
  return r;
}
VARIANT I4(LONG v) { return Arg(VT_I4, &VARIANT::lVal, v); }
VARIANT R8(double v) { return Arg(VT_R8, &VARIANT::dblVal, v); }
VARIANT Bool(BOOL v) { return Arg(VT_BOOL, &VARIANT::boolVal, v ? VARIANT_TRUE : VARIANT_FALSE); }
VARIANT Disp(IDispatch* p) { return Arg(VT_DISPATCH, &VARIANT::pdispVal, p); }

// An argument object handed out for one firing and released after it.
class Handed {
 public:
  explicit Handed(IDispatch* p) : m_p(p) {}
  ~Handed() {
    if (m_p != nullptr) m_p->Release();
  }
  Handed(const Handed&) = delete;
  Handed& operator=(const Handed&) = delete;
  IDispatch* get() const { return m_p; }

 private:
  IDispatch* m_p;
};

// Keeps the object alive while its events run: a handler may end the
// command, and with it the host's reference.
class Hold {
 public:
  explicit Hold(CCmdTarget* p) : m_p(p) { m_p->ExternalAddRef(); }
  ~Hold() { m_p->ExternalRelease(); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  CCmdTarget* m_p;
};

// The system's server parameter objects, by the names CreateSvCommand takes.
CCmdTarget* NewSystemServerObject(const CString& name, CRoFig* fig) {
  if (name.CompareNoCase("AutRoSvGroup") == 0) return TryNew<CAutRoSvGroup>();
  if (name.CompareNoCase("AutRoSvYesNo") == 0) return TryNew<CAutRoSvYesNo>();
  if (name.CompareNoCase("AutRoSvSchLoop") != 0) return nullptr;
  CAutRoSvSchLoop* loop = TryNew<CAutRoSvSchLoop>();
  if (loop != nullptr && fig != nullptr && fig->GetFigInt() != nullptr) loop->SetErrDist(fig->GetFigInt()->GetErrorDist());
  return loop;
}
bool IsSystemServerObject(CCmdTarget* wrapper) {
  return wrapper->IsKindOf(RUNTIME_CLASS(CAutRoSvGroup)) || wrapper->IsKindOf(RUNTIME_CLASS(CAutRoSvSchLoop)) ||
         wrapper->IsKindOf(RUNTIME_CLASS(CAutRoSvYesNo));
}

}  // namespace

const AFX_EVENTMAP CComCommandEvent::eventMap = {&CCmdTargetPlus::eventMap, kEvents};

BEGIN_DISPATCH_MAP(CComCommandEvent, CCmdTargetPlus)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY_RO("roFig", GetroFig, VT_DISPATCH)
  DISP_PROPERTY_RO("roNavi", GetroNavi, VT_DISPATCH)
  DISP_PROPERTY_RO("roDrag", GetroDrag, VT_DISPATCH)
  DISP_PROPERTY_RO("roRubber", GetroRubber, VT_DISPATCH)
  DISP_PROPERTY_RO("roFigInt", GetroFigInt, VT_DISPATCH)
  DISP_PROPERTY_RO("roInputDtb", GetroInputDtb, VT_DISPATCH)
  DISP_PROPERTY_RO("roRecogDtb", GetroRecogDtb, VT_DISPATCH)
  DISP_PROPERTY_RO("roProperty", GetroProperty, VT_DISPATCH)
  DISP_PROPERTY_RO("roCommandManager", GetroCommandManager, VT_DISPATCH)
  DISP_PROPERTY("Operation", GetOperation, SetOperation, VT_I4)
  DISP_PROPERTY("EnableEvents", GetEnableEvents, SetEnableEvents, VT_I4)
  DISP_PROPERTY("EventResult", GetEventResult, SetEventResult, VT_I4)
  DISP_PROPERTY("MouseCursor", GetMouseCursor, SetMouseCursor, VT_I4)
  DISP_PROPERTY("MouseCapture", GetMouseCapture, SetMouseCapture, VT_BOOL)
  DISP_PROPERTY_RO("ScriptFile", GetScriptFile, VT_BSTR)
  DISP_FUNCTION("DoExit", mDoExit, VT_BOOL, VTS())
  DISP_FUNCTION("SetStatusString", mSetStatusString, VT_EMPTY, VTS(VT_BSTR))
  DISP_FUNCTION("OutputInfoString", mOutputInfoString, VT_EMPTY, VTS(VT_BSTR, VT_I4))
  DISP_FUNCTION("RedrawUI", mRedrawUI, VT_EMPTY, VTS(VT_I4))
  DISP_FUNCTION("CreateSvCommand", mCreateSvCommand, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("LaunchServer", mLaunchServer, VT_BOOL, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("GetOperationIndex", mGetOperationIndex, VT_I4, VTS())
  DISP_FUNCTION("SetOperationIndex", mSetOperationIndex, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("CreateElement", mCreateElement, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("IsOcxRunning", mIsOcxRunning, VT_BOOL, VTS())
  DISP_FUNCTION("GetFrameWnd", mGetFrameWnd, VT_DISPATCH, VTS())
  DISP_FUNCTION("GetArgumentString", mGetArgumentString, VT_BSTR, VTS())
  DISP_FUNCTION("GetControl", mGetControl, VT_DISPATCH, VTS(VT_BSTR))
  DISP_FUNCTION("TemplateCheck", mTemplateCheck, VT_BOOL, VTS(VT_I4, VT_I4, VT_I4, VT_I4, VT_BOOL))
  DISP_PROPERTY("ElemAttrStyle", GetElemAttrStyle, SetElemAttrStyle, VT_I4)
  DISP_FUNCTION_OPT("MsgBox", mMsgBox, VT_I4, VTS(VT_BSTR, VT_VARIANT, VT_VARIANT), 2)
  DISP_PROPERTY("EventParam", GetEventParam, SetEventParam, VT_VARIANT)
  DISP_FUNCTION("SetCommandLayer", mSetCommandLayer, VT_BOOL, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

CComCommandEvent::CComCommandEvent() {
  m_piidPrimary = &IID_IComCommandEvent;
  m_piidEvents = &IID_IComCommandEventEvents;
  m_pclsid = &CLSID_ComCommandEvent;
  SetInstance(MerrowDLL.hModule);
  VariantInit(&m_varEventParam);
  if (m_pActiveCommandEvent == nullptr) m_pActiveCommandEvent = this;
}

CComCommandEvent::~CComCommandEvent() {
  ReleaseBandTokens();
  VariantClear(&m_varEventParam);
  if (m_pActiveCommandEvent == this) m_pActiveCommandEvent = nullptr;
}

void CComCommandEvent::OnFinalRelease() {
  if (m_pActiveCommandEvent == this) m_pActiveCommandEvent = nullptr;
  CCmdTargetPlus::OnFinalRelease();
}

CComCommandEvent* CComCommandEvent::GetActiveObject(BOOL bCreate) {
  if (m_pActiveCommandEvent == nullptr && bCreate) new CComCommandEvent;
  return m_pActiveCommandEvent;
}

const AFX_EVENTMAP* CComCommandEvent::GetEventMap() const { return &eventMap; }

const char* CComCommandEvent::EventName(DISPID dispid) {
  return dispid >= 1 && dispid <= kEventCount ? kEvents[dispid - 1].pszName : nullptr;
}

// The token under which the command's band or drag reaches scripts: the same
// while it names the object, released with the binding.
long CComCommandEvent::BandToken(long* pToken, void* pObject, const char* kind) {
  return brask::aut::RenewToken(pToken, pObject, kind);
}

void CComCommandEvent::ReleaseBandTokens() { brask::aut::ReleaseTokens({&m_lRubberToken, &m_lDragToken}); }

void CComCommandEvent::KillMe() {
  if (m_bKilled) return;
  m_bKilled = TRUE;
  m_pCommand = nullptr;
  // Band and drag objects that scripts keep answer neutrally from now on.
  ReleaseBandTokens();
  if (m_pActiveCommandEvent == this) m_pActiveCommandEvent = nullptr;
  // Whatever scripts still hold keeps the unbound object until they let go.
  ExternalRelease();
}

int CComCommandEvent::OnRun() {
  if (m_pCommand == nullptr) return 0;
  CRoFig* fig = m_pCommand->GetFig(nullptr);
  if (CRoDrag* drag = m_pCommand->GetDrag()) drag->SetFig(fig);
  if (CRoRubber* rubber = m_pCommand->GetRubber()) rubber->SetFig(fig);
  Hold hold(this);
  FireEventArgs(evRun, nullptr, 0);
  return 0;
}

void CComCommandEvent::OnTerminate() {
  if (m_pCommand != nullptr) m_pCommand->SetStatusString("");
  Hold hold(this);
  FireEventArgs(evTerminate, nullptr, 0);
}

// ---- firing

int CComCommandEvent::Answer(DISPID dispid, VARIANT* args, UINT nArgs) {
  Hold hold(this);
  m_nEventResult = 1;
  FireEventArgs(dispid, args, nArgs);
  return m_nEventResult;
}

int CComCommandEvent::ViewNumber(CWnd* pWnd) const {
  if (m_pCommand == nullptr) return -1;
  CRoFig* fig = m_pCommand->GetFig(nullptr);
  if (fig == nullptr || fig->GetViewCtrl() == nullptr) return -1;
  return pWnd != nullptr ? fig->GetViewCtrl()->GetNo(pWnd) : fig->GetViewCtrl()->GetActive();
}

#define COMCMD_PLAIN(fn, id, params, ...)  \
  void CComCommandEvent::fn params {       \
    Hold hold(this);                       \
    VARIANT args[] = {__VA_ARGS__};        \
    FireEventArgs(id, args, sizeof(args) / sizeof(args[0])); \
  }
#define COMCMD_PLAIN0(fn, id)         \
  void CComCommandEvent::fn() {       \
    Hold hold(this);                  \
    FireEventArgs(id, nullptr, 0);    \
  }
COMCMD_PLAIN(FireOnCadEventInput, evInputCoord, (LONG iView, IDispatch* dspPoint), I4(iView), Disp(dspPoint))
COMCMD_PLAIN(FireOnCadEventInputElement, evInputElement, (LONG iView, IDispatch* dspPoint, LONG DtbNo, LONG ElemNo),
             I4(iView), Disp(dspPoint), I4(DtbNo), I4(ElemNo))
COMCMD_PLAIN0(FireOnCadEventChangedFigure, evChangedFigure)
COMCMD_PLAIN(FireOnCadEventOperationRestart, evOperationRestart, (LONG nID), I4(nID))
COMCMD_PLAIN(FireOnCadEventOperationBack, evOperationBack, (LONG pID), I4(pID))
COMCMD_PLAIN(FireOnCadEventOperationCancel, evOperationCancel, (LONG pID), I4(pID))
COMCMD_PLAIN(FireOnCadEventExitYes, evExitYes, (LONG pID), I4(pID))
COMCMD_PLAIN(FireOnCadEventExitNo, evExitNo, (LONG pID), I4(pID))
COMCMD_PLAIN(FireOnCadEventFixed, evFixed, (LONG nID), I4(nID))
COMCMD_PLAIN(FireOnCadEventChangedAttributes, evChangedAttributes, (LONG nKindAttr), I4(nKindAttr))
COMCMD_PLAIN(FireOnSleep, evSleep, (LONG Reason), I4(Reason))
COMCMD_PLAIN(FireOnResume, evResume, (LONG Reason), I4(Reason))
COMCMD_PLAIN(FireOnInitOperation, evInitOperation, (LONG OpIndex), I4(OpIndex))
COMCMD_PLAIN(FireOnSelectSubMenu, evSelectSubMenu, (LONG nMenuID), I4(nMenuID))
COMCMD_PLAIN(FireOnAppendContextMenu, evAppendContextMenu, (IDispatch* dspMenu, LONG InsertPos), Disp(dspMenu),
             I4(InsertPos))
COMCMD_PLAIN(FireOnUpdateUISubMenu, evUpdateUISubMenu, (IDispatch* dspCmdUI), Disp(dspCmdUI))
COMCMD_PLAIN(FireOnCadEventCloseFigure, evCloseFigure, (IDispatch* roFig), Disp(roFig))
COMCMD_PLAIN(FireOnPropertyEventUpdateValue, evPropertyUpdateValue, (LONG nItem), I4(nItem))
COMCMD_PLAIN(FireOnPropertyEventClickCheck, evPropertyClickCheck, (LONG nItem), I4(nItem))
COMCMD_PLAIN0(FireOnPropertyEventClckCheck, evPropertyClickCheck)
COMCMD_PLAIN(FireOnPropertyEventClickButton, evPropertyClickButton, (LONG nItem), I4(nItem))
COMCMD_PLAIN(FireOnKeyDown, evKeyDown, (LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags), I4(iView), I4(nChar),
             I4(nRepCnt), I4(nFlags))
COMCMD_PLAIN(FireOnChar, evChar, (LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags), I4(iView), I4(nChar),
             I4(nRepCnt), I4(nFlags))
COMCMD_PLAIN(FireOnKeyUp, evKeyUp, (LONG iView, LONG nChar, LONG nRepCnt, LONG nFlags), I4(iView), I4(nChar),
             I4(nRepCnt), I4(nFlags))
#define COMCMD_PLAIN_MOUSE(fn, id)                                                     \
  COMCMD_PLAIN(fn, id, (LONG iView, LONG nFlags, IDispatch* dspPoint), I4(iView), I4(nFlags), \
               Disp(dspPoint))
COMCMD_PLAIN_MOUSE(FireOnLButtonDown, evLButtonDown)
COMCMD_PLAIN_MOUSE(FireOnLButtonUp, evLButtonUp)
COMCMD_PLAIN_MOUSE(FireOnLButtonDblClk, evLButtonDblClk)
COMCMD_PLAIN_MOUSE(FireOnMButtonDown, evMButtonDown)
COMCMD_PLAIN_MOUSE(FireOnMButtonUp, evMButtonUp)
COMCMD_PLAIN_MOUSE(FireOnMButtonDblClk, evMButtonDblClk)
COMCMD_PLAIN_MOUSE(FireOnRButtonDown, evRButtonDown)
COMCMD_PLAIN_MOUSE(FireOnRButtonUp, evRButtonUp)
COMCMD_PLAIN_MOUSE(FireOnRButtonDblClk, evRButtonDblClk)
COMCMD_PLAIN_MOUSE(FireOnMouseMove, evMouseMove)
COMCMD_PLAIN(FireOnMouseWheel, evMouseWheel, (LONG iView, LONG nFlags, LONG zDelta, IDispatch* dspPoint), I4(iView),
             I4(nFlags), I4(zDelta), Disp(dspPoint))
COMCMD_PLAIN(FireOnCadEventMouseMove, evCadMouseMove, (LONG iView, IDispatch* dspPoint), I4(iView), Disp(dspPoint))
COMCMD_PLAIN(FireOnCadEventRubberDisp, evRubberDisp,
             (IDispatch * roFig, LONG iView, LONG LayNo, IDispatch* dspPoint, LONG bDisp), Disp(roFig), I4(iView),
             I4(LayNo), Disp(dspPoint), Bool(bDisp))
COMCMD_PLAIN(FireOnCadEventNaviDisp, evNaviDisp, (LONG ViewNo, IDispatch* dspSchPoint, LONG bDisp, LONG bRefMode),
             I4(ViewNo), Disp(dspSchPoint), Bool(bDisp), Bool(bRefMode))
COMCMD_PLAIN(FireOnCadEventNaviSchText, evNaviSchText, (IDispatch * dspSchPoint), Disp(dspSchPoint))
COMCMD_PLAIN(FireOnCadEventNaviAngleText, evNaviAngleText, (double dAngle), R8(dAngle))
#undef COMCMD_PLAIN_MOUSE
#undef COMCMD_PLAIN0
#undef COMCMD_PLAIN

int CComCommandEvent::FireOnCadEventInputCoord(int iView, const DPoint& pt) {
  Handed point(NewDetached<CAutRoDtPoint>(pt));
  FireOnCadEventInput(iView, point.get());
  return 0;
}

int CComCommandEvent::FireOnCadEventInputElement(int iView, const DPoint& pt, int DtbNo, DWORD ElemNo) {
  Handed point(NewDetached<CAutRoDtPoint>(pt));
  FireOnCadEventInputElement(LONG(iView), point.get(), LONG(DtbNo), LONG(ElemNo));
  return 0;
}

int CComCommandEvent::FireOnAppendContextMenu(CMenu* pMenu, LONG InsertPos) {
  Handed menu(HandOut(TryNew<CAutRoMenu>(pMenu != nullptr ? pMenu->GetSafeHmenu() : nullptr)));
  FireOnAppendContextMenu(menu.get(), InsertPos);
  return 0;
}

int CComCommandEvent::FireOnUpdateUISubMenu(CCmdUI* pCmdUI) {
  // The request ends with this call: what the script keeps of it answers as detached.
  CAutRoCmdUIScope scope(pCmdUI);
  Handed cmdUI(scope.HandOut());
  FireOnUpdateUISubMenu(cmdUI.get());
  return 0;
}

int CComCommandEvent::FireOnCadEventCloseFigure(CRoFig* pFig) {
  Handed fig(pFig != nullptr ? HandOut(TryNew<CAutRoFig>(pFig, 0)) : nullptr);
  FireOnCadEventCloseFigure(fig.get());
  return 1;
}

int CComCommandEvent::FireKey(DISPID dispid, CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableKeys) == 0) return 1;
  const int view = ViewNumber(pWnd);
  if (view < 0) return 1;
  VARIANT args[] = {I4(view), I4(LONG(nChar)), I4(LONG(nRepCnt)), I4(LONG(nFlags))};
  return Answer(dispid, args, 4);
}

int CComCommandEvent::FireOnKeyDown(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  return FireKey(evKeyDown, pWnd, nChar, nRepCnt, nFlags);
}
int CComCommandEvent::FireOnChar(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  return FireKey(evChar, pWnd, nChar, nRepCnt, nFlags);
}
int CComCommandEvent::FireOnKeyUp(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {
  return FireKey(evKeyUp, pWnd, nChar, nRepCnt, nFlags);
}

int CComCommandEvent::FireMouse(DISPID dispid, CWnd* pWnd, UINT nFlags, CPoint point) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouse) == 0) return 1;
  const int view = ViewNumber(pWnd);
  if (view < 0) return 1;
  Handed pt(NewDetached<CAutPoint>(POINT{point.x, point.y}));
  VARIANT args[] = {I4(view), I4(LONG(nFlags)), Disp(pt.get())};
  return Answer(dispid, args, 3);
}

#define COMCMD_MOUSE(fn, id) \
  int CComCommandEvent::fn(CWnd* pWnd, UINT nFlags, CPoint point) { return FireMouse(id, pWnd, nFlags, point); }
COMCMD_MOUSE(FireOnLButtonDown, evLButtonDown)
COMCMD_MOUSE(FireOnLButtonUp, evLButtonUp)
COMCMD_MOUSE(FireOnLButtonDblClk, evLButtonDblClk)
COMCMD_MOUSE(FireOnMButtonDown, evMButtonDown)
COMCMD_MOUSE(FireOnMButtonUp, evMButtonUp)
COMCMD_MOUSE(FireOnMButtonDblClk, evMButtonDblClk)
COMCMD_MOUSE(FireOnRButtonDown, evRButtonDown)
COMCMD_MOUSE(FireOnRButtonUp, evRButtonUp)
COMCMD_MOUSE(FireOnRButtonDblClk, evRButtonDblClk)
COMCMD_MOUSE(FireOnMouseMove, evMouseMove)
#undef COMCMD_MOUSE

int CComCommandEvent::FireOnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouse) == 0 || m_pCommand == nullptr) return 1;
  CRoFig* fig = m_pCommand->GetFig(nullptr);
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  const int view = views != nullptr ? views->GetActive() : -1;
  CRoView* pView = view >= 0 ? views->GetView(view) : nullptr;
  const HWND hwnd = pView != nullptr ? pView->GetWindow() : nullptr;
  if (hwnd == nullptr) return 1;
  POINT client{pt.x, pt.y};
  ::ScreenToClient(hwnd, &client);
  Handed point(NewDetached<CAutPoint>(client));
  VARIANT args[] = {I4(view), I4(LONG(nFlags)), I4(zDelta), Disp(point.get())};
  return Answer(evMouseWheel, args, 4);
}

int CComCommandEvent::FireOnCadEventMouseMove(int iView, const DPoint& pt) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouse) == 0 || iView < 0) return 1;
  Handed point(NewDetached<CAutRoDtPoint>(pt));
  VARIANT args[] = {I4(iView), Disp(point.get())};
  return Answer(evCadMouseMove, args, 2);
}

int CComCommandEvent::FireOnCadEventRubberDisp(CRoFig* pFig, int iView, int LayNo, const DPoint& pt, BOOL bDisp) {
  m_nEventResult = 1;
  if ((m_nEnableEvents & kEnableMouse) == 0 || iView < 0) return 1;
  Handed fig(pFig != nullptr ? HandOut(TryNew<CAutRoFig>(pFig, 0)) : nullptr);
  Handed point(NewDetached<CAutRoDtPoint>(pt));
  VARIANT args[] = {Disp(fig.get()), I4(iView), I4(LayNo), Disp(point.get()), Bool(bDisp)};
  return Answer(evRubberDisp, args, 5);
}

int CComCommandEvent::FireOnCadEventNaviDisp(int ViewNo, const SchPoint* pPoint, BOOL bDisp, BOOL bRefMode) {
  Handed point(pPoint != nullptr ? HandOut(TryNew<CAutRoSchPoint>(*pPoint)) : nullptr);
  VARIANT args[] = {I4(ViewNo), Disp(point.get()), Bool(bDisp), Bool(bRefMode)};
  return Answer(evNaviDisp, args, 4);
}

int CComCommandEvent::TipExchange(DISPID dispid, VARIANT* args, UINT nArgs, CString* pText) {
  Hold hold(this);
  m_nEventResult = 1;
  VariantClear(&m_varEventParam);
  m_varEventParam.vt = VT_BSTR;
  m_varEventParam.bstrVal = brask::BstrFromMultiByte(pText != nullptr ? static_cast<LPCSTR>(*pText) : "");
  FireEventArgs(dispid, args, nArgs);
  if (m_nEventResult != 0) return 1;
  if ((m_varEventParam.vt & ~VT_BYREF) != VT_BSTR) return 1;
  BSTR text = (m_varEventParam.vt & VT_BYREF) != 0
                  ? (m_varEventParam.pbstrVal != nullptr ? *m_varEventParam.pbstrVal : nullptr)
                  : m_varEventParam.bstrVal;
  if (pText != nullptr) *pText = brask::MultiByteFromBstr(text).c_str();
  return 0;
}

int CComCommandEvent::FireOnCadEventNaviSchText(const SchPoint* pPoint, CString* pText) {
  Handed point(pPoint != nullptr ? HandOut(TryNew<CAutRoSchPoint>(*pPoint)) : nullptr);
  VARIANT args[] = {Disp(point.get())};
  return TipExchange(evNaviSchText, args, 1, pText);
}

int CComCommandEvent::FireOnCadEventNaviAngleText(double dAngle, CString* pText) {
  VARIANT args[] = {R8(dAngle)};
  return TipExchange(evNaviAngleText, args, 1, pText);
}

// ---- dispatch members

BSTR CComCommandEvent::GetTypeName() { return brask::aut::TypeName("ComCommandEvent"); }

IDispatch* CComCommandEvent::GetroFig() {
  CRoFig* fig = m_pCommand != nullptr ? m_pCommand->GetFig(nullptr) : nullptr;
  return fig != nullptr ? HandOutOr503(TryNew<CAutRoFig>(fig, 0)) : nullptr;
}

IDispatch* CComCommandEvent::GetroNavi() {
  if (m_pCommand == nullptr || m_pCommand->GetNavi() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoNavi>(m_pCommand->GetNavi(), m_pCommand));
}

IDispatch* CComCommandEvent::GetroDrag() {
  if (m_pCommand == nullptr || m_pCommand->GetDrag() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoDrag>(BandToken(&m_lDragToken, m_pCommand->GetDrag(), CAutRoDrag::kTokenKind)));
}

IDispatch* CComCommandEvent::GetroRubber() {
  if (m_pCommand == nullptr || m_pCommand->GetRubber() == nullptr) return nullptr;
  return HandOutOr503(
      TryNew<CAutRoRubber>(BandToken(&m_lRubberToken, m_pCommand->GetRubber(), CAutRoRubber::kTokenKind)));
}

IDispatch* CComCommandEvent::GetroFigInt() {
  CRoFig* fig = m_pCommand != nullptr ? m_pCommand->GetFig(nullptr) : nullptr;
  CRoFigInt* figInt = fig != nullptr ? fig->GetFigInt() : nullptr;
  return figInt != nullptr ? HandOutOr503(TryNew<CAutRoFigInt>(figInt)) : nullptr;
}

IDispatch* CComCommandEvent::GetroInputDtb() {
  CRoInputDtb* input = m_pCommand != nullptr ? m_pCommand->GetInputDtb() : nullptr;
  return input != nullptr ? HandOutOr503(TryNew<CAutRoInputDtb>(input)) : nullptr;
}

IDispatch* CComCommandEvent::GetroRecogDtb() {
  CRoWorkDtb* work = m_pCommand != nullptr ? m_pCommand->GetWorkDtb() : nullptr;
  return work != nullptr ? HandOutOr503(TryNew<CAutRoWorkDtb>(work, FALSE)) : nullptr;
}

IDispatch* CComCommandEvent::GetroProperty() {
  if (m_pCommand == nullptr || m_pCommand->GetProperties() == nullptr) return nullptr;
  return HandOutOr503(TryNew<CAutRoProperty>(m_pCommand->GetProperties()));
}

IDispatch* CComCommandEvent::GetroCommandManager() {
  // Not entered in the wrapper registry: its one reference goes to the caller.
  CAutRoCommandManager* wrapper = TryNew<CAutRoCommandManager>(roGetCommandManager());
  if (wrapper == nullptr) brask::aut::Throw503();
  return wrapper->GetIDispatch(FALSE);
}

LONG CComCommandEvent::GetOperation() {
  if (m_pCommand == nullptr) return 0;
  int flags = 0;
  m_pCommand->GetOperation(&flags, nullptr, nullptr);
  return LONG(flags) & kOperationMask;
}

void CComCommandEvent::SetOperation(LONG nOperation) {
  if (m_pCommand == nullptr) return;
  // The snap target stays as the command chose it; only the flags change.
  unsigned long kinds = 0, level = 0;
  CRoNavi* navi = m_pCommand->GetNavi();
  const unsigned short target = navi != nullptr ? navi->GetTarget(&kinds, &level) : 0;
  LONG part = target & 0x7;
  if ((target & 0x11) == 0x11) part |= 0x101;
  if ((target & 0x9) == 0x9) part |= 0x201;
  if ((target & 0x20) != 0) part |= 0x400;
  // The command sets the navigation's target again, and with it the element
  // recognition flag: a flag that was on stays on.
  const int recognising = navi != nullptr ? navi->IsElemMaskEnable() : 0;
  m_pCommand->SetOperation(int(part | (nOperation & kOperationMask)), int(kinds), int(level));
  if (recognising != 0 && navi != nullptr) navi->ElemMaskEnable(1);
}

LONG CComCommandEvent::GetMouseCursor() { return LONG(reinterpret_cast<UINT_PTR>(m_hCursor)); }

void CComCommandEvent::SetMouseCursor(LONG hCursor) {
  m_hCursor = reinterpret_cast<HCURSOR>(UINT_PTR(ULONG(hCursor)));
  if (m_hCursor != nullptr) ::SetCursor(m_hCursor);
}

BOOL CComCommandEvent::GetMouseCapture() {
  CView* view = roGetCommandManager()->GetActiveView();
  const HWND capture = ::GetCapture();
  if (view == nullptr) return capture == nullptr;
  return capture != nullptr && capture == view->GetSafeHwnd();
}

void CComCommandEvent::SetMouseCapture(BOOL bCapture) {
  if (!bCapture) {
    ::ReleaseCapture();
    return;
  }
  CView* view = roGetCommandManager()->GetActiveView();
  if (view != nullptr && view->GetSafeHwnd() != nullptr) ::SetCapture(view->GetSafeHwnd());
}

BSTR CComCommandEvent::GetScriptFile() { return brask::aut::TypeName(m_strScriptFile); }

BOOL CComCommandEvent::mDoExit() { return m_pCommand != nullptr && m_pCommand->DoExit() != 0; }

void CComCommandEvent::mSetStatusString(const char* strStatusString) {
  if (m_pCommand != nullptr) m_pCommand->SetStatusString(strStatusString);
}

void CComCommandEvent::mOutputInfoString(const char* strMessage, LONG nMode) {
  if (m_pCommand != nullptr) m_pCommand->OutputInfoString(strMessage, nMode);
}

void CComCommandEvent::mRedrawUI(LONG nType) { roGetCommandManager()->OnNotifyUIControl(int(nType), 1, 0); }

IDispatch* CComCommandEvent::mCreateSvCommand(const char* svCommandName) {
  if (m_pCommand == nullptr || svCommandName == nullptr) return nullptr;
  const CString name(svCommandName);
  CCmdTarget* made = NewSystemServerObject(name, m_pCommand->GetFig(nullptr));
  return made != nullptr ? HandOut(made) : nullptr;
}

BOOL CComCommandEvent::mLaunchServer(LONG pID, IDispatch* SvCommand) {
  if (m_pCommand == nullptr) return FALSE;
  CCmdTarget* wrapper = CAutRoCollection::Find(SvCommand, nullptr);
  if (wrapper == nullptr) return FALSE;
  if (!IsSystemServerObject(wrapper)) return FALSE;
  // The parameter object is held (a reference and the token of its block)
  // while its server runs, whatever the script lets go of.
  return brask::aut::LaunchSvCommand(m_pCommand, int(pID), SvCommand) ? TRUE : FALSE;
}

LONG CComCommandEvent::mGetOperationIndex() { return m_pCommand != nullptr ? m_pCommand->GetOpIndex() : 0; }

LONG CComCommandEvent::mSetOperationIndex(LONG nOpIndex) {
  return m_pCommand != nullptr ? m_pCommand->InitOperation(int(nOpIndex)) : 0;
}

IDispatch* CComCommandEvent::mCreateElement(const char* lpszAutName) {
  return HandOut(CAutRoCollection::CreateAutObject(lpszAutName));
}

BOOL CComCommandEvent::mIsOcxRunning() { return AfxOleIsControlModule(); }

IDispatch* CComCommandEvent::mGetFrameWnd() {
  if (m_hFrameWnd == nullptr) return nullptr;
  CAutRoWnd* wrapper = TryNew<CAutRoWnd>(m_hFrameWnd);
  if (wrapper == nullptr) brask::aut::Throw503();
  return wrapper->GetIDispatch(FALSE);
}

BSTR CComCommandEvent::mGetArgumentString() {
  LPCSTR arg = m_pCommand != nullptr ? m_pCommand->GetArgumentString() : nullptr;
  return brask::aut::TypeName(arg != nullptr ? arg : "");
}

IDispatch* CComCommandEvent::mGetControl(const char* Name) {
  if (m_pCommand == nullptr || Name == nullptr) return nullptr;
  if (std::strlen(Name) + 3 > size_t(kControlNameBuffer)) return nullptr;
  CString param("?1");
  param += Name;
  VARIANT answer = m_pCommand->GetParam(param);
  if (answer.vt == VT_DISPATCH) return answer.pdispVal;
  VariantClear(&answer);
  return nullptr;
}

BOOL CComCommandEvent::mTemplateCheck(LONG nRuleElemType, LONG Pen, LONG ColorNo, LONG LineStyle, BOOL bMsgDisp) {
  if (m_pCommand == nullptr) return FALSE;
  return m_pCommand->TemplateCheck(int(nRuleElemType), int(Pen), int(ColorNo), int(LineStyle), 0, bMsgDisp) != 0;
}

LONG CComCommandEvent::GetElemAttrStyle() { return m_pCommand != nullptr ? LONG(m_pCommand->GetAttrStyle()) : 0; }

void CComCommandEvent::SetElemAttrStyle(LONG nStyle) {
  if (m_pCommand != nullptr) m_pCommand->SetAttrStyle(DWORD(nStyle));
}

LONG CComCommandEvent::mMsgBox(const char* prompt, const VARIANT& buttons, const VARIANT& title) {
  UINT style = MB_OK;
  VARIANT number;
  VariantInit(&number);
  if (buttons.vt != VT_ERROR && SUCCEEDED(VariantChangeType(&number, &buttons, 0, VT_I4))) style = UINT(number.lVal);
  VariantClear(&number);
  const VARIANT* t = &title;
  if (t->vt == (VT_BYREF | VT_VARIANT) && t->pvarVal != nullptr) t = t->pvarVal;
  CString caption;
  if (t->vt == VT_BSTR)
    caption = brask::MultiByteFromBstr(t->bstrVal).c_str();
  else if (t->vt == (VT_BYREF | VT_BSTR) && t->pbstrVal != nullptr)
    caption = brask::MultiByteFromBstr(*t->pbstrVal).c_str();
  else if (const CWinApp* app = AfxGetApp(); app != nullptr && app->m_pszAppName != nullptr)
    caption = app->m_pszAppName;
  CWnd* main = AfxGetMainWnd();
  return ::MessageBoxA(main != nullptr ? main->GetSafeHwnd() : nullptr, prompt != nullptr ? prompt : "", caption,
                       style);
}

VARIANT CComCommandEvent::GetEventParam() {
  VARIANT copy;
  VariantInit(&copy);
  VariantCopy(&copy, &m_varEventParam);
  return copy;
}

void CComCommandEvent::SetEventParam(const VARIANT& value) {
  VariantClear(&m_varEventParam);
  VariantCopy(&m_varEventParam, &value);
}

BOOL CComCommandEvent::mSetCommandLayer(LONG nLayerStyle) {
  if (m_pCommand == nullptr || m_pCommand->GetFig(nullptr) == nullptr) return FALSE;
  return m_pCommand->SetCurLayer(int(nLayerStyle)) != 0;
}
