// Tests roManager/property/RoPropertyItemOwnerDraw.cpp, RoPropertyItemDraw.cpp,
// RoPropertyItemStyleLists.cpp and the colour-list restore of RoPropertiesStore.cpp.
// The owner-drawn block between text entries, colour lists from a drawing
// and their stored colour, pen lists and fill patterns; every kind of entry
// drawn into a memory context, measuring, and the rows of a drawing's tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ArchiveBytes.h"
#include "PropertyTestKit.h"
#include "command/RoManagerModule.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"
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

  // Before the block exists every entry leads, however it is added.
  CRoPropertyItemColorList empty(0, static_cast<const DWORD*>(nullptr), 0);
  EXPECT_EQ(empty.AddHead("未使用"), 1);
  EXPECT_EQ(empty.GetStringCount(), 1);
  EXPECT_EQ(empty.InsertList(9, "なし"), 1);
  EXPECT_EQ(empty.GetStringCount(), 2);
  EXPECT_EQ(empty.InsertListItem(-1, "無し", 0), 1);
  EXPECT_EQ(empty.GetStringCount(), 3);
  EXPECT_EQ(empty.GetListCount(), 3);
  EXPECT_EQ(empty.IsOwnerDraw(2), 0);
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
  coloured.SetPenList(static_cast<CRoFig*>(nullptr));  // no drawing: no pen colours of the one before
  EXPECT_EQ(coloured.GetPenColor(0), -1);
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

// ---------------------------------------------------------------- drawing entries

// A memory context that entries are drawn into, one record at a time.
class EntryCanvas {
 public:
  EntryCanvas(int width, int height) : width_(width), height_(height), dc_(brask::CreateMemoryDC(width, height)) {}
  ~EntryCanvas() { DeleteDC(dc_); }
  EntryCanvas(const EntryCanvas&) = delete;
  EntryCanvas& operator=(const EntryCanvas&) = delete;

  void Draw(CRoPropertyItemEx& row, int entry, UINT state = 0) {
    DRAWITEMSTRUCT dis{ODT_LISTBOX, 100, static_cast<UINT>(entry), ODA_DRAWENTIRE, state, nullptr, dc_,
                       RECT{0, 0, width_, height_}, 0};
    row.DrawItem(&dis);
  }
  COLORREF At(int x, int y) const {
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(dc_, &w, &h);
    return px[y * w + x] & 0xFFFFFF;
  }
  // Pixels of that colour in [x0, x1) x [y0, y1).
  int Count(COLORREF color, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) == color ? 1 : 0;
    return n;
  }
  // Pixels that are not the background in [x0, x1) x [y0, y1).
  int Ink(COLORREF background, int x0, int y0, int x1, int y1) const {
    return (x1 - x0) * (y1 - y0) - Count(background, x0, y0, x1, y1);
  }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  HDC dc_;
};

const COLORREF kWindow = GetSysColor(COLOR_WINDOW);
const COLORREF kText = GetSysColor(COLOR_WINDOWTEXT);
const COLORREF kShadow = GetSysColor(COLOR_BTNSHADOW);

TEST(PropertyOwnerDrawRender, ColourSwatchesShowTheirColour) {
  const DWORD colors[] = {RGB(200, 10, 20), RGB(10, 200, 20)};
  CRoPropertyItemColorList list(0, colors, 2);
  list.InsertListItem(0, "なし", 0);
  EntryCanvas canvas(120, 16);
  struct Case {
    int entry;
    UINT state;
    COLORREF inside;  // the swatch's middle; kWindow: no swatch
  } cases[] = {
      {1, 0, RGB(200, 10, 20)},
      {2, 0, RGB(10, 200, 20)},
      {2, ODS_SELECTED, RGB(10, 200, 20)},
      {2, ODS_DISABLED, kShadow},  // greyed
      {0, 0, kWindow},             // a text entry has no swatch
  };
  for (const Case& c : cases) {
    canvas.Draw(list, c.entry, c.state);
    if (c.inside == kWindow) {
      for (DWORD color : colors) EXPECT_EQ(canvas.Count(color, 0, 0, canvas.width(), canvas.height()), 0);
    } else {
      EXPECT_EQ(canvas.At(10, 8), c.inside) << c.entry;
      EXPECT_EQ(canvas.At(2, 8), kShadow) << "framed in the shadow colour";
      // The swatch is at most twice the height plus 2 wide, then the name follows.
      EXPECT_EQ(canvas.Count(c.inside, 0, 0, canvas.width(), canvas.height()),
                canvas.Count(c.inside, 0, 0, 2 + 14 * 2 + 2, canvas.height()));
    }
    const COLORREF back = c.state & ODS_SELECTED ? GetSysColor(COLOR_HIGHLIGHT) : kWindow;
    EXPECT_EQ(canvas.At(0, 0), back) << "the entry's background";
    const int name = c.inside == kWindow ? 2 : 36;
    EXPECT_GT(canvas.Ink(back, name, 0, canvas.width(), canvas.height()), 0) << "the name is drawn";
  }
}

TEST(PropertyOwnerDrawRender, FillPatternsAndNoFill) {
  CRoPropertyItemFillStyleList fill;
  fill.AddTail("item7");  // 8 entries: the first means no fill
  EntryCanvas canvas(40, 24);
  canvas.Draw(fill, 0);
  EXPECT_GT(canvas.Ink(kWindow, 0, 0, 40, 24), 0) << "塗らない is written";
  EXPECT_LT(canvas.Count(kText, 2, 2, 38, 22), 36 * 20 / 2) << "and no area is filled";
  canvas.Draw(fill, 1);
  EXPECT_EQ(canvas.Count(kText, 2, 2, 38, 22), 36 * 20) << "entry 1 is a solid brush";
  EXPECT_EQ(canvas.At(0, 0), kWindow) << "inside by 2";
  canvas.Draw(fill, 2);  // horizontal hatch: some rows inked, some not
  int inked = 0, blank = 0;
  for (int y = 2; y < 22; ++y) (canvas.Count(kText, 2, y, 38, y + 1) == 36 ? inked : blank) += 1;
  EXPECT_GT(inked, 0);
  EXPECT_GT(blank, 0);
}

TEST(PropertyOwnerDrawRender, PensDrawTheirImageInThePenColour) {
  CRoFig fig;
  PaintFig(fig, false);
  CRoPropertyItemPenList pens(0, &fig);
  ASSERT_NE(pens.GetImageList(), nullptr) << "the pen images come from the manager's resources";
  EXPECT_EQ(pens.GetImageList()->GetImageCount(), 16);
  EntryCanvas canvas(160, 18);
  canvas.Draw(pens, 2);  // pen 3, colour 3 of the palette
  const COLORREF color = static_cast<COLORREF>(pens.GetPenColor(2));
  EXPECT_GT(canvas.Count(color, 0, 0, 16, 18), 10);
  EXPECT_GT(canvas.Ink(kWindow, 20, 0, 160, 18), 0) << "number and width follow";
  // In pen-and-colour mode the plain pen image is drawn.
  CRoFig plainFig;
  PaintFig(plainFig, true);
  CRoPropertyItemPenList plain(0, &plainFig);
  canvas.Draw(plain, 2);
  EXPECT_EQ(canvas.Count(color, 0, 0, 16, 18), 0);
  EXPECT_GT(canvas.Count(RGB(0, 0, 0), 0, 0, 16, 18), 10);
}

// A table of a solid and a dashed style, loaded into the row's device.
std::unique_ptr<CRoLineStyleCtrl> MakeLineStyles() {
  auto styles = std::make_unique<CRoLineStyleCtrl>();
  CRoLineStyle solid, dashed;
  solid.SetName("実線");
  dashed.SetName("破線");
  LinePitch pitch{};
  pitch.count = 1;
  pitch.pair[0] = LinePitchPair{2.0f, 2.0f};
  dashed.SetPitch(&pitch);
  EXPECT_GE(styles->Add(solid, 20), 0);
  EXPECT_GE(styles->Add(dashed, 21), 0);
  return styles;
}

TEST(PropertyOwnerDrawRender, LineStylesDrawTheirPattern) {
  auto styles = MakeLineStyles();
  CRoPropertyItemLineStyle row(styles.get(), 1, 0, "線種", "");
  styles->UpdateGdi(&row.GetGdi(), 2.0);  // 2 pixels per millimetre
  ASSERT_EQ(row.GetItemCount(), 2);
  EntryCanvas canvas(240, 16);
  auto gaps = [&](int entry) {
    canvas.Draw(row, entry);
    int ink = 0, gap = 0;
    for (int x = 4; x < 120; ++x) (canvas.At(x, 8) == kText ? ink : gap) += 1;
    EXPECT_GT(ink, 0) << entry;
    EXPECT_EQ(canvas.Ink(kWindow, 132, 0, 240, 16) > 0, true) << "the name at 132";
    return gap;
  };
  EXPECT_EQ(gaps(0), 0) << "solid";
  EXPECT_GT(gaps(1), 20) << "dashed has gaps";
  int style = -1;
  ASSERT_EQ(row.SetStyleNo(21), 1);
  ASSERT_EQ(row.GetStyleNo(&style), 1);
  EXPECT_EQ(style, 21);
  // Refilled from a table without the chosen name: the same base number wins.
  auto other = MakeLineStyles();
  other->GetAt(1)->SetName("点線");
  ASSERT_EQ(row.ChangeList(other.get(), 1), 1);
  row.GetStyleNo(&style);
  EXPECT_EQ(style, 21);
}

TEST(PropertyOwnerDrawRender, TipsAndMarkersDrawInTheirSampleArea) {
  auto tips = MakeTips(0);
  CRoPropertyItemTipStyle start(tips.get(), 0x1, 0, "始点", "");
  EntryCanvas canvas(120, 20);
  canvas.Draw(start, start.FindStyle(5));  // circle, tip 5
  // The sample area is 2 in and at most three times its height (12) wide.
  EXPECT_GT(canvas.Ink(kWindow, 2, 4, 14, 16), 4) << "the circle at the left end";
  EXPECT_GT(canvas.Count(kText, 14, 10, 38, 11), 10) << "the line to the far side";
  EXPECT_EQ(canvas.Ink(kWindow, 0, 0, 120, 2), 0);
  EXPECT_GT(canvas.Ink(kWindow, 42, 0, 120, 20), 0) << "the name 4 pixels after the sample";
  // A pending tip shows in the edit part with its name.
  start.SelectStyle(7);
  canvas.Draw(start, -1, ODS_COMBOBOXEDIT);
  EXPECT_GT(canvas.Ink(kWindow, 2, 4, 38, 16), 10);
  EXPECT_GT(canvas.Ink(kWindow, 42, 0, 120, 20), 0);
  // Disabled entries draw in the grey text colour.
  canvas.Draw(start, start.FindStyle(2), ODS_DISABLED);
  EXPECT_EQ(canvas.Count(kText, 0, 0, 120, 20), 0);
  EXPECT_GT(canvas.Count(GetSysColor(COLOR_GRAYTEXT), 0, 0, 40, 20), 10);

  CRoFig fig;
  CRoPropertyItemPointStyle markers(&fig, 0, "マーカー", "", 1, 1);
  canvas.Draw(markers, markers.FindStyle(3));
  EXPECT_GT(canvas.Ink(kWindow, 14, 4, 26, 16), 2) << "the marker at the area's centre";
  EXPECT_EQ(canvas.Ink(kWindow, 0, 0, 2, 20), 0);
}

TEST(PropertyOwnerDrawRender, EverySystemTipHasAShapeOffTheLine) {
  auto tips = MakeTips(0);
  CRoPropertyItemTipStyle start(tips.get(), 0x1, 0, "始点", ""), end(tips.get(), 0x2, 0, "終点", "");
  start.ChangeList(tips.get(), 1);
  end.ChangeList(tips.get(), 1);
  EntryCanvas canvas(120, 20);
  for (int tip = 0; tip <= 15; ++tip) {
    // Ink above or below the line's row (y 10), at the end that has the tip.
    auto offTheLine = [&](int x0, int x1) {
      return canvas.Ink(kWindow, x0, 3, x1, 10) + canvas.Ink(kWindow, x0, 11, x1, 17);
    };
    canvas.Draw(start, start.FindStyle(tip));
    EXPECT_EQ(offTheLine(2, 22) > 0, tip != 0) << "start, tip " << tip;
    EXPECT_EQ(offTheLine(24, 38), 0) << "start, tip " << tip;
    canvas.Draw(end, end.FindStyle(tip));
    EXPECT_EQ(offTheLine(18, 38) > 0, tip != 0) << "end, tip " << tip;
    EXPECT_EQ(offTheLine(2, 16), 0) << "end, tip " << tip;
  }
}

TEST(PropertyOwnerDrawRender, UserTipsDrawTheirElementsScaledToTheSample) {
  CRoTipInfoCtrl tips;
  const DSize arrow{2.0, 1.0};
  ASSERT_EQ(tips.SetTipSize(&arrow, 0), 1);
  CRoTipInfo tip;
  tip.SetName("斜め");
  tip.SetSelUsed(1);
  DtElem line{};
  line.line = DtLine{DPoint{0, 0}, DPoint{2, 1}};  // one arrow length along, half of it up
  tip.AddElem(ROELEM_LINE, &line);
  ASSERT_GE(tips.Add(tip, 20), 0);
  CRoPropertyItemTipStyle start(&tips, 0x1, 0, "始点", "");
  ASSERT_GE(start.FindStyle(20), 0);
  EntryCanvas canvas(120, 20);
  // The sample area is 12 high: the tip is 12 pixels long from its end at x 9.
  canvas.Draw(start, start.FindStyle(20));
  EXPECT_GT(canvas.Ink(kWindow, 11, 3, 22, 9), 3) << "the stroke rises to the right";
  EXPECT_EQ(canvas.Ink(kWindow, 23, 3, 38, 9), 0) << "and ends at the tip's length";
  canvas.Draw(start, start.FindStyle(0));
  EXPECT_EQ(canvas.Ink(kWindow, 2, 3, 38, 9), 0) << "tip 0 is the line alone";
  EXPECT_GT(canvas.Count(kText, 9, 10, 38, 11), 20);
}

// A closed ellipse of a user tip is filled, as closed arcs and polylines are.
TEST(PropertyOwnerDrawRender, AClosedEllipseOfAUserTipIsFilled) {
  for (bool closed : {false, true}) {
    SCOPED_TRACE(closed);
    CRoTipInfoCtrl tips;
    const DSize arrow{2.0, 1.0};
    ASSERT_EQ(tips.SetTipSize(&arrow, 0), 1);
    CRoTipInfo tip;
    tip.SetName("楕円");
    tip.SetSelUsed(1);
    DtElem oval{};
    oval.ellipse = DtEllipse{{1, 0}, 0.8, 0.4, 0, 0, 360, static_cast<uint16_t>(0x2 | (closed ? 0x10 : 0))};
    tip.AddElem(ROELEM_ELLIPSE, &oval);
    ASSERT_GE(tips.Add(tip, 20), 0);
    CRoPropertyItemTipStyle start(&tips, 0x1, 0, "始点", "");
    ASSERT_GE(start.FindStyle(20), 0);
    EntryCanvas canvas(120, 20);
    canvas.Draw(start, start.FindStyle(20));
    EXPECT_GT(canvas.Ink(kWindow, 3, 0, 38, 12), 3) << "the outline";
    // The middle of the oval, above and below the sample's line.
    const int inside = canvas.Ink(kWindow, 15, 9, 16, 10) + canvas.Ink(kWindow, 15, 11, 16, 12);
    if (closed)
      EXPECT_EQ(inside, 2) << "filled";
    else
      EXPECT_EQ(inside, 0) << "an open outline";
  }
}

TEST(PropertyOwnerDrawRender, ImageStripsAndCopiedRowsKeepTheirImages) {
  // The pen bitmap (16 x 16) of the manager's resources cut into two images.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(MerrowDLL.hModule);
  CRoPropertyItemImageList strip(0, "画像", "");
  const int loaded = strip.LoadImageList(7023, 0, 8, 16, ILC_COLOR24 | ILC_MASK, 0, 1, RGB(192, 192, 192));
  AfxSetResourceHandle(previous);
  ASSERT_EQ(loaded, 1);
  EXPECT_EQ(strip.GetItemCount(), 2);
  strip.AddTail("a");  // the entries' names
  strip.AddTail("b");
  EXPECT_EQ(strip.IsOwnerDraw(1), 1);
  EXPECT_EQ(strip.GetDroppedItemSize().cy, 16);
  EXPECT_EQ(strip.LoadImageList(1, 0, 8, 16, ILC_COLOR24 | ILC_MASK, 0, 1, RGB(192, 192, 192)), 1)
      << "a missing strip adds nothing";
  EntryCanvas canvas(40, 16);
  canvas.Draw(strip, 1);
  EXPECT_GT(canvas.Ink(kWindow, 0, 0, 8, 16), 3) << "the image";
  EXPECT_GT(canvas.Ink(kWindow, 10, 0, 40, 16), 0) << "and the name";

  // A copy shares the images until one of them changes its list.
  CRoPropertyItemPenList pens;
  CRoPropertyItemPenList copy(pens);
  copy.RemoveList(0);
  EXPECT_EQ(copy.GetImageList()->GetImageCount(), 15);
  EXPECT_EQ(pens.GetImageList()->GetImageCount(), 16);
  copy.RemoveListAllItem();
  EXPECT_EQ(copy.GetImageList(), nullptr);
  EXPECT_EQ(pens.GetImageList()->GetImageCount(), 16);
}

TEST(PropertyOwnerDrawRender, BadRecordsDrawNothing) {
  const DWORD colors[] = {RGB(1, 2, 3)};
  CRoPropertyItemColorList list(0, colors, 1);
  list.DrawItem(nullptr);
  DRAWITEMSTRUCT noDc{ODT_LISTBOX, 0, 0, 0, 0, nullptr, nullptr, RECT{0, 0, 10, 10}, 0};
  list.DrawItem(&noDc);
  EntryCanvas canvas(30, 10);
  canvas.Draw(list, 7);  // past the entries: background only
  EXPECT_EQ(canvas.Ink(kWindow, 0, 0, 30, 10), 0);
}

// ---------------------------------------------------------------- measuring

TEST(PropertyOwnerDrawMeasure, DroppedWidthsFollowImagesAndNames) {
  EntryCanvas canvas(4, 4);
  CDC dc(canvas.dc());
  CRoPropertyItemPenList pens;
  CString first;
  pens.GetListString(0, &first);
  SIZE text{};
  GetTextExtentPoint32A(canvas.dc(), first, first.GetLength(), &text);
  int width = 0, height = 0;
  ASSERT_EQ(pens.CalcDroppedItemSize(&dc, &width, &height), 1);
  EXPECT_GE(width, 16 + int(text.cx) + 6);
  EXPECT_EQ(pens.CalcDroppedItemSize(nullptr, &width, &height), 0);

  CRoPropertyItemLineStyle none(nullptr, 1, 0, "線種", "");
  width = 0;
  none.CalcDroppedItemSize(&dc, &width, &height);
  EXPECT_EQ(width, 132);
  auto styles = MakeLineStyles();
  CRoPropertyItemLineStyle named(styles.get(), 1, 0, "線種", "");
  GetTextExtentPoint32A(canvas.dc(), "破線", 4, &text);
  width = 0;
  named.CalcDroppedItemSize(&dc, &width, &height);
  EXPECT_EQ(width, int(text.cx) + 140);
}

TEST_F(PropertyTest, BeginEditMeasuresOwnerDrawnLists) {
  LoggedProperties set(&command_);
  auto* pens = new CRoPropertyItemPenList(0, "ペン", "");
  set.Add(pens);
  EntryCanvas canvas(4, 4);
  DRAWITEMSTRUCT dis{ODT_LISTBOX, 100, static_cast<UINT>(-1), ODA_DRAWENTIRE, ODS_COMBOBOXEDIT, nullptr,
                     canvas.dc(), RECT{0, 0, 80, 16}, 0};
  RoPropertyEvent event{0, pens, &dis, 0, 0};
  pens->SetDroppedItemSize(10, 10);
  ASSERT_EQ(set.OnPropertyEventBeginEdit(&event), 1);
  EXPECT_GT(pens->GetDroppedItemSize().cx, 30) << "the pen image and the widest name";
  EXPECT_EQ(pens->GetDroppedItemSize().cy, 10);
  // Without a record, or for a row that is not owner-drawn, nothing is measured.
  pens->SetDroppedItemSize(10, 10);
  event.data = nullptr;
  set.OnPropertyEventBeginEdit(&event);
  EXPECT_EQ(pens->GetDroppedItemSize(), CSize(10, 10));
}

// ---------------------------------------------------------------- rows of tables

TEST(PropertyStyleLists, FontAndCharacterStylesByName) {
  CRoFontStyleCtrl noFonts;
  CRoPropertyItemFontList fonts(&noFonts, 0, "フォント", "");
  EXPECT_FALSE(fonts.GetStatus() & PCS_OWNERDRAW);
  EXPECT_EQ(fonts.GetVisibleColumn(), 16);
  ASSERT_EQ(fonts.GetListCount(), 1);
  CString name;
  fonts.GetListString(0, &name);
  EXPECT_STREQ(name, "(ベクトルフォント)");
  EXPECT_EQ(fonts.AddList(&noFonts), 0);

  CRoCharStyleCtrl noStyles;
  CRoPropertyItemCharStyleList empty(&noStyles, 0, "文字", "");
  EXPECT_EQ(empty.GetListCount(), 0);
  EXPECT_EQ(empty.AddList(&noStyles), 0);

  // Refilled from another table, the same name stays chosen; a name it lacks gives entry 0.
  auto table = [](std::initializer_list<const char*> names) {
    auto styles = std::make_unique<CRoCharStyleCtrl>();
    int number = 1;
    for (const char* n : names) {
      CRoCharStyle style;
      style.SetName(n);
      EXPECT_GE(styles->Add(style, number++), 0);
    }
    return styles;
  };
  auto first = table({"本文", "見出し"});
  auto second = table({"注記", "小見出し", "見出し"});
  auto third = table({"注記"});
  CRoPropertyItemCharStyleList chars(first.get(), 0, "文字", "");
  ASSERT_EQ(chars.GetListCount(), 2);
  chars.SetValue(1);
  ASSERT_EQ(chars.ChangeList(second.get()), 1);
  int value = -1;
  chars.GetValue(&value);
  EXPECT_EQ(value, 2);
  chars.ChangeList(third.get());
  chars.GetValue(&value);
  EXPECT_EQ(value, 0);
}

// Another table chooses the style of the same name, else one of the same
// base number (the one at the old place first), whether the entries are
// samples or names.
TEST(PropertyStyleLists, LineStylesChooseTheSameNameOrBaseAgain) {
  auto add = [](CRoFig& fig, const char* name, int number, WORD base) {
    CRoLineStyle style;
    style.SetName(name);
    style.SetBaseNo(base);
    ASSERT_GE(fig.GetLineStyleCtrl()->Add(style, number), 0);
  };
  // After the drawing's own styles, the same number of them in each drawing.
  CRoFig first, second, third;
  add(first, "甲", 20, 4);
  add(first, "乙", 21, 5);
  add(second, "丙", 40, 4);
  add(second, "丁", 41, 5);
  add(second, "甲", 42, 5);
  add(third, "戊", 60, 5);
  add(third, "己", 61, 4);
  const CRoLineStyleCtrl* thirds = third.GetLineStyleCtrl();
  int firstOfBase4 = 0;
  while (thirds->GetAt(firstOfBase4)->GetBaseNo() != 4) ++firstOfBase4;
  for (int ownerDraw : {0, 1}) {
    SCOPED_TRACE(ownerDraw);
    CRoPropertyItemLineStyle row(first.GetLineStyleCtrl(), ownerDraw, 0, "線種", "");
    CString chosen;
    ASSERT_EQ(row.SetValue(row.FindListString("乙")), 1);
    ASSERT_EQ(row.ChangeList(second.GetLineStyleCtrl(), ownerDraw), 1);
    row.GetListString(-1, &chosen);
    EXPECT_STREQ(chosen, "丁") << "same base, at the old place";
    ASSERT_EQ(row.SetValue(row.FindListString("丙")), 1);
    ASSERT_EQ(row.ChangeList(third.GetLineStyleCtrl(), ownerDraw), 1);
    row.GetListString(-1, &chosen);
    EXPECT_STREQ(chosen, thirds->GetAt(firstOfBase4)->GetName()) << "same base, the first in the table";
    ASSERT_EQ(row.ChangeList(first.GetLineStyleCtrl(), ownerDraw), 1);
    ASSERT_EQ(row.SetValue(row.FindListString("甲")), 1);
    ASSERT_EQ(row.ChangeList(second.GetLineStyleCtrl(), ownerDraw), 1);
    row.GetListString(-1, &chosen);
    EXPECT_STREQ(chosen, "甲") << "the same name, wherever it stands";
  }
}

TEST_F(PropertyTest, AUserLineStyleFillsItsSiblingRows) {
  CRoFig fig;
  CRoLineStyleCtrl* styles = fig.GetLineStyleCtrl();
  CRoLineStyle dashed;
  dashed.SetName("破線2");
  ASSERT_GE(styles->Add(dashed, 21), 0);
  CRoUserLineStyleLists& lists = user_->GetUserLineStyleLists();
  const CRoUserLineStyleLists saved = lists;
  CRoUserLineStyleList list;
  LinAttr attr{};
  attr.pen = 3;
  attr.style = 21;
  attr.startTip = 5;
  attr.endTip = 1;
  list.m_styles.emplace_back("細線", attr, RO_ULS_USED | RO_ULS_ENDTIP);
  list.m_styles.emplace_back("未使用", attr, 0);
  lists.m_lists = {list};
  lists.m_current = 0;

  CRoPropertyItemLineStyleList row(&lists.m_lists[0], &fig, 0, "ユーザー線種", "");
  ASSERT_EQ(row.GetListCount(), 1) << "only the styles in use";
  CRoPropertyItemPenList pen;
  CRoPropertyItemLineStyle line(styles, 1, 0, "線種", "");
  auto tips = MakeTips(0);
  CRoPropertyItemTipStyle start(tips.get(), 0x1, 0, "始点", ""), end(tips.get(), 0x2, 0, "終点", "");
  end.SetValue(0);
  row.SetAttrItem(&pen, nullptr, &line, &start, &end);
  ASSERT_EQ(row.SetValue(0), 1);
  int value = -1;
  pen.GetValue(&value);
  EXPECT_EQ(value, 3);
  int style = -1;
  line.GetStyleNo(&style);
  EXPECT_EQ(style, 21);
  unsigned short tip = 0;
  start.GetStyle(&tip);
  EXPECT_EQ(tip, 5) << "found by its number in a list that leaves tips out";
  end.GetStyle(&tip);
  EXPECT_EQ(tip, 0) << "the end tip is left out by the style";
  lists = saved;
}

}  // namespace property_test
