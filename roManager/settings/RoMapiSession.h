// Seam: the mail session. The system's mail goes through Simple MAPI, which
// has no library here; a session therefore never binds one, MapiInstalled
// answers 0 and callers leave Logon and Send alone. The mail issue replaces
// this with a real transport.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxstr.h"

class CWnd;

class CRoMapiMessage {
 public:
  CStringArray m_To, m_CC, m_BCC;
  CString m_sSubject;
  CString m_sBody;
  CStringArray m_Attachments;      // paths
  CStringArray m_AttachmentTitles;  // names shown
};

class CRoMapiSession {
 public:
  static constexpr unsigned long kMapiFailure = 2;  // MAPI_E_FAILURE

  CRoMapiSession() = default;
  // Nonzero when a mail library was bound: never here.
  int MapiInstalled() const { return 0; }
  // 0: no library; the last error is the general failure.
  int Logon(const CString& profile, const CString& password, CWnd* parent);
  int Send(CRoMapiMessage& message, unsigned long flags);
  unsigned long GetLastError() const { return m_lastError; }

 private:
  unsigned long m_lastError = 0;
};
