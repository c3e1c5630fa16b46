#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <string>

// Platform headers after Qt's.
#include "ui/uibarsqt.h"
#include "ui/uiimagelist.h"
#include "win/codepage.h"

QString RoQString(const char* cp932) {
  if (cp932 == nullptr || *cp932 == '\0') return QString();
  int n = MultiByteToWideChar(932, 0, cp932, -1, nullptr, 0);
  if (n <= 0) return QString();
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(932, 0, cp932, -1, wide.data(), n);
  return QString::fromUtf16(wide.data(), n - 1);
}

QImage RoImageListImage(CImageList* list, int index) {
  if (list == nullptr || index < 0 || index >= list->GetImageCount()) return QImage();
  int cx = 0, cy = 0;
  ImageList_GetIconSize(list->GetSafeHandle(), &cx, &cy);
  constexpr COLORREF kKey = RGB(255, 0, 254);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(cx, cy, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  HBRUSH brush = CreateSolidBrush(kKey);
  RECT rc{0, 0, cx, cy};
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  ImageList_Draw(list->GetSafeHandle(), index, dc, 0, 0, ILD_TRANSPARENT);
  QImage image(cx, cy, QImage::Format_ARGB32);
  for (int y = 0; y < cy; ++y)
    for (int x = 0; x < cx; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      image.setPixel(x, y, c == kKey ? qRgba(0, 0, 0, 0) : qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  return image;
}

QImage RoDisabledImage(const QImage& image) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = line[x];
      // Faded toward the face colour, so that black lines read as mid grey.
      const int grey = 128 + qGray(c) / 2;
      line[x] = qRgba(grey, grey, grey, qAlpha(c));
    }
  }
  return out;
}

// ---- CRoButton

CRoButton::CRoButton(CRoBCGControlBar* bar, int id, int width, DWORD style)
    : QWidget(bar), m_pBar(bar), m_nID(id), m_nWidth(width), m_dwStyle(style) {
  setMouseTracking(true);
  if (!IsGap()) setCursor(Qt::PointingHandCursor);
}

void CRoButton::ModifyStyle(DWORD remove, DWORD add) {
  m_dwStyle = (m_dwStyle & ~remove) | add;
  update();
}

void CRoButton::SetImages(CImageList* list, int normal, int hot) {
  m_pImages = list;
  m_nImage = normal;
  m_nHotImage = hot;
  update();
}

void CRoButton::SetText(const char* cp932) {
  m_strText = RoQString(cp932);
  update();
}

void CRoButton::SetTip(const char* cp932) { setToolTip(RoQString(cp932)); }

void CRoButton::SetCheck(int on) {
  if (m_bChecked == (on != 0)) return;
  m_bChecked = on != 0;
  update();
}

void CRoButton::LockPressed(int on) {
  m_bLocked = on != 0;
  update();
}

int CRoButton::InListPart(int x) const {
  // Menu and combo looks open the list from the whole button, as a combo box does.
  if (m_dwStyle & (RBS_MENU | RBS_COMBO)) return (m_dwStyle & RBS_DROPDOWN) != 0;
  return (m_dwStyle & RBS_DROPDOWN) != 0 && x >= width() - kRoButtonListPart;
}

void CRoButton::Click(int listPart, int reverse) {
  if (IsGap() || !isEnabled()) return;
  if (m_pBar != nullptr && m_pBar->onClick) m_pBar->onClick(RoButtonClick{m_nID, listPart, reverse, m_bChecked});
}

void CRoButton::mousePressEvent(QMouseEvent* e) {
  if (IsGap() || !isEnabled()) return;
  m_bDown = 1;
  update();
  const int listPart = InListPart(static_cast<int>(e->position().x()));
  // The list part acts on the press, as drop-down arrows do.
  if (listPart) {
    m_bDown = 0;
    Click(1, (e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier)) ? 1 : 0);
  }
}

void CRoButton::mouseReleaseEvent(QMouseEvent* e) {
  if (!m_bDown) return;
  m_bDown = 0;
  update();
  if (!rect().contains(e->position().toPoint())) return;
  const int reverse = (e->button() == Qt::RightButton || (e->modifiers() & Qt::ShiftModifier)) ? 1 : 0;
  Click(0, reverse);
}

void CRoButton::enterEvent(QEnterEvent*) {
  m_bHot = 1;
  update();
}

void CRoButton::leaveEvent(QEvent*) {
  m_bHot = 0;
  update();
}

int CRoButton::DrawListPart(QPainter& p, const QRect& r) {
  if (!(m_dwStyle & RBS_DROPDOWN)) return r.right() - 2;
  const int cx = r.right() - kRoButtonListPart / 2, cy = r.center().y();
  p.setPen(isEnabled() ? Qt::black : Qt::gray);
  for (int i = 0; i < 3; ++i) p.drawLine(cx - 2 + i, cy - 1 + i, cx + 2 - i, cy - 1 + i);
  return r.right() - 2 - kRoButtonListPart;
}

void CRoButton::DrawDefault(QPainter& p, const QRect& r) {
  const bool pressed = m_bDown || m_bLocked || m_bChecked;
  if (pressed || m_bHot) {
    p.fillRect(r.adjusted(0, 0, -1, -1), pressed ? QColor(0xC8, 0xD8, 0xF0) : QColor(0xE4, 0xEC, 0xF8));
    p.setPen(QColor(0x33, 0x66, 0xCC));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  int x = r.left() + 2;
  const int index = (m_bHot || m_bChecked) && m_nHotImage >= 0 ? m_nHotImage : m_nImage;
  QImage image = RoImageListImage(m_pImages, index);
  if (!image.isNull() && (m_dwStyle & RBS_LARGE) != 0)
    image = image.scaled(image.size() * RoGetLargeImageRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  if (!image.isNull()) {
    if (!isEnabled()) image = RoDisabledImage(image);
    p.drawImage(QPoint(r.left() + (m_strText.isEmpty() ? (r.width() - image.width()) / 2 : 2),
                       r.top() + (r.height() - image.height()) / 2),
                image);
    x += image.width() + 2;
  }
  const int right = DrawListPart(p, r);
  if (!m_strText.isEmpty()) {
    p.setPen(isEnabled() ? palette().color(QPalette::WindowText) : Qt::gray);
    const QString shown = p.fontMetrics().elidedText(m_strText, Qt::ElideRight, std::max(0, right - x));
    p.drawText(QRect(x, r.top(), std::max(0, right - x), r.height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
  }
}

bool CRoButton::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip && m_pBar != nullptr && m_pBar->onTip) {
    const QString tip = m_pBar->onTip(m_nID);
    if (!tip.isEmpty()) {
      QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this, rect(), 15000);
      return true;
    }
  }
  return QWidget::event(e);
}

void CRoButton::paintEvent(QPaintEvent*) {
  if (IsGap()) return;
  QPainter p(this);
  if (m_bOwnerDraw && m_pBar != nullptr && m_pBar->onDraw) {
    // The owner draws the face; the toolkit adds the list part's arrow.
    m_pBar->onDraw(RoBarDrawRecord{m_nID, RBN_CLICK, -1, &p, rect(), m_bChecked, m_bHot, m_bDown || m_bLocked,
                                   isEnabled() ? 0 : 1});
    DrawListPart(p, rect());
    return;
  }
  DrawDefault(p, rect());
}

// ---- CRoBCGControlBar

CRoBCGControlBar::CRoBCGControlBar(QWidget* parent) : QWidget(parent) {}

CRoButton* CRoBCGControlBar::AddButton(int id, int width, DWORD style) {
  auto* button = new CRoButton(this, id, width, style);
  m_buttons.push_back(button);
  button->show();
  return button;
}

CRoButton* CRoBCGControlBar::GetButton(int id) const {
  for (CRoButton* b : m_buttons)
    if (b->GetID() == id) return b;
  return nullptr;
}

int CRoBCGControlBar::RecalcLayout(int spacing, int stretchId) {
  m_nSpacing = spacing;
  m_nStretch = stretchId;
  std::vector<RoBarItem> items;
  int stretch = -1;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    items.push_back(RoBarItem{m_buttons[i]->GetID(), m_buttons[i]->GetBarWidth(), m_buttons[i]->GetStyle()});
    if (m_buttons[i]->GetID() == stretchId) stretch = static_cast<int>(i);
  }
  std::vector<RECT> rects;
  const int fixed = RoLayoutBar(items, m_nHeight, spacing, width(), stretch, &rects);
  for (size_t i = 0; i < m_buttons.size(); ++i)
    m_buttons[i]->setGeometry(rects[i].left, rects[i].top, rects[i].right - rects[i].left,
                              rects[i].bottom - rects[i].top);
  m_laidOut = QSize(fixed, m_nHeight);
  if (stretch < 0)
    setFixedSize(fixed, m_nHeight);
  else
    setMinimumSize(fixed, m_nHeight);
  updateGeometry();
  return fixed;
}

int CRoBCGControlBar::SetButtonSize(int height) {
  if (height <= 0 || height == m_nHeight) return 0;
  std::vector<RoBarItem> items;
  for (CRoButton* b : m_buttons) items.push_back(RoBarItem{b->GetID(), b->GetBarWidth(), b->GetStyle()});
  RoScaleBar(&items, m_nHeight, height);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    CRoButton* b = m_buttons[i];
    b->SetBarWidth(items[i].width);
    if (!b->IsGap()) b->ModifyStyle(RBS_LARGE, height > 21 ? RBS_LARGE : 0);
  }
  m_nHeight = height;
  RecalcLayout(m_nSpacing, m_nStretch);
  return 1;
}

void CRoBCGControlBar::resizeEvent(QResizeEvent*) {
  if (m_nStretch >= 0) RecalcLayout(m_nSpacing, m_nStretch);
}

// ---- CRoPopupList

CRoPopupList::CRoPopupList(QWidget* parent) : QWidget(parent, Qt::Popup) {
  setMouseTracking(true);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void CRoPopupList::SetMatrix(int count, int columns, int rows, int cellWidth, int cellHeight) {
  m_geo = RoPopupGeometry{count, std::max(1, columns), std::max(0, rows), cellWidth, cellHeight};
  m_nFirstRow = 0;
  const SIZE size = m_geo.ClientSize();
  resize(size.cx + 2, size.cy + 2);
  update();
}

void CRoPopupList::SetCurSel(int item, int live) {
  if (item < -1 || item >= m_geo.count) return;
  const int old = m_nSel;
  m_nSel = item;
  m_nFirstRow = m_geo.ScrollToShow(item, m_nFirstRow);
  if (old != item) update();
  if (live && onSelChange) onSelChange(item);
}

QRect CRoPopupList::ItemRect(int item) const {
  const RECT r = m_geo.ItemRect(item, m_nFirstRow);
  return QRect(r.left + 1, r.top + 1, r.right - r.left, r.bottom - r.top);
}

int CRoPopupList::HitTest(const QPoint& pt) const { return m_geo.HitTest(POINT{pt.x() - 1, pt.y() - 1}, m_nFirstRow); }

void CRoPopupList::RedrawItem(int item) { update(ItemRect(item)); }

void CRoPopupList::Open(const QRect& anchor) {
  // Under the anchor, kept on its screen: moved left at the right edge, above
  // the anchor at the bottom.
  QPoint at = anchor.bottomLeft() + QPoint(0, 1);
  if (const QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
    const QRect avail = screen->availableGeometry();
    if (at.x() + width() > avail.right() + 1) at.setX(std::max(avail.left(), avail.right() + 1 - width()));
    if (at.y() + height() > avail.bottom() + 1) at.setY(std::max(avail.top(), anchor.top() - height() - 1));
  }
  move(at);
  m_bOpen = 1;
  if (onOpenClose) onOpenClose(1);
  show();
  setFocus();
}

void CRoPopupList::Close(int choice) {
  if (!m_bOpen || m_bClosing) return;
  m_bClosing = 1;
  m_bOpen = 0;
  hide();
  if (onOpenClose) onOpenClose(0);
  m_bClosing = 0;
  if (choice >= 0 && onChoose) onChoose(choice);
}

void CRoPopupList::hideEvent(QHideEvent*) {
  if (m_bOpen && !m_bClosing) Close();
}

void CRoPopupList::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Base));
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  const int first = m_nFirstRow * m_geo.columns;
  const int last = std::min(m_geo.count, first + std::max(1, m_geo.VisibleRows()) * m_geo.columns);
  for (int i = first; i < last; ++i) {
    const QRect r = ItemRect(i);
    if (!r.intersects(e->rect())) continue;
    const int selected = i == m_nSel;
    if (onDraw) {
      onDraw(RoBarDrawRecord{m_nOwnerID, RBN_POPUPITEM, i, &p, r, selected, 0, 0, 0});
    } else {
      if (selected) p.fillRect(r, palette().color(QPalette::Highlight));
      p.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
      p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter, QString::number(i + 1));
    }
  }
}

void CRoPopupList::mousePressEvent(QMouseEvent* e) {
  const int item = HitTest(e->position().toPoint());
  if (!rect().contains(e->position().toPoint())) {
    Close();
    return;
  }
  if (onMousePress && onMousePress(e, item)) return;
  if (item >= 0 && e->button() == Qt::LeftButton) SetCurSel(item);
}

void CRoPopupList::mouseReleaseEvent(QMouseEvent* e) {
  const int item = HitTest(e->position().toPoint());
  if (onMouseRelease && onMouseRelease(e, item)) return;
  if (item >= 0 && e->button() == Qt::LeftButton) Close(item);
}

void CRoPopupList::mouseMoveEvent(QMouseEvent* e) {
  const int item = HitTest(e->position().toPoint());
  if (item >= 0 && (e->buttons() & Qt::LeftButton) && item != m_nSel) SetCurSel(item);
}

void CRoPopupList::wheelEvent(QWheelEvent* e) {
  const int maxFirst = std::max(0, m_geo.TotalRows() - std::max(1, m_geo.VisibleRows()));
  m_nFirstRow = std::clamp(m_nFirstRow + (e->angleDelta().y() > 0 ? -1 : 1), 0, maxFirst);
  update();
}

void CRoPopupList::keyPressEvent(QKeyEvent* e) {
  const int cols = std::max(1, m_geo.columns);
  int sel = m_nSel;
  switch (e->key()) {
    case Qt::Key_Escape: Close(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: Close(m_nSel); return;
    case Qt::Key_Left: sel -= 1; break;
    case Qt::Key_Right: sel += 1; break;
    case Qt::Key_Up: sel -= cols; break;
    case Qt::Key_Down: sel += cols; break;
    default: QWidget::keyPressEvent(e); return;
  }
  if (sel >= 0 && sel < m_geo.count) SetCurSel(sel);
}
