// Key and menu file fuzz target: the bytes are read as a key file (".kmf")
// and as a menu file (".tmf") the way the customising dialogs read them, and
// what was read is saved back into a copy of the file, whose other sections
// the writer carries over. The same bytes are then the blocks of fixed ids
// and the command history that the manager reads from the registry at start.
// Damaged files must end in failed loads with a reason, damaged blocks in
// empty maps, never in a crash, a hang or a read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "command/RoCommandManager.h"
#include "afx/afxstr.h"
#include "ui/uimenu.h"
#include "win/winreg.h"

namespace fuzz_keymenu_detail {

// The bytes as the "FixedMap" values, read by a start of the manager.
void ReadFixedMap(CRoCommandManager* manager, const uint8_t* data, size_t size) {
  const CString path = roCommandFixedMapRegistryPath();
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  for (const char* name : {"Cmd", "Bar", "CmdHistory"})
    RegSetValueExA(key, name, 0, REG_BINARY, data, static_cast<DWORD>(size));
  RegSetValueExA(key, "ActiveApp", 0, REG_BINARY, data, static_cast<DWORD>(size < 8 ? size : 8));
  RegCloseKey(key);
  manager->InitInstance();
  RegDeleteTreeA(HKEY_CURRENT_USER, path);
}

}  // namespace fuzz_keymenu_detail

int FuzzKeyMenu(const uint8_t* data, size_t size) {
  CRoCommandManager* manager = roGetCommandManager();
  CString error;
  const std::string keys = brask_fuzz::WriteScratch("keys.kmf", data, size);
  if (!keys.empty()) {
    if (HACCEL accel = manager->LoadCommandAccel(keys.c_str(), nullptr, &error)) {
      manager->SaveCommandAccel(keys.c_str(), "Saved Keys", accel, &error);
      DestroyAcceleratorTable(accel);
    }
    if (HACCEL accel = manager->LoadCommandAccel(keys.c_str(), "Saved Keys", &error)) DestroyAcceleratorTable(accel);
  }
  const std::string menus = brask_fuzz::WriteScratch("menus.tmf", data, size);
  if (!menus.empty()) {
    if (HMENU menu = manager->LoadCommandMenu(menus.c_str(), nullptr, &error)) {
      manager->SaveCommandMenu(menus.c_str(), "Saved Menu", menu, &error);
      DestroyMenu(menu);
    }
    if (HMENU menu = manager->LoadCommandMenu(menus.c_str(), "Saved Menu", &error)) DestroyMenu(menu);
  }
  fuzz_keymenu_detail::ReadFixedMap(manager, data, size);
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the command tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registry = brask_fuzz::UseScratchRegistry();
  (void)registry;
  return FuzzKeyMenu(data, size);
}
#endif
