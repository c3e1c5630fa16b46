// HTTP and HTTPS upload of one local file as a multipart/form-data POST on a
// worker thread under the transfer window, within the access limits.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "file/archive/AspDownLoadDlg.h"

class CAspUpLoadDlg : public CWnd {
  DECLARE_DYNCREATE(CAspUpLoadDlg)

 public:
  explicit CAspUpLoadDlg(CWnd* pParent = nullptr);
  ~CAspUpLoadDlg() override;
  CAspUpLoadDlg(const CAspUpLoadDlg&) = delete;
  CAspUpLoadDlg& operator=(const CAspUpLoadDlg&) = delete;

  int SetURL(const char* lpszURL);
  void SetNoFailMessage(int bOn) { m_bNoFailMessage = bOn; }
  // IDOK whenever the dialog ended itself, success or failure.
  virtual int DoModal();
  int StartUpload();

  virtual int OnInitDialog();
  virtual void OnCancel();
  virtual void OnOK() {}
  void OnDisplayStatus(const AspProgress* pRecord);
  void OnEndUpload();
  // A progress report of the worker, shown before the worker goes on.
  void Report(int done, int total, int step);

  brask::ui::ProgressWindow* GetWindow() const { return m_pWindow.get(); }

  CString m_strURLText;
  CString m_strStepText;
  CString m_strByteText;
  int m_nProgress = 0;

  int m_nResult = 0;
  int m_nFileLength = 0;
  std::atomic<int> m_nSent{0};
  CString m_strLocalPath;
  CString m_strUploadName;
  int m_bNoFailMessage = 0;
  CStringArray m_arFields;  // "name=value"
  CString m_strBoundary;
  CString m_strFileField;
  CString m_strContentType;
  CString m_strReply;  // the reply page, or the failure message
  CString m_strCookie;
  CString m_strURL;
  std::atomic<int> m_bStop{0};
  CString m_strReferer;  // not sent
  CString m_strUserAgent;
  CStringArray m_arHeaders;

  // The server's verdict of the last upload (-1 when none is known).
  static int m_nAspErrorCode;
  static CString m_strAspErrorDescription;

 private:
  static int DoUpload(CAspUpLoadDlg* pDlg);
  static void Upload(CAspUpLoadDlg* pDlg);
  void UpdateControls();

  std::unique_ptr<std::thread> m_pWorker;
  std::unique_ptr<brask::ui::ProgressWindow> m_pWindow;
  CWnd* m_pParent;
};
