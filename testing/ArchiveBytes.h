// Storing an object through an archive into bytes and loading it back, for
// tests of stored forms.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"

namespace brask_test {

// Builds expected stored bytes: archive strings (byte length prefix),
// little-endian numbers, raw bytes and zero runs.
struct Bytes {
  std::string s;
  Bytes& str(const char* t) {
    const size_t n = strlen(t);
    s.push_back(static_cast<char>(n));
    s.append(t, n);
    return *this;
  }
  Bytes& u8(unsigned v) {
    s.push_back(static_cast<char>(v & 0xFF));
    return *this;
  }
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& f32(float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    return u32(u);
  }
  Bytes& f64(double d) {
    uint64_t u;
    memcpy(&u, &d, 8);
    return u32(static_cast<uint32_t>(u)).u32(static_cast<uint32_t>(u >> 32));
  }
  Bytes& raw(const char* t, size_t n) {
    s.append(t, n);
    return *this;
  }
  Bytes& zeros(size_t n) {
    s.append(n, '\0');
    return *this;
  }
};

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
