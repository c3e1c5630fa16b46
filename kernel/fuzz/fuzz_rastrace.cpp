// Raster tracing and filter fuzz target: the bytes make a small one- or
// eight-bit image (depth, width and height up to 64 from the first bytes, at
// most 1024 pixels, the rest its pixels), which goes through the pixel
// filters and both tracers.
// Any image must end in result codes, never in a crash, an access out of
// bounds or a run without end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "view/RoDIB.h"
#include "view/RoRasVec.h"

int FuzzRasterTrace(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int depth = (data[0] & 1) ? 8 : 1;
  // Thinning takes passes in proportion to the thinner side over the whole
  // area: a bounded area keeps each input to milliseconds while lines of
  // either depth still reach 64 pixels, across several words.
  constexpr int kMaxPixels = 1024;
  const int width = 1 + data[1] % 64;
  const int height = 1 + data[2] % std::min(64, kMaxPixels / width);
  const uint8_t ops = data[3];
  data += 4;
  size -= 4;
  CRoDIB dib;
  if (dib.CreateNewDIB(depth, width, height, 0) != 0 || !dib.GetPixelBits()) return 0;
  const size_t bytes = size_t(dib.GetLineBytes()) * size_t(height);
  if (size) {
    for (size_t i = 0; i < bytes; ++i) dib.GetPixelBits()[i] = data[i % size];
  }
  static const int modes[] = {0, 1, 2, 3, 4, 5, 6, 20, 21, 50, 7};
  dib.DoDifference(modes[ops % 11], int(ops) - 20);
  if (depth == 8) {
    if (dib.ToMonoChrome(ops & 0x80 ? 200 : 0) != 0) return 0;
  }
  if (dib.GetBitCount() != 1) std::abort();
  switch ((ops >> 4) & 3) {
    case 0: dib.DoThinning(0); break;
    case 1: dib.DoThinning(1); break;
    case 2: dib.DoEdgeDetect(); break;
    default: dib.DoExpansion(); break;
  }
  CRoRasVec tracer(dib.GetBitmapHandle());
  const int edges = tracer.MakePolyPoints(CRoRasVec::kDoubleEdge);
  const int centres = tracer.MakePolyPoints(CRoRasVec::kThin | (ops & 2 ? CRoRasVec::kKeepImage : 0));
  if (edges < 0 || centres < 0) std::abort();
  // Every point lies within the image or on its corners.
  for (const POINT& p : tracer.rGetPolyPoints()) {
    const LONG x = LONG(uint32_t(p.x) & 0x7FFFFFFFu);
    if (x < 0 || x > width + 2 || p.y < 0 || p.y > height + 1) std::abort();
  }
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the view's tests call the
// function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRasterTrace(data, size); }
#endif
