// Tests kernel/automation/AutRoDimRadial.cpp and AutRoDimSymbol.cpp: the
// diameter, radius, leader, surface finish and geometric tolerance objects
// made by script name, their references, their builds checked against the
// kernel dimensions they make, and what they write into a drawing made by
// the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AutMiscClient.h"
#include "automation/AutRoDimRadial.h"
#include "automation/AutRoDimSymbol.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "dimension/RoDimFinish.h"
#include "dimension/RoDimGTol.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimRadial.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"

namespace aut_misc::dimkind_b_test {

Var Point(double x, double y) { return Give(new CAutRoDtPoint(DPoint{x, y})); }
Var Line(double x0, double y0, double x1, double y1) { return Give(new CAutRoDtLine(DtLine{{x0, y0}, {x1, y1}})); }
Var Arc(double cx, double cy, double r, double start = 0, double end = 180) {
  return Give(new CAutRoDtArc(DtArc{{cx, cy}, r, start, end, 0}));
}

TEST(AutDimKindB, ScriptNamesMembersAndIds) {
  struct {
    const char* name;
    std::vector<MemberId> ids;
  } kinds[] = {
      {"AutRoDimDiameter",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"bLeader", 4}, {"bDiaLine", 5}, {"SetDimInfo", 6},
        {"SetFig", 7}, {"Write", 8}, {"SetRefElem", 9}, {"SetRefPoint", 10}, {"GetDimText", 11}, {"Build", 12}}},
      {"AutRoDimRadius",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"bRadLine", 4}, {"bLeader", 5}, {"SetDimInfo", 6},
        {"SetFig", 7}, {"Write", 8}, {"SetRefElem", 9}, {"SetRefPoint", 10}, {"GetDimText", 11}, {"Build", 12}}},
      {"AutRoDimFinish",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"nType", 4}, {"nCount", 5}, {"strRoughUpper", 6},
        {"strRoughLower", 7}, {"strCutOff", 8}, {"strComment", 9}, {"SetDimInfo", 10}, {"SetFig", 11},
        {"Write", 12}, {"SetRefElem", 13}, {"SetRefPoint", 14}, {"Build", 15}, {"GetDimText", 16}}},
      {"AutRoDimGTolerance",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"nType", 4}, {"strTolerance", 5}, {"bTriangleMark", 6},
        {"SetDimInfo", 7}, {"SetFig", 8}, {"Write", 9}, {"SetDatum", 10}, {"GetDatum", 11}, {"SetRefElem", 12},
        {"SetRefPoint", 13}, {"Build", 14}, {"GetDimText", 15}}},
      {"AutRoDimLeader",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"nType", 4}, {"strComment", 5}, {"RadBalloon", 6},
        {"SetDimInfo", 7}, {"SetFig", 8}, {"Write", 9}, {"SetRefElem", 10}, {"SetRefPoint", 11}, {"Build", 12},
        {"GetDimText", 13}}},
  };
  for (const auto& k : kinds) {
    Var obj = NewNamed(k.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << k.name;
    DispClient d(obj.Dispatch());
    EXPECT_EQ(d.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.name);
    EXPECT_EQ(d.Invoke(1, DISPATCH_PROPERTYGET).Text(), k.name);
    for (const MemberId& m : k.ids) EXPECT_EQ(d.Id(m.member), m.id) << k.name << " " << m.member;
    EXPECT_EQ(d.Invoke(2, DISPATCH_PROPERTYGET).Long(), -1) << k.name;  // LayNo
    EXPECT_NE(d.Invoke(3, DISPATCH_PROPERTYGET).Dispatch(), nullptr) << k.name;
    // Nothing bound: Build by id refuses.
    EXPECT_EQ(d.Invoke(d.Id("Build"), DISPATCH_METHOD).Long(), AUTDIM_NO_DRAWING) << k.name;
  }
  // The kinds' own properties: their defaults, then written by id and read
  // by name.
  struct {
    const char* name;
    const char* prop;
    Var initial, written;
  } props[] = {
      {"AutRoDimDiameter", "bLeader", Var(LONG(1)), Var(LONG(0))},
      {"AutRoDimDiameter", "bDiaLine", Var(LONG(1)), Var(LONG(0))},
      {"AutRoDimRadius", "bRadLine", Var(LONG(0)), Var(LONG(1))},
      {"AutRoDimRadius", "bLeader", Var(LONG(0)), Var(LONG(1))},
      {"AutRoDimFinish", "nType", Var(LONG(0)), Var(LONG(7))},
      {"AutRoDimFinish", "nCount", Var(LONG(0)), Var(LONG(-3))},
      {"AutRoDimFinish", "strRoughUpper", Var(""), Var("Ra 6.3")},
      {"AutRoDimFinish", "strRoughLower", Var(""), Var("Ra 1.6")},
      {"AutRoDimFinish", "strCutOff", Var(""), Var("0.8")},
      {"AutRoDimFinish", "strComment", Var(""), Var("研削")},
      {"AutRoDimGTolerance", "nType", Var(LONG(0)), Var(LONG(15))},
      {"AutRoDimGTolerance", "strTolerance", Var(""), Var("0.05")},
      {"AutRoDimGTolerance", "bTriangleMark", Var(LONG(0)), Var(LONG(1))},
      {"AutRoDimLeader", "nType", Var(LONG(2)), Var(LONG(0))},
      {"AutRoDimLeader", "strComment", Var(""), Var("注記")},
      {"AutRoDimLeader", "RadBalloon", Var(-1.0), Var(4.5)},
  };
  for (const auto& p : props) {
    Var obj = NewNamed(p.name);
    DispClient d(obj.Dispatch());
    auto same = [](const Var& a, const Var& b) {
      if (b.v.vt == VT_BSTR) return a.Text() == b.Text();
      if (b.v.vt == VT_R8) return a.Double() == b.Double();
      return a.Long() == b.Long();
    };
    EXPECT_TRUE(same(d.Get(p.prop), p.initial)) << p.name << " " << p.prop;
    d.Invoke(d.Id(p.prop), DISPATCH_PROPERTYPUT, {p.written});
    EXPECT_TRUE(same(d.Get(p.prop), p.written)) << p.name << " " << p.prop;
  }
}

// A drawing made by the kernel with dimension settings that make texts,
// and the drawing object that the dimension objects bind.
struct AutDimKindSheet : ::testing::Test {
  std::unique_ptr<CRoFig> fig = std::make_unique<CRoFig>();
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  Var figObj = Var::Taken(brask::aut::HandOut(new CAutRoFig(fig.get(), FALSE)));

  AutDimKindSheet() {
    DimInfo info{};
    fig->GetFigInt()->GetDimInfo(&info);
    info.CharInfo.Height = 5;
    info.CharInfo.Width = 4;
    info.LineAttr.startTip = 1;
    info.LineAttr.endTip = 1;
    info.Fpunder = 2;
    info.Ballrad = 6;
    info.Attr = 0x3;  // values trimmed of trailing zeros
    fig->GetFigInt()->SetDimInfo(&info);
  }
  // A kind object bound to the drawing.
  Var Bound(const char* name) {
    Var obj = NewNamed(name);
    EXPECT_EQ(DispClient(obj.Dispatch()).Call("SetFig", {figObj, Var(LONG(1))}).Long(), 1) << name;
    return obj;
  }
  int Live() {
    const int no = set->GetActiveDtbNo();
    int n = 0;
    for (DWORD a = 1; a <= DWORD(set->GetPtr(no)->GetRecordCount()); ++a) {
      CRoDtbRecord r;
      if (set->Read(no, a, &r) >= 0 && !r.IsDelete()) ++n;
    }
    return n;
  }
  CRoDtbRecord Node(LONG no) {
    CRoDtbRecord r;
    EXPECT_GE(set->Read(set->GetActiveDtbNo(), DWORD(no), &r), 0);
    return r;
  }
};

template <class K>
K* Built(const Var& obj) {
  CAutRoDimBase* b = Of<CAutRoDimBase>(obj);
  return b != nullptr ? dynamic_cast<K*>(b->GetBuilt()) : nullptr;
}

CString TextOf(CRoDimension* d, DPoint* at = nullptr) {
  CRoDimEntity* t = d != nullptr ? d->FindDimText() : nullptr;
  return t != nullptr ? t->GetText(at, nullptr, nullptr, nullptr) : CString("<none>");
}

TEST_F(AutDimKindSheet, SetRefElemByKind) {
  struct {
    const char* name;
    LONG index;
    Var arg;
    LONG result;
    size_t count;
  } steps[] = {
      {"AutRoDimDiameter", 5, Arc(0, 0, 10), 1, 1},  // element 0 whatever the index
      {"AutRoDimDiameter", -3, Point(1, 1), 0, 0},
      {"AutRoDimDiameter", -1, Line(0, 0, 5, 0), 0, 0},
      {"AutRoDimRadius", -1, Arc(0, 0, 10), 1, 1},
      {"AutRoDimRadius", 0, Var(), 0, 0},
      {"AutRoDimFinish", 7, Point(1, 1), 1, 1},
      {"AutRoDimFinish", -1, Arc(0, 0, 10), 0, 0},
      {"AutRoDimGTolerance", 3, Point(1, 1), 1, 1},
      {"AutRoDimGTolerance", -1, Line(0, 0, 5, 0), -8, 0},
      {"AutRoDimLeader", -2, Point(1, 1), 1, 1},
      {"AutRoDimLeader", 0, Arc(0, 0, 10), -8, 0},
      {"AutRoDimLeader", 0, Var(), -8, 0},
  };
  for (const auto& s : steps) {
    Var obj = NewNamed(s.name);
    DispClient d(obj.Dispatch());
    EXPECT_EQ(d.Call("SetRefElem", {Var(s.index), s.arg}).Long(), s.result) << s.name << " " << s.index;
    EXPECT_EQ(Of<CAutRoDimBase>(obj)->RefElems().size(), s.count) << s.name << " " << s.index;
  }
  // A second element replaces the first; the list never grows past one.
  Var lead = NewNamed("AutRoDimLeader");
  DispClient d(lead.Dispatch());
  EXPECT_EQ(d.Call("SetRefElem", {Var(LONG(-1)), Point(1, 2)}).Long(), 1);
  EXPECT_EQ(d.Call("SetRefElem", {Var(LONG(4)), Point(3, 4)}).Long(), 1);
  EXPECT_EQ(d.Call("SetRefElem", {Var(LONG(0)), Line(0, 0, 1, 1)}).Long(), -8);
  ASSERT_EQ(Of<CAutRoDimBase>(lead)->RefElems().size(), 1u);
  EXPECT_DOUBLE_EQ(roElementBody<DPoint>(Of<CAutRoDimBase>(lead)->RefElems()[0]).x, 3);
}

// The leader flag of the diameter, radius and finish follows the number of
// reference points after every SetRefPoint.
TEST_F(AutDimKindSheet, LeaderFlagFollowsTheReferencePoints) {
  for (const char* name : {"AutRoDimDiameter", "AutRoDimRadius"}) {
    Var obj = NewNamed(name);
    DispClient d(obj.Dispatch());
    d.Put("bLeader", Var(LONG(1)));
    struct {
      LONG index;
      LONG result, leader;
    } steps[] = {{-1, 1, 0}, {-1, 2, 1}, {-3, 2, 1}, {-1, 3, 1}, {-2, 0, 0}, {3, 4, 1}, {-4, -1, 1}};
    for (const auto& s : steps) {
      EXPECT_EQ(d.Call("SetRefPoint", {Var(s.index), Point(1, 1)}).Long(), s.result) << name << s.index;
      EXPECT_EQ(d.Get("bLeader").Long(), s.leader) << name << " " << s.index;
    }
  }
  Var fin = NewNamed("AutRoDimFinish");
  DispClient f(fin.Dispatch());
  auto* finish = Of<CAutRoDimFinish>(fin);
  f.Call("SetRefPoint", {Var(LONG(-1)), Point(1, 1)});
  EXPECT_FALSE(finish->HasLeader());
  f.Call("SetRefPoint", {Var(LONG(1)), Point(2, 2)});
  EXPECT_TRUE(finish->HasLeader());
  EXPECT_EQ(f.Call("SetRefPoint", {Var(LONG(-1)), NewNamed("AutRoDtLine")}).Long(), -8);
  EXPECT_TRUE(finish->HasLeader());
}

// Builds that do not fit give their status and keep the dimension built
// before; a closed drawing gives -9 everywhere.
TEST_F(AutDimKindSheet, RefusedBuildsKeepWhatWasBuilt) {
  struct Kind {
    const char* name;
    std::function<void(DispClient&)> elem;
    bool needsPoint;
  } kinds[] = {
      {"AutRoDimDiameter", [](DispClient& d) { d.Call("SetRefElem", {Var(LONG(0)), Arc(50, 50, 20)}); }, true},
      {"AutRoDimRadius", [](DispClient& d) { d.Call("SetRefElem", {Var(LONG(0)), Arc(50, 50, 20)}); }, true},
      {"AutRoDimFinish", [](DispClient& d) { d.Call("SetRefElem", {Var(LONG(0)), Point(10, 10)}); }, true},
      {"AutRoDimGTolerance", [](DispClient& d) { d.Call("SetRefElem", {Var(LONG(0)), Point(10, 10)}); }, false},
      {"AutRoDimLeader", [](DispClient& d) { d.Call("SetRefElem", {Var(LONG(0)), Point(10, 10)}); }, true},
  };
  std::vector<Var> objs;
  for (const Kind& k : kinds) {
    Var obj = Bound(k.name);
    DispClient d(obj.Dispatch());
    d.Put("nType", Var(LONG(0)));  // a balloon for the leader
    d.Put("strTolerance", Var("0.1"));
    EXPECT_EQ(d.Call("Build").Long(), AUTDIM_BAD_REFERENCE) << k.name << " without elements";
    EXPECT_EQ(d.Call("Write", {Var(LONG(-1))}).Long(), AUTDIM_BAD_REFERENCE) << k.name;
    k.elem(d);
    EXPECT_EQ(d.Call("Build").Long(), k.needsPoint ? AUTDIM_BAD_REFERENCE : AUTDIM_OK) << k.name << " no point";
    d.Call("SetRefPoint", {Var(LONG(-1)), Point(60, 60)});
    ASSERT_EQ(d.Call("Build").Long(), AUTDIM_OK) << k.name;
    CRoDimension* built = Of<CAutRoDimBase>(obj)->GetBuilt();
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(built->GetDimAttr() & 0x1000u) << k.name;
    EXPECT_TRUE(built->IsModified()) << k.name;
    // Elements cleared: refused, the built dimension stays.
    Of<CAutRoDimBase>(obj)->RefElems().clear();
    EXPECT_EQ(d.Call("Build").Long(), AUTDIM_BAD_REFERENCE) << k.name;
    EXPECT_EQ(Of<CAutRoDimBase>(obj)->GetBuilt(), built) << k.name;
    objs.push_back(obj);
  }
  fig.reset();
  for (size_t i = 0; i < objs.size(); ++i) {
    DispClient d(objs[i].Dispatch());
    kinds[i].elem(d);
    EXPECT_EQ(d.Call("Build").Long(), AUTDIM_NO_DRAWING) << kinds[i].name;
    EXPECT_EQ(d.Call("Write", {Var(LONG(-1))}).Long(), AUTDIM_NO_DRAWING) << kinds[i].name;
    EXPECT_EQ(d.Call("GetDimText", {Var(LONG(0))}).Dispatch(), nullptr) << kinds[i].name;
  }
}

TEST_F(AutDimKindSheet, RadiusAndDiameterBuildAndWrite) {
  const DtArc arc{{50, 50}, 20, 0, 180, 0};
  Var rad = Bound("AutRoDimRadius");
  DispClient r(rad.Dispatch());
  EXPECT_EQ(r.Call("SetRefElem", {Var(LONG(-1)), Give(new CAutRoDtArc(arc))}).Long(), 1);
  r.Call("SetRefPoint", {Var(LONG(-1)), Point(60, 60)});
  r.Put("bRadLine", Var(LONG(1)));
  const LONG node = r.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  EXPECT_STREQ(Node(node).GetDtNode(), "BaseModule::Dimension::Radius");
  CRoDimRadius back(fig.get());
  ASSERT_GE(back.Read(set, set->GetActiveDtbNo(), DWORD(node)), 0);
  EXPECT_STREQ(TextOf(&back).GetString(), "R20");
  EXPECT_EQ(back.GetRadiusLine(), 1);
  DtArc target{};
  back.GetTarget(&target);
  EXPECT_DOUBLE_EQ(target.radius, 20);
  // The text object over the built dimension's text.
  Var text = r.Call("GetDimText", {Var(LONG(0))});
  ASSERT_NE(text.Dispatch(), nullptr);
  EXPECT_EQ(Of<CAutRoDimText>(text)->pGetData(), Built<CRoDimRadius>(rad)->FindDimText());
  // The layer's scale reaches the kernel: LayNo's, or the active layer's.
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  CRoLayer quarterLayer;
  quarterLayer.SetScaleXY(TRUE);
  quarterLayer.SetScale(1, 2, 1, 4);
  ASSERT_GE(layers->Add(quarterLayer, 4), 0);
  const DPoint quarter = layers->GetScale(4);
  ASSERT_NE(quarter.x, quarter.y);
  r.Put("LayNo", Var(LONG(4)));
  ASSERT_EQ(r.Call("Build").Long(), 0);
  EXPECT_DOUBLE_EQ(Built<CRoDimRadius>(rad)->GetScale()->x, quarter.x);
  EXPECT_DOUBLE_EQ(Built<CRoDimRadius>(rad)->GetScale()->y, quarter.y);
  const int active = layers->GetActive();
  layers->SetActive(4);
  r.Put("LayNo", Var(LONG(-1)));
  ASSERT_EQ(r.Call("Build").Long(), 0);
  EXPECT_DOUBLE_EQ(Built<CRoDimRadius>(rad)->GetScale()->y, quarter.y);
  layers->SetActive(active);

  // The diameter with two points and its leader flag set makes what the
  // kernel makes of both points; with the flag cleared only the first.
  Var dia = Bound("AutRoDimDiameter");
  DispClient d(dia.Dispatch());
  d.Call("SetRefElem", {Var(LONG(3)), Give(new CAutRoDtArc(arc))});
  d.Call("SetRefPoint", {Var(LONG(-1)), Point(55, 58)});
  d.Call("SetRefPoint", {Var(LONG(-1)), Point(100, 58)});
  ASSERT_EQ(d.Call("Build").Long(), 0);
  DimInfo info = Of<CAutRoDimBase>(dia)->RefDimInfo();
  CRoDimDiameter kernel(fig.get());
  kernel.SetDimInfo(&info);
  kernel.SetTarget(&arc);
  kernel.SetRadiusLine(1);
  ASSERT_EQ(kernel.MakeDimension(DPoint{55, 58}, DPoint{100, 58}, nullptr, nullptr), 1);
  DPoint got{}, want{};
  const CString shown = TextOf(Built<CRoDimDiameter>(dia), &got);
  EXPECT_STREQ(shown.GetString(), TextOf(&kernel, &want).GetString());
  EXPECT_EQ(shown.Find("\x1b\x40"), 0);  // the diameter mark
  EXPECT_NE(shown.Find("40"), -1);
  EXPECT_DOUBLE_EQ(got.x, want.x);
  EXPECT_DOUBLE_EQ(got.y, want.y);
  EXPECT_EQ(Built<CRoDimDiameter>(dia)->GetEntCount(), kernel.GetEntCount());
  d.Put("bLeader", Var(LONG(0)));
  d.Put("bDiaLine", Var(LONG(0)));
  ASSERT_EQ(d.Call("Build").Long(), 0);
  CRoDimDiameter one(fig.get());
  one.SetDimInfo(&info);
  one.SetTarget(&arc);
  ASSERT_EQ(one.MakeDimension(DPoint{55, 58}, nullptr, nullptr), 1);
  TextOf(Built<CRoDimDiameter>(dia), &got);
  TextOf(&one, &want);
  EXPECT_DOUBLE_EQ(got.x, want.x);
  EXPECT_DOUBLE_EQ(got.y, want.y);
  EXPECT_EQ(Built<CRoDimDiameter>(dia)->GetRadiusLine(), 0);
  const LONG dn = d.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(dn, 1);
  EXPECT_STREQ(Node(dn).GetDtNode(), "BaseModule::Dimension::Diameter");
  // An arc of no radius: the kernel makes nothing and nothing stays built.
  EXPECT_EQ(d.Call("SetRefElem", {Var(LONG(0)), Arc(50, 50, 0)}).Long(), 1);
  EXPECT_EQ(d.Call("Build").Long(), AUTDIM_KERNEL_FAILED);
  EXPECT_EQ(Of<CAutRoDimBase>(dia)->GetBuilt(), nullptr);
}

TEST_F(AutDimKindSheet, FinishTypesCountsAndSurfaceLine) {
  struct {
    LONG type, count;
    int shape, variant, oldType, made;
  } cases[] = {
      {0, 5, 0, 1, 0, 1},  // open V, no line: the count is not used
      {3, 0, 1, 2, 0, 1},  // closed with the line, count 0 used as 1
      {3, 4, 1, 2, 0, 4},  {5, 0, 2, 2, 0, 1},  // SetType(2, 1, c)
      {6, 0, 0, 0, 1, 1},  // SetOldType(0, c): the wave mark
      {7, -2, 0, 0, 2, 1}, {7, 3, 0, 0, 2, 3},
      {-1, 2, 0, 0, 0, 1}, {LONG(0x80000000), 2, 0, 0, 0, 1},  // no older type: a plain V
  };
  Var obj = Bound("AutRoDimFinish");
  DispClient f(obj.Dispatch());
  f.Call("SetRefElem", {Var(LONG(0)), Point(20, 10)});
  f.Call("SetRefPoint", {Var(LONG(-1)), Point(30, 10)});
  for (const auto& c : cases) {
    f.Put("nType", Var(c.type));
    f.Put("nCount", Var(c.count));
    ASSERT_EQ(f.Call("Build").Long(), 0) << c.type << " " << c.count;
    auto* dim = Built<CRoDimFinish>(obj);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->GetShape(), c.shape) << c.type;
    EXPECT_EQ(dim->GetVariant(), c.variant) << c.type;
    EXPECT_EQ(dim->GetOldType(), c.oldType) << c.type;
    EXPECT_EQ(dim->GetCount(), c.made) << c.type << " " << c.count;
  }
  // The surface runs across the direction to the point, as long as the
  // distance; a point on the element point gives 100 downwards.
  struct {
    DPoint q;
    DPoint end;
  } lines[] = {{{30, 10}, {20, 0}}, {{20, 13}, {23, 10}}, {{20, 10}, {20, -90}}};
  f.Put("nType", Var(LONG(0)));
  f.Put("strRoughUpper", Var("Ra 3.2"));
  f.Put("strComment", Var("研削"));
  for (const auto& l : lines) {
    f.Call("SetRefPoint", {Var(LONG(0)), Point(l.q.x, l.q.y)});
    ASSERT_EQ(f.Call("Build").Long(), 0);
    const DtElement& e = Built<CRoDimFinish>(obj)->GetElem();
    ASSERT_EQ(e.kind, 1);
    const DtLine s = roElementBody<DtLine>(e);
    EXPECT_NEAR(s.start.x, 20, 1e-9);
    EXPECT_NEAR(s.start.y, 10, 1e-9);
    EXPECT_NEAR(s.end.x, l.end.x, 1e-9) << l.q.x << "," << l.q.y;
    EXPECT_NEAR(s.end.y, l.end.y, 1e-9) << l.q.x << "," << l.q.y;
  }
  auto* dim = Built<CRoDimFinish>(obj);
  EXPECT_STREQ(dim->GetRoughUpper().GetString(), "Ra 3.2");
  EXPECT_STREQ(dim->GetComment().GetString(), "研削");
  EXPECT_STREQ(dim->GetCutOff().GetString(), "");
  // Two points: the leader form, where the kernel puts the mark as it does.
  f.Call("SetRefPoint", {Var(LONG(0)), Point(20, 13)});
  f.Call("SetRefPoint", {Var(LONG(-1)), Point(40, 30)});
  ASSERT_EQ(f.Call("Build").Long(), 0);
  DimInfo info = Of<CAutRoDimBase>(obj)->RefDimInfo();
  CRoDimFinish kernel(fig.get());
  kernel.SetDimInfo(&info);
  kernel.SetType(0, 0, 1);
  ASSERT_EQ(kernel.MakeDimension(DPoint{20, 10}, DPoint{20, 13}, DPoint{40, 30}, nullptr), 1);
  EXPECT_DOUBLE_EQ(Built<CRoDimFinish>(obj)->GetBasePoint().x, kernel.GetBasePoint().x);
  EXPECT_DOUBLE_EQ(Built<CRoDimFinish>(obj)->GetBasePoint().y, kernel.GetBasePoint().y);
  const LONG node = f.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  EXPECT_STREQ(Node(node).GetDtNode(), "BaseModule::Dimension::Finish");
}

TEST_F(AutDimKindSheet, GToleranceDatumsTypesAndMark) {
  Var obj = Bound("AutRoDimGTolerance");
  DispClient g(obj.Dispatch());
  struct {
    LONG index;
    const char* text;
    LONG result;
  } steps[] = {{-3, "x", 0}, {-1, "A", 1}, {2, "C", 3}, {-4, "x", -1}, {70000, "x", -1}, {-3, "", 3}};
  for (const auto& s : steps) EXPECT_EQ(g.Call("SetDatum", {Var(s.index), Var(s.text)}).Long(), s.result) << s.index;
  struct {
    LONG index;
    const char* text;
  } reads[] = {{0, "A"}, {1, ""}, {2, "C"}, {3, ""}, {-1, ""}};
  for (const auto& r : reads) EXPECT_EQ(g.Call("GetDatum", {Var(r.index)}).Text(), r.text) << r.index;
  g.Call("SetRefElem", {Var(LONG(0)), Point(10, 10)});
  g.Put("strTolerance", Var("0.05"));
  const uint32_t attr = Of<CAutRoDimBase>(obj)->RefDimInfo().Attr & ~1u;
  Of<CAutRoDimBase>(obj)->RefDimInfo().Attr = attr;
  // Datums handed over; type 15 puts a space for a missing first datum and
  // drops the third.
  struct {
    LONG type;
    std::vector<const char*> datums;
    std::vector<CString> handed;
  } types[] = {
      {0, {"A", "B", "C"}, {"A", "B", "C"}},
      {15, {}, {" ", "", ""}},
      {15, {"A", "B", "C"}, {"A", "B", ""}},
  };
  for (const auto& t : types) {
    g.Call("SetDatum", {Var(LONG(-2)), Var("")});
    for (const char* d : t.datums) g.Call("SetDatum", {Var(LONG(-1)), Var(d)});
    g.Put("nType", Var(t.type));
    ASSERT_EQ(g.Call("Build").Long(), 0) << t.type;
    auto* dim = Built<CRoDimGTolerance>(obj);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->GetType(), t.type);
    EXPECT_STREQ(dim->GetTolerance().GetString(), "0.05");
    const CStringArray& handed = dim->GetDatums();
    for (int i = 0; i < 3; ++i)
      EXPECT_STREQ(i < handed.GetSize() ? handed[i].GetString() : "", t.handed[size_t(i)].GetString())
          << t.type << " datum " << i;
    DimInfo used{};
    dim->GetDimInfo(&used);
    EXPECT_TRUE(used.Attr & 1u);  // a copy of the settings with bit 0
    const uint32_t own = Of<CAutRoDimBase>(obj)->RefDimInfo().Attr;
    EXPECT_EQ(own, attr);
  }
  // The triangle mark turns towards reference point 0; without the flag it
  // stays at 0.
  g.Put("nType", Var(LONG(0)));
  struct {
    int points;
    LONG mark;
    int flag;
    double angle;
  } marks[] = {{0, 1, 0, 0.0}, {1, 0, 0, 0.0}, {1, 1, 1, 0.0}, {2, 1, 1, 0.0}};
  for (const auto& m : marks) {
    g.Call("SetRefPoint", {Var(LONG(-2)), Var()});
    if (m.points >= 1) g.Call("SetRefPoint", {Var(LONG(-1)), Point(10, 40)});  // straight up: 90 - 90
    if (m.points >= 2) g.Call("SetRefPoint", {Var(LONG(-1)), Point(30, 40)});
    g.Put("bTriangleMark", Var(m.mark));
    ASSERT_EQ(g.Call("Build").Long(), 0) << m.points;
    EXPECT_EQ(Built<CRoDimGTolerance>(obj)->m_bTriangle, m.flag) << m.points << " " << m.mark;
    EXPECT_NEAR(Built<CRoDimGTolerance>(obj)->m_dTriangleAngle, m.angle, 1e-9);
  }
  g.Call("SetRefPoint", {Var(LONG(0)), Point(40, 10)});
  ASSERT_EQ(g.Call("Build").Long(), 0);
  EXPECT_NEAR(Built<CRoDimGTolerance>(obj)->m_dTriangleAngle, -90, 1e-9);
  const LONG node = g.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  EXPECT_NE(std::string(Node(node).GetDtNode()).find("BaseModule::Dimension::"), std::string::npos);
}

TEST(AutDimLeaderText, CoordinatesFormattedByTheSettings) {
  struct {
    int fpunder, digitsZero;
    uint32_t attr;
    DPoint p;
    const char* text;
  } cases[] = {
      {2, -1, 0, {10.5, 2}, "X 10.5, Y 2"},     {2, 2, 0, {10.5, 2}, "X 10.50, Y 2.00"},
      {2, 2, 0x2, {10.5, 2}, "X 10.5, Y 2"},    {2, 0, 0, {10.5, 2}, "X 10.5, Y 2."},
      {0, -1, 0, {10.5, -2}, "X 10.5, Y -2"}, {1, 1, 0x2, {-3.25, 0}, "X -3.3, Y 0"},
  };
  for (const auto& c : cases) {
    DimInfo info{};
    info.Fpunder = int16_t(c.fpunder);
    info.DigitsZero = int16_t(c.digitsZero);
    info.Attr = c.attr;
    EXPECT_STREQ(CAutRoDimLeader::CoordinateText(c.p, info).GetString(), c.text)
        << c.fpunder << " " << c.digitsZero << " " << c.attr;
  }
}

TEST_F(AutDimKindSheet, LeaderPathTextAndBalloon) {
  Var obj = Bound("AutRoDimLeader");
  DispClient l(obj.Dispatch());
  l.Call("SetRefElem", {Var(LONG(0)), Point(0, 0)});
  for (const DPoint& p : {DPoint{20, 20}, DPoint{40, 20}, DPoint{70, 25}})
    l.Call("SetRefPoint", {Var(LONG(-1)), Point(p.x, p.y)});
  // Type 1: the path runs through a and b; the text stands at c.
  l.Put("nType", Var(LONG(1)));
  l.Put("strComment", Var("注記"));
  ASSERT_EQ(l.Call("Build").Long(), 0);
  auto* leader = Built<CRoDimLeader>(obj);
  ASSERT_NE(leader, nullptr);
  EXPECT_EQ(leader->IsBalloon(), 0);
  CDtPolyLine lead;
  ASSERT_TRUE(leader->FindLeader()->GetPolyLine(&lead));
  ASSERT_GE(lead.GetCount(), 3);
  const DPoint want[] = {{0, 0}, {20, 20}, {40, 20}};
  for (int i = 0; i < 3; ++i) {
    DPoint q{};
    lead.GetPoint(i, &q);
    EXPECT_DOUBLE_EQ(q.x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(q.y, want[i].y) << i;
  }
  DPoint last{};
  lead.GetPoint(lead.GetCount() - 1, &last);
  EXPECT_DOUBLE_EQ(last.x, 70);  // the shelf reaches the text point
  EXPECT_STREQ(TextOf(leader).GetString(), "注記");
  // Type 2: the element point's coordinates.
  l.Call("SetRefElem", {Var(LONG(0)), Point(10.5, 2)});
  l.Put("nType", Var(LONG(2)));
  Var info = l.Get("DimInfo");
  DispClient(info.Dispatch()).Put("Fpunder", Var(LONG(2)));
  DispClient(info.Dispatch()).Put("Attr", Var(LONG(2)));
  ASSERT_EQ(l.Call("Build").Long(), 0);
  EXPECT_STREQ(TextOf(Built<CRoDimLeader>(obj)).GetString(), "X 10.5, Y 2");
  const LONG node = l.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  EXPECT_STREQ(Node(node).GetDtNode(), "BaseModule::Dimension::Leader");
  // Another type makes nothing.
  l.Put("nType", Var(LONG(3)));
  EXPECT_EQ(l.Call("Build").Long(), AUTDIM_KERNEL_FAILED);
  EXPECT_EQ(Of<CAutRoDimBase>(obj)->GetBuilt(), nullptr);
  // Type 0: a balloon through all the points; its radius from RadBalloon
  // when that is above the tolerance, else from the settings.
  l.Put("nType", Var(LONG(0)));
  l.Put("strComment", Var("12"));
  struct {
    double rad, size;
  } balloons[] = {{4.5, 4.5}, {-1.0, 6.0}, {0.0, 6.0}};
  for (const auto& b : balloons) {
    l.Put("RadBalloon", Var(b.rad));
    ASSERT_EQ(l.Call("Build").Long(), 0) << b.rad;
    auto* balloon = Built<CRoDimBalloon>(obj);
    ASSERT_NE(balloon, nullptr);
    auto* tip = dynamic_cast<CRoDimBallLeader*>(balloon->FindLeader());
    ASSERT_NE(tip, nullptr);
    EXPECT_DOUBLE_EQ(tip->GetSizeE(), b.size) << b.rad;
    CDtPolyLine path;
    tip->GetPolyLine(&path);
    EXPECT_EQ(path.GetCount(), 4);
    EXPECT_STREQ(TextOf(balloon).GetString(), "12");
  }
  EXPECT_DOUBLE_EQ(double(Of<CAutRoDimBase>(obj)->RefDimInfo().Ballrad), 6.0);
}

// Each kind's Write is one edit: the undo block that holds it takes the
// whole dimension away again.
TEST_F(AutDimKindSheet, WriteUndoneWhole) {
  struct {
    const char* name;
    Var elem;
  } kinds[] = {{"AutRoDimDiameter", Arc(50, 50, 20)},
               {"AutRoDimRadius", Arc(50, 50, 20)},
               {"AutRoDimFinish", Point(20, 10)},
               {"AutRoDimGTolerance", Point(20, 10)},
               {"AutRoDimLeader", Point(20, 10)}};
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  for (const auto& k : kinds) {
    Var obj = Bound(k.name);
    DispClient d(obj.Dispatch());
    d.Call("SetRefElem", {Var(LONG(0)), k.elem});
    d.Call("SetRefPoint", {Var(LONG(-1)), Point(55, 58)});
    d.Call("SetRefPoint", {Var(LONG(-1)), Point(100, 58)});
    d.Put("strTolerance", Var("0.1"));
    d.Put("LayNo", Var(LONG(3)));
    const int before = Live();
    const LONG node = d.Call("Write", {Var(LONG(-1))}).Long();
    ASSERT_GE(node, 1) << k.name;
    undo->EndBlock(k.name);
    EXPECT_EQ(Node(node).GetDtbRecordPtr()->layer, 3) << k.name;
    EXPECT_GT(Live(), before + 1) << k.name;
    undo->DoUndo();
    EXPECT_EQ(Live(), before) << k.name;
  }
}

// A text object keeps its dimension object alive after the client lets it
// go; once the drawing closes it answers as one without a text.
TEST_F(AutDimKindSheet, TextAfterReleaseAndClose) {
  Var obj = Bound("AutRoDimRadius");
  DispClient r(obj.Dispatch());
  r.Call("SetRefElem", {Var(LONG(0)), Arc(50, 50, 20)});
  r.Call("SetRefPoint", {Var(LONG(-1)), Point(60, 60)});
  Var text = r.Call("GetDimText", {Var(LONG(0))});
  EXPECT_EQ(text.Dispatch(), nullptr);  // nothing built yet
  ASSERT_EQ(r.Call("Build").Long(), 0);
  text = r.Call("GetDimText", {Var(LONG(0))});
  ASSERT_NE(text.Dispatch(), nullptr);
  obj = Var();
  DispClient t(text.Dispatch());
  EXPECT_EQ(t.Put("strPrefix", Var("約")), S_OK);
  EXPECT_EQ(t.Get("strPrefix").Text(), "約");
  fig.reset();
  EXPECT_EQ(t.Get("strPrefix").Text(), "");
  EXPECT_EQ(t.Call("Update").Long(), 0);
}

}  // namespace aut_misc::dimkind_b_test
