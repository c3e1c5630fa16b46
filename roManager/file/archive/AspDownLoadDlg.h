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

class CAspDownLoadDlg : public CWnd {
  DECLARE_DYNCREATE(CAspDownLoadDlg)

 public:
  explicit CAspDownLoadDlg(CWnd* pParent = nullptr);
  ~CAspDownLoadDlg() override;
  CAspDownLoadDlg(const CAspDownLoadDlg&) = delete;
  CAspDownLoadDlg& operator=(const CAspDownLoadDlg&) = delete;

  int SetURL(const char* lpszURL);
  void SetNoFailMessage(int bOn) { m_bNoFailMessage = bOn; }
  // IDOK whenever the dialog ended itself, success or failure.
  virtual int DoModal();
  int StartDownload();

  virtual int OnInitDialog();
  virtual void OnCancel();
  virtual void OnOK() {}
  // A progress report, or null once the user stopped.
  void OnDisplayStatus(const AspProgress* pRecord);
  void OnEndDownload();

  // The window while the dialog runs (tests read and press its controls).
  brask::ui::ProgressWindow* GetWindow() const { return m_pWindow.get(); }

  // Control state.
  CString m_strURLText;
  CString m_strStepText;
  CString m_strByteText;
  int m_nProgress = 0;

  int m_nResult = 0;
  int m_nReceived = 0;
  // With the copy flag: the caller's target; otherwise the cache file.
  CString m_strLocalPath;
  int m_bNoFailMessage = 0;
  CString m_strMessage;
  CString m_strCookie;  // sent as "Cookie:"
  CString m_strURL;
  std::atomic<int> m_bStop{0};
  int m_bCopy = 0;
  int m_bAlwaysReload = 0;
  CString m_strExt;  // without "."
  CString m_strReferer;
  CString m_strUserAgent;
  CStringArray m_arHeaders;  // complete header lines, sent first

  // The server's last reported error, of any download.
  static int m_nAspErrorCode;
  static CString m_strAspErrorDescription;

  // Transfer time-outs: connection (ms) and a body that delivers nothing (s).
  static void SetTimeouts(long nConnectMs, long nStallSeconds);

  // A progress report of the worker, shown before the worker goes on.
  void Report(int done, int total, int step);

 private:
  static int DoDownload(CAspDownLoadDlg* pDlg);
  static void Download(CAspDownLoadDlg* pDlg);
  void UpdateControls();

  std::unique_ptr<std::thread> m_pWorker;
  std::unique_ptr<brask::ui::ProgressWindow> m_pWindow;
  CWnd* m_pParent;
};

// The window of the transfer dialogs ("IDD_RO_URLDOWNLOAD"): texts 8101,
// 8102 and 8104, the bar 8103 and the stop button 2.
std::unique_ptr<brask::ui::ProgressWindow> AspMakeTransferWindow(const char* caption);

// Sets the access limits (bit 0 of the mode on, bit 1 also private networks)
// from a list of permitted prefixes; returns 1.
int roAspReadLimitedURLFile(int nMode, const char* lpszPath);
// 1 when the URL is refused, 0 when it may be reached.
int roAspCheckAccessURL(const char* lpszURL);
