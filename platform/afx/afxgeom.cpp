#include "afx/afxgeom.h"

#include <algorithm>

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (lprc == nullptr) return FALSE;
  lprc->left = xLeft;
  lprc->top = yTop;
  lprc->right = xRight;
  lprc->bottom = yBottom;
  return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (lprcDst == nullptr || lprcSrc == nullptr) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc) {
  return lprc == nullptr || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

BOOL PtInRect(const RECT* lprc, POINT pt) {
  if (lprc == nullptr) return FALSE;
  return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
  if (lprc1 == nullptr || lprc2 == nullptr) return FALSE;
  return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
         lprc1->bottom == lprc2->bottom;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
  if (lprc == nullptr) return FALSE;
  lprc->left = afxgeom_detail::Add(lprc->left, dx);
  lprc->right = afxgeom_detail::Add(lprc->right, dx);
  lprc->top = afxgeom_detail::Add(lprc->top, dy);
  lprc->bottom = afxgeom_detail::Add(lprc->bottom, dy);
  return TRUE;
}

BOOL InflateRect(LPRECT lprc, int dx, int dy) {
  if (lprc == nullptr) return FALSE;
  lprc->left = afxgeom_detail::Sub(lprc->left, dx);
  lprc->top = afxgeom_detail::Sub(lprc->top, dy);
  lprc->right = afxgeom_detail::Add(lprc->right, dx);
  lprc->bottom = afxgeom_detail::Add(lprc->bottom, dy);
  return TRUE;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  // Read both sources before writing: the destination may be one of them.
  RECT r;
  r.left = std::max(lprcSrc1->left, lprcSrc2->left);
  r.top = std::max(lprcSrc1->top, lprcSrc2->top);
  r.right = std::min(lprcSrc1->right, lprcSrc2->right);
  r.bottom = std::min(lprcSrc1->bottom, lprcSrc2->bottom);
  if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2) || IsRectEmpty(&r)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  const bool empty1 = IsRectEmpty(lprcSrc1);
  const bool empty2 = IsRectEmpty(lprcSrc2);
  RECT r;
  if (empty1 && empty2) {
    SetRectEmpty(lprcDst);
    return FALSE;
  } else if (empty1) {
    r = *lprcSrc2;
  } else if (empty2) {
    r = *lprcSrc1;
  } else {
    r.left = std::min(lprcSrc1->left, lprcSrc2->left);
    r.top = std::min(lprcSrc1->top, lprcSrc2->top);
    r.right = std::max(lprcSrc1->right, lprcSrc2->right);
    r.bottom = std::max(lprcSrc1->bottom, lprcSrc2->bottom);
  }
  *lprcDst = r;
  return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr) return FALSE;
  if (IsRectEmpty(lprcSrc1)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  RECT r = *lprcSrc1;
  RECT common;
  if (IntersectRect(&common, lprcSrc1, lprcSrc2)) {
    if (EqualRect(&common, &r)) {
      SetRectEmpty(lprcDst);
      return FALSE;
    }
    if (common.top == r.top && common.bottom == r.bottom) {
      // The second spans the full height: cut a left or right strip.
      if (common.left == r.left)
        r.left = common.right;
      else if (common.right == r.right)
        r.right = common.left;
    } else if (common.left == r.left && common.right == r.right) {
      // The second spans the full width: cut a top or bottom strip.
      if (common.top == r.top)
        r.top = common.bottom;
      else if (common.bottom == r.bottom)
        r.bottom = common.top;
    }
  }
  *lprcDst = r;
  return TRUE;
}

CPoint CPoint::operator+(SIZE size) const { return CPoint(afxgeom_detail::Add(x, size.cx), afxgeom_detail::Add(y, size.cy)); }
CPoint CPoint::operator-(SIZE size) const { return CPoint(afxgeom_detail::Sub(x, size.cx), afxgeom_detail::Sub(y, size.cy)); }
CPoint CPoint::operator+(POINT point) const { return CPoint(afxgeom_detail::Add(x, point.x), afxgeom_detail::Add(y, point.y)); }
CSize CPoint::operator-(POINT point) const { return CSize(afxgeom_detail::Sub(x, point.x), afxgeom_detail::Sub(y, point.y)); }

CRect CPoint::operator+(const RECT* lpRect) const {
  CRect rect(lpRect);
  rect.OffsetRect(x, y);
  return rect;
}

CRect CPoint::operator-(const RECT* lpRect) const {
  CRect rect(lpRect);
  rect.OffsetRect(afxgeom_detail::Neg(x), afxgeom_detail::Neg(y));
  return rect;
}

CRect CSize::operator+(const RECT* lpRect) const { return CRect(lpRect) + *this; }
CRect CSize::operator-(const RECT* lpRect) const { return CRect(lpRect) - *this; }

CPoint CRect::CenterPoint() const {
  // Summed in 64 bits so that far-out rectangles keep a true midpoint.
  return CPoint(static_cast<LONG>((static_cast<int64_t>(left) + right) / 2),
                static_cast<LONG>((static_cast<int64_t>(top) + bottom) / 2));
}

void CRect::InflateRect(LPCRECT lpRect) {
  left = afxgeom_detail::Sub(left, lpRect->left);
  top = afxgeom_detail::Sub(top, lpRect->top);
  right = afxgeom_detail::Add(right, lpRect->right);
  bottom = afxgeom_detail::Add(bottom, lpRect->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b) {
  left = afxgeom_detail::Sub(left, l);
  top = afxgeom_detail::Sub(top, t);
  right = afxgeom_detail::Add(right, r);
  bottom = afxgeom_detail::Add(bottom, b);
}

void CRect::DeflateRect(LPCRECT lpRect) {
  left = afxgeom_detail::Add(left, lpRect->left);
  top = afxgeom_detail::Add(top, lpRect->top);
  right = afxgeom_detail::Sub(right, lpRect->right);
  bottom = afxgeom_detail::Sub(bottom, lpRect->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b) {
  left = afxgeom_detail::Add(left, l);
  top = afxgeom_detail::Add(top, t);
  right = afxgeom_detail::Sub(right, r);
  bottom = afxgeom_detail::Sub(bottom, b);
}

void CRect::MoveToY(int y) {
  bottom = afxgeom_detail::Add(Height(), y);
  top = y;
}

void CRect::MoveToX(int x) {
  right = afxgeom_detail::Add(Width(), x);
  left = x;
}

void CRect::NormalizeRect() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

CRect CRect::operator+(POINT point) const {
  CRect rect(*this);
  rect.OffsetRect(point.x, point.y);
  return rect;
}

CRect CRect::operator-(POINT point) const {
  CRect rect(*this);
  rect.OffsetRect(afxgeom_detail::Neg(point.x), afxgeom_detail::Neg(point.y));
  return rect;
}

CRect CRect::operator+(LPCRECT lpRect) const {
  CRect rect(this);
  rect.InflateRect(lpRect);
  return rect;
}

CRect CRect::operator+(SIZE size) const {
  CRect rect(*this);
  rect.OffsetRect(size.cx, size.cy);
  return rect;
}

CRect CRect::operator-(SIZE size) const {
  CRect rect(*this);
  rect.OffsetRect(afxgeom_detail::Neg(size.cx), afxgeom_detail::Neg(size.cy));
  return rect;
}

CRect CRect::operator-(LPCRECT lpRect) const {
  CRect rect(this);
  rect.DeflateRect(lpRect);
  return rect;
}

CRect CRect::operator&(const RECT& rect2) const {
  CRect rect;
  ::IntersectRect(&rect, this, &rect2);
  return rect;
}

CRect CRect::operator|(const RECT& rect2) const {
  CRect rect;
  ::UnionRect(&rect, this, &rect2);
  return rect;
}
