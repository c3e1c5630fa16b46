// Tests kernel/search/RoSchPoint.cpp.
// Snap points of records inside placed parts: the same points as on the
// exploded copy of the drawing, for nested, scaled, turned, mirrored and
// frame-clipped parts, and after a save and a load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "ScratchDir.h"
#include "entities/tests/arrange_fixture.h"
#include "base/roCalEllipse.h"
#include "search/RoSch.h"

namespace arrange_snap_test {

using namespace arrange_fixture;

constexpr DWORD kSnapKinds = SCHPOINT_TIP | SCHPOINT_MIDDLE | SCHPOINT_CENTER | SCHPOINT_POLE | SCHPOINT_CROSS;

// One snap point, rounded so that the same point found two ways compares equal.
using SnapKey = std::tuple<int, long long, long long>;

SnapKey KeyOf(const SchPoint& p) {
  return {p.nKind, std::llround(p.pt.x * 1e4), std::llround(p.pt.y * 1e4)};
}

struct Snaps {
  std::vector<SnapKey> all;  // sorted
  SchPoint first{};          // the point offered
  int count = 0;
};

// The snap points of a point pick (which runs the snap search) in the
// standard store's coordinates.
Snaps SnapAt(Drawing& d, DPoint p, DWORD kinds, double dist = 3) {
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, kinds);
  EXPECT_EQ(sch.SchElem(-1, &p, dist, 0xFFFFFFFF), 1);
  Snaps s;
  s.count = sch.GetSchPointCount();
  for (int i = 0; i < s.count; ++i) {
    SchPoint q{};
    sch.GetSchPoint(i, &q);
    if (i == 0) s.first = q;
    s.all.push_back(KeyOf(q));
  }
  std::sort(s.all.begin(), s.all.end());
  return s;
}

std::string Describe(const Snaps& s) {
  std::string out;
  for (const SnapKey& k : s.all)
    out += std::to_string(std::get<0>(k)) + "@(" + std::to_string(std::get<1>(k) / 1e4) + "," +
           std::to_string(std::get<2>(k) / 1e4) + ") ";
  return out;
}

// A line of the drawing's own, on layer 0.
void OwnLine(Drawing& d, DPoint a, DPoint b) {
  const DtLine l{a, b};
  ASSERT_GT(d.set->Write(d.std, 0, &l, &d.ink), 0);
}

// Defines "P": a line, an arc and a circle.
DWORD DefineP(Drawing& d) {
  const DWORD p = d.Define("BaseModule::Figure::P");
  d.Line(d.arrNo, {0, 0}, {20, 0});
  const DtArc arc{{10, 10}, 6, 0, 135, 0};
  EXPECT_GT(d.set->Write(d.arrNo, 0xFFFF, &arc, &d.ink), 0);
  d.Circle(d.arrNo, {-10, 5}, 4);
  d.End(d.arrNo);
  return p;
}

// "P": a line, an arc and a circle; "Q": a line, a polyline and P placed
// scaled 1.5 and turned 20; the drawing places Q and crosses it with a
// line of its own.
struct SnapParts : Drawing {
  DWORD P = 0, Q = 0, part = 0;
  SnapParts(DPoint pos, double angle, DPoint zoom, const CRoAreaElemArray* frame = nullptr) {
    P = DefineP(*this);
    Q = Define("BaseModule::Figure::Q");
    Line(arrNo, {-30, -20}, {30, -20});
    Poly(arrNo, {{-30, 20}, {0, 35}, {30, 20}});
    Place(arrNo, P, "BaseModule::Figure::P", {5, 5}, 20, {1.5, 1.5});
    End(arrNo);
    OwnLine(*this, {pos.x - 60, pos.y - 5}, {pos.x + 60, pos.y + 15});
    part = Place(std, Q, "BaseModule::Figure::Q", pos, angle, zoom, 0, frame);
  }
};

// Pick points: every end and middle of the exploded records, moved off a
// little, and points along the drawing's own line.
std::vector<DPoint> PickPoints(Drawing& exploded) {
  std::vector<DPoint> out;
  for (DWORD a = 1; a <= static_cast<DWORD>(exploded.set->GetRecordCount(exploded.std)); ++a) {
    CRoDtbRecord r;
    if (exploded.set->Read(exploded.std, a, &r) < 0 || r.IsDelete()) continue;
    const DtbRecord* rec = r.GetDtbRecordPtr();
    DPoint s, e;
    if (a == 1 && CRoSch::GetTipPoint(rec, &s, &e)) {
      // The drawing's own line, where the part's records cross it.
      for (double t = 0; t <= 1; t += 1.0 / 48) out.push_back({s.x + (e.x - s.x) * t, s.y + (e.y - s.y) * t + 0.2});
    }
    if (CRoSch::GetTipPoint(rec, &s, &e)) {
      out.push_back({s.x + 0.4, s.y - 0.3});
      out.push_back({e.x - 0.3, e.y + 0.4});
      out.push_back({(s.x + e.x) / 2 + 0.2, (s.y + e.y) / 2 + 0.3});
    }
    if (rec->etype == DTB_ETYPE_ARC) {
      const DtArc c = rec->kind.arc.arc;
      out.push_back({c.center.x + 0.3, c.center.y + c.radius - 0.2});
      out.push_back({c.center.x - c.radius + 0.2, c.center.y + 0.1});
    }
    if (rec->etype == DTB_ETYPE_ELLIPSE) {
      const DtEllipse e = rec->kind.ellipse.ellipse;
      for (double t : {e.start + 10, e.start + 90}) {
        DPoint q;
        roCalElpCdEx(&e, t, &q);
        out.push_back({q.x + 0.2, q.y - 0.3});
      }
    }
  }
  return out;
}

struct Placement {
  const char* name;
  DPoint pos;
  double angle;
  DPoint zoom;
};

const Placement kPlacements[] = {
    {"plain", {200, 110}, 0, {1, 1}},
    {"turned and scaled", {200, 110}, 35, {1.5, 1.5}},
    {"unequal scale", {180, 120}, -25, {1.25, 0.75}},
    {"mirrored", {210, 100}, 15, {-1.5, 1.5}},
};

TEST(ArrangeSnap, SnapPointsInsideNestedPartsMatchTheExplodedCopy) {
  for (const Placement& c : kPlacements) {
    SnapParts placed(c.pos, c.angle, c.zoom), exploded(c.pos, c.angle, c.zoom);
    ASSERT_EQ(exploded.ExplodeAll(exploded.std), 1) << c.name;
    std::set<int> kinds;
    for (const DPoint& p : PickPoints(exploded)) {
      for (DWORD k : {kSnapKinds, kSnapKinds | SCHPOINT_NEAR, DWORD(SCHPOINT_NEAR)}) {
        const Snaps a = SnapAt(placed, p, k), b = SnapAt(exploded, p, k);
        EXPECT_EQ(a.all, b.all) << c.name << " at " << p.x << "," << p.y << "\n placed:   " << Describe(a)
                                << "\n exploded: " << Describe(b);
        if (a.count > 0 && b.count > 0) {
          EXPECT_EQ(KeyOf(a.first), KeyOf(b.first)) << c.name << " at " << p.x << "," << p.y;
          EXPECT_NEAR(a.first.dDist, b.first.dDist, 1e-9) << c.name;
        }
        for (const SnapKey& q : a.all) kinds.insert(std::get<0>(q));
      }
    }
    // Every kind of point was met, crossings of the part with the drawing's
    // own line included.
    for (int k : {SCHPOINT_TIP, SCHPOINT_MIDDLE, SCHPOINT_CENTER, SCHPOINT_POLE, SCHPOINT_CROSS, SCHPOINT_NEAR})
      EXPECT_TRUE(kinds.count(k)) << c.name << " kind " << k;
  }
}

TEST(ArrangeSnap, CrossingOfAnInnerRecordWithADrawingLine) {
  // Q's bottom line (-30, -20)-(30, -20) placed at (200, 110), turned 90,
  // runs x = 220 from y = 80 to 140; the drawing's line y = 100 crosses it.
  Drawing d;
  const DWORD q = d.Define("BaseModule::Figure::Q");
  d.Line(d.arrNo, {-30, -20}, {30, -20});
  d.End(d.arrNo);
  OwnLine(d, {150, 100}, {300, 100});
  d.Place(d.std, q, "BaseModule::Figure::Q", {200, 110}, 90);
  const Snaps s = SnapAt(d, {220.5, 100.4}, SCHPOINT_CROSS | SCHPOINT_TIP);
  ASSERT_GE(s.count, 1);
  EXPECT_EQ(s.first.nKind, SCHPOINT_CROSS);
  EXPECT_NEAR(s.first.pt.x, 220, 1e-9);
  EXPECT_NEAR(s.first.pt.y, 100, 1e-9);
  // Its far end is offered where the part puts it, not where the definition has it.
  const Snaps tip = SnapAt(d, {220.3, 139.6}, SCHPOINT_TIP);
  ASSERT_EQ(tip.count, 1);
  EXPECT_NEAR(tip.first.pt.x, 220, 1e-9);
  EXPECT_NEAR(tip.first.pt.y, 140, 1e-9);
  EXPECT_EQ(SnapAt(d, {30, -20}, SCHPOINT_TIP).count, 0);
}

TEST(ArrangeSnap, FrameClippedPartOffersItsPointsInsideTheFrame) {
  // Q at (200, 110): the frame cuts its bottom line and polyline at x = 175
  // and holds all of P; the picks are on P's line, arc and circle.
  const CRoAreaElemArray frame = RectFrame(175, 80, 250, 160, 0);
  SnapParts placed({200, 110}, 0, {1, 1}, &frame), exploded({200, 110}, 0, {1, 1}, &frame);
  ASSERT_EQ(exploded.ExplodeAll(exploded.std), 1);
  const DPoint inside[] = {{205.3, 115.4}, {232.9, 125.0}, {219.3, 120.3}, {182.5, 117.0}, {211.0, 142.4}};
  for (const DPoint& p : inside) {
    for (DWORD k : {kSnapKinds, kSnapKinds | SCHPOINT_NEAR}) {
      const Snaps a = SnapAt(placed, p, k), b = SnapAt(exploded, p, k);
      EXPECT_GT(a.count, 0) << p.x << "," << p.y;
      EXPECT_EQ(a.all, b.all) << p.x << "," << p.y << "\n placed:   " << Describe(a)
                              << "\n exploded: " << Describe(b);
    }
  }
  // Outside the frame the part offers nothing, though its line goes on there.
  EXPECT_EQ(SnapAt(placed, {170.3, 90.2}, SCHPOINT_TIP | SCHPOINT_MIDDLE).count, 0);
  // Just inside, it offers no point that the frame cuts away: Q's bottom
  // line and polyline start at x = 170, left of the frame.
  const CRoAreaElemArray tight = RectFrame(172, 80, 250, 160, 0);
  SnapParts cut({200, 110}, 0, {1, 1}, &tight);
  for (const DPoint& p : {DPoint{172.6, 90.3}, DPoint{172.5, 130.8}}) {
    for (DWORD k : {DWORD(SCHPOINT_TIP), kSnapKinds | SCHPOINT_NEAR}) {
      const Snaps s = SnapAt(cut, p, k);
      for (const SnapKey& q : s.all) EXPECT_GE(std::get<1>(q), 172 * 10000) << p.x << "," << p.y << " " << Describe(s);
      if (k != SCHPOINT_TIP) EXPECT_GT(s.count, 0) << p.x << "," << p.y;
    }
  }
}

// "P" as in SnapParts placed inside "N" (turned 20, scaled 1.5) behind a
// frame over 0..40 x 0..40 of N that holds P's line and arc and leaves its
// circle out; the drawing places N and crosses it with a line of its own.
struct NestedFrameParts : Drawing {
  DWORD P = 0, N = 0;
  NestedFrameParts(DPoint pos, double angle, DPoint zoom, bool framed) {
    P = DefineP(*this);
    const CRoAreaElemArray frame = RectFrame(0, 0, 40, 40, 0);
    N = Define("BaseModule::Figure::N");
    Place(arrNo, P, "BaseModule::Figure::P", {5, 5}, 20, {1.5, 1.5}, 0, framed ? &frame : nullptr);
    End(arrNo);
    OwnLine(*this, {pos.x - 60, pos.y - 5}, {pos.x + 60, pos.y + 15});
    Place(std, N, "BaseModule::Figure::N", pos, angle, zoom);
  }
};

// Picks at every point of the unclipped part: where the frame keeps a
// record, the points of the exploded copy; where it cuts the circle away,
// none of the circle's.
TEST(ArrangeSnap, NestedFrameClipsSnapPointsWhereTheFrameIsDrawn) {
  for (const Placement& c : kPlacements) {
    NestedFrameParts placed(c.pos, c.angle, c.zoom, true), exploded(c.pos, c.angle, c.zoom, true);
    NestedFrameParts whole(c.pos, c.angle, c.zoom, false);
    ASSERT_EQ(exploded.ExplodeAll(exploded.std), 1) << c.name;
    ASSERT_EQ(whole.ExplodeAll(whole.std), 1) << c.name;
    int inside = 0, cut = 0;
    for (const DPoint& p : PickPoints(whole)) {
      for (DWORD k : {kSnapKinds, kSnapKinds | SCHPOINT_NEAR}) {
        const Snaps a = SnapAt(placed, p, k), b = SnapAt(exploded, p, k), all = SnapAt(whole, p, k);
        EXPECT_EQ(a.all, b.all) << c.name << " at " << p.x << "," << p.y << "\n placed:   " << Describe(a)
                                << "\n exploded: " << Describe(b);
        inside += a.count;
        cut += all.count - a.count;
      }
    }
    EXPECT_GT(inside, 20) << c.name;
    EXPECT_GT(cut, 10) << c.name;
  }
}

// Loaded again, the placed parts offer the points of their exploded copy.
TEST(ArrangeSnap, SnapPointsComeBackAfterASaveAndALoad) {
  brask_test::ScratchDir dir("arrange_snap");
  const std::string path = dir.Path("snap.zpw");
  std::vector<DPoint> picks;
  std::vector<Snaps> before;
  {
    SnapParts d({200, 110}, 35, {1.5, 1.5});
    SnapParts exploded({200, 110}, 35, {1.5, 1.5});
    ASSERT_EQ(exploded.ExplodeAll(exploded.std), 1);
    picks = PickPoints(exploded);
    for (const DPoint& p : picks) before.push_back(SnapAt(exploded, p, kSnapKinds | SCHPOINT_NEAR));
    ASSERT_EQ(d.fig.Save(path.c_str(), 0, nullptr), 1);
  }
  Drawing back;
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  back.std = back.set->FindName(DTBCTRL_STANDARD_NAME);
  int points = 0;
  for (size_t i = 0; i < picks.size(); ++i) {
    const Snaps after = SnapAt(back, picks[i], kSnapKinds | SCHPOINT_NEAR);
    EXPECT_EQ(after.all, before[i].all) << picks[i].x << "," << picks[i].y;
    points += after.count;
  }
  EXPECT_GT(points, 20);
}

// Candidates gathered over several picks keep each its own placement, and
// a reset forgets them with the list.
TEST(ArrangeSnap, CandidatesKeepTheirPlacementAcrossPicksAndResets) {
  Drawing d;
  const DWORD q = d.Define("BaseModule::Figure::Q");
  d.Line(d.arrNo, {-30, -20}, {30, -20});
  d.End(d.arrNo);
  OwnLine(d, {0, 0}, {40, 0});
  d.Place(d.std, q, "BaseModule::Figure::Q", {200, 110}, 90);  // (220, 80)-(220, 140)
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHPOINT_TIP);
  // The snap points of all candidates so far, measured from the last pick.
  auto snapOnly = [&sch]() {
    sch.ResetSchPoint();
    sch.FindPoint(1);
    std::vector<DPoint> out;
    for (int i = 0; i < sch.GetSchPointCount(); ++i) {
      SchPoint p{};
      sch.GetSchPoint(i, &p);
      out.push_back(p.pt);
    }
    return out;
  };
  const DPoint inPart{220.3, 139.6}, onOwn{0.4, 0.2};
  ASSERT_EQ(sch.SchElem(-1, &inPart, 3, 0xFFFFFFFF), 1);
  ASSERT_EQ(sch.SchElem(-1, &onOwn, 3, 0xFFFFFFFF), 1);
  ASSERT_EQ(sch.GetSchPointElemCount(), 2);
  std::vector<DPoint> pts = snapOnly();
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].x, 0, 1e-9);
  EXPECT_NEAR(pts[0].y, 0, 1e-9);
  ASSERT_EQ(sch.SchElem(-1, &inPart, 3, 0xFFFFFFFF), 1);
  ASSERT_EQ(sch.GetSchPointElemCount(), 3);
  pts = snapOnly();
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].x, 220, 1e-9);
  EXPECT_NEAR(pts[0].y, 140, 1e-9);
  // After a reset the own line alone, in its own coordinates.
  sch.ResetSchPointElem();
  ASSERT_EQ(sch.SchElem(-1, &onOwn, 3, 0xFFFFFFFF), 1);
  ASSERT_EQ(sch.GetSchPointElemCount(), 1);
  pts = snapOnly();
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_NEAR(pts[0].x, 0, 1e-9);
  EXPECT_NEAR(pts[0].y, 0, 1e-9);
}

TEST(ArrangeSnap, StorePlacementIsAppliedOnce) {
  // A store shown moved by (50, 0): its own line (0, 0)-(20, 0) lies at
  // (50, 0)-(70, 0); Q's line, placed in it at (0, 40), at (20, 20)-(80, 20).
  Drawing d;
  const DWORD q = d.Define("BaseModule::Figure::Q");
  d.Line(d.arrNo, {-30, -20}, {30, -20});
  d.End(d.arrNo);
  const int moved = d.set->Create("MOVED");
  ASSERT_GE(moved, 0);
  d.set->GetPtr(moved)->GetArrangeParam()->Pos = DPoint{50, 0};
  const DtLine own{{0, 0}, {20, 0}};
  ASSERT_GT(d.set->Write(moved, 0, &own, &d.ink), 0);
  const DtLine across{{10, -5}, {10, 5}};  // crosses it at (10, 0), drawn at (60, 0)
  ASSERT_GT(d.set->Write(moved, 0, &across, &d.ink), 0);
  d.Place(moved, q, "BaseModule::Figure::Q", {0, 40});
  struct Case {
    DPoint pick;
    DWORD kinds;
    int kind;
    DPoint at;      // the point offered
    bool ownRecord; // of the moved store's own line (else of the part)
  } cases[] = {
      {{20.3, 20.2}, SCHPOINT_TIP, SCHPOINT_TIP, {20, 20}, false},
      {{79.6, 19.8}, SCHPOINT_TIP, SCHPOINT_TIP, {80, 20}, false},
      {{50.2, 20.3}, SCHPOINT_MIDDLE | SCHPOINT_NEAR, SCHPOINT_MIDDLE, {50, 20}, false},
      // Middle points are measured where the store's placement puts them
      // and kept, like end points, in the store's coordinates: (60, 0).
      {{60.2, 0.3}, SCHPOINT_MIDDLE | SCHPOINT_NEAR, SCHPOINT_MIDDLE, {10, 0}, true},
      {{60.2, 0.3}, SCHPOINT_CROSS, SCHPOINT_CROSS, {10, 0}, true},
      // End points keep the store's coordinates.
      {{69.8, 0.2}, SCHPOINT_TIP, SCHPOINT_TIP, {20, 0}, true},
  };
  for (const Case& c : cases) {
    CRoSch sch(&d.fig, -1);
    sch.SetMode(0, c.kinds | SCHMODE_ALLDTB);
    ASSERT_EQ(sch.SchElem(-1, &c.pick, 3, 0xFFFFFFFF), 1);
    SchPoint first{};
    ASSERT_EQ(sch.GetSchPoint(0, &first), 1) << c.pick.x << "," << c.pick.y;
    EXPECT_EQ(first.nKind, c.kind) << c.pick.x << "," << c.pick.y;
    EXPECT_NEAR(first.pt.x, c.at.x, 1e-9) << c.pick.x << "," << c.pick.y;
    EXPECT_NEAR(first.pt.y, c.at.y, 1e-9) << c.pick.x << "," << c.pick.y;
    EXPECT_EQ(sch.GetSchPointDtbNo(&first), c.ownRecord ? moved : d.arrNo) << c.pick.x << "," << c.pick.y;
  }
}

TEST(ArrangeSnap, APointOfAPlacedPartNamesTheStoreOfItsElement) {
  // "P" placed at (100, 0) in the drawing's own store: the end point of its
  // line lies at (120, 0) and belongs to the definition's record; a free
  // point belongs to the search's store, or to none over every store.
  Drawing d;
  const DWORD p = DefineP(d);
  d.Place(d.std, p, "BaseModule::Figure::P", {100, 0});
  const DPoint pick{119.8, 0.2};
  for (const DWORD all : {DWORD{0}, DWORD{SCHMODE_ALLDTB}}) {
    CRoSch sch(&d.fig, -1);
    sch.SetMode(0, SCHPOINT_TIP | all);
    ASSERT_EQ(sch.SchElem(-1, &pick, 3, 0xFFFFFFFF), 1) << all;
    SchPoint first{};
    ASSERT_EQ(sch.GetSchPoint(0, &first), 1) << all;
    EXPECT_NEAR(first.pt.x, 120, 1e-9) << all;
    EXPECT_NEAR(first.pt.y, 0, 1e-9) << all;
    EXPECT_EQ(sch.GetSchPointDtbNo(&first), d.arrNo) << all;
    SchPoint free{};
    EXPECT_EQ(sch.GetSchPointDtbNo(&free), all ? -1 : d.fig.GetDtbCtrl()->GetActiveDtbNo()) << all;
  }
}

}  // namespace arrange_snap_test
