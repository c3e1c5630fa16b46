// A drawing's table of fonts: each entry names a system font by face name, or
// with an empty face name the built-in vector font, with style flags and a
// code page. Character settings refer to an entry by its number.
#pragma once

#include <cstdint>

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "base/RoPtrArray.h"
#include "database/RoFigBase.h"

class CArchive;

class CRoFontStyle : public CObject {
  DECLARE_SERIAL(CRoFontStyle)

 public:
  enum : DWORD {
    FLAG_BOLD = 1u << 0,
    FLAG_ITALIC = 1u << 1,
    FLAG_UNDERLINE = 1u << 2,
    FLAG_STRIKEOUT = 1u << 3,
    FLAG_TWICE = 1u << 8,
    FLAG_SHIFTJIS = 1u << 9,
    FLAG_TWICESPACE = 1u << 10,
    FLAG_DETAILED = 1u << 11,
    FLAG_USED = 1u << 12,
  };

  // The installed font found for a face name.
  struct SysFont {
    char face[32];
    BYTE charSet;
    BYTE pitchAndFamily;
  };

  CRoFontStyle();
  // Copies name, number, flags and code page; the face name is set again so
  // that the copy looks its font up itself.
  CRoFontStyle(const CRoFontStyle& other);
  CRoFontStyle& operator=(const CRoFontStyle& other);
  ~CRoFontStyle() override;

  void Serialize(CArchive& ar) override;

  WORD GetStyleNo() const { return m_nStyleNo; }
  void SetStyleNo(WORD number) { m_nStyleNo = number; }
  int IsReserved() const { return m_nStyleNo == 0; }
  const CString& GetStoredName() const { return m_strName; }
  int SetName(const char* name);
  const CString& GetFaceName() const { return m_strFaceName; }
  // Stores the face name and looks the installed font up again.
  int SetFaceName(const char* face);
  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD flags) { m_dwFlags = flags; }

  void SetBold(int on) { SetBit(FLAG_BOLD, on); }
  int IsBold() const { return IsBit(FLAG_BOLD); }
  void SetItalic(int on) { SetBit(FLAG_ITALIC, on); }
  int IsItalic() const { return IsBit(FLAG_ITALIC); }
  void SetUnderLine(int on) { SetBit(FLAG_UNDERLINE, on); }
  int IsUnderLine() const { return IsBit(FLAG_UNDERLINE); }
  void SetStrikeOut(int on) { SetBit(FLAG_STRIKEOUT, on); }
  int IsStrikeOut() const { return IsBit(FLAG_STRIKEOUT); }
  void SetTwice(int on) { SetBit(FLAG_TWICE, on); }
  int IsTwice() const { return IsBit(FLAG_TWICE); }
  void SetShiftJIS(int on) { SetBit(FLAG_SHIFTJIS, on); }
  int IsShiftJIS() const { return IsBit(FLAG_SHIFTJIS); }
  void SetTwiceSpace(int on) { SetBit(FLAG_TWICESPACE, on); }
  int IsTwiceSpace() const { return IsBit(FLAG_TWICESPACE); }
  void SetDetailed(int on) { SetBit(FLAG_DETAILED, on); }
  int IsDetailed() const { return IsBit(FLAG_DETAILED); }
  void SetUsed(int on) { SetBit(FLAG_USED, on); }
  int IsUsed() const { return IsBit(FLAG_USED); }

  // A system font rather than the vector font.
  int IsTrueType() const { return !m_strFaceName.IsEmpty(); }
  // 932 for the vector font, else the stored code page.
  int GetCodePage() const;
  int SetCodePage(WORD codePage);
  int IsValid() const;
  int IsVertical() const;
  int IsVariablePitch() const;
  int IsFixedPitch() const;
  BYTE GetCharSet() const { return m_sysFont.charSet; }
  int IsMBCSFont();
  // The font used in place of a missing one, vertical or horizontal.
  static CString GetSubFaceName(const char* face);

  // Flags 0: the stored name; bit 0 the face (or "(Vector)"), bit 1 the style
  // letters, bit 2 the code page's language.
  CString GetName(unsigned flags = 0) const;
  bool operator==(const CRoFontStyle& other) const;
  bool operator!=(const CRoFontStyle& other) const { return !(*this == other); }

 private:
  void SetBit(DWORD bit, int on) { m_dwFlags = on ? (m_dwFlags | bit) : (m_dwFlags & ~bit); }
  int IsBit(DWORD bit) const { return (m_dwFlags & bit) != 0; }

  CString m_strName;
  CString m_strFaceName;
  WORD m_nStyleNo = 0;
  DWORD m_dwFlags = 0;
  WORD m_nCodePage = 0;
  SysFont m_sysFont;
  int m_bFound = 0;
};

class CRoFontStyleCtrl : public CRoFigEntity {
  DECLARE_SERIAL(CRoFontStyleCtrl)

 public:
  CRoFontStyleCtrl();
  explicit CRoFontStyleCtrl(CRoFig* pFig);
  CRoFontStyleCtrl(const CRoFontStyleCtrl& other);
  CRoFontStyleCtrl& operator=(const CRoFontStyleCtrl& other);
  ~CRoFontStyleCtrl() override;

  void Serialize(CArchive& ar) override;

  int Copy(const CRoFontStyleCtrl& other);
  int Update(const CRoFontStyleCtrl& other);

  // The new index, or -1 for a taken number or no free number.
  int Add(const CRoFontStyle& style, int number);
  int Remove(int index);
  int Swap(int index1, int index2);
  int SetStyle(int number, const CRoFontStyle& style);

  CRoFontStyle* GetStyle(int number) const;
  // By the composed name for flags 3.
  CRoFontStyle* GetStyle(const char* name) const;
  int GetIndex(int number) const;
  int GetIndex(const char* name) const;
  CRoFontStyle* GetAt(int index) const;
  CRoFontStyle* operator[](int index) const;
  int GetCount() const { return static_cast<int>(m_aStyle.GetSize()); }

  int PutUndoRec(int kind, const CRoFontStyle* style, int number);
  int PutUndoRecAdd(int index);
  int PutUndoRecRemove(int index);

  int SetUseStyle(int bActive);
  int Modify() { return SetUseStyle(1); }

 private:
  CRoPtrArray<CRoFontStyle*> m_aStyle;
};
