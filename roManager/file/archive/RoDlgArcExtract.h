// The archive member-extraction dialog: lists an archive's members with
// their sizes, dates, attributes and compression, sortable by column, and
// hands back the selected members as paths inside the archive.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "file/archive/RoArchive.h"

class CWnd;

class CRoDlgArcExtract {
 public:
  explicit CRoDlgArcExtract(CWnd* pParent = nullptr);
  ~CRoDlgArcExtract();
  CRoDlgArcExtract(const CRoDlgArcExtract&) = delete;
  CRoDlgArcExtract& operator=(const CRoDlgArcExtract&) = delete;

  int SetArchiveFile(const char* path);
  // IDOK or IDCANCEL; IDCANCEL at once when the archive cannot be opened or
  // no QApplication runs.
  int DoModal();
  int GetSelectedCount() const { return static_cast<int>(m_selection.GetSize()); }
  const char* GetSelectedPath(int index);

  // The text of a size column: digits grouped by "," in threes.
  static CString GroupDigits(unsigned long long value);
  // Sort order of two column texts: numeric columns by length first, then bytes.
  static int CompareTexts(const CString& a, const CString& b, int numeric);

 private:
  CWnd* m_pParent;
  CRoArchive m_archive;
  CString m_strArchive;
  CStringArray m_selection;
  CString m_strReturned;
};
