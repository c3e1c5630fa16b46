// Memory of the file list's item records.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "file/shell/RoShellListRecords.h"

namespace {

constexpr size_t kBytes = 264;

bool IsZero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i] != 0) return false;
  return true;
}

TEST(ShellListRecords, RecordsAreZeroedApartAndReusedAcrossBlocks) {
  CRoShellListRecords records(kBytes);
  const size_t per = records.GetRecordsPerBlock();
  ASSERT_GT(per, 1000u);
  // Three blocks and a bit, each record written whole with its own byte.
  std::vector<void*> out;
  for (size_t i = 0; i < 3 * per + 5; ++i) {
    void* r = records.Take();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(IsZero(r, kBytes)) << i;
    std::memset(r, int(i % 251) + 1, kBytes);
    out.push_back(r);
  }
  EXPECT_EQ(records.GetBlockCount(), 4u);
  EXPECT_EQ(std::set<void*>(out.begin(), out.end()).size(), out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    const auto* b = static_cast<const unsigned char*>(out[i]);
    ASSERT_EQ(b[0], (i % 251) + 1);
    ASSERT_EQ(b[kBytes - 1], (i % 251) + 1);
  }
  // Every other record back, in any order: they are handed out again, zeroed,
  // before any new block is made.
  std::vector<void*> back;
  for (size_t i = 0; i < out.size(); i += 2) back.push_back(out[i]);
  for (void* r : back) records.Give(r);
  std::set<void*> again;
  for (size_t i = 0; i < back.size(); ++i) {
    void* r = records.Take();
    ASSERT_TRUE(IsZero(r, kBytes));
    again.insert(r);
  }
  EXPECT_EQ(again, std::set<void*>(back.begin(), back.end()));
  EXPECT_EQ(records.GetBlockCount(), 4u);
  // All back: full blocks leave use (kept as spares), the block in use stays for the next listing.
  for (void* r : out) records.Give(r);
  EXPECT_EQ(records.GetBlockCount(), 1u);
  EXPECT_EQ(records.GetSpareCount(), 3u);
  // The next long listing fills the block in use, then takes a spare before any new block, zeroed.
  std::vector<void*> again2;
  for (size_t i = 0; i < 2 * per; ++i) {
    again2.push_back(records.Take());
    ASSERT_TRUE(IsZero(again2.back(), kBytes));
  }
  EXPECT_EQ(records.GetBlockCount(), 2u);
  EXPECT_EQ(records.GetSpareCount(), 2u);
  for (void* r : again2) records.Give(r);
  void* r = records.Take();
  EXPECT_TRUE(IsZero(r, kBytes));
  records.Give(r);
  records.Give(nullptr);
  EXPECT_EQ(records.GetBlockCount(), 1u);
}

TEST(ShellListRecords, ABlockWhoseRecordsAllCameBackIsFreedWhileOthersLive) {
  CRoShellListRecords records(kBytes);
  const size_t per = records.GetRecordsPerBlock();
  std::vector<void*> first, second;
  for (size_t i = 0; i < per; ++i) first.push_back(records.Take());
  for (size_t i = 0; i < 10; ++i) second.push_back(records.Take());
  ASSERT_EQ(records.GetBlockCount(), 2u);
  // The first block, full and partly given back, then wholly: it goes.
  for (size_t i = 0; i < per; i += 3) records.Give(first[i]);
  for (size_t i = 0; i < per; ++i)
    if (i % 3 != 0) records.Give(first[i]);
  EXPECT_EQ(records.GetBlockCount(), 1u);
  // The records of the live block are untouched and the next ones come from it.
  for (void* r : second) std::memset(r, 7, kBytes);
  void* next = records.Take();
  EXPECT_TRUE(IsZero(next, kBytes));
  records.Give(next);
  for (void* r : second) records.Give(r);
  EXPECT_EQ(records.GetBlockCount(), 1u);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(ShellListRecordsDeathTest, ARecordGivenBackIsCaughtWhenTouched) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CRoShellListRecords records(kBytes);
  auto* r = static_cast<volatile char*>(records.Take());
  void* keep = records.Take();  // the block stays in use
  records.Give(const_cast<char*>(r));
  EXPECT_DEATH(r[100] = 1, "use-after-poison");
  records.Give(keep);
}
#endif

}  // namespace
