#include "dialogs/CadSystemEnv.h"

#include <sys/stat.h>

#include <cstring>

#include "base/RoPathString.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "dialogs/DlgSystemEnv.h"
#include "figure/RoConvItem.h"
#include "figure/RoFigManager.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "settings/RoSystemEnv.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CCadSystemEnv, CRoCommand)

CCadSystemEnv::CCadSystemEnv() : m_pConvItems(std::make_unique<CRoConvItemCtrl>()) {}
CCadSystemEnv::~CCadSystemEnv() = default;

namespace CadSystemEnv_detail {
constexpr UINT idsReadFailed = 12595, idsWriteFailed = 12596, idsFilter = 15182;

// The file's size in bytes; -1 when it cannot be asked.
long long FileSize(const char* path) {
  struct stat st {};
  if (::stat(brask::OsPath(path).c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool FileExists(const char* path) { return FileSize(path) >= 0; }

}  // namespace CadSystemEnv_detail

using namespace CadSystemEnv_detail;

void CCadSystemEnv::OnUpdateUIStatic(CRoCommandRuntime* pRuntime, CCmdUI* pCmdUI) {
  if (pCmdUI == nullptr) return;
  CRoCommandManager* manager = roGetCommandManager();
  pCmdUI->SetCheck(pRuntime != nullptr && manager != nullptr && manager->IsRunningCommand(pRuntime->GetMenuID()) ? 1 : 0);
  pCmdUI->Enable(TRUE);
}

CString& CCadSystemEnv::LastSettingsPath() {
  static CString path;
  return path;
}

CString CCadSystemEnv::BackupPath(const char* path) {
  CRoPathString backup(path);
  backup.SetExt(".Bak");
  return std::strcmp(backup, path) == 0 ? CString() : CString(backup);
}

int CCadSystemEnv::LoadSettingsFile(CRoSystemEnv& env, const char* path) {
  const long long size = path != nullptr ? FileSize(path) : -1;
  if (size < 0 || size > kMaxFileSize) return 0;
  return env.ReadFile(path);
}

int CCadSystemEnv::SaveSettingsFile(const CRoSystemEnv& env, const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  const CString backup = BackupPath(path);
  const bool backedUp = FileExists(path) && CopyFileA(path, backup, FALSE);
  CRoSystemEnv copy(env);
  if (copy.WriteFile(path, 1, 0)) return 1;
  if (backedUp && CopyFileA(backup, path, FALSE)) DeleteFileA(backup);
  return 0;
}

void CCadSystemEnv::ReportFile(UINT nID, const char* path) {
  CString format, text;
  CRoCommandResource::LoadStringA(this, nID, format);
  if (format.IsEmpty()) format.LoadString(nID);
  text.Format(format, path);
  ::MessageBoxA(nullptr, text, nullptr, MB_OK);
}

void CCadSystemEnv::NamesToArray(const std::vector<CString>& names, CStringArray& out) {
  out.RemoveAll();
  for (const CString& n : names) out.Add(n);
}

void CCadSystemEnv::ApplyConverterOrder(const CRoSystemEnv& env) { roApplyConverterLists(env); }

void CCadSystemEnv::ApplyConverterList(const CRoSystemEnv& env, const CRoConvItemCtrl& working) {
  CRoFigManager* manager = roPeekFigManager();
  CRoConvItemCtrl* running = manager != nullptr ? manager->GetConvItemCtrl() : nullptr;
  if (running != nullptr && working.GetSize() > 0 && running->Copy(working)) return;
  roApplyConverterLists(env);
}

int CCadSystemEnv::DoDialog(CRoSystemEnv* pEnv) {
  CRoCommandResource resource(this);
  CDlgSystemEnv dlg(pEnv, static_cast<UINT>(GetMenuID()), m_pConvItems.get());
  return dlg.DoModal();
}

int CCadSystemEnv::AskSettingsFile(int bOpen) {
  CString filter;
  CRoCommandResource::LoadStringA(this, idsFilter, filter);
  if (filter.IsEmpty()) filter.LoadString(idsFilter);
  CRoCommonFileDialog dlg(bOpen, ".SLF", nullptr, bOpen ? 0x100Cu : 0x2u, filter);
  dlg.m_strInitialDir = LastSettingsPath();
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  LastSettingsPath() = dlg.GetPathName();
  return IDOK;
}

int CCadSystemEnv::RunCycle(CRoSystemEnv& work) {
  for (;;) {
    const int result = DoDialog(&work);
    if (result == IDOK) {
      work.WriteFile(nullptr, 1, 0);
      *roGetSystemEnv() = work;
      ApplyConverterList(work, *m_pConvItems);
      return 1;
    }
    if (result == CDlgSystemEnv::idOpen) {
      if (AskSettingsFile(1) != IDOK) continue;
      const CString path = LastSettingsPath();
      // A file that cannot be read is reported and ends the command, applying nothing.
      if (!LoadSettingsFile(work, path)) {
        ReportFile(idsReadFailed, path);
        return 0;
      }
      // The converter page starts again from the order and marks the file names.
      m_pConvItems->RemoveAll();
      continue;
    }
    if (result == CDlgSystemEnv::idSave) {
      if (AskSettingsFile(0) != IDOK) continue;
      const CString path = LastSettingsPath();
      // A failed write puts the former file back, is reported and ends the command.
      if (!SaveSettingsFile(work, path)) {
        ReportFile(idsWriteFailed, path);
        return 0;
      }
      continue;
    }
    return 0;
  }
}

int CCadSystemEnv::OnRun() {
  CRoSystemEnv work;
  work = *roGetSystemEnv();
  RunCycle(work);
  return 0;
}
