// Small drawing services for host programs and plug-ins: a shaded fill that
// fades from black to a colour, saving and restoring a piece of the screen
// under a temporary drawing, and a tool-tip-like label beside the pointer.
// "The screen" is the overlay of the platform's screen window.
#pragma once

#include "gdi/wingdi.h"

extern "C" {
// Always 1; a null dc draws nothing.
int roDrawShading(HDC dc, const RECT* rect, int vertical, COLORREF color);
// A new bitmap with a copy of the screen area; null when it cannot be made.
HBITMAP roSaveBMP(const RECT* rect);
// Copies the bitmap back to the screen at rect and deletes it in every case;
// 1 when drawn, 0 for a null bitmap or without a screen.
int roRestoreBMP(HBITMAP bitmap, const RECT* rect);
// Draws text in a rounded frame below right of (x, y), kept on the screen;
// with measure given only the frame is computed. 0 for a null text, else 1.
int roNaviDrawTips(HFONT font, int x, int y, const char* text, RECT* measure);
}
