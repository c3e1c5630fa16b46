// Tests commands/view/CadMesArea.cpp. The area measurement in a headless
// view on a 100 x 80 rectangle with two round holes of radius 10, a 40 x 40
// square: a click inside a region (the holes taken away),
// inside a hole and a traced closed chain, each against
// the area and perimeter computed here; the shape, the unit (squared for the
// area), the running total with + and -, the information lines and Esc.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MesTestKit.h"
#include "RoCadEventOperation.h"
#include "command/RoCadsvSchLoop.h"
#include "view/CadMesArea.h"

namespace mes_area_test {

using mes_test::InfoLines;
using mes_test::kPi;
using R = CCadMesArea;  // the row indexes

constexpr double kRectW = 100, kRectH = 80, kR = 10;

class MesAreaTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCadMesArea), "計測-面積\n面積"},
              Operation(RUNTIME_CLASS(CCadEventOperationESC), "オペレーション-キャンセル\nキャンセル")});
    // Tips and elements only: a click near a hole's centre is no centre point.
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
    Line(20, 10, 120, 10);
    Line(120, 10, 120, 90);
    Line(120, 90, 20, 90);
    Line(20, 90, 20, 10);
    Arc(50, 50, kR, 0, 360);
    Arc(90, 50, kR, 0, 360);
    Line(140, 10, 180, 10);
    Line(180, 10, 180, 50);
    Line(180, 50, 140, 50);
    Line(140, 50, 140, 10);
    Paint();
  }
  CCadMesArea* Start() { return MesTest::Start<CCadMesArea>("CCadMesArea"); }
};

TEST_F(MesAreaTest, RegionsAndChainsGiveTheirAreaPerimeterAndShape) {
  struct Case {
    const char* name;
    int recognition;  // 0 a click inside a region, 1 a traced chain
    DPoint pick;
    double area, perimeter;
    int islands;
    const char* shape;
  };
  const Case cases[] = {
      {"rectangle with two holes",
       0,
       {70, 20},
       kRectW * kRectH - 2 * kPi * kR * kR,
       2 * (kRectW + kRectH) + 2 * 2 * kPi * kR,
       2,
       "長方形 (100×80)"},
      {"inside a hole", 0, {50, 45}, kPi * kR * kR, 2 * kPi * kR, 0, "円 (R10)"},
      {"square", 0, {160, 30}, 1600, 160, 0, "正方形 (40)"},
      {"rectangle traced as a chain", 1, {70, 10}, kRectW * kRectH, 2 * (kRectW + kRectH), 0, "長方形 (100×80)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start(), nullptr);
    Choose(R::rowRecognition, c.recognition);
    ASSERT_EQ(ServerName(), "CCadsvSchLoop");
    Pick(c.pick.x, c.pick.y);
    if (Rows()->IsEmptyValue(R::rowArea)) Steer(eventOperationFixed);
    EXPECT_NEAR(Value(R::rowArea), c.area, 1e-6);
    EXPECT_NEAR(Value(R::rowPerimeter), c.perimeter, 1e-6);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CCadMesArea, cmd_)->GetRegion().islands, c.islands);
    EXPECT_EQ(Row(R::rowShape), c.shape);
    EXPECT_EQ(ServerName(), "CCadsvSchLoop") << "the next measurement waits";
    M()->TerminateAll();
  }
}

TEST_F(MesAreaTest, TheAreaIsInTheSquareOfTheUnitAndTheTotalAddsOrSubtracts) {
  ASSERT_NE(Start(), nullptr);
  Rows()->SetValue(R::rowUnit, 1);  // centimetres
  RoPropertyEvent ev{R::rowUnit, Rows()->GetData(R::rowUnit), nullptr, 0, 0};
  cmd_->OnPropertyEvent(PE_UPDATEVALUE, &ev);
  for (int row : {R::rowArea, R::rowPerimeter, R::rowUnit, R::rowTotal}) Rows()->SetItemCheck(row, 1, 0);
  TakeInfo();
  Pick(160, 30);
  EXPECT_NEAR(Value(R::rowArea), 16, 1e-12);
  EXPECT_NEAR(Value(R::rowPerimeter), 16, 1e-12);
  EXPECT_EQ(
      TakeInfo(),
      (InfoLines{{" 面積： 16 平方センチメートル 周長： 16 センチメートル 合計面積: 16 平方センチメートル\n", 0}}));
  Rows()->SetValue(R::rowOperator, 1);
  Pick(50, 45);
  EXPECT_NEAR(Value(R::rowTotal), 16 - kPi, 1e-12);
}

TEST_F(MesAreaTest, AFixWithoutAClosedRegionIsRefused) {
  ASSERT_NE(Start(), nullptr);
  Choose(R::rowRecognition, 1);
  TakeStatus();
  TakeInfo();
  // The loop search reports its end with no closed loop fixed.
  cmd_->OnServerEvent(eventOperationFixed, 0);
  EXPECT_TRUE(Said("閉じた領域がありません。"));
  EXPECT_TRUE(Rows()->IsEmptyValue(R::rowArea));
  EXPECT_TRUE(TakeInfo().empty());
  EXPECT_EQ(ServerName(), "CCadsvSchLoop") << "the next measurement waits";
  Pick(70, 10);
  if (Rows()->IsEmptyValue(R::rowArea)) Steer(eventOperationFixed);
  EXPECT_NEAR(Value(R::rowArea), kRectW * kRectH, 1e-6);
}

TEST_F(MesAreaTest, EscEndsTheMeasurement) {
  ASSERT_NE(Start(), nullptr);
  TakeInfo();
  ASSERT_EQ(M()->Launch("CCadEventOperationESC", 0, 0), 1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  EXPECT_EQ(TakeInfo(), (InfoLines{{"< 面積 終了 >\n", 1}}));
}

}  // namespace mes_area_test
