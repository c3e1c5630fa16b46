// Tests kernel/view/RoViewCtrlDraw.cpp, RoDtbRecordDraw.cpp.
// The record draw loop: which records reach the device (store colours,
// layers, the display mask and its override, type drawing, segments) and
// where drawing stops (abort).
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "ViewSheet.h"
#include "database/ElemMask.h"
#include "database/RoOcfArrange.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace view_drawloop_test {

constexpr int kW = 640, kH = 100;

// A drawing of vertical records, record i at x = 2i + 1 (lines) in a
// 640 x 100 view showing drawing units as pixels.
struct Loop : brask_test::ViewSheet {
  Loop() : ViewSheet(kW, kH) {
    CRoLayer two;
    two.SetName("two");
    fig.GetLayerCtrl()->Add(two, 2);
  }

  int Line(int i, int layer = 0, int store = -1) {
    const DtLine l{{2.0 * i + 1, 10}, {2.0 * i + 1, 90}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    return set->Write(store < 0 ? std : store, layer, &l, &a);
  }
  // A full circle of radius 3 about x = 2i + 1.
  void Arc(int i) {
    const DtArc c{{2.0 * i + 1, 50}, 3, 0, 360, 0x2};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    set->Write(std, 0, &c, &a);
  }
  // Columns that hold ink after a pass drawing everything.
  std::set<int> Draw(unsigned mode = 0, int dtbNo = -1, int colour = -1) {
    Clear();
    EXPECT_EQ(vc->DrawBegin(0, dc, mode), 1);
    vc->Draw(dtbNo, -1, colour);
    vc->DrawEnd();
    std::set<int> cols;
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    for (int x = 0; x < kW; ++x)
      if ((p[50 * kW + x] & 0xFFFFFF) != 0xFFFFFF) cols.insert(x);
    return cols;
  }
};

TEST(ViewDrawLoop, LayersMaskAndTheirOverride) {
  Loop t;
  t.Line(0);
  t.Line(1, 2);
  t.Line(2);
  EXPECT_EQ(t.Draw(), (std::set<int>{1, 3, 5}));
  t.fig.GetLayerCtrl()->GetLayer(2)->SetCondition(0);
  EXPECT_EQ(t.Draw(), (std::set<int>{1, 5}));
  // Ignoring the display mask draws the invisible layer's record too.
  EXPECT_EQ(t.Draw(CRoViewCtrl::MODE_IGNORE_MASK), (std::set<int>{1, 3, 5}));
  // The display mask: lines hidden by type.
  ElemMask m;
  std::memset(&m, 0xFF, sizeof m);
  m.etype &= ~uint32_t(DTB_ETYPE_LINE);
  t.fig.GetFigInt()->SetDrawMask(reinterpret_cast<const BYTE*>(&m));
  EXPECT_TRUE(t.Draw().empty());
  EXPECT_EQ(t.Draw(CRoViewCtrl::MODE_IGNORE_MASK).size(), 3u);
}

// A store of its own that ignores the display mask lifts the mask for that
// store only; a pass that ignores the mask keeps ignoring it for every store.
TEST(ViewDrawLoop, IgnoringTheMaskForOneStoreEndsWithThatStore) {
  Loop t;
  const int own = t.set->Create("OWN");
  ASSERT_GE(own, 0);
  const int later = t.set->Create("LATER");
  ASSERT_GE(later, 0);
  t.Line(0, 2, own);
  t.Line(1, 2, later);
  t.fig.GetLayerCtrl()->GetLayer(2)->SetCondition(0);
  t.set->GetPtr(own)->SetCondition(t.set->GetPtr(own)->GetCondition() | 0x20000);
  EXPECT_EQ(t.Draw(), (std::set<int>{1})) << "only the store that ignores the mask";
  EXPECT_EQ(t.Draw(CRoViewCtrl::MODE_IGNORE_MASK), (std::set<int>{1, 3})) << "the pass's own setting stays";
}

TEST(ViewDrawLoop, StoreDisplayColourMinusTwoIsNotDrawn) {
  Loop t;
  const int address = t.Line(0);
  ASSERT_GT(address, 0);
  CRoDtb* dtb = t.set->GetPtr(t.std);
  dtb->SetColorNo(-2);
  EXPECT_TRUE(t.Draw().empty());
  EXPECT_TRUE(t.Draw(0, t.std, -1).empty());
  EXPECT_EQ(t.vc->Draw(t.std, address, -1), 1);  // one record by address, nothing drawn
  // A colour of its own draws the record all the same.
  EXPECT_EQ(t.Draw(0, t.std, 3), (std::set<int>{1}));
}

TEST(ViewDrawLoop, TypeDrawColourMinusOneSkipsThatType) {
  Loop t;
  t.Line(0);
  t.Arc(5);
  t.Line(10);
  const std::set<int> all = t.Draw();
  EXPECT_GT(all.size(), 3u);  // the circle crosses the row twice
  EXPECT_TRUE(all.count(1) && all.count(21));
  int colours[16] = {};
  colours[2] = -1;  // arcs
  colours[1] = 4;
  t.vc->TypeDrawBegin(1, colours);
  EXPECT_EQ(t.Draw(), (std::set<int>{1, 21}));
  t.vc->TypeDrawEnd();
  EXPECT_EQ(t.Draw(), all);
}

TEST(ViewDrawLoop, AbortStopsAfterTheHundredthRecordAndStays) {
  Loop t;
  for (int i = 0; i < 250; ++i) t.Line(i);
  static int asked = 0;
  asked = 0;
  t.vc->SetDrawAbortFunc([](CRoViewCtrl*, long) { return ++asked > 0 ? 1 : 0; }, 0);
  EXPECT_EQ(t.Draw().size(), 100u);
  EXPECT_EQ(t.vc->IsDrawAbort(), 1);
  const int calls = asked;
  EXPECT_TRUE(t.Draw().empty() || t.Draw().size() <= 100u);
  EXPECT_EQ(asked, calls);  // the result stays without asking again
  t.vc->SetDrawAbortFunc(nullptr, 0);
  EXPECT_EQ(t.Draw().size(), 250u);
}

// Drawn in layer order, each layer's walk is the pass's own: whoever the
// walk hands the drawing to at its abort tests finds the layer table as it
// was (no layer locked visible), and the records drawn are those of the
// visible layers in the order asked.
TEST(ViewDrawLoop, LayerOrderLeavesTheLayerTableAlone) {
  for (const int order : {1, 2}) {
    SCOPED_TRACE(order);
    Loop t;
    for (int i = 0; i < 150; ++i) t.Line(i, i < 75 ? 0 : 2);
    t.fig.GetFigInt()->SetDrawOrder(order);
    static CRoLayerCtrl* layers = nullptr;
    static std::set<int> locks;
    static std::set<int> shown;  // layers 0 and 2 as others see them while the walk waits
    layers = t.fig.GetLayerCtrl();
    locks.clear();
    shown.clear();
    t.vc->SetDrawAbortFunc(
        [](CRoViewCtrl*, long) {
          locks.insert(layers->GetVisibleLockLayer());
          shown.insert(layers->IsVisible(0) * 10 + layers->IsVisible(2));
          return 0;
        },
        0);
    EXPECT_EQ(t.Draw().size(), 150u);
    EXPECT_EQ(locks, (std::set<int>{-1}));
    EXPECT_EQ(shown, (std::set<int>{11}));
    t.fig.GetLayerCtrl()->GetLayer(2)->SetCondition(0);
    locks.clear();
    EXPECT_EQ(t.Draw().size(), 75u);
    EXPECT_EQ(t.fig.GetLayerCtrl()->GetVisibleLockLayer(), -1);
    // A lock the table holds stays through the pass.
    t.fig.GetLayerCtrl()->SetVisibleLockLayer(0);
    t.Draw();
    EXPECT_EQ(t.fig.GetLayerCtrl()->GetVisibleLockLayer(), 0);
    t.vc->SetDrawAbortFunc(nullptr, 0);
  }
}

// Changing the view outside a pass takes the segments of the new view, not
// those of the view before.
TEST(ViewDrawLoop, ANewViewTakesItsOwnSegments) {
  Loop t;
  const RECT rc{0, 0, kW, kH};
  const DRect right{320, 10, 576, 50}, left{8, 10, 256, 50};
  t.vc->GetView(0)->SetArea(&rc, &right, &right, 0);
  ASSERT_GE(t.vc->Add(nullptr, 1), 0);
  t.vc->GetView(1)->SetArea(&rc, &left, &left, 0);
  const DWORD leftMap = t.vc->CalSegmentMap(nullptr, t.vc->GetView(1));
  ASSERT_NE(leftMap, 0u);
  ASSERT_NE(leftMap, t.vc->CalSegmentMap(nullptr, t.vc->GetView(0)));
  t.vc->DrawSetView(0);
  ASSERT_NE(t.vc->GetSegmentMap(), 0u);
  t.vc->DrawSetView(1);
  EXPECT_EQ(t.vc->GetSegmentMap(), leftMap);
}

TEST(ViewDrawLoop, SegmentsSkipRecordsOffTheView) {
  Loop t;
  const int leftAddress = t.Line(0);  // x = 1: left edge of the drawing
  t.Line(300);  // x = 601: right edge
  // Show only the right half: the left record lies in segments the view
  // does not show and is skipped.
  const RECT rc{0, 0, kW, kH};
  const DRect right{320, 10, 576, 50};
  t.vc->GetView(0)->SetArea(&rc, &right, &right, 0);
  ASSERT_EQ(t.vc->DrawBegin(0, t.dc, 0), 1);
  const DWORD map = t.vc->GetSegmentMap();
  EXPECT_NE(map, 0u);
  t.vc->DrawEnd();
  CRoDtbRecord left;
  ASSERT_EQ(t.set->Read(t.std, DWORD(leftAddress), &left), 0);
  EXPECT_NE(left.GetDtbRecordPtr()->segment, 0);
  EXPECT_EQ(left.GetDtbRecordPtr()->segment & map, 0u);
  // With two views, one of which reaches outside every segment, the map of
  // a pass over all views is 0 (no record is skipped).
  ASSERT_GE(t.vc->Add(nullptr, 1), 0);
  const DRect outside{-1000, -1000, 2000, 2000};
  t.vc->GetView(1)->SetArea(&rc, &outside, &outside, 0);
  ASSERT_EQ(t.vc->DrawBegin(-1, nullptr, 0), 1);
  EXPECT_EQ(t.vc->GetSegmentMap(), 0u);
  t.vc->DrawEnd();
}

// One read record resets the placement to its store's. The placed-part
// stack is reset with it while it is switched on; while it is switched off
// the stack stays as the caller left it and stays switched off.
TEST(ViewDrawLoop, OneRecordResetsThePlacedPartStackOnlyWhileItIsOn) {
  Loop t;
  const int address = t.Line(0);
  ASSERT_GT(address, 0);
  CRoArrangeParam moved;
  moved.Pos = DPoint{5, 0};
  t.set->GetPtr(t.std)->SetArrangeParam(&moved);
  CRoDtbRecord rec;
  ASSERT_EQ(t.set->Read(t.std, DWORD(address), &rec), 0);
  CRoOcfArrange* ocf = t.vc->GetOcfArrange();
  ASSERT_NE(ocf, nullptr);

  ASSERT_EQ(t.vc->DrawBegin(0, t.dc, 0), 1);
  ASSERT_EQ(ocf->GetLevelCount(), 1) << "the pass starts at the base level";
  t.vc->EnableOcfArrange(0);
  EXPECT_EQ(t.vc->Draw(&rec, -1), 1);
  EXPECT_EQ(ocf->GetLevelCount(), 1) << "switched off: the stack is left alone";
  ArrangeParam p;
  t.vc->GetArrangeParam(&p);
  EXPECT_NE(p.Cond & 0x80000000u, 0u) << "and stays switched off";
  EXPECT_DOUBLE_EQ(p.Pos.x, 5) << "the placement is the store's";

  t.vc->EnableOcfArrange(1);
  EXPECT_EQ(t.vc->Draw(&rec, -1), 1);
  EXPECT_EQ(ocf->GetLevelCount(), 2) << "switched on: reset with the store's level";
  t.vc->GetArrangeParam(&p);
  EXPECT_EQ(p.Cond & 0x80000000u, 0u);

  // Inside a placed part the stack is kept and stopped for the record.
  ArrangeExAttrView part{0, DPoint{100, 0}, 90, 2, 2, 1};
  ASSERT_EQ(ocf->AddTransform(nullptr, -1, &part, "part"), 1);
  const int nested = ocf->GetLevelCount();
  EXPECT_EQ(t.vc->Draw(&rec, -1), 1);
  EXPECT_EQ(ocf->GetLevelCount(), nested) << "the part's levels stay";
  t.vc->GetArrangeParam(&p);
  EXPECT_NE(p.Cond & 0x80000000u, 0u) << "the record is drawn without the part's transforms";
  ocf->RemoveTransform(nullptr);
  t.vc->DrawEnd();
}

}  // namespace view_drawloop_test
