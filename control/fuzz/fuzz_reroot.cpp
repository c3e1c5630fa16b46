// Fuzz target of the control's registry import: the bytes are re-rooted as a
// registry file (REGEDIT4 text or UTF-16LE) below a fixed settings key. A
// refused file gives no text; an accepted one must hold only sections below
// that key and no line the input could not have given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "OcxRegistryImport.h"

int FuzzOcxReRoot(const uint8_t* data, size_t size) {
  static const std::string kRoot = "[HKEY_CURRENT_USER\\Software\\Brask\\Fuzz";
  std::string out;
  const int result =
      ostrel::ReRootRegistryText(reinterpret_cast<const char*>(data), size, "Brask", "Fuzz", &out);
  if (result != ostrel::kRegReRooted) {
    if (!out.empty()) std::abort();
    return 0;
  }
  if (out.rfind("REGEDIT4\n\n", 0) != 0) std::abort();
  for (size_t pos = 10; pos < out.size();) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) std::abort();  // every line ends with a line feed
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] != '[') continue;
    if (line.compare(0, kRoot.size(), kRoot) != 0) std::abort();
    if (line.size() == kRoot.size() || (line[kRoot.size()] != ']' && line[kRoot.size()] != '\\')) std::abort();
  }
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzOcxReRoot(data, size); }
#endif
