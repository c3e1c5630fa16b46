// Tests kernel/dimension/RoDimASerial.cpp, RoDimASerialMake.cpp and
// RoDimASerialProc.cpp, with the serial member deletion of RoDimArcProc.cpp.
// Serial angular dimensions: the ordered rays, the chain built, extended,
// closed into a circle and opened again, stretched and moved; the stored
// settings block in every version; reading back, deleting members through
// the database, zooming, hits and a render.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AfxThrows.h"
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
#include "search/RoSch.h"

namespace dim_aserial_test {

using brask_test::ASerialBlock;
using brask_test::ASerialFloatBlock;
using brask_test::DimBytes;
using dim_fixture::Sheet;

DPoint P(const DtElement& e) { return roElementBody<DPoint>(e); }

DtElement PointElem(const DPoint& p) {
  DtElement e{};
  roSetElementBody(&e, ROELEM_POINT, p);
  return e;
}

// The arc's counter-clockwise start in [0, 360).
double CCWStart(const DtArc& a) {
  double st = 0, en = 0;
  if (roCalArcAngleCCW(&a, &st, &en) == 0) return 0;
  return std::fmod(st + 720.0, 360.0);
}

std::unique_ptr<CRoDimASerial> Chain(Sheet& s, std::initializer_list<DPoint> pts, DPoint v = {0, 0}) {
  auto d = std::make_unique<CRoDimASerial>(&s.fig);
  d->SetDimInfo(&s.info);
  d->SetPointCenter(v);
  for (const DPoint& p : pts) d->AddElemAndSort(PointElem(p), 1);
  return d;
}

DtArc ArcOfChild(CRoDimASerial& d, int i) {
  DtArc a{};
  CRoDimEntity* m = d.FindDimensionLine(i);
  if (m != nullptr) m->GetArc(&a);
  return a;
}

double Angle(CRoDimASerial& d, int i) { return CRoDimArc::GetInteriorAngle(ArcOfChild(d, i)); }

int HiddenExtLines(CRoDimASerial& d) {
  int n = 0;
  for (int i = 0; i < d.GetDimensionCount(); ++i)
    for (int side : {0, 1}) {
      CRoDimEntity* e = d.FindExtLine(i, side);
      if (e != nullptr && !e->IsVisible()) ++n;
    }
  return n;
}

TEST(DimASerial, ElementsAndOrder) {
  Sheet s;
  CRoDimASerial d(&s.fig);
  DtElement e{};
  roSetElementBody(&e, ROELEM_POINT, DPoint{10, 0});
  EXPECT_EQ(d.AddElemAndSort(e, 1), -1);
  d.SetPointCenter(DPoint{0, 0});
  EXPECT_EQ(d.AddElem(DPoint{10, 0}), 0);
  EXPECT_EQ(d.AddElemAndSort(PointElem(DPoint{0, 10}), 1), 1);
  EXPECT_EQ(d.AddElemAndSort(PointElem(DPoint{-10, 0}), 1), 2);
  EXPECT_EQ(d.AddElem(DPoint{5, 0}), -1);
  EXPECT_EQ(d.AddElem(DtLine{{-5, -5}, {5, 5}}), 3);
  EXPECT_EQ(d.AddElem(DtLine{{1, 0}, {1, 10}}), -1);
  DtElement arc{};
  arc.kind = ROELEM_ARC;
  EXPECT_EQ(d.SetElem(0, arc), 0);
  EXPECT_EQ(d.SetElem(9, e), 0);
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { d.GetElem(9); }));
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { d.RemoveElem(-1); }));
  // The first element stays first; the others follow around the vertex.
  CRoDimASerial o(&s.fig);
  o.SetPointCenter(DPoint{0, 0});
  for (DPoint p : {DPoint{0, 10}, DPoint{10, 0}, DPoint{-10, 0}}) o.AddElem(p);
  std::vector<DtElement> el = {o.GetElem(0), o.GetElem(1), o.GetElem(2)};
  ASSERT_EQ(o.SortElem(el), 1);
  EXPECT_EQ(P(el[1]).x, -10);
  EXPECT_EQ(P(el[2]).x, 10);
  o.SetCWFlag(1);
  std::vector<DtElement> cw = {PointElem({10, 0}), PointElem({0, 10}), PointElem({0, -10})};
  ASSERT_EQ(o.SortElem(cw), 1);
  EXPECT_EQ(P(cw[1]).y, -10);
  std::vector<DtElement> two = {PointElem({0, 10}), PointElem({10, 0})};
  EXPECT_EQ(o.SortElem(two), 1);
  EXPECT_EQ(P(two[0]).y, 10);
}

TEST(DimASerial, ChainClosedAndOpenedAgain) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_NEAR(Angle(*d, 0), 90, 1e-9);
  EXPECT_NEAR(Angle(*d, 1), 90, 1e-9);
  EXPECT_NE(d->FindDimension(0)->GetDimAttr() & DIMATTR_SIDE1, 0u);
  EXPECT_EQ(d->FindDimension(1)->GetDimAttr() & DIMATTR_SIDE1, 0u);
  EXPECT_EQ(HiddenExtLines(*d), 1);
  EXPECT_FALSE(d->FindExtLine(1, 0)->IsVisible());
  // Closing: a third member runs from the last ray back to the first.
  ASSERT_EQ(d->AddDimension(DPoint{10, 0}), 1);
  EXPECT_EQ(d->IsCircle(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_NEAR(Angle(*d, 2), 180, 1e-9);
  EXPECT_EQ(d->AddDimension(DPoint{10, 0}), 0);
  EXPECT_EQ(HiddenExtLines(*d), 3);
  // Opening again: the member after the removed one starts the chain.
  POSITION pos = d->FindEnt(d->FindDimension(1));
  ASSERT_EQ(d->DeleteDimension(pos), 1);
  EXPECT_EQ(d->IsCircle(), 0);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_NE(d->FindDimension(0)->GetDimAttr() & DIMATTR_SIDE1, 0u);
  EXPECT_NEAR(CCWStart(ArcOfChild(*d, 0)), 180, 1e-9);
  EXPECT_EQ(d->DeleteDimension(pos), 1);
  EXPECT_EQ(d->DeleteDimension(nullptr), 0);
}

TEST(DimASerial, AddingRays) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{0, -10}), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_NEAR(Angle(*d, 2), 90, 1e-9);
  EXPECT_EQ(d->GetElemCount(), 4);
  ASSERT_EQ(d->AddDimension(DPoint{7, 7}), 1);
  ASSERT_EQ(d->GetDimensionCount(), 4);
  EXPECT_NEAR(Angle(*d, 0), 45, 1e-9);
  EXPECT_NEAR(Angle(*d, 1), 45, 1e-9);
  EXPECT_EQ(d->AddDimension(DPoint{0, 0}), 0);
  // Within the tolerance of the vertex in both coordinates, though not in distance.
  EXPECT_EQ(d->AddDimension(DPoint{0.9e-6, -0.9e-6}), 0);
  EXPECT_EQ(d->GetElemCount(), 5);
  EXPECT_EQ(d->AddDimension(DPoint{3, 3}), 0);
}

// A new member's arrow takes the first member's scales, sizes and size flags, which end is fixed included.
TEST(DimASerial, AddedMemberTakesTheFirstArrow) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  auto* first = static_cast<CRoDimTipArrow*>(d->FindDimensionLine(0));
  DimTipArrowAttr a{};
  first->GetTipArrowAttr(&a);
  a.ScaleS = 2.0;
  a.ScaleE = 1.5;
  a.SizeFlags = 1;
  a.SizeS = 3.0;
  a.SizeE = 4.0;
  first->SetTipArrowAttr(a);
  ASSERT_EQ(d->AddDimension(DPoint{0, -10}), 1);
  auto* added = static_cast<CRoDimTipArrow*>(d->FindDimensionLine(2));
  ASSERT_TRUE(added->IsKindOf(RUNTIME_CLASS(CRoDimTipArrow)));
  DimTipArrowAttr b{};
  added->GetTipArrowAttr(&b);
  EXPECT_EQ(b.SizeFlags & 3u, 1u);
  EXPECT_EQ(b.SizeS, 3.0);
  EXPECT_EQ(b.SizeE, 4.0);
  EXPECT_EQ(b.ScaleS, 2.0);
  EXPECT_EQ(b.ScaleE, 1.5);
}

// A closing ray refused because the chain's member is drawn on the opposite
// side leaves the chain open: the circle flag is set only with the closing
// member, so the chain never claims a circle it does not draw.
TEST(DimASerial, ARefusedClosingLeavesTheChainOpen) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}});
  ASSERT_EQ(d->MakeDimension(DPoint{-5, -5}, nullptr), 1);
  ASSERT_EQ(static_cast<CRoDimArc*>(d->FindDimension(0))->GetForm(), 1);
  EXPECT_EQ(d->AddDimension(DPoint{10, 0}), 0);
  EXPECT_EQ(d->IsCircle(), 0);
  EXPECT_EQ(d->GetDimensionCount(), 1);
  EXPECT_EQ(d->GetElemCount(), 2);
}

TEST(DimASerial, MakeRejectsAndReference) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  auto one = Chain(s, {{10, 0}});
  EXPECT_EQ(one->MakeDimension(DPoint{5, 0}, nullptr), 0);
  EXPECT_EQ(d->MakeDimension(1, DPoint{5, 0}, nullptr), 0);
  EXPECT_EQ(d->GetEntCount(), 0);
  auto r = std::make_unique<CRoDimASerial>(&s.fig);
  r->SetDimInfo(&s.info);
  r->SetPointCenter(DPoint{0, 0});
  r->AddElem(DtLine{{0, 0}, {10, 10}});
  ASSERT_EQ(r->MakeDimension(1, DPoint{5, 1}, nullptr), 1);
  EXPECT_NEAR(Angle(*r, 0), 45, 1e-9);
  EXPECT_EQ(r->AddDimension(DPoint{0, 10}), 0);
}

TEST(DimASerial, ModifyAndStretch) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  EXPECT_EQ(d->ModifyDimension(DPoint{0, 5}), 0);
  ASSERT_EQ(d->ModifyDimension(DPoint{0, 10}), 1);
  EXPECT_NEAR(ArcOfChild(*d, 0).radius, 10, 1e-9);
  EXPECT_NEAR(ArcOfChild(*d, 1).radius, 10, 1e-9);
  // The first member's end moves to 45: its neighbour follows.
  POSITION pos = d->FindEnt(d->FindDimension(0));
  ASSERT_EQ(d->StretchDimension(pos, DPoint{7, 7}, 0, 0, 0), 1);
  EXPECT_NEAR(Angle(*d, 0), 45, 1e-9);
  EXPECT_NEAR(Angle(*d, 1), 135, 1e-9);
}

// A member that grows over its neighbour pushes the neighbour's start along, or retires it when it
// covers the whole neighbour.
TEST(DimASerial, StretchOverTheNeighbour) {
  struct Case {
    DPoint to;
    int members;       // live members afterwards
    double grown;      // the stretched member's angle
    double neighbour;  // the next member's angle, when it stays
  } cases[] = {{{-7, -7}, 3, 135, 45}, {{5, -8.660254037844386}, 2, 210, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.to.x << " " << c.to.y);
    Sheet s;
    auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}});
    ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
    ASSERT_EQ(d->StretchDimension(d->FindEnt(d->FindDimension(1)), c.to, 0, 0, 0), 1);
    ASSERT_EQ(d->GetDimensionCount(), c.members);
    EXPECT_NEAR(Angle(*d, 0), 90, 1e-9);
    EXPECT_NEAR(Angle(*d, 1), c.grown, 1e-6);
    if (c.members == 3) {
      EXPECT_NEAR(CCWStart(ArcOfChild(*d, 2)), 225, 1e-6);
      EXPECT_NEAR(Angle(*d, 2), c.neighbour, 1e-6);
    }
  }
}

// A member that cannot move stops the move before any member has changed: no chain is left half moved.
TEST(DimASerial, AMoveOneMemberRefusesChangesNoMember) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  d->FindDimensionLine(1)->SetDeleteNext(1);
  EXPECT_EQ(d->ModifyDimension(DPoint{0, 10}), 0);
  EXPECT_NEAR(ArcOfChild(*d, 0).radius, 5, 1e-9);
  EXPECT_NEAR(d->GetDrawPoint().x, 5, 1e-9);
}

// New settings rebuild every member; prefixes and arrows stay, the old members leave at the next update.
TEST(DimASerial, RebuildWithNewSettings) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{80, 50}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{90, 50}), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  static_cast<CRoDimText*>(d->FindDimText(1))->ModifyPrefix("R");
  static_cast<CRoDimTipArrow*>(d->FindDimensionLine(0))->SetScaleTip(2.0, 2.0, 0);
  DimInfo next = s.info;
  next.ELExtension = s.info.ELExtension + 3;
  ASSERT_EQ(d->ModifyDimension(&next, 1), 1);
  EXPECT_EQ(d->IsCircle(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 3);
  EXPECT_EQ(d->GetEntCount(), 6);
  EXPECT_EQ(std::string(d->FindDimText(1)->GetText(nullptr, nullptr, nullptr, nullptr).GetString()).substr(0, 1), "R");
  EXPECT_EQ(static_cast<CRoDimTipArrow*>(d->FindDimensionLine(0))->GetScaleTips(), 2.0);
  EXPECT_EQ(double(d->GetDimInfo()->ELExtension), double(next.ELExtension));
  ASSERT_EQ(d->Update(s.set), 1);
  EXPECT_EQ(d->GetEntCount(), 3);
  CRoDimASerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(back.GetDimensionCount(), 3);
  EXPECT_EQ(back.IsCircle(), 1);
  EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
}

// A clockwise chain rebuilt with new settings stays clockwise: rebuilt counter-clockwise its rays would
// sort the other way round and every member would measure another angle.
TEST(DimASerial, RebuildKeepsAClockwiseChain) {
  Sheet s;
  auto d = Chain(s, {});
  d->SetCWFlag(1);
  for (DPoint p : {DPoint{10, 0}, DPoint{0, -10}, DPoint{-10, 0}}) ASSERT_GE(d->AddElemAndSort(PointElem(p), 1), 0);
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  DimInfo next = s.info;
  next.ELExtension = s.info.ELExtension + 1;
  ASSERT_EQ(d->ModifyDimension(&next, 0), 1);
  EXPECT_EQ(d->IsCW(), 1);
  ASSERT_EQ(d->GetDimensionCount(), 2);
  EXPECT_NEAR(Angle(*d, 0), 90, 1e-9);
  EXPECT_NEAR(Angle(*d, 1), 90, 1e-9);
  EXPECT_NEAR(P(d->GetElem(1)).y, -10, 1e-9);
}

// Opening a circle at a member whose successor cannot start the chain ends at once, the chain left open.
TEST(DimASerial, DeleteStopsWhenTheNextCannotBeFirst) {
  Sheet s;
  auto d = Chain(s, {{10, 0}, {0, 10}, {-10, 0}});
  ASSERT_EQ(d->MakeDimension(DPoint{5, 0}, nullptr), 1);
  ASSERT_EQ(d->AddDimension(DPoint{10, 0}), 1);
  CRoDimension* second = d->FindDimension(1);
  second->SetDimAttr(second->GetDimAttr() | DIMATTR_INVALID);
  ASSERT_EQ(d->DeleteDimension(d->FindEnt(d->FindDimension(0))), 1);
  EXPECT_EQ(d->IsCircle(), 0);
  EXPECT_EQ(second->GetDimAttr() & DIMATTR_SIDE1, 0u);
}

// Deleting a stored chain with its children frees them.
TEST(DimASerial, DeleteFreesTheChildren) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{80, 50}, nullptr), 1);
  ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  EXPECT_EQ(d->Delete(s.set, 1), 1);
  EXPECT_EQ(d->GetEntCount(), 0);
  EXPECT_TRUE(s.Live().empty());
}

// Written, read back and saved again unchanged; the chain is rebuilt from its members.
TEST(DimASerial, WriteReadBackAndSaveUnchanged) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    Sheet s;
    auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
    ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
    if (closed) {
      ASSERT_EQ(d->AddDimension(DPoint{90, 50}), 1);
    }
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    EXPECT_EQ(s.ReadRec(static_cast<DWORD>(no)).GetDtbRecordPtr()->exAttr.length, 130u);
    auto snapshot = [&] {
      std::vector<std::vector<uint8_t>> out;
      for (DWORD a : s.Live()) {
        const CRoDtbRecord r = s.ReadRec(a);
        const DtbRecord* p = r.GetDtbRecordPtr();
        std::vector<uint8_t> b(reinterpret_cast<const uint8_t*>(&p->kind),
                               reinterpret_cast<const uint8_t*>(&p->kind) + sizeof p->kind);
        // A node's name pointer is no stored data.
        if (r.IsNodeType()) std::fill(b.begin() + 8, b.begin() + 16, 0);
        b.insert(b.end(), p->exAttr.data, p->exAttr.data + p->exAttr.length);
        b.push_back(static_cast<uint8_t>(p->condition & 0xFF));
        out.push_back(b);
      }
      return out;
    };
    auto before = snapshot();
    CRoDimASerial back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
    EXPECT_EQ(back.GetDimAttr() & DIMATTR_INVALID, 0u);
    dim_fixture::TakeTextCharInfo(&before.front(), sizeof(DtbRecord::kind),
                                  *static_cast<CRoDimension*>(back.FindDimension(0))->FindDimText()->RefDtbRecord());
    EXPECT_EQ(back.GetDimensionCount(), closed ? 3 : 2);
    EXPECT_EQ(back.IsCircle(), closed ? 1 : 0);
    ASSERT_EQ(back.GetElemCount(), 3);
    EXPECT_NEAR(P(back.GetElem(0)).x, 90, 1e-9);
    EXPECT_NEAR(back.GetDrawPoint().x,
                d->FindDimension(0) ? static_cast<CRoDimArc*>(d->FindDimension(0))->GetDrawPoint().x : 0, 1e-9);
    back.SetModifiedFlag(1, 1);
    ASSERT_EQ(back.Update(s.set), 1);
    const auto after = snapshot();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
      size_t at = 0;
      while (at < after[i].size() && at < before[i].size() && after[i][at] == before[i][at]) ++at;
      EXPECT_EQ(after[i], before[i]) << "record " << i << " differs at " << at;
    }
  }
}

// Neighbours that disagree on their shared ray are mended on reading: the
// hidden extension line takes the shown one's line and base, and its child's
// own leg follows; the settings take the first text's character settings.
// A member on another radius makes the read chain invalid; the rays of the members before it stay.
TEST(DimASerial, ReadingAMemberOnAnotherRadiusMarksTheChainInvalid) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}, {50, 10}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
  const double twice = 2.0;
  ASSERT_EQ(static_cast<CRoDimArc*>(d->FindDimension(2))->ModifyDimension(DPoint{0, 0}, &twice), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDimASerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_NE(back.GetDimAttr() & DIMATTR_INVALID, 0u);
  ASSERT_EQ(back.GetElemCount(), 3);
  EXPECT_NEAR(P(back.GetElem(2)).x, 30, 1e-6);
  EXPECT_NEAR(P(back.GetElem(2)).y, 50, 1e-6);
}

TEST(DimASerial, ReadingMendsARayTheNeighboursDisagreeOn) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{80, 50}, nullptr), 1);
  auto* a = dynamic_cast<CRoDimExtLine*>(d->FindExtLine(0, 1));
  auto* b = dynamic_cast<CRoDimExtLine*>(d->FindExtLine(1, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(a->IsVisible(), b->IsVisible()) << "one of the two is shown";
  const int hiddenChild = a->IsVisible() ? 1 : 0;
  CRoDimExtLine* hidden = a->IsVisible() ? b : a;
  DimExtLineAttr attr{};
  ASSERT_EQ(hidden->GetExtLineAttr(&attr), 1);
  ASSERT_EQ(attr.BaseKind, 0u);
  attr.Base[1] = 80;  // the same ray, another point on it
  hidden->SetExtLineAttr(attr);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);

  CRoDimASerial back(&s.fig);
  ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  auto* child = dynamic_cast<CRoDimArc*>(back.FindDimension(hiddenChild));
  ASSERT_NE(child, nullptr);
  const DtElement leg = child->GetElem(hiddenChild == 0 ? 1 : 0);
  EXPECT_EQ(leg.kind, ROELEM_POINT);
  EXPECT_NEAR(P(leg).x, 50, 1e-9);
  EXPECT_NEAR(P(leg).y, 90, 1e-9);
  ASSERT_EQ(back.GetElemCount(), 3);
  EXPECT_NEAR(P(back.GetElem(1)).y, 90, 1e-9);

  CRoDimEntity* text = static_cast<CRoDimension*>(back.FindDimension(0))->FindDimText();
  ASSERT_NE(text, nullptr);
  DPoint at{};
  ChrInfo chr{};
  int style = 0;
  ASSERT_EQ(text->RefDtbRecord()->GetDtChar(&at, &chr, &style), 1);
  DimInfo settings{};
  ASSERT_TRUE(back.GetDimInfo(&settings));
  EXPECT_EQ(std::memcmp(&settings.CharInfo, &chr, sizeof chr), 0) << "the first text's character settings, whole";
}

TEST(DimASerial, ChildWritesTheHeadOnly) {
  Sheet s;
  CRoDimension parent(&s.fig);
  parent.SetDimInfo(&s.info);
  auto* d = new CRoDimASerial(&s.fig);
  d->SetPointCenter(DPoint{50, 50});
  for (DPoint p : {DPoint{90, 50}, DPoint{50, 90}}) d->AddElem(p);
  parent.AddEntTail(d, 1);
  ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
  DimASerialAttr a;
  d->GetASerialAttr(&a);
  EXPECT_EQ(a.DimAttr & DIMATTR_STANDALONE, 0u);
  ASSERT_GT(parent.Write(s.set, s.std, 0), 0);
  EXPECT_EQ(d->RefDtbRecord()->GetDtbRecordPtr()->exAttr.length, 12u);
}

// A serial angular dimension does not read the node of a single angular one:
// the node names another procedure, so reading fails before the name is
// looked at (-10) and keeps no record; a top-level one stores the whole block.
TEST(DimASerial, ReadsOnlyItsOwnNodeAndStandsAloneWithTheWholeBlock) {
  Sheet s;
  CRoDimArc single(&s.fig);
  single.SetDimInfo(&s.info);
  ASSERT_EQ(single.MakeDimension(DPoint{10, 0}, DPoint{0, 10}, DPoint{0, 0}, DPoint{5, 5}, nullptr), 1);
  const int arcNo = single.Write(s.set, s.std, 0);
  ASSERT_GT(arcNo, 0);
  CRoDimASerial d(&s.fig);
  EXPECT_EQ(d.Read(s.set, s.std, static_cast<unsigned long>(arcNo)), -10);
  EXPECT_EQ(d.GetElemNo(), 0ul);
  EXPECT_FALSE(d.RefDtbRecord()->IsNodeType());

  auto top = Chain(s, {DPoint{10, 0}, DPoint{0, 10}, DPoint{-10, 0}});
  ASSERT_EQ(top->MakeDimension(DPoint{7, 7}, nullptr), 1);
  const int no = top->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const CRoDtbRecord rec = s.ReadRec(static_cast<DWORD>(no));
  DWORD size = 0;
  const auto* p = static_cast<const uint8_t*>(
      const_cast<CRoDtbRecord&>(rec).GetExAttr("CRoDimASerialProc", &size));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(size, 130u);
  uint32_t w[3];
  std::memcpy(w, p, sizeof w);
  EXPECT_NE(w[0] & DIMATTR_STANDALONE, 0u);
  EXPECT_EQ(w[2], 30u);
  EXPECT_EQ(s.ReadRec(static_cast<DWORD>(no)).GetCondition() & 0x20400000u, 0x20400000u);
}

CRoDtbRecord SerialRecord(const DimBytes& b) {
  CRoDtbRecord rec;
  rec.SetDtNode("BaseModule::Dimension::ASerial");
  rec.SetExAttr("CRoDimASerialProc", b.empty() ? nullptr : b.data(), static_cast<DWORD>(b.size()));
  rec.ConditionON(DIM_COND_PROCEDURE);
  return rec;
}

TEST(DimASerialProc, BlockVersionsAndDamage) {
  CRoDimASerialProc proc;
  DimBytes head = ASerialBlock(30, 0x2000);
  head.resize(12);
  DimBytes shortTop = ASerialBlock(30);
  shortTop.resize(100);
  DimBytes shortFloat = ASerialFloatBlock(1);
  shortFloat.resize(80);
  struct Row {
    const char* name;
    DimBytes block;
    int ok;
    uint32_t version;
    double gap;
    int digits;
  } rows[] = {
      {"v30", ASerialBlock(30), 1, 30, 1.0, 1},
      {"v2", ASerialBlock(2), 1, 2, 1.0, 1},
      {"v10", ASerialBlock(10), 1, 10, 1.0, 1},
      {"v1 digits at 70", ASerialBlock(1), 1, 1, 1.0, 3},
      {"float v1", ASerialFloatBlock(1), 0, 1, 0.0, 0},  // only the upgrade widens the float layout
      {"float v10", ASerialFloatBlock(10), 0, 10, 0.0, 0},
      {"child head", head, 1, 30, 0.0, 0},
      {"v30 short", shortTop, 0, 30, 0.0, 0},
      {"float short", shortFloat, 0, 1, 0.0, 0},
      {"v5", ASerialBlock(5), 0, 0, 0.0, 0},
      {"v31", ASerialBlock(31), 0, 31, 0.0, 0},
  };
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    CRoDtbRecord rec = SerialRecord(r.block);
    DimASerialAttr a;
    EXPECT_EQ(proc.GetExAttr(&rec, &a), r.ok);
    EXPECT_EQ(+a.Version, r.version);
    if (r.ok) {
      EXPECT_EQ(+a.TextGapL, r.gap);
      EXPECT_EQ(+a.DigitsZero, r.digits);
    }
  }
}

TEST(DimASerialProc, TranslateByStoredSize) {
  CRoDimASerialProc proc;
  DimBytes cut = ASerialFloatBlock(2);
  cut.resize(80);
  struct Row {
    const char* name;
    DimBytes block;
    bool invalid;
  } rows[] = {{"float 86", ASerialFloatBlock(2), false}, {"130 v10", ASerialBlock(10), false}, {"short 80", cut, true}};
  for (Row& r : rows) {
    SCOPED_TRACE(r.name);
    CRoDtbRecord rec = SerialRecord(r.block);
    ASSERT_EQ(proc.TranslateRecord(&rec), 1);
    ASSERT_EQ(rec.GetDtbRecordPtr()->exAttr.length, 130u);
    DimASerialAttr a;
    std::memcpy(&a, rec.GetDtbRecordPtr()->exAttr.data, sizeof a);
    if (r.invalid) {
      EXPECT_EQ(+a.DimAttr, DIMATTR_INVALID);
      continue;
    }
    EXPECT_EQ(+a.Version, 30u);
    EXPECT_EQ(double(a.Chr[0]), 3.5);
    EXPECT_EQ(+a.ELOffset, 1.5);
    EXPECT_EQ(+a.DLExtension, 4.0);
    EXPECT_EQ(+a.Count, 2u);
    EXPECT_EQ(+a.DigitsZero, 1);
  }
}

TEST(DimASerialProc, ZoomScalesTheSettings) {
  CRoDimASerialProc proc;
  const DPoint origin{0, 0}, two{2, 2}, uneven{2, 3};
  CRoDtbRecord rec = SerialRecord(ASerialBlock(30));
  proc.ZoomRecord(&rec, &origin, &two, 1);
  DimASerialAttr a;
  ASSERT_EQ(proc.GetExAttr(&rec, &a), 1);
  EXPECT_EQ(+a.TextGapL, 2.0);
  EXPECT_EQ(+a.DLExtension, 8.0);
  EXPECT_EQ(double(a.Chr[0]), 7.0);
  CRoDtbRecord plain = SerialRecord(ASerialBlock(30));
  proc.ZoomRecord(&plain, &origin, &two, 0);
  ASSERT_EQ(proc.GetExAttr(&plain, &a), 1);
  EXPECT_EQ(+a.TextGapL, 1.0);
  CRoDtbRecord bad = SerialRecord(ASerialBlock(30));
  proc.ZoomRecord(&bad, &origin, &uneven, 1);
  ASSERT_EQ(proc.GetExAttr(&bad, &a), 1);
  EXPECT_NE(a.DimAttr & DIMATTR_INVALID, 0u);
}

// Deleting a member's node through the database keeps the chain consistent:
// the only member stays, a middle member splits the chain in two.
TEST(DimASerialProc, DeletingMembers) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}, {50, 10}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const unsigned long middle = d->FindDimension(1)->GetElemNo();
  CRoDtbRecord rec = s.ReadRec(static_cast<DWORD>(middle));
  ASSERT_EQ(s.set->Delete(rec), 1);
  CRoDimASerial left(&s.fig);
  ASSERT_EQ(left.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
  EXPECT_EQ(left.GetDimensionCount(), 1);
  int nodes = 0;
  for (DWORD a : s.Live()) {
    const CRoDtbRecord r = s.ReadRec(a);
    if (r.IsNodeType() && r.GetLinkFather() == 0 && a != static_cast<DWORD>(no)) {
      ++nodes;
      CRoDimASerial right(&s.fig);
      ASSERT_EQ(right.Read(s.set, s.std, a), 0);
      EXPECT_EQ(right.GetDimensionCount(), 1);
      EXPECT_TRUE(right.FindExtLine(0, 0)->IsVisible());
    }
  }
  EXPECT_EQ(nodes, 1);
}

// The settings taken from the first member after reading take the line
// attribute of its dimension line whatever line-like record carries it.
TEST(DimASerial, ReadingTakesTheLineAttributeOfAnyLineLikeDimensionLine) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
  CRoDimEntity* line = d->FindDimensionLine(0);
  ASSERT_NE(line, nullptr);
  DPoint bend[3] = {{70, 50}, {65, 62}, {50, 70}};
  const DtPolyLine poly{3, bend, 0};
  ASSERT_EQ(line->SetPolyLine(&poly, 0), 1);
  LinAttr la{};
  ASSERT_TRUE(line->RefDtbRecord()->GetLineAttr(&la));
  la.pen = 7;
  la.color = 5;
  ASSERT_TRUE(line->RefDtbRecord()->SetLineAttr(&la));
  EXPECT_EQ(d->AfterReadProc(), 0);
  DimInfo got{};
  d->GetDimInfo(&got);
  EXPECT_EQ(got.LineAttr.pen, 7);
  EXPECT_EQ(got.LineAttr.color, 5);
}

// An angular member under a node that names the serial arc-length
// procedure (a damaged file) is deleted as a plain member: the node's own
// object is no serial angular dimension.
TEST(DimASerialProc, DeletingAMemberUnderAnArcLengthSerialNodeDeletesOnlyIt) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  const unsigned long member = d->FindDimension(1)->GetElemNo();
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  DWORD size = 0;
  const void* block = node.GetExAttr("CRoDimASerialProc", &size);
  ASSERT_NE(block, nullptr);
  const std::vector<char> bytes(static_cast<const char*>(block), static_cast<const char*>(block) + size);
  node.ClearExAttr();
  ASSERT_NE(node.SetExAttr("CRoDimALSerialProc", bytes.data(), size), 0);
  node.ConditionON(DTB_COND_PROCEDURE);
  ASSERT_NE(s.set->UpdateRecord(node, 0, 0), 0);
  const size_t before = s.Live().size();
  CRoDtbRecord rec = s.ReadRec(static_cast<DWORD>(member));
  ASSERT_EQ(s.set->Delete(rec), 1);
  EXPECT_TRUE(s.ReadRec(static_cast<DWORD>(member)).IsDelete());
  EXPECT_FALSE(s.ReadRec(static_cast<DWORD>(no)).IsDelete()) << "the node is not split";
  EXPECT_LT(s.Live().size(), before);
}

// Deleting the first or the last member of an open chain shows the shared
// extension line of its neighbour, which now ends the chain.
TEST(DimASerialProc, DeletingAnEndMemberShowsTheNeighboursLine) {
  struct Case {
    int member;      // the member deleted
    int neighbour;   // its neighbour's index after the deletion
    int side;        // the neighbour's extension line shown
  } cases[] = {{0, 0, 0}, {2, 1, 1}};
  for (const Case& c : cases) {
    Sheet s;
    auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}, {50, 10}}, {50, 50});
    ASSERT_EQ(d->MakeDimension(DPoint{70, 50}, nullptr), 1);
    const int no = d->Write(s.set, s.std, 0);
    ASSERT_GT(no, 0);
    CRoDtbRecord rec = s.ReadRec(static_cast<DWORD>(d->FindDimension(c.member)->GetElemNo()));
    ASSERT_EQ(s.set->Delete(rec), 1);
    CRoDimASerial back(&s.fig);
    ASSERT_EQ(back.Read(s.set, s.std, static_cast<unsigned long>(no)), 0);
    ASSERT_EQ(back.GetDimensionCount(), 2) << c.member;
    CRoDimEntity* shown = back.FindExtLine(c.neighbour, c.side);
    ASSERT_NE(shown, nullptr) << c.member;
    EXPECT_TRUE(shown->IsVisible()) << "member " << c.member << " deleted";
    EXPECT_EQ(HiddenExtLines(back), 1) << c.member;
  }
}

// Point picks take the whole chain; a window takes it only when it covers all of it.
TEST(DimASerialProc, PointAndWindowPicks) {
  Sheet s;
  auto d = Chain(s, {{90, 50}, {50, 90}, {10, 50}}, {50, 50});
  ASSERT_EQ(d->MakeDimension(DPoint{80, 50}, nullptr), 1);
  const int no = d->Write(s.set, s.std, 0);
  ASSERT_GT(no, 0);
  CRoDtbRecord node = s.ReadRec(static_cast<DWORD>(no));
  CRoDimASerialProc proc;
  EXPECT_STREQ(proc.GetName(&node), "角度寸法");
  CRoSch sch(&s.fig, s.std);
  sch.SetCmdType(0x100000);
  const DPoint onArc{50 + 30 * std::cos(M_PI / 4), 50 + 30 * std::sin(M_PI / 4)};
  sch.SetPoint(&onArc);
  double dist = -1;
  int hit = 0;
  ASSERT_EQ(proc.DistCheckPoint(&onArc, &node, &onArc, &sch, &dist, &hit), 1);
  EXPECT_LT(dist, 1.0);
  EXPECT_NE(hit & 0x1000, 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  sch.SetCmdType(0x2000000);
  const DRect all{0, 0, 300, 180}, half{50, 0, 300, 180}, inverted{300, 180, 0, 0};
  for (const auto& [w, want] : {std::pair{all, 0x1000}, std::pair{half, 0}, std::pair{inverted, 0}}) {
    hit = 0;
    EXPECT_EQ(proc.DistCheckRect(&w, &node, nullptr, &sch, &dist, &hit), 1);
    EXPECT_EQ(hit & 0x1000, want);
  }
  sch.SetCmdType(0x2000001);
  EXPECT_EQ(proc.DistCheckRect(&all, &node, nullptr, &sch, &dist, &hit), 0);
  CRoDtbRecord broken = SerialRecord(ASerialBlock(5));
  EXPECT_STRNE(proc.GetName(&broken), "角度寸法");
}

TEST(DimASerialProc, RenderAgainstReference) {
  constexpr int kW = 240, kH = 200;
  Sheet s(kW, kH), ref(kW, kH);
  auto d = Chain(s, {{200, 100}, {120, 180}, {40, 100}}, {120, 100});
  ASSERT_EQ(d->MakeDimension(DPoint{180, 100}, nullptr), 1);
  ASSERT_GT(d->Write(s.set, s.std, 0), 0);
  ref.Clear();
  ASSERT_EQ(ref.vc->DrawBegin(0, ref.dc, 0), 1);
  const double r = 60, gap = s.info.ELOffset, ext = s.info.ELExtension;
  for (const DtArc& a : {DtArc{{120, 100}, r, 0, 90, 0}, DtArc{{120, 100}, r, 90, 180, 0}}) {
    CRoDtbRecord ra;
    ra.SetDtArc(&a);
    ra.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(ra.GetDtbRecordPtr(), -1, nullptr);
  }
  // Three extension lines: the shared one at 90 is drawn once.
  for (const DtLine& l :
       {DtLine{{200 - gap, 100}, {120 + r - ext, 100}}, DtLine{{120, 180 - gap}, {120, 100 + r - ext}},
        DtLine{{40 + gap, 100}, {120 - r + ext, 100}}}) {
    CRoDtbRecord rl;
    rl.SetDtLine(&l);
    rl.SetLineAttr(&s.info.LineAttr);
    ref.vc->Draw(rl.GetDtbRecordPtr(), -1, nullptr);
  }
  for (int i = 0; i < 2; ++i) {
    CRoDtbRecord rt = *d->FindDimText(i)->RefDtbRecord();
    ref.vc->Draw(rt.GetDtbRecordPtr(), -1, nullptr);
  }
  ref.vc->DrawEnd();
  const std::vector<COLORREF> got = s.Render();
  const std::vector<COLORREF> want = ref.Pixels();
  const std::string dir = brask_test::GoldenDir("dimension");
  brask_test::WritePng(dir + "/serial_angular_3_rays.png", got.data(), kW, kH);
  brask_test::WritePng(dir + "/serial_angular_3_rays_reference.png", want.data(), kW, kH);
  EXPECT_GT(brask_test::InkCount(got), 200);
  int diff = 0;
  for (size_t i = 0; i < got.size(); ++i) diff += got[i] != want[i];
  EXPECT_EQ(diff, 0);
}

}  // namespace dim_aserial_test

