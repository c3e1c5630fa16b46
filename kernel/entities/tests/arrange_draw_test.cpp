// Tests kernel/entities/RoArrangeDraw.cpp, RoArrangeResolve.cpp.
// Placed parts drawn through the view control against the same parts
// exploded into plain records: the same ink, for nested parts with scale and
// rotation and for a part clipped by its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "database/RoOcfArrange.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "entities/tests/arrange_fixture.h"

namespace arrange_draw_test {

using namespace arrange_fixture;

// The shared definitions with a circle in "A", turned 45 degrees in "B".
struct Nested : Parts {
  Nested() : Parts(true, 45) {}
};

TEST(ArrangeDraw, ExplodedNestedPartsDrawTheSameInk) {
  Nested d;
  d.Place(d.std, d.A, "BaseModule::Figure::A", {70, 70});
  d.Place(d.std, d.B, "BaseModule::Figure::B", {220, 90}, 30, {1.5, 1.5});
  d.Place(d.std, d.A, "BaseModule::Figure::A", {320, 170}, -60, {1.2, 1.2});
  const std::vector<COLORREF> placed = d.Render();
  EXPECT_GT(Ink(placed), 600);
  ASSERT_EQ(d.ExplodeAll(d.std), 3);
  EXPECT_EQ(d.CountPlaced(d.std), 0) << "nested parts are resolved too";
  const std::vector<COLORREF> exploded = d.Render();
  // Circles turned with their part start their chords elsewhere: the ink
  // may move by one pixel there, nowhere more.
  EXPECT_EQ(Apart(placed, exploded), 0);
  EXPECT_LT(Differ(placed, exploded), Ink(placed) / 5);
}

TEST(ArrangeDraw, ExplodedPartsWithoutTurnedCirclesDrawTheSamePixels) {
  Nested d;
  d.Place(d.std, d.A, "BaseModule::Figure::A", {70, 70});
  d.Place(d.std, d.L, "BaseModule::Figure::L", {220, 90}, 30, {1.5, 0.5});
  d.Place(d.std, d.A, "BaseModule::Figure::A", {320, 170}, 0, {1.2, 1.2});
  const std::vector<COLORREF> placed = d.Render();
  ASSERT_EQ(d.ExplodeAll(d.std), 3);
  EXPECT_EQ(Differ(placed, d.Render()), 0);
}

TEST(ArrangeDraw, ResolvedNodesTakeTheirNamesAndPlaces) {
  Nested d;
  // A group node holding the placed part: resolving in place keeps its place.
  DWORD group = 0;
  ASSERT_GE(d.set->WriteNodeBegin(d.std, 0, "BaseModule::Group::g", 0, &group), 1);
  d.Line(d.std, {0, 0}, {5, 5});
  const DWORD part = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 100});
  d.Line(d.std, {5, 5}, {9, 0});
  d.set->NodeEnd(d.std, -1);
  CRoDtbRecord p;
  ASSERT_GE(d.set->Read(d.std, part, &p), 0);
  CRoArrangeParam t;
  t.Init(&d.fig, d.set->GetPtr(d.std), nullptr);
  ASSERT_EQ(p.GetSiEntityProc(0)->Resolve(&p, &t, d.set, d.std), 1);
  CRoDtbRecord g;
  ASSERT_GE(d.set->Read(d.std, group, &g), 0);
  std::vector<std::string> names;
  g.LoopChildLink(0,
                  [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                    reinterpret_cast<std::vector<std::string>*>(l)->push_back(r->IsNodeType() ? r->GetDtNode() : "-");
                    return 0;
                  },
                  reinterpret_cast<LONG_PTR>(&names));
  EXPECT_EQ(names, (std::vector<std::string>{"-", "BaseModule::Group::Figure::A", "-"}));
  CRoDtbRecord gone;
  ASSERT_GE(d.set->Read(d.std, part, &gone), 0);
  EXPECT_TRUE(gone.IsDelete());
}

// Resolved in place while its father is still being written: the group node
// takes the part's place and later writes still go into the father.
TEST(ArrangeDraw, ResolvingInsideAnOpenNodeKeepsItOpen) {
  Nested d;
  d.set->EndUndoBlock(nullptr);
  DWORD group = 0;
  ASSERT_GE(d.set->WriteNodeBegin(d.std, 0, "BaseModule::Group::g", 0, &group), 1);
  d.Line(d.std, {0, 0}, {5, 5});
  const DWORD part = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 100});
  d.set->EndUndoBlock(nullptr);
  CRoDtbRecord p;
  ASSERT_GE(d.set->Read(d.std, part, &p), 0);
  CRoArrangeParam t;
  t.Init(&d.fig, d.set->GetPtr(d.std), nullptr);
  ASSERT_EQ(p.GetSiEntityProc(0)->Resolve(&p, &t, d.set, d.std), 1);
  d.set->EndUndoBlock("explode");
  d.Line(d.std, {5, 5}, {9, 0});
  d.set->NodeEnd(d.std, -1);
  d.set->EndUndoBlock(nullptr);
  auto children = [&] {
    CRoDtbRecord g;
    EXPECT_GE(d.set->Read(d.std, group, &g), 0);
    std::vector<std::string> names;
    g.LoopChildLink(0,
                    [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                      reinterpret_cast<std::vector<std::string>*>(l)->push_back(r->IsNodeType() ? r->GetDtNode()
                                                                                                : "-");
                      return 0;
                    },
                    reinterpret_cast<LONG_PTR>(&names));
    return names;
  };
  EXPECT_EQ(children(), (std::vector<std::string>{"-", "BaseModule::Group::Figure::A", "-"}));
  EXPECT_EQ(d.CountPlaced(d.std), 0);
}

// Resolving in place is one undo step: undone, the placed part is back.
TEST(ArrangeDraw, ResolvingInPlaceUndoesAsOneStep) {
  Nested d;
  const DWORD part = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 100});
  d.set->EndUndoBlock("place");
  const std::vector<COLORREF> placed = d.Render();
  CRoDtbRecord p;
  ASSERT_GE(d.set->Read(d.std, part, &p), 0);
  CRoArrangeParam t;
  t.Init(&d.fig, d.set->GetPtr(d.std), nullptr);
  ASSERT_EQ(p.GetSiEntityProc(0)->Resolve(&p, &t, d.set, d.std), 1);
  d.set->EndUndoBlock("explode");
  EXPECT_EQ(d.CountPlaced(d.std), 0);
  ASSERT_GT(d.fig.GetUndoCtrl()->DoUndo(), 0);
  EXPECT_EQ(d.CountPlaced(d.std), 1) << "the placed part comes back";
  EXPECT_EQ(Differ(placed, d.Render()), 0);
}

TEST(ArrangeDraw, FrameClippedPartDrawsAndExplodesToTheFrame) {
  Nested d;
  const CRoAreaElemArray hidden = RectFrame(150, 60, 250, 150, 0);
  d.Place(d.std, d.B, "BaseModule::Figure::B", {190, 90}, 20, {1.5, 1.5}, 0, &hidden);
  const std::vector<COLORREF> placed = d.Render();
  // Nothing of the part outside its frame.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int wy = kH - 1 - y;
      if (x < 148 || x > 252 || wy < 58 || wy > 152) {
        ASSERT_EQ(placed[size_t(y * kW + x)], 0xFFFFFFu) << x << "," << wy;
      }
    }
  EXPECT_GT(Ink(placed), 50);
  // Unclipped, the part reaches beyond the frame.
  Nested free;
  free.Place(free.std, free.B, "BaseModule::Figure::B", {190, 90}, 20, {1.5, 1.5});
  const std::vector<COLORREF> whole = free.Render();
  EXPECT_GT(Ink(whole), Ink(placed));
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  const std::vector<COLORREF> exploded = d.Render();
  const DRect edge{150, 60, 250, 150};
  // Along the frame the clip and the cut geometry may differ by a pixel.
  EXPECT_EQ(Apart(placed, exploded), 0);
  EXPECT_LT(Differ(placed, exploded, &edge), Ink(placed) / 10);
}

// A frame on a part inside a definition clips where the enclosing part puts
// it: O at (200, 110), turned 150 and scaled 1.5, draws its long line up to
// x = 45 of O, as the exploded copy does.
TEST(ArrangeDraw, NestedFrameClipsWhereTheEnclosingPartPutsIt) {
  FramedInside d(0);
  d.Place(d.std, d.O, "BaseModule::Figure::O", {200, 110}, 150, {1.5, 1.5});
  const std::vector<COLORREF> placed = d.Render();
  const double c = std::cos(150 * 3.14159265358979323846 / 180), s = std::sin(150 * 3.14159265358979323846 / 180);
  auto inkAlong = [&](double x) {
    return InkAt(placed, static_cast<int>(std::lround(200 + 1.5 * x * c)),
                 static_cast<int>(std::lround(110 + 1.5 * x * s)));
  };
  EXPECT_TRUE(inkAlong(30));
  EXPECT_FALSE(inkAlong(70));
  EXPECT_FALSE(inkAlong(95));
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  const std::vector<COLORREF> exploded = d.Render();
  EXPECT_GT(Ink(placed), 40);
  // The cut lines may be stepped a pixel apart from the clipped ones.
  EXPECT_EQ(Apart(placed, exploded), 0) << Ink(placed) << " " << Ink(exploded);
}

TEST(ArrangeDraw, ShownFrameIsDrawnAndResolved) {
  Nested d;
  const CRoAreaElemArray shown = RectFrame(40, 40, 110, 100, 1);
  d.Place(d.std, d.A, "BaseModule::Figure::A", {70, 70}, 0, {1, 1}, 0, &shown);
  const std::vector<COLORREF> placed = d.Render();
  // The frame's edges are inked.
  EXPECT_TRUE(InkAt(placed, 40, 70));
  EXPECT_TRUE(InkAt(placed, 75, 100));
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  const std::vector<COLORREF> exploded = d.Render();
  const DRect edge{40, 40, 110, 100};
  EXPECT_EQ(Differ(placed, exploded, &edge), 0);
  EXPECT_TRUE(InkAt(exploded, 75, 100));
}

TEST(ArrangeDraw, BoundsFollowTheTransformAndTheShownFrame) {
  Nested d;
  const DWORD a = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 50}, 90, {2, 2});
  CRoDtbRecord p;
  ASSERT_GE(d.set->Read(d.std, a, &p), 0);
  DRect box{};
  CRoArrangeParam t;
  ASSERT_EQ(p.GetSiEntityProc(0)->GetMaxRect(&p, &t, 0, nullptr, &box), 1);
  // A's content spans x -30..45 (its nested "L" reaches 45), y -20..35;
  // turned 90 and doubled: x -70..40, y -60..90 about (100, 50).
  EXPECT_NEAR(box.minX, 100 - 70, 1e-6);
  EXPECT_NEAR(box.maxX, 100 + 40, 1e-6);
  EXPECT_NEAR(box.minY, 50 - 60, 1e-6);
  EXPECT_NEAR(box.maxY, 50 + 90, 1e-6);
  const CRoAreaElemArray shown = RectFrame(0, 0, 5, 5, 1);
  const DWORD f = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 50}, 0, {1, 1}, 0, &shown);
  ASSERT_GE(d.set->Read(d.std, f, &p), 0);
  ASSERT_EQ(p.GetSiEntityProc(0)->GetMaxRect(&p, &t, 0, nullptr, &box), 1);
  EXPECT_DOUBLE_EQ(box.minX, 0);
  EXPECT_DOUBLE_EQ(box.maxX, 5);
  // A link to nothing: no bounds, nothing drawn.
  const DWORD bad = d.Place(d.std, 999, "BaseModule::Figure::A", {100, 50});
  ASSERT_GE(d.set->Read(d.std, bad, &p), 0);
  EXPECT_EQ(p.GetSiEntityProc(0)->GetMaxRect(&p, &t, 0, nullptr, &box), 0);
  EXPECT_EQ(p.GetSiEntityProc(0)->IsValid(&p), 0);
}

// A part on a layer other than the active one has bounds only for levels up
// to that layer's condition (0 hidden, 1 shown, 2 editable).
TEST(ArrangeDraw, BoundsOfPartsOnOtherLayersFollowTheirCondition) {
  Nested d;
  CRoLayerCtrl* layers = d.fig.GetLayerCtrl();
  CRoLayer other;
  other.SetName("Other");
  ASSERT_GE(layers->Add(other, 4), 0);
  const DWORD a = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 50}, 0, {1, 1}, 0, nullptr, 4);
  CRoDtbRecord p;
  ASSERT_GE(d.set->Read(d.std, a, &p), 0);
  struct Case {
    int condition, level;
    bool active;
    int result;
  };
  const Case cases[] = {
      {2, 2, false, 1}, {1, 1, false, 1}, {1, 2, false, 0}, {0, 0, false, 1},
      {0, 1, false, 0}, {0, 2, true, 1},  {1, 2, true, 1},
  };
  for (const Case& c : cases) {
    layers->GetLayer(4)->SetCondition(c.condition);
    ASSERT_EQ(layers->SetActive(c.active ? 4 : 0), 1);
    DRect box{};
    CRoArrangeParam t;
    EXPECT_EQ(p.GetSiEntityProc(0)->GetMaxRect(&p, &t, c.level, nullptr, &box), c.result)
        << "condition " << c.condition << " level " << c.level << (c.active ? " active" : "");
    if (c.result) EXPECT_NEAR(box.minX, 100 - 30, 1e-6);
  }
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// An outer part zoomed (2, 1) holding an inner part turned 90 degrees: the
// two do not fold into one zoom and angle. With the placement stack forced
// on, the inner line (0, 0)-(10, 0) lands on (0, 0)-(0, 10) of the outer
// part; folded it would reach (0, 20).
TEST(ArrangeDraw, PlacementStackMapsPartsThatDoNotFold) {
  Drawing d;
  const DWORD inner = d.Define("BaseModule::Figure::I");
  d.Line(d.arrNo, {0, 0}, {10, 0});
  d.End(d.arrNo);
  const DWORD outer = d.Define("BaseModule::Figure::O");
  d.Place(d.arrNo, inner, "BaseModule::Figure::I", {0, 0}, 90);
  d.End(d.arrNo);
  d.Place(d.std, outer, "BaseModule::Figure::O", {100, 100}, 0, {2, 1});
  const std::vector<COLORREF> folded = d.Render();
  EXPECT_TRUE(InkAt(folded, 100, 115));
  const int was = CRoViewCtrl::SetUseOcfArrange(2);
  const std::vector<COLORREF> general = d.Render();
  CRoViewCtrl::SetUseOcfArrange(was);
  EXPECT_TRUE(InkAt(general, 100, 105));
  EXPECT_FALSE(InkAt(general, 100, 115));
  EXPECT_EQ(d.vc->GetOcfArrange()->GetLevelCount(), 1) << "every level is taken off again";
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// A styled part draws in its style's colour: colour number 4 is palette
// colour 3, where the same part without a style draws in its records' own.
TEST(ArrangeDraw, StyledPartDrawsInItsColour) {
  Parts d;
  d.PlaceStyled(d.std, d.A, "BaseModule::Figure::A", {100, 100}, 2, 4);
  const std::vector<COLORREF> img = d.Render();
  const COLORREF want = d.fig.GetFigInt()->GetColorPalette(3) & 0xFFFFFF;
  int styled = 0, other = 0;
  for (COLORREF c : img) {
    if (c == 0xFFFFFF) continue;
    (c == want ? styled : other) += 1;
  }
  EXPECT_GT(styled, 100);
  EXPECT_EQ(other, 0);
  // A draw mask without the records' own pen (1) hides them, not the part
  // styled with pen 2.
  ElemMask m;
  std::memcpy(&m, d.fig.GetFigInt()->GetDrawMask(), sizeof m);
  m.pen[0] &= ~(1u << 1);
  d.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  EXPECT_EQ(Ink(d.Render()), styled);
  EXPECT_EQ(std::memcmp(d.fig.GetFigInt()->GetDrawMask(), &m, sizeof m), 0) << "the mask is put back";
  Parts plain;
  plain.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  plain.Place(plain.std, plain.A, "BaseModule::Figure::A", {100, 100});
  EXPECT_EQ(Ink(plain.Render()), 0);
  std::memset(&m, 0xFF, sizeof m);
  m.etcStyle &= ~ELEMMASK_ETC_TYPE;
  plain.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  const std::vector<COLORREF> own = plain.Render();
  EXPECT_EQ(std::count(own.begin(), own.end(), want), 0);
  EXPECT_EQ(Ink(own), styled);
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// A definition that holds itself (a damaged drawing): drawing, bounds,
// resolving and copying stop at the nesting limit instead of recursing
// without end.
TEST(ArrangeDraw, DefinitionHoldingItselfEndsAtTheNestingLimit) {
  Drawing d;
  const DWORD self = d.Define("BaseModule::Figure::S");
  d.Line(d.arrNo, {0, 0}, {10, 0});
  d.Place(d.arrNo, self + 0, "BaseModule::Figure::S", {2, 2}, 0, {0.9, 0.9});
  d.End(d.arrNo);
  const DWORD p = d.Place(d.std, self, "BaseModule::Figure::S", {100, 100});
  EXPECT_GT(Ink(d.Render()), 10);
  DRect box{};
  CRoDtbRecord r = d.Rec(d.std, p);
  CRoArrangeParam t;
  EXPECT_EQ(r.GetSiEntityProc(0)->GetMaxRect(&r, &t, 0, nullptr, &box), 1);
  EXPECT_NEAR(box.minX, 100, 1e-9);
  Drawing other;
  CRoFigAttrConv conv(&d.fig, &other.fig, ATTRCONV_USE_ALL);
  EXPECT_EQ(r.GetSiEntityProc(0)->CopyFigRecord(&r, &conv), 0);
  EXPECT_EQ(CRoArrangeProc::GetArrangeExAttr(&r)->Link, other.arr.Find("BaseModule::Figure::S"));
  EXPECT_EQ(other.CountPlaced(other.arrNo), 2) << "one copy of the definition, with the part inside it";
  EXPECT_EQ(r.GetSiEntityProc(0)->Resolve(&r, &t, d.set, d.std), 0) << "resolving stops with a failure";
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// Pen widths shown on the display, one device pixel per width unit, for the
// time of a test.
struct ShownPenWidths {
  int saved = CRoViewCtrl::IsDisplayPenWidth();
  int savedDetail = CRoViewCtrl::IsDetailPenWidth();
  ShownPenWidths() {
    CRoViewCtrl::SetDisplayPenWidth(1);
    CRoViewCtrl::SetDetailPenWidth(0);
  }
  ~ShownPenWidths() {
    CRoViewCtrl::SetDisplayPenWidth(saved);
    CRoViewCtrl::SetDetailPenWidth(savedDetail);
  }
  ShownPenWidths(const ShownPenWidths&) = delete;
  ShownPenWidths& operator=(const ShownPenWidths&) = delete;
};

// The records' own pen 1 is thin, the style pen 2 four pixels wide.
void ArrDrawTestPens(Drawing& d) {
  CRoFigInt* fi = d.fig.GetFigInt();
  fi->SetDisplayFactor(1.0);
  fi->GetFigCtrlBlock()->colors.pen[1].width = 0.0f;
  fi->GetFigCtrlBlock()->colors.pen[2].width = 4.0f;
}

// A styled part is drawn with its style pen's width, unless the view already
// holds a width of its own.
TEST(ArrangeDraw, StylePenGivesTheWidthUnlessTheViewForcesOne) {
  ShownPenWidths shown;
  Parts plain, styled;
  ArrDrawTestPens(plain);
  ArrDrawTestPens(styled);
  plain.Place(plain.std, plain.A, "BaseModule::Figure::A", {100, 100});
  styled.PlaceStyled(styled.std, styled.A, "BaseModule::Figure::A", {100, 100}, 2, 4);
  const int thin = Ink(plain.Render());
  const int wide = Ink(styled.Render());
  EXPECT_GT(thin, 100);
  EXPECT_GT(wide, 3 * thin) << "four pixels wide where the records' own pen is one";
  // A width locked by the view stays.
  EXPECT_EQ(Ink(styled.Render(styled.std, -1, CRoViewCtrl::LOCK_WIDTH, 1)), thin);
  // The width ends with the part: a plain part drawn after it is thin.
  styled.Place(styled.std, styled.L, "BaseModule::Figure::L", {300, 60});
  plain.Place(plain.std, plain.L, "BaseModule::Figure::L", {300, 60});
  EXPECT_EQ(Ink(styled.Render()) - wide, Ink(plain.Render()) - thin);
}

// A style's colour gives way to a colour that the view draws everything in:
// one handed to the drawing or one it has locked.
TEST(ArrangeDraw, StyleColourGivesWayToAForcedColour) {
  Parts d;
  d.PlaceStyled(d.std, d.A, "BaseModule::Figure::A", {100, 100}, 2, 4);
  const COLORREF style = d.fig.GetFigInt()->GetColorPalette(3) & 0xFFFFFF;
  const COLORREF forced = d.fig.GetFigInt()->GetColorPalette(6) & 0xFFFFFF;
  ASSERT_NE(style, forced);
  const int all = Ink(d.Render());
  for (const unsigned int lock : {0u, static_cast<unsigned int>(CRoViewCtrl::LOCK_COLOR)}) {
    const std::vector<COLORREF> img = d.Render(d.std, lock ? -1 : 6, lock, 1, 6);
    EXPECT_EQ(std::count(img.begin(), img.end(), style), 0) << lock;
    EXPECT_EQ(std::count(img.begin(), img.end(), forced), all) << lock;
  }
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// A monochrome pass (every palette entry black but the paper's) keeps the
// draw mask's colour sets closed for a styled part: records whose colour the
// mask leaves out stay hidden there, as they do in a plain part.
TEST(ArrangeDraw, MonochromeDrawingKeepsTheColourSetsOfAStyle) {
  Parts d;
  d.PlaceStyled(d.std, d.A, "BaseModule::Figure::A", {100, 100}, 2, 4);
  CRoFigInt* fi = d.fig.GetFigInt();
  ElemMask m;
  std::memcpy(&m, fi->GetDrawMask(), sizeof m);
  m.colorNo[0] &= ~1u;  // the records' own colour 0
  fi->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  const int coloured = Ink(d.Render());
  EXPECT_GT(coloured, 100) << "the style admits every colour";
  ColorInfo saved{};
  fi->GetColorInfo(&saved);
  // As the black-and-white preview makes it: the background's entry white,
  // every other black.
  ColorInfo mono = saved;
  const int back = mono.systemPen[0].color <= 255 ? mono.systemPen[0].color : 0;
  for (int i = 0; i < 256; ++i) mono.palette[i] = i == back ? 0x00FFFFFF : 0;
  fi->SetColorInfo(&mono);
  Parts plain;
  plain.fig.GetFigInt()->SetColorInfo(&mono);
  plain.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  plain.Place(plain.std, plain.A, "BaseModule::Figure::A", {100, 100});
  ASSERT_EQ(Ink(plain.Render()), 0) << "the mask hides the records' own colour";
  EXPECT_EQ(Ink(d.Render()), 0);
  fi->SetColorInfo(&saved);
  EXPECT_EQ(Ink(d.Render()), coloured);
}

// The bounds of a part with a shown frame are the frame where the part's
// store places it: under an active-layer placement on a layer scaled 2 the
// frame moves by the part's position times the difference of the scales.
TEST(ArrangeDraw, ShownFrameBoundsFollowTheActiveLayerPlacement) {
  Nested d;
  CRoLayer scaled;
  scaled.SetName("scaled");
  scaled.SetScale(2, 1, 2, 1);
  ASSERT_GE(d.fig.GetLayerCtrl()->Add(scaled, 4), 0);
  const CRoAreaElemArray shown = RectFrame(0, 0, 5, 5, 1);
  const DWORD f = d.Place(d.std, d.A, "BaseModule::Figure::A", {100, 50}, 0, {1, 1}, 0, &shown);
  CRoDtbRecord p = d.Rec(d.std, f);
  CRoArrangeParam t;
  t.Cond |= SMBCOND_ACTIVELAYER;
  t.LayNo = 4;
  DRect box{};
  ASSERT_EQ(p.GetSiEntityProc(0)->GetMaxRect(&p, &t, 0, nullptr, &box), 1);
  EXPECT_DOUBLE_EQ(box.minX, 100);
  EXPECT_DOUBLE_EQ(box.minY, 50);
  EXPECT_DOUBLE_EQ(box.maxX, 105);
  EXPECT_DOUBLE_EQ(box.maxY, 55);
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// On a layer scaled 2, a part drawn with and without its frame (given in
// the drawing's coordinates) puts the same ink on the paper as its exploded
// copy.
TEST(ArrangeDraw, PartsOnAScaledLayerDrawAsExploded) {
  const CRoAreaElemArray hidden = RectFrame(160, 60, 240, 140, 0);
  for (const CRoAreaElemArray* frame : {static_cast<const CRoAreaElemArray*>(nullptr), &hidden}) {
    SCOPED_TRACE(frame != nullptr);
    Nested d;
    CRoLayer scaled;
    scaled.SetName("scaled");
    scaled.SetScale(2, 1, 2, 1);
    ASSERT_GE(d.fig.GetLayerCtrl()->Add(scaled, 4), 0);
    d.fig.GetLayerCtrl()->GetLayer(4)->SetCondition(2);
    d.Line(d.std, {5, 5}, {20, 5});
    d.Place(d.std, d.B, "BaseModule::Figure::B", {95, 45}, 20, {0.75, 0.75}, 0, frame, 4);
    const std::vector<COLORREF> placed = d.Render();
    EXPECT_GT(Ink(placed), 50);
    ASSERT_EQ(d.ExplodeAll(d.std), 1);
    const std::vector<COLORREF> exploded = d.Render();
    EXPECT_EQ(Apart(placed, exploded), 0) << Ink(placed) << " " << Ink(exploded);
  }
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// Parts whose angle or zoom does not depend on the part around them: with
// the placement stack forced on, their lines and circles land where the
// folded placement draws them, at the top level and nested in turned or
// zoomed parts.
TEST(ArrangeDraw, PlacementStackKeepsTheAngleAndZoomOfFreeParts) {
  const uint32_t A = SMBCOND_ANGLEFREE, Z = SMBCOND_ZOOMFREE;
  const struct {
    const char* name;
    bool nested;
    double innerAngle, innerZoom;
    uint32_t innerCond;
    double outerAngle, outerZoom;
    uint32_t outerCond;
    DPoint outerBase = {0, 0};
    double outerZoomY = 0;  // 0: as outerZoom
  } cases[] = {
      {"free angle at the top", false, 0, 1, 0, 90, 1, A},
      {"free zoom at the top", false, 0, 1, 0, 0, 2, Z},
      {"free angle and zoom at the top", false, 0, 1, 0, 90, 2, A | Z},
      {"free angle inside a turned part", true, 90, 1, A, 90, 1, 0},
      {"free angle inside a turned and zoomed part", true, 30, 1, A, 60, 1.5, 0},
      {"a part inside a part with a free angle", true, 45, 1, 0, 90, 1, A},
      {"free zoom inside a zoomed part", true, 0, 1.5, Z, 30, 2, 0},
      {"free angle and zoom inside a turned, zoomed part", true, 20, 0.5, A | Z, 70, 2, 0},
      {"a part inside a part placed by its base point", true, 20, 1, 0, 70, 2, 0, {8, -5}},
      {"free angle inside a part placed by its base point", true, 20, 1, A, 70, 1, 0, {8, -5}},
      {"a turned part with a free zoom inside an unevenly zoomed part", true, 30, 1.5, Z, 0, 2, 0, {0, 0}, 1},
      {"a turned part with a free zoom inside a turned, unevenly zoomed part", true, 30, 1.5, Z, 40, 2, 0, {0, 0}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    const DWORD inner = d.Define("BaseModule::Figure::I");
    d.Line(d.arrNo, {0, 0}, {40, 0});
    d.Line(d.arrNo, {0, 0}, {0, 15});
    d.Circle(d.arrNo, {25, 8}, 6);
    d.End(d.arrNo);
    if (c.nested) {
      const DWORD outer = d.Define("BaseModule::Figure::O");
      d.Line(d.arrNo, {0, 0}, {10, 0});
      d.Place(d.arrNo, inner, "BaseModule::Figure::I", {30, 10}, c.innerAngle, {c.innerZoom, c.innerZoom},
              c.innerCond);
      d.End(d.arrNo);
      _ArrangeExAttr e = Placement(outer, {200, 120}, c.outerAngle,
                                   {c.outerZoom, c.outerZoomY != 0 ? c.outerZoomY : c.outerZoom}, c.outerCond);
      e.Base = c.outerBase;
      ASSERT_GT(d.arr.WriteBegin(d.std, 0, "BaseModule::Figure::O", 0, &e, nullptr), 0u);
      d.arr.WriteEnd(d.std);
    } else {
      d.Place(d.std, inner, "BaseModule::Figure::I", {200, 120}, c.outerAngle, {c.outerZoom, c.outerZoom},
              c.outerCond);
    }
    const std::vector<COLORREF> folded = d.Render();
    ASSERT_GT(Ink(folded), 40);
    const int was = CRoViewCtrl::SetUseOcfArrange(2);
    const std::vector<COLORREF> stacked = d.Render();
    CRoViewCtrl::SetUseOcfArrange(was);
    EXPECT_EQ(Apart(folded, stacked), 0);
  }
}

}  // namespace arrange_draw_test

namespace arrange_draw_test {

// On a scaled layer the character-zoom bit alone moves nothing: the part is
// drawn where the same part without it is.
TEST(ArrangeDraw, CharacterZoomAloneDrawsAtTheSamePlaceOnAScaledLayer) {
  std::vector<std::vector<COLORREF>> images;
  for (uint32_t cond : {0u, static_cast<uint32_t>(SMBCOND_CHARZOOM)}) {
    Nested d;
    CRoLayer scaled;
    scaled.SetName("scaled");
    scaled.SetScale(2, 1, 2, 1);
    ASSERT_GE(d.fig.GetLayerCtrl()->Add(scaled, 4), 0);
    d.fig.GetLayerCtrl()->GetLayer(4)->SetCondition(2);
    d.Place(d.std, d.B, "BaseModule::Figure::B", {95, 45}, 20, {0.75, 0.75}, cond, nullptr, 4);
    images.push_back(d.Render());
  }
  EXPECT_GT(Ink(images[0]), 50);
  EXPECT_EQ(Differ(images[0], images[1]), 0);
}

}  // namespace arrange_draw_test
