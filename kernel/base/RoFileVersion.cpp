#include "base/RoFileVersion.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "win/winversion.h"

CRoFileVersionInfo::CRoFileVersionInfo(const char* path) {
  // The version services here leave the floating-point state alone, so
  // there is nothing to reset before reading.
  if (path != nullptr) Attach(path);
}

CRoFileVersionInfo::~CRoFileVersionInfo() { Detach(); }

void CRoFileVersionInfo::Release() {
  delete[] m_pBlock;
  m_pBlock = nullptr;
  m_pTransList = nullptr;
  m_nTransCount = 0;
  m_nBlockSize = 0;
}

void CRoFileVersionInfo::Detach() {
  Release();
  m_strPath.Empty();
}

bool CRoFileVersionInfo::InBlock(const void* p, size_t n) const {
  if (m_pBlock == nullptr || p == nullptr) return false;
  auto at = reinterpret_cast<uintptr_t>(p);
  auto begin = reinterpret_cast<uintptr_t>(m_pBlock);
  return at >= begin && at - begin <= m_nBlockSize && n <= m_nBlockSize - (at - begin);
}

int CRoFileVersionInfo::Attach(const char* path) {
  Release();
  m_strPath = path;
  if (m_strPath.IsEmpty()) return 0;
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(m_strPath, &handle);
  if (size == 0) return 0;
  m_pBlock = new BYTE[size];
  m_nBlockSize = size;
  if (!GetFileVersionInfoA(m_strPath, handle, size, m_pBlock)) {
    Release();
    return 0;
  }
  void* list = nullptr;
  UINT length = 0;
  // The list must lie inside the block, whole and aligned, to be read as words.
  if (!VerQueryValueA(m_pBlock, "\\VarFileInfo\\Translation", &list, &length) || length < sizeof(DWORD) ||
      !InBlock(list, length) || reinterpret_cast<uintptr_t>(list) % alignof(DWORD) != 0) {
    Release();
    return 0;
  }
  m_pTransList = static_cast<const DWORD*>(list);
  m_nTransCount = static_cast<int>(length / sizeof(DWORD));
  return 1;
}

const DWORD* CRoFileVersionInfo::GetLangCodeList(int* count) const {
  if (count) *count = m_nTransCount;
  return m_pTransList;
}

int CRoFileVersionInfo::GetFixedInfo(VS_FIXEDFILEINFO* info) const {
  if (m_pBlock == nullptr || info == nullptr) return 0;
  void* root = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(m_pBlock, "\\", &root, &length) || length == 0 || !InBlock(root, length)) return 0;
  std::memcpy(info, root, length < sizeof(VS_FIXEDFILEINFO) ? length : sizeof(VS_FIXEDFILEINFO));
  return 1;
}

int CRoFileVersionInfo::GetValue(const char* name, DWORD translation, CString* value) const {
  if (value) value->Empty();
  if (m_pBlock == nullptr || m_nTransCount == 0 || name == nullptr) return 0;
  if (translation == 0) {
    for (int i = 0; i < m_nTransCount; ++i)
      if (m_pTransList[i] != 0 && GetValue(name, m_pTransList[i], value)) return 1;
    return 0;
  }
  CString key;
  key.Format("\\StringFileInfo\\%04x%04x\\%s", (unsigned)(translation & 0xFFFFu), (unsigned)(translation >> 16), name);
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(m_pBlock, key, &text, &length) || !InBlock(text, 1)) return 0;
  // The text ends at its terminating zero, and never beyond the block.
  auto begin = static_cast<const char*>(text);
  size_t room = m_nBlockSize - static_cast<size_t>(begin - reinterpret_cast<const char*>(m_pBlock));
  const void* zero = std::memchr(begin, 0, room);
  if (zero == nullptr) return 0;
  if (value) value->SetString(begin, static_cast<int>(static_cast<const char*>(zero) - begin));
  return 1;
}
