// Tests kernel/database/RoDtbRecordEdit.cpp.
// Record transforms through the procedures and the arithmetic operators.
#include <gtest/gtest.h>

#include <string>

#include "database/RoDtbRecordObj.h"
#include "database/RoEntityProc.h"
#include "database/RoEntityRegistry.h"

// A procedure and a hook that write each call into one log, the procedure
// answering the transforms as told.
class CEditOrderProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CEditOrderProc)

 public:
  int PrllRecord(CRoDtbRecord*, const DPoint*) override { return Log("P"); }
  int RoteRecord(CRoDtbRecord*, const DPoint*, double) override { return Log("P"); }
  int ZoomRecord(CRoDtbRecord*, const DPoint*, const DPoint*, unsigned long) override { return Log("P"); }
  int MirrRecord(CRoDtbRecord*, const DtLine*, unsigned long) override { return Log("P"); }
  int ParmRecord(CRoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override { return Log("P"); }
  int SetLayNoRecord(CRoDtbRecord*, int) override { return Log("P"); }
  int Extend(CRoDtbRecord*, const DPoint*, const DPoint*) override { return Log("P"); }
  static int Log(const char* what) {
    s_log += what;
    return s_nAnswer;
  }
  static std::string s_log;
  static int s_nAnswer;
};
IMPLEMENT_DYNCREATE(CEditOrderProc, CRoEntityProc)
std::string CEditOrderProc::s_log;
int CEditOrderProc::s_nAnswer = 1;

class CEditOrderHook : public CRoSubEntityProc {
  DECLARE_DYNCREATE(CEditOrderHook)

 public:
  int PrllRecord(CRoDtbRecord*, const DPoint*) override { return Log(); }
  int RoteRecord(CRoDtbRecord*, const DPoint*, double) override { return Log(); }
  int ZoomRecord(CRoDtbRecord*, const DPoint*, const DPoint*, unsigned long) override { return Log(); }
  int MirrRecord(CRoDtbRecord*, const DtLine*, unsigned long) override { return Log(); }
  int ParmRecord(CRoDtbRecord*, const DPoint*, const DRect*, int, unsigned long) override { return Log(); }
  int SetLayNoRecord(CRoDtbRecord*, int) override { return Log(); }
  int Extend(CRoDtbRecord*, const DPoint*, const DPoint*) override { return Log(); }
  int Divide(const CRoDtbRecord&, const DPoint*, CRoDtbRecord*, CRoDtbRecord*) override { return Log(); }
  // A hook's answer never becomes the result.
  static int Log() {
    CEditOrderProc::s_log += "H";
    return 99;
  }
};
IMPLEMENT_DYNCREATE(CEditOrderHook, CRoSubEntityProc)

namespace dtb_edit_test {

double StartX(const CRoDtbRecord& r) {
  DtLine l{};
  r.GetDtLine(&l);
  return l.start.x;
}

CRoDtbRecord LineRecord(DWORD condition = 0) {
  CRoDtbRecord r;
  const DtLine l{{1, 2}, {3, 4}};
  r.SetDtLine(&l);
  r.SetCondition(condition);
  return r;
}

struct OpCase {
  const char* name;
  void (*apply)(CRoDtbRecord&);
  DtLine expected;
};

TEST(DtbEditTest, OperatorsMoveAndZoomTheRecord) {
  const OpCase cases[] = {
      {"+=", [](CRoDtbRecord& r) { r += DPoint{10, 20}; }, {{11, 22}, {13, 24}}},
      {"-=", [](CRoDtbRecord& r) { r -= DPoint{1, 2}; }, {{0, 0}, {2, 2}}},
      {"*=", [](CRoDtbRecord& r) { r *= DPoint{2, 3}; }, {{2, 6}, {6, 12}}},
      {"/=", [](CRoDtbRecord& r) { r /= DPoint{0, 2}; }, {{1, 1}, {3, 2}}},
  };
  for (const OpCase& c : cases) {
    CRoDtbRecord r = LineRecord();
    c.apply(r);
    DtLine l{};
    ASSERT_EQ(r.GetDtLine(&l), 1);
    EXPECT_DOUBLE_EQ(l.start.x, c.expected.start.x) << c.name;
    EXPECT_DOUBLE_EQ(l.start.y, c.expected.start.y) << c.name;
    EXPECT_DOUBLE_EQ(l.end.x, c.expected.end.x) << c.name;
    EXPECT_DOUBLE_EQ(l.end.y, c.expected.end.y) << c.name;
  }
}

TEST(DtbEditTest, ConditionBitsRefuseTheirTransform) {
  const DPoint off{5, 5};
  const DPoint origin{0, 0};
  const DtLine axis{{0, 0}, {0, 1}};
  CRoDtbRecord a = LineRecord(DTB_COND_NOPRLL);
  EXPECT_EQ(a.MovePrll(&off), 0);
  EXPECT_EQ(StartX(a), 1.0);
  CRoDtbRecord b = LineRecord(DTB_COND_NOZOOM);
  EXPECT_EQ(b.MoveZoom(&origin, &off, 1), 0);
  CRoDtbRecord c = LineRecord(DTB_COND_NOROTE);
  EXPECT_EQ(c.MoveRote(&origin, 90), 0);
  CRoDtbRecord d = LineRecord(DTB_COND_NOMIRR);
  EXPECT_EQ(d.MoveMirr(&axis, 0), 0);
  EXPECT_EQ(StartX(d), 1.0);
  CRoDtbRecord e = LineRecord(DTB_COND_NOZOOM);
  EXPECT_EQ(e.MovePrll(&off), 1);
  EXPECT_EQ(StartX(e), 6.0);
  EXPECT_EQ(e.MoveMirr(&axis, 0), 1);
  EXPECT_NEAR(StartX(e), -6.0, 1e-9);
}

// Each transform asks the record's procedure first and the hooks after it,
// whatever the procedure answers; only the record's condition bit refuses
// it, and then neither hears of it.
TEST(DtbEditTest, TransformsAskTheProcedureThenTheHooks) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CEditOrderProc));
  CRoEntityProcRuntime hook(RUNTIME_CLASS(CEditOrderHook));
  const DPoint off{1, 1};
  const DPoint origin{0, 0};
  const DtLine axis{{0, 0}, {0, 1}};
  const struct {
    const char* name;
    DWORD forbidden;
    int (*apply)(CRoDtbRecord&, const DPoint&, const DPoint&, const DtLine&);
  } ops[] = {
      {"MovePrll", DTB_COND_NOPRLL, [](CRoDtbRecord& r, const DPoint& o, const DPoint&, const DtLine&) { return r.MovePrll(&o); }},
      {"MoveRote", DTB_COND_NOROTE,
       [](CRoDtbRecord& r, const DPoint&, const DPoint& c, const DtLine&) { return r.MoveRote(&c, 90); }},
      {"MoveZoom", DTB_COND_NOZOOM,
       [](CRoDtbRecord& r, const DPoint& o, const DPoint&, const DtLine&) { return r.MoveZoom(nullptr, &o, 1); }},
      {"MoveMirr", DTB_COND_NOMIRR,
       [](CRoDtbRecord& r, const DPoint&, const DPoint&, const DtLine& a) { return r.MoveMirr(&a, 0); }},
      {"MoveParm", DTB_COND_NOPARM,
       [](CRoDtbRecord& r, const DPoint& o, const DPoint&, const DtLine&) { return r.MoveParm(&o, nullptr, 0, 0); }},
  };
  for (const auto& op : ops) {
    for (const int answer : {1, 0, 7}) {
      SCOPED_TRACE(std::string(op.name) + " answering " + std::to_string(answer));
      CRoDtbRecord r = LineRecord();
      ASSERT_EQ(r.SetEntityProc("CEditOrderProc", nullptr, 0), 1);
      ASSERT_EQ(r.SetSubEntityProc("CEditOrderHook", nullptr, 0), 1);
      CEditOrderProc::s_nAnswer = answer;
      CEditOrderProc::s_log.clear();
      EXPECT_EQ(op.apply(r, off, origin, axis), answer);
      EXPECT_EQ(CEditOrderProc::s_log, "PH");
      r.ConditionON(op.forbidden);
      CEditOrderProc::s_log.clear();
      EXPECT_EQ(op.apply(r, off, origin, axis), 0);
      EXPECT_EQ(CEditOrderProc::s_log, "");
    }
  }
  CEditOrderProc::s_nAnswer = 1;
}

// Without a procedure of its own a record's layer change and stretch of its
// ends tell the hooks first; a stretch with a procedure too.
TEST(DtbEditTest, LayerChangeAndExtendTellTheHooksFirstWithoutAProcedure) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CEditOrderProc));
  CRoEntityProcRuntime hook(RUNTIME_CLASS(CEditOrderHook));
  const DPoint a{0, 0}, b{5, 0};
  CEditOrderProc::s_nAnswer = 1;
  {
    CRoDtbRecord r = LineRecord();
    ASSERT_EQ(r.SetEntityProc("CEditOrderProc", nullptr, 0), 1);
    ASSERT_EQ(r.SetSubEntityProc("CEditOrderHook", nullptr, 0), 1);
    CEditOrderProc::s_log.clear();
    r.MoveLayer(3);
    EXPECT_EQ(CEditOrderProc::s_log, "PH");
    CEditOrderProc::s_log.clear();
    r.Extend(&a, &b);
    EXPECT_EQ(CEditOrderProc::s_log, "HP");
  }
  {
    CRoDtbRecord r = LineRecord();
    ASSERT_EQ(r.SetSubEntityProc("CEditOrderHook", nullptr, 0), 1);
    CEditOrderProc::s_log.clear();
    EXPECT_EQ(r.MoveLayer(3), 1);
    EXPECT_EQ(CEditOrderProc::s_log, "H");
    EXPECT_EQ(r.GetLayNo(), 3);
  }
}

// A division that fails tells no hook; one that succeeds tells them after.
TEST(DtbEditTest, DivideTellsTheHooksOnlyAfterASuccess) {
  CRoEntityProcRuntime hook(RUNTIME_CLASS(CEditOrderHook));
  CRoDtbRecord r;
  const DtLine l{{0, 0}, {10, 0}};
  r.SetDtLine(&l);
  ASSERT_EQ(r.SetSubEntityProc("CEditOrderHook", nullptr, 0), 1);
  CRoDtbRecord first, second;
  const DPoint off{5, 5}, mid{5, 0};
  CEditOrderProc::s_log.clear();
  EXPECT_EQ(r.Divide(&off, &first, &second), 0);
  EXPECT_EQ(CEditOrderProc::s_log, "");
  EXPECT_EQ(r.Divide(&mid, &first, &second), 1);
  EXPECT_EQ(CEditOrderProc::s_log, "H");
}

// An attribute record keeps "no layer" through a plain layer change, and a
// zoom without a centre zooms about the origin.
TEST(DtbEditTest, PlainLayerChangeAndZoomAboutTheOrigin) {
  CRoDtbRecord attr;
  attr.SetEtype(DTB_ETYPE_ATTR);
  ASSERT_TRUE(attr.IsAttrType());
  EXPECT_EQ(attr.MoveLayer(5), 1);
  EXPECT_EQ(attr.GetLayNo(), 0xFFFF);

  CRoDtbRecord r = LineRecord();
  const DPoint f{2, 3};
  ASSERT_EQ(r.MoveZoom(nullptr, &f, 1), 1);
  DtLine l{};
  r.GetDtLine(&l);
  EXPECT_DOUBLE_EQ(l.start.x, 2);
  EXPECT_DOUBLE_EQ(l.start.y, 6);
  EXPECT_DOUBLE_EQ(l.end.x, 6);
  EXPECT_DOUBLE_EQ(l.end.y, 12);
}

}  // namespace dtb_edit_test
