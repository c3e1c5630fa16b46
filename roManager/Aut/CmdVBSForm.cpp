#include "Aut/CmdVBSForm.h"

#include <memory>

#include "Aut/AutRoCommandManager.h"
#include "Aut/AutRoServer.h"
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

namespace {

// The active layer of the command's drawing, for the input points.
int ActiveLayer(CRoFig* pFig) {
  CRoLayerCtrl* layers = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : -1;
}

}  // namespace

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

int CCmdVBSForm::OnRun() {
  if (m_pEvent == nullptr) return 0;
  ::ReleaseCapture();
  if (!m_script.Run()) return 0;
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
  if (m_pEvent == nullptr) return CCadCommand::OnCadEvent(event, lValue);
  CRoFig* fig = GetFig(nullptr);
  CRoInputCoord* input = GetInputCoord();
  const int layer = ActiveLayer(fig);
  switch (event) {
    case eventInputCoord:
      if (input != nullptr)
        m_pEvent->FireOnCadEventInputCoord(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_FIXED, layer, -2));
      return 1;
    case eventInputCorner:
      if (input != nullptr)
        m_pEvent->FireOnCadEventInputCoord(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2));
      return 1;
    case eventInputElement: {
      if (input == nullptr) return 1;
      CRoNavi* navi = GetNavi();
      const DWORD elem = navi != nullptr ? navi->GetNaviElemNo() : 0;
      int dtb = -1;
      if (elem != 0) {
        SchPoint point{};
        dtb = navi->GetSchPoint(&point);
      }
      m_pEvent->FireOnCadEventInputElement(input->GetViewNo(), input->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2),
                                           dtb, elem);
      return 1;
    }
    case eventChangedFigure: m_pEvent->FireOnCadEventChangedFigure(); return 1;
    case eventOperationRestart:
    case eventOperationBack:
    case eventOperationFixed:
      if (CRoNavi* navi = GetNavi()) navi->Reset();
      if (event == eventOperationRestart) m_pEvent->FireOnCadEventOperationRestart(0);
      if (event == eventOperationBack) m_pEvent->FireOnCadEventOperationBack(0);
      if (event == eventOperationFixed) m_pEvent->FireOnCadEventFixed(0);
      return 1;
    case eventCloseFigure: m_pEvent->FireOnCadEventCloseFigure(FigOfEvent(lValue)); return 1;
    case eventMouseMove:
      if (input == nullptr) return 1;
      return m_pEvent->FireOnCadEventMouseMove(input->GetViewNo(),
                                               input->GetPoint(CRoInputCoord::POINT_INPUT, layer, -2));
    case eventRubberDisp: {
      RubberDisp& disp = RefRubberDisp();
      if (disp.nState == 1) {
        disp.pFig = fig;
        if (input != nullptr) {
          disp.nView = input->GetViewNo();
          disp.pt = input->GetPoint(CRoInputCoord::POINT_INPUT, disp.nLayer, -2);
        }
      } else if (disp.pFig == nullptr) {
        return 0;
      }
      const int answer = m_pEvent->FireOnCadEventRubberDisp(disp.pFig, disp.nView, disp.nLayer, disp.pt, disp.nState);
      if (disp.nState == 0) disp.pFig = nullptr;
      return answer;
    }
    case eventChangedLayer:
    case eventChangedAttr:
    case eventChangedSnapMode:
      m_pEvent->FireOnCadEventChangedAttributes(LONG(event));
      if (event == eventChangedLayer) {
        if (CRoNavi* navi = GetNavi()) navi->Reset();
        InitOperation(0);
      }
      return 1;
    case eventOperationCancel:
      if (CRoNavi* navi = GetNavi()) navi->Reset();
      if (CanDoExit()) DoExit();
      return 1;
    default: return CCadCommand::OnCadEvent(event, lValue);
  }
}

int CCmdVBSForm::OnServerEvent(ServerEvent event, long lValue) {
  if (m_pEvent == nullptr) return 0;
  const LONG id = GetServerID();
  switch (event) {
    case eventOperationBack: m_pEvent->FireOnCadEventOperationBack(id); break;
    case eventOperationFixed: m_pEvent->FireOnCadEventFixed(id); break;
    case eventOperationRestart: m_pEvent->FireOnCadEventOperationRestart(id); break;
    case eventOperationCancel: m_pEvent->FireOnCadEventOperationCancel(id); break;
    case eventOperationYes: m_pEvent->FireOnCadEventExitYes(id); break;
    case eventOperationNo: m_pEvent->FireOnCadEventExitNo(id); break;
    default: return CCadCommand::OnServerEvent(event, lValue);
  }
  brask::aut::ReleaseEndedSvCommands(this);
  // The handler may have ended the command.
  if (m_pEvent == nullptr) return 1;
  CRoProperties* properties = GetProperties();
  switch (event) {
    case eventOperationFixed:
      if (properties != nullptr) properties->OnServerEventExitFixed(id);
      break;
    case eventOperationBack:
    case eventOperationCancel:
      if ((properties == nullptr || !properties->OnServerEventExitCancel(id)) && CanDoExit()) DoExit();
      break;
    case eventOperationRestart:
      if (properties == nullptr || !properties->OnServerEventExitRestart(id)) InitOperation(0);
      break;
    default: break;
  }
  return 1;
}

int CCmdVBSForm::OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) {
  CRoProperties* properties = GetProperties();
  if (properties != nullptr && pEvent != nullptr) {
    switch (event) {
      case PE_UPDATEVALUE: properties->OnPropertyEventUpdateValue(pEvent); break;
      case PE_CLICKCHECK: properties->OnPropertyEventClickCheck(pEvent); break;
      case PE_CLICKBUTTON: properties->OnPropertyEventClickButton(pEvent); break;
      case PE_OWNERDRAW: properties->OnPropertyEventOwnerDraw(pEvent); break;
      case PE_BEGINEDIT: properties->OnPropertyEventBeginEdit(pEvent); break;
      default: break;
    }
  }
  if (m_pEvent == nullptr) return 0;
  const LONG item = pEvent != nullptr ? pEvent->index : -1;
  if (event == PE_CLICKCHECK) m_pEvent->FireOnPropertyEventClickCheck(item);
  if (event == PE_CLICKBUTTON) m_pEvent->FireOnPropertyEventClickButton(item);
  if (event == PE_UPDATEVALUE) {
    m_pEvent->FireOnPropertyEventUpdateValue(item);
    if (properties != nullptr && pEvent != nullptr && m_pEvent != nullptr)
      properties->OnPropertyEventUpdateInitOperation(pEvent);
  }
  return 1;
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
