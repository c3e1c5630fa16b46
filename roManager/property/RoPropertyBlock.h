// Property blocks: a fixed run of rows of one property set, filled from a
// drawing record (or a geometry or attribute record) and written back into
// one. Rows are addressed relative to the block; a negative index means all
// of its rows. Every operation stays within the block's own rows.
#pragma once

#include <map>

#include "afx/afxobject.h"
#include "base/roDValue.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"

class CRoDtbRecord;
class CRoFig;
class CRoPropertyItemLineStyle;

class CRoPropertyBlock : public CObject {
 public:
  CRoPropertyBlock() = default;
  ~CRoPropertyBlock() override;
  CRoPropertyBlock(const CRoPropertyBlock&) = delete;
  CRoPropertyBlock& operator=(const CRoPropertyBlock&) = delete;

  CRoProperties* GetProperties() const { return m_pProperties; }
  void SetProperties(CRoProperties* properties) { m_pProperties = properties; }
  int GetFirstItem() const { return m_nFirst; }
  int GetCountItem() const { return m_nCount; }

  int AddItem(CRoPropertyItemEx* item);
  CRoPropertyItemEx* GetItem(int index) const;
  void Remove(int index);
  void Update(int index);
  void Select(int index);

  int GetValue(int index, double* value) const;
  int GetValue(int index, int* value) const;
  int GetValue(int index, CString* value) const;
  int SetValue(int index, double value, int notify);
  int SetValue(int index, int value, int notify);
  int SetValue(int index, const char* text, int notify);
  int IsEmptyValue(int index) const;
  void DeleteValue(int index);

  void SetExpand(int expand, int index);
  void SetCheck(int check, int index);
  void SetPush(int push, int index);
  void SetDisable(int disable, int index);
  void SetReadOnly(int readOnly, int index);
  void SetHide(int hide, int index);
  int GetExpand(int index) const;
  int GetCheck(int index) const;
  int GetPush(int index) const;
  int GetDisable(int index) const;
  int GetReadOnly(int index) const;
  int GetHide(int index) const;
  void SetColor(COLORREF color, int which, int index);
  void SetBkColor(COLORREF color, int which, int index);
  COLORREF GetColor(int which, int index) const;
  COLORREF GetBkColor(int which, int index) const;

  int FindItem(const char* className, int start) const;
  int FindItemEmpty(int start) const;

 protected:
  // Starts the run of rows at the collection's end.
  void Begin(CRoProperties* properties);
  // Appends a row of the block (counted); the row count.
  int Append(CRoPropertyItemEx* item);
  // Appends an embedded block's rows to this block's count.
  void Adopt(int rows) { m_nCount += rows; }
  // The collection index of a row of the block; -1 outside it.
  int Row(int index) const;
  CRoPropertyItem* Data(int index) const;

  // Initial values with notification. A value the row cannot show leaves the
  // row without a value, so that writing back keeps the stored one.
  int Fill(int index, double value);
  int Fill(int index, int value);
  int FillText(int index, const char* text);
  // An angle in degrees, or as degrees, minutes and seconds text.
  void FillAngle(int index, double degrees, int asText);
  // On/off rows from the first onward, one per bit of the word.
  void FillBits(int first, unsigned flags, const uint16_t* bits, int count);
  // The bits of the entered rows set or cleared; 1 when a row was taken.
  int TakeBits(int first, uint16_t* flags, const uint16_t* bits, int count) const;
  // A value list ("2,3") kept as the row's text.
  int FillList(int index, const double* values, int count);
  // A pair of scales: one number when they are equal, else "x,y".
  void FillScales(int index, double x, double y);
  // Scales from the row's text: one number sets both. Each changes only when
  // it differs beyond the scale tolerance; 1 when the row had a text.
  int TakeScales(int index, double* x, double* y) const;
  // The row's text, entered or not; empty without a row.
  CString RowText(int index) const;
  // 1 while a row that could not show its value is as the fill left it.
  int IsUnshown(int index) const;
  // The value of an entered row of the block; 0 when it has none.
  int Take(int index, double* value) const;
  int Take(int index, int* value) const;
  int TakeText(int index, CString* text) const;
  // A row's own state change without notification, when it differs.
  void Hide(int index, int hide) { SetHide(hide, index); }
  // The caller's flags without the reference button.
  static UINT Plain(UINT flags) { return flags & ~0x1u; }
  // A base point; (0, 0) for none.
  static DPoint BaseOf(const DPoint* base) { return base != nullptr ? *base : DPoint{0, 0}; }
  // Group rows: status (flags & ~0x1) | 0x10, conditions flags & 0x2.
  static CRoPropertyItemGroup* MakeGroup(UINT flags, UINT titleId, UINT commentId);
  static CRoPropertyItemEx* MakeEx(int type, UINT status, UINT titleId, UINT commentId = 0);
  // An on/off (onOff 1) or drop-down list over texts or string ids.
  static CRoPropertyItemList* MakeList(int onOff, UINT status, UINT titleId, const char* entries,
                                       UINT commentId = 0);
  static CRoPropertyItemList* MakeList(int onOff, UINT status, UINT titleId, const UINT* ids, int count,
                                       UINT commentId = 0);
  // The drawing's line styles drawn as samples, titled "スタイル".
  static CRoPropertyItemLineStyle* MakeLineStyle(UINT status, CRoFig* fig);
  // Refills a line-style row from the drawing; a style it does not list stays chosen.
  static void RefillLineStyles(CRoPropertyItem* row, CRoFig* fig);

  CRoProperties* m_pProperties = nullptr;
  int m_nFirst = -1;
  int m_nCount = 0;

 private:
  int Filled(int index, int row, int ok);
  std::map<int, CString> m_unshown;
  template <class F>
  void EachRow(int index, F change);
  template <class F>
  int ReadRow(int index, F read) const;
  template <class T>
  int TakeNumber(int index, T* value) const;
};

// A block that keeps the drawing it shows.
class CRoPropertyFigBlock : public CRoPropertyBlock {
 public:
  CRoFig* GetFig() const { return m_pFig; }

 protected:
  CRoFig* m_pFig = nullptr;
};

// A string-table id as a text argument.
inline const char* RoTextId(UINT id) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(id & 0xFFFF)); }
class CRoFig;
// Sizes on paper: the drawing's scale times its unit when the user shows
// attribute sizes on paper, else 1.
double RoPaperFactor(const CRoFig* fig);
// The text of a string-table id or a text.
CString RoText(const char* textOrId);
inline CString RoText(UINT id) { return RoText(RoTextId(id)); }

// A block that shows a record's head and takes nothing back.
class CRoPropertyHeadBlock : public CRoPropertyBlock {
 public:
  int GetValue(CRoDtbRecord*) const { return 0; }
  using CRoPropertyBlock::GetValue;
};

// The storage links of a record.
class CRoPropertyCellHead : public CRoPropertyHeadBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags);
  int SetValue(const CRoDtbRecord& record);
  using CRoPropertyBlock::SetValue;
};

// The layer of a record.
class CRoPropertyRecHead : public CRoPropertyHeadBlock {
 public:
  int Add(CRoProperties* properties, unsigned int flags);
  int SetValue(const CRoDtbRecord& record);
  using CRoPropertyBlock::SetValue;
};
