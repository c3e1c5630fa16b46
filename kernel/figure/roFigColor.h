// Default colours of a drawing and matching of colours to its palette.
#pragma once

#include "figure/roFigCtrl.h"
#include "win/wintypes.h"

// Fills the default palette, pens and system pens.
void roGetDefaultColorInfo(ColorInfo* info);

// Index of the palette entry nearest to colour (CIE L*a*b* distance, lower
// index on ties). Returns 1 for an exact match, else 2; index -1 without entries.
int roFindPaletteIndex2(const COLORREF* palette, int count, COLORREF colour, int* index);
// The same over 256 entries; the last argument is not used.
int roFindPaletteIndex(const COLORREF* palette, COLORREF colour, int* index, int unused);

// Gives every pen and system pen whose colour index is 256 or more the entry
// nearest to its default colour. Returns 1 when something changed.
int roCheckPaletteIndex(ColorInfo* info);
