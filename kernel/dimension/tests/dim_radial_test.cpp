// Tests kernel/dimension/RoDimRadius.cpp, RoDimRadiusEdit.cpp, RoDimDiameter.cpp and RoDimRadialProc.cpp:
// radius and diameter dimensions built as the kernel automation builds them (picks inside, outside and at
// the centre of arcs, bent leaders with shelves, polyline leaders), written, read back and compared; their
// blocks in every version, uniform zoom only, transforms, rebuilds with new settings and the text moved;
// and a radius dimension following its arc through a parametric corner arc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "DimKindBlocks.h"
#include "dimension/RoDimRadial.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "entities/RoParamOpRec.h"
#include "geometry/DtPolyLine.h"
#include "search/RoSch.h"

namespace dim_radial_test {

using brask_test::DimBytes;
using brask_test::KindBlock;
using brask_test::KindFloatBlock;
using dim_fixture::ChainSheet;
using dim_fixture::Sheet;

const DtArc kArc{{50, 50}, 20, 0, 180, 0};  // upper half circle
const DtArc kCircle{{50, 50}, 20, 0, 360, DTARC_FULL};

void Near(const DPoint& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

std::unique_ptr<CRoDimRadius> Radius(Sheet& s, const DtArc& arc, int radLine, int lineArrow = 0) {
  auto d = std::make_unique<CRoDimRadius>(&s.fig);
  s.info.LineAttr.startTip = 1;
  s.info.LineAttr.endTip = 1;
  d->SetDimInfo(&s.info);
  d->SetTarget(&arc);
  d->SetRadiusLine(radLine);
  d->SetLineArrow(lineArrow);
  return d;
}

std::unique_ptr<CRoDimDiameter> Diameter(Sheet& s, const DtArc& arc, int diaLine) {
  auto d = std::make_unique<CRoDimDiameter>(&s.fig);
  d->SetDimInfo(&s.info);
  d->SetTarget(&arc);
  d->SetRadiusLine(diaLine);
  return d;
}

DtLine LineOf(CRoDimEntity* e) {
  DtLine l{};
  if (e != nullptr) e->GetLine(&l.start, &l.end);
  return l;
}

CString TextOf(CRoDimension& d, DPoint* at = nullptr, unsigned char* hb = nullptr) {
  CRoDimEntity* t = d.FindDimText();
  return t != nullptr ? t->GetText(at, hb, nullptr, nullptr) : CString();
}

TEST(DimRadius, PickOnTheShownLineCentresTheText) {
  Sheet s;
  auto d = Radius(s, kArc, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 60}, nullptr, nullptr), 1);
  CRoDimEntity* line = d->FindDimensionLine();
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(line->IsVisible());
  Near(LineOf(line).start, 50, 50);
  Near(LineOf(line).end, 50 + 20 / std::sqrt(2.0), 50 + 20 / std::sqrt(2.0), 1e-6);
  EXPECT_EQ(line->GetDimAttr(), DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
  EXPECT_EQ(line->GetTips(), 0);
  EXPECT_EQ(line->GetTipe(), 1);
  EXPECT_EQ(d->FindLeader(), nullptr);
  DPoint at;
  unsigned char hb = 9;
  EXPECT_STREQ(TextOf(*d, &at, &hb).GetString(), "R20");
  Near(at, 60, 60);
  EXPECT_EQ(hb, 1);
  // The same pick on a hidden line gets a leader that carries the arrow.
  auto h = Radius(s, kArc, 0);
  ASSERT_EQ(h->MakeDimension(DPoint{60, 60}, nullptr, nullptr), 1);
  EXPECT_FALSE(h->FindDimensionLine()->IsVisible());
  EXPECT_EQ(h->FindDimensionLine()->GetTipe(), 0);
  ASSERT_NE(h->FindLeader(), nullptr);
  EXPECT_EQ(h->FindLeader()->GetTips(), 1);
}

TEST(DimRadius, PicksOutsideAtTheCentreAndUncovered) {
  Sheet s;
  // Outside: a leader from the arc point, with the arrow staying on the line when asked to.
  auto o = Radius(s, kArc, 1, 1);
  ASSERT_EQ(o->MakeDimension(DPoint{50, 100}, nullptr, nullptr), 1);
  CRoDimEntity* lead = o->FindLeader();
  ASSERT_NE(lead, nullptr);
  Near(LineOf(lead).start, 50, 70, 1e-6);
  EXPECT_EQ(lead->GetTips(), 0);
  EXPECT_EQ(o->FindDimensionLine()->GetTipe(), 1);
  EXPECT_TRUE(lead->GetDimAttr() & DIMATTR_TEXTCARRIER);
  // At the centre: the line runs along direction 0.
  auto c = Radius(s, kArc, 1);
  ASSERT_EQ(c->MakeDimension(DPoint{50, 50}, nullptr, nullptr), 1);
  Near(LineOf(c->FindDimensionLine()).end, 70, 50, 1e-6);
  // A direction the arc does not cover: the opposite arc point, the line hidden, the leader from there.
  auto u = Radius(s, kArc, 1);
  ASSERT_EQ(u->MakeDimension(DPoint{50, 10}, nullptr, nullptr), 1);
  EXPECT_FALSE(u->FindDimensionLine()->IsVisible());
  Near(LineOf(u->FindDimensionLine()).end, 50, 70, 1e-6);
  Near(LineOf(u->FindLeader()).start, 50, 70, 1e-6);
  // No arc target or no settings: refused.
  CRoDimRadius none(&s.fig);
  none.SetDimInfo(&s.info);
  EXPECT_EQ(none.MakeDimension(DPoint{1, 1}, nullptr, nullptr), 0);
}

TEST(DimRadius, ShortLeaderLengthenedToItsText) {
  ChainSheet s("dim_radial_lengthen");
  auto d = Radius(s, kCircle, 0);
  CRoDimParamText param;
  param.SetText("123456", "", "");
  ASSERT_EQ(d->MakeDimension(DPoint{71, 50}, nullptr, &param), 1);
  DRect r{};
  ASSERT_TRUE(d->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()));
  const double w = r.maxX - r.minX;
  ASSERT_GT(w, 1.0);
  const DtLine l = LineOf(d->FindLeader());
  EXPECT_NEAR(l.end.x - l.start.x, w, 1e-6);
  DPoint at;
  EXPECT_STREQ(TextOf(*d, &at).GetString(), "123456");
  Near(at, l.end.x, l.end.y, 1e-9);
  // A leader longer than its text stays as picked.
  auto far = Radius(s, kCircle, 0);
  ASSERT_EQ(far->MakeDimension(DPoint{200, 50}, nullptr, &param), 1);
  Near(LineOf(far->FindLeader()).end, 200, 50);
}

TEST(DimRadius, BentLeaderWithShelf) {
  Sheet s;
  auto d = Radius(s, kCircle, 1);
  EXPECT_EQ(d->MakeDimension(DPoint{70, 50}, DPoint{90, 50}, nullptr, nullptr), 0);   // bend on the arc
  EXPECT_EQ(d->MakeDimension(DPoint{80, 80}, DPoint{100, 80}, nullptr, nullptr), 0);  // outside with the line
  auto in = Radius(s, kCircle, 1);
  ASSERT_EQ(in->MakeDimension(DPoint{55, 55}, DPoint{55, 55}, nullptr, nullptr), 1);
  EXPECT_EQ(in->FindDimText(), nullptr);
  EXPECT_EQ(in->FindLeader2(), nullptr);
  // A shelf toward a point straight above the bend is one character width long (at the dimension's
  // scale), to the right, unless its text is longer.
  auto h = Radius(s, kCircle, 0);
  const DPoint scale{2.0, 2.0};
  ASSERT_EQ(h->MakeDimension(DPoint{90, 90}, DPoint{90, 120}, &scale, nullptr), 1);
  const DtLine shelf = LineOf(h->FindLeader2());
  Near(shelf.start, 90, 90);
  DRect r{};
  const double w = h->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()) ? r.maxX - r.minX : 0.0;
  EXPECT_NEAR(shelf.end.x, 90 + std::fmax(s.info.CharInfo.Width / 2.0, w), 1e-9);
  EXPECT_NEAR(shelf.end.y, 90, 1e-9);
  EXPECT_EQ(h->FindLeader2()->GetDimAttr(), DIMATTR_LEADER2 | DIMATTR_TEXTCARRIER);
}

// The bent form puts the arrow where the line-arrow flag says: on the shown dimension line (the leader then
// starts bare) or on the leader (the line then ends bare).
TEST(DimRadius, BentLeaderArrowFollowsTheLineArrowFlag) {
  for (int lineArrow : {0, 1}) {
    SCOPED_TRACE(lineArrow);
    Sheet s;
    auto d = Radius(s, kCircle, 1, lineArrow);
    ASSERT_EQ(d->MakeDimension(DPoint{60, 60}, DPoint{90, 60}, nullptr, nullptr), 1);
    ASSERT_NE(d->FindLeader(), nullptr);
    EXPECT_TRUE(d->FindDimensionLine()->IsVisible());
    EXPECT_EQ(d->FindDimensionLine()->GetTipe(), lineArrow ? 1 : 0);
    EXPECT_EQ(d->FindLeader()->GetTips(), lineArrow ? 0 : 1);
  }
}

TEST(DimRadius, PolylineLeaderAndItsVersion) {
  Sheet s;
  auto d = Radius(s, kCircle, 1);
  EXPECT_EQ(d->MakeDimension(DPoint{100, 50}, DPoint{110, 60}, DPoint{120, 60}, nullptr, nullptr), 0);
  EXPECT_EQ(d->MakeDimension(DPoint{50, 50}, DPoint{110, 60}, DPoint{120, 60}, nullptr, nullptr), 0);
  EXPECT_EQ(d->MakeDimension(DPoint{70, 50}, DPoint{110, 60}, DPoint{120, 60}, nullptr, nullptr), 0);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 50}, DPoint{110, 60}, DPoint{120, 60}, nullptr, nullptr), 1);
  EXPECT_EQ(d->GetRadiusLine(), 0);
  EXPECT_FALSE(d->FindDimensionLine()->IsVisible());
  CRoDimEntity* p3 = d->FindLeader3();
  ASSERT_NE(p3, nullptr);
  CDtPolyLine pl;
  ASSERT_TRUE(p3->GetPolyLine(&pl));
  ASSERT_EQ(pl.GetCount(), 4);
  DPoint first;
  pl.GetPoint(0, &first);
  Near(first, 70, 50, 1e-6);
  DPoint at;
  TextOf(*d, &at);
  Near(at, 65, 50, 1e-6);
  DimRadiusAttr a;
  d->GetRadiusAttr(&a);
  EXPECT_EQ(+a.Version, 31u);
}

TEST(DimRadius, WrittenReadBackAndCompared) {
  Sheet s;
  auto d = Radius(s, kArc, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{50, 100}, nullptr, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Radius");
  CRoDimRadiusProc proc;
  DimRadiusAttr stored;
  ASSERT_EQ(proc.GetExAttr(&node, &stored), 1);
  DimRadiusAttr now;
  d->GetRadiusAttr(&now);
  EXPECT_EQ(std::memcmp(&stored, &now, sizeof now), 0);
  EXPECT_STREQ(proc.GetName(&node), "半径寸法");
  CRoDimRadius back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  EXPECT_EQ(back.GetEntCount(), d->GetEntCount());
  EXPECT_EQ(back.GetRadiusLine(), 1);
  DtArc t{};
  back.GetTarget(&t);
  Near(t.center, 50, 50);
  EXPECT_NEAR(t.radius, 20, 1e-9);
  EXPECT_STREQ(TextOf(back).GetString(), "R20");
  DimRadiusAttr again;
  back.GetRadiusAttr(&again);
  EXPECT_EQ(std::memcmp(&again, &now, sizeof now), 0);
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
  EXPECT_NE(dynamic_cast<CRoDimRadius*>(made.get()), nullptr);
  // A stored node without a dimension line reads as invalid.
  CRoDimRadius bare(&s.fig);
  bare.SetDimInfo(&s.info);
  auto* text = new CRoDimText(&s.fig);
  text->SetText(DPoint{0, 0}, 0, 0, 0, "R1", DIMATTR_TEXT);
  bare.AddEntTail(text, 1);
  const int nb = bare.Write(s.set, s.std, 0);
  CRoDimRadius rb(&s.fig);
  ASSERT_GE(rb.Read(s.set, s.std, static_cast<DWORD>(nb)), 0);
  EXPECT_TRUE(rb.GetDimAttr() & DIMATTR_INVALID);
}

// The flags come back from the stored parts: the line shown or hidden, and the arrow kept on the line only
// while the line is shown, has an end tip and its leader starts without one.
TEST(DimRadius, FlagsReadBackFromTheParts) {
  struct Case {
    int radLine, lineArrow;
    DPoint pick;
    int wantRadLine, wantLineArrow;
  } cases[] = {
      {1, 1, {50, 100}, 1, 1},  // leader, arrow on the line
      {1, 0, {50, 100}, 1, 0},  // leader, arrow on the leader
      {1, 1, {55, 55}, 1, 0},   // no leader
      {0, 1, {50, 100}, 0, 0},  // hidden line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radLine * 10 + c.lineArrow);
    Sheet s;
    auto d = Radius(s, kArc, c.radLine, c.lineArrow);
    ASSERT_EQ(d->MakeDimension(c.pick, nullptr, nullptr), 1);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    CRoDimRadius back(&s.fig);
    ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
    EXPECT_EQ(back.GetRadiusLine(), c.wantRadLine);
    EXPECT_EQ(back.GetLineArrow(), c.wantLineArrow);
  }
}

TEST(DimRadius, BlocksOfEveryVersion) {
  CRoDimRadiusProc rad;
  CRoDimDiameterProc dia;
  struct Case {
    uint32_t version;
    int radius, diameter;
  } cases[] = {{30, 1, 1}, {31, 1, 0}, {1, 1, 1}, {10, 1, 1}, {25, 0, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    for (int k = 0; k < 2; ++k) {
      CRoDtbRecord r;
      const char* name = k ? "CRoDimDiameterProc" : "CRoDimRadiusProc";
      const DimBytes b = KindBlock(c.version, false, 86);
      r.SetExAttr(name, b.data(), 86);
      DimRadiusAttr a;
      const int got = k ? dia.GetExAttr(&r, static_cast<DimDiameterAttr*>(&a)) : rad.GetExAttr(&r, &a);
      EXPECT_EQ(got, k ? c.diameter : c.radius) << c.version << " " << name;
      DimRadiusAttr w{};
      w.DimAttr = 0x11000;
      w.Version = 30;
      if (k)
        dia.SetExAttr(&r, static_cast<DimDiameterAttr*>(&w));
      else
        rad.SetExAttr(&r, &w);
      uint32_t word = 0, version = 0;
      DWORD n = 0;
      const auto* p = static_cast<const uint8_t*>(r.GetExAttr(name, &n));
      std::memcpy(&word, p, 4);
      std::memcpy(&version, p + 8, 4);
      // Unreadable versions are marked invalid when written; older ones become version 30.
      EXPECT_EQ((word & DIMATTR_INVALID) != 0, got == 0) << c.version << " " << name;
      if (got && (c.version == 1 || c.version == 10)) EXPECT_EQ(version, 30u);
    }
  }
  CRoDtbRecord v1;
  const DimBytes b1 = KindBlock(1, false, 86);
  v1.SetExAttr("CRoDimRadiusProc", b1.data(), 86);
  DimRadiusAttr a;
  ASSERT_EQ(rad.GetExAttr(&v1, &a), 1);
  EXPECT_EQ(+a.Version, 10u);
  EXPECT_EQ(+a.DigitsZero, a.Fpunder);
  // Single precision, full and short.
  CRoDtbRecord f;
  const DimBytes fb = KindFloatBlock(20, false, 62);
  f.SetExAttr("CRoDimDiameterProc", fb.data(), 62);
  dia.TranslateRecord(&f);
  DimDiameterAttr da;
  ASSERT_EQ(dia.GetExAttr(&f, &da), 1);
  EXPECT_DOUBLE_EQ(da.CharInfo.Width, 3.0);
  CRoDtbRecord sh;
  const DimBytes sb = KindFloatBlock(20, false, 60);
  sh.SetExAttr("CRoDimRadiusProc", sb.data(), 60);
  rad.TranslateRecord(&sh);
  ASSERT_EQ(rad.GetExAttr(&sh, &a), 1);
  EXPECT_EQ(+a.DimAttr, 0x8000000u);
}

// A version the procedures do not read gives version 0 in the result; a
// zoom with texts scaled clears the character style number, one without
// keeps it.
TEST(DimRadius, UnreadVersionAndTheStyleNumberUnderZoom) {
  CRoDimRadiusProc proc;
  CRoDtbRecord r;
  const DimBytes b = KindBlock(25, false, 86);
  r.SetExAttr("CRoDimRadiusProc", b.data(), 86);
  DimRadiusAttr a;
  EXPECT_EQ(proc.GetExAttr(&r, &a), 0);
  EXPECT_EQ(+a.Version, 0u);

  Sheet sh;
  auto d = Radius(sh, kArc, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{50, 100}, nullptr, nullptr), 1);
  const int no = d->Write(sh.set, sh.std, 0);
  CRoDtbRecord node = sh.ReadRec(static_cast<DWORD>(no));
  DimRadiusAttr cur;
  ASSERT_EQ(proc.GetExAttr(&node, &cur), 1);
  cur.CharStyle = 7;
  ASSERT_EQ(proc.SetExAttr(&node, &cur), 1);
  const DPoint o{0, 0}, even{2, 2};
  for (unsigned long flags : {0ul, 1ul}) {
    CRoDtbRecord z = node;
    proc.ZoomRecord(&z, &o, &even, flags);
    DimRadiusAttr got;
    ASSERT_EQ(proc.GetExAttr(&z, &got), 1);
    EXPECT_EQ(+got.CharStyle, flags ? 0u : 7u) << flags;
  }
}

TEST(DimRadius, UniformZoomOnly) {
  CRoDimRadiusProc proc;
  DPoint s{2, 3};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &s), 0);
  Near(s, 2, 2);
  s = DPoint{2, 2};
  EXPECT_EQ(proc.GetZoomScale(nullptr, &s), 1);
  EXPECT_EQ(proc.GetZoomScale(nullptr, nullptr), 0);
  Sheet sh;
  auto d = Radius(sh, kArc, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{50, 100}, nullptr, nullptr), 1);
  const int no = d->Write(sh.set, sh.std, 0);
  CRoDtbRecord node = sh.ReadRec(static_cast<DWORD>(no));
  const DPoint o{0, 0}, uneven{2, 3}, even{2, 2};
  CRoDtbRecord a = node, b = node;
  proc.ZoomRecord(&a, &o, &uneven, 1);
  proc.ZoomRecord(&b, &o, &even, 1);
  DimRadiusAttr ra, rb;
  proc.GetExAttr(&a, &ra);
  proc.GetExAttr(&b, &rb);
  EXPECT_TRUE(ra.DimAttr & DIMATTR_INVALID);
  EXPECT_FALSE(rb.DimAttr & DIMATTR_INVALID);
  EXPECT_DOUBLE_EQ(rb.CharInfo.Height, 10.0);
}

TEST(DimRadius, TransformsNeedAnArc) {
  Sheet s;
  CRoDimRadius none(&s.fig);
  EXPECT_EQ(none.Move(1, 1), 0);
  EXPECT_EQ(none.Rotate(DPoint{0, 0}, 90), 0);
  EXPECT_EQ(none.Mirror(DPoint{0, 0}, DPoint{1, 0}), 0);
  EXPECT_EQ(none.Zoom(DPoint{0, 0}, 2, 2), 0);
  DtArc keep{{7, 7}, 1, 0, 0, 0};
  EXPECT_EQ(none.GetTarget(&keep), 1);
  Near(keep.center, 7, 7);
  auto d = Radius(s, kArc, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 60}, nullptr, nullptr), 1);
  EXPECT_EQ(d->Zoom(DPoint{0, 0}, 0.0, 2.0), 0);
  ASSERT_EQ(d->Move(10, 5), 1);
  DtArc t{};
  d->GetTarget(&t);
  Near(t.center, 60, 55);
  Near(LineOf(d->FindDimensionLine()).start, 60, 55);
  ASSERT_EQ(d->Rotate(DPoint{0, 0}, 90), 1);
  d->GetTarget(&t);
  Near(t.center, -55, 60, 1e-9);
  Near(LineOf(d->FindDimensionLine()).start, -55, 60, 1e-9);
}

TEST(DimRadius, RebuiltWithNewSettingsKeepsItsDrawPoint) {
  Sheet s;
  auto d = Radius(s, kArc, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 60}, nullptr, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  CRoDimRadius back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  Near(back.GetDrawPoint(), 60, 60, 1e-6);
  DimInfo bigger = s.info;
  bigger.CharInfo.Height = 8.0;
  ASSERT_EQ(back.ModifyDimension(bigger, 1), 1);
  Near(back.GetDrawPoint(), 60, 60, 1e-6);
  DimInfo now;
  back.GetDimInfo(&now);
  EXPECT_DOUBLE_EQ(now.CharInfo.Height, 8.0);
  // A second rebuild picks at the draw point again, not at the origin.
  ASSERT_EQ(back.ModifyDimension(bigger, 0), 1);
  ASSERT_EQ(back.Update(s.set), 1);
  CRoDimRadius again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  DPoint at;
  TextOf(again, &at);
  Near(at, 60, 60, 1e-6);
  EXPECT_EQ(again.FindLeader(), nullptr);
}

// A rebuild with new settings that keeps the arrows carries the tip kinds and the arrow attributes of the line
// and the leader over (a zero scale becoming 1.0); without it the rebuilt parts take the settings' tips.
TEST(DimRadius, RebuiltWithNewSettingsKeepsTheArrowsWhenAsked) {
  for (int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    Sheet s;
    auto d = Radius(s, kArc, 1);
    ASSERT_EQ(d->MakeDimension(DPoint{50, 100}, nullptr, nullptr), 1);
    auto* lead = dynamic_cast<CRoDimTipArrow*>(d->FindLeader());
    auto* line = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine());
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(line, nullptr);
    lead->SetTip(5, 6);
    line->SetTip(7, 8);
    DimTipArrowAttr a{};
    lead->GetTipArrowAttr(&a);
    a.ScaleS = 2.5;
    a.ScaleE = 0.0;
    lead->SetTipArrowAttr(a);
    ASSERT_EQ(d->ModifyDimension(s.info, keep), 1);
    auto* newLead = dynamic_cast<CRoDimTipArrow*>(d->FindLeader());
    auto* newLine = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine());
    ASSERT_NE(newLead, nullptr);
    ASSERT_NE(newLine, nullptr);
    ASSERT_NE(newLead, lead);
    if (keep) {
      EXPECT_EQ(newLead->GetTips(), 5);
      EXPECT_EQ(newLead->GetTipe(), 6);
      EXPECT_EQ(newLine->GetTips(), 7);
      EXPECT_EQ(newLine->GetTipe(), 8);
      EXPECT_DOUBLE_EQ(newLead->GetScaleTips(), 2.5);
      EXPECT_DOUBLE_EQ(newLead->GetScaleTipe(), 1.0);
    } else {
      EXPECT_EQ(newLead->GetTips(), 1);
      EXPECT_EQ(newLine->GetTips(), 0);
      EXPECT_EQ(newLine->GetTipe(), 0);
      EXPECT_DOUBLE_EQ(newLead->GetScaleTips(), 1.0);
    }
  }
}

TEST(DimRadius, TextMovedOffAndBackOnTheLine) {
  Sheet s;
  auto d = Radius(s, kCircle, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 50}, nullptr, nullptr), 1);
  // Beyond the arc: a leader inherits the line's end tip.
  ASSERT_EQ(d->ModifyDimension(DPoint{100, 50}), 1);
  CRoDimEntity* lead = d->FindLeader();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->GetTips(), 1);
  EXPECT_EQ(d->FindDimensionLine()->GetTipe(), 0);
  EXPECT_TRUE(d->FindDimensionLine()->IsVisible());
  // Back onto the line: the leader goes and the line carries the text again, its arrow at the arc only
  // (a start tip given to the line meanwhile goes).
  d->FindDimensionLine()->SetTips(3);
  ASSERT_EQ(d->ModifyDimension(DPoint{65, 50}), 1);
  EXPECT_TRUE(lead->IsDeleteNext());
  EXPECT_TRUE(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER);
  EXPECT_EQ(d->FindDimensionLine()->GetTipe(), 1);
  EXPECT_EQ(d->FindDimensionLine()->GetTips(), 0);
  // Past the centre: the line is hidden.
  auto c = Radius(s, kCircle, 1);
  ASSERT_EQ(c->MakeDimension(DPoint{60, 50}, nullptr, nullptr), 1);
  ASSERT_EQ(c->ModifyDimension(DPoint{30, 50}), 1);
  EXPECT_FALSE(c->FindDimensionLine()->IsVisible());
}

// A text moved along its leader keeps at least one text width from the leader's start: a point within that
// width snaps to one text width before or after the start, whichever is nearer; farther points are taken.
TEST(DimRadius, TextMovedNearTheLeadersStartSnapsToOneTextWidth) {
  ChainSheet s("dim_radial_snap");
  CRoDimParamText param;
  param.SetText("123", "", "");
  auto probe = Radius(s, kCircle, 0);
  ASSERT_EQ(probe->MakeDimension(DPoint{150, 50}, nullptr, &param), 1);
  DRect r{};
  ASSERT_TRUE(probe->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()));
  const double w = r.maxX - r.minX;
  ASSERT_GT(w, 1.0);
  const double start = LineOf(probe->FindLeader()).start.x;  // the arc point (70, 50)
  struct Case {
    double q, want;
  } cases[] = {
      {start + 0.3 * w, start + w}, {start + 0.7 * w, start + w}, {start - 0.3 * w, start - w}, {start + 2 * w, start + 2 * w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.q);
    auto d = Radius(s, kCircle, 0);
    ASSERT_EQ(d->MakeDimension(DPoint{150, 50}, nullptr, &param), 1);
    ASSERT_EQ(d->ModifyDimension(DPoint{c.q, 53}), 1);
    DPoint at;
    TextOf(*d, &at);
    Near(at, c.want, 50, 1e-9);
    Near(LineOf(d->FindLeader()).end, 150, 50, 1e-9);
  }
}

TEST(DimDiameter, ValueMarkOutsideArrowsAndExtension) {
  Sheet s;
  s.info.DLExtension = 6.0;
  s.info.LineAttr.startTip = 1;
  s.info.LineAttr.endTip = 1;
  CRoDimDiameter d(&s.fig);
  d.SetDimInfo(&s.info);
  d.SetTarget(&kCircle);
  d.SetRadiusLine(1);
  ASSERT_EQ(d.MakeDimension(DPoint{100, 50}, nullptr, nullptr), 1);
  EXPECT_STREQ(TextOf(d).GetString(),
               "\x1b\x40"
               "40");
  CRoDimEntity* line = d.FindDimensionLine();
  Near(LineOf(line).start, 30, 50, 1e-6);
  Near(LineOf(line).end, 70, 50, 1e-6);
  EXPECT_EQ(line->GetTips(), 0);
  EXPECT_EQ(line->GetTipe(), 0);
  EXPECT_EQ(d.FindLeader()->GetTips(), 1);
  CRoDimEntity* ext = d.FindExtDimensionLine(-1);
  ASSERT_NE(ext, nullptr);
  Near(LineOf(ext).start, 30, 50, 1e-6);
  Near(LineOf(ext).end, 24, 50, 1e-6);
  // Arrows inside: both on the line, none on the leader; no mark.
  CRoDimDiameter in(&s.fig);
  in.SetDimInfo(&s.info);
  in.SetTarget(&kCircle);
  in.SetRadiusLine(1);
  in.SetOutsideArrow(0);
  in.SetMark(0);
  ASSERT_EQ(in.MakeDimension(DPoint{100, 50}, nullptr, nullptr), 1);
  EXPECT_STREQ(TextOf(in).GetString(), "40");
  EXPECT_EQ(in.FindDimensionLine()->GetTips(), 1);
  EXPECT_EQ(in.FindDimensionLine()->GetTipe(), 1);
  EXPECT_EQ(in.FindLeader()->GetTips(), 0);
  EXPECT_EQ(in.FindExtDimensionLine(-1), nullptr);
  // No extension length: no extension line.
  s.info.DLExtension = 0.0;
  CRoDimDiameter z(&s.fig);
  z.SetDimInfo(&s.info);
  z.SetTarget(&kCircle);
  z.SetRadiusLine(1);
  ASSERT_EQ(z.MakeDimension(DPoint{100, 50}, nullptr, nullptr), 1);
  EXPECT_EQ(z.FindExtDimensionLine(-1), nullptr);
}

// Moving the text of a diameter off its shown line: it leaves toward the
// nearer end (the line turned when that is its start) on a leader from that
// end, the line no longer carries it and stays shown; moved back onto the
// line, the leader goes and the line carries the text again.
TEST(DimDiameter, TextLeavesTheLineTowardTheNearerEndAndComesBack) {
  struct Case {
    const char* name;
    DPoint q;
    DPoint nearEnd;
    unsigned char hbase;  // as the leader reads: 2, or 0 turned over
  } cases[] = {{"beyond the end", {100, 50}, {70, 50}, 2}, {"beyond the start", {0, 50}, {30, 50}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    auto d = Diameter(s, kCircle, 1);
    ASSERT_EQ(d->MakeDimension(DPoint{55, 50}, nullptr, nullptr), 1);
    ASSERT_EQ(d->FindLeader(), nullptr);
    ASSERT_TRUE(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER);
    ASSERT_EQ(d->ModifyDimension(c.q), 1);
    CRoDimEntity* line = d->FindDimensionLine();
    CRoDimEntity* lead = d->FindLeader();
    ASSERT_NE(lead, nullptr);
    Near(LineOf(line).end, c.nearEnd.x, c.nearEnd.y, 1e-6);
    Near(LineOf(lead).start, c.nearEnd.x, c.nearEnd.y, 1e-6);
    EXPECT_TRUE(lead->GetDimAttr() & DIMATTR_TEXTCARRIER);
    EXPECT_FALSE(line->GetDimAttr() & DIMATTR_TEXTCARRIER);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(d->GetEntTail(), d->FindDimText()) << "the text goes to the end of the parts";
    unsigned char hb = 9;
    TextOf(*d, nullptr, &hb);
    EXPECT_EQ(hb, c.hbase);
    // Back onto the line.
    ASSERT_EQ(d->ModifyDimension(DPoint{50, 50}), 1);
    EXPECT_TRUE(lead->IsDeleteNext());
    EXPECT_TRUE(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER);
    TextOf(*d, nullptr, &hb);
    EXPECT_EQ(hb, 1);
  }
}

// A text on the leader moved across the centre flips the leader and the
// extension line to the opposite end of the diameter line.
TEST(DimDiameter, TextOnTheLeaderMovedAcrossTheCentreFlipsToTheOtherEnd) {
  Sheet s;
  s.info.DLExtension = 6.0;
  s.info.LineAttr.startTip = 1;
  s.info.LineAttr.endTip = 1;
  CRoDimDiameter d(&s.fig);
  d.SetDimInfo(&s.info);
  d.SetTarget(&kCircle);
  d.SetRadiusLine(1);
  ASSERT_EQ(d.MakeDimension(DPoint{100, 50}, nullptr, nullptr), 1);
  ASSERT_NE(d.FindLeader(), nullptr);
  ASSERT_NE(d.FindExtDimensionLine(-1), nullptr);
  ASSERT_EQ(d.ModifyDimension(DPoint{-20, 50}), 1);
  CRoDimEntity* line = d.FindDimensionLine();
  Near(LineOf(line).start, 70, 50, 1e-6);
  Near(LineOf(line).end, 30, 50, 1e-6);
  CRoDimEntity* lead = d.FindLeader();
  ASSERT_NE(lead, nullptr);
  Near(LineOf(lead).start, 30, 50, 1e-6);
  EXPECT_LT(LineOf(lead).end.x, 30);
  CRoDimEntity* ext = d.FindExtDimensionLine(-1);
  ASSERT_NE(ext, nullptr);
  Near(LineOf(ext).start, 70, 50, 1e-6);
  Near(LineOf(ext).end, 76, 50, 1e-6);
}

TEST(DimDiameter, UncoveredPickAndReadBack) {
  Sheet s;
  s.info.DLExtension = 6.0;
  CRoDimDiameter d(&s.fig);
  d.SetDimInfo(&s.info);
  d.SetTarget(&kArc);
  d.SetRadiusLine(1);
  ASSERT_EQ(d.MakeDimension(DPoint{50, 10}, nullptr, nullptr), 1);
  CRoDimEntity* line = d.FindDimensionLine();
  EXPECT_FALSE(line->IsVisible());
  Near(LineOf(line).start, 50, 70, 1e-6);
  Near(LineOf(line).end, 50, 30, 1e-6);
  const int no = d.Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Dimension::Diameter");
  CRoDimDiameterProc proc;
  EXPECT_STREQ(proc.GetName(&node), "直径寸法");
  std::unique_ptr<CRoDimEntity> made(proc.CreateDimObject(&node));
  EXPECT_NE(dynamic_cast<CRoDimDiameter*>(made.get()), nullptr);
  CRoDimDiameter back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  DtArc t{};
  back.GetTarget(&t);
  Near(t.center, 50, 50, 1e-6);
  EXPECT_NEAR(t.radius, 20, 1e-6);
  EXPECT_EQ(back.GetOutsideArrow(), 0);
  // A radius dimension does not take a diameter's node.
  CRoDimRadius wrong(&s.fig);
  EXPECT_LT(wrong.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
}

// Through the database: a pick on a part of a radius dimension (a part of the dimension, or a top-level
// node, takes the whole dimension), and the node's record moved and zoomed by the record procedures.
TEST(DimRadius, PicksAndRecordTransformsThroughTheDatabase) {
  Sheet s;
  auto d = Radius(s, kCircle, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 50}, nullptr, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimRadiusProc proc;
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onLine{55, 50};
  sch.SetPoint(&onLine);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&onLine, &node, &onLine, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  // Record transforms: a move keeps the block, an uneven zoom with characters marks it invalid.
  const DPoint off{5, 5}, origin{0, 0}, uneven{2, 1};
  CRoDtbRecord moved = node;
  moved.MovePrll(&off);
  DimRadiusAttr a;
  ASSERT_EQ(proc.GetExAttr(&moved, &a), 1);
  EXPECT_FALSE(a.DimAttr & DIMATTR_INVALID);
  CRoDtbRecord zoomed = node;
  zoomed.MoveZoom(&origin, &uneven, 1);
  ASSERT_EQ(proc.GetExAttr(&zoomed, &a), 1);
  EXPECT_TRUE(a.DimAttr & DIMATTR_INVALID);
  // The whole dimension moved in memory and updated moves every stored part.
  CRoDimRadius back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  ASSERT_EQ(back.Move(10, 0), 1);
  ASSERT_EQ(back.Update(s.set), 1);
  CRoDimRadius again(&s.fig);
  ASSERT_GE(again.Read(s.set, s.std, static_cast<DWORD>(no)), 0);
  Near(LineOf(again.FindDimensionLine()).start, 60, 50, 1e-9);
}

TEST(DimRadius, FollowsACornerArcFiveToTen) {
  Sheet s;
  LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine l1{{0, 0}, {15, 0}}, l2{{20, 5}, {20, 20}};
  const DtArc arc{{15, 5}, 5, 270, 0, 0};
  const DWORD a1 = static_cast<DWORD>(s.set->Write(s.std, 0xFFFF, &l1, &ink));
  const DWORD ar = static_cast<DWORD>(s.set->Write(s.std, 0xFFFF, &arc, &ink));
  const DWORD a2 = static_cast<DWORD>(s.set->Write(s.std, 0xFFFF, &l2, &ink));
  auto d = Radius(s, arc, 0);
  // A pick outside the corner, along 315 degrees.
  ASSERT_EQ(d->MakeDimension(DPoint{30, -10}, nullptr, nullptr), 1);
  const DWORD dim = static_cast<DWORD>(d->Write(s.set, s.std, 0));
  ASSERT_GT(dim, 0u);
  ASSERT_NE(CRoParamOpRec::GetRadiusDimProc(), nullptr);
  CRoParamOpRec op;
  op.SetKind(PRMOP_CARC);
  op.SetParamNo(0x00010001);
  CDWordArray targets;
  for (DWORD t : {ar, a1, a2, dim}) targets.Add(t);
  op.SetData(targets);
  auto mark = [&](DWORD at, auto f) {
    CRoDtbRecord r = s.ReadRec(at);
    f(&r);
    ASSERT_NE(s.set->UpdateRecord(r, 1, 0), 0);
  };
  mark(ar, [&](CRoDtbRecord* r) { op.SetSubExAttrCArcTarget(r, 1); });
  mark(a1, [&](CRoDtbRecord* r) { op.SetSubExAttrCArcConnected(r, 1); });
  mark(a2, [&](CRoDtbRecord* r) { op.SetSubExAttrCArcConnected(r, 0); });
  op.GetParamItem(81)->SetValue(10.0);
  ASSERT_EQ(op.DoParamProc(&s.fig, s.set->GetPtr(s.std), nullptr), 1);
  CRoDimRadius back(&s.fig);
  ASSERT_GE(back.Read(s.set, s.std, dim), 0);
  EXPECT_STREQ(TextOf(back).GetString(), "R10");
  DtArc t{};
  back.GetTarget(&t);
  Near(t.center, 10, 10, 1e-6);
  EXPECT_NEAR(t.radius, 10, 1e-6);
  // The leader starts on the new arc, in the same direction from its centre.
  const DtLine lead = LineOf(back.FindLeader());
  Near(lead.start, 10 + 10 * std::sqrt(0.5), 10 - 10 * std::sqrt(0.5), 1e-6);
}

// Every line and polyline part that the radial kinds build is stored with the
// dimension-component bit.
TEST(DimRadial, StoredLinePartsCarryTheComponentBit) {
  Sheet s;
  s.info.DLExtension = 6.0;
  auto pick = Radius(s, kCircle, 1);
  ASSERT_EQ(pick->MakeDimension(DPoint{100, 50}, nullptr, nullptr), 1);
  auto shelf = Radius(s, kCircle, 1);
  ASSERT_EQ(shelf->MakeDimension(DPoint{60, 55}, DPoint{90, 80}, nullptr, nullptr), 1);
  auto poly = Radius(s, kCircle, 0);
  ASSERT_EQ(poly->MakeDimension(DPoint{60, 55}, DPoint{90, 80}, DPoint{110, 80}, nullptr, nullptr), 1);
  auto dia = Diameter(s, kCircle, 1);
  ASSERT_EQ(dia->MakeDimension(DPoint{100, 50}, nullptr, nullptr), 1);
  ASSERT_NE(dia->FindExtDimensionLine(-1), nullptr);
  for (CRoDimension* d : std::initializer_list<CRoDimension*>{pick.get(), shelf.get(), poly.get(), dia.get()})
    ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  int parts = 0;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord r = s.ReadRec(a);
    if (!r.IsLineType() && !r.IsPolyLineType()) continue;
    ++parts;
    EXPECT_EQ(r.GetCondition() & DIM_COND_COMPONENT, DIM_COND_COMPONENT) << "record " << a;
  }
  EXPECT_GE(parts, 10);
}

// A fixed text takes the parameter's prefix and suffix once, when built and
// when rebuilt with new settings.
TEST(DimRadial, AFixedTextTakesItsPrefixOnce) {
  Sheet s;
  CRoDimParamText param;
  param.SetText("ABC", "R", "");
  auto r = Radius(s, kCircle, 1);
  ASSERT_EQ(r->MakeDimension(DPoint{60, 50}, nullptr, &param), 1);
  EXPECT_STREQ(TextOf(*r).GetString(), "RABC");
  ASSERT_EQ(r->ModifyDimension(s.info, 0), 1);
  EXPECT_STREQ(TextOf(*r).GetString(), "RABC");
  auto d = Diameter(s, kCircle, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{60, 50}, nullptr, &param), 1);
  EXPECT_STREQ(TextOf(*d).GetString(), "RABC");
}

// A dimension rebuilt with new settings right after it was built stands
// where it stood: with its line shown, and with a leader through the centre.
TEST(DimRadial, AFreshDimensionIsRebuiltWhereItStands) {
  ChainSheet s("dim_radial_rebuild");
  const DtArc small{{50, 50}, 10, 0, 360, DTARC_FULL};
  CRoDimParamText wide;
  wide.SetText("12345678", "", "");
  for (bool diameter : {false, true}) {
    for (int shown : {1, 0}) {
      SCOPED_TRACE(std::string(diameter ? "diameter" : "radius") + (shown ? ", line shown" : ", line hidden"));
      std::unique_ptr<CRoDimRadius> d;
      if (diameter)
        d = Diameter(s, small, shown);
      else
        d = Radius(s, small, shown);
      auto* dd = diameter ? static_cast<CRoDimDiameter*>(d.get()) : nullptr;
      CRoDimParamText* text = shown ? nullptr : &wide;
      ASSERT_EQ(dd != nullptr ? dd->MakeDimension(DPoint{55, 50}, nullptr, text)
                              : d->MakeDimension(DPoint{55, 50}, nullptr, text),
                1);
      DPoint before;
      TextOf(*d, &before);
      const DtLine line = LineOf(d->FindDimensionLine());
      if (!shown) {
        ASSERT_NE(d->FindLeader(), nullptr);
        ASSERT_LT(LineOf(d->FindLeader()).end.x, 50.0) << "the leader runs past the centre";
      }
      const int ok = dd != nullptr ? dd->ModifyDimension(s.info, 0) : d->ModifyDimension(s.info, 0);
      ASSERT_EQ(ok, 1);
      DPoint after;
      TextOf(*d, &after);
      Near(after, before.x, before.y, 1e-6);
      const DtLine again = LineOf(d->FindDimensionLine());
      Near(again.start, line.start.x, line.start.y, 1e-6);
      Near(again.end, line.end.x, line.end.y, 1e-6);
      if (!shown) Near(LineOf(d->FindLeader()).start, 60, 50, 1e-6);
    }
  }
}

}  // namespace dim_radial_test
