// Runs a caller's long operation under a small window with a status line, a
// progress bar and a stop button: on a worker thread (threaded) or on the
// calling thread with the window kept alive at every report (unthreaded).
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "afx/afxstr.h"
#include "base/RoSyncUI.h"
#include "ui/uiframe.h"

class CRoDlgProgress;

namespace brask::ui {
class ProgressWindow;
}

typedef int (*RoProgressProc)(CRoSyncUI* pSync, long lData);

class CRoProgressSyncUI : public CRoSyncUI {
 public:
  explicit CRoProgressSyncUI(CRoDlgProgress* pDlg) : m_pDlg(pDlg) {}
  int IsAbort() override;
  int ShowProgress(const char* text, int range) override;
  int HideProgress() override;
  int StepProgress(int position) override;
  CWnd* GetParentWindow() override;
  void OutputLog(int kind, const char* text) override;

 private:
  void Dispatch();
  CRoDlgProgress* m_pDlg;
};

class CRoDlgProgress : public CWnd {
  DECLARE_DYNAMIC(CRoDlgProgress)

 public:
  explicit CRoDlgProgress(CWnd* pParent = nullptr);
  ~CRoDlgProgress() override;
  CRoDlgProgress(const CRoDlgProgress&) = delete;
  CRoDlgProgress& operator=(const CRoDlgProgress&) = delete;

  // The function's result, or 0 when the user stopped, no function was given
  // or the window could not start.
  int DoModal(const char* lpszCaption, RoProgressProc pfn, long lData, int bThread);
  // On the calling thread (bThread 0): the window shows only once the
  // function has run that long; work that ends sooner shows nothing.
  void SetShowDelay(DWORD ms) { m_nShowDelay = ms; }
  virtual int DoModal() { return 0; }
  // The handler of WM_USER + 0x2001, which the dialog's window receives while
  // it runs: a position of at most 100 moves the bar.
  enum : UINT { WM_RO_STEPPROGRESS = 0x2401 };
  LRESULT OnStepProgress(WPARAM wParam, LPARAM lParam);

  brask::ui::ProgressWindow* GetWindow() const { return m_pWindow.get(); }

 protected:
  friend class CRoProgressSyncUI;
  virtual int OnInitDialog();
  virtual BOOL OnCommand(int nID, const char* lpszText);
  int ExitThread(DWORD* pExitCode);
  void Body();
  // Gives the running window a handle that receives the step message; takes it back.
  void AttachWindow();
  void DetachWindow();

  std::atomic<bool> m_bGoOn{false};
  DWORD m_nShowDelay = 0;
  DWORD m_nShowAt = 0;  // tick count at which a delayed window shows; 0 once shown
  std::unique_ptr<std::thread> m_pWorker;
  std::atomic<bool> m_bWorkerEnded{true};
  RoProgressProc m_pfn = nullptr;
  CString m_strCaption;
  long m_lData = 0;
  int m_nResult = 0;
  int m_bThread = 0;
  CWnd* m_pParent;
  std::unique_ptr<brask::ui::ProgressWindow> m_pWindow;
};
