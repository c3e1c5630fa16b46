// The control's hidden MDI frame: a child window of the control carrying the
// menu bar, toolbar, status bar, the applications' docking panes and the
// drawing windows. It builds on the main program's frame; what it adds is its
// place inside the control, the window and tab commands, pseudo-maximised
// drawing windows, dropped files answered through the control, and a close
// that never drops a modified drawing without asking.
#pragma once

#include "MainFrm.h"
#include "afx/afxcoll.h"
#include "ui/uidock.h"
#include "win/wintypes.h"

#include <functional>
#include <vector>

class CBraskViewCtrl;
class CRoCommandRuntime;
class CRoControlBar;
class COcxChildFrame;
class CViewerDoc;
class CMenu;
class QPoint;
class QTabBar;
class QWidget;

// Window styles of the frame.
#ifndef WS_VISIBLE
#define WS_CHILD 0x40000000u
#define WS_VISIBLE 0x10000000u
#endif
#ifndef FWS_ADDTOTITLE
#define FWS_ADDTOTITLE 0x00008000u
#endif

// Command ids of the frame's window and tab commands.
enum : UINT {
  ID_OCX_CUSTOMIZE = 58901,
  ID_OCX_MDI_TABS_TOP = 58902,
  ID_OCX_MDI_TABS_BOTTOM = 58903,
  // Tab groups: new vertical and horizontal groups, moves to the previous and
  // next group, the tab drop's cancel, a docking pane's tab made a pane again.
  ID_OCX_MDI_NEW_VERT_GROUP = 58908,
  ID_OCX_MDI_NEW_HORZ_GROUP = 58909,
  ID_OCX_MDI_MOVE_PREV_GROUP = 58910,
  ID_OCX_MDI_CANCEL = 58911,
  ID_OCX_MDI_MOVE_NEXT_GROUP = 58912,
  ID_OCX_MDI_TABBED_DOCUMENT = 58913,
  ID_OCX_MDI_TABS_SHOW = 58914,
  ID_OCX_DTB_TABS_SHOW = 58915,
  ID_OCX_CLOSE_TAB = 58920,
  ID_OCX_CLOSE_OTHERS = 58921,
  ID_OCX_SORT_TABS = 58923,
  ID_OCX_ARRANGE = 58960,
  ID_OCX_CASCADE = 58961,
  ID_OCX_TILE = 58962,
  ID_OCX_TILE_HORZ = 58963,
  ID_OCX_CLOSE_ALL = 58964,
  ID_OCX_NEW_WINDOW = 58965,
  ID_OCX_WINDOWS_DIALOG = 58966,
  ID_OCX_TILE_VERT = 57652,
  ID_OCX_FILE_OPEN = 57601,
  ID_OCX_FILE_LIST = 57616,
  ID_OCX_FILE_SAVE = 57603,
  ID_OCX_FILE_SAVE_AS = 57604,
  ID_OCX_APP_ABOUT = 57664,
  ID_OCX_IDLE_MESSAGE = 57345,
  ID_OCX_TOOLBAR_FIRST = 32760,
  ID_OCX_TOOLBAR_LAST = 32789,
  // The window menu's list of drawing windows.
  ID_OCX_FIRST_MDICHILD = 0xFF00,
  ID_OCX_LAST_MDICHILD = 0xFF08,
  // Status panes after the first separator pane.
  ID_OCX_PANE_1 = 56001,
  ID_OCX_PANE_2 = 56002,
  ID_OCX_PANE_COUNT = 56004,
  ID_OCX_PANE_COMMAND = 56006,
};
// The command pane's index among the status panes (0 the message pane, then 56001 ... 56006).
constexpr int kCommandPaneIndex = 4;

class COcxMainFrame : public CMainFrame {
  DECLARE_DYNAMIC(COcxMainFrame)
 public:
  COcxMainFrame();
  // Sets its control's frame pointer to NULL.
  ~COcxMainFrame() override;
  COcxMainFrame(const COcxMainFrame&) = delete;
  COcxMainFrame& operator=(const COcxMainFrame&) = delete;

  // Makes the frame as a child window of the parent (the control's window;
  // null: a window of its own) with the resource's menu, toolbar and
  // accelerators; the command manager serves it. FALSE when it cannot be made.
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd);
  // The active drawing window's document.
  CViewerDoc* GetActiveDocument() const;
  // Makes the frame the one the command manager serves and the module's main
  // window; with bChangeDocument the active drawing is announced again. The
  // active view is activated and takes the focus unless the frame was named
  // through that view (bFromView). 0 when the command manager does not know
  // the frame or nothing changed.
  int MakeActive(BOOL bChangeDocument, BOOL bFromView = FALSE);
  // The window that holds the frame becomes the active one, while the program
  // has the active window: never raised over other programs.
  void BecomeActiveWindow();

  // ---- drawing windows
  // Re-lays out the menu bar for the active child's maximise state.
  void RefreshMenuBar();
  // The frame's menu bar, which the control's bar methods know as the bar "Menu".
  BOOL IsMenuBarShown() const;
  void ShowMenuBar(BOOL bShow);
  // The frame's status bar, which the control's bar methods know as the bar "ステータス".
  BOOL IsStatusBarShown() const;
  void ShowStatusBar(BOOL bShow);
  // Pseudo-maximises (bMaximize) or restores the child; 1 when done.
  int PseudoMaximize(COcxChildFrame* pChild, BOOL bMaximize);
  COcxChildFrame* GetOcxChild(int nIndex) const;
  COcxChildFrame* GetActiveOcxChild() const;
  // A drawing window for the document: it starts pseudo-maximised when the
  // active one is (or, with none, when the last closed one was), gets its
  // first update and becomes the active one. Null when it cannot be made.
  COcxChildFrame* CreateOcxChild(CViewerDoc* pDoc);
  // Closes the child's window; the last window of a modified drawing asks
  // first. FALSE when it stays open.
  BOOL CloseOcxChild(COcxChildFrame* pChild);
  // The area the children cover, in the MDI area's coordinates; empty when the frame has none.
  RECT GetMdiClientRect() const;
  // A child's window rectangle in the MDI area's coordinates, and moving it there (at the top).
  RECT GetChildRect(const COcxChildFrame* pChild) const;
  void MoveChild(COcxChildFrame* pChild, const RECT& rc);
  // The height of a child's caption; 0 for a child without one.
  int GetCaptionHeight(const COcxChildFrame* pChild) const;
  BOOL IsFrameIconic() const;
  BOOL IsChildIconic(const COcxChildFrame* pChild) const;
  // The pseudo-maximised child; null when none.
  static COcxChildFrame* GetPseudoMaximizedChild();
  static void SetPseudoMaximizedChild(COcxChildFrame* pChild);
  // Follows the client area with a pseudo-maximised active child.
  void RecalcLayout(BOOL bNotify = TRUE) override;
  // The client area changed size: the groups or the pseudo-maximised active child follow it.
  void OnSizeMDIClient();

  // ---- commands
  BOOL OnCommand(UINT nID) override;
  // The enabled and checked state of the frame's own commands; FALSE when the id is not one of them.
  BOOL OnUpdateCommand(CCmdUI* pCmdUI);
  // The applications' toolbars of the frame, in the applications' order; the
  // commands ID_OCX_TOOLBAR_FIRST + i show and hide the one at i.
  std::vector<CRoControlBar*> GetApplicationToolBars();
  // File > Open: the file browser (in lpszFolder when given, else where it
  // chooses); the chosen files open in order. The number opened.
  int OnFileOpen(LPCSTR lpszFolder = nullptr);
  // The filter index of the last file open accepted, handed to the next one.
  static int& LastOpenFilterIndex();
  // Opens one chosen file; a drawing takes the path (and enters the recent
  // files). 1 when a document opened.
  int OpenChosenFile(LPCSTR lpszPath);
  // The toolbar reset of the toolkit: toolbar 128 gets the file-open button with its file list.
  // 1 when the toolbar changed.
  int OnToolbarReset(UINT nToolbarID);
  // The bars' context menu at a screen point over the widget under it: each
  // bar to show or hide and "カスタマイズ..."; nothing away from the bars,
  // while a preview holds the frame or when the command manager refuses it.
  void ShowBarsContextMenu(const QPoint& ptScreen, QWidget* pUnder);
  // The status text of a command id: the command's, the application's, else
  // the frame's own prompt.
  CString GetMessageString(UINT nID) const;
  // The status text of the command goes to the status bar (0: the idle text).
  void ShowMenuPrompt(UINT nID);
  // A popup of the menu bar is about to open: the recent lists and the
  // window list are filled, then the control hears of it with the menu,
  // which it may change ("OnAppInitMenuPopup").
  void OnInitMenuPopup(CMenu* pMenu, UINT nIndex, BOOL bSysMenu);
  // The window menu: arrangement, tab groups, tabs, then the drawing windows.
  void BuildWindowMenu(CMenu* pMenu) const;
  // The windows dialog: the drawing windows listed to activate, save or close.
  void ShowWindowsDialog();

  // ---- tab groups (with the tabs shown)
  // Whether the drawing windows stand in tabbed groups (the tabs are shown).
  BOOL IsTabbedGroups() const;
  int GetTabGroupCount() const;
  // The group of the child; -1 when it is in none.
  int GetTabGroup(const COcxChildFrame* pChild) const;
  // Which group commands the active child allows: 0x1 new vertical group,
  // 0x2 new horizontal group, 0x4 move to the previous, 0x8 to the next
  // group, 0x10 dock it as a pane.
  UINT GetAllowedGroupCommands() const;
  // The tab context menu of the drawing windows with the allowed group commands.
  int OnShowMDITabContextMenu(const POINT& point, UINT nAllowedItems, BOOL bTabDrop);
  // Whether the active window's record-store tab bar shows.
  BOOL IsStoreTabBarVisible() const;
  // Whether the record-store tab bar of the first window that has one
  // shows: 1 or 0, -1 when no window has one.
  int IsFirstStoreTabBarVisible() const;
  // Shows or hides the record-store tab bar of every window.
  void ShowStoreTabBars(BOOL bShow);
  // The idle update of the status panes: the active command, the record count.
  void OnIdleUpdateCmdUI();
  CString GetPaneText(UINT nPaneID) const;
  void SetPaneText(UINT nPaneID, LPCSTR lpszText);
  // The command pane's image: the runtime's bitmap, none for null.
  void SetCommandPaneImage(CRoCommandRuntime* pRuntime);
  bool HasCommandPaneImage() const;

  // ---- dropped files
  // Opens the dropped names in order (sorted when several); a name the control
  // answers 0 for stops that name and the rest. The number opened.
  int OnDropFiles(const CStringArray& names);
  // The control's answer to one dropped name ("OnAppDropFile"); 1 without a control.
  virtual int AskDropFile(LPCSTR lpszPathName);

  // ---- closing
  // Closing the frame: every modified drawing is asked about first (with the
  // user in control) or the close is refused; then the applications leave
  // the frame. FALSE when refused.
  BOOL OnClose() override;
  // Whether every open document may close: SaveModified of each. 0 stops.
  BOOL CanCloseDocuments();

  CBraskViewCtrl* m_pCtrl = nullptr;
  int m_bInPosChange = 0;
  // The images users may give the tool bars' buttons, from ".\UserImages.bmp".
  CRoToolBarImages m_UserImages;
  // A pseudo-maximised child closed: the child activated next takes its place maximised.
  int m_bMaximizeNextActivated = 0;

 protected:
  std::unique_ptr<CChildFrame> NewChildFrame() override;
  void OnChildActivated(QMdiSubWindow* pSub) override;
  void AppendFrameMenus(CMenu* pBar) override;
  void OnMenuBarBuilt() override;

 private:
  void ArrangeWindows(UINT nID);
  void GroupCommand(UINT nID);
  void ForgetGroupMember(COcxChildFrame* pChild);
  // Groups left empty go; one group left is no split at all.
  void DropEmptyGroups();
  // Places the groups' windows side by side (vertical groups) or one above
  // the other, each group's current window in front under its tab bar.
  void LayoutTabGroups();
  // A tab bar's context menu offers the group commands for the tab's window.
  void HookTabContextMenu(QTabBar* tabs, std::function<COcxChildFrame*(int)> childOfTab);
  void HookAreaTabs();
  void UpdateMenuCommand(CCmdUI* pCmdUI);
  friend class COcxChildFrame;
  // The groups of drawing windows; empty while they stand in one.
  std::vector<std::vector<COcxChildFrame*>> m_groups;
  int m_bGroupsHorizontal = 0;
  // The frame's current window of each group.
  std::vector<COcxChildFrame*> m_groupShown;
  // The window menu's position in the menu bar; -1 without one.
  int m_nWindowMenu = -1;
  int m_bLayingOut = 0;
  CString m_strLastCommand;
  CString m_strLastCount = "?";
  int m_bTabsHidden = 0;
  int m_bTabsBottom = 0;
  int m_bClosing = 0;
};
