// System metrics, styles and window outlines: kept per window here and, under
// the Qt window system, applied to the window's widget.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPolygon>
#include <QRegion>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>
#include <map>
#include <mutex>

#include "ui/uimetrics.h"
#include "ui/uiqt.h"

namespace {

struct Kept {
  LONG style = 0;
  std::vector<POINT> shape;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::map<HWND, Kept>& Table() {
  static std::map<HWND, Kept> t;
  return t;
}

QWidget* WidgetOf(HWND hWnd) {
  auto* qt = dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current());
  return qt != nullptr ? qt->Widget(hWnd) : nullptr;
}

}  // namespace

int GetSystemMetrics(int nIndex) {
  QStyle* style =
      qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? QApplication::style() : nullptr;
  switch (nIndex) {
    case SM_CXVSCROLL:
    case SM_CYVSCROLL:
    case SM_CYHSCROLL:
    case SM_CXHSCROLL: return style != nullptr ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 17;
    case SM_CYCAPTION: return style != nullptr ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 23;
    default: return 0;
  }
}

LONG GetWindowLongA(HWND hWnd, int nIndex) {
  if (nIndex != GWL_STYLE || !::IsWindow(hWnd)) return 0;
  LONG style = 0;
  {
    std::lock_guard<std::mutex> g(Lock());
    auto it = Table().find(hWnd);
    if (it != Table().end()) style = it->second.style;
  }
  if (auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(hWnd))) {
    style &= ~(WS_VSCROLL | WS_HSCROLL);
    if (area->verticalScrollBar()->isVisible()) style |= WS_VSCROLL;
    if (area->horizontalScrollBar()->isVisible()) style |= WS_HSCROLL;
  }
  return style;
}

LONG SetWindowLongA(HWND hWnd, int nIndex, LONG lNewLong) {
  if (nIndex != GWL_STYLE || !::IsWindow(hWnd)) return 0;
  std::lock_guard<std::mutex> g(Lock());
  Kept& k = Table()[hWnd];
  const LONG old = k.style;
  k.style = lNewLong;
  return old;
}

BOOL SetWindowShape(HWND hWnd, const POINT* pPoints, int nCount) {
  if (!::IsWindow(hWnd)) return FALSE;
  std::vector<POINT> pts;
  if (pPoints != nullptr && nCount > 2) pts.assign(pPoints, pPoints + nCount);
  if (QWidget* w = WidgetOf(hWnd)) {
    if (pts.empty()) {
      w->clearMask();
    } else {
      QPolygon poly;
      for (const POINT& p : pts) poly << QPoint(p.x, p.y);
      w->setMask(QRegion(poly));
    }
  }
  std::lock_guard<std::mutex> g(Lock());
  Table()[hWnd].shape = std::move(pts);
  return TRUE;
}

std::vector<POINT> GetWindowShape(HWND hWnd) {
  std::lock_guard<std::mutex> g(Lock());
  auto it = Table().find(hWnd);
  return it != Table().end() ? it->second.shape : std::vector<POINT>{};
}
