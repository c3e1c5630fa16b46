// One file or folder described by its path: its parts, the desktop's type
// text and icon, size and time texts, existence, the folder picker, and the
// resolution of a path into the folder and item the browser shows.
#pragma once

#include "afx/afxstr.h"
#include "win/wintypes.h"

class CFileFind;
class CImageList;
class CWnd;

class CRoSHFileInfo {
 public:
  // Flags of GetPIDLFromPath.
  enum : DWORD { PIDL_ABSOLUTE = 2, PIDL_BIND_TRAIL = 4 };

  explicit CRoSHFileInfo(const char* lpszPath = nullptr);
  explicit CRoSHFileInfo(CFileFind* pFileFind);
  CRoSHFileInfo(const CRoSHFileInfo& other) = default;
  CRoSHFileInfo& operator=(const CRoSHFileInfo& other) = default;
  virtual ~CRoSHFileInfo() = default;

  CString GetFileName() const;
  CString GetRoot() const;
  CString GetFileTitle() const { return m_szFname; }
  CString GetFileExt() const { return m_szExt; }
  // The type text as the shell gives it: a folder is a file folder, a file
  // is named by the type of its name, else by its extension.
  CString GetDescription() const;
  static CString TypeNameOf(const char* lpszName, bool bFolder);
  CString GetDisplayName() const;
  int GetIconIndex() const;
  // "/" exists at once; a longer path that ends in a separator does not.
  bool Exist() const;
  // "MM/DD/YYYY hh:mm" in local time, from the finder (else from the file).
  CString GetLastWriteTime() const;
  // The length with "," between groups of three digits.
  CString GetFileSize() const;
  // The folder picker: 1 with m_strFolder set, else 0.
  int BrowseForFolder(CWnd* pParent);
  // Attaches the process's small and large system image lists (image i is
  // icon index i); a null pointer skips that list.
  void GetSystemImageList(CImageList* pSmall, CImageList* pLarge) const;

  // Resolves a path: with PIDL_ABSOLUTE the deepest existing part of the path
  // (item) and, when it is a folder, the folder; without it the deepest
  // existing part of its parent (folder) and, when it exists there, the last
  // component's name (item). A single unresolved component below that part is
  // found without regard to case; with PIDL_BIND_TRAIL a folder so found
  // becomes the folder and the item stays relative to it. Outputs may be
  // null; reserved gets -1.
  static DWORD GetPIDLFromPath(DWORD dwFlags, const char* lpszPath, CString* pItem, CString* pFolder, int* pReserved);
  // The existing item that a missing path resolves to (GetPIDLFromPath,
  // absolute) when it differs from the path only in the letters' case; else
  // the path, without trailing separators.
  static CString ExistingPathOf(const char* lpszPath);

  int m_nImage = 0;
  CString m_strFolder;
  CString m_strRoot;
  CString m_strInitialFolder;
  CString m_strTitle;
  CFileFind* m_pFileFind = nullptr;
  CString m_strPath;
  CString m_szDrive;  // always empty: POSIX paths have no drive
  CString m_szDir;    // with its leading and trailing "/"
  CString m_szFname;
  CString m_szExt;  // with its dot

 private:
  void Split();
};
