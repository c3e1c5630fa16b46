#include "view/CadElemRef.h"

#include <cstring>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "property/RoProperties.h"
#include "database/RoElemMask.h"
#include "ui/uimenu.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CCadElemRef, CCadViewCommand)
IMPLEMENT_DYNCREATE(CCmdCustomize, CRoCommand)

namespace CadElemRef_detail {

// True when the class or one of its bases is named so.
bool IsKindOfName(const CRuntimeClass* cls, const char* name) {
  for (; cls != nullptr; cls = cls->GetBaseClass())
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

}  // namespace CadElemRef_detail

using namespace CadElemRef_detail;

CCadElemRef::CCadElemRef() { m_lSnapToken = brask::RegisterToken(&m_snap, kTokenKindSchPoint); }

CCadElemRef::~CCadElemRef() { brask::ReleaseToken(m_lSnapToken); }

int CCadElemRef::OnRun() {
  if (GetParent() == nullptr) return 0;
  CRoNavi* navi = GetNavi();
  CRoElemMask mask = navi->GetElemMask();
  mask.SetBitAllOn(1);
  mask.SetEtypeOFF(8, 1);
  mask.SetNodeSymOFF(1);
  mask.SetNodeHatOFF(1);
  mask.SetNodePicOFF(1);
  mask.SetNodeFigOFF(1);
  navi->SetElemMask(mask);
  InitOperation(0);
  return 1;
}

int CCadElemRef::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index == 0) LaunchServer(idRefServer, "CCadsvRefModeEx", m_lSnapToken);
  return index;
}

int CCadElemRef::OnServerEvent(ServerEvent event, long lValue) {
  (void)lValue;
  const int id = GetServerID();
  if (id == idRefServer && event == eventOperationFixed) {
    GetNavi()->Reset();
    ReturnPoint();
    return 1;
  }
  if (id == idRefServer && event == eventOperationRestart) {
    GetNavi()->Reset();
    DoExit();
    return 1;
  }
  PropertyServerEvent(event, id);
  return 1;
}

int CCadElemRef::ReturnPoint() {
  CRoCommand* below = GetParent();
  if (below == nullptr) {
    // The command below has ended: the point is dropped.
    DoExit();
    return 1;
  }
  CRoCommand* target = below->GetCommandServer() != nullptr ? below->GetCommandServer() : below;
  if (!IsCadCommand(target)) {
    // Nothing below takes points: the reference ends without effect.
    DoExit();
    return 1;
  }
  auto* receiver = static_cast<CCadCommand*>(target);
  DPoint pt = m_snap.pt;
  receiver->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &pt, m_snap.nLayNo, -2);
  DoExit();
  CRoFig* fig = receiver->GetCadFig();
  if (fig != nullptr && fig->GetViewCtrl() != nullptr) receiver->GetInputCoord()->SetViewNo(fig->GetViewCtrl()->GetActive());
  // The receiver takes it as a click in the active view of its drawing, as the
  // fixed result of a reference: it needs no snap of its own navigation there.
  // It reads a click in the layer and store of its own last input, which
  // need not be the snapped element's: hand it the point in those.
  DPoint click = receiver->GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, receiver->GetInputLayNo(),
                                                     receiver->GetInputDtbNo());
  int (CCadCommand::*feed)(CWnd*, UINT, DPoint&) = &CCadElemRef::SendCadEvent;
  const int wasRef = receiver->IsRefServer();
  receiver->SetRefServer(1);
  (receiver->*feed)(nullptr, 0, click);
  receiver->SetRefServer(wasRef);
  return 1;
}

int CCadElemRef::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventOperationBack:
    case eventOperationRestart:
    case eventOperationCancel:
    case eventChangedLayer:
      GetNavi()->Reset();
      DoExit();
      break;
    case eventChangedFigure: DoExit(); break;
    case eventCloseFigure:
      KeepActiveStyle();
      DoExit();
      break;
    case eventPreChangeFigure: MoveCurLayerStyle(FigOfEvent(lValue)); break;
    default: break;
  }
  return 1;
}

void CCadElemRef::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  if (manager->IsRunningCommand(pRuntime->GetMenuID())) {
    pCmdUI->SetCheck(1);
    pCmdUI->Enable(FALSE);
    return;
  }
  pCmdUI->SetCheck(0);
  CRoCommand* active = manager->GetActiveCommand();
  bool enable = false;
  if (active != nullptr && IsCadCommand(active)) {
    auto* cad = static_cast<CCadCommand*>(active);
    enable = (cad->GetNavi()->GetTarget() & NAVI_POINT) != 0 &&
             !IsKindOfName(active->GetRuntimeClass(), "CMarkerCmdBase");
  }
  pCmdUI->Enable(enable ? TRUE : FALSE);
}
