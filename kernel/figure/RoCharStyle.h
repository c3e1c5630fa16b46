// A drawing's table of named character styles, and the helpers that every
// numbered drawing table shares: automatic numbers in a range, the bound on a
// stored entry count and the undo hook.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoPtrArray.h"
#include "database/roDtbRecord.h"
#include "database/RoFigBase.h"

class CArchive;

// Undo kinds of single-entry records.
enum : int { RO_FIG_UNDO_ADD = 2, RO_FIG_UNDO_UPDATE = 3, RO_FIG_UNDO_REMOVE = 5 };

// Whether undo records the table's changes now: the table has a figure whose
// undo control is on with its undo file open.
int roFigTableUndoRecording(const CRoFigBase* table);

// Puts an undo record of one entry (kind, a copy of the entry, its number).
// 1 when recorded, else 0.
int roFigTablePutUndo(CRoFigBase* table, int kind, const CObject* entry, int number);

class CRoCharStyle : public CObject {
  DECLARE_SERIAL(CRoCharStyle)

 public:
  // Use-mask bits.
  enum : uint32_t {
    USE_PEN = 1u << 0,
    USE_COLOR = 1u << 1,
    USE_VBASE = 1u << 3,
    USE_HBASE = 1u << 4,
    USE_FONT = 1u << 5,
    USE_HLINE = 1u << 6,
    USE_DIR = 1u << 7,
    USE_HEIGHT = 1u << 16,
    USE_WIDTH = 1u << 17,
    USE_DIST = 1u << 18,
    USE_SLOPE = 1u << 19,
    USE_SLANT = 1u << 20,
    USE_LINEDIST = 1u << 21,
  };

  CRoCharStyle();
  // Copies name, number, mask, settings and used count; not the reserved bytes.
  CRoCharStyle(const CRoCharStyle& other);
  CRoCharStyle& operator=(const CRoCharStyle& other);
  ~CRoCharStyle() override;

  void Serialize(CArchive& ar) override;

  const CString& GetName() const { return m_strName; }
  // A null or empty name is refused (0) and the old one kept.
  int SetName(const char* name);
  WORD GetStyleNo() const { return m_nStyleNo; }
  void SetStyleNo(WORD number) { m_nStyleNo = number; }
  DWORD GetAttr() const { return m_dwAttr; }
  void SetAttr(DWORD mask) { m_dwAttr = mask; }

  void UsePen(int on) { SetBit(USE_PEN, on); }
  int IsUsePen() const { return IsBit(USE_PEN); }
  void UseColor(int on) { SetBit(USE_COLOR, on); }
  int IsUseColor() const { return IsBit(USE_COLOR); }
  void UseVBase(int on) { SetBit(USE_VBASE, on); }
  int IsUseVBase() const { return IsBit(USE_VBASE); }
  void UseHBase(int on) { SetBit(USE_HBASE, on); }
  int IsUseHBase() const { return IsBit(USE_HBASE); }
  void UseFont(int on) { SetBit(USE_FONT, on); }
  int IsUseFont() const { return IsBit(USE_FONT); }
  void UseHLine(int on) { SetBit(USE_HLINE, on); }
  int IsUseHLine() const { return IsBit(USE_HLINE); }
  void UseDir(int on) { SetBit(USE_DIR, on); }
  int IsUseDir() const { return IsBit(USE_DIR); }
  void UseHeight(int on) { SetBit(USE_HEIGHT, on); }
  int IsUseHeight() const { return IsBit(USE_HEIGHT); }
  void UseWidth(int on) { SetBit(USE_WIDTH, on); }
  int IsUseWidth() const { return IsBit(USE_WIDTH); }
  void UseDist(int on) { SetBit(USE_DIST, on); }
  int IsUseDist() const { return IsBit(USE_DIST); }
  void UseSlope(int on) { SetBit(USE_SLOPE, on); }
  int IsUseSlope() const { return IsBit(USE_SLOPE); }
  void UseSlant(int on) { SetBit(USE_SLANT, on); }
  int IsUseSlant() const { return IsBit(USE_SLANT); }
  void UseLineDist(int on) { SetBit(USE_LINEDIST, on); }
  int IsUseLineDist() const { return IsBit(USE_LINEDIST); }

  operator ChrInfo*() { return &m_info; }
  // Masked: only the fields of set use bits are written (the direction bit
  // replaces bit 0 of the option only). 0 for null.
  int GetChrInfo(ChrInfo* target, int masked) const;
  // The reverse copy; masked, the underline is never taken.
  int SetChrInfo(const ChrInfo* source, int masked);
  // Doubles match within 0.001; the underline is not compared.
  int IsEqual(const ChrInfo* other, int masked) const;

  // Non-zero counts one more use, zero resets the count.
  void SetUsed(int used);
  int IsUsed() const { return m_nUsed != 0; }
  DWORD GetUsedCount() const { return m_nUsed; }

 private:
  void SetBit(DWORD bit, int on) { m_dwAttr = on ? (m_dwAttr | bit) : (m_dwAttr & ~bit); }
  int IsBit(DWORD bit) const { return (m_dwAttr & bit) != 0; }

  CString m_strName;
  WORD m_nStyleNo = 0;
  DWORD m_dwAttr = 0;
  ChrInfo m_info;
  uint8_t m_reserved[16];
  DWORD m_nUsed = 0;
};

class CRoCharStyleCtrl : public CRoFigEntity {
  DECLARE_SERIAL(CRoCharStyleCtrl)

 public:
  CRoCharStyleCtrl();
  explicit CRoCharStyleCtrl(CRoFig* pFig);
  CRoCharStyleCtrl(const CRoCharStyleCtrl& other);
  CRoCharStyleCtrl& operator=(const CRoCharStyleCtrl& other);
  ~CRoCharStyleCtrl() override;

  void Serialize(CArchive& ar) override;

  // Deep copies of the other table's entries, numbers, slots and figure link.
  int Copy(const CRoCharStyleCtrl& other);
  // One undo record of the whole table, then Copy.
  int Update(const CRoCharStyleCtrl& other);

  // The new index, or -1 for a duplicate name, a taken number or no free number.
  int Add(const CRoCharStyle& style, int number);
  // Index >= count: 0; negative: empties the table.
  int Remove(int index);
  int Swap(int index1, int index2);
  // 0 when there is no entry with that number.
  int SetStyle(int number, const CRoCharStyle& style);

  CRoCharStyle* GetStyle(WORD number) const;
  CRoCharStyle* GetStyle(const char* name) const;
  int GetIndex(int number) const;
  int GetIndex(const char* name) const;
  CRoCharStyle* GetAt(int index) const;
  CRoCharStyle* operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_aStyle.GetSize()); }

  // Slot 1 (dimension text) when bDim, else slot 0.
  int GetActiveIndex(int bDim) const;
  int SetActiveIndex(int index, int bDim);
  int GetActiveNo(int bDim) const;
  int SetActiveNo(int number, int bDim);

  int PutUndoRec(int kind, const CRoCharStyle* style, int number);
  int PutUndoRecAdd(int index);
  int PutUndoRecRemove(int index);

  // Counts the uses of every style (the current slots too when bActive).
  int SetUseStyle(int bActive);
  // Brings character records in line with their styles and counts them.
  int Modify();

 private:
  CRoPtrArray<CRoCharStyle*> m_aStyle;
  int m_nActive[2] = {-1, -1};
};
