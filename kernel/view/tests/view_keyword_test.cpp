// Tests kernel/view/RoViewCtrlKeyword.cpp.
// Title keywords of drawing texts replaced with the drawing's values.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "afx/afxres.h"
#include "base/KernelInit.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoUserLog.h"
#include "view/RoViewCtrl.h"

namespace view_keyword_test {

class KeywordTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(_roKernel_InitInstance(), 0); }
  static void TearDownTestSuite() { delete AfxFindDynLinkLibrary(HalcorDLL.hModule); }

  void SetUp() override {
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    CRoFigInt* fi = fig->GetFigInt();
    FigInfo info;
    fi->GetFigInfo(&info);
    info.scaleNumerator = 1;
    info.scaleDenominator = 50;
    info.unit = 1.0;
    fi->SetFigInfo(&info);
    fi->SetFigInfoString("Name", "平面図");
    fi->SetFigInfoString("Note[2]", "note two");
    FileAccessLog created{}, updated{};
    created.time.wYear = 2009;
    created.time.wMonth = 4;
    created.time.wDay = 1;
    updated.time.wYear = 2010;
    updated.time.wMonth = 12;
    updated.time.wDay = 24;
    fi->SetAccessLog(0, &created);
    fi->SetAccessLog(1, &updated);
  }

  std::string Replace(const char* text, int keep = 1, double unit = 0.0, int* count = nullptr) {
    CString out("junk");
    const int n = CRoViewCtrl::ReplaceKeyword(text, &out, fig.get(), keep, unit);
    if (count != nullptr) *count = n;
    return out.GetString();
  }

  std::unique_ptr<CRoFig> fig;
};

TEST_F(KeywordTest, DrawingValuesReplaceTheirKeywords) {
  struct Case {
    const char* text;
    int keep;
    const char* expect;
    int count;
  };
  const Case cases[] = {
      {"S=1/%SD%", 1, "S=1/50", 1},
      {"%SN%:%SD%", 0, "1:50", 2},
      {"%M%", 1, "平面図", 1},
      {"[%R2%]", 0, "[note two]", 1},
      {"%CDATE%", 1, "2009/04/01", 1},
      {"%UDATE% %ES%", 1, "2010/12/24 2010/12/24", 2},
      {"%CS%", 1, "2009/04/01", 1},
      {"%CL%", 1, "2009年4月1日", 1},
      {"%EL%", 1, "2010年12月24日", 1},
      {"%CY%-%CM%-%CD%", 1, "2009-4-1", 3},
      {"%UY%.%UM%.%UD%", 1, "2010.12.24", 3},
      {"%UNIT%", 1, "mm", 1},
      // No keyword: percent signs stay as they are.
      {"50% off", 1, "50% off", 0},
      {"100%%", 0, "100%%", 0},
      {"%%SD%", 1, "%50", 1},
      {"%", 1, "%", 0},
      {"", 1, "", 0},
      // Missing values: kept as written with keep 1, dropped otherwise.
      {"<%R3%>", 1, "<%R3%>", 1},
      {"<%R3%>", 0, "<>", 1},
      {"<%U%>", 1, "<%U%>", 1},
      {"<%F%>", 1, "<%F%>", 1},
      {"<%FN%>", 0, "<>", 1},
      // Double-byte text around keywords; 0x5C and 0x25-like trail bytes are not split.
      {"表%M%示", 1, "表平面図示", 1},
  };
  for (const Case& c : cases) {
    int n = -1;
    EXPECT_EQ(Replace(c.text, c.keep, 0.0, &n), c.expect) << c.text;
    EXPECT_EQ(n, c.count) << c.text;
  }
}

TEST_F(KeywordTest, UnitAndPathKeywords) {
  EXPECT_EQ(Replace("%UNIT%", 1, -100.0), "%UNIT%");
  EXPECT_EQ(Replace("%UNIT%", 0, -100.0), "%UNIT%") << "kept whatever keep is";
  EXPECT_EQ(Replace("%UNIT%", 1, 10.0), "cm") << "a given unit over the drawing's";
  EXPECT_EQ(Replace("%UNIT%", 0, 12345.0), "") << "an unknown unit has no name";

  fig->SetPathName("/data/plans/site.zpw");
  EXPECT_EQ(Replace("%F%|%FN%|%FD%"), "site.zpw|site|/data/plans/");
  fig->SetPathName("/data/a.zip|inner/site2.zpw");
  EXPECT_EQ(Replace("%F%"), "site2.zpw") << "the member of an archive path";
}

TEST_F(KeywordTest, EmptyDatesAreMissing) {
  FileAccessLog none{};
  fig->GetFigInt()->SetAccessLog(0, &none);
  for (const char* k : {"%CY%", "%CM%", "%CD%", "%CDATE%", "%CL%", "%CS%"}) {
    EXPECT_EQ(Replace(k, 1), k);
    EXPECT_EQ(Replace(k, 0), "");
  }
}

TEST_F(KeywordTest, CurrentDateAndTime) {
  FileAccessLog now{};
  CRoUserLog().GetAccessLog(&now);
  const std::string year = std::to_string(now.time.wYear);
  int n = 0;
  const std::string s = Replace("%NY%/%NM%/%ND% %NT% %TODAY%", 1, 0.0, &n);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(s.rfind(year + "/", 0), 0u) << s;
  EXPECT_EQ(s.find('%'), std::string::npos) << s;
}

TEST_F(KeywordTest, NoDrawingAndInstalledFunction) {
  CString out;
  EXPECT_EQ(CRoViewCtrl::ReplaceKeyword("%M% 1/%SD%", &out, nullptr, 1, 0.0), 0);
  EXPECT_STREQ(out.GetString(), "%M% 1/%SD%");

  static int calls = 0;
  auto own = [](const char* src, CString* result, CRoFig*, int, double) {
    ++calls;
    *result = "own:";
    *result += src;
    return 7;
  };
  CRoViewCtrl::SetReplaceKeywordFunc(own);
  EXPECT_EQ(CRoViewCtrl::GetReplaceKeywordFunc(), own);
  EXPECT_EQ(CRoViewCtrl::ReplaceKeyword("%SD%", &out, fig.get(), 1, 0.0), 7);
  EXPECT_STREQ(out.GetString(), "own:%SD%");
  CRoViewCtrl::SetReplaceKeywordFunc(&CRoViewCtrl::ReplaceKeyword);
  EXPECT_EQ(CRoViewCtrl::ReplaceKeyword("%SD%", &out, fig.get(), 1, 0.0), 1) << "itself installed: no recursion";
  EXPECT_STREQ(out.GetString(), "50");
  CRoViewCtrl::SetReplaceKeywordFunc(nullptr);
  EXPECT_EQ(calls, 1);
}

TEST_F(KeywordTest, KeywordTable) {
  const char* kw = nullptr;
  const char* desc = nullptr;
  EXPECT_EQ(CRoViewCtrl::GetKeyword(0, &kw, &desc), 2);
  EXPECT_STREQ(kw, "M%");
  EXPECT_STREQ(desc, "図面名称");
  EXPECT_EQ(CRoViewCtrl::GetKeyword(19, &kw, &desc), 6);
  EXPECT_STREQ(kw, "TODAY%");
  EXPECT_STREQ(desc, "現在日");
  EXPECT_EQ(CRoViewCtrl::GetKeyword(30, &kw, &desc), 3);
  EXPECT_STREQ(kw, "FD%");
  EXPECT_STREQ(desc, "フォルダ名");
  EXPECT_EQ(CRoViewCtrl::GetKeyword(31, &kw, &desc), 0);
  EXPECT_STREQ(kw, "");
  kw = desc = "untouched";
  EXPECT_EQ(CRoViewCtrl::GetKeyword(32, &kw, &desc), -1);
  EXPECT_EQ(CRoViewCtrl::GetKeyword(-1, &kw, &desc), -1);
  EXPECT_STREQ(kw, "untouched");
  EXPECT_STREQ(desc, "untouched");
}

}  // namespace view_keyword_test
