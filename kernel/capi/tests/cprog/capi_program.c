/* A plain C program over the kernel's C functions: it opens a drawing
 * read-only, shows it in a view of the given size, checks the view's areas
 * and conversions, draws it into an image device context and writes the
 * pixels (width, height, then rows of 32-bit values) to the output file.
 * Usage: capi_program <drawing> <output> <width> <height> */
#include <stdio.h>
#include <stdlib.h>

#include "capi/roFigApi.h"
#include "gdiimage.h"

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "failed: %s\n", what);
    ++failures;
  }
}

int main(int argc, char** argv) {
  int fig, view, w, h, left = -1, top = -1, right = -1, bottom = -1, px = 0, py = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0, x = 0, y = 0;
  HDC dc;
  const unsigned int* pixels;
  FILE* out;
  if (argc != 5) {
    fprintf(stderr, "usage: %s drawing output width height\n", argv[0]);
    return 2;
  }
  w = atoi(argv[3]);
  h = atoi(argv[4]);

  /* Bad handles give the failure values. */
  check(roViewCreate(77) == -1, "view of a missing drawing");
  check(roFigLoad(77, argv[1]) == 0, "load into a missing drawing");
  check(roViewGetFactor(77, 0) == 0.0, "factor of a missing view");
  check(roGetFilterStrings(77) == NULL, "texts of a missing drawing");
  check(roFigLoad(-998, argv[1]) == 1, "the handle that loads nothing");

  fig = roFigCreate();
  check(fig == 0, "first drawing number");
  check(roFigLoad(0x40000000 + fig, argv[1]) == 1, "read-only load");
  view = roViewCreate(fig);
  check(view >= 0, "view");
  check(roViewSetDeviceArea(fig, view, w, h, 0, 0) == 1, "device area");
  check(roViewGetDeviceArea(fig, view, &left, &top, &right, &bottom) == 1, "device area read");
  check(left == 0 && top == 0 && right == w && bottom == h, "device area normalised");
  check(roViewResetArea(fig, view) == 1, "area reset");
  check(roViewGetWorldArea(fig, view, &minX, &minY, &maxX, &maxY, 0) == 1 && maxX > minX && maxY > minY,
        "whole area");
  check(roViewGetFactor(fig, view) > 0.0, "factor");
  check(roViewDeviceToWorld(fig, view, w / 2, h / 2, &x, &y) == 1, "device to world");
  check(roViewWorldToDevice(fig, view, x, y, &px, &py) == 1, "world to device");
  check(abs(px - w / 2) <= 1 && abs(py - h / 2) <= 1, "round trip of the centre");

  dc = gdiCreateImageDC(w, h);
  check(dc != NULL, "image DC");
  check(roViewDraw(fig, view, dc) == 1, "draw");
  pixels = gdiGetImageDCPixels(dc, NULL, NULL);
  out = fopen(argv[2], "wb");
  if (out == NULL || pixels == NULL) return 1;
  fwrite(&w, sizeof w, 1, out);
  fwrite(&h, sizeof h, 1, out);
  fwrite(pixels, sizeof *pixels, (size_t)w * (size_t)h, out);
  fclose(out);

  check(gdiDeleteImageDC(dc) == 1, "image DC deleted");
  check(roViewDestroy(fig, -1) == 1, "views removed");
  check(roFigDestroy(fig) == 1, "drawing closed");
  check(roFigDestroy(fig) == 0, "drawing already closed");
  return failures == 0 ? 0 : 1;
}
