// Synchronised views: rings of views that follow each other's zoom, scroll
// and redraw, their frame mark, and the lookup of a view by window or device
// context among every open drawing.
#include "view/RoView.h"

#include "base/RoHostHooks.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "view/RoViewCtrl.h"

int CRoView::IsMaximizedFrame(HWND hwnd) {
  const auto answer = RoGetHostHooks().pfnIsMaximizedFrame;
  return hwnd && answer ? answer(hwnd) : 0;
}

namespace RoViewSync_detail {

void Invalidate(const CRoView* v) {
  if (v && v->GetWindow()) InvalidateRect(v->GetWindow(), nullptr, FALSE);
}

// Calls f on every view of every open drawing.
template <typename F>
void ForEachView(F f) {
  CRoFigManager* manager = roGetFigManager();
  if (!manager) return;
  for (int i = 0; i < manager->GetCount(); ++i) {
    CRoFig* fig = manager->GetAt(i);
    CRoViewCtrl* ctrl = fig ? fig->GetViewCtrl() : nullptr;
    if (!ctrl) continue;
    for (int k = 0; k < ctrl->GetCount(); ++k)
      if (CRoView* v = ctrl->GetAt(k)) f(v);
  }
}

}  // namespace RoViewSync_detail

int CRoView::SetSyncView(CRoView* view, int redraw) {
  if (!view || view == this) return 0;
  view->RemoveSyncView(redraw);
  view->m_pSyncView = m_pSyncView ? m_pSyncView : this;
  m_pSyncView = view;
  if (redraw) {
    RoViewSync_detail::Invalidate(this);
    RoViewSync_detail::Invalidate(view);
  }
  return 1;
}

int CRoView::IsSyncView(const CRoView* view) const {
  if (!view || !m_pSyncView) return 0;
  for (const CRoView* v = m_pSyncView; v && v != this; v = v->m_pSyncView)
    if (v == view) return 1;
  return 0;
}

int CRoView::RemoveSyncView(int redraw) {
  if (!m_pSyncView) return 0;
  CRoView* prev = m_pSyncView;
  while (prev->m_pSyncView && prev->m_pSyncView != this) prev = prev->m_pSyncView;
  const bool alone = prev == m_pSyncView;  // a ring of two
  prev->m_pSyncView = alone ? nullptr : m_pSyncView;
  m_pSyncView = nullptr;
  if (m_pSyncBreak == this) m_pSyncBreak = nullptr;
  if (redraw) {
    RoViewSync_detail::Invalidate(this);
    if (alone) RoViewSync_detail::Invalidate(prev);
  }
  return 1;
}

int CRoView::RemoveAllSyncView(CRoView* view, int redraw) {
  if (view) {
    CRoView* v = view;
    while (v && v->m_pSyncView) {
      CRoView* next = v->m_pSyncView;
      v->m_pSyncView = nullptr;
      if (redraw) RoViewSync_detail::Invalidate(v);
      v = next;
    }
    return 1;
  }
  RoViewSync_detail::ForEachView([&](CRoView* v) {
    if (!v->m_pSyncView) return;
    v->m_pSyncView = nullptr;
    if (redraw) RoViewSync_detail::Invalidate(v);
  });
  return 1;
}

void CRoView::EnableSyncView(int enable, int redraw) {
  m_bSyncEnable = enable;
  if (!redraw) return;
  RoViewSync_detail::ForEachView([](CRoView* v) {
    if (v->m_pSyncView) RoViewSync_detail::Invalidate(v);
  });
}

int CRoView::IsEnableSyncView(int any) {
  if (!any) return m_bSyncEnable;
  int linked = 0;
  RoViewSync_detail::ForEachView([&](CRoView* v) {
    if (v->m_pSyncView) linked = 1;
  });
  return linked;
}

int CRoView::DrawSyncView(HDC hdc, COLORREF colour) const {
  if (!m_bSyncEnable || !m_hWnd) return 0;
  HDC dc = hdc ? hdc : ::GetDC(m_hWnd);
  if (!dc) return 0;
  RECT rc{};
  GetClientRect(m_hWnd, &rc);
  if (colour == static_cast<COLORREF>(-1)) colour = RGB(255, 255, 0);
  HPEN pen = CreatePen(PS_INSIDEFRAME, 3, colour);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  if (!hdc) ::ReleaseDC(m_hWnd, dc);
  return 1;
}

CRoView* CRoView::GetView(HWND hwnd) {
  if (!hwnd) return nullptr;
  CRoView* found = nullptr;
  RoViewSync_detail::ForEachView([&](CRoView* v) {
    if (!found && v->GetWindow() == hwnd) found = v;
  });
  return found;
}

CRoView* CRoView::GetView(HDC hdc) {
  if (!hdc) return nullptr;
  CRoView* found = nullptr;
  RoViewSync_detail::ForEachView([&](CRoView* v) {
    if (!found && v->GetDC() == hdc) found = v;
  });
  return found;
}

void CRoView::SyncArea(const DRect* area) {
  if (!m_bSyncEnable || !m_pSyncView || !area) return;
  CRoView* next = m_pSyncView;
  if (m_pSyncBreak == next) {
    m_pSyncBreak = nullptr;
    return;
  }
  if (!m_pSyncBreak) m_pSyncBreak = this;
  const bool maximised = IsMaximizedFrame(m_pSyncBreak->m_hWnd) != 0;
  const RECT keep = next->m_rcClient;
  if (maximised) next->SetArea(&m_rcClient, nullptr, nullptr, 0);
  const DRect& a = m_drArea;
  const DRect& b = next->m_drArea;
  const double w = a.maxX - a.minX, h = a.maxY - a.minY;
  if (w > 0 && h > 0) {
    const double fx = (b.maxX - b.minX) / w, fy = (b.maxY - b.minY) / h;
    const DRect mapped{(area->minX - a.minX) * fx + b.minX, (area->minY - a.minY) * fy + b.minY,
                       (area->maxX - a.minX) * fx + b.minX, (area->maxY - a.minY) * fy + b.minY};
    next->SetArea(nullptr, &mapped, nullptr, 0);
  }
  if (maximised) next->SetArea(&keep, nullptr, nullptr, 0);
  // The walk ends at the originator; a ring cut short leaves nothing behind.
  if (m_pSyncBreak == this) m_pSyncBreak = nullptr;
}
