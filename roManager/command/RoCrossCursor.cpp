#include "RoCrossCursor.h"

#include <algorithm>
#include <cstdlib>

#include "base/roWideText.h"
#include "gdi/winfont.h"
#include "gdi/wingdi.h"
#include "ui/uiqt.h"

// ---- cross cursor ----

void CRoCrossCursor::Draw(HDC hDC, const RECT* pRect, const POINT* pPoint, unsigned long dwColor, int nLength) {
  if (!hDC || !pRect || !pPoint) return;
  HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(dwColor));
  HGDIOBJ oldPen = SelectObject(hDC, pen);
  int oldRop = SetROP2(hDC, R2_XORPEN);
  const RECT& r = *pRect;
  const int x = pPoint->x, y = pPoint->y;
  if (y >= r.top && y < r.bottom) {
    int from = r.left, to = r.right;
    if (nLength > 0 && std::max(x - nLength, (int)r.left) < std::min(x + nLength, (int)r.right)) {
      from = std::max(x - nLength, (int)r.left);
      to = std::min(x + nLength, (int)r.right);
    }
    MoveToEx(hDC, from, y, nullptr);
    LineTo(hDC, to, y);
  }
  if (x >= r.left && x < r.right) {
    int from = r.top, to = r.bottom;
    if (nLength > 0 && std::max(y - nLength, (int)r.top) < std::min(y + nLength, (int)r.bottom)) {
      from = std::max(y - nLength, (int)r.top);
      to = std::min(y + nLength, (int)r.bottom);
    }
    MoveToEx(hDC, x, from, nullptr);
    LineTo(hDC, x, to);
  }
  SetROP2(hDC, oldRop);
  SelectObject(hDC, oldPen);
  DeleteObject(pen);
}

void CRoCrossCursor::DrawAt(HDC hDC) {
  POINT at{m_pt.x + m_ptOffset.x, m_pt.y + m_ptOffset.y};
  if (hDC) {
    Draw(hDC, &m_rcClient, &at, m_dwColor, m_nLength);
    return;
  }
  // A window DC: the exclusive-or lines land on the window's overlay and reach
  // the screen with the window's next update.
  HDC dc = ::GetDC(m_pWnd->m_hWnd);
  Draw(dc, &m_rcClient, &at, m_dwColor, m_nLength);
  ::ReleaseDC(m_pWnd->m_hWnd, dc);
}

void CRoCrossCursor::Draw(HDC hDC, CWnd* pWnd, CPoint* pPoint) {
  if (pPoint) Erase();
  if (!m_bEnabled) return;
  if (pWnd) {
    m_pWnd = pWnd;
    ::GetClientRect(pWnd->m_hWnd, &m_rcClient);
  }
  if (!m_pWnd || !::IsWindow(m_pWnd->m_hWnd)) return;
  if (pPoint) m_pt = *pPoint;
  DrawAt(hDC);
}

void CRoCrossCursor::Erase() {
  if (m_pWnd && ::IsWindow(m_pWnd->m_hWnd)) DrawAt(nullptr);
  m_pWnd = nullptr;
}

// ---- popup text ----

namespace {

// The popup's own messages: its show and hide timers and the pointer moving over it.
LRESULT PopupProc(void* context, HWND, UINT msg, WPARAM wParam, LPARAM) {
  auto* popup = static_cast<CRoPopupText*>(context);
  if (msg == WM_TIMER)
    popup->OnTimer(static_cast<UINT_PTR>(wParam));
  else if (msg == WM_MOUSEMOVE)
    popup->OnMouseMove();
  return 0;
}

brask::ui::QtWindowSystem* QtSystem() { return dynamic_cast<brask::ui::QtWindowSystem*>(&brask::ui::Current()); }

}  // namespace

CRoPopupText::~CRoPopupText() {
  if (m_hWnd) Hide();
  if (m_hWnd != nullptr && m_pPoster != nullptr && m_pPoster == QtSystem()) m_pPoster->SetPostHandler(m_hWnd, nullptr, nullptr);
  ForgetPainted();
  if (m_hFont) ::DeleteObject(m_hFont);
}

HFONT CRoPopupText::Font() {
  if (!m_hFont) SetTextSize(12);
  return m_hFont;
}

void CRoPopupText::SetTextSize(int nHeight) {
  LOGFONTA lf{};
  lf.lfHeight = -std::abs(nHeight);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  HFONT font = ::CreateFontIndirectA(&lf);
  if (!font) return;
  if (m_hFont) ::DeleteObject(m_hFont);
  m_hFont = font;
  ForgetPainted();
}

CRoPopupText::Painted* CRoPopupText::FindPainted() {
  for (size_t i = 0; i < m_painted.size(); ++i) {
    if (m_painted[i].text != m_strText) continue;
    if (i > 0)
      std::rotate(m_painted.begin(), m_painted.begin() + static_cast<ptrdiff_t>(i),
                  m_painted.begin() + static_cast<ptrdiff_t>(i) + 1);
    return &m_painted.front();
  }
  return nullptr;
}

// A new entry for the current text in front; the least recent one goes when too many are kept.
CRoPopupText::Painted& CRoPopupText::KeepPainted(SIZE extent) {
  if (m_painted.size() >= kPaintedKept) {
    ReleaseImage(m_painted.back());
    m_painted.pop_back();
  }
  Painted painted;
  painted.text = m_strText;
  painted.extent = extent;
  m_painted.insert(m_painted.begin(), painted);
  return m_painted.front();
}

void CRoPopupText::ForgetPainted() {
  for (Painted& painted : m_painted) ReleaseImage(painted);
  m_painted.clear();
}

void CRoPopupText::ReleaseImage(Painted& painted) {
  if (painted.dc) {
    ::SelectObject(painted.dc, painted.dcBitmap);
    ::DeleteDC(painted.dc);
  }
  if (painted.image) ::DeleteObject(painted.image);
  painted.dc = nullptr;
  painted.image = nullptr;
  painted.dcBitmap = nullptr;
  painted.size = SIZE{0, 0};
}

// Copies the window's client area, just painted, into the entry's own memory DC.
bool CRoPopupText::KeepImage(HDC dc, const RECT& rc, Painted& painted) {
  ReleaseImage(painted);
  const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
  painted.dc = ::CreateCompatibleDC(dc);
  painted.image = ::CreateCompatibleBitmap(dc, cx, cy);
  if (painted.dc && painted.image) {
    painted.dcBitmap = ::SelectObject(painted.dc, painted.image);
    if (painted.dcBitmap && ::BitBlt(painted.dc, 0, 0, cx, cy, dc, 0, 0, SRCCOPY)) {
      painted.size = SIZE{cx, cy};
      return true;
    }
  }
  ReleaseImage(painted);
  return false;
}

// Calls f (dc, line, y, height) for every line of the text in the popup's font.
template <class F>
void CRoPopupText::ForEachLine(F&& f) {
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return;
  HGDIOBJ old = ::SelectObject(dc, Font());
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc, &tm);
  const int height = tm.tmHeight > 0 ? static_cast<int>(tm.tmHeight) : 12;
  int y = 0;
  if (!m_strWide.empty()) {
    size_t start = 0;
    while (start <= m_strWide.size()) {
      size_t end = m_strWide.find(u'\n', start);
      if (end == std::u16string::npos) end = m_strWide.size();
      f(dc, nullptr, m_strWide.data() + start, static_cast<int>(end - start), y, height);
      y += height;
      start = end + 1;
    }
  } else {
    int start = 0;
    const int n = m_strText.GetLength();
    while (start <= n) {
      int end = m_strText.Find('\n', start);
      if (end < 0) end = n;
      f(dc, m_strText.GetString() + start, nullptr, end - start, y, height);
      y += height;
      start = end + 1;
    }
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
}

SIZE CRoPopupText::MeasureText() {
  SIZE extent{0, 0};
  if (m_strText.IsEmpty()) return extent;
  if (const Painted* painted = FindPainted()) return painted->extent;
  bool measured = false;
  ForEachLine([&](HDC dc, LPCSTR line, const WCHAR* wide, int len, int y, int height) {
    SIZE s{0, 0};
    if (wide)
      ::GetTextExtentPoint32W(dc, wide, len, &s);
    else
      ::GetTextExtentPoint32A(dc, line, len, &s);
    extent.cx = std::max(extent.cx, s.cx);
    extent.cy = y + height;
    measured = true;
  });
  if (measured) KeepPainted(extent);
  return extent;
}

void CRoPopupText::OnPaint() {
  RECT rc{0, 0, 0, 0};
  if (!m_hWnd || !::GetClientRect(m_hWnd, &rc)) return;
  Painted* painted = m_strText.IsEmpty() ? nullptr : FindPainted();
  if (painted && painted->dc && painted->size.cx == rc.right && painted->size.cy == rc.bottom) {
    HDC dc = ::GetDC(m_hWnd);
    const bool copied = dc && ::BitBlt(dc, 0, 0, rc.right, rc.bottom, painted->dc, 0, 0, SRCCOPY);
    if (dc) ::ReleaseDC(m_hWnd, dc);
    if (copied) return;
  }
  PaintText(rc);
  if (!painted || rc.right <= 0 || rc.bottom <= 0) return;
  if (HDC dc = ::GetDC(m_hWnd)) {
    KeepImage(dc, rc, *painted);
    ::ReleaseDC(m_hWnd, dc);
  }
}

void CRoPopupText::PaintText(const RECT& rc) {
  if (HDC dc = ::GetDC(m_hWnd)) {
    HBRUSH back = ::CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
    ::FillRect(dc, &rc, back);
    ::DeleteObject(back);
    ::ReleaseDC(m_hWnd, dc);
  }
  ForEachLine([&](HDC dc, LPCSTR line, const WCHAR* wide, int len, int y, int) {
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_INFOTEXT));
    ::SetTextAlign(dc, TA_TOP | TA_LEFT);
    const int x = m_ptMargin.x;
    y += m_ptMargin.y;
    if (wide)
      ::TextOutW(dc, x, y, wide, len);
    else
      ::TextOutA(dc, x, y, line, len);
  });
}

BOOL CRoPopupText::Create(HWND hWnd, CPoint pt) {
  if (!::IsWindow(hWnd)) return FALSE;
  m_hWnd = hWnd;
  // The window's timers and pointer moves come to the popup, whoever runs the message loop.
  if ((m_pPoster = QtSystem()) != nullptr) m_pPoster->SetPostHandler(hWnd, &PopupProc, this);
  ::SetWindowPos(hWnd, nullptr, pt.x, pt.y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(hWnd, SW_HIDE);
  return TRUE;
}

void CRoPopupText::SetText(LPCSTR lpszText) {
  m_strText = lpszText ? lpszText : "";
  m_strWide.clear();
  if (m_strText.Find("\\U+") >= 0) m_strWide = roToWideString(m_strText, -3, 16);
  if (!m_hWnd) return;
  SIZE extent = MeasureText();
  SetSize(extent.cx, extent.cy);
  if (::IsWindowVisible(m_hWnd)) OnPaint();
}

void CRoPopupText::SetSize(int cx, int cy) {
  RECT now{0, 0, 0, 0};
  if (::GetWindowRect(m_hWnd, &now) && now.right - now.left == cx + 2 * m_ptMargin.x &&
      now.bottom - now.top == cy + 2 * m_ptMargin.y)
    return;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx + 2 * m_ptMargin.x, cy + 2 * m_ptMargin.y,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CPoint CRoPopupText::Place(CPoint a, SIZE size, int nPlacement, BOOL bOffset, CPoint offset, const RECT& screen) {
  const bool left = nPlacement == 2 || nPlacement == 3;
  const bool above = nPlacement == 1 || nPlacement == 2;
  int x = left ? a.x - size.cx - 1 : a.x + 1;
  int y = above ? a.y - size.cy - 1 : a.y + 1;
  if (bOffset) {
    x += left ? -offset.x : offset.x;
    y += above ? -offset.y : offset.y;
  }
  x = std::max(std::min(x, static_cast<int>(screen.right) - static_cast<int>(size.cx)), static_cast<int>(screen.left));
  y = std::max(std::min(y, static_cast<int>(screen.bottom) - static_cast<int>(size.cy)), static_cast<int>(screen.top));
  return CPoint(x, y);
}

void CRoPopupText::ShowNow() {
  CPoint anchor = m_ptAnchor;
  if (!m_bAnchor) {
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    anchor = CPoint(cursor.x, cursor.y);
  }
  RECT rc{0, 0, 0, 0};
  ::GetWindowRect(m_hWnd, &rc);
  SIZE size{rc.right - rc.left, rc.bottom - rc.top};
  CPoint at = Place(anchor, size, m_nPlacement, m_bOffset, m_ptOffset, brask::ui::Current().GetVirtualScreen());
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, SW_SHOWNA);
  OnPaint();
  ::KillTimer(m_hWnd, kShowTimer);
}

void CRoPopupText::Show(UINT nShowDelay, UINT nHideDelay) {
  if (nShowDelay == 0)
    ShowNow();
  else
    ::SetTimer(m_hWnd, kShowTimer, nShowDelay, nullptr);
  if (nHideDelay > nShowDelay) ::SetTimer(m_hWnd, kHideTimer, nHideDelay, nullptr);
}

void CRoPopupText::Hide() {
  ::KillTimer(m_hWnd, kShowTimer);
  ::KillTimer(m_hWnd, kHideTimer);
  ::ShowWindow(m_hWnd, SW_HIDE);
}

void CRoPopupText::SetPos(CPoint pt) { SetPos(pt.x, pt.y, TRUE); }

void CRoPopupText::SetPos(int x, int y, int bOffset) {
  m_ptAnchor = CPoint(x, y);
  m_bAnchor = TRUE;
  m_bOffset = bOffset;
}

void CRoPopupText::ShowText(CPoint pt, LPCSTR lpszText, UINT nShowDelay, UINT nHideDelay) {
  SetPos(pt);
  SetText(lpszText);
  Show(nShowDelay, nHideDelay);
}

void CRoPopupText::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kShowTimer) {
    ShowNow();
  } else if (nIDEvent == kHideTimer) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::KillTimer(m_hWnd, kHideTimer);
  }
}

void CRoPopupText::OnMouseMove() {
  if (m_bHideOnMove) Hide();
}
