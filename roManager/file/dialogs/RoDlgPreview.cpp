#include "file/dialogs/RoDlgPreview.h"

#include <dirent.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "win/winfile.h"

const char* const CRoPreviewDialog::kCaption = "ﾌﾟﾚﾋﾞｭｰ";
const char* const CRoPreviewDialog::kCancel = "キャンセル";
const char* const CRoPreviewDialog::kFontFace = "ＭＳ Ｐゴシック";
int CRoPreviewDialog::s_nLastWidth = 0;
int CRoPreviewDialog::s_nLastHeight = 0;
int CRoPreviewDialog::s_bLastMaximized = 0;
std::vector<CRoPreviewDialog::LayoutRow> CRoPreviewDialog::s_layout = {
    {IDC_LIST, GROW_WIDTH | GROW_HEIGHT, 0, 0, {}},
    {IDC_PROGRESS, MOVE_DOWN, 0, 0, {}},
    {IDC_TEXT, MOVE_DOWN | GROW_WIDTH, 0, 0, {}},
    {1, MOVE_RIGHT | MOVE_DOWN, 0, 0, {}},
    {2, MOVE_RIGHT | MOVE_DOWN, 0, 0, {}},
};

namespace {

// Lower case of single-byte letters; double-byte characters are left whole.
std::string LowerMbcs(const char* text) {
  std::string s = text != nullptr ? text : "";
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;
      continue;
    }
    if (c >= 'A' && c <= 'Z') s[i] = char(c - 'A' + 'a');
  }
  return s;
}

// The folder in the OS form, ending with "/".
std::string OsFolder(const char* folder) {
  std::string f = brask::OsPath(folder != nullptr ? folder : "");
  if (!f.empty() && f.back() != '/') f += '/';
  return f;
}

// A plain file that is not hidden (OS names).
bool IsVisibleFile(const std::string& osFolder, const char* osName) {
  if (osName[0] == '.') return false;
  struct stat st;
  return ::stat((osFolder + osName).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool CRoPreviewDialog::FindsFile(const char* lpszPattern, const char* lpszName) {
  if (lpszPattern == nullptr || lpszName == nullptr) return false;
  // "*.*" also finds names without a dot; letters match in either case.
  if (std::strcmp(lpszPattern, "*.*") == 0) return true;
  return ::fnmatch(LowerMbcs(lpszPattern).c_str(), LowerMbcs(lpszName).c_str(), FNM_NOESCAPE) == 0;
}

bool CRoPreviewDialog::MatchPatterns(const char* lpszName, const char* lpszPatterns) {
  if (lpszName == nullptr || lpszPatterns == nullptr) return false;
  if (std::strcmp(lpszPatterns, "*.*") == 0) return true;
  const char* dot = std::strrchr(lpszName, '.');
  const std::string wanted = "*" + LowerMbcs(dot != nullptr ? dot : "");
  const std::string patterns = LowerMbcs(lpszPatterns);
  for (size_t at = patterns.find(wanted); at != std::string::npos; at = patterns.find(wanted, at + 1)) {
    size_t end = patterns.find(';', at);
    if (end == std::string::npos) end = patterns.size();
    std::string one = patterns.substr(at, end - at);
    while (!one.empty() && one.back() == ' ') one.pop_back();
    if (one == wanted) return true;
  }
  return false;
}

std::vector<CString> CRoPreviewDialog::ListNames(const char* lpszFolder, const char* lpszPatterns) {
  std::vector<CString> out;
  if (lpszFolder == nullptr) return out;
  const std::string folder = OsFolder(lpszFolder);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return out;
  const char* patterns = lpszPatterns != nullptr && *lpszPatterns != 0 ? lpszPatterns : "*.*";
  while (dirent* e = ::readdir(dir)) {
    if (!IsVisibleFile(folder, e->d_name)) continue;
    const CString name(brask::ApiPath(e->d_name).c_str());
    if (MatchPatterns(name, patterns)) out.push_back(name);
  }
  ::closedir(dir);
  // Sorted without regard to case; equal names keep the order they came in.
  std::stable_sort(out.begin(), out.end(), [](const CString& a, const CString& b) { return ::strcasecmp(a, b) < 0; });
  return out;
}

int CRoPreviewDialog::SetFolder(const char* lpszFolder, const char* lpszPatterns) {
  m_strFolder.Empty();
  if (lpszFolder == nullptr) return 0;
  m_strFolder = lpszFolder;
  m_strPatterns = lpszPatterns != nullptr && *lpszPatterns != 0 ? lpszPatterns : "*.*";
  // Some pattern, blanks in front removed, must find a visible file.
  const std::string folder = OsFolder(lpszFolder);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir))
    if (IsVisibleFile(folder, e->d_name)) names.push_back(brask::ApiPath(e->d_name));
  ::closedir(dir);
  if (names.empty()) return 0;
  const std::string all = m_strPatterns.GetString();
  size_t from = 0;
  while (from <= all.size()) {
    size_t sep = all.find(';', from);
    if (sep == std::string::npos) sep = all.size();
    std::string one = all.substr(from, sep - from);
    from = sep + 1;
    one.erase(0, one.find_first_not_of(' '));
    if (one.empty()) continue;
    for (const std::string& n : names)
      if (FindsFile(one.c_str(), n.c_str())) return 1;
  }
  return 0;
}

CString CRoPreviewDialog::SelectionText(const std::vector<CString>& chosen) {
  CString text;
  if (chosen.size() == 1) return chosen[0];
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (i > 0) text += " ";
    text += "\"" + chosen[i] + "\"";
  }
  return text;
}

bool CRoPreviewDialog::InSelection(const char* lpszName, const char* lpszSelection) {
  if (lpszName == nullptr || lpszSelection == nullptr || *lpszSelection == 0) return false;
  std::string selection = LowerMbcs(lpszSelection);
  if (selection.find('"') == std::string::npos) selection = "\"" + selection + "\"";
  return selection.find("\"" + LowerMbcs(lpszName) + "\"") != std::string::npos;
}
