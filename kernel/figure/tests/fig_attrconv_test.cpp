// Tests kernel/figure/RoFigAttrConv.cpp.
// Translation of table numbers between two drawings: lazy maps, copies of
// missing entries (added once, undoable), colours by palette, tip bytes and
// the order of appended layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoUndoCtrl.h"
#include "base/RoLocaleHelper.h"
#include "database/roDtbRecord.h"
#include "figure/RoFontStyle.h"
#include "figure/roFigCtrl.h"
#include "figure/RoCharStyle.h"
#include "figure/RoFig.h"
#include "figure/RoFigAttrConv.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoLineStyle.h"
#include "figure/RoTip.h"

namespace fig_attrconv_test {

int AddLayer(CRoFig& fig, const char* name, int number) {
  CRoLayer layer;
  layer.SetName(name);
  const int index = fig.GetLayerCtrl()->Add(layer, number);
  return index < 0 ? -1 : fig.GetLayerCtrl()->GetAt(index)->GetNo();
}

std::vector<std::string> LayerNamesFrom(const CRoFig& fig, int first) {
  std::vector<std::string> names;
  const CRoLayerCtrl* layers = fig.GetLayerCtrl();
  for (int i = first; i < layers->GetCount(); ++i) names.emplace_back(layers->GetAt(i)->GetName().GetString());
  return names;
}

TEST(FigAttrConv, SameOrMissingFigureTranslatesNothing) {
  CRoFig a;
  AddLayer(a, "A", 3);
  struct Case {
    CRoFig* src;
    CRoFig* dst;
  } cases[] = {{&a, &a}, {&a, nullptr}, {nullptr, &a}};
  for (const Case& c : cases) {
    CRoFigAttrConv conv(c.src, c.dst, ATTRCONV_USE_ALL);
    EXPECT_EQ(conv.Reset(), 0);
    EXPECT_FALSE(conv.HasLayerMap());
    EXPECT_EQ(conv.GetLayNoDir(3), 3);
    EXPECT_EQ(conv.GetColorDir(77), 77);
    EXPECT_EQ(conv.GetLineTipDir(0x52), 0x52);
    EXPECT_EQ(conv.GetCharStyleDir(9), 9);
    EXPECT_EQ(conv.GetDtbDir(0), nullptr);
    EXPECT_EQ(conv.AppendLayerSort(), 0);
  }
}

TEST(FigAttrConv, LayersMapByNameAndAreAddedOnceUndoably) {
  CRoFig src, dst;
  AddLayer(src, "A", 3);
  AddLayer(src, "NEW", 5);
  AddLayer(dst, "A", 7);
  CRoFigAttrConv conv(&src, &dst, ATTRCONV_USE_ALL);
  const int before = dst.GetLayerCtrl()->GetCount();
  struct Case {
    int source;
    int expected;  // -1: the added layer's number
  } cases[] = {{3, 7}, {65535, 65535}, {5, -1}, {5, -1}, {3, 7}, {4, 0}, {9999, 0}};
  int added = -2;
  for (const Case& c : cases) {
    const int got = conv.GetLayNoDir(c.source);
    if (c.expected >= 0) {
      EXPECT_EQ(got, c.expected) << c.source;
    } else {
      if (added == -2) added = got;
      EXPECT_EQ(got, added);
    }
  }
  ASSERT_EQ(dst.GetLayerCtrl()->GetCount(), before + 1);
  ASSERT_NE(dst.GetLayerCtrl()->GetLayer(added), nullptr);
  EXPECT_STREQ(dst.GetLayerCtrl()->GetLayer(added)->GetName().GetString(), "NEW");
  // The addition is one undoable step.
  dst.GetUndoCtrl()->EndBlock("copy");
  dst.GetUndoCtrl()->DoUndo();
  EXPECT_EQ(dst.GetLayerCtrl()->GetCount(), before);
  EXPECT_EQ(dst.GetLayerCtrl()->GetLayer("NEW"), nullptr);
}

TEST(FigAttrConv, ColoursKeepTheirNumberOnlyWhenTheValueStandsThere) {
  CRoFig src, dst;
  ColorInfo s{}, d{};
  src.GetFigInt()->GetSaveColorInfo(&s);
  dst.GetFigInt()->GetSaveColorInfo(&d);
  for (int i = 0; i < 256; ++i) s.palette[i] = d.palette[i] = RGB(i, 255 - i, (i * 7) & 0xFF);
  d.palette[9] = RGB(1, 2, 3);   // colour 10: value also at colour 4
  s.palette[9] = RGB(1, 2, 3);
  d.palette[3] = RGB(1, 2, 3);
  s.palette[19] = RGB(40, 215, 24);  // colour 20: found exactly at colour 41
  d.palette[40] = RGB(40, 215, 24);
  ASSERT_TRUE(src.GetFigInt()->SetSaveColorInfo(&s));
  ASSERT_TRUE(dst.GetFigInt()->SetSaveColorInfo(&d));
  CRoFigAttrConv conv(&src, &dst, ATTRCONV_USE_COLOR);
  struct Case {
    int source, expected;
  } cases[] = {{0, 0}, {10, 10}, {1, 1}, {256, 256}, {20, 41}, {20, 41}, {300, 300}};
  for (const Case& c : cases) EXPECT_EQ(conv.GetColorDir(c.source), c.expected) << c.source;
}

TEST(FigAttrConv, TipBytesKeepBuiltinsAndTopBits) {
  CRoFig src, dst;
  CRoTipInfo tip;
  tip.SetName("矢印X");
  ASSERT_GE(src.GetTipInfoCtrl()->Add(tip, 18), 0);
  CRoTipInfo other;
  other.SetName("other");
  ASSERT_GE(dst.GetTipInfoCtrl()->Add(other, 16), 0);
  CRoFigAttrConv conv(&src, &dst, ATTRCONV_USE_ALL);
  EXPECT_EQ(conv.GetLineTipDir(0x45), 0x45);
  const int translated = conv.GetLineTipDir(0x52);
  EXPECT_EQ(translated & 0xC0, 0x40);
  const CRoTipInfo* added = dst.GetTipInfoCtrl()->GetTipInfo(translated & 0x3F);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->GetName().GetString(), "矢印X");
  EXPECT_EQ(conv.GetLineTipDir(0xD2), (translated & 0x3F) | 0xC0);
  EXPECT_EQ(conv.GetLineTipDir(0x30), 0);  // no such source tip
}

TEST(FigAttrConv, StylesAndStoresFollowTheirNames) {
  CRoFig src, dst;
  CRoLineStyle user;
  user.SetName("点線X");
  ASSERT_GE(src.GetLineStyleCtrl()->Add(user, 20), 0);
  CRoCharStyle chr;
  chr.SetName("見出し");
  ASSERT_GE(src.GetCharStyleCtrl()->Add(chr, 12), 0);
  ASSERT_GE(src.GetDtbCtrl()->Create("部品"), 0);
  CRoFigAttrConv conv(&src, &dst, ATTRCONV_USE_ALL);
  const int line = conv.GetLineStyleDir(20);
  ASSERT_NE(dst.GetLineStyleCtrl()->GetStyle(line), nullptr);
  EXPECT_STREQ(dst.GetLineStyleCtrl()->GetStyle(line)->GetName().GetString(), "点線X");
  EXPECT_EQ(conv.GetLineStyleDir(20), line);
  const int lines = dst.GetLineStyleCtrl()->GetCount();
  EXPECT_EQ(conv.GetLineStyleDir(20), line);
  EXPECT_EQ(dst.GetLineStyleCtrl()->GetCount(), lines);
  const int style = conv.GetCharStyleDir(12);
  ASSERT_NE(dst.GetCharStyleCtrl()->GetStyle(static_cast<WORD>(style)), nullptr);
  EXPECT_STREQ(dst.GetCharStyleCtrl()->GetStyle(static_cast<WORD>(style))->GetName().GetString(), "見出し");
  const int srcNo = src.GetDtbCtrl()->FindName("部品");
  CRoDtb* mapped = conv.GetDtbDir(srcNo);
  ASSERT_NE(mapped, nullptr);
  EXPECT_STREQ(mapped->GetName(), "部品");
  EXPECT_EQ(conv.GetDtbDir(-1), nullptr);
  EXPECT_EQ(conv.GetDtbDir(10000), nullptr);
}

TEST(FigAttrConv, AppendedLayersTakeTheSourceOrder) {
  CRoFig src, dst;
  AddLayer(src, "C", 30);
  AddLayer(src, "A", 10);
  AddLayer(src, "B", 20);
  AddLayer(dst, "keep", 1);
  CRoFigAttrConv conv(&src, &dst, ATTRCONV_USE_ALL);
  const int first = dst.GetLayerCtrl()->GetCount();
  // Used in another order than the source's.
  for (int n : {20, 10, 30, 10}) EXPECT_GE(conv.GetLayNoDir(n), 0);
  ASSERT_EQ(LayerNamesFrom(dst, first), (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(conv.AppendLayerSort(), 3);
  EXPECT_EQ(LayerNamesFrom(dst, first), (std::vector<std::string>{"C", "A", "B"}));
  // Numbers stay with their layers.
  const int cNo = dst.GetLayerCtrl()->GetLayer("C")->GetNo();
  EXPECT_EQ(conv.GetLayNoDir(30), cNo);
  // A copy carries the filled maps.
  CRoFigAttrConv copy(conv);
  EXPECT_EQ(copy.GetLayNoDir(30), cNo);
  EXPECT_EQ(dst.GetLayerCtrl()->GetCount(), first + 3);
}

TEST(FigAttrConv, FontsCopiedAcrossLocalesTakeTheSourceCodePage) {
  CRoFig src, dst;
  const LCID western = CRoLocaleHelper::GetLCID(1252);
  ASSERT_NE(western, dst.GetFigInt()->GetLCID());
  src.GetFigInt()->SetLCID(western, 0);
  struct Case {
    const char* face;
    int number;
    WORD codePage;
    int expectedCodePage;
  } cases[] = {{"FaceNoCp", 5, 0, 1252}, {"FaceOwnCp", 6, 936, 936}};
  CRoFigAttrConv conv(&src, &dst, ATTRCONV_USE_ALL);
  for (const Case& c : cases) {
    CRoFontStyle font;
    font.SetName(c.face);
    font.SetFaceName(c.face);
    font.SetCodePage(c.codePage);
    ASSERT_GE(src.GetFontStyleCtrl()->Add(font, c.number), 0) << c.face;
    const int mapped = conv.GetFontDir(c.number);
    const CRoFontStyle* copy = dst.GetFontStyleCtrl()->GetStyle(mapped);
    ASSERT_NE(copy, nullptr) << c.face;
    EXPECT_STREQ(copy->GetFaceName().GetString(), c.face);
    EXPECT_EQ(copy->GetCodePage(), c.expectedCodePage) << c.face;
  }
  // A character style copied over carries its translated font.
  CRoCharStyle chr;
  chr.SetName("本文");
  static_cast<ChrInfo*>(chr)->Attr.FontNo = 5;
  ASSERT_GE(src.GetCharStyleCtrl()->Add(chr, 3), 0);
  const int style = conv.GetCharStyleDir(3);
  CRoCharStyle* copied = dst.GetCharStyleCtrl()->GetStyle(static_cast<WORD>(style));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(static_cast<ChrInfo*>(*copied)->Attr.FontNo, conv.GetFontDir(5));
}

}  // namespace fig_attrconv_test
