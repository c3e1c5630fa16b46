// Tests commands/view/CadMesDist.cpp, CadMesAngle.cpp, CadMesArea.cpp and
// CadMesElem.cpp on the sample drawing shown at half size in a headless
// view: the plate of 160 x 120 with R10 corners from (80, 100), its four
// holes of radius 5, its centre hole of radius 25 with a hidden counterbore
// of radius 32, its centre lines through
// (160, 160), the overall width's dimension line at
// y 76 with its text "160". Each value is checked against that geometry
// computed here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "MesTestKit.h"
#include "command/RoNavi.h"
#include "RoCadEventOperation.h"
#include "SampleDrawing.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "view/CadMesAngle.h"
#include "view/CadMesArea.h"
#include "view/CadMesDist.h"
#include "view/CadMesElem.h"
#include "property/RoPropertyItemOwnerDraw.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace mes_sample_test {

using mes_test::kPi;

constexpr double kPlateW = 160, kPlateH = 120, kCorner = 10, kHole = 5, kBore = 25, kCounterbore = 32;

class MesSampleTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCadMesDist), "計測-距離\n距離"},
              {RUNTIME_CLASS(CCadMesAngle), "計測-角度\n角度"},
              {RUNTIME_CLASS(CCadMesArea), "計測-面積\n面積"},
              {RUNTIME_CLASS(CCadMesElem), "計測-要素\n要素"},
              Operation(RUNTIME_CLASS(CCadEventOperationESC), "オペレーション-キャンセル\nキャンセル"),
              Operation(RUNTIME_CLASS(CCadEventNaviNext), "オペレーション-次候補\n次候補")});
    const std::string sample = brask_test::SampleDrawingPath();
    ASSERT_FALSE(sample.empty()) << "no sample drawing: BRASK_BIN_DIR and BRASK_SOURCE_DIR are not set";
    ASSERT_NE(fig_->Load(sample.c_str(), 0, 1), 0);
    // Two drawing units a pixel: the sheet's left part fills the window.
    const DRect area{40, 60, 40 + 2.0 * kW, 60 + 2.0 * kH};
    fig_->GetFigInt()->SetArea(&area, 1);
    const RECT rc{0, 0, kW, kH};
    vc_->GetView(0)->SetArea(&rc, &area, &area, 0);
    Paint();
  }
};

TEST_F(MesSampleTest, DistancesBetweenHoleCentres) {
  SetPointMode(Mode(SCHPOINT_CENTER));
  struct Case {
    const char* name;
    DPoint from, to;
  };
  const Case cases[] = {
      {"along the lower edge", {100, 120}, {220, 120}},
      {"across the plate", {100, 120}, {220, 200}},
      {"a diagonal the other way", {100, 200}, {220, 120}},
  };
  ASSERT_NE(Start<CCadMesDist>("CCadMesDist"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clicked a little off the centres: the centre snap finds them.
    Pick(c.from.x + 1, c.from.y - 1);
    Pick(c.to.x - 1, c.to.y + 1);
    const double dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
    EXPECT_NEAR(Value(CCadMesDist::rowDistance), std::hypot(dx, dy), 1e-9);
    EXPECT_NEAR(Value(CCadMesDist::rowDx), dx, 1e-9);
    EXPECT_NEAR(Value(CCadMesDist::rowDy), dy, 1e-9);
  }
}

// The holes' edges picked with the key that steps to the next candidate, as
// a user reaches their centres; the line measured between them goes from the
// view with the command.
TEST_F(MesSampleTest, TheDistanceLineGoesWhenTheCommandEndsAfterSteppingToTheCentres) {
  SetPointMode(Mode(SCHPOINT_FREE | SCHPOINT_GRID | SCHPOINT_CENTER | SCHPOINT_ELEM | SCHPOINT_MIDDLE | SCHPOINT_TIP |
                    SCHPOINT_CROSS | SCHPOINT_FRAME | SCHPOINT_ORIGIN));
  const std::vector<COLORREF> plain = Pixels();
  ASSERT_NE(Start<CCadMesDist>("CCadMesDist"), nullptr);
  const DPoint centres[] = {{100, 120}, {220, 200}};
  for (const DPoint& c : centres) {
    Move(c.x + kHole, c.y + 0.5);
    ASSERT_EQ(M()->Launch("CCadEventNaviNext", 0, 0), 1);
    ASSERT_EQ(server_test::Pt(Running()->GetNavi()->GetSnappedPoint()), server_test::Pt(c)) << "stepped to the centre";
    Click(c.x + kHole, c.y + 0.5);
  }
  EXPECT_NEAR(Value(CCadMesDist::rowDistance), std::hypot(120, 80), 1e-9);
  Move(300, 250);
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  const std::vector<COLORREF> after = Pixels();
  int changed = 0;
  for (double t = 0.2; t <= 0.8; t += 0.01) {
    const CPoint p = Pix(centres[0].x + t * 120, centres[0].y + t * 80);
    const size_t i = static_cast<size_t>(p.y) * kW + static_cast<size_t>(p.x);
    changed += after[i] != plain[i] ? 1 : 0;
  }
  EXPECT_EQ(changed, 0);
}

TEST_F(MesSampleTest, AnglesBetweenCentreLines) {
  // The leader's first leg from (178, 178) to (200, 250), its second level.
  const double leg = std::atan2(250 - 178, 200 - 178) * 180 / kPi;
  // The fixing holes' centres from the lower left one: to the lower right and the upper right.
  const double diagonal = std::atan2(kPlateH - 40, kPlateW - 40) * 180 / kPi;
  struct Case {
    const char* name;
    int recognition;  // 0 two directions, 1 three points
    std::vector<DPoint> picks;
    double angle;
    bool either;  // the angle or its supplement, as the lines' directions give
  };
  const Case cases[] = {
      {"picked left and below", 0, {{72, 160}, {160, 90}}, 90, true},
      {"picked right and above", 0, {{250, 160}, {160, 230}}, 90, true},
      // Clicked a little off the centres: the centre snap finds them.
      {"three hole centres", 1, {{101, 119}, {219, 121}, {221, 199}}, diagonal, false},
      {"three hole centres, the legs the other way round", 1, {{101, 119}, {221, 199}, {219, 121}}, diagonal, false},
      {"three hole centres round the upper right one", 1, {{221, 201}, {99, 201}, {221, 119}}, 90, false},
      // A pixel that lies exactly on a hole's centre.
      {"the last point clicked exactly on the hole's centre", 1, {{221, 201}, {99, 201}, {219, 119}}, 90, false},
      // The leader is a polyline, which gives no direction; its vertices give its legs.
      {"the leader's vertices", 1, {{200, 250}, {178, 178}, {230, 250}}, 180 - leg, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start<CCadMesAngle>("CCadMesAngle"), nullptr);
    Choose(CCadMesAngle::rowRecognition, c.recognition);
    for (const DPoint& p : c.picks) Pick(p.x, p.y);
    ASSERT_FALSE(Rows()->IsEmptyValue(CCadMesAngle::rowAngle));
    const double angle = Value(CCadMesAngle::rowAngle);
    if (c.either)
      EXPECT_NEAR(std::min(angle, 180 - angle), std::min(c.angle, 180 - c.angle), 1e-9);
    else
      EXPECT_NEAR(angle, c.angle, 1e-9);
    EXPECT_NEAR(Value(CCadMesAngle::rowSupplement), 180 - angle, 1e-9);
    M()->TerminateAll();
  }
}

// A pick on the leader, a polyline, takes no direction: the command waits
// for its first direction still.
TEST_F(MesSampleTest, TheLeaderGivesNoDirection) {
  ASSERT_NE(Start<CCadMesAngle>("CCadMesAngle"), nullptr);
  Pick(185, 201);  // on the leader's first leg, away from other elements
  Pick(72, 160);   // the horizontal centre line
  EXPECT_TRUE(Rows()->IsEmptyValue(CCadMesAngle::rowAngle));
  Pick(160, 90);  // the vertical centre line: the two directions
  ASSERT_FALSE(Rows()->IsEmptyValue(CCadMesAngle::rowAngle));
  EXPECT_NEAR(Value(CCadMesAngle::rowAngle), 90, 1e-9);
}

// 3点 offers the holes as 距離 does: the pointer on a hole's edge highlights
// the hole, the next candidate (Ctrl+Space) steps to its centre, and the
// click takes that centre.
TEST_F(MesSampleTest, ThreePointsStepFromTheHolesToTheirCentres) {
  SetPointMode(Mode(SCHPOINT_FREE | SCHPOINT_GRID | SCHPOINT_CENTER | SCHPOINT_ELEM | SCHPOINT_MIDDLE | SCHPOINT_TIP |
                    SCHPOINT_CROSS | SCHPOINT_FRAME | SCHPOINT_ORIGIN));
  ASSERT_NE(Start<CCadMesAngle>("CCadMesAngle"), nullptr);
  Choose(CCadMesAngle::rowRecognition, 1);
  const DPoint centres[] = {{100, 120}, {220, 120}, {220, 200}};
  DPoint at{60, 240};
  for (const DPoint& c : centres) {
    SCOPED_TRACE(c.x + c.y);
    const DPoint edge{c.x + kHole, c.y + 0.5};
    for (int step = 1; step <= 12; ++step) Move(at.x + (edge.x - at.x) * step / 12, at.y + (edge.y - at.y) * step / 12);
    at = edge;
    SchPoint shown{};
    cmd_->GetNavi()->GetSchPoint(&shown);
    EXPECT_EQ(shown.nKind, SCHPOINT_ELEM) << "the hole is highlighted";
    ASSERT_EQ(M()->Launch("CCadEventNaviNext", 0, 0), 1);
    ASSERT_EQ(server_test::Pt(cmd_->GetNavi()->GetSnappedPoint()), server_test::Pt(c)) << "stepped to the centre";
    Click(edge.x, edge.y);
  }
  ASSERT_FALSE(Rows()->IsEmptyValue(CCadMesAngle::rowAngle));
  EXPECT_NEAR(Value(CCadMesAngle::rowAngle), std::atan2(80, 120) * 180 / kPi, 1e-9);  // 33.690
  EXPECT_NEAR(Value(CCadMesAngle::rowSupplement), 180 - std::atan2(80, 120) * 180 / kPi, 1e-9);
  Move(300, 100);
  EXPECT_EQ(cmd_->GetRubber()->GetDispType(), 0) << "the next vertex has no rubber band";
}

TEST_F(MesSampleTest, AreasOfThePlateAndItsHoles) {
  const double hole = kPi * kHole * kHole;
  const double corners = (4 - kPi) * kCorner * kCorner;
  struct Case {
    const char* name;
    int recognition;  // 0 a click inside a region, 1 a traced chain
    DPoint click;
    double area;
  };
  const Case cases[] = {
      // The centre lines cut the plate into quarters; the hidden counterbore
      // bounds them as any outline does.
      {"the plate's lower left quarter",
       0,
       {120, 140},
       kPlateW * kPlateH / 4 - corners / 4 - hole - kPi * kCounterbore * kCounterbore / 4},
      {"a fixing hole", 0, {101, 121}, hole},
      // The centre lines cut the centre hole into quarters.
      {"a quarter of the centre hole", 0, {150, 150}, kPi * kBore * kBore / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start<CCadMesArea>("CCadMesArea"), nullptr);
    Choose(CCadMesArea::rowRecognition, c.recognition);
    Pick(c.click.x, c.click.y);
    if (Rows()->IsEmptyValue(CCadMesArea::rowArea)) Steer(eventOperationFixed);
    EXPECT_NEAR(Value(CCadMesArea::rowArea), c.area, 1e-6);
    M()->TerminateAll();
  }
}

// Every point of a region gives that region: the centre lines cut the plate
// into quarters, the leader cuts the upper right one in two, and the pieces
// of the lines that run on out of the plate bound nothing.
TEST_F(MesSampleTest, EveryPointOfARegionGivesThatRegion) {
  const double quarter = kPlateW * kPlateH / 4 - (4 - kPi) * kCorner * kCorner / 4 - kPi * kHole * kHole -
                         kPi * kCounterbore * kCounterbore / 4;
  // The leader's first leg from (178, 178) towards (200, 250) leaves the
  // counterbore at p and crosses the plate's top at x: the piece of the upper
  // right quarter left of it is the quadrilateral from the centre through the
  // top of the centre line, x and p, less the counterbore's sector up to p.
  const DPoint c{160, 160}, from{178, 178}, dir{22, 72};
  const double fx = from.x - c.x, fy = from.y - c.y;
  const double qa = dir.x * dir.x + dir.y * dir.y, qb = 2 * (fx * dir.x + fy * dir.y),
               qc = fx * fx + fy * fy - kCounterbore * kCounterbore;
  const double t = (-qb + std::sqrt(qb * qb - 4 * qa * qc)) / (2 * qa);
  const DPoint p{from.x + t * dir.x, from.y + t * dir.y};
  const double top = 100 + kPlateH;
  const DPoint x{from.x + (top - from.y) / dir.y * dir.x, top};
  const DPoint quad[] = {c, {c.x, top}, x, p};
  double twice = 0;
  for (int i = 0; i < 4; ++i) twice += quad[i].x * quad[(i + 1) % 4].y - quad[(i + 1) % 4].x * quad[i].y;
  const double sector = kCounterbore * kCounterbore / 2 * (kPi / 2 - std::atan2(p.y - c.y, p.x - c.x));
  const double besideTheLeader = std::fabs(twice) / 2 - sector;
  struct Case {
    const char* name;
    DPoint click;
    double area;
  };
  const Case cases[] = {
      {"lower left, near the corner", {85, 105}, quarter},
      {"lower left, beside the counterbore", {120, 140}, quarter},
      {"lower left, between the hole and the centre line", {120.5, 125.7}, quarter},
      {"lower left, under the horizontal centre line", {110, 155}, quarter},
      {"lower right, beside the counterbore", {200, 140}, quarter},
      {"lower right, near the corner", {235, 105}, quarter},
      {"lower right, left of the vertical centre line's foot", {165, 105}, quarter},
      {"upper left, beside the fixing hole", {100, 180}, quarter},
      {"upper left, beside the counterbore", {125, 175}, quarter},
      {"upper left, near the corner", {85, 215}, quarter},
      {"upper right, right of the leader", {201.6, 206.7}, quarter - besideTheLeader},
      {"upper right, under the fixing hole", {230, 170}, quarter - besideTheLeader},
      {"upper right, left of the leader", {170, 210}, besideTheLeader},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_NE(Start<CCadMesArea>("CCadMesArea"), nullptr);
    Choose(CCadMesArea::rowRecognition, 0);
    Pick(k.click.x, k.click.y);
    if (Rows()->IsEmptyValue(CCadMesArea::rowArea)) Steer(eventOperationFixed);
    EXPECT_NEAR(Value(CCadMesArea::rowArea), k.area, 1e-6);
    M()->TerminateAll();
  }
}

// The plate's outline traced as a chain: the centre lines cross its bottom,
// top and side pieces. Picked piece by piece, or with "continue" going round
// by itself, the loop closes where it started. A piece picked further on,
// past a piece that a centre line crosses, is no connection: the crossed
// piece blocks the way back, and the fix measures no area.
TEST_F(MesSampleTest, ThePlatesOutlineTracedPastTheCentreLines) {
  const double area = kPlateW * kPlateH - (4 - kPi) * kCorner * kCorner;
  const double perimeter = 2 * (kPlateW - 2 * kCorner) + 2 * (kPlateH - 2 * kCorner) + 2 * kPi * kCorner;
  // A point on each corner's arc, half way round it.
  const double d = kCorner * std::sqrt(0.5);
  const DPoint lowerRight{230 + d, 110 - d}, upperRight{230 + d, 210 + d}, upperLeft{90 - d, 210 + d},
      lowerLeft{90 - d, 110 - d};
  struct Case {
    const char* name;
    bool walkOn;  // the user setting that the walk goes on by itself
    std::vector<DPoint> picks;
    bool closes;
  };
  const Case cases[] = {
      {"each piece in turn",
       false,
       {{120, 100}, lowerRight, {240, 150}, upperRight, {200, 220}, upperLeft, {80, 150}, lowerLeft},
       true},
      {"the top beyond the crossed right side", false, {{120, 100}, {200, 220}, lowerLeft}, false},
      {"the right side beyond its corner, then the rest", false, {{120, 100}, {240, 190}, {80, 130}, lowerLeft},
       false},
      {"the walk going on by itself", true, {{120, 100}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    roGetUserProperty()->SchLoopTipContinue(c.walkOn ? 1 : 0);
    ASSERT_NE(Start<CCadMesArea>("CCadMesArea"), nullptr);
    Choose(CCadMesArea::rowRecognition, 1);
    for (const DPoint& p : c.picks) Pick(p.x, p.y);
    EXPECT_TRUE(Rows()->IsEmptyValue(CCadMesArea::rowArea)) << "the closed loop waits for more or the fix";
    TakeStatus();
    Steer(eventOperationFixed);
    if (c.closes) {
      EXPECT_FALSE(Said("閉じた領域がありません。"));
      EXPECT_NEAR(Value(CCadMesArea::rowArea), area, 1e-6);
      EXPECT_NEAR(Value(CCadMesArea::rowPerimeter), perimeter, 1e-6);
    } else {
      EXPECT_TRUE(Rows()->IsEmptyValue(CCadMesArea::rowArea)) << "no area of the plate";
    }
    M()->TerminateAll();
  }
}

// The lower left quarter's highlight shows the outline and islands that were counted:
// nothing of the centre lines where they run on out of the plate.
TEST_F(MesSampleTest, ThePlatesHighlightShowsOnlyTheCountedOutline) {
  ASSERT_NE(Start<CCadMesArea>("CCadMesArea"), nullptr);
  Choose(CCadMesArea::rowRecognition, 0);
  Paint();
  const std::vector<COLORREF> before = Pixels();
  Pick(120, 140);
  ASSERT_NEAR(Value(CCadMesArea::rowArea),
              kPlateW * kPlateH / 4 - (4 - kPi) * kCorner * kCorner / 4 - kPi * kHole * kHole -
                  kPi * kCounterbore * kCounterbore / 4,
              1e-6);
  Paint();
  const std::vector<COLORREF> after = Pixels();
  ASSERT_EQ(after.size(), before.size());
  // The plate's box in the view's pixels, a pixel wider all round.
  POINT a{}, b{};
  const DPoint lowerLeft{80, 100}, upperRight{80 + kPlateW, 100 + kPlateH};
  vc_->GetView(0)->Translate(&lowerLeft, &a);
  vc_->GetView(0)->Translate(&upperRight, &b);
  const long x0 = std::min(a.x, b.x) - 1, x1 = std::max(a.x, b.x) + 1;
  const long y0 = std::min(a.y, b.y) - 1, y1 = std::max(a.y, b.y) + 1;
  int changed = 0, outside = 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    ++changed;
    const long x = static_cast<long>(i % kW), y = static_cast<long>(i / kW);
    if (x < x0 || x > x1 || y < y0 || y > y1) ++outside;
  }
  EXPECT_GT(changed, 300) << "the outline is highlighted";
  EXPECT_EQ(outside, 0);
}

// A second region's click takes the first one's highlight away and leaves
// the drawing under it as it was drawn.
TEST_F(MesSampleTest, TheNextRegionsClickRestoresTheDrawingUnderTheLastHighlight) {
  ASSERT_NE(Start<CCadMesArea>("CCadMesArea"), nullptr);
  Choose(CCadMesArea::rowRecognition, 0);
  Paint();
  const std::vector<COLORREF> before = Pixels();
  Pick(120, 140);
  Pick(200, 140);
  const std::vector<COLORREF> after = Pixels();
  ASSERT_EQ(after.size(), before.size());
  // The lower left quarter's box in the view's pixels, short of the
  // vertical centre line that the right quarter's highlight shares.
  POINT a{}, b{};
  const DPoint lowerLeft{80, 100}, upperRight{156, 160};
  vc_->GetView(0)->Translate(&lowerLeft, &a);
  vc_->GetView(0)->Translate(&upperRight, &b);
  const long x0 = std::min(a.x, b.x) - 2, x1 = std::max(a.x, b.x);
  const long y0 = std::min(a.y, b.y) - 2, y1 = std::max(a.y, b.y) + 2;
  // The window is painted white here; an erased highlight leaves the view's
  // own background. What counts is every drawn pixel drawn again.
  constexpr COLORREF kBackground = 0xFFFFFF;
  int changed = 0;
  for (long y = y0; y <= y1; ++y)
    for (long x = x0; x <= x1; ++x) {
      const size_t i = static_cast<size_t>(y * kW + x);
      if (after[i] != before[i] && before[i] != kBackground) ++changed;
    }
  EXPECT_EQ(changed, 0);
}

TEST_F(MesSampleTest, TheDimensionLineAndItsTextShowTheirRows) {
  struct Case {
    const char* name;
    DPoint pick;
    std::string kind;
    std::vector<std::string> values;  // among the rows shown
  };
  const Case cases[] = {
      {"the dimension line", {120, 76}, " 要素： 線分  レイヤ： 寸法", {"80", "76", "240", "160"}},
      {"the dimension's text", {157, 79}, " 要素： 文字  レイヤ： 寸法", {"160"}},
  };
  ASSERT_NE(Start<CCadMesElem>("CCadMesElem"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TakeInfo();
    Pick(c.pick.x, c.pick.y);
    const mes_test::InfoLines lines = TakeInfo();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first.rfind(c.kind, 0), 0u) << lines[0].first;
    std::vector<std::string> shown;
    for (int i = 0; i < Rows()->GetCount(); ++i) {
      CString text;
      if (!Rows()->GetItemHide(i) && Rows()->GetValue(i, &text)) shown.emplace_back(text.GetString());
    }
    for (const std::string& v : c.values) EXPECT_NE(std::find(shown.begin(), shown.end(), v), shown.end()) << v;
  }
}

// The pen row chooses the pen table's entry the record is drawn with, whose
// number counts from 1; the summary line gives the same number.
TEST_F(MesSampleTest, ThePenRowAndTheSummaryNameThePenDrawnWith) {
  const DPoint picks[] = {{120, 76}, {157, 79}};
  ASSERT_NE(Start<CCadMesElem>("CCadMesElem"), nullptr);
  for (const DPoint& p : picks) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    TakeInfo();
    Pick(p.x, p.y);
    const int pen = DYNAMIC_DOWNCAST(CCadMesElem, cmd_)->GetPicked().GetPen();
    ASSERT_GE(pen, 0);
    const mes_test::InfoLines lines = TakeInfo();
    ASSERT_EQ(lines.size(), 1u);
    const std::string drawn = "ペン： " + std::to_string(pen + 1);
    const size_t at = lines[0].first.find(drawn);
    ASSERT_NE(at, std::string::npos) << lines[0].first;
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(lines[0].first[at + drawn.size()]))) << lines[0].first;
    int rows = 0;
    for (int i = 0; i < Rows()->GetCount(); ++i) {
      auto* pens = dynamic_cast<CRoPropertyItemPenList*>(Rows()->GetData(i));
      if (pens == nullptr || Rows()->GetItemHide(i)) continue;
      ++rows;
      int entry = -1;
      CString text;
      ASSERT_TRUE(Rows()->GetValue(i, &entry));
      EXPECT_EQ(entry, pen);
      ASSERT_TRUE(pens->GetListString(entry, &text));
      EXPECT_EQ(std::stoi(text.GetString()), pen + 1) << text.GetString();
    }
    EXPECT_EQ(rows, 1);
  }
}

}  // namespace mes_sample_test


