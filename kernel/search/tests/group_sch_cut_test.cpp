// Tests kernel/search/RoGroupSchCut.cpp.
// Cut selections of a rectangle, a polygon and a circle: the pieces that
// enter the selection, their tips and their links; nodes and records that
// are taken whole; the drawing itself stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "group_sch_fixture.h"

namespace group_sch_cut_test {

using group_sch_fixture::Drawing;
using group_sch_fixture::Records;

class CGroupSchCutDimProc : public CRoEntityProc {
  DECLARE_DYNCREATE(CGroupSchCutDimProc)
};
IMPLEMENT_DYNCREATE(CGroupSchCutDimProc, CRoEntityProc)

constexpr double kTol = 1e-9;
const DRect kRect{0, 0, 10, 10};

// One selection entry described: kind, end points or centre, and tips.
struct Got {
  int etype;
  DPoint a, b;
  int tips, tipe;
  int count;  // polyline points
  DWORD source;
};

std::vector<Got> Describe(const CRoGroupSch& g, bool topOnly = true) {
  std::vector<Got> v;
  for (const CRoDtbRecord& r : Records(g)) {
    if (topOnly && r.GetLevel() > 0) continue;
    Got e{r.GetEtype(), {}, {}, r.GetTips(), r.GetTipe(), 0, 0};
    r.GetTipPoint(&e.a, &e.b);
    if (r.IsPolyLineType()) e.count = r.GetPolyLineCount();
    int address = 0;
    g.GetSelDtb()->GetBaseLink(int(r.GetElemNo()), nullptr, nullptr, &address, nullptr);
    e.source = DWORD(address);
    v.push_back(e);
  }
  return v;
}

bool Near(DPoint p, double x, double y) { return std::fabs(p.x - x) < 1e-7 && std::fabs(p.y - y) < 1e-7; }

int RectCut(Drawing& d, CRoGroupSch& g, bool outside, const DRect& r = kRect, int layer = -1) {
  CRoSch sch;
  sch.SetMode(0, SCHMODE_TOPONLY | (outside ? SCHMODE_OUTSIDE : SCHMODE_INSIDE));
  return g.SchRectCut(&sch, &d.fig, layer, &r, 0);
}

TEST(GroupSchCut, LinesCrossingOnceAndTwice) {
  Drawing d;
  const DWORD once = d.Line("once", {5, 5}, {15, 5}, 0, 3, 4);
  const DWORD twice = d.Line("twice", {-5, 2}, {15, 2}, 0, 3, 4);
  const DWORD in = d.Line("in", {2, 8}, {4, 8}, 0, 3, 4);
  d.Line("out", {20, 20}, {30, 20});
  const std::vector<uint8_t> before = d.Cells();
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, false), 1);
  const std::vector<Got> got = Describe(g);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_TRUE(Near(got[0].a, 5, 5) && Near(got[0].b, 10, 5));
  EXPECT_EQ(got[0].tips, 3) << "the inside end keeps its tip";
  EXPECT_EQ(got[0].tipe, 0) << "a cut end carries none";
  EXPECT_EQ(got[0].source, once);
  EXPECT_TRUE(Near(got[1].a, 0, 2) && Near(got[1].b, 10, 2));
  EXPECT_EQ(got[1].tips + got[1].tipe, 0);
  EXPECT_EQ(got[1].source, twice);
  EXPECT_TRUE(Near(got[2].a, 2, 8) && Near(got[2].b, 4, 8));
  EXPECT_EQ(got[2].tips * 10 + got[2].tipe, 34) << "whole";
  EXPECT_EQ(got[2].source, in);
  EXPECT_EQ(RectCut(d, g, false), 0) << "a cut starts from an empty selection";
  EXPECT_EQ(d.Cells(), before);
}

TEST(GroupSchCut, KeepOutsideGivesTheOuterParts) {
  Drawing d;
  d.Line("twice", {-5, 2}, {15, 2}, 0, 3, 4);
  d.Line("in", {2, 8}, {4, 8});
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, true), 1);
  const std::vector<Got> got = Describe(g);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_TRUE(Near(got[0].a, -5, 2) && Near(got[0].b, 0, 2));
  EXPECT_EQ(got[0].tips, 3);
  EXPECT_EQ(got[0].tipe, 0);
  EXPECT_TRUE(Near(got[1].a, 10, 2) && Near(got[1].b, 15, 2));
  EXPECT_EQ(got[1].tips, 0);
  EXPECT_EQ(got[1].tipe, 4);
}

TEST(GroupSchCut, CurvesFilledAndMarkedRecords) {
  Drawing d;
  d.Arc("circle", {10, 5}, 2, 0, 360, DTARC_FULL);
  d.Arc("filled", {0, 5}, 2, 0, 360, DTARC_FULL | DTARC_AREA);
  const DWORD marked = d.Line("marked", {5, 7}, {15, 7});
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.no, marked, &r), 0);
  r.ConditionON(0x400000);
  ASSERT_NE(d.set->Update(r), 0);
  d.Poly("filled poly", {{-2, -2}, {2, -2}, {2, 2}}, DTPOLY_AREA | DTPOLY_CLOSED);
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, false), 1);
  const std::vector<CRoDtbRecord> recs = Records(g);
  ASSERT_EQ(recs.size(), 4u);
  DtArc half{};
  ASSERT_TRUE(recs[0].GetDtArc(&half));
  EXPECT_EQ(half.flags & DTARC_FULL, 0) << "the circle was opened";
  DPoint s{}, e{};
  recs[0].GetTipPoint(&s, &e);
  EXPECT_TRUE(Near(s, 10, 7) && Near(e, 10, 3)) << s.x << "," << s.y << " " << e.x << "," << e.y;
  DtArc filled{};
  ASSERT_TRUE(recs[1].GetDtArc(&filled));
  EXPECT_NE(filled.flags & DTARC_FULL, 0) << "filled: whole";
  DtLine l{};
  ASSERT_TRUE(recs[2].GetDtLine(&l));
  EXPECT_TRUE(Near(l.end, 15, 7)) << "bit 22: whole";
  EXPECT_EQ(recs[3].GetPolyLineCount(), 3) << "filled polyline: whole";
}

TEST(GroupSchCut, PolylineVerticesOnTheBorderAndEllipses) {
  Drawing d;
  // Passes the right edge at a vertex: cut there; only touches it: whole.
  const DWORD passes = d.Poly("passes", {{5, 5}, {10, 5}, {15, 5}});
  const DWORD touches = d.Poly("touches", {{5, 6}, {10, 6}, {5, 8}});
  const DtEllipse e{{10, 5}, 3, 2, 0, 0, 360, DTARC_FULL};
  ASSERT_GE(d.set->Write(d.no, 0, &e, &d.ink), 1);
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, false), 1);
  const std::vector<Got> got = Describe(g);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].source, passes);
  ASSERT_EQ(got[0].count, 2);
  EXPECT_TRUE(Near(got[0].a, 5, 5) && Near(got[0].b, 10, 5));
  EXPECT_EQ(got[1].source, touches);
  EXPECT_EQ(got[1].count, 3) << "whole";
  EXPECT_EQ(got[2].etype, DTB_ETYPE_ELLIPSE);
  EXPECT_TRUE(Near(got[2].a, 10, 7) && Near(got[2].b, 10, 3))
      << got[2].a.x << "," << got[2].a.y << " " << got[2].b.x << "," << got[2].b.y;
}

TEST(GroupSchCut, ClosedPolylineBecomesOpen) {
  Drawing d;
  d.Poly("square", {{5, 2}, {15, 2}, {15, 8}, {5, 8}}, DTPOLY_CLOSED);
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, false), 1);
  const std::vector<CRoDtbRecord> recs = Records(g);
  ASSERT_EQ(recs.size(), 1u);
  DtPolyLine pl{};
  ASSERT_TRUE(recs[0].GetDtPolyLine(&pl, nullptr));
  EXPECT_EQ(pl.flags & DTPOLY_CLOSED, 0);
  ASSERT_EQ(pl.count, 4);
  EXPECT_TRUE(Near(pl.points[0], 10, 8));
  EXPECT_TRUE(Near(pl.points[1], 5, 8));
  EXPECT_TRUE(Near(pl.points[2], 5, 2));
  EXPECT_TRUE(Near(pl.points[3], 10, 2));
}

TEST(GroupSchCut, MarkedChildrenOfACrossingNodeAreTakenWholeOnlyWhenTheyMeetTheShape) {
  Drawing d;
  const DWORD grp = d.Node("G", "BaseModule::Group::g",
                           {DtLine{{5, 5}, {15, 5}}, DtLine{{5, 7}, {15, 7}}, DtLine{{20, 20}, {25, 20}}});
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.no, grp, &r), 0);
  for (DWORD a = r.GetLinkChild(), i = 0; a != 0; ++i) {
    CRoDtbRecord c;
    ASSERT_GE(d.set->Read(d.no, a, &c), 0);
    if (i > 0) {
      c.ConditionON(0x400000);
      ASSERT_NE(d.set->Update(c), 0);
    }
    a = c.GetLinkNext();
  }
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, false), 1);
  std::vector<std::pair<DPoint, DPoint>> lines;
  for (const CRoDtbRecord& rec : Records(g)) {
    DtLine l{};
    if (rec.GetDtLine(&l)) lines.push_back({l.start, l.end});
  }
  ASSERT_EQ(lines.size(), 2u) << "the marked child outside the rectangle is left out";
  EXPECT_TRUE(Near(lines[0].first, 5, 5) && Near(lines[0].second, 10, 5)) << "cut";
  EXPECT_TRUE(Near(lines[1].first, 5, 7) && Near(lines[1].second, 15, 7)) << "marked: whole";
}

TEST(GroupSchCut, DimensionsByTheirRelationToTheShape) {
  Drawing d;
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CGroupSchCutDimProc));
  const DWORD crossing = d.Node("crossing", "BaseModule::Dimension::Linear",
                                {DtLine{{5, 5}, {15, 5}}, DtLine{{2, 1}, {3, 1}}}, 0, "CGroupSchCutDimProc");
  const DWORD inside =
      d.Node("inside", "BaseModule::Dimension::Linear", {DtLine{{2, 3}, {4, 3}}}, 0, "CGroupSchCutDimProc");
  d.Node("outside", "BaseModule::Dimension::Linear", {DtLine{{20, 5}, {30, 5}}}, 0, "CGroupSchCutDimProc");
  const std::vector<uint8_t> before = d.Cells();
  CRoGroupSch g;
  ASSERT_EQ(RectCut(d, g, false), 1);
  const std::vector<CRoDtbRecord> recs = Records(g);
  std::vector<std::string> nodes;
  int lines = 0;
  for (const CRoDtbRecord& r : recs) {
    if (r.IsNodeType()) nodes.push_back(r.GetDtNode());
    if (r.IsLineType() && r.GetLevel() == 1) ++lines;
  }
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0], "BaseModule::Dimension::UnKnown");
  EXPECT_EQ(recs[0].GetCondition(), 0u);
  EXPECT_EQ(nodes[1], "BaseModule::Dimension::Linear") << "inside: whole";
  EXPECT_EQ(lines, 3) << "the cut piece and the two whole children";
  int address = 0;
  g.GetSelDtb()->GetBaseLink(int(recs[0].GetElemNo()), nullptr, nullptr, &address, nullptr);
  EXPECT_EQ(DWORD(address), crossing);
  DtLine piece{};
  ASSERT_TRUE(recs[1].GetDtLine(&piece));
  EXPECT_EQ(recs[1].GetLevel(), 1);
  EXPECT_TRUE(Near(piece.end, 10, 5));
  (void)inside;
  EXPECT_EQ(d.Cells(), before);
}

// Keeping what lies outside: against a rectangle a dimension is judged by its
// bounding rectangle, so one whose parts lie on both sides of the rectangle
// crosses it and is stripped (its parts, each outside, are kept); a polygon
// judges it by its parts, all outside, and takes it whole.
TEST(GroupSchCut, ADimensionAgainstARectangleByItsBounds) {
  CRoEntityProcRuntime proc(RUNTIME_CLASS(CGroupSchCutDimProc));
  for (const bool polygon : {false, true}) {
    SCOPED_TRACE(polygon ? "polygon" : "rectangle");
    Drawing d;
    d.Node("around", "BaseModule::Dimension::Linear", {DtLine{{-10, 5}, {-2, 5}}, DtLine{{12, 5}, {20, 5}}}, 0,
           "CGroupSchCutDimProc");
    CRoGroupSch g;
    if (polygon) {
      const DPoint pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
      DtPolyLine square{4, const_cast<DPoint*>(pts), DTPOLY_CLOSED};
      CRoSch sch;
      sch.SetMode(0, SCHMODE_TOPONLY | SCHMODE_OUTSIDE);
      ASSERT_EQ(g.SchPolygonCut(&sch, &d.fig, -1, &square, 0), 1);
    } else {
      ASSERT_EQ(RectCut(d, g, true), 1);
    }
    const std::vector<CRoDtbRecord> recs = Records(g);
    ASSERT_EQ(recs.size(), 3u);
    EXPECT_EQ(std::string(recs[0].GetDtNode()),
              polygon ? "BaseModule::Dimension::Linear" : "BaseModule::Dimension::UnKnown");
    EXPECT_TRUE(recs[1].IsLineType());
    EXPECT_TRUE(recs[2].IsLineType());
  }
}

TEST(GroupSchCut, BorderPointsAndOtherShapes) {
  Drawing d;
  const DWORD top = d.Line("on the top", {-5, 10}, {5, 10});
  CRoDtbRecord rec(DTB_LOOP_FULL);
  ASSERT_GE(d.set->Read(d.no, top, &rec), 0);
  std::vector<DPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const DtPolyLine poly{4, square.data(), DTPOLY_CLOSED};
  {
    CRoGroupSch g;
    CRoWorkDtb target;
    ASSERT_GE(target.Open(&d.fig), 0);
    EXPECT_EQ(g.CutElemWrite(&kRect, rec, &target, 0), 1);
    ASSERT_EQ(target.GetCount(), 1) << "the rectangle's border is inside";
    CRoDtbRecord piece(DTB_LOOP_FULL);
    ASSERT_GE(target.Read(1, &piece, nullptr, nullptr, nullptr, nullptr), 0);
    DtLine l{};
    piece.GetDtLine(&l);
    EXPECT_TRUE(Near(l.start, 0, 10) && Near(l.end, 5, 10));
    CRoWorkDtb none;
    ASSERT_GE(none.Open(&d.fig), 0);
    EXPECT_EQ(g.CutElemWrite(&poly, rec, &none, 0), 1);
    EXPECT_EQ(none.GetCount(), 0) << "the polygon's border is not inside";
  }
  {
    CRoGroupSch g;
    CRoSch sch;
    sch.SetMode(0, SCHMODE_TOPONLY | SCHMODE_INSIDE);
    std::vector<DPoint> bow{{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    const DtPolyLine crossed{4, bow.data(), DTPOLY_CLOSED};
    EXPECT_EQ(g.SchPolygonCut(&sch, &d.fig, -1, &crossed, 0), 0) << "self-crossing";
    const DtPolyLine open{4, square.data(), 0};
    EXPECT_EQ(g.SchPolygonCut(&sch, &d.fig, -1, &open, 0), 0) << "not closed";
    d.Line("across", {-5, 5}, {15, 5}, 0, 1, 2);
    ASSERT_EQ(g.SchPolygonCut(&sch, &d.fig, -1, &poly, 0), 1);
    const std::vector<Got> got = Describe(g);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(Near(got[0].a, 0, 5) && Near(got[0].b, 10, 5));
  }
  {
    const DRect thin{0, 0, 10, 5e-7};
    CRoGroupSch g;
    EXPECT_EQ(RectCut(d, g, false, thin), 0) << "degenerate rectangle";
    EXPECT_EQ(g.GetCount(), 0);
  }
}

TEST(GroupSchCut, CircleCut) {
  Drawing d;
  d.Line("through", {-10, 0}, {10, 0}, 0, 1, 2);
  CRoGroupSch g;
  CRoSch sch;
  sch.SetMode(0, SCHMODE_TOPONLY | SCHMODE_INSIDE);
  const DtCircle c{{0, 0}, 5};
  ASSERT_EQ(g.SchCircleCut(&sch, &d.fig, -1, &c, 0), 1);
  const std::vector<Got> got = Describe(g);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(Near(got[0].a, -5, 0) && Near(got[0].b, 5, 0));
  EXPECT_EQ(got[0].tips + got[0].tipe, 0);
}

TEST(GroupSchCut, ElementsOnAScaledLayerAreCutInTheirOwnUnits) {
  // The layer named, or the active layer for -1.
  for (const int callLayer : {1, -1}) {
    SCOPED_TRACE(callLayer);
    Drawing d;
    d.AddLayer(1, 2);
    ASSERT_EQ(d.fig.GetLayerCtrl()->SetActive(1), 1);
    // The rectangle of layer 1 (scale 2) reaches 5 drawing units: 2.5 units of
    // layer 1, 5 units of a record on layer 1 that its layer does not scale.
    d.Line("scaled", {1, 1}, {4, 1}, 1);
    CRoDtbRecord plain;
    const DtLine l{{1, 2}, {8, 2}};
    plain.SetDtLine(&l);
    plain.SetLineAttr(&d.ink);
    plain.SetLayNo(1);
    plain.ConditionON(DTB_COND_NOLAYSCALE);
    ASSERT_GE(d.set->Write(d.no, plain), 1);
    CRoGroupSch g;
    const DRect rect{0, 0, 2.5, 5};
    ASSERT_EQ(RectCut(d, g, false, rect, callLayer), 1);
    const std::vector<Got> got = Describe(g);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(Near(got[0].a, 1, 1) && Near(got[0].b, 2.5, 1)) << got[0].b.x;
    EXPECT_TRUE(Near(got[1].a, 1, 2) && Near(got[1].b, 5, 2)) << got[1].b.x;
  }
}

TEST(GroupSchCut, OneElementWithItsEnclosingNodes) {
  Drawing d;
  const DWORD grp = d.Node("G", "BaseModule::Group::g", {DtLine{{1, 1}, {2, 2}}, DtLine{{3, 3}, {4, 4}}});
  CRoDtbRecord node;
  ASSERT_GE(d.set->Read(d.no, grp, &node), 0);
  const DWORD child = node.GetLinkChild();
  const std::vector<uint8_t> before = d.Cells();
  CRoGroupSch g;
  ASSERT_EQ(g.AddElemCut(&d.fig, d.no, child, 0), 1);
  const std::vector<CRoDtbRecord> recs = Records(g);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_TRUE(recs[0].IsNodeType());
  EXPECT_EQ(recs[1].GetLevel(), 1) << "nested in its node";
  ASSERT_EQ(g.AddElemCut(&d.fig, d.no, child, 1), 1);
  int live = 0;
  for (const CRoDtbRecord& r : Records(g))
    if (r.IsLineType()) ++live;
  EXPECT_EQ(live, 0) << "toggled out";
  EXPECT_EQ(d.Cells(), before);
}

}  // namespace group_sch_cut_test
