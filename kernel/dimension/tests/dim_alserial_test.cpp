// Tests kernel/dimension/RoDimALSerial.cpp, RoDimALSerialMake.cpp and RoDimALSerialProc.cpp.
// Serial arc-length dimensions: value points from points, radial lines and
// arc ends, building and adding spans, stretching that keeps a closed chain
// closed, deleting that opens it, rebuilding with new settings and by a
// point, the rebuild after reading, the procedure and a render of narrow
// spans against the expected geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "base/roCalBase.h"
#include "dimension/RoDimALSerial.h"
#include "dimension/RoDimArc.h"
#include "dimension/RoDimArcGeom.h"
#include "dimension/RoDimArcLen.h"
#include "dimension/RoDimExtLine.h"
#include "dimension/RoDimText.h"
#include "dimension/RoDimTextKinds.h"
#include "dimension/tests/dim_fixture.h"
#include "geometry/DtArc.h"
#include "search/RoSch.h"

namespace dim_alserial_test {

using dim_fixture::ChainSheet;
using dim_fixture::Sheet;

// Opens the protected steps for the tests.
struct Serial : CRoDimALSerial {
  explicit Serial(CRoFig* pFig) : CRoDimALSerial(pFig) {}
  using CRoDimALSerial::AddElemAndSort;
  using CRoDimALSerial::SetFirst;
};

DPoint Polar(const DPoint& c, double r, double deg) { return DPoint{c.x + r * cosd(deg), c.y + r * sind(deg)}; }

const DPoint kC{50, 50};
const DtArc kHalf{kC, 20, 0, 180, 0};

std::unique_ptr<Serial> Chain(Sheet& s, const DtArc& arc, std::initializer_list<double> inner) {
  auto d = std::make_unique<Serial>(&s.fig);
  d->SetDimInfo(&s.info);
  d->SetOrgArc(arc);
  for (double a : inner) EXPECT_GE(d->AddElem(Polar(arc.center, arc.radius, a)), 0) << a;
  return d;
}

DtArc SpanArc(CRoDimALSerial& d, int i) {
  auto* span = static_cast<CRoDimArcLen*>(d.FindDimension(i));
  EXPECT_NE(span, nullptr);
  return span != nullptr ? span->GetOrgArc().GetDt() : DtArc{};
}

// The arc's counter-clockwise start in [0, 360) and its end after it.
std::pair<double, double> CCW(const DtArc& a) {
  double s = 0, e = 0;
  if (roCalArcAngleCCW(&a, &s, &e) == 0) return {0, 360};
  const double w = e - s;
  s = std::fmod(s + 720.0, 360.0);
  if (std::fabs(s - 360.0) < 1e-9) s = 0;
  return {s, s + w};
}

std::string TextOf(CRoDimension* d) {
  CRoDimEntity* t = d != nullptr ? d->FindDimText() : nullptr;
  return t != nullptr ? std::string(t->GetText(nullptr, nullptr, nullptr, nullptr).GetString()) : std::string();
}

TEST(DimALSerial, ValuePointsFromArcsPointsAndLines) {
  Sheet s;
  Serial d(&s.fig);
  EXPECT_EQ(d.AddElem(DPoint{1, 1}), -1);  // no measured arc yet
  d.SetOrgArc(kHalf);
  ASSERT_EQ(d.GetElemCount(), 2);
  EXPECT_NEAR(roElementBody<DPoint>(d.GetElem(0)).x, 70, 1e-9);
  EXPECT_NEAR(roElementBody<DPoint>(d.GetElem(1)).x, 30, 1e-9);
  // The same direction at another distance or a whole turn on is refused.
  EXPECT_EQ(d.AddElem(Polar(kC, 5, 0)), -1);
  EXPECT_EQ(d.AddElem(Polar(kC, 5, 360)), -1);
  EXPECT_EQ(d.AddElem(Polar(kC, 5, -2e-7)), -1);  // 359.9999998 against 0: a whole turn within the tolerance
  EXPECT_EQ(d.AddElem(DtLine{kC, Polar(kC, 30, 180)}), -1);
  // A radial line counts from its first point to its second; one missing the centre or without length is refused.
  EXPECT_EQ(d.AddElem(DtLine{Polar(kC, 30, 90), kC}), 2);
  EXPECT_EQ(d.AddElem(DtLine{kC, Polar(kC, 30, 90)}), 3);
  EXPECT_EQ(d.AddElem(DtLine{{0, 0}, {10, 1}}), -1);
  EXPECT_EQ(d.AddElem(DtLine{kC, kC}), -1);
  // Arc ends about the same centre only.
  EXPECT_EQ(d.AddElem(DtArc{{0, 0}, 20, 30, 60, 0}), -1);
  EXPECT_EQ(d.AddElem(DtArc{kC, 20, 30, 60, 0}), 5);
  EXPECT_EQ(d.GetElemCount(), 6);
  EXPECT_EQ(d.SetElem(9, d.GetElem(0)), 0);
  EXPECT_THROW(
      {
        try {
          d.GetElem(9);
        } catch (CException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
  // A circle: 0 to 360 without its flag, its start point twice.
  Serial c(&s.fig);
  c.SetOrgArc(DtArc{kC, 20, 30, 390, 2});
  ASSERT_NE(c.GetOrgArc(), nullptr);
  EXPECT_EQ(c.GetOrgArc()->flags & 2, 0);
  EXPECT_EQ(c.GetOrgArc()->end, 360.0);
  ASSERT_EQ(c.GetElemCount(), 2);
  EXPECT_TRUE(CRoDimALSerial::IsEqualElem(c.GetElem(0), c.GetElem(1)));
}

TEST(DimALSerial, SortingKeepsTheFirstAndGoesAround) {
  Sheet s;
  Serial d(&s.fig);
  d.SetOrgArc(DtArc{kC, 20, 90, 80, 0});
  std::vector<DtElement> v;
  for (double a : {90.0, 30.0, 300.0, 200.0, 90.0 + 360.0, 150.0}) v.push_back(dimarc::PointElem(Polar(kC, 20, a)));
  ASSERT_EQ(d.SortElem(v), 1);
  std::vector<double> got;
  for (const DtElement& e : v) {
    const DPoint p = roElementBody<DPoint>(e);
    got.push_back(std::round(std::fmod(atan2d(p.y - 50, p.x - 50) + 360, 360)));
  }
  EXPECT_EQ(got, (std::vector<double>{90, 150, 200, 300, 30}));
  // The arc's own ends are 90 and 80: 120 comes right after the first.
  EXPECT_EQ(d.AddElemAndSort(dimarc::PointElem(Polar(kC, 20, 120)), 1), 1);
}

TEST(DimALSerial, BuildFromPointsShareOneDimensionArc) {
  Sheet s;
  auto d = Chain(s, kHalf, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  const double want[3][2] = {{0, 60}, {60, 120}, {120, 180}};
  for (int i = 0; i < 3; ++i) {
    const auto [a, b] = CCW(SpanArc(*d, i));
    EXPECT_NEAR(a, want[i][0], 1e-9);
    EXPECT_NEAR(b, want[i][1], 1e-9);
    auto* span = static_cast<CRoDimArcLen*>(d->FindDimension(i));
    EXPECT_NEAR(span->GetDimArc()->radius, 30, 1e-9);
    EXPECT_EQ((span->GetDimAttr() & DIMATTR_SIDE1) != 0, i == 0);
    EXPECT_EQ(TextOf(span), "20.94");  // 20 * pi / 3
  }
  ASSERT_NE(d->GetDimArc(), nullptr);
  EXPECT_NEAR(d->GetDimArc()->radius, 30, 1e-9);
  // Where spans meet, the later span's extension line is hidden.
  EXPECT_TRUE(d->FindExtLine(0, 1)->IsVisible());
  EXPECT_FALSE(d->FindExtLine(1, 0)->IsVisible());
  POSITION a = nullptr, b = nullptr;
  EXPECT_EQ(d->FindDimension(Polar(kC, 30, 60), a, b), 2);
  EXPECT_EQ(d->FindDimension(Polar(kC, 30, 30), a, b), 1);
  EXPECT_EQ(d->FindDimension(Polar(kC, 30, 200), a, b), 0);
  EXPECT_EQ(d->CheckPointPosition(DtLine{{0, 0}, {1, 7}}, nullptr), 0);
}

TEST(DimALSerial, BuildFromRadialLinesAndArcEnds) {
  Sheet s;
  Serial d(&s.fig);
  d.SetDimInfo(&s.info);
  d.SetOrgArc(kHalf);
  ASSERT_EQ(d.AddElem(DtLine{kC, Polar(kC, 40, 45)}), 2);
  ASSERT_GE(d.AddElem(DtArc{kC, 20, 100, 135, 0}), 0);
  ASSERT_EQ(d.MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  ASSERT_EQ(d.GetDimensionCount(), 4);
  EXPECT_NEAR(CCW(SpanArc(d, 1)).first, 45, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(d, 2)).first, 100, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(d, 3)).second, 180, 1e-9);
  // With three value points on a partial arc the parallel mode stays.
  auto p = Chain(s, DtArc{kC, 20, 0, 120, 0}, {60});
  ASSERT_EQ(p->MakeDimension(1, Polar(kC, 30, 60), nullptr), 1);
  EXPECT_EQ(p->GetType(), 1);
  EXPECT_EQ(p->AddDimension(Polar(kC, 20, 30)), 0);  // never in the parallel mode
}

TEST(DimALSerial, SetFirstTurnsTheList) {
  Sheet s;
  auto d = Chain(s, DtArc{kC, 20, 0, 200, 0}, {50, 100, 150});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  std::vector<CRoDimEntity*> before;
  for (int i = 0; i < 4; ++i) before.push_back(d->FindDimension(i));
  ASSERT_EQ(d->SetFirst(d->FindEnt(before[2])), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d->FindDimension(i), before[(i + 2) % 4]) << i;
  EXPECT_NE(before[2]->GetDimAttr() & DIMATTR_SIDE1, 0u);
  EXPECT_EQ(before[0]->GetDimAttr() & DIMATTR_SIDE1, 0u);
}

TEST(DimALSerial, AddDimensionSplitsGrowsAndCloses) {
  Sheet s;
  auto d = Chain(s, DtArc{kC, 20, 0, 180, 0}, {90});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  // Between two value points: the span there is split.
  ASSERT_EQ(d->AddDimension(Polar(kC, 20, 45)), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_NEAR(CCW(SpanArc(*d, 0)).second, 45, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*d, 1)).first, 45, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*d, 1)).second, 90, 1e-9);
  // Before the first value point: it sorts last and the chain grows at its end.
  ASSERT_EQ(d->AddDimension(Polar(kC, 20, 270)), 1);
  ASSERT_EQ(d->GetDimensionCount(), 4);
  EXPECT_NEAR(CCW(SpanArc(*d, 3)).first, 180, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*d, 3)).second, 270, 1e-9);
  // Value point 0 closes the chain once.
  ASSERT_EQ(d->AddDimension(d->GetElem(0)), 1);
  EXPECT_EQ(d->IsClosed(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 5);
  EXPECT_NEAR(CCW(SpanArc(*d, 4)).first, 270, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*d, 4)).second, 360, 1e-9);
  EXPECT_EQ(d->AddDimension(d->GetElem(0)), 0);
  EXPECT_EQ(d->AddDimension(kC), 0);
}

// A closed chain of three spans on a whole turn.
std::unique_ptr<Serial> ClosedChain(Sheet& s) {
  auto d = Chain(s, DtArc{kC, 20, 0, 240, 0}, {120});
  EXPECT_EQ(d->MakeDimension(2, Polar(kC, 30, 60), nullptr), 1);
  EXPECT_EQ(d->AddDimension(d->GetElem(0)), 1);
  EXPECT_EQ(d->IsClosed(), 1);
  EXPECT_EQ(d->GetDimensionCount(), 3);
  return d;
}

// A new last value point of a closed chain gets the span before the closing one, whose start moves to it.
TEST(DimALSerial, AddDimensionToAClosedChainMovesTheClosingSpan) {
  Sheet s;
  auto d = ClosedChain(s);
  ASSERT_EQ(d->AddDimension(Polar(kC, 20, 300)), 1);
  EXPECT_EQ(d->IsClosed(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 4);
  const double want[4][2] = {{0, 120}, {120, 240}, {240, 300}, {300, 360}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(CCW(SpanArc(*d, i)).first, want[i][0], 1e-9) << i;
    EXPECT_NEAR(CCW(SpanArc(*d, i)).second, want[i][1], 1e-9) << i;
  }
}

// Rebuilt with new settings a closed chain keeps its closing span: a temporary chain built open would drop it.
TEST(DimALSerial, RebuildKeepsAClosedChainClosed) {
  Sheet s;
  auto d = ClosedChain(s);
  DimInfo other = s.info;
  other.Fpunder = 1;
  ASSERT_EQ(d->ModifyDimension(other, 0), 1);
  EXPECT_EQ(d->IsClosed(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_NEAR(CCW(SpanArc(*d, 2)).first, 240, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*d, 2)).second, 360, 1e-9);
}

TEST(DimALSerial, StretchKeepingAClosedChainClosed) {
  Sheet s;
  auto d = ClosedChain(s);
  CRoDimEntity* b = d->FindDimension(1);
  ASSERT_EQ(d->StretchDimension(d->FindEnt(b), Polar(kC, 20, 150), 0, 0, 1), 1);
  EXPECT_EQ(d->IsClosed(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_NEAR(CCW(SpanArc(*d, 1)).second, 150, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*d, 2)).first, 150, 1e-9);  // the neighbour followed
  // Opened where it was stretched: B's follower leads.
  ASSERT_EQ(d->StretchDimension(d->FindEnt(d->FindDimension(1)), Polar(kC, 20, 160), 0, 0, 0), 1);
  EXPECT_EQ(d->IsClosed(), 0);
  EXPECT_NEAR(CCW(SpanArc(*d, 0)).first, 160, 1e-9);
  EXPECT_NE(d->FindDimension(0)->GetDimAttr() & DIMATTR_SIDE1, 0u);
  // Opened at a span's start: that span leads, and the list runs on from it.
  auto o = ClosedChain(s);
  CRoDimEntity* A = o->FindDimension(0);
  CRoDimEntity* B = o->FindDimension(1);
  CRoDimEntity* C = o->FindDimension(2);
  ASSERT_EQ(o->StretchDimension(o->FindEnt(B), Polar(kC, 20, 130), 1, 0, 0), 1);
  EXPECT_EQ(o->IsClosed(), 0);
  ASSERT_EQ(o->GetDimensionCount(), 3);
  EXPECT_EQ(o->FindDimension(0), B);
  EXPECT_EQ(o->FindDimension(1), C);
  EXPECT_EQ(o->FindDimension(2), A);
  EXPECT_NE(B->GetDimAttr() & DIMATTR_SIDE1, 0u);
  EXPECT_EQ(A->GetDimAttr() & DIMATTR_SIDE1, 0u);
  EXPECT_NEAR(CCW(SpanArc(*o, 0)).first, 130, 1e-9);
}

TEST(DimALSerial, StretchPastANeighbourAndWithRotation) {
  Sheet s;
  auto d = Chain(s, DtArc{kC, 20, 0, 180, 0}, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  CRoDimEntity* c = d->FindDimension(2);
  ASSERT_EQ(d->StretchDimension(d->FindEnt(d->FindDimension(1)), Polar(kC, 20, 200), 0, 0, 0), 1);
  EXPECT_TRUE(c->IsDeleteNext());
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_NEAR(CCW(SpanArc(*d, 1)).second, 200, 1e-9);
  // Turning: the others are turned by the change of the stretched span's opening.
  auto r = Chain(s, DtArc{kC, 20, 0, 180, 0}, {60, 120});
  ASSERT_EQ(r->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  ASSERT_EQ(r->StretchDimension(r->FindEnt(r->FindDimension(0)), Polar(kC, 20, 70), 0, 1, 0), 1);
  ASSERT_EQ(r->GetDimensionCount(), 3);
  EXPECT_NEAR(CCW(SpanArc(*r, 1)).first, 70, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*r, 2)).second, 190, 1e-9);
}

// A span stretched to a whole turn takes in its neighbours: they lie inside it and go, rather than stay
// drawn over it.
TEST(DimALSerial, AStretchToAWholeTurnTakesInTheNeighbours) {
  Sheet s;
  auto d = Chain(s, DtArc{kC, 20, 0, 180, 0}, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  CRoDimEntity* a = d->FindDimension(0);
  CRoDimEntity* c = d->FindDimension(2);
  ASSERT_EQ(d->StretchDimension(d->FindEnt(d->FindDimension(1)), Polar(kC, 20, 60), 0, 0, 0), 1);
  EXPECT_TRUE(a->IsDeleteNext());
  EXPECT_TRUE(c->IsDeleteNext());
  ASSERT_EQ(d->GetDimensionCount(), 1);
  EXPECT_NEAR(CRoDimArc::GetInteriorAngle(SpanArc(*d, 0)), 360, 1e-9);
  EXPECT_NE(d->FindDimension(0)->GetDimAttr() & DIMATTR_SIDE1, 0u);
}

// More than two spans are always built radial; two spans keep the requested parallel form.
TEST(DimALSerial, MoreThanTwoSpansAreBuiltRadial) {
  struct Case {
    std::vector<double> inner;
    int spans, mode;
  } cases[] = {{{90}, 2, 1}, {{60, 120}, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spans);
    Sheet s;
    auto d = std::make_unique<Serial>(&s.fig);
    d->SetDimInfo(&s.info);
    d->SetOrgArc(kHalf);
    for (double a : c.inner) ASSERT_GE(d->AddElem(Polar(kC, 20, a)), 0);
    ASSERT_EQ(d->MakeDimension(1, Polar(kC, 30, 90), nullptr), 1);
    ASSERT_EQ(d->GetDimensionCount(), c.spans);
    EXPECT_EQ(d->GetType(), c.mode);
    for (int i = 0; i < c.spans; ++i) EXPECT_EQ(static_cast<CRoDimArcLen*>(d->FindDimension(i))->GetType(), c.mode) << i;
  }
}

// Line mode 1 finishes the open chain's ends: the first span's dimension line runs on before its start, the last
// span's after its end, and both lose their arrows; the middle span keeps its own.
TEST(DimALSerial, LineModeOneRunsTheEndsOn) {
  Sheet s;
  s.info.DLExtension = 5;
  s.info.LineAttr.startTip = 1;
  s.info.LineAttr.endTip = 2;
  auto d = Chain(s, kHalf, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), 1, nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_NE(d->FindDimEntity(0, DIMATTR_SIDE1 | DIMATTR_EXTDIMLINE), nullptr);
  EXPECT_EQ(d->FindDimEntity(0, DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE), nullptr);
  EXPECT_EQ(d->FindDimEntity(1, DIMATTR_EXTDIMLINE), nullptr);
  EXPECT_NE(d->FindDimEntity(2, DIMATTR_SIDE2 | DIMATTR_EXTDIMLINE), nullptr);
  for (int i : {0, 2}) {
    EXPECT_EQ(d->FindDimensionLine(i)->GetTips(), 0) << i;
    EXPECT_EQ(d->FindDimensionLine(i)->GetTipe(), 0) << i;
  }
  EXPECT_EQ(d->FindDimensionLine(1)->GetTips(), s.info.LineAttr.startTip);
  EXPECT_EQ(d->FindDimensionLine(1)->GetTipe(), s.info.LineAttr.endTip);
}

// The line-mode form runs the narrow-span pass in line mode 2 only: in the
// other modes a narrow middle span keeps its arrows.
TEST(DimALSerial, TheNarrowPassRunsInLineModeTwoOnly) {
  for (int lineMode : {0, 1, 2}) {
    Sheet s;
    s.info.LineAttr.startTip = 1;
    s.info.LineAttr.endTip = 1;
    auto d = Chain(s, kHalf, {60, 61, 120});
    ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), lineMode, nullptr), 1) << lineMode;
    ASSERT_EQ(d->GetDimensionCount(), 4);
    CRoDimEntity* middle = static_cast<CRoDimension*>(d->FindDimension(1))->FindDimensionLine();
    ASSERT_NE(middle, nullptr);
    const bool arrows = middle->GetTips() == 1 && middle->GetTipe() == 1;
    EXPECT_EQ(arrows, lineMode != 2) << "line mode " << lineMode;
  }
}

// A part that cannot be turned with the stretched span fails the stretch.
TEST(DimALSerial, AStretchWhoseTurnFailsFails) {
  Sheet s;
  auto r = Chain(s, DtArc{kC, 20, 0, 180, 0}, {60, 120});
  ASSERT_EQ(r->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  struct Stubborn : CRoDimension {
    using CRoDimension::CRoDimension;
    int Rotate(const DPoint&, double) override { return 0; }
    CRoDimEntity* Clone() override { return new Stubborn(GetFig()); }
  };
  r->AddEntTail(new Stubborn(&s.fig), 0);
  CRoDimension* held = r->FindDimension(0);
  const POSITION at = r->FindEnt(held);
  EXPECT_EQ(r->StretchDimension(at, Polar(kC, 20, 70), 0, 1, 0), 0);
  // The refusal keeps the objects and the position the caller holds.
  EXPECT_EQ(r->FindDimension(0), held);
  EXPECT_EQ(r->FindEnt(held), at);
  // Nothing of the stretch stays: the stretched span and those turned before the failure are as they were.
  ASSERT_EQ(r->GetDimensionCount(), 3);
  EXPECT_NEAR(CCW(SpanArc(*r, 0)).second, 60, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*r, 1)).first, 60, 1e-9);
  EXPECT_NEAR(CCW(SpanArc(*r, 2)).second, 180, 1e-9);
}

TEST(DimALSerial, DeleteOpensAClosedChain) {
  Sheet s;
  auto open = Chain(s, kHalf, {90});
  ASSERT_EQ(open->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  EXPECT_EQ(open->DeleteDimension(open->FindEnt(open->FindDimension(0))), 1);
  EXPECT_EQ(open->GetDimensionCount(), 2);
  EXPECT_EQ(open->DeleteDimension(nullptr), 0);
  auto d = ClosedChain(s);
  CRoDimEntity* A = d->FindDimension(0);
  CRoDimEntity* C = d->FindDimension(2);
  ASSERT_EQ(d->DeleteDimension(d->FindEnt(d->FindDimension(1))), 1);
  EXPECT_EQ(d->IsClosed(), 0);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_EQ(d->FindDimension(0), C);
  EXPECT_EQ(d->FindDimension(1), A);
  EXPECT_NE(C->GetDimAttr() & DIMATTR_SIDE1, 0u);
  // Spans that can never lead end the search instead of looping.
  auto e = ClosedChain(s);
  e->FindDimension(2)->SetDimAttr(e->FindDimension(2)->GetDimAttr() | DIMATTR_INVALID);
  e->FindDimension(0)->SetDimAttr(e->FindDimension(0)->GetDimAttr() | DIMATTR_INVALID);
  POSITION mid = e->FindEnt(e->FindDimension(0));
  EXPECT_EQ(e->DeleteDimension(mid), 1);
  EXPECT_EQ(e->IsClosed(), 0);
}

TEST(DimALSerial, ModifyBySettingsAndByPoint) {
  Sheet s;
  auto d = Chain(s, kHalf, {90});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  static_cast<CRoDimText*>(d->FindDimension(1)->FindDimText())->ModifyPrefix("R");
  DimInfo other = s.info;
  other.Fpunder = 1;
  ASSERT_EQ(d->ModifyDimension(other, 1), 1);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_EQ(TextOf(d->FindDimension(0)), "31.4");
  EXPECT_EQ(TextOf(d->FindDimension(1)), "R31.4");
  ASSERT_EQ(d->ModifyDimension(Polar(kC, 45, 90)), 1);
  for (int i = 0; i < 2; ++i)
    EXPECT_NEAR(static_cast<CRoDimArcLen*>(d->FindDimension(i))->GetDimArc()->radius, 30, 1e-9);
  DtArc line{};
  d->FindDimension(1)->FindDimensionLine()->GetArc(&line);
  EXPECT_NEAR(line.radius, 45, 1e-9);
  EXPECT_EQ(d->ModifyDimension(Polar(kC, 45, 10)), 0);  // the same distance: ratio 1
}

// A move by a point that one span cannot follow moves no span: the spans would otherwise lie on different
// dimension arcs, and the chain would read back as invalid.
TEST(DimALSerial, AMoveByAPointThatOneSpanRefusesMovesNone) {
  Sheet s;
  auto d = Chain(s, kHalf, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  // The last span has lost its dimension line.
  d->FindDimension(2)->FindDimensionLine()->SetDeleteNext(1);
  const DPoint draw = d->GetDrawPoint();
  EXPECT_EQ(d->ModifyDimension(Polar(kC, 45, 90)), 0);
  for (int i = 0; i < 2; ++i) {
    DtArc line{};
    ASSERT_TRUE(d->FindDimension(i)->FindDimensionLine()->GetArc(&line));
    EXPECT_NEAR(line.radius, 30, 1e-9) << i;
  }
  EXPECT_NEAR(d->GetDrawPoint().x, draw.x, 1e-12);
  EXPECT_NEAR(d->GetDrawPoint().y, draw.y, 1e-12);
}

std::vector<std::vector<uint8_t>> StoreBytes(Sheet& s) {
  std::vector<std::vector<uint8_t>> out;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord r = s.ReadRec(a);
    const DtbRecord* p = r.GetDtbRecordPtr();
    std::vector<uint8_t> b(reinterpret_cast<const uint8_t*>(&p->kind),
                           reinterpret_cast<const uint8_t*>(&p->kind) + sizeof p->kind);
    if (r.IsNodeType()) std::fill(b.begin() + 8, b.begin() + 16, 0);  // the node's live handle
    b.insert(b.end(), p->exAttr.data, p->exAttr.data + p->exAttr.length);
    out.push_back(b);
  }
  return out;
}

TEST(DimALSerial, ReadRebuildsOrdersAndRepairs) {
  Sheet s;
  auto d = Chain(s, DtArc{kC, 20, 0, 180, 0}, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  CRoDimEntity* A = d->FindDimension(0);
  CRoDimEntity* B = d->FindDimension(1);
  // Stored out of order: C, A, B with A still first.
  ASSERT_EQ(d->SetFirst(d->FindEnt(d->FindDimension(2))), 1);
  d->FindDimension(0)->SetDimAttr(d->FindDimension(0)->GetDimAttr() & ~DIMATTR_SIDE1);
  A->SetDimAttr(A->GetDimAttr() | DIMATTR_SIDE1);
  // B's hidden first line has drifted from A's shown second line.
  auto* drifted = static_cast<CRoDimExtLine*>(static_cast<CRoDimension*>(B)->FindExtLine(0));
  drifted->SetBasePoint(DPoint{1, 1});
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimALSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
  EXPECT_EQ(back.IsClosed(), 0);
  EXPECT_EQ(back.GetElemCount(), 4);
  ASSERT_EQ(back.GetDimensionCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(CCW(SpanArc(back, i)).first, 60.0 * i, 1e-9) << i;
  auto* a2 = static_cast<CRoDimExtLine*>(back.FindExtLine(0, 1));
  auto* b1 = static_cast<CRoDimExtLine*>(back.FindDimension(1)->GetEntHead(0x4100004, 0));
  ASSERT_NE(a2, nullptr);
  ASSERT_NE(b1, nullptr);
  EXPECT_NEAR(b1->GetBasePoint().x, a2->GetBasePoint().x, 1e-9);
  EXPECT_NEAR(b1->GetBasePoint().y, a2->GetBasePoint().y, 1e-9);
  ASSERT_NE(back.GetDimArc(), nullptr);
  EXPECT_NEAR(back.GetDimArc()->radius, 30, 1e-9);
  // Written again and read again: nothing changes.
  back.SetModifiedFlag(1, 1);
  ASSERT_EQ(back.Update(s.set), 1);
  const auto once = StoreBytes(s);
  CRoDimALSerial again(&s.fig);
  ASSERT_EQ(again.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  again.SetModifiedFlag(1, 1);
  ASSERT_EQ(again.Update(s.set), 1);
  EXPECT_EQ(StoreBytes(s), once);
}

// Where two spans meet, a hidden second-side line of the earlier span that has drifted from the shown first-side
// line of the later one is made its copy on reading: the same line and the same block but for its own first two
// words.
TEST(DimALSerial, ReadCopiesTheShownJointLineOntoTheHiddenOne) {
  Sheet s;
  auto d = Chain(s, DtArc{kC, 20, 0, 180, 0}, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  auto* a2 = static_cast<CRoDimExtLine*>(d->FindExtLine(0, 1));
  auto* b1 = static_cast<CRoDimExtLine*>(d->FindDimension(1)->GetEntHead(0x4100004, 0));
  ASSERT_NE(a2, nullptr);
  ASSERT_NE(b1, nullptr);
  a2->SetInvisible(1);
  b1->SetInvisible(0);
  DtLine shown{};
  ASSERT_TRUE(b1->GetLine(&shown));
  const DPoint shownBase = b1->GetBasePoint();
  a2->SetBasePoint(DPoint{1, 1});
  const DtLine off{{0, 0}, {5, 5}};
  a2->SetLine(&off, 0);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimALSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  auto* ra2 = static_cast<CRoDimExtLine*>(back.FindExtLine(0, 1));
  auto* rb1 = static_cast<CRoDimExtLine*>(back.FindDimension(1)->GetEntHead(0x4100004, 0));
  ASSERT_NE(ra2, nullptr);
  ASSERT_NE(rb1, nullptr);
  DtLine la{}, lb{};
  ASSERT_TRUE(ra2->GetLine(&la));
  ASSERT_TRUE(rb1->GetLine(&lb));
  EXPECT_EQ(std::memcmp(&la, &lb, sizeof la), 0);
  EXPECT_EQ(std::memcmp(&lb, &shown, sizeof lb), 0);
  EXPECT_EQ(ra2->GetBasePoint().x, shownBase.x);
  EXPECT_EQ(ra2->GetBasePoint().y, shownBase.y);
  DimExtLineAttr xa{}, xb{};
  ASSERT_TRUE(ra2->GetExtLineAttr(&xa));
  ASSERT_TRUE(rb1->GetExtLineAttr(&xb));
  EXPECT_NE(xa.DimAttr & DIMATTR_SIDE2, 0u);
  EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&xa) + 8, reinterpret_cast<const uint8_t*>(&xb) + 8,
                        sizeof xa - 8),
            0);
}

TEST(DimALSerial, ReadClosedChainAndMismatchedSpans) {
  Sheet s;
  auto d = ClosedChain(s);
  const int no = d->Write(s.set, s.std, 0);
  CRoDimALSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(back.IsClosed(), 1);
  EXPECT_EQ(back.GetElemCount(), 3);
  // Spans on different dimension arcs make the dimension invalid.
  auto m = Chain(s, kHalf, {90});
  ASSERT_EQ(m->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  m->FindDimension(1)->Move(3, 0);
  const int mno = m->Write(s.set, s.std, 0);
  CRoDimALSerial bad(&s.fig);
  ASSERT_EQ(bad.Read(s.set, s.std, static_cast<unsigned long>(mno)), 0);
  EXPECT_NE(bad.GetDimAttr() & DIMATTR_INVALID, 0u);
  // So do spans about one centre whose dimension arcs lie at different distances from it.
  auto far = Chain(s, kHalf, {90});
  ASSERT_EQ(far->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  const double twice = 40.0 / 30.0;
  ASSERT_EQ(static_cast<CRoDimArcLen*>(far->FindDimension(1))->ModifyDimension(Polar(kC, 40, 135), &twice), 1);
  const int fno = far->Write(s.set, s.std, 0);
  CRoDimALSerial apart(&s.fig);
  ASSERT_EQ(apart.Read(s.set, s.std, static_cast<unsigned long>(fno)), 0);
  EXPECT_NE(apart.GetDimAttr() & DIMATTR_INVALID, 0u);
  // The settings' line attributes come back from the first span's dimension line.
  auto pen = Chain(s, kHalf, {90});
  ASSERT_EQ(pen->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  LinAttr la{};
  CRoDimEntity* firstLine = pen->FindDimensionLine(0);
  ASSERT_TRUE(firstLine->RefDtbRecord()->GetLineAttr(&la));
  la.color = 7;
  la.pen = 3;
  ASSERT_TRUE(firstLine->RefDtbRecord()->SetLineAttr(&la));
  const int pno = pen->Write(s.set, s.std, 0);
  CRoDimALSerial penBack(&s.fig);
  ASSERT_EQ(penBack.Read(s.set, s.std, static_cast<unsigned long>(pno)), 0);
  DimInfo got{};
  ASSERT_TRUE(penBack.GetDimInfo(&got));
  EXPECT_EQ(+got.LineAttr.color, 7);
  EXPECT_EQ(+got.LineAttr.pen, 3);
  // Another kind's node is refused.
  CRoDimArcLen single(&s.fig);
  single.SetDimInfo(&s.info);
  ASSERT_EQ(single.MakeDimension(2, kHalf, Polar(kC, 30, 90), nullptr), 1);
  const int sno = single.Write(s.set, s.std, 0);
  CRoDimALSerial wrong(&s.fig);
  EXPECT_LT(wrong.Read(s.set, s.std, static_cast<unsigned long>(sno)), 0);
}

TEST(DimALSerialProc, NameObjectsAndPicks) {
  Sheet s;
  auto d = Chain(s, kHalf, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimALSerialProc proc;
  EXPECT_STREQ(proc.GetName(&node), "円弧長寸法");
  std::unique_ptr<CRoDimEntity> obj(proc.CreateDimObject(&node));
  ASSERT_NE(obj, nullptr);
  EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CRoDimALSerial)));
  CRoDtbRecord broken = node;
  broken.SetExAttr("CRoDimALSerialProc", "abc", 3);
  EXPECT_STRNE(proc.GetName(&broken), "円弧長寸法");
  EXPECT_EQ(proc.CreateDimObject(&broken), nullptr);
  // A node search finds the chain, never its spans apart.
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint on = Polar(kC, 30, 60);
  sch.SetPoint(&on);
  sch.SchElem(-1, &on, 2.0, 100);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&on, &node, &on, &sch, &dist, &hit), 1);
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    CRoDtbRecord r = s.ReadRec(sch.GetDataSchElem()[i].dwElemNo);
    EXPECT_FALSE(r.IsNodeTypeDim() && std::string(r.GetEntityProcName()) == "CRoDimArcLenProc") << i;
  }
}

// The node hit of a serial arc-length dimension drops the spans' node records from the found elements, also
// two in a row, and keeps everything else; another search or no node hit leaves the found elements alone.
TEST(DimALSerialProc, NodeHitDropsTheSpansFromTheFoundElements) {
  Sheet s;
  auto d = Chain(s, kHalf, {60, 120});
  ASSERT_EQ(d->MakeDimension(2, Polar(kC, 30, 90), nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimALSerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  std::vector<DWORD> spans;
  for (int i = 0; i < back.GetDimensionCount(); ++i) spans.push_back(back.FindDimension(i)->GetElemNo());
  ASSERT_EQ(spans.size(), 3u);
  const DWORD part = back.FindDimension(1)->GetEntHead()->GetElemNo();
  CRoDimALSerialProc proc;
  struct Case {
    DWORD cmdType;
    DPoint at;
    bool dropped;
  } cases[] = {
      {0x100000, Polar(kC, 30, 60), true},    // a node hit of a search for dimension parts
      {0, Polar(kC, 30, 60), false},          // another search
      {0x100000, Polar(kC, 300, 60), false},  // no hit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmdType);
    CRoSch sch(&s.fig, s.std);
    sch.SetCmdType(c.cmdType);
    sch.SetPoint(&c.at);
    sch.SchElem(-1, &c.at, 2.0, 100);
    sch.ResetSchElem();
    CRoDtb* dtb = s.set->GetPtr(s.std);
    ASSERT_NE(dtb, nullptr);
    for (DWORD e : {spans[0], spans[1], part, static_cast<DWORD>(no), spans[2]}) {
      SchElem found{dtb, e, 1.0};
      ASSERT_EQ(sch.SchElemEntry(&found), 1);
    }
    double dist = -1;
    int hit = 0;
    proc.DistCheckPoint(&c.at, &node, &c.at, &sch, &dist, &hit);
    std::vector<DWORD> left;
    for (int i = 0; i < sch.GetSchElemCount(); ++i) left.push_back(sch.GetDataSchElem()[i].dwElemNo);
    if (c.dropped)
      EXPECT_EQ(left, (std::vector<DWORD>{part, static_cast<DWORD>(no)}));
    else
      EXPECT_EQ(left.size(), 5u);
  }
}

// Narrow spans drawn by the view against their expected geometry.
TEST(DimALSerialProc, RenderNarrowSpansAgainstReference) {
  constexpr int kW = 320, kH = 200;  // the chain sheet's size
  ChainSheet s("dim_alserial_render");
  s.info.LineAttr.startTip = 0;
  s.info.LineAttr.endTip = 0;
  s.fig.GetFigInt()->SetDimInfo(&s.info);
  Sheet ref(kW, kH);
  const DPoint c{120, 60};
  auto d = std::make_unique<CRoDimALSerial>(&s.fig);
  d->SetDimInfo(&s.info);
  d->SetOrgArc(DtArc{c, 60, 20, 160, 0});
  for (double a : {26.0, 90.0, 154.0}) ASSERT_GE(d->AddElem(Polar(c, 60, a)), 0);
  ASSERT_EQ(d->MakeDimension(2, Polar(c, 100, 90), nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 4);
  EXPECT_NE(d->FindDimension(0)->GetDimAttr() & DIMATTR_NARROW, 0u);
  EXPECT_EQ(d->FindDimension(1)->GetDimAttr() & DIMATTR_NARROW, 0u);
  EXPECT_NE(d->FindDimension(3)->GetDimAttr() & DIMATTR_NARROW, 0u);
  ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  auto arc = [&](double a, double b) {
    const DtArc x{c, 100, a, b, 0};
    CRoDtbRecord r;
    r.SetDtArc(&x);
    r.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  };
  auto line = [&](double a) {
    const DtLine l{Polar(c, 60 + s.info.ELOffset, a), Polar(c, 100 + s.info.ELExtension, a)};
    CRoDtbRecord r;
    r.SetDtLine(&l);
    r.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(r.GetDtbRecordPtr(), -1, nullptr);
  };
  const double angles[] = {20, 26, 90, 154, 160};
  for (int i = 0; i < 4; ++i) arc(angles[i], angles[i + 1]);
  for (double a : angles) line(a);
  // The pieces beyond the narrow ends, each as long as its text needs.
  for (int i : {0, 3}) {
    CRoDimEntity* piece = d->FindDimension(i)->FindDimEntity(DIMATTR_EXTDIMLINE | DIMATTR_TEXTCARRIER);
    ASSERT_NE(piece, nullptr) << i;
    DtArc x{};
    piece->GetArc(&x);
    EXPECT_NEAR(x.radius, 100, 1e-9);
    EXPECT_NEAR(i == 0 ? x.end : x.start, i == 0 ? 20 : 160, 1e-9);
    arc(x.start, x.end);
  }
  for (int i = 0; i < 4; ++i) {
    CRoDtbRecord rt = *d->FindDimension(i)->FindDimText()->RefDtbRecord();
    ref.vc->Draw(rt.GetDtbRecordPtr(), -1, nullptr);
    // The arc symbol over the length, as the arc text draws it.
    CRoDtbRecord symbol;
    ASSERT_EQ(CRoDimArcTextProc::GetArcText(rt, &symbol, nullptr), 1);
    ref.vc->Draw(symbol.GetDtbRecordPtr(), -1, nullptr);
  }
  ref.vc->DrawEnd();
  const std::vector<COLORREF> got = s.Render();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/ArcLen_serial_narrow.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/ArcLen_serial_narrow_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 200);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_alserial_test
