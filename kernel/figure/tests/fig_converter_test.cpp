// Tests kernel/figure/RoConverter.cpp.
// The converter base: named parameters, the unit test, filter names and the
// guarded search for another converter.
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>

#include "base/RoLocalResource.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "dtb_test_util.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "ScratchDir.h"

namespace {

double g_scale = 1.0;
CString g_text;

class CRoParamConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoParamConv)

 public:
  int m_nCount = 0;
  int m_bFlag = 0;
  CString m_strTitle;

  const char* GetComment() override { return "DXF file"; }
  const char* GetExtType() override { return ".dxf"; }
  _tagROAUT_PARAM* GetAutParamMap() override {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static _tagROAUT_PARAM table[] = {
        {"Scale", VT_R8, reinterpret_cast<uintptr_t>(&g_scale)},
        {"Count", VT_I4, offsetof(CRoParamConv, m_nCount)},
        {"Flag", VT_BOOL, offsetof(CRoParamConv, m_bFlag)},
        {"Title", VT_BSTR, offsetof(CRoParamConv, m_strTitle)},
        {"Text", VT_LPSTR, reinterpret_cast<uintptr_t>(&g_text)},
        {nullptr, 0, 0},
    };
#pragma GCC diagnostic pop
    return table;
  }
  // Claims ".dxf" and asks for another converter of the same path on the way.
  int IsLoadEnable(const char* path, int) const override {
    nested = GetConverter(path, 1);
    ++asked;
    return 0;
  }
  mutable CRoConverter* nested = reinterpret_cast<CRoConverter*>(1);
  mutable int asked = 0;
};
IMPLEMENT_DYNAMIC(CRoParamConv, CRoConverter)

class CRoBareConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoBareConv)

 public:
  const char* GetComment() override { return ""; }
  const char* GetExtType() override { return ".bare"; }
  int IsLoadEnable(const char*, int lenient) const override { return lenient; }
};
IMPLEMENT_DYNAMIC(CRoBareConv, CRoConverter)

// A converter that writes its format back.
class CRoSavingConv : public CRoBareConv {
 public:
  int IsSaveEnable(const char*, int) const override { return 1; }
};

VARIANT Bstr(const char16_t* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(s);
  return v;
}

TEST(Converter, ResourceGuardMakesTheConvertersResourcesCurrent) {
  const HINSTANCE before = AfxGetResourceHandle();
  const HINSTANCE module = reinterpret_cast<HINSTANCE>(0x1000), language = reinterpret_cast<HINSTANCE>(0x2000);
  CRoBareConv conv;
  conv.SetInstance(module);
  {
    CRoLocalResource guard(&conv);  // no language library: the module's own resources
    EXPECT_EQ(AfxGetResourceHandle(), module);
    EXPECT_EQ(guard.GetLocalResource(), module);
    EXPECT_EQ(guard.GetModule(), module);
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
  conv.SetResourceInstance(language);
  {
    CRoLocalResource guard(&conv);
    EXPECT_EQ(AfxGetResourceHandle(), language);
    EXPECT_EQ(guard.GetModule(), module);
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
  CRoLocalResource none(static_cast<const CRoConverter*>(nullptr));
  EXPECT_EQ(none.GetLocalResource(), nullptr);
  EXPECT_EQ(none.GetModule(), nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), before);
}

TEST(Converter, SetPropertyTable) {
  CRoParamConv conv;
  VARIANT i4;
  VariantInit(&i4);
  i4.vt = VT_I4;
  i4.lVal = 2;
  VARIANT yes;
  VariantInit(&yes);
  yes.vt = VT_BOOL;
  yes.boolVal = VARIANT_TRUE;
  VARIANT scaleText = Bstr(u"2.5");
  VARIANT countText = Bstr(u"17 pieces");
  VARIANT junk = Bstr(u"abc");
  VARIANT title = Bstr(u"図面");
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_I4;
  inner.lVal = 9;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &inner;
  VARIANT refref;
  VariantInit(&refref);
  refref.vt = VT_BYREF | VT_VARIANT;
  refref.pvarVal = &ref;

  const struct {
    const char* what;
    const char* name;
    const VARIANT* value;
    int result;
  } cases[] = {
      {"text into a double, name in other case", "scale", &scaleText, 0},
      {"an int into a double", "Scale", &i4, -2},
      {"unknown name", "Missing", &i4, -1},
      {"text with a leading number into an int", "COUNT", &countText, 0},
      {"text that is no number", "Count", &junk, -2},
      {"boolean true", "Flag", &yes, 0},
      {"string entry takes a BSTR", "Title", &title, 0},
      {"by reference", "Count", &ref, 0},
      {"doubly by reference changes nothing", "Count", &refref, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(conv.SetProperty(c.name, *c.value), c.result);
  }
  EXPECT_DOUBLE_EQ(g_scale, 2.5);
  EXPECT_EQ(conv.m_nCount, 9);
  EXPECT_EQ(conv.m_bFlag, -1);
  EXPECT_STREQ(conv.m_strTitle, "図面");

  CRoBareConv bare;
  EXPECT_EQ(bare.SetProperty("Scale", i4), -9);
  for (VARIANT* v : {&scaleText, &countText, &junk, &title}) VariantClear(v);
}

TEST(Converter, GetPropertyGivesTypedValues) {
  CRoParamConv conv;
  conv.m_nCount = 4;
  conv.m_bFlag = -1;
  conv.m_strTitle = "題名";
  g_text = "txt";
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(conv.GetProperty("count", v), 1);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 4);
  ASSERT_EQ(conv.GetProperty("Flag", v), 1);
  EXPECT_EQ(v.vt, VT_BOOL);
  EXPECT_EQ(v.boolVal, VARIANT_TRUE);
  ASSERT_EQ(conv.GetProperty("Title", v), 1);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(brask::MultiByteFromBstr(v.bstrVal), "題名");
  VariantClear(&v);  // the caller frees the copy
  ASSERT_EQ(conv.GetProperty("Text", v), 1);
  ASSERT_EQ(v.vt, VT_LPSTR);
  EXPECT_STREQ(v.pszVal, "txt");
  VariantInit(&v);
  EXPECT_EQ(conv.GetProperty("Nothing", v), 0);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(Converter, UnitTestAndFilterName) {
  CRoParamConv conv;
  const struct {
    double scale;
    int result;
  } cases[] = {{1.0, 1}, {1.0000001, 1}, {2.0, 0}, {0.0, 0}, {-1.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(conv.IsUnitSave(c.scale), c.result) << c.scale;
  EXPECT_STREQ(conv.GetFilterNameString(0), "DXF file (*.dxf)");
  CRoBareConv bare;
  EXPECT_STREQ(bare.GetFilterNameString(0), "");
  EXPECT_STREQ(conv.GetClassString(), "CRoParamConv");
  EXPECT_EQ(conv.GetFileKind(0xFFFFFFFF), 0x1003u);
}

TEST(Converter, NestedSearchForAnotherConverterGetsNothing) {
  CRoParamConv conv;
  CRoBareConv bare;
  // The bare converter answers the lenient test only; the parameter
  // converter asks from inside its own test and gets null.
  EXPECT_EQ(conv.GetConverter("plan.dxf", 1), &bare);
  EXPECT_NE(bare.GetConverter("plan.dxf", 1), &bare);  // never itself
  EXPECT_GE(conv.asked, 1);
  EXPECT_EQ(conv.nested, nullptr);
}

// Reads any file as one horizontal line across (0,50)-(100,50), with the
// drawing area (0,0)-(100,100); a file named "bad" fails.
class CRoLineConv : public CRoBareConv {
 public:
  int DoLoad(const char* path, CRoFig* fig, CRoSyncUI*, LoadMode mode) override {
    modes.push_back(mode);
    if (path == nullptr || std::string(path).find("bad") != std::string::npos) return 0;
    CRoDtbCtrl* set = fig->GetDtbCtrl();
    CRoDtbRecord line = dtb_test::LineRecord(0, 50, 100, 50);
    if (set->Write(set->FindName(DTBCTRL_STANDARD_NAME), &line) <= 0) return 0;
    const DRect area{0, 0, 100, 100};
    fig->GetFigInt()->SetArea(&area, 0);
    return 1;
  }
  std::vector<int> modes;
};

// The image of a file is drawn black on white through an image load;
// a file the converter cannot read draws nothing.
TEST(Converter, DrawImageLoadsForAnImageAndDrawsBlackOnWhite) {
  CRoLineConv conv;
  HDC dc = brask::CreateMemoryDC(100, 100);
  ASSERT_NE(dc, nullptr);
  PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
  const RECT rc{0, 0, 100, 100};
  EXPECT_EQ(conv.DrawImage(nullptr, rc, "a.line", nullptr), 0);
  EXPECT_EQ(conv.DrawImage(dc, rc, nullptr, nullptr), 0);
  EXPECT_EQ(conv.DrawImage(dc, rc, "bad.line", nullptr), 0);
  EXPECT_EQ(GetPixel(dc, 2, 2) & 0xFFFFFF, 0u) << "nothing drawn for a failed load";
  ASSERT_EQ(conv.DrawImage(dc, rc, "a.line", nullptr), 1);
  EXPECT_EQ(conv.modes, (std::vector<int>{CRoConverter::LOAD_IMAGE, CRoConverter::LOAD_IMAGE}));
  EXPECT_EQ(GetPixel(dc, 2, 2) & 0xFFFFFF, 0xFFFFFFu) << "white background";
  int dark = 0;
  for (int y = 40; y < 60; ++y) dark += (GetPixel(dc, 50, y) & 0xFFFFFF) == 0 ? 1 : 0;
  EXPECT_GE(dark, 1) << "the line in black";
  DeleteDC(dc);
}

// The default template of a converter is a native drawing emptied of its
// records and layers, its titles cleared and named after the template file.
TEST(Converter, DefaultTemplateKeepsTheSettingsOnly) {
  brask_test::ScratchDir dir("brask-conv-tpl");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.Path("a4-template.zpw");
  {
    CRoFig tpl;
    CRoDtbCtrl* set = tpl.GetDtbCtrl();
    CRoDtbRecord line = dtb_test::LineRecord(0, 0, 10, 10);
    ASSERT_GT(set->Write(set->FindName(DTBCTRL_STANDARD_NAME), &line), 0);
    ASSERT_GE(set->Create("第二"), 0);
    tpl.GetFigInt()->SetFigInfoString("Name", "図面名");
    tpl.GetFigInt()->SetFigInfoString("Note[5]", "備考");
    ASSERT_EQ(tpl.GetFigInt()->SetFigScale(1, 2, 0, nullptr), 1);
    ASSERT_GT(tpl.GetLayerCtrl()->GetCount(), 0);
    ASSERT_EQ(tpl.Save(path.c_str(), 0, nullptr), 1);
  }
  CRoBareConv conv;
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int active = set->GetActiveDtbNo();
  DWORD before = 0;
  set->GetCondition(active, &before);
  EXPECT_EQ(conv.LoadTemplate(&fig, nullptr), 0);
  EXPECT_EQ(conv.LoadTemplate(nullptr, path.c_str()), 0);
  EXPECT_EQ(conv.LoadTemplate(&fig, dir.Path("missing.zpw").c_str()), 0);
  ASSERT_EQ(conv.LoadTemplate(&fig, path.c_str()), 1);
  set = fig.GetDtbCtrl();
  for (int no = set->GetNextDtbNo(-1); no >= 0; no = set->GetNextDtbNo(no))
    EXPECT_EQ(set->GetPtr(no)->GetRecordCount(), 0) << set->GetPtr(no)->GetName();
  DWORD after = 0;
  set->GetCondition(set->GetActiveDtbNo(), &after);
  EXPECT_EQ(after, before | 0x2);
  EXPECT_EQ(fig.GetLayerCtrl()->GetCount(), 0);
  EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Name"), "");
  EXPECT_STREQ(fig.GetFigInt()->GetFigInfoString("Note[5]"), "");
  EXPECT_STREQ(fig.GetFigInt()->GetTemplateName(), "a4-template.zpw");
  EXPECT_DOUBLE_EQ(fig.GetFigInt()->GetFigScale(), 0.5);
}

// A converter with a given comment that claims ".named" files in the lenient
// test only; one that fails to initialise claims them strictly.
class CRoNamedConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoNamedConv)

 public:
  explicit CRoNamedConv(const char* comment, int init = 1) : m_comment(comment), m_init(init) {}
  const char* GetComment() override { return m_comment; }
  const char* GetExtType() override { return ".named"; }
  int Initialize() override { return m_init; }
  int IsLoadEnable(const char* path, int lenient) const override {
    return Named(path) && (m_init ? lenient != 0 : true) ? 1 : 0;
  }
  int IsSaveEnable(const char* path, int lenient) const override { return Named(path) && !lenient && saves; }
  int saves = 0;

 private:
  static bool Named(const char* path) {
    const std::string p = path != nullptr ? path : "";
    return p.size() > 6 && p.compare(p.size() - 6, 6, ".named") == 0;
  }
  const char* m_comment;
  int m_init;
};
IMPLEMENT_DYNAMIC(CRoNamedConv, CRoConverter)

// Loading sorts the list by comment without regard to case and drops what
// does not initialise; the lenient test is asked when no strict one answers.
TEST(Converter, ListIsSortedAndLookupFallsBackToTheLenientTest) {
  CRoFigManager* mgr = roGetFigManager();
  CRoNamedConv b("b"), a("A"), c("c"), broken("0 broken", 0);
  EXPECT_EQ(mgr->LoadConverter("/no/such/folder", 0, nullptr), 0);
  std::vector<std::string> order;
  for (CRoConverter* p : mgr->GetConverterList())
    if (p == &a || p == &b || p == &c || p == &broken) order.push_back(p->GetComment());
  EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(mgr->FindConverter(CRoFigManager::CONV_LOAD, "plan.named"), &a);
  EXPECT_EQ(mgr->FindConverter(CRoFigManager::CONV_LOAD, ""), nullptr);
  CObArray all;
  EXPECT_EQ(mgr->FindConverter(CRoFigManager::CONV_LOAD, "plan.named", all), 3);

  // The drawing-file test asks the strict test only; a mode that is neither
  // load nor save asks both.
  CRoConverter* out = reinterpret_cast<CRoConverter*>(1);
  EXPECT_EQ(mgr->IsFigFile("plan.named", CRoFigManager::CONV_LOAD, &out), 0);
  EXPECT_EQ(out, reinterpret_cast<CRoConverter*>(1));
  c.saves = 1;
  EXPECT_EQ(mgr->IsFigFile("plan.named", static_cast<CRoFigManager::ConvMode>(2), &out), 1);
  EXPECT_EQ(out, &c);
  CRoFigManager::SetNativeExtension(".zpw");
  EXPECT_EQ(mgr->IsFigFile("plan.ZPW", CRoFigManager::CONV_LOAD, &out), 1);
  EXPECT_EQ(out, nullptr);
  CRoFigManager::SetNativeExtension(nullptr);
  EXPECT_EQ(mgr->IsFigFile("plan.zpw", CRoFigManager::CONV_LOAD, nullptr), 0);
}

TEST(Converter, DestroyedConverterLeavesTheList) {
  CRoFigManager* mgr = roGetFigManager();
  CRoConverter* gone = nullptr;
  {
    CRoBareConv bare;
    gone = &bare;
    EXPECT_EQ(mgr->GetConverter("CRoBareConv"), gone);
  }
  for (CRoConverter* p : mgr->GetConverterList()) EXPECT_NE(p, gone);
  EXPECT_EQ(mgr->GetConverter("CRoBareConv"), nullptr);
}

}  // namespace

// A writable drawing file stays writable unless its converter cannot write it back.
TEST(Converter, ConverterThatCannotSaveLeavesTheDrawingReadOnly) {
  brask_test::ScratchDir dir("brask-conv-ro");
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.Path("part.bare");
  std::ofstream(path) << "x";
  CRoBareConv readOnly;
  CRoSavingConv saving;
  struct Case {
    CRoConverter* converter;
    int state;
  } cases[] = {{nullptr, CRoFig::RO_WRITABLE}, {&readOnly, CRoFig::RO_CONVERTER}, {&saving, CRoFig::RO_WRITABLE}};
  for (const Case& c : cases) {
    CRoFig fig;
    fig.SetPathName(path.c_str());
    fig.SetConverter(c.converter);
    fig.SetReadOnly(0);
    EXPECT_EQ(fig.IsReadOnly(), c.state);
    fig.SetConverter(nullptr);
  }
}
