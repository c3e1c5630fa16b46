// Tests roManager/command/RoCommand.cpp.
// The command base: arguments and parameters, touch input, texts, sleep and
// resume with a running command server.
#include <gtest/gtest.h>

#include <cstddef>

#include "CommandTestKit.h"

namespace command_test {

using Strings = std::vector<std::string>;

class ParamCommand : public CRoCommand {
  DECLARE_DYNCREATE(ParamCommand)
 public:
  int m_nAutoRun = 0;
  double m_dScale = 1.0;
  CString m_strName;
  int refuseWith = 0;
// Parameter maps keep member offsets; commands are not standard-layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  const _tagROAUT_PARAM* GetAutParamMap() override {
    static const _tagROAUT_PARAM map[] = {
        {"AutoRun", VT_I4, offsetof(ParamCommand, m_nAutoRun)},
        {"Scale", VT_R8, offsetof(ParamCommand, m_dScale)},
        {"Name", VT_LPSTR, offsetof(ParamCommand, m_strName)},
        {"Odd", VT_BOOL, offsetof(ParamCommand, m_nAutoRun)},
        {nullptr, 0, 0},
    };
    return map;
  }
#pragma GCC diagnostic pop
  int OnBeforeSetparam(LPCSTR, const VARIANT&) override { return refuseWith; }
};
IMPLEMENT_DYNCREATE(ParamCommand, CRoCommand)

VARIANT Text(const char* s) {
  VARIANT v{};
  v.vt = VT_LPSTR;
  v.pszVal = const_cast<char*>(s);
  return v;
}

TEST(CommandParams, ArgumentStringsSetMappedValues) {
  struct Case {
    const char* args;
    int result;
    int autoRun;
    double scale;
    const char* name;
  } cases[] = {
      {"AutoRun=1", 1, 1, 1.0, ""},
      {"AutoRun=2, B", 1, 2, 1.0, ""},  // a piece without "=" is ignored
      {"Scale=2.5,\tName=図面=1", 2, 0, 2.5, "図面=1"},
      {"Scale=abc", 0, 0, 1.0, ""},       // not a number: refused, nothing stored
      {"autorun=7x,Missing=1", 1, 7, 1.0, ""},  // a leading number counts
      {"", -1, 0, 1.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    ParamCommand cmd;
    cmd.SetArgumentString(c.args);
    EXPECT_EQ(cmd.AnalyzeArgument(), c.result);
    EXPECT_EQ(cmd.m_nAutoRun, c.autoRun);
    EXPECT_DOUBLE_EQ(cmd.m_dScale, c.scale);
    EXPECT_STREQ(cmd.m_strName, c.name);
  }
}

TEST(CommandParams, SetParamCodesAndGetParam) {
  ParamCommand cmd;
  EXPECT_EQ(cmd.SetParam("Scale", Text("abc")), -2);
  EXPECT_EQ(cmd.SetParam("Nothing", Text("1")), -1);
  EXPECT_EQ(cmd.SetParam("Odd", Text("1")), -2);
  VARIANT i{};
  i.vt = VT_I4;
  i.lVal = 5;
  VARIANT byRef{};
  byRef.vt = VT_BYREF | VT_VARIANT;
  byRef.pvarVal = &i;
  EXPECT_EQ(cmd.SetParam("AUTORUN", byRef), 0);
  EXPECT_EQ(cmd.m_nAutoRun, 5);
  char16_t wide[] = u"名前";
  VARIANT w{};
  w.vt = VT_BSTR;
  w.bstrVal = wide;
  EXPECT_EQ(cmd.SetParam("Name", w), 0);
  EXPECT_STREQ(cmd.m_strName, "名前");
  cmd.refuseWith = -5;
  EXPECT_EQ(cmd.SetParam("AutoRun", Text("9")), -5);
  EXPECT_EQ(cmd.m_nAutoRun, 5);

  VARIANT got = cmd.GetParam("autorun");
  EXPECT_EQ(got.vt, VT_I4);
  EXPECT_EQ(got.lVal, 5);
  got = cmd.GetParam("Name");
  EXPECT_EQ(got.vt, VT_LPSTR);
  EXPECT_STREQ(got.pszVal, "名前");
  EXPECT_EQ(cmd.GetParam("None").vt, VT_EMPTY);
  CRoCommand plain;
  EXPECT_EQ(plain.SetParam("AutoRun", Text("1")), -9);
}

TEST(CommandParams, OverLongArgumentStringsAreReadUpToTheWorkingCopy) {
  ParamCommand cmd;
  std::string args = "AutoRun=3," + std::string(5000, 'x') + ",Scale=4";
  cmd.SetArgumentString(args.c_str());
  EXPECT_EQ(cmd.AnalyzeArgument(), 1);
  EXPECT_EQ(cmd.m_nAutoRun, 3);
  EXPECT_DOUBLE_EQ(cmd.m_dScale, 1.0);
}

TEST(CommandIdentity, KeepAliveAndIds) {
  CRoCommand cmd;
  EXPECT_EQ(cmd.GetMenuID(), ~ROCMD_KEEPALIVE_BIT);
  EXPECT_FALSE(cmd.IsKeepAlive());
  cmd.SetMenuID(40010);
  cmd.SetKeepAlive(1);
  EXPECT_TRUE(cmd.IsKeepAlive());
  EXPECT_EQ(cmd.GetMenuID(), 40010 | ROCMD_KEEPALIVE_BIT);
  cmd.SetMenuID(40011);
  EXPECT_FALSE(cmd.IsKeepAlive());
  EXPECT_EQ(cmd.GetServerID(), -1);
  EXPECT_EQ(cmd.GetCursorColor(), 0xFFFFFFFFu);
}

class TouchTest : public ManagerTest {};

TEST_F(TouchTest, TouchSequencesBecomeMouseInput) {
  BindAll();
  struct Case {
    const char* name;
    std::vector<TouchParam> steps;
    Strings expected;
  } cases[] = {
      {"tap", {{1, {1, 2}, {0, 0}}, {2, {1, 2}, {0, 0}}},
       {"CmdA:Move 0 1,2", "CmdA:LDown 1 1,2", "CmdA:Move 1 1,2", "CmdA:LUp 0 1,2"}},
      {"drag", {{1, {1, 2}, {0, 0}}, {3, {0, 0}, {5, 6}}, {3, {0, 0}, {7, 8}}, {2, {9, 9}, {0, 0}}},
       {"CmdA:Move 0 1,2", "CmdA:LDown 1 5,6", "CmdA:Move 1 5,6", "CmdA:Move 1 7,8", "CmdA:LUp 0 9,9"}},
      {"move without start", {{3, {0, 0}, {5, 6}}, {2, {1, 1}, {0, 0}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoCommand* cmd = M()->CreateCommand("CmdA");
    TakeEvents();
    for (TouchParam p : c.steps) cmd->OnTouchEvent(nullptr, &p);
    Strings ev = TakeEvents();
    EXPECT_EQ(ev, c.expected);
    delete cmd;
  }
}

class ServerTest : public ManagerTest {};

TEST_F(ServerTest, ServerRunsInsideItsClientAndResumesFirst) {
  BindAll();
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  CRoCommand* client = M()->GetActiveCommand();
  client->SetStatusString("親の表示");
  EXPECT_EQ(client->LaunchServer(7, "CmdServer", 3), 1);
  ASSERT_TRUE(client->IsCmdServerRanning());
  CRoCommand* server = client->GetCommandServer();
  EXPECT_EQ(server->GetCommandClient(), client);
  EXPECT_EQ(client->GetServerID(), 7);
  server->SetStatusString("サーバーの表示");
  EXPECT_STREQ(client->GetStatusString(), "サーバーの表示");
  client->SetCursorString("カーソル", 1);  // passed to the server
  int mode = 0;
  EXPECT_STREQ(server->GetCursorString(&mode), "カーソル");
  EXPECT_EQ(mode, 1);

  client->Sleep(3);
  EXPECT_EQ(server->GetSleepLevel(), 3u);
  TakeEvents();
  EXPECT_EQ(client->Resume(0), 0);
  EXPECT_EQ(TakeEvents(), (Strings{"CmdA:Resume 0", "CmdServer:Resume 0"}));
  EXPECT_EQ(server->GetSleepLevel(), 0u);
  EXPECT_EQ(client->GetSleepLevel(), 0u);

  client->RemoveServer();
  EXPECT_FALSE(client->IsCmdServerRanning());
  EXPECT_STREQ(client->GetStatusString(), "親の表示");
  client->RemoveZombi();
  EXPECT_TRUE(TakeEvents().back() == "CmdServer:delete");
}

TEST_F(ServerTest, FailingServersAreEndedAndDeleted) {
  BindAll();
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  CRoCommand* client = M()->GetActiveCommand();
  EXPECT_EQ(client->LaunchServer(1, "NoSuchServer", 0), 0);
  EXPECT_EQ(client->GetServerID(), -1);
  Behaviours()["CmdServer"].preRun = 0;
  EXPECT_EQ(client->LaunchServer(1, "CmdServer", 0), 0);
  Behaviours()["CmdServer"] = Behaviour{};
  Behaviours()["CmdServer"].run = 0;
  TakeEvents();
  EXPECT_EQ(client->LaunchServer(1, "CmdServer", 0), 1);  // the OnPreRun result
  EXPECT_FALSE(client->IsCmdServerRanning());
  Strings ev = TakeEvents();
  EXPECT_EQ(ev.back(), "CmdServer:delete");
}

}  // namespace command_test
