#include "RoCadEventOperation.h"

#include "command/RoCommandManager.h"
#include "command/RoNavi.h"

IMPLEMENT_DYNCREATE(CCadEventOperationFixed, CCadCommand)
IMPLEMENT_DYNCREATE(CCadEventOperationBack, CCadCommand)
IMPLEMENT_DYNCREATE(CCadEventOperationRestart, CCadCommand)
IMPLEMENT_DYNCREATE(CCadEventOperationCancel, CCadCommand)
IMPLEMENT_DYNCREATE(CCadEventOperationAllRecog, CCadCommand)
IMPLEMENT_DYNCREATE(CCadEventOperationESC, CCadCommand)
IMPLEMENT_DYNCREATE(CCadEventOperationAutoGo, CRoCommand)
IMPLEMENT_DYNCREATE(CCadEventNaviNext, CRoCommand)
IMPLEMENT_DYNCREATE(CCadFinalLaunch, CCadCommand)

namespace {

using Offer = int (CCadCommand::*)();

CCadCommand* CadBelow(CRoCommand* pCommand) { return DYNAMIC_DOWNCAST(CCadCommand, pCommand->GetParent()); }

// Delivers the event to the command below when that is a drawing command; the command then ends.
int SendBelow(CRoCommand* pCommand, int nEvent) {
  if (CCadCommand* below = CadBelow(pCommand)) below->OnCommunicateEvent(nEvent, 0);
  return 0;
}

// The first event whose operation the command below offers.
int SendFirstOffered(CRoCommand* pCommand, Offer first, int nFirst, Offer second, int nSecond) {
  CCadCommand* below = CadBelow(pCommand);
  if (below == nullptr) return 0;
  if ((below->*first)())
    below->OnCommunicateEvent(nFirst, 0);
  else if ((below->*second)())
    below->OnCommunicateEvent(nSecond, 0);
  return 0;
}

// Checked while a command of the id runs; enabled then or when the active
// drawing command offers one of the operations.
void UpdateOffered(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI, Offer first, Offer second) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  const int running = roGetCommandManager()->IsRunningCommand(pRuntime->GetMenuID());
  auto* active = static_cast<CCadCommand*>(roGetActiveCommand(1));
  const bool offered = active != nullptr && ((active->*first)() || (second != nullptr && (active->*second)()));
  pCmdUI->SetCheck(running ? 1 : 0);
  pCmdUI->Enable(running || offered);
}

}  // namespace

int CCadEventOperationFixed::OnRun() { return SendBelow(this, eventOperationFixed); }
int CCadEventOperationBack::OnRun() { return SendBelow(this, eventOperationBack); }
int CCadEventOperationRestart::OnRun() { return SendBelow(this, eventOperationRestart); }
int CCadEventOperationCancel::OnRun() { return SendBelow(this, eventOperationCancel); }
int CCadEventOperationAllRecog::OnRun() { return SendBelow(this, eventOperationAllRecog); }

int CCadEventOperationESC::OnRun() {
  CRoCommand* below = GetParent();
  if (below == nullptr) return 0;
  if (auto* cad = DYNAMIC_DOWNCAST(CCadCommand, below))
    cad->OnCommunicateEvent(cad->GetActiveOpIndex() >= 1 ? eventOperationRestart : eventOperationCancel, 0);
  else
    roGetCommandManager()->Terminate(below, 1);
  return 0;
}

int CCadEventOperationAutoGo::OnRun() {
  return SendFirstOffered(this, &CCadCommand::IsOperationAutoGo, eventOperationAutoGo, &CCadCommand::IsOperationNaviNext,
                          eventNaviNext);
}

int CCadEventNaviNext::OnRun() {
  return SendFirstOffered(this, &CCadCommand::IsOperationNaviNext, eventNaviNext, &CCadCommand::IsOperationAutoGo,
                          eventOperationAutoGo);
}

int CCadFinalLaunch::OnRun() {
  const int id = roGetCommandManager()->GetMenuID_FinalLaunch();
  if (id < 1) return 0;
  // Launched from the message loop once this command has ended.
  CWnd* main = AfxGetMainWnd();
  ::PostMessageA(main ? main->m_hWnd : nullptr, WM_COMMAND, static_cast<WPARAM>(id), 0);
  return 0;
}

int CCadFinalLaunch::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationBack: {
      GetNavi()->Reset();
      const int from = GetOpIndex();
      for (int index = from - 1; index >= 0; --index) {
        const int answer = InitOperation(index);
        if (answer == 0 || answer != from) break;
      }
      break;
    }
    case eventOperationRestart:
    case eventChangedLayer:
      GetNavi()->Reset();
      InitOperation(0);
      break;
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); break;
    case eventChangedFigure: InitOperation(0); break;
    case eventCloseFigure: KeepActiveStyle(); break;
    case eventOperationCancel:
      GetNavi()->Reset();
      if (CanDoExit()) DoExit();
      break;
    default: break;
  }
  return 1;
}

void CCadEventOperationFixed::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateOffered(pRuntime, pCmdUI, &CCadCommand::IsOperationFixed, nullptr);
}

void CCadEventOperationBack::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateOffered(pRuntime, pCmdUI, &CCadCommand::IsOperationBack, nullptr);
}

void CCadEventOperationRestart::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateOffered(pRuntime, pCmdUI, &CCadCommand::IsOperationRestart, nullptr);
}

void CCadEventOperationAllRecog::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateOffered(pRuntime, pCmdUI, &CCadCommand::IsOperationAllRecog, nullptr);
}

void CCadEventOperationAutoGo::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateOffered(pRuntime, pCmdUI, &CCadCommand::IsOperationAutoGo, &CCadCommand::IsOperationNaviNext);
}
