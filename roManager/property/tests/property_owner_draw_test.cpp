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
  EXPECT_EQ(list.InsertListItem(1, "x", 0), 0);  // inside the block: refused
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
