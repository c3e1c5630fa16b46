// Tests kernel/dimension/RoDimLeader.cpp and RoDimBallLeader.cpp: leader dimensions and their shelf rule
// (65/115 degree legs, one character), extension lines, balloons and their lead lines built as the kernel
// automation builds them, written, read back and compared; the import of an older balloon; the balloon
// leader procedure's hit test, extent, zoom, line attributes, scales, upgrades (also inside placed-part
// definitions) and its explosion in a placed part with the line cut at the circle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "DimKindBlocks.h"
#include "base/roCalBase.h"
#include "dimension/RoDimLeader.h"
#include "dimension/RoDimText.h"
#include "dimension/tests/dim_fixture.h"
#include "figure/RoCharStyle.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "entities/tests/arrange_fixture.h"
#include "figure/RoTip.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"

namespace dim_leader_test {

using brask_test::BallLeaderOldBlock;
using brask_test::DimBytes;
using brask_test::KindBlock;
using dim_fixture::ChainSheet;
using dim_fixture::Sheet;

CDtPolyLine Poly(std::initializer_list<DPoint> pts) {
  CDtPolyLine p;
  for (const DPoint& q : pts) p.AddPoint(&q);
  return p;
}

CDtPolyLine LeadOf(CRoDimension& d) {
  CDtPolyLine p;
  if (CRoDimEntity* l = d.FindLeader()) l->GetPolyLine(&p);
  return p;
}

DPoint PointAt(const CDtPolyLine& p, int i) {
  DPoint q{};
  p.GetPoint(i, &q);
  return q;
}

double TextAngle(CRoDimension& d, unsigned char* hb = nullptr, DPoint* at = nullptr) {
  double a = -1;
  if (CRoDimEntity* t = d.FindDimText()) t->GetText(at, hb, nullptr, &a);
  return a;
}

std::unique_ptr<CRoDimLeader> Leader(Sheet& s) {
  auto d = std::make_unique<CRoDimLeader>(&s.fig);
  s.info.LineAttr.startTip = 1;
  d->SetDimInfo(&s.info);
  return d;
}

TEST(DimLeader, WithoutTextTheLeadLineAlone) {
  Sheet s;
  auto d = Leader(s);
  CDtPolyLine lead = Poly({{0, 0}, {20, 20}});
  ASSERT_EQ(d->MakeDimension(lead, DPoint{20, 20}, nullptr, nullptr), 1);
  EXPECT_EQ(d->GetEntCount(), 1);
  EXPECT_EQ(d->FindLeader()->GetDimAttr(), 0x400010u);
  EXPECT_EQ(LeadOf(*d).GetCount(), 2);
  EXPECT_EQ(d->FindLeader()->GetTips(), 1);
  // A text point elsewhere still gives the shelf point; the line carries no text.
  ASSERT_EQ(d->MakeDimension(lead, DPoint{40, 25}, nullptr, nullptr), 1);
  EXPECT_EQ(d->FindLeader()->GetDimAttr(), 0x10u);
  ASSERT_EQ(LeadOf(*d).GetCount(), 3);
  EXPECT_NEAR(PointAt(LeadOf(*d), 2).x, 40, 1e-9);
  EXPECT_NEAR(PointAt(LeadOf(*d), 2).y, 20, 1e-9);
  // No lead point, no settings: refused.
  CDtPolyLine none;
  EXPECT_EQ(d->MakeDimension(none, DPoint{1, 1}, "A", nullptr), 0);
  CRoDimLeader bare(&s.fig);
  EXPECT_EQ(bare.MakeDimension(lead, DPoint{1, 1}, "A", nullptr), 0);
}

TEST(DimLeader, ShelfRule) {
  Sheet s;  // characters 5 high, 4 wide
  struct Case {
    double angle, length;
    double want;
  } cases[] = {
      {65.0, 30.0, 0.0},  {115.0, 30.0, 0.0},  {245.0, 30.0, 0.0},  {295.0, 30.0, 0.0},  // open ranges
      {90.0, 30.0, 90.0}, {100.0, 30.0, 90.0}, {270.0, 30.0, 90.0}, {90.0, 4.9, 0.0},  // not longer than one character
      {30.0, 30.0, 0.0},  {180.0, 30.0, 0.0},
  };
  for (const Case& c : cases) {
    auto d = Leader(s);
    CDtPolyLine lead = Poly({{0, 0}, {50, 50}});
    const DPoint t{50 + c.length * cosd(c.angle), 50 + c.length * sind(c.angle)};
    ASSERT_EQ(d->MakeDimension(lead, t, "12", nullptr), 1) << c.angle;
    EXPECT_NEAR(TextAngle(*d), c.want, 1e-9) << c.angle << "/" << c.length << " at " << t.x << "," << t.y;
  }
  // One lead point: the direction to the text point, made readable.
  auto one = Leader(s);
  CDtPolyLine p1 = Poly({{0, 0}});
  ASSERT_EQ(one->MakeDimension(p1, DPoint{-30, -30}, "12", nullptr), 1);
  EXPECT_NEAR(TextAngle(*one), 45.0, 1e-9);
}

TEST(DimLeader, TextEndsAtTheShelfOrStartsThere) {
  ChainSheet s("dim_leader_shelf");
  auto d = Leader(s);
  CDtPolyLine lead = Poly({{0, 0}, {50, 50}});
  ASSERT_EQ(d->MakeDimension(lead, DPoint{60, 52}, "123456", nullptr), 1);
  DRect r{};
  ASSERT_TRUE(d->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()));
  const double w = r.maxX - r.minX;
  ASSERT_GT(w, 2.0);
  // The shelf is made as long as the text.
  const CDtPolyLine got = LeadOf(*d);
  ASSERT_EQ(got.GetCount(), 3);
  EXPECT_NEAR(PointAt(got, 2).x, 50 + w, 1e-6);
  unsigned char hb = 9;
  DPoint at;
  TextAngle(*d, &hb, &at);
  EXPECT_EQ(hb, 2);
  EXPECT_NEAR(at.x, 50 + w, 1e-6);
  // Leftward the text begins at the shelf's end.
  auto l = Leader(s);
  ASSERT_EQ(l->MakeDimension(lead, DPoint{0, 55}, "1", nullptr), 1);
  TextAngle(*l, &hb);
  EXPECT_EQ(hb, 0);
}

TEST(DimLeader, ExtensionLine) {
  Sheet s;
  s.info.ELOffset = 1.0;
  s.info.ELExtension = 2.0;
  auto d = Leader(s);
  CDtPolyLine lead = Poly({{10, 10}, {10, 40}, {30, 40}});
  ASSERT_EQ(d->MakeDimension(lead, DPoint{40, 40}, "1", nullptr), 1);
  d->SetScale(DPoint{0.0, -2.0});
  ASSERT_EQ(d->AddExtLine(DPoint{0, 0}), 1);
  EXPECT_DOUBLE_EQ(d->GetScale()->x, 1.0);
  EXPECT_DOUBLE_EQ(d->GetScale()->y, 1.0);
  ASSERT_EQ(d->AddExtLine(DPoint{-5, 0}), 1);
  int exts = 0;
  for (POSITION p = d->GetEntHeadPosition(); p != nullptr;)
    if (d->GetEntNext(p)->GetDimAttr() & DIMATTR_EXTLINE) ++exts;
  EXPECT_EQ(exts, 1);
  ASSERT_NE(d->FindExtLine(0), nullptr);
}

TEST(DimLeader, WrittenReadBackAndCompared) {
  Sheet s;
  auto d = Leader(s);
  s.info.Ballrad = 4.0;
  d->SetDimInfo(&s.info);
  CDtPolyLine lead = Poly({{0, 0}, {30, 30}});
  ASSERT_EQ(d->MakeDimension(lead, DPoint{50, 31}, "NOTE", nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Leader");
  CRoDimLeaderProc proc;
  EXPECT_STREQ(proc.GetName(&node), "引出し寸法");
  DimLeaderAttr stored, now;
  ASSERT_EQ(proc.GetExAttr(&node, &stored), 1);
  d->GetLeaderAttr(&now);
  EXPECT_EQ(std::memcmp(&stored, &now, sizeof now), 0);
  EXPECT_DOUBLE_EQ(stored.Ballrad, 4.0);
  CRoDimLeader back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetEntCount(), 2);
  EXPECT_EQ(back.IsBalloon(), 0);
  EXPECT_EQ(LeadOf(back).GetCount(), 3);
  // The settings come back from the text's character record, which carries the text's own bases.
  DimLeaderAttr again;
  back.GetLeaderAttr(&again);
  unsigned char hb = 9;
  TextAngle(back, &hb);
  EXPECT_EQ(+again.CharInfo.Attr.Hbase, hb);
  now.CharInfo.Attr.Hbase = again.CharInfo.Attr.Hbase;
  now.CharInfo.Attr.Vbase = again.CharInfo.Attr.Vbase;
  EXPECT_EQ(std::memcmp(&again, &now, sizeof now), 0);
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
  EXPECT_NE(dynamic_cast<CRoDimLeader*>(made.get()), nullptr);
  // An older block reads as version 10 with DigitsZero from Fpunder.
  CRoDtbRecord v1;
  const DimBytes b = KindBlock(1, true, 94);
  v1.SetExAttr("CRoDimLeaderProc", b.data(), 94);
  DimLeaderAttr a;
  ASSERT_EQ(proc.GetExAttr(&v1, &a), 1);
  EXPECT_EQ(+a.Version, 10u);
  EXPECT_EQ(+a.DigitsZero, +a.Fpunder);
}

std::unique_ptr<CRoDimBalloon> Balloon(Sheet& s, double ballrad = 6.0) {
  auto d = std::make_unique<CRoDimBalloon>(&s.fig);
  s.info.Ballrad = ballrad;
  s.info.LineAttr.startTip = 1;
  d->SetDimInfo(&s.info);
  return d;
}

TEST(DimBalloon, NumberAtTheCentreAndTheCircleAsEndTip) {
  Sheet s;
  auto d = Balloon(s);
  CDtPolyLine lead = Poly({{0, 0}, {40, 30}});
  ASSERT_EQ(d->MakeDimension(lead, nullptr, nullptr), 1);
  EXPECT_EQ(d->GetEntCount(), 1);
  auto* bl = dynamic_cast<CRoDimBallLeader*>(d->FindLeader());
  ASSERT_NE(bl, nullptr);
  EXPECT_EQ(bl->GetTipe(), 5);
  EXPECT_DOUBLE_EQ(bl->GetSizeE(), 6.0);
  EXPECT_TRUE(bl->GetSizeFlags() & 2u);
  ASSERT_EQ(d->MakeDimension(lead, "12", nullptr), 1);
  unsigned char hb = 0, vb = 0;
  DPoint at;
  double ang = -1;
  d->FindDimText()->GetText(&at, &hb, &vb, &ang);
  EXPECT_EQ(hb, 1);
  EXPECT_EQ(vb, 1);
  EXPECT_DOUBLE_EQ(ang, 0.0);
  EXPECT_NEAR(at.x, 40, 1e-9);
  EXPECT_NEAR(at.y, 30, 1e-9);
  bl = dynamic_cast<CRoDimBallLeader*>(d->FindLeader());
  ASSERT_NE(bl, nullptr);
  // The leader's form with a text point builds nothing.
  CRoDimLeader& asLeader = *d;
  EXPECT_EQ(asLeader.MakeDimension(lead, DPoint{1, 1}, "1", nullptr), 0);
  EXPECT_EQ(d->GetEntCount(), 2);
  // The start tip scales, the circle does not.
  EXPECT_EQ(bl->SetScaleTipAll(0.0, 1), 0);
  d->SetScaleTipAll(3.0, 1);
  bl = dynamic_cast<CRoDimBallLeader*>(d->FindLeader());
  EXPECT_DOUBLE_EQ(bl->GetScaleTips(), 3.0);
  EXPECT_DOUBLE_EQ(bl->GetSizeE(), 6.0);
}

// The number keeps the settings' line spacing only when its character style
// exists and uses line spacing.
TEST(DimBalloon, TheNumbersLineSpacingFollowsItsCharacterStyle) {
  struct Case {
    const char* name;
    int number;       // the settings' character style
    bool useSpacing;  // of style 3 in the table
    double spacing;
  } cases[] = {
      {"style using line spacing", 3, true, 1.5},
      {"style not using it", 3, false, 0.0},
      {"no such style", 9, true, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    CRoCharStyleCtrl* styles = s.fig.GetCharStyleCtrl();
    ASSERT_NE(styles, nullptr);
    CRoCharStyle st;
    st.SetName("number");
    st.UseLineDist(c.useSpacing ? 1 : 0);
    ASSERT_GE(styles->Add(st, 3), 0);
    s.info.CharInfo.LineSpace = 1.5;
    s.info.reserved56 = static_cast<uint16_t>(c.number);
    auto d = Balloon(s);
    CDtPolyLine lead = Poly({{0, 0}, {40, 30}});
    ASSERT_EQ(d->MakeDimension(lead, "12", nullptr), 1);
    ChrInfo info{};
    ASSERT_NE(d->FindDimText(), nullptr);
    d->FindDimText()->RefDtbRecord()->GetDtChar(nullptr, &info, nullptr);
    EXPECT_DOUBLE_EQ(info.LineSpace, c.spacing);
  }
}

TEST(DimBalloon, DefaultArrowScaleReachesTheStartOnly) {
  Sheet s;
  CRoDimTipArrow::SetDefArrowScale(2.5);
  CRoDimBallLeader b(&s.fig);
  CRoDimTipArrow::SetDefArrowScale(1.0);
  EXPECT_DOUBLE_EQ(b.GetScaleTips(), 2.5);
  EXPECT_EQ(b.GetSizeFlags(), 2u);
  EXPECT_EQ(b.GetDimAttr(), DIMATTR_LEADER);
  CRoDimBallLeader plain(&s.fig);
  EXPECT_DOUBLE_EQ(plain.GetScaleTips(), 1.0);
}

TEST(DimBalloon, WrittenReadBackZoomedAndNamed) {
  Sheet s;
  auto d = Balloon(s);
  s.info.Attr |= 0x400;
  d->SetDimInfo(&s.info);
  CDtPolyLine lead = Poly({{0, 0}, {40, 30}});
  ASSERT_EQ(d->MakeDimension(lead, "7", nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Balloon");
  CRoDimBalloonProc proc;
  EXPECT_STREQ(proc.GetName(&node), "バルーン(番号)");
  CRoDimBalloon back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.IsBalloon(), 1);
  DimInfo di;
  back.GetDimInfo(&di);
  EXPECT_DOUBLE_EQ(di.Ballrad, 6.0);
  EXPECT_TRUE(di.Attr & 0x400);
  auto* bl = dynamic_cast<CRoDimBallLeader*>(back.FindLeader());
  ASSERT_NE(bl, nullptr);
  EXPECT_TRUE(bl->GetSizeFlags() & 0x400u);
  // Zooming with character sizes by (2, 3) doubles the balloon radius.
  const DPoint o{0, 0}, z{2, 3};
  proc.ZoomRecord(&node, &o, &z, 1);
  DimLeaderAttr a;
  ASSERT_EQ(proc.GetExAttr(&node, &a), 1);
  EXPECT_DOUBLE_EQ(a.Ballrad, 12.0);
  EXPECT_FALSE(a.DimAttr & DIMATTR_INVALID);
}

TEST(DimBalloon, ImportOfALeaderWithACirclePart) {
  Sheet s;
  s.info.Ballrad = 5.0;
  CRoDimLeader old(&s.fig);
  old.SetDimInfo(&s.info);
  CDtPolyLine lead = Poly({{0, 0}, {30, 30}});
  ASSERT_EQ(old.MakeDimension(lead, DPoint{30, 30}, nullptr, nullptr), 1);
  auto* arrow = dynamic_cast<CRoDimTipArrow*>(old.FindLeader());
  ASSERT_NE(arrow, nullptr);
  arrow->SetScaleTips(2.0, 0);
  auto* circle = new CRoDimEntity(&s.fig);
  circle->SetCircle(DPoint{34, 34}, 5.0, DIMATTR_BALLOON);
  old.AddEntTail(circle, 1);
  // As read from a drawing: the records name their procedures.
  const int no = old.Write(s.set, s.std, 0);
  CRoDimLeader stored(&s.fig);
  ASSERT_GE(stored.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(stored.IsBalloon(), 1);  // read back holding a balloon part
  CRoDimBalloon b(&s.fig);
  ASSERT_EQ(b.ImportDimLeader(stored), 1);
  EXPECT_EQ(b.IsBalloon(), 1);
  auto* bl = dynamic_cast<CRoDimBallLeader*>(b.GetEntHead());
  ASSERT_NE(bl, nullptr);  // at the old part's place
  EXPECT_DOUBLE_EQ(bl->GetScaleTips(), 2.0);
  EXPECT_EQ(bl->GetTipe(), 5);
  CDtPolyLine p;
  bl->GetPolyLine(&p);
  EXPECT_NEAR(PointAt(p, p.GetCount() - 1).x, 34, 1e-9);
  EXPECT_FALSE(b.FindDimEntity(DIMATTR_BALLOON)->IsVisible());
  EXPECT_STREQ(b.RefDtbRecord()->GetDtNode(), "BaseModule::Dimension::Balloon");
  // No balloon part, or no lead line: refused, not thrown.
  CRoDimLeader plain(&s.fig);
  plain.SetDimInfo(&s.info);
  ASSERT_EQ(plain.MakeDimension(lead, DPoint{30, 30}, nullptr, nullptr), 1);
  CRoDimBalloon b2(&s.fig);
  EXPECT_EQ(b2.ImportDimLeader(plain), 0);
  CRoDimLeader onlyCircle(&s.fig);
  onlyCircle.SetDimInfo(&s.info);
  auto* c2 = new CRoDimEntity(&s.fig);
  c2->SetCircle(DPoint{0, 0}, 5.0, DIMATTR_BALLOON);
  onlyCircle.AddEntTail(c2, 1);
  EXPECT_EQ(b2.ImportDimLeader(onlyCircle), 0);
}

// A balloon written into the sheet's store; its lead line's record.
CRoDtbRecord BallRecord(Sheet& s, double ballrad, DWORD* pNode = nullptr) {
  auto d = Balloon(s, ballrad);
  CDtPolyLine lead = Poly({{0, 0}, {40, 30}});
  EXPECT_EQ(d->MakeDimension(lead, nullptr, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  if (pNode != nullptr) *pNode = static_cast<DWORD>(no);
  return *d->FindLeader()->RefDtbRecord();
}

TEST(DimBallLeaderProc, HitsTheCircleOnly) {
  Sheet s;
  const double unit = s.fig.GetTipInfoCtrl()->GetTipSize();
  ASSERT_GT(unit, 0.0);
  CRoDtbRecord rec = BallRecord(s, 10.0 * unit);
  CRoDimBallLeaderProc proc;
  CRoSch sch;
  sch.SetFig(&s.fig);
  const DPoint tol{0.5, 0.5};
  sch.SetDist(&tol);
  const DPoint one{1, 1};
  double dist = 9;
  int kind = -1;
  const DPoint on{40 + 10.0 * unit, 30};
  EXPECT_EQ(proc.DistCheckPoint(&on, &rec, &one, &sch, &dist, &kind), 1);
  EXPECT_DOUBLE_EQ(dist, 0.0);
  EXPECT_EQ(kind, 0);
  const DPoint centre{40, 30};
  EXPECT_EQ(proc.DistCheckPoint(&centre, &rec, &one, &sch, &dist, &kind), 0);
  EXPECT_EQ(kind, 0x10);
  // A zero search scale counts as 1 instead of dividing by zero.
  const DPoint zero{0, 0};
  EXPECT_EQ(proc.DistCheckPoint(&on, &rec, &zero, &sch, &dist, &kind), 1);
}

TEST(DimBallLeaderProc, ExtentAttributesScalesAndZoom) {
  Sheet s;
  const double unit = s.fig.GetTipInfoCtrl()->GetTipSize();
  CRoDtbRecord rec = BallRecord(s, 10.0 * unit);
  CRoDimBallLeaderProc proc;
  DRect r{1, 1, -1, -1};
  ASSERT_EQ(proc.GetMaxRect(&rec, nullptr, 0, nullptr, &r), 1);
  EXPECT_NEAR(r.maxX, 40 + 10.0 * unit, 1e-6);
  EXPECT_NEAR(r.maxY, 30 + 10.0 * unit, 1e-6);
  EXPECT_NEAR(r.minX, std::fmin(0.0, 40 - 10.0 * unit), 1e-6);
  // The end tip kind stays whatever the attributes say.
  LinAttr la{2, 3, 0, 7, 9, 0};
  proc.SetLineAttrRecord(&rec, &la);
  int ts = 0, te = 0;
  rec.GetTip(&ts, &te);
  EXPECT_EQ(ts, 7);
  EXPECT_EQ(te, 5);
  // Zooming with sizes doubles the balloon by the smaller factor.
  const DPoint o{0, 0}, z{2, 3};
  CRoDtbRecord zr = rec;
  proc.ZoomRecord(&zr, &o, &z, 1);
  DimTipArrowAttr a;
  ASSERT_EQ(proc.GetExAttr(&zr, &a), 1);
  EXPECT_NEAR(a.SizeE, 20.0 * unit, 1e-6);
  // Scales by value; an invalid block is refused.
  ASSERT_EQ(proc.SetScale(&rec, 2.0, 4.0), 1);
  proc.GetExAttr(&rec, &a);
  EXPECT_DOUBLE_EQ(a.ScaleS, 2.0);
  EXPECT_NEAR(a.SizeE, 4.0 * unit, 1e-6);
  proc.SetInvalidAttr(&rec, 1);
  EXPECT_EQ(proc.SetScale(&rec, 2.0, 4.0), 0);
}

TEST(DimBallLeaderProc, UpgradeOfOlderBlocks) {
  Sheet s;
  const double unit = s.fig.GetTipInfoCtrl()->GetTipSize();
  CRoDimBallLeaderProc proc;
  CRoDtbRecord rec = BallRecord(s, 6.0);
  const DimBytes old = BallLeaderOldBlock(10, 3.0);
  rec.SetExAttr("CRoDimBallLeaderProc", old.data(), 36);
  EXPECT_EQ(proc.TranslateRecord(&rec), 1);
  DWORD n = 0;
  rec.GetExAttr("CRoDimBallLeaderProc", &n);
  EXPECT_EQ(n, 56u);
  DimTipArrowAttr a;
  ASSERT_EQ(proc.GetExAttr(&rec, &a), 1);
  EXPECT_EQ(+a.Version, 20u);
  EXPECT_EQ(+a.SizeFlags, 2u);
  EXPECT_NEAR(a.SizeE, 3.0 * unit, 1e-6);
  const DimBytes bad = BallLeaderOldBlock(10, 3.0, 30);
  rec.SetExAttr("CRoDimBallLeaderProc", bad.data(), 30);
  proc.TranslateRecord(&rec);
  ASSERT_EQ(proc.GetExAttr(&rec, &a), 1);
  EXPECT_EQ(+a.DimAttr, DIMATTR_INVALID);
}

// A block that cannot be read gives no balloon leader; a current one does.
TEST(DimBallLeaderProc, UnreadableBlockMakesNoPart) {
  Sheet s;
  CRoDimBallLeaderProc proc;
  CRoDtbRecord rec = BallRecord(s, 6.0);
  DimTipArrowAttr a{};
  a.DimAttr = DIMATTR_LEADER;
  a.DirectS = a.DirectE = 1;
  a.ScaleS = a.ScaleE = 1.0;
  for (uint32_t version : {15u, 0u, 21u}) {
    a.Version = version;
    rec.SetExAttr("CRoDimBallLeaderProc", &a, sizeof a);
    std::unique_ptr<CRoDimEntity> none(proc.CreateDimObject(&rec));
    EXPECT_EQ(none, nullptr) << version;
  }
  a.Version = 20;
  rec.SetExAttr("CRoDimBallLeaderProc", &a, sizeof a);
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&rec));
  ASSERT_NE(dynamic_cast<CRoDimBallLeader*>(made.get()), nullptr);
  EXPECT_TRUE(made->IsValid(1));
}

TEST(DimBallLeaderProc, UpgradeInsideADefinitionFollowsItsPlacement) {
  arrange_fixture::Drawing d;
  const double unit = d.fig.GetTipInfoCtrl()->GetTipSize();
  const DWORD def = d.Define("BaseModule::Figure::B");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.Ballrad = 5.0;
  CRoDimBalloon b(&d.fig);
  b.SetDimInfo(&di);
  CDtPolyLine lead = Poly({{0, 0}, {20, 10}});
  ASSERT_EQ(b.MakeDimension(lead, nullptr, nullptr), 1);
  ASSERT_GT(b.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  _ArrangeExAttr scaled = arrange_fixture::Placement(def, {50, 50});
  const DWORD placed = d.Place(d.std, def, "BaseModule::Figure::B", DPoint{50, 50});
  CRoDtbRecord pr;
  ASSERT_GE(d.set->Read(d.std, placed, &pr), 0);
  DWORD n = 0;
  auto* ex = static_cast<uint8_t*>(const_cast<void*>(pr.GetExAttr(pr.GetEntityProcName(), &n)));
  ASSERT_NE(ex, nullptr);
  const double two = 2.0;
  const uint32_t on = 1;
  std::memcpy(ex + 40, &two, 8);
  std::memcpy(ex + 60, &on, 4);
  ASSERT_NE(d.set->UpdateRecord(pr, 0, 0), 0);
  (void)scaled;
  CRoDtbRecord rec = *b.FindLeader()->RefDtbRecord();
  ASSERT_GE(d.set->Read(d.arrNo, rec.GetElemNo(), &rec), 0);
  const DimBytes old = BallLeaderOldBlock(10, 3.0);
  rec.SetExAttr("CRoDimBallLeaderProc", old.data(), 36);
  CRoDimBallLeaderProc proc;
  proc.TranslateRecord(&rec);
  DimTipArrowAttr a;
  ASSERT_EQ(proc.GetExAttr(&rec, &a), 1);
  EXPECT_NEAR(a.SizeE, 3.0 * unit / 2.0, 1e-6);
}

// Under a layer scale that is not uniform the balloon becomes an ellipse,
// and the exploded lead line stops where it crosses that ellipse.
TEST(DimBallLeaderProc, ExplodedOnALayerOfUnequalScalesTheLineStopsAtTheEllipse) {
  arrange_fixture::Drawing d;
  CRoLayer wide;
  wide.SetName("wide");
  wide.SetScaleXY(TRUE);
  wide.SetScale(2, 1, 1, 1);
  ASSERT_GE(d.fig.GetLayerCtrl()->Add(wide, 4), 0);
  const DPoint s = d.fig.GetLayerCtrl()->GetScale(4);
  ASSERT_NE(s.x, s.y);
  const double unit = d.fig.GetTipInfoCtrl()->GetTipSize();
  const DWORD def = d.Define("BaseModule::Figure::E");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.Ballrad = 8.0 * unit;
  di.LineAttr.startTip = 0;
  CRoDimBalloon b(&d.fig);
  b.SetDimInfo(&di);
  CDtPolyLine lead = Poly({{0, 0}, {80, 0}});
  ASSERT_EQ(b.MakeDimension(lead, nullptr, nullptr), 1);
  ASSERT_GT(b.Write(d.set, d.arrNo, 0xFFFF), 0);  // takes the part's layer
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::E", DPoint{100, 100}, 0, {1, 1}, 0, nullptr, 4);
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  std::vector<DPoint> ends;
  std::vector<DtEllipse> ellipses;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete() || r.IsNodeType()) continue;
    if (r.GetEtype() == DTB_ETYPE_POLYLINE) {
      CDtPolyLine p;
      r.GetDtPolyLine(&p);
      ends.push_back(PointAt(p, p.GetCount() - 1));
    } else if (r.GetEtype() == DTB_ETYPE_ELLIPSE) {
      DtEllipse e{};
      r.GetDtEllipse(&e);
      ellipses.push_back(e);
    }
  }
  ASSERT_EQ(ends.size(), 1u);
  ASSERT_EQ(ellipses.size(), 1u);
  const DtEllipse& e = ellipses[0];
  EXPECT_GT(std::fabs(e.radius1 - e.radius2), 1e-6) << "an ellipse, not a circle";
  // The lead line runs along the x axis of the ellipse's frame.
  const double c = std::cos(e.rotation * M_PI / 180), sn = std::sin(e.rotation * M_PI / 180);
  const double dx = ends[0].x - e.center.x, dy = ends[0].y - e.center.y;
  const double u = (dx * c + dy * sn) / e.radius1, v = (-dx * sn + dy * c) / e.radius2;
  EXPECT_NEAR(u * u + v * v, 1.0, 1e-6) << "the line ends on the ellipse";
}

TEST(DimBallLeaderProc, ExplodedInAPlacedPartTheLineStopsAtTheCircle) {
  arrange_fixture::Drawing d;
  const double unit = d.fig.GetTipInfoCtrl()->GetTipSize();
  const DWORD def = d.Define("BaseModule::Figure::E");
  DimInfo di{};
  d.fig.GetFigInt()->GetDimInfo(&di);
  di.Ballrad = 8.0 * unit;
  di.LineAttr.startTip = 0;
  CRoDimBalloon b(&d.fig);
  b.SetDimInfo(&di);
  CDtPolyLine lead = Poly({{0, 0}, {80, 0}});
  ASSERT_EQ(b.MakeDimension(lead, nullptr, nullptr), 1);
  ASSERT_GT(b.Write(d.set, d.arrNo, 0), 0);
  d.End(d.arrNo);
  d.Place(d.std, def, "BaseModule::Figure::E", DPoint{100, 100});
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  int polys = 0, circles = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete() || r.IsNodeType()) continue;
    EXPECT_FALSE(r.GetCondition() & DIM_COND_PROCEDURE);
    if (r.GetEtype() == DTB_ETYPE_POLYLINE) {
      CDtPolyLine p;
      r.GetDtPolyLine(&p);
      EXPECT_NEAR(PointAt(p, p.GetCount() - 1).x, 180 - 8.0 * unit, 1e-6);
      EXPECT_EQ(r.GetTipe(), 0);
      ++polys;
    } else if (r.GetEtype() == DTB_ETYPE_ARC) {
      DtArc c{};
      r.GetDtArc(&c);
      EXPECT_NEAR(c.center.x, 180, 1e-6);
      EXPECT_NEAR(c.radius, 8.0 * unit, 1e-6);
      ++circles;
    }
  }
  EXPECT_EQ(polys, 1);
  EXPECT_EQ(circles, 1);
}

}  // namespace dim_leader_test
