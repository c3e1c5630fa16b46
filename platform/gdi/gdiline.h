// The one-pixel line walk of the GDI layer (gdidraw.cpp): a general walk that
// hands each pixel to a callback, and a walk of solid lines that writes 32-bit
// pixel rows directly; both visit the same pixels in the same order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gdi/wingdi.h"

namespace brask::gdi {

// Ink (true) or gap at a position along a dash pattern of integral runs.
inline bool PatternInk(const std::vector<int64_t>& runs, int64_t total, int64_t pos) {
  int64_t q = pos % total;
  if (q < 0) q += total;
  for (size_t i = 0; i < runs.size(); ++i) {
    if (q < runs[i]) return (i % 2) == 0;
    q -= runs[i];
  }
  return false;
}

// The steps of a line from a to b (last pixel omitted) that land in the
// half-open box [cx0,cx1) x [cy0,cy1): steps k0..k1 along the major axis,
// starting at minor offset o0 with error term err0.
struct LineSteps {
  bool xMajor;
  int64_t am, an;  // lengths along the major and minor axes
  int sMaj, sMin;  // directions
  int64_t maj0, min0;
  int64_t k0, k1;
  int64_t o0, err0;
};

// False when no step lands in the box.
inline bool ClipLineSteps(int64_t ax, int64_t ay, int64_t bx, int64_t by, int cx0, int cy0, int cx1, int cy1,
                          LineSteps* w) {
  const int64_t dx = bx - ax, dy = by - ay;
  if (dx == 0 && dy == 0) return false;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t am = xMajor ? std::llabs(dx) : std::llabs(dy);
  const int64_t an = xMajor ? std::llabs(dy) : std::llabs(dx);
  const int sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const int64_t maj0 = xMajor ? ax : ay, min0 = xMajor ? ay : ax;
  const int64_t majLo = xMajor ? cx0 : cy0, majHi = xMajor ? cx1 : cy1;  // half-open
  const int64_t minLo = xMajor ? cy0 : cx0, minHi = xMajor ? cy1 : cx1;
  if (majLo >= majHi || minLo >= minHi) return false;
  // Minor offset of step k, ties towards the start: floor((2k*an + am - 1) / (2am)).
  auto off = [&](int64_t k) -> int64_t {
    __int128 num = __int128(2) * k * an + am - 1;
    return int64_t(num / (__int128(2) * am));
  };
  // With both ends inside the box, every step lands in it.
  int64_t k0 = 0, k1 = am - 1;
  if (!(ax >= cx0 && ax < cx1 && bx >= cx0 && bx < cx1 && ay >= cy0 && ay < cy1 && by >= cy0 && by < cy1)) {
    // k in [0, am): major = maj0 + sMaj*k within [majLo, majHi).
    int64_t kLo = 0, kHi = am - 1;
    if (sMaj > 0) {
      kLo = std::max(kLo, majLo - maj0);
      kHi = std::min(kHi, majHi - 1 - maj0);
    } else {
      kLo = std::max(kLo, maj0 - (majHi - 1));
      kHi = std::min(kHi, maj0 - majLo);
    }
    if (kLo > kHi) return false;
    int64_t oLo, oHi;  // offsets that land inside [minLo, minHi)
    if (sMin > 0) {
      oLo = minLo - min0;
      oHi = minHi - 1 - min0;
    } else {
      oLo = min0 - (minHi - 1);
      oHi = min0 - minLo;
    }
    if (oHi < 0 || oLo > an) return false;
    // off() is non-decreasing: first k with off >= oLo, last k with off <= oHi.
    int64_t lo = kLo, hi = kHi + 1;
    while (lo < hi) {
      int64_t mid = lo + (hi - lo) / 2;
      if (off(mid) >= oLo)
        hi = mid;
      else
        lo = mid + 1;
    }
    k0 = lo;
    lo = kLo - 1;
    hi = kHi;
    while (lo < hi) {
      int64_t mid = lo + (hi - lo + 1) / 2;
      if (off(mid) <= oHi)
        lo = mid;
      else
        hi = mid - 1;
    }
    k1 = lo;
    if (k0 > k1) return false;
  }
  // From the first step (the usual case) the offset is 0 and the error am - 1.
  if (k0 == 0) {
    *w = LineSteps{xMajor, am, an, sMaj, sMin, maj0, min0, k0, k1, 0, am - 1};
    return true;
  }
  const __int128 num0 = __int128(2) * k0 * an + am - 1;
  *w = LineSteps{xMajor, am, an, sMaj, sMin, maj0, min0, k0, k1, int64_t(num0 / (__int128(2) * am)),
                 int64_t(num0 % (__int128(2) * am))};
  return true;
}

// One-pixel line from a to b with the last pixel omitted, clipped to the box
// [cx0,cx1) x [cy0,cy1); `put(x, y, ink)` receives every visible pixel. The
// pattern position runs on by the number of pixels of the whole segment.
template <class Put>
void CosmeticSegment(int64_t ax, int64_t ay, int64_t bx, int64_t by, int cx0, int cy0, int cx1, int cy1,
                     const std::vector<int64_t>& runs, int64_t total, int64_t* stylePos, Put&& put) {
  const int64_t base = *stylePos;
  *stylePos += std::max(std::llabs(bx - ax), std::llabs(by - ay));
  LineSteps w;
  if (!ClipLineSteps(ax, ay, bx, by, cx0, cy0, cx1, cy1, &w)) return;
  int64_t o = w.o0, err = w.err0;
  const int64_t step = 2 * w.an, den = 2 * w.am;
  for (int64_t k = w.k0; k <= w.k1; ++k) {
    int64_t maj = w.maj0 + w.sMaj * k, mn = w.min0 + w.sMin * o;
    bool ink = runs.empty() || PatternInk(runs, total, base + k);
    if (w.xMajor)
      put(int(maj), int(mn), ink);
    else
      put(int(mn), int(maj), ink);
    err += step;
    while (err >= den) {
      err -= den;
      ++o;
    }
  }
}

// The same walk for a solid line over rows of `stride` pixels starting at
// `pixels` (the box lies within them): `op(pixel)` changes each visible pixel,
// stepping a row offset; a horizontal or vertical line is one run.
template <class Op>
void SolidSegment(int64_t ax, int64_t ay, int64_t bx, int64_t by, int cx0, int cy0, int cx1, int cy1,
                  COLORREF* pixels, size_t stride, int64_t* stylePos, Op&& op) {
  *stylePos += std::max(std::llabs(bx - ax), std::llabs(by - ay));
  LineSteps w;
  if (!ClipLineSteps(ax, ay, bx, by, cx0, cy0, cx1, cy1, &w)) return;
  const int64_t maj = w.maj0 + w.sMaj * w.k0, mn = w.min0 + w.sMin * w.o0;
  const int64_t x = w.xMajor ? maj : mn, y = w.xMajor ? mn : maj;
  ptrdiff_t at = ptrdiff_t(y) * ptrdiff_t(stride) + ptrdiff_t(x);
  const ptrdiff_t row = ptrdiff_t(stride);
  const ptrdiff_t dMaj = w.xMajor ? w.sMaj : w.sMaj * row, dMin = w.xMajor ? w.sMin * row : w.sMin;
  const int64_t n = w.k1 - w.k0 + 1;
  if (w.an == 0) {
    if (w.xMajor) {  // a run along a row, walked left to right
      COLORREF* first = pixels + (w.sMaj > 0 ? at : at - (n - 1));
      for (int64_t i = 0; i < n; ++i) op(first[i]);
    } else {
      for (int64_t i = 0; i < n; ++i, at += dMaj) op(pixels[at]);
    }
    return;
  }
  // err stays below den before each step and step <= den: one carry at most.
  int64_t err = w.err0;
  const int64_t step = 2 * w.an, den = 2 * w.am;
  for (int64_t i = 0; i < n; ++i) {
    op(pixels[at]);
    at += dMaj;
    err += step;
    if (err >= den) {
      err -= den;
      at += dMin;
    }
  }
}

}  // namespace brask::gdi
