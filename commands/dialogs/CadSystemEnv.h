// CCadSystemEnv: edits the system settings in the dialog "システム設定" on a
// working copy, which can be filled from or written to a system settings
// file (".SLF") from inside the dialog; only OK makes the copy the running
// settings and stores it in the registry.
#pragma once

#include <memory>
#include <vector>

#include "afx/afxcoll.h"
#include "afx/afxstr.h"
#include "command/RoCommand.h"

class CCmdUI;
class CRoCommandRuntime;
class CRoConvItemCtrl;
class CRoSystemEnv;

class CCadSystemEnv : public CRoCommand {
  DECLARE_DYNCREATE(CCadSystemEnv)

 public:
  CCadSystemEnv();
  ~CCadSystemEnv() override;
  // Runs the whole edit cycle; the command ends with it.
  int OnRun() override;
  // The settings, set-up and batch-output commands' menu item: checked while
  // the command runs, always enabled.
  static void OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI);

  // The dialog on the working copy: IDOK, IDCANCEL, or the open or save button's id.
  virtual int DoDialog(CRoSystemEnv* pEnv);
  // The file dialog (1 to open, 0 to save); on OK its path becomes the last
  // settings-file path. 1 for OK.
  virtual int AskSettingsFile(int bOpen);
  // The dialog and file cycle on the working copy; whether it ended by OK.
  int RunCycle(CRoSystemEnv& work);

  // The path last chosen in this command's file dialogs (for the process).
  static CString& LastSettingsPath();
  // Where a settings file's former content is kept while it is rewritten: the
  // name with the extension ".Bak" in place of its own; empty for a file that
  // is itself named so.
  static CString BackupPath(const char* path);
  // Reads a settings file into the settings; 0 (the settings unchanged) for a
  // file that is missing, larger than kMaxFileSize, or not system settings.
  static int LoadSettingsFile(CRoSystemEnv& env, const char* path);
  // Writes the settings over the file, keeping its former content in the
  // backup; on failure the former content is put back. 1 on success.
  static int SaveSettingsFile(const CRoSystemEnv& env, const char* path);
  static constexpr long long kMaxFileSize = 4 * 1024 * 1024;
  // The running converters take the settings' order and enable marks.
  static void ApplyConverterOrder(const CRoSystemEnv& env);
  // The running converter list becomes a copy of the working one when the
  // converter page made it (sub-formats keep their marks); else as above.
  static void ApplyConverterList(const CRoSystemEnv& env, const CRoConvItemCtrl& working);
  // The working copy's converter list, empty until the converter page takes
  // its OK; a loaded settings file empties it again.
  CRoConvItemCtrl& GetWorkingConvItems() { return *m_pConvItems; }
  static void NamesToArray(const std::vector<CString>& names, CStringArray& out);

 protected:
  // An application message box with a string of the table formatted with the path.
  void ReportFile(UINT nID, const char* path);

 private:
  std::unique_ptr<CRoConvItemCtrl> m_pConvItems;
};
