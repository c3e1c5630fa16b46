// The partial-drawing tab bar of a drawing window.
// Qt headers first: the Windows macros must never precede them.
#include <QContextMenuEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QVBoxLayout>

#include "ChildFrameBar.h"

#include <algorithm>

#include "RoPartialDrawings.h"
#include "RoPellis.h"
#include "afx/afxexcept.h"
#include "command/RoCommandManager.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "ui/uiframe.h"
#include "ui/uiqt.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace {

std::vector<CChildFrameBar*>& Bars() {
  static std::vector<CChildFrameBar*> bars;
  return bars;
}

// The bar of the active drawing window, when it shows the drawing.
CChildFrameBar* ActiveBarOf(CRoFig* fig) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(roGetCommandManager()->GetActiveFrame(0));
  CChildFrameBar* bar = main != nullptr ? CChildFrameBar::Find(main->MDIGetActive()) : nullptr;
  return bar != nullptr && bar->GetFig() == fig ? bar : nullptr;
}

}  // namespace

CChildFrameBar::CChildFrameBar(CFrameWnd* pFrame, QWidget* parent) : QWidget(parent), m_pFrame(pFrame) {
  setObjectName("CChildFrameBar");
  setWindowTitle("CChildFrameBar");
  m_pTabWnd = new QTabBar(this);
  m_pTabWnd->setObjectName("CChildFrameBarTabs");
  m_pTabWnd->setDocumentMode(true);
  m_pTabWnd->setExpanding(false);
  m_pTabWnd->setStyleSheet("QTabBar::tab:selected { font-weight: bold; }");  // the active tab in bold
  m_pTabWnd->setGeometry(0, 0, m_nWidth, m_nHeight);
  setFixedHeight(m_nHeight);
  QObject::connect(m_pTabWnd, &QTabBar::currentChanged, this, [this](int index) { OnCurrentChanged(index); });
  // A new window of a drawing that the active window shows starts from its tabs.
  auto* main = dynamic_cast<CMDIFrameWnd*>(roGetCommandManager()->GetActiveFrame(0));
  CChildFrameBar* active = main != nullptr ? Find(main->MDIGetActive()) : nullptr;
  if (active != nullptr && active->GetFig() != nullptr) m_pCopySource = active;
  Bars().push_back(this);
}

CChildFrameBar::~CChildFrameBar() {
  auto& bars = Bars();
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
  for (CChildFrameBar* other : bars)
    if (other->m_pCopySource == this) other->m_pCopySource = nullptr;
}

const std::vector<CChildFrameBar*>& CChildFrameBar::All() { return Bars(); }

CChildFrameBar* CChildFrameBar::Find(CFrameWnd* pFrame) {
  if (pFrame == nullptr) return nullptr;
  for (CChildFrameBar* bar : Bars())
    if (bar->m_pFrame == pFrame) return bar;
  return nullptr;
}

CChildFrameBar* CChildFrameBar::Create(CFrameWnd* pFrame, bool bVisible) {
  auto* system = pFrame != nullptr ? dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()) : nullptr;
  QWidget* window = system != nullptr ? system->Widget(pFrame->m_hWnd) : nullptr;
  if (window == nullptr) return nullptr;
  CChildFrameBar* bar = nullptr;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
    // The drawing window's content goes under the bar.
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar = new CChildFrameBar(pFrame, holder);
    layout->addWidget(bar);
    if (QWidget* content = sub->widget()) layout->addWidget(content, 1);
    sub->setWidget(holder);
  } else if (auto* layout = qobject_cast<QVBoxLayout*>(window->layout())) {
    bar = new CChildFrameBar(pFrame, window);
    layout->insertWidget(0, bar);
  } else {
    return nullptr;
  }
  bar->setVisible(bVisible);
  return bar;
}

CRoView* CChildFrameBar::View() const {
  CView* view = m_pFrame != nullptr ? m_pFrame->GetActiveView() : nullptr;
  CRoView* shown = view != nullptr ? CRoView::GetView(view->m_hWnd) : nullptr;
  if (shown != nullptr || m_pFig == nullptr || m_pFig->GetViewCtrl() == nullptr) return shown;
  CRoViewCtrl* views = m_pFig->GetViewCtrl();
  CRoView* active = views->GetView(views->GetActive());
  return active != nullptr ? active : views->GetAt(0);
}

int CChildFrameBar::StoreOfTab(int nTab) const {
  return nTab >= 0 && nTab < m_pTabWnd->count() ? m_pTabWnd->tabData(nTab).toInt() : -1;
}

int CChildFrameBar::FindTab(int nDtbNo) const {
  for (int i = 0; i < m_pTabWnd->count(); ++i)
    if (StoreOfTab(i) == nDtbNo) return i;
  return -1;
}

const CChildFrameBar::_TabInfo& CChildFrameBar::GetTabInfo(int nDtbNo) const {
  if (nDtbNo < 0 || nDtbNo >= static_cast<int>(m_aTabInfo.size())) AfxThrowInvalidArgException();
  return m_aTabInfo[static_cast<size_t>(nDtbNo)];
}

int CChildFrameBar::AppendStore(int nDtbNo, bool bFromStore) {
  const CString caption = pellis_partial::GetTabCaption(m_pFig, nDtbNo);
  if (caption.IsEmpty()) return -1;
  _TabInfo info;
  info.nDtbNo = nDtbNo;
  CRoView* view = View();
  CRoDtbCtrl* set = m_pFig->GetDtbCtrl();
  if (bFromStore && set->FindName(DTBCTRL_STANDARD_NAME) != nDtbNo) {
    if (pellis_partial::GetStoreArea(m_pFig, nDtbNo, &info.area)) info.area2 = info.area;
  } else if (view != nullptr) {
    view->GetArea(nullptr, &info.area, &info.area2, 0);
  }
  if (!bFromStore) info.area2 = DRect{0, 0, 0, 0};
  if (static_cast<int>(m_aTabInfo.size()) <= nDtbNo) m_aTabInfo.resize(static_cast<size_t>(nDtbNo) + 1);
  m_aTabInfo[static_cast<size_t>(nDtbNo)] = info;
  ++m_bInserting;
  const int tab = m_pTabWnd->addTab(brask::ui::QtString(caption));
  m_pTabWnd->setTabData(tab, nDtbNo);
  --m_bInserting;
  return tab;
}

void CChildFrameBar::SetFig(CRoFig* pFig) {
  ++m_bInserting;
  while (m_pTabWnd->count() > 0) m_pTabWnd->removeTab(0);
  --m_bInserting;
  m_aTabInfo.clear();
  if (m_pCopySource != nullptr && m_pCopySource->m_pFig == pFig && pFig != nullptr) {
    CChildFrameBar* source = m_pCopySource;
    m_pFig = pFig;
    m_aTabInfo = source->m_aTabInfo;
    for (_TabInfo& info : m_aTabInfo) info.area = info.area2;
    ++m_bInserting;
    for (int i = 0; i < source->m_pTabWnd->count(); ++i) {
      const int tab = m_pTabWnd->addTab(source->m_pTabWnd->tabText(i));
      m_pTabWnd->setTabData(tab, source->m_pTabWnd->tabData(i));
    }
    m_pTabWnd->setCurrentIndex(source->m_pTabWnd->currentIndex());
    --m_bInserting;
    m_nCurrentStore = source->m_nCurrentStore;
    m_pCopySource = nullptr;
    return;
  }
  m_pFig = pFig;
  m_pCopySource = nullptr;
  m_nCurrentStore = -1;
  std::vector<int> list;
  if (CRoPellis::GetPartialDrawings(pFig, &list) < 0) return;
  for (int no : list) AppendStore(no, true);
  SelectStore(pFig->GetDtbCtrl()->GetActiveDtbNo(), 1);
}

int CChildFrameBar::SelectStore(int nDtbNo, int bSelect) {
  if (m_pFig == nullptr) return 0;
  int tab = FindTab(nDtbNo);
  if (tab < 0) tab = AppendStore(nDtbNo, true);
  if (tab < 0) return 0;
  if (bSelect) {
    ++m_bInserting;
    m_pTabWnd->setCurrentIndex(tab);
    --m_bInserting;
  }
  for (int i = 0; i < m_pTabWnd->count(); ++i) pellis_partial::SetStoreTabLook(m_pFig, StoreOfTab(i), i == tab);
  if (nDtbNo >= 0 && nDtbNo < static_cast<int>(m_aTabInfo.size()) && m_aTabInfo[size_t(nDtbNo)].nDtbNo == nDtbNo) {
    const _TabInfo& info = m_aTabInfo[size_t(nDtbNo)];
    if (bSelect) {
      if (CRoView* view = View()) {
        view->SetArea(nullptr, &info.area, &info.area2, 0);
        view->ResetImage();
      }
      m_nCurrentStore = nDtbNo;
    }
    if (m_pFig->GetFigInt() != nullptr && info.area2.maxX > info.area2.minX)
      m_pFig->GetFigInt()->SetArea(&info.area2, 1);
  }
  pellis_partial::ApplyStoreScale(m_pFig, nDtbNo);
  return 1;
}

int CChildFrameBar::AddTab(int nDtbNo) {
  if (m_pFig == nullptr || m_pFig->GetDtbCtrl()->GetPtr(nDtbNo) == nullptr) return 0;
  if (FindTab(nDtbNo) >= 0) return 1;
  return AppendStore(nDtbNo, false) >= 0 ? 1 : 0;
}

void CChildFrameBar::DeleteTab(int nDtbNo) {
  const int tab = FindTab(nDtbNo);
  if (tab < 0) return;
  ++m_bInserting;
  m_pTabWnd->removeTab(tab);
  --m_bInserting;
  if (m_nCurrentStore == nDtbNo) m_nCurrentStore = -1;
}

void CChildFrameBar::OnCurrentChanged(int nIndex) {
  if (m_bInserting || m_bClosing) return;
  const int store = StoreOfTab(nIndex);
  CRoPellis* pellis = roGetPellis();
  if (store < 0 || pellis == nullptr) return;
  if (m_pFig != nullptr) {
    const int leaving = m_nCurrentStore >= 0 ? m_nCurrentStore : m_pFig->GetDtbCtrl()->GetActiveDtbNo();
    CRoView* view = View();
    if (leaving >= 0 && leaving < static_cast<int>(m_aTabInfo.size()) &&
        m_aTabInfo[size_t(leaving)].nDtbNo == leaving && view != nullptr)
      view->GetArea(nullptr, &m_aTabInfo[size_t(leaving)].area, nullptr, 0);
  }
  // The store is activated with its tabs (the command manager hears of it);
  // the tab that was clicked is selected in this bar, whichever window is active.
  pellis->ActivatePartialDrawing(m_pFig, store, 1);
  SelectStore(store, 1);
}

std::vector<int> CChildFrameBar::MenuFor(int nTab) const {
  if (StoreOfTab(nTab) <= 0) return {};
  std::vector<int> ids{ID_CLOSE_TAB};
  if (m_pTabWnd->count() > 2) ids.push_back(ID_CLOSE_ALL);
  return ids;
}

void CChildFrameBar::OnCommand(int nID, int nTab) {
  CRoPellis* pellis = roGetPellis();
  if (pellis == nullptr || m_pFig == nullptr) return;
  switch (nID) {
    case ID_CLOSE_TAB: {
      const int store = StoreOfTab(nTab);
      if (store <= 0) return;
      const int next = nTab == m_pTabWnd->currentIndex() ? StoreOfTab(nTab - 1) : -1;
      pellis->ClosePartialDrawing(store, m_pFig);
      if (next >= 0) {
        pellis->ActivatePartialDrawing(m_pFig, next, 1);
        SelectStore(next, 1);
      }
      return;
    }
    case ID_CLOSE_ALL: {
      const int standard = m_pFig->GetDtbCtrl()->FindName(DTBCTRL_STANDARD_NAME);
      pellis->ActivatePartialDrawing(m_pFig, standard, 1);
      SelectStore(standard, 1);
      m_bClosing = 1;
      for (int i = m_pTabWnd->count() - 1; i >= 0; --i)
        if (StoreOfTab(i) != standard) pellis->ClosePartialDrawing(StoreOfTab(i), m_pFig);
      m_bClosing = 0;
      return;
    }
    case ID_HIDE_BAR: hide(); return;
    default: return;
  }
}

void CChildFrameBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_pTabWnd->setGeometry(rect());  // the tab window fills the bar
}

void CChildFrameBar::contextMenuEvent(QContextMenuEvent* event) {
  const int tab = m_pTabWnd->tabAt(m_pTabWnd->mapFrom(this, event->pos()));
  const std::vector<int> ids = MenuFor(tab);
  if (ids.empty()) return;
  QMenu menu(this);
  for (int id : ids) {
    QAction* action =
        menu.addAction(id == ID_CLOSE_TAB ? QString::fromUtf8("この部分図タブを閉じる") : QString::fromUtf8("全ての部分図タブを閉じる"));
    action->setData(id);
  }
  if (QAction* chosen = menu.exec(event->globalPos())) OnCommand(chosen->data().toInt(), tab);
}

// ---------------------------------------------------------------------------
// The bars of a drawing

namespace pellis_partial {

void SelectTabInActiveBar(CRoFig* pFig, int nDtbNo) {
  CChildFrameBar* bar = ActiveBarOf(pFig);
  if (bar == nullptr)
    for (CChildFrameBar* b : CChildFrameBar::All())
      if (b->GetFig() == pFig && bar == nullptr) bar = b;
  if (bar != nullptr) bar->SelectStore(nDtbNo, 1);
}

int RefreshFirstBar(CRoFig* pFig) {
  for (CChildFrameBar* bar : CChildFrameBar::All()) {
    if (bar->GetFig() != pFig) continue;
    std::vector<int> list;
    CRoPellis::GetPartialDrawings(pFig, &list);
    for (int no : list) bar->AddTab(no);
    return 1;
  }
  return 0;
}

int RefillBars(CRoFig* pFig) {
  int shown = 0;
  for (CChildFrameBar* bar : CChildFrameBar::All()) {
    if (bar->GetFig() != pFig) continue;
    bar->SetFig(pFig);
    shown = 1;
  }
  return shown;
}

void DeleteTabInBars(CRoFig* pFig, int nDtbNo) {
  for (CChildFrameBar* bar : CChildFrameBar::All())
    if (bar->GetFig() == pFig) bar->DeleteTab(nDtbNo);
}

void AddTabInBars(CRoFig* pFig, int nDtbNo) {
  for (CChildFrameBar* bar : CChildFrameBar::All())
    if (bar->GetFig() == pFig) bar->AddTab(nDtbNo);
}

}  // namespace pellis_partial
