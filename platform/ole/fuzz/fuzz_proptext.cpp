// Saved control properties fuzz target: the bytes are parsed as a property
// text; what parses must format back into a text that parses to the same
// properties. Damaged texts must be refused, never end in a crash, a hang, a
// read out of bounds or an allocation beyond the format's bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ole/olectl.h"

int FuzzPropText(const uint8_t* data, size_t size) {
  brask::CPropertyText text;
  if (!text.Parse(reinterpret_cast<const char*>(data), size)) return 0;
  const std::string once = text.Format();
  brask::CPropertyText again;
  if (!again.Parse(once.data(), once.size()) || again.Format() != once || again.Count() != text.Count()) std::abort();
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the platform's tests, which
// replay the corpus, call the parser's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzPropText(data, size); }
#endif
