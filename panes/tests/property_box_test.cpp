// Tests panes/RoPropertyBox.cpp and the property pane's requests in panes/RoPellis.cpp.
// The property pane: its registry settings (a damaged font size never indexes
// the size table), the caption with the command's name, the guide, selecting
// rows, the events a command answers, the layout of grid and guide, the
// context menu and the idle update.
#include <QContextMenuEvent>
#include <QDockWidget>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <string>
#include <vector>

#include "PanesTestKit.h"
#include "RoPellis.h"
#include "RoPropertyBox.h"
#include "RoPropertyGrid.h"
#include "command/RoApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCommandRuntime.h"
#include "property/RoProperties.h"
#include "settings/RoRegistry.h"
#include "ui/uiheadless.h"
#include "ui/uimenu.h"
#include "win/codepage.h"

namespace property_box_test {

using panes_test::PanesTest;
using namespace pgrid;

// A command with a name that logs its property events and answers with a set value.
class NamedCommand : public CCadCommand {
 public:
  LPCSTR GetCommandName() override { return name; }
  int OnPropertyEvent(PropertyEvent event, RoPropertyEvent* pEvent) override {
    events.push_back(event);
    (void)pEvent;
    return answer;
  }
  const char* name = "";
  int answer = 1;
  std::vector<int> events;
};

class PropertyBoxTest : public PanesTest {
 protected:
  void WriteSettings(bool fontSize, int size, bool style, DWORD flags) {
    CRoRegistry reg;
    ASSERT_TRUE(reg.Create(CRoUserProperty::GetRegistryPath("PropertyGrid")));
    if (fontSize) reg.Write("FontSize", size);
    if (style) reg.Write("UserInterface", flags);
  }
  void Fill(CRoProperties& set) {
    set.Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "\x82\x98\x8d\xc0\x95\x57", 1.0));  // ｘ座標
    set.Add(new CRoPropertyItem(PCT_ONOFF, PCS_ADDCHK, "On", "", 1));
    set.Add(new CRoPropertyItem(PCT_EDIT, 0, "Y", "", 2.0));
  }
  // The pane shows the three rows, 200 x 400 on the screen.
  void Show(CRoPropertyBox& box, CRoProperties& set) {
    Fill(set);
    box.SetProperties(&set);
    box.resize(200, 400);
    box.show();
  }
  // The property pane of a new main frame of the plug-in.
  CRoPropertyBox* FramePane(Frame& f) {
    CRoPellis* app = roGetPellis();
    if (app == nullptr) return nullptr;
    app->OnInitInstance();
    app->OnCreateFrame(&f.frame, &f.frame);
    return dynamic_cast<CRoPropertyBox*>(roControlBarBody(app->GetPaneBar(nullptr, CRoPellis::PANE_PROPERTY)));
  }
};

TEST_F(PropertyBoxTest, SettingsComeFromTheRegistryAndDamagedSizesAreIgnored) {
  struct Case {
    bool key, hasSize;
    int size;
    bool hasStyle;
    DWORD style;
    int wantSize;
    UINT wantStyle;
  };
  const Case cases[] = {
      {false, false, 0, false, 0, 1, 0x1000},        // no key: the defaults
      {true, true, 3, true, 0x0009, 3, 0x1009},      // stored values, 0x1000 added
      {true, true, -3, true, 0, 1, 0x1000},          // negative size ignored; 0 still gives 0x1000
      {true, true, 5, true, 0xFFFF0001, 1, 0x1001},  // past the table; only the low 16 bits
      {true, true, INT_MIN, false, 0, 1, 0x1000},   {true, true, 4, false, 0, 4, 0x1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // A fresh registry per case.
    const std::string folder = "registry" + std::to_string(&c - cases);
    ::setenv("BRASK_REGISTRY_DIR", dir_.Path(folder.c_str()).c_str(), 1);
    if (c.key) WriteSettings(c.hasSize, c.size, c.hasStyle, c.style);
    CRoPropertyBox box(nullptr);
    EXPECT_EQ(box.GetGrid()->GetFontSize(), c.wantSize);
    EXPECT_EQ(box.GetGrid()->GetStyle(), c.wantStyle);
    EXPECT_FALSE(box.GetFloatingFit());
  }
}

TEST_F(PropertyBoxTest, SettingsAreWrittenWhenThePaneGoes) {
  {
    CRoPropertyBox box(nullptr);
    box.GetGrid()->SetFontSize(2);
    box.GetGrid()->SetGridStyle(0x100F);
    box.SetFloatingFit(true);
  }
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(CRoUserProperty::GetRegistryPath("PropertyGrid")));
  int size = -1, fit = -1;
  DWORD style = 0;
  EXPECT_TRUE(reg.Read("FontSize", size) && reg.Read("UserInterface", style) && reg.Read("FloatingFit", fit));
  EXPECT_EQ(size, 2);
  EXPECT_EQ(style, 0x100Fu);
  EXPECT_EQ(fit, 1);
  reg.Close();
  CRoPropertyBox again(nullptr);
  EXPECT_EQ(again.GetGrid()->GetFontSize(), 2);
  EXPECT_TRUE(again.GetFloatingFit());
}

TEST_F(PropertyBoxTest, TheCaptionNamesTheCommandAndTheGuideIsClearedPerCollection) {
  QDockWidget dock(QString::fromUtf8("コマンドプロパティ"));
  auto* box = new CRoPropertyBox(&dock);
  dock.setWidget(box);
  NamedCommand named, unnamed;
  named.name = "\x90\xfc\x95\xaa";  // 線分
  CRoProperties first(&named), second(&unnamed);
  Fill(first);
  Fill(second);

  box->SetProperties(&first);
  EXPECT_EQ(dock.windowTitle(), QString::fromUtf8("コマンドプロパティ - 線分"));
  EXPECT_EQ(box->GetGrid()->Rows().Count(), 3);
  box->SetProperties(&second);  // an empty name: no " - "
  EXPECT_EQ(dock.windowTitle(), QString::fromUtf8("コマンドプロパティ"));
  EXPECT_EQ(box->BaseCaption(), QString::fromUtf8("コマンドプロパティ"));

  box->SelectItem(2, 0);
  box->SelectItem(0, 0);  // the selection fills the guide
  EXPECT_EQ(box->GuideTitle(), "X");
  EXPECT_EQ(box->GuideComment(), QString::fromUtf8("ｘ座標"));
  box->SetProperties(nullptr);
  EXPECT_TRUE(box->GuideTitle().isEmpty());
  EXPECT_EQ(box->GetGrid()->Rows().Count(), 0);
  EXPECT_EQ(box->GetProperties(), nullptr);
  EXPECT_EQ(dock.windowTitle(), QString::fromUtf8("コマンドプロパティ"));
}

TEST_F(PropertyBoxTest, SelectItemFallsBackToRowZeroAndBeginsInputWithAKey) {
  CRoPropertyBox box(nullptr);
  EXPECT_EQ(box.SelectItem(-1, 0), 0);  // no rows
  NamedCommand command;
  CRoProperties set(&command);
  Fill(set);
  box.SetProperties(&set);
  box.SelectItem(2, 0);
  EXPECT_EQ(box.GetGrid()->GetSelectedRow(), 2);
  EXPECT_EQ(box.SelectItem(99, 0), 2);  // unknown item: row 0, the previous row returned
  EXPECT_EQ(box.GetGrid()->GetSelectedRow(), 0);
  box.SelectItem(1, 0);
  box.SelectItem(-1, 0);  // the selected row's item
  EXPECT_EQ(box.GetGrid()->GetSelectedRow(), 1);
  command.events.clear();
  box.SelectItem(2, kKeyClick);  // no key, no input
  EXPECT_EQ(std::find(command.events.begin(), command.events.end(), PE_BEGINEDIT), command.events.end());
  box.SelectItem(2, '5');
  EXPECT_NE(std::find(command.events.begin(), command.events.end(), PE_BEGINEDIT), command.events.end());
  // The ten-key request opens the pad on the row.
  box.SelectItem(0, kKeyRight);
  ASSERT_NE(box.GetGrid()->GetTenKeyPad(), nullptr);
  EXPECT_EQ(box.GetGrid()->GetTenKeyRow(), 0);
}

TEST_F(PropertyBoxTest, ARefusedInputDoesNotBeginAndWithoutACollectionNothingIsSent) {
  CRoPropertyBox box(nullptr);
  NamedCommand command;
  CRoProperties set(&command);
  Fill(set);
  box.SetProperties(&set);
  CRoPropertyItem* check = set.GetData(1);
  const int before = check->GetCheck();
  command.answer = 1;
  box.GetGrid()->ToggleCheck(1);
  EXPECT_NE(check->GetCheck(), before);
  EXPECT_EQ(command.events.back(), PE_CLICKCHECK);
  command.answer = 0;  // a refused input does not begin
  command.events.clear();
  box.SelectItem(0, '5');
  EXPECT_EQ(command.events.back(), PE_BEGINEDIT);
  EXPECT_EQ(QApplication::focusWidget(), nullptr);
  // Without a collection nothing is sent.
  box.SetProperties(nullptr);
  command.events.clear();
  box.GetGrid()->ToggleCheck(1);
  EXPECT_TRUE(command.events.empty());
}

// A command that points the event record at another item, or throws.
class SteeringCommand : public CCadCommand {
 public:
  int OnPropertyEvent(PropertyEvent, RoPropertyEvent* pEvent) override {
    if (fail) AfxThrowInvalidArgException();
    pEvent->index = redirect;
    return 1;
  }
  bool fail = false;
  int redirect = 0;
};

// An application that keeps the property-pane refreshes the manager passes on.
class RefreshNotes : public CRoApp {
 public:
  RefreshNotes() : CRoApp("Notes\nNotes\nNotes", ROAPP_RESIDENT, 0) {}
  void OnNotifyUIControl(int kind, int code, long value) override {
    if (kind == 0 && code == 1) refreshed.push_back(static_cast<int>(value));
  }
  std::vector<int> refreshed;
};

// A window system that keeps the boxes it is asked to show.
class BoxRecorder : public brask::ui::QtWindowSystem {
 public:
  int MessageBox(HWND, LPCSTR text, LPCSTR, UINT) override {
    boxes.emplace_back(text != nullptr ? text : "");
    return IDOK;
  }
  std::vector<std::string> boxes;
};

// After a check the item the command names in the event record is
// refreshed; a handler that throws is reported by the event's name.
TEST_F(PropertyBoxTest, TheCommandsItemIsRefreshedAndAThrowingHandlerIsNamed) {
  CRoPropertyBox box(nullptr);
  SteeringCommand command;
  CRoProperties set(&command);
  Fill(set);
  box.SetProperties(&set);
  RefreshNotes notes;
  command.redirect = 2;
  box.GetGrid()->ToggleCheck(1);  // the check of item 1
  EXPECT_EQ(notes.refreshed, std::vector<int>{2}) << "item 2 refreshed, as the command left it";
  BoxRecorder recorder;
  brask::ui::WindowSystem* before = brask::ui::Install(&recorder);
  command.fail = true;
  box.GetGrid()->ToggleCheck(1);
  brask::ui::Install(before);
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_NE(recorder.boxes[0].find("::PE_CLICKCHECK"), std::string::npos) << recorder.boxes[0];
}

TEST_F(PropertyBoxTest, TheGuideShowsOnlyWhenTheRowsLeaveRoomForIt) {
  CRoPropertyBox box(nullptr);
  NamedCommand command;
  CRoProperties set(&command);
  Show(box, set);
  box.RecalcLayout();
  EXPECT_TRUE(box.GuideVisible());
  EXPECT_LE(box.GetGrid()->geometry().bottom(), 400 - 2 - CRoPropertyBox::kGuideHeight - 4);
  box.resize(200, 3 * box.GetGrid()->RowHeight() + 40);  // too low for rows and guide
  box.RecalcLayout();
  EXPECT_FALSE(box.GuideVisible());
  EXPECT_EQ(box.GetGrid()->geometry(), box.rect().adjusted(2, 2, -2, -2));
}

// Opening or closing a group changes the row count: the pane lays out again,
// hiding the guide when the rows no longer leave room for it and showing it
// again when they do.
TEST_F(PropertyBoxTest, AGroupOpenedOrClosedLaysThePaneOutAgain) {
  CRoPropertyBox box(nullptr);
  NamedCommand command;
  CRoProperties set(&command);
  set.Add(new CRoPropertyItem(PCT_GROUP, 0, "G", ""));
  for (int i = 0; i < 12; ++i) set.Add(new CRoPropertyItem(PCT_EDIT, 0, "X", "", 1.0 * i));
  box.SetProperties(&set);
  const int h = box.GetGrid()->RowHeight();
  box.resize(200, 4 + 2 * box.GetGrid()->frameWidth() + 3 * h + CRoPropertyBox::kGuideHeight + 8);
  box.show();
  box.RecalcLayout();
  ASSERT_EQ(box.GetGrid()->Rows().Count(), 1);
  ASSERT_TRUE(box.GuideVisible());
  ASSERT_EQ(box.GetGrid()->Expand(0, 1, false), 1);
  EXPECT_EQ(box.GetGrid()->Rows().Count(), 13);
  EXPECT_FALSE(box.GuideVisible()) << "thirteen rows leave no room for the guide";
  ASSERT_EQ(box.GetGrid()->Expand(0, 0, false), 1);
  EXPECT_TRUE(box.GuideVisible());
}

TEST_F(PropertyBoxTest, ThePlugInShowsCollectionsAndSelectsRowsThroughItsRequests) {
  CRoPellis* app = roGetPellis();
  Frame f(system_.get());
  CRoPropertyBox* box = FramePane(f);
  ASSERT_NE(box, nullptr);
  f.window->show();
  QApplication::processEvents();
  NamedCommand command;
  CRoProperties set(&command);
  Fill(set);
  app->OnNotifyUIControl(0, 8, 12345);  // no token: no collection
  EXPECT_EQ(box->GetProperties(), nullptr);
  app->OnNotifyUIControl(0, 8, set.GetToken());
  EXPECT_EQ(box->GetProperties(), &set);
  app->OnNotifyUIControl(0, 0, 2);
  EXPECT_EQ(box->GetGrid()->GetSelectedRow(), 2);
  app->OnNotifyUIControl(0, 1, 2);  // refresh: the row stays
  EXPECT_EQ(box->GetGrid()->GetSelectedRow(), 2);
  command.events.clear();
  app->OnNotifyUIControl(0, 2, ('7' << 16) | 0);
  EXPECT_EQ(box->GetGrid()->GetSelectedRow(), 0);
  EXPECT_NE(std::find(command.events.begin(), command.events.end(), PE_BEGINEDIT), command.events.end());
  app->OnNotifyUIControl(0, 8, 0);
  EXPECT_EQ(box->GetProperties(), nullptr);
  app->OnDestroyFrame(&f.frame);
}


// A command that keeps running until it is terminated.
class RunningCommand : public CRoCommand {
 public:
  int OnRun() override { return 1; }
};

// The customizing commands as a plug-in may register them.
class CCmdPropertyCustomize : public RunningCommand {
  DECLARE_DYNCREATE(CCmdPropertyCustomize)
};
class CCmdPropertyCustomizeRelease : public RunningCommand {
  DECLARE_DYNCREATE(CCmdPropertyCustomizeRelease)
};
IMPLEMENT_DYNCREATE(CCmdPropertyCustomize, CRoCommand)
IMPLEMENT_DYNCREATE(CCmdPropertyCustomizeRelease, CRoCommand)

// Shows the pane's menus on the headless window system, which answers with a
// set id and lets the test look at each menu while it is shown.
struct MenuPeek : brask::ui::HeadlessWindowSystem {
  std::function<void(HMENU)> onShow;
  int shown = 0;
  UINT ShowPopupMenu(HMENU h, int x, int y, HWND o) override {
    ++shown;
    if (onShow) onShow(h);
    return HeadlessWindowSystem::ShowPopupMenu(h, x, y, o);
  }
};

class PropertyBoxMenuTest : public PropertyBoxTest {
 protected:
  void SetUp() override {
    PropertyBoxTest::SetUp();
    brask::ui::Install(&peek_);
  }
  void TearDown() override {
    brask::ui::Install(system_.get());
    PropertyBoxTest::TearDown();
  }
  MenuPeek peek_;
};

// Where the menu's item or submenu of a text sits; -1 when absent.
int Position(HMENU menu, const char* utf8) {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    ::GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (std::string(text) == brask::Utf8ToCp932(utf8)) return i;
  }
  return -1;
}

TEST_F(PropertyBoxMenuTest, TheMenuOffersSizesGroupAndListOptionsWithTheirChecks) {
  CRoPropertyBox box(nullptr);
  box.GetGrid()->SetFontSize(2);
  box.GetGrid()->SetGridStyle(0x1000 | 0x8 | 0x2 | 0x40);
  box.SetFloatingFit(false);
  struct Seen {
    int count = 0;
    std::vector<UINT> checked;
    std::string fitText;
    int groups = -1, lists = -1;
    bool customize = false;
    int radio = 0;
  } seen;
  peek_.onShow = [&](HMENU menu) {
    seen.count = ::GetMenuItemCount(menu);
    seen.groups = Position(menu, "グループ項目");
    seen.lists = Position(menu, "リスト項目");
    HMENU groups = ::GetSubMenu(menu, seen.groups);
    HMENU lists = ::GetSubMenu(menu, seen.lists);
    for (HMENU m : {menu, groups, lists})
      for (UINT id : {100u, 101u, 102u, 103u, 104u, 200u, 203u, 204u, 215u, 400u})
        if (::GetMenuState(m, id, MF_BYCOMMAND) != 0xFFFFFFFFu && (::GetMenuState(m, id, MF_BYCOMMAND) & MF_CHECKED))
          seen.checked.push_back(id);
    char text[128] = {};
    ::GetMenuStringA(menu, 400, text, sizeof text, MF_BYCOMMAND);
    seen.fitText = text;
    for (UINT id = 100; id <= 104; ++id)
      if ((::GetMenuState(menu, id, MF_BYCOMMAND) & MFT_RADIOCHECK) != 0) ++seen.radio;
    seen.customize = ::GetMenuState(menu, 300, MF_BYCOMMAND) != 0xFFFFFFFFu ||
                     ::GetMenuState(menu, 301, MF_BYCOMMAND) != 0xFFFFFFFFu;
  };
  box.ShowContextMenu(QPoint(5, 5));
  ASSERT_EQ(peek_.shown, 1);
  // Five sizes, a separator, two submenus, a separator and floating fit.
  EXPECT_EQ(seen.count, 10);
  EXPECT_EQ(seen.groups, 6);
  EXPECT_EQ(seen.lists, 7);
  // Size 2 is "中" (102); left-click closing (0x8) and list opening (0x40 of 0x240) are on.
  std::sort(seen.checked.begin(), seen.checked.end());
  EXPECT_EQ(seen.checked, (std::vector<UINT>{102, 204, 215}));
  EXPECT_EQ(seen.radio, 5) << "the sizes are radio choices";
  EXPECT_EQ(seen.fitText, brask::Utf8ToCp932("フローティング中はウィンドウ高さをフィットさせる"));
  // No plug-in registered the customizing commands.
  EXPECT_FALSE(seen.customize);
}

TEST_F(PropertyBoxMenuTest, EachItemChangesTheGridOrThePane) {
  struct Case {
    UINT id;
    UINT style;
    int wantSize;
    UINT wantStyle;
    bool wantFit;
  };
  const Case cases[] = {
      {100, 0x1000, 4, 0x1000, false},  // the sizes 4 down to 0
      {102, 0x1000, 2, 0x1000, false},
      {104, 0x1000, 0, 0x1000, false},
      {200, 0x1000, 1, 0x1003, false},  // group buttons on: 0x2 follows
      {200, 0x1003, 1, 0x1000, false},  // off with no other group option: 0x2 goes
      {204, 0x1003, 1, 0x100B, false},
      {203, 0x1006, 1, 0x1000, false},
      {203, 0x100A, 1, 0x100E, false},
      {204, 0x100E, 1, 0x1006, false},  // right-click closing keeps 0x2
      {215, 0x1000, 1, 0x1240, false},  // lists open and close
      {215, 0x1200, 1, 0x1000, false},  // any of 0x240 counts as on
      {400, 0x1000, 1, 0x1000, true},   // floating fit
      {0, 0x1005, 1, 0x1005, false},    // the menu cancelled
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CRoPropertyBox box(nullptr);
    box.GetGrid()->SetFontSize(1);
    box.GetGrid()->SetGridStyle(c.style);
    box.SetFloatingFit(false);
    peek_.SetPopupAnswer(c.id);
    box.ShowContextMenu(QPoint(5, 5));
    EXPECT_EQ(box.GetGrid()->GetFontSize(), c.wantSize);
    EXPECT_EQ(box.GetGrid()->GetStyle(), c.wantStyle);
    EXPECT_EQ(box.GetFloatingFit(), c.wantFit);
  }
}

TEST_F(PropertyBoxMenuTest, ARightClickOnARowIsTheGridsAndBelowTheRowsOpensTheMenu) {
  CRoPropertyBox box(nullptr);
  NamedCommand command;
  CRoProperties set(&command);
  Show(box, set);
  QApplication::processEvents();
  QWidget* viewport = box.GetGrid()->viewport();
  auto rightClick = [&](int y) {
    const QPoint at(20, y);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &e);
  };
  rightClick(box.GetGrid()->RowHeight() / 2);  // on row 0
  EXPECT_EQ(peek_.shown, 0);
  rightClick(3 * box.GetGrid()->RowHeight() + 10);  // the empty area below the last row
  EXPECT_EQ(peek_.shown, 1);
  // From the keyboard the menu opens whatever has the focus.
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0));
  QApplication::sendEvent(&box, &key);
  EXPECT_EQ(peek_.shown, 2);
}

TEST_F(PropertyBoxMenuTest, RegisteredCustomizingCommandsAreOfferedAndTheReleaseAsksFirst) {
  CRoCommandManager* manager = roGetCommandManager();
  const std::string customizeText = brask::Utf8ToCp932("カスタマイズ\n項目の表示設定");
  const std::string releaseText = brask::Utf8ToCp932("解除\n非表示項目の解除");
  auto customize = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCmdPropertyCustomize), nullptr, -1, 1, 0,
                                                       customizeText.c_str(), 0, 0x10000, nullptr, nullptr);
  auto release = std::make_unique<CRoCommandRuntime>(RUNTIME_CLASS(CCmdPropertyCustomizeRelease), nullptr, -1, 1, 0,
                                                     releaseText.c_str(), 0, 0x10000, nullptr, nullptr);
  CRoPropertyBox box(nullptr);
  std::string texts[2];
  peek_.onShow = [&](HMENU menu) {
    char text[128] = {};
    for (UINT id : {300u, 301u}) {
      text[0] = 0;
      ::GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
      texts[id - 300] = text;
    }
  };
  box.ShowContextMenu(QPoint(5, 5));
  EXPECT_EQ(texts[0], brask::Utf8ToCp932("項目の表示設定"));
  EXPECT_EQ(texts[1], brask::Utf8ToCp932("非表示項目の解除"));
  peek_.onShow = nullptr;

  // The release asks first unless the customizing runs; 300 launches the customizing.
  const struct {
    UINT item;
    int boxAnswer;
    size_t boxes;
    int customizing;  // -1: not asked
    bool releasing;
  } steps[] = {
      {301, IDNO, 1, 0, false},
      {301, IDYES, 2, 0, true},
      {300, IDYES, 2, 1, false},
      {301, IDNO, 2, -1, true},  // no question while the customizing runs
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(&step - steps);
    peek_.SetPopupAnswer(step.item);
    peek_.SetBoxAnswer(step.boxAnswer);
    box.ShowContextMenu(QPoint(5, 5));
    EXPECT_EQ(peek_.Boxes().size(), step.boxes);
    if (step.customizing >= 0) EXPECT_EQ(manager->IsRunningCommand("CCmdPropertyCustomize"), step.customizing);
    EXPECT_EQ(manager->IsRunningCommand("CCmdPropertyCustomizeRelease") != 0, step.releasing);
    if (step.releasing) manager->TerminateAll();
  }
  ASSERT_FALSE(peek_.Boxes().empty());
  EXPECT_EQ(peek_.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(peek_.Boxes()[0].text, brask::Utf8ToCp932("非表示にした項目を全て解除します。\nよろしいですか？"));
  manager->TerminateAll();
  manager->RemoveZombis();
  manager->RemoveCommand(customize.get());
  manager->RemoveCommand(release.get());
}

TEST_F(PropertyBoxTest, TheIdleUpdateDropsTheCollectionOnlyWithoutACommand) {
  Frame f(system_.get());
  CRoPropertyBox* box = FramePane(f);
  ASSERT_NE(box, nullptr);
  NamedCommand owner;
  CRoProperties set(&owner);
  Fill(set);
  CRoCommandManager* manager = roGetCommandManager();
  ASSERT_EQ(manager->GetActiveCommand(), nullptr);

  // While a command runs, idle time leaves the collection shown.
  ASSERT_NE(manager->Launch(new RunningCommand, 0), 0);
  ASSERT_NE(manager->GetActiveCommand(), nullptr);
  box->SetProperties(&set);
  manager->OnIdle(0);
  EXPECT_EQ(box->GetProperties(), &set);
  // Once none runs, the next idle time empties the pane.
  manager->TerminateAll();
  ASSERT_EQ(manager->GetActiveCommand(), nullptr);
  manager->OnIdle(0);
  EXPECT_EQ(box->GetProperties(), nullptr);
  EXPECT_EQ(box->GetGrid()->Rows().Count(), 0);
  manager->RemoveZombis();
  roGetPellis()->OnDestroyFrame(&f.frame);
}

}  // namespace property_box_test
