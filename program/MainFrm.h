// The main frame (an MDI frame whose drawing windows are tabs, with a menu
// bar and a status bar) and the child frames that hold one view each.
#pragma once

#include <memory>
#include <vector>

#include "ui/uiframe.h"

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class CMainFrame;
class CMenu;
class CViewerEXEDoc;
class CViewerEXEView;
namespace brask::ui {
class QtWindowSystem;
}

class CChildFrame : public CFrameWnd {
  DECLARE_DYNAMIC(CChildFrame)
 public:
  explicit CChildFrame(CMainFrame* pMainFrame);
  ~CChildFrame() override;
  CChildFrame(const CChildFrame&) = delete;
  CChildFrame& operator=(const CChildFrame&) = delete;

  // The tab window with a new view of the document.
  BOOL Create(CViewerEXEDoc* pDoc, brask::ui::QtWindowSystem* pSystem);
  CViewerEXEView* GetView() const { return m_pView.get(); }
  QMdiSubWindow* GetSubWindow() const { return m_pSub; }
  void SetWindowText(LPCSTR lpszText) override;
  // Whether the window may close now: the last window of a modified drawing
  // offers it for saving first.
  virtual BOOL CanClose();
  // The user or the program closes the window.
  virtual void OnClose();
  // The window system maximised or minimised the window; TRUE when the frame
  // takes the change over (the window's own handling is then skipped).
  virtual BOOL OnWindowStateChanged(BOOL bMaximized, BOOL bMinimized) {
    (void)bMaximized, (void)bMinimized;
    return FALSE;
  }
  void OnSubWindowDestroyed() { m_pSub = nullptr; }

 protected:
  // The view the frame makes; frames of other hosts make views of their own.
  virtual std::unique_ptr<CViewerEXEView> NewView();

 private:
  CMainFrame* m_pMainFrame;
  QMdiSubWindow* m_pSub = nullptr;
  std::unique_ptr<CViewerEXEView> m_pView;
};

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)
 public:
  CMainFrame();
  ~CMainFrame() override;
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // The window, its tab area, menu bar and status bar.
  BOOL Create(brask::ui::QtWindowSystem* pSystem);
  QMainWindow* GetWindow() const { return m_pWindow; }
  QMdiArea* GetMdiArea() const { return m_pArea; }
  brask::ui::QtWindowSystem* GetWindowSystem() const { return m_pSystem; }

  // A new tab showing the document; null when it cannot be made.
  CChildFrame* CreateChild(CViewerEXEDoc* pDoc);
  int GetChildCount() const { return static_cast<int>(m_children.size()); }
  CChildFrame* GetChild(int nIndex) const {
    return nIndex >= 0 && nIndex < GetChildCount() ? m_children[static_cast<size_t>(nIndex)].get() : nullptr;
  }
  void ActivateChild(CChildFrame* pChild);
  // Closes the window of a child frame (its document closes with its last view).
  void CloseChild(CChildFrame* pChild);
  // Called by a child frame that closed: forgets and deletes it.
  void OnChildClosed(CChildFrame* pChild);
  // The tab area activated a window.
  virtual void OnChildActivated(QMdiSubWindow* pSub);
  CView* GetActiveView() const override;
  void MDIArrangeViews(const std::vector<HWND>& windows) override;

  // The menu bar: the program's menus around the applications' menus.
  void BuildMenuBar();
  // A passing message (a note, an error a client's call met) in the message
  // pane; after GetMessageHold() milliseconds the idle message comes back
  // where it still shows.
  void SetMessageText(LPCSTR lpszText);
  // The idle message: the active command's status string, else "レディ".
  CString GetIdleMessage() const;
  int GetMessageHold() const { return m_nMessageHoldMs; }
  void SetMessageHold(int nMilliseconds) { m_nMessageHoldMs = nMilliseconds; }
  // The docking panes' layout and the window's place and size (maximised or
  // not), kept in the registry from one run to the next.
  void SaveLayout();
  BOOL RestoreLayout();
  // Shows the main window as the user left it: maximised when it was.
  void ShowWindowAsLeft();
  // Closing the main window: ends all commands, closes every document, leaves
  // the command manager. While a modal loop runs or a drawing is in use the
  // close waits and is tried again.
  virtual BOOL OnClose();
  // The window went away (or the program ends): forget it.
  void OnWindowDestroyed();
  // WM_COMMAND posted to the frame.
  virtual BOOL OnCommand(UINT nID);

 protected:
  // The child frame CreateChild makes; frames of other hosts make children of their own.
  virtual std::unique_ptr<CChildFrame> NewChildFrame();
  // Menus a host's frame adds in front of the help menu.
  virtual void AppendFrameMenus(CMenu* pBar) { (void)pBar; }
  // The menu bar was (re)built: the file menu fills its recent lists as it opens.
  virtual void OnMenuBarBuilt();
  // A menu item's state: the recent lists' items, else the command manager's.
  static void UpdateMenuItem(CCmdUI* pCmdUI);

 private:
  // Messages sent to the frame: the bar-id inquiry of the command manager;
  // the rest the window's default answers.
  static LRESULT OnSendMessage(void* context, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

  brask::ui::QtWindowSystem* m_pSystem = nullptr;
  QMainWindow* m_pWindow = nullptr;
  QMdiArea* m_pArea = nullptr;
  // No modal loop runs and every drawing's holders let go.
  bool MayCloseNow();
  // A modified drawing nobody can be asked about goes to a recovery copy, and
  // the log says where; false when the copy could not be written.
  bool KeepRecoveryCopy(CViewerEXEDoc* pDoc);

  std::vector<std::unique_ptr<CChildFrame>> m_children;
  bool m_bClosing = false;
  bool m_bCloseWaits = false;
  bool m_bShowMaximized = false;  // the window was maximised when the user left it
  int m_nMessageHoldMs = 15000;
  unsigned m_nMessageSerial = 0;  // the passing message shown last
};
