// The MDI requests of the Qt window system: a QMdiArea's sub-windows, their
// rectangle and its view mode, and whether a window is minimised.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include "ui/uiqt.h"

namespace brask::ui {

namespace {

// The area itself, or the first one inside the widget.
QMdiArea* AreaOf(QWidget* w) {
  if (w == nullptr) return nullptr;
  if (auto* area = qobject_cast<QMdiArea*>(w)) return area;
  return w->findChild<QMdiArea*>();
}

}  // namespace

bool QtWindowSystem::IsIconic(HWND hWnd) {
  QWidget* w = Widget(hWnd);
  return w != nullptr && w->isMinimized();
}

bool QtWindowSystem::GetMdiArea(HWND hWnd, std::vector<HWND>* children, RECT* client) {
  QMdiArea* area = AreaOf(Widget(hWnd));
  if (area == nullptr) return false;
  if (children != nullptr) {
    children->clear();
    for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
      if (HWND h = Handle(sub)) children->push_back(h);
  }
  if (client != nullptr) {
    const QRect r = area->viewport()->rect();
    *client = RECT{0, 0, r.width(), r.height()};
  }
  return true;
}

bool QtWindowSystem::SetMdiTabbed(HWND hWnd, bool tabbed) {
  QMdiArea* area = AreaOf(Widget(hWnd));
  if (area == nullptr) return false;
  const QMdiArea::ViewMode mode = tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView;
  if (area->viewMode() != mode) {
    // A tab shows its window maximised; a window of its own starts from its normal size.
    area->setViewMode(mode);
    if (!tabbed)
      for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isMaximized()) sub->showNormal();
  }
  return true;
}

}  // namespace brask::ui
