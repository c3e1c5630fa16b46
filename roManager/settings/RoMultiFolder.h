// An ordered list of named folders with one selected entry. Each entry is
// "name\nfolder"; names are unique without regard to case.
#pragma once

#include "afx/afxcoll.h"
#include "afx/afxobject.h"
#include "afx/afxstr.h"

class CRoMultiFolder : public CObject {
  DECLARE_SERIAL(CRoMultiFolder)

 public:
  CRoMultiFolder() = default;
  CRoMultiFolder(const CRoMultiFolder& other) : CObject() { *this = other; }
  CRoMultiFolder& operator=(const CRoMultiFolder& other);
  ~CRoMultiFolder() override { RemoveAll(); }

  // Writes entry index (appends for a negative index or one past the end); -1
  // when another entry has the name.
  int SetFolder(int index, const char* name, const char* folder, int select);
  // -1 when any entry has the name; else inserts (appends for a negative index).
  int InsertFolder(int index, const char* name, const char* folder, int select);
  static int DivNameFolder(const char* entry, CString* name, CString* folder);
  int FindFolder(const char* name, CString* folder) const;
  int GetFolder(int index, CString* name, CString* folder) const;
  int GetFolder(const char* name, CString* folder) const;
  void RemoveFolder(int index, int count);
  int SwapFolder(int first, int second);
  void RemoveAll() { m_entries.RemoveAll(); }
  void Append(const CRoMultiFolder& other);

  int GetCount() const { return static_cast<int>(m_entries.GetSize()); }
  int GetSelect() const { return m_select; }
  const CString& GetEntry(int index) const { return m_entries[index]; }

  // Entries (a string array) and the selected index.
  void Serialize(CArchive& ar) override;
  bool operator==(const CRoMultiFolder& other) const;

 private:
  static CString Entry(const char* name, const char* folder);
  int FindName(const char* name, int skip) const;

  CStringArray m_entries;
  int m_select = -1;
};
