// Tests panes/ViewerSnapBarLogic.cpp.
// The snap bar's point modes: the two modes added on a first run, found
// again later, free snapping disabling the snap kinds, bits per modifier
// combination, element recognition and the buttons' update.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ViewerSnapBarLogic.h"
#include "settings/RoUserProperty.h"

namespace snap_bar_logic_test {

class Host : public CViewerSnapBarHost {
 public:
  CRoUserProperty up;
  bool haveSettings = true;
  int modifiers = 0;
  int drawing = 1;
  int grid = 0;
  int snapKindsEnabled = -1;
  int events = 0;
  CRoUserProperty* GetUserProperty() override { return haveSettings ? &up : nullptr; }
  CRoNavi* GetNavi() override { return nullptr; }
  int GetModifiers() override { return modifiers; }
  int HasActiveDrawing() override { return drawing; }
  int IsGridShown() override { return grid; }
  void ShowGrid(int on) override { grid = on; }
  void EnableSnapKinds(int on) override { snapKindsEnabled = on; }
  void SnapModeChanged() override { ++events; }

  PointMode Mode(int index) {
    PointMode m;
    up.GetPointMode(index, &m);
    return m;
  }
};

TEST(SnapBarPointModes, FirstRunAddsAutomaticAndFreeModes) {
  Host host;
  const int before = host.up.GetPointModeCount();
  CViewerSnapBarLogic bar(&host);
  ASSERT_EQ(host.up.GetPointModeCount(), before + 2);
  const PointMode autoMode = host.Mode(bar.GetAutoIndex());
  const PointMode freeMode = host.Mode(bar.GetFreeIndex());
  EXPECT_STREQ(autoMode.Name, "自動点");
  EXPECT_STREQ(freeMode.Name, "自由点");
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(autoMode.Key[k].SchMode, 0x7DB) << k;
    EXPECT_EQ(freeMode.Key[k].SchMode, 0x411) << k;
  }
  // The free mode's ints after the first and second search-mode words.
  EXPECT_EQ(freeMode.Key[0].Option, 0);
  EXPECT_EQ(freeMode.Key[0].Reserved, 4);
  EXPECT_EQ(freeMode.Key[1].bRefElem, 0);
  EXPECT_EQ(freeMode.Key[1].Option, 0);
  EXPECT_EQ(freeMode.Key[1].Reserved, 32);
  EXPECT_EQ(freeMode.Key[2].bRefElem, 0);

  // A later bar finds them by name and adds nothing.
  CViewerSnapBarLogic again(&host);
  EXPECT_EQ(host.up.GetPointModeCount(), before + 2);
  EXPECT_EQ(again.GetAutoIndex(), bar.GetAutoIndex());
  EXPECT_EQ(again.GetFreeIndex(), bar.GetFreeIndex());
}

TEST(SnapBarPointModes, ARenamedModeIsSearchedForAgain) {
  Host host;
  CViewerSnapBarLogic bar(&host);
  PointMode renamed = host.Mode(bar.GetAutoIndex());
  std::strcpy(renamed.Name, "mine");
  host.up.SetPointMode(bar.GetAutoIndex(), &renamed);
  const int count = host.up.GetPointModeCount();
  bar.EnsurePointModes();
  EXPECT_EQ(host.up.GetPointModeCount(), count + 1);
  EXPECT_STREQ(host.Mode(bar.GetAutoIndex()).Name, "自動点");
}

TEST(SnapBarClicks, FreeSnappingDisablesTheSnapKindsAndReleasingEnablesThem) {
  Host host;
  CViewerSnapBarLogic bar(&host);
  host.up.SetSelectIndex(bar.GetAutoIndex());
  bar.OnButtonClick(ID_SNAP_FREE, 1);
  EXPECT_EQ(host.up.GetSelectIndex(), bar.GetFreeIndex());
  EXPECT_EQ(host.snapKindsEnabled, 0);
  EXPECT_EQ(bar.Update(ID_SNAP_END).enabled, 0);
  EXPECT_EQ(bar.Update(ID_SNAP_FREE).checked, 1);
  bar.OnButtonClick(ID_SNAP_FREE, 0);
  EXPECT_EQ(host.up.GetSelectIndex(), bar.GetAutoIndex());
  EXPECT_EQ(host.snapKindsEnabled, 1);
  EXPECT_EQ(bar.Update(ID_SNAP_END).enabled, 1);
  EXPECT_EQ(host.events, 2);
}

TEST(SnapBarClicks, ASnapKindChangesTheWordOfTheHeldModifiersOnly) {
  struct {
    int id;
    uint32_t bit;
  } kinds[] = {{ID_SNAP_RASTER, 0x1000}, {ID_SNAP_CENTER, 0x8}, {ID_SNAP_MIDDLE, 0x40},
               {ID_SNAP_QUADRANT, 0x20}, {ID_SNAP_END, 0x80},   {ID_SNAP_CROSS, 0x100}};
  for (auto k : kinds) {
    Host host;
    CViewerSnapBarLogic bar(&host);
    host.up.SetSelectIndex(bar.GetAutoIndex());
    const PointMode before = host.Mode(bar.GetAutoIndex());
    host.modifiers = 1;  // Shift
    const bool wasOn = (before.Key[1].SchMode & k.bit) != 0;
    bar.OnButtonClick(k.id, wasOn ? 0 : 1);
    const PointMode after = host.Mode(bar.GetAutoIndex());
    EXPECT_EQ(static_cast<uint32_t>(after.Key[1].SchMode), static_cast<uint32_t>(before.Key[1].SchMode) ^ k.bit)
        << k.id;
    EXPECT_EQ(after.Key[0].SchMode, before.Key[0].SchMode) << k.id;  // the plain word stays
    EXPECT_EQ(bar.Update(k.id).checked, wasOn ? 0 : 1) << k.id;
    host.modifiers = 0;
    EXPECT_EQ(bar.Update(k.id).checked, wasOn ? 1 : 0) << k.id;
  }
}

TEST(SnapBarClicks, ElementRecognitionIsLockedWhileAModifierIsHeld) {
  Host host;
  CViewerSnapBarLogic bar(&host);
  host.up.SetSelectIndex(bar.GetAutoIndex());
  host.modifiers = 2;
  bar.OnButtonClick(ID_SNAP_ELEMENT, 0);
  EXPECT_EQ(bar.GetElementSwitch(), 1);
  EXPECT_EQ(host.events, 0);
  EXPECT_EQ(bar.Update(ID_SNAP_ELEMENT).enabled, 0);
  host.modifiers = 0;
  bar.OnButtonClick(ID_SNAP_ELEMENT, 0);
  EXPECT_EQ(bar.GetElementSwitch(), 0);
  EXPECT_EQ(host.Mode(bar.GetAutoIndex()).Key[0].SchMode & 0x10, 0);
  EXPECT_EQ(host.Mode(bar.GetFreeIndex()).Key[0].SchMode & 0x10, 0);
  EXPECT_EQ(bar.Update(ID_SNAP_ELEMENT).checked, 0);
  bar.OnButtonClick(ID_SNAP_ELEMENT, 1);
  EXPECT_EQ(host.Mode(bar.GetAutoIndex()).Key[0].SchMode & 0x10, 0x10);
  EXPECT_EQ(host.Mode(bar.GetFreeIndex()).Key[0].SchMode & 0x10, 0x10);
}

TEST(SnapBarClicks, NavigationGridAndMissingDrawingOrSettings) {
  Host host;
  CViewerSnapBarLogic bar(&host);
  bar.OnButtonClick(ID_SNAP_NAVIGATION, 1);
  EXPECT_TRUE(host.up.IsNavigation());
  EXPECT_EQ(bar.Update(ID_SNAP_NAVIGATION).checked, 1);
  bar.OnButtonClick(ID_SNAP_GRID, 1);
  EXPECT_EQ(host.grid, 1);
  host.drawing = 0;
  bar.OnButtonClick(ID_SNAP_GRID, 0);
  EXPECT_EQ(host.grid, 1);  // nothing without an active drawing
  for (int id : {ID_SNAP_FREE, ID_SNAP_END, ID_SNAP_GRID, ID_SNAP_ELEMENT}) EXPECT_EQ(bar.Update(id).enabled, 0) << id;
  host.haveSettings = false;
  const int events = host.events;
  bar.OnButtonClick(ID_SNAP_END, 1);
  EXPECT_EQ(host.events, events);
  EXPECT_EQ(bar.Update(ID_SNAP_END).enabled, 0);
}

}  // namespace snap_bar_logic_test
