#include "dialogs/CadDrawMask.h"

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoNavi.h"
#include "dialogs/DlgElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "database/RoElemMask.h"
#include "ui/uiframe.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadDrawMask, CCadCommand)
IMPLEMENT_DYNCREATE(CCadElemMask, CCadCommand)
IMPLEMENT_DYNCREATE(CCadDrawMaskAllON, CCadCommand)

bool roGetDrawMask(const CRoFig* pFig, CRoElemMask* pMask) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr || pMask == nullptr) return false;
  *pMask = *pFig->GetFigInt()->GetElemMask();
  return true;
}

void roSetDrawMask(CRoFig* pFig, const CRoElemMask& mask) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return;
  *pFig->GetFigInt()->GetElemMask() = mask;
}

void roRedrawFigViews(CRoFig* pFig, int nMode) {
  if (pFig == nullptr || pFig->GetViewCtrl() == nullptr) return;
  pFig->GetViewCtrl()->ResetImage(-2);
  pFig->GetViewCtrl()->Redraw(-2, nMode, 1);
}

CRoNavi* roMaskableNavi(CRoCommand* pCommand) {
  if (pCommand == nullptr || !CCadCommand::IsCadCommand(pCommand)) return nullptr;
  CRoNavi* navi = static_cast<CCadCommand*>(pCommand)->GetNavi();
  if (navi == nullptr || navi->GetElemMask().GetEtype(1) == 0 || !navi->IsElemMaskEnable()) return nullptr;
  return navi;
}

void roRetargetNavi(CRoNavi* pNavi, unsigned long dwKinds, unsigned long dwLevel) {
  if (pNavi == nullptr) return;
  const unsigned short mode = pNavi->GetTarget();
  const SchElemEntryCheckFunc check = pNavi->GetSchElemEntryCheckFunc();
  const int enabled = pNavi->IsElemMaskEnable();
  pNavi->SetTarget(mode, dwKinds, dwLevel);
  pNavi->SetSchElemEntryCheckFunc(check);
  pNavi->ElemMaskEnable(enabled);
}

// ---- CCadDrawMask

int CCadDrawMask::OnRun() {
  CCadCommand::OnRun();
  CRoFig* fig = GetCadFig();
  CRoElemMask mask;
  if (!roGetDrawMask(fig, &mask)) return 0;
  CRoCommandResource resource(this);
  CDlgElemMask dlg(&mask, fig, this, static_cast<UINT>(GetMenuID()));
  dlg.m_bDrawMask = 1;
  if (dlg.DoModal() != IDOK) return 0;
  roSetDrawMask(fig, mask);
  roGetCommandManager()->OnNotifyUIControl(9, 0, 0);
  roRedrawFigViews(fig, 0);
  return 0;
}

// ---- CCadElemMask

int CCadElemMask::OnRun() {
  CCadCommand::OnRun();
  CRoNavi* navi = roMaskableNavi(GetParent());
  if (navi == nullptr) return 0;
  CRoCommandResource resource(this);
  CDlgElemMask dlg(&navi->rGetElemMask(), GetCadFig(), this, static_cast<UINT>(GetMenuID()));
  unsigned long kinds = 0, level = 0;
  navi->GetTarget(&kinds, &level);
  dlg.m_dwTargetKinds = kinds;
  dlg.m_dwTargetOptions = level;
  if (dlg.DoModal() != IDOK) return 0;
  roRetargetNavi(navi, dlg.m_dwTargetKinds, dlg.m_dwTargetOptions);
  return 0;
}

void CCadElemMask::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  if (manager->IsRunningCommand(pRuntime->GetMenuID())) {
    pCmdUI->SetCheck(1);
    pCmdUI->Enable(TRUE);
    return;
  }
  pCmdUI->SetCheck(0);
  CRoCommand* active = roGetActiveCommand(1);
  bool enable = false;
  if (active != nullptr) {
    const int level = pRuntime->GetMenuLevel();
    if (active->GetMenuLevel() == level)
      enable = roMaskableNavi(active->GetParent()) != nullptr;
    else
      enable = active->GetMenuLevel() < level && roMaskableNavi(active) != nullptr;
  }
  pCmdUI->Enable(enable ? TRUE : FALSE);
}

// ---- CCadDrawMaskAllON

int CCadDrawMaskAllON::OnRun() {
  CCadCommand::OnRun();
  CRoFig* fig = GetCadFig();
  CRoElemMask mask;
  if (!roGetDrawMask(fig, &mask)) return 0;
  mask.SetBitAllOn(0);
  roSetDrawMask(fig, mask);
  roGetCommandManager()->OnNotifyUIControl(9, 0, 0);
  roRedrawFigViews(fig, 1);
  return 0;
}

void CCadDrawMaskAllON::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  if (roGetCommandManager()->IsRunningCommand(pRuntime->GetMenuID())) {
    pCmdUI->SetCheck(1);
    pCmdUI->Enable(TRUE);
    return;
  }
  pCmdUI->SetCheck(0);
  CRoCommand* active = roGetCommandManager()->GetActiveCommand();
  CRoFig* fig = nullptr;
  if (active != nullptr && CCadCommand::IsCadCommand(active)) fig = static_cast<CCadCommand*>(active)->GetCadFig();
  if (fig == nullptr && roGetFigManager() != nullptr) fig = roGetFigManager()->GetActive();
  CRoElemMask mask;
  pCmdUI->Enable(roGetDrawMask(fig, &mask) && !mask.CompInit() ? TRUE : FALSE);
}
