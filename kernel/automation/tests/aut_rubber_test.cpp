// Tests kernel/automation/AutRoRubber.cpp: the rubber band and drag objects
// as a script reaches them, over a command's band and drag shown in the view
// of a drawing made by the kernel.
#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AutMiscClient.h"
#include "ViewSheet.h"
#include "automation/AutRoAttr.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoRubber.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "ole/oletypeinfo.h"
#include "search/RoDrag.h"
#include "view/RoRubber.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace aut_rubber_test {

using aut_misc::DispClient;
using aut_misc::ExpectIds;
using aut_misc::Give;
using aut_misc::NewNamed;
using aut_misc::Of;
using aut_misc::Var;

constexpr int kW = 200, kH = 100;
const LinAttr kPen1{1, 0, 0, 0, 0, 0};

// One member called with its arguments.
struct Call {
  const char* member;
  std::vector<Var> args;
};

Var Point(double x, double y) { return Give(new CAutRoDtPoint(DPoint{x, y})); }

void ExpectLine(const Var& v, const DtLine& want, const std::string& what) {
  CAutRoDtLine* l = Of<CAutRoDtLine>(v);
  ASSERT_NE(l, nullptr) << what;
  EXPECT_FALSE(l->IsBound()) << what;
  EXPECT_NEAR(l->pGetData()->start.x, want.start.x, 1e-9) << what;
  EXPECT_NEAR(l->pGetData()->start.y, want.start.y, 1e-9) << what;
  EXPECT_NEAR(l->pGetData()->end.x, want.end.x, 1e-9) << what;
  EXPECT_NEAR(l->pGetData()->end.y, want.end.y, 1e-9) << what;
}

TEST(AutRubberNames, ScriptNamesMembersAndIds) {
  Var rubber = NewNamed("AutRoRubber");
  DispClient r(rubber.Dispatch());
  ASSERT_NE(Of<CAutRoRubber>(rubber), nullptr);
  EXPECT_EQ(r.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoRubber");
  EXPECT_EQ(r.Invoke(1, DISPATCH_PROPERTYGET).Text(), "AutRoRubber");
  // The default value stands after Erase: the members after it start at 16.
  ExpectIds(r, {{"ObjTypeName", 1}, {"LayNo", 2}, {"ViewNo", 3}, {"roFig", 4}, {"Attr", 5}, {"Reset", 6},
                {"GetDispData", 7}, {"SetLine", 8}, {"SetRect", 9}, {"SetArc", 10}, {"SetArc3p", 11},
                {"SetArcTan", 12}, {"SetEllipse", 13}, {"Erase", 14}, {"SetRectArc", 16}, {"SetArc2p", 17},
                {"SetEllipse2p", 18}, {"GetDispDataCount", 19}, {"SetMultiLine", 20}, {"AddLine", 21},
                {"SetLineEx", 22}, {"SetStLine", 23}});
  r.Invoke(15, DISPATCH_METHOD);
  EXPECT_EQ(r.hr, DISP_E_MEMBERNOTFOUND);

  Var drag = NewNamed("AutRoDrag");
  DispClient d(drag.Dispatch());
  ASSERT_NE(Of<CAutRoDrag>(drag), nullptr);
  EXPECT_EQ(d.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoDrag");
  ExpectIds(d, {{"ObjTypeName", 1}, {"Color", 2}, {"Mode", 3}, {"Reset", 4}, {"SetRotate", 5}, {"SetPrll", 6},
                {"SetZoom", 7}, {"SetElem", 8}, {"SetFig", 9}, {"Erase", 10}});
  // A read-only property refuses a write.
  d.Invoke(1, DISPATCH_PROPERTYPUT, {Var("x")});
  EXPECT_EQ(d.hr, DISP_E_EXCEPTION);
}

// The interfaces' type information: "_ObjTypeName" at 0, "ObjTypeName" at 1,
// then the members by position.
TEST(AutRubberNames, TypeInformationListsTheMembersByPosition) {
  const struct {
    const brask::DispMap& map;
    const char* name;
    std::vector<std::pair<const char*, MEMBERID>> ids;
  } cases[] = {
      {CAutRoRubber::DispatchMap(), "IAutRoRubber",
       {{"_ObjTypeName", 0}, {"ObjTypeName", 1}, {"Erase", 14}, {"SetRectArc", 16}, {"SetStLine", 23}}},
      {CAutRoDrag::DispatchMap(), "IAutRoDrag", {{"_ObjTypeName", 0}, {"ObjTypeName", 1}, {"Erase", 10}}},
  };
  for (const auto& c : cases) {
    ITypeInfo* ti = brask::NewDispTypeInfo(c.name, IID_NULL, c.map);
    for (const auto& [member, id] : c.ids) {
      BSTR b = brask::BstrFromMultiByte(member);
      MEMBERID got = MEMBERID_NIL;
      EXPECT_EQ(ti->GetIDsOfNames(&b, 1, &got), S_OK) << member;
      EXPECT_EQ(got, id) << member;
      SysFreeString(b);
    }
    EXPECT_EQ(ti->Release(), 0u);
  }
}

// Made by name there is no kernel object: every member answers its neutral
// value and does nothing.
TEST(AutRubberNames, MadeByNameEveryMemberIsInert) {
  Var rubber = NewNamed("AutRoRubber");
  Var drag = NewNamed("AutRoDrag");
  DispClient r(rubber.Dispatch()), d(drag.Dispatch());
  Var p = Point(1, 2), arc = NewNamed("AutRoDtArc"), ellipse = NewNamed("AutRoDtEllipse");
  Var rect = NewNamed("AutRoDRect"), attr = NewNamed("AutRoLineAttr"), fig = NewNamed("AutRoFig");

  EXPECT_EQ(r.Invoke(2, DISPATCH_PROPERTYGET).Long(), -1);
  EXPECT_EQ(r.Put("LayNo", Var(LONG(5))), S_OK);
  EXPECT_EQ(r.Get("LayNo").Long(), -1);
  EXPECT_EQ(r.Get("ViewNo").Long(), -1);
  EXPECT_EQ(r.Call("GetDispDataCount").Long(), 0);
  for (const char* getter : {"roFig", "Attr"}) {
    Var v = r.Get(getter);
    EXPECT_EQ(r.hr, S_OK) << getter;
    EXPECT_EQ(v.Dispatch(), nullptr) << getter;
  }
  EXPECT_EQ(r.Put("roFig", fig), S_OK);
  EXPECT_EQ(r.Put("Attr", attr), S_OK);
  const Call rubberCalls[] = {
      {"Reset", {Var::Bool(true)}},
      {"GetDispData", {Var(LONG(0))}},
      {"SetLine", {p, Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}},
      {"SetRect", {p, Var(0.0), Var(1.0), Var(1.0), Var(LONG(0))}},
      {"SetArc", {arc, Var(LONG(0)), Var(0.0), Var(LONG(0))}},
      {"SetArc3p", {p, p, Var(0.0), Var(0.0), Var(LONG(0))}},
      {"SetArcTan", {p, Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}},
      {"SetEllipse", {ellipse, Var(LONG(0))}},
      {"Erase", {}},
      {"SetRectArc", {p, Var(0.0), Var(1.0), Var(1.0), Var(1.0), Var(LONG(0))}},
      {"SetArc2p", {p, Var(1.0), Var(0.0), Var(90.0), Var(0.0), Var(LONG(0))}},
      {"SetEllipse2p", {ellipse, p, Var(LONG(0))}},
      {"SetMultiLine", {Var(), Var::Bool(false)}},
      {"AddLine", {p, Var(LONG(0)), Var(0.0), Var(0.0)}},
      {"SetLineEx", {p, Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}},
      {"SetStLine", {Var(30.0), Var(LONG(0)), Var::Bool(true), Var::Bool(false), Var(0.0)}},
  };
  for (const auto& c : rubberCalls) {
    Var v = r.Call(c.member, c.args);
    EXPECT_EQ(r.hr, S_OK) << c.member;
    EXPECT_EQ(v.Dispatch(), nullptr) << c.member;
  }

  EXPECT_EQ(d.Get("Color").Long(), -2);
  EXPECT_EQ(d.Put("Color", Var(LONG(3))), S_OK);
  EXPECT_EQ(d.Invoke(2, DISPATCH_PROPERTYGET).Long(), -2);
  EXPECT_EQ(d.Put("Mode", Var(LONG(0x10))), S_OK);
  EXPECT_EQ(d.Invoke(3, DISPATCH_PROPERTYGET).Long(), 0);
  const Call dragCalls[] = {
      {"Reset", {Var::Bool(true)}},
      {"SetRotate", {p, Var(45.0), Var(0.0)}},
      {"SetPrll", {p, Var(LONG(0)), Var(0.0), Var(0.0)}},
      {"SetZoom", {rect, Var(1.0), Var(1.0), Var(LONG(0)), Var::Bool(false)}},
      {"SetElem", {fig, Var(LONG(-1)), Var("12")}},
      {"SetFig", {fig}},
      {"Erase", {}},
  };
  for (const auto& c : dragCalls) {
    d.Call(c.member, c.args);
    EXPECT_EQ(d.hr, S_OK) << c.member;
  }
}

// A drawing with twelve horizontal lines (record n at y = 5n, x 10..30)
// whose view 0 shows on a window surface, a command's band and drag bound to
// it, and the objects over them.
struct AutRubberSheet : ::testing::Test {
  std::unique_ptr<brask_test::ViewSheet> sheet = std::make_unique<brask_test::ViewSheet>(kW, kH);
  CRoFig* fig = &sheet->fig;
  HWND hwnd = brask::CreateWindowSurface(kW, kH);
  CRoRubber band;
  CRoDrag drag;
  Var rub = Give(new CAutRoRubber(&band));
  Var drg = Give(new CAutRoDrag(&drag));
  DispClient r{rub.Dispatch()};
  DispClient d{drg.Dispatch()};

  AutRubberSheet() {
    for (int n = 1; n <= 12; ++n) {
      const DtLine l{{10, 5.0 * n}, {30, 5.0 * n}};
      sheet->set->Write(sheet->std, 0, &l, &kPen1);
    }
    sheet->vc->SetWindow(0, hwnd);
    band.SetFig(fig);
  }
  ~AutRubberSheet() override {
    band.Reset(0);
    drag.Reset(0);
    brask::DestroyWindowSurface(hwnd);
  }
  // The command's display step with the cursor at p.
  int Show(double x, double y) {
    DPoint p{x, y};
    return band.Disp(fig, 0, -1, &p);
  }
  // The drag's display (or erasure) in a pass on the sheet's bitmap.
  int ShowDrag(double x, double y, int bErase) {
    DPoint p{x, y};
    EXPECT_EQ(sheet->vc->DrawBegin(0, sheet->dc, 0), 1);
    const int result = drag.Disp(fig, 0, -1, &p, bErase);
    sheet->vc->DrawEnd();
    return result;
  }
  std::vector<COLORREF> Composed() const {
    const COLORREF* p = brask::ComposeWindow(hwnd, nullptr, nullptr);
    return std::vector<COLORREF>(p, p + kW * kH);
  }
};

TEST_F(AutRubberSheet, ALineSetByScriptShowsOnTheViewAndErases) {
  const std::vector<COLORREF> before = Composed();
  r.Call("SetLine", {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))});
  ASSERT_EQ(r.hr, S_OK);
  EXPECT_EQ(band.GetDispType(), int(CRoRubber::TYPE_LINE));
  EXPECT_EQ(band.GetFig(), fig);
  ASSERT_EQ(Show(120, 70), 1);
  EXPECT_NE(Composed(), before);
  EXPECT_EQ(r.Get("ViewNo").Long(), 0);
  EXPECT_EQ(r.Invoke(3, DISPATCH_PROPERTYGET).Long(), LONG(band.GetViewNo()));
  // The layer cannot be set: a write leaves it as it was.
  const LONG lay = r.Get("LayNo").Long();
  EXPECT_EQ(lay, LONG(band.GetLayNo()));
  EXPECT_EQ(r.Put("LayNo", Var(LONG(5))), S_OK);
  EXPECT_EQ(r.Get("LayNo").Long(), lay);
  r.Call("Erase");
  EXPECT_EQ(Composed(), before);
}

// What GetDispData gives for each kind of band after the display step.
TEST_F(AutRubberSheet, GetDispDataByDisplayType) {
  Var arc = Give(new CAutRoDtArc(DtArc{{60, 50}, 20, 0, 90, 0}));
  Var ellipse = Give(new CAutRoDtEllipse(DtEllipse{{100, 50}, 30, 10, 0, 0, 360, DTARC_FULL}));
  struct Case {
    const char* what;
    const char* member;
    std::vector<Var> args;
    int type;
    LONG idx;
    const char* result;  // the class returned, or null
  };
  const Case cases[] = {
      {"line, index -1 is line 1", "SetLine", {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))},
       1, -1, "AutRoDtLine"},
      {"line, index past the pieces", "SetLine",
       {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}, 1, 9, nullptr},
      {"rectangle, edge 0", "SetRect", {Point(20, 20), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}, 2, 0,
       "AutRoDtLine"},
      {"rectangle, edge 3", "SetRect", {Point(20, 20), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}, 2, 3,
       "AutRoDtLine"},
      {"rectangle, index 4", "SetRect", {Point(20, 20), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}, 2, 4, nullptr},
      {"arc", "SetArc", {arc, Var(LONG(0)), Var(0.0), Var(LONG(0))}, 4, -1, "AutRoDtArc"},
      {"arc through three points", "SetArc3p", {Point(20, 20), Point(100, 20), Var(0.0), Var(0.0), Var(LONG(0))}, 6,
       -1, "AutRoDtArc"},
      {"arc of two points gives nothing", "SetArc2p",
       {Point(20, 20), Var(30.0), Var(0.0), Var(90.0), Var(0.0), Var(LONG(0))}, 5, 0, nullptr},
      {"ellipse", "SetEllipse", {ellipse, Var(LONG(0))}, 8, 0, "AutRoDtEllipse"},
      {"infinite line gives nothing", "SetStLine",
       {Var(30.0), Var(LONG(0)), Var::Bool(true), Var::Bool(false), Var(0.0)}, 15, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    r.Call(c.member, c.args);
    ASSERT_EQ(r.hr, S_OK);
    ASSERT_EQ(band.GetDispType(), c.type);
    Show(120, 70);
    EXPECT_EQ(r.Call("GetDispDataCount").Long(), LONG(band.GetDispDataCount()));
    Var got = r.Call("GetDispData", {Var(LONG(c.idx))});
    EXPECT_EQ(r.hr, S_OK);
    if (c.result == nullptr) {
      EXPECT_EQ(got.Dispatch(), nullptr);
    } else {
      DispClient g(got.Dispatch());
      ASSERT_NE(got.Dispatch(), nullptr);
      EXPECT_EQ(g.Get("ObjTypeName").Text(), c.result);
    }
    band.Erase();
  }
}

// After SetRect the pieces are the edges between the kernel's corners; a
// negative index is edge 1, from corner 1 to corner 2.
TEST_F(AutRubberSheet, RectangleEdgesRunFromCornerToCorner) {
  r.Call("SetRect", {Point(20, 20), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))});
  Show(120, 70);
  DPoint corners[4];
  ASSERT_EQ(band.GetDispData(corners), 1);
  for (LONG i = 0; i < 4; ++i)
    ExpectLine(r.Call("GetDispData", {Var(i)}), DtLine{corners[i], corners[(i + 1) % 4]}, "edge " + std::to_string(i));
  ExpectLine(r.Call("GetDispData", {Var(LONG(-1))}), DtLine{corners[1], corners[2]}, "index -1");
  EXPECT_EQ(r.Call("GetDispData", {Var(LONG(4))}).Dispatch(), nullptr);
}

TEST_F(AutRubberSheet, MultiLineWithoutACentrePassesTheCentreAndCountsItsLines) {
  r.Call("SetMultiLine", {Var(), Var::Bool(false)});
  ASSERT_EQ(band.GetDispType(), int(CRoRubber::TYPE_MULTILINE));
  EXPECT_EQ(band.GetKindParam().multi.hasCenter, 0);
  EXPECT_EQ(band.GetKindParam().multi.bCenterPass, 1);
  // Anything but a point object counts as no centre.
  r.Call("SetMultiLine", {Var(LONG(7)), Var::Bool(false)});
  EXPECT_EQ(band.GetKindParam().multi.hasCenter, 0);
  EXPECT_EQ(band.GetKindParam().multi.bCenterPass, 1);
  r.Call("SetMultiLine", {Point(50, 50), Var::Bool(false)});
  EXPECT_EQ(band.GetKindParam().multi.hasCenter, 1);
  EXPECT_EQ(band.GetKindParam().multi.bCenterPass, 0);

  r.Call("AddLine", {Point(10, 10), Var(LONG(0)), Var(0.0), Var(0.0)});
  r.Call("AddLine", {Point(10, 60), Var(LONG(0)), Var(0.0), Var(0.0)});
  r.Call("AddLine", {Var(), Var(LONG(0)), Var(0.0), Var(0.0)});  // no point: nothing
  EXPECT_EQ(r.Call("GetDispDataCount").Long(), 2);
  Show(120, 70);
  DtLine first{}, second{};
  ASSERT_EQ(band.GetDispData(0, &first), 1);
  ASSERT_EQ(band.GetDispData(1, &second), 1);
  ExpectLine(r.Call("GetDispData", {Var(LONG(-1))}), first, "a negative index is line 0");
  ExpectLine(r.Call("GetDispData", {Var(LONG(1))}), second, "line 1");
  EXPECT_EQ(r.Call("GetDispData", {Var(LONG(2))}).Dispatch(), nullptr);
}

// Wrong arguments leave the band as it was.
TEST_F(AutRubberSheet, ArgumentsOfTheWrongClassDoNothing) {
  r.Call("SetLine", {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))});
  Var line = NewNamed("AutRoDtLine");
  const Call cases[] = {
      {"SetLine", {line, Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))}},
      {"SetRect", {Var(), Var(0.0), Var(1.0), Var(1.0), Var(LONG(0))}},
      {"SetArc", {Point(1, 1), Var(LONG(0)), Var(0.0), Var(LONG(0))}},
      {"SetArc3p", {Point(1, 1), line, Var(0.0), Var(0.0), Var(LONG(0))}},
      {"SetEllipse", {line, Var(LONG(0))}},
      {"SetEllipse2p", {NewNamed("AutRoDtEllipse"), line, Var(LONG(0))}},
      {"SetArc2p", {NewNamed("AutRoDtArc"), Var(1.0), Var(0.0), Var(90.0), Var(0.0), Var(LONG(0))}},
  };
  for (const auto& c : cases) {
    r.Call(c.member, c.args);
    EXPECT_EQ(r.hr, S_OK) << c.member;
    EXPECT_EQ(band.GetDispType(), int(CRoRubber::TYPE_LINE)) << c.member;
  }
}

TEST_F(AutRubberSheet, AttrIsACopyUntilAssignedBack) {
  LinAttr start{};
  start.color = 3;
  band.SetAttr(start);
  Var attr = r.Get("Attr");
  CAutRoLineAttr* a = Of<CAutRoLineAttr>(attr);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->IsBound());
  DispClient ac(attr.Dispatch());
  EXPECT_EQ(ac.Get("ColorNo").Long(), 3);
  ac.Put("ColorNo", Var(LONG(7)));
  LinAttr now{};
  band.GetAttr(&now);
  EXPECT_EQ(int(now.color), 3) << "changing the copy leaves the band";
  EXPECT_EQ(r.Put("Attr", attr), S_OK);
  band.GetAttr(&now);
  EXPECT_EQ(int(now.color), 7);
  // Any other object is ignored.
  r.Put("Attr", Point(1, 1));
  band.GetAttr(&now);
  EXPECT_EQ(int(now.color), 7);
  // Two reads give two objects.
  Var again = r.Get("Attr");
  EXPECT_NE(again.Dispatch(), attr.Dispatch());
}

TEST_F(AutRubberSheet, RoFigIsTheBandsDrawingOrTheManagersActiveOne) {
  CRoFigManager* m = roGetFigManager();
  ASSERT_EQ(m->GetCount(), 0);
  {
    Var f = r.Get("roFig");
    ASSERT_NE(Of<CAutRoFig>(f), nullptr);
    EXPECT_EQ(Of<CAutRoFig>(f)->pGetData(), fig);
    Var again = r.Get("roFig");
    EXPECT_NE(again.Dispatch(), f.Dispatch());
  }
  band.SetFig(nullptr);
  EXPECT_EQ(r.Get("roFig").Dispatch(), nullptr) << "no drawing open";
  const int index = m->Add(static_cast<CRoFig*>(nullptr), -1);
  CRoFig* active = m->GetAt(index);
  m->SetActive(active);
  {
    Var f = r.Get("roFig");
    ASSERT_NE(Of<CAutRoFig>(f), nullptr);
    EXPECT_EQ(Of<CAutRoFig>(f)->pGetData(), active);
  }
  m->Remove(active);

  // Writing a drawing object binds the band to its drawing; anything else
  // is ignored.
  Var mine = Give(new CAutRoFig(fig, 0));
  EXPECT_EQ(r.Put("roFig", Point(0, 0)), S_OK);
  EXPECT_EQ(band.GetFig(), nullptr);
  EXPECT_EQ(r.Put("roFig", mine), S_OK);
  EXPECT_EQ(band.GetFig(), fig);
}

// An object that cannot be made raises the dispatch exception 503; the next
// read succeeds.
TEST_F(AutRubberSheet, ObjectsThatCannotBeMadeRaise503) {
  r.Call("SetLine", {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))});
  Show(120, 70);
  const struct {
    const char* member;
    WORD flags;
    std::vector<Var> args;
  } cases[] = {{"roFig", DISPATCH_PROPERTYGET, {}},
               {"Attr", DISPATCH_PROPERTYGET, {}},
               {"GetDispData", DISPATCH_METHOD, {Var(LONG(1))}}};
  for (const auto& c : cases) {
    brask::aut::SimulateOutOfMemory(1);
    Var failed = r.Invoke(r.Id(c.member), c.flags, c.args);
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION) << c.member;
    EXPECT_EQ(r.excep.wCode, 503) << c.member;
    EXPECT_EQ(failed.Dispatch(), nullptr) << c.member;
    Var made = r.Invoke(r.Id(c.member), c.flags, c.args);
    EXPECT_EQ(r.hr, S_OK) << c.member;
    EXPECT_NE(made.Dispatch(), nullptr) << c.member;
  }
}

TEST_F(AutRubberSheet, DragColourModeAndTargetDrawing) {
  EXPECT_EQ(d.Get("Color").Long(), LONG(drag.GetColor()));
  d.Put("Color", Var(LONG(0x30005)));
  EXPECT_EQ(drag.GetColor(), DWORD(0x30005));
  d.Invoke(3, DISPATCH_PROPERTYPUT, {Var(LONG(0x20))});
  EXPECT_EQ(d.Get("Mode").Long(), 0x20);
  d.Call("SetFig", {Point(0, 0)});
  EXPECT_EQ(drag.GetFigTarget(), nullptr);
  Var mine = Give(new CAutRoFig(fig, 0));
  d.Call("SetFig", {mine});
  EXPECT_EQ(drag.GetFigTarget(), fig);
  Of<CAutRoDrag>(drg)->SetFig(nullptr);
  EXPECT_EQ(drag.GetFigTarget(), nullptr);
}

// A null centre or base point means (0, 0); an object of another class
// leaves the drag as it was.
TEST_F(AutRubberSheet, DragSetUpsTakeTheOriginForANullPoint) {
  Var line = NewNamed("AutRoDtLine");
  struct Case {
    const char* what;
    const char* member;
    std::vector<Var> args;
    int type;
    DPoint base;
  };
  const Case cases[] = {
      {"rotate about the origin", "SetRotate", {Var(), Var(45.0), Var(0.0)}, CRoDrag::DRAG_ROTE, {0, 0}},
      {"rotate about a point", "SetRotate", {Point(30, 40), Var(45.0), Var(0.0)}, CRoDrag::DRAG_ROTE, {30, 40}},
      {"rotate about a line", "SetRotate", {line, Var(45.0), Var(0.0)}, CRoDrag::DRAG_NONE, {0, 0}},
      {"move from the origin", "SetPrll", {Var(), Var(LONG(0)), Var(0.0), Var(0.0)}, CRoDrag::DRAG_PRLL, {0, 0}},
      {"move from a point", "SetPrll", {Point(5, 6), Var(LONG(0)), Var(0.0), Var(0.0)}, CRoDrag::DRAG_PRLL, {5, 6}},
      {"move from a line", "SetPrll", {line, Var(LONG(0)), Var(0.0), Var(0.0)}, CRoDrag::DRAG_NONE, {0, 0}},
      {"scale a rectangle", "SetZoom",
       {Give(new CAutRoDRect(DRect{10, 20, 50, 60})), Var(2.0), Var(2.0), Var(LONG(0)), Var::Bool(false)},
       CRoDrag::DRAG_ZOOM, {10, 20}},
      {"scale a point", "SetZoom", {Point(1, 1), Var(2.0), Var(2.0), Var(LONG(0)), Var::Bool(false)},
       CRoDrag::DRAG_NONE, {0, 0}},
      {"scale nothing", "SetZoom", {Var(), Var(2.0), Var(2.0), Var(LONG(0)), Var::Bool(false)}, CRoDrag::DRAG_NONE,
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drag.Reset(0);
    d.Call(c.member, c.args);
    ASSERT_EQ(d.hr, S_OK);
    EXPECT_EQ(drag.GetDispType(), c.type);
    if (c.type == CRoDrag::DRAG_ZOOM) {
      EXPECT_EQ(drag.GetKindParam().rect.base.x, c.base.x);
      EXPECT_EQ(drag.GetKindParam().rect.base.y, c.base.y);
    } else if (c.type != CRoDrag::DRAG_NONE) {
      EXPECT_EQ(drag.GetKindParam().line.start.x, c.base.x);
      EXPECT_EQ(drag.GetKindParam().line.start.y, c.base.y);
    }
  }
  d.Call("SetRotate", {Var(), Var(45.0), Var(0.0)});
  EXPECT_EQ(drag.GetKindParam().line.BaseAngle, 45.0);
}

// The records a script gives the drag, counted by what the drag shows.
TEST_F(AutRubberSheet, SetElemReadsRecordNumbersOfAStore) {
  Var mine = Give(new CAutRoFig(fig, 0));
  SAFEARRAY* three = SafeArrayCreateVector(VT_VARIANT, 0, 3);
  for (LONG i = 0; i < 3; ++i) {
    Var n(LONG(i + 1));
    SafeArrayPutElement(three, &i, &n.v);
  }
  Var array;
  array.v.vt = VT_ARRAY | VT_VARIANT;
  array.v.parray = three;
  Var twelve("12");
  Var byRef;
  byRef.v.vt = VT_BYREF | VT_VARIANT;
  byRef.v.pvarVal = &twelve.v;
  struct Case {
    const char* what;
    Var roFig;
    LONG dbNo;
    Var elems;
    int shown;  // -1: as before
  };
  const Case cases[] = {
      {"the text 12 in the active store", mine, -1, Var("12"), 1},
      {"a text that is no number changes nothing", mine, -1, Var("abc"), -1},
      {"a number", mine, LONG(sheet->std), Var(LONG(3)), 1},
      {"an array", mine, -1, array, 3},
      {"a reference to a variant", mine, -1, byRef, 1},
      {"left out: every record", mine, -1, Var::Missing(), 12},
      {"empty: every record", mine, -1, Var(), 12},
      {"a store that is not there", mine, 7, Var("12"), 0},
      {"not a drawing object changes nothing", Point(0, 0), -1, Var(LONG(2)), -1},
  };
  int before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drag.Reset(0);
    d.Call("SetPrll", {Point(0, 0), Var(LONG(0)), Var(0.0), Var(0.0)});
    // The previous selection stands for the cases that change nothing.
    if (c.shown < 0) d.Call("SetElem", {mine, Var(LONG(-1)), Var("5")});
    d.Call("SetElem", {c.roFig, Var(LONG(c.dbNo)), c.elems});
    EXPECT_EQ(d.hr, S_OK);
    ShowDrag(100, 10, 0);
    EXPECT_EQ(drag.GetShownCount(), c.shown < 0 ? 1 : c.shown);
    ShowDrag(100, 10, 1);
    before = drag.GetShownCount();
  }
  EXPECT_EQ(before, 0);
}

// The drag shows record 12 moved, as drawn from its store.
TEST_F(AutRubberSheet, SetElemDragsTheRecordNamed) {
  Var mine = Give(new CAutRoFig(fig, 0));
  d.Call("SetPrll", {Point(10, 60), Var(LONG(0)), Var(0.0), Var(0.0)});
  d.Call("SetElem", {mine, Var(LONG(-1)), Var("12")});
  brask_test::ViewSheet expected(kW, kH);
  const DtLine moved{{100, 10}, {120, 10}};
  expected.set->Write(expected.std, 0, &moved, &kPen1);
  sheet->Clear();
  ShowDrag(100, 10, 0);
  EXPECT_EQ(sheet->Pixels(), expected.Render(0x30001));
  // The list outlives the object that gave it.
  rub = Var();
  drg = Var();
  ShowDrag(100, 10, 1);
  sheet->Clear();
  ShowDrag(100, 10, 0);
  EXPECT_EQ(drag.GetShownCount(), 1);
  ShowDrag(100, 10, 1);
}

// Bytes the heap has handed out and not taken back.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The record numbers a script gives drags go with the drags.
TEST_F(AutRubberSheet, RecordNumbersGoWithTheirDrag) {
  Var mine = Give(new CAutRoFig(fig, 0));
  constexpr LONG kCount = 50000;
  SAFEARRAY* many = SafeArrayCreateVector(VT_I4, 0, kCount);
  for (LONG i = 0; i < kCount; ++i) {
    LONG n = i % 12 + 1;
    SafeArrayPutElement(many, &i, &n);
  }
  Var numbers;
  numbers.v.vt = VT_ARRAY | VT_I4;
  numbers.v.parray = many;
  const size_t before = HeapInUse();
  {
    std::vector<std::unique_ptr<CRoDrag>> drags;
    for (int i = 0; i < 20; ++i) {
      drags.push_back(std::make_unique<CRoDrag>());
      Var object = Give(new CAutRoDrag(drags.back().get()));
      DispClient{object.Dispatch()}.Call("SetElem", {mine, Var(LONG(-1)), numbers});
    }
    EXPECT_EQ(drags.back()->GetFigSrc(), fig);
  }
  // Twenty lists of 200 KB each would stay without their drags.
  EXPECT_LT(HeapInUse(), before + 1000000);
}

// Once the drawing has closed the objects do nothing with it and answer
// their neutral values; the sanitizers see no access to the freed drawing.
TEST_F(AutRubberSheet, AfterTheDrawingClosesMembersAreInert) {
  Var mine = Give(new CAutRoFig(fig, 0));
  r.Call("SetLine", {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))});
  Show(120, 70);
  d.Call("SetFig", {mine});
  d.Call("SetPrll", {Point(0, 0), Var(LONG(0)), Var(0.0), Var(0.0)});
  d.Call("SetElem", {mine, Var(LONG(-1)), Var("12")});
  ShowDrag(100, 10, 0);
  ASSERT_EQ(drag.GetShownCount(), 1);

  sheet.reset();
  fig = nullptr;
  EXPECT_EQ(r.Get("ViewNo").Long(), -1);
  EXPECT_EQ(r.Get("LayNo").Long(), -1);
  EXPECT_EQ(band.GetFig(), nullptr);
  EXPECT_EQ(r.Get("roFig").Dispatch(), nullptr);
  r.Call("Erase");
  r.Call("Reset", {Var::Bool(true)});
  r.Call("SetLine", {Point(20, 20), Var(LONG(0)), Var(0.0), Var(0.0), Var(0.0), Var(LONG(0))});
  EXPECT_EQ(r.hr, S_OK);
  d.Call("Erase");
  EXPECT_EQ(drag.GetFigTarget(), nullptr);
  d.Call("Reset", {Var::Bool(true)});
  d.Call("SetElem", {mine, Var(LONG(-1)), Var("12")});
  EXPECT_EQ(d.hr, S_OK);
  EXPECT_EQ(drag.GetFigSrc(), nullptr);
}

}  // namespace aut_rubber_test
