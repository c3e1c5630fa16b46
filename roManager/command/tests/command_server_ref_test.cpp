// Tests roManager/command/RoCadsvRef.cpp.
// Reference points from two references picked in a headless view (midpoint,
// foot of a perpendicular, crossing, a polyline's nearest segment), the
// reference 1 clicked again, the reports of both forms, the value servers and
// the text reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ServerTestKit.h"
#include "base/roCalBase.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"
#include "command/RoCadsvRef.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "gdi/winicon.h"
#include "settings/RoUserProperty.h"
#include "view/RoRubber.h"
#include "win/winhandle.h"

namespace server_ref_test {

using server_test::CmdLauncher;
using server_test::Log;
using server_test::Pt;
using server_test::Strings;

class RefServerTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Line(10, 80, 50, 80);    // A: tips (10, 80), (50, 80)
    Line(100, 20, 160, 20);  // B
    Line(140, 5, 140, 50);   // C: crosses B at (140, 20)
    const DPoint pts[4] = {{60, 10}, {70, 40}, {90, 40}, {95, 10}};
    const DtPolyLine pl{4, const_cast<DPoint*>(pts), 0};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    set_->Write(std_, 0, &pl, &a);  // P: crossed by the line D twice
    Line(55, 30, 100, 30);          // D
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
    Paint();
  }
  CCadsvRefMode* StartEx(CmdLauncher* l) {
    token_ = std::make_unique<brask::ScopedToken>(&result_, kTokenKindSchPoint);
    if (!l->LaunchServer(0, "CCadsvRefModeEx", token_->get())) return nullptr;
    Log().clear();
    return DYNAMIC_DOWNCAST(CCadsvRefMode, l->GetCommandServer());
  }
  void Pick(double x, double y) {
    Move(x, y);
    Log().clear();
    Click(x, y);
  }
  void TearDown() override {
    M()->TerminateAll();
    token_.reset();
    ServerTest::TearDown();
  }
  SchPoint result_{};
  std::unique_ptr<brask::ScopedToken> token_;
};

TEST_F(RefServerTest, TwoReferencesGiveMidpointFootAndCrossing) {
  struct Case {
    const char* what;
    DPoint first, second;
    int kind;
    const char* point;
  } cases[] = {
      {"two points", {11, 80}, {49, 80}, 64, "30,80"},
      {"point and element", {11, 80}, {120, 20.5}, 4, "10,20"},
      {"two elements", {120, 20.5}, {140.5, 40}, 256, "140,20"},
      {"polyline crossing a line", {75, 30.5}, {66, 28}, 256, "66.6667,30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    result_ = SchPoint{};
    CmdLauncher* l = Launch(CCadCommand::opPoint);
    CCadsvRefMode* s = StartEx(l);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetOpIndex(), 0);
    Pick(c.first.x, c.first.y);
    EXPECT_EQ(s->GetOpIndex(), 1);
    Pick(c.second.x, c.second.y);
    EXPECT_EQ(Log(), Strings{"server 4009"});
    EXPECT_EQ(l->GetCommandServer(), nullptr);
    EXPECT_EQ(result_.nKind, c.kind);
    EXPECT_EQ(Pt(result_.pt), c.point);
    EXPECT_EQ(result_.nLayNo, 0) << "the clicked candidate's layer";
    M()->TerminateAll();
  }
}

TEST_F(RefServerTest, TheResultTakesTheClickedCandidatesKindNotTheLastMoves) {
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(11, 80);
  Move(120, 20.5);  // over line B: the shown candidate is a foot
  // The click names tip (50, 80) without a move over it.
  SchPoint tip{};
  tip.nKind = SCHPOINT_TIP;
  tip.nLayNo = 0;
  tip.pt = DPoint{50, 80};
  s->GetNavi()->SetOldInfo(&tip, fig_, 0);
  s->OnCadEvent(eventInputCoord, 0);
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  EXPECT_EQ(result_.nKind, 64);
  EXPECT_EQ(Pt(result_.pt), "30,80");
}

// While reference 2 is sought, the candidate under the pointer has a marker;
// a reference that does not reach the candidate gets a rubber band (an arc
// the other way round), one through it none; no candidate, no marker.
TEST_F(RefServerTest, TheCandidateHasAMarkerAndReferencesThatMissItARubberBand) {
  const DtArc quarter{{30, 40}, 20, 0, 90, 0};  // from (50, 40) to (30, 60)
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  ASSERT_GT(set_->Write(std_, 0, &quarter, &ink), 0);
  Paint();
  auto overlay = [&](double x, double y, int r) {  // pixels the overlay changes around a sheet point
    const COLORREF* shown = brask::ComposeWindow(hwnd_, nullptr, nullptr);
    std::vector<COLORREF> composed(shown, shown + kW * kH);
    HDC dc = ::GetDC(hwnd_);
    const COLORREF* back = brask::GetDCPixels(dc, nullptr, nullptr);
    const CPoint c = Pix(x, y);
    int n = 0;
    for (int py = std::max(0, int(c.y) - r); py <= std::min(kH - 1, int(c.y) + r); ++py)
      for (int px = std::max(0, int(c.x) - r); px <= std::min(kW - 1, int(c.x) + r); ++px)
        if ((composed[size_t(py * kW + px)] & 0xFFFFFF) != (back[py * kW + px] & 0xFFFFFF)) ++n;
    ::ReleaseDC(hwnd_, dc);
    return n;
  };
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(120, 20.5);  // B
  Move(140.5, 40);  // C: crosses B at (140, 20)
  ASSERT_TRUE(s->IsMarkerShown());
  EXPECT_GT(overlay(140, 20, 4), 0) << "the marker";
  EXPECT_EQ(s->GetRubber()->GetViewNo(), -1) << "B reaches the crossing: no rubber band";
  s->OnCadEventOperationBack();  // reference 1 is dropped: no candidate
  EXPECT_FALSE(s->IsMarkerShown());
  EXPECT_EQ(overlay(140, 20, 6), 0) << "the marker is gone";
  M()->TerminateAll();

  // The tip (10, 80) and the arc: the foot of the perpendicular lies on the
  // arc's circle at 116.6 degrees, off the arc; the rubber band shows the
  // arc's other part, which reaches it.
  l = Launch(CCadCommand::opPoint);
  s = StartEx(l);
  Pick(11, 80);
  Move(30 + 20 * std::cos(M_PI / 4) + 0.2, 40 + 20 * std::sin(M_PI / 4) + 0.2);  // the arc
  ASSERT_TRUE(s->IsMarkerShown());
  CRoRubber* arc = s->GetRubber2();
  ASSERT_EQ(arc->GetDispType(), CRoRubber::TYPE_ARC);
  const DtArc shown = arc->GetKindParam().arc.arc;
  EXPECT_EQ(shown.flags & DTARC_CW, DTARC_CW) << "the other way round";
  EXPECT_EQ(shown.start, 0);
  EXPECT_EQ(shown.end, 90);
  EXPECT_GT(overlay(30 + 20 * std::cos(M_PI * 1.25), 40 + 20 * std::sin(M_PI * 1.25), 2), 0) << "the arc's other part";
  EXPECT_EQ(s->GetRubber()->GetDispType(), CRoRubber::TYPE_LINE) << "from the tip";
  M()->TerminateAll();
}

// A point reference goes into the reference store with the point style of
// its kind's navigation marker.
TEST_F(RefServerTest, APointReferenceIsWrittenWithItsKindsMarkerStyle) {
  CRoUserProperty* user = roGetUserProperty();
  const int old = user->GetNavigationMarker(roSchKindIndexGet(SCHPOINT_TIP));
  user->SetNavigationMarker(roSchKindIndexGet(SCHPOINT_TIP), old == 5 ? 6 : 5);
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(11, 80);  // the tip (10, 80)
  ASSERT_NE(s->GetRefDtb(), nullptr);
  std::vector<int> styles;
  s->GetRefDtb()->LoopRead(
      0,
      [](DWORD, CRoDtbRecord* rec, int, int, int, LONG_PTR data) {
        if (rec->IsPointType()) reinterpret_cast<std::vector<int>*>(data)->push_back(rec->GetPointStyle());
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&styles), 0);
  EXPECT_EQ(styles, std::vector<int>{old == 5 ? 6 : 5});
  user->SetNavigationMarker(roSchKindIndexGet(SCHPOINT_TIP), old);
}

TEST_F(RefServerTest, APolylineStandsForItsSegmentNearestThePick) {
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(75, 30.5);
  // The top segment does not reach the line: no crossing, the server waits.
  Pick(80, 40.5);
  EXPECT_EQ(l->GetCommandServer(), s);
  EXPECT_EQ(s->GetOpIndex(), 1);
  EXPECT_TRUE(Log().empty());
}

// An approximated curve is no polyline of segments: it stands for itself.
TEST_F(RefServerTest, AnApproximatedCurveCrossesAsAWhole) {
  const DPoint pts[4] = {{110, 60}, {120, 90}, {140, 90}, {145, 60}};
  const DtPolyLine curve{4, const_cast<DPoint*>(pts), DTPOLY_APPROX};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  ASSERT_GT(set_->Write(std_, 0, &curve, &a), 0);
  Line(105, 80, 150, 80);  // E: crosses the curve's first and last pieces
  Paint();
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  ASSERT_NE(s, nullptr);
  Pick(128, 80.5);  // E
  Pick(130, 90.5);  // the curve's top, which does not reach E
  EXPECT_EQ(l->GetCommandServer(), nullptr) << "the crossing of the whole curve ends the server";
  EXPECT_EQ(Pt(result_.pt), "141.667,80") << "the crossing nearest the pick";
}

// A repaint shows both references' rubber bands and the candidate's marker as they were.
TEST_F(RefServerTest, ARepaintShowsTheReferencesAndTheMarkerAsBefore) {
  const DtArc quarter{{30, 40}, 20, 0, 90, 0};
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  ASSERT_GT(set_->Write(std_, 0, &quarter, &ink), 0);
  Paint();
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(11, 80);  // the tip of A
  Move(30 + 20 * std::cos(M_PI / 4) + 0.2, 40 + 20 * std::sin(M_PI / 4) + 0.2);  // the arc
  ASSERT_TRUE(s->IsMarkerShown());
  ASSERT_GE(s->GetRubber()->GetViewNo(), 0);
  ASSERT_GE(s->GetRubber2()->GetViewNo(), 0);
  const COLORREF* shown = brask::ComposeWindow(hwnd_, nullptr, nullptr);
  const std::vector<COLORREF> before(shown, shown + kW * kH);
  Paint();
  shown = brask::ComposeWindow(hwnd_, nullptr, nullptr);
  EXPECT_EQ(std::vector<COLORREF>(shown, shown + kW * kH), before);
  M()->TerminateAll();
}

// The launcher's reference mode takes reference 1 as its store keeps it: a
// polyline by the segment nearest its pick; the Ex form the whole polyline.
TEST_F(RefServerTest, AStoredPolylineReferenceIsItsNearestSegment) {
  SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM, 1));
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  Pick(65.3, 25);  // P's first segment
  ASSERT_NE(DYNAMIC_DOWNCAST(CCadsvRefMode, l->GetCommandServer()), nullptr);
  Log().clear();
  Pick(92, 30.4);  // D, which crosses P's first and last segments
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().back(), "3000 66.6667,30") << "the crossing with the picked segment";
  M()->TerminateAll();
  SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
  l = Launch(CCadCommand::opPoint);
  ASSERT_NE(StartEx(l), nullptr);
  Pick(65.3, 25);
  Pick(92, 30.4);
  EXPECT_EQ(Pt(result_.pt), "91.6667,30") << "the crossing nearest the pick";
}

// Two bare points count as one within the geometry library's error distance.
TEST_F(RefServerTest, TwoPointsWithinTheErrorDistanceAreTheSameReference) {
  SetPointMode(Mode(SCHPOINT_FREE));
  struct Tolerance {
    double saved = roCalErrDistGet();
    ~Tolerance() { roCalErrDistSet(saved); }
  } restore;
  roCalErrDistSet(1.5);
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(150, 70);
  ASSERT_EQ(s->GetOpIndex(), 1);
  Pick(151, 70);
  EXPECT_EQ(l->GetCommandServer(), s);
  EXPECT_EQ(s->GetOpIndex(), 0) << "the Ex form returns to its first state";
}

TEST_F(RefServerTest, ReferenceOneAgainStepsBack) {
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  Pick(120, 20.5);
  ASSERT_EQ(s->GetOpIndex(), 1);
  // The search in state 1 passes over reference 1's own record.
  Pick(125, 20.5);
  EXPECT_EQ(l->GetCommandServer(), s);
  EXPECT_EQ(s->GetOpIndex(), 1);
  EXPECT_TRUE(Log().empty());
  M()->TerminateAll();

  l = Launch(CCadCommand::opPoint);
  s = StartEx(l);
  Pick(11, 80);
  Pick(11, 80);
  EXPECT_EQ(l->GetCommandServer(), s) << "the Ex form returns to its first state";
  EXPECT_EQ(s->GetOpIndex(), 0);
  EXPECT_TRUE(Log().empty());
  l->OnCommunicateEvent(eventOperationBack, 0);
  EXPECT_EQ(Log(), Strings{"server 4011"}) << "back in the first state cancels";
  EXPECT_EQ(l->GetCommandServer(), nullptr);
}

TEST_F(RefServerTest, TheLaunchersReferenceModeReportsThroughSystemServerEvents) {
  SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM, 1));
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  Pick(11, 80);
  auto* s = DYNAMIC_DOWNCAST(CCadsvRefMode, l->GetCommandServer());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetOpIndex(), 1) << "reference 1 came from the launcher";
  EXPECT_EQ(l->GetSleepLevel(), 1u);
  Log().clear();
  Pick(11, 80);
  EXPECT_EQ(Log(), Strings{"system 203"});
  EXPECT_EQ(l->GetCommandServer(), nullptr);

  Pick(11, 80);
  ASSERT_NE(l->GetCommandServer(), nullptr);
  Log().clear();
  Pick(49, 80);
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "system 202");
  EXPECT_EQ(Log().back(), "3000 30,80") << "the launcher takes the midpoint as its input";

  Pick(11, 80);
  ASSERT_NE(l->GetCommandServer(), nullptr);
  Log().clear();
  l->OnCommunicateEvent(eventOperationCancel, 0);
  EXPECT_EQ(Log(), Strings{"system 201"});
  EXPECT_EQ(l->GetCommandServer(), nullptr);
  EXPECT_EQ(l->GetSleepLevel(), 0u);
}

// A key typed while a reference-point server runs ends it; the launcher's
// navigation gets the candidate under the pointer and the launcher the key.
TEST_F(RefServerTest, AKeyEndsTheServerAndHandsTheCandidateToTheLauncher) {
  for (const bool ex : {true, false}) {
    SCOPED_TRACE(ex ? "CCadsvRefModeEx" : "CCadsvRefMode");
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM, ex ? 0 : 1));
    CmdLauncher* l = Launch(CCadCommand::opPoint);
    if (ex) ASSERT_NE(StartEx(l), nullptr);
    Pick(11, 80);
    ASSERT_NE(DYNAMIC_DOWNCAST(CCadsvRefMode, l->GetCommandServer()), nullptr);
    Move(49, 80);  // the midpoint of the two tips is the candidate
    Log().clear();
    M()->OnChar(wnd_.get(), '7', 1, 0);
    EXPECT_EQ(l->GetCommandServer(), nullptr);
    EXPECT_EQ(Log(), Strings{"char 55"});
    SchPoint shown{};
    l->GetOwnNavi()->GetSchPoint(&shown);
    EXPECT_EQ(shown.nKind, 64);
    EXPECT_EQ(Pt(shown.pt), "30,80");
    EXPECT_NE(shown.elem1.dwElemNo, 0u) << "reference 1's element";
    EXPECT_EQ(shown.elem2.dwElemNo, shown.elem1.dwElemNo) << "reference 2's element: both tips are line A's";
    EXPECT_EQ(l->GetOwnNavi()->GetViewNo(), 0);
    M()->TerminateAll();
  }
}

TEST_F(RefServerTest, ARefServerDoesNotRunUnderAnotherAndNeedsItsPoint) {
  CmdLauncher* l = Launch(CCadCommand::opPoint);
  CCadsvRefMode* s = StartEx(l);
  ASSERT_NE(s, nullptr);
  brask::ScopedToken inner(&result_, kTokenKindSchPoint);
  s->LaunchServer(0, "CCadsvRefMode", inner.get());
  EXPECT_EQ(s->GetCommandServer(), nullptr) << "not under another reference server";
  EXPECT_EQ(s->GetServerID(), -1);
  l->RemoveServer();
  EXPECT_EQ(l->LaunchServer(0, "CCadsvRefModeEx", 0), 0);
  EXPECT_EQ(l->LaunchServer(0, "CCadsvRefModeEx", 999), 0);
}

TEST_F(RefServerTest, ValueServersMeasureWithTheirOwnCursor) {
  double value = 0;
  CadsvMesParam param;
  param.Result = &value;
  param.OpFlags = 0x10;
  brask::ScopedToken token(&param, kTokenKindMesParam);
  for (const char* name : {"CCadsvRefLength", "CCadsvRefAngle", "CCadsvRefRad", "CCadsvRefDia"}) {
    SCOPED_TRACE(name);
    value = -1;
    CmdLauncher* l = Launch();
    ASSERT_NE(l->LaunchServer(0, name, token.get()), 0);
    auto* s = static_cast<CCadCommand*>(l->GetCommandServer());
    EXPECT_NE(s->GetCursor(), nullptr);
    Log().clear();
    Pick(30, 80.5);  // line A away from its tips
    EXPECT_EQ(Log(), Strings{"server 4009"});
    const std::string n = name;
    const double expected = n == "CCadsvRefAngle" ? 0 : 40;  // the radius of a line is the line
    EXPECT_NEAR(value, expected, 1e-9);
    M()->TerminateAll();
  }
}

TEST_F(RefServerTest, EachReferenceServerShowsACursorPictureOfItsOwn) {
  double value = 0;
  CadsvMesParam param;
  param.Result = &value;
  brask::ScopedToken mes(&param, kTokenKindMesParam);
  CString text;
  brask::ScopedToken str(&text, kTokenKindString);
  SchPoint point{};
  point.nKind = SCHPOINT_FREE;
  brask::ScopedToken ref(&point, kTokenKindSchPoint);
  const struct {
    const char* name;
    long token;
  } servers[] = {{"CCadsvRefMode", ref.get()},    {"CCadsvRefAngle", mes.get()}, {"CCadsvRefRad", mes.get()},
                 {"CCadsvRefDia", mes.get()},     {"CCadsvRefLength", mes.get()}, {"CCadsvRefText", str.get()}};
  std::vector<std::vector<uint8_t>> masks;
  for (const auto& server : servers) {
    SCOPED_TRACE(server.name);
    CmdLauncher* l = Launch();
    ASSERT_NE(l->LaunchServer(0, server.name, server.token), 0);
    HCURSOR cursor = static_cast<CCadCommand*>(l->GetCommandServer())->GetCursor();
    brask::IconImage image;
    ASSERT_TRUE(brask::GetIconImage(cursor, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_FALSE(image.isIcon);
    EXPECT_EQ(image.hotspot.x, 15);
    EXPECT_EQ(image.hotspot.y, 15);
    for (const std::vector<uint8_t>& other : masks) EXPECT_NE(image.mask, other) << "a picture of its own";
    masks.push_back(image.mask);
    M()->TerminateAll();
  }
}

TEST_F(RefServerTest, TheTextReferenceTakesACharacterRecordsText) {
  const DPoint at{20, 50};
  ChrInfo info{};
  info.Height = info.Width = 3;
  ASSERT_GT(set_->Write(std_, 0, &at, &info, "部品A"), 0);
  Paint();
  CString text;
  brask::ScopedToken token(&text, kTokenKindString);
  CmdLauncher* l = Launch();
  EXPECT_EQ(l->LaunchServer(0, "CCadsvRefText", 0), 0) << "no string";
  // The launcher's input points go when the reference starts.
  const DPoint given{5, 5};
  l->GetOwnInputDtb()->Add(&given, 0, 0);
  ASSERT_GT(l->GetOwnInputDtb()->GetCount(), 0);
  ASSERT_NE(l->LaunchServer(0, "CCadsvRefText", token.get()), 0);
  EXPECT_EQ(l->GetOwnInputDtb()->GetCount(), 0);
  Log().clear();
  Pick(30, 80.5);  // a line is not taken
  EXPECT_TRUE(Log().empty());
  Pick(21, 51);
  EXPECT_EQ(Log(), Strings{"server 4009"});
  EXPECT_STREQ(text, "部品A");
  EXPECT_EQ(l->GetCommandServer(), nullptr);
}

// The text arrives converted from the first special-character table to the
// chosen one.
TEST_F(RefServerTest, TheTextReferenceConvertsSpecialCharacters) {
  const DPoint at{20, 50};
  ChrInfo info{};
  info.Height = info.Width = 3;
  ASSERT_GT(set_->Write(std_, 0, &at, &info, "部品%41"), 0);
  Paint();
  CRoUserProperty* user = roGetUserProperty();
  const CRoUserProperty saved = *user;
  SpecalCharTable<1> plain = {{1, 0, 0, 1}, {{"%", SPECALCHAR_HEX, 2}}};
  SpecalCharTable<1> numbered = {{1, 0, '&', 1}, {{"#", SPECALCHAR_DEC, 3}}};
  ASSERT_EQ(user->SetSpecalChar(0, plain), 0);
  const int chosen = user->SetSpecalChar(-1, numbered);
  ASSERT_GT(chosen, 0);
  user->SetSpecalCharIndex(chosen);
  CString text;
  brask::ScopedToken token(&text, kTokenKindString);
  CmdLauncher* l = Launch();
  ASSERT_NE(l->LaunchServer(0, "CCadsvRefText", token.get()), 0);
  Pick(21, 51);
  *user = saved;
  EXPECT_EQ(Log(), Strings{"server 4009"});
  EXPECT_STREQ(text, "部品&#065");
}

// While the text reference runs, the panel's events reach the launcher's rows:
// a button row's own callback, and a changed value, which ends the reference.
TEST_F(RefServerTest, ThePanelsEventsReachTheLaunchersRowsWhileTheTextReferenceRuns) {
  CString text;
  brask::ScopedToken token(&text, kTokenKindString);
  CmdLauncher* l = Launch();
  CRoProperties* rows = l->GetProperties();
  static int clicks = 0;
  clicks = 0;
  auto* button = new CRoPropertyItemEx(PIT_BUTTON, 0, "ボタン", "");
  button->SetOnPropertyEventClickButton([](CRoPropertyItem*, long) { return ++clicks; }, 0);
  const int buttonRow = rows->Add(button);
  const int valueRow = rows->Add(new CRoPropertyItemEx(PIT_STRING, 0, "文字", ""));
  ASSERT_NE(l->LaunchServer(0, "CCadsvRefText", token.get()), 0);
  CRoCommand* server = l->GetCommandServer();
  ASSERT_NE(server, nullptr);
  RoPropertyEvent click{buttonRow, rows->GetData(buttonRow), nullptr, 0, 0};
  EXPECT_EQ(static_cast<CCadCommand*>(server)->OnPropertyEvent(PE_CLICKBUTTON, &click), 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(l->GetCommandServer(), server) << "still running";
  Log().clear();
  RoPropertyEvent update{valueRow, rows->GetData(valueRow), nullptr, 0, 0};
  static_cast<CCadCommand*>(server)->OnPropertyEvent(PE_UPDATEVALUE, &update);
  EXPECT_EQ(l->GetCommandServer(), nullptr) << "a typed value ends the reference";
  EXPECT_EQ(Log(), Strings{"server 4011"});
}

}  // namespace server_ref_test
