// System metrics, the scroll-bar bits of a window's style and the outline of
// a popup window.
#pragma once

#include <vector>

#include "ui/uiwnd.h"

#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21

#define GWL_STYLE (-16)
#define WS_HSCROLL 0x00100000L
#define WS_VSCROLL 0x00200000L

#define COLOR_ACTIVEBORDER 10

// The metric from the running style (the standard values without one); 0 for another index.
int GetSystemMetrics(int nIndex);
// GWL_STYLE: the style kept for the window with WS_VSCROLL and WS_HSCROLL set
// while the window shows those scroll bars; 0 for another index or no window.
LONG GetWindowLongA(HWND hWnd, int nIndex);
// Keeps the style of GWL_STYLE; the previous value.
LONG SetWindowLongA(HWND hWnd, int nIndex, LONG lNewLong);
// Limits the window to the polygon (window coordinates); no points restore the whole window.
BOOL SetWindowShape(HWND hWnd, const POINT* pPoints, int nCount);
// The polygon last set for the window (empty: the whole window).
std::vector<POINT> GetWindowShape(HWND hWnd);
