// Tests kernel/dimension/RoDimArc.cpp, RoDimArcMake.cpp, RoDimArcText.cpp,
// RoDimArcEdit.cpp and RoDimArcProc.cpp.
// Angular dimensions: the measured angle and the side of the arc that follow
// the pick, reference legs, text placement and extension arcs, stretching
// and moving the arc, the stored block in every version, record transforms
// through the database and a render against the expected geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DimArcBlocks.h"
#include "PngWrite.h"
#include "base/roCalBase.h"
#include "dimension/RoDimASerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtArc.h"

namespace dim_arc_test {

using dim_fixture::Sheet;

DtArc ArcOf(const CRoDimension& d) {
  DtArc a{};
  CRoDimEntity* m = const_cast<CRoDimension&>(d).FindDimensionLine();
  EXPECT_NE(m, nullptr);
  if (m != nullptr) m->GetArc(&a);
  return a;
}

// The arc's angles in counter-clockwise order.
std::pair<double, double> CCW(const DtArc& a) {
  double s = 0, e = 0;
  if (roCalArcAngleCCW(&a, &s, &e) == 0) return {0, 360};
  return {s, e};
}

std::string TextOf(CRoDimension& d) {
  CRoDimEntity* t = d.FindDimText();
  return t != nullptr ? std::string(t->GetText(nullptr, nullptr, nullptr, nullptr).GetString()) : std::string();
}

std::unique_ptr<CRoDimArc> NewArc(Sheet& s) {
  auto d = std::make_unique<CRoDimArc>(&s.fig);
  d->SetDimInfo(&s.info);
  return d;
}

// Every live record of the store transformed one by one, as the database does it.
template <class Op>
void EachRecord(Sheet& s, Op op) {
  for (DWORD a : s.Live()) {
    CRoDtbRecord r = s.ReadRec(a);
    op(r);
    s.set->UpdateRecord(r, 0, 0);
  }
}

TEST(DimArc, InteriorAngleTable) {
  struct Row {
    double s, e;
    uint16_t flags;
    double want;
  } rows[] = {{350, 10, 0, 20}, {350, 10, 1, 340}, {0, 360, 0, 360}, {0, 90, 0, 90}, {90, 0, 1, 90}, {270, 90, 0, 180}};
  for (const Row& r : rows) {
    const DtArc a{{0, 0}, 5, r.s, r.e, r.flags};
    EXPECT_NEAR(CRoDimArc::GetInteriorAngle(a), r.want, 1e-9) << r.s << " " << r.e << " " << r.flags;
  }
}

// An angle short of a straight one by less than the tolerance is built as a
// straight angle, picked outside it in state 2, and its form says so too.
TEST(DimArc, AnAlmostStraightAngleKeepsItsFormOutside) {
  Sheet s;
  auto d = NewArc(s);
  const double a = 180.0 - 0.5 * roCalErrDistGet();
  const DPoint p2{10 * std::cos(a * M_PI / 180), 10 * std::sin(a * M_PI / 180)};
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, p2, DPoint{0, 0}, DPoint{0, -5}, nullptr), 1);
  EXPECT_LT(CRoDimArc::GetInteriorAngle(ArcOf(*d)), 180.0);
  EXPECT_EQ(d->GetForm(), 2);
}

// The draw point chooses the side of the arc, never the measured value.
TEST(DimArc, StatesFollowThePick) {
  struct Row {
    DPoint draw;
    int state;
    double s, e;
  } rows[] = {
      {{5, 5}, 0, 0, 90}, {{-5, -5}, 1, 180, 270}, {{7, 0}, 0, 0, 90}, {{8, -2}, 2, 0, 90}, {{2, -8}, 3, 180, 270}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.draw.x << "," << r.draw.y);
    Sheet s;
    auto d = NewArc(s);
    ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, r.draw, nullptr), 1);
    const DtArc a = ArcOf(*d);
    EXPECT_NEAR(a.radius, std::hypot(r.draw.x, r.draw.y), 1e-9);
    EXPECT_NEAR(CCW(a).first, r.s, 1e-9);
    EXPECT_NEAR(CCW(a).second, r.e, 1e-9);
    EXPECT_EQ(TextOf(*d).find("90"), 0u);
    EXPECT_EQ(d->GetForm(), r.state);
    EXPECT_EQ(d->GetEntCount(), 4);
    EXPECT_NE(d->FindExtLine(0), nullptr);
    EXPECT_NE(d->FindExtLine(1), nullptr);
  }
}

TEST(DimArc, TextOnTheMiddleOfTheArc) {
  Sheet s;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{5, 5}, nullptr), 1);
  DPoint base{};
  unsigned char hb = 0, vb = 9;
  double ang = 0;
  d->FindDimText()->GetText(&base, &hb, &vb, &ang);
  EXPECT_NEAR(base.x, 5, 1e-9);
  EXPECT_NEAR(base.y, 5, 1e-9);
  EXPECT_NEAR(ang, -45, 1e-9);
  EXPECT_EQ(hb, 1);
  EXPECT_EQ(vb, 0);
  EXPECT_EQ(d->FindDimensionLine()->GetDimAttr(), DIMATTR_DIMLINE | DIMATTR_TEXTCARRIER);
}

// Reading angles of the text along the arc: the turning line at 0/180, or at 30/210.
TEST(DimArc, TextAngleTable) {
  struct Row {
    double s, e;
    uint32_t attr;
    double want;
  } rows[] = {{0, 90, 0, -45},  {180, 270, 0, 315},    {90, 270, 0, 90},
              {270, 90, 0, 90}, {10, 30, 0x1000, 110}, {30, 50, 0x1000, -50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.s << " " << r.e);
    Sheet s;
    s.info.Attr |= r.attr;
    auto d = NewArc(s);
    ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{5, 5}, nullptr), 1);
    const DtArc a{{0, 0}, 20, r.s, r.e, 0};
    d->FindDimensionLine()->SetArc(&a, 0);
    ASSERT_EQ(d->UpdateTextPosition(), 1);
    double ang = 0;
    d->FindDimText()->GetText(nullptr, nullptr, nullptr, &ang);
    EXPECT_NEAR(ang, r.want, 1e-9);
  }
}

TEST(DimArc, ClockwiseMeasuresTheOtherSweep) {
  for (int cw : {0, 1}) {
    Sheet s;
    auto d = NewArc(s);
    d->SetCircle(DPoint{0, 0}, 5, cw);
    ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{-10, 1}, DPoint{0, 0}, DPoint{0, 5}, nullptr), 1);
    const double g = CRoDimArc::GetInteriorAngle(ArcOf(*d));
    EXPECT_NEAR(g, cw ? 185.71059313749964 : 174.28940686250036, 1e-6);
    EXPECT_EQ(d->IsCW(), cw);
  }
}

TEST(DimArc, ReferenceLegs) {
  Sheet s;
  auto d = NewArc(s);
  d->SetPointCenter(DPoint{0, 0});
  ASSERT_EQ(d->MakeDimension(1, DtLine{{0, 0}, {10, 10}}, DPoint{5, 1}, nullptr), 1);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(ArcOf(*d)), 45, 1e-9);
  EXPECT_EQ(d->GetRefFlags() & 3, 1u);
  struct Bad {
    int mode;
    DtLine l;
  } bad[] = {{1, {{0, 0}, {10, 0}}}, {2, {{0, 0}, {0, 10}}}, {3, {{0, 0}, {10, 10}}}, {1, {{1, 1}, {1, 1}}}};
  for (const Bad& b : bad) {
    auto e = NewArc(s);
    e->SetPointCenter(DPoint{0, 0});
    EXPECT_EQ(e->MakeDimension(b.mode, b.l, DPoint{5, 1}, nullptr), 0);
    EXPECT_EQ(e->GetEntCount(), 0);
  }
}

// Against a reference the measured angle is the one below 180, in either
// sense of turning and on either side of the leg.
TEST(DimArc, AReferenceAngleIsAlwaysBelowAStraightAngle) {
  for (int mode : {1, 2}) {
    for (int cw : {0, 1}) {
      for (const DPoint p : {DPoint{1, 5}, DPoint{2, 8}, DPoint{-1, -5}, DPoint{5, 1}, DPoint{-5, 1}}) {
        Sheet s;
        auto d = NewArc(s);
        d->SetCircle(DPoint{0, 0}, 5, cw);
        ASSERT_EQ(d->MakeDimension(mode, DtLine{{0, 0}, {10, 10}}, p, nullptr), 1) << mode << cw;
        const double g = CRoDimArc::GetInteriorAngle(ArcOf(*d));
        EXPECT_TRUE(std::fabs(g - 45) < 1e-9 || std::fabs(g - 135) < 1e-9)
            << "mode " << mode << " cw " << cw << " at " << p.x << "," << p.y << ": " << g;
      }
    }
  }
}

// Rejected inputs create no part; a circle radius places the draw point and is consumed.
TEST(DimArc, RejectionsAndCircleRadius) {
  Sheet s;
  auto d = NewArc(s);
  EXPECT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{0, 0}, nullptr), 0);
  EXPECT_EQ(d->MakeDimension(DPoint{10, 0}, DtLine{{1, 1}, {1, 10}}, DPoint{0, 0}, DPoint{5, 5}, nullptr), 0);
  EXPECT_EQ(d->MakeDimension(DtLine{{0, 1}, {10, 1}}, DtLine{{0, 2}, {10, 2}}, DPoint{5, 5}, nullptr), 0);
  DtElement bad{};
  bad.kind = ROELEM_ARC;
  EXPECT_EQ(d->MakeDimension(bad, bad, DPoint{0, 0}, DPoint{5, 5}, nullptr), 0);
  EXPECT_EQ(d->GetEntCount(), 0);
  // Collinear lines pointing away from a vertex between them form a straight angle.
  auto f = NewArc(s);
  DtElement l1{}, l2{};
  roSetElementBody(&l1, ROELEM_LINE, DtLine{{1, 0}, {10, 0}});
  roSetElementBody(&l2, ROELEM_LINE, DtLine{{-1, 0}, {-10, 0}});
  ASSERT_EQ(f->MakeDimension(l1, l2, DPoint{0, 0}, DPoint{0, 5}, nullptr), 1);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(ArcOf(*f)), 180, 1e-9);
  auto c = NewArc(s);
  // A negative radius leaves no circle: the radius comes from the draw point.
  auto neg = NewArc(s);
  neg->SetCircle(DPoint{0, 0}, -3, 0);
  ASSERT_EQ(neg->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{3, 4}, nullptr), 1);
  EXPECT_NEAR(ArcOf(*neg).radius, 5, 1e-9);
  c->SetCircle(DPoint{0, 0}, 12, 0);
  ASSERT_EQ(c->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{1, 1}, nullptr), 1);
  EXPECT_NEAR(c->GetDrawPoint().x, 12 * std::cos(M_PI / 4), 1e-9);
  EXPECT_NEAR(ArcOf(*c).radius, 12, 1e-9);
}

TEST(DimArc, PointPositions) {
  Sheet s;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{5, 5}, nullptr), 1);
  struct Row {
    DPoint p;
    int r, pos;
  } rows[] = {{{3, 3}, 1, 3}, {{10, 1}, 1, 2}, {{1, 10}, 1, 4}, {{10, -5}, 0, 0}, {{-5, 10}, 0, 6}};
  for (const Row& r : rows) {
    int pos = -1;
    EXPECT_EQ(d->CheckPointPosition(r.p, &pos), r.r) << r.p.x << "," << r.p.y;
    EXPECT_EQ(pos, r.pos) << r.p.x << "," << r.p.y;
  }
  CRoDimArc empty(&s.fig);
  EXPECT_EQ(empty.CheckPointPosition(DPoint{1, 1}, nullptr), 0);
  EXPECT_EQ(empty.GetForm(), -1);
}

// A narrow text is lifted by the text gap across its reading direction; a line holding the text puts
// it at the line's end, turned to read upright.
TEST(DimArc, TextOnAHolderLineAndLiftedWhenNarrow) {
  Sheet s;
  s.info.Attr |= 0x4;
  s.info.TextGapL = 2;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{5, 5}, nullptr), 1);
  const DtArc a{{0, 0}, 20, 80, 100, 0};
  d->FindDimensionLine()->SetArc(&a, 0);
  d->SetDimAttr(d->GetDimAttr() | DIMATTR_NARROW);
  ASSERT_EQ(d->UpdateTextPosition(), 1);
  DPoint base{};
  unsigned char hb = 9;
  double ang = 9;
  d->FindDimText()->GetText(&base, &hb, nullptr, &ang);
  EXPECT_NEAR(base.x, 0, 1e-9);
  EXPECT_NEAR(base.y, 22, 1e-9);
  EXPECT_NEAR(ang, 0, 1e-9);
  EXPECT_EQ(hb, 1);
  EXPECT_NE(d->FindDimText()->GetDimAttr() & DIMATTR_NARROW, 0u);
  // The first extension line takes the text: a line pointing to 180 reads from its end, based right.
  CRoDimEntity* holder = d->FindExtLine(0);
  ASSERT_NE(holder, nullptr);
  d->FindDimensionLine()->SetDimAttr(d->FindDimensionLine()->GetDimAttr() & ~DIMATTR_TEXTCARRIER);
  holder->SetDimAttr(holder->GetDimAttr() | DIMATTR_TEXTCARRIER);
  const DtLine l{{30, 5}, {10, 5}};
  holder->SetLine(&l, 0);
  ASSERT_EQ(d->UpdateTextPosition(), 1);
  d->FindDimText()->GetText(&base, &hb, nullptr, &ang);
  EXPECT_NEAR(base.x, 10, 1e-9);
  EXPECT_NEAR(base.y, 5, 1e-9);
  EXPECT_NEAR(ang, 0, 1e-9);
  EXPECT_EQ(hb, 2);
  EXPECT_EQ(d->FindDimText()->GetDimAttr() & DIMATTR_NARROW, 0u);
}

// An extension arc already in the store is marked to leave at the next update, not dropped at once.
TEST(DimArc, StoredExtensionArcLeavesAtTheNextUpdate) {
  Sheet s;
  s.info.DLExtension = 5;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{100, 0}, nullptr), 1);
  ASSERT_EQ(d->SetExtDimLine(0x100000, 0x100000, nullptr, nullptr), 1);
  ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  CRoDimEntity* x1 = d->FindExtDimensionLine(0);
  ASSERT_NE(x1, nullptr);
  const int before = d->GetEntCount();
  ASSERT_EQ(d->SetExtDimLine(0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(d->GetEntCount(), before);
  EXPECT_TRUE(x1->IsDeleteNext());
  EXPECT_NE(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0u);
  ASSERT_EQ(d->Update(s.set), 1);
  EXPECT_EQ(d->GetEntCount(), before - 1);
}

TEST(DimArc, ExtensionArcs) {
  Sheet s;
  s.info.DLExtension = 5;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{100, 0}, nullptr), 1);
  EXPECT_EQ(d->SetExtDimLine(0x300000, 0x300000, nullptr, nullptr), 0);
  ASSERT_EQ(d->SetExtDimLine(0x300000, 0x200000, nullptr, nullptr), 1);
  CRoDimEntity* x1 = d->FindExtDimensionLine(0);
  CRoDimEntity* x2 = d->FindExtDimensionLine(1);
  ASSERT_NE(x1, nullptr);
  ASSERT_NE(x2, nullptr);
  DtArc a{};
  x1->GetArc(&a);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(a), 5 * 360 / (2 * M_PI * 100), 1e-9);
  EXPECT_NEAR(CCW(a).second, 0, 1e-9);
  EXPECT_EQ(x2->GetDimAttr() & DIMATTR_TEXTCARRIER, DIMATTR_TEXTCARRIER);
  EXPECT_EQ(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0u);
  // Giving them up hands the text back to the dimension arc.
  ASSERT_EQ(d->SetExtDimLine(0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(d->FindExtDimensionLine(0), nullptr);
  EXPECT_EQ(d->FindExtDimensionLine(1), nullptr);
  EXPECT_EQ(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, DIMATTR_TEXTCARRIER);
  // A small arc takes the default opening of 15.
  auto n = NewArc(s);
  ASSERT_EQ(n->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{3, 0}, nullptr), 1);
  ASSERT_EQ(n->SetExtDimLine(0x100000, 0, nullptr, nullptr), 1);
  n->FindExtDimensionLine(0)->GetArc(&a);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(a), 15, 1e-9);
}

// The extension arcs take the arrows from the dimension arc, which keeps none:
// each gets the settings' start tip at the end that meets the extension line
// and the scale of the arrow it replaces. A given angle opens an arc; one that
// carries a text wider than itself grows until its chord is the text's width.
TEST(DimArc, ExtensionArcsTakeTheArrowsAndTheText) {
  Sheet s;
  s.info.DLExtension = 0.5;
  s.info.LineAttr.startTip = 1;
  s.info.LineAttr.endTip = 1;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{10, 0}, nullptr), 1);
  auto* M = dynamic_cast<CRoDimTipArrow*>(d->FindDimensionLine());
  ASSERT_NE(M, nullptr);
  M->SetScaleTip(2.0, 3.0, 0);
  const double ten = 10.0;
  ASSERT_EQ(d->SetExtDimLine(0x300000, 0x200000, &ten, nullptr), 1);
  auto* x1 = dynamic_cast<CRoDimTipArrow*>(d->FindExtDimensionLine(0));
  auto* x2 = dynamic_cast<CRoDimTipArrow*>(d->FindExtDimensionLine(1));
  ASSERT_NE(x1, nullptr);
  ASSERT_NE(x2, nullptr);
  EXPECT_EQ(M->GetTips(), 0);
  EXPECT_EQ(M->GetTipe(), 0);
  EXPECT_EQ(x1->GetTips(), 0);
  EXPECT_EQ(x1->GetTipe(), 1);
  EXPECT_EQ(x2->GetTips(), 1);
  EXPECT_EQ(x2->GetTipe(), 0);
  EXPECT_EQ(x1->GetScaleTipe(), 2.0);
  EXPECT_EQ(x2->GetScaleTips(), 3.0);
  DtArc a{};
  x1->GetArc(&a);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(a), 10.0, 1e-9);
  DRect r{};
  ASSERT_EQ(d->FindDimText()->GetTextRect(&r, nullptr, s.fig.GetFontStyleCtrl()), 1);
  const double w = r.maxX - r.minX;
  ASSERT_GT(w, 0.5);  // wider than the default extension
  x2->GetArc(&a);
  DPoint t1{}, t2{};
  CDtArc(a).GetTipPoint(&t1, &t2);
  EXPECT_NEAR(std::hypot(t2.x - t1.x, t2.y - t1.y), w, 1e-9);
  EXPECT_NEAR(CCW(a).first, 90.0, 1e-9);
}

// Moving the dimension arc keeps the length of an extension arc that does
// not carry the text while it is shorter than the new radius, else opens it
// 15 degrees; the one carrying the text is zoomed with the arc. Each keeps
// the end that meets the dimension arc.
TEST(DimArc, ModifyKeepsTheLengthOfExtensionArcs) {
  struct Case {
    double ratio;
    double plainOpening;  // degrees, of the first side's arc
  } cases[] = {{2.0, 5 * 360 / (2 * M_PI * 200)}, {0.01, 15.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    Sheet s;
    s.info.DLExtension = 5;
    auto d = NewArc(s);
    ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{100, 0}, nullptr), 1);
    ASSERT_EQ(d->SetExtDimLine(0x300000, 0x200000, nullptr, nullptr), 1);
    DtArc carrier{};
    d->FindExtDimensionLine(1)->GetArc(&carrier);
    const double carried = CRoDimArc::GetInteriorAngle(carrier);
    ASSERT_EQ(d->ModifyDimension(DPoint{0, 0}, &c.ratio), 1);
    DtArc main{}, plain{};
    d->FindDimensionLine()->GetArc(&main);
    EXPECT_NEAR(main.radius, 100 * c.ratio, 1e-9);
    d->FindExtDimensionLine(0)->GetArc(&plain);
    EXPECT_NEAR(plain.radius, 100 * c.ratio, 1e-9);
    EXPECT_NEAR(CRoDimArc::GetInteriorAngle(plain), c.plainOpening, 1e-9);
    EXPECT_NEAR(std::fmod(CCW(plain).second + 360, 360), std::fmod(CCW(main).first + 360, 360), 1e-9);
    d->FindExtDimensionLine(1)->GetArc(&carrier);
    EXPECT_NEAR(CRoDimArc::GetInteriorAngle(carrier), carried, 1e-9) << "the text's arc is zoomed";
    EXPECT_NEAR(carrier.radius, 100 * c.ratio, 1e-9);
  }
}

TEST(DimArc, NarrowDecision) {
  Sheet s;
  auto d = NewArc(s);
  // A small arc cannot hold the text between its ends.
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{10, 1}, DPoint{0, 0}, DPoint{5, 0}, nullptr), 1);
  EXPECT_EQ(d->GetDimAttr() & DIMATTR_NARROW, DIMATTR_NARROW);
  EXPECT_EQ(d->FindDimText()->GetDimAttr() & DIMATTR_NARROW, DIMATTR_NARROW);
  auto w = NewArc(s);
  ASSERT_EQ(w->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{80, 0}, nullptr), 1);
  EXPECT_EQ(w->GetDimAttr() & DIMATTR_NARROW, 0u);
  CRoDimArc::DisableNarrowProc(1);
  EXPECT_EQ(d->SetNarrowFlag(nullptr), 1);
  EXPECT_EQ(d->GetDimAttr() & DIMATTR_NARROW, 0u);
  CRoDimArc::DisableNarrowProc(0);
}

// Narrowness follows the arc's sweep in its own sense, whichever way it
// turns and wherever its angles wrap: an arc beyond 180 degrees is never
// narrow, a short one is.
TEST(DimArc, NarrowDecisionFollowsTheSweepInEitherSense) {
  Sheet s;
  struct Case {
    const char* name;
    double start, end;
    uint16_t flags;
    bool narrow;
  } cases[] = {
      {"350 counter-clockwise", 0, 350, 0, false},
      {"350 clockwise", 350, 0, DTARC_CW, false},
      {"200 clockwise", 200, 0, DTARC_CW, false},
      {"310 counter-clockwise across 0", 300, 250, 0, false},
      {"10 counter-clockwise", 0, 10, 0, true},
      {"10 clockwise", 10, 0, DTARC_CW, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = NewArc(s);
    ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{80, 0}, nullptr), 1);
    CRoDimEntity* main = d->FindDimensionLine();
    ASSERT_NE(main, nullptr);
    const DtArc arc{{0, 0}, 3, c.start, c.end, c.flags};
    ASSERT_EQ(main->SetArc(&arc, 0), 1);
    ASSERT_EQ(d->SetNarrowFlag(nullptr), 1);
    EXPECT_EQ((d->GetDimAttr() & DIMATTR_NARROW) != 0, c.narrow);
    EXPECT_EQ((d->FindDimText()->GetDimAttr() & DIMATTR_NARROW) != 0, c.narrow);
  }
}

TEST(DimArc, StretchKeepsPrefixAndRadius) {
  Sheet s;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{3, 4}, nullptr), 1);
  auto* t = static_cast<CRoDimText*>(d->FindDimText());
  t->MakeDimString(90.0, "A", "B");
  ASSERT_EQ(d->StretchDimension(DPoint{-10, 0}, 0), 1);
  EXPECT_NEAR(ArcOf(*d).radius, 5, 1e-9);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(ArcOf(*d)), 180, 1e-9);
  EXPECT_EQ(TextOf(*d).substr(0, 4), "A180");
  EXPECT_EQ(TextOf(*d).back(), 'B');
  auto f = NewArc(s);
  ASSERT_EQ(f->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{3, 4}, nullptr), 1);
  ASSERT_EQ(f->StretchDimension(DPoint{0, -10}, 1), 1);
  EXPECT_NEAR(std::fmod(CCW(ArcOf(*f)).first + 360, 360), 270, 1e-9);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(ArcOf(*f)), 180, 1e-9);
  // A reference leg cannot be replaced; a line leg must touch the vertex.
  auto r = NewArc(s);
  r->SetPointCenter(DPoint{0, 0});
  ASSERT_EQ(r->MakeDimension(1, DtLine{{0, 0}, {10, 10}}, DPoint{5, 1}, nullptr), 1);
  const int pointSide = r->GetElem(0).kind == ROELEM_POINT ? 1 : 0;
  EXPECT_EQ(r->StretchDimension(DPoint{5, 9}, pointSide), 0);
  EXPECT_EQ(r->StretchDimension(DtLine{{1, 1}, {5, 9}}, 1 - pointSide), 0);
}

TEST(DimArc, ModifyMovesTheArc) {
  Sheet s;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{3, 4}, nullptr), 1);
  DPoint before{};
  d->FindDimText()->GetText(&before, nullptr, nullptr, nullptr);
  ASSERT_EQ(d->ModifyDimension(DPoint{6, 8}, nullptr), 1);
  EXPECT_NEAR(ArcOf(*d).radius, 10, 1e-9);
  DPoint after{};
  d->FindDimText()->GetText(&after, nullptr, nullptr, nullptr);
  EXPECT_NEAR(std::hypot(after.x, after.y) - std::hypot(before.x, before.y), 5, 1e-9);
  EXPECT_NEAR(d->GetDrawPoint().x, 6, 1e-9);
  const double half = 0.5;
  ASSERT_EQ(d->ModifyDimension(DPoint{0, 0}, &half), 1);
  EXPECT_NEAR(ArcOf(*d).radius, 5, 1e-9);
  EXPECT_EQ(d->ModifyDimension(DPoint{0, 0}, nullptr), 0);
}

// A draw point on the vertex gives no radius: the edit fails and changes nothing.
TEST(DimArc, ModifyWithDrawPointOnVertexFails) {
  Sheet s;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{3, 4}, nullptr), 1);
  d->SetPointCenter(DPoint{3, 4});
  const DtArc a = ArcOf(*d);
  EXPECT_EQ(d->ModifyDimension(DPoint{30, 40}, nullptr), 0);
  const DtArc after = ArcOf(*d);
  EXPECT_EQ(0, std::memcmp(&a, &after, sizeof a));
}

TEST(DimArc, TransformsMoveTheDrawPoint) {
  Sheet s;
  auto d = NewArc(s);
  ASSERT_EQ(d->MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{2, -8}, nullptr), 1);
  ASSERT_EQ(d->GetForm(), 3);
  d->Move(1, 2);
  EXPECT_NEAR(d->GetCenter().x, 1, 1e-9);
  EXPECT_NEAR(d->GetDrawPoint().y, -6, 1e-9);
  EXPECT_EQ(d->GetForm(), 3);
  d->Rotate(DPoint{1, 2}, 90);
  EXPECT_EQ(d->GetForm(), 3);
  d->Zoom(DPoint{0, 0}, 2, 2);
  EXPECT_EQ(d->GetForm(), 3);
  EXPECT_EQ(d->Zoom(DPoint{0, 0}, 0, 2), 0);
  d->Mirror(DPoint{0, 0}, DPoint{1, 0});
  EXPECT_EQ(d->IsCW(), 1);
  EXPECT_EQ(d->GetForm(), 3);
}

// The stored kind data and block of a record; a node's name pointer is left out.
std::vector<uint8_t> RecordBytes(const CRoDtbRecord& r) {
  const DtbRecord* p = r.GetDtbRecordPtr();
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&p->kind),
                             reinterpret_cast<const uint8_t*>(&p->kind) + sizeof p->kind);
  if (r.IsNodeType()) std::fill(bytes.begin() + 8, bytes.begin() + 16, 0);
  bytes.insert(bytes.end(), p->exAttr.data, p->exAttr.data + p->exAttr.length);
  return bytes;
}

// Write, read back with the drawing's settings, write again: the records do not change.
// A block marked invalid gives only its word: the legs, the vertex and the
// reference flags an object held before are not kept.
TEST(DimArc, ABlockMarkedInvalidGivesOnlyItsWord) {
  Sheet s;
  auto d = NewArc(s);
  d->SetPointCenter(DPoint{50, 50});
  ASSERT_EQ(d->MakeDimension(1, DtLine{{50, 50}, {80, 80}}, DPoint{70, 55}, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimEntityProc* proc = CRoDimEntityProc::GetRecordProc(&node);
  ASSERT_NE(proc, nullptr);
  ASSERT_EQ(proc->SetInvalidAttr(&node, 1), 1);
  ASSERT_EQ(d->GetRefFlags(), 1u);
  ASSERT_EQ(d->SetDtbRecord(node), 1);
  EXPECT_NE(d->GetDimAttr() & DIMATTR_INVALID, 0u);
  EXPECT_EQ(d->GetRefFlags(), 0u);
  DtElement origin{};
  roSetElementBody(&origin, ROELEM_POINT, DPoint{0, 0});
  EXPECT_TRUE(CRoDimASerial::IsEqualElem(d->GetElem(0), origin));
  EXPECT_TRUE(CRoDimASerial::IsEqualElem(d->GetElem(1), origin));
}

TEST(DimArc, WriteReadBackAndSaveUnchanged) {
  for (int ref : {0, 1}) {
    Sheet s;
    auto d = NewArc(s);
    if (ref) {
      d->SetPointCenter(DPoint{50, 50});
      ASSERT_EQ(d->MakeDimension(1, DtLine{{50, 50}, {80, 80}}, DPoint{70, 55}, nullptr), 1);
    } else {
      ASSERT_EQ(d->MakeDimension(DPoint{90, 50}, DPoint{50, 90}, DPoint{50, 50}, DPoint{70, 70}, nullptr), 1);
    }
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    const CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
    EXPECT_EQ(node.GetDtbRecordPtr()->exAttr.length, ref ? 104u : 100u);
    std::vector<std::vector<uint8_t>> before;
    for (DWORD a : s.Live()) {
      const CRoDtbRecord r = s.ReadRec(a);
      std::vector<uint8_t> bytes = RecordBytes(r);
      before.push_back(bytes);
    }
    CRoDimArc back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
    EXPECT_EQ(back.GetRefFlags(), ref ? 1u : 0u);
    DtArc arc{};
    back.FindDimensionLine()->GetArc(&arc);
    EXPECT_NEAR(back.GetDrawPoint().x, CDtArc(arc).GetMiddlePoint().x, 1e-9);
    EXPECT_TRUE(CRoDimASerial::IsEqualElem(back.GetElem(0), d->GetElem(0)));
    back.SetDimInfo(&s.info);
    back.SetModifiedFlag(1, 1);
    ASSERT_EQ(back.Update(s.set), 1);
    size_t i = 0;
    for (DWORD a : s.Live()) {
      const CRoDtbRecord r = s.ReadRec(a);
      std::vector<uint8_t> bytes = RecordBytes(r);
      ASSERT_LT(i, before.size());
      size_t at = 0;
      while (at < bytes.size() && at < before[i].size() && bytes[at] == before[i][at]) ++at;
      EXPECT_EQ(bytes, before[i++]) << "record " << a << " differs at " << at;
    }
  }
}

}  // namespace dim_arc_test
