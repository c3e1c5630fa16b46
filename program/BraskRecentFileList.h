// The recent files and recent folders of the application, kept in the
// registry below the settings root: "Recent File List" ("File%d", from 1) and
// "Recent Folder List" ("Folder%d", from 1), newest first.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxstr.h"

class CMenu;

class CBraskRecentFileList {
 public:
  // The key names below the settings root and the two limits.
  CBraskRecentFileList(LPCSTR lpszFileSection, LPCSTR lpszFolderSection, int nFileSize, int nFolderSize);
  virtual ~CBraskRecentFileList() = default;

  // Puts the path at the top of the files and its folder at the top of the
  // folders; an entry already listed (case ignored) moves up.
  virtual void Add(LPCSTR lpszPathName);
  // Removes one file; -1 empties the file list.
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();

  int GetSize() const { return m_nSize; }
  int GetFolderSize() const { return m_nFolderSize; }
  // The limits; a smaller limit drops the entries beyond it.
  void SetSize(int nSize);
  void SetFolderSize(int nSize);
  int GetCount() const { return static_cast<int>(m_files.GetSize()); }
  CString operator[](int nIndex) const { return m_files[nIndex]; }
  // The folder list; SetSize(0) empties it.
  CStringArray& GetFolderList() { return m_folders; }

  // The items of one list in a menu, from the first id of its range on
  // (wherever that item stands), become the list's entries, newest first,
  // numbered from 1 ("&1 a.dxf", "1&0 ..."); an empty list leaves one greyed
  // item under the placeholder text. Files show their names, or their full
  // paths with bFullPath; folders their full paths.
  void UpdateMenu(CMenu* pMenu, BOOL bFullPath) const;
  // The entry behind a menu id of one of the ranges; empty for any other id.
  CString GetMenuPath(UINT nID) const;

  CString m_strFileSection;
  CString m_strFolderSection;

 protected:
  static void AddTop(CStringArray& list, const CString& entry, int nLimit);
  void ReadSection(LPCSTR lpszSection, LPCSTR lpszEntry, CStringArray& list, int nLimit);
  void WriteSection(LPCSTR lpszSection, LPCSTR lpszEntry, const CStringArray& list, int nLimit);

  int m_nSize;
  int m_nFolderSize;
  CStringArray m_files;
  CStringArray m_folders;
};
