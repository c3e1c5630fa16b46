#include "view/CadDrawSync.h"

#include <algorithm>

#include "afx/afxcoll.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "ui/uiframe.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

IMPLEMENT_DYNAMIC(CCadDrawSyncBase, CRoCommand)
IMPLEMENT_DYNCREATE(CCadDrawAllSync, CCadDrawSyncBase)
IMPLEMENT_DYNCREATE(CCadDrawRegistSync, CCadDrawSyncBase)
IMPLEMENT_DYNCREATE(CCadDrawRemoveSync, CCadDrawSyncBase)
IMPLEMENT_DYNCREATE(CCadDrawWaitSync, CCadDrawSyncBase)
IMPLEMENT_DYNAMIC(CCadDrawViewArrange, CCadDrawSyncBase)
IMPLEMENT_DYNCREATE(CCadDrawViewArrangeLeft, CCadDrawViewArrange)
IMPLEMENT_DYNCREATE(CCadDrawViewArrangeRight, CCadDrawViewArrange)
IMPLEMENT_DYNCREATE(CCadDrawViewArrangeTop, CCadDrawViewArrange)
IMPLEMENT_DYNCREATE(CCadDrawViewArrangeBottom, CCadDrawViewArrange)
IMPLEMENT_DYNCREATE(CCadDrawViewIconRestore, CCadDrawSyncBase)

namespace {

void Status(LPCSTR text) { roGetCommandManager()->OnOutputStatusString(text, 0); }

// The active drawing's active view.
CRoView* ActiveView() {
  CRoFig* fig = roGetFigActive();
  CRoViewCtrl* views = fig != nullptr ? fig->GetViewCtrl() : nullptr;
  return views != nullptr ? views->GetView(views->GetActive()) : nullptr;
}

// The views of the ring that starts at the view, the view first.
std::vector<CRoView*> RingOf(CRoView* first) {
  std::vector<CRoView*> ring;
  if (first == nullptr) return ring;
  ring.push_back(first);
  for (CRoView* v = first->GetSyncView(); v != nullptr && v != first; v = v->GetSyncView()) ring.push_back(v);
  return ring;
}

// The overview pane records the windows of the views and shows them side by side.
void TellOverview(const std::vector<CRoView*>& views) {
  CObArray array;
  for (CRoView* v : views) array.Add(v);
  brask::ScopedToken token(&array, CAD_SYNC_VIEWS_TOKEN);
  roGetCommandManager()->OnNotifyUIControl(7, 101, token.get());
}

CMDIFrameWnd* MainFrame() { return DYNAMIC_DOWNCAST(CMDIFrameWnd, roGetCommandManager()->GetActiveFrame(0)); }

}  // namespace

std::vector<HWND> roDrawingWindows() {
  std::vector<HWND> windows;
  CRoFigManagerHost* host = CRoFigManager::GetHost();
  if (host == nullptr) return windows;
  std::vector<CDocument*> docs;
  host->GetDocuments(docs);
  for (CDocument* doc : docs) {
    std::vector<HWND> own;
    host->GetViewWindows(doc, own);
    for (HWND h : own)
      if (h != nullptr && CRoView::GetView(h) != nullptr) windows.push_back(h);
  }
  return windows;
}

int roSyncViews(const std::vector<CRoView*>& views) {
  if (views.size() < 2 || views.front() == nullptr) return 0;
  CRoView* first = views.front();
  DRect area{};
  first->GetArea(nullptr, &area, nullptr, 0);
  for (size_t i = 1; i < views.size(); ++i) {
    CRoView* v = views[i];
    if (v == nullptr || v == first) continue;
    // Out of any ring first, so that taking the area moves no other view.
    v->RemoveSyncView(1);
    v->SetArea(nullptr, &area, nullptr, 0);
    first->SetSyncView(v, 1);
  }
  CRoView::EnableSyncView(1, 1);
  const std::vector<CRoView*> ring = RingOf(first);
  TellOverview(ring);
  return static_cast<int>(ring.size());
}

// ---- Update

void CCadDrawSyncBase::UpdateWindows(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI, bool bMore) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  const int id = pRuntime->GetMenuID();
  const bool running = manager->IsRunningCommand(id) != 0;
  pCmdUI->SetCheck(running ? 1 : 0);
  pCmdUI->Enable(running || (bMore && manager->IsEnableCommand(id) && roDrawingWindows().size() >= 2) ? TRUE : FALSE);
}

void CCadDrawAllSync::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateWindows(pRuntime, pCmdUI, true);
}

void CCadDrawRemoveSync::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateWindows(pRuntime, pCmdUI, CRoView::IsEnableSyncView(1) != 0);
}

void CCadDrawWaitSync::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateWindows(pRuntime, pCmdUI, CRoView::IsEnableSyncView(1) != 0);
  if (pCmdUI != nullptr) pCmdUI->SetCheck(CRoView::IsEnableSyncView(0) ? 0 : 1);
}

void CCadDrawViewArrangeLeft::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  UpdateWindows(pRuntime, pCmdUI, true);
}

void CCadDrawViewIconRestore::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pRuntime == nullptr || pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  CMDIFrameWnd* frame = MainFrame();
  bool iconic = false;
  if (frame != nullptr)
    for (HWND h : frame->MDIGetChildren()) iconic = iconic || ::IsIconic(h) != 0;
  pCmdUI->SetCheck(manager->IsRunningCommand(pRuntime->GetMenuID()) ? 1 : 0);
  pCmdUI->Enable(iconic ? TRUE : FALSE);
}

// ---- Synchronisation

int CCadDrawAllSync::OnRun() {
  CRoView* active = ActiveView();
  std::vector<CRoView*> views;
  if (active != nullptr) views.push_back(active);
  for (HWND h : roDrawingWindows()) {
    CRoView* v = CRoView::GetView(h);
    if (v != nullptr && std::find(views.begin(), views.end(), v) == views.end()) views.push_back(v);
  }
  if (active == nullptr || views.size() < 2) {
    Status("同期する図面ウィンドウが２つ以上ありません。");
    return 0;
  }
  CRoView::RemoveAllSyncView(nullptr, 1);
  roSyncViews(views);
  return 0;
}

int CCadDrawRegistSync::OnRun() {
  CRoView* base = ActiveView();
  if (base == nullptr || base->GetWindow() == nullptr || roDrawingWindows().size() < 2) {
    Status("同期する図面ウィンドウが２つ以上ありません。");
    return 0;
  }
  m_hBase = base->GetWindow();
  SetStatusString("アクティブな図面に同期させる図面ウィンドウをクリックして下さい。");
  return 1;
}

int CCadDrawRegistSync::OnLButtonDown(CWnd* pWnd, UINT, CPoint) {
  CRoView* base = CRoView::GetView(m_hBase);
  CRoView* view = pWnd != nullptr ? CRoView::GetView(pWnd->m_hWnd) : nullptr;
  if (base == nullptr) {
    DoExit();
    return 0;
  }
  if (view == nullptr || view == base) {
    SetStatusString("同期させる他の図面ウィンドウをクリックして下さい。");
    return 0;
  }
  if (base->IsSyncView(view)) {
    view->RemoveSyncView(1);
  } else {
    DRect area{};
    base->GetArea(nullptr, &area, nullptr, 0);
    view->RemoveSyncView(1);
    view->SetArea(nullptr, &area, nullptr, 0);
    base->SetSyncView(view, 1);
    CRoView::EnableSyncView(1, 1);
  }
  view->Redraw(0, 0);
  return 0;
}

int CCadDrawRegistSync::Terminate() {
  // The windows registered stand side by side in the overview's record.
  const std::vector<CRoView*> ring = RingOf(CRoView::GetView(m_hBase));
  if (ring.size() >= 2) TellOverview(ring);
  return CCadDrawSyncBase::Terminate();
}

int CCadDrawRemoveSync::OnRun() {
  CRoView::RemoveAllSyncView(nullptr, 1);
  TellOverview({});
  return 0;
}

int CCadDrawWaitSync::OnRun() {
  CRoView::EnableSyncView(CRoView::IsEnableSyncView(0) ? 0 : 1, 1);
  return 0;
}

// ---- Arrangement

CCadDrawViewArrangeLeft::CCadDrawViewArrangeLeft() : CCadDrawViewArrange(CMDIFrameWnd::mdiLeft) {}
CCadDrawViewArrangeRight::CCadDrawViewArrangeRight() : CCadDrawViewArrange(CMDIFrameWnd::mdiRight) {}
CCadDrawViewArrangeTop::CCadDrawViewArrangeTop() : CCadDrawViewArrange(CMDIFrameWnd::mdiTop) {}
CCadDrawViewArrangeBottom::CCadDrawViewArrangeBottom() : CCadDrawViewArrange(CMDIFrameWnd::mdiBottom) {}

int CCadDrawViewArrange::OnRun() {
  CMDIFrameWnd* frame = MainFrame();
  if (frame == nullptr || frame->MDITileSide(m_nSide) < 1) Status("並べる図面ウィンドウがありません。");
  return 0;
}

int CCadDrawViewIconRestore::OnRun() {
  CMDIFrameWnd* frame = MainFrame();
  if (frame == nullptr || frame->MDIRestoreIconic() < 1) Status("最小化された図面ウィンドウがありません。");
  return 0;
}
