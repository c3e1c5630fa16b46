// The docking toolkit over QMainWindow: docking panes are QDockWidgets, tool
// bars QToolBars, tabbed groups tabify their panes; the layout is the main
// window's saved state.
// Qt headers first: the Windows macros must never precede them.
#include <initializer_list>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QDockWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <map>

#include "ui/uidockqt.h"
#include "ui/uiqt.h"
#include "win/winfile.h"

IMPLEMENT_DYNAMIC(CRoControlBar, CWnd)
IMPLEMENT_DYNAMIC(CRoTabbedControlBar, CRoControlBar)

namespace {

constexpr int kLayoutVersion = 1;

bool g_toolBarsStayDocked = false;

std::map<CFrameWnd*, CRoDockManager*>& Managers() {
  static std::map<CFrameWnd*, CRoDockManager*> managers;
  return managers;
}

Qt::DockWidgetArea AreaOf(int nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomDockWidgetArea;
    default: return Qt::NoDockWidgetArea;
  }
}

int DockBarOf(int area) {
  switch (area) {
    case Qt::TopDockWidgetArea: return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea: return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea: return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return 0;
  }
}

DWORD AlignOf(int nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    default: return 0;
  }
}

// The dock areas a docking style allows.
Qt::DockWidgetAreas AreasOf(DWORD style) {
  Qt::DockWidgetAreas areas;
  if (style & CBRS_ALIGN_TOP) areas |= Qt::TopDockWidgetArea;
  if (style & CBRS_ALIGN_LEFT) areas |= Qt::LeftDockWidgetArea;
  if (style & CBRS_ALIGN_RIGHT) areas |= Qt::RightDockWidgetArea;
  if (style & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomDockWidgetArea;
  return areas;
}

Qt::ToolBarAreas ToolBarAreasOf(DWORD style) {
  Qt::ToolBarAreas areas;
  if (style & CBRS_ALIGN_TOP) areas |= Qt::TopToolBarArea;
  if (style & CBRS_ALIGN_LEFT) areas |= Qt::LeftToolBarArea;
  if (style & CBRS_ALIGN_RIGHT) areas |= Qt::RightToolBarArea;
  if (style & CBRS_ALIGN_BOTTOM) areas |= Qt::BottomToolBarArea;
  return areas;
}

Qt::ToolBarArea ToolBarAreaOf(int nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopToolBarArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    default: return Qt::NoToolBarArea;
  }
}

// The first side of the order that the docking style allows; the order's
// first side when it allows none.
int FirstAllowedSide(DWORD style, std::initializer_list<int> order) {
  for (int id : order)
    if (style & AlignOf(id)) return id;
  return *order.begin();
}

// The body's preferred size, so that docking starts with the bar's default size.
class BodyHolder : public QWidget {
 public:
  BodyHolder(QWidget* body, QSize hint, QSize minimum) : hint_(hint) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body);
    body_ = body;
    if (minimum.isValid() && !minimum.isEmpty()) setMinimumSize(minimum);
  }
  QSize sizeHint() const override { return hint_.isValid() && !hint_.isEmpty() ? hint_ : QWidget::sizeHint(); }
  QWidget* body_;

 private:
  QSize hint_;
};

// Both kinds of bar window tell their bar when they go away.
template <class Base>
class BarWindow : public Base {
 public:
  BarWindow(CRoControlBar* owner, QWidget* parent) : Base(parent), owner_(owner) {}
  ~BarWindow() override {
    if (owner_) owner_->OnWindowDestroyed();
  }
  void Forget() { owner_ = nullptr; }
  CRoControlBar* Owner() const { return owner_; }
  QWidget* body = nullptr;

 private:
  CRoControlBar* owner_;
};
using DockWindow = BarWindow<QDockWidget>;
using ToolWindow = BarWindow<QToolBar>;

class QtDockManager : public CRoDockManager {
 public:
  QtDockManager(CFrameWnd* pFrame, QMainWindow* pWindow) : CRoDockManager(pFrame, pWindow), window_(pWindow) {}
  QMainWindow* Window() const { return window_.data(); }
  CRoControlBar* Add(CRoControlBar* pBar) { return AddBar(pBar); }

 private:
  QPointer<QMainWindow> window_;
};

QMainWindow* WindowOf(const CRoDockManager* pManager) {
  return pManager ? static_cast<const QtDockManager*>(pManager)->Window() : nullptr;
}

QWidget* BarWidget(const CRoControlBar* pBar) {
  if (!pBar || pBar->GetKind() == CRoControlBar::kTabbedGroup) return nullptr;
  return roControlBarWidget(pBar);
}

QDockWidget* DockOf(const CRoControlBar* pBar) {
  return pBar && pBar->GetKind() == CRoControlBar::kDockingPane ? qobject_cast<QDockWidget*>(BarWidget(pBar)) : nullptr;
}

QToolBar* ToolOf(const CRoControlBar* pBar) {
  return pBar && pBar->GetKind() == CRoControlBar::kToolBar ? qobject_cast<QToolBar*>(BarWidget(pBar)) : nullptr;
}

// A bar in place over the window; fills the manager's list.
class BarFactory : public CRoControlBar {
 public:
  static CRoControlBar* Make(CRoDockManager* m, Kind kind, UINT id, LPCSTR name, LPCSTR caption) {
    return new BarFactory(m, kind, id, name, caption);
  }
  void SetWindow(QWidget* w, DWORD style) {
    m_pWindow = w;
    m_dwDockingStyle = style;
  }

 private:
  using CRoControlBar::CRoControlBar;
};

}  // namespace

// ---------------------------------------------------------------------------
// CRoControlBar

CRoControlBar::CRoControlBar(CRoDockManager* pManager, Kind kind, UINT nID, LPCSTR lpszName, LPCSTR lpszCaption)
    : m_pManager(pManager),
      m_kind(kind),
      m_nID(nID),
      m_strName(lpszName ? lpszName : ""),
      m_strCaption(lpszCaption ? lpszCaption : "") {
  m_pParentFrame = pManager ? pManager->GetFrame() : nullptr;
}

CRoControlBar::~CRoControlBar() {
  QWidget* w = static_cast<QWidget*>(m_pWindow);
  m_pWindow = nullptr;
  if (auto* dock = dynamic_cast<DockWindow*>(w)) dock->Forget();
  if (auto* tool = dynamic_cast<ToolWindow*>(w)) tool->Forget();
}

void CRoControlBar::OnWindowDestroyed() {
  m_pWindow = nullptr;
  if (m_pManager) m_pManager->OnBarDestroyed(this);  // deletes this bar
}

int CRoControlBar::GetDockBarID() const {
  QMainWindow* window = WindowOf(m_pManager);
  if (!window) return 0;
  if (m_kind == kTabbedGroup) {
    const auto* group = static_cast<const CRoTabbedControlBar*>(this);
    return group->GetTabCount() ? group->GetTab(0)->GetDockBarID() : 0;
  }
  if (QDockWidget* dock = DockOf(this)) return dock->isFloating() ? 0 : DockBarOf(window->dockWidgetArea(dock));
  if (QToolBar* tool = ToolOf(this)) return tool->isFloating() ? 0 : DockBarOf(window->toolBarArea(tool));
  return 0;
}

BOOL CRoControlBar::IsVisible() const {
  if (m_kind == kTabbedGroup) {
    const auto* group = static_cast<const CRoTabbedControlBar*>(this);
    for (int i = 0; i < group->GetTabCount(); ++i)
      if (group->GetTab(i)->IsVisible()) return TRUE;
    return FALSE;
  }
  QWidget* w = BarWidget(this);
  // A pane that is a tab behind another still counts as shown.
  return w && !w->isHidden();
}

BOOL CRoControlBar::IsFloating() const {
  if (QDockWidget* dock = DockOf(this)) return dock->isFloating();
  if (QToolBar* tool = ToolOf(this)) return tool->isFloating();
  return FALSE;
}

void CRoControlBar::SetCaption(LPCSTR lpszCaption) {
  m_strCaption = lpszCaption ? lpszCaption : "";
  if (QWidget* w = BarWidget(this)) w->setWindowTitle(brask::ui::QtString(m_strCaption));
}

void CRoControlBar::ShowControlBar(BOOL bShow, BOOL bActivate) {
  if (m_kind == kTabbedGroup) {
    auto* group = static_cast<CRoTabbedControlBar*>(this);
    for (int i = 0; i < group->GetTabCount(); ++i) group->GetTab(i)->ShowControlBar(bShow, FALSE);
    return;
  }
  QWidget* w = BarWidget(this);
  if (!w) return;
  w->setVisible(bShow != FALSE);
  if (bShow && bActivate) Activate();
}

void CRoControlBar::Activate() {
  QWidget* w = BarWidget(this);
  if (!w) return;
  w->raise();
  // A tabbed pane: its tab becomes the current one (the main window's tab bars name their panes in the tab data).
  QMainWindow* window = WindowOf(m_pManager);
  if (!window || !DockOf(this)) return;
  for (QTabBar* tabs : window->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabData(i).value<quintptr>() == reinterpret_cast<quintptr>(w)) {
        tabs->setCurrentIndex(i);
        return;
      }
}

// ---------------------------------------------------------------------------
// CRoTabbedControlBar

BOOL CRoTabbedControlBar::AddTab(CRoControlBar* pBar) {
  if (!pBar || pBar->GetKind() != kDockingPane || pBar->GetDockManager() != m_pManager) return FALSE;
  QMainWindow* window = WindowOf(m_pManager);
  QDockWidget* dock = DockOf(pBar);
  if (!window || !dock) return FALSE;
  if (pBar->m_pGroup) pBar->m_pGroup->RemoveTab(pBar);
  pBar->m_pGroup = this;
  m_tabs.push_back(pBar);
  if (m_tabs.size() == 1)
    m_pManager->PlaceGroup(this);
  else
    window->tabifyDockWidget(DockOf(m_tabs.front()), dock);
  return TRUE;
}

void CRoTabbedControlBar::RemoveTab(CRoControlBar* pBar) {
  auto it = std::find(m_tabs.begin(), m_tabs.end(), pBar);
  if (it == m_tabs.end()) return;
  m_tabs.erase(it);
  pBar->m_pGroup = nullptr;
}

BOOL CRoTabbedControlBar::SetActiveTab(int nIndex) {
  CRoControlBar* tab = GetTab(nIndex);
  if (!tab) return FALSE;
  tab->Activate();
  return TRUE;
}

void CRoTabbedControlBar::SetPlace(int nDockBarID, CRoControlBar* pBelow) {
  m_nDockBarID = nDockBarID;
  m_pBelow = pBelow;
  if (!m_tabs.empty()) m_pManager->PlaceGroup(this);
}

// ---------------------------------------------------------------------------
// CRoDockManager

CRoDockManager::CRoDockManager(CFrameWnd* pFrame, void* pWindow) : m_pFrame(pFrame), m_pWindow(pWindow) {}

CRoDockManager::~CRoDockManager() {
  std::vector<CRoControlBar*> bars;
  bars.swap(m_bars);
  for (CRoControlBar* bar : bars) {
    bar->m_pManager = nullptr;
    delete bar;
  }
}

CRoControlBar* CRoDockManager::AddBar(CRoControlBar* pBar) {
  m_bars.push_back(pBar);
  return pBar;
}

CRoControlBar* CRoDockManager::FindBarByID(UINT nID) const {
  for (CRoControlBar* bar : m_bars)
    if (bar->GetKind() != CRoControlBar::kTabbedGroup && bar->GetDlgCtrlID() == nID) return bar;
  return nullptr;
}

CRoControlBar* CRoDockManager::FindBarByName(LPCSTR lpszName) const {
  if (!lpszName || !*lpszName) return nullptr;
  for (CRoControlBar* bar : m_bars)
    if (bar->GetName() == lpszName) return bar;
  return nullptr;
}

CRoTabbedControlBar* CRoDockManager::CreateTabbedBar(int nDockBarID) {
  if (AreaOf(nDockBarID) == Qt::NoDockWidgetArea) return nullptr;
  auto* group = new CRoTabbedControlBar(this, CRoControlBar::kTabbedGroup, 0, "", "");
  group->m_nDockBarID = nDockBarID;
  AddBar(group);
  return group;
}

void CRoDockManager::PlaceGroup(CRoTabbedControlBar* pGroup) {
  if (pGroup->m_tabs.empty()) return;
  CRoControlBar* first = pGroup->m_tabs.front();
  QMainWindow* window = WindowOf(this);
  QDockWidget* dock = DockOf(first);
  if (!window || !dock) return;
  QDockWidget* above = DockOf(pGroup->m_pBelow);
  if (above && !above->isFloating() && window->dockWidgetArea(above) != Qt::NoDockWidgetArea)
    window->splitDockWidget(above, dock, Qt::Vertical);
  else
    window->addDockWidget(AreaOf(pGroup->m_nDockBarID), dock);
  for (size_t i = 1; i < pGroup->m_tabs.size(); ++i)
    if (QDockWidget* other = DockOf(pGroup->m_tabs[i])) window->tabifyDockWidget(dock, other);
}

namespace {

// A bar's place on a side: its middle along the side, its extent across it.
struct SidePlace {
  int along, lo, hi;
};
SidePlace PlaceOf(const QWidget* w, bool horizontal) {
  const QRect g = w->geometry();
  return horizontal ? SidePlace{g.center().x(), g.top(), g.bottom() + 1}
                    : SidePlace{g.center().y(), g.left(), g.right() + 1};
}

// Docks the tool bar at the point (window coordinates) of its side: in the
// row of bars the point lies in, before the first bar whose middle lies
// beyond the point (at the row's end when none does); outside every row, in
// a row of its own before the first row or after the last.
void PlaceToolBar(QMainWindow* window, QToolBar* tool, Qt::ToolBarArea area, bool horizontal, QPoint pt) {
  std::vector<QToolBar*> bars;
  for (QToolBar* b : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    if (b != tool && !b->isWindow() && b->isVisibleTo(window) && window->toolBarArea(b) == area) bars.push_back(b);
  if (bars.empty()) {
    window->addToolBar(area, tool);
    return;
  }
  const int along = horizontal ? pt.x() : pt.y(), across = horizontal ? pt.y() : pt.x();
  std::vector<QToolBar*> row;
  for (QToolBar* b : bars) {
    const SidePlace p = PlaceOf(b, horizontal);
    if (across >= p.lo && across < p.hi) row.push_back(b);
  }
  auto byAlong = [&](QToolBar* a, QToolBar* b) { return PlaceOf(a, horizontal).along < PlaceOf(b, horizontal).along; };
  // After a bar: before it, then the bar moved before this one.
  auto after = [&](QToolBar* b) {
    window->insertToolBar(b, tool);
    window->insertToolBar(tool, b);
  };
  if (!row.empty()) {
    std::sort(row.begin(), row.end(), byAlong);
    for (QToolBar* b : row)
      if (PlaceOf(b, horizontal).along > along) {
        window->insertToolBar(b, tool);
        return;
      }
    after(row.back());
    return;
  }
  // The row with the lowest or the highest place across the side. The window
  // counts the rows of the bottom and right sides from the edge inwards, so
  // there its first row is the one farthest down or right.
  auto rowOf = [&](bool low) {
    std::vector<QToolBar*> r;
    int edge = low ? INT_MAX : INT_MIN;
    for (QToolBar* b : bars) edge = low ? std::min(edge, PlaceOf(b, horizontal).lo) : std::max(edge, PlaceOf(b, horizontal).lo);
    for (QToolBar* b : bars)
      if (PlaceOf(b, horizontal).lo == edge) r.push_back(b);
    std::sort(r.begin(), r.end(), byAlong);
    return r;
  };
  const bool reversed = area == Qt::BottomToolBarArea || area == Qt::RightToolBarArea;
  const bool beforeAll = across < PlaceOf(rowOf(true).front(), horizontal).lo;
  // A row of its own before the window's first row, or after its last.
  if (beforeAll != reversed) {
    QToolBar* first = rowOf(beforeAll).front();
    window->insertToolBar(first, tool);
    window->insertToolBarBreak(first);
  } else {
    after(rowOf(beforeAll).back());
    window->insertToolBarBreak(tool);
  }
}

// Docks the pane at the point (window coordinates) of its side: before the
// first docked pane there whose middle lies beyond the point, else after the last.
void PlaceDock(QMainWindow* window, QDockWidget* dock, Qt::DockWidgetArea area, bool horizontal, QPoint pt) {
  std::vector<QDockWidget*> panes;
  for (QDockWidget* d : window->findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
    if (d != dock && !d->isFloating() && d->isVisibleTo(window) && window->dockWidgetArea(d) == area) panes.push_back(d);
  window->addDockWidget(area, dock);
  if (panes.empty()) return;
  std::sort(panes.begin(), panes.end(), [&](QDockWidget* a, QDockWidget* b) {
    return PlaceOf(a, horizontal).along < PlaceOf(b, horizontal).along;
  });
  const Qt::Orientation split = horizontal ? Qt::Horizontal : Qt::Vertical;
  const int along = horizontal ? pt.x() : pt.y();
  for (size_t i = 0; i < panes.size(); ++i) {
    if (PlaceOf(panes[i], horizontal).along <= along) continue;
    if (i > 0) {
      window->splitDockWidget(panes[i - 1], dock, split);
    } else {
      window->splitDockWidget(panes[0], dock, split);
      window->splitDockWidget(dock, panes[0], split);
    }
    return;
  }
  window->splitDockWidget(panes.back(), dock, split);
}

}  // namespace

BOOL CRoDockManager::DockControlBar(CRoControlBar* pBar, int nDockBarID, const CRect* lpRect) {
  QMainWindow* window = WindowOf(this);
  if (!window || !pBar || pBar->GetDockManager() != this) return FALSE;
  if (!(pBar->GetDockingStyle() & AlignOf(nDockBarID))) return FALSE;
  if (pBar->m_pGroup) pBar->m_pGroup->RemoveTab(pBar);
  const bool horizontal = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  const QPoint at = lpRect ? window->mapFromGlobal(QPoint(lpRect->left, lpRect->top)) : QPoint();
  if (QDockWidget* dock = DockOf(pBar)) {
    dock->setFloating(false);
    if (lpRect)
      PlaceDock(window, dock, AreaOf(nDockBarID), horizontal, at);
    else
      window->addDockWidget(AreaOf(nDockBarID), dock);
    return TRUE;
  }
  if (QToolBar* tool = ToolOf(pBar)) {
    const bool shown = !tool->isHidden();
    // A floated tool bar is a window of its own until it is a child again.
    if (tool->isWindow()) tool->setWindowFlags(Qt::Widget);
    if (lpRect)
      PlaceToolBar(window, tool, ToolBarAreaOf(nDockBarID), horizontal, at);
    else
      window->addToolBar(ToolBarAreaOf(nDockBarID), tool);
    if (shown) tool->show();
    return TRUE;
  }
  return FALSE;
}

BOOL CRoDockManager::DockControlBarBelow(CRoControlBar* pBar, CRoControlBar* pAbove) {
  QMainWindow* window = WindowOf(this);
  QDockWidget* dock = DockOf(pBar);
  QDockWidget* above = DockOf(pAbove);
  if (!window || !dock || !above || pBar == pAbove || pAbove->GetDockManager() != this) return FALSE;
  if (above->isFloating() || window->dockWidgetArea(above) == Qt::NoDockWidgetArea) return FALSE;
  if (pBar->m_pGroup) pBar->m_pGroup->RemoveTab(pBar);
  window->splitDockWidget(above, dock, Qt::Vertical);
  return TRUE;
}

BOOL CRoDockManager::FloatControlBar(CRoControlBar* pBar, const CRect& rect) {
  if (!pBar || pBar->GetDockManager() != this) return FALSE;
  QWidget* w = BarWidget(pBar);
  if (QDockWidget* dock = DockOf(pBar)) {
    if (!(dock->features() & QDockWidget::DockWidgetFloatable)) return FALSE;
    dock->setFloating(true);
  } else if (QToolBar* tool = ToolOf(pBar)) {
    if (g_toolBarsStayDocked) return FALSE;
    tool->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  } else {
    return FALSE;
  }
  w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  w->show();
  return TRUE;
}

void CRoDockManager::SetFloatingToolBarsForbidden(BOOL bForbidden) {
  g_toolBarsStayDocked = bForbidden != FALSE;
  for (const auto& [frame, manager] : Managers())
    for (CRoControlBar* bar : manager->m_bars)
      if (QToolBar* tool = ToolOf(bar)) tool->setFloatable(!g_toolBarsStayDocked);
}

BOOL CRoDockManager::IsFloatingToolBarsForbidden() { return g_toolBarsStayDocked ? TRUE : FALSE; }

void CRoDockManager::DestroyControlBar(CRoControlBar* pBar) {
  auto it = std::find(m_bars.begin(), m_bars.end(), pBar);
  if (it == m_bars.end()) return;
  m_bars.erase(it);
  OnBarDestroyed(pBar);  // no longer listed: only the groups let go
  QWidget* w = BarWidget(pBar);
  if (pBar->GetKind() == CRoControlBar::kTabbedGroup) {
    auto* group = static_cast<CRoTabbedControlBar*>(pBar);
    for (CRoControlBar* tab : group->m_tabs) tab->m_pGroup = nullptr;
  }
  delete pBar;  // forgets its window
  delete w;
}

void CRoDockManager::OnBarDestroyed(CRoControlBar* pBar) {
  for (CRoControlBar* bar : m_bars) {
    if (bar->GetKind() != CRoControlBar::kTabbedGroup) continue;
    auto* group = static_cast<CRoTabbedControlBar*>(bar);
    group->RemoveTab(pBar);
    if (group->m_pBelow == pBar) group->m_pBelow = nullptr;
  }
  auto it = std::find(m_bars.begin(), m_bars.end(), pBar);
  if (it == m_bars.end()) return;
  m_bars.erase(it);
  if (pBar->GetKind() == CRoControlBar::kTabbedGroup)
    for (CRoControlBar* tab : static_cast<CRoTabbedControlBar*>(pBar)->m_tabs) tab->m_pGroup = nullptr;
  pBar->m_pManager = nullptr;
  delete pBar;
}

std::vector<BYTE> CRoDockManager::SaveState() const {
  QMainWindow* window = WindowOf(this);
  if (!window) return {};
  const QByteArray bytes = window->saveState(kLayoutVersion);
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

BOOL CRoDockManager::LoadState(const std::vector<BYTE>& state) {
  QMainWindow* window = WindowOf(this);
  if (!window || state.empty()) return FALSE;
  const QByteArray bytes(reinterpret_cast<const char*>(state.data()), static_cast<qsizetype>(state.size()));
  return window->restoreState(bytes, kLayoutVersion) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Functions

CRoDockManager* roGetDockManager(CFrameWnd* pFrame) {
  auto it = Managers().find(pFrame);
  return it == Managers().end() ? nullptr : it->second;
}

std::vector<CRoDockManager*> roGetDockManagers() {
  std::vector<CRoDockManager*> all;
  for (const auto& [frame, manager] : Managers()) all.push_back(manager);
  return all;
}

CRoDockManager* roCreateDockManager(CFrameWnd* pFrame, QMainWindow* pWindow) {
  if (!pFrame || !pWindow) return nullptr;
  if (CRoDockManager* existing = roGetDockManager(pFrame)) return existing;
  auto* manager = new QtDockManager(pFrame, pWindow);
  Managers()[pFrame] = manager;
  // Panes may sit in tabs on any side; nested docking lets a pane go below another.
  pWindow->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
  QObject::connect(pWindow, &QObject::destroyed, [pFrame, manager] {
    if (roGetDockManager(pFrame) == manager) roDestroyDockManager(pFrame);
  });
  return manager;
}

void roDestroyDockManager(CFrameWnd* pFrame) {
  auto it = Managers().find(pFrame);
  if (it == Managers().end()) return;
  CRoDockManager* manager = it->second;
  Managers().erase(it);
  delete manager;
}

CRoControlBar* roCreateDockingBar(CRoDockManager* pManager, LPCSTR lpszName, LPCSTR lpszCaption, UINT nID,
                                  QWidget* pBody, DWORD dwDockingStyle, CSize sizeDefault, CSize sizeMin) {
  QMainWindow* window = WindowOf(pManager);
  if (!window || !pBody || (nID && pManager->FindBarByID(nID))) return nullptr;
  CRoControlBar* bar = BarFactory::Make(pManager, CRoControlBar::kDockingPane, nID, lpszName, lpszCaption);
  auto* dock = new DockWindow(bar, window);
  dock->setObjectName(QString::fromLatin1(lpszName ? lpszName : ""));
  dock->setWindowTitle(brask::ui::QtString(lpszCaption));
  dock->setAllowedAreas(AreasOf(dwDockingStyle));
  dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                    QDockWidget::DockWidgetFloatable);
  auto* holder = new BodyHolder(pBody, QSize(sizeDefault.cx, sizeDefault.cy), QSize(sizeMin.cx, sizeMin.cy));
  dock->setWidget(holder);
  dock->body = pBody;
  static_cast<BarFactory*>(bar)->SetWindow(dock, dwDockingStyle);
  // In the window's layout from the start, as a tool bar is (the left side first).
  const int side = FirstAllowedSide(
      dwDockingStyle, {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM});
  window->addDockWidget(AreaOf(side), dock);
  return static_cast<QtDockManager*>(pManager)->Add(bar);
}

CRoControlBar* roCreateToolBar(CRoDockManager* pManager, LPCSTR lpszName, LPCSTR lpszCaption, UINT nID, QWidget* pBody,
                               DWORD dwDockingStyle, CSize sizeDefault) {
  QMainWindow* window = WindowOf(pManager);
  if (!window || !pBody || (nID && pManager->FindBarByID(nID))) return nullptr;
  CRoControlBar* bar = BarFactory::Make(pManager, CRoControlBar::kToolBar, nID, lpszName, lpszCaption);
  auto* tool = new ToolWindow(bar, window);
  tool->setObjectName(QString::fromLatin1(lpszName ? lpszName : ""));
  tool->setWindowTitle(brask::ui::QtString(lpszCaption));
  tool->setAllowedAreas(ToolBarAreasOf(dwDockingStyle));
  tool->setContentsMargins(1, 1, 1, 1);
  if (sizeDefault.cx > 0 && sizeDefault.cy > 0) pBody->setMinimumSize(sizeDefault.cx, sizeDefault.cy);
  tool->setFloatable(!g_toolBarsStayDocked);
  tool->addWidget(pBody);
  tool->body = pBody;
  static_cast<BarFactory*>(bar)->SetWindow(tool, dwDockingStyle);
  // In the window's layout from the start, at the first side its style allows
  // (the top when none), after the bars there: a tool bar outside the layout
  // would lie loose over the menu bar.
  const int side = FirstAllowedSide(
      dwDockingStyle, {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT});
  window->addToolBar(ToolBarAreaOf(side), tool);
  return static_cast<QtDockManager*>(pManager)->Add(bar);
}

QWidget* roControlBarWidget(const CRoControlBar* pBar) {
  return pBar ? static_cast<QWidget*>(pBar->GetToolkitWindow()) : nullptr;
}

QWidget* roControlBarBody(const CRoControlBar* pBar) {
  QWidget* w = roControlBarWidget(pBar);
  if (auto* dock = dynamic_cast<DockWindow*>(w)) return dock->body;
  if (auto* tool = dynamic_cast<ToolWindow*>(w)) return tool->body;
  return nullptr;
}

CRoControlBar* roControlBarOf(const QWidget* pWidget) {
  for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
    if (auto* dock = dynamic_cast<const DockWindow*>(w)) return dock->Owner();
    if (auto* tool = dynamic_cast<const ToolWindow*>(w)) return tool->Owner();
  }
  return nullptr;
}

BOOL roDockControlBarLeftOf(CRoControlBar* pBar, int nDockBarID, CRoControlBar* pNeighbour) {
  if (!pBar) return FALSE;
  CRoDockManager* manager = pBar->GetDockManager();
  QMainWindow* window = WindowOf(manager);
  if (!window) return FALSE;
  if (!pNeighbour || pNeighbour == pBar || pNeighbour->GetDockBarID() != nDockBarID)
    return manager->DockControlBar(pBar, nDockBarID);
  if (!(pBar->GetDockingStyle() & AlignOf(nDockBarID))) return FALSE;
  QToolBar* tool = ToolOf(pBar);
  QToolBar* next = ToolOf(pNeighbour);
  if (tool && next) {
    window->insertToolBar(next, tool);
    return TRUE;
  }
  QDockWidget* dock = DockOf(pBar);
  QDockWidget* beside = DockOf(pNeighbour);
  if (dock && beside) {
    if (pBar->GetParentTabbedBar()) pBar->GetParentTabbedBar()->RemoveTab(pBar);
    window->addDockWidget(AreaOf(nDockBarID), dock);
    window->splitDockWidget(dock, beside, Qt::Horizontal);
    return TRUE;
  }
  return manager->DockControlBar(pBar, nDockBarID);
}

void roShowControlBar(CRoControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate) {
  (void)bDelay;  // layouts are recalculated by the window at once
  if (pBar) pBar->ShowControlBar(bShow, bActivate);
}

// ---------------------------------------------------------------------------
// CRoToolBox

CRoToolBox::CRoToolBox(QWidget* parent) : QWidget(parent), m_pLayout(new QVBoxLayout(this)) {
  m_pLayout->setContentsMargins(0, 0, 0, 0);
  m_pLayout->setSpacing(1);
  m_pLayout->addStretch(1);
}

int CRoToolBox::AddPage(LPCSTR lpszCaption, QWidget* pPage) {
  if (!pPage) return -1;
  auto* header = new QToolButton(this);
  header->setText(brask::ui::QtString(lpszCaption));
  header->setCheckable(true);
  header->setChecked(true);
  header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  header->setArrowType(Qt::DownArrow);
  header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  header->setAutoRaise(true);
  pPage->setParent(this);
  const int index = GetPageCount();
  // Before the closing stretch.
  m_pLayout->insertWidget(m_pLayout->count() - 1, header);
  m_pLayout->insertWidget(m_pLayout->count() - 1, pPage);
  m_pages.push_back({header, pPage});
  QObject::connect(header, &QToolButton::toggled, this, [this, index](bool on) {
    ExpandPage(index, on);
    if (m_onToggled) m_onToggled(index, on);
  });
  return index;
}

QWidget* CRoToolBox::GetPage(int nIndex) const {
  return nIndex >= 0 && nIndex < GetPageCount() ? m_pages[static_cast<size_t>(nIndex)].body : nullptr;
}

BOOL CRoToolBox::IsPageExpanded(int nIndex) const {
  QWidget* page = GetPage(nIndex);
  return page && !page->isHidden();
}

void CRoToolBox::ExpandPage(int nIndex, BOOL bExpand) {
  if (!GetPage(nIndex)) return;
  const Page& p = m_pages[static_cast<size_t>(nIndex)];
  p.body->setVisible(bExpand != FALSE);
  p.header->setArrowType(bExpand ? Qt::DownArrow : Qt::RightArrow);
  if (p.header->isChecked() != (bExpand != FALSE)) {
    const QSignalBlocker block(p.header);
    p.header->setChecked(bExpand != FALSE);
  }
}

// ---------------------------------------------------------------------------
// User images and quick customisation

struct CRoToolBarImages::Strip {
  QImage image;
};

namespace {

CRoToolBarImages* g_userImages = nullptr;

// The managed tool bar under a screen point, or null.
QToolBar* ToolBarAt(const QPoint& global) {
  for (CRoDockManager* manager : roGetDockManagers())
    for (int i = 0; i < manager->GetBarCount(); ++i) {
      QToolBar* tool = ToolOf(manager->GetBar(i));
      if (tool && tool->isVisible() && QRect(tool->mapToGlobal(QPoint(0, 0)), tool->size()).contains(global))
        return tool;
    }
  return nullptr;
}

// Alt and a left-button drag of a tool bar's button: the button moves to
// where it is dropped on a tool bar, or leaves its bar when dropped elsewhere.
class QuickCustomization : public QObject {
 public:
  static QuickCustomization& Instance() {
    static QuickCustomization* filter = new QuickCustomization;
    return *filter;
  }
  QPointer<QCoreApplication> app;  // the application it watches

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) return Press(watched, static_cast<QMouseEvent*>(event));
    if (event->type() == QEvent::MouseButtonRelease && dragged_) return Drop(static_cast<QMouseEvent*>(event));
    if (event->type() == QEvent::MouseMove && dragged_) return true;
    return false;
  }

 private:
  bool Press(QObject* watched, QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !(e->modifiers() & Qt::AltModifier)) return false;
    auto* button = qobject_cast<QToolButton*>(watched);
    auto* tool = button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
    CRoControlBar* bar = tool ? roControlBarOf(tool) : nullptr;
    if (!bar || bar->GetKind() != CRoControlBar::kToolBar) return false;
    QAction* action = tool->actionAt(button->geometry().center());
    if (!action || tool->widgetForAction(action) != button) return false;
    source_ = tool;
    dragged_ = action;
    start_ = e->globalPosition().toPoint();
    return true;
  }
  bool Drop(QMouseEvent* e) {
    QPointer<QAction> action = dragged_;
    QPointer<QToolBar> source = source_;
    dragged_ = nullptr;
    source_ = nullptr;
    const QPoint at = e->globalPosition().toPoint();
    if (!action || !source || (at - start_).manhattanLength() < QApplication::startDragDistance()) return true;
    QToolBar* target = ToolBarAt(at);
    if (!target) {
      source->removeAction(action);
      return true;
    }
    QAction* before = target->actionAt(target->mapFromGlobal(at));
    if (before == action) return true;
    // Dropped on the second half of a button: after it.
    if (before) {
      const QWidget* w = target->widgetForAction(before);
      const QPoint local = w ? w->mapFromGlobal(at) : QPoint();
      const bool horizontal = target->orientation() == Qt::Horizontal;
      if (w && (horizontal ? local.x() >= w->width() / 2 : local.y() >= w->height() / 2)) {
        const QList<QAction*> list = target->actions();
        const qsizetype next = list.indexOf(before) + 1;
        before = next < list.size() ? list[next] : nullptr;
        if (before == action) return true;
      }
    }
    source->removeAction(action);
    target->insertAction(before, action);
    return true;
  }

  QPointer<QAction> dragged_;
  QPointer<QToolBar> source_;
  QPoint start_;
};

}  // namespace

CRoToolBarImages::CRoToolBarImages() : m_pStrip(new Strip) {}

CRoToolBarImages::~CRoToolBarImages() {
  if (g_userImages == this) g_userImages = nullptr;
  delete m_pStrip;
}

BOOL CRoToolBarImages::Load(LPCSTR lpszPath) {
  Clear();
  if (!lpszPath || !*lpszPath) return FALSE;
  const std::string path = brask::OsPath(lpszPath);
  QImage image;
  if (!image.load(QString::fromStdString(path), "BMP")) return FALSE;
  if (image.width() < m_sizeImage.cx || image.height() < m_sizeImage.cy) return FALSE;
  m_pStrip->image = image.convertToFormat(QImage::Format_ARGB32);
  return TRUE;
}

void CRoToolBarImages::Clear() { m_pStrip->image = QImage(); }

int CRoToolBarImages::GetCount() const {
  if (m_pStrip->image.isNull() || m_sizeImage.cx <= 0 || m_pStrip->image.height() < m_sizeImage.cy) return 0;
  return m_pStrip->image.width() / m_sizeImage.cx;
}

void CRoToolBarImages::SetImageSize(CSize size) {
  if (size.cx > 0 && size.cy > 0) m_sizeImage = size;
}

const void* CRoToolBarImages::GetStrip() const { return m_pStrip->image.isNull() ? nullptr : &m_pStrip->image; }

QImage roToolBarImage(const CRoToolBarImages* pImages, int nIndex) {
  if (!pImages || nIndex < 0 || nIndex >= pImages->GetCount()) return QImage();
  const CSize size = pImages->GetImageSize();
  const auto* strip = static_cast<const QImage*>(pImages->GetStrip());
  return strip->copy(nIndex * size.cx, 0, size.cx, size.cy);
}

void CRoDockManager::SetUserImages(CRoToolBarImages* pImages) { g_userImages = pImages; }

CRoToolBarImages* CRoDockManager::GetUserImages() { return g_userImages; }

void CRoDockManager::EnableQuickCustomization(BOOL bEnable) {
  QuickCustomization& filter = QuickCustomization::Instance();
  if (filter.app) filter.app->removeEventFilter(&filter);
  filter.app = nullptr;
  if (bEnable && qApp) {
    qApp->installEventFilter(&filter);
    filter.app = qApp;
  }
}

BOOL CRoDockManager::IsQuickCustomizationEnabled() {
  const QuickCustomization& filter = QuickCustomization::Instance();
  return filter.app != nullptr && filter.app == qApp;
}
