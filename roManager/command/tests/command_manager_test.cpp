// Tests roManager/command/RoCommandManager.cpp, RoCommandRuntime.cpp.
// Registrations, lookups, applications and the command lifecycle of the
// command manager, run headless.
#include <gtest/gtest.h>

#include "CommandTestKit.h"
#include "figure/RoFigManager.h"

namespace command_test {

using Strings = std::vector<std::string>;

// ---- registration records ----

TEST(CommandRuntimeStrings, LinesOfCommandGroupAndApplicationTexts) {
  roDeleteCommandManager();
  {
    CRoCommandRuntime one(RUNTIME_CLASS(CmdA), nullptr, 40100, 0, 0, "ひとつ", 0, 0, nullptr, nullptr);
    CRoCommandRuntime three(RUNTIME_CLASS(CmdB), nullptr, 40101, 0, 0, "ファイル-PDF出力\nPDF出力\n説明", 0, 0,
                            nullptr, nullptr);
    struct Case {
      CRoCommandRuntime* r;
      UINT index;
      const char* expected;
    } cases[] = {
        {&one, 0, "ひとつ"}, {&one, 1, ""}, {&one, 2, ""}, {&one, 3, ""}, {&three, 0, "ファイル-PDF出力"},
        {&three, 1, "PDF出力"}, {&three, 2, "PDF出力"},  // index 2 reads as 1
        {&three, 3, ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.r->GetString(c.index), c.expected) << c.index;
    // A single-line string is the menu text; otherwise the name is.
    EXPECT_STREQ(one.GetMenuText(), "ひとつ");
    EXPECT_STREQ(three.GetMenuText(), "PDF出力");
    EXPECT_STREQ(one.GetClassNameA(), "CmdA");

    CRoGroup g("g", "名前\n見出し\n三行目", 0, nullptr);
    EXPECT_STREQ(g.GetString(0), "名前");
    EXPECT_STREQ(g.GetString(1), "見出し");
    EXPECT_STREQ(g.GetString(7), "見出し");
    CRoGroup lead("h", "名前\n\n後", 0, nullptr);
    EXPECT_STREQ(lead.GetString(1), "\n後");  // a line feed first is not a cut

    TestApp app("ベース\nベース(&B)\nベースアプリケーション", 0, 0);
    EXPECT_STREQ(app.GetString(0), "ベース");
    EXPECT_STREQ(app.GetString(2), "ベースアプリケーション");
    EXPECT_STREQ(app.GetString(5), "ベースアプリケーション");  // a too large index gives the last line
    TestApp single("OcxApp", 0, 0);
    EXPECT_STREQ(single.GetString(3), "OcxApp");
    EXPECT_EQ(single.GetResID(), -1);
  }
  roDeleteCommandManager();
}

TEST_F(ManagerTest, GroupsWithSameNameListedOnceOnlyUnderTheSameParent) {
  int before = M()->GetGroupCount();
  CRoGroup top1("Dup", "a", 0, nullptr), top2("Dup", "b", 0, nullptr);
  CRoGroup sub1("Sub", "c", 0, "Dup"), sub2("Sub", "d", 0, "Dup");
  EXPECT_EQ(M()->GetGroupCount(), before + 3);
}

TEST_F(ManagerTest, DisabledRecordDisablesWithoutAskingTheCallback) {
  static int calls = 0;
  calls = 0;
  CRoCommandRuntime r(RUNTIME_CLASS(CmdA), nullptr, 40500, 0, 0, "x", 0, 0,
                      [](CRoCommandRuntime*, CCmdUI* ui) {
                        ++calls;
                        ui->SetCheck(1);
                      },
                      nullptr);
  CCmdUI ui;
  r.OnUpdateUI(&ui);
  EXPECT_EQ(calls, 1);
  M()->SetEnableCommand(40500, 0);
  CCmdUI off;
  r.OnUpdateUI(&off);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(off.m_bEnableChanged);
  EXPECT_FALSE(off.m_bEnabled);
}

// ---- binding and lookups ----

TEST_F(ManagerTest, BindingHandsOutFixedIdsInRegistrationOrder) {
  BindAll();
  EXPECT_EQ(app_->GetID(), 46000);
  EXPECT_EQ(IdOf("CmdA"), 40000);
  EXPECT_EQ(IdOf("CmdB"), 40001);
  EXPECT_EQ(IdOf("CmdServer"), ROCMD_SERVER_ID);
  EXPECT_EQ(M()->GetRuntime("CmdA")->GetApp(), app_);
  EXPECT_EQ(M()->GetRuntime("CmdA")->GetInstance(), module_);
  // Bound records are not bound again.
  EXPECT_EQ(M()->InitCommand(0, module_, nullptr, nullptr), 0);
}

TEST_F(ManagerTest, LookupsByIdClassNameAndPath) {
  BindAll();
  M()->ChangeApp(app_->GetID(), 0);
  CRoCommandRuntime* a = M()->GetRuntime("CmdA");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(M()->GetRuntime("cmda"), a);
  EXPECT_EQ(M()->GetRuntime(a->GetMenuID()), a);
  EXPECT_EQ(M()->GetRuntime(""), nullptr);
  EXPECT_EQ(M()->GetRuntime(static_cast<LPCSTR>(nullptr)), nullptr);
  struct Case {
    const char* path;
    const char* expected;  // class name, or null
  } cases[] = {
      {"ベース::ファイル::開く", "CmdA"},
      {" ベース :: ファイル :: 保存 ", "CmdB"},
      {"::ファイル::開く", "CmdA"},  // empty application part: the active application
      {"ベース::::拡大", "CmdC"},      // empty group part: groups ignored
      {"ベース::表示::拡大", nullptr},  // CmdC has no group
      {"ベース::開く", nullptr},        // a single "::"
      {"ベース::ファイル::", nullptr},
      {"他::ファイル::開く", nullptr},
  };
  for (const Case& c : cases) {
    CRoCommandRuntime* r = M()->GetRuntime(c.path);
    if (c.expected) {
      ASSERT_NE(r, nullptr) << c.path;
      EXPECT_STREQ(r->GetClassNameA(), c.expected) << c.path;
    } else {
      EXPECT_EQ(r, nullptr) << c.path;
    }
  }
}

TEST_F(ManagerTest, RemovedCommandLeavesTheNameCache) {
  BindAll();
  ASSERT_NE(M()->GetRuntime("CmdB"), nullptr);
  int id = IdOf("CmdB");
  EXPECT_EQ(M()->RemoveCommand("cmdb"), 1);
  EXPECT_EQ(M()->GetRuntime("CmdB"), nullptr);
  EXPECT_EQ(M()->GetRuntime(id), nullptr);
  EXPECT_EQ(M()->RemoveCommand("CmdB"), 0);
}

TEST_F(ManagerTest, RuntimeAndGroupSelections) {
  BindAll();
  CObArray found;
  EXPECT_EQ(M()->GetRuntime(app_, nullptr, found, 0, 0), 6);  // every command but the server
  EXPECT_EQ(M()->GetRuntime(app_, nullptr, found, 0, 1), 7);
  CRoGroup* g = M()->GetGroup(app_, "@basegroup::001");
  ASSERT_NE(g, nullptr);
  CUIntArray ids;
  EXPECT_EQ(M()->GetRuntime(app_, g, ids, ROCMD_MENU1, 0), 2);
  EXPECT_EQ(ids[0], 40000u);
  EXPECT_EQ(M()->GetRuntime(nullptr, g, ids, 0, 0), 0);
  EXPECT_EQ(M()->GetGroup(app_, found, nullptr, 0), 1);
  EXPECT_EQ(M()->GetGroup(app_, found, nullptr, ROCMD_MENU2), 0);
}

TEST_F(ManagerTest, ApplicationsByNameAndTheMarkerAlias) {
  apps_.push_back(std::make_unique<CRoMarkerApp>("印\n印(&M)", ROAPP_ACTIVATABLE, 1));
  CRoApp* marker = apps_.back().get();
  EXPECT_EQ(M()->GetApp("マーカー"), marker);
  EXPECT_EQ(M()->GetApp("ベース"), app_);
  EXPECT_EQ(M()->GetApp("TestApp"), app_);
  EXPECT_EQ(M()->GetApp("べーす"), nullptr);
  EXPECT_EQ(M()->GetApp(RUNTIME_CLASS(CRoMarkerApp)), marker);
  EXPECT_EQ(M()->GetApp(RUNTIME_CLASS(TestApp)), app_);
}

TEST_F(ManagerTest, NoActivatableApplicationMeansNothingIsEnabled) {
  apps_.clear();  // the base application leaves the list
  app_ = nullptr;
  apps_.push_back(std::make_unique<TestApp>("x", 0, 0));
  TestApp* plain = static_cast<TestApp*>(apps_.back().get());
  M()->BindApp(plain, module_, nullptr);
  M()->InitCommand(0, module_, plain, nullptr);
  roGetFigManager()->Add(nullptr, -1);  // one drawing open
  EXPECT_EQ(M()->GetActiveApp(), nullptr);
  EXPECT_EQ(M()->IsEnableCommand(IdOf("CmdA")), 0);
  EXPECT_EQ(M()->IsEnableCommand("CmdA"), 0);
  // Ids without a registration keep the state they were given.
  EXPECT_EQ(M()->IsEnableCommand(40999), 0);
  M()->SetEnableCommand(40999, 1);
  EXPECT_EQ(M()->IsEnableCommand(40999), 1);
}

TEST_F(ManagerTest, EnableStateFollowsDrawingsAndTheActiveApplication) {
  BindAll();
  M()->ChangeApp(app_->GetID(), 0);
  int id = IdOf("CmdA");
  EXPECT_EQ(M()->IsEnableCommand(id), 0);  // no drawing open
  roGetFigManager()->Add(nullptr, -1);  // one drawing open
  EXPECT_EQ(M()->IsEnableCommand(id), 1);
  M()->SetEnableCommand("CmdA", 0);
  EXPECT_EQ(M()->IsEnableCommand(id), 0);
  EXPECT_EQ(M()->SetEnableCommand("NoSuch", 1), 0);
}

TEST_F(ManagerTest, ChangeAppToAnUnknownIdDeactivatesTheNonResidentOnes) {
  apps_.push_back(std::make_unique<CRoMarkerApp>("常駐", ROAPP_ACTIVATABLE | ROAPP_RESIDENT, 0));
  TestApp* resident = static_cast<TestApp*>(apps_.back().get());
  BindAll();
  M()->BindApp(resident, module_, nullptr);
  M()->ChangeApp(app_->GetID(), 0);
  EXPECT_EQ(M()->GetActiveAppID(), 46000);
  EXPECT_TRUE(app_->IsActive());
  EXPECT_TRUE(resident->IsActive());
  TakeEvents();
  M()->ChangeApp(46999, 0);
  EXPECT_EQ(M()->GetActiveAppID(), 46000);
  EXPECT_FALSE(app_->IsActive());
  EXPECT_FALSE(resident->IsActive());
  EXPECT_EQ(TakeEvents(), (Strings{"app46000:Activate 0", "app46001:Activate 0", "app46000:ChangedApp null",
                                   "app46001:ChangedApp null"}));
  // The resident application is preferred when the active id does not allow activation.
  EXPECT_EQ(M()->GetActiveApp(), app_);
}

TEST_F(ManagerTest, FramesWhoseWindowIsGoneAreSkipped) {
  CFrameWnd older(ui_.CreateWindow()), newer(ui_.CreateWindow());
  M()->AddFrame(&older);
  M()->AddFrame(&newer);
  EXPECT_EQ(M()->GetActiveFrame(0), &newer);
  ui_.DestroyWindow(newer.m_hWnd);
  EXPECT_EQ(M()->GetActiveFrame(0), &older);
  M()->SetActiveFrame(&older);  // AddFrame under its second name: moves it to the end
  EXPECT_EQ(M()->RemoveFrame(&newer), 1);
  EXPECT_EQ(M()->RemoveFrame(&newer), 0);
  M()->RemoveFrame(&older);
  EXPECT_EQ(M()->GetActiveFrame(0), nullptr);
}

TEST_F(ManagerTest, SortedListsFollowTheirKeys) {
  apps_.push_back(std::make_unique<TestApp>("z\nB", 0, 0));
  apps_.push_back(std::make_unique<TestApp>("y\na", ROAPP_RESIDENT, 0));
  apps_.push_back(std::make_unique<TestApp>("w\nA", 0, -1));
  M()->SortLists();
  CObArray apps;
  M()->GetApp(apps);
  Strings names;
  for (INT_PTR i = 0; i < apps.GetSize(); ++i) names.push_back(static_cast<CRoApp*>(apps[i])->GetString(0));
  EXPECT_EQ(names, (Strings{"w", "y", "z", "ベース"}));  // "B" sorts before the CP932 bytes
}

TEST_F(ManagerTest, PluginRuntimesByBaseMaskAndOrder) {
  CRoPluginRuntime late(RUNTIME_CLASS(CmdA), 0x3, 0, 5), early(RUNTIME_CLASS(CmdB), 0x1, 0, 1),
      other(RUNTIME_CLASS(TestApp), 0x1, 0, 0);
  CObArray found;
  EXPECT_EQ(M()->GetPluginRuntimeArray(RUNTIME_CLASS(TestCommand), found, 0), 0);
  ASSERT_EQ(M()->GetPluginRuntimeArray(RUNTIME_CLASS(TestCommand), found, 0x1), 2);
  EXPECT_EQ(found[0], &early);
  EXPECT_EQ(found[1], &late);
  EXPECT_EQ(M()->GetPluginRuntimeArray(RUNTIME_CLASS(TestCommand), found, 0x2), 1);
  CObject* made = late.CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CmdA)));
  delete made;
}

TEST_F(ManagerTest, SubMenuRangesTakeTheFirstGapThatHoldsThem) {
  auto app = [&](const char* name) {
    apps_.push_back(std::make_unique<TestApp>(name, 0, 0));
    return apps_.back().get();
  };
  auto range = [](CRoApp* a) {
    int first = 0, last = 0;
    a->GetSubMenuReserveCount(&first, &last);
    return std::pair<int, int>(first, last);
  };
  CRoApp* a = app("a");
  CRoApp* b = app("b");
  ASSERT_EQ(a->SetSubMenuReserveCount(100), 1);
  ASSERT_EQ(b->SetSubMenuReserveCount(100), 1);
  EXPECT_EQ(range(a), (std::pair<int, int>(48000, 48099)));
  EXPECT_EQ(range(b), (std::pair<int, int>(48100, 48199)));

  // 48000 plus 50 is not below 48050: the gap in front of 48050-48099 is too small.
  ASSERT_EQ(a->SetSubMenuReserveCount(0), 1);
  ASSERT_EQ(b->SetSubMenuReserveCount(0), 1);
  CRoApp* c = app("c");
  ASSERT_EQ(c->SetSubMenuReserveCount(100), 1);  // 48000-48099
  ASSERT_EQ(c->SetSubMenuReserveCount(50), 1);   // shrinks in place: 48000-48049
  CRoApp* d = app("d");
  ASSERT_EQ(d->SetSubMenuReserveCount(50), 1);
  EXPECT_EQ(range(d), (std::pair<int, int>(48050, 48099)));
  ASSERT_EQ(c->SetSubMenuReserveCount(0), 1);
  CRoApp* e = app("e");
  ASSERT_EQ(e->SetSubMenuReserveCount(50), 1);
  EXPECT_EQ(range(e), (std::pair<int, int>(48100, 48149)));

  // Nothing fits past 48999: the range stays as it was.
  CRoApp* f = app("f");
  EXPECT_EQ(f->SetSubMenuReserveCount(900), 0);
  EXPECT_EQ(range(f).first, -1);
}

TEST_F(ManagerTest, ASecondToolBarHelperIsRefused) {
  static ColourHelper first(RGB(1, 2, 3)), second(RGB(4, 5, 6));
  CRoAppToolBarHelper* installed = CRoApp::GetToolBarHelper();
  if (installed == nullptr) {
    EXPECT_EQ(CRoApp::SetToolBarHelper(&first), 1);
    installed = &first;
  }
  EXPECT_EQ(CRoApp::SetToolBarHelper(installed), 1);  // the same one again
  EXPECT_EQ(CRoApp::SetToolBarHelper(&second), 0);
  EXPECT_EQ(CRoApp::GetToolBarHelper(), installed);
}

}  // namespace command_test
