// Tests kernel/base/RoFileVersion.cpp.
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MiniElfLibrary.h"
#include "ScratchDir.h"
#include "afx/afxstr.h"
#include "base/RoFileVersion.h"
#include "win/winmodule.h"
#include "win/winversion.h"

// The test program's own version keys.
BRASK_VERSION_RECORD(VFT_APP, (7, 3, 1, 4), (7, 3, 0, 0), {"ProductName", "図面テスト"},
                     {"QoPluginVersion", "4.2"});

namespace file_version_test {

std::string SelfPath() {
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, n);
}

// A minimal ELF file holding a version record of our own.
struct ElfImage : brask_test::MiniElfLibrary {
  ElfImage()
      : MiniElfLibrary(brask::MakeVersionRecord(VFT_DLL, 1, 2, 3, 4, 1, 2, 0, 0, {{"ProductName", "部品"}})) {}
  std::vector<char> Bytes(size_t keep = sizeof(ElfImage)) const { return BytesAs<char>(keep); }
};

class FileVersionTest : public ::testing::Test {
 protected:
  std::string WriteCopy(const std::vector<char>& bytes) {
    EXPECT_TRUE(scratch_.ok());
    const std::string name = scratch_.Path("copy" + std::to_string(++copies_));
    std::ofstream(name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return name;
  }
  brask_test::ScratchDir scratch_{"fileversion"};
  int copies_ = 0;
};

TEST_F(FileVersionTest, ReadsFixedInfoAndValues) {
  CRoFileVersionInfo info(SelfPath().c_str());
  int count = 0;
  const DWORD* list = info.GetLangCodeList(&count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], 0x04B00411u);

  VS_FIXEDFILEINFO fixed{};
  ASSERT_EQ(info.GetFixedInfo(&fixed), 1);
  EXPECT_EQ(fixed.dwSignature, VS_FFI_SIGNATURE);
  EXPECT_EQ(fixed.dwFileVersionMS, (7u << 16) | 3u);
  EXPECT_EQ(fixed.dwFileVersionLS, (1u << 16) | 4u);
  EXPECT_EQ(info.GetFixedInfo(nullptr), 0);

  CString value;
  EXPECT_EQ(info.GetValue("ProductName", 0, &value), 1);
  EXPECT_EQ(value, "図面テスト");
  EXPECT_EQ(info.GetValue("QoPluginVersion", 0x04B00411u, &value), 1);
  EXPECT_EQ(value, "4.2");
  EXPECT_EQ(info.GetValue("QoPluginVersion", 0x04E40409u, &value), 0);
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_EQ(info.GetValue("NoSuchKey", 0, &value), 0);
  EXPECT_EQ(info.GetValue(nullptr, 0, &value), 0);
  EXPECT_EQ(info.GetValue("ProductName", 0), 1);

  info.Detach();
  EXPECT_TRUE(info.GetPath().IsEmpty());
  EXPECT_EQ(info.GetValue("ProductName", 0, &value), 0);
  EXPECT_EQ(info.GetFixedInfo(&fixed), 0);
}

TEST_F(FileVersionTest, FilesWithoutVersionInformation) {
  CRoFileVersionInfo info;
  CString value = "stale";
  EXPECT_EQ(info.Attach(""), 0);
  EXPECT_EQ(info.Attach("/no/such/file"), 0);
  EXPECT_EQ(info.Attach(WriteCopy({'n', 'o', 't', ' ', 'E', 'L', 'F'}).c_str()), 0);
  std::string dir = SelfPath();
  dir = dir.substr(0, dir.find_last_of('/')) + "/resmod/libResTestMod.so";
  EXPECT_EQ(info.Attach(dir.c_str()), 0);
  EXPECT_EQ(info.GetValue("ProductName", 0, &value), 0);
  EXPECT_TRUE(value.IsEmpty());
  int count = -1;
  EXPECT_EQ(info.GetLangCodeList(&count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(FileVersionTest, DamagedRecordsFailCleanly) {
  ElfImage good;
  {
    CRoFileVersionInfo info;
    ASSERT_EQ(info.Attach(WriteCopy(good.Bytes()).c_str()), 1);
    CString value;
    EXPECT_EQ(info.GetValue("productname", 0, &value), 1);
    EXPECT_EQ(value, "部品");
  }

  std::vector<std::pair<const char*, std::vector<char>>> damaged;
  auto add = [&](const char* what, auto change) {
    ElfImage e;
    change(e);
    damaged.emplace_back(what, e.Bytes());
  };
  add("text size beyond the text", [](ElfImage& e) { e.record.textSize = 0xFFFF0000u; });
  add("broken magic", [](ElfImage& e) { e.record.magic ^= 0x55u; });
  add("symbol beyond its section", [](ElfImage& e) { e.sym[1].st_value = 0x1010; });
  add("symbol of another size", [](ElfImage& e) { e.sym[1].st_size = 16; });
  add("section beyond the file", [](ElfImage& e) { e.sh[1].sh_offset = 0x7FFFFFFF; });
  add("string table beyond the file", [](ElfImage& e) { e.sh[3].sh_size = 0xFFFFFFFFFFull; });
  add("name offset beyond the strings", [](ElfImage& e) { e.sym[1].st_name = 0x7FFFFFF0u; });
  add("section headers beyond the file", [](ElfImage& e) { e.eh.e_shoff = 0xFFFFFFFFFFFFull; });
  add("section index beyond the table", [](ElfImage& e) { e.sym[1].st_shndx = 9; });
  damaged.emplace_back("file cut inside the record", good.Bytes(offsetof(ElfImage, record) + 40));
  for (const auto& [what, bytes] : damaged) {
    CRoFileVersionInfo info;
    EXPECT_EQ(info.Attach(WriteCopy(bytes).c_str()), 0) << what;
    CString value;
    EXPECT_EQ(info.GetValue("ProductName", 0, &value), 0) << what;
    VS_FIXEDFILEINFO fixed;
    EXPECT_EQ(info.GetFixedInfo(&fixed), 0) << what;
  }

  // Text without terminators: the record is read, no value is made up.
  ElfImage unterminated;
  unterminated.record.textSize = BRASK_VERSION_TEXT_MAX;
  std::memset(unterminated.record.text, 'A', BRASK_VERSION_TEXT_MAX);
  CRoFileVersionInfo info;
  EXPECT_EQ(info.Attach(WriteCopy(unterminated.Bytes()).c_str()), 1);
  CString value;
  EXPECT_EQ(info.GetValue("ProductName", 0, &value), 0);
  VS_FIXEDFILEINFO fixed{};
  EXPECT_EQ(info.GetFixedInfo(&fixed), 1);
  EXPECT_EQ(fixed.dwFileVersionMS, (1u << 16) | 2u);
}

}  // namespace file_version_test
