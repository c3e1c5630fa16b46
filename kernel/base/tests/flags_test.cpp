// Tests kernel/base/RoFlags.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/RoFlags.h"
#include "base/roCalBase.h"
#include "base/roDValue.h"

namespace flags_test {

// The words a set holds, measured through its public operations.
int Words(const CRoFlags& f) { return (f.GetCount(1) + f.GetCount(0)) / 32; }

std::vector<BYTE> Store(CObject& ob) {
  CMemFile mem;
  {
    CArchive ar(&mem, CArchive::store);
    ob.Serialize(ar);
    ar.Close();
  }
  ULONGLONG n = mem.GetLength();
  BYTE* p = mem.Detach();
  std::vector<BYTE> bytes(p, p + n);
  std::free(p);
  return bytes;
}

// Loads ob from bytes; returns the archive exception's cause, or 0.
int Load(CObject& ob, std::vector<BYTE> bytes, CString* name = nullptr) {
  CMemFile mem(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&mem, CArchive::load);
  try {
    ob.Serialize(ar);
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    if (name) *name = e->m_strFileName;
    e->Delete();
    return cause;
  }
  return 0;
}

void PutDword(std::vector<BYTE>& b, DWORD v) {
  BYTE raw[4];
  std::memcpy(raw, &v, 4);
  b.insert(b.end(), raw, raw + 4);
}

TEST(FlagsTest, SetGetAndGrowth) {
  CRoFlags f;
  EXPECT_EQ(f.IsEmpty(), 1);
  EXPECT_EQ(f.SetON(40), 1);
  EXPECT_EQ(Words(f), 2);
  EXPECT_EQ(f.Get(40), 1);
  EXPECT_EQ(f.IsON(40), 1);
  EXPECT_EQ(f.Get(41), 0);
  EXPECT_EQ(f.IsOFF(41), 1);
  EXPECT_EQ(f.IsOFF(1000), 1);
  EXPECT_EQ(f.Get(1000), 0);
  EXPECT_EQ(f.SetON(40), 0);
  EXPECT_EQ(f.SetOFF(100), 0);
  EXPECT_EQ(Words(f), 2);
  EXPECT_EQ(f.SetOFF(40), 1);
  EXPECT_EQ(f.SetOFF(40), 0);
  f.Set(3, 1);
  EXPECT_EQ(f.Get(3), 1);
  f.Set(3, 0);
  EXPECT_EQ(f.Get(3), 0);
  EXPECT_EQ(f.Pack(), 2);
  EXPECT_EQ(f.IsEmpty(), 1);
  EXPECT_EQ(f.Pack(), 0);
}

TEST(FlagsTest, CountsAndSearches) {
  CRoFlags f;
  f.SetON(3);
  EXPECT_EQ(f.GetCount(0), 31);
  EXPECT_EQ(f.GetCount(1), 1);
  f.SetON(35);
  EXPECT_EQ(f.FindNext(1, -1), 3);
  EXPECT_EQ(f.FindNext(1, 3), 35);
  EXPECT_EQ(f.FindNext(1, 35), -1);
  EXPECT_EQ(f.FindPrev(1, 35), 3);
  EXPECT_EQ(f.FindPrev(1, -1), 35);
  EXPECT_EQ(f.FindPrev(1, 500), 35);
  EXPECT_EQ(f.FindPrev(1, 3), -1);
  EXPECT_EQ(f.FindNext(0, -1), 0);
  EXPECT_EQ(f.FindNext(0, 2), 4);
  EXPECT_EQ(f.FindPrev(0, -1), 63);
  f.AllON();
  EXPECT_EQ(f.FindNext(0, -1), -1);
  CRoFlags empty;
  EXPECT_EQ(empty.FindNext(1, -1), -1);
  EXPECT_EQ(empty.FindPrev(1, -1), -1);
}

TEST(FlagsTest, WholeSetOperations) {
  CRoFlags f;
  f.SetON(0);
  EXPECT_EQ(f.AllON(), 1);
  EXPECT_EQ(f.Get(31), 1);
  EXPECT_EQ(f.Get(32), 0);
  EXPECT_EQ(f.AllNOT(), 1);
  EXPECT_EQ(f.GetCount(1), 0);
  EXPECT_EQ(f.All(0x5), 1);
  EXPECT_EQ(f.Get(2), 1);

  CRoFlags three, one;
  three.SetON(0);
  three.SetON(40);
  three.SetON(70);
  one.SetON(0);
  one.SetON(1);
  CRoFlags x = three;
  x &= one;
  EXPECT_EQ(Words(x), 1);
  EXPECT_EQ(x.Get(0), 1);
  EXPECT_EQ(x.Get(1), 0);
  CRoFlags y = one;
  y |= three;
  EXPECT_EQ(Words(y), 3);
  EXPECT_EQ(y.GetCount(1), 4);
  y ^= three;
  EXPECT_EQ(y.GetCount(1), 1);
  EXPECT_EQ(y.Get(1), 1);
  y = y;
  EXPECT_EQ(y.Get(1), 1);
  y.Empty();
  EXPECT_EQ(y.IsEmpty(), 1);
}

TEST(FlagsTest, StoredFormSkipsLeadingZeroWords) {
  CRoFlags f;
  f.SetON(70);
  std::vector<BYTE> bytes = Store(f);
  std::vector<BYTE> expected;
  PutDword(expected, 2);
  expected.push_back(1);
  expected.push_back(0);  // WORD count 1
  PutDword(expected, 1u << 6);
  EXPECT_EQ(bytes, expected);
  CRoFlags back;
  back.SetON(5);
  EXPECT_EQ(Load(back, bytes), 0);
  EXPECT_EQ(Words(back), 3);
  EXPECT_EQ(back.Get(70), 1);
  EXPECT_EQ(back.GetCount(1), 1);
}

TEST(FlagsTest, DamagedStoredFormIsRefused) {
  std::vector<BYTE> hugeLead;
  PutDword(hugeLead, 0xFFFFFFF0u);
  hugeLead.push_back(0);
  hugeLead.push_back(0);
  std::vector<BYTE> countBeyondData;
  PutDword(countBeyondData, 0);
  countBeyondData.push_back(0xFF);
  countBeyondData.push_back(0xFF);
  PutDword(countBeyondData, 1000000);
  PutDword(countBeyondData, 7);
  std::vector<BYTE> truncated = {0, 0};
  for (const auto& bytes : {hugeLead, countBeyondData, truncated}) {
    CRoFlags f;
    EXPECT_NE(Load(f, bytes), 0);
  }
}

// A set read below a limit keeps the words that hold flags under it; stored
// leading zero words claimed far past it leave nothing to allocate.
TEST(FlagsTest, LoadBelowKeepsOnlyTheWordsUnderTheLimit) {
  auto stored = [](DWORD lead, std::vector<DWORD> words) {
    std::vector<BYTE> b;
    PutDword(b, lead);
    b.push_back(static_cast<BYTE>(words.size()));
    b.push_back(0);
    for (DWORD w : words) PutDword(b, w);
    return b;
  };
  // Reads the set, then what follows it.
  auto loadBelow = [](CRoFlags& f, std::vector<BYTE> bytes, int limit) {
    PutDword(bytes, 0xA5C3u);
    CMemFile mem(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&mem, CArchive::load);
    f.LoadBelow(ar, limit);
    DWORD next = 0;
    ar >> next;
    return next;
  };
  struct Case {
    DWORD lead;
    std::vector<DWORD> words;
    int limit, expectWords;
    std::vector<int> on;
  };
  const Case cases[] = {
      {2, {1u << 6}, 65536, 3, {70}},               // within the limit: as Serialize reads it
      {1, {1, 1}, 64, 2, {32}},                      // the word past the limit is dropped
      {0x3FFFFFF, {1}, 65536, 0, {}},              // claims 2^26 zero words: nothing kept
      {2047, {1, 1, 1}, 65536, 2048, {65504}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lead);
    CRoFlags f;
    f.SetON(3);
    const std::vector<BYTE> bytes = stored(c.lead, c.words);
    EXPECT_EQ(loadBelow(f, bytes, c.limit), 0xA5C3u);  // every stored word passed over
    EXPECT_EQ(Words(f), c.expectWords);
    EXPECT_EQ(f.GetCount(1), static_cast<int>(c.on.size()));
    for (int n : c.on) EXPECT_EQ(f.Get(n), 1) << n;
  }
}

TEST(FlagsTest, RectMarginWidensOrNarrowsForItsScope) {
  double saved = roCalErrDistGet();
  roCalErrDistSet(1e-6);
  DRect r{0, 0, 10, 10};
  {
    CRoRectMargin m(&r, 0);
    EXPECT_DOUBLE_EQ(r.minX, -0.000001);
    EXPECT_DOUBLE_EQ(r.minY, -0.000001);
    EXPECT_DOUBLE_EQ(r.maxX, 10.000001);
    EXPECT_DOUBLE_EQ(r.maxY, 10.000001);
  }
  EXPECT_EQ(r.minX, 0);
  EXPECT_EQ(r.maxY, 10);
  {
    CRoRectMargin m(&r, 1);
    EXPECT_DOUBLE_EQ(r.minX, 0.000001);
    EXPECT_DOUBLE_EQ(r.maxX, 9.999999);
  }
  EXPECT_EQ(r.minX, 0);
  EXPECT_EQ(r.maxX, 10);
  roCalErrDistSet(saved);
}

class CountedObject : public CRoObject {
 public:
  DWORD a = 0;
  double b = 0;
  void SerializeData(CArchive& ar) override {
    if (ar.IsStoring())
      ar << a << b;
    else
      ar >> a >> b;
  }
};

TEST(FlagsTest, StoredObjectIsOneLengthPrefixedBlock) {
  CountedObject o;
  o.a = 7;
  o.b = 2.5;
  std::vector<BYTE> bytes = Store(o);
  ASSERT_EQ(bytes.size(), 4u + 12u);
  DWORD n;
  std::memcpy(&n, bytes.data(), 4);
  EXPECT_EQ(n, 12u);
  CountedObject back;
  EXPECT_EQ(Load(back, bytes), 0);
  EXPECT_EQ(back.a, 7u);
  EXPECT_EQ(back.b, 2.5);

  CRoObject plain;
  EXPECT_EQ(Store(plain), std::vector<BYTE>(4, 0));
  CObject* created = RUNTIME_CLASS(CRoObject)->CreateObject();
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CRoObject)));
  delete created;
}

TEST(FlagsTest, StoredObjectLengthBeyondDataIsEndOfFile) {
  CountedObject o;
  std::vector<BYTE> bytes = Store(o);
  for (DWORD length : {13u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::vector<BYTE> bad = bytes;
    std::memcpy(bad.data(), &length, 4);
    CountedObject back;
    CString name;
    EXPECT_EQ(Load(back, bad, &name), CArchiveException::endOfFile) << length;
    EXPECT_EQ(name, "CRoObject");
  }
  // A length too short for the contents fails inside the block, not beyond it.
  std::vector<BYTE> shortBlock = bytes;
  DWORD four = 4;
  std::memcpy(shortBlock.data(), &four, 4);
  CountedObject back;
  EXPECT_EQ(Load(back, shortBlock), CArchiveException::endOfFile);
}

}  // namespace flags_test
