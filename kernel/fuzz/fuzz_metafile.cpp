// Metafile fuzz target: the first byte chooses what the rest is. Even: the
// bytes of an enhanced metafile; odd: those of a Windows metafile, translated
// into an enhanced one. Whatever is accepted is copied, read back and played
// into a small DC through a turning world transform. Damaged records must end
// in refusals, never in a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gdi/wingdi.h"

namespace fuzz_metafile_detail {

void Play(HENHMETAFILE emf) {
  ENHMETAHEADER header{};
  GetEnhMetaFileHeader(emf, sizeof header, &header);
  std::string bits(GetEnhMetaFileBits(emf, 0, nullptr), '\0');
  GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), reinterpret_cast<BYTE*>(bits.data()));
  HENHMETAFILE copy = CopyEnhMetaFileA(emf, nullptr);
  HDC dc = brask::CreateMemoryDC(48, 40);
  const RECT frame{2, 3, 45, 37};
  PlayEnhMetaFile(dc, copy, &frame);
  SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM turn{0.6f, 0.8f, -0.8f, 0.6f, 30, 2};
  SetWorldTransform(dc, &turn);
  PlayEnhMetaFile(dc, emf, &frame);
  DeleteDC(dc);
  DeleteEnhMetaFile(copy);
}

void Enhanced(const uint8_t* data, size_t size) {
  HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(size), data);
  if (emf == nullptr) return;
  Play(emf);
  DeleteEnhMetaFile(emf);
}

void Windows(const uint8_t* data, size_t size) {
  HMETAFILE wmf = SetMetaFileBitsEx(static_cast<UINT>(size), data);
  if (wmf != nullptr) {
    HMETAFILE copy = CopyMetaFileA(wmf, nullptr);
    GetMetaFileBitsEx(copy, 0, nullptr);
    DeleteMetaFile(copy);
    DeleteMetaFile(wmf);
  }
  const METAFILEPICT pict{8, 2000, 1500, nullptr};
  HENHMETAFILE emf = SetWinMetaFileBits(static_cast<UINT>(size), data, nullptr, size % 2 ? &pict : nullptr);
  if (emf == nullptr) return;
  Play(emf);
  DeleteEnhMetaFile(emf);
}

}  // namespace fuzz_metafile_detail

int FuzzMetafile(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  if (data[0] % 2 == 0)
    fuzz_metafile_detail::Enhanced(data + 1, size - 1);
  else
    fuzz_metafile_detail::Windows(data + 1, size - 1);
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzMetafile(data, size); }
#endif
