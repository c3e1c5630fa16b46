/* Image device contexts for programs written in C: a white 32-bit pixel
 * buffer to draw into and read back. */
#ifndef BRASK_GDI_IMAGE_H
#define BRASK_GDI_IMAGE_H

#ifdef __cplusplus
#include "win/wintypes.h"
extern "C" {
#else
#ifndef BRASK_C_HANDLE_HDC
#define BRASK_C_HANDLE_HDC
struct HDC__ {
  int unused;
};
typedef struct HDC__* HDC;
#endif
#endif

/* A memory device context of width x height white pixels; null for a size
 * of 0 or less. */
HDC gdiCreateImageDC(int width, int height);
/* The pixels, row by row from the top, as 0x00BBGGRR values; null for a
 * handle that is no device context. Valid until the context is deleted. */
const unsigned int* gdiGetImageDCPixels(HDC hdc, int* width, int* height);
/* 1 when the handle was a device context and is deleted. */
int gdiDeleteImageDC(HDC hdc);

#ifdef __cplusplus
}
#endif

#endif
