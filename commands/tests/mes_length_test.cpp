// Tests commands/view/CadMesLength.cpp and commands/view/RoElemArrayPattern.cpp.
// The length measurement launched by name on one small drawing (a 20 x 10
// rectangle, a line of 30 and a quarter arc of radius 10) in a headless view,
// driven by clicks and by the operation events that the steering keys send:
// chain and single recognition, the unit table and the unit in use, the total
// with + and -, the shape text, the framed information lines and the
// clipboard text. Also the shape names and size texts on their own.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MesTestKit.h"
#include "base/roCharWidth.h"
#include "command/RoCadsvMes.h"
#include "command/RoCadsvSchLoop.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItem.h"
#include "settings/RoUserProperty.h"
#include "ui/uiclipboard.h"
#include "view/CadMesLength.h"
#include "view/RoElemArrayPattern.h"
#include "win/codepage.h"
#include "win/winglobal.h"

namespace mes_length_test {

using mes_test::ClipboardText;
using mes_test::InfoApp;
using mes_test::InfoLines;
using mes_test::kPi;
using mes_test::SetClipboardText;

class MesLengthTest : public mes_test::MesTest {
 protected:
  void SetUp() override {
    MesTest::SetUp();
    Register({{RUNTIME_CLASS(CCadMesLength), "計測-長さ\n長さ"}});
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
    rect_[0] = Line(10, 10, 30, 10);
    rect_[1] = Line(30, 10, 30, 20);
    rect_[2] = Line(30, 20, 10, 20);
    rect_[3] = Line(10, 20, 10, 10);
    line_ = Line(50, 60, 80, 60);
    arc_ = Arc(120, 40, 10, 0, 90);
    Paint();
  }

  CCadMesLength* Start() { return length_ = MesTest::Start<CCadMesLength>("CCadMesLength"); }
  // Chain recognition (0) or single recognition (1), as the pane sets it.
  void Recognition(int mode) { Choose(CCadMesLength::rowRecognition, mode); }
  // Picks the rectangle in chain recognition and fixes the loop.
  void MeasureRectangle() {
    Pick(20, 10);
    Steer(eventOperationFixed);
  }

  DWORD rect_[4] = {};
  DWORD line_ = 0, arc_ = 0;
  CCadMesLength* length_ = nullptr;
};

// ---- Shapes

TEST(MesLengthPattern, NamesOfShapeCodes) {
  const std::pair<int, const char*> cases[] = {
      {1, "円"},         {2, "弓形"},       {4, "角丸形"},          {30, "三角形"},
      {34, "直角二等辺三角形"}, {41, "正方形"},   {42, "長方形"},        {45, "台形"},
      {101, "正十角形"},  {110, "11角形"},   {121, "正12角形"},      {250, "25角形"},
      {0, ""},            {5, ""},           {35, ""},              {102, ""},
      {115, ""},          {-10, ""},
  };
  for (const auto& [code, name] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(std::string(CRoElemArrayPattern::GetPatternName(code).GetString()), name);
  }
}

TEST(MesLengthPattern, SizeTextsOfShapeCodes) {
  struct Case {
    int code;
    double a, b;
    const char* text;
  };
  const Case cases[] = {
      {1, 5, 0, "R5"},          {3, 2.5, 0, "R2.5"},      {4, 14, 4, "14×4"},       {4, 3, 0, "R3"},
      {4, 0, 4, ""},            {31, 6, 0, "6"},          {41, 3, 3, "3"},          {61, 2.5, 9, "2.5"},
      {32, 4, 3, "4, 3"},       {34, 5, 5, "5, 5"},       {42, 20, 10, "20×10"},    {44, 6, 0, "6"},
      {43, 5, 5, "5"},          {40, 0, 0, ""},           {45, -1, 2, ""},          {30, 7, 5, ""},
      {33, 1, 1, ""},           {0, 1, 1, ""},            {50, 1, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    CString text = "old";
    EXPECT_EQ(CRoElemArrayPattern::GetPatternSizeString(c.code, c.a, c.b, &text), c.text[0] != 0 ? 1 : 0);
    EXPECT_EQ(std::string(text.GetString()), c.text);
  }
}

TEST(MesLengthPattern, ShapeTextOfAChainAndCreationByName) {
  CRoElemArray rect;
  const DPoint p[] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
  for (int i = 0; i < 4; ++i) {
    const DtLine l{p[i], p[(i + 1) % 4]};
    rect.AddElem(CRoElem(&l), 0);
  }
  EXPECT_EQ(std::string(CRoElemArrayPattern::GetShapeString(rect, 1.0).GetString()), "長方形 (20×10)");
  EXPECT_EQ(std::string(CRoElemArrayPattern::GetShapeString(rect, 0.1).GetString()), "長方形 (2×1)");
  CRoElemArray open;
  const DtLine l{{0, 0}, {30, 0}};
  open.AddElem(CRoElem(&l), 0);
  EXPECT_EQ(std::string(CRoElemArrayPattern::GetShapeString(open, 1.0).GetString()), "");

  CObject* made = CRuntimeClass::CreateObject("CRoElemArrayPattern");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CRoElemArray)));
  delete made;
}

// ---- Units

TEST(MesLengthUnits, ImperialScalesFollowTheInchOfInchDrawings) {
  const double scales[CCadMesLength::kUnitCount] = {
      1,        10, 1000, 1000000, 25.39998628, 304.79983536, 914.39950608, 1609343.1307008, 303.0303030303,
      1818.1818181818, 3927267.0148843};
  const CCadMesLength::Unit* units = CCadMesLength::GetUnitTable();
  double inch = 0;
  ASSERT_EQ(roGetUnit(3, &inch, nullptr, nullptr), 1);
  EXPECT_DOUBLE_EQ(units[4].scale, inch) << "the drawings' own inch";
  EXPECT_DOUBLE_EQ(units[5].scale, 12 * inch);
  EXPECT_DOUBLE_EQ(units[6].scale, 36 * inch);
  EXPECT_DOUBLE_EQ(units[7].scale, 63360 * inch);
  for (int i = 0; i < CCadMesLength::kUnitCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_DOUBLE_EQ(units[i].scale, scales[i]);
    EXPECT_EQ(units[i].nameID, 14839u + i);
  }
  EXPECT_EQ(units[CCadMesLength::kUnitCount].scale, 0.0) << "the end mark";
}

TEST_F(MesLengthTest, TheDrawingsUnitIsPreselectedAndConvertsTheResult) {
  struct Case {
    double drawingUnit;
    int selected;
    const char* name;
    double length;  // of the rectangle's 60 drawing units
  };
  const Case cases[] = {
      {1, 0, "ミリメートル", 60},
      {25.39998628, 4, "インチ", 60},  // an inch drawing: 60 inches read 60
      {25.4, 4, "インチ", 60.0000324},  // the exact inch is still an inch
      {1000, 2, "メートル", 60},
      {7, 0, "ミリメートル", 420},  // none of the table's: millimetres
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawingUnit);
    fig_->GetFigInt()->SetUnit(c.drawingUnit, 0, nullptr);
    ASSERT_NE(Start(), nullptr);
    int selected = -1;
    Rows()->GetValue(CCadMesLength::rowUnit, &selected);
    EXPECT_EQ(selected, c.selected);
    CString name;
    Rows()->GetData(CCadMesLength::rowUnit)->GetListString(selected, &name);
    EXPECT_EQ(std::string(name.GetString()), c.name);
    MeasureRectangle();
    EXPECT_NEAR(Value(CCadMesLength::rowLength), c.length, 1e-7);
    M()->TerminateAll();
  }
}

TEST_F(MesLengthTest, AUnitRowHoldingNoEntryOfTheTableMeasuresInMillimetres) {
  ASSERT_NE(Start(), nullptr);
  Rows()->SetItemCheck(CCadMesLength::rowUnit, 1, 0);
  for (int damaged : {-1, CCadMesLength::kUnitCount, 1000}) {
    SCOPED_TRACE(damaged);
    Rows()->SetValue(CCadMesLength::rowUnit, damaged);
    TakeInfo();
    MeasureRectangle();
    EXPECT_NEAR(Value(CCadMesLength::rowLength), 60, 1e-9);
    ASSERT_EQ(TakeInfo().size(), 1u);
  }
  EXPECT_NEAR(Value(CCadMesLength::rowTotal), 180, 1e-9);
}

TEST_F(MesLengthTest, StoredRowsComeBackButLengthTotalAndOperatorStartAfresh) {
  roGetUserProperty()->CmdPropExitSave(1);
  ASSERT_NE(Start(), nullptr);
  Rows()->SetValue(CCadMesLength::rowUnit, 1);
  Rows()->SetValue(CCadMesLength::rowOperator, 1);
  Recognition(1);
  Pick(65, 60);
  M()->TerminateAll();
  ASSERT_NE(Start(), nullptr);
  int unit = -1, op = -1, recognition = -1;
  Rows()->GetValue(CCadMesLength::rowUnit, &unit);
  Rows()->GetValue(CCadMesLength::rowOperator, &op);
  Rows()->GetValue(CCadMesLength::rowRecognition, &recognition);
  EXPECT_EQ(unit, 1);
  EXPECT_EQ(op, 0) << "\"+\" again";
  EXPECT_EQ(recognition, 1);
  EXPECT_TRUE(Rows()->IsEmptyValue(CCadMesLength::rowLength));
  EXPECT_TRUE(Rows()->IsEmptyValue(CCadMesLength::rowTotal));
  EXPECT_EQ(ServerName(), "CCadsvMesLength");
  Pick(65, 60);
  EXPECT_NEAR(Value(CCadMesLength::rowTotal), 3, 1e-12) << "30 mm in centimetres, added to an empty total";
}

// ---- Chain and single recognition

using L = CCadMesLength;  // the row indexes

TEST_F(MesLengthTest, ChainRecognitionMeasuresTheTracedLoopAndStartsAgain) {
  ASSERT_NE(Start(), nullptr);
  EXPECT_EQ(ServerName(), "CCadsvSchLoop");
  EXPECT_EQ(cmd_->GetServerID(), CCadMesLength::idSchLoop);
  MeasureRectangle();
  EXPECT_NEAR(Value(L::rowLength), 60, 1e-9);
  EXPECT_EQ(Row(L::rowShape), "長方形 (20×10)");
  EXPECT_NEAR(Value(L::rowTotal), 60, 1e-9);
  EXPECT_EQ(ServerName(), "CCadsvSchLoop") << "the next measurement waits";
  EXPECT_EQ(cmd_->GetOpIndex(), 0);
}

TEST_F(MesLengthTest, SingleRecognitionMeasuresAnElementOrTwoPoints) {
  struct Case {
    const char* name;
    std::vector<DPoint> clicks;
    double length;
    const char* shape;
  };
  const double c45 = 10 * std::cos(kPi / 4);
  const Case cases[] = {
      {"line", {{65, 60}}, 30, ""},
      {"quarter arc", {{120 + c45, 40 + c45}}, 5 * kPi, ""},
      {"two corners", {{10, 10}, {30, 20}}, std::sqrt(500.0), ""},
      {"side of the rectangle", {{20, 20}}, 20, ""},
  };
  ASSERT_NE(Start(), nullptr);
  Recognition(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(ServerName(), "CCadsvMesLength");
    EXPECT_EQ(cmd_->GetServerID(), CCadMesLength::idMesLength);
    for (const DPoint& p : c.clicks) Pick(p.x, p.y);
    EXPECT_NEAR(Value(L::rowLength), c.length, 1e-9);
    EXPECT_EQ(Row(L::rowShape), c.shape);
  }
  EXPECT_NEAR(Value(L::rowTotal), 30 + 5 * kPi + std::sqrt(500.0) + 20, 1e-9);
  EXPECT_EQ(cmd_->GetOpIndex(), 1);
  Recognition(0);
  EXPECT_EQ(ServerName(), "CCadsvSchLoop");
}

TEST_F(MesLengthTest, TheTotalAddsOrSubtractsAndRestartsWhenEmptied) {
  ASSERT_NE(Start(), nullptr);
  std::vector<double> totals;
  auto measure = [&] {
    MeasureRectangle();
    totals.push_back(Value(L::rowTotal));
  };
  measure();
  measure();
  Rows()->SetValue(L::rowOperator, 1);  // "-"
  measure();
  Rows()->DeleteValue(L::rowTotal);
  measure();
  EXPECT_EQ(totals, (std::vector<double>{60, 120, 60, -60}));
}

TEST_F(MesLengthTest, ChangingTheUnitClearsLengthAndTotalAndStartsAgain) {
  ASSERT_NE(Start(), nullptr);
  MeasureRectangle();
  Recognition(1);
  Rows()->SetValue(L::rowUnit, 1);  // centimetres
  RoPropertyEvent ev{L::rowUnit, Rows()->GetData(L::rowUnit), nullptr, 0, 0};
  EXPECT_EQ(cmd_->OnPropertyEvent(PE_UPDATEVALUE, &ev), 1);
  EXPECT_TRUE(Rows()->IsEmptyValue(L::rowLength));
  EXPECT_TRUE(Rows()->IsEmptyValue(L::rowTotal));
  EXPECT_EQ(length_->GetTotal(), 0.0);
  EXPECT_EQ(ServerName(), "CCadsvMesLength") << "operation 0 passes on to the chosen single recognition";
  Pick(65, 60);
  EXPECT_NEAR(Value(L::rowLength), 3, 1e-12);
  EXPECT_NEAR(Value(L::rowTotal), 3, 1e-12);
}

// ---- Information lines and clipboard

TEST_F(MesLengthTest, ResultLinesFollowTheCheckedRowsInsideTheFrame) {
  struct Case {
    int length, unit, total, shape;  // check boxes
    const char* line;                // "" writes none
  };
  const Case cases[] = {
      {1, 0, 0, 0, " 長さ： 60 \n"},
      {1, 1, 0, 0, " 長さ： 60 ミリメートル\n"},
      {0, 0, 1, 0, " 合計長さ: 60 \n"},
      {0, 0, 0, 1, " 形状： 長方形 (20×10)\n"},
      {1, 1, 1, 1, " 長さ： 60 ミリメートル 合計長さ: 60 ミリメートル 形状： 長方形 (20×10)\n"},
      {0, 1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_NE(Start(), nullptr);
    const int checks[][2] = {
        {L::rowLength, c.length}, {L::rowUnit, c.unit}, {L::rowTotal, c.total}, {L::rowShape, c.shape}};
    for (const auto& [row, on] : checks) Rows()->SetItemCheck(row, on, 0);
    MeasureRectangle();
    M()->TerminateAll();
    InfoLines want = {{"\n< 長さ 開始 >\n", 1}};
    if (c.line[0] != 0) want.emplace_back(c.line, 0);
    want.emplace_back("< 長さ 終了 >\n", 1);
    EXPECT_EQ(TakeInfo(), want);
  }
}

TEST_F(MesLengthTest, TheClipboardTakesTheBareValueOnlyWhenAsked) {
  SetClipboardText("before");
  ASSERT_NE(Start(), nullptr);
  Rows()->SetItemCheck(L::rowUnit, 1, 0);
  MeasureRectangle();
  EXPECT_EQ(ClipboardText(), "before") << "copying is off";
  Rows()->SetValue(L::rowCopy, 1);
  MeasureRectangle();
  EXPECT_EQ(ClipboardText(), "60") << "no unit name";
  // A clipboard held open elsewhere skips the copy and loses nothing.
  std::thread holder;
  std::atomic<int> stage{0};
  holder = std::thread([&] {
    OpenClipboard(nullptr);
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    CloseClipboard();
  });
  while (stage != 1) std::this_thread::yield();
  Pick(20, 10);
  Steer(eventOperationFixed);
  EXPECT_NEAR(Value(L::rowTotal), 180, 1e-9);
  stage = 2;
  holder.join();
  EXPECT_EQ(ClipboardText(), "60");
}

// ---- Steering

TEST_F(MesLengthTest, TheSteeringEventsRestartStepBackOrEnd) {
  struct Case {
    const char* name;
    int recognition;
    int event;
    const char* server;  // the running server afterwards, "ended" when the command ended
  };
  const Case cases[] = {
      {"back at the length server's first step", 1, eventOperationBack, "CCadsvMesLength"},
      {"restart of the length server", 1, eventOperationRestart, "CCadsvMesLength"},
      {"cancel at the length server", 1, eventOperationCancel, "ended"},
      {"cancel at the loop search", 0, eventOperationCancel, "ended"},
      {"fixed without a loop", 0, eventOperationFixed, "CCadsvSchLoop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(Start(), nullptr);
    Recognition(c.recognition);
    TakeInfo();
    Steer(c.event);
    if (std::string(c.server) == "ended") {
      EXPECT_EQ(M()->GetActiveCommand(), nullptr);
      EXPECT_EQ(TakeInfo(), (InfoLines{{"< 長さ 終了 >\n", 1}}));
    } else {
      ASSERT_EQ(M()->GetActiveCommand(), cmd_);
      EXPECT_EQ(ServerName(), c.server);
      EXPECT_EQ(cmd_->GetOpIndex(), c.recognition);
      M()->TerminateAll();
    }
  }
}

TEST_F(MesLengthTest, TheActiveLayerStyleMovesToTheNextDrawingAndIsKeptWhenOneCloses) {
  roGetUserProperty()->CurLayer(1);
  roGetFigManager()->Add(nullptr, -1);
  CRoFig* other = roGetFigManager()->GetAt(1);
  const int saved = CRoLayerCtrl::m_gActiveStyle;
  ASSERT_NE(Start(), nullptr);
  struct Case {
    const char* name;
    CRoFig* next;
    int ownAfter, nextAfter;
  };
  const Case cases[] = {{"its own drawing again", fig_, 3, 3}, {"another drawing", other, 0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fig_->GetLayerCtrl()->SetActiveStyle(3);
    other->GetLayerCtrl()->SetActiveStyle(0);
    brask::ScopedToken token(c.next, kTokenKindFig);
    cmd_->OnCadEvent(eventPreChangeFigure, token.get());
    EXPECT_EQ(fig_->GetLayerCtrl()->GetActiveStyle(), c.ownAfter);
    EXPECT_EQ(c.next->GetLayerCtrl()->GetActiveStyle(), c.nextAfter);
    EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, 3);
  }
  fig_->GetLayerCtrl()->SetActiveStyle(2);
  CRoLayerCtrl::m_gActiveStyle = 0;
  {
    brask::ScopedToken token(fig_, kTokenKindFig);
    cmd_->OnCadEvent(eventCloseFigure, token.get());
  }
  EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, 2);
  CRoLayerCtrl::m_gActiveStyle = saved;
}

// ---- The closing note's demonstration

TEST_F(MesLengthTest, DemonstrationPrintsItsInformationLines) {
  ASSERT_NE(Start(), nullptr);
  for (int row : {L::rowLength, L::rowUnit, L::rowTotal, L::rowShape}) Rows()->SetItemCheck(row, 1, 0);
  MeasureRectangle();
  Recognition(1);
  Pick(65, 60);
  Rows()->SetValue(L::rowOperator, 1);
  Pick(120 + 10 * std::cos(kPi / 4), 40 + 10 * std::sin(kPi / 4));
  M()->TerminateAll();
  const InfoLines lines = TakeInfo();
  ASSERT_EQ(lines.size(), 5u);
  std::string shown;
  for (const auto& [text, kind] : lines) shown += brask::Cp932ToUtf8(text);
  std::cout << shown;
  EXPECT_EQ(lines[3].first, " 長さ： 15.708 ミリメートル 合計長さ: 74.292 ミリメートル 形状： \n");
}

}  // namespace mes_length_test
