// Raster image files: classification by extension, loading and saving through
// the kernel's own BMP and DIP code or the codec libraries beside the kernel,
// packed DIBs to and from bitmaps, and the geometric transforms of bitmaps.
#pragma once

#include "gdi/wingdi.h"
#include "view/RoDIB.h"
#include "win/winglobal.h"


// Format codes.
enum {
  kRoImageBmp = 10,
  kRoImageJpeg = 20,
  kRoImageTiff = 30,
  kRoImagePng = 40,
  kRoImageDip = 91,
};

extern "C" {
int roImageCanHandle(const char* name, int* code);
HBITMAP roImageLoad(const char* path, int* info);
int roImageSave(const char* path, HBITMAP bitmap, int* info);
// The bitmap as a packed DIB in a movable global block; null on failure.
HGLOBAL roImageDDBToDIB(HBITMAP bitmap, DWORD compression, HPALETTE palette, DWORD flags, int dpi);
HBITMAP roImageDIBToDDB(const BITMAPINFOHEADER* dib);
HANDLE roLoadPicture(const char* path);
int roImageWriteBmp(const char* path, HGLOBAL dib);
void roExpand5To8(WORD value, BYTE* red, BYTE* green, BYTE* blue);

// DIP and BMP files.
int roImageWriteFile(HBITMAP bitmap, const char* path);
HBITMAP roImageReadFile(const char* path, int* result);

// Transforms.
HGLOBAL roGetRotatedDIB(const BITMAPINFOHEADER* dib, double angle, COLORREF background, POINT* offset);
HBITMAP roGetRotatedBitmap(HBITMAP bitmap, double angle, COLORREF background, POINT* offset);
HBITMAP roImageRotate90(HBITMAP bitmap, int quarters);
}

// Codec libraries: 0 when bound, -1 when the library cannot be loaded.
int roImageBindCodec(int family);

// The shared core of the DIP and BMP readers and writers.
int roWriteDibFile(const char* path, const BITMAPINFOHEADER& header, const void* colours, const BYTE* pixels,
                   bool dip);
// 0 with a new DIB section; a reader code (-2, -3, -1001, -1002, -1003) with nothing
// made; 1 when a DIP header gives no section.
int roReadDibFile(const char* path, CRoDIB::HeaderArea* area, HBITMAP* bitmap, BYTE** bits);
