#include "file/dialogs/RoBrowseForFolder.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "win/winfile.h"

CRoCommonFileDialog::CRoCommonFileDialog(int bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName,
                                         DWORD dwFlags, const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_dwFlags(dwFlags),
      m_strDefExt(lpszDefExt != nullptr ? lpszDefExt : ""),
      m_strFileName(lpszFileName != nullptr ? lpszFileName : ""),
      m_strFilter(lpszFilter != nullptr ? lpszFilter : ""),
      m_pParent(pParentWnd) {}

CString CRoCommonFileDialog::GetFileName() const {
  const CString path = GetPathName();
  return path.Mid(path.ReverseFind('/') + 1);
}

CString CRoCommonFileDialog::GetFileExt() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind('.');
  return dot >= 0 ? name.Mid(dot + 1) : CString();
}

CBrowseForFolder::CBrowseForFolder(HWND hOwner) : m_bi{hOwner, m_szDisplayName, nullptr, 0, 0} {}

CBrowseForFolder::~CBrowseForFolder() { delete[] m_pszTitle; }

void CBrowseForFolder::SetTitle(const CString& title) {
  if (m_bShown) return;
  delete[] m_pszTitle;
  m_pszTitle = new char[size_t(title.GetLength()) + 1];
  std::memcpy(m_pszTitle, title.GetString(), size_t(title.GetLength()) + 1);
  m_bi.lpszTitle = m_pszTitle;
}

void CSBDestination::OnInit() {
  m_strStartFolder = m_strInitialFolder;
  m_strStatus = m_strInitialFolder;
}

void CSBDestination::OnSelChange(const char* lpszPath) { m_strStatus = lpszPath != nullptr ? lpszPath : ""; }

int roBrowseForFolder(HWND hOwner, const char* lpszTitle, char* lpszBuffer, int nMode) {
  if (lpszBuffer == nullptr) return 0;
  CString start(lpszBuffer);
  if (start.IsEmpty()) {
    char cwd[4096];
    if (::getcwd(cwd, sizeof(cwd)) != nullptr) start = brask::ApiPath(cwd).c_str();
  }
  while (start.GetLength() > 1 && start[start.GetLength() - 1] == '/') start = start.Left(start.GetLength() - 1);
  CSBDestination picker(hOwner);
  if (lpszTitle != nullptr) picker.SetTitle(lpszTitle);
  picker.m_strInitialFolder = start;
  UINT flags = nMode == 0 ? 0x245u : 0x45u;
  if ((DWORD(nMode) & 0xFFFF0000u) == 0xABCD0000u && (nMode & 1) != 0) flags &= ~BIF_NEWDIALOGSTYLE;
  picker.m_bi.ulFlags = flags;
  if (!picker.ShowDialog()) return 0;
  const CString chosen = picker.GetSelectedFolder();
  // A path that does not fit the caller's buffer is not cut short.
  if (chosen.GetLength() > 259) return 0;
  std::memcpy(lpszBuffer, chosen.GetString(), size_t(chosen.GetLength()) + 1);
  return 1;
}
