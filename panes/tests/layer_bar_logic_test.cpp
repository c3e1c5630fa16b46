// Tests panes/RoLayerBarLogic.cpp.
// The layer bar's rules as tables: state stepping, which state changes need
// the views redrawn (menu, icon, active layer), colouring, print flag,
// stepping filters and layers with wrap-around, apply-immediately and the
// "OnceRedraw" setting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RoLayerBarLogic.h"
#include "ScratchDir.h"
#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/roFigCtrl.h"
#include "settings/RoRegistry.h"
#include "settings/RoUserProperty.h"
#include "win/winlocale.h"

namespace layer_bar_logic_test {

using Calls = std::vector<std::string>;

class RecordingHost : public CRoLayerBarHost {
 public:
  CRoLayerCtrl ctrl;
  uint32_t flags = 0;
  Calls calls;
  CRoLayerCtrl* GetLayerCtrl() override { return &ctrl; }
  uint32_t GetDrawFlags() override { return flags; }
  void SetDrawFlags(uint32_t f) override { flags = f; }
  void RedrawViews() override { calls.push_back("redraw"); }
  void NotifyPane(int type, int kind) override {
    calls.push_back("pane " + std::to_string(type) + "," + std::to_string(kind));
  }
  void ChangedLayer() override { calls.push_back("changed layer"); }
  int Redraws() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "redraw")); }
};

// Layers 1-4 ("A1", "A2", "B1", "B2") with the given states; filters "A*",
// "B*", "*"; the filter "*" active unless told.
void Fill(RecordingHost& host, std::vector<int> states, int activeFilter = 2) {
  const char* names[] = {"A1", "A2", "B1", "B2"};
  for (int i = 0; i < 4; ++i) {
    CRoLayer layer;
    layer.SetName(names[i]);
    layer.SetCondition(states[static_cast<size_t>(i)]);
    host.ctrl.Add(layer, i + 1);
  }
  for (const char* pattern : {"A*", "B*", "*"}) {
    CRoFilter filter;
    filter.SetName(pattern);
    filter.SetFilterString(pattern);
    host.ctrl.AddFilter(filter);
  }
  host.ctrl.SetActiveFilter(activeFilter);
  host.ctrl.SetActive(1);
}

TEST(LayerBarRules, StatesStepHiddenDisplayedReferencedHidden) {
  EXPECT_EQ(CRoLayerBarLogic::NextState(LAYERSTATE_HIDDEN), LAYERSTATE_DISPLAYED);
  EXPECT_EQ(CRoLayerBarLogic::NextState(LAYERSTATE_DISPLAYED), LAYERSTATE_REFERENCED);
  EXPECT_EQ(CRoLayerBarLogic::NextState(LAYERSTATE_REFERENCED), LAYERSTATE_HIDDEN);
}

TEST(LayerBarRules, RedrawNeededTables) {
  // Menu and modifier changes: only leaving or entering hidden counts.
  struct {
    int from, to, counts;
  } menu[] = {{0, 1, 1}, {0, 2, 1}, {1, 2, 0}, {2, 1, 0}, {1, 0, 1}, {2, 0, 1}, {0, 0, 0}, {1, 1, 0}};
  for (auto c : menu) EXPECT_EQ(CRoLayerBarLogic::StateChangeCounts(c.from, c.to), c.counts) << c.from << "->" << c.to;

  // Icon steps: displayed -> referenced redraws only with displayed-layer colouring.
  struct {
    int from;
    uint32_t flags;
    int redraw;
  } icon[] = {{0, 0, 1},    {0, 0x10, 1}, {0, 0x20, 1}, {1, 0, 0},    {1, 0x10, 1},
              {1, 0x20, 0}, {2, 0, 1},    {2, 0x10, 1}, {2, 0x20, 1}, {1, 0x30, 0}};
  for (auto c : icon)
    EXPECT_EQ(CRoLayerBarLogic::IconStepNeedsRedraw(c.from, CRoLayerBarLogic::NextState(c.from), c.flags), c.redraw)
        << c.from << " flags " << c.flags;

  // Colouring: which states count as coloured.
  EXPECT_EQ(CRoLayerBarLogic::ColouredUpTo(0), -1);
  EXPECT_EQ(CRoLayerBarLogic::ColouredUpTo(0x10 | 0x4), 1);
  EXPECT_EQ(CRoLayerBarLogic::ColouredUpTo(0x20), 2);
}

TEST(LayerBarRules, ActiveLayerChangeRedrawsAsHiddenStatesAndColouringAsk) {
  struct {
    int prevState, newState;
    uint32_t flags;
    int redraw;
  } cases[] = {
      {2, 2, 0, 0}, {2, 2, 0x10, 0}, {2, 2, 0x20, 1}, {1, 2, 0x10, 1}, {2, 1, 0x10, 1},
      {0, 2, 0, 1}, {2, 0, 0, 1},    {1, 1, 0, 0},    {1, 2, 0, 0},
  };
  for (auto c : cases) {
    RecordingHost host;
    Fill(host, {c.prevState, c.newState, 2, 2});
    host.flags = c.flags;
    CRoLayerBarLogic logic(&host);
    EXPECT_EQ(logic.SetActiveLayer(2), c.redraw) << c.prevState << "->" << c.newState << " flags " << c.flags;
    EXPECT_EQ(host.ctrl.GetActive(), 2);
    EXPECT_EQ(logic.SetActiveLayer(2), 0);   // already active
    EXPECT_EQ(logic.SetActiveLayer(99), 0);  // no such layer
  }
}

TEST(LayerBarRules, SetAllStatesTouchesOnlyFilteringLayers) {
  RecordingHost host;
  Fill(host, {1, 1, 1, 1}, 0);  // filter "A*"
  CRoLayerBarLogic logic(&host);
  EXPECT_EQ(logic.SetAllStates(LAYERSTATE_HIDDEN), 1);
  EXPECT_EQ(host.ctrl.GetLayer(1)->GetCondition(), 0);
  EXPECT_EQ(host.ctrl.GetLayer(2)->GetCondition(), 0);
  EXPECT_EQ(host.ctrl.GetLayer(3)->GetCondition(), 1);
  EXPECT_EQ(logic.SetAllStates(LAYERSTATE_HIDDEN), 0);
  // Ctrl, Shift, Alt on the layer button: hidden, referenced, displayed.
  EXPECT_EQ(logic.ModifierClick(0, 1, 0), 1);
  EXPECT_EQ(host.ctrl.GetLayer(1)->GetCondition(), 2);
  EXPECT_EQ(logic.ModifierClick(0, 0, 1), 1);
  EXPECT_EQ(host.ctrl.GetLayer(2)->GetCondition(), 1);
  EXPECT_EQ(logic.ModifierClick(0, 0, 0), 0);
}

TEST(LayerBarRules, FiltersAndLayersStepWithWrapAround) {
  RecordingHost host;
  Fill(host, {2, 2, 2, 2}, 2);
  CRoLayerBarLogic logic(&host);
  EXPECT_EQ(logic.StepFilter(0), 1);  // "*" is last: forward wraps to "A*"
  EXPECT_EQ(host.ctrl.GetActiveFilter(), 0);
  EXPECT_EQ(logic.StepFilter(1), 1);  // backward from the first goes to the last
  EXPECT_EQ(host.ctrl.GetActiveFilter(), 2);
  EXPECT_EQ(logic.StepFilter(1), 1);
  EXPECT_EQ(host.ctrl.GetActiveFilter(), 1);  // "B*": the active layer 1 does not pass
  EXPECT_EQ(host.ctrl.GetActive(), 3);
  EXPECT_EQ(host.calls.back(), "changed layer");
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "pane 2,8"), host.calls.end());

  host.calls.clear();
  EXPECT_EQ(logic.StepLayer(0), 1);
  EXPECT_EQ(host.ctrl.GetActive(), 4);
  EXPECT_EQ(logic.StepLayer(0), 1);  // wraps within the filtering layers
  EXPECT_EQ(host.ctrl.GetActive(), 3);
  EXPECT_EQ(logic.StepLayer(1), 1);
  EXPECT_EQ(host.ctrl.GetActive(), 4);
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "changed layer"), 3);
  EXPECT_EQ(host.Redraws(), 0);  // all referenced, no colouring
}

TEST(LayerBarRules, ScaleTextsSingleAndSeparate) {
  CRoLayer layer;
  EXPECT_EQ(std::string(CRoLayerBarLogic::ScaleText(layer).GetString()), "(1/1)");
  layer.SetScaleXY(TRUE);
  layer.SetScale(1, 50, 1, 100);
  EXPECT_EQ(std::string(CRoLayerBarLogic::ScaleText(layer).GetString()), "(1/50 : 1/100)");
}

class LayerPopup : public ::testing::Test {
 protected:
  void SetUp() override { Fill(host, {1, 1, 2, 0}); }
  RecordingHost host;
};

TEST_F(LayerPopup, WithApplyImmediatelyOffChangesReachTheViewsOnClose) {
  CRoLayerPopupLogic popup(&host, 0);
  popup.Open();
  popup.ClickStateIcon(3);  // B2 hidden -> displayed
  EXPECT_EQ(host.ctrl.GetLayer(4)->GetCondition(), 1);
  EXPECT_EQ(host.Redraws(), 0);
  EXPECT_TRUE(popup.IsPending());
  popup.Close();
  EXPECT_EQ(host.Redraws(), 1);
  EXPECT_EQ(host.calls, (Calls{"redraw", "pane 2,0", "pane 7,8"}));
}

TEST_F(LayerPopup, TurningApplyImmediatelyOnAppliesPendingChanges) {
  CRoLayerPopupLogic popup(&host, 0);
  popup.Open();
  popup.DoMenu(ID_LAYERPOPUP_HIDE, 0);
  EXPECT_EQ(host.Redraws(), 0);
  EXPECT_EQ(popup.DoMenu(ID_LAYERPOPUP_ONCEREDRAW, 0), 0);
  EXPECT_TRUE(popup.IsApplyImmediately());
  EXPECT_EQ(host.Redraws(), 1);
  EXPECT_FALSE(popup.IsPending());
  popup.DoMenu(ID_LAYERPOPUP_DISP, 0);  // applied at once now
  EXPECT_EQ(host.Redraws(), 2);
  EXPECT_EQ(popup.DoMenu(ID_LAYERPOPUP_CLOSE, 0), 1);
}

TEST_F(LayerPopup, ReferencingADisplayedLayerRedrawsOnlyWithDisplayedLayerColouring) {
  for (uint32_t flags : {0u, 0x10u}) {
    host.flags = flags;
    host.calls.clear();
    host.ctrl.GetLayer(1)->SetCondition(1);
    CRoLayerPopupLogic popup(&host, 1);
    popup.Open();
    popup.ClickStateIcon(0);
    EXPECT_EQ(host.ctrl.GetLayer(1)->GetCondition(), 2);
    EXPECT_EQ(host.Redraws(), flags == 0x10 ? 1 : 0) << flags;
    if (flags == 0) {
      EXPECT_EQ(host.calls, (Calls{"pane 2,0"}));  // only the layer pane hears of it
    }
  }
}

TEST_F(LayerPopup, MenuPrintFlagColouringAndChecks) {
  CRoLayerPopupLogic popup(&host, 1);
  popup.Open();
  EXPECT_TRUE(popup.IsMenuChecked(ID_LAYERPOPUP_PRINT, 0));
  popup.DoMenu(ID_LAYERPOPUP_PRINT, 0);
  EXPECT_FALSE(host.ctrl.GetLayer(1)->IsPrint());
  EXPECT_FALSE(popup.IsMenuChecked(ID_LAYERPOPUP_PRINT, 0));
  EXPECT_EQ(host.Redraws(), 0);  // the print flag does not change the views
  EXPECT_TRUE(popup.IsChanged());

  struct {
    int id;
    uint32_t bits;
  } colouring[] = {{ID_LAYERPOPUP_COLOR_DISP, 0x10}, {ID_LAYERPOPUP_COLOR_REFER, 0x20}, {ID_LAYERPOPUP_COLOR_NONE, 0}};
  host.flags = 0x4 | 0x30;
  int redraws = host.Redraws();
  for (auto c : colouring) {
    popup.DoMenu(c.id, 0);
    EXPECT_EQ(host.flags, 0x4u | c.bits);  // other display bits stay
    EXPECT_TRUE(popup.IsMenuChecked(c.id, 0));
    EXPECT_EQ(host.Redraws(), ++redraws);  // colouring always counts
  }
  EXPECT_TRUE(popup.IsMenuChecked(ID_LAYERPOPUP_DISP, 0));
  EXPECT_FALSE(popup.IsMenuChecked(ID_LAYERPOPUP_REFER, 0));
}

TEST_F(LayerPopup, ModifierButtonsSetOneOrAllStates) {
  CRoLayerPopupLogic popup(&host, 1);
  popup.Open();
  EXPECT_EQ(popup.RightClick(0, 0, 0, 0), 0);  // the menu opens instead
  EXPECT_EQ(popup.RightClick(0, 1, 0, 0), 1);
  EXPECT_EQ(host.ctrl.GetLayer(1)->GetCondition(), 0);
  popup.RightClick(0, 0, 1, 0);
  EXPECT_EQ(host.ctrl.GetLayer(1)->GetCondition(), 2);
  popup.MiddleClick(0, 0, 1);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(host.ctrl.GetLayer(n)->GetCondition(), 1) << n;
  const int redraws = host.Redraws();
  popup.MiddleClick(0, 0, 0);  // nothing without a modifier
  EXPECT_EQ(host.Redraws(), redraws);
  popup.DoMenu(ID_LAYERPOPUP_ALLREFER, -1);  // displayed -> referenced: no view change
  EXPECT_EQ(host.Redraws(), redraws);
  popup.ClickStateIcon(7);  // no such entry
}

class OnceRedrawSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path("reg").c_str(), 1);
  }
  void TearDown() override { ::unsetenv("BRASK_REGISTRY_DIR"); }
  brask_test::ScratchDir dir_{"layerbar"};
};

TEST_F(OnceRedrawSetting, DefaultsToOnUnlessAnEarlierInstallationLeftSettings) {
  EXPECT_EQ(RoReadLayerBarOnceRedraw(), 1);
  {
    CRoRegistry root;
    ASSERT_TRUE(root.Create(CRoUserProperty::GetRegistryPath()));
    ASSERT_TRUE(root.Write("Version", 5));
  }
  EXPECT_EQ(RoReadLayerBarOnceRedraw(), 0);
  RoWriteLayerBarOnceRedraw(1);
  EXPECT_EQ(RoReadLayerBarOnceRedraw(), 1);
  RoWriteLayerBarOnceRedraw(0);
  EXPECT_EQ(RoReadLayerBarOnceRedraw(), 0);
}

}  // namespace layer_bar_logic_test

namespace layer_bar_logic_test {

TEST(LayerPopupMenu, AllReferencedNamesTheShiftKey) {
  int count = 0;
  const RoLayerMenuItem* items = RoLayerPopupMenu(&count);
  ASSERT_GT(count, 0);
  std::string allReferenced;
  int colouring = 0;
  for (int i = 0; i < count; ++i) {
    if (items[i].id == ID_LAYERPOPUP_ALLREFER) allReferenced = items[i].text;
    colouring += items[i].submenu;
  }
  EXPECT_EQ(allReferenced, "全て参照\tShift+MButton");
  EXPECT_EQ(colouring, 3);
}


TEST(LayerBarRules, TheLayerTipNamesTheRulesLineStyleAndElementKinds) {
  RecordingHost host;
  Fill(host, {1, 1, 1, 1});
  CRoLayer* layer = host.ctrl.GetLayer(1);
  CRoLineStyleCtrl styles;
  ASSERT_GT(roLineStyleAddBaseTypes(styles), 1);
  const CRoLineStyle* style = styles.GetAt(1);
  layer->SetRuleAttr(LAYER_RULE_LINESTYLE);
  layer->SetRuleLineStyleNo(style->GetStyleNo());
  layer->SetRuleElemType(0x1 | 0x4 | 0x20 | 0x10000 | 0x80000);
  const LCID before = ::GetThreadLocale();
  // The kinds are parted by "･" in a Japanese locale and by "/" otherwise.
  const struct {
    LCID locale;
    const char* kinds;
  } cases[] = {{0x0411, "点･円･ﾎﾟﾘﾗｲﾝ･寸法線･ﾋﾟｸﾁｬｰ"}, {0x0409, "点/円/ﾎﾟﾘﾗｲﾝ/寸法線/ﾋﾟｸﾁｬｰ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ASSERT_TRUE(::SetThreadLocale(c.locale));
    const CString tip = RoLayerBarTip(&host.ctrl, &styles, 102);
    const CString tail = CString("\n線種: ") + style->GetName() + "\n要素: " + c.kinds;
    EXPECT_EQ(tip.Right(tail.GetLength()), tail) << tip.GetString();
  }
  ::SetThreadLocale(before);
  // Without a line-style table the style's name stays empty; without rules neither line shows.
  layer->SetRuleElemType(0);
  const CString styleLine("\n線種: ");
  EXPECT_EQ(RoLayerBarTip(&host.ctrl, nullptr, 102).Right(styleLine.GetLength()), styleLine);
  layer->SetRuleAttr(0);
  EXPECT_EQ(RoLayerBarTip(&host.ctrl, &styles, 102).Find("\n線種"), -1);
}

}  // namespace layer_bar_logic_test
