// Tests roManager/command/RoViewInput.cpp.
// A drawing view's cursor request, context menu and typed characters on a
// headless window: the running command's pointer shape on the window, its
// context-menu items with the steering commands and the chosen id back at the
// command, the launch history and customise menu without a command, and the
// characters of a key press in code page 932, one OnChar a byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "command/RoViewInput.h"
#include "gdi/winicon.h"

namespace command_test {

// A command with a cursor of its own, two context-menu items (47001 enabled,
// 47002 checked and grayed) and keys: it takes F1 and every character but "x".
class CmdMenu : public TestCommand {
  DECLARE_DYNCREATE(CmdMenu)
 public:
  ~CmdMenu() override {
    if (m_hShape) ::DestroyCursor(m_hShape);
  }
  HCURSOR GetCursor() override { return m_hShape; }
  int OnContextMenu(CWnd*, CWnd*, CPoint pt) override {
    Log("ContextMenu " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    return 1;
  }
  int OnAppendContextMenu(CMenu* pMenu, int& nPos) override {
    pMenu->InsertMenu(static_cast<UINT>(nPos++), MF_BYPOSITION | MF_STRING, 47001, "仕上げ");
    pMenu->InsertMenu(static_cast<UINT>(nPos++), MF_BYPOSITION | MF_STRING | MF_CHECKED, 47002, "続ける");
    return 2;
  }
  void OnUpdateUISubMenu(CCmdUI* pCmdUI) override { pCmdUI->Enable(pCmdUI->m_nID == 47001); }
  int OnKeyDown(CWnd*, UINT nChar, UINT, UINT) override {
    Log("KeyDown " + std::to_string(nChar));
    return nChar == VK_F1 ? 0 : 1;
  }
  int OnChar(CWnd*, UINT nChar, UINT, UINT) override {
    Log("Char " + std::to_string(nChar));
    return nChar == 'x' ? 1 : 0;
  }

  HCURSOR m_hShape = nullptr;
};
IMPLEMENT_DYNCREATE(CmdMenu, TestCommand)

// Two of the steering commands, under the class names the menu looks for.
class CCadEventOperationFixed : public TestCommand {
  DECLARE_DYNCREATE(CCadEventOperationFixed)
};
IMPLEMENT_DYNCREATE(CCadEventOperationFixed, TestCommand)
class CCadEventOperationCancel : public TestCommand {
  DECLARE_DYNCREATE(CCadEventOperationCancel)
};
IMPLEMENT_DYNCREATE(CCadEventOperationCancel, TestCommand)

// An application that may keep the view's menu from showing.
class MenuApp : public TestApp {
  DECLARE_DYNAMIC(MenuApp)
 public:
  using TestApp::TestApp;
  int OnContextMenu(CWnd*, CWnd*, CPoint) override { return allow; }
  int allow = 1;
};
IMPLEMENT_DYNAMIC(MenuApp, TestApp)

// The view stands at (100, 50) on the screen, 200 x 100 pixels.
class ViewInputTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    Add(RUNTIME_CLASS(CmdMenu), nullptr, -1, 1, ROCMD_MENU1, "表示-メニュー付き\nメニュー付き");
    Add(RUNTIME_CLASS(CCadEventOperationFixed), nullptr, -1, 100, ROCMD_KEEPAWAKE, "確定\n確定");
    Add(RUNTIME_CLASS(CCadEventOperationCancel), nullptr, -1, 100, ROCMD_KEEPAWAKE, "コマンド終了\nコマンド終了");
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    view_ = std::make_unique<CWnd>(ui_.CreateWindow(200, 100));
    ui_.SetWindowPos(view_->m_hWnd, 100, 50, 200, 100, SWP_NOZORDER);
    ui_.SetCursorPos(POINT{150, 80});
    ui_.Drain();
    TakeEvents();
  }
  void TearDown() override {
    ui_.SetPopupChooser({});
    ManagerTest::TearDown();
  }
  CmdMenu* StartMenuCommand() {
    EXPECT_EQ(M()->Launch("CmdMenu", 0, -1), 1);
    return dynamic_cast<CmdMenu*>(M()->GetActiveCommand());
  }
  // The ids of the commands the popup posted to the view.
  std::vector<UINT> PostedCommands() {
    std::vector<UINT> ids;
    for (const auto& p : ui_.Drain())
      if (p.message == WM_COMMAND && p.hwnd == view_->m_hWnd) ids.push_back(static_cast<UINT>(p.wParam));
    return ids;
  }
  // Shows the view's menu at a screen point, chooses the item of that text
  // (none: cancels) and gives the menu as it was shown.
  std::string ShowMenu(CPoint pt, const std::string& choose, int* shown = nullptr) {
    std::string dump;
    ui_.SetPopupChooser([&](HMENU menu) -> UINT {
      dump = DumpMenu(menu);
      for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        CString text;
        CMenu::FromHandle(menu)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (!choose.empty() && choose == text.GetString()) return GetMenuItemID(menu, i);
      }
      return 0;
    });
    const int result = CRoViewInput::OnContextMenu(view_.get(), pt);
    if (shown) *shown = result;
    return dump;
  }
  std::string Id(LPCSTR className) { return std::to_string(IdOf(className)); }

  std::unique_ptr<CWnd> view_;
};

// ---- the pointer shape

TEST_F(ViewInputTest, TheRunningCommandsCursorAppearsOnTheView) {
  brask::IconImage image;
  image.width = image.height = 8;
  image.colors.assign(64, RGB(255, 0, 0));
  image.mask.assign(64, 0);
  CmdMenu* cmd = StartMenuCommand();
  ASSERT_NE(cmd, nullptr);
  cmd->m_hShape = brask::CreateIconFromImage(image);
  const struct {
    const char* what;
    BOOL active;
    int setCursor;  // what the command answers to OnSetCursor
    int result;
    bool shape;  // the command's shape on the view, else the window's own
  } rows[] = {
      {"a view of the active drawing", TRUE, 1, 1, true},
      {"a view of another drawing", FALSE, 1, 0, false},
      {"the command sets the pointer itself", TRUE, 0, 1, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ::SetCursor(nullptr);
    Behaviours()["CmdMenu"].setCursor = r.setCursor;
    EXPECT_EQ(CRoViewInput::OnSetCursor(view_.get(), 1, WM_MOUSEMOVE, r.active), r.result);
    EXPECT_EQ(ui_.WindowCursor(view_->m_hWnd), r.shape ? cmd->m_hShape : nullptr);
  }
  // Without a command and without a cursor of the user's settings, the window's own arrow.
  M()->TerminateAll();
  EXPECT_EQ(CRoViewInput::OnSetCursor(view_.get(), 1, WM_MOUSEMOVE, TRUE), 0);
  EXPECT_EQ(ui_.WindowCursor(view_->m_hWnd), nullptr);
}

// ---- the context menu

TEST_F(ViewInputTest, WithACommandTheMenuHoldsTheSteeringCommandsAndTheCommandsItems) {
  ASSERT_NE(StartMenuCommand(), nullptr);
  int shown = 0;
  EXPECT_EQ(ShowMenu(CPoint(150, 80), "仕上げ", &shown),
            "確定=" + Id("CCadEventOperationFixed") + " (grayed)\nコマンド終了=" + Id("CCadEventOperationCancel") +
                " (grayed)\n---\n仕上げ=47001\n続ける=47002 (checked) (grayed)\n");
  EXPECT_EQ(shown, 1);
  ASSERT_EQ(ui_.Popups().size(), 1u);
  EXPECT_EQ(ui_.Popups()[0].pt.x, 146);  // 4 pixels up and left of the point
  EXPECT_EQ(ui_.Popups()[0].pt.y, 76);
  EXPECT_EQ(ui_.Popups()[0].hOwner, view_->m_hWnd);
  // The chosen item comes back to the view as a command, which reaches the command's OnSelectSubMenu.
  const std::vector<UINT> posted = PostedCommands();
  ASSERT_EQ(posted, std::vector<UINT>{47001});
  TakeEvents();
  EXPECT_EQ(CRoViewInput::OnMenuCommand(posted[0]), 1);
  EXPECT_EQ(TakeEvents(), std::vector<std::string>{"CmdMenu:SubMenu 47001"});

  // A steering command chosen is launched above the command.
  ShowMenu(CPoint(150, 80), "確定");
  const std::vector<UINT> steer = PostedCommands();
  ASSERT_EQ(steer.size(), 1u);
  EXPECT_EQ(CRoViewInput::OnMenuCommand(steer[0]), 1);
  const std::vector<std::string> events = TakeEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "CCadEventOperationFixed:OnRun"), events.end());
  // Cancelled: nothing comes back.
  ShowMenu(CPoint(150, 80), "");
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(ViewInputTest, FromTheKeyboardTheMenuOpensInTheMiddleOfTheView) {
  ASSERT_NE(StartMenuCommand(), nullptr);
  ShowMenu(CPoint(-1, -1), "");
  ASSERT_EQ(ui_.Popups().size(), 1u);
  EXPECT_EQ(ui_.Popups()[0].pt.x, 100 + 100 - 4);
  EXPECT_EQ(ui_.Popups()[0].pt.y, 50 + 50 - 4);
  // The command heard of the request at the middle, in screen coordinates.
  const std::vector<std::string> events = TakeEvents();
  EXPECT_NE(std::find(events.begin(), events.end(), "CmdMenu:ContextMenu 200,100"), events.end());
}

TEST_F(ViewInputTest, AnApplicationOrCommandThatTakesTheRequestKeepsTheMenuShut) {
  apps_.push_back(std::make_unique<MenuApp>("拒否\n拒否", ROAPP_ACTIVATABLE, 0));
  auto* refusing = static_cast<MenuApp*>(apps_.back().get());
  M()->BindApp(refusing, module_, nullptr);
  ASSERT_NE(StartMenuCommand(), nullptr);
  refusing->allow = 0;
  int shown = -1;
  ShowMenu(CPoint(150, 80), "", &shown);
  EXPECT_EQ(shown, 0);
  refusing->allow = 1;
  // A command that answers 0 itself (the test commands do).
  M()->TerminateAll();
  ASSERT_EQ(M()->Launch("CmdA", 0, -1), 1);
  ShowMenu(CPoint(150, 80), "", &shown);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(ui_.Popups().empty());
}

// No drawing is open here: every command item is grayed by its update.
TEST_F(ViewInputTest, WithoutACommandTheMenuHoldsTheHistoryAndTheCustomiseMenu) {
  M()->AddLaunchHistory(IdOf("CmdA"));
  M()->AddLaunchHistory(IdOf("CmdB"));
  EXPECT_EQ(ShowMenu(CPoint(150, 80), "開く"),
            "保存=40001 (grayed)\n開く=40000 (grayed)\n---\n[ベース(&B) - ファイル]\n  開く=40000 (grayed)\n"
            "  保存=40001 (grayed)\n[ベース(&B)]\n  拡大=40002 (grayed)\n  深い=40003 (grayed)\n"
            "  起きたまま=40005 (grayed)\n  メニュー付き=" +
                Id("CmdMenu") + " (grayed)\n  確定=" + Id("CCadEventOperationFixed") + " (grayed)\n  コマンド終了=" +
                Id("CCadEventOperationCancel") + " (grayed)\n");
  const std::vector<UINT> posted = PostedCommands();
  ASSERT_EQ(posted, std::vector<UINT>{40000});
  EXPECT_EQ(CRoViewInput::OnMenuCommand(posted[0]), 1);
  EXPECT_EQ(M()->GetActiveCommand()->GetRuntimeClass(), RUNTIME_CLASS(CmdA));
}

TEST_F(ViewInputTest, MenuCommandsByIdRange) {
  ASSERT_NE(StartMenuCommand(), nullptr);
  TakeEvents();
  const struct {
    UINT id;
    int result;
    const char* event;  // what the command hears, or nothing
  } rows[] = {
      {47000, 1, "CmdMenu:SubMenu 47000"},
      {47999, 1, "CmdMenu:SubMenu 47999"},
      {57872, 1, "CmdMenu:SubMenu 57872"},
      {57887, 1, "CmdMenu:SubMenu 57887"},
      {48000, 1, nullptr},  // an application's range; none holds it
      {57888, 0, nullptr},
      {46999, 0, nullptr},  // no such application
      {12345, 0, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(CRoViewInput::OnMenuCommand(r.id), r.result);
    EXPECT_EQ(TakeEvents(), r.event ? std::vector<std::string>{r.event} : std::vector<std::string>{});
  }
}

// ---- typed characters

TEST_F(ViewInputTest, CharactersAreCodePage932BytesOneAtATime) {
  const struct {
    const char16_t* text;
    const char* bytes;
  } rows[] = {
      {u"a", "a"},        {u"\r", "\r"},       {u"あ", "\x82\xa0"}, {u"ｱ", "\xb1"},
      {u"é", ""},         {u"😀", ""},         {u"aé表", "a\x95\x5c"},
  };
  for (const auto& r : rows) {
    const std::u16string text(r.text);
    EXPECT_STREQ(CRoViewInput::CharBytes(text.data(), static_cast<int>(text.size())).GetString(), r.bytes);
  }
  EXPECT_STREQ(CRoViewInput::CharBytes(nullptr, 3).GetString(), "");
}

TEST_F(ViewInputTest, AKeyPressReachesOnKeyDownThenOnCharAndGoesOnWhenNothingTakesIt) {
  const std::u16string japanese = u"あé";
  const struct {
    const char* what;
    UINT vk;
    std::u16string text;
    int goesOn;
    std::vector<std::string> events;
  } rows[] = {
      {"a letter", 'A', u"a", 0, {"CmdMenu:KeyDown 65", "CmdMenu:Char 97"}},
      {"a character the command leaves", 'X', u"x", 1, {"CmdMenu:KeyDown 88", "CmdMenu:Char 120"}},
      {"a key without a character", VK_F1, u"", 0, {"CmdMenu:KeyDown 112"}},
      {"a character without a key", 0, japanese, 0, {"CmdMenu:Char 130", "CmdMenu:Char 160"}},
  };
  ASSERT_NE(StartMenuCommand(), nullptr);
  TakeEvents();
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(CRoViewInput::OnKeyPress(view_.get(), r.vk, r.text.data(), static_cast<int>(r.text.size()), 1, 0),
              r.goesOn);
    EXPECT_EQ(TakeEvents(), r.events);
  }
  // Without a command every key goes on.
  M()->TerminateAll();
  TakeEvents();
  EXPECT_EQ(CRoViewInput::OnKeyPress(view_.get(), 'A', u"a", 1, 1, 0), 1);
}

}  // namespace command_test
