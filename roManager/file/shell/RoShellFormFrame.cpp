// Include Qt headers before platform ones.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QStatusBar>

#include "file/shell/RoShellFormFrame.h"

#include <algorithm>
#include <climits>

#include "command/RoManagerModule.h"
#include "file/shell/RoShellListFrame.h"
#include "file/shell/RoShellTreeView.h"
#include "ui/uiqt.h"
#include "win/codepage.h"

IMPLEMENT_DYNCREATE(CRoShellSplitterWnd, CWnd)
IMPLEMENT_DYNCREATE(CRoShellFormFrame, CFrameWnd)

// ---- splitter

namespace {

// The splitter's window; its border is drawn by its owner.
class CRoShellSplitterWidget : public QSplitter {
 public:
  CRoShellSplitterWidget(const CRoShellSplitterWnd* owner, QWidget* parent)
      : QSplitter(Qt::Horizontal, parent), m_pOwner(owner) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    QSplitter::paintEvent(event);
    QPainter painter(this);
    m_pOwner->OnDrawSplitter(&painter, CRoShellSplitterWnd::splitBorder, rect());
  }

 private:
  const CRoShellSplitterWnd* m_pOwner;
};

}  // namespace

CRoShellSplitterWnd::~CRoShellSplitterWnd() {
  // The panes' windows go with the splitter's; their objects are ours.
  delete m_pSplitter.data();
  for (CWnd*& pane : m_pPanes) {
    delete pane;
    pane = nullptr;
  }
}

BOOL CRoShellSplitterWnd::CreateStatic(QWidget* parent) {
  if (m_pSplitter != nullptr) return FALSE;
  m_pSplitter = new CRoShellSplitterWidget(this, parent);
  m_pSplitter->setObjectName("AFX_IDW_PANE_FIRST");
  m_pSplitter->setHandleWidth(m_cxSplitter);
  m_pSplitter->setChildrenCollapsible(true);
  m_pSplitter->setContentsMargins(m_cxBorder, m_cyBorder, m_cxBorder, m_cyBorder);
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(m_pSplitter);
  // A dragged bar makes the widths it leaves the ideal ones.
  QObject::connect(m_pSplitter, &QSplitter::splitterMoved, m_pSplitter, [this] {
    const QList<int> sizes = m_pSplitter->sizes();
    for (int col = 0; col < COLUMNS && col < sizes.size(); ++col) m_columns[col].ideal = sizes[col];
  });
  return TRUE;
}

BOOL CRoShellSplitterWnd::CreateView(int col, CRuntimeClass* pClass, SIZE size) {
  if (m_pSplitter == nullptr || col < 0 || col >= COLUMNS || m_pPanes[col] != nullptr || pClass == nullptr)
    return FALSE;
  CObject* object = pClass->CreateObject();
  QWidget* widget = nullptr;
  if (auto* view = dynamic_cast<CRoShellTreeView*>(object)) {
    if (view->Create(m_pSplitter)) widget = view->GetWidget();
  } else if (auto* frame = dynamic_cast<CRoShellListFrame*>(object)) {
    if (frame->Create(m_pSplitter)) widget = frame->GetWidget();
  }
  if (widget == nullptr) {
    delete object;
    return FALSE;
  }
  m_pPanes[col] = dynamic_cast<CWnd*>(object);
  // Columns before this one keep their order.
  m_pSplitter->insertWidget(std::min(col, m_pSplitter->count()), widget);
  m_columns[col].ideal = int(size.cx);
  widget->resize(int(size.cx), int(size.cy));
  return TRUE;
}

CWnd* CRoShellSplitterWnd::GetPane(int col) const { return col >= 0 && col < COLUMNS ? m_pPanes[col] : nullptr; }

QWidget* CRoShellSplitterWnd::PaneWidget(int col) const {
  CWnd* pane = GetPane(col);
  if (auto* view = dynamic_cast<CRoShellTreeView*>(pane)) return view->GetWidget();
  if (auto* frame = dynamic_cast<CRoShellListFrame*>(pane)) return frame->GetWidget();
  return nullptr;
}

void CRoShellSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= COLUMNS) return;
  m_columns[col].ideal = cxIdeal;
  m_columns[col].minimum = cxMin;
}

void CRoShellSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = 0;
  cxMin = 0;
  if (col < 0 || col >= COLUMNS) return;
  cxMin = m_columns[col].minimum;
  QWidget* widget = PaneWidget(col);
  if (m_pSplitter != nullptr && widget != nullptr) {
    const int at = m_pSplitter->indexOf(widget);
    const QList<int> sizes = m_pSplitter->sizes();
    if (at >= 0 && at < sizes.size()) cxCur = sizes[at];
  }
}

std::vector<int> CRoShellSplitterWnd::LayoutColumns(const std::vector<int>& ideal, const std::vector<int>& minimum,
                                                    int space, int gap) {
  const size_t count = std::min(ideal.size(), minimum.size());
  std::vector<int> cur(count, 0);
  if (count == 0) return cur;
  for (size_t i = 0; i + 1 < count; ++i) cur[i] = ideal[i] < minimum[i] ? 0 : ideal[i];
  cur[count - 1] = INT_MAX;  // the last column takes the rest
  int left = std::max(0, space);
  for (size_t i = 0; i < count; ++i) {
    if (left == 0) {
      cur[i] = 0;
      continue;
    }
    if (i != 0 && left < minimum[i]) {
      // Hidden; its room goes to the column before it.
      cur[i] = 0;
      cur[i - 1] += left + 1;
      left = 0;
    } else if (cur[i] > left) {
      cur[i] = left;
      left = 0;
    } else {
      left -= cur[i];
    }
    if (i + 1 == count) continue;
    if (left > gap) {
      left -= gap;
    } else {
      cur[i] += left;
      if (cur[i] > gap - 1) cur[i] -= gap - 1;
      left = 0;
    }
  }
  return cur;
}

void CRoShellSplitterWnd::RecalcLayout() {
  if (m_pSplitter == nullptr) return;
  const int space = m_pSplitter->width() - 2 * m_cxBorder;
  std::vector<int> ideal, minimum;
  for (const Column& column : m_columns) {
    ideal.push_back(column.ideal);
    minimum.push_back(column.minimum);
  }
  const std::vector<int> widths = LayoutColumns(ideal, minimum, space, m_cxSplitterGap);
  // A missing pane is passed over.
  QList<int> sizes;
  for (int col = 0; col < COLUMNS; ++col) {
    if (PaneWidget(col) != nullptr) sizes.append(widths[size_t(col)]);
  }
  if (!sizes.isEmpty()) m_pSplitter->setSizes(sizes);
}

void CRoShellSplitterWnd::OnDrawSplitter(QPainter* dc, ESplitType type, const QRect& rect) const {
  if (dc == nullptr || type != splitBorder || m_pSplitter == nullptr) return;
  // Sunk: shadow on the top and left, highlight on the bottom and right.
  const QPalette& palette = m_pSplitter->palette();
  const QRect& r = rect;
  dc->save();
  dc->setPen(palette.color(QPalette::Dark));
  dc->drawLine(r.topLeft(), r.topRight() - QPoint(1, 0));
  dc->drawLine(r.topLeft(), r.bottomLeft() - QPoint(0, 1));
  dc->setPen(palette.color(QPalette::Light));
  dc->drawLine(r.bottomLeft(), r.bottomRight());
  dc->drawLine(r.topRight(), r.bottomRight());
  dc->restore();
}

CWnd* CRoShellSplitterWnd::GetActivePane(int* pRow, int* pCol) const {
  CWnd* active = m_pParentFrame != nullptr ? m_pParentFrame->GetActiveView() : nullptr;
  QWidget* focus = QApplication::focusWidget();
  for (int col = 0; col < COLUMNS; ++col) {
    QWidget* widget = PaneWidget(col);
    const bool hit = active != nullptr
                         ? active == m_pPanes[col]
                         : widget != nullptr && focus != nullptr && (widget == focus || widget->isAncestorOf(focus));
    if (!hit || widget == nullptr) continue;
    if (pRow != nullptr) *pRow = 0;
    if (pCol != nullptr) *pCol = col;
    return m_pPanes[col];
  }
  return nullptr;
}

// ---- frame

CRoShellFormFrame::~CRoShellFormFrame() { delete m_pWidget.data(); }

BOOL CRoShellFormFrame::Create(QWidget* parent) {
  if (m_pWidget != nullptr) return FALSE;
  m_pWidget = new CRoShellPaneWidget("CRoShellFormFrame", parent, [this](int cx, int cy) { OnSize(cx, cy); });
  if (!OnCreateClient() || !CreateStatusBar()) {
    delete m_pWidget.data();
    m_pTreeView = nullptr;
    m_pListFrame = nullptr;
    return FALSE;
  }
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(m_pWidget);
  m_wndSplitter.m_pParentFrame = this;
  OnSize(m_pWidget->width(), m_pWidget->height());
  return TRUE;
}

BOOL CRoShellFormFrame::OnCreateClient() {
  if (!m_wndSplitter.CreateStatic(m_pWidget)) return FALSE;
  m_wndSplitter.SetColumnInfo(0, 16, 0);
  m_wndSplitter.SetColumnInfo(1, 16, 0);
  if (m_wndSplitter.CreateView(0, RUNTIME_CLASS(CRoShellTreeView), SIZE{250, 480}))
    m_wndSplitter.CreateView(1, RUNTIME_CLASS(CRoShellListFrame), SIZE{300, 480});
  m_pTreeView = dynamic_cast<CRoShellTreeView*>(m_wndSplitter.GetPane(0));
  m_pListFrame = dynamic_cast<CRoShellListFrame*>(m_wndSplitter.GetPane(1));
  return m_pTreeView != nullptr && m_pListFrame != nullptr;
}

BOOL CRoShellFormFrame::CreateStatusBar() {
  m_wndStatusBar = new QStatusBar(m_pWidget);
  m_wndStatusBar->setObjectName("AFX_IDW_STATUS_BAR");
  m_wndStatusBar->setSizeGripEnabled(true);
  // The message pane, then the indicators, whose texts set their widths.
  auto* message = new QLabel(m_wndStatusBar);
  m_wndStatusBar->addWidget(message, 1);
  m_arrPanes.push_back(message);
  for (UINT id : {ID_INDICATOR_IMAGE, ID_INDICATOR_OBJECTS, ID_INDICATOR_SIZE}) {
    auto* pane = new QLabel(m_wndStatusBar);
    pane->setObjectName(QString::number(id));
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(brask::ui::QtString(roManagerString(id))));
    m_wndStatusBar->addPermanentWidget(pane);
    m_arrPanes.push_back(pane);
  }
  return TRUE;
}

void CRoShellFormFrame::OnSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0 || m_wndStatusBar == nullptr || m_wndSplitter.GetWidget() == nullptr) return;
  const int bar = std::min(cy, m_wndStatusBar->sizeHint().height());
  m_wndStatusBar->setGeometry(0, cy - bar, cx, bar);
  m_wndSplitter.GetWidget()->setGeometry(0, 0, cx, cy - bar);
}

BOOL CRoShellFormFrame::OnCommand(UINT nID) {
  // The converter help counts as handled here.
  return nID == ID_CONVERTER_HELP;
}

void CRoShellFormFrame::SetPaneText(int index, const char* lpszText) {
  if (index < 0 || size_t(index) >= m_arrPanes.size()) return;
  m_arrPanes[size_t(index)]->setText(brask::ui::QtString(lpszText != nullptr ? lpszText : ""));
}

CString CRoShellFormFrame::GetPaneText(int index) const {
  if (index < 0 || size_t(index) >= m_arrPanes.size()) return CString();
  return CString(brask::Utf8ToCp932(m_arrPanes[size_t(index)]->text().toStdString()).c_str());
}

int CRoShellFormFrame::GetPaneMinWidth(int index) const {
  return index >= 0 && size_t(index) < m_arrPanes.size() ? m_arrPanes[size_t(index)]->minimumWidth() : 0;
}
