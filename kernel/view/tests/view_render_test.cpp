// Tests kernel/view/RoViewCtrlRender.cpp.
// Element records drawn by the view controller onto an off-screen view:
// record and pen colours, pen widths, fills, tips kept out of their lines,
// placements and layer scales, and texts with their title keywords replaced.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PngWrite.h"
#include "ScratchDir.h"
#include "database/roDtbRecord.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoTip.h"
#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoRecVFont.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "vfont_test_util.h"

namespace view_render_test {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kDark = 0x404040;
constexpr COLORREF kMagenta = 0xFF00FF;
constexpr int kSize = 200;

LinAttr Attr(int pen, int colour, int startTip = 0, int endTip = 0, int fill = 0) {
  LinAttr a{};
  a.pen = uint8_t(pen);
  a.color = uint16_t(colour);
  a.style = 0;
  a.startTip = uint8_t(startTip);
  a.endTip = uint8_t(endTip);
  a.fill = uint16_t(fill);
  return a;
}

// A drawing with a palette of plain colours (0 white, 1 black, 2 green,
// 3 grey, 4 dark grey, 5 magenta), pens 0-15 of colour 1 and pen 3 of
// colour 2, shown by one 200 x 200 view whose units are pixels (drawing y
// grows upwards: drawing (x, y) lands on device (x, 200 - y)).
class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new brask_test::ScratchDir("viewrender");
    vfont_test::WriteFont(dir_->Path("r.vfd"), vfont_test::CodesOf("0123456789%MSDEabc"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  void SetUp() override {
    CRoVFont::SetFontFilePath(dir_->Path("r.vfd").c_str());
    CRoFig::m_bNotUseLstFig = 1;
    fig = std::make_unique<CRoFig>();
    CRoFig::m_bNotUseLstFig = 0;
    CRoFigInt* fi = fig->GetFigInt();
    ColorInfo colours;
    fi->GetColorInfo(&colours);
    const COLORREF palette[6] = {kWhite, kBlack, kGreen, kGrey, kDark, kMagenta};
    for (int i = 0; i < 256; ++i) colours.palette[i] = i < 6 ? palette[i] : kBlack;
    for (int i = 0; i < 16; ++i) {
      colours.pen[i].color = 1;
      colours.pen[i].width = 0.5f;
      colours.systemPen[i].color = 1;
      colours.systemPen[i].width = 1.0f;
    }
    colours.pen[3].color = 2;
    colours.systemPen[0].color = 0;  // background
    fi->SetColorInfo(&colours);
    fi->SetDisplayFactor(10.0);
    DSize arrow{24, 12};
    fig->GetTipInfoCtrl()->SetTipSize(&arrow, 0);
    fig->GetTipInfoCtrl()->SetTipSize(10.0, 0);

    ctrl = std::make_unique<CRoViewCtrl>(fig.get());
    view = new CRoView;
    const RECT rc{0, 0, kSize, kSize};
    const DRect area{0, 0, kSize, kSize};
    view->SetArea(&rc, &area, nullptr, 0);
    ASSERT_EQ(ctrl->Add(view, 0), 0);
    dc = brask::CreateMemoryDC(kSize + 1, kSize + 1);
    ASSERT_EQ(view->DrawBegin(dc, 0), 1);
  }
  void TearDown() override {
    view->DrawEnd();
    ctrl.reset();
    DeleteDC(dc);
    CRoViewCtrl::SetDisplayPenWidth(0);
    CRoVFont::SetFontFilePath(nullptr);
  }

  COLORREF Px(double x, double y) {
    view->DrawFlush();
    const int px = int(std::lround(x)), py = kSize - int(std::lround(y));
    return brask::GetDCPixels(dc, nullptr, nullptr)[py * (kSize + 1) + px] & 0xFFFFFF;
  }
  bool Ink(double x, double y) { return Px(x, y) != kWhite; }
  std::vector<COLORREF> Snapshot() {
    view->DrawFlush();
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + (kSize + 1) * (kSize + 1));
    for (COLORREF& c : out) c &= 0xFFFFFF;
    return out;
  }
  int InkCount() {
    int n = 0;
    for (COLORREF c : Snapshot()) n += c != kWhite;
    return n;
  }
  void Clear() {
    view->DrawBack(0);
    view->DrawFlush();
  }
  // Ink rows of the column x between y0 and y1 (drawing units).
  int InkAcross(double x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += Ink(x, y);
    return n;
  }

  static brask_test::ScratchDir* dir_;
  std::unique_ptr<CRoFig> fig;
  std::unique_ptr<CRoViewCtrl> ctrl;
  CRoView* view = nullptr;  // owned by the controller
  HDC dc = nullptr;
};
brask_test::ScratchDir* RenderTest::dir_ = nullptr;

TEST_F(RenderTest, RecordColoursAndPenColours) {
  struct Case {
    const char* what;
    int pen, colourNo, given;
    COLORREF expect;
  };
  const Case cases[] = {
      {"colour number 0 takes the pen's colour", 3, 0, -1, kGreen},
      {"colour numbers are 1-based", 3, 6, -1, kMagenta},
      {"another pen", 7, 0, -1, kBlack},
      {"a given colour over the record's", 3, 0, 4, kDark},
  };
  for (const Case& c : cases) {
    Clear();
    const DtbRecLine rec{Attr(c.pen, c.colourNo), DtLine{{20, 50}, {180, 50}}};
    ASSERT_EQ(ctrl->Draw(&rec, c.given, -1, 1, nullptr), 1) << c.what;
    EXPECT_EQ(Px(100, 50), c.expect) << c.what;
  }
  // A point record in its point style and colour.
  Clear();
  const DtbRecPoint pt{PntAttr{3, 0, 11}, DPoint{100, 100}};
  EXPECT_EQ(ctrl->Draw(&pt, -1, -1), 1);
  EXPECT_EQ(Px(100, 100), kGreen);
}

// On a black screen a pen or record colour that is the background's is drawn
// in the opposite colour; on white paper black stays black.
TEST_F(RenderTest, TheBackgroundsColourIsDrawnReversedOnScreenAndAsItIsOnPaper) {
  ColorInfo colours;
  fig->GetFigInt()->GetColorInfo(&colours);
  colours.systemPen[0].color = 1;  // black background
  colours.pen[5].color = 1;
  fig->GetFigInt()->SetColorInfo(&colours);
  struct Case {
    const char* what;
    int pen, colourNo;
  };
  const Case cases[] = {{"by pen", 5, 0}, {"by colour number", 3, 2}};
  for (const Case& c : cases) {
    const DtbRecLine rec{Attr(c.pen, c.colourNo), DtLine{{20, 50}, {180, 50}}};
    view->DrawBack(1);
    ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1) << c.what;
    EXPECT_EQ(Px(100, 50), kWhite) << c.what << ": screen";
    EXPECT_EQ(Px(100, 60), kBlack) << c.what << ": the background around it";

    ctrl->DrawSetMode(CRoViewCtrl::MODE_PRINT);
    Clear();
    ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1) << c.what;
    EXPECT_EQ(Px(100, 50), kBlack) << c.what << ": paper";
    ctrl->DrawSetMode(0);
  }
  // Switched off, the line is lost in the background.
  CRoViewCtrl::SetDispBkReverse(0);
  view->DrawBack(1);
  const DtbRecLine rec{Attr(5, 0), DtLine{{20, 50}, {180, 50}}};
  ctrl->Draw(&rec, -1, -1, 1, nullptr);
  EXPECT_EQ(Px(100, 50), kBlack);
  CRoViewCtrl::SetDispBkReverse(1);
}

TEST_F(RenderTest, PenWidthsFromThePenTable) {
  const DtbRecLine rec{Attr(1, 0), DtLine{{20, 100}, {180, 100}}};
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, -1, nullptr), 1);
  EXPECT_EQ(InkAcross(100, 90, 110), 1) << "display pen widths off: 1 pixel";

  CRoViewCtrl::SetDisplayPenWidth(1);
  Clear();
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, -1, nullptr), 1);
  EXPECT_EQ(InkAcross(100, 90, 110), 5) << "0.5 at 10 pixels a unit";
  Clear();
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 3, nullptr), 1);
  EXPECT_EQ(InkAcross(100, 90, 110), 3) << "a given width";
}

TEST_F(RenderTest, FilledAreas) {
  DPoint square[4] = {{50, 50}, {150, 50}, {150, 150}, {50, 150}};
  DtbRecPolyLine rec{};
  rec.attr = Attr(1, 0, 0, 0, 5);  // fill colour number 5 (palette 4), no hatch: solid
  rec.poly = DtPolyLine{4, square, uint16_t(DTPOLY_CLOSED | DTPOLY_AREA)};
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_EQ(Px(100, 100), kDark) << "inside: the fill colour";
  EXPECT_EQ(Px(50, 100), kBlack) << "the outline in the record's colour";

  // A given colour (a palette number) fills in that colour.
  Clear();
  ASSERT_EQ(ctrl->Draw(&rec, 3, -1, 1, nullptr), 1);
  EXPECT_EQ(Px(100, 100), kGrey);
  EXPECT_EQ(Px(50, 100), kGrey);

  // Locked colour: the fill takes the current colour.
  Clear();
  ctrl->DrawSetModal(0xFFFFFFFF, -1, -1, 5, -1, -1);
  ctrl->DrawSetLock(1, CRoViewCtrl::LOCK_COLOR);
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  ctrl->DrawSetLock(0, CRoViewCtrl::LOCK_COLOR);
  EXPECT_EQ(Px(100, 100), kMagenta);

  // Fill colour numbers up to 4094 never index the palette out of range.
  for (int fillNo : {257, 4094, 4095}) {
    Clear();
    rec.attr = Attr(1, 0, 0, 0, fillNo);
    EXPECT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1) << fillNo;
    EXPECT_EQ(Px(50, 100), kBlack) << fillNo;
  }

  // A filled full circle and a filled elliptic arc.
  Clear();
  const DtbRecArc arc{Attr(1, 0, 0, 0, 3), DtArc{{100, 100}, 40, 0, 360, uint16_t(DTARC_FULL | DTARC_AREA)}};
  ASSERT_EQ(ctrl->Draw(&arc, -1, -1, 1, nullptr), 1);
  EXPECT_EQ(Px(100, 100), kGreen);
  EXPECT_EQ(Px(100, 145), kWhite);
  Clear();
  const DtbRecEllipse el{Attr(1, 0, 0, 0, 3), DtEllipse{{100, 100}, 60, 30, 0, 0, 360, uint16_t(DTARC_FULL | DTARC_AREA)}};
  ASSERT_EQ(ctrl->Draw(&el, -1, -1, 1, nullptr), 1);
  EXPECT_EQ(Px(150, 100), kGreen);
  EXPECT_EQ(Px(100, 135), kWhite);
}

// Drawn in exclusive-or, a line drawn over its own tip would clear the tip's
// inside again; kept out of the tip, the inside stays inked.
TEST_F(RenderTest, TipsAreKeptOutOfTheirLines) {
  const int xorWhite = 0x20000 | 0;
  const DtbRecLine rec{Attr(1, 0, 0, 8), DtLine{{20, 100}, {180, 100}}};
  ASSERT_EQ(ctrl->Draw(&rec, xorWhite, -1, 1, nullptr), 1);
  EXPECT_TRUE(Ink(100, 100)) << "the line";
  EXPECT_TRUE(Ink(170, 100)) << "inside the end tip on the line's axis";
  EXPECT_TRUE(Ink(170, 102)) << "inside the end tip";
  EXPECT_FALSE(Ink(30, 102)) << "no start tip";
  EXPECT_EQ(view->GetGdi()->IsPathMode(1), 0);
  EXPECT_EQ(ctrl->IsValidPath(1), 0) << "the tip area is not left behind";

  // Tip size factors scale the tips.
  Clear();
  double small[2] = {1.0, 0.25};
  ASSERT_EQ(ctrl->Draw(&rec, xorWhite, -1, 1, small), 1);
  EXPECT_FALSE(Ink(170, 102)) << "a quarter-size tip ends near the end point";
  EXPECT_TRUE(Ink(177, 100));
}

TEST_F(RenderTest, PolylineTips) {
  DPoint pts[4] = {{20, 20}, {60, 60}, {100, 20}, {140, 60}};
  DtbRecPolyLine rec{};
  rec.attr = Attr(1, 0, 8, 8);
  rec.poly = DtPolyLine{4, pts, 0};
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_TRUE(Ink(40, 40)) << "first segment";
  EXPECT_TRUE(Ink(80, 40)) << "middle part";
  EXPECT_TRUE(Ink(120, 40)) << "last segment";
  const int withTips = InkCount();

  Clear();
  rec.poly.flags = DTPOLY_CLOSED;
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  rec.attr = Attr(1, 0);
  Clear();
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  const std::vector<COLORREF> closedNoTips = Snapshot();
  Clear();
  rec.attr = Attr(1, 0, 8, 8);
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_EQ(Snapshot(), closedNoTips) << "a closed polyline draws no tips";

  Clear();
  rec.poly.flags = 0;
  rec.attr = Attr(1, 0);
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_GT(withTips, InkCount()) << "tips add ink";

  DtbRecPolyLine one{};
  one.poly = DtPolyLine{1, pts, 0};
  EXPECT_EQ(ctrl->Draw(&one, -1, -1, 1, nullptr), 0);
}

TEST_F(RenderTest, ArcTipsAndFullCircles) {
  DtbRecArc rec{Attr(1, 0, 0, 8), DtArc{{100, 100}, 60, 0, 90, 0}};
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_TRUE(Ink(100 + 60 * std::cos(M_PI / 4), 100 + 60 * std::sin(M_PI / 4)));
  const int tipped = InkCount();
  Clear();
  rec.attr = Attr(1, 0);
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_GT(tipped, InkCount());

  // A full circle with tips draws no tips.
  Clear();
  rec.arc = DtArc{{100, 100}, 60, 0, 360, DTARC_FULL};
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  const std::vector<COLORREF> plain = Snapshot();
  Clear();
  rec.attr = Attr(1, 0, 8, 8);
  ASSERT_EQ(ctrl->Draw(&rec, -1, -1, 1, nullptr), 1);
  EXPECT_EQ(Snapshot(), plain);

  // Elliptic arc with an end tip at its end point.
  Clear();
  DtbRecEllipse el{Attr(1, 0, 0, 8), DtEllipse{{100, 100}, 80, 40, 0, 0, 90, 0}};
  ASSERT_EQ(ctrl->Draw(&el, -1, -1, 1, nullptr), 1);
  const int elTipped = InkCount();
  Clear();
  el.attr = Attr(1, 0);
  ASSERT_EQ(ctrl->Draw(&el, -1, -1, 1, nullptr), 1);
  EXPECT_GT(elTipped, InkCount());
}

TEST_F(RenderTest, PlacementAndLayerScaleMapTheGeometry) {
  ArrangeParam p;
  ctrl->GetArrangeParam(&p);
  const ArrangeParam saved = p;
  p.Angle = 90;
  p.Pos = DPoint{100, 0};
  p.Base = DPoint{0, 0};
  ctrl->SetArrangeParam(&p);
  ASSERT_EQ(ctrl->DrawLine(20, 0, 80, 0, 1, 0, 1), 1);
  EXPECT_TRUE(Ink(100, 50)) << "turned a quarter about the origin, moved by 100";
  EXPECT_FALSE(Ink(50, 0));

  // Zoom (2, 1) turns an arc into an ellipse of radii 2r and r.
  Clear();
  p = saved;
  p.Zoom = DPoint{2, 1};
  ctrl->SetArrangeParam(&p);
  ASSERT_EQ(ctrl->DrawArc(50, 50, 40, 0, 90, 1, 1, 0, 1), 1);
  EXPECT_TRUE(Ink(180, 50)) << "x radius 80 from x 100";
  EXPECT_TRUE(Ink(100, 90)) << "y radius 40";
  ctrl->SetArrangeParam(&saved);

  // The origin is drawn where the drawing has it, not where the placement puts it.
  Clear();
  DrawInfo info;
  fig->GetFigInt()->GetDrawInfo(&info);
  info.flags |= DRAWINFO_ORIGIN;
  std::memset(info.mask, 0xFF, sizeof info.mask);
  fig->GetFigInt()->SetDrawInfo(&info);
  p = saved;
  p.Pos = DPoint{60, 60};
  ctrl->SetArrangeParam(&p);
  ASSERT_EQ(ctrl->DrawOrg(1), 1);
  EXPECT_TRUE(Ink(0, 0) || Ink(1, 1));
  EXPECT_FALSE(Ink(60, 60));
  ArrangeParam after;
  ctrl->GetArrangeParam(&after);
  EXPECT_EQ(after.Pos.x, 60) << "the placement is put back";
  ctrl->SetArrangeParam(&saved);
}

TEST_F(RenderTest, ScaledEllipseOutline) {
  DtEllipse half{{0, 0}, 10, 5, 0, 0, 180, 0};
  DPoint pts[33];
  const DPoint one{1, 1};
  EXPECT_EQ(CRoViewCtrl::ScaleEllipse(&half, &one, pts), 16);
  EXPECT_NEAR(pts[0].x, 10, 1e-9);
  EXPECT_NEAR(pts[16].x, -10, 1e-9);
  DtEllipse narrow{{0, 0}, 10, 5, 0, 0, 10, 0};
  EXPECT_EQ(CRoViewCtrl::ScaleEllipse(&narrow, &one, pts), 4);

  DtEllipse out{};
  const DtArc arc{{1, 1}, 2, 30, 60, DTARC_CW};
  const DPoint tall{1, 3};
  CRoViewCtrl::ScaleArc(&arc, &tall, &out);
  EXPECT_DOUBLE_EQ(out.radius1, 6);
  EXPECT_DOUBLE_EQ(out.radius2, 2);
  EXPECT_DOUBLE_EQ(out.rotation, 90);
  EXPECT_DOUBLE_EQ(out.start, -60);
  EXPECT_DOUBLE_EQ(out.center.y, 3);
  EXPECT_EQ(out.flags, DTARC_CW);

  EXPECT_EQ(ctrl->DrawPoly(pts, 1, 0, 1, 0, 1), 0);
  EXPECT_EQ(ctrl->DrawTip(0x40, 0, 10, 10, 0, 1, 1), 0) << "tip number 0 draws nothing";
}

TEST_F(RenderTest, CharacterRecordsWithKeywords) {
  FigInfo fi;
  fig->GetFigInt()->GetFigInfo(&fi);
  fi.scaleNumerator = 1;
  fi.scaleDenominator = 50;
  fig->GetFigInt()->SetFigInfo(&fi);

  DtbRecChar rec{};
  rec.point = DPoint{20, 80};
  rec.info.Height = 30;
  rec.info.Width = 20;
  rec.info.Space = 2;
  rec.info.LineSpace = 5;
  rec.info.Attr.pen = 1;
  rec.info.Attr.Vbase = 0;
  rec.info.Attr.Hbase = 0;
  auto draw = [&](const char* text, int colour = -1) {
    Clear();
    ctrl->Draw(&rec, text, colour, 1);
    return Snapshot();
  };
  const std::vector<COLORREF> fifty = draw("50");
  EXPECT_GT(std::count_if(fifty.begin(), fifty.end(), [](COLORREF c) { return c != kWhite; }), 0);
  EXPECT_EQ(draw("%SD%"), fifty) << "the scale's denominator replaces its keyword";
  const std::vector<COLORREF> kept = draw("%M%");
  EXPECT_NE(kept, draw("")) << "on screen a missing name keeps its keyword";

  // Printed, the keyword is dropped.
  ctrl->DrawSetMode(CRoViewCtrl::MODE_PRINT);
  EXPECT_EQ(draw("%M%"), draw(""));
  ctrl->DrawSetMode(0);

  // Colour number 0: the pen's colour.
  rec.info.Attr.pen = 3;
  const std::vector<COLORREF> green = draw("50");
  EXPECT_NE(std::find(green.begin(), green.end(), kGreen), green.end());
}

// A gallery of records written as golden/render/records.png for a reader:
// record colours and widths, solid and hatched fills, tips on lines, arcs and
// polylines, and a text whose keyword gives the scale.
TEST_F(RenderTest, GalleryForTheReader) {
  FigInfo info;
  fig->GetFigInt()->GetFigInfo(&info);
  info.scaleNumerator = 1;
  info.scaleDenominator = 50;
  fig->GetFigInt()->SetFigInfo(&info);
  const int colours[3] = {3, 6, 5};
  for (int i = 0; i < 3; ++i) {
    const DtbRecLine l{Attr(1, colours[i]), DtLine{{10, 190.0 - 8 * i}, {190, 190.0 - 8 * i}}};
    ctrl->Draw(&l, -1, -1, 1 + 2 * i, nullptr);
  }
  DPoint solid[4] = {{10, 100}, {60, 100}, {60, 150}, {10, 150}};
  DPoint hatched[4] = {{70, 100}, {120, 100}, {120, 150}, {70, 150}};
  DtbRecPolyLine a{}, b{};
  a.attr = Attr(1, 0, 0, 0, 5);
  a.poly = DtPolyLine{4, solid, uint16_t(DTPOLY_CLOSED | DTPOLY_AREA)};
  b.attr = Attr(1, 0, 0, 0, (6 << 12) | 3);
  b.poly = DtPolyLine{4, hatched, uint16_t(DTPOLY_CLOSED | DTPOLY_AREA)};
  ctrl->Draw(&a, -1, -1, 1, nullptr);
  ctrl->Draw(&b, -1, -1, 1, nullptr);
  const DtbRecArc disc{Attr(3, 0, 0, 0, 6), DtArc{{160, 125}, 25, 0, 360, uint16_t(DTARC_FULL | DTARC_AREA)}};
  ctrl->Draw(&disc, -1, -1, 1, nullptr);
  const DtbRecLine arrow{Attr(1, 0, 0, 8), DtLine{{10, 80}, {100, 80}}};
  ctrl->Draw(&arrow, -1, -1, 1, nullptr);
  const DtbRecArc arc{Attr(3, 0, 8, 8), DtArc{{150, 50}, 30, 0, 180, 0}};
  ctrl->Draw(&arc, -1, -1, 1, nullptr);
  DPoint zig[4] = {{10, 10}, {40, 40}, {70, 10}, {100, 40}};
  DtbRecPolyLine poly{};
  poly.attr = Attr(1, 6, 8, 8);
  poly.poly = DtPolyLine{4, zig, 0};
  ctrl->Draw(&poly, -1, -1, 1, nullptr);
  DtbRecChar text{};
  text.point = DPoint{20, 50};
  text.info.Height = 20;
  text.info.Width = 12;
  text.info.Space = 2;
  text.info.Attr.pen = 3;
  ctrl->Draw(&text, "%SD%", -1, 1);

  EXPECT_GT(InkCount(), 2000);
  int w = 0, h = 0;
  view->DrawFlush();
  const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
  const std::string name = brask_test::GoldenDir("render") + "/records.png";
  EXPECT_TRUE(brask_test::WritePng(name, px, w, h)) << name;
}

}  // namespace view_render_test
