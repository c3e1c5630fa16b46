// Several drawing windows at once: synchronised display (the views of a ring
// follow each other's zoom and scroll, CRoView's synchronised views) and the
// arrangement of the drawing windows in the main frame. The overview pane
// hears of every new ring through (7, 101, views), records its windows and
// shows them side by side.
#pragma once

#include <vector>

#include "command/RoCommand.h"

class CRoCommandRuntime;
class CRoView;

// The token kind of the view array the overview pane takes with (7, 101).
#define CAD_SYNC_VIEWS_TOKEN "CRoOverviewBox::SyncViews"

// The windows of every open drawing's views, document by document.
std::vector<HWND> roDrawingWindows();
// Links the views into one ring after the first: each takes the first one's
// area, synchronisation is switched on and the overview pane is told. The
// number of views in the ring (0 for fewer than two).
int roSyncViews(const std::vector<CRoView*>& views);

// What the sync and arrange commands share: enabled with two or more drawing
// windows (running ones stay enabled), checked while running.
class CCadDrawSyncBase : public CRoCommand {
  DECLARE_DYNAMIC(CCadDrawSyncBase)
 public:
  static void UpdateWindows(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI, bool bMore);
};

// Synchronises the active view with the views of every other drawing window.
class CCadDrawAllSync : public CCadDrawSyncBase {
  DECLARE_DYNCREATE(CCadDrawAllSync)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

// Lets the user click the drawing windows that follow the active one; a
// second click takes a window out again. Ends on Esc or with another command.
class CCadDrawRegistSync : public CCadDrawSyncBase {
  DECLARE_DYNCREATE(CCadDrawRegistSync)
 public:
  int OnRun() override;
  int Terminate() override;
  int OnLButtonDown(CWnd* pWnd, UINT nFlags, CPoint pt) override;
  // The window the others follow.
  HWND GetBaseWindow() const { return m_hBase; }

 private:
  HWND m_hBase = nullptr;
};

// Takes every view out of its ring.
class CCadDrawRemoveSync : public CCadDrawSyncBase {
  DECLARE_DYNCREATE(CCadDrawRemoveSync)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

// Suspends synchronised display, or resumes it; checked while suspended.
class CCadDrawWaitSync : public CCadDrawSyncBase {
  DECLARE_DYNCREATE(CCadDrawWaitSync)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};

// Places the drawing windows side by side or one above the other, the active
// one against the command's side.
class CCadDrawViewArrange : public CCadDrawSyncBase {
  DECLARE_DYNAMIC(CCadDrawViewArrange)
 public:
  int OnRun() override;

 protected:
  explicit CCadDrawViewArrange(int nSide) : m_nSide(nSide) {}
  int m_nSide;
};

class CCadDrawViewArrangeLeft : public CCadDrawViewArrange {
  DECLARE_DYNCREATE(CCadDrawViewArrangeLeft)
 public:
  CCadDrawViewArrangeLeft();
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};
class CCadDrawViewArrangeRight : public CCadDrawViewArrange {
  DECLARE_DYNCREATE(CCadDrawViewArrangeRight)
 public:
  CCadDrawViewArrangeRight();
};
class CCadDrawViewArrangeTop : public CCadDrawViewArrange {
  DECLARE_DYNCREATE(CCadDrawViewArrangeTop)
 public:
  CCadDrawViewArrangeTop();
};
class CCadDrawViewArrangeBottom : public CCadDrawViewArrange {
  DECLARE_DYNCREATE(CCadDrawViewArrangeBottom)
 public:
  CCadDrawViewArrangeBottom();
};

// Restores the minimised drawing windows; enabled while there is one.
class CCadDrawViewIconRestore : public CCadDrawSyncBase {
  DECLARE_DYNCREATE(CCadDrawViewIconRestore)
 public:
  int OnRun() override;
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);
};
