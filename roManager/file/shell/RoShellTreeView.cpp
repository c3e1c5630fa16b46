// Include Qt headers before platform ones.
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeView>

#include "file/shell/RoShellTreeView.h"

#include <algorithm>

#include "file/shell/RoShellListCtrl.h"
#include "file/shell/RoShellSearch.h"
#include "gdi/wingdi.h"
#include "ui/uiqt.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CRoShellTreeView, CView)

namespace {

QColor SysColor(int index) {
  const DWORD c = ::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QRect ToQRect(const RECT& rc) { return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top); }

}  // namespace

CRoShellPaneWidget::CRoShellPaneWidget(const char* name, QWidget* parent, std::function<void(int, int)> onSize,
                                       std::function<void(QPainter*)> onPaint)
    : QWidget(parent), m_onSize(std::move(onSize)), m_onPaint(std::move(onPaint)) {
  setObjectName(name);
}

void CRoShellPaneWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_onSize) m_onSize(event->size().width(), event->size().height());
}

void CRoShellPaneWidget::paintEvent(QPaintEvent* event) {
  if (!m_onPaint) return QWidget::paintEvent(event);
  QPainter painter(this);
  m_onPaint(&painter);
}

CShellTreePreviewButton::CShellTreePreviewButton(QWidget* parent) : QAbstractButton(parent) {
  setObjectName(QString::number(CRoShellTreeView::IDC_PREVIEW_BUTTON));
  setFocusPolicy(Qt::NoFocus);
}

void CShellTreePreviewButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect rc = rect();
  const bool pressed = isDown();
  painter.fillRect(rc, SysColor(COLOR_BTNFACE));
  // Raised frame; sunken while pressed.
  const QColor light(255, 255, 255), shadow = SysColor(COLOR_BTNSHADOW);
  painter.setPen(pressed ? shadow : light);
  painter.drawLine(rc.topLeft(), rc.topRight());
  painter.drawLine(rc.topLeft(), rc.bottomLeft());
  painter.setPen(pressed ? light : shadow);
  painter.drawLine(rc.bottomLeft(), rc.bottomRight());
  painter.drawLine(rc.topRight(), rc.bottomRight());
  QRect inner = rc.adjusted(2, 2, -2, -2);
  if (!pressed) inner.translate(-1, -1);
  const int h = inner.height();
  if (h <= 0) return;
  const int cx = inner.center().x();
  QPolygon arrow;
  if (m_bExpanded != 0) {
    arrow << QPoint(cx - h, inner.top()) << QPoint(cx + h, inner.top()) << QPoint(cx, inner.bottom());
  } else {
    arrow << QPoint(cx - h, inner.bottom()) << QPoint(cx + h, inner.bottom()) << QPoint(cx, inner.top());
  }
  painter.setPen(Qt::black);
  painter.setBrush(QColor(247, 247, 247));
  painter.drawPolygon(arrow);
}

CRoShellTreeView::CRoShellTreeView() = default;

CRoShellTreeView::~CRoShellTreeView() {
  if (m_hPreviewBitmap != nullptr) ::DeleteObject(m_hPreviewBitmap);
  m_hPreviewBitmap = nullptr;
  delete m_pWidget.data();
}

BOOL CRoShellTreeView::Create(QWidget* parent) {
  if (m_pWidget != nullptr) return FALSE;
  auto* widget = new CRoShellPaneWidget(
      "CRoShellTreeView", parent, [this](int cx, int cy) { OnSize(cx, cy); },
      [this](QPainter* painter) { OnDraw(painter); });
  m_pWidget = widget;
  widget->setAttribute(Qt::WA_OpaquePaintEvent);
  m_btnPreview = new CShellTreePreviewButton(widget);
  m_btnPreview->m_bExpanded = m_bPreview;
  QObject::connect(m_btnPreview, &QAbstractButton::clicked, widget, [this] { ShowPreview(m_bPreview ? 0 : 1); });
  m_wndTab = new QTabWidget(widget);
  m_wndTab->setObjectName(QString::number(IDC_SHELL_TAB));
  QTreeView* tree = m_wndTree.Create(m_wndTab, CRoShellTreeCtrl::IDC_SHELL_TREE);
  if (tree == nullptr) {
    delete widget;
    return FALSE;
  }
  m_wndTab->addTab(tree, QStringLiteral("ツリー"));
  m_pSearchTab = new QWidget(m_wndTab);
  m_pSearchTab->setObjectName("IDD_SHELL_SEARCH_TAB");
  m_wndTab->addTab(m_pSearchTab, QStringLiteral("検索"));
  QObject::connect(m_wndTab, &QTabWidget::currentChanged, widget, [this](int index) { OnTabChange(index); });
  m_wndTree.EnableImages();
  if (auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current())) m_hWnd = qt->Attach(widget);
  QObject::connect(widget, &QObject::destroyed, [this] {
    m_wndTab = nullptr;
    m_btnPreview = nullptr;
    m_pSearchTab = nullptr;
    m_hWnd = nullptr;
  });
  OnSize(widget->width(), widget->height());
  return TRUE;
}

CRoShellTreeView::Layout CRoShellTreeView::ComputeLayout(int cx, int cy) const {
  const int reserved = m_bPreview ? int(m_sizePreview.cy) + 2 * m_nPreviewMargin + m_nButtonHeight : m_nButtonHeight;
  const int buttonTop = std::max(0, cy - reserved);
  Layout layout{};
  layout.rcTab = {0, 0, cx, buttonTop};
  layout.rcButton = {0, buttonTop, cx, buttonTop + m_nButtonHeight};
  const int x = std::max(0, (cx - int(m_sizePreview.cx)) / 2);
  const int y = int(layout.rcButton.bottom) + m_nPreviewMargin;
  layout.rcPreview = {x, y, x + int(m_sizePreview.cx), y + int(m_sizePreview.cy)};
  return layout;
}

void CRoShellTreeView::OnSize(int cx, int cy) {
  const Layout layout = ComputeLayout(cx, cy);
  m_rcButton = layout.rcButton;
  if (m_btnPreview != nullptr) m_btnPreview->setGeometry(ToQRect(layout.rcButton));
  if (m_wndTab != nullptr) m_wndTab->setGeometry(ToQRect(layout.rcTab));
  if (m_pWidget != nullptr) m_pWidget->update();
}

void CRoShellTreeView::OnDraw(QPainter* painter) {
  if (m_pWidget == nullptr) return;
  const int cx = m_pWidget->width(), cy = m_pWidget->height();
  const Layout layout = ComputeLayout(cx, cy);
  // Everything the children leave uncovered, beside the tabs too, has the face colour.
  painter->fillRect(QRect(0, 0, cx, cy), SysColor(COLOR_BTNFACE));
  if (!m_bPreview) return;
  const QRect area = ToQRect(layout.rcPreview);
  int bits = 0;
  const QImage image = roShellBitmapImage(m_hPreviewBitmap, &bits);
  if (!image.isNull()) {
    painter->drawImage(area.topLeft(), image);
    return;
  }
  painter->setPen(Qt::black);
  painter->setBrush(SysColor(COLOR_BTNFACE));
  painter->drawRect(area.adjusted(0, 0, -1, -1));
}

void CRoShellTreeView::InvalidatePreview() {
  if (m_pWidget == nullptr || !m_bPreview) return;
  m_pWidget->update(ToQRect(ComputeLayout(m_pWidget->width(), m_pWidget->height()).rcPreview));
}

void CRoShellTreeView::SelectTab(int index) {
  if (index < 0 || index > 1) return;
  // As a click, but the folder is not handed on: the change starts from the new tab.
  m_nCurTab = index;
  if (m_wndTab != nullptr) m_wndTab->setCurrentIndex(index);
}

void CRoShellTreeView::OnTabChange(int index) {
  if (m_nCurTab == 0 && index == 1) {
    CString path;
    if (m_wndTree.GetItemFolderPath(m_wndTree.GetSelectedItem(), path)) {
      const DWORD attr = ::GetFileAttributesA(path);
      if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        if (path.Right(1) != "/") path += "/";
        m_strSearchPlace = path;
        if (m_pSearch != nullptr) m_pSearch->SetSearchPlace(path);
      }
    }
  }
  m_nCurTab = index;
}

void CRoShellTreeView::SetPreviewName(const char* lpszName) {
  m_strPreviewName = lpszName != nullptr ? lpszName : "";
  SetPreviewBitmap(nullptr);
  InvalidatePreview();
}

void CRoShellTreeView::SetPreviewFolder(const char* lpszFolder) {
  m_strPreviewFolder = lpszFolder != nullptr ? lpszFolder : "";
  m_strPreviewName.Empty();
  SetPreviewBitmap(nullptr);
  InvalidatePreview();
}

void CRoShellTreeView::SetPreviewBitmap(HBITMAP hBitmap) {
  if (hBitmap == m_hPreviewBitmap) return;
  if (m_hPreviewBitmap != nullptr) ::DeleteObject(m_hPreviewBitmap);
  m_hPreviewBitmap = hBitmap;
  InvalidatePreview();
}

void CRoShellTreeView::ShowPreview(int bShow) {
  m_bPreview = bShow ? 1 : 0;
  if (m_btnPreview != nullptr) {
    m_btnPreview->m_bExpanded = m_bPreview;
    m_btnPreview->update();
  }
  if (m_pWidget != nullptr) OnSize(m_pWidget->width(), m_pWidget->height());
}
