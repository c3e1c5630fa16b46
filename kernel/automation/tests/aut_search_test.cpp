// Tests kernel/automation/AutRoSch.cpp: the search, hit, snap point and
// element mask objects as a script reaches them through IDispatch, searching
// a drawing made by the kernel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "DispatchClient.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

Var Make(const char* name) { return Var::Taken(brask::aut::HandOut(CAutRoCollection::CreateAutObject(name))); }
template <class W>
W* Impl(const Var& v) {
  return brask::aut::Arg<W>(v.Dispatch());
}
Var Rect(double x0, double y0, double x1, double y1) {
  return Var::Taken(brask::aut::NewDetached<CAutRoDRect>(DRect{x0, y0, x1, y1}));
}

// The numbers of a result array, of either element type.
std::vector<LONG> Numbers(const Var& r) {
  std::vector<LONG> out;
  if ((r.v.vt & VT_ARRAY) == 0 || r.v.parray == nullptr) return out;
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(r.v.parray, 1, &lo);
  SafeArrayGetUBound(r.v.parray, 1, &hi);
  for (LONG i = lo; i <= hi; ++i) {
    if ((r.v.vt & VT_TYPEMASK) == VT_I4) {
      LONG n = 0;
      SafeArrayGetElement(r.v.parray, &i, &n);
      out.push_back(n);
    } else {
      Var item;
      SafeArrayGetElement(r.v.parray, &i, &item.v);
      out.push_back(item.v.vt == VT_I4 ? item.v.lVal : -999);
    }
  }
  return out;
}

// Lines on layers 1 and 2, an arc, texts and a second store with a line.
struct SearchDrawing : ::testing::Test {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  int other = -1;
  LONG lineL1 = 0, lineL2 = 0, arc = 0, textShort = 0, textLong = 0, far = 0, otherLine = 0;
  Var sch = Make("AutRoSch");
  DispClient sc{sch.Dispatch()};

  LONG Line(int no, DPoint a, DPoint b, int layer, uint8_t pen = 1) {
    const DtLine l{a, b};
    const LinAttr attr{pen, 0, 0, 0, 0, 0};
    return set->Write(no, layer, &l, &attr);
  }
  LONG Text(DPoint at, const char* text) {
    ChrInfo chr{};
    chr.Height = 2, chr.Width = 2, chr.Space = 0, chr.LineSpace = 1;
    chr.Attr = ChrAttr{1, 0, 0, 1, 0, 0, 0};
    return set->Write(std, 1, &at, &chr, text);
  }
  void SetUp() override {
    const DRect area{0, 0, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
    for (int no : {1, 2}) {
      CRoLayer layer;
      layer.SetName(no == 1 ? "one" : "two");
      fig.GetLayerCtrl()->Add(layer, no);
      fig.GetLayerCtrl()->GetLayer(no)->SetCondition(2);
    }
    lineL1 = Line(std, {10, 10}, {20, 10}, 1, 2);
    lineL2 = Line(std, {10, 20}, {20, 20}, 2);
    const DtArc c{{30, 30}, 3, 0, 360, DTARC_FULL};
    const LinAttr attr{1, 0, 0, 0, 0, 0};
    arc = set->Write(std, 1, &c, &attr);
    textShort = Text({10, 40}, "寸法");
    textLong = Text({20, 40}, "寸法線ABC");
    far = Line(std, {150, 150}, {160, 160}, 1);
    other = set->Create("SECOND");
    ASSERT_GE(other, 0);
    otherLine = Line(other, {100, 100}, {110, 100}, 1);
    for (LONG a : {lineL1, lineL2, arc, textShort, textLong, far, otherLine}) ASSERT_GT(a, 0);
    ASSERT_EQ(set->GetActiveDtbNo(), std);
  }
  void Bind(LONG no = -1) { ASSERT_TRUE(Impl<CAutRoSch>(sch)->BindFig(&fig, no)); }
  std::vector<LONG> Hits() { return Numbers(sc.Call("GetSchElemArray", {Var(3), Var(-2)})); }
};

TEST(AutSearch, ScriptNamesTypeTextsAndStartingValues) {
  struct {
    const char* name;
    const char* member;
    DISPID id;
  } cases[] = {{"AutRoSch", "SetExAttrTest", 15}, {"AutRoSchPoint", "ElemNo", 7}, {"AutRoElemMask", "IsNodeUni", 49}};
  for (const auto& k : cases) {
    Var obj = Make(k.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << k.name;
    DispClient c(obj.Dispatch());
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.name);
    EXPECT_EQ(c.Id(k.member), k.id) << k.name;
  }
  EXPECT_EQ(CAutRoCollection::CreateAutObject("AutRoSchElem"), nullptr);
  Var s = Make("AutRoSch");
  DispClient c(s.Dispatch());
  EXPECT_EQ(c.Get("Mode").Long(), 1179664);
  EXPECT_EQ(c.Invoke(2, DISPATCH_PROPERTYGET).Long(), 1179664);  // "Mode" by its DISPID
  EXPECT_EQ(c.Get("Condition").Long(), 0);
  EXPECT_EQ(c.Get("CmdType").Long(), 0);
  EXPECT_EQ(c.Call("SchElem", {Var(-1), Rect(0, 0, 50, 50), Var(0.0), Var(100)}).Long(), 0);  // no drawing
  EXPECT_EQ(c.Call("SchElemAll", {Var(-1)}).Long(), 0);
  EXPECT_EQ(c.Call("SetFig", {Var(), Var(-1)}).Long(), 0);
  EXPECT_EQ(c.Call("GetSchElem", {Var(0)}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetSchElemArray", {Var(3), Var(-1)}).v.vt, VT_EMPTY);
}

TEST(AutSearch, ASnapPointMadeByNameAnswersItsNeutralValues) {
  Var p = Make("AutRoSchPoint");
  DispClient c(p.Dispatch());
  struct {
    const char* member;
    LONG index;
    double value;
  } cases[] = {{"DtbNo", 0, -7}, {"DtbNo", 1, -7}, {"DtbNo", 2, -8}, {"DtbNo", -1, -8},
               {"ElemNo", 0, 0}, {"ElemNo", 2, -8}, {"Dist", 5, -8.0}, {"Dist", 1, 0.0}};
  for (const auto& k : cases) {
    Var r = c.Get(k.member, {Var(k.index)});
    EXPECT_EQ(r.v.vt == VT_R8 ? r.Double() : double(r.Long()), k.value) << k.member << " " << k.index;
  }
  Var pt = c.Get("Point");
  EXPECT_EQ(DispClient(pt.Dispatch()).Get("ObjTypeName").Text(), "AutRoDtPoint");
}

TEST_F(SearchDrawing, AnAreaSearchFindsWhatLiesInsideAndHitsAccumulate) {
  Bind();
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), Rect(0, 0, 50, 50), Var(0.0), Var(100)}).Long(), 1);
  std::vector<LONG> found = Hits();
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<LONG>{lineL1, lineL2, arc, textShort, textLong}));
  const LONG count = sc.Call("GetSchElemCount").Long();
  EXPECT_EQ(count, 5);
  // A second search adds to the hits until they are reset.
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), Rect(140, 140, 170, 170), Var(0.0), Var(100)}).Long(), 1);
  EXPECT_EQ(sc.Call("GetSchElemCount").Long(), 6);
  struct {
    LONG index;
    bool exists;
  } cases[] = {{0, true}, {5, true}, {6, false}, {-1, false}};
  for (const auto& k : cases) {
    Var e = sc.Call("GetSchElem", {Var(k.index)});
    EXPECT_EQ(e.Dispatch() != nullptr, k.exists) << k.index;
    if (e.Dispatch() != nullptr) {
      DispClient ec(e.Dispatch());
      EXPECT_EQ(ec.Get("ObjTypeName").Text(), "AutRoSchElem");
      EXPECT_EQ(ec.Get("DtbNo").Long(), std);
    }
  }
  EXPECT_EQ(sc.Call("ResetSchElem").Long(), 1);
  EXPECT_EQ(sc.Call("GetSchElemCount").Long(), 0);
  // A shape of another class finds nothing.
  Var mask = Make("AutRoElemMask");
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), mask, Var(0.0), Var(100)}).Long(), 0);
}

TEST_F(SearchDrawing, TheLayerAndTheMaskEditedThroughItsWrapperNarrowTheSearch) {
  Bind();
  EXPECT_EQ(sc.Call("SchElem", {Var(2), Rect(0, 0, 50, 50), Var(0.0), Var(100)}).Long(), 1);
  EXPECT_EQ(Hits(), (std::vector<LONG>{lineL2}));
  sc.Call("ResetSchElem");

  // Lines only, and of them pen 2 only.
  Var mask = sc.Call("GetElemMask");
  DispClient mc(mask.Dispatch());
  mc.Put("bInitMode", Var(0));
  mc.Call("SetEtype", {Var(LONG(DTB_ETYPE_LINE))});
  mc.Call("SetPenOff", {Var(-1)});
  mc.Call("SetPenOn", {Var(2)});
  sc.Call("SetElemMask", {mask});
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), Rect(0, 0, 50, 50), Var(0.0), Var(100)}).Long(), 1);
  EXPECT_EQ(Hits(), (std::vector<LONG>{lineL1}));
  sc.Call("ResetSchElem");
  Var back = sc.Call("GetElemMask");
  EXPECT_EQ(DispClient(back.Dispatch()).Call("IsPen", {Var(1)}).Long(), 1);  // the initial record
  DispClient(back.Dispatch()).Put("bInitMode", Var(0));
  EXPECT_EQ(DispClient(back.Dispatch()).Call("IsPen", {Var(1)}).Long(), 0);

  // Every record on layer 1, the far line too, once the mask is a new one
  // that lets everything pass.
  sc.Call("SetElemMask", {Make("AutRoElemMask")});
  EXPECT_EQ(sc.Call("SchElemAll", {Var(1)}).Long(), 1);
  std::vector<LONG> all = Numbers(sc.Call("GetSchElemArray", {Var(3), Var(LONG(std))}));
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<LONG>{lineL1, arc, textShort, textLong, far}));
}

TEST_F(SearchDrawing, TheTextTestComparesWholeRecordTexts) {
  Bind();
  struct {
    LONG mode;
    const char* text;
    std::vector<LONG> texts;  // the text records found
  } cases[] = {{0, "寸法線", {textShort}},
               {0, "寸法線ABCDE", {textShort, textLong}},
               {1, "寸法線", {textLong}},
               {2, "寸法*", {textShort, textLong}},
               {2, "寸法?", {}},
               {-1, "寸法線", {textShort, textLong}}};
  for (const auto& k : cases) {
    sc.Call("ResetSchElem");
    sc.Call("SetStringTest", {Var(k.mode), Var(k.text)});
    sc.Call("SchElem", {Var(-1), Rect(0, 0, 50, 50), Var(0.0), Var(100)});
    std::vector<LONG> texts, others;
    for (LONG n : Hits()) (n == textShort || n == textLong ? texts : others).push_back(n);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, k.texts) << k.mode << " " << k.text;
    EXPECT_EQ(others.size(), 3u) << "other kinds are not tested";
  }
}

TEST_F(SearchDrawing, TheArrayOfNumbersKeepsTheStoreAskedFor) {
  Bind();
  sc.Call("SchElem", {Var(-1), Rect(0, 0, 25, 15), Var(0.0), Var(100)});
  ASSERT_TRUE(Impl<CAutRoSch>(sch)->BindFig(&fig, other));
  sc.Call("SchElem", {Var(-1), Rect(95, 95, 115, 105), Var(0.0), Var(100)});
  ASSERT_EQ(sc.Call("GetSchElemCount").Long(), 1 + 1);
  Var active = sc.Call("GetSchElemArray", {Var(3), Var(-1)});
  EXPECT_EQ(active.v.vt, VT_ARRAY | VT_I4);
  EXPECT_EQ(Numbers(active), (std::vector<LONG>{lineL1}));
  Var all = sc.Call("GetSchElemArray", {Var(12), Var(-2)});
  EXPECT_EQ(all.v.vt, VT_ARRAY | VT_VARIANT);
  EXPECT_EQ(Numbers(all).size(), 2u);
  Var second = sc.Call("GetSchElemArray", {Var(3), Var(LONG(other))});
  EXPECT_EQ(Numbers(second), (std::vector<LONG>{otherLine}));
  EXPECT_EQ(sc.Call("GetSchElemArray", {Var(3), Var(77)}).v.vt, VT_EMPTY);
}

// The record test reads the one running search: a search started while
// another runs is refused, and the running one is forgotten when it ends.
TEST_F(SearchDrawing, OneSearchRunsAtATime) {
  Bind();
  Var second = Make("AutRoSch");
  ASSERT_TRUE(Impl<CAutRoSch>(second)->BindFig(&fig, -1));
  static CAutRoSch* s_inner = nullptr;
  static LONG s_innerResult = -1;
  s_inner = Impl<CAutRoSch>(second);
  s_innerResult = -1;
  // A store walk hook runs inside the first search and tries the second.
  Impl<CAutRoSch>(sch)->pGetData()->SetCustamFunc(
      [](DWORD, CRoDtb*, DWORD, const DtbRecord*, LONG_PTR) -> int {
        if (s_innerResult == -1) s_innerResult = s_inner->mSchElemAll(-1);
        return 0;
      },
      0, 0);
  EXPECT_EQ(CAutRoSch::GetRunning(), nullptr);
  sc.Call("SchElemAll", {Var(-1)});
  EXPECT_EQ(s_innerResult, 0);
  EXPECT_EQ(CAutRoSch::GetRunning(), nullptr);
  Impl<CAutRoSch>(sch)->pGetData()->SetCustamFunc(nullptr, 0, 0);
  EXPECT_EQ(DispClient(second.Dispatch()).Call("SchElemAll", {Var(-1)}).Long(), 1);
}

TEST(AutElemMask, TheWordRuleFollowsTheInitMode) {
  Var m = Make("AutRoElemMask");
  DispClient c(m.Dispatch());
  CRoElemMask& mask = Impl<CAutRoElemMask>(m)->GetData();
  EXPECT_EQ(Impl<CAutRoElemMask>(m)->pGetData(), nullptr);
  EXPECT_EQ(c.Get("bInitMode").Long(), 1);
  c.Call("SetEtype", {Var(0x0F0F)});  // both records
  EXPECT_EQ(mask.GetEtype(1), 0x0F0Fu);
  EXPECT_EQ(mask.GetEtype(0), 0x0F0Fu);
  c.Put("bInitMode", Var(0));
  c.Call("SetEtype", {Var(0xFF)});  // current = initial AND 0xFF
  EXPECT_EQ(mask.GetEtype(1), 0x0F0Fu);
  EXPECT_EQ(mask.GetEtype(0), 0x0Fu);
  struct {
    const char* call;
    LONG value;
    DWORD init, current;
  } words[] = {{"SetEtypeOn", 0x30, 0x0F0F, 0x3F},
               {"SetEtypeOFF", 0x01, 0x0F0F, 0x3E}};
  for (const auto& k : words) {
    c.Call(k.call, {Var(k.value)});
    EXPECT_EQ(mask.GetEtype(1), k.init) << k.call;
    EXPECT_EQ(mask.GetEtype(0), k.current) << k.call;
  }
  EXPECT_EQ(c.Call("IsEtype", {Var(6)}).Long(), 6 & 0x3E);
  c.Call("SetCondition", {Var(0x5)});
  EXPECT_EQ(c.Call("IsCondition", {Var(0x7)}).Long(), LONG(mask.GetCondition(1) & 0x5 & 0x7));
  c.Put("bInitMode", Var(1));
  c.Call("SetCommonOn");
  c.Put("bInitMode", Var(0));
  c.Call("SetCommonOff");
  EXPECT_EQ(c.Call("IsCommon").Long(), 0);
  c.Put("bInitMode", Var(1));
  EXPECT_EQ(c.Call("IsCommon").Long(), 1);
  EXPECT_EQ(c.Call("IsEtcStyle", {Var(0x10)}).Long(), 0x10);
}

TEST(AutElemMask, TheTablesRefuseNumbersBeyondTheirEnd) {
  Var m = Make("AutRoElemMask");
  DispClient c(m.Dispatch());
  c.Call("SetPenOff", {Var(-1)});
  EXPECT_EQ(c.Call("IsPen", {Var(3)}).Long(), 0);
  c.Call("SetPenOn", {Var(-1)});
  EXPECT_EQ(c.Call("IsPen", {Var(3)}).Long(), 1);
  EXPECT_EQ(c.Call("IsPen", {Var(255)}).Long(), 1);
  struct {
    const char* off;
    const char* is;
  } tables[] = {{"SetPenOff", "IsPen"}, {"SetColorNoOff", "IsColorNo"}, {"SetLineStyleOff", "IsLineStyle"}};
  for (const auto& t : tables) {
    CRoElemMask before = Impl<CAutRoElemMask>(m)->GetData();
    for (LONG n : {256, 300, 0x10000, 0x7FFFFFFF}) {
      c.Call(t.off, {Var(n)});
      EXPECT_EQ(c.Call(t.is, {Var(n)}).Long(), 0) << t.is << " " << n;
    }
    ElemMask a{}, b{};
    before.GetElemMask(&a);
    Impl<CAutRoElemMask>(m)->GetData().GetElemMask(&b);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << t.off << " changed the mask";
    EXPECT_EQ(c.Call(t.is, {Var(-1)}).Long(), 0);
  }
  c.Call("SetColorNoOn", {Var(-1)});
  c.Call("SetColorNoOff", {Var(7)});
  EXPECT_EQ(c.Call("IsColorNo", {Var(7)}).Long(), 0);
  EXPECT_EQ(c.Call("IsColorNo", {Var(8)}).Long(), 1);
}

TEST(AutElemMask, NodeSwitchesCopyAndABoundMask) {
  Var m = Make("AutRoElemMask");
  DispClient c(m.Dispatch());
  const char* kinds[] = {"Grp", "Sym", "Dim", "Hat", "Pic", "Fig", "Uni"};
  for (const char* k : kinds) {
    c.Call((std::string("SetNode") + k + "On").c_str());
    EXPECT_EQ(c.Call((std::string("IsNode") + k).c_str()).Long(), 1) << k;
    c.Call((std::string("SetNode") + k + "Off").c_str());
    EXPECT_EQ(c.Call((std::string("IsNode") + k).c_str()).Long(), 0) << k;
  }
  c.Call("SetEtype", {Var(0x3)});
  Var other = Make("AutRoElemMask");
  DispClient oc(other.Dispatch());
  for (LONG map : {0, 1, -5}) {
    oc.Call("SetBitAllOn");
    EXPECT_EQ(oc.Call("Copy", {m, Var(map)}).Long(), 1);
    EXPECT_EQ(oc.Call("IsEtype", {Var(0xFF)}).Long(), 3) << map;
  }
  EXPECT_EQ(oc.Call("Copy", {Make("AutRoSch"), Var(0)}).Long(), 0);

  // A mask bound to another object's mask edits it in place.
  CRoElemMask owned;
  owned.SetBitAllOn(1);
  Var bound = Var::Taken(brask::aut::HandOut(new CAutRoElemMask(&owned)));
  DispClient bc(bound.Dispatch());
  EXPECT_EQ(Impl<CAutRoElemMask>(bound)->pGetData(), &owned);
  bc.Call("SetEtype", {Var(0x8)});
  EXPECT_EQ(owned.GetEtype(0), 0x8u);
}

}  // namespace

namespace {

TEST(AutSearch, ASearchOfAClosedDrawingFindsNothingAndForgetsItsHits) {
  auto* fig = new CRoFig;
  const DtLine l{{1, 1}, {2, 2}};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  ASSERT_GT(fig->GetDtbCtrl()->Write(fig->GetDtbCtrl()->GetActiveDtbNo(), 0, &l, &ink), 0);
  Var s = Make("AutRoSch");
  DispClient c(s.Dispatch());
  ASSERT_TRUE(Impl<CAutRoSch>(s)->BindFig(fig, -1));
  EXPECT_EQ(c.Call("SchElemAll", {Var(-1)}).Long(), 1);
  EXPECT_EQ(c.Call("GetSchElemCount").Long(), 1);
  delete fig;
  EXPECT_EQ(c.Call("GetSchElem", {Var(0)}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetSchElemArray", {Var(3), Var(-2)}).v.vt, VT_EMPTY);
  EXPECT_EQ(c.Call("GetSchElemCount").Long(), 0);
  EXPECT_EQ(c.Call("SchElemAll", {Var(-1)}).Long(), 0);
  EXPECT_EQ(c.Call("SchElem", {Var(-1), Rect(0, 0, 5, 5), Var(0.0), Var(10)}).Long(), 0);
}

}  // namespace

namespace {

// A drawing object made by name hands the search its drawing.
TEST(AutSearch, SetFigTakesADrawingObjectAndItsStore) {
  Var figObj = Make("AutRoFig");
  CRoFig* fig = Impl<CAutRoFig>(figObj)->pGetData();
  ASSERT_NE(fig, nullptr);
  const DtLine l{{1, 1}, {2, 2}};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const int active = fig->GetDtbCtrl()->GetActiveDtbNo();
  ASSERT_GT(fig->GetDtbCtrl()->Write(active, 0, &l, &ink), 0);
  Var s = Make("AutRoSch");
  DispClient c(s.Dispatch());
  EXPECT_EQ(c.Call("SetFig", {Make("AutRoDtPoint"), Var(-1)}).Long(), 0);
  EXPECT_EQ(c.Call("SetFig", {Var(), Var(-1)}).Long(), 0);
  EXPECT_EQ(c.Call("SetFig", {figObj, Var(-1)}).Long(), 1);
  EXPECT_EQ(Impl<CAutRoSch>(s)->pGetData()->GetDtbNo(), active);
  EXPECT_EQ(c.Call("SchElemAll", {Var(-1)}).Long(), 1);
  EXPECT_EQ(c.Call("GetSchElemCount").Long(), 1);
  EXPECT_EQ(c.Call("SetFig", {figObj, Var(-2)}).Long(), 1);  // taken as it is: no such store
  EXPECT_EQ(Impl<CAutRoSch>(s)->pGetData()->GetDtbNo(), -1);
}

}  // namespace

namespace {

// A record object as the shape: a plain record is searched by itself; a
// group along its members, after which no hit on its own records is left,
// not even one held from an earlier search.
TEST_F(SearchDrawing, ARecordObjectSearchesNearItsElements) {
  DWORD node = 0;
  ASSERT_GT(set->WriteNodeBegin(std, 1, "BaseModule::Group::", 0, &node), 0);
  const LONG member1 = Line(std, {60, 60}, {70, 60}, 1);
  const LONG member2 = Line(std, {70, 60}, {70, 70}, 1);
  set->NodeEnd(std, -1);
  const LONG beside = Line(std, {60, 65}, {65, 65}, 1);
  Bind();
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), Rect(55, 55, 75, 75), Var(0.0), Var(100)}).Long(), 1);
  std::vector<LONG> hits = Hits();
  ASSERT_NE(std::find(hits.begin(), hits.end(), beside), hits.end());
  ASSERT_NE(std::find(hits.begin(), hits.end(), member1), hits.end());

  CRoDtbRecord group;
  ASSERT_GE(set->Read(std, node, &group), 0);
  Var groupObj = Var::Taken(brask::aut::HandOut(new CAutRoDtbRecord(group)));
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), groupObj, Var(0.0), Var(100)}).Long(), 1);
  hits = Hits();
  EXPECT_NE(std::find(hits.begin(), hits.end(), beside), hits.end());
  for (LONG own : {member1, member2}) EXPECT_EQ(std::find(hits.begin(), hits.end(), own), hits.end()) << own;

  sc.Call("ResetSchElem");
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), groupObj, Var(0.0), Var(100)}).Long(), 0);  // only its own
  CRoDtbRecord plain;
  ASSERT_GE(set->Read(std, DWORD(beside), &plain), 0);
  Var plainObj = Var::Taken(brask::aut::HandOut(new CAutRoDtbRecord(plain)));
  EXPECT_EQ(sc.Call("SchElem", {Var(-1), plainObj, Var(0.0), Var(100)}).Long(), 1);
  hits = Hits();
  EXPECT_NE(std::find(hits.begin(), hits.end(), beside), hits.end());
}

}  // namespace

namespace {

TEST_F(SearchDrawing, ASnapPointKeepsItsStoresAsNumbers) {
  SchPoint sp{};
  sp.nKind = SCHPOINT_TIP;
  sp.nLayNo = 1;
  sp.pt = DPoint{10, 10};
  sp.elem1 = SchElem{set->GetPtr(other), DWORD(otherLine), 1.5};
  Var p = Var::Taken(brask::aut::HandOut(new CAutRoSchPoint(sp)));
  DispClient c(p.Dispatch());
  EXPECT_EQ(c.Get("Kind").Long(), SCHPOINT_TIP);
  EXPECT_EQ(c.Get("LayNo").Long(), 1);
  EXPECT_EQ(c.Get("DtbNo", {Var(0)}).Long(), other);
  EXPECT_EQ(c.Get("DtbNo", {Var(1)}).Long(), -7);
  EXPECT_EQ(c.Get("ElemNo", {Var(0)}).Long(), otherLine);
  EXPECT_EQ(c.Get("Dist", {Var(0)}).Double(), 1.5);
  Var pt = c.Get("Point");
  EXPECT_EQ(Impl<CAutRoDtPoint>(pt)->pGetData()->x, 10.0);
  set->Destroy(other);  // the store goes; the point still answers its number
  EXPECT_EQ(c.Get("DtbNo", {Var(0)}).Long(), other);
}

// The extended-attribute test compares the entity-procedure name; a record
// without one has the empty name, which occurs within every text.
TEST_F(SearchDrawing, TheAttributeTestComparesProcedureNames) {
  const DtLine l{{100, 10}, {110, 10}};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const char data[4] = {1, 2, 3, 4};
  const LONG named = set->Write(std, 1, &l, &ink, "CRoTestProcA", data, sizeof data);
  ASSERT_GT(named, 0);
  Bind();
  struct {
    LONG mode;
    const char* name;
    bool named, plain;  // whether the named line and the plain lines pass
  } cases[] = {{2, "CRoTest*", true, false}, {2, "Other*", false, false}, {0, "xCRoTestProcAx", true, true},
               {0, "CRoTest", false, true},  {1, "XYZ", true, false},     {-1, "Other*", true, true}};
  for (const auto& k : cases) {
    sc.Call("ResetSchElem");
    sc.Call("SetExAttrTest", {Var(k.mode), Var(k.name), Var("")});
    sc.Call("SchElemAll", {Var(-1)});
    const std::vector<LONG> hits = Numbers(sc.Call("GetSchElemArray", {Var(3), Var(LONG(std))}));
    const bool hasNamed = std::find(hits.begin(), hits.end(), named) != hits.end();
    const bool hasPlain = std::find(hits.begin(), hits.end(), lineL1) != hits.end();
    EXPECT_EQ(hasNamed, k.named) << k.mode << " " << k.name;
    EXPECT_EQ(hasPlain, k.plain) << k.mode << " " << k.name;
  }
}

}  // namespace
