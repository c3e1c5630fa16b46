// Store of fixed-size records numbered from 0 that grows when a record beyond
// its end is touched. A small store lives in one 10240-byte heap block; a
// larger one moves into a temporary file ("VMEM" prefix) mapped into memory
// and grows by remapping it. A store can instead be bound to an existing file.
// A record pointer stays valid only until the next request that may grow or
// remap the store: keep record numbers, never pointers, across such requests.
#pragma once

#include "afx/afxobject.h"
#include "win/wintypes.h"

struct _SECURITY_ATTRIBUTES;

// The system calls of a store, replaceable per store so that each failing
// step can be provoked.
struct RoVirtualMemCalls {
  HANDLE (*CreateFile)(LPCSTR name, DWORD access, DWORD share, _SECURITY_ATTRIBUTES* sa, DWORD creation,
                       DWORD flags, HANDLE templ);
  HANDLE (*CreateFileMapping)(HANDLE file, _SECURITY_ATTRIBUTES* sa, DWORD protect, DWORD sizeHigh, DWORD sizeLow,
                              LPCSTR name);
  LPVOID (*MapViewOfFile)(HANDLE mapping, DWORD access, DWORD offHigh, DWORD offLow, SIZE_T bytes);
  BOOL (*UnmapViewOfFile)(LPCVOID base);
  BOOL (*FlushViewOfFile)(LPCVOID base, SIZE_T bytes);
  void* (*AllocBlock)(size_t bytes);
  void (*FreeBlock)(void* block);
  // The system's calls.
  static const RoVirtualMemCalls& System();
};

class CRoVirtualMem : public CObject {
  DECLARE_DYNCREATE(CRoVirtualMem)

 public:
  enum : DWORD { HEAP_BLOCK_SIZE = 10240 };
  enum {
    ERR_MAP_CREATE = 1001,
    ERR_MAP_VIEW = 1002,
    ERR_GROW_CREATE = 1004,
    ERR_GROW_RECREATE = 1005,
    ERR_GROW_REVIEW = 1006,
    ERR_GROW_REMAPPED = 1007,
  };

  // Record size 1, commit size 512 bytes, temporary, remapable.
  CRoVirtualMem();
  // Record size (0 taken as 1) and records per growth step (below 1: 100).
  CRoVirtualMem(DWORD dwRecordSize, int nCount);
  // A permanent store bound to the existing file lpszPath (at most 523
  // bytes); nothing is opened until the first request.
  CRoVirtualMem(const char* lpszPath, DWORD dwRecordSize, int nCount, DWORD dwOffsetPos, int bRemapable);
  ~CRoVirtualMem() override;
  CRoVirtualMem(const CRoVirtualMem&) = delete;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // New record size (0 keeps it) and records per step (below 1 keeps them);
  // empties the store's size and requests one step.
  int Init(DWORD dwRecordSize, int nCount);

  DWORD GetRecordSize() const { return m_dwRecordSize; }
  DWORD GetMappingSize() const { return m_dwMappingSize; }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetOffsetPos() const { return m_dwOffsetPos; }
  void SetOffsetPos(DWORD dwOffsetPos) { m_dwOffsetPos = dwOffsetPos; }
  int IsPermanent() const { return m_bPermanent; }
  int IsRemapable() const { return m_bRemapable; }
  DWORD GetCommitRecordCount() const { return m_dwCommitSize / m_dwRecordSize; }
  const char* GetPathName() const { return m_szPathName; }

  int GetLastMemoryError() const { return m_nLastMemoryError; }
  void SetLastMemoryError(int nError) { m_nLastMemoryError = nError; }
  void ResetLastMemoryError() { m_nLastMemoryError = 0; }

  // Sets the store up (heap block, or the permanent file mapped); null on failure.
  void* GetBasePtr();
  // The record, growing the store to reach it; null for a negative index or
  // a failed request.
  void* GetPtr(int nIndex);
  void* operator[](int nIndex) { return GetPtr(nIndex); }
  // The record without growing: null when it is not inside the mapping.
  const void* GetCPtr(int nIndex) const;
  // Copies one record out of / into the store (growing it); 0 on failure.
  int GetRecord(int nIndex, void* pBuffer);
  int SetRecord(int nIndex, const void* pBuffer);
  // Empties the size and requests dwBytes: on success the size is dwBytes.
  int SetSize(DWORD dwBytes);
  // Remaps a file store to the commit multiple just above dwBytes (a store on
  // its heap block is left alone); 1 on success.
  int SetMappingSize(DWORD dwBytes);

  // Copies record layout, reachable bytes and size of the other store.
  CRoVirtualMem& operator=(const CRoVirtualMem& other);

  // Hands this temporary store's file and mapping, zeroed, to the store
  // `to`, which must have the same layout and calls and hold no memory yet:
  // it starts as empty as a new store, without a new file or first-touch
  // page faults. This store is left without memory. 1 on success; 0 (this
  // store on its heap block, permanent or read-only) with nothing changed.
  int MoveMemoryTo(CRoVirtualMem& to);

  // Replaces the system calls of this store (null: the system's).
  void SetCalls(const RoVirtualMemCalls* pCalls);

 protected:
  // Makes at least dwBytes reachable; 1 on success.
  int Mapping(DWORD dwBytes);

  char m_szPathName[524];
  HANDLE m_hFile;
  HANDLE m_hMapping;
  BYTE* m_pBase;
  DWORD m_dwCommitSize;
  DWORD m_dwMappingSize;
  DWORD m_dwRecordSize;
  DWORD m_dwOffsetPos;
  int m_bPermanent;
  int m_bRemapable;
  DWORD m_dwSize;
  int m_nLastMemoryError;
  // Bytes from the start that may have been written, beyond m_dwSize when
  // the size was emptied; MoveMemoryTo zeroes no more than these.
  DWORD m_dwDirty;

 private:
  void NoteDirty(DWORD dwBytes) {
    if (dwBytes > m_dwDirty) m_dwDirty = dwBytes;
  }
  bool OnHeap() const { return m_pBase != nullptr && m_hMapping == nullptr; }
  int OpenFile();
  int MapFirst(DWORD dwBytes);
  int Grow(DWORD dwBytes);
  // The bytes the view and the mapping object of a mapping size reach.
  DWORD ViewBytes(DWORD dwMap) const;
  void AdviseView(BYTE* pView, DWORD dwBytes);
  void* RecordAt(int nIndex, bool bGrow);

  const RoVirtualMemCalls* m_pCalls;
};
