#include "OcxMainFrame.h"

#include <algorithm>
#include <vector>

#include "BraskViewCtrl.h"
#include "MarkupBox.h"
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
#include "command/RoOverlapFrame.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoFileBrowser.h"
#include "settings/RoSystemEnv.h"
#include "ui/uidock.h"
#include "ui/uimenu.h"

IMPLEMENT_DYNAMIC(COcxMainFrame, CMainFrame)

namespace {
// The longest file name a drop hands over; a longer one is not opened cut short.
constexpr int kMaxDropName = 259;

bool IsWindowCommand(UINT nID) {
  switch (nID) {
    case ID_OCX_DTB_TABS_SHOW:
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
// The bit of the allowed group commands that enables a group command; 0 for other ids.
UINT GroupCommandBit(UINT nID) {
  switch (nID) {
    case ID_OCX_MDI_NEW_VERT_GROUP:
      return 0x1;
    case ID_OCX_MDI_NEW_HORZ_GROUP:
      return 0x2;
    case ID_OCX_MDI_MOVE_PREV_GROUP:
      return 0x4;
    case ID_OCX_MDI_MOVE_NEXT_GROUP:
      return 0x8;
    case ID_OCX_MDI_TABBED_DOCUMENT:
      return 0x10;
    default:
      return 0;
  }
}

// The frame's own status prompts.
struct Prompt {
  UINT id;
  const char* text;
};
constexpr Prompt kPrompts[] = {
    {ID_OCX_FILE_OPEN, "既存の図面を開きます"},
    {ID_OCX_APP_ABOUT, "プログラム情報、バージョン、著作権を表示します"},
    {ID_OCX_CUSTOMIZE, "ツールバーとメニューをカスタマイズします"},
    {ID_OCX_NEW_WINDOW, "作業中の図面を表示するウィンドウをもう 1 つ開きます"},
    {ID_OCX_CASCADE, "ウィンドウを重ねて表示します"},
    {ID_OCX_TILE, "ウィンドウを並べて表示します"},
    {ID_OCX_TILE_HORZ, "ウィンドウを上下に並べて表示します"},
    {ID_OCX_TILE_VERT, "ウィンドウを左右に並べて表示します"},
    {ID_OCX_ARRANGE, "ウィンドウの下にアイコンを整列します"},
    {ID_OCX_CLOSE_ALL, "すべてのウィンドウを閉じます"},
    {ID_OCX_WINDOWS_DIALOG, "開いているウィンドウの一覧を表示します"},
    {ID_OCX_MDI_NEW_VERT_GROUP, "作業中のウィンドウで新しい垂直タブ グループを作ります"},
    {ID_OCX_MDI_NEW_HORZ_GROUP, "作業中のウィンドウで新しい水平タブ グループを作ります"},
    {ID_OCX_MDI_MOVE_PREV_GROUP, "作業中のウィンドウを前のタブ グループへ移します"},
    {ID_OCX_MDI_MOVE_NEXT_GROUP, "作業中のウィンドウを次のタブ グループへ移します"},
    {ID_OCX_MDI_TABS_SHOW, "ウィンドウのタブを表示または非表示にします"},
    {ID_OCX_DTB_TABS_SHOW, "部分図のタブを表示または非表示にします"},
    {ID_OCX_MDI_TABS_TOP, "タブをウィンドウの上に並べます"},
    {ID_OCX_MDI_TABS_BOTTOM, "タブをウィンドウの下に並べます"},
    {ID_OCX_CLOSE_TAB, "作業中のタブを閉じます"},
    {ID_OCX_CLOSE_OTHERS, "作業中のタブ以外をすべて閉じます"},
    {ID_OCX_SORT_TABS, "タブを名前の順に並べ替えます"},
};
constexpr char kPromptWindow[] = "このウィンドウをアクティブにします";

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

int COcxMainFrame::MakeActive(BOOL bChangeDocument, BOOL bFromView) {
  BecomeActiveWindow();
  CRoCommandManager* manager = roGetCommandManager();
  if (!manager->IsFrame(this)) return 0;
  if (manager->GetActiveFrame(0) == this && !bChangeDocument) return 0;
  CFrameWnd* child = MDIGetActive();
  CView* view = child ? child->GetActiveView() : nullptr;
  manager->AddFrame(this);
  if (view != nullptr && bChangeDocument) {
    // The active window's drawing is announced as the current one again.
    CDocument* doc = view->GetDocument();
    manager->OnPreChangeDocument(doc);
    if (auto* viewerDoc = dynamic_cast<CViewerEXEDoc*>(doc); viewerDoc != nullptr && viewerDoc->GetFig() != nullptr)
      roGetFigManager()->SetActive(viewerDoc->GetFig());
    manager->OnChangedDocument(doc);
  }
  if (auto* app = GetOcxApp()) app->SetMainFrame(this);
  if (auto* ocxView = dynamic_cast<COcxView*>(view); ocxView != nullptr && !bFromView) {
    ocxView->OnActivateView(TRUE, ocxView, ocxView);
    if (ocxView->GetSafeHwnd() != nullptr) ::SetFocus(ocxView->GetSafeHwnd());
  }
  manager->OnActivateView(1, view, view);
  return 1;
}

int COcxMainFrame::PseudoMaximize(COcxChildFrame* pChild, BOOL bMaximize) {
  return pChild != nullptr ? pChild->PseudoMaximize(bMaximize) : 0;
}

void COcxMainFrame::RecalcLayout(BOOL bNotify) {
  CMainFrame::RecalcLayout(bNotify);
  if (!m_groups.empty()) {
    LayoutTabGroups();
    return;
  }
  // A pseudo-maximised active child follows the client area.
  if (COcxChildFrame* child = GetActiveOcxChild(); child != nullptr && child->IsPseudoMaximized())
    child->PseudoMaximize(TRUE);
}

void COcxMainFrame::OnSizeMDIClient() {
  if (!m_groups.empty()) {
    LayoutTabGroups();
    return;
  }
  if (COcxChildFrame* child = GetActiveOcxChild(); child != nullptr && child->IsPseudoMaximized())
    child->PseudoMaximize(TRUE);
}

void COcxMainFrame::OnChildActivated(QMdiSubWindow* pSub) {
  if (m_bClosing) return;
  COcxChildFrame* previous = GetActiveOcxChild();
  CMainFrame::OnChildActivated(pSub);
  COcxChildFrame* active = GetActiveOcxChild();
  if (active == nullptr || active == previous) return;
  if (!m_groups.empty()) {
    // In tab groups the window comes to the front of its group.
    if (const int group = GetTabGroup(active); group >= 0) m_groupShown[size_t(group)] = active;
    LayoutTabGroups();
    if (auto* view = dynamic_cast<COcxView*>(active->GetView())) view->OnActivateView(TRUE, view, nullptr);
    return;
  }
  // A window activated as it is minimised stays an icon; the covering one stays.
  if (IsChildIconic(active)) {
    RefreshMenuBar();
    return;
  }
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
  if (GroupCommandBit(nID) != 0) {
    GroupCommand(nID);
    return TRUE;
  }
  if (nID >= ID_OCX_FIRST_MDICHILD && nID <= ID_OCX_LAST_MDICHILD) {
    if (COcxChildFrame* child = GetOcxChild(static_cast<int>(nID - ID_OCX_FIRST_MDICHILD))) ActivateChild(child);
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
  if (app != nullptr &&
      app->OnRecentCommand(
          nID, [this](LPCSTR path) { return OpenChosenFile(path); },
          [this](LPCSTR folder) { return OnFileOpen(folder); }))
    return TRUE;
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
    case ID_OCX_NEW_WINDOW:
      if (CViewerDoc* doc = GetActiveDocument()) CreateOcxChild(doc);
      return TRUE;
    case ID_OCX_WINDOWS_DIALOG:
      ShowWindowsDialog();
      return TRUE;
    case ID_OCX_MDI_CANCEL:
      // A tab dropped nowhere stays where it was.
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
  if (auto* app = GetOcxApp(); app != nullptr && app->OnUpdateRecent(pCmdUI)) return TRUE;
  if (nID >= ID_OCX_TOOLBAR_FIRST && nID <= ID_OCX_TOOLBAR_LAST) {
    const std::vector<CRoControlBar*> bars = GetApplicationToolBars();
    const size_t index = nID - ID_OCX_TOOLBAR_FIRST;
    pCmdUI->Enable(index < bars.size());
    pCmdUI->SetCheck(index < bars.size() && bars[index]->IsVisible() ? 1 : 0);
    return TRUE;
  }
  if (nID >= ID_OCX_FIRST_MDICHILD && nID <= ID_OCX_LAST_MDICHILD) {
    COcxChildFrame* child = GetOcxChild(static_cast<int>(nID - ID_OCX_FIRST_MDICHILD));
    pCmdUI->Enable(child != nullptr);
    pCmdUI->SetCheck(child != nullptr && child == GetActiveOcxChild() ? 1 : 0);
    return TRUE;
  }
  if (const UINT bit = GroupCommandBit(nID)) {
    pCmdUI->Enable((GetAllowedGroupCommands() & bit) != 0);
    return TRUE;
  }
  switch (nID) {
    case ID_OCX_NEW_WINDOW:
      pCmdUI->Enable(GetActiveDocument() != nullptr);
      return TRUE;
    case ID_OCX_WINDOWS_DIALOG:
    case ID_OCX_MDI_CANCEL:
      pCmdUI->Enable(TRUE);
      return TRUE;
    default:
      break;
  }
  if (!IsWindowCommand(nID)) return FALSE;
  if (MDIGetActive() == nullptr) {
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  switch (nID) {
    case ID_OCX_ARRANGE:
    case ID_OCX_CASCADE:
    case ID_OCX_TILE:
    case ID_OCX_TILE_HORZ:
    case ID_OCX_TILE_VERT:
      // Tabbed groups are arranged by their tabs.
      pCmdUI->Enable(GetChildCount() > 1 && !IsTabbedGroups());
      break;
    case ID_OCX_CLOSE_OTHERS:
    case ID_OCX_SORT_TABS:
    case ID_OCX_CLOSE_ALL:
      pCmdUI->Enable(GetChildCount() > 1);
      break;
    case ID_OCX_DTB_TABS_SHOW:
      pCmdUI->Enable(TRUE);
      pCmdUI->SetCheck(IsStoreTabBarVisible() ? 1 : 0);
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
    // The first string (line 0) is the status prompt.
    if (CRoCommandRuntime* runtime = manager->GetRuntime(static_cast<int>(nID)))
      if (LPCSTR first = runtime->GetString(0)) text = first;
  } else if (nID >= ROID_APP_FIRST && nID <= ROID_APP_LAST) {
    if (CRoApp* app = manager->GetApp(static_cast<int>(nID)))
      if (LPCSTR first = app->GetString(0)) text = first;
  }
  if (!text.IsEmpty()) return text;
  if (nID == ID_OCX_IDLE_MESSAGE) return CString(dravelin::TextStatusReady());
  if (nID >= ID_OCX_FIRST_MDICHILD && nID <= ID_OCX_LAST_MDICHILD) return CString(kPromptWindow);
  for (const Prompt& prompt : kPrompts)
    if (prompt.id == nID) return CString(prompt.text);
  return text;
}

void COcxMainFrame::UpdateMenuCommand(CCmdUI* pCmdUI) {
  if (!OnUpdateCommand(pCmdUI)) roGetCommandManager()->OnUpdateUI(pCmdUI);
}

void COcxMainFrame::AppendFrameMenus(CMenu* pBar) {
  CMenu window;
  window.CreatePopupMenu();
  BuildWindowMenu(&window);
  m_nWindowMenu = static_cast<int>(pBar->GetMenuItemCount());
  pBar->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(window.Detach()), "ウィンドウ(&W)");
}

void COcxMainFrame::BuildWindowMenu(CMenu* pMenu) const {
  while (pMenu->GetMenuItemCount() > 0) pMenu->DeleteMenu(0, MF_BYPOSITION);
  pMenu->AppendMenu(MF_STRING, ID_OCX_NEW_WINDOW, "新しいウィンドウを開く(&N)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_CASCADE, "重ねて表示(&C)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_TILE, "並べて表示(&T)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_TILE_HORZ, "上下に並べて表示(&H)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_TILE_VERT, "左右に並べて表示(&V)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_ARRANGE, "アイコンの整列(&A)");
  pMenu->AppendMenu(MF_SEPARATOR);
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_NEW_VERT_GROUP, "新しい垂直タブ グループ(&E)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_NEW_HORZ_GROUP, "新しい水平タブ グループ(&Z)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_MOVE_PREV_GROUP, "前のタブ グループへ移動(&P)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_MOVE_NEXT_GROUP, "次のタブ グループへ移動(&X)");
  pMenu->AppendMenu(MF_SEPARATOR);
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_TABS_SHOW, "タブを表示(&B)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_TABS_TOP, "タブを上に表示(&U)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_MDI_TABS_BOTTOM, "タブを下に表示(&D)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_SORT_TABS, "タブを並べ替え(&S)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_DTB_TABS_SHOW, "部分図タブを表示(&R)");
  pMenu->AppendMenu(MF_SEPARATOR);
  pMenu->AppendMenu(MF_STRING, ID_OCX_CLOSE_TAB, "閉じる(&O)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_CLOSE_OTHERS, "このウィンドウ以外を閉じる(&Y)");
  pMenu->AppendMenu(MF_STRING, ID_OCX_CLOSE_ALL, "すべて閉じる(&L)");
  // The drawing windows, numbered; the windows dialog lists them all.
  const int count = std::min(GetChildCount(), static_cast<int>(ID_OCX_LAST_MDICHILD - ID_OCX_FIRST_MDICHILD + 1));
  if (count > 0) pMenu->AppendMenu(MF_SEPARATOR);
  for (int i = 0; i < count; ++i) {
    CString title;
    if (COcxChildFrame* child = GetOcxChild(i)) child->GetWindowText(title);
    CString item;
    item.Format("&%d %s", i + 1, static_cast<LPCSTR>(title));
    pMenu->AppendMenu(MF_STRING | (GetOcxChild(i) == GetActiveOcxChild() ? MF_CHECKED : 0u),
                      ID_OCX_FIRST_MDICHILD + static_cast<UINT>(i), item);
  }
  pMenu->AppendMenu(MF_STRING, ID_OCX_WINDOWS_DIALOG, "ウィンドウリスト(&L)...");
}

void COcxMainFrame::OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu) {
  if (bSysMenu || pMenu == nullptr || !::IsMenu(pMenu->GetSafeHmenu())) return;
  // A print preview that handles the menu has the last word.
  if (CRoOverlapFrame* overlap = CRoOverlapFrame::GetCurrentOverlap(); overlap != nullptr && overlap->OnInitMenuPopup())
    return;
  if (auto* app = GetOcxApp()) app->UpdateRecentMenus(pMenu);
  if (static_cast<int>(nIndex) == m_nWindowMenu) BuildWindowMenu(pMenu);
  if (m_pCtrl != nullptr) m_pCtrl->FireOnAppInitMenuPopup(pMenu, nIndex, FALSE);
}

// ---------------------------------------------------------------------------
// Tab groups

BOOL COcxMainFrame::IsTabbedGroups() const { return m_bTabsHidden ? FALSE : TRUE; }

int COcxMainFrame::GetTabGroupCount() const {
  return m_groups.empty() ? (GetChildCount() > 0 ? 1 : 0) : static_cast<int>(m_groups.size());
}

int COcxMainFrame::GetTabGroup(const COcxChildFrame* pChild) const {
  if (pChild == nullptr) return -1;
  if (m_groups.empty()) {
    for (int i = 0; i < GetChildCount(); ++i)
      if (GetOcxChild(i) == pChild) return 0;
    return -1;
  }
  for (size_t g = 0; g < m_groups.size(); ++g)
    if (std::find(m_groups[g].begin(), m_groups[g].end(), pChild) != m_groups[g].end()) return static_cast<int>(g);
  return -1;
}

UINT COcxMainFrame::GetAllowedGroupCommands() const {
  COcxChildFrame* active = GetActiveOcxChild();
  const int group = GetTabGroup(active);
  if (!IsTabbedGroups() || group < 0) return 0;
  const int groups = GetTabGroupCount();
  const size_t members = m_groups.empty() ? static_cast<size_t>(GetChildCount()) : m_groups[size_t(group)].size();
  UINT allowed = 0;
  // All groups stand in one direction; a window alone in its group has nothing to leave.
  if (members > 1) {
    if (groups == 1 || !m_bGroupsHorizontal) allowed |= 0x1;
    if (groups == 1 || m_bGroupsHorizontal) allowed |= 0x2;
  }
  if (group > 0) allowed |= 0x4;
  if (group + 1 < groups) allowed |= 0x8;
  // Drawing windows are never docking panes: 0x10 stays clear.
  return allowed;
}

void COcxMainFrame::GroupCommand(UINT nID) {
  COcxChildFrame* active = GetActiveOcxChild();
  if ((GetAllowedGroupCommands() & GroupCommandBit(nID)) == 0 || active == nullptr) return;
  if (m_groups.empty()) {
    m_groups.emplace_back();
    for (int i = 0; i < GetChildCount(); ++i)
      if (COcxChildFrame* child = GetOcxChild(i)) m_groups.back().push_back(child);
    m_groupShown.assign(1, active);
  }
  const size_t group = static_cast<size_t>(GetTabGroup(active));
  auto& members = m_groups[group];
  members.erase(std::find(members.begin(), members.end(), active));
  if (m_groupShown[group] == active) m_groupShown[group] = members.empty() ? nullptr : members.front();
  switch (nID) {
    case ID_OCX_MDI_NEW_VERT_GROUP:
    case ID_OCX_MDI_NEW_HORZ_GROUP:
      m_bGroupsHorizontal = nID == ID_OCX_MDI_NEW_HORZ_GROUP ? 1 : 0;
      m_groups.insert(m_groups.begin() + static_cast<std::ptrdiff_t>(group) + 1, {active});
      m_groupShown.insert(m_groupShown.begin() + static_cast<std::ptrdiff_t>(group) + 1, active);
      break;
    case ID_OCX_MDI_MOVE_PREV_GROUP:
      m_groups[group - 1].push_back(active);
      m_groupShown[group - 1] = active;
      break;
    default:
      m_groups[group + 1].push_back(active);
      m_groupShown[group + 1] = active;
      break;
  }
  DropEmptyGroups();
  LayoutTabGroups();
  ActivateChild(active);
}

void COcxMainFrame::DropEmptyGroups() {
  for (size_t g = m_groups.size(); g-- > 0;)
    if (m_groups[g].empty()) {
      m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(g));
      m_groupShown.erase(m_groupShown.begin() + static_cast<std::ptrdiff_t>(g));
    }
  if (m_groups.size() <= 1) {
    m_groups.clear();
    m_groupShown.clear();
  }
}

void COcxMainFrame::ForgetGroupMember(COcxChildFrame* pChild) {
  if (m_groups.empty()) return;
  for (size_t g = 0; g < m_groups.size(); ++g) {
    auto& members = m_groups[g];
    members.erase(std::remove(members.begin(), members.end(), pChild), members.end());
    if (m_groupShown[g] == pChild) m_groupShown[g] = members.empty() ? nullptr : members.back();
  }
  DropEmptyGroups();
  LayoutTabGroups();
}

void COcxMainFrame::OnIdleUpdateCmdUI() {
  // A print preview keeps the panes as they are.
  if (CRoOverlapFrame::GetCurrentOverlap() != nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  CRoCommand* command = manager->GetActiveCommand();
  CString name;
  if (command != nullptr)
    if (LPCSTR commandName = command->GetCommandName()) name = commandName;
  if (name != m_strLastCommand) {
    m_strLastCommand = name;
    // The command pane shows the command's image and name; the applications
    // (the control's host among them) hear the name for the pane.
    SetCommandPaneImage(command != nullptr ? command->GetCommandRuntime() : nullptr);
    SetPaneText(ID_OCX_PANE_COMMAND, name);
    manager->OnOutputStatusString(name, kCommandPaneIndex);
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

int& COcxMainFrame::LastOpenFilterIndex() {
  static int index = 0;
  return index;
}

int COcxMainFrame::OnFileOpen(LPCSTR lpszFolder) {
  roGetCommandManager()->TerminateAll();
  CRoFileBrowser browser(this);
  browser.SetHelpID(ID_OCX_FILE_OPEN);
  browser.SetBrowsCondition(0x4000204);
  // The system settings' data, symbol and pattern folders.
  if (CRoSystemEnv* env = roGetSystemEnv()) {
    CRoMultiFolder folders = env->GetFileFolders();
    browser.SetFolderList(&folders, -1);
  }
  browser.SetPluginMask(1);
  browser.SetRegistryKey("FigOpenSave", LastOpenFilterIndex());
  browser.SetFilterString(nullptr, LastOpenFilterIndex());
  browser.SetFolder(lpszFolder);
  CMarkupBox markup(browser, "マークアップも一緒に読み込む", "LoadWithFig");
  const int answer = browser.DoModal();
  markup.Keep();
  if (answer != IDOK) return 0;
  LastOpenFilterIndex() = browser.GetFilterIndex();
  int opened = 0;
  for (int i = 0; i < browser.GetFileCount(); ++i) {
    const char* path = browser.GetFilePath(i);
    if (path == nullptr) continue;
    if (OpenChosenFile(path) == 0) break;
    ++opened;
  }
  return opened;
}

int COcxMainFrame::OpenChosenFile(LPCSTR lpszPath) {
  auto* app = GetOcxApp();
  if (app == nullptr) return 0;
  const CString name = lpszPath;
  auto* doc = dynamic_cast<CViewerDoc*>(app->OpenDocumentFile(name));
  if (doc == nullptr) return 0;
  if (doc->GetFig() != nullptr) doc->SetPathName(name, TRUE);
  return 1;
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
    if (!doc->CanFreeFig()) return FALSE;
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
