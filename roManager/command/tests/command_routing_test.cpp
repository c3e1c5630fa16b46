// Tests roManager/command/RoCommandEvents.cpp, RoCommandRouting.cpp.
// Routing of drawing and printing phases, buttons, context menus, timers,
// notifications, documents, tooltips, composed cursors and drawing-command
// events to the applications and the running commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "CommandTestKit.h"
#include "afx/afxexcept.h"
#include "command/RoCrossCursor.h"
#include "command/RoRoutingHooks.h"
#include "figure/RoFigManager.h"
#include "gdi/winicon.h"
#include "settings/RoSettingsHost.h"
#include "win/winhandle.h"
#include "settings/RoUserProperty.h"
#include "win/winhandle.h"

namespace command_test {

using Strings = std::vector<std::string>;

// An application whose answers a test sets; it logs what it is told.
class RouteApp : public TestApp {
  DECLARE_DYNAMIC(RouteApp)
 public:
  using TestApp::TestApp;
  void OnDraw(CWnd*, CDC*, DrawOrder) override {
    Events().push_back(Tag() + ":Draw");
    if (throwDraw) throw new CInvalidArgException();
  }
  void OnBeginDrawing(CWnd*, CDC*) override { Events().push_back(Tag() + ":BeginDrawing"); }
  void OnEndDrawing(CWnd*, CDC*) override { Events().push_back(Tag() + ":EndDrawing"); }
  void OnPrint(CWnd*, CDC*, DrawOrder) override { Events().push_back(Tag() + ":Print"); }
  int OnContextMenu(CWnd*, CWnd*, CPoint) override {
    Events().push_back(Tag() + ":ContextMenu");
    return contextMenu;
  }
  int OnTimer(CWnd*, UINT_PTR id) override {
    Events().push_back(Tag() + ":Timer " + std::to_string(id));
    return 0;
  }
  int OnNotify(CWnd*, UINT, long, LRESULT*) override {
    Events().push_back(Tag() + ":OnNotify");
    return notify;
  }
  void OnCreateFrame(CFrameWnd*, CWnd*) override { Events().push_back(Tag() + ":CreateFrame"); }
  int OnUpdateView(CWnd*, CWnd*, long hint, CObject*) override {
    Events().push_back(Tag() + ":UpdateView " + std::to_string(hint));
    return 0;
  }
  int CalcFittingRect(CDocument*, double& x1, double& y1, double& x2, double& y2) override {
    if (!fit) return 0;
    x1 = rect[0], y1 = rect[1], x2 = rect[2], y2 = rect[3];
    return 1;
  }
  int LoadAppData(CDocument*, LPCSTR, int) override { return appData; }
  void OnNotifyUIControl(int nKind, int nCode, long lValue) override {
    DWORD* own = (nCode == 6 || nCode == 7) ? brask::LookupTokenAs<DWORD>(lValue, RO_NOTIFY_ANSWER_TOKEN) : nullptr;
    DWORD* colour = nKind == 4 && nCode == 101 ? brask::LookupTokenAs<DWORD>(lValue, RO_NOTIFY_ANSWER_TOKEN) : nullptr;
    if (own)
      *own = bits;  // answers into its own DWORD
    else if (colour)
      *colour = cursorColor;  // the cursor colour, into the DWORD the token names
    else
      TestApp::OnNotifyUIControl(nKind, nCode, lValue);
  }
  void OnSelectSubMenu(UINT nID) override { Events().push_back(Tag() + ":SubMenu " + std::to_string(nID)); }
  void OnHelp(UINT nID) override { Events().push_back(std::string(GetString(0)) + ":Help " + std::to_string(nID)); }
  int OnKeyDown(CWnd*, UINT nChar, UINT, UINT) override {
    Events().push_back(std::string(GetString(0)) + ":KeyDown " + std::to_string(nChar));
    return keyDown;
  }

  bool throwDraw = false;
  int keyDown = 1;
  int contextMenu = 1;
  int notify = 0;
  bool fit = false;
  double rect[4] = {};
  int appData = 0;
  DWORD bits = 0;
  DWORD cursorColor = 0;
};
IMPLEMENT_DYNAMIC(RouteApp, TestApp)

class CmdLongTip : public TestCommand {
  DECLARE_DYNCREATE(CmdLongTip)
};
IMPLEMENT_DYNCREATE(CmdLongTip, TestCommand)

// A command whose launch argument stands for a text: it starts only when the token names one.
class CmdTokenArg : public TestCommand {
  DECLARE_DYNCREATE(CmdTokenArg)
 public:
  int Initialize(long lArg) override {
    std::string* text = brask::LookupTokenAs<std::string>(lArg, "command-text");
    Log(text ? "text " + *text : "refused");
    return text ? 1 : 0;
  }
};
IMPLEMENT_DYNCREATE(CmdTokenArg, TestCommand)

// Applications of one class share their fixed id (46001) and so their tag.
class RoutingTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    view_ = std::make_unique<CWnd>(ui_.CreateWindow(200, 100));
    TakeEvents();
  }
  void TearDown() override {
    roCadCommandHooks() = RoCadCommandHooks{};
    roViewHooks() = RoViewHooks{};
    ManagerTest::TearDown();
  }
  // An application after the base one; active when asked.
  RouteApp* AddApp(LPCSTR text, UINT flags) {
    apps_.push_back(std::make_unique<RouteApp>(text, flags, 0));
    auto* a = static_cast<RouteApp*>(apps_.back().get());
    M()->BindApp(a, module_, nullptr);
    return a;
  }
  // CmdC asleep at level 3 under CmdA, with CmdAwake above both (awake).
  void LaunchThree() {
    ASSERT_EQ(M()->Launch("CmdC", 0, 0), 1);
    ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
    ASSERT_EQ(M()->Launch("CmdAwake", 0, 0), 1);
    ASSERT_EQ(M()->GetPreActive(M()->GetPreActive(nullptr))->GetSleepLevel(), 3u);
    TakeEvents();
  }
  static Strings Only(const Strings& events, const std::string& needle) {
    Strings out;
    for (const std::string& e : events)
      if (e.find(needle) != std::string::npos) out.push_back(e);
    return out;
  }
  std::unique_ptr<CWnd> view_;
};

TEST_F(RoutingTest, DrawingPhasesReachApplicationsAndAwakeCommandsInOrder) {
  RouteApp* drawnInactive = AddApp("常時描画", ROAPP_DRAW_INACTIVE);
  RouteApp* hidden = AddApp("非表示", 0);
  LaunchThree();
  CDC screen(GetDC(view_->m_hWnd));

  M()->OnBeginDrawing(view_.get(), &screen);
  EXPECT_EQ(Only(TakeEvents(), "Drawing"),
            (Strings{"app46001:BeginDrawing", "app46001:BeginDrawing", "CmdA:BeginDrawing", "CmdAwake:BeginDrawing"}));
  M()->OnEndDrawing(view_.get(), &screen);
  EXPECT_EQ(Only(TakeEvents(), "Drawing"),
            (Strings{"CmdA:EndDrawing", "CmdAwake:EndDrawing", "app46001:EndDrawing", "app46001:EndDrawing"}));

  // Only applications that are active or drawn while inactive draw; an
  // exception is swallowed and the walk goes on; the sleeping command is left out.
  drawnInactive->throwDraw = true;
  Behaviours()["CmdA"].throwDraw = true;
  M()->OnDraw(view_.get(), &screen, 1);
  EXPECT_EQ(Only(TakeEvents(), "Draw"), (Strings{"app46001:Draw", "CmdA:Draw 1", "CmdAwake:Draw 1"}));
  EXPECT_TRUE(ui_.Boxes().empty());
  EXPECT_FALSE(hidden->IsActive());

  CDC printer(GetDC(view_->m_hWnd), TRUE);
  M()->OnPrint(view_.get(), &printer, 1);
  EXPECT_EQ(Only(TakeEvents(), "Print"), (Strings{"app46001:Print", "CmdA:Print", "CmdAwake:Print"}));
  ReleaseDC(view_->m_hWnd, printer.m_hDC);
  ReleaseDC(view_->m_hWnd, screen.m_hDC);
}

// A key goes to the active applications first: one answering 0 keeps it
// from the command; an inactive application is not asked.
TEST_F(RoutingTest, AnActiveApplicationMayKeepAKeyFromTheCommand) {
  RouteApp* a = AddApp("甲", ROAPP_ACTIVATABLE);
  RouteApp* b = AddApp("乙", ROAPP_ACTIVATABLE);
  M()->ChangeApp(a->GetID(), 0);
  ASSERT_TRUE(a->IsActive());
  ASSERT_FALSE(b->IsActive());
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  TakeEvents();
  EXPECT_EQ(M()->OnKeyDown(view_.get(), 'K', 1, 0), 1);
  EXPECT_EQ(Only(TakeEvents(), "KeyDown"), (Strings{"甲:KeyDown 75", "CmdA:KeyDown 75"}));
  a->keyDown = 0;
  EXPECT_EQ(M()->OnKeyDown(view_.get(), 'K', 1, 0), 0);
  EXPECT_EQ(Only(TakeEvents(), "KeyDown"), (Strings{"甲:KeyDown 75"}));
}

// Menu items by id range: the active application's id is checked; an id
// outside every range with no stored state is left alone.
TEST_F(RoutingTest, MenuItemsAreUpdatedByTheirIdsRange) {
  CCmdUI own;
  own.m_nID = static_cast<UINT>(app_->GetID());
  own.m_bEnabled = FALSE;
  M()->OnUpdateUI(&own);
  EXPECT_EQ(own.m_nCheck, 1);
  EXPECT_TRUE(own.m_bEnabled);
  CCmdUI foreign;
  foreign.m_nID = 33333;
  foreign.m_nCheck = 7;
  foreign.m_bEnabled = TRUE;
  M()->OnUpdateUI(&foreign);
  EXPECT_EQ(foreign.m_nCheck, 7);
  EXPECT_TRUE(foreign.m_bEnabled);
  M()->SetEnableCommand(33333, 0);
  M()->OnUpdateUI(&foreign);
  EXPECT_FALSE(foreign.m_bEnabled) << "a stored state is applied";
}

// Help by id: an application's id asks that application with 0, a command's
// id calls its runtime's help callback, any other id goes to the first
// resident application with its low 16 bits.
TEST_F(RoutingTest, HelpGoesToTheApplicationTheCommandOrTheFirstResidentOne) {
  RouteApp* plain = AddApp("普通", ROAPP_ACTIVATABLE);
  RouteApp* resident = AddApp("常駐", ROAPP_RESIDENT);
  AddApp("常駐二", ROAPP_RESIDENT);
  static std::vector<int> helped;
  helped.clear();
  runtimes_.push_back(std::make_unique<CRoCommandRuntime>(
      RUNTIME_CLASS(CmdLongTip), nullptr, -1, 1, 0, "ヘルプ付き\nヘルプ付き", 0, 0x10000, &CRoCommand::OnUpdateUIStatic,
      [](CRoCommandRuntime* r) { helped.push_back(r->GetMenuID()); }));
  M()->InitCommand(0, module_, app_, nullptr);
  const int withHelp = runtimes_.back()->GetMenuID();
  const int withoutHelp = M()->GetRuntime("CmdA")->GetMenuID();
  TakeEvents();

  M()->OnHelp(static_cast<UINT>(plain->GetID()));
  EXPECT_EQ(Only(TakeEvents(), "Help"), (Strings{"普通:Help 0"}));
  M()->OnHelp(static_cast<UINT>(withHelp));
  EXPECT_EQ(helped, (std::vector<int>{withHelp}));
  EXPECT_TRUE(Only(TakeEvents(), "Help").empty());
  M()->OnHelp(static_cast<UINT>(withoutHelp));
  EXPECT_EQ(helped.size(), 1u) << "a command without a help callback gives no help";
  EXPECT_TRUE(Only(TakeEvents(), "Help").empty());
  M()->OnHelp(0x12345u);
  EXPECT_EQ(Only(TakeEvents(), "Help"), (Strings{"常駐:Help 9029"})) << "low 16 bits, first resident only";
  (void)resident;
}

// A document of a class of its own.
class OtherKindDocument : public CDocument {
  DECLARE_DYNCREATE(OtherKindDocument)
};
IMPLEMENT_DYNCREATE(OtherKindDocument, CDocument)

// Document changes reach every running command, a sleeper at level 3 too;
// closing runs newest first; a handler that throws is trapped and named; a
// document of another class ends every command.
TEST_F(RoutingTest, DocumentChangesReachEveryCommandAndAnotherKindEndsThem) {
  LaunchThree();  // CmdC asleep at level 3, CmdA, CmdAwake
  CDocument first, second;
  EXPECT_EQ(M()->OnChangedDocument(&first), 1);
  EXPECT_EQ(Only(TakeEvents(), "ChangedDocument"),
            (Strings{"CmdC:ChangedDocument", "CmdA:ChangedDocument", "CmdAwake:ChangedDocument"}));
  Behaviours()["CmdA"].preChange = 0;
  EXPECT_EQ(M()->OnPreChangeDocument(&second), 1) << "the last command's answer";
  EXPECT_EQ(Only(TakeEvents(), "PreChange"),
            (Strings{"CmdC:PreChangeDocument", "CmdA:PreChangeDocument", "CmdAwake:PreChangeDocument"}));
  M()->OnCloseDocument(&second);
  EXPECT_EQ(Only(TakeEvents(), "CloseDocument"),
            (Strings{"CmdAwake:CloseDocument", "CmdA:CloseDocument", "CmdC:CloseDocument"}));
  // A throwing handler is trapped, named in the message, and the walk goes on.
  Behaviours()["CmdA"].throwDocument = true;
  M()->OnCloseDocument(&first);
  EXPECT_EQ(Only(TakeEvents(), "CloseDocument"),
            (Strings{"CmdAwake:CloseDocument", "CmdA:CloseDocument", "CmdC:CloseDocument"}));
  ASSERT_FALSE(ui_.Boxes().empty());
  EXPECT_NE(ui_.Boxes().back().text.find("OnCloseDocument"), std::string::npos) << ui_.Boxes().back().text;
  Behaviours()["CmdA"].throwDocument = false;
  // Another kind of document ends every command.
  EXPECT_EQ(M()->OnChangedDocument(&first), 1);
  OtherKindDocument other;
  EXPECT_EQ(M()->OnPreChangeDocument(&other), 0);
  EXPECT_EQ(M()->GetActiveCommand(), nullptr);
}

TEST_F(RoutingTest, TheFinalScreenPassDrawsTheSyncMarkAndTheCrossCursor) {
  static int marks = 0;
  marks = 0;
  roViewHooks().pfnDrawSyncView = [](HWND, CDC*, COLORREF) { return ++marks; };
  CRoCrossCursor* cross = M()->GetCrossCursor();
  cross->SetEnabled(1);
  M()->OnMouseMove(view_.get(), 0, CPoint(20, 30));
  ASSERT_TRUE(cross->IsDraw(view_.get()));
  CDC screen(GetDC(view_->m_hWnd)), printer(GetDC(view_->m_hWnd), TRUE);
  M()->OnDraw(view_.get(), &screen, 2);    // not the final pass
  M()->OnDraw(view_.get(), &printer, 1);  // printing
  EXPECT_EQ(marks, 0);
  M()->OnDraw(view_.get(), &screen, 1);
  EXPECT_EQ(marks, 1);
  ReleaseDC(view_->m_hWnd, printer.m_hDC);
  ReleaseDC(view_->m_hWnd, screen.m_hDC);
  cross->Erase();
  cross->SetEnabled(0);
}

TEST_F(RoutingTest, ButtonsContextMenusTimersAndUserMessages) {
  RouteApp* other = AddApp("他", ROAPP_RESIDENT);
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  TakeEvents();
  ui_.Drain();

  // The right button reaches the command; the cursor is renewed afterwards.
  EXPECT_EQ(M()->OnRButtonDown(view_.get(), MK_RBUTTON, CPoint(5, 6)), 0);
  EXPECT_EQ(TakeEvents(), (Strings{"CmdA:RDown 5,6"}));
  auto posted = ui_.Drain();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_SETCURSOR));
  EXPECT_EQ(posted[0].hwnd, view_->m_hWnd);

  // An application answering 0 keeps the context menu from the command.
  EXPECT_EQ(M()->OnContextMenu(view_.get(), view_.get(), CPoint(1, 1)), 0);
  EXPECT_EQ(TakeEvents(), (Strings{"app46001:ContextMenu", "CmdA:ContextMenu"}));
  other->contextMenu = 0;
  EXPECT_EQ(M()->OnContextMenu(view_.get(), view_.get(), CPoint(1, 1)), 0);
  EXPECT_EQ(TakeEvents(), (Strings{"app46001:ContextMenu"}));

  // Timers: every application (answers ignored), then the command.
  EXPECT_EQ(M()->OnTimer(view_.get(), 7), 1);
  EXPECT_EQ(TakeEvents(), (Strings{"app46001:Timer 7", "CmdA:Timer 7"}));
  // A user message answers 1 whatever the command says.
  EXPECT_EQ(M()->OnWM_USER(view_.get(), WM_USER + 5, 0, 0), 1);
  EXPECT_EQ(TakeEvents(), (Strings{"CmdA:User 1029"}));

  // Notifications: the first nonzero answer.
  EXPECT_EQ(M()->OnNotify(view_.get(), 1, 0, nullptr), 0);
  other->notify = 9;
  EXPECT_EQ(M()->OnNotify(view_.get(), 1, 0, nullptr), 9);
  TakeEvents();

  // Sub-menu ids: the owning application's range, the command's range, nothing else.
  ASSERT_EQ(other->SetSubMenuReserveCount(10), 1);
  M()->OnSelectSubMenu(48003);
  M()->OnSelectSubMenu(47001);
  M()->OnSelectSubMenu(57880);
  M()->OnSelectSubMenu(50000);
  EXPECT_EQ(TakeEvents(), (Strings{"app46001:SubMenu 48003", "CmdA:SubMenu 47001", "CmdA:SubMenu 57880"}));

  // Frame and view notifications reach every application, active or not.
  M()->OnCreateFrame(nullptr, nullptr);
  EXPECT_EQ(M()->OnUpdateView(view_.get(), nullptr, 3, nullptr), 1);
  EXPECT_EQ(TakeEvents(), (Strings{"app46001:CreateFrame", "app46001:UpdateView 3"}));
}

TEST_F(RoutingTest, DocumentAnswersAreCombined) {
  RouteApp* a = AddApp("甲", 0);
  RouteApp* b = AddApp("乙", 0);
  double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
  EXPECT_EQ(M()->CalcFittingRect(nullptr, x1, y1, x2, y2), 0);
  EXPECT_EQ(x1, -1);
  auto setRect = [](RouteApp* app, double x1, double y1, double x2, double y2) {
    app->fit = true;
    app->rect[0] = x1, app->rect[1] = y1, app->rect[2] = x2, app->rect[3] = y2;
  };
  setRect(b, 10, 20, 30, 40);
  EXPECT_EQ(M()->CalcFittingRect(nullptr, x1, y1, x2, y2), 1);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{10, 20, 30, 40}));
  setRect(a, 0, 25, 35, 39);
  EXPECT_EQ(M()->CalcFittingRect(nullptr, x1, y1, x2, y2), 1);
  EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{0, 20, 35, 40}));

  EXPECT_EQ(M()->LoadAppData(nullptr, "a.zpw", 0), 0);
  b->appData = 1;
  EXPECT_EQ(M()->LoadAppData(nullptr, "a.zpw", 0), 1);
}

TEST_F(RoutingTest, CodesSixAndSevenOrTheApplicationsAnswers) {
  RouteApp* a = AddApp("甲", ROAPP_RESIDENT);
  RouteApp* b = AddApp("乙", ROAPP_RESIDENT);
  RouteApp* asleep = AddApp("丙", 0);  // neither active nor resident
  a->bits = 0x1;
  b->bits = 0x4;
  asleep->bits = 0x100;
  for (int code : {6, 7}) {
    DWORD answer = 0x10;
    brask::ScopedToken token(&answer, RO_NOTIFY_ANSWER_TOKEN);
    M()->OnNotifyUIControl(5, code, token.get());
    EXPECT_EQ(answer, 0x15u) << code;
  }
  TakeEvents();
  // A large value that is no answer token is passed on unchanged, never written through.
  M()->OnNotifyUIControl(5, 6, 0x7FFF0000);
  EXPECT_EQ(TakeEvents(), (Strings{"app46000:Notify 5,6,2147418112", "app46001:Notify 5,6,2147418112",
                                   "app46001:Notify 5,6,2147418112"}));
  TakeEvents();
  // Small and negative values are passed through as they are.
  M()->OnNotifyUIControl(5, 7, -1);
  TakeEvents();
  M()->OnNotifyUIControl(5, 6, 3);
  EXPECT_EQ(TakeEvents(), (Strings{"app46000:Notify 5,6,3", "app46001:Notify 5,6,3", "app46001:Notify 5,6,3"}));
}

TEST_F(RoutingTest, ToolTipTextComesFromTheRegistrationAndFitsTheBuffer) {
  CRoCommandRuntime* r = M()->GetRuntime("CmdA");
  HWND tip = ui_.CreateWindow(40, 10);
  RECT before{};
  GetWindowRect(tip, &before);

  TOOLTIPTEXTA a{};
  a.hdr = {tip, static_cast<UINT_PTR>(r->GetMenuID()), TTN_NEEDTEXTA};
  LRESULT result = 5;
  EXPECT_EQ(M()->OnToolTipText(nullptr, 0, &a.hdr, &result), 1);
  EXPECT_STREQ(a.szText, "開く");
  EXPECT_EQ(result, 0);
  RECT after{};
  GetWindowRect(tip, &after);
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

  // The window handle stands for the control's id.
  HWND button = ui_.CreateWindow(10, 10);
  SetDlgCtrlID(button, r->GetMenuID());
  TOOLTIPTEXTW w{};
  w.hdr = {tip, reinterpret_cast<UINT_PTR>(button), TTN_NEEDTEXTW};
  w.uFlags = TTF_IDISHWND;
  EXPECT_EQ(M()->OnToolTipText(nullptr, 0, &w.hdr, &result), 1);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w.szText)), u"開く");
  SetDlgCtrlID(button, 0);

  // A long tip is cut at 79 bytes without splitting a double-byte character.
  std::string longText = "長\nx";
  for (int i = 0; i < 50; ++i) longText += "あ";
  Add(RUNTIME_CLASS(CmdLongTip), nullptr, -1, 1, 0, longText.c_str());
  M()->InitCommand(0, module_, app_, nullptr);
  TOOLTIPTEXTA l{};
  l.hdr = {tip, static_cast<UINT_PTR>(M()->GetRuntime("CmdLongTip")->GetMenuID()), TTN_NEEDTEXTA};
  EXPECT_EQ(M()->OnToolTipText(nullptr, 0, &l.hdr, &result), 1);
  EXPECT_EQ(std::strlen(l.szText), 79u);  // "x" and 39 two-byte characters
  EXPECT_EQ(l.szText[0], 'x');

  // Other notifications are not tooltip requests: nothing is written.
  NMHDR other{tip, 40000, 0};
  result = 5;
  EXPECT_EQ(M()->OnToolTipText(nullptr, 0, &other, &result), 0);
  EXPECT_EQ(result, 5);
}

// Settings host whose cursors are real icons; it counts the text cursors made.
class ComposedCursorHost : public RoSettingsHost {
 public:
  HCURSOR LoadCursor(int, const char*) override { return MakeIcon(RGB(0, 0, 0xFF)); }
  void DestroyCursor(HCURSOR h) override { ::DestroyCursor(h); }
  HCURSOR CreateTextCursor(HICON, const char* text, DWORD flags, int, int, COLORREF textColor,
                           COLORREF backColor) override {
    made.push_back(std::string(text) + "/" + std::to_string(flags) + "/" + std::to_string(textColor) + "/" +
                   std::to_string(static_cast<long>(static_cast<int>(backColor))));
    return MakeIcon(RGB(1, 2, 3));
  }
  static HICON MakeIcon(COLORREF c) {
    brask::IconImage image;
    image.width = image.height = 4;
    image.colors.assign(16, c);
    image.mask.assign(16, 0);
    return brask::CreateIconFromImage(image);
  }
  Strings made;
};

class ComposedCursorTest : public RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    RoSettingsHost::Install(&host_);
    previousType_ = roGetUserProperty()->GetCursorType();
  }
  void TearDown() override {
    roGetUserProperty()->SetCursorType(previousType_);
    RoutingTest::TearDown();  // the manager drops its composed cursor
    RoSettingsHost::Install(nullptr);
  }
  ComposedCursorHost host_;
  int previousType_ = 0;
};

TEST_F(ComposedCursorTest, CursorTypesSetTheCrossHair) {
  CRoCrossCursor* cross = M()->GetCrossCursor();
  struct Case {
    int type;
    int enabled;
    int length;
  } cases[] = {{1, 1, 42}, {2, 1, -1}, {0, 0, -1}, {3, 0, -1}};
  for (const Case& c : cases) {
    roGetUserProperty()->SetCursorType(c.type);
    HCURSOR h = M()->GetCursor();
    EXPECT_EQ(h, roGetUserProperty()->GetCursor()) << c.type;
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(cross->IsEnabled(), c.enabled) << c.type;
    if (c.enabled) EXPECT_EQ(cross->GetLength(), c.length) << c.type;
  }
}

TEST_F(ComposedCursorTest, TextCursorIsBuiltOnceWhileNothingChanges) {
  roGetUserProperty()->SetCursorType(1);
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  CRoCommand* cmd = M()->GetActiveCommand();
  cmd->SetCursorString("始点", 0);
  HCURSOR first = M()->GetCursor();
  EXPECT_NE(first, roGetUserProperty()->GetCursor());
  EXPECT_EQ(M()->GetCursor(), first);
  ASSERT_EQ(host_.made.size(), 1u);
  EXPECT_EQ(host_.made[0], "始点/" + std::to_string(0x22411) + "/0/-1");
  // The text-mode flag gives the caption colours.
  cmd->SetCursorString("終点", 1);
  HCURSOR second = M()->GetCursor();
  EXPECT_NE(second, nullptr);
  ASSERT_EQ(host_.made.size(), 2u);
  EXPECT_EQ(host_.made[1], "終点/" + std::to_string(0x12421) + "/0/" +
                               std::to_string(static_cast<long>(GetSysColor(COLOR_ACTIVECAPTION))));
  // Without text the base cursor comes back.
  cmd->SetCursorString("", 0);
  EXPECT_EQ(M()->GetCursor(), roGetUserProperty()->GetCursor());
  EXPECT_EQ(host_.made.size(), 2u);
}

TEST_F(ComposedCursorTest, ColourCursorAsksTheApplicationsAndTheDrawingCommands) {
  RouteApp* resident = AddApp("常駐", ROAPP_RESIDENT);
  resident->cursorColor = RGB(0, 255, 0);
  roGetUserProperty()->SetCursorType(4);
  static COLORREF seen = 0;
  roCadCommandHooks().pfnGetCursorColor = [](CRoFig*, COLORREF c) {
    seen = c;
    return c;
  };
  HCURSOR h = M()->GetCursor();
  EXPECT_EQ(seen, RGB(0, 255, 0));
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h, roGetUserProperty()->GetCursor());
  brask::IconImage image;
  ASSERT_TRUE(brask::GetIconImage(h, &image));
  EXPECT_FALSE(M()->GetCrossCursor()->IsEnabled());
  // Colour -1: no base cursor at all.
  roCadCommandHooks().pfnGetCursorColor = [](CRoFig*, COLORREF) { return static_cast<COLORREF>(0xFFFFFFFFu); };
  EXPECT_EQ(M()->GetCursor(), nullptr);
}

// A command with a cursor of its own, shown without the cross-hair.
class CmdOwnCursor : public CRoCommand {
 public:
  HCURSOR GetCursor() override { return cursor; }
  int OnRun() override { return 1; }
  HCURSOR cursor = ComposedCursorHost::MakeIcon(RGB(10, 20, 30));
  ~CmdOwnCursor() override { ::DestroyCursor(cursor); }
};

TEST_F(ComposedCursorTest, TheColourSettingTintsACommandsOwnCursorToo) {
  auto* cmd = new CmdOwnCursor;
  ASSERT_EQ(M()->Launch(cmd, 0), 1);
  roGetUserProperty()->SetCursorType(1);
  EXPECT_EQ(M()->GetCursor(), cmd->cursor);
  EXPECT_FALSE(M()->GetCrossCursor()->IsEnabled());
  roGetUserProperty()->SetCursorType(4);
  cmd->SetCursorColor(RGB(255, 0, 0));
  HCURSOR tinted = M()->GetCursor();
  ASSERT_NE(tinted, nullptr);
  EXPECT_NE(tinted, cmd->cursor);
  EXPECT_FALSE(M()->GetCrossCursor()->IsEnabled());
  M()->TerminateAll();
}

TEST_F(ComposedCursorTest, SetCursorFollowsTheCommandsAnswer) {
  roGetUserProperty()->SetCursorType(1);
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  ::SetCursor(nullptr);
  EXPECT_EQ(M()->OnSetCursor(view_.get(), 1, WM_MOUSEMOVE), 0);
  EXPECT_EQ(::GetCursor(), roGetUserProperty()->GetCursor());
  // A command that takes the message keeps the cursor and loses the cross-hair.
  Behaviours()["CmdA"].setCursor = 0;
  ::SetCursor(nullptr);
  EXPECT_EQ(M()->OnSetCursor(view_.get(), 1, WM_MOUSEMOVE), 0);
  EXPECT_EQ(::GetCursor(), nullptr);
  EXPECT_FALSE(M()->GetCrossCursor()->IsEnabled());
  // No cursor at all: the window keeps its own.
  Behaviours()["CmdA"].setCursor = 1;
  roGetUserProperty()->SetCursorType(4);
  M()->GetActiveCommand()->SetCursorColor(0xFFFFFFFFu);
  EXPECT_EQ(M()->OnSetCursor(view_.get(), 1, WM_MOUSEMOVE), 1);
}

// Drawing-command events through the installed drawing-command answers.
struct CadLog {
  static Strings& Calls() {
    static Strings c;
    return c;
  }
  static int OnEvent(CRoCommand* c, int e, long v) {
    std::string name = c->GetRuntimeClass()->m_lpszClassName;
    Calls().push_back(name + ":" + std::to_string(e) + "," + std::to_string(v));
    if (name == "CmdAwake" && e == 4003) throw new CInvalidArgException();
    return name == "CmdA" ? 0x2 : 0x1;
  }
};

TEST_F(RoutingTest, DrawingCommandEventsBroadcastFilterAndReport) {
  CadLog::Calls().clear();
  RoCadCommandHooks& hooks = roCadCommandHooks();
  hooks.pfnIsCadCommand = [](CRoCommand* c) { return c->GetRuntimeClass() != RUNTIME_CLASS(CmdC) ? 1 : 0; };
  hooks.pfnOnCadEvent = &CadLog::OnEvent;
  hooks.pfnGetAttrStyle = [](CRoCommand* c) -> DWORD { return c->GetRuntimeClass() == RUNTIME_CLASS(CmdA) ? 0x8 : 0x1; };
  LaunchThree();

  EXPECT_EQ(M()->OnCadEvent(3000, 5, 0), 1);  // only the active command
  EXPECT_EQ(CadLog::Calls(), (Strings{"CmdAwake:3000,5"}));
  CadLog::Calls().clear();
  EXPECT_EQ(M()->OnCadEvent(3000, 5, 1), 3);  // every drawing command, answers ORed; CmdC is not one
  EXPECT_EQ(CadLog::Calls(), (Strings{"CmdA:3000,5", "CmdAwake:3000,5"}));
  CadLog::Calls().clear();

  // An attribute change skips commands whose style shares no bit with it.
  TakeEvents();
  EXPECT_EQ(M()->OnCadEvent(4001, 0x8, 1), 2);
  EXPECT_EQ(CadLog::Calls(), (Strings{"CmdA:4001,8"}));
  EXPECT_EQ(Only(TakeEvents(), "Notify"), (Strings{"app46000:Notify 4,0,0"}));
  CadLog::Calls().clear();

  // A layer change tells the applications and passes on the template's style mask.
  static CRoFig* asked = nullptr;
  hooks.pfnTemplateModifyStyle = [](CRoFig* f, int) -> DWORD {
    asked = f;
    return 0x1;
  };
  roGetFigManager()->Add(nullptr, -1);
  roGetFigManager()->SetActive(roGetFigManager()->GetAt(0));
  M()->OnCadEvent(4000, 0, 1);
  EXPECT_EQ(asked, roGetFigManager()->GetActive());
  EXPECT_EQ(CadLog::Calls(), (Strings{"CmdA:4000,0", "CmdAwake:4000,0", "CmdAwake:4001,1"}));
  EXPECT_EQ(Only(TakeEvents(), "Notify"), (Strings{"app46000:Notify 2,0,0", "app46000:Notify 4,0,0"}));
  M()->OnCadEvent(4002, 0, 0);
  EXPECT_EQ(Only(TakeEvents(), "Notify"), (Strings{"app46000:Notify 3,0,0"}));

  // An exception stops the walk and reports the event's name.
  ui_.ClearBoxes();
  EXPECT_EQ(M()->OnCadEvent(4003, 0, 1), 0);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_NE(ui_.Boxes()[0].text.find("CmdAwake::eventPreChangeFigure"), std::string::npos);
  EXPECT_EQ(CRoCommandManager::GetCadEventName(4999), nullptr);
  EXPECT_STREQ(CRoCommandManager::GetCadEventName(5001), "eventNaviNext");
}

TEST_F(RoutingTest, CommandResourceGuardLoadsTheRegistrationsStrings) {
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  CRoCommand* cmd = M()->GetActiveCommand();
  CString text;
  EXPECT_EQ(CRoCommandResource::LoadStringA(nullptr, 18075, text), 0);
  char buffer[4] = "zz";
  EXPECT_EQ(CRoCommandResource::LoadStringA(nullptr, 18075, buffer, sizeof buffer), 0);
  {
    CRoCommandResource guard(cmd);
    EXPECT_EQ(guard.GetModule(), cmd->GetCommandRuntime()->GetInstance());
    CRoCommandResource copy(guard);
    EXPECT_EQ(copy.GetLocalResource(), guard.GetLocalResource());
  }
  CRoCommandResource none(nullptr);
  EXPECT_EQ(none.GetModule(), nullptr);
}

// A copy of an application's resource guard attaches on its own: ending the
// copy first leaves the guard's resources current until the guard ends.
TEST_F(RoutingTest, AppResourceCopiesEndWithoutUndoingTheirOriginal) {
  const HINSTANCE outer = AfxGetResourceHandle();
  // Another current handle than the application's, so that undoing shows.
  AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(reinterpret_cast<intptr_t>(app_->GetResourceHandle()) + 1));
  const HINSTANCE before = AfxGetResourceHandle();
  ASSERT_NE(app_->GetResourceHandle(), nullptr);
  ASSERT_NE(app_->GetResourceHandle(), before);
  {
    CRoAppResource guard(app_);
    const HINSTANCE during = AfxGetResourceHandle();
    ASSERT_EQ(during, app_->GetResourceHandle());
    { CRoAppResource copy(guard); }
    EXPECT_EQ(AfxGetResourceHandle(), during);
    CRoAppResource assigned(nullptr);
    assigned = guard;
    EXPECT_EQ(AfxGetResourceHandle(), during);
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);
  AfxSetResourceHandle(outer);
}

TEST_F(RoutingTest, LaunchArgumentsStandForObjectsByToken) {
  Add(RUNTIME_CLASS(CmdTokenArg), nullptr, -1, 1, 0, "トークン\nトークン");
  M()->InitCommand(0, module_, app_, nullptr);
  std::string text = "図面";
  {
    brask::ScopedToken token(&text, "command-text");
    EXPECT_EQ(M()->Launch("CmdTokenArg", token.get(), 0), 1);
    EXPECT_EQ(M()->GetActiveCommand()->GetRuntimeClass(), RUNTIME_CLASS(CmdTokenArg));
    EXPECT_EQ(TakeEvents()[0], "CmdTokenArg:text 図面");
    M()->TerminateAll();
    TakeEvents();
    // A raw address is not a token: the command refuses it.
    M()->Launch("CmdTokenArg", static_cast<long>(reinterpret_cast<intptr_t>(&text)), 0);
    EXPECT_EQ(M()->GetActiveCommand(), nullptr);
    EXPECT_EQ(TakeEvents()[0], "CmdTokenArg:refused");
  }
}

TEST_F(RoutingTest, WithAServerRunningTheServersProjectionAnswers) {
  ASSERT_EQ(M()->Launch("CmdA", 0, 0), 1);
  CRoCommand* cmd = M()->GetActiveCommand();
  ASSERT_NE(cmd->LaunchServer(7, "CmdServer", 0), 0);
  CRoCommand* server = cmd->GetCommandServer();
  ASSERT_NE(server, nullptr);
  TakeEvents();
  EXPECT_EQ(M()->OnRButtonDown(view_.get(), 0, CPoint(3, 4)), 0);
  EXPECT_EQ(M()->OnTimer(view_.get(), 9), 1);
  EXPECT_EQ(TakeEvents(), (Strings{"CmdServer:RDown 3,4", "CmdServer:Timer 9"}));
  // A server without projection: the answer is 1 and the command does not see the input.
  CRoCommandProj* serverProj = server->GetCommandProj();
  server->SetCommandProj(nullptr);
  EXPECT_EQ(M()->OnRButtonDown(view_.get(), 0, CPoint(3, 4)), 1);
  EXPECT_TRUE(TakeEvents().empty());
  server->SetCommandProj(serverProj);
  cmd->RemoveServer();
  TakeEvents();
  EXPECT_EQ(M()->OnRButtonDown(view_.get(), 0, CPoint(1, 2)), 0);
  EXPECT_EQ(TakeEvents(), (Strings{"CmdA:RDown 1,2"}));
}

TEST_F(RoutingTest, OneDocumentHelperIsInstalledAndSplitsThroughTheFigureManager) {
  static CRoAppDocumentHelper helper, other;
  EXPECT_EQ(CRoApp::SetDocumentHelper(&helper), 1);
  EXPECT_EQ(CRoApp::SetDocumentHelper(&helper), 1);  // the same one again
  EXPECT_EQ(CRoApp::SetDocumentHelper(&other), 0);
  EXPECT_EQ(CRoApp::GetDocumentHelper(), &helper);
  EXPECT_EQ(helper.IsEnable(0x10), 1);
  CObArray parts;
  EXPECT_EQ(helper.DivideFigPerDtb(nullptr, parts), -1);  // the figure manager refuses no figure
  EXPECT_EQ(parts.GetSize(), 0);
}

// An application whose image is given at run time.
class ImageApp : public CRoApp {
  DECLARE_DYNAMIC(ImageApp)
 public:
  explicit ImageApp(int nResID) : CRoApp(nResID, ROAPP_ACTIVATABLE, 0) {}
  void Give(HBITMAP hBitmap) { m_hBitmap = hBitmap; }
};
IMPLEMENT_DYNAMIC(ImageApp, CRoApp)

TEST_F(RoutingTest, ApplicationIconShowsThroughWhereItsImageHasTheCornerColour) {
  EXPECT_EQ(app_->GetBitmap(), nullptr);  // its text was given: no resource id
  EXPECT_EQ(app_->GetIcon(), nullptr);
  apps_.push_back(std::make_unique<ImageApp>(300));
  CRoApp* app = apps_.back().get();
  EXPECT_EQ(app->GetIcon(), nullptr);  // no image anywhere
  // A 3 x 2 image: the corner colour twice, two other colours.
  HBITMAP image = CreateCompatibleBitmap(nullptr, 3, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, image);
  const COLORREF colours[2][3] = {{RGB(9, 9, 9), RGB(200, 0, 0), RGB(9, 9, 9)}, {RGB(0, 0, 200), RGB(9, 9, 9), RGB(9, 9, 9)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(dc, x, y, colours[y][x]);
  SelectObject(dc, old);
  DeleteDC(dc);
  static_cast<ImageApp*>(app)->Give(image);  // the application deletes it

  HICON icon = app->GetIcon();
  ASSERT_NE(icon, nullptr);
  brask::IconImage got;
  ASSERT_TRUE(brask::GetIconImage(icon, &got));
  ASSERT_EQ(got.width, 3);
  ASSERT_EQ(got.height, 2);
  EXPECT_EQ(got.mask, (std::vector<uint8_t>{1, 0, 1, 0, 1, 1}));
  EXPECT_EQ(got.colors[1] & 0xFFFFFF, RGB(200, 0, 0));
  EXPECT_EQ(got.colors[3] & 0xFFFFFF, RGB(0, 0, 200));
  DestroyIcon(icon);
}

}  // namespace command_test
