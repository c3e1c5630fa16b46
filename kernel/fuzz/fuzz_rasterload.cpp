// Raster reader fuzz target: the bytes are read as a BMP or DIP file by both
// readers (the free function and the bitmap object); an image that loads is
// checked against its own header and written out again as DIP. Whatever the
// readers refuse must end in a result code with nothing left behind, never in
// a crash, a read or write out of bounds, or an allocation the file cannot fill.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"

namespace fuzz_rasterload_detail {

// Images larger than this are read but not written back.
constexpr uint64_t kMaxBytesToWrite = 1u << 22;

}  // namespace fuzz_rasterload_detail

int FuzzRasterLoad(const uint8_t* data, size_t size) {
  using namespace fuzz_rasterload_detail;
  const std::string in = brask_fuzz::WriteScratch("raster-in", data, size);
  if (in.empty()) return 0;
  int code = 0;
  if (HBITMAP bm = roImageReadFile(in.c_str(), &code)) {
    DIBSECTION ds{};
    if (GetObjectA(bm, sizeof ds, &ds) != int(sizeof ds) || ds.dsBm.bmBits == nullptr) std::abort();
    DeleteObject(bm);
  }
  CRoDIB dib;
  if (dib.LoadFromFile(in.c_str(), nullptr) == 0 && dib.GetPixelBits()) {
    const BITMAPINFOHEADER* h = dib.GetBitmapInfoHeader();
    if (h->biWidth < 1 || h->biSizeImage != dib.GetLineBytes() * uint32_t(std::abs(h->biHeight))) std::abort();
    // Every pixel can be read.
    dib.GetPixel(h->biWidth - 1, std::abs(h->biHeight) - 1);
    if (h->biSizeImage <= kMaxBytesToWrite) dib.SaveToFile("DIP", (brask_fuzz::Scratch() + "/raster-out").c_str(), nullptr);
  }
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the view's tests, which replay
// several corpora in one program, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRasterLoad(data, size); }
#endif
