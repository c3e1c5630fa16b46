// Drop-down rows whose entries show a sample of what they choose: a block of
// owner-drawn entries between plain text entries, colour lists, pen lists,
// image strips, line styles, tips, point markers, font and character styles
// and fill patterns. The chosen entry is the row's integer value. Entries are
// drawn into the DRAWITEMSTRUCT that the property grid hands the row.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "afx/afxgeom.h"
#include "gdi/winownerdraw.h"
#include "property/RoPropertyItemEx.h"
#include "ui/uiimagelist.h"
#include "view/RoGdi.h"

class CRoCharStyleCtrl;
class CRoFig;
class CRoFigBase;
class CRoFontStyleCtrl;
class CRoLineStyleCtrl;
class CRoTipInfoCtrl;
class CRoUserLineStyleList;
struct ColorInfo;
union DtElem;

// An image list that a row shares with its copies until one of them changes it.
class CRoSharedImageList {
 public:
  CImageList* Get() const { return m_list && m_list->GetSafeHandle() ? m_list.get() : nullptr; }
  // The list to add to, made with the first image's size; a shared list is copied first.
  CImageList* Writable(int cx, int cy, UINT flags = ILC_COLOR24 | ILC_MASK, int initial = 0, int grow = 1);
  void Reset() { m_list.reset(); }

 private:
  std::shared_ptr<CImageList> m_list;
};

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
  CImageList* GetImageList() const { return m_images.Get(); }
  CImageList* GetImageListHot() const { return m_hotImages.Get(); }
  // The colour of the images' transparent pixels.
  static constexpr COLORREF kImageMask = RGB(192, 192, 192);

  // The colour of an entry's text and its background for the entry's state.
  static COLORREF EntryTextColor(UINT state);
  // Fills the entry's background and readies the context for its text.
  static void BeginEntry(const DRAWITEMSTRUCT* dis);
  // Single-line, vertically centred text without prefixes.
  static void DrawEntryText(HDC dc, const char* text, const RECT& rect);
  // The list entry a draw record stands for; -1 when none.
  int EntryOf(const DRAWITEMSTRUCT* dis) const;
  // Draws an image of a list at x, centred in the rectangle's height; fit:
  // not drawn when taller than the rectangle. Greyed when disabled; with a
  // tint every opaque pixel takes that colour. The image width drawn (0 when none).
  static int DrawImage(HDC dc, CImageList* list, int image, int x, const RECT& rect, bool disabled, bool fit,
                       const COLORREF* tint = nullptr);

 protected:
  void SetItemCount(int count) { m_nItemCount = count; }
  // Puts an owner-drawn entry at the end of the block.
  void AddOwnerDrawEntry(const char* text, long data);
  // Adds a copy of the image (and of hot, else of image) to the image lists.
  int AddImage(HBITMAP image, HBITMAP hot);
  // Loads the bitmaps of the resource chain (ids of 0 add nothing).
  int AddImage(HINSTANCE instance, UINT imageId, UINT hotId);
  // A bitmap of the module; null when it has none of that id.
  static HBITMAP LoadBitmapOf(HINSTANCE instance, UINT id);
  // Adds a copy of the bitmap to the list (made with its size); its index or -1.
  static int AddBitmap(CRoSharedImageList& list, HBITMAP bitmap);

  int m_nStringCount = 0;
  int m_nItemCount = 0;
  CRoSharedImageList m_images;
  CRoSharedImageList m_hotImages;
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
  // A swatch of colour (none: no swatch) and the text after it.
  static void DrawItem(DRAWITEMSTRUCT* dis, const DWORD* color, const char* text);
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
  CRoSharedImageList m_overlay;
};

// Entries that show the images of a bitmap strip.
class CRoPropertyItemImageList : public CRoPropertyItemOwnerDrawList {
  DECLARE_DYNCREATE(CRoPropertyItemImageList)

 public:
  CRoPropertyItemImageList();
  CRoPropertyItemImageList(UINT status, const char* title, const char* comment);

  // The strip (and the hot strip when its id is not 0) becomes the entries'
  // images; 1 when there are images.
  int LoadImageList(UINT bitmapId, UINT hotBitmapId, int cx, int cy, UINT flags, int initial, int grow,
                    COLORREF mask);
  // Adds the strip of the resource chain to the list, made with those
  // settings when it does not exist; the number of images it held before.
  static int LoadImageList(CImageList& list, UINT bitmapId, int cx, int cy, UINT flags, int initial, int grow,
                           COLORREF mask);

 private:
  DWORD m_dwReserved[2] = {0, 0};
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
  CRoPropertyItemStyle(CRoFigBase* table, UINT status, const char* title, const char* comment);

  int SetValue(int value) override;
  int RemoveList(int index) override;
  void RemoveListAllItem() override;
  using CRoPropertyItemOwnerDrawList::RemoveList;
  using CRoPropertyItemOwnerDrawList::SetValue;

  void SetFig(CRoFig* figure) { m_pFig = figure; }
  // The drawing of that table.
  void SetFigBase(CRoFigBase* table);
  CRoFig* GetFig() const { return m_pFig; }
  void SetColor(int index, DWORD color) { m_gdi.SetColor(index, color); }
  CRoGdi& GetGdi() { return m_gdi; }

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

  // The device mode of an entry: 2 disabled, 1 selected, else 0.
  static int EntryMode(UINT state);
  // The sample area of tips and markers: the rectangle less 2 and 4, at
  // most three times its height wide with names.
  CRect SampleArea(const RECT& rect) const;
  // Draws an entry whose sample the device object draws (sample: the area,
  // the device mode and the style), then, with names, its name 4 pixels
  // after the area; the pending style in the edit part. Text entries as text.
  void DrawSampleEntry(void* drawItem, const std::function<void(const CRect&, int, int)>& sample);
  // The name shown for a pending style.
  virtual CString PendingName(int style) const { return CString(); }

  CRoFig* m_pFig = nullptr;
  CRoGdi m_gdi;
  std::vector<int> m_styles;
  int m_nPending = -1;
  int m_nMaxStyles = 64;
};

class CRoPropertyItemLineStyle : public CRoPropertyItemStyle {
  DECLARE_DYNCREATE(CRoPropertyItemLineStyle)

 public:
  CRoPropertyItemLineStyle();
  CRoPropertyItemLineStyle(CRoLineStyleCtrl* styles, int ownerDraw, UINT status, const char* title,
                           const char* comment);

  int CalcDroppedItemSize(CDC* dc, int* width, int* height) override;
  void DrawItem(void* drawItem) override;
  // Every style of the table by name; with ownerDraw they are the owner-drawn block.
  int AddList(CRoLineStyleCtrl* styles, int ownerDraw);
  // Refills from the table and chooses the same style again (by name, then base number).
  int ChangeList(CRoLineStyleCtrl* styles, int ownerDraw);
  // Chooses a style number (entered, with the update callback).
  int SetStyleNo(int styleNo);
  int SetInitStyleNo(int styleNo);
  // The chosen style's number; a leading text entry gives its index less the leading count.
  int GetStyleNo(int* styleNo) const;
  using CRoPropertyItemStyle::GetStyleNo;

 private:
  int StyleIndexOf(int styleNo) const;
  CRoLineStyleCtrl* m_pStyles = nullptr;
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

  // Draws tip number tip at end, pointing out of the area (atEnd: the right
  // end), and the line from it to the far side of the area.
  static void DrawTip(int tip, CRoGdi& gdi, const CPoint& end, const CRect& area, int size, int atEnd,
                      CRoTipInfoCtrl* tips);
  // Draws one element of a user tip; param is the drawing's placement.
  static int DrawUserTipFunc(int index, int kind, const DtElem* elem, long param);

 protected:
  CString PendingName(int tip) const override;

 private:
  unsigned short m_wEnds = 0x3;
  CRoTipInfoCtrl* m_pTips = nullptr;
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

 protected:
  CString PendingName(int marker) const override;

 private:
  int m_nOffered = 6;
};

// Names of the font styles of a drawing.
class CRoPropertyItemFontList : public CRoPropertyItemStyle {
  DECLARE_DYNCREATE(CRoPropertyItemFontList)

 public:
  CRoPropertyItemFontList();
  CRoPropertyItemFontList(CRoFig* figure, UINT status, const char* title, const char* comment);
  CRoPropertyItemFontList(CRoFontStyleCtrl* fonts, UINT status, const char* title, const char* comment);

  // 0 for a table without styles (the single entry "(ベクトルフォント)").
  int AddList(CRoFontStyleCtrl* fonts);
  int ChangeList(CRoFontStyleCtrl* fonts);

 private:
  CRoFontStyleCtrl* m_pFonts = nullptr;
};

// Names of the character styles of a drawing.
class CRoPropertyItemCharStyleList : public CRoPropertyItemStyle {
  DECLARE_DYNCREATE(CRoPropertyItemCharStyleList)

 public:
  CRoPropertyItemCharStyleList();
  CRoPropertyItemCharStyleList(CRoFig* figure, UINT status, const char* title, const char* comment);
  CRoPropertyItemCharStyleList(CRoCharStyleCtrl* styles, UINT status, const char* title, const char* comment);

  // 0 for a table without styles.
  int AddList(CRoCharStyleCtrl* styles);
  int ChangeList(CRoCharStyleCtrl* styles);
};

// The user's line styles in use; choosing one fills the sibling attribute rows.
class CRoPropertyItemLineStyleList : public CRoPropertyItemList {
  DECLARE_DYNCREATE(CRoPropertyItemLineStyleList)

 public:
  CRoPropertyItemLineStyleList();
  CRoPropertyItemLineStyleList(CRoUserLineStyleList* styles, CRoFig* figure, UINT status, const char* title,
                               const char* comment);

  int AddList(CRoUserLineStyleList* styles);
  int ChangeList(CRoUserLineStyleList* styles);
  void SetAttrItem(CRoPropertyItemEx* pen, CRoPropertyItemEx* color, CRoPropertyItemEx* lineStyle,
                   CRoPropertyItemEx* startTip, CRoPropertyItemEx* endTip);
  void SetFig(CRoFig* figure) { m_pFig = figure; }
  CRoFig* GetFig() const { return m_pFig; }

  static int OnPropertyEventUpdateValueStyleList(CRoPropertyItem* item, long data);

 private:
  CRoFig* m_pFig = nullptr;
  CRoUserLineStyleList* m_pStyles = nullptr;
  CRoPropertyItemEx* m_pAttr[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
};

class CRoPropertyItemFillStyleList : public CRoPropertyItemEx {
  DECLARE_DYNCREATE(CRoPropertyItemFillStyleList)

 public:
  CRoPropertyItemFillStyleList();
  explicit CRoPropertyItemFillStyleList(UINT status);
  CRoPropertyItemFillStyleList(const CRoPropertyItemFillStyleList& other) = default;

  void DrawItem(void* drawItem) override;
};
