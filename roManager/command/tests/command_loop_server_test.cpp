// Tests roManager/command/RoCadsvSchLoop.cpp.
// A launching command starts the loop search server with its own loop search
// on one fixture drawing (an outer square of four lines with a smaller square
// inside, and a lone square to the right) and drives it with picked elements,
// coordinates, menu items and operation events: loops built element by
// element, traced automatically, ended at an end point, found by a click
// inside, the outer outlines of a rectangle, and back, restart and cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>

#include "ServerTestKit.h"
#include "command/RoCadCommandServer.h"
#include "command/RoCadsvSchLoop.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoElemMask.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "search/RoSchLoop.h"
#include "search/RoSchLoopDtb.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "win/winhandle.h"

namespace loop_server_test {

using server_test::CmdLauncher;
using server_test::Log;

// A server run on top of the loop server that offers the automatic step for
// element input and notes the events it is given.
class StepOfferer : public CCadCommandServer {
  DECLARE_DYNCREATE(StepOfferer)

 public:
  int OnRun() override {
    SetOperation(static_cast<int>(opElement | opAutoGo), 0, 0);
    return 1;
  }
  int OnCadEvent(CadEvent event, long lValue) override {
    (void)lValue;
    Log().push_back("sub " + std::to_string(int(event)));
    return 1;
  }
};
IMPLEMENT_DYNCREATE(StepOfferer, CCadCommandServer)

class LoopServerTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadsvSchLoop), nullptr, ROCMD_SERVER_ID, 0, 0, "");
    Add(RUNTIME_CLASS(StepOfferer), nullptr, ROCMD_SERVER_ID, 0, 0, "");
    M()->InitCommand(0, module_, nullptr, nullptr);
    Square(10, 10, 40, outer_);
    Square(20, 20, 10, inner_);
    Square(120, 20, 20, lone_);
    launcher_ = Launch();
    ASSERT_NE(launcher_, nullptr);
  }
  void TearDown() override {
    M()->TerminateAll();
    for (auto& l : loops_) l.SetFig(nullptr);  // the stores close before the drawing goes
    ServerTest::TearDown();
  }
  void Square(double x, double y, double s, DWORD* sides) {
    sides[0] = Line(x, y, x + s, y);
    sides[1] = Line(x + s, y, x + s, y + s);
    sides[2] = Line(x + s, y + s, x, y + s);
    sides[3] = Line(x, y + s, x, y);
  }
  CadsvSchLoopParam& Block(DWORD condition, DWORD opMode) {
    CadsvSchLoopParam& p = blocks_.emplace_back();
    p.SchLoop = &loops_.emplace_back();
    p.SchLoop->SetFig(fig_);
    p.Condition = condition;
    p.OpMode = opMode;
    return p;
  }
  CCadsvSchLoop* Start(CadsvSchLoopParam& p) {
    token_ = std::make_unique<brask::ScopedToken>(&p, kTokenKindSchLoopParam);
    launcher_->LaunchServer(2, "CCadsvSchLoop", token_->get());
    Log().clear();
    return DYNAMIC_DOWNCAST(CCadsvSchLoop, launcher_->GetCommandServer());
  }
  void Coord(CCadsvSchLoop* s, double x, double y) {
    const DPoint p{x, y};
    s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
    s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_INPUT, &p, -1, -1);
    s->GetInputCoord()->SetInputType(1);
    s->OnCadEvent(eventInputCoord, 0);
  }
  void Pick(CCadsvSchLoop* s, DWORD elem, double x, double y) {
    const DPoint p{x, y};
    s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_CURSOR, &p, -1, -1);
    s->OnCadEventInputElement(0, p, std_, elem);
  }
  std::string Told() { return Log().empty() ? std::string() : Log().back(); }

  DWORD outer_[4] = {}, inner_[4] = {}, lone_[4] = {};
  CmdLauncher* launcher_ = nullptr;
  std::unique_ptr<brask::ScopedToken> token_;
  std::list<CRoSchLoop> loops_;
  std::list<CadsvSchLoopParam> blocks_;
};

TEST_F(LoopServerTest, AMissingOrUnknownBlockIsRefused) {
  EXPECT_EQ(launcher_->LaunchServer(2, "CCadsvSchLoop", 0), 0);
  CadsvSchLoopParam empty;
  brask::ScopedToken noLoop(&empty, kTokenKindSchLoopParam);
  EXPECT_EQ(launcher_->LaunchServer(2, "CCadsvSchLoop", noLoop.get()), 0);
  brask::ScopedToken wrong(&empty, kTokenKindSchPoint);
  EXPECT_EQ(launcher_->LaunchServer(2, "CCadsvSchLoop", wrong.get()), 0);
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
}

TEST_F(LoopServerTest, ElementByElementThenFixed) {
  CadsvSchLoopParam& p = Block(0, 0x1000);  // manual: one element a pick
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOpIndex(), 1);  // no start point asked for
  EXPECT_FALSE(s->IsOperationFixed()) << "nothing to fix yet";
  EXPECT_EQ(CString(s->GetStatusString()), CString("ループ要素を指定して下さい。"));
  Pick(s, lone_[0], 125, 20);
  EXPECT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 1);
  Pick(s, lone_[1], 140, 30);
  Pick(s, lone_[2], 130, 40);
  Pick(s, lone_[3], 120, 30);
  // The closed loop is fixed and the next one may start; fixing is offered
  // (the menu's and the tool bar's 確定 are enabled), as a fix now ends the search.
  EXPECT_EQ(p.SchLoop->GetCountFixedLoop(), 1);
  EXPECT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 0);
  EXPECT_TRUE(s->IsOperationFixed());
  s->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Told(), "server 4009");
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
  EXPECT_EQ(p.OpMode & 0x3000, 0x1000u) << "the switches go back to the block";
}

TEST_F(LoopServerTest, AutomaticTraceAndEndPoint) {
  CadsvSchLoopParam& p = Block(0x10, 0x2000);  // automatic, continuing
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsOperationFixed());
  Pick(s, lone_[0], 125, 20);
  EXPECT_EQ(p.SchLoop->GetCountFixedLoop(), 1) << "one pick traced and fixed the square";
  // Ready for the next loop, a fix would end the search: it is offered.
  EXPECT_TRUE(s->IsOperationFixed());

  // Manual again: two sides, then an end point on the second.
  CadsvSchLoopParam& q = Block(0x10, 0x1000);
  s = Start(q);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  Pick(s, outer_[1], 50, 30);
  s->OnSelectSubMenu(CCadsvSchLoop::idEndPoint);
  EXPECT_EQ(s->GetOpIndex(), 2);
  EXPECT_EQ(CString(s->GetStatusString()), CString("終了点を指定して下さい。"));
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(s->GetOpIndex(), 1);
}

// A click on nothing while the automatic step is offered is this server's
// automatic step (event 4012), also when a server running on top of it offers
// the step; with navigation off, or over an element, a click stays a click.
TEST_F(LoopServerTest, AClickOnNothingIsTheServersAutomaticStep) {
  const int navigation = roGetUserProperty()->IsNavigation();
  SetPointMode(Mode(SCHPOINT_ELEM));
  roGetUserProperty()->Navigation(1);
  CadsvSchLoopParam& p = Block(0x10, 0x1000);  // manual: one step a click
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  CRoSchLoopDtb* loop = p.SchLoop->GetSchLoopDtb();
  ASSERT_EQ(loop->GetCount(), 1);
  ASSERT_TRUE(s->IsOperationAutoGo());
  Move(100, 80);  // over nothing
  Log().clear();
  Click(100, 80);
  EXPECT_EQ(loop->GetCount(), 2) << "the step took the side ahead";
  for (const std::string& line : Log()) EXPECT_EQ(line.rfind("4012", 0), std::string::npos) << line;
  EXPECT_EQ(launcher_->GetCommandServer(), s);
  EXPECT_EQ(s->GetOpIndex(), 1);

  // A server on top that offers the step: the step is still the loop's.
  ASSERT_TRUE(s->LaunchServer(0, "StepOfferer", 0));
  ASSERT_NE(DYNAMIC_DOWNCAST(StepOfferer, s->GetCommandServer()), nullptr);
  Log().clear();
  EXPECT_EQ(s->OnLButtonDown(wnd_.get(), MK_LBUTTON, Pix(100, 80)), 0);
  EXPECT_EQ(loop->GetCount(), 3);
  for (const std::string& line : Log()) EXPECT_EQ(line, std::string()) << "nothing for the server on top";
  s->GetCommandServer()->DoExit();

  // Navigation off: the click searches for itself and gives no step.
  roGetUserProperty()->Navigation(0);
  Click(100, 80);
  EXPECT_EQ(loop->GetCount(), 3);
  roGetUserProperty()->Navigation(navigation);
}

// With a start point on an element's end, that element is taken as the first
// one only when the display mask and the element filter pass it.
TEST_F(LoopServerTest, AStartPointTakesTheElementAtItOnlyWhenTheFilterPassesIt) {
  SetPointMode(Mode(SCHPOINT_TIP));
  const struct {
    const char* name;
    bool filtered;
  } cases[] = {{"passed", false}, {"left out by the filter", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemMask filter;
    filter.SetBitAllOn(1);
    if (c.filtered) filter.SetPenOFF(1, 0);
    CadsvSchLoopParam& p = Block(0x1 | 0x2, 0);  // start point, then the element at it
    p.ElemFilter = &filter;
    CCadsvSchLoop* s = Start(p);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetOpIndex(), 0);
    Move(120.3, 20.3);  // the lone square's corner
    Coord(s, 120, 20);
    const bool taken = p.SchLoop->GetSchLoopDtb()->GetCount() > 1 || p.SchLoop->GetCountFixedLoop() > 0;
    EXPECT_EQ(taken, !c.filtered);
    s->OnCadEvent(eventOperationCancel, 0);
  }
}

// The first element of a loop is the whole element, turned towards the view,
// also when it runs out of the view.
TEST_F(LoopServerTest, AFirstElementRunningOutOfTheViewIsTakenWhole) {
  const DWORD longLine = Line(-300, 60, 100, 60);
  CadsvSchLoopParam& p = Block(0, 0x1000);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetOpIndex(), 1);
  Pick(s, longLine, 50, 60);
  CRoDtbRecord first;
  ASSERT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 1);
  ASSERT_TRUE(p.SchLoop->GetSchLoopDtb()->GetLastElem(&first));
  DtLine l{};
  ASSERT_TRUE(first.GetDtLine(&l));
  EXPECT_NEAR(std::hypot(l.end.x - l.start.x, l.end.y - l.start.y), 400, 1e-9);
}

// The split of a hovered first element stays while the pointer moves along it.
TEST_F(LoopServerTest, TheHoveredFirstElementKeepsItsFeedback) {
  SetPointMode(Mode(SCHPOINT_ELEM));
  CadsvSchLoopParam& p = Block(0x1, 0);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetOpIndex(), 0);
  Move(28, 10.3);
  ASSERT_NE(s->GetDispDtb(), nullptr);
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 2) << "both parts of the split";
  Move(32, 10.3);  // still over the same side
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 2);
  Move(80, 80);  // over nothing
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 0);
  Move(30, 10.3);  // back over the side: shown again
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 2);
}

// After a start point, the element under the pointer is shown as the start
// point would extend it, with the joining line from the start point; nothing
// over an element that the start point cannot reach.
TEST_F(LoopServerTest, StartPointFeedbackShowsTheElementAsTheStartPointExtendsIt) {
  SetPointMode(Mode(SCHPOINT_ELEM));
  CadsvSchLoopParam& p = Block(0x1, 0x1000);  // a start point first
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetOpIndex(), 0);
  Coord(s, 0, 30);
  ASSERT_EQ(s->GetOpIndex(), 1);
  Move(10.3, 40);  // over the outer square's left side, whose foot from (0, 30) lies on it
  ASSERT_NE(s->GetDispDtb(), nullptr);
  ASSERT_EQ(s->GetDispDtb()->GetCount(), 2) << "the side and the line from the start point";
  CRoDtbRecord join;
  ASSERT_GE(s->GetDispDtb()->Read(2, &join, nullptr, nullptr, nullptr, nullptr), 0);
  DtLine l{};
  ASSERT_TRUE(join.GetDtLine(&l));
  EXPECT_NEAR(l.start.x, 0, 1e-9);
  EXPECT_NEAR(l.start.y, 30, 1e-9);
  EXPECT_NEAR(l.end.x, 10, 1e-9);
  EXPECT_NEAR(l.end.y, 30, 1e-9);
  Move(130, 20.3);  // over the lone square's bottom: the foot from (0, 30) lies off it
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 0);
}

// While the mouse moves towards an end point, the last element is shown as
// the end point would cut or extend it; nothing where it cannot reach.
TEST_F(LoopServerTest, EndPointFeedbackShowsTheElementAsTheEndPointLeavesIt) {
  CadsvSchLoopParam& p = Block(0, 0x1000);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  Pick(s, outer_[1], 50, 30);
  s->OnSelectSubMenu(CCadsvSchLoop::idEndPoint);
  ASSERT_NE(s->GetDispDtb(), nullptr);
  s->OnCadEventMouseMoveEpToElem(0, DPoint{45, 30});
  ASSERT_EQ(s->GetDispDtb()->GetCount(), 1);
  CRoDtbRecord shown;
  ASSERT_GE(s->GetDispDtb()->Read(1, &shown, nullptr, nullptr, nullptr, nullptr), 0);
  DPoint a{}, b{};
  ASSERT_TRUE(shown.GetTipPoint(&a, &b));
  EXPECT_NEAR(b.x, 50, 1e-9);
  EXPECT_NEAR(b.y, 30, 1e-9);
  s->OnCadEventMouseMoveEpToElem(0, DPoint{45, 70});  // beyond the element's end
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 0);
}

// Over an element that crosses the last one, the feedback ends at the
// crossing nearest to the pointer; a click on that element puts the end
// point there and fixes the loop.
TEST_F(LoopServerTest, EndPointFeedbackOverACrossingElementEndsAtTheCrossing) {
  const DWORD across = Line(40, 25, 60, 35);  // crosses the outer square's right side at (50, 30)
  SetPointMode(Mode(SCHPOINT_ELEM));
  CadsvSchLoopParam& p = Block(0, 0x1000);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  Pick(s, outer_[1], 50, 20);
  s->OnSelectSubMenu(CCadsvSchLoop::idEndPoint);
  ASSERT_EQ(s->GetOpIndex(), 2);
  Move(58, 34.2);  // over the crossing line, away from the crossing
  ASSERT_NE(s->GetDispDtb(), nullptr);
  DPoint a{}, b{};
  EXPECT_EQ(s->GetDispDtb()->GetCount(), 1);
  CRoDtbRecord shown;
  if (s->GetDispDtb()->Read(1, &shown, nullptr, nullptr, nullptr, nullptr) >= 0 && shown.GetTipPoint(&a, &b)) {
    EXPECT_NEAR(b.x, 50, 1e-6);
    EXPECT_NEAR(b.y, 30, 1e-6);
  }

  // The click there ends the loop at the same point.
  const DPoint at{58, 34};
  s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_INPUT, &at, -1, -1);
  s->OnCadEventInputElementEndPoint(0, at, std_, across);
  EXPECT_EQ(p.SchLoop->GetCountFixedLoop(), 1) << "the end point at the crossing fixed the loop";
}

TEST_F(LoopServerTest, AClickInsideAndOutlinesInARectangle) {
  // Area mode 1: a click between the squares finds the area at once.
  CadsvSchLoopParam& p = Block(0x4 | 0x8, 1);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOpIndex(), 0);
  EXPECT_EQ(CString(s->GetStatusString()), CString("エリア(外周/内周)を指定して下さい。"));
  Coord(s, 15, 15);
  EXPECT_GE(p.SchLoop->GetCountFixedLoop(), 1);

  // Area mode 2: a rectangle around everything gives the outer outlines.
  CadsvSchLoopParam& q = Block(0x4 | 0x40, 2);
  s = Start(q);
  ASSERT_NE(s, nullptr);
  Coord(s, 0, 0);
  EXPECT_EQ(s->GetOpIndex(), 3);
  Coord(s, 190, 90);
  EXPECT_EQ(q.SchLoop->GetCountFixedLoop(), 2) << "the outer square and the lone one";
  EXPECT_EQ(q.OpMode & 0xF, 2u);
}

TEST_F(LoopServerTest, BackRestartAndCancel) {
  CadsvSchLoopParam& p = Block(0, 0x1000);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, lone_[0], 125, 20);
  s->OnCadEvent(eventOperationBack, 0);  // the element goes; state 0 is skipped: ends
  EXPECT_EQ(Told(), "server 4008");

  s = Start(Block(0, 0x1000));
  ASSERT_NE(s, nullptr);
  s->OnCadEvent(eventOperationRestart, 0);  // restart with an empty loop cancels
  EXPECT_EQ(Told(), "server 4011");

  s = Start(Block(0, 0x1000));
  ASSERT_NE(s, nullptr);
  Pick(s, lone_[0], 125, 20);
  s->OnCadEvent(eventOperationRestart, 0);
  EXPECT_EQ(Told(), "server 4010");

  s = Start(Block(0x1, 0x1000));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOpIndex(), 0);  // a start point may be given
  s->OnCadEvent(eventOperationCancel, 0);
  EXPECT_EQ(Told(), "server 4011");
}

}  // namespace loop_server_test

namespace loop_server_test {

// The second corner of the outline rectangle follows the pointer messages
// freely: a wide, low rectangle holds the two squares beside each other and
// not the one above them.
TEST_F(LoopServerTest, TheOutlineRectangleKeepsTheCornersThePointerGives) {
  SetPointMode(Mode(SCHPOINT_FREE));
  DWORD above[4] = {};
  Square(60, 65, 20, above);
  CadsvSchLoopParam& p = Block(0x4 | 0x40, 2);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Move(2, 2);
  Click(2, 2);
  ASSERT_EQ(s->GetOpIndex(), 3);
  for (double x = 2, y = 2; x < 150; x += 9, y += 3) Move(x, std::min(y, 55.0));
  Move(150, 55);
  DPoint corners[4] = {};
  ASSERT_NE(s->GetRubber()->GetDispData(corners), 0);
  double w = 0, h = 0;
  for (const DPoint& c : corners) w = std::max(w, std::fabs(c.x - 2)), h = std::max(h, std::fabs(c.y - 2));
  EXPECT_NEAR(w, 148, 1e-9);
  EXPECT_NEAR(h, 53, 1e-9);
  Click(150, 55);
  EXPECT_EQ(p.SchLoop->GetCountFixedLoop(), 2) << "the outer square and the lone one";
}

}  // namespace loop_server_test

namespace loop_server_test {

// A picked element that does not join the loop's end brings the elements that
// connect it, nearest ends first, and then comes itself.
TEST_F(LoopServerTest, AnUnconnectedPickAddsTheConnectingChainInReverse) {
  CadsvSchLoopParam& p = Block(0, 0x1000);  // manual: nothing traced on its own
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, lone_[0], 125, 20);
  ASSERT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 1);
  Pick(s, lone_[2], 130, 40);  // the top side: the bottom's end meets a side first
  EXPECT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 3);
  CRoDtbRecord last;
  ASSERT_TRUE(p.SchLoop->GetSchLoopDtb()->GetLastElem(&last));
  DtLine l{};
  ASSERT_TRUE(last.GetDtLine(&l));
  EXPECT_NEAR(l.start.y, 40, 1e-9);
  EXPECT_NEAR(l.end.y, 40, 1e-9);
  EXPECT_EQ(s->GetOpIndex(), 1);
}

// Under condition 0x1000 an open loop is not fixed and the server goes on.
TEST_F(LoopServerTest, AnOpenLoopIsNotFixedWhereTheLoopMustClose) {
  CadsvSchLoopParam& p = Block(0x1000, 0x1000);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  Pick(s, outer_[1], 50, 30);
  EXPECT_FALSE(s->IsOperationFixed()) << "fixing is withdrawn while the loop is open";
  Log().clear();
  s->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(p.SchLoop->GetCountFixedLoop(), 0);
  EXPECT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 2) << "the loop is kept";
  EXPECT_EQ(launcher_->GetCommandServer(), s);
  for (const std::string& line : Log()) EXPECT_EQ(line.find("4009"), std::string::npos) << line;
}

// The end-point item is offered with elements in the loop while fixing is
// offered: not for an open loop that must close.
TEST_F(LoopServerTest, TheEndPointItemFollowsTheFixedOperation) {
  auto enabled = [](CCadsvSchLoop* s) {
    CCmdUI ui;
    ui.m_nID = CCadsvSchLoop::idEndPoint;
    s->OnUpdateUISubMenu(&ui);
    return static_cast<bool>(ui.m_bEnabled);
  };
  const struct {
    const char* name;
    DWORD condition;
    bool offered;
  } cases[] = {{"open loop allowed", 0x10, true}, {"the loop must close", 0x10 | 0x1000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CadsvSchLoopParam& p = Block(c.condition, 0x1000);
    CCadsvSchLoop* s = Start(p);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(enabled(s)) << "an empty loop";
    Pick(s, outer_[0], 30, 10);
    Pick(s, outer_[1], 50, 30);
    Pick(s, outer_[2], 30, 50);
    ASSERT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 3);
    EXPECT_EQ(static_cast<bool>(s->IsOperationFixed()), c.offered);
    EXPECT_EQ(enabled(s), c.offered);
    s->OnCadEvent(eventOperationCancel, 0);
  }
}

// The server's own menu items after the automatic step, their ticks, when
// they are enabled, and what choosing them does.
TEST_F(LoopServerTest, ContextMenuItemsTicksUpdatesAndChoices) {
  CadsvSchLoopParam& p = Block(0x4 | 0x8 | 0x10 | 0x40, 0x2000);
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  CMenu menu;
  menu.CreatePopupMenu();
  int pos = 0;
  const int added = s->OnAppendContextMenu(&menu, pos);
  EXPECT_GE(added, 6);
  struct Item {
    UINT id;
    const char* text;
    bool ticked;
  } items[] = {{CCadsvSchLoop::idManual, "連続要素の自動認識", true},
               {CCadsvSchLoop::idContinue, "自動認識は交差箇所まで", false},
               {CCadsvSchLoop::idEndPoint, "終了点指定", false},
               {CCadsvSchLoop::idArea, "外周/内周を自動認識", false},
               {CCadsvSchLoop::idOutlines, "複数外周を認識", false}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.GetMenuItemID(i + 1), items[i].id) << i;
    CString text;
    menu.GetMenuString(static_cast<UINT>(i + 1), text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(items[i].text)) << i;
    EXPECT_EQ((menu.GetMenuState(static_cast<UINT>(i + 1), MF_BYPOSITION) & MF_CHECKED) != 0, items[i].ticked) << i;
  }
  menu.DestroyMenu();

  auto enabled = [&](UINT id) {
    CCmdUI ui;
    ui.m_nID = id;
    s->OnUpdateUISubMenu(&ui);
    return static_cast<bool>(ui.m_bEnabled);
  };
  // An empty loop without an area mode.
  EXPECT_TRUE(enabled(CCadsvSchLoop::idManual));
  EXPECT_TRUE(enabled(CCadsvSchLoop::idContinue));
  EXPECT_FALSE(enabled(CCadsvSchLoop::idEndPoint)) << "no elements yet";
  EXPECT_TRUE(enabled(CCadsvSchLoop::idArea));
  EXPECT_TRUE(enabled(CCadsvSchLoop::idOutlines));
  EXPECT_FALSE(enabled(CCadsvSchLoop::idCancelFixed)) << "no loop fixed";

  // Area mode 1 on and off again, each time from state 0.
  s->OnSelectSubMenu(CCadsvSchLoop::idArea);
  EXPECT_EQ(s->GetOpIndex(), 0);
  EXPECT_EQ(CString(s->GetStatusString()), CString("エリア(外周/内周)を指定して下さい。"));
  EXPECT_FALSE(enabled(CCadsvSchLoop::idManual));
  EXPECT_FALSE(enabled(CCadsvSchLoop::idContinue));
  s->OnSelectSubMenu(CCadsvSchLoop::idOutlines);
  EXPECT_EQ(CString(s->GetStatusString()), CString("対角点１を指定して下さい。"));
  s->OnSelectSubMenu(CCadsvSchLoop::idOutlines);
  EXPECT_EQ(CString(s->GetStatusString()), CString("開始要素を指定して下さい。"));

  // Manual on: continuing is no longer offered; the switches go back to the block.
  s->OnSelectSubMenu(CCadsvSchLoop::idManual);
  EXPECT_FALSE(enabled(CCadsvSchLoop::idContinue));
  s->OnSelectSubMenu(CCadsvSchLoop::idContinue);
  s->OnCadEvent(eventOperationCancel, 0);
  EXPECT_EQ(p.OpMode & 0x300F, 0x1000u);
}

}  // namespace loop_server_test

namespace loop_server_test {

// The automatic step walks on from a junction it had to stop at: the forward
// step there chooses the way, and with continuing on the walk goes round the
// rest of the loop and fixes it.
TEST_F(LoopServerTest, TheAutomaticStepGoesOnPastAJunctionWhileContinuing) {
  // Spurs at two corners, each leaving the corner further off the way round
  // than the next side does.
  Line(50, 10, 35, -5);
  Line(50, 50, 65, 35);
  CadsvSchLoopParam& p = Block(0x10, 0);  // automatic recognition, stopping at crossings
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  CRoSchLoopDtb* loop = p.SchLoop->GetSchLoopDtb();
  ASSERT_EQ(loop->GetCount(), 1) << "the pick stops at the first junction";
  s->OnSelectSubMenu(CCadsvSchLoop::idContinue);
  ASSERT_TRUE(s->IsContinue());
  s->OnCadEvent(eventOperationAutoGo, 0);
  EXPECT_EQ(p.SchLoop->GetCountFixedLoop(), 1) << "the walk went on after the junction and closed the square";
}

// A click on a snap that carries no element is a click on nothing: the
// automatic step.
TEST_F(LoopServerTest, AClickOnASnapWithoutAnElementIsTheAutomaticStep) {
  const int navigation = roGetUserProperty()->IsNavigation();
  SetPointMode(Mode(SCHPOINT_ELEM));
  roGetUserProperty()->Navigation(1);
  CadsvSchLoopParam& p = Block(0x10, 0x1000);  // manual: one step a click
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, outer_[0], 30, 10);
  CRoSchLoopDtb* loop = p.SchLoop->GetSchLoopDtb();
  ASSERT_EQ(loop->GetCount(), 1);
  Move(100, 80);  // over nothing
  SchPoint bare{};
  bare.nKind = SCHPOINT_ELEM;
  bare.pt = DPoint{100, 80};
  s->GetNavi()->SetOldInfo(&bare, fig_, 0);
  EXPECT_EQ(s->OnLButtonDown(wnd_.get(), MK_LBUTTON, Pix(100, 80)), 0);
  EXPECT_EQ(loop->GetCount(), 2) << "the step took the side ahead";
  roGetUserProperty()->Navigation(navigation);
}

}  // namespace loop_server_test

namespace loop_server_test {

// A changed layer starts the loop again and tells the launcher; the loop
// search still searches afterwards, and its stores go with the drawing.
TEST_F(LoopServerTest, ALayerChangeStartsTheLoopAgainAndTheSearchGoesOn) {
  CadsvSchLoopParam& p = Block(0x1, 0x1000);  // a start point may be given
  CCadsvSchLoop* s = Start(p);
  ASSERT_NE(s, nullptr);
  Coord(s, 10, 10);
  ASSERT_EQ(s->GetOpIndex(), 1);
  Pick(s, outer_[0], 30, 10);
  Pick(s, outer_[1], 50, 30);
  const int built = p.SchLoop->GetSchLoopDtb()->GetCount();
  ASSERT_GT(built, 0);
  Log().clear();
  s->OnCadEvent(eventChangedLayer, 0);
  EXPECT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), 0) << "the loop was reset";
  EXPECT_EQ(s->GetOpIndex(), 0) << "back to the start point";
  EXPECT_EQ(CString(s->GetStatusString()), CString("開始点／開始要素を指定して下さい。"));
  EXPECT_NE(std::find(Log().begin(), Log().end(), std::string("4000 0")), Log().end());
  EXPECT_EQ(launcher_->GetCommandServer(), s);
  EXPECT_EQ(p.SchLoop->GetFig(), fig_) << "the loop search keeps the drawing";
  Coord(s, 120, 20);
  ASSERT_EQ(s->GetOpIndex(), 1);
  Pick(s, lone_[0], 125, 20);
  Pick(s, lone_[1], 140, 30);
  EXPECT_EQ(p.SchLoop->GetSchLoopDtb()->GetCount(), built) << "a start point and two sides, as before the change";
  s->OnCadEvent(eventOperationCancel, 0);
}

}  // namespace loop_server_test
