// Loading a drawing into a figure and saving a figure to a file on a worker
// thread under a small progress window with a stop button.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "afx/afxstr.h"
#include "base/RoSyncUI.h"
#include "ui/uiframe.h"

class CRoArchive;
class CRoFig;
class CRoConverter;
class CRoVirtualFile;
class CRoFileTerm;

namespace brask::ui {
class ProgressWindow;
}

// Commands between the worker and the window.
enum {
  ROFILETERM_DONE = 1124,
  ROFILETERM_FAILED = 1125,
  ROFILETERM_LOG = 1126,
  ROFILETERM_START = 1127,
};

// What one run's worker works with. The worker shares it with the dialog, so
// that a load given up while the worker waits in the system keeps all that
// the worker still touches until the worker ends.
struct FileTermRun;

class FileTermSyncUI : public CRoSyncUI {
 public:
  explicit FileTermSyncUI(std::shared_ptr<FileTermRun> run) : m_run(std::move(run)) {}
  int IsAbort() override;
  int ShowProgress(const char* text, int range) override;
  int HideProgress() override;
  int StepProgress(int position) override;
  CWnd* GetParentWindow() override;
  void OutputLog(int kind, const char* text) override;

 private:
  std::shared_ptr<FileTermRun> m_run;
};

class CRoFileTerm : public CWnd {
  DECLARE_DYNAMIC(CRoFileTerm)

 public:
  explicit CRoFileTerm(CWnd* pParent = nullptr);
  ~CRoFileTerm() override;
  CRoFileTerm(const CRoFileTerm&) = delete;
  CRoFileTerm& operator=(const CRoFileTerm&) = delete;

  // 1 when the drawing was read into the figure; 0 on failure or a stop,
  // which leave the figure as it was.
  int DoLoad(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, int nReserved);
  // 1 when the target file was replaced by the written one.
  int DoSave(const char* lpszPath, CRoFig* pFig, CRoConverter* pConv, int nReserved);
  int SetUIEnable(int bEnable);
  // The dialog runs only through DoLoad and DoSave.
  virtual int DoModal() { return 0; }

  int IsUserCancel() const { return m_bUserCancel; }
  // 1 when the last load named a URL or an archive member for which no local
  // copy came about: the download or extraction failed (the virtual file has
  // said why when the interface was enabled) or no member was chosen.
  int IsResolveFailed() const { return m_bResolveFailed; }
  // The window while a run shows it (tests read and press its controls).
  brask::ui::ProgressWindow* GetWindow() const { return m_pWindow.get(); }
  const CString& GetTargetPath() const { return m_strTarget; }
  const CString& GetWorkPath() const { return m_strWork; }
  // What the loader or writer reported during the last run, a line each.
  const CString& GetLog() const { return m_strLog; }

  // The thumbnail sizes that a save hands to the drawing.
  static void GetThumbnailSizes(int sizes[7]);
  // A stopped load whose worker has not come back within this time (it waits
  // in the system, on a pipe or a hung mount) is given up: the dialog ends
  // with 0 and the worker ends on its own later.
  static constexpr DWORD kGiveUpAfterMs = 1000;
  // Waits up to the time for the workers of given-up loads; 1 when none runs.
  static int WaitForGivenUpRuns(DWORD dwMilliseconds);

 protected:
  friend class FileTermSyncUI;
  virtual int OnInitDialog();
  virtual BOOL OnCommand(int nID, const char* lpszText);
  int ExitThread(DWORD* pExitCode);
  static void Worker(const std::shared_ptr<FileTermRun>& run);
  int RunDialog();
  // Each turn of the dialog's loop: gives up a stopped load whose worker does not come back.
  void OnTick();
  // Leaves the worker of a stopped load to end on its own with the work figure.
  void GiveUpRun();
  // The local copy that stands for a URL or an archive member: 1 resolved
  // into *pLocal (empty when the archive member dialog was cancelled), 0 a
  // plain path or one that could not be resolved.
  virtual int ResolvePath(const CString& path, CString* pLocal);
  // Releases the virtual file and the archive that hold the local copy.
  void ReleaseResolved();
  // Takes the loaded work figure into the caller's figure.
  static void MoveLoaded(CRoFig* pFig, CRoFig* pWork);

  int m_bLoad = 0;
  CString m_strTarget;
  CString m_strWork;
  CString m_strLog;
  CRoFig* m_pWorkFig = nullptr;
  CRoConverter* m_pConverter = nullptr;
  int m_nReserved = 0;
  std::shared_ptr<FileTermRun> m_pRun;  // the current run, null between runs
  std::unique_ptr<std::thread> m_pWorker;
  int m_bUIEnable = 0;
  int m_bUserCancel = 0;
  int m_bResolveFailed = 0;
  CWnd* m_pParent;
  std::shared_ptr<brask::ui::ProgressWindow> m_pWindow;
  ULONGLONG m_ullStopAsked = 0;  // tick count when a stop was asked while the worker ran
  bool m_bStopAsked = false;
  bool m_bGivenUp = false;
  CRoVirtualFile* m_pVirtual = nullptr;
  CRoArchive* m_pArchive = nullptr;
};
