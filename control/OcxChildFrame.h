// The drawing window inside the control's frame: the main program's child
// frame, which pseudo-maximises by covering the frame's client area so that
// the caption and menu bar stay under the control's management.
#pragma once

#include "MainFrm.h"
#include "win/wintypes.h"

class COcxMainFrame;

// System commands and size kinds of the window system.
#ifndef SC_MINIMIZE
#define SC_MINIMIZE 0xF020u
#define SC_MAXIMIZE 0xF030u
#define SC_RESTORE 0xF120u
#endif
#ifndef SIZE_MINIMIZED
#define SIZE_RESTORED 0u
#define SIZE_MINIMIZED 1u
#define SIZE_MAXIMIZED 2u
#endif

class COcxChildFrame : public CChildFrame {
  DECLARE_DYNAMIC(COcxChildFrame)
 public:
  explicit COcxChildFrame(COcxMainFrame* pMainFrame);
  ~COcxChildFrame() override;
  COcxChildFrame(const COcxChildFrame&) = delete;
  COcxChildFrame& operator=(const COcxChildFrame&) = delete;

  COcxMainFrame* GetOcxMainFrame() const { return m_pOcxMainFrame; }
  // Covers the client area (bMaximize) or goes back to the rectangle it had; 1 when done.
  int PseudoMaximize(BOOL bMaximize);
  BOOL IsPseudoMaximized() const { return m_bPseudoMaximized; }
  // The first activation or update pseudo-maximises when asked for.
  void ActivateFrame(int nCmdShow = -1);
  void InitialUpdateFrame();
  // The last window of a modified drawing asks whether to save it; FALSE keeps it open.
  BOOL CanClose() override;
  // Remembers whether it was maximised for the next child, then closes.
  void OnClose() override;
  // A minimise ends the pseudo-maximised state.
  void OnSize(UINT nType, int cx, int cy);
  // Maximise, restore and minimise as system commands: 1 when handled.
  BOOL OnSysCommand(UINT nID);
  // The window's own maximise pseudo-maximises every window; its minimise
  // first restores a pseudo-maximised one. Tabbed windows keep the window's own handling.
  BOOL OnWindowStateChanged(BOOL bMaximized, BOOL bMinimized) override;

  // The window's small icon: the icon at that index of the file-type icon table.
  void SetSmallIcon(int nIconIndex);
  int GetSmallIcon() const { return m_nSmallIcon; }

  // Whether the last closed child frame was maximised.
  static int GetLastClosedMaximized();
  static void SetLastClosedMaximized(int bMaximized);

  RECT m_rcRestore{};
  int m_bMaximizeOnActivate = 0;
  int m_bPseudoMaximized = 0;

 protected:
  std::unique_ptr<CViewerEXEView> NewView() override;

 private:
  COcxMainFrame* m_pOcxMainFrame;
  int m_nSmallIcon = -1;
};
