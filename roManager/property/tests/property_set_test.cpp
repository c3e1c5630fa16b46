// Tests roManager/property/RoProperties.cpp and the property set of
// roManager/command/RoCadCommand.cpp.
// A command's rows: the pane notifications of showing and changing them,
// states by index, radio groups and group headings, events reaching the
// command (a throwing command is trapped), and the checked-edit lock.
#include <gtest/gtest.h>

#include "AfxThrows.h"
#include "PropertyTestKit.h"

namespace property_test {

IMPLEMENT_DYNAMIC(PropTestApp, CRoApp)
IMPLEMENT_DYNCREATE(PropTestCommand, CCadCommand)

using Notes = std::vector<std::string>;

TEST_F(PropertyTest, ShowingASetTellsThePaneByToken) {
  auto* a = new LoggedProperties(&command_);
  LoggedProperties b;
  a->Add(new CRoPropertyItemEx(PIT_INT));
  a->Modify();
  EXPECT_EQ(CRoProperties::m_pActiveProperties, a);
  ASSERT_EQ(a->notes.size(), 1u);
  // The pane receives a token that names the set, never its address.
  const long token = a->GetToken();
  EXPECT_EQ(a->notes[0], "0,8," + std::to_string(token));
  EXPECT_EQ(CRoProperties::FromToken(token), a);
  EXPECT_EQ(CRoProperties::FromToken(token + 1000), nullptr);
  EXPECT_EQ(CRoProperties::FromToken(0), nullptr);

  b.Modify();  // another set takes the pane over
  a->Resume();
  EXPECT_EQ(CRoProperties::m_pActiveProperties, a);
  a->notes.clear();
  a->Resume();  // already shown: nothing
  a->Update(0);
  a->Select(0);
  a->BeginEdit('7');
  EXPECT_EQ(a->notes, (Notes{"0,1,0", "0,0,0", "0,2," + std::to_string(('7' << 16) + 0xFFFF)}));
  a->notes.clear();
  a->Remove(5);  // past the end: nothing
  a->Add(new CRoPropertyItemEx(PIT_INT));
  // More rows than remain: refused before any row goes.
  EXPECT_TRUE(brask_test::ThrowsInvalidArg([&] { a->Remove(1, 2); }));
  EXPECT_EQ(a->GetCount(), 2);
  a->Remove(0, 2);
  EXPECT_EQ(a->notes, (Notes{"0,8," + std::to_string(token)}));
  delete a;  // the shown set gives the pane up
  EXPECT_EQ(CRoProperties::m_pActiveProperties, nullptr);
  EXPECT_EQ(CRoProperties::FromToken(token), nullptr);
}

// A set that gives the pane up, while another set has taken it over, leaves
// no set named as shown: the other set can take the pane back.
TEST_F(PropertyTest, GivingThePaneUpLetsTheOtherSetTakeItBack) {
  for (bool destroy : {false, true}) {
    SCOPED_TRACE(destroy ? "destroyed" : "reset");
    auto* a = new LoggedProperties(&command_);
    LoggedProperties b;
    a->Modify();
    b.Modify();
    a->notes.clear();
    if (destroy) {
      delete a;
      a = nullptr;
    } else {
      a->Reset();
      EXPECT_EQ(a->notes, (Notes{"0,8,0"}));
      EXPECT_EQ(a->IsActive(), 0);
    }
    EXPECT_EQ(CRoProperties::m_pActiveProperties, nullptr);
    b.notes.clear();
    b.Resume();
    EXPECT_EQ(CRoProperties::m_pActiveProperties, &b);
    EXPECT_EQ(b.notes, (Notes{"0,8," + std::to_string(b.GetToken())}));
    delete a;
  }
}

TEST_F(PropertyTest, AddingGivesTheUsersNumberForm) {
  LoggedProperties set(&command_);
  auto* row = new CRoPropertyItemEx(PIT_DOUBLE);
  EXPECT_EQ(set.Add(row), 0);
  int decimals = 0, minDecimals = 0;
  row->GetDoubleForm(&decimals, &minDecimals);
  EXPECT_EQ(decimals, user_->GetDialogFigure());
  EXPECT_EQ(minDecimals, user_->IsDialogDispFigure() ? user_->GetDialogDispFigure() : -1);
  EXPECT_EQ(row->GetHistoryMax(), user_->GetHistoryMax());
  EXPECT_EQ(set.GetData(1), nullptr);
  EXPECT_EQ(set.IsEmptyValue(1), 1);
  EXPECT_EQ(set.GetDataEx(0), row);
}

TEST_F(PropertyTest, StatesByIndexNotifyOnlyWhenAskedAndChanged) {
  LoggedProperties set(&command_);
  set.Add(new CRoPropertyItemEx(PIT_INT, PCS_ADDCHK, "a", ""));
  set.Add(new CRoPropertyItemGroup(PCS_ADDCHK, "g", ""));
  set.Modify();
  set.notes.clear();
  EXPECT_EQ(set.SetItemCheck(0, 0, 3), 1);  // unchanged: nothing
  EXPECT_TRUE(set.notes.empty());
  EXPECT_TRUE(command_.events.empty());
  EXPECT_EQ(set.SetItemCheck(0, 1, 3), 1);
  EXPECT_EQ(set.notes, (Notes{"0,1,0"}));
  EXPECT_EQ(command_.events, (std::vector<std::string>{"1@0"}));
  EXPECT_EQ(set.SetItemPush(0, 1, 0), 0);    // no button
  EXPECT_EQ(set.SetItemExpand(0, 1, 1), 0);  // not a heading
  set.notes.clear();
  EXPECT_EQ(set.SetItemExpand(1, 1, 1), 1);
  EXPECT_EQ(set.GetItemExpand(1), 1);
  EXPECT_EQ(set.notes.size(), 1u);  // shown again whole
  EXPECT_EQ(set.SetItemDisable(9, 1, 1), 0);
  EXPECT_EQ(set.SetItemValue(0, 12, 2), 1);
  EXPECT_EQ(command_.events.back(), "4@0");
  EXPECT_EQ(*set.GetInt(0), 12);
}

TEST_F(PropertyTest, RadioGroupsKeepOneChoice) {
  LoggedProperties set(&command_);
  for (int group : {1, 1, 2, 1}) {
    auto* row = new CRoPropertyItemEx(PIT_INT);
    row->SetRadioGroup(group);
    set.Add(row);
  }
  EXPECT_EQ(set.GetRadioSelect(1), -1);
  EXPECT_EQ(set.GetRadioSelect(0), -1);
  EXPECT_EQ(set.SetRadioSelect(0), 1);
  EXPECT_EQ(set.SetRadioSelect(2), 1);
  EXPECT_EQ(set.SetRadioSelect(3), 1);
  EXPECT_EQ(set.GetRadioSelect(1), 3);
  EXPECT_EQ(set.GetItemCheck(0), 0);
  EXPECT_EQ(set.GetItemCheck(2), 1);  // another group stays
  // A click that checked row 1 unchecks the group's other rows.
  set.GetData(1)->SetCheck(1);
  RoPropertyEvent event{1, set.GetData(1), nullptr, 0, 0};
  EXPECT_EQ(set.OnPropertyEventClickCheck(&event), 1);
  EXPECT_EQ(set.GetItemCheck(3), 0);
  EXPECT_EQ(set.GetItemCheck(2), 1);
  EXPECT_EQ(set.GetRadioSelect(1), 1);
  CRoPropertyItem plain(PCT_EDIT, 0);
  RoPropertyEvent other{0, &plain, nullptr, 0, 0};
  EXPECT_EQ(set.OnPropertyEventClickCheck(&other), 0);
}

TEST_F(PropertyTest, GroupHeadingSwitchesTheRowsBelowIt) {
  LoggedProperties set(&command_);
  set.Add(new CRoPropertyItemGroup(PCS_ADDCHK, "g", "", PEX_GROUP_DISABLE | PEX_GROUP_CHECK));
  set.Add(new CRoPropertyItemEx(PIT_INT, PCS_ADDCHK, "a", ""));
  set.Add(new CRoPropertyItemEx(PIT_INT, 0, "b", ""));
  set.Add(new CRoPropertyItemGroup(PCS_ADDCHK, "h", ""));
  set.Add(new CRoPropertyItemEx(PIT_INT, PCS_ADDCHK, "c", ""));
  for (int on : {0, 1}) {
    SCOPED_TRACE(on);
    command_.events.clear();
    set.GetData(0)->SetCheck(on);
    RoPropertyEvent event{0, set.GetData(0), nullptr, 0, 0};
    set.OnPropertyEventClickCheck(&event);
    EXPECT_EQ(set.GetItemDisable(1), !on);
    EXPECT_EQ(set.GetItemDisable(2), !on);
    EXPECT_EQ(set.GetItemCheck(1), on);
    EXPECT_EQ(set.GetItemDisable(4), 0);  // past the next heading
    EXPECT_EQ(command_.events, (std::vector<std::string>{"1@1"}));
  }
}

TEST_F(PropertyTest, EventsReachTheCommandAndAThrowIsTrapped) {
  LoggedProperties set(&command_);
  set.Add(new CRoPropertyItemEx(PIT_INT));
  EXPECT_EQ(set.NotifyItem(PE_UPDATEVALUE, set.GetData(0), 0), 7);
  command_.throwEvents = true;
  EXPECT_EQ(set.NotifyItem(PE_UPDATEVALUE, set.GetData(0), 0), 0);
  ASSERT_EQ(ui_.Boxes().size(), 1u);
  EXPECT_NE(ui_.Boxes()[0].text.find("PropTestCommand::eventProperty"), std::string::npos);
  LoggedProperties orphan;
  EXPECT_EQ(orphan.NotifyItem(PE_UPDATEVALUE, nullptr, 0), 0);
  command_.throwEvents = false;
  command_.events.clear();
  RoPropertyEvent event{0, set.GetData(0), nullptr, 0, 0};
  EXPECT_EQ(set.OnPropertyEventUpdate(&event), 1);
  EXPECT_EQ(set.OnServerEventExitCancel(0), 1);
  EXPECT_EQ(set.OnServerEventExitCancel(3), 0);
  EXPECT_EQ(command_.events, (std::vector<std::string>{"init-1", "init-1"}));
  // The button callback answers in place of the reference input.
  auto* button = new CRoPropertyItemEx(PIT_LENGTH);
  button->SetOnPropertyEventClickButton([](CRoPropertyItem*, long data) { return static_cast<int>(data); }, 5);
  set.Add(button);
  RoPropertyEvent click{1, button, nullptr, 0, 0};
  EXPECT_EQ(set.OnPropertyEventClickButton(&click), 5);
}

TEST_F(PropertyTest, CommandKeepsItsSetAndGivesThePaneUpWhenItEnds) {
  CRoProperties* set = command_.GetProperties();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetCommand(), &command_);
  set->Modify();
  EXPECT_EQ(CRoProperties::m_pActiveProperties, set);
  command_.Terminate();
  EXPECT_EQ(CRoProperties::m_pActiveProperties, nullptr);
  EXPECT_EQ(set->IsActive(), 0);
}

TEST_F(PropertyTest, LockKeepsHistoryAndClearsUncheckedRows) {
  LoggedProperties set(&command_);
  auto* checked = new CRoPropertyItemEx(PIT_INT, PCS_ADDCHK, "a", "");
  auto* unchecked = new CRoPropertyItemEx(PIT_INT, PCS_ADDCHK, "b", "");
  auto* quiet = new CRoPropertyItemEx(PIT_INT, PCS_ADDCHK, "c", "");
  quiet->SetPExCondition(PEX_NOHISTORY);
  for (auto* row : {checked, unchecked, quiet}) {
    set.Add(row);
    row->SetHistoryMax(5);
    row->SetValue(3);
  }
  checked->SetCheck(1);
  quiet->SetCheck(1);
  set.LockItemCheck(-1, 0, 1);
  EXPECT_EQ(checked->FindListString("3"), 0);
  EXPECT_EQ(quiet->GetListCount(), 0);
  EXPECT_EQ(unchecked->FindListString("3"), 0);
  EXPECT_EQ(unchecked->IsEmptyValue(), 1);
  EXPECT_EQ(checked->IsEmptyValue(), 0);
}

}  // namespace property_test
