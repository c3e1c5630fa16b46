// Printer record fuzz target: the bytes are read as the stored 356-byte
// printer record. A record that is not sound must read as the defaults; a
// record read never carries device handles, always has a terminated name and
// reads back unchanged from its own bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "printer/RoPrinterInfo.h"

int FuzzPrinterInfo(const uint8_t* data, size_t size) {
  const CRoPrinterInfo r = CRoPrinterInfo::FromBytes(data, size);
  const PrinterInfo* p = r;
  if (r.hDevNames != 0 || r.hDevMode != 0) std::abort();
  if (std::memchr(p->szDeviceName, 0, sizeof p->szDeviceName) == nullptr) std::abort();
  if (r.iScaleMode < 0 || r.iScaleMode > 3 || r.nPrintWidthScale < 0) std::abort();
  const CRoPrinterInfo again = CRoPrinterInfo::FromBytes(p, sizeof(PrinterInfo));
  if (std::memcmp(static_cast<const PrinterInfo*>(again), p, sizeof(PrinterInfo)) != 0) std::abort();
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the printer tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPrinterInfo(data, size); }
#endif
