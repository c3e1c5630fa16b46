// Tests commands/TandleTable.cpp, commands/TandleCursors.cpp,
// commands/RoCadEventOperation.cpp and the accelerator matching of
// roManager/command/RoCommandRouting.cpp with the plug-in's own table.
// The registrations as the manager sorts them, the keys, buttons and wheel
// turns that post their commands, the operation commands' events to the
// command below, their update callbacks, and the cursors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "RoCadEventOperation.h"
#include "ScratchDir.h"
#include "TandleTable.h"
#include "command/RoApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandManager.h"
#include "command/RoCommandRuntime.h"
#include "figure/RoFig.h"
#include "figure/RoFigManager.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/winicon.h"
#include "gdi/wingdi.h"
#include "ui/uiheadless.h"
#include "ui/uimenu.h"
#include "settings/RoUserProperty.h"
#include "win/winhandle.h"
#include "win/winmodule.h"

namespace {

using Strings = std::vector<std::string>;

Strings& Log() {
  static Strings log;
  return log;
}

// What the drawing command below offers: operation flags and its step.
struct BelowState {
  int flags = 0;
  int step = 0;
};
BelowState& Below() {
  static BelowState s;
  return s;
}

// A drawing command that stays running and logs the events it receives.
class CmdBelow : public CCadCommand {
  DECLARE_DYNCREATE(CmdBelow)
 public:
  int Initialize(long lArg) override {
    if (!CCadCommand::Initialize(lArg)) return 0;
    SetOperation(Below().flags, 0, 0);
    SetOpIndex(Below().step);
    return 1;
  }
  int OnRun() override { return 1; }
  int OnCommunicateEvent(CommunicateEvent event, long lValue) override {
    Log().push_back(std::to_string(event));
    return CCadCommand::OnCommunicateEvent(event, lValue);
  }
};
IMPLEMENT_DYNCREATE(CmdBelow, CCadCommand)

// A command that is not a drawing command.
class CmdPlain : public CRoCommand {
  DECLARE_DYNCREATE(CmdPlain)
 public:
  int OnRun() override { return 1; }
};
IMPLEMENT_DYNCREATE(CmdPlain, CRoCommand)

// The application the registrations are bound to, as the loader binds them
// to the one that loads the plug-in; it outlives every test's manager.
class TableApp : public CRoApp {
 public:
  TableApp() : CRoApp("Test\nTest(&T)\nTest application", ROAPP_ACTIVATABLE, 0) {}
};
TableApp& TheApp() {
  static TableApp app;
  return app;
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousUi_ = brask::ui::Install(&ui_);
    ::setenv("BRASK_REGISTRY_DIR", regDir_.Path("reg").c_str(), 1);
    TheApp();
    roDeleteCommandManager();
    roGetFigManager()->Remove(-1);
    Log().clear();
    Below() = BelowState{};
    M()->AddApp(&TheApp());
    roTandleAddRegistrations();
    module_ = brask::ModuleFromAddress(reinterpret_cast<const void*>(&roTandleAddRegistrations));
    M()->BindApp(&TheApp(), module_, nullptr);
    M()->InitCommandGroup(0, module_, &TheApp(), nullptr);
    M()->InitCommand(0, module_, &TheApp(), nullptr);
    M()->SortLists();
    frame_ = std::make_unique<CFrameWnd>(ui_.CreateWindow());
    M()->AddFrame(frame_.get());
    ui_.ReleaseAllKeys();
    ui_.Drain();
  }
  void TearDown() override {
    M()->TerminateAll();
    M()->RemoveZombis();
    M()->RemoveFrame(frame_.get());
    if (frame_->m_hAccelTable) DestroyAcceleratorTable(frame_->m_hAccelTable);
    extra_.clear();
    roDeleteCommandManager();
    roGetFigManager()->Remove(-1);
    brask::ui::Install(previousUi_);
    ::unsetenv("BRASK_REGISTRY_DIR");
  }
  CRoCommandManager* M() { return roGetCommandManager(); }
  int Id(const char* className) {
    CRoCommandRuntime* r = M()->GetRuntime(className);
    return r ? r->GetMenuID() : -1;
  }
  // A test command registered beside the table and bound like it.
  void AddExtra(CRuntimeClass* cls, int level) {
    extra_.push_back(std::make_unique<CRoCommandRuntime>(cls, nullptr, -1, level, 0u, "試験\n試験", 0u, 0x10000u,
                                                         &CRoCommand::OnUpdateUIStatic, nullptr));
    M()->InitCommand(0, module_, nullptr, nullptr);
  }
  void OpenDrawing() {
    roGetFigManager()->Add(nullptr, -1);
    roGetFigManager()->SetActive(roGetFigManager()->GetAt(0));
  }

  brask::ui::HeadlessWindowSystem ui_;
  brask::ui::WindowSystem* previousUi_ = nullptr;
  brask_test::ScratchDir regDir_{"tablereg"};
  HINSTANCE module_ = nullptr;
  std::unique_ptr<CFrameWnd> frame_;
  std::vector<std::unique_ptr<CRoCommandRuntime>> extra_;
};

// ---- the table as registered ----

TEST_F(TableTest, TwelveGroupsAndNinetyNineCommandsInSortedOrder) {
  ASSERT_EQ(M()->GetGroupCount(), kTandleGroupCount);
  ASSERT_EQ(M()->GetRuntimeCount(), kTandleCommandCount);
  // The manager's sort keeps the table's order: group, resource id, level, menu text.
  for (int i = 0; i < kTandleCommandCount; ++i) {
    CRoCommandRuntime* r = M()->GetRuntime(roTandleRuntime(i)->GetClassNameA());
    ASSERT_EQ(r, roTandleRuntime(i)) << i;
    EXPECT_EQ(M()->GetRuntime(r->GetMenuID()), r) << r->GetClassNameA();
    EXPECT_GE(r->GetMenuID(), ROID_COMMAND_FIRST);
    EXPECT_LE(r->GetMenuID(), ROID_COMMAND_LAST);
  }
  // The manager's lists after sorting: the commands in table order, the groups by name.
  CObArray listed;
  ASSERT_EQ(M()->GetRuntime(&TheApp(), nullptr, listed, 0, 1), kTandleCommandCount);
  for (int i = 0; i < kTandleCommandCount; ++i) EXPECT_EQ(listed[i], roTandleRuntime(i)) << i;
  M()->GetGroup(&TheApp(), listed, reinterpret_cast<CRoGroup*>(-1), 0);
  Strings groupNames;
  for (INT_PTR i = 0; i < listed.GetSize(); ++i) groupNames.push_back(static_cast<CRoGroup*>(listed[i])->GetName());
  EXPECT_EQ(groupNames, (Strings{"@BaseGroup::000", "@BaseGroup::100", "@BaseGroup::170", "@BaseGroup::204",
                                 "@BaseGroup::300", "@BaseGroup::400", "@BaseGroup::402", "@BaseGroup::403",
                                 "@BaseGroup::500", "@BaseGroup::600", "@BaseGroup::700", "@BaseGroup::800"}));
}

TEST_F(TableTest, RowsCarryTheirFields) {
  struct Row {
    const char* cls;
    const char* group;
    int level;
    UINT attrib;
    int res;
    DWORD accel;
    DWORD version;
    const char* prompt;
    const char* name;
    bool image;
    bool enabled;
  } rows[] = {
      {"CCadFigPartSave", "@BaseGroup::000", 0, 0x7, 21752, 0, 0x10000, "ファイル-部分登録", "部分登録", true, true},
      {"CCadMultiPlot", "@BaseGroup::000", 0, 0x7, 21986, 0, 0x10000, "連続ﾌﾟﾛｯﾀ出図", "連続ﾌﾟﾛｯﾀ出図", true, true},
      {"CCadPrinterDirect", "@BaseGroup::000", 1, 0x107, 21990, 0, 0x10000, "ファイル-印刷", "印刷", true, true},
      {"CCadPrinterOut", "@BaseGroup::000", 1, 0x107, 21990, 0, 0x10000, "ファイル-印刷", "印刷", true, true},
      {"CCadPrinterPreview", "@BaseGroup::000", 1, 0x107, 21991, 0, 0x10002, "ファイル-印刷プレビュー",
       "印刷プレビュー", true, true},
      {"CCadDrawOrg", "@BaseGroup::100", 5, 0x107, 20401, 0x3C, 0x10000, "表示-原図", "原図", true, true},
      {"CCadDrawFit", "@BaseGroup::100", 5, 0x107, 20402, 0x90024, 0x10000, "表示-フィット", "フィット", true, true},
      {"CCadDrawEtype", "@BaseGroup::100", 3, 0x1, 20405, 0, 0x40000, "表示-要素別表示", "要素別表示", true, true},
      {"CCadDrawLayerStatusSave2", "@BaseGroup::100", 5, 0x175, 20421, 0x5002D, 0x10000, "表示-レイヤ状態保存2",
       "レイヤ状態保存2", true, true},
      {"CCadDrawLayerStatusApply3", "@BaseGroup::100", 5, 0x105, 20426, 0x5002E, 0x10000, "表示-レイヤ状態適用3",
       "レイヤ状態適用3", true, true},
      {"CCadDrawViewIconRestore", "@BaseGroup::170", 3, 0x102, 22007, 0, 0x10000, "表示-全てアイコン", "全アイコン",
       false, true},
      {"CCadMesElem", "@BaseGroup::300", 2, 0x7, 20600, 0, 0x10000, "計測-要素", "要素", true, true},
      {"CCadMesDist", "@BaseGroup::300", 2, 0x7, 20601, 0, 0x10000, "計測-距離", "距離", true, true},
      {"CCadMesAngle", "@BaseGroup::300", 2, 0x7, 20602, 0, 0x10000, "計測-角度", "角度", true, true},
      {"CCadMesLength", "@BaseGroup::300", 2, 0x7, 20603, 0, 0x10000, "計測-長さ", "長さ", true, true},
      {"CCadMesArea", "@BaseGroup::300", 2, 0x7, 20604, 0, 0x10000, "計測-面積", "面積", true, true},
      {"CCmdDrawElemTip", "@BaseGroup::300", 3, 0x7, 20605, 0, 0x10000, "計測-端点表示", "端点表示", true, true},
      {"CCmdSblArgInfo", "@BaseGroup::403", 0, 0x7, 20211, 0, 0x10000, "ツール-グループ集計", "グループ集計", true,
       true},
      {"CCadSysColor", "@BaseGroup::400", 0, 0x1, 20022, 0, 0x0, "設定-図面表示色", "図面表示色", true, true},
      {"CQoCmdInsExpandDtb", "@BaseGroup::402", 0, 0x7, 25010, 0, 0x10000, "設定-部分図オープン", "部分図オープン",
       true, true},
      {"CCmdCustomize", "@BaseGroup::500", 0, 0x71, 20199, 0, 0x10000, "カスタマイズ(&C)...", "", false,
       true},
      {"CCadEditCopy", "@BaseGroup::500", 1, 0x100, 25000, 0, 0x10000, "表示範囲をクリップボードにコピーします",
       "コピー", true, true},
      {"CCadEventOperationFixed", "@BaseGroup::600", 100, 0x100, 20500, 0x80002, 0x10000, "オペレーション-確定",
       "確定", true, true},
      {"CCadEventOperationBack", "@BaseGroup::600", 100, 0x100, 20501, 0x40002, 0x10000,
       "オペレーション-ｵﾍﾟﾚｰｼｮﾝﾊﾞｯｸ", "ｵﾍﾟﾚｰｼｮﾝﾊﾞｯｸ", true, true},
      {"CCadEventOperationESC", "@BaseGroup::600", 100, 0x100, 20506, 0x1001B, 0x10000, "オペレーション-キャンセル",
       "キャンセル", true, true},
      {"CCadEventNaviNext", "@BaseGroup::600", 100, 0x100, 20507, 0x90020, 0x10000,
       "オペレーション-ナビゲーション次候補", "ナビゲーション次候補", true, true},
      {"CCadFinalLaunch", "@BaseGroup::600", 4, 0x1, 20508, 0x110027, 0x20000, "オペレーション-前コマンド",
       "前コマンド", true, true},
      {"CCadKeyDrawFit", "@BaseGroup::700", 5, 0x107, 21802, 0x8003C, 0x10000, "キーボード用-フィット", "フィット",
       false, true},
      {"CCadKeyDrawZoomOut", "@BaseGroup::700", 5, 0x107, 21804, 0x10022, 0x10000, "キーボード用-ズームアウト",
       "ズームアウト", true, true},
      {"CCadMouseDragZoom", "@BaseGroup::800", 5, 0x107, 22013, 0x40004, 0x10000, "マウス用-ドラッグズーム",
       "ドラッグズーム", false, true},
      {"CCadMouseDrawZoomSpot", "@BaseGroup::800", 5, 0x100, 22019, 0, 0x10000, "マウス用-スポットズーム",
       "スポットズーム", false, true},
      {"CCadMouseDrawZoomOut2", "@BaseGroup::800", 5, 0x107, 22021, 0x8003B, 0x10000, "マウス用-ズームアウト2",
       "ズームアウト2", false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls);
    CRoCommandRuntime* r = M()->GetRuntime(row.cls);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->GetGroupName(), row.group);
    EXPECT_EQ(r->GetMenuLevel(), row.level);
    EXPECT_EQ(r->GetAttrib(), row.attrib);
    EXPECT_EQ(r->GetResID(), row.res);
    EXPECT_EQ(r->GetAccel(), row.accel);
    EXPECT_EQ(r->GetVersion(), row.version);
    EXPECT_STREQ(r->GetString(0), row.prompt);
    EXPECT_STREQ(r->GetString(1), row.name);
    EXPECT_EQ(r->IsEnable() != 0, row.enabled);
    HBITMAP image = r->GetBitmap();
    EXPECT_EQ(image != nullptr, row.image);
    if (image) {
      BITMAP info{};
      ASSERT_NE(::GetObjectA(image, sizeof info, &info), 0);
      EXPECT_EQ(info.bmWidth, 16);
      EXPECT_EQ(info.bmHeight, 15);
      ::DeleteObject(image);
    }
  }
}

// Every tool bar image lets the bar's grey show through around a picture of its own.
TEST_F(TableTest, ToolBarImagesShowThroughAroundTheirInk) {
  const COLORREF kMask = RGB(192, 192, 192);
  HDC dc = CreateCompatibleDC(nullptr);
  std::set<int> images;
  for (int i = 0; i < kTandleCommandCount; ++i) {
    CRoCommandRuntime* r = roTandleRuntime(i);
    HBITMAP image = r->GetBitmap();
    if (!image) continue;
    SCOPED_TRACE(r->GetResID());
    images.insert(r->GetResID());
    HGDIOBJ old = SelectObject(dc, image);
    int grey = 0, ink = 0;
    for (int y = 0; y < 15; ++y)
      for (int x = 0; x < 16; ++x) ++(GetPixel(dc, x, y) == kMask ? grey : ink);
    SelectObject(dc, old);
    ::DeleteObject(image);
    EXPECT_GE(grey, 16) << "the grey shows through";
    EXPECT_GE(ink, 20) << "a picture, not a dot";
  }
  DeleteDC(dc);
  EXPECT_EQ(images.size(), 83u);
}

TEST_F(TableTest, GroupsCarryStringsFlagsAndParents) {
  struct Row {
    const char* name;
    int res;
    UINT attrib;
    const char* parent;
    const char* title;
    const char* menu;
  } rows[] = {
      {"@BaseGroup::000", 50039, 0x0, nullptr, "ファイル", "ファイル(&F)"},
      {"@BaseGroup::204", 50016, 0x7, "@BaseGroup::200", "修正", "修正(&M)"},
      {"@BaseGroup::600", 50050, 0x2, nullptr, "オペレーション", "オペレーション"},
      {"@BaseGroup::402", 50032, 0x111, "@BaseGroup::400", "部分図", "部分図(&P)"},
      {"@BaseGroup::170", 51000, 0x802, nullptr, "同期", "同期"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CRoGroup* g = nullptr;
    for (int i = 0; i < kTandleGroupCount; ++i)
      if (std::string(roTandleGroup(i)->GetName()) == row.name) g = roTandleGroup(i);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetResID(), row.res);
    EXPECT_EQ(g->GetAttrib(), row.attrib);
    EXPECT_STREQ(g->GetParentName(), row.parent);
    EXPECT_STREQ(g->GetString(0), row.title);
    EXPECT_STREQ(g->GetString(1), row.menu);
  }
}

TEST_F(TableTest, MainMenuHoldsTheMenuGroupsWithInlineSubgroups) {
  CMenu bar;
  bar.CreateMenu();
  int pos = 0;
  ASSERT_GT(M()->OnAppendMenu(&bar, pos), 0);
  CMenu* app = bar.GetSubMenu(0);
  ASSERT_NE(app, nullptr);
  // Groups without the menu flag (file, view, sync, operation, keyboard, mouse) and the empty one add nothing.
  Strings popups;
  for (UINT i = 0; i < app->GetMenuItemCount(); ++i) {
    CString text;
    if (app->GetSubMenu(static_cast<int>(i))) popups.push_back((app->GetMenuString(i, text, MF_BYPOSITION), text.GetString()));
  }
  EXPECT_EQ(popups, (Strings{"計測(&M)", "設定(&S)", "ツール(&T)"}));
  // The partial-drawing and group groups sit inline in the settings menu, each after a separator.
  CMenu* settings = app->GetSubMenu(1);
  ASSERT_NE(settings, nullptr);
  std::vector<UINT> ids;
  for (UINT i = 0; i < settings->GetMenuItemCount(); ++i) ids.push_back(settings->GetMenuItemID(static_cast<int>(i)));
  const std::vector<UINT> expected = {
      static_cast<UINT>(Id("CCadFileProperty")), static_cast<UINT>(Id("CCadSysColor")), 0u,
      static_cast<UINT>(Id("CCadLayerEdit")),    static_cast<UINT>(Id("CCadGridInfo")), static_cast<UINT>(Id("CCadDrawMask")),
      static_cast<UINT>(Id("CCadElemProperty")), static_cast<UINT>(Id("CCadFigBase")),  0u,
      static_cast<UINT>(Id("CQoCmdInsExpandDtb")), static_cast<UINT>(Id("CCmdSblArgInfo")),
  };
  EXPECT_EQ(ids, expected);
  // The customise command's single-line string is its menu text.
  CMenu* tools = app->GetSubMenu(2);
  ASSERT_NE(tools, nullptr);
  CString text;
  tools->GetMenuString(static_cast<UINT>(Id("CCmdCustomize")), text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "カスタマイズ(&C)...");
}

// ---- keys, buttons and the wheel ----

TEST_F(TableTest, InputsWithModifiersPostTheirCommands) {
  frame_->m_hAccelTable = M()->GetCommandAccel();
  ASSERT_NE(frame_->m_hAccelTable, nullptr);
  const WPARAM wheelFwd = MAKEWPARAM(0, 120), wheelBack = MAKEWPARAM(0, static_cast<WORD>(-120));
  struct Case {
    UINT message;
    WPARAM wParam;
    BYTE mods;
    const char* posted;  // null: nothing
  } cases[] = {
      {WM_MBUTTONDBLCLK, MK_MBUTTON, 0, "CCadDrawOrg"},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, FCONTROL, "CCadKeyDrawFit"},
      {WM_MBUTTONDBLCLK, MK_MBUTTON, FSHIFT, nullptr},
      {WM_MBUTTONDOWN, MK_MBUTTON, 0, "CCadMouseDragMove"},
      {WM_MBUTTONDOWN, MK_MBUTTON, FSHIFT, "CCadMouseDragZoom"},
      {WM_MBUTTONDOWN, MK_MBUTTON, FCONTROL, "CCadMouseDragScroll"},
      {WM_MBUTTONDOWN, MK_MBUTTON, FALT, nullptr},
      {WM_MOUSEWHEEL, wheelFwd, 0, "CCadMouseDrawZoomIn"},
      {WM_MOUSEWHEEL, wheelBack, 0, "CCadMouseDrawZoomOut"},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, 0), 0, "CCadMouseDrawZoomOut"},
      {WM_MOUSEWHEEL, wheelFwd, FCONTROL, "CCadMouseDrawZoomIn2"},
      {WM_MOUSEWHEEL, wheelBack, FCONTROL, "CCadMouseDrawZoomOut2"},
      {WM_MOUSEWHEEL, wheelFwd, FSHIFT, nullptr},
      {WM_MOUSEWHEEL, wheelBack, FSHIFT, nullptr},
      {WM_RBUTTONDOWN, MK_RBUTTON, FSHIFT, "CCadEventOperationBack"},
      {WM_RBUTTONDOWN, MK_RBUTTON, FCONTROL, "CCadEventOperationFixed"},
      {WM_RBUTTONDOWN, MK_RBUTTON, 0, nullptr},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, 0, nullptr},
      {WM_KEYDOWN, 0x2D, FSHIFT, "CCadDrawLayerStatusSave1"},
      {WM_KEYDOWN, VK_DELETE, FSHIFT, "CCadDrawLayerStatusApplyLoadDocument"},
      {WM_KEYDOWN, 0x79, 0, "CCadDrawMaskEasy"},
      {WM_KEYDOWN, 0x78, 0, "CCadElemMask"},
      {WM_KEYDOWN, VK_ESCAPE, 0, "CCadEventOperationESC"},
      {WM_KEYDOWN, VK_SPACE, 0, "CCadEventOperationAutoGo"},
      {WM_KEYDOWN, VK_SPACE, FCONTROL, "CCadEventNaviNext"},
      {WM_KEYDOWN, 'A', FCONTROL, "CCadEventOperationAllRecog"},
      {WM_KEYDOWN, 'A', 0, nullptr},
      {WM_KEYDOWN, VK_RIGHT, FALT, "CCadFinalLaunch"},
      {WM_KEYDOWN, VK_RIGHT, 0, "CCadDrawMoveRight"},
      {WM_KEYDOWN, VK_UP, 0, "CCadDrawMoveUp"},
      {WM_KEYDOWN, 0x24, FCONTROL, "CCadDrawFit"},
      {WM_KEYDOWN, 0x24, 0, "CCadKeyDrawOrg"},
      {WM_KEYDOWN, 0x23, 0, "CCadKeyDraw"},
      {WM_KEYDOWN, 0x21, 0, "CCadKeyDrawZoomIn"},
      {WM_KEYDOWN, 0x22, 0, "CCadKeyDrawZoomOut"},
      // Typed characters that share a code with a mouse pseudo-key.
      {WM_CHAR, ';', 0, nullptr},
      {WM_CHAR, ':', 0, nullptr},
      {WM_CHAR, '<', 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.message) + " " + std::to_string(c.wParam) + " mods " + std::to_string(c.mods));
    ui_.SetKeyDown(VK_SHIFT, c.mods & FSHIFT);
    ui_.SetKeyDown(VK_CONTROL, c.mods & FCONTROL);
    ui_.SetKeyDown(VK_MENU, c.mods & FALT);
    MSG msg{frame_->m_hWnd, c.message, c.wParam, 0, 0, {0, 0}};
    const int passed = M()->PreTranslateMessage(&msg, 1);
    std::vector<WPARAM> ids;
    for (const auto& p : ui_.Drain())
      if (p.message == WM_COMMAND) ids.push_back(p.wParam);
    if (c.posted) {
      EXPECT_EQ(passed, 0);
      EXPECT_EQ(ids, std::vector<WPARAM>{static_cast<WPARAM>(Id(c.posted))});
    } else {
      EXPECT_EQ(passed, 1);
      EXPECT_TRUE(ids.empty());
    }
    // A pending right-button release is taken here so that cases stay apart.
    MSG up{frame_->m_hWnd, WM_RBUTTONUP, 0, 0, 0, {0, 0}};
    M()->PreTranslateMessage(&up, 1);
  }
}

TEST_F(TableTest, OperationButtonsSwallowTheFollowingRightRelease) {
  frame_->m_hAccelTable = M()->GetCommandAccel();
  struct Case {
    BYTE mods;
    int swallowed;  // releases swallowed after the press
  } cases[] = {{FSHIFT, 1}, {FCONTROL, 1}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mods);
    ui_.SetKeyDown(VK_SHIFT, c.mods & FSHIFT);
    ui_.SetKeyDown(VK_CONTROL, c.mods & FCONTROL);
    MSG down{frame_->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, 0, 0, {0, 0}};
    M()->PreTranslateMessage(&down, 1);
    ui_.ReleaseAllKeys();
    MSG up{frame_->m_hWnd, WM_RBUTTONUP, 0, 0, 0, {0, 0}};
    EXPECT_EQ(M()->PreTranslateMessage(&up, 1), c.swallowed ? 0 : 1);
    EXPECT_EQ(M()->PreTranslateMessage(&up, 1), 1);  // only the one release
    ui_.Drain();
  }
}

// ---- operation commands ----

TEST_F(TableTest, OperationCommandsSendTheirEventToTheCommandBelow) {
  OpenDrawing();
  AddExtra(RUNTIME_CLASS(CmdBelow), 1);
  constexpr int both = CCadCommand::opAutoGo | CCadCommand::opNaviNext;
  struct Case {
    const char* operation;
    int flags;
    int step;
    Strings events;
  } cases[] = {
      {"CCadEventOperationFixed", 0, 0, {"4009"}},
      {"CCadEventOperationBack", 0, 0, {"4008"}},
      {"CCadEventOperationRestart", 0, 0, {"4010"}},
      {"CCadEventOperationCancel", 0, 0, {"4011"}},
      {"CCadEventOperationAllRecog", 0, 0, {"4013"}},
      {"CCadEventOperationESC", 0, 0, {"4011"}},
      {"CCadEventOperationESC", 0, 2, {"4010"}},
      {"CCadEventOperationAutoGo", both, 0, {"4012"}},
      {"CCadEventNaviNext", both, 0, {"5001"}},
      {"CCadEventOperationAutoGo", CCadCommand::opNaviNext, 0, {"5001"}},
      {"CCadEventNaviNext", CCadCommand::opAutoGo, 0, {"4012"}},
      {"CCadEventOperationAutoGo", 0, 0, {}},
      {"CCadEventNaviNext", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " step " + std::to_string(c.step));
    Below() = BelowState{c.flags, c.step};
    ASSERT_NE(M()->Launch("CmdBelow", 0, -1), 0);
    ASSERT_TRUE(M()->IsRunningCommand(Id("CmdBelow")));
    Log().clear();
    M()->Launch(c.operation, 0, -1);
    EXPECT_EQ(Log(), c.events);
    // The operation ended at once; the command below was neither ended nor put to sleep.
    EXPECT_FALSE(M()->IsRunningCommand(Id(c.operation)));
    CRoCommand* below = M()->GetActiveCommand();
    ASSERT_NE(below, nullptr);
    EXPECT_STREQ(below->GetRuntimeClass()->m_lpszClassName, "CmdBelow");
    EXPECT_EQ(below->GetSleepLevel(), 0u);
    M()->TerminateAll();
    M()->RemoveZombis();
  }
}

TEST_F(TableTest, EscapeEndsACommandThatIsNotADrawingCommand) {
  OpenDrawing();
  AddExtra(RUNTIME_CLASS(CmdPlain), 1);
  ASSERT_NE(M()->Launch("CmdPlain", 0, -1), 0);
  ASSERT_TRUE(M()->IsRunningCommand(Id("CmdPlain")));
  // Ctrl with a right press changes nothing beneath a command that is not a drawing command.
  M()->Launch("CCadEventOperationFixed", 0, -1);
  EXPECT_TRUE(M()->IsRunningCommand(Id("CmdPlain")));
  M()->Launch("CCadEventOperationESC", 0, -1);
  EXPECT_FALSE(M()->IsRunningCommand(Id("CmdPlain")));
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
  // Without any command below nothing happens.
  M()->Launch("CCadEventOperationESC", 0, -1);
  M()->Launch("CCadEventOperationFixed", 0, -1);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(TableTest, FinalLaunchPostsTheNewestHistoryEntryNotRunning) {
  OpenDrawing();
  AddExtra(RUNTIME_CLASS(CmdBelow), 1);
  AddExtra(RUNTIME_CLASS(CmdPlain), 1);
  auto posted = [&] {
    std::vector<WPARAM> ids;
    for (const auto& p : ui_.Drain())
      if (p.message == WM_COMMAND) ids.push_back(p.wParam);
    return ids;
  };
  // An empty history posts nothing.
  M()->Launch("CCadFinalLaunch", 0, -1);
  EXPECT_TRUE(posted().empty());
  M()->Launch("CmdBelow", 0, -1);
  M()->Launch("CmdPlain", 0, -1);  // ends the drawing command at the same level
  ui_.Drain();
  // The newest entry still runs: the older one is launched again.
  M()->Launch("CCadFinalLaunch", 0, -1);
  EXPECT_EQ(posted(), std::vector<WPARAM>{static_cast<WPARAM>(Id("CmdBelow"))});
  EXPECT_TRUE(M()->IsRunningCommand(Id("CmdPlain")));
  M()->TerminateAll();
  M()->Launch("CCadFinalLaunch", 0, -1);
  EXPECT_EQ(posted(), std::vector<WPARAM>{static_cast<WPARAM>(Id("CmdPlain"))});
}

// The active layer style goes to the drawing that becomes current, and stays
// when that is the command's own drawing; a closing drawing leaves it behind.
TEST_F(TableTest, FinalLaunchCarriesTheActiveLayerStyleToTheNextDrawing) {
  OpenDrawing();
  roGetFigManager()->Add(nullptr, -1);
  CRoFig* own = roGetFigManager()->GetAt(0);
  CRoFig* other = roGetFigManager()->GetAt(1);
  ASSERT_NE(other, nullptr);
  CRoUserProperty* user = roGetUserProperty();
  const int keptCurLayer = user->IsCurLayer();
  const int keptStyle = CRoLayerCtrl::m_gActiveStyle;
  user->CurLayer(1);
  std::unique_ptr<CCadFinalLaunch> cmd(static_cast<CCadFinalLaunch*>(RUNTIME_CLASS(CCadFinalLaunch)->CreateObject()));
  ASSERT_NE(cmd->Initialize(0), 0);
  ASSERT_EQ(cmd->GetCadFig(), own);
  const struct {
    const char* name;
    CRoFig* next;
    int ownAfter, nextAfter;
  } cases[] = {{"its own drawing again", own, 3, 3}, {"another drawing", other, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    own->GetLayerCtrl()->SetActiveStyle(3);
    other->GetLayerCtrl()->SetActiveStyle(0);
    CRoLayerCtrl::m_gActiveStyle = 0;
    brask::ScopedToken token(c.next, kTokenKindFig);
    EXPECT_EQ(cmd->OnCadEvent(eventPreChangeFigure, token.get()), 1);
    EXPECT_EQ(own->GetLayerCtrl()->GetActiveStyle(), c.ownAfter);
    EXPECT_EQ(c.next->GetLayerCtrl()->GetActiveStyle(), c.nextAfter);
    EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, 3);
  }
  own->GetLayerCtrl()->SetActiveStyle(2);
  CRoLayerCtrl::m_gActiveStyle = 0;
  {
    brask::ScopedToken token(own, kTokenKindFig);
    cmd->OnCadEvent(eventCloseFigure, token.get());
  }
  EXPECT_EQ(CRoLayerCtrl::m_gActiveStyle, 2);
  cmd.reset();
  user->CurLayer(keptCurLayer);
  CRoLayerCtrl::m_gActiveStyle = keptStyle;
}

TEST_F(TableTest, OperationItemsFollowTheActiveStepsOffers) {
  OpenDrawing();
  AddExtra(RUNTIME_CLASS(CmdBelow), 1);
  struct Case {
    const char* operation;
    int flags;
    bool enabled;
  } cases[] = {
      {"CCadEventOperationFixed", CCadCommand::opFixed, true},
      {"CCadEventOperationFixed", CCadCommand::opBack, false},
      {"CCadEventOperationBack", CCadCommand::opBack, true},
      {"CCadEventOperationRestart", CCadCommand::opRestart, true},
      {"CCadEventOperationRestart", CCadCommand::opFixed, false},
      {"CCadEventOperationAllRecog", CCadCommand::opAllRecog, true},
      {"CCadEventOperationAutoGo", CCadCommand::opAutoGo, true},
      {"CCadEventOperationAutoGo", CCadCommand::opNaviNext, true},
      {"CCadEventNaviNext", CCadCommand::opPoint, true},
      {"CCadEventNaviNext", CCadCommand::opFixed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.flags));
    Below() = BelowState{c.flags, 0};
    ASSERT_NE(M()->Launch("CmdBelow", 0, -1), 0);
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(Id(c.operation));
    M()->OnUpdateUI(&ui);
    EXPECT_EQ(ui.m_bEnabled != 0, c.enabled);
    EXPECT_EQ(ui.m_nCheck, 0);
    M()->TerminateAll();
    M()->RemoveZombis();
  }
  // Without a drawing command every operation item is off.
  CCmdUI ui;
  ui.m_nID = static_cast<UINT>(Id("CCadEventOperationFixed"));
  M()->OnUpdateUI(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
}

TEST_F(TableTest, MeasurementItemsNeedADrawingAndAreCheckedWhileTheirCommandRuns) {
  const char* names[] = {"CCadMesElem", "CCadMesDist",     "CCadMesAngle",  "CCadMesLength",
                         "CCadMesArea", "CCmdDrawElemTip", "CCmdSblArgInfo"};
  auto item = [&](const char* name) {
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(Id(name));
    M()->OnUpdateUI(&ui);
    return std::make_pair(ui.m_bEnabled != 0, ui.m_nCheck);
  };
  M()->ChangeApp(TheApp().GetID(), 0);
  for (const char* name : names) EXPECT_EQ(item(name), std::make_pair(false, 0)) << name << " without a drawing";
  OpenDrawing();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(item(name), std::make_pair(true, 0));
    ASSERT_EQ(M()->Launch(Id(name), 0), 1);
    EXPECT_EQ(item(name), std::make_pair(true, 1));
    M()->TerminateAll();
    EXPECT_EQ(item(name), std::make_pair(true, 0));
  }
  // The end-point display is switched off by choosing it again.
  ASSERT_EQ(M()->Launch(Id("CCmdDrawElemTip"), 0), 1);
  ASSERT_EQ(M()->Launch(Id("CCmdDrawElemTip"), 0), 1);
  EXPECT_EQ(item("CCmdDrawElemTip"), std::make_pair(true, 0));
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(TableTest, TheCustomizeItemIsEnabledWithoutADrawing) {
  CCmdUI ui;
  ui.m_nID = static_cast<UINT>(Id("CCmdCustomize"));
  ui.m_bEnabled = FALSE;
  M()->ChangeApp(TheApp().GetID(), 0);
  M()->OnUpdateUI(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 0);
}

// ---- cursors ----

// The plug-in's cursor resources, made by its resource script from res/cursors.
TEST(TandleCursors, DragCursorsAre32By32WithTheHotSpotInTheMiddle) {
  const int ids[] = {106, 7011, 104, 113, 102, 110, 105, 103, 109, 107};
  std::vector<std::vector<uint8_t>> masks;
  for (int id : ids) {
    SCOPED_TRACE(id);
    HCURSOR h = roTandleLoadCursor(id);
    ASSERT_NE(h, nullptr);
    brask::IconImage image;
    ASSERT_TRUE(brask::GetIconImage(h, &image));
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.hotspot.x, 15);
    EXPECT_EQ(image.hotspot.y, 15);
    masks.push_back(image.mask);
    ::DestroyCursor(h);
  }
  // Each cursor has a shape of its own.
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = i + 1; j < masks.size(); ++j) EXPECT_NE(masks[i], masks[j]) << ids[i] << " " << ids[j];
  EXPECT_EQ(roTandleLoadCursor(7009), nullptr);
  EXPECT_EQ(roTandleLoadCursor(0), nullptr);
}

}  // namespace
