// CCadSystemUser: edits the user settings in the dialog "ユーザー設定". The
// pages write into the running settings on OK and Apply; the dialog's buttons
// "開く" and "保存" end it for the command to import or export a user
// settings file (".UPF"), after which the dialog is built again. Unless the
// dialog ends by OK or Apply was pressed, the settings taken before the first
// opening are put back at the end.
#pragma once

#include "afx/afxstr.h"
#include "command/RoCommand.h"

class CRoUserProperty;

class CCadSystemUser : public CRoCommand {
  DECLARE_DYNCREATE(CCadSystemUser)

 public:
  // Runs the whole edit cycle; the command ends with it.
  int OnRun() override;

  // The dialog: IDOK, IDCANCEL, or the open or save button's id. The number
  // of Apply presses is added to applyCount; reopened tells the dialog that
  // unapplied changes are pending and comes back as whether they still are.
  virtual int DoDialog(int& applyCount, int& reopened);
  // The file dialog (1 to open, 0 to save); on OK its path becomes the last
  // user settings file path. IDOK or IDCANCEL.
  virtual int AskSettingsFile(int bOpen);
  // The dialog and file cycle on the running settings; whether it ended by OK.
  // applyCount counts the Apply presses of the cycle.
  int RunCycle(int& applyCount);

  // The path last chosen in this command's file dialogs (for the process).
  static CString& LastSettingsPath();
  // Reads a user settings file into the settings; 0 (the settings unchanged)
  // for a file that is missing, larger than kMaxFileSize, or not user settings.
  static int LoadSettingsFile(CRoUserProperty& user, const char* path);
  // Writes the settings over the file, keeping its former content in the
  // backup beside it; on failure the former content is put back and the
  // backup removed. 1 on success.
  static int SaveSettingsFile(const CRoUserProperty& user, const char* path);
  static constexpr long long kMaxFileSize = 4 * 1024 * 1024;

 protected:
  // A plain message box with a string of the table formatted with the path.
  void ReportFile(UINT nID, const char* path);
};
