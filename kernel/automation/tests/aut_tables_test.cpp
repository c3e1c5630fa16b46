// Tests kernel/automation/AutRoStyle.cpp and AutRoLayer.cpp: the style,
// layer and filter table objects and their entries as a script reaches them,
// over working copies of the tables of drawings made by the kernel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/AutRoAttr.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoLayer.h"
#include "automation/AutRoStyle.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "DispatchClient.h"
#include "ScratchDir.h"
#include "view/RoVFont.h"
#include "view/tests/vfont_test_util.h"

namespace aut_tables_test {

using testing_disp::DispClient;
using testing_disp::Var;

// A wrapper handed out to the test, which owns its one reference.
Var Wrap(CCmdTarget* w) { return Var::Taken(brask::aut::HandOut(w)); }
Var ByName(const char* name) { return Wrap(CAutRoCollection::CreateAutObject(name)); }
Var Str(const char* s) { return Var(s); }
Var L(LONG n) { return Var(n); }
bool IsNothing(const Var& r) { return r.v.vt == VT_DISPATCH && r.v.pdispVal == nullptr; }

// The numbers of an array result.
std::vector<double> Numbers(const Var& r) {
  std::vector<double> out;
  if (r.v.vt != (VT_ARRAY | VT_VARIANT)) return out;
  LONG hi = -1;
  SafeArrayGetUBound(r.v.parray, 1, &hi);
  for (LONG i = 0; i <= hi; ++i) {
    VARIANT item;
    VariantInit(&item);
    SafeArrayGetElement(r.v.parray, &i, &item);
    out.push_back(item.vt == VT_R8 ? item.dblVal : item.vt == VT_I4 ? double(item.lVal) : -999999.0);
    VariantClear(&item);
  }
  return out;
}

// A drawing with texts in character style 40 ("見出し", height 5 taken
// over), line styles, fonts, and two layers of scales 1/2 and 1/4.
struct Drawing {
  std::unique_ptr<CRoFig> owned = std::make_unique<CRoFig>();
  CRoFig& fig = *owned;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  DWORD text = 0;

  Drawing() {
    CRoCharStyle heading;
    heading.SetName("見出し");
    ChrInfo info{};
    info.Height = 5;
    heading.SetChrInfo(&info, 0);
    heading.UseHeight(1);
    fig.GetCharStyleCtrl()->Add(heading, 40);
    CRoCharStyle note;
    note.SetName("注記");
    fig.GetCharStyleCtrl()->Add(note, 41);
    text = DWORD(Text(40, 2));
    Text(0, 3);
    CRoLineStyle dash;
    dash.SetName("dash");
    fig.GetLineStyleCtrl()->Add(dash, 20);
    CRoFontStyle gothic;
    gothic.SetFaceName("IPAGothic");
    gothic.SetBold(1);
    fig.GetFontStyleCtrl()->Add(gothic, 5);
    CRoLayer wall;
    wall.SetName("壁");
    wall.SetScale(1, 2, 1, 2);
    fig.GetLayerCtrl()->Add(wall, 1);
    CRoLayer dim;
    dim.SetName("寸法");
    dim.SetScale(1, 4, 1, 4);
    fig.GetLayerCtrl()->Add(dim, 2);
    CRoFilter all;
    all.SetName("全部");
    all.SetFilterString("*");
    fig.GetLayerCtrl()->AddFilter(all);
    fig.GetLayerCtrl()->Modify(-1);
    fig.GetUndoCtrl()->EndBlock("setup");
  }
  int Text(int style, double height) {
    CRoDtbRecord r;
    ChrInfo info{};
    info.Height = height;
    info.Width = 1;
    const DPoint at{0, 0};
    r.SetDtChar(&at, &info, style);
    r.SetDtCharString("A");
    return set->Write(no, r);
  }
  double TextHeight(DWORD id) {
    CRoDtbRecord r;
    if (set->Read(no, id, &r) < 0) return -1;
    ChrInfo info{};
    int style = 0;
    r.GetDtChar(nullptr, &info, &style);
    return info.Height;
  }
  Var CharTable() { return Wrap(new CAutRoCharStyleCtrl(fig.GetCharStyleCtrl())); }
  Var FontTable() { return Wrap(new CAutRoFontStyleCtrl(fig.GetFontStyleCtrl())); }
  Var LineTable() { return Wrap(new CAutRoLineStyleCtrl(fig.GetLineStyleCtrl())); }
  Var LayerTable() { return Wrap(new CAutRoLayerCtrl(fig.GetLayerCtrl(), TRUE)); }
};

// ---------------------------------------------------------------------------
// Script names, type names and DISPIDs

TEST(AutTables, ScriptNamesCreateTheirClassesWithMembersInTableOrder) {
  struct {
    const char* name;
    std::vector<const char*> members;
  } cases[] = {
      {"AutRoCharStyleCtrl",
       {"ObjTypeName", "Count", "GetAt", "GetActiveIndex", "Add", "Apply", "FindIndex", "DeleteAt", "SetActiveIndex",
        "CalcTextRect"}},
      {"AutRoCharStyle",
       {"ObjTypeName", "Name", "StyleNo", "Attr", "Info", "bUsePen", "bUseColor", "bUseHBase", "bUseVBase",
        "bUseFont", "bUseHLine", "bUseHeight", "bUseWidth", "bUseDist", "bUseSlope", "bUseSlant", "bLineDist",
        "SetInfo", "Duplicate"}},
      {"AutRoFontStyleCtrl", {"ObjTypeName", "Count", "Apply", "GetAt", "Add", "DeleteAt", "FindIndex"}},
      {"AutRoFontStyle",
       {"ObjTypeName", "FaceName", "bBold", "bItalic", "bUnderLine", "bStrikeOut", "bTwice", "bShiftJIS",
        "bTrueType", "bUsed", "bTwiceSpace", "bDetailed", "bReserved", "StyleNo", "Name", "Duplicate"}},
      {"AutRoLineStyleCtrl", {"ObjTypeName", "Count", "Apply", "GetAt", "Add", "FindIndex", "DeleteAt"}},
      {"AutRoLineStyle",
       {"ObjTypeName", "StyleNo", "BaseNo", "Name", "Division", "ClearDivision", "GetPitch", "SetPitch",
        "GetUsedCount", "Duplicate", "IsReserved"}},
      {"AutRoLayerCtrl",
       {"ObjTypeName", "Count", "MaxNo", "FilterCount", "GetActive", "GetName", "GetEntityCount", "SetActive",
        "GetLayer", "Add", "DeleteAt", "FindIndex", "GetAt", "Apply", "Translate", "GetActiveFilter",
        "SetActiveFilter", "GetAtFilter", "DeleteAtFilter", "AddFilter", "FindFilterIndex", "Swap", "Move",
        "SwapFilter", "MoveFilter", "GetCurLayer", "SetCurLayer"}},
      {"AutRoLayer",
       {"ObjTypeName", "Name", "Comment", "Condition", "Print", "Used", "ScaleXY", "Attr", "Pen", "ColorNo",
        "LineStyle", "ElemType", "GetNo", "GetScale", "SetScale", "GetUsedCount", "IsVisible", "IsEnabled",
        "IsReserved", "Duplicate", "IsNoTarget", "SetNoTarget"}},
      {"AutRoFilter",
       {"ObjTypeName", "Name", "Comment", "String", "Print", "Used", "Scale", "ScaleXY", "Reverse", "Outside", "Pen",
        "ColorNo", "LineStyle", "ElemType", "GetScaleValue", "SetScaleValue", "Duplicate", "GetNoTarget",
        "SetNoTarget"}},
  };
  for (const auto& c : cases) {
    Var obj = ByName(c.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << c.name;
    DispClient d(obj.Dispatch());
    EXPECT_EQ(d.Invoke(0, DISPATCH_PROPERTYGET).Text(), c.name);
    EXPECT_EQ(d.Invoke(1, DISPATCH_PROPERTYGET).Text(), c.name);
    EXPECT_STREQ(CAutRoCollection::Find(obj.Dispatch(), nullptr)->GetRuntimeClass()->m_lpszClassName,
                 (std::string("C") + c.name).c_str());
    for (size_t i = 0; i < c.members.size(); ++i) EXPECT_EQ(d.Id(c.members[i]), DISPID(i + 1)) << c.members[i];
    EXPECT_EQ(d.Id("NoSuchMember"), DISPID_UNKNOWN);
  }
}

// ---------------------------------------------------------------------------
// Table objects without a table (made by script name)

TEST(AutTables, TableObjectsWithoutATableAnswerTheirNeutralValues) {
  struct {
    const char* name;
    const char* member;
    std::vector<Var> args;
    LONG expected;  // a number, or -12345 for an empty dispatch, -23456 for an empty string
  } cases[] = {
      {"AutRoCharStyleCtrl", "Count", {}, -1},
      {"AutRoFontStyleCtrl", "Count", {}, -9},
      {"AutRoLineStyleCtrl", "Count", {}, -1},
      {"AutRoCharStyleCtrl", "GetAt", {L(0)}, -12345},
      {"AutRoFontStyleCtrl", "GetAt", {L(0)}, -12345},
      {"AutRoLineStyleCtrl", "GetAt", {L(0)}, -12345},
      {"AutRoCharStyleCtrl", "Add", {ByName("AutRoCharStyle"), L(3)}, -9},
      {"AutRoFontStyleCtrl", "Add", {ByName("AutRoFontStyle"), L(3)}, -9},
      {"AutRoLineStyleCtrl", "Add", {ByName("AutRoLineStyle"), L(3)}, -9},
      {"AutRoCharStyleCtrl", "FindIndex", {Str("a")}, -999},
      {"AutRoFontStyleCtrl", "FindIndex", {Str("a")}, -999},
      {"AutRoLineStyleCtrl", "FindIndex", {L(1)}, -999},
      {"AutRoCharStyleCtrl", "Apply", {Var::Bool(true)}, 0},
      {"AutRoFontStyleCtrl", "Apply", {Var::Bool(false)}, 0},
      {"AutRoLineStyleCtrl", "Apply", {Var::Bool(true)}, 0},
      {"AutRoCharStyleCtrl", "DeleteAt", {L(0)}, 0},
      {"AutRoFontStyleCtrl", "DeleteAt", {L(-1)}, 0},
      {"AutRoLineStyleCtrl", "DeleteAt", {L(-1)}, 0},
      {"AutRoCharStyleCtrl", "GetActiveIndex", {Var::Bool(false)}, -1},
      {"AutRoCharStyleCtrl", "SetActiveIndex", {L(0), Var::Bool(false)}, 0},
      {"AutRoCharStyleCtrl", "CalcTextRect", {Str("A"), ByName("AutRoChrInfo")}, -12345},
      {"AutRoLayerCtrl", "Count", {}, -999},
      {"AutRoLayerCtrl", "MaxNo", {}, -999},
      {"AutRoLayerCtrl", "FilterCount", {}, -1},
      {"AutRoLayerCtrl", "GetActive", {}, -2},
      {"AutRoLayerCtrl", "GetName", {L(0)}, -23456},
      {"AutRoLayerCtrl", "GetEntityCount", {L(0)}, -2},
      {"AutRoLayerCtrl", "SetActive", {L(0)}, 0},
      {"AutRoLayerCtrl", "GetLayer", {L(0)}, -12345},
      {"AutRoLayerCtrl", "Add", {ByName("AutRoLayer"), L(3)}, -999},
      {"AutRoLayerCtrl", "DeleteAt", {L(-1)}, 0},
      {"AutRoLayerCtrl", "FindIndex", {L(0)}, -999},
      {"AutRoLayerCtrl", "GetAt", {L(-1)}, -12345},
      {"AutRoLayerCtrl", "Apply", {Var::Bool(true)}, 0},
      {"AutRoLayerCtrl", "Translate", {L(0), L(0), ByName("AutRoDtPoint")}, -12345},
      {"AutRoLayerCtrl", "GetActiveFilter", {}, -1},
      {"AutRoLayerCtrl", "SetActiveFilter", {L(0)}, 0},
      {"AutRoLayerCtrl", "GetAtFilter", {L(-1)}, -12345},
      {"AutRoLayerCtrl", "DeleteAtFilter", {L(-1)}, 0},
      {"AutRoLayerCtrl", "AddFilter", {ByName("AutRoFilter")}, -1},
      {"AutRoLayerCtrl", "FindFilterIndex", {Str("x")}, -1},
      {"AutRoLayerCtrl", "Swap", {L(0), L(1)}, 0},
      {"AutRoLayerCtrl", "Move", {L(0), L(1)}, 0},
      {"AutRoLayerCtrl", "SwapFilter", {L(0), L(1)}, 0},
      {"AutRoLayerCtrl", "MoveFilter", {L(0), L(1)}, 0},
      {"AutRoLayerCtrl", "GetCurLayer", {L(1)}, -1},
      {"AutRoLayerCtrl", "SetCurLayer", {L(1), L(0)}, 0},
  };
  for (const auto& c : cases) {
    Var obj = ByName(c.name);
    DispClient d(obj.Dispatch());
    const Var r = d.Call(c.member, c.args);
    EXPECT_EQ(d.hr, S_OK) << c.name << "." << c.member;
    if (c.expected == -12345)
      EXPECT_TRUE(IsNothing(r)) << c.name << "." << c.member;
    else if (c.expected == -23456)
      EXPECT_EQ(r.Text(), "") << c.name << "." << c.member;
    else
      EXPECT_EQ(r.Long(), c.expected) << c.name << "." << c.member;
  }
}

// ---------------------------------------------------------------------------
// FindIndex, Add and DeleteAt of the three style tables

TEST(AutTables, FindIndexAnswersByTable) {
  Drawing dr;
  Var charT = dr.CharTable(), fontT = dr.FontTable(), lineT = dr.LineTable();
  DispClient ch(charT.Dispatch()), fo(fontT.Dispatch()), li(lineT.Dispatch());
  // Indexes of the drawing's entries.
  const LONG heading = ch.Call("FindIndex", {L(40)}).Long();
  ASSERT_GE(heading, 0);
  ASSERT_EQ(ch.Call("SetActiveIndex", {L(heading), Var::Bool(false)}).Long(), 1);
  const LONG gothic = dr.fig.GetFontStyleCtrl()->GetIndex(5);
  const LONG dash = dr.fig.GetLineStyleCtrl()->GetIndex(20);
  ASSERT_GE(gothic, 0);
  ASSERT_GE(dash, 0);
  Var byRefInner(LONG(20));
  Var byRef;
  byRef.v.vt = VT_BYREF | VT_VARIANT;
  byRef.v.pvarVal = &byRefInner.v;
  Var tooBig(1e20);
  struct {
    DispClient* table;
    const char* what;
    Var item;
    LONG expected;
  } cases[] = {
      {&ch, "empty", Var(), -9},
      {&fo, "empty", Var(), -8},
      {&li, "empty", Var(), -9},
      {&ch, "missing", Var::Missing(), -9},
      {&fo, "missing", Var::Missing(), -8},
      {&ch, "empty string", Str(""), 0},
      {&fo, "empty string", Str(""), 0},
      {&li, "empty string", Str(""), 0},
      {&ch, "name", Str("見出し"), heading},
      {&ch, "name in another case", Str("見出しX"), -8},
      {&fo, "display name", Str("IPAGothic B"), gothic},
      {&fo, "stored face alone", Str("IPAGothic"), -1},
      {&li, "name", Str("dash"), dash},
      {&li, "name not found", Str("DASH"), -8},
      {&ch, "negative: the active text style", L(-1), heading},
      {&fo, "negative", L(-1), -1},
      {&li, "negative", L(-1), -8},
      {&ch, "number", L(40), heading},
      {&ch, "number not found", L(99), -8},
      {&fo, "number", L(5), gothic},
      {&fo, "number not found", L(99), -1},
      {&li, "number by reference", byRef, dash},
      {&li, "number not found", L(99), -8},
      {&ch, "no integer", tooBig, -9},
      {&fo, "no integer", tooBig, -8},
      {&li, "no integer", tooBig, -9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.table->Call("FindIndex", {c.item}).Long(), c.expected)
        << c.table->Get("ObjTypeName").Text() << ": " << c.what;
}

TEST(AutTables, AddTakesACopyUnderAFreeOrGivenNumber) {
  Drawing dr;
  const int drawingStyles = dr.fig.GetCharStyleCtrl()->GetCount();
  Var charT = dr.CharTable(), fontT = dr.FontTable(), lineT = dr.LineTable();
  DispClient ch(charT.Dispatch()), fo(fontT.Dispatch()), li(lineT.Dispatch());
  auto named = [](const char* cls, const char* name) {
    Var s = ByName(cls);
    DispClient(s.Dispatch()).Put(std::string(cls) == "AutRoFontStyle" ? "FaceName" : "Name", Str(name));
    return s;
  };
  struct {
    DispClient* table;
    const char* what;
    Var style;
    LONG number;
    LONG expected;  // an index, or -100 for "a new index"
  } cases[] = {
      {&ch, "a name already there", named("AutRoCharStyle", "見出し"), 50, -1},
      {&li, "a name already there", named("AutRoLineStyle", "dash"), 50, -1},
      {&ch, "a taken number", named("AutRoCharStyle", "新"), 41, -1},
      {&fo, "a taken number", named("AutRoFontStyle", "IPAMincho"), 5, -1},
      {&li, "a taken number", named("AutRoLineStyle", "新"), 20, -1},
      {&ch, "a point object", ByName("AutRoDtPoint"), 50, -8},
      {&fo, "a character style", ByName("AutRoCharStyle"), 50, -8},
      {&li, "nothing", Var(), 50, -8},
      {&ch, "a free number", named("AutRoCharStyle", "本文"), 77, -100},
      {&ch, "number 300", named("AutRoCharStyle", "自動"), 300, -100},
      {&fo, "a negative number", named("AutRoFontStyle", "IPAMincho"), -5, -100},
      {&li, "number 256", named("AutRoLineStyle", "自動"), 256, -100},
  };
  for (const auto& c : cases) {
    const LONG before = c.table->Get("Count").Long();
    const LONG r = c.table->Call("Add", {c.style, L(c.number)}).Long();
    const std::string what = c.table->Get("ObjTypeName").Text() + ": " + c.what;
    if (c.expected != -100) {
      EXPECT_EQ(r, c.expected) << what;
      EXPECT_EQ(c.table->Get("Count").Long(), before) << what;
      continue;
    }
    ASSERT_EQ(r, before) << what;
    Var added = c.table->Call("GetAt", {L(r)});
    const LONG no = DispClient(added.Dispatch()).Get("StyleNo").Long();
    if (c.number >= 0 && c.number <= 255)
      EXPECT_EQ(no, c.number) << what;
    else
      EXPECT_TRUE(no >= (c.table == &ch ? 1 : 0) && no <= 255) << what << " took " << no;
    // The table holds a copy: the added object stays apart from it.
    const std::string name = DispClient(added.Dispatch()).Get("Name").Text();
    DispClient(c.style.Dispatch()).Put(c.table == &fo ? "bBold" : "Name", c.table == &fo ? Var::Bool(true) : Str("後"));
    EXPECT_EQ(DispClient(added.Dispatch()).Get("Name").Text(), name) << what;
  }
  // Nothing of it reached the drawing.
  EXPECT_EQ(dr.fig.GetCharStyleCtrl()->GetCount(), drawingStyles);
  EXPECT_EQ(std::string(dr.fig.GetFontStyleCtrl()->GetStyle(5)->GetFaceName().GetString()), "IPAGothic");
}

TEST(AutTables, DeleteAtByTable) {
  struct {
    const char* table;
    LONG index;
    LONG result;
    bool emptied;
  } cases[] = {
      {"char", -1, 0, false}, {"font", -1, 1, true}, {"line", -1, 1, true},
      {"char", 99, 0, false}, {"font", 99, 0, false}, {"line", 99, 0, false},
      {"char", 0, 1, false},  {"font", 0, 1, false},  {"line", 0, 1, false},
  };
  for (const auto& c : cases) {
    Drawing dr;
    const std::string t = c.table;
    Var table = t == "char" ? dr.CharTable() : t == "font" ? dr.FontTable() : dr.LineTable();
    DispClient d(table.Dispatch());
    const LONG before = d.Get("Count").Long();
    ASSERT_GT(before, 0);
    EXPECT_EQ(d.Call("DeleteAt", {L(c.index)}).Long(), c.result) << t << " " << c.index;
    const LONG after = c.emptied ? 0 : before - c.result;
    EXPECT_EQ(d.Get("Count").Long(), after) << t << " " << c.index;
    EXPECT_EQ(d.Call("DeleteAt", {L(d.Get("Count").Long())}).Long(), 0) << t;
  }
}

// ---------------------------------------------------------------------------
// Entries

TEST(AutTables, CharacterStyleUseFlagsAndSettings) {
  Var s = ByName("AutRoCharStyle");
  DispClient d(s.Dispatch());
  struct {
    const char* prop;
    LONG bit;
  } flags[] = {{"bUsePen", 0},     {"bUseColor", 1},  {"bUseVBase", 3}, {"bUseHBase", 4},
               {"bUseFont", 5},    {"bUseHLine", 6},  {"bUseHeight", 16}, {"bUseWidth", 17},
               {"bUseDist", 18},   {"bUseSlope", 19}, {"bUseSlant", 20},  {"bLineDist", 21}};
  for (const auto& f : flags) {
    d.Put("Attr", L(0x80));  // bit 7 (the direction) has no property and stays
    EXPECT_EQ(d.Put(f.prop, Var::Bool(true)), S_OK);
    EXPECT_EQ(d.Get("Attr").Long(), 0x80 | (LONG(1) << f.bit)) << f.prop;
    EXPECT_EQ(d.Get(f.prop).Long(), 1) << f.prop;
    d.Put(f.prop, Var::Bool(false));
    EXPECT_EQ(d.Get("Attr").Long(), 0x80) << f.prop;
  }
  d.Put("Name", Str("本文"));
  d.Put("Name", Str(""));  // an empty name leaves it
  EXPECT_EQ(d.Get("Name").Text(), "本文");
  EXPECT_EQ(d.Put("StyleNo", L(3)), DISP_E_EXCEPTION);
  // Info is a view: writes change the style at once.
  Var info = d.Get("Info");
  DispClient i(info.Dispatch());
  i.Put("Height", Var(7.5));
  auto* style = brask::aut::Arg<CAutRoCharStyle>(s.Dispatch());
  EXPECT_DOUBLE_EQ(static_cast<ChrInfo*>(*style->Entry())->Height, 7.5);
  // SetInfo takes a settings object: all of it, or the used parts only.
  Var other = ByName("AutRoChrInfo");
  DispClient o(other.Dispatch());
  o.Put("Height", Var(2.0));
  o.Put("Width", Var(3.0));
  d.Put("Attr", L(LONG(CRoCharStyle::USE_WIDTH)));
  EXPECT_EQ(d.Call("SetInfo", {other, Var::Bool(true)}).Long(), 1);
  EXPECT_DOUBLE_EQ(i.Get("Height").Double(), 7.5);
  EXPECT_DOUBLE_EQ(i.Get("Width").Double(), 3.0);
  EXPECT_EQ(d.Call("SetInfo", {other, Var::Bool(false)}).Long(), 1);
  EXPECT_DOUBLE_EQ(i.Get("Height").Double(), 2.0);
  EXPECT_EQ(d.Call("SetInfo", {ByName("AutRoChrAttr"), Var::Bool(false)}).Long(), 0);
  // Duplicate gives a detached copy.
  Var dup = d.Call("Duplicate");
  DispClient c(dup.Dispatch());
  c.Put("Name", Str("写し"));
  EXPECT_EQ(d.Get("Name").Text(), "本文");
  EXPECT_EQ(c.Get("Attr").Long(), d.Get("Attr").Long());
}

TEST(AutTables, FontStyleFlagsAndDisplayName) {
  struct {
    const char* face;
    std::vector<const char*> flags;
    const char* name;
  } cases[] = {
      {"", {}, "(Vector)"},
      {"IPAGothic", {}, "IPAGothic"},
      {"IPAGothic", {"bBold"}, "IPAGothic B"},
      {"", {"bItalic", "bUnderLine"}, "(Vector) I･U"},
      {"IPAMincho", {"bBold", "bItalic", "bUnderLine", "bStrikeOut", "bTwice", "bTwiceSpace", "bDetailed"},
       "IPAMincho B･I･U･O･W･S･D"},
      {"IPAGothic", {"bUsed"}, "IPAGothic"},  // the used flag has no letter
  };
  for (const auto& c : cases) {
    Var s = ByName("AutRoFontStyle");
    DispClient d(s.Dispatch());
    d.Put("FaceName", Str(c.face));
    for (const char* f : c.flags) d.Put(f, Var::Bool(true));
    EXPECT_EQ(d.Get("Name").Text(), c.name);
    EXPECT_EQ(d.Get("bTrueType").Long(), *c.face != '\0' ? 1 : 0) << c.name;
    d.Put("bTrueType", Var::Bool(*c.face == '\0'));  // accepted, changes nothing
    EXPECT_EQ(d.Get("bTrueType").Long(), *c.face != '\0' ? 1 : 0) << c.name;
  }
  Var s = ByName("AutRoFontStyle");
  DispClient d(s.Dispatch());
  EXPECT_EQ(d.Get("bReserved").Long(), 1);  // style number 0
  EXPECT_EQ(d.Put("bShiftJIS", Var::Bool(true)), DISP_E_EXCEPTION);
}

TEST(AutTables, LineStylePitchesAndBase) {
  Var s = ByName("AutRoLineStyle");
  DispClient d(s.Dispatch());
  for (int i = 0; i < 2; ++i) EXPECT_EQ(d.Call("SetPitch", {L(-1), Var(2.0), Var(1.0)}).Long(), 1);
  EXPECT_EQ(d.Get("Division").Long(), 2);
  // Slot 5 of a style with two pairs: stored, the division stays.
  EXPECT_EQ(d.Call("SetPitch", {L(5), Var(0.1), Var(0.1)}).Long(), 1);
  EXPECT_EQ(d.Get("Division").Long(), 2);
  EXPECT_EQ(d.Call("SetPitch", {L(8), Var(1.0), Var(1.0)}).Long(), 0);
  EXPECT_EQ(d.Call("SetPitch", {L(1), Var(0.1), Var(0.25)}).Long(), 1);
  EXPECT_EQ(Numbers(d.Call("GetPitch", {L(1)})), (std::vector<double>{0.10000000149011612, 0.25}));
  for (LONG bad : {-1, 2, 8}) EXPECT_EQ(d.Call("GetPitch", {L(bad)}).v.vt, VT_EMPTY) << bad;
  // A full style takes no more pairs and changes nothing.
  for (int i = 2; i < 8; ++i) d.Call("SetPitch", {L(-1), Var(3.0), Var(1.0)});
  EXPECT_EQ(d.Get("Division").Long(), 8);
  EXPECT_EQ(d.Call("SetPitch", {L(-1), Var(2.0), Var(1.0)}).Long(), 0);
  EXPECT_EQ(d.Get("Division").Long(), 8);
  EXPECT_EQ(Numbers(d.Call("GetPitch", {L(7)})), (std::vector<double>{3.0, 1.0}));
  EXPECT_EQ(d.Call("ClearDivision").Long(), 1);
  EXPECT_EQ(d.Get("Division").Long(), 0);
  // BaseNo: a built-in style is its own base.
  auto* w = brask::aut::Arg<CAutRoLineStyle>(s.Dispatch());
  struct {
    WORD styleNo;
    LONG base;
    LONG reads;
    LONG reserved;
  } bases[] = {{3, 5, 3, 1}, {10, 4, 4, 0}, {10, 9, 0, 0}, {10, 0x12345, 0, 0}};
  for (const auto& b : bases) {
    w->Entry()->SetStyleNo(b.styleNo);
    d.Put("BaseNo", L(b.base));
    EXPECT_EQ(d.Get("BaseNo").Long(), b.reads) << b.styleNo << "/" << b.base;
    EXPECT_EQ(d.Call("IsReserved").Long(), b.reserved);
  }
  EXPECT_EQ(w->Entry()->GetStyleNo(), 10);
}

// ---------------------------------------------------------------------------
// Working copies and Apply

TEST(AutTables, ChangesReachTheDrawingOnlyWithApplyWithoutAnUndoStep) {
  Drawing dr;
  CRoUndoCtrl* undo = dr.fig.GetUndoCtrl();
  const int blocks = undo->GetBlockCount();
  Var table = dr.CharTable();
  DispClient t(table.Dispatch());
  Var view = t.Call("GetAt", {L(t.Call("FindIndex", {Str("見出し")}).Long())});
  DispClient v(view.Dispatch());
  Var info = v.Get("Info");
  DispClient(info.Dispatch()).Put("Height", Var(9.0));
  v.Put("Name", Str("大見出し"));
  // Nothing reached the drawing yet.
  EXPECT_EQ(std::string(dr.fig.GetCharStyleCtrl()->GetStyle(WORD(40))->GetName().GetString()), "見出し");
  EXPECT_DOUBLE_EQ(dr.TextHeight(dr.text), 2.0);
  // A second table object is a fresh copy and does not see the first one's change.
  Var second = dr.CharTable();
  EXPECT_EQ(DispClient(second.Dispatch()).Call("FindIndex", {Str("大見出し")}).Long(), -8);
  EXPECT_EQ(t.Call("Apply", {Var::Bool(false)}).Long(), 1);
  EXPECT_EQ(std::string(dr.fig.GetCharStyleCtrl()->GetStyle(WORD(40))->GetName().GetString()), "大見出し");
  EXPECT_DOUBLE_EQ(dr.TextHeight(dr.text), 9.0);
  undo->EndBlock("script");
  EXPECT_EQ(undo->GetBlockCount(), blocks);
  EXPECT_TRUE(undo->IsEnable());
  // Undo that the program has switched off stays off.
  undo->Enable(0);
  EXPECT_EQ(t.Invoke(6, DISPATCH_METHOD, {Var::Bool(false)}).Long(), 1);  // Apply by its DISPID
  EXPECT_FALSE(undo->IsEnable());
  undo->Enable(1);
}

TEST(AutTables, ApplyWithUndoIsOneStepThatRestoresTheTables) {
  Drawing dr;
  CRoUndoCtrl* undo = dr.fig.GetUndoCtrl();
  const int blocks = undo->GetBlockCount();
  Var charT = dr.CharTable(), lineT = dr.LineTable(), fontT = dr.FontTable(), layerT = dr.LayerTable();
  DispClient ch(charT.Dispatch()), li(lineT.Dispatch()), fo(fontT.Dispatch()), la(layerT.Dispatch());
  Var heading = ch.Call("GetAt", {L(ch.Call("FindIndex", {L(40)}).Long())});
  DispClient(DispClient(heading.Dispatch()).Get("Info").Dispatch()).Put("Height", Var(9.0));
  Var dash = li.Call("GetAt", {L(li.Call("FindIndex", {Str("dash")}).Long())});
  DispClient(dash.Dispatch()).Put("Name", Str("試験線"));
  EXPECT_EQ(fo.Call("DeleteAt", {L(-1)}).Long(), 1);
  EXPECT_EQ(la.Call("DeleteAt", {L(la.Call("FindIndex", {Str("壁")}).Long())}).Long(), 1);
  for (DispClient* t : {&ch, &li, &fo, &la}) EXPECT_EQ(t->Call("Apply", {Var::Bool(true)}).Long(), 1);
  undo->EndBlock("script");
  EXPECT_EQ(undo->GetBlockCount(), blocks + 1);
  EXPECT_DOUBLE_EQ(dr.TextHeight(dr.text), 9.0);
  EXPECT_EQ(dr.fig.GetLineStyleCtrl()->GetIndex("試験線"), dr.fig.GetLineStyleCtrl()->GetIndex(20));
  EXPECT_EQ(dr.fig.GetFontStyleCtrl()->GetCount(), 0);
  EXPECT_EQ(dr.fig.GetLayerCtrl()->GetLayer(1), nullptr);
  // One step undoes all of it.
  EXPECT_GT(undo->DoUndo(), 0);
  EXPECT_DOUBLE_EQ(dr.TextHeight(dr.text), 2.0);
  EXPECT_DOUBLE_EQ(static_cast<ChrInfo*>(*dr.fig.GetCharStyleCtrl()->GetStyle(WORD(40)))->Height, 5.0);
  EXPECT_EQ(std::string(dr.fig.GetLineStyleCtrl()->GetStyle(20)->GetName().GetString()), "dash");
  EXPECT_NE(dr.fig.GetFontStyleCtrl()->GetStyle(5), nullptr);
  ASSERT_NE(dr.fig.GetLayerCtrl()->GetLayer(1), nullptr);
  EXPECT_EQ(std::string(dr.fig.GetLayerCtrl()->GetLayer(1)->GetName().GetString()), "壁");
}

TEST(AutTables, CalcTextRectMeasuresWithTheDrawingsFonts) {
  brask_test::ScratchDir fontDir("auttablesfont");
  ASSERT_EQ(vfont_test::WriteFont(fontDir.Path("d.vfd"), vfont_test::CodesOf("H")), 1);
  CRoVFont::SetFontFilePath(fontDir.Path("d.vfd").c_str());
  Drawing dr;
  Var table = dr.CharTable();
  DispClient t(table.Dispatch());
  Var info = ByName("AutRoChrInfo");
  DispClient i(info.Dispatch());
  i.Put("Height", Var(4.0));
  i.Put("Width", Var(4.0));
  EXPECT_TRUE(IsNothing(t.Call("CalcTextRect", {Str("A"), ByName("AutRoChrAttr")})));
  EXPECT_TRUE(IsNothing(t.Call("CalcTextRect", {Str("A"), Var()})));
  auto rect = [&](const char* text) {
    Var r = t.Call("CalcTextRect", {Str(text), info});
    EXPECT_NE(r.Dispatch(), nullptr) << text;
    return r.Dispatch() != nullptr ? *brask::aut::Arg<CAutRoDRect>(r.Dispatch())->pGetData() : DRect{-1, -1, -1, -1};
  };
  const DRect empty = rect("");
  EXPECT_EQ(empty.minX, 0.0);
  EXPECT_EQ(empty.minY, 0.0);
  EXPECT_EQ(empty.maxX, 0.0);
  EXPECT_EQ(empty.maxY, 0.0);
  const DRect one = rect("H");
  const DRect three = rect("HHH");
  // The test font's glyph: a closed frame from (40, 20) to (310, 330) of the
  // 350-unit grid, a bar and an arc inside; at 4 × 4, set 20 units in, the
  // frame bounds it exactly (a stray stroke or an unset box would widen it).
  const double k = 4.0 / 350;
  EXPECT_NEAR(one.minX, 60 * k, 1e-9);
  EXPECT_NEAR(one.minY, 20 * k, 1e-9);
  EXPECT_NEAR(one.maxX, 330 * k, 1e-9);
  EXPECT_NEAR(one.maxY, 330 * k, 1e-9);
  EXPECT_GT(three.maxX - three.minX, 2 * (one.maxX - one.minX));
  EXPECT_NEAR(three.minX, one.minX, 1e-9);
  CRoVFont::SetFontFilePath(nullptr);
}

// ---------------------------------------------------------------------------
// Views and lifetimes

TEST(AutTables, ViewsOutliveTheirTableAndGoQuietWithTheirEntry) {
  Drawing dr;
  Var table = dr.CharTable();
  DispClient t(table.Dispatch());
  const LONG index = t.Call("FindIndex", {L(40)}).Long();
  Var view = t.Call("GetAt", {L(index)});
  Var info = DispClient(view.Dispatch()).Get("Info");
  Var attr = DispClient(info.Dispatch()).Get("Attr");
  // Entries shift: the view still shows its own entry.
  EXPECT_EQ(t.Call("DeleteAt", {L(index == 0 ? 1 : 0)}).Long(), 1);
  DispClient v(view.Dispatch());
  EXPECT_EQ(v.Get("StyleNo").Long(), 40);
  // Removed: the view answers its neutral values and changes nothing.
  EXPECT_EQ(t.Call("DeleteAt", {L(t.Call("FindIndex", {L(40)}).Long())}).Long(), 1);
  EXPECT_EQ(v.Get("Name").Text(), "");
  EXPECT_EQ(v.Get("StyleNo").Long(), -1);
  EXPECT_EQ(v.Put("Name", Str("x")), S_OK);
  EXPECT_TRUE(IsNothing(v.Get("Info")));
  EXPECT_TRUE(IsNothing(v.Call("Duplicate")));
  DispClient(info.Dispatch()).Put("Height", Var(1.0));  // no entry behind it any more
  DispClient(attr.Dispatch()).Put("Pen", L(3));
  // A new entry under the same number is not the old view's entry.
  Var fresh = ByName("AutRoCharStyle");
  DispClient(fresh.Dispatch()).Put("Name", Str("再"));
  ASSERT_GE(t.Call("Add", {fresh, L(40)}).Long(), 0);
  EXPECT_EQ(v.Get("StyleNo").Long(), -1);
  // The client lets go of the table object first; its views keep it.
  Var again = t.Call("GetAt", {L(t.Call("FindIndex", {L(40)}).Long())});
  const size_t live = CAutRoCollection::GetLiveCount();
  table = Var();
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  DispClient a(again.Dispatch());
  EXPECT_EQ(a.Get("Name").Text(), "再");
  a.Put("Name", Str("再々"));
  EXPECT_EQ(a.Get("Name").Text(), "再々");
  view = Var();
  info = Var();
  attr = Var();
  again = Var();
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live - 5);  // four views and the table
}

TEST(AutTables, ViewGettersRaise503WhenNoViewCanBeMade) {
  Drawing dr;
  Var charT = dr.CharTable(), layerT = dr.LayerTable();
  DispClient ch(charT.Dispatch()), la(layerT.Dispatch());
  Var style = ch.Call("GetAt", {L(0)});
  struct {
    DispClient* d;
    const char* member;
    std::vector<Var> args;
  } cases[] = {{&ch, "GetAt", {L(0)}},
               {&la, "GetAt", {L(-1)}},
               {&la, "GetAtFilter", {L(0)}},
               {&la, "GetLayer", {L(1)}}};
  for (auto& c : cases) {
    brask::aut::SimulateOutOfMemory(1);
    c.d->Call(c.member, c.args);
    EXPECT_EQ(c.d->hr, DISP_E_EXCEPTION) << c.member;
    EXPECT_EQ(c.d->excep.wCode, 503) << c.member;
  }
  DispClient s(style.Dispatch());
  brask::aut::SimulateOutOfMemory(1);
  s.Get("Info");
  EXPECT_EQ(s.excep.wCode, 503);
  EXPECT_EQ(ch.Get("Count").Long(), dr.fig.GetCharStyleCtrl()->GetCount());
}

TEST(AutTables, TableObjectsOfAClosedDrawingAnswerAsWithoutATable) {
  auto dr = std::make_unique<Drawing>();
  Var charT = dr->CharTable(), fontT = dr->FontTable(), lineT = dr->LineTable(), layerT = dr->LayerTable();
  DispClient ch(charT.Dispatch()), fo(fontT.Dispatch()), li(lineT.Dispatch()), la(layerT.Dispatch());
  Var style = ch.Call("GetAt", {L(0)});
  Var layer = la.Call("GetAt", {L(-1)});
  Var filter = la.Call("GetAtFilter", {L(0)});
  ASSERT_NE(style.Dispatch(), nullptr);
  ASSERT_NE(layer.Dispatch(), nullptr);
  ASSERT_NE(filter.Dispatch(), nullptr);
  dr.reset();  // the drawing closes
  EXPECT_EQ(ch.Get("Count").Long(), -1);
  EXPECT_EQ(fo.Get("Count").Long(), -9);
  EXPECT_EQ(li.Get("Count").Long(), -1);
  EXPECT_EQ(la.Get("Count").Long(), -999);
  for (DispClient* t : {&ch, &fo, &li, &la}) EXPECT_EQ(t->Call("Apply", {Var::Bool(true)}).Long(), 0);
  EXPECT_EQ(la.Call("GetEntityCount", {L(-1)}).Long(), -2);
  EXPECT_EQ(la.Call("GetCurLayer", {L(1)}).Long(), -1);
  EXPECT_TRUE(IsNothing(ch.Call("CalcTextRect", {Str("A"), ByName("AutRoChrInfo")})));
  EXPECT_EQ(DispClient(style.Dispatch()).Get("Name").Text(), "");
  EXPECT_EQ(DispClient(layer.Dispatch()).Call("GetNo").Long(), -1);
  EXPECT_EQ(DispClient(filter.Dispatch()).Get("Name").Text(), "");
}

// ---------------------------------------------------------------------------
// Layers and filters

TEST(AutTables, LayerTableEdits) {
  Drawing dr;
  Var table = dr.LayerTable();
  DispClient t(table.Dispatch());
  const LONG count = t.Get("Count").Long();
  ASSERT_GE(count, 2);
  EXPECT_EQ(t.Invoke(2, DISPATCH_PROPERTYGET).Long(), count);  // by DISPID
  EXPECT_EQ(t.Invoke(6, DISPATCH_METHOD, {L(1)}).Text(), "壁");
  EXPECT_EQ(t.Get("MaxNo").Long(), dr.fig.GetLayerCtrl()->GetMaxNo());
  EXPECT_EQ(t.Call("GetName", {L(1)}).Text(), "壁");
  for (LONG bad : {-1, 99}) EXPECT_EQ(t.Call("GetName", {L(bad)}).Text(), "") << bad;
  // Add: a name already there, a free number above the range, a taken one.
  Var wall = ByName("AutRoLayer");
  DispClient(wall.Dispatch()).Put("Name", Str("壁"));
  EXPECT_EQ(t.Call("Add", {wall, L(30)}).Long(), -1);
  Var extra = ByName("AutRoLayer");
  DispClient(extra.Dispatch()).Put("Name", Str("追加"));
  EXPECT_EQ(t.Call("Add", {extra, L(2)}).Long(), -1);
  EXPECT_EQ(t.Call("Add", {ByName("AutRoFilter"), L(30)}).Long(), -1);
  EXPECT_EQ(t.Call("Add", {Var(), L(30)}).Long(), -1);
  const LONG added = t.Call("Add", {extra, L(70000)}).Long();
  ASSERT_EQ(added, count);
  const LONG addedNo = DispClient(t.Call("GetAt", {L(added)}).Dispatch()).Call("GetNo").Long();
  EXPECT_TRUE(addedNo >= 0 && addedNo <= 65534);
  EXPECT_EQ(t.Call("FindIndex", {Str("追加")}).Long(), added);
  // The active layer: GetAt(-1), unchanged by a number not in the table.
  ASSERT_EQ(t.Call("SetActive", {L(2)}).Long(), 1);
  EXPECT_EQ(t.Call("SetActive", {L(999)}).Long(), 0);
  EXPECT_EQ(t.Call("SetActive", {L(-1)}).Long(), 0);
  EXPECT_EQ(t.Call("GetActive").Long(), 2);
  EXPECT_EQ(DispClient(t.Call("GetAt", {L(-1)}).Dispatch()).Get("Name").Text(), "寸法");
  EXPECT_EQ(t.Call("FindIndex", {L(-1)}).Long(), t.Call("FindIndex", {L(2)}).Long());
  EXPECT_EQ(DispClient(t.Call("GetLayer", {Str("壁")}).Dispatch()).Call("GetNo").Long(), 1);
  EXPECT_TRUE(IsNothing(t.Call("GetLayer", {Str("無い")})));
  EXPECT_TRUE(IsNothing(t.Call("GetAt", {L(t.Get("Count").Long())})));
  // Move cuts the place into the table; Swap of an index outside raises.
  const LONG n = t.Get("Count").Long();
  EXPECT_EQ(t.Call("Move", {L(t.Call("FindIndex", {L(1)}).Long()), L(1000)}).Long(), 1);
  EXPECT_EQ(t.Call("FindIndex", {L(1)}).Long(), n - 1);
  EXPECT_EQ(t.Call("Move", {L(n), L(0)}).Long(), 0);
  EXPECT_EQ(t.Call("Swap", {L(0), L(n - 1)}).Long(), 1);
  EXPECT_EQ(t.Call("FindIndex", {L(1)}).Long(), 0);
  t.Call("Swap", {L(0), L(n)});
  EXPECT_EQ(t.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(t.Call("FindIndex", {L(1)}).Long(), 0);
  // DeleteAt past the end, then everything.
  EXPECT_EQ(t.Call("DeleteAt", {L(n)}).Long(), 0);
  EXPECT_EQ(t.Call("DeleteAt", {L(-1)}).Long(), 1);
  EXPECT_EQ(t.Get("Count").Long(), 0);
  EXPECT_EQ(t.Get("MaxNo").Long(), -1);
  // None of it reached the drawing.
  EXPECT_EQ(dr.fig.GetLayerCtrl()->GetCount(), count);
  EXPECT_NE(dr.fig.GetLayerCtrl()->GetLayer(1), nullptr);
}

TEST(AutTables, LayerEntryEdgeCases) {
  Var layer = ByName("AutRoLayer");
  DispClient l(layer.Dispatch());
  struct {
    LONG written;
    LONG reads;
  } conditions[] = {{0, 0}, {1, 1}, {2, 2}, {5, 2}, {-1, 2}};
  for (const auto& c : conditions) {
    l.Put("Condition", L(c.written));
    EXPECT_EQ(l.Get("Condition").Long(), c.reads) << c.written;
    EXPECT_EQ(l.Call("IsVisible").Long(), c.reads != 0 ? 1 : 0);
    EXPECT_EQ(l.Call("IsEnabled").Long(), c.reads == 2 ? 1 : 0);
  }
  l.Put("Used", Var::Bool(true));
  l.Put("Used", Var::Bool(true));
  EXPECT_EQ(l.Call("GetUsedCount").Long(), 2);
  EXPECT_EQ(l.Get("Used").Long(), 1);
  l.Put("Used", Var::Bool(false));
  EXPECT_EQ(l.Call("GetUsedCount").Long(), 0);
  EXPECT_EQ(l.Get("Used").Long(), 0);
  // Scales: X must be at least 1/1; Y only with separate scales.
  EXPECT_EQ(l.Call("SetScale", {L(1), L(0), L(1), L(1)}).Long(), 0);
  EXPECT_EQ(Numbers(l.Call("GetScale")), (std::vector<double>{1, 1, 1, 1, 1.0, 1.0}));
  EXPECT_EQ(l.Call("SetScale", {L(1), L(2), L(1), L(4)}).Long(), 1);
  EXPECT_EQ(Numbers(l.Call("GetScale")), (std::vector<double>{1, 2, 1, 2, 0.5, 0.5}));
  l.Put("ScaleXY", Var::Bool(true));
  EXPECT_EQ(l.Call("SetScale", {L(1), L(2), L(1), L(4)}).Long(), 1);
  EXPECT_EQ(Numbers(l.Call("GetScale")), (std::vector<double>{1, 2, 1, 4, 0.5, 0.25}));
  l.Put("Name", Str("層"));
  l.Put("Name", Str(""));
  EXPECT_EQ(l.Get("Name").Text(), "層");
  l.Put("Comment", Str("注"));
  l.Put("Comment", Str(""));
  EXPECT_EQ(l.Get("Comment").Text(), "");
  l.Call("SetNoTarget", {Var::Bool(true)});
  EXPECT_EQ(l.Call("IsNoTarget").Long(), 1);
  EXPECT_EQ(l.Call("IsReserved").Long(), 1);  // layer number 0
  l.Put("Pen", L(300));
  EXPECT_EQ(l.Get("Pen").Long(), 300);
}

TEST(AutTables, FilterEntryFields) {
  Var filter = ByName("AutRoFilter");
  DispClient f(filter.Dispatch());
  struct {
    const char* prop;
    LONG index;
    LONG written;
    LONG reads;
  } cases[] = {
      {"Pen", 1, 300, 300},       {"Pen", 0, 300, 44},     {"Pen", 2, 5, -1},
      {"ColorNo", 1, -7, -7},     {"ColorNo", 0, 3, 3},    {"LineStyle", 1, 70000, 70000},
      {"LineStyle", -1, 1, -1},   {"ElemType", 8, 2, 2},   {"ElemType", 0x80000, 258, 2},
      {"ElemType", 3, 2, 0},
  };
  for (const auto& c : cases) {
    f.Invoke(f.Id(c.prop), DISPATCH_PROPERTYPUT, {L(c.index), L(c.written)});
    EXPECT_EQ(f.Get(c.prop, {L(c.index)}).Long(), c.reads) << c.prop << "(" << c.index << ")";
  }
  // The other part of a rule stays when one is written.
  EXPECT_EQ(f.Get("Pen", {L(1)}).Long(), 300);
  f.Invoke(f.Id("ElemType"), DISPATCH_PROPERTYPUT, {L(-1), L(2)});
  for (LONG key : {1, 2, 4, 8, 16, 32, 0x10000, 0x20000, 0x40000, 0x80000})
    EXPECT_EQ(f.Get("ElemType", {L(key)}).Long(), 2) << key;
  EXPECT_EQ(f.Get("ElemType", {L(3)}).Long(), 0);
  for (const char* p : {"Print", "Used", "Scale"}) {
    f.Put(p, L(0x1FF));
    EXPECT_EQ(f.Get(p).Long(), 0xFF) << p;
  }
  f.Call("SetNoTarget", {L(0x102)});
  EXPECT_EQ(f.Call("GetNoTarget").Long(), 2);
  EXPECT_EQ(f.Call("SetScaleValue", {L(0), L(1), L(1), L(1)}).Long(), 0);
  EXPECT_EQ(f.Call("SetScaleValue", {L(1), L(2), L(1), L(4)}).Long(), 1);
  EXPECT_EQ(Numbers(f.Call("GetScaleValue")), (std::vector<double>{1, 2, 1, 2}));
  f.Put("ScaleXY", Var::Bool(true));
  EXPECT_EQ(f.Call("SetScaleValue", {L(1), L(2), L(1), L(4)}).Long(), 1);
  EXPECT_EQ(Numbers(f.Call("GetScaleValue")), (std::vector<double>{1, 2, 1, 4}));
  f.Put("String", Str(""));
  EXPECT_EQ(f.Get("String").Text(), "");
  f.Put("Reverse", Var::Bool(true));
  f.Put("Outside", Var::Bool(true));
  EXPECT_EQ(f.Get("Reverse").Long() + f.Get("Outside").Long() + f.Get("ScaleXY").Long(), 3);
}

TEST(AutTables, FiltersOfTheLayerTable) {
  Drawing dr;
  Var table = dr.LayerTable();
  DispClient t(table.Dispatch());
  // Only the filter "全部" of the drawing is kept.
  const LONG own = t.Call("FindFilterIndex", {Str("全部")}).Long();
  ASSERT_GE(own, 0);
  for (LONG i = t.Get("FilterCount").Long() - 1; i >= 0; --i) {
    if (i != own) {
      ASSERT_EQ(t.Call("DeleteAtFilter", {L(i)}).Long(), 1);
    }
  }
  ASSERT_EQ(t.Get("FilterCount").Long(), 1);
  Var walls = ByName("AutRoFilter");
  DispClient(walls.Dispatch()).Put("Name", Str("壁だけ"));
  DispClient(walls.Dispatch()).Put("String", Str("壁"));
  EXPECT_EQ(t.Call("AddFilter", {walls}).Long(), 1);
  EXPECT_EQ(t.Call("AddFilter", {ByName("AutRoLayer")}).Long(), -1);
  EXPECT_EQ(t.Call("FindFilterIndex", {Str("壁だけ")}).Long(), 1);
  EXPECT_EQ(t.Call("FindFilterIndex", {Str("無い")}).Long(), -1);
  Var first = t.Call("GetAtFilter", {L(0)});
  EXPECT_EQ(t.Call("SetActiveFilter", {L(1)}).Long(), 1);
  EXPECT_EQ(t.Call("SetActiveFilter", {L(2)}).Long(), 0);
  EXPECT_EQ(t.Call("GetActiveFilter").Long(), 1);
  EXPECT_EQ(DispClient(t.Call("GetAtFilter", {L(-1)}).Dispatch()).Get("Name").Text(), "壁だけ");
  EXPECT_EQ(t.Call("MoveFilter", {L(0), L(5)}).Long(), 1);
  EXPECT_EQ(t.Call("FindFilterIndex", {Str("全部")}).Long(), 1);
  // The view follows its filter through moves and goes quiet when it is removed.
  DispClient v(first.Dispatch());
  EXPECT_EQ(v.Get("Name").Text(), "全部");
  EXPECT_EQ(t.Call("SwapFilter", {L(0), L(1)}).Long(), 1);
  EXPECT_EQ(v.Get("Name").Text(), "全部");
  EXPECT_EQ(t.Call("DeleteAtFilter", {L(2)}).Long(), 0);
  EXPECT_EQ(t.Call("DeleteAtFilter", {L(0)}).Long(), 1);
  EXPECT_EQ(v.Get("Name").Text(), "");
  EXPECT_EQ(v.Get("Pen", {L(0)}).Long(), -1);
  EXPECT_EQ(t.Call("DeleteAtFilter", {L(-1)}).Long(), 1);
  EXPECT_EQ(t.Get("FilterCount").Long(), 0);
  EXPECT_TRUE(IsNothing(t.Call("GetAtFilter", {L(-1)})));
  EXPECT_GT(dr.fig.GetLayerCtrl()->GetFilterCount(), 0);  // until Apply
  EXPECT_EQ(t.Call("Apply", {Var::Bool(false)}).Long(), 1);
  EXPECT_EQ(dr.fig.GetLayerCtrl()->GetFilterCount(), 0);
}

TEST(AutTables, TranslateEntityCountsAndCurrentLayers) {
  Drawing dr;
  Var table = dr.LayerTable();
  DispClient t(table.Dispatch());
  Var point = Var::Taken(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{3.0, -5.0}));
  struct {
    LONG src, dst;
    double x, y;
  } cases[] = {{1, 2, 6.0, -10.0}, {2, 1, 1.5, -2.5}, {1, 99, 1.5, -2.5}, {99, 99, 3.0, -5.0}};
  for (const auto& c : cases) {
    Var r = t.Call("Translate", {L(c.src), L(c.dst), point});
    ASSERT_NE(r.Dispatch(), nullptr);
    const DPoint p = *brask::aut::Arg<CAutRoDtPoint>(r.Dispatch())->pGetData();
    EXPECT_DOUBLE_EQ(p.x, c.x) << c.src << "->" << c.dst;
    EXPECT_DOUBLE_EQ(p.y, c.y) << c.src << "->" << c.dst;
  }
  EXPECT_TRUE(IsNothing(t.Call("Translate", {L(1), L(2), ByName("AutPoint")})));
  // Entity counts: of a layer, of the active store, or -1.
  CRoDtbRecord r;
  const DtLine line{{0, 0}, {1, 1}};
  r.SetDtLine(&line);
  r.SetLayNo(2);
  dr.set->Write(dr.no, r);
  dr.set->Write(dr.no, r);
  EXPECT_EQ(t.Call("GetEntityCount", {L(2)}).Long(), 2);
  EXPECT_EQ(t.Call("GetEntityCount", {L(1)}).Long(), 0);
  EXPECT_EQ(t.Call("GetEntityCount", {L(99)}).Long(), -1);
  EXPECT_EQ(t.Call("GetEntityCount", {L(70000)}).Long(), -1);
  EXPECT_EQ(t.Call("GetEntityCount", {L(-1)}).Long(), dr.set->GetRecordCount(dr.set->GetActiveDtbNo()));
  // Current layers of the active styles are the drawing's own.
  EXPECT_EQ(t.Call("SetCurLayer", {L(3), L(2)}).Long(), 1);
  EXPECT_EQ(t.Call("GetCurLayer", {L(3)}).Long(), 2);
  EXPECT_EQ(dr.fig.GetLayerCtrl()->GetCurLayer(3), 2);
  EXPECT_EQ(t.Call("SetCurLayer", {L(3), L(99)}).Long(), 1);
  EXPECT_EQ(t.Call("GetCurLayer", {L(3)}).Long(), -1);
  EXPECT_EQ(t.Call("GetCurLayer", {L(5)}).Long(), -1);
}

TEST(AutTables, LayerTableOverATableInUse) {
  Drawing dr;
  CRoLayerCtrl* layers = dr.fig.GetLayerCtrl();
  Var table = Wrap(new CAutRoLayerCtrl(layers, FALSE));
  DispClient t(table.Dispatch());
  Var view = t.Call("GetAt", {L(t.Call("FindIndex", {L(1)}).Long())});
  DispClient(view.Dispatch()).Put("Comment", Str("直接"));
  EXPECT_EQ(std::string(layers->GetLayer(1)->GetComment().GetString()), "直接");
  EXPECT_EQ(t.Call("Apply", {Var::Bool(true)}).Long(), 1);
  EXPECT_EQ(std::string(layers->GetLayer(1)->GetComment().GetString()), "直接");
}

}  // namespace aut_tables_test
