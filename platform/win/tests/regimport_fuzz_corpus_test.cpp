// Tests platform/win/winregfile.cpp.
// The registry file import against damaged input: files the export writes,
// hand-written forms and every file of the fuzz target's corpus go through
// the target's entry. With BRASK_WRITE_SEEDS set the seeds are written into
// the corpus folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "FuzzCorpus.h"
#include "ScratchDir.h"
#include "win/winreg.h"

int FuzzRegImport(const uint8_t* data, size_t size);

namespace regimport_fuzz_corpus_test {

constexpr const char* kCorpus = "platform/win/fuzz/corpus-regimport";

class RegImportCorpusTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("BRASK_REGISTRY_DIR"); }
  void Seed(const std::string& name, const std::string& text) {
    brask_test::FeedSeed(FuzzRegImport, kCorpus, name, brask_test::BytesOf(text));
  }
  void Set(HKEY h, const char* name, DWORD type, const std::string& data) {
    ASSERT_EQ(RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size())),
              ERROR_SUCCESS);
  }
};

TEST_F(RegImportCorpusTest, SeedsAndCorpusGoThroughTheImportWithoutFault) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Seed\\子キー", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                            nullptr),
            ERROR_SUCCESS);
  Set(h, "", REG_SZ, std::string("既定\0", 5));
  Set(h, "Path", REG_SZ, std::string("C:\\a\"b\0", 7));
  Set(h, "N", REG_DWORD, std::string("\x1f\0\0\0", 4));
  Set(h, "M", REG_MULTI_SZ, std::string("a\0b\0\0", 5));
  Set(h, "E", REG_EXPAND_SZ, std::string("%TEMP%\0", 7));
  Set(h, "long", REG_BINARY, std::string(120, '\x5C'));
  RegCloseKey(h);
  // Both forms exported before any import: the target empties the registry after each input.
  const std::string v4 = Path("v4.reg"), v5 = Path("v5.reg");
  ASSERT_EQ(brask::RegExportKey(HKEY_CURRENT_USER, "Software\\Seed", v4.c_str(), brask::kRegEdit4), ERROR_SUCCESS);
  ASSERT_EQ(brask::RegExportKey(HKEY_CURRENT_USER, "Software\\Seed", v5.c_str(), brask::kRegEdit5), ERROR_SUCCESS);
  brask_test::FeedSeed(FuzzRegImport, kCorpus, "export-regedit4.reg", brask_test::ReadFileBytes(v4));
  brask_test::FeedSeed(FuzzRegImport, kCorpus, "export-version5-utf16.reg", brask_test::ReadFileBytes(v5));
  // What the import of an export gives is exported again (the target's second step) and matches.
  HKEY back = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Seed", 0, KEY_READ, &back), ERROR_FILE_NOT_FOUND)
      << "the target leaves the registry empty";
  Seed("deletions-and-continued-hex.reg",
       "REGEDIT4\n\n; comment\n[-HKEY_CURRENT_USER\\Software\\Imp\\Gone]\n\n[HKEY_CURRENT_USER\\Software\\Imp]\n"
       "\"old\"=-\n\"bin\"=hex:01,02,\\\n  03\n\"d\"=dword:00000010\n@=\"x\"\n\"t\"=hex(2):41,00\n");
  Seed("utf8-bom.reg", "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n[HKCU\\Software\\U]\r\n"
                       "\"s\"=\"\xE5\x9B\xB3\"\r\n\"m\"=hex(7):61,00,00,00,00,00\r\n");
  Seed("bad-after-good.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n");
  Seed("odd-utf16-string.reg", "Windows Registry Editor Version 5.00\n[HKU\\.x]\n\"s\"=hex(1):41,00,42\n");
  brask_test::ReplayCorpus(FuzzRegImport, kCorpus, 6);
}

}  // namespace regimport_fuzz_corpus_test
