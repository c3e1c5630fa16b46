// Wrappers of system services used throughout the system: help, string
// resources of any length, a microsecond stopwatch, grouped 64-bit numbers,
// window-system object counts, transparent blits, desktop composition,
// library versions and scaled toolbar image lists. Optional entry points are
// bound at run time, once, and marked unavailable when missing.
#pragma once

#include "win/wintypes.h"

class CString;

// The image-list handle of the common controls (the user-interface library).
struct _IMAGELIST;
typedef struct _IMAGELIST* HIMAGELIST;

// HtmlHelpA of "HHCTRL.OCX", bound on first use; null when the help control is
// missing (then every later call returns null without trying again).
HWND roHtmlHelp(HWND hwndCaller, LPCSTR pszFile, UINT uCommand, DWORD_PTR dwData);

// String uID of hInst into str at any length; 1 when the string is not empty.
int roLoadString(HINSTANCE hInst, UINT uID, CString& str);

// The high-resolution counter; 0 when the system has none.
INT64 roGetTickCount();
// Microseconds from start to end (end 0: now), truncated; 0 until
// roGetTickCount has found the counter usable.
INT64 roDiffTickCount(INT64 end, INT64 start);

// value in decimal with "," between groups of three digits, into buf (at
// least 27 bytes) or, when buf is null, into a shared buffer that the next
// such call overwrites. Returns the buffer.
char* roPrintI64(char* buf, INT64 value);

// Number of GDI or USER objects (flags as GetGuiResources takes them) held by
// the process (null: this process); -1 while GetGuiResources cannot be bound.
int roGetGuiResources(HANDLE hProcess, DWORD uiFlags);

// Stretches the source rectangle onto the target rectangle, leaving target
// pixels where the source has crTransparent. Nonzero on success.
BOOL roTransparentBlt(HDC hdcDest, int xDest, int yDest, int cxDest, int cyDest, HDC hdcSrc, int xSrc, int ySrc,
                      int cxSrc, int cySrc, COLORREF crTransparent);

// 1 when desktop composition is on; "dwmapi.dll" is bound once, unbound gives 0.
BOOL roDwmIsCompositionEnabled();

// Version of a library already loaded (null: "Comctl32.dll"): major in the
// high word, minor in the low word; 0 when not loaded or DllGetVersion fails,
// 0x40000 when the library has no DllGetVersion.
DWORD roGetComDllVersion(LPCSTR lpszDllName);

// Image list from a bitmap strip found through the resource chain, scaled for
// large message fonts; null when it cannot be made. Defined in
// view/RoWinUtilImageList.cpp: the scaling works through CRoDIB.
HIMAGELIST roLoadImageList(LPCSTR lpszBitmap, int cx, int nImages, COLORREF crMask);

namespace rowinutil_detail {
// roLoadImageList for a message font of fontHeight pixels (its magnitude).
HIMAGELIST LoadImageListForFont(int fontHeight, LPCSTR lpszBitmap, int cx, int nImages, COLORREF crMask);
}  // namespace rowinutil_detail
