#include "RoMultiFolder.h"

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "base/RoPathString.h"

IMPLEMENT_SERIAL(CRoMultiFolder, CObject, 1)

CRoMultiFolder& CRoMultiFolder::operator=(const CRoMultiFolder& other) {
  if (this != &other) {
    m_entries.Copy(other.m_entries);
    m_select = other.m_select;
  }
  return *this;
}

CString CRoMultiFolder::Entry(const char* name, const char* folder) {
  CRoPathString path(folder != nullptr ? folder : "");
  path.FolderString();
  CString entry(name != nullptr ? name : "");
  entry += '\n';
  entry += path;
  return entry;
}

int CRoMultiFolder::FindName(const char* name, int skip) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (i == skip) continue;
    CString n;
    if (DivNameFolder(m_entries[i], &n, nullptr) && n.CompareNoCase(name != nullptr ? name : "") == 0) return i;
  }
  return -1;
}

int CRoMultiFolder::SetFolder(int index, const char* name, const char* folder, int select) {
  if (name == nullptr || CString(name).Find('\n') >= 0) return -1;
  if (index < 0 || index >= GetCount()) index = GetCount();
  if (FindName(name, index) >= 0) return -1;
  m_entries.SetAtGrow(index, Entry(name, folder));
  if (select) m_select = index;
  return index;
}

int CRoMultiFolder::InsertFolder(int index, const char* name, const char* folder, int select) {
  if (name == nullptr || CString(name).Find('\n') >= 0 || FindName(name, -1) >= 0) return -1;
  if (index < 0) index = GetCount();
  m_entries.InsertAt(index, Entry(name, folder));
  if (select) m_select = index;
  return index;
}

int CRoMultiFolder::DivNameFolder(const char* entry, CString* name, CString* folder) {
  const CString text(entry != nullptr ? entry : "");
  const int lf = text.Find('\n');
  if (lf < 0) return 0;
  if (name != nullptr) *name = text.Left(lf);
  if (folder != nullptr) *folder = text.Mid(lf + 1);
  return 1;
}

int CRoMultiFolder::FindFolder(const char* name, CString* folder) const {
  for (int i = 0; i < GetCount(); ++i) {
    CString n;
    if (!DivNameFolder(m_entries[i], &n, folder)) continue;
    if (n.CompareNoCase(name != nullptr ? name : "") == 0) return i;
  }
  return -1;
}

int CRoMultiFolder::GetFolder(int index, CString* name, CString* folder) const {
  if (index < 0) index = m_select;
  if (index < 0 || index >= GetCount()) return 0;
  return DivNameFolder(m_entries[index], name, folder);
}

int CRoMultiFolder::GetFolder(const char* name, CString* folder) const { return FindFolder(name, folder) >= 0; }

void CRoMultiFolder::RemoveFolder(int index, int count) {
  if (index < 0 || count <= 0 || index >= GetCount()) return;
  if (count > GetCount() - index) count = GetCount() - index;
  m_entries.RemoveAt(index, count);
  if (m_select >= index && m_select < index + count)
    m_select = GetCount() > 0 ? 0 : -1;
  else if (m_select >= index + count)
    m_select -= count;
}

int CRoMultiFolder::SwapFolder(int first, int second) {
  if (first < 0 || second < 0 || first >= GetCount() || second >= GetCount()) AfxThrowInvalidArgException();
  const CString t = m_entries[first];
  m_entries[first] = m_entries[second];
  m_entries[second] = t;
  if (m_select == first)
    m_select = second;
  else if (m_select == second)
    m_select = first;
  return 1;
}

void CRoMultiFolder::Append(const CRoMultiFolder& other) { m_entries.Append(other.m_entries); }

void CRoMultiFolder::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_entries.Serialize(ar);
    ar << m_select;
  } else {
    CStringArray entries;
    entries.Serialize(ar);
    int select;
    ar >> select;
    m_entries.Copy(entries);
    m_select = select;
  }
}

bool CRoMultiFolder::operator==(const CRoMultiFolder& other) const {
  if (m_select != other.m_select || GetCount() != other.GetCount()) return false;
  for (int i = 0; i < GetCount(); ++i)
    if (m_entries[i] != other.m_entries[i]) return false;
  return true;
}
