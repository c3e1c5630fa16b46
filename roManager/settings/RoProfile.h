// The settings file: the container of system settings (".SLF") and user
// settings (".UPF") with the same value interface as the registry.
//
// Stored form (little-endian, archive forms):
//   header, 64 bytes:  0  owner name (class name of the settings object),
//                         NUL-padded, at most 59 bytes
//                     60  u32 data version of the owner
//   sections:          count (WORD, or 0xFFFF + DWORD), then per section its
//                      name (archive string) and a count of values, per value
//                      its name, u32 type (REG_*), u32 offset and u32 length
//                      of its bytes in the data block
//   data block:        u32 length, then the bytes of every value in order
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RoRegistry.h"

class CRoProfile : public CRoValueStore {
 public:
  static constexpr int kHeaderSize = 64;
  static constexpr int kOwnerSize = 60;

  CRoProfile(const char* owner, DWORD version);
  ~CRoProfile() override = default;

  // Replaces the contents with those of the file: 1 on success; 0 (contents
  // unchanged) when the file cannot be read, is damaged or truncated, belongs
  // to another owner or to another major version (high word).
  int Load(const char* path);
  // Writes the whole container; the file is replaced only when complete.
  int Save(const char* path) const;
  // The same as bytes (the file's image).
  std::string SaveBytes() const;
  int LoadBytes(const std::string& bytes);

  const CString& GetOwner() const { return m_owner; }
  DWORD GetDataVersion() const { return m_version; }
  // The version stored in the last file loaded.
  DWORD GetLoadedVersion() const { return m_loadedVersion; }

  // Sections stand for keys: Open needs the section, Create adds it.
  BOOL Open(const char* section) override;
  BOOL Create(const char* section) override;
  void Close() override { m_current = -1; }
  BOOL IsOpen() const override { return m_current >= 0; }

  BOOL QueryValue(const char* name, DWORD* type, std::string* data) const override;
  BOOL SetValue(const char* name, DWORD type, const void* data, DWORD size) override;
  BOOL DeleteValue(const char* name) override;

  int GetSectionCount() const { return static_cast<int>(m_sections.size()); }

 private:
  struct Value {
    CString name;
    DWORD type = REG_NONE;
    std::string data;
  };
  struct Section {
    CString name;
    std::vector<Value> values;
  };
  int FindSection(const char* name) const;
  const Value* FindValue(const char* name) const;

  CString m_owner;
  DWORD m_version;
  DWORD m_loadedVersion = 0;
  std::vector<Section> m_sections;
  int m_current = -1;
};

// Where a settings object lives: a settings file (owner, version, section)
// when a path is given, else its registry key below HKEY_CURRENT_USER.
struct RoSettingsPlace {
  const char* path;
  CString registryKey;
  const char* owner;
  DWORD version;
  const char* section;
};
// Runs read over the file's section or the registry key; 0 when either is missing.
int roReadSettings(const RoSettingsPlace& place, const std::function<int(const CRoValueStore&)>& read);
// Runs write into a new file (replacing the old one when complete) or the registry key.
int roWriteSettings(const RoSettingsPlace& place, const std::function<int(CRoValueStore&)>& write);
