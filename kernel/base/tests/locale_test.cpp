// Tests kernel/base/RoLocaleHelper.cpp.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "afx/afxstr.h"
#include "base/RoLocaleHelper.h"
#include "base/RoNumString.h"
#include "gdi/winfont.h"
#include "gdi/wingdi.h"
#include "win/codepage.h"
#include "win/winlocale.h"

namespace locale_test {

// Each test leaves the thread as it found it.
class LocaleHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lcid_ = GetThreadLocale();
    cp_ = brask::GetThreadCodePage();
  }
  void TearDown() override {
    SetThreadLocale(lcid_);
    brask::SetThreadCodePage(cp_);
    CRoLocaleHelper::SetFaceExistsProc(nullptr);
  }
  LCID lcid_ = 0;
  UINT cp_ = 0;
};

TEST_F(LocaleHelperTest, GuardSwitchesLocaleAndCodePageAndRestoresInReverseOrder) {
  ASSERT_EQ(CRoLocaleHelper::GetCurrentLCID(), 1041u);
  int before = CRoLocaleHelper::GetReleaseCount();
  {
    CRoLocaleHelper english(static_cast<LCID>(1033));
    EXPECT_EQ(CRoLocaleHelper::GetCurrentLCID(), 1033u);
    EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), 1252);
    EXPECT_EQ(CRoLocaleHelper::IsJapan(), 0);
    {
      CRoLocaleHelper chinese("chs");
      EXPECT_EQ(CRoLocaleHelper::GetCurrentLCID(), 2052u);
      EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), 936);
      CRoLocaleHelper greekPage(1253);
      EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), 1253);
      EXPECT_EQ(CRoLocaleHelper::GetCurrentLCID(), 2052u);
      EXPECT_EQ(CRoLocaleHelper::GetReleaseCount(), before + 3);
    }
    EXPECT_EQ(CRoLocaleHelper::GetCurrentLCID(), 1033u);
    EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), 1252);
  }
  EXPECT_EQ(CRoLocaleHelper::GetCurrentLCID(), 1041u);
  EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), 932);
  EXPECT_EQ(CRoLocaleHelper::IsJapan(), 1);
  EXPECT_EQ(CRoLocaleHelper::GetReleaseCount(), before);
}

TEST_F(LocaleHelperTest, GuardOnCurrentLocaleOrPageChangesNothing) {
  CRoLocaleHelper::SetCurrentLCID(1041);  // fixes the default if nothing has yet
  SetThreadLocale(1033);                  // switched behind the helper's back
  {
    CRoLocaleHelper same(static_cast<LCID>(1033));
    CRoLocaleHelper samePage(static_cast<int>(CRoLocaleHelper::GetCurrentCP()));
    CRoLocaleHelper none(static_cast<LCID>(0));
    CRoLocaleHelper unknownAbbrev("XYZ");
  }
  // Nothing was saved, so nothing was restored.
  EXPECT_EQ(GetThreadLocale(), 1033u);
}

TEST_F(LocaleHelperTest, UnknownCodePageLeavesThreadAlone) {
  EXPECT_EQ(CRoLocaleHelper::SetCurrentCP(4242), 932);
  EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), 932);
  EXPECT_EQ(CRoLocaleHelper::SetCurrentCP(0), 932);
}

TEST_F(LocaleHelperTest, DefaultLocaleIsFirstEverSet) {
  CRoLocaleHelper::SetCurrentLCID(1041);
  LCID def = CRoLocaleHelper::GetDefaultLCID();
  ASSERT_NE(def, 0u);
  { CRoLocaleHelper korean(static_cast<LCID>(1042)); }
  EXPECT_EQ(CRoLocaleHelper::GetDefaultLCID(), def);
  EXPECT_EQ(CRoLocaleHelper::GetDefaultCP(), CRoLocaleHelper::GetCP(def));
}

// The worker that reads a drawing passes the drawing's locale: its code page
// is taken, 0 takes the default locale's; the thread's locale stays.
TEST_F(LocaleHelperTest, InitThreadLocaleTakesTheGivenLocalesCodePage) {
  CRoLocaleHelper::SetCurrentLCID(1041);  // fixes the default if nothing has yet
  const LCID def = CRoLocaleHelper::GetDefaultLCID();
  SetThreadLocale(1033);
  brask::SetThreadCodePage(1252);
  struct Case {
    LCID given;
    int codePage;
  } const cases[] = {{1042, 949}, {1049, 1251}, {1032, 1253}, {0, CRoLocaleHelper::GetCP(def)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(CRoLocaleHelper::InitThreadLocale(c.given), 0);
    EXPECT_EQ(CRoLocaleHelper::GetCurrentCP(), c.codePage);
    EXPECT_EQ(GetThreadLocale(), 1033u);
  }
}

TEST_F(LocaleHelperTest, LocaleIdsAndCodePages) {
  EXPECT_EQ(CRoLocaleHelper::GetLCID("jpn"), 1041u);
  EXPECT_EQ(CRoLocaleHelper::GetLCID("ENU"), 1033u);
  EXPECT_EQ(CRoLocaleHelper::GetLCID("MNN"), 1104u);
  EXPECT_EQ(CRoLocaleHelper::GetLCID("QQQ"), 0u);
  EXPECT_EQ(CRoLocaleHelper::GetLCID(static_cast<const char*>(nullptr)), 0u);

  EXPECT_EQ(CRoLocaleHelper::GetCP(static_cast<LCID>(0)), 0);
  EXPECT_EQ(CRoLocaleHelper::GetCP(static_cast<LCID>(1041)), 932);
  EXPECT_EQ(CRoLocaleHelper::GetCP(static_cast<LCID>(1066)), 1258);
  EXPECT_EQ(CRoLocaleHelper::GetCP(static_cast<LCID>(1049)), 1251);
  EXPECT_EQ(CRoLocaleHelper::GetCP(static_cast<LCID>(0x7777)), 0);
  EXPECT_EQ(CRoLocaleHelper::GetCP("kor"), 949);

  const struct {
    int cp;
    LCID lcid;
  } table[] = {{874, 1054}, {932, 1041}, {936, 2052}, {949, 1042}, {950, 1028}, {1250, 1045}, {1251, 1104},
               {1252, 1033}, {1253, 1032}, {1254, 1055}, {1255, 1037}, {1256, 14337}, {1257, 1061}, {1258, 1066},
               {437, 0}, {65001, 0}};
  for (const auto& row : table) EXPECT_EQ(CRoLocaleHelper::GetLCID(row.cp), row.lcid) << row.cp;
}

TEST_F(LocaleHelperTest, Names) {
  CString name;
  EXPECT_EQ(CRoLocaleHelper::GetName(1104, 0, name), 1);
  EXPECT_EQ(name, "MNN");
  EXPECT_EQ(CRoLocaleHelper::GetName(1041, 0, name), 1);
  EXPECT_EQ(name, "JPN");
  EXPECT_EQ(CRoLocaleHelper::GetName(1041, 1, name), 1);
  EXPECT_EQ(name, "Japanese");
  EXPECT_EQ(CRoLocaleHelper::GetName(1041, 2, name), 1);
  EXPECT_EQ(name, "日本語");
  EXPECT_EQ(CRoLocaleHelper::GetName(0, 0, name), 0);
  EXPECT_EQ(CRoLocaleHelper::GetName(1041, 3, name), 0);
  EXPECT_EQ(CRoLocaleHelper::GetName(0x7777, 1, name), 0);
}

BOOL NoFaceInstalled(const char*, BYTE) { return FALSE; }

TEST_F(LocaleHelperTest, CharSetsAndFontsFallBackWithoutCodePageInformation) {
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(932), 128);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(936), 134);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(950), 136);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(1258), 163);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(1252), 1);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(0), 128);  // the current page, 932
  CRoLocaleHelper::SetFaceExistsProc(NoFaceInstalled);
  EXPECT_EQ(CRoLocaleHelper::GetCharSet(932, "No Such Face"), 1);

  EXPECT_EQ(CRoLocaleHelper::GetFixedWidthFont(932, "@anything"), "@ＭＳ ゴシック");
  EXPECT_EQ(CRoLocaleHelper::GetFixedWidthFont(932), "ＭＳ ゴシック");
  EXPECT_EQ(CRoLocaleHelper::GetProportionalFont(932, "@x"), "@ＭＳ Ｐゴシック");
  EXPECT_EQ(CRoLocaleHelper::GetProportionalFont(950), "New MingLiu");
  EXPECT_EQ(CRoLocaleHelper::GetFixedWidthFont(950), "MingLiu");
  EXPECT_EQ(CRoLocaleHelper::GetProportionalFont(1258), "Arial");
  EXPECT_EQ(CRoLocaleHelper::GetFixedWidthFont(1251), "MS Gothic");
}

TEST_F(LocaleHelperTest, SubFontTakesTheCodePagesCharacterSet) {
  LOGFONTA lf{};
  lf.lfHeight = -14;
  lf.lfWeight = 700;
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = VARIABLE_PITCH;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT base = CreateFontIndirectA(&lf);
  ASSERT_NE(base, nullptr);
  struct Case {
    int codePage;
    BYTE charSet;
  } cases[] = {{932, SHIFTJIS_CHARSET}, {936, GB2312_CHARSET}, {1258, VIETNAMESE_CHARSET}, {1252, DEFAULT_CHARSET}};
  for (const Case& c : cases) {
    HFONT sub = CRoLocaleHelper::CreateSubFont(c.codePage, base);
    ASSERT_NE(sub, nullptr) << c.codePage;
    ASSERT_NE(sub, base);
    LOGFONTA got{};
    ASSERT_EQ(GetObjectA(sub, sizeof got, &got), static_cast<int>(sizeof got));
    EXPECT_EQ(got.lfCharSet, c.charSet) << c.codePage;
    EXPECT_EQ(got.lfHeight, -14);
    EXPECT_EQ(got.lfWeight, 700);
    EXPECT_STREQ(got.lfFaceName, "Arial");
    DeleteObject(sub);
  }
  // The base font is left as it was.
  LOGFONTA kept{};
  GetObjectA(base, sizeof kept, &kept);
  EXPECT_EQ(kept.lfCharSet, ANSI_CHARSET);

  EXPECT_EQ(CRoLocaleHelper::CreateSubFont(0, base), nullptr);
  EXPECT_EQ(CRoLocaleHelper::CreateSubFont(-3, base), nullptr);
  EXPECT_EQ(CRoLocaleHelper::CreateSubFont(932, nullptr), nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_EQ(CRoLocaleHelper::CreateSubFont(932, reinterpret_cast<HFONT>(pen)), nullptr);  // no font description
  DeleteObject(pen);
  DeleteObject(base);
}

TEST_F(LocaleHelperTest, NumbersKeepPeriodUnderAnyLocale) {
  CRoLocaleHelper::SetCurrentLCID(1033);
  CRoLocaleHelper german("DEU");
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5");
  CRoNumString n;
  n.SetNum(1.5);
  EXPECT_EQ(n, "1.5");
  n = "2.25";
  EXPECT_DOUBLE_EQ(n.GetDouble(), 2.25);
}

TEST_F(LocaleHelperTest, GuardIsPerThread) {
  CRoLocaleHelper english(static_cast<LCID>(1033));
  LCID other = 0;
  int otherCp = 0;
  std::thread t([&] {
    other = CRoLocaleHelper::GetCurrentLCID();
    otherCp = CRoLocaleHelper::GetCurrentCP();
  });
  t.join();
  EXPECT_EQ(other, 1041u);
  EXPECT_EQ(otherCp, 932);
}

}  // namespace locale_test
