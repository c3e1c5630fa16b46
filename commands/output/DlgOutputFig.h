// CDlgOutputFig: the batch output dialog. It lists the files of a batch
// (a table over the items with their information and thumbnail), edits
// their output conditions and runs the output with a log. The list and the
// run are COutputFigList's; DoModal shows them as a Qt dialog whose controls
// are named after their ids.
#pragma once

#include <vector>

#include "output/DlgOutputFigItems.h"

class QBoxLayout;
class QIcon;
class CRoFileBrowser;
class QDialog;

class CDlgOutputFig : public COutputFigList {
 public:
  // Control ids.
  enum : int {
    idList = 8780,
    idAddFiles = 8781,
    idInfo = 8782,
    idAddOpen = 8785,
    idRun = 8786,
    idAllConditions = 8788,
    idThumbnail = 8789,
    idLabel = 8870,
    idDetails = 100,
    idDelete = 101,
    idRunSelected = 50000,
    idConditions = 50001,
    idDeleteRows = 50002,
  };

  explicit CDlgOutputFig(int nMode);
  ~CDlgOutputFig() override;

  // Reads the list's settings (printer, plotter, the image or conversion
  // conditions of the registry), then shows the dialog; IDCANCEL when it ends.
  int DoModal();
  // The settings DoModal reads; the dialog's tests call it before Show.
  void InitSettings();
  // Shows the dialog modelessly (tests); the window, owned by this object.
  QDialog* Create();

  // Edits one item's conditions; 0 when the user accepted. With bAll the
  // dialog's own conditions are edited (all items).
  virtual int EditConditions(CFileItem* pItem, int bAll);
  // Edits the item of the row; its conditions reach the other selected rows
  // only when the user accepted.
  int EditRowConditions(int nRow, const std::vector<int>& selected);
  // "全出図条件": edits the list's conditions and gives them to every item;
  // stores them in the registry.
  int EditAllConditions();
  // The file browser of "ﾌｧｲﾙを追加": drawings of the data, symbol and
  // pattern folders, opening at the folder with the filter entry.
  static void PrepareFileBrowser(CRoFileBrowser& browser, const CString& folder, int nFilter);
  // Adds files and refreshes the list.
  void AddFiles(const std::vector<CString>& paths);
  void AddOpen();
  // Runs all rows or the selected ones.
  void Run(const std::vector<int>* pRows);

  // Sorts the list by a column as a click on its header does: ascending
  // first, then each click reverses; the header shows the direction.
  void SortByColumn(int nColumn);
  // Saves (bSave) or restores the list's column widths under the key
  // "<lpszKey>\ListCtrl-8780"; 0 without a list or when the key does not open.
  int SaveListColumns(const char* lpszKey, int bSave);
  // The window rectangle and the column widths.
  void SaveWindowState();
  void RestoreWindowState();

  // The running command's tool bar image as a window icon (the colour of its top-left pixel transparent).
  static QIcon CommandIcon(HBITMAP hBitmap);

  int m_bSimpleList = 0;
  int m_bDetails = 1;
  // Thumbnail size of the information button.
  SIZE m_thumbSize{160, 120};

 protected:
  void ShowLog(bool repaint) override;
  void OnItemsDropped() override { Refresh(); }
  void Refresh();
  void ShowItemInfo(int nRow);
  // The label bar's buttons: 詳細情報 checked while the details show, 削除
  // enabled while rows are selected.
  void UpdateButtons();
  void DeleteSelected();
  void ToggleDetails();
  void ClearSort();
  void SaveImageParam();
  void SaveConvParam();

 private:
  struct Window;
  // The steps of Create: the list with its bar, information and thumbnail;
  // the column of buttons; what the buttons and the list do.
  void BuildListPane(QBoxLayout* outer);
  void BuildButtons(QBoxLayout* outer);
  void ConnectButtons();
  void ConnectList();
  Window* m_pWindow = nullptr;
  int m_nSortColumn = -1;
  int m_nSortDir[32] = {};  // 0 never sorted, 1 ascending, -1 descending
};
