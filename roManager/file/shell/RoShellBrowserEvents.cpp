// The shell browser's reactions to its tree and list (folder and selection
// changes, clicks, context menus, tooltips), its status panes, its tool bar
// commands, its combo boxes and its keyboard (Alt keys, Tab ring, F2, F3, F6).
// Include Qt headers before platform ones.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "base/RoTimePrint.h"
#include "base/roStrHelper.h"
#include "command/RoManagerModule.h"
#include "figure/RoFileInfoCache.h"
#include "file/archive/RoArchive.h"
#include "file/shell/RoPreviewBmpEx.h"
#include "file/shell/RoFileNameBar.h"
#include "file/shell/RoFilePropertySheet.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellFormFrame.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellPidl.h"
#include "file/shell/RoShellSearch.h"
#include "file/shell/RoShellSearchRun.h"
#include "file/shell/RoShellTreeView.h"
#include "ui/uilistview.h"
#include "ui/uimenu.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"

#ifndef WM_SYSKEYDOWN
#define WM_SYSKEYDOWN 0x0104
#endif

namespace {

enum : UINT {
  IDS_SEARCHING = 18150,
  IDS_UNKNOWN = 18151,
  IDS_TIP_TYPE = 18152,
  IDS_TIP_TIME = 18153,
  IDS_TIP_SIZE = 18154,
  IDS_TIP_TIME_TEXT = 18155,
  IDS_NETWORK = 18156,
  IDS_TIP_PLACE = 18157,
  IDS_TIP_FILE = 18158,
  IDS_FREE_SPACE = 18163,
  IDS_SELECTED = 18164,
  IDS_OBJECTS = 18165,
  IDS_EXISTS = 18166,
  IDS_FOLDER_TOO_LONG = 18207,
  IDS_BYTES = 18203,
  IDS_NEW_FOLDER = 19187,
  IDS_SEARCH_RESULT = 19191,
  IDS_SEARCH_RUNNING = 19203,
  IDS_FOUND_COUNT = 18170,
  IDS_VIEW = 20012,
  IDS_RESET_IMAGES = 20013,
  IDC_READONLY = 10023,
};
constexpr int kVkF2 = 0x71, kVkF3 = 0x72, kVkF6 = 0x75;
// The list's own columns whose texts stand in for a missing record.
constexpr int kSizeColumn = 2, kTypeColumn = 3, kDateColumn = 4;

bool EndsWithSeparator(const CString& s) { return !s.IsEmpty() && (s.Right(1) == "/" || s.Right(1) == "\\"); }

CString WithSeparator(const CString& s) { return s.IsEmpty() || EndsWithSeparator(s) ? s : s + "/"; }

CString WithoutSeparator(CString s) {
  while (s.GetLength() > 1 && EndsWithSeparator(s)) s = s.Left(s.GetLength() - 1);
  return s;
}

bool IsFolderPath(const CString& path) {
  const DWORD attr = ::GetFileAttributesA(path);
  return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

CString Formatted(UINT id, const char* text) {
  CString out;
  out.Format(roManagerString(id), text);
  return out;
}

CString Formatted(UINT id, int n) {
  CString out;
  out.Format(roManagerString(id), n);
  return out;
}

// The number a size column shows ("1,536" gives 1536).
double ColumnNumber(const CString& text) {
  std::string digits;
  for (const char* p = text.GetString(); *p; ++p)
    if (*p != ',') digits += *p;
  return std::atof(digits.c_str());
}

// The tooltip's line of a modification time, in local time; a list record's time is local already.
CString TimeLine(const FILETIME& time, bool bLocal) {
  FILETIME local = time;
  SYSTEMTIME st{};
  if ((!bLocal && !::FileTimeToLocalFileTime(&time, &local)) || !::FileTimeToSystemTime(&local, &st)) return CString();
  CString line;
  line.Format(roManagerString(IDS_TIP_TIME), st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute);
  return line;
}

bool WidgetUsable(QWidget* w) { return w != nullptr && w->isVisible() && w->isEnabled(); }

}  // namespace

// ---- keyboard table

CRoShellBrowser::KeyControl* CRoShellBrowser::GetKeyControls() {
  static KeyControl table[KEY_CONTROLS] = {
      {10001, 0, 'F', nullptr}, {10010, 0, 'R', nullptr}, {10011, 0, 'L', nullptr}, {10021, 1, 'N', nullptr},
      {10022, 1, 'T', nullptr}, {10023, 1, 'D', nullptr}, {11001, 3, 'I', nullptr}, {11034, 2, 'S', nullptr},
      {11023, 2, 'A', nullptr}, {11026, 2, 'P', nullptr}, {17011, 2, 'Y', nullptr}, {11031, 2, 'X', nullptr},
      {11027, 2, '-', nullptr}, {11022, 2, 'W', nullptr}, {11028, 2, 'Q', nullptr}, {10020, 1, 'O', nullptr},
      {2, 1, '-', nullptr},
  };
  return table;
}

BOOL CRoShellBrowser::PreTranslateMessage(MSG* pMsg) {
  if (m_pDlg == nullptr || pMsg == nullptr) return FALSE;
  KeyControl* keys = GetKeyControls();
  if (pMsg->message == WM_SYSKEYDOWN) {
    const char key = char(pMsg->wParam);
    for (int i = 0; i < KEY_CONTROLS; ++i) {
      if (keys[i].chKey == '-' || keys[i].chKey != key || keys[i].pWnd == nullptr) continue;
      QWidget* w = keys[i].pWnd;
      if (!WidgetUsable(w)) return TRUE;
      w->setFocus(Qt::ShortcutFocusReason);
      // A button is pressed: a check box or radio button changes its state, and
      // its owner (the bar, the search tab or the tree view) takes its command.
      if (auto* button = qobject_cast<QAbstractButton*>(w)) button->click();
      return TRUE;
    }
    return FALSE;
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB) {
    QWidget* focus = QApplication::focusWidget();
    int at = -1;
    for (int i = 0; i < KEY_CONTROLS && at < 0; ++i) {
      QWidget* w = keys[i].pWnd;
      if (w != nullptr && focus != nullptr && (w == focus || w->isAncestorOf(focus))) at = i;
    }
    for (int step = 1; step <= KEY_CONTROLS; ++step) {
      const int i = (at + step) % KEY_CONTROLS;
      if (WidgetUsable(keys[i].pWnd)) {
        keys[i].pWnd->setFocus(Qt::TabFocusReason);
        break;
      }
    }
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN &&
      (pMsg->wParam == WPARAM(kVkF2) || pMsg->wParam == WPARAM(kVkF3) || pMsg->wParam == WPARAM(kVkF6))) {
    CRoShellTreeView* view = GetShellTreeView();
    if (view == nullptr) return FALSE;
    if (pMsg->wParam == WPARAM(kVkF6))
      view->ShowPreview(view->m_bPreview ? 0 : 1);
    else if (view->m_wndTab != nullptr)
      view->m_wndTab->setCurrentIndex(pMsg->wParam == WPARAM(kVkF3) ? 1 : 0);
    // The key goes on to the dialog's own translation.
    return FALSE;
  }
  if (pMsg->message == WM_MOUSEWHEEL) {
    QWidget* focus = QApplication::focusWidget();
    const bool focusTaken = focus != nullptr && (qobject_cast<QAbstractItemView*>(focus) != nullptr ||
                                                 qobject_cast<QComboBox*>(focus) != nullptr ||
                                                 qobject_cast<QComboBox*>(focus->parentWidget()) != nullptr);
    QWidget* under = QApplication::widgetAt(QPoint(pMsg->pt.x, pMsg->pt.y));
    // The tree or the list under the mouse scrolls, wherever the focus is.
    for (QWidget* w = under; w != nullptr; w = w->parentWidget()) {
      auto* view = qobject_cast<QAbstractItemView*>(w);
      if (view == nullptr || view == focus || view->isAncestorOf(focus)) continue;
      const QPoint global(pMsg->pt.x, pMsg->pt.y);
      QWheelEvent wheel(view->viewport()->mapFromGlobal(global), global, QPoint(),
                        QPoint(0, int(int16_t(uint32_t(pMsg->wParam) >> 16))), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &wheel);
      return TRUE;
    }
    // A combo box under the mouse takes it.
    for (QWidget* w = under; w != nullptr; w = w->parentWidget())
      if (qobject_cast<QComboBox*>(w) != nullptr) return FALSE;
    return focusTaken && under != nullptr && !focus->isAncestorOf(under) && focus != under ? TRUE : FALSE;
  }
  return FALSE;
}

// ---- messages

LRESULT CRoShellBrowser::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: return OnCommand(LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY: return OnNotify(reinterpret_cast<NMHDR*>(lParam));
    case WM_RO_SHELLNOTIFY: return OnWmFileChangeInfo(wParam, lParam);
    case WM_RO_INITIALUPDATE: OnInitialUpdate(); return 0;
    case WM_TIMER: OnTimer(UINT_PTR(wParam)); return 0;
    case WM_INITMENUPOPUP: OnWmInitMenuPopup(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_SIZE:
      if (m_pDlg != nullptr) m_pDlg->resize(m_pDlg->size());
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      MSG msg{m_hWnd, message, wParam, lParam, 0, {0, 0}};
      return PreTranslateMessage(&msg);
    }
    case 0x06F0: return OnPreviewImageCreated(wParam, lParam);
    case 0x06F1: return 0;
    case CRoShellListCtrl::WM_RO_THUMBNAILRANGE: return OnMsg_RunMakeImage(wParam, lParam);
    case 0x036A: OnIdleUpdateCmdUI(); return 0;
    default: return 0;
  }
}

BOOL CRoShellBrowser::OnCommand(UINT nID, UINT nCode) {
  if (m_pDlg == nullptr) return FALSE;
  switch (nID) {
    case IDC_FOLDER_COMBO:
      if (nCode == CBN_SELCHANGE) OnSelchangeCbFolderlist();
      return TRUE;
    case CDlgBarShellFilename::IDC_CB_FILTERLIST:
      if (nCode == CBN_SELCHANGE) OnSelchangeCbFilterlist();
      if (nCode == CBN_DROPDOWN) OnDropdownCbFilterList();
      return TRUE;
    case CDlgBarShellFilename::IDC_CB_FILENAME:
      if (nCode == CBN_SELCHANGE) OnSelchangeCbFilename();
      if (nCode == CBN_DROPDOWN) OnDropdownCbFilename();
      if (nCode == CBN_CLOSEUP) OnCloseupCbFilename();
      if (nCode == CBN_KILLFOCUS) {
        // A name the code page cannot hold would come back as a "?" pattern.
        if (!roFileComboTextUsable(GetCbFilename())) return TRUE;
        // Enter: the typed text decides; a final file name confirms.
        const CString text = GetCbFilename()->GetEditText();
        m_strFileName = text;
        if (OnFileNameEditFixed(text) == 0) OnWindowOK();
      }
      return TRUE;
    case CDlgBarShellFilename::IDC_BTN_OPEN: OnBtnOpen(); return TRUE;
    case IDCANCEL: OnWindowCancel(); return TRUE;
    case IDC_READONLY:
      if (CDlgBarShellFilename* bar = GetFileNameDlg()) {
        bar->UpdateData(TRUE);
        m_bReadOnlyBox = bar->m_bReadOnly;
      }
      return TRUE;
    case CRoShellListFrame::ID_LIST_UP: OnBtnFolderup(); return TRUE;
    case CRoShellListFrame::ID_LIST_NEWFOLDER: OnTbMkdir(); return TRUE;
    case CRoShellListFrame::ID_LIST_FILEINFO: OnTbInformation(); return TRUE;
    case CRoShellListFrame::ID_LIST_SETTINGS: OnBtnConfig(); return TRUE;
    case IDC_SEARCH_RUN: OnSearchRun(); return TRUE;
    case CRoShellPidl::ID_SEARCH: OnCmdShellSearch(); return TRUE;
    default: break;
  }
  if (nID >= UINT(CDlgBarShellFilename::IDC_CHK_ADDITIONAL) &&
      nID <= UINT(CDlgBarShellFilename::IDC_CHK_ADDITIONAL_LAST)) {
    SetAdditionalCheckBoxValue(CDlgBarShellFilename::GetShared().nAddCheckValue);
    return TRUE;
  }
  if (nID >= CRoShellListFrame::ID_VIEW_FIRST && nID <= CRoShellListFrame::ID_VIEW_LAST) {
    OnListViewStyleRange(nID);
    return TRUE;
  }
  if (nID == ID_MAKE_IMAGES) {
    OnBtnMakeimage();
    return TRUE;
  }
  if (nID == ID_RESET_IMAGES) {
    OnListRebuildThumnail();
    return TRUE;
  }
  // What the browser leaves goes to its frame.
  return m_pFormFrame != nullptr && m_pFormFrame->OnCommand(nID);
}

LRESULT CRoShellBrowser::OnNotify(NMHDR* pHdr) {
  if (pHdr == nullptr || m_pDlg == nullptr) return 0;
  if (pHdr->idFrom == IDC_SHELL_TREE) {
    if (pHdr->code == TVN_SELCHANGEDA)
      OnTreeItemchanged();
    else if (pHdr->code == NM_CLICK)
      OnTreeClicked();
    else if (pHdr->code == NM_RCLICK)
      OnTreeRightClicked();
    else
      return 0;
    return 1;
  }
  if (pHdr->idFrom != IDC_SHELL_LIST) return 0;
  auto* nm = reinterpret_cast<NMLISTVIEW*>(pHdr);
  switch (int(pHdr->code)) {
    case int(LVN_ITEMCHANGED): OnListItemchanged(nm); return 1;
    case int(LVN_GETINFOTIPA): OnListItemInfotip(reinterpret_cast<NMLVGETINFOTIPA*>(pHdr)); return 1;
    case int(NM_RCLICK): OnListRightClicked(nm); return 1;
    case int(NM_DBLCLK): OnListDoubleClicked(nm); return 1;
    case CRoShellListCtrl::NM_VIEWSTYLECHANGED: OnListViewStylechanged(); return 1;
    case CRoShellListCtrl::NM_ITEMSHELLCHANGED: OnListItemDataChanged(nm->iItem); return 1;
    case CRoShellListCtrl::NM_ITEMSHELLREMOVED: OnListItemRemoved(nm->iItem); return 1;
    case CRoShellListCtrl::NM_SHELLCHANGESAPPLIED: ShowStatusInfo(); return 1;
    default: return 0;
  }
}

void CRoShellBrowser::OnTimer(UINT_PTR nIDEvent) {
  // The tool bar's buttons follow their commands' states while the dialog runs.
  if (nIDEvent == ID_TIMER_UPDATE)
    if (CRoShellListFrame* frame = GetListFrame()) frame->UpdateToolBarState();
}

int CRoShellBrowser::OnHelpInfo() {
  if (m_nHelpID == 0) return 0;
  // Seam: waits for a viewer of the help files' format on Linux; until one exists,
  // context 0x20000 + the help id opens nothing.
  return 1;
}

// ---- folders

void CRoShellBrowser::TunnelTo(const char* lpszPath) {
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  if (tree == nullptr || lpszPath == nullptr) return;
  try {
    tree->TunnelTree(lpszPath, TRUE, FALSE);
  } catch (...) {
  }
}

void CRoShellBrowser::SetFolder(const char* lpszFolder) {
  const CString path(lpszFolder != nullptr ? lpszFolder : "");
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  CRoShellListCtrl* list = GetShellListCtrl();
  if (tree == nullptr || list == nullptr) {
    m_strCurFolder = path;
    return;
  }
  m_bShareListing = 1;
  tree->m_bEnumNetShares = list->m_bShowShares = TRUE;
  const HTREEITEM before = tree->GetSelectedItem();
  CString shown;
  tree->GetItemFolderPath(before, shown);
  TunnelTo(path);
  // The tree stayed where it was (the same folder, or one it does not hold): list it anyway.
  if (tree->GetSelectedItem() == before) {
    if (!path.IsEmpty() && WithoutSeparator(shown) != WithoutSeparator(path) && !m_bInitialising) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      list->RebuildList(m_strPattern, path);
      QApplication::restoreOverrideCursor();
      ShowStatusInfo();
    } else {
      OnTreeItemchanged();
    }
  }
}

void CRoShellBrowser::OnTreeItemchanged() {
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  CRoShellListCtrl* list = GetShellListCtrl();
  if (tree == nullptr || list == nullptr) return;
  // The time the folder change took goes to the debugger output.
  const CRoTimePrint timing("<CRoShellBrowser::OnTreeItemchanged>");
  m_pDlg->update();
  list->ClearList();
  ShowStatusInfo();
  CString path;
  if (!tree->GetItemFolderPath(tree->GetSelectedItem(), path) || path.IsEmpty()) return;
  if (!m_bInitialising) {
    SetPaneText(0, roManagerString(IDS_SEARCHING));
    SetPaneText(2, "");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list->RebuildList(m_strPattern, path);
    QApplication::restoreOverrideCursor();
  }
  ShowStatusInfo();
}

void CRoShellBrowser::OnChangedListFolder() {
  CRoShellListCtrl* list = GetShellListCtrl();
  CRoShellTreeView* view = GetShellTreeView();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (list == nullptr || view == nullptr || bar == nullptr) return;
  CString folder = list->GetCurrentFolder();
  m_nChangeNotify = 0;
  CRoShellPidl::SetSHChangeNotify(0);
  StopImageMaking(1);
  folder = WithSeparator(folder);
  view->SetPreviewFolder(folder);
  bar->UpdateData(TRUE);

  // The folder combo: the list's entry, else one entry for the folder after the fixed ones.
  int found = -1;
  CString name, path;
  for (int i = 0; i < m_folderList.GetCount() && found < 0; ++i) {
    m_folderList.GetFolder(i, &name, &path);
    if (WithSeparator(path) == folder && i < m_nFixedFolders) found = i;
  }
  while (m_pFolderCombo->count() > m_nFixedFolders) m_pFolderCombo->removeItem(m_nFixedFolders);
  if (found < 0 && !list->m_bFileListMode && folder.GetLength() < MAX_PATH && !folder.IsEmpty())
    found = m_pFolderCombo->AddItem(WithoutSeparator(folder), CRoFileComboBox::IMAGE_FOLDER);
  if (list->m_bFileListMode) found = m_nFixedFolders - 1;
  m_nFolderIndex = found;
  m_pFolderCombo->setCurrentIndex(found);

  if (CRoFileComboBox* names = GetCbFilename()) names->m_strBaseFolder = folder;
  m_strCurFolder = folder;
  if (m_dwCond & RO_SHBROWS_SAVE) bar->SetNameLimit(std::max(6, MAX_PATH - folder.GetLength()) + 1);
  RegisterChangeNotify(folder);
  ShowStatusInfo();
  if (list->m_nView == CRoShellListCtrl::VIEW_THUMBNAILS) OnMsg_RunMakeImage(0, 0);
}

void CRoShellBrowser::RegisterChangeNotify(const CString& folder) {
  // The list and the tree watch the folders they show: the system reports
  // changes itself only while the list's watch stands; without it the
  // browser's own operations send their change records.
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list != nullptr && list->IsWatching() && folder.GetLength() > 2 && folder.GetLength() < MAX_PATH &&
      (folder[0] == '/' || folder.Left(2) == "\\\\")) {
    m_nChangeNotify = 1;
    CRoShellPidl::SetSHChangeNotify(1);
  }
}

LRESULT CRoShellBrowser::OnWmFileChangeInfo(WPARAM wParam, LPARAM lParam) {
  if (CRoShellTreeCtrl* tree = GetShellTreeCtrl()) tree->OnWmFileChangeInfo(wParam, lParam);
  if (CRoShellListCtrl* list = GetShellListCtrl()) list->OnShellChange(wParam, lParam);
  ShowStatusInfo();
  return 0;
}

void CRoShellBrowser::OnSelchangeCbFolderlist() {
  if (m_pFolderCombo == nullptr) return;
  const int index = m_pFolderCombo->currentIndex();
  if (index < 0) return;
  CString text;
  m_pFolderCombo->GetLBText(index, text);
  CString name, path;
  CRoShellTreeView* view = GetShellTreeView();
  if (index < m_folderList.GetCount() && index < m_nFixedFolders) {
    m_folderList.GetFolder(index, &name, &path);
    m_nFolderIndex = index;
    if (view != nullptr) view->SelectTab(0);
    SetFolder(path);
    return;
  }
  if (text == roManagerString(IDS_SEARCH_RESULT)) {
    if (view != nullptr) view->SelectTab(1);
    if (CRoShellListCtrl* list = GetShellListCtrl()) {
      list->m_bFileListMode = TRUE;
      SetPaneText(2, "");
      list->RebuildList(m_strPattern, "");
    }
    return;
  }
  m_nFolderIndex = index;
  SetFolder(text);
}

int CRoShellBrowser::OnComboSelChanged(UINT nID, int nIndex) {
  if (nID == IDC_FOLDER_COMBO && nIndex != m_nFolderIndex) {
    CString name, path;
    if (m_folderList.GetFolder(nIndex, &name, &path)) {
      m_nFolderIndex = nIndex;
      SetFolder(path);
    }
  } else if (nID == CDlgBarShellFilename::IDC_CB_FILTERLIST) {
    m_nFilterIndex = nIndex;
    SetFilterString(nullptr, nIndex, 1);
    SetFilterIndex(nIndex);
    if (CRoShellListFrame* frame = GetListFrame()) frame->m_pConverter = m_pSelConv;
  }
  return 1;
}

// ---- filters and the file-name combo

CString CRoShellBrowser::CurrentListFilter() const {
  CRoShellListCtrl* list = GetShellListCtrl();
  return list != nullptr ? list->GetFilter() : m_strPattern;
}

bool CRoShellBrowser::IsFileListShown() const {
  CRoShellListCtrl* list = GetShellListCtrl();
  return list != nullptr && list->m_bFileListMode;
}

void CRoShellBrowser::RebuildWithPattern() {
  if (CRoShellListCtrl* list = GetShellListCtrl()) list->RebuildList(m_strPattern, m_strCurFolder);
}

void CRoShellBrowser::FillFilterCombo() {
  CRoFileComboBox* combo = GetCbFilterList();
  if (combo == nullptr) return;
  combo->clear();
  for (const auto& entry : GetFilterEntries()) combo->AddItem(entry.first.Left(511), CRoFileComboBox::IMAGE_FILETYPE);
  m_nFilterCount = combo->count();
  m_bFilterExtra = 0;
}

void CRoShellBrowser::ApplyFilterWindow(const char* lpszText, int nIndex, int bRefresh) {
  CRoFileComboBox* combo = GetCbFilterList();
  CRoShellListCtrl* list = GetShellListCtrl();
  if (combo == nullptr || list == nullptr) return;
  if (nIndex == -1 || nIndex == -3) {
    const CString text(lpszText != nullptr ? lpszText : "");
    // Only the combo's own handlers move the selected converter.
    const int found = FindFilterByName(text, m_bInitialising);
    if (bRefresh) list->RebuildList(text, m_strCurFolder);
    if (found < 0 && nIndex == -1 && !text.IsEmpty()) {
      // One extra entry holds a typed pattern.
      if (combo->count() > m_nFilterCount) combo->DeleteString(combo->count() - 1);
      m_nFilterIndex = combo->AddItem(text, CRoFileComboBox::IMAGE_FILETYPE);
      m_bFilterExtra = m_nFilterIndex >= 0 ? 1 : 0;
      m_strPattern = text;
    } else {
      m_nFilterIndex = found;
    }
    combo->setCurrentIndex(m_nFilterIndex);
    combo->update();
    return;
  }
  if (lpszText != nullptr || nIndex == -2) {
    const int before = m_nFilterIndex;
    FillFilterCombo();
    if (nIndex == -2 && before != m_nFilterIndex) combo->setCurrentIndex(m_nFilterIndex);
  }
  const int entries = int(GetFilterEntries().size());
  if (m_nFilterIndex >= 0 && m_nFilterIndex < entries) {
    SetFilterIndex(m_nFilterIndex);
    if (!m_bInitialising) list->RebuildList(m_strPattern, m_strCurFolder);
  } else if (m_nFilterIndex == entries && combo->count() > entries) {
    CString extra;
    combo->GetLBText(m_nFilterIndex, extra);
    m_strPattern = extra;
    list->RebuildList(m_strPattern, m_strCurFolder);
  }
}

void CRoShellBrowser::OnSelchangeCbFilterlist() {
  CRoFileComboBox* combo = GetCbFilterList();
  if (combo == nullptr) return;
  m_nFilterIndex = combo->currentIndex();
  SetFilterString(nullptr, m_nFilterIndex, 1);
  CRoConvItem* item = ItemOfEntry(m_nFilterIndex);
  SetConverter(item != nullptr ? item->Bind() : nullptr);
  // The history shows the entries of the chosen types.
  if (CRoFileComboBox* names = GetCbFilename()) {
    const CString edit = names->GetEditText();
    names->clear();
    for (int i = 0; i < m_fileHistory.GetSize(); ++i) {
      const CString& entry = m_fileHistory[i];
      const int dot = entry.ReverseFind('.');
      CString ext = dot >= 0 ? entry.Mid(dot) : CString();
      ext.MakeLower();
      bool matches = false;
      CString patterns = m_strPattern;
      patterns.MakeLower();
      for (int start = 0; start <= patterns.GetLength() && !matches;) {
        int end = patterns.Find(';', start);
        if (end < 0) end = patterns.GetLength();
        CString part = patterns.Mid(start, end - start);
        if (part.Left(1) == "*") part = part.Mid(1);
        part.Trim();
        // "*.*" keeps names without an extension too, as it lists them.
        matches = part == ".*" || part.IsEmpty() || roStrCompWildcard(part, ext) == 0;
        start = end + 1;
      }
      if (matches) names->AddItem(entry, CRoFileComboBox::IMAGE_FILETYPE);
    }
    m_nHistoryCount = names->count();
    names->setCurrentIndex(-1);
    names->SetEditText(edit);
  }
  if ((m_dwCond & RO_SHBROWS_SAVE) && m_strFileName.FindOneOf("*?") < 0) {
    if (CRoFileComboBox* names = GetCbFilename()) m_strFileName = names->GetEditText();
    SetFileExtension(nullptr);
  }
}

void CRoShellBrowser::OnDropdownCbFilterList() {
  if (CRoFileComboBox* names = GetCbFilename()) m_strFileName = names->GetEditText();
}

void CRoShellBrowser::ShowNameInBar(const CString& name) {
  CRoFileComboBox* names = GetCbFilename();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (names == nullptr || bar == nullptr) return;
  while (names->count() > m_nHistoryCount) names->DeleteString(names->count() - 1);
  const int found = m_nHistoryCount > 0 ? names->FindStringExact(-1, name) : CB_ERR;
  if (found >= 0 && found < m_nHistoryCount)
    names->setCurrentIndex(found);
  else
    bar->SetFileName(name);
  bar->UpdateFileName();
}

void CRoShellBrowser::SetConverter(CRoConverter* pConv) {
  m_pSelConv = pConv;
  if (CRoShellListFrame* frame = GetListFrame()) frame->m_pConverter = pConv;
}

bool CRoShellBrowser::IsDialogShown() const { return m_pDlg != nullptr && m_pDlg->isVisible(); }

void CRoShellBrowser::ShowFolderTab() {
  if (CRoShellTreeView* view = GetShellTreeView()) view->SelectTab(0);
}

void CRoShellBrowser::ResetNameBar(const CString& text) {
  CRoFileComboBox* names = GetCbFilename();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (names == nullptr || bar == nullptr) return;
  while (names->count() > m_nHistoryCount) names->DeleteString(names->count() - 1);
  names->setCurrentIndex(-1);
  bar->SetFileName(text);
}

void CRoShellBrowser::SelectNameText() {
  if (CRoFileComboBox* names = GetCbFilename()) names->SelectEditText();
}

void CRoShellBrowser::OnSelchangeCbFilename() {
  CRoFileComboBox* names = GetCbFilename();
  if (names == nullptr) return;
  const int index = names->currentIndex();
  if (index < 0) return;
  CString entry;
  names->GetLBText(index, entry);
  // A typed text held below the history goes; the picked entry keeps its place.
  while (names->count() > m_nHistoryCount && index < m_nHistoryCount) names->DeleteString(names->count() - 1);
  // An archive member ("archive|member") is named after the bar, a file after its folder.
  const int bar = entry.Find('|');
  const int sep = bar >= 0 ? bar : std::max(entry.ReverseFind('/'), entry.ReverseFind('\\'));
  const CString folder = sep >= 0 ? entry.Left(bar >= 0 ? sep : sep + 1) : CString();
  const CString name = entry.Mid(sep + 1);
  CRoShellTreeView* view = GetShellTreeView();
  const bool pattern = name.FindOneOf("*?") >= 0;
  if (pattern) m_strPattern = name;
  const bool otherFolder = !folder.IsEmpty() && WithSeparator(folder) != WithSeparator(m_strCurFolder);
  if ((view != nullptr && view->m_nCurTab == 1) || otherFolder) {
    if (view != nullptr) view->SelectTab(0);
    SetFolder(folder);
    if (pattern) SetFilterString(name, -1, 0);
  } else if (pattern) {
    RebuildWithPattern();
    SetFilterString(name, -1, 0);
  }
  int found = -1;
  if (!pattern) {
    m_strFileName = name;
    found = SelectNameInList(name);
  }
  if (CDlgBarShellFilename* nameBar = GetFileNameDlg()) nameBar->UpdateFileName();
  names->setCurrentIndex(index);
  names->SetEditText(entry);
  if (found >= 0 && names->lineEdit() != nullptr) names->lineEdit()->end(false);
}

void CRoShellBrowser::OnDropdownCbFilename() {
  CRoFileComboBox* names = GetCbFilename();
  m_bDropText = 0;
  if (names == nullptr || names->lineEdit() == nullptr) return;
  m_nDropSel = names->currentIndex();
  const CString text = names->GetEditText();
  const int entry = m_nHistoryCount > 0 ? names->FindStringExact(-1, WithSeparator(m_strCurFolder) + text) : CB_ERR;
  if (text.IsEmpty() || entry < 0 || entry >= m_nHistoryCount) return;
  const QLineEdit* edit = names->lineEdit();
  m_strDropText = text;
  m_nDropSelStart = edit->selectionStart();
  m_nDropSelLength = int(edit->selectedText().length());
  m_nDropCursor = edit->cursorPosition();
  m_bDropText = 1;
  CString entryText;
  names->GetLBText(entry, entryText);
  names->setCurrentIndex(entry);
  names->SetEditText(entryText);
}

void CRoShellBrowser::OnCloseupCbFilename() {
  CRoFileComboBox* names = GetCbFilename();
  if (names == nullptr || names->lineEdit() == nullptr || !m_bDropText) return;
  m_bDropText = 0;
  if (m_nDropSel >= 0 && names->currentIndex() != m_nDropSel) return;
  names->SetEditText(m_strDropText);
  QLineEdit* edit = names->lineEdit();
  // Setting the cursor scrolls the field to it.
  if (m_nDropSelStart >= 0 && m_nDropSelLength > 0) {
    const bool caretAtStart = m_nDropCursor == m_nDropSelStart;
    edit->setSelection(caretAtStart ? m_nDropSelStart + m_nDropSelLength : m_nDropSelStart,
                       caretAtStart ? -m_nDropSelLength : m_nDropSelLength);
  } else {
    edit->setCursorPosition(m_nDropCursor);
  }
}

int CRoShellBrowser::SelectListFile(const char* lpszPath) {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr || lpszPath == nullptr) return -1;
  const CString path(lpszPath);
  const int sep =
      list->m_bArchiveMode ? path.ReverseFind('/') : std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  const CString folder = sep >= 0 ? path.Left(sep) : CString();
  const CString name = path.Mid(sep + 1);
  for (int i = 0; i < list->GetItemCount(); ++i) {
    if (sep >= 0 && WithoutSeparator(list->GetItemLocation(i)) != WithoutSeparator(folder)) continue;
    if (list->GetItemName(i) != name) continue;
    for (int j = 0; j < list->GetItemCount(); ++j)
      if (j != i && list->IsItemSelected(j)) list->SetItemSelected(j, false);
    list->SetItemSelected(i, true);
    return i;
  }
  return -1;
}

int CRoShellBrowser::SelectNameInList(const CString& name) {
  const int item = SetFileName(name, 1);
  CRoShellListCtrl* list = GetShellListCtrl();
  if (item < 0 || list == nullptr) return item;
  list->FocusItem(item, true);
  if (QAbstractItemView* view = list->GetCurrentView()) view->setFocus(Qt::OtherFocusReason);
  return item;
}

// ---- the list

int CRoShellBrowser::IsArchiveFolder() const {
  const CRoShellListCtrl* list = GetShellListCtrl();
  return list != nullptr ? (list->m_bArchiveMode ? 1 : 0) : m_bArchiveAtClose;
}

void CRoShellBrowser::TakeListState() {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr) return;
  ListState state;
  state.folder = list->GetCurrentFolder();
  state.bShellListed = list->m_bShellListed;
  state.bArchiveMode = list->m_bArchiveMode;
  std::vector<int> chosen;
  if (list->m_bShellListed || list->m_bArchiveMode) {
    chosen = list->GetSelectionOrder();
  } else {
    for (int i = 0; i < list->GetItemCount(); ++i)
      if (list->IsItemSelected(i) && !list->IsFolderItem(i)) chosen.push_back(i);
  }
  for (int i : chosen) state.selected.push_back(ListItem{list->GetItemName(i), list->GetItemLocation(i)});
  // A typed name names its own folder.
  if (state.selected.empty() && !m_strCurFolder.IsEmpty()) state.folder = m_strCurFolder;
  if (CDlgBarShellFilename* bar = GetFileNameDlg()) {
    bar->UpdateData(TRUE);
    m_bReadOnlyBox = bar->m_bReadOnly;
  }
  const CString folder = m_strCurFolder;
  SetListState(state);
  if (state.selected.empty()) m_strCurFolder = folder;
}

void CRoShellBrowser::OnBtnOpen() {
  CRoShellListCtrl* list = GetShellListCtrl();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (list == nullptr || bar == nullptr) return;
  bar->UpdateData(TRUE);
  if (!roFileComboTextUsable(GetCbFilename())) return;
  const CString text = GetCbFilename()->GetEditText();
  m_strFileName = text;
  CString folder = list->GetCurrentFolder();
  const int selected = list->GetSelectedCount();
  if (bar->IsFileNameModified() || selected == 0 || (m_dwCond & RO_SHBROWS_SAVE)) {
    if (OnFileNameEditFixed(text) == 1) return;
    folder = m_strCurFolder;
  }
  if (selected == 0) {
    const CString path = WithSeparator(folder) + m_strFileName;
    if (!m_strFileName.IsEmpty() &&
        (IsFolderPath(path) || ((m_dwCond & RO_SHBROWS_ARCHIVE) && CRoArchive::CheckArchiveType(path) != 0))) {
      SetFolder(path);
      return;
    }
  } else {
    for (int i = 0; i < list->GetItemCount(); ++i) {
      if (list->IsItemSelected(i) && list->IsFolderItem(i)) {
        SetFolder(list->GetItemPath(i));
        return;
      }
    }
  }
  bar->UpdateFileName();
  OnWindowOK();
}

void CRoShellBrowser::OnListItemchanged(NMLISTVIEW* pNM) {
  CRoShellListCtrl* list = GetShellListCtrl();
  CRoShellTreeView* view = GetShellTreeView();
  if (list == nullptr || view == nullptr || pNM == nullptr) return;
  if (pNM->iItem == -2) {
    OnChangedListFolder();
    return;
  }
  // A long folder's listing completed: its total size is known now.
  if (pNM->iItem == -3) {
    ShowStatusInfo();
    return;
  }
  if (!(pNM->uChanged & LVIF_STATE)) return;
  const bool nowSelected = (pNM->uNewState & LVIS_SELECTED) != 0;
  const bool wasSelected = (pNM->uOldState & LVIS_SELECTED) != 0;
  if (pNM->iItem >= 0 && nowSelected == wasSelected) return;
  // An item that lost its selection only changes the status.
  if (wasSelected && !nowSelected) {
    ShowStatusInfo();
    return;
  }
  if (list->GetSelectionOrder().size() > 1) {
    m_pFileConv = nullptr;
    if (CRoShellListFrame* frame = GetListFrame()) frame->m_pConverter = m_pSelConv;
    view->SetPreviewName(nullptr);
    ShowStatusInfo();
    return;
  }
  if (nowSelected && !list->GetSelectionOrder().empty()) {
    const int item = list->GetSelectionOrder().back();
    const CString name = list->GetLastSelectedName();
    const CString path = list->GetLastSelectedPath();
    bool isFile = true;
    const DWORD attr = ::GetFileAttributesA(path);
    if (attr != INVALID_FILE_ATTRIBUTES) {
      if ((attr & FILE_ATTRIBUTE_DIRECTORY) || (list->m_bArchiveFolders && list->IsFolderItem(item))) isFile = false;
    } else if (list->m_bShellListed || list->m_bArchiveMode || list->m_bNamespaceMode) {
      isFile = false;
    } else {
      isFile = !list->IsFolderItem(item);
    }
    if (isFile)
      view->SetPreviewName(list->m_bFileListMode ? path : name);
    else
      view->SetPreviewName(nullptr);
    // The maker's preview image, else it is made now.
    if (view->m_bPreview && !path.IsEmpty() && !list->m_bArchiveMode && !list->m_bNamespaceMode) {
      if (HBITMAP preview = GetPreviewBmp().GetBitmap(path, 0)) {
        view->SetPreviewBitmap(preview);
      } else {
        int range[2] = {item, item};
        OnMsg_RunMakeImage(0, reinterpret_cast<LPARAM>(range));
      }
    } else {
      view->SetPreviewBitmap(nullptr);
    }
    if (isFile) {
      m_strFileName = list->m_bFileListMode ? path : name;
      ShowNameInBar(m_strFileName);
      const int dot = name.ReverseFind('.');
      m_pFileConv = dot >= 0 ? GetConverter(name.Mid(dot)) : nullptr;
      if (CRoShellListFrame* frame = GetListFrame())
        frame->m_pConverter = m_pFileConv != nullptr ? m_pFileConv : m_pSelConv;
    }
  }
  ShowStatusInfo();
}

void CRoShellBrowser::OnListItemRemoved(int nItem) {
  CRoShellListCtrl* list = GetShellListCtrl();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (list == nullptr || bar == nullptr || nItem < 0 || nItem >= list->GetItemCount()) return;
  // A name the field took from the list goes with its file; a typed one stays.
  const CString name = list->m_bFileListMode ? list->GetItemPath(nItem) : list->GetItemName(nItem);
  if (name.IsEmpty()) return;
  // Nor does the preview keep showing the file.
  CRoShellTreeView* view = GetShellTreeView();
  if (view != nullptr && view->m_strPreviewName == name) {
    view->SetPreviewName(nullptr);
    view->SetPreviewBitmap(nullptr);
  }
  if (bar->IsFileNameModified() || bar->m_strFileName != name) return;
  if (m_strFileName == name) m_strFileName.Empty();
  bar->SetFileName("");
  bar->UpdateFileName();
}

void CRoShellBrowser::OnListDoubleClicked(NMLISTVIEW* pNM) {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr || pNM == nullptr || pNM->iItem < 0 || pNM->iItem >= list->GetItemCount()) return;
  if (list->IsFolderItem(pNM->iItem)) {
    if (CDlgBarShellFilename* bar = GetFileNameDlg()) bar->UpdateData(TRUE);
    SetFolder(list->GetItemPath(pNM->iItem));
    return;
  }
  OnWindowOK();
}

void CRoShellBrowser::OnTreeClicked() {
  // A click on the folder already selected changes no selection; after a
  // search it still lists that folder in place of the results.
  CRoShellListCtrl* list = GetShellListCtrl();
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  if (list == nullptr || tree == nullptr || !list->m_bFileListMode || tree->GetSelectedItem() == nullptr) return;
  OnTreeItemchanged();
}

void CRoShellBrowser::OnTreeRightClicked() {
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  if (tree == nullptr || tree->GetView() == nullptr || !tree->GetView()->isVisible()) return;
  POINT pt{};
  ::GetCursorPos(&pt);
  tree->GetContextMenu(pt);
}

void CRoShellBrowser::OnListRightClicked(NMLISTVIEW* pNM) {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr || pNM == nullptr) return;
  int item = pNM->iItem;
  if (pNM->iSubItem > 1 || list->m_bArchiveMode) item = -1;
  POINT pt{};
  ::GetCursorPos(&pt);
  if (item >= 0 || (!list->m_bFileListMode && !list->m_bArchiveMode)) {
    CString folder = list->GetCurrentFolder();
    std::vector<CString> items;
    if (item >= 0 && list->m_bFileListMode) {
      folder = list->GetItemLocation(item);
      items.push_back(list->GetItemName(item));
    } else if (item >= 0) {
      for (int n = 0; n < list->GetSelectedCount(); ++n) items.push_back(list->GetSelectedName(n));
      if (items.empty()) items.push_back(list->GetItemName(item));
    }
    ShowContextMenu(folder, items, pt);
    return;
  }
  // Search results and archives: the view styles alone.
  HMENU menu = ::CreatePopupMenu();
  HMENU view = ::CreatePopupMenu();
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(view), roManagerString(IDS_VIEW));
  OnWmInitMenuPopup(menu);
  const UINT id = UINT(::TrackPopupMenu(menu, TPM_RETURNCMD, pt.x, pt.y, 0, m_hWnd, nullptr));
  ::DestroyMenu(menu);
  if (id != 0) OnCommand(id, 0);
}

void CRoShellBrowser::ShowContextMenu(const CString& folder, const std::vector<CString>& items, POINT pt) {
  if (folder.IsEmpty()) return;
  std::vector<const char*> names;
  for (const CString& item : items) names.push_back(item.GetString());
  const int count = int(names.size());
  CRoShellPidl::DoTheMenuThing(m_hWnd, folder, count, count > 0 ? names.data() : nullptr, pt, 0);
}

void CRoShellBrowser::OnWmInitMenuPopup(HMENU hPopup) {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (hPopup == nullptr) return;
  const CString viewText = roManagerString(IDS_VIEW);
  for (int pos = 0; pos < ::GetMenuItemCount(hPopup); ++pos) {
    char text[128] = {};
    ::GetMenuStringA(hPopup, UINT(pos), text, int(sizeof text), MF_BYPOSITION);
    HMENU sub = ::GetSubMenu(hPopup, pos);
    if (sub == nullptr || viewText != text) continue;
    while (::GetMenuItemCount(sub) > 0) ::DeleteMenu(sub, 0, MF_BYPOSITION);
    const int style = list != nullptr ? list->m_nView : 0;
    for (UINT id = CRoShellListFrame::ID_VIEW_FIRST; id <= CRoShellListFrame::ID_VIEW_LAST; ++id) {
      const UINT check = id == CRoShellListFrame::ID_VIEW_FIRST + UINT(style) ? MF_CHECKED : MF_UNCHECKED;
      ::AppendMenuA(sub, MF_STRING | check, id, roManagerString(id));
    }
    if (list == nullptr || !list->m_bArchiveMode) {
      ::AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
      ::AppendMenuA(sub, MF_STRING, ID_RESET_IMAGES, roManagerString(IDS_RESET_IMAGES));
    }
  }
}

void CRoShellBrowser::OnListViewStyleRange(UINT nID) {
  if (CRoShellListCtrl* list = GetShellListCtrl()) list->SetViewStyle(int(nID - CRoShellListFrame::ID_VIEW_FIRST));
}

void CRoShellBrowser::OnListViewStylechanged() {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list != nullptr && list->m_nView == CRoShellListCtrl::VIEW_THUMBNAILS) OnMsg_RunMakeImage(0, 0);
}

// ---- tooltips

void CRoShellBrowser::OnListItemInfotip(NMLVGETINFOTIPA* pTip) {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr || pTip == nullptr || pTip->pszText == nullptr || pTip->cchTextMax <= 0 || m_nTooltipMode == 0)
    return;
  const int item = pTip->iItem;
  if (item < 0 || item >= list->GetItemCount()) return;
  _tLISTFILEINFO* rec = list->GetRecord(item);
  const CString name = list->GetItemName(item);
  const CString path = list->GetItemPath(item);
  CString lines;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!list->m_bArchiveMode && ::GetFileAttributesExA(path, GetFileExInfoStandard, &data) &&
      !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (rec != nullptr) list->FillDetails(rec);
    const char* type = rec != nullptr && rec->pszType != nullptr && *rec->pszType ? rec->pszType : nullptr;
    lines = Formatted(IDS_TIP_TYPE, type != nullptr ? type : roManagerString(IDS_UNKNOWN).GetString());
    lines += TimeLine(data.ftLastWriteTime, false);
    const double size = double((ULONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    lines += Formatted(IDS_TIP_SIZE, SizeText(size));
  } else {
    // An item without a file: its record, or the texts of its columns.
    if (rec != nullptr) list->FillDetails(rec);
    const CString type = rec != nullptr ? CString(rec->pszType != nullptr ? rec->pszType : "")
                                        : list->GetDisplayText(item, kTypeColumn);
    if (!type.IsEmpty()) lines = Formatted(IDS_TIP_TYPE, type);
    if (rec != nullptr && (rec->ftModified.dwLowDateTime != 0 || rec->ftModified.dwHighDateTime != 0)) {
      lines += TimeLine(rec->ftModified, true);
    } else {
      const CString date = list->GetDisplayText(item, kDateColumn);
      if (!date.IsEmpty()) lines += Formatted(IDS_TIP_TIME_TEXT, date);
    }
    const double size = rec != nullptr ? double(rec->nSize) : ColumnNumber(list->GetDisplayText(item, kSizeColumn));
    lines += Formatted(IDS_TIP_SIZE, SizeText(size));
  }
  if (lines.IsEmpty()) return;
  CString folder = list->m_bFileListMode ? list->GetItemLocation(item) : list->GetCurrentFolder();
  if (folder.GetLength() > 1 && EndsWithSeparator(folder) && folder[folder.GetLength() - 2] != ':')
    folder = WithoutSeparator(folder);
  CString text = Formatted(IDS_TIP_PLACE, folder) + "\n" + Formatted(IDS_TIP_FILE, name) + lines;
  if (m_nTooltipMode == 2) {
    std::vector<CRoShellListTipinfoBase*> tips;
    for (CObject* object : m_arrTipPlugins)
      if (auto* tip = dynamic_cast<CRoShellListTipinfoBase*>(object)) tips.push_back(tip);
    CString extra;
    if (roShellTipInfo(tips, path, pTip->cchTextMax - text.GetLength() - 2, &extra)) text += "\n" + extra;
  }
  const int n = std::min(text.GetLength(), pTip->cchTextMax - 1);
  std::memcpy(pTip->pszText, text.GetString(), size_t(n));
  pTip->pszText[n] = '\0';
}

// ---- status

CString CRoShellBrowser::SizeText(double bytes) {
  CString text;
  if (bytes < 1024.0) {
    text.Format("%.0lf %s", bytes, roManagerString(IDS_BYTES).GetString());
    return text;
  }
  const char* unit = "KB";
  double value = bytes / 1024.0;
  if (bytes >= 1024.0 * 1024.0 * 1024.0) {
    unit = "GB";
    value = bytes / (1024.0 * 1024.0 * 1024.0);
  } else if (bytes >= 1024.0 * 1024.0) {
    unit = "MB";
    value = bytes / (1024.0 * 1024.0);
  }
  CString number;
  number.Format("%.2lf", value);
  while (number.Find('.') >= 0 && number.Right(1) == "0") number = number.Left(number.GetLength() - 1);
  if (number.Right(1) == ".") number = number.Left(number.GetLength() - 1);
  text.Format("%s %s", number.GetString(), unit);
  return text;
}

void CRoShellBrowser::SetPaneText(int nPane, const char* lpszText, int) {
  if (m_pFormFrame != nullptr) m_pFormFrame->SetPaneText(nPane, lpszText != nullptr ? lpszText : "");
}

void CRoShellBrowser::ShowStatusInfo() {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr || m_pFormFrame == nullptr) return;
  ShowImageStatus();
  const int selected = list->GetSelectedCount();
  if (selected > 0) {
    SetPaneText(0, Formatted(IDS_SELECTED, selected));
  } else {
    const CString folder = m_strCurFolder.IsEmpty() ? list->GetCurrentFolder() : m_strCurFolder;
    CString text = WithoutSeparator(folder);
    if (!text.IsEmpty() && text[0] == '/') {
      std::error_code ec;
      const auto space = std::filesystem::space(brask::OsPath(text.GetString()), ec);
      if (!ec) {
        CString withSpace;
        withSpace.Format(roManagerString(IDS_FREE_SPACE), text.GetString(),
                         SizeText(double(space.available)).GetString());
        text = withSpace;
      }
    }
    SetPaneText(0, text);
  }
  SetPaneText(2, Formatted(IDS_OBJECTS, list->GetItemCount()));
  double total = 0;
  if (selected > 0) {
    for (int i = 0; i < list->GetItemCount(); ++i) {
      if (!list->IsItemSelected(i)) continue;
      _tLISTFILEINFO* rec = list->GetRecord(i);
      total += rec != nullptr ? double(rec->nSize) : ColumnNumber(list->GetDisplayText(i, kSizeColumn));
    }
  } else {
    total = double(list->m_nTotalSize);
  }
  SetPaneText(3, list->IsListingPending() ? CString() : SizeText(total));
}

// ---- tool bar commands

void CRoShellBrowser::OnBtnFolderup() {
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  if (tree == nullptr) return;
  if (HTREEITEM parent = tree->GetParentItem(tree->GetSelectedItem())) {
    tree->SelectItem(parent);
    return;
  }
  // A folder the tree does not hold goes up by its path.
  const CString folder = WithoutSeparator(m_strCurFolder);
  const int sep = std::max(folder.ReverseFind('/'), folder.ReverseFind('\\'));
  if (sep >= 0) SetFolder(sep == 0 ? CString("/") : folder.Left(sep + 1));
}

void CRoShellBrowser::OnTbMkdir() {
  CDlgShellFileRename dlg;
  dlg.m_nMode = CDlgShellFileRename::MODE_NEW_FOLDER;
  dlg.m_strNewName = roManagerString(IDS_NEW_FOLDER);
  dlg.m_strOldName = m_strCurFolder;
  while (dlg.DoModal() == IDOK) {
    const CString path = WithSeparator(m_strCurFolder) + dlg.m_strNewName;
    if (path.GetLength() >= MAX_PATH) {
      ::MessageBoxA(m_hWnd, Formatted(IDS_FOLDER_TOO_LONG, path.GetLength() - 259), GetTitle(),
                    MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
      continue;
    }
    if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
      ::MessageBoxA(m_hWnd, Formatted(IDS_EXISTS, dlg.m_strNewName), GetTitle(),
                    MB_OKCANCEL | MB_ICONWARNING | MB_SETFOREGROUND);
      continue;
    }
    if (::CreateDirectoryA(path, nullptr) && !CRoShellPidl::GetSHChangeNotify()) {
      // Without the folder's watch the list and the tree learn of the new folder as from the system.
      tagRoShellNotify record{RO_SHELLNOTIFY_MARKER, path.GetString(), nullptr};
      ::SendMessageA(m_hWnd, WM_RO_SHELLNOTIFY, reinterpret_cast<WPARAM>(&record), RO_SHCNE_MKDIR);
    }
    break;
  }
}

void CRoShellBrowser::OnTbInformation() {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (list == nullptr) return;
  CRoShellPropertySheet sheet(m_pDlg);
  sheet.m_strFolder = m_strCurFolder;
  sheet.m_pList = list;
  for (int i : list->GetSelectionOrder()) sheet.m_arrSelection.push_back(int32_t(i));
  sheet.m_dwPluginMask = m_dwPluginMask;
  sheet.DoModal();
}

void CRoShellBrowser::OnBtnConfig() {
  CRoShellListCtrl* list = GetShellListCtrl();
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  CRoShellTreeView* view = GetShellTreeView();
  if (list == nullptr || tree == nullptr || view == nullptr) return;
  tagBrowserCommonAttr& common = CommonAttr();
  CDlgShellBrowseSetting dlg;
  dlg.m_bSearchHidden = common.bHiddenFiles;
  dlg.m_bShellImage = m_bShellThumbs;
  dlg.m_nPreviewCx = m_sizePreview.cx;
  dlg.m_nPreviewCy = m_sizePreview.cy;
  dlg.m_nListCx = m_sizeList.cx;
  dlg.m_nListCy = m_sizeList.cy;
  dlg.m_nToolTip = m_nTooltipMode;
  dlg.m_bNoColumnPlugin = common.bNoColumnPlugins;
  if (dlg.DoModal() != IDOK) return;
  const bool hiddenChanged = (dlg.m_bSearchHidden != 0) != (common.bHiddenFiles != 0);
  if (hiddenChanged) {
    common.bHiddenFiles = dlg.m_bSearchHidden ? 1 : 0;
    tree->m_bShowHidden = list->m_bShowHidden = common.bHiddenFiles ? TRUE : FALSE;
  }
  const bool shellChanged = (dlg.m_bShellImage != 0) != (m_bShellThumbs != 0);
  if (shellChanged) m_bShellThumbs = dlg.m_bShellImage ? 1 : 0;
  SIZE preview{dlg.m_nPreviewCx, dlg.m_nPreviewCy};
  if (preview.cx <= 0 || preview.cy <= 0) preview = SIZE{230, 188};
  SIZE thumbs{dlg.m_nListCx, dlg.m_nListCy};
  if (thumbs.cx <= 0 || thumbs.cy <= 0) thumbs = SIZE{115, 94};
  const bool previewChanged = preview.cx != m_sizePreview.cx || preview.cy != m_sizePreview.cy;
  const bool listChanged = thumbs.cx != m_sizeList.cx || thumbs.cy != m_sizeList.cy;
  if (previewChanged) {
    view->SetPreviewBitmap(nullptr);
    m_sizePreview = preview;
    view->m_sizePreview = preview;
    if (view->GetWidget() != nullptr) view->OnSize(view->GetWidget()->width(), view->GetWidget()->height());
  }
  if (listChanged) {
    m_sizeList = thumbs;
    list->SetThumbnailSize(thumbs.cx, thumbs.cy);
  }
  const bool pluginChanged = (dlg.m_bNoColumnPlugin != 0) != (common.bNoColumnPlugins != 0);
  if (pluginChanged) {
    common.bNoColumnPlugins = dlg.m_bNoColumnPlugin ? 1 : 0;
    list->m_dwColumnExtMask = common.bNoColumnPlugins ? 0 : m_dwPluginMask;
  }
  if (previewChanged || listChanged || shellChanged) {
    // The maker takes the new sizes and setting; images of the old sizes go.
    StopImageMaking(1);
    SetThumbnailWindows(m_hWnd, m_pFormFrame, list, view);
    if (previewChanged || listChanged) CRoFileInfoCache::DeleteCatalogFile();
  }
  if (hiddenChanged) {
    const CString folder = list->GetCurrentFolder();
    tree->BuildTree();
    TunnelTo(folder);
  } else if (pluginChanged || ((shellChanged || listChanged) && list->m_nView == CRoShellListCtrl::VIEW_THUMBNAILS)) {
    RebuildWithPattern();
  }
  m_nTooltipMode = dlg.m_nToolTip;
  tree->m_bEnumNetShares = list->m_bShowShares = m_bShareListing;
}

void CRoShellBrowser::ShowSearchRunning() {
  // While it runs the image-making pane says so; the message and count panes are empty.
  SetPaneText(0, "");
  SetPaneText(2, "");
  SetPaneText(1, roManagerString(IDS_SEARCH_RUNNING));
}

void CRoShellBrowser::OnSearchRun() {
  CRoShellListCtrl* list = GetShellListCtrl();
  if (m_pFormFrame == nullptr || m_pSearch == nullptr || list == nullptr) return;
  const DWORD cond = CommonAttr().bHiddenFiles ? (m_dwCond | RO_SHBROWS_HIDDEN) : m_dwCond;
  const int found = roShellSearchRun(m_pSearch, list, cond, m_hWnd, this);
  if (found < 0) return;
  ShowImageStatus();
  // The results stand under the folder combo's entry "検索結果".
  const CString entry = roManagerString(IDS_SEARCH_RESULT);
  while (m_pFolderCombo->count() > m_nFixedFolders) m_pFolderCombo->removeItem(m_nFixedFolders);
  if (m_pFolderCombo->FindStringExact(-1, entry) < 0) {
    m_pFolderCombo->AddItem(entry, CRoFileComboBox::IMAGE_FOLDER);
    m_nFixedFolders = m_pFolderCombo->count();
  }
  m_nFolderIndex = m_pFolderCombo->FindStringExact(-1, entry);
  m_pFolderCombo->setCurrentIndex(m_nFolderIndex);
  m_strCurFolder.Empty();
  // The name field keeps the patterns only when the tab's name was not one of its history.
  if (CDlgBarShellFilename* bar = GetFileNameDlg()) {
    bar->SetFileName(m_pSearch->m_nNameSel < 0 ? m_pSearch->m_strPatterns : CString());
    bar->UpdateFileName();
  }
  m_strFileName.Empty();
  ShowStatusInfo();
  if (found > 0) SetPaneText(0, Formatted(IDS_FOUND_COUNT, found));
}

void CRoShellBrowser::OnCmdShellSearch() {
  CRoShellTreeView* view = GetShellTreeView();
  if (view == nullptr || m_pSearch == nullptr) return;
  // The folder of the tree item whose menu runs, else the list's current item, else the current folder.
  CString folder;
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  if (tree == nullptr || tree->m_hContextItem == nullptr || !tree->GetItemFolderPath(tree->m_hContextItem, folder)) {
    folder.Empty();
    CRoShellListCtrl* list = GetShellListCtrl();
    const int item = list != nullptr ? list->GetFocusedItem() : -1;
    if (item >= 0) {
      const CString path = list->GetItemPath(item);
      folder = list->IsFolderItem(item) ? path : path.Left(std::max(path.ReverseFind('/'), path.ReverseFind('\\')) + 1);
    }
    if (folder.IsEmpty()) folder = m_strCurFolder;
  }
  m_pSearch->SetSearchPlace(WithSeparator(folder));
  view->SelectTab(1);
}
