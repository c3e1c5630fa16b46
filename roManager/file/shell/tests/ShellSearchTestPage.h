// A search page keeping one number: what a saved condition holds for it.
// Its class is implemented in shell_search_tab_test.cpp.
#pragma once

#include "afx/afxarchive.h"
#include "file/shell/RoShellExtension.h"

class CRoNumberSearchPage : public CRoShellFileSearchPageBase {
  DECLARE_DYNCREATE(CRoNumberSearchPage)
 public:
  const char* GetLabel() override { return "Number"; }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_nValue;
    else
      ar >> m_nValue;
  }
  void ResetContents() override { m_nValue = 0; }
  int m_nValue = 0;
};
