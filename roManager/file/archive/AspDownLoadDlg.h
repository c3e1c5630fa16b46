// HTTP and HTTPS download into the URL cache (or to a path the caller names)
// on a worker thread under a small modal window with a stop button, and the
// process-wide access limits that the download and the upload obey.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "ui/uiframe.h"

namespace brask::ui {
class ProgressWindow;
}

// Result codes of the transfer dialogs (0 success).
enum {
  ASP_ERR_LOCALFILE = 1001,
  ASP_ERR_URL = 1002,
  ASP_ERR_PROTOCOL = 1003,
  ASP_ERR_SESSION = 1004,
  ASP_ERR_CONNECT = 1005,
  ASP_ERR_OBJECT = 1006,
  ASP_ERR_HEADER = 1007,
  ASP_ERR_SEND = 1008,
  ASP_ERR_DATA = 1009,
  ASP_ERR_TRANSFER = 1010,
  ASP_ERR_READHEADER = 1011,
  ASP_ERR_SIZE = 1012,
  ASP_ERR_LIMITED = 1013,
  ASP_ERR_STOPPED = 1019,
  ASP_ERR_SERVER = 1020,
  ASP_ERR_EXCEPTION = 1099,
};

// A progress report: bytes done, bytes in all, step code, 0.
struct AspProgress {
  int32_t done;
  int32_t total;
  int32_t step;
  int32_t reserved;
};
static_assert(sizeof(AspProgress) == 16);

// What the download and the upload share: the transfer window with its texts,
// bar and stop button, the request's settings and the worker thread.
class CAspTransferDlg : public CWnd {
  DECLARE_DYNAMIC(CAspTransferDlg)

 public:
  ~CAspTransferDlg() override;
  CAspTransferDlg(const CAspTransferDlg&) = delete;
  CAspTransferDlg& operator=(const CAspTransferDlg&) = delete;

  void SetNoFailMessage(int bOn) { m_bNoFailMessage = bOn; }
  // IDOK whenever the dialog ended itself, success or failure.
  virtual int DoModal();
  virtual int OnInitDialog() = 0;
  virtual void OnCancel();
  virtual void OnOK() {}
  // A progress report, or null once the user stopped.
  void OnDisplayStatus(const AspProgress* pRecord);
  // A progress report of the worker, shown before the worker goes on.
  void Report(int done, int total, int step);

  // The window while the dialog runs (tests read and press its controls).
  brask::ui::ProgressWindow* GetWindow() const { return m_pWindow.get(); }

  // Control state.
  CString m_strURLText;
  CString m_strStepText;
  CString m_strByteText;
  int m_nProgress = 0;

  int m_nResult = 0;
  // The download: with the copy flag the caller's target, otherwise the cache
  // file. The upload: the file sent.
  CString m_strLocalPath;
  int m_bNoFailMessage = 0;
  CString m_strCookie;  // sent as "Cookie:"
  CString m_strURL;
  std::atomic<int> m_bStop{0};
  CString m_strReferer;
  CString m_strUserAgent;
  CStringArray m_arHeaders;  // complete header lines, sent first

 protected:
  // nByteFormat: the string id of the byte counts' text.
  CAspTransferDlg(CWnd* pParent, UINT nByteFormat);
  // Runs pfnTransfer on the worker; its code becomes the result and the
  // window's loop then calls OnTransferEnd. 0 when no worker could start.
  int StartWorker(int (*pfnTransfer)(CAspTransferDlg*));
  // Joins the worker, sets the result's message and ends the window.
  virtual void OnTransferEnd() = 0;
  void JoinWorker();
  // Stops and joins a running worker; the derived destructors call it before
  // their members go.
  void StopWorker();
  void UpdateControls();

  std::unique_ptr<std::thread> m_pWorker;
  std::unique_ptr<brask::ui::ProgressWindow> m_pWindow;
  CWnd* m_pParent;

 private:
  static void Work(CAspTransferDlg* pDlg, int (*pfnTransfer)(CAspTransferDlg*));
  UINT m_nByteFormat;
};

class CAspDownLoadDlg : public CAspTransferDlg {
  DECLARE_DYNCREATE(CAspDownLoadDlg)

 public:
  explicit CAspDownLoadDlg(CWnd* pParent = nullptr);
  ~CAspDownLoadDlg() override { StopWorker(); }
  int SetURL(const char* lpszURL);
  int StartDownload();
  int OnInitDialog() override;
  void OnEndDownload();

  int m_nReceived = 0;
  CString m_strMessage;
  int m_bCopy = 0;
  int m_bAlwaysReload = 0;
  CString m_strExt;  // without "."

  // The server's last reported error, of any download.
  static int m_nAspErrorCode;
  static CString m_strAspErrorDescription;

  // Transfer time-outs: connection (ms) and a body that delivers nothing (s).
  static void SetTimeouts(long nConnectMs, long nStallSeconds);

 protected:
  void OnTransferEnd() override { OnEndDownload(); }

 private:
  static int DoDownload(CAspDownLoadDlg* pDlg);
};

// The window of the transfer dialogs ("IDD_RO_URLDOWNLOAD"): texts 8101,
// 8102 and 8104, the bar 8103 and the stop button 2.
std::unique_ptr<brask::ui::ProgressWindow> AspMakeTransferWindow(const char* caption);

// Sets the access limits (bit 0 of the mode on, bit 1 also private networks)
// from a list of permitted prefixes; returns 1.
int roAspReadLimitedURLFile(int nMode, const char* lpszPath);
// 1 when the URL is refused, 0 when it may be reached.
int roAspCheckAccessURL(const char* lpszURL);
