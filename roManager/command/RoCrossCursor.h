// The full-window cross-hair that follows the pointer in drawing views, drawn
// with XOR on the view's overlay (drawing it twice removes it), and the
// borderless tip window beside the pointer.
#pragma once

#include <string>
#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ui/uiframe.h"

namespace brask::ui {
class QtWindowSystem;
}

class CRoCrossCursor {
 public:
  CRoCrossCursor() = default;
  CRoCrossCursor(const CRoCrossCursor&) = default;
  CRoCrossCursor& operator=(const CRoCrossCursor&) = default;
  virtual ~CRoCrossCursor() = default;

  // Erases the old cross when a point is given, then draws at the point on the
  // given DC (null: the window's overlay). Nothing when disabled.
  void Draw(HDC hDC, CWnd* pWnd, CPoint* pPoint);
  // Draws the standing cross once more (removing it) and forgets the window.
  void Erase();
  // One XOR cross-hair: a length above 0 limits each arm, else lines span the rectangle.
  static void Draw(HDC hDC, const RECT* pRect, const POINT* pPoint, unsigned long dwColor, int nLength);

  void SetOffset(int x, int y) { m_ptOffset = CPoint(x, y); }
  CPoint GetOffset() const { return m_ptOffset; }
  void SetColor(unsigned long dwColor) { m_dwColor = dwColor; }
  unsigned long GetColor() const { return m_dwColor; }
  void SetLength(int nLength) { m_nLength = nLength; }
  int GetLength() const { return m_nLength; }
  void SetEnabled(int bEnabled) { m_bEnabled = bEnabled; }
  int IsEnabled() const { return m_bEnabled; }
  int IsDraw(CWnd* pWnd) const { return m_pWnd != nullptr && m_pWnd == pWnd; }

 private:
  void DrawAt(HDC hDC);

  CWnd* m_pWnd = nullptr;
  RECT m_rcClient{0, 0, 0, 0};
  CPoint m_pt{0, 0};
  CPoint m_ptOffset{1, 1};
  unsigned long m_dwColor = 0xFFFFFF;
  int m_nLength = -1;
  int m_bEnabled = 0;
};

// The tip window beside the pointer: its text drawn in the status-bar font on
// the tip background, placed, shown and hidden by its timers.
class CRoPopupText : public CWnd {
 public:
  enum { kShowTimer = 1, kHideTimer = 2 };

  CRoPopupText() = default;
  ~CRoPopupText() override;

  // Takes a window of the window system as the popup (zero size, hidden).
  BOOL Create(HWND hWnd, CPoint pt);
  void SetText(LPCSTR lpszText);
  LPCSTR GetText() const { return m_strText; }
  void SetSize(int cx, int cy);
  void Show(UINT nShowDelay, UINT nHideDelay);
  void Hide();
  // Explicit anchor with the offset on.
  void SetPos(CPoint pt);
  void SetPos(int x, int y, int bOffset);
  void ShowText(CPoint pt, LPCSTR lpszText, UINT nShowDelay, UINT nHideDelay);
  void SetPlacement(int nPlacement) { m_nPlacement = nPlacement; }
  int GetPlacement() const { return m_nPlacement; }
  // The distance of the popup from its anchor.
  void SetOffset(CPoint offset) { m_ptOffset = offset; }
  CPoint GetOffset() const { return m_ptOffset; }
  BOOL IsShown() const { return m_hWnd != nullptr && ::IsWindowVisible(m_hWnd); }
  // The status-bar font with that height in pixels (forgets the painted texts).
  void SetTextSize(int nHeight);
  // The text's extent in the popup's font, without margins (lines split at line feeds).
  SIZE MeasureText();

  // Handlers of the window's messages.
  void OnTimer(UINT_PTR nIDEvent);
  void OnMouseMove();
  // Draws the background and the text into the window; a text painted in the
  // same size before is copied from its kept image.
  void OnPaint();

  // Where a popup of that size goes for an anchor: by placement (0 below right,
  // 1 above right, 2 above left, 3 below left), moved by the offset when it is
  // on, and held within the virtual screen.
  static CPoint Place(CPoint anchor, SIZE size, int nPlacement, BOOL bOffset, CPoint offset, const RECT& screen);

 private:
  void ShowNow();

  brask::ui::QtWindowSystem* m_pPoster = nullptr;  // delivers the window's timers and moves here
  int m_nPlacement = 0;
  CPoint m_ptAnchor{0, 0};
  BOOL m_bAnchor = FALSE;
  CPoint m_ptOffset{2, 22};
  BOOL m_bOffset = TRUE;
  CPoint m_ptMargin{2, 2};
  BOOL m_bHideOnMove = TRUE;
  CString m_strText;
  std::u16string m_strWide;  // the text with its "\\U+" escapes decoded; empty without escapes
  HFONT m_hFont = nullptr;
  HFONT Font();
  template <class F>
  void ForEachLine(F&& f);

  // The extents and painted images of the recent texts, most recent first: a
  // pointer moving between candidates shows the same few texts again and again.
  struct Painted {
    CString text;
    SIZE extent{0, 0};
    HDC dc = nullptr;         // a memory DC holding the image: null until painted
    HBITMAP image = nullptr;  // the whole client area as painted, selected into dc
    HGDIOBJ dcBitmap = nullptr;
    SIZE size{0, 0};
  };
  enum { kPaintedKept = 16 };
  std::vector<Painted> m_painted;
  Painted* FindPainted();
  Painted& KeepPainted(SIZE extent);
  void ForgetPainted();
  static void ReleaseImage(Painted& painted);
  static bool KeepImage(HDC dc, const RECT& rc, Painted& painted);
  void PaintText(const RECT& rc);
};
