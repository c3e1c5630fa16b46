// Tests kernel/automation/AutRoFig.cpp, AutRoFigManager.cpp and the
// figure's entry of kernel/capi/roFigApi.cpp: the drawing, its internals,
// drawing information and colours, the figure manager and the converter
// objects as a script reaches them, on drawings made by the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DispatchClient.h"
#include "HostHooks.h"
#include "LineArcGrid.h"
#include "ScratchDir.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoFigManager.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoViewCtrl.h"
#include "capi/roFigApi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "win/winhandle.h"
#include "win/winmodule.h"

namespace aut_fig_test {

using testing_disp::DispClient;
using testing_disp::Var;

// A wrapper made by script name and entered in the live map, owned by the
// variant.
Var Create(const char* name) {
  Var r;
  if (CCmdTarget* t = CAutRoCollection::CreateAutObject(name)) {
    r.v.vt = VT_DISPATCH;
    r.v.pdispVal = brask::aut::HandOut(t);
  }
  return r;
}

template <class W>
W* Of(const Var& v) {
  return static_cast<W*>(CAutRoCollection::Find(v.Dispatch(), RUNTIME_CLASS(W)));
}

CRoFig* FigOf(const Var& v) {
  CAutRoFig* w = Of<CAutRoFig>(v);
  return w != nullptr ? w->pGetData() : nullptr;
}

int StoreNo(CRoFig* fig) { return fig->GetDtbCtrl()->GetActiveDtbNo(); }
int Records(CRoFig* fig) { return fig->GetDtbCtrl()->GetRecordCount(StoreNo(fig)); }

// Writes a line through the store set, as an edit does (recorded for undo).
int WriteLine(CRoFig* fig, double x) {
  DtbRecord r;
  roDtbRecordInit(DTB_INIT_NOSTRING | DTB_INIT_NOEXATTR, &r);
  roDtbRecordClear(&r);
  r.etype = DTB_ETYPE_LINE;
  r.kind.line.attr = LinAttr{1, 7, 0, 0, 0, 0};
  r.kind.line.line = DtLine{{x, 0.0}, {x + 1.0, 1.0}};
  CRoDtbRecord rec(r);
  roDtbRecordTerm(&r);
  return fig->GetDtbCtrl()->Write(StoreNo(fig), rec);
}

// Drawings added to the process-wide figure manager, removed (and deleted)
// at the end.
struct ManagedFigs {
  std::vector<CRoFig*> figs;
  CRoFig* Add(int lines) {
    CRoFigManager* m = roGetFigManager();
    const int index = m->Add(static_cast<CRoFig*>(nullptr), -1);
    CRoFig* fig = m->GetAt(index);
    if (fig != nullptr && lines > 0) brask_testing::MakeLineArcGridFig(*fig, lines);
    figs.push_back(fig);
    return fig;
  }
  void Close(CRoFig* fig) {
    roGetFigManager()->Remove(fig);
    std::erase(figs, fig);
  }
  ~ManagedFigs() {
    for (CRoFig* f : figs) roGetFigManager()->Remove(f);
  }
};

TEST(AutFig, ScriptNamesCreateTheirClassesWithTheirMembers) {
  struct {
    const char* name;
    DISPID typeId;
  } classes[] = {{"AutRoFig", 1},       {"AutRoFigInt", 1},     {"AutRoFigInfo", 2},
                 {"AutRoColorInfo", 1}, {"AutRoFigManager", 1}, {"AutRoConverter", 1}};
  for (const auto& k : classes) {
    Var made = Create(k.name);
    ASSERT_NE(made.Dispatch(), nullptr) << k.name;
    DispClient c(made.Dispatch());
    EXPECT_EQ(c.Id("ObjTypeName"), k.typeId) << k.name;
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.name);
    EXPECT_EQ(c.Invoke(k.typeId, DISPATCH_PROPERTYGET).Text(), k.name);
  }
  struct {
    const char* cls;
    const char* member;
    DISPID id;
  } members[] = {{"AutRoFig", "roFigInt", 2},         {"AutRoFig", "roExtraDataCtrl", 10},
                 {"AutRoFig", "Modified", 14},        {"AutRoFig", "MakeImage", 16},
                 {"AutRoFig", "GetUndoLabel", 24},    {"AutRoFig", "Copy", 25},
                 {"AutRoFigInt", "DrawMask", 8},      {"AutRoFigInt", "ReplaceKeyword", 15},
                 {"AutRoFigInt", "TipSize", 17},      {"AutRoFigInfo", "Area", 1},
                 {"AutRoFigInfo", "OrgPoint", 8},     {"AutRoFigInfo", "Note", 11},
                 {"AutRoColorInfo", "SysPenWidth", 6}, {"AutRoColorInfo", "Duplicate", 7},
                 {"AutRoFigManager", "DoLoad", 7},    {"AutRoFigManager", "GetConverter", 8},
                 {"AutRoConverter", "ConverterName", 5}, {"AutRoConverter", "SetProperty", 7}};
  for (const auto& k : members) {
    Var made = Create(k.cls);
    DispClient c(made.Dispatch());
    EXPECT_EQ(c.Id(k.member), k.id) << k.cls << "." << k.member;
  }
  EXPECT_EQ(CAutRoCollection::CreateAutObject("autrofig"), nullptr);
}

TEST(AutFig, ADrawingMadeByNameIsItsOwnAndAnswersByNameAndById) {
  Var fig = Create("AutRoFig");
  DispClient c(fig.Dispatch());
  CRoFig* drawing = FigOf(fig);
  ASSERT_NE(drawing, nullptr);
  EXPECT_EQ(c.Put("PathName", Var("/plans/図面.zpw")), S_OK);
  EXPECT_EQ(c.Get("PathName").Text(), "/plans/図面.zpw");
  EXPECT_STREQ(drawing->GetPathName().GetString(), "/plans/図面.zpw");
  EXPECT_EQ(c.Invoke(12, DISPATCH_PROPERTYPUT, {Var::Bool(true)}).v.vt, VT_EMPTY);  // ReadOnly
  EXPECT_EQ(c.Get("ReadOnly").Long(), 1);
  EXPECT_EQ(drawing->IsReadOnly(), 1);
  // Modified: TRUE adds one to the count, FALSE clears it.
  c.Put("Modified", Var::Bool(true));
  c.Put("Modified", Var::Bool(true));
  EXPECT_EQ(c.Call("GetModifiedCount").Long(), 2);
  EXPECT_EQ(c.Invoke(14, DISPATCH_PROPERTYGET).Long(), 1);
  c.Put("Modified", Var::Bool(false));
  EXPECT_EQ(c.Invoke(17, DISPATCH_METHOD).Long(), 0);
  EXPECT_EQ(c.Get("Lock").Long(), 0);
  EXPECT_NE(c.Get("roDtbCtrl").Dispatch(), nullptr);
}

TEST(AutFig, RebindingDropsTheOwnedDrawingAndNeverDeletesAnotherOne) {
  ManagedFigs figs;
  CRoFig* open = figs.Add(4);
  {
    Var fig = Create("AutRoFig");
    CRoFig* own = FigOf(fig);
    ASSERT_NE(own, nullptr);
    Of<CAutRoFig>(fig)->SetFig(open);
    EXPECT_EQ(CRoFig::m_lstFig.Find(own), nullptr);  // the drawing made by name is gone
    EXPECT_EQ(FigOf(fig), open);
  }
  // Releasing the wrapper left the manager's drawing open.
  ASSERT_NE(CRoFig::m_lstFig.Find(open), nullptr);
  EXPECT_EQ(Records(open), 4);
}

TEST(AutFig, IdentIsATokenSharedByTheWrappersOfOneDrawing) {
  ManagedFigs figs;
  CRoFig* a = figs.Add(0);
  CRoFig* b = figs.Add(0);
  Var viaManager = Create("AutRoFigManager");
  DispClient m(viaManager.Dispatch());
  const int ia = roGetFigManager()->GetIndex(a);
  Var a1 = m.Call("GetAt", {Var(LONG(ia))});
  Var a2;
  a2.v.vt = VT_DISPATCH;
  a2.v.pdispVal = roGetFigDispatch(a->GetNo());
  ASSERT_NE(a2.Dispatch(), nullptr);
  Var b1 = m.Call("GetAt", {Var(LONG(roGetFigManager()->GetIndex(b)))});
  EXPECT_NE(a1.Dispatch(), a2.Dispatch());  // a new wrapper on every call
  const LONG id = DispClient(a1.Dispatch()).Call("GetIdent").Long();
  EXPECT_EQ(DispClient(a2.Dispatch()).Call("GetIdent").Long(), id);
  EXPECT_NE(DispClient(b1.Dispatch()).Call("GetIdent").Long(), id);
  EXPECT_GE(id, 65536);  // a token, not an address
  EXPECT_EQ(brask::LookupToken(id, "CRoFig"), nullptr);  // not a command's figure token
  EXPECT_EQ(roGetFigDispatch(-1), nullptr);
}

TEST(AutFig, AnEditInsideOneUndoBlockIsUndoneWhole) {
  Var fig = Create("AutRoFig");
  DispClient c(fig.Dispatch());
  CRoFig* drawing = FigOf(fig);
  ASSERT_TRUE(c.Call("UndoBegin", {Var("一本")}).Long());
  ASSERT_GE(WriteLine(drawing, 0.0), 1);
  ASSERT_TRUE(c.Call("UndoEnd").Long());
  ASSERT_TRUE(c.Call("UndoBegin", {Var("二本")}).Long());
  ASSERT_GE(WriteLine(drawing, 2.0), 1);
  ASSERT_GE(WriteLine(drawing, 4.0), 1);
  ASSERT_TRUE(c.Call("UndoEnd").Long());
  const int one = 1, three = 3;
  ASSERT_EQ(Records(drawing), three);
  EXPECT_EQ(c.Call("GetUndoCount").Long(), 2);
  EXPECT_EQ(c.Call("GetUndoPosition").Long(), 2);
  struct {
    LONG pos;
    const char* label;
  } labels[] = {{0, "一本"}, {1, "二本"}, {2, ""}, {-1, ""}};
  for (const auto& l : labels) EXPECT_EQ(c.Call("GetUndoLabel", {Var(l.pos)}).Text(), l.label) << l.pos;
  // Back to position 1: both lines of the second block go, the first stays.
  EXPECT_TRUE(c.Call("DoUndo", {Var(LONG(1))}).Long());
  EXPECT_EQ(Records(drawing), one);
  EXPECT_EQ(c.Call("GetUndoPosition").Long(), 1);
  EXPECT_TRUE(c.Call("DoUndo", {Var(LONG(1))}).Long());  // already there
  EXPECT_EQ(Records(drawing), one);
  EXPECT_FALSE(c.Call("DoUndo", {Var(LONG(3))}).Long());  // beyond the blocks
  EXPECT_FALSE(c.Call("DoUndo", {Var(LONG(-1))}).Long());
  EXPECT_TRUE(c.Call("DoUndo", {Var(LONG(2))}).Long());  // redone whole
  EXPECT_EQ(Records(drawing), three);
  EXPECT_TRUE(c.Call("UndoReset").Long());
  EXPECT_EQ(c.Call("GetUndoCount").Long(), 0);
}

TEST(AutFig, CopyTakesTheOtherWrappersDrawing) {
  Var from = Create("AutRoFig");
  Var to = Create("AutRoFig");
  ASSERT_TRUE(brask_testing::MakeLineArcGridFig(*FigOf(from), 12));
  DispClient c(to.Dispatch());
  Var point = Create("AutPoint");
  struct {
    Var* arg;
    LONG map;
    LONG result;
  } cases[] = {{&from, 0, 0}, {&point, LONG(CRoFig::COPY_ALL), 0}, {&from, LONG(CRoFig::COPY_ALL), 1}};
  for (const auto& k : cases) EXPECT_EQ(c.Call("Copy", {Var::Disp(k.arg->Dispatch()), Var(k.map)}).Long(), k.result);
  EXPECT_EQ(Records(FigOf(to)), 12);
  EXPECT_EQ(Records(FigOf(from)), 12);
  // The copy is the target's own: editing it leaves the source alone.
  WriteLine(FigOf(to), 50.0);
  EXPECT_EQ(Records(FigOf(from)), 12);
}

TEST(AutFig, WrappersOfAClosedDrawingAnswerNeutrally) {
  ManagedFigs figs;
  CRoFig* drawing = figs.Add(6);
  Var fig;
  fig.v.vt = VT_DISPATCH;
  fig.v.pdispVal = roGetFigDispatch(drawing->GetNo());
  DispClient c(fig.Dispatch());
  Var internals = c.Get("roFigInt");
  ASSERT_NE(internals.Dispatch(), nullptr);
  DispClient fi(internals.Dispatch());
  EXPECT_EQ(fi.Put("DrawOrder", Var(LONG(1))), S_OK);
  EXPECT_EQ(fi.Get("DrawOrder").Long(), 1);
  figs.Close(drawing);
  EXPECT_EQ(c.Get("roFigInt").Dispatch(), nullptr);
  EXPECT_EQ(c.Get("PathName").Text(), "");
  EXPECT_EQ(c.Call("GetIdent").Long(), 0);
  EXPECT_EQ(c.Call("GetModifiedCount").Long(), -9);
  EXPECT_EQ(c.Call("MakeImage", {Var("PNG"), Var(LONG(10)), Var(LONG(10)), Var(""), Var("")}).Long(), -9);
  EXPECT_EQ(c.Call("UndoBegin", {Var("x")}).Long(), 0);
  EXPECT_EQ(c.Call("DoUndo", {Var(LONG(0))}).Long(), 0);
  c.Put("Modified", Var::Bool(true));  // changes nothing, reaches nothing
  EXPECT_EQ(fi.Get("DrawOrder").Long(), 0);
  EXPECT_EQ(fi.Put("DrawMask", Var(LONG(5))), S_OK);
  EXPECT_EQ(fi.Get("FigInfo").Dispatch(), nullptr);
  EXPECT_EQ(fi.Call("GetAttr", {Var("AutRoLineAttr")}).Dispatch(), nullptr);
  EXPECT_EQ(fi.Call("Modify", {Var(LONG(0))}).Long(), 0);
  EXPECT_DOUBLE_EQ(fi.Get("TipSize", {Var(LONG(1))}).Double(), 0.0);
  // A copy from a closed drawing is refused.
  Var other = Create("AutRoFig");
  EXPECT_EQ(DispClient(other.Dispatch()).Call("Copy", {Var::Disp(fig.Dispatch()), Var(LONG(-1))}).Long(), 0);
}

TEST(AutFig, InternalsKeepTheirOwnedDrawingAliveAfterTheFigureIsReleased) {
  Var internals;
  {
    Var fig = Create("AutRoFig");
    ASSERT_TRUE(brask_testing::MakeLineArcGridFig(*FigOf(fig), 3));
    internals = DispClient(fig.Dispatch()).Get("roFigInt");
  }
  DispClient fi(internals.Dispatch());
  EXPECT_EQ(fi.Put("ErrorDistColumn", Var(LONG(4))), S_OK);
  EXPECT_EQ(fi.Get("ErrorDistColumn").Long(), 4);
  Var info = fi.Get("FigInfo");
  ASSERT_NE(info.Dispatch(), nullptr);
  internals = Var();  // the last reference: drawing and wrapper go
  EXPECT_EQ(DispClient(info.Dispatch()).Get("ObjTypeName").Text(), "AutRoFigInfo");  // a value copy
}

TEST(AutFigInt, PropertiesActOnTheDrawing) {
  Var fig = Create("AutRoFig");
  CRoFigInt* drawing = FigOf(fig)->GetFigInt();
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  DispClient c(internals.Dispatch());
  // DrawOrder keeps bits 1 and 2 of the status word.
  struct {
    LONG set, get;
    DWORD bits;
  } orders[] = {{1, 1, 0x2}, {2, 2, 0x4}, {3, 0, 0}, {0, 0, 0}, {-1, 0, 0}};
  for (const auto& o : orders) {
    c.Put("DrawOrder", Var(o.set));
    EXPECT_EQ(c.Get("DrawOrder").Long(), o.get) << o.set;
    EXPECT_EQ(drawing->GetStatus() & 0x6, o.bits) << o.set;
  }
  c.Put("PenAndColor", Var::Bool(true));
  EXPECT_EQ(drawing->GetStatus() & 0x1, 1u);
  EXPECT_EQ(c.Get("PenAndColor").Long(), 1);
  c.Put("PenAndColor", Var::Bool(false));
  EXPECT_EQ(drawing->GetStatus() & 0x1, 0u);
  c.Put("DrawMask", Var(LONG(DRAWINFO_FRAME | DRAWINFO_GRID)));
  DrawInfo draw{};
  drawing->GetDrawInfo(&draw);
  EXPECT_EQ(draw.flags, DRAWINFO_FRAME | DRAWINFO_GRID);
  // The flag word alone: a display mask that shows no element type stays so.
  drawing->GetElemMask()->SetEtype(0, 1);
  drawing->GetElemMask()->SetEtype(0, 0);
  uint32_t shown = 1;
  std::memcpy(&shown, drawing->GetDrawMask(), sizeof shown);
  ASSERT_EQ(shown, 0u);
  c.Put("DrawMask", Var(LONG(DRAWINFO_FRAME)));
  std::memcpy(&shown, drawing->GetDrawMask(), sizeof shown);
  EXPECT_EQ(shown, 0u);
  drawing->GetDrawInfo(&draw);
  EXPECT_EQ(draw.flags, DRAWINFO_FRAME);
  c.Put("ErrorDistColumn", Var(LONG(3)));
  EXPECT_EQ(drawing->GetErrorDistCol(), 3);
  EXPECT_DOUBLE_EQ(c.Get("ErrorDist").Double(), drawing->GetErrorDist());
  // Tip sizes: index 1 the single size, index 0 the pair's length, others nothing.
  c.Invoke(c.Id("TipSize"), DISPATCH_PROPERTYPUT, {Var(LONG(1)), Var(2.5)});
  EXPECT_DOUBLE_EQ(c.Get("TipSize", {Var(LONG(1))}).Double(), 2.5);
  const double pair = c.Get("TipSize", {Var(LONG(0))}).Double();
  if (pair > 0.0) {
    c.Invoke(c.Id("TipSize"), DISPATCH_PROPERTYPUT, {Var(LONG(0)), Var(pair * 2)});
    EXPECT_NEAR(c.Get("TipSize", {Var(LONG(0))}).Double(), pair * 2, 1e-5);
  }
  EXPECT_DOUBLE_EQ(c.Get("TipSize", {Var(LONG(7))}).Double(), 0.0);
  c.Invoke(c.Id("TipSize"), DISPATCH_PROPERTYPUT, {Var(LONG(7)), Var(9.0)});
  EXPECT_EQ(c.hr, S_OK);
  EXPECT_EQ(c.Call("ReplaceKeyword", {Var("キーワードなし"), Var(LONG(0))}).Text(), "キーワードなし");
  EXPECT_EQ(c.Call("Modify", {Var(LONG(0))}).Long(), 1);
  EXPECT_NE(c.Call("GetGridInfo").Dispatch(), nullptr);
}

TEST(AutFigInt, AttributesTravelByTypeName) {
  Var fig = Create("AutRoFig");
  CRoFigInt* drawing = FigOf(fig)->GetFigInt();
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  DispClient c(internals.Dispatch());
  struct {
    const char* name;
    const char* type;  // empty: no wrapper
  } kinds[] = {{"autrolineattr", "AutRoLineAttr"}, {"AutRoPntAttr", "AutRoPntAttr"},
               {"AUTROCHRINFO", "AutRoChrInfo"},   {"AutRoChrAttr", "AutRoChrAttr"},
               {"AutRoFigInfo", "AutRoFigInfo"},   {"AutRoColorInfo", "AutRoColorInfo"},
               {"autrodiminfo", "AutRoDimInfo"},   {"AutRoElemMask", "AutRoElemMask"},
               {"AutRoLayer", ""},
               {"", ""}};
  for (const auto& k : kinds) {
    Var got = c.Call("GetAttr", {Var(k.name)});
    if (*k.type == '\0') {
      EXPECT_EQ(got.Dispatch(), nullptr) << k.name;
      continue;
    }
    ASSERT_NE(got.Dispatch(), nullptr) << k.name;
    EXPECT_EQ(DispClient(got.Dispatch()).Get("ObjTypeName").Text(), k.type);
  }
  // A line attribute changed on the detached copy reaches the drawing only by SetAttr.
  Var line = c.Call("GetAttr", {Var("AutRoLineAttr")});
  DispClient l(line.Dispatch());
  l.Put("Pen", Var(LONG(5)));
  LinAttr now{};
  drawing->GetAttr(&now);
  EXPECT_NE(now.pen, 5);
  EXPECT_EQ(c.Call("SetAttr", {Var::Disp(line.Dispatch())}).Long(), 1);
  drawing->GetAttr(&now);
  EXPECT_EQ(now.pen, 5);
  // Another class changes nothing.
  Var point = Create("AutPoint");
  EXPECT_EQ(c.Call("SetAttr", {Var::Disp(point.Dispatch())}).Long(), 0);
  EXPECT_EQ(c.Call("SetAttr", {Var::Disp(nullptr)}).Long(), 0);
}

// "roElemMask" is a view of the drawing's display mask: edits act on the
// drawing (the header words follow), and it keeps the drawing alive.
TEST(AutFigInt, TheDisplayMaskIsAViewOfTheDrawingsMask) {
  Var view;
  CRoFigInt* drawing = nullptr;
  {
    Var fig = Create("AutRoFig");
    drawing = FigOf(fig)->GetFigInt();
    Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
    view = DispClient(internals.Dispatch()).Get("roElemMask");
    ASSERT_NE(view.Dispatch(), nullptr);
    EXPECT_NE(DispClient(internals.Dispatch()).Get("roElemMask").Dispatch(), view.Dispatch()) << "a new view each time";
  }
  // The figure and internals wrappers are released; the view holds them.
  DispClient m(view.Dispatch());
  EXPECT_EQ(m.Get("ObjTypeName").Text(), "AutRoElemMask");
  m.Call("SetNodeGrpOff");  // bInitMode starts on: both sets
  EXPECT_FALSE(drawing->GetElemMask()->TestNodeGrp(1));
  EXPECT_FALSE(drawing->GetElemMask()->TestNodeGrp(0));
  m.Put("bInitMode", Var::Bool(false));
  m.Call("SetNodeGrpOn");
  m.Call("SetPenOff", {Var(LONG(3))});
  const CRoElemMask* mask = drawing->GetElemMask();
  EXPECT_TRUE(mask->TestNodeGrp(0));
  EXPECT_FALSE(mask->TestPen(3, 0));
  EXPECT_TRUE(mask->TestPen(3, 1));
  ElemMask words{};
  std::memcpy(&words, drawing->GetDrawMask(), sizeof words);
  EXPECT_EQ(words.pen[0] & 0x8u, 0u) << "the header words follow";
  mask = nullptr;
  EXPECT_EQ(m.Call("IsPen", {Var(LONG(3))}).Long(), 0);
  EXPECT_EQ(m.Call("IsNodeGrp").Long(), 1);
}

// GetAttr gives a detached copy that reaches the drawing only through SetAttr;
// SetElemMask takes only a mask bound elsewhere.
TEST(AutFigInt, MaskCopiesReachTheDrawingOnlyWhenApplied) {
  Var fig = Create("AutRoFig");
  Var other = Create("AutRoFig");
  CRoElemMask* mask = FigOf(fig)->GetFigInt()->GetElemMask();
  CRoElemMask* otherMask = FigOf(other)->GetFigInt()->GetElemMask();
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  Var otherInternals = DispClient(other.Dispatch()).Get("roFigInt");
  DispClient c(internals.Dispatch());
  DispClient o(otherInternals.Dispatch());

  Var copy = c.Call("GetAttr", {Var("AutRoElemMask")});
  ASSERT_NE(copy.Dispatch(), nullptr);
  DispClient(copy.Dispatch()).Call("SetNodeDimOff");
  EXPECT_TRUE(mask->TestNodeDim(0));
  c.Call("SetElemMask", {Var::Disp(copy.Dispatch())});
  EXPECT_TRUE(mask->TestNodeDim(0)) << "a detached mask is not taken";
  EXPECT_EQ(c.Call("SetAttr", {Var::Disp(copy.Dispatch())}).Long(), 1);
  EXPECT_FALSE(mask->TestNodeDim(0));
  EXPECT_FALSE(mask->TestNodeDim(1));

  // The other drawing's view, given to SetElemMask, is copied whole.
  Var view = o.Get("roElemMask");
  DispClient(view.Dispatch()).Call("SetNodeHatOff");
  otherMask->ApendNodeStr("BaseModule::Group::Kept", 0);
  c.Call("SetElemMask", {Var::Disp(view.Dispatch())});
  EXPECT_FALSE(mask->TestNodeHat(0));
  EXPECT_TRUE(mask->TestNodeDim(0));
  EXPECT_TRUE(mask->FindNodeStr("BaseModule::Group::Kept", 0));
  // Its own view changes nothing; another class neither.
  Var own = c.Get("roElemMask");
  c.Call("SetElemMask", {Var::Disp(own.Dispatch())});
  c.Call("SetElemMask", {Create("AutPoint")});
  EXPECT_TRUE(mask->FindNodeStr("BaseModule::Group::Kept", 0));
}

TEST(AutFigInt, TheMaskViewOfAClosedDrawingAnswersNeutrally) {
  ManagedFigs figs;
  CRoFig* drawing = figs.Add(2);
  Var fig;
  fig.v.vt = VT_DISPATCH;
  fig.v.pdispVal = roGetFigDispatch(drawing->GetNo());
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  DispClient fi(internals.Dispatch());
  Var view = fi.Get("roElemMask");
  ASSERT_NE(view.Dispatch(), nullptr);
  DispClient m(view.Dispatch());
  EXPECT_EQ(m.Call("IsNodeGrp").Long(), 1);
  EXPECT_NE(m.Call("IsEtype", {Var(LONG(0x2))}).Long(), 0);
  Var copy = Create("AutRoElemMask");
  figs.Close(drawing);

  EXPECT_EQ(fi.Get("roElemMask").Dispatch(), nullptr);
  EXPECT_EQ(fi.Call("GetAttr", {Var("AutRoElemMask")}).Dispatch(), nullptr);
  EXPECT_EQ(fi.Call("SetAttr", {Var::Disp(copy.Dispatch())}).Long(), 0);
  fi.Call("SetElemMask", {Var::Disp(view.Dispatch())});
  struct {
    const char* member;
    LONG arg;
  } reads[] = {{"IsNodeGrp", -1}, {"IsNodeUni", -1}, {"IsCommon", -1}, {"IsEtype", 0x2}, {"IsPen", 1}, {"IsColorNo", 1}};
  for (const auto& r : reads) {
    m.Call("SetBitAllOn");
    m.Call("SetNodeGrpOn");
    const Var got = r.arg < 0 ? m.Call(r.member) : m.Call(r.member, {Var(r.arg)});
    EXPECT_EQ(got.Long(), 0) << r.member;
  }
  EXPECT_EQ(m.Call("Copy", {Var::Disp(copy.Dispatch()), Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(DispClient(copy.Dispatch()).Call("Copy", {Var::Disp(view.Dispatch()), Var(LONG(0))}).Long(), 0);
  // A drawing-internals wrapper of a live drawing refuses the dead view.
  Var live = Create("AutRoFig");
  Var liveInternals = DispClient(live.Dispatch()).Get("roFigInt");
  DispClient li(liveInternals.Dispatch());
  EXPECT_EQ(li.Call("SetAttr", {Var::Disp(view.Dispatch())}).Long(), 0);
  EXPECT_TRUE(FigOf(live)->GetFigInt()->GetElemMask()->TestNodeGrp(0));
}

// The drawing's tables and views come out as their own wrappers, bound to
// this drawing; each keeps working after the figure object is released.
TEST(AutFig, TablesAndViewsComeOutAsTheirWrappers) {
  Var fig = Create("AutRoFig");
  CRoFig* drawing = FigOf(fig);
  const struct {
    const char* member;
    const char* type;
  } tables[] = {{"roDtbCtrl", "AutRoDtbCtrl"},           {"roViewCtrl", "AutRoViewCtrl"},
                {"roLayerCtrl", "AutRoLayerCtrl"},       {"roCharStyleCtrl", "AutRoCharStyleCtrl"},
                {"roLineStyleCtrl", "AutRoLineStyleCtrl"}, {"roUserlogCtrl", "AutRoUserLogCtrl"},
                {"roFontStyleCtrl", "AutRoFontStyleCtrl"}, {"roExtraDataCtrl", "AutRoExtraDataCtrl"}};
  std::vector<Var> kept;
  for (const auto& t : tables) {
    Var got = DispClient(fig.Dispatch()).Get(t.member);
    ASSERT_NE(got.Dispatch(), nullptr) << t.member;
    EXPECT_EQ(DispClient(got.Dispatch()).Get("ObjTypeName").Text(), t.type);
    kept.push_back(got);
  }
  // The store set reaches this drawing's records.
  WriteLine(drawing, 3.0);
  DispClient stores(kept[0].Dispatch());
  EXPECT_EQ(stores.Call("GetRecordCount", {Var(LONG(-1))}).Long(), Records(drawing));
  fig = Var();
  EXPECT_GT(stores.Call("GetRecordCount", {Var(LONG(-1))}).Long(), 0);
  // Unbound, every table member is empty.
  Var empty = Var::Taken(brask::aut::HandOut(new CAutRoFig(nullptr, FALSE)));
  for (const auto& t : tables) EXPECT_EQ(DispClient(empty.Dispatch()).Get(t.member).Dispatch(), nullptr) << t.member;
}

TEST(AutFigInt, TheGridTravelsAsACopyWithOrWithoutUndo) {
  Var fig = Create("AutRoFig");
  CRoFigInt* drawing = FigOf(fig)->GetFigInt();
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  DispClient c(internals.Dispatch());
  Var grid = c.Call("GetGridInfo", {});
  ASSERT_NE(grid.Dispatch(), nullptr);
  DispClient g(grid.Dispatch());
  g.Put("SeparatorX", Var(LONG(4)));
  tagDtGrid now{};
  drawing->GetGridInfo(&now);
  EXPECT_NE(now.separators[0], 4);
  for (BOOL undo : {FALSE, TRUE}) {
    g.Put("SeparatorX", Var(LONG(undo ? 6 : 4)));
    c.Call("SetGridInfo", {Var::Disp(grid.Dispatch()), Var(LONG(undo))});
    drawing->GetGridInfo(&now);
    EXPECT_EQ(now.separators[0], undo ? 6 : 4) << undo;
  }
  EXPECT_EQ(c.Call("SetGridInfo", {Create("AutPoint"), Var(LONG(0))}).Long(), 0);
}

TEST(AutFigInfo, AValueCopyReachesTheDrawingThroughSetAttr) {
  Var fig = Create("AutRoFig");
  CRoFigInt* drawing = FigOf(fig)->GetFigInt();
  FigInfo before{};
  drawing->GetFigInfo(&before);
  before.scaleNumerator = 1;
  before.scaleDenominator = 50;
  before.scale = 1.0 / 50;
  drawing->SetFigInfo(&before);
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  DispClient fi(internals.Dispatch());
  Var info = fi.Call("GetAttr", {Var("AutRoFigInfo")});
  DispClient c(info.Dispatch());
  c.Put("FigrName", Var("配管図"));
  c.Put("Designer", Var("設計者"));
  c.Invoke(c.Id("Note"), DISPATCH_PROPERTYPUT, {Var(LONG(4)), Var("備考五")});
  c.Invoke(c.Id("Note"), DISPATCH_PROPERTYPUT, {Var(LONG(5)), Var("無視")});
  EXPECT_EQ(c.Get("Note", {Var(LONG(4))}).Text(), "備考五");
  EXPECT_EQ(c.Get("Note", {Var(LONG(5))}).Text(), "");
  EXPECT_EQ(c.Get("Note", {Var(LONG(-1))}).Text(), "");
  // A denominator of 0 keeps the previous scale.
  c.Put("ScaleDenominator", Var(LONG(0)));
  c.Put("ScaleNumerator", Var(LONG(2)));
  EXPECT_DOUBLE_EQ(Of<CAutRoFigInfo>(info)->pGetData()->scale, 1.0 / 50);
  // The area view writes into the wrapper's copy and keeps the copy alive.
  Var area = c.Get("Area");
  ASSERT_NE(area.Dispatch(), nullptr);
  DispClient a(area.Dispatch());
  Var areaMin = a.Get("Min");
  DispClient(areaMin.Dispatch()).Put("x", Var(-100.0));
  EXPECT_DOUBLE_EQ(Of<CAutRoFigInfo>(info)->pGetData()->area.minX, -100.0);
  EXPECT_STREQ(drawing->GetFigInfoString("Name"), before.name);  // nothing reached the drawing yet
  // The drawing refuses a denominator of 0: nothing of the wrapper reaches it.
  EXPECT_EQ(fi.Call("SetAttr", {Var::Disp(info.Dispatch())}).Long(), 0);
  EXPECT_STREQ(drawing->GetFigInfoString("Name"), before.name);
  c.Put("ScaleDenominator", Var(LONG(25)));
  EXPECT_EQ(fi.Call("SetAttr", {Var::Disp(info.Dispatch())}).Long(), 1);
  EXPECT_STREQ(drawing->GetFigInfoString("Name"), "配管図");
  EXPECT_STREQ(drawing->GetFigInfoString("Designer"), "設計者");
  EXPECT_STREQ(drawing->GetFigInfoString("Note[5]"), "備考五");
  FigInfo after{};
  drawing->GetFigInfo(&after);
  EXPECT_DOUBLE_EQ(after.scale, 2.0 / 25);
  EXPECT_DOUBLE_EQ(after.area.minX, -100.0);
  info = Var();
  EXPECT_DOUBLE_EQ(DispClient(areaMin.Dispatch()).Get("x").Double(), -100.0);  // the view outlives the client's reference
}

TEST(AutFigInfo, ScaleFollowsNumeratorAndDenominator) {
  struct {
    LONG num, den;
    double scale;
  } cases[] = {{1, 2, 0.5}, {3, 1, 3.0}, {5, 0, 5.0}, {2, -4, 5.0}, {1, 4, 0.25}};
  Var info = Create("AutRoFigInfo");
  DispClient c(info.Dispatch());
  for (const auto& k : cases) {
    // The numerator divides by the denominator in place, then the new one.
    c.Put("ScaleNumerator", Var(k.num));
    c.Put("ScaleDenominator", Var(k.den));
    EXPECT_DOUBLE_EQ(Of<CAutRoFigInfo>(info)->pGetData()->scale, k.scale) << k.num << "/" << k.den;
    EXPECT_EQ(c.Get("ScaleDenominator").Long(), k.den);
  }
}

TEST(AutFigInfo, TextsOfAStoredRecordAreReadWithinTheirFields) {
  FigInfo record{};
  std::memset(record.name, 'A', sizeof record.name);  // no terminating zero
  std::memcpy(record.number, "No.7", 5);
  CAutRoFigInfo* w = new CAutRoFigInfo(record);
  Var info;
  info.v.vt = VT_DISPATCH;
  info.v.pdispVal = brask::aut::HandOut(w);
  DispClient c(info.Dispatch());
  EXPECT_EQ(c.Get("FigrName").Text(), std::string(sizeof record.name, 'A'));
  EXPECT_EQ(c.Get("FigrNumber").Text(), "No.7");
}

TEST(AutColorInfo, IndexesOutsideTheTablesReadNeutralAndChangeNothing) {
  Var colors = Create("AutRoColorInfo");
  DispClient c(colors.Dispatch());
  auto put = [&](const char* name, LONG index, const Var& value) {
    c.Invoke(c.Id(name), DISPATCH_PROPERTYPUT, {Var(index), value});
    return c.hr;
  };
  EXPECT_EQ(put("Palette", 255, Var(LONG(0x123456))), S_OK);
  EXPECT_EQ(put("PenIndex", 3, Var(LONG(200))), S_OK);
  EXPECT_EQ(put("PenIndex", 3, Var(LONG(300))), S_OK);  // ignored
  EXPECT_EQ(put("PenWidth", 2, Var(0.35)), S_OK);
  EXPECT_EQ(put("SysPenIndex", 15, Var(LONG(9))), S_OK);
  EXPECT_EQ(put("Palette", 256, Var(LONG(1))), S_OK);
  EXPECT_EQ(put("PenWidth", 20, Var(1.0)), S_OK);
  struct {
    const char* name;
    LONG index;
    double value;
  } reads[] = {{"Palette", 255, 0x123456}, {"Palette", 256, 0},     {"Palette", -1, 0},
               {"PenIndex", 3, 200},       {"PenIndex", 16, -1},    {"PenWidth", 2, double(0.35f)},
               {"PenWidth", 20, 0.0},      {"SysPenIndex", 15, 9},  {"SysPenIndex", -1, -1},
               {"SysPenWidth", 16, 0.0}};
  for (const auto& r : reads) {
    Var got = c.Get(r.name, {Var(r.index)});
    const double v = got.v.vt == VT_R8 ? got.Double() : double(got.Long());
    EXPECT_DOUBLE_EQ(v, r.value) << r.name << "(" << r.index << ")";
  }
  Var dup = c.Call("Duplicate");
  DispClient d(dup.Dispatch());
  put("Palette", 255, Var(LONG(7)));
  EXPECT_EQ(d.Get("Palette", {Var(LONG(255))}).Long(), 0x123456);  // a copy of its own
}

TEST(AutColorInfo, SavedColoursReachTheDrawingThroughSetAttr) {
  Var fig = Create("AutRoFig");
  CRoFigInt* drawing = FigOf(fig)->GetFigInt();
  Var internals = DispClient(fig.Dispatch()).Get("roFigInt");
  DispClient fi(internals.Dispatch());
  Var colors = fi.Get("ColorInfo");
  DispClient c(colors.Dispatch());
  c.Invoke(c.Id("Palette"), DISPATCH_PROPERTYPUT, {Var(LONG(17)), Var(LONG(0x00A0B0C0))});
  ColorInfo saved{};
  drawing->GetSaveColorInfo(&saved);
  EXPECT_NE(saved.palette[17], 0x00A0B0C0u);
  EXPECT_EQ(fi.Call("SetAttr", {Var::Disp(colors.Dispatch())}).Long(), 1);
  drawing->GetSaveColorInfo(&saved);
  ColorInfo current{};
  drawing->GetColorInfo(&current);
  EXPECT_EQ(saved.palette[17], 0x00A0B0C0u);
  EXPECT_EQ(current.palette[17], 0x00A0B0C0u);
}

// The converter plug-ins the tests load: tests/Convert beside the program.
std::string ConverterFolder() {
  char exe[4096] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  const std::string s = exe;
  return s.substr(0, s.rfind('/') + 1) + "Convert";
}

class AutFigManager : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { roGetFigManager()->LoadConverter(ConverterFolder().c_str(), 0, nullptr); }
  ManagedFigs figs;
  brask_test::ScratchDir dir{"brask-autfig"};
};

TEST_F(AutFigManager, ListsTheOpenDrawingsAndHandsOutTheirFigures) {
  Var manager = Create("AutRoFigManager");
  DispClient c(manager.Dispatch());
  const LONG base = c.Get("Count").Long();
  CRoFig* a = figs.Add(3);
  CRoFig* b = figs.Add(6);
  EXPECT_EQ(c.Get("Count").Long(), base + 2);
  roGetFigManager()->SetActive(b->GetNo());
  struct {
    LONG index;
    CRoFig* fig;
  } cases[] = {{LONG(roGetFigManager()->GetIndex(a)), a},
               {LONG(roGetFigManager()->GetIndex(b)), b},
               {-1, b},
               {base + 2, nullptr},
               {base + 100, nullptr}};
  for (const auto& k : cases) {
    Var got = c.Call("GetAt", {Var(k.index)});
    EXPECT_EQ(FigOf(got), k.fig) << k.index;
  }
  // The manager's figures are not the wrapper's: releasing it leaves them open.
  { Var f = c.Call("GetAt", {Var(LONG(roGetFigManager()->GetIndex(a)))}); }
  EXPECT_EQ(Records(a), 3);
  figs.Close(b);
  EXPECT_EQ(c.Call("GetAt", {Var(LONG(-1))}).Dispatch(), nullptr);  // no active drawing
}

TEST_F(AutFigManager, ConvertersByPositionAndByClassName) {
  Var manager = Create("AutRoFigManager");
  DispClient c(manager.Dispatch());
  const LONG count = c.Get("ConverterCount").Long();
  ASSERT_GE(count, 1);
  EXPECT_EQ(c.Call("GetAtConverter", {Var(count)}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetAtConverter", {Var(LONG(-1))}).Dispatch(), nullptr);
  EXPECT_NE(c.Call("GetAtConverter", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetConverter", {Var("crotesttcvconv")}).Dispatch(), nullptr);  // case counts
  EXPECT_EQ(c.Call("GetConverter", {Var("")}).Dispatch(), nullptr);
  Var conv = c.Call("GetConverter", {Var("CRoTestTcvConv")});
  ASSERT_NE(conv.Dispatch(), nullptr);
  DispClient v(conv.Dispatch());
  EXPECT_EQ(v.Get("ConverterName").Text(), "CRoTestTcvConv");
  EXPECT_EQ(v.Get("Comment").Text(), "Test drawing");
  EXPECT_EQ(v.Get("ExtType").Text(), ".tcv");
  EXPECT_EQ(v.Get("Support").Long(), 3);  // loads and saves, no settings dialog
  EXPECT_EQ(v.Call("GetProperty", {Var("SaveVerNo")}).Long(), 1);
  EXPECT_EQ(v.Call("SetProperty", {Var("SaveVerNo"), Var(LONG(3))}).Long(), 1);
  EXPECT_EQ(v.Call("GetProperty", {Var("SaveVerNo")}).Long(), 3);
  EXPECT_EQ(v.Call("SetProperty", {Var("Title"), Var("題名")}).Long(), 1);
  EXPECT_EQ(v.Call("GetProperty", {Var("Title")}).Text(), "題名");
  EXPECT_EQ(v.Call("SetProperty", {Var("SaveVerNo"), Var(1.5)}).Long(), 0);  // a type the parameter does not take
  EXPECT_EQ(v.Call("GetProperty", {Var("SaveVerNo")}).Long(), 3);
  // Unknown names: nothing stored, and said so.
  EXPECT_EQ(v.Call("SetProperty", {Var("NoSuchName"), Var(LONG(1))}).Long(), 0);
  EXPECT_EQ(v.Call("GetProperty", {Var("NoSuchName")}).v.vt, VT_EMPTY);
  EXPECT_EQ(v.Call("GetProperty", {Var("")}).v.vt, VT_EMPTY);
  v.Call("SetProperty", {Var("SaveVerNo"), Var(LONG(1))});
  // Unbound converter objects answer neutrally.
  Var unbound = Create("AutRoConverter");
  DispClient u(unbound.Dispatch());
  EXPECT_EQ(u.Get("Support").Long(), 0);
  EXPECT_EQ(u.Get("Comment").Text(), "");
  EXPECT_EQ(u.Call("GetProperty", {Var("SaveVerNo")}).v.vt, VT_EMPTY);
}

TEST_F(AutFigManager, LoadsAFileIntoAFigureThroughItsConverter) {
  const std::string path = dir.Path("two.tcv");
  std::ofstream(path) << "TCV1\n0 0 10 0\n0 0 0 10\n";
  Var manager = Create("AutRoFigManager");
  DispClient c(manager.Dispatch());
  Var fig = Create("AutRoFig");
  Var point = Create("AutPoint");
  // The application's wait cursor while a load or save runs.
  static std::vector<int> waits;
  waits.clear();
  brask_test::SetHostHook(&RoHostHooks::pfnWaitCursor, [](int begin) { waits.push_back(begin); });
  EXPECT_EQ(c.Call("DoLoad", {Var(""), Var(path.c_str()), Var::Disp(point.Dispatch())}).Long(), 0);
  EXPECT_EQ(Records(FigOf(fig)), 0);
  EXPECT_TRUE(waits.empty());
  EXPECT_EQ(c.Call("DoLoad", {Var(""), Var(path.c_str()), Var::Disp(fig.Dispatch())}).Long(), 1);
  EXPECT_EQ(Records(FigOf(fig)), 2);
  EXPECT_EQ(waits, (std::vector<int>{1, 0}));
  EXPECT_EQ(c.Call("DoLoad", {Var(""), Var(dir.Path("missing.tcv").c_str()), Var::Disp(fig.Dispatch())}).Long(), 0);
  // Saving through automation writes nothing.
  const std::string out = dir.Path("out.tcv");
  waits.clear();
  EXPECT_EQ(c.Call("DoSave", {Var(""), Var(out.c_str()), Var::Disp(fig.Dispatch())}).Long(), 0);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(waits, (std::vector<int>{1, 0}));
  brask_test::SetHostHook(&RoHostHooks::pfnWaitCursor, nullptr);
}

}  // namespace aut_fig_test
