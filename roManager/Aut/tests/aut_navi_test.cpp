// The navigation, snap key and point-mode objects and the parameter objects of
// the command servers, over a drawing shown in a headless view with a running
// launching command (the command tests' kit): script names, members by name
// and by id, what a script changes in the navigation and the command, servers
// run from parameter objects, and objects used after their command ended.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Aut/AutRoManagerClasses.h"
#include "Aut/AutRoNavi.h"
#include "Aut/AutRoServer.h"
#include "Aut/AutRoUserProperty.h"
#include "DispatchClient.h"
#include "ServerTestKit.h"
#include "automation/AutRoFig.h"
#include "automation/AutRoGeometry.h"
#include "automation/AutRoSch.h"
#include "command/RoCadsvGroup.h"
#include "command/RoCadsvSchLoop.h"
#include "command/RoCadsvYesNo.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbRecordObj.h"
#include "settings/RoUserProperty.h"

using server_test::CmdLauncher;
using testing_disp::DispClient;
using testing_disp::Var;

namespace {

class AutNaviTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    for (CRuntimeClass* cls : {RUNTIME_CLASS(CCadsvGroup), RUNTIME_CLASS(CCadsvSchLoop), RUNTIME_CLASS(CCadsvYesNo)})
      Add(cls, nullptr, ROCMD_SERVER_ID, 0, 0, "");
    M()->InitCommand(0, module_, nullptr, nullptr);
    roAddManagerAutRuntimes();
    launcher_ = Launch();
    ASSERT_NE(launcher_, nullptr);
  }
  void TearDown() override {
    brask::aut::ReleaseSvCommands(launcher_);
    M()->TerminateAll();
    ServerTest::TearDown();
  }
  // The navigation object of the running launcher.
  Var Navi() { return Var::Taken(brask::aut::HandOut(new CAutRoNavi(launcher_->GetNavi(), launcher_))); }
  static Var New(CCmdTarget* p) { return Var::Taken(brask::aut::HandOut(p)); }
  Var FigObject() { return New(new CAutRoFig(fig_, 0)); }
  static Var LoopObject() { return New(CAutRoCollection::CreateAutObject("AutRoSvSchLoop")); }
  // A closed square of four lines.
  void Square(double x, double y, double s) {
    Line(x, y, x + s, y);
    Line(x + s, y, x + s, y + s);
    Line(x + s, y + s, x, y + s);
    Line(x, y + s, x, y);
  }

  CmdLauncher* launcher_ = nullptr;
};

TEST_F(AutNaviTest, ScriptNamesMakeTheirObjects) {
  struct Case {
    const char* name;
    DISPID lastId;  // the last member's id
  };
  for (const Case& c : {Case{"AutRoPointKey", 5}, Case{"AutRoPointMode", 5}, Case{"AutRoSvSchLoop", 18}}) {
    CCmdTarget* t = CAutRoCollection::CreateAutObject(c.name);
    ASSERT_NE(t, nullptr) << c.name;
    Var obj = New(t);
    DispClient d(obj.Dispatch());
    EXPECT_EQ(d.Get("ObjTypeName").Text(), c.name);
    EXPECT_EQ(d.Invoke(0, DISPATCH_PROPERTYGET).Text(), c.name);
    EXPECT_EQ(d.Invoke(1, DISPATCH_PROPERTYGET).Text(), c.name);
    d.Invoke(c.lastId + 1, DISPATCH_METHOD);
    EXPECT_EQ(d.hr, DISP_E_MEMBERNOTFOUND) << c.name;
  }
  for (const char* none : {"AutRoNavi", "AutRoSvGroup", "AutRoSvYesNo"})
    EXPECT_EQ(CAutRoCollection::CreateAutObject(none), nullptr) << none;
}

TEST_F(AutNaviTest, PointKeyByNameAndById) {
  Var key = New(new CAutRoPointKey);
  DispClient k(key.Dispatch());
  EXPECT_EQ(k.Put("SchMode", Var(LONG(0x123))), S_OK);
  k.Invoke(4, DISPATCH_PROPERTYPUT, {Var(LONG(7))});  // Option
  k.Invoke(2, DISPATCH_PROPERTYPUT, {Var::Bool(true)});
  EXPECT_EQ(k.Invoke(3, DISPATCH_PROPERTYGET).Long(), 0x123);
  EXPECT_EQ(k.Get("Option").Long(), 7);
  auto* raw = brask::aut::Arg<CAutRoPointKey>(key.Dispatch());
  raw->pGetData()->Reserved = 99;
  Var copy = k.Call("Duplicate");
  auto* dup = brask::aut::Arg<CAutRoPointKey>(copy.Dispatch());
  ASSERT_NE(dup, nullptr);
  EXPECT_FALSE(dup->IsBound());
  EXPECT_EQ(std::memcmp(dup->pGetData(), raw->pGetData(), sizeof(PointKey)), 0) << "all 16 bytes copied";
}

TEST_F(AutNaviTest, PointModeNameKeepsAtMostSixteenBytes) {
  struct Case {
    const char* written;
    const char* read;
  };
  const Case cases[] = {
      {"12345678901234567890", "1234567890123456"},  // 20 bytes: the first 16
      {"123456789012345あ", "123456789012345"},      // a character is not cut in half
      {"点モード", "点モード"},
      {"", ""},
  };
  Var mode = New(new CAutRoPointMode);
  DispClient m(mode.Dispatch());
  for (const Case& c : cases) {
    m.Put("Name", Var(c.written));
    EXPECT_EQ(m.Get("Name").Text(), c.read) << c.written;
  }
}

TEST_F(AutNaviTest, PointModeKeysByIndex) {
  Var mode = New(new CAutRoPointMode);
  Var key = New(new CAutRoPointKey);
  DispClient m(mode.Dispatch()), k(key.Dispatch());
  k.Put("SchMode", Var(LONG(5)));
  struct Case {
    LONG index;
    bool ok;
  };
  for (const Case& c : {Case{-1, false}, Case{0, true}, Case{7, true}, Case{8, false}}) {
    EXPECT_EQ(m.Call("SetPointKey", {Var(c.index), key}).Long(), c.ok ? 1 : 0) << c.index;
    Var got = m.Call("GetPointKey", {Var(c.index)});
    EXPECT_EQ(got.Dispatch() != nullptr, c.ok) << c.index;
  }
  EXPECT_EQ(m.Call("SetPointKey", {Var(LONG(1)), mode}).Long(), 0) << "a point mode is no key";
  EXPECT_EQ(m.Call("SetPointKey", {Var(LONG(1)), Var::Taken(nullptr)}).Long(), 0);

  // A key from GetPointKey writes into the point mode, and keeps it alive.
  auto* raw = brask::aut::Arg<CAutRoPointMode>(mode.Dispatch());
  Var key0 = m.Call("GetPointKey", {Var(LONG(0))});
  mode = Var();
  DispClient k0(key0.Dispatch());
  k0.Put("SchMode", Var(LONG(0x77)));
  EXPECT_EQ(raw->pGetData()->Key[0].SchMode, 0x77);
  EXPECT_EQ(raw->pGetData()->Key[7].SchMode, 5);
}

TEST_F(AutNaviTest, SetTargetThroughTheCommand) {
  struct Case {
    LONG target;
    int word;
  };
  const Case cases[] = {{0x1, 0x1}, {0x11, 0x101}, {0x9, 0x201}, {0x21, 0x401}, {0x7, 0x7}, {0x10, 0x0}};
  for (const Case& c : cases) EXPECT_EQ(brask::aut::NaviOperationWord(c.target), c.word) << c.target;

  Var navi = Navi();
  DispClient n(navi.Dispatch());
  launcher_->SetOperation(CCadCommand::opPoint | CCadCommand::opFixed | CCadCommand::opBack, 0, 0);
  n.Call("SetTarget", {Var(LONG(0x11)), Var(LONG(0)), Var(LONG(0))});
  int flags = 0;
  launcher_->GetOperation(&flags, nullptr, nullptr);
  EXPECT_EQ(flags, 0x101) << "the operation flags are cleared";
  EXPECT_FALSE(launcher_->IsOperationFixed());

  // Negative without the element bit: the element flag is set all the same.
  n.Call("SetTarget", {Var(LONG(0x80000001)), Var(LONG(0)), Var(LONG(0))});
  EXPECT_EQ(launcher_->GetNavi()->IsElemMaskEnable(), 1);
  n.Call("SetTarget", {Var(LONG(0x1)), Var(LONG(0)), Var(LONG(0))});
  EXPECT_EQ(launcher_->GetNavi()->IsElemMaskEnable(), 0);
  n.Call("SetTarget", {Var(LONG(-1)), Var(LONG(0)), Var(LONG(0))});
  EXPECT_EQ(launcher_->GetNavi()->IsElemMaskEnable(), 1);
}

TEST_F(AutNaviTest, SetTargetWithoutCommandSetsTheNavigation) {
  CRoNavi navi(fig_, nullptr);
  Var obj = New(new CAutRoNavi(&navi, nullptr));
  DispClient n(obj.Dispatch());
  n.Call("SetTarget", {Var(LONG(0x10007)), Var(LONG(0x30)), Var(LONG(0x11))});
  unsigned long kinds = 0, level = 0;
  EXPECT_EQ(navi.GetTarget(&kinds, &level), 0x7);
  EXPECT_EQ(kinds, 0x30ul);
  EXPECT_EQ(level, 0x11ul);
}

TEST_F(AutNaviTest, ElementMaskSnapPointAndInputPoints) {
  Var navi = Navi();
  DispClient n(navi.Dispatch());
  Var mask = n.Get("roElemMask");
  ASSERT_NE(mask.Dispatch(), nullptr);
  DispClient m(mask.Dispatch());
  m.Call("SetNodeGrpOff");
  EXPECT_FALSE(launcher_->GetNavi()->rGetElemMask().TestNodeGrp(0)) << "the mask is the navigation's own";

  Var own = New(new CAutRoElemMask);
  DispClient o(own.Dispatch());
  o.Call("SetNodeSymOff");
  n.Call("SetElemMask", {own});
  EXPECT_FALSE(launcher_->GetNavi()->rGetElemMask().TestNodeSym(0));
  EXPECT_TRUE(launcher_->GetNavi()->rGetElemMask().TestNodeGrp(0));
  n.Call("SetElemMask", {navi});  // no mask: nothing changes
  EXPECT_TRUE(launcher_->GetNavi()->rGetElemMask().TestNodeGrp(0));

  Var sch = n.Call("GetSchPoint");
  EXPECT_NE(brask::aut::Arg<CAutRoSchPoint>(sch.Dispatch()), nullptr);

  const DPoint fixed{12, 34}, cursor{56, 78};
  launcher_->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &fixed, -1, -1);
  launcher_->GetInputCoord()->SetPoint(CRoInputCoord::POINT_CURSOR, &cursor, -1, -1);
  struct Case {
    LONG mode;
    const DPoint* expected;
  };
  for (const Case& c : {Case{2, &fixed}, Case{0, &cursor}, Case{3, nullptr}, Case{-1, nullptr}}) {
    Var p = n.Call("GetPoint", {Var(c.mode), Var(LONG(-2))});
    auto* pt = brask::aut::Arg<CAutRoDtPoint>(p.Dispatch());
    ASSERT_EQ(pt != nullptr, c.expected != nullptr) << c.mode;
    if (pt != nullptr) {
      EXPECT_DOUBLE_EQ(pt->pGetData()->x, c.expected->x);
      EXPECT_DOUBLE_EQ(pt->pGetData()->y, c.expected->y);
    }
  }
}

TEST_F(AutNaviTest, LocalPointMode) {
  Var navi = Navi();
  DispClient n(navi.Dispatch());
  CRoNavi* raw = launcher_->GetNavi();
  EXPECT_EQ(n.Call("GetLocalPointMode").Dispatch(), nullptr) << "no local mode yet";

  Var mode = New(new CAutRoPointMode);
  DispClient m(mode.Dispatch());
  m.Put("Name", Var("局所"));
  EXPECT_EQ(n.Call("SetLocalPointMode", {mode}).Long(), 1);
  ASSERT_TRUE(raw->IsPointModeLocal());
  EXPECT_STREQ(raw->rGetPointModeLocal()->Name, "局所");

  // The object from GetLocalPointMode writes into the navigation at once.
  Var local = n.Call("GetLocalPointMode");
  DispClient l(local.Dispatch());
  l.Put("Name", Var("変更"));
  EXPECT_STREQ(raw->rGetPointModeLocal()->Name, "変更");
  EXPECT_EQ(n.Call("SetLocalPointMode", {local}).Long(), 1) << "its own local mode given back";
  EXPECT_STREQ(raw->rGetPointModeLocal()->Name, "変更");

  // Null drops the local mode; the object kept works on a copy of its own from then on.
  EXPECT_EQ(n.Call("SetLocalPointMode", {Var::Taken(nullptr)}).Long(), 1);
  EXPECT_FALSE(raw->IsPointModeLocal());
  l.Put("Name", Var("後"));
  EXPECT_EQ(l.Get("Name").Text(), "後");
  EXPECT_FALSE(raw->IsPointModeLocal());
}

TEST_F(AutNaviTest, MembersAfterTheCommandEndedAnswerNeutrally) {
  Var navi = Navi();
  DispClient n(navi.Dispatch());
  Var mode = New(new CAutRoPointMode);
  n.Call("SetLocalPointMode", {mode});
  Var local = n.Call("GetLocalPointMode");
  ASSERT_NE(local.Dispatch(), nullptr);
  Var kept = n.Get("roElemMask");
  ASSERT_NE(kept.Dispatch(), nullptr);
  DispClient km(kept.Dispatch());
  M()->TerminateAll();
  M()->RemoveZombis();
  launcher_ = nullptr;

  EXPECT_EQ(n.Get("roElemMask").Dispatch(), nullptr);
  // A mask object kept past the command's end works on a scratch mask that
  // keeps nothing: what it reads does not follow its edits.
  km.Call("SetNodeGrpOff");
  const LONG afterOff = km.Call("IsNodeGrp").Long();
  km.Call("SetNodeGrpOn");
  EXPECT_EQ(km.Call("IsNodeGrp").Long(), afterOff);
  EXPECT_EQ(n.Call("GetSchPoint").Dispatch(), nullptr);
  EXPECT_EQ(n.Call("GetPoint", {Var(LONG(2)), Var(LONG(-2))}).Dispatch(), nullptr);
  EXPECT_EQ(n.Call("GetLocalPointMode").Dispatch(), nullptr);
  EXPECT_EQ(n.Call("SetLocalPointMode", {mode}).Long(), 0);
  n.Call("SetTarget", {Var(LONG(1)), Var(LONG(0)), Var(LONG(0))});
  n.Call("SetElemMask", {Var::Taken(brask::aut::HandOut(new CAutRoElemMask))});
  EXPECT_EQ(n.hr, S_OK);
  DispClient l(local.Dispatch());
  l.Put("Name", Var("残り"));
  EXPECT_EQ(l.Get("Name").Text(), "残り") << "the mode kept works on its copy";
}

TEST_F(AutNaviTest, UserSettingsHandOutTheirPointModes) {
  CRoUserProperty* u = roGetUserProperty();
  Var settings = New(new CAutRoUserProperty);
  DispClient s(settings.Dispatch());
  const int count = u->GetPointModeCount();
  ASSERT_GT(count, 0);
  Var first = s.Call("GetPointMode", {Var(LONG(0))});
  ASSERT_NE(first.Dispatch(), nullptr);
  DispClient f(first.Dispatch());
  f.Put("Name", Var("設定"));
  PointMode stored{};
  u->GetPointMode(0, &stored);
  EXPECT_STREQ(stored.Name, "設定") << "bound to the entry of the settings";
  EXPECT_EQ(s.Call("GetPointMode", {Var(LONG(count))}).Dispatch(), nullptr);

  Var mode = New(new CAutRoPointMode);
  DispClient m(mode.Dispatch());
  m.Put("Name", Var("追加"));
  EXPECT_EQ(s.Call("AddPointMode", {mode}).Long(), count);
  EXPECT_EQ(s.Call("AddPointMode", {settings}).Long(), -8);
  EXPECT_EQ(s.Call("SetPointMode", {Var(LONG(0)), mode}).Long(), 1);
  EXPECT_EQ(f.Get("Name").Text(), "追加");
  EXPECT_EQ(s.Call("SetPointMode", {Var(LONG(1000000)), mode}).Long(), 0) << "the list does not grow to the index";
  EXPECT_EQ(u->GetPointModeCount(), count + 1);
  EXPECT_EQ(s.Call("SetPointMode", {Var(LONG(-1)), mode}).Long(), 1) << "a negative index adds the mode";
  EXPECT_EQ(u->GetPointModeCount(), count + 2);
  u->DelPointMode(count + 1);

  // A deleted entry leaves the object working on its copy.
  u->DelPointMode(count);
  u->DelPointMode(0);
  Var last = s.Call("GetPointMode", {Var(LONG(count - 1))});
  EXPECT_EQ(last.Dispatch(), nullptr);
  EXPECT_EQ(f.Get("Name").Text().empty(), false);
}

// ---- Parameter objects of the servers

TEST_F(AutNaviTest, GroupParametersAndTexts) {
  Var group = New(new CAutRoSvGroup);
  DispClient g(group.Dispatch());
  EXPECT_EQ(g.Get("Operation").Long(), 259);
  EXPECT_EQ(g.Get("ProcType").Long(), 0x200000);
  EXPECT_EQ(g.Get("SchLevel").Long(), 0);
  EXPECT_EQ(g.Get("bCutEnable").Long(), 0);
  EXPECT_EQ(g.Get("bCutResult").Long(), 0);
  g.Put("bCutEnable", Var::Bool(true));
  EXPECT_EQ(g.Get("bCutEnable").Long(), 1);
  EXPECT_EQ(g.Invoke(7, DISPATCH_PROPERTYGET).Long(), 1);
  auto* raw = brask::aut::Arg<CAutRoSvGroup>(group.Dispatch());
  EXPECT_NE(raw->rGetGroupParam().CutResult, nullptr);
  g.Put("bCutEnable", Var::Bool(false));
  EXPECT_EQ(raw->rGetGroupParam().CutResult, nullptr);
  EXPECT_EQ(raw->rGetGroupParam().ElemFilter, &raw->rGetGroupMask());
  EXPECT_EQ(raw->rGetGroupParam().roGroupDtb, &raw->rGetGroupDtb());

  struct Case {
    LONG id;
    bool kept;
  };
  for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{-1, false}}) {
    {
      std::string text = "範囲を指定 " + std::to_string(c.id);
      g.Invoke(g.Id("Msg"), DISPATCH_PROPERTYPUT, {Var(c.id), Var(text.c_str())});
    }
    EXPECT_EQ(g.Get("Msg", {Var(c.id)}).Text(), c.kept ? "範囲を指定 " + std::to_string(c.id) : "") << c.id;
    if (c.kept) {
      EXPECT_STREQ(raw->rGetGroupParam().Msg[c.id], ("範囲を指定 " + std::to_string(c.id)).c_str());
    }
  }
  EXPECT_EQ(raw->rGetGroupParam().Msg[3], nullptr);
  g.Invoke(g.Id("Msg"), DISPATCH_PROPERTYPUT, {Var(LONG(1)), Var("")});
  EXPECT_EQ(raw->rGetGroupParam().Msg[1], nullptr) << "an empty text points at nothing";

  // The mask and store views keep the object alive.
  Var mask = g.Get("roElemMask");
  Var store = g.Get("roGroupDtb");
  group = Var();
  DispClient m(mask.Dispatch()), s(store.Dispatch());
  m.Call("SetNodeGrpOff");
  EXPECT_EQ(s.Get("ObjTypeName").Text(), "AutRoWorkDtb");
  EXPECT_EQ(s.Call("GetCount").Long(), 0);
}

TEST_F(AutNaviTest, LoopAndYesNoParameters) {
  Var loop = LoopObject();
  DispClient l(loop.Dispatch());
  EXPECT_EQ(l.Get("Condition").Long(), 51);
  EXPECT_EQ(l.Get("Operation").Long(), 0);
  EXPECT_EQ(l.Get("OpMode").Long(), 0);
  l.Put("ErrDist", Var(0.25));
  EXPECT_DOUBLE_EQ(l.Get("ErrDist").Double(), 0.25);
  auto* raw = brask::aut::Arg<CAutRoSvSchLoop>(loop.Dispatch());
  CRoElemMask& mask = raw->rGetSchLoopMask();
  EXPECT_FALSE(mask.TestNodeDim(0));
  EXPECT_TRUE(mask.TestNodeDim(1));
  for (int init : {0, 1}) {
    EXPECT_FALSE(mask.TestNodeHat(init));
    EXPECT_FALSE(mask.TestNodeFig(init));
    EXPECT_TRUE(mask.TestNodeGrp(init));
  }
  for (LONG id : {LONG(0), LONG(5), LONG(6)})
    l.Invoke(l.Id("Msg"), DISPATCH_PROPERTYPUT, {Var(id), Var("ループ")});
  EXPECT_EQ(l.Get("Msg", {Var(LONG(5))}).Text(), "ループ");
  EXPECT_EQ(l.Get("Msg", {Var(LONG(6))}).Text(), "");
  EXPECT_EQ(l.Call("GetCountFixedLoop").Long(), 0);
  // Nothing sorted: a negative index asks the loop search about the loop it
  // traces (none here, which the search answers as closed).
  EXPECT_EQ(l.Call("IsClosed", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(l.Call("GetNodeFixedLoop", {Var(LONG(0))}).Dispatch(), nullptr);
  EXPECT_EQ(l.Call("GetOffsetData", {Var(LONG(0))}).Dispatch(), nullptr);

  Var yesNo = New(new CAutRoSvYesNo);
  DispClient y(yesNo.Dispatch());
  auto* yn = brask::aut::Arg<CAutRoSvYesNo>(yesNo.Dispatch());
  y.Put("Msg", Var("消去しますか"));
  y.Put("ReturnCode", Var("JjNn"));
  EXPECT_EQ(y.Get("Msg").Text(), "消去しますか");
  EXPECT_STREQ(yn->rGetParam().lpszKeys, "JjNn");
  y.Put("Msg", Var(""));
  EXPECT_EQ(yn->rGetParam().lpszQuestion, nullptr);
}

TEST_F(AutNaviTest, GroupServerRunsFromItsObjectThatMayBeReleased) {
  CRoUserProperty* u = roGetUserProperty();
  u->GroupPart(0);
  u->GroupSingleRect(0);
  u->GroupXor(0);
  Square(10, 10, 20);
  Line(150, 50, 170, 50);
  const size_t liveBefore = CAutRoCollection::GetLiveCount();
  Var group = New(new CAutRoSvGroup);
  DispClient(group.Dispatch()).Invoke(DispClient(group.Dispatch()).Id("Msg"), DISPATCH_PROPERTYPUT,
                                      {Var(LONG(0)), Var("選んで")});
  ASSERT_NE(brask::aut::LaunchSvCommand(launcher_, 7, group.Dispatch()), 0);
  auto* server = DYNAMIC_DOWNCAST(CCadsvGroup, launcher_->GetCommandServer());
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(CString(server->GetPrompt(0)), CString("選んで"));
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 1u);

  // The script lets go of its object; the running server still holds it.
  Var store = DispClient(group.Dispatch()).Get("roGroupDtb");
  group = Var();
  const DPoint a{5, 5}, b{40, 40};
  server->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &a, -1, -1);
  server->OnCadEvent(eventInputCoord, 0);
  server->GetInputCoord()->SetPoint(CRoInputCoord::POINT_FIXED, &b, -1, -1);
  server->OnCadEvent(eventInputCoord, 0);
  server->OnCadEvent(eventOperationFixed, 0);
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
  EXPECT_EQ(DispClient(store.Dispatch()).Call("GetCount").Long(), 4) << "the square's four lines were picked";

  brask::aut::ReleaseEndedSvCommands(launcher_);
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u);
  store = Var();
  EXPECT_EQ(CAutRoCollection::GetLiveCount(), liveBefore) << "the object went with its last reference";

  EXPECT_EQ(brask::aut::LaunchSvCommand(launcher_, 7, nullptr), 0);
  EXPECT_EQ(brask::aut::LaunchSvCommand(nullptr, 7, Navi().Dispatch()), 0);
}

TEST_F(AutNaviTest, YesNoServerAsksTheObjectsQuestion) {
  Var yesNo = New(new CAutRoSvYesNo);
  DispClient y(yesNo.Dispatch());
  y.Put("Msg", Var("続けますか"));
  y.Put("ReturnCode", Var("YyAa"));
  ASSERT_NE(brask::aut::LaunchSvCommand(launcher_, 3, yesNo.Dispatch()), 0);
  auto* server = DYNAMIC_DOWNCAST(CCadsvYesNo, launcher_->GetCommandServer());
  ASSERT_NE(server, nullptr);
  EXPECT_STREQ(server->GetQuestion(), "続けますか");
  EXPECT_STREQ(server->GetKeys(), "YyAa");
  yesNo = Var();
  server->OnChar(wnd_.get(), 'N', 1, 0);
  EXPECT_EQ(launcher_->GetCommandServer(), server) << "a key that is not among the object's keys";
  server->OnChar(wnd_.get(), 'A', 1, 0);
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
  ASSERT_FALSE(server_test::Log().empty());
  EXPECT_EQ(server_test::Log().back(), "server 4015");
  brask::aut::ReleaseEndedSvCommands(launcher_);
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u);
}

TEST_F(AutNaviTest, ALaunchWhileAServerRunsLetsGoOfTheEarlierObject) {
  Var first = New(new CAutRoSvYesNo);
  Var second = New(new CAutRoSvYesNo);
  ASSERT_NE(brask::aut::LaunchSvCommand(launcher_, 1, first.Dispatch()), 0);
  first = Var();
  ASSERT_NE(brask::aut::LaunchSvCommand(launcher_, 2, second.Dispatch()), 0);
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 1u);
  brask::aut::ReleaseSvCommands(launcher_);
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u);
}

TEST_F(AutNaviTest, LoopServerRunsOnItsObjectsLoopSearch) {
  Var loop = LoopObject();
  auto* raw = brask::aut::Arg<CAutRoSvSchLoop>(loop.Dispatch());
  ASSERT_NE(brask::aut::LaunchSvCommand(launcher_, 5, loop.Dispatch()), 0);
  auto* server = DYNAMIC_DOWNCAST(CCadsvSchLoop, launcher_->GetCommandServer());
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(raw->rGetSchLoop().GetFig(), fig_) << "the loop search works on the launcher's drawing";
  loop = Var();
  server->OnCadEvent(eventOperationCancel, 0);
  EXPECT_EQ(launcher_->GetCommandServer(), nullptr);
  brask::aut::ReleaseEndedSvCommands(launcher_);
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u);
}

TEST_F(AutNaviTest, ObjectsHeldForAnEndedLauncherGoAtTheNextSweep) {
  Var yesNo = New(new CAutRoSvYesNo);
  ASSERT_NE(brask::aut::LaunchSvCommand(launcher_, 1, yesNo.Dispatch()), 0);
  yesNo = Var();
  M()->TerminateAll();
  M()->RemoveZombis();
  launcher_ = nullptr;
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 1u);
  brask::aut::ReleaseEndedSvCommands(nullptr);
  EXPECT_EQ(brask::aut::HeldSvCommandCount(), 0u);
}

TEST_F(AutNaviTest, LoopSearchFindsSortsAndOffsetsLoops) {
  Square(10, 10, 40);
  Square(20, 20, 10);
  Var loop = LoopObject();
  DispClient l(loop.Dispatch());
  Var fig = FigObject();
  Var inside = New(new CAutRoDtPoint(DPoint{15, 15}));
  EXPECT_EQ(l.Call("AreaSch", {loop, Var(LONG(-1)), Var(LONG(-1)), inside, Var::Bool(false)}).Long(), 0)
      << "no drawing";
  ASSERT_EQ(l.Call("AreaSch", {fig, Var(LONG(-1)), Var(LONG(-1)), inside, Var::Bool(false)}).Long(), 1);
  ASSERT_GE(l.Call("GetCountFixedLoop").Long(), 1);
  EXPECT_EQ(l.Call("IsClosed", {Var(LONG(0))}).Long(), 1);
  EXPECT_EQ(l.Call("IsClosed", {Var(LONG(50))}).Long(), 0);
  EXPECT_GE(l.Call("GetDtbNoFixedLoop").Long(), 0);
  EXPECT_EQ(l.Call("SortFixedLoop", {Var(LONG(0))}).Long(), 1);

  Var node = l.Call("GetNodeFixedLoop", {Var(LONG(0))});
  ASSERT_NE(node.Dispatch(), nullptr);
  Var info = l.Call("GetNodeInfo", {node});
  ASSERT_EQ(info.v.vt, VT_ARRAY | VT_VARIANT);
  LONG ub = -1;
  SafeArrayGetUBound(info.v.parray, 1, &ub);
  EXPECT_EQ(ub, 9);
  LONG i1 = 1;
  VARIANT closed;
  VariantInit(&closed);
  SafeArrayGetElement(info.v.parray, &i1, &closed);
  EXPECT_EQ(closed.vt, VT_BOOL);
  EXPECT_EQ(closed.boolVal, 1) << "the flag as stored";
  EXPECT_EQ(l.Call("GetNodeInfo", {fig}).v.vt, VT_EMPTY);
  // Out of memory at any of its five objects raises 503 and lets go of
  // the ones already made.
  for (int made = 0; made < 5; ++made) {
    SCOPED_TRACE(made);
    const size_t live = CAutRoCollection::GetLiveCount();
    brask::aut::SimulateOutOfMemory(1, made);
    l.Call("GetNodeInfo", {node});
    brask::aut::SimulateOutOfMemory(0);
    EXPECT_EQ(l.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(l.excep.wCode, 503);
    EXPECT_EQ(CAutRoCollection::GetLiveCount(), live);
  }

  const LONG plain = l.Call("OffsetFixedLoop", {Var(LONG(0)), Var(1.0), Var(LONG(1)), Var(LONG(0))}).Long();
  ASSERT_GT(plain, 0);
  Var firstPlain = l.Call("GetOffsetData", {Var(LONG(0))});
  ASSERT_NE(brask::aut::Arg<CAutRoDtLine>(firstPlain.Dispatch()), nullptr);
  const DtLine a = *brask::aut::Arg<CAutRoDtLine>(firstPlain.Dispatch())->pGetData();
  const LONG turned =
      l.Call("OffsetFixedLoop", {Var(LONG(0)), Var(1.0), Var(LONG(1)), Var(LONG(0x80000000))}).Long();
  EXPECT_EQ(turned, plain);
  Var lastTurned = l.Call("GetOffsetData", {Var(turned - 1)});
  ASSERT_NE(brask::aut::Arg<CAutRoDtLine>(lastTurned.Dispatch()), nullptr);
  const DtLine b = *brask::aut::Arg<CAutRoDtLine>(lastTurned.Dispatch())->pGetData();
  EXPECT_NEAR(a.start.x, b.end.x, 1e-9);
  EXPECT_NEAR(a.start.y, b.end.y, 1e-9);
  EXPECT_EQ(l.Call("GetOffsetData", {Var(turned)}).Dispatch(), nullptr);
  EXPECT_EQ(l.Call("OffsetFixedLoop", {Var(LONG(99)), Var(1.0), Var(LONG(1)), Var(LONG(0))}).Long(), 0);

  EXPECT_EQ(l.Call("Reset").Long(), 1);
  EXPECT_EQ(l.Call("GetCountFixedLoop").Long(), 0);
}

TEST_F(AutNaviTest, LoopSearchOutlinesInARectangle) {
  Square(10, 10, 20);
  Square(100, 10, 20);
  Var loop = LoopObject();
  DispClient l(loop.Dispatch());
  Var fig = FigObject();
  Var empty = New(new CAutRoDRect(DRect{150, 60, 190, 90}));
  EXPECT_EQ(l.Call("AreaSch", {fig, Var(LONG(-1)), Var(LONG(-1)), empty, Var::Bool(false)}).Long(), 0)
      << "nothing inside";
  Var rect = New(new CAutRoDRect(DRect{90, 0, 130, 40}));
  ASSERT_EQ(l.Call("AreaSch", {fig, Var(LONG(-1)), Var(LONG(-1)), rect, Var::Bool(false)}).Long(), 1);
  EXPECT_EQ(l.Call("GetCountFixedLoop").Long(), 1);
  Var node = l.Call("GetNodeFixedLoop", {Var(LONG(0))});
  Var info = l.Call("GetNodeInfo", {node});
  ASSERT_EQ(info.v.vt, VT_ARRAY | VT_VARIANT);
  LONG i2 = 2;
  VARIANT box;
  VariantInit(&box);
  SafeArrayGetElement(info.v.parray, &i2, &box);
  auto* r = brask::aut::Arg<CAutRoDRect>(box.pdispVal);
  ASSERT_NE(r, nullptr);
  EXPECT_NEAR(r->pGetData()->minX, 100, 1e-6) << "the loop of the square inside the rectangle";
  VariantClear(&box);
}

}  // namespace
