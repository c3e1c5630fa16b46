// Tests roManager/file/archive/RoZipExpand.cpp (the ZIP reader's own format
// reading), RoArcEngine.cpp (expansion, size and disk limits; special
// entries; the run-time binding; working folders left by killed runs) and
// RoArchive.cpp (extraction under the progress window and its stop button).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ArchiveTestEnv.h"
#include "base/RoTempFile.h"
#include "command/RoCommandManager.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoZipExpand.h"
#include "file/dialogs/RoDlgProgress.h"
#include "ui/uiprogress.h"

namespace archive_test {
namespace {

using brask_test::ArcMember;

std::string RawDeflate(const std::string& raw) {
  z_stream z = {};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, raw.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

ArcMember Deflated(const std::string& name, const std::string& data) {
  ArcMember m{name, data};
  m.method = 8;
  m.packed = RawDeflate(data);
  return m;
}

// Every entry below the folder, relative ("." left out).
std::vector<std::string> EntriesBelow(const std::string& folder) {
  std::vector<std::string> out;
  FILE* p = ::popen(("cd '" + folder + "' && find . -mindepth 1 | sort").c_str(), "r");
  char line[1024];
  while (p && std::fgets(line, sizeof line, p)) {
    std::string s = line;
    while (!s.empty() && s.back() == '\n') s.pop_back();
    out.push_back(s);
  }
  if (p) ::pclose(p);
  return out;
}

std::vector<std::string> MemberNames(CRoArchive& a) {
  std::vector<std::string> names;
  CRoArchive::_tagINDIVIDUALINFO info;
  for (int r = a.FindFile("*.*", &info); r == 0; r = a.FindNextFileA(&info)) names.push_back(info.szFileName);
  return names;
}

using ArchiveLimitsTest = ArchiveReaderTest;

// ---- the ZIP reader ----

TEST_F(ArchiveLimitsTest, ZipReaderFindsTheEndRecordBehindCommentsAndDataInFront) {
  struct Case {
    const char* name;
    size_t prefix;
    size_t comment;
  } const cases[] = {
      {"plain", 0, 0},
      {"short with comment", 0, 100},         // the file is shorter than a search block
      {"across two blocks", 0, 8172},         // the signature straddles the first block's start
      {"long comment", 0, 60000},
      {"self-extractor", 20000, 300},         // data in front: every offset moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    brask_test::ZipOptions opt;
    opt.prefix = std::string(c.prefix, 'S');
    opt.comment = std::string(c.comment, 'c');
    const std::string path =
        Write("e.zip", brask_test::WriteStoredZip({{"a/one.txt", "one"}, Deflated("two.txt", Drawing())}, opt));
    CRoZipExpand zip;
    ASSERT_EQ(zip.Open(path.c_str()), 0);
    EXPECT_EQ(zip.GetBaseOffset(), static_cast<int64_t>(c.prefix));
    ASSERT_EQ(zip.GetCount(), 2);
    EXPECT_EQ(zip.Extract(0, (Tmp() + "/").c_str()), 0);
    EXPECT_EQ(ReadFile(Tmp() + "/one.txt"), "one");
    EXPECT_EQ(zip.Extract(1, Tmp().c_str()), 0);  // an existing folder gets the base name
    EXPECT_EQ(ReadFile(Tmp() + "/two.txt"), Drawing());
  }
}

TEST_F(ArchiveLimitsTest, ZipReaderOpenCodes) {
  std::string cut = brask_test::WriteStoredZip({{"a.txt", "a"}});
  cut.resize(cut.size() - 10);  // the end record loses its last fields
  std::vector<ArcMember> many;
  for (int i = 0; i < 10001; ++i) many.push_back({std::to_string(i), ""});
  struct Case {
    const char* name;
    std::string bytes;
    int code;
  } const cases[] = {
      {"text.zip", std::string(100, 'x'), -10},
      {"cut.zip", cut, -11},
      {"none.zip", brask_test::WriteStoredZip({}), -12},
      {"many.zip", brask_test::WriteStoredZip(many), -12},
  };
  CRoZipExpand zip;
  EXPECT_EQ(zip.Open(nullptr), -1);
  EXPECT_EQ(zip.Open(Path("missing.zip").c_str()), -1);
  EXPECT_EQ(zip.Open(Path("src").c_str()), -1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(zip.Open(Write(c.name, c.bytes).c_str()), c.code);
    EXPECT_EQ(zip.GetCount(), 0);
  }
}

TEST_F(ArchiveLimitsTest, ZipReaderSkipsAMemberWithoutItsLocalHeaderAndStopsAtARecordItCannotRead) {
  const std::string whole = brask_test::WriteStoredZip({{"one.txt", "1"}, {"two.txt", "2"}, {"three.txt", "3"}});
  // The second central record's local header offset, replaced.
  const size_t first = whole.find("PK\x01\x02");
  const size_t second = whole.find("PK\x01\x02", first + 4);
  ASSERT_NE(second, std::string::npos);
  struct Case {
    const char* name;
    uint32_t offset;
    std::vector<std::string> listed;
  } const cases[] = {
      {"no local signature there", 1, {"one.txt", "three.txt"}},
      {"beyond the end of the file", 0xFFFFFF00u, {"one.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = whole;
    for (int k = 0; k < 4; ++k) bytes[second + 42 + k] = static_cast<char>((c.offset >> (8 * k)) & 0xFF);
    CRoZipExpand zip;
    ASSERT_EQ(zip.Open(Write("t.zip", bytes).c_str()), 0);
    std::vector<std::string> names;
    for (int i = 0; i < zip.GetCount(); ++i) names.push_back(zip.GetMember(i).name);
    EXPECT_EQ(names, c.listed);
  }
}

TEST_F(ArchiveLimitsTest, ZipReaderMethodsDescriptorsChecksAndMissingZlib) {
  ArcMember described{"desc.txt", "sizes after the data"};
  described.dataDescriptor = true;
  ArcMember describedDeflated = Deflated("descd.txt", Drawing());
  describedDeflated.dataDescriptor = true;
  ArcMember bzip2{"b.bin", "not bzip2 data"};
  bzip2.method = 12;
  ArcMember damaged{"bad.txt", "checked"};
  damaged.badCrc = true;
  ArcMember truncated = Deflated("cut.txt", Drawing());
  truncated.packed.resize(truncated.packed.size() / 2);
  const std::string path = Write(
      "m.zip", brask_test::WriteStoredZip({{"s.txt", "stored"}, Deflated("d.txt", Drawing()), described,
                                            describedDeflated, bzip2, damaged, truncated, {"dir/", ""}}));
  CRoArchive::SetLibraryMask(0);
  CRoArchive a;
  a.SetExtractFolder(Tmp().c_str());
  ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
  EXPECT_EQ(a.IsOpened(), 6);
  // Only stored and deflated members, no folders.
  EXPECT_EQ(MemberNames(a), (std::vector<std::string>{"s.txt", "d.txt", "desc.txt", "descd.txt", "bad.txt", "cut.txt"}));
  CStringArray results;
  for (const auto& [name, data] : {std::pair<const char*, std::string>{"s.txt", "stored"},
                                   {"d.txt", Drawing()},
                                   {"desc.txt", "sizes after the data"},
                                   {"descd.txt", Drawing()}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(a.ExtractFile(name, &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), data);
  }
  // Damaged data never come out as a member.
  for (const char* name : {"bad.txt", "cut.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(a.ExtractFile(name, &results, 0), CRoArchive::kExtractFailed);
    EXPECT_EQ(results.GetSize(), 0);
  }
  CRoZipExpand zip;
  ASSERT_EQ(zip.Open(path.c_str()), 0);
  EXPECT_EQ(zip.Extract(5, (Tmp() + "/").c_str()), -3);
  EXPECT_EQ(zip.Extract(6, (Tmp() + "/").c_str()), Z_BUF_ERROR - 1000);
  // Without zlib deflated members fail; stored ones still extract.
  CRoZipExpand::SetZlibLibrary(Path("no-zlib.so").c_str());
  EXPECT_EQ(zip.Extract(1, (Tmp() + "/").c_str()), -1001);
  EXPECT_EQ(zip.Extract(0, (Tmp() + "/").c_str()), 0);
  EXPECT_FALSE(IsFile(Tmp() + "/cut.txt"));
  EXPECT_FALSE(IsFile(Tmp() + "/bad.txt"));
}

// A member that fails to come out leaves a file already at its target as it was.
TEST_F(ArchiveLimitsTest, ZipReaderFailureKeepsAnExistingTarget) {
  ArcMember invalid = Deflated("invalid.txt", "never");
  invalid.packed = std::string(4, '\xff');  // a reserved block type
  ArcMember damaged{"bad.txt", "checked"};
  damaged.badCrc = true;
  const std::string path = Write("k.zip", brask_test::WriteStoredZip({invalid, damaged, {"good.txt", "new"}}));
  CRoZipExpand zip;
  ASSERT_EQ(zip.Open(path.c_str()), 0);
  const std::string target = Tmp() + "/kept.txt";
  WriteFile(target, "an earlier, longer copy");
  EXPECT_EQ(zip.Extract(0, target.c_str()), Z_DATA_ERROR - 1000);
  EXPECT_EQ(ReadFile(target), "an earlier, longer copy");
  EXPECT_EQ(zip.Extract(1, target.c_str()), -3);
  EXPECT_EQ(ReadFile(target), "an earlier, longer copy");
  EXPECT_EQ(EntriesBelow(Tmp()), (std::vector<std::string>{"./kept.txt"})) << "no partial file is left";
  ASSERT_EQ(zip.Extract(2, target.c_str()), 0);
  EXPECT_EQ(ReadFile(target), "new");
  // A name as long as the file system allows still comes out.
  const std::string longest = Tmp() + "/" + std::string(251, 'n') + ".txt";
  ASSERT_EQ(zip.Extract(2, longest.c_str()), 0);
  EXPECT_EQ(ReadFile(longest), "new");
}

// ---- limits ----

TEST_F(ArchiveLimitsTest, BombsAreRefusedBeforeTheyAreWritten) {
  roarc::ProcessLimits().ratioFloor = 1 << 20;
  roarc::ProcessLimits().maxRatio = 100;
  const ArcMember honest = Deflated("honest.bin", std::string(8 << 20, '\0'));  // says 8 MiB from 8 KiB
  ArcMember liar = honest;  // says 1000 bytes
  liar.name = "liar.bin";
  liar.declaredSize = 1000;
  ArcMember silent = honest;  // says nothing
  silent.name = "silent.bin";
  silent.declaredSize = 0;
  ArcMember bigStored{"big.bin", std::string(3 << 20, 'b')};  // beyond the member limit
  struct Case {
    const char* name;
    ArcMember member;
    int code;
  } const cases[] = {
      {"honest", honest, roarc::kErrTooLarge},
      {"liar", liar, roarc::kErrTooLarge},
      {"silent", silent, roarc::kErrTooLarge},
      {"big", bigStored, roarc::kErrTooLarge},
  };
  roarc::ProcessLimits().maxMemberSize = 2 << 20;
  for (const Case& c : cases) {
    const std::string path = Write(std::string(c.name) + ".zip", brask_test::WriteStoredZip({c.member}));
    for (const int mask : {-1, 0}) {  // through libarchive, then through the ZIP reader
      SCOPED_TRACE(std::string(c.name) + (mask ? " library" : " reader"));
      CRoArchive::SetLibraryMask(mask);
      CRoArchive a;
      a.SetExtractFolder(Tmp().c_str());
      ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
      CStringArray results;
      EXPECT_EQ(a.ExtractFile(c.member.name.c_str(), &results, 0), c.code);
      EXPECT_EQ(results.GetSize(), 0);
      EXPECT_TRUE(EntriesBelow(a.GetExtractFolder(0)).empty());
    }
  }
}

TEST_F(ArchiveLimitsTest, NoRoomOnTheDiskRefusesTheMember) {
  roarc::ProcessLimits().spareSpace = UINT64_MAX / 2;  // more than any disk has
  const std::string path = Write("room.zip", brask_test::WriteStoredZip({{"a.txt", "a"}}));
  for (const int mask : {-1, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    EXPECT_EQ(a.ExtractFile("a.txt", &results, 0), roarc::kErrDiskSpace);
    EXPECT_TRUE(EntriesBelow(a.GetExtractFolder(0)).empty());
  }
}

TEST_F(ArchiveLimitsTest, DevicesFifosSocketsAndLinksAreRefusedByBothReaders) {
  // Made on Unix with these kinds; none is written, not even as a plain file.
  const std::pair<const char*, uint32_t> kinds[] = {{"fifo", S_IFIFO | 0644},
                                                    {"device", S_IFCHR | 0644},
                                                    {"block", S_IFBLK | 0644},
                                                    {"socket", S_IFSOCK | 0644},
                                                    {"link", S_IFLNK | 0777}};
  for (const auto& [name, mode] : kinds) {
    ArcMember m{name, "/etc/passwd"};
    m.unixMode = mode;
    const std::string path = Write(std::string(name) + ".zip", brask_test::WriteStoredZip({{"plain.txt", "p"}, m}));
    for (const int mask : {-1, 0}) {
      SCOPED_TRACE(std::string(name) + (mask ? " library" : " reader"));
      CRoArchive::SetLibraryMask(mask);
      CRoArchive a;
      a.SetExtractFolder(Tmp().c_str());
      ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
      CStringArray results;
      EXPECT_EQ(a.ExtractFile(name, &results, 0), roarc::kErrUnsafeName);
      EXPECT_EQ(results.GetSize(), 0);
      EXPECT_TRUE(EntriesBelow(a.GetExtractFolder(0)).empty());
      // The plain member beside it still comes out.
      ASSERT_EQ(a.ExtractFile("plain.txt", &results, 0), 0);
      EXPECT_EQ(ReadFile(results[0].GetString()), "p");
    }
  }
  // The same mode bits from a host other than Unix are no kind at all.
  ArcMember dos{"dos.txt", "d"};
  dos.unixMode = S_IFIFO | 0644;
  std::string bytes = brask_test::WriteStoredZip({dos});
  const size_t central = bytes.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  bytes[central + 5] = 0;  // made by MS-DOS
  const std::string path = Write("dos.zip", bytes);
  for (const int mask : {-1, 0}) {
    SCOPED_TRACE(mask ? "library" : "reader");
    CRoArchive::SetLibraryMask(mask);
    CRoArchive a;
    a.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("dos.txt", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), "d");
  }
}

// Real bombs and lying sizes under the limits a user runs with: refused with
// the too-large code before or while the member is written, by both readers,
// and nothing stays in or beside the extraction folder.
TEST_F(ArchiveLimitsTest, BombsAndMembersLongerThanTheyDeclareAreRefusedUnderTheDefaultLimits) {
  const roarc::Limits defaults;
  ASSERT_EQ(roarc::ProcessLimits().maxRatio, defaults.maxRatio);
  const std::string zeros(32 << 20, '\0');  // 32 MiB deflate to about 32 KiB
  ArcMember bomb = Deflated("bomb.bin", zeros);
  ArcMember liar = bomb;  // expands far beyond the 4 KiB it declares
  liar.name = "liar.bin";
  liar.declaredSize = 4096;
  ArcMember huge = Deflated("huge.bin", std::string(4096, '\0'));  // a small file declaring almost 4 GiB
  huge.name = "huge.bin";
  huge.declaredSize = 0xFFFFFFF0;
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += std::to_string(i * 7919) + " ";
  ArcMember longer = Deflated("longer.txt", text);  // a little longer than it declares
  longer.declaredSize = static_cast<int64_t>(text.size()) - 100;
  // libarchive stops at the declared size and finds the rest of the stream damaged.
  const std::pair<ArcMember, int> cases[] = {
      {bomb, roarc::kErrTooLarge}, {liar, roarc::kErrTooLarge}, {huge, roarc::kErrTooLarge}, {longer, roarc::kErrBroken}};
  for (const auto& [m, libraryCode] : cases) {
    const std::string path = Write(m.name + ".zip", brask_test::WriteStoredZip({m}));
    for (const int mask : {-1, 0}) {
      SCOPED_TRACE(m.name + (mask ? " library" : " reader"));
      const std::vector<std::string> outside = EntriesBelow(Path(""));
      CRoArchive::SetLibraryMask(mask);
      {
        CRoArchive a;
        a.SetExtractFolder(Tmp().c_str());
        ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
        CStringArray results;
        EXPECT_EQ(a.ExtractFile(m.name.c_str(), &results, 0), mask ? libraryCode : roarc::kErrTooLarge);
        EXPECT_EQ(results.GetSize(), 0);
        EXPECT_TRUE(EntriesBelow(a.GetExtractFolder(0)).empty());
      }
      EXPECT_EQ(EntriesBelow(Path("")), outside);
    }
  }
}

// Names that lead out of the extraction folder, through both readers: one
// that climbs with ".." lands by its remaining name inside the working
// folder; an absolute name, a drive letter or a name of no file is refused.
TEST_F(ArchiveLimitsTest, NamesLeadingOutStayInsideOrAreRefusedByBothReaders) {
  const struct {
    std::string name;
    const char* landed;  // null: refused
  } cases[] = {{"../up.txt", "up.txt"},  {"d/../../up.txt", "up.txt"}, {"..\\back.txt", "back.txt"},
               {Path("abs.txt"), nullptr}, {"C:/win.txt", nullptr},      {"d/..", nullptr}};
  for (const auto& c : cases) {
    const std::string path = Write("out.zip", brask_test::WriteStoredZip({{c.name, "x"}}));
    for (const int mask : {-1, 0}) {
      SCOPED_TRACE(c.name + (mask ? " library" : " reader"));
      const std::vector<std::string> outside = EntriesBelow(Path(""));
      CRoArchive::SetLibraryMask(mask);
      {
        CRoArchive a;
        a.SetExtractFolder(Tmp().c_str());
        if (a.OpenArchive(nullptr, path.c_str(), 0) != 1) continue;  // refused whole
        CStringArray results;
        const int code = a.ExtractFile(static_cast<const char*>(nullptr), &results, 0);
        if (c.landed == nullptr) {
          EXPECT_EQ(code, roarc::kErrUnsafeName);
          EXPECT_EQ(results.GetSize(), 0);
          EXPECT_TRUE(EntriesBelow(a.GetExtractFolder(0)).empty());
        } else {
          EXPECT_EQ(code, 0);
          ASSERT_EQ(results.GetSize(), 1);
          EXPECT_EQ(std::string(results[0].GetString()), std::string(a.GetExtractFolder(0)) + c.landed);
        }
      }
      EXPECT_EQ(EntriesBelow(Path("")), outside);
    }
  }
  EXPECT_FALSE(IsFile(Path("abs.txt")));
  EXPECT_FALSE(IsFile(Path("up.txt")));
}

TEST_F(ArchiveLimitsTest, SevenZipWithEncryptedHeadersOpensToNothing) {
  REQUIRE_TOOL("7zz");
  ASSERT_TRUE(RunIn(Path("src"), "7zz a -bd -pgeheim -mhe=on ../hidden.7z d/x.zpw"));
  EXPECT_EQ(CRoArchive::CheckArchiveType(Path("hidden.7z").c_str()), 3);
  CRoArchive a;
  a.SetExtractFolder(Tmp().c_str());
  a.SetPassword("geheim");
  EXPECT_EQ(a.OpenArchive(nullptr, Path("hidden.7z").c_str(), 0), 0);
  EXPECT_EQ(a.IsOpened(), 0);
  CStringArray results;
  EXPECT_EQ(a.ExtractFile("d/x.zpw", &results, 99), -1);
  EXPECT_TRUE(EntriesBelow(Tmp()).empty());
}

// ---- progress and stop ----

// Presses the stop button of the progress window once enough is written.
class StoppingArchive : public CRoArchive {
 public:
  uint64_t stopAt = UINT64_MAX;
  uint64_t lastWritten = 0;
  int steps = 0;
  std::string caption;

 protected:
  void OnExtractProgress(CRoDlgProgress* dlg, uint64_t written) override {
    ++steps;
    lastWritten = written;
    brask::ui::ProgressWindow* window = dlg->GetWindow();
    caption = window->GetCaption();
    if (written < stopAt || pressed_) return;
    pressed_ = true;
    window->Press(1);
    // The window takes the press on its own thread; the next step sees it.
    for (int i = 0; i < 5000 && window->IsControlEnabled(1); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  bool pressed_ = false;
};

TEST_F(ArchiveLimitsTest, LargeExtractionsRunUnderProgressAndStopLeavesNothing) {
  roarc::ProcessLimits().progressFrom = 1 << 20;
  const std::string part(3 << 20, 'p');
  const std::string path = Write("large.zip", brask_test::WriteStoredZip({{"a.bin", part}, {"b.bin", part}}));
  const std::string small = Write("small.zip", brask_test::WriteStoredZip({{"c.bin", "c"}}));
  for (const int mask : {-1, 0}) {
    SCOPED_TRACE(mask);
    CRoArchive::SetLibraryMask(mask);
    {  // whole: the window followed it
      StoppingArchive a;
      a.SetExtractFolder(Tmp().c_str());
      ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
      CStringArray results;
      ASSERT_EQ(a.ExtractFile(static_cast<const char*>(nullptr), &results, 0), 0);
      EXPECT_EQ(results.GetSize(), 2);
      EXPECT_GT(a.steps, 1);
      EXPECT_EQ(a.lastWritten, 2 * part.size());
      EXPECT_EQ(a.caption, "書庫ファイルの展開");
    }
    {  // stopped in the first member: nothing stays
      StoppingArchive a;
      a.stopAt = 1 << 20;
      a.SetExtractFolder(Tmp().c_str());
      ASSERT_EQ(a.OpenArchive(nullptr, path.c_str(), 0), 1);
      CStringArray results;
      EXPECT_EQ(a.ExtractFile(static_cast<const char*>(nullptr), &results, 0), roarc::kErrUserCancel);
      EXPECT_EQ(results.GetSize(), 0);
      EXPECT_LT(a.lastWritten, part.size());
      EXPECT_TRUE(EntriesBelow(a.GetExtractFolder(0)).empty());
    }
    {  // small: no window
      StoppingArchive a;
      a.SetExtractFolder(Tmp().c_str());
      ASSERT_EQ(a.OpenArchive(nullptr, small.c_str(), 0), 1);
      CStringArray results;
      ASSERT_EQ(a.ExtractFile("c.bin", &results, 0), 0);
      EXPECT_EQ(a.steps, 0);
    }
  }
}

// ---- folders of killed runs ----

TEST_F(ArchiveLimitsTest, FoldersThatKilledRunsLeftGoAtTheNextStart) {
  // What a killed extraction leaves: a working folder nobody holds, with a partial member.
  auto abandon = [&](const std::string& parent, const char* name, bool old) {
    const std::string folder = parent + "/" + name;
    ::mkdir(folder.c_str(), 0700);
    WriteFile(folder + "/half.zpw", "partial");
    if (old) {
      const struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ::utimes(folder.c_str(), times);
    }
    return folder;
  };
  const std::string dead = abandon(Tmp(), "Arch-dead01", true);
  const std::string fresh = abandon(Tmp(), "Arch-fresh1", false);  // may be a run just starting
  const std::string other = abandon(Tmp(), "Other-old01", true);   // not ours
  const std::string path = Write("p.zip", brask_test::WriteStoredZip({{"a.zpw", "a"}}));
  CRoArchive live;
  live.SetExtractFolder(Tmp().c_str());
  ASSERT_EQ(live.OpenArchive(nullptr, path.c_str(), 0), 1);
  CStringArray results;
  ASSERT_EQ(live.ExtractFile("a.zpw", &results, 0), 0);
  const struct timeval times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  std::string liveFolder = live.GetExtractFolder(0);
  liveFolder.pop_back();
  ::utimes(liveFolder.c_str(), times);
  // The first extraction of this process already cleared the dead one.
  EXPECT_FALSE(IsFile(dead + "/half.zpw"));
  abandon(Tmp(), "Arch-dead02", true);
  EXPECT_EQ(CRoArchive::RemoveAbandonedFolders(Tmp().c_str()), 1);
  EXPECT_FALSE(IsFile(Tmp() + "/Arch-dead02/half.zpw"));
  EXPECT_TRUE(IsFile(fresh + "/half.zpw"));
  EXPECT_TRUE(IsFile(other + "/half.zpw"));
  EXPECT_TRUE(IsFile(results[0].GetString()));
  // The program's start clears the temporary folder the same way.
  const std::string temp = roGetTempPath().GetString();
  const std::string startDead = abandon(temp.substr(0, temp.size() - 1), "Arch-start1", true);
  roGetCommandManager()->InitInstance();
  EXPECT_FALSE(IsFile(startDead + "/half.zpw"));
}

// ---- without libarchive ----

TEST_F(ArchiveLimitsTest, WithoutLibarchiveZipAndCabinetsFallBackToTheReaders) {
  ASSERT_TRUE(roarc::LibraryLoaded());
  EXPECT_EQ(CRoArchive::GetLibraryMask(), 0x3E);
  EXPECT_FALSE(roarc::BindLibrary(Path("no-libarchive.so").c_str()));
  EXPECT_FALSE(roarc::LibraryLoaded());
  EXPECT_EQ(CRoArchive::GetLibraryMask(), 0);
  EXPECT_STREQ(CRoArchive::CanHandle(), ".zip;.cab");
  const std::string zip = Write("k.zip", brask_test::WriteStoredZip({{"k/a.zpw", Drawing()}}));
  EXPECT_EQ(CRoArchive::CheckArchiveType(zip.c_str()), 2);
  CRoArchive a;
  a.SetExtractFolder(Tmp().c_str());
  ASSERT_EQ(a.OpenArchive(nullptr, zip.c_str(), 0), 1);
  EXPECT_EQ(a.IsOpened(), 6);
  CStringArray results;
  ASSERT_EQ(a.ExtractFile("k/a.zpw", &results, 0), 0);
  EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
  CRoCabExpand cab;
  EXPECT_EQ(cab.Open(zip.c_str()), -3);
  if (ToolFor("gcab", "n.cab")) {
    ASSERT_TRUE(RunIn(Path("src"), "gcab -cz ../n.cab d/x.zpw"));
    EXPECT_EQ(CRoArchive::CheckArchiveType(Path("n.cab").c_str()), 4);
    CRoArchive c;
    c.SetExtractFolder(Tmp().c_str());
    ASSERT_EQ(c.OpenArchive(nullptr, Path("n.cab").c_str(), 0), 1);
    EXPECT_EQ(c.IsOpened(), 7);
    ASSERT_EQ(c.ExtractFile("d/x.zpw", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
  }
  if (ToolFor("7zz", "n.7z")) {
    ASSERT_TRUE(RunIn(Path("src"), "7zz a -bd ../n.7z d/x.zpw"));
    CRoArchive s;
    EXPECT_EQ(s.OpenArchive(nullptr, Path("n.7z").c_str(), 0), 0);
  }
}

}  // namespace
}  // namespace archive_test
