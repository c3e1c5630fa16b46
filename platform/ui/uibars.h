// The bar toolkit's plain side: button style bits, the reports that image
// buttons and popup lists send to their owner, the left-to-right layout of a
// fixed-size bar and the cell geometry of a popup list (text rows or an image
// matrix). The widgets themselves are in uibarsqt.h.
#pragma once

#include <vector>

#include "win/wintypes.h"

// Button styles.
constexpr DWORD RBS_BASE = 0x10100012;
constexpr DWORD RBS_COMBO = 0x00200000;        // combo look: a drop-down arrow at the right
constexpr DWORD RBS_DROPDOWN = 0x00400000;     // has a list part
constexpr DWORD RBS_GAP = 0x01000000;          // a spacer: no text, tip or images
constexpr DWORD RBS_SINGLECLICK = 0x04000000;  // one command per click (no auto-repeat)
constexpr DWORD RBS_MENU = 0x08000000;         // menu look: the list opens from the whole button
constexpr DWORD RBS_FLAT = 0x30000000;         // flat frame: the popup opens 2 pixels closer
constexpr DWORD RBS_LARGE = 0x40000000;        // large images

// Notification and command codes of the toolkit.
constexpr int RBN_CLICK = 100;      // a button's command / a button's owner drawing
constexpr int RBN_POPUPITEM = 300;  // a popup list's choice / an item's owner drawing
constexpr int RBN_POPUPOPEN = 301;  // a popup list opened or closed

// Width of a button's list part (at the right) in pixels.
constexpr int kRoButtonListPart = 12;

// What a button's click reports to its owner (command RBN_CLICK).
struct RoButtonClick {
  int id;
  int listPart;  // the list part (or a menu-look button) was used
  int reverse;   // the alternate action: right button or Shift held
  int pressed;   // check state after the click
};

// A button of a bar as the layout sees it.
struct RoBarItem {
  int id;
  int width;
  DWORD style;
};

// Lays the items out left to right with `spacing` pixels between them; the
// item at stretch (-1 none) takes what the bar's width leaves. Rectangles are
// height high. Returns the bar's fixed width (the sum of widths and spacing).
int RoLayoutBar(const std::vector<RoBarItem>& items, int height, int spacing, int barWidth, int stretch,
                std::vector<RECT>* out);
// Scales the non-gap widths by newHeight / oldHeight (rounded), keeping gaps.
void RoScaleBar(std::vector<RoBarItem>* items, int oldHeight, int newHeight);
// 21 pixels, or 21 x the large-image ratio rounded.
int RoBarButtonHeight(int largeIcons, double largeRatio);
// The toolkit's large-icon setting, one for every bar of the process (off at
// start); bars take a change at their next user-interface update.
int RoGetLargeIcons();
void RoSetLargeIcons(int on);
// How many times larger than the small images the large ones are drawn.
double RoGetLargeImageRatio();

// Cells of a popup list: count items in columns; rows 0 means unlimited
// (as many as the items need). Visible rows are the rows asked for or fewer.
struct RoPopupGeometry {
  int count = 0;
  int columns = 1;
  int rows = 0;
  int cellWidth = 0;
  int cellHeight = 0;

  int VisibleColumns() const;
  int VisibleRows() const;
  int TotalRows() const;
  // The client size without scrolling.
  SIZE ClientSize() const;
  // The cell of item (top row first), shifted up by firstRow rows.
  RECT ItemRect(int item, int firstRow = 0) const;
  // The item under a client point, -1 for none.
  int HitTest(POINT pt, int firstRow = 0) const;
  // The first row that keeps the item visible, starting from firstRow.
  int ScrollToShow(int item, int firstRow) const;
};
