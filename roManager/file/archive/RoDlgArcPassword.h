// The archive password dialog: the archive's path, the password (hidden) and
// whether a password that works is remembered. A Qt dialog; without a
// running QApplication it answers IDCANCEL at once.
#pragma once

#include "afx/afxstr.h"

class CDlgArcPassword {
 public:
  CDlgArcPassword() = default;
  // IDOK (the values then hold what was entered) or IDCANCEL (unchanged).
  int DoModal();

  CString m_strArchive;
  CString m_strPassword;
  int m_bRemember = 0;
};
