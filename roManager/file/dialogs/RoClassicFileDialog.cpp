#include "file/dialogs/RoClassicFileDialog.h"

#include "settings/RoMultiFolder.h"
#include "settings/RoRegistry.h"
#include "settings/RoSystemEnv.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uiwnd.h"

CRoClassicFileDialog::CRoClassicFileDialog(CRoFileTypeFilter::Style style, int bOpenFileDialog,
                                           const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                                           const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog),
      m_dwFlags(dwFlags),
      m_strDefExt(lpszDefExt != nullptr ? lpszDefExt : ""),
      m_strFileName(lpszFileName != nullptr ? lpszFileName : ""),
      m_strFilter(lpszFilter != nullptr ? lpszFilter : ""),
      m_types(style),
      m_pParent(pParentWnd),
      m_pszClass(style == CRoFileTypeFilter::STYLE_CUSTOM ? "CRoFileDialog" : "CRoFileExplorer"),
      m_pszSection(style == CRoFileTypeFilter::STYLE_CUSTOM ? "FileDialog" : "FileExplorer") {}

CRoClassicFileDialog::~CRoClassicFileDialog() = default;

CString CRoClassicFileDialog::GetFileName() const {
  const CString path = GetPathName();
  return path.Mid(path.ReverseFind('/') + 1);
}

int CRoClassicFileDialog::DoModal() { return RunWindow(); }

int CRoClassicFileDialog::RunWindow() {
  // The file types are rebuilt at every run that builds them.
  m_types.SetCallerFilter(m_strFilter, m_strDefExt);
  m_types.BuildFilter(m_bOpenFileDialog ? 0 : 1, m_strFileName);
  m_types.Activate();
  m_paths.clear();
  const int result = roRunClassicFileDialog(*this);
  m_pWnd = nullptr;
  return result;
}

int CRoClassicFileDialog::CreateTest(const char* lpszPath) {
  return m_types.CreateTest(m_pWnd != nullptr ? m_pWnd->GetSafeHwnd() : nullptr, lpszPath, m_strTitle);
}

void CRoClassicFileDialog::OnHelp() {
  constexpr UINT kCommandHelp = 0x365;
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr || main->GetSafeHwnd() == nullptr) return;
  ::SendMessageA(main->GetSafeHwnd(), kCommandHelp, 0, LPARAM(m_nHelpID) + 0x10000);
}

CRoMultiFolder* CRoClassicFileDialog::FolderList() const {
  return m_pFolderList != nullptr ? m_pFolderList : &roGetSystemEnv()->m_dataFolder;
}

std::vector<std::pair<CString, CString>> CRoClassicFileDialog::FolderEntries() const {
  std::vector<std::pair<CString, CString>> out;
  const CRoMultiFolder* list = FolderList();
  for (int i = 0; i < list->GetCount(); ++i) {
    CString name, folder;
    CRoMultiFolder::DivNameFolder(list->GetEntry(i), &name, &folder);
    out.emplace_back(name, folder);
  }
  return out;
}

int CRoClassicFileDialog::Settings(int bSave) {
  CRoRegistry reg;
  const CString key = CRoUserProperty::GetRegistryPath(m_pszSection);
  if (bSave) {
    if (!reg.Create(key)) return 0;
    if (m_pWnd != nullptr) reg.Write("DialogRect", m_pWnd->GetFrameRect());
    return 1;
  }
  if (!reg.Open(key)) return 0;
  CRect rc(0, 0, 0, 0);
  reg.Read("DialogRect", rc);
  if (m_pWnd != nullptr) {
    if (!rc.IsRectEmpty()) m_pWnd->SetFrameSize(rc.Width(), rc.Height());
    m_pWnd->CenterFrame();
  }
  return 1;
}
