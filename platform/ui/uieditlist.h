// CBCGPEditListBox: the toolkit's editable list box: a caption, a toolbar of
// standard buttons (new, delete, move up, move down) and a list of rows with
// texts in columns and item data. Cells of columns marked editable are
// renamed in place (double click, F2); a column marked with a browse button
// shows "..." in its editor. Derived classes take part through the hooks,
// which the base actions call: those that return a value return TRUE to
// accept and FALSE to refuse. Texts are code page 932.
// Include Qt headers before platform ones.
#pragma once

#include <QWidget>
#include <vector>

#include "afx/afxstr.h"
#include "ui/uiwnd.h"

class QLabel;
class QToolButton;
class QTreeWidget;

// Standard buttons (SetStandardButtons takes their sum; 15 gives all four).
#define BGCEDITLISTBOX_BTN_NEW 0x0001u
#define BGCEDITLISTBOX_BTN_DELETE 0x0002u
#define BGCEDITLISTBOX_BTN_UP 0x0004u
#define BGCEDITLISTBOX_BTN_DOWN 0x0008u
// Column flags.
#define BGCEDITLISTBOX_COL_EDIT 0x0001u    // renamed in place
#define BGCEDITLISTBOX_COL_BROWSE 0x0002u  // its editor has a browse button

class CBCGPEditListBox : public QWidget {
 public:
  explicit CBCGPEditListBox(QWidget* parent = nullptr);
  ~CBCGPEditListBox() override;

  void SetCaption(LPCSTR text);
  // The standard buttons shown; FALSE for unknown bits.
  BOOL SetStandardButtons(UINT buttons);
  QToolButton* GetButton(UINT button) const;
  // A column at the index (-1: last) with its heading, its width as a
  // percentage of the list's width, and its flags; returns its index.
  int InsertColumn(int col, LPCSTR heading, int widthPercent, DWORD flags = 0);
  int GetColumnCount() const;
  DWORD GetColumnFlags(int col) const;

  int GetCount() const;
  // A row with column 0's text at the index (-1: last); returns its index.
  int AddItem(LPCSTR text, DWORD_PTR data = 0, int index = -1);
  BOOL RemoveItem(int row);
  void RemoveAll();
  CString GetItemText(int row, int col = 0) const;
  void SetItemText(int row, LPCSTR text, int col = 0);
  DWORD_PTR GetItemData(int row) const;
  void SetItemData(int row, DWORD_PTR data);
  // The selected row, -1 for none.
  int GetSelItem() const;
  BOOL SelectItem(int row);
  // Opens the in-place editor of the cell (an editable column; -1: the first).
  BOOL EditItem(int row, int col = -1);
  // Runs a standard button as a click on it does.
  void ClickButton(UINT button) { OnClickButton(button); }
  QTreeWidget* List() const { return m_pList; }

  // Hooks.
  // A toolbar button was clicked; the base runs the standard action.
  virtual void OnClickButton(UINT button);
  virtual BOOL OnBeforeRemoveItem(int /*row*/) { return TRUE; }
  // Before the list adds a row by itself: TRUE when the hook added the row
  // (its index through the argument), FALSE to let the list add an empty one.
  virtual BOOL OnBeforAddItem(int* /*row*/) { return FALSE; }
  // The new row's first input ended (also when it was cancelled: with the
  // text the row shows); FALSE removes the row.
  virtual BOOL OnAfterAddItem(int /*row*/, int /*col*/, LPCSTR /*text*/) { return TRUE; }
  // A cell was renamed (the cell shows the text); FALSE puts the former text back.
  virtual BOOL OnAfterRenameItem(int /*row*/, int /*col*/, LPCSTR /*text*/) { return TRUE; }
  // The row that moved up or down, at its new index.
  virtual void OnAfterMoveItemUp(int /*row*/) {}
  virtual void OnAfterMoveItemDown(int /*row*/) {}
  virtual void OnSelectionChanged() {}
  // The browse button of a cell's editor was clicked (the editor closed first).
  virtual void OnClickItemButton(int /*row*/, int /*col*/) {}
  // A double click on the cell (row -1: empty space); the base edits the cell.
  virtual BOOL OnDblclkList(int row, int col);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class EditListDelegate;
  // The editor's text arrived for the cell.
  void CommitEdit(int row, int col, const CString& text);
  // The editor closed without a commit.
  void EditClosed();
  void SwapRows(int a, int b);
  void FitColumns();

  QLabel* m_pCaption;
  QTreeWidget* m_pList;
  QToolButton* m_pButtons[4] = {};
  std::vector<int> m_widths;
  std::vector<DWORD> m_flags;
  int m_nAdding = -1;   // the new row whose first input is open
  int m_nAddCol = 0;
  bool m_bFilling = false;
  unsigned long long m_nSerial = 0;
};
