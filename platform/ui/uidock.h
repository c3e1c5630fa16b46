// The docking toolkit: docking panes, tool bars and tabbed groups of a frame,
// kept by the frame's dock manager. Bars are found by their control id; their
// windows carry stable names ("BaseApp::" and a key), so the layout that the
// host saves can be restored in the next run. The Qt side is in uidockqt.h.
#pragma once

#include <vector>

#include "afx/afxgeom.h"
#include "afx/afxstr.h"
#include "ui/uiframe.h"

// Dock bars of a frame.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E

// Alignment (docking style) bits.
#define CBRS_ALIGN_TOP 0x1000u
#define CBRS_ALIGN_LEFT 0x2000u
#define CBRS_ALIGN_RIGHT 0x4000u
#define CBRS_ALIGN_BOTTOM 0x8000u
#define CBRS_ALIGN_ANY 0xF000u

class CRoDockManager;
class CRoTabbedControlBar;

// A strip of tool bar button images of one size (16 x 15 unless set), read
// from a bitmap file.
class CRoToolBarImages {
 public:
  CRoToolBarImages();
  ~CRoToolBarImages();
  CRoToolBarImages(const CRoToolBarImages&) = delete;
  CRoToolBarImages& operator=(const CRoToolBarImages&) = delete;
  // Reads the bitmap file (an API path, "\\" or "/" separated); FALSE, with
  // no images left, when it is missing or holds no bitmap of at least one image.
  BOOL Load(LPCSTR lpszPath);
  void Clear();
  BOOL IsValid() const { return GetCount() > 0; }
  // Whole images in the strip, left to right.
  int GetCount() const;
  CSize GetImageSize() const { return m_sizeImage; }
  void SetImageSize(CSize size);
  // Toolkit side: the strip (a QImage), null while empty.
  const void* GetStrip() const;

 private:
  struct Strip;
  Strip* m_pStrip;
  CSize m_sizeImage{16, 15};
};

// A docking pane or tool bar of a frame.
class CRoControlBar : public CWnd {
  DECLARE_DYNAMIC(CRoControlBar)
 public:
  enum Kind { kDockingPane, kToolBar, kTabbedGroup };
  ~CRoControlBar() override;
  CRoControlBar(const CRoControlBar&) = delete;
  CRoControlBar& operator=(const CRoControlBar&) = delete;

  Kind GetKind() const { return m_kind; }
  UINT GetDlgCtrlID() const { return m_nID; }
  // The window's stable name; empty for a tabbed group.
  const CString& GetName() const { return m_strName; }
  const CString& GetCaption() const { return m_strCaption; }
  DWORD GetDockingStyle() const { return m_dwDockingStyle; }
  CRoDockManager* GetDockManager() const { return m_pManager; }
  // The dock bar (AFX_IDW_DOCKBAR_*) it sits at; 0 while floating or not docked.
  int GetDockBarID() const;
  BOOL IsVisible() const;
  BOOL IsFloating() const;
  // The tabbed group it is a tab of, or null.
  CRoTabbedControlBar* GetParentTabbedBar() const { return m_pGroup; }
  void SetCaption(LPCSTR lpszCaption);
  void ShowControlBar(BOOL bShow, BOOL bActivate = FALSE);
  // Makes it the current tab of its group (or raises it).
  void Activate();

  // Toolkit side: its window, and the window went away.
  void* GetToolkitWindow() const { return m_pWindow; }
  void OnWindowDestroyed();

 protected:
  friend class CRoDockManager;
  friend class CRoTabbedControlBar;
  CRoControlBar(CRoDockManager* pManager, Kind kind, UINT nID, LPCSTR lpszName, LPCSTR lpszCaption);

  CRoDockManager* m_pManager;
  Kind m_kind;
  UINT m_nID;
  CString m_strName;
  CString m_strCaption;
  DWORD m_dwDockingStyle = CBRS_ALIGN_ANY;
  CRoTabbedControlBar* m_pGroup = nullptr;
  void* m_pWindow = nullptr;  // the toolkit window (QDockWidget or QToolBar)
};

// A group of docking panes shown as tabs in one place. It has no window of
// its own: its first tab takes the place, the others are tabbed onto it.
class CRoTabbedControlBar : public CRoControlBar {
  DECLARE_DYNAMIC(CRoTabbedControlBar)
 public:
  int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
  CRoControlBar* GetTab(int nIndex) const {
    return nIndex >= 0 && nIndex < GetTabCount() ? m_tabs[static_cast<size_t>(nIndex)] : nullptr;
  }
  // Adds a docking pane as the last tab; FALSE for a tool bar, a group or a pane of another frame.
  BOOL AddTab(CRoControlBar* pBar);
  void RemoveTab(CRoControlBar* pBar);
  // Shows the tab; FALSE for an index outside.
  BOOL SetActiveTab(int nIndex);
  // Where the first tab goes: a dock bar, or below another pane.
  void SetPlace(int nDockBarID, CRoControlBar* pBelow = nullptr);

 private:
  friend class CRoDockManager;
  using CRoControlBar::CRoControlBar;
  std::vector<CRoControlBar*> m_tabs;
  int m_nDockBarID = AFX_IDW_DOCKBAR_LEFT;
  CRoControlBar* m_pBelow = nullptr;
};

// The docking bars of one frame. The host creates it for a frame window that
// can dock (uidockqt.h); frames without one have no docking panes.
class CRoDockManager {
 public:
  virtual ~CRoDockManager();
  CRoDockManager(const CRoDockManager&) = delete;
  CRoDockManager& operator=(const CRoDockManager&) = delete;

  CFrameWnd* GetFrame() const { return m_pFrame; }
  int GetBarCount() const { return static_cast<int>(m_bars.size()); }
  CRoControlBar* GetBar(int nIndex) const {
    return nIndex >= 0 && nIndex < GetBarCount() ? m_bars[static_cast<size_t>(nIndex)] : nullptr;
  }
  // The bar with that control id (groups have none), or null.
  CRoControlBar* FindBarByID(UINT nID) const;
  CRoControlBar* FindBarByName(LPCSTR lpszName) const;

  // A tabbed group at a dock bar (AFX_IDW_DOCKBAR_*); null for another id.
  CRoTabbedControlBar* CreateTabbedBar(int nDockBarID);
  // Docks a pane or tool bar at a dock bar; FALSE when its docking style does
  // not allow that side. With a rectangle (screen coordinates) the bar goes
  // to the place on the side its top left corner points at: the row it lies
  // in and the position in the row, or a new row; without, after the others.
  BOOL DockControlBar(CRoControlBar* pBar, int nDockBarID, const CRect* lpRect = nullptr);
  // Puts a pane below another docked pane, sharing its side.
  BOOL DockControlBarBelow(CRoControlBar* pBar, CRoControlBar* pAbove);
  // FALSE for a bar that cannot float (a tool bar while tool bars may not float).
  BOOL FloatControlBar(CRoControlBar* pBar, const CRect& rect);
  // The process-wide switch that keeps tool bars from floating, in every
  // frame: they neither tear off nor float on request. Off by default.
  static void SetFloatingToolBarsForbidden(BOOL bForbidden);
  static BOOL IsFloatingToolBarsForbidden();
  // Deletes the bar and its window.
  void DestroyControlBar(CRoControlBar* pBar);

  // The images users may give tool bar buttons, shared by every tool bar of
  // the process (not owned; forgotten when they are destroyed); null for none.
  static void SetUserImages(CRoToolBarImages* pImages);
  static CRoToolBarImages* GetUserImages();
  // Quick customisation of every tool bar of the process: with Alt held, a
  // button dragged with the left button moves to the place it is dropped on
  // a tool bar (this one or another), and is removed when dropped anywhere
  // else. Off at start.
  static void EnableQuickCustomization(BOOL bEnable = TRUE);
  static BOOL IsQuickCustomizationEnabled();

  // The layout of every bar (places, sizes, tabs, floating, shown); empty without a window.
  std::vector<BYTE> SaveState() const;
  // Restores a saved layout over the bars that exist now; FALSE for bytes that are not a layout.
  BOOL LoadState(const std::vector<BYTE>& state);

  // Toolkit side.
  void OnBarDestroyed(CRoControlBar* pBar);
  void* GetWindow() const { return m_pWindow; }

 protected:
  friend class CRoControlBar;
  friend class CRoTabbedControlBar;
  CRoDockManager(CFrameWnd* pFrame, void* pWindow);
  CRoControlBar* AddBar(CRoControlBar* pBar);
  // Places the group's first tab.
  void PlaceGroup(CRoTabbedControlBar* pGroup);

  CFrameWnd* m_pFrame;
  void* m_pWindow;  // QMainWindow
  std::vector<CRoControlBar*> m_bars;
};

// The frame's dock manager, or null.
CRoDockManager* roGetDockManager(CFrameWnd* pFrame);
// The dock managers of every frame that has one.
std::vector<CRoDockManager*> roGetDockManagers();
// Docks the bar at the dock bar, to the left of (after) the neighbour when that sits there.
BOOL roDockControlBarLeftOf(CRoControlBar* pBar, int nDockBarID, CRoControlBar* pNeighbour);
// Shows or hides a bar; bActivate also makes it the current tab of its group.
void roShowControlBar(CRoControlBar* pBar, BOOL bShow, BOOL bDelay, BOOL bActivate);
