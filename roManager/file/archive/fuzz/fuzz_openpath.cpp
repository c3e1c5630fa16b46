// Open-path fuzz target: the bytes are a name to open, classified as a
// local path, an archive member or an HTTP address, and as an address alone.
#include <cstddef>
#include <cstdint>
#include <string>

#include "file/archive/RoVirtualFile.h"

int FuzzOpenPath(const uint8_t* data, size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  const std::string text = name.substr(0, name.find('\0'));
  CRoVirtualFile file;
  file.SetPath(text.c_str());
  CString first, second;
  int port = 0;
  file.ParseProtcolString(&first, &second, &port);
  file.IsVirtualFile();
  file.IsInternetFile();
  roParseHttpUrl(text.c_str(), &first, &second, &port);
  return 0;
}

#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzOpenPath(data, size); }
#endif
