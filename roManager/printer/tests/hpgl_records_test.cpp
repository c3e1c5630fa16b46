// Drawing records as HPGL (RoRecHpgl.cpp): pens and line types, pen groups,
// filtered records, tips, texts and layer scales, each plot read back by the
// tests' own HPGL reader and matched with the drawing's geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "HpglDrawing.h"
#include "afx/afxfile.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFontStyle.h"
#include "figure/RoLineStyle.h"
#include "printer/RoRecHpgl.h"

namespace {

using hpgl_test::Drawing;
using hpgl_test::PaperMap;

using hpgl_test::MemBytes;

// A record plotter over the drawing at scale 1 on an A3 sheet (step 0.025).
class RecHpgl : public ::testing::Test {
 protected:
  void Start() {
    hpgl.SetFig(&d.fig);
    hpgl.SetPaper("A3", 420, 297);
    const DRect area{0, 0, 400, 300};
    hpgl.SetArea(&area);
    ASSERT_EQ(1, hpgl.Begin(&file));
  }
  std::string Text() { return MemBytes(file); }
  hpgl_test::Plot Read() { return hpgl_test::Read(Text()); }
  Drawing d;
  CRoRecHpgl hpgl;
  CMemFile file;
  const PaperMap map{0, 0, 1.0, 0.025};
};

TEST(RecHpglSetup, TablesAndFigure) {
  CRoRecHpgl h;
  int pen = 0, speed = 1, force = 1;
  ASSERT_EQ(1, h.GetPenInfo(9, &pen, &speed, &force));
  EXPECT_EQ(2, pen);
  EXPECT_EQ(0, speed);
  EXPECT_EQ(0, h.GetPenInfo(16, &pen, &speed, &force));
  int type = 0;
  double pitch = 0;
  ASSERT_EQ(1, h.GetStyleInfo(3, &type, &pitch));
  EXPECT_EQ(5, type);
  EXPECT_EQ(10.0, pitch);
  EXPECT_EQ(0, h.SetStyleInfo(7, 1, 1));
  // Every plot fails without a drawing.
  const DtbRecLine line{{1, 0, 0, 0, 0, 0}, {{0, 0}, {1, 1}}};
  EXPECT_EQ(0, h.Plot(&line));
  EXPECT_EQ(0, h.PlotAttr(1, 0));
  CMemFile f;
  EXPECT_EQ(0, h.Begin(&f));
  // A copy takes the writer part, the original's file included, and the figure.
  Drawing d;
  CRoRecHpgl a(&d.fig);
  a.SetPenInfo(3, 7, 1, 2);
  ASSERT_EQ(1, a.Begin(&f));
  CRoRecHpgl b;
  b = a;
  EXPECT_EQ(&d.fig, b.GetFig());
  EXPECT_EQ(&f, b.GetFile());
  b.GetPenInfo(3, &pen, &speed, &force);
  EXPECT_EQ(7, pen);
}

TEST_F(RecHpgl, PensAndLineTypes) {
  CRoLineStyle aux;
  aux.SetBaseNo(6);
  ASSERT_GE(d.fig.GetLineStyleCtrl()->Add(aux, 40), 0);
  Start();
  const size_t begun = Text().size();
  EXPECT_EQ(1, hpgl.PlotAttr(2, 40));  // pen 2 is plotter pen 3; base 6 is type 1, 2.5 mm
  EXPECT_EQ(1, hpgl.PlotAttr(2, 300));  // above 255: the line type stays
  EXPECT_EQ(1, hpgl.PlotAttr(16, 0));   // no pen; the line type is still chosen
  const std::string text = Text().substr(begun);
  EXPECT_EQ("SP3;\nLT1,0.4860;\nLT;\n", text);
}

// Each base line type selects its plotter line type from the table; a
// drawing's own dash pattern plots as its base does (no HP-GL/2 "UL", which
// HP-GL/1 devices do not know).
TEST_F(RecHpgl, LineStylesSelectTheirLineTypes) {
  CRoLineStyleCtrl* styles = d.fig.GetLineStyleCtrl();
  for (int base = 0; base < 7; ++base) {
    CRoLineStyle style;
    style.SetName(("base" + std::to_string(base)).c_str());
    style.SetBaseNo(WORD(base));
    ASSERT_GE(styles->Add(style, 40 + base), 0);
  }
  auto own = [&](int number, int base, std::vector<LinePitchPair> pairs) {
    LinePitch pitch{};
    pitch.count = uint8_t(pairs.size());
    std::copy(pairs.begin(), pairs.end(), pitch.pair);
    CRoLineStyle style;
    style.SetName(("own" + std::to_string(number)).c_str());
    style.SetPitch(&pitch);
    style.SetBaseNo(WORD(base));
    ASSERT_GE(styles->Add(style, number), 0);
  };
  own(50, 1, {{8, 2}});
  own(51, 1, {{8, 2}});
  own(52, 1, {{6, 1}, {1, 1}});
  own(53, 2, {{5, 0}});
  // A stored base above 6 is read as base 0 (the line style's own rule), so
  // it plots solid.
  own(54, 7, {});
  own(55, 9, {});
  Start();
  // Pitches in per cent of the A3 sheet's diagonal (514.4 mm).
  const struct {
    int style;
    const char* text;
  } cases[] = {
      {40, "LT;\n"},          {41, "LT2,0.9720;\n"}, {42, "LT2,0.4860;\n"}, {43, "LT5,1.9440;\n"},
      {44, "LT6,1.9440;\n"},  {45, "LT6,1.5552;\n"}, {46, "LT1,0.4860;\n"},
      {50, "LT2,0.9720;\n"},  // its base, dashed
      {51, ""},                // the same line type again
      {52, ""},
      {53, "LT2,0.4860;\n"},  // base dotted
      {54, "LT;\n"},          // stored base 7: solid
      {55, ""},
      {42, "LT2,0.4860;\n"},
  };
  for (const auto& c : cases) {
    const size_t before = Text().size();
    EXPECT_EQ(1, hpgl.PlotAttr(16, c.style));
    EXPECT_EQ(c.text, Text().substr(before)) << c.style;
  }
}

TEST_F(RecHpgl, PenGroupsOrderedByPlotterPen) {
  Start();
  CRoRecHpgl h(&d.fig);
  h.SetPenInfo(0, 3, 0, 0);
  h.SetPenInfo(1, 1, 0, 0);
  h.SetPenInfo(2, 3, 0, 0);
  h.SetPenInfo(3, 2, 0, 0);
  h.EnablePenSort(1);
  CMemFile f;
  ASSERT_EQ(1, h.Begin(&f));
  ASSERT_EQ(8, h.GetPenGroupCount());
  for (int g = 0; g < 8; ++g) EXPECT_EQ(g + 1, h.GetPenGroup(g)->pen);
  const uint32_t three = h.GetPenGroup(2)->bits[0];
  EXPECT_TRUE(three & 1u);
  EXPECT_TRUE(three & 4u);
  EXPECT_TRUE(three & (1u << 10));  // drawing pen 10 maps to 10 % 8 + 1 = 3
}

TEST_F(RecHpgl, PenSortPlotsOnePenAfterTheOther) {
  LinAttr red = d.ink, blue = d.ink;
  red.pen = 2;   // plotter pen 3
  blue.pen = 0;  // plotter pen 1
  d.Line({10, 10}, {50, 10}, red);
  d.Line({10, 20}, {50, 20}, blue);
  d.Line({10, 30}, {50, 30}, red);
  // A pen of 16 or more is in no group: still plotted, once.
  LinAttr beyond = d.ink;
  beyond.pen = 40;
  d.Line({10, 40}, {50, 40}, beyond);
  hpgl.EnablePenSort(1);
  Start();
  ASSERT_EQ(1, hpgl.Plot(-1, -1));
  const std::string text = Text();
  const size_t sp1 = text.find("SP1;"), sp3 = text.find("SP3;");
  ASSERT_NE(std::string::npos, sp1);
  ASSERT_NE(std::string::npos, sp3);
  EXPECT_LT(sp1, sp3);
  EXPECT_EQ(std::string::npos, text.find("SP1;", sp3));  // pen 1 is done before pen 3
  const hpgl_test::Plot plot = Read();
  hpgl_test::ExpectPlotMatches(d, map, plot, 0);
  EXPECT_EQ(plot.strokes.size(), 4u);
}

TEST_F(RecHpgl, EveryElementKindMatchesTheDrawing) {
  d.Elements();
  Start();
  ASSERT_EQ(1, hpgl.Plot(-1, -1));
  ASSERT_EQ(1, hpgl.End());
  const hpgl_test::Plot plot = Read();
  EXPECT_TRUE(plot.ok);
  EXPECT_TRUE(plot.unknown.empty());
  // Ellipses are chords of 5 degrees: a sagitta of up to r (1 - cos 2.5) = 2000 x 0.00095.
  hpgl_test::ExpectPlotMatches(d, map, plot, 2.0);
  for (const hpgl_test::Pt& p : plot.absolute) {
    EXPECT_GE(p.x, 0);
    EXPECT_GE(p.y, 0);
    EXPECT_LE(p.x, 16800);
    EXPECT_LE(p.y, 11880);
  }
}

TEST_F(RecHpgl, FilteredRecordsWriteNothingAndDoNotStop) {
  // Hidden, on an invisible layer, failing the mask: only the last line shows.
  const DWORD hidden = d.Line({10, 10}, {50, 10}, d.ink, 0, false);
  CRoDtbRecord rec;
  ASSERT_GE(d.set->Read(d.std, hidden, &rec), 0);
  rec.GetDtbRecordPtr()->condition |= DTB_COND_NODISP;
  ASSERT_GE(d.set->Update(d.std, hidden, rec), 0);
  CRoLayer off;
  off.SetCondition(0);
  ASSERT_GE(d.fig.GetLayerCtrl()->Add(off, 3), 0);
  d.Line({10, 20}, {50, 20}, d.ink, 3, false);
  LinAttr pen5 = d.ink;
  pen5.pen = 5;
  d.Line({10, 30}, {50, 30}, pen5, 0, false);
  d.Line({10, 40}, {50, 40}, d.ink);
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  mask.SetPenOFF(5, 0);
  hpgl.SetDrawMask(&mask);
  Start();
  EXPECT_EQ(1, hpgl.Plot(-1, -1));
  const hpgl_test::Plot plot = Read();
  ASSERT_EQ(1u, plot.strokes.size());
  hpgl_test::ExpectPlotMatches(d, map, plot, 0);
}

TEST_F(RecHpgl, ClosedPolylinesAndFullCirclesHaveNoTips) {
  LinAttr tipped = d.ink;
  tipped.startTip = 1;
  tipped.endTip = 1;
  std::vector<DPoint> pts{{20, 20}, {60, 20}, {60, 60}};
  DtPolyLine pl{3, pts.data(), DTPOLY_CLOSED};
  d.set->Write(d.std, 0, &pl, &tipped);
  d.Keep({{20, 20}, {60, 20}, {60, 60}, {20, 20}});
  const DtArc circle{{200, 150}, 20, 0, 360, DTARC_FULL};
  d.set->Write(d.std, 0, &circle, &tipped);
  d.KeepArc(200, 150, 20, 20, 0, 0, 360);
  Start();
  hpgl.Plot(-1, -1);
  const std::string text = Text();
  EXPECT_NE(std::string::npos, text.find("CI800;")) << text;
  hpgl_test::ExpectPlotMatches(d, map, Read(), 0.5);
}

TEST_F(RecHpgl, LineTipsSitAtTheEnds) {
  LinAttr tipped = d.ink;
  tipped.startTip = 1;  // an arrow
  d.Line({100, 100}, {200, 100}, tipped);
  Start();
  hpgl.Plot(-1, -1);
  const hpgl_test::Plot plot = Read();
  ASSERT_GE(plot.strokes.size(), 2u);
  // Tip strokes stay within the tip's length and width (10 and 5 units) of the start.
  for (const auto& s : plot.strokes)
    for (const auto& p : s.points) {
      if (std::fabs(p.y - 4000) < 1) continue;  // on the line
      EXPECT_LE(std::hypot(p.x - 4000, p.y - 4000), std::hypot(10, 5) / 0.025 + 1) << p.x << "," << p.y;
    }
}

// A tip of mode 3 (a circle) takes the segment back to where it crosses the
// tip's outline: the line starts on the circle, not at its centre.
TEST_F(RecHpgl, AModeThreeTipShortensTheSegmentToItsOutline) {
  LinAttr tipped = d.ink;
  tipped.startTip = 5;
  d.Line({100, 100}, {200, 100}, tipped);
  Start();
  ASSERT_EQ(1, hpgl.Plot(-1, -1));
  const hpgl_test::Plot plot = Read();
  const hpgl_test::Pt start{4000, 4000};
  double radius = 0, lineStart = -1;
  for (const auto& s : plot.strokes) {
    if (s.points.size() == 2 && std::fabs(s.points[0].y - 4000) < 1 && std::fabs(s.points[1].y - 4000) < 1) {
      lineStart = std::min(s.points[0].x, s.points[1].x);
      continue;
    }
    for (const auto& p : s.points) radius = std::max(radius, std::hypot(p.x - start.x, p.y - start.y));
  }
  ASSERT_GT(radius, 10.0) << "the circle is plotted";
  EXPECT_NEAR(lineStart - start.x, radius, 2.0);
}

TEST_F(RecHpgl, LayerScalesApply) {
  CRoLayer wide;
  wide.SetScaleXY(1);
  wide.SetScale(2, 1, 2, 1);
  ASSERT_GE(d.fig.GetLayerCtrl()->Add(wide, 4), 0);
  const DPoint s = d.fig.GetLayerCtrl()->GetScale(4);
  ASSERT_EQ(2.0, s.x);
  d.Line({10, 10}, {60, 30}, d.ink, 4, false);
  d.Keep({{20, 20}, {120, 60}});
  Start();
  hpgl.Plot(-1, -1);
  hpgl_test::ExpectPlotMatches(d, map, Read(), 0);
}

TEST_F(RecHpgl, TextsAreStrokesInsideTheirBox) {
  ChrInfo info{};
  info.Height = 10;
  info.Width = 10;
  info.Space = 1;
  info.LineSpace = 2;
  info.Attr.pen = 1;
  const DPoint at{50, 100};
  struct Case {
    const char* what;
    const char* text;
  } cases[] = {{"code page 932", "図面AB"}, {"escaped", "A\\U+00E9B"}};
  for (const Case& c : cases) {
    Drawing dr;
    CRoRecHpgl h(&dr.fig);
    h.SetPaper("A3", 420, 297);
    const DRect area{0, 0, 400, 300};
    h.SetArea(&area);
    CMemFile f;
    ASSERT_EQ(1, h.Begin(&f));
    DtbRecChar rec{at, info};
    EXPECT_EQ(1, h.Plot(&rec, c.text)) << c.what;
    const hpgl_test::Plot plot = hpgl_test::Read(MemBytes(f));
    EXPECT_FALSE(plot.strokes.empty()) << c.what;
    for (const auto& s : plot.strokes)
      for (const auto& p : s.points) {
        EXPECT_GE(p.x, 50 / 0.025 - 2) << c.what;
        EXPECT_LE(p.x, (50 + 4 * 11) / 0.025 + 2) << c.what;
        EXPECT_GE(p.y, 100 / 0.025 - 3 / 0.025) << c.what;
        EXPECT_LE(p.y, 112 / 0.025) << c.what;  // ascenders reach a little above the height
      }
  }
}

TEST_F(RecHpgl, TextsOfOtherCodePages) {
  // Font style 3 holds western text: plain letters convert to code page 932
  // and keep the stroke font; an accented letter stays escaped and comes out
  // as outlines. Both land in the text's place.
  CRoFontStyle western;
  western.SetCodePage(1252);
  ASSERT_GE(d.fig.GetFontStyleCtrl()->Add(western, 3), 0);
  Start();
  ChrInfo info{};
  info.Height = 10;
  info.Width = 10;
  info.Space = 1;
  info.LineSpace = 2;
  info.Attr.pen = 1;
  info.Attr.FontNo = 3;
  const DtbRecChar rec{{50, 100}, info};
  const size_t before = Text().size();
  ASSERT_EQ(1, hpgl.Plot(&rec, "AB"));
  const std::string plain = Text().substr(before);
  ASSERT_EQ(1, hpgl.Plot(&rec, "A\xE9"));
  const std::string accented = Text().substr(before + plain.size());
  for (const std::string* text : {&plain, &accented}) {
    const hpgl_test::Plot plot = hpgl_test::Read("IN;PU;" + *text);
    EXPECT_FALSE(plot.strokes.empty());
    for (const auto& st : plot.strokes)
      for (const auto& p : st.points) {
        EXPECT_GE(p.x, 50 / 0.025 - 2);
        EXPECT_LE(p.x, (50 + 4 * 11) / 0.025 + 2);
        EXPECT_GE(p.y, 97 / 0.025);
        EXPECT_LE(p.y, 112 / 0.025);
      }
  }
  // The plain text is drawn as the same text in code page 932 would be.
  CRoRecHpgl same(&d.fig);
  same.SetPaper("A3", 420, 297);
  const DRect area{0, 0, 400, 300};
  same.SetArea(&area);
  CMemFile f;
  ASSERT_EQ(1, same.Begin(&f));
  DtbRecChar ordinary = rec;
  ordinary.info.Attr.FontNo = 0;
  ASSERT_EQ(1, same.Plot(&ordinary, "AB"));
  const std::string expected = MemBytes(f);
  EXPECT_NE(std::string::npos, expected.find(plain.substr(plain.find("PA")))) << plain;
}

}  // namespace
