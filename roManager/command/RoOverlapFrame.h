// The full-frame mode of the previews: while an overlap runs, no command may start.
#pragma once

#include "ui/uiframe.h"

class CRoOverlapFrame {
 public:
  CRoOverlapFrame() = default;
  CRoOverlapFrame(const CRoOverlapFrame& other) = default;
  CRoOverlapFrame& operator=(const CRoOverlapFrame& other) = default;
  virtual ~CRoOverlapFrame() = default;

  // Enters the overlap in the main frame; 0 when one runs already, there is
  // no main frame or OnCreateOverlap fails.
  virtual int DoCreate();
  virtual int DoExit();
  // Builds the overlap's windows in the frame; 0 = failure.
  virtual int OnCreateOverlap(CFrameWnd* pFrame) = 0;
  virtual void OnCloseOverlap(CFrameWnd* pFrame) = 0;
  virtual int OnCommandPreview(UINT nID, long lParam) { return (void)nID, (void)lParam, 0; }
  virtual int OnInitMenuPopup() { return 1; }
  virtual int GetMessageString(UINT nID, CString& rMessage) { return (void)nID, (void)rMessage, 0; }
  virtual int OnCmdMsg() { return 0; }
  virtual int OnContextMenu() { return 0; }
  virtual int OnIdleUpdateCmdUI() { return 0; }
  virtual int OnWinHelp(DWORD dwData, UINT nCmd) { return (void)dwData, (void)nCmd, 0; }

  // The close callback of the main frame's overlap; also called by DoExit.
  static int OverlapCloseProc(CFrameWnd* pFrame);
  static CRoOverlapFrame* GetCurrentOverlap() { return m_pThis; }

  int m_bDeleteOnClose = 1;
  int m_bRestorePlacement = 1;
  // The main window's placement before the overlap, put back when it closes.
  WINDOWPLACEMENT m_placement{};

 protected:
  static CRoOverlapFrame* m_pThis;
  CView* m_pViewBefore = nullptr;
};
