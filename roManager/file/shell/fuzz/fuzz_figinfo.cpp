// "FigInfo" fuzz target: the bytes are a catalog's drawing summary block.
#include <cstddef>
#include <cstdint>

#include "file/shell/RoPreviewBmpEx.h"

int FuzzFigInfo(const uint8_t* data, size_t size) {
  RoFigInfo info{};
  info.records = -7;
  const int rc = CRoPreviewBmpEx::ReadFigInfo(data, size, &info);
  // A refused block leaves the caller's record alone.
  if (rc != 0 && info.records != -7) __builtin_trap();
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzFigInfo(data, size); }
#endif
