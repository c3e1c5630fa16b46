// Tests kernel/automation/AutRoDtbCtrl.cpp, AutRoWorkDtb.cpp and
// AutRoProcCtrl.cpp: the record store set, work store, input store and edit
// operation objects as a script drives them through IDispatch, over drawings
// made by the kernel with several stores.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "DispatchClient.h"
#include "automation/AutRoCalc.h"
#include "automation/AutRoDtbCtrl.h"
#include "automation/AutRoDtbRecord.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoHatching.h"
#include "automation/AutRoSch.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoProcCtrl.h"
#include "automation/AutRoWorkDtb.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "database/RoWorkDtb.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/RoDimension.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

// One client reference on a wrapper, released at the end.
struct Ref {
  IDispatch* d = nullptr;
  Ref() = default;
  explicit Ref(IDispatch* taken) : d(taken) {}
  // A wrapper handed out as a member hands it out.
  explicit Ref(CCmdTarget* made) : d(brask::aut::HandOut(made)) {}
  // By script name, as a client's entry point makes it.
  explicit Ref(const char* name) : Ref(CAutRoCollection::CreateAutObject(name)) {}
  // The dispatch of a result, which the client then owns.
  static Ref From(Var& r) {
    Ref out(r.Dispatch());
    VariantInit(&r.v);
    return out;
  }
  Ref(Ref&& o) noexcept : d(o.d) { o.d = nullptr; }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (d != nullptr) d->Release();
  }
};

// A drawing with three stores: "STANDARD DTB" (number 0) with five lines,
// "SECOND" (1, the active store) with two lines, and "EMPTY" (2).
struct Drawing {
  std::unique_ptr<CRoFig> fig = std::make_unique<CRoFig>();
  CRoDtbCtrl* set = fig->GetDtbCtrl();
  int standard = set->FindName(DTBCTRL_STANDARD_NAME);
  int second = -1;
  int empty = -1;

  Drawing() {
    const DRect area{0, 0, 400, 400};
    fig->GetFigInt()->SetArea(&area, 0);
    second = set->Create("SECOND");
    empty = set->Create("EMPTY");
    {
      CRoUndoDisable off(fig.get());
      for (int i = 0; i < 5; ++i) Line(standard, 10.0 * i, 0, 10.0 * i, 50);
      Line(second, 100, 100, 200, 100);
      Line(second, 100, 100, 100, 300);
    }
    set->SetActiveDtbNo(second);
  }
  int Line(int store, double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return set->Write(store, 0, &l, nullptr);
  }
  int Count(int store) const { return set->GetRecordCount(store); }
  CRoUndoCtrl* Undo() const { return fig->GetUndoCtrl(); }
};

// A store set object over the drawing, as the figure object hands it out.
Ref StoreSet(Drawing& d) { return Ref(new CAutRoDtbCtrl(d.set)); }
// A figure object over the drawing, not owning it.
Ref FigObject(Drawing& d) { return Ref(new CAutRoFig(d.fig.get(), 0)); }

// The start points of the top-level lines of a store, in record order.
std::vector<DPoint> LineStarts(Drawing& d, int store) {
  std::vector<DPoint> out;
  for (DWORD a = 1; a <= DWORD(d.Count(store)); ++a) {
    CRoDtbRecord r;
    DtLine l{};
    if (d.set->Read(store, a, &r) >= 0 && !r.IsDelete() && r.IsLineType() && r.GetDtLine(&l)) out.push_back(l.start);
  }
  return out;
}

std::vector<LONG> Longs(const Var& r) {
  std::vector<LONG> out;
  if (r.v.vt != (VT_ARRAY | VT_VARIANT)) return out;
  LONG lb = 0, ub = -1;
  SafeArrayGetLBound(r.v.parray, 1, &lb);
  SafeArrayGetUBound(r.v.parray, 1, &ub);
  for (LONG i = lb; i <= ub; ++i) {
    VARIANT e;
    VariantInit(&e);
    SafeArrayGetElement(r.v.parray, &i, &e);
    out.push_back(e.vt == VT_I4 ? e.lVal : -999999);
    VariantClear(&e);
  }
  return out;
}

std::string NodeName(Drawing& d, int store, DWORD no) {
  CRoDtbRecord r;
  if (d.set->Read(store, no, &r) < 0 || !r.IsNodeType()) return "<none>";
  return r.GetDtNode();
}

// ---------------------------------------------------------------------------
// Script names, member ids and unbound objects

TEST(AutStore, ScriptNamesCreateTheirClassesAndMembersHaveTheirIds) {
  struct {
    const char* cls;
    const char* member;
    DISPID id;
  } cases[] = {
      {"AutRoDtbCtrl", "ObjTypeName", 1},     {"AutRoDtbCtrl", "IsExist", 2},
      {"AutRoDtbCtrl", "ReadRec", 5},         {"AutRoDtbCtrl", "Write", 8},
      {"AutRoDtbCtrl", "CreateWork", 10},     {"AutRoDtbCtrl", "RecordRect", 17},
      {"AutRoDtbCtrl", "ReadRecord", 18},     {"AutRoDtbCtrl", "GetDtbNo", 23},
      {"AutRoDtbCtrl", "SetDimTipScale", 30}, {"AutRoWorkDtb", "Condition", 2},
      {"AutRoWorkDtb", "Open", 6},            {"AutRoWorkDtb", "GetBaseLink", 9},
      {"AutRoWorkDtb", "Write", 12},          {"AutRoWorkDtb", "FindBaseLink", 21},
      {"AutRoInputDtb", "roWorkDtb", 2},      {"AutRoInputDtb", "DeletePointAll", 5},
      {"AutRoProcCtrl", "LayerMode", 2},      {"AutRoProcCtrl", "SetRote", 7},
      {"AutRoProcCtrl", "SetDataDbNo", 10},
  };
  for (const auto& k : cases) {
    Ref m(k.cls);
    ASSERT_NE(m.d, nullptr) << k.cls;
    DispClient c(m.d);
    EXPECT_EQ(c.Id(k.member), k.id) << k.cls << "." << k.member;
    EXPECT_EQ(c.Invoke(0, DISPATCH_PROPERTYGET).Text(), k.cls);
    CCmdTarget* t = CAutRoCollection::Find(m.d, nullptr);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->GetRuntimeClass()->m_lpszClassName, (std::string("C") + k.cls).c_str());
  }
}

TEST(AutStore, ObjectsMadeByNameAnswerTheirUnboundValues) {
  struct {
    const char* cls;
    const char* member;
    std::vector<Var> args;
    LONG expected;  // a dispatch result is expected empty
  } cases[] = {
      {"AutRoDtbCtrl", "IsExist", {Var("STANDARD DTB")}, -1},
      {"AutRoDtbCtrl", "StartUndoBlock", {Var("x")}, 0},
      {"AutRoDtbCtrl", "EndUndoBlock", {}, 0},
      {"AutRoDtbCtrl", "GetRecordCount", {Var(LONG(0))}, -1},
      {"AutRoDtbCtrl", "CreateWork", {Var(LONG(1)), Var(LONG(0)), Var("")}, -1},
      {"AutRoDtbCtrl", "Destroy", {Var(LONG(0))}, 0},
      {"AutRoDtbCtrl", "WriteNode", {Var(LONG(0)), Var("g"), Var(LONG(0))}, -1},
      {"AutRoDtbCtrl", "NodeBegin", {Var(LONG(0)), Var(LONG(1))}, -1},
      {"AutRoDtbCtrl", "RemoveAll", {Var(LONG(-1))}, 0},
      {"AutRoDtbCtrl", "WriteRecord", {Var(LONG(0)), Var::Disp(nullptr)}, -1},
      {"AutRoDtbCtrl", "DeleteRecord", {Var(LONG(0)), Var(LONG(1))}, 0},
      {"AutRoDtbCtrl", "UpdateRecord", {Var(LONG(0)), Var(LONG(1)), Var::Disp(nullptr)}, -1},
      {"AutRoDtbCtrl", "GetDtbNo", {Var("")}, -1},
      {"AutRoDtbCtrl", "Pack", {}, 0},
      {"AutRoDtbCtrl", "StopDisplay", {Var(LONG(0))}, 0},
      {"AutRoDtbCtrl", "StartDisplay", {Var(LONG(0))}, 0},
      {"AutRoWorkDtb", "Condition", {}, 1},
      {"AutRoWorkDtb", "ColorNo", {}, 0x10002},
      {"AutRoWorkDtb", "Order", {}, 6},
      {"AutRoWorkDtb", "GetCount", {}, 0},  // it owns a closed work store
      {"AutRoWorkDtb", "GetDtbNo", {}, -1},
      {"AutRoWorkDtb", "Open", {Var::Disp(nullptr), Var(LONG(6)), Var(LONG(1)), Var(LONG(0))}, -1},
      {"AutRoWorkDtb", "SetBaseLink", {Var(LONG(1)), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))}, 0},
      {"AutRoWorkDtb", "FindBaseLink", {Var(LONG(0)), Var(LONG(1))}, 0},
      {"AutRoInputDtb", "Add", {Var::Disp(nullptr), Var(LONG(0)), Var::Bool(false)}, -9},
      {"AutRoInputDtb", "Delete", {}, 0},
      {"AutRoInputDtb", "DeletePointAll", {}, 0},
      {"AutRoProcCtrl", "LayerMode", {}, 0},
      {"AutRoProcCtrl", "SetData", {Var::Disp(nullptr), Var(LONG(0))}, 0},
      {"AutRoProcCtrl", "Copy", {Var::Disp(nullptr), Var(LONG(0)), Var(LONG(1))}, -1},
      {"AutRoProcCtrl", "Move", {Var::Disp(nullptr), Var(LONG(0))}, -1},
  };
  for (const auto& k : cases) {
    Ref m(k.cls);
    DispClient c(m.d);
    Var r = c.Call(k.member, k.args);
    EXPECT_EQ(c.hr, S_OK) << k.cls << "." << k.member;
    EXPECT_EQ(r.Long(), k.expected) << k.cls << "." << k.member;
  }
  struct {
    const char* member;
    std::vector<Var> args;
  } handOut[] = {{"ReadRec", {Var(LONG(0)), Var(LONG(1))}},
                 {"ReadRecord", {Var(LONG(0)), Var(LONG(1))}},
                 {"GetRecordRect", {Var(LONG(0)), Var(LONG(0)), Var(LONG(0)), Var(LONG(-1))}}};
  for (const auto& k : handOut) {
    Ref s("AutRoDtbCtrl");
    DispClient c(s.d);
    Var r = c.Call(k.member, k.args);
    EXPECT_EQ(r.v.vt, VT_DISPATCH) << k.member;
    EXPECT_EQ(r.Dispatch(), nullptr) << k.member;
  }
  Ref s("AutRoDtbCtrl");
  DispClient c(s.d);
  EXPECT_EQ(c.Call("GetFatherUnionInfo", {Var(LONG(0)), Var(LONG(1))}).v.vt, VT_EMPTY);
  Ref in("AutRoInputDtb");
  DispClient i(in.d);
  EXPECT_EQ(i.Get("roWorkDtb").Dispatch(), nullptr);
}

// ---------------------------------------------------------------------------
// The store set over a drawing with several stores

TEST(AutStoreSet, StoreNumbersFollowTheTableNegativeMeansTheActiveStore) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  struct {
    const char* member;
    std::vector<Var> args;
    LONG expected;
  } cases[] = {
      {"GetRecordCount", {Var(LONG(0))}, 5},
      {"GetRecordCount", {Var(LONG(-1))}, 2},  // the active store, "SECOND"
      {"GetRecordCount", {Var(LONG(INT_MIN))}, 2},
      {"GetRecordCount", {Var(LONG(2))}, 0},
      {"GetRecordCount", {Var(LONG(3))}, -1},
      {"GetRecordCount", {Var(LONG(INT_MAX))}, -1},
      {"GetDtbNo", {Var("")}, 0},
      {"GetDtbNo", {Var("SECOND")}, 1},
      {"GetDtbNo", {Var("second")}, -1},
      {"IsExist", {Var("")}, -1},
      {"IsExist", {Var("EMPTY")}, 2},
      {"NodeBegin", {Var(LONG(7)), Var(LONG(1))}, -1},
      {"NodeEnd", {Var(LONG(7)), Var(LONG(1))}, 0},
      {"StartDisplay", {Var(LONG(9))}, 0},
      {"InsertLink", {Var(LONG(9)), Var(LONG(1)), Var(LONG(0)), Var(LONG(2))}, 0},
  };
  for (const auto& k : cases) {
    Var r = c.Call(k.member, k.args);
    EXPECT_EQ(r.Long(), k.expected) << k.member << " " << k.args[0].Long();
  }
  // The same members by DISPID.
  EXPECT_EQ(c.Invoke(7, DISPATCH_METHOD, {Var(LONG(0))}).Long(), 5);
  EXPECT_EQ(c.Invoke(23, DISPATCH_METHOD, {Var("EMPTY")}).Long(), 2);
  EXPECT_EQ(c.Invoke(1, DISPATCH_PROPERTYGET).Text(), "AutRoDtbCtrl");
  // Hidden once: a second StopDisplay finds the bit set.
  EXPECT_EQ(c.Call("StopDisplay", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(c.Call("StopDisplay", {Var(LONG(1))}).Long(), 0);
  EXPECT_NE(d.set->GetPtr(d.second)->GetCondition() & 0x2000, 0u);
  EXPECT_EQ(c.Call("StartDisplay", {Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(d.set->GetPtr(d.second)->GetCondition() & 0x2000, 0u);
}

TEST(AutStoreSet, DestroyTakesTheActiveStoreRemoveAllEveryStore) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const LONG work = c.Call("CreateWork", {Var(LONG(1)), Var(LONG(0)), Var("")}).Long();
  ASSERT_GT(work, d.empty);
  EXPECT_NE(d.set->GetPtr(work)->GetCondition() & 0x100, 0u);  // a work store
  const LONG mine = c.Call("CreateWork", {Var(LONG(1)), Var(LONG(0)), Var("MINE")}).Long();
  ASSERT_GT(mine, work);
  EXPECT_EQ(c.Call("IsExist", {Var("MINE 0")}).Long(), mine);
  EXPECT_EQ(c.Call("Destroy", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(d.set->GetPtr(d.second), nullptr);
  EXPECT_NE(d.set->GetPtr(d.standard), nullptr);
  EXPECT_NE(d.set->GetPtr(d.empty), nullptr);
  EXPECT_EQ(c.Call("Destroy", {Var(LONG(d.second))}).Long(), 0);
  // Emptying one store keeps it; a negative number drops every store.
  EXPECT_EQ(c.Call("RemoveAll", {Var(LONG(0))}).Long(), 1);
  EXPECT_EQ(d.Count(d.standard), 0);
  EXPECT_EQ(c.Call("RemoveAll", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(d.set->GetNextDtbNo(-1), -1);
  EXPECT_EQ(c.Call("GetRecordCount", {Var(LONG(-1))}).Long(), -1);
}

TEST(AutStoreSet, WriteNodeMakesItsPathByTheSeparatorsItHolds) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  struct {
    const char* name;
    LONG store;
    int into;
    const char* path;
  } cases[] = {
      {"PARTS", -1, d.second, "BaseModule::Group::PARTS"},
      {"Symbol::BOLT", 0, d.standard, "BaseModule::Symbol::BOLT"},
      {"BaseModule::Symbol::NUT", 2, d.empty, "BaseModule::Symbol::NUT"},
      {"", -1, d.second, "BaseModule::Group::"},
  };
  for (const auto& k : cases) {
    const LONG n = c.Call("WriteNode", {Var(k.store), Var(k.name), Var(LONG(0))}).Long();
    ASSERT_GT(n, 0) << k.name;
    EXPECT_EQ(NodeName(d, k.into, DWORD(n)), k.path) << k.name;
  }
  // No store, or a path too long for its buffer: nothing written.
  EXPECT_LT(c.Call("WriteNode", {Var(LONG(8)), Var("X"), Var(LONG(0))}).Long(), 0);
  const std::string longName = "A::B::" + std::string(506, 'x');
  EXPECT_LT(c.Call("WriteNode", {Var(LONG(0)), Var(longName.c_str()), Var(LONG(0))}).Long(), 0);
  const std::string fits = "A::B::" + std::string(505, 'x');
  const LONG n = c.Call("WriteNode", {Var(LONG(0)), Var(fits.c_str()), Var(LONG(0))}).Long();
  ASSERT_GT(n, 0);
  EXPECT_EQ(NodeName(d, d.standard, DWORD(n)), fits);
}

TEST(AutStoreSet, NodesOpenedAndLinkedThroughTheObject) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const LONG node = c.Call("WriteNode", {Var(LONG(2)), Var("G"), Var(LONG(0))}).Long();
  ASSERT_EQ(node, 1);
  EXPECT_GE(c.Call("NodeBegin", {Var(LONG(2)), Var(node)}).Long(), 0);
  const int member = d.Line(d.empty, 0, 0, 5, 5);
  EXPECT_EQ(c.Call("NodeEnd", {Var(LONG(2)), Var(LONG(1))}).Long(), 1);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.empty, DWORD(member), &r), 0);
  EXPECT_EQ(r.GetLinkFather(), DWORD(node));
  // A record written outside joins the chain behind the first member.
  const int outside = d.Line(d.empty, 9, 9, 8, 8);
  EXPECT_EQ(c.Call("InsertLink", {Var(LONG(2)), Var(node), Var(LONG(member)), Var(LONG(outside))}).Long(), 1);
  ASSERT_GE(d.set->Read(d.empty, DWORD(outside), &r), 0);
  EXPECT_EQ(r.GetLinkFather(), DWORD(node));
}

TEST(AutStoreSet, UnionInfoComesFromTheFathers) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  DWORD unionNo = 0;
  ASSERT_GE(d.set->WriteUnionNodeBegin(d.empty, 0, "Union::U", 3, 5, 0, &unionNo), 0);
  const int inner = d.Line(d.empty, 0, 0, 1, 1);
  d.set->NodeEnd(d.empty, 1);
  const int outside = d.Line(d.empty, 2, 2, 3, 3);
  EXPECT_EQ(Longs(c.Call("GetFatherUnionInfo", {Var(LONG(2)), Var(LONG(inner))})),
            (std::vector<LONG>{65535, 3, 5, -1}));
  EXPECT_EQ(c.Call("GetFatherUnionInfo", {Var(LONG(2)), Var(LONG(outside))}).v.vt, VT_EMPTY);
  EXPECT_EQ(c.Call("GetFatherUnionInfo", {Var(LONG(-1)), Var(LONG(inner))}).v.vt, VT_EMPTY);  // "SECOND"
}

TEST(AutStoreSet, RecordsResolvedOneByOneOrWholeStores) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const LONG node = c.Call("WriteNode", {Var(LONG(2)), Var("G"), Var(LONG(0))}).Long();
  c.Call("NodeBegin", {Var(LONG(2)), Var(node)});
  const int member = d.Line(d.empty, 0, 0, 1, 1);
  c.Call("NodeEnd", {Var(LONG(2)), Var(LONG(1))});
  // Placed in place under the placement of their fathers.
  EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(2)), Var(LONG(member))}).Long(), 1);
  EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(2)), Var(node)}).Long(), 1);
  EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(2)), Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(-1)), Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(d.Count(d.empty), 2);
  EXPECT_EQ(d.Count(d.second), 2);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.empty, DWORD(member), &r), 0);
  EXPECT_EQ(r.GetLinkFather(), DWORD(node));
  // A deleted record is not placed.
  EXPECT_EQ(c.Call("DeleteRecord", {Var(LONG(0)), Var(LONG(3))}).Long(), 1);
  EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(0)), Var(LONG(3))}).Long(), 0);
}

// A dimension node with one tip-arrow line of tip scales 2 and 3, written
// into the store (inside whatever node is open there); its number.
int WriteDimension(Drawing& d, int store) {
  DimInfo info{};
  d.fig->GetFigInt()->GetDimInfo(&info);
  CRoDimension dim(d.fig.get());
  dim.SetDimInfo(&info);
  auto* arrow = new CRoDimTipArrow(d.fig.get());
  arrow->SetLine(DPoint{0, 0}, DPoint{20, 0}, 0);
  arrow->SetTip(1, 1);
  arrow->SetScaleTip(2.0, 3.0, 1);
  dim.AddEntTail(arrow, 1);
  return dim.Write(d.set, store, 0);
}

// The tip scales of the dimension's arrow as stored.
std::pair<double, double> TipScales(Drawing& d, int store, int no) {
  CRoDimension back(d.fig.get());
  if (back.Read(d.set, store, DWORD(no)) < 0) return {-1, -1};
  auto* a = dynamic_cast<CRoDimTipArrow*>(back.GetEntTail());
  if (a == nullptr) return {-1, -1};
  return {a->GetScaleTips(), a->GetScaleTipe()};
}

TEST(AutStoreSet, DimensionTipsScaledOnceEachAlsoInsideGroups) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const int loose = WriteDimension(d, d.empty);
  ASSERT_GT(loose, 0);
  const LONG group = c.Call("WriteNode", {Var(LONG(2)), Var("G"), Var(LONG(0))}).Long();
  c.Call("NodeBegin", {Var(LONG(2)), Var(group)});
  const int grouped = WriteDimension(d, d.empty);
  c.Call("NodeEnd", {Var(LONG(2)), Var(LONG(1))});
  ASSERT_GT(grouped, 0);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.empty, DWORD(grouped), &r), 0);
  ASSERT_EQ(r.GetLinkFather(), DWORD(group));
  using Scales = std::pair<double, double>;
  // Zero and negative scales change nothing.
  for (double bad : {0.0, -1.0, 1e-12}) c.Call("SetDimTipScale", {Var(LONG(2)), Var(LONG(0)), Var(bad), Var(LONG(1))});
  EXPECT_EQ(TipScales(d, d.empty, loose), Scales(2.0, 3.0));
  // Multiplied (bInc) over the whole store: each dimension once.
  c.Call("SetDimTipScale", {Var(LONG(2)), Var(LONG(0)), Var(2.0), Var(LONG(1))});
  EXPECT_EQ(TipScales(d, d.empty, loose), Scales(4.0, 6.0));
  EXPECT_EQ(TipScales(d, d.empty, grouped), Scales(4.0, 6.0));
  // Set (not bInc) on the dimension holding one of its records.
  ASSERT_GE(d.set->Read(d.empty, DWORD(grouped), &r), 0);
  const LONG member = LONG(r.GetLinkChild());
  ASSERT_GT(member, 0);
  c.Call("SetDimTipScale", {Var(LONG(2)), Var(member), Var(1.5), Var(LONG(0))});
  EXPECT_EQ(TipScales(d, d.empty, grouped), Scales(1.5, 1.5));
  EXPECT_EQ(TipScales(d, d.empty, loose), Scales(4.0, 6.0));
}

TEST(AutStoreSet, HostileRecordNumbersAreRefused) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const LONG bad[] = {0, -1, -5, 6, 1000000, INT_MAX, INT_MIN};
  for (LONG n : bad) {
    EXPECT_EQ(c.Call("ReadRecord", {Var(LONG(0)), Var(n)}).Dispatch(), nullptr) << n;
    EXPECT_EQ(c.Call("ReadRec", {Var(LONG(0)), Var(n)}).Dispatch(), nullptr) << n;
    EXPECT_EQ(c.Call("DeleteRecord", {Var(LONG(0)), Var(n)}).Long(), 0) << n;
    EXPECT_EQ(c.Call("GetFatherUnionInfo", {Var(LONG(0)), Var(n)}).v.vt, VT_EMPTY) << n;
    EXPECT_EQ(c.Call("InsertLink", {Var(LONG(0)), Var(n), Var(LONG(0)), Var(LONG(2))}).Long(), 0) << n;
    EXPECT_EQ(c.Call("InsertLink", {Var(LONG(0)), Var(LONG(1)), Var(LONG(0)), Var(n)}).Long(), 0) << n;
    if (n >= 0) {
      EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(0)), Var(n)}).Long(), 0) << n;
      EXPECT_EQ(c.Call("ReleaseRecord", {Var(LONG(0)), Var(n)}).Long(), 0) << n;
    }
    c.Call("SetDimTipScale", {Var(LONG(0)), Var(n), Var(2.0), Var(LONG(0))});
    EXPECT_EQ(c.hr, S_OK);
  }
  EXPECT_EQ(d.Count(d.standard), 5);
  // Whole-store walks over a store that does not exist.
  EXPECT_EQ(c.Call("ResolveRecord", {Var(LONG(5)), Var(LONG(-1))}).Long(), 0);
  EXPECT_EQ(c.Call("ReleaseRecord", {Var(LONG(5)), Var(LONG(-1))}).Long(), 0);
  EXPECT_EQ(c.Call("ReleaseRecord", {Var(LONG(0)), Var(LONG(-1))}).Long(), 1);
}

TEST(AutStoreSet, RecordRectCoversTheStoreThroughTheTypeMask) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  struct {
    LONG store;
    LONG etype;
    bool found;
    DRect rect;
  } cases[] = {
      {0, 0xFFFF, true, {0, 0, 40, 50}},
      {-1, 0x2, true, {100, 100, 200, 300}},
      {1, 0x1, false, {}},  // no points
      {2, 0xFFFF, false, {}},
      {7, 0xFFFF, false, {}},
  };
  for (const auto& k : cases) {
    for (const char* m : {"GetRecordRect", "RecordRect"}) {
      Var r = c.Call(m, {Var(k.store), Var(LONG(0)), Var(LONG(0)), Var(k.etype)});
      ASSERT_EQ(c.hr, S_OK);
      if (!k.found) {
        EXPECT_EQ(r.Dispatch(), nullptr) << k.store;
        continue;
      }
      Ref rect = Ref::From(r);
      auto* w = brask::aut::Arg<CAutRoDRect>(rect.d);
      ASSERT_NE(w, nullptr) << k.store;
      EXPECT_DOUBLE_EQ(w->pGetData()->minX, k.rect.minX);
      EXPECT_DOUBLE_EQ(w->pGetData()->minY, k.rect.minY);
      EXPECT_DOUBLE_EQ(w->pGetData()->maxX, k.rect.maxX);
      EXPECT_DOUBLE_EQ(w->pGetData()->maxY, k.rect.maxY);
    }
  }
}

TEST(AutStoreSet, RecordRectHandsTheLayerScaleFlagOnAsTheMode) {
  Drawing d;
  CRoLayer layer;
  layer.SetName("L3");
  layer.SetScale(2, 1, 2, 1);
  layer.SetCondition(2);
  ASSERT_GE(d.fig->GetLayerCtrl()->Add(layer, 3), 0);
  const DtLine l{{10, 10}, {60, 30}};
  ASSERT_GT(d.set->Write(d.empty, 3, &l, nullptr), 0);
  Ref s = StoreSet(d);
  DispClient c(s.d);
  struct {
    LONG flag;
    DRect rect;
  } cases[] = {
      {0, {10, 10, 60, 30}},   // mode 0: the layer scale is left out
      {1, {20, 20, 120, 60}},  // mode 1: the line as its layer scales it
  };
  for (const auto& k : cases) {
    for (const char* m : {"GetRecordRect", "RecordRect"}) {
      Var v = c.Call(m, {Var(LONG(d.empty)), Var(LONG(0)), Var(k.flag), Var(LONG(0xFFFF))});
      ASSERT_EQ(c.hr, S_OK);
      Ref rect = Ref::From(v);
      auto* w = brask::aut::Arg<CAutRoDRect>(rect.d);
      ASSERT_NE(w, nullptr) << m << " " << k.flag;
      EXPECT_DOUBLE_EQ(w->pGetData()->minX, k.rect.minX) << m << " " << k.flag;
      EXPECT_DOUBLE_EQ(w->pGetData()->minY, k.rect.minY) << m << " " << k.flag;
      EXPECT_DOUBLE_EQ(w->pGetData()->maxX, k.rect.maxX) << m << " " << k.flag;
      EXPECT_DOUBLE_EQ(w->pGetData()->maxY, k.rect.maxY) << m << " " << k.flag;
    }
  }
}

TEST(AutStoreSet, RecordRectLeavesGroupsOutUnlessTheMaskTakesNodes) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  d.Line(d.empty, 0, 0, 10, 10);
  const LONG group = c.Call("WriteNode", {Var(LONG(2)), Var("G"), Var(LONG(0))}).Long();
  ASSERT_GT(group, 0);
  c.Call("NodeBegin", {Var(LONG(2)), Var(group)});
  const int member = d.Line(d.empty, 100, 100, 300, 200);
  c.Call("NodeEnd", {Var(LONG(2)), Var(LONG(1))});
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.empty, DWORD(member), &r), 0);
  ASSERT_EQ(r.GetLinkFather(), DWORD(group));
  struct {
    LONG etype;
    DRect rect;
  } cases[] = {
      {0x2, {0, 0, 10, 10}},              // the group's line is a node member, not a line of the store
      {0x1002, {0, 0, 300, 200}},         // with nodes the group counts, measured once
      {LONG(0xFFFF), {0, 0, 300, 200}},
  };
  for (const auto& k : cases) {
    Var v = c.Call("GetRecordRect", {Var(LONG(2)), Var(LONG(0)), Var(LONG(0)), Var(k.etype)});
    Ref rect = Ref::From(v);
    auto* w = brask::aut::Arg<CAutRoDRect>(rect.d);
    ASSERT_NE(w, nullptr) << k.etype;
    EXPECT_DOUBLE_EQ(w->pGetData()->minX, k.rect.minX) << k.etype;
    EXPECT_DOUBLE_EQ(w->pGetData()->minY, k.rect.minY) << k.etype;
    EXPECT_DOUBLE_EQ(w->pGetData()->maxX, k.rect.maxX) << k.etype;
    EXPECT_DOUBLE_EQ(w->pGetData()->maxY, k.rect.maxY) << k.etype;
  }
}

TEST(AutStoreSet, AnUndoBlockFramesTheScriptsChanges) {
  Drawing d;
  CRoUndoCtrl* undo = d.Undo();
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->IsEnable());
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const int blocks = undo->GetBlockCount();
  EXPECT_EQ(c.Call("StartUndoBlock", {Var("スクリプト")}).Long(), 1);
  const LONG node = c.Call("WriteNode", {Var(LONG(0)), Var("G"), Var(LONG(0))}).Long();
  EXPECT_GT(node, 0);
  EXPECT_EQ(c.Call("DeleteRecord", {Var(LONG(0)), Var(LONG(2))}).Long(), 1);
  EXPECT_EQ(c.Call("DeleteRecord", {Var(LONG(-1)), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(c.Call("EndUndoBlock").Long(), 1);
  ASSERT_EQ(undo->GetBlockCount(), blocks + 1);
  EXPECT_STREQ(undo->GetLabel(blocks), "スクリプト");
  undo->DoUndo(0);
  EXPECT_EQ(d.Count(d.standard), 5);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.standard, 2, &r), 0);
  EXPECT_FALSE(r.IsDelete());
  ASSERT_GE(d.set->Read(d.second, 1, &r), 0);
  EXPECT_FALSE(r.IsDelete());
  undo->DoRedo(0);
  EXPECT_EQ(d.Count(d.standard), 6);
  undo->DoUndo(0);
  // A new block drops the redo blocks; an empty one is dropped itself.
  EXPECT_EQ(c.Call("StartUndoBlock", {Var("nothing")}).Long(), 1);
  EXPECT_EQ(c.Call("EndUndoBlock").Long(), 1);
  EXPECT_EQ(undo->CanRedo(), 0);
  EXPECT_EQ(undo->GetBlockCount(), blocks);
}

TEST(AutStoreSet, PackRenumbersAndResetsTheUndoHistory) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  EXPECT_EQ(c.Call("DeleteRecord", {Var(LONG(0)), Var(LONG(1))}).Long(), 1);
  d.set->EndUndoBlock(nullptr);
  EXPECT_GT(d.Undo()->GetBlockCount(), 0);
  EXPECT_EQ(c.Call("Pack").Long(), 1);
  EXPECT_EQ(d.Count(d.standard), 4);
  EXPECT_EQ(d.Undo()->GetBlockCount(), 0);
}

TEST(AutStoreSet, CreateNewRecAcceptsEveryScriptName) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  const size_t live = CAutRoCollection::GetLiveCount();
  {
    Var r = c.Call("CreateNewRec", {Var("AutRoDtLine")});
    Ref line = Ref::From(r);
    ASSERT_NE(line.d, nullptr);
    EXPECT_NE(brask::aut::Arg<CAutRoDtLine>(line.d), nullptr);
    EXPECT_EQ(CAutRoCollection::GetLiveCount(), live + 1);
    EXPECT_EQ(c.Call("CreateNewRec", {Var("autrodtline")}).Dispatch(), nullptr);
    EXPECT_EQ(c.Call("CreateNewRec", {Var("")}).Dispatch(), nullptr);
    // A geometry object is no record: nothing is written.
    EXPECT_EQ(c.Call("WriteRecord", {Var(LONG(0)), Var::Disp(line.d)}).Long(), -1);
    EXPECT_EQ(c.Call("UpdateRecord", {Var(LONG(0)), Var(LONG(1)), Var::Disp(line.d)}).Long(), -1);
    Var sp = c.Call("CreateNewRec", {Var("AutRoDtSpline")});
    Ref spline = Ref::From(sp);
    EXPECT_EQ(c.Call("Write", {Var(LONG(0)), Var::Disp(spline.d)}).Long(), -1);
  }
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  EXPECT_EQ(d.Count(d.standard), 5);
}

// ---------------------------------------------------------------------------
// Records through the store set

// The head of a record object, read by name.
LONG HeadValue(IDispatch* record, const char* prop) {
  DispClient r(record);
  Var hv = r.Get("Head");
  Ref head = Ref::From(hv);
  DispClient h(head.d);
  return h.Get(prop).Long();
}

TEST(AutStoreRecords, ReadRecordHandsOutACopyWithItsStoreAndNumber) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  struct {
    LONG store;
    LONG no;
    LONG dtbNo;
  } cases[] = {{0, 3, 0}, {-1, 2, 1}, {1, 1, 1}};
  for (const auto& k : cases) {
    Var rv = c.Call("ReadRecord", {Var(k.store), Var(k.no)});
    Ref rec = Ref::From(rv);
    ASSERT_NE(rec.d, nullptr) << k.store << "/" << k.no;
    EXPECT_EQ(HeadValue(rec.d, "Etype"), 2);
    EXPECT_EQ(HeadValue(rec.d, "DtbNo"), k.dtbNo);
    EXPECT_EQ(HeadValue(rec.d, "ElemNo"), k.no);
    // A copy: changing it changes nothing in the store.
    auto* w = brask::aut::Arg<CAutRoDtbRecord>(rec.d);
    ASSERT_NE(w, nullptr);
    w->GetData()->SetLayNo(7);
    CRoDtbRecord stored;
    ASSERT_GE(d.set->Read(int(k.dtbNo), DWORD(k.no), &stored), 0);
    EXPECT_EQ(stored.GetLayNo(), 0);
  }
}

TEST(AutStoreRecords, ReadRecFiltersDeletedAndHiddenRecordsByOption) {
  Drawing d;
  ASSERT_EQ(d.set->Delete(d.standard, 2), 1);
  CRoDtbRecord hidden;
  ASSERT_GE(d.set->Read(d.standard, 4, &hidden), 0);
  hidden.ConditionON(DTB_COND_NODISP);
  ASSERT_GT(d.set->Update(d.standard, 4, hidden), 0);
  Ref s = StoreSet(d);
  DispClient c(s.d);
  Var byRef;
  Var inner(LONG(3));
  byRef.v.vt = VT_BYREF | VT_VARIANT;
  byRef.v.pvarVal = &inner.v;
  const Var none = Var::Missing();
  struct {
    LONG no;
    Var option;
    bool given;
  } cases[] = {
      {2, Var(LONG(0)), false},      {2, Var(LONG(1)), true},  {2, Var(LONG(2)), false},
      {2, Var(LONG(3)), true},       {2, none, false},         {2, Var("1"), true},
      {2, Var("x"), false},          {4, Var(LONG(0)), false}, {4, Var(LONG(1)), false},
      {4, Var(LONG(2)), true},       {4, Var::I2(3), true},    {3, Var(LONG(0)), true},
      {3, Var(LONG(-1)), true},      {2, Var(2.0), false},     {2, Var(LONG(-2)), false},
      {4, Var(LONG(-3)), false},     {2, Var(LONG(-1)), true},
  };
  for (const auto& k : cases) {
    Var r = c.Call("ReadRec", {Var(LONG(0)), Var(k.no), k.option});
    EXPECT_EQ(c.hr, S_OK);
    EXPECT_EQ(r.Dispatch() != nullptr, k.given) << k.no << " option " << k.option.Long();
  }
  Var two = c.Call("ReadRec", {Var(LONG(0)), Var(LONG(2))});  // the option left out
  EXPECT_EQ(two.Dispatch(), nullptr);
  Var refd = c.Call("ReadRec", {Var(LONG(0)), Var(LONG(2)), byRef});
  EXPECT_NE(refd.Dispatch(), nullptr);
  VariantInit(&byRef.v);  // it points into inner, which frees itself
  // ReadRecord reads without a filter.
  EXPECT_NE(c.Call("ReadRecord", {Var(LONG(0)), Var(LONG(2))}).Dispatch(), nullptr);
  EXPECT_NE(c.Call("ReadRecord", {Var(LONG(0)), Var(LONG(4))}).Dispatch(), nullptr);
}

TEST(AutStoreRecords, ReadWriteAddDeleteInOneUndoBlockUndoneWhole) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  CRoUndoCtrl* undo = d.Undo();
  const int blocks = undo->GetBlockCount();
  ASSERT_EQ(c.Call("StartUndoBlock", {Var("edit")}).Long(), 1);
  // Read, change the layer through the head view, write back in place.
  Var rv = c.Call("ReadRecord", {Var(LONG(0)), Var(LONG(1))});
  Ref rec = Ref::From(rv);
  {
    DispClient r(rec.d);
    Var hv = r.Get("Head");
    Ref head = Ref::From(hv);
    DispClient h(head.d);
    ASSERT_EQ(h.Put("LayNo", Var(LONG(4))), S_OK);
  }
  EXPECT_GT(c.Call("UpdateRecord", {Var(LONG(0)), Var(LONG(1)), Var::Disp(rec.d)}).Long(), 0);
  // The same record added to the active store and to store 2.
  const LONG added = c.Call("WriteRecord", {Var(LONG(-1)), Var::Disp(rec.d)}).Long();
  EXPECT_EQ(added, 3);
  EXPECT_EQ(c.Call("Write", {Var(LONG(2)), Var::Disp(rec.d)}).Long(), 1);
  // A new record made by name, given a line.
  Var nv = c.Call("CreateNewRec", {Var("AutRoDtbRecord")});
  Ref fresh = Ref::From(nv);
  auto* fw = brask::aut::Arg<CAutRoDtbRecord>(fresh.d);
  ASSERT_NE(fw, nullptr);
  const DtLine l{{1, 1}, {2, 2}};
  fw->GetData()->SetDtLine(&l);
  EXPECT_EQ(c.Call("WriteRecord", {Var(LONG(0)), Var::Disp(fresh.d)}).Long(), 6);
  EXPECT_EQ(c.Call("DeleteRecord", {Var(LONG(0)), Var(LONG(5))}).Long(), 1);
  EXPECT_EQ(c.Call("Update", {Var(LONG(0)), Var(LONG(5)), Var::Disp(fresh.d)}).Long() > 0, true);
  ASSERT_EQ(c.Call("EndUndoBlock").Long(), 1);
  ASSERT_EQ(undo->GetBlockCount(), blocks + 1);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.standard, 1, &r), 0);
  EXPECT_EQ(r.GetLayNo(), 4);
  EXPECT_EQ(d.Count(d.second), 3);
  EXPECT_EQ(d.Count(d.empty), 1);
  undo->DoUndo(0);
  ASSERT_GE(d.set->Read(d.standard, 1, &r), 0);
  EXPECT_EQ(r.GetLayNo(), 0);
  EXPECT_EQ(d.Count(d.standard), 5);
  EXPECT_EQ(d.Count(d.second), 2);
  EXPECT_EQ(d.Count(d.empty), 0);
  ASSERT_GE(d.set->Read(d.standard, 5, &r), 0);
  EXPECT_FALSE(r.IsDelete());
  EXPECT_TRUE(r.IsLineType());
  undo->DoRedo(0);
  EXPECT_EQ(d.Count(d.standard), 6);
  EXPECT_EQ(d.Count(d.second), 3);
}

TEST(AutStoreRecords, HatchingObjectsBuiltIntoAStore) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  Ref h("AutRoDtHatching");
  DispClient hc(h.d);
  const DPoint sq[5] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    Ref side(brask::aut::NewDetached<CAutRoDtLine>(DtLine{sq[i], sq[i + 1]}));
    ASSERT_EQ(hc.Call("AddLoop", {Var::Disp(side.d), Var(LONG(-1)), Var(LONG(-1))}).Long(), 1);
  }
  hc.Call("AddLoop", {Var(), Var(LONG(-1)), Var(LONG(-1))});
  EXPECT_EQ(c.Call("WriteRecord", {Var(LONG(9)), Var::Disp(h.d)}).Long(), -1);
  EXPECT_EQ(d.Count(d.empty), 0);
  EXPECT_GT(c.Call("WriteRecord", {Var(LONG(2)), Var::Disp(h.d)}).Long(), 0);
  EXPECT_GT(d.Count(d.empty), 0);
  CRoDtbRecord first;
  ASSERT_GE(d.set->Read(d.empty, 1, &first), 0);
  EXPECT_TRUE(first.IsNodeType());
  // A hatching of no record updates nothing.
  EXPECT_EQ(c.Call("UpdateRecord", {Var(LONG(2)), Var(LONG(1)), Var::Disp(h.d)}).Long(), 0);
}

TEST(AutStoreRecords, RecordsGoNowhereOutsideTheStoreTable) {
  Drawing d;
  Ref s = StoreSet(d);
  DispClient c(s.d);
  Var rv = c.Call("ReadRecord", {Var(LONG(0)), Var(LONG(1))});
  Ref rec = Ref::From(rv);
  for (LONG store : {3L, 31L, 1000L, long(INT_MAX), 0x10000L}) {
    EXPECT_EQ(c.Call("WriteRecord", {Var(store), Var::Disp(rec.d)}).Long(), -1) << store;
    EXPECT_EQ(c.Call("UpdateRecord", {Var(store), Var(LONG(1)), Var::Disp(rec.d)}).Long(), -1) << store;
  }
  for (LONG no : {0L, -1L, 6L, long(INT_MAX), long(INT_MIN)})
    EXPECT_EQ(c.Call("UpdateRecord", {Var(LONG(0)), Var(no), Var::Disp(rec.d)}).Long(), -1) << no;
  // A picture object without a picture.
  Ref pic("AutRoDtPicture");
  EXPECT_EQ(c.Call("WriteRecord", {Var(LONG(0)), Var::Disp(pic.d)}).Long(), -9);
  EXPECT_EQ(c.Call("UpdateRecord", {Var(LONG(0)), Var(LONG(1)), Var::Disp(pic.d)}).Long(), -1);
  EXPECT_EQ(d.Count(d.standard), 5);
  EXPECT_EQ(d.Count(d.empty), 0);
}

// ---------------------------------------------------------------------------
// Lifetime: owners, closed drawings

TEST(AutStoreLifetime, TheStoreSetKeepsTheWrapperOfItsDrawingAlive) {
  Drawing d;
  Ref owner("AutRoCalc");  // any wrapper standing for the drawing's owner
  CCmdTarget* ownerTarget = CAutRoCollection::Find(owner.d, nullptr);
  Ref s(new CAutRoDtbCtrl(d.set, ownerTarget));
  const size_t live = CAutRoCollection::GetLiveCount();
  owner.d->Release();
  owner.d = nullptr;
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);  // still held
  DispClient c(s.d);
  EXPECT_EQ(c.Call("GetRecordCount", {Var(LONG(0))}).Long(), 5);
  s.d->Release();
  s.d = nullptr;
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), live - 2);
}

TEST(AutStoreLifetime, ObjectsOfAClosedDrawingAnswerTheirNeutralValues) {
  auto d = std::make_unique<Drawing>();
  Ref s = StoreSet(*d);
  auto* work = new CRoWorkDtb();
  ASSERT_GE(work->Open(d->fig.get(), 6, 1, 0), 0);
  ASSERT_GT(work->Write(0, 1, 0), 0);
  Ref w(new CAutRoWorkDtb(work, TRUE));
  Ref p("AutRoProcCtrl");
  DispClient pc(p.d);
  ASSERT_EQ(pc.Call("SetData", {Var::Disp(w.d), Var(LONG(0))}).Long(), 1);
  d.reset();  // the drawing closes
  DispClient c(s.d);
  EXPECT_EQ(c.Call("GetRecordCount", {Var(LONG(0))}).Long(), -1);
  EXPECT_EQ(c.Call("ReadRecord", {Var(LONG(0)), Var(LONG(1))}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("WriteNode", {Var(LONG(0)), Var("G"), Var(LONG(0))}).Long(), -1);
  EXPECT_EQ(c.Call("StartUndoBlock", {Var("x")}).Long(), 0);
  EXPECT_EQ(c.Call("Pack").Long(), 0);
  DispClient wc(w.d);
  EXPECT_EQ(wc.Call("GetCount").Long(), 0);
  EXPECT_EQ(wc.Call("GetDtbNo").Long(), -1);
  EXPECT_EQ(wc.Call("Read", {Var(LONG(1))}).Dispatch(), nullptr);
  EXPECT_EQ(wc.Call("GetBaseLink", {Var(LONG(1))}).v.vt, VT_EMPTY);
  EXPECT_EQ(wc.Call("RemoveAll", {Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(pc.Call("Copy", {Var::Disp(nullptr), Var(LONG(0)), Var(LONG(1))}).Long(), -1);
  // Releasing the owning work store object touches nothing of the drawing.
}

TEST(AutStoreLifetime, ARecordReadForgetsItsStoreOrDrawingOnceItIsGone) {
  auto d = std::make_unique<Drawing>();
  Ref s = StoreSet(*d);
  DispClient c(s.d);
  const LONG second = d->second;
  const LONG standard = d->standard;
  Var fromSecond = c.Call("ReadRecord", {Var(second), Var(LONG(1))});
  Var fromStandard = c.Call("ReadRecord", {Var(standard), Var(LONG(1))});
  Var h1 = DispClient(fromSecond.Dispatch()).Get("Head");
  Var h2 = DispClient(fromStandard.Dispatch()).Get("Head");
  DispClient head1(h1.Dispatch());
  DispClient head2(h2.Dispatch());
  EXPECT_EQ(head1.Get("DtbNo").Long(), second);
  EXPECT_EQ(head2.Get("DtbNo").Long(), standard);
  // A store deleted after the read: its records no longer reach it, the others still do.
  ASSERT_EQ(d->set->Destroy(int(second)), 1);
  EXPECT_EQ(head1.Get("DtbNo").Long(), -1);
  EXPECT_EQ(head2.Get("DtbNo").Long(), standard);
  EXPECT_NE(head2.Get("roFig").Dispatch(), nullptr);
  d.reset();  // the drawing closes
  EXPECT_EQ(head2.Get("DtbNo").Long(), -1);
  EXPECT_EQ(head2.Get("roFig").Dispatch(), nullptr);
}

TEST(AutStoreLifetime, AWorkStoreWhoseStoreTheDrawingDroppedIsClosed) {
  Drawing d;
  Ref s = StoreSet(d);
  auto* work = new CRoWorkDtb();
  const int no = work->Open(d.fig.get(), 6, 1, 0);
  ASSERT_GE(no, 0);
  Ref w(new CAutRoWorkDtb(work, TRUE));
  DispClient c(s.d);
  EXPECT_EQ(c.Call("RemoveAll", {Var(LONG(-1))}).Long(), 1);  // every store, the work store's too
  DispClient wc(w.d);
  EXPECT_EQ(wc.Call("GetDtbNo").Long(), -1);
  EXPECT_EQ(wc.Call("Write", {Var::Disp(nullptr), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))}).Long() > 0, false);
}

// ---------------------------------------------------------------------------
// Work and input stores

struct OpenWork {
  Drawing d;
  CRoWorkDtb* work = new CRoWorkDtb();
  int no = work->Open(d.fig.get(), 6, 1, 0);
  Ref w{new CAutRoWorkDtb(work, TRUE)};
};

TEST(AutWorkStore, RecordsCopiedWithLinksToTheirBase) {
  OpenWork o;
  ASSERT_GE(o.no, 0);
  DispClient c(o.w.d);
  EXPECT_EQ(c.Call("GetDtbNo").Long(), o.no);
  const LONG n = c.Call("Write", {Var::Disp(nullptr), Var(LONG(0)), Var(LONG(5)), Var(LONG(0))}).Long();
  ASSERT_GT(n, 0);
  EXPECT_EQ(c.Call("GetCount").Long(), 1);
  EXPECT_EQ(Longs(c.Call("GetBaseLink", {Var(n)})), (std::vector<LONG>{0, 5, 0}));
  EXPECT_EQ(c.Call("FindBaseLink", {Var(LONG(0)), Var(LONG(5))}).Long(), n);
  EXPECT_EQ(c.Call("FindBaseLink", {Var(LONG(0)), Var(LONG(4))}).Long(), 0);
  EXPECT_EQ(c.Call("SetBaseLink", {Var(n), Var(LONG(1)), Var(LONG(2)), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(Longs(c.Call("GetBaseLink", {Var(n)})), (std::vector<LONG>{1, 2, 1}));
  // Anything but a record object as the record: -1.
  Ref calc("AutRoCalc");
  EXPECT_EQ(c.Call("Write", {Var::Disp(calc.d), Var(LONG(0)), Var(LONG(5)), Var(LONG(0))}).Long(), -1);
  EXPECT_EQ(c.Call("RemoveAll", {Var(LONG(0))}).Long(), 1);
  EXPECT_EQ(c.Call("GetCount").Long(), 0);
}

TEST(AutWorkStore, RecordObjectsWrittenAndReadBack) {
  OpenWork o;
  DispClient c(o.w.d);
  Ref s = StoreSet(o.d);
  DispClient sc(s.d);
  Var rv = sc.Call("ReadRecord", {Var(LONG(0)), Var(LONG(4))});
  Ref rec = Ref::From(rv);
  const LONG n = c.Call("Write", {Var::Disp(rec.d), Var(LONG(0)), Var(LONG(4)), Var(LONG(1))}).Long();
  ASSERT_GT(n, 0);
  EXPECT_EQ(Longs(c.Call("GetBaseLink", {Var(n)})), (std::vector<LONG>{0, 4, 1}));
  Var back = c.Call("Read", {Var(n)});
  Ref got = Ref::From(back);
  ASSERT_NE(got.d, nullptr);
  EXPECT_EQ(HeadValue(got.d, "Etype"), 2);
  EXPECT_EQ(HeadValue(got.d, "ElemNo"), n);
  EXPECT_EQ(c.Call("Back", {Var(LONG(1))}).Long() != 0, true);
  EXPECT_EQ(c.Call("GetCount").Long(), 0);
}

TEST(AutWorkStore, OpenedInTheDrawingOfAFigureObject) {
  Drawing d;
  Ref fig = FigObject(d);
  Ref w("AutRoWorkDtb");
  DispClient c(w.d);
  Ref calc("AutRoCalc");
  EXPECT_EQ(c.Call("Open", {Var::Disp(calc.d), Var(LONG(6)), Var(LONG(1)), Var(LONG(0))}).Long(), -1);
  const LONG no = c.Call("Open", {Var::Disp(fig.d), Var(LONG(5)), Var(LONG(1)), Var(LONG(0x1000))}).Long();
  ASSERT_GE(no, 0);
  EXPECT_EQ(c.Call("GetDtbNo").Long(), no);
  EXPECT_LT(c.Call("Open", {Var::Disp(fig.d), Var(LONG(5)), Var(LONG(1)), Var(LONG(0))}).Long(), 0);
  CRoDtb* store = d.set->GetPtr(int(no));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetCondition() & 0x1000u, 0u);
  EXPECT_EQ(store->GetCondition() & 0x106u, 0x106u);
  EXPECT_EQ(c.Call("Write", {Var::Disp(nullptr), Var(LONG(1)), Var(LONG(2)), Var(LONG(0))}).Long(), 1);
  // Released, the object closes its own work store.
  w.d->Release();
  w.d = nullptr;
  EXPECT_EQ(d.set->GetPtr(int(no)), nullptr);
}

TEST(AutWorkStore, HostileNumbersAreRefused) {
  OpenWork o;
  DispClient c(o.w.d);
  ASSERT_GT(c.Call("Write", {Var::Disp(nullptr), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))}).Long(), 0);
  const LONG bad[] = {0, -1, 2, 1000000, INT_MAX, INT_MIN};
  for (LONG n : bad) {
    EXPECT_EQ(c.Call("Read", {Var(n)}).Dispatch(), nullptr) << n;
    EXPECT_EQ(c.Call("GetBaseLink", {Var(n)}).v.vt, VT_EMPTY) << n;
    c.Call("Draw", {Var(n)});
    c.Call("Erase", {Var(n)});
    c.Call("Delete", {Var(n)});
    EXPECT_EQ(c.hr, S_OK);
  }
  // Copies of records that are not there are refused.
  const LONG badBase[] = {0, -1, 6, 1000000, INT_MAX, INT_MIN};
  for (LONG n : badBase)
    EXPECT_EQ(c.Call("Write", {Var::Disp(nullptr), Var(LONG(0)), Var(n), Var(LONG(0))}).Long(), -1) << n;
  const LONG badStore[] = {-1, 3, 99, INT_MAX, INT_MIN};
  for (LONG n : badStore)
    EXPECT_EQ(c.Call("Write", {Var::Disp(nullptr), Var(n), Var(LONG(1)), Var(LONG(0))}).Long(), -1) << n;
  EXPECT_EQ(c.Call("GetCount").Long(), 1);
  c.Call("Back", {Var(LONG(INT_MAX))});
  EXPECT_EQ(c.hr, S_OK);
  EXPECT_EQ(o.d.Count(o.d.standard), 5);
}

TEST(AutWorkStore, SettingsReachTheOpenStore) {
  OpenWork o;
  DispClient c(o.w.d);
  EXPECT_EQ(c.Put("Condition", Var(LONG(0x10))), S_OK);
  EXPECT_EQ(DWORD(c.Get("Condition").Long()) & 0x10u, 0x10u);
  EXPECT_EQ(o.d.set->GetPtr(o.no)->GetCondition() & 0x116u, 0x116u);
  EXPECT_EQ(c.Put("Order", Var(LONG(9))), S_OK);
  EXPECT_EQ(c.Get("Order").Long(), 9);
  EXPECT_EQ(c.Put("ColorNo", Var(LONG(-2))), S_OK);
  EXPECT_NE(o.d.set->GetPtr(o.no)->GetCondition() & 0x200u, 0u);
  EXPECT_EQ(c.Call("Close").Long(), 1);
  EXPECT_EQ(o.d.set->GetPtr(o.no), nullptr);
  EXPECT_EQ(c.Call("GetDtbNo").Long(), -1);
  EXPECT_EQ(c.Call("GetCount").Long(), 0);
}

TEST(AutInputStore, PointsAddedAndDeletedByKind) {
  Drawing d;
  CRoInputDtb input;
  ASSERT_GE(input.Open(d.fig.get()), 0);
  Ref in(new CAutRoInputDtb(&input));
  DispClient c(in.d);
  Ref pt("AutRoDtPoint");
  DispClient p(pt.d);
  p.Put("x", Var(3.0));
  p.Put("y", Var(4.0));
  const LONG first = c.Call("Add", {Var::Disp(pt.d), Var(LONG(-1)), Var::Bool(false)}).Long();
  EXPECT_GT(first, 0);
  p.Put("x", Var(8.0));
  const LONG second = c.Call("Add", {Var::Disp(pt.d), Var(LONG(0)), Var::Bool(true)}).Long();
  EXPECT_GT(second, first);
  Ref calc("AutRoCalc");
  EXPECT_EQ(c.Call("Add", {Var::Disp(calc.d), Var(LONG(0)), Var::Bool(false)}).Long(), -8);
  const int count = input.GetCount();
  EXPECT_GE(count, 2);
  // The input store as a work store, not owned by the object.
  {
    Var wv = c.Get("roWorkDtb");
    Ref w = Ref::From(wv);
    DispClient wc(w.d);
    EXPECT_EQ(wc.Call("GetCount").Long(), count);
  }
  EXPECT_EQ(input.GetCount(), count);
  // By kind of argument.
  EXPECT_EQ(c.Call("Delete", {Var("text"), Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(c.Call("Delete", {Var::Disp(calc.d), Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(c.Call("Delete", {Var::Disp(pt.d), Var(LONG(-1))}).Long(), 1);  // (8, 4)
  EXPECT_EQ(c.Call("Delete", {Var::I2(SHORT(first)), Var(LONG(0))}).Long(), 1);
  c.Call("Add", {Var::Disp(pt.d), Var(LONG(0)), Var::Bool(false)});
  EXPECT_EQ(c.Call("Delete").Long(), 0);  // every point, answering FALSE
  EXPECT_EQ(c.Call("DeletePointAll").Long(), 1);
}

// ---------------------------------------------------------------------------
// Edit operation

TEST(AutEditOperation, TransformArgumentsAreCheckedByClass) {
  Ref p("AutRoProcCtrl");
  DispClient c(p.d);
  Ref pt("AutRoDtPoint");
  Ref line("AutRoDtLine");
  struct {
    const char* member;
    std::vector<Var> args;
    LONG expected;
  } cases[] = {
      {"SetPrll", {Var::Disp(nullptr), Var::Disp(nullptr)}, 1},
      {"SetPrll", {Var::Disp(pt.d), Var::Disp(line.d)}, 0},
      {"SetZoom", {Var::Disp(nullptr), Var::Disp(pt.d), Var(LONG(3))}, 1},
      {"SetZoom", {Var::Disp(line.d), Var::Disp(nullptr), Var(LONG(3))}, 0},
      {"SetMirr", {Var::Disp(line.d)}, 1},
      {"SetMirr", {Var::Disp(pt.d)}, 0},
      {"SetMirr", {Var::Disp(nullptr)}, 0},
      {"SetRote", {Var::Disp(nullptr), Var(30.0)}, 1},
      {"SetRote", {Var::Disp(line.d), Var(30.0)}, 0},
      {"SetData", {Var::Disp(line.d), Var(LONG(0))}, 0},
      {"SetDataDbNo", {Var::Disp(line.d), Var(LONG(0))}, 0},
  };
  for (const auto& k : cases) EXPECT_EQ(c.Call(k.member, k.args).Long(), k.expected) << k.member;
  EXPECT_EQ(c.Put("LayerMode", Var(LONG(1))), S_OK);
  EXPECT_EQ(c.Get("LayerMode").Long(), 1);
}

TEST(AutEditOperation, ListedRecordsCopiedAndMovedIntoAStore) {
  Drawing d;
  Ref fig = FigObject(d);
  Ref p("AutRoProcCtrl");
  DispClient c(p.d);
  Ref from("AutRoDtPoint");
  Ref to("AutRoDtPoint");
  DispClient(to.d).Put("x", Var(5.0));
  // Records 2 and 4 of the standard store, moved right by 5.
  SAFEARRAYBOUND bound{2, 0};
  Var list;
  list.v.vt = VT_ARRAY | VT_VARIANT;
  list.v.parray = SafeArrayCreate(VT_VARIANT, 1, &bound);
  for (LONG i = 0; i < 2; ++i) {
    Var n(LONG(2 * i + 2));
    SafeArrayPutElement(list.v.parray, &i, &n.v);
  }
  // Through the type library's DISPID 11, which answers as the map's 10.
  ASSERT_EQ(c.Invoke(11, DISPATCH_METHOD, {Var::Disp(fig.d), Var(LONG(0)), list}).Long(), 1);
  ASSERT_EQ(c.Call("SetPrll", {Var::Disp(from.d), Var::Disp(to.d)}).Long(), 1);
  // A bad target copies nothing.
  for (LONG store : {3L, 99L, long(INT_MAX)})
    EXPECT_EQ(c.Call("Copy", {Var::Disp(fig.d), Var(store), Var(LONG(1))}).Long(), -1) << store;
  Ref calc("AutRoCalc");
  EXPECT_EQ(c.Call("Copy", {Var::Disp(calc.d), Var(LONG(2)), Var(LONG(1))}).Long(), -1);
  EXPECT_EQ(d.Count(d.empty), 0);
  c.Call("Copy", {Var::Disp(fig.d), Var(LONG(2)), Var(LONG(1))});
  const std::vector<DPoint> copied = LineStarts(d, d.empty);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_DOUBLE_EQ(copied[0].x, 15.0);
  EXPECT_DOUBLE_EQ(copied[1].x, 35.0);
  EXPECT_EQ(LineStarts(d, d.standard).size(), 5u);
  // The whole active store moved into store 2 (the list left out).
  ASSERT_EQ(c.Call("SetDataDbNo", {Var::Disp(fig.d), Var(LONG(-1))}).Long(), 1);
  c.Call("Move", {Var::Disp(fig.d), Var(LONG(2))});
  EXPECT_EQ(LineStarts(d, d.second).size(), 0u);
  EXPECT_EQ(LineStarts(d, d.empty).size(), 4u);
}

TEST(AutEditOperation, TheElementsASearchFoundCopiedWhileTheOperationHoldsTheSearch) {
  Drawing d;
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  for (double y : {10.0, 20.0}) {
    const DtLine l{{0, y}, {9, y}};
    ASSERT_GT(d.set->Write(d.empty, 0, &l, &ink), 0);
  }
  Ref fig = FigObject(d);
  Ref p("AutRoProcCtrl");
  DispClient c(p.d);
  {
    Ref sch("AutRoSch");
    DispClient sc(sch.d);
    ASSERT_EQ(sc.Call("SetFig", {Var::Disp(fig.d), Var(LONG(2))}).Long(), 1);
    ASSERT_EQ(sc.Call("SchElemAll", {Var(LONG(-1))}).Long(), 1);
    ASSERT_EQ(sc.Call("GetSchElemCount").Long(), 2);
    ASSERT_EQ(c.Call("SetData", {Var::Disp(sch.d), Var(LONG(0))}).Long(), 1);
  }  // the script lets the search object go
  c.Call("Copy", {Var::Disp(fig.d), Var(LONG(0)), Var(LONG(1))});
  EXPECT_EQ(LineStarts(d, d.standard).size(), 7u);
  EXPECT_EQ(LineStarts(d, d.empty).size(), 2u);
}

TEST(AutEditOperation, DataOfAClosedDrawingIsNotCopied) {
  Drawing target;
  Ref targetFig = FigObject(target);
  Ref p("AutRoProcCtrl");
  DispClient c(p.d);
  {
    Drawing source;
    Ref fig = FigObject(source);
    ASSERT_EQ(c.Call("SetDataDbNo", {Var::Disp(fig.d), Var(LONG(0))}).Long(), 1);
  }
  EXPECT_EQ(c.Call("Copy", {Var::Disp(targetFig.d), Var(LONG(2)), Var(LONG(1))}).Long(), -1);
  EXPECT_EQ(c.Call("Move", {Var::Disp(targetFig.d), Var(LONG(2))}).Long(), -1);
  EXPECT_EQ(target.Count(target.empty), 0);
}

TEST(AutEditOperation, AClosedWorkStoreIsNoData) {
  Ref p("AutRoProcCtrl");
  DispClient c(p.d);
  Ref w("AutRoWorkDtb");  // owns a closed work store
  EXPECT_EQ(c.Call("SetData", {Var::Disp(w.d), Var(LONG(1))}).Long(), 0);
}

}  // namespace
