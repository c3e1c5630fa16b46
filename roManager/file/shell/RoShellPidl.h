// The shell browser's file toolbox. An item is a path (code page 932); the
// roots are the home folder, "/" and the mounted volumes. Names and
// comparisons of items, the browser's own context menu (open, cut, copy,
// rename, new folder, paste, delete to the trash, search, and the view
// styles the owner fills in), pasting the clipboard's files,
// link targets, and the change record the toolbox sends itself.
#pragma once

#include <vector>

#include "afx/afxstr.h"
#include "win/wintypes.h"

// The change message of the browser, also sent by the toolbox with a record
// marked RO_SHELLNOTIFY_MARKER (first parameter: the record, second: the event).
enum : UINT { WM_RO_SHELLNOTIFY = 0x8101 };
// Sent to a menu's owner before the menu shows (Win32 number).
#ifndef WM_INITMENUPOPUP
#define WM_INITMENUPOPUP 0x0117
#endif
enum : DWORD { RO_SHELLNOTIFY_MARKER = 0xABCD };
enum : LPARAM { RO_SHCNE_RENAMEITEM = 1, RO_SHCNE_DELETE = 4, RO_SHCNE_MKDIR = 8, RO_SHCNE_RMDIR = 0x10 };
struct tagRoShellNotify {
  DWORD dwMarker;
  const char* lpszPath1;  // the old path (rename) or the new folder
  const char* lpszPath2;  // the new path (rename) or null
};

class CRoShellPidl {
 public:
  // Menu command ids.
  enum : UINT {
    ID_OPEN = 1,
    ID_DELETE = 2,
    ID_CUT = 3,
    ID_COPY = 4,
    ID_RENAME = 9000,
    ID_NEWFOLDER = 9001,
    ID_PASTE = 9002,
    ID_SEARCH = 11065,
  };
  // Name forms: the display name, or the full path.
  enum : int { SHGDN_NORMAL = 0, SHGDN_FORPARSING = 0x8000 };
  // Option bit 0 of the menu: the menu is for a folder of the folder tree.
  enum : int { MENU_TREE_FOLDER = 0x1 };
  // Longest path the naming dialog accepts (with its end).
  enum : int { MAX_NAMED_PATH = 260 };

  CRoShellPidl() = default;
  CRoShellPidl& operator=(const CRoShellPidl&) { return *this; }

  // The item's display name (its last part; "/" for the root) or, with
  // SHGDN_FORPARSING, its full path. Empty for an empty item.
  static CString GetName(const char* lpszItem, int nFlags);
  // The item below the parent (either may be relative or null) as one path.
  static CString GetFullName(const char* lpszParent, const char* lpszItem);
  // 0 for the same item, the number of leading parts two items share when
  // they share one and differ later, -1 when they differ in the first part.
  // Names compare exactly: the file systems here tell case apart.
  static int CompareIDL(const char* lpszA, const char* lpszB);
  // The number of parts of the path ("/" counts none).
  static int GetDepthIDL(const char* lpszItem);
  // The home folder, "/" and the mounted volumes (under /media, /mnt, /run/media).
  static std::vector<CString> GetRoots();

  // Shows the menu for the items of the folder (none: its background) at the
  // screen point and carries out the chosen command: 1, or 0 without a menu.
  // The owner gets WM_INITMENUPOPUP with the menu first, to fill its
  // "表示(&V)" item, and the commands of 10000 and above.
  static int DoTheMenuThing(HWND hOwner, const char* lpszFolder, int nCount, const char* const* items, POINT pt,
                            int nOptions);
  // The menu DoTheMenuThing shows (the caller destroys it); null without a folder.
  static HMENU BuildMenu(const char* lpszFolder, int nCount, const char* const* items, int nOptions);
  // Carries out a menu command for the items.
  static void RunCommand(HWND hOwner, const char* lpszFolder, int nCount, const char* const* items, UINT nID);
  // Renames the item of the folder: 1 done; 0 refused (a too-long path, a
  // name that cannot be a file's or one taken already is reported), the
  // naming dialog is shown again.
  static int RenameItem(HWND hOwner, const char* lpszFolder, const char* lpszOldName, const char* lpszNewName);
  // Creates the folder: 1 done (or failed, which is reported), -1 the name
  // cannot be a folder's (reported) or exists and the user asks again, 0 the
  // name exists and the user gave up.
  static int CreateFolder(HWND hOwner, const char* lpszFolder, const char* lpszName);
  // Removes the separators at the top, at the bottom and after another.
  static void CleanSeparators(HMENU hMenu);

  // The clipboard's files into the folder (copied, or moved when they were
  // cut); with bTest only whether that could be done. 1 or 0.
  static int DoPasteFile(HWND hOwner, const char* lpszFolder, int bTest);
  static int CanPaste() { return DoPasteFile(nullptr, nullptr, 1); }
  // Moves the file or folder into the user's trash: 1 or 0.
  static int DeleteToTrash(const char* lpszPath);
  // Opens the item with the desktop's program for it: 1 when started.
  static int OpenItem(const char* lpszPath);

  static HMENU GetRunningContextMenu(int* pType);
  static int IsPasteMenuEnable() { return m_bPasteMenuEnable; }
  static int GetSHChangeNotify() { return m_nShellNotify > 0 ? 1 : 0; }
  static void SetSHChangeNotify(int nNotify) { m_nShellNotify = nNotify; }
  // The target of a link file into the buffer: 1, or 0.
  static int GetShortCutPath(const char* lpszLink, char* lpszOut, int nSize);

  static int m_nShellNotify;
  static HMENU m_lpRunningContextMenu;
  static int m_nRunningContextType;
  static int m_bPasteMenuEnable;
};

int roGetShortCutPath(const char* lpszLink, char* lpszOut, int nSize);
