// Tests commands/view/CadElemPropertyArc.cpp: circles, arcs and ellipses
// edited through their markers in a headless view, each change shown in the
// edit copy and the panel, committed as one undo step; a change that leaves
// an element without extent is taken and repaired by the commit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ElemPropertyKit.h"
#include "database/RoDtbCtrl.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtLine.h"
#include "base/roCalBase.h"
#include "view/RoRubber.h"

namespace elem_property_arc_test {

constexpr double kEps = 1e-9;

class ElemPropertyArcTest : public elem_property_kit::ElemPropertyKit {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Register();
    arc_ = Arc(50, 50, 10, 0, 90);
    circle_ = Arc(120, 50, 10, 30, 390);
    const DtEllipse half{{80, 120}, 12, 6, 0, 90, 270, 0};
    const LinAttr thin{1, 0, 0, 0, 0, 0};
    halfEllipse_ = static_cast<DWORD>(set_->Write(std_, 0, &half, &thin));
    const DtEllipse full{{160, 120}, 12, 6, 0, 0, 360, DTARC_FULL};
    ellipse_ = static_cast<DWORD>(set_->Write(std_, 0, &full, &thin));
    fig_->GetUndoCtrl()->Enable(1);
    Paint();
    ASSERT_NE(Start(), nullptr);
    WidenPickMask();
  }
  DtArc StoredArc(DWORD record) {
    CRoDtbRecord rec;
    DtArc a{};
    EXPECT_GE(set_->Read(std_, record, &rec), 0);
    rec.GetDtArc(&a);
    return a;
  }
  DtEllipse StoredEllipse(DWORD record) {
    CRoDtbRecord rec;
    DtEllipse e{};
    EXPECT_GE(set_->Read(std_, record, &rec), 0);
    rec.GetDtEllipse(&e);
    return e;
  }
  // The far end of the line marker of the place number; the marker is the
  // segment shortened by twice the tolerance.
  DPoint MarkerLineEnd(int place) {
    CRoWorkDtb& store = cmd_->GetMarkerDtb();
    for (int slot = 1; slot <= store.GetCount() + 1; ++slot) {
      CRoDtbRecord marker;
      SchPoint p{};
      DtLine l{};
      if (store.Read(slot, &marker, nullptr, nullptr, nullptr, nullptr) >= 0 && marker.GetDtLine(&l) &&
          marker.GetExAttr(CCadElemProperty::kMarkerName, &p) && p.dDist == place) {
        const CDtLine line(l);
        const double d = 2 * roCalErrDistGet();
        const double a = line.GetAngle();
        return DPoint{l.end.x + d * std::cos(a * M_PI / 180), l.end.y + d * std::sin(a * M_PI / 180)};
      }
    }
    ADD_FAILURE() << "no line marker " << place;
    return DPoint{};
  }
  // The value of the n-th row after the first shown group of the panel.
  double GeometryRow(int n) {
    for (int i = 1; i < Rows()->GetCount(); ++i) {
      CRoPropertyItem* item = Rows()->GetData(i);
      if (item == nullptr || item->GetHide() || item->GetType() != PCT_GROUP) continue;
      CString shown;
      Rows()->GetValue(i + n, &shown);
      return std::stod(shown.GetString());
    }
    ADD_FAILURE() << "no shown group";
    return 0;
  }
  static void ExpectSame(const DtArc& a, const DtArc& b) { EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0); }
  static void ExpectSame(const DtEllipse& a, const DtEllipse& b) { EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0); }
  static void ExpectNear(const DPoint& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-6);
    EXPECT_NEAR(p.y, y, 1e-6);
  }
  // Commits, then undoes and redoes the change: the stored element goes back
  // to the original cell for cell and forward to the committed one.
  template <class Element, class Read>
  Element CommitAndUndo(const Element& before, Read read) {
    cmd_->OnCadEvent(eventOperationFixed, 0);
    EXPECT_EQ(Current(), CCadElemProperty::modePick);
    EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
    const Element after = read();
    EXPECT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
    ExpectSame(read(), before);
    EXPECT_GE(fig_->GetUndoCtrl()->DoRedo(), 1);
    ExpectSame(read(), after);
    return after;
  }

  DWORD arc_ = 0, circle_ = 0, halfEllipse_ = 0, ellipse_ = 0;
};

// ---- Arc and circle

TEST_F(ElemPropertyArcTest, AnArcShowsItsFourMarkersAndAFullCircleOnlyCentreAndRadius) {
  Pick(50 + 10 * std::cos(M_PI / 6), 50 + 10 * std::sin(M_PI / 6));
  ASSERT_EQ(Current(), CCadElemProperty::modeArcChoose);
  EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), arc_);
  std::vector<SchPoint> markers = Markers();
  ASSERT_EQ(markers.size(), 4u);
  struct Seen {
    int kind;
    double place, x, y;
  };
  const Seen arcMarkers[] = {{0x80, 0, 60, 50}, {0x80, 1, 50, 60}, {0x8, 2, 50, 50}, {1, 4, 50, 50}};
  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(markers[i].nKind, arcMarkers[i].kind);
    EXPECT_EQ(markers[i].dDist, arcMarkers[i].place);
    ExpectNear(markers[i].pt, arcMarkers[i].x, arcMarkers[i].y);
  }
  // The radius marker runs towards the arc's middle point.
  ExpectNear(MarkerLineEnd(4), 50 + 10 * std::sqrt(0.5), 50 + 10 * std::sqrt(0.5));

  cmd_->OnCadEvent(eventOperationRestart, 0);
  Pick(110, 50);
  ASSERT_EQ(Current(), CCadElemProperty::modeArcChoose);
  EXPECT_EQ(cmd_->GetEditRecord().GetElemNo(), circle_);
  markers = Markers();
  ASSERT_EQ(markers.size(), 2u);
  EXPECT_EQ(markers[0].dDist, 2);
  EXPECT_EQ(markers[1].dDist, 4);
  // A full circle's radius marker points at its start angle.
  ExpectNear(MarkerLineEnd(4), 120 + 10 * std::cos(M_PI / 6), 50 + 10 * std::sin(M_PI / 6));
}

TEST_F(ElemPropertyArcTest, EachArcMarkerLeadsToItsChangeWhichIsCommittedAsOneUndoStep) {
  struct Case {
    const char* name;
    DPoint marker;
    int mode;
    DPoint given;
    DPoint centre;
    double radius;
    DPoint start, end;
  };
  const double m = 50 + 5 * std::sqrt(0.5);
  const Case cases[] = {
      {"start", {60, 50}, CCadElemProperty::modeArcStart, {50, 40}, {50, 50}, 10, {50, 40}, {50, 60}},
      {"end", {50, 60}, CCadElemProperty::modeArcEnd, {40, 50}, {50, 50}, 10, {60, 50}, {40, 50}},
      {"centre", {50, 50}, CCadElemProperty::modeArcMove, {70, 80}, {70, 80}, 10, {80, 80}, {70, 90}},
      {"radius", {m, m}, CCadElemProperty::modeArcRadius, {50, 65}, {50, 50}, 15, {65, 50}, {50, 65}},
  };
  const DtArc original = StoredArc(arc_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(58.66, 55);
    ASSERT_EQ(Current(), CCadElemProperty::modeArcChoose);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    EXPECT_TRUE(Markers().empty());
    Pick(c.given.x, c.given.y);
    ASSERT_EQ(Current(), CCadElemProperty::modeArcChoose);
    // The edit copy and the panel show the change; the drawing does not yet.
    ExpectSame(StoredArc(arc_), original);
    CRoDtbRecord* shown = cmd_->GetCurrentRecord();
    ASSERT_NE(shown, nullptr);
    DtArc edited{};
    ASSERT_TRUE(shown->GetDtArc(&edited));
    EXPECT_NEAR(edited.radius, c.radius, kEps);
    EXPECT_NEAR(GeometryRow(1), c.centre.x, 1e-6);
    EXPECT_NEAR(GeometryRow(2), c.centre.y, 1e-6);
    EXPECT_NEAR(GeometryRow(3), c.radius, 1e-6);
    ASSERT_EQ(Markers().size(), 4u);

    const DtArc stored = CommitAndUndo(original, [&] { return StoredArc(arc_); });
    ExpectNear(stored.center, c.centre.x, c.centre.y);
    EXPECT_NEAR(stored.radius, c.radius, kEps);
    DPoint s{}, e{};
    ASSERT_TRUE(CDtArc(stored).GetTipPoint(&s, &e));
    ExpectNear(s, c.start.x, c.start.y);
    ExpectNear(e, c.end.x, c.end.y);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  }
}

TEST_F(ElemPropertyArcTest, AMoveIsMeasuredFromTheBasePointAndTheSamePointLeavesTheArc) {
  struct Case {
    const char* name;
    const DPoint* base;  // a new base point given first, null for the centre
    DPoint given;
    DPoint centre;
  };
  const DPoint newBase{100, 10};
  const Case cases[] = {
      {"same point", nullptr, {50, 50}, {50, 50}},
      {"new base", &newBase, {110, 30}, {60, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(58.66, 55);
    Pick(50, 50);
    ASSERT_EQ(Current(), CCadElemProperty::modeArcMove);
    if (c.base != nullptr) {
      cmd_->OnSelectSubMenu(CCadElemProperty::idBaseChange);
      ASSERT_EQ(Current(), CCadElemProperty::modeArcBase);
      Pick(c.base->x, c.base->y);
      ASSERT_EQ(Current(), CCadElemProperty::modeArcMove);
    }
    Pick(c.given.x, c.given.y);
    ASSERT_EQ(Current(), CCadElemProperty::modeArcChoose);
    cmd_->OnCadEvent(eventOperationFixed, 0);
    const DtArc stored = StoredArc(arc_);
    ExpectNear(stored.center, c.centre.x, c.centre.y);
    EXPECT_NEAR(stored.radius, 10, kEps);
  }
}

// A radius given at the centre is taken as given; the commit stores the
// point the arc became and tells the user.
TEST_F(ElemPropertyArcTest, AZeroRadiusIsTakenAndTheCommitStoresThePointItBecame) {
  Pick(58.66, 55);
  const double m = 50 + 5 * std::sqrt(0.5);
  Pick(m, m);
  ASSERT_EQ(Current(), CCadElemProperty::modeArcRadius);
  info_->lines.clear();
  Pick(50, 50);
  EXPECT_TRUE(info_->lines.empty());
  EXPECT_EQ(Current(), CCadElemProperty::modeArcChoose);
  DtArc edited{};
  ASSERT_TRUE(cmd_->GetEditRecord().GetDtArc(&edited));
  EXPECT_NEAR(edited.radius, 0, kEps);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(info_->lines, std::vector<std::string>{"要素を点タイプに最適化しました。\n"});
  EXPECT_EQ(LastUndo(), cmd_->GetCommandName());
  CRoDtbRecord rec;
  ASSERT_GE(set_->Read(std_, arc_, &rec), 0);
  DPoint at{};
  ASSERT_TRUE(rec.GetDtPoint(&at));
  ExpectNear(at, 50, 50);
}

TEST_F(ElemPropertyArcTest, BackReturnsToTheChooseModeAndRestartToThePick) {
  struct Case {
    DPoint pick;
    int mode;
    int back;
  };
  const Case cases[] = {
      {{58.66, 55}, CCadElemProperty::modeArcMove, CCadElemProperty::modeArcChoose},
      {{58.66, 55}, CCadElemProperty::modeArcBase, CCadElemProperty::modeArcMove},
      {{58.66, 55}, CCadElemProperty::modeArcStart, CCadElemProperty::modeArcChoose},
      {{58.66, 55}, CCadElemProperty::modeArcEnd, CCadElemProperty::modeArcChoose},
      {{58.66, 55}, CCadElemProperty::modeArcRadius, CCadElemProperty::modeArcChoose},
      {{160, 126}, CCadElemProperty::modeEllipseMove, CCadElemProperty::modeEllipseChoose},
      {{160, 126}, CCadElemProperty::modeEllipseBase, CCadElemProperty::modeEllipseMove},
      {{160, 126}, CCadElemProperty::modeEllipseStart, CCadElemProperty::modeEllipseChoose},
      {{160, 126}, CCadElemProperty::modeEllipseEnd, CCadElemProperty::modeEllipseChoose},
      {{160, 126}, CCadElemProperty::modeEllipseMajor, CCadElemProperty::modeEllipseChoose},
      {{160, 126}, CCadElemProperty::modeEllipseMinor, CCadElemProperty::modeEllipseChoose},
      {{160, 126}, CCadElemProperty::modeEllipseSlant, CCadElemProperty::modeEllipseChoose},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Pick(c.pick.x, c.pick.y);
    BackAndRestart(c.mode, c.back);
  }
  EXPECT_EQ(UndoBlocks(), 0);
}

// ---- Ellipse

TEST_F(ElemPropertyArcTest, EllipseMarkersTakeTheAxisEndsNearerToTheElement) {
  struct Seen {
    int kind;
    double place, x, y;
  };
  struct Case {
    const char* name;
    DPoint pick;
    std::vector<Seen> markers;
    std::vector<DPoint> lineEnds;  // the far end of each line marker
  };
  const Case cases[] = {
      {"full ellipse",
       {160, 126},
       {{0x8, 2, 160, 120}, {1, 5, 160, 120}, {0x20, 7, 172, 120}, {1, 6, 160, 120}},
       {{172, 120}, {160, 126}}},
      {"half on the 180 side",
       {68, 120},
       {{0x80, 0, 80, 126}, {0x80, 1, 80, 114}, {0x8, 2, 80, 120}, {1, 5, 80, 120}, {0x20, 7, 92, 120},
        {1, 6, 80, 120}},
       {{68, 120}, {80, 126}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(c.pick.x, c.pick.y);
    ASSERT_EQ(Current(), CCadElemProperty::modeEllipseChoose);
    const std::vector<SchPoint> markers = Markers();
    ASSERT_EQ(markers.size(), c.markers.size());
    std::vector<DPoint> ends;
    for (size_t i = 0; i < markers.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(markers[i].nKind, c.markers[i].kind);
      EXPECT_EQ(markers[i].dDist, c.markers[i].place);
      ExpectNear(markers[i].pt, c.markers[i].x, c.markers[i].y);
      if (markers[i].nKind == 1) ends.push_back(MarkerLineEnd(int(markers[i].dDist)));
    }
    ASSERT_EQ(ends.size(), c.lineEnds.size());
    for (size_t i = 0; i < ends.size(); ++i) ExpectNear(ends[i], c.lineEnds[i].x, c.lineEnds[i].y);
    cmd_->OnCadEvent(eventOperationRestart, 0);
  }
}

TEST_F(ElemPropertyArcTest, EachEllipseMarkerLeadsToItsChangeWhichIsCommittedAsOneUndoStep) {
  struct Case {
    const char* name;
    DPoint marker;
    int mode;
    DPoint given;
    DtEllipse expected;  // angles compared only for the inclination
  };
  const Case cases[] = {
      {"centre", {160, 120}, CCadElemProperty::modeEllipseMove, {170, 140}, {{170, 140}, 12, 6, 0, 0, 360, 0}},
      {"major", {166, 120}, CCadElemProperty::modeEllipseMajor, {180, 125}, {{160, 120}, 20, 6, 0, 0, 360, 0}},
      {"minor", {160, 123}, CCadElemProperty::modeEllipseMinor, {163, 129}, {{160, 120}, 12, 9, 0, 0, 360, 0}},
      {"inclination", {172, 120}, CCadElemProperty::modeEllipseSlant, {170, 130}, {{160, 120}, 12, 6, 45, 0, 360, 0}},
  };
  const DtEllipse original = StoredEllipse(ellipse_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pick(160, 126);
    ASSERT_EQ(Current(), CCadElemProperty::modeEllipseChoose);
    Pick(c.marker.x, c.marker.y);
    ASSERT_EQ(Current(), c.mode);
    Pick(c.given.x, c.given.y);
    ASSERT_EQ(Current(), CCadElemProperty::modeEllipseChoose);
    ExpectSame(StoredEllipse(ellipse_), original);
    EXPECT_NEAR(GeometryRow(3), c.expected.radius1, 1e-6);
    EXPECT_NEAR(GeometryRow(4), c.expected.radius2, 1e-6);

    const DtEllipse stored = CommitAndUndo(original, [&] { return StoredEllipse(ellipse_); });
    ExpectNear(stored.center, c.expected.center.x, c.expected.center.y);
    EXPECT_NEAR(stored.radius1, c.expected.radius1, kEps);
    EXPECT_NEAR(stored.radius2, c.expected.radius2, kEps);
    EXPECT_NEAR(stored.rotation, c.expected.rotation, 1e-6);
    EXPECT_NE(stored.flags & DTARC_FULL, 0);
    ASSERT_GE(fig_->GetUndoCtrl()->DoUndo(), 1);
  }
}

TEST_F(ElemPropertyArcTest, AnEllipseStartPointMovesAlongTheEllipse) {
  Pick(68, 120);
  ASSERT_EQ(Current(), CCadElemProperty::modeEllipseChoose);
  Pick(80, 126);
  ASSERT_EQ(Current(), CCadElemProperty::modeEllipseStart);
  Pick(92, 120);
  ASSERT_EQ(Current(), CCadElemProperty::modeEllipseChoose);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  DPoint s{}, e{};
  ASSERT_TRUE(CDtEllipse(StoredEllipse(halfEllipse_)).GetTipPoint(&s, &e));
  ExpectNear(s, 92, 120);
  ExpectNear(e, 80, 114);
}

// A minor radius dragged beyond the major one is the ellipse the rubber band
// showed, and is stored so.
TEST_F(ElemPropertyArcTest, AMinorRadiusAboveTheMajorIsTakenAsShown) {
  Pick(160, 126);
  Pick(160, 123);
  ASSERT_EQ(Current(), CCadElemProperty::modeEllipseMinor);
  info_->lines.clear();
  Pick(160, 140);
  EXPECT_TRUE(info_->lines.empty());
  ASSERT_EQ(Current(), CCadElemProperty::modeEllipseChoose);
  DtEllipse edited{};
  ASSERT_TRUE(cmd_->GetEditRecord().GetDtEllipse(&edited));
  EXPECT_NEAR(edited.radius1, 12, 1e-6);
  EXPECT_NEAR(edited.radius2, 20, 1e-6);
  cmd_->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modePick);
  const DtEllipse stored = StoredEllipse(ellipse_);
  EXPECT_NEAR(stored.radius1, 12, 1e-6);
  EXPECT_NEAR(stored.radius2, 20, 1e-6);
}

TEST_F(ElemPropertyArcTest, WithoutAnEllipseFromTheRubberBandAPointChangesNothing) {
  Pick(160, 126);
  Pick(166, 120);
  ASSERT_EQ(Current(), CCadElemProperty::modeEllipseMajor);
  cmd_->GetRubber()->Reset(1);
  const DtEllipse original = StoredEllipse(ellipse_);
  cmd_->OnCadEvent(eventInputCoord, 0);
  EXPECT_EQ(Current(), CCadElemProperty::modeEllipseMajor);
  DtEllipse edited{};
  ASSERT_TRUE(cmd_->GetEditRecord().GetDtEllipse(&edited));
  ExpectSame(edited, original);
}

}  // namespace elem_property_arc_test
