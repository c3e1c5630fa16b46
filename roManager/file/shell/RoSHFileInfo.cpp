#include "file/shell/RoSHFileInfo.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <ctime>
#include <vector>

#include "afx/afxfile.h"
#include "base/roShellFileType.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoBrowseForFolder.h"
#include "file/dialogs/RoFileTypeFilter.h"
#include "file/shell/RoShellDialogs.h"
#include "file/shell/RoShellPidl.h"
#include "ui/uifiletype.h"
#include "ui/uiimagelist.h"
#include "win/codepage.h"
#include "win/winfile.h"
#include "win/wintime.h"

namespace fs = std::filesystem;

namespace {

enum : UINT { IDS_FILE_FOLDER = 18180, IDS_FILE = 18181, IDS_EXT_FILE = 18182 };

std::string Os(const CString& path) { return brask::OsPath(path.GetString()); }

bool IsDirectory(const CString& path) {
  struct stat st {};
  return ::stat(Os(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const CString& path) {
  struct stat st {};
  return ::lstat(Os(path).c_str(), &st) == 0;
}

// The path without its trailing separators ("/" stays).
CString Trimmed(const char* path) {
  CString p(path != nullptr ? path : "");
  while (p.GetLength() > 1 && p[p.GetLength() - 1] == '/') p = p.Left(p.GetLength() - 1);
  return p;
}

// The parent of a trimmed path; "/" for a top-level item, "" without a separator.
CString Parent(const CString& path) {
  const int slash = path.ReverseFind('/');
  if (slash < 0) return CString();
  return slash == 0 ? CString("/") : path.Left(slash);
}

// The entry of the folder named like the given name without regard to case
// ("" when none is): what the desktop's item enumeration finds by name.
CString FindEntryNoCase(const CString& folder, const CString& name) {
  if (name.IsEmpty() || name.Find('/') >= 0) return CString();
  std::error_code ec;
  for (fs::directory_iterator it(Os(folder), ec), end; !ec && it != end; it.increment(ec)) {
    const CString found(brask::ApiPath(it->path().filename().string()).c_str());
    if (found.CompareNoCase(name) == 0) return found;
  }
  return CString();
}

}  // namespace

CRoSHFileInfo::CRoSHFileInfo(const char* lpszPath) : m_strPath(lpszPath != nullptr ? lpszPath : "") { Split(); }

CRoSHFileInfo::CRoSHFileInfo(CFileFind* pFileFind) : m_pFileFind(pFileFind) {
  if (pFileFind != nullptr) m_strPath = pFileFind->GetFilePath();
  Split();
}

void CRoSHFileInfo::Split() {
  // Stored paths may use either separator.
  const int cut = std::max(m_strPath.ReverseFind('/'), m_strPath.ReverseFind('\\'));
  m_szDrive.Empty();
  m_szDir = cut >= 0 ? m_strPath.Left(cut + 1) : CString();
  const CString name = m_strPath.Mid(cut + 1);
  const int dot = name.ReverseFind('.');
  m_szFname = dot >= 0 ? name.Left(dot) : name;
  m_szExt = dot >= 0 ? name.Mid(dot) : CString();
}

CString CRoSHFileInfo::GetFileName() const { return m_szFname + m_szExt; }

CString CRoSHFileInfo::GetRoot() const { return m_szDrive + m_szDir; }

CString CRoSHFileInfo::GetDescription() const {
  if (m_strPath.IsEmpty()) return CString();
  return TypeNameOf(GetFileName(), IsDirectory(m_strPath));
}

CString CRoSHFileInfo::TypeNameOf(const char* lpszName, bool bFolder) {
  if (bFolder) return roManagerString(IDS_FILE_FOLDER);
  CRoFileTypeFilter::EnsureNativeType();
  const CString name(lpszName != nullptr ? lpszName : "");
  const int dot = name.ReverseFind('.');
  // The name of a registered document type first, then the desktop's name of the type.
  CString known;
  if (dot >= 0 && dot + 1 < name.GetLength()) {
    if (HICON icon = roGetShellFileTypes(name.Mid(dot), nullptr, &known, nullptr, nullptr, nullptr))
      ::DestroyIcon(icon);
  }
  if (known.IsEmpty()) known = brask::Utf8ToCp932(brask::ui::FileTypeNameDescription(Os(name))).c_str();
  if (!known.IsEmpty()) return known;
  // A type nobody knows: "ZPW ファイル", or "ファイル" without an extension.
  if (dot < 0 || dot + 1 >= name.GetLength()) return roManagerString(IDS_FILE);
  CString ext = name.Mid(dot + 1);
  ext.MakeUpper();
  CString text;
  text.Format(roManagerString(IDS_EXT_FILE), ext.GetString());
  return text;
}

CString CRoSHFileInfo::GetDisplayName() const { return CRoShellPidl::GetName(m_strPath, CRoShellPidl::SHGDN_NORMAL); }

int CRoSHFileInfo::GetIconIndex() const {
  CRoFileTypeFilter::EnsureNativeType();
  return brask::ui::FileIconIndex(Os(m_strPath));
}

bool CRoSHFileInfo::Exist() const {
  CString path = m_strPath;
  // The root exists at once; a short name's trailing separator is dropped,
  // while a longer path is looked for with it, and a separator only follows
  // a name that is looked for as a whole.
  if (path == "/") return true;
  if (path.GetLength() == 3 && path[2] == '/') path = path.Left(2);
  if (path.IsEmpty() || path[path.GetLength() - 1] == '/') return false;
  return Exists(path);
}

CString CRoSHFileInfo::GetLastWriteTime() const {
  FILETIME ft{};
  bool have = false;
  if (m_pFileFind != nullptr) {
    have = m_pFileFind->GetLastWriteTime(&ft) != FALSE;
  } else {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    have = GetFileAttributesExA(m_strPath, GetFileExInfoStandard, &data) != FALSE;
    ft = data.ftLastWriteTime;
  }
  FILETIME local{};
  SYSTEMTIME st{};
  CString text;
  if (have && FileTimeToLocalFileTime(&ft, &local) && FileTimeToSystemTime(&local, &st))
    text.Format("%.2d/%.2d/%d %.2d:%.2d", st.wMonth, st.wDay, st.wYear, st.wHour, st.wMinute);
  else
    text.Format("%.2d/%.2d/%d %.2d:%.2d", 0, 0, 0, -1, -1);
  return text;
}

CString CRoSHFileInfo::GetFileSize() const {
  uint64_t length = 0;
  if (m_pFileFind != nullptr) {
    length = m_pFileFind->GetLength();
  } else {
    struct stat st {};
    if (::stat(Os(m_strPath).c_str(), &st) == 0) length = uint64_t(st.st_size);
  }
  return roShellGroupDigits(length);
}

int CRoSHFileInfo::BrowseForFolder(CWnd* pParent) {
  if (!m_strRoot.IsEmpty() && !IsDirectory(Trimmed(m_strRoot))) return 0;
  CSBDestination picker(pParent != nullptr ? pParent->GetSafeHwnd() : nullptr);
  picker.SetTitle(m_strTitle.IsEmpty() ? CString("Open") : m_strTitle);
  picker.m_strRoot = m_strRoot;
  picker.m_strInitialFolder = m_strInitialFolder;
  picker.m_bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
  if (!picker.ShowDialog()) return 0;
  m_strFolder = picker.GetSelectedFolder();
  m_nImage = brask::ui::FileIconIndex(Os(m_strFolder));
  return 1;
}

void CRoSHFileInfo::GetSystemImageList(CImageList* pSmall, CImageList* pLarge) const {
  // The lists are the process's: attached, never copied.
  if (pSmall != nullptr) {
    pSmall->Detach();
    pSmall->Attach(brask::ui::SystemImageList(false));
  }
  if (pLarge != nullptr) {
    pLarge->Detach();
    pLarge->Attach(brask::ui::SystemImageList(true));
  }
}

DWORD CRoSHFileInfo::GetPIDLFromPath(DWORD dwFlags, const char* lpszPath, CString* pItem, CString* pFolder,
                                     int* pReserved) {
  if (pReserved != nullptr) *pReserved = -1;
  const CString path = Trimmed(lpszPath);
  // The whole path, or its parent when only the last component is asked for.
  const int last = path.ReverseFind('/');
  CString text = (dwFlags & PIDL_ABSOLUTE) || last < 0 ? path : (last == 0 ? CString("/") : path.Left(last));
  // The longest existing prefix, one level up at a time.
  CString item, folder;
  int levels = 0;
  if (last >= 0) {
    CString cut = text;
    while (!cut.IsEmpty() && !Exists(cut)) {
      ++levels;
      cut = Parent(cut);
    }
    item = cut;
  }
  if (!item.IsEmpty() && IsDirectory(item)) folder = item;
  // A trailing part that did not resolve is looked for below the prefix,
  // the name told without regard to case.
  if (levels > 0 && !folder.IsEmpty()) {
    CString rest = text.Mid(folder == "/" ? 1 : folder.GetLength() + 1);
    CString found = Exists(CRoShellPidl::GetFullName(folder, rest)) ? rest : FindEntryNoCase(folder, rest);
    if (!found.IsEmpty()) {
      const CString joined = CRoShellPidl::GetFullName(folder, found);
      if (!(dwFlags & PIDL_BIND_TRAIL)) {
        item = joined;
        if (IsDirectory(joined)) folder = joined;
      } else if (IsDirectory(joined)) {
        // Bound below the folder: the item stays relative to it.
        folder = joined;
        item = found;
      }
    }
  }
  if (!(dwFlags & PIDL_ABSOLUTE)) {
    // The last component, as its folder names it: only an entry directly in the folder.
    const CString name = folder.IsEmpty() || path.GetLength() <= folder.GetLength()
                             ? CString()
                             : path.Mid(folder == "/" ? 1 : folder.GetLength() + 1);
    item.Empty();
    if (!name.IsEmpty() && name.Find('/') < 0 && Exists(CRoShellPidl::GetFullName(folder, name))) item = name;
  }
  if (pItem != nullptr) *pItem = item;
  if (pFolder != nullptr) *pFolder = folder;
  return 0;
}

CString CRoSHFileInfo::ExistingPathOf(const char* lpszPath) {
  const CString path = Trimmed(lpszPath);
  if (path.IsEmpty() || Exists(path)) return path;
  CString item;
  GetPIDLFromPath(PIDL_ABSOLUTE, path, &item, nullptr, nullptr);
  return !item.IsEmpty() && item.CompareNoCase(path) == 0 ? item : path;
}
