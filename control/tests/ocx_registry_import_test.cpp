// Tests control/OcxRegistryImport.cpp: re-rooting registry files below the
// control's settings key, their import into the registry, "?=" names, and the
// re-rooting fuzz target's corpus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "FuzzCorpus.h"
#include "OcxRegistryImport.h"
#include "ScratchDir.h"
#include "win/codepage.h"
#include "win/wincodec.h"
#include "win/winreg.h"

int FuzzOcxReRoot(const uint8_t* data, size_t size);

namespace ocx_registry_import_test {

// UTF-16LE bytes with a byte-order mark, from code page 932 text.
std::string Utf16File(const std::string& cp932) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : brask::MultiByteToUtf16(932, cp932)) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  return bytes;
}

struct ReRootCase {
  const char* name;
  std::string file;
  int result;
  std::string text;  // the whole re-rooted text when accepted
};

TEST(OcxRegistryReRoot, SectionsMoveBelowTheControlKeyOrTheFileIsRefused) {
  const std::string kHead = "REGEDIT4\n\n";
  const std::string kOurs = "[HKEY_CURRENT_USER\\Software\\Brask\\Viewer";
  const ReRootCase cases[] = {
      {"regedit4 with subkey",
       "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Old\\App]\r\n\"a\"=\"1\"\r\n\r\n"
       "[hkey_current_user\\software\\old\\app\\Sub]\r\n\"b\"=dword:00000002",
       ostrel::kRegReRooted,
       kHead + kOurs + "]\n\"a\"=\"1\"\n\n" + kOurs + "\\Sub]\n\"b\"=dword:00000002\n"},
      {"version 5 in UTF-16",
       Utf16File("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Old]\r\n"
                 "\"名前\"=\"図面\"\r\n"),
       ostrel::kRegReRooted, kHead + kOurs + "]\n\"名前\"=\"図面\"\n"},
      {"lines before the first section and sections without a second backslash dropped",
       "; exported\n\"stray\"=\"x\"\n[HKEY_CURRENT_USER\\Software\\Old]\n\"a\"=\"1\"\n[HKEY_USERS]\n\"b\"=\"2\"\n"
       "[HKEY_CURRENT_USER\\Software\\Old\\K]\n\"c\"=\"3\"\n",
       ostrel::kRegReRooted, kHead + kOurs + "]\n\"a\"=\"1\"\n" + kOurs + "\\K]\n\"c\"=\"3\"\n"},
      {"a double-byte root whose trail byte is a backslash",
       "[HKEY_CURRENT_USER\\Software\\表\\x]\n[HKEY_CURRENT_USER\\Software\\表\\x\\y]\n", ostrel::kRegReRooted,
       kHead + kOurs + "]\n" + kOurs + "\\y]\n"},
      {"foreign root", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Old]\n\"a\"=\"1\"\n", ostrel::kRegForeignRoot, ""},
      {"key deletion", "REGEDIT4\n[-HKEY_CURRENT_USER\\Software\\Old]\n", ostrel::kRegForeignRoot, ""},
      {"HKCU outside Software", "[HKEY_CURRENT_USER\\Environment\\X]\n", ostrel::kRegForeignRoot, ""},
      {"second section under another root",
       "[HKEY_CURRENT_USER\\Software\\Old]\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\Software\\Other]\n\"b\"=\"2\"\n",
       ostrel::kRegOtherRoot, ""},
      {"second section only sharing the root's first letters",
       "[HKEY_CURRENT_USER\\Software\\Old]\n[HKEY_CURRENT_USER\\Software\\Older]\n", ostrel::kRegOtherRoot, ""},
      {"a later section under a foreign root",
       "[HKEY_CURRENT_USER\\Software\\Old]\n[HKEY_LOCAL_MACHINE\\Software\\Old]\n", ostrel::kRegForeignRoot, ""},
      {"line of 1023 bytes", "[HKEY_CURRENT_USER\\Software\\Old]\n\"v\"=\"" + std::string(1017, 'x') + "\"\n",
       ostrel::kRegReRooted, kHead + kOurs + "]\n\"v\"=\"" + std::string(1017, 'x') + "\"\n"},
      {"line of 1024 bytes", "[HKEY_CURRENT_USER\\Software\\Old]\n\"v\"=\"" + std::string(1018, 'x') + "\"\n",
       ostrel::kRegLongLine, ""},
      {"long UTF-16 line counted after conversion",
       Utf16File("[HKEY_CURRENT_USER\\Software\\Old]\n\"v\"=\"" + std::string(1002, 'x') + "図図図図図図図図\"\n"),
       ostrel::kRegLongLine, ""},
      {"empty file", "", ostrel::kRegReRooted, kHead},
  };
  for (const ReRootCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = "stale";
    EXPECT_EQ(ostrel::ReRootRegistryText(c.file.data(), c.file.size(), "Brask", "Viewer", &out), c.result);
    EXPECT_EQ(out, c.text);
  }
}

TEST(OcxRegistryReRoot, KeyNamesThatWouldAddSectionsAreRefused) {
  const std::string file = "[HKEY_CURRENT_USER\\Software\\Old]\n\"a\"=\"1\"\n";
  for (const char* key : {"", "a]\n[HKEY_LOCAL_MACHINE\\X", "a\\\\b", "\\a", "a\\", "x\ty"}) {
    SCOPED_TRACE(key);
    std::string out;
    EXPECT_EQ(ostrel::ReRootRegistryText(file.data(), file.size(), "Brask", key, &out), ostrel::kRegBadKey);
    EXPECT_TRUE(out.empty());
  }
  std::string out;
  EXPECT_EQ(ostrel::ReRootRegistryText(file.data(), file.size(), nullptr, "Viewer", &out), ostrel::kRegBadKey);
  // A nested key and a double-byte character whose trail byte is "]" are names like others.
  EXPECT_EQ(ostrel::ReRootRegistryText(file.data(), file.size(), "Brask", "A\\ソー", &out), ostrel::kRegReRooted);
  EXPECT_NE(out.find("[HKEY_CURRENT_USER\\Software\\Brask\\A\\ソー]\n"), std::string::npos);
}

class OcxRegistryImportTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    ::setenv("BRASK_REGISTRY_DIR", Path("reg").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("BRASK_REGISTRY_DIR"); }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
    return Path(name);
  }
  // The value as text, or "(none)" when the key or the value is missing.
  static std::string Value(const char* key, const char* name) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "(none)";
    char buf[64] = {};
    DWORD size = sizeof buf - 1;
    const LSTATUS e = RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(h);
    return e == ERROR_SUCCESS ? std::string(buf) : "(none)";
  }
};

TEST_F(OcxRegistryImportTest, AcceptedFileLandsBelowTheControlKeyOnly) {
  const std::string file =
      Write("a.reg", Utf16File("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Old\\App]\r\n"
                               "\"Mode\"=\"表示\"\r\n[HKEY_CURRENT_USER\\Software\\Old\\App\\Sub]\r\n\"N\"=\"2\"\r\n"));
  ASSERT_EQ(ostrel::ImportRegistryFile(file.c_str(), "Brask", "Viewer"), ostrel::kRegReRooted);
  EXPECT_EQ(Value("Software\\Brask\\Viewer", "Mode"), "表示");
  EXPECT_EQ(Value("Software\\Brask\\Viewer\\Sub", "N"), "2");
  EXPECT_EQ(Value("Software\\Old\\App", "Mode"), "(none)");
}

TEST_F(OcxRegistryImportTest, RefusedFileImportsNothing) {
  const std::string other = Write("b.reg",
                                  "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Old]\n\"a\"=\"1\"\n"
                                  "[HKEY_CURRENT_USER\\Software\\Else]\n\"b\"=\"2\"\n");
  EXPECT_EQ(ostrel::ImportRegistryFile(other.c_str(), "Brask", "Viewer"), ostrel::kRegOtherRoot);
  const std::string badValue = Write("c.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\Old]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n");
  EXPECT_EQ(ostrel::ImportRegistryFile(badValue.c_str(), "Brask", "Viewer"), ostrel::kRegNotImported);
  EXPECT_EQ(Value("Software\\Brask\\Viewer", "a"), "(none)");
  EXPECT_EQ(ostrel::ImportRegistryFile(Path("missing.reg").c_str(), "Brask", "Viewer"), ostrel::kRegUnreadable);
  EXPECT_EQ(ostrel::ImportRegistryFile(Write("empty.reg", "").c_str(), "Brask", "Viewer"), ostrel::kRegUnreadable);
  EXPECT_EQ(ostrel::ImportRegistryFile(nullptr, "Brask", "Viewer"), ostrel::kRegUnreadable);
}

TEST(OcxFileName, Base64NamesDecodeIntoTheBoundedBuffer) {
  const std::string name = "C:\\図面\\a.zpw";
  const std::string encoded = "?=" + brask::Base64Encode(name.data(), name.size());
  std::string out;
  ASSERT_TRUE(ostrel::DecodeOcxFileName(encoded.c_str(), &out));
  EXPECT_EQ(out, name);
  ASSERT_TRUE(ostrel::DecodeOcxFileName("plain.zpw", &out));
  EXPECT_EQ(out, "plain.zpw");
  ASSERT_TRUE(ostrel::DecodeOcxFileName(("?=" + brask::Base64Encode("ab\0cd", 5)).c_str(), &out));
  EXPECT_EQ(out, "ab");
  const std::string fits(519, 'n'), tooLong(520, 'n');
  EXPECT_TRUE(ostrel::DecodeOcxFileName(("?=" + brask::Base64Encode(fits.data(), fits.size())).c_str(), &out));
  EXPECT_EQ(out, fits);
  for (const std::string& bad : {"?=" + brask::Base64Encode(tooLong.data(), tooLong.size()), std::string("?=abc"),
                                 std::string("?=ab*d"), std::string("?=a=bc"), std::string("?=====")}) {
    SCOPED_TRACE(bad.substr(0, 12));
    out = "stale";
    EXPECT_FALSE(ostrel::DecodeOcxFileName(bad.c_str(), &out));
    EXPECT_TRUE(out.empty());
  }
}

TEST(OcxRegistryReRootCorpus, SeedsAndCorpusGoThroughTheTarget) {
  constexpr const char* kCorpus = "control/fuzz/corpus-reroot";
  auto seed = [&](const char* name, const std::string& bytes) {
    brask_test::FeedSeed(FuzzOcxReRoot, kCorpus, name, brask_test::BytesOf(bytes));
  };
  seed("regedit4.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\A\\B]\r\n\"a\"=\"1\"\r\n"
                       "[HKEY_CURRENT_USER\\Software\\A\\B\\C]\r\n@=hex:01,\\\r\n  02\r\n");
  seed("utf16.reg", Utf16File("Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\Software\\表]\r\n"
                              "\"s\"=\"値\"\r\n"));
  seed("foreign.reg", "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\A]\n");
  seed("other-root.reg", "[HKEY_CURRENT_USER\\Software\\A]\n[HKEY_CURRENT_USER\\Software\\B]\n");
  seed("skipped-section.reg", "[HKEY_CURRENT_USER\\Software\\A]\n[X]\n\"v\"=\"1\"\n[HKEY_CLASSES_ROOT]\n");
  seed("no-bracket.reg", "[HKEY_CURRENT_USER\\Software\\A\n\"v\"=\"1\"\n");
  brask_test::ReplayCorpus(FuzzOcxReRoot, kCorpus, 6);
}

}  // namespace ocx_registry_import_test
