// Tests commands/view/CadMesAngle.cpp. The angle measurement on two pairs
// of lines that meet at a corner, in a headless view: two lines picked
// near or away from their corner, two directions given by points and three
// points, each against the angle computed here, the supplement, the
// information lines, a second point on the vertex and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MesTestKit.h"
#include "RoCadEventOperation.h"
#include "settings/roSettingsUtil.h"
#include "view/CadMesAngle.h"

namespace mes_angle_test {

using mes_test::InfoLines;
using mes_test::kPi;
using A = CCadMesAngle;  // the row indexes

double Degrees(double dx, double dy) { return std::atan2(dy, dx) * 180 / kPi; }

class MesAngleTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCadMesAngle), "計測-角度\n角度"},
              Operation(RUNTIME_CLASS(CCadEventOperationESC), "オペレーション-キャンセル\nキャンセル")});
    // Two lines from the corner (20, 20), 30 degrees apart.
    Line(20, 20, 80, 20);
    Line(20, 20, 20 + 60 * std::cos(kPi / 6), 20 + 60 * std::sin(kPi / 6));
    // Two lines from the corner (120, 20).
    Line(120, 20, 180, 20);
    Line(120, 20, 150, 70);
    Paint();
  }
  CCadMesAngle* Start() { return MesTest::Start<CCadMesAngle>("CCadMesAngle"); }
};

TEST_F(MesAngleTest, AnglesBetweenTwoDirectionsAndOfThreePoints) {
  const double steep = Degrees(30, 50);
  struct Case {
    const char* name;
    int recognition;  // 0 two directions, 1 three points
    std::vector<DPoint> picks;
    double angle;
  };
  const Case cases[] = {
      {"two lines picked near their corner", 0, {{30, 20}, {20 + 10 * std::cos(kPi / 6), 25}}, 30},
      {"one line picked near its far end", 0, {{70, 20}, {20 + 10 * std::cos(kPi / 6), 25}}, 150},
      {"two directions from points", 0, {{120, 20}, {180, 20}, {120, 20}, {150, 70}}, steep},
      {"three points", 1, {{120, 20}, {180, 20}, {150, 70}}, steep},
      {"three points, the legs the other way round", 1, {{120, 20}, {150, 70}, {180, 20}}, steep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start(), nullptr);
    Choose(A::rowRecognition, c.recognition);
    EXPECT_EQ(ServerName(), c.recognition == 0 ? "CCadsvMesAngle" : "none");
    for (const DPoint& p : c.picks) Pick(p.x, p.y);
    EXPECT_NEAR(Value(A::rowAngle), c.angle, 1e-9);
    EXPECT_NEAR(Value(A::rowSupplement), 180 - c.angle, 1e-9);
    EXPECT_EQ(cmd_->GetOpIndex(), 0) << "the next measurement waits";
    M()->TerminateAll();
  }
}

TEST_F(MesAngleTest, TheRubberBandLeavesTheViewWhenTheCommandEnds) {
  const std::vector<COLORREF> drawing = Pixels();
  ASSERT_NE(Start(), nullptr);
  Choose(A::rowRecognition, 0);
  Pick(120, 20);  // the first direction's start
  Move(160, 60);
  const std::vector<COLORREF> shown = Pixels();
  EXPECT_NE(shown, drawing) << "the direction follows the pointer";
  Paint();
  EXPECT_EQ(Pixels(), shown) << "a redraw shows it again";
  Move(150, 80);
  while (M()->GetActiveCommand() != nullptr) ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(Pixels(), drawing) << "nothing is left over the drawing";
}

TEST(MesAngleBetween, TheAngleOfTwoDirectionsLiesBetween0And180) {
  const double cases[][3] = {{0, 30, 30},   {30, 0, 30},    {-170, 170, 20}, {10, 350, 20},
                             {0, 180, 180}, {90, -90, 180}, {45, 45, 0},     {0, 720, 0}};
  for (const auto& c : cases) EXPECT_NEAR(CCadMesAngle::Between(c[0], c[1]), c[2], 1e-12) << c[0] << " " << c[1];
}

TEST_F(MesAngleTest, ResultLinesCarryTheAngleAndItsSupplement) {
  ASSERT_NE(Start(), nullptr);
  Rows()->SetItemCheck(A::rowSupplement, 1, 0);
  Choose(A::rowRecognition, 1);
  TakeInfo();
  for (const DPoint& p : {DPoint{120, 20}, DPoint{180, 20}, DPoint{150, 70}}) Pick(p.x, p.y);
  const InfoLines lines = TakeInfo();
  ASSERT_EQ(lines.size(), 1u);
  CString angle, supplement;
  const double a = Degrees(30, 50);
  roDlgDtoStr(a, &angle);
  roDlgDtoStr(180 - a, &supplement);
  EXPECT_EQ(lines[0].first, std::string(" 角度： ") + angle.GetString() + "° 補角： " + supplement.GetString() + "°\n");
}

TEST_F(MesAngleTest, ASecondPointOnTheVertexIsRefused) {
  ASSERT_NE(Start(), nullptr);
  Choose(A::rowRecognition, 1);
  Pick(120, 20);
  TakeStatus();
  Pick(120, 20);
  EXPECT_TRUE(Said("頂点と同じ点では角度を計測できません。"));
  EXPECT_EQ(cmd_->GetOpIndex(), 1);
  EXPECT_TRUE(Rows()->IsEmptyValue(A::rowAngle));
  Pick(180, 20);
  Pick(150, 70);
  EXPECT_NEAR(Value(A::rowAngle), Degrees(30, 50), 1e-9);
}

TEST_F(MesAngleTest, StepsGoBackAndEscEnds) {
  ASSERT_NE(Start(), nullptr);
  Choose(A::rowRecognition, 1);
  Pick(120, 20);
  Pick(180, 20);
  EXPECT_EQ(cmd_->GetOpIndex(), 2);
  Steer(eventOperationBack);
  EXPECT_EQ(cmd_->GetOpIndex(), 1);
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(cmd_->GetOpIndex(), 0) << "Esc after the vertex starts again";
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(MesAngleTest, EscAtTheFirstDirectionEnds) {
  ASSERT_NE(Start(), nullptr);
  ASSERT_EQ(ServerName(), "CCadsvMesAngle");
  TakeInfo();
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(TakeInfo(), (InfoLines{{"< 角度 終了 >\n", 1}}));
}

}  // namespace mes_angle_test
