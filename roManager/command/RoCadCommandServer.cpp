// CCadCommandServer: launch, event dispatch and end of a command server.
#include "command/RoCadCommandServer.h"

#include "command/RoCommandManager.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoUserProperty.h"
#include "win/winhandle.h"

IMPLEMENT_DYNCREATE(CCadCommandServer, CCadCommand)

CCadCommand* CCadCommandServer::GetCadLauncher() const {
  CRoCommand* launcher = GetCommandClient();
  return IsCadCommand(launcher) ? static_cast<CCadCommand*>(launcher) : nullptr;
}

int CCadCommandServer::SendServerEvent(ServerEvent event, long lValue) {
  CCadCommand* launcher = GetCadLauncher();
  return launcher != nullptr ? launcher->OnServerEvent(event, lValue) : 0;
}

int CCadCommandServer::ActiveLayer() const {
  CRoFig* fig = GetCadFig();
  CRoLayerCtrl* layers = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  return layers != nullptr ? layers->GetActive() : -1;
}

// ---- Launch and end

int CCadCommandServer::OnPreRun() {
  if (CCadCommand* launcher = GetCadLauncher()) SetAttrStyleSilently(launcher->GetOwnAttrStyle());
  // The server remembers the launcher's sleep level at the launch.
  if (CRoCommand* launcher = GetCommandClient()) m_dwSleepLevel = launcher->GetSleepLevel();
  return 1;
}

int CCadCommandServer::OnRun() {
  CRoCommand* launcher = GetCommandClient();
  if (launcher != nullptr && launcher->GetSleepLevel() == 0) launcher->Sleep(2);
  return 1;
}

int CCadCommandServer::DoExit() {
  CRoCommand* launcher = GetCommandClient();
  if (launcher == nullptr) return CCadCommand::DoExit();
  if (launcher->GetCommandServer() == this) launcher->RemoveServer();
  return 1;
}

int CCadCommandServer::Terminate() {
  const int result = CCadCommand::Terminate();
  CRoCommand* launcher = GetCommandClient();
  if (launcher == nullptr) return result;
  if (m_dwSleepLevel < 2 && launcher->GetSleepLevel() != 0) launcher->Resume(0xFFFFFFFFu);
  if (CCadCommand* cad = GetCadLauncher()) {
    if (cad->GetOwnAttrStyle() != GetOwnAttrStyle()) cad->SetAttrStyle(cad->GetOwnAttrStyle());
  }
  return result;
}

// ---- Context menu

int CCadCommandServer::OnAppendContextMenu(CMenu* pMenu, int& nPos) {
  return OnAppendContextMenu(pMenu, nPos, kCadServerFirstMenuID);
}

int CCadCommandServer::OnAppendContextMenu(CMenu* pMenu, int& nPos, int nFirstID) {
  if (GetCadLauncher() == nullptr || pMenu == nullptr) return 0;
  const int start = nPos;
  pMenu->InsertMenu(static_cast<UINT>(nPos), MF_BYPOSITION | MF_SEPARATOR);
  ++nPos;
  CadsvAppendMenu record{pMenu, &nPos, nFirstID};
  brask::ScopedToken token(&record, kTokenKindSvAppendMenu);
  SendServerEvent(serverEventAppendMenu, token.get());
  return nPos - start;
}

void CCadCommandServer::OnUpdateUISubMenu(CCmdUI* pCmdUI) {
  brask::ScopedToken token(pCmdUI, kTokenKindSvCmdUI);
  SendServerEvent(serverEventUpdateMenu, token.get());
}

void CCadCommandServer::OnSelectSubMenu(UINT nID) { SendServerEvent(eventSelectSubMenu, static_cast<long>(nID)); }

// ---- Events

int CCadCommandServer::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventChangedLayer: GetNavi()->Reset(); return OnCadEventChangedLayer(ActiveLayer());
    case eventPreChangeFigure: {
      CRoFig* fig = FigOfEvent(lValue);
      MoveCurLayerStyle(fig);
      GetNavi()->Reset();
      const int result = OnCadEventPreChangeFigure(fig);
      MoveCurLayerStyle(fig);
      return result;
    }
    case eventChangedFigure: return OnCadEventChangedFigure();
    case eventCloseFigure: KeepActiveStyle(); return OnCadEventCloseFigure(FigOfEvent(lValue));
    case eventOperationBack:
      GetNavi()->Reset();
      if (OnCadEventOperationBack() == 0) {
        GetNavi()->Reset();
        StepBack();
      }
      return 1;
    case eventOperationFixed:
      GetNavi()->Reset();
      OnCadEventOperationFixed();
      return 1;
    case eventOperationRestart:
      GetNavi()->Reset();
      if (OnCadEventOperationRestart() == 0) {
        GetNavi()->Reset();
        InitOperation(0);
      }
      return 1;
    case eventOperationCancel:
      GetNavi()->Reset();
      if (OnCadEventOperationCancel() == 0) {
        GetNavi()->Reset();
        if (CanDoExit()) DoExit();
      }
      return 1;
    case eventMouseMove: {
      CRoInputCoord* coord = GetInputCoord();
      const DPoint p = coord->GetPoint(CRoInputCoord::POINT_INPUT, ActiveLayer(), -2);
      return OnCadEventMouseMove(coord->GetViewNo(), p);
    }
    default: return 1;
  }
}

int CCadCommandServer::OnCadEventOperationFixed() { return SendServerEvent(eventOperationFixed, 0); }
int CCadCommandServer::OnCadEventOperationBack() { return SendServerEvent(eventOperationBack, 0); }
int CCadCommandServer::OnCadEventOperationRestart() { return SendServerEvent(eventOperationRestart, 0); }
int CCadCommandServer::OnCadEventOperationCancel() { return SendServerEvent(eventOperationCancel, 0); }

int CCadCommandServer::OnCadEventMouseMove(int nView, DPoint point) {
  (void)point;
  CadsvMouseMove record{nView, GetInputCoord()};
  brask::ScopedToken token(&record, kTokenKindSvMouseMove);
  return SendServerEvent(eventMouseMove, token.get());
}

int CCadCommandServer::OnCadEventChangedFigure() {
  CCadCommand* launcher = GetCadLauncher();
  return launcher != nullptr ? launcher->OnChangedDocument(GetDocument()) : 0;
}

int CCadCommandServer::OnCadEventPreChangeFigure(CRoFig* pFig) {
  CCadCommand* launcher = GetCadLauncher();
  if (launcher == nullptr) return 0;
  return launcher->OnPreChangeDocument(pFig != nullptr ? roGetFigManager()->GetDocument(pFig) : nullptr);
}

int CCadCommandServer::OnCadEventChangedLayer(int nLayer) {
  (void)nLayer;
  CCadCommand* launcher = GetCadLauncher();
  return launcher != nullptr ? launcher->OnCadEvent(eventChangedLayer, 0) : 0;
}

int CCadCommandServer::OnCadEventCloseFigure(CRoFig* pFig) {
  (void)pFig;
  return 1;
}
