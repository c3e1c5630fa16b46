// Tests platform/win/winmap.cpp.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ScratchDir.h"
#include "win/winmap.h"

namespace win_map_test {

class WinMapTest : public brask_test::ScratchDirTest {
 protected:
  const std::string dir_ = scratch_.path();
};

// The record store's pattern: a temporary file mapped, written, then remapped
// larger; the records survive although the view moves.
TEST_F(WinMapTest, GrowingMappingKeepsItsData) {
  char name[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(dir_.c_str(), "VMEM", 0, name), 0u);
  HANDLE f = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  const DWORD small = 10800, big = 194400;
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, small, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(GetFileSize(f, nullptr), small);  // the file grows to the mapping
  auto* v = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, small));
  ASSERT_NE(v, nullptr);
  for (DWORD i = 0; i < small; ++i) v[i] = (unsigned char)(i * 7);
  ASSERT_TRUE(FlushViewOfFile(v, 0));

  HANDLE m2 = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, big, nullptr);
  ASSERT_NE(m2, nullptr);
  ASSERT_TRUE(UnmapViewOfFile(v));
  CloseHandle(m);
  auto* w = static_cast<unsigned char*>(MapViewOfFile(m2, FILE_MAP_WRITE, 0, 0, big));
  ASSERT_NE(w, nullptr);
  for (DWORD i = 0; i < small; ++i) ASSERT_EQ(w[i], (unsigned char)(i * 7)) << i;
  for (DWORD i = small; i < big; ++i) ASSERT_EQ(w[i], 0) << i;
  w[big - 1] = 0xAB;
  ASSERT_TRUE(FlushViewOfFile(w + big - 1, 1));
  EXPECT_TRUE(UnmapViewOfFile(w));
  CloseHandle(m2);
  CloseHandle(f);
  struct stat st;
  EXPECT_NE(::stat(name, &st), 0);  // delete-on-close
}

// The large-page hint is taken only for the bytes of a view from its base,
// never for other memory, and changes no byte of the view or its file.
TEST_F(WinMapTest, LargePagesAreAskedOnlyOfAWholeView) {
  char name[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(dir_.c_str(), "VMEM", 0, name), 0u);
  HANDLE f = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  const DWORD size = 5u << 20;
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, size, nullptr);
  ASSERT_NE(m, nullptr);
  auto* v = static_cast<unsigned char*>(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, size));
  ASSERT_NE(v, nullptr);
  v[0] = 0x5A;
  std::string heap(8192, 'h');
  EXPECT_FALSE(brask::PreferLargePages(heap.data(), heap.size()));
  EXPECT_FALSE(brask::PreferLargePages(v + 4096, 4096));  // not a view's base
  EXPECT_FALSE(brask::PreferLargePages(v, size + 1));     // past the view
  EXPECT_FALSE(brask::PreferLargePages(nullptr, size));
  brask::PreferLargePages(v, size);  // the system may offer no large pages
  for (DWORD i = 1; i < size; i += 4099) v[i] = static_cast<unsigned char>(i);
  EXPECT_EQ(heap, std::string(8192, 'h'));
  EXPECT_EQ(v[0], 0x5A);
  ASSERT_TRUE(UnmapViewOfFile(v));
  CloseHandle(m);
  unsigned char back[2] = {};
  DWORD got = 0;
  ASSERT_EQ(SetFilePointer(f, 4099 * 1000 + 1, nullptr, FILE_BEGIN), 4099u * 1000 + 1);
  ASSERT_TRUE(ReadFile(f, back, 1, &got, nullptr));
  EXPECT_EQ(back[0], static_cast<unsigned char>(4099 * 1000 + 1));
  EXPECT_EQ(GetFileSize(f, nullptr), size);
  CloseHandle(f);
}

TEST_F(WinMapTest, PageFileMappingSharesItsViews) {
  HANDLE m = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 200000, nullptr);
  ASSERT_NE(m, nullptr);
  auto* a = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  auto* b = static_cast<char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 65536, 1000));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  std::strcpy(a + 65536, "seen");
  EXPECT_STREQ(b, "seen");
  // Offsets off the allocation granularity and views past the end are refused.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 4096, 10), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MAPPED_ALIGNMENT);
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 131072, 100000), nullptr);
  EXPECT_TRUE(UnmapViewOfFile(a));
  EXPECT_TRUE(UnmapViewOfFile(b));
  EXPECT_FALSE(UnmapViewOfFile(b));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_ADDRESS);
  CloseHandle(m);
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
}

TEST_F(WinMapTest, ReadOnlyMappingOfAnExistingFile) {
  std::string p = dir_ + "/font.bin";
  HANDLE f = CreateFileA(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_TRUE(WriteFile(f, "HEADER+records", 14, nullptr, nullptr));
  CloseHandle(f);
  f = CreateFileA(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  // A read-only mapping cannot be larger than its file, nor writable.
  EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 100, nullptr), nullptr);
  EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  HANDLE m = CreateFileMappingA(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  auto* v = static_cast<const char*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(std::string(v + 7, 7), "records");
  UnmapViewOfFile(v);
  CloseHandle(m);
  CloseHandle(f);
  // An empty file has nothing to map.
  f = CreateFileA((dir_ + "/empty").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  EXPECT_EQ(CreateFileMappingA(f, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_INVALID);
  CloseHandle(f);
}

}  // namespace win_map_test
