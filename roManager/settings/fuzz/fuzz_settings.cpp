// Settings fuzz target: the bytes are read as a user settings file (".UPF")
// and as a system settings file (".SLF"), through the settings objects that
// load them; the values found are then stored in the registry and read back
// from there, as the settings blocks of a registry that another program (or
// a damaged disk) wrote. Damaged files and values must leave the settings as
// they were, never end in a crash, a read out of bounds or an allocation the
// bytes cannot fill.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzScratch.h"
#include "settings/RoProfile.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"

namespace fuzz_settings_detail {

// A store that answers from the settings file after storing each value it is
// asked for in the registry and reading it back from there.
class ThroughRegistry : public CRoValueStore {
 public:
  ThroughRegistry(const CRoProfile& file, CRoRegistry& registry) : m_file(file), m_registry(registry) {}
  BOOL Open(const char*) override { return FALSE; }
  BOOL Create(const char*) override { return FALSE; }
  void Close() override {}
  BOOL IsOpen() const override { return TRUE; }
  BOOL QueryValue(const char* name, DWORD* type, std::string* data) const override {
    DWORD t = 0;
    std::string d;
    if (m_file.QueryValue(name, &t, &d)) m_registry.SetValue(name, t, d.data(), static_cast<DWORD>(d.size()));
    return m_registry.QueryValue(name, type, data);
  }
  BOOL SetValue(const char*, DWORD, const void*, DWORD) override { return FALSE; }
  BOOL DeleteValue(const char*) override { return FALSE; }

 private:
  const CRoProfile& m_file;
  CRoRegistry& m_registry;
};

template <class Settings, class ReadFile>
void ReadSettings(const std::string& bytes, const char* fileName, const CString& key, ReadFile readFile) {
  // The settings file by its path, then by its bytes.
  const std::string path = brask_fuzz::WriteScratch(fileName, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    bytes.size());
  Settings fromFile;
  if (!path.empty()) readFile(fromFile, path.c_str());
  CRoProfile file(Settings::kOwner, Settings::kVersion);
  if (!file.LoadBytes(bytes) || !file.Open(Settings::kFileSection)) return;
  Settings fromBytes;
  fromBytes.Read(file);
  // The same values as registry blocks: read through the store, then by the
  // settings object's own registry load.
  {
    CRoRegistry registry;
    if (!registry.Create(key)) return;
    ThroughRegistry store(file, registry);
    Settings fromStore;
    fromStore.Read(store);
  }
  Settings fromRegistry;
  readFile(fromRegistry, nullptr);
  CRoRegistry::DeleteKey(HKEY_CURRENT_USER, key);
}

}  // namespace fuzz_settings_detail

int FuzzSettings(const uint8_t* data, size_t size) {
  using namespace fuzz_settings_detail;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadSettings<CRoUserProperty>(bytes, "fuzz.UPF", CRoUserProperty::GetRegistryPath(),
                                [](CRoUserProperty& s, const char* path) { s.Load(path); });
  ReadSettings<CRoSystemEnv>(bytes, "fuzz.SLF", CRoSystemEnv::GetRegistryPath(),
                             [](CRoSystemEnv& s, const char* path) { s.ReadFile(path); });
  return 0;
}

// The fuzzer's entry, in the fuzz program only: the settings tests, which
// replay the corpus, call the reader's function by its own name.
#ifdef BRASK_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registry = brask_fuzz::UseScratchRegistry();
  (void)registry;
  return FuzzSettings(data, size);
}
#endif
