// Tests kernel/view/RoViewCtrlDraw.cpp, kernel/database/RoDtbIndex.cpp.
// The draw loop's walk of only the records near a zoomed-in view and of
// only the records of shown layers and pens: random drawings (wide pens,
// tips, points, texts, arcs, ellipses, polylines, groups, a scaled layer, a
// placed store), with and without hidden layers and masked pens, rendered
// whole and zoomed in at several places give the same pixels with the
// spatial index on and off; so do texts reaching into the view from off it.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <cstring>

#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoUndoCtrl.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_drawcull_test {

constexpr int kW = 240, kH = 160;
constexpr double kDrawW = 1200, kDrawH = 900;

struct CullSheet : brask_test::ViewSheet {
  std::mt19937 rng;
  explicit CullSheet(unsigned seed) : ViewSheet(kW, kH), rng(seed) {
    const DRect area{0, 0, kDrawW, kDrawH};
    fig.GetFigInt()->SetArea(&area, 1);
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 1; l <= 3; ++l) {
      CRoLayer layer;
      layer.SetName(("Cull" + std::to_string(l)).c_str());
      layers->Add(layer, l);
    }
    layers->GetLayer(3)->SetScale(3, 2, 3, 2);
    ColorInfo colours{};
    fig.GetFigInt()->GetColorInfo(&colours);
    colours.pen[2].width = 2.0f;
    colours.pen[3].width = 12.0f;
    fig.GetFigInt()->SetColorInfo(&colours);
    if (CRoTipInfoCtrl* tips = fig.GetTipInfoCtrl()) {
      const DSize arrow{25, 10};
      tips->SetTipSize(&arrow, 0);
      tips->SetTipSize(12.0, 0);
    }
  }

  double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
  DPoint P() { return DPoint{U(-60, kDrawW + 60), U(-60, kDrawH + 60)}; }
  LinAttr Attr() {
    LinAttr a{uint8_t(I(1, 4)), uint16_t(I(0, 2)), uint8_t(I(0, 3)), 0, 0, 0};
    if (I(0, 2) == 0) a.startTip = uint8_t(I(1, 8) | (I(0, 3) == 0 ? 0x80 : 0));
    if (I(0, 2) == 0) a.endTip = uint8_t(I(1, 8));
    return a;
  }

  // One random record of any kind in the store.
  void Record(int store) {
    const int layer = I(0, 3);
    const LinAttr a = Attr();
    const DPoint p = P();
    switch (I(0, 6)) {
      case 0: {
        const DtLine l{p, {p.x + U(-80, 80), p.y + U(-80, 80)}};
        set->Write(store, layer, &l, &a);
        break;
      }
      case 1: {
        const DtArc arc{p, U(2, 120), U(0, 360), U(0, 360), uint16_t(I(0, 1) ? DTARC_FULL : 0)};
        set->Write(store, layer, &arc, &a);
        break;
      }
      case 2: {
        const DtEllipse el{p, U(2, 100), U(2, 60), U(0, 180), U(0, 360), U(0, 360), 0};
        set->Write(store, layer, &el, &a);
        break;
      }
      case 3: {
        std::vector<DPoint> pts;
        for (int k = I(2, 6); k > 0; --k) pts.push_back(DPoint{p.x + U(-60, 60), p.y + U(-60, 60)});
        DtPolyLine pl{};
        pl.count = int(pts.size());
        pl.points = pts.data();
        pl.flags = uint16_t(I(0, 3) == 0 ? DTPOLY_CLOSED : 0);
        set->Write(store, layer, &pl, &a);
        break;
      }
      case 4: {
        ChrInfo info{};
        info.Height = U(8, 40);
        info.Width = info.Height;
        info.LineSpace = info.Height;
        info.Slope = U(0, 360);
        info.Attr.pen = uint8_t(I(1, 4));
        set->Write(store, layer, &p, &info, "AB12");
        break;
      }
      case 5: {
        const PntAttr pa{uint8_t(I(1, 4)), 0, 0};
        set->Write(store, layer, &p, &pa);
        break;
      }
      default: {
        DWORD node = 0;
        if (set->WriteNodeBegin(store, layer, "BaseModule::Group::g", 0, &node) < 1) break;
        for (int k = I(1, 3); k > 0; --k) {
          const DtLine l{{p.x + U(-50, 50), p.y + U(-50, 50)}, {p.x + U(-50, 50), p.y + U(-50, 50)}};
          const LinAttr la = Attr();
          set->Write(store, I(0, 3), &l, &la);
        }
        set->NodeEnd(store, -1);
        break;
      }
    }
  }

  // The drawing rendered with the view on the rectangle of the given size
  // centred on (cx, cy).
  std::vector<COLORREF> Zoomed(double cx, double cy, double w) {
    const double h = w * kH / kW;
    const RECT rc{0, 0, kW, kH};
    const DRect a{cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
    vc->GetView(0)->SetArea(&rc, &a, &a, 0);
    return Render();
  }
};

struct IndexSetting {
  int was;
  explicit IndexSetting(bool on) : was(CRoDtb::SetSpatialIndex(on ? 1 : 0)) {}
  ~IndexSetting() { CRoDtb::SetSpatialIndex(was); }
};

// Pixels of every view, with the index on and off.
void ExpectSameWithAndWithoutIndex(CullSheet& t, const std::vector<DPoint>& centres, double width,
                                   const char* what) {
  for (const DPoint& c : centres) {
    std::vector<COLORREF> on, off;
    {
      IndexSetting s(true);
      on = t.Zoomed(c.x, c.y, width);
    }
    {
      IndexSetting s(false);
      off = t.Zoomed(c.x, c.y, width);
    }
    ASSERT_EQ(on.size(), off.size());
    int differ = 0;
    for (size_t i = 0; i < on.size(); ++i) differ += on[i] != off[i];
    EXPECT_EQ(differ, 0) << what << " at " << c.x << ", " << c.y << " width " << width;
  }
}

TEST(ViewDrawCull, RandomDrawingsZoomedInDrawTheSamePixels) {
  CRoViewCtrl::SetDisplayPenWidth(1);
  for (unsigned seed : {1u, 2u}) {
    CullSheet t(seed);
    ASSERT_NE(t.fig.GetLayerCtrl()->GetScale(3).x, 1.0);
    for (int i = 0; i < 900; ++i) t.Record(t.std);
    std::vector<DPoint> centres;
    for (int k = 0; k < 3; ++k) centres.push_back(DPoint{t.U(0, kDrawW), t.U(0, kDrawH)});
    centres.push_back(DPoint{seed == 1 ? 0 : kDrawW, seed == 1 ? 0 : kDrawH});
    int inked = 0;
    for (const DPoint& c : centres) inked += brask_test::InkCount(t.Zoomed(c.x, c.y, 120)) > 0;
    EXPECT_GT(inked, 2);
    ExpectSameWithAndWithoutIndex(t, centres, 120, "10x");
    ASSERT_NE(t.set->GetPtr(t.std)->GetSpatialIndex(), nullptr);  // the walk went through the index
    // Records written after the index was built are bounded exactly.
    for (int i = 0; i < 300; ++i) t.Record(t.std);
    // Detail pen widths: widths follow the zoom.
    CRoViewCtrl::SetDetailPenWidth(1);
    ExpectSameWithAndWithoutIndex(t, centres, 50, "detail widths");
    CRoViewCtrl::SetDetailPenWidth(0);
  }
  CRoViewCtrl::SetDisplayPenWidth(0);
}

// A view reaching past the drawing's edge, or lying wholly outside it, has
// no segment map; the walk still takes only the records near it.
TEST(ViewDrawCull, ViewsPastTheDrawingsEdgeDrawTheSamePixelsThroughTheIndex) {
  CRoViewCtrl::SetDisplayPenWidth(1);
  CullSheet t(5);
  for (int i = 0; i < 900; ++i) t.Record(t.std);
  const std::vector<DPoint> centres = {{0, 0}, {kDrawW, kDrawH / 2}, {kDrawW / 3, -40}, {-100, kDrawH + 90}};
  int inked = 0;
  for (const DPoint& c : centres) inked += brask_test::InkCount(t.Zoomed(c.x, c.y, 120)) > 0;
  EXPECT_GT(inked, 2);
  ExpectSameWithAndWithoutIndex(t, centres, 120, "past the edge");
  EXPECT_NE(t.set->GetPtr(t.std)->GetSpatialIndex(), nullptr) << "the walk went through the index";
  CRoViewCtrl::SetDisplayPenWidth(0);
}

// Records whose bounds stay just off the view but whose pens, tips or point
// markers reach into it.
TEST(ViewDrawCull, RecordsReachingInFromOffTheViewAreDrawn) {
  CRoViewCtrl::SetDisplayPenWidth(1);
  CullSheet t(11);
  const DPoint c{600, 450};
  const double w = 120, h = w * kH / kW;
  const double right = c.x + w / 2, bottom = c.y - h / 2, left = c.x - w / 2, top = c.y + h / 2;
  std::vector<int> addresses;
  const LinAttr wide{3, 0, 0, 0, 0, 0};
  const DtLine pastRight{{right + 1.5, c.y - 20}, {right + 1.5, c.y + 20}};
  LinAttr tipped{1, 0, 0, 0, 0, 0};
  tipped.startTip = 1;
  tipped.endTip = 1;
  const DtLine underBottom{{c.x - 30, bottom - 2}, {c.x + 30, bottom - 2}};
  const DtArc aboveTop{{c.x, top + 41.5}, 40, 200, 340, 0};
  const PntAttr marker{1, 0, 0};
  const DPoint beyondLeft{left - 1.5, c.y};
  // Far from the view, so that the view's segments are few.
  for (int i = 0; i < 50; ++i) t.Record(t.std);
  for (int kind = 0; kind < 4; ++kind) {
    const int store = t.set->Create(("EDGE" + std::to_string(kind)).c_str());
    ASSERT_GT(store, 0);
    // The index, built before the record is written, then holds it exactly.
    const DtLine far{{10, 10}, {20, 20}};
    t.set->Write(store, 0, &far, &wide);
    {
      IndexSetting s(true);
      t.Zoomed(c.x, c.y, w);
    }
    if (kind == 0) t.set->Write(store, 0, &pastRight, &wide);
    if (kind == 1) t.set->Write(store, 0, &underBottom, &tipped);
    if (kind == 2) t.set->Write(store, 0, &aboveTop, &wide);
    if (kind == 3) t.set->Write(store, 0, &beyondLeft, &marker);
    std::vector<COLORREF> off;
    {
      IndexSetting s(false);
      off = t.Zoomed(c.x, c.y, w);
    }
    std::vector<COLORREF> on;
    {
      IndexSetting s(true);
      on = t.Zoomed(c.x, c.y, w);
    }
    EXPECT_GT(brask_test::InkCount(off), 0) << kind;
    EXPECT_EQ(brask_test::InkCount(on), brask_test::InkCount(off)) << kind;
    EXPECT_NE(t.set->GetPtr(store)->GetSpatialIndex(), nullptr) << kind;
    t.set->GetPtr(store)->SetColorNo(-2);  // out of the next round
  }
  CRoViewCtrl::SetDisplayPenWidth(0);
}

TEST(ViewDrawCull, APlacedStoreDrawsTheSamePixels) {
  CRoViewCtrl::SetDisplayPenWidth(1);
  CullSheet t(7);
  for (int i = 0; i < 400; ++i) t.Record(t.std);
  const int placed = t.set->Create("PLACED");
  ASSERT_GT(placed, 0);
  for (int i = 0; i < 400; ++i) t.Record(placed);
  ArrangeParam ap = *t.set->GetPtr(placed)->GetArrangeParam();
  ap.Pos = DPoint{300, -200};
  ap.Angle = 30;
  ap.Cond |= SMBCOND_ACTIVELAYER;
  ap.LayNo = 3;
  t.set->GetPtr(placed)->SetArrangeParam(&ap);
  std::vector<DPoint> centres;
  for (int k = 0; k < 6; ++k) centres.push_back(DPoint{t.U(0, kDrawW), t.U(0, kDrawH)});
  ExpectSameWithAndWithoutIndex(t, centres, 120, "placed");
  CRoViewCtrl::SetDisplayPenWidth(0);
}

// The display mask with the pens given left out.
void MaskPens(CullSheet& t, std::initializer_list<int> pens) {
  ElemMask m;
  std::memset(&m, 0xFF, sizeof m);
  for (int pen : pens) m.pen[pen / 32] &= ~(1u << (pen % 32));
  t.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
}

TEST(ViewDrawCull, HiddenLayersAndMaskedPensDrawTheSamePixels) {
  CRoViewCtrl::SetDisplayPenWidth(1);
  CullSheet t(21);
  for (int i = 0; i < 900; ++i) t.Record(t.std);
  CRoLayerCtrl* layers = t.fig.GetLayerCtrl();
  MaskPens(t, {});
  const std::vector<COLORREF> all = t.Zoomed(kDrawW / 2, kDrawH / 2, kDrawW * 1.2);
  layers->GetLayer(2)->SetCondition(0);
  MaskPens(t, {2});
  std::vector<DPoint> centres{{kDrawW / 2, kDrawH / 2}};
  for (int k = 0; k < 3; ++k) centres.push_back(DPoint{t.U(0, kDrawW), t.U(0, kDrawH)});
  EXPECT_NE(t.Zoomed(kDrawW / 2, kDrawH / 2, kDrawW * 1.2), all);
  ExpectSameWithAndWithoutIndex(t, {centres[0]}, kDrawW * 1.2, "whole, layer 2 and pen 2 hidden");
  ASSERT_NE(t.set->GetPtr(t.std)->GetSpatialIndex(), nullptr);  // the walk went through the index
  ExpectSameWithAndWithoutIndex(t, centres, 120, "zoomed, layer 2 and pen 2 hidden");
  layers->GetLayer(2)->SetCondition(2);

  // Records moved between layers and pens, deleted, undone and redone.
  layers->GetLayer(1)->SetCondition(0);
  MaskPens(t, {3, 4});
  std::vector<DWORD> top;
  for (int a = 1; a <= t.set->GetRecordCount(t.std); ++a) {
    CRoDtbRecord r;
    if (t.set->Read(t.std, DWORD(a), &r) >= 0 && r.GetDtbRecordPtr()->level == 0 &&
        !(r.GetDtbRecordPtr()->cellFlags & DTB_CELL_CONTINUATION))
      top.push_back(DWORD(a));
  }
  t.set->StartUndoBlock("layers");
  for (size_t i = 0; i < top.size(); i += 3) {
    CRoDtbRecord r;
    if (t.set->Read(t.std, top[i], &r) < 0) continue;
    DtbRecord* p = r.GetDtbRecordPtr();
    p->layer = uint16_t((p->layer + 1) % 4);
    if (p->etype == DTB_ETYPE_LINE) p->kind.line.attr.pen = uint8_t(1 + p->kind.line.attr.pen % 4);
    t.set->Update(t.std, top[i], r);
  }
  t.set->EndUndoBlock("layers");
  t.set->StartUndoBlock("delete");
  for (size_t i = 1; i < top.size(); i += 7) t.set->Delete(t.std, top[i]);
  t.set->EndUndoBlock("delete");
  ExpectSameWithAndWithoutIndex(t, centres, 120, "changed");
  ExpectSameWithAndWithoutIndex(t, {centres[0]}, kDrawW * 1.2, "changed, whole");
  CRoUndoCtrl* undo = t.fig.GetUndoCtrl();
  ASSERT_GT(undo->DoUndo(), 0);
  ExpectSameWithAndWithoutIndex(t, centres, 120, "delete undone");
  ASSERT_GT(undo->DoUndo(), 0);
  ExpectSameWithAndWithoutIndex(t, {centres[0]}, kDrawW * 1.2, "layer change undone, whole");
  ASSERT_GT(undo->DoRedo(), 0);
  ExpectSameWithAndWithoutIndex(t, centres, 120, "layer change redone");

  // Layers drawn one after the other.
  t.fig.GetFigInt()->SetDrawOrder(1);
  ExpectSameWithAndWithoutIndex(t, {centres[0]}, kDrawW * 1.2, "layer by layer, whole");
  ExpectSameWithAndWithoutIndex(t, centres, 120, "layer by layer");
  t.fig.GetFigInt()->SetDrawOrder(0);
  CRoViewCtrl::SetDisplayPenWidth(0);
}

// Texts whose position lies off a zoomed-in view and whose characters
// reach into it: long, turned, slanted, vertical, aligned to the right, on
// a scaled layer, and placed with their store.
TEST(ViewDrawCull, TextsReachingInFromOffTheViewAreDrawn) {
  CRoViewCtrl::SetDisplayPenWidth(1);
  CullSheet t(12);
  const DPoint c{600, 450};
  const double w = 120, h = w * kH / kW;
  const double left = c.x - w / 2, bottom = c.y - h / 2, top = c.y + h / 2, right = c.x + w / 2;
  struct Case {
    const char* what;
    DPoint at;
    double height, slope, slant;
    uint8_t option, hbase;
    int layer;
    const char* text;
  };
  const Case cases[] = {
      {"long", {left - 150, c.y}, 16, 0, 0, 0, 0, 0, "ABCDEFGHIJKLMN"},
      {"turned", {c.x, bottom - 100}, 14, 90, 0, 0, 0, 0, "ABCDEFGHIJ"},
      {"turned back", {right + 60, top + 60}, 14, 225, 0, 0, 0, 0, "ABCDEFGHIJ"},
      {"slanted", {c.x - 20, bottom - 14}, 12, 0, 60, 0, 0, 0, "ABCD"},
      {"vertical", {c.x, bottom - 100}, 14, 0, 0, 1, 0, 0, "ABCDEFGHIJ"},
      {"right aligned", {right + 100, c.y}, 16, 0, 0, 0, 2, 0, "ABCDEFGHIJKL"},
      {"scaled layer", {(left - 100) / 1.5, c.y / 1.5}, 16, 0, 0, 0, 0, 3, "ABCDEFGHIJKL"},
  };
  int k = 0;
  for (const Case& e : cases) {
    const int store = t.set->Create(("TEXT" + std::to_string(k++)).c_str());
    ASSERT_GT(store, 0);
    const DtLine far{{10, 10}, {20, 20}};
    const LinAttr la{1, 0, 0, 0, 0, 0};
    t.set->Write(store, 0, &far, &la);
    {
      IndexSetting s(true);
      t.Zoomed(c.x, c.y, w);  // the index built before the text is written
    }
    ChrInfo info{};
    info.Height = info.Width = info.LineSpace = e.height;
    info.Slope = e.slope;
    info.Slant = e.slant;
    info.Attr.pen = 1;
    info.Attr.Option = e.option;
    info.Attr.Hbase = e.hbase;
    t.set->Write(store, e.layer, &e.at, &info, e.text);
    std::vector<COLORREF> on, off;
    {
      IndexSetting s(false);
      off = t.Zoomed(c.x, c.y, w);
    }
    {
      IndexSetting s(true);
      on = t.Zoomed(c.x, c.y, w);
    }
    EXPECT_GT(brask_test::InkCount(off), 0) << e.what;
    EXPECT_EQ(on, off) << e.what;
    // Built again with the text in it.
    for (int i = 0; i < 5000; ++i) t.set->GetPtr(store)->GetPtr(1);  // more touches than it follows
    {
      IndexSetting s(true);
      on = t.Zoomed(c.x, c.y, w);
    }
    EXPECT_EQ(on, off) << e.what << ", rebuilt";
    t.set->GetPtr(store)->SetColorNo(-2);  // out of the next round
  }

  // A placed store holding a long text that reaches into the view.
  const int placed = t.set->Create("PLACEDTEXT");
  ASSERT_GT(placed, 0);
  ChrInfo info{};
  info.Height = info.Width = info.LineSpace = 16;
  info.Attr.pen = 1;
  const DPoint at{left - 150 - 300, c.y + 200};
  t.set->Write(placed, 0, &at, &info, "ABCDEFGHIJKLMN");
  ArrangeParam ap = *t.set->GetPtr(placed)->GetArrangeParam();
  ap.Pos = DPoint{300, -200};
  t.set->GetPtr(placed)->SetArrangeParam(&ap);
  std::vector<COLORREF> on, off;
  {
    IndexSetting s(false);
    off = t.Zoomed(c.x, c.y, w);
  }
  {
    IndexSetting s(true);
    on = t.Zoomed(c.x, c.y, w);
  }
  EXPECT_GT(brask_test::InkCount(off), 0);
  EXPECT_EQ(on, off);
  CRoViewCtrl::SetDisplayPenWidth(0);
}

}  // namespace view_drawcull_test
