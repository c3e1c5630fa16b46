// Tests roManager/command/RoCadCommand.cpp, RoCadCommandProj.cpp,
// RoCadCommandInput.cpp, RoNavi.cpp, RoNaviTip.cpp, RoInputCoord.cpp.
// A sample drawing command launched through the manager on a drawing shown in
// a headless view window, driven by scripted pointer, key, timer and touch
// input: snapping with marker and tip, the CAD events of clicks, point-mode
// entries, the lock timers, drag input, touch drags, coordinate conversion and
// scrolling, tip texts, and the feedback drawn again after a repaint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "PngWrite.h"
#include "command/RoCadCommand.h"
#include "command/RoCadsvRef.h"
#include "command/RoCadsvRegister.h"
#include "command/RoCrossCursor.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "command/RoRoutingHooks.h"
#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoCurveRec.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/roFigCtrl.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "geometry/DtPolyLine.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

namespace cad_test {

using command_test::ManagerTest;
using Strings = std::vector<std::string>;

constexpr int kW = 200, kH = 100;

// What the sample command was told, in order.
Strings& Log() {
  static Strings s;
  return s;
}
unsigned long& OpFlags() {
  static unsigned long f = CCadCommand::opPoint;
  return f;
}

std::string Pt(const DPoint& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g,%g", p.x, p.y);
  return buf;
}

// The sample drawing command: takes its operation flags from the test and
// logs its input events with the point they carry.
class CmdSampleDraw : public CCadCommand {
  DECLARE_DYNCREATE(CmdSampleDraw)
 public:
  int Initialize(long lArg) override {
    if (!CCadCommand::Initialize(lArg)) return 0;
    SetOperation(static_cast<int>(OpFlags()), 0, 0);
    return 1;
  }
  int OnRun() override { return 1; }
  int OnCadEvent(CadEvent event, long lValue) override {
    switch (event) {
      case eventInputCoord:
        Log().push_back("3000 " + Pt(GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -1)));
        break;
      case eventInputElement: Log().push_back("3001 " + std::to_string(GetNavi()->GetNaviElemNo())); break;
      case eventInputCorner: Log().push_back("3002"); break;
      case eventMouseMove: ++moves; break;
      case eventRubberDisp: break;
      case eventPreChangeFigure:
      case eventCloseFigure:
        Log().push_back(std::to_string(int(event)) + (FigOfEvent(lValue) == GetCadFig() ? " own figure" : " other"));
        break;
      default: Log().push_back(std::to_string(int(event)) + " " + std::to_string(lValue)); break;
    }
    return 1;
  }
  int moves = 0;
};
IMPLEMENT_DYNCREATE(CmdSampleDraw, CCadCommand)

// The windows of the test's drawing.
struct Host : CRoFigManagerHost {
  CRoFig* fig = nullptr;
  HWND hwnd = nullptr;
  void GetDocuments(std::vector<CDocument*>&) override {}
  void GetViewWindows(CDocument*, std::vector<HWND>& out) override { out.push_back(hwnd); }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override { return h == hwnd ? fig : nullptr; }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr; }
};

PointMode Mode(int snap, int ref = 0, int option = 0) {
  PointMode m{};
  std::strcpy(m.Name, "test");
  for (PointKey& k : m.Key) k = PointKey{ref, snap, option, 0};
  return m;
}

constexpr int kSnaps = SCHPOINT_TIP | SCHPOINT_MIDDLE | SCHPOINT_CROSS | SCHPOINT_CENTER;

class CadCommandTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    Add(RUNTIME_CLASS(CmdSampleDraw), nullptr, -1, 1, ROCMD_MENU1, "作図-線\n線");
    BindAll();
    roAddCadServerRuntimes();
    M()->ChangeApp(app_->GetID(), 0);
    M()->GetCrossCursor()->SetEnabled(0);
    saved_ = *roGetUserProperty();
    CRoUserProperty* u = roGetUserProperty();
    u->Navigation(1);
    u->NavigationTooltip(1);
    u->NavigationTooltipDetail(0);
    u->NavigationPointNameAll(0);
    u->NavigationLock(0);
    u->NavigationRelation(1);
    u->SetNavigationLockTime(0, 500);
    u->SetSerchLimitDot(4);
    u->SetSerchCount(50);
    SetPointMode(Mode(kSnaps));
    roGetFigManager()->Add(nullptr, -1);
    fig_ = roGetFigManager()->GetAt(0);
    roGetFigManager()->SetActive(fig_);
    const DRect area{0, 0, double(kW), double(kH)};
    fig_->GetFigInt()->SetArea(&area, 1);
    vc_ = fig_->GetViewCtrl();
    vc_->Add(nullptr, 0);
    const RECT rc{0, 0, kW, kH};
    vc_->GetView(0)->SetArea(&rc, &area, &area, 0);
    hwnd_ = ui_.CreateWindow(kW, kH);
    vc_->GetView(0)->SetWindow(hwnd_);
    vc_->SetActive(0);
    wnd_ = std::make_unique<CWnd>(hwnd_);
    host_.fig = fig_;
    host_.hwnd = hwnd_;
    CRoFigManager::SetHost(&host_);
    set_ = fig_->GetDtbCtrl();
    std_ = set_->FindName(DTBCTRL_STANDARD_NAME);
    Line(10, 80, 50, 80);    // ends (10, 80), (50, 80); middle (30, 80)
    Line(100, 20, 160, 20);  // crossing the next at (140, 20)
    Line(140, 5, 140, 50);
    const DtArc c{{60, 40}, 3, 0, 360, DTARC_FULL};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    set_->Write(std_, 0, &c, &a);
    Log().clear();
    OpFlags() = CCadCommand::opPoint;
    Paint();
  }
  void TearDown() override {
    M()->TerminateAll();
    CRoFigManager::SetHost(nullptr);
    *roGetUserProperty() = saved_;
    ui_.ReleaseClock();
    ui_.ReleaseAllKeys();
    ManagerTest::TearDown();
    ui_.DestroyWindow(hwnd_);
  }
  static void SetPointMode(const PointMode& m) {
    CRoUserProperty* u = roGetUserProperty();
    if (u->GetPointModeCount() == 0) u->AddPointMode(&m);
    u->SetPointMode(u->GetSelectIndex() < 0 ? 0 : u->GetSelectIndex(), &m);
    if (u->GetSelectIndex() < 0) u->SetSelectIndex(0);
  }
  DWORD Line(double x1, double y1, double x2, double y2) {
    const DtLine l{{x1, y1}, {x2, y2}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    return static_cast<DWORD>(set_->Write(std_, 0, &l, &a));
  }
  // The view pixel of a sheet point.
  CPoint Pix(double x, double y) {
    const DPoint p{x, y};
    POINT out{};
    vc_->Translate(0, &p, &out);
    return CPoint(out.x, out.y);
  }
  CmdSampleDraw* Launch(unsigned long flags) {
    OpFlags() = flags;
    EXPECT_EQ(M()->Launch("CmdSampleDraw", 0, 0), 1);
    return DYNAMIC_DOWNCAST(CmdSampleDraw, M()->GetActiveCommand());
  }
  void Move(double x, double y) {
    const CPoint p = Pix(x, y);
    ui_.SetCursorPos(POINT{p.x, p.y});
    M()->OnMouseMove(wnd_.get(), 0, p);
  }
  void Click(double x, double y) {
    const CPoint p = Pix(x, y);
    M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, p);
    M()->OnLButtonUp(wnd_.get(), 0, p);
  }
  // The window repainted: the drawing on the back buffer, the overlay cleared
  // and the manager's final drawing pass.
  void Paint() {
    InvalidateRect(hwnd_, nullptr, TRUE);
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd_, &ps);
    const RECT all{0, 0, kW, kH};
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &all, white);
    DeleteObject(white);
    vc_->DrawBegin(0, dc, 0);
    vc_->Draw(-1, -1, -1);
    vc_->DrawEnd();
    CDC cdc(dc);
    M()->OnDraw(wnd_.get(), &cdc, 1);
    EndPaint(hwnd_, &ps);
  }
  std::vector<COLORREF> Shown() const {
    const COLORREF* p = brask::ComposeWindow(hwnd_, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + kW * kH);
    for (COLORREF& c : out) c &= 0xFFFFFF;
    return out;
  }
  std::vector<COLORREF> Back() const {
    HDC dc = ::GetDC(hwnd_);
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    std::vector<COLORREF> out(p, p + kW * kH);
    ::ReleaseDC(hwnd_, dc);
    for (COLORREF& c : out) c &= 0xFFFFFF;
    return out;
  }
  std::string Tip(CCadCommand* cmd) { return std::string(cmd->GetNavi()->GetPopup()->GetText()); }

  CRoUserProperty saved_;
  Host host_;
  CRoFig* fig_ = nullptr;
  CRoViewCtrl* vc_ = nullptr;
  CRoDtbCtrl* set_ = nullptr;
  int std_ = -1;
  HWND hwnd_ = nullptr;
  std::unique_ptr<CWnd> wnd_;
};

TEST_F(CadCommandTest, MovesSnapToEndMiddleCrossingAndCentreWithMarkerAndTip) {
  struct Case {
    const char* name;
    DPoint pointer;
    const char* tip;  // the kind's name after "i/n "
    DPoint snapped;
  } cases[] = {
      {"end", {11, 79}, "端点", {10, 80}},
      {"middle", {31, 81}, "中点", {30, 80}},
      {"crossing", {139, 21}, "交点", {140, 20}},
      {"centre", {61, 41}, "中心点", {60, 40}},
  };
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  ASSERT_NE(cmd, nullptr);
  const std::vector<COLORREF> back = Back();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Move(c.pointer.x, c.pointer.y);
    CRoNavi* navi = cmd->GetNavi();
    ASSERT_TRUE(navi->IsSnapped());
    EXPECT_EQ(navi->GetSnappedPoint().x, c.snapped.x);
    EXPECT_EQ(navi->GetSnappedPoint().y, c.snapped.y);
    EXPECT_NE(Shown(), back) << "the marker is on the overlay";
    EXPECT_EQ(Back(), back) << "the drawing itself is left alone";
    const std::string tip = Tip(cmd);
    const std::string prefix = "1/" + std::to_string(navi->GetCandidateCount()) + " ";
    EXPECT_EQ(tip.substr(0, prefix.size()), prefix);
    EXPECT_EQ(tip.substr(prefix.size()), c.tip);
    Click(c.pointer.x, c.pointer.y);
    ASSERT_FALSE(Log().empty());
    EXPECT_EQ(Log().back(), "3000 " + Pt(c.snapped));
    EXPECT_EQ(Shown(), back) << "the input erased the marker";
  }
  EXPECT_GT(cmd->moves, 0);
}

// With relation 2 every element through the snapped point is highlighted:
// circles about a centre, arcs with a pole there, elements and polyline
// segments with their middle there, elements ending and polylines turning there.
TEST_F(CadCommandTest, RelationTwoHighlightsEveryElementThroughTheSnappedPoint) {
  const LinAttr a{1, 0, 0, 0, 0, 0};
  const DtArc inner{{60, 40}, 2, 0, 360, DTARC_FULL};
  set_->Write(std_, 0, &inner, &a);
  const DtArc beside{{66, 40}, 3, 0, 360, DTARC_FULL};  // its left pole is the fixture circle's right one
  set_->Write(std_, 0, &beside, &a);
  const DPoint turning[] = {{0, 90}, {10, 80}, {0, 70}};  // turns at the first line's end
  CDtPolyLine turn(turning, 3, 0);
  set_->Write(std_, 0, turn, &a);
  const DPoint over[] = {{20, 70}, {40, 90}, {60, 70}};  // its first segment's middle is the first line's
  CDtPolyLine roof(over, 3, 0);
  set_->Write(std_, 0, roof, &a);
  Paint();
  const struct {
    const char* name;
    DPoint at;
    const char* snapped;
    int kind;
  } cases[] = {
      {"centre of two circles", {60.5, 40.5}, "60,40", SCHPOINT_CENTER},
      {"pole of two circles", {63, 40.4}, "63,40", SCHPOINT_POLE},
      {"end of a line, vertex of a polyline", {10.4, 80.4}, "10,80", SCHPOINT_TIP},
      {"middle of a line and of a polyline's segment", {30.4, 80.2}, "30,80", SCHPOINT_MIDDLE},
  };
  for (const auto& c : cases) {
    for (int relation : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + (relation == 2 ? ", relation 2" : ", relation 1"));
      SetPointMode(Mode(c.kind));  // the kind alone: the circles also cross at their poles
      roGetUserProperty()->NavigationRelation(relation);
      CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
      Move(c.at.x, c.at.y);
      SchPoint shown{};
      cmd->GetNavi()->GetSchPoint(&shown);
      ASSERT_EQ(shown.nKind, c.kind);
      EXPECT_EQ(Pt(cmd->GetNavi()->GetSnappedPoint()), c.snapped);
      if (relation == 2) EXPECT_EQ(cmd->GetNavi()->GetSchPointElemCount(), 2);
      M()->TerminateAll();
    }
  }
}

TEST_F(CadCommandTest, ClicksGiveElementCornerAndFreePointsByTheMode) {
  // An element picked away from its points.
  SetPointMode(Mode(SCHPOINT_ELEM));
  CmdSampleDraw* cmd = Launch(CCadCommand::opElement);
  Move(120, 21);
  ASSERT_EQ(cmd->GetNavi()->GetNaviElemNo(), 2u);
  Click(120, 21);
  EXPECT_EQ(Log(), (Strings{"3001 2"}));
  M()->TerminateAll();
  Log().clear();

  // Empty space: refused without free points, the cursor point with them.
  SetPointMode(Mode(kSnaps));
  cmd = Launch(CCadCommand::opPoint);
  Move(90, 60);
  EXPECT_FALSE(cmd->GetNavi()->IsSnapped());
  EXPECT_EQ(M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, Pix(90, 60)), 0);
  EXPECT_TRUE(Log().empty());
  M()->TerminateAll();
  SetPointMode(Mode(kSnaps | SCHPOINT_FREE));
  cmd = Launch(CCadCommand::opPoint);
  Move(90, 60);
  Click(90, 60);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].substr(0, 5), "3000 ");
}

TEST_F(CadCommandTest, APickedElementGivesTheFootOfThePerpendicularFromTheRubbersBase) {
  SetPointMode(Mode(SCHPOINT_ELEM));
  CmdSampleDraw* cmd = Launch(CCadCommand::opElement);
  const DPoint base{118, 60};
  cmd->GetRubber()->SetLine(fig_, &base, 0x4000, 0, 0, 0, 0);
  Move(125, 21);
  ASSERT_EQ(cmd->GetNavi()->GetNaviElemNo(), 2u);
  EXPECT_EQ(Pt(cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1)), "118,20");
  // Without the rubber's request the cursor point stays.
  cmd->GetRubber()->SetLine(fig_, &base, 0, 0, 0, 0, 0);
  Move(126, 21);
  EXPECT_EQ(Pt(cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1)).substr(0, 4), "126,");
}

TEST_F(CadCommandTest, ReferenceEntryShowsItsCursorAndLaunchesTheServerWithAToken) {
  SetPointMode(Mode(kSnaps, 1));
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  EXPECT_EQ(cmd->GetCursor(), cmd->GetCadCursor(CCadCommand::kCursorRef));
  Move(11, 79);
  Click(11, 79);
  auto* ref = DYNAMIC_DOWNCAST(CCadsvRefMode, cmd->GetCommandServer());
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(Pt(ref->GetRef1().pt), "10,80") << "the server took the point by its token";
  EXPECT_TRUE(ref->IsRefServer());
  // The token names the reference point only; anything else is refused.
  cmd->RemoveServer();
  EXPECT_EQ(cmd->LaunchServer(0, "CCadsvRefMode", cmd->GetRefPointToken() + 7), 0);
  EXPECT_EQ(cmd->LaunchServer(0, "CCadsvRefMode", 12345), 0);
  EXPECT_EQ(cmd->GetCommandServer(), nullptr);
}

// A reference entry starts the reference server only for a command that
// takes points: one that takes elements alone keeps its moves and its picks.
TEST_F(CadCommandTest, AReferenceEntryLeavesACommandWithoutPointsItsMoves) {
  SetPointMode(Mode(kSnaps | SCHPOINT_ELEM, 1));
  CmdSampleDraw* cmd = Launch(CCadCommand::opElement);
  Move(30, 80.4);
  Move(31, 80.4);
  EXPECT_EQ(cmd->moves, 2) << "its feedback follows the pointer";
  Click(31, 80.4);
  EXPECT_EQ(cmd->GetCommandServer(), nullptr);
  ASSERT_EQ(Log().size(), 1u);
  EXPECT_EQ(Log()[0].substr(0, 5), "3001 ");
}

TEST_F(CadCommandTest, TheModifiersChooseThePointModesEntry) {
  PointMode m = Mode(kSnaps);
  m.Key[1] = PointKey{1, kSnaps, 0, 0};  // Shift: a reference entry
  SetPointMode(m);
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  Move(11, 79);
  EXPECT_EQ(cmd->GetCursor(), nullptr) << "the manager's cursor";
  ui_.SetKeyDown(VK_SHIFT, true);
  Move(12, 79);
  EXPECT_EQ(cmd->GetModifiers(), 1);
  EXPECT_EQ(cmd->GetCursor(), cmd->GetCadCursor(CCadCommand::kCursorRef));
  ui_.SetKeyDown(VK_SHIFT, false);
  Click(11, 79);
  EXPECT_EQ(Log(), (Strings{"3000 10,80"}));
}

TEST_F(CadCommandTest, ACornerGivesItsOwnEvent) {
  Line(170, 60, 190, 60);
  Line(170, 60, 170, 90);
  Paint();
  SetPointMode(Mode(SCHPOINT_CORNER));
  CmdSampleDraw* cmd = Launch(CCadCommand::opCorner);
  Move(171, 61);
  ASSERT_TRUE(cmd->GetNavi()->IsCorner());
  EXPECT_EQ(Tip(cmd).substr(Tip(cmd).find(' ') + 1), "コーナー");
  Click(171, 61);
  EXPECT_EQ(Log(), (Strings{"3002"}));
}

TEST_F(CadCommandTest, InputOnlyEntryMakesTheFixedPointWithoutAnEvent) {
  SetPointMode(Mode(kSnaps, 0, 1));
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  Move(49, 79);
  Click(49, 79);
  EXPECT_TRUE(Log().empty());
  DPoint fixed{};
  fig_->GetFigInt()->GetFixedPoint(&fixed, -1);
  EXPECT_EQ(Pt(fixed), "50,80");
  EXPECT_EQ(cmd->GetInputCoord()->GetInputType(), 1);
}

TEST_F(CadCommandTest, CursorWithoutTargetShowsTheStatusBesideTheInputCursor) {
  CmdSampleDraw* cmd = Launch(0);
  cmd->SetStatusString("始点を指示");
  EXPECT_EQ(cmd->GetCursor(), cmd->GetCadCursor(CCadCommand::kCursorInput));
  EXPECT_STREQ(cmd->GetCursorString(), "始点を指示");
}

// Typed characters: the input header characters (by default "@", "/" and
// "*"), Return, the characters that go to the property panel with input
// priority on, and those that step the navigation, by the user's input mode.
TEST_F(CadCommandTest, TypedCharactersReachThePanelOrMakeTheSnappedPointTheFixedOne) {
  const struct {
    const char* name;
    UINT ch;
    int priority, inputMode;
    int result;
    Strings notified;
    bool fixes;  // the snapped end point becomes the fixed point
  } rows[] = {
      {"nothing", 0, 1, 0, 1, {}, false},
      {"first header", '@', 1, 0, 0, {}, false},
      {"second header", '/', 1, 0, 0, {}, false},
      {"third header", '*', 0, 0, 0, {}, true},
      {"Return", '\r', 0, 0, 0, {"0,2,0", "0,2,65535"}, false},
      {"a digit with priority", '5', 1, 0, 0, {"0,2," + std::to_string(('5' << 16) | 0xFFFF)}, false},
      {"a letter with priority", 'x', 1, 2, 0, {"0,2," + std::to_string(('x' << 16) | 0xFFFF)}, false},
      {"a digit without priority", '5', 0, 0, 0, {}, false},
      {"a digit without priority, relative input", '5', 0, 2, 0, {}, true},
      {"Tab", '\t', 1, 0, 0, {}, false},
      {"Tab, relative input", '\t', 1, 2, 0, {}, true},
      {"another character", '!', 1, 2, 1, {}, false},
  };
  CRoUserProperty* u = roGetUserProperty();
  char h1 = 0, h2 = 0, h3 = 0;
  u->GetInputHeader(&h1, &h2, &h3);
  EXPECT_EQ(std::string({h1, h2, h3}), "@/*") << "the default header characters";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    u->SetInputPriority(r.priority);
    u->SetInputMode(r.inputMode);
    CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
    Move(11, 79);  // the end point (10, 80) is snapped
    const DPoint before{-1, -1};
    cmd->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &before, -1, -1);
    TakeEvents();
    Log().clear();
    EXPECT_EQ(M()->OnChar(wnd_.get(), r.ch, 1, 0), r.result);
    Strings notified;
    for (const std::string& e : TakeEvents()) {
      const size_t at = e.find(":Notify 0,2,");
      if (at != std::string::npos) notified.push_back(e.substr(at + 8));
    }
    EXPECT_EQ(notified, r.notified);
    EXPECT_EQ(Pt(cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -1)), r.fixes ? "10,80" : "-1,-1");
    EXPECT_TRUE(Log().empty()) << "no input event";
    M()->TerminateAll();
  }
}

// Stepping on from the last candidate at a place shows none; with free
// points allowed a press then takes the pointer's own point, not a candidate
// stepped past.
TEST_F(CadCommandTest, SteppingPastTheLastCandidateLeavesThePointersOwnPoint) {
  SetPointMode(Mode(kSnaps | SCHPOINT_FREE));
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  CRoNavi* navi = cmd->GetNavi();
  auto shown = [navi] {
    SchPoint sp{};
    navi->GetSchPoint(&sp);
    return sp.nKind;
  };
  Move(11, 79);
  ASSERT_EQ(shown(), SCHPOINT_TIP) << "the end point first";
  int steps = 0;
  while (navi->Next() && steps < 10) ++steps;
  EXPECT_EQ(shown(), 0) << "none after the last";
  M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, Pix(11, 79));
  EXPECT_EQ(Log(), Strings{"3000 11,79"});
}

// A cross-hair rubber is not shown while a candidate is: it would cover the
// snapped point. Away from candidates it follows the pointer.
TEST_F(CadCommandTest, ACrossHairRubberGivesWayToACandidate) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  const StLine cross{{0, 0}, 0};
  for (int bCross : {1, 0}) {
    SCOPED_TRACE(bCross);
    cmd->GetRubber()->SetStLine(fig_, &cross, 1, bCross, 0, 0);
    Move(90, 60);  // no candidate
    EXPECT_GE(cmd->GetRubber()->GetViewNo(), 0);
    Move(11, 79);  // the end point (10, 80)
    ASSERT_TRUE(cmd->GetNavi()->IsSnapped());
    EXPECT_EQ(cmd->GetRubber()->GetViewNo() >= 0, bCross == 0);
    Move(90, 61);
    EXPECT_GE(cmd->GetRubber()->GetViewNo(), 0);
  }
}

TEST_F(CadCommandTest, LockHoldsTheCandidateThroughTimers2000And2001) {
  roGetUserProperty()->NavigationLock(1);
  roGetUserProperty()->SetNavigationLockTime(300, 800);
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  Move(11, 79);
  CRoNavi* navi = cmd->GetNavi();
  EXPECT_EQ(navi->GetLockStatus(), 1);
  EXPECT_EQ(ui_.Timers(hwnd_), (std::vector<UINT_PTR>{NAVI_TIMER_LOCK}));
  M()->OnTimer(wnd_.get(), NAVI_TIMER_LOCK);
  EXPECT_EQ(navi->GetLockStatus(), 2);
  EXPECT_TRUE(ui_.Timers(hwnd_).empty());
  // Leaving the candidate starts the count-down; moves are then ignored and
  // a press still takes the locked point.
  Move(90, 60);
  EXPECT_EQ(navi->GetLockStatus(), 3);
  EXPECT_EQ(ui_.Timers(hwnd_), (std::vector<UINT_PTR>{NAVI_TIMER_UNLOCK}));
  const int moves = cmd->moves;
  Move(92, 61);
  EXPECT_EQ(cmd->moves, moves);
  EXPECT_EQ(Pt(navi->GetSnappedPoint()), "10,80");
  // Timer 2001 ends the lock and searches again where the pointer is now.
  const CPoint at = Pix(31, 81);
  ui_.SetCursorPos(POINT{at.x, at.y});
  M()->OnTimer(wnd_.get(), NAVI_TIMER_UNLOCK);
  EXPECT_EQ(navi->GetLockStatus(), 1);
  EXPECT_EQ(Pt(navi->GetSnappedPoint()), "30,80");
  EXPECT_EQ(cmd->moves, moves + 1);

  // Timer 2001 without a lock is killed and sends no move.
  M()->OnTimer(wnd_.get(), NAVI_TIMER_LOCK);
  navi->EndLock();
  ::SetTimer(hwnd_, NAVI_TIMER_UNLOCK, 800, nullptr);
  M()->OnTimer(wnd_.get(), NAVI_TIMER_UNLOCK);
  EXPECT_TRUE(ui_.Timers(hwnd_).empty());
  EXPECT_EQ(cmd->moves, moves + 1);
}

TEST_F(CadCommandTest, LockTimersOfACommandWithoutADrawingAreKilledAndSearchNothing) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  cmd->SetCadFig(nullptr);
  for (UINT_PTR id : {NAVI_TIMER_LOCK, NAVI_TIMER_UNLOCK}) {
    ::SetTimer(hwnd_, id, 100, nullptr);
    M()->OnTimer(wnd_.get(), id);
    EXPECT_TRUE(ui_.Timers(hwnd_).empty()) << id;
  }
  EXPECT_EQ(cmd->moves, 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(CadCommandTest, DragNextReleaseGivesASecondInputOnlyWhenFarAndLateEnough) {
  struct Case {
    const char* name;
    double dx;    // release distance in pixels (search limit 4)
    DWORD later;  // milliseconds after the press (half the double-click time: 250)
    size_t inputs;
  } cases[] = {
      {"far and late", 8, 300, 2},
      {"at the press", 0, 300, 1},
      {"far but quick", 8, 250, 1},
      {"late but near", 4, 300, 1},
  };
  SetPointMode(Mode(kSnaps | SCHPOINT_FREE));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    Launch(CCadCommand::opPoint | CCadCommand::opDragNext);
    ui_.SetClock(1000);
    const CPoint p = Pix(90, 60);
    M()->OnMouseMove(wnd_.get(), 0, p);
    M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, p);
    EXPECT_EQ(::GetCapture(), hwnd_);
    ui_.SetClock(1000 + c.later);
    M()->OnLButtonUp(wnd_.get(), 0, CPoint(p.x + int(c.dx), p.y));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Log().size(), c.inputs);
    M()->TerminateAll();
  }
}

TEST_F(CadCommandTest, DragContinuousMakesAnInputEachTwiceTheLimit) {
  SetPointMode(Mode(kSnaps | SCHPOINT_FREE));
  Launch(CCadCommand::opPoint | CCadCommand::opDragContinuous);
  const CPoint p = Pix(90, 60);
  M()->OnMouseMove(wnd_.get(), 0, p);
  M()->OnLButtonDown(wnd_.get(), MK_LBUTTON, p);
  ASSERT_EQ(Log().size(), 1u);
  M()->OnMouseMove(wnd_.get(), MK_LBUTTON, CPoint(p.x + 5, p.y));  // within 8 pixels
  EXPECT_EQ(Log().size(), 1u);
  M()->OnMouseMove(wnd_.get(), MK_LBUTTON, CPoint(p.x + 9, p.y));
  EXPECT_EQ(Log().size(), 2u);
  M()->OnMouseMove(wnd_.get(), MK_LBUTTON, CPoint(p.x + 12, p.y));
  EXPECT_EQ(Log().size(), 2u) << "measured from the last input";
  M()->OnLButtonUp(wnd_.get(), 0, CPoint(p.x + 12, p.y));
}

TEST_F(CadCommandTest, TouchDragShowsItsCursorUsesTheOffsetAndLiftsIntoOneInput) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  const CPoint end = Pix(10, 80);
  const CPoint finger(end.x + 10, end.y + 31);
  TouchParam down{1, CPoint(finger.x + 20, finger.y), CPoint()};
  EXPECT_EQ(M()->OnTouchEvent(wnd_.get(), &down), 0);
  EXPECT_EQ(cmd->GetNavi()->GetPopup()->GetPlacement(), 2);
  TouchParam move{3, down.pt1, finger};
  EXPECT_EQ(M()->OnTouchEvent(wnd_.get(), &move), 0);
  EXPECT_EQ(::GetCursor(), cmd->GetCadCursor(CCadCommand::kCursorTouch));
  EXPECT_EQ(::GetCapture(), hwnd_);
  DPoint cursor = cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_CURSOR, -1, -1);
  DPoint expected{};
  const POINT used{finger.x - 10, finger.y - 31};
  vc_->Translate(0, &used, &expected);
  EXPECT_EQ(Pt(cursor), Pt(expected));
  EXPECT_TRUE(cmd->GetNavi()->IsSnapped());
  TouchParam up{2, finger, finger};
  EXPECT_EQ(M()->OnTouchEvent(wnd_.get(), &up), 0);
  EXPECT_EQ(Log(), (Strings{"3000 10,80"}));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(cmd->GetNavi()->GetPopup()->GetPlacement(), 0);
}

TEST_F(CadCommandTest, SheetInputHandsThePointInSheetCoordinates) {
  SetPointMode(Mode(kSnaps | SCHPOINT_FREE));
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint | CCadCommand::opSheet);
  unsigned long kinds = 0;
  EXPECT_EQ(cmd->GetNavi()->GetTarget(&kinds) & NAVI_SHEET, NAVI_SHEET);
  Move(11, 79);
  Click(11, 79);
  EXPECT_EQ(Log(), (Strings{"3000 10,80"}));
}

TEST_F(CadCommandTest, MovePointScrollsOnlyForAPointOutsideTheView) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  DRect area{};
  RECT rc{};
  const DPoint inside{199, 1};
  ASSERT_EQ(cmd->GetInputCoord()->MovePoint(&inside), 1);
  vc_->GetArea(0, &rc, &area, nullptr, 0);
  EXPECT_EQ(area.minX, 0);
  EXPECT_EQ(area.minY, 0);
  EXPECT_EQ(Pt(cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1)), "199,1");
  const DPoint outside{250, 50};
  ASSERT_EQ(cmd->GetInputCoord()->MovePoint(&outside), 1);
  vc_->GetArea(0, &rc, &area, nullptr, 0);
  // The point lies on the right edge of the area shrunk by a tenth.
  EXPECT_DOUBLE_EQ(area.maxX - (area.maxX - area.minX) / 10, 250);
  EXPECT_DOUBLE_EQ(area.minY, 0);
  DPoint fixed{};
  fig_->GetFigInt()->GetFixedPoint(&fixed, -1);
  EXPECT_EQ(Pt(fixed), "250,50");
}

TEST_F(CadCommandTest, PointsOfAPlacedStoreConvertBothWays) {
  const int part = std_;
  ArrangeParam ap{};
  CRoArrangeParam::SetIdentity(&ap);
  ap.Pos = DPoint{100, 10};
  ap.Zoom = DPoint{2, 2};
  ASSERT_TRUE(set_->GetPtr(part)->SetArrangeParam(&ap));
  const DPoint local{5, 5};
  const DPoint sheet = CRoInputCoord::ToSheet(fig_, local, -1, part);
  EXPECT_EQ(Pt(sheet), "110,20");
  EXPECT_EQ(Pt(CRoInputCoord::FromSheet(fig_, sheet, -1, part)), "5,5");
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  ASSERT_EQ(cmd->GetInputCoord()->SetPoint(CRoInputCoord::POINT_INPUT, &local, -1, part), 1);
  EXPECT_EQ(Pt(cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, -1)), "110,20");
  EXPECT_EQ(Pt(cmd->GetInputCoord()->GetPoint(CRoInputCoord::POINT_INPUT, -1, part)), "5,5");
}

TEST_F(CadCommandTest, AfterARepaintTheWindowShowsMarkerAndRubberAgain) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  const std::vector<COLORREF> back = Back();
  const DPoint base{140, 20};
  cmd->GetRubber()->SetLine(fig_, &base, 0, 0, 0, 0, 0);
  Move(49, 79);
  ASSERT_EQ(Pt(cmd->GetNavi()->GetSnappedPoint()), "50,80");
  const std::vector<COLORREF> shown = Shown();
  // The reference: the snapped line highlighted, the rubber line and the
  // marker, drawn by the test with exclusive-or over the drawing.
  std::vector<COLORREF> reference = back;
  {
    HDC mem = brask::CreateMemoryDC(kW, kH);
    const RECT all{0, 0, kW, kH};
    HBRUSH black = CreateSolidBrush(0);
    FillRect(mem, &all, black);
    DeleteObject(black);
    vc_->DrawBegin(0, mem, 0);
    vc_->Draw(std_, 1, 0x30007);
    const DtLine l{base, {50, 80}};
    vc_->Draw(&l, 0x30001, 0, 0);
    const DPoint snapped{50, 80};
    vc_->Draw(&snapped, roGetUserProperty()->GetSerchMarkerDot(), 0x30002,
              roGetUserProperty()->GetNavigationMarker(roSchKindIndexGet(SCHPOINT_TIP)));
    vc_->DrawEnd();
    const COLORREF* ink = brask::GetDCPixels(mem, nullptr, nullptr);
    for (int i = 0; i < kW * kH; ++i) reference[size_t(i)] ^= ink[i] & 0xFFFFFF;
    DeleteDC(mem);
  }
  EXPECT_EQ(shown, reference);
  Paint();
  EXPECT_EQ(Back(), back);
  EXPECT_EQ(Shown(), reference) << "marker and rubber drawn again in the final pass";
  const std::vector<COLORREF> png = Shown();
  const std::string path = brask_test::GoldenDir("command") + "/Dravelin_snapping.png";
  EXPECT_TRUE(brask_test::WritePng(path, png.data(), kW, kH)) << path;
  // A candidate drawn twice leaves the overlay as it was.
  SchPoint cand{};
  cmd->GetNavi()->GetSchPoint(&cand);
  cmd->GetNavi()->Disp(0, &cand, 0, 0);
  EXPECT_NE(Shown(), reference);
  cmd->GetNavi()->Disp(0, &cand, 0, 0);
  EXPECT_EQ(Shown(), reference);
}

// Feedback drawn by the test with exclusive-or over the window's drawing, as
// the navigation draws it on the overlay.
std::vector<COLORREF> XorOver(CRoViewCtrl* vc, const std::vector<COLORREF>& back,
                              const std::function<void()>& draw) {
  std::vector<COLORREF> out = back;
  HDC mem = brask::CreateMemoryDC(kW, kH);
  const RECT all{0, 0, kW, kH};
  HBRUSH black = CreateSolidBrush(0);
  FillRect(mem, &all, black);
  DeleteObject(black);
  vc->DrawBegin(0, mem, 0);
  draw();
  vc->DrawEnd();
  const COLORREF* ink = brask::GetDCPixels(mem, nullptr, nullptr);
  for (int i = 0; i < kW * kH; ++i) out[size_t(i)] ^= ink[i] & 0xFFFFFF;
  DeleteDC(mem);
  return out;
}

// A filled area among the snapped point's elements shows in the marker's
// colour, emphasised or not, whatever colour the other elements take.
TEST_F(CadCommandTest, FilledAreasAmongThePointElementsShowInTheMarkersColour) {
  const DPoint corners[] = {{170, 60}, {190, 60}, {190, 90}, {170, 90}};
  CDtPolyLine square(corners, 4, 0);
  square.SetClose(1);
  square.SetArea(1);
  const LinAttr a{1, 0, 0, 0, 0, 0};
  const int filled = set_->Write(std_, 0, square, &a);
  ASSERT_GT(filled, 0);
  Paint();
  const std::vector<COLORREF> back = Back();
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  CRoNavi* navi = cmd->GetNavi();
  EXPECT_EQ(navi->IsFillElem(set_->GetPtr(std_), static_cast<unsigned long>(filled)), 1);
  EXPECT_EQ(navi->IsFillElem(set_->GetPtr(std_), 1), 0) << "a line";
  Move(170.4, 60.4);
  ASSERT_TRUE(navi->IsSnapped());
  ASSERT_EQ(Pt(navi->GetSnappedPoint()), "170,60");
  ASSERT_EQ(navi->GetSchPointElemCount(), 1);
  const DPoint corner{170, 60};
  SchPoint shown{};
  navi->GetSchPoint(&shown);
  const int style = roGetUserProperty()->GetNavigationMarker(roSchKindIndexGet(shown.nKind));
  EXPECT_EQ(Shown(), XorOver(vc_, back, [&] {
              vc_->Draw(std_, filled, 0x30002);
              vc_->Draw(&corner, roGetUserProperty()->GetSerchMarkerDot(), 0x30002, style);
            }));
  // Shown again and taken away, it leaves the overlay as it was.
  navi->Erase();
  EXPECT_EQ(Shown(), back);
}

// The marker of a point of a placed store is drawn through a record of that
// store: where the placement puts the point, also when the display mask hides points.
TEST_F(CadCommandTest, TheMarkerOfAPointInAPlacedStoreShowsWhereThePlacementPutsIt) {
  ArrangeParam ap{};
  CRoArrangeParam::SetIdentity(&ap);
  ap.Pos = DPoint{100, 10};
  ap.Zoom = DPoint{2, 2};
  ASSERT_TRUE(set_->GetPtr(std_)->SetArrangeParam(&ap));
  Paint();
  const std::vector<COLORREF> back = Back();
  const DPoint local{20, 20}, sheet{140, 50};
  const int size = roGetUserProperty()->GetSerchMarkerDot();
  const std::vector<COLORREF> reference =
      XorOver(vc_, back, [&] { vc_->Draw(&sheet, size, 0x30002, 3); });
  for (bool pointsHidden : {false, true}) {
    SCOPED_TRACE(pointsHidden ? "points hidden" : "points shown");
    if (pointsHidden) fig_->GetFigInt()->GetElemMask()->SetPointStyle(0, 0);
    ASSERT_EQ(CRoNavi::DrawMarker(fig_, 0, std_, 0, 3, 0, &local), 1);
    EXPECT_EQ(Shown(), reference);
    CRoNavi::DrawMarker(fig_, 0, std_, 0, 3, 0, &local);
    EXPECT_EQ(Shown(), back);
  }
  // The view's own placement is left as it was.
  ArrangeParam after{};
  vc_->GetArrangeParam(&after);
  EXPECT_EQ(after.Zoom.x, 1.0);
  // A snapped end of a placed line: the marker at the end as the placement shows it.
  ap.Zoom = DPoint{1, 1};
  ap.Pos = DPoint{20, 10};
  ASSERT_TRUE(set_->GetPtr(std_)->SetArrangeParam(&ap));
  fig_->GetFigInt()->GetElemMask()->SetBitAllOn(1);
  Paint();
  const std::vector<COLORREF> placed = Back();
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  Move(30.4, 90.4);
  ASSERT_TRUE(cmd->GetNavi()->IsSnapped());
  EXPECT_EQ(Pt(cmd->GetNavi()->GetSnappedPoint()), "10,80") << "in the store's own coordinates";
  const DPoint end{30, 90};
  const int style = roGetUserProperty()->GetNavigationMarker(roSchKindIndexGet(SCHPOINT_TIP));
  // The marker first: a store record drawn leaves the pass in its placement.
  EXPECT_EQ(Shown(), XorOver(vc_, placed, [&] {
              vc_->Draw(&end, size, 0x30002, style);
              vc_->Draw(std_, 1, 0x30007);
            }));
  // The input is the end where it is shown.
  Click(30.4, 90.4);
  EXPECT_EQ(Log(), (Strings{"3000 30,90"}));
}

// With inactive layers coloured, every change of the active layer shows in
// the views: they are redrawn also when both layers are shown.
TEST_F(CadCommandTest, ACurrentLayerStyleThatChangesTheActiveLayerRedrawsTheViews) {
  CRoLayerCtrl* layers = fig_->GetLayerCtrl();
  for (int number : {1, 2}) {
    CRoLayer layer;
    layer.SetName(std::to_string(number).c_str());
    layer.SetCondition(2);
    ASSERT_GE(layers->Add(layer, number), 0);
  }
  layers->SetActive(1);
  layers->SetCurLayer(1, 1);
  layers->SetCurLayer(2, 2);
  layers->SetActiveStyle(1);
  fig_->GetFigInt()->GetFigCtrlBlock()->drawInfo.flags |= DRAWINFO_INACTIVE2;
  roGetUserProperty()->CurLayer(1);
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  Paint();
  RECT pending{};
  ASSERT_FALSE(GetUpdateRect(hwnd_, &pending, FALSE));
  EXPECT_EQ(cmd->SetCurLayer(2), 1);
  EXPECT_EQ(layers->GetActive(), 2);
  EXPECT_TRUE(GetUpdateRect(hwnd_, &pending, FALSE));
}

TEST_F(CadCommandTest, DefaultLevelsAndSearchModesFollowTheTargetAndThePointMode) {
  const struct {
    unsigned long kinds, level;
  } levels[] = {{0, 0x20000}, {0x10000, 0x10000}, {0x100000, 0x50000}, {0x800000, 0x20000}, {0x1000000, 0x10000}};
  for (const auto& l : levels) EXPECT_EQ(CRoNavi::GetDefaultSchLevel(l.kinds), l.level) << std::hex << l.kinds;
  CRoNavi navi(fig_, nullptr);
  unsigned long kinds = 0, level = 0;
  navi.SetTarget(NAVI_CORNER, 0x10000, 0);
  navi.GetTarget(&kinds, &level);
  EXPECT_EQ(level, 0x20000ul) << "corners move the default off 0x10000";
  navi.SetTarget(NAVI_CORNER, 0x10000, 0x123);
  navi.GetTarget(&kinds, &level);
  EXPECT_EQ(level, 0x123ul) << "a level given is kept";

  PointMode plain = Mode(SCHPOINT_TIP | SCHPOINT_ORIGIN | SCHPOINT_ELEM), ref = Mode(SCHPOINT_TIP, 1);
  const struct {
    unsigned short target;
    const PointMode* mode;
    unsigned long expected;
  } modes[] = {
      {0x1, &plain, 0x20000 | SCHPOINT_TIP | SCHPOINT_ORIGIN},
      {0x9, &plain, 0x20000 | SCHPOINT_ORIGIN | 0x1},  // free input: origin and frame corner only
      {0x9, &ref, 0},                                  // a reference entry searches nothing
      {0x11, &plain, 0x20000 | 0x1},                  // elements only with target 0x2
      {0x2, &plain, 0x20000 | SCHPOINT_ELEM},          // elements without points
      {0x5, &plain, 0x20000 | SCHPOINT_TIP | SCHPOINT_ORIGIN | 0x800},
      {0x41, &plain, 0x20000 | SCHPOINT_TIP | SCHPOINT_ORIGIN | 0x2000000},
  };
  for (const auto& m : modes) {
    navi.SetTarget(m.target, 0, 0);
    EXPECT_EQ(navi.GetSchMode(0, const_cast<PointMode*>(m.mode)), m.expected) << std::hex << m.target;
  }
  // With target 0x9 and a reference entry the search finds nothing.
  navi.SetTarget(0x9, 0, 0);
  navi.UsePointModeLocal(&ref);
  EXPECT_EQ(navi.Search(fig_, 0, 4, DPoint{10, 80}, 0, 0), 0);
}

TEST_F(CadCommandTest, CadEventsReachTheDrawingCommandWithoutAnInstalledAnswer) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  EXPECT_EQ(roIsCadCommand(cmd), 1);
  M()->OnCadEvent(4002, 0, 0);
  EXPECT_EQ(Log(), (Strings{"4002 0"}));
  // A figure reaches the command as a token that names it while the event lasts.
  Log().clear();
  CDocument doc;
  cmd->OnPreChangeDocument(&doc);
  EXPECT_EQ(Log(), (Strings{"4003 own figure"}));
  EXPECT_EQ(CCadCommand::FigOfEvent(0x12345), nullptr);
}

// Tip texts.
class CadTipTest : public CadCommandTest {};

TEST_F(CadTipTest, PointNamesAndCoincidentPoints) {
  EXPECT_STREQ(CRoNavi::GetPointName(0x80), "端点");
  EXPECT_STREQ(CRoNavi::GetPointName(0xC0), "端点") << "the first of the order wins";
  EXPECT_EQ(CRoNavi::GetPointName(0x1), nullptr);
  // The end point of one line on the middle of another (where they also cross).
  Line(150, 70, 190, 70);
  Line(170, 70, 170, 95);
  Paint();
  roGetUserProperty()->NavigationPointNameAll(1);
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  Move(171, 71);
  ASSERT_TRUE(cmd->GetNavi()->IsSnapped());
  EXPECT_EQ(Tip(cmd).substr(Tip(cmd).find(' ') + 1), "交点/端点/中点");
  EXPECT_EQ(cmd->GetNavi()->GetCoincidentPoints().size(), 2u);
  // Without the setting every point stays a candidate of its own.
  M()->TerminateAll();
  roGetUserProperty()->NavigationPointNameAll(0);
  cmd = Launch(CCadCommand::opPoint);
  Move(171, 71);
  EXPECT_EQ(Tip(cmd).substr(Tip(cmd).find(' ') + 1), "交点");
  EXPECT_TRUE(cmd->GetNavi()->GetCoincidentPoints().empty());
}

TEST_F(CadTipTest, ElementTipsWithDetail) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opElement);
  roGetUserProperty()->NavigationTooltipDetail(1);
  const DWORD line = Line(0, 0, 10, 0);
  SchPoint p{};
  p.nKind = SCHPOINT_ELEM;
  p.nLayNo = 0;
  p.elem1 = SchElem{set_->GetPtr(std_), line, 0};
  CString text;
  ASSERT_EQ(cmd->GetNavi()->GetTipText(&p, &text), 1);
  const std::string first = std::string(text).substr(0, std::string(text).find('\n'));
  EXPECT_NE(first.find("長さ:10"), std::string::npos) << first;
  EXPECT_NE(first.find("角度:180"), std::string::npos) << first;
  EXPECT_NE(std::string(text).find("始点(0, 0) 終点(10, 0)"), std::string::npos) << std::string(text);

  // Long texts are cut at 64 bytes, or 63 before a split double-byte character.
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {std::string(70, 'a'), std::string(64, 'a') + "..."},
      {std::string(63, 'a') + "漢字", std::string(63, 'a') + "..."},
      {std::string(62, 'a') + "漢字", std::string(62, 'a') + "漢..."},
      {std::string(64, 'a'), std::string(64, 'a')},
  };
  for (const Case& c : cases) {
    const DPoint at{5, 5};
    ChrInfo info{};
    info.Height = info.Width = 3;
    const int no = set_->Write(std_, 0, &at, &info, c.text.c_str());
    ASSERT_GT(no, 0);
    p.elem1 = SchElem{set_->GetPtr(std_), DWORD(no), 0};
    ASSERT_EQ(cmd->GetNavi()->GetTipText(&p, &text), 1);
    const std::string tip(text);
    EXPECT_NE(tip.find(" \"" + c.shown + "\""), std::string::npos) << tip;
  }
  // A geometric-tolerance string: its marks in braces, its separators as bars.
  {
    const DPoint at{5, 5};
    ChrInfo info{};
    info.Height = info.Width = 3;
    const std::u16string marked = u"\uE041" u"0.02" u"\uE0FF" u"A";
    const CString stored = fig_->GetFigInt()->ToMBCSString(reinterpret_cast<const WCHAR*>(marked.c_str()));
    const int no = set_->Write(std_, 0, &at, &info, stored);
    ASSERT_GT(no, 0);
    p.elem1 = SchElem{set_->GetPtr(std_), DWORD(no), 0};
    ASSERT_EQ(cmd->GetNavi()->GetTipText(&p, &text), 1);
    EXPECT_EQ(std::string(text).substr(0, std::string(text).find("\n基準位置")), "[幾何公差文字列]\n    | {a}0.02 | A");
  }
  // With the tooltip off the text is empty and the answer 1.
  roGetUserProperty()->NavigationTooltip(0);
  EXPECT_EQ(cmd->GetNavi()->GetTipText(&p, &text), 1);
  EXPECT_TRUE(text.IsEmpty());
}

// The detailed tip names the colour (the pen's for colour 0, the user's name
// when there is one), the point or line style and a fill colour.
TEST_F(CadTipTest, ElementTipsNameColourStyleAndFill) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opElement);
  CRoUserProperty* user = roGetUserProperty();
  user->NavigationTooltipDetail(1);
  CRoFigInt* fi = fig_->GetFigInt();
  auto rgb = [](COLORREF c) {
    CString s;
    s.Format("R:%03d G:%03d B:%03d", GetRValue(c), GetGValue(c), GetBValue(c));
    return std::string(s);
  };
  const COLORREF named = RGB(1, 2, 3);
  ColorInfo colours{};
  fi->GetColorInfo(&colours);
  colours.palette[2] = named;  // colour number 3
  fi->SetColorInfo(&colours);
  const int names = user->GetColorNameCount();
  user->SetColorName(named, "朱", names);
  const std::string solid = std::string(fig_->GetLineStyleCtrl()->GetStyle(0)->GetName());
  const std::string marker = CRoFigInt::GetMakerName(2);
  const DPoint pts[] = {{0, 0}, {10, 10}, {20, 0}};
  const DtPolyLine poly{3, const_cast<DPoint*>(pts), 0};
  const DtLine l{{0, 0}, {10, 0}};
  const DPoint at{5, 5};
  struct Case {
    const char* what;
    int no;
    std::string parts;
  } cases[] = {
      {"named colour, solid line", [&] {
         const LinAttr a{1, 3, 0, 0, 0, 0};
         return set_->Write(std_, 0, &l, &a);
       }(),
       "色: 朱 スタイル: \"" + solid + "\" "},
      {"the pen's colour, unknown style", [&] {
         const LinAttr a{1, 0, 200, 0, 0, 0};
         return set_->Write(std_, 0, &l, &a);
       }(),
       "色: " + rgb(fi->GetColorPalette(fi->GetPenColor(1))) + " スタイル: \"(不明)\" "},
      {"filled polyline", [&] {
         const LinAttr a{1, 3, 0, 0, 0, 3};
         return set_->Write(std_, 0, &poly, &a);
       }(),
       "色: 朱 スタイル: \"" + solid + "\" 塗りカラー: 朱 "},
      {"point", [&] {
         const PntAttr a{1, 5, 2};
         return set_->Write(std_, 0, &at, &a);
       }(),
       "色: " + rgb(fi->GetColorPalette(4)) + " スタイル: \"" + marker + "\" "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GT(c.no, 0);
    SchPoint p{};
    p.nKind = SCHPOINT_ELEM;
    p.elem1 = SchElem{set_->GetPtr(std_), DWORD(c.no), 0};
    CString text;
    ASSERT_EQ(cmd->GetNavi()->GetTipText(&p, &text), 1);
    const std::string tip(text);
    EXPECT_NE(tip.find(") " + c.parts + "\n"), std::string::npos) << tip;
  }
  user->DelColorName(names);
}

// A NURBS block of the curve attribute: flags, order 4 and k knots (weights
// follow the knots when flagged).
std::vector<uint8_t> NurbsBlock(uint32_t flags, int k, int nWeights) {
  std::vector<uint8_t> b(56 + 8 * k + 8 * nWeights, 0);
  const uint32_t size = static_cast<uint32_t>(b.size()), order = 4;
  std::memcpy(&b[0], &size, 4);
  std::memcpy(&b[4], "NRBS", 4);
  std::memcpy(&b[8], &flags, 4);
  std::memcpy(&b[16], &order, 4);
  std::memcpy(&b[20], &k, 4);
  return b;
}

TEST_F(CadTipTest, PolylineTipsCountTheCurvePointsByKind) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opElement);
  roGetUserProperty()->NavigationTooltipDetail(1);
  const std::vector<DPoint> pts = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
  struct Case {
    const char* what;
    int type;  // -1: a plain polyline
    std::vector<uint8_t> nurbs;
    std::string counts;
  } cases[] = {
      {"plain polyline", -1, {}, " 点数:4"},
      {"spline", 0, {}, " 通過点数:4"},
      {"Bezier", 1, {}, " 制御点数:4"},
      {"NURBS through its points, weighted", 2, NurbsBlock(0x50, 8, 4), " 通過点数:4\n次数: 3 ,重みあり ,ノット数: 8"},
      {"NURBS by control points", 2, NurbsBlock(0, 8, 0), " 制御点数:4\n次数: 3 ,ノット数: 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int no = 0;
    if (c.type < 0) {
      const DtPolyLine poly{4, const_cast<DPoint*>(pts.data()), 0};
      const LinAttr a{1, 0, 0, 0, 0, 0};
      no = set_->Write(std_, 0, &poly, &a);
    } else {
      CRoCurveRec r;
      ASSERT_GT(r.SetCurveAttr(4, pts.data(), c.type, 0, 1,
                               c.nurbs.empty() ? nullptr
                                               : reinterpret_cast<const CRoCurveRec::tDTPOLYLINE_NURBSATTR*>(c.nurbs.data())),
                0);
      ASSERT_GT(r.MakePolyline(), 0);
      no = set_->Write(std_, r);
    }
    ASSERT_GT(no, 0);
    SchPoint p{};
    p.nKind = SCHPOINT_ELEM;
    p.elem1 = SchElem{set_->GetPtr(std_), DWORD(no), 0};
    CString text;
    ASSERT_EQ(cmd->GetNavi()->GetTipText(&p, &text), 1);
    const std::string tip(text);
    EXPECT_NE(tip.find("]" + c.counts), std::string::npos) << tip;
  }
}

TEST_F(CadTipTest, AngleDistanceAndRubberTips) {
  CmdSampleDraw* cmd = Launch(CCadCommand::opPoint);
  CString text;
  ASSERT_EQ(cmd->OnNaviGetTipText(45.0, 12.5, &text), 1);
  EXPECT_EQ(std::string(text), "角度:45  距離:12.5");
  ASSERT_EQ(cmd->OnNaviGetTipText(30.0, 1.7e308, &text), 1);
  EXPECT_EQ(std::string(text), "角度:30");
  // An arc rubber with only its radius set, and a line rubber at -30 degrees.
  CRoRubber arc;
  const DtArc a{{50, 50}, 5, 0, 90, 0};
  arc.SetArc(fig_, &a, 0, 0, 0);
  DPoint at{58, 56};  // 10 from the centre
  arc.Disp(fig_, 0, -1, &at);
  arc.Erase();
  EXPECT_EQ(cmd->OnNaviGetTipText(&arc, &text), 1);
  EXPECT_EQ(std::string(text), "半径:10");
  CRoRubber line;
  const DPoint base{50, 50};
  line.SetLine(fig_, &base, 0, 0, 0, 0, 0);
  DPoint end{50 + 10 * std::cos(-30 * M_PI / 180), 50 + 10 * std::sin(-30 * M_PI / 180)};
  line.Disp(fig_, 0, -1, &end);
  line.Erase();
  EXPECT_EQ(cmd->OnNaviGetTipText(&line, &text), 1);
  EXPECT_EQ(std::string(text), "角度:330  距離:10");
  // An arc or elliptic arc whose end follows the pointer adds its length.
  CRoRubber arcEnd;
  const DtArc quarter{{50, 50}, 10, 0, 45, 0};
  arcEnd.SetArc(fig_, &quarter, 2, 0, 0);
  DPoint top{50, 60};
  arcEnd.Disp(fig_, 0, -1, &top);
  arcEnd.Erase();
  EXPECT_EQ(cmd->OnNaviGetTipText(&arcEnd, &text), 1);
  auto lengthIn = [](const std::string& tip) {
    const size_t at = tip.find("  長さ:");
    return at == std::string::npos ? -1.0 : std::stod(tip.substr(at + std::string("  長さ:").size()));
  };
  EXPECT_EQ(std::string(text).substr(0, std::string(text).find("  長さ:")), "終角:90");
  EXPECT_NEAR(lengthIn(std::string(text)), 5 * M_PI, 1e-2) << std::string(text);
  CRoRubber ellipseEnd;
  const DtEllipse e{{50, 50}, 10, 10, 0, 0, 45, 0};
  ellipseEnd.SetEllipse(fig_, &e, 4);
  ellipseEnd.Disp(fig_, 0, -1, &top);
  ellipseEnd.Erase();
  EXPECT_EQ(cmd->OnNaviGetTipText(&ellipseEnd, &text), 1);
  EXPECT_NEAR(lengthIn(std::string(text)), 5 * M_PI, 1e-2) << std::string(text);
}

// The Escape key stops record walks once the command framework has started.
TEST_F(CadCommandTest, EscapeStopsAWalkOnlyAfterTheFrameworkStarted) {
  auto walk = [&](DWORD flags) {
    return set_->LoopRead(
        std_, flags, [](DWORD, CRoDtbRecord*, LONG_PTR) { return 0; }, 0);
  };
  M()->InitInstance();
  ui_.SetKeyDown(VK_ESCAPE, true);
  EXPECT_EQ(walk(0x500 | DTBCTRL_LOOP_ESCAPE), -27);
  EXPECT_EQ(walk(0x500), 0) << "a walk that may not be stopped";
  ui_.SetKeyDown(VK_ESCAPE, false);
  EXPECT_EQ(walk(0x500 | DTBCTRL_LOOP_ESCAPE), 0);
  ui_.SetKeyDown(VK_ESCAPE, true);
  M()->ExitInstance();
  EXPECT_EQ(walk(0x500 | DTBCTRL_LOOP_ESCAPE), 0) << "no reader after the framework ended";
}

// The tests of relation 2, one for each snap kind, on a line (0,0)-(10,0), a
// full circle about (5,5) of radius 5 and an open polyline (0,0)-(4,4)-(8,0).
class PointElemTests : public CRoNavi {
 public:
  using CRoNavi::PointElemCenter;
  using CRoNavi::PointElemMiddle;
  using CRoNavi::PointElemOnLine;
  using CRoNavi::PointElemPole;
  using CRoNavi::PointElemTip;
};

TEST(NaviPointElems, EachSnapKindsTestTakesTheElementsThroughItsPoint) {
  CRoDtbRecord line, circle, poly;
  const DtLine l{{0, 0}, {10, 0}};
  ASSERT_TRUE(line.SetDtLine(&l));
  const DtArc a{{5, 5}, 5, 0, 360, 0};
  ASSERT_TRUE(circle.SetDtArc(&a));
  const DPoint pts[3] = {{0, 0}, {4, 4}, {8, 0}};
  const DtPolyLine pl{3, const_cast<DPoint*>(pts), 0};
  ASSERT_TRUE(poly.SetDtPolyLine(&pl));
  using Test = int (*)(const DPoint*, CRoDtbRecord*, DWORD);
  const struct {
    const char* what;
    Test test;
    CRoDtbRecord* rec;
    DPoint at;
    int result;
  } cases[] = {
      {"on the line", &PointElemTests::PointElemOnLine, &line, {5, 0}, 1},
      {"beside the line", &PointElemTests::PointElemOnLine, &line, {5, 1}, 0},
      {"a tip of the line", &PointElemTests::PointElemTip, &line, {10, 0}, 1},
      {"a vertex of the polyline", &PointElemTests::PointElemTip, &poly, {4, 4}, 1},
      {"not a tip", &PointElemTests::PointElemTip, &line, {5, 0}, 0},
      {"the line's middle", &PointElemTests::PointElemMiddle, &line, {5, 0}, 1},
      {"a segment's midpoint", &PointElemTests::PointElemMiddle, &poly, {6, 2}, 1},
      {"not a middle", &PointElemTests::PointElemMiddle, &line, {2, 0}, 0},
      {"the circle's centre", &PointElemTests::PointElemCenter, &circle, {5, 5}, 1},
      {"a line has no centre", &PointElemTests::PointElemCenter, &line, {5, 0}, 0},
      {"the circle at 0 degrees", &PointElemTests::PointElemPole, &circle, {10, 5}, 1},
      {"the circle at 90 degrees", &PointElemTests::PointElemPole, &circle, {5, 10}, 1},
      {"the circle at 45 degrees", &PointElemTests::PointElemPole, &circle,
       {5 + 5 * std::sqrt(0.5), 5 + 5 * std::sqrt(0.5)}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.test(&c.at, c.rec, 0), c.result) << c.what;
}

}  // namespace cad_test
