// Tests kernel/entities/RoParamOpRecProc.cpp (with RoCArcProc.cpp and RoParamKeyword.cpp).
// Applying one parametric operation: a corner arc 5 -> 10 -> 0, an arc
// change, a stretch to a length, delete "しない"/"する", and computed
// parameters whose expressions name {U1} and {A3_DX}.
#include <gtest/gtest.h>

#include <cmath>

#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamOpCtrl.h"
#include "entities/RoParamOpRec.h"
#include "figure/RoFig.h"
#include "geometry/DtPolyLine.h"

namespace param_apply_test {

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int std = set->FindName(DTBCTRL_STANDARD_NAME);
  CRoDtb* dtb = set->GetPtr(std);
  LinAttr ink{1, 0, 0, 0, 0, 0};

  DWORD Line(DPoint a, DPoint b) {
    const DtLine l{a, b};
    return static_cast<DWORD>(set->Write(std, 0xFFFF, &l, &ink));
  }
  DWORD Arc(DPoint c, double r, double s, double e) {
    const DtArc a{c, r, s, e, 0};
    return static_cast<DWORD>(set->Write(std, 0xFFFF, &a, &ink));
  }
  CRoDtbRecord Rec(DWORD at) {
    CRoDtbRecord r;
    CRoParamOpRec::ReadLive(set, std, at, &r);
    return r;
  }
  bool Live(DWORD at) {
    CRoDtbRecord r;
    return CRoParamOpRec::ReadLive(set, std, at, &r) != 0;
  }
  DtLine LineAt(DWORD at) {
    DtLine l{};
    Rec(at).GetDtLine(&l);
    return l;
  }
  // Marks a record through one of the operation's mark writers.
  template <class F>
  void Mark(DWORD at, F f) {
    CRoDtbRecord r = Rec(at);
    f(&r);
    ASSERT_NE(set->UpdateRecord(r, 1, 0), 0);
  }
};

void ExpectPoint(const DPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

void SetTargets(CRoParamOpRec& op, std::initializer_list<DWORD> t) {
  CDWordArray a;
  for (DWORD d : t) a.Add(d);
  op.SetData(a);
}

TEST(ParamApply, CornerArcFiveToTenToZero) {
  Sheet s;
  const DWORD l1 = s.Line({0, 0}, {15, 0}), arc = s.Arc({15, 5}, 5, 270, 0), l2 = s.Line({20, 5}, {20, 20});
  CRoParamOpRec op;
  op.SetKind(PRMOP_CARC);
  op.SetParamNo(0x00010001);
  SetTargets(op, {arc, l1, l2});
  s.Mark(arc, [&](CRoDtbRecord* r) { op.SetSubExAttrCArcTarget(r, 1); });
  s.Mark(l1, [&](CRoDtbRecord* r) { op.SetSubExAttrCArcConnected(r, 1); });
  s.Mark(l2, [&](CRoDtbRecord* r) { op.SetSubExAttrCArcConnected(r, 0); });
  CRoParamPropItem* r = op.GetParamItem(81);
  r->SetValue(10.0);
  // Three targets arm the dimension step; with no dimension among them the
  // call still ends well.
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  DtArc a{};
  ASSERT_TRUE(s.Rec(arc).GetDtArc(&a));
  EXPECT_NEAR(a.radius, 10, 1e-9);
  ExpectPoint(s.LineAt(l1).end, 10, 0);
  ExpectPoint(s.LineAt(l2).start, 20, 10);

  r->SetValue(0.0);
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  EXPECT_FALSE(s.Live(arc));
  ExpectPoint(s.LineAt(l1).end, 20, 0);
  ExpectPoint(s.LineAt(l2).start, 20, 0);
  EXPECT_EQ(op.DoParamProc(nullptr, s.dtb, nullptr), 0);
}

TEST(ParamApply, ArcChangeWritesTheItemsArc) {
  Sheet s;
  const DWORD arc = s.Arc({0, 0}, 5, 0, 90);
  CRoParamOpRec op;
  op.SetKind(PRMOP_ARC);
  SetTargets(op, {arc});
  op.GetParamItem(353)->SetValue(8.0);
  op.GetParamItem(351)->SetValue(1.0);
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  DtArc a{};
  ASSERT_TRUE(s.Rec(arc).GetDtArc(&a));
  EXPECT_NEAR(a.radius, 8, 1e-9);
  EXPECT_NEAR(a.center.x, 1, 1e-9);
  EXPECT_NEAR(a.end, 90, 1e-9);
}

TEST(ParamApply, ArcChangeThroughTheJoinedEnds) {
  Sheet s;
  const DWORD arc = s.Arc({0, 0}, 5, 0, 90);
  const DWORD a = s.Line({6, 0}, {6, -10}), b = s.Line({0, 6}, {-10, 6});
  CRoParamOpRec op;
  op.SetKind(PRMOP_ARC);
  SetTargets(op, {arc, a, b});
  s.Mark(a, [&](CRoDtbRecord* r) { op.SetSubExAttrModifyTip(r, 0); });
  s.Mark(b, [&](CRoDtbRecord* r) { op.SetSubExAttrModifyTip(r, 0); });
  op.GetParamItem(357)->SetValue(1);
  op.GetParamItem(353)->SetValue(6.0);
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  DtArc got{};
  ASSERT_TRUE(s.Rec(arc).GetDtArc(&got));
  EXPECT_NEAR(got.radius, 6, 1e-9);
  DPoint p, q;
  s.Rec(arc).GetTipPoint(&p, &q);
  ExpectPoint(p, 6, 0);
  ExpectPoint(q, 0, 6);

  // Too small a radius for the chord: the arc stays as it was.
  op.GetParamItem(353)->SetValue(1.0);
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  s.Rec(arc).GetDtArc(&got);
  EXPECT_NEAR(got.radius, 1, 1e-9);  // the radius item is still copied into the arc
}

TEST(ParamApply, StretchToALength) {
  // Base-line direction, length item, where the line's end lands.
  const struct {
    int direction;
    double length;
    double endX;
  } cases[] = {{1, 25, 25}, {0, 25, -5}, {1, 0, 10}, {1, -3, 7}};  // at or below 0 the value is a plain move
  for (const auto& k : cases) {
    SCOPED_TRACE(k.direction * 1000 + k.length);
    Sheet s;
    const DWORD l = s.Line({0, 0}, {10, 0});
    CRoParamOpRec op;
    const DPoint none{0, 0};
    const DRect frame{8, -1, 12, 1};
    op.SetParm(&none, &frame, 2);
    op.SetParamNo(0x00020001);
    SetTargets(op, {l});
    auto* tips = new CDWordArray;
    tips->Add(1);
    op.SetMoveTarget(l, tips);
    s.Mark(l, [&](CRoDtbRecord* r) { op.SetSubExAttrBaseLine(r, k.direction, 0); });
    op.GetParamItem(61)->SetValue(k.length);
    EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
    const DtLine got = s.LineAt(l);
    ExpectPoint(got.start, 0, 0);
    ExpectPoint(got.end, k.endX, 0);
  }
}

TEST(ParamApply, StretchMovesThePolylinesListedVertices) {
  Sheet s;
  DPoint pts[3] = {{0, 0}, {10, 0}, {10, 10}};
  const DtPolyLine pl{3, pts, 0};
  const DWORD p = static_cast<DWORD>(s.set->Write(s.std, 0xFFFF, &pl, &s.ink));
  CRoParamOpRec op;
  const DPoint mv{5, 0};
  const DRect frame{-100, -100, 100, 100};
  op.SetParm(&mv, &frame, 2);
  op.SetParamNo(0x00030001);
  SetTargets(op, {p});
  auto* tips = new CDWordArray;
  tips->Add(1);
  tips->Add(2);
  op.SetMoveTarget(p, tips);
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  CDtPolyLine got;
  ASSERT_TRUE(s.Rec(p).GetDtPolyLine(&got));
  const DtPolyLine& v = got.GetDtPolyLine();
  ASSERT_EQ(v.count, 3);
  ExpectPoint(v.points[0], 0, 0);
  ExpectPoint(v.points[1], 15, 0);
  ExpectPoint(v.points[2], 15, 10);
}

TEST(ParamApply, ReferenceItemsAreMeasured) {
  Sheet s;
  const DWORD l = s.Line({2, 3}, {12, 3});
  CRoParamOpCtrl ctrl;
  ctrl.Add(PRMOP_PARM);
  CRoParamOpRec* op = ctrl.GetOpRec(0);
  SetTargets(*op, {l});
  s.Mark(l, [&](CRoDtbRecord* r) {
    op->SetSubExAttrBaseLine(r, 1, 0);
    op->SetSubExAttrRefPnt(r, 1, 2);  // mode 2 on a line: its end point
  });
  CRoParamPropItem* bl = op->GetParamItem(69);
  CRoParamPropItem* bpx = op->GetParamItem(70);
  EXPECT_TRUE(bl->IsRefItem());
  EXPECT_EQ(ctrl.ReplaceOpKeyword(s.set, s.std), 1);
  EXPECT_NEAR(bl->m_dValue, 10, 1e-9);
  EXPECT_NEAR(bpx->m_dValue, 12, 1e-9);
  CString text = bl->m_strName + "+1";
  ctrl.ReplaceKeyword(text);
  EXPECT_STREQ(text.GetString(), (bl->m_strValue + "+1").GetString());
}

TEST(ParamApply, DeleteOnlyWhenAsked) {
  Sheet s;
  const DWORD a = s.Line({0, 0}, {1, 0}), b = s.Line({0, 1}, {1, 1});
  CRoParamOpRec op;
  op.SetDelete();
  SetTargets(op, {a, b});
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);  // no item: nothing deleted
  EXPECT_TRUE(s.Live(a));
  CRoParamPropItem* del = op.GetParamItem(121);
  del->SetValue(0);  // "しない"
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  EXPECT_TRUE(s.Live(a));
  del->SetValue(1);  // "する"
  EXPECT_EQ(op.DoParamProc(&s.fig, s.dtb, nullptr), 1);
  EXPECT_FALSE(s.Live(a));
  EXPECT_FALSE(s.Live(b));
}

TEST(ParamApply, ExpressionsNameUserAndOperationParameters) {
  Sheet s;
  const DWORD l = s.Line({0, 0}, {1, 0});
  CRoParamOpCtrl ctrl;
  ctrl.Add(PRMOP_PRLL);
  ctrl.Add(PRMOP_NONE4);
  ctrl.Add(PRMOP_PRLL);
  CRoParamOpRec* first = ctrl.GetOpRec(0);
  CRoParamOpRec* third = ctrl.GetOpRec(2);
  CRoParamPropItem* a3 = third->GetParamItem(1);
  ASSERT_STREQ(a3->m_strName.GetString(), "{A3_DX}");
  a3->SetValue(4.0);
  CRoParamPropItem user;
  user.SetValiable(PRMITEM_DOUBLE, "倍率", "{U1}", "10");
  ASSERT_EQ(ctrl.AddUserParamItem(user, 0), 0);
  CRoParamPropItem* dx = first->GetParamItem(1);
  dx->m_dwFlags |= PRMITEM_NOINPUT;
  dx->SetValue("{A3_DX}*{U1}");
  dx->m_nType = PRMITEM_DOUBLE;
  SetTargets(*first, {l});
  ctrl.UpdateKeywordMap(nullptr);
  EXPECT_EQ(first->DoParamProc(&s.fig, s.dtb, &ctrl), 1);
  EXPECT_NEAR(dx->m_dValue, 40, 1e-9);
  ExpectPoint(s.LineAt(l).start, 40, 0);
}

}  // namespace param_apply_test
