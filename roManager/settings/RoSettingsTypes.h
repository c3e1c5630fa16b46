// Stored records of the settings: point modes, the unit and paper tables,
// the information pane's text style.
#pragma once

#include <cstdint>

#include "win/wintypes.h"

// The snap key of one modifier combination.
struct PointKey {
  int32_t bRefElem;
  int32_t SchMode;  // search-mode word
  int32_t Option;
  int32_t Reserved;
};
static_assert(sizeof(PointKey) == 16);

// A named snap point mode: one key per modifier combination (none, Shift,
// Ctrl, Shift+Ctrl, Alt, Alt+Shift, Alt+Ctrl, Alt+Shift+Ctrl).
struct PointMode {
  char Name[16];
  PointKey Key[8];
};
static_assert(sizeof(PointMode) == 144);

// A row of the unit table: the unit's name and its factor to millimetres.
struct tagUnitInfo {
  char Name[32];
  double Factor;
  int32_t Unit;  // the unit value of drawings
  int32_t Reserved;
};
static_assert(sizeof(tagUnitInfo) == 48);

// A row of the paper table: name, size in millimetres (width, height).
struct tagPaperInfo {
  char Name[32];
  double Width;
  double Height;
  uint8_t Reserved[16];
};
static_assert(sizeof(tagPaperInfo) == 64);

// The information pane's text style.
struct InfoBoxStyle {
  char FaceName[32];
  int32_t PointSize;
  int32_t Bold;
  int32_t Italic;
  int32_t Underline;
  COLORREF TextColor;
  COLORREF BackColor;
  uint8_t Reserved[32];
};
static_assert(sizeof(InfoBoxStyle) == 88);
