// CDlgPaperInfoEdit: the dialog "用紙情報" that edits one paper's name and
// size in place. The fields and the check live here without Qt; DoModal
// shows them as a Qt dialog whose controls are named after their ids.
#pragma once

#include "afx/afxstr.h"
#include "settings/RoSettingsTypes.h"

class CDlgPaperInfoEdit {
 public:
  enum { IDD = 10334, idName = 8040, idX = 8120, idY = 8121 };
  explicit CDlgPaperInfoEdit(tagPaperInfo* paper) : m_pPaper(paper) {}

  // IDOK when confirmed (the paper then holds the values), else IDCANCEL.
  int DoModal();
  void OnInitDialog();
  // Checks the fields (a message names the first fault) and stores them; 0 keeps the dialog open.
  int OnOK();

  CString m_strName, m_strX, m_strY;

 private:
  tagPaperInfo* m_pPaper;
};
