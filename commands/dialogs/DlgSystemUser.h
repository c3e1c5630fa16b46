// CDlgSystemUser: the modal dialog "ユーザー設定": the settings pages in a
// tree beside the page area, OK, キャンセル, 適用(&A), and the buttons "開く"
// and "保存" that end it for the command to import or export a user settings
// file. OK and Apply store every page and the working colours into the
// running user settings, redraw the open drawings, tell the applications and
// save the settings to the registry. The page last active when it closed is
// where the next opening starts (for the life of the process).
#pragma once

#include <cstdint>

#include "figure/roFigCtrl.h"
#include "win/wintypes.h"

class CDlgSystemUser {
 public:
  enum {
    IDD = 8054,
    idTree = 1036,
    idPageArea = 8096,
    idSaveEnd = 8160,
    idApply = 8325,
    idOpen = 8697,
    idSave = 8698
  };
  explicit CDlgSystemUser(UINT nHelpID);

  // IDOK, IDCANCEL, idOpen or idSave; IDCANCEL at once without a running QApplication.
  int DoModal();
  static int& LastActivePage();

  // The shared step of OK and Apply: working colours, redraw, notification, registry.
  void ApplySettings();

  int m_bSaveEnd = 0;
  ColorInfo m_colors{};
  // Unapplied changes are pending (after an import, or an export with Apply enabled).
  int m_bReopened = 0;
  int m_nApplyCount = 0;
  // Asks the colour pages to reload their lists from the working palette.
  uint32_t m_nColorChange = 0;

 private:
  UINT m_nHelpID;
};
