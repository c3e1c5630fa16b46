// Tests kernel/entities/RoArrangeDraw.cpp, kernel/search/RoSchElem.cpp.
// Picks on placed parts: the search enters the definition through the
// part's placement, and a clipping frame gates it.
#include <gtest/gtest.h>

#include <cmath>

#include "entities/tests/arrange_fixture.h"
#include "search/RoSch.h"

namespace arrange_hit_test {

using namespace arrange_fixture;

// Top-level records hit by a point pick in the standard store.
std::vector<DWORD> PickAt(Drawing& d, DPoint p, double dist = 0.5) {
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY);
  sch.SetElemMask(reinterpret_cast<const ElemMask*>(d.fig.GetFigInt()->GetDrawMask()));
  EXPECT_EQ(sch.SchElem(-1, &p, dist, 0xFFFFFFFF), 1);
  std::vector<DWORD> out;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElemRec e{};
    sch.GetSchElem(i, &e);
    if (e.pDtb == d.set->GetPtr(d.std)) out.push_back(e.dwElemNo);
  }
  return out;
}

// B placed at (200, 100): its own line runs (200, 100)-(260, 100); A's line,
// turned 90 and halved, runs (240, 125)-(240, 155); L's first line, scaled
// (2, 1) inside A, runs (227.5, 142.5)-(227.5, 162.5).
TEST(ArrangeHit, PickInsideNestedPartsFollowsScaleAndRotation) {
  Parts d;
  const DWORD part = d.Place(d.std, d.B, "BaseModule::Figure::B", {200, 100});
  struct Case {
    DPoint p;
    bool hit;
  } cases[] = {
      {{230, 100.2}, true},   // B's own line
      {{240.3, 140}, true},   // A's line, turned
      {{227.6, 150}, true},   // L's line, two levels down
      {{235, 150}, false},    // between them
      {{227.5, 170}, false},  // past the end of L's line
      {{5, 5}, false},        // where L lies in its own definition
  };
  for (const Case& c : cases) {
    const std::vector<DWORD> hits = PickAt(d, c.p);
    EXPECT_EQ(hits.size() == 1 && hits[0] == part, c.hit) << c.p.x << "," << c.p.y;
  }
}

TEST(ArrangeHit, PickMatchesTheExplodedPart) {
  Parts placed, exploded;
  placed.Place(placed.std, placed.B, "BaseModule::Figure::B", {200, 100}, 30, {1.5, 0.75});
  exploded.Place(exploded.std, exploded.B, "BaseModule::Figure::B", {200, 100}, 30, {1.5, 0.75});
  ASSERT_EQ(exploded.ExplodeAll(exploded.std), 1);
  int hits = 0;
  for (double x = 150; x <= 300; x += 5)
    for (double y = 60; y <= 200; y += 5) {
      const bool a = !PickAt(placed, {x, y}, 0.8).empty();
      const bool b = !PickAt(exploded, {x, y}, 0.8).empty();
      EXPECT_EQ(a, b) << x << "," << y;
      hits += a;
    }
  EXPECT_GT(hits, 5);
}

TEST(ArrangeHit, FrameGatesThePick) {
  // Hidden frame: content inside is hit, content outside is not.
  Parts d;
  const CRoAreaElemArray hidden = RectFrame(195, 95, 235, 165, 0);
  const DWORD part = d.Place(d.std, d.B, "BaseModule::Figure::B", {200, 100}, 0, {1, 1}, 0, &hidden);
  EXPECT_EQ(PickAt(d, {227.6, 150}), std::vector<DWORD>{part});  // L's line, inside
  EXPECT_TRUE(PickAt(d, {240.3, 140}).empty());                   // A's line, outside
  EXPECT_TRUE(PickAt(d, {250, 100.2}).empty());                   // B's line past the frame
  EXPECT_TRUE(PickAt(d, {215, 130}).empty());                     // inside, nothing there
  // Shown frame: anywhere inside hits the part, outside nothing.
  Parts s;
  const CRoAreaElemArray shown = RectFrame(195, 95, 235, 165, 1);
  const DWORD framed = s.Place(s.std, s.B, "BaseModule::Figure::B", {200, 100}, 0, {1, 1}, 0, &shown);
  EXPECT_EQ(PickAt(s, {215, 130}), std::vector<DWORD>{framed});
  EXPECT_TRUE(PickAt(s, {240.3, 140}).empty());
}

// O placed at (150, 0), turned 180 and doubled: (x, y) of O lies at
// (150 - 2x, -2y), its frame at x 60..170, y -16..16, away from where the
// frame stands in O's own coordinates, which the content crosses at x = 30.
TEST(ArrangeHit, FrameOfANestedPartGatesWhereItIsDrawn) {
  struct Case {
    DPoint p;
    bool hidden, shown;
  } cases[] = {
      {{100, 0.2}, true, true},     // the long line inside the frame
      {{110.2, 12}, true, true},    // the cross line at x = 20, inside
      {{110.2, 20}, false, false},  // the same line past the frame
      {{20, 0.2}, false, false},    // the long line past the frame, inside the frame unplaced
      {{30.2, 5}, false, false},    // the cross line at x = 60, inside the frame unplaced
      {{130, 10}, false, true},     // inside the frame, nothing there
  };
  for (int shown = 0; shown <= 1; ++shown) {
    FramedInside d(shown);
    const DWORD part = d.Place(d.std, d.O, "BaseModule::Figure::O", {150, 0}, 180, {2, 2});
    for (const Case& c : cases) {
      const bool want = shown ? c.shown : c.hidden;
      EXPECT_EQ(PickAt(d, c.p), want ? std::vector<DWORD>{part} : std::vector<DWORD>{})
          << shown << " at " << c.p.x << "," << c.p.y;
    }
  }
}

// Turned by 150 and scaled, the nested frame lets through what the exploded
// copy keeps: along the long line, up to x = 45 of O and no further.
TEST(ArrangeHit, NestedFramePickMatchesTheExplodedPart) {
  const DPoint pos{120, 100}, zoom{1.5, 1.5};
  const double turn = 150 * 3.14159265358979323846 / 180;
  FramedInside placed(0), exploded(0);
  placed.Place(placed.std, placed.O, "BaseModule::Figure::O", pos, 150, zoom);
  exploded.Place(exploded.std, exploded.O, "BaseModule::Figure::O", pos, 150, zoom);
  ASSERT_EQ(exploded.ExplodeAll(exploded.std), 1);
  auto at = [&](DPoint q) {
    const DPoint z{q.x * zoom.x, q.y * zoom.y};
    return DPoint{pos.x + z.x * std::cos(turn) - z.y * std::sin(turn),
                  pos.y + z.x * std::sin(turn) + z.y * std::cos(turn)};
  };
  for (double x = -5; x <= 100; x += 2.5) {
    if (std::fabs(x) < 1 || std::fabs(x - 45) < 1) continue;
    const DPoint p = at({x, 0.2});
    const bool a = !PickAt(placed, p, 0.8).empty();
    EXPECT_EQ(a, x > 0 && x < 45) << x;
    EXPECT_EQ(a, !PickAt(exploded, p, 0.8).empty()) << x;
  }
  for (double y = -20; y <= 20; y += 2.5) {
    if (std::fabs(std::fabs(y) - 8) < 1) continue;
    for (double x : {20.0, 60.0}) {
      const DPoint p = at({x + 0.2, y});
      const bool a = !PickAt(placed, p, 0.8).empty();
      EXPECT_EQ(a, x == 20 && std::fabs(y) < 8) << x << "," << y;
      EXPECT_EQ(a, !PickAt(exploded, p, 0.8).empty()) << x << "," << y;
    }
  }
}

// Top-level records of the standard store found by an area search.
template <class Shape>
std::vector<DWORD> AreaPick(Drawing& d, const Shape& shape, DWORD mode, bool polygon = false) {
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY | SCHMODE_TOPONLY | mode);
  sch.SetElemMask(reinterpret_cast<const ElemMask*>(d.fig.GetFigInt()->GetDrawMask()));
  sch.SetPolygonAreaCheck(polygon ? 1 : 0);
  EXPECT_EQ(sch.SchElem(-1, &shape, 0, 0xFFFFFFFF), 1);
  std::vector<DWORD> out;
  for (int i = 0; i < sch.GetSchElemCount(); ++i) {
    SchElemRec e{};
    sch.GetSchElem(i, &e);
    if (e.pDtb == d.set->GetPtr(d.std)) out.push_back(e.dwElemNo);
  }
  return out;
}

TEST(ArrangeHit, FrameDecidesAreaSearches) {
  for (int shown = 0; shown <= 1; ++shown) {
    Parts d;
    const CRoAreaElemArray frame = RectFrame(195, 95, 235, 165, shown);
    const DWORD part = d.Place(d.std, d.B, "BaseModule::Figure::B", {200, 100}, 0, {1, 1}, 0, &frame);
    // A circle holding the frame, though not all of the content.
    const DtCircle around{{215, 130}, 45};
    EXPECT_EQ(AreaPick(d, around, SCHMODE_INSIDE), std::vector<DWORD>{part}) << shown;
    // A circle inside the frame holds none of it.
    const DtCircle within{{215, 130}, 5};
    EXPECT_TRUE(AreaPick(d, within, SCHMODE_INSIDE).empty()) << shown;
    // A rectangle holding the frame's box: a shown frame is hit there; behind
    // a hidden one the content decides, and it reaches past the rectangle.
    const DRect box{190, 90, 240, 170};
    EXPECT_EQ(AreaPick(d, box, SCHMODE_INSIDE), shown ? std::vector<DWORD>{part} : std::vector<DWORD>{}) << shown;
    const DRect all{190, 90, 270, 170};
    EXPECT_EQ(AreaPick(d, all, SCHMODE_INSIDE), std::vector<DWORD>{part}) << shown;
    const DRect across{220, 90, 300, 170};
    EXPECT_TRUE(AreaPick(d, across, SCHMODE_INSIDE).empty()) << shown;
  }
  // A polyline search that is no polygon area search passes placed parts by.
  for (int framed = 0; framed <= 1; ++framed) {
    Parts d;
    const CRoAreaElemArray frame = RectFrame(195, 95, 235, 165, 1);
    d.Place(d.std, d.B, "BaseModule::Figure::B", {200, 100}, 0, {1, 1}, 0, framed ? &frame : nullptr);
    std::vector<DPoint> pts{{220, 90}, {230, 110}};
    DtPolyLine pl{};
    pl.count = 2;
    pl.points = pts.data();
    EXPECT_TRUE(AreaPick(d, pl, 0).empty()) << framed;
  }
}

TEST(ArrangeHit, SearchPlacementAndMasksComeBackUnchanged) {
  Parts d;
  const DWORD part = d.Place(d.std, d.B, "BaseModule::Figure::B", {200, 100}, 30, {1.5, 1.5});
  CRoDtbRecord r = d.Rec(d.std, part);
  CRoSch sch(&d.fig, -1);
  sch.SetMode(0, SCHMODE_ENTRY);
  const DPoint p{230, 100};
  sch.SetPoint(&p);
  CRoArrangeParam before;
  before.Init(&d.fig, nullptr, nullptr);
  sch.SetArrangeParam(&before);
  ElemMask m1{}, m2{};
  sch.GetDrawMask(&m1);
  double dist = 0;
  int flags = 0;
  EXPECT_EQ(r.GetSiEntityProc(0)->DistCheckAll(&r, nullptr, &sch, &dist, &flags), 1);
  CRoArrangeParam after;
  sch.GetArrangeParam(&after);
  EXPECT_TRUE(after == before);
  sch.GetDrawMask(&m2);
  EXPECT_EQ(std::memcmp(&m1, &m2, sizeof m1), 0);
  EXPECT_EQ(sch.GetSchCond() & 1, 0u);
  // A link to nothing is not searched.
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&r);
  e->Link = 9999;
  EXPECT_EQ(r.GetSiEntityProc(0)->DistCheckAll(&r, nullptr, &sch, &dist, &flags), 0);
}

}  // namespace arrange_hit_test

namespace arrange_hit_test {

// The template test of a placed part is its definition's, under the part's
// placement; a definition that holds itself ends at the nesting limit.
TEST(ArrangeTemplate, PlacedPartAnswersWithItsDefinitionsTest) {
  Drawing d;
  const DWORD self = d.Define("BaseModule::Figure::S");
  d.Line(d.arrNo, {0, 0}, {10, 0});
  d.Place(d.arrNo, self, "BaseModule::Figure::S", {2, 2}, 0, {0.9, 0.9});
  d.End(d.arrNo);
  const DWORD p = d.Place(d.std, self, "BaseModule::Figure::S", {100, 100});
  CRoDtbRecord r = d.Rec(d.std, p);
  unsigned long flags = 0xDEAD;
  CRoArrangeParam t;
  t.Init(&d.fig, nullptr, nullptr);
  EXPECT_EQ(r.GetSiEntityProc(0)->TemplateCheck(&r, &flags, &t), 1);
  CRoDtbRecord def = d.Rec(d.arrNo, self);
  CRoArrangeParam u;
  u.Init(&d.fig, nullptr, nullptr);
  CRoArrangeProc::ArrangeParamInc(&u, &r, CRoArrangeProc::GetArrangeExAttr(&r));
  EXPECT_EQ(flags, def.TemplateCheck(6, &u));
  // A record that is no placed part: the layer goes to the conditions.
  CRoDtbRecord plain = d.Rec(d.arrNo, self);
  CRoArrangeProc::GetArrangeExAttr(&plain)->Link = 0;
  plain.SetLayNo(3);
  CRoArrangeParam v;
  EXPECT_EQ(r.GetSiEntityProc(0)->TemplateCheck(&plain, &flags, &v), 0);
  EXPECT_EQ(v.LayNo, 3);
}

}  // namespace arrange_hit_test

namespace arrange_hit_test {

// A segment search against a framed part: from a layer of another scale the
// answer is 32 and nothing is hit; from the part's layer or a layer of the
// same scale the shown frame is hit where the segment crosses it.
TEST(ArrangeHit, SegmentSearchFromALayerOfAnotherScaleGives32ForAFramedPart) {
  Parts d;
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  CRoLayer scaled, plain;
  scaled.SetName("scaled");
  scaled.SetScale(2, 1, 2, 1);
  plain.SetName("plain");
  ASSERT_GE(layers->Add(scaled, 4), 0);
  ASSERT_GE(layers->Add(plain, 5), 0);
  const CRoAreaElemArray shown = RectFrame(195, 95, 235, 165, 1);
  const DWORD part = d.Place(d.std, d.B, "BaseModule::Figure::B", {200, 100}, 0, {1, 1}, 0, &shown, 0);
  CRoDtbRecord rec = d.Rec(d.std, part);
  CRoEntityProc* proc = rec.GetSiEntityProc(0);
  ASSERT_NE(proc, nullptr);
  struct Case {
    int layer;
    int hit;
  } cases[] = {{4, 32}, {0, 0}, {5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    CRoSch sch(&d.fig, -1);
    sch.SetLayNo(c.layer);
    const DtLine seg{{180, 130}, {250, 130}};
    double dist = -1;
    int hit = -1;
    proc->DistCheckLine(&seg, &rec, nullptr, &sch, &dist, &hit);
    EXPECT_EQ(hit, c.hit);
    if (c.hit == 0) EXPECT_NEAR(dist, 15, 1e-9);
  }
}

}  // namespace arrange_hit_test
