// Include Qt headers before platform ones.
#include <QAction>
#include <QFrame>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "file/shell/RoShellListFrame.h"

#include <algorithm>

#include "command/RoManagerModule.h"
#include "file/shell/RoDlgListHeader.h"
#include "file/shell/RoFileNameBar.h"
#include "file/shell/RoShellExtension.h"
#include "ui/uimenu.h"
#include "ui/uilistview.h"
#include "ui/uiqt.h"
#include "ui/uiwnd.h"

IMPLEMENT_DYNCREATE(CRoShellListFrame, CFrameWnd)

// The frame's window: lays its children out when resized and tells the frame
// when it goes.
class CRoShellListFrameWidget : public QWidget {
 public:
  CRoShellListFrameWidget(CRoShellListFrame* frame, QWidget* parent) : QWidget(parent), m_pFrame(frame) {
    setObjectName("CRoShellListFrame");
  }
  ~CRoShellListFrameWidget() override {
    if (m_pFrame != nullptr) m_pFrame->OnWidgetDestroyed();
  }
  CRoShellListFrame* m_pFrame;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (m_pFrame != nullptr) m_pFrame->OnSize(event->size().width(), event->size().height());
  }
};

namespace {

// Toolbar buttons from resource 13000; 0 is a separator.
constexpr UINT kButtons[] = {13001, 13002, 13003, 0, 13004, 13010, 0, 13005};

// The button's image: the desktop theme's, else the style's own.
QIcon ButtonIcon(UINT id, const QStyle* style) {
  switch (id) {
    case 13001: return QIcon::fromTheme("go-up", style->standardIcon(QStyle::SP_FileDialogToParent));
    case 13002: return QIcon::fromTheme("folder-new", style->standardIcon(QStyle::SP_FileDialogNewFolder));
    case 13003: return QIcon::fromTheme("view-list-icons", style->standardIcon(QStyle::SP_FileDialogListView));
    case 13004: return QIcon::fromTheme("view-list-details", style->standardIcon(QStyle::SP_FileDialogDetailedView));
    case 13005: return QIcon::fromTheme("document-properties", style->standardIcon(QStyle::SP_FileDialogInfoView));
    default: return QIcon::fromTheme("preferences-system", style->standardIcon(QStyle::SP_FileDialogContentsView));
  }
}

// The string's status prompt (before the line break) and tooltip (after it).
void SplitPrompt(UINT id, QString* prompt, QString* tip) {
  const QString text = brask::ui::QtString(roManagerString(id));
  const int at = text.indexOf('\n');
  *prompt = at < 0 ? text : text.left(at);
  *tip = at < 0 ? text : text.mid(at + 1);
}

}  // namespace

CRoShellListFrame::CRoShellListFrame() = default;

CRoShellListFrame::~CRoShellListFrame() {
  delete m_pDlgListHeader;
  m_pDlgListHeader = nullptr;
  if (m_pWidget != nullptr) {
    auto* widget = static_cast<CRoShellListFrameWidget*>(m_pWidget);
    OnWidgetDestroyed();
    widget->m_pFrame = nullptr;
    delete widget;
  }
}

void CRoShellListFrame::OnWidgetDestroyed() {
  // The bar first, then the toolbar; the list's window goes with the frame's.
  delete m_pFileNameBar;
  m_pFileNameBar = nullptr;
  delete m_wndToolBar;
  m_wndToolBar = nullptr;
  m_arrActions.clear();
  m_pWidget = nullptr;
  m_hWnd = nullptr;
}

BOOL CRoShellListFrame::Create(QWidget* parent) {
  if (m_pWidget != nullptr) return FALSE;
  auto* widget = new CRoShellListFrameWidget(this, parent);
  m_pWidget = widget;
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(widget);
  return TRUE;
}

BOOL CRoShellListFrame::CreateToolBar() {
  m_wndToolBar = new QToolBar(m_pWidget);
  m_wndToolBar->setObjectName("AFX_IDW_TOOLBAR");
  m_wndToolBar->setIconSize(QSize(16, 15));
  m_wndToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const UINT id = kButtons[i];
    if (id == 0) {
      m_wndToolBar->addSeparator();
      if (m_nFirstSeparator < 0) m_nFirstSeparator = int(i);
      continue;
    }
    QString prompt, tip;
    SplitPrompt(id, &prompt, &tip);
    QAction* action = m_wndToolBar->addAction(ButtonIcon(id, m_wndToolBar->style()), tip);
    action->setObjectName(QString::number(id));
    action->setStatusTip(prompt);
    action->setToolTip(tip);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, m_wndToolBar, [this, id] { OnCommand(id); });
    m_arrActions.push_back(action);
    if (id == ID_LIST_VIEWSTYLE) {
      // The drop-down arrow shows menu 13020 with the current style checked.
      auto* menu = new QMenu(m_wndToolBar);
      menu->setObjectName(QString::number(IDR_VIEWSTYLE_MENU));
      QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { OnToolBarDropDown(menu); });
      action->setMenu(menu);
      if (auto* button = qobject_cast<QToolButton*>(m_wndToolBar->widgetForAction(action)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
  return m_wndToolBar->actions().size() == int(std::size(kButtons));
}

void CRoShellListFrame::CreateListWindow() {
  // Created in the list style; the view index stays until a style is chosen.
  QWidget* list =
      m_wndList.Create(m_pWidget, WS_VISIBLE | LVS_AUTOARRANGE | LVS_SHOWSELALWAYS | LVS_LIST, IDC_SHELL_LIST);
  list->setObjectName(QString::number(IDC_SHELL_LIST));
  if (QAbstractItemView* view = m_wndList.GetCurrentView()) view->setFrameShape(QFrame::StyledPanel);  // client edge
}

int CRoShellListFrame::InitFrame() {
  if (m_pWidget == nullptr) Create(nullptr);
  if (!CreateToolBar()) return -1;
  m_pFileNameBar = new CDlgBarShellFilename;
  if (!m_pFileNameBar->Create(m_pWidget, IDD_SHELL_DLGBAR_FILENAME, WS_CHILD | WS_VISIBLE, IDW_FILENAME_BAR)) {
    delete m_pFileNameBar;
    m_pFileNameBar = nullptr;
    return -1;
  }
  m_pFileNameBar->m_hWndNotify = m_hOwnerWnd;
  m_pFileNameBar->SetFileName("");
  m_pFileNameBar->UpdateData(FALSE);
  CreateListWindow();
  delete m_pDlgListHeader;
  m_pDlgListHeader = new CRoDlgListHeader(m_pWidget);
  UpdateToolBarState();
  OnSize(m_pWidget->width(), m_pWidget->height());
  return 0;
}

void CRoShellListFrame::OnSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0 || m_wndToolBar == nullptr) return;
  const int top = m_wndToolBar->sizeHint().height();
  m_wndToolBar->setGeometry(0, 0, cx, top);
  if (m_pFileNameBar == nullptr) return;
  const int barCy = m_pFileNameBar->GetDefaultHeight();
  m_pFileNameBar->setGeometry(0, cy - barCy, cx, barCy);
  QWidget* list = m_wndList.GetWidget();
  if (list != nullptr && cy - top - barCy > 0) list->setGeometry(0, top, cx, cy - top - barCy);
}

void CRoShellListFrame::SetRegistryKey(const char* base) {
  if (base == nullptr) {
    m_strRegKey.Empty();
    return;
  }
  m_strRegKey.Format("%s\\ListHead-%04X", base, unsigned(m_wndList.m_dwColumnExtMask));
}

void CRoShellListFrame::LoadColumnSettings() {
  m_wndList.InitList();
  m_strColumnExtNames.Empty();
  for (CRoShellListColumnBase* plugin : m_wndList.GetColumnExtensions()) {
    const char* name = plugin != nullptr ? plugin->GetRuntimeClass()->m_lpszClassName : nullptr;
    if (name == nullptr || *name == '\0') continue;
    if (!m_strColumnExtNames.IsEmpty()) m_strColumnExtNames += "+";
    m_strColumnExtNames += name;
  }
  if (m_strRegKey.IsEmpty() || m_pDlgListHeader == nullptr || m_wndList.GetHeader() == nullptr) return;
  CRoDlgListHeader& dlg = *m_pDlgListHeader;
  dlg.m_strRegKey = m_strRegKey;
  dlg.m_strExtension = m_strColumnExtNames;
  dlg.SetListCtrl(m_wndList.GetHeader());
  // The name and location columns cannot be hidden.
  dlg.m_arrFixed = {0, 1};
  dlg.SaveInitialValue();
  SetRememberedWidth(1, m_wndList.m_nLocationWidth);
  dlg.LoadFromRegistry(nullptr);
  if (dlg.GetSortIndex() >= 0) m_wndList.m_nSortState = dlg.GetSortIndex();
}

int CRoShellListFrame::RememberedWidth(int column) const {
  const std::vector<int>& widths = m_pDlgListHeader->m_arrWidth;
  return column < int(widths.size()) ? widths[size_t(column)] : 0;
}

void CRoShellListFrame::SetRememberedWidth(int column, int width) {
  std::vector<int>& widths = m_pDlgListHeader->m_arrWidth;
  if (column >= int(widths.size())) widths.resize(size_t(column) + 1, 0);
  widths[size_t(column)] = width;
}

int CRoShellListFrame::SaveColumnSettings() {
  if (m_strRegKey.IsEmpty() || m_pDlgListHeader == nullptr || m_pDlgListHeader->GetListCtrl() == nullptr) return 1;
  CRoDlgListHeader& dlg = *m_pDlgListHeader;
  const int location = GetListColumnWidth(1);
  if (location > 8) SetRememberedWidth(1, location);
  m_wndList.m_nLocationWidth = RememberedWidth(1);
  // A name column narrowed out of sight gets its remembered width back.
  const int name = GetListColumnWidth(0);
  SetListColumnWidth(0, name <= 8 ? RememberedWidth(0) : name);
  dlg.SetSortIndex(m_wndList.m_nSortState);
  dlg.SaveToRegistry(m_strRegKey, 1);
  return 1;
}

void CRoShellListFrame::OnColumnSettings() {
  if (m_pDlgListHeader == nullptr) return;
  SetRememberedWidth(1, m_wndList.m_nLocationWidth);
  const int result = m_pDlgListHeader->DoModal();
  if (result == IDOK || m_pDlgListHeader->IsApplied()) SaveColumnSettings();
}

void CRoShellListFrame::PassToOwner(UINT nID) {
  if (m_hOwnerWnd != nullptr) ::SendMessageA(m_hOwnerWnd, WM_COMMAND, WPARAM(nID), 0);
}

BOOL CRoShellListFrame::OnCommand(UINT nID) {
  switch (nID) {
    case ID_LIST_UP:
    case ID_LIST_NEWFOLDER:
    case ID_LIST_FILEINFO:
    case ID_LIST_SEARCH:
    case ID_LIST_THUMBNAIL:
    case ID_LIST_SETTINGS: PassToOwner(nID); break;
    case ID_LIST_VIEWSTYLE: SetListView((GetListView() + 1) % VIEW_STYLES); break;
    case ID_LIST_COLUMNS:
      if (::GetKeyState(VK_CONTROL) < 0) {
        PassToOwner(ID_LIST_SETTINGS);
      } else {
        OnColumnSettings();
      }
      break;
    default:
      if (nID < ID_VIEW_FIRST || nID > ID_VIEW_LAST) return FALSE;
      SetListView(int(nID - ID_VIEW_FIRST));
  }
  UpdateToolBarState();
  return TRUE;
}

void CRoShellListFrame::OnUpdateCommand(CCmdUI* pCmdUI) {
  const CRoShellListCtrl& list = m_wndList;
  switch (pCmdUI->m_nID) {
    case ID_LIST_UP: pCmdUI->Enable((list.m_bArchiveMode || !list.m_bShellListed) && !list.m_bFileListMode); break;
    case ID_LIST_NEWFOLDER: pCmdUI->Enable(!list.m_bShellListed && !list.m_bFileListMode); break;
    case ID_LIST_FILEINFO: pCmdUI->Enable(list.GetItemCount() > 0); break;
    case ID_LIST_THUMBNAIL: pCmdUI->Enable(!list.m_bShellListed); break;
    default: pCmdUI->Enable(TRUE);
  }
}

void CRoShellListFrame::UpdateToolBarState() {
  for (QAction* action : m_arrActions) {
    CCmdUI ui;
    ui.m_nID = action->data().toUInt();
    OnUpdateCommand(&ui);
    action->setEnabled(ui.m_bEnabled != FALSE);
  }
}

HMENU CRoShellListFrame::LoadViewMenu() const {
  HMENU menu = ::CreateMenu();
  HMENU popup = ::CreatePopupMenu();
  for (UINT id = ID_VIEW_FIRST; id <= ID_VIEW_LAST; ++id) {
    const UINT check = id == ID_VIEW_FIRST + UINT(GetListView()) ? MF_CHECKED : MF_UNCHECKED;
    ::AppendMenuA(popup, MF_STRING | check, id, roManagerString(id));
  }
  ::AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), roManagerString(IDR_VIEWSTYLE_MENU));
  return menu;
}

void CRoShellListFrame::OnToolBarDropDown(QMenu* menu) {
  menu->clear();
  HMENU hMenu = LoadViewMenu();
  HMENU popup = ::GetSubMenu(hMenu, 0);
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    char text[128] = {};
    ::GetMenuStringA(popup, id, text, int(sizeof text), MF_BYCOMMAND);
    QAction* action = menu->addAction(brask::ui::QtString(text));
    action->setObjectName(QString::number(id));
    action->setCheckable(true);
    action->setChecked((::GetMenuState(popup, id, MF_BYCOMMAND) & MF_CHECKED) != 0);
    // Chosen after the menu has closed, as the command arrives.
    QObject::connect(action, &QAction::triggered, menu,
                     [this, id] { QTimer::singleShot(0, m_wndToolBar, [this, id] { OnCommand(id); }); });
  }
  ::DestroyMenu(hMenu);
}

// ---- the list's view style and columns

void CRoShellListFrame::SetListView(int view) {
  if (view < 0 || view >= VIEW_STYLES) return;
  if (m_wndList.GetWidget() == nullptr) {
    m_wndList.m_nView = view;
    return;
  }
  m_wndList.SetViewStyle(view);
  if (QAbstractItemView* current = m_wndList.GetCurrentView()) current->setFrameShape(QFrame::StyledPanel);
}

QWidget* CRoShellListFrame::GetListWidget() const { return m_wndList.GetCurrentView(); }

int CRoShellListFrame::GetListColumnWidth(int column) const {
  if (column < 0 || column >= m_wndList.GetColumnCount()) return 0;
  const QHeaderView* header = m_wndList.GetHeader();
  if (header != nullptr && column < header->count())
    return header->isSectionHidden(column) ? 0 : header->sectionSize(column);
  return m_wndList.GetColumn(column).width;
}

void CRoShellListFrame::SetListColumnWidth(int column, int width) {
  QHeaderView* header = m_wndList.GetHeader();
  if (header == nullptr || column < 0 || column >= header->count()) return;
  if (width <= 0) {
    header->hideSection(column);
  } else {
    header->showSection(column);
    header->resizeSection(column, width);
  }
}
