// Tests kernel/database/RoDtbFile.cpp, RoDtb.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "base/roZLib.h"
#include "base/roZLibBind.h"
#include "database/RoDtb.h"
#include "dtb_test_util.h"
#include "win/winsys.h"

namespace dtb_file_test {

using dtb_test::CellAt;
using dtb_test::Rec;
using Bytes = std::vector<uint8_t>;

Bytes Save(CRoDtb& dtb) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    dtb.Serialize(ar);
  }
  Bytes out(static_cast<size_t>(f.GetLength()));
  f.SeekToBegin();
  if (!out.empty()) f.Read(out.data(), static_cast<UINT>(out.size()));
  return out;
}

// Loads the bytes; the archive exception's cause, -1 for a memory
// exception, 0 when loading succeeded.
int Load(CRoDtb& dtb, Bytes bytes) {
  CMemFile f(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  try {
    dtb.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CMemoryException* e) {
    e->Delete();
    return -1;
  }
  return 0;
}

uint32_t U32(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
void PutU32(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Offset of the packing marker for a store named "S".
constexpr size_t kMarker = 6 + 4 + 2 + 16;
constexpr size_t kCells = kMarker + 4 + 12;

// The store's file threads for one scope.
struct FileThreads {
  explicit FileThreads(int n) : before(CRoDtb::SetFileThreads(n)) {}
  ~FileThreads() { CRoDtb::SetFileThreads(before); }
  int before;
};

constexpr int kThreadCounts[] = {1, 2, 8};

// zlib as the test asks for it: bound normally, or missing.
class DtbFile : public ::testing::Test {
 protected:
  void TearDown() override { roZLibRelease(); }
  static void NoZlib() { ASSERT_EQ(roZLibBindFrom("/nonexistent/LibZLIB.so"), 0); }
  static void Fill(CRoDtb& dtb, int nLines) {
    Rec r;
    for (int i = 1; i <= nLines; ++i) {
      dtb_test::MakeLine(r.get(), i, i * 0.5, 10, 20);
      ASSERT_EQ(dtb.SetRecord(static_cast<DWORD>(i), r.get()), 1);
    }
  }
};

TEST_F(DtbFile, RawStoreGolden) {
  NoZlib();
  CRoDtb dtb("S");
  Rec r;
  roDtbRecordClear(r.get());
  r->etype = DTB_ETYPE_POINT;
  r->kind.point.point = DPoint{1, 2};
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  dtb.SetOrder(2);
  const Bytes b = Save(dtb);

  Bytes want = {5, '@', 'D', 't', 'b', '@', 2, 0, 0, 0, 1, 'S', 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
  want.resize(want.size() + 12);
  const auto cell = CellAt(dtb, 1);
  want.insert(want.end(), cell.begin(), cell.end());
  ArrangeParam ap;
  CRoArrangeParam::SetIdentity(&ap);
  const uint8_t* app = reinterpret_cast<const uint8_t*>(&ap);
  want.insert(want.end(), app, app + 84);
  const Bytes tail = {11, '@', 'D', 'a', 't', 'a', 'A', 'r', 'r', 'a', 'y', '@', 1, 0, 0, 0, 0, 0, 0, 0};
  want.insert(want.end(), tail.begin(), tail.end());
  EXPECT_EQ(b, want);
  // The identity placement's bytes as stored.
  EXPECT_EQ(U32(b, kCells + 108 + 4), 0xFFFFu);
  EXPECT_EQ(U32(b, kCells + 108 + 72), 0xFFFFFFFFu);
  // The last four stored bytes of the placement are written 0 whatever the placement holds there.
  ArrangeParam childOnly = *dtb.GetArrangeParam();
  childOnly.ChildOnly = 7;
  dtb.SetArrangeParam(&childOnly);
  EXPECT_EQ(U32(Save(dtb), kCells + 108 + 80), 0u);
  dtb.SetArrangeParam(&ap);

  CRoDtb back;
  ASSERT_EQ(Load(back, b), 0);
  EXPECT_EQ(back.GetRecordCount(), 1);
  EXPECT_EQ(back.GetOrder(), 2);
  EXPECT_STREQ(back.GetName(), "S");
  EXPECT_EQ(CellAt(back, 1), cell);
}

TEST_F(DtbFile, CompressedBlocksGolden) {
  ASSERT_EQ(zLib_canuse(), 1);
  CRoDtb dtb("S");
  Fill(dtb, 513);
  const Bytes b = Save(dtb);
  ASSERT_EQ(std::memcmp(&b[kMarker], "ZCmp", 4), 0);
  EXPECT_EQ(U32(b, kCells), 2u);  // block count
  size_t at = kCells + 4;
  std::vector<uint8_t> cells;
  for (uint32_t raw : {55296u, 108u}) {
    EXPECT_EQ(U32(b, at), raw);
    const uint32_t packed = U32(b, at + 4);
    at += 8;
    std::vector<uint8_t> out(raw);
    if (packed == 0) {
      std::memcpy(out.data(), &b[at], raw);
      at += raw;
    } else {
      EXPECT_LT(packed, raw);
      uint32_t len = raw;
      ASSERT_EQ(zLib_uncompress(out.data(), &len, &b[at], packed), 0);
      EXPECT_EQ(len, raw);
      at += packed;
    }
    cells.insert(cells.end(), out.begin(), out.end());
  }
  for (DWORD a = 1; a <= 513; ++a) {
    const auto c = CellAt(dtb, a);
    ASSERT_EQ(std::memcmp(c.data(), &cells[(a - 1) * 108], 108), 0) << a;
  }
  EXPECT_EQ(b.size(), at + 84 + 20);

  // An empty store has no block count: the placement follows the reserved bytes.
  CRoDtb empty("S");
  const Bytes e = Save(empty);
  EXPECT_EQ(e.size(), kCells + 84 + 20);
}

TEST_F(DtbFile, IncompressibleBlocksAreStoredRaw) {
  CRoDtb dtb("S");
  Fill(dtb, 40);
  std::mt19937 rng(7);
  for (DWORD a = 1; a <= 40; ++a)
    for (int i = 0; i < 108; ++i) dtb.GetPtr(a)->raw[i] = static_cast<uint8_t>(rng());
  const Bytes b = Save(dtb);
  EXPECT_EQ(U32(b, kCells), 1u);
  EXPECT_EQ(U32(b, kCells + 4), 40u * 108);
  EXPECT_EQ(U32(b, kCells + 8), 0u);
  CRoDtb back;
  ASSERT_EQ(Load(back, b), 0);
  for (DWORD a = 1; a <= 40; ++a) ASSERT_EQ(CellAt(back, a), CellAt(dtb, a)) << a;
}

TEST_F(DtbFile, StoreReadBackIdenticalCellForCell) {
  CRoDtb dtb("STANDARD DTB");
  Rec r;
  DWORD a = 1;
  for (int i = 0; i < 500; ++i) {
    switch (i % 4) {
      case 0:
        dtb_test::MakeLine(r.get(), i, 0, 0, i);
        break;
      case 1:
        dtb_test::MakePoly(r.get(), i % 17);
        break;
      case 2:
        dtb_test::MakeChar(r.get(), std::string(static_cast<size_t>(i % 150), 'q'));
        break;
      default:
        dtb_test::MakeNode(r.get(), "BaseModule::Group::" + std::to_string(i));
        dtb_test::SetName(r.get(), "CRoProc");
        roDtbRecordSetExAttr(r.get(), "data", 4);
        break;
    }
    ASSERT_EQ(dtb.SetRecord(a, r.get()), 1);
    a = static_cast<DWORD>(dtb.GetRecordCount() + 1);
  }
  ASSERT_GT(dtb.GetRecordCount(), 1024);
  dtb.SetColorNo(-2);
  dtb.SetCondition(0x1000);
  dtb.SetAttr("attr", "\x01\x02", 2);
  ArrangeParam ap = *dtb.GetArrangeParam();
  ap.Angle = 45;
  dtb.SetArrangeParam(&ap);
  dtb.BeginNode(4);

  for (bool packed : {true, false}) {
    if (!packed) NoZlib();
    const Bytes b = Save(dtb);
    CRoDtb back;
    back.SetAttr("old", "x", 1);
    ASSERT_EQ(Load(back, b), 0);
    ASSERT_EQ(back.GetRecordCount(), dtb.GetRecordCount());
    for (DWORD c = 1; c <= static_cast<DWORD>(dtb.GetRecordCount()); ++c)
      ASSERT_EQ(CellAt(back, c), CellAt(dtb, c)) << c;
    EXPECT_EQ(back.GetColorNo(), -2);
    EXPECT_EQ(back.GetCondition(), 0x1000u);  // the colour does not set bit 9 when loading
    EXPECT_EQ(back.GetNodeBeginLevel(), 0);
    EXPECT_EQ(back.GetDtbNo(), -1);
    EXPECT_EQ(back.GetAttr("old", nullptr), nullptr);
    DWORD size = 0;
    ASSERT_NE(back.GetAttr("attr", &size), nullptr);
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(back.GetArrangeParam()->Angle, 45.0);
    EXPECT_EQ(Save(back), b);
  }
}

TEST_F(DtbFile, NameOnlyExAttributeSurvivesSaveAndLoad) {
  CRoDtb dtb("S");
  Rec r;
  dtb_test::MakeNode(r.get(), "BaseModule::Group::1");
  dtb_test::SetName(r.get(), "CRoFlagOnly");
  roDtbRecordSetExAttr(r.get(), nullptr, 0);
  ASSERT_EQ(dtb.SetRecord(1, r.get()), 1);
  CRoDtb back;
  ASSERT_EQ(Load(back, Save(dtb)), 0);
  Rec got;
  ASSERT_GE(back.GetRecord(1, got.get()), 0);
  EXPECT_STREQ(got->exAttrName, "CRoFlagOnly");
  EXPECT_EQ(+got->exAttr.length, 0u);
}

TEST_F(DtbFile, VersionOneAndForeignMarkers) {
  CRoDtb dtb("S");
  Fill(dtb, 3);
  ArrangeParam ap = *dtb.GetArrangeParam();
  ap.Angle = 30;
  dtb.SetArrangeParam(&ap);
  dtb.SetAttr("a", "b", 1);
  NoZlib();
  Bytes b = Save(dtb);
  // A raw store loads with zlib too.
  roZLibRelease();
  CRoDtb back;
  ASSERT_EQ(Load(back, b), 0);
  EXPECT_EQ(back.GetRecordCount(), 3);
  // Version 1 reads neither placement nor attributes.
  PutU32(b, 6, 1);
  ASSERT_EQ(Load(back, b), 0);
  EXPECT_EQ(back.GetArrangeParam()->Angle, 0.0);
  EXPECT_EQ(back.GetAttr("a", nullptr), nullptr);
  EXPECT_EQ(back.GetRecordCount(), 3);
}

// Damaged stored forms fail with their cause and never read or write outside
// the data, the work buffer or the cells.
TEST_F(DtbFile, DamagedStoresFailWithTheirCause) {
  CRoDtb src("S");
  Fill(src, 1100);  // three blocks
  const Bytes good = Save(src);
  // Offsets of the three blocks' heads.
  std::vector<size_t> blockAt;
  size_t at = kCells + 4;
  for (int i = 0; i < 3; ++i) {
    blockAt.push_back(at);
    const uint32_t packed = U32(good, at + 4);
    at += 8 + (packed != 0 ? packed : U32(good, at));
  }
  ASSERT_NE(U32(good, blockAt[1] + 4), 0u);

  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int cause;
    int cellsKept;
  };
  const Case cases[] = {
      {"wrong tag", [](Bytes& b) { b[4] = 'x'; }, CArchiveException::badIndex, 0},
      {"version 0", [](Bytes& b) { PutU32(b, 6, 0); }, CArchiveException::badSchema, 0},
      {"short reserved bytes", [](Bytes& b) { b.resize(kCells - 3); }, CArchiveException::endOfFile, 0},
      {"truncated block", [&](Bytes& b) { b.resize(blockAt[1] + 20); }, CArchiveException::endOfFile, 512},
      {"truncated block head", [&](Bytes& b) { b.resize(blockAt[2] + 3); }, CArchiveException::endOfFile, 1024},
      {"oversized packed block", [&](Bytes& b) { PutU32(b, blockAt[1] + 4, 56435); }, CArchiveException::badIndex,
       512},
      {"raw length past the cells", [&](Bytes& b) { PutU32(b, blockAt[2], 55296); }, CArchiveException::badIndex,
       1024},
      {"block that does not unpack", [&](Bytes& b) { b[blockAt[1] + 8 + 10] ^= 0x55; }, CArchiveException::badIndex,
       512},
      {"block unpacking to another length", [&](Bytes& b) { PutU32(b, blockAt[0], 55188); },
       CArchiveException::badIndex, 0},
      // The placement behind the last block is taken for a fourth block head.
      {"block count beyond the data", [&](Bytes& b) { PutU32(b, kCells, 9); }, CArchiveException::badIndex, 1100},
      {"block count beyond the file", [&](Bytes& b) { PutU32(b, kCells, 9); b.resize(at + 4); },
       CArchiveException::endOfFile, 1100},
  };
  for (int threads : kThreadCounts) {
    FileThreads use(threads);
    for (const Case& c : cases) {
      Bytes b = good;
      c.damage(b);
      CRoDtb dtb;
      EXPECT_EQ(Load(dtb, b), c.cause) << c.what << ", threads " << threads;
      EXPECT_EQ(dtb.GetRecordCount(), c.cellsKept) << c.what << ", threads " << threads;
    }
  }
}

// Blocks are packed on several threads but the bytes are those of one
// thread, block by block what compress() makes of the cells; a damaged block
// fails the load the same way whichever thread meets it, and the blocks other
// threads unpacked behind it do not stay.
TEST_F(DtbFile, ThreadsChangeNeitherTheBytesNorTheFailures) {
  ASSERT_EQ(zLib_canuse(), 1);
  CRoDtb src("S");
  Fill(src, 20 * 512 + 77);  // 21 blocks
  // One block of noise is stored raw.
  std::mt19937 rng(11);
  for (DWORD a = 5 * 512 + 1; a <= 6 * 512; ++a)
    for (int i = 0; i < 108; ++i) src.GetPtr(a)->raw[i] = static_cast<uint8_t>(rng());
  Bytes serial;
  {
    FileThreads one(1);
    serial = Save(src);
  }
  // Today's bytes: every block as compress() packs it, or raw.
  ASSERT_EQ(U32(serial, kCells), 21u);
  std::vector<size_t> blockAt;
  size_t at = kCells + 4;
  for (DWORD i = 0; i < 21; ++i) {
    blockAt.push_back(at);
    const uint32_t raw = U32(serial, at);
    const uint32_t packed = U32(serial, at + 4);
    std::vector<uint8_t> cells(raw);
    for (DWORD c = 0; c < raw / 108; ++c) std::memcpy(&cells[c * 108], src.GetPtr(i * 512 + c + 1)->raw, 108);
    std::vector<uint8_t> want(56434);
    uint32_t wantLen = static_cast<uint32_t>(want.size());
    ASSERT_EQ(zLib_compress(want.data(), &wantLen, cells.data(), raw), 0);
    if (i == 5) {
      ASSERT_EQ(packed, 0u);
      EXPECT_EQ(std::memcmp(&serial[at + 8], cells.data(), raw), 0);
    } else {
      ASSERT_EQ(packed, wantLen) << i;
      EXPECT_EQ(std::memcmp(&serial[at + 8], want.data(), wantLen), 0) << i;
    }
    at += 8 + (packed != 0 ? packed : raw);
  }
  for (int threads : {2, 8, 0}) {
    FileThreads use(threads);
    EXPECT_EQ(Save(src), serial) << "threads " << threads;
    CRoDtb back;
    ASSERT_EQ(Load(back, serial), 0);
    ASSERT_EQ(back.GetRecordCount(), src.GetRecordCount());
    for (DWORD a = 1; a <= static_cast<DWORD>(src.GetRecordCount()); a += 97)
      ASSERT_EQ(CellAt(back, a), CellAt(src, a)) << a;

    // Block 3 does not unpack; blocks behind it may already be unpacked.
    Bytes bad = serial;
    bad[blockAt[3] + 8 + 12] ^= 0x5A;
    CRoDtb broken;
    EXPECT_EQ(Load(broken, bad), CArchiveException::badIndex) << "threads " << threads;
    EXPECT_EQ(broken.GetRecordCount(), 3 * 512);
    EXPECT_EQ(CellAt(broken, 3 * 512), CellAt(src, 3 * 512));
    // The memory holds the blocks read so far, not the whole claim: every
    // cell it holds behind the good blocks is empty again.
    DWORD held = 0;
    for (DWORD a = 3 * 512 + 1; a <= static_cast<DWORD>(src.GetRecordCount()); ++a) {
      const CellRecord* cell = broken.GetCPtr(a);
      if (cell == nullptr) break;
      ++held;
      ASSERT_EQ(std::count(cell->raw, cell->raw + 108, 0), 108) << "threads " << threads << " cell " << a;
    }
    EXPECT_GE(held, 512u) << "threads " << threads;
  }
}

TEST_F(DtbFile, FewerBlocksThanTheCountNeedsLeaveClearedCells) {
  CRoDtb src("S");
  Fill(src, 600);
  Bytes b = Save(src);
  ASSERT_EQ(U32(b, kCells), 2u);
  PutU32(b, kCells, 1);
  // Drop the second block: the placement and attributes follow the first.
  const size_t second = kCells + 4 + 8 + U32(b, kCells + 8);
  const size_t secondLen = 8 + U32(b, second + 4);
  b.erase(b.begin() + static_cast<std::ptrdiff_t>(second), b.begin() + static_cast<std::ptrdiff_t>(second + secondLen));
  CRoDtb dtb;
  Fill(dtb, 600);  // earlier content that must not show through
  ASSERT_EQ(Load(dtb, b), 0);
  EXPECT_EQ(dtb.GetRecordCount(), 600);
  Rec r;
  EXPECT_EQ(dtb.GetRecord(512, r.get()), 0);
  EXPECT_EQ(dtb.GetRecord(513, r.get()), -3);
  EXPECT_EQ(CellAt(dtb, 600), (std::array<uint8_t, 108>{}));
}

TEST_F(DtbFile, CountsBeyondTheDataAndMissingZlib) {
  NoZlib();
  CRoDtb src("S");
  Fill(src, 10);
  Bytes raw = Save(src);
  struct Case {
    const char* what;
    uint32_t count;
    int cause;
  };
  for (const Case& c : {Case{"one cell more", 11, CArchiveException::endOfFile},
                        Case{"beyond the record memory", 0xFFFFFFF0u, CArchiveException::endOfFile}}) {
    Bytes b = raw;
    PutU32(b, 12, c.count);
    CRoDtb dtb;
    EXPECT_EQ(Load(dtb, b), c.cause) << c.what;
  }
  Bytes cut = raw;
  cut.resize(kCells + 5 * 108 + 7);
  CRoDtb dtb;
  EXPECT_EQ(Load(dtb, cut), CArchiveException::endOfFile);

  // Packed cells on a system without zlib: no cells, cause 5.
  roZLibRelease();
  ASSERT_EQ(zLib_canuse(), 1);
  const Bytes packed = Save(src);
  NoZlib();
  EXPECT_EQ(Load(dtb, packed), CArchiveException::badIndex);
  EXPECT_EQ(dtb.GetRecordCount(), 0);
}

// The debugger output for one scope.
struct DebugOutput {
  DebugOutput() : before(brask::SetDebugOutputSink(&Capture)) { Lines().clear(); }
  ~DebugOutput() { brask::SetDebugOutputSink(before); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static void Capture(const char* text) { Lines().emplace_back(text); }
  brask::DebugOutputSink before;
};

// A store whose count is set by the test.
struct CountedDtb : CRoDtb {
  using CRoDtb::CRoDtb;
  using CRoDtb::SetCellCount;
};

// A packed store claiming far more cells than its blocks fill keeps its
// records and only the filled cells, says so, and is written back as the
// store of those cells; a claim the data fills, or a short empty tail, stays.
TEST_F(DtbFile, ClaimsFarBeyondTheFilledCellsStopAtThem) {
  ASSERT_EQ(zLib_canuse(), 1);
  CRoDtb src("S");
  Fill(src, 3);
  src.SetAttr("a", "b", 1);
  const Bytes three = Save(src);
  Bytes claims = three;
  PutU32(claims, 12, 100000);
  Bytes shortTail = three;
  PutU32(shortTail, 12, 3 + 5000);
  // The same records with 100000 cells stored, the last one not empty.
  CountedDtb full("S");
  Fill(full, 3);
  full.SetAttr("a", "b", 1);
  ASSERT_NE(full.GetPtr(100000), nullptr);
  std::memcpy(full.GetPtr(100000)->raw, src.GetCPtr(1)->raw, DTB_CELL_SIZE);
  full.SetCellCount(100000);
  const Bytes stored = Save(full);
  ASSERT_EQ(U32(stored, kCells), 100000u / 512 + 1);

  struct Case {
    const char* what;
    const Bytes& bytes;
    int count;           // the cell count after loading
    const Bytes& saved;  // what the loaded store writes; empty: not checked
    bool reported;
  };
  const Bytes unchecked;
  const Case cases[] = {
      {"100000 cells claimed, 3 filled", claims, 3, three, true},
      {"5000 empty cells claimed", shortTail, 5003, unchecked, false},
      {"100000 cells stored", stored, 100000, stored, false},
  };
  for (int threads : kThreadCounts) {
    FileThreads use(threads);
    for (const Case& c : cases) {
      DebugOutput out;
      CRoDtb dtb;
      Fill(dtb, 700);  // earlier content
      ASSERT_EQ(Load(dtb, c.bytes), 0) << c.what;
      EXPECT_EQ(dtb.GetRecordCount(), c.count) << c.what;
      for (DWORD a = 1; a <= 3; ++a) EXPECT_EQ(CellAt(dtb, a), CellAt(src, a)) << c.what << " cell " << a;
      EXPECT_NE(dtb.GetAttr("a", nullptr), nullptr) << c.what;
      const bool reported = std::any_of(out.Lines().begin(), out.Lines().end(), [](const std::string& line) {
        return line.find("\"S\" claims 100000 cells but its blocks fill 3") != std::string::npos;
      });
      EXPECT_EQ(reported, c.reported) << c.what;
      if (!c.saved.empty()) EXPECT_TRUE(Save(dtb) == c.saved) << c.what;
    }
  }
}

// What a load that fails or finds fewer cells than it claims leaves: the head
// fields read before the failure, the cells of the good blocks, no others.
TEST_F(DtbFile, LoadsThatStopEarlyKeepTheHeadReadSoFar) {
  CRoDtb src("S");
  Fill(src, 600);
  src.SetOrder(2);
  src.SetColorNo(7);
  src.SetCondition(0x30);
  const Bytes packed = Save(src);
  ASSERT_EQ(std::memcmp(&packed[kMarker], "ZCmp", 4), 0);
  const size_t second = kCells + 4 + 8 + U32(packed, kCells + 8);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    int cause;
    int cellsKept;
    int cellsStored;  // the first cells, as saved; the others read as empty
  };
  const Case cases[] = {
      {"marker cut short", [](Bytes& b) { b.resize(kMarker + 2); }, CArchiveException::endOfFile, 0, 0},
      {"packed count at the cell limit", [](Bytes& b) { PutU32(b, 12, DTB_MAX_CELLS); }, -1, 0, 0},
      {"packed count beyond the record memory", [](Bytes& b) { PutU32(b, 12, 0xFFFFFFF0u); }, -1, 0, 0},
      {"no block count", [](Bytes& b) { b.resize(kCells + 2); }, CArchiveException::endOfFile, 0, 0},
      {"second block cut", [&](Bytes& b) { b.resize(second + 5); }, CArchiveException::endOfFile, 512, 512},
      {"no blocks for the count",
       [&](Bytes& b) {
         PutU32(b, kCells, 0);
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(kCells + 4),
                 b.begin() + static_cast<std::ptrdiff_t>(second + 8 + U32(b, second + 4)));
       },
       0, 600, 0},
      {"placement cut", [](Bytes& b) { b.resize(b.size() - 30); }, CArchiveException::endOfFile, 600, 600},
      {"one raw block longer than its 512 cells",
       [&](Bytes& b) {
         // 513 cells raw in the one block, the data all there.
         Bytes raw(513 * DTB_CELL_SIZE, 0);
         std::memcpy(raw.data(), src.GetCPtr(1), raw.size());
         Bytes tail(b.begin() + static_cast<std::ptrdiff_t>(second + 8 + U32(b, second + 4)), b.end());
         b.resize(kCells + 12);
         PutU32(b, kCells, 1);
         PutU32(b, kCells + 4, static_cast<uint32_t>(raw.size()));
         PutU32(b, kCells + 8, 0);
         b.insert(b.end(), raw.begin(), raw.end());
         b.insert(b.end(), tail.begin(), tail.end());
       },
       CArchiveException::badIndex, 0, 0},
  };
  for (int threads : kThreadCounts) {
    FileThreads use(threads);
    for (const Case& c : cases) {
      Bytes b = packed;
      c.change(b);
      CRoDtb dtb("old");
      Fill(dtb, 700);  // earlier content
      dtb.SetAttr("old", "x", 1);
      EXPECT_EQ(Load(dtb, b), c.cause) << c.what << ", threads " << threads;
      EXPECT_EQ(dtb.GetRecordCount(), c.cellsKept) << c.what << ", threads " << threads;
      EXPECT_EQ(dtb.GetAttr("old", nullptr), nullptr) << c.what;
      EXPECT_STREQ(dtb.GetName(), "S") << c.what;
      EXPECT_EQ(dtb.GetOrder(), 2) << c.what;
      EXPECT_EQ(dtb.GetColorNo(), 7) << c.what;
      EXPECT_EQ(dtb.GetCondition(), src.GetCondition()) << c.what;
      for (DWORD a = 1; a <= static_cast<DWORD>(dtb.GetRecordCount()); a += 37) {
        if (a <= static_cast<DWORD>(c.cellsStored))
          EXPECT_EQ(CellAt(dtb, a), CellAt(src, a)) << c.what << " cell " << a;
        else
          EXPECT_EQ(CellAt(dtb, a), (std::array<uint8_t, 108>{})) << c.what << " cell " << a;
      }
    }
  }
}

}  // namespace dtb_file_test
