// Tests platform/win/winreg.cpp, winregfile.cpp.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "win/winreg.h"
#include "win/winsys.h"

namespace win_reg_test {

std::string Bytes(const char* p, size_t n) { return std::string(p, n); }

// Each test works on a fresh registry folder.
class WinRegTest : public brask_test::ScratchDirTest {
 protected:
  void SetUp() override {
    ScratchDirTest::SetUp();
    UseFolder(dir_ + "/reg");
  }
  void TearDown() override { ::unsetenv("BRASK_REGISTRY_DIR"); }
  static void UseFolder(const std::string& f) { ::setenv("BRASK_REGISTRY_DIR", f.c_str(), 1); }

  HKEY Create(const char* path, HKEY root = HKEY_CURRENT_USER) {
    HKEY h = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), ERROR_SUCCESS);
    return h;
  }
  static void Set(HKEY h, const char* name, DWORD type, const std::string& data) {
    ASSERT_EQ(RegSetValueExA(h, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), (DWORD)data.size()),
              ERROR_SUCCESS);
  }
  static LONG Get(HKEY h, const char* name, DWORD* type, std::string* data) {
    DWORD size = 0;
    LONG e = RegQueryValueExA(h, name, nullptr, type, nullptr, &size);
    if (e != ERROR_SUCCESS) return e;
    data->assign(size, '\0');
    return RegQueryValueExA(h, name, nullptr, type, reinterpret_cast<LPBYTE>(data->data()), &size);
  }
  static std::vector<std::string> SubKeys(HKEY h) {
    std::vector<std::string> r;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name;
      if (RegEnumKeyExA(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      r.emplace_back(name, cch);
    }
    return r;
  }
  // The whole tree below a key as text: key paths, value names, types and bytes.
  static void Dump(HKEY h, const std::string& path, std::ostringstream* out) {
    char name[1024];
    std::vector<BYTE> data(65536);
    for (DWORD i = 0;; ++i) {
      DWORD cch = sizeof name, cb = (DWORD)data.size(), type = 0;
      if (RegEnumValueA(h, i, name, &cch, nullptr, &type, data.data(), &cb) != ERROR_SUCCESS) break;
      *out << path << " | " << std::string(name, cch) << " | " << type << " | "
           << std::string(reinterpret_cast<char*>(data.data()), cb) << "\n";
    }
    for (const auto& k : SubKeys(h)) {
      HKEY c;
      ASSERT_EQ(RegOpenKeyExA(h, k.c_str(), 0, KEY_READ, &c), ERROR_SUCCESS);
      *out << path << "\\" << k << "\n";
      Dump(c, path + "\\" + k, out);
      RegCloseKey(c);
    }
  }
  static std::string Tree(HKEY root, const char* path) {
    HKEY h;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<missing>";
    std::ostringstream out;
    Dump(h, "", &out);
    RegCloseKey(h);
    return out.str();
  }
  const std::string dir_ = scratch_.path();
};

struct TypedValue {
  const char* name;
  DWORD type;
  std::string data;
};

const std::vector<TypedValue>& AllTypes() {
  static const std::vector<TypedValue> v = {
      {"sz", REG_SZ, Bytes("text\0", 5)},
      {"jp", REG_SZ, std::string("日本語の値") + '\0'},
      {"expand", REG_EXPAND_SZ, Bytes("%TEMP%\\x\0", 9)},
      {"bin", REG_BINARY, Bytes("\x00\x01\xFF\x5C\x00", 5)},
      {"dword", REG_DWORD, Bytes("\x78\x56\x34\x12", 4)},
      {"multi", REG_MULTI_SZ, Bytes("a\0表示\0\0", 8)},
      {"qword", REG_QWORD, Bytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8)},
      {"emptybin", REG_BINARY, std::string()},
      {"", REG_SZ, Bytes("default\0", 8)},
  };
  return v;
}

TEST_F(WinRegTest, EveryValueTypeRoundTrips) {
  HKEY h = Create("Software\\Test");
  for (const auto& v : AllTypes()) Set(h, v.name, v.type, v.data);
  for (const auto& v : AllTypes()) {
    DWORD type = 0;
    std::string data;
    ASSERT_EQ(Get(h, v.name, &type, &data), ERROR_SUCCESS) << v.name;
    EXPECT_EQ(type, v.type) << v.name;
    EXPECT_EQ(data, v.data) << v.name;
  }
  // Buffer rules: too small gives ERROR_MORE_DATA and the size; null data the size.
  char small[3];
  DWORD cb = sizeof small, type = 0;
  EXPECT_EQ(RegQueryValueExA(h, "sz", nullptr, &type, reinterpret_cast<LPBYTE>(small), &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 5u);
  EXPECT_EQ(RegQueryValueExA(h, "missing", nullptr, &type, nullptr, &cb), ERROR_FILE_NOT_FOUND);
  // Strings stored without their NUL get one.
  Set(h, "unterminated", REG_SZ, "abc");
  std::string data;
  ASSERT_EQ(Get(h, "unterminated", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(data, Bytes("abc\0", 4));
  RegCloseKey(h);
}

TEST_F(WinRegTest, WritesAreSeenByAnotherProcess) {
  HKEY h = Create("Software\\Shared");
  pid_t pid = ::fork();
  if (pid == 0) {
    // The child uses a key handle opened before the fork: through a connection of its own.
    DWORD v = 42;
    LONG e = RegSetValueExA(h, "FromChild", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
    HKEY c;
    if (e == ERROR_SUCCESS) e = RegOpenKeyExA(HKEY_CURRENT_USER, "software\\shared", 0, KEY_READ, &c);
    ::_exit(e == ERROR_SUCCESS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DWORD v = 0, cb = 4, type = 0;
  EXPECT_EQ(RegQueryValueExA(h, "FromChild", nullptr, &type, reinterpret_cast<LPBYTE>(&v), &cb), ERROR_SUCCESS);
  EXPECT_EQ(v, 42u);
  RegCloseKey(h);
}

// A writer killed in the middle of a write loop loses nothing it committed:
// every value present is whole, the values form an unbroken run from the
// first, and the registry opens and takes writes afterwards.
TEST_F(WinRegTest, WriterKilledMidLoopLosesNothing) {
  HKEY h = Create("Software\\Crash");
  pid_t pid = ::fork();
  if (pid == 0) {
    for (DWORD i = 0;; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "v%u", static_cast<unsigned>(i));
      std::string data(200, static_cast<char>('a' + i % 26));
      data.replace(0, sizeof i, reinterpret_cast<const char*>(&i), sizeof i);
      if (RegSetValueExA(h, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(data.data()),
                         static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
        ::_exit(1);
    }
  }
  // Wait until the child is well into its loop, then kill it without warning.
  const ULONGLONG until = GetTickCount64() + 20000;
  DWORD cb = 0;
  while (RegQueryValueExA(h, "v50", nullptr, nullptr, nullptr, &cb) != ERROR_SUCCESS && GetTickCount64() < until)
    Sleep(5);
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own";
  RegCloseKey(h);

  h = Create("Software\\Crash");
  DWORD count = 0;
  for (;; ++count) {
    char name[32];
    std::snprintf(name, sizeof name, "v%u", static_cast<unsigned>(count));
    std::string data;
    DWORD type = 0;
    if (Get(h, name, &type, &data) != ERROR_SUCCESS) break;
    ASSERT_EQ(type, static_cast<DWORD>(REG_BINARY));
    ASSERT_EQ(data.size(), 200u) << name;
    DWORD stored = 0;
    std::memcpy(&stored, data.data(), sizeof stored);
    EXPECT_EQ(stored, count);
    EXPECT_EQ(data.back(), static_cast<char>('a' + count % 26));
  }
  EXPECT_GT(count, 50u);
  // No value beyond the unbroken run.
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(values, count);
  Set(h, "after", REG_SZ, Bytes("ok\0", 3));
  std::string after;
  EXPECT_EQ(Get(h, "after", nullptr, &after), ERROR_SUCCESS);
  RegCloseKey(h);
}

TEST_F(WinRegTest, EnumerationOrder) {
  HKEY h = Create("Order");
  for (const char* k : {"b", "_x", "A", "c"}) RegCloseKey(Create(k, h));
  // Subkeys in case-blind order (upper-cased: "_" after the letters).
  EXPECT_EQ(SubKeys(h), (std::vector<std::string>{"A", "b", "c", "_x"}));
  // Values in the order first written; rewriting keeps the place.
  Set(h, "zeta", REG_DWORD, Bytes("\1\0\0\0", 4));
  Set(h, "alpha", REG_DWORD, Bytes("\2\0\0\0", 4));
  Set(h, "mid", REG_DWORD, Bytes("\3\0\0\0", 4));
  Set(h, "ZETA", REG_SZ, Bytes("x\0", 2));
  std::vector<std::string> names;
  char name[64];
  for (DWORD i = 0;; ++i) {
    DWORD cch = sizeof name, type = 0;
    LONG e = RegEnumValueA(h, i, name, &cch, nullptr, &type, nullptr, nullptr);
    if (e == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(e, ERROR_SUCCESS);
    names.push_back(name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"zeta", "alpha", "mid"}));
  DWORD cch = 2;
  EXPECT_EQ(RegEnumValueA(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  cch = 2;
  EXPECT_EQ(RegEnumKeyExA(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);  // "A"
  DWORD subKeys = 0, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, &maxName, &maxData,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 4u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxName, 5u);
  EXPECT_EQ(maxData, 4u);
  RegCloseKey(h);
}

TEST_F(WinRegTest, KeysAndValueNamesIgnoreCase) {
  HKEY h = Create("Software\\Hollex\\Dravelin");
  Set(h, "WindowPos", REG_DWORD, Bytes("\7\0\0\0", 4));
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\hollex\\DRAVELIN\\", 0, KEY_READ, &h), ERROR_SUCCESS);
  DWORD type;
  std::string data;
  EXPECT_EQ(Get(h, "windowpos", &type, &data), ERROR_SUCCESS);
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_READ, &h), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(h), (std::vector<std::string>{"Hollex"}));  // the name keeps its case
  RegCloseKey(h);
  // A double-byte name whose trail byte is "\" stays one key; "ｂ" is not "B".
  h = Create("表\\x");
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "表", 0, KEY_READ, &h), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(h), (std::vector<std::string>{"x"}));
  RegCloseKey(h);
}

TEST_F(WinRegTest, DeletingKeys) {
  HKEY parent = Create("Tree");
  HKEY leaf = Create("Tree\\a\\b");
  Set(leaf, "v", REG_SZ, Bytes("1\0", 2));
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Tree\\a"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, "Tree\\A"), ERROR_SUCCESS);
  HKEY h;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Tree\\a\\b", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Tree\\a", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  DWORD type;
  std::string data;
  EXPECT_EQ(Get(leaf, "v", &type, &data), ERROR_KEY_DELETED);  // a handle to a deleted key
  EXPECT_EQ(RegCloseKey(leaf), ERROR_SUCCESS);
  // A leaf goes with RegDeleteKeyA; the tree form with null empties the key itself.
  RegCloseKey(Create("Tree\\c"));
  Set(parent, "p", REG_SZ, Bytes("1\0", 2));
  EXPECT_EQ(RegDeleteKeyA(parent, "c"), ERROR_SUCCESS);
  RegCloseKey(Create("Tree\\d"));
  EXPECT_EQ(RegDeleteTreeA(parent, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Tree"), "");
  EXPECT_EQ(RegDeleteValueA(parent, "p"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(parent);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Tree"), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(parent), ERROR_INVALID_HANDLE);
}

TEST_F(WinRegTest, HostileNamesAreStoredVerbatim) {
  const std::vector<std::string> names = {"quo\"te", "'; DROP TABLE vals; --", "back\\slash", "%s%n", "a'b''c"};
  HKEY h = Create("'; DROP TABLE keys; --");
  for (const auto& n : names) Set(h, n.c_str(), REG_SZ, n + '\0');
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "'; drop table KEYS; --", 0, KEY_READ, &h), ERROR_SUCCESS);
  for (const auto& n : names) {
    DWORD type;
    std::string data;
    ASSERT_EQ(Get(h, n.c_str(), &type, &data), ERROR_SUCCESS) << n;
    EXPECT_EQ(data, n + '\0');
  }
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &h), ERROR_SUCCESS);
  EXPECT_EQ(SubKeys(h), (std::vector<std::string>{"'; DROP TABLE keys; --"}));
  RegCloseKey(h);
}

TEST_F(WinRegTest, AccessRightsAndOldForms) {
  HKEY h = Create("Old");
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Old", 0, KEY_READ, &h), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExA(h, "x", 0, REG_SZ, reinterpret_cast<const BYTE*>("1"), 2), ERROR_ACCESS_DENIED);
  HKEY sub;
  EXPECT_EQ(RegCreateKeyExA(h, "new", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_ACCESS_DENIED);
  RegCloseKey(h);
  ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Old", &h), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueA(h, "Shell\\open", REG_SZ, "cmd", 0), ERROR_SUCCESS);
  char buf[16];
  LONG cb = sizeof buf;
  EXPECT_EQ(RegQueryValueA(h, "shell\\OPEN", buf, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "cmd");
  EXPECT_EQ(cb, 4);
  cb = sizeof buf;
  EXPECT_EQ(RegQueryValueA(h, "Shell", buf, &cb), ERROR_SUCCESS);  // no default value: empty text
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(RegQueryValueA(h, "nothing", buf, &cb), ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(uintptr_t{0x1234560}), "x", 0, KEY_READ, &h), ERROR_INVALID_HANDLE);
}

TEST_F(WinRegTest, CopyTreeCopiesValuesAndSubkeys) {
  HKEY src = Create(".dxf\\shell\\open", HKEY_CLASSES_ROOT);
  Set(src, "", REG_SZ, Bytes("viewer\0", 7));
  RegCloseKey(src);
  HKEY dst = Create("Saved\\.dxf", HKEY_CLASSES_ROOT);
  ASSERT_EQ(RegCopyTreeA(HKEY_CLASSES_ROOT, ".dxf", dst), ERROR_SUCCESS);
  RegCloseKey(dst);
  EXPECT_EQ(Tree(HKEY_CLASSES_ROOT, "Saved\\.dxf"), Tree(HKEY_CLASSES_ROOT, ".dxf"));
  EXPECT_NE(Tree(HKEY_CLASSES_ROOT, ".dxf"), "");
}

class WinRegFileTest : public WinRegTest, public ::testing::WithParamInterface<brask::RegFileFormat> {};

TEST_P(WinRegFileTest, ExportReimportsEqual) {
  HKEY h = Create("Software\\Exp");
  for (const auto& v : AllTypes()) Set(h, v.name, v.type, v.data);
  Set(h, "quo\"te\\name", REG_SZ, Bytes("line\r\nbreak\0", 12));  // needs the hex form
  Set(h, "long", REG_BINARY, std::string(300, '\x5C'));            // wraps over lines
  RegCloseKey(h);
  h = Create("Software\\Exp\\子キー\\deeper");
  Set(h, "n", REG_DWORD, Bytes("\0\0\0\x80", 4));
  RegCloseKey(h);
  std::string before = Tree(HKEY_CURRENT_USER, "Software\\Exp");
  std::string file = dir_ + "/out.reg";
  ASSERT_EQ(brask::RegExportKey(HKEY_CURRENT_USER, "Software\\Exp", file.c_str(), GetParam()), ERROR_SUCCESS);

  UseFolder(dir_ + "/other");
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Exp"), "<missing>");
  ASSERT_EQ(brask::RegImportFile(file.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Exp"), before);
}

INSTANTIATE_TEST_SUITE_P(Formats, WinRegFileTest, ::testing::Values(brask::kRegEdit4, brask::kRegEdit5));

TEST_F(WinRegTest, ExportFormsAsRegeditWrites) {
  HKEY h = Create("Software\\Form");
  Set(h, "", REG_SZ, Bytes("d\0", 2));
  Set(h, "Path", REG_SZ, Bytes("C:\\a\"b\0", 7));
  Set(h, "N", REG_DWORD, Bytes("\x1f\0\0\0", 4));
  Set(h, "M", REG_MULTI_SZ, Bytes("a\0\0", 3));
  RegCloseKey(h);
  std::string file = dir_ + "/form.reg";
  ASSERT_EQ(brask::RegExportKey(HKEY_CURRENT_USER, "Software\\Form", file.c_str(), brask::kRegEdit4), ERROR_SUCCESS);
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text,
            "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Form]\r\n@=\"d\"\r\n\"Path\"=\"C:\\\\a\\\"b\"\r\n"
            "\"N\"=dword:0000001f\r\n\"M\"=hex(7):61,00,00\r\n\r\n");
}

TEST_F(WinRegTest, ImportAppliesDeletionsAndRefusesBadFiles) {
  HKEY h = Create("Software\\Imp\\Gone");
  Set(h, "x", REG_SZ, Bytes("1\0", 2));
  RegCloseKey(h);
  h = Create("Software\\Imp");
  Set(h, "old", REG_SZ, Bytes("1\0", 2));
  RegCloseKey(h);
  auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
    return dir_ + "/" + name;
  };
  std::string good = write("good.reg",
                           "REGEDIT4\n\n; comment\n[-HKEY_CURRENT_USER\\Software\\Imp\\Gone]\n\n"
                           "[HKEY_CURRENT_USER\\Software\\Imp]\n\"old\"=-\n\"bin\"=hex:01,02,\\\n  03\n"
                           "\"d\"=dword:00000010\n");
  ASSERT_EQ(brask::RegImportFile(good.c_str()), ERROR_SUCCESS);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Imp"), " | bin | 3 | \x01\x02\x03\n | d | 4 | " + Bytes("\x10\0\0\0", 4) + "\n");

  std::string before = Tree(HKEY_CURRENT_USER, "Software\\Imp");
  std::string bad = write("bad.reg", "REGEDIT4\n[HKEY_CURRENT_USER\\Software\\New]\n\"a\"=\"1\"\n\"b\"=dword:xyz\n");
  EXPECT_EQ(brask::RegImportFile(bad.c_str()), ERROR_INVALID_DATA);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\New"), "<missing>");  // nothing applied
  EXPECT_EQ(brask::RegImportFile(write("nohdr.reg", "[HKEY_CURRENT_USER\\X]\n").c_str()), ERROR_BADDB);
  EXPECT_EQ(brask::RegImportFile(write("root.reg", "REGEDIT4\n[HKEY_NOWHERE\\X]\n").c_str()), ERROR_INVALID_DATA);
  EXPECT_EQ(brask::RegImportFile((dir_ + "/none.reg").c_str()), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Tree(HKEY_CURRENT_USER, "Software\\Imp"), before);
}

TEST_F(WinRegTest, DamagedDatabaseIsReportedAndLeftAlone) {
  std::string folder = dir_ + "/damaged";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  std::string junk(8192, 'J');
  std::ofstream(folder + "/HKEY_CURRENT_USER.db", std::ios::binary) << junk;
  UseFolder(folder);
  HKEY h = nullptr;
  LONG e = RegCreateKeyExA(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
  EXPECT_EQ(e, ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(h, nullptr);
  std::ifstream in(folder + "/HKEY_CURRENT_USER.db", std::ios::binary);
  std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, junk);
  // The other roots are unaffected.
  h = Create("Software", HKEY_LOCAL_MACHINE);
  EXPECT_NE(h, nullptr);
  RegCloseKey(h);
}

}  // namespace win_reg_test
