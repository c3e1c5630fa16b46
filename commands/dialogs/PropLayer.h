// The pages of the layer settings sheet. CRoLayerSheetPage holds what both
// pages share: the drawing, the working layer table, the help id, the saved
// state (rectangles, column widths, list style) and the selected rows.
// CPropLayer: the page "レイヤ情報" that lists the working table's layers and
// edits, reorders and sorts them. The rules live here without Qt; CreatePage
// builds the page's widget.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ui/uiwnd.h"

class CRoFig;
class CRoLayer;
class CRoLayerCtrl;
class CDlgLayer;
class QWidget;

class CRoLayerSheetPage {
 public:
  explicit CRoLayerSheetPage(int columns) : m_widths(static_cast<size_t>(columns), 0) {}
  virtual ~CRoLayerSheetPage() = default;
  CRoLayerSheetPage(const CRoLayerSheetPage&) = delete;
  CRoLayerSheetPage& operator=(const CRoLayerSheetPage&) = delete;

  void SetFig(CRoFig* pFig) { m_pFig = pFig; }
  void SetLayerCtrl(CRoLayerCtrl* pLayers) { m_pLayers = pLayers; }
  void SetHelpID(int id) { m_nHelpID = id; }
  void SetRegistryPath(const CString& path) { m_strRegistry = path; }
  CRoFig* GetFig() const { return m_pFig; }
  CRoLayerCtrl* GetLayerCtrl() const { return m_pLayers; }

  // The page's life in the sheet: made when its tab is first shown, told of
  // each activation and, when it was made, of the sheet's OK.
  virtual void OnInitDialog() = 0;
  virtual void OnOK() = 0;
  virtual BOOL OnSetActive() { return TRUE; }
  // The page's widget over Qt (defined with the windows).
  virtual QWidget* CreatePage(QWidget* parent) = 0;

  // The page's rows, the cells' texts and images (-1 none).
  virtual int GetRowCount() const = 0;
  virtual CString GetCellText(int row, int column) const = 0;
  virtual int GetCellImage(int row, int column) const = 0;
  virtual int GetColumnCount() const = 0;
  // Heading, width in percent and alignment (0 left, 2 centre) of a column.
  struct Column {
    const char* heading;
    int percent;
    int align;
  };
  virtual Column GetColumn(int column) const = 0;
  // Sorting: the sort column (-1 unsorted) and a column's direction.
  virtual int GetSortColumn() const = 0;
  virtual int GetSortDirection(int column) const = 0;
  virtual void OnColumnClick(int column) = 0;
  // Back to the unsorted order.
  virtual void Unsort() = 0;

  // Reorders of the selected rows: one step up (-1) or down (+1), the row to
  // bring into view or -1; and the context menu's moves (200 to the top, 201
  // to the bottom, 202 ten up, 203 ten down). The pages check the enabling.
  int StepRows(int step);
  // Whether the selected rows may move: unsorted, a selection, and for a
  // step up (-1) or down (+1) not already at that end.
  bool CanMove(int step) const;
  void MoveRows(int id);

  // Selection, kept as the list shows it.
  std::set<int> m_selected;
  int m_nFocus = -1;
  void SelectOnly(int row);

  // Saved state under the registry path; an empty path disables both.
  void LoadState();
  void SaveState() const;
  CRect m_rcFirst, m_rcLast;
  std::vector<int> m_widths;
  int m_nListStyle = 1;

 protected:
  // A name, comment or pattern of the drawing as the list shows it: the text
  // of a drawing of another locale in the user's code page.
  CString Shown(const CString& stored) const;
  // A click on a column heading: the sorted column cycles ascending,
  // descending, unsorted; another column sorts in its present direction.
  static void CycleSort(int& sortColumn, int* directions, int clicked);
  // Sorts the table's rows in place: for each row i from the first, every
  // later row j in turn is compared with the row now at i (compare(i, j)),
  // and the two are exchanged (swap(i, j)) whenever row i sorts after row j.
  template <class Compare, class Swap>
  static void ExchangeSort(int n, Compare compare, Swap swap);
  // Edits the selected rows in the page's dialog, or on a double click with
  // one selected row the focused row alone, the dialog opening again while
  // the page refuses the result.
  template <class Dlg, class Item, class Page>
  static void EditRows(Page& page, bool doubleClick);


  // The rows of the page's table: two neighbours exchanged, one taken out
  // and put in at another row (clamped), and what follows a context move.
  virtual void SwapRows(int i, int j) = 0;
  virtual void MoveRow(int from, int to) = 0;
  virtual void AfterMoves() {}

  CRoFig* m_pFig = nullptr;
  CRoLayerCtrl* m_pLayers = nullptr;
  int m_nHelpID = 0;
  CString m_strRegistry;
};

template <class Compare, class Swap>
void CRoLayerSheetPage::ExchangeSort(int n, Compare compare, Swap swap) {
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (compare(i, j) > 0) swap(i, j);
}

template <class Dlg, class Item, class Page>
void CRoLayerSheetPage::EditRows(Page& page, bool doubleClick) {
  if (!doubleClick || page.m_selected.size() > 1) {
    const std::vector<int> rows(page.m_selected.begin(), page.m_selected.end());
    if (rows.empty()) return;
    Dlg dlg;
    Item copy;
    page.PrepareDialog(dlg, copy, rows);
    if (dlg.DoModal() == IDOK) page.ApplyDialog(dlg, rows);
    return;
  }
  const int row = page.m_nFocus;
  if (page.m_selected.empty() || row < 0 || row >= page.GetRowCount()) return;
  Item copy(*page.GetItem(row));
  for (;;) {
    Dlg dlg;
    page.PrepareOne(dlg, copy);
    if (dlg.DoModal() != IDOK) return;
    if (page.ApplyDialog(dlg, std::vector<int>{row})) return;
  }
}

class CPropLayer : public CRoLayerSheetPage {
 public:
  enum { IDD = 8036 };
  enum : int { idLabelBar = 8922, idList = 8921 };
  enum : int { cmdEdit = 100, cmdUp = 101, cmdDown = 102 };
  enum : int { cmdToTop = 200, cmdToBottom = 201, cmdUp10 = 202, cmdDown10 = 203 };
  static constexpr int kColumns = 7;

  CPropLayer() : CRoLayerSheetPage(kColumns) {}

  // Numbers the layers, marks the active one and resets the sort.
  void OnInitDialog() override;
  // Readies the working table's layers for the drawing: the page's
  // attributes go, the active mark makes the active layer, and a changed
  // scale is noted (the command writes the whole table once).
  void OnOK() override;

  int GetRowCount() const override;
  CString GetCellText(int row, int column) const override;
  int GetCellImage(int row, int column) const override;
  int GetColumnCount() const override { return 6; }
  Column GetColumn(int column) const override;
  int GetSortColumn() const override;
  int GetSortDirection(int column) const override;
  void OnColumnClick(int column) override;
  void Unsort() override;

  // Enabled state of a button or a context-menu command.
  bool IsEnabled(int id) const;
  // Moves the selected rows; the row to bring into view, or -1.
  int OnUp();
  int OnDown();
  void OnCommand(int id);

  // Editing through the layer dialog: the dialog prepared for the selected
  // rows (in ascending order) and what its OK gives them. ApplyDialog
  // returns 0 when a name check refused the result.
  void PrepareDialog(CDlgLayer& dlg, CRoLayer& copy, const std::vector<int>& rows) const;
  void PrepareOne(CDlgLayer& dlg, CRoLayer& copy) const;
  CRoLayer* GetItem(int row) const;
  int ApplyDialog(CDlgLayer& dlg, const std::vector<int>& rows);
  // The edit button, and a double click on the list.
  void OnEdit();
  void OnDoubleClick();

  // Set once a layer dialog closed with OK after a filter tick changed.
  int m_bMembershipChanged = 0;
  // Set by OnOK when a layer's scale differs from the drawing's.
  int m_bScaleChanged = 0;

  QWidget* CreatePage(QWidget* parent) override;

  // The sort state that every layer page of the process shares.
  static int s_nSortColumn;
  static int s_nSortDirection[kColumns];

 private:
  int Compare(const CRoLayer& a, const CRoLayer& b) const;
  void Resort();
  void Renumber();
  void SwapRows(int i, int j) override;
  void MoveRow(int from, int to) override;
  void AfterMoves() override { Renumber(); }
};

// The layers' position attribute and active mark while the page is open.
int roLayerEditInitNo(const CRoLayer& layer);
// A refused name: the message with the caption "操作確認" and the warning icon.
void roLayerEditWarn(const char* text);
