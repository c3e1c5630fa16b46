// DlgPlotterDeviceInfo: the modal dialog that manages the plotter device list
// (new device or copy of one, rename, delete, reorder, the active device) and
// edits the selected device on five tab pages. It works on a copy of the
// plotter settings and hands it back only on OK.
// This header includes Qt: only files compiled as Qt code include it.
#pragma once

#include <QWidget>
#include <memory>

#include "afx/afxstr.h"
#include "ui/uieditlist.h"

class CRoPlotterInfo;
class CRoTabPropCtrl;
class PropPlotterDevicePage;

class DlgPlotterDeviceInfo {
 public:
  enum { IDD = 10361 };
  enum : int { idList = 8653, idTab = 8655 };
  enum : UINT { idsGeneral = 14481, idsPen = 14174, idsPitch = 14697, idsCommand = 14698, idsOption = 14012 };

  class CDeviceListBox : public CBCGPEditListBox {
   public:
    explicit CDeviceListBox(DlgPlotterDeviceInfo* dlg) : m_pDlg(dlg) {}
    BOOL OnBeforeRemoveItem(int row) override;
    BOOL OnBeforAddItem(int* row) override;
    BOOL OnAfterAddItem(int row, int col, LPCSTR text) override;
    BOOL OnAfterRenameItem(int row, int col, LPCSTR text) override;
    void OnAfterMoveItemUp(int row) override;
    void OnAfterMoveItemDown(int row) override;
    void OnSelectionChanged() override;
    // The selected row, else the current one, else -1.
    int CurrentRow() const;

   private:
    DlgPlotterDeviceInfo* m_pDlg;
    int m_nCopySource = -1;
  };

  explicit DlgPlotterDeviceInfo(QWidget* parent = nullptr);
  ~DlgPlotterDeviceInfo();
  DlgPlotterDeviceInfo(const DlgPlotterDeviceInfo&) = delete;
  DlgPlotterDeviceInfo& operator=(const DlgPlotterDeviceInfo&) = delete;

  // 1 (OK) after the plotter settings became the working copy, 2 (Cancel);
  // 2 at once without a running QApplication or without plotter settings.
  int DoModal();

  // The active device follows the list's row; the pages' values go to the
  // device they were loaded from.
  void SelectDevice(int row);
  void SavePages(int index);
  void LoadPages(int index);

  // The tab active when the dialog last closed.
  static int& LastTab();

  CRoPlotterInfo* m_pInfo = nullptr;
  UINT m_nHelpID = 0;

 private:
  friend class CDeviceListBox;
  QWidget* m_pParent;
  std::unique_ptr<CRoPlotterInfo> m_pWork;
  CDeviceListBox* m_pList = nullptr;
  CRoTabPropCtrl* m_pTabs = nullptr;
  PropPlotterDevicePage* m_pPages[5] = {};
  int m_bInit = 0;
  int m_nLoaded = -1;  // the device whose values the pages hold, -1 for none
};
