#include "OcxMainFrame.h"

#include <algorithm>
#include <vector>

#include "BraskViewCtrl.h"
#include "OcxChildFrame.h"
#include "OcxView.h"
#include "ProgramTexts.h"
#include "ProgramToolBars.h"
#include "ViewerDoc.h"
#include "ViewerOCXApp.h"
#include "base/RoPathString.h"
#include "command/RoApp.h"
#include "command/RoCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "file/dialogs/RoFileBrowser.h"
#include "ui/uidock.h"

IMPLEMENT_DYNAMIC(COcxMainFrame, CMainFrame)

namespace {
// The longest file name a drop hands over; a longer one is not opened cut short.
constexpr int kMaxDropName = 259;

int& LastOpenFilterIndex() {
  static int index = 0;
  return index;
}

bool IsWindowCommand(UINT nID) {
  switch (nID) {
    case ID_OCX_ARRANGE:
    case ID_OCX_CASCADE:
    case ID_OCX_TILE:
    case ID_OCX_TILE_HORZ:
    case ID_OCX_TILE_VERT:
    case ID_OCX_CLOSE_ALL:
    case ID_OCX_CLOSE_TAB:
    case ID_OCX_CLOSE_OTHERS:
    case ID_OCX_SORT_TABS:
    case ID_OCX_MDI_TABS_SHOW:
    case ID_OCX_MDI_TABS_TOP:
    case ID_OCX_MDI_TABS_BOTTOM:
      return true;
    default:
      return false;
  }
}
}  // namespace

COcxMainFrame::COcxMainFrame() = default;

COcxMainFrame::~COcxMainFrame() {
  if (GetPseudoMaximizedChild() != nullptr && GetPseudoMaximizedChild()->GetOcxMainFrame() == this)
    SetPseudoMaximizedChild(nullptr);
  if (auto* app = GetOcxApp(); app != nullptr && app->GetOcxMainFrame() == this) app->SetMainFrame(nullptr);
  if (m_hAccelTable != nullptr) ::DestroyAcceleratorTable(m_hAccelTable);
  m_hAccelTable = nullptr;
  if (m_pCtrl != nullptr && m_pCtrl->m_pMainFrame == this) m_pCtrl->m_pMainFrame = nullptr;
  m_pCtrl = nullptr;
}

std::unique_ptr<CChildFrame> COcxMainFrame::NewChildFrame() { return std::make_unique<COcxChildFrame>(this); }

COcxChildFrame* COcxMainFrame::GetOcxChild(int nIndex) const { return dynamic_cast<COcxChildFrame*>(GetChild(nIndex)); }

COcxChildFrame* COcxMainFrame::GetActiveOcxChild() const { return dynamic_cast<COcxChildFrame*>(MDIGetActive()); }

CViewerDoc* COcxMainFrame::GetActiveDocument() const {
  CFrameWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  return view ? dynamic_cast<CViewerDoc*>(view->GetDocument()) : nullptr;
}

int COcxMainFrame::MakeActive(BOOL bChangeDocument) {
  CRoCommandManager* manager = roGetCommandManager();
  if (!manager->IsFrame(this)) return 0;
  if (manager->GetActiveFrame(0) == this && !bChangeDocument) return 0;
  CFrameWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  manager->AddFrame(this);
  if (auto* app = GetOcxApp()) app->SetMainFrame(this);
  if (auto* ocxView = dynamic_cast<COcxView*>(view)) ocxView->OnActivateView(TRUE, ocxView, nullptr);
  return 1;
}

int COcxMainFrame::PseudoMaximize(COcxChildFrame* pChild, BOOL bMaximize) {
  return pChild != nullptr ? pChild->PseudoMaximize(bMaximize) : 0;
}

void COcxMainFrame::RecalcLayout(BOOL bNotify) {
  CMainFrame::RecalcLayout(bNotify);
  // A pseudo-maximised active child follows the client area.
  if (COcxChildFrame* child = GetActiveOcxChild(); child != nullptr && child->IsPseudoMaximized())
    child->PseudoMaximize(TRUE);
}

void COcxMainFrame::OnChildActivated(QMdiSubWindow* pSub) {
  if (m_bClosing) return;
  COcxChildFrame* previous = GetActiveOcxChild();
  CMainFrame::OnChildActivated(pSub);
  COcxChildFrame* active = GetActiveOcxChild();
  if (active == nullptr || active == previous) return;
  const int closedMaximized = m_bMaximizeNextActivated;
  m_bMaximizeNextActivated = 0;
  // The pseudo-maximised state moves with the activation.
  if (previous == nullptr) {
    if (active->IsPseudoMaximized() || active->m_bMaximizeOnActivate || closedMaximized) active->PseudoMaximize(TRUE);
  } else if (previous->IsPseudoMaximized()) {
    previous->PseudoMaximize(FALSE);
    active->PseudoMaximize(TRUE);
  } else if (active->IsPseudoMaximized()) {
    active->PseudoMaximize(FALSE);
  }
  if (auto* view = dynamic_cast<COcxView*>(active->GetView())) view->OnActivateView(TRUE, view, nullptr);
  RefreshMenuBar();
}

// ---------------------------------------------------------------------------
// Commands

BOOL COcxMainFrame::OnCommand(UINT nID) {
  auto* app = GetOcxApp();
  if (IsWindowCommand(nID)) {
    CCmdUI state;
    state.m_nID = nID;
    OnUpdateCommand(&state);
    if (state.m_bEnableChanged && !state.m_bEnabled) return TRUE;
    ArrangeWindows(nID);
    return TRUE;
  }
  if (nID >= ID_OCX_TOOLBAR_FIRST && nID <= ID_OCX_TOOLBAR_LAST) {
    const std::vector<CRoControlBar*> bars = GetApplicationToolBars();
    const size_t index = nID - ID_OCX_TOOLBAR_FIRST;
    if (index < bars.size()) {
      bars[index]->ShowControlBar(!bars[index]->IsVisible());
      RecalcLayout();
    }
    return TRUE;
  }
  switch (nID) {
    case ID_OCX_FILE_OPEN:
      OnFileOpen();
      return TRUE;
    case ID_OCX_APP_ABOUT:
      if (app) app->OnAppAbout();
      return TRUE;
    case ID_OCX_CUSTOMIZE:
      roGetCommandManager()->TerminateAll();
      if (app) app->OnCustomize();
      return TRUE;
    case ID_OCX_FILE_SAVE:
    case ID_OCX_FILE_SAVE_AS:
      // The document's save goes through its save-as dialog.
      if (CViewerDoc* doc = GetActiveDocument()) doc->OnFileSaveAs();
      return TRUE;
    case ID_APP_EXIT:
      // The control cannot end its host.
      return TRUE;
    case ID_FILE_CLOSE:
      CloseOcxChild(GetActiveOcxChild());
      return TRUE;
    default:
      break;
  }
  return CMainFrame::OnCommand(nID);
}

std::vector<CRoControlBar*> COcxMainFrame::GetApplicationToolBars() {
  std::vector<CRoControlBar*> bars;
  for (CRoApp* app : roGetCommandManager()->GetApps())
    for (CRoControlBar* bar : dravelin::ToolBars().GetBars(app, this))
      if (bar != nullptr && bar->GetKind() == CRoControlBar::kToolBar) bars.push_back(bar);
  return bars;
}

BOOL COcxMainFrame::OnUpdateCommand(CCmdUI* pCmdUI) {
  const UINT nID = pCmdUI->m_nID;
  if (nID >= ID_OCX_TOOLBAR_FIRST && nID <= ID_OCX_TOOLBAR_LAST) {
    const std::vector<CRoControlBar*> bars = GetApplicationToolBars();
    const size_t index = nID - ID_OCX_TOOLBAR_FIRST;
    pCmdUI->Enable(index < bars.size());
    pCmdUI->SetCheck(index < bars.size() && bars[index]->IsVisible() ? 1 : 0);
    return TRUE;
  }
  if (!IsWindowCommand(nID)) return FALSE;
  if (MDIGetActive() == nullptr) {
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  switch (nID) {
    case ID_OCX_CLOSE_OTHERS:
    case ID_OCX_SORT_TABS:
    case ID_OCX_ARRANGE:
    case ID_OCX_CASCADE:
    case ID_OCX_TILE:
    case ID_OCX_TILE_HORZ:
    case ID_OCX_CLOSE_ALL:
      pCmdUI->Enable(GetChildCount() > 1);
      break;
    case ID_OCX_MDI_TABS_SHOW:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(m_bTabsHidden ? 0 : 1);
      break;
    case ID_OCX_MDI_TABS_TOP:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(m_bTabsBottom ? 0 : 1);
      break;
    case ID_OCX_MDI_TABS_BOTTOM:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(m_bTabsBottom ? 1 : 0);
      break;
    default:
      pCmdUI->Enable(TRUE);
      break;
  }
  return TRUE;
}

CString COcxMainFrame::GetMessageString(UINT nID) const {
  CRoCommandManager* manager = roGetCommandManager();
  CString text;
  if (nID == ID_OCX_IDLE_MESSAGE) {
    if (CRoCommand* command = manager->GetActiveCommand())
      if (LPCSTR status = command->GetStatusString()) text = status;
  } else if (nID >= ROID_COMMAND_FIRST && nID <= ROID_COMMAND_LAST) {
    if (CRoCommandRuntime* runtime = manager->GetRuntime(static_cast<int>(nID)))
      if (LPCSTR menu = runtime->GetString(1)) text = menu;
  } else if (nID >= ROID_APP_FIRST && nID <= ROID_APP_LAST) {
    if (CRoApp* app = manager->GetApp(static_cast<int>(nID)))
      if (LPCSTR first = app->GetString(1)) text = first;
  }
  return text;
}

void COcxMainFrame::OnIdleUpdateCmdUI() {
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommand* command = manager->GetActiveCommand();
  CString name;
  if (command != nullptr)
    if (LPCSTR commandName = command->GetCommandName()) name = commandName;
  if (name != m_strLastCommand) {
    m_strLastCommand = name;
    SetPaneText(ID_OCX_PANE_COMMAND, name);
  }
  CViewerDoc* doc = GetActiveDocument();
  CRoFig* fig = doc ? doc->GetFig() : nullptr;
  CString count;
  if (fig != nullptr && fig->GetDtbCtrl() != nullptr) {
    CRoDtbCtrl* stores = fig->GetDtbCtrl();
    count.Format("%d", stores->GetRecordCount(stores->GetActiveDtbNo()));
  }
  if (count != m_strLastCount) {
    m_strLastCount = count;
    SetPaneText(ID_OCX_PANE_COUNT, count);
  }
  if (fig == nullptr) {
    SetPaneText(ID_OCX_PANE_1, "");
    SetPaneText(ID_OCX_PANE_2, "");
  }
}

int COcxMainFrame::OnFileOpen() {
  roGetCommandManager()->TerminateAll();
  CRoFileBrowser browser(this);
  browser.SetHelpID(ID_OCX_FILE_OPEN);
  browser.SetBrowsCondition(0x4000204);
  browser.SetPluginMask(1);
  browser.SetRegistryKey("FigOpenSave", LastOpenFilterIndex());
  browser.SetFolder(nullptr);
  if (browser.DoModal() != IDOK) return 0;
  auto* app = GetOcxApp();
  if (app == nullptr) return 0;
  int opened = 0;
  for (int i = 0; i < browser.GetFileCount(); ++i) {
    const char* path = browser.GetFilePath(i);
    if (path == nullptr) continue;
    const CString name = path;
    auto* doc = dynamic_cast<CViewerDoc*>(app->OpenDocumentFile(name));
    if (doc == nullptr) break;
    ++opened;
    if (doc->GetFig() != nullptr) doc->SetPathName(name, TRUE);
  }
  return opened;
}

// ---------------------------------------------------------------------------
// Dropped files

int COcxMainFrame::AskDropFile(LPCSTR lpszPathName) {
  return m_pCtrl != nullptr ? m_pCtrl->FireOnAppDropFile(lpszPathName) : 1;
}

int COcxMainFrame::OnDropFiles(const CStringArray& names) {
  MakeActive(TRUE);
  CStringArray ordered;
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (!names[i].IsEmpty() && names[i].GetLength() <= kMaxDropName) ordered.Add(names[i]);
  if (ordered.GetSize() > 1) CRoPathString::SortFileName(&ordered);
  auto* app = GetOcxApp();
  if (app == nullptr) return 0;
  app->SetMainFrame(this);
  int opened = 0;
  for (INT_PTR i = 0; i < ordered.GetSize(); ++i) {
    if (AskDropFile(ordered[i]) == 0) break;
    if (app->OpenDocumentFile(ordered[i]) != nullptr) ++opened;
  }
  return opened;
}

// ---------------------------------------------------------------------------
// Closing

BOOL COcxMainFrame::CanCloseDocuments() {
  std::vector<CViewerDoc*> docs;
  for (int i = 0; i < GetChildCount(); ++i)
    if (CViewerEXEView* view = GetChild(i)->GetView())
      if (auto* doc = dynamic_cast<CViewerDoc*>(view->GetDocument());
          doc != nullptr && std::find(docs.begin(), docs.end(), doc) == docs.end())
        docs.push_back(doc);
  for (CViewerDoc* doc : docs)
    if (!doc->SaveModified()) return FALSE;
  return TRUE;
}

BOOL COcxMainFrame::OnClose() {
  if (m_bClosing) return TRUE;
  if (!CanCloseDocuments()) return FALSE;
  m_bClosing = 1;
  CRoCommandManager* manager = roGetCommandManager();
  manager->TerminateAll();
  if (manager->IsFrame(this)) {
    manager->ChangeApp(-1, 1);
    manager->OnDestroyFrame(this);
  }
  while (GetChildCount() > 0) GetChild(GetChildCount() - 1)->OnClose();
  manager->RemoveFrame(this);
  dravelin::ToolBars().ForgetFrame(this);
  if (auto* app = GetOcxApp(); app != nullptr && app->GetOcxMainFrame() == this) app->SetMainFrame(nullptr);
  return TRUE;
}
