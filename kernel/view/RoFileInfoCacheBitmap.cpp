// The catalog's bitmap entries, kept beside the packed-DIB conversions they use.
#include "figure/RoFileInfoCache.h"
#include "view/RoDIB.h"
#include "view/RoImageFile.h"
#include "win/winglobal.h"

int CRoFileInfoCache::AddInfoEntry(const char* lpszName, HBITMAP hBitmap) {
  if (hBitmap == nullptr) return -10;
  BITMAP bm{};
  if (GetObjectA(hBitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return -11;
  HGLOBAL dib = roImageDDBToDIB(hBitmap, 0, nullptr, DWORD(-1), 0);
  if (dib == nullptr) return -12;
  const SIZE_T size = GlobalSize(dib);
  const void* bytes = GlobalLock(dib);
  int result = -12;
  if (bytes != nullptr && size <= SIZE_T(INT32_MAX))
    result = AddInfoEntryFlags(lpszName, static_cast<long>(size), static_cast<const unsigned char*>(bytes),
                               INFO_COMPRESSED | INFO_PACKED_DIB);
  GlobalUnlock(dib);
  GlobalFree(dib);
  return result;
}

namespace {

// The bitmap is made as large as its header says: a header claiming more
// pixels than a thumbnail has, or (uncompressed) than its entry holds, is damage.
bool PixelsFit(const BITMAPINFOHEADER& h, uint64_t entrySize) {
  const uint64_t stride = CRoDIB::Stride(h.biWidth, h.biBitCount);
  const uint64_t height = h.biHeight < 0 ? 0 - uint64_t(int64_t(h.biHeight)) : uint64_t(h.biHeight);
  const uint64_t pixels = stride * height;
  if (stride == 0 || pixels > (64u << 20)) return false;
  const bool packed = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
  return packed || pixels <= entrySize;
}

}  // namespace

int CRoFileInfoCache::ReadInfo(HBITMAP* pBitmap) {
  if (pBitmap == nullptr) return -2;
  *pBitmap = nullptr;
  int size = 0;
  int result = ReadInfo(&size, nullptr);
  if (result != 0) return result;
  // A catalogued bitmap is a thumbnail: a claim beyond 64 MiB is damage.
  if (size < int(sizeof(BITMAPINFOHEADER)) || size > (64 << 20)) return -3;
  // The block is zero-padded by the largest colour table so that a damaged
  // header never makes the conversion read past it; the conversion copies no
  // more pixels than the block holds.
  const SIZE_T slack = 12 + 4 * 256;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(size) + slack);
  void* bytes = block ? GlobalLock(block) : nullptr;
  if (bytes == nullptr) {
    if (block) GlobalFree(block);
    return -4;
  }
  result = ReadInfo(&size, bytes);
  if (result == 0 && size >= int(sizeof(BITMAPINFOHEADER)) &&
      PixelsFit(*static_cast<const BITMAPINFOHEADER*>(bytes), static_cast<uint64_t>(size)))
    *pBitmap = roImageDIBToDDB(static_cast<const BITMAPINFOHEADER*>(bytes));
  else if (result == 0)
    result = -3;
  GlobalUnlock(block);
  GlobalFree(block);
  return result;
}
