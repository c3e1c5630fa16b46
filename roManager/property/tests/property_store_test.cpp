// Tests roManager/property/RoPropertiesStore.cpp.
// A command's row values in the registry: by index, by label when the rows
// changed, refused for another registration version, with exit saving off,
// with a history too large to read, and with damaged "Item%d" values.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ArchiveBytes.h"
#include "PropertyTestKit.h"
#include "settings/RoRegistry.h"

namespace property_test {

class PropertyStoreTest : public PropertyTest {
 protected:
  // The command's rows: a length, a group of two, a list and a button.
  std::unique_ptr<LoggedProperties> MakeSet(bool extraRow = false) {
    auto set = std::make_unique<LoggedProperties>(&command_);
    set->Add(new CRoPropertyItemEx(PIT_LENGTH, PCS_ADDCHK, "長さ", ""));
    set->Add(new CRoPropertyItemGroup(0, "配置", ""));
    if (extraRow) set->Add(new CRoPropertyItemEx(PIT_INT, 0, "新しい", ""));
    set->Add(new CRoPropertyItemEx(PIT_DOUBLE, 0, "角度", ""));
    set->Add(new CRoPropertyItemEx(PIT_STRING, 0, "名前", ""));
    auto* list = new CRoPropertyItemList(0, 0, "種類", "");
    list->SetList("A\nB\nC");
    set->Add(list);
    set->Add(new CRoPropertyItemEx(PIT_BUTTON, 0, "実行", ""));
    return set;
  }
  // Values of the stored run: length 25 checked, angle 30, name "abc", list 2.
  void SaveValues() {
    auto set = MakeSet();
    set->SetValue(0, 25.0);
    set->SetItemCheck(0, 1, 0);
    set->SetValue(2, 30.0);
    set->SetValue(3, "abc");
    set->SetValue(4, 2);
    ASSERT_EQ(set->Save(), 1);
  }
  CString Key() const {
    return CRoUserProperty::GetCommandRegistryPath("PropTestApp", "PropTestCommand", "CmdProperty");
  }
};

TEST_F(PropertyStoreTest, ValuesComeBackByIndex) {
  SaveValues();
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(Key()));
  DWORD version = 0, count = 0;
  EXPECT_TRUE(reg.Read("Version", version));
  EXPECT_EQ(version, 0x10002u);
  EXPECT_TRUE(reg.Read("Count", count));
  EXPECT_EQ(count, 6u);

  auto set = MakeSet();
  ASSERT_EQ(set->Load(1), 1);
  double d = 0;
  ASSERT_EQ(set->GetValue(0, &d), 1);
  EXPECT_DOUBLE_EQ(d, 25);
  EXPECT_EQ(set->GetItemCheck(0), 1);
  EXPECT_STREQ(set->GetStr(3), "abc");
  int i = 0;
  ASSERT_EQ(set->GetValue(4, &i), 1);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(set->GetData(0)->GetValueType(), PVT_DOUBLE);
  // Each restored row told the command.
  EXPECT_NE(std::find(command_.events.begin(), command_.events.end(), "1@0"), command_.events.end());
  EXPECT_NE(std::find(command_.events.begin(), command_.events.end(), "4@3"), command_.events.end());
}

TEST_F(PropertyStoreTest, ChangedRowsAreMatchedByLabel) {
  SaveValues();
  auto set = MakeSet(true);  // a new row in the group: the count differs
  set->SetValue(2, 99);
  ASSERT_EQ(set->Load(0), 1);
  double d = 0;
  ASSERT_EQ(set->GetValue(3, &d), 1);  // "配置:角度" moved one down
  EXPECT_DOUBLE_EQ(d, 30);
  int i = 0;
  ASSERT_EQ(set->GetValue(2, &i), 1);  // the new row keeps its value
  EXPECT_EQ(i, 99);
  EXPECT_STREQ(set->GetStr(4), "abc");
}

TEST_F(PropertyStoreTest, AnotherVersionLoadsNothingUntilTheNextSave) {
  SaveValues();
  CRoCommandRuntime newer(RUNTIME_CLASS(PropTestCommand), nullptr, -1, 1, 0, "テスト", 0, 0x10003, nullptr, nullptr);
  command_.SetCommandRuntime(&newer);
  auto set = MakeSet();
  EXPECT_EQ(set->Load(0), 0);
  EXPECT_TRUE(set->IsEmptyValue(0));
  set->SetValue(0, 4.0);
  ASSERT_EQ(set->Save(), 1);
  auto again = MakeSet();
  EXPECT_EQ(again->Load(0), 1);
  command_.SetCommandRuntime(&runtime_);
}

TEST_F(PropertyStoreTest, ExitSaveOffKeepsHistoriesButNoValuesOldOrNew) {
  SaveValues();
  user_->CmdPropExitSave(0);
  auto set = MakeSet();
  set->GetData(0)->AddHistory("7");
  set->Remove(5);  // one row fewer: the last stored entries go
  ASSERT_EQ(set->Save(), 1);
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(Key()));
  DWORD count = 0;
  EXPECT_TRUE(reg.Read("Count", count));
  EXPECT_EQ(count, 5u);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(reg.VerifyValue(("Item" + std::to_string(i)).c_str())) << i;
  EXPECT_TRUE(reg.VerifyValue("History0"));
  EXPECT_FALSE(reg.VerifyValue("History5"));
  // The value of the earlier run does not come back.
  auto next = MakeSet();
  next->Remove(5);
  EXPECT_EQ(next->Load(0), 0);
  EXPECT_TRUE(next->IsEmptyValue(0));
  EXPECT_EQ(next->GetData(0)->FindListString("7"), 0);
}

TEST_F(PropertyStoreTest, HistoryLargerThanAListReadKeepsTheRowsList) {
  auto set = MakeSet();
  set->SetValue(3, "abc");
  CRoPropertyItem* name = set->GetData(3);
  name->SetHistoryMax(100);
  for (int i = 0; i < 60; ++i) name->AddHistory(CString('x', 80) + std::to_string(i).c_str());
  set->GetData(2)->SetHistoryMax(5);
  set->GetData(2)->AddHistory("45");
  ASSERT_EQ(set->Save(), 1);
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(Key()));
  std::string bytes;
  DWORD type = 0;
  ASSERT_TRUE(reg.QueryValue("History3", &type, &bytes));
  EXPECT_GT(bytes.size(), 4096u);
  auto fresh = MakeSet();
  fresh->GetData(3)->AddHistory("mine");
  ASSERT_EQ(fresh->Load(0), 1);
  EXPECT_EQ(fresh->GetData(3)->GetListCount(), 1);
  EXPECT_EQ(fresh->GetData(3)->FindListString("mine"), 0);
  EXPECT_STREQ(fresh->GetStr(3), "abc");
  EXPECT_EQ(fresh->GetData(2)->FindListString("45"), 0);  // a small history comes back
}

TEST_F(PropertyStoreTest, DamagedItemKeepsItsDefaultAndTheOthersLoad) {
  SaveValues();
  CRoRegistry reg;
  ASSERT_TRUE(reg.Open(Key()));
  DWORD type = 0;
  std::string item3;
  ASSERT_TRUE(reg.QueryValue("Item3", &type, &item3));
  std::string badTag = item3, badVersion = item3;
  badTag[2] = '#';
  badVersion[15] = 9;
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"tag", badTag}, {"version", badVersion}, {"cut", item3.substr(0, item3.size() / 2)}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(reg.SetValue("Item3", REG_BINARY, c.bytes.data(), static_cast<DWORD>(c.bytes.size())));
    for (bool byLabel : {false, true}) {
      SCOPED_TRACE(byLabel ? "by label" : "by index");
      auto set = MakeSet(byLabel);
      set->SetValue(byLabel ? 4 : 3, "default");
      ASSERT_EQ(set->Load(0), 1);
      EXPECT_STREQ(set->GetStr(byLabel ? 4 : 3), "default");
      double d = 0;
      ASSERT_EQ(set->GetValue(0, &d), 1);
      EXPECT_DOUBLE_EQ(d, 25);
      ASSERT_EQ(set->GetValue(byLabel ? 3 : 2, &d), 1);
      EXPECT_DOUBLE_EQ(d, 30);
    }
  }
}

TEST_F(PropertyStoreTest, ARenamedRowIsFoundAgainByItsNewLabel) {
  SaveValues();
  auto set = MakeSet(true);
  EXPECT_EQ(set->Load_befor_labelchange("配置", "角度", "回転", 1), 1);
  set->GetData(3)->SetTitle("回転");
  ASSERT_EQ(set->Load(0), 1);
  double d = 0;
  ASSERT_EQ(set->GetValue(3, &d), 1);
  EXPECT_DOUBLE_EQ(d, 30);
  auto same = MakeSet();
  EXPECT_EQ(same->Load_befor_labelchange("配置", "角度", "x", 1), 0);  // the count agrees
  EXPECT_EQ(same->Load_befor_labelchange("無い", "角度", "x", 0), 0);
}

TEST_F(PropertyStoreTest, ASetWithoutCommandUsesItsNameAsTheKey) {
  CRoProperties set;
  set.Add(new CRoPropertyItemEx(PIT_INT, 0, "数", ""));
  set.SetValue(0, 5);
  EXPECT_EQ(set.Save(), 0);
  ASSERT_EQ(set.Save("software\\test\\props"), 1);
  CRoProperties back;
  back.Add(new CRoPropertyItemEx(PIT_INT, 0, "数", ""));
  ASSERT_EQ(back.Load(0, "software\\test\\props"), 1);
  int i = 0;
  ASSERT_EQ(back.GetValue(0, &i), 1);
  EXPECT_EQ(i, 5);
}

}  // namespace property_test
