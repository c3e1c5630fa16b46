// Tests roManager/command/RoCadsvGroup.cpp.
// A launching command starts the group pick server on one fixture drawing (a
// closed square of four lines, a lone line, a line reaching out of the square's
// neighbourhood and a circle) and drives it with coordinates, picked elements,
// operation events and menu items: rectangles, polygons (self-crossing
// refused), circles, partial and cut ranges, connected chains, points,
// stretching, toggling, back, cancel and restart, and what the launcher reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "ServerTestKit.h"
#include "command/RoCadCommand.h"
#include "command/RoCadsvGroup.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoElemMask.h"
#include "database/RoWorkDtb.h"
#include "elements/RoElem.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "search/RoSch.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"
#include "ui/uimenu.h"
#include "view/RoRubber.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

namespace group_server_test {

using server_test::CmdLauncher;
using server_test::Log;

class GroupServerTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CCadsvGroup), nullptr, ROCMD_SERVER_ID, 0, 0, "");
    M()->InitCommand(0, module_, nullptr, nullptr);
    CRoUserProperty* u = roGetUserProperty();
    u->GroupPart(0);
    u->GroupSingleRect(0);
    u->GroupXor(0);
    square_[0] = Line(10, 10, 30, 10);
    square_[1] = Line(30, 10, 30, 30);
    square_[2] = Line(30, 30, 10, 30);
    square_[3] = Line(10, 30, 10, 10);
    lone_ = Line(50, 10, 70, 10);
    reach_ = Line(40, 50, 60, 50);
    circle_ = Arc(80, 80, 5, 0, 360);
    picked_.Open(fig_);
    launcher_ = Launch();
    ASSERT_NE(launcher_, nullptr);
  }
  void TearDown() override {
    M()->TerminateAll();
    picked_.Close();
    ServerTest::TearDown();
  }
  // A parameter block that lives as long as the test's servers.
  CadsvGroupParam& Block() { return blocks_.emplace_back(); }
  // Launches the server on the block; the server or null.
  CCadsvGroup* Start(CadsvGroupParam& p) {
    p.roGroupDtb = &picked_;
    token_ = std::make_unique<brask::ScopedToken>(&p, kTokenKindGroupParam);
    launcher_->LaunchServer(1, "CCadsvGroup", token_->get());
    return DYNAMIC_DOWNCAST(CCadsvGroup, launcher_->GetCommandServer());
  }
  void Coord(CCadsvGroup* s, double x, double y) {
    const DPoint p{x, y};
    s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &p, -1, -1);
    s->OnCadEvent(eventInputCoord, 0);
  }
  void Pick(CCadsvGroup* s, DWORD elem, double x, double y) { s->OnCadEventInputElement(0, DPoint{x, y}, std_, elem); }
  int Picked() { return picked_.GetCount(); }
  std::vector<DWORD> PickedRecords() {
    std::vector<DWORD> out;
    for (int slot = 1; slot <= picked_.GetCount(); ++slot) {
      int dtb = -1, address = 0, mark = 0;
      if (picked_.GetBaseLink(slot, nullptr, &dtb, &address, &mark)) out.push_back(static_cast<DWORD>(address));
    }
    return out;
  }

  // The last server event the launcher was told.
  std::string Told() { return Log().empty() ? std::string() : Log().back(); }

  DWORD square_[4] = {};
  DWORD lone_ = 0, reach_ = 0, circle_ = 0;
  CRoWorkDtb picked_;
  CmdLauncher* launcher_ = nullptr;
  std::unique_ptr<brask::ScopedToken> token_;
  std::list<CadsvGroupParam> blocks_;
};

TEST_F(GroupServerTest, UnknownOrMissingBlocksAreRefused) {
  EXPECT_EQ(launcher_->LaunchServer(1, "CCadsvGroup", 0), 0);
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
  CadsvGroupParam& p = Block();
  brask::ScopedToken wrongKind(&p, kTokenKindSchPoint);
  EXPECT_EQ(launcher_->LaunchServer(1, "CCadsvGroup", wrongKind.get()), 0);
  EXPECT_EQ(launcher_->LaunchServer(1, "CCadsvGroup", 0x7654321), 0);
  // A block without its store is refused too.
  brask::ScopedToken noStore(&p, kTokenKindGroupParam);
  EXPECT_EQ(launcher_->LaunchServer(1, "CCadsvGroup", noStore.get()), 0);
}

DWORD& Rejected() {
  static DWORD elem = 0;
  return elem;
}
int RejectOne(CRoSch*, CRoDtb*, DWORD dwElemNo, const DtbRecord*) { return dwElemNo == Rejected() ? 0 : 1; }

TEST_F(GroupServerTest, TheLaunchersEntryCheckHoldsInEveryState) {
  Rejected() = lone_;
  SetPointMode(Mode(SCHPOINT_ELEM));
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem;
  p.SchElemEntryCheck = &RejectOne;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  CRoSch* sch = s->GetNavi()->GetSchPtr();
  EXPECT_EQ(sch->GetSchElemEntryCheckFunc(), &RejectOne) << "state 0";
  Move(60, 10);  // over the lone line, which the check refuses
  EXPECT_NE(s->GetNavi()->GetNaviElemNo(), lone_);
  Move(20, 10);  // over the square's side, which it lets through
  EXPECT_EQ(s->GetNavi()->GetNaviElemNo(), square_[0]);
  Coord(s, 0, 0);
  EXPECT_EQ(s->GetOpIndex(), 2);
  EXPECT_EQ(sch->GetSchElemEntryCheckFunc(), &RejectOne) << "state 2";
  s->OnCadEvent(eventOperationCancel, 0);
}

int& WaitSeen() {
  static int count = -1;
  return count;
}
int SeeWait(CRoSch*, long) {
  WaitSeen() = AfxGetApp() != nullptr ? AfxGetApp()->m_nWaitCursorCount : -1;
  return 1;
}

TEST_F(GroupServerTest, ARangeIsSearchedUnderTheWaitCursor) {
  CWinApp app;  // the program's wait count
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem;
  p.SchRectEntryCheck = &SeeWait;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  WaitSeen() = -1;
  Coord(s, 0, 0);
  Coord(s, 35, 35);
  EXPECT_EQ(WaitSeen(), 1) << "raised while the range is searched";
  EXPECT_EQ(app.m_nWaitCursorCount, 0) << "and lowered after";
  s->OnCadEvent(eventOperationCancel, 0);
}

TEST_F(GroupServerTest, RangesPickTheirElements) {
  struct Case {
    const char* name;
    DWORD flags;
    std::vector<DPoint> input;  // coordinates given in order (a polygon is fixed after them)
    std::vector<DWORD> expected;
  };
  const std::vector<Case> cases = {
      {"rectangle, whole", CCadsvGroup::fWhole, {{0, 0}, {35, 35}}, {square_[0], square_[1], square_[2], square_[3]}},
      {"rectangle misses the reaching line", CCadsvGroup::fWhole, {{35, 40}, {55, 60}}, {}},
      {"rectangle, partial", CCadsvGroup::fPartial, {{35, 40}, {55, 60}}, {reach_}},
      {"polygon",
       CCadsvGroup::fWhole | CCadsvGroup::fPolygon,
       {{0, 0}, {75, 0}, {75, 40}, {0, 40}},
       {square_[0], square_[1], square_[2], square_[3], lone_}},
      {"polygon square",
       CCadsvGroup::fWhole | CCadsvGroup::fPolygon,
       {{0, 0}, {35, 0}, {35, 35}, {0, 35}},
       {square_[0], square_[1], square_[2], square_[3]}},
      {"circle",
       CCadsvGroup::fWhole | CCadsvGroup::fCircle,
       {{20, 20}, {20, 40}},
       {square_[0], square_[1], square_[2], square_[3]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CadsvGroupParam& p = Block();
    p.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem;
    p.Flags = c.flags;
    CCadsvGroup* s = Start(p);
    ASSERT_NE(s, nullptr);
    for (const DPoint& pt : c.input) Coord(s, pt.x, pt.y);
    if (c.flags & CCadsvGroup::fPolygon) {
      EXPECT_EQ(s->GetOpIndex(), 7);
      s->OnCadEvent(eventOperationFixed, 0);
    }
    std::vector<DWORD> got = PickedRecords();
    std::sort(got.begin(), got.end());
    std::vector<DWORD> want = c.expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(s->GetOpIndex(), want.empty() ? 0 : 1);  // a selection moves on to state 1
    s->OnCadEvent(eventOperationCancel, 0);
    EXPECT_EQ(Picked(), 0);
    EXPECT_EQ(Told(), "server 4011");
  }
}

TEST_F(GroupServerTest, APolygonWaitsForItsThirdPointAndRefusesCrossingEdges) {
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord;
  p.Flags = CCadsvGroup::fPolygon;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  Coord(s, 0, 0);
  EXPECT_EQ(s->GetOpIndex(), 6);
  Coord(s, 35, 35);
  EXPECT_EQ(s->GetOpIndex(), 6);
  Coord(s, 35, 0);
  EXPECT_EQ(s->GetOpIndex(), 7);
  // From (35, 0) to (0, 35) the edge would cross the first one: refused.
  Coord(s, 0, 35);
  EXPECT_EQ(s->GetOpIndex(), 7);
  Coord(s, 10, -5);
  // Back drops the last point; a third back leaves two points for state 6.
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(s->GetOpIndex(), 6);
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(s->GetOpIndex(), 6);
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(s->GetOpIndex(), 0);
  // The launcher's block keeps the chosen shape after the end.
  p.Flags = 0;
  s->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Told(), "server 4009");
  EXPECT_EQ(p.Flags & (CCadsvGroup::fPolygon | CCadsvGroup::fCircle), CCadsvGroup::fPolygon);
}

TEST_F(GroupServerTest, CutRangesWriteTheRangeAndCutTheElements) {
  int cut = 1;
  CRoElem range;
  DRect rect{};
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem;
  p.CutResult = &cut;
  p.RangeElem = &range;
  p.RangeRect = &rect;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsCutOn());
  EXPECT_TRUE(s->GetFlags() & CCadsvGroup::fWhole);
  Coord(s, 35, 40);
  Coord(s, 50, 60);
  EXPECT_EQ(s->GetOpIndex(), 3);  // a cut selection waits for single elements
  ASSERT_GE(Picked(), 1);
  EXPECT_EQ(rect.minX, 35);
  EXPECT_EQ(rect.maxY, 60);
  EXPECT_TRUE(range.IsRect());
  // The picked part ends at the border.
  CRoDtbRecord rec;
  ASSERT_GE(picked_.Read(1, &rec, nullptr, nullptr, nullptr, nullptr), 0);
  DtLine l{};
  ASSERT_TRUE(rec.GetDtLine(&l));
  EXPECT_NEAR(std::max(l.start.x, l.end.x), 50, 1e-9);
  // Switching cut off from the menu empties nothing but flips the launcher's int.
  s->OnSelectSubMenu(CCadsvGroup::idCut);
  EXPECT_EQ(cut, 0);
  s->OnCadEvent(eventOperationCancel, 0);

  // Always-on cut: ticked, not switchable, partial off.
  CadsvGroupParam& q = Block();
  q.Operation = CCadsvGroup::opCoord;
  q.CutResult = CadsvGroupCutAlways();
  q.Flags = CCadsvGroup::fPartial;
  s = Start(q);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsCutOn());
  EXPECT_FALSE(s->GetFlags() & CCadsvGroup::fPartial);
  CCmdUI ui;
  ui.m_nID = CCadsvGroup::idCut;
  s->OnUpdateUISubMenu(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  s->OnCadEvent(eventOperationCancel, 0);

  // Without coordinate input neither polygons nor cut are offered.
  CadsvGroupParam& r = Block();
  r.Operation = CCadsvGroup::opElem;
  r.CutResult = &cut;
  r.Flags = CCadsvGroup::fPolygon;
  s = Start(r);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsCutOn());
  EXPECT_FALSE(s->IsPolygonRange());
}

TEST_F(GroupServerTest, ClicksPickSingleElementsChainsAndToggle) {
  roGetUserProperty()->GroupXor(1);  // picking again deselects
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  Pick(s, lone_, 60, 10);
  EXPECT_EQ(PickedRecords(), (std::vector<DWORD>{lone_}));
  EXPECT_EQ(s->GetOpIndex(), 1);
  Pick(s, lone_, 60, 10);
  EXPECT_EQ(Picked(), 0);
  // The connected chain: one click takes the whole square.
  s->OnSelectSubMenu(CCadsvGroup::idConnected);
  EXPECT_TRUE(s->IsConnected());
  Pick(s, square_[0], 20, 10);
  std::vector<DWORD> got = PickedRecords();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<DWORD>{square_[0], square_[1], square_[2], square_[3]}));
  // Back in state 1 empties the selection; back with none ends with 4008.
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(Picked(), 0);
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(Told(), "server 4008");
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
}

TEST_F(GroupServerTest, PointAndStretchModes) {
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord;
  p.Flags = CCadsvGroup::fPoint;
  p.PointSchMode = SCHPOINT_TIP;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  Coord(s, 0, 0);
  Coord(s, 35, 35);
  EXPECT_EQ(s->GetOpIndex(), 4);
  EXPECT_GT(s->GetGroupSch()->GetCount(), 0);
  s->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(Told(), "server 4009");

  CadsvGroupParam& q = Block();
  q.Operation = CCadsvGroup::opCoord;
  q.Flags = CCadsvGroup::fTransform;
  s = Start(q);
  ASSERT_NE(s, nullptr);
  Coord(s, 0, 0);
  Coord(s, 20, 35);
  EXPECT_EQ(s->GetOpIndex(), 5);
  EXPECT_GT(s->GetGroupSch()->GetCount(), 0);
  // Back in state 5 empties and returns to the start.
  s->OnCadEvent(eventOperationBack, 0);
  EXPECT_EQ(s->GetGroupSch()->GetCount(), 0);
}

// Without kinds of its own the point picking takes the user's point mode's, also when snapping in state 4.
TEST_F(GroupServerTest, PointPickingWithoutKindsTakesTheUsersPointMode) {
  SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_MIDDLE));
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord;
  p.Flags = CCadsvGroup::fPoint;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  Coord(s, 0, 0);
  Coord(s, 35, 35);
  ASSERT_EQ(s->GetOpIndex(), 4);
  EXPECT_GT(s->GetGroupSch()->GetCount(), 0);
  PointMode local{};
  ASSERT_TRUE(s->GetNavi()->GetPointModeLocal(&local));
  EXPECT_EQ(local.Key[0].SchMode & 0x1FFF, SCHPOINT_TIP | SCHPOINT_MIDDLE);
  s->OnCadEvent(eventOperationCancel, 0);
}

TEST_F(GroupServerTest, RestartAndTheContextMenu) {
  CadsvGroupParam& p = Block();
  p.Operation = CCadsvGroup::opCoord | CCadsvGroup::opElem | CCadsvGroup::opRestartEnds;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  CMenu menu;
  menu.CreatePopupMenu();
  int pos = 0;
  const int added = s->OnAppendContextMenu(&menu, pos);
  EXPECT_EQ(added, pos);
  CString text;
  menu.GetMenuString(CCadsvGroup::idPolygon, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "多角形で認識範囲指定(&L)");
  menu.GetMenuString(CCadsvGroup::idConnected, text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "連続要素の自動認識(&G)");
  s->OnSelectSubMenu(CCadsvGroup::idCircle);
  EXPECT_TRUE(s->IsCircleRange());
  EXPECT_EQ(CString(s->GetStatusString()), CString("中心点／要素を指定して下さい。"));
  Pick(s, lone_, 60, 10);
  s->OnCadEvent(eventOperationRestart, 0);
  EXPECT_EQ(Picked(), 0);
  EXPECT_EQ(Told(), "server 4010");
  EXPECT_EQ(p.Flags & CCadsvGroup::fCircle, CCadsvGroup::fCircle);
}

}  // namespace group_server_test

namespace group_server_test {

// The part-save command's block, driven by pointer messages: the rubber band
// runs from the first click to the pointer in both directions, and the
// second click picks what that rectangle holds, not the square over its
// wider side.
TEST_F(GroupServerTest, ARectangleOfThePointerMessagesKeepsItsTwoCorners) {
  SetPointMode(Mode(SCHPOINT_FREE));
  int cut = 0;
  CRoElemMask mask;
  mask.SetBitAllOn(1);
  CadsvGroupParam& p = Block();
  p.Operation = 0x143;
  p.ProcType = 0x10000;
  p.CutResult = &cut;
  p.ElemFilter = &mask;
  CCadsvGroup* s = Start(p);
  ASSERT_NE(s, nullptr);
  Move(5, 5);
  Click(5, 5);
  ASSERT_EQ(s->GetOpIndex(), 2);
  // Along a path of small steps to the far corner, wide and low.
  for (double x = 5, y = 5; x < 75; x += 7, y += 3) Move(x, std::min(y, 35.0));
  Move(75, 35);
  DPoint corners[4] = {};
  ASSERT_NE(s->GetRubber()->GetDispData(corners), 0);
  const double xs[] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
  const double ys[] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
  EXPECT_NEAR(*std::max_element(xs, xs + 4) - *std::min_element(xs, xs + 4), 70, 1e-9);
  EXPECT_NEAR(*std::max_element(ys, ys + 4) - *std::min_element(ys, ys + 4), 30, 1e-9);
  Click(75, 35);
  std::vector<DWORD> got = PickedRecords();
  std::sort(got.begin(), got.end());
  std::vector<DWORD> want = {square_[0], square_[1], square_[2], square_[3], lone_};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << "the line at y 50 lies outside the rectangle";
  M()->TerminateAll();  // before the block's cut result and mask go
}

}  // namespace group_server_test
