// Version record fuzz target: the bytes are taken as a converter or plug-in
// library whose version record is read from its symbol table without loading
// it, the way the converter and plug-in loaders judge a library before they
// load it: the fixed part, the translation list and every version key the
// loaders ask for. Damaged files must end in failed results, never in a
// crash, a read out of bounds or an allocation the file cannot fill.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "afx/afxstr.h"
#include "base/RoFileVersion.h"
#include "win/winversion.h"

namespace fuzz_versionrecord_detail {

const char* const kKeys[] = {"QoConverterVersion", "QoPluginVersion", "QoAppVersion", "QoCommandVersion",
                             "QoGroupVersion",     "ProductName",     "ProductVersion", "FileDescription"};

}  // namespace fuzz_versionrecord_detail

int FuzzVersionRecord(const uint8_t* data, size_t size) {
  using namespace fuzz_versionrecord_detail;
  const std::string path = brask_fuzz::WriteScratch("module.so", data, size);
  if (path.empty()) return 0;
  CRoFileVersionInfo info(path.c_str());
  VS_FIXEDFILEINFO fixed{};
  info.GetFixedInfo(&fixed);
  int count = 0;
  const DWORD* list = info.GetLangCodeList(&count);
  CString value;
  for (const char* key : kKeys) {
    info.GetValue(key, 0, &value);
    if (list != nullptr && count > 0) info.GetValue(key, list[count - 1], &value);
  }
  // The block of the platform's own reader, asked directly.
  DWORD handle = 0;
  const DWORD blockSize = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (blockSize > 0 && blockSize <= (1u << 20)) {
    std::string block(blockSize, '\0');
    void* out = nullptr;
    UINT len = 0;
    if (GetFileVersionInfoA(path.c_str(), handle, blockSize, block.data())) {
      VerQueryValueA(block.data(), "\\", &out, &len);
      VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &out, &len);
      VerQueryValueA(block.data(), "\\StringFileInfo\\041104b0\\ProductName", &out, &len);
    }
  }
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the base tests, which replay
// the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return FuzzVersionRecord(data, size); }
#endif
