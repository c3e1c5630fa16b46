// The control frame's Qt side: the frame window inside the control's window,
// its status panes and standard toolbar, the drawing windows' geometry, the
// window arrangement commands and dropped files.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <vector>

#include "OcxChildFrame.h"
#include "OcxMainFrame.h"
#include "ProgramTexts.h"
#include "ProgramToolBars.h"
#include "ViewerDoc.h"
#include "ViewerEXEView.h"
#include "ViewerOCXApp.h"
#include "command/RoApp.h"
#include "ui/uidockqt.h"
#include "command/RoCommandManager.h"
#include "command/RoOverlapFrame.h"
#include "ui/uiqt.h"
#include "ui/uibarsqt.h"
#include "ui/uifiletype.h"
#include "ui/uiimagelist.h"
#include "ui/uimenu.h"
#include "win/codepage.h"
#include "win/winfile.h"

namespace {

constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 512;
constexpr int kFirstApp = 46000;
constexpr UINT kIdStandardToolBar = 128;
// The standard toolbar's window id.
constexpr UINT kIdStandardToolBarWindow = 0xE800;
const UINT kPanes[] = {ID_OCX_PANE_1, ID_OCX_PANE_2, ID_OCX_PANE_COUNT, ID_OCX_PANE_COMMAND};

QString PaneName(UINT nID) { return QStringLiteral("pane%1").arg(nID); }

// Dropped files and web addresses go to the frame, which asks the control about each.
class DropFilter : public QObject {
 public:
  DropFilter(COcxMainFrame* frame, QObject* parent) : QObject(parent), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Drop) return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    CStringArray names;
    for (const QUrl& url : drop->mimeData()->urls()) {
      if (url.isLocalFile())
        names.Add(brask::ApiPath(url.toLocalFile().toStdString()).c_str());
      else if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        names.Add(brask::Utf8ToCp932(url.toString().toStdString()).c_str());
    }
    // Every drop is the control's to answer, whatever it names.
    if (names.GetSize() > 0) drop->acceptProposedAction();
    frame_->OnDropFiles(names);
    return true;
  }

 private:
  COcxMainFrame* frame_;
};

// The MDI area's size changes reach the frame.
class ClientSizeFilter : public QObject {
 public:
  ClientSizeFilter(COcxMainFrame* frame, QObject* parent) : QObject(parent), frame_(frame) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) frame_->OnSizeMDIClient();
    return QObject::eventFilter(watched, event);
  }

 private:
  COcxMainFrame* frame_;
};

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

BOOL COcxMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd) {
  (void)nIDResource;
  CViewerOCXApp* app = GetOcxApp();
  brask::ui::QtWindowSystem* system = app ? app->GetWindowSystem() : nullptr;
  if (system == nullptr || !Create(system)) return FALSE;
  QMainWindow* window = GetWindow();
  QWidget* parent = pParentWnd != nullptr ? system->Widget(pParentWnd->m_hWnd) : nullptr;
  QSize size(kDefaultWidth, kDefaultHeight);
  if (parent != nullptr) {
    window->setParent(parent, Qt::Widget);
    if (parent->width() > 0 && parent->height() > 0) size = parent->size();
  }
  window->resize(size);
  window->setWindowTitle(brask::ui::QtString(dravelin::TextProductName()));
  // Drawing windows are windows of their own that pseudo-maximise; tabs on request.
  GetMdiArea()->setViewMode(QMdiArea::SubWindowView);
  m_bTabsHidden = 1;
  GetMdiArea()->viewport()->installEventFilter(new ClientSizeFilter(this, GetMdiArea()->viewport()));

  // The tool bars' user images when the file is there; quick customisation
  // (Alt and a drag moves or removes a tool bar's button).
  if (m_UserImages.Load(".\\UserImages.bmp")) CRoDockManager::SetUserImages(&m_UserImages);
  CRoDockManager::EnableQuickCustomization(TRUE);

  QStatusBar* status = window->statusBar();
  status->setObjectName(QStringLiteral("statusbar"));
  status->setWindowTitle(QString::fromUtf8("ステータスバー"));
  for (UINT id : kPanes) {
    if (id == ID_OCX_PANE_COMMAND) {
      // The command pane shows the running command's image before its name.
      auto* icon = new QLabel(status);
      icon->setObjectName(PaneName(id) + QStringLiteral("icon"));
      icon->setFixedSize(16, 15);
      status->addPermanentWidget(icon);
    }
    auto* label = new QLabel(status);
    label->setObjectName(PaneName(id));
    if (id == ID_OCX_PANE_1 || id == ID_OCX_PANE_2) label->setStyleSheet(QStringLiteral("color: #0000ff"));
    status->addPermanentWidget(label);
  }
  window->menuBar()->setWindowTitle(QStringLiteral("Menu Bar"));
  // The standard toolbar is a bar of the frame's docking manager, as the
  // applications' bars are: shown, hidden, floated, docked and kept with them.
  CRoDockManager* dock = roGetDockManager(this);
  const std::string standardCaption = brask::Utf8ToCp932("標準");
  CRoControlBar* standard = dock != nullptr ? roCreateToolBar(dock, "toolbar128", standardCaption.c_str(),
                                                              kIdStandardToolBarWindow, new QWidget, CBRS_ALIGN_ANY,
                                                              CSize(0, 0))
                                            : nullptr;
  auto* tools = standard != nullptr ? qobject_cast<QToolBar*>(roControlBarWidget(standard)) : nullptr;
  if (tools == nullptr) {
    tools = window->addToolBar(QString::fromUtf8("標準"));
    tools->setObjectName(QStringLiteral("toolbar128"));
  } else {
    // The bar's body holds nothing: the buttons are the tool bar's own actions.
    for (QAction* action : tools->actions()) action->setVisible(false);
    // Docked at the top, below the menu bar: an undocked bar is a loose child
    // of the window and lies over the menu bar.
    dock->DockControlBar(standard, AFX_IDW_DOCKBAR_TOP);
  }
  QAction* open = tools->addAction(brask::ui::QtString(dravelin::TextMenuOpen()));
  open->setData(static_cast<int>(ID_OCX_FILE_OPEN));
  QObject::connect(open, &QAction::triggered, window, [this] { OnCommand(ID_OCX_FILE_OPEN); });
  // The toolkit resets a toolbar it loads from its resource.
  OnToolbarReset(kIdStandardToolBar);

  window->setAcceptDrops(true);
  window->installEventFilter(new DropFilter(this, window));
  // The bars' context menu.
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(window, &QWidget::customContextMenuRequested, window, [this, window](const QPoint& at) {
    ShowBarsContextMenu(window->mapToGlobal(at), window->childAt(at));
  });

  m_hAccelTable = app->BuildAcceleratorTable();
  CRoApp::SetToolBarHelper(&dravelin::ToolBars());
  CRoCommandManager* manager = roGetCommandManager();
  manager->AddFrame(this);
  manager->OnCreateFrame(this, this);
  manager->ChangeApp(kFirstApp, 1);
  SetPaneText(ID_OCX_PANE_COMMAND, "");
  if (dwDefaultStyle & WS_VISIBLE) window->show();
  return TRUE;
}

void COcxMainFrame::BecomeActiveWindow() {
  QMainWindow* window = GetWindow();
  QWidget* active = QApplication::activeWindow();
  if (window == nullptr || active == nullptr) return;
  QWidget* top = window->window();
  if (active != top) top->activateWindow();
}

void COcxMainFrame::OnMenuBarBuilt() {
  QMenuBar* bar = GetWindow() != nullptr ? GetWindow()->menuBar() : nullptr;
  if (bar == nullptr) return;
  const QList<QAction*> tops = bar->actions();
  for (int index = 0; index < tops.size(); ++index) {
    QMenu* menu = tops[index]->menu();
    if (menu == nullptr) continue;
    // A control cannot end its host: its menus carry no exit.
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (brask::ui::QActionCommandID(items[i]) != ID_APP_EXIT) continue;
      if (i > 0 && items[i - 1]->isSeparator()) menu->removeAction(items[i - 1]);
      menu->removeAction(items[i]);
    }
    // Before it opens the menu goes through the frame and the control as a
    // menu model; what they make of it is what opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, index] {
      CMenu model;
      model.Attach(brask::ui::MenuFromQMenu(menu));
      OnInitMenuPopup(&model, static_cast<UINT>(index), FALSE);
      brask::ui::RefillQMenu(menu, model, m_hWnd, [this](CCmdUI* pCmdUI) { UpdateMenuCommand(pCmdUI); });
      // An item under the pointer shows its status text in the status bar.
      std::vector<QMenu*> menus{menu};
      for (QMenu* sub : menu->findChildren<QMenu*>()) menus.push_back(sub);
      for (QMenu* each : menus)
        for (QAction* action : each->actions())
          if (const UINT id = brask::ui::QActionCommandID(action))
            action->setStatusTip(brask::ui::QtString(GetMessageString(id)));
    });
    QObject::connect(menu, &QMenu::aboutToHide, menu, [this] { ShowMenuPrompt(0); });
  }
}

void COcxMainFrame::ShowMenuPrompt(UINT nID) {
  if (GetWindow() == nullptr) return;
  const CString text = GetMessageString(nID != 0 ? nID : UINT(ID_OCX_IDLE_MESSAGE));
  GetWindow()->statusBar()->showMessage(brask::ui::QtString(text));
}

namespace {
QWidget* StoreTabBarOf(COcxChildFrame* child) {
  QMdiSubWindow* sub = child != nullptr ? child->GetSubWindow() : nullptr;
  return sub != nullptr ? sub->findChild<QWidget*>(QStringLiteral("CChildFrameBar")) : nullptr;
}
}  // namespace

BOOL COcxMainFrame::IsStoreTabBarVisible() const {
  QWidget* bar = StoreTabBarOf(GetActiveOcxChild());
  return bar != nullptr && !bar->isHidden();
}

int COcxMainFrame::IsFirstStoreTabBarVisible() const {
  for (int i = 0; i < GetChildCount(); ++i)
    if (QWidget* bar = StoreTabBarOf(GetOcxChild(i))) return bar->isHidden() ? 0 : 1;
  return -1;
}

void COcxMainFrame::ShowStoreTabBars(BOOL bShow) {
  for (int i = 0; i < GetChildCount(); ++i) {
    COcxChildFrame* child = GetOcxChild(i);
    if (QWidget* bar = StoreTabBarOf(child)) {
      bar->setVisible(bShow != FALSE);
      child->RecalcLayout();
    }
  }
}

void COcxMainFrame::HookTabContextMenu(QTabBar* tabs, std::function<COcxChildFrame*(int)> childOfTab) {
  if (tabs == nullptr || tabs->property("ocxTabMenu").toBool()) return;
  tabs->setProperty("ocxTabMenu", true);
  tabs->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(tabs, &QWidget::customContextMenuRequested, tabs, [this, tabs, childOfTab](const QPoint& at) {
    COcxChildFrame* child = childOfTab(tabs->tabAt(at));
    if (child == nullptr) return;
    ActivateChild(child);
    const QPoint global = tabs->mapToGlobal(at);
    OnShowMDITabContextMenu(POINT{global.x(), global.y()}, GetAllowedGroupCommands(), FALSE);
  });
}

void COcxMainFrame::HookAreaTabs() {
  QMdiArea* area = GetMdiArea();
  if (area == nullptr) return;
  for (QTabBar* tabs : area->findChildren<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
    HookTabContextMenu(tabs, [this](int index) -> COcxChildFrame* {
      const QList<QMdiSubWindow*> subs = GetMdiArea() ? GetMdiArea()->subWindowList() : QList<QMdiSubWindow*>();
      if (index < 0 || index >= subs.size()) return nullptr;
      for (int i = 0; i < GetChildCount(); ++i)
        if (GetOcxChild(i) != nullptr && GetOcxChild(i)->GetSubWindow() == subs[index]) return GetOcxChild(i);
      return nullptr;
    });
}

void COcxMainFrame::LayoutTabGroups() {
  QMdiArea* area = GetMdiArea();
  if (area == nullptr || m_bLayingOut) return;
  m_bLayingOut = 1;
  struct Done {
    int& flag;
    ~Done() { flag = 0; }
  } done{m_bLayingOut};
  for (QTabBar* old : area->viewport()->findChildren<QTabBar*>(QStringLiteral("tabGroup"), Qt::FindDirectChildrenOnly)) {
    old->hide();
    old->deleteLater();
  }
  if (m_groups.empty()) {
    for (int i = 0; i < GetChildCount(); ++i)
      if (QMdiSubWindow* sub = GetOcxChild(i) ? GetOcxChild(i)->GetSubWindow() : nullptr)
        if (sub->windowFlags() & Qt::FramelessWindowHint) {
          sub->setWindowFlags(sub->windowFlags() & ~Qt::FramelessWindowHint);
          sub->show();
        }
    if (!m_bTabsHidden && area->viewMode() != QMdiArea::TabbedView) area->setViewMode(QMdiArea::TabbedView);
    HookAreaTabs();
    return;
  }
  // Each group is a strip of the area with its own tabs above its windows.
  area->setViewMode(QMdiArea::SubWindowView);
  const QRect r = area->viewport()->rect();
  const int n = static_cast<int>(m_groups.size());
  for (int g = 0; g < n; ++g) {
    const QRect cell = m_bGroupsHorizontal
                           ? QRect(0, r.height() * g / n, r.width(), r.height() * (g + 1) / n - r.height() * g / n)
                           : QRect(r.width() * g / n, 0, r.width() * (g + 1) / n - r.width() * g / n, r.height());
    auto* tabs = new QTabBar(area->viewport());
    tabs->setObjectName(QStringLiteral("tabGroup"));
    tabs->setDocumentMode(true);
    tabs->setExpanding(false);
    tabs->setShape(m_bTabsBottom ? QTabBar::RoundedSouth : QTabBar::RoundedNorth);
    const std::vector<COcxChildFrame*> members = m_groups[size_t(g)];
    int current = 0;
    for (size_t k = 0; k < members.size(); ++k) {
      tabs->addTab(members[k]->GetSubWindow() ? members[k]->GetSubWindow()->windowTitle() : QString());
      if (members[k] == m_groupShown[size_t(g)]) current = static_cast<int>(k);
    }
    tabs->setCurrentIndex(current);
    const int strip = tabs->sizeHint().height();
    tabs->setGeometry(cell.left(), m_bTabsBottom ? cell.bottom() + 1 - strip : cell.top(), cell.width(), strip);
    const QRect body = m_bTabsBottom ? cell.adjusted(0, 0, 0, -strip) : cell.adjusted(0, strip, 0, 0);
    for (size_t k = 0; k < members.size(); ++k) {
      QMdiSubWindow* sub = members[k]->GetSubWindow();
      if (sub == nullptr) continue;
      members[k]->m_bPseudoMaximized = 0;
      if (!(sub->windowFlags() & Qt::FramelessWindowHint)) sub->setWindowFlags(sub->windowFlags() | Qt::FramelessWindowHint);
      if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
      sub->setGeometry(body);
      sub->show();
    }
    if (QMdiSubWindow* shown = members[size_t(current)]->GetSubWindow()) shown->raise();
    tabs->show();
    tabs->raise();
    auto childOfTab = [members](int index) {
      return index >= 0 && size_t(index) < members.size() ? members[size_t(index)] : nullptr;
    };
    QObject::connect(tabs, &QTabBar::currentChanged, tabs, [this, childOfTab](int index) {
      if (COcxChildFrame* child = childOfTab(index)) ActivateChild(child);
    });
    HookTabContextMenu(tabs, childOfTab);
  }
}

void COcxMainFrame::ShowWindowsDialog() {
  QDialog dialog(GetWindow());
  dialog.setObjectName(QStringLiteral("windowsDialog"));
  dialog.setWindowTitle(QString::fromUtf8("ウィンドウ"));
  auto* layout = new QHBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("windows"));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(list, 1);
  auto* buttons = new QVBoxLayout;
  layout->addLayout(buttons);
  auto button = [&](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), &dialog);
    b->setObjectName(QString::fromLatin1(name));
    buttons->addWidget(b);
    return b;
  };
  QPushButton* activate = button("activate", "アクティブにする(&A)");
  QPushButton* save = button("save", "保存(&S)");
  QPushButton* close = button("closeWindows", "ウィンドウを閉じる(&C)");
  buttons->addStretch(1);
  QPushButton* done = button("done", "閉じる");
  std::vector<COcxChildFrame*> shown;
  auto fill = [&] {
    list->clear();
    shown.clear();
    for (int i = 0; i < GetChildCount(); ++i) {
      COcxChildFrame* child = GetOcxChild(i);
      if (child == nullptr) continue;
      CString title;
      child->GetWindowText(title);
      list->addItem(brask::ui::QtString(title));
      if (child == GetActiveOcxChild()) list->item(list->count() - 1)->setSelected(true);
      shown.push_back(child);
    }
    activate->setEnabled(list->count() > 0);
    save->setEnabled(list->count() > 0);
    close->setEnabled(list->count() > 0);
  };
  auto selected = [&] {
    std::vector<COcxChildFrame*> children;
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected() && size_t(i) < shown.size()) children.push_back(shown[size_t(i)]);
    return children;
  };
  fill();
  QObject::connect(activate, &QPushButton::clicked, &dialog, [&] {
    const std::vector<COcxChildFrame*> children = selected();
    if (!children.empty()) ActivateChild(children.front());
    dialog.accept();
  });
  QObject::connect(save, &QPushButton::clicked, &dialog, [&] {
    for (COcxChildFrame* child : selected()) {
      auto* doc = child->GetView() ? dynamic_cast<CViewerDoc*>(child->GetView()->GetDocument()) : nullptr;
      if (doc == nullptr) continue;
      if (doc->GetPathName().IsEmpty())
        doc->OnFileSaveAs();
      else
        doc->OnSaveDocument(doc->GetPathName());
    }
    fill();
  });
  QObject::connect(close, &QPushButton::clicked, &dialog, [&] {
    for (COcxChildFrame* child : selected())
      if (!CloseOcxChild(child)) break;
    fill();
  });
  QObject::connect(done, &QPushButton::clicked, &dialog, &QDialog::reject);
  list->setFocus();
  dialog.exec();
}

int COcxMainFrame::OnShowMDITabContextMenu(const POINT& point, UINT nAllowedItems, BOOL bTabDrop) {
  CMenu menu;
  menu.CreatePopupMenu();
  struct Item {
    UINT id, bit;
    const char* text;
  };
  const Item items[] = {
      {ID_OCX_MDI_NEW_HORZ_GROUP, 0x2, "新しい水平タブ グループ(&Z)"},
      {ID_OCX_MDI_NEW_VERT_GROUP, 0x1, "新しい垂直タブ グループ(&E)"},
      {ID_OCX_MDI_MOVE_NEXT_GROUP, 0x8, "次のタブ グループへ移動(&X)"},
      {ID_OCX_MDI_MOVE_PREV_GROUP, 0x4, "前のタブ グループへ移動(&P)"},
      {ID_OCX_MDI_TABBED_DOCUMENT, 0x10, "ドッキング ウィンドウにする(&K)"},
  };
  for (const Item& item : items)
    if (nAllowedItems & item.bit)
      menu.AppendMenu(MF_STRING, item.id, brask::Utf8ToCp932(item.text).c_str());
  if (bTabDrop) {
    if (menu.GetMenuItemCount() > 0) menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, ID_OCX_MDI_CANCEL, brask::Utf8ToCp932("キャンセル").c_str());
  }
  if (menu.GetMenuItemCount() == 0 || GetWindowSystem() == nullptr) return 1;
  const UINT chosen = GetWindowSystem()->ShowPopupMenu(menu, point.x, point.y, m_hWnd);
  if (chosen != 0) OnCommand(chosen);
  return 1;
}

void COcxChildFrame::SetSmallIcon(int nIconIndex) {
  if (nIconIndex == m_nSmallIcon) return;
  CImageList images;
  images.Attach(brask::ui::SystemImageList(false));
  const QImage image = RoImageListImage(&images, nIconIndex);
  images.Detach();
  if (image.isNull()) return;
  m_nSmallIcon = nIconIndex;
  if (QMdiSubWindow* sub = GetSubWindow()) sub->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

COcxChildFrame* COcxMainFrame::CreateOcxChild(CViewerDoc* pDoc) {
  if (pDoc == nullptr || GetMdiArea() == nullptr) return nullptr;
  COcxChildFrame* active = GetActiveOcxChild();
  const int maximize = active != nullptr ? (active->IsPseudoMaximized() || active->GetSubWindow()->isMaximized())
                                         : COcxChildFrame::GetLastClosedMaximized();
  auto* child = dynamic_cast<COcxChildFrame*>(CreateChild(pDoc));
  if (child == nullptr) return nullptr;
  QMdiSubWindow* sub = child->GetSubWindow();
  sub->showNormal();
  const QRect area = GetMdiArea()->viewport()->rect();
  sub->resize(std::max(area.width() * 2 / 3, 200), std::max(area.height() * 2 / 3, 150));
  child->m_bMaximizeOnActivate = maximize;
  if (!m_groups.empty()) {
    // A new window joins the active window's group.
    const int group = std::max(GetTabGroup(active), 0);
    m_groups[size_t(group)].push_back(child);
    m_groupShown[size_t(group)] = child;
    child->m_bMaximizeOnActivate = 0;
  }
  child->GetView()->OnInitialUpdate();
  child->InitialUpdateFrame();
  if (!m_groups.empty()) LayoutTabGroups();
  ActivateChild(child);
  RefreshMenuBar();
  return child;
}

BOOL COcxMainFrame::CloseOcxChild(COcxChildFrame* pChild) {
  if (pChild == nullptr) return FALSE;
  // The window's close asks the child first.
  if (QMdiSubWindow* sub = pChild->GetSubWindow()) return sub->close() ? TRUE : FALSE;
  if (!pChild->CanClose()) return FALSE;
  pChild->OnClose();
  return TRUE;
}

BOOL COcxMainFrame::IsMenuBarShown() const {
  return GetWindow() != nullptr && !GetWindow()->menuBar()->isHidden();
}

void COcxMainFrame::ShowMenuBar(BOOL bShow) {
  if (GetWindow() != nullptr) GetWindow()->menuBar()->setVisible(bShow != FALSE);
}

BOOL COcxMainFrame::IsStatusBarShown() const {
  return GetWindow() != nullptr && !GetWindow()->statusBar()->isHidden();
}

void COcxMainFrame::ShowStatusBar(BOOL bShow) {
  if (GetWindow() != nullptr) GetWindow()->statusBar()->setVisible(bShow != FALSE);
}

RECT COcxMainFrame::GetMdiClientRect() const {
  QMdiArea* area = GetMdiArea();
  if (area == nullptr) return RECT{};
  return ToRect(area->viewport()->rect());
}

int COcxMainFrame::GetCaptionHeight(const COcxChildFrame* pChild) const {
  QMdiSubWindow* sub = pChild ? pChild->GetSubWindow() : nullptr;
  if (sub == nullptr || (sub->windowFlags() & Qt::FramelessWindowHint)) return 0;
  return sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
}

RECT COcxMainFrame::GetChildRect(const COcxChildFrame* pChild) const {
  QMdiSubWindow* sub = pChild ? pChild->GetSubWindow() : nullptr;
  return sub ? ToRect(sub->geometry()) : RECT{};
}

void COcxMainFrame::MoveChild(COcxChildFrame* pChild, const RECT& rc) {
  QMdiSubWindow* sub = pChild ? pChild->GetSubWindow() : nullptr;
  if (sub == nullptr) return;
  if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
  sub->setGeometry(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
  sub->show();
  sub->raise();
}

BOOL COcxMainFrame::IsFrameIconic() const { return GetWindow() != nullptr && GetWindow()->isMinimized(); }

BOOL COcxMainFrame::IsChildIconic(const COcxChildFrame* pChild) const {
  return pChild != nullptr && pChild->GetSubWindow() != nullptr && pChild->GetSubWindow()->isMinimized();
}

BOOL COcxChildFrame::OnWindowStateChanged(BOOL bMaximized, BOOL bMinimized) {
  QMdiSubWindow* sub = GetSubWindow();
  COcxMainFrame* main = m_pOcxMainFrame;
  QMdiArea* area = main->GetMdiArea();
  if (sub == nullptr || area == nullptr || area->viewMode() == QMdiArea::TabbedView || !main->m_groups.empty())
    return FALSE;
  if (bMaximized) {
    // After the window system's change is through: back to normal, then cover the area.
    QPointer<QMdiSubWindow> self(sub);
    QMetaObject::invokeMethod(
        sub,
        [this, self] {
          if (self == nullptr || !self->isMaximized()) return;
          self->showNormal();
          OnSysCommand(SC_MAXIMIZE);
        },
        Qt::QueuedConnection);
    return TRUE;
  }
  if (bMinimized) {
    if (!m_bPseudoMaximized) {
      OnSize(SIZE_MINIMIZED, 0, 0);
      return TRUE;
    }
    // A pseudo-maximised window comes back to its own rectangle first.
    QPointer<QMdiSubWindow> self(sub);
    QMetaObject::invokeMethod(
        sub,
        [this, self] {
          if (self == nullptr || !self->isMinimized()) return;
          PseudoMaximize(FALSE);
          self->showMinimized();
          m_pOcxMainFrame->RefreshMenuBar();
        },
        Qt::QueuedConnection);
    return TRUE;
  }
  return FALSE;
}

namespace {
constexpr char kChildButtons[] = "childButtons";
}  // namespace

void COcxMainFrame::RefreshMenuBar() {
  COcxChildFrame* child = GetActiveOcxChild();
  int maximized = 0;
  if (child != nullptr && child->IsPseudoMaximized() && child->GetSubWindow() != nullptr &&
      !child->GetSubWindow()->isMaximized()) {
    child->PseudoMaximize(TRUE);
    maximized = 1;
  }
  QMainWindow* window = GetWindow();
  if (window == nullptr) return;
  QMenuBar* bar = window->menuBar();
  // The covering window's caption lies outside the area: its minimise,
  // restore and close buttons stand at the end of the menu bar.
  QWidget* buttons = bar->cornerWidget(Qt::TopRightCorner);
  if (buttons != nullptr && buttons->objectName() != QLatin1String(kChildButtons)) buttons = nullptr;
  if (maximized && buttons == nullptr) {
    buttons = new QWidget(bar);
    buttons->setObjectName(QLatin1String(kChildButtons));
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto add = [&](const char* name, QStyle::StandardPixmap icon, const char* tip, auto onClick) {
      auto* button = new QToolButton(buttons);
      button->setObjectName(QLatin1String(name));
      button->setIcon(bar->style()->standardIcon(icon, nullptr, bar));
      button->setToolTip(QString::fromUtf8(tip));
      button->setAutoRaise(true);
      QObject::connect(button, &QToolButton::clicked, bar, onClick);
      row->addWidget(button);
    };
    add("childMinimize", QStyle::SP_TitleBarMinButton, "最小化", [this] {
      if (COcxChildFrame* active = GetActiveOcxChild(); active != nullptr && active->GetSubWindow() != nullptr) {
        active->OnSysCommand(SC_MINIMIZE);
        active->GetSubWindow()->showMinimized();
        RefreshMenuBar();
      }
    });
    add("childRestore", QStyle::SP_TitleBarNormalButton, "元に戻す", [this] {
      if (COcxChildFrame* active = GetActiveOcxChild()) active->OnSysCommand(SC_RESTORE);
    });
    add("childClose", QStyle::SP_TitleBarCloseButton, "閉じる", [this] { CloseOcxChild(GetActiveOcxChild()); });
    bar->setCornerWidget(buttons, Qt::TopRightCorner);
  }
  if (buttons != nullptr) buttons->setVisible(maximized != 0);
  bar->update();
}

CString COcxMainFrame::GetPaneText(UINT nPaneID) const {
  auto* label = GetWindow() ? GetWindow()->statusBar()->findChild<QLabel*>(PaneName(nPaneID)) : nullptr;
  return label ? CString(brask::Utf8ToCp932(label->text().toStdString()).c_str()) : CString();
}

void COcxMainFrame::SetCommandPaneImage(CRoCommandRuntime* pRuntime) {
  auto* icon = GetWindow() ? GetWindow()->statusBar()->findChild<QLabel*>(PaneName(ID_OCX_PANE_COMMAND) +
                                                                           QStringLiteral("icon"))
                           : nullptr;
  if (icon == nullptr) return;
  const QIcon image = dravelin::CommandIcon(pRuntime);
  icon->setPixmap(image.isNull() ? QPixmap() : image.pixmap(16, 15));
}

bool COcxMainFrame::HasCommandPaneImage() const {
  auto* icon = GetWindow() ? GetWindow()->statusBar()->findChild<QLabel*>(PaneName(ID_OCX_PANE_COMMAND) +
                                                                           QStringLiteral("icon"))
                           : nullptr;
  return icon != nullptr && !icon->pixmap().isNull();
}

void COcxMainFrame::SetPaneText(UINT nPaneID, LPCSTR lpszText) {
  auto* label = GetWindow() ? GetWindow()->statusBar()->findChild<QLabel*>(PaneName(nPaneID)) : nullptr;
  if (label != nullptr) label->setText(brask::ui::QtString(lpszText ? lpszText : ""));
}

void COcxMainFrame::ShowBarsContextMenu(const QPoint& ptScreen, QWidget* pUnder) {
  QMainWindow* window = GetWindow();
  if (window == nullptr) return;
  // Over the bars only: the menu bar, tool bars, the status bar and the panes' captions.
  bool overBar = pUnder == nullptr || qobject_cast<QDockWidget*>(pUnder) != nullptr;
  for (QWidget* w = pUnder; w != nullptr && w != window && !overBar; w = w->parentWidget())
    overBar = qobject_cast<QToolBar*>(w) != nullptr || qobject_cast<QMenuBar*>(w) != nullptr ||
              qobject_cast<QStatusBar*>(w) != nullptr;
  if (!overBar) return;
  // Not while a preview holds the frame, nor when the command manager refuses it.
  if (CRoOverlapFrame::GetCurrentOverlap() != nullptr) return;
  if (!roGetCommandManager()->OnContextMenu(this, this, CPoint(ptScreen.x(), ptScreen.y()))) return;
  // Each bar to show or hide, then the customisation.
  auto* menu = new QMenu(window);
  menu->setObjectName(QStringLiteral("barsContextMenu"));
  if (CRoDockManager* dock = roGetDockManager(this)) {
    for (int i = 0; i < dock->GetBarCount(); ++i) {
      CRoControlBar* bar = dock->GetBar(i);
      if (bar == nullptr || bar->GetKind() == CRoControlBar::kTabbedGroup || bar->GetCaption().IsEmpty()) continue;
      QAction* item = menu->addAction(brask::ui::QtString(bar->GetCaption()));
      item->setCheckable(true);
      item->setChecked(bar->IsVisible() != FALSE);
      const UINT id = bar->GetDlgCtrlID();
      QObject::connect(item, &QAction::triggered, menu, [this, id](bool shown) {
        CRoDockManager* manager = roGetDockManager(this);
        if (CRoControlBar* target = manager != nullptr ? manager->FindBarByID(id) : nullptr) {
          roShowControlBar(target, shown ? TRUE : FALSE, FALSE, FALSE);
          RecalcLayout();
        }
      });
    }
  }
  if (!menu->actions().isEmpty()) menu->addSeparator();
  QAction* customize = menu->addAction(QString::fromUtf8("カスタマイズ..."));
  customize->setData(static_cast<int>(ID_OCX_CUSTOMIZE));
  QObject::connect(customize, &QAction::triggered, menu, [this] { OnCommand(ID_OCX_CUSTOMIZE); });
  menu->exec(ptScreen);
  delete menu;
}

int COcxMainFrame::OnToolbarReset(UINT nToolbarID) {
  if (nToolbarID != kIdStandardToolBar || GetWindow() == nullptr) return 0;
  auto* tools = GetWindow()->findChild<QToolBar*>(QStringLiteral("toolbar128"));
  if (tools == nullptr) return 0;
  for (QAction* action : tools->actions()) {
    if (action->data().toInt() != static_cast<int>(ID_OCX_FILE_OPEN) || action->menu() != nullptr) continue;
    auto* menu = new QMenu(tools);
    QAction* list = menu->addAction(QStringLiteral("File list"));
    list->setData(static_cast<int>(ID_OCX_FILE_LIST));
    QObject::connect(list, &QAction::triggered, tools, [this] { OnCommand(ID_OCX_FILE_LIST); });
    action->setMenu(menu);
    if (auto* button = qobject_cast<QToolButton*>(tools->widgetForAction(action)))
      button->setPopupMode(QToolButton::MenuButtonPopup);
    return 1;
  }
  return 0;
}

void COcxMainFrame::ArrangeWindows(UINT nID) {
  QMdiArea* area = GetMdiArea();
  if (area == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  switch (nID) {
    case ID_OCX_ARRANGE:
    case ID_OCX_CASCADE:
    case ID_OCX_TILE:
    case ID_OCX_TILE_HORZ:
    case ID_OCX_TILE_VERT: {
      std::vector<QMdiSubWindow*> windows;
      for (int i = 0; i < GetChildCount(); ++i) {
        COcxChildFrame* child = GetOcxChild(i);
        if (child == nullptr || child->GetSubWindow() == nullptr) continue;
        if (child->IsPseudoMaximized()) child->PseudoMaximize(FALSE);
        if (nID == ID_OCX_CASCADE)
          child->GetSubWindow()->raise();
        else
          child->GetSubWindow()->lower();
        windows.push_back(child->GetSubWindow());
      }
      if (nID == ID_OCX_ARRANGE) {
        // Minimised windows in rows along the bottom, from the left.
        const QRect r = area->viewport()->rect();
        int x = 0, y = r.height();
        int rowHeight = 0;
        for (QMdiSubWindow* sub : windows) {
          if (!sub->isMinimized()) continue;
          const QSize size = sub->size();
          if (x > 0 && x + size.width() > r.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
          }
          rowHeight = std::max(rowHeight, size.height());
          sub->move(x, y - size.height());
          x += size.width();
        }
      } else if (nID == ID_OCX_CASCADE) {
        area->cascadeSubWindows();
      } else if (nID == ID_OCX_TILE) {
        area->tileSubWindows();
      } else if (nID != ID_OCX_ARRANGE && !windows.empty()) {
        // Horizontally: one above the other; vertically: side by side.
        const QRect r = area->viewport()->rect();
        const int n = static_cast<int>(windows.size());
        for (int i = 0; i < n; ++i) {
          QMdiSubWindow* sub = windows[static_cast<size_t>(i)];
          sub->showNormal();
          if (nID == ID_OCX_TILE_HORZ)
            sub->setGeometry(0, r.height() * i / n, r.width(), r.height() * (i + 1) / n - r.height() * i / n);
          else
            sub->setGeometry(r.width() * i / n, 0, r.width() * (i + 1) / n - r.width() * i / n, r.height());
        }
      }
      break;
    }
    case ID_OCX_CLOSE_ALL:
      while (GetChildCount() > 0)
        if (!CloseOcxChild(GetOcxChild(GetChildCount() - 1))) break;
      break;
    case ID_OCX_CLOSE_TAB:
      CloseOcxChild(GetActiveOcxChild());
      break;
    case ID_OCX_CLOSE_OTHERS: {
      COcxChildFrame* active = GetActiveOcxChild();
      for (int i = GetChildCount() - 1; i >= 0; --i)
        if (COcxChildFrame* child = GetOcxChild(i); child != nullptr && child != active) CloseOcxChild(child);
      manager->OnChangedDocument(GetActiveDocument());
      break;
    }
    case ID_OCX_SORT_TABS:
      // The tabs in the order of their titles.
      if (auto* bar = area->findChild<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
          int first = i;
          for (int k = i + 1; k < bar->count(); ++k)
            if (bar->tabText(k) < bar->tabText(first)) first = k;
          if (first != i) bar->moveTab(first, i);
        }
      }
      break;
    case ID_OCX_MDI_TABS_SHOW:
      m_bTabsHidden = m_bTabsHidden ? 0 : 1;
      // Without tabs the groups stand as one again.
      m_groups.clear();
      m_groupShown.clear();
      LayoutTabGroups();
      area->setViewMode(m_bTabsHidden ? QMdiArea::SubWindowView : QMdiArea::TabbedView);
      area->setTabPosition(m_bTabsBottom ? QTabWidget::South : QTabWidget::North);
      HookAreaTabs();
      break;
    case ID_OCX_MDI_TABS_TOP:
    case ID_OCX_MDI_TABS_BOTTOM:
      m_bTabsBottom = nID == ID_OCX_MDI_TABS_BOTTOM ? 1 : 0;
      area->setTabPosition(m_bTabsBottom ? QTabWidget::South : QTabWidget::North);
      if (!m_groups.empty()) LayoutTabGroups();
      break;
    case ID_OCX_DTB_TABS_SHOW: {
      // Shown when the active window has no bar to hide.
      const BOOL show = IsStoreTabBarVisible() ? FALSE : TRUE;
      ShowStoreTabBars(show);
      break;
    }
    default:
      break;
  }
}
