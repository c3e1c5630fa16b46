// Registry file fuzz target: the bytes are imported as a registry file
// (REGEDIT4, version 5.00 in UTF-16, UTF-8 or code page 932 text) into a
// registry of the fuzzer's own, which is exported again and emptied after
// each input. Damaged files must be refused whole with an error, never end in
// a crash, a hang, a read out of bounds or an allocation the bytes cannot fill.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "win/winreg.h"

int FuzzRegImport(const uint8_t* data, size_t size) {
  const std::string path = brask_fuzz::WriteScratch("import.reg", data, size);
  if (path.empty()) return 0;
  if (brask::RegImportFile(path.c_str()) != ERROR_SUCCESS) return 0;
  // What was imported is written out in both forms.
  const std::string out = brask_fuzz::Scratch() + "/export.reg";
  brask::RegExportKey(HKEY_CURRENT_USER, nullptr, out.c_str(), size % 2 ? brask::kRegEdit5 : brask::kRegEdit4);
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) RegDeleteTreeA(root, nullptr);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the platform's tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registry = brask_fuzz::UseScratchRegistry();
  (void)registry;
  return FuzzRegImport(data, size);
}
#endif
