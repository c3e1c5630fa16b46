// Tests commands/view/CadMesDist.cpp and the shared part of the measurements
// (commands/view/CadMesCommand.cpp). The distance measurement on two
// parallel lines and a circle in a headless view: point to point, element to
// element, point and line to circle, each against the geometry computed
// here; the x and y parts, the direction, the unit, the running total, the
// information lines, the clipboard, a confirmation before the second input
// and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MesTestKit.h"
#include "RoCadEventOperation.h"
#include "view/CadMesDist.h"

namespace mes_dist_test {

using mes_test::InfoLines;
using D = CCadMesDist;  // the row indexes

class MesDistTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCadMesDist), "計測-距離\n距離"},
              Operation(RUNTIME_CLASS(CCadEventOperationESC), "オペレーション-キャンセル\nキャンセル")});
    Line(20, 10, 80, 10);      // A
    Line(20, 40, 80, 40);      // B, parallel to A
    Arc(150, 50, 20, 0, 360);  // C
    Paint();
  }
  CCadMesDist* Start() { return MesTest::Start<CCadMesDist>("CCadMesDist"); }
};

TEST_F(MesDistTest, DistancesBetweenPointsAndElementsAreTheShortestConnections) {
  struct Case {
    const char* name;
    std::vector<DPoint> picks;
    double distance;
    double dx, dy;  // of the connection from the first pick to the second
  };
  const Case cases[] = {
      {"end point to end point", {{20, 10}, {80, 40}}, std::hypot(60.0, 30.0), 60, 30},
      {"line to the parallel line", {{50, 10}, {50, 40}}, 30, 0, 30},
      {"end point to circle", {{80, 40}, {150, 30}}, std::hypot(70.0, 10.0) - 20, 0, 0},
      {"line to circle", {{50, 10}, {170, 50}}, std::hypot(70.0, 40.0) - 20, 0, 0},
  };
  ASSERT_NE(Start(), nullptr);
  double total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ServerName(), "CCadsvMesDistLine");
    for (const DPoint& p : c.picks) Pick(p.x, p.y);
    EXPECT_NEAR(Value(D::rowDistance), c.distance, 1e-9);
    const double dx = Value(D::rowDx), dy = Value(D::rowDy);
    EXPECT_NEAR(std::hypot(dx, dy), c.distance, 1e-9);
    if (c.dx != 0 || c.dy != 0) {
      EXPECT_NEAR(dx, c.dx, 1e-9);
      EXPECT_NEAR(dy, c.dy, 1e-9);
    }
    double direction = std::atan2(dy, dx) * 180 / mes_test::kPi;
    if (direction < 0) direction += 360;
    EXPECT_NEAR(Value(D::rowAngle), direction, 1e-9);
    total += c.distance;
    EXPECT_NEAR(Value(D::rowTotal), total, 1e-9);
    EXPECT_EQ(ServerName(), "CCadsvMesDistLine") << "the next measurement waits";
  }
}

TEST_F(MesDistTest, ADirectionFollowsTheOrderOfThePicks) {
  ASSERT_NE(Start(), nullptr);
  Pick(80, 40);
  Pick(20, 10);
  EXPECT_NEAR(Value(D::rowDx), -60, 1e-9);
  EXPECT_NEAR(Value(D::rowDy), -30, 1e-9);
  EXPECT_NEAR(Value(D::rowAngle), 180 + std::atan2(30.0, 60.0) * 180 / mes_test::kPi, 1e-9);
}

TEST_F(MesDistTest, TheUnitConvertsAndTheOperatorSubtracts) {
  ASSERT_NE(Start(), nullptr);
  Rows()->SetValue(D::rowUnit, 1);  // centimetres
  RoPropertyEvent ev{D::rowUnit, Rows()->GetData(D::rowUnit), nullptr, 0, 0};
  cmd_->OnPropertyEvent(PE_UPDATEVALUE, &ev);
  Pick(50, 10);
  Pick(50, 40);
  EXPECT_NEAR(Value(D::rowDistance), 3, 1e-12);
  Rows()->SetValue(D::rowOperator, 1);
  Pick(20, 10);
  Pick(80, 10);
  EXPECT_NEAR(Value(D::rowDistance), 6, 1e-12);
  EXPECT_NEAR(Value(D::rowTotal), -3, 1e-12);
}

TEST_F(MesDistTest, ResultLinesFollowTheCheckedRows) {
  ASSERT_NE(Start(), nullptr);
  for (int row : {D::rowDistance, D::rowDx, D::rowDy, D::rowAngle, D::rowUnit, D::rowTotal})
    Rows()->SetItemCheck(row, 1, 0);
  TakeInfo();
  Pick(20, 10);
  Pick(80, 10);
  EXPECT_EQ(TakeInfo(),
            (InfoLines{{" 距離： 60 ミリメートル ΔX： 60 ミリメートル ΔY： 0 ミリメートル 角度： 0° 合計距離: 60 "
                        "ミリメートル\n",
                        0}}));
  for (int row : {D::rowDx, D::rowDy, D::rowAngle, D::rowUnit, D::rowTotal}) Rows()->SetItemCheck(row, 0, 0);
  Pick(20, 40);
  Pick(20, 10);
  EXPECT_EQ(TakeInfo(), (InfoLines{{" 距離： 30 \n", 0}}));
}

TEST_F(MesDistTest, TheClipboardTakesTheDistanceWhenAsked) {
  mes_test::SetClipboardText("before");
  ASSERT_NE(Start(), nullptr);
  Pick(20, 10);
  Pick(80, 10);
  EXPECT_EQ(mes_test::ClipboardText(), "before");
  Rows()->SetValue(D::rowCopy, 1);
  Pick(20, 10);
  Pick(20, 40);
  EXPECT_EQ(mes_test::ClipboardText(), "30");
}

TEST_F(MesDistTest, ConfirmingBeforeTheSecondInputIsRefusedAndTheFirstIsKept) {
  ASSERT_NE(Start(), nullptr);
  Pick(50, 10);
  TakeStatus();
  TakeInfo();
  Steer(eventOperationFixed);
  EXPECT_TRUE(Said("2つ目の要素／座標を指定して下さい。"));
  EXPECT_TRUE(Rows()->IsEmptyValue(D::rowDistance));
  EXPECT_TRUE(TakeInfo().empty());
  ASSERT_EQ(ServerName(), "CCadsvMesDistLine");
  EXPECT_EQ(Running()->GetOpIndex(), 1) << "the first element is kept";
  Pick(50, 40);
  EXPECT_NEAR(Value(D::rowDistance), 30, 1e-9);
}

TEST_F(MesDistTest, EscRestartsASecondInputAndEndsAtTheFirst) {
  ASSERT_NE(Start(), nullptr);
  Pick(50, 10);
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  ASSERT_EQ(M()->GetActiveCommand(), cmd_);
  ASSERT_EQ(ServerName(), "CCadsvMesDistLine");
  EXPECT_EQ(Running()->GetOpIndex(), 0);
  TakeInfo();
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(TakeInfo(), (InfoLines{{"< 距離 終了 >\n", 1}}));
}

TEST_F(MesDistTest, TheConnectionLineLeavesTheViewWhenTheCommandEnds) {
  const std::vector<COLORREF> drawing = Pixels();
  struct Case {
    const char* name;
    bool measured;  // ended after a measurement, else while the line follows the pointer
  };
  for (const Case c : {Case{"after a measurement", true}, Case{"during the second input", false}}) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start(), nullptr);
    Pick(50, 10);
    Move(120, 60);
    const std::vector<COLORREF> shown = Pixels();
    EXPECT_NE(shown, drawing) << "the connection line follows the pointer";
    Paint();
    EXPECT_EQ(Pixels(), shown) << "a redraw shows it again";
    if (c.measured) {
      Pick(50, 40);
      EXPECT_NEAR(Value(D::rowDistance), 30, 1e-9);
    }
    Move(100, 70);
    while (M()->GetActiveCommand() != nullptr) ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
    EXPECT_EQ(Pixels(), drawing) << "nothing is left over the drawing";
  }
}

}  // namespace mes_dist_test
