// Tests kernel/search/RoSchDist.cpp.
// Distance tests of curves: searches along an arc and an ellipse, picks on
// an ellipse, the polygon's crossing relation and a character's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "elements/RoElemArray.h"
#include "search/RoSch.h"

namespace sch_dist_test {

constexpr double kPi = 3.14159265358979323846;

struct Curves {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr attr{1, 0, 0, 0, 0, 0};
  Curves() {
    const DRect area{-100, -100, 100, 100};
    fig.GetFigInt()->SetArea(&area, 1);
  }
  DWORD Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    return static_cast<DWORD>(set->Write(no, 0, &l, &attr));
  }
  DWORD Ellipse(const DtEllipse& e) { return static_cast<DWORD>(set->Write(no, 0, &e, &attr)); }
};

struct Hit {
  DWORD no;
  double dist;
};

std::vector<Hit> Sorted(CRoSch& sch) {
  sch.SortSchElemDist();
  std::vector<Hit> v;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElem e{};
    sch.GetSchElem(i, &e);
    v.push_back(Hit{e.dwElemNo, e.dDist});
  }
  return v;
}

TEST(SchDist, ArcAndEllipseFencesMeasureAlongTheCurve) {
  Curves c;
  const DWORD diag = c.Line(5, 5, 15, 15);      // crosses the arc at 45 degrees
  const DWORD steep = c.Line(-5, 5, -15, 15);   // crosses at 135 degrees
  c.Line(50, 50, 60, 60);                       // far from both
  CRoSch sch(&c.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY);
  const DtArc arc{{0, 0}, 10, 0, 180, 0};
  ASSERT_EQ(sch.SchElem(-1, &arc, 0.1, 0xFFFFFFFF), 1);
  std::vector<Hit> hits = Sorted(sch);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].no, diag);
  EXPECT_NEAR(hits[0].dist, 10 * 2 * kPi * 45 / 360, 1e-6);
  EXPECT_EQ(hits[1].no, steep);
  EXPECT_NEAR(hits[1].dist, 10 * 2 * kPi * 135 / 360, 1e-6);

  // Clockwise: counted from the end angle.
  sch.ResetSchElem();
  const DtArc cw{{0, 0}, 10, 180, 0, DTARC_CW};
  ASSERT_EQ(sch.SchElem(-1, &cw, 0.1, 0xFFFFFFFF), 1);
  hits = Sorted(sch);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].no, diag);

  // The upper half of an ellipse crosses the vertical line x = 0 at (0, 5).
  Curves e;
  const DWORD up = e.Line(0, 0, 0, 20);
  e.Line(30, 0, 30, 20);
  CRoSch es(&e.fig, -1);
  es.SetMode(0, SCHMODE_ENTRY);
  const DtEllipse half{{0, 0}, 10, 5, 0, 0, 180, 0};
  ASSERT_EQ(es.SchElem(-1, &half, 0.1, 0xFFFFFFFF), 1);
  hits = Sorted(es);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].no, up);
  EXPECT_NEAR(hits[0].dist, 7.5 * 2 * kPi * 90 / 360, 1e-6);
}

TEST(SchDist, PicksOnAnEllipse) {
  Curves c;
  const DWORD full = c.Ellipse(DtEllipse{{0, 0}, 10, 5, 30, 0, 360, DTARC_FULL});
  CRoSch sch(&c.fig, -1);
  // The end of the major axis, rotated by 30 degrees, picked 0.3 outside.
  const double x = 10.3 * std::cos(kPi / 6), y = 10.3 * std::sin(kPi / 6);
  sch.SetMode(0, SCHMODE_ENTRY | SCHPOINT_POLE | SCHPOINT_CENTER);
  const DPoint p{x, y};
  ASSERT_EQ(sch.SchElem(-1, &p, 0.5, 50), 1);
  std::vector<Hit> hits = Sorted(sch);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].no, full);
  EXPECT_NEAR(hits[0].dist, 0.3, 1e-6);
  SchPoint first{};
  ASSERT_EQ(sch.GetSchPoint(0, &first), 1);
  EXPECT_EQ(first.nKind, SCHPOINT_POLE);
  EXPECT_NEAR(first.pt.x, 10 * std::cos(kPi / 6), 1e-6);
  EXPECT_NEAR(first.pt.y, 10 * std::sin(kPi / 6), 1e-6);

  // Inside the ellipse but away from the curve: missed.
  sch.ResetSchElem();
  sch.ResetSchPointElem();
  sch.ResetSchPoint();
  const DPoint in{1, 0};
  ASSERT_EQ(sch.SchElem(-1, &in, 0.5, 50), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 0);
}

// A point exactly at the centre lies the radius away from every point of the
// arc: a radius within the pick distance is a hit, with the centre to snap to.
TEST(SchDist, ArcPickedAtItsCentre) {
  struct Case {
    const char* name;
    DtArc arc;
    double tolerance;
    bool hit;
  };
  const Case cases[] = {
      {"a circle", {{3, 4}, 5, 0, 360, DTARC_FULL}, 8, true},
      {"a half circle", {{3, 4}, 5, 0, 180, 0}, 8, true},
      {"a circle wider than the pick distance", {{3, 4}, 5, 0, 360, DTARC_FULL}, 4, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Curves c;
    const DWORD no = static_cast<DWORD>(c.set->Write(c.no, 0, &k.arc, &c.attr));
    CRoSch sch(&c.fig, -1);
    sch.SetMode(0, SCHMODE_ENTRY | SCHPOINT_CENTER);
    const DPoint p = k.arc.center;
    ASSERT_EQ(sch.SchElem(-1, &p, k.tolerance, 50), 1);
    const std::vector<Hit> hits = Sorted(sch);
    if (!k.hit) {
      EXPECT_TRUE(hits.empty());
      continue;
    }
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].no, no);
    EXPECT_NEAR(hits[0].dist, 5, 1e-9);
    int centres = 0;
    for (int i = 0; i < sch.GetSchPointCount(); ++i) {
      SchPoint sp{};
      ASSERT_EQ(sch.GetSchPoint(i, &sp), 1);
      if (sp.nKind != SCHPOINT_CENTER) continue;
      ++centres;
      EXPECT_NEAR(sp.pt.x, 3, 1e-12);
      EXPECT_NEAR(sp.pt.y, 4, 1e-12);
    }
    EXPECT_EQ(centres, 1);
  }
}

TEST(SchDist, PolygonAreaRelations) {
  Curves c;
  const DWORD inside = c.Line(1, 1, 5, 5);
  const DWORD across = c.Line(5, 5, 50, 5);
  const DWORD outside = c.Line(50, 50, 60, 60);
  CRoSch sch(&c.fig, -1);
  sch.SetPolygonAreaCheck(1);
  const DPoint square[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  DtPolyLine poly{4, const_cast<DPoint*>(square), DTPOLY_CLOSED};
  const struct {
    DWORD mode;
    std::vector<DWORD> hits;
  } cases[] = {{SCHMODE_INSIDE, {inside}},
               {SCHMODE_OUTSIDE, {outside}},
               {SCHMODE_CROSS, {across}},
               {SCHMODE_INSIDE | SCHMODE_CROSS, {inside, across}}};
  for (const auto& k : cases) {
    sch.ResetSchElem();
    sch.SetMode(0, SCHMODE_ENTRY | k.mode);
    ASSERT_EQ(sch.SchElem(-1, &poly, 0, 0xFFFFFFFF), 1);
    std::vector<DWORD> got;
    for (const Hit& h : Sorted(sch)) got.push_back(h.no);
    EXPECT_EQ(got, k.hits) << std::hex << k.mode;
  }
  // A crossing is hit at the distance of its kind: one crossing with the
  // start inside (the element leaves the area) gives 3.
  sch.ResetSchElem();
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_CROSS);
  ASSERT_EQ(sch.SchElem(-1, &poly, 0, 0xFFFFFFFF), 1);
  SchElem e{};
  ASSERT_EQ(sch.GetSchElem(0, &e), 1);
  EXPECT_EQ(e.dDist, 3);
}

// With 0x800000 and the crossing bit an arc whose centre lies inside is taken
// by the inside bit, though the arc runs wholly outside; the rectangle, the
// circle and the element chain judge it alike.
TEST(SchDist, AnArcIsJudgedByItsCentreInEveryAreaSearch) {
  Curves c;
  const DtArc arc{{10, 10}, 30, 0, 90, 0};
  const DWORD a = static_cast<DWORD>(c.set->Write(c.no, 0, &arc, &c.attr));
  const DWORD line = c.Line(5, 5, 8, 8);
  CRoSch sch(&c.fig, -1);
  const DRect rect{0, 0, 20, 20};
  const DtCircle circle{{10, 10}, 10};
  CRoElemArray chain;
  chain.AddDt(&rect);
  ASSERT_EQ(chain.CheckClose(0), 1);
  const struct {
    const char* shape;
    DWORD mode;
    std::vector<DWORD> hits;
  } cases[] = {
      {"rectangle", SCHMODE_CENTERHIT, {a, line}},
      {"rectangle", 0, {line}},
      {"circle", SCHMODE_CENTERHIT, {a, line}},
      {"circle", 0, {line}},
      {"chain", SCHMODE_CENTERHIT, {a, line}},
      {"chain", 0, {line}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.shape) + (k.mode ? " by the centre" : ""));
    sch.ResetSchElem();
    sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_INSIDE | SCHMODE_CROSS | k.mode);
    const std::string shape = k.shape;
    if (shape == "rectangle")
      ASSERT_EQ(sch.SchElem(-1, &rect, 0, 0xFFFFFFFF), 1);
    else if (shape == "circle")
      ASSERT_EQ(sch.SchElem(-1, &circle, 0, 0xFFFFFFFF), 1);
    else
      ASSERT_EQ(sch.SchElem(-1, &chain, 0, 0xFFFFFFFF), 1);
    std::vector<DWORD> got;
    for (int i = 0; i < sch.GetSchElemCount(); ++i) {
      SchElem e{};
      sch.GetSchElem(i, &e);
      got.push_back(e.dwElemNo);
    }
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, k.hits);
  }
}

// A polyline search without the area flag is a fence: a record is hit where
// a segment crosses it, at the length along the search polyline; the
// polyline record with the search's own points is missed.
TEST(SchDist, PolylineFenceAndThePolylineItself) {
  Curves c;
  const DPoint pts[] = {{0, 0}, {10, 0}, {10, 10}};
  DtPolyLine poly{3, const_cast<DPoint*>(pts), 0};
  const DWORD self = static_cast<DWORD>(c.set->Write(c.no, 0, &poly, &c.attr));
  const DWORD first = c.Line(4, -2, 4, 2);    // crosses the first segment at 4
  const DWORD second = c.Line(8, 6, 12, 6);   // crosses the second at 10 + 6
  c.Line(20, 20, 30, 30);                      // apart
  CRoSch sch(&c.fig, -1);
  sch.SetPolygonAreaCheck(0);
  sch.SetMode(0, SCHMODE_ENTRY);
  ASSERT_EQ(sch.SchElem(-1, &poly, 0, 0xFFFFFFFF), 1);
  const std::vector<Hit> hits = Sorted(sch);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].no, first);
  EXPECT_NEAR(hits[0].dist, 4, 1e-9);
  EXPECT_EQ(hits[1].no, second);
  EXPECT_NEAR(hits[1].dist, 16, 1e-9);
  for (const Hit& h : hits) EXPECT_NE(h.no, self);
}

TEST(SchDist, CharacterIsPickedInsideItsFrame) {
  Curves c;
  const ChrInfo info{5, 5, 0, 0, 0, 0, ChrAttr{1, 0, 0, 0, 0, 0, 0}};
  const DPoint pos{10, 10};
  const DWORD text = static_cast<DWORD>(c.set->Write(c.no, 0, &pos, &info, "ABCD"));
  CRoSch sch(&c.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY);
  const DPoint in{12, 12};
  ASSERT_EQ(sch.SchElem(-1, &in, 0.1, 50), 1);
  ASSERT_EQ(sch.GetSchElemCount(), 1);
  SchElem e{};
  sch.GetSchElem(0, &e);
  EXPECT_EQ(e.dwElemNo, text);
  EXPECT_EQ(e.dDist, 0);
  sch.ResetSchElem();
  const DPoint below{12, 8};
  ASSERT_EQ(sch.SchElem(-1, &below, 0.1, 50), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 0);
  // An infinite line never reaches a character.
  sch.ResetSchElem();
  const StLine through{{0, 12}, 0};
  ASSERT_EQ(sch.SchElem(-1, &through, 0.1, 0xFFFFFFFF), 1);
  EXPECT_EQ(sch.GetSchElemCount(), 0);
}

}  // namespace sch_dist_test
