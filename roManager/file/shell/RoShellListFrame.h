// The right pane of the shell browser: a frame holding the file list, a small
// toolbar above it and the file-name bar below it. It switches the list's view
// style and runs the column settings; its other commands go to the owner (the
// browser's dialog).
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uiframe.h"
#include "win/wintypes.h"

class CDlgBarShellFilename;
class CRoDlgListHeader;
class CRoConverter;
class CRoShellBrowser;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

class CRoShellListFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CRoShellListFrame)

 public:
  enum : UINT {
    IDR_LISTFRAME_TOOLBAR = 13000,
    ID_LIST_UP = 13001,
    ID_LIST_NEWFOLDER = 13002,
    ID_LIST_VIEWSTYLE = 13003,
    ID_LIST_COLUMNS = 13004,
    ID_LIST_FILEINFO = 13005,
    ID_LIST_SEARCH = 13006,
    ID_LIST_THUMBNAIL = 13007,
    ID_LIST_SETTINGS = 13010,
    IDR_VIEWSTYLE_MENU = 13020,
    ID_VIEW_FIRST = 13022,
    ID_VIEW_LAST = 13026,
    IDC_SHELL_LIST = 10011,
    IDW_FILENAME_BAR = 59397,
  };
  static constexpr int VIEW_STYLES = 5;

  CRoShellListFrame();
  ~CRoShellListFrame() override;

  // Makes the frame's window under the parent (the splitter's pane).
  BOOL Create(QWidget* parent);
  QWidget* GetWidget() const { return m_pWidget; }

  int InitFrame();
  void SetRegistryKey(const char* base);
  void LoadColumnSettings();
  int SaveColumnSettings();

  // The window procedure's commands; FALSE for an id the frame does not know.
  BOOL OnCommand(UINT nID);
  void OnUpdateCommand(CCmdUI* pCmdUI);
  // Refreshes the toolbar buttons from OnUpdateCommand.
  void UpdateToolBarState();
  // Fills the view-style drop-down of button 13003 from menu 13020.
  void OnToolBarDropDown(QMenu* menu);
  // Menu 13020 with the current style checked; the caller destroys it.
  HMENU LoadViewMenu() const;
  // Places the list between the toolbar and the file-name bar.
  void OnSize(int cx, int cy);

  // The list's view style (0 thumbnails to 4 details) and its column widths.
  int GetListView() const { return m_wndList.m_nView; }
  void SetListView(int view);
  int GetListColumnWidth(int column) const;
  void SetListColumnWidth(int column, int width);
  QWidget* GetListWidget() const;

  CRoShellListCtrl m_wndList;
  HWND m_hOwnerWnd = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  CDlgBarShellFilename* m_pFileNameBar = nullptr;
  CRoShellBrowser* m_pBrowser = nullptr;
  CRoDlgListHeader* m_pDlgListHeader = nullptr;
  int m_nFirstSeparator = -1;
  CRoConverter* m_pConverter = nullptr;
  CString m_strRegKey;
  CString m_strColumnExtNames;

 private:
  friend class CRoShellListFrameWidget;
  BOOL CreateToolBar();
  void CreateListWindow();
  void PassToOwner(UINT nID);
  void OnColumnSettings();
  // The column dialog's remembered width of a column, kept also while it is hidden.
  int RememberedWidth(int column) const;
  void SetRememberedWidth(int column, int width);
  void OnWidgetDestroyed();

  QWidget* m_pWidget = nullptr;
  std::vector<QAction*> m_arrActions;
};
