// Tests kernel/entities/RoHatching*.cpp and RoCurveRec.cpp together.
// A drawing with every kind of hatching (fill with transparency, lines with
// a hole, line sets, a pattern from a placed part, a single pattern copy, an
// area control, a curve-bounded loop) and a spline record, saved as a
// drawing file, reopened and drawn; hidden layers leave no ink; a resolved
// hatching draws like the hatching. With BRASK_HATCH_DRAWING set, the drawing
// is also written to that path (the screenshot's drawing and
// kernel/fuzz/corpus/hatchings-every-kind.zpw).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "entities/RoCurveRec.h"
#include "entities/RoHatching.h"
#include "entities/RoHatchingProc.h"
#include "entities/tests/arrange_fixture.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"

namespace hatch_drawing_test {

template <typename T>
T hatch_fixture_V(T v) {
  return v;
}

using namespace arrange_fixture;

_HatchParam Param(uint32_t kind, int pen = 1) {
  _HatchParam p;
  std::memset(&p, 0, sizeof p);
  p.Kind = kind;
  p.Flags = 1;
  p.LayNo = 1;
  const _HatchAttr a{static_cast<uint8_t>(pen), 0, 0, {}};
  switch (kind) {
    case 0:
    case 5: p.Fill.Attr = a; break;
    case 1: p.Line.Attr = a; break;
    case 2:
    case 4: p.Pattern.Attr = a; break;
    default: break;
  }
  return p;
}

void Box(CRoHatching* h, double x0, double y0, double x1, double y1) {
  const DRect r{x0, y0, x1, y1};
  h->AddLoop(&r);
}

struct Every : Drawing {
  // Regions of the sheet, one per kind: left, bottom, right, top.
  std::vector<DRect> regions;

  int Build(CRoHatching& h) { return h.Build(set, std, 0, 1); }

  Every() {
    // Layer 1, shown, holds them all.
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    if (layers->GetLayer(1) == nullptr) {
      CRoLayer shown;
      shown.SetCondition(1);
      EXPECT_GE(layers->Add(shown, 1), 0);
    }
    // The pattern: a small cross as a part definition.
    const DWORD cross = Define("BaseModule::Figure::Cross");
    Line(arrNo, {-3, 0}, {3, 0});
    Line(arrNo, {0, -3}, {0, 3});
    End(arrNo);
    {  // fill with transparency and a hole
      CRoHatching h;
      _HatchParam p = Param(0);
      p.Fill.Attr.ColorNo = 3;
      p.Fill.Transparency = 128;
      h.SetParam(&p);
      Box(&h, 10, 130, 90, 220);
      Box(&h, 30, 150, 70, 190);
      EXPECT_GT(Build(h), 0);
      regions.push_back({10, 130, 90, 220});
    }
    {  // lines with a hole
      CRoHatching h;
      _HatchParam p = Param(1);
      p.Line.PitchCount = 1;
      p.Line.Pitch[0] = 6;
      p.Line.AngleCount = 1;
      p.Line.Angle[0] = 45;
      h.SetParam(&p);
      Box(&h, 100, 130, 190, 220);
      Box(&h, 125, 155, 165, 195);
      EXPECT_GT(Build(h), 0);
      regions.push_back({100, 130, 190, 220});
    }
    {  // line sets
      CRoHatching h;
      _HatchParam p = Param(3);
      p.Sxf.Count = 2;
      p.Sxf.Set[0].Attr = _HatchAttr{1, 5, 0, {}};
      p.Sxf.Set[0].Pitch = 8;
      p.Sxf.Set[0].Angle = 0;
      p.Sxf.Set[1].Attr = _HatchAttr{1, 2, 0, {}};
      p.Sxf.Set[1].Pitch = 10;
      p.Sxf.Set[1].Angle = 90;
      p.Sxf.Set[1].Offset = DPoint{3, 0};
      h.SetParam(&p);
      Box(&h, 200, 130, 290, 220);
      EXPECT_GT(Build(h), 0);
      regions.push_back({200, 130, 290, 220});
    }
    {  // a pattern of placed crosses
      CRoHatching h;
      _HatchParam p = Param(2);
      p.Pattern.PatternId = cross;
      p.Pattern.Zoom = DPoint{1, 1};
      p.Pattern.Pitch[0] = _HatchPitch{12, 0};
      p.Pattern.Pitch[1] = _HatchPitch{12, 90};
      h.SetParam(&p);
      Box(&h, 300, 130, 390, 220);
      EXPECT_GT(Build(h), 0);
      regions.push_back({300, 130, 390, 220});
    }
    {  // an area control with its frame
      CRoHatching h;
      _HatchParam p = Param(5);
      p.Fill.Attr.ColorNo = 6;
      h.SetParam(&p);
      Box(&h, 10, 20, 90, 110);
      const _HatchAttr frame{1, 1, 0, {}};
      h.SetLoopAttr(-1, &frame, 1);
      EXPECT_GT(Build(h), 0);
      regions.push_back({10, 20, 90, 110});
    }
    {  // lines bounded by a closed spline
      CRoCurveRec curve;
      const DPoint pts[5] = {{110, 30}, {180, 25}, {185, 100}, {140, 80}, {105, 100}};
      EXPECT_GT(curve.SetCurveAttr(5, pts, 0, 1, 0.5, nullptr), 0);
      CRoHatching h;
      _HatchParam p = Param(1);
      p.Line.PitchCount = 2;
      p.Line.Pitch[0] = 4;
      p.Line.Pitch[1] = 8;
      p.Line.AngleCount = 2;
      p.Line.Angle[0] = 0;
      p.Line.Angle[1] = 60;
      h.SetParam(&p);
      EXPECT_EQ(h.AddLoopCurve(curve.GetCurveAttr()), 1);
      h.AddLoop(static_cast<const DtElement*>(nullptr), 0);
      EXPECT_GT(Build(h), 0);
      regions.push_back({100, 20, 190, 110});
    }
    {  // a spline record
      CRoCurveRec curve;
      const DPoint pts[5] = {{205, 30}, {230, 100}, {250, 30}, {270, 100}, {285, 40}};
      EXPECT_GT(curve.SetCurveAttr(5, pts, 0, 0, 0.5, nullptr), 0);
      EXPECT_GT(curve.MakePolyline(), 5);
      curve.SetLayNo(1);
      EXPECT_GT(set->Write(std, curve), 0);
      regions.push_back({200, 20, 290, 110});
    }
    {  // one pattern copy
      CRoHatching h;
      _HatchParam p = Param(4);
      p.Pattern.PatternId = cross;
      p.Pattern.Base = DPoint{345, 65};
      p.Pattern.Zoom = DPoint{6, 6};
      h.SetParam(&p);
      Box(&h, 300, 20, 390, 110);
      const _HatchAttr frame{1, 0, 0, {}};
      h.SetLoopAttr(-1, &frame, 1);
      EXPECT_GT(Build(h), 0);
      regions.push_back({300, 20, 390, 110});
    }
  }
};

int InkIn(const std::vector<COLORREF>& img, const DRect& r) {
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double dx = x + 0.5, dy = kH - (y + 0.5);
      if (dx > r.minX && dx < r.maxX && dy > r.minY && dy < r.maxY && img[size_t(y) * kW + x] != 0xFFFFFF) ++n;
    }
  return n;
}

TEST(HatchDrawing, EveryKindSavedReopenedAndDrawnTheSame) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "hatch_every_kind.zpw";
  std::vector<COLORREF> before;
  {
    Every d;
    before = d.Render();
    for (size_t i = 0; i < d.regions.size(); ++i) EXPECT_GT(InkIn(before, d.regions[i]), 40) << "region " << i;
    ASSERT_EQ(d.fig.Save(path.c_str(), 0, nullptr), 1);
    if (const char* out = std::getenv("BRASK_HATCH_DRAWING")) {
      // The corpus copy works on its hatchings' layer.
      d.fig.GetLayerCtrl()->SetActive(1);
      ASSERT_EQ(d.fig.Save(out, 0, nullptr), 1);
    }
  }
  Drawing back;
  ASSERT_EQ(back.fig.Load(path.c_str(), 0, 1), 1);
  EXPECT_EQ(Differ(before, back.Render()), 0);
  std::filesystem::remove(path);
}

TEST(HatchDrawing, HiddenLayerLeavesNoInk) {
  Every d;
  CRoLayer* layer = d.fig.GetLayerCtrl()->GetLayer(1);
  ASSERT_NE(layer, nullptr);
  layer->SetCondition(0);
  EXPECT_EQ(Ink(d.Render()), 0);
}

TEST(HatchDrawing, ResolvedLinesDrawLikeTheHatching) {
  Drawing d;
  CRoHatching h;
  _HatchParam p = Param(1);
  p.LayNo = 0;
  p.Line.PitchCount = 1;
  p.Line.Pitch[0] = 7;
  p.Line.AngleCount = 1;
  p.Line.Angle[0] = 0;
  h.SetParam(&p);
  Box(&h, 20, 20, 200, 200);
  Box(&h, 60, 60, 120, 110);
  const int addr = h.Build(d.set, d.std, 0, 1);
  ASSERT_GT(addr, 0);
  const std::vector<COLORREF> drawn = d.Render();
  CRoDtbRecord rec = d.Rec(d.std, addr);
  CRoHatchingProc proc;
  ASSERT_EQ(proc.Resolve(&rec, nullptr, d.set, d.std), 1);
  const std::vector<COLORREF> resolved = d.Render();
  EXPECT_GT(Ink(drawn), 1000);
  // Horizontal lines: the same pixels but at the ends, where the clip and
  // the crossings may differ by a pixel.
  const DRect edges[2] = {{20, 20, 200, 200}, {60, 60, 120, 110}};
  int off = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      if ((drawn[i] != 0xFFFFFF) == (resolved[i] != 0xFFFFFF)) continue;
      const double dx = x + 0.5, dy = kH - (y + 0.5);
      bool nearEdge = false;
      for (const DRect& e : edges)
        nearEdge |= std::fabs(dx - e.minX) < 2 || std::fabs(dx - e.maxX) < 2 || std::fabs(dy - e.minY) < 2 ||
                    std::fabs(dy - e.maxY) < 2;
      if (!nearEdge) ++off;
    }
  EXPECT_EQ(off, 0);
}

// Packing the definitions renumbers them: a grid or single-copy pattern
// follows its definition whatever the definition is named.
TEST(HatchDrawing, PackingKeepsPatternLinks) {
  for (const uint32_t kind : {2u, 4u}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Drawing d;
    const DWORD unused = d.Define("BaseModule::Figure::Unused");
    d.Line(d.arrNo, {0, 0}, {50, 0});
    d.End(d.arrNo);
    const DWORD cross = d.Define("BaseModule::Figure::P");
    d.Line(d.arrNo, {-3, 0}, {3, 0});
    d.Line(d.arrNo, {0, -3}, {0, 3});
    d.End(d.arrNo);
    ASSERT_GT(cross, unused);
    CRoHatching h;
    _HatchParam p = Param(kind);
    p.LayNo = 0;
    p.Pattern.PatternId = cross;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Base = DPoint{100, 100};
    p.Pattern.Pitch[0] = _HatchPitch{12, 0};
    p.Pattern.Pitch[1] = _HatchPitch{12, 90};
    h.SetParam(&p);
    Box(&h, 20, 20, 200, 200);
    const int addr = h.Build(d.set, d.std, 0, 1);
    ASSERT_GT(addr, 0);
    const std::vector<COLORREF> before = d.Render();
    ASSERT_GT(Ink(before), 10);
    ASSERT_EQ(d.arr.Pack(), 1);
    const DWORD now = d.arr.Find("BaseModule::Figure::P");
    ASSERT_NE(now, 0u);
    ASSERT_NE(now, cross);
    CRoDtbRecord rec = d.Rec(d.std, addr);
    // The block itself holds the new number, without the child's help.
    _HatchInfo info;
    ASSERT_EQ(CRoHatching::GetInfo(&rec, 0, &info), 1);
    EXPECT_EQ(hatch_fixture_V(info.Param().Pattern.PatternId), now);
    EXPECT_EQ(Differ(before, d.Render()), 0);
  }
}

// Packing every store renumbers the definitions through the store set: a
// pattern hatching that names its pattern only in its block follows, with
// and without its placed-part child.
TEST(HatchDrawing, PackingEveryStoreRelinksThePatternIdInTheBlock) {
  for (const bool withChild : {false, true}) {
    SCOPED_TRACE(withChild);
    Drawing d;
    const DWORD unused = d.Define("BaseModule::Figure::Unused");
    d.Line(d.arrNo, {0, 0}, {50, 0});
    d.End(d.arrNo);
    const DWORD cross = d.Define("BaseModule::Figure::P");
    d.Line(d.arrNo, {-3, 0}, {3, 0});
    d.Line(d.arrNo, {0, -3}, {0, 3});
    d.End(d.arrNo);
    CRoHatching h;
    _HatchParam p = Param(2);
    p.LayNo = 0;
    p.Pattern.PatternId = cross;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Pitch[0] = _HatchPitch{12, 0};
    p.Pattern.Pitch[1] = _HatchPitch{12, 90};
    h.SetParam(&p);
    Box(&h, 20, 20, 200, 200);
    DWORD addr = 0;
    if (withChild) {
      const int written = h.Build(d.set, d.std, 0, 1);
      ASSERT_GE(written, 1);
      addr = static_cast<DWORD>(written);
    } else {
      const std::vector<uint8_t> block = h.CreateInfo();
      const int depth = d.set->WriteNodeBegin(d.std, 0, "BaseModule::Hatching::Pattern", 0x80000040, &addr,
                                              CRoHatching::GetEntityClassName(), block.data(),
                                              static_cast<DWORD>(block.size()));
      ASSERT_GE(depth, 1);
      d.set->NodeEnd(d.std, depth);
    }
    ASSERT_GT(addr, 0u);
    const std::vector<COLORREF> before = d.Render();
    ASSERT_GT(Ink(before), 100);
    ASSERT_EQ(d.set->Delete(d.arrNo, unused), 1);
    ASSERT_EQ(d.set->Pack(-1, nullptr), 1);
    const DWORD now = d.arr.Find("BaseModule::Figure::P");
    ASSERT_NE(now, cross);
    CRoDtbRecord rec = d.Rec(d.std, addr);
    _HatchInfo read;
    ASSERT_EQ(CRoHatching::GetInfo(&rec, 0, &read), 1);
    EXPECT_EQ(hatch_fixture_V(read.Param().Pattern.PatternId), now);
    EXPECT_EQ(Differ(before, d.Render()), 0);
  }
}

// A pattern hatching written without its placed-part child (other writers
// leave it out; readers take the block's pattern id then) keeps its
// definition through packing, which renumbers it.
TEST(HatchDrawing, PackingKeepsAndRelinksThePatternOfAHatchingWithoutItsPlacedPartChild) {
  Drawing d;
  const DWORD unused = d.Define("BaseModule::Figure::Unused");
  d.Line(d.arrNo, {0, 0}, {50, 0});
  d.End(d.arrNo);
  const DWORD cross = d.Define("BaseModule::Figure::P");
  d.Line(d.arrNo, {-3, 0}, {3, 0});
  d.Line(d.arrNo, {0, -3}, {0, 3});
  d.End(d.arrNo);
  ASSERT_GT(cross, unused);
  CRoHatching h;
  _HatchParam p = Param(2);
  p.LayNo = 0;
  p.Pattern.PatternId = cross;
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Pitch[0] = _HatchPitch{12, 0};
  p.Pattern.Pitch[1] = _HatchPitch{12, 90};
  h.SetParam(&p);
  Box(&h, 20, 20, 200, 200);
  const std::vector<uint8_t> block = h.CreateInfo();
  DWORD addr = 0;
  const int depth = d.set->WriteNodeBegin(d.std, 0, "BaseModule::Hatching::Pattern", 0x80000040, &addr,
                                          CRoHatching::GetEntityClassName(), block.data(),
                                          static_cast<DWORD>(block.size()));
  ASSERT_GE(depth, 1);
  d.set->NodeEnd(d.std, depth);
  ASSERT_GT(addr, 0u);
  const std::vector<COLORREF> before = d.Render();
  ASSERT_GT(Ink(before), 100);
  ASSERT_EQ(d.arr.Pack(), 1);
  const DWORD now = d.arr.Find("BaseModule::Figure::P");
  ASSERT_NE(now, cross);
  _HatchInfo info;
  CRoDtbRecord rec = d.Rec(d.std, addr);
  ASSERT_EQ(CRoHatching::GetInfo(&rec, 0, &info), 1);
  EXPECT_EQ(hatch_fixture_V(info.Param().Pattern.PatternId), now);
  EXPECT_EQ(Differ(before, d.Render()), 0);
}

// A single pattern copy resolved against the boundary: an arc, an ellipse and
// a polyline of the pattern are cut into pieces of their own kind at the
// boundary; the start tip stays on the first piece and the end tip on the
// last; an element inside is written whole.
TEST(HatchResolvePattern, ElementsAreCutIntoPiecesOfTheirOwnKind) {
  Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::Shapes");
  LinAttr tipped = d.ink;
  tipped.startTip = 1;
  tipped.endTip = 2;
  const DtArc arc{{0, 0}, 20, 0, 180, 0};          // leaves the box through its sides
  const DtEllipse ellipse{{0, 0}, 30, 5, 0, 0, 360, DTARC_FULL};
  DPoint zig[4] = {{-40, 5}, {-5, 5}, {5, 12}, {40, 12}};
  const DtPolyLine poly{4, zig, 0};
  const DtLine inside{{-5, 25}, {5, 25}}, leaving{{0, 28}, {30, 28}};
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &leaving, &tipped), 0);
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &arc, &tipped), 0);
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &ellipse, &d.ink), 0);
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &poly, &tipped), 0);
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &inside, &tipped), 0);
  d.End(d.arrNo);
  CRoHatching h;
  _HatchParam p = Param(4);
  p.Pattern.PatternId = def;
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Base = DPoint{100, 100};
  p.LayNo = 0;
  h.SetParam(&p);
  Box(&h, 90, 90, 110, 130);  // x from -10 to 10 around the copy's base
  const DWORD node = static_cast<DWORD>(h.Resolve(d.set, d.std, nullptr, 0));
  ASSERT_GT(node, 0u);
  std::vector<CRoDtbRecord> arcs, ellipses, polys, lines;
  CRoDtbRecord n = d.Rec(d.std, node);
  for (DWORD a = n.GetLinkChild(); a != 0;) {
    CRoDtbRecord c = d.Rec(d.std, a);
    if (c.IsArcType()) arcs.push_back(c);
    if (c.IsEllipseType()) ellipses.push_back(c);
    if (c.IsPolyLineType()) polys.push_back(c);
    if (c.IsLineType()) lines.push_back(c);
    a = c.GetLinkNext();
  }
  // The arc from 0 to 180 about (100, 100) leaves x = 90..110 twice: its
  // middle piece lies inside, from the crossing at x = 110 to x = 90.
  ASSERT_EQ(arcs.size(), 1u);
  DtArc got{};
  arcs[0].GetDtArc(&got);
  EXPECT_NEAR(got.radius, 20, 1e-9);
  EXPECT_NEAR(got.start, 60, 1e-9);
  EXPECT_NEAR(got.end, 120, 1e-9);
  int s = -1, e = -1;
  arcs[0].GetTip(&s, &e);
  EXPECT_EQ(s, 0) << "an inner piece carries no tips";
  EXPECT_EQ(e, 0);
  // The ellipse crosses the sides twice each: two pieces inside.
  EXPECT_EQ(ellipses.size(), 2u);
  for (const CRoDtbRecord& r : ellipses) {
    DtEllipse piece{};
    r.GetDtEllipse(&piece);
    EXPECT_NEAR(piece.radius1, 30, 1e-9);
    EXPECT_EQ(piece.flags & DTARC_FULL, 0);
  }
  // The polyline keeps its bend inside, without its tips.
  ASSERT_EQ(polys.size(), 1u);
  CDtPolyLine pl;
  polys[0].GetDtPolyLine(&pl);
  ASSERT_EQ(pl.GetCount(), 4);
  DPoint first{}, last{};
  pl.GetPoint(0, &first);
  pl.GetPoint(3, &last);
  EXPECT_NEAR(first.x, 90, 1e-9);
  EXPECT_NEAR(last.x, 110, 1e-9);
  // A segment leaving the boundary keeps its start tip on its piece inside;
  // the segment inside is written whole, with both tips.
  ASSERT_EQ(lines.size(), 2u);
  DtLine l{};
  lines[0].GetDtLine(&l);
  EXPECT_NEAR(l.end.x, 110, 1e-9);
  lines[0].GetTip(&s, &e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 0);
  lines[1].GetTip(&s, &e);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e, 2);
}

// A pattern set from a record store of another drawing resolves from that
// store's records.
TEST(HatchResolvePattern, APatternStoreIsTheSourceOfTheCopies) {
  Drawing d;
  CRoFig source;
  CRoDtbCtrl* src = source.GetDtbCtrl();
  const int no = src->FindName(DTBCTRL_STANDARD_NAME);
  const DtLine bar{{-30, 0}, {30, 0}};
  ASSERT_GT(src->Write(no, 0, &bar, &d.ink), 0);
  CRoHatching h;
  _HatchParam p = Param(4);
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Base = DPoint{100, 100};
  p.LayNo = 0;
  h.SetParam(&p);
  ASSERT_EQ(h.SetPattern(&source, no, nullptr, 0), 1);
  Box(&h, 90, 90, 110, 130);
  const int node = h.Resolve(d.set, d.std, nullptr, 0);
  ASSERT_GT(node, 0);
  CRoDtbRecord n = d.Rec(d.std, static_cast<DWORD>(node));
  CRoDtbRecord c = d.Rec(d.std, n.GetLinkChild());
  DtLine l{};
  ASSERT_TRUE(c.GetDtLine(&l));
  EXPECT_NEAR(l.start.x, 90, 1e-9);
  EXPECT_NEAR(l.end.x, 110, 1e-9);
  EXPECT_NEAR(l.start.y, 100, 1e-9);
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// A placed part holding a pattern hatching and a line after it, drawn with
// the placement stack forced on: the copies stand on their grid points both
// when the stack places them (hatching mode on) and when they take the
// stack's angle and zoom (mode off, and a single copy), as they do with the
// stack off; the line after the hatching is not moved by the last copy.
TEST(HatchDrawing, PatternCopiesUnderThePlacementStackStandOnTheirGrid) {
  struct Case {
    uint32_t kind;
    int mode;
  };
  for (const Case c : {Case{2, 1}, Case{2, 0}, Case{4, 0}, Case{4, 1}}) {
    Drawing d;
    const DWORD cross = d.Define("BaseModule::Figure::Cross");
    d.Line(d.arrNo, {-3, 0}, {3, 0});
    d.Line(d.arrNo, {0, -3}, {0, 3});
    d.End(d.arrNo);
    const DWORD part = d.Define("BaseModule::Figure::Hatched");
    CRoHatching h;
    _HatchParam p = Param(c.kind);
    p.LayNo = 0;
    p.Pattern.PatternId = cross;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Base = DPoint{30, 30};
    p.Pattern.Pitch[0] = _HatchPitch{12, 0};
    p.Pattern.Pitch[1] = _HatchPitch{12, 90};
    h.SetParam(&p);
    Box(&h, 0, 0, 60, 60);
    ASSERT_GT(h.Build(d.set, d.arrNo, 0, 1), 0);
    d.Line(d.arrNo, {0, 70}, {60, 70});
    d.End(d.arrNo);
    d.Place(d.std, part, "BaseModule::Figure::Hatched", {150, 40}, 30, {1.5, 1.5});
    const std::vector<COLORREF> folded = d.Render();
    const int was = CRoViewCtrl::SetUseOcfArrange(2);
    const int mode = CRoViewCtrl::GetOcfHatchingMode();
    CRoViewCtrl::SetOcfHatchingMode(c.mode);
    const std::vector<COLORREF> stacked = d.Render();
    CRoViewCtrl::SetOcfHatchingMode(mode);
    CRoViewCtrl::SetUseOcfArrange(was);
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " mode " << c.mode);
    ASSERT_GT(Ink(folded), c.kind == 2 ? 400 : 60);
    EXPECT_EQ(Apart(folded, stacked), 0);
    EXPECT_LT(Differ(folded, stacked), Ink(folded) / 5);
  }
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// A placed part turned and zoomed, holding a pattern hatching in drawing
// lengths: exploded, its copies keep the turn and the zoom they are drawn
// with, on the grid and as a single copy.
TEST(HatchResolvePattern, CopiesInAPlacedPartFollowItsTurnAndZoom) {
  for (const uint32_t kind : {2u, 4u}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Drawing d;
    const DWORD bar = d.Define("BaseModule::Figure::Bar");
    d.Line(d.arrNo, {-4, 0}, {4, 0});
    d.Line(d.arrNo, {4, 0}, {4, 2});
    d.End(d.arrNo);
    const DWORD part = d.Define("BaseModule::Figure::Hatched");
    CRoHatching h;
    _HatchParam p = Param(kind);
    p.LayNo = 0;
    p.Pattern.PatternId = bar;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Base = DPoint{25.3, 25.2};
    p.Pattern.Pitch[0] = _HatchPitch{14, 0};
    p.Pattern.Pitch[1] = _HatchPitch{10, 90};
    h.SetParam(&p);
    Box(&h, 0, 0, 50, 50);
    ASSERT_GT(h.Build(d.set, d.arrNo, 0, 1), 0);
    d.End(d.arrNo);
    d.Place(d.std, part, "BaseModule::Figure::Hatched", {200.2, 20.1}, 90, {1.5, 1.5});
    const std::vector<COLORREF> placed = d.Render();
    ASSERT_GT(Ink(placed), 10);
    ASSERT_EQ(d.ExplodeAll(d.std), 1);
    const std::vector<COLORREF> exploded = d.Render();
    EXPECT_EQ(Apart(placed, exploded), 0);
    // The clip and the cut pieces may differ by a pixel along the boundary.
    const DRect boundary{125, 20, 200, 95};
    EXPECT_LT(Differ(placed, exploded, &boundary), Ink(placed) / 10);
  }
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// The copies of a pattern stand on the lattice of its two pitches, whatever
// the turn from the first pitch angle to the second: a point pattern
// resolved with pitches 10 at 0 degrees and 7 at 240 (or 300 and 60) leaves
// points only at base + i * first + j * second.
TEST(HatchResolvePattern, CopiesStandOnTheLatticeOfThePitches) {
  struct Case {
    double a1, a2;
  };
  for (const Case c : {Case{0, 240}, Case{300, 60}, Case{0, 60}, Case{30, 120}}) {
    SCOPED_TRACE(testing::Message() << c.a1 << " and " << c.a2);
    Drawing d;
    const DWORD dot = d.Define("BaseModule::Figure::Dot");
    const DPoint origin{0, 0};
    const PntAttr pa{};
    ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &origin, &pa), 0);
    d.End(d.arrNo);
    CRoHatching h;
    _HatchParam p = Param(2);
    p.LayNo = 0;
    p.Pattern.PatternId = dot;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Base = DPoint{50, 50};
    p.Pattern.Pitch[0] = _HatchPitch{10, c.a1};
    p.Pattern.Pitch[1] = _HatchPitch{7, c.a2};
    h.SetParam(&p);
    Box(&h, 0, 0, 100, 100);
    const int node = h.Resolve(d.set, d.std, nullptr, 0);
    ASSERT_GT(node, 0);
    const double r = M_PI / 180;
    const DPoint v1{10 * std::cos(c.a1 * r), 10 * std::sin(c.a1 * r)};
    const DPoint v2{7 * std::cos(c.a2 * r), 7 * std::sin(c.a2 * r)};
    const double det = v1.x * v2.y - v1.y * v2.x;
    int points = 0, off = 0;
    CRoDtbRecord n = d.Rec(d.std, static_cast<DWORD>(node));
    for (DWORD a = n.GetLinkChild(); a != 0;) {
      CRoDtbRecord k = d.Rec(d.std, a);
      DPoint q{};
      if (k.IsPointType() && k.GetDtPoint(&q)) {
        ++points;
        const double x = q.x - 50, y = q.y - 50;
        const double i = (x * v2.y - y * v2.x) / det, j = (v1.x * y - v1.y * x) / det;
        if (std::fabs(i - std::round(i)) > 1e-6 || std::fabs(j - std::round(j)) > 1e-6) ++off;
      }
      a = k.GetLinkNext();
    }
    EXPECT_GT(points, 100);
    EXPECT_EQ(off, 0);
  }
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// Pattern hatchings inside turned parts draw as they explode: in paper
// lengths the grid and the copies keep the paper's axes, also through the
// placement stack; in a part free of the enclosing angle and zoom the copies
// still take the pattern's angle, through the stack as well.
TEST(HatchDrawing, PatternsInTurnedPartsDrawAsTheyExplode) {
  struct Case {
    const char* what;
    uint32_t flags, cond;
  };
  for (const Case c : {Case{"paper lengths", 0, 0}, Case{"angle and zoom free", 1, SMBCOND_ANGLEFREE | SMBCOND_ZOOMFREE}}) {
    SCOPED_TRACE(c.what);
    Drawing d;
    const DWORD bar = d.Define("BaseModule::Figure::Bar");
    d.Line(d.arrNo, {-4, 0}, {4, 0});
    d.Line(d.arrNo, {4, 0}, {4, 2});
    d.End(d.arrNo);
    const DWORD part = d.Define("BaseModule::Figure::Hatched");
    CRoHatching h;
    _HatchParam p = Param(2);
    p.Flags = c.flags;
    p.LayNo = 0;
    p.Pattern.PatternId = bar;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Angle = 60;
    p.Pattern.Base = DPoint{25.3, 25.2};
    p.Pattern.Pitch[0] = _HatchPitch{14, 0};
    p.Pattern.Pitch[1] = _HatchPitch{10, 90};
    h.SetParam(&p);
    Box(&h, 0, 0, 50, 50);
    ASSERT_GT(h.Build(d.set, d.arrNo, 0, 1), 0);
    d.End(d.arrNo);
    d.Place(d.std, part, "BaseModule::Figure::Hatched", {200.2, 20.1}, 90, {1.5, 1.5}, c.cond);
    const std::vector<COLORREF> placed = d.Render();
    ASSERT_GT(Ink(placed), 100);
    // The same through the placement stack.
    const int was = CRoViewCtrl::SetUseOcfArrange(2);
    const std::vector<COLORREF> stacked = d.Render();
    CRoViewCtrl::SetUseOcfArrange(was);
    ASSERT_EQ(d.ExplodeAll(d.std), 1);
    const std::vector<COLORREF> exploded = d.Render();
    const DRect boundary{125, 20, 200, 95};
    for (const std::vector<COLORREF>* drawn : {&placed, &stacked}) {
      SCOPED_TRACE(drawn == &stacked ? "through the stack" : "folded");
      EXPECT_EQ(Apart(*drawn, exploded), 0);
      EXPECT_LT(Differ(*drawn, exploded, &boundary), Ink(placed) / 10);
    }
  }
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// Parts that do not fold into one transform (a part turned 45 degrees inside
// one zoomed (2, 1)) drawn through the placement stack: in the hatching mode
// the stack places every copy of a cross pattern exactly as it places the
// same copies resolved into plain lines; with the mode off the copies keep
// right angles and so differ from them.
TEST(HatchDrawing, TheStackPlacesPatternCopiesOnlyInTheHatchingMode) {
  Drawing d;
  const DWORD cross = d.Define("BaseModule::Figure::Cross");
  d.Line(d.arrNo, {-3, 0}, {3, 0});
  d.Line(d.arrNo, {0, -3}, {0, 4});
  d.End(d.arrNo);
  _HatchParam p = Param(2);
  p.LayNo = 0;
  p.Pattern.PatternId = cross;
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Base = DPoint{20.3, 20.2};
  p.Pattern.Pitch[0] = _HatchPitch{12, 0};
  p.Pattern.Pitch[1] = _HatchPitch{12, 90};
  const DWORD hatched = d.Define("BaseModule::Figure::Hatched");
  {
    CRoHatching h;
    h.SetParam(&p);
    Box(&h, 0, 0, 40, 40);
    ASSERT_GT(h.Build(d.set, d.arrNo, 0, 1), 0);
  }
  d.End(d.arrNo);
  const DWORD lines = d.Define("BaseModule::Figure::Lines");
  {
    CRoHatching h;
    h.SetParam(&p);
    Box(&h, 0, 0, 40, 40);
    ASSERT_GT(h.Resolve(d.set, d.arrNo, nullptr, 0), 0);
  }
  d.End(d.arrNo);
  auto outerOf = [&](DWORD inner, const char* name, const char* outerName) {
    const DWORD o = d.Define(outerName);
    d.Place(d.arrNo, inner, name, {0, 0}, 45);
    d.End(d.arrNo);
    return o;
  };
  const DWORD o1 = outerOf(hatched, "BaseModule::Figure::Hatched", "BaseModule::Figure::O1");
  const DWORD o2 = outerOf(lines, "BaseModule::Figure::Lines", "BaseModule::Figure::O2");
  const DWORD a = d.Place(d.std, o1, "BaseModule::Figure::O1", {120, 60}, 0, {2, 1});
  const int was = CRoViewCtrl::SetUseOcfArrange(1);
  const int mode = CRoViewCtrl::GetOcfHatchingMode();
  CRoViewCtrl::SetOcfHatchingMode(1);
  const std::vector<COLORREF> placedOn = d.Render();
  CRoViewCtrl::SetOcfHatchingMode(0);
  const std::vector<COLORREF> placedOff = d.Render();
  CRoViewCtrl::SetOcfHatchingMode(1);
  d.set->Delete(d.std, a);
  d.Place(d.std, o2, "BaseModule::Figure::O2", {120, 60}, 0, {2, 1});
  const std::vector<COLORREF> resolved = d.Render();
  CRoViewCtrl::SetOcfHatchingMode(mode);
  CRoViewCtrl::SetUseOcfArrange(was);
  ASSERT_GT(Ink(resolved), 100);
  EXPECT_EQ(Apart(placedOn, resolved), 0);
  EXPECT_GT(Apart(placedOff, resolved), Ink(resolved) / 10);
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// A pattern hatching on a layer of scale 2 resolves into the copies it
// draws: the grid's steps and directions are those of the store, and the
// layer's scale applies to the resolved records as it does to the drawing.
TEST(HatchResolvePattern, OnAScaledLayerResolvesAsDrawn) {
  Drawing d;
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  if (layers->GetLayer(1) == nullptr) {
    CRoLayer shown;
    shown.SetCondition(1);
    ASSERT_GE(layers->Add(shown, 1), 0);
  }
  ASSERT_TRUE(layers->GetLayer(1)->SetScale(2, 1, 2, 1));
  ASSERT_EQ(layers->GetScale(1).x, 2.0);
  const DWORD bar = d.Define("BaseModule::Figure::Bar");
  d.Line(d.arrNo, {-4, 0}, {4, 0});
  d.Line(d.arrNo, {4, 0}, {4, 2});
  d.End(d.arrNo);
  CRoHatching h;
  _HatchParam p = Param(2);
  p.LayNo = 1;
  p.Flags = 0;
  p.Pattern.PatternId = bar;
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Base = DPoint{25.3, 25.2};
  p.Pattern.Pitch[0] = _HatchPitch{14, 30};
  p.Pattern.Pitch[1] = _HatchPitch{10, 100};
  h.SetParam(&p);
  Box(&h, 10.1, 10.2, 90.3, 90.4);
  const int addr = h.Build(d.set, d.std, 0, 1);
  ASSERT_GT(addr, 0);
  const std::vector<COLORREF> drawn = d.Render();
  ASSERT_GT(Ink(drawn), 300);
  CRoDtbRecord rec = d.Rec(d.std, static_cast<DWORD>(addr));
  CRoHatchingProc proc;
  ASSERT_EQ(proc.Resolve(&rec, nullptr, d.set, d.std), 1);
  const std::vector<COLORREF> resolved = d.Render();
  EXPECT_EQ(Apart(drawn, resolved), 0);
  const DRect boundary{20.2, 20.4, 180.6, 180.8};
  EXPECT_LT(Differ(drawn, resolved, &boundary), Ink(drawn) / 20);
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// A single copy's texts take the pattern's zoom with their characters.
TEST(HatchResolvePattern, ASingleCopyZoomsItsTexts) {
  Drawing d;
  const DWORD def = d.Define("BaseModule::Figure::Label");
  ChrInfo chr{};
  chr.Height = 2.0;
  chr.Width = 1.5;
  const DPoint at{0, 0};
  ASSERT_GT(d.set->Write(d.arrNo, 0xFFFF, &at, &chr, "A"), 0);
  d.End(d.arrNo);
  CRoHatching h;
  _HatchParam p = Param(4);
  p.Pattern.PatternId = def;
  p.Pattern.Zoom = DPoint{3, 3};
  p.Pattern.Base = DPoint{100, 100};
  p.LayNo = 0;
  h.SetParam(&p);
  Box(&h, 90, 90, 110, 110);
  const DWORD node = static_cast<DWORD>(h.Resolve(d.set, d.std, nullptr, 0));
  ASSERT_GT(node, 0u);
  std::vector<ChrInfo> texts;
  for (DWORD a = d.Rec(d.std, node).GetLinkChild(); a != 0;) {
    CRoDtbRecord c = d.Rec(d.std, a);
    ChrInfo got{};
    if (c.IsCharType() && c.GetDtChar(nullptr, &got, nullptr)) texts.push_back(got);
    a = c.GetLinkNext();
  }
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NEAR(texts[0].Height, 6.0, 1e-9);
  EXPECT_NEAR(texts[0].Width, 4.5, 1e-9);
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// A grid pattern whose definition records lie on layers of their own is
// drawn on the hatching's layer, in its scale, and resolves onto the same
// paper: records on the hatching's scaled layer, on a layer of another scale
// and on none.
TEST(HatchResolvePattern, RecordsOnLayersOfTheirOwnResolveAsDrawn) {
  struct Case {
    int hatching, records;
  } cases[] = {{0, 0xFFFF}, {0, 1}, {1, 0xFFFF}, {1, 1}, {1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "hatching on " << c.hatching << ", records on " << c.records);
    Drawing d;
    CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
    if (layers->GetLayer(1) == nullptr) {
      CRoLayer shown;
      shown.SetCondition(1);
      ASSERT_GE(layers->Add(shown, 1), 0);
    }
    ASSERT_TRUE(layers->GetLayer(1)->SetScale(2, 1, 2, 1));
    const DWORD bar = d.Define("BaseModule::Figure::Bar");
    const DtLine a{{-4, 0}, {4, 0}}, b{{4, 0}, {4, 2}};
    ASSERT_GT(d.set->Write(d.arrNo, c.records, &a, &d.ink), 0);
    ASSERT_GT(d.set->Write(d.arrNo, c.records, &b, &d.ink), 0);
    d.End(d.arrNo);
    CRoHatching h;
    _HatchParam p = Param(2);
    p.LayNo = static_cast<uint16_t>(c.hatching);
    p.Flags = 0;
    p.Pattern.PatternId = bar;
    p.Pattern.Zoom = DPoint{1, 1};
    p.Pattern.Base = DPoint{25.3, 25.2};
    p.Pattern.Pitch[0] = _HatchPitch{14, 30};
    p.Pattern.Pitch[1] = _HatchPitch{10, 100};
    h.SetParam(&p);
    Box(&h, 10.1, 10.2, 60.3, 60.4);
    const int addr = h.Build(d.set, d.std, 0, 1);
    ASSERT_GT(addr, 0);
    const std::vector<COLORREF> drawn = d.Render();
    ASSERT_GT(Ink(drawn), 100);
    CRoDtbRecord rec = d.Rec(d.std, static_cast<DWORD>(addr));
    CRoHatchingProc proc;
    ASSERT_EQ(proc.Resolve(&rec, nullptr, d.set, d.std), 1);
    const std::vector<COLORREF> resolved = d.Render();
    EXPECT_EQ(Apart(drawn, resolved), 0) << Ink(drawn) << " " << Ink(resolved);
  }
}

}  // namespace hatch_drawing_test

namespace hatch_drawing_test {

// The points of a point pattern resolved over a box, relative to its base.
std::vector<DPoint> PatternPoints(double a1, double a2, double angle, double d2) {
  Drawing d;
  const DWORD dot = d.Define("BaseModule::Figure::Dot");
  const DPoint origin{0, 0};
  const PntAttr pa{};
  EXPECT_GT(d.set->Write(d.arrNo, 0xFFFF, &origin, &pa), 0);
  d.End(d.arrNo);
  CRoHatching h;
  _HatchParam p = Param(2);
  p.LayNo = 0;
  p.Pattern.PatternId = dot;
  p.Pattern.Zoom = DPoint{1, 1};
  p.Pattern.Base = DPoint{50, 50};
  p.Pattern.Angle = angle;
  p.Pattern.Pitch[0] = _HatchPitch{10, a1};
  p.Pattern.Pitch[1] = _HatchPitch{d2, a2};
  h.SetParam(&p);
  Box(&h, 0, 0, 100, 100);
  std::vector<DPoint> out;
  const int node = h.Resolve(d.set, d.std, nullptr, 0);
  if (node < 1) return out;
  CRoDtbRecord n = d.Rec(d.std, static_cast<DWORD>(node));
  for (DWORD a = n.GetLinkChild(); a != 0;) {
    CRoDtbRecord k = d.Rec(d.std, a);
    DPoint q{};
    if (!k.IsDelete() && k.IsPointType() && k.GetDtPoint(&q)) out.push_back(DPoint{q.x - 50, q.y - 50});
    a = k.GetLinkNext();
  }
  return out;
}

// Pitch angles that are equal or opposite lay the grid out along the
// pattern angle and the pattern angle plus 90 degrees.
TEST(HatchResolvePattern, ParallelPitchesFollowThePatternAngle) {
  for (const double a2 : {30.0, 210.0}) {
    SCOPED_TRACE(a2);
    const std::vector<DPoint> pts = PatternPoints(30, a2, 15, 7);
    ASSERT_GT(pts.size(), 50u);
    const double r = M_PI / 180;
    const DPoint v1{10 * std::cos(15 * r), 10 * std::sin(15 * r)};
    const DPoint v2{7 * std::cos(105 * r), 7 * std::sin(105 * r)};
    const double det = v1.x * v2.y - v1.y * v2.x;
    int off = 0;
    for (const DPoint& q : pts) {
      const double i = (q.x * v2.y - q.y * v2.x) / det, j = (v1.x * q.y - v1.y * q.x) / det;
      if (std::fabs(i - std::round(i)) > 1e-6 || std::fabs(j - std::round(j)) > 1e-6) ++off;
    }
    EXPECT_EQ(off, 0);
  }
}

// A row spacing below 0.001 lays out no copy, however large the steps.
TEST(HatchResolvePattern, AFlatGridWritesNoCopy) {
  EXPECT_TRUE(PatternPoints(0, 1e-5, 0, 1000).empty());
  EXPECT_FALSE(PatternPoints(0, 90, 0, 1000).empty()) << "the same steps at right angles";
}

}  // namespace hatch_drawing_test

