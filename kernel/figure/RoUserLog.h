// One entry of a drawing's edit history: local time, user name and comment.
#pragma once

#include "afx/afxobject.h"
#include "afx/afxstr.h"
#include "figure/roFigCtrl.h"

class CArchive;

class CRoUserLog : public CObject {
  DECLARE_SERIAL(CRoUserLog)

 public:
  // The current local time and user name, an empty comment.
  CRoUserLog();
  CRoUserLog(const CRoUserLog& other);
  CRoUserLog& operator=(const CRoUserLog& other);
  ~CRoUserLog() override;

  void Serialize(CArchive& ar) override;

  int GetAccessLog(FileAccessLog* target) const;
  int SetAccessLog(const FileAccessLog* source);
  const CString& GetComment() const { return m_strComment; }
  int SetComment(const char* text);
  // "2017/05/12 午後 01:05:09" and its date or time half. Throws
  // COleException: E_FAIL for a field out of range, E_INVALIDARG for a date
  // without a calendar time (before 1970).
  CString GetDateString(BOOL date, BOOL time) const;

 private:
  FileAccessLog m_log;
  CString m_strComment;
};

// The user name cut to at most 31 bytes without a half double-byte character.
void roUserLogUserName(char user[32]);
// The name cut to at most 31 bytes without a lead byte left alone at the end,
// zero-filled to 32 bytes.
void roUserLogCutUserName(const char* name, char user[32]);
