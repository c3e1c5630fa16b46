// Tests roManager/property/RoPropertyItemOwnerDraw.cpp and the colour-list
// restore of RoPropertiesStore.cpp.
// The owner-drawn block between text entries, colour lists from a drawing
// and their stored colour, pen lists and fill patterns.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArchiveBytes.h"
#include "PropertyTestKit.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoTip.h"
#include "figure/roFigCtrl.h"
#include "property/RoPropertyItemOwnerDraw.h"

namespace property_test {

// A drawing whose colours 200-255 all equal colour 255.
void PaintFig(CRoFig& fig, bool penAndColor) {
  auto info = std::make_unique<ColorInfo>();
  fig.GetFigInt()->GetColorInfo(info.get());
  for (int i = 0; i < 256; ++i) info->palette[i] = i < 200 ? RGB(i, 1, 2) : RGB(9, 9, 9);
  for (int i = 0; i < 16; ++i) {
    info->pen[i].color = static_cast<uint16_t>(i + 1);
    info->pen[i].width = 0.25f * static_cast<float>(i + 1);
  }
  fig.GetFigInt()->SetColorInfo(info.get());
  fig.GetFigInt()->SetUsedPenAndColor(penAndColor ? 1 : 0);
}

TEST(PropertyOwnerDraw, TextEntriesAroundTheOwnerDrawnBlock) {
  const DWORD colors[] = {RGB(1, 0, 0), RGB(0, 1, 0), RGB(0, 0, 1)};
  CRoPropertyItemColorList list(0, colors, 3);
  EXPECT_TRUE(list.GetStatus() & PCS_OWNERDRAW);
  EXPECT_EQ(list.AddListItem("なし", 0), 1);  // after the block: not leading
  EXPECT_EQ(list.GetStringCount(), 0);
  EXPECT_EQ(list.InsertListItem(1, "x", 0), 0);       // inside the block: refused
  EXPECT_EQ(list.InsertListItem(0, "未使用", 0), 1);  // right before it: leading grows
  EXPECT_EQ(list.GetStringCount(), 1);
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.IsOwnerDraw(1), 1);
  EXPECT_EQ(list.IsString(4), 1);
  EXPECT_EQ(list.RemoveList(2), 1);  // an owner-drawn entry
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.RemoveList("なし"), 1);  // after the block: counts stay
  EXPECT_EQ(list.GetStringCount(), 1);
  EXPECT_EQ(list.RemoveList("無い"), 0);
  list.RemoveListAllItem();
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_EQ(list.GetStringCount(), 1);
  EXPECT_EQ(list.GetListCount(), 1);
  list.PExConditionON(0x6);
  EXPECT_EQ(list.GetPExCondition(), 0x1u);
}

TEST(PropertyOwnerDraw, ColourListFromADrawingAndItsChoice) {
  CRoFig fig;
  PaintFig(fig, false);
  CRoPropertyItemColorList trimmed(0, &fig, 0);
  EXPECT_EQ(trimmed.GetListCount(), 201);
  CRoPropertyItemColorList all(0, &fig, 1);
  EXPECT_EQ(all.GetListCount(), 256);
  EXPECT_STREQ(all.GetTitle(), "カラー");
  CString name;
  all.GetListString(5, &name);
  EXPECT_STREQ(name, "R:005 G:001 B:002");

  ASSERT_EQ(all.SetColor(RGB(7, 1, 2)), 1);
  DWORD color = 0;
  ASSERT_EQ(all.GetColor(&color), 1);
  EXPECT_EQ(color, RGB(7, 1, 2));
  EXPECT_EQ(all.SetColor(RGB(200, 200, 200)), 0);  // not in the list: the choice stays
  all.GetColor(&color);
  EXPECT_EQ(color, RGB(7, 1, 2));

  // The stored record names the colour; a list of other positions finds it again.
  const std::string bytes = brask_test::Save(all);
  const DWORD moved[] = {RGB(0, 0, 0), RGB(7, 1, 2)};
  CRoPropertyItemColorList other(0, moved, 2);
  ASSERT_EQ(brask_test::Load(other, bytes), -1);
  ASSERT_EQ(other.GetColor(&color), 1);
  EXPECT_EQ(color, RGB(7, 1, 2));
  std::string badTag = bytes;
  badTag[bytes.size() - 12 - 20] = '#';
  EXPECT_EQ(brask_test::Load(other, badTag), CArchiveException::badIndex);
}

TEST(PropertyOwnerDraw, PenListsNameNumberAndWidth) {
  CRoFig plain, penAndColor;
  PaintFig(plain, false);
  PaintFig(penAndColor, true);
  CRoPropertyItemPenList coloured(0, &plain);
  CRoPropertyItemPenList uncoloured(0, &penAndColor);
  for (auto* list : {&coloured, &uncoloured}) {
    EXPECT_EQ(list->GetListCount(), 16);
    CString s;
    list->GetListString(2, &s);
    EXPECT_STREQ(s, " 3   (0.75 mm)");
  }
  EXPECT_EQ(coloured.GetPenColor(0), static_cast<long>(RGB(1, 1, 2)));
  EXPECT_EQ(uncoloured.GetPenColor(0), -1);
  CRoPropertyItemFillStyleList fill;
  EXPECT_EQ(fill.GetListCount(), 7);
  EXPECT_EQ(fill.GetType(), PCT_LIST);
  EXPECT_EQ(fill.GetDroppedItemSize(), CSize(32, 32));
}

// A tip table with that many user tips in use and system tips 2 and 5 used.
std::unique_ptr<CRoTipInfoCtrl> MakeTips(int userTips) {
  auto tips = std::make_unique<CRoTipInfoCtrl>();
  tips->SetTipUsedFlag((1u << 1) | (1u << 4));
  for (int i = 0; i < userTips; ++i) {
    CRoTipInfo tip;
    tip.SetName(("矢印" + std::to_string(i)).c_str());
    tip.SetSelUsed(1);
    EXPECT_GE(tips->Add(tip, 16 + i), 0);
  }
  return tips;
}

TEST(PropertyOwnerDraw, TipListOffersUsedTipsAndKeepsAPendingOne) {
  auto tips = MakeTips(2);
  CRoPropertyItemTipStyle list(tips.get(), 0x3, 0, "始点", "");
  ASSERT_EQ(list.GetListCount(), 5);  // tip 0, tips 2 and 5, two user tips
  EXPECT_EQ(list.FindStyle(5), 2);
  EXPECT_EQ(list.FindStyle(17), 4);
  EXPECT_EQ(list.FindStyle(3), -1);
  CString name;
  list.GetListString(3, &name);
  EXPECT_STREQ(name, "矢印0");
  ASSERT_EQ(list.SelectStyle(5), 1);
  unsigned short tip = 0;
  list.GetStyle(&tip);
  EXPECT_EQ(tip, 5);
  // A tip the filtered list does not show stays pending.
  list.SelectStyle(3);
  EXPECT_EQ(list.GetPending(), 3);
  list.GetStyle(&tip);
  EXPECT_EQ(tip, 3);
  EXPECT_EQ(list.IsEmptyValue(), 0);
  // Every tip offered: the pending one is shown and chosen.
  ASSERT_EQ(list.ChangeList(tips.get(), 1), 1);
  EXPECT_EQ(list.GetListCount(), 18);
  EXPECT_EQ(list.GetPending(), -1);
  list.GetStyle(&tip);
  EXPECT_EQ(tip, 3);
  list.RemoveList(1);
  EXPECT_EQ(list.FindStyle(2), 1);
}

TEST(PropertyOwnerDraw, TipListStopsAtItsRoomForTipNumbers) {
  auto tips = MakeTips(70);
  CRoPropertyItemTipStyle list(tips.get(), 0x1, 0, "終点", "");
  EXPECT_EQ(list.GetListCount(), 64);
  EXPECT_EQ(list.GetItemCount(), 64);
  unsigned short tip = 0;
  list.GetStyle(&tip, 63);
  EXPECT_EQ(tip, 16 + 60);  // every entry still names its own tip
  EXPECT_EQ(list.FindStyle(16 + 61), -1);
}

TEST(PropertyOwnerDraw, MarkerListOffersTheMarkersTheDrawingUses) {
  CRoFig fig;
  fig.GetFigInt()->SetMakerUsedFlag((1u << 0) | (1u << 3) | (1u << 9));
  CRoPropertyItemPointStyle six(&fig, 0, "マーカー", "");
  EXPECT_EQ(six.GetListCount(), 2);
  CRoPropertyItemPointStyle sixteen(&fig, 0, "マーカー", "", 0, 1);
  EXPECT_EQ(sixteen.GetListCount(), 3);
  CRoPropertyItemPointStyle all(&fig, 0, "マーカー", "", 1, 1);
  EXPECT_EQ(all.GetListCount(), 16);
  sixteen.SelectStyle(9);
  int marker = -1;
  sixteen.GetStyle(&marker);
  EXPECT_EQ(marker, 9);
  ASSERT_EQ(sixteen.ChangeList(&fig, 0, 0), 1);  // 9 no longer shown: pending
  EXPECT_EQ(sixteen.GetPending(), 9);
}

TEST_F(PropertyTest, ColourRowIsRestoredByColour) {
  CRoFig* fig = new CRoFig;
  PaintFig(*fig, false);
  CRoFigManager* figures = roGetFigManager();
  ASSERT_GE(figures->Add(fig, -1), 0);
  figures->SetActive(fig);
  {
    LoggedProperties set(&command_);
    auto* row = new CRoPropertyItemColorList(0, fig, 1);
    set.Add(row);
    row->SetColor(RGB(42, 1, 2));
    ASSERT_EQ(set.Save(), 1);
  }
  LoggedProperties set(&command_);
  auto* row = new CRoPropertyItemColorList(0, fig, 0);
  row->InsertListItem(0, "未使用", 0);  // one leading entry more than stored
  set.Add(row);
  ASSERT_EQ(set.Load(0), 1);
  DWORD color = 0;
  ASSERT_EQ(row->GetColor(&color), 1);
  EXPECT_EQ(color, RGB(42, 1, 2));
  figures->Remove(-1);
}

}  // namespace property_test
