// Line-end tips: the built-in tips, the user tips of a drawing (element chains
// drawn around the origin, start shape then end shape) and their table with
// the sizes at which tips are drawn.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoPtrArray.h"
#include "base/roDValue.h"
#include "elements/RoElemArray.h"
#include "database/RoFigBase.h"

class CArchive;
class CRoDtb;
struct MarkData;

// Called for each element of a shape (continuation slots passed over): slot
// index, slot kind, the slot in place, the caller's parameter.
typedef int (*RoTipLoopProc)(int index, int kind, const DtElem* elem, long param);

class CRoTipInfo : public CRoElemArray {
  DECLARE_SERIAL(CRoTipInfo)

 public:
  enum : uint32_t {
    FLAG_FIXED = 1u << 7,
    FLAG_CIRCLE = 1u << 8,
    FLAG_USED = 1u << 12,
    FLAG_SELUSED = 1u << 13,
  };
  // How the end shape follows from the start shape.
  enum : int { SYM_ROTATE = 0, SYM_MIRROR = 1, SYM_NONE = 2 };

  CRoTipInfo();
  CRoTipInfo(const CRoTipInfo& other);
  CRoTipInfo& operator=(const CRoTipInfo& other);
  ~CRoTipInfo() override;

  void Serialize(CArchive& ar) override;

  // Number, symmetry, flags, end start and reserved bytes to their initial
  // values; name and chain stay.
  void Construct();

  const CString& GetName() const { return m_strName; }
  // A null or empty name is refused (0).
  int SetName(const char* name);
  int GetNo() const { return m_nTipNo; }
  void SetNo(int number) { m_nTipNo = number; }

  void SetUsed(int on) { SetFlag(FLAG_USED, on); }
  int IsUsed() const { return (m_dwFlags & FLAG_USED) != 0; }
  void SetSelUsed(int on) { SetFlag(FLAG_SELUSED, on); }
  int IsSelUsed() const { return (m_dwFlags & FLAG_SELUSED) != 0; }
  void SetFixed(int on) { SetFlag(FLAG_FIXED, on); }
  int IsFixed() const { return (m_dwFlags & FLAG_FIXED) != 0; }
  // Non-zero: circle kind; zero: arrow kind.
  void SetKind(int circle) { SetFlag(FLAG_CIRCLE, circle); }
  int IsKindArrow() const { return (m_dwFlags & FLAG_CIRCLE) == 0; }
  int IsKindCircle() const { return (m_dwFlags & FLAG_CIRCLE) != 0; }
  void SetSymmetry(int symmetry) { m_nSymmetry = symmetry; }
  int GetSymmetry() const { return m_nSymmetry; }
  DWORD GetFlags() const { return m_dwFlags; }
  int GetEndStart() const { return m_nEndStart; }

  // Slot count of the start shape (bEnd 0, *pIndex 0) or of the end shape
  // (*pIndex its first slot; 0 when there is none).
  int GetTipCount(int bEnd, int* pIndex = nullptr) const;
  // The shape's slot count with its first kind and slot, for reading in place.
  int RefTipDt(int bEnd, const short** kinds, const DtElem** elems) const;
  void DelTipDt(int bEnd);
  // Builds the end shape from the start shape; the new end start or -1.
  int BuildEntTip();

  // Copies the shape into target (replacing its content); 0 for an empty shape.
  int GetTipDt(CRoElemArray& target, int bEnd) const;
  // Puts a copy of source in place of the shape.
  int SetTipDt(const CRoElemArray& source, int bEnd);

  // Calls proc for each element of the shape; a non-zero result is kept, a
  // negative one also stops. The last non-zero result, or 0.
  int LoopTip(RoTipLoopProc proc, long param, int bEnd) const;

  // Empties the store and writes each element of the shape as one record
  // (a rectangle as a closed polyline); 0 for an empty shape or an element
  // that has no record kind.
  int GetTipDt(CRoDtb& dtb, int bEnd) const;
  // Puts the store's points, lines, arcs, ellipses and polylines in place of the shape.
  int SetTipDt(CRoDtb& dtb, int bEnd);
  // Copies up to 8 slots and kinds into the mark data (its count is left to
  // the caller); 1 when the whole shape fit, 0 when cut or empty.
  int GetTipDt(MarkData* mark, int bEnd) const;
  // The chain becomes the mark data's slots (the whole tip; bEnd is not used).
  int SetTipDt(const MarkData* mark, int bEnd);

  // Scales every element about the origin.
  void ZoomTip(double sx, double sy);

 private:
  void SetFlag(DWORD bit, int on) { m_dwFlags = on ? (m_dwFlags | bit) : (m_dwFlags & ~bit); }
  // Appends every element of source (slots [from, to)); 1 when all were taken.
  int AppendChain(const CRoElemArray& source, int from, int to);

  CString m_strName;
  int m_nTipNo = 0;
  int m_nSymmetry = 0;
  DWORD m_dwFlags = 0;
  int m_nEndStart = -1;
  uint8_t m_reserved[16];
};

#pragma pack(push, 1)
// The sizes and offered built-in tips of a drawing's tip table, as stored.
struct TipInfoBlock {
  uint32_t tipUsed;  // bit n-1: built-in tip n is offered
  float arrow[2];    // length and width of arrow-kind tips
  float circle;      // size of circle-kind tips
  uint8_t reserved[64];
};
#pragma pack(pop)
static_assert(sizeof(TipInfoBlock) == 80, "the tip table block is 80 bytes");

class CRoTipInfoCtrl : public CRoFigEntity {
  DECLARE_SERIAL(CRoTipInfoCtrl)

 public:
  // Kinds of tips as GetTipKind reports them.
  enum : int { KIND_ARROW = -1, KIND_CIRCLE = -2 };

  CRoTipInfoCtrl();
  explicit CRoTipInfoCtrl(CRoFig* pFig);
  CRoTipInfoCtrl(const CRoTipInfoCtrl& other);
  CRoTipInfoCtrl& operator=(const CRoTipInfoCtrl& other);
  ~CRoTipInfoCtrl() override;

  void Serialize(CArchive& ar) override;
  void Construct() {}

  // Deep copies of the other table's tips and block, and its figure link.
  int Copy(const CRoTipInfoCtrl& other);
  // One undo record of the whole table, then Copy.
  int Update(const CRoTipInfoCtrl& other);

  // The new index, or -1 for a duplicate name, a taken number (1 to 255) or
  // no free number (any other number is chosen in 16 to 255).
  int Add(const CRoTipInfo& tip, int number);
  int Remove(int index);
  int Swap(int index1, int index2);
  // Copies chain, name, symmetry, flags and end start, keeping the number.
  int SetTipInfo(int number, const CRoTipInfo& tip);

  CRoTipInfo* GetTipInfo(int number) const;
  CRoTipInfo* GetTipInfo(const char* name) const;
  int GetIndex(int number) const;
  int GetIndex(const char* name) const;
  CRoTipInfo* GetAt(int index) const;
  CRoTipInfo* operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_aTip.GetSize()); }

  // The built-in name for 0 to 15, else null.
  static const char* GetSysTipName(int number);
  const char* GetTipName(int number) const;
  // KIND_ARROW or KIND_CIRCLE; 0 when there is no such tip.
  int GetTipKind(int number) const;
  // Whether the tip is offered for selection (1 for numbers below 1).
  int TipUsed(int number) const;
  DWORD GetTipUsedFlag() const { return m_block.tipUsed; }
  void SetTipUsedFlag(DWORD flags) { m_block.tipUsed = flags; }

  // Arrow size (length cx, width cy).
  void GetTipSize(DSize* size) const;
  // Circle size.
  double GetTipSize() const { return m_block.circle; }
  // Refused (0) below the geometry tolerance; bRescale scales the user tips
  // of the matching kind about the origin.
  int SetTipSize(const DSize* size, int bRescale);
  int SetTipSize(double size, int bRescale);

  // Kind 3 keeps the current tip and the new one (tip2); 2 and 5 the one tip.
  int PutUndoRec(int kind, const CRoTipInfo* tip, int number, const CRoTipInfo* tip2);
  int PutUndoRecAdd(int index);
  int PutUndoRecUpdate(int index, const CRoTipInfo* newTip);

  // Clears every used mark and counts the uses (the current line tips too when bActive).
  int SetUseStyle(int bActive);
  int Modify() { return SetUseStyle(1); }

 private:
  // The upgrade of older drawings moves the block out of the header.
  friend class CRoVersionModify;
  TipInfoBlock m_block;
  CRoPtrArray<CRoTipInfo*> m_aTip;
};
