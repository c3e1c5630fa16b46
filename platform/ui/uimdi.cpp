// Arranging the child frames of an MDI main frame through the window system:
// side by side or one above the other against a side, and restoring the
// minimised ones.
#include <algorithm>

#include "ui/uiframe.h"

namespace {

// The tile i of count equal shares of the rectangle, counted from the side.
RECT Tile(const RECT& area, int count, int i, int side) {
  const bool columns = side == CMDIFrameWnd::mdiLeft || side == CMDIFrameWnd::mdiRight;
  const bool reversed = side == CMDIFrameWnd::mdiRight || side == CMDIFrameWnd::mdiBottom;
  const int k = reversed ? count - 1 - i : i;
  RECT r = area;
  if (columns) {
    const LONG w = area.right - area.left;
    r.left = area.left + w * k / count;
    r.right = area.left + w * (k + 1) / count;
  } else {
    const LONG h = area.bottom - area.top;
    r.top = area.top + h * k / count;
    r.bottom = area.top + h * (k + 1) / count;
  }
  return r;
}

}  // namespace

std::vector<HWND> CMDIFrameWnd::MDIGetChildren() const {
  std::vector<HWND> children;
  brask::ui::Current().GetMdiArea(MDIClientWindow(), &children, nullptr);
  return children;
}

int CMDIFrameWnd::MDITileSide(int nSide) {
  brask::ui::WindowSystem& ws = brask::ui::Current();
  std::vector<HWND> children;
  RECT area{0, 0, 0, 0};
  if (!ws.GetMdiArea(MDIClientWindow(), &children, &area)) return 0;
  // The active child first, the others in their order.
  const HWND active = m_pActiveChild != nullptr ? m_pActiveChild->m_hWnd : nullptr;
  std::stable_partition(children.begin(), children.end(), [active](HWND h) { return h == active; });
  children.erase(std::remove_if(children.begin(), children.end(), [](HWND h) { return ::IsIconic(h) != 0; }),
                 children.end());
  if (children.empty()) return 0;
  // Without its tabs the area grows: its rectangle is read again.
  ws.SetMdiTabbed(MDIClientWindow(), false);
  ws.GetMdiArea(MDIClientWindow(), nullptr, &area);
  const int count = static_cast<int>(children.size());
  for (int i = 0; i < count; ++i) {
    const RECT r = Tile(area, count, i, nSide);
    ::ShowWindow(children[static_cast<size_t>(i)], SW_RESTORE);
    ::SetWindowPos(children[static_cast<size_t>(i)], nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return count;
}

int CMDIFrameWnd::MDIRestoreIconic() {
  int restored = 0;
  for (HWND h : MDIGetChildren()) {
    if (!::IsIconic(h)) continue;
    ::ShowWindow(h, SW_RESTORE);
    ++restored;
  }
  return restored;
}
