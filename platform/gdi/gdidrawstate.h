// The drawing state of a DC set in one step (gdiobject.cpp).
#pragma once

#include <memory>

#include "gdi/wingdi.h"

namespace brask {

// SelectObject of a pen and a brush, SetBkMode and SetROP2 in one step, for
// drawing code that sets them all around every drawing call. A null object or
// an invalid mode leaves that part as it is (and its old value null or 0).
// FALSE for a handle that is no DC.
BOOL SelectDrawState(HDC hdc, HGDIOBJ pen, HGDIOBJ brush, int bkMode, int rop2, HGDIOBJ* oldPen,
                     HGDIOBJ* oldBrush, int* oldBkMode, int* oldRop2);

// PolyDraw with the pen, the brush, a transparent background and the raster
// operation given in place of the DC's, which stay as they are: what
// SelectDrawState, PolyDraw and SelectDrawState of the old values do, in one
// call. A null object or an invalid operation keeps the DC's.
BOOL PolyDrawWith(HDC hdc, HGDIOBJ pen, HGDIOBJ brush, int rop2, const POINT* apt, const BYTE* aj, int cpt);

// PolyDraw's moves and lines in one-pixel solid lines of the colour with the
// raster operation given (an invalid one keeps the DC's), as PolyDrawWith
// draws them with a one-pixel solid pen of that colour, without a pen object.
// FALSE, with nothing drawn and the current position kept, where that needs
// the general path: another point kind, a path under way, a vector target, a
// clip region of more than one rectangle, or an operation on a window that
// folds its overlay first.
BOOL SolidPolyDrawIn(HDC hdc, COLORREF colour, int rop2, const POINT* apt, const BYTE* aj, int cpt);

// A DC held for the calls of one drawing pass, its handle looked up once.
// Empty for a handle that is no DC. A DC deleted meanwhile stays drawable,
// unseen, until its holder lets go.
class HeldDC {
 public:
  HeldDC() = default;
  explicit HeldDC(HDC hdc);
  explicit operator bool() const { return m_dc != nullptr; }
  void Reset() { m_dc.reset(); }

 private:
  friend BOOL SolidPolyDrawIn(const HeldDC& dc, COLORREF colour, int rop2, const POINT* apt, const BYTE* aj,
                              int cpt);
  std::shared_ptr<void> m_dc;
};

// SolidPolyDrawIn on a held DC; FALSE as there, and also for an empty holder
// or a DC whose bits are brought in for each call (a DIB section), which
// take the handle's form.
BOOL SolidPolyDrawIn(const HeldDC& dc, COLORREF colour, int rop2, const POINT* apt, const BYTE* aj, int cpt);

}  // namespace brask
