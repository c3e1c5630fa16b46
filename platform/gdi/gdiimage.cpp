// Image device contexts for C programs, over the memory DCs.
#include "gdiimage.h"

#include "wingdi.h"

static_assert(sizeof(COLORREF) == sizeof(unsigned int));

extern "C" {

HDC gdiCreateImageDC(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  return brask::CreateMemoryDC(width, height);
}

const unsigned int* gdiGetImageDCPixels(HDC hdc, int* width, int* height) {
  return reinterpret_cast<const unsigned int*>(brask::GetDCPixels(hdc, width, height));
}

int gdiDeleteImageDC(HDC hdc) { return hdc != nullptr && DeleteDC(hdc) ? 1 : 0; }

}  // extern "C"
