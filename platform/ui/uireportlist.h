// CRoListCtrlEx: the toolkit's report list: rows of cells under a header of
// columns (widths kept as set or dragged), with optional check boxes, images
// from an image list, indents, single or multiple selection, a stable sort
// by the rows' item data, in-place editing of a cell (EditLabelEx) and cells
// drawn by their owner over a device context. In owner-data mode
// (SetItemCountEx) the list holds no rows: it asks its owner for each cell.
// The owner hears of everything through one handler with the list view's
// Win32 notification codes and records (uilistview.h), as WM_NOTIFY would
// bring them. Texts are code page 932. Include Qt headers before platform ones.
#pragma once

#include <QTreeView>
#include <functional>
#include <map>
#include <vector>

#include "afx/afxstr.h"
#include "gdi/winownerdraw.h"
#include "ui/uilistview.h"

class CImageList;
class QAbstractItemModel;
class RoReportModel;

// Window styles of the list.
#define LVS_SINGLESEL 0x0004u
#define LVS_SHOWSELALWAYS 0x0008u
#define LVS_NOCOLUMNHEADER 0x4000u
// Extended styles.
#define LVS_EX_GRIDLINES 0x00000001u
#define LVS_EX_SUBITEMIMAGES 0x00000002u
#define LVS_EX_CHECKBOXES 0x00000004u
#define LVS_EX_FULLROWSELECT 0x00000020u
#define LVS_EX_LABELTIP 0x00004000u
#define LVS_EX_DOUBLEBUFFER 0x00010000u
// Column alignment.
#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
// Hit-test results.
#define LVHT_NOWHERE 0x0001u
#define LVHT_ONITEMICON 0x0002u
#define LVHT_ONITEMLABEL 0x0004u
#define LVHT_ONITEMSTATEICON 0x0008u
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// Next-item searches.
#define LVNI_ALL 0x0000u
#define LVNI_FOCUSED 0x0001u
#define LVNI_SELECTED 0x0002u
// Image lists.
#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
// Item fields beyond uilistview.h.
#define LVIF_PARAM 0x0004u
#define LVIF_INDENT 0x0010u
// The check box in the state image bits.
#define LVIS_STATEIMAGEMASK 0xF000u
#define INDEXTOSTATEIMAGEMASK(i) ((UINT)(i) << 12)
// Owner-data count flags.
#define LVSICF_NOINVALIDATEALL 0x00000001u
#define LVSICF_NOSCROLL 0x00000002u
// Texts and images given on request.
#define LPSTR_TEXTCALLBACKA ((LPSTR)(intptr_t)-1)
#define I_IMAGECALLBACK (-1)
// Notifications beyond uilistview.h.
#define LVN_COLUMNCLICK (0U - 108U)
#define LVN_GETDISPINFOA (0U - 150U)
#define LVN_KEYDOWN (0U - 155U)
// The owner-drawn record's control type of a list view.
#define ODT_LISTVIEW 102

typedef struct tagLVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
} LVHITTESTINFO, *LPLVHITTESTINFO;

typedef struct tagLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;

// Compares the item data of two rows (less than 0, 0, greater than 0).
typedef int (*PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

class CRoListCtrlEx : public QTreeView {
 public:
  explicit CRoListCtrlEx(QWidget* parent = nullptr);
  ~CRoListCtrlEx() override;

  // The id the notifications carry in idFrom (also the object name).
  void SetDlgCtrlID(UINT id);
  UINT GetDlgCtrlID() const { return m_nID; }
  DWORD GetStyle() const { return m_dwStyle; }
  void ModifyStyle(DWORD remove, DWORD add);
  DWORD GetExtendedStyle() const { return m_dwExStyle; }
  void SetExtendedStyle(DWORD style);
  // Row height: a positive value in pixels; 0 or less adds to the font's
  // height (so -4 makes rows 4 pixels shorter than the default).
  void SetItemHeight(int height);
  int GetItemHeight() const;
  // Editing opens on a click in the focused cell (the owner decides).
  void SetFocusEdit(BOOL on) { m_bFocusEdit = on != FALSE; }
  BOOL GetFocusEdit() const { return m_bFocusEdit ? TRUE : FALSE; }
  void SetImageList(CImageList* list, int which = LVSIL_SMALL);
  CImageList* GetImageList(int which = LVSIL_SMALL) const;
  // The width the columns share (the viewport's).
  int GetClientWidth() const;

  int InsertColumn(int col, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1);
  BOOL DeleteColumn(int col);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int width);
  CString GetColumnHeading(int col) const;
  // Shows the sort mark on the column (-1: none).
  void SetSortMark(int col, BOOL ascending);

  int GetItemCount() const;
  // A row at the index with column 0's text (LPSTR_TEXTCALLBACKA: asked for);
  // image -1 none, I_IMAGECALLBACK asked for. Returns its index, -1 in owner-data mode.
  int InsertItem(int row, LPCSTR text, int image = -1);
  BOOL DeleteItem(int row);
  BOOL DeleteAllItems();
  CString GetItemText(int row, int col) const;
  BOOL SetItemText(int row, int col, LPCSTR text);
  LPARAM GetItemData(int row) const;
  BOOL SetItemData(int row, LPARAM data);
  int GetItemImage(int row, int col = 0) const;
  BOOL SetItemImage(int row, int image, int col = 0);
  int GetItemIndent(int row) const;
  BOOL SetItemIndent(int row, int indent);
  BOOL GetCheck(int row) const;
  BOOL SetCheck(int row, BOOL check = TRUE);
  // Owner-data mode with that many rows; every cell is asked for (LVN_GETDISPINFOA).
  void SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL);
  BOOL IsOwnerData() const { return m_bOwnerData ? TRUE : FALSE; }
  // Repaints rows (their cells are asked for again).
  void RedrawItems(int first, int last);

  // LVIS_SELECTED and LVIS_FOCUSED.
  UINT GetItemState(int row, UINT mask) const;
  BOOL SetItemState(int row, UINT state, UINT mask);
  int GetNextItem(int start, UINT flags) const;
  int GetSelectedCount() const;
  BOOL EnsureVisible(int row, BOOL partialOK = FALSE);
  // Cell rectangles in the viewport's coordinates.
  RECT GetSubItemRect(int row, int col) const;
  int HitTest(LVHITTESTINFO* info) const;
  int SubItemHitTest(LVHITTESTINFO* info) const;

  // Sorts the rows by their item data, keeping the order of equal rows; the
  // selection stays on its rows.
  BOOL SortItems(PFNLVCOMPARE compare, LPARAM data);

  // Opens an editor over the cell: an edit box, or with choices a drop-down
  // list (the current choice selected). Its end sends LVN_ENDLABELEDITA:
  // item.pszText the text (null when cancelled or unchanged), item.lParam the
  // ending key in its low word and the chosen entry in its high word (0xFFFF none).
  BOOL EditLabelEx(int row, int col, const std::vector<CString>* choices = nullptr, int current = -1);
  // Opens a number editor over the cell: the value with that many decimals,
  // stepped by step (arrows, Up and Down) within minimum and maximum. Its end
  // reports its text as the edit box does.
  BOOL EditLabelNumber(int row, int col, double value, int decimals, double step, double minimum, double maximum);
  // The height in pixels of the list that a drop-down cell opens; 0 (the
  // default) leaves it to the toolkit.
  void SetDroppedHeight(int height) { m_nDroppedHeight = height > 0 ? height : 0; }
  int GetDroppedHeight() const { return m_nDroppedHeight; }
  // The open editor's widget; null when none is open.
  QWidget* GetEditor() const { return m_pEditor; }

  // Every notification (NM_CLICK, NM_DBLCLK, NM_RCLICK and LVN_COLUMNCLICK
  // with NMLISTVIEW; LVN_ITEMCHANGED; LVN_GETDISPINFOA and LVN_ENDLABELEDITA
  // with NMLVDISPINFOA; LVN_KEYDOWN with NMLVKEYDOWN); the result is the owner's.
  std::function<LRESULT(NMHDR*)> onNotify;
  // Draws a cell instead of the list: the record's hDC is a white memory
  // context of the cell's size, rcItem that size, itemID the row, itemData
  // the row's item data, itemState ODS_SELECTED for a selected row. True when drawn.
  std::function<bool(DRAWITEMSTRUCT*, int col)> onDrawCell;
  // Draws an entry of an open drop-down cell's list instead of its text: as
  // onDrawCell, with CtlType ODT_COMBOBOX and itemID the entry. True when drawn.
  std::function<bool(DRAWITEMSTRUCT*, int col)> onDrawEntry;

  // Internal: the model's questions.
  CString CellText(int row, int col) const;
  int CellImage(int row, int col) const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class RoReportModel;
  friend class RoReportDelegate;
  struct Row {
    std::vector<CString> texts;
    std::vector<int> images;
    std::vector<bool> callbacks;
    LPARAM data = 0;
    int indent = 0;
    bool check = false;
  };
  struct Column {
    CString heading;
    int format;
  };
  LRESULT Notify(UINT code, NMHDR* hdr);
  void NotifyClick(UINT code, QMouseEvent* event);
  void NotifyItemChanged(int row, UINT newState, UINT oldState);
  void EndEdit(int key, bool cancel);
  bool ValidRow(int row) const { return row >= 0 && row < GetItemCount(); }
  bool ValidCell(int row, int col) const { return ValidRow(row) && col >= 0 && col < GetColumnCount(); }

  RoReportModel* m_pModel;
  std::vector<Row> m_rows;
  std::vector<Column> m_columns;
  UINT m_nID = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  int m_nItemHeight = 0;
  int m_nDroppedHeight = 0;
  bool m_bFocusEdit = false;
  bool m_bOwnerData = false;
  int m_nVirtualCount = 0;
  CImageList* m_pImages[3] = {};
  // The open editor and its cell.
  QWidget* m_pEditor = nullptr;
  int m_nEditRow = -1;
  int m_nEditCol = -1;
  CString m_strEditInitial;
  int m_nEditInitialChoice = -1;
  bool m_bEnding = false;
};
