#include "RoRegistry.h"

#include <cstring>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"

std::string roArchiveBytes(const std::function<void(CArchive&)>& store) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    store(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

namespace {

// Loads obj from bytes; FALSE when the archive fails.
BOOL LoadObject(CObject& obj, std::string bytes) {
  CMemFile file(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    obj.Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// ---------------------------------------------------------------- CRoValueStore

BOOL CRoValueStore::VerifyValue(const char* name) const {
  DWORD type = 0;
  std::string data;
  return QueryValue(name, &type, &data);
}

BOOL CRoValueStore::Read(const char* name, int& value) const {
  DWORD v = 0;
  if (!Read(name, v)) return FALSE;
  value = static_cast<int>(v);
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, DWORD& value) const {
  DWORD type = 0;
  std::string data;
  if (!QueryValue(name, &type, &data) || type != REG_DWORD || data.size() != sizeof(DWORD)) return FALSE;
  std::memcpy(&value, data.data(), sizeof value);
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, double& value) const {
  DWORD type = 0;
  std::string data;
  if (!QueryValue(name, &type, &data) || type != REG_BINARY || data.size() != sizeof(double)) return FALSE;
  std::memcpy(&value, data.data(), sizeof value);
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, CString& value) const {
  DWORD type = 0;
  std::string data;
  if (!QueryValue(name, &type, &data) || (type != REG_SZ && type != REG_EXPAND_SZ)) return FALSE;
  const size_t end = data.find('\0');
  if (end != std::string::npos) data.resize(end);
  value = CString(data.data(), static_cast<int>(data.size()));
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, void* buffer, DWORD size, DWORD* read) const {
  DWORD type = 0;
  std::string data;
  if (buffer == nullptr || !QueryValue(name, &type, &data) || type != REG_BINARY || data.size() > size) return FALSE;
  if (!data.empty()) std::memcpy(buffer, data.data(), data.size());
  if (read != nullptr) *read = static_cast<DWORD>(data.size());
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, CRect& value) const {
  int32_t v[4];
  DWORD got = 0;
  if (!Read(name, v, sizeof v, &got) || got != sizeof v) return FALSE;
  value.SetRect(v[0], v[1], v[2], v[3]);
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, CObject& value) const {
  DWORD type = 0;
  std::string data;
  if (!QueryValue(name, &type, &data) || type != REG_BINARY) return FALSE;
  return LoadObject(value, std::move(data));
}

BOOL CRoValueStore::Read(const char* name, CDWordArray& value) const {
  CDWordArray copy;
  if (!Read(name, static_cast<CObject&>(copy))) return FALSE;
  value.Copy(copy);
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, CStringList& value) const {
  DWORD type = 0;
  std::string data;
  if (!QueryValue(name, &type, &data) || type != REG_BINARY || data.size() > kMaxStringListBytes) return FALSE;
  CStringList copy;
  if (!LoadObject(copy, std::move(data))) return FALSE;
  value.RemoveAll();
  value.AddTail(&copy);
  return TRUE;
}

BOOL CRoValueStore::Read(const char* name, CStringArray& value) const {
  CStringArray copy;
  if (!Read(name, static_cast<CObject&>(copy))) return FALSE;
  value.Copy(copy);
  return TRUE;
}

BOOL CRoValueStore::Write(const char* name, int value) { return Write(name, static_cast<DWORD>(value)); }

BOOL CRoValueStore::Write(const char* name, DWORD value) { return SetValue(name, REG_DWORD, &value, sizeof value); }

BOOL CRoValueStore::Write(const char* name, double value) {
  return SetValue(name, REG_BINARY, &value, sizeof value);
}

BOOL CRoValueStore::Write(const char* name, const char* value) {
  if (value == nullptr) value = "";
  return SetValue(name, REG_SZ, value, static_cast<DWORD>(std::strlen(value) + 1));
}

BOOL CRoValueStore::Write(const char* name, const void* data, DWORD size) {
  return SetValue(name, REG_BINARY, data, size);
}

BOOL CRoValueStore::Write(const char* name, const CRect& value) {
  const int32_t v[4] = {value.left, value.top, value.right, value.bottom};
  return Write(name, v, sizeof v);
}

BOOL CRoValueStore::Write(const char* name, CObject& value) {
  std::string bytes;
  try {
    bytes = roArchiveBytes([&value](CArchive& ar) { value.Serialize(ar); });
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  return Write(name, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// ------------------------------------------------------------------ CRoRegistry

CRoRegistry::CRoRegistry(HKEY root, REGSAM sam)
    : m_hRoot(root != nullptr ? root : HKEY_CURRENT_USER), m_sam(sam != 0 ? sam : KEY_ALL_ACCESS) {}

CRoRegistry::~CRoRegistry() { Close(); }

BOOL CRoRegistry::Open(const char* path) {
  Close();
  HKEY h = nullptr;
  if (RegOpenKeyExA(m_hRoot, path != nullptr ? path : "", 0, m_sam, &h) != ERROR_SUCCESS) return FALSE;
  m_hKey = h;
  return TRUE;
}

BOOL CRoRegistry::Create(const char* path) {
  Close();
  HKEY h = nullptr;
  if (RegCreateKeyExA(m_hRoot, path != nullptr ? path : "", 0, nullptr, REG_OPTION_NON_VOLATILE, m_sam, nullptr, &h,
                      nullptr) != ERROR_SUCCESS)
    return FALSE;
  m_hKey = h;
  return TRUE;
}

void CRoRegistry::Close() {
  if (m_hKey != nullptr) RegCloseKey(m_hKey);
  m_hKey = nullptr;
}

BOOL CRoRegistry::QueryValue(const char* name, DWORD* type, std::string* data) const {
  if (m_hKey == nullptr) return FALSE;
  DWORD size = 0;
  if (RegQueryValueExA(m_hKey, name, nullptr, type, nullptr, &size) != ERROR_SUCCESS) return FALSE;
  data->assign(size, '\0');
  if (RegQueryValueExA(m_hKey, name, nullptr, type, reinterpret_cast<LPBYTE>(data->data()), &size) != ERROR_SUCCESS)
    return FALSE;
  data->resize(size);
  return TRUE;
}

BOOL CRoRegistry::SetValue(const char* name, DWORD type, const void* data, DWORD size) {
  if (m_hKey == nullptr) return FALSE;
  return RegSetValueExA(m_hKey, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

BOOL CRoRegistry::DeleteValue(const char* name) {
  return m_hKey != nullptr && RegDeleteValueA(m_hKey, name) == ERROR_SUCCESS;
}

int CRoRegistry::GetReadOnly(HKEY root, const char* path) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
    // Writable only when a value can really be stored and removed.
    const char probe[] = "\x01RoWriteProbe";
    const DWORD v = 0;
    const bool ok = RegSetValueExA(h, probe, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v) ==
                    ERROR_SUCCESS;
    if (ok) RegDeleteValueA(h, probe);
    RegCloseKey(h);
    return ok ? 0 : 1;
  }
  DWORD disposition = 0;
  if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, &disposition) !=
      ERROR_SUCCESS)
    return 1;
  RegCloseKey(h);
  if (disposition == REG_CREATED_NEW_KEY) RegDeleteTreeA(root, path);
  return 0;
}

BOOL CRoRegistry::CopySubKey(HKEY srcRoot, const char* srcParent, const char* name, HKEY dstRoot,
                             const char* dstParent) {
  if (name == nullptr || *name == '\0') return FALSE;
  HKEY src = nullptr;
  if (RegOpenKeyExA(srcRoot, srcParent != nullptr ? srcParent : "", 0, KEY_READ, &src) != ERROR_SUCCESS) return FALSE;
  CString target = dstParent != nullptr ? dstParent : "";
  if (!target.IsEmpty() && target[target.GetLength() - 1] != '\\') target += '\\';
  target += name;
  HKEY dst = nullptr;
  BOOL ok = FALSE;
  if (RegCreateKeyExA(dstRoot, target, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &dst, nullptr) ==
      ERROR_SUCCESS) {
    ok = RegCopyTreeA(src, name, dst) == ERROR_SUCCESS;
    RegCloseKey(dst);
  }
  RegCloseKey(src);
  return ok;
}

BOOL CRoRegistry::DeleteKey(HKEY root, const char* path) {
  if (path == nullptr || *path == '\0') return FALSE;  // never the whole root
  return RegDeleteTreeA(root, path) == ERROR_SUCCESS;
}

// ------------------------------------------------------------------- CRoElevReg

CRoElevReg* CRoElevReg::GetRunning(BOOL, BOOL) { return nullptr; }

void CRoElevReg::SetParentWindow(HWND) {}

HRESULT CRoElevReg::mRegCopySubKey(HKEY, const char*, const char*, HKEY, const char*) { return E_NOINTERFACE; }

HRESULT CRoElevReg::mRegDeleteKeyTree(HKEY, const char*) { return E_NOINTERFACE; }
