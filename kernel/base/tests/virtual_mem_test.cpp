// Tests kernel/base/RoVirtualMem.cpp.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "base/RoVirtualMem.h"
#include "win/winfile.h"
#include "win/winmap.h"

namespace virtual_mem_test {

constexpr DWORD kRec = 108;

std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Fills record i with a pattern that names it.
void Fill(void* p, int i) {
  auto* b = static_cast<BYTE*>(p);
  for (DWORD k = 0; k < kRec; ++k) b[k] = static_cast<BYTE>((i * 31 + k * 7) & 0xFF);
}
bool Holds(const void* p, int i) {
  BYTE want[kRec];
  Fill(want, i);
  return p != nullptr && std::memcmp(p, want, kRec) == 0;
}

// Failure plan of the platform calls: the n-th call (1-based) of each kind fails.
struct Plan {
  int mapCalls = 0, viewCalls = 0, fileCalls = 0, allocCalls = 0;
  std::vector<int> failMap, failView, failFile, failAlloc;
};
Plan g_plan;

bool Hit(std::vector<int>& fails, int& calls) {
  ++calls;
  for (int n : fails)
    if (n == calls) return true;
  return false;
}
HANDLE TestCreateFile(LPCSTR name, DWORD a, DWORD s, _SECURITY_ATTRIBUTES* sa, DWORD c, DWORD f, HANDLE t) {
  if (Hit(g_plan.failFile, g_plan.fileCalls)) return INVALID_HANDLE_VALUE;
  return CreateFileA(name, a, s, sa, c, f, t);
}
HANDLE TestCreateMapping(HANDLE h, _SECURITY_ATTRIBUTES* sa, DWORD p, DWORD hi, DWORD lo, LPCSTR n) {
  if (Hit(g_plan.failMap, g_plan.mapCalls)) return nullptr;
  return CreateFileMappingA(h, sa, p, hi, lo, n);
}
LPVOID TestMapView(HANDLE h, DWORD a, DWORD hi, DWORD lo, SIZE_T n) {
  if (Hit(g_plan.failView, g_plan.viewCalls)) return nullptr;
  return MapViewOfFile(h, a, hi, lo, n);
}
void* TestAlloc(size_t n) {
  if (Hit(g_plan.failAlloc, g_plan.allocCalls)) return nullptr;
  return std::malloc(n);
}
const RoVirtualMemCalls kTestCalls = {&TestCreateFile, &TestCreateMapping, &TestMapView, &UnmapViewOfFile,
                                      &FlushViewOfFile, &TestAlloc,        &std::free};

// Points the kernel's temporary folder at a fresh folder and checks that the
// test leaves nothing in it.
class VirtualMemTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    roSetTempPath(dir_.c_str());
    g_plan = Plan{};
  }
  void TearDown() override {
    EXPECT_TRUE(scratch_.IsEmpty()) << "temporary files left behind";
    roSetTempPath("");
  }
  const std::string dir_ = scratch_.path();
};

TEST_F(VirtualMemTest, MovesFromHeapBlockIntoTempFileKeepingEveryByte) {
  std::string tempName;
  {
    CRoVirtualMem mem(kRec, 100);
    for (int i = 0; i <= 93; ++i) Fill(mem[i], i);
    EXPECT_EQ(mem.GetMappingSize(), 10240u);
    EXPECT_EQ(mem.GetSize(), 94u * kRec);
    EXPECT_STREQ(mem.GetPathName(), "");
    EXPECT_TRUE(ListDir(dir_).empty());

    Fill(mem[94], 94);  // ends at byte 10260
    EXPECT_EQ(mem.GetMappingSize(), 10800u);
    tempName = mem.GetPathName();
    EXPECT_EQ(tempName.rfind(dir_ + "/VME", 0), 0u) << tempName;
    EXPECT_EQ(tempName.substr(tempName.size() - 4), ".tmp");
    EXPECT_EQ(ListDir(dir_).size(), 1u);

    // Growth remaps the file; pointers are fetched again after each request.
    const int n = 20000;
    for (int i = 95; i < n; ++i) Fill(mem[i], i);
    EXPECT_GE(mem.GetMappingSize(), n * kRec);
    EXPECT_EQ(mem.GetSize(), n * kRec);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
    BYTE buf[kRec];
    ASSERT_EQ(mem.GetRecord(19999, buf), 1);
    EXPECT_TRUE(Holds(buf, 19999));
    EXPECT_EQ(mem.GetLastMemoryError(), 0);
  }
  EXPECT_NE(::access(tempName.c_str(), F_OK), 0);
}

TEST_F(VirtualMemTest, GrowthIsOneUnitUntilAnEighthOfTheMappingIsLarger) {
  CRoVirtualMem mem(kRec, 100);
  std::vector<DWORD> sizes;
  for (int i = 0; i < 1900; ++i) {
    ASSERT_NE(mem[i], nullptr);
    if (mem.GetMappingSize() > 10240 && (sizes.empty() || sizes.back() != mem.GetMappingSize()))
      sizes.push_back(mem.GetMappingSize());
  }
  ASSERT_GE(sizes.size(), 17u);
  for (size_t k = 0; k < 16; ++k) EXPECT_EQ(sizes[k], 10800u * (k + 1));
  EXPECT_EQ(sizes[15], 172800u);
  EXPECT_EQ(sizes[16], 194400u);
}

TEST_F(VirtualMemTest, AccessorsRefuseWhatTheyCannotReach) {
  CRoVirtualMem mem(kRec, 100);
  Fill(mem[0], 0);
  const DWORD size = mem.GetSize();
  BYTE buf[kRec] = {};
  EXPECT_EQ(mem[-1], nullptr);
  EXPECT_EQ(mem.GetCPtr(-1), nullptr);
  EXPECT_EQ(mem.GetRecord(-1, buf), 0);
  EXPECT_EQ(mem.SetRecord(-1, buf), 0);
  // A record that would end beyond 32 bits is refused without growing.
  EXPECT_EQ(mem[INT_MAX], nullptr);
  EXPECT_EQ(mem.GetSize(), size);
  EXPECT_EQ(mem.GetMappingSize(), 10240u);

  EXPECT_EQ(mem.GetCPtr(200), nullptr);  // beyond the mapping
  EXPECT_NE(mem[200], nullptr);          // grows
  EXPECT_NE(mem.GetCPtr(200), nullptr);
  EXPECT_TRUE(Holds(mem.GetCPtr(0), 0));
}

TEST_F(VirtualMemTest, SetMappingSizeOnHeapBlockChangesNothing) {
  CRoVirtualMem mem(kRec, 100);
  Fill(mem[3], 3);
  EXPECT_EQ(mem.SetMappingSize(50000), 1);
  EXPECT_EQ(mem.GetMappingSize(), 10240u);
  EXPECT_EQ(mem.GetSize(), 4 * kRec);
  EXPECT_TRUE(Holds(mem.GetCPtr(3), 3));
}

TEST_F(VirtualMemTest, SetMappingSizeRemapsAFileStoreToTheUnitAboveTheRequest) {
  CRoVirtualMem mem(kRec, 100);
  for (int i = 0; i < 1000; ++i) Fill(mem[i], i);
  EXPECT_EQ(mem.SetMappingSize(200 * kRec), 1);
  EXPECT_EQ(mem.GetMappingSize(), 32400u);  // the units of 10800 just above 21600
  EXPECT_EQ(mem.GetSize(), 200 * kRec);
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
  EXPECT_EQ(mem.GetCPtr(300), nullptr);
  EXPECT_TRUE(Holds(mem[999], 999));  // the file kept its bytes
}

TEST_F(VirtualMemTest, InitRequestsOneStepAndKeepsRecordsPerStep) {
  CRoVirtualMem mem(kRec, 100);
  EXPECT_EQ(mem.Init(0, 0), 1);
  EXPECT_EQ(mem.GetRecordSize(), kRec);
  EXPECT_EQ(mem.GetCommitRecordCount(), 100u);
  EXPECT_EQ(mem.GetSize(), 10800u);  // beyond the heap block: straight into a file
  EXPECT_EQ(mem.GetMappingSize(), 10800u);
  EXPECT_EQ(mem.Init(8, 4), 1);
  EXPECT_EQ(mem.GetCommitRecordCount(), 4u);
  EXPECT_EQ(mem.GetSize(), 32u);
}

class PermanentStoreTest : public VirtualMemTest {
 protected:
  std::string MakeFile(size_t n) {
    std::string path = dir_ + "/store.bin";
    std::vector<BYTE> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<BYTE>(i * 13);
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    EXPECT_EQ(::write(fd, bytes.data(), n), static_cast<ssize_t>(n));
    ::close(fd);
    return path;
  }
  void TearDown() override {
    ::unlink((dir_ + "/store.bin").c_str());
    VirtualMemTest::TearDown();
  }
};

TEST_F(PermanentStoreTest, ReadOnlyStoreMapsTheWholeFileAndCannotGrow) {
  const std::string path = MakeFile(1000);
  CRoVirtualMem mem(path.c_str(), 10, 10, 0, 0);
  EXPECT_EQ(mem.Init(0, 0), 1);
  EXPECT_EQ(mem.GetMappingSize(), 1000u);
  EXPECT_EQ(mem.IsPermanent(), 1);
  const BYTE* last = static_cast<const BYTE*>(mem[99]);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last[9], static_cast<BYTE>(999 * 13));
  EXPECT_EQ(mem[100], nullptr);
  BYTE buf[10] = {};
  EXPECT_EQ(mem.SetRecord(0, buf), 0);  // the view is read-only
  EXPECT_EQ(mem.GetLastMemoryError(), 0);
}

TEST_F(PermanentStoreTest, ReadOnlyStoreNeverHandsOutBytesBeyondItsFile) {
  // The first request maps the whole file whatever it asks for.
  const std::string path = MakeFile(1000);
  CRoVirtualMem mem(path.c_str(), 10, 10, 0, 0);
  EXPECT_EQ(mem[500], nullptr);
  EXPECT_EQ(mem.GetMappingSize(), 1000u);
  EXPECT_NE(mem.GetCPtr(99), nullptr);
}

TEST_F(PermanentStoreTest, WritableStoreGrowsAndItsFileStays) {
  const std::string path = MakeFile(100);
  {
    CRoVirtualMem mem(path.c_str(), kRec, 10, 100, 1);
    for (int i = 0; i < 50; ++i) Fill(mem[i], i);
    const BYTE* head = static_cast<const BYTE*>(mem.GetBasePtr());
    EXPECT_EQ(head[99], static_cast<BYTE>(99 * 13));  // the header in front of record 0 is kept
  }
  CRoVirtualMem again(path.c_str(), kRec, 10, 100, 0);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(Holds(again[i], i)) << i;
}

TEST_F(PermanentStoreTest, MissingFileOrOverlongNameFailsTheRequest) {
  CRoVirtualMem missing((dir_ + "/none.bin").c_str(), 10, 10, 0, 1);
  EXPECT_EQ(missing.GetBasePtr(), nullptr);
  EXPECT_EQ(missing.GetLastMemoryError(), 0);
  const std::string longName = dir_ + "/" + std::string(600, 'a');
  CRoVirtualMem tooLong(longName.c_str(), 10, 10, 0, 1);
  EXPECT_STREQ(tooLong.GetPathName(), "");
  EXPECT_EQ(tooLong[0], nullptr);
}

TEST_F(PermanentStoreTest, APermanentStoreKeepsItsMemory) {
  const std::string path = MakeFile(1000);
  CRoVirtualMem mem(path.c_str(), 10, 10, 0, 1);
  ASSERT_NE(mem.GetBasePtr(), nullptr);
  CRoVirtualMem to(10, 10);
  EXPECT_EQ(mem.MoveMemoryTo(to), 0);
  EXPECT_EQ(to.GetMappingSize(), 0u);
  const BYTE* last = static_cast<const BYTE*>(mem.GetCPtr(99));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last[9], static_cast<BYTE>(999 * 13));
}

TEST_F(VirtualMemTest, CopyTakesRecordsAndSize) {
  CRoVirtualMem small(kRec, 100), large(kRec, 100);
  for (int i = 0; i < 10; ++i) Fill(small[i], i);
  for (int i = 0; i < 500; ++i) Fill(large[i], i);
  CRoVirtualMem a, b(4, 4);
  a = small;
  b = large;
  EXPECT_EQ(a.GetRecordSize(), kRec);
  EXPECT_EQ(a.GetSize(), small.GetSize());
  EXPECT_EQ(b.GetSize(), large.GetSize());
  EXPECT_GE(b.GetMappingSize(), large.GetMappingSize());
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(Holds(a.GetCPtr(i), i));
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(Holds(b.GetCPtr(i), i)) << i;
}

// Each failing step of the mapping, provoked through the store's calls.
struct FaultCase {
  const char* name;
  std::vector<int> failMap, failView;
  int touch;          // record touched after records 0..119 (mapped at the first request above the heap)
  int error;          // last memory error afterwards
  DWORD mappingSize;  // mapping size afterwards
  bool reachable;     // records written before still reachable through GetCPtr
};

class VirtualMemFaultTest : public VirtualMemTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(VirtualMemFaultTest, ReportsTheCodeAndLosesNoRecord) {
  const FaultCase& c = GetParam();
  CRoVirtualMem mem(kRec, 100);
  mem.SetCalls(&kTestCalls);
  for (int i = 0; i < 94; ++i) Fill(mem[i], i);  // heap block
  g_plan.failMap = c.failMap;
  g_plan.failView = c.failView;
  // The first mapping (records 94..) and, for growth cases, a later one.
  bool ok = true;
  for (int i = 94; i <= c.touch && ok; ++i) {
    void* p = mem[i];
    ok = p != nullptr;
    if (ok) Fill(p, i);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(mem.GetLastMemoryError(), c.error);
  EXPECT_EQ(mem.GetMappingSize(), c.mappingSize);
  if (c.reachable)
    for (int i = 0; i < 94; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
  else
    EXPECT_EQ(mem.GetCPtr(0), nullptr);

  // With the calls working again a later request maps the file and every
  // record written before the failure is there.
  g_plan.failMap.clear();
  g_plan.failView.clear();
  ASSERT_NE(mem[c.touch], nullptr);
  for (int i = 0; i < c.touch; ++i) ASSERT_TRUE(Holds(mem[i], i)) << i;
  EXPECT_EQ(mem.GetLastMemoryError(), c.error);  // success does not clear it
  mem.ResetLastMemoryError();
  EXPECT_EQ(mem.GetLastMemoryError(), 0);
}

// Records 0..93 are in the heap block; touching 94 maps the file (first map
// and view calls); the growth at record 100 (10800 bytes) makes the second.
INSTANTIATE_TEST_SUITE_P(
    Codes, VirtualMemFaultTest,
    ::testing::Values(FaultCase{"MapCreate", {1}, {}, 94, 1001, 0, false},
                      FaultCase{"MapView", {}, {1}, 94, 1002, 0, false},
                      FaultCase{"GrowCreate", {2}, {}, 100, 1004, 0, false},
                      FaultCase{"GrowRecreate", {2 + 1}, {2}, 100, 1005, 0, false},
                      FaultCase{"GrowReview", {}, {2, 3}, 100, 1006, 0, false},
                      FaultCase{"GrowRemapped", {}, {2}, 100, 1007, 10800, true}),
    [](const ::testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST_F(VirtualMemTest, HeapRecordsSurviveAFailedFirstMapping) {
  CRoVirtualMem mem(kRec, 100);
  mem.SetCalls(&kTestCalls);
  for (int i = 0; i < 94; ++i) Fill(mem[i], i);
  g_plan.failMap = {1};
  EXPECT_EQ(mem[94], nullptr);
  EXPECT_EQ(mem.GetLastMemoryError(), 1001);
  // The heap block still serves requests inside it.
  ASSERT_NE(mem[5], nullptr);
  EXPECT_EQ(mem.GetMappingSize(), 10240u);
  for (int i = 0; i < 94; ++i) ASSERT_TRUE(Holds(mem.GetCPtr(i), i)) << i;
}

TEST_F(VirtualMemTest, FailuresWithoutACodeLeaveNoFile) {
  CRoVirtualMem noBlock(kRec, 100);
  noBlock.SetCalls(&kTestCalls);
  g_plan.failAlloc = {1};
  EXPECT_EQ(noBlock.GetBasePtr(), nullptr);
  EXPECT_NE(noBlock.GetBasePtr(), nullptr);  // a later request allocates

  CRoVirtualMem noFile(kRec, 100);
  noFile.SetCalls(&kTestCalls);
  g_plan.failFile = {1};
  EXPECT_EQ(noFile[200], nullptr);
  EXPECT_EQ(noFile.GetLastMemoryError(), 0);
  EXPECT_TRUE(ListDir(dir_).empty());
  EXPECT_NE(noFile[200], nullptr);
}

bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const BYTE*>(p);
  return p != nullptr && std::all_of(b, b + n, [](BYTE c) { return c == 0; });
}

// The memory handed on keeps its file and view and reads as a new store's:
// every byte written before is zero, whether the size was emptied since
// (SetSize, Init) or the view made smaller (the file's tail comes back zero
// when the view grows again).
TEST_F(VirtualMemTest, MovedMemoryKeepsItsFileAndStartsEmpty) {
  const struct {
    const char* name;
    void (*before)(CRoVirtualMem&);
  } cases[] = {
      {"records written", [](CRoVirtualMem&) {}},
      {"size emptied", [](CRoVirtualMem& m) { ASSERT_EQ(m.SetSize(kRec), 1); }},
      {"init", [](CRoVirtualMem& m) { ASSERT_EQ(m.Init(0, 0), 1); }},
      {"view made smaller", [](CRoVirtualMem& m) { ASSERT_EQ(m.SetMappingSize(200 * kRec), 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoVirtualMem from(kRec, 100);
    for (int i = 0; i < 1000; ++i) Fill(from[i], i);
    c.before(from);
    const std::string path = from.GetPathName();
    const DWORD view = from.GetMappingSize();
    CRoVirtualMem to(kRec, 100);
    ASSERT_EQ(from.MoveMemoryTo(to), 1);
    EXPECT_EQ(to.GetPathName(), path);
    EXPECT_EQ(to.GetMappingSize(), view);
    EXPECT_EQ(to.GetSize(), 0u);
    EXPECT_EQ(ListDir(dir_).size(), 1u);
    EXPECT_TRUE(AllZero(to.GetCPtr(0), view)) << "old bytes in the view";
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(AllZero(to[i], kRec)) << i;
    EXPECT_EQ(to.GetSize(), 1000 * kRec);
    // The store that gave its memory away starts again on a block of its own.
    EXPECT_EQ(from.GetMappingSize(), 0u);
    EXPECT_STREQ(from.GetPathName(), "");
    Fill(from[0], 0);
    EXPECT_TRUE(Holds(from.GetCPtr(0), 0));
    Fill(to[2000], 2000);
    EXPECT_TRUE(Holds(to.GetCPtr(2000), 2000));
  }
}

// The length of a file in bytes; -1 when it cannot be read.
long long FileLength(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// A large store's view and file reach on to whole large pages of the file
// cache, while its mapping size keeps growing in whole units and nothing
// behind it is handed out. Memory moved on from it after its view was made
// smaller reads zero also in the stretch behind the new mapping size that
// the view still reaches.
TEST_F(VirtualMemTest, LargeStoreViewReachesWholeLargePagesAndHandsOutOnlyItsMapping) {
  constexpr DWORD kStep = 10000;  // records per step: a unit of 1080000 bytes
  constexpr long long kLargePage = 2 << 20;
  constexpr int kFilled = 40000;  // four units
  CRoVirtualMem from(kRec, kStep);
  for (int i = 0; i < kFilled; ++i) Fill(from[i], i);
  EXPECT_EQ(from.GetMappingSize(), 4u * kRec * kStep);
  EXPECT_EQ(from.GetCPtr(kFilled), nullptr);
  const std::string path = from.GetPathName();
  EXPECT_EQ(FileLength(path) % kLargePage, 0);
  EXPECT_GE(FileLength(path), static_cast<long long>(from.GetMappingSize()));
  for (int i = 0; i < kFilled; ++i) ASSERT_TRUE(Holds(from.GetCPtr(i), i)) << i;

  ASSERT_EQ(from.SetMappingSize(3000000), 1);
  EXPECT_EQ(from.GetMappingSize(), 3u * kRec * kStep);
  EXPECT_EQ(FileLength(path) % kLargePage, 0);
  CRoVirtualMem to(kRec, kStep);
  ASSERT_EQ(from.MoveMemoryTo(to), 1);
  EXPECT_EQ(to.GetPathName(), path);
  for (int i = 0; i < kFilled; ++i) ASSERT_TRUE(AllZero(to[i], kRec)) << i;
  EXPECT_EQ(to.GetMappingSize(), 4u * kRec * kStep);
  Fill(to[kFilled + 5], kFilled + 5);
  EXPECT_TRUE(Holds(to.GetCPtr(kFilled + 5), kFilled + 5));
}

TEST_F(VirtualMemTest, MemoryIsMovedOnlyFromAFileIntoAStoreOfTheSameLayoutWithoutOne) {
  CRoVirtualMem onFile(kRec, 100), onHeap(kRec, 100), holding(kRec, 100), otherSize(kRec + 1, 100),
      otherStep(kRec, 50), otherCalls(kRec, 100);
  for (int i = 0; i < 500; ++i) Fill(onFile[i], i);
  Fill(onHeap[3], 3);
  Fill(holding[0], 0);
  otherCalls.SetCalls(&kTestCalls);
  const struct {
    const char* name;
    CRoVirtualMem* from;
    CRoVirtualMem* to;
  } refused[] = {
      {"from a heap block", &onHeap, &otherStep},
      {"into itself", &onFile, &onFile},
      {"into a store with memory", &onFile, &holding},
      {"into another record size", &onFile, &otherSize},
      {"into another step", &onFile, &otherStep},
      {"into other calls", &onFile, &otherCalls},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const DWORD view = c.from->GetMappingSize();
    EXPECT_EQ(c.from->MoveMemoryTo(*c.to), 0);
    EXPECT_EQ(c.from->GetMappingSize(), view);
  }
  for (int i = 0; i < 500; ++i) ASSERT_TRUE(Holds(onFile.GetCPtr(i), i)) << i;
  EXPECT_TRUE(Holds(onHeap.GetCPtr(3), 3));
  EXPECT_TRUE(Holds(holding.GetCPtr(0), 0));
  EXPECT_EQ(ListDir(dir_).size(), 1u);
}

}  // namespace virtual_mem_test
