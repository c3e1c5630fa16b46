// Helpers of the settings: dialog numbers in the user's format, the custom
// colour table, long path names and link targets.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

// The number with the user's dialog decimals: trailing zeros cut, but with
// fixed decimals on at least that many kept.
void roDlgDtoStr(double value, CString* text);
// Reads the text of a dialog control as a number; nonzero when it is one
// (the value is left alone otherwise).
int roGetDlgItemDouble(HWND dialog, int id, double* value);
// The same for a text.
int roDlgStrToD(const char* text, double* value);
// The process-wide 16 custom colours of the colour dialog; a colour that is
// none of black, white and the six pure colours is first put into the first
// entry still white, unless the table holds it already.
COLORREF* roGetCustomColorTbl(COLORREF color);
// The long form of a path into out (at most size bytes with the NUL);
// positive on success, 0 (out untouched) when the path does not exist or the
// result does not fit.
int roGetLongPathName(const char* path, char* out, unsigned size);
// The target of a link: a symbolic link, or a freedesktop ".desktop" entry of
// type Link with a file URL or of type Application (its Exec program);
// 1 with the target, else 0.
int roGetShortcutTarget(const char* path, CString* target);

// A new cursor from base with its pixels of the colour value painted in
// color; the caller destroys it. Null without a base cursor.
HCURSOR roCreateColorCursor(HICON base, COLORREF color, DWORD value);
// A new cursor showing text beside base (background -1: none); null on failure.
HCURSOR roCreateTextCursor(HICON base, const char* text, DWORD flags, int x, int y, COLORREF textColor,
                           COLORREF backColor);
// The rectangle of the virtual screen; 0 (an empty rectangle) when unknown.
int roGetVirtualArea(RECT* rect);
