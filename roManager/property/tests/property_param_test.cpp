// Tests roManager/property/RoPropertyParamOpCtrl.cpp: a parametric part's
// input parameters become rows by their kind codes, take their settings
// (number form, colours, history, limits), and every edit of a row goes back
// into its parameter, so that rebuilding the part follows the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropertyTestKit.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoParamOpCtrl.h"
#include "figure/RoFig.h"
#include "property/RoPropertyParamOpCtrl.h"

namespace property_param_test {

// A user parameter of a kind, as the part's author made it.
CRoParamPropItem* Param(int kind, const char* title, int type = PRMITEM_DOUBLE) {
  auto* item = new CRoParamPropItem;
  item->SetItemData(kind, 0, title, "説明", 0x0000FF);
  item->m_nType = type;
  return item;
}

class ParamRows : public property_test::PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    rows.SetCommand(&command_);
  }
  // Hands user parameters to the controller (which owns them) and collects them.
  void Give(std::initializer_list<CRoParamPropItem*> items) {
    for (CRoParamPropItem* item : items) {
      ASSERT_GE(ctrl.AddUserParamItem(item), 0);
      given.push_back(item);
    }
    ctrl.CollectParamItem(0, nullptr);
  }
  CRoPropertyItemEx* RowOf(const CRoParamPropItem* item) { return rows.GetDataEx(item->m_nRowIndex); }

  property_test::LoggedProperties rows;
  CRoParamOpCtrl ctrl;
  CRoPropertyParamOpCtrl block;
  std::vector<CRoParamPropItem*> given;
};

TEST_F(ParamRows, KindCodesMakeTheirRows) {
  struct Case {
    int kind;
    int control;  // -1: no row
    int itemType;
    bool button;
  };
  const Case cases[] = {
      {10, PCT_EDIT, 1, false}, {11, PCT_EDIT, 2, false}, {12, PCT_EDIT, 3, false},  {13, PCT_EDIT, 4, false},
      {14, PCT_EDIT, 5, false}, {15, PCT_EDIT, 6, false}, {16, PCT_EDIT, 7, false},  {17, PCT_EDIT, 8, false},
      {18, PCT_EDIT, 9, false}, {30, PCT_LIST, 1, false}, {31, PCT_ONOFF, 1, false}, {34, -2, PIT_BUTTON, true},
      {0, -1, 0, false},        {9, -1, 0, false},        {19, -1, 0, false},        {32, -1, 0, false},
      {35, -1, 0, false},
  };
  std::vector<CRoParamPropItem*> items;
  for (const Case& c : cases) items.push_back(Param(c.kind, ("種類" + std::to_string(c.kind)).c_str()));
  for (CRoParamPropItem* item : items) Give({item});
  rows.Add(new CRoPropertyItemEx(PIT_STRING, 0, "前の行", ""));
  ASSERT_EQ(block.Add(&rows, &ctrl), 12);
  EXPECT_EQ(block.GetFirstItem(), 1);
  for (size_t i = 0; i < items.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.kind);
    if (c.control == -1) {
      EXPECT_EQ(items[i]->m_nRowIndex, -1);
      continue;
    }
    CRoPropertyItemEx* row = RowOf(items[i]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetTitle(), items[i]->m_strTitle);
    EXPECT_STREQ(row->GetComment().GetString(), "説明");
    if (c.control >= 0) {
      EXPECT_EQ(row->GetType(), c.control);
    }
    if (c.control == PCT_EDIT || c.button) {
      EXPECT_EQ(row->GetItemType(), c.itemType);
    }
    long click = 0, update = 0;
    EXPECT_EQ(row->GetOnPropertyEventClickButton(&click) != nullptr, c.button);
    EXPECT_EQ(row->GetOnPropertyEventUpdateValue(&update) != nullptr, !c.button);
    EXPECT_EQ(c.button ? click : update, reinterpret_cast<long>(&block));
  }
}

TEST_F(ParamRows, EntryRowsTakeFormColoursHistoryAndLimits) {
  CRoParamPropItem* width = Param(11, "幅");
  width->SetDoubleForm(2, 2);
  width->SetValue(12.5);
  width->SetColor(0x112233, 1);
  width->SetColor(0x445566, 0);
  width->SetBkColor(0x778899, 1);
  width->SetBkColor(0xAABBCC, 0);
  width->SetList("10\n20");
  width->m_nHistoryLimit = 3;
  width->SetLimit(0.0, 1, 2, 100.0);
  CRoParamPropItem* shortHistory = Param(11, "高さ");
  shortHistory->SetList("1\n2\n3");
  shortHistory->m_nHistoryLimit = 2;
  Give({width, shortHistory});
  ASSERT_EQ(block.Add(&rows, &ctrl), 2);

  CRoPropertyItemEx* row = RowOf(width);
  double value = 0;
  ASSERT_TRUE(row->GetValue(&value));
  EXPECT_DOUBLE_EQ(value, 12.5);
  int decimals = 0, kept = 0;
  row->GetDoubleForm(&decimals, &kept);
  EXPECT_EQ(decimals, 2);
  EXPECT_EQ(kept, 2);
  EXPECT_EQ(row->GetColor(1), 0x112233u);
  EXPECT_EQ(row->GetColor(0), 0x445566u);
  EXPECT_EQ(row->GetBkColor(1), 0x778899u);
  EXPECT_EQ(row->GetBkColor(0), 0xAABBCCu);
  EXPECT_EQ(row->GetHistoryMax(), 3);
  EXPECT_EQ(row->GetListCount(), 2);
  // More texts than the limit: no history; the row keeps the user's size.
  EXPECT_EQ(RowOf(shortHistory)->GetHistoryMax(), user_->GetHistoryMax());
  EXPECT_EQ(RowOf(shortHistory)->GetListCount(), 0);

  // The limits hold: a value outside them is refused and the parameter keeps its own.
  ASSERT_EQ(row->IsLimitCheck(), 1);
  double lower = 0, upper = 0;
  int lowerKind = 0, upperKind = 0;
  row->GetLimit(&lower, &lowerKind, &upperKind, &upper);
  EXPECT_EQ(lowerKind, 1);
  EXPECT_EQ(upperKind, 2);
  EXPECT_DOUBLE_EQ(upper, 100);
  EXPECT_EQ(row->SetValue(150.0), 0);
  EXPECT_EQ(row->SetValue(0.0), 0);
  EXPECT_DOUBLE_EQ(width->m_dValue, 12.5);
  EXPECT_EQ(row->SetValue(99.0), 1);
  EXPECT_DOUBLE_EQ(width->m_dValue, 99);
}

TEST_F(ParamRows, ListRowsShowTheirChoice) {
  struct Case {
    int kind;
    int index;
    int shown;
  };
  const Case cases[] = {{30, 2, 2}, {31, 1, 1}, {30, 0, 0}, {31, 5, 0}, {30, -1, 0}};
  std::vector<CRoParamPropItem*> items;
  for (const Case& c : cases) {
    CRoParamPropItem* item = Param(c.kind, "選択", PRMITEM_INT);
    item->SetList("しない\nする\n後で");
    item->m_nValue = c.index;
    items.push_back(item);
    Give({item});
  }
  ASSERT_EQ(block.Add(&rows, &ctrl), 5);
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    CRoPropertyItemEx* row = RowOf(items[i]);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetListCount(), 3);
    int shown = -1;
    EXPECT_TRUE(row->GetValue(&shown));
    EXPECT_EQ(shown, cases[i].shown);
  }
  // Choosing an entry gives the parameter its index.
  ASSERT_EQ(RowOf(items[2])->SetValue(1), 1);
  EXPECT_EQ(items[2]->m_nValue, 1);
  CString keyword;
  ASSERT_TRUE(ctrl.GetKeywordMap().Lookup(items[2]->m_strName, keyword));
  EXPECT_STREQ(keyword.GetString(), "1");
}

TEST_F(ParamRows, EditsGoBackByValueType) {
  CRoParamPropItem* count = Param(10, "個数", PRMITEM_INT);
  CRoParamPropItem* name = Param(13, "名前", PRMITEM_TEXT);
  CRoParamPropItem* length = Param(14, "長さ", PRMITEM_FLOAT);
  CRoParamPropItem* letter = Param(10, "記号", PRMITEM_CHAR);
  letter->m_nValue = 3;
  letter->m_strValue = "3";
  Give({count, name, length, letter});
  ASSERT_EQ(block.Add(&rows, &ctrl), 4);

  ASSERT_EQ(RowOf(count)->SetValue("7"), 1);
  EXPECT_EQ(count->m_nValue, 7);
  EXPECT_STREQ(count->m_strValue.GetString(), "7");
  EXPECT_EQ(count->m_nType, PRMITEM_INT);
  ASSERT_EQ(RowOf(name)->SetValue("部品A"), 1);
  EXPECT_STREQ(name->m_strValue.GetString(), "部品A");
  ASSERT_EQ(RowOf(length)->SetValue("2.5"), 1);
  EXPECT_DOUBLE_EQ(length->m_dValue, 2.5);
  EXPECT_STREQ(length->m_strValue.GetString(), "2.5");
  EXPECT_EQ(length->m_nType, PRMITEM_FLOAT);
  // A character parameter is not written from its row.
  ASSERT_EQ(RowOf(letter)->SetValue("9"), 1);
  EXPECT_EQ(letter->m_nValue, 3);

  // The keyword table follows at once.
  CString keyword;
  ASSERT_TRUE(ctrl.GetKeywordMap().Lookup(name->m_strName, keyword));
  EXPECT_STREQ(keyword.GetString(), "部品A");
  ASSERT_TRUE(ctrl.GetKeywordMap().Lookup(length->m_strName, keyword));
  EXPECT_STREQ(keyword.GetString(), "2.5");
}

TEST_F(ParamRows, ASecondAddMakesRowsOnlyForNewParameters) {
  CRoParamPropItem* first = Param(11, "一");
  Give({first});
  ASSERT_EQ(block.Add(&rows, &ctrl), 1);
  const int firstRow = first->m_nRowIndex;
  CRoParamPropItem* second = Param(11, "二");
  Give({second});
  CRoPropertyParamOpCtrl more;
  ASSERT_EQ(more.Add(&rows, &ctrl), 1);
  EXPECT_EQ(first->m_nRowIndex, firstRow);
  EXPECT_EQ(second->m_nRowIndex, firstRow + 1);
  EXPECT_EQ(more.Add(&rows, &ctrl), 0);
  EXPECT_EQ(rows.GetCount(), 2);
  // Each row still reaches its own parameter.
  ASSERT_EQ(RowOf(first)->SetValue(4.0), 1);
  ASSERT_EQ(RowOf(second)->SetValue(6.0), 1);
  EXPECT_DOUBLE_EQ(first->m_dValue, 4);
  EXPECT_DOUBLE_EQ(second->m_dValue, 6);
}

TEST_F(ParamRows, ParametersThatAreNotEnteredGetNoRow) {
  CRoParamPropItem* computed = Param(11, "計算");
  CRoParamPropItem* entered = Param(11, "入力");
  Give({computed, entered});
  computed->m_dwFlags |= PRMITEM_NOINPUT;
  ASSERT_EQ(block.Add(&rows, &ctrl), 1);
  EXPECT_EQ(computed->m_nRowIndex, -1);
  EXPECT_EQ(entered->m_nRowIndex, 0);
}

TEST_F(ParamRows, NullArgumentsAreRefused) {
  Give({Param(11, "幅")});
  EXPECT_EQ(block.Add(nullptr, &ctrl), -1);
  EXPECT_EQ(block.Add(&rows, nullptr), -1);
  EXPECT_EQ(rows.GetCount(), 0);
  EXPECT_EQ(given[0]->m_nRowIndex, -1);
  const long data = reinterpret_cast<long>(&block);
  CRoPropertyItemEx loose(PIT_DOUBLE, 0, "外", "");
  EXPECT_EQ(CRoPropertyParamOpCtrl::OnPropertyEventMyUpdateValue(nullptr, data), 0);
  EXPECT_EQ(CRoPropertyParamOpCtrl::OnPropertyEventMyUpdateValue(&loose, 0), 0);
  // A block that was never filled knows no row.
  EXPECT_EQ(CRoPropertyParamOpCtrl::OnPropertyEventMyUpdateValue(&loose, data), 1);
  EXPECT_EQ(CRoPropertyParamOpCtrl::OnPropertyEventMyClickButton(&loose, data), 1);
  EXPECT_EQ(CRoPropertyParamOpCtrl::OnPropertyEventMyClickButton(&loose, 0), 0);
}

// A line moved by a parametric move; the move's DY is shown as a row.
TEST_F(ParamRows, ThePartIsRebuiltWithTheEditedParameter) {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  const int store = set->FindName(DTBCTRL_STANDARD_NAME);
  const LinAttr ink{1, 0, 0, 0, 0, 0};
  const DtLine base{{0, 0}, {10, 0}};
  const DWORD at = static_cast<DWORD>(set->Write(store, 0xFFFF, &base, &ink));
  ctrl.Add(PRMOP_PRLL);
  CRoParamOpRec* move = ctrl.GetOpRec(0);
  move->GetParamItem(1)->SetValue(0.0);
  move->GetParamItem(2)->SetValue(0.0);
  ctrl.CollectParamItem(0, nullptr);
  CRoDtbRecord rec;
  ASSERT_TRUE(CRoParamOpRec::ReadLive(set, store, at, &rec));
  move->SetRecordSubExAttr(&rec);
  ASSERT_NE(set->UpdateRecord(rec, 1, 0), 0);

  ASSERT_EQ(block.Add(&rows, &ctrl), 2);
  CRoPropertyItemEx* dy = RowOf(move->GetParamItem(2));
  ASSERT_NE(dy, nullptr);
  EXPECT_STREQ(dy->GetTitle().GetString(), "移動量Y");
  ASSERT_EQ(dy->SetValue("7"), 1);
  ASSERT_EQ(RowOf(move->GetParamItem(1))->SetValue("-3"), 1);

  ASSERT_EQ(ctrl.DoParamProc(&fig, set->GetPtr(store), &fig, set->GetPtr(store)), 1);
  std::vector<DtLine> lines;
  set->LoopRead(
      store, 0x100,
      [](DWORD, CRoDtbRecord* r, LONG_PTR out) {
        DtLine l{};
        if (!r->IsDelete() && r->GetDtLine(&l)) reinterpret_cast<std::vector<DtLine>*>(out)->push_back(l);
        return 0;
      },
      reinterpret_cast<LONG_PTR>(&lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].start.x, -3, 1e-9);
  EXPECT_NEAR(lines[0].start.y, 7, 1e-9);
  EXPECT_NEAR(lines[0].end.x, 7, 1e-9);
  EXPECT_NEAR(lines[0].end.y, 7, 1e-9);
}

}  // namespace property_param_test
