#include "Aut/CmdVBSForm.h"

#include <memory>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoServer.h"
#include "Aut/CadEventForwarding.h"
#include "Aut/ComCommandEvent.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoManagerModule.h"
#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CCmdVBSForm, CCadCommand)

CCmdVBSForm::CCmdVBSForm() = default;

CCmdVBSForm::~CCmdVBSForm() { EndScript(); }

HCURSOR CCmdVBSForm::GetCursor() {
  HCURSOR cursor = CCadCommand::GetCursor();
  if (cursor == nullptr && m_pEvent != nullptr) cursor = m_pEvent->GetCmdCursor();
  return cursor;
}

int CCmdVBSForm::Initialize(long lArg) {
  // The script file comes as a token of its path, valid while the command launches.
  const CString* path = brask::LookupTokenAs<CString>(lArg, CAutRoCommandManager::kScriptPathTokenKind);
  if (path == nullptr || path->IsEmpty()) return 0;
  if (!CCadCommand::Initialize(lArg)) return 0;
  // Points are input; the script chooses the operation flags around them.
  SetOperation(opPoint, 0, 0);
  const CString file = *path;
  m_pEvent = new CComCommandEvent;
  m_pEvent->SetCommand(this);
  m_pEvent->SetVBSFilePath(file);
  CWnd* frame = roGetCommandManager()->GetActiveFrame(0);
  const HWND hFrame = frame != nullptr ? frame->GetSafeHwnd() : nullptr;
  m_pEvent->SetFrameHwnd(hFrame);
  if (!m_script.Open(m_pEvent, file, hFrame)) {
    EndScript();
    return 0;
  }
  return 1;
}

namespace {
unsigned& StoppedRunCount() {
  static unsigned count = 0;
  return count;
}
}  // namespace

unsigned CCmdVBSForm::StoppedRuns() { return StoppedRunCount(); }

int CCmdVBSForm::OnRun() {
  if (m_pEvent == nullptr) return 0;
  ::ReleaseCapture();
  if (!m_script.Run()) {
    if (m_script.WasStopped()) ++StoppedRunCount();
    return 0;
  }
  // The global code may have ended the command already.
  if (m_pEvent == nullptr) return 0;
  m_pEvent->OnRun();
  return 1;
}

int CCmdVBSForm::Terminate() {
  if (m_pEvent != nullptr) {
    ::ReleaseCapture();
    m_pEvent->OnTerminate();
  }
  const int result = CCadCommand::Terminate();
  brask::aut::ReleaseSvCommands(this);
  EndScript();
  return result;
}

void CCmdVBSForm::EndScript() {
  m_script.Close();
  if (m_pEvent != nullptr) {
    CComCommandEvent* event = m_pEvent;
    m_pEvent = nullptr;
    event->KillMe();
  }
}

int CCmdVBSForm::Sleep(DWORD dwLevel) {
  const int result = CCadCommand::Sleep(dwLevel);
  if (m_pEvent != nullptr) m_pEvent->FireOnSleep(LONG(dwLevel));
  return result;
}

int CCmdVBSForm::Resume(DWORD dwLevel) {
  const int result = CCadCommand::Resume(dwLevel);
  if (m_pEvent != nullptr) m_pEvent->FireOnResume(LONG(dwLevel));
  return result;
}

int CCmdVBSForm::OnIdle(long) { return 1; }

int CCmdVBSForm::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  const int result = CCadCommand::OnAppendContextMenu(pMenu, nPos);
  if (m_pEvent != nullptr) m_pEvent->FireOnAppendContextMenu(pMenu, LONG(nPos));
  return result;
}

void CCmdVBSForm::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  CCadCommand::OnUpdateUISubMenu(pCmdUI);
  if (m_pEvent != nullptr) m_pEvent->FireOnUpdateUISubMenu(pCmdUI);
}

void CCmdVBSForm::OnSelectSubMenu(UINT nID) {
  CCadCommand::OnSelectSubMenu(nID);
  if (m_pEvent != nullptr) m_pEvent->FireOnSelectSubMenu(LONG(nID));
}

// Input: the script answers first; 0 means it has handled the input and the
// command's own handling is skipped, as it is when the script ended the command.
#define VBSFORM_KEY(fn)                                                            \
  int CCmdVBSForm::fn(CWnd* pWnd, UINT nChar, UINT nRepCnt, UINT nFlags) {         \
    if (m_pEvent != nullptr) {                                                     \
      const int answer = m_pEvent->Fire##fn(pWnd, nChar, nRepCnt, nFlags);        \
      if (answer == 0 || m_pEvent == nullptr) return 0;                            \
    }                                                                              \
    return CCadCommand::fn(pWnd, nChar, nRepCnt, nFlags);                          \
  }
VBSFORM_KEY(OnKeyDown)
VBSFORM_KEY(OnChar)
VBSFORM_KEY(OnKeyUp)
#undef VBSFORM_KEY

#define VBSFORM_MOUSE(fn)                                       \
  int CCmdVBSForm::fn(CWnd* pWnd, UINT nFlags, CPoint pt) {     \
    if (m_pEvent != nullptr) {                                  \
      const int answer = m_pEvent->Fire##fn(pWnd, nFlags, pt);  \
      if (answer == 0 || m_pEvent == nullptr) return 0;         \
    }                                                           \
    return CCadCommand::fn(pWnd, nFlags, pt);                   \
  }
VBSFORM_MOUSE(OnLButtonDown)
VBSFORM_MOUSE(OnLButtonUp)
VBSFORM_MOUSE(OnLButtonDblClk)
VBSFORM_MOUSE(OnMButtonDown)
VBSFORM_MOUSE(OnMButtonUp)
VBSFORM_MOUSE(OnMButtonDblClk)
VBSFORM_MOUSE(OnRButtonDown)
VBSFORM_MOUSE(OnRButtonUp)
VBSFORM_MOUSE(OnRButtonDblClk)
VBSFORM_MOUSE(OnMouseMove)
#undef VBSFORM_MOUSE

int CCmdVBSForm::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_pEvent != nullptr) {
    const int answer = m_pEvent->FireOnMouseWheel(nFlags, zDelta, pt);
    if (answer == 0 || m_pEvent == nullptr) return 0;
  }
  return CCadCommand::OnMouseWheel(nFlags, zDelta, pt);
}

int CCmdVBSForm::InitOperation(int nIndex) {
  const int result = CCadCommand::InitOperation(nIndex);
  if (m_pEvent != nullptr) m_pEvent->FireOnInitOperation(result);
  return result;
}

int CCmdVBSForm::OnCadEvent(CadEvent event, long lValue) {
  int result = 1;
  if (brask::cadevent::ForwardCadEvent(this, [this] { return m_pEvent; }, event, lValue, &result)) return result;
  return CCadCommand::OnCadEvent(event, lValue);
}

int CCmdVBSForm::OnServerEvent(ServerEvent event, long lValue) {
  const int result = brask::cadevent::ForwardServerEvent(this, [this] { return m_pEvent; }, event);
  return result >= 0 ? result : CCadCommand::OnServerEvent(event, lValue);
}

int CCmdVBSForm::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  return brask::cadevent::ForwardPropertyEvent(this, [this] { return m_pEvent; }, event, pEvent);
}

int CCmdVBSForm::OnNaviDisp(int nView, SchPoint* pPoint, int bShow, int nFlag) {
  if (m_pEvent != nullptr && m_pEvent->FireOnCadEventNaviDisp(nView, pPoint, bShow, nFlag) == 0) return 1;
  return CCadCommand::OnNaviDisp(nView, pPoint, bShow, nFlag);
}

int CCmdVBSForm::OnNaviGetTipText(SchPoint* pPoint, CString* pText) {
  if (m_pEvent != nullptr && m_pEvent->FireOnCadEventNaviSchText(pPoint, pText) == 0) return 1;
  return CCadCommand::OnNaviGetTipText(pPoint, pText);
}

int CCmdVBSForm::OnNaviGetTipText(double dAngle, double dDistance, CString* pText) {
  if (m_pEvent != nullptr && m_pEvent->FireOnCadEventNaviAngleText(dAngle, pText) == 0) return 1;
  return CCadCommand::OnNaviGetTipText(dAngle, dDistance, pText);
}

void CCmdVBSForm::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  pCmdUI->SetCheck(manager->IsRunningCommand(pRuntime->GetMenuID()) ? 1 : 0);
  pCmdUI->Enable(roGetFigManager()->GetCount() > 0 && pRuntime->IsEnable());
}

int roAddScriptCommandRuntime() {
  static std::unique_ptr<CRoCommandRuntime> record;
  CRoCommandManager* manager = roGetCommandManager();
  if (record != nullptr && manager->GetRuntime("CCmdVBSForm") == record.get()) return 0;
  const int start = manager->GetRuntimeCount();
  // The record appends itself to the manager as it is built.
  if (record == nullptr)
    record = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCmdVBSForm), nullptr,
                                                 CAutRoCommandManager::kScriptCommandID, 0, ROCMD_HIDDEN, -1, 0u, 0u,
                                                 &CCmdVBSForm::OnUpdateUIStatic, nullptr);
  else
    manager->AddRuntime(record.get());
  manager->InitCommand(start, MerrowDLL.hModule, nullptr, nullptr);
  return 1;
}
