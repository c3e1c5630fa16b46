// Tests kernel/dimension/RoDimArcLen.cpp, RoDimArcLenMake.cpp and RoDimArcLenEdit.cpp.
// Arc-length dimensions: the construction modes on arcs and circles with
// picks inside and outside, the length text read upright along the
// dimension arc, point positions, extension pieces sized to carry the text,
// stretching past a whole turn and moving the dimension line in each mode.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "base/roCalBase.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/RoDimTipArrow.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtArc.h"

namespace dim_arclen_test {

using dim_fixture::ChainSheet;
using dim_fixture::Sheet;

std::unique_ptr<CRoDimArcLen> NewLen(Sheet& s) {
  auto d = std::make_unique<CRoDimArcLen>(&s.fig);
  d->SetDimInfo(&s.info);
  return d;
}

DtArc ArcOfPart(CRoDimEntity* p) {
  DtArc a{};
  EXPECT_NE(p, nullptr);
  if (p != nullptr) p->GetArc(&a);
  return a;
}

DtLine LineOfPart(CRoDimEntity* p) {
  DtLine l{};
  EXPECT_NE(p, nullptr);
  if (p != nullptr) p->GetLine(&l);
  return l;
}

double Dist(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::string TextOf(CRoDimension& d) {
  CRoDimEntity* t = d.FindDimText();
  return t != nullptr ? std::string(t->GetText(nullptr, nullptr, nullptr, nullptr).GetString()) : std::string();
}

const DtArc kQuarter{{0, 0}, 10, 0, 90, 0};

TEST(DimArcLen, ModeTable) {
  struct Row {
    double s, e;
    uint16_t flags;
    int requested, want;
  } rows[] = {
      {0, 179, 0, 1, 1}, {0, 180, 0, 1, 2},         {0, 200, 0, 1, 2}, {0, 360, 2, 2, 3},
      {0, 360, 2, 1, 2}, {0, 359.9999999, 0, 2, 3}, {0, 90, 0, 2, 2},  {0, 90, 0, 7, 2},
  };
  for (const Row& r : rows) {
    Sheet s;
    auto d = NewLen(s);
    const DtArc a{{0, 0}, 10, r.s, r.e, r.flags};
    const double mid = r.flags & 2 ? 0 : (r.s + r.e) / 2;
    ASSERT_EQ(d->MakeDimension(r.requested, a, DPoint{20 * cosd(mid), 20 * sind(mid)}, nullptr), 1)
        << r.e << " " << r.requested;
    EXPECT_EQ(d->GetType(), r.want) << r.e << " " << r.requested;
    EXPECT_EQ(d->GetEntCount(), 4);
  }
}

// A quarter arc of radius 10 picked on its bisector at 15 from the centre.
TEST(DimArcLen, QuarterArcOutsideInBothModes) {
  Sheet s;
  const DPoint pick{15 * cosd(45), 15 * sind(45)};
  auto radial = NewLen(s);
  ASSERT_EQ(radial->MakeDimension(2, kQuarter, pick, nullptr), 1);
  DtArc D = ArcOfPart(radial->FindDimensionLine());
  EXPECT_NEAR(D.radius, 15, 1e-9);
  EXPECT_NEAR(D.start, 0, 1e-9);
  EXPECT_NEAR(D.end, 90, 1e-9);
  // Radial extension lines along the arc's ends.
  const DtLine e1 = LineOfPart(radial->FindExtLine(0));
  EXPECT_NEAR(e1.start.y, 0, 1e-9);
  EXPECT_NEAR(e1.end.y, 0, 1e-9);
  EXPECT_GT(e1.end.x, 15);
  EXPECT_NEAR(radial->GetDrawPoint().x, pick.x, 1e-9);
  auto parallel = NewLen(s);
  ASSERT_EQ(parallel->MakeDimension(1, kQuarter, pick, nullptr), 1);
  D = ArcOfPart(parallel->FindDimensionLine());
  EXPECT_NEAR(D.radius, 15, 1e-9);
  // The ends lie where the lines from the arc's ends along the bisector meet radius 15.
  const double u = (-10 + std::sqrt(350.0)) / 2;
  const double a = atan2d(u, 10 + u);
  EXPECT_NEAR(D.start, a, 1e-6);
  EXPECT_NEAR(D.end, 90 - a, 1e-6);
  const DtLine p1 = LineOfPart(parallel->FindExtLine(0));
  EXPECT_NEAR(atan2d(p1.end.y - p1.start.y, p1.end.x - p1.start.x), 45, 1e-6);
  // Both measure the quarter arc: 5π.
  EXPECT_EQ(TextOf(*radial), "15.71");
  EXPECT_EQ(TextOf(*parallel), "15.71");
  EXPECT_TRUE(parallel->FindDimText()->IsKindOf(RUNTIME_CLASS(CRoDimArcText)));
}

TEST(DimArcLen, PicksInside) {
  Sheet s;
  // Mode 1: the measured arc shifted inwards along its bisector.
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(1, kQuarter, DPoint{6 * cosd(45) + 3, 6 * sind(45) - 3}, nullptr), 1);
  const DtArc D = ArcOfPart(d->FindDimensionLine());
  EXPECT_NEAR(D.radius, 10, 1e-9);
  EXPECT_NEAR(D.center.x, -4 * cosd(45), 1e-9);
  EXPECT_NEAR(D.center.y, -4 * sind(45), 1e-9);
  EXPECT_NEAR(Dist(d->GetDrawPoint(), DPoint{0, 0}), 6, 1e-9);
  // Mode 2: a concentric arc inside; at the centre nothing can be built.
  auto r = NewLen(s);
  ASSERT_EQ(r->MakeDimension(2, kQuarter, DPoint{4, 4}, nullptr), 1);
  EXPECT_NEAR(ArcOfPart(r->FindDimensionLine()).radius, std::hypot(4.0, 4.0), 1e-9);
  auto none = NewLen(s);
  EXPECT_EQ(none->MakeDimension(2, kQuarter, DPoint{0, 0}, nullptr), 0);
  EXPECT_EQ(none->GetEntCount(), 0);
}

TEST(DimArcLen, WholeCircle) {
  Sheet s;
  auto d = NewLen(s);
  const DtArc circle{{50, 50}, 20, 30, 390, 2};
  ASSERT_EQ(d->MakeDimension(2, circle, DPoint{50, 80}, nullptr), 1);
  EXPECT_EQ(d->GetType(), 3);
  const DtArc D = ArcOfPart(d->FindDimensionLine());
  EXPECT_NEAR(D.radius, 30, 1e-9);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(D), 360, 1e-9);
  EXPECT_EQ(TextOf(*d), "125.66");  // 40π
  // Inside the circle.
  auto in = NewLen(s);
  ASSERT_EQ(in->MakeDimension(3, circle, DPoint{50, 60}, nullptr), 1);
  EXPECT_NEAR(ArcOfPart(in->FindDimensionLine()).radius, 10, 1e-9);
}

TEST(DimArcLen, ScaleSettingsAndRebuild) {
  Sheet s;
  auto d = NewLen(s);
  const DPoint bad{0, -2};
  ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{12, 12}, &bad), 1);
  EXPECT_EQ(d->GetScale()->x, 1.0);
  EXPECT_EQ(d->GetScale()->y, 1.0);
  // Built twice: the first parts are replaced, not doubled.
  ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{12, 12}, nullptr), 1);
  EXPECT_EQ(d->GetEntCount(), 4);
  // Without settings nothing is built and nothing is read through a null pointer.
  CRoDimArcLen bare(&s.fig);
  EXPECT_EQ(bare.MakeDimension(2, kQuarter, DPoint{12, 12}, nullptr), 0);
  EXPECT_EQ(bare.GetEntCount(), 0);
  EXPECT_EQ(bare.UpdateTextPosition(), 0);
}

TEST(DimArcLen, TextAlongTheArcReadsUpright) {
  Sheet s;
  s.info.Fpunder = 2;
  auto d = NewLen(s);
  const DtArc q2{{0, 0}, 2, 0, 90, 0};
  ASSERT_EQ(d->MakeDimension(2, q2, DPoint{3, 3}, nullptr), 1);
  EXPECT_EQ(TextOf(*d), "3.14");
  for (double mid : {45.0, 135.0, 200.0, 270.0, 330.0}) {
    auto t = NewLen(s);
    const DtArc a{{0, 0}, 10, mid - 20, mid + 20, 0};
    ASSERT_EQ(t->MakeDimension(2, a, DPoint{15 * cosd(mid), 15 * sind(mid)}, nullptr), 1);
    DPoint base{};
    double angle = 0;
    t->FindDimText()->GetText(&base, nullptr, nullptr, &angle);
    EXPECT_NEAR(base.x, 15 * cosd(mid), 1e-9) << mid;
    EXPECT_NEAR(base.y, 15 * sind(mid), 1e-9) << mid;
    // Tangent to the arc and never upside down.
    const double tangent = std::fmod(mid - 90 + 720, 180.0);
    EXPECT_NEAR(std::fmod(angle + 720, 180.0), tangent, 1e-9) << mid;
    EXPECT_TRUE(angle > -90 - 1e-9 && angle <= 90 + 1e-9) << mid << " " << angle;
  }
}

// A narrow dimension whose settings ask for the text gap lifts its text off the dimension arc by that gap,
// outward along the text's perpendicular; otherwise the text stands on the arc.
TEST(DimArcLen, NarrowTextStandsOffTheArcByTheGap) {
  struct Case {
    bool narrow, gapBit;
    double radius;
  } cases[] = {{true, true, 17}, {true, false, 15}, {false, true, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.narrow * 10 + c.gapBit);
    Sheet s;
    s.info.TextGapL = 2;
    if (c.gapBit) s.info.Attr |= 4;
    auto d = NewLen(s);
    ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
    if (c.narrow) d->SetDimAttr(d->GetDimAttr() | DIMATTR_NARROW);
    ASSERT_EQ(d->UpdateTextPosition(), 1);
    DPoint at;
    d->FindDimText()->GetText(&at, nullptr, nullptr, nullptr);
    EXPECT_NEAR(at.x, c.radius * cosd(45), 1e-9);
    EXPECT_NEAR(at.y, c.radius * sind(45), 1e-9);
  }
}

TEST(DimArcLen, PointPositions) {
  Sheet s;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
  struct Row {
    double deg;
    int result, where;
  } rows[] = {{45, 1, 3}, {-20, 0, 0}, {0, 1, 1}, {90, 1, 5}, {20, 1, 2}, {70, 1, 4}, {120, 0, 6}};
  for (const Row& r : rows) {
    int where = -1;
    EXPECT_EQ(d->CheckPointPosition(DPoint{40 * cosd(r.deg), 40 * sind(r.deg)}, &where), r.result) << r.deg;
    EXPECT_EQ(where, r.where) << r.deg;
  }
  DtElement line{};
  roSetElementBody(&line, ROELEM_LINE, DtLine{{0, 0}, {1, 1}});
  EXPECT_EQ(d->CheckPointPosition(line, nullptr), 0);
}

// Extension pieces -----------------------------------------------------------------

CRoDimEntity* Piece(CRoDimArcLen& d, unsigned long side) {
  POSITION pos = d.GetEntHeadPosition();
  while (pos != nullptr) {
    CRoDimEntity* p = d.GetEntNext(pos);
    if ((p->GetDimAttr() & (side | DIMATTR_EXTDIMLINE)) == (side | DIMATTR_EXTDIMLINE) && p->IsValid(3)) return p;
  }
  return nullptr;
}

TEST(DimArcLen, ExtensionPieceLengths) {
  struct Row {
    double dlExt;
    const double* angle;
    double want;  // 0: no piece
  };
  const double thirty = 30, negative = -5;
  const Row rows[] = {{5, nullptr, 5 * 360 / (20 * M_PI)},
                      {20, nullptr, 15},
                      {0, nullptr, 0},
                      {0, &thirty, 30},
                      {5, &thirty, 30},
                      {20, &negative, 15}};
  for (const Row& r : rows) {
    Sheet s;
    s.info.DLExtension = r.dlExt;
    auto d = NewLen(s);
    ASSERT_EQ(d->MakeDimension(2, DtArc{{0, 0}, 5, 30, 60, 0}, DPoint{10 * cosd(45), 10 * sind(45)}, nullptr), 1);
    ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1, 0, r.angle, nullptr), 1);
    CRoDimEntity* p = Piece(*d, DIMATTR_SIDE1);
    if (r.want == 0) {
      EXPECT_EQ(p, nullptr) << r.dlExt;
      continue;
    }
    ASSERT_NE(p, nullptr) << r.dlExt;
    const DtArc X = ArcOfPart(p);
    EXPECT_NEAR(CRoDimArc::GetInteriorAngle(X), r.want, 1e-9) << r.dlExt;
    EXPECT_NEAR(X.end, 30, 1e-9);
    EXPECT_NEAR(X.radius, 10, 1e-9);
  }
}

// Beside a whole-circle dimension line a piece still spans its own angle: taking over the circle flag
// would make it a whole circle drawn over the dimension line.
TEST(DimArcLen, PieceBesideAWholeCircleIsAnArc) {
  Sheet s;
  s.info.DLExtension = 5;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(2, DtArc{{50, 50}, 20, 30, 390, 2}, DPoint{50, 80}, nullptr), 1);
  ASSERT_EQ(d->GetType(), 3);
  ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1, 0, nullptr, nullptr), 1);
  CRoDimEntity* p = Piece(*d, DIMATTR_SIDE1);
  ASSERT_NE(p, nullptr);
  const DtArc X = ArcOfPart(p);
  EXPECT_EQ(X.flags & 2, 0);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(X), 5 * 360 / (2 * M_PI * 30), 1e-9);
}

TEST(DimArcLen, SecondPieceTakesTheArrow) {
  Sheet s;
  s.info.LineAttr.startTip = 3;
  s.info.LineAttr.endTip = 4;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(2, DtArc{{0, 0}, 5, 30, 60, 0}, DPoint{10 * cosd(45), 10 * sind(45)}, nullptr), 1);
  const double twenty = 20;
  ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE2, 0, nullptr, &twenty), 1);
  CRoDimEntity* p = Piece(*d, DIMATTR_SIDE2);
  ASSERT_NE(p, nullptr);
  const DtArc X = ArcOfPart(p);
  EXPECT_NEAR(X.start, 60, 1e-9);
  EXPECT_NEAR(X.end, 80, 1e-9);
  EXPECT_EQ(p->GetTips(), 3);
  EXPECT_EQ(p->GetTipe(), 0);
  EXPECT_EQ(d->FindDimensionLine()->GetTipe(), 0);
  EXPECT_EQ(d->FindDimensionLine()->GetTips(), 3);
  EXPECT_EQ(d->SetExtDimLine(DIMATTR_SIDE2, DIMATTR_SIDE1 | DIMATTR_SIDE2, nullptr, nullptr), 0);
  // Not asked for any more: the piece goes.
  ASSERT_EQ(d->SetExtDimLine(0, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Piece(*d, DIMATTR_SIDE2), nullptr);
}

// A narrow text moves onto a piece long enough to carry it.
TEST(DimArcLen, PieceCarriesANarrowText) {
  ChainSheet s("dim_arclen_piece");
  s.info.DLExtension = 1;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(2, DtArc{{0, 0}, 8, 40, 50, 0}, DPoint{10 * cosd(45), 10 * sind(45)}, nullptr), 1);
  DRect rc{};
  ASSERT_EQ(d->FindDimText()->GetTextRect(&rc, nullptr, s.fig.GetFontStyleCtrl()), 1);
  const double w = std::fabs(rc.maxX - rc.minX);
  ASSERT_GT(w, 2 * M_PI * 10 * 10 / 360);  // wider than the dimension arc
  ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, DIMATTR_SIDE2, nullptr, nullptr), 1);
  CRoDimEntity* p = Piece(*d, DIMATTR_SIDE2);
  ASSERT_NE(p, nullptr);
  EXPECT_NE(p->GetDimAttr() & DIMATTR_TEXTCARRIER, 0u);
  EXPECT_EQ(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0u);
  const DtArc X = ArcOfPart(p);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(X), 2 * atand(w / 2 / 10), 1e-9);
  ASSERT_EQ(d->UpdateTextPosition(), 1);
  DPoint base{};
  d->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
  const DPoint mid = CDtArc(X).GetMiddlePoint();
  EXPECT_NEAR(base.x, mid.x, 1e-9);
  EXPECT_NEAR(base.y, mid.y, 1e-9);
  // The piece no longer asked for: the dimension line carries the text again and its tips stay as they were.
  const int tips = d->FindDimensionLine()->GetTips(), tipe = d->FindDimensionLine()->GetTipe();
  ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Piece(*d, DIMATTR_SIDE2), nullptr);
  EXPECT_NE(d->FindDimensionLine()->GetDimAttr() & DIMATTR_TEXTCARRIER, 0u);
  EXPECT_EQ(d->FindDimensionLine()->GetTips(), tips);
  EXPECT_EQ(d->FindDimensionLine()->GetTipe(), tipe);
}

// Editing ------------------------------------------------------------------------------

TEST(DimArcLen, StretchPastAWholeTurn) {
  Sheet s;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
  ASSERT_EQ(d->StretchDimension(DPoint{0, 30}, 1), 1);
  EXPECT_NEAR(d->GetOrgArc().GetOpenAngle(), 360, 1e-9);
  EXPECT_EQ(d->GetType(), 3);
  EXPECT_NEAR(d->GetOrgArc().end, 90, 1e-9);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(ArcOfPart(d->FindDimensionLine())), 360, 1e-9);
  EXPECT_EQ(TextOf(*d), "62.83");
  // A short arc keeps its zero span instead of becoming a whole turn.
  auto small = NewLen(s);
  ASSERT_EQ(small->MakeDimension(2, DtArc{{0, 0}, 10, 0, 8, 0}, DPoint{15, 1}, nullptr), 1);
  small->StretchDimension(DPoint{cosd(8), sind(8)}, 1);
  EXPECT_LT(small->GetOrgArc().GetOpenAngle(), 10);
}

TEST(DimArcLen, StretchRebuildsAndKeepsTheOtherSide) {
  Sheet s;
  s.info.DLExtension = 3;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(1, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
  ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, 0, nullptr, nullptr), 1);
  const DtLine fixedBefore = LineOfPart(d->FindExtLine(0));
  const double pieceBefore = CRoDimArc::GetInteriorAngle(ArcOfPart(Piece(*d, DIMATTR_SIDE2)));
  // The end moves to 200 degrees: beyond 180 the dimension is rebuilt radial.
  ASSERT_EQ(d->StretchDimension(DPoint{-10 * cosd(20), -10 * sind(20)}, 0), 1);
  EXPECT_EQ(d->GetType(), 2);
  EXPECT_NEAR(d->GetOrgArc().end, 200, 1e-9);
  const DtLine fixedAfter = LineOfPart(d->FindExtLine(0));
  EXPECT_NEAR(fixedAfter.start.x, fixedBefore.start.x, 1e-12);
  EXPECT_NEAR(fixedAfter.end.y, fixedBefore.end.y, 1e-12);
  const DtArc D = ArcOfPart(d->FindDimensionLine());
  const DtArc X = ArcOfPart(Piece(*d, DIMATTR_SIDE2));
  EXPECT_NEAR(X.start, D.end, 1e-9);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(X), pieceBefore, 1e-9);
  EXPECT_EQ(TextOf(*d), "34.91");  // 200 degrees of radius 10
  // Refused input changes nothing.
  DtElement line{};
  roSetElementBody(&line, ROELEM_LINE, DtLine{{0, 0}, {1, 1}});
  EXPECT_EQ(d->StretchDimension(line, 1), 0);
  EXPECT_NEAR(d->GetOrgArc().end, 200, 1e-9);
}

TEST(DimArcLen, ModifyByDistanceInEachMode) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    Sheet s;
    s.info.DLExtension = 2;
    auto d = NewLen(s);
    const DtArc arc = mode == 3 ? DtArc{{0, 0}, 10, 0, 360, 2} : kQuarter;
    ASSERT_EQ(d->MakeDimension(mode, arc, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
    ASSERT_EQ(d->SetExtDimLine(DIMATTR_SIDE1 | DIMATTR_SIDE2, 0, nullptr, nullptr), 1);
    const double pieceLen = CDtArc(ArcOfPart(Piece(*d, DIMATTR_SIDE1))).GetLength();
    const DPoint mid0 = d->GetDrawPoint();
    const double th = atan2d(mid0.y, mid0.x);
    // Off the bisector: only the distance from the centre counts.
    const DPoint pos{30 * cosd(th) + cosd(th + 90), 30 * sind(th) + sind(th + 90)};
    ASSERT_EQ(d->ModifyDimension(pos, nullptr), 1);
    const DtArc D = ArcOfPart(d->FindDimensionLine());
    EXPECT_NEAR(D.radius, mode == 1 ? 30 : std::hypot(30.0, 1.0), 1e-9);
    // The position point stays on the dimension arc, where the text is.
    EXPECT_NEAR(Dist(d->GetDrawPoint(), D.center), D.radius, 1e-9);
    DPoint base{};
    d->FindDimText()->GetText(&base, nullptr, nullptr, nullptr);
    EXPECT_NEAR(Dist(base, D.center), D.radius, 1e-6);
    // The pieces follow the line and keep their length.
    const DtArc X = ArcOfPart(Piece(*d, DIMATTR_SIDE1));
    EXPECT_NEAR(X.radius, D.radius, 1e-9);
    EXPECT_NEAR(CDtArc(X).GetLength(), pieceLen, 1e-6);
    // Extension lines reach the new line.
    const DtLine e1 = LineOfPart(d->FindExtLine(0));
    EXPECT_GT(Dist(e1.end, D.center), D.radius);
  }
}

TEST(DimArcLen, ModifyRefusalsChangeNothing) {
  Sheet s;
  auto d = NewLen(s);
  ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
  const double zero = 0;
  EXPECT_EQ(d->ModifyDimension(DPoint{20, 20}, &zero), 0);
  EXPECT_EQ(d->ModifyDimension(DPoint{0, 0}, nullptr), 0);
  EXPECT_NEAR(ArcOfPart(d->FindDimensionLine()).radius, 15, 1e-9);
  EXPECT_NEAR(d->GetDrawPoint().x, 15 * cosd(45), 1e-9);
  const double two = 2;
  ASSERT_EQ(d->ModifyDimension(DPoint{0, 0}, &two), 1);
  EXPECT_NEAR(ArcOfPart(d->FindDimensionLine()).radius, 30, 1e-9);
  // In the parallel mode the ratio is not used.
  auto p = NewLen(s);
  ASSERT_EQ(p->MakeDimension(1, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
  ASSERT_EQ(p->ModifyDimension(DPoint{20 * cosd(45), 20 * sind(45)}, &zero), 1);
  EXPECT_NEAR(ArcOfPart(p->FindDimensionLine()).radius, 20, 1e-9);
  // An extension line without construction data is dropped.
  d->FindExtLine(1)->SetDimAttr(d->FindExtLine(1)->GetDimAttr() & ~DIMATTR_CONSTRUCTED);
  CRoDimEntity* loose = d->FindExtLine(1);
  ASSERT_EQ(d->ModifyDimension(DPoint{0, 0}, &two), 1);
  EXPECT_TRUE(loose->IsDeleteNext());
}

// Moving, turning, mirroring and zooming the dimension carry its measured arc, its position point and its
// dimension arc with the parts, so that the block written next and a later stretch work on the arc where it
// now lies.
TEST(DimArcLen, TransformsCarryTheMeasuredArc) {
  struct Case {
    const char* name;
    std::function<int(CRoDimArcLen&)> apply;
    DPoint centre;
    double radius;
  } cases[] = {
      {"move", [](CRoDimArcLen& d) { return d.Move(5, 0); }, {5, 0}, 10},
      {"rotate", [](CRoDimArcLen& d) { return d.Rotate(DPoint{10, 0}, 90); }, {10, -10}, 10},
      {"mirror", [](CRoDimArcLen& d) { return d.Mirror(DPoint{5, 0}, DPoint{5, 1}); }, {10, 0}, 10},
      {"zoom", [](CRoDimArcLen& d) { return d.Zoom(DPoint{-10, 0}, 2, 2); }, {10, 0}, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s;
    auto d = NewLen(s);
    ASSERT_EQ(d->MakeDimension(2, kQuarter, DPoint{15 * cosd(45), 15 * sind(45)}, nullptr), 1);
    ASSERT_EQ(c.apply(*d), 1);
    const DtArc org = d->GetOrgArc().GetDt();
    EXPECT_NEAR(org.center.x, c.centre.x, 1e-9);
    EXPECT_NEAR(org.center.y, c.centre.y, 1e-9);
    EXPECT_NEAR(org.radius, c.radius, 1e-9);
    const DtArc D = ArcOfPart(d->FindDimensionLine());
    EXPECT_NEAR(D.center.x, c.centre.x, 1e-9);
    EXPECT_NEAR(D.center.y, c.centre.y, 1e-9);
    ASSERT_NE(d->GetDimArc(), nullptr);
    EXPECT_NEAR(d->GetDimArc()->center.x, c.centre.x, 1e-9);
    EXPECT_NEAR(d->GetDimArc()->center.y, c.centre.y, 1e-9);
    const DPoint mid = CDtArc(D).GetMiddlePoint();
    EXPECT_NEAR(Dist(d->GetDrawPoint(), mid), 0, 1e-9);
    DimArcLenAttr a{};
    d->GetDimArcLenAttr(&a);
    EXPECT_NEAR(a.CenterX, c.centre.x, 1e-9);
    EXPECT_NEAR(a.CenterY, c.centre.y, 1e-9);
    EXPECT_NEAR(a.Radius, c.radius, 1e-9);
    // A stretch afterwards rebuilds the dimension on the arc where it lies now.
    const DPoint to{c.centre.x + c.radius * cosd(org.start + 30), c.centre.y + c.radius * sind(org.start + 30)};
    ASSERT_EQ(d->StretchDimension(to, 0), 1);
    const DtArc after = ArcOfPart(d->FindDimensionLine());
    EXPECT_NEAR(after.center.x, c.centre.x, 1e-9);
    EXPECT_NEAR(after.center.y, c.centre.y, 1e-9);
    EXPECT_NEAR(Dist(d->GetDrawPoint(), CDtArc(after).GetMiddlePoint()), 0, 1e-9);
  }
}

}  // namespace dim_arclen_test
