// The drawing state of a DC set in one step (gdiobject.cpp).
#pragma once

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

}  // namespace brask
