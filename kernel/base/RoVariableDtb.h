// A numbered table of records of varying length in two record stores: one of
// 8-byte index rows and one of the data bytes, back to back in row order.
#pragma once

#include "afx/afxobject.h"
#include "base/RoVirtualMem.h"
#include "win/wintypes.h"

// One index row.
struct VariableRecInfo {
  BYTE kind;       // given by the caller
  BYTE condition;  // bit 0: marked removed
  WORD size;       // bytes of the record's data
  DWORD offset;    // position of the data in the data store
};
static_assert(sizeof(VariableRecInfo) == 8);

class CRoVariableDtb : public CObject {
  DECLARE_DYNCREATE(CRoVariableDtb)

 public:
  enum : BYTE { CONDITION_REMOVED = 0x01 };

  // Data grows by 16 bytes, the index by 4 rows.
  CRoVariableDtb();
  // Growth steps of the data (bytes, at least 16) and the index (rows, at least 4).
  CRoVariableDtb(DWORD dwDataStep, DWORD dwIndexStep);
  ~CRoVariableDtb() override;

  void Serialize(CArchive& ar) override;

  DWORD GetCount() const { return m_dwCount; }
  // Appends a record of at most 65535 bytes; 1 on success.
  int Add(int nKind, const void* pData, DWORD dwSize);
  // The record's bytes inside the data store (borrowed: the next Add may move
  // them); null for an index beyond the count, a removed record or a row that
  // points outside the data.
  void* GetDt(DWORD nIndex, int* pKind, DWORD* pSize);
  // Marks the record removed; it keeps its place until Pack.
  int Remove(int nIndex);
  // Removes the record at once, closing the gap in the data.
  int RemoveAt(int nIndex);
  // Empties the table (0 when it was empty already); the stores keep their memory.
  int RemoveAll();
  // Keeps the first dwCount records (only when fewer than now).
  int SetCount(DWORD dwCount);
  // Removes every record marked removed.
  int Pack();

 protected:
  VariableRecInfo* GetVRecInfo(int nIndex);
  int AddVRecInfo(const VariableRecInfo& info);
  int SetVRecInfoConditionON(int nIndex, BYTE flag);

  DWORD m_dwCount;
  CRoVirtualMem m_IndexDtb;
  CRoVirtualMem m_DataDtb;
  DWORD m_dwDataLength;

 private:
  // The rows 0..count-1 and the data bytes, when both stores reach them.
  VariableRecInfo* Rows();
  BYTE* Data();
};
