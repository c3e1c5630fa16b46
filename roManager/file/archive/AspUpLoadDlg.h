// HTTP and HTTPS upload of one local file as a multipart/form-data POST on a
// worker thread under the transfer window, within the access limits.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "file/archive/AspDownLoadDlg.h"

class CAspUpLoadDlg : public CAspTransferDlg {
  DECLARE_DYNCREATE(CAspUpLoadDlg)

 public:
  explicit CAspUpLoadDlg(CWnd* pParent = nullptr);
  ~CAspUpLoadDlg() override { StopWorker(); }
  int SetURL(const char* lpszURL);
  int StartUpload();
  int OnInitDialog() override;
  void OnEndUpload();

  int m_nFileLength = 0;
  std::atomic<int> m_nSent{0};
  CString m_strUploadName;
  CStringArray m_arFields;  // "name=value"
  CString m_strBoundary;
  CString m_strFileField;
  CString m_strContentType;
  CString m_strReply;  // the reply page, or the failure message

  // The server's verdict of the last upload (-1 when none is known).
  static int m_nAspErrorCode;
  static CString m_strAspErrorDescription;

 protected:
  void OnTransferEnd() override { OnEndUpload(); }

 private:
  static int DoUpload(CAspUpLoadDlg* pDlg);
};
