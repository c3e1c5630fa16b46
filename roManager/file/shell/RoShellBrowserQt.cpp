// The shell browser's dialog window: its making, set-up, layout, its own
// message loop hooks (sent and posted messages, timers, keys) and its end.
// Include Qt headers before platform ones.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "command/RoManagerModule.h"
#include "file/shell/RoFileNameBar.h"
#include "file/shell/RoShellBrowser.h"
#include "file/shell/RoShellExtension.h"
#include "file/shell/RoShellFormFrame.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellPidl.h"
#include "file/shell/RoShellSearch.h"
#include "file/shell/RoShellTreeView.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"

#ifndef WM_SYSKEYDOWN
#define WM_SYSKEYDOWN 0x0104
#endif

namespace {

enum : UINT { IDS_SAVE_BUTTON = 20011 };
constexpr int kVkF2 = 0x71, kVkF3 = 0x72, kVkF6 = 0x75;
constexpr int kDefaultCx = 964, kDefaultCy = 690;

brask::ui::QtWindowSystem* QtSystem() { return dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()); }

LRESULT BrowserProc(void* context, HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  return static_cast<CRoShellBrowser*>(context)->WindowProc(message, wParam, lParam);
}

}  // namespace

// The dialog's window: hands its size, its close box, Escape and its keys to the browser.
class CRoShellBrowserDlg : public QDialog {
 public:
  CRoShellBrowserDlg(CRoShellBrowser* browser, QWidget* parent) : QDialog(parent), m_pBrowser(browser) {
    setObjectName("IDD_ROSHELLBROWSER");
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_pLabel = new QLabel(QStringLiteral("フォルダ(&F):"), this);
    m_pLabel->setObjectName("folderLabel");
  }
  bool eventFilter(QObject* watched, QEvent* event) override;

  CRoShellBrowser* m_pBrowser;
  QLabel* m_pLabel;
  int m_nLeftMargin = 0;
  // The function key the browser last translated and its first receiver: the
  // same press passed on to the receiver's parents is not translated again.
  QEvent* m_pTranslatedKey = nullptr;
  QPointer<QWidget> m_pKeyReceiver;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QDialog::resizeEvent(event);
    Layout(width(), height());
  }
  // The close box ends without storing anything.
  void closeEvent(QCloseEvent* event) override {
    event->accept();
    if (isVisible()) m_pBrowser->OnClose();
  }
  // Escape and the cancel button store the settings.
  void reject() override { m_pBrowser->OnWindowCancel(); }
  void accept() override { m_pBrowser->OnWindowOK(); }

 public:
  void Layout(int cx, int cy);
};

void CRoShellBrowserDlg::Layout(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return;
  CRoFileComboBox* combo = m_pBrowser->GetFolderCombo();
  if (combo == nullptr) return;
  const int comboCy = combo->sizeHint().height();
  m_pLabel->setGeometry(8, 0, m_pLabel->sizeHint().width(), comboCy);
  const int left = m_nLeftMargin > 0 ? m_nLeftMargin : 8 + m_pLabel->sizeHint().width() + 4;
  const int right = std::max(left + 32, cx - 8);
  combo->setGeometry(left, 0, right - left, comboCy);
  if (CRoShellFormFrame* frame = m_pBrowser->GetFormFrame(); frame != nullptr && frame->GetWidget() != nullptr) {
    const int frameCy = std::max(0, cy - comboCy - 1);
    frame->GetWidget()->setGeometry(0, comboCy + 1, cx, frameCy);
    // The tree keeps its width; the list takes the rest.
    frame->OnSize(cx, frameCy);
    frame->m_wndSplitter.RecalcLayout();
  }
}

bool CRoShellBrowserDlg::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::Wheel) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only this dialog's controls while it is the modal window on top.
  if (widget == nullptr || widget->window() != this || QApplication::activeModalWidget() != this) return false;
  MSG msg{};
  msg.hwnd = m_pBrowser->GetSafeHwnd();
  if (type == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    msg.message = WM_MOUSEWHEEL;
    msg.wParam = WPARAM(uint32_t(int16_t(wheel->angleDelta().y())) << 16);
    const QPoint at = wheel->globalPosition().toPoint();
    msg.pt = POINT{at.x(), at.y()};
    msg.lParam = LPARAM(MAKELONG(at.x(), at.y()));
    return m_pBrowser->PreTranslateMessage(&msg) != 0;
  }
  auto* key = static_cast<QKeyEvent*>(event);
  const int vk = key->key() == Qt::Key_Backtab ? VK_TAB : brask::ui::QtKeyToVirtualKey(key->key());
  if (vk == 0) return false;
  msg.message = (key->modifiers() & Qt::AltModifier) ? WM_SYSKEYDOWN : WM_KEYDOWN;
  msg.wParam = WPARAM(vk);
  if (type == QEvent::ShortcutOverride) {
    // Keys the browser takes are no shortcuts of the controls.
    const bool ours = vk == VK_TAB || vk == kVkF2 || vk == kVkF3 || vk == kVkF6 || msg.message == WM_SYSKEYDOWN;
    if (ours) event->accept();
    return false;
  }
  if (msg.message == WM_KEYDOWN && (vk == kVkF2 || vk == kVkF3 || vk == kVkF6)) {
    if (event == m_pTranslatedKey && m_pKeyReceiver != nullptr && widget != m_pKeyReceiver &&
        widget->isAncestorOf(m_pKeyReceiver))
      return false;
    m_pTranslatedKey = event;
    m_pKeyReceiver = widget;
  }
  if (m_pBrowser->PreTranslateMessage(&msg)) return true;
  // The dialog's own translation: Enter confirms as the open button does, Escape cancels.
  if (msg.message != WM_KEYDOWN || (vk != VK_RETURN && vk != VK_ESCAPE)) return false;
  if (vk == VK_ESCAPE) {
    m_pBrowser->OnWindowCancel();
    return true;
  }
  CRoFileComboBox* names = m_pBrowser->GetCbFilename();
  if (names != nullptr && (widget == names || names->isAncestorOf(widget))) {
    // The browser takes the typed text as the field's Enter.
    m_pBrowser->OnCommand(CDlgBarShellFilename::IDC_CB_FILENAME, CBN_KILLFOCUS);
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->click();
    return true;
  }
  if (qobject_cast<QComboBox*>(widget) != nullptr || qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr)
    return false;
  m_pBrowser->OnCommand(CDlgBarShellFilename::IDC_BTN_OPEN, 0);
  return true;
}

// ---- the parts

CRoShellListFrame* CRoShellBrowser::GetListFrame() const {
  return m_pFormFrame != nullptr ? m_pFormFrame->m_pListFrame : nullptr;
}
CRoShellListCtrl* CRoShellBrowser::GetShellListCtrl() const {
  CRoShellListFrame* frame = GetListFrame();
  return frame != nullptr ? &frame->m_wndList : nullptr;
}
CRoShellTreeView* CRoShellBrowser::GetShellTreeView() const {
  return m_pFormFrame != nullptr ? m_pFormFrame->m_pTreeView : nullptr;
}
CRoShellTreeCtrl* CRoShellBrowser::GetShellTreeCtrl() const {
  CRoShellTreeView* view = GetShellTreeView();
  return view != nullptr ? &view->m_wndTree : nullptr;
}
CDlgBarShellFilename* CRoShellBrowser::GetFileNameDlg() const {
  CRoShellListFrame* frame = GetListFrame();
  return frame != nullptr ? frame->m_pFileNameBar : nullptr;
}
CRoFileComboBox* CRoShellBrowser::GetCbFilename() const {
  CDlgBarShellFilename* bar = GetFileNameDlg();
  return bar != nullptr ? &bar->m_cbFileName : nullptr;
}
CRoFileComboBox* CRoShellBrowser::GetCbFilterList() const {
  CDlgBarShellFilename* bar = GetFileNameDlg();
  return bar != nullptr ? &bar->m_cbFileType : nullptr;
}

// ---- running

int CRoShellBrowser::DoModal() {
  brask::ui::QtWindowSystem* qt = QtSystem();
  if (qt == nullptr || QApplication::instance() == nullptr) return IDCANCEL;
  QWidget* parent = m_pParent != nullptr ? qt->Widget(m_pParent->GetSafeHwnd()) : nullptr;
  if (parent == nullptr) parent = QApplication::activeWindow();
  auto* dlg = new CRoShellBrowserDlg(this, parent);
  m_pDlg = dlg;
  m_hWnd = qt->Attach(dlg);
  qt->SetSendHandler(m_hWnd, &BrowserProc, this);
  qt->SetPostHandler(m_hWnd, &BrowserProc, this);
  int result = IDCANCEL;
  if (OnCreate() >= 0) {
    OnInitDialog();
    qApp->installEventFilter(dlg);
    result = dlg->exec();
    qApp->removeEventFilter(dlg);
  }
  OnDestroy();
  qt->SetPostHandler(m_hWnd, nullptr, nullptr);
  qt->SetSendHandler(m_hWnd, nullptr, nullptr);
  m_hWnd = nullptr;
  m_pDlg = nullptr;
  delete dlg;
  return result == IDOK ? IDOK : IDCANCEL;
}

void CRoShellBrowser::SetCaption(const char* lpszCaption) {
  m_strCaption = lpszCaption != nullptr ? lpszCaption : "";
  if (m_pDlg != nullptr) m_pDlg->setWindowTitle(brask::ui::QtString(GetTitle()));
}

int CRoShellBrowser::OnCreate() {
  m_pFolderCombo = new CRoFileComboBox(m_pDlg, false);
  m_pFolderCombo->setObjectName(QString::number(IDC_FOLDER_COMBO));
  static_cast<CRoShellBrowserDlg*>(m_pDlg)->m_pLabel->setBuddy(m_pFolderCombo);
  QObject::connect(m_pFolderCombo, qOverload<int>(&QComboBox::activated), m_pDlg,
                   [this](int) { OnCommand(IDC_FOLDER_COMBO, CBN_SELCHANGE); });
  CDlgBarShellFilename::GetShared().bHideReadOnly = (m_dwCond & (RO_SHBROWS_SAVE | RO_SHBROWS_HIDEREADONLY)) ? 1 : 0;
  m_pDlg->setWindowTitle(brask::ui::QtString(GetTitle()));
  LoadSettings();
  const tagBrowserWindowAttr& w = WindowAttr();
  if (w.nColumn0 <= 0) {
    m_pDlg->resize(kDefaultCx, kDefaultCy);
  } else {
    m_pDlg->move(w.rcWindow[0], w.rcWindow[1]);
    m_pDlg->resize(std::max(1, w.rcWindow[2] - w.rcWindow[0]), std::max(1, w.rcWindow[3] - w.rcWindow[1]));
  }

  m_pFormFrame = new CRoShellFormFrame;
  if (!m_pFormFrame->Create(m_pDlg)) {
    delete m_pFormFrame;
    m_pFormFrame = nullptr;
    return 0;
  }
  CRoShellListFrame* listFrame = GetListFrame();
  if (listFrame == nullptr) return 0;
  // The bar shows the caller's additional check box.
  CDlgBarShellFilename::Shared& shared = CDlgBarShellFilename::GetShared();
  CString addText;
  int addId = 0, addEnabled = 0, addValue = 0;
  GetAdditionalCheckBox(addText, addId, addEnabled, addValue);
  shared.bAddCheckShow = addId != 0 && addEnabled != 0 ? TRUE : FALSE;
  shared.strAddCheckText = addText;
  shared.nAddCheckId = addId != 0 ? addId : int(CDlgBarShellFilename::IDC_CHK_ADDITIONAL);
  shared.nAddCheckValue = addValue;
  listFrame->m_hOwnerWnd = m_hWnd;
  listFrame->m_pBrowser = this;
  if (listFrame->InitFrame() != 0) return 0;
  CRoShellTreeView* view = GetShellTreeView();
  CRoShellTreeCtrl* tree = GetShellTreeCtrl();
  CRoShellListCtrl* list = GetShellListCtrl();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (view == nullptr || tree == nullptr || list == nullptr || bar == nullptr) return 0;

  // The search pane on the tree view's second page.
  m_pSearch = new CRoShellSearchTab;
  if (view->m_pSearchTab != nullptr) {
    auto* layout = new QVBoxLayout(view->m_pSearchTab);
    layout->setContentsMargins(0, 0, 0, 0);
    if (QWidget* page = m_pSearch->Create(view->m_pSearchTab)) {
      layout->addWidget(page);
      page->setVisible(true);
    }
  }
  // The view hands the search pane the tree's folder when the user chooses its tab.
  view->m_pSearch = m_pSearch;
  tree->SetNotifyWnd(m_hWnd);
  list->m_hNotifyWnd = m_hWnd;
  m_pSearch->m_hNotifyWnd = m_hWnd;
  bar->m_hWndNotify = m_hWnd;

  view->ShowPreview(w.bPreview);
  tree->SetCacheShareNames(FALSE);
  tagBrowserCommonAttr& common = CommonAttr();
  list->m_dwColumnExtMask = common.bNoColumnPlugins ? 0 : m_dwPluginMask;
  m_pSearch->m_dwPluginMask = m_dwPluginMask;
  if (m_dwCond & RO_SHBROWS_HIDDEN) common.bHiddenFiles = 1;
  tree->m_bShowHidden = list->m_bShowHidden = common.bHiddenFiles ? TRUE : FALSE;
  list->m_bShowFolders = TRUE;
  list->m_bShellArchives = FALSE;
  tree->m_bShowFileFolders = FALSE;
  tree->m_bShowArchives = list->m_bArchiveFolders = (m_dwCond & RO_SHBROWS_ARCHIVE) ? TRUE : FALSE;
  tree->m_bEnumNetShares = list->m_bShowShares = m_bShareListing;
  if (w.nColumn0 > 0) {
    m_pSearch->m_bPlace = w.bSearchPlace;
    m_pSearch->m_bDate = w.bSearchDate;
    m_pSearch->m_stFirst = w.stFrom;
    m_pSearch->m_stLast = w.stTo;
    m_pSearch->m_bCondition = w.bSearchCond;
    m_pSearch->m_nChosen = w.nSearchCond;
  }
  if (!m_strRegKey.IsEmpty()) listFrame->SetRegistryKey("BrowserSettings\\" + m_strRegKey);
  SetPreviewImageSize(m_sizePreview.cx, m_sizePreview.cy);
  SetListImageSize(m_sizeList.cx, m_sizeList.cy);
  if ((m_dwCond & RO_SHBROWS_SAVE) || !(m_dwCond & RO_SHBROWS_MULTI)) list->SetSingleSelect();
  // The file history was read with the other settings, unless one was given.
  if (!m_strRegKey.IsEmpty() && m_bSaveHistory) {
    CRoRegistry reg(nullptr, KEY_READ);
    if (reg.Open(GetSettingsPath())) {
      ReadHistory(reg, "SearchFile-", m_pSearch->m_arrNameHistory);
      ReadHistory(reg, "SearchPlace-", m_pSearch->m_arrPlaceHistory);
    }
  }
  // The tooltip plug-ins, in their order.
  roShellCreateExtensions(RUNTIME_CLASS(CRoShellListTipinfoBase), m_dwPluginMask, m_arrTipPlugins);
  return 0;
}

int CRoShellBrowser::OnInitDialog() {
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (m_pFormFrame == nullptr || bar == nullptr) return 0;
  auto* dlg = static_cast<CRoShellBrowserDlg*>(m_pDlg);
  dlg->m_nLeftMargin = 8 + dlg->m_pLabel->sizeHint().width() + 4;
  if (m_dwCond & RO_SHBROWS_SAVE)
    if (auto* open = bar->findChild<QAbstractButton*>(QString::number(CDlgBarShellFilename::IDC_BTN_OPEN)))
      open->setText(brask::ui::QtString(roManagerString(IDS_SAVE_BUTTON)));
  ::PostMessageA(m_hWnd, WM_SIZE, 0, 0);
  KeyControl* keys = GetKeyControls();
  for (int i = 0; i < KEY_CONTROLS; ++i) {
    const UINT id = keys[i].nID;
    QWidget* w = nullptr;
    if (id == IDC_SHELL_TREE)
      w = GetShellTreeCtrl()->GetView();
    else if (id == IDC_SHELL_LIST)
      w = GetShellListCtrl()->GetWidget();
    else
      w = m_pDlg->findChild<QWidget*>(QString::number(id));
    keys[i].pWnd = w;
  }
  CRoShellPidl::SetSHChangeNotify(0);

  const tagBrowserWindowAttr& w = WindowAttr();
  if (w.nColumn0 > 0) {
    m_pFormFrame->m_wndSplitter.SetColumnInfo(0, w.nColumn0, 0);
    m_pFormFrame->m_wndSplitter.SetColumnInfo(1, w.nColumn1, 0);
  } else {
    m_pFormFrame->m_wndSplitter.SetColumnInfo(0, 250, 0);
  }
  dlg->Layout(m_pDlg->width(), m_pDlg->height());
  m_pFormFrame->m_wndSplitter.RecalcLayout();

  FillFolderCombo();
  PrepareFilters();
  FillFilterCombo();
  GetCbFilterList()->setCurrentIndex(m_nFilterIndex);
  FillHistoryCombo();
  m_pSearch->m_places = m_folderList;
  GetShellTreeCtrl()->BuildTree();
  m_pSearch->InitControls();
  m_pSearch->ShowData();
  if (m_nFolderIndex >= m_pFolderCombo->count()) m_nFolderIndex = m_pFolderCombo->count() - 1;
  if (m_nFolderIndex >= 0) m_pFolderCombo->setCurrentIndex(m_nFolderIndex);
  SetThumbnailWindows(m_hWnd, m_pFormFrame, GetShellListCtrl(), GetShellTreeView());
  GetListFrame()->LoadColumnSettings();
  GetShellListCtrl()->SetViewStyle(w.nViewStyle);
  ::PostMessageA(m_hWnd, WM_RO_INITIALUPDATE, 0, 0);
  return 1;
}

void CRoShellBrowser::FillFolderCombo() {
  const std::vector<CString> texts = PrepareFolders();
  m_pFolderCombo->clear();
  for (const CString& text : texts) m_pFolderCombo->AddItem(text, CRoFileComboBox::IMAGE_FOLDER);
  m_nFixedFolders = int(texts.size());
}

void CRoShellBrowser::FillHistoryCombo() {
  CRoFileComboBox* names = GetCbFilename();
  CDlgBarShellFilename* bar = GetFileNameDlg();
  names->clear();
  for (int i = 0; i < m_fileHistory.GetSize(); ++i) names->AddItem(m_fileHistory[i], CRoFileComboBox::IMAGE_FILETYPE);
  m_nHistoryCount = names->count();
  names->setCurrentIndex(-1);
  bar->SetFileName(m_strFileName);
}

void CRoShellBrowser::OnInitialUpdate() {
  if (m_pDlg == nullptr || m_pFormFrame == nullptr) return;
  ::SetTimer(m_hWnd, ID_TIMER_UPDATE, 500, nullptr);
  // Thumbnails asked for while the list was drawn are made once the events are handled.
  auto* idle = new QTimer(m_pDlg);
  QObject::connect(idle, &QTimer::timeout, m_pDlg, [this] { OnIdleUpdateCmdUI(); });
  idle->start(50);
  if (m_nFolderIndex < 0 || m_pFolderCombo->count() == 0)
    SetFolder(m_strCurFolder);
  else
    OnSelchangeCbFolderlist();
  SetFilterString(nullptr, m_nFilterIndex, 1);
  CDlgBarShellFilename* bar = GetFileNameDlg();
  if (m_strFileName.FindOneOf("*?") >= 0) OnFileNameEditFixed(m_strFileName);
  bar->UpdateFileName();
  m_bInitialising = 0;
  OnTreeItemchanged();
  if (!m_strFileName.IsEmpty() && m_strFileName.FindOneOf("*?") < 0) SelectListFile(m_strFileName);
  if (m_dwCond & RO_SHBROWS_SAVE) {
    if (SetFileExtension(&m_strFileName)) bar->SetFileName(m_strFileName);
  }
  GetCbFilename()->setFocus();
}

void CRoShellBrowser::OnDestroy() {
  if (m_hWnd != nullptr) ::KillTimer(m_hWnd, ID_TIMER_UPDATE);
  m_nChangeNotify = 0;
  CRoShellPidl::SetSHChangeNotify(0);
  for (int i = 0; i < KEY_CONTROLS; ++i) GetKeyControls()[i].pWnd = nullptr;
  // The list's state stays readable after the window.
  if (CRoShellListCtrl* list = GetShellListCtrl()) {
    list->m_hNotifyWnd = nullptr;
    list->StopDetailThread();
  }
  if (CRoShellTreeCtrl* tree = GetShellTreeCtrl()) tree->SetNotifyWnd(nullptr);
  if (CDlgBarShellFilename* bar = GetFileNameDlg()) bar->m_hWndNotify = nullptr;
  StopImageMaking(0);
  SetThumbnailWindows(nullptr, nullptr, nullptr, nullptr);
  if (CRoShellTreeView* view = GetShellTreeView()) view->m_pSearch = nullptr;
  delete m_pSearch;
  m_pSearch = nullptr;
  delete m_pFormFrame;
  m_pFormFrame = nullptr;
  delete m_pFolderCombo;
  m_pFolderCombo = nullptr;
  for (CObject* tip : m_arrTipPlugins) delete tip;
  m_arrTipPlugins.clear();
}

void CRoShellBrowser::OnWindowOK() {
  if (m_pDlg == nullptr) return;
  TakeListState();
  if (!OnOK()) return;
  if (CRoShellListCtrl* list = GetShellListCtrl()) list->ClearList();
  m_pDlg->done(IDOK);
}

void CRoShellBrowser::OnWindowCancel() {
  if (m_pDlg == nullptr) return;
  TakeListState();
  OnCancel();
  m_pDlg->done(IDCANCEL);
}

void CRoShellBrowser::OnClose() {
  if (m_pDlg != nullptr) m_pDlg->done(IDCANCEL);
}

void CRoShellBrowser::SaveWindowAttr(tagBrowserWindowAttr& w) {
  if (m_pDlg == nullptr || m_pFormFrame == nullptr) return;
  const QRect frame = m_pDlg->geometry();
  w.rcWindow[0] = frame.left();
  w.rcWindow[1] = frame.top();
  w.rcWindow[2] = frame.left() + frame.width();
  w.rcWindow[3] = frame.top() + frame.height();
  if (CRoShellTreeView* view = GetShellTreeView()) w.bPreview = view->m_bPreview;
  int cur = 0, minimum = 0;
  m_pFormFrame->m_wndSplitter.GetColumnInfo(0, cur, minimum);
  w.nColumn0 = cur;
  m_pFormFrame->m_wndSplitter.GetColumnInfo(1, cur, minimum);
  w.nColumn1 = cur;
  if (CRoShellListCtrl* list = GetShellListCtrl()) w.nViewStyle = list->m_nView;
  if (m_pSearch != nullptr) {
    m_pSearch->SaveResult();
    w.bSearchPlace = m_pSearch->m_bPlace;
    w.bSearchDate = m_pSearch->m_bDate;
    w.stFrom = m_pSearch->m_stFirst;
    w.stTo = m_pSearch->m_stLast;
    w.bSearchCond = m_pSearch->m_bCondition;
    w.nSearchCond = m_pSearch->m_nSelected;
  }
}

void CRoShellBrowser::SaveColumnLayout() {
  if (CRoShellListFrame* frame = GetListFrame()) frame->SaveColumnSettings();
}

CString CRoShellBrowser::OwnerText() const {
  QWidget* parent = m_pDlg != nullptr ? m_pDlg->parentWidget() : nullptr;
  if (parent == nullptr) return m_strOwnerText;
  return CString(brask::Utf8ToCp932(parent->window()->windowTitle().toStdString()).c_str());
}
