// Icons and cursors as handles: a colour image, a mask and a hot spot, made
// from and given back as bitmaps as in Win32. The window layer turns them
// into the window system's cursors.
#pragma once

#include <cstdint>
#include <vector>

#include "gdi/wingdi.h"

typedef struct _ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
} ICONINFO, *PICONINFO;

// The bitmaps are copied; the caller keeps its own. Without a colour bitmap
// the mask is twice as high: the AND mask above the XOR image.
HICON CreateIconIndirect(PICONINFO piconinfo);
// Fills in new bitmaps (a 1-bit mask, a 32-bit colour image) that the caller deletes.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);
HICON CopyIcon(HICON hIcon);
BOOL DestroyIcon(HICON hIcon);
// The icon of an image file (index: the image within a multi-image file); null
// when the file cannot be read as an image.
HICON ExtractIconA(HINSTANCE hInst, LPCSTR lpszExeFileName, UINT nIconIndex);
BOOL DestroyCursor(HCURSOR hCursor);
// Draws the icon with its top-left corner at (X, Y): the mask ANDs the
// screen, then the colours XOR it (the cursor's hot spot is not applied).
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);

namespace brask {

// The pixels of an icon, top-down rows: colours and the mask (1 where the
// screen shows through). False for an unknown handle.
struct IconImage {
  int width = 0, height = 0;
  BOOL isIcon = TRUE;
  POINT hotspot{0, 0};
  std::vector<COLORREF> colors;
  std::vector<uint8_t> mask;
};
bool GetIconImage(HICON hIcon, IconImage* image);
// A new icon handle for the pixels; null when the image is empty or inconsistent.
HICON CreateIconFromImage(const IconImage& image);

}  // namespace brask
