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

#include "view/RoDIB.h"
#include "view/RoImageFile.h"

namespace fuzz_rasterload_detail {

// One scratch file per process, in memory where the system offers it.
const std::string& ScratchPath(const char* name) {
  static const std::string dir = [] {
    const char* shm = "/dev/shm";
    if (access(shm, W_OK) == 0) return std::string(shm);
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp");
  }();
  static std::string paths[2];
  std::string& p = paths[name[0] == 'o' ? 1 : 0];
  if (p.empty()) p = dir + "/brask-fuzz-raster-" + std::to_string(getpid()) + "-" + name;
  return p;
}

// Images larger than this are read but not written back.
constexpr uint64_t kMaxBytesToWrite = 1u << 22;

}  // namespace fuzz_rasterload_detail

int FuzzRasterLoad(const uint8_t* data, size_t size) {
  using namespace fuzz_rasterload_detail;
  const std::string& in = ScratchPath("in");
  FILE* f = std::fopen(in.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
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
    if (h->biSizeImage <= kMaxBytesToWrite) dib.SaveToFile("DIP", ScratchPath("out").c_str(), nullptr);
  }
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the view's tests, which replay
// several corpora in one program, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzRasterLoad(data, size); }
#endif
