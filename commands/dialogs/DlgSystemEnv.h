// CDlgSystemEnv: the modal dialog "システム設定" over a working copy of the
// system settings: five pages in a tab host, the buttons "開く" and "保存"
// that end it for the command to load or write a settings file, OK and
// キャンセル. The page last active when it closed by OK, open or save is
// where the next opening starts (for the life of the process).
#pragma once

#include "win/wintypes.h"

class CRoConvItemCtrl;
class CRoSystemEnv;
class CRoTabPropCtrl;

class CDlgSystemEnv {
 public:
  enum { IDD = 10390, idTab = 8734, idOpen = 8697, idSave = 8698 };
  // pConvItems (may be null): the working copy's converter list, which the
  // converter page starts from when it holds entries and takes on OK.
  CDlgSystemEnv(CRoSystemEnv* pEnv, UINT nHelpID, CRoConvItemCtrl* pConvItems = nullptr)
      : m_pEnv(pEnv), m_nHelpID(nHelpID), m_pConvItems(pConvItems) {}

  // IDOK, IDCANCEL, idOpen or idSave; IDCANCEL at once without a running
  // QApplication or without settings.
  int DoModal();
  static int& LastActivePage();

 private:
  CRoSystemEnv* m_pEnv;
  UINT m_nHelpID;
  CRoConvItemCtrl* m_pConvItems;
};
