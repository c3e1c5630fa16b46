// A drawing's table of line styles: named dash patterns of up to eight
// dash-and-gap pairs, each based on one of the seven base line types, and
// their conversion into the bit patterns that the drawing context draws with.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoPtrArray.h"
#include "database/RoFigBase.h"

class CArchive;
class CRoGdiTables;

#pragma pack(push, 1)
struct LinePitchPair {
  float dash;  // millimetres at display size
  float gap;
};

// A dash pattern; count 0 is a solid line.
struct LinePitch {
  uint8_t count;  // pairs in use, 0 to 8
  LinePitchPair pair[8];
};
#pragma pack(pop)

static_assert(sizeof(LinePitch) == 65, "a dash pattern is 65 bytes");

class CRoLineStyle : public CObject {
  DECLARE_SERIAL(CRoLineStyle)

 public:
  enum : DWORD { FLAG_USED = 1u << 12 };
  enum : int { BASE_COUNT = 7 };

  CRoLineStyle();
  CRoLineStyle(const CRoLineStyle& other);
  CRoLineStyle& operator=(const CRoLineStyle& other);
  ~CRoLineStyle() override;

  void Serialize(CArchive& ar) override;

  const CString& GetName() const { return m_strName; }
  // A null or empty name is refused (0).
  int SetName(const char* name);
  WORD GetStyleNo() const { return m_nStyleNo; }
  void SetStyleNo(WORD number) { m_nStyleNo = number; }
  DWORD GetFlags() const { return m_dwFlags; }

  // A base line type is its own base; another style its stored base when
  // that is a base line type, else 0 (solid).
  WORD GetBaseNo() const;
  void SetBaseNo(WORD number) { m_nBaseNo = number; }
  // The name of base line type 0 to 6; empty for other numbers.
  static CString GetBaseName(int number);
  int IsReserved() const { return m_nStyleNo < BASE_COUNT; }

  int GetPitch(LinePitch* target) const;
  // Null makes the pattern solid; a count above 8 is cut to 8.
  int SetPitch(const LinePitch* source);
  operator LinePitch*() { return &m_pitch; }
  int GetDivision() const { return m_pitch.count; }
  // No pair in use has both a dash and a gap above 0.
  int IsSolid() const;

  // Non-zero marks the style used and counts one use; zero clears both.
  void SetUsed(int used);
  int IsUsed() const { return (m_dwFlags & FLAG_USED) != 0; }
  DWORD GetUsedCount() const { return m_nUsed; }

 private:
  CString m_strName;
  WORD m_nStyleNo = 0;
  DWORD m_dwFlags = 0;
  LinePitch m_pitch;
  WORD m_nBaseNo = 0;
  DWORD m_nUsed = 0;
};

class CRoLineStyleCtrl : public CRoFigEntity {
  DECLARE_SERIAL(CRoLineStyleCtrl)

 public:
  CRoLineStyleCtrl();
  explicit CRoLineStyleCtrl(CRoFig* pFig);
  CRoLineStyleCtrl(const CRoLineStyleCtrl& other);
  CRoLineStyleCtrl& operator=(const CRoLineStyleCtrl& other);
  ~CRoLineStyleCtrl() override;

  void Serialize(CArchive& ar) override;

  int Copy(const CRoLineStyleCtrl& other);
  int Update(const CRoLineStyleCtrl& other);

  // The new index, or -1 for a duplicate name, a taken number or no free number.
  int Add(const CRoLineStyle& style, int number);
  int Remove(int index);
  int Swap(int index1, int index2);
  int SetStyle(int number, const CRoLineStyle& style);

  CRoLineStyle* GetStyle(int number) const;
  CRoLineStyle* GetStyle(const char* name) const;
  int GetIndex(int number) const;
  int GetIndex(const char* name) const;
  CRoLineStyle* GetAt(int index) const;
  CRoLineStyle* operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_aStyle.GetSize()); }

  int PutUndoRec(int kind, const CRoLineStyle* style, int number);
  int PutUndoRecAdd(int index);
  int PutUndoRecRemove(int index);

  // Loads every style slot of the context: solid, then each style's pattern
  // at scale pixels per millimetre (the figure's screen resolution when the
  // scale is not above 0). 0 without a context or a positive scale.
  int UpdateGdi(CRoGdiTables* gdi, double scale);

  int SetUseStyle(int bActive);
  int Modify();

 private:
  CRoPtrArray<CRoLineStyle*> m_aStyle;
};

// Adds the seven base line types a new figure starts with, each only when
// neither its name nor its number is in the table yet. The number added.
int roLineStyleAddBaseTypes(CRoLineStyleCtrl& table);
