// Tests control/BraskViewCtrlDisp.cpp: the dispatch interface of the control
// as a host reaches it through IDispatch, without a window or a running event
// command: the table's DISPIDs, neutral answers, late-bound calls and
// releases limited to handed-out objects, encoded names and the restricted
// control's refusals.
#include <gtest/gtest.h>

#include <string>

#include "Aut/AutRoManagerClasses.h"
#include "BraskViewCtrl.h"
#include "DispatchClient.h"
#include "OcxEventApp.h"
#include "OcxEventCommand.h"
#include "ServerTestKit.h"
#include "automation/AutRoCollection.h"
#include "command/RoCommandManager.h"
#include "command/RoNavi.h"
#include "win/wincodec.h"

namespace ocx_dispatch_test {

using testing_disp::DispClient;
using testing_disp::Var;

// A control without a window, reached through its dispatch interface; no event command runs.
class OcxDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roAddManagerAutRuntimes();  // as the manager library does when it starts
    ctrl_ = new CBraskViewCtrl;
    disp_ = ctrl_->GetIDispatch(FALSE);
  }
  void TearDown() override { ctrl_->ExternalRelease(); }
  CBraskViewCtrl* ctrl_ = nullptr;
  IDispatch* disp_ = nullptr;
};

TEST_F(OcxDispatchTest, MembersSitAtTheirDispids) {
  DispClient c(disp_);
  const struct {
    const char* name;
    DISPID id;
  } kIds[] = {{"ObjTypeName", 1},      {"roFig", 2},           {"roCommandManager", 10}, {"Operation", 11},
              {"roApplication", 16},   {"URL", 18},            {"CreateElement", 27},    {"LoadDocument", 28},
              {"SetUserCommandMode", 36}, {"GetParentURL", 41}, {"ControlOptions", 43},   {"ElemAttrStyle", 49},
              {"mInvoke", 50},         {"mRelease", 51},       {"LoadRegistryFromFile", 52}, {"EventParam", 59},
              {"AboutBox", -552}};
  for (const auto& k : kIds) EXPECT_EQ(c.Id(k.name), k.id) << k.name;
  EXPECT_EQ(c.Invoke(DISPID_VALUE, DISPATCH_PROPERTYGET).Text(), "DravelinCtrl");
  c.Invoke(42, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND) << "DISPID 42 stays unused";
  EXPECT_EQ(c.Put("ObjTypeName", Var("x")), DISP_E_EXCEPTION) << "read-only";
}

TEST_F(OcxDispatchTest, WithoutARunningEventCommandMembersAnswerNeutrally) {
  DispClient c(disp_);
  for (const char* name : {"roNavi", "roDrag", "roRubber", "roFigInt", "roInputDtb", "roRecogDtb", "roProperty",
                           "roFig"})
    EXPECT_EQ(c.Get(name).Dispatch(), nullptr) << name;
  c.Put("Operation", Var(LONG(-1)));
  EXPECT_EQ(c.Get("Operation").Long(), 0);
  EXPECT_EQ(c.Call("DoExit").Long(), 0);
  EXPECT_EQ(c.Call("GetOperationIndex").Long(), 0);
  EXPECT_EQ(c.Call("SetOperationIndex", {Var(LONG(2))}).Long(), 0);
  EXPECT_EQ(c.Call("TemplateCheck", {Var(LONG(1)), Var(LONG(1)), Var(LONG(1)), Var(LONG(1)), Var::Bool(false)}).Long(),
            0);
  EXPECT_EQ(c.Call("CreateSvCommand", {Var("AutRoSvGroup")}).Dispatch(), nullptr);
  c.Put("ElemAttrStyle", Var(LONG(7)));
  EXPECT_EQ(c.Get("ElemAttrStyle").Long(), 0);
  c.Call("SetCommandName", {Var("@TESTname")});
  c.Call("SetCommandName", {Var("name")});
  EXPECT_EQ(c.hr, S_OK);
  // Without a frame or document.
  EXPECT_EQ(c.Call("SaveDocument").Long(), 0);
  EXPECT_EQ(c.Call("SaveAsDocument", {Var("a.zpw")}).Long(), 0);
  EXPECT_EQ(c.Call("SetPathName", {Var("a.zpw")}).Long(), 0);
  EXPECT_EQ(c.Call("PrintDocument", {Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(c.Call("PrintDocument", {Var(LONG(12345))}).Long(), 0) << "no device context";
  EXPECT_EQ(c.Call("DrawDocument", {Var(LONG(0)), Var(LONG(0)), Var(LONG(0)), Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(c.Call("ShowControlBar", {Var(""), Var("Hide")}).Long(), 0);
  EXPECT_EQ(c.Call("SaveState", {Var("Custom"), Var("")}).Long(), 0);
  EXPECT_EQ(c.Call("LoadState", {Var("Custom"), Var("")}).Long(), 0);
  EXPECT_EQ(c.Get("AcceleratorHandle").Long(), 0);
  EXPECT_EQ(c.Call("GetFrameWnd").Dispatch(), nullptr);
  EXPECT_EQ(c.Call("ResetMenu").Long(), 1);
}

// The event application reserves 32 sub-menu ids at start; the host may
// change the count, and the range follows it (none for 0).
TEST_F(OcxDispatchTest, TheEventApplicationsSubMenuRangeFollowsTheReservedCount) {
  DispClient c(disp_);
  EXPECT_EQ(c.Get("AppSubMenuReserveCount").Long(), 32);
  const LONG first = c.Get("AppSubMenuRangeFirst").Long();
  EXPECT_GE(first, 0);
  EXPECT_EQ(c.Get("AppSubMenuRangeLast").Long(), first + 31);
  c.Put("AppSubMenuReserveCount", Var(LONG(8)));
  EXPECT_EQ(c.Get("AppSubMenuReserveCount").Long(), 8);
  EXPECT_EQ(c.Get("AppSubMenuRangeFirst").Long(), first);
  EXPECT_EQ(c.Get("AppSubMenuRangeLast").Long(), first + 7);
  c.Put("AppSubMenuReserveCount", Var(LONG(0)));
  EXPECT_EQ(c.Get("AppSubMenuReserveCount").Long(), 0);
  EXPECT_EQ(c.Get("AppSubMenuRangeFirst").Long(), -1);
  EXPECT_EQ(c.Get("AppSubMenuRangeLast").Long(), -1);
  c.Put("AppSubMenuReserveCount", Var(LONG(32)));
  EXPECT_EQ(c.Get("AppSubMenuReserveCount").Long(), 32);
}

TEST_F(OcxDispatchTest, EveryReadOfTheApplicationGivesANewControlApplication) {
  DispClient c(disp_);
  Var first = c.Get("roApplication"), second = c.Get("roApplication");
  ASSERT_NE(first.Dispatch(), nullptr);
  ASSERT_NE(second.Dispatch(), nullptr);
  EXPECT_NE(first.Dispatch(), second.Dispatch());
  EXPECT_EQ(DispClient(first.Dispatch()).Get("ObjTypeName").Text(), "OcxApplication");
  EXPECT_EQ(DispClient(first.Dispatch()).Call("GetActiveControl").Dispatch(), nullptr) << "no frame is active";
}

TEST_F(OcxDispatchTest, EventChannelPropertiesKeepWhatTheHostSets) {
  DispClient c(disp_);
  EXPECT_EQ(c.Get("EventResult").Long(), 1);
  c.Put("EventResult", Var(LONG(0)));
  c.Put("EnableEvents", Var(LONG(3)));
  EXPECT_EQ(c.Get("EventResult").Long(), 0);
  EXPECT_EQ(c.Get("EnableEvents").Long(), 3);
  c.Put("EventParam", Var("テキスト"));
  EXPECT_EQ(c.Get("EventParam").Text(), "テキスト");
  c.Put("EventParam", Var(LONG(5)));
  EXPECT_EQ(c.Get("EventParam").Long(), 5);
}

TEST_F(OcxDispatchTest, LateBoundCallsAndReleasesReachOnlyHandedOutObjects) {
  DispClient c(disp_);
  EXPECT_EQ(c.Call("mRelease", {Var::Disp(nullptr)}).Long(), -1);
  // The control itself is reached with 0.
  EXPECT_EQ(c.Call("mInvoke", {Var(LONG(0)), Var("ObjTypeName")}).Text(), "DravelinCtrl");
  EXPECT_EQ(c.Call("mInvoke", {Var::I2(0), Var("ObjTypeName")}).Text(), "DravelinCtrl");
  // A wrapper the control handed out is called and released.
  Var point = c.Call("CreateElement", {Var("AutPoint")});
  ASSERT_NE(point.Dispatch(), nullptr);
  EXPECT_EQ(c.Call("mInvoke", {point, Var("ObjTypeName")}).v.vt, VT_BSTR);
  // An object of ours that was never handed out is refused, and so is the control's own interface.
  CCmdTarget* stray = CAutRoCollection::CreateAutObject("AutPoint");
  ASSERT_NE(stray, nullptr);
  IDispatch* strayDisp = stray->GetIDispatch(FALSE);
  EXPECT_EQ(c.Call("mInvoke", {Var::Disp(strayDisp), Var("ObjTypeName")}).v.vt, VT_EMPTY);
  EXPECT_EQ(c.Call("mRelease", {Var::Disp(strayDisp)}).Long(), -1);
  EXPECT_EQ(c.Call("mRelease", {Var::Disp(disp_)}).Long(), -1);
  stray->ExternalRelease();
  // The host's extra reference goes (the leak check sees it otherwise); the Var's own remains.
  point.Dispatch()->AddRef();
  EXPECT_GT(c.Call("mRelease", {point}).Long(), 0);
}

TEST_F(OcxDispatchTest, RestrictedControlCreatesNoFileOrSettingsObjects) {
  DispClient c(disp_);
  Var support = c.Call("CreateElement", {Var("AutRoSupport")});
  EXPECT_NE(support.Dispatch(), nullptr);
  ctrl_->SetRestricted(TRUE);
  for (const char* name : {"AutRoSupport", "AutRoFileBrowser", "AutComFileDialog", "AutRoVirtualFile", "AutRoArchive",
                           "AutRoPrinterInfo", "AutRoPlotterDevice", "AutRoFig", "AutRoFigManager"})
    EXPECT_EQ(c.Call("CreateElement", {Var(name)}).Dispatch(), nullptr) << name;
  EXPECT_NE(c.Call("CreateElement", {Var("AutPoint")}).Dispatch(), nullptr);
  EXPECT_EQ(c.Call("GetWnd").Dispatch(), nullptr);
}

TEST_F(OcxDispatchTest, EncodedNamesThatDoNotDecodeAreRefused) {
  DispClient c(disp_);
  const std::string tooLong(600, 'n');
  for (const std::string& name : {std::string("?=ab*d"), std::string("?=abc"),
                                  "?=" + brask::Base64Encode(tooLong.data(), tooLong.size())}) {
    EXPECT_EQ(c.Call("LoadDocument", {Var(name.c_str())}).Long(), 0) << name.substr(0, 8);
    EXPECT_EQ(c.Call("LoadRegistryFromFile", {Var(name.c_str()), Var("")}).Long(), 0) << name.substr(0, 8);
  }
}

// The control's event command started through the dispatch interface on a
// drawing in a headless view.
class OcxEventCommandMembersTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    roAddManagerAutRuntimes();  // as the manager library does when it starts
    M()->AddApp(&COcxEventApp::GetEventApp());
    Line(10, 80, 50, 80);
    Paint();
  }
  void TearDown() override {
    M()->TerminateAll();
    M()->RemoveZombis();
    M()->RemoveApp(&COcxEventApp::GetEventApp());
    ServerTest::TearDown();
  }
  COcxEventCommand* Start(DispClient& c) {
    c.Put("EventResult", Var(LONG(0)));
    EXPECT_EQ(c.Call("SetUserCommandMode").Long(), 0);
    EXPECT_EQ(c.Get("EventResult").Long(), 1);
    return DYNAMIC_DOWNCAST(COcxEventCommand, M()->GetActiveCommand());
  }
  CBraskViewCtrl ctrl_;
};

TEST_F(OcxEventCommandMembersTest, OperationKeepsTheHostsBitsAndTheNavigationsTarget) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  COcxEventCommand* cmd = Start(c);
  ASSERT_NE(cmd, nullptr);
  // The navigation snaps to points and to elements by their ends (target 0x11 | 0x2).
  cmd->SetOperation(0x101 | 0x2, 0, 0);
  cmd->GetNavi()->ElemMaskEnable(1);
  c.Put("Operation", Var(LONG(-1)));
  int word = 0;
  cmd->GetOperation(&word, nullptr, nullptr);
  EXPECT_EQ(word, 0x7070 | 0x103) << "only 0x7070 from the host; the low bits follow the target";
  EXPECT_EQ(c.Get("Operation").Long(), 0x7070);
  EXPECT_NE(cmd->GetNavi()->IsElemMaskEnable(), 0) << "the element mask stays on";
  EXPECT_TRUE(ctrl_.IsModified());
  c.Put("Operation", Var(LONG(0x10)));
  cmd->GetOperation(&word, nullptr, nullptr);
  EXPECT_EQ(word, 0x10 | 0x103);
}

TEST_F(OcxEventCommandMembersTest, TheEventCommandAnswersThroughTheControl) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  COcxEventCommand* cmd = Start(c);
  ASSERT_NE(cmd, nullptr);
  const std::string own = cmd->GetCommandName();
  c.Call("SetCommandName", {Var("@TEST名前")});
  EXPECT_EQ(std::string(cmd->GetCommandName()), own) << "a test name leaves the name alone";
  c.Call("SetCommandName", {Var("寸法")});
  EXPECT_EQ(std::string(cmd->GetCommandName()), "寸法");
  for (const char* name : {"roNavi", "roFigInt", "roInputDtb", "roProperty"})
    EXPECT_NE(c.Get(name).Dispatch(), nullptr) << name;
  Var sv = c.Call("CreateSvCommand", {Var("autrosvyesno")});
  EXPECT_NE(sv.Dispatch(), nullptr);
  EXPECT_EQ(c.Call("CreateSvCommand", {Var("AutRoSvOther")}).Dispatch(), nullptr);
  c.Put("ElemAttrStyle", Var(LONG(3)));
  EXPECT_EQ(c.Get("ElemAttrStyle").Long(), 3);
  // A server parameter object that was never handed out does not start a server.
  CCmdTarget* stray = CAutRoCollection::CreateAutObject("AutRoSvSchLoop");
  ASSERT_NE(stray, nullptr);
  EXPECT_EQ(c.Call("LaunchServer", {Var(LONG(7)), Var::Disp(stray->GetIDispatch(FALSE))}).Long(), 0);
  stray->ExternalRelease();
  EXPECT_EQ(c.Call("DoExit").Long(), 1);
  M()->RemoveZombis();
  EXPECT_EQ(c.Get("roNavi").Dispatch(), nullptr) << "no command after its end";
}

TEST_F(OcxEventCommandMembersTest, BandAndDragObjectsAHostKeepsAnswerNeutrallyAfterTheCommandEnds) {
  DispClient c(ctrl_.GetIDispatch(FALSE));
  ASSERT_NE(Start(c), nullptr);
  Var band = c.Get("roRubber"), drag = c.Get("roDrag");
  ASSERT_NE(band.Dispatch(), nullptr);
  ASSERT_NE(drag.Dispatch(), nullptr);
  DispClient b(band.Dispatch()), d(drag.Dispatch());
  EXPECT_EQ(c.Call("DoExit").Long(), 1);
  M()->RemoveZombis();  // the command and its band and drag are gone
  EXPECT_EQ(b.Get("ViewNo").Long(), -1);
  EXPECT_EQ(b.Call("GetDispDataCount").Long(), 0);
  b.Call("Erase");
  EXPECT_EQ(d.Get("Mode").Long(), 0);
  d.Call("Erase");
}

}  // namespace ocx_dispatch_test
