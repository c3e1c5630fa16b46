// Tests kernel/entities/RoArrangeCtrl.cpp, RoArrangeCtrlPack.cpp.
// The definition store: copying placed parts between drawings with their
// definitions, packing, the unit change, attribute records, lookup, writing,
// replacing and refreshing definitions; a layout split into a drawing of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "afx/afxarchive.h"
#include "afx/afxfile.h"
#include "database/RoUndoCtrl.h"
#include "figure/RoConverter.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoProcCtrl.h"
#include "entities/tests/arrange_fixture.h"

namespace arrange_ctrl_test {

using namespace arrange_fixture;

TEST(ArrangeCopy, PlacedPartsCopyIntoAnotherDrawingWithTheirDefinitions) {
  Parts src;
  const CRoAreaElemArray frame = RectFrame(200, 60, 300, 160, 1);
  const DWORD p1 = src.Place(src.std, src.B, "BaseModule::Figure::B", {150, 80}, 30, {1.5, 1.5});
  const DWORD p2 = src.Place(src.std, src.A, "BaseModule::Figure::A", {250, 110}, 10, {1, 1}, 0, &frame);
  const std::vector<COLORREF> before = src.Render();
  Drawing dst;  // its own numbering: a definition "X" comes first
  dst.Define("BaseModule::Figure::X");
  dst.Line(dst.arrNo, {0, 0}, {1, 1});
  dst.End(dst.arrNo);
  CRoFigAttrConv conv(&src.fig, &dst.fig, ATTRCONV_USE_ALL);
  for (DWORD a : {p1, p2}) {
    CRoDtbRecord r = src.Rec(src.std, a);
    EXPECT_EQ(r.GetSiEntityProc(0)->CopyFigRecord(&r, &conv), 0);
    ASSERT_GT(dst.set->Write(dst.std, r), 0);
  }
  EXPECT_EQ(Differ(before, dst.Render()), 0);
  // No second copy of a definition that is there by name.
  CRoDtbRecord again = src.Rec(src.std, p2);
  again.GetSiEntityProc(0)->CopyFigRecord(&again, &conv);
  EXPECT_EQ(CRoArrangeProc::GetArrangeExAttr(&again)->Link, dst.arr.Find("BaseModule::Figure::A"));
  int definitions = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(dst.set->GetRecordCount(dst.arrNo)); ++a) {
    CRoDtbRecord r;
    if (dst.set->Read(dst.arrNo, a, &r) >= 0 && !r.IsDelete() && r.IsTopLevel() && r.IsNodeType()) ++definitions;
  }
  EXPECT_EQ(definitions, 4);  // X, and B, A, L once each
}

// A style with a pen and no colour (-1) keeps "no colour" when the part is
// copied into another drawing: only a colour number is mapped.
TEST(ArrangeCopy, AStyleWithoutAColourKeepsNoneInTheCopy) {
  Parts src;
  const DWORD p = src.PlaceStyled(src.std, src.A, "BaseModule::Figure::A", {100, 100}, 2, -1);
  Drawing dst;
  CRoFigAttrConv conv(&src.fig, &dst.fig, ATTRCONV_USE_ALL);
  CRoDtbRecord r = src.Rec(src.std, p);
  EXPECT_EQ(r.GetSiEntityProc(0)->CopyFigRecord(&r, &conv), 0);
  const _ArrangeExAttr2* style = CRoArrangeProc::GetArrangeExAttr2(CRoArrangeProc::GetArrangeExAttr(&r), r.GetExAttrSize());
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->PenNo, 2);
  EXPECT_EQ(style->ColorNo, -1);
}

// Palette entry index of a drawing, shown and saved.
void ArrCtrlTestPalette(Drawing& d, int index, COLORREF rgb) {
  ColorInfo c;
  d.fig.GetFigInt()->GetColorInfo(&c);
  c.palette[index] = rgb;
  d.fig.GetFigInt()->SetColorInfo(&c);
  d.fig.GetFigInt()->GetSaveColorInfo(&c);
  c.palette[index] = rgb;
  d.fig.GetFigInt()->SetSaveColorInfo(&c);
}

// A placed part copied into another drawing by the editing control brings its
// definition with the colours and layers of the destination's tables, and
// one undo takes the whole copy back.
TEST(ArrangeCopy, EditingControlCopyMapsTablesAndUndoesAsOneStep) {
  constexpr COLORREF kOdd = 0x00123456;
  Drawing src, dst;
  ArrCtrlTestPalette(src, 5, kOdd);  // colour number 6 there
  ArrCtrlTestPalette(dst, 9, kOdd);  // colour number 10 here
  CRoLayer walls;
  walls.SetName("Walls");
  ASSERT_GE(src.fig.GetLayerCtrl()->Add(walls, 3), 0);
  ASSERT_EQ(dst.fig.GetLayerCtrl()->GetLayer("Walls"), nullptr);
  const DWORD def = src.Define("BaseModule::Figure::K");
  const LinAttr own{1, 6, 0, 0, 0, 0};
  const DtLine line{{0, 0}, {60, 0}}, rise{{0, 0}, {0, 40}};
  ASSERT_GT(src.set->Write(src.arrNo, 3, &line, &own), 0);
  ASSERT_GT(src.set->Write(src.arrNo, 3, &rise, &own), 0);
  src.End(src.arrNo);
  const DWORD p = src.Place(src.std, def, "BaseModule::Figure::K", {100, 100});
  const std::vector<COLORREF> before = src.Render();
  ASSERT_GT(std::count(before.begin(), before.end(), kOdd), 80);
  dst.set->EndUndoBlock(nullptr);

  CRoProcCtrl copy;
  const int address = static_cast<int>(p);
  ASSERT_EQ(copy.SetData(&src.fig, src.set->GetPtr(src.std), &address, 1, 0), 1);
  EXPECT_GE(copy.Copy(&dst.fig, dst.set->GetPtr(dst.std), 1), 0);
  dst.set->EndUndoBlock("copy");
  const std::vector<COLORREF> copied = dst.Render();
  EXPECT_EQ(Differ(before, copied), 0) << "drawn in the source's colour, which is colour 10 here";
  const DWORD here = dst.arr.Find("BaseModule::Figure::K");
  ASSERT_NE(here, 0u);
  const CRoLayer* layer = dst.fig.GetLayerCtrl()->GetLayer("Walls");
  ASSERT_NE(layer, nullptr);
  std::vector<std::pair<int, int>> children;  // (layer, colour)
  dst.Rec(dst.arrNo, here).LoopChildLink(
      0,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        reinterpret_cast<std::vector<std::pair<int, int>>*>(l)->emplace_back(r->GetLayNo(), r->GetColorNo());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&children));
  ASSERT_EQ(children.size(), 2u);
  for (const auto& c : children) {
    EXPECT_EQ(c.first, layer->GetNo());
    EXPECT_EQ(c.second, 10);
  }

  ASSERT_GT(dst.fig.GetUndoCtrl()->DoUndo(), 0);
  EXPECT_EQ(Ink(dst.Render()), 0);
  EXPECT_EQ(dst.arr.Find("BaseModule::Figure::K"), 0u);
  EXPECT_EQ(dst.fig.GetLayerCtrl()->GetLayer("Walls"), nullptr);
  ASSERT_GT(dst.fig.GetUndoCtrl()->DoRedo(), 0);
  EXPECT_EQ(Differ(before, dst.Render()), 0);
  EXPECT_EQ(dst.arr.Find("BaseModule::Figure::K"), here);
}

// A definition made from every store of another drawing holds the drawing's
// content, with its placed parts linked to their definitions here, and not
// the other drawing's definitions themselves.
TEST(ArrangeCopy, DefinitionFromEveryStoreOfAnotherDrawing) {
  Parts src;
  src.Line(src.std, {100, 50}, {140, 50});
  src.Place(src.std, src.B, "BaseModule::Figure::B", {150, 80}, 30);
  const int second = src.set->Create("SECOND");
  ASSERT_GE(second, 0);
  src.Circle(second, {300, 150}, 20);
  const std::vector<COLORREF> before = src.Render();
  Drawing d;
  d.Define("BaseModule::Figure::X");
  d.Line(d.arrNo, {0, 0}, {1, 1});
  d.End(d.arrNo);
  const _ArrangeExAttr at = Placement(0, {100, 50});
  const DWORD def = d.arr.Add(&src.fig, -1, 0, "BaseModule::Figure::All", 0, &at, nullptr);
  ASSERT_NE(def, 0u);
  struct Count {
    int elements = 0, parts = 0, definitions = 0;
  } n;
  d.Rec(d.arrNo, def).LoopChildLink(
      0,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        auto* c = reinterpret_cast<Count*>(l);
        const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r);
        if (e == nullptr) ++c->elements;
        else ++(e->Link != 0 ? c->parts : c->definitions);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&n));
  EXPECT_EQ(n.elements, 2);
  EXPECT_EQ(n.parts, 1);
  EXPECT_EQ(n.definitions, 0) << "the source's definitions stay out of the new one";
  d.Place(d.std, def, "BaseModule::Figure::All", {100, 50});
  EXPECT_EQ(Differ(before, d.Render()), 0);
}

TEST(ArrangePack, UnusedDefinitionsGoAndPlacedPartsFollowTheirNumbers) {
  Parts d;
  // Everything used: nothing changes.
  const DWORD p = d.Place(d.std, d.B, "BaseModule::Figure::B", {150, 80}, 30, {1.5, 1.5});
  const int count = d.set->GetRecordCount(d.arrNo);
  EXPECT_EQ(d.arr.Pack(), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.arrNo), count);
  // Two unused definitions before the used ones, and an irregular top-level
  // node (left in place) between them.
  Drawing f;
  const DWORD u1 = f.Define("BaseModule::Figure::U1");
  f.Line(f.arrNo, {0, 0}, {5, 5});
  f.End(f.arrNo);
  DWORD odd = 0;
  f.set->WriteNodeBegin(f.arrNo, "BaseModule::Group::odd", 0, &odd);
  f.Line(f.arrNo, {0, 0}, {1, 0});
  f.set->NodeEnd(f.arrNo, -1);
  const DWORD u2 = f.Define("BaseModule::Figure::U2");
  f.Line(f.arrNo, {0, 0}, {5, 5});
  f.End(f.arrNo);
  const DWORD l = f.Define("BaseModule::Figure::L");
  f.Line(f.arrNo, {0, 0}, {40, 0});
  f.Line(f.arrNo, {0, 0}, {0, 30});
  f.End(f.arrNo);
  const DWORD a = f.Define("BaseModule::Figure::A");
  f.Circle(f.arrNo, {0, 0}, 10);
  f.Place(f.arrNo, l, "BaseModule::Figure::L", {10, 0}, 45);
  f.End(f.arrNo);
  const DWORD pa = f.Place(f.std, a, "BaseModule::Figure::A", {100, 100});
  const std::vector<COLORREF> before = f.Render();
  // A part whose name differs from its definition's neither counts nor moves.
  const DWORD wrong = f.Place(f.std, u1, "BaseModule::Figure::other", {10, 10});
  ASSERT_EQ(f.arr.Pack(), 1);
  EXPECT_EQ(f.arr.Find("BaseModule::Figure::U1"), 0u);
  EXPECT_EQ(f.arr.Find("BaseModule::Figure::U2"), 0u);
  const DWORD na = f.arr.Find("BaseModule::Figure::A"), nl = f.arr.Find("BaseModule::Figure::L");
  ASSERT_NE(na, 0u);
  EXPECT_LT(na, a);
  EXPECT_EQ(f.Attr(f.std, pa).Link, na);
  // The nested part inside A follows L's new number.
  CRoDtbRecord def = f.Rec(f.arrNo, na);
  DWORD nested = 0;
  def.LoopChildLink(0,
                    [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                      if (const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(r))
                        *reinterpret_cast<DWORD*>(l) = e->Link;
                      return 0;
                    },
                    reinterpret_cast<LONG_PTR>(&nested));
  EXPECT_EQ(nested, nl);
  EXPECT_EQ(f.Attr(f.std, wrong).Link, u1);
  f.set->Delete(f.std, wrong);
  (void)u2;
  (void)odd;
  (void)p;
  const std::vector<COLORREF> after = f.Render();
  EXPECT_EQ(Differ(before, after), 0);
}

// A definition with a link of its own loses the link and stays or goes by
// its use like any other.
TEST(ArrangePack, DefinitionsWithALinkLoseItAndGoByTheirUse) {
  Drawing f;
  auto linkedDefinition = [&](const char* name) {
    const DWORD def = f.Define(name);
    f.Line(f.arrNo, {0, 0}, {5, 5});
    f.End(f.arrNo);
    CRoDtbRecord r = f.Rec(f.arrNo, def);
    CRoArrangeProc::GetArrangeExAttr(&r)->Link = 1;
    EXPECT_EQ(f.set->Update(r), 1);
    return def;
  };
  linkedDefinition("BaseModule::Figure::Unused");
  const DWORD used = linkedDefinition("BaseModule::Figure::Used");
  const DWORD part = f.Place(f.std, used, "BaseModule::Figure::Used", {50, 50});
  ASSERT_EQ(f.arr.Pack(), 1);
  EXPECT_EQ(f.arr.Find("BaseModule::Figure::Unused"), 0u);
  const DWORD now = f.arr.Find("BaseModule::Figure::Used");
  ASSERT_NE(now, 0u);
  EXPECT_EQ(f.Attr(f.arrNo, now).Link, 0u);
  EXPECT_EQ(f.Attr(f.std, part).Link, now);
}

TEST(ArrangePack, RefusedWhileChildDrawingsAreOpen) {
  Drawing f;
  f.Define("BaseModule::Figure::U");
  f.Line(f.arrNo, {0, 0}, {5, 5});
  f.End(f.arrNo);
  const int count = f.set->GetRecordCount(f.arrNo);
  {
    CRoFig child;
    child.SetFigFather(&f.fig, f.arrNo, 1, 1);
    ASSERT_EQ(f.fig.GetChildCount(), 1);
    EXPECT_EQ(f.arr.Pack(), 0);
    EXPECT_NE(f.arr.Find("BaseModule::Figure::U"), 0u);
    EXPECT_EQ(f.set->GetRecordCount(f.arrNo), count);
  }
  ASSERT_EQ(f.fig.GetChildCount(), 0);
  EXPECT_EQ(f.arr.Pack(), 1);
  EXPECT_EQ(f.arr.Find("BaseModule::Figure::U"), 0u);
}

TEST(ArrangePack, PackingEveryStoreRelinksPlacedParts) {
  Drawing f;
  const DWORD u = f.Define("BaseModule::Figure::U");
  f.Line(f.arrNo, {0, 0}, {5, 5});
  f.End(f.arrNo);
  const DWORD a = f.Define("BaseModule::Figure::A");
  f.Circle(f.arrNo, {0, 0}, 10);
  f.Line(f.arrNo, {-20, 0}, {20, 0});
  f.End(f.arrNo);
  const DWORD pa = f.Place(f.std, a, "BaseModule::Figure::A", {100, 100}, 30);
  const std::vector<COLORREF> before = f.Render();
  ASSERT_EQ(f.arr.Remove(u), 1);
  ASSERT_EQ(f.set->Pack(-1, nullptr), 1);
  const DWORD na = f.arr.Find("BaseModule::Figure::A");
  EXPECT_LT(na, a);
  // The standard store was packed too: find the part again.
  DWORD part = 0;
  for (DWORD r = 1; r <= static_cast<DWORD>(f.set->GetRecordCount(f.std)); ++r) {
    CRoDtbRecord rec;
    if (f.set->Read(f.std, r, &rec) >= 0 && !rec.IsDelete() && CRoArrangeProc::GetArrangeExAttr(&rec)) part = r;
  }
  ASSERT_NE(part, 0u);
  EXPECT_EQ(f.Attr(f.std, part).Link, na);
  EXPECT_EQ(Differ(before, f.Render()), 0);
  (void)pa;
}

TEST(ArrangeUnit, UnitChangeMovesPartsAndKeepsTheirZoom) {
  Parts d;
  const DWORD p = d.Place(d.std, d.A, "BaseModule::Figure::A", {200, 100}, 0, {1, 1});
  const DRect before = d.Bounds(p);
  const DPoint base{0, 0};
  ASSERT_EQ(d.fig.GetFigInt()->SetUnit(2.0, 1, &base), 1);
  const _ArrangeExAttr e = d.Attr(d.std, p);
  EXPECT_DOUBLE_EQ(e.Pos.x, 100);
  EXPECT_DOUBLE_EQ(e.Zoom.x, 1) << "the zoom switch keeps the part's own zoom";
  EXPECT_EQ(roArrangeGetZoomDisable(), 0);
  const _ArrangeExAttr def = d.Attr(d.arrNo, d.A);
  EXPECT_TRUE(def.Cond & SMBCOND_UNIT);
  EXPECT_DOUBLE_EQ(def.Zoom.x, 1.0);
  const DRect after = d.Bounds(p);
  EXPECT_NEAR(after.minX, before.minX / 2, 1e-9);
  EXPECT_NEAR(after.maxX, before.maxX / 2, 1e-9);
  EXPECT_NEAR(after.maxY, before.maxY / 2, 1e-9);
  // Exploded, the part has the halved geometry.
  ASSERT_EQ(d.ExplodeAll(d.std), 1);
  bool found = false;
  for (DWORD a = 1; a <= static_cast<DWORD>(d.set->GetRecordCount(d.std)); ++a) {
    CRoDtbRecord r;
    DtLine l{};
    if (d.set->Read(d.std, a, &r) < 0 || r.IsDelete() || !r.GetDtLine(&l)) continue;
    if (std::abs(l.start.y - (100 - 20) / 2.0) < 1e-9 && std::abs(l.start.x - (200 - 30) / 2.0) < 1e-9) found = true;
  }
  EXPECT_TRUE(found);
}

TEST(ArrangeUnit, DefinitionsTakeAUnitAndDrawTheSame) {
  Parts d;
  d.Place(d.std, d.B, "BaseModule::Figure::B", {150, 80}, 30, {1.5, 1.5});
  const std::vector<COLORREF> before = d.Render();
  const int count = d.set->GetRecordCount(d.arrNo);
  EXPECT_EQ(d.arr.SetUnitRecordAll(1.0), 1);
  EXPECT_EQ(d.set->GetRecordCount(d.arrNo), count) << "the unit every definition has changes nothing";
  EXPECT_FALSE(d.Attr(d.arrNo, d.A).Cond & SMBCOND_UNIT);
  EXPECT_EQ(d.arr.SetUnitRecordAll(4.0), 1);
  const _ArrangeExAttr a = d.Attr(d.arrNo, d.A);
  EXPECT_TRUE(a.Cond & SMBCOND_UNIT);
  EXPECT_DOUBLE_EQ(a.Zoom.x, 4.0);
  EXPECT_EQ(Apart(before, d.Render()), 0);
  EXPECT_EQ(Differ(before, d.Render()), 0);
}

TEST(ArrangeAttr, InformationStringsAndAttributeLookups) {
  Drawing src;
  CRoFigInt* fi = src.fig.GetFigInt();
  const char* keys[] = {"Name", "Number", "Designer", "Note[1]", "Note[2]", "Note[3]", "Note[4]", "Note[5]"};
  for (const char* k : keys) fi->SetFigInfoString(k, k);
  fi->SetFigInfoString("Designer", "");
  fi->SetFigInfoString("Note[3]", "");
  src.Line(src.std, {100, 50}, {120, 50});
  Drawing d;
  _ArrangeExAttr at = Placement(0, {100, 50});
  const DWORD def = d.arr.Add(&src.fig, src.std, 0, "BaseModule::Figure::P", 0, &at, nullptr);
  ASSERT_NE(def, 0u);
  CString s;
  for (int n : {1, 2, 4, 5, 7, 8}) {
    EXPECT_EQ(d.arr.ReadAttrString(def, n, &s), 1) << n;
    EXPECT_STREQ(s, keys[n - 1]);
  }
  EXPECT_EQ(d.arr.ReadAttrString(def, 3, &s), 0);
  EXPECT_EQ(d.arr.ReadAttrString(def, 6, &s), 0) << "numbers are never renumbered";
  // The copied geometry is shifted by the instance's position.
  CRoDtbRecord node;
  ASSERT_GE(d.set->Read(d.arrNo, def, &node), 0);
  DtLine line{};
  node.LoopChildLink(0,
                     [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                       r->GetDtLine(reinterpret_cast<DtLine*>(l));
                       return 0;
                     },
                     reinterpret_cast<LONG_PTR>(&line));
  EXPECT_DOUBLE_EQ(line.start.x, 0);
  EXPECT_DOUBLE_EQ(line.end.x, 20);
  EXPECT_DOUBLE_EQ(line.end.y, 0);
  // A placed part's own attribute comes before its definition's; texts read
  // back without their zero byte; data attributes give their size or -1.
  DWORD part = 0;
  _ArrangeExAttr pe = Placement(def, {10, 10});
  part = d.arr.WriteBegin(d.std, 0, "BaseModule::Figure::P", 0, &pe, nullptr);
  ASSERT_NE(part, 0u);
  EXPECT_EQ(d.arr.WriteAttrString(d.std, 1, "own"), 1);
  d.arr.WriteEnd(d.std);
  EXPECT_EQ(d.arr.ReadAttrString(d.std, part, 1, &s), 1);
  EXPECT_STREQ(s, "own");
  EXPECT_EQ(s.GetLength(), 3);
  EXPECT_EQ(d.arr.ReadAttrString(d.std, part, 2, &s), 1);
  EXPECT_STREQ(s, "Number");
  DWORD data = 0;
  const DWORD def2 = d.Define("BaseModule::Figure::Q");
  const int value = 0x12345678;
  EXPECT_EQ(d.arr.WriteAttrData(d.arrNo, 20, &value, sizeof value), 1);
  EXPECT_EQ(d.arr.WriteAttrData(d.arrNo, 21, nullptr, 0), 1);
  d.End(d.arrNo);
  int back = 0;
  EXPECT_EQ(d.arr.ReadAttrData(def2, 20, &back), 4);
  EXPECT_EQ(back, value);
  EXPECT_EQ(d.arr.ReadAttrData(def2, 21, &data), 0);
  EXPECT_EQ(d.arr.ReadAttrData(def2, 22, &data), -1);
  EXPECT_EQ(d.arr.WriteAttrString(d.std, 1, "no node open"), 0);
}

TEST(ArrangeStore, BindingLookupAndWriting) {
  Drawing d;
  CRoDtb* store = d.set->GetPtr(d.arrNo);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetCondition(), ARRANGE_DTB_CONDITION);
  EXPECT_EQ(store->GetColorNo(), ARRANGE_DTB_COLOR);
  EXPECT_EQ(d.set->GetArrangeDtb(), d.arrNo);
  CRoArrangeCtrl second(&d.fig);
  EXPECT_EQ(second.GetArrangeDtbNo(), d.arrNo) << "a second handle binds the same store";
  _ArrangeExAttr e = Placement(0, {0, 0}, 0, {0, -2}, SMBCOND_ARRANGEAREA);
  const DWORD def = d.arr.WriteBegin(d.arrNo, -1, "BaseModule::Figure::Part", 0, &e, nullptr);
  d.arr.WriteEnd(d.arrNo);
  ASSERT_NE(def, 0u);
  EXPECT_DOUBLE_EQ(e.Zoom.x, 1.0);
  EXPECT_DOUBLE_EQ(e.Zoom.y, 1.0);
  EXPECT_FALSE(e.Cond & SMBCOND_ARRANGEAREA);
  CRoDtbRecord r;
  ASSERT_GE(d.set->Read(d.arrNo, def, &r), 0);
  EXPECT_EQ(r.GetCondition(), ARRANGE_NODE_CONDITION);
  EXPECT_EQ(r.GetLayNo(), 0xFFFF);
  EXPECT_EQ(d.arr.Find("BaseModule::Figure::Part"), def);
  EXPECT_EQ(d.arr.Find("BaseModule::Figure::part"), 0u);
  EXPECT_EQ(d.arr.Find("BaseModule::Figure::Par"), 0u);
  EXPECT_EQ(d.arr.Remove("BaseModule::Figure::Part"), 1);
  EXPECT_EQ(d.arr.Find("BaseModule::Figure::Part"), 0u) << "a deleted record is never found";
  // The styled form carries its signature.
  const DWORD styled = d.PlaceStyled(d.arrNo, 0, "BaseModule::Figure::S", {0, 0}, 2, 5);
  ASSERT_GE(d.set->Read(d.arrNo, styled, &r), 0);
  const _ArrangeExAttr2* back = CRoArrangeProc::GetArrangeExAttr2(CRoArrangeProc::GetArrangeExAttr(&r), r.GetExAttrSize());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->PenNo, 2);
  EXPECT_EQ(back->ColorNo, 5);
}

TEST(ArrangeStore, ReplaceRefreshAndDetach) {
  Parts d;
  const DWORD p = d.Place(d.std, d.L, "BaseModule::Figure::L", {100, 100});
  const std::vector<COLORREF> withL = d.Render();
  // A new content for "L": the part shows it without being changed.
  const DWORD n = d.Define("BaseModule::Figure::L");
  d.Circle(d.arrNo, {0, 0}, 25);
  d.End(d.arrNo);
  EXPECT_EQ(d.arr.Replace(d.L, n), 1);
  CRoDtbRecord gone;
  ASSERT_GE(d.set->Read(d.arrNo, n, &gone), 0);
  EXPECT_TRUE(gone.IsDelete());
  EXPECT_EQ(d.Attr(d.std, p).Link, d.L);
  const std::vector<COLORREF> withCircle = d.Render();
  EXPECT_TRUE(InkAt(withCircle, 125, 100));
  EXPECT_FALSE(InkAt(withL, 125, 100));
  // Redrawing the parts of a definition.
  EXPECT_EQ(d.arr.Draw(-1, d.L, -1), 1);
  EXPECT_EQ(d.arr.Draw(d.std, d.L, -1), 1);
  EXPECT_EQ(d.arr.Draw(-1, 9999, -1), 0);
  EXPECT_EQ(d.arr.Draw(77, d.L, -1), 0);
  // A definition replaced by itself stays.
  EXPECT_EQ(d.arr.Replace(d.A, d.A), 0);
  EXPECT_EQ(d.arr.Find("BaseModule::Figure::A"), d.A);
  // The definition store is no source of a new definition.
  _ArrangeExAttr at = Placement(0);
  const int cells = d.set->GetRecordCount(d.arrNo);
  EXPECT_EQ(d.arr.Add(&d.fig, d.arrNo, 0, "BaseModule::Figure::Z", 0, &at, nullptr), 0u);
  EXPECT_EQ(d.set->GetRecordCount(d.arrNo), cells);
  // Not at level 0: refused.
  CRoDtbRecord a = d.Rec(d.arrNo, d.A);
  DWORD nested = 0;
  a.LoopChildLink(0,
                  [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
                    if (r->IsNodeType()) *reinterpret_cast<DWORD*>(l) = r->GetElemNo();
                    return 0;
                  },
                  reinterpret_cast<LONG_PTR>(&nested));
  ASSERT_NE(nested, 0u);
  EXPECT_EQ(d.arr.UpdateLink(d.B, nested), 0);
  // Times: equal to the second is not newer; one second later is.
  CRoDtbRecord def = d.Rec(d.arrNo, d.B);
  _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&def);
  e->Time = SYSTEMTIME{2026, 12, 1, 14, 8, 30, 15, 0};
  ASSERT_EQ(d.set->Update(def), 1);
  SYSTEMTIME t{2026, 12, 1, 14, 8, 30, 15, 999};
  EXPECT_EQ(d.arr.ExistData("BaseModule::Figure::B", &t), 0u);
  t.wSecond = 16;
  EXPECT_EQ(d.arr.ExistData("BaseModule::Figure::B", &t), d.B);
  // Closing the definition store detaches every placed part.
  EXPECT_EQ(d.arr.DtbClose(d.set->GetPtr(d.arrNo)), 1);
  const _ArrangeExAttr detached = d.Attr(d.std, p);
  EXPECT_EQ(detached.Link, 0u);
  EXPECT_EQ(d.Rec(d.std, p).GetCondition(), DTB_COND_PROCEDURE);
}

TEST(ArrangeStore, RefreshFromAnotherDrawing) {
  Parts mine, theirs;
  mine.Place(mine.std, mine.L, "BaseModule::Figure::L", {100, 100});
  // Their "L" is a circle.
  const DWORD n = theirs.Define("BaseModule::Figure::L");
  theirs.Circle(theirs.arrNo, {0, 0}, 25);
  theirs.End(theirs.arrNo);
  ASSERT_EQ(theirs.arr.Replace(theirs.L, n), 1);
  EXPECT_EQ(mine.arr.ExistData(&theirs.fig, 0), 1);
  mine.arr.ReplaceData(&theirs.fig, 0);
  EXPECT_TRUE(InkAt(mine.Render(), 125, 100));
}

// With the use time, only definitions older here than there are refreshed.
TEST(ArrangeStore, RefreshByTimeTakesOnlyNewerDefinitions) {
  auto stamp = [](Parts& p, DWORD def, WORD second) {
    CRoDtbRecord r = p.Rec(p.arrNo, def);
    CRoArrangeProc::GetArrangeExAttr(&r)->Time = SYSTEMTIME{2026, 12, 1, 14, 8, 30, second, 0};
    ASSERT_EQ(p.set->Update(r), 1);
  };
  for (const auto& c : {std::pair<WORD, bool>{10, true}, std::pair<WORD, bool>{20, false}}) {
    Parts mine, theirs;
    mine.Place(mine.std, mine.L, "BaseModule::Figure::L", {100, 100});
    const DWORD n = theirs.Define("BaseModule::Figure::L");
    theirs.Circle(theirs.arrNo, {0, 0}, 25);
    theirs.End(theirs.arrNo);
    ASSERT_EQ(theirs.arr.Replace(theirs.L, n), 1);
    stamp(mine, mine.L, c.first);
    stamp(theirs, theirs.L, 15);
    // Only "L" differs in time; the other namesakes have equal times.
    EXPECT_EQ(mine.arr.ExistData(&theirs.fig, 1), c.second ? 1 : 0) << c.first;
    EXPECT_EQ(mine.arr.ExistData(&theirs.fig, 0), 1);
    mine.arr.ReplaceData(&theirs.fig, 1);
    EXPECT_EQ(InkAt(mine.Render(), 125, 100), c.second) << "mine at second " << c.first;
  }
  Drawing d;
  EXPECT_EQ(d.set->GetPtr(d.arrNo)->GetOrder(), 3);
}

TEST(ArrangeUndo, ClearSegmapRecordKeepsItsNode) {
  Drawing d;
  CRoUndoClearSegmap u(&d.fig, d.std, 7);
  EXPECT_EQ(u.GetStatus(), 3);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    u.Serialize(ar);
    ar.Close();
  }
  file.SeekToBegin();
  CObject* made = CRuntimeClass::CreateObject("CRoUndoClearSegmap");
  ASSERT_NE(made, nullptr);
  auto* back = static_cast<CRoUndoClearSegmap*>(made);
  {
    CArchive ar(&file, CArchive::load);
    back->Serialize(ar);
    ar.Close();
  }
  EXPECT_EQ(back->GetElemNo(), 7u);
  EXPECT_EQ(back->DoUndo(), 1);
  back->SetFig(&d.fig);
  EXPECT_EQ(back->DoRedo(), 1);
  delete made;
}

}  // namespace arrange_ctrl_test

namespace arrange_ctrl_test {

// A converter that names itself as one of the layout-splitting converters.
class CRoDxfConv : public CRoConverter {
  DECLARE_DYNAMIC(CRoDxfConv)

 public:
  const char* GetComment() override { return "DXF"; }
  const char* GetExtType() override { return ".dxf"; }
};
IMPLEMENT_DYNAMIC(CRoDxfConv, CRoConverter)

// A layout split into its own drawing takes the part definitions along; the
// layout's placed parts link to them by name and draw as they did.
TEST(ArrangeCopy, LayoutSplitIntoADrawingKeepsItsPlacedParts) {
  Parts src;
  const int layout = src.set->Create("adPS::Layout1");
  ASSERT_GE(layout, 0);
  src.Place(layout, src.B, "BaseModule::Figure::B", {150, 80}, 30, {1.5, 1.5});
  src.Place(layout, src.A, "BaseModule::Figure::A", {250, 110});
  src.Line(layout, {0, 0}, {300, 200});
  // The layout drawn alone, before the split takes it away.
  const std::vector<COLORREF> before = src.Render(layout, -1, 0);
  ASSERT_GT(brask_test::InkCount(before), 0);
  CRoExtraData multi;
  multi.SetName("[Multi DTB Figure]");
  multi.SetSize(1);
  static_cast<BYTE*>(multi.GetBasePtr())[0] = 1;
  src.fig.GetExtraDataCtrl()->Add(multi);
  CRoDxfConv dxf;
  src.fig.SetConverter(&dxf);

  CObArray out;
  ASSERT_EQ(roGetFigManager()->DivideFigPerDtb(&src.fig, out), 1);
  std::unique_ptr<CRoFig> split(static_cast<CRoFig*>(out[0]));
  CRoDtbCtrl* set = split->GetDtbCtrl();
  const int std = set->FindName(DTBCTRL_STANDARD_NAME);
  const int arr = set->FindName(DTBCTRL_ARRANGE_NAME);
  ASSERT_GE(std, 0);
  ASSERT_GE(arr, 0);
  CRoArrangeCtrl parts(split.get());
  int placed = 0;
  for (DWORD a = 1; a <= static_cast<DWORD>(set->GetRecordCount(std)); ++a) {
    CRoDtbRecord r;
    if (set->Read(std, a, &r) < 0 || r.IsDelete() || !r.IsTopLevel() || !r.IsNodeType()) continue;
    const _ArrangeExAttr* e = CRoArrangeProc::GetArrangeExAttr(&r);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Link, parts.Find(r.GetDtNode())) << r.GetDtNode();
    ++placed;
  }
  EXPECT_EQ(placed, 2);
  for (const char* name : {"BaseModule::Figure::L", "BaseModule::Figure::A", "BaseModule::Figure::B"})
    EXPECT_NE(parts.Find(name), 0u) << name;

  // Drawn again through a drawing that takes the split layout's records.
  Drawing shown;
  CRoProcCtrl copy;
  copy.SetData(split.get(), set->GetPtr(std));
  copy.Copy(&shown.fig, shown.set->GetPtr(shown.std), 1);
  EXPECT_EQ(Differ(before, shown.Render(shown.std, -1, 0)), 0);
  for (INT_PTR i = 1; i < out.GetSize(); ++i) delete static_cast<CRoFig*>(out[i]);
}

}  // namespace arrange_ctrl_test

namespace arrange_ctrl_test {

// A new definition's texts take the title keywords of the drawing they came
// from; a text whose keywords give nothing is left out, one without keywords
// stays as it is.
TEST(ArrangeStore, NewDefinitionsExpandTheTitleKeywordsOfTheirTexts) {
  Drawing src;
  src.fig.GetFigInt()->SetFigInfoString("Name", "Bolt");
  src.fig.GetFigInt()->SetFigInfoString("Designer", "");
  for (const char* s : {"%M%-1", "%D%", "plain 100%"}) {
    ChrInfo info{};
    info.Height = 5;
    info.Width = 3;
    const DPoint at{110, 60};
    CRoDtbRecord text;
    text.SetDtChar(&at, &info, 0);
    text.SetDtCharString(s);
    text.SetLayNo(0);
    ASSERT_GT(src.set->Write(src.std, text), 0);
  }
  Drawing d;
  const _ArrangeExAttr at = Placement(0, {100, 50});
  const DWORD def = d.arr.Add(&src.fig, src.std, 0, "BaseModule::Figure::T", 0, &at, nullptr);
  ASSERT_NE(def, 0u);
  std::vector<std::string> texts;
  d.Rec(d.arrNo, def).LoopChildLink(
      0,
      [](DWORD, CRoDtbRecord* r, LONG_PTR l) {
        CString s;
        if (r->IsCharType() && r->GetDtCharString(&s)) reinterpret_cast<std::vector<std::string>*>(l)->push_back(s.GetString());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"Bolt-1", "plain 100%"}));
}

// The short placement record carries no style: a style bit given with it is
// not stored, so that the frame after the record is read where it was written.
TEST(ArrangeStore, AShortRecordWithAStyleBitKeepsItsFrame) {
  Drawing d;
  const CRoAreaElemArray frame = RectFrame(-5, -5, 5, 5, 1);
  _ArrangeExAttr e = Placement(0, {0, 0}, 0, {1, 1}, SMBCOND_STYLE | SMBCOND_ARRANGEAREA);
  const DWORD def = d.arr.WriteBegin(d.arrNo, -1, "BaseModule::Figure::F", 0, &e, &frame);
  d.arr.WriteEnd(d.arrNo);
  ASSERT_NE(def, 0u);
  CRoDtbRecord r = d.Rec(d.arrNo, def);
  const _ArrangeExAttr* back = CRoArrangeProc::GetArrangeExAttr(&r);
  ASSERT_NE(back, nullptr);
  EXPECT_FALSE(back->Cond & SMBCOND_STYLE);
  CRoAreaElemArray read;
  ASSERT_EQ(CRoArrangeProc::GetAreaElemArray(back, r.GetExAttrSize(), &read), 1);
  EXPECT_EQ(read.GetCount(), frame.GetCount());
}

}  // namespace arrange_ctrl_test

namespace arrange_ctrl_test {

// Copying one definition switches the copy check of placed parts off for its
// copy and leaves it as it found it, on or off.
TEST(ArrangeStore, CopyingADefinitionLeavesTheCopyCheckAsItWas) {
  Parts src;
  for (const int before : {1, 0}) {
    SCOPED_TRACE(before);
    Drawing d;
    const int saved = CRoArrangeProc::GetCopyFigCheck();
    CRoArrangeProc::SetCopyFigCheck(before);
    EXPECT_NE(d.arr.CopyDtbElem(&src.fig, src.A), 0u);
    EXPECT_EQ(CRoArrangeProc::GetCopyFigCheck(), before);
    CRoArrangeProc::SetCopyFigCheck(saved);
  }
}

}  // namespace arrange_ctrl_test
