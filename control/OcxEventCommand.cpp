#include "OcxEventCommand.h"

#include <memory>

#include "BraskViewCtrl.h"
#include "OcxEventApp.h"
#include "ViewerCommandProj.h"
#include "Aut/AutRoServer.h"
#include "Aut/CadEventForwarding.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFig.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoUserProperty.h"

IMPLEMENT_DYNCREATE(COcxEventCommand, CCadCommand)

namespace {

// The event command's registration. The command manager lists it nowhere:
// the command is made only through SetUserCommandMode.
class COcxEventCommandRuntime : public CRoCommandRuntime {
 public:
  COcxEventCommandRuntime() {
    m_pCommandClass = RUNTIME_CLASS(COcxEventCommand);
    m_nID = roGetCommandManager()->GetCmdID(m_pCommandClass->m_lpszClassName);
    m_nAttrib = ROCMD_KEEPALIVE_BIT;
    m_pApp = &COcxEventApp::GetEventApp();
    m_pProjClass = RUNTIME_CLASS(CViewerCommandProj);
    m_pfnUpdate = &CRoCommand::OnUpdateUIStatic;
    m_pfnHelp = &CRoCommand::OnHelpStatic;
  }
};

}  // namespace

CRoCommandRuntime* COcxEventCommand::GetRuntime() {
  static std::unique_ptr<COcxEventCommandRuntime> runtime;
  if (runtime == nullptr) runtime = std::make_unique<COcxEventCommandRuntime>();
  return runtime.get();
}

COcxEventCommand::COcxEventCommand() = default;
COcxEventCommand::~COcxEventCommand() { *m_pAlive = false; }

LPCSTR COcxEventCommand::GetCommandName() {
  return m_strCommandName.IsEmpty() ? CCadCommand::GetCommandName() : static_cast<LPCSTR>(m_strCommandName);
}

HCURSOR COcxEventCommand::GetCursor() {
  HCURSOR cursor = CCadCommand::GetCursor();
  if (cursor == nullptr && m_pCtrl != nullptr) cursor = m_pCtrl->m_hMouseCursor;
  return cursor;
}

int COcxEventCommand::OnRun() {
  if (m_pCtrl == nullptr) return 0;
  ::ReleaseCapture();
  m_pCtrl->FireOnRun();
  return 1;
}

int COcxEventCommand::Terminate() {
  const int result = CCadCommand::Terminate();
  brask::aut::ReleaseSvCommands(this);
  if (CBraskViewCtrl* ctrl = m_pCtrl) {
    // Whatever reaches the command after its end stays with the command.
    m_pCtrl = nullptr;
    // Band and drag objects a host keeps lose the command's band and drag.
    ctrl->ReleaseCommandTokens();
    ::ReleaseCapture();
    ctrl->FireOnTerminate();
  }
  return result;
}

int COcxEventCommand::Sleep(DWORD dwLevel) {
  const int result = CCadCommand::Sleep(dwLevel);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnSleep(LONG(dwLevel));
  return result;
}

int COcxEventCommand::Resume(DWORD dwLevel) {
  const int result = CCadCommand::Resume(dwLevel);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnResume(LONG(dwLevel));
  return result;
}

int COcxEventCommand::OnIdle(long) { return 1; }

int COcxEventCommand::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  const int result = CCadCommand::OnAppendContextMenu(pMenu, nPos);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnAppendContextMenu(pMenu, nPos);
  return result;
}

void COcxEventCommand::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  CCadCommand::OnUpdateUISubMenu(pCmdUI);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnUpdateUISubMenu(pCmdUI);
}

void COcxEventCommand::OnSelectSubMenu(UINT nID) {
  CCadCommand::OnSelectSubMenu(nID);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnSelectSubMenu(LONG(nID));
}

int COcxEventCommand::InitOperation(int nIndex) {
  const int result = CCadCommand::InitOperation(nIndex);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnInitOperation(result);
  return result;
}

// Input: the host answers first. An answer of 0, or a host that ended the
// command while it answered, skips the command's own handling.
#define OCXCMD_KEY(fn)                                                                   \
  int COcxEventCommand::fn(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {          \
    if (HostHandled([&](CBraskViewCtrl* c) { return c->Fire##fn(GetFig(nullptr), pWnd, nChar, nRepCnt, nFlags); })) \
      return 0;                                                                          \
    return CCadCommand::fn(pWnd, nChar, nRepCnt, nFlags);                                \
  }
OCXCMD_KEY(OnKeyDown)
OCXCMD_KEY(OnChar)
OCXCMD_KEY(OnKeyUp)
#undef OCXCMD_KEY

#define OCXCMD_MOUSE(fn)                                                                                   \
  int COcxEventCommand::fn(CWnd* pWnd, UINT nFlags, CPoint pt) {                                           \
    if (HostHandled([&](CBraskViewCtrl* c) { return c->Fire##fn(GetFig(nullptr), pWnd, nFlags, pt); })) return 0; \
    return CCadCommand::fn(pWnd, nFlags, pt);                                                              \
  }
OCXCMD_MOUSE(OnLButtonDown)
OCXCMD_MOUSE(OnLButtonUp)
OCXCMD_MOUSE(OnLButtonDblClk)
OCXCMD_MOUSE(OnMButtonDown)
OCXCMD_MOUSE(OnMButtonUp)
OCXCMD_MOUSE(OnMButtonDblClk)
OCXCMD_MOUSE(OnRButtonDown)
OCXCMD_MOUSE(OnRButtonUp)
OCXCMD_MOUSE(OnRButtonDblClk)
OCXCMD_MOUSE(OnMouseMove)
#undef OCXCMD_MOUSE

int COcxEventCommand::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (HostHandled([&](CBraskViewCtrl* c) { return c->FireOnMouseWheel(GetFig(nullptr), nFlags, zDelta, pt); }))
    return 0;
  return CCadCommand::OnMouseWheel(nFlags, zDelta, pt);
}

int COcxEventCommand::OnCadEvent(CadEvent event, long lValue) {
  if (m_pCtrl == nullptr) return CCadCommand::OnCadEvent(event, lValue);
  CRoFig* fig = GetFig(nullptr);
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (event == eventCloseFigure && layers != nullptr && layers->GetActiveStyle() != 0)
    CRoLayerCtrl::m_gActiveStyle = layers->GetActiveStyle();
  if (event == eventPreChangeFigure) {
    KeepLayerStyle(FigOfEvent(lValue));
    return 1;
  }
  int result = 1;
  brask::cadevent::ForwardCadEvent(this, Bound(), event, lValue, &result);
  return result;
}

// The drawing about to become the command's takes the current layer style
// when the user keeps the current layer.
void COcxEventCommand::KeepLayerStyle(CRoFig* pNext) {
  if (!roGetUserProperty()->IsCurLayer()) return;
  CRoFig* fig = GetFig(nullptr);
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  const int style = fig != nullptr ? (layers != nullptr ? layers->GetActiveStyle() : 0) : CRoLayerCtrl::m_gActiveStyle;
  if (style == 0) return;
  if (pNext != nullptr && pNext->GetLayerCtrl() != nullptr) pNext->GetLayerCtrl()->SetActiveStyle(style);
  if (layers != nullptr) layers->SetActiveStyle(0);
  CRoLayerCtrl::m_gActiveStyle = style;
}

int COcxEventCommand::OnServerEvent(ServerEvent event, long lValue) {
  const int result = brask::cadevent::ForwardServerEvent(this, Bound(), event);
  return result >= 0 ? result : CCadCommand::OnServerEvent(event, lValue);
}

int COcxEventCommand::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  return brask::cadevent::ForwardPropertyEvent(this, Bound(), event, pEvent);
}

int COcxEventCommand::OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag) {
  if (HostHandled([&](CBraskViewCtrl* c) { return c->FireOnCadEventNaviDisp(nView, pPoint, bShow, nFlag); }))
    return 1;
  return CCadCommand::OnNaviDisp(nView, pPoint, bShow, nFlag);
}

int COcxEventCommand::OnNaviGetTipText(SchPoint* pPoint, CString* pText) {
  if (HostHandled([&](CBraskViewCtrl* c) { return c->FireOnCadEventNaviSchText(pPoint, pText); })) return 1;
  return CCadCommand::OnNaviGetTipText(pPoint, pText);
}

int COcxEventCommand::OnNaviGetTipText(double dAngle, double dDistance, CString* pText) {
  if (HostHandled([&](CBraskViewCtrl* c) { return c->FireOnCadEventNaviAngleText(dAngle, pText); })) return 1;
  return CCadCommand::OnNaviGetTipText(dAngle, dDistance, pText);
}

int COcxEventCommand::OnNaviGetTipText(double dAngle, CString* pText) {
  return OnNaviGetTipText(dAngle, kNoValue, pText);
}
