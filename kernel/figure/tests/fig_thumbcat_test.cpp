// Tests kernel/figure/RoFileInfoCache.cpp.
// Thumbnail catalogs: entries and their data, deletion and condensing, damaged
// chains, and writers of one process and of two processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "ScratchDir.h"
#include "base/RoTempFile.h"
#include "figure/RoFileInfoCache.h"
#include "gdi/wingdi.h"

namespace fig_thumbcat_test {

using brask_test::ScratchDir;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void Spill(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
void PutU32(std::string& b, size_t off, uint32_t v) { memcpy(b.data() + off, &v, 4); }

// The payload stored for a name: recomputable from the name alone.
std::vector<unsigned char> PayloadFor(const std::string& name, size_t length) {
  std::vector<unsigned char> v(length);
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  for (size_t i = 0; i < length; ++i) v[i] = static_cast<unsigned char>((h >> (i % 4 * 8)) + (i / 64));
  return v;
}

// Adds a file entry with one information entry; 0 on success.
int CatAddOne(CRoFileInfoCache& c, const std::string& path, size_t length, int compress = 1) {
  if (c.AddFileEntry(path.c_str()) <= 0) return -100;
  std::vector<unsigned char> data = PayloadFor(path, length);
  return c.AddInfoEntry("data", long(data.size()), data.data(), compress);
}
// Reads the current entry's "data" back; true when it is what AddOne stored.
bool CatCheckOne(CRoFileInfoCache& c, const std::string& path, size_t length) {
  if (c.FindInfoEntry("data") <= 0) return false;
  int size = 0;
  if (c.ReadInfo(&size, nullptr) != 0 || size != int(length)) return false;
  std::vector<unsigned char> got(length);
  if (c.ReadInfo(&size, got.data()) != 0 || size != int(length)) return false;
  return got == PayloadFor(path, length);
}


class ThumbCatalogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.ok());
    roSetTempPath((dir.path() + "/").c_str());
  }
  void TearDown() override { roSetTempPath(nullptr); }
  std::string Catalog(int kind = 0) const { return dir.Path(kind == 0 ? "FigThumb.db" : "OtherThumb.db"); }

  ScratchDir dir{"thumbcat"};
};

TEST_F(ThumbCatalogTest, ReplacedEntriesAreMarkedAndStillEnumerated) {
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 0), 0);
  EXPECT_EQ(c.Open(1, 0), -1);
  EXPECT_TRUE(c.IsOpened());
  EXPECT_FALSE(c.IsReadOnly());
  const int first = c.AddFileEntry("/d/A.zpw");
  EXPECT_EQ(first, 48);
  EXPECT_EQ(c.pGetFileLink()->length, 48u + 16u);
  const int second = c.AddFileEntry("/d/A.zpw");  // the same path again
  EXPECT_EQ(second, 48 + 64);
  EXPECT_STREQ(c.pGetFileHeader()->signature, "FigTumbNail");
  EXPECT_EQ(c.pGetFileHeader()->version, 100u);
  EXPECT_EQ(c.pGetFileHeader()->deletedBytes, 64u);
  EXPECT_EQ(c.FindFileEntry("/d/A.zpw"), second);
  EXPECT_EQ(c.FindFileEntry("\1/d/A.zpw"), first);
  EXPECT_EQ(memcmp(c.pGetFileLink()->tag, "Del", 4), 0);
  EXPECT_EQ(c.FindFileEntry("/d/none"), -1);
  // A name in other case is another file: an entry of its own.
  const int third = c.AddFileEntry("/d/a.ZPW");
  EXPECT_EQ(third, 48 + 2 * 64);
  EXPECT_EQ(c.pGetFileHeader()->deletedBytes, 64u);
  EXPECT_EQ(c.FindFileEntry("/d/a.ZPW"), third);
  EXPECT_EQ(c.FindFileEntry("/d/A.zpw"), second);
  EXPECT_EQ(c.FindFileEntry("/D/A.zpw"), -1);

  CString name;
  EXPECT_EQ(c.FindFirstFileA(name), first);
  EXPECT_STREQ(name, "/d/A.zpw");
  EXPECT_EQ(memcmp(c.pGetFileLink()->tag, "Del", 4), 0);
  EXPECT_EQ(c.FindNextFileA(name), second);
  EXPECT_EQ(memcmp(c.pGetFileLink()->tag, "Fil", 4), 0);
  EXPECT_STREQ(c.GetSeekedFileName(), "/d/A.zpw");
  EXPECT_EQ(c.FindNextFileA(name), third);
  EXPECT_STREQ(c.GetSeekedFileName(), "/d/a.ZPW");
  EXPECT_EQ(c.FindNextFileA(name), -1);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_EQ(c.Close(), 0);

  CRoFileInfoCache r;
  ASSERT_EQ(r.Open(0, 0), 0);
  EXPECT_TRUE(r.IsReadOnly());
  EXPECT_EQ(r.FindFileEntry("/d/a.zpw"), -1);
  EXPECT_EQ(r.FindFileEntry("/d/A.zpw"), second);
  EXPECT_EQ(r.AddFileEntry("/d/b"), -9);
  EXPECT_EQ(r.DeleteFileEntry(), -9);
  EXPECT_EQ(r.UpdateAccessTime(nullptr), -8);
}

TEST_F(ThumbCatalogTest, InformationIsCompressedOnlyWhenLongerThan256Bytes) {
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 1), 0);
  std::vector<unsigned char> zeros(257, 0);
  EXPECT_EQ(c.AddInfoEntry("x", 1, zeros.data(), 1), -1);  // no current file entry
  ASSERT_GT(c.AddFileEntry("/f/one"), 0);
  EXPECT_EQ(c.AddInfoEntry("x", -1, zeros.data(), 1), -2);
  ASSERT_EQ(c.AddInfoEntry("short", 256, zeros.data(), 1), 0);
  EXPECT_EQ(c.pGetInfoLink()->flags & 1, 0u);
  EXPECT_EQ(c.pGetInfoLink()->stored, 256u);
  ASSERT_EQ(c.AddInfoEntry("long", 257, zeros.data(), 1), 0);
  EXPECT_EQ(c.pGetInfoLink()->flags & 1, 1u);
  EXPECT_LT(c.pGetInfoLink()->stored, 257u);
  ASSERT_EQ(c.AddInfoEntry("plain", 257, zeros.data(), 0), 0);
  EXPECT_EQ(c.pGetInfoLink()->flags & 1, 0u);
  std::vector<unsigned char> noise = PayloadFor("noise", 400);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<unsigned char>(noise[i] * 131 + i * 7919 % 251);
  ASSERT_EQ(c.AddInfoEntry("noise", 400, noise.data(), 1), 0);
  c.Close();

  CRoFileInfoCache r;
  ASSERT_EQ(r.Open(0, 1), 0);
  ASSERT_GT(r.FindFileEntry("/f/one"), 0);
  ASSERT_GT(r.FindInfoEntry("LONG"), 0);
  int size = 0;
  EXPECT_EQ(r.ReadInfo(&size, nullptr), 0);
  EXPECT_EQ(size, 257);
  std::vector<unsigned char> back(500, 0xEE);
  size = 300;
  EXPECT_EQ(r.ReadInfo(&size, back.data()), 0);
  EXPECT_EQ(size, 257);
  EXPECT_TRUE(std::all_of(back.begin(), back.begin() + 257, [](unsigned char b) { return b == 0; }));
  size = 10;  // a short buffer gets the beginning
  EXPECT_EQ(r.ReadInfo(&size, back.data()), 0);
  EXPECT_EQ(size, 10);
  ASSERT_GT(r.FindInfoEntry("noise"), 0);
  size = 400;
  EXPECT_EQ(r.ReadInfo(&size, back.data()), 0);
  EXPECT_EQ(std::vector<unsigned char>(back.begin(), back.begin() + 400), noise);
  CString name;
  int n = 0;
  for (int p = r.FindFirstInfo(name); p > 0; p = r.FindNextInfo(name)) ++n;
  EXPECT_EQ(n, 4);
}

TEST_F(ThumbCatalogTest, UpdatedAndAccessTimes) {
  const std::string real = dir.Path("real.zpw");
  Spill(real, "x");
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 0), 0);
  EXPECT_EQ(c.IsUpdated(1), 0);  // no current entry
  EXPECT_EQ(c.UpdateAccessTime(nullptr), -1);
  ASSERT_GT(c.AddFileEntry(dir.Path("gone.zpw").c_str()), 0);
  EXPECT_EQ(c.IsUpdated(1), 1);
  EXPECT_EQ(c.IsUpdated(0), 0);
  ASSERT_GT(c.AddFileEntry(real.c_str()), 0);
  EXPECT_EQ(c.IsUpdated(7), 0);  // the entry is newer than the file
  FILETIME old{1, 0};
  EXPECT_EQ(c.UpdateAccessTime(&old), 0);
  EXPECT_EQ(c.IsUpdated(7), 1);
  c.Close();
  ASSERT_EQ(c.Open(0, 0), 0);
  ASSERT_GT(c.FindFileEntry(real.c_str()), 0);
  EXPECT_EQ(c.pGetFileLink()->stamp.dwLowDateTime, 1u);
}

TEST_F(ThumbCatalogTest, DeletionAndCondenseKeepTheNewestWithinTheBudget) {
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 0), 0);
  for (int i = 0; i < 8; ++i) {
    const std::string p = "/c/" + std::to_string(i);
    ASSERT_EQ(CatAddOne(c, p, 100 + i), 0);
    FILETIME t{DWORD(1000 + i), 0};
    ASSERT_EQ(c.UpdateAccessTime(&t), 0);
  }
  // Entry 0 is replaced (newest), entry 1 deleted, entry 2 loses its data.
  ASSERT_EQ(CatAddOne(c, "/c/0", 100), 0);
  ASSERT_GT(c.FindFileEntry("/c/1"), 0);
  ASSERT_EQ(c.DeleteFileEntry(), 0);
  ASSERT_GT(c.FindFileEntry("/c/2"), 0);
  ASSERT_GT(c.FindInfoEntry("data"), 0);
  ASSERT_EQ(c.DeleteInfoEntry(), 0);
  EXPECT_GT(c.pGetFileHeader()->deletedBytes, 0u);
  // Each kept entry costs 64 (link and path) + 32 + 16 + its data padded (112 or 128).
  const DWORD budget = 48 + 3 * (64 + 48 + 112);
  ASSERT_EQ(c.RemoveOldEntrys(0, 0, budget), 0);
  EXPECT_TRUE(c.IsOpened());
  EXPECT_FALSE(c.IsReadOnly());
  EXPECT_EQ(c.pGetFileHeader()->deletedBytes, 0u);
  EXPECT_EQ(c.pGetFileHeader()->firstLink, 48u);
  EXPECT_GT(c.pGetFileHeader()->condensed, 1700000000);
  std::vector<std::string> kept;
  CString name;
  for (int p = c.FindFirstFileA(name); p > 0; p = c.FindNextFileA(name)) {
    kept.push_back(std::string(name));
    EXPECT_TRUE(CatCheckOne(c, kept.back(), kept.back() == "/c/0" ? 100 : 100 + std::stoi(kept.back().substr(3))));
  }
  EXPECT_EQ(kept, (std::vector<std::string>{"/c/0", "/c/7", "/c/6"}));
  EXPECT_EQ(c.pGetFileHeader()->endOfData, std::filesystem::file_size(Catalog()));
  EXPECT_FALSE(std::filesystem::exists(Catalog() + ".$$$"));
  // A catalog open read-only is condensed through a writable open and stays writable.
  c.Close();
  ASSERT_EQ(c.Open(0, 0), 0);
  EXPECT_EQ(c.Condense(0), 0);
  EXPECT_FALSE(c.IsReadOnly());
  CRoFileInfoCache empty;
  EXPECT_EQ(empty.RemoveOldEntrys(1, 0, 0), -1);  // a new, empty catalog
  EXPECT_EQ(empty.RemoveOldEntrys(0, 1u << 30, 0), -1);
}

TEST_F(ThumbCatalogTest, CondenseReplacesTheCatalogInOneStep) {
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 0), 0);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(CatAddOne(c, "/r/" + std::to_string(i), 300), 0);
  ASSERT_EQ(CatAddOne(c, "/r/3", 300), 0);
  std::atomic<bool> stop{false};
  std::atomic<int> missing{0};
  // A watcher that never finds the catalog missing while condenses run.
  std::thread watch([&] {
    while (!stop) {
      if (!std::filesystem::exists(Catalog())) ++missing;
    }
  });
  for (int round = 0; round < 20; ++round) ASSERT_EQ(c.Condense(0), 0);
  stop = true;
  watch.join();
  EXPECT_EQ(missing.load(), 0);
  int n = 0;
  CString name;
  for (int p = c.FindFirstFileA(name); p > 0; p = c.FindNextFileA(name)) {
    EXPECT_TRUE(CatCheckOne(c, std::string(name), 300)) << name;
    ++n;
  }
  EXPECT_EQ(n, 20);
}

// Chains that come back on themselves and lengths beyond the file end the walks.
TEST_F(ThumbCatalogTest, DamagedChainsEndTheWalks) {
  {
    CRoFileInfoCache c;
    ASSERT_EQ(c.Open(1, 0), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(CatAddOne(c, "/k/" + std::to_string(i), 40), 0);
  }
  const std::string good = Slurp(Catalog());
  // Positions: file links at 48, 48+64+80=192, 336; each info link 64 bytes after its file link.
  struct Case {
    const char* what;
    void (*change)(std::string&);
  } cases[] = {
      {"file chain back to the first", [](std::string& b) { PutU32(b, 336 + 12, 48); }},
      {"file link pointing at itself", [](std::string& b) { PutU32(b, 48 + 12, 48); }},
      {"info chain pointing at itself", [](std::string& b) { PutU32(b, 112 + 12, 112); }},
      {"path length beyond the file", [](std::string& b) { PutU32(b, 48 + 24, 0xFFFFFFF0u); }},
      {"stored length beyond the file", [](std::string& b) { PutU32(b, 112 + 20, 0x7FFFFFF0u); }},
      {"next beyond the file", [](std::string& b) { PutU32(b, 48 + 12, 0xFFFFFF00u); }},
      {"next inside the header", [](std::string& b) { PutU32(b, 48 + 12, 4); }},
      {"first link beyond the file", [](std::string& b) { PutU32(b, 16, 0x10000000u); }},
  };
  for (const Case& k : cases) {
    std::string b = good;
    k.change(b);
    Spill(Catalog(), b);
    CRoFileInfoCache c;
    ASSERT_EQ(c.Open(1, 0), 0) << k.what;
    int n = 0;
    CString name;
    for (int p = c.FindFirstFileA(name); p > 0 && n < 100; p = c.FindNextFileA(name)) {
      ++n;
      CString info;
      int m = 0;
      for (int q = c.FindFirstInfo(info); q > 0 && m < 100; q = c.FindNextInfo(info)) ++m;
      EXPECT_LE(m, 1) << k.what;
      int size = 0;
      if (c.FindInfoEntry("data") > 0) c.ReadInfo(&size, nullptr);
    }
    EXPECT_LE(n, 3) << k.what;
    EXPECT_LE(c.FindFileEntry("/k/none"), -1) << k.what;
    EXPECT_EQ(c.Condense(0), 0) << k.what;
    EXPECT_EQ(c.DeleteFileEntry() <= 0, true) << k.what;
  }
  // An information link with a foreign tag invalidates the file entry.
  std::string b = good;
  memcpy(b.data() + 112, "Bad", 4);
  Spill(Catalog(), b);
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 0), 0);
  ASSERT_GT(c.FindFileEntry("/k/0"), 0);
  EXPECT_EQ(c.FindInfoEntry("data"), -9);
  EXPECT_EQ(c.FindInfoEntry("data"), -3);
  EXPECT_EQ(c.AddInfoEntry("data", 0, nullptr, 0), -1);
}

TEST_F(ThumbCatalogTest, BitmapsAreStoredAsPackedDibs) {
  CRoFileInfoCache c;
  ASSERT_EQ(c.Open(1, 0), 0);
  ASSERT_GT(c.AddFileEntry("/b/pic.zpw"), 0);
  EXPECT_EQ(c.AddInfoEntry("thumb", HBITMAP(nullptr)), -10);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 40;
  bmi.bmiHeader.biHeight = 30;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bm, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  RECT all{0, 0, 40, 30}, half{0, 0, 20, 30};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255)), red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &all, white);
  FillRect(dc, &half, red);
  SelectObject(dc, old);
  ASSERT_EQ(c.AddInfoEntry("thumb", bm), 0);
  EXPECT_EQ(c.pGetInfoLink()->flags, 0x11u);
  c.Close();

  ASSERT_EQ(c.Open(0, 0), 0);
  ASSERT_GT(c.FindFileEntry("/b/pic.zpw"), 0);
  ASSERT_GT(c.FindInfoEntry("thumb"), 0);
  HBITMAP back = nullptr;
  ASSERT_EQ(c.ReadInfo(&back), 0);
  ASSERT_NE(back, nullptr);
  old = SelectObject(dc, back);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 35, 25), RGB(255, 255, 255));
  SelectObject(dc, old);
  DeleteObject(back);
  DeleteObject(bm);
  DeleteObject(white);
  DeleteObject(red);
  DeleteDC(dc);
}

// A second writer of the same process waits for the first to close, up to
// a second; one held longer is refused and the catalog keeps the first's work.
TEST_F(ThumbCatalogTest, SecondWriterWaitsForTheFirstUpToASecond) {
  {
    CRoFileInfoCache first;
    ASSERT_EQ(first.Open(1, 0), 0);
    ASSERT_EQ(CatAddOne(first, "/w/first", 50), 0);
    std::atomic<int> opened{-100};
    std::thread second([&] {
      CRoFileInfoCache c;
      opened = c.Open(1, 0);
      if (opened == 0) opened = CatAddOne(c, "/w/second", 50);
    });
    ::usleep(100 * 1000);
    ASSERT_EQ(CatAddOne(first, "/w/third", 50), 0);
    first.Close();
    second.join();
    EXPECT_EQ(opened.load(), 0);
  }
  {
    // The first keeps it for three seconds: the second gives up before that.
    CRoFileInfoCache first;
    ASSERT_EQ(first.Open(1, 0), 0);
    std::atomic<bool> closed{false};
    std::thread holder([&] {
      ::usleep(3000 * 1000);
      EXPECT_EQ(CatAddOne(first, "/w/fourth", 50), 0);
      closed = true;
      first.Close();
    });
    CRoFileInfoCache late;
    EXPECT_EQ(late.Open(1, 0), -2);
    EXPECT_FALSE(closed.load()) << "refused while the first still held it";
    EXPECT_FALSE(late.IsOpened());
    holder.join();
  }
  CRoFileInfoCache r;
  ASSERT_EQ(r.Open(0, 0), 0);
  for (const char* p : {"/w/first", "/w/second", "/w/third", "/w/fourth"}) {
    ASSERT_GT(r.FindFileEntry(p), 0) << p;
    EXPECT_TRUE(CatCheckOne(r, p, 50)) << p;
  }
}

// Appends and reads of one process; returns the number of faults seen.
int WorkerRun(const std::string& tag, int rounds, bool condense) {
  int faults = 0;
  for (int i = 0; i < rounds; ++i) {
    const std::string p = "/two/" + tag + "/" + std::to_string(i);
    {
      CRoFileInfoCache c;
      if (c.Open(1, 0) != 0) {
        ++faults;
        continue;
      }
      if (CatAddOne(c, p, 200 + (i * 37) % 500) != 0) ++faults;
      if (condense && i % 3 == 2 && c.Condense(0) != 0) ++faults;
    }
    CRoFileInfoCache r;
    if (r.Open(0, 0) != 0) {
      ++faults;
      continue;
    }
    // Every entry seen must be whole: its data is what its writer stored.
    CString name;
    for (int q = r.FindFirstFileA(name); q > 0; q = r.FindNextFileA(name)) {
      const std::string s(name);
      if (memcmp(r.pGetFileLink()->tag, "Fil", 4) != 0) continue;
      const size_t slash = s.rfind('/');
      const int k = std::stoi(s.substr(slash + 1));
      if (!CatCheckOne(r, s, 200 + (k * 37) % 500)) ++faults;
    }
  }
  return faults;
}

TEST_F(ThumbCatalogTest, TwoProcessesLoseNoEntryAndNeverReadAHalfWrittenOne) {
  constexpr int kRounds = 40;
  fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int faults = WorkerRun("child", kRounds, true);
    _exit(faults > 100 ? 100 : faults);
  }
  const int parentFaults = WorkerRun("parent", kRounds, true);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(parentFaults, 0);
  CRoFileInfoCache r;
  ASSERT_EQ(r.Open(0, 0), 0);
  for (const char* tag : {"parent", "child"})
    for (int i = 0; i < kRounds; ++i) {
      const std::string p = std::string("/two/") + tag + "/" + std::to_string(i);
      ASSERT_GT(r.FindFileEntry(p.c_str()), 0) << p;
      EXPECT_TRUE(CatCheckOne(r, p, 200 + (i * 37) % 500)) << p;
    }
}

TEST_F(ThumbCatalogTest, CatalogFilesAndTheirFolder) {
  EXPECT_EQ(CRoFileInfoCache::CatalogPath(0), CString(Catalog().c_str()));
  EXPECT_EQ(CRoFileInfoCache::CatalogPath(5), CString(Catalog(1).c_str()));
  CRoFileInfoCache::SetCatalogFile("/x/y.db");
  EXPECT_EQ(CRoFileInfoCache::GetCatalogFile(), "/x/y.db");
  {
    CRoFileInfoCache c;  // a new object forgets it
    EXPECT_TRUE(CRoFileInfoCache::GetCatalogFile().IsEmpty());
    ASSERT_EQ(c.Open(1, 0), 0);
    ASSERT_EQ(CatAddOne(c, "/z", 10), 0);
    CRoFileInfoCache o;
    ASSERT_EQ(o.Open(1, 1), 0);
  }
  EXPECT_TRUE(std::filesystem::exists(Catalog(0)));
  EXPECT_TRUE(std::filesystem::exists(Catalog(1)));
  EXPECT_EQ(CRoFileInfoCache::DeleteCatalogFile(), 0);
  EXPECT_FALSE(std::filesystem::exists(Catalog(0)));
  EXPECT_FALSE(std::filesystem::exists(Catalog(1)));
  // A closed catalog is opened by the first search with the last kind.
  CRoFileInfoCache c;
  EXPECT_EQ(c.FindFileEntry("/z"), -1);
  EXPECT_TRUE(c.IsOpened());
}

}  // namespace fig_thumbcat_test
