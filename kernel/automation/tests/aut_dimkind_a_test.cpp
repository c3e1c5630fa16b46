// Tests kernel/automation/AutRoDimSerial.cpp: the serial linear and angular,
// element and cumulative dimension objects, driven by a client through their
// script names over drawings made by the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AutMiscClient.h"
#include "automation/AutRoDimSerial.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimLSerial.h"
#include "dimension/RoDimLine.h"
#include "dimension/RoDimSR.h"
#include "dimension/RoDimText.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace aut_misc::dimkind_a_test {

Var Point(double x, double y) { return Give(new CAutRoDtPoint(DPoint{x, y})); }
Var Line(double x0, double y0, double x1, double y1) { return Give(new CAutRoDtLine(DtLine{{x0, y0}, {x1, y1}})); }
Var Arc(double x, double y, double r, double start, double end, uint16_t flags = 0) {
  return Give(new CAutRoDtArc(DtArc{{x, y}, r, start, end, flags}));
}

// The text of a built dimension's text object, prefix, value and suffix.
std::string TextOf(const Var& text) {
  CAutRoDimText* t = Of<CAutRoDimText>(text);
  CRoDimText* part = t != nullptr ? t->pGetData() : nullptr;
  return part != nullptr ? std::string(part->GetBindString().GetString()) : std::string();
}

TEST(AutDimKindA, ScriptNamesMembersAndIds) {
  struct {
    const char* name;
    std::vector<MemberId> ids;
  } kinds[] = {
      {"AutRoDimALSerial",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"bDrawPointFree", 4}, {"SetDimInfo", 5}, {"SetFig", 6},
        {"Write", 7}, {"SetRefElem", 8}, {"SetRefPoint", 9}, {"Build", 10}, {"SetCenterPoint", 11},
        {"GetCenterPoint", 12}, {"GetDimText", 13}}},
      {"AutRoDimElem",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"SetFig", 4}, {"Write", 5}, {"SetRefElem", 6},
        {"SetRefPoint", 7}, {"SetDimInfo", 8}, {"Build", 9}, {"GetDimText", 10}}},
      {"AutRoDimLSerial",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"dExtSlant", 4}, {"dDimAngle", 5}, {"bParallel", 6},
        {"nExtDLine", 7}, {"bDrawPointFree", 8}, {"SetFig", 9}, {"Write", 10}, {"SetDimInfo", 11},
        {"SetRefElem", 12}, {"SetRefPoint", 13}, {"Build", 14}, {"GetDimText", 15}}},
      {"AutRoDimProg",
       {{"ObjTypeName", 1}, {"LayNo", 2}, {"DimInfo", 3}, {"dDimAngle", 4}, {"SetDimInfo", 5}, {"SetFig", 6},
        {"Write", 7}, {"SetRefElem", 8}, {"SetRefPoint", 9}, {"Build", 10}, {"GetDimText", 11}}},
  };
  for (const auto& k : kinds) {
    Var obj = NewNamed(k.name);
    ASSERT_NE(obj.Dispatch(), nullptr) << k.name;
    DispClient c(obj.Dispatch());
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.name);
    EXPECT_EQ(c.Get("ObjTypeName").Text(), k.name);
    for (const MemberId& m : k.ids) EXPECT_EQ(c.Id(m.member), m.id) << k.name << " " << m.member;
    // The same members by id: the layer, a point, the count of points.
    EXPECT_EQ(c.Invoke(2, DISPATCH_PROPERTYGET).Long(), -1);
    EXPECT_EQ(c.Invoke(2, DISPATCH_PROPERTYPUT, {Var(LONG(3))}).v.vt, VT_EMPTY);
    EXPECT_EQ(c.Get("LayNo").Long(), 3);
    const DISPID setPoint = c.Id("SetRefPoint");
    EXPECT_EQ(c.Invoke(setPoint, DISPATCH_METHOD, {Var(LONG(-1)), Point(1, 2)}).Long(), 1) << k.name;
    EXPECT_EQ(c.Invoke(setPoint, DISPATCH_METHOD, {Var(LONG(-3)), Var()}).Long(), 1) << k.name;
    EXPECT_NE(c.Invoke(3, DISPATCH_PROPERTYGET).Dispatch(), nullptr);  // DimInfo
    // Nothing bound: no drawing to build for.
    EXPECT_EQ(c.Invoke(c.Id("Build"), DISPATCH_METHOD).Long(), -9) << k.name;
    EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), -9) << k.name;
  }
  Var lserial = NewNamed("AutRoDimLSerial");
  DispClient l(lserial.Dispatch());
  EXPECT_EQ(l.Get("nExtDLine").Long(), 2);
  EXPECT_EQ(l.Get("bParallel").Long(), 0);
  // The slant is kept only strictly between -90 and 90.
  struct {
    double written, read;
  } slants[] = {{89.9, 89.9}, {90.0, 89.9}, {-90.0, 89.9}, {-45.0, -45.0}, {1e9, -45.0}, {0.0, 0.0}};
  for (const auto& s : slants) {
    EXPECT_EQ(l.Invoke(4, DISPATCH_PROPERTYPUT, {Var(s.written)}).v.vt, VT_EMPTY);
    EXPECT_DOUBLE_EQ(l.Invoke(4, DISPATCH_PROPERTYGET).Double(), s.read) << s.written;
  }
  Var prog = NewNamed("AutRoDimProg");
  DispClient p(prog.Dispatch());
  EXPECT_EQ(p.Put("dDimAngle", Var(30.0)), S_OK);
  EXPECT_DOUBLE_EQ(p.Invoke(4, DISPATCH_PROPERTYGET).Double(), 30.0);
}

TEST(AutDimKindA, ReferenceElementsEachKindTakes) {
  struct Step {
    LONG index;
    Var arg;
    LONG result;
  };
  struct {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> kinds;  // the element kinds held afterwards
  } kinds[] = {
      {"AutRoDimALSerial",
       {{-1, Line(1, 1, 1, 1), -7},
        {-3, Line(1, 1, 1, 1), -7},
        {-1, Point(1, 0), 1},
        {-1, Line(0, 0, 5, 0), 2},
        {-1, Arc(0, 0, 5, 0, 90), -8},
        {-3, NewNamed("AutRoDRect"), -8},
        {-3, Var(), 2},
        {-1, Var(), -8},
        {3, Point(2, 2), 4},
        {-4, Point(2, 2), -1}},
       {0, 1, 0, 0}},
      {"AutRoDimElem",
       {{-1, Point(1, 0), -8},
        {-1, Arc(0, 0, 0, 0, 90), -7},
        {-1, Line(0, 0, 0, 0), -7},
        {-1, Arc(0, 0, 5, 0, 90), 1},
        {0, Line(0, 0, 5, 0), 1},
        {-1, Arc(0, 0, 5, 0, 360, DTARC_FULL), 2}},
       {1, 2}},
      {"AutRoDimLSerial",
       {{-1, Line(1, 1, 1, 1), 1}, {-1, Point(3, 0), 2}, {-1, Arc(0, 0, 5, 0, 90), -8}, {1, Var(), -8}},
       {1, 0}},
      {"AutRoDimProg",
       {{-1, Line(0, 0, 5, 0), -8}, {-1, Point(3, 0), 1}, {2, Point(4, 0), 3}, {-2, Var(), 0}, {-1, Point(5, 0), 1}},
       {0}},
  };
  for (const auto& k : kinds) {
    Var obj = NewNamed(k.name);
    DispClient c(obj.Dispatch());
    int i = 0;
    for (const Step& s : k.steps)
      EXPECT_EQ(c.Call("SetRefElem", {Var(s.index), s.arg}).Long(), s.result) << k.name << " step " << i++;
    const std::vector<DtElement>& held = Of<CAutRoDimBase>(obj)->RefElems();
    ASSERT_EQ(held.size(), k.kinds.size()) << k.name;
    for (size_t j = 0; j < held.size(); ++j) EXPECT_EQ(held[j].kind, k.kinds[j]) << k.name << " " << j;
  }
}

// A drawing made by the kernel and a drawing object over it.
struct AutDimKindDrawing : ::testing::Test {
  std::unique_ptr<CRoFig> fig = std::make_unique<CRoFig>();
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  Var figObj = Give(new CAutRoFig(fig.get(), FALSE));

  AutDimKindDrawing() {
    // Values with trailing zeros trimmed.
    DimInfo info{};
    fig->GetFigInt()->GetDimInfo(&info);
    info.Attr = 0x3;
    fig->GetFigInt()->SetDimInfo(&info);
  }
  // A dimension object of the kind bound to the drawing.
  Var Bound(const char* name) {
    Var obj = NewNamed(name);
    EXPECT_EQ(DispClient(obj.Dispatch()).Call("SetFig", {figObj, Var(LONG(1))}).Long(), 1);
    return obj;
  }
  int Store() { return set->GetActiveDtbNo(); }
  bool Stored(LONG node) {
    CRoDtbRecord rec;
    return set->Read(Store(), DWORD(node), &rec) >= 0 && !rec.IsDelete();
  }
};

TEST_F(AutDimKindDrawing, RefusalsLeaveNoBuiltDimension) {
  struct {
    const char* what;
    const char* name;
    std::vector<Var> elems;
    std::vector<Var> points;
    LONG result;
  } cases[] = {
      {"ALSerial one element", "AutRoDimALSerial", {Point(10, 0)}, {Point(5, 5)}, -8},
      {"ALSerial no point", "AutRoDimALSerial", {Point(10, 0), Point(0, 10)}, {}, -8},
      {"ALSerial parallel lines, no centre", "AutRoDimALSerial", {Line(0, 0, 10, 0), Line(0, 5, 10, 5)},
       {Point(5, 20)}, -8},
      {"ALSerial points, no centre", "AutRoDimALSerial", {Point(10, 0), Point(0, 10)}, {Point(5, 5)}, -8},
      {"Elem no point", "AutRoDimElem", {Line(0, 0, 10, 0)}, {}, -8},
      {"Elem no element", "AutRoDimElem", {}, {Point(5, 5)}, -8},
      {"LSerial one element", "AutRoDimLSerial", {Point(0, 0)}, {Point(5, 5)}, -8},
      {"LSerial no point", "AutRoDimLSerial", {Point(0, 0), Point(10, 0)}, {}, -8},
      {"Prog no point", "AutRoDimProg", {Point(0, 0)}, {}, -8},
      {"Prog no element", "AutRoDimProg", {}, {Point(0, 0)}, -8},
  };
  for (const auto& k : cases) {
    Var obj = Bound(k.name);
    DispClient c(obj.Dispatch());
    for (const Var& e : k.elems) ASSERT_GT(c.Call("SetRefElem", {Var(LONG(-1)), e}).Long(), 0) << k.what;
    for (const Var& p : k.points) ASSERT_GT(c.Call("SetRefPoint", {Var(LONG(-1)), p}).Long(), 0) << k.what;
    EXPECT_EQ(c.Call("Build").Long(), k.result) << k.what;
    EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), k.result) << k.what;
    EXPECT_EQ(Of<CAutRoDimBase>(obj)->GetBuilt(), nullptr) << k.what;
    EXPECT_EQ(c.Call("GetDimText", {Var(LONG(0))}).Dispatch(), nullptr) << k.what;
  }
  // An element the kind cannot measure: the zero entries a list grows with
  // are points.
  Var elem = Bound("AutRoDimElem");
  DispClient e(elem.Dispatch());
  EXPECT_EQ(e.Call("SetRefElem", {Var(LONG(1)), Line(0, 0, 10, 0)}).Long(), 2);
  e.Call("SetRefPoint", {Var(LONG(-1)), Point(5, 5)});
  EXPECT_EQ(e.Call("Build").Long(), -7);
  // Prog wants a point first; a line's zero entry before it is one, a line is not.
  Var prog = Bound("AutRoDimProg");
  CAutRoDimProg* p = Of<CAutRoDimProg>(prog);
  DtElement line{};
  roSetElementBody(&line, 1, DtLine{{0, 0}, {1, 0}});
  p->RefElems().push_back(line);
  p->RefPoints().push_back(DPoint{0, 5});
  EXPECT_EQ(DispClient(prog.Dispatch()).Call("Build").Long(), -8);
}

// The serial linear dimension over a point, a line and a point: three spans
// with their measured values, written into the drawing and read back.
TEST_F(AutDimKindDrawing, LSerialWrittenAndReadBack) {
  Var obj = Bound("AutRoDimLSerial");
  DispClient c(obj.Dispatch());
  c.Call("SetRefElem", {Var(LONG(-1)), Point(0, 0)});
  c.Call("SetRefElem", {Var(LONG(-1)), Line(40, 0, 40, 10)});
  c.Call("SetRefElem", {Var(LONG(-1)), Point(100, 0)});
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(50, 20)});
  ASSERT_EQ(c.Call("Build").Long(), 0);
  auto* built = dynamic_cast<CRoDimLSerial*>(Of<CAutRoDimBase>(obj)->GetBuilt());
  ASSERT_NE(built, nullptr);
  EXPECT_FALSE(built->GetDimAttr() & DIMATTR_SUBDIM);
  EXPECT_EQ(c.Call("GetDimText", {Var(LONG(0))}).Dispatch() != nullptr, true);
  std::vector<std::string> texts;
  for (LONG i = 0; i < 4; ++i) texts.push_back(TextOf(c.Call("GetDimText", {Var(i)})));
  EXPECT_EQ(texts, (std::vector<std::string>{"40", "60", "", ""}));
  const LONG node = c.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  CRoDimLSerial back(fig.get());
  ASSERT_GE(back.Read(set, Store(), DWORD(node)), 0);
  EXPECT_EQ(back.GetDimensionCount(), built->GetDimensionCount());
  DtLine first{};
  ASSERT_NE(back.FindDimensionLine(0), nullptr);
  back.FindDimensionLine(0)->GetLine(&first);
  EXPECT_NEAR(first.start.y, 20, 1e-6);
  EXPECT_NEAR(std::fabs(first.end.x - first.start.x), 40, 1e-6);
}

TEST_F(AutDimKindDrawing, LSerialParallelSlantAndFreeEnd) {
  // Parallel to the first pair: the angle is written back.
  Var obj = Bound("AutRoDimLSerial");
  DispClient c(obj.Dispatch());
  c.Call("SetRefElem", {Var(LONG(-1)), Point(0, 0)});
  c.Call("SetRefElem", {Var(LONG(-1)), Point(30, 30)});
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 20)});
  EXPECT_EQ(c.Put("bParallel", Var(LONG(1))), S_OK);
  ASSERT_EQ(c.Call("Build").Long(), 0);
  EXPECT_NEAR(c.Get("dDimAngle").Double(), 45.0, 1e-9);
  // A slant across a dimension that is not along the points is dropped.
  auto slantOf = [&](double dimAngle, double slant) {
    c.Put("bParallel", Var(LONG(0)));
    c.Put("dDimAngle", Var(dimAngle));
    c.Put("dExtSlant", Var(slant));
    EXPECT_EQ(c.Call("Build").Long(), 0);
    return dynamic_cast<CRoDimLSerial*>(Of<CAutRoDimBase>(obj)->GetBuilt())->GetExtAngle();
  };
  EXPECT_NEAR(slantOf(45.0, 30.0), 60.0, 1e-9);
  EXPECT_NEAR(slantOf(225.0, 30.0), 60.0, 1e-9);
  EXPECT_NEAR(slantOf(0.0, 30.0), 90.0, 1e-9);
  // A point off the first pair's line drops the slant too.
  c.Call("SetRefElem", {Var(LONG(-1)), Point(40, 60)});
  EXPECT_NEAR(slantOf(45.0, 30.0), 90.0, 1e-9);

  // A free end: the dimension line goes on to the point before the first span.
  Var free = Bound("AutRoDimLSerial");
  DispClient f(free.Dispatch());
  f.Call("SetRefElem", {Var(LONG(-1)), Point(20, 0)});
  f.Call("SetRefElem", {Var(LONG(-1)), Point(50, 0)});
  f.Call("SetRefElem", {Var(LONG(-1)), Point(80, 0)});
  f.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 15)});
  EXPECT_EQ(f.Put("bDrawPointFree", Var(LONG(1))), S_OK);
  ASSERT_EQ(f.Call("Build").Long(), 0);
  auto* built = dynamic_cast<CRoDimLSerial*>(Of<CAutRoDimBase>(free)->GetBuilt());
  ASSERT_NE(built, nullptr);
  auto* span = dynamic_cast<CRoDimLine*>(built->FindDimension(0));
  ASSERT_NE(span, nullptr);
  CRoDimEntity* ext = span->FindExtDimensionLine(0);
  ASSERT_NE(ext, nullptr);
  DtLine e{};
  ext->GetLine(&e);
  EXPECT_NEAR(std::min(e.start.x, e.end.x), 0.0, 1e-6);
  EXPECT_EQ(span->FindDimensionLine()->GetTips(), 0);
  EXPECT_GE(f.Call("Write", {Var(LONG(-1))}).Long(), 1);
}

TEST_F(AutDimKindDrawing, ALSerialCentreFromLinesOrGiven) {
  // Two lines crossing at (10, 10) give the centre, without one given; they
  // are not measured themselves: alone they leave nothing to dimension.
  Var obj = Bound("AutRoDimALSerial");
  DispClient c(obj.Dispatch());
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), Line(10, 10, 40, 10)}).Long(), 1);
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), Line(10, 10, 10, 40)}).Long(), 2);
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(30, 30)});
  EXPECT_EQ(c.Call("Build").Long(), -7);
  EXPECT_EQ(Of<CAutRoDimBase>(obj)->GetBuilt(), nullptr);
  // The point elements are measured about that centre: 45 to 90 degrees,
  // the lines' own directions (0 and 90) left out.
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), Point(40, 40)}).Long(), 3);
  EXPECT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), Point(10, 40)}).Long(), 4);
  ASSERT_EQ(c.Call("Build").Long(), 0);
  auto* built = dynamic_cast<CRoDimASerial*>(Of<CAutRoDimBase>(obj)->GetBuilt());
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->GetDimAttr() & DIMATTR_SUBDIM);
  EXPECT_TRUE(built->IsModified());
  DPoint centre{};
  ASSERT_TRUE(built->GetPointCenter(&centre));
  EXPECT_NEAR(centre.x, 10, 1e-9);
  EXPECT_NEAR(centre.y, 10, 1e-9);
  EXPECT_EQ(built->GetDimensionCount(), 1);
  // The stored centre is not changed by the lines.
  Var held = c.Call("GetCenterPoint");
  ASSERT_NE(Of<CAutRoDtPoint>(held), nullptr);
  EXPECT_EQ(Of<CAutRoDtPoint>(held)->pGetData()->x, 0.0);
  EXPECT_EQ(TextOf(c.Call("GetDimText", {Var(LONG(0))})), "45\xDF");  // the degree mark
  const LONG node = c.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  CRoDimASerial back(fig.get());
  ASSERT_GE(back.Read(set, Store(), DWORD(node)), 0);
  EXPECT_EQ(back.GetDimensionCount(), 1);

  // Points around a given centre: three rays, two angles.
  Var pts = Bound("AutRoDimALSerial");
  DispClient p(pts.Dispatch());
  EXPECT_EQ(p.Call("SetCenterPoint", {NewNamed("AutRoDtLine")}).Long(), 0);
  EXPECT_EQ(p.Call("SetCenterPoint", {Point(0, 0)}).Long(), 1);
  for (const Var& e : {Point(20, 0), Point(0, 20), Point(-20, 0)}) p.Call("SetRefElem", {Var(LONG(-1)), e});
  p.Call("SetRefPoint", {Var(LONG(-1)), Point(10, 10)});
  ASSERT_EQ(p.Call("Build").Long(), 0);
  EXPECT_EQ(Of<CAutRoDimBase>(pts)->GetBuilt()->GetDimensionCount(), 2);
  // The texts of the angles count from 0.
  Var first = p.Call("GetDimText", {Var(LONG(0))}), second = p.Call("GetDimText", {Var(LONG(1))});
  EXPECT_EQ(TextOf(first), "90\xDF");
  EXPECT_EQ(TextOf(second), "90\xDF");
  EXPECT_NE(Of<CAutRoDimText>(first)->pGetData(), Of<CAutRoDimText>(second)->pGetData());
  EXPECT_EQ(p.Call("GetDimText", {Var(LONG(2))}).Dispatch(), nullptr);
  Var centreObj = p.Call("GetCenterPoint");
  EXPECT_EQ(DispClient(centreObj.Dispatch()).Get("y").Double(), 0.0);
  EXPECT_NE(Of<CAutRoDtPoint>(centreObj)->pGetData(), Of<CAutRoDtPoint>(p.Call("GetCenterPoint"))->pGetData());
  brask::aut::SimulateOutOfMemory(1);
  EXPECT_EQ(p.Call("GetCenterPoint").Dispatch(), nullptr);
  EXPECT_EQ(p.excep.wCode, 503);
  // Parallel lines fall back on the given centre, which lies on neither:
  // the kernel takes no ray and makes nothing.
  Var par = Bound("AutRoDimALSerial");
  DispClient q(par.Dispatch());
  q.Call("SetRefElem", {Var(LONG(-1)), Line(0, 0, 10, 0)});
  q.Call("SetRefElem", {Var(LONG(-1)), Line(0, 5, 10, 5)});
  q.Call("SetRefPoint", {Var(LONG(-1)), Point(5, 20)});
  EXPECT_EQ(q.Call("Build").Long(), -8);
  q.Call("SetCenterPoint", {Point(50, 50)});
  EXPECT_EQ(q.Call("Build").Long(), -7);
  EXPECT_EQ(Of<CAutRoDimBase>(par)->GetBuilt(), nullptr);
}

TEST_F(AutDimKindDrawing, ElemLineArcAndCircle) {
  struct {
    const char* what;
    Var elem;
    DPoint at;
    const char* kind;  // the kernel class made
    double angle;      // of a linear dimension
    bool mark;         // the diameter mark before the value
  } cases[] = {
      {"line", Line(0, 0, 30, 40), {0, 20}, "CRoDimLSerial", 53.130102354155978, false},
      {"arc below 180", Arc(0, 0, 10, 0, 90), {20, 20}, "CRoDimALSerial", 0, false},
      {"arc above 180", Arc(0, 0, 10, 0, 270), {20, 20}, "CRoDimALSerial", 0, false},
      {"circle, point above", Arc(0, 0, 10, 0, 360, DTARC_FULL), {0, 30}, "CRoDimLSerial", 0, true},
      {"circle, point right", Arc(0, 0, 10, 0, 360, DTARC_FULL), {30, 0}, "CRoDimLSerial", 90, true},
      {"circle, point left below", Arc(0, 0, 10, 0, 360, DTARC_FULL), {-30, -5}, "CRoDimLSerial", 90, true},
      {"circle, point at 45", Arc(0, 0, 10, 0, 360, DTARC_FULL), {20, 20}, "CRoDimLSerial", 0, true},
      {"circle, point inside", Arc(0, 0, 10, 0, 360, DTARC_FULL), {3, 1}, "CRoDimLSerial", 0, true},
  };
  for (const auto& k : cases) {
    Var obj = Bound("AutRoDimElem");
    DispClient c(obj.Dispatch());
    ASSERT_EQ(c.Call("SetRefElem", {Var(LONG(-1)), k.elem}).Long(), 1) << k.what;
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(k.at.x, k.at.y)});
    ASSERT_EQ(c.Call("Build").Long(), 0) << k.what;
    CRoDimension* built = Of<CAutRoDimBase>(obj)->GetBuilt();
    ASSERT_NE(built, nullptr) << k.what;
    EXPECT_STREQ(built->GetRuntimeClass()->m_lpszClassName, k.kind) << k.what;
    EXPECT_FALSE(built->GetDimAttr() & DIMATTR_SUBDIM) << k.what;
    if (auto* l = dynamic_cast<CRoDimLSerial*>(built)) {
      EXPECT_NEAR(l->GetDimAngle(), k.angle, 1e-9) << k.what;
      ASSERT_EQ(l->GetElemCount(), 2);
    }
    const std::string text = TextOf(c.Call("GetDimText", {Var(LONG(0))}));
    EXPECT_EQ(text.rfind("\x1B\x40", 0) == 0, k.mark) << k.what << " " << text;
    if (k.mark) {
      EXPECT_EQ(text, "\x1B\x40" "20") << k.what;
      CRoDimText* part = Of<CAutRoDimText>(c.Call("GetDimText", {Var(LONG(0))}))->pGetData();
      CString stored;
      part->RefDtbRecord()->GetDtCharString(&stored);
      EXPECT_EQ(std::string(stored.GetString()), text) << k.what;
    }
    EXPECT_GE(c.Call("Write", {Var(LONG(-1))}).Long(), 1) << k.what;
  }
}

TEST_F(AutDimKindDrawing, ProgOriginAndValues) {
  Var obj = Bound("AutRoDimProg");
  DispClient c(obj.Dispatch());
  for (const Var& e : {Point(0, 0), Point(30, 0), Point(70, 0)}) c.Call("SetRefElem", {Var(LONG(-1)), e});
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 20)});
  ASSERT_EQ(c.Call("Build").Long(), 0);
  auto* built = dynamic_cast<CRoDimSR*>(Of<CAutRoDimBase>(obj)->GetBuilt());
  ASSERT_NE(built, nullptr);
  EXPECT_TRUE(built->GetDimAttr() & DIMATTR_SUBDIM);
  EXPECT_EQ(built->GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(built->GetExtAngle(), 90.0);
  EXPECT_EQ(built->GetBasePoint().x, 0.0);
  // The object's settings stay as they were.
  // The values' texts count from 0: the origin's, then the two values.
  std::vector<std::string> texts;
  for (LONG i = 0; i < 4; ++i) texts.push_back(TextOf(c.Call("GetDimText", {Var(i)})));
  EXPECT_EQ(texts, (std::vector<std::string>{" 0", " 30", " 70", ""}));
  const uint32_t attr = Of<CAutRoDimBase>(obj)->RefDimInfo().Attr;
  EXPECT_EQ(attr, 0x3u);
  const LONG node = c.Call("Write", {Var(LONG(-1))}).Long();
  ASSERT_GE(node, 1);
  CRoDimSR back(fig.get());
  ASSERT_GE(back.Read(set, Store(), DWORD(node)), 0);
  EXPECT_EQ(back.GetPointCount(), 3);
}

// A line before which only one point was counted: its start ends the first
// pair, so the parallel direction runs from the point to the line.
TEST_F(AutDimKindDrawing, LSerialPairFromAPointAndALine) {
  Var obj = Bound("AutRoDimLSerial");
  DispClient c(obj.Dispatch());
  c.Call("SetRefElem", {Var(LONG(-1)), Point(0, 0)});
  c.Call("SetRefElem", {Var(LONG(-1)), Line(30, 30, 0, 60)});
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(-10, 20)});
  c.Put("bParallel", Var(LONG(1)));
  ASSERT_EQ(c.Call("Build").Long(), 0);
  EXPECT_NEAR(c.Get("dDimAngle").Double(), 45.0, 1e-9);
}

// The serial angular dimension's dimension line goes on to a point beyond
// its last angle, which then has no outer tip.
TEST_F(AutDimKindDrawing, ALSerialFreeEnd) {
  Var obj = Bound("AutRoDimALSerial");
  DispClient c(obj.Dispatch());
  c.Call("SetCenterPoint", {Point(0, 0)});
  for (const Var& e : {Point(20, 0), Point(14.142135623730951, 14.142135623730951), Point(0, 20)})
    c.Call("SetRefElem", {Var(LONG(-1)), e});
  const double r = 60;
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(r * std::cos(M_PI * 0.75), r * std::sin(M_PI * 0.75))});
  EXPECT_EQ(c.Put("bDrawPointFree", Var(LONG(1))), S_OK);
  ASSERT_EQ(c.Call("Build").Long(), 0);
  auto* built = dynamic_cast<CRoDimASerial*>(Of<CAutRoDimBase>(obj)->GetBuilt());
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->GetDimensionCount(), 2);
  CRoDimension* last = built->FindDimension(1);
  CRoDimEntity* ext = last->FindExtDimensionLine(1);
  ASSERT_NE(ext, nullptr);
  DtArc arc{};
  ext->GetArc(&arc);
  EXPECT_NEAR(std::min(arc.start, arc.end), 90.0, 1e-6);
  EXPECT_GE(std::max(arc.start, arc.end), 135.0 - 1e-6);
  int start = -1, end = -1;
  last->FindDimensionLine()->GetTip(&start, &end);
  EXPECT_EQ(end, 0);
  // Without a free end the dimension line stops at the last angle.
  c.Put("bDrawPointFree", Var(LONG(0)));
  ASSERT_EQ(c.Call("Build").Long(), 0);
  EXPECT_EQ(Of<CAutRoDimBase>(obj)->GetBuilt()->FindDimension(1)->FindExtDimensionLine(1), nullptr);
}

// The dimension is made at the scale of the layer it goes on, the active one.
TEST_F(AutDimKindDrawing, BuiltAtTheLayersScale) {
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  const int active = layers->GetActive();
  ASSERT_NE(layers->GetLayer(active), nullptr);
  layers->GetLayer(active)->SetScale(1, 2, 1, 2);
  for (const char* name : {"AutRoDimLSerial", "AutRoDimProg"}) {
    Var obj = Bound(name);
    DispClient c(obj.Dispatch());
    for (const Var& e : {Point(0, 0), Point(20, 0)}) c.Call("SetRefElem", {Var(LONG(-1)), e});
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 40)});
    ASSERT_EQ(c.Call("Build").Long(), 0) << name;
    const DPoint scale = *Of<CAutRoDimBase>(obj)->GetBuilt()->GetScale();
    EXPECT_DOUBLE_EQ(scale.x, 0.5) << name;
    EXPECT_DOUBLE_EQ(scale.y, 0.5) << name;
    const LONG node = c.Call("Write", {Var(LONG(-1))}).Long();
    CRoDtbRecord rec;
    ASSERT_GE(set->Read(Store(), DWORD(node), &rec), 0) << name;
    EXPECT_EQ(rec.GetDtbRecordPtr()->layer, active) << name;
  }
}

// An element dimension the kernel cannot make is reported and not written.
TEST_F(AutDimKindDrawing, ElemKernelFailureIsReported) {
  Var obj = Bound("AutRoDimElem");
  DispClient c(obj.Dispatch());
  DtElement line{};
  roSetElementBody(&line, 1, DtLine{{5, 5}, {5, 5}});
  Of<CAutRoDimElem>(obj)->RefElems().push_back(line);
  c.Call("SetRefPoint", {Var(LONG(-1)), Point(0, 10)});
  const int before = set->GetPtr(Store())->GetRecordCount();
  EXPECT_EQ(c.Call("Build").Long(), -7);
  EXPECT_EQ(Of<CAutRoDimBase>(obj)->GetBuilt(), nullptr);
  EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), -7);
  EXPECT_EQ(set->GetPtr(Store())->GetRecordCount(), before);
}

// References each kind builds from, with reference point (15, 15).
struct KindRefs {
  const char* name;
  std::vector<Var> elems;
};
std::vector<KindRefs> Buildable() {
  return {
      {"AutRoDimLSerial", {Point(0, 0), Point(20, 0), Point(50, 0)}},
      {"AutRoDimALSerial", {Line(0, 0, 30, 0), Line(0, 0, 0, 30), Point(30, 0), Point(0, 30)}},
      {"AutRoDimElem", {Line(0, 0, 30, 0)}},
      {"AutRoDimProg", {Point(0, 0), Point(20, 0), Point(50, 0)}},
  };
}

// Each kind writes its dimension inside one undo block; undoing the block
// takes the whole dimension away.
TEST_F(AutDimKindDrawing, WriteUndoneWhole) {
  CRoUndoCtrl* undo = fig->GetUndoCtrl();
  for (const KindRefs& k : Buildable()) {
    Var obj = Bound(k.name);
    DispClient c(obj.Dispatch());
    for (const Var& e : k.elems) c.Call("SetRefElem", {Var(LONG(-1)), e});
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(15, 15)});
    const int before = set->GetPtr(Store())->GetRecordCount();
    const LONG node = c.Call("Write", {Var(LONG(-1))}).Long();
    ASSERT_GE(node, 1) << k.name;
    undo->EndBlock("dimension");
    EXPECT_TRUE(Stored(node)) << k.name;
    EXPECT_GT(set->GetPtr(Store())->GetRecordCount(), before + 1) << k.name;
    undo->DoUndo();
    EXPECT_FALSE(Stored(node)) << k.name;
  }
}

// A text object keeps the dimension object it came from; once the drawing
// closes, building, writing and the texts answer neutrally.
TEST_F(AutDimKindDrawing, AfterReleaseAndClose) {
  for (const KindRefs& k : Buildable()) {
    fig = std::make_unique<CRoFig>();
    set = fig->GetDtbCtrl();
    figObj = Give(new CAutRoFig(fig.get(), FALSE));
    Var obj = Bound(k.name);
    DispClient c(obj.Dispatch());
    for (const Var& e : k.elems) c.Call("SetRefElem", {Var(LONG(-1)), e});
    c.Call("SetRefPoint", {Var(LONG(-1)), Point(15, 15)});
    ASSERT_EQ(c.Call("Build").Long(), 0) << k.name;
    Var text = c.Call("GetDimText", {Var(LONG(0))});
    ASSERT_NE(text.Dispatch(), nullptr) << k.name;
    DispClient t(text.Dispatch());
    obj = Var();  // the client lets the dimension object go
    EXPECT_EQ(t.Put("strSuffix", Var("mm")), S_OK);
    EXPECT_EQ(t.Get("strSuffix").Text(), "mm") << k.name;
    fig.reset();
    EXPECT_EQ(t.Get("strSuffix").Text(), "") << k.name;
    EXPECT_EQ(t.Call("Update").Long(), 0) << k.name;
    EXPECT_EQ(c.Call("Build").Long(), -9) << k.name;
    EXPECT_EQ(c.Call("Write", {Var(LONG(-1))}).Long(), -9) << k.name;
    EXPECT_EQ(c.Call("GetDimText", {Var(LONG(0))}).Dispatch(), nullptr) << k.name;
  }
}

}  // namespace aut_misc::dimkind_a_test
