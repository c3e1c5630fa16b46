// Tests platform/afx/afxres.cpp, platform/win/winres.cpp.
// Module resources and the resource chain, over the test modules built in
// tests/resmod/ (libResTestMod.so with resources, libResTestModJPN.so its
// language library, libResTestDep.so without resources, depending on the first).
#include <dlfcn.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "afx/afxexcept.h"
#include "afx/afxres.h"
#include "afx/afxstr.h"
#include "win/resformat.h"
#include "win/winmodule.h"
#include "win/winres.h"

namespace res_test {

std::string ResModDir() {
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('/')) + "/resmod/";
}

class ResourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mod = LoadLibraryA((ResModDir() + "libResTestMod.so").c_str());
    lang = LoadLibraryExA((ResModDir() + "libResTestModJPN.so").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    dep = LoadLibraryA((ResModDir() + "libResTestDep.so").c_str());
  }
  void SetUp() override {
    ASSERT_NE(mod, nullptr);
    ASSERT_NE(lang, nullptr);
    ASSERT_NE(dep, nullptr);
  }
  static std::string Bytes(HMODULE h, HRSRC r) {
    HGLOBAL g = LoadResource(h, r);
    if (!g) return "<no data>";
    return std::string(static_cast<const char*>(LockResource(g)), SizeofResource(h, r));
  }
  static inline HMODULE mod, lang, dep;
};

TEST_F(ResourceTest, FindsResourcesByIdAndByNameWithoutRegardToCase) {
  struct Case {
    LPCSTR name;
    LPCSTR type;
    const char* data;
  } cases[] = {
      {"SAMPLE", RT_RCDATA, "module data\n"},
      {"sample", RT_RCDATA, "module data\n"},
      {MAKEINTRESOURCE(200), RT_RCDATA, "module data\n"},
      {"#200", RT_RCDATA, "module data\n"},
      {"#10", "#6", nullptr},  // type given as "#6": the string block of ids 144-159 is absent
      {"SAMPLE", RT_BITMAP, nullptr},
      {MAKEINTRESOURCE(201), RT_RCDATA, nullptr},
      {"#2x", RT_RCDATA, nullptr},
  };
  for (const Case& c : cases) {
    HRSRC r = FindResourceA(mod, c.name, c.type);
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::to_string((ULONG_PTR)c.name) : std::string(c.name));
    if (!c.data) {
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Bytes(mod, r), c.data);
    EXPECT_EQ(FindResourceExA(mod, c.type, c.name, 0x0411), r);
  }
  // The string block of ids 0-15 is found as block 1.
  EXPECT_NE(FindResourceA(mod, MAKEINTRESOURCE(1), RT_STRING), nullptr);
}

TEST_F(ResourceTest, BitmapResourceIsThePackedDib) {
  HRSRC r = FindResourceA(mod, "toolbar_strip", RT_BITMAP);
  ASSERT_NE(r, nullptr);
  std::string dib = Bytes(mod, r);
  ASSERT_GE(dib.size(), 40u);
  DWORD headerSize;
  LONG width;
  std::memcpy(&headerSize, dib.data(), 4);
  std::memcpy(&width, dib.data() + 4, 4);
  EXPECT_EQ(headerSize, 40u);
  EXPECT_EQ(width, 4);
  EXPECT_EQ(dib.size(), 40u + 2 * 12);
}

TEST_F(ResourceTest, HandlesOfOneModuleAreRefusedForAnother) {
  HRSRC r = FindResourceA(mod, "SAMPLE", RT_RCDATA);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(LoadResource(lang, r), nullptr);
  EXPECT_EQ(SizeofResource(lang, r), 0u);
  // A resource handle is not a data handle.
  EXPECT_EQ(LockResource(reinterpret_cast<HGLOBAL>(r)), nullptr);
  EXPECT_EQ(LoadResource(mod, reinterpret_cast<HRSRC>(static_cast<ULONG_PTR>(0x7FFF))), nullptr);
  EXPECT_EQ(FindResourceA(mod, nullptr, RT_RCDATA), nullptr);
  // The language library is a data file: its resources are still found.
  HRSRC lr = FindResourceA(lang, "SAMPLE", RT_RCDATA);
  ASSERT_NE(lr, nullptr);
  EXPECT_NE(lr, r);
  EXPECT_EQ(Bytes(lang, lr), "language data\n");
}

TEST_F(ResourceTest, TableOfADependencyIsNotTheModulesOwn) {
  // The dependency's table is visible through the module's handle ...
  void* dl = brask::ModuleDlHandle(dep);
  ASSERT_NE(dl, nullptr);
  ASSERT_NE(dlsym(dl, BRASK_RESOURCE_TABLE_SYMBOL), nullptr);
  // ... but the module has no resources of its own.
  EXPECT_EQ(brask::FindModuleResourceTable(dep), nullptr);
  EXPECT_EQ(FindResourceA(dep, "SAMPLE", RT_RCDATA), nullptr);
  char buf[64] = "x";
  EXPECT_EQ(LoadStringA(dep, 1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  const brask::ResourceTable* own = brask::FindModuleResourceTable(mod);
  ASSERT_NE(own, nullptr);
  EXPECT_STREQ(own->module, "ResTestMod");
}

TEST_F(ResourceTest, LoadStringConvertsAndCutsOnCharacterBoundaries) {
  struct Case {
    HMODULE* module;
    UINT id;
    int size;
    const char* text;  // code page 932
  } cases[] = {
      {&mod, 1, 64, "module one"},
      {&mod, 12, 64, "文字列12"},
      {&mod, 1, 5, "modu"},
      {&mod, 12, 4, "文"},  // a double-byte character that does not fit is left out
      {&mod, 12, 5, "文字"},
      {&mod, 12, 1, ""},
      {&mod, 5, 64, ""},      // block present, entry empty
      {&mod, 999, 64, ""},    // block absent
      {&mod, 65536, 64, ""},  // beyond the 16-bit ids
      {&lang, 1, 64, "language one"},
      {&lang, 2, 64, ""},  // empty in the language library
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    int n = LoadStringA(*c.module, c.id, buf, c.size);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(n, static_cast<int>(std::strlen(c.text)));
  }
  EXPECT_EQ(LoadStringA(mod, 1, nullptr, 10), 0);
  char one[1] = {'x'};
  EXPECT_EQ(LoadStringA(mod, 1, one, 0), 0);
  EXPECT_EQ(one[0], 'x');
}

// The resource chain: fixture removes every entry it adds.
class ResourceChainTest : public ResourceTest {
 protected:
  void TearDown() override {
    for (CDynLinkLibrary* p : added) delete p;
    AfxSetResourceHandle(savedResource);
  }
  CDynLinkLibrary* Add(HMODULE module, HMODULE resource) {
    added.push_back(new CDynLinkLibrary(module, resource));
    return added.back();
  }
  std::vector<CDynLinkLibrary*> added;
  HINSTANCE savedResource = AfxGetResourceHandle();
};

TEST_F(ResourceChainTest, LookupsWalkCurrentHandleThenChain) {
  HINSTANCE program = AfxGetInstanceHandle();
  EXPECT_EQ(AfxFindResourceHandle("SAMPLE", RT_RCDATA), program);  // not found: the current handle
  EXPECT_EQ(AfxFindStringResourceHandle(1), nullptr);
  char buf[32] = "x";
  EXPECT_EQ(AfxLoadString(1, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");

  Add(mod, mod);
  Add(dep, lang);  // head
  EXPECT_EQ(AfxFindResourceHandle("SAMPLE", RT_RCDATA), lang);
  EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(200), RT_RCDATA), mod);
  // String 2 is empty in the language library: the next entry serves.
  EXPECT_EQ(AfxFindStringResourceHandle(2), mod);
  EXPECT_EQ(AfxLoadString(1, buf, sizeof buf), 12);
  EXPECT_STREQ(buf, "language one");

  ASSERT_TRUE(AfxMoveResourceChainHead(mod));
  EXPECT_EQ(AfxGetModuleState()->m_pFirstDLL->m_hModule, mod);
  EXPECT_EQ(AfxFindResourceHandle("SAMPLE", RT_RCDATA), mod);
  EXPECT_FALSE(AfxMoveResourceChainHead(reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x7FFFF0))));

  // The current resource handle is tried before the chain.
  AfxSetResourceHandle(lang);
  EXPECT_EQ(AfxFindResourceHandle("SAMPLE", RT_RCDATA), lang);
  EXPECT_EQ(AfxLoadString(1, buf, sizeof buf), 12);
}

TEST_F(ResourceChainTest, CStringLoadStringGoesThroughTheChain) {
  CString s("stale");
  EXPECT_FALSE(s.LoadString(1));
  EXPECT_TRUE(s.IsEmpty());
  Add(mod, mod);
  ASSERT_TRUE(s.LoadString(12));
  EXPECT_EQ(s, CString("文字列12"));
  ASSERT_TRUE(s.LoadString(30));  // longer than any fixed buffer
  EXPECT_EQ(s.GetLength(), 300);
  EXPECT_FALSE(s.LoadString(5));
  EXPECT_TRUE(s.IsEmpty());
}

TEST_F(ResourceChainTest, SystemEntriesAreSearchedLast) {
  AFX_EXTENSION_MODULE sys{};
  ASSERT_TRUE(AfxInitExtensionModule(sys, lang));
  added.push_back(new CDynLinkLibrary(sys, TRUE));  // head, but a system library
  Add(mod, mod);
  Add(dep, dep);  // head
  EXPECT_EQ(AfxFindResourceHandle("SAMPLE", RT_RCDATA), mod);
}

TEST_F(ResourceChainTest, EntriesLeaveOnDestructionAndTermination) {
  AFX_EXTENSION_MODULE state{};
  EXPECT_FALSE(AfxInitExtensionModule(state, nullptr));
  ASSERT_TRUE(AfxInitExtensionModule(state, mod));
  EXPECT_EQ(state.hModule, mod);
  EXPECT_EQ(state.hResource, mod);
  state.hResource = lang;
  new CDynLinkLibrary(state);
  new CDynLinkLibrary(state);
  CDynLinkLibrary* other = Add(dep, dep);
  ASSERT_NE(AfxFindDynLinkLibrary(mod), nullptr);
  EXPECT_EQ(AfxFindDynLinkLibrary(mod)->m_hResource, lang);
  AfxTermExtensionModule(state);
  EXPECT_EQ(AfxFindDynLinkLibrary(mod), nullptr);
  EXPECT_FALSE(state.bInitialized);
  EXPECT_EQ(AfxFindDynLinkLibrary(dep), other);
  {
    CDynLinkLibrary scoped(mod, mod);
    EXPECT_EQ(AfxGetModuleState()->m_pFirstDLL, &scoped);
  }
  EXPECT_EQ(AfxGetModuleState()->m_pFirstDLL, other);
}

TEST(ResourceLockTest, LockIdsOutsideTheRangeThrow) {
  AfxLockGlobals(CRIT_DYNLINKLIST);
  AfxLockGlobals(CRIT_DYNLINKLIST);  // recursive
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
  AfxUnlockGlobals(CRIT_DYNLINKLIST);
  for (int id : {-1, CRIT_MAX}) {
    try {
      AfxLockGlobals(id);
      ADD_FAILURE() << "lock id " << id << " accepted";
    } catch (CInvalidArgException* e) {
      e->Delete();
    }
  }
}

// The resource compiler refuses bad scripts with the file, the line and the reason.
TEST(ResourceCompilerTest, BadScriptsAreRefusedWithTheirLine) {
  std::string rescomp = ResModDir() + "../../tools/rescomp";
  ASSERT_TRUE(std::filesystem::exists(rescomp)) << rescomp;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("h7rescomp" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A cursor file of one 1 x 1 image at 1 bit (header, palette, colour row, mask
  // row), a bitmap file under a cursor's name and the cursor cut short.
  auto put = [](std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  std::string image;
  for (uint32_t v : {40u, 1u, 2u}) put(image, v, 4);
  put(image, 1, 2), put(image, 1, 2);
  for (int i = 0; i < 6; ++i) put(image, 0, 4);
  image += std::string(8 + 4 + 4, '\0');
  std::string cursor;
  for (uint32_t v : {0u, 2u, 1u}) put(cursor, v, 2);
  put(cursor, 0x00000101, 4), put(cursor, 0, 4);  // 1 x 1, hot spot (0, 0)
  put(cursor, static_cast<uint32_t>(image.size()), 4), put(cursor, 22, 4);
  cursor += image;
  std::ofstream((dir / "good.cur").string(), std::ios::binary) << cursor;
  std::ofstream((dir / "cut.cur").string(), std::ios::binary) << cursor.substr(0, cursor.size() - 5);
  std::ofstream((dir / "bmp.cur").string(), std::ios::binary) << std::string("BM\0\0\0\0\0\0", 8);
  struct Case {
    const char* script;
    const char* message;  // empty: accepted
  } cases[] = {
      {"A CURSOR \"good.cur\"", ""},
      {"A CURSOR \"bmp.cur\"", "is not a cursor file"},
      {"A ICON \"good.cur\"", "is not an icon file"},
      {"\nA CURSOR \"cut.cur\"", "cut.cur': image 1 is damaged"},
      {"STRINGTABLE { 1 \"a\" 2, \"b\" \"c\" }", ""},
      {"STRINGTABLE BEGIN 1 \"a\" END", ""},
      {"STRINGTABLE {\n 1 \"a\"\n 1 \"b\" }", ":3: error: string id 1 already defined"},
      {"STRINGTABLE {\n 1 \"a\\q\" }", ":2: error: unknown escape"},
      {"STRINGTABLE { 1 \"\xff\" }", "is not valid UTF-8"},
      {"STRINGTABLE { 70000 \"a\" }", "string id above 65535"},
      {"STRINGTABLE { 1 \"a }", "unterminated string"},
      {"STRINGTABLE { 1 \"a\"", "STRINGTABLE is not closed"},
      {"\n\nX MENU \"m.txt\"", ":3: error: resource kind MENU is not supported yet"},
      {"X RCDATA \"missing.bin\"", "cannot read"},
      {"#include \"x.h\"", "preprocessor directives are not supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::ofstream((dir / "in.rc").string(), std::ios::binary) << c.script;
    std::string cmd = rescomp + " Test " + (dir / "out.cpp").string() + " " + (dir / "out.d").string() + " " +
                      (dir / "in.rc").string() + " 2>" + (dir / "err.txt").string();
    int rc = std::system(cmd.c_str());
    std::stringstream err;
    err << std::ifstream((dir / "err.txt").string()).rdbuf();
    if (!*c.message) {
      EXPECT_EQ(rc, 0) << err.str();
    } else {
      EXPECT_NE(rc, 0);
      EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace res_test
