// Drop-down rows whose entries show a sample of what they choose: a block of
// owner-drawn entries between plain text entries, colour lists, pen lists
// and fill patterns. The chosen entry is the row's integer value.
#pragma once

#include <vector>

#include "property/RoPropertyItemEx.h"

class CRoFig;
class CRoTipInfoCtrl;
struct ColorInfo;

class CRoPropertyItemOwnerDrawList : public CRoPropertyItemList {
  DECLARE_DYNCREATE(CRoPropertyItemOwnerDrawList)

 public:
  CRoPropertyItemOwnerDrawList();

  void SetPExCondition(UINT bits) override;
  int RemoveList(int index) override;
  int RemoveList(const char* text) override;
  int AddHead(const char* text, int unique = 0) override;
  int AddTail(const char* text, int unique = 0) override;
  int AddListItem(const char* text, long data) override;
  int InsertListItem(int index, const char* text, long data) override;
  int CalcDroppedItemSize(CDC* dc, int* width, int* height) override;
  void DrawItem(void* drawItem) override;
  // Removes the owner-drawn entries; the entries left all lead.
  virtual void RemoveListAllItem();

  int IsString(int index) const;
  int IsOwnerDraw(int index) const;
  int GetItemCount() const { return m_nItemCount; }
  int GetStringCount() const { return m_nStringCount; }

 protected:
  void SetItemCount(int count) { m_nItemCount = count; }
  // Puts an owner-drawn entry at the end of the block.
  void AddOwnerDrawEntry(const char* text, long data);

  int m_nStringCount = 0;
  int m_nItemCount = 0;
};

class CRoPropertyItemColorList : public CRoPropertyItemOwnerDrawList {
  DECLARE_DYNCREATE(CRoPropertyItemColorList)

 public:
  CRoPropertyItemColorList();
  CRoPropertyItemColorList(UINT status, const DWORD* colors, int count);
  CRoPropertyItemColorList(UINT status, CRoFig* figure, int all);

  // Appends "@CRoPropertyItemColorList@", version 1, the leading count and the chosen colour.
  void Serialize(CArchive& ar) override;
  void RemoveListAllItem() override;
  void DrawItem(void* drawItem) override;
  using CRoPropertyItem::GetColor;

  int SetColorList(const DWORD* colors, int count);
  // The drawing's 256 colours; without all, the trailing repetitions of the last go.
  int SetColorList(CRoFig* figure, int all);
  // The chosen entry's colour (0 for a leading entry); 0 when none is chosen.
  int GetColor(DWORD* color, CString* name = nullptr, long* data = nullptr) const;
  // Chooses the first entry of that colour; 0 when none has it.
  int SetColor(DWORD color);
  int GetColorCount() const { return static_cast<int>(m_colors.size()); }

 private:
  std::vector<DWORD> m_colors;
};

class CRoPropertyItemPenList : public CRoPropertyItemOwnerDrawList {
  DECLARE_DYNCREATE(CRoPropertyItemPenList)

 public:
  CRoPropertyItemPenList();
  CRoPropertyItemPenList(UINT status, CRoFig* figure);
  CRoPropertyItemPenList(UINT status, const char* title, const char* comment);

  void DrawItem(void* drawItem) override;
  int SetPenList(CRoFig* figure);
  int SetPenList(const ColorInfo* info);
  // The colour of pen entry n (0-15); -1 without pen colours.
  long GetPenColor(int pen) const;

 protected:
  int AddPenList(int count);

 private:
  std::vector<DWORD> m_penColors;  // only when the drawing does not use pen-and-colour mode
};

// Rows whose samples the drawing kernel draws for a drawing; the entries of
// the owner-drawn block carry the style number they choose, and a style the
// list does not show can be chosen all the same (pending).
class CRoPropertyItemStyle : public CRoPropertyItemOwnerDrawList {
  DECLARE_DYNCREATE(CRoPropertyItemStyle)

 public:
  CRoPropertyItemStyle();
  CRoPropertyItemStyle(UINT status, const char* title, const char* comment);
  CRoPropertyItemStyle(CRoFig* figure, UINT status, const char* title, const char* comment);

  int SetValue(int value) override;
  int RemoveList(int index) override;
  void RemoveListAllItem() override;
  using CRoPropertyItemOwnerDrawList::RemoveList;
  using CRoPropertyItemOwnerDrawList::SetValue;

  void SetFig(CRoFig* figure) { m_pFig = figure; }
  CRoFig* GetFig() const { return m_pFig; }

  // The style number of an owner-drawn entry (0 for others); a negative
  // index means the pending style, else the chosen entry.
  int GetStyleNo(int index) const;
  // The list index of that style number; -1 when the list does not show it.
  int FindStyle(int style) const;
  // Chooses the entry of that style, or keeps the style pending. 1.
  int SelectStyle(int style);
  int GetPending() const { return m_nPending; }

 protected:
  // An owner-drawn entry of that style; refused past the table's room.
  int AddStyleEntry(const char* name, int style);
  int HasRoom() const { return static_cast<int>(m_styles.size()) < m_nMaxStyles; }

  CRoFig* m_pFig = nullptr;
  std::vector<int> m_styles;
  int m_nPending = -1;
  int m_nMaxStyles = 64;
};

class CRoPropertyItemTipStyle : public CRoPropertyItemStyle {
  DECLARE_DYNCREATE(CRoPropertyItemTipStyle)

 public:
  CRoPropertyItemTipStyle();
  CRoPropertyItemTipStyle(CRoTipInfoCtrl* tips, unsigned short ends, UINT status, const char* title,
                          const char* comment);

  void DrawItem(void* drawItem) override;
  // Tip 0, the system tips the table uses (all: every one) and its user
  // tips in use; at most 64 entries.
  int AddList(CRoTipInfoCtrl* tips, int all);
  int ChangeList(CRoTipInfoCtrl* tips, int all);
  void SetTip(unsigned short ends) { m_wEnds = ends; }
  unsigned short GetTip() const { return m_wEnds; }
  int GetStyle(unsigned short* tip, int index = -1) const;

 private:
  unsigned short m_wEnds = 0x3;
};

class CRoPropertyItemPointStyle : public CRoPropertyItemStyle {
  DECLARE_DYNCREATE(CRoPropertyItemPointStyle)

 public:
  CRoPropertyItemPointStyle();
  CRoPropertyItemPointStyle(CRoFig* figure, UINT status, const char* title, const char* comment, int all = 0,
                            int sixteen = 0);

  void DrawItem(void* drawItem) override;
  // Markers 0-5 (sixteen: 0-15) that the drawing uses (all: every one).
  int AddList(CRoFig* figure, int all, int sixteen = 0);
  int ChangeList(CRoFig* figure, int all, int sixteen = 0);
  int GetStyle(int* marker, int index = -1) const;

 private:
  int m_nOffered = 6;
};

class CRoPropertyItemFillStyleList : public CRoPropertyItemEx {
  DECLARE_DYNCREATE(CRoPropertyItemFillStyleList)

 public:
  CRoPropertyItemFillStyleList();
  explicit CRoPropertyItemFillStyleList(UINT status);
  CRoPropertyItemFillStyleList(const CRoPropertyItemFillStyleList& other) = default;

  void DrawItem(void* drawItem) override;
};
