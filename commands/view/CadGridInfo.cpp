#include "view/CadGridInfo.h"

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoUndoCtrl.h"
#include "dialogs/DlgGridInfo.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "view/RoViewCtrl.h"
#include "win/winres.h"

IMPLEMENT_DYNCREATE(CCadGridInfo, CCadViewCommand)
IMPLEMENT_DYNCREATE(CCadGridOff, CCadCommand)

namespace CadGridInfo_detail {

constexpr UINT idsPickBase = 12036;

// Tells the panes and repaints every view of the drawing.
void Refresh(CRoFig* fig, bool bNotify) {
  if (bNotify) roGetCommandManager()->OnNotifyUIControl(3, 8, 0);
  if (fig == nullptr || fig->GetViewCtrl() == nullptr) return;
  fig->GetViewCtrl()->ResetImage(-2);
  fig->GetViewCtrl()->Redraw(-2, 0, 1);
}

bool IsGridShown(const CRoFig* fig) {
  if (fig == nullptr || fig->GetFigInt() == nullptr) return false;
  DrawInfo info{};
  fig->GetFigInt()->GetDrawInfo(&info);
  return (info.flags & DRAWINFO_GRID) != 0;
}

}  // namespace CadGridInfo_detail

using namespace CadGridInfo_detail;

int roSetGridShown(CRoFig* pFig, int bOn) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return 0;
  DrawInfo info{};
  pFig->GetFigInt()->GetDrawInfo(&info);
  const uint32_t flags = bOn ? (info.flags | DRAWINFO_GRID) : (info.flags & ~DRAWINFO_GRID);
  if (flags == info.flags) return 0;
  info.flags = flags;
  pFig->GetFigInt()->SetDrawInfo(&info);
  return 1;
}

// ---- CCadGridInfo

int CCadGridInfo::OnRun() {
  CCadCommand::OnRun();
  CRoProperties* props = GetProperties();
  props->Load(1, nullptr);
  props->Modify();
  props->LockItemCheck(-1, 1, 1);
  InitOperation(0);
  return 1;
}

int CCadGridInfo::InitOperation(int nIndex) {
  TermOperation();
  const int index = SetOpIndex(nIndex);
  if (index == 0) {
    RunDialog();
  } else if (index == 1) {
    Reset();
    SetOperation(opPoint | opBack | opRestart, 0, 0);
    SetStatusString(MAKEINTRESOURCEA(idsPickBase));
  }
  return GetOpIndex();
}

int CCadGridInfo::RunDialog() {
  Reset();
  CRoFig* fig = GetCadFig();
  if (fig == nullptr || fig->GetFigInt() == nullptr) {
    DoExit();
    return 0;
  }
  CRoCommandResource resource(this);
  tagDtGrid grid{};
  fig->GetFigInt()->GetGridInfo(&grid);
  CDlgGridInfo dlg(fig, &grid);
  CRoUserProperty* user = roGetUserProperty();
  if (user != nullptr) {
    grid.flags = static_cast<uint16_t>(user->IsGridStyleLine() ? (grid.flags | CDlgGridInfo::flagLines)
                                                                : (grid.flags & ~CDlgGridInfo::flagLines));
    dlg.m_nPointStyle = user->GetGridPointStyle();
    dlg.m_nLineStyle = user->GetGridLineStyle();
  }
  if (dlg.DoModal() != IDOK) {
    DoExit();
    return 0;
  }
  fig->GetFigInt()->UpdateGridInfo(&grid);
  if (user != nullptr) {
    user->GridStyle((grid.flags & CDlgGridInfo::flagLines) != 0);
    user->SetGridPointStyle(dlg.m_nPointStyle);
    user->SetGridLineStyle(dlg.m_nLineStyle);
    user->Save(nullptr, 1, 0);
  }
  m_bShow = 1;
  if (grid.flags & CDlgGridInfo::flagPickBase) {
    Refresh(fig, false);
    InitOperation(1);
    return 1;
  }
  ShowGrid(1);
  DoExit();
  return 1;
}

int CCadGridInfo::SetBasePoint(double x, double y) {
  CRoFig* fig = GetCadFig();
  if (fig != nullptr && fig->GetFigInt() != nullptr) {
    tagDtGrid grid{};
    fig->GetFigInt()->GetGridInfo(&grid);
    DPoint scale{1, 1};
    if (CRoLayerCtrl* layers = fig->GetLayerCtrl()) scale = layers->GetScale(layers->GetActive());
    grid.origin = DPoint{x * scale.x, y * scale.y};
    fig->GetFigInt()->UpdateGridInfo(&grid);
    ShowGrid(m_bShow);
  }
  DoExit();
  return 1;
}

void CCadGridInfo::ShowGrid(int bOn) {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr) return;
  roSetGridShown(fig, bOn);
  Refresh(fig, true);
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  if (undo != nullptr && undo->IsStarted()) undo->EndBlock(GetCommandName());
}

int CCadGridInfo::Terminate() {
  GetProperties()->Save(nullptr);
  return CCadCommand::Terminate();
}

int CCadGridInfo::OnCadEvent(CadEvent event, long lValue) {
  switch (event) {
    case eventInputCoord:
      if (GetOpIndex() == 1) {
        const DPoint pt = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -2, -2);
        return SetBasePoint(pt.x, pt.y);
      }
      break;
    case eventOperationRestart:
      GetNavi()->Reset();
      GetProperties()->LockItemCheck(-1, 1, 1);
      InitOperation(0);
      break;
    case eventChangedLayer: GetNavi()->Reset(); break;
    case eventOperationBack:
      GetNavi()->Reset();
      StepBack();
      break;
    case eventChangedFigure: InitOperation(0); break;
    default: CommonCadEvent(event, lValue); break;
  }
  return 1;
}

// ---- CCadGridOff

int CCadGridOff::OnRun() {
  CRoFig* fig = GetCadFig();
  if (roSetGridShown(fig, 0)) Refresh(fig, true);
  return 0;
}

void CCadGridOff::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  const int running = roGetCommandManager()->IsRunningCommand(pRuntime->GetMenuID());
  pCmdUI->SetCheck(running ? 1 : 0);
  pCmdUI->Enable(running || IsGridShown(roGetFigManager()->GetActive()) ? TRUE : FALSE);
}
