// Tests panes/OverviewLogic.cpp.
// The overview's presets (default preset with 5 % margin, recording,
// stepping with wrap-around, deleting, forgetting drawings), preset names,
// the frame's hit test and the corner drag that flips and keeps the aspect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "OverviewLogic.h"

namespace overview_logic_test {

constexpr DRect kFig{0, 0, 200, 100};

void ExpectRect(const DRect& r, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(r.minX, x1, 1e-9);
  EXPECT_NEAR(r.minY, y1, 1e-9);
  EXPECT_NEAR(r.maxX, x2, 1e-9);
  EXPECT_NEAR(r.maxY, y2, 1e-9);
}

TEST(OverviewPresets, FirstShownDrawingGetsADefaultPresetWithFivePercentMargin) {
  COverviewPresets presets;
  const int entry = presets.EnsureFor(0, 0, kFig, reinterpret_cast<HWND>(7));
  ASSERT_EQ(presets.GetCount(), 1);
  ExpectRect(presets.GetPreset(0)->area, -10, -5, 210, 105);
  ExpectRect(presets.GetEntry(entry)->area, -20, -10, 220, 110);  // the overview's own area: 10 %
  EXPECT_EQ(presets.GetCurrent(), 0);
  EXPECT_EQ(presets.GetEntry(entry)->nSequence, 0);
  // Shown again: nothing new.
  EXPECT_EQ(presets.EnsureFor(0, 0, kFig, nullptr), entry);
  EXPECT_EQ(presets.GetCount(), 1);
  // Another store of the same drawing gets its own.
  presets.EnsureFor(0, 3, kFig, nullptr);
  EXPECT_EQ(presets.GetCount(), 2);
  EXPECT_EQ(presets.GetEntryCount(), 2);
}

TEST(OverviewPresets, StepsWrapBothWaysAndRecordingAppends) {
  COverviewPresets presets;
  EXPECT_EQ(presets.Next(), -1);
  presets.EnsureFor(0, 0, kFig, nullptr);
  EXPECT_EQ(presets.Next(), 0);  // one preset: next is itself
  EXPECT_EQ(presets.Previous(), 0);
  EXPECT_EQ(presets.Record(-1, DRect{1, 1, 2, 2}, 0, 0, nullptr), 1);
  EXPECT_EQ(presets.Record(-1, DRect{3, 3, 4, 4}, 0, 0, nullptr), 2);
  EXPECT_EQ(presets.GetCurrent(), 2);
  EXPECT_EQ(presets.Next(), 0);
  EXPECT_EQ(presets.Previous(), 1);
  presets.SetCurrent(0);
  EXPECT_EQ(presets.Previous(), 2);
  EXPECT_EQ(presets.Record(1, DRect{5, 5, 6, 6}, 0, 0, nullptr), 1);  // written in place
  ExpectRect(presets.GetPreset(1)->shown, 5, 5, 6, 6);
  EXPECT_EQ(presets.Record(9, DRect{}, 0, 0, nullptr), -1);
  EXPECT_LT(presets.GetPreset(0)->nSequence, presets.GetPreset(2)->nSequence);
}

TEST(OverviewPresets, DeletingAndForgettingMoveRememberedIndexesDown) {
  COverviewPresets presets;
  presets.EnsureFor(0, 0, kFig, nullptr);                // preset 0
  presets.EnsureFor(1, 0, kFig, nullptr);                // preset 1, entry 1 remembers 1
  presets.Record(-1, DRect{1, 1, 2, 2}, 1, 0, nullptr);  // preset 2
  EXPECT_EQ(presets.Delete(0), 1);
  EXPECT_EQ(presets.GetEntry(1)->nSequence, 0);
  EXPECT_EQ(presets.GetCurrent(), 1);
  EXPECT_EQ(presets.Delete(5), 0);
  presets.RemoveFig(1);
  EXPECT_EQ(presets.GetCount(), 0);
  EXPECT_EQ(presets.GetEntryCount(), 1);
  EXPECT_EQ(presets.GetCurrent(), -1);

  COverviewPresets stores;
  stores.EnsureFor(0, 0, kFig, nullptr);
  stores.EnsureFor(0, 2, kFig, nullptr);  // current 1
  stores.RemoveFig(0, 2);
  EXPECT_EQ(stores.GetCount(), 1);
  EXPECT_EQ(stores.GetCurrent(), 0);  // lowered past the end
}

TEST(OverviewPresets, ContextMenuDeleteAndReplaceRules) {
  COverviewPresets presets;
  presets.EnsureFor(0, 0, kFig, nullptr);                // 0: drawing 0
  presets.EnsureFor(1, 0, kFig, nullptr);                // 1: drawing 1, alone
  presets.Record(-1, DRect{1, 1, 2, 2}, 0, 0, nullptr);  // 2: drawing 0, current
  struct {
    int item, canDelete, canReplace;
  } cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 0, 1}, {3, 0, 0}, {-1, 0, 0}};
  for (auto c : cases) {
    EXPECT_EQ(presets.CanDelete(c.item), c.canDelete) << c.item;
    EXPECT_EQ(presets.CanReplace(c.item), c.canReplace) << c.item;
  }
  presets.SetCurrent(-1);
  EXPECT_EQ(presets.CanReplace(0), 0);  // no current preset
  EXPECT_EQ(presets.CanDelete(2), 1);
}

TEST(OverviewPresetNames, ShortAndLongForms) {
  struct {
    int index;
    const char* title;
    int fig, store;
    const char* storeName;
    bool withArea;
    const char* expected;
  } cases[] = {
      {0, "plan.zpw *", 0, 0, "", false, " 1 plan.zpw 用紙"},
      {11, "", 2, 0, "", false, "12 無題 3 用紙"},
      {1, "plan", 0, 3, "Pellis::Parts::Door", false, " 2 plan Door"},
      {1, "plan", 0, 3, "a:b", false, " 2 plan a:b"},
      {1, "plan", 0, 4, "", false, " 2 plan Db:4"},
      {0, "plan", 0, 0, "", true, " 1 plan 用紙 (-1.500, 0.000)-(10.000, 20.125)"},
  };
  const DRect area{-1.5, 0, 10, 20.125};
  for (auto c : cases)
    EXPECT_EQ(
        std::string(OverviewPresetName(c.index, c.title, c.fig, c.store, c.storeName, c.withArea ? &area : nullptr)
                        .GetString()),
        c.expected);
}

TEST(OverviewFrame, HitTestCornersInsideAndOutside) {
  const DRect frame{10, 10, 50, 30};
  struct {
    DPoint p;
    int hit;
  } cases[] = {{{10, 10}, 1},   {{51, 9}, 2},   {{9, 31}, 3},   {{50, 30}, 4}, {{30, 20}, 0},
               {{10.5, 20}, 0}, {{10, 20}, -1}, {{60, 20}, -1}, {{30, 35}, -1}};
  for (auto c : cases) EXPECT_EQ(OverviewHitTest(frame, c.p, 2.0), c.hit) << c.p.x << "," << c.p.y;
  // A tiny frame: corners win over inside, lower left first.
  EXPECT_EQ(OverviewHitTest(DRect{0, 0, 1, 1}, DPoint{0.5, 0.5}, 2.0), 1);
}

TEST(OverviewFrame, MovingAndCornerDragKeepTheAspectAndFlipAcrossTheOppositeEdge) {
  const DRect start{0, 0, 40, 20};  // aspect 2
  DRect out;
  EXPECT_EQ(OverviewDragFrame(start, 0, DPoint{5, -3}, &out), 0);
  ExpectRect(out, 5, -3, 45, 17);

  struct {
    int hit;
    DPoint travel;
    int newHit;
    DRect expected;
  } cases[] = {
      // upper right dragged out: the relatively too long side is shortened
      {4, {20, 0}, 4, {0, 0, 40, 20}},
      {4, {20, 20}, 4, {0, 0, 60, 30}},
      {4, {0, -10}, 4, {0, 0, 20, 10}},
      // upper right across the left edge: now the upper left corner
      {4, {-60, 0}, 3, {-20, 0, 0, 10}},
      // across both edges: lower left
      {4, {-60, -30}, 1, {-20, -10, 0, 0}},
      // lower left across the right edge: lower right
      {1, {50, 0}, 2, {40, 15, 50, 20}},
      // lower right across the top edge: upper right
      {2, {0, 30}, 4, {0, 20, 20, 30}},
  };
  for (auto c : cases) {
    EXPECT_EQ(OverviewDragFrame(start, c.hit, c.travel, &out), c.newHit) << c.hit << " " << c.travel.x;
    ExpectRect(out, c.expected.minX, c.expected.minY, c.expected.maxX, c.expected.maxY);
    const double w = out.maxX - out.minX, h = out.maxY - out.minY;
    if (h > 0) {
      EXPECT_NEAR(w / h, 2.0, 1e-9);
    }
  }
}

}  // namespace overview_logic_test
