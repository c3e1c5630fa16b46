// Tests kernel/database/RoEntityProc.cpp, RoEntityRegistry.cpp, RoUnionProc.cpp.
// Entity procedures: the plain-element defaults for every record kind, the
// registry with its ordered registrations, lookups and unknown names, and the
// union procedure.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxcoll.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"
#include "database/RoUnionProc.h"
#include "figure/RoFig.h"

// Procedure classes of a plug-in, registered by the tests themselves.
class CDtbProcTestSub : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CDtbProcTestSub)
};
IMPLEMENT_DYNCREATE(CDtbProcTestSub, CRoSubEntityProc)

class CDtbProcTestProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CDtbProcTestProc)

 public:
  int IsValid(CRoDtbRecord*) override { return 0; }
};
IMPLEMENT_DYNCREATE(CDtbProcTestProc, CRoEntityProc)

class CDtbProcTestProc2 : public CRoEntityProc {
  DECLARE_DYNCREATE(CDtbProcTestProc2)
};
IMPLEMENT_DYNCREATE(CDtbProcTestProc2, CRoEntityProc)

// Counts the simplification requests it hears; refuses to release one level.
class CDtbProcTestEasy : public CRoEntityProc {
  DECLARE_DYNCREATE(CDtbProcTestEasy)

 public:
  int ChangeEasyNode(CRoDtbRecord*) override {
    ++s_nCalls;
    return 1;
  }
  int AskModifyType(CRoDtbRecord*, int) override { return 0; }
  static int s_nCalls;
};
IMPLEMENT_DYNCREATE(CDtbProcTestEasy, CRoEntityProc)
int CDtbProcTestEasy::s_nCalls = 0;

class CDtbProcTestEasySub : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CDtbProcTestEasySub)

 public:
  int ChangeEasyNode(CRoDtbRecord*) override {
    ++s_nCalls;
    return 0;
  }
  static int s_nCalls;
};
IMPLEMENT_DYNCREATE(CDtbProcTestEasySub, CRoSubEntityProc)
int CDtbProcTestEasySub::s_nCalls = 0;

namespace dtb_proc_test_detail {

CRoEntityProc* Plain() { return CRoEntityProcRegistry::Get().GetEntityProc("CRoEntityProc"); }

void MakeLine(CRoDtbRecord& r, double x0, double y0, double x1, double y1) {
  DtLine l{{x0, y0}, {x1, y1}};
  r.SetDtLine(&l);
}

// Defaults ------------------------------------------------------------------------

TEST(DtbProcDefaults, SubProcedureHooksDoNothing) {
  CRoSubEntityProc sub;
  CRoDtbRecord r(0u);
  MakeLine(r, 0, 0, 1, 0);
  const DPoint v{1, 1};
  EXPECT_EQ(sub.PrllRecord(&r, &v), 1);
  EXPECT_EQ(sub.Extend(&r, &v, &v), 0);
  EXPECT_EQ(sub.Divide(r, &v, &r, &r), 0);
  EXPECT_EQ(sub.DtbUpdate(&r), 1);
  EXPECT_EQ(sub.DtbDelete(&r), 1);
  EXPECT_EQ(sub.ChangeEasyNode(&r), 1);
  EXPECT_EQ(sub.CopyDtbRecord(&r, nullptr), 0);
  EXPECT_EQ(sub.OnPreFigLoad(nullptr, nullptr), 0);
  EXPECT_EQ(sub.OnPreFigConvert(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(sub.SetUseStyle(&r, static_cast<CRoLineStyleCtrl*>(nullptr)), 0);
  EXPECT_EQ(sub.TranslateRecord(&r), 0);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_EQ(l.start.x, 0.0);  // nothing moved
}

struct KindCase {
  const char* label;
  void (*make)(CRoDtbRecord&);
  int canParm;
  int valid;
  const char* name;
};

void MakePoint(CRoDtbRecord& r) {
  DPoint p{1, 1};
  r.SetDtPoint(&p);
}
void MakeSegment(CRoDtbRecord& r) { MakeLine(r, 0, 0, 3, 4); }
void MakeZeroLine(CRoDtbRecord& r) { MakeLine(r, 1, 1, 1 + 1e-7, 1); }
void MakeArc(CRoDtbRecord& r) {
  DtArc a{{0, 0}, 2, 0, 90, 0};
  r.SetDtArc(&a);
}
void MakeCircle(CRoDtbRecord& r) {
  DtArc a{{0, 0}, 2, 0, 360, DTARC_FULL};
  r.SetDtArc(&a);
}
void MakeTinyArc(CRoDtbRecord& r) {
  DtArc a{{0, 0}, 1e-7, 0, 90, 0};
  r.SetDtArc(&a);
}
void MakeEllArc(CRoDtbRecord& r) {
  DtEllipse e{{0, 0}, 4, 2, 0, 0, 90, 0};
  r.SetDtEllipse(&e);
}
void MakeEllipse(CRoDtbRecord& r) {
  DtEllipse e{{0, 0}, 4, 2, 0, 0, 360, DTARC_FULL};
  r.SetDtEllipse(&e);
}
void MakeChar(CRoDtbRecord& r) {
  ChrInfo info{};
  info.Height = 3;
  info.Width = 3;
  DPoint p{0, 0};
  r.SetDtChar(&p, &info, 0);
  r.SetDtCharString("A");
}
void MakeEmptyChar(CRoDtbRecord& r) {
  MakeChar(r);
  r.SetDtCharString("");
}
void MakeFlatChar(CRoDtbRecord& r) {
  MakeChar(r);
  r.GetDtbRecordPtr()->kind.chr.info.Width = -1;
}
void MakePoly(CRoDtbRecord& r) {
  DPoint pts[] = {{0, 0}, {1, 0}, {1, 1}};
  DtPolyLine pl{3, pts, 0};
  r.SetDtPolyLine(&pl);
}
void MakeOnePointPoly(CRoDtbRecord& r) {
  DPoint pts[] = {{0, 0}};
  DtPolyLine pl{1, pts, 0};
  r.SetDtPolyLine(&pl);
}
void MakeAttr(CRoDtbRecord& r) { r.SetDtAttrString("x"); }
void MakeHiddenPoint(CRoDtbRecord& r) {
  MakePoint(r);
  r.ConditionON(DTB_COND_NODISP);
}
void MakeGroup(CRoDtbRecord& r) { r.SetDtNode("BaseModule::Group::g"); }
void MakeSymbol(CRoDtbRecord& r) { r.SetDtNode("BaseModule::Symbol::s"); }
void MakeOtherNode(CRoDtbRecord& r) { r.SetDtNode("Some::Node"); }

class DtbProcKinds : public testing::TestWithParam<KindCase> {};

TEST_P(DtbProcKinds, PlainProcedureAnswersForEveryKind) {
  const KindCase& k = GetParam();
  CRoEntityProc* proc = Plain();
  ASSERT_NE(proc, nullptr);
  CRoDtbRecord r(0u);
  k.make(r);
  EXPECT_EQ(proc->CanParm(&r), k.canParm);
  EXPECT_EQ(proc->IsValid(&r), k.valid);
  if (k.name == nullptr) {
    EXPECT_EQ(proc->GetName(&r), nullptr);
  } else {
    EXPECT_STREQ(proc->GetName(&r), k.name);
  }
  // The record's own queries go through the same procedure.
  EXPECT_EQ(r.IsValid(), k.valid);
  // Search, drawing and extents are left to their callers.
  const DPoint p{0, 0};
  double d = 0;
  int hit = 0;
  EXPECT_EQ(proc->DistCheckPoint(&p, &r, &p, nullptr, &d, &hit), 0);
  EXPECT_EQ(proc->DistCheckAll(&r, &p, nullptr, &d, &hit), 0);
  EXPECT_EQ(proc->DrawElem(&r, nullptr, 0), 0);
  EXPECT_EQ(proc->Resolve(&r, nullptr, nullptr, 0), 0);
  EXPECT_EQ(proc->AskModifyType(&r, 0), 1);
  // Layer: attribute records always 65535.
  EXPECT_EQ(proc->SetLayNoRecord(&r, 3), 1);
  EXPECT_EQ(r.GetLayNo(), r.IsAttrType() ? 0xFFFF : 3);
  // Line attributes only for line kinds; still done.
  const int styleBefore = r.GetLineStyle();
  LinAttr la{1, 2, 3, 0, 0, 0};
  EXPECT_EQ(proc->SetLineAttrRecord(&r, &la), 1);
  EXPECT_EQ(r.GetLineStyle(), styleBefore == -1 ? -1 : 3);
}

INSTANTIATE_TEST_SUITE_P(
    DtbProcKinds, DtbProcKinds,
    testing::Values(KindCase{"point", MakePoint, 0, 1, "点"}, KindCase{"line", MakeSegment, 1, 1, "線"},
                    KindCase{"zero line", MakeZeroLine, 1, 0, "線"}, KindCase{"arc", MakeArc, 1, 1, "円弧"},
                    KindCase{"circle", MakeCircle, 0, 1, "円"}, KindCase{"tiny arc", MakeTinyArc, 1, 0, "円弧"},
                    KindCase{"elliptic arc", MakeEllArc, 1, 1, "楕円弧"},
                    KindCase{"ellipse", MakeEllipse, 0, 1, "楕円"}, KindCase{"character", MakeChar, 0, 1, "文字"},
                    KindCase{"empty character", MakeEmptyChar, 0, 0, "文字"},
                    KindCase{"flat character", MakeFlatChar, 0, 0, "文字"},
                    KindCase{"polyline", MakePoly, 1, 1, "ポリライン"},
                    KindCase{"one-point polyline", MakeOnePointPoly, 1, 0, "ポリライン"},
                    KindCase{"attribute", MakeAttr, 0, 0, "属性"},
                    KindCase{"hidden point", MakeHiddenPoint, 0, 0, "点"},
                    KindCase{"group", MakeGroup, 0, 0, "集合要素"},
                    KindCase{"symbol", MakeSymbol, 0, 0, "シンボル"},
                    KindCase{"other node", MakeOtherNode, 0, 0, "ノード"}),
    [](const testing::TestParamInfo<KindCase>& info) {
      std::string s = info.param.label;
      for (char& c : s) {
        if (c == ' ' || c == '-') c = '_';
      }
      return s;
    });

TEST(DtbProcDefaults, SettersStoreOnlyWhatTheKindHas) {
  CRoEntityProc* proc = Plain();
  CRoDtbRecord point(0u);
  MakePoint(point);
  PntAttr pa{4, 5, 6};
  EXPECT_EQ(proc->SetPointAttrRecord(&point, &pa), 1);
  EXPECT_EQ(point.GetPen(), 4);
  CRoDtbRecord line(0u);
  MakeSegment(line);
  EXPECT_EQ(proc->SetPointAttrRecord(&line, &pa), 1);
  EXPECT_EQ(line.GetPen(), 0);
  ChrInfo info{};
  info.Height = 7;
  EXPECT_EQ(proc->SetCharStyleRecord(&line, 9, &info), 1);
  EXPECT_EQ(line.IsCharType(), 1);
  int style = 0;
  ChrInfo out{};
  line.GetDtChar(nullptr, &out, &style);
  EXPECT_EQ(style, 9);
  EXPECT_EQ(out.Height, 7);
}

TEST(DtbProcDefaults, TransformsGoThroughTheGeometryLibrary) {
  CRoEntityProc* proc = Plain();
  CRoDtbRecord r(0u);
  MakeLine(r, 0, 0, 2, 0);
  const DPoint off{1, 2};
  EXPECT_EQ(proc->PrllRecord(&r, &off), 1);
  const DPoint origin{0, 0};
  EXPECT_EQ(proc->RoteRecord(&r, &origin, 90), 1);
  const DPoint f{2, 2};
  EXPECT_EQ(proc->ZoomRecord(&r, &origin, &f, 0), 1);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_NEAR(l.start.x, -4, 1e-9);
  EXPECT_NEAR(l.start.y, 2, 1e-9);
  EXPECT_NEAR(l.end.x, -4, 1e-9);
  EXPECT_NEAR(l.end.y, 6, 1e-9);
  const DtLine axis{{0, 0}, {0, 1}};
  EXPECT_EQ(proc->MirrRecord(&r, &axis, 0), 1);
  r.GetDtLine(&l);
  EXPECT_NEAR(l.start.x, 4, 1e-9);
}

TEST(DtbProcDefaults, StretchMovesTheChosenEnd) {
  CRoEntityProc* proc = Plain();
  const DPoint off{0, 1};
  CRoDtbRecord line(0u);
  MakeLine(line, 0, 0, 10, 0);
  EXPECT_EQ(proc->ParmRecord(&line, &off, nullptr, 1, 0), 1);
  DtLine l{};
  line.GetDtLine(&l);
  EXPECT_EQ(l.start.y, 0);
  EXPECT_EQ(l.end.y, 1);
  CRoDtbRecord point(0u);
  MakePoint(point);
  proc->ParmRecord(&point, &off, nullptr, 0, 0);
  DPoint p{};
  point.GetDtPoint(&p);
  EXPECT_EQ(p.y, 2);
  // A polyline moves the points inside the window.
  CRoDtbRecord poly(0u);
  MakePoly(poly);
  const DRect win{0.5, -0.5, 1.5, 0.5};
  proc->ParmRecord(&poly, &off, &win, 0, 0);
  DtPolyLine view{};
  DRect b{};
  poly.GetDtPolyLine(&view, &b);
  EXPECT_EQ(view.points[0].y, 0);
  EXPECT_EQ(view.points[1].y, 1);
  EXPECT_EQ(view.points[2].y, 1);
  EXPECT_EQ(b.maxY, 1);
}

TEST(DtbProcDefaults, StretchFollowsTheMoveTipList) {
  CRoEntityProc* proc = Plain();
  CRoDtbRecord poly(0u);
  MakePoly(poly);
  // size, kind 5 (stretch), 0, count 2, indices 0 and 2 (and one beyond the points).
  const uint32_t block[] = {28, 5, 0, 3, 0, 2, 9};
  poly.SetSubExAttr("RoPrm::Rec::Proc::MoveTip", block, sizeof block);
  const DPoint off{5, 0};
  const DRect win{100, 100, 101, 101};
  EXPECT_EQ(proc->ParmRecord(&poly, &off, &win, 0, 0), 1);
  DtPolyLine view{};
  poly.GetDtPolyLine(&view, nullptr);
  EXPECT_EQ(view.points[0].x, 5);
  EXPECT_EQ(view.points[1].x, 1);
  EXPECT_EQ(view.points[2].x, 6);
}

TEST(DtbProcDefaults, StretchingAnEllipticArcGivesAnArcThroughItsEndsAndItsSide) {
  struct Case {
    const char* what;
    double start, end;
    uint16_t flags;
    double midY;  // the side of the chord the elliptic arc runs on
  } cases[] = {
      {"counter-clockwise upper half", 0, 180, DTARC_AREA, 2},
      {"clockwise upper half", 180, 0, DTARC_CW | DTARC_AREA, 2},
      {"clockwise lower half", 0, 180, DTARC_CW, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoEntityProc* proc = Plain();
    CRoDtbRecord r(0u);
    DtEllipse e{{0, 0}, 4, 2, 0, c.start, c.end, c.flags};
    r.SetDtEllipse(&e);
    const DPoint none{0, 0};
    ASSERT_EQ(proc->ParmRecord(&r, &none, nullptr, 1, 0), 1);
    ASSERT_EQ(r.IsArcType(), 1);
    DtArc a{};
    r.GetDtArc(&a);
    EXPECT_EQ(a.flags & DTARC_AREA, c.flags & DTARC_AREA);
    // Both former ends lie on the new arc.
    EXPECT_NEAR(std::hypot(4 - a.center.x, 0 - a.center.y), a.radius, 1e-9);
    EXPECT_NEAR(std::hypot(-4 - a.center.x, 0 - a.center.y), a.radius, 1e-9);
    // Its middle lies where the elliptic arc's middle was.
    const bool cw = (a.flags & DTARC_CW) != 0;
    const double sweep = std::fmod((cw ? a.start - a.end : a.end - a.start) + 720.0, 360.0);
    const double mid = (cw ? a.start - sweep / 2 : a.start + sweep / 2) * M_PI / 180.0;
    EXPECT_NEAR(a.center.x + a.radius * std::cos(mid), 0, 1e-9);
    EXPECT_NEAR(a.center.y + a.radius * std::sin(mid), c.midY, 1e-9);
  }
}

// A property panel stand-in with one integer row.
class TestProperty : public CRoEntityProperty {
 public:
  int GetValue(int id, int* v) override {
    if (id != 1) return 0;
    *v = 300;
    return 1;
  }
  int GetValue(int id, double* v) override {
    if (id != 1) return 0;
    *v = 1.5;
    return 1;
  }
  using CRoEntityProperty::GetValue;
  int GetStatus(int id, unsigned int* s) override {
    if (id != 1) return 0;
    *s = m_status;
    return 1;
  }
  int SetStatus(int id, unsigned int s) override {
    m_status = s;
    return 1;
  }
  unsigned int m_status = RO_PROPERTY_CHECK;
};

TEST(DtbProcDefaults, PropertyRowsThroughTheVirtualAccessors) {
  TestProperty prop;
  EXPECT_EQ(prop.GetOperationMode(), 2);
  EXPECT_EQ(prop.GetErrorID(), -1);
  char c = 0;
  EXPECT_EQ(prop.GetValue(1, &c), 1);
  EXPECT_EQ(static_cast<unsigned char>(c), 44);
  short s = 0;
  EXPECT_EQ(prop.GetValue(1, &s), 1);
  EXPECT_EQ(s, 300);
  float f = 0;
  EXPECT_EQ(prop.GetValue(1, &f), 1);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(prop.GetValue(2, &c), 0);
  EXPECT_EQ(prop.SetHide(1, 1), 1);
  EXPECT_EQ(prop.m_status, RO_PROPERTY_CHECK | RO_PROPERTY_HIDE);
  EXPECT_EQ(prop.GetCheck(1), 1);
  EXPECT_EQ(prop.SetCheck(1, 0), 1);
  EXPECT_EQ(prop.GetCheck(1), 0);
  EXPECT_EQ(prop.SetDisable(2, 1), 0);
  CRoEntityProperty base;
  EXPECT_EQ(base.GetHide(1), 0);
}

// Registry ------------------------------------------------------------------------

TEST(DtbProcRegistry, KernelTableIsTheRegistrationOrder) {
  int n = 0;
  const char* const* table = CRoEntityProcRegistry::GetKernelTable(&n);
  ASSERT_EQ(n, 34);
  EXPECT_STREQ(table[0], "CRoPrmArgEntitySubProc");
  EXPECT_STREQ(table[1], "CRoDimALSerialProc");
  EXPECT_STREQ(table[26], "CRoDimWeldingProc");
  EXPECT_STREQ(table[27], "CRoArrangeProc");
  EXPECT_STREQ(table[31], "CRoUnionProc");
  EXPECT_STREQ(table[32], "CRoSubEntityProc");
  EXPECT_STREQ(table[33], "CRoEntityProc");

  // Every kernel class that is linked in stands in the list in table order.
  const auto& list = CRoEntityProcRegistry::Get().GetRuntimeList();
  int last = -1;
  int found = 0;
  for (const CRoEntityProcRuntime* e : list) {
    for (int i = 0; i < n; ++i) {
      if (e->GetClassNameA() != nullptr && std::strcmp(e->GetClassNameA(), table[i]) == 0) {
        EXPECT_GT(i, last) << table[i];
        last = i;
        ++found;
      }
    }
  }
  EXPECT_GE(found, 3);  // at least the union, the sub-procedure base and the plain procedure
  EXPECT_NE(CRoEntityProcRegistry::Get().GetEntityProc("CRoUnionProc"), nullptr);
}

TEST(DtbProcRegistry, LookupsByNameAndKind) {
  CRoEntityProcRegistry& reg = CRoEntityProcRegistry::Get();
  EXPECT_EQ(reg.GetEntityProc("CRoSubEntityProc"), nullptr);  // a pure sub-procedure
  CRoSubEntityProc* sub = reg.GetSubEntityProc("CRoSubEntityProc");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(reg.GetSubEntityProc("CRoSubEntityProc"), sub);  // one instance
  EXPECT_EQ(reg.GetEntityProc("CRoEntityProc"), reg.GetEntityProc("CRoEntityProc"));
  EXPECT_EQ(reg.GetEntityProc("croentityproc"), nullptr);  // exact names only
  EXPECT_EQ(reg.GetEntityProc("NoSuchProc"), nullptr);
  EXPECT_EQ(reg.GetEntityProc(nullptr), nullptr);
}

TEST(DtbProcRegistry, PlugInRegistrationsAppendAndTheLaterNameWins) {
  CRoEntityProcRegistry& reg = CRoEntityProcRegistry::Get();
  const size_t before = reg.GetRuntimeList().size();
  {
    CRoEntityProcRuntime first(RUNTIME_CLASS(CDtbProcTestProc));
    CRoEntityProcRuntime sub(RUNTIME_CLASS(CDtbProcTestSub));
    ASSERT_EQ(reg.GetRuntimeList().size(), before + 2);
    EXPECT_EQ(reg.GetRuntimeList().back(), &sub);
    CRoEntityProc* p1 = reg.GetEntityProc("CDtbProcTestProc");
    EXPECT_EQ(p1, first.GetEntityProc());
    EXPECT_EQ(reg.GetEntityProc("CDtbProcTestSub"), nullptr);
    EXPECT_NE(reg.GetSubEntityProc("CDtbProcTestSub"), nullptr);
    {
      CRoEntityProcRuntime second(RUNTIME_CLASS(CDtbProcTestProc));
      EXPECT_EQ(reg.GetEntityProc("CDtbProcTestProc"), second.GetEntityProc());
      EXPECT_NE(second.GetEntityProc(), p1);
      CObArray all;
      const int n = reg.GetSubEntityProc(all);
      EXPECT_EQ(all.GetAt(n - 1), second.GetEntityProc());
      EXPECT_EQ(all.GetAt(n - 3), first.GetEntityProc());
      CObArray procs;
      reg.GetEntityProc(procs);
      for (INT_PTR i = 0; i < procs.GetSize(); ++i) {
        EXPECT_TRUE(procs[i]->IsKindOf(RUNTIME_CLASS(CRoEntityProc)));
      }
    }
    // With the later entry gone the earlier one answers again.
    EXPECT_EQ(reg.GetEntityProc("CDtbProcTestProc"), p1);
    // The viewer puts its own sub-procedure first.
    EXPECT_EQ(reg.MoveToHead("cdtbproctestsub"), 1);
    EXPECT_EQ(reg.GetRuntimeList().front(), &sub);
  }
  EXPECT_EQ(reg.GetRuntimeList().size(), before);
  EXPECT_EQ(reg.GetEntityProc("CDtbProcTestProc"), nullptr);
  CRoEntityProcRuntime empty;
  EXPECT_EQ(empty.GetEntityProc(), nullptr);
  EXPECT_EQ(empty.GetClassNameA(), nullptr);
}

TEST(DtbProcRegistry, ExcludedNamesCountAsAbsent) {
  CRoEntityProcRegistry& reg = CRoEntityProcRegistry::Get();
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CDtbProcTestProc2));
  ASSERT_NE(reg.GetEntityProc("CDtbProcTestProc2"), nullptr);
  reg.GetExcludeList().AddTail(CString("CDtbProcTest*"));
  EXPECT_EQ(reg.IsNameListed("CDtbProcTestProc2"), 1);
  EXPECT_EQ(reg.GetEntityProc("CDtbProcTestProc2"), nullptr);
  CObArray all;
  reg.GetSubEntityProc(all);
  for (INT_PTR i = 0; i < all.GetSize(); ++i) EXPECT_NE(all[i], entry.GetSubEntityProc());
  reg.GetExcludeList().RemoveAll();
  EXPECT_EQ(reg.IsNameListed("CDtbProcTestProc2"), 0);
  EXPECT_NE(reg.GetEntityProc("CDtbProcTestProc2"), nullptr);
}

TEST(DtbProcRegistry, RecordsFindTheirProcedureByName) {
  CRoEntityProcRuntime entry(RUNTIME_CLASS(CDtbProcTestProc));
  CRoDtbRecord r(0u);
  MakeSegment(r);
  EXPECT_EQ(CRoDtbRecord::GetSiEntityProc(r.GetDtbRecordPtr()), nullptr);
  EXPECT_EQ(r.GetSiEntityProc(1), Plain());
  EXPECT_EQ(r.IsValid(), 1);
  r.SetEntityProc("CDtbProcTestProc", nullptr, 0);
  EXPECT_EQ(r.GetSiEntityProc(0), entry.GetEntityProc());
  EXPECT_EQ(r.IsValid(), 0);  // the class's own judgement
  // Bit 31 with an empty name is a record without a name.
  CRoDtbRecord empty(0u);
  MakeSegment(empty);
  empty.ConditionON(DTB_COND_PROCEDURE);
  EXPECT_EQ(empty.GetSiEntityProc(0), nullptr);
  EXPECT_EQ(empty.GetSiEntityProc(1), Plain());
  // The super procedure answers for records that name none.
  CRoEntityProcRegistry& reg = CRoEntityProcRegistry::Get();
  CRoEntityProc* old = reg.SetSuperEntityProc(entry.GetEntityProc());
  EXPECT_EQ(empty.GetSiEntityProc(0), entry.GetEntityProc());
  EXPECT_EQ(reg.SetSuperEntityProc(old), entry.GetEntityProc());
}

TEST(DtbProcRegistry, UnknownProcedureNamesSurviveAWriteAndRead) {
  CRoDtb store("STANDARD DTB");
  CRoDtbRecord r(0u);
  MakeSegment(r);
  const char data[] = "marker data that is longer than one cell holds, to take two cells";
  ASSERT_EQ(r.SetEntityProc("CRoSxfMarkerProc", data, sizeof data), 1);
  r.SetSubEntityProc("CRoNotLoadedSubProc", data, 8);
  EXPECT_EQ(r.GetSiEntityProc(0), nullptr);
  EXPECT_STREQ(r.GetName(), "線");  // the plain element's kind name
  CRoSubEntityProc* subs[4];
  EXPECT_EQ(r.GetSubEntityProcs(subs, 4), 0);  // unknown sub-procedures are passed over
  ASSERT_EQ(store.SetRecord(1, r.GetDtbRecordPtr()), 1);
  CRoDtbRecord back(0u);
  ASSERT_GE(store.GetRecord(1, back.GetDtbRecordPtr()), 0);
  CString name;
  ASSERT_EQ(back.GetEntityProcName(&name), 1);
  EXPECT_STREQ(name.GetString(), "CRoSxfMarkerProc");
  DWORD size = 0;
  const void* p = back.GetExAttr("CRoSxfMarkerProc", &size);
  ASSERT_EQ(size, sizeof data);
  EXPECT_EQ(std::memcmp(p, data, sizeof data), 0);
  CStringArray names;
  back.GetSubEntityProcName(&names, 0);
  ASSERT_EQ(names.GetSize(), 1);
  EXPECT_STREQ(names[0].GetString(), "CRoNotLoadedSubProc");
}

TEST(DtbProcRegistry, ReleaseAsksTheNodesProcedures) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CDtbProcTestEasy));
  CRoEntityProcRuntime sub(RUNTIME_CLASS(CDtbProcTestEasySub));
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  if (no < 0) no = set->Create(DTBCTRL_STANDARD_NAME);
  CRoDtb& store = *set->GetPtr(no);
  CRoDtbRecord node(0u);
  node.SetDtNode("BaseModule::Group::g");
  // The store keeps an ex-attribute name only with data.
  const int data = 1;
  node.SetEntityProc("CDtbProcTestEasy", &data, sizeof data);
  node.SetSubEntityProc("CRoNotLoadedSubProc", nullptr, 0);
  node.SetSubEntityProc("CDtbProcTestEasySub", nullptr, 0);
  ASSERT_EQ(store.SetRecord(1, node.GetDtbRecordPtr()), 1);
  CRoDtbRecord r(0u);
  ASSERT_GE(store.GetRecord(1, r.GetDtbRecordPtr()), 0);
  r.SetFig(&fig);
  r.SetDtb(&store);
  r.SetElemNo(1);
  CDtbProcTestEasy::s_nCalls = 0;
  CDtbProcTestEasySub::s_nCalls = 0;
  EXPECT_EQ(r.LinkRelease(2), 0);
  EXPECT_EQ(CDtbProcTestEasy::s_nCalls, 1);
  EXPECT_EQ(CDtbProcTestEasySub::s_nCalls, 1);
  // The procedure refuses a one-level release.
  EXPECT_EQ(r.LinkRelease(1), 0);
  CRoDtbRecord after(0u);
  EXPECT_EQ(store.GetRecord(1, after.GetDtbRecordPtr()), 2);  // live, with ex-attributes
}

// Unions --------------------------------------------------------------------------

void MakeUnion(CRoDtbRecord& r, int pen, int color, int layer) {
  r.SetDtNode("BaseModule::Union::u");
  r.SetLayNo(layer);
  _UnionExAttr u{};
  u.pen = pen;
  u.color = color;
  u.lineStyle = -1;
  u.font = -1;
  r.SetEntityProc("CRoUnionProc", &u, sizeof u);
}

TEST(DtbProcUnion, OnlyUnionsHaveUnionData) {
  CRoDtbRecord group(0u);
  MakeGroup(group);
  EXPECT_EQ(CRoUnionProc::GetExAttr(&group), nullptr);
  CRoUnionProc proc;
  LinAttr la{3, 7, 2, 0, 0, 0};
  EXPECT_EQ(proc.SetLineAttrRecord(&group, &la), 0);
  CRoDtbRecord uni(0u);
  MakeUnion(uni, -1, -1, 4);
  ASSERT_NE(CRoUnionProc::GetExAttr(&uni), nullptr);
  EXPECT_EQ(proc.SetLineAttrRecord(&uni, &la), 1);
  const _UnionExAttr* u = CRoUnionProc::GetExAttr(&uni);
  EXPECT_EQ(u->pen, 3);
  EXPECT_EQ(u->color, 7);
  EXPECT_EQ(u->lineStyle, 2);
  EXPECT_STREQ(uni.GetName(), "ユニオン");
  EXPECT_EQ(proc.CanParm(&uni), 1);
  const DPoint off{1, 1};
  EXPECT_EQ(proc.PrllRecord(&uni, &off), 0);
  // Data shorter than a union's is no union data.
  CRoDtbRecord shortData(0u);
  shortData.SetDtNode("BaseModule::Union::u");
  shortData.SetEntityProc("CRoUnionProc", "x", 2);
  EXPECT_EQ(CRoUnionProc::GetExAttr(&shortData), nullptr);
}

TEST(DtbProcUnion, TemplateCheckLendsOnlyWhatIsAbsent) {
  CRoUnionProc proc;
  CRoDtbRecord uni(0u);
  MakeUnion(uni, 3, -1, 4);
  CRoArrangeParam cond;
  EXPECT_EQ(proc.TemplateCheck(&uni, nullptr, &cond), 0);
  EXPECT_NE(cond.Cond & 0x4000u, 0u);
  EXPECT_EQ(cond.LayNo, 4);
  EXPECT_EQ(cond.PenNo, 3);
  EXPECT_EQ(cond.ColorNo, -1);
  // Given layer and pen stay.
  CRoArrangeParam given;
  given.Cond = 0x4000;
  given.LayNo = 9;
  given.PenNo = 1;
  proc.TemplateCheck(&uni, nullptr, &given);
  EXPECT_EQ(given.LayNo, 9);
  EXPECT_EQ(given.PenNo, 1);
}

TEST(DtbProcUnion, HiddenOrDeletedUnionsDrawNothing) {
  CRoUnionProc proc;
  CRoDtbRecord uni(0u);
  MakeUnion(uni, 3, 5, 0);
  uni.ConditionON(DTB_COND_NODISP);
  EXPECT_EQ(proc.DrawElem(&uni, nullptr, 0), 1);
  CRoDtbRecord gone(0u);
  MakeUnion(gone, 3, 5, 0);
  gone.GetDtbRecordPtr()->cellFlags |= DTB_CELL_DELETED;
  EXPECT_EQ(proc.DrawElem(&gone, nullptr, 0), 1);
  CRoDtbRecord group(0u);
  MakeGroup(group);
  EXPECT_EQ(proc.DrawElem(&group, nullptr, 0), 0);
}

}  // namespace dtb_proc_test_detail
