// The control frame's Qt side: the frame window inside the control's window,
// its status panes and standard toolbar, the drawing windows' geometry, the
// window arrangement commands and dropped files.
// Qt headers first: the Windows macros must never precede them.
#include <QDropEvent>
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
#include "command/RoCommandManager.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

namespace {

constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 512;
constexpr int kFirstApp = 46000;
constexpr UINT kIdStandardToolBar = 128;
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
        names.Add(brask::Utf8ToCp932(url.toLocalFile().toStdString()).c_str());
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

  // A control cannot end its host: its menus carry no exit.
  for (QAction* top : window->menuBar()->actions()) {
    QMenu* menu = top->menu();
    if (menu == nullptr) continue;
    const QList<QAction*> items = menu->actions();
    for (int i = 0; i < items.size(); ++i) {
      if (brask::ui::QActionCommandID(items[i]) != ID_APP_EXIT) continue;
      if (i > 0 && items[i - 1]->isSeparator()) menu->removeAction(items[i - 1]);
      menu->removeAction(items[i]);
    }
  }

  QStatusBar* status = window->statusBar();
  status->setObjectName(QStringLiteral("statusbar"));
  status->setWindowTitle(QString::fromUtf8("ステータスバー"));
  for (UINT id : kPanes) {
    auto* label = new QLabel(status);
    label->setObjectName(PaneName(id));
    if (id == ID_OCX_PANE_1 || id == ID_OCX_PANE_2) label->setStyleSheet(QStringLiteral("color: #0000ff"));
    status->addPermanentWidget(label);
  }
  auto* tools = window->addToolBar(QString::fromUtf8("標準"));
  tools->setObjectName(QStringLiteral("toolbar128"));
  QAction* open = tools->addAction(brask::ui::QtString(dravelin::TextMenuOpen()));
  open->setData(static_cast<int>(ID_OCX_FILE_OPEN));
  QObject::connect(open, &QAction::triggered, window, [this] { OnCommand(ID_OCX_FILE_OPEN); });

  window->setAcceptDrops(true);
  window->installEventFilter(new DropFilter(this, window));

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
  child->GetView()->OnInitialUpdate();
  child->InitialUpdateFrame();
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

void COcxMainFrame::RefreshMenuBar() {
  if (COcxChildFrame* child = GetActiveOcxChild(); child != nullptr && child->IsPseudoMaximized())
    child->PseudoMaximize(TRUE);
  if (GetWindow() != nullptr) GetWindow()->menuBar()->update();
}

CString COcxMainFrame::GetPaneText(UINT nPaneID) const {
  auto* label = GetWindow() ? GetWindow()->statusBar()->findChild<QLabel*>(PaneName(nPaneID)) : nullptr;
  return label ? CString(brask::Utf8ToCp932(label->text().toStdString()).c_str()) : CString();
}

void COcxMainFrame::SetPaneText(UINT nPaneID, LPCSTR lpszText) {
  auto* label = GetWindow() ? GetWindow()->statusBar()->findChild<QLabel*>(PaneName(nPaneID)) : nullptr;
  if (label != nullptr) label->setText(brask::ui::QtString(lpszText ? lpszText : ""));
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
      if (nID == ID_OCX_CASCADE) {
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
      area->setViewMode(m_bTabsHidden ? QMdiArea::SubWindowView : QMdiArea::TabbedView);
      area->setTabPosition(m_bTabsBottom ? QTabWidget::South : QTabWidget::North);
      break;
    case ID_OCX_MDI_TABS_TOP:
    case ID_OCX_MDI_TABS_BOTTOM:
      m_bTabsBottom = nID == ID_OCX_MDI_TABS_BOTTOM ? 1 : 0;
      area->setTabPosition(m_bTabsBottom ? QTabWidget::South : QTabWidget::North);
      break;
    default:
      break;
  }
}
