// The command plug-in's owner-drawn list entries: point marks and line
// styles through the dialog's CRoGdi, palette colours with a swatch and their
// name. Each draws one entry of an owner-draw request into its device
// context. The combo set-ups take Qt combo boxes (roOwnerDrawCombo.h).
#pragma once

#include "gdi/winownerdraw.h"
#include "win/wintypes.h"

class CRoFig;
class CRoGdi;
struct ColorInfo;

// Sets the items' CRoGdi up from the drawing (its colours and all its line
// styles), with colours 0, 1 and 2 the window text, caption text and grey
// text for plain, selected and disabled entries; the drawing's colours go to
// pPalette when given. False without a drawing.
bool roSetupItemGdi(CRoGdi* pGdi, CRoFig* pFig, ColorInfo* pPalette = nullptr);

// The entry's background: the window colour, the highlight colour when selected.
void roFillOwnerDrawItem(const DRAWITEMSTRUCT* pDis);
// The point mark nMark centred in the entry, as large as the entry is high.
void roDrawMarkItem(CRoGdi* pGdi, DRAWITEMSTRUCT* pDis, int nMark);
// A line in style nStyle through the entry's middle; for -1 and -2 the texts
// "現スタイル" and "変更しない", nothing for other negative numbers.
void roDrawLineStyleItem(DRAWITEMSTRUCT* pDis, int nStyle, CRoGdi* pGdi);
// A swatch of palette colour nColor with the colour's name (or its red, green
// and blue); for -1, -2 and -3 the texts "未使用", "現スタイル" and "変更しない".
// A null palette means the user's colours; bXor above 0 draws the colour
// combined by exclusive-or with the palette colour of nRefColor.
void roDrawColorItem(int nRefColor, DRAWITEMSTRUCT* pDis, int nColor, const ColorInfo* pPalette, int bXor);
