// Named binary blocks kept with a drawing: the block (a growable byte store
// with a name and condition bits), the figure's table of blocks, and a list of
// numbered variable-length records laid over one block.
#pragma once

#include "afx/afxstr.h"
#include "afx/afxtempl.h"
#include "base/RoPtrArray.h"
#include "base/RoVirtualMem.h"
#include "database/RoFigBase.h"
#include "win/wintypes.h"

class CArchive;

class CRoExtraData : public CRoVirtualMem {
  DECLARE_DYNCREATE(CRoExtraData)

 public:
  enum : DWORD {
    COND_NO_SAVE = 0x1,  // lives only in memory
    COND_NO_COMPRESS_ON_SAVE = 0x2,
    COND_COMPRESSED = 0x400,  // stored body is in compressed parts
  };
  enum : DWORD {
    PART_SIZE = 32768,  // content bytes per compressed part
    PART_BUFFER_SIZE = 33456,
    ZCMP_MARKER = 0x706D435A,  // "ZCmp"
  };

  // Record size 1, growth step 1024 bytes, empty, unnamed.
  CRoExtraData();
  CRoExtraData(const CRoExtraData& other);
  CRoExtraData& operator=(const CRoExtraData& other);
  ~CRoExtraData() override;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  const CString& GetName() const { return m_strName; }
  // 0 for a null or empty name.
  int SetName(const char* lpszName);

  DWORD GetCondition() const { return m_dwCondition; }
  void SetCondition(DWORD dwCondition) { m_dwCondition = dwCondition; }
  int IsNoSave() const { return (m_dwCondition & COND_NO_SAVE) != 0; }
  void SetNoSave(int bOn = 1) { SetBit(COND_NO_SAVE, bOn); }
  int IsNoCompressOnSave() const { return (m_dwCondition & COND_NO_COMPRESS_ON_SAVE) != 0; }
  void SetNoCompressOnSave(int bOn = 1) { SetBit(COND_NO_COMPRESS_ON_SAVE, bOn); }

  // Where the block's stored form began when it was last written; 0 after reading.
  ULONGLONG GetArchiveSeek() const { return m_ullArchiveSeek; }

  // Stored size of an archive string: length + 1, + 3 or + 7.
  static DWORD GetStockSize(const CString& str);

 protected:
  void SetBit(DWORD dwBit, int bOn) {
    if (bOn)
      m_dwCondition |= dwBit;
    else
      m_dwCondition &= ~dwBit;
  }
  BYTE* ContentPtr();
  void StoreBody(CArchive& ar, bool bCompress);
  void LoadBody(CArchive& ar, DWORD dwSize, bool bCompressed);
  [[noreturn]] void Fail(int nCause);

  CString m_strName;
  DWORD m_dwCondition = 0;
  DWORD m_dwReserved = 0;
  ULONGLONG m_ullArchiveSeek = 0;
  // Records per step as read, when the memory grows by less; 0: the step.
  DWORD m_dwStoredStepCount = 0;
};

class CRoExtraDataCtrl : public CRoFigEntity {
  DECLARE_DYNCREATE(CRoExtraDataCtrl)

 public:
  CRoExtraDataCtrl();
  explicit CRoExtraDataCtrl(CRoFig* pFig);
  // Copies every block in order; the figure comes along.
  CRoExtraDataCtrl(const CRoExtraDataCtrl& other);
  CRoExtraDataCtrl& operator=(const CRoExtraDataCtrl& other);
  ~CRoExtraDataCtrl() override;

  void Serialize(CArchive& ar) override;
  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  INT_PTR GetSize() const { return m_arData.GetSize(); }
  // Index of the first block of that name; -1 when none.
  int GetIndex(const char* lpszName) const;
  CRoExtraData* GetData(const char* lpszName) const;
  // The named block, added empty at the end when missing; null for an empty name.
  CRoExtraData* GetDataEx(const char* lpszName);
  // Appends a new empty unnamed block; its index, -1 when it cannot be made.
  int Add();
  // Appends a copy; -1 (nothing added) when a block of that name exists.
  int Add(const CRoExtraData& data);
  // Throws CInvalidArgException* outside the table.
  CRoExtraData& operator[](INT_PTR nIndex) const;
  // Deletes the block at the index, or every block for -1.
  void Remove(INT_PTR nIndex);

 protected:
  int Append(CRoExtraData* pData);
  void CopyFrom(const CRoExtraDataCtrl& other);

  CRoPtrArray<CRoExtraData*> m_arData;
};

// Head of one record of a variable list.
struct ExtraRecHead {
  DWORD dwNo;
  DWORD dwSize;   // data bytes behind the head
  DWORD dwFlags;  // FLAG_REMOVED
  DWORD dwBack;   // bytes from the previous record's head; 0 for the first
  enum : DWORD { FLAG_REMOVED = 0x10 };
};
static_assert(sizeof(ExtraRecHead) == 16, "stored record head");

// Numbered variable-length records over one block. Data pointers stay valid
// until the next Allocate, Add or Pack.
class CRoExtraDataVariable : public CObject {
  DECLARE_DYNCREATE(CRoExtraDataVariable)

 public:
  enum : DWORD { HEAD_SIZE = 16 };

  CRoExtraDataVariable() = default;
  explicit CRoExtraDataVariable(CRoExtraData* pData) { Attach(pData); }

  void AssertValid() const override;
  void Dump(CDumpContext& dc) const override;

  // 1 when bound; a block that is too short becomes an empty list, one that
  // does not begin with "Variable" is refused (0).
  int Attach(CRoExtraData* pData);
  void Detach() { m_pData = nullptr; }
  CRoExtraData* GetExtraData() const { return m_pData; }

  int GetCount() const;
  POSITION GetHeadPosition() const;
  POSITION GetTailPosition() const;
  void* GetNext(POSITION& pos, DWORD* pdwSize = nullptr) const;
  void* GetPrev(POSITION& pos, DWORD* pdwSize = nullptr) const;
  void* GetData(DWORD dwNo, DWORD* pdwSize = nullptr) const;
  // Number of the record whose data this is; 0 when none.
  DWORD GetNo(const void* pData) const;

  // Appends a record of dwSize bytes; number 0 asks for a new one. The
  // record's number, 0 on failure.
  DWORD Allocate(void*& pData, DWORD dwSize, DWORD dwNo = 0);
  DWORD Add(const void* pData, DWORD dwSize, DWORD dwNo = 0);
  int Remove(DWORD dwNo);
  int RemoveRec(ExtraRecHead* pHead);
  void Pack();

 protected:
  BYTE* Base() const;
  DWORD UsedSize() const;
  // Offset of the valid head at dwOff, 0 when none fits in the block.
  DWORD ValidHead(DWORD dwOff) const;
  DWORD NextLive(DWORD dwOff, bool bIncludeSelf) const;
  DWORD PrevLive(DWORD dwOff, bool bIncludeSelf) const;
  DWORD FindLive(DWORD dwNo) const;
  DWORD LowestFreeNo(DWORD dwFrom) const;
  void FindLast();
  void InitHead();
  void SetLiveCount(DWORD dwCount);

  CRoExtraData* m_pData = nullptr;
  DWORD m_dwNextNo = 0;   // remembered free number; 0: search from 1
  DWORD m_dwLastOff = 0;  // physical last record; 0 when none
};
