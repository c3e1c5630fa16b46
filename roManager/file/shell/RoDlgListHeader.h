// The column settings of a report list ("詳細表示の設定"): the order, the
// visibility, titles, widths and alignments of the columns of a list's
// header, kept in the registry as differences from the list's first layout.
#pragma once

#include <memory>
#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

class QHeaderView;
class QWidget;

class CRoDlgListHeader {
 public:
  // Control and command ids.
  enum : UINT {
    IDC_LIST = 15031,
    IDC_UP = 15032,
    IDC_DOWN = 15033,
    IDC_RESET = 15034,
    IDC_TITLE = 15035,
    IDC_WIDTH = 15036,
    IDC_LEFT = 15037,
    IDC_CENTER = 15038,
    IDC_RIGHT = 15039,
    ID_LOAD = 15040,
    ID_STORE = 15041,
    IDC_APPLY = 7,
  };
  // Check images of the rows.
  enum : int { IMAGE_HIDDEN = 0, IMAGE_SHOWN = 1, IMAGE_FIXED_SHOWN = 2, IMAGE_FIXED_HIDDEN = 3 };
  // Header alignment bits.
  enum : int { ALIGN_LEFT = 0, ALIGN_RIGHT = 1, ALIGN_CENTER = 2 };

  explicit CRoDlgListHeader(QWidget* parent = nullptr);
  ~CRoDlgListHeader();
  CRoDlgListHeader(const CRoDlgListHeader&) = delete;
  CRoDlgListHeader& operator=(const CRoDlgListHeader&) = delete;

  // The header of the list whose columns are arranged; its model gives and
  // takes the titles (display role) and alignments (text alignment role).
  void SetListCtrl(QHeaderView* header) { m_pHeader = header; }
  QHeaderView* GetListCtrl() const { return m_pHeader; }
  // The owner's sort column stored with the layout; the previous one.
  int SetSortIndex(int index);
  int GetSortIndex() const { return m_nSortIndex; }

  int DoModal();
  // Records the list's current layout as its first one.
  void SaveInitialValue();
  // 1 when a stored layout was applied to the list, else 0.
  int LoadFromRegistry(const char* key);
  // Stores the list's layout; with bOnlyDiff, values equal to the first
  // layout are left out. 1 when stored.
  int SaveToRegistry(const char* key, int bOnlyDiff);
  // Rebuilds the rows from the list's header (0) or the first layout (1).
  void ResetList(int source);
  // Commands of the open dialog (buttons and the load and store commands).
  void OnCommand(UINT id);
  // Something changed since the last apply; an apply happened in the last run of the dialog.
  int IsModified() const { return m_bModified; }
  int IsApplied() const { return m_bApplied; }

  // Set by the owner.
  CString m_strRegKey;
  CString m_strExtension;
  std::vector<int> m_arrFixed;
  // The remembered width of each column, also while it is hidden.
  std::vector<int> m_arrWidth;

  // A stored list of titles: "," between them, a "," or "\" inside one
  // escaped by "\" (double-byte characters left whole); and back.
  static CString JoinTitles(const std::vector<CString>& titles);
  static std::vector<CString> SplitTitles(const char* text);
  // A stored number list: blanks skipped, an entry that is no number 0, an
  // empty entry -1, at most max entries.
  static std::vector<int> ParseNumbers(const char* text, int max);

  struct Dialog;

 private:
  friend struct Dialog;
  bool IsFixed(int column) const;
  int ColumnCount() const;
  int HeaderWidth(int column) const;
  CString HeaderText(int column) const;
  int HeaderAlign(int column) const;
  std::vector<int> HeaderOrder() const;
  void SetHeaderOrder(const std::vector<int>& order);
  void SetHeaderItem(int column, int width, const CString* title, int align);
  void Redraw();
  void UpdateItem();
  void Apply();
  void SelectRow(int row);
  void MoveRow(int delta);
  void Reset();
  CString KeyPath(const char* key) const;

  QWidget* m_pParent;
  QHeaderView* m_pHeader = nullptr;
  int m_nSortIndex = -1;
  std::vector<int> m_arrAlign;
  std::vector<int> m_arrOrder;
  std::vector<CString> m_arrFirstTitle;
  std::vector<int> m_arrFirstWidth;
  std::vector<int> m_arrFirstAlign;
  int m_nColumns = -1;
  int m_nCurrent = -1;
  CString m_strTitle;
  int m_nWidth = 0;
  int m_nAlign = 0;
  int m_bEditPending = 0;
  int m_bModified = 1;
  int m_bApplied = 0;
  // The open dialog's controls; null while it is not shown.
  std::unique_ptr<Dialog> m_pDlg;
};
