// A memory file whose storage is a record store, so that an archive can read
// or write the bytes of a store as if they were a file. The store is not
// owned; closing or detaching fixes the store's size at the file's length.
#pragma once

#include "afx/afxfile.h"

class CRoVirtualMem;
class CString;

class CRoMemFile : public CMemFile {
  DECLARE_DYNCREATE(CRoMemFile)

 public:
  // A plain memory file (grow step 1024 bytes) without a store.
  CRoMemFile();
  explicit CRoMemFile(CRoVirtualMem* pVirtualMem);
  ~CRoMemFile() override;

  // Takes the store as storage: position 0, length the store's size. A null
  // pointer only records that there is no store.
  void Attach(CRoVirtualMem* pVirtualMem);
  // Fixes the store's size at the file's length and drops the store (null
  // without one). Afterwards the file may only be closed or destroyed.
  CRoVirtualMem* Detach();
  CRoVirtualMem* GetVirtualMem() const { return m_pVirtualMem; }

  void Close() override;
  // A null name throws CInvalidArgException*.
  void SetFilePath(LPCTSTR lpszNewName) override;

  // One line from *ppPos up to pEnd (the last byte, inclusive), without its
  // line end; *ppPos moves behind the line end, or becomes null when the scan
  // reached the end. 0 when *ppPos is null or beyond pEnd.
  static int ReadString(CString& rString, const char** ppPos, const char* pEnd);

 protected:
  BYTE* Alloc(SIZE_T nBytes) override;
  BYTE* Realloc(BYTE* lpMem, SIZE_T nBytes) override;
  void Free(BYTE* lpMem) override;

  CRoVirtualMem* m_pVirtualMem;

 private:
  BYTE* StoreBuffer(SIZE_T nBytes);
  void ReleaseStore();
};
