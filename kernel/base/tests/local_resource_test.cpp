// Tests kernel/base/RoLocalResource.cpp.
// Language resources over the test modules in tests/resmod/:
// libResTestMod.so (strings 1, 2, 3, 12, 17, 18, 20, 21 ...) and its language
// library libResTestModJPN.so (1 translated, 2 empty, 4 its own, 20 translated);
// the module's cursor "ARROW_CUR" and icon 50, the language library's own "ARROW_CUR".
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/afxres.h"
#include "base/RoLocalResource.h"
#include "gdi/wingdi.h"
#include "gdi/winicon.h"
#include "win/winmodule.h"
#include "win/winres.h"

namespace local_resource_test {

std::string ResModDir() {
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('/')) + "/resmod/";
}

std::string FileOf(HMODULE h) {
  char path[1024];
  DWORD n = GetModuleFileNameA(h, path, sizeof path);
  return std::string(path, n);
}

class LocalResourceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    modPath = ResModDir() + "libResTestMod.so";
    mod = LoadLibraryA(modPath.c_str());
    lang = CRoLocalResource::LoadLangResource(mod, 0x0411);
  }
  void SetUp() override {
    ASSERT_NE(mod, nullptr);
    ASSERT_NE(lang, nullptr) << "libResTestModJPN.so beside libResTestMod.so";
    CRoLocalResource::SetLangResourceFolder(nullptr);
    savedResource = AfxGetResourceHandle();
  }
  void TearDown() override {
    CRoLocalResource::SetLangResourceFolder(nullptr);
    AfxSetResourceHandle(savedResource);
  }
  static inline std::string modPath;
  static inline HMODULE mod, lang;
  HINSTANCE savedResource = nullptr;
};

TEST_F(LocalResourceTest, LanguageLibraryIsFoundBesideTheModule) {
  EXPECT_EQ(FileOf(lang), ResModDir() + "libResTestModJPN.so");
  // By path, and for the thread's locale (Japanese).
  EXPECT_EQ(CRoLocalResource::LoadLangResource(modPath.c_str(), 0x0411), lang);
  EXPECT_EQ(CRoLocalResource::LoadLangResource(modPath.c_str(), 0), lang);
  // A leading "#" of the base name is dropped.
  EXPECT_EQ(CRoLocalResource::LoadLangResource((ResModDir() + "#libResTestMod.so").c_str(), 0x0411), lang);
  // No library for that language, or for that module.
  EXPECT_EQ(CRoLocalResource::LoadLangResource(modPath.c_str(), 0x0409), nullptr);
  EXPECT_EQ(CRoLocalResource::LoadLangResource((ResModDir() + "libResTestDep.so").c_str(), 0x0411), nullptr);
  EXPECT_EQ(CRoLocalResource::LoadLangResource(static_cast<LPCSTR>(nullptr), 0x0411), nullptr);

  AFX_EXTENSION_MODULE record{TRUE, mod, mod};
  EXPECT_EQ(CRoLocalResource::LoadLangResource(record, 0x0411), lang);
  EXPECT_EQ(record.hResource, lang);
  AFX_EXTENSION_MODULE english{TRUE, mod, mod};
  EXPECT_EQ(CRoLocalResource::LoadLangResource(english, 0x0409), nullptr);
  EXPECT_EQ(english.hResource, mod);
}

TEST_F(LocalResourceTest, LanguageFolderIsTriedFirst) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("h7lang" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(ResModDir() + "libResTestModJPN.so", dir / "libResTestModJPN.so",
                             std::filesystem::copy_options::overwrite_existing);
  CRoLocalResource::SetLangResourceFolder(dir.string().c_str());
  EXPECT_EQ(std::string(CRoLocalResource::GetLangResourceFolder()), dir.string() + "/");
  HINSTANCE fromFolder = CRoLocalResource::LoadLangResource(modPath.c_str(), 0x0411);
  ASSERT_NE(fromFolder, nullptr);
  EXPECT_EQ(FileOf(fromFolder), (dir / "libResTestModJPN.so").string());
  // A folder without the library falls back to the module's folder.
  CRoLocalResource::SetLangResourceFolder((dir / "empty").string().c_str());
  EXPECT_EQ(CRoLocalResource::LoadLangResource(modPath.c_str(), 0x0411), lang);
  std::filesystem::remove_all(dir);
}

TEST_F(LocalResourceTest, LanguageFolderIsStoredWithASeparatorAndCutWhole) {
  std::string dbcs = "/" + std::string(257, 'a') + "表";  // 260 bytes
  struct Case {
    const char* in;
    std::string out;
  } cases[] = {
      {"/opt/lang", "/opt/lang/"},
      {"/opt/lang/", "/opt/lang/"},
      {"lang", "lang"},  // no separator: kept as given
      {"", ""},
      {nullptr, ""},
      {dbcs.c_str(), "/" + std::string(257, 'a') + "/"},  // cut before the double-byte character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in ? c.in : "(null)");
    CRoLocalResource::SetLangResourceFolder(c.in);
    EXPECT_EQ(std::string(CRoLocalResource::GetLangResourceFolder()), c.out);
  }
  std::string longPath = "/" + std::string(400, 'b');
  CRoLocalResource::SetLangResourceFolder(longPath.c_str());
  EXPECT_EQ(std::strlen(CRoLocalResource::GetLangResourceFolder()), 259u);
}

TEST_F(LocalResourceTest, LanguageLibraryServesFirstAndModuleIsTheFallback) {
  CRoLocalResource res;
  res.Attach(lang, mod);
  struct Case {
    UINT id;
    int found;
    const char* text;
  } cases[] = {
      {1, 1, "language one"},
      {2, 1, "module two"},  // empty in the language library
      {3, 1, "module only"},
      {4, 1, "language only"},
      {99, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CString s("stale");
    EXPECT_EQ(res.LoadString(c.id, s), c.found);
    EXPECT_EQ(s, CString(c.text));
    char buf[64] = "stale";
    EXPECT_EQ(CRoLocalResource::LoadString(lang, mod, c.id, buf, sizeof buf), static_cast<int>(std::strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
  }
  EXPECT_EQ(res.FindStringResource(2), mod);
  EXPECT_EQ(res.FindResource("SAMPLE", RT_RCDATA), lang);
  EXPECT_EQ(res.FindResource(MAKEINTRESOURCE(200), RT_RCDATA), mod);
  EXPECT_EQ(res.FindResource("MISSING", RT_RCDATA), nullptr);
  // Without a local handle only the module is searched.
  EXPECT_EQ(CRoLocalResource::FindResource(nullptr, mod, "SAMPLE", RT_RCDATA), mod);
  EXPECT_EQ(CRoLocalResource::FindStringResource(nullptr, nullptr, 1), nullptr);
  AFX_EXTENSION_MODULE record{TRUE, mod, lang};
  EXPECT_STREQ(CRoLocalResource::ToString(record, 1), "language one");
  EXPECT_STREQ(CRoLocalResource::ToString(record, 99), "");
}

// Cursors and icons come from the groups that the resource compiler makes of
// .cur and .ico files: the image nearest the size asked for, brought to that
// size; the language library's before the module's.
TEST_F(LocalResourceTest, CursorsAndIconsLoadFromTheirGroups) {
  auto load = [](HINSTANCE local, LPCSTR name, UINT type, int size) {
    return static_cast<HICON>(CRoLocalResource::LoadImage(local, mod, name, type, size, size, 0));
  };
  auto pixels = [](HICON h, brask::IconImage* image) {
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(brask::GetIconImage(h, image));
    DestroyIcon(h);
  };
  // The module's cursor: black on the left, white top right, clear bottom right.
  brask::IconImage cursor;
  pixels(load(nullptr, "ARROW_CUR", IMAGE_CURSOR, 32), &cursor);
  EXPECT_EQ(cursor.width, 32);
  EXPECT_EQ(cursor.height, 32);
  EXPECT_FALSE(cursor.isIcon);
  EXPECT_EQ(cursor.hotspot.x, 3);
  EXPECT_EQ(cursor.hotspot.y, 5);
  const struct {
    int x, y;
    COLORREF colour;
    uint8_t through;
  } spots[] = {{2, 2, RGB(0, 0, 0), 0}, {3, 30, RGB(0, 0, 0), 0}, {20, 4, RGB(255, 255, 255), 0}, {20, 20, 0, 1}};
  for (const auto& s : spots) {
    SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
    EXPECT_EQ(cursor.colors[size_t(s.y) * 32 + size_t(s.x)], s.colour);
    EXPECT_EQ(cursor.mask[size_t(s.y) * 32 + size_t(s.x)], s.through);
  }
  // The language library's own: a white 16 x 16 image asked for at 32, doubled with its hot spot.
  brask::IconImage translated;
  pixels(load(lang, "ARROW_CUR", IMAGE_CURSOR, 32), &translated);
  EXPECT_EQ(translated.width, 32);
  EXPECT_EQ(translated.hotspot.x, 16);
  EXPECT_EQ(translated.colors[20 * 32 + 20], RGB(255, 255, 255));
  EXPECT_EQ(translated.mask[20 * 32 + 20], 0);

  // The icon's 16 x 16 image is red at 4 bits; its 32 x 32 one green, its alpha saying what shows through.
  brask::IconImage small, large;
  pixels(load(nullptr, MAKEINTRESOURCE(50), IMAGE_ICON, 16), &small);
  EXPECT_EQ(small.width, 16);
  EXPECT_TRUE(small.isIcon);
  EXPECT_EQ(small.colors[5 * 16 + 5], RGB(255, 0, 0));
  pixels(load(nullptr, MAKEINTRESOURCE(50), IMAGE_ICON, 0), &large);
  EXPECT_EQ(large.width, 32);
  EXPECT_EQ(large.colors[3 * 32 + 3], RGB(0, 255, 0));
  EXPECT_EQ(large.mask[3 * 32 + 3], 0);
  EXPECT_EQ(large.mask[3 * 32 + 28], 1);

  // A group naming an image the module lacks, an icon asked for as a cursor, no such name.
  EXPECT_EQ(load(nullptr, MAKEINTRESOURCE(51), IMAGE_CURSOR, 32), nullptr);
  EXPECT_EQ(load(nullptr, MAKEINTRESOURCE(50), IMAGE_CURSOR, 32), nullptr);
  EXPECT_EQ(load(nullptr, "NOSUCH", IMAGE_ICON, 32), nullptr);
}

TEST_F(LocalResourceTest, NestedGuardsRestoreTheOuterHandle) {
  HINSTANCE before = AfxGetResourceHandle();
  int count = CRoLocalResource::GetReleaseCount();
  {
    CRoLocalResource outer(lang, mod);
    EXPECT_EQ(AfxGetResourceHandle(), lang);
    EXPECT_EQ(CRoLocalResource::GetReleaseCount(), count + 2);
    {
      CRoLocalResource inner(mod, lang);
      EXPECT_EQ(AfxGetResourceHandle(), mod);
      CRoLocalResource copy(inner);  // copies the handles, attaches nothing
      EXPECT_EQ(copy.GetLocalResource(), mod);
      EXPECT_EQ(CRoLocalResource::GetReleaseCount(), count + 4);
      copy = CRoLocalResource();
    }
    EXPECT_EQ(AfxGetResourceHandle(), lang);
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST_F(LocalResourceTest, GuardMovesTheModulesChainEntryToTheHead) {
  CDynLinkLibrary* modEntry = new CDynLinkLibrary(mod, mod);
  CDynLinkLibrary* otherEntry = new CDynLinkLibrary(lang, lang);
  ASSERT_EQ(AfxGetModuleState()->m_pFirstDLL, otherEntry);
  {
    CRoLocalResource guard(lang, mod);
    EXPECT_EQ(AfxGetModuleState()->m_pFirstDLL, modEntry);
  }
  delete otherEntry;
  delete modEntry;
}

TEST_F(LocalResourceTest, ToStringLoadsIdsThroughTheChainAndPassesTextsThrough) {
  CDynLinkLibrary* entry = new CDynLinkLibrary(mod, mod);
  EXPECT_STREQ(CRoLocalResource::ToString(MAKEINTRESOURCE(12)), "文字列12");
  EXPECT_STREQ(CRoLocalResource::ToString(MAKEINTRESOURCE(99)), "");
  const char* text = "plain text";
  EXPECT_EQ(CRoLocalResource::ToString(text), text);
  EXPECT_EQ(CRoLocalResource::ToString(static_cast<LPCSTR>(nullptr)), nullptr);
  delete entry;
}

TEST_F(LocalResourceTest, ToStringFillsEachPercentSWithAStringId) {
  struct Case {
    const char* format;
    UINT a, b;
    const char* result;
  } cases[] = {
      {"%s and %s", 20, 21, "最初 and second"},
      {"表%s", 3, 0, "表module only"},
      {"no ids here", 1, 2, ""},
      {"100%% %s", 21, 0, "100% second"},
      {"%d %s", 21, 0, "%d second"},  // no argument to take: kept as written
      {"%s|%s", 99, 21, "|second"},   // a missing string is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_STREQ(CRoLocalResource::ToString(lang, mod, c.format, c.a, c.b), c.result);
  }
  // The format itself may be a string resource.
  CString format;
  ASSERT_TRUE(CRoLocalResource::LoadString(lang, mod, 17, format));
  AFX_EXTENSION_MODULE record{TRUE, mod, lang};
  EXPECT_STREQ(CRoLocalResource::ToString(record, format.GetString(), 1u, 3u), "表示 language one と module only");
}

TEST_F(LocalResourceTest, RingOf64PooledStrings) {
  // Texts new to the ring, all of one length so that a reused slot keeps its buffer.
  auto text = [](int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "ring-%d-%03d", static_cast<int>(getpid() % 1000), i);
    return std::string(buf);
  };
  auto pool = [&](int i) { return CRoLocalResource::ToString(lang, mod, (text(i) + "%s").c_str(), 99u); };
  std::vector<LPCSTR> ptrs;
  for (int i = 0; i < 70; ++i) {
    ptrs.push_back(pool(i));
    ASSERT_EQ(std::string(ptrs.back()), text(i));
  }
  // The 65th text took the first text's slot.
  EXPECT_EQ(ptrs[64], ptrs[0]);
  EXPECT_EQ(std::string(ptrs[0]), text(64));
  // A text already pooled gives the same pointer and does not move the index:
  // the next new text goes to the slot after the 70th's.
  EXPECT_EQ(pool(30), ptrs[30]);
  EXPECT_EQ(pool(70), ptrs[6]);
  EXPECT_EQ(std::string(ptrs[6]), text(70));
  // The empty text is a constant outside the ring.
  EXPECT_STREQ(CRoLocalResource::ToString(lang, mod, 99u), "");
  EXPECT_EQ(pool(71), ptrs[7]);
}

}  // namespace local_resource_test
