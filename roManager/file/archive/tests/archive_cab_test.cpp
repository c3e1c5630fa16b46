// Tests roManager/file/archive/RoZipExpand.cpp (the cabinet reader: the format
// read without libarchive, stored and MSZIP folders, its error numbers) and
// RoArchive.cpp (cabinets through that reader when no library reads them).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <string>
#include <vector>

#include "ArchiveTestEnv.h"
#include "file/archive/RoArchive.h"
#include "file/archive/RoZipExpand.h"

namespace archive_test {
namespace {

using brask_test::Bytes;
using brask_test::Put16;
using brask_test::Put32;

uint32_t CabSum(const std::string& p, uint32_t seed) {
  uint32_t sum = seed;
  size_t i = 0;
  for (; i + 4 <= p.size(); i += 4)
    sum ^= uint32_t(uint8_t(p[i])) | uint32_t(uint8_t(p[i + 1])) << 8 | uint32_t(uint8_t(p[i + 2])) << 16 |
           uint32_t(uint8_t(p[i + 3])) << 24;
  uint32_t tail = 0;
  for (; i < p.size(); ++i) tail = tail << 8 | uint8_t(p[i]);
  return sum ^ tail;
}

// A block deflated with the 32 KiB before it as its dictionary, as MSZIP does.
std::string MsZipBlock(const std::string& block, const std::string& history) {
  z_stream z = {};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  if (!history.empty())
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(history.data()), static_cast<uInt>(history.size()));
  std::string out(deflateBound(&z, block.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.data()));
  z.avail_in = static_cast<uInt>(block.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return "CK" + out;
}

// An LZX stream of one uncompressed block: no call translation, the block's
// type and length, padding to a word, the three repeated offsets, the bytes
// and a pad byte to a word. Words are little-endian, read from the top bit.
std::string LzxStoredBlock(const std::string& raw) {
  const uint32_t bits = (3u << 28) | (static_cast<uint32_t>(raw.size()) << 4);
  std::string out;
  for (uint32_t word : {bits >> 16, bits & 0xFFFFu}) {
    out += static_cast<char>(word & 0xFF);
    out += static_cast<char>(word >> 8);
  }
  for (int r = 0; r < 3; ++r) out += std::string("\x01\0\0\0", 4);
  out += raw;
  if (raw.size() % 2 != 0) out += '\0';
  return out;
}

struct CabMember {
  std::string name;  // bytes as stored
  std::string data;
  uint16_t attributes = 0x20;
  uint16_t folder = 0;  // 0xFFFD and above: continued in another cabinet
};

struct CabOptions {
  uint16_t type = 0;         // 0 stored, 1 MSZIP, 0x1003 LZX (one frame); others are written stored but marked so
  bool reserve = false;      // reserved areas in the header, folders and data blocks
  bool damageBlock = false;  // a byte of the second block flipped after its checksum (without sums: its "CK")
  size_t truncate = 0;       // bytes cut from the end
  bool noSums = false;       // blocks without checksums
};

// One folder of every member's data in 32 KiB blocks.
Bytes WriteCab(const std::vector<CabMember>& members, const CabOptions& opt = {}) {
  std::string all;
  for (const CabMember& m : members) all += m.data;
  std::string blocks, history;
  uint16_t count = 0;
  const uint8_t dataReserve = opt.reserve ? 3 : 0;
  for (size_t at = 0; at < all.size() || count == 0; at += 32768, ++count) {
    const std::string raw = all.substr(at, 32768);
    std::string packed = opt.type == 1 ? MsZipBlock(raw, history) : opt.type == 0x1003 ? LzxStoredBlock(raw) : raw;
    history += raw;
    if (history.size() > 32768) history.erase(0, history.size() - 32768);
    Bytes sizes;
    Put16(sizes, static_cast<uint32_t>(packed.size()));
    Put16(sizes, static_cast<uint32_t>(raw.size()));
    const uint32_t sum = CabSum(sizes, CabSum(packed, 0));
    if (opt.damageBlock && count == 1) packed[opt.noSums ? 0 : packed.size() / 2] ^= 0x5A;
    Put32(blocks, opt.noSums ? 0 : sum);
    blocks += sizes + std::string(dataReserve, 'r') + packed;
    if (all.empty()) break;
  }
  const uint32_t header = 36 + (opt.reserve ? 4 + 6 : 0);
  const uint32_t folderSize = 8 + (opt.reserve ? 2 : 0);
  const uint32_t filesAt = header + folderSize;
  Bytes files;
  uint32_t offset = 0;
  for (const CabMember& m : members) {
    Put32(files, static_cast<uint32_t>(m.data.size()));
    Put32(files, offset);
    Put16(files, m.folder);
    Put16(files, ((2021u - 1980u) << 9) | (3u << 5) | 14u);  // 2021-03-14
    Put16(files, (9u << 11) | (26u << 5) | 26u);             // 09:26:52
    Put16(files, m.attributes);
    files += m.name + std::string(1, '\0');
    offset += static_cast<uint32_t>(m.data.size());
  }
  const uint32_t dataAt = filesAt + static_cast<uint32_t>(files.size());
  Bytes out = "MSCF";
  Put32(out, 0);
  Put32(out, dataAt + static_cast<uint32_t>(blocks.size()));
  Put32(out, 0);
  Put32(out, filesAt);
  Put32(out, 0);
  out += '\x03';
  out += '\x01';
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, opt.reserve ? 4 : 0);
  Put16(out, 0x1234);
  Put16(out, 0);
  if (opt.reserve) {
    Put16(out, 6);
    out += '\x02';
    out += static_cast<char>(dataReserve);
    out += std::string(6, 'h');
  }
  Put32(out, dataAt);
  Put16(out, count);
  Put16(out, opt.type);
  if (opt.reserve) out += "ff";
  out += files + blocks;
  if (opt.truncate > 0) out.resize(out.size() - opt.truncate);
  return out;
}

// Data that repeats beyond a block, so that MSZIP blocks refer to the ones before.
std::string Spread(size_t n, unsigned seed) {
  std::string s;
  std::string unit;
  for (unsigned v = seed; unit.size() < 5000; v = v * 1103515245u + 12345u) unit += static_cast<char>(v >> 16);
  while (s.size() < n) s += unit;
  s.resize(n);
  return s;
}

using CabinetTest = ArchiveReaderTest;

TEST_F(CabinetTest, StoredAndMsZipFoldersListAndExtractThroughTheReader) {
  // Members across block boundaries: the second starts inside the first block
  // and ends three blocks on.
  const std::vector<CabMember> members = {{"first.txt", Spread(20000, 1)},
                                          {"d\\x.zpw", Spread(90000, 2), 0x21},
                                          {"last.bin", Spread(7, 3)},
                                          {"empty.txt", ""}};
  struct Case {
    const char* name;
    CabOptions opt;
  };
  const Case cases[] = {{"stored", {}}, {"MSZIP", {1}}, {"MSZIP with reserved areas", {1, true}}};
  CRoArchive::SetLibraryMask(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cab = Write("a.cab", WriteCab(members, c.opt));
    CRoArchive a;
    ASSERT_EQ(a.SetExtractFolder(Tmp().c_str()), 1);
    ASSERT_EQ(a.OpenArchive(nullptr, cab.c_str(), 0), 1);
    EXPECT_EQ(a.IsOpened(), 7);
    std::vector<std::string> names;
    CRoArchive::_tagINDIVIDUALINFO info;
    for (int r = a.FindFile("*.*", &info); r == 0; r = a.FindNextFileA(&info)) names.push_back(info.szFileName);
    EXPECT_EQ(names, (std::vector<std::string>{"first.txt", "d/x.zpw", "last.bin", "empty.txt"}));
    CStringArray results;
    CStringArray none;
    ASSERT_EQ(a.ExtractFile(none, &results, 0), 0);
    ASSERT_EQ(results.GetSize(), 4);
    for (size_t i = 0; i < members.size(); ++i) EXPECT_EQ(ReadFile(results[int(i)].GetString()), members[i].data) << i;
    // The member's time and its read-only attribute.
    struct stat st = {};
    ASSERT_EQ(::stat(results[1].GetString(), &st), 0);
    struct tm tm = {};
    ::localtime_r(&st.st_mtime, &tm);
    EXPECT_EQ(std::vector<int>({tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec}),
              std::vector<int>({2021, 3, 14, 9, 26, 52}));
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat(results[0].GetString(), &st), 0);
    EXPECT_NE(st.st_mode & 0200, 0u);
  }
}

// LZX folders are expanded through the cabinet library; without it they fail
// and leave no file.
TEST_F(CabinetTest, LzxFoldersExtractThroughTheCabinetLibrary) {
  const std::vector<CabMember> members = {{"a.txt", Spread(1001, 6)}, {"d\\b.bin", Spread(3000, 7)}};
  const std::string cab = Write("l.cab", WriteCab(members, {0x1003}));
  CRoCabExpand reader;
  ASSERT_EQ(reader.Open(cab.c_str()), 0);
  ASSERT_EQ(reader.GetCount(), 2);
  if (!LibraryFor("libmspack.so.0", "LZX cabinets")) return;
  for (int i = 0; i < 2; ++i) {
    const std::string target = Tmp() + "/lzx" + std::to_string(i);
    ASSERT_EQ(reader.Extract(i, target.c_str()), 0) << i;
    EXPECT_EQ(ReadFile(target), members[size_t(i)].data) << i;
  }
  CRoCabExpand::SetCabinetLibrary(Path("no-mspack.so").c_str());
  const std::string target = Tmp() + "/none";
  EXPECT_EQ(reader.Extract(0, target.c_str()), 1006);
  EXPECT_FALSE(IsFile(target));
  CRoCabExpand::SetCabinetLibrary(nullptr);
}

TEST_F(CabinetTest, ReaderCodesAndFailuresLeaveNoFile) {
  // b.txt runs through blocks 0 to 2; a.txt lies in block 0 alone.
  const std::vector<CabMember> members = {{"a.txt", Spread(30000, 4)}, {"b.txt", Spread(60000, 5)}};
  CRoCabExpand reader;
  EXPECT_EQ(reader.Open(nullptr), -1);
  EXPECT_EQ(reader.Open(Path("missing.cab").c_str()), -2);
  EXPECT_EQ(reader.Open(Write("zip.cab", brask_test::WriteStoredZip({{"a", "a"}})).c_str()), -3);
  EXPECT_EQ(reader.Open(Write("short.cab", "MSCF").c_str()), -3);

  struct Case {
    const char* name;
    std::vector<CabMember> members;
    CabOptions opt;
    int member;
    int code;
  };
  const std::vector<CabMember> continued = {{"a.txt", "abc", 0x20, 0xFFFD}};
  const Case cases[] = {
      {"stored bytes marked LZX", members, {3}, 0, 1004},
      {"a damaged block (checksum)", members, {0, false, true}, 1, 1004},
      {"an MSZIP block without its mark", members, {1, false, true, 0, true}, 1, 1004},
      {"data cut short", members, {1, false, false, 1000}, 1, 1004},
      {"continued from another cabinet", continued, {}, 0, 1001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cab = Write("c.cab", WriteCab(c.members, c.opt));
    ASSERT_EQ(reader.Open(cab.c_str()), 0);
    const std::string target = Tmp() + "/out.bin";
    WriteFile(target, "an older file");
    EXPECT_EQ(reader.Extract(c.member, target.c_str()), c.code);
    EXPECT_FALSE(IsFile(target));
  }
  // The first member ends before the damage and still comes out.
  ASSERT_EQ(reader.Open(Write("d.cab", WriteCab(members, {1, false, true})).c_str()), 0);
  ASSERT_EQ(reader.Extract(0, (Tmp() + "/").c_str()), 0);
  EXPECT_EQ(ReadFile(Tmp() + "/a.txt"), members[0].data);
  EXPECT_EQ(reader.Extract(2, (Tmp() + "/x").c_str()), -1);
  EXPECT_EQ(reader.Extract(0, nullptr), -1);
  EXPECT_EQ(reader.Extract(0, Path("no/such/folder/a.txt").c_str()), -2);
  // Without zlib MSZIP folders fail; stored ones still extract.
  CRoZipExpand::SetZlibLibrary(Path("no-zlib.so").c_str());
  EXPECT_EQ(reader.Extract(0, (Tmp() + "/z.txt").c_str()), 1007);
  ASSERT_EQ(reader.Open(Write("s.cab", WriteCab(members)).c_str()), 0);
  EXPECT_EQ(reader.Extract(1, (Tmp() + "/s.txt").c_str()), 0);
  EXPECT_EQ(ReadFile(Tmp() + "/s.txt"), members[1].data);
}

TEST_F(CabinetTest, CabinetsMadeByGcabReadThroughTheReader) {
  if (!ToolFor("gcab", "gcab cabinets")) return;
  WriteFile(Path("src/big.bin"), Spread(100000, 6));
  CRoArchive::SetLibraryMask(0);
  for (const char* option : {"-c", "-cz"}) {
    SCOPED_TRACE(option);
    ASSERT_TRUE(RunIn(Path("src"), std::string("rm -f ../g.cab && gcab ") + option + " ../g.cab d/x.zpw big.bin"));
    CRoArchive a;
    ASSERT_EQ(a.SetExtractFolder(Tmp().c_str()), 1);
    ASSERT_EQ(a.OpenArchive(nullptr, Path("g.cab").c_str(), 0), 1);
    EXPECT_EQ(a.IsOpened(), 7);
    CStringArray results;
    ASSERT_EQ(a.ExtractFile("BIG.BIN", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), Spread(100000, 6));
    ASSERT_EQ(a.ExtractFile("d/x.zpw", &results, 0), 0);
    EXPECT_EQ(ReadFile(results[0].GetString()), Drawing());
  }
}

}  // namespace
}  // namespace archive_test
