// Tests kernel/elements/RoAreaElemArray.cpp.
// Area outlines as element chains: closing segment, attributes and the
// stored form.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "elements/RoAreaElemArray.h"
#include "elements/RoElem.h"

namespace elem_area_test {

std::string StoreArea(CRoAreaElemArray& a) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
    ar.Close();
  }
  std::string bytes(static_cast<size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// -1 read, else the archive exception's cause.
int LoadArea(CRoAreaElemArray& a, const std::string& bytes) {
  CMemFile file;
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  file.SeekToBegin();
  try {
    CArchive ar(&file, CArchive::load);
    a.Serialize(ar);
    ar.Close();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

TEST(ElemArea, EndAreaMakesTheClosingSegmentOfOpenOutlines) {
  CRoAreaElemArray empty;
  EXPECT_EQ(empty.EndArea(), 0);
  EXPECT_EQ(empty.GetCloseLine(), nullptr);

  CRoAreaElemArray open;
  const DtLine l1{{0, 0}, {10, 0}}, l2{{10, 0}, {10, 10}};
  open.AddDt(&l1);
  open.AddDt(&l2);
  EXPECT_EQ(open.EndArea(), 1);
  ASSERT_NE(open.GetCloseLine(), nullptr);
  EXPECT_EQ(open.GetCloseLine()->start.x, 10);
  EXPECT_EQ(open.GetCloseLine()->start.y, 10);
  EXPECT_EQ(open.GetCloseLine()->end.x, 0);
  EXPECT_EQ(open.GetCloseLine()->end.y, 0);
  EXPECT_EQ(open.IsClose(), 0);
  EXPECT_DOUBLE_EQ(open.GetLength(), 20);

  // A copy has its own closing segment; a closed outline has none.
  CRoAreaElemArray copy(open);
  ASSERT_NE(copy.GetCloseLine(), nullptr);
  EXPECT_NE(copy.GetCloseLine(), open.GetCloseLine());
  const DtLine l3{{10, 10}, {0, 10}}, l4{{0, 10}, {0, 0}};
  open.AddDt(&l3);
  open.AddDt(&l4);
  EXPECT_EQ(open.EndArea(), 1);
  EXPECT_EQ(open.GetCloseLine(), nullptr);
  EXPECT_EQ(open.IsClose(), 1);
  copy = open;
  EXPECT_EQ(copy.GetCloseLine(), nullptr);
}

TEST(ElemArea, StoredFormReadsBackAndRefusesOtherVersions) {
  CRoAreaElemArray a;
  const DtLine l1{{0, 0}, {10, 0}}, l2{{10, 0}, {10, 10}};
  a.AddDt(&l1, 7);
  a.AddDt(&l2, 8);
  a.SetVisible(1);
  LinAttr attr{};
  attr.pen = 3;
  attr.color = 0x1234;
  attr.fill = 0x5678;
  a.SetLinAttr(attr);
  a.EndArea();
  const std::string s = StoreArea(a);
  ASSERT_GE(s.size(), 48u);
  EXPECT_EQ(s[0], 17);
  EXPECT_EQ(s.substr(1, 17), "@RoAreaElemArray@");
  EXPECT_EQ(s.substr(34, 14), std::string(1, 13) + "@RoElemArray@");

  CRoAreaElemArray b;
  ASSERT_EQ(LoadArea(b, s), -1);
  EXPECT_EQ(b.IsVisible(), 1);
  EXPECT_EQ(std::memcmp(&b.GetLinAttr(), &attr, sizeof attr), 0);
  EXPECT_EQ(b.GetCloseLine(), nullptr);
  EXPECT_EQ(b.GetCount(), 2);
  EXPECT_DOUBLE_EQ(b.GetLength(), 20);
  EXPECT_EQ(b.GetParam(0), 0);

  for (uint32_t version : {0u, 2u}) {
    std::string bad = s;
    std::memcpy(&bad[18], &version, 4);
    CRoAreaElemArray c;
    EXPECT_EQ(LoadArea(c, bad), CArchiveException::badSchema) << version;
  }
  // A plain chain's form is not an area; a short attribute block is the end of the data.
  CRoAreaElemArray d;
  EXPECT_EQ(LoadArea(d, s.substr(34)), CArchiveException::badIndex);
  EXPECT_EQ(LoadArea(d, s.substr(0, 30)), CArchiveException::endOfFile);
}

}  // namespace elem_area_test
