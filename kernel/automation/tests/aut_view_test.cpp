// Tests kernel/automation/AutRoViewCtrl.cpp: the view and grid objects as a
// script reaches them, over the views of a drawing made by the kernel whose
// windows are headless surfaces.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AutMiscClient.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoViewCtrl.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace aut_misc::view_test {

// A 200 x 100 drawing shown in two views of 200 x 100 pixels; view 1 is the
// active one.
struct AutViews : ::testing::Test {
  static constexpr int kW = 200, kH = 100;
  std::unique_ptr<CRoFig> fig = std::make_unique<CRoFig>();
  CRoViewCtrl* vc = fig->GetViewCtrl();
  HWND wnd[2] = {brask::CreateWindowSurface(kW, kH), brask::CreateWindowSurface(kW, kH)};
  Var obj = Give(new CAutRoViewCtrl(fig.get()));
  DispClient c{obj.Dispatch()};

  AutViews() {
    const DRect area{0, 0, kW, kH};
    fig->GetFigInt()->SetArea(&area, 1);
    for (int i = 0; i < 2; ++i) {
      vc->Add(nullptr, i);
      const RECT rc{0, 0, kW - 1, kH - 1};
      vc->GetView(i)->SetArea(&rc, &area, &area, 0);
      vc->SetWindow(i, wnd[i]);
    }
    vc->SetActive(1);
    Updated(0);
    Updated(1);
  }
  ~AutViews() override {
    fig.reset();
    for (HWND w : wnd) brask::DestroyWindowSurface(w);
  }
  // Whether the view's window was asked to repaint since the last look.
  bool Updated(int view) {
    RECT r;
    return brask::TakeWindowUpdate(wnd[view], &r) != FALSE;
  }
  DRect Area(int view, int requested = 0) {
    DRect a{};
    vc->GetArea(view, nullptr, &a, nullptr, requested);
    return a;
  }
};

// The area shown: fitted to the window's pixels about the same centre.
void ExpectArea(const DRect& a, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR((a.minX + a.maxX) / 2, (x0 + x1) / 2, 1e-6);
  EXPECT_NEAR((a.minY + a.maxY) / 2, (y0 + y1) / 2, 1e-6);
  EXPECT_NEAR(a.maxX - a.minX, x1 - x0, (x1 - x0) / 20);
  EXPECT_NEAR(a.maxY - a.minY, y1 - y0, (y1 - y0) / 20);
}

TEST(AutViewNames, ScriptNamesMembersAndIds) {
  Var view = NewNamed("AutRoViewCtrl");
  DispClient v(view.Dispatch());
  EXPECT_EQ(v.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoViewCtrl");
  ExpectIds(v, {{"ObjTypeName", 1}, {"ReDraw", 2}, {"Zoom", 3}, {"Scroll", 4}, {"SetWorldSize", 5},
                {"SetWorldArea", 6}, {"GetWorldArea", 7}, {"ResetArea", 8}, {"GetFactor", 9}, {"DrawRecord", 10}});
  Var grid = NewNamed("AutRoGrid");
  DispClient g(grid.Dispatch());
  EXPECT_EQ(g.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoGrid");
  ExpectIds(g, {{"ObjTypeName", 1}, {"Type", 2}, {"Attr", 3}, {"Base", 4}, {"Span", 5}, {"Angle", 6}, {"Style", 7},
                {"SeparatorX", 8}, {"SeparatorY", 9}, {"Duplicate", 10}});  // Members driven by id.
  EXPECT_EQ(v.Invoke(9, DISPATCH_METHOD, {Var(LONG(0))}).Double(), 0.0);
  EXPECT_EQ(v.Invoke(3, DISPATCH_METHOD, {Var(LONG(-1)), Var(2.0)}).Long(), 0);
  EXPECT_EQ(g.Invoke(8, DISPATCH_PROPERTYPUT, {Var(LONG(300))}).v.vt, VT_EMPTY);
  EXPECT_EQ(g.Invoke(8, DISPATCH_PROPERTYGET).Long(), 255);
  EXPECT_NE(g.Invoke(4, DISPATCH_PROPERTYGET).Dispatch(), nullptr);
}

// Made by name it has no view control; once its drawing closes it has none
// either. Every member answers its neutral value.
TEST_F(AutViews, WithoutAViewControlEveryMemberFails) {
  Var byName = NewNamed("AutRoViewCtrl");
  Var rect = NewNamed("AutRoDRect");
  for (int round = 0; round < 2; ++round) {
    DispClient v(round == 0 ? byName.Dispatch() : obj.Dispatch());
    if (round == 1) {
      fig.reset();
      vc = nullptr;
    }
    v.Call("ReDraw", {Var(LONG(-1)), Var::Bool(true)});
    EXPECT_EQ(v.hr, S_OK);
    EXPECT_EQ(v.Call("Zoom", {Var(LONG(-1)), Var(2.0)}).Long(), 0);
    EXPECT_EQ(v.Call("Scroll", {Var(LONG(-1)), Var(1.0), Var(1.0)}).Long(), 0);
    EXPECT_EQ(v.Call("SetWorldSize", {Var(LONG(0)), Var(0.0), Var(0.0), Var(9.0), Var(9.0)}).Long(), 0);
    EXPECT_EQ(v.Call("SetWorldArea", {Var(LONG(0)), rect}).Long(), 0);
    EXPECT_EQ(v.Call("GetWorldArea", {Var(LONG(0))}).Dispatch(), nullptr);
    EXPECT_EQ(v.Call("ResetArea", {Var(LONG(0))}).Long(), 0);
    EXPECT_EQ(v.Call("GetFactor", {Var(LONG(0))}).Double(), 0.0);
    EXPECT_EQ(v.Call("DrawRecord", {rect, Var(LONG(0)), Var(LONG(1))}).Long(), 0);
  }
}

TEST_F(AutViews, ZoomAboutTheCentreOrAGivenPoint) {
  EXPECT_EQ(c.Call("Zoom", {Var(LONG(-1)), Var(2.0)}).Long(), 1);
  ExpectArea(Area(1), 50, 25, 150, 75);
  ExpectArea(Area(0), 0, 0, kW, kH);
  EXPECT_TRUE(Updated(1));
  EXPECT_FALSE(Updated(0));
  struct {
    const char* what;
    Var x, y;
    double cx, cy;
  } centres[] = {
      {"strings that convert", Var("40"), Var("30"), 40, 30},
      {"numbers", Var(60.0), Var(LONG(20)), 60, 20},
      {"only x", Var(10.0), Var::Missing(), 100, 50},
      {"only y", Var(), Var(10.0), 100, 50},
      {"text that does not convert", Var("abc"), Var(10.0), 100, 50},
  };
  for (const auto& k : centres) {
    c.Call("ResetArea", {Var(LONG(0))});
    EXPECT_EQ(c.Call("Zoom", {Var(LONG(0)), Var(4.0), k.x, k.y}).Long(), 1) << k.what;
    ExpectArea(Area(0), k.cx - 25, k.cy - 12.5, k.cx + 25, k.cy + 12.5);
  }
  EXPECT_EQ(c.Call("Zoom", {Var(LONG(0)), Var(0.0)}).Long(), 0);  // the kernel refuses
  EXPECT_EQ(c.Call("Zoom", {Var(LONG(7)), Var(2.0)}).Long(), 0);
}

TEST_F(AutViews, RedrawScrollAndWorldArea) {
  c.Call("ReDraw", {Var(LONG(-1)), Var::Bool(false)});
  EXPECT_TRUE(Updated(0));
  EXPECT_TRUE(Updated(1));
  c.Call("ReDraw", {Var(LONG(0)), Var::Bool(true)});
  EXPECT_TRUE(Updated(0));
  EXPECT_FALSE(Updated(1));
  // Scroll -1 moves the active view only.
  EXPECT_EQ(c.Call("Scroll", {Var(LONG(-1)), Var(10.0), Var(-5.0)}).Long(), 1);
  ExpectArea(Area(1), 10, -5, kW + 10, kH - 5);
  ExpectArea(Area(0), 0, 0, kW, kH);
  EXPECT_TRUE(Updated(1));
  EXPECT_FALSE(Updated(0));
  EXPECT_EQ(c.Call("Scroll", {Var(LONG(0)), Var(0.0), Var(0.0)}).Long(), 0);
  EXPECT_EQ(c.Call("Scroll", {Var(LONG(5)), Var(1.0), Var(1.0)}).Long(), 0);
  // SetWorldSize redraws; SetWorldArea does not, a later ReDraw shows it.
  EXPECT_EQ(c.Call("SetWorldSize", {Var(LONG(0)), Var(10.0), Var(10.0), Var(50.0), Var(30.0)}).Long(), 1);
  ExpectArea(Area(0), 10, 10, 50, 30);
  EXPECT_TRUE(Updated(0));
  Var rect = Give(new CAutRoDRect(DRect{20, 0, 60, 20}));
  EXPECT_EQ(c.Call("SetWorldArea", {Var(LONG(0)), rect}).Long(), 1);
  ExpectArea(Area(0), 20, 0, 60, 20);
  EXPECT_FALSE(Updated(0));
  c.Call("ReDraw", {Var(LONG(0)), Var::Bool(true)});
  EXPECT_TRUE(Updated(0));
  EXPECT_EQ(c.Call("SetWorldArea", {Var(LONG(0)), NewNamed("AutRoDtPoint")}).Long(), 0);
  EXPECT_EQ(c.Call("SetWorldArea", {Var(LONG(0)), Var()}).Long(), 0);
  EXPECT_EQ(c.Call("SetWorldArea", {Var(LONG(3)), rect}).Long(), 0);
  // ResetArea goes back to the drawing's own area.
  EXPECT_EQ(c.Call("ResetArea", {Var(LONG(0))}).Long(), 1);
  ExpectArea(Area(0), 0, 0, kW, kH);
}

TEST_F(AutViews, WorldAreaShownOrAsSetAndFactor) {
  // A square asked for in a window twice as wide is shown wider.
  ASSERT_EQ(c.Call("SetWorldSize", {Var(LONG(-1)), Var(0.0), Var(0.0), Var(50.0), Var(50.0)}).Long(), 1);
  struct {
    const char* what;
    std::vector<Var> args;
    bool asSet;
  } reads[] = {{"missing", {Var(LONG(-1))}, false},
               {"false", {Var(LONG(-1)), Var::Bool(false)}, false},
               {"true", {Var(LONG(1)), Var::Bool(true)}, true},
               {"number", {Var(LONG(1)), Var(LONG(1))}, true}};
  for (const auto& r : reads) {
    Var got = c.Call("GetWorldArea", r.args);
    CAutRoDRect* w = Of<CAutRoDRect>(got);
    ASSERT_NE(w, nullptr) << r.what;
    EXPECT_FALSE(w->IsBound());
    const DRect expect = r.asSet ? DRect{0, 0, 50, 50} : Area(1);
    ExpectArea(*w->pGetData(), expect.minX, expect.minY, expect.maxX, expect.maxY);
  }
  EXPECT_GT(Area(1).maxX - Area(1).minX, 50.0);
  c.Call("GetWorldArea", {Var(LONG(1)), Var("abc")});
  EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
  EXPECT_EQ(c.Call("GetWorldArea", {Var(LONG(4))}).Dispatch(), nullptr);
  EXPECT_NEAR(c.Call("GetFactor", {Var(LONG(0))}).Double(), vc->GetFactor(0), 1e-12);
  EXPECT_GT(c.Call("GetFactor", {Var(LONG(-1))}).Double(), c.Call("GetFactor", {Var(LONG(0))}).Double());
  EXPECT_EQ(c.Call("GetFactor", {Var(LONG(9))}).Double(), 0.0);
  brask::aut::SimulateOutOfMemory(1);
  EXPECT_EQ(c.Call("GetWorldArea", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(c.excep.wCode, 503);
}

TEST_F(AutViews, DrawRecordOnTopOfAView) {
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  const DtLine line{{10, 50}, {190, 50}};
  const LinAttr attr{1, 7, 1, 0, 0, 0};
  const int address = set->Write(std, 0, &line, &attr);
  CRoDtbRecord rec;
  ASSERT_GE(set->Read(std, DWORD(address), &rec), 0);
  auto* v = Of<CAutRoViewCtrl>(obj);
  auto pixels = [&](int view) {
    HDC dc = GetDC(wnd[view]);
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + kW * kH);
    ReleaseDC(wnd[view], dc);
    return out;
  };
  auto changed = [](const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
    return n;
  };
  const auto before0 = pixels(0), before1 = pixels(1);
  EXPECT_EQ(v->DrawRecordIn(&rec, 0, 7), TRUE);
  EXPECT_GT(changed(pixels(0), before0), 100);
  EXPECT_EQ(changed(pixels(1), before1), 0);
  // A number that names no view draws nowhere.
  EXPECT_EQ(v->DrawRecordIn(&rec, 7, 7), FALSE);
  EXPECT_EQ(changed(pixels(1), before1), 0);
  EXPECT_EQ(v->DrawRecordIn(nullptr, 0, 1), FALSE);
  // Through the dispatch member: a record object draws, anything else does not.
  Var recObj = Var::Taken(brask::aut::NewRecordObject(rec));
  const auto before = pixels(1);
  EXPECT_EQ(c.Call("DrawRecord", {recObj, Var(LONG(1)), Var(LONG(7))}).Long(), TRUE);
  EXPECT_GT(changed(pixels(1), before), 100);
  EXPECT_EQ(c.Call("DrawRecord", {NewNamed("AutRoDtLine"), Var(LONG(1)), Var(LONG(7))}).Long(), FALSE);
}

TEST(AutGrid, FieldsAndLimits) {
  Var grid = NewNamed("AutRoGrid");
  DispClient g(grid.Dispatch());
  for (const char* p : {"Type", "Attr", "Style", "SeparatorX", "SeparatorY"}) EXPECT_EQ(g.Get(p).Long(), 0) << p;
  struct {
    const char* prop;
    LONG written, read;
  } cases[] = {{"SeparatorX", 300, 255}, {"SeparatorX", -4, 0},       {"SeparatorX", 12, 12},
               {"SeparatorY", 256, 255}, {"SeparatorY", 255, 255},    {"Attr", 0x12345, 0x2345},
               {"Attr", -1, 0xFFFF},     {"Type", -7, -7},           {"Style", 0x7FFFFFFF, 0x7FFFFFFF}};
  for (const auto& k : cases) {
    EXPECT_EQ(g.Put(k.prop, Var(k.written)), S_OK);
    EXPECT_EQ(g.Get(k.prop).Long(), k.read) << k.prop << " " << k.written;
  }
  EXPECT_EQ(g.Put("Angle", Var(30.0)), S_OK);
  EXPECT_DOUBLE_EQ(g.Get("Angle").Double(), 30.0);
}

TEST(AutGrid, BaseAndSpanWriteThroughAndDuplicateStaysApart) {
  tagDtGrid record{};
  record.origin = DPoint{1, 2};
  record.pitch = DPoint{5, 5};
  Var grid = Give(new CAutRoGrid(&record));  // bound to the record
  DispClient g(grid.Dispatch());
  Var base = g.Get("Base");
  DispClient b(base.Dispatch());
  EXPECT_EQ(b.Put("x", Var(7.0)), S_OK);
  EXPECT_DOUBLE_EQ(record.origin.x, 7.0);
  EXPECT_DOUBLE_EQ(DispClient(g.Get("Base").Dispatch()).Get("x").Double(), 7.0);
  Var span = g.Get("Span");
  DispClient s(span.Dispatch());
  EXPECT_EQ(s.Put("y", Var(2.5)), S_OK);
  EXPECT_DOUBLE_EQ(record.pitch.y, 2.5);
  Var dup = g.Call("Duplicate");
  DispClient d(dup.Dispatch());
  EXPECT_EQ(d.Put("Type", Var(LONG(3))), S_OK);
  EXPECT_EQ(record.kind, 0);
  EXPECT_FALSE(Of<CAutRoGrid>(dup)->IsBound());
  // The point views keep a grid of its own alive after its client lets go.
  Var own = NewNamed("AutRoGrid");
  Var ownBase = DispClient(own.Dispatch()).Get("Base");
  own = Var();
  DispClient ob(ownBase.Dispatch());
  EXPECT_EQ(ob.Put("x", Var(3.0)), S_OK);
  EXPECT_DOUBLE_EQ(ob.Get("x").Double(), 3.0);
}

}  // namespace aut_misc::view_test
