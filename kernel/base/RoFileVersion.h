// Version information of a module file: its fixed version numbers and its
// named string values per language and code page.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "win/wintypes.h"

struct tagVS_FIXEDFILEINFO;

class CRoFileVersionInfo : public CObject {
 public:
  explicit CRoFileVersionInfo(const char* path = nullptr);
  ~CRoFileVersionInfo() override;
  CRoFileVersionInfo(const CRoFileVersionInfo&) = delete;
  CRoFileVersionInfo& operator=(const CRoFileVersionInfo&) = delete;

  // 1 when the file has version information with a translation list.
  int Attach(const char* path);
  void Detach();

  const CString& GetPath() const { return m_strPath; }
  // Pairs of language (low 16 bits) and code page (high 16 bits).
  const DWORD* GetLangCodeList(int* count = nullptr) const;
  int GetFixedInfo(tagVS_FIXEDFILEINFO* info) const;
  // translation 0 tries each translation of the file in turn.
  int GetValue(const char* name, DWORD translation, CString* value = nullptr) const;

 private:
  void Release();
  // The n bytes at p lie inside the block.
  bool InBlock(const void* p, size_t n) const;

  CString m_strPath;
  BYTE* m_pBlock = nullptr;
  const DWORD* m_pTransList = nullptr;
  int m_nTransCount = 0;
  DWORD m_nBlockSize = 0;
};
