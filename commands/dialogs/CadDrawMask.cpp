#include "dialogs/CadDrawMask.h"

#include <cstring>
#include <vector>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoNavi.h"
#include "dialogs/DlgElemMask.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "search/RoElemMask.h"
#include "ui/uiframe.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadDrawMask, CCadCommand)
IMPLEMENT_DYNCREATE(CCadElemMask, CCadCommand)
IMPLEMENT_DYNCREATE(CCadDrawMaskAllON, CCadCommand)

namespace CadDrawMask_detail {

// Seam: a drawing keeps only the words of its display mask's current set;
// the node kinds and names the mask commands switch live here, beside the
// words they were set with, until the drawing keeps a whole CRoElemMask (and
// its views test node kinds). A drawing whose words changed elsewhere, or
// that closed, loses its entry.
struct KeptMask {
  const CRoFig* fig;
  ElemMask words;
  CRoElemMask mask;
};

std::vector<KeptMask>& Kept() {
  static std::vector<KeptMask> kept;
  return kept;
}

ElemMask WordsOf(const CRoFig* fig) {
  ElemMask words;
  std::memcpy(&words, fig->GetFigInt()->GetDrawMask(), sizeof words);
  return words;
}

// The entry of a drawing, after dropping those of closed drawings and stale ones.
KeptMask* Find(const CRoFig* fig) {
  CRoFigManager* figs = roGetFigManager();
  std::erase_if(Kept(), [&](const KeptMask& k) {
    if (figs == nullptr || figs->GetIndex(const_cast<CRoFig*>(k.fig)) < 0) return true;
    const ElemMask now = WordsOf(k.fig);
    return std::memcmp(&now, &k.words, sizeof now) != 0;
  });
  for (KeptMask& k : Kept())
    if (k.fig == fig) return &k;
  return nullptr;
}

}  // namespace CadDrawMask_detail

using namespace CadDrawMask_detail;

bool roGetDrawMask(const CRoFig* pFig, CRoElemMask* pMask) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr || pMask == nullptr) return false;
  if (const KeptMask* kept = Find(pFig)) {
    *pMask = kept->mask;
    return true;
  }
  pMask->SetBitAllOn(1);
  const ElemMask current = WordsOf(pFig);
  pMask->SetElemMask(&current);
  return true;
}

void roSetDrawMask(CRoFig* pFig, const CRoElemMask& mask) {
  if (pFig == nullptr || pFig->GetFigInt() == nullptr) return;
  ElemMask current;
  mask.GetElemMask(&current);
  pFig->GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&current));
  KeptMask* kept = Find(pFig);
  if (kept == nullptr) {
    Kept().push_back(KeptMask{pFig, WordsOf(pFig), mask});
    return;
  }
  kept->words = WordsOf(pFig);
  kept->mask = mask;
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
