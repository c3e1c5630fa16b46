#include "dialogs/CadSystemUser.h"

#include <sys/stat.h>

#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "dialogs/CadSystemEnv.h"
#include "dialogs/DlgSystemUser.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "settings/RoUserProperty.h"
#include "ui/uiwnd.h"
#include "win/codepage.h"
#include "win/winfile.h"

IMPLEMENT_DYNCREATE(CCadSystemUser, CRoCommand)

namespace CadSystemUser_detail {
constexpr UINT idsReadFailed = 12631, idsWriteFailed = 12632, idsFilter = 15213;

// The file's size in bytes; -1 when it is not a readable regular file.
long long RegularFileSize(const char* path) {
  struct stat st {};
  if (::stat(brask::OsPath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace CadSystemUser_detail

namespace user_detail = CadSystemUser_detail;

CString& CCadSystemUser::LastSettingsPath() {
  static CString path;
  return path;
}

int CCadSystemUser::LoadSettingsFile(CRoUserProperty& user, const char* path) {
  const long long size = path != nullptr ? user_detail::RegularFileSize(path) : -1;
  if (size <= 0 || size > kMaxFileSize) return 0;
  // Read into a copy, so that a file refused half-way leaves the settings whole.
  CRoUserProperty read(user);
  if (!read.Load(path)) return 0;
  user = read;
  return 1;
}

int CCadSystemUser::SaveSettingsFile(const CRoUserProperty& user, const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  const CString backup = CCadSystemEnv::BackupPath(path);
  const bool backedUp = user_detail::RegularFileSize(path) >= 0 && CopyFileA(path, backup, FALSE);
  CRoUserProperty copy(user);
  if (copy.Save(path, 1, 0)) return 1;
  if (backedUp && CopyFileA(backup, path, FALSE)) DeleteFileA(backup);
  return 0;
}

void CCadSystemUser::ReportFile(UINT nID, const char* path) {
  CString format, text;
  CRoCommandResource::LoadStringA(this, nID, format);
  if (format.IsEmpty()) format.LoadString(nID);
  text.Format(format, path);
  ::MessageBoxA(nullptr, text, nullptr, MB_OK);
}

int CCadSystemUser::DoDialog(int& applyCount, int& reopened) {
  CRoCommandResource resource(this);
  CDlgSystemUser dlg(static_cast<UINT>(GetMenuID()));
  dlg.m_bReopened = reopened;
  const int result = dlg.DoModal();
  applyCount += dlg.m_nApplyCount;
  reopened = dlg.m_bReopened;
  return result;
}

int CCadSystemUser::AskSettingsFile(int bOpen) {
  CString filter;
  CRoCommandResource::LoadStringA(this, user_detail::idsFilter, filter);
  if (filter.IsEmpty()) filter.LoadString(user_detail::idsFilter);
  CRoCommonFileDialog dlg(bOpen, ".UPF", nullptr, bOpen ? 0x100Cu : 0x2u, filter);
  dlg.m_strInitialDir = LastSettingsPath();
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  LastSettingsPath() = dlg.GetPathName();
  return IDOK;
}

int CCadSystemUser::RunCycle(int& applyCount) {
  CRoUserProperty* user = roGetUserProperty();
  int reopened = 0;
  for (;;) {
    const int result = DoDialog(applyCount, reopened);
    if (result == CDlgSystemUser::idOpen) {
      if (AskSettingsFile(1) != IDOK) continue;
      const CString path = LastSettingsPath();
      if (!LoadSettingsFile(*user, path)) {
        ReportFile(user_detail::idsReadFailed, path);
        return 0;
      }
      reopened = 1;
      continue;
    }
    if (result == CDlgSystemUser::idSave) {
      if (AskSettingsFile(0) != IDOK) continue;
      const CString path = LastSettingsPath();
      if (!SaveSettingsFile(*user, path)) {
        ReportFile(user_detail::idsWriteFailed, path);
        return 0;
      }
      continue;
    }
    return result == IDOK ? 1 : 0;
  }
}

int CCadSystemUser::OnRun() {
  CRoUserProperty* user = roGetUserProperty();
  const CRoUserProperty before(*user);
  int applyCount = 0;
  // Without OK, and with no Apply on the way, imports and exported page values are undone.
  if (!RunCycle(applyCount) && applyCount == 0) *user = before;
  return 0;
}
