// The mail session: hands a mail to the user's mail program. With
// "xdg-email" on the search path the attachments, subject and text go to it
// as arguments; otherwise the mail is written as a MIME message (".eml") in
// the temporary folder and opened with "xdg-open". Programs are run with an
// argument vector, never through a shell.
#pragma once

#include <string>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"

class CWnd;

class CRoMapiMessage {
 public:
  CStringArray m_To, m_CC, m_BCC;
  CString m_sSubject;
  CString m_sBody;
  CStringArray m_Attachments;       // paths
  CStringArray m_AttachmentTitles;  // names shown
};

class CRoMapiSession {
 public:
  static constexpr unsigned long kMapiUserAbort = 1;           // MAPI_USER_ABORT
  static constexpr unsigned long kMapiFailure = 2;             // MAPI_E_FAILURE
  static constexpr unsigned long kMapiAttachmentNotFound = 11;  // MAPI_E_ATTACHMENT_NOT_FOUND
  static constexpr unsigned long kMapiLogonUI = 0x1;           // MAPI_LOGON_UI
  static constexpr unsigned long kMapiDialog = 0x8;            // MAPI_DIALOG

  CRoMapiSession() = default;
  // Nonzero when a mail program can be reached: "xdg-email", or "xdg-open"
  // for a written message.
  int MapiInstalled() const;
  // 1 when a mail program can be reached; otherwise 0 with the general failure.
  int Logon(const CString& profile, const CString& password, CWnd* parent);
  // 1 when the mail program took the mail. Every attachment must be a
  // readable file (else 0, kMapiAttachmentNotFound, nothing is handed on).
  int Send(CRoMapiMessage& message, unsigned long flags);
  unsigned long GetLastError() const { return m_lastError; }
  // The message file the last Send wrote (empty when it ran "xdg-email").
  const CString& GetMessageFile() const { return m_messageFile; }

  // The MIME text of a message (multipart/mixed, base64 attachments, the
  // subject encoded as RFC 2047 UTF-8); false when an attachment cannot be read.
  static bool BuildMime(const CRoMapiMessage& message, std::string* out);
  // The full path of a program found on "PATH"; empty when there is none.
  static std::string FindProgram(const char* name);
  // Opens a file with the user's program for it ("xdg-open"), without
  // waiting for it: 1 when it was started.
  static int OpenWithUserProgram(const CString& path);

 private:
  int Fail(unsigned long error) {
    m_lastError = error;
    return 0;
  }

  unsigned long m_lastError = 0;
  int m_bLoggedOn = 0;
  CString m_messageFile;
};
