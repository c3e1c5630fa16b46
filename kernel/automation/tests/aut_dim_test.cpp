// Tests kernel/automation/AutRoDimBase.cpp: the settings and text objects of
// the dimensions and the base that every kind of dimension object builds on,
// driven through a kind made for the tests over a drawing made by the kernel.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AutMiscClient.h"
#include "ScratchDir.h"
#include "automation/AutRoAttr.h"
#include "automation/AutRoDimBase.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

// A kind for the tests: a linear dimension from reference point 0 to 1,
// placed through point 2; with sub-dimensions set, a dimension made of that
// many such dimensions side by side after a plain line; with -1, the text "12"
// at point 0 over a leader from point 0 to point 1.
class CAutTestDimKind : public CAutRoDimBase {
  DECLARE_DYNCREATE(CAutTestDimKind)
  DECLARE_DISPATCH_MAP()

 public:
  int subDimensions = 0;
  BSTR GetTypeName() { return brask::aut::TypeName("AutTestDimKind"); }
  LONG mBuild() override {
    CRoFig* fig = GetFig();
    if (fig == nullptr) return AUTDIM_NO_DRAWING;
    const std::vector<DPoint>& p = RefPoints();
    if (p.size() < 3) return AUTDIM_BAD_REFERENCE;
    if (subDimensions < 0) {
      auto* note = new CRoDimension(fig);
      note->SetDimInfo(&RefDimInfo());
      note->SetDimAttr(note->GetDimAttr() | DIMATTR_SUBDIM);
      auto* text = new CRoDimText(fig);
      text->SetText(p[0], 0, 0, 0.0, "12", DIMATTR_TEXT);
      text->ModifyDimString("12", "", "");
      note->AddEntTail(text, 1);
      auto* leader = new CRoDimEntity(fig);
      leader->SetLine(DPoint{p[0].x, p[0].y - 1}, DPoint{p[1].x, p[0].y - 1}, DIMATTR_TEXTCARRIER | DIMATTR_LEADER);
      note->AddEntTail(leader, 1);
      SetBuilt(note);
      return AUTDIM_OK;
    }
    if (subDimensions == 0) {
      CRoDimLine* dim = Linear(fig, p[0], p[1], p[2]);
      SetBuilt(dim);
      return dim != nullptr ? AUTDIM_OK : AUTDIM_KERNEL_FAILED;
    }
    auto* whole = new CRoDimension(fig);
    whole->SetDimInfo(&RefDimInfo());
    auto* plain = new CRoDimEntity(fig);
    plain->SetLine(p[0], p[1], DIMATTR_EXTLINE);
    whole->AddEntTail(plain, 1);
    for (int i = 0; i < subDimensions; ++i) {
      const DPoint d{(p[1].x - p[0].x) * i, 0};
      whole->AddEntTail(Linear(fig, {p[0].x + d.x, p[0].y}, {p[1].x + d.x, p[1].y}, {p[2].x + d.x, p[2].y}), 1);
    }
    SetBuilt(whole);
    return AUTDIM_OK;
  }

 private:
  CRoDimLine* Linear(CRoFig* fig, DPoint a, DPoint b, DPoint at) {
    auto dim = std::make_unique<CRoDimLine>(fig);
    dim->SetDimInfo(&RefDimInfo());
    return dim->MakeDimension(a, b, at, 0.0, nullptr) ? dim.release() : nullptr;
  }
};

IMPLEMENT_DYNCREATE(CAutTestDimKind, CAutRoDimBase)
BEGIN_DISPATCH_MAP(CAutTestDimKind, CAutRoDimBase)
  DISP_PROPERTY_RO("ObjTypeName", GetTypeName, VT_BSTR)
  DISP_PROPERTY("LayNo", GetLayNo, SetLayNo, VT_I4)
  DISP_PROPERTY_RO("DimInfo", GetDimInfo, VT_DISPATCH)
  DISP_FUNCTION("SetDimInfo", mSetDimInfo, VT_BOOL, VTS(VT_DISPATCH))
  DISP_FUNCTION("SetFig", mSetFig, VT_BOOL, VTS(VT_DISPATCH, VT_I4))
  DISP_FUNCTION("Write", mWrite, VT_I4, VTS(VT_I4))
  DISP_FUNCTION("SetRefElem", mSetRefElem, VT_I4, VTS(VT_I4, VT_DISPATCH))
  DISP_FUNCTION("SetRefPoint", mSetRefPoint, VT_I4, VTS(VT_I4, VT_DISPATCH))
  DISP_METHOD("Build", mBuild, VT_I4)
  DISP_FUNCTION("GetDimText", mGetDimText, VT_DISPATCH, VTS(VT_I4))
  DISP_DEFVALUE("ObjTypeName")
END_DISPATCH_MAP()

namespace aut_misc::dim_test {

Var Point(double x, double y) { return Give(new CAutRoDtPoint(DPoint{x, y})); }

TEST(AutDimInfo, ScriptNamesMembersAndIds) {
  Var info = NewNamed("AutRoDimInfo");
  DispClient d(info.Dispatch());
  EXPECT_EQ(d.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoDimInfo");
  ExpectIds(d, {{"ObjTypeName", 1},       {"CharInfo", 2},      {"LineAttr", 3},     {"DLOffset", 4},
                {"DLExtension", 5},       {"TextGapL", 6},      {"FinishSize", 7},   {"Ballrad", 8},
                {"ELExtension", 9},       {"ELOffset", 10},     {"Fpunder", 11},     {"DigitsZero", 12},
                {"Attr", 13},             {"Duplicate", 14},    {"strTolerance", 15}, {"WeldSize", 16},
                {"AngleUnit", 17},        {"WeldExtension", 18}, {"GetDefArrowScale", 19},
                {"SetDefArrowScale", 20}});
  EXPECT_EQ(d.Invoke(13, DISPATCH_PROPERTYPUT, {Var(LONG(0))}).v.vt, VT_EMPTY);  // Attr
  EXPECT_EQ(d.Invoke(13, DISPATCH_PROPERTYGET).Long(), 5);
  EXPECT_NE(d.Invoke(2, DISPATCH_PROPERTYGET).Dispatch(), nullptr);  // CharInfo
  EXPECT_EQ(d.Invoke(15, DISPATCH_PROPERTYGET, {Var(LONG(0))}).Text(), "");
  // The text object has no script name; made by its class it holds no text.
  EXPECT_EQ(CAutRoCollection::CreateAutObject("AutRoDimText"), nullptr);
  Var text = Give(static_cast<CCmdTarget*>(RUNTIME_CLASS(CAutRoDimText)->CreateObject()));
  DispClient t(text.Dispatch());
  EXPECT_EQ(t.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoDimText");
  ExpectIds(t, {{"strPrefix", 2}, {"strSuffix", 3}, {"Update", 4}, {"UpdateEx", 5}});
  EXPECT_EQ(t.Get("strPrefix").Text(), "");
  EXPECT_EQ(t.Put("strSuffix", Var("mm")), S_OK);
  EXPECT_EQ(t.Get("strSuffix").Text(), "");
  EXPECT_EQ(t.Invoke(4, DISPATCH_METHOD).Long(), 0);  // Update
  EXPECT_EQ(t.Call("UpdateEx", {Var(LONG(0))}).Long(), 0);
}

TEST(AutDimInfo, FieldsIndexesAndWidths) {
  Var info = NewNamed("AutRoDimInfo");
  DispClient d(info.Dispatch());
  DimInfo& rec = *Of<CAutRoDimInfo>(info)->pGetData();
  struct {
    const char* prop;
    LONG written, read;
  } longs[] = {{"Attr", 0, 5},           {"Attr", 2, 7},          {"Attr", -8, -3},
               {"Fpunder", 0x18000, -32768}, {"Fpunder", 3, 3},     {"DigitsZero", -1, -1},
               {"DigitsZero", 0x1FFFF, -1}};
  for (const auto& k : longs) {
    EXPECT_EQ(d.Put(k.prop, Var(k.written)), S_OK);
    EXPECT_EQ(d.Get(k.prop).Long(), k.read) << k.prop << " " << k.written;
  }
  for (const char* p : {"DLOffset", "DLExtension", "TextGapL", "FinishSize", "Ballrad", "ELExtension", "ELOffset",
                        "WeldSize", "WeldExtension"}) {
    EXPECT_EQ(d.Put(p, Var(1.25)), S_OK);
    EXPECT_DOUBLE_EQ(d.Get(p).Double(), 1.25) << p;
  }
  EXPECT_DOUBLE_EQ(double(rec.WeldExtension), 1.25);
  // Tolerance texts: three slots of 22 bytes, no terminator when full.
  EXPECT_EQ(d.Invoke(d.Id("strTolerance"), DISPATCH_PROPERTYPUT, {Var(LONG(1)), Var("+0.1")}).v.vt, VT_EMPTY);
  EXPECT_EQ(d.Get("strTolerance", {Var(LONG(1))}).Text(), "+0.1");
  d.Invoke(d.Id("strTolerance"), DISPATCH_PROPERTYPUT, {Var(LONG(2)), Var("0123456789012345678901234")});
  EXPECT_EQ(d.Get("strTolerance", {Var(LONG(2))}).Text(), "0123456789012345678901");
  const DimInfo before = rec;
  for (LONG bad : {3, -1, 0x40000000}) {
    d.Invoke(d.Id("strTolerance"), DISPATCH_PROPERTYPUT, {Var(bad), Var("x")});
    EXPECT_EQ(d.Get("strTolerance", {Var(bad)}).Text(), "");
    d.Invoke(d.Id("AngleUnit"), DISPATCH_PROPERTYPUT, {Var(bad), Var("x")});
    EXPECT_EQ(d.Get("AngleUnit", {Var(bad)}).Text(), "");
  }
  EXPECT_EQ(std::memcmp(&before, &rec, sizeof rec), 0);
  // Angle units: three bytes and a zero; a cut through a double-byte
  // character drops its lead byte.
  struct {
    LONG slot;
    const char* written;
    const char* read;
  } units[] = {{0, "abcd", "abc"}, {1, "'", "'"}, {0, "分秒", "分"}, {1, "", ""}};
  for (const auto& u : units) {
    d.Invoke(d.Id("AngleUnit"), DISPATCH_PROPERTYPUT, {Var(u.slot), Var(u.written)});
    EXPECT_EQ(d.Get("AngleUnit", {Var(u.slot)}).Text(), u.read) << u.written;
  }
  // A full slot read back: a lead byte in the fourth place is dropped.
  std::memcpy(&rec.AngleUnit[0], "abc\x95", 4);
  EXPECT_EQ(d.Get("AngleUnit", {Var(LONG(0))}).Text(), "abc");
  std::memcpy(&rec.AngleUnit[1], "a\x95\xaa" "b", 4);
  EXPECT_EQ(d.Get("AngleUnit", {Var(LONG(1))}).Text(), "a\x95\xaa" "b");
}

TEST(AutDimInfo, ViewsDuplicateAndDefaultArrowScale) {
  Var info = NewNamed("AutRoDimInfo");
  DispClient d(info.Dispatch());
  DimInfo& rec = *Of<CAutRoDimInfo>(info)->pGetData();
  Var chr = d.Get("CharInfo");
  EXPECT_EQ(DispClient(chr.Dispatch()).Put("Height", Var(3.5)), S_OK);
  EXPECT_DOUBLE_EQ(rec.CharInfo.Height, 3.5);
  Var line = d.Get("LineAttr");
  EXPECT_EQ(DispClient(line.Dispatch()).Put("Tips", Var(LONG(2))), S_OK);
  EXPECT_EQ(rec.LineAttr.startTip, 2);
  Var dup = d.Call("Duplicate");
  ASSERT_NE(Of<CAutRoDimInfo>(dup), nullptr);
  EXPECT_FALSE(Of<CAutRoDimInfo>(dup)->IsBound());
  EXPECT_DOUBLE_EQ(Of<CAutRoDimInfo>(dup)->pGetData()->CharInfo.Height, 3.5);
  DispClient(dup.Dispatch()).Put("ELOffset", Var(9.0));
  EXPECT_NE(double(rec.ELOffset), 9.0);
  struct {
    double set, get;
  } scales[] = {{-2.5, 2.5}, {1.0, 1.0}, {4.0, 4.0}, {0.0, 1.0},
                {1e-6, 1e-6},  // a size of 1e-6 still turns the default on; a smaller one turns it off
                {-1e-6, 1e-6}, {9e-7, 1.0}, {2e-6, 2e-6}, {1.0, 1.0}};
  for (const auto& s : scales) {
    d.Call("SetDefArrowScale", {Var(s.set)});
    EXPECT_DOUBLE_EQ(d.Call("GetDefArrowScale").Double(), s.get) << s.set;
  }
  EXPECT_EQ(CRoDimTipArrow::m_dwStaticFlags, 0u);
}

// A drawing with a dimension character style active, and a dimension object
// of the test kind bound to it.
struct AutDimDrawing : ::testing::Test {
  std::unique_ptr<CRoFig> fig = std::make_unique<CRoFig>();
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  Var obj = Give(new CAutTestDimKind);
  CAutTestDimKind* kind = Of<CAutTestDimKind>(obj);
  DispClient c{obj.Dispatch()};

  AutDimDrawing() {
    DimInfo info{};
    fig->GetFigInt()->GetDimInfo(&info);
    info.CharInfo.Height = 3;
    info.CharInfo.Width = 3;
    info.DLOffset = 3;
    fig->GetFigInt()->SetDimInfo(&info);
    CRoCharStyle style;
    style.SetName("寸法");
    ChrInfo chr{};
    chr.Height = 7;
    chr.Width = 6;
    style.SetChrInfo(&chr, 0);
    CRoCharStyleCtrl* styles = fig->GetCharStyleCtrl();
    styles->Add(style, 12);
    styles->SetActiveNo(12, 1);
  }
  int Records() { return set->GetPtr(set->GetActiveDtbNo())->GetRecordCount(); }
  void Points() {
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 0)});
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(40, 0)});
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(20, 15)});
  }
};

TEST_F(AutDimDrawing, BindingLoadsTheDrawingsSettingsOnceUnlessAsked) {
  EXPECT_EQ(c.Get("LayNo").Long(), -1);
  EXPECT_EQ(c.Call("SetFig", {NewNamed("AutRoDtPoint"), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), -9);  // no drawing
  Var figObj = Var::Taken(brask::aut::HandOut(new CAutRoFig(fig.get(), FALSE)));
  EXPECT_EQ(c.Call("SetFig", {figObj, Var(LONG(0))}).Long(), 1);
  const DimInfo& rec = kind->RefDimInfo();
  EXPECT_DOUBLE_EQ(double(rec.DLOffset), 3);
  EXPECT_EQ(rec.reserved56, 12);
  EXPECT_DOUBLE_EQ(rec.CharInfo.Height, 7);  // the active dimension style's
  Var info = c.Get("DimInfo");
  DispClient(info.Dispatch()).Put("DLOffset", Var(8.0));
  kind->BindFig(fig.get(), FALSE);
  EXPECT_DOUBLE_EQ(double(rec.DLOffset), 8);
  kind->BindFig(fig.get(), TRUE);
  EXPECT_DOUBLE_EQ(double(rec.DLOffset), 3);
  // No active dimension style: number 0xFFFF and the drawing's text settings.
  CRoCharStyleCtrl* styles = fig->GetCharStyleCtrl();
  while (styles->GetCount() > 0) styles->Remove(0);
  kind->BindFig(fig.get(), TRUE);
  EXPECT_EQ(rec.reserved56, 0xFFFF);
  EXPECT_DOUBLE_EQ(rec.CharInfo.Height, 3);
  // SetDimInfo copies a settings object; anything else changes nothing.
  Var other = NewNamed("AutRoDimInfo");
  DispClient(other.Dispatch()).Put("Ballrad", Var(2.0));
  EXPECT_EQ(c.Call("SetDimInfo", {NewNamed("AutRoChrInfo")}).Long(), 0);
  EXPECT_DOUBLE_EQ(double(rec.DLOffset), 3);
  EXPECT_EQ(c.Call("SetDimInfo", {other}).Long(), 1);
  EXPECT_DOUBLE_EQ(double(rec.Ballrad), 2);
  EXPECT_DOUBLE_EQ(double(rec.DLOffset), 0);
  EXPECT_DOUBLE_EQ(DispClient(info.Dispatch()).Get("Ballrad").Double(), 2);  // the view sees it
}

TEST_F(AutDimDrawing, ReferenceListProtocol) {
  struct {
    const char* what;
    LONG index;
    Var arg;
    LONG result;
    size_t count;
  } steps[] = {
      {"count, argument not looked at", -3, Var(), 0, 0},
      {"5 on an empty list", 5, Point(1, 2), 6, 6},
      {"append a non-point", -1, NewNamed("AutRoDtLine"), -8, 6},
      {"store a non-point", 2, Var(), -8, 6},
      {"append", -1, Point(3, 4), 7, 7},
      {"below -3", -4, Point(0, 0), -1, 7},
      {"far beyond any list", 0x7FFFFFFF, Point(0, 0), -1, 7},
      {"count", -3, Var(), 7, 7},
      {"clear", -2, Var(), 0, 0},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(c.Call("SetRefPoint", {Var(s.index), s.arg}).Long(), s.result) << s.what;
    EXPECT_EQ(kind->RefPoints().size(), s.count) << s.what;
    if (std::string(s.what) == "5 on an empty list") {
      for (int i = 0; i < 5; ++i) EXPECT_EQ(kind->RefPoints()[size_t(i)].x, 0.0);
      EXPECT_EQ(kind->RefPoints()[5].y, 2.0);
    }
  }
  // Elements: points, lines and arcs with their kinds.
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), Point(1, 1)}).Long(), 1);
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), Give(new CAutRoDtLine(DtLine{{0, 0}, {5, 0}}))}).Long(), 2);
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(3)), Give(new CAutRoDtArc(DtArc{{0, 0}, 4, 0, 90, 0}))}).Long(), 4);
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), NewNamed("AutRoDRect")}).Long(), -8);
  const auto& e = kind->RefElems();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].kind, 0);
  EXPECT_EQ(e[1].kind, 1);
  EXPECT_EQ(e[2].kind, 0);
  EXPECT_EQ(e[3].kind, 2);
  EXPECT_DOUBLE_EQ(roElementBody<DtLine>(e[1]).end.x, 5);
  EXPECT_DOUBLE_EQ(roElementBody<DtArc>(e[3]).radius, 4);
}

TEST_F(AutDimDrawing, BuildTextsAndWriteInOneUndoBlock) {
  kind->BindFig(fig.get(), TRUE);
  EXPECT_EQ(c.Call("GetDimText", {Var(LONG(0))}).Dispatch(), nullptr);  // nothing built
  EXPECT_EQ(c.Call("Build").Long(), -8);
  Points();
  EXPECT_EQ(c.Call("Build").Long(), 0);
  Var text = c.Call("GetDimText", {Var(LONG(0))});
  ASSERT_NE(text.Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetDimText", {Var(LONG(1))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetDimText", {Var(LONG(-1))}).Dispatch(), nullptr);
  DispClient t(text.Dispatch());
  EXPECT_EQ(t.Put("strPrefix", Var("約")), S_OK);
  EXPECT_EQ(t.Put("strSuffix", Var("mm")), S_OK);
  EXPECT_EQ(t.Get("strPrefix").Text(), "約");
  EXPECT_EQ(t.Call("Update").Long(), 1);
  CRoDimText* part = Of<CAutRoDimText>(text)->pGetData();
  CString stored;
  part->RefDtbRecord()->GetDtCharString(&stored);
  EXPECT_STREQ(stored.GetString(), part->GetBindString().GetString());
  EXPECT_EQ(stored.Find("約"), 0);
  EXPECT_EQ(stored.Right(2), CString("mm"));
  EXPECT_EQ(part->RefDtbRecord()->GetEtype(), 8);
  const int before = Records();
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  const LONG node = c.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  undo->EndBlock("dimension");
  CRoDtbRecord rec;
  ASSERT_GE(set->Read(set->GetActiveDtbNo(), DWORD(node), &rec), 0);
  EXPECT_EQ(rec.GetDtbRecordPtr()->layer, fig->GetLayerCtrl()->GetActive());
  EXPECT_GT(Records(), before);
  undo->DoUndo();
  EXPECT_FALSE(set->Read(set->GetActiveDtbNo(), DWORD(node), &rec) >= 0 && !rec.IsDelete());
  // On a layer of its own the same built dimension is written again.
  EXPECT_EQ(c.Put("LayNo", Var(LONG(5))), S_OK);
  const LONG again = c.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(again, 1);
  ASSERT_GE(set->Read(set->GetActiveDtbNo(), DWORD(again), &rec), 0);
  EXPECT_EQ(rec.GetDtbRecordPtr()->layer, 5);
  // A new Build replaces the text part: the old text object holds nothing.
  EXPECT_EQ(c.Call("Build").Long(), 0);
  EXPECT_EQ(t.Get("strPrefix").Text(), "");
  EXPECT_EQ(t.Put("strPrefix", Var("x")), S_OK);
  EXPECT_EQ(t.Call("Update").Long(), 0);
}

TEST_F(AutDimDrawing, TextsOfSubDimensionsCountFromZero) {
  kind->BindFig(fig.get(), TRUE);
  kind->subDimensions = 2;
  Points();
  ASSERT_EQ(c.Call("Build").Long(), 0);
  CRoDimension* whole = kind->GetBuilt();
  std::vector<CRoDimText*> texts;
  for (LONG i = 0; i < 3; ++i) {
    Var t = c.Call("GetDimText", {Var(i)});
    texts.push_back(t.Dispatch() != nullptr ? Of<CAutRoDimText>(t)->pGetData() : nullptr);
  }
  ASSERT_NE(texts[0], nullptr);
  ASSERT_NE(texts[1], nullptr);
  EXPECT_NE(texts[0], texts[1]);
  EXPECT_EQ(texts[0]->GetParent(), whole->FindDimension(0));
  EXPECT_EQ(texts[2], nullptr);
}

TEST_F(AutDimDrawing, WriteBuildsWhenNothingIsBuilt) {
  kind->BindFig(fig.get(), TRUE);
  EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), -8);  // the kind's own status
  Points();
  EXPECT_GE(c.Call("Write", {Var(LONG(-1))}).Long(), 1);
  EXPECT_NE(kind->GetBuilt(), nullptr);
  brask::aut::SimulateOutOfMemory(1);
  EXPECT_EQ(c.Call("GetDimText", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(c.excep.wCode, 503);
}

// UpdateEx stretches the leader under a text that grew to the text's width
// and moves the text along; a text that became shorter leaves both.
TEST_F(AutDimDrawing, UpdateExFitsTheLeaderToALongerText) {
  brask_test::ScratchDir fonts("aut_dim_font");
  ASSERT_EQ(vfont_test::WriteFont(fonts.Path("d.vfd"), vfont_test::CodesOf("0123456789")), 1);
  CRoVFont::SetFontFilePath(fonts.Path("d.vfd").c_str());
  kind->BindFig(fig.get(), TRUE);
  kind->subDimensions = -1;
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(10, 10)});
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(12, 10)});
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 0)});
  ASSERT_EQ(c.Call("Build").Long(), 0);
  CRoDimension* note = kind->GetBuilt();
  CRoDimEntity* leader = note->GetEntTail();
  Var text = c.Call("GetDimText", {Var(LONG(0))});
  ASSERT_NE(text.Dispatch(), nullptr);
  DispClient t(text.Dispatch());
  CRoDimText* part = Of<CAutRoDimText>(text)->pGetData();
  EXPECT_EQ(t.Put("strSuffix", Var("345")), S_OK);
  EXPECT_EQ(t.Call("UpdateEx", {Var(LONG(0))}).Long(), 1);
  DRect rc{};
  ASSERT_EQ(note->GetTextRect(&rc, nullptr, fig->GetFontStyleCtrl()), 1);
  DtLine line{};
  leader->GetLine(&line);
  const double width = rc.maxX - rc.minX;
  EXPECT_GT(width, 2.0);
  EXPECT_NEAR(line.end.x - line.start.x, width, 1e-6);
  DPoint base{};
  part->GetText(&base, nullptr, nullptr, nullptr);
  EXPECT_NEAR(base.x, 10 + (width - 2), 1e-6);
  // Shorter again: nothing moves.
  EXPECT_EQ(t.Put("strSuffix", Var("")), S_OK);
  EXPECT_EQ(t.Call("UpdateEx", {Var(LONG(0))}).Long(), 1);
  DtLine after{};
  leader->GetLine(&after);
  EXPECT_DOUBLE_EQ(after.end.x, line.end.x);
  CRoVFont::SetFontFilePath(nullptr);
}

// A dimension built for one drawing is dropped when another is bound; Write
// then builds anew for that one.
TEST_F(AutDimDrawing, BindingAnotherDrawingDropsTheBuiltDimension) {
  kind->BindFig(fig.get(), TRUE);
  Points();
  ASSERT_EQ(c.Call("Build").Long(), 0);
  Var text = c.Call("GetDimText", {Var(LONG(0))});
  CRoFig other;
  kind->BindFig(&other, FALSE);
  EXPECT_EQ(kind->GetBuilt(), nullptr);
  EXPECT_EQ(DispClient(text.Dispatch()).Get("strPrefix").Text(), "");
  EXPECT_GE(c.Call("Write", {Var(LONG(-1))}).Long(), 1);
  ASSERT_NE(kind->GetBuilt(), nullptr);
  EXPECT_EQ(kind->GetBuilt()->GetFig(), &other);
  kind->BindFig(fig.get(), FALSE);
}

// Views and text objects keep the dimension object; once the drawing closes
// everything answers neutrally and releasing touches nothing of it.
TEST_F(AutDimDrawing, AfterReleaseAndClose) {
  kind->BindFig(fig.get(), TRUE);
  Points();
  ASSERT_EQ(c.Call("Build").Long(), 0);
  Var text = c.Call("GetDimText", {Var(LONG(0))});
  Var info = c.Get("DimInfo");
  obj = Var();  // the client lets the dimension object go
  DispClient i(info.Dispatch());
  EXPECT_EQ(i.Put("ELOffset", Var(4.0)), S_OK);
  EXPECT_DOUBLE_EQ(double(kind->RefDimInfo().ELOffset), 4.0);
  DispClient t(text.Dispatch());
  EXPECT_EQ(t.Put("strSuffix", Var("mm")), S_OK);
  EXPECT_EQ(t.Get("strSuffix").Text(), "mm");
  fig.reset();
  EXPECT_EQ(t.Get("strSuffix").Text(), "");
  EXPECT_EQ(t.Call("UpdateEx", {Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), -9);
  EXPECT_EQ(c.Call("GetDimText", {Var(LONG(0))}).Dispatch(), nullptr);
}

}  // namespace aut_misc::dim_test
