// CPropFilter: the page "フィルタ情報" of the layer settings sheet that lists
// the working table's layer filters and creates, edits, deletes, reorders and
// sorts them, in a report list or as previews of the drawing through each
// filter. The rules live here without Qt; CreatePage builds the page's widget.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/PropLayer.h"
#include "win/wintypes.h"

class CDlgFilter;
class CRoFilter;

class CPropFilter : public CRoLayerSheetPage {
 public:
  enum { IDD = 10336 };
  enum : int { idLabelBar = 8924, idList = 8923 };
  enum : int { cmdNew = 100, cmdEdit = 101, cmdStyle = 102, cmdDelete = 103, cmdUp = 104, cmdDown = 105 };
  enum : int { cmdToTop = 200, cmdToBottom = 201, cmdUp10 = 202, cmdDown10 = 203 };
  static constexpr int kColumns = 10;

  CPropFilter();
  ~CPropFilter() override;

  void OnInitDialog() override;
  // The filters are to be written (the command writes the whole table once).
  void OnOK() override;
  // Rebuilds the previews in the preview view.
  BOOL OnSetActive() override;

  int GetRowCount() const override;
  CString GetCellText(int row, int column) const override;
  int GetCellImage(int, int) const override { return -1; }
  int GetColumnCount() const override { return kColumns; }
  Column GetColumn(int column) const override;
  int GetSortColumn() const override { return s_nSortColumn; }
  int GetSortDirection(int column) const override;
  void OnColumnClick(int column) override;
  void Unsort() override;

  bool IsEnabled(int id) const;
  int OnUp();
  int OnDown();
  void OnCommand(int id);
  void OnDelete();
  // The list style: 1 report, 0 previews.
  void ToggleStyle();

  // Editing through the filter dialog. Prepare* fill a dialog; Apply* write
  // its result and return 0 when a name check refused it.
  void PrepareDialog(CDlgFilter& dlg, CRoFilter& copy, const std::vector<int>& rows) const;
  void PrepareOne(CDlgFilter& dlg, CRoFilter& copy) const;
  CRoFilter* GetItem(int row) const;
  int ApplyDialog(CDlgFilter& dlg, const std::vector<int>& rows);
  // A new filter from the dialog's filter, placed after the first selected
  // row; its row, or -1 when refused.
  int ApplyNew(CDlgFilter& dlg);
  // Button 100 (new), 101 (edit), and a double click.
  void OnNew();
  void OnEdit();
  void OnDoubleClick();

  // Previews: the size of a cell (the user's setting within sane bounds), and
  // one picture per filter of the working table, drawn through the drawing.
  static SIZE GetPreviewCellSize();
  struct Preview {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;  // rows from the top
  };
  void BuildPreviews();
  const Preview* GetPreview(int row) const;
  bool m_bRebuildPreviews = true;

  // Set once OnOK accepted the filters.
  int m_bApplied = 0;
  // The filter names in the unsorted order.
  std::vector<CString> m_names;

  QWidget* CreatePage(QWidget* parent) override;

  static int s_nSortColumn;
  static int s_nSortDirection[kColumns];

 private:
  int Compare(int a, int b) const;
  void Resort();
  void RebuildNames();
  // Swaps two filters; the active filter index follows.
  void SwapFilters(int i, int j);
  void SwapRows(int i, int j) override;
  void MoveRow(int from, int to) override;
  void AfterMoves() override;
  // Whether another filter than row has the name.
  bool NameTaken(const CString& name, int row) const;

  std::unique_ptr<CRoLayerCtrl> m_pSnapshot;
  std::map<std::string, Preview> m_previews;
};
