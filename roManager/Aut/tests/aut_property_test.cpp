// The property panel object over the property set of a running drawing
// command (the command tests' kit): adding rows, values by kind, lists,
// checks and the property events they raise, states and what the panel is
// told, loading under the script's name, and a set whose command has ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Aut/AutRoProperty.h"
#include "Aut/ComCommandEvent.h"
#include "DispatchClient.h"
#include "ServerTestKit.h"
#include "property/RoProperties.h"
#include "property/RoPropertyItemEx.h"

using testing_disp::DispClient;
using testing_disp::Var;

namespace {

// A launching command that logs the property events it receives.
class CmdPropLauncher : public server_test::CmdLauncher {
  DECLARE_DYNCREATE(CmdPropLauncher)
 public:
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override {
    Seen().push_back(std::to_string(event) + " row " + std::to_string(pEvent->index));
    return 1;
  }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
};
IMPLEMENT_DYNCREATE(CmdPropLauncher, server_test::CmdLauncher)


class AutPropertyTest : public server_test::ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    Add(RUNTIME_CLASS(CmdPropLauncher), nullptr, -1, 1, ROCMD_MENU1, "作図-性質\n性質");
    M()->InitCommand(0, module_, app_, nullptr);
    ASSERT_EQ(M()->Launch("CmdPropLauncher", 0, 0), 1);
    cmd_ = DYNAMIC_DOWNCAST(CmdPropLauncher, M()->GetActiveCommand());
    ASSERT_NE(cmd_, nullptr);
    set_ = cmd_->GetProperties();
    ASSERT_NE(set_, nullptr);
    obj_ = Var::Taken(brask::aut::HandOut(new CAutRoProperty(set_)));
    CmdPropLauncher::Seen().clear();
  }
  void TearDown() override {
    obj_ = Var();
    ServerTest::TearDown();
  }
  DispClient P() { return DispClient(obj_.Dispatch()); }
  LONG AddList(const char* entries, LONG kind = 0) {
    return P().Call("AddList", {Var("一覧"), Var(""), Var(LONG(0)), Var(kind), Var(entries)}).Long();
  }
  std::vector<std::string> Entries(LONG row) {
    std::vector<std::string> out;
    CRoPropertyItem* item = set_->GetData(int(row));
    for (int i = 0; i < item->GetListCount(); ++i) {
      CString s;
      item->GetListString(i, &s);
      out.emplace_back(s);
    }
    return out;
  }
  // The panel requests of code `code` told to the applications since the last call.
  int Told(int code) {
    int n = 0;
    for (const std::string& e : TakeEvents())
      if (e.find(":Notify 0," + std::to_string(code) + ",") != std::string::npos) ++n;
    return n;
  }

  CmdPropLauncher* cmd_ = nullptr;
  CRoProperties* set_ = nullptr;
  Var obj_;
};

TEST_F(AutPropertyTest, MembersByNameAndById) {
  DispClient p = P();
  EXPECT_EQ(p.Get("ObjTypeName").Text(), "AutRoProperty");
  EXPECT_EQ(p.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoProperty");
  const LONG row = p.Invoke(2, DISPATCH_METHOD, {Var("群"), Var("説明"), Var(LONG(0)), Var(LONG(0))}).Long();
  EXPECT_EQ(row, 0);
  EXPECT_EQ(p.Invoke(10, DISPATCH_METHOD).Long(), 1);  // GetCount
  EXPECT_EQ(p.Invoke(27, DISPATCH_METHOD, {Var(row)}).Text(), "群");  // GetTitle
  p.Invoke(38, DISPATCH_METHOD);
  EXPECT_EQ(p.hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(CAutRoCollection::CreateAutObject("AutRoProperty"), nullptr) << "no script name";
}

TEST_F(AutPropertyTest, ListTextsSplitAtCommas) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"赤,緑,青", {"赤", "緑", "青"}},
      {"赤,,青", {"赤", ",青"}},
      {",赤,青", {",赤,青"}},
      {"", {}},
      {"赤,", {"赤"}},
      {" 赤 , 青", {" 赤 ", " 青"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Entries(AddList(c.text)), c.entries) << c.text;
}

TEST_F(AutPropertyTest, SeparatorIsNoExtendedRow) {
  DispClient p = P();
  const LONG sep = p.Call("AddEdit", {Var("区切り"), Var("x"), Var(LONG(9)), Var(LONG(51)), Var(LONG(0))}).Long();
  ASSERT_GE(sep, 0);
  EXPECT_EQ(set_->GetData(int(sep))->GetType(), 6);
  Var title = p.Call("GetTitle", {Var(sep)});
  EXPECT_EQ(title.v.vt, VT_BSTR);
  EXPECT_EQ(title.v.bstrVal, nullptr);
  EXPECT_EQ(p.Call("SetTitle", {Var(sep), Var("題")}).Long(), 0);
  EXPECT_EQ(p.Call("GetValue", {Var(sep)}).v.vt, VT_EMPTY);

  const LONG edit = p.Call("AddEdit", {Var("数"), Var(""), Var(LONG(0)), Var(LONG(1)), Var("3")}).Long();
  EXPECT_EQ(set_->GetDataEx(int(edit))->GetPExCondition(), 3u) << "the condition converted from text";
}

TEST_F(AutPropertyTest, ValuesByKind) {
  DispClient p = P();
  const LONG n = p.Call("AddEdit", {Var("整数"), Var(""), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))}).Long();
  EXPECT_EQ(p.Call("SetValue", {Var(n), Var(LONG(42))}).Long(), 0) << "FALSE even when the value is taken";
  Var asKind = p.Call("GetValue", {Var(n)});
  EXPECT_EQ(asKind.v.vt, VT_I4);
  EXPECT_EQ(asKind.Long(), 42);
  Var asText = p.Call("GetValue", {Var(n), Var(LONG(5))});
  EXPECT_EQ(asText.Text(), "42");

  const LONG d = p.Call("AddEdit", {Var("実数"), Var(""), Var(LONG(0)), Var(LONG(2)), Var(LONG(0))}).Long();
  EXPECT_EQ(p.Call("SetValue", {Var(d), Var(2.5)}).Long(), 0);
  EXPECT_EQ(p.Call("SetValue", {Var(d), Var::Taken(nullptr)}).Long(), 0);
  EXPECT_DOUBLE_EQ(p.Call("GetValue", {Var(d)}).Double(), 2.5) << "an object is no value";

  const LONG list = AddList("赤,緑,青");
  p.Call("SetValue", {Var(list), Var("青")});
  EXPECT_EQ(p.Call("GetValue", {Var(list)}).Long(), 2) << "the entry with that text is selected";

  // A text row with a list of earlier texts takes a text that is not in it.
  const LONG text = p.Call("AddEdit", {Var("文字"), Var(""), Var(LONG(0)), Var(LONG(4)), Var(LONG(0))}).Long();
  EXPECT_EQ(p.Call("SetList", {Var(text), Var(LONG(0)), Var("赤,緑"), Var(LONG(0)), Var(LONG(0))}).Long(), 1);
  p.Call("SetValue", {Var(text), Var("紫")});
  EXPECT_EQ(p.Call("GetValue", {Var(text)}).Text(), "紫");

  EXPECT_EQ(p.Call("GetValue", {Var(LONG(99))}).v.vt, VT_EMPTY);
  EXPECT_EQ(p.Call("SetValue", {Var(LONG(-1)), Var(LONG(1))}).Long(), 0);
}

TEST_F(AutPropertyTest, ListDataValues) {
  DispClient p = P();
  const LONG list = AddList("");
  EXPECT_EQ(p.Call("SetList", {Var(list), Var(LONG(2)), Var("一"), Var(LONG(10)), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(p.Call("SetList", {Var(list), Var(LONG(1)), Var("零"), Var(LONG(20)), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"零", "一"}));
  EXPECT_EQ(p.Call("SetList", {Var(list), Var(LONG(2)), Var("一"), Var(LONG(30)), Var(LONG(1))}).Long(), 0)
      << "already in the list";
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"零", "一"}));
  EXPECT_EQ(p.Call("SetList", {Var(list), Var(LONG(3)), Var("三"), Var(LONG(0)), Var(LONG(0))}).Long(), 0);
  set_->GetDataEx(int(list))->SetValue(1);
  EXPECT_EQ(p.Call("GetValue", {Var(list), Var(LONG(100))}).Long(), 10) << "the selected entry's data";
  EXPECT_EQ(p.Call("SetList", {Var(list), Var(LONG(0)), Var("甲,乙"), Var(LONG(0)), Var(LONG(0))}).Long(), 1);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"甲", "乙"}));

  const LONG edit = p.Call("AddEdit", {Var("数"), Var(""), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))}).Long();
  EXPECT_EQ(p.Call("SetList", {Var(edit), Var(LONG(0)), Var("a"), Var(LONG(0)), Var(LONG(0))}).Long(), 0)
      << "item kind 1 takes no list";
}

TEST_F(AutPropertyTest, CheckRaisesThePropertyEventOnlyOnChange) {
  DispClient p = P();
  const LONG plain = p.Call("AddEdit", {Var("無"), Var(""), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))}).Long();
  EXPECT_EQ(p.Call("SetCheck", {Var(plain), Var(LONG(1))}).Long(), 0) << "a row without a check box refuses";
  const LONG row =
      p.Call("AddEdit", {Var("確認"), Var(""), Var(LONG(PCS_ADDCHK)), Var(LONG(1)), Var(LONG(0))}).Long();
  const int before = p.Call("IsCheck", {Var(row)}).Long();
  EXPECT_EQ(p.Call("SetCheck", {Var(row), Var(LONG(before))}).Long(), 1);
  EXPECT_TRUE(CmdPropLauncher::Seen().empty());
  EXPECT_EQ(p.Call("SetCheck", {Var(row), Var(LONG(!before))}).Long(), 1);
  EXPECT_EQ(CmdPropLauncher::Seen(), (std::vector<std::string>{"1 row " + std::to_string(row)}));
  EXPECT_EQ(p.Call("IsCheck", {Var(row)}).Long(), !before ? 1 : 0);
  EXPECT_EQ(p.Call("SetCheck", {Var(LONG(50)), Var(LONG(1))}).Long(), 0);
}

TEST_F(AutPropertyTest, StatesRedrawOnlyAShownSet) {
  DispClient p = P();
  const LONG row = p.Call("AddEdit", {Var("状態"), Var(""), Var(LONG(0)), Var(LONG(3)), Var(LONG(0))}).Long();
  TakeEvents();
  EXPECT_EQ(p.Call("SetDisable", {Var(row), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(Told(PN_UPDATE), 0) << "the set is not shown";
  EXPECT_EQ(p.Call("Modify").Long(), 1);
  EXPECT_EQ(CRoProperties::m_pActiveProperties, set_);
  EXPECT_EQ(Told(PN_ACTIVE), 1);

  struct Case {
    const char* set;
    const char* is;
    int code;  // what the panel is told on a change
  };
  for (const Case& c : {Case{"SetDisable", "IsDisable", PN_UPDATE}, Case{"SetReadOnly", "IsReadOnly", PN_UPDATE},
                        Case{"SetHide", "IsHide", PN_ACTIVE}}) {
    p.Call(c.set, {Var(row), Var(LONG(0))});
    TakeEvents();
    EXPECT_EQ(p.Call(c.set, {Var(row), Var(LONG(1))}).Long(), 1) << c.set;
    EXPECT_EQ(p.Call(c.is, {Var(row)}).Long(), 1) << c.is;
    EXPECT_EQ(Told(c.code), 1) << c.set;
    EXPECT_EQ(p.Call(c.set, {Var(row), Var(LONG(1))}).Long(), 1) << c.set;
    EXPECT_EQ(Told(c.code), 0) << c.set << ": no change, nothing told";
    EXPECT_EQ(p.Call(c.set, {Var(LONG(-3)), Var(LONG(1))}).Long(), 0) << c.set;
  }
  EXPECT_EQ(p.Call("SetEmpty", {Var(LONG(-1))}).Long(), 1);
  EXPECT_EQ(p.Call("SetColumn", {Var(row), Var(LONG(2))}).Long(), 1);
  EXPECT_EQ(p.Call("GetColumn", {Var(row)}).Long(), 2);
  EXPECT_EQ(p.Call("SetTextColor", {Var(row), Var(LONG(0xFF)), Var(LONG(1))}).Long(), 1);
  EXPECT_EQ(p.Call("GetTextColor", {Var(row), Var(LONG(1))}).Long(), 0xFF);
  EXPECT_EQ(p.Call("SetStatus", {Var(row), Var(LONG(0x40))}).Long(), 1);
  EXPECT_EQ(p.Call("GetStatus", {Var(row)}).Long(), 0x40);
  EXPECT_EQ(p.Call("Select", {Var(row)}).Long(), 1);
  EXPECT_EQ(Told(PN_BEGINEDIT), 1);
  EXPECT_EQ(p.Call("Remove", {Var(row)}).Long(), 1);
  EXPECT_EQ(p.Call("GetCount").Long(), 0);
}

TEST_F(AutPropertyTest, EmptyKeyIsTheScriptsFileName) {
  struct Case {
    const char* path;
    const char* given;
    const char* key;
  };
  const Case cases[] = {
      {"C:\\スクリプト\\作図\\線.vbs", "", "線.vbs"},
      {"/home/a/b.js", nullptr, "b.js"},
      {"C:\\x\\y.vbs", "自前", "自前"},
      {nullptr, "", ""},
  };
  EXPECT_EQ(std::string(CAutRoProperty::DefaultKey("")), "") << "no script command";
  // The first script command object is the active one.
  auto* script = new CComCommandEvent;
  ASSERT_EQ(CComCommandEvent::GetActiveObject(FALSE), script);
  for (const Case& c : cases) {
    script->SetVBSFilePath(c.path);
    EXPECT_EQ(std::string(CAutRoProperty::DefaultKey(c.given)), c.key) << (c.path ? c.path : "none");
  }
  // Saved under the file name alone.
  script->SetVBSFilePath("C:\\スクリプト\\保存.vbs");
  EXPECT_NE(std::string(set_->GetRegistryPath(CAutRoProperty::DefaultKey(""))).find("保存.vbs"), std::string::npos);
  DispClient p = P();
  p.Call("AddEdit", {Var("数"), Var(""), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))});
  EXPECT_EQ(p.Call("Save", {Var("")}).Long(), 1);
  script->ExternalRelease();
  EXPECT_EQ(CComCommandEvent::GetActiveObject(FALSE), nullptr);
}

TEST_F(AutPropertyTest, AfterTheCommandEndedEveryMemberAnswersItsFailure) {
  DispClient p = P();
  p.Call("AddEdit", {Var("数"), Var(""), Var(LONG(0)), Var(LONG(1)), Var(LONG(0))});
  M()->TerminateAll();
  M()->RemoveZombis();
  EXPECT_EQ(p.Call("GetCount").Long(), 0);
  EXPECT_EQ(p.Call("AddGroup", {Var("群"), Var(""), Var(LONG(0)), Var(LONG(0))}).Long(), -1);
  EXPECT_EQ(p.Call("AddStyle", {Var("ペン"), Var(""), Var(LONG(0)), Var(LONG(0))}).Long(), -1);
  EXPECT_EQ(p.Call("Modify").Long(), 0);
  EXPECT_EQ(p.Call("GetValue", {Var(LONG(0))}).v.vt, VT_EMPTY);
  EXPECT_EQ(p.Call("SetEmpty", {Var(LONG(0))}).Long(), 0);
  EXPECT_EQ(p.Call("Load", {Var(LONG(0)), Var("x")}).Long(), 0);
  EXPECT_EQ(p.hr, S_OK);
}

TEST_F(AutPropertyTest, StyleRowsOfTheDrawing) {
  DispClient p = P();
  for (LONG type = 0; type <= 7; ++type) {
    const LONG row = p.Call("AddStyle", {Var("様式"), Var(""), Var(type), Var(LONG(0))}).Long();
    EXPECT_EQ(row, type) << type;
  }
  EXPECT_EQ(p.Call("AddStyle", {Var("様式"), Var(""), Var(LONG(8)), Var(LONG(0))}).Long(), -1);
  EXPECT_EQ(p.Call("GetCount").Long(), 8);
}

}  // namespace
