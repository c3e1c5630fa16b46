// Tests panes/RoPropertyBox.cpp and the property pane's requests in panes/RoPellis.cpp.
// The property pane: its registry settings (a damaged font size never indexes
// the size table), the caption with the command's name, the guide, selecting
// rows, the events a command answers and the layout of grid and guide.
#include <QDockWidget>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "PanesTestKit.h"
#include "RoPellis.h"
#include "RoPropertyBox.h"
#include "RoPropertyGrid.h"
#include "command/RoCadCommand.h"
#include "property/RoProperties.h"
#include "settings/RoRegistry.h"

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

TEST_F(PropertyBoxTest, TheGuideShowsOnlyWhenTheRowsLeaveRoomForIt) {
  CRoPropertyBox box(nullptr);
  NamedCommand command;
  CRoProperties set(&command);
  Fill(set);
  box.SetProperties(&set);
  box.resize(200, 400);
  box.show();
  box.RecalcLayout();
  EXPECT_TRUE(box.GuideVisible());
  EXPECT_LE(box.GetGrid()->geometry().bottom(), 400 - 2 - CRoPropertyBox::kGuideHeight - 4);
  box.resize(200, 3 * box.GetGrid()->RowHeight() + 40);  // too low for rows and guide
  box.RecalcLayout();
  EXPECT_FALSE(box.GuideVisible());
  EXPECT_EQ(box.GetGrid()->geometry(), box.rect().adjusted(2, 2, -2, -2));
}

TEST_F(PropertyBoxTest, ThePlugInShowsCollectionsAndSelectsRowsThroughItsRequests) {
  CRoPellis* app = roGetPellis();
  ASSERT_NE(app, nullptr);
  app->OnInitInstance();
  Frame f(system_.get());
  app->OnCreateFrame(&f.frame, &f.frame);
  f.window->show();
  QApplication::processEvents();
  auto* box = dynamic_cast<CRoPropertyBox*>(roControlBarBody(app->GetPaneBar(nullptr, CRoPellis::PANE_PROPERTY)));
  ASSERT_NE(box, nullptr);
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

}  // namespace property_box_test
