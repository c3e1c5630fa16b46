// Tests kernel/figure/RoTranslateLayerGroup.cpp: a drawing's layers mapped
// onto a target's 16 layer groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/RoFilter.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTranslateLayerGroup.h"

namespace fig_layergroup_test {

struct Table {
  CRoLayerCtrl layers;
  // Names must differ: a name ending in ":" gets the number appended.
  void Add(int number, const char* name, int nx = 1, int dx = 1) {
    CRoLayer l;
    std::string full(name);
    if (!full.empty() && full.back() == ':') full += std::to_string(number);
    l.SetName(full.c_str());
    if (nx != 1 || dx != 1) l.SetScale(nx, dx, nx, dx);
    ASSERT_GE(layers.Add(l, number), 0);
  }
};

TEST(LayerGroup, EqualScalesFillGroupsInOrder) {
  Table t;
  for (int i = 0; i < 20; ++i) t.Add(i, "plan:");
  CRoTranslateLayerGroup map;
  ASSERT_EQ(map.CreateLayerMap(255, 16, &t.layers, 0, 0), 20);
  ASSERT_NE(map.GetGroupLayers(0), nullptr);
  EXPECT_EQ(map.GetGroupLayers(0)->size(), 16u);
  EXPECT_EQ(map.GetGroupLayers(1)->size(), 4u);
  EXPECT_EQ(map.GetTargetLayerNo(3), 3);
  EXPECT_EQ(map.GetTargetLayerNo(17), 17);
  EXPECT_EQ(map.GetTargetGroupNo(17), 1);
  EXPECT_STREQ(map.GetTargetLayerGroupName(0), "plan");
  EXPECT_EQ(map.GetTargetLayerNo(99), 0) << "a layer not in the map";
  EXPECT_EQ(map.GetTargetLayerGroupName(16), nullptr);
}

TEST(LayerGroup, ScalesNamesAndTheUnitGroup) {
  Table t;
  t.Add(0, " walls : outer", 1, 2);
  t.Add(1, "doors-left", 1, 1);
  t.Add(2, "walls_inner", 1, 2);
  CRoTranslateLayerGroup map;
  ASSERT_EQ(map.CreateLayerMap(255, 4, &t.layers, 0, 1), 3);
  // Layer 0 (1/2) opens group 1 (group 0 stays for unit scale); layer 1
  // (1/1) opens group 2; layer 2 (1/2) no longer matches the current group.
  EXPECT_EQ(map.GetTargetGroupNo(0), 1);
  EXPECT_EQ(map.GetTargetGroupNo(1), 2);
  EXPECT_EQ(map.GetTargetGroupNo(2), 3);
  EXPECT_STREQ(map.GetTargetLayerGroupName(1), "walls");
  EXPECT_STREQ(map.GetTargetLayerGroupName(2), "doors");
  EXPECT_STREQ(map.GetTargetLayerGroupName(3), "walls");
  const DPoint& s = map.GetTargetLayerGroupScale(1);
  EXPECT_DOUBLE_EQ(s.x, 0.5);
  EXPECT_DOUBLE_EQ(s.y, 0.5);
  const POINT& r = map.GetTargetLayerGroupScale(0, 1);
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 2);
  EXPECT_DOUBLE_EQ(map.GetTargetLayerGroupScale(16).x, 1);
  EXPECT_EQ(map.GetTargetLayerGroupScale(0, 16).y, 1);
}

TEST(LayerGroup, WithoutGroupingNumbersPassThroughAndIndexesAreClamped) {
  Table t;
  for (int i = 0; i < 40; ++i) t.Add(i, "x:");
  CRoTranslateLayerGroup plain;
  plain.CreateLayerMap(255, 0, &t.layers, 0, 0);
  EXPECT_EQ(plain.GetTargetLayerNo(37), 37);
  EXPECT_EQ(plain.GetTargetGroupNo(37), 37);
  CRoTranslateLayerGroup clamped;
  const int mapped = clamped.CreateLayerMap(20, 16, &t.layers, 0, 0);
  ASSERT_EQ(mapped, 40);
  EXPECT_EQ(clamped.GetTargetLayerNo(5), 5);
  EXPECT_EQ(clamped.GetTargetLayerNo(35), 20);
}

TEST(LayerGroup, ExhaustedGroupsTakeLayersOfTheirScale) {
  Table t;
  // Seventeen scales, one layer each, then one more of the first scale.
  for (int i = 0; i < 17; ++i) t.Add(i, "s:", 1, i + 1);
  t.Add(17, "s:", 1, 1);
  CRoTranslateLayerGroup map;
  ASSERT_EQ(map.CreateLayerMap(255, 2, &t.layers, 0, 0), 18);
  EXPECT_EQ(map.GetTargetGroupNo(15), 15);
  EXPECT_EQ(map.GetTargetGroupNo(16), 15) << "no group of its scale: the current group";
  EXPECT_EQ(map.GetTargetGroupNo(17), 0) << "the first group of its scale with room";
  EXPECT_EQ(map.GetTargetLayerNo(16), 31);
}

TEST(LayerGroup, FiltersGroupTheirLayersFirstUnderTheirNames) {
  Table t;
  t.Add(0, "a");
  t.Add(1, "b");
  t.Add(2, "c");
  CRoFilter f;
  f.SetName("Selected");
  f.SetFilterString("c");
  ASSERT_GE(t.layers.AddFilter(f), 0);
  CRoFilter all;
  all.SetName("All");
  all.SetFilterString("*");
  ASSERT_GE(t.layers.AddFilter(all), 0);
  t.layers.SetActiveFilter(1);
  const int active = t.layers.GetActiveFilter();
  CRoTranslateLayerGroup map;
  ASSERT_EQ(map.CreateLayerMap(255, 4, &t.layers, 0, 0), 3);
  EXPECT_EQ(map.GetTargetGroupNo(2), 0);
  EXPECT_STREQ(map.GetTargetLayerGroupName(0), "Selected");
  EXPECT_EQ(map.GetTargetGroupNo(0), 1);
  EXPECT_EQ(map.GetTargetGroupNo(1), 1);
  EXPECT_EQ(active, 1);
  EXPECT_EQ(t.layers.GetActiveFilter(), active) << "the active filter is restored";
}

}  // namespace fig_layergroup_test
