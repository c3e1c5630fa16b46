#include "file/shell/RoShellPidl.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "file/shell/RoShellDialogs.h"
#include "settings/roSettingsUtil.h"
#include "ui/uiclipboard.h"
#include "ui/uimenu.h"
#include "ui/uiwnd.h"
#include "win/winfile.h"

namespace fs = std::filesystem;

extern char** environ;

int CRoShellPidl::m_nShellNotify = -1;
HMENU CRoShellPidl::m_lpRunningContextMenu = nullptr;
int CRoShellPidl::m_nRunningContextType = -1;
int CRoShellPidl::m_bPasteMenuEnable = 0;

namespace {

enum : UINT {
  IDS_OPEN = 20001,
  IDS_DELETE = 20002,
  IDS_TRASH_ONE = 20003,
  IDS_TRASH_MANY = 20004,
  IDS_TRASH_ONE_TITLE = 20005,
  IDS_TRASH_MANY_TITLE = 20006,
  IDS_PASTE = 20007,
  IDS_CUT = 20008,
  IDS_COPY = 20009,
  IDS_VIEW = 20012,
  IDS_BAD_NAME = 20024,
  IDS_CANNOT_CREATE = 18149,
  IDS_RENAME = 20020,
  IDS_NEW_FOLDER_ITEM = 20022,
  IDS_SEARCH = 20023,
  IDS_PATH_TOO_LONG = 18208,
  IDS_FOLDER_EXISTS = 18166,
  IDS_NEW_FOLDER_NAME = 19187,
};

std::string Os(const char* cp932) { return brask::OsPath(cp932 != nullptr ? cp932 : ""); }
CString Api(const std::string& utf8) { return CString(brask::ApiPath(utf8).c_str()); }

// The parts of a path, empty ones left out.
std::vector<std::string> Parts(const char* path) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = path != nullptr ? path : ""; *p != '\0'; ++p) {
    if (*p == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += *p;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

CString Join(const char* folder, const char* name) {
  CString path(folder != nullptr ? folder : "");
  if (path.IsEmpty() || path[path.GetLength() - 1] != '/') path += "/";
  return path + (name != nullptr ? name : "");
}

// A name the naming dialog accepts: one part, no separator.
bool PlainName(const char* name) {
  return name != nullptr && *name != '\0' && std::strchr(name, '/') == nullptr && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// Tells the user why a name was not taken.
void Refuse(HWND hOwner, UINT nText, const char* name) {
  CString text;
  text.Format(roManagerString(nText), name != nullptr ? name : "");
  MessageBoxA(hOwner, text, "", MB_OK | MB_SETFOREGROUND);
}

void SendChange(HWND hOwner, LPARAM event, const char* path1, const char* path2) {
  if (CRoShellPidl::m_nShellNotify > 0 || hOwner == nullptr) return;
  tagRoShellNotify record = {RO_SHELLNOTIFY_MARKER, path1, path2};
  SendMessageA(hOwner, WM_RO_SHELLNOTIFY, reinterpret_cast<WPARAM>(&record), event);
}

// "name (2).ext", "name (3).ext" ... the first that does not exist in the folder.
fs::path FreeName(const fs::path& folder, const fs::path& name) {
  fs::path target = folder / name;
  std::error_code ec;
  const std::string stem = name.stem().string(), ext = name.extension().string();
  for (int n = 2; fs::symlink_status(target, ec).type() != fs::file_type::not_found; ++n)
    target = folder / (stem + " (" + std::to_string(n) + ")" + ext);
  return target;
}

bool CopyOrMove(const fs::path& from, const fs::path& folder, bool move) {
  std::error_code ec;
  const fs::path to = FreeName(folder, from.filename());
  if (move) {
    fs::rename(from, to, ec);
    if (!ec) return true;
    if (ec != std::errc::cross_device_link) return false;
  }
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return false;
  if (move) fs::remove_all(from, ec);
  return true;
}

std::string TrashHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && *data == '/') return std::string(data) + "/Trash";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/Trash";
}

std::string EncodePath(const std::string& path) {
  return brask::ui::FileUrl(path).substr(7);  // without "file://"
}

}  // namespace

CString CRoShellPidl::GetName(const char* lpszItem, int nFlags) {
  if (lpszItem == nullptr || *lpszItem == '\0') return CString();
  if (nFlags & SHGDN_FORPARSING) return CString(lpszItem);
  const std::vector<std::string> parts = Parts(lpszItem);
  return parts.empty() ? CString("/") : CString(parts.back().c_str());
}

CString CRoShellPidl::GetFullName(const char* lpszParent, const char* lpszItem) {
  if (lpszParent == nullptr || *lpszParent == '\0') return CString(lpszItem != nullptr ? lpszItem : "");
  if (lpszItem == nullptr || *lpszItem == '\0') return CString(lpszParent);
  if (*lpszItem == '/') return CString(lpszItem);
  return Join(lpszParent, lpszItem);
}

int CRoShellPidl::CompareIDL(const char* lpszA, const char* lpszB) {
  const bool rootA = lpszA != nullptr && *lpszA == '/', rootB = lpszB != nullptr && *lpszB == '/';
  if (rootA != rootB) return -1;
  const std::vector<std::string> a = Parts(lpszA), b = Parts(lpszB);
  size_t shared = 0;
  while (shared < a.size() && shared < b.size() && a[shared] == b[shared]) ++shared;
  if (shared == a.size() && shared == b.size()) return 0;
  return shared == 0 ? -1 : int(shared);
}

int CRoShellPidl::GetDepthIDL(const char* lpszItem) { return int(Parts(lpszItem).size()); }

std::vector<CString> CRoShellPidl::GetRoots() {
  std::vector<CString> roots;
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') roots.push_back(Api(home));
  roots.emplace_back("/");
  std::ifstream mounts("/proc/self/mounts");
  std::string device, point;
  while (mounts >> device >> point) {
    std::string rest;
    std::getline(mounts, rest);
    // The mount table escapes blanks as octal sequences.
    std::string decoded;
    for (size_t i = 0; i < point.size(); ++i) {
      if (point[i] == '\\' && i + 3 < point.size()) {
        decoded += char(std::strtol(point.substr(i + 1, 3).c_str(), nullptr, 8));
        i += 3;
      } else {
        decoded += point[i];
      }
    }
    if (decoded.rfind("/media/", 0) == 0 || decoded.rfind("/mnt/", 0) == 0 || decoded.rfind("/run/media/", 0) == 0)
      roots.push_back(Api(decoded));
  }
  return roots;
}

HMENU CRoShellPidl::BuildMenu(const char* lpszFolder, int nCount, const char* const* items, int nOptions) {
  if (lpszFolder == nullptr || *lpszFolder == '\0') return nullptr;
  const bool hasItems = items != nullptr && nCount > 0 && items[0] != nullptr;
  const bool tree = (nOptions & MENU_TREE_FOLDER) != 0;
  bool isFile = false;
  if (tree && hasItems) {
    std::error_code ec;
    const fs::file_status st = fs::status(Os(GetFullName(lpszFolder, items[0])), ec);
    isFile = fs::exists(st) && !fs::is_directory(st);
  }
  const bool pasteHidden = tree || hasItems;
  m_bPasteMenuEnable = pasteHidden ? 0 : DoPasteFile(nullptr, lpszFolder, 1);

  HMENU hMenu = CreatePopupMenu();
  if (hMenu == nullptr) return nullptr;
  if (hasItems) {
    AppendMenuA(hMenu, MF_STRING, ID_OPEN, roManagerString(IDS_OPEN));
    if (tree && !isFile) {
      AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
      AppendMenuA(hMenu, MF_STRING, ID_SEARCH, roManagerString(IDS_SEARCH));
    }
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING, ID_CUT, roManagerString(IDS_CUT));
    AppendMenuA(hMenu, MF_STRING, ID_COPY, roManagerString(IDS_COPY));
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING, ID_DELETE, roManagerString(IDS_DELETE));
    // Only one item of the file list can be renamed.
    if (nCount == 1 && !tree) AppendMenuA(hMenu, MF_STRING, ID_RENAME, roManagerString(IDS_RENAME));
  } else {
    // The view styles, which the owner fills in when the menu opens.
    AppendMenuA(hMenu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), roManagerString(IDS_VIEW));
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(hMenu, MF_STRING, ID_NEWFOLDER, roManagerString(IDS_NEW_FOLDER_ITEM));
    AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    if (!pasteHidden) {
      AppendMenuA(hMenu, MF_STRING, ID_PASTE, roManagerString(IDS_PASTE));
      if (!m_bPasteMenuEnable) EnableMenuItem(hMenu, ID_PASTE, MF_BYCOMMAND | MF_GRAYED);
    }
  }
  CleanSeparators(hMenu);
  return hMenu;
}

void CRoShellPidl::CleanSeparators(HMENU hMenu) {
  bool lastKeptSeparator = false;
  for (int pos = 0; pos < GetMenuItemCount(hMenu);) {
    const bool separator = (GetMenuState(hMenu, UINT(pos), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    if (separator && (pos == 0 || lastKeptSeparator || pos == GetMenuItemCount(hMenu) - 1)) {
      DeleteMenu(hMenu, UINT(pos), MF_BYPOSITION);
      continue;
    }
    lastKeptSeparator = separator;
    ++pos;
  }
}

int CRoShellPidl::DoTheMenuThing(HWND hOwner, const char* lpszFolder, int nCount, const char* const* items, POINT pt,
                                 int nOptions) {
  HMENU hMenu = BuildMenu(lpszFolder, nCount, items, nOptions);
  if (hMenu == nullptr) {
    m_bPasteMenuEnable = 0;
    return 0;
  }
  m_lpRunningContextMenu = hMenu;
  SendMessageA(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
  const UINT id = UINT(TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hOwner, nullptr));
  m_lpRunningContextMenu = nullptr;
  m_nRunningContextType = -1;
  if (id != 0) RunCommand(hOwner, lpszFolder, nCount, items, id);
  DestroyMenu(hMenu);
  m_bPasteMenuEnable = 0;
  return 1;
}

void CRoShellPidl::RunCommand(HWND hOwner, const char* lpszFolder, int nCount, const char* const* items, UINT nID) {
  const bool hasItems = items != nullptr && nCount > 0 && items[0] != nullptr;
  if (nID == ID_SEARCH || nID >= 10000) {
    SendMessageA(hOwner, WM_COMMAND, nID, 0);
  } else if (nID == ID_PASTE) {
    DoPasteFile(hOwner, lpszFolder, 0);
  } else if (nID == ID_RENAME && hasItems) {
    CRoLocalResource guard(MerrowDLL);
    CDlgShellFileRename dlg;
    dlg.m_strOldName = GetName(items[0], SHGDN_NORMAL);
    dlg.m_strNewName = dlg.m_strOldName;
    while (dlg.DoModal() == IDOK && !RenameItem(hOwner, lpszFolder, dlg.m_strOldName, dlg.m_strNewName)) {
    }
  } else if (nID == ID_NEWFOLDER) {
    CRoLocalResource guard(MerrowDLL);
    CDlgShellFileRename dlg;
    dlg.m_nMode = CDlgShellFileRename::MODE_NEW_FOLDER;
    dlg.m_strOldName = lpszFolder;
    dlg.m_strNewName = roManagerString(IDS_NEW_FOLDER_NAME);
    while (dlg.DoModal() == IDOK && CreateFolder(hOwner, lpszFolder, dlg.m_strNewName) < 0) {
    }
  } else if ((nID == ID_CUT || nID == ID_COPY) && hasItems) {
    std::vector<std::string> paths;
    for (int i = 0; i < nCount && items[i] != nullptr; ++i) paths.push_back(Os(GetFullName(lpszFolder, items[i])));
    brask::ui::SetClipboardFiles(paths, nID == ID_CUT);
  } else if (nID == ID_OPEN && hasItems) {
    for (int i = 0; i < nCount && items[i] != nullptr; ++i) OpenItem(GetFullName(lpszFolder, items[i]));
  } else if (nID == ID_DELETE && hasItems) {
    // As the shell's own delete does, the user confirms the move to the trash first.
    int count = 0;
    while (count < nCount && items[count] != nullptr) ++count;
    CString question;
    if (count == 1)
      question.Format(roManagerString(IDS_TRASH_ONE), GetName(items[0], SHGDN_NORMAL).GetString());
    else
      question.Format(roManagerString(IDS_TRASH_MANY), count);
    if (MessageBoxA(hOwner, question, roManagerString(count == 1 ? IDS_TRASH_ONE_TITLE : IDS_TRASH_MANY_TITLE),
                    MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) != IDYES)
      return;
    for (int i = 0; i < count; ++i) {
      const CString path = GetFullName(lpszFolder, items[i]);
      std::error_code ec;
      const bool folder = fs::is_directory(fs::symlink_status(Os(path), ec));
      if (DeleteToTrash(path)) SendChange(hOwner, folder ? RO_SHCNE_RMDIR : RO_SHCNE_DELETE, path, nullptr);
    }
  }
}

int CRoShellPidl::RenameItem(HWND hOwner, const char* lpszFolder, const char* lpszOldName, const char* lpszNewName) {
  const CString newPath = Join(lpszFolder, lpszNewName);
  if (newPath.GetLength() >= MAX_NAMED_PATH) {
    CString text;
    text.Format(roManagerString(IDS_PATH_TOO_LONG), newPath.GetLength() - (MAX_NAMED_PATH - 1));
    MessageBoxA(hOwner, text, "", MB_OK | MB_SETFOREGROUND);
    return 0;
  }
  if (!PlainName(lpszOldName)) return 0;
  if (!PlainName(lpszNewName)) {
    Refuse(hOwner, IDS_BAD_NAME, lpszNewName);
    return 0;
  }
  const CString oldPath = Join(lpszFolder, lpszOldName);
  if (oldPath == newPath) return 1;
  // Never replaces another item of that name.
  if (renameat2(AT_FDCWD, Os(oldPath).c_str(), AT_FDCWD, Os(newPath).c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) Refuse(hOwner, IDS_FOLDER_EXISTS, lpszNewName);
    return 0;
  }
  SendChange(hOwner, RO_SHCNE_RENAMEITEM, oldPath, newPath);
  return 1;
}

int CRoShellPidl::CreateFolder(HWND hOwner, const char* lpszFolder, const char* lpszName) {
  if (!PlainName(lpszName)) {
    Refuse(hOwner, IDS_BAD_NAME, lpszName);
    return -1;
  }
  const CString path = Join(lpszFolder, lpszName);
  std::error_code ec;
  if (fs::symlink_status(Os(path), ec).type() != fs::file_type::not_found) {
    CString text;
    text.Format(roManagerString(IDS_FOLDER_EXISTS), lpszName);
    return MessageBoxA(hOwner, text, "", MB_OKCANCEL | MB_SETFOREGROUND) == IDOK ? -1 : 0;
  }
  // A folder that could not be made is not announced, but reported.
  if (::mkdir(Os(path).c_str(), 0777) == 0)
    SendChange(hOwner, RO_SHCNE_MKDIR, path, nullptr);
  else
    Refuse(hOwner, IDS_CANNOT_CREATE, path);
  return 1;
}

int CRoShellPidl::DoPasteFile(HWND, const char* lpszFolder, int bTest) {
  if (lpszFolder == nullptr || *lpszFolder == '\0') return 0;
  bool cut = false;
  const std::vector<std::string> files = brask::ui::GetClipboardFiles(&cut);
  const fs::path folder = Os(lpszFolder);
  std::error_code ec;
  if (files.empty() || !fs::is_directory(folder, ec) || ::access(folder.c_str(), W_OK | X_OK) != 0) return 0;
  std::vector<fs::path> sources;
  for (const std::string& f : files)
    if (fs::symlink_status(f, ec).type() != fs::file_type::not_found) sources.emplace_back(f);
  if (sources.empty()) return 0;
  if (bTest) return 1;
  bool all = true;
  for (const fs::path& from : sources) {
    // A folder is never pasted into itself.
    const fs::path canonFrom = fs::weakly_canonical(from, ec), canonTo = fs::weakly_canonical(folder, ec);
    const auto [end, _] = std::mismatch(canonFrom.begin(), canonFrom.end(), canonTo.begin(), canonTo.end());
    if (end == canonFrom.end() && fs::is_directory(from, ec)) {
      all = false;
      continue;
    }
    // A file cut and pasted into its own folder stays where it is.
    if (cut && canonFrom.parent_path() == canonTo) continue;
    all = CopyOrMove(from, folder, cut) && all;
  }
  if (cut) brask::ui::ClearClipboardFiles();
  return all ? 1 : 0;
}

int CRoShellPidl::DeleteToTrash(const char* lpszPath) {
  const fs::path path = fs::absolute(Os(lpszPath));
  std::error_code ec;
  if (lpszPath == nullptr || fs::symlink_status(path, ec).type() == fs::file_type::not_found) return 0;
  const std::string trash = TrashHome();
  fs::create_directories(trash + "/files", ec);
  fs::create_directories(trash + "/info", ec);
  ::chmod(trash.c_str(), 0700);
  const std::string base = path.filename().string();
  for (int n = 1; n < 10000; ++n) {
    const std::string name = n == 1 ? base : base + "." + std::to_string(n);
    const std::string info = trash + "/info/" + name + ".trashinfo";
    // The info file is made first and exclusively: it reserves the name.
    const int fd = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    char date[32];
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    strftime(date, sizeof(date), "%Y-%m-%dT%H:%M:%S", &local);
    const std::string text = "[Trash Info]\nPath=" + EncodePath(path.string()) + "\nDeletionDate=" + date + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    if (written && ::rename(path.c_str(), (trash + "/files/" + name).c_str()) == 0) return 1;
    // Another volume's file or a failed write: the file stays, its info goes.
    ::unlink(info.c_str());
    return 0;
  }
  return 0;
}

int CRoShellPidl::OpenItem(const char* lpszPath) {
  if (lpszPath == nullptr || *lpszPath == '\0') return 0;
  const std::string path = Os(lpszPath);
  // The path is one argument of the program, never a command line.
  char program[] = "xdg-open";
  std::vector<char*> argv = {program, const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv.data(), environ) != 0) return 0;
  // xdg-open hands the file on and ends; reap it without waiting for the viewer.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return 1;
}

HMENU CRoShellPidl::GetRunningContextMenu(int* pType) {
  if (pType != nullptr) *pType = m_nRunningContextType;
  return m_lpRunningContextMenu;
}

int CRoShellPidl::GetShortCutPath(const char* lpszLink, char* lpszOut, int nSize) {
  if (lpszLink == nullptr || lpszOut == nullptr || nSize <= 0) return 0;
  CString target;
  if (!roGetShortcutTarget(lpszLink, &target)) return 0;
  if (target.GetLength() >= nSize) return 0;
  std::memcpy(lpszOut, target.GetString(), size_t(target.GetLength()) + 1);
  return 1;
}

int roGetShortCutPath(const char* lpszLink, char* lpszOut, int nSize) {
  return CRoShellPidl::GetShortCutPath(lpszLink, lpszOut, nSize);
}
