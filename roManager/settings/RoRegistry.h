// Settings storage: one value interface over the registry (CRoRegistry) and
// over settings files (CRoProfile), so that the settings objects write and
// read themselves through either.
#pragma once

#include <functional>
#include <string>

#include "afx/afxcoll.h"
#include "afx/afxgeom.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/winreg.h"

class CArchive;

// The bytes that store writes through a storing archive over memory.
std::string roArchiveBytes(const std::function<void(CArchive&)>& store);

// Values by name in the open key or section. Every operation gives nonzero
// on success; a read that fails leaves the caller's variable as it was.
class CRoValueStore {
 public:
  virtual ~CRoValueStore() = default;

  // Opens an existing key or section (0 when missing).
  virtual BOOL Open(const char* path) = 0;
  // Opens the key or section, creating it when missing.
  virtual BOOL Create(const char* path) = 0;
  virtual void Close() = 0;
  virtual BOOL IsOpen() const = 0;

  // The raw value: its type (REG_*) and bytes.
  virtual BOOL QueryValue(const char* name, DWORD* type, std::string* data) const = 0;
  virtual BOOL SetValue(const char* name, DWORD type, const void* data, DWORD size) = 0;
  virtual BOOL DeleteValue(const char* name) = 0;

  BOOL VerifyValue(const char* name) const;

  BOOL Read(const char* name, int& value) const;
  BOOL Read(const char* name, DWORD& value) const;
  BOOL Read(const char* name, double& value) const;
  BOOL Read(const char* name, CString& value) const;
  // A binary value into a buffer: refused when the stored value is longer
  // than the buffer; *read (when given) receives the length copied.
  BOOL Read(const char* name, void* buffer, DWORD size, DWORD* read = nullptr) const;
  BOOL Read(const char* name, CRect& value) const;
  // A binary value holding the object's archive; 0 when missing or when the
  // archive fails (the object may then be partly loaded: load into a copy).
  BOOL Read(const char* name, CObject& value) const;
  BOOL Read(const char* name, CDWordArray& value) const;
  // At most 4096 bytes: a larger value is refused.
  BOOL Read(const char* name, CStringList& value) const;
  BOOL Read(const char* name, CStringArray& value) const;

  BOOL Write(const char* name, int value);
  BOOL Write(const char* name, DWORD value);
  BOOL Write(const char* name, double value);
  BOOL Write(const char* name, const char* value);
  BOOL Write(const char* name, const CString& value) { return Write(name, value.GetString()); }
  BOOL Write(const char* name, const void* data, DWORD size);
  BOOL Write(const char* name, const CRect& value);
  BOOL Write(const char* name, CObject& value);
  BOOL Write(const char* name, CDWordArray& value) { return Write(name, static_cast<CObject&>(value)); }
  BOOL Write(const char* name, CStringList& value) { return Write(name, static_cast<CObject&>(value)); }
  BOOL Write(const char* name, CStringArray& value) { return Write(name, static_cast<CObject&>(value)); }

  // The largest value Read accepts into a string list.
  static constexpr DWORD kMaxStringListBytes = 4096;
};

// Registry access below a root (HKEY_CURRENT_USER by default). The key opened
// by Open or Create stays open until Close or the end of the object.
class CRoRegistry : public CRoValueStore {
 public:
  // A null root means HKEY_CURRENT_USER; sam 0 means full access.
  explicit CRoRegistry(HKEY root = nullptr, REGSAM sam = 0);
  ~CRoRegistry() override;
  CRoRegistry(const CRoRegistry&) = delete;
  CRoRegistry& operator=(const CRoRegistry&) = delete;

  BOOL Open(const char* path) override;
  BOOL Create(const char* path) override;
  void Close() override;
  BOOL IsOpen() const override { return m_hKey != nullptr; }
  HKEY GetKey() const { return m_hKey; }
  HKEY GetRoot() const { return m_hRoot; }

  BOOL QueryValue(const char* name, DWORD* type, std::string* data) const override;
  BOOL SetValue(const char* name, DWORD type, const void* data, DWORD size) override;
  BOOL DeleteValue(const char* name) override;

  // 1 when the key cannot be opened or created with full access (a key made
  // only for the test is deleted again), else 0.
  static int GetReadOnly(HKEY root, const char* path);
  // Copies srcParent\name with its values and subkeys to dstParent\name.
  static BOOL CopySubKey(HKEY srcRoot, const char* srcParent, const char* name, HKEY dstRoot,
                         const char* dstParent);
  // Deletes the key with all its subkeys.
  static BOOL DeleteKey(HKEY root, const char* path);

 private:
  HKEY m_hRoot;
  REGSAM m_sam;
  HKEY m_hKey = nullptr;
};

// The elevated registry helper has no counterpart here: machine-wide keys are
// written directly into the machine root when it is writable
// (CRoRegistry::GetReadOnly tells), so nothing ever elevates.
class CRoElevReg {
 public:
  static BOOL CanElevate() { return FALSE; }
  // Never a running helper.
  static CRoElevReg* GetRunning(BOOL start, BOOL showPrompt);
  static void SetParentWindow(HWND hWnd);
  // E_NOINTERFACE: no helper runs.
  static HRESULT mRegCopySubKey(HKEY srcRoot, const char* srcParent, const char* name, HKEY dstRoot,
                                const char* dstParent);
  static HRESULT mRegDeleteKeyTree(HKEY root, const char* path);
};
