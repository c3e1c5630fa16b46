#include "dialogs/roOwnerDrawItems.h"

#include "afx/afxstr.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "settings/RoUserProperty.h"
#include "view/RoGdi.h"

namespace roOwnerDrawItems_detail {

enum : UINT { kItemUnused = 14001, kItemCurrentStyle = 14002, kItemUnchanged = 14003 };

CString Text(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

bool Selected(const DRAWITEMSTRUCT* d) { return (d->itemState & ODS_SELECTED) != 0; }
bool Disabled(const DRAWITEMSTRUCT* d) { return (d->itemState & ODS_DISABLED) != 0; }

// The CRoGdi colour of the entry's state: 2 disabled, 1 selected, else 0.
int GdiColour(const DRAWITEMSTRUCT* d) { return Disabled(d) ? 2 : (Selected(d) ? 1 : 0); }

COLORREF TextColour(const DRAWITEMSTRUCT* d) {
  return GetSysColor(Disabled(d) ? COLOR_GRAYTEXT : (Selected(d) ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
}

void Fill(HDC dc, const RECT& r, COLORREF rgb) {
  HBRUSH brush = CreateSolidBrush(rgb);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

RECT Shrunk(const RECT& r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy}; }

void WriteText(const DRAWITEMSTRUCT* d, const CString& text, RECT r, UINT format) {
  if (text.IsEmpty()) return;
  SetBkMode(d->hDC, TRANSPARENT);
  const COLORREF old = SetTextColor(d->hDC, TextColour(d));
  DrawTextA(d->hDC, text, text.GetLength(), &r, format);
  SetTextColor(d->hDC, old);
}

}  // namespace roOwnerDrawItems_detail

using namespace roOwnerDrawItems_detail;

bool roSetupItemGdi(CRoGdi* pGdi, CRoFig* pFig, ColorInfo* pPalette) {
  if (pGdi == nullptr || pFig == nullptr || pFig->GetFigInt() == nullptr) return false;
  ColorInfo colors{};
  pFig->GetFigInt()->GetColorInfo(&colors);
  pFig->GetFigInt()->UpdateGdi(pGdi, &colors, FIGINT_GDI_LINESTYLE);
  pGdi->SetColor(0, GetSysColor(COLOR_WINDOWTEXT));
  pGdi->SetColor(1, GetSysColor(COLOR_CAPTIONTEXT));
  pGdi->SetColor(2, GetSysColor(COLOR_GRAYTEXT));
  if (pPalette != nullptr) *pPalette = colors;
  return true;
}

void roFillOwnerDrawItem(const DRAWITEMSTRUCT* pDis) {
  if (pDis == nullptr || pDis->hDC == nullptr) return;
  Fill(pDis->hDC, pDis->rcItem, GetSysColor(Selected(pDis) ? COLOR_HIGHLIGHT : COLOR_WINDOW));
}

void roDrawMarkItem(CRoGdi* pGdi, DRAWITEMSTRUCT* pDis, int nMark) {
  if (pDis == nullptr || pDis->hDC == nullptr) return;
  roFillOwnerDrawItem(pDis);
  if (pGdi == nullptr) return;
  const RECT r = Shrunk(pDis->rcItem, 2, 2);
  if (!pGdi->Begin(pDis->hDC, 0)) return;
  pGdi->SetModal(GdiColour(pDis), nMark, 1);
  pGdi->Mark((r.left + r.right) / 2, (r.top + r.bottom) / 2, r.bottom - r.top, -1, -1);
  pGdi->End();
}

void roDrawLineStyleItem(DRAWITEMSTRUCT* pDis, int nStyle, CRoGdi* pGdi) {
  if (pDis == nullptr || pDis->hDC == nullptr) return;
  roFillOwnerDrawItem(pDis);
  if (nStyle < 0) {
    const UINT id = nStyle == -1 ? UINT{kItemCurrentStyle} : (nStyle == -2 ? UINT{kItemUnchanged} : 0u);
    if (id != 0) WriteText(pDis, Text(id), pDis->rcItem, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  if (pGdi == nullptr || !pGdi->Begin(pDis->hDC, 0)) return;
  const RECT r = Shrunk(pDis->rcItem, 2, 2);
  const int y = (r.top + r.bottom) / 2;
  pGdi->Line(r.left + 2, y, r.right - 2, y, GdiColour(pDis), nStyle, 1);
  pGdi->End();
}

void roDrawColorItem(int nRefColor, DRAWITEMSTRUCT* pDis, int nColor, const ColorInfo* pPalette, int bXor) {
  if (pDis == nullptr || pDis->hDC == nullptr) return;
  roFillOwnerDrawItem(pDis);
  if (nColor < 0) {
    const UINT id = nColor == -1 ? UINT{kItemUnused} : (nColor == -2 ? UINT{kItemCurrentStyle} : (nColor == -3 ? UINT{kItemUnchanged} : 0u));
    if (id != 0) {
      const CString text = Text(id);
      RECT r = pDis->rcItem;
      r.left += 2;
      r.top += 2;
      WriteText(pDis, text, r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    return;
  }
  ColorInfo user{};
  if (pPalette == nullptr) {
    if (roGetUserProperty() != nullptr) roGetUserProperty()->GetColorInfo(&user);
    pPalette = &user;
  }
  const COLORREF own = pPalette->palette[nColor & 0xFF];
  COLORREF drawn = own;
  if (Disabled(pDis) || (pDis->itemState & ODS_GRAYED)) {
    drawn = GetSysColor(COLOR_GRAYTEXT);
  } else if (bXor > 0) {
    drawn = (own ^ pPalette->palette[nRefColor & 0xFF]) & 0x00FFFFFF;
  }
  const RECT area = Shrunk(pDis->rcItem, 2, 1);
  const RECT swatch{area.left, area.top, area.left + 2 * (area.bottom - area.top) + 2, area.bottom};
  Fill(pDis->hDC, swatch, GetSysColor(COLOR_BTNSHADOW));
  Fill(pDis->hDC, Shrunk(swatch, 1, 1), drawn);
  // A disabled entry still names its own palette colour.
  const COLORREF named = Disabled(pDis) ? own : drawn;
  const char* name = roGetUserProperty() != nullptr ? roGetUserProperty()->GetColorName(named) : nullptr;
  CString text;
  if (name != nullptr && *name != '\0')
    text = name;
  else
    text.Format("R:%03d G:%03d B:%03d", GetRValue(drawn), GetGValue(drawn), GetBValue(drawn));
  RECT r = Shrunk(pDis->rcItem, 2, 2);
  r.left = swatch.right + 2;
  // A name longer than the entry ends in an ellipsis rather than mid-number.
  WriteText(pDis, text, r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}
