// Tests kernel/base/RoDataArray.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoDataArray.h"

namespace named_data_test {

std::string Stored(CRoDataArray& a) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
    ar.Close();
  }
  const ULONGLONG n = file.GetLength();
  std::string bytes(static_cast<size_t>(n), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(n));
  return bytes;
}

// Loads bytes into a; the archive exception's cause and name, or cause -1.
int Load(CRoDataArray& a, const std::string& bytes, std::string* name = nullptr) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    a.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    if (name != nullptr) *name = e->m_strFileName.GetString();
    e->Delete();
    return cause;
  }
  return -1;
}

std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

TEST(NamedDataTest, ItemsAreFoundByExactNameAndReplacedInPlace) {
  CRoDataArray a;
  EXPECT_EQ(a.SetAt("abc", "12345", 5), 1);
  EXPECT_EQ(a.SetAt("ABC", "x", 1), 1);
  EXPECT_EQ(a.SetAt(nullptr, "x", 1), 0);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.Find("abc"), 0);
  EXPECT_EQ(a.Find("ABC"), 1);
  EXPECT_EQ(a.Find("Abc"), -1);
  EXPECT_STREQ(a.GetName(1), "ABC");
  EXPECT_EQ(a.GetName(2), nullptr);
  EXPECT_EQ(a.GetName(-1), nullptr);

  DWORD size = 0;
  EXPECT_EQ(std::memcmp(a.GetAt("abc", &size), "12345", 5), 0);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(a.SetAt("abc", nullptr, 0), 1);
  EXPECT_EQ(a.Find("abc"), 0);
  a.GetAt("abc", &size);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(a.GetAt("none", &size), nullptr);

  EXPECT_EQ(a.RemoveAt("abc"), 1);
  EXPECT_EQ(a.RemoveAt("abc"), 0);
  EXPECT_EQ(a.Find("ABC"), 0);

  CRoDataArray b;
  b.SetAt("own", "o", 1);
  b = a;
  EXPECT_EQ(b.GetSize(), 2);
  EXPECT_EQ(b.Find("ABC"), 1);
}

TEST(NamedDataTest, StoredFormRoundTripsAndReplacesTheItemsPresent) {
  CRoDataArray a;
  a.SetAt("first", "\x01\x02\x03", 3);
  a.SetAt("\x95\x5c", "", 0);  // a double-byte name
  a.SetAt("third", std::string(300, 'z').data(), 300);
  const std::string bytes = Stored(a);
  const std::string head = std::string("\x0b") + "@DataArray@" + U32(1) + U32(3) + U32(0) + std::string(128, '\0') +
                           "\x05" + "first" + U32(3) + "\x01\x02\x03";
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(bytes.substr(0, head.size()), head);

  CRoDataArray b;
  b.SetAt("old", "x", 1);
  EXPECT_EQ(Load(b, bytes), -1);
  ASSERT_EQ(b.GetSize(), 3);
  EXPECT_EQ(b.Find("old"), -1);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(b.GetName(i), a.GetName(i));
    DWORD na = 0, nb = 0;
    const void* pa = a.GetAt(a.GetName(i), &na);
    const void* pb = b.GetAt(b.GetName(i), &nb);
    ASSERT_EQ(na, nb);
    if (na != 0) { EXPECT_EQ(std::memcmp(pa, pb, na), 0); }
  }
}

TEST(NamedDataTest, BadStreamsFailClearly) {
  CRoDataArray a;
  a.SetAt("k", "vvvv", 4);
  const std::string good = Stored(a);
  const size_t versionAt = 12, countAt = 16, sizeAt = 16 + 4 + 4 + 128 + 2;
  ASSERT_EQ(good.substr(sizeAt, 4), U32(4));

  struct Case {
    const char* what;
    std::string bytes;
    int cause;
    const char* name;
    int items;  // items afterwards
  };
  std::string wrongTag = good, version2 = good, countBeyond = good, sizeBeyond = good;
  wrongTag[1] = '#';
  version2.replace(versionAt, 4, U32(2));
  countBeyond.replace(countAt, 4, U32(1000000));
  sizeBeyond.replace(sizeAt, 4, U32(0x7FFFFFF0));
  const Case cases[] = {
      {"wrong tag", wrongTag, CArchiveException::badIndex, "CRoDataArray", 1},
      {"version 2", version2, -1, nullptr, 0},
      {"count beyond the data", countBeyond, CArchiveException::endOfFile, "CRoNameData", 1},
      {"byte count beyond the data", sizeBeyond, CArchiveException::endOfFile, "CRoNameData", 0},
      {"cut in the reserved bytes", good.substr(0, 60), CArchiveException::endOfFile, "CRoNameData", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoDataArray b;
    b.SetAt("pre", "p", 1);
    std::string name;
    EXPECT_EQ(Load(b, c.bytes, &name), c.cause);
    if (c.name != nullptr) { EXPECT_EQ(name, c.name); }
    EXPECT_EQ(b.GetSize(), c.items);
  }
}

}  // namespace named_data_test
