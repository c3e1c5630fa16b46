// The right pane of the shell browser: a frame holding the file list, a small
// toolbar above it and the file-name bar below it. It switches the list's view
// style and runs the column settings; its other commands go to the owner (the
// browser's dialog).
#pragma once

#include <functional>
#include <vector>

#include "afx/afxstr.h"
#include "file/shell/RoShellListCtrl.h"
#include "ui/uiframe.h"
#include "win/wintypes.h"

class CDlgBarShellFilename;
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

  // The column settings dialog as the frame drives it: the target list, the
  // stored layout and the remembered widths by column index.
  class HeaderDialog {
   public:
    virtual ~HeaderDialog() = default;
    virtual void SetRegistryKey(const char* key) = 0;
    virtual void SetExtensionText(const char* names) = 0;
    virtual void SetListCtrl(CRoShellListCtrl* list) = 0;
    virtual void SetFixedColumns(const std::vector<int>& columns) = 0;
    virtual void SaveInitialValue() = 0;
    virtual int GetColumnWidth(int column) const = 0;
    virtual void SetColumnWidth(int column, int width) = 0;
    virtual int LoadFromRegistry(const char* key) = 0;
    virtual int GetSortIndex() const = 0;
    virtual int SetSortIndex(int index) = 0;
    virtual int DoModal() = 0;
    // An apply inside the dialog changed the layout.
    virtual BOOL IsApplied() const = 0;
    virtual void SaveToRegistry(const char* key, int onlyDifferences) = 0;
  };
  // Seam: the list column header dialog is built beside this frame; until it
  // is joined here, its maker is installed from outside. Without a maker the
  // frame is set up without column settings.
  static std::function<HeaderDialog*()>& HeaderDialogMaker();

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

  // Seam: the list's own windows and view styles (m_nView, SetViewStyle)
  // come with the list's views; until they are joined the frame shows the
  // list's model in a table (details) or a list view and keeps the style here.
  int GetListView() const { return m_nListView; }
  void SetListView(int view);
  int GetListColumnWidth(int column) const;
  void SetListColumnWidth(int column, int width);
  QWidget* GetListWidget() const;

  CRoShellListCtrl m_wndList;
  HWND m_hOwnerWnd = nullptr;
  QToolBar* m_wndToolBar = nullptr;
  CDlgBarShellFilename* m_pFileNameBar = nullptr;
  CRoShellBrowser* m_pBrowser = nullptr;
  HeaderDialog* m_pDlgListHeader = nullptr;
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
  void ApplyListWidths();
  void OnWidgetDestroyed();

  QWidget* m_pWidget = nullptr;
  struct ListViews;
  ListViews* m_pViews = nullptr;
  int m_nListView = 0;
  std::vector<QAction*> m_arrActions;
};
