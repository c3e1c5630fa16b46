// Tests kernel/search/RoSchElem.cpp, RoSchPoint.cpp.
// Picks on small drawings with known answers: hits of every shape and the
// ranked snap points; the same pick before and after a save and load.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "base/roCalBase.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoElemMask.h"
#include "elements/RoElemArray.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/StLine.h"
#include "search/RoSch.h"
#include "view/RoViewCtrl.h"

namespace sch_pick_test {

constexpr double kTol = 1e-9;

// A drawing over (0, 0)-(100, 100) with the standard store and layer 0.
struct Drawing {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  Drawing() {
    const DRect area{0, 0, 100, 100};
    fig.GetFigInt()->SetArea(&area, 1);
  }
  DWORD Line(double x1, double y1, double x2, double y2, int layer = 0) {
    const DtLine l{{x1, y1}, {x2, y2}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, layer, &l, &a));
  }
  DWORD Arc(double cx, double cy, double r, double s, double e, uint16_t flags = 0) {
    const DtArc c{{cx, cy}, r, s, e, flags};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &c, &a));
  }
  DWORD Point(double x, double y) {
    const DPoint p{x, y};
    const PntAttr a{1, 0, 0};
    return static_cast<DWORD>(set->Write(no, 0, &p, &a));
  }
  void SetDisplayFlags(uint32_t flags) {
    DrawInfo di{};
    fig.GetFigInt()->GetDrawInfo(&di);
    di.flags = flags;
    fig.GetFigInt()->SetDrawInfo(&di);
  }
};

struct Snap {
  int kind;
  double x, y;
};

std::vector<Snap> Points(const CRoSch& sch) {
  std::vector<Snap> v;
  for (int i = 0; i < sch.GetSchPointCount(); ++i) {
    SchPoint p{};
    sch.GetSchPoint(i, &p);
    v.push_back(Snap{p.nKind, p.pt.x, p.pt.y});
  }
  return v;
}

// The snap points other than the element itself at the pick (kind 16, which
// every pick that enters hits also gives).
std::vector<Snap> Snaps(const CRoSch& sch) {
  std::vector<Snap> v;
  for (const Snap& s : Points(sch))
    if (s.kind != SCHPOINT_ELEM) v.push_back(s);
  return v;
}

std::vector<DWORD> Hits(const CRoSch& sch) {
  std::vector<DWORD> v;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElem e{};
    sch.GetSchElem(i, &e);
    v.push_back(e.dwElemNo);
  }
  return v;
}

// A point pick with the snap kinds asked for.
void Pick(CRoSch& sch, double x, double y, double dist, DWORD kinds) {
  sch.ResetSchElem();
  sch.ResetSchPointElem();
  sch.ResetSchPoint();
  sch.SetMode(0, SCHMODE_ENTRY | kinds);
  const DPoint p{x, y};
  ASSERT_EQ(sch.SchElem(-1, &p, dist, 50), 1);
  sch.SortSchElemDist();
}

TEST(SchPick, CrossingLinesGiveTheCrossingFirst) {
  Drawing d;
  const DWORD h = d.Line(0, 50, 100, 50);
  const DWORD v = d.Line(50, 0, 50, 100);
  d.Line(0, 90, 100, 90);  // far away
  CRoSch sch(&d.fig, -1);
  Pick(sch, 50.5, 50.2, 2, SCHPOINT_TIP | SCHPOINT_CROSS | SCHPOINT_MIDDLE | SCHPOINT_NEAR);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{h, v})) << "the horizontal line is nearer";
  SchElem hit{};
  sch.GetSchElem(0, &hit);
  EXPECT_NEAR(hit.dDist, 0.2, kTol);
  const std::vector<Snap> pts = Points(sch);
  ASSERT_GE(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_CROSS);
  EXPECT_NEAR(pts[0].x, 50, kTol);
  EXPECT_NEAR(pts[0].y, 50, kTol);
  // Middles of both lines coincide with the crossing: the crossing wins; the
  // two nearest points follow.
  int crossings = 0, middles = 0, nearest = 0;
  for (const Snap& s : pts) {
    crossings += s.kind == SCHPOINT_CROSS;
    middles += s.kind == SCHPOINT_MIDDLE;
    nearest += s.kind == SCHPOINT_NEAR;
  }
  EXPECT_EQ(crossings, 1);
  EXPECT_EQ(middles, 0);
  EXPECT_EQ(nearest, 2);
}

TEST(SchPick, RightAngleCornerOutranksItsEndPoints) {
  Drawing d;
  d.Line(10, 10, 30, 10);
  d.Line(10, 10, 10, 30);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 10.5, 10.4, 2, SCHPOINT_TIP | SCHPOINT_CORNER);
  const std::vector<Snap> pts = Snaps(sch);
  ASSERT_EQ(pts.size(), 1u) << "both coinciding end points are removed";
  EXPECT_EQ(pts[0].kind, SCHPOINT_CORNER);
  EXPECT_NEAR(pts[0].x, 10, kTol);
  EXPECT_NEAR(pts[0].y, 10, kTol);

  // With 0x4000000 every point stays, the better-ranked first.
  sch.ResetSchElem();
  sch.ResetSchPointElem();
  sch.ResetSchPoint();
  sch.SetMode(0, SCHMODE_ENTRY | SCHPOINT_TIP | SCHPOINT_CORNER | SCHMODE_KEEPALL);
  const DPoint p{10.5, 10.4};
  ASSERT_EQ(sch.SchElem(-1, &p, 2, 50), 1);
  const std::vector<Snap> all = Snaps(sch);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].kind, SCHPOINT_CORNER);
  EXPECT_EQ(all[1].kind, SCHPOINT_TIP);
  EXPECT_EQ(all[2].kind, SCHPOINT_TIP);
  EXPECT_EQ(Points(sch).size(), 5u) << "and the element itself at the pick, once per line";
}

TEST(SchPick, TangentCirclesCrossOnceAndGiveCentresAndQuadrants) {
  Drawing d;
  d.Arc(20, 20, 5, 0, 360, DTARC_FULL);
  d.Arc(30, 20, 5, 0, 360, DTARC_FULL);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 25.1, 20.2, 1, SCHPOINT_CROSS | SCHPOINT_POLE | SCHPOINT_TIP);
  const std::vector<Snap> pts = Snaps(sch);
  ASSERT_GE(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_CROSS);
  EXPECT_NEAR(pts[0].x, 25, 1e-6);
  EXPECT_NEAR(pts[0].y, 20, 1e-6);
  for (const Snap& s : pts) EXPECT_NE(s.kind, SCHPOINT_TIP) << "full circles have no end points";

  // A full circle: centre and four quadrant points, no middle.
  Pick(sch, 20, 25.2, 30, SCHPOINT_CENTER | SCHPOINT_POLE | SCHPOINT_MIDDLE);
  int centres = 0, poles = 0, middles = 0;
  for (const Snap& s : Snaps(sch)) {
    centres += s.kind == SCHPOINT_CENTER;
    poles += s.kind == SCHPOINT_POLE;
    middles += s.kind == SCHPOINT_MIDDLE;
    if (s.kind == SCHPOINT_CENTER) {
      EXPECT_NEAR(s.x, 20, kTol) << "of two centres the nearer circle's stays";
    }
  }
  EXPECT_EQ(centres, 1);
  EXPECT_EQ(poles, 7) << "four per circle, the shared one at (25, 20) once";
  EXPECT_EQ(middles, 0);
}

TEST(SchPick, MiddleNearestEndAndPointRecord) {
  Drawing d;
  d.Line(0, 0, 10, 0);
  const DWORD pt = d.Point(30, 30);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 5, 0.5, 1, SCHPOINT_MIDDLE | SCHPOINT_TIP);
  std::vector<Snap> pts = Snaps(sch);
  ASSERT_EQ(pts.size(), 1u) << "the end points lie beyond the distance";
  EXPECT_EQ(pts[0].kind, SCHPOINT_MIDDLE);
  EXPECT_NEAR(pts[0].x, 5, kTol);

  Pick(sch, 3, 0.5, 1, SCHPOINT_NEAR);
  pts = Snaps(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_NEAR);
  EXPECT_NEAR(pts[0].x, 3, kTol);
  EXPECT_NEAR(pts[0].y, 0, kTol);

  // 0.4 beyond the segment's end: hit at 0.4 with distance 0.5, missed with 0.3.
  Pick(sch, 10.4, 0, 0.5, SCHPOINT_TIP);
  ASSERT_EQ(sch.GetSchElemCount(), 1);
  SchElem hit{};
  sch.GetSchElem(0, &hit);
  EXPECT_NEAR(hit.dDist, 0.4, 1e-9);
  Pick(sch, 10.4, 0, 0.3, SCHPOINT_TIP);
  EXPECT_EQ(sch.GetSchElemCount(), 0);

  Pick(sch, 30.2, 29.9, 1, SCHPOINT_TIP);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{pt}));
  pts = Snaps(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_TIP);
  EXPECT_NEAR(pts[0].x, 30, kTol);
}

TEST(SchPick, FilledSectorContainsThePick) {
  Drawing d;
  const DWORD sector = d.Arc(50, 50, 10, 0, 90, DTARC_AREA);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 53, 53, 0.5, SCHPOINT_FREE);
  ASSERT_EQ(Hits(sch), (std::vector<DWORD>{sector}));
  SchElem hit{};
  sch.GetSchElem(0, &hit);
  EXPECT_NEAR(hit.dDist, std::hypot(0.5, 0.5), kTol);
  Pick(sch, 47, 53, 0.5, SCHPOINT_FREE);
  EXPECT_EQ(sch.GetSchElemCount(), 0) << "outside the sector's angles";
}

TEST(SchPick, DrawingPointsGridOriginAndFrame) {
  Drawing d;
  d.SetDisplayFlags(DRAWINFO_FRAME | DRAWINFO_ORIGIN | DRAWINFO_GRID);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 99.6, 99.5, 1, SCHPOINT_FRAME);
  std::vector<Snap> pts = Points(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_FRAME);
  EXPECT_NEAR(pts[0].x, 100, kTol);
  EXPECT_NEAR(pts[0].y, 100, kTol);

  Pick(sch, 0.3, 0.2, 1, SCHPOINT_ORIGIN | SCHPOINT_FRAME);
  pts = Points(sch);
  ASSERT_EQ(pts.size(), 1u) << "the frame corner coincides with the origin, which outranks it";
  EXPECT_EQ(pts[0].kind, SCHPOINT_ORIGIN);

  // Grid snapping needs a view.
  Pick(sch, 19.7, 30.2, 1, SCHPOINT_GRID);
  EXPECT_EQ(sch.GetSchPointCount(), 0);
  d.fig.GetViewCtrl()->Add(nullptr, 0);
  sch.SetView(0);
  Pick(sch, 19.7, 30.2, 1, SCHPOINT_GRID);
  pts = Points(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_GRID);
  EXPECT_NEAR(pts[0].x, 20, kTol);
  EXPECT_NEAR(pts[0].y, 30, kTol);

  // Switched off in the drawing: none of them.
  d.SetDisplayFlags(0);
  Pick(sch, 0.3, 0.2, 1, SCHPOINT_ORIGIN | SCHPOINT_FRAME | SCHPOINT_GRID);
  EXPECT_EQ(sch.GetSchPointCount(), 0);
}

TEST(SchPick, PolylineCornersAndItsOwnCrossing) {
  Drawing d;
  const DPoint zig[] = {{10, 10}, {20, 10}, {20, 20}, {15, 5}};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  DtPolyLine pl{4, const_cast<DPoint*>(zig), 0};
  d.set->Write(d.no, 0, &pl, &a);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 20.3, 10.2, 1, SCHPOINT_CORNER | SCHPOINT_TIP);
  std::vector<Snap> pts = Snaps(sch);
  ASSERT_GE(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_CORNER);
  EXPECT_NEAR(pts[0].x, 20, kTol);
  EXPECT_NEAR(pts[0].y, 10, kTol);

  // The last segment crosses the first at (16.667, 10).
  Pick(sch, 16.6, 10.1, 1, SCHPOINT_CROSS);
  pts = Snaps(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_CROSS);
  EXPECT_NEAR(pts[0].x, 50.0 / 3, 1e-6);
  EXPECT_NEAR(pts[0].y, 10, 1e-6);
}

// Snap points of single kinds, one table row per record kind.
TEST(SchPick, PointsOfEachKind) {
  // Three lines through (50, 50): three pairs give the same crossing; one
  // entry remains, from the pair whose first element is nearest.
  {
    Drawing d;
    const DWORD h = d.Line(0, 50, 100, 50);
    d.Line(50, 0, 50, 100);
    d.Line(0, 0, 100, 100);
    CRoSch sch(&d.fig, -1);
    Pick(sch, 50.4, 50.1, 2, SCHPOINT_CROSS);
    const std::vector<Snap> pts = Snaps(sch);
    ASSERT_EQ(pts.size(), 1u);
    EXPECT_EQ(pts[0].kind, SCHPOINT_CROSS);
    EXPECT_NEAR(pts[0].x, 50, kTol);
    SchPoint first{};
    sch.GetSchPoint(0, &first);
    EXPECT_EQ(first.elem1.dwElemNo, h);
  }
  // Polylines: every vertex is an end point; with flag bit 2 only the first
  // and last, none when closed.
  {
    const DPoint v[] = {{10, 10}, {12, 10}, {12, 12}, {10, 12}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    struct Case {
      uint16_t flags;
      int tips;
    };
    for (const Case& c : {Case{0, 4}, Case{DTPOLY_CLOSED, 4}, Case{DTPOLY_APPROX, 2},
                          Case{DTPOLY_APPROX | DTPOLY_CLOSED, 0}}) {
      SCOPED_TRACE(c.flags);
      Drawing d;
      DtPolyLine pl{4, const_cast<DPoint*>(v), c.flags};
      d.set->Write(d.no, 0, &pl, &a);
      CRoSch sch(&d.fig, -1);
      Pick(sch, 11, 10.1, 5, SCHPOINT_TIP);
      int tips = 0;
      for (const Snap& s : Snaps(sch)) tips += s.kind == SCHPOINT_TIP;
      EXPECT_EQ(tips, c.tips);
    }
  }
  // Quadrant points of arcs within their range, also across 0 degrees and
  // clockwise; the middle at the middle angle.
  {
    struct Case {
      double s, e;
      uint16_t flags;
      std::vector<double> poles;
      double middle;
    };
    for (const Case& c : {Case{300, 100, 0, {0, 90}, 20}, Case{100, 300, DTARC_CW, {0, 90}, 20},
                          Case{10, 80, 0, {}, 45}, Case{0, 200, 0, {0, 90, 180}, 100}}) {
      SCOPED_TRACE(c.s);
      Drawing d;
      d.Arc(50, 50, 10, c.s, c.e, c.flags);
      CRoSch sch(&d.fig, -1);
      Pick(sch, 50, 50, 11, SCHPOINT_POLE | SCHPOINT_MIDDLE);
      std::vector<double> poles;
      int middles = 0;
      for (const Snap& s : Snaps(sch)) {
        const double ang = std::fmod(std::atan2(s.y - 50, s.x - 50) * 180 / 3.14159265358979323846 + 360, 360);
        if (s.kind == SCHPOINT_POLE) poles.push_back(std::round(ang));
        if (s.kind == SCHPOINT_MIDDLE) {
          ++middles;
          EXPECT_NEAR(ang, c.middle, 1e-6);
        }
      }
      std::sort(poles.begin(), poles.end());
      EXPECT_EQ(poles, c.poles);
      EXPECT_EQ(middles, 1);
    }
  }
}

// Recognised corners where two elements share an end point: a corner unless
// the two directions leaving it are parallel; a full circle and a filled
// sector have no end points to share.
TEST(SchPick, CornersOfElementsSharingAnEndPoint) {
  struct Case {
    const char* name;
    double cx, cy, r, s, e;
    uint16_t flags;
    int corners;
  };
  // The segment runs from (60, 50) to (80, 50).
  for (const Case& c : {Case{"radial from an arc's start", 50, 50, 10, 0, 90, 0, 1},
                        Case{"tangent at an arc's end", 60, 40, 10, 0, 90, 0, 0},
                        Case{"full circle", 50, 50, 10, 0, 360, DTARC_FULL, 0},
                        Case{"filled sector", 50, 50, 10, 0, 90, DTARC_AREA, 0}}) {
    SCOPED_TRACE(c.name);
    Drawing d;
    d.Line(60, 50, 80, 50);
    d.Arc(c.cx, c.cy, c.r, c.s, c.e, c.flags);
    CRoSch sch(&d.fig, -1);
    Pick(sch, 60.2, 50.1, 1, SCHPOINT_CORNER);
    int corners = 0;
    for (const Snap& s : Snaps(sch)) {
      corners += s.kind == SCHPOINT_CORNER;
      EXPECT_NEAR(s.x, 60, kTol);
      EXPECT_NEAR(s.y, 50, kTol);
    }
    EXPECT_EQ(corners, c.corners);
  }
  // A polyline alone: its bends, and where its last vertex returns to its first.
  Drawing d;
  const DPoint v[] = {{10, 10}, {20, 10}, {30, 10}, {30, 20}, {10, 10}};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  DtPolyLine pl{5, const_cast<DPoint*>(v), 0};
  d.set->Write(d.no, 0, &pl, &a);
  CRoSch sch(&d.fig, -1);
  for (const DPoint& p : {DPoint{30, 10}, DPoint{30, 20}, DPoint{10, 10}}) {
    Pick(sch, p.x + 0.1, p.y + 0.1, 0.5, SCHPOINT_CORNER);
    EXPECT_EQ(Snaps(sch).size(), 1u) << p.x << "," << p.y;
  }
  Pick(sch, 20.1, 10.1, 0.5, SCHPOINT_CORNER);
  EXPECT_TRUE(Snaps(sch).empty()) << "no bend at (20, 10)";
}

// After a rectangle search the snap points at one place reduce to the best
// ranked: an end point keeps its place over a middle and a quadrant point
// that follow it at the same spot.
TEST(SchPick, RectangleSnapPointsAtOnePlaceKeepTheBestRanked) {
  Drawing d;
  d.Line(10, 10, 10, 30);   // end point at (10, 10)
  d.Line(0, 10, 20, 10);    // middle at (10, 10)
  d.Arc(0, 10, 10, 0, 360, DTARC_FULL);  // quadrant point at (10, 10)
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE | SCHMODE_CROSS | SCHPOINT_TIP | SCHPOINT_MIDDLE | SCHPOINT_POLE);
  const DRect r{5, 5, 15, 15};
  ASSERT_EQ(sch.SchElem(-1, &r, 0, 0xFFFFFFFF), 1);
  ASSERT_EQ(sch.GetSchElemCount(), 3);
  sch.FindPoint(1);
  const std::vector<Snap> pts = Points(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_TIP);
  EXPECT_NEAR(pts[0].x, 10, kTol);
  EXPECT_NEAR(pts[0].y, 10, kTol);
}

TEST(SchShape, RectangleCircleFenceAndPolygon) {
  Drawing d;
  const DWORD in = d.Line(10, 10, 20, 20);
  const DWORD half = d.Line(30, 30, 60, 30);
  const DWORD out = d.Line(70, 70, 80, 80);
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE);
  const DRect r{40, 40, 0, 0};  // put in order by the search
  ASSERT_EQ(sch.SchElem(-1, &r, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{in}));

  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE | SCHMODE_CROSS);
  ASSERT_EQ(sch.SchElem(-1, &r, 0, 0xFFFFFFFF), 1);
  sch.SortSchElemDist();
  ASSERT_EQ(Hits(sch), (std::vector<DWORD>{in, half}));
  SchElem e{};
  sch.GetSchElem(1, &e);
  EXPECT_EQ(e.dDist, 3) << "crossing with one end inside";

  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_OUTSIDE);
  ASSERT_EQ(sch.SchElem(-1, &r, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{out}));

  // Circle: the inside of a circle round (15, 15).
  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE);
  const DtCircle c{{15, 15}, 10};
  ASSERT_EQ(sch.SchElem(-1, &c, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{in}));

  // Fence: the segment meets the records in order along it.
  Drawing f;
  const DWORD at30 = f.Line(30, 0, 30, 100);
  const DWORD at60 = f.Line(60, 0, 60, 100);
  f.Line(95, 0, 95, 100);  // beyond the fence's end
  CRoSch fs(&f.fig, -1);
  fs.SetMode(0, SCHMODE_ENTRY);
  const DtLine fence{{90, 50}, {0, 50}};
  ASSERT_EQ(fs.SchElem(-1, &fence, 0.5, 0xFFFFFFFF), 1);
  fs.SortSchElemDist();
  EXPECT_EQ(Hits(fs), (std::vector<DWORD>{at60, at30}));
  fs.GetSchElem(1, &e);
  EXPECT_NEAR(e.dDist, 60, 1e-9);

  // Polygon area: a triangle round the first line.
  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE);
  sch.SetPolygonAreaCheck(1);
  const DPoint tri[] = {{0, 0}, {60, 0}, {0, 60}};
  DtPolyLine poly{3, const_cast<DPoint*>(tri), DTPOLY_CLOSED};
  ASSERT_EQ(sch.SchElem(-1, &poly, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{in}));
  sch.SetPolygonAreaCheck(0);

  // Infinite line at 90 degrees through x = 15: only the first line.
  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY);
  const StLine up{{15, 0}, 90};
  ASSERT_EQ(sch.SchElem(-1, &up, 0.5, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{in}));
  // Pointing away from the records: nothing.
  sch.ResetSchElem();
  const StLine down{{15, 0}, 270};
  ASSERT_EQ(sch.SchElem(-1, &down, 0.5, 0xFFFFFFFF), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 0);

  // An arc search with layer -2 does nothing.
  const DtArc arc{{0, 0}, 5, 0, 90, 0};
  EXPECT_EQ(sch.SchElem(-2, &arc, 0.5, 0xFFFFFFFF), 0);
}

TEST(SchShape, HitLimitHiddenRecordsAndGroups) {
  Drawing d;
  d.Line(10, 10, 20, 10);
  d.Line(10, 12, 20, 12);
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY);
  const DPoint p{15, 11};
  EXPECT_EQ(sch.SchElem(-1, &p, 2, 1), 1) << "a full list ends the walk without failing";
  EXPECT_EQ(sch.GetSchElemCount(), 1);

  // A group whose children all lie inside a rectangle is found whole; a
  // group with a child outside is not.
  Drawing g;
  DWORD inside = 0, partly = 0;
  ASSERT_GT(g.set->WriteNodeBegin(g.no, 0, "BaseModule::Group::Grp", 0, &inside), 0);
  g.Line(10, 10, 20, 10);
  g.Line(10, 12, 20, 12);
  g.set->NodeEnd(g.no, -1);
  ASSERT_GT(g.set->WriteNodeBegin(g.no, 0, "BaseModule::Group::Grp", 0, &partly), 0);
  g.Line(10, 30, 20, 30);
  g.Line(10, 30, 90, 30);
  g.set->NodeEnd(g.no, -1);
  CRoSch gs(&g.fig, -1);
  gs.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE | SCHMODE_TOPONLY);
  const DRect r{0, 0, 50, 50};
  ASSERT_EQ(gs.SchElem(-1, &r, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(gs), (std::vector<DWORD>{inside}));

  // A hidden node is skipped with its children.
  CRoDtbRecord node;
  ASSERT_GE(g.set->Read(g.no, inside, &node), 0);
  node.ConditionON(DTB_COND_NODISP);
  ASSERT_GE(g.set->Update(node), 0);
  gs.ResetSchElem();
  ASSERT_EQ(gs.SchElem(-1, &r, 0, 0xFFFFFFFF), 1);
  EXPECT_EQ(gs.GetSchElemCount(), 0);
}

// What the drawing's display mask hides on screen is not found either: its
// node kinds as well as its words.
TEST(SchShape, NodesTheDisplayMaskHidesAreNotFound) {
  struct Case {
    const char* what;
    void (*narrow)(CRoElemMask* m);
    size_t found;
  };
  const Case cases[] = {
      {"open", [](CRoElemMask*) {}, 2},
      {"groups off", [](CRoElemMask* m) { m->SetNodeGrpOFF(0); }, 1},
      {"the pen off", [](CRoElemMask* m) { m->SetPenOFF(1, 0); }, 0},
  };
  for (const Case& c : cases) {
    Drawing d;
    DWORD group = 0;
    ASSERT_GT(d.set->WriteNodeBegin(d.no, 0, "BaseModule::Group::Grp", 0, &group), 0);
    d.Line(10, 10, 20, 10);
    d.set->NodeEnd(d.no, -1);
    d.Line(10, 30, 20, 30);
    c.narrow(d.fig.GetFigInt()->GetElemMask());
    CRoSch sch(&d.fig, -1);
    sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY);
    const DRect r{0, 0, 50, 50};
    sch.SchElem(-1, &r, 0, 0xFFFFFFFF);
    EXPECT_EQ(size_t(sch.GetSchElemCount()), c.found) << c.what;
  }
}

// A search that keeps the display mask between searches finds what a fresh
// one finds, and takes the mask again for another drawing.
TEST(SchShape, AKeptDisplayMaskFollowsTheDrawingSearched) {
  Drawing open, penOff;
  for (Drawing* d : {&open, &penOff}) {
    d->Line(10, 10, 20, 10);
    d->Line(10, 30, 20, 30);
  }
  penOff.fig.GetFigInt()->GetElemMask()->SetPenOFF(1, 0);
  struct Case {
    Drawing* d;
    int found;
  };
  const Case cases[] = {{&open, 2}, {&penOff, 0}, {&penOff, 0}, {&open, 2}, {&open, 2}};
  CRoSch kept(&open.fig, -1);
  kept.KeepDrawMask(1);
  for (const Case& c : cases) {
    CRoSch fresh(&c.d->fig, -1);
    for (CRoSch* sch : {&kept, &fresh}) {
      sch->SetFig(&c.d->fig);
      sch->ResetSchElem();
      sch->SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY);
      const DtLine across{{15, 0}, {15, 40}};
      sch->SchElem(-1, &across, 0.5, 0xFFFFFFFF);
      EXPECT_EQ(sch->GetSchElemCount(), c.found) << (sch == &kept ? "kept" : "fresh");
    }
  }
}

TEST(SchShape, RecordSearchOfAZeroLengthSegmentIsAPointSearch) {
  Drawing d;
  const DWORD l = d.Line(10, 10, 20, 10);
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY);
  DtbRecord rec{};
  rec.etype = DTB_ETYPE_LINE;
  rec.kind.line.line = DtLine{{15, 10.2}, {15, 10.2}};
  ASSERT_EQ(sch.SchElem(-1, &rec, 0.5, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{l}));
  rec.etype = DTB_ETYPE_POINT;
  EXPECT_EQ(sch.SchElem(-1, &rec, 0.5, 0xFFFFFFFF), 0);
  // An elliptic arc of large radii whose length is below the tolerance is
  // searched as its start point (15, 10.2), which lies near the line.
  sch.ResetSchElem();
  rec.etype = DTB_ETYPE_ELLIPSE;
  rec.kind.ellipse.ellipse = DtEllipse{{15, 5}, 4, 5.2, 0, 90, 90 + 1e-8, 0};
  ASSERT_EQ(sch.SchElem(-1, &rec, 0.5, 0xFFFFFFFF), 1);
  EXPECT_EQ(Hits(sch), (std::vector<DWORD>{l}));
}

// The box an infinite-line search hands on: a band round a horizontal or
// vertical line, widened like every other shape's box by the distance and the
// tolerance; unbounded in the other direction and for a slanted line.
TEST(SchShape, InfiniteLineBoxIsWidenedByTheDistance) {
  Drawing d;
  const DWORD across = d.Line(15, 0, 15, 30);
  const double dist = 0.5, grow = 2 * dist + roCalErrDistGet();
  struct Case {
    double angle;
    bool bandY, bandX;
  };
  for (const Case& c : {Case{0, true, false}, Case{180, true, false}, Case{90, false, true}, Case{270, false, true},
                        Case{45, false, false}}) {
    SCOPED_TRACE(c.angle);
    CRoSch sch(&d.fig, -1);
    sch.SetMode(0, SCHMODE_ENTRY);
    const StLine line{{10, 12}, c.angle};
    ASSERT_EQ(sch.SchElem(-1, &line, dist, 0xFFFFFFFF), 1);
    const DRect b = CRoSch::Running().box;
    if (c.bandY) {
      EXPECT_NEAR(b.minY, 12 - grow, kTol);
      EXPECT_NEAR(b.maxY, 12 + grow, kTol);
    } else {
      EXPECT_LT(b.minY, -1e300);
      EXPECT_GT(b.maxY, 1e300);
    }
    if (c.bandX) {
      EXPECT_NEAR(b.minX, 10 - grow, kTol);
      EXPECT_NEAR(b.maxX, 10 + grow, kTol);
    } else {
      EXPECT_LT(b.minX, -1e300);
      EXPECT_GT(b.maxX, 1e300);
    }
    // The ray from (10, 12) at 0 or 45 degrees meets the vertical line.
    const bool meets = c.angle == 0 || c.angle == 45;
    EXPECT_EQ(Hits(sch), meets ? std::vector<DWORD>{across} : std::vector<DWORD>{});
  }
}

TEST(SchShape, NoLayerTableNoSearch) {
  Drawing d;
  d.Line(10, 10, 20, 10);
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  d.fig.SetLayerCtrl(nullptr);
  CRoSch sch(&d.fig, -1);
  const DPoint p{15, 10};
  EXPECT_EQ(sch.SchElem(-1, &p, 1, 50), 0);
  EXPECT_EQ(sch.GetSchElemCount(), 0);
  d.fig.SetLayerCtrl(layers);
}

using SchFile = brask_test::ScratchDir;

TEST(SchPick, SamePickAfterSaveAndLoad) {
  brask_test::ScratchDir dir("sch");
  ASSERT_TRUE(dir.ok());
  Drawing d;
  d.Line(0, 50, 100, 50);
  d.Line(50, 0, 50, 100);
  d.Arc(50, 50, 10, 0, 360, DTARC_FULL);
  d.Line(60, 60, 80, 60);
  const DWORD kinds = SCHPOINT_TIP | SCHPOINT_CROSS | SCHPOINT_CENTER | SCHPOINT_POLE | SCHPOINT_MIDDLE |
                      SCHPOINT_NEAR | SCHPOINT_CORNER;
  struct Result {
    std::vector<DWORD> hits;
    std::vector<Snap> pts;
  };
  auto run = [&](CRoFig& fig) {
    CRoSch sch(&fig, -1);
    Result r;
    for (const DPoint& p : {DPoint{59.7, 50.4}, DPoint{50.2, 49.9}, DPoint{60.1, 60.2}}) {
      Pick(sch, p.x, p.y, 2, kinds);
      const std::vector<DWORD> h = Hits(sch);
      const std::vector<Snap> s = Points(sch);
      r.hits.insert(r.hits.end(), h.begin(), h.end());
      r.pts.insert(r.pts.end(), s.begin(), s.end());
    }
    return r;
  };
  const Result before = run(d.fig);
  ASSERT_FALSE(before.pts.empty());
  EXPECT_EQ(before.pts[0].kind, SCHPOINT_CROSS) << "the circle crosses the line at (60, 50)";
  const std::string path = dir.Path("pick.zpw");
  ASSERT_EQ(d.fig.Save(path.c_str(), 0, nullptr), 1);
  CRoFig back;
  ASSERT_EQ(back.Load(path.c_str(), 0, 1), 1);
  const Result after = run(back);
  EXPECT_EQ(after.hits, before.hits);
  ASSERT_EQ(after.pts.size(), before.pts.size());
  for (size_t i = 0; i < before.pts.size(); ++i) {
    EXPECT_EQ(after.pts[i].kind, before.pts[i].kind) << i;
    EXPECT_DOUBLE_EQ(after.pts[i].x, before.pts[i].x) << i;
    EXPECT_DOUBLE_EQ(after.pts[i].y, before.pts[i].y) << i;
  }
}

}  // namespace sch_pick_test

namespace sch_pick_test {

// A pick on a layer drawn at half scale: the pick point and the snap points
// are in the layer's units, the pick distance in drawing units; the records
// lie in other cells of the drawing than the pick's scaled box.
TEST(SchPick, SnapOnAScaledLayerWorksInTheLayersUnits) {
  Drawing d;
  d.fig.GetLayerCtrl()->GetLayer(0)->SetScale(1, 2, 1, 2);
  const DWORD a = d.Line(70, 90, 90, 90);
  const DWORD b = d.Line(90, 70, 90, 90);
  d.Point(5, 5);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 90.6, 90.4, 0.5, SCHPOINT_TIP | SCHPOINT_CROSS);
  EXPECT_EQ(sch.GetLayScale().x, 0.5);
  std::vector<DWORD> hits = Hits(sch);
  std::sort(hits.begin(), hits.end());
  EXPECT_EQ(hits, (std::vector<DWORD>{a, b}));
  const std::vector<Snap> snaps = Snaps(sch);
  ASSERT_FALSE(snaps.empty());
  EXPECT_NEAR(snaps[0].x, 90, kTol);
  EXPECT_NEAR(snaps[0].y, 90, kTol);
  // 0.6 layer units off is 0.3 drawing units: within 0.5, but 1.2 layer
  // units (0.6 drawing units) is not.
  Pick(sch, 91.2, 90, 0.5, SCHPOINT_TIP);
  EXPECT_TRUE(Hits(sch).empty());
  // The unscaled position of the records finds nothing.
  Pick(sch, 45, 45, 0.5, SCHPOINT_TIP);
  EXPECT_TRUE(Hits(sch).empty());
}

}  // namespace sch_pick_test

namespace sch_pick_test {

// The drawing's own points and the end points of a store shown moved by
// (50, 0) whose layer is drawn at twice its size. A snap point is kept in
// the coordinates of its store's layer, so that its store's placement with
// the layer's scale brings it back to where it is drawn; the pick goes in
// as the navigation hands it over (the drawing point taken back through the
// store's placement, or divided by the layer's scale over every store).
TEST(SchPick, SnapPointsOfAPlacedStoreOnAScaledLayerLieWhereTheyAreDrawn) {
  Drawing d;
  d.SetDisplayFlags(DRAWINFO_FRAME | DRAWINFO_ORIGIN | DRAWINFO_GRID);
  d.fig.GetLayerCtrl()->GetLayer(0)->SetScale(2, 1, 2, 1);
  const DPoint scale{2, 2};
  const int moved = d.set->Create("MOVED");
  ASSERT_GE(moved, 0);
  d.set->GetPtr(moved)->GetArrangeParam()->Pos = DPoint{50, 0};
  const CRoArrangeParam place(*d.set->GetPtr(moved)->GetArrangeParam());
  const DtLine own{{0, 0}, {20, 0}};  // drawn from (50, 0) to (90, 0)
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DWORD line = static_cast<DWORD>(d.set->Write(moved, 0, &own, &ink));
  ASSERT_GT(line, 0u);
  d.fig.GetViewCtrl()->Add(nullptr, 0);
  const struct {
    const char* name;
    DPoint pick;  // in the drawing
    DWORD kinds;
    int ownStore;  // searched through its own store, else as the active store
    int kind;
    DPoint drawn;  // where the offered point is drawn
    double dist;   // from the pick, in the drawing
  } cases[] = {
      {"origin", {0.3, 0.2}, SCHPOINT_ORIGIN, 1, SCHPOINT_ORIGIN, {0, 0}, std::hypot(0.3, 0.2)},
      {"origin, active store", {0.3, 0.2}, SCHPOINT_ORIGIN, 0, SCHPOINT_ORIGIN, {0, 0}, std::hypot(0.3, 0.2)},
      {"frame corner", {99.6, 99.5}, SCHPOINT_FRAME, 1, SCHPOINT_FRAME, {100, 100}, std::hypot(0.4, 0.5)},
      {"grid", {19.7, 30.2}, SCHPOINT_GRID, 1, SCHPOINT_GRID, {20, 30}, std::hypot(0.3, 0.2)},
      {"grid, active store", {19.7, 30.2}, SCHPOINT_GRID, 0, SCHPOINT_GRID, {20, 30}, std::hypot(0.3, 0.2)},
      {"end point", {89.8, 0.2}, SCHPOINT_TIP, 1, SCHPOINT_TIP, {90, 0}, std::hypot(0.2, 0.2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(d.set->SetActiveDtbNo(c.ownStore ? d.no : moved) >= 0, true);
    CRoSch sch(&d.fig, c.ownStore ? moved : -1);
    sch.SetView(0);
    sch.SetMode(0, SCHMODE_ENTRY | c.kinds);
    DPoint p = c.pick;
    place.Translate(&p, &scale, 1);
    ASSERT_EQ(sch.SchElem(-1, &p, 1, 50), 1);
    SchPoint first{};
    if (sch.GetSchPoint(0, &first) != 1) {
      ADD_FAILURE() << "no point offered";
      continue;
    }
    EXPECT_EQ(first.nKind, c.kind);
    EXPECT_EQ(sch.GetSchPointDtbNo(&first), moved);
    DPoint shown = first.pt;
    place.Translate(&shown, &scale, 0);
    EXPECT_NEAR(shown.x, c.drawn.x, 1e-9);
    EXPECT_NEAR(shown.y, c.drawn.y, 1e-9);
    EXPECT_NEAR(first.dDist, c.dist, 1e-9);
  }
  // Over every store the end point keeps its store's coordinates and is
  // measured where it is drawn.
  d.set->SetActiveDtbNo(d.no);
  CRoSch all(&d.fig, -1);
  all.SetMode(0, SCHMODE_ENTRY | SCHMODE_ALLDTB | SCHPOINT_TIP);
  const DPoint pick{89.8 / 2, 0.2 / 2};
  ASSERT_EQ(all.SchElem(-1, &pick, 1, 50), 1);
  SchPoint tip{};
  ASSERT_EQ(all.GetSchPoint(0, &tip), 1);
  EXPECT_EQ(tip.nKind, SCHPOINT_TIP);
  EXPECT_EQ(tip.elem1.dwElemNo, line);
  EXPECT_NEAR(tip.pt.x, 20, 1e-9);
  EXPECT_NEAR(tip.pt.y, 0, 1e-9);
  EXPECT_NEAR(tip.dDist, std::hypot(0.2, 0.2), 1e-9);
}

}  // namespace sch_pick_test

namespace sch_pick_test {

// The snap points of a pick are told apart with the drawing's own tolerance
// (here 0.01, the process's being finer): an end point 0.005 from the origin
// is the origin, which outranks it. The process's tolerance is back after.
TEST(SchPick, SnapPointsAreReconciledWithTheDrawingsTolerance) {
  Drawing d;
  d.SetDisplayFlags(DRAWINFO_ORIGIN);
  ASSERT_EQ(d.fig.GetFigInt()->SetErrorDistCol(2), 1);
  const double process = roCalErrDistGet();
  ASSERT_LT(process, d.fig.GetFigInt()->GetErrorDist());
  d.Point(0.005, 0);
  CRoSch sch(&d.fig, -1);
  Pick(sch, 0.0025, 0, 1, SCHPOINT_ORIGIN | SCHPOINT_TIP);
  const std::vector<Snap> pts = Snaps(sch);
  ASSERT_EQ(pts.size(), 1u);
  EXPECT_EQ(pts[0].kind, SCHPOINT_ORIGIN);
  EXPECT_EQ(roCalErrDistGet(), process);
}

}  // namespace sch_pick_test
