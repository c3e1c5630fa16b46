// CPoint, CSize and CRect over the Win32 POINT, SIZE and RECT, and the Win32
// rectangle functions. Coordinate arithmetic wraps on overflow as it does on
// Windows (two's complement), never undefined.
#pragma once

#include "win/wintypes.h"

// Win32 rectangle functions. A null rectangle pointer makes them fail (FALSE).
BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
// TRUE when the rectangle has no area (right <= left or bottom <= top), or is null.
BOOL IsRectEmpty(const RECT* lprc);
// Left and top edges inside, right and bottom edges outside.
BOOL PtInRect(const RECT* lprc, POINT pt);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL InflateRect(LPRECT lprc, int dx, int dy);
// Empty result (all zero, FALSE) when the rectangles do not overlap or either is empty.
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// The smallest rectangle holding both; an empty source is ignored; both empty: empty, FALSE.
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// The first rectangle less the second where the remainder is a rectangle (the
// second covers a full side); otherwise the first unchanged. Empty result: FALSE.
BOOL SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);

namespace afxgeom_detail {
inline LONG Add(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline LONG Sub(LONG a, LONG b) { return static_cast<LONG>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline LONG Neg(LONG a) { return static_cast<LONG>(0u - static_cast<uint32_t>(a)); }
}  // namespace afxgeom_detail

class CSize;
class CRect;

class CPoint : public tagPOINT {
 public:
  CPoint() : tagPOINT{0, 0} {}
  CPoint(int initX, int initY) : tagPOINT{initX, initY} {}
  CPoint(POINT initPt) : tagPOINT(initPt) {}
  CPoint(SIZE initSize) : tagPOINT{initSize.cx, initSize.cy} {}
  // x from the low word, y from the high word, both sign-extended.
  explicit CPoint(LPARAM dwPoint)
      : tagPOINT{static_cast<SHORT>(LOWORD(dwPoint)), static_cast<SHORT>(HIWORD(dwPoint))} {}

  void Offset(int xOffset, int yOffset) {
    x = afxgeom_detail::Add(x, xOffset);
    y = afxgeom_detail::Add(y, yOffset);
  }
  void Offset(POINT point) { Offset(point.x, point.y); }
  void Offset(SIZE size) { Offset(size.cx, size.cy); }
  void SetPoint(int X, int Y) {
    x = X;
    y = Y;
  }

  bool operator==(POINT point) const { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const { return !(*this == point); }
  void operator+=(SIZE size) { Offset(size); }
  void operator-=(SIZE size) { Offset(afxgeom_detail::Neg(size.cx), afxgeom_detail::Neg(size.cy)); }
  void operator+=(POINT point) { Offset(point); }
  void operator-=(POINT point) { Offset(afxgeom_detail::Neg(point.x), afxgeom_detail::Neg(point.y)); }

  CPoint operator+(SIZE size) const;
  CPoint operator-(SIZE size) const;
  CPoint operator-() const { return CPoint(afxgeom_detail::Neg(x), afxgeom_detail::Neg(y)); }
  CPoint operator+(POINT point) const;
  CSize operator-(POINT point) const;
  CRect operator+(const RECT* lpRect) const;
  CRect operator-(const RECT* lpRect) const;
};

class CSize : public tagSIZE {
 public:
  CSize() : tagSIZE{0, 0} {}
  CSize(int initCX, int initCY) : tagSIZE{initCX, initCY} {}
  CSize(SIZE initSize) : tagSIZE(initSize) {}
  CSize(POINT initPt) : tagSIZE{initPt.x, initPt.y} {}
  // cx from the low word, cy from the high word, both sign-extended.
  explicit CSize(DWORD dwSize)
      : tagSIZE{static_cast<SHORT>(LOWORD(dwSize)), static_cast<SHORT>(HIWORD(dwSize))} {}

  bool operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const { return !(*this == size); }
  void operator+=(SIZE size) {
    cx = afxgeom_detail::Add(cx, size.cx);
    cy = afxgeom_detail::Add(cy, size.cy);
  }
  void operator-=(SIZE size) {
    cx = afxgeom_detail::Sub(cx, size.cx);
    cy = afxgeom_detail::Sub(cy, size.cy);
  }
  void SetSize(int CX, int CY) {
    cx = CX;
    cy = CY;
  }

  CSize operator+(SIZE size) const { return CSize(afxgeom_detail::Add(cx, size.cx), afxgeom_detail::Add(cy, size.cy)); }
  CSize operator-(SIZE size) const { return CSize(afxgeom_detail::Sub(cx, size.cx), afxgeom_detail::Sub(cy, size.cy)); }
  CSize operator-() const { return CSize(afxgeom_detail::Neg(cx), afxgeom_detail::Neg(cy)); }
  CPoint operator+(POINT point) const { return CPoint(afxgeom_detail::Add(cx, point.x), afxgeom_detail::Add(cy, point.y)); }
  CPoint operator-(POINT point) const { return CPoint(afxgeom_detail::Sub(cx, point.x), afxgeom_detail::Sub(cy, point.y)); }
  CRect operator+(const RECT* lpRect) const;
  CRect operator-(const RECT* lpRect) const;
};

class CRect : public tagRECT {
 public:
  CRect() : tagRECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : tagRECT{l, t, r, b} {}
  CRect(const RECT& srcRect) : tagRECT(srcRect) {}
  CRect(LPCRECT lpSrcRect) : tagRECT(*lpSrcRect) {}
  CRect(POINT point, SIZE size)
      : tagRECT{point.x, point.y, afxgeom_detail::Add(point.x, size.cx), afxgeom_detail::Add(point.y, size.cy)} {}
  CRect(POINT topLeft, POINT bottomRight) : tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

  int Width() const { return afxgeom_detail::Sub(right, left); }
  int Height() const { return afxgeom_detail::Sub(bottom, top); }
  CSize Size() const { return CSize(Width(), Height()); }
  // The corners alias the rectangle's own members.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  CPoint CenterPoint() const;
  void SwapLeftRight() { SwapLeftRight(this); }
  static void SwapLeftRight(LPRECT lpRect) {
    LONG temp = lpRect->left;
    lpRect->left = lpRect->right;
    lpRect->right = temp;
  }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

  void SetRect(int x1, int y1, int x2, int y2) { ::SetRect(this, x1, y1, x2, y2); }
  void SetRect(POINT topLeft, POINT bottomRight) { ::SetRect(this, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() { ::SetRectEmpty(this); }
  void CopyRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }
  BOOL EqualRect(LPCRECT lpRect) const { return ::EqualRect(this, lpRect); }

  void InflateRect(int x, int y) { ::InflateRect(this, x, y); }
  void InflateRect(SIZE size) { ::InflateRect(this, size.cx, size.cy); }
  void InflateRect(LPCRECT lpRect);
  void InflateRect(int l, int t, int r, int b);
  void DeflateRect(int x, int y) { ::InflateRect(this, afxgeom_detail::Neg(x), afxgeom_detail::Neg(y)); }
  void DeflateRect(SIZE size) { DeflateRect(size.cx, size.cy); }
  void DeflateRect(LPCRECT lpRect);
  void DeflateRect(int l, int t, int r, int b);

  void OffsetRect(int x, int y) { ::OffsetRect(this, x, y); }
  void OffsetRect(SIZE size) { ::OffsetRect(this, size.cx, size.cy); }
  void OffsetRect(POINT point) { ::OffsetRect(this, point.x, point.y); }
  void MoveToY(int y);
  void MoveToX(int x);
  void MoveToXY(int x, int y) {
    MoveToX(x);
    MoveToY(y);
  }
  void MoveToXY(POINT point) { MoveToXY(point.x, point.y); }
  // Swaps left/right and top/bottom where they are reversed.
  void NormalizeRect();

  BOOL IntersectRect(LPCRECT lpRect1, LPCRECT lpRect2) { return ::IntersectRect(this, lpRect1, lpRect2); }
  BOOL UnionRect(LPCRECT lpRect1, LPCRECT lpRect2) { return ::UnionRect(this, lpRect1, lpRect2); }
  BOOL SubtractRect(LPCRECT lpRectSrc1, LPCRECT lpRectSrc2) { return ::SubtractRect(this, lpRectSrc1, lpRectSrc2); }

  CRect& operator=(const RECT& srcRect) {
    ::CopyRect(this, &srcRect);
    return *this;
  }
  bool operator==(const RECT& rect) const { return ::EqualRect(this, &rect) != FALSE; }
  bool operator!=(const RECT& rect) const { return !(*this == rect); }
  void operator+=(POINT point) { OffsetRect(point); }
  void operator+=(SIZE size) { OffsetRect(size); }
  void operator+=(LPCRECT lpRect) { InflateRect(lpRect); }
  void operator-=(POINT point) { OffsetRect(afxgeom_detail::Neg(point.x), afxgeom_detail::Neg(point.y)); }
  void operator-=(SIZE size) { OffsetRect(afxgeom_detail::Neg(size.cx), afxgeom_detail::Neg(size.cy)); }
  void operator-=(LPCRECT lpRect) { DeflateRect(lpRect); }
  void operator&=(const RECT& rect) { ::IntersectRect(this, this, &rect); }
  void operator|=(const RECT& rect) { ::UnionRect(this, this, &rect); }

  CRect operator+(POINT point) const;
  CRect operator-(POINT point) const;
  CRect operator+(LPCRECT lpRect) const;
  CRect operator+(SIZE size) const;
  CRect operator-(SIZE size) const;
  CRect operator-(LPCRECT lpRect) const;
  CRect operator&(const RECT& rect2) const;
  CRect operator|(const RECT& rect2) const;
};

static_assert(sizeof(CPoint) == sizeof(POINT) && sizeof(CSize) == sizeof(SIZE) && sizeof(CRect) == sizeof(RECT));
