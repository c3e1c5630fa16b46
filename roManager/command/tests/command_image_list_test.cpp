// Tests roManager/command/RoImageList.cpp, platform/ui/uiimagelist.cpp.
// Images found by name: replacing, removing with the indexes that follow,
// re-creating after RemoveAll, and drawing by name.
#include <gtest/gtest.h>

#include "command/RoImageList.h"
#include "ui/uiframe.h"

namespace command_image_list_test {

constexpr int kW = 6;
constexpr int kH = 4;

// A bitmap of the item size filled with one colour.
HBITMAP Solid(COLORREF colour, int w = kW, int h = kH) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT rc{0, 0, w, h};
  FillRect(dc, &rc, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bm;
}

// Draws the name at (0, 0) of a white canvas; the colour of its centre pixel,
// or CLR_INVALID when Draw reported nothing drawn.
COLORREF DrawnColour(CRoImageList& list, const char* name) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = Solid(RGB(255, 255, 255), kW * 2, kH * 2);
  HGDIOBJ old = SelectObject(dc, canvas);
  CDC cdc(dc);
  COLORREF result = list.Draw(&cdc, name, POINT{0, 0}) ? GetPixel(dc, kW / 2, kH / 2) : CLR_INVALID;
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return result;
}

class NamedImages : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(list.Create(kW, kH, 0, 0), 1); }
  int AddSolid(COLORREF c, const char* name) {
    HBITMAP bm = Solid(c);
    int index = list.Add(bm, name);
    DeleteObject(bm);
    return index;
  }
  CRoImageList list;
};

TEST_F(NamedImages, SecondAddUnderANameReplacesTheFirst) {
  EXPECT_EQ(AddSolid(RGB(255, 0, 0), "A"), 0);
  EXPECT_EQ(AddSolid(RGB(0, 255, 0), "B"), 1);
  EXPECT_EQ(AddSolid(RGB(0, 0, 255), "A"), 1);  // A's old image went, B moved down
  EXPECT_EQ(list.GetImageCount(), 2);
  EXPECT_EQ(list.GetIndex("B"), 0);
  EXPECT_EQ(DrawnColour(list, "A"), RGB(0, 0, 255));
  EXPECT_EQ(DrawnColour(list, "B"), RGB(0, 255, 0));
}

TEST_F(NamedImages, RemovingTheFirstOfThreeKeepsTheOthersPictures) {
  AddSolid(RGB(255, 0, 0), "レイヤ1");
  AddSolid(RGB(0, 255, 0), "レイヤ2");
  AddSolid(RGB(0, 0, 255), "レイヤ3");
  EXPECT_EQ(list.Remove("レイヤ1"), 1);
  EXPECT_EQ(list.GetIndex("レイヤ1"), -1);
  EXPECT_EQ(list.GetIndex("レイヤ2"), 0);
  EXPECT_EQ(list.GetIndex("レイヤ3"), 1);
  EXPECT_EQ(DrawnColour(list, "レイヤ2"), RGB(0, 255, 0));
  EXPECT_EQ(DrawnColour(list, "レイヤ3"), RGB(0, 0, 255));
  // Removing the last image leaves the other index alone.
  EXPECT_EQ(list.Remove("レイヤ3"), 1);
  EXPECT_EQ(list.GetIndex("レイヤ2"), 0);
}

TEST_F(NamedImages, UnknownAndNullNamesAreRefusedWithoutDrawing) {
  AddSolid(RGB(255, 0, 0), "A");
  EXPECT_EQ(list.GetIndex("never"), -1);
  EXPECT_EQ(list.GetIndex(nullptr), -1);
  EXPECT_EQ(DrawnColour(list, "never"), CLR_INVALID);
  EXPECT_EQ(list.Remove("never"), 0);
  EXPECT_EQ(list.Remove(nullptr), 0);
  HBITMAP bm = Solid(RGB(1, 2, 3));
  EXPECT_EQ(list.Add(bm, nullptr), -1);
  DeleteObject(bm);
  // A null device context draws into none.
  EXPECT_EQ(list.Draw(nullptr, "A", POINT{0, 0}), 0);
}

TEST_F(NamedImages, AFailedAddMakesTheListAnewAndTriesOnceMore) {
  AddSolid(RGB(255, 0, 0), "A");
  AddSolid(RGB(0, 255, 0), "B");
  // Adding fails twice: the list is made again, empty, with the stored size.
  EXPECT_LT(list.Add(nullptr, "bad"), 0);
  EXPECT_EQ(list.GetIndex("bad"), -1);
  EXPECT_EQ(list.GetIndex("A"), -1);
  EXPECT_EQ(list.GetIndex("B"), -1);
  ASSERT_NE(list.GetSafeHandle(), nullptr);
  EXPECT_EQ(list.GetImageCount(), 0);
  EXPECT_EQ(AddSolid(RGB(0, 0, 255), "C"), 0);
  EXPECT_EQ(DrawnColour(list, "C"), RGB(0, 0, 255));
}

TEST_F(NamedImages, AddAfterRemoveAllMakesTheListAgainWithTheLastItemSize) {
  AddSolid(RGB(255, 0, 0), "A");
  list.RemoveAll();
  EXPECT_EQ(list.GetSafeHandle(), nullptr);
  EXPECT_EQ(list.GetIndex("A"), -1);
  EXPECT_EQ(AddSolid(RGB(0, 255, 0), "B"), 0);
  int cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list.GetSafeHandle(), &cx, &cy));
  EXPECT_EQ(cx, kW);
  EXPECT_EQ(cy, kH);
  EXPECT_EQ(DrawnColour(list, "B"), RGB(0, 255, 0));
}

TEST_F(NamedImages, CreateWithZeroSizeKeepsTheEarlierSizeAndDropsTheNames) {
  AddSolid(RGB(255, 0, 0), "A");
  ASSERT_EQ(list.Create(0, 0, 0, 0), 1);
  EXPECT_EQ(list.GetItemSize().cx, kW);
  EXPECT_EQ(list.GetItemSize().cy, kH);
  EXPECT_EQ(list.GetIndex("A"), -1);
  EXPECT_EQ(list.GetImageCount(), 0);
  EXPECT_EQ(list.GetBkColor(), RGB(0, 0, 0));
}

TEST(NamedImageList, CreatedByClassNameAndFreesItsListOnDestruction) {
  int before = ImageList_LiveCount();
  CObject* object = RUNTIME_CLASS(CRoImageList)->CreateObject();
  ASSERT_NE(object, nullptr);
  auto* list = dynamic_cast<CRoImageList*>(object);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemSize().cx, 0);
  EXPECT_EQ(list->Create(16, 15, 0, 0), 1);
  EXPECT_EQ(ImageList_LiveCount(), before + 1);
  delete object;
  EXPECT_EQ(ImageList_LiveCount(), before);
}

}  // namespace command_image_list_test
