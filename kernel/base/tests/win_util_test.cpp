// Tests kernel/base/RoWinUtil.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "afx/afxstr.h"
#include "base/RoHostHooks.h"
#include "base/RoWinUtil.h"
#include "gdi/wingdi.h"
#include "win/winmodule.h"

namespace win_util_test {

std::string ResModDir() {
  char path[1024];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('/')) + "/resmod/";
}

TEST(WinUtilTest, PrintI64GroupsDigitsByThree) {
  struct Case {
    INT64 value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {-123, "-123"},
      {-123456, "-123,456"},
      {-1234567, "-1,234,567"},
      {LLONG_MAX, "9,223,372,036,854,775,807"},
      {LLONG_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) {
    char buf[27];
    EXPECT_EQ(roPrintI64(buf, c.value), buf);
    EXPECT_STREQ(buf, c.text);
  }
  char* shared = roPrintI64(nullptr, 1000);
  EXPECT_STREQ(shared, "1,000");
  EXPECT_EQ(roPrintI64(nullptr, 5), shared);  // the next call overwrites it
  EXPECT_STREQ(shared, "5");
}

TEST(WinUtilTest, LoadStringReadsStringsOfAnyLength) {
  HMODULE mod = LoadLibraryA((ResModDir() + "libResTestMod.so").c_str());
  ASSERT_NE(mod, nullptr);
  struct Case {
    UINT id;
    int result;
    std::string text;
  } cases[] = {
      {30, 1, [] { std::string s; for (int i = 0; i < 30; ++i) s += "0123456789"; return s; }()},
      {31, 1, [] { std::string s; for (int i = 0; i < 300; ++i) s += "表"; return s; }()},
      // 254 bytes and a double-byte character that ends at byte 256: a first
      // buffer of 256 cuts it before the character.
      {32, 1, std::string(254, 'a') + "表示"},
      {1, 1, "module one"},
      {5, 0, ""},
      {999, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CString s("stale");
    EXPECT_EQ(roLoadString(mod, c.id, s), c.result);
    EXPECT_EQ(std::string(s.GetString(), s.GetLength()), c.text);
  }
}

TEST(WinUtilTest, DiffTickCountIsZeroBeforeTheCounterIsTested) {
  // A fresh process, so that no earlier call has tested the counter.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(roDiffTickCount(0, 0) == 0 && roDiffTickCount(5000, 1) == 0 ? 0 : 1),
              ::testing::ExitedWithCode(0), "");
}

TEST(WinUtilTest, DiffTickCountGivesTruncatedMicroseconds) {
  INT64 start = roGetTickCount();
  ASSERT_NE(start, 0);
  EXPECT_GE(roDiffTickCount(0, start), 0);
  // The counter runs at 1e9 per second here.
  EXPECT_EQ(roDiffTickCount(start + 1000000000, start), 1000000);
  EXPECT_EQ(roDiffTickCount(start + 1999, start), 1);
  EXPECT_EQ(roDiffTickCount(start, start + 1999), -1);
}

TEST(WinUtilTest, ComDllVersionOfLoadedLibraries) {
  EXPECT_EQ(roGetComDllVersion("libNeverLoadedHere.so"), 0u);
  EXPECT_EQ(roGetComDllVersion(nullptr), 0u);  // Comctl32.dll is not loaded
  ASSERT_NE(LoadLibraryA((ResModDir() + "libResTestMod.so").c_str()), nullptr);
  ASSERT_NE(LoadLibraryA((ResModDir() + "libResTestDep.so").c_str()), nullptr);
  EXPECT_EQ(roGetComDllVersion("libResTestMod.so"), 0x30007u);
  // Its dependency's DllGetVersion is not its own.
  EXPECT_EQ(roGetComDllVersion("libResTestDep.so"), 0x40000u);
}

TEST(WinUtilTest, MissingSystemEntriesGiveTheirFallbacks) {
  EXPECT_EQ(roHtmlHelp(nullptr, "help.chm", 0, 0), nullptr);
  EXPECT_EQ(roHtmlHelp(nullptr, "help.chm", 0, 0), nullptr);
  EXPECT_EQ(roGetGuiResources(nullptr, 0), -1);
  EXPECT_EQ(roGetGuiResources(nullptr, 1), -1);
  EXPECT_EQ(roDwmIsCompositionEnabled(), 0);
  EXPECT_EQ(roDwmIsCompositionEnabled(), 0);
}

// A host profile whose "PrintUseMaskBlt" of "ZID-UserProperty" is value.
template <int value>
int MaskedPrinting(const char* section, const char* key, int def) {
  return std::string(section) == "ZID-UserProperty" && std::string(key) == "PrintUseMaskBlt" ? value : def;
}

// A 2 x 2 source whose top-left pixel has the transparent colour (red), the
// rest blue, stretched onto 4 x 4 white targets of several kinds.
TEST(WinUtilTest, TransparentBlitKeepsTheTargetUnderTheTransparentColour) {
  const uint32_t red = 0x00FF0000u, blue = 0x000000FFu;
  const uint32_t bits[4] = {red, blue, blue, blue};
  HDC src = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateBitmap(2, 2, 1, 32, bits);
  HGDIOBJ old = SelectObject(src, strip);
  struct Case {
    const char* name;
    int technology;  // 0: a memory DC
    RoProfileIntReader profile;
    COLORREF topLeft;
  } cases[] = {
      {"memory", 0, nullptr, RGB(255, 255, 255)},          // masked: the target shows through
      {"metafile", DT_METAFILE, nullptr, RGB(255, 0, 0)},  // a plain stretched copy
      {"printer, no host profile", DT_RASPRINTER, nullptr, RGB(255, 0, 0)},
      {"printer, masked printing off", DT_RASPRINTER, MaskedPrinting<0>, RGB(255, 0, 0)},
      {"printer, masked printing on", DT_RASPRINTER, MaskedPrinting<1>, RGB(255, 255, 255)},
      {"metafile, masked printing on", DT_METAFILE, MaskedPrinting<1>, RGB(255, 0, 0)},
      {"display", DT_RASDISPLAY, nullptr, RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roSetProfileIntReader(c.profile);
    brask::GdiDeviceInfo info;
    info.technology = c.technology;
    info.width = info.height = 4;
    HDC dst = c.technology == 0 ? brask::CreateMemoryDC(4, 4) : brask::CreateDeviceDC(info);
    ASSERT_NE(dst, nullptr);
    EXPECT_NE(roTransparentBlt(dst, 0, 0, 4, 4, src, 0, 0, 2, 2, RGB(255, 0, 0)), 0);
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dst, &w, &h);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(px[y * 4 + x], (x < 2 && y < 2) ? c.topLeft : RGB(0, 0, 255)) << x << "," << y;
    DeleteDC(dst);
  }
  roSetProfileIntReader(nullptr);
  SelectObject(src, old);
  DeleteObject(strip);
  DeleteDC(src);
}

}  // namespace win_util_test
