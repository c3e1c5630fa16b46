// Tests kernel/figure/RoExtraData.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/roZLib.h"
#include "base/roZLibBind.h"
#include "figure/RoExtraData.h"

namespace fig_extra_test {

using Bytes = std::vector<uint8_t>;

// Builder of expected stored bytes.
struct Out {
  Bytes b;
  Out& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Out& str(const std::string& s) {
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Out& raw(const Bytes& r) {
    b.insert(b.end(), r.begin(), r.end());
    return *this;
  }
};

uint32_t U32At(const Bytes& b, size_t off) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + off, 4);
  return v;
}

template <class T>
Bytes Store(T& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  const size_t n = static_cast<size_t>(file.GetLength());
  BYTE* p = file.Detach();
  Bytes out(p, p + n);
  free(p);
  return out;
}

template <class T>
void Load(T& obj, Bytes bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()), 0);
  CArchive ar(&file, CArchive::load);
  obj.Serialize(ar);
}

// The archive cause of loading, 0 when nothing was thrown.
template <class T>
int LoadCause(T& obj, const Bytes& bytes) {
  try {
    Load(obj, bytes);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
  return 0;
}

void Fill(CRoExtraData& d, const Bytes& content) {
  ASSERT_EQ(d.SetSize(static_cast<DWORD>(content.size())), 1);
  if (!content.empty()) std::memcpy(d.GetBasePtr(), content.data(), content.size());
}

Bytes Content(CRoExtraData& d) {
  if (d.GetSize() == 0) return {};
  const BYTE* p = static_cast<const BYTE*>(d.GetBasePtr());
  return Bytes(p, p + d.GetSize());
}

Bytes Pattern(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>((i / 7) % 13);
  return b;
}

Bytes Random(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// Header of one block as written (version 2).
Out BlockHead(const std::string& name, uint32_t size, uint32_t cond, uint32_t recSize = 1, uint32_t recCount = 1024) {
  Out o;
  o.str("@ExtraData@").u32(2).str(name).u32(size).u32(cond).u32(recSize).u32(recCount).u32(0);
  return o;
}

class FigExtraTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(zLib_canuse(), 1); }
  void TearDown() override { roZLibRelease(); }
};

// ------------------------------------------------------------ stored forms

TEST_F(FigExtraTest, StoredFormsGolden) {
  struct Case {
    const char* what;
    Bytes content;
    DWORD cond;
    Bytes expected;
  };
  const Bytes small = {1, 2, 3, 4, 5};
  const Case cases[] = {
      {"empty, compressible condition", {}, 0, BlockHead("N", 0, 0x400).b},
      {"empty, no compression", {}, 0x2, BlockHead("N", 0, 0x2).b},
      {"raw because no compression", small, 0x2, BlockHead("N", 5, 0x2).raw(small).b},
      // Five bytes do not shrink: one part kept raw with packed length 0.
      {"incompressible part", small, 0, BlockHead("N", 5, 0x400).u32(0x706D435A).u32(1).u32(5).u32(0).raw(small).b},
      // A stale compressed bit in memory is not trusted.
      {"stale bit 10", small, 0x402, BlockHead("N", 5, 0x2).raw(small).b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoExtraData d;
    d.SetName("N");
    d.SetCondition(c.cond);
    Fill(d, c.content);
    EXPECT_EQ(Store(d), c.expected);
    EXPECT_EQ(d.GetCondition(), c.cond);  // memory keeps its own bits
  }
}

TEST_F(FigExtraTest, CompressedPartsAndRoundTrip) {
  struct Case {
    const char* what;
    Bytes content;
    std::vector<uint32_t> raws;
    bool packed;
  };
  const Case cases[] = {
      {"70000 compressible", Pattern(70000), {32768, 32768, 4464}, true},
      {"random", Random(40000, 7), {32768, 7232}, false},
      {"exactly one part", Pattern(32768), {32768}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoExtraData d;
    d.SetName("Blk");
    Fill(d, c.content);
    const Bytes stored = Store(d);
    const size_t head = BlockHead("Blk", 0, 0).b.size();
    ASSERT_GT(stored.size(), head + 8);
    EXPECT_EQ(U32At(stored, head - 16), 0x400u);  // condition
    EXPECT_EQ(U32At(stored, head), 0x706D435Au);
    ASSERT_EQ(U32At(stored, head + 4), c.raws.size());
    size_t off = head + 8;
    for (uint32_t raw : c.raws) {
      ASSERT_LE(off + 8, stored.size());
      EXPECT_EQ(U32At(stored, off), raw);
      const uint32_t packed = U32At(stored, off + 4);
      if (c.packed)
        EXPECT_GT(packed, 0u);
      else
        EXPECT_EQ(packed, 0u);
      off += 8 + (packed != 0 ? packed : raw);
    }
    EXPECT_EQ(off, stored.size());

    CRoExtraData back;
    Load(back, stored);
    EXPECT_EQ(back.GetName(), "Blk");
    EXPECT_EQ(back.GetSize(), c.content.size());
    EXPECT_TRUE(Content(back) == c.content);
    EXPECT_EQ(back.GetArchiveSeek(), 0u);
  }
}

TEST_F(FigExtraTest, OlderFormsLoad) {
  const Bytes content = {9, 8, 7};
  struct Case {
    const char* what;
    Bytes stored;
  };
  const Case cases[] = {
      {"old tag", Out().str("@CharStyle@").u32(2).str("X").u32(3).u32(2).u32(1).u32(1024).u32(0).raw(content).b},
      {"version 1",
       Out().str("@ExtraData@").u32(1).str("X").u32(3).u32(1).u32(1024).raw(Bytes(8, 0xEE)).raw(content).b},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoExtraData d;
    ASSERT_EQ(LoadCause(d, c.stored), 0);
    EXPECT_EQ(d.GetName(), "X");
    EXPECT_TRUE(Content(d) == content);
    // Written back as version 2 with the same layout.
    d.SetNoCompressOnSave(1);
    const uint32_t cond = d.GetCondition();
    EXPECT_EQ(Store(d), BlockHead("X", 3, cond).raw(content).b);
  }
}

TEST_F(FigExtraTest, ArchiveSeekIsWhereTheBlockBegins) {
  CMemFile file;
  CRoExtraData d;
  d.SetName("S");
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<DWORD>(1) << static_cast<DWORD>(2) << static_cast<BYTE>(3);
    d.Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(d.GetArchiveSeek(), 9u);
}

// ------------------------------------------------------------ damaged blocks

struct Damage {
  const char* what;
  Bytes stored;
  int cause;
};

Bytes CompressedBlock(const Bytes& content) {
  CRoExtraData d;
  d.SetName("Z");
  Fill(d, content);
  return Store(d);
}

std::vector<Damage> DamagedBlocks() {
  const Bytes good = CompressedBlock(Pattern(5000));
  const size_t head = BlockHead("Z", 0, 0).b.size();
  std::vector<Damage> v;
  v.push_back({"wrong tag", Out().str("@ExtraDat@").u32(2).b, 5});
  v.push_back({"unknown version", Out().str("@ExtraData@").u32(3).b, 7});
  v.push_back({"truncated head", Out().str("@ExtraData@").u32(2).str("Z").u32(5).b, 3});
  v.push_back({"raw body short", BlockHead("Z", 10, 0).raw({1, 2, 3}).b, 3});
  v.push_back({"raw size beyond data", BlockHead("Z", 0xFFFFFF00u, 0).raw({1, 2, 3}).b, 3});
  {
    Bytes b = good;
    b[head] ^= 0xFF;
    v.push_back({"bad marker", b, 5});
  }
  {
    Bytes b = good;
    b[head + 4] = 2;
    v.push_back({"part count not of size", b, 5});
  }
  {
    Bytes b = good;
    b.erase(b.end() - 10, b.end());
    v.push_back({"packed part truncated", b, 3});
  }
  {
    Bytes b = good;
    b[b.size() - 20] ^= 0x5A;
    v.push_back({"packed part corrupt", b, 5});
  }
  {
    Bytes b = good;
    b[head + 8] = 0x89;  // raw length 5001
    v.push_back({"part runs past the size", b, 5});
  }
  v.push_back({"packed length beyond buffer",
               BlockHead("Z", 100, 0x400).u32(0x706D435A).u32(1).u32(100).u32(40000).raw(Bytes(40000, 0)).b, 5});
  v.push_back({"parts short of the size",
               BlockHead("Z", 100, 0x400).u32(0x706D435A).u32(1).u32(60).u32(0).raw(Bytes(60, 1)).b, 5});
  v.push_back({"huge size, few parts", BlockHead("Z", 0xFFFFFFF0u, 0x400).u32(0x706D435A).u32(131072).b, 3});
  return v;
}

TEST_F(FigExtraTest, DamagedBlockFailsWithCause) {
  for (const auto& c : DamagedBlocks()) {
    SCOPED_TRACE(c.what);
    CRoExtraData d;
    EXPECT_EQ(LoadCause(d, c.stored), c.cause);
    if (c.cause == 5) {
      EXPECT_EQ(d.GetSize(), 0u);
    }
  }
}

// A packed block claiming 1 GB whose parts fill nothing is refused, and its
// memory never grew towards the claim: it grows with the parts read.
TEST_F(FigExtraTest, PackedSizeBeyondItsPartsMapsOnlyWhatTheyFill) {
  const uint32_t size = 1u << 30;
  const uint32_t parts = size / CRoExtraData::PART_SIZE;
  struct Case {
    const char* what;
    Bytes stored;
    DWORD filled;
  };
  const Bytes part = CompressedBlock(Pattern(5000));
  const size_t head = BlockHead("Z", 0, 0).b.size();
  // One real part of 5000 bytes, then empty parts.
  Bytes first = BlockHead("Z", size, 0x400).u32(0x706D435A).u32(parts).b;
  first.insert(first.end(), part.begin() + static_cast<std::ptrdiff_t>(head + 8), part.end());
  first.resize(first.size() + (parts - 1) * 8, 0);
  const Case cases[] = {
      {"empty parts", BlockHead("Z", size, 0x400).u32(0x706D435A).u32(parts).raw(Bytes(parts * 8, 0)).b, 0},
      {"one part of 5000 bytes", first, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoExtraData d;
    EXPECT_EQ(LoadCause(d, c.stored), 5);
    EXPECT_EQ(d.GetSize(), 0u);
    EXPECT_LE(d.GetMappingSize(), std::max<DWORD>(CRoVirtualMem::HEAP_BLOCK_SIZE, 2 * c.filled + 1024));
  }
}

TEST_F(FigExtraTest, ClassNameInException) {
  CRoExtraData d;
  try {
    Load(d, Out().str("@Nope@").u32(2).b);
    FAIL();
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_strFileName, "CRoExtraData");
    e->Delete();
  }
}

TEST_F(FigExtraTest, WithoutZlibWritesRawAndRefusesPacked) {
  const Bytes packed = CompressedBlock(Pattern(3000));
  ASSERT_EQ(roZLibBindFrom("/nonexistent-h26/LibZLIB.dll"), 0);
  CRoExtraData d;
  d.SetName("Z");
  Fill(d, Pattern(3000));
  EXPECT_EQ(Store(d), BlockHead("Z", 3000, 0).raw(Pattern(3000)).b);
  CRoExtraData back;
  Fill(back, {1, 2});
  EXPECT_EQ(LoadCause(back, packed), 5);
  EXPECT_EQ(back.GetSize(), 0u);
}

// ------------------------------------------------------------ table

Bytes TableOf(std::vector<Bytes> blocks, uint32_t count) {
  Out o;
  o.str("@ExtraDataCtrl@").u32(1).u32(count);
  for (auto& b : blocks) o.raw(b);
  return o.b;
}

Bytes RawBlock(const std::string& name, const Bytes& content) {
  return BlockHead(name, static_cast<uint32_t>(content.size()), 2).raw(content).b;
}

TEST_F(FigExtraTest, TableStoresOnlyKeptBlocks) {
  CRoExtraDataCtrl t;
  for (const char* name : {"A", "Temp", "B"}) {
    CRoExtraData* p = t.GetDataEx(name);
    ASSERT_NE(p, nullptr);
    p->SetNoCompressOnSave(1);
    Fill(*p, {static_cast<uint8_t>(name[0])});
  }
  t.GetData("Temp")->SetNoSave(1);
  const Bytes stored = Store(t);
  EXPECT_EQ(stored, TableOf({RawBlock("A", {'A'}), RawBlock("B", {'B'})}, 2));

  CRoExtraDataCtrl back;
  back.GetDataEx("old");
  Load(back, stored);
  ASSERT_EQ(back.GetSize(), 2);
  EXPECT_EQ(back[0].GetName(), "A");
  EXPECT_EQ(back[1].GetName(), "B");
  EXPECT_TRUE(Content(back[1]) == Bytes{'B'});
  EXPECT_EQ(back.GetIndex("old"), -1);
}

TEST_F(FigExtraTest, TableReadKeepsFirstOfTwoNames) {
  CRoExtraDataCtrl t;
  Load(t, TableOf({RawBlock("D", {1}), RawBlock("D", {2}), RawBlock("E", {3})}, 3));
  ASSERT_EQ(t.GetSize(), 2);
  EXPECT_TRUE(Content(*t.GetData("D")) == Bytes{1});
}

TEST_F(FigExtraTest, DamagedTableContent) {
  Bytes corrupt = CompressedBlock(Pattern(5000));
  corrupt[corrupt.size() - 20] ^= 0x5A;
  struct Case {
    const char* what;
    Bytes stored;
  };
  const Case cases[] = {
      {"corrupt third of four", TableOf({RawBlock("a", {1}), RawBlock("b", {2}), corrupt, RawBlock("d", {4})}, 4)},
      {"count beyond the data", TableOf({RawBlock("a", {1})}, 1000000)},
      {"block of an unknown version", TableOf({RawBlock("a", {1}), Out().str("@ExtraData@").u32(9).b}, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The table empties itself; reading after it goes on.
    Bytes stored = c.stored;
    CMemFile file(stored.data(), static_cast<UINT>(stored.size()), 0);
    CArchive ar(&file, CArchive::load);
    CRoExtraDataCtrl t;
    t.GetDataEx("before");
    EXPECT_NO_THROW(t.Serialize(ar));
    EXPECT_EQ(t.GetSize(), 0);
  }
}

TEST_F(FigExtraTest, DamagedTableHeadPropagates) {
  const Damage cases[] = {
      {"wrong tag", Out().str("@ExtraDataCtr@").u32(1).u32(0).b, 5},
      {"version 2", Out().str("@ExtraDataCtrl@").u32(2).u32(0).b, 7},
      {"no count", Out().str("@ExtraDataCtrl@").u32(1).b, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoExtraDataCtrl t;
    EXPECT_EQ(LoadCause(t, c.stored), c.cause);
  }
}

TEST_F(FigExtraTest, TableLookupAndCopies) {
  CRoExtraDataCtrl t;
  EXPECT_EQ(t.GetDataEx(""), nullptr);
  CRoExtraData* p = t.GetDataEx("SXF属性::図面表題欄");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(t.GetDataEx("SXF属性::図面表題欄"), p);
  EXPECT_EQ(t.GetSize(), 1);
  Fill(*p, {5, 6});

  CRoExtraData copy(*p);
  EXPECT_EQ(t.Add(copy), -1);
  copy.SetName("Other");
  EXPECT_EQ(t.Add(copy), 1);
  EXPECT_EQ(t.Add(), 2);
  EXPECT_EQ(t[2].GetName(), "");
  for (INT_PTR bad : {INT_PTR(3), INT_PTR(-1)}) {
    bool bThrown = false;
    try {
      (void)t[bad];
    } catch (CInvalidArgException* e) {
      bThrown = true;
      e->Delete();
    }
    EXPECT_TRUE(bThrown) << bad;
  }

  CRoExtraDataCtrl other(t);
  ASSERT_EQ(other.GetSize(), 3);
  EXPECT_NE(&other[0], &t[0]);
  EXPECT_TRUE(Content(other[1]) == (Bytes{5, 6}));
  t.Remove(0);
  EXPECT_EQ(t.GetIndex("Other"), 0);
  t.Remove(-1);
  EXPECT_EQ(t.GetSize(), 0);
  EXPECT_EQ(other.GetSize(), 3);
  other = t;
  EXPECT_EQ(other.GetSize(), 0);
}

TEST_F(FigExtraTest, BlockCopyAndName) {
  CRoExtraData a;
  EXPECT_EQ(a.SetName(nullptr), 0);
  EXPECT_EQ(a.SetName(""), 0);
  EXPECT_EQ(a.SetName("A"), 1);
  a.SetCondition(0x3);
  Fill(a, Pattern(20000));  // beyond the heap block
  CRoExtraData b;
  Fill(b, {1, 2, 3});
  b = a;
  EXPECT_EQ(b.GetName(), "A");
  EXPECT_EQ(b.GetCondition(), 0x3u);
  EXPECT_TRUE(Content(b) == Pattern(20000));
  CRoExtraData empty;
  b = empty;
  EXPECT_EQ(b.GetSize(), 0u);

  EXPECT_EQ(CRoExtraData::GetStockSize(CString(std::string(254, 'x').c_str())), 255u);
  EXPECT_EQ(CRoExtraData::GetStockSize(CString(std::string(255, 'x').c_str())), 258u);
  EXPECT_EQ(CRoExtraData::GetStockSize(CString(std::string(65534, 'x').c_str())), 65541u);
}

// ------------------------------------------------------------ variable list

std::vector<DWORD> Numbers(const CRoExtraDataVariable& v) {
  std::vector<DWORD> n;
  for (POSITION pos = v.GetHeadPosition(); pos != nullptr;) {
    void* p = v.GetNext(pos);
    n.push_back(v.GetNo(p));
  }
  return n;
}

TEST_F(FigExtraTest, VariableListNumbersAndPack) {
  CRoExtraData d;
  CRoExtraDataVariable v(&d);
  ASSERT_EQ(d.GetSize(), 16u);
  EXPECT_EQ(std::memcmp(d.GetBasePtr(), "Variable", 8), 0);
  const char* texts[] = {"one", "two!", "three"};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.Add(texts[i], static_cast<DWORD>(std::strlen(texts[i]) + 1)), DWORD(i + 1));
  EXPECT_EQ(v.Remove(2), 1);
  EXPECT_EQ(v.Remove(2), 0);
  EXPECT_EQ(v.GetCount(), 2);
  v.Pack();
  EXPECT_EQ(d.GetSize(), 16u + 16 + 4 + 16 + 6);
  EXPECT_EQ(Numbers(v), (std::vector<DWORD>{1, 3}));
  DWORD size = 0;
  EXPECT_STREQ(static_cast<const char*>(v.GetData(3, &size)), "three");
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(v.Add("x", 2), 4u);  // the remembered next number
  EXPECT_EQ(v.Add("y", 2, 10), 10u);
  EXPECT_EQ(v.Add("z", 2), 2u);  // searched from 1 again

  // Backwards walk over the back distances.
  std::vector<DWORD> rev;
  for (POSITION pos = v.GetTailPosition(); pos != nullptr;) rev.push_back(v.GetNo(v.GetPrev(pos)));
  EXPECT_EQ(rev, (std::vector<DWORD>{2, 10, 4, 3, 1}));
  uint32_t count = 0;
  std::memcpy(&count, static_cast<BYTE*>(d.GetBasePtr()) + 8, 4);
  EXPECT_EQ(count, 5u);

  // The list survives the block's stored form; a new binding searches from 1.
  const Bytes stored = Store(d);
  CRoExtraData back;
  Load(back, stored);
  CRoExtraDataVariable w;
  ASSERT_EQ(w.Attach(&back), 1);
  EXPECT_EQ(Numbers(w), (std::vector<DWORD>{1, 3, 4, 10, 2}));
  EXPECT_EQ(w.Add("n", 2), 5u);

  for (DWORD n : {1u, 3u, 4u, 10u, 2u, 5u}) w.Remove(n);
  w.Pack();
  EXPECT_EQ(back.GetSize(), 16u);
  EXPECT_EQ(w.GetHeadPosition(), nullptr);
  EXPECT_EQ(w.Add("a", 2), 1u);
}

TEST_F(FigExtraTest, VariableListGrowsBeyondTheHeapBlock) {
  CRoExtraData d;
  CRoExtraDataVariable v(&d);
  for (DWORD i = 1; i <= 30; ++i) {
    const Bytes rec(1000, static_cast<uint8_t>(i));
    ASSERT_EQ(v.Add(rec.data(), 1000), i);
  }
  EXPECT_GT(d.GetSize(), DWORD(CRoVirtualMem::HEAP_BLOCK_SIZE));
  EXPECT_EQ(v.GetCount(), 30);
  for (DWORD i = 1; i <= 30; ++i) {
    DWORD size = 0;
    const BYTE* p = static_cast<const BYTE*>(v.GetData(i, &size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 1000u);
    EXPECT_TRUE(Bytes(p, p + size) == Bytes(1000, static_cast<uint8_t>(i))) << i;
  }
}

TEST_F(FigExtraTest, VariableListRefusesForeignOrDamagedBlocks) {
  CRoExtraData foreign;
  Fill(foreign, Pattern(40));
  CRoExtraDataVariable v;
  EXPECT_EQ(v.Attach(&foreign), 0);
  EXPECT_EQ(v.GetExtraData(), nullptr);

  // A record whose size runs past the block ends the walk.
  CRoExtraData d;
  Bytes b(16 + 16 + 4, 0);
  std::memcpy(b.data(), "Variable", 8);
  b[8] = 1;
  const uint32_t head[4] = {7, 4, 0, 0};
  std::memcpy(b.data() + 16, head, 16);
  Bytes bad = b;
  const uint32_t wild[4] = {8, 0xFFFFFFF0u, 0, 0xFFFF};
  bad.insert(bad.end(), reinterpret_cast<const uint8_t*>(wild), reinterpret_cast<const uint8_t*>(wild) + 16);
  Fill(d, bad);
  ASSERT_EQ(v.Attach(&d), 1);
  EXPECT_EQ(Numbers(v), std::vector<DWORD>{7});
  EXPECT_EQ(v.GetData(8), nullptr);
  POSITION pos = v.GetTailPosition();
  EXPECT_EQ(v.GetNo(v.GetPrev(pos)), 7u);
  EXPECT_EQ(pos, nullptr);
}

}  // namespace fig_extra_test
