// Tests of the image and conversion condition rules (DlgMakeImageData.cpp).
#include <gtest/gtest.h>

#include <string>

#include "output/DlgMakeImage.h"

namespace batch_conditions_test {

CDlgMakeImage A3(int orientation, int unit) {
  CDlgMakeImage d;
  d.m_nPaper = 4;
  d.m_nDpi = 127;
  d.m_nOrientation = orientation;
  d.m_nUnit = unit;
  d.OnInit();
  return d;
}

TEST(MakeImageConditions, PaperPresetGivesThePixelSize) {
  struct Case {
    int orientation, unit;
    int cx, cy;
    const char* w;
    const char* h;
  } cases[] = {
      {0, 0, 2100, 1485, "2100", "1485"},
      {1, 0, 1485, 2100, "1485", "2100"},
      {0, 1, 2100, 1485, "420", "297"},
      {0, 2, 2100, 1485, "42", "30"},
      {0, 3, 2100, 1485, "17", "12"},
  };
  for (const Case& c : cases) {
    CDlgMakeImage d = A3(c.orientation, c.unit);
    EXPECT_EQ(d.m_nPixelWidth, c.cx) << c.orientation << "/" << c.unit;
    EXPECT_EQ(d.m_nPixelHeight, c.cy);
    EXPECT_STREQ(d.m_strWidth, c.w);
    EXPECT_STREQ(d.m_strHeight, c.h);
    EXPECT_EQ(d.m_bSizeEnabled, 0);
    EXPECT_EQ(d.m_bOrientationEnabled, 1);
  }
}

TEST(MakeImageConditions, ResolutionChangeKeepsPaperOrPixels) {
  // Paper preset: the paper stays, the pixels follow the resolution.
  CDlgMakeImage d = A3(0, 1);
  d.m_strDpi = "254";
  d.OnDpiEdited();
  EXPECT_EQ(d.m_nPixelWidth, 4200);
  EXPECT_EQ(d.m_nPixelHeight, 2970);
  EXPECT_STREQ(d.m_strWidth, "420");
  // Free size in pixels: the pixels stay; shown in inches they change.
  CDlgMakeImage f;
  f.m_nPaper = 0;
  f.m_nPixelWidth = 1000;
  f.m_nPixelHeight = 500;
  f.m_nDpi = 100;
  f.OnInit();
  EXPECT_EQ(f.m_bSizeEnabled, 1);
  EXPECT_EQ(f.m_bOrientationEnabled, 0);
  f.Recompute(CDlgMakeImage::idUnitInch);
  EXPECT_STREQ(f.m_strWidth, "10");
  f.m_strDpi = "200";
  f.OnDpiEdited();
  EXPECT_EQ(f.m_nPixelWidth, 1000);
  EXPECT_STREQ(f.m_strWidth, "5");
  // A resolution of zero counts as 1 and is not kept.
  CDlgMakeImage cm = A3(0, 2);
  cm.m_strDpi = "0";
  cm.OnDpiEdited();
  EXPECT_EQ(cm.m_nDpi, 127);
}

// Sizes shown in whole centimetres or inches are rounded; a resolution change
// takes the pixels from the paper (or keeps a free size's), never from the
// rounded texts, which would give A4 in inches 1524 x 1016 pixels at 127 DPI.
TEST(MakeImageConditions, ResolutionChangeNeverReadsTheRoundedSizesBack) {
  struct Case {
    int paper, unit, dpi;
    int cx, cy;
    const char* w;
    const char* h;
  } cases[] = {
      {4, 2, 127, 2100, 1485, "42", "30"},  // A3, centimetres
      {5, 3, 127, 1485, 1050, "12", "8"},   // A4, inches
      {5, 3, 254, 2970, 2100, "12", "8"},
      {0, 2, 200, 1485, 1050, "19", "13"},  // free size: the pixels stay
  };
  for (const Case& c : cases) {
    CDlgMakeImage d;
    d.m_nPaper = c.paper;
    d.m_nDpi = 127;
    d.m_nPixelWidth = 1485;
    d.m_nPixelHeight = 1050;
    d.m_nUnit = c.unit;
    d.OnInit();
    d.m_strDpi.Format("%d", c.dpi);
    d.OnDpiEdited();
    EXPECT_EQ(d.m_nPixelWidth, c.cx) << c.paper << "/" << c.unit << "/" << c.dpi;
    EXPECT_EQ(d.m_nPixelHeight, c.cy) << c.paper << "/" << c.unit << "/" << c.dpi;
    EXPECT_STREQ(d.m_strWidth, c.w);
    EXPECT_STREQ(d.m_strHeight, c.h);
  }
}

TEST(MakeImageConditions, MetafileResolutionComesBackForRaster) {
  CDlgMakeImage d = A3(0, 0);
  d.m_strDpi = "300";
  d.OnDpiEdited();
  d.OnFormatChanged(6);
  EXPECT_EQ(d.m_nDpi, 2000);
  EXPECT_STREQ(d.m_strDpi, "2000");
  d.OnFormatChanged(5);
  EXPECT_EQ(d.m_nDpi, 500);
  d.OnFormatChanged(0);
  EXPECT_STREQ(d.m_strDpi, "300");
  EXPECT_EQ(d.m_nDpi, 300);
}

TEST(MakeImageConditions, SizeEditsGivePixels) {
  struct Case {
    int unit;
    const char* text;
    int pixels;
  } cases[] = {{0, "640", 640}, {1, "25.4", 127}, {2, "2.54", 127}, {3, "2", 254}, {0, "abc", 0}};
  for (const Case& c : cases) {
    CDlgMakeImage d;
    d.m_nPaper = 0;
    d.m_nDpi = 127;
    d.m_nUnit = c.unit;
    d.m_strWidth = c.text;
    d.OnSizeEdited(CDlgMakeImage::idWidth);
    EXPECT_EQ(d.m_nPixelWidth, c.pixels) << c.text;
  }
}

TEST(ConvParmConditions, ListsOnlyDescriptions) {
  CDlgConvParm d;
  d.m_strFilter = "Brask図面ファイル(*.zpw)|*.zpw|DXF (*.dxf)|*.dxf|Other (*.x)|*.x|";
  d.m_nLeading = 2;
  CStringArray names;
  EXPECT_EQ(d.GetDescriptions(names), 2);
  EXPECT_STREQ(names[0], "Brask図面ファイル(*.zpw)");
  EXPECT_STREQ(names[1], "DXF (*.dxf)");
}

}  // namespace batch_conditions_test
