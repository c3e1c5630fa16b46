// Tests kernel/entities/RoParamPropItem.cpp.
// Parameter items: defaults and Init, value formatting, choices cut at line
// feeds, keyword tests, the byte-exact stored form and its refusals, array lookups.
#include <gtest/gtest.h>

#include <cmath>

#include <string>

#include "ArchiveBytes.h"
#include "afx/afxexcept.h"
#include "entities/RoParamPropItem.h"

namespace param_item_test {

using brask_test::Bytes;

std::string Choices(const CRoParamPropItem& item) {
  std::string s;
  for (POSITION pos = item.m_choices.GetHeadPosition(); pos != nullptr;) {
    s += item.m_choices.GetNext(pos).GetString();
    s += '|';
  }
  return s;
}

TEST(ParamItem, DefaultsAndInitKeepTheComment) {
  CRoParamPropItem item(11, 7, "T", "comment", 0x123);
  EXPECT_EQ(item.m_nRowKind, 11);
  EXPECT_EQ(item.GetColor(1), 0x123u);
  item.SetValue(2.5);
  item.SetList("A\nB");
  item.SetLimit(1, 2, 3, 4);
  item.Init();
  EXPECT_EQ(item.m_nType, PRMITEM_TEXT);
  EXPECT_EQ(item.m_nRowIndex, -1);
  EXPECT_EQ(item.m_dwFlags, PRMITEM_DEFAULT);
  int d = 0, k = 0;
  item.GetDoubleForm(&d, &k);
  EXPECT_EQ(d, 5);
  EXPECT_EQ(k, 1);
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(item.GetColor(c), 0xFFFFFFFFu);
    EXPECT_EQ(item.GetBkColor(c), 0xFFFFFFFFu);
  }
  EXPECT_EQ(item.m_bLimit, 0);
  EXPECT_TRUE(item.m_choices.IsEmpty());
  EXPECT_STREQ(item.m_strComment.GetString(), "comment");
}

TEST(ParamItem, ValuesAndTheirTexts) {
  CRoParamPropItem item;
  item.SetValue(1e50);
  EXPECT_EQ(item.m_nType, PRMITEM_DOUBLE);
  EXPECT_EQ(item.m_dValue, 1e50);
  EXPECT_TRUE(item.m_strValue.IsEmpty());
  item.SetValue(-1e49);
  EXPECT_FALSE(item.m_strValue.IsEmpty());
  item.SetValue(2.3456f);  // two decimals whatever the item's format says
  EXPECT_EQ(item.m_nType, PRMITEM_FLOAT);
  EXPECT_STREQ(item.m_strValue.GetString(), "2.35");
  item.SetValue(12);
  EXPECT_EQ(item.m_nType, PRMITEM_INT);
  EXPECT_STREQ(item.m_strValue.GetString(), "12");
  item.SetValue(static_cast<char>(-3));
  EXPECT_EQ(item.m_nType, PRMITEM_CHAR);
  EXPECT_EQ(item.m_nValue, -3);
  item.SetValue("{U1}*2");
  EXPECT_EQ(item.m_nType, PRMITEM_TEXT);
  EXPECT_STREQ(item.m_strValue.GetString(), "{U1}*2");
}

TEST(ParamItem, ChoicesStopAtTheFirstEmptyPiece) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {{"A\nB\n", "A|B|"}, {"A\n\nB", "A|"}, {"しない\nする", "しない|する|"}, {"", ""}};
  for (const auto& c : cases) {
    CRoParamPropItem item;
    item.SetList(c.text);
    EXPECT_EQ(Choices(item), c.expected) << c.text;
  }
}

TEST(ParamItem, KeywordsAndUserParameters) {
  CRoParamPropItem item;
  const struct {
    const char* name;
    int user, act;
  } cases[] = {{"{U", 0, 0}, {"{U1}", 1, 0}, {"{A3_DX}", 0, 1}, {"", 0, 0}};
  for (const auto& c : cases) {
    item.m_strName = c.name;
    EXPECT_EQ(item.IsUserKeyword(), c.user) << c.name;
    EXPECT_EQ(item.IsActKeyword(), c.act) << c.name;
  }
  EXPECT_EQ(item.SetValiable(6, "t", "{U1}", "1"), 0);
  EXPECT_EQ(item.m_dwFlags, PRMITEM_DEFAULT);
  EXPECT_EQ(item.SetValiable(4, "", "{U1}", "{U2}+1"), 1);
  EXPECT_EQ(item.m_dwFlags, PRMITEM_USER);
  EXPECT_TRUE(item.m_strTitle.IsEmpty());
  EXPECT_STREQ(item.m_strValue.GetString(), "{U2}+1");
  EXPECT_TRUE(item.IsInputItem());
  item.m_dwFlags = 0x104;
  EXPECT_FALSE(item.IsInputItem());
  EXPECT_TRUE(item.IsRefItem());
}

CRoParamPropItem Sample() {
  CRoParamPropItem item(31, 9, "削除", "c", 5);
  item.m_dwOpNo = 0x00010003;
  item.m_nParamId = 121;
  item.m_nRowIndex = 4;
  item.m_strName = "{A3_DEL}";
  item.SetList("しない\nする");
  item.SetValue(1);
  item.SetLimit(-1.5, 2, 3, 8.25);
  item.m_nHistoryLimit = 6;
  item.SetVisibleColumn(2);
  item.SetDroppedItemSize(10, 20);
  item.SetDroppedHeight(30);
  return item;
}

TEST(ParamItem, StoredFormIsByteExact) {
  CRoParamPropItem item = Sample();
  Bytes b;
  b.str("@RoParamPropItem@").u32(1).u32(1).u32(0x00010003).u16(121).u32(4).u32(31).u32(9);
  b.str("削除").str("{A3_DEL}").u32(2).u32(1).f64(0).str("1").u32(5).u32(1).str("c");
  b.u16(2).str("しない").str("する");
  b.u32(5).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(0).u32(6).u32(1).f64(-1.5).f64(8.25).u32(2).u32(3);
  const std::string bytes = brask_test::Save(item);
  EXPECT_EQ(bytes, b.s);

  CRoParamPropItem back;
  back.SetList("old");
  ASSERT_EQ(brask_test::Load(back, bytes), -1);
  EXPECT_EQ(back.m_nRowIndex, -1);
  EXPECT_EQ(back.GetVisibleColumn(), 0);
  EXPECT_EQ(back.GetDroppedItemSize().cx, 0);
  EXPECT_EQ(back.GetDroppedHeight(), 0);
  EXPECT_EQ(Choices(back), "しない|する|");
  back.m_nRowIndex = 4;
  EXPECT_EQ(brask_test::Save(back), bytes);
}

// A copy keeps every field, the display settings that are not stored too;
// a double that is not a number has no text.
TEST(ParamItem, CopiesKeepEveryFieldAndNaNHasNoText) {
  CRoParamPropItem item = Sample();
  for (int how = 0; how < 2; ++how) {
    CRoParamPropItem copy;
    if (how == 0) {
      copy = item;
    } else {
      CRoParamPropItem made(item);
      copy = made;
    }
    EXPECT_EQ(brask_test::Save(copy), brask_test::Save(item)) << how;
    EXPECT_EQ(copy.m_nRowIndex, 4);
    EXPECT_EQ(copy.GetVisibleColumn(), 2);
    EXPECT_EQ(copy.GetDroppedItemSize().cx, 10);
    EXPECT_EQ(copy.GetDroppedItemSize().cy, 20);
    EXPECT_EQ(copy.GetDroppedHeight(), 30);
  }
  CRoParamPropItem n;
  n.SetValue(1.0);
  n.SetValue(std::nan(""));
  EXPECT_EQ(n.m_nType, PRMITEM_DOUBLE);
  EXPECT_TRUE(n.m_strValue.IsEmpty());
}

TEST(ParamItem, WrongTagAndVersionAreRefused) {
  CRoParamPropItem item = Sample();
  std::string bytes = brask_test::Save(item);
  std::string tag = bytes, version = bytes, cut = bytes.substr(0, 40);
  tag[2] = 'X';
  version[18] = 2;
  CRoParamPropItem back;
  std::string name;
  EXPECT_EQ(brask_test::Load(back, tag, &name), CArchiveException::badIndex);
  EXPECT_EQ(name, "CRoParamPropItem");
  EXPECT_EQ(brask_test::Load(back, version), CArchiveException::badSchema);
  EXPECT_NE(brask_test::Load(back, cut), -1);
}

TEST(ParamItem, ArrayFindSkipsNullEntries) {
  CRoParamPropItem a, b;
  a.m_strName = "{U1}";
  b.m_strName = "{U2}";
  CRoParamPropArray arr;
  arr.Add(nullptr);
  arr.Add(&a);
  arr.Add(&b);
  EXPECT_EQ(arr.Find("{U2}"), 2);
  EXPECT_EQ(arr.FindItem("{U1}"), &a);
  EXPECT_EQ(arr.Find("{u1}"), -1);
  EXPECT_EQ(arr.FindItem("{U9}"), nullptr);
}

}  // namespace param_item_test
