#include "dialogs/CadLayerEdit.h"

#include <memory>

#include "command/RoApp.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "dialogs/PropFilter.h"
#include "dialogs/PropLayer.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "view/RoViewCtrl.h"

IMPLEMENT_DYNCREATE(CCadLayerEdit, CCadCommand)

namespace CadLayerEdit_detail {

// The key of the command's saved window state: below its application and
// class in the user settings.
CString RegistryPath(CRoCommand* command, const char* sub) {
  CRoApp* app = command->GetApp();
  return CRoUserProperty::GetCommandRegistryPath(app != nullptr ? app->GetRuntimeClass()->m_lpszClassName : nullptr,
                                                 command->GetRuntimeClass()->m_lpszClassName, sub);
}

}  // namespace CadLayerEdit_detail

using namespace CadLayerEdit_detail;

// ---- CRoPropertySheet

void CRoPropertySheet::AddPage(CRoLayerSheetPage* pPage, const char* title) {
  m_pages.push_back(Page{pPage, CString(title), false, nullptr});
}

bool CRoPropertySheet::IsPageCreated(int index) const {
  return index >= 0 && index < static_cast<int>(m_pages.size()) && m_pages[static_cast<size_t>(index)].created;
}

int CRoPropertySheet::ConfirmSortedOK() {
  bool sorted = false;
  for (const Page& p : m_pages) sorted = sorted || (p.created && p.page->GetSortColumn() >= 0);
  if (!sorted) return 1;
  const int answer = ::MessageBoxA(nullptr,
                                   "ソート表示していますが、現在の並び順で登録してもよろしいですか？\n"
                                   "「いいえ」を指定した場合はソート前の順で登録します。",
                                   "操作確認", MB_YESNOCANCEL | MB_ICONWARNING);
  if (answer == IDCANCEL) return 0;
  if (answer == IDNO)
    for (const Page& p : m_pages)
      if (p.created && p.page->GetSortColumn() >= 0) p.page->Unsort();
  return 1;
}

// ---- CCadLayerEdit

int CCadLayerEdit::OnRun() {
  CRoFig* fig = GetCadFig();
  if (fig == nullptr && roGetFigManager() != nullptr) fig = roGetFigManager()->GetActive();
  CRoLayerCtrl* live = fig != nullptr ? fig->GetLayerCtrl() : nullptr;
  if (live == nullptr) return 0;
  CRoCommandResource resource(this);
  CPropLayer layerPage;
  CPropFilter filterPage;
  CRoPropertySheet sheet("レイヤ設定");
  live->Modify(-1);
  std::unique_ptr<CRoLayerCtrl> work(static_cast<CRoLayerCtrl*>(RUNTIME_CLASS(CRoLayerCtrl)->CreateObject()));
  work->Copy(*live, 0xFFFF);
  CRoLayerSheetPage* pages[2] = {&layerPage, &filterPage};
  const char* subs[2] = {"PropSheetInfo\\PageLayer", "PropSheetInfo\\PageFilter"};
  for (int i = 0; i < 2; ++i) {
    pages[i]->SetFig(fig);
    pages[i]->SetLayerCtrl(work.get());
    pages[i]->SetHelpID(GetMenuID());
    pages[i]->SetRegistryPath(RegistryPath(this, subs[i]));
  }
  sheet.AddPage(&layerPage, "レイヤ情報");
  sheet.AddPage(&filterPage, "フィルタ情報");
  sheet.SetRegistryPath(RegistryPath(this, "PropSheetInfo"));
  CPropFilter::s_nSortColumn = -1;
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  if (set != nullptr) set->StartUndoBlock(GetCommandName());
  if (sheet.DoModal() == IDOK) FinishOK(fig, *work, layerPage, filterPage.m_bApplied);
  if (set != nullptr) set->EndUndoBlock(nullptr);
  return 0;
}

void CCadLayerEdit::FinishOK(CRoFig* pFig, const CRoLayerCtrl& work, const CPropLayer& layers, int bFiltersApplied) {
  CRoLayerCtrl* live = pFig != nullptr ? pFig->GetLayerCtrl() : nullptr;
  if (live == nullptr) return;
  // The filters are written when the filter page took them or a layer
  // dialog's OK changed memberships; else the drawing keeps its own. Layers
  // and filters go as one table record: the layers alone would drop the
  // filters' added layers.
  if (bFiltersApplied || layers.m_bMembershipChanged) {
    live->Update(work, CRoLayerCtrl::COPY_LAYERS | CRoLayerCtrl::COPY_FILTERS);
  } else {
    CRoLayerCtrl layersOnly;
    layersOnly.Copy(work, 0xFFFF);
    layersOnly.Copy(*live, CRoLayerCtrl::COPY_FILTERS);
    live->Update(layersOnly, CRoLayerCtrl::COPY_LAYERS | CRoLayerCtrl::COPY_FILTERS);
  }
  if (layers.m_bScaleChanged)
    if (CRoDtbCtrl* set = pFig->GetDtbCtrl()) set->ResetSegmap();
  live->Modify(-1);
  if (CRoViewCtrl* vc = pFig->GetViewCtrl()) {
    vc->ResetImage(-2);
    vc->Redraw(-2, 0, 1);
  }
  if (CRoCommandManager* manager = roGetCommandManager()) manager->OnNotifyUIControl(2, 8, 0);
  live->SetModifiedFlag(1);
}
