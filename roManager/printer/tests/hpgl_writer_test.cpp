// The HPGL writer (RoHpgl.cpp): templates, state that is not written twice,
// clipping of lines, circles and arcs, marks, tips, failed writes and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "HpglReader.h"
#include "afx/afxfile.h"
#include "base/roCalBase.h"
#include "base/roGeoRecord.h"
#include "figure/roMarkData.h"
#include "printer/RoHpgl.h"
#include "view/RoView.h"
#include "view/roViewSlot.h"

namespace {

using hpgl_test::MemBytes;

// A writer on an A3 sheet (420 x 297, margins 0, step 0.025) whose drawing
// area is the sheet at scale 1, begun on a memory file; Take() returns what
// was written since the last Take().
class HpglWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    hpgl.SetPaper("A3", 420, 297);
    const DRect area{0, 0, 420, 297};
    hpgl.SetArea(&area);
    hpgl.SetCommand(0, "");
    ASSERT_EQ(1, hpgl.Begin(&file));
  }
  std::string Take() {
    std::string all = MemBytes(file);
    std::string s = all.substr(taken);
    taken = all.size();
    return s;
  }
  CMemFile file;
  CRoHpgl hpgl;
  size_t taken = 0;
};

TEST(HpglTemplate, Placeholders) {
  CRoHpgl h;
  ASSERT_EQ(1, h.SetPaper("A3", 420, 297));
  struct Case {
    int org;
    const char* templ;
    std::string expected;
  } cases[] = {
      {0, "IN;{CRLF}IP{XMIN},{YMIN},{XMAX},{YMAX};{CRLF}SC;{CRLF}", "IN;\nIP0,0,16800,11880;\nSC;\n"},
      {1, "{XMIN},{YMIN},{XMAX},{YMAX}", "-8400,-5940,8400,5940"},
      {0, "{XSIZE},{YSIZE},{XSIZE/2},{YSIZE/2}", "16800,11880,8400,5940"},
      {0, "{ESC}{H1B}{H00}{H1b}{PAPER}", std::string("\x1B\x1B{H00}{H1b}A3")},
      {0, "{H7B}H41}", "{H41}"},  // a byte put in forms no new placeholder
      {0, "100%d", "100%d"},
  };
  for (const Case& c : cases) {
    h.SetOrg(c.org);
    CString out;
    h.TranslateString(c.templ, out);
    EXPECT_EQ(c.expected, std::string(out.GetString(), size_t(out.GetLength()))) << c.templ;
  }
}

TEST(HpglTemplate, BeginAndEndWriteTheTemplates) {
  CRoHpgl h;
  h.SetPaper("A3", 420, 297);
  CMemFile f;
  ASSERT_EQ(1, h.Begin(&f));
  ASSERT_EQ(1, h.End());
  EXPECT_EQ("IN;\nIP0,0,16800,11880;\nSC;\nPU;PA0,0;SP0;PG;\n", MemBytes(f));
  EXPECT_EQ(nullptr, h.GetFile());
}

TEST(HpglSetup, RefusedValuesChangeNothing) {
  CRoHpgl h;
  EXPECT_EQ(0, h.SetStep(0.00001));
  EXPECT_DOUBLE_EQ(0.025, h.GetStep());
  EXPECT_EQ(0, h.SetScale(0));
  EXPECT_EQ(0, h.SetPaper("X", 0.0001, 10));
  double w = 0, ht = 0;
  EXPECT_STREQ("A3", h.GetPaper(&w, &ht));
  EXPECT_DOUBLE_EQ(297.0, w);
  h.SetPaperMargin(-5, 10, -1, 20);
  double l = 1, t = 0, r = 1, b = 0;
  h.GetPaperMargin(&l, &t, &r, &b);
  EXPECT_EQ(0, l);
  EXPECT_EQ(0, r);
  EXPECT_EQ(10, t);
  EXPECT_EQ(nullptr, h.GetCommand(2));
  EXPECT_EQ(0, h.SetCommand(-1, "x"));
}

TEST_F(HpglWriter, PenAndLineTypeAreWrittenOnce) {
  EXPECT_EQ(1, hpgl.PlotPen(1, 0, 0));
  EXPECT_EQ(1, hpgl.PlotPen(1, 0, 0));
  EXPECT_EQ("SP1;\n", Take());
  EXPECT_EQ(1, hpgl.PlotPen(0, 0, 0));
  EXPECT_EQ("", Take());
  hpgl.PlotPen(3, 20, 0);
  EXPECT_EQ("SP3;VS20,3;\n", Take());
  hpgl.PlotPen(3, 20, 7);
  EXPECT_EQ("SP3;VS20,3;FS7,3;\n", Take());

  // A 400 x 300 paper area: the diagonal is 500 mm.
  hpgl.SetPaper(nullptr, 400, 300);
  hpgl.PlotStyle(2, 5.0);
  EXPECT_EQ("LT2,1.0000;\n", Take());
  hpgl.PlotStyle(2, 5.0005);
  EXPECT_EQ("", Take());
  hpgl.PlotStyle(0, 0);
  hpgl.PlotStyle(4, 0);
  EXPECT_EQ("LT;\nLT4;\n", Take());
}

TEST_F(HpglWriter, ConnectedLinesShareOnePenDownRun) {
  hpgl.PlotLine(10, 10, 20, 10);
  hpgl.PlotLine(20, 10, 20, 20);
  EXPECT_EQ("PA400,400;\nPD;PA800,400;\nPA800,800;\n", Take());
  // Moves and lines to where the pen stands write nothing.
  hpgl.PlotMoveTo(20.0004, 20.0004);
  hpgl.PlotLineTo(20, 20);
  EXPECT_EQ("", Take());
  // A new chain lifts the pen first.
  hpgl.PlotLine(30, 30, 40, 30);
  EXPECT_EQ("PU;PA1200,1200;\nPD;PA1600,1200;\n", Take());
}

// A writer of a plug-in that changes how the pen goes up and down: moves and
// lines go through its own pen commands.
TEST(HpglOutput, MovesAndLinesRaiseAndLowerThePenThroughItsOperations) {
  struct Counting : CRoHpgl {
    int PlotPenUp() override {
      ++ups;
      return CRoHpgl::PlotPenUp();
    }
    int PlotPenDown() override {
      ++downs;
      return CRoHpgl::PlotPenDown();
    }
    int ups = 0, downs = 0;
  } hpgl;
  CMemFile file;
  hpgl.SetPaper("A3", 420, 297);
  const DRect area{0, 0, 420, 297};
  hpgl.SetArea(&area);
  hpgl.SetCommand(0, "");
  ASSERT_EQ(1, hpgl.Begin(&file));
  hpgl.PlotLine(10, 10, 20, 10);
  hpgl.PlotLine(30, 30, 40, 30);
  EXPECT_EQ(hpgl.ups, 2);
  EXPECT_EQ(hpgl.downs, 2);
  EXPECT_EQ("PA400,400;\nPD;PA800,400;\nPU;PA1200,1200;\nPD;PA1600,1200;\n", MemBytes(file));
}

TEST_F(HpglWriter, LinesAreClipped) {
  EXPECT_EQ(1, hpgl.PlotLine(-10, -10, -5, 300));  // wholly left
  EXPECT_EQ("", Take());
  // Across the lower-left corner: cut at the left and the bottom edges.
  hpgl.PlotLine(-10, 5, 5, -10);
  EXPECT_EQ("", Take());  // passes outside the corner
  hpgl.PlotLine(-10, 20, 20, -10);
  EXPECT_EQ("PA0,400;\nPD;PA400,0;\n", Take());
}

TEST_F(HpglWriter, CirclesInsideAreOneCommand) {
  hpgl.PlotCircle(100, 100, 10);
  EXPECT_EQ("PA4000,4000;\nCI400;\n", Take());
  hpgl.EnableArcPitch(1);
  hpgl.PlotCircle(100, 100, 10);  // chord angle 125 / 10 = 12.5, held to 10
  EXPECT_EQ("CI400,10.0000;\n", Take());
  hpgl.PlotCircle(100, 100, 0.001);  // less than half a unit
  EXPECT_EQ("", Take());
}

TEST_F(HpglWriter, CircleCutByAnEdgeBecomesArcRuns) {
  // Cut by the left edge: the visible part runs from -120 to 120 degrees,
  // one run that crosses 0 degrees, from the edge at 240 degrees.
  hpgl.PlotCircle(5, 100, 10);
  const std::string text = Take();
  const hpgl_test::Plot plot = hpgl_test::Read("IN;" + text);
  int arcs = 0;
  for (const std::string& c : plot.commands) arcs += c == "AA";
  EXPECT_EQ(1, arcs) << text;
  EXPECT_EQ(0u, text.find("PA0,3654;\nPD;AA200,4000,240.0000;\n")) << text;
  for (const hpgl_test::Pt& p : plot.absolute) EXPECT_GE(p.x, -0.5);
}

// A circle cut by one edge or by two at a corner is one run from where it
// comes back inside, even when that run crosses 0 degrees or two edges.
TEST_F(HpglWriter, CirclesCutByEachEdgeAreOneRun) {
  struct Case {
    const char* what;
    double cx, cy;
    const char* expected;  // the start and the arc command
  } cases[] = {
      {"bottom and left, over 0 degrees", 5, 5, "PA546,0;\nPD;AA200,200,150.0000;\n"},
      {"top, from 150 degrees", 100, 292, "PA3654,11880;\nPD;AA4000,11680,240.0000;\n"},
      {"right, from 60 degrees", 415, 100, "PA16800,4346;\nPD;AA16600,4000,240.0000;\n"},
      {"bottom, from 330 degrees over 0", 100, 5, "PA4346,0;\nPD;AA4000,200,240.0000;\n"},
  };
  for (const Case& c : cases) {
    hpgl.PlotPenUp();
    hpgl.PlotCircle(c.cx, c.cy, 10);
    std::string text = Take();
    if (text.rfind("PU;", 0) == 0) text.erase(0, 3);
    const hpgl_test::Plot plot = hpgl_test::Read("IN;" + text);
    int arcs = 0;
    for (const std::string& cmd : plot.commands) arcs += cmd == "AA";
    EXPECT_EQ(1, arcs) << c.what << ": " << text;
    EXPECT_EQ(c.expected, text) << c.what;
  }
}

TEST_F(HpglWriter, ArcRunsFollowTheVisiblePart) {
  // Clip to a small window so that a circle is cut on two sides.
  CRoHpgl h;
  h.SetPaper("A3", 420, 297);
  const DRect area{0, 0, 20, 20};
  h.SetArea(&area);
  h.SetScale(10);
  h.SetCommand(0, "");
  CMemFile f;
  h.Begin(&f);
  // Centre on the right edge: the left half (90..270) is visible.
  h.PlotArc(20, 10, 5, 0, 360, 1);
  const std::string text = MemBytes(f);
  EXPECT_NE(std::string::npos, text.find("AA8000,4000,180.0000;")) << text;
  const hpgl_test::Plot plot = hpgl_test::Read("IN;" + text);
  ASSERT_FALSE(plot.strokes.empty());
  // Every drawn point lies on the circle and inside the window.
  for (const auto& s : plot.strokes)
    for (const auto& p : s.points) {
      EXPECT_NEAR(2000, std::hypot(p.x - 8000, p.y - 4000), 1.5);
      EXPECT_LE(p.x, 8000.5);
    }
}

TEST_F(HpglWriter, ClockwiseArcsSweepNegative) {
  hpgl.PlotArc(100, 100, 10, 90, 0, 0);
  EXPECT_EQ("PA4000,4400;\nPD;AA4000,4000,-90.0000;\n", Take());
}

TEST_F(HpglWriter, ArcsFromTheLimitAreSegments) {
  hpgl.SetArcLimit(5);
  hpgl.SetLinePitch(45);  // outside 0.1 to 10: the chord angle 12.5 held to 10
  hpgl.PlotArc(100, 100, 10, 0, 30, 1);
  const hpgl_test::Plot plot = hpgl_test::Read("IN;" + Take());
  ASSERT_EQ(1u, plot.strokes.size());
  EXPECT_EQ(4u, plot.strokes[0].points.size());  // at least three segments
  for (const auto& p : plot.strokes[0].points) EXPECT_NEAR(400, std::hypot(p.x - 4000, p.y - 4000), 1.0);
}

TEST_F(HpglWriter, EllipsesAreLinesOnTheCurve) {
  hpgl.PlotEllipse(100, 100, 20, 10, 30, 0, 360, 1);
  const hpgl_test::Plot plot = hpgl_test::Read("IN;" + Take());
  ASSERT_EQ(1u, plot.strokes.size());
  EXPECT_EQ(73u, plot.strokes[0].points.size());  // 360 / 5 segments
  for (const auto& p : plot.strokes[0].points) {
    // Back into the ellipse's own axes.
    const double x = (p.x / 40 - 100), y = (p.y / 40 - 100);
    const double u = x * std::cos(M_PI / 6) + y * std::sin(M_PI / 6);
    const double v = -x * std::sin(M_PI / 6) + y * std::cos(M_PI / 6);
    EXPECT_NEAR(1.0, std::hypot(u / 20, v / 10), 0.003);
  }
}

TEST_F(HpglWriter, MarksOutsideOrEmptyWriteNothing) {
  EXPECT_EQ(1, hpgl.PlotMark(3, 100, 100, 0));
  EXPECT_EQ(1, hpgl.PlotMark(3, -1, 100, 1));
  EXPECT_EQ("", Take());
  EXPECT_EQ(1, hpgl.PlotMark(99, 100, 100, 1));
  EXPECT_EQ("LT;\n", Take());
}

TEST_F(HpglWriter, MarkShapes) {
  // Marker size 5, size 1: h = 2.5 mm = 100 units.
  struct Case {
    int type;
    size_t strokes;
  } cases[] = {{0, 1}, {2, 2}, {3, 1}, {5, 2}, {6, 1}, {9, 3}, {10, 1}, {12, 3}, {13, 1}, {15, 3}, {7, 21}};
  for (const Case& c : cases) {
    CRoHpgl h;
    h.SetPaper("A3", 420, 297);
    const DRect area{0, 0, 420, 297};
    h.SetArea(&area);
    CMemFile f;
    h.Begin(&f);
    h.PlotMark(c.type, 100, 100, 1);
    const hpgl_test::Plot plot = hpgl_test::Read(MemBytes(f));
    EXPECT_EQ(c.strokes, plot.strokes.size()) << "type " << c.type;
    for (const auto& s : plot.strokes)
      for (const auto& p : s.points) EXPECT_LE(std::hypot(p.x - 4000, p.y - 4000), 100 * std::sqrt(2.0) + 1);
  }
}

TEST_F(HpglWriter, FilledShapesArePolygonsInPathMode) {
  hpgl.EnablePathMode(1);
  hpgl.PlotMark(8, 100, 100, 1);
  EXPECT_EQ("LT;\nPA4000,4000;\nPM0;\nCI100;\nPM2;FP;EP;\n", Take());
  hpgl.PlotMark(11, 100, 100, 1);
  const std::string text = Take();
  EXPECT_EQ(0u, text.find("PA3900,3900;\nPM0;\nPD;PA4100,3900;\n")) << text;
  EXPECT_NE(std::string::npos, text.find("PM2;FP;EP;\n")) << text;
  // Path mode off: the same mark is an outline.
  hpgl.EnablePathMode(0);
  hpgl.PlotMark(11, 50, 50, 1);
  EXPECT_EQ(std::string::npos, Take().find("PM"));
}

TEST_F(HpglWriter, TipsWithoutShapeBitsAreNotPlotted) {
  EXPECT_EQ(1, hpgl.PlotTip(0x40, 0, 100, 100, 0, 1));
  EXPECT_EQ(1, hpgl.PlotTip(1, 0, 100, 100, 0, 0));
  EXPECT_EQ("", Take());
  EXPECT_EQ(1, hpgl.PlotTip(1, 0, 100, 100, 0, 1));
  EXPECT_NE("", Take());
}

TEST(HpglOutput, WritingWithoutAFileOrIntoAReadOnlyFileFails) {
  CRoHpgl h;
  EXPECT_EQ(0, h.PlotOut("PU;"));
  EXPECT_EQ(0, h.PlotPen(2, 0, 0));
  char buffer[8] = {};
  CMemFile full(reinterpret_cast<BYTE*>(buffer), sizeof buffer);  // cannot grow
  h.SetCommand(0, "");
  h.SetCommand(1, "0123456789");
  ASSERT_EQ(1, h.Begin(&full));
  EXPECT_EQ(1, h.PlotOut("%s", ""));
  EXPECT_EQ(0, h.End());
  EXPECT_EQ(&full, h.GetFile());  // kept after a failed End
}

// A copy (constructed or assigned) takes every field, the output file
// included: it writes where the original writes.
TEST(HpglOutput, ACopyWritesIntoTheOriginalsFile) {
  CRoHpgl h;
  h.SetPaper("A4", 297, 210);
  h.SetScale(2);
  CMemFile f;
  ASSERT_EQ(1, h.Begin(&f));
  CRoHpgl copy(h);
  EXPECT_EQ(&f, copy.GetFile());
  EXPECT_DOUBLE_EQ(2, copy.GetScale());
  CRoHpgl assigned;
  assigned = h;
  EXPECT_EQ(&f, assigned.GetFile());
  const ULONGLONG before = f.GetLength();
  EXPECT_EQ(1, assigned.PlotOut("PU;"));
  EXPECT_EQ(before + 3, f.GetLength()) << "the copy's output lands in the original's file";
}

TEST(HpglOutput, HostileNumbersStayInRange) {
  CRoHpgl h;
  h.SetPaper("A3", 420, 297);
  const DRect area{-1e300, -1e300, 1e300, 1e300};
  h.SetArea(&area);
  CMemFile f;
  h.Begin(&f);
  EXPECT_EQ(1, h.PlotLine(0, 0, 1e308, 1e308));
  EXPECT_EQ(1, h.PlotCircle(NAN, 0, 10));
  EXPECT_EQ(1, h.PlotArc(0, 0, 1e300, 1e300, -1e300, 1));
  EXPECT_EQ(1, h.PlotEllipse(0, 0, 1e300, 1, 0, 0, 1e200, 1));
  const hpgl_test::Plot plot = hpgl_test::Read(MemBytes(f));
  EXPECT_TRUE(plot.ok);
}

// A tip's elements are plotted in slot order by their kinds: 5 draws nothing,
// a polygon's points span its slots, 7 stops the walk with 0, and a polygon
// head claiming more points than its slots hold stops it too.
TEST_F(HpglWriter, TipShapesAreWalkedInSlotOrderUntilAStop) {
  using roViewSlot::WriteSlot;
  auto line = [](MarkData& m, int i, double x1, double y1, double x2, double y2) {
    m.kind[i] = 1;
    WriteSlot(m.body[i].bytes, DtLine{{x1, y1}, {x2, y2}});
  };
  auto triangle = [](MarkData& m, int i, uint32_t count) {
    m.kind[i] = 6;
    DtPolyLine_First head{};
    head.count = count;
    head.slotCount = 1;
    head.flags = DTPOLY_CLOSED;
    head.points[0] = {50, 50};
    head.points[1] = {60, 50};
    head.points[2] = {60, 60};
    WriteSlot(m.body[i].bytes, head);
  };
  struct Case {
    const char* what;
    int stopKind;  // kind of slot 4: 5 draws nothing, 7 stops
    uint32_t points;
    int result;
    std::string expected;
  } cases[] = {
      {"all shapes", 5, 3, 1,
       "PA400,400;\nPD;PA800,400;\nPU;PA4000,4000;\nCI400;\nPA2000,2000;\nPD;PA2400,2000;\nPA2400,2400;\n"
       "PA2000,2000;\nPU;PA8000,8000;\nPD;PA8400,8000;\n"},
      {"a stop", 7, 3, 0,
       "PA400,400;\nPD;PA800,400;\nPU;PA4000,4000;\nCI400;\nPA2000,2000;\nPD;PA2400,2000;\nPA2400,2400;\n"
       "PA2000,2000;\n"},
      {"a damaged polygon head", 5, 4, 0, "PA400,400;\nPD;PA800,400;\nPU;PA4000,4000;\nCI400;\n"},
  };
  for (const Case& c : cases) {
    CRoHpgl h;
    h.SetPaper("A3", 420, 297);
    const DRect area{0, 0, 420, 297};
    h.SetArea(&area);
    h.SetCommand(0, "");
    CMemFile f;
    ASSERT_EQ(1, h.Begin(&f));
    MarkData m{};
    m.count = 6;
    line(m, 0, 10, 10, 20, 10);
    m.kind[1] = 2;
    DtArc circle{};
    circle.center = {100, 100};
    circle.radius = 10;
    circle.start = 0;
    circle.end = 360;
    WriteSlot(m.body[1].bytes, circle);
    m.kind[2] = 5;
    triangle(m, 3, c.points);
    m.kind[4] = int16_t(c.stopKind);
    line(m, 5, 200, 200, 210, 200);
    EXPECT_EQ(c.result, h.PlotTipData(&m)) << c.what;
    EXPECT_EQ(c.expected, MemBytes(f)) << c.what;
  }
  EXPECT_EQ(0, hpgl.PlotTipData(static_cast<const MarkData*>(nullptr)));
}

// Bit 0x80 gives a tip a fixed size on paper: the view's fixed tip size in
// plotter units, whatever the writer's own tip size and the plot scale.
TEST_F(HpglWriter, AFixedSizeTipTakesTheViewsSizeOnPaper) {
  const int saved = CRoView::GetFiexedTipSize();
  CRoView::SetFiexedTipSize(400);  // 400 units of 0.025 mm at scale 2: 5 drawing units
  hpgl.SetScale(2);
  const DSize big{50, 30};
  hpgl.SetTipSize(&big);
  hpgl.SetTipSize(40.0);
  MarkData fixed{}, given{}, own{};
  ASSERT_NE(0, hpgl.GetPlotTip(0x81, 0, 100, 100, 30, 2, &fixed));
  ASSERT_NE(0, hpgl.GetPlotTip(0x01, 0, 100, 100, 30, 2, &own));
  const double s = 5.0;
  const DSize expected{s * cosd(15.0), s * sind(15.0)};
  const DSize scaled{expected.cx * 2, expected.cy * 2};
  ASSERT_NE(0, CRoView::GetTipData(1, 0, 100, 100, 30, 0, &scaled, s / 2 * 2, &given));
  CRoView::SetFiexedTipSize(saved);
  EXPECT_EQ(0, std::memcmp(&fixed, &given, sizeof fixed)) << "the fixed size times the factor";
  EXPECT_NE(0, std::memcmp(&fixed, &own, sizeof fixed)) << "not the writer's own tip size";
}

}  // namespace
