// Owner drawing: the record a control hands its owner to draw one of its
// items, the system colours items are drawn in, and text placed in a rectangle.
#pragma once

#include "gdi/wingdi.h"

#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17

// What a control hands its owner to draw one of its items.
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_COMBOBOXEDIT 0x1000
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_NOCLIP 0x0100
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_END_ELLIPSIS 0x8000
// One line of text placed in a rectangle (line breaks are drawn as they
// stand); without DT_NOPREFIX "&&" shows "&" and a single "&" is dropped.
// With DT_WORDBREAK the text is broken into lines that fit the rectangle's
// width: after spaces, between double-byte characters and at line feeds (a
// word wider than the rectangle is broken where it reaches the edge).
// DT_CALCRECT only sets the rectangle's right and bottom (the widest line).
// DT_END_ELLIPSIS ends a single line too wide for the rectangle with "...".
// The text's height, 0 on failure.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);

// Sent to a control's owner with the control's id and the record.
#define WM_DRAWITEM 0x002B
