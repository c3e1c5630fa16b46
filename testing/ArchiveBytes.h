// Storing an object through an archive into bytes and loading it back, for
// tests of stored forms.
#pragma once

#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"

namespace brask_test {

// The bytes obj.Serialize writes.
template <class T>
std::string Save(T& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// Loads bytes through obj.Serialize: -1 without error, else the archive
// exception's cause; name receives the exception's file name.
template <class T>
int Load(T& obj, const std::string& bytes, std::string* name = nullptr) {
  std::string copy = bytes;
  CMemFile file(reinterpret_cast<BYTE*>(copy.data()), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  try {
    obj.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    if (name != nullptr) *name = e->m_strFileName.GetString();
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace brask_test
