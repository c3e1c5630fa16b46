// Tests roManager/command/RoCadsvMes.cpp, RoCadsvMesDist.cpp, RoCadsvMesRad.cpp.
// The measurement servers launched by name on one fixture drawing (lines, an
// arc and an ellipse on a layer of scale (2, 1), figure scale 2), given their
// picks as the pointer input does: the values for ScaleMode 0 to 2, the events the
// launcher gets, the parameter block refused by an unknown token, the
// angle server's kinds and view-clipped lines.
#include <gtest/gtest.h>

#include <cmath>

#include "ServerTestKit.h"
#include "command/RoCadsvMes.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "database/RoWorkDtb.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "geometry/DtPolyLine.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "win/winhandle.h"

namespace server_mes_test {

using server_test::CmdLauncher;
using server_test::Log;
using server_test::Pt;
using server_test::Strings;

constexpr double kPi = 3.14159265358979323846;

// The direction of (x, y) in degrees, [0, 360).
double Deg360(double y, double x) {
  const double a = std::atan2(y, x) * 180 / kPi;
  return a < 0 ? a + 360 : a;
}

class MesServerTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // Layer coordinates; the sheet shows them at (2x, y).
    lineA_ = Line(5, 80, 45, 80);
    lineB_ = Line(10, 10, 40, 50);
    arc_ = Arc(70, 40, 10, 0, 180);
    const DtEllipse e{{80, 15}, 8, 4, 0, 0, 360, 0};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    ellipse_ = static_cast<DWORD>(set_->Write(std_, 0, &e, &a));
    CRoLayer* layer = fig_->GetLayerCtrl()->GetLayer(0);
    layer->SetScaleXY(TRUE);
    layer->SetScale(2, 1, 1, 1);
    fig_->GetFigInt()->SetFigScale(2, 1, 0, nullptr);
    SetPointMode(Mode(SCHPOINT_TIP | SCHPOINT_ELEM));
    Paint();
  }
  CCadCommand* Running(CmdLauncher* l) { return static_cast<CCadCommand*>(l->GetCommandServer()); }
  // The running server's input as the pointer input gives it, at layer
  // coordinates: an element of layer 0 picked there, or a coordinate.
  void PickElem(CmdLauncher* l, DWORD elem, double x, double y) {
    CCadCommand* s = Running(l);
    if (s == nullptr) return;
    SchPoint sp{};
    sp.nKind = SCHPOINT_ELEM;
    sp.pt = DPoint{x, y};
    sp.elem1 = SchElem{set_->GetPtr(std_), elem, 0};
    s->GetNavi()->SetOldInfo(&sp, fig_, 0);
    const DPoint sheet{2 * x, y};
    s->GetInputCoord()->SetViewNo(0);
    s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_CURSOR, &sheet, -1, -1);
    s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_INPUT, &sheet, -1, -1);
    s->OnCadEvent(eventInputElement, 0);
  }
  void PickPoint(CmdLauncher* l, double x, double y) {
    CCadCommand* s = Running(l);
    if (s == nullptr) return;
    const SchPoint none{};
    s->GetNavi()->SetOldInfo(&none, fig_, 0);
    const DPoint sheet{2 * x, y};
    s->GetInputCoord()->SetViewNo(0);
    for (int type : {0, 1, 2}) s->GetInputCoord()->SetPoint(type, &sheet, -1, -1);
    s->OnCadEvent(eventInputCoord, 0);
  }
  // Launches the server with the block; the launcher, null when refused.
  CmdLauncher* Start(const char* name, int scaleMode, void* result) {
    param_ = CadsvMesParam{};
    param_.Result = result;
    param_.ScaleMode = scaleMode;
    CmdLauncher* l = Launch();
    token_ = std::make_unique<brask::ScopedToken>(&param_, kTokenKindMesParam);
    if (!l->LaunchServer(1, name, token_->get())) return nullptr;
    Log().clear();
    return l;
  }
  void TearDown() override {
    M()->TerminateAll();
    token_.reset();
    ServerTest::TearDown();
  }
  DWORD lineA_ = 0, lineB_ = 0, arc_ = 0, ellipse_ = 0;
  CadsvMesParam param_;
  std::unique_ptr<brask::ScopedToken> token_;
};

TEST_F(MesServerTest, EveryServerIsFoundByNameAndRefusesAMissingOrUnknownBlock) {
  const char* names[] = {"CCadsvMesAngle",  "CCadsvMesDistLine", "CCadsvMesDist",
                         "CCadsvMesLength", "CCadsvMesRad",      "CCadsvMesDia"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    double value = 0;
    DtLine line{};
    void* result = std::string(name) == "CCadsvMesDistLine" ? static_cast<void*>(&line) : &value;
    CmdLauncher* l = Start(name, 0, result);
    ASSERT_NE(l, nullptr);
    EXPECT_STREQ(l->GetCommandServer()->GetRuntimeClass()->m_lpszClassName, name);
    EXPECT_EQ(l->GetSleepLevel(), 2u);
    l->RemoveServer();
    EXPECT_EQ(l->LaunchServer(1, name, 12345), 0) << "unknown token";
    EXPECT_EQ(l->LaunchServer(1, name, 0), 0) << "no block";
    param_.Result = nullptr;
    EXPECT_EQ(l->LaunchServer(1, name, token_->get()), 0) << "no result";
    EXPECT_EQ(l->GetServerID(), -1);
    M()->TerminateAll();
  }
}

struct Pick {
  int elem;   // 0: a coordinate; else 1 line A, 2 line B, 3 the arc, 4 the ellipse
  DPoint at;  // layer coordinates
};
struct Measure {
  const char* server;
  const char* what;
  std::vector<Pick> picks;
  double value[3];  // ScaleMode 0, 1, 2
};

TEST_F(MesServerTest, MeasuresOfTheFixtureForEachScaleMode) {
  const double b1 = std::hypot(60, 40);  // line B at layer scale (2, 1)
  const double a130[2] = {70 + 10 * std::cos(130 * kPi / 180), 40 + 10 * std::sin(130 * kPi / 180)};
  const Measure cases[] = {
      // Lengths: mode 1 the layer scale, mode 2 times the figure scale.
      {"CCadsvMesLength", "line B", {{2, {25, 30}}}, {50, b1, 2 * b1}},
      {"CCadsvMesLength", "two points", {{0, {5, 80}}, {0, {45, 80}}}, {40, 80, 160}},
      // Radius and diameter: mode 1 with the figure scale, mode 2 the layer scale alone.
      {"CCadsvMesRad", "arc at 130 degrees", {{3, {a130[0], a130[1]}}}, {10, 20, 10}},
      {"CCadsvMesDia", "arc at 130 degrees", {{3, {a130[0], a130[1]}}}, {20, 40, 20}},
      {"CCadsvMesRad", "ellipse at 0", {{4, {88, 15}}}, {8, 32, 16}},
      // Below the centre the angle is 270 degrees, the nearest multiple of 90.
      {"CCadsvMesRad", "ellipse at 270", {{4, {80, 11}}}, {4, 8, 4}},
      {"CCadsvMesDia", "ellipse at 270", {{4, {80, 11}}}, {8, 16, 8}},
      {"CCadsvMesRad", "ellipse at 180", {{4, {72, 15}}}, {8, 32, 16}},
      {"CCadsvMesRad", "two points", {{0, {5, 80}}, {0, {45, 80}}}, {40, 160, 80}},
      // Angles: through the layer scale in both modes.
      {"CCadsvMesAngle",
       "line B from its start",
       {{2, {14, 15.333}}},
       {std::atan2(40, 30) * 180 / kPi, std::atan2(40, 60) * 180 / kPi, std::atan2(40, 60) * 180 / kPi}},
      // Directions below the x axis are given from 180 to 360 degrees.
      {"CCadsvMesAngle",
       "line B from its end",
       {{2, {36, 44.667}}},
       {Deg360(-40, -30), Deg360(-40, -60), Deg360(-40, -60)}},
      {"CCadsvMesAngle", "two points", {{0, {5, 80}}, {0, {10, 10}}}, {Deg360(-70, 5), Deg360(-70, 10), Deg360(-70, 10)}},
  };
  for (const Measure& c : cases) {
    for (int mode = 0; mode < 3; ++mode) {
      SCOPED_TRACE(std::string(c.server) + " " + c.what + " mode " + std::to_string(mode));
      double value = -1;
      CmdLauncher* l = Start(c.server, mode, &value);
      ASSERT_NE(l, nullptr);
      const DWORD ids[5] = {0, lineA_, lineB_, arc_, ellipse_};
      for (const Pick& p : c.picks) {
        if (p.elem == 0)
          PickPoint(l, p.at.x, p.at.y);
        else
          PickElem(l, ids[p.elem], p.at.x, p.at.y);
      }
      EXPECT_NEAR(value, c.value[mode], 1e-3);
      EXPECT_EQ(l->GetCommandServer(), nullptr) << "the server ended";
      EXPECT_EQ(Log(), Strings{"server 4009"});
      EXPECT_EQ(l->GetSleepLevel(), 0u);
      M()->TerminateAll();
    }
  }
}

TEST_F(MesServerTest, DistanceBetweenElementsAndItsLength) {
  const DWORD lineC = Line(25, 60, 60, 60);  // parallel to line A, overlapping in part
  DtLine line{};
  CmdLauncher* l = Start("CCadsvMesDistLine", 0, &line);
  ASSERT_NE(l, nullptr);
  PickElem(l, lineA_, 15, 80);
  PickElem(l, lineC, 55, 60);  // beside the overlap
  EXPECT_EQ(Log(), Strings{"server 4009"});
  // The connection runs through the foot of the pick point.
  EXPECT_EQ(Pt(line.start) + " " + Pt(line.end), "55,80 55,60");
  M()->TerminateAll();

  // The same element twice: back to the first state; the length server fixes the element's length.
  l = Start("CCadsvMesDistLine", 0, &line);
  PickElem(l, lineA_, 15, 80);
  EXPECT_EQ(Running(l)->GetOpIndex(), 1);
  PickElem(l, lineA_, 20, 80);
  ASSERT_NE(Running(l), nullptr);
  EXPECT_EQ(Running(l)->GetOpIndex(), 0);
  EXPECT_TRUE(Log().empty());
  M()->TerminateAll();
  for (int mode = 0; mode < 3; ++mode) {
    SCOPED_TRACE(mode);
    double value = -1;
    l = Start("CCadsvMesDist", mode, &value);
    PickElem(l, lineA_, 15, 80);
    PickElem(l, lineA_, 20, 80);
    const double expected[3] = {40, 80, 160};
    EXPECT_NEAR(value, expected[mode], 1e-6);
    EXPECT_EQ(l->GetCommandServer(), nullptr);
    M()->TerminateAll();
  }
}

// Parallel lines that do not overlap at all: the shortest connection keeps
// its direction and length and moves its end to the pick's foot on the
// second line, so the distance is the shortest one, not the gap between the
// two lines' carriers.
TEST_F(MesServerTest, ParallelLinesApartAlongTheirDirectionKeepTheShortestConnection) {
  const DWORD lineD = Line(60, 70, 90, 70);  // parallel to line A, beyond its end
  DtLine line{};
  CmdLauncher* l = Start("CCadsvMesDistLine", 0, &line);
  ASSERT_NE(l, nullptr);
  PickElem(l, lineA_, 15, 80);
  PickElem(l, lineD, 80, 70);
  EXPECT_EQ(Log(), Strings{"server 4009"});
  EXPECT_EQ(Pt(line.start) + " " + Pt(line.end), "65,80 80,70");
  M()->TerminateAll();

  double value = -1;
  l = Start("CCadsvMesDist", 0, &value);
  ASSERT_NE(l, nullptr);
  PickElem(l, lineA_, 15, 80);
  PickElem(l, lineD, 80, 70);
  EXPECT_NEAR(value, std::hypot(15, 10), 1e-9);
}

TEST_F(MesServerTest, AGivenFirstElementStaysWhenTheSecondOneFails) {
  CRoDtbRecord given;
  ASSERT_GE(set_->Read(std_, lineA_, &given), 0);
  DtLine line{};
  param_ = CadsvMesParam{};
  param_.Result = &line;
  param_.Record1 = &given;
  token_ = std::make_unique<brask::ScopedToken>(&param_, kTokenKindMesParam);
  CmdLauncher* l = Launch();
  ASSERT_NE(l->LaunchServer(1, "CCadsvMesDistLine", token_->get()), 0);
  ASSERT_EQ(Running(l)->GetOpIndex(), 1) << "the given element is element 1";
  Log().clear();
  PickElem(l, lineA_, 20, 80);  // the same element: state 0, which takes the given one again
  ASSERT_NE(Running(l), nullptr);
  EXPECT_EQ(Running(l)->GetOpIndex(), 1);
  EXPECT_TRUE(Log().empty());
  PickElem(l, lineB_, 40, 50);
  EXPECT_EQ(Log(), Strings{"server 4009"});
  EXPECT_EQ(Pt(line.end), "40,50") << "measured from the given element";
  EXPECT_EQ(given.GetElemNo(), lineA_) << "element 1 is copied back";
}

TEST_F(MesServerTest, BackAndCancelReachTheLauncherAfterTheServerEnds) {
  struct Case {
    const char* server;
    int event;
    const char* expect;
    bool ends;
  } cases[] = {
      {"CCadsvMesLength", eventOperationBack, "server 4008", true},
      {"CCadsvMesLength", eventOperationCancel, "server 4011", true},
      {"CCadsvMesRad", eventOperationBack, "server 4008", true},
      {"CCadsvMesDia", eventOperationCancel, "server 4011", true},
      {"CCadsvMesAngle", eventOperationBack, "server 4008", false},
      {"CCadsvMesAngle", eventOperationCancel, "server 4011", true},
      {"CCadsvMesDistLine", eventOperationBack, "server 4008", true},
      {"CCadsvMesDistLine", eventOperationCancel, "server 4011", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + std::to_string(c.event));
    double value = 0;
    DtLine line{};
    void* result = std::string(c.server) == "CCadsvMesDistLine" ? static_cast<void*>(&line) : &value;
    CmdLauncher* l = Start(c.server, 0, result);
    ASSERT_NE(l, nullptr);
    l->OnCommunicateEvent(c.event, 0);
    EXPECT_EQ(Log(), Strings{c.expect});
    EXPECT_EQ(l->GetCommandServer() == nullptr, c.ends);
    M()->TerminateAll();
  }
}

TEST_F(MesServerTest, BackInTheSecondStateReturnsToTheFirst) {
  double value = 0;
  CmdLauncher* l = Start("CCadsvMesLength", 0, &value);
  PickPoint(l, 5, 80);
  auto* s = static_cast<CCadCommand*>(l->GetCommandServer());
  ASSERT_EQ(s->GetOpIndex(), 1);
  Log().clear();
  l->OnCommunicateEvent(eventOperationBack, 0);
  EXPECT_EQ(s->GetOpIndex(), 0);
  EXPECT_TRUE(Log().empty());
}

// The two-point radius is measured between the first two points the input
// store holds, whichever way the later ones came.
TEST_F(MesServerTest, TheTwoPointRadiusTakesTheFirstTwoPointsOfTheInput) {
  const DPoint at{45, 80};
  const PntAttr pa{};
  const DWORD point = static_cast<DWORD>(set_->Write(std_, 0, &at, &pa));
  for (const char* server : {"CCadsvMesRad", "CCadsvMesDia"}) {
    SCOPED_TRACE(server);
    double value = -1;
    CmdLauncher* l = Start(server, 0, &value);
    ASSERT_NE(l, nullptr);
    PickPoint(l, 5, 80);
    PickElem(l, point, 45, 80);
    ASSERT_EQ(Running(l)->GetOpIndex(), 1) << "a point record keeps the second state";
    PickPoint(l, 5, 10);
    EXPECT_NEAR(value, 40, 1e-9) << "(5, 80) to the clicked point (45, 80), not to (5, 10)";
    M()->TerminateAll();
  }
}

TEST_F(MesServerTest, HoveringAnArcShowsAndWritesTheAngle) {
  double value = -7;
  CmdLauncher* l = Start("CCadsvMesAngle", 0, &value);
  ASSERT_NE(l, nullptr);
  CCadCommand* s = Running(l);
  SchPoint sp{};
  sp.nKind = SCHPOINT_ELEM;
  sp.pt = DPoint{70, 50};  // the top of the arc
  sp.elem1 = SchElem{set_->GetPtr(std_), arc_, 0};
  s->GetNavi()->SetOldInfo(&sp, fig_, 0);
  const DPoint sheet{140, 50};
  s->GetInputCoord()->SetViewNo(0);
  s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_CURSOR, &sheet, -1, -1);
  s->GetInputCoord()->SetPoint(CRoInputCoord::POINT_INPUT, &sheet, -1, -1);
  s->OnCadEvent(eventMouseMove, 0);
  EXPECT_NEAR(value, 180, 1e-6) << "the sweep of the upper half, written as it shows";
  EXPECT_TRUE(Log().empty()) << "the move over an arc stays with the server";
  value = -7;
  s->OnCadEvent(eventInputElement, 0);
  EXPECT_NEAR(value, 180, 1e-6);
  EXPECT_EQ(Log(), Strings{"server 4009"});
}

// An arc picked away from its ends gives its counter-clockwise sweep, in
// [0, 360] whether or not the layer's scale applies: a whole circle 360, an
// arc whose ends meet 0. An arc whose angles are no numbers gives no angle
// and nothing is confirmed.
TEST_F(MesServerTest, ArcSweepRunsFromNoneToAWholeTurn) {
  struct SweepCase {
    const char* name;
    double a1, a2;
    DPoint pick;  // on the arc's circle, away from its ends
    bool found;
    double sweep;
  };
  const double nan = std::nan("");
  const SweepCase cases[] = {
      {"whole circle", 30, 390, {70, 30}, true, 360},
      {"ends that meet", 90, 90, {70, 30}, true, 0},
      {"a quarter", 0, 90, {70 + 10 * std::cos(kPi / 4), 40 + 10 * std::sin(kPi / 4)}, true, 90},
      {"angles that are no numbers", nan, nan, {70, 30}, false, 0},
  };
  for (int scaleMode : {0, 1}) {
    for (const SweepCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", scale mode " << scaleMode);
      const DWORD arc = Arc(70, 40, 10, c.a1, c.a2);
      ASSERT_GT(arc, 0u);
      double value = -7;
      CmdLauncher* l = Start("CCadsvMesAngle", scaleMode, &value);
      ASSERT_NE(l, nullptr);
      PickElem(l, arc, c.pick.x, c.pick.y);
      if (c.found) {
        EXPECT_NEAR(value, c.sweep, 1e-6);
        EXPECT_EQ(Log(), Strings{"server 4009"});
      } else {
        EXPECT_EQ(value, -7);
        EXPECT_TRUE(Log().empty());
      }
      M()->TerminateAll();
    }
  }
}

// The angle server recognises lines and arcs only: a polyline gives no angle.
TEST_F(MesServerTest, TheAngleServerTakesLinesAndArcsOnly) {
  const DPoint corners[] = {{20, 60}, {30, 70}, {40, 60}};
  CDtPolyLine poly(corners, 3, 0);
  const LinAttr a{1, 0, 0, 0, 0, 0};
  const DWORD polyline = static_cast<DWORD>(set_->Write(std_, 0, &poly, &a));
  ASSERT_GT(polyline, 0u);
  double value = -7;
  CmdLauncher* l = Start("CCadsvMesAngle", 0, &value);
  ASSERT_NE(l, nullptr);
  const DWORD kinds = Running(l)->GetNavi()->GetElemMask().GetEtype(0);
  EXPECT_EQ(kinds & (DTB_ETYPE_LINE | DTB_ETYPE_ARC), DWORD(DTB_ETYPE_LINE | DTB_ETYPE_ARC));
  EXPECT_EQ(kinds & (DTB_ETYPE_POLYLINE | DTB_ETYPE_ELLIPSE | DTB_ETYPE_CHAR), 0u);
  PickElem(l, polyline, 25, 65);
  EXPECT_EQ(value, -7);
  EXPECT_TRUE(Log().empty()) << "no angle, the server goes on";
  EXPECT_NE(l->GetCommandServer(), nullptr);
}

// A pick at an arc's tip names that tip: kind 1 at the record's start, kind 2
// at its end, with the tip's angle, clockwise as counter-clockwise (the hover
// rubber runs from the centre to the tip of that kind).
TEST_F(MesServerTest, AnArcTipPickNamesTheRecordsOwnTipBothWays) {
  struct TipCase {
    const char* name;
    uint16_t flags;
    double start, end;
  } cases[] = {{"counter-clockwise", 0, 0, 90}, {"clockwise", DTARC_CW, 90, 0}};
  for (const TipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DtArc arc{{70, 40}, 10, c.start, c.end, c.flags};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    const DWORD id = static_cast<DWORD>(set_->Write(std_, 0, &arc, &a));
    ASSERT_GT(id, 0u);
    CRoDtbRecord rec;
    ASSERT_GE(set_->Read(std_, id, &rec), 0);
    double value = -7;
    CmdLauncher* l = Start("CCadsvMesAngle", 0, &value);
    ASSERT_NE(l, nullptr);
    auto* server = static_cast<CCadsvMesAngle*>(Running(l));
    for (int tip : {1, 2}) {
      const double at = tip == 1 ? c.start : c.end;
      const DPoint pick{70 + 10 * std::cos(at * kPi / 180), 40 + 10 * std::sin(at * kPi / 180)};
      double angle = -7;
      int kind = 0;
      ASSERT_EQ(server->ElementAngle(rec, pick, 0, &angle, &kind), 1) << tip;
      EXPECT_EQ(kind, tip);
      EXPECT_NEAR(std::fmod(angle + 360, 360), at, 1e-9) << tip;
    }
    M()->TerminateAll();
  }
}

// A line running off the view: the end nearer to the pick is taken on the
// part the view shows.
TEST_F(MesServerTest, ALineOffTheViewTurnsTowardsTheFarEndOfItsShownPart) {
  // Line A runs from (5, 80) to (45, 80); the view shows layer x 30 to 100 of it.
  const RECT rc{0, 0, kW, kH};
  const DRect area{60, 0, 60 + 2.0 * kW, 2.0 * kH};
  vc_->GetView(0)->SetArea(&rc, &area, nullptr, 0);
  double value = -7;
  CmdLauncher* l = Start("CCadsvMesAngle", 0, &value);
  ASSERT_NE(l, nullptr);
  PickElem(l, lineA_, 36, 80);  // 6 from the shown start, 9 from the end
  EXPECT_NEAR(value, 0, 1e-9) << "from the shown start towards the end";
  EXPECT_EQ(Log(), Strings{"server 4009"});
}

// The distance server takes its launcher's highlight colour bit, and an
// element is the first one again only when the work store holds it.
TEST_F(MesServerTest, TheDistanceServerTakesTheLaunchersHighlightBit) {
  DtLine line{};
  param_ = CadsvMesParam{};
  param_.Result = &line;
  CmdLauncher* l = Launch();
  l->GetOwnWorkDtb()->SetColorNo(l->GetOwnWorkDtb()->GetColorNo() | 0x40000);
  token_ = std::make_unique<brask::ScopedToken>(&param_, kTokenKindMesParam);
  ASSERT_TRUE(l->LaunchServer(1, "CCadsvMesDistLine", token_->get()));
  EXPECT_NE(Running(l)->GetOwnWorkDtb()->GetColorNo() & 0x40000, 0);
}

// Two elements with the same number in two stores are two elements.
TEST_F(MesServerTest, TheSameNumberInAnotherStoreIsAnotherElement) {
  const int other = set_->Create("other");
  ASSERT_GT(other, 0);
  const DtLine far{{5, 20}, {45, 20}};
  const LinAttr a{1, 0, 0, 0, 0, 0};
  const DWORD twin = static_cast<DWORD>(set_->Write(other, 0, &far, &a));
  ASSERT_EQ(twin, lineA_) << "the same number in its own store";
  DtLine line{};
  CmdLauncher* l = Start("CCadsvMesDistLine", 0, &line);
  ASSERT_NE(l, nullptr);
  PickElem(l, lineA_, 20, 80);
  ASSERT_EQ(Running(l)->GetOpIndex(), 1);
  CCadCommand* s = Running(l);
  SchPoint sp{};
  sp.nKind = SCHPOINT_ELEM;
  sp.pt = DPoint{20, 20};
  sp.elem1 = SchElem{set_->GetPtr(other), twin, 0};
  s->GetNavi()->SetOldInfo(&sp, fig_, 0);
  const DPoint sheet{40, 20};
  for (int type : {1, 2}) s->GetInputCoord()->SetPoint(type, &sheet, -1, -1);
  s->OnCadEvent(eventInputElement, 0);
  EXPECT_EQ(Log(), Strings{"server 4009"}) << "measured, not taken as the first element again";
  EXPECT_NEAR(std::fabs(line.end.y - line.start.y), 60, 1e-9);
}

}  // namespace server_mes_test
