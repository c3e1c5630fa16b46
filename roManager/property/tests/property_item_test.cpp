// Tests roManager/property/RoPropertyItem.cpp.
// A grid row: values written and read as text by value type, the list and
// its history, status bits, the shown text and the archived record.
#include <gtest/gtest.h>

#include <string>

#include "ArchiveBytes.h"
#include "property/RoPropertyItem.h"

namespace property_test {

TEST(PropertyItem, NumbersAreWrittenByValueType) {
  struct Case {
    const char* name;
    int (*set)(CRoPropertyItem&);
    const char* text;
    int valueType;
  };
  const Case cases[] = {
      {"int", [](CRoPropertyItem& i) { return i.SetValue(42); }, "42", PVT_INT},
      {"double", [](CRoPropertyItem& i) { return i.SetValue(1.25); }, "1.25", PVT_DOUBLE},
      {"double min decimals", [](CRoPropertyItem& i) { return i.SetValue(3.0); }, "3.0", PVT_DOUBLE},
      // A float keeps 2 decimals whatever the row's decimals are.
      {"float", [](CRoPropertyItem& i) { return i.SetValue(1.23456f); }, "1.23", PVT_FLOAT},
      {"char", [](CRoPropertyItem& i) { return i.SetValue('A'); }, "65.0", PVT_CHAR},
      {"huge double", [](CRoPropertyItem& i) { return i.SetValue(1e50); }, "", PVT_DOUBLE},
      {"large double", [](CRoPropertyItem& i) { return i.SetValue(-1e49) * (i.GetValue()[0] == '-'); }, nullptr,
       PVT_DOUBLE},
      {"text", [](CRoPropertyItem& i) { return i.SetValue("表示"); }, "表示", PVT_STRING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoPropertyItem item(PCT_EDIT, 0);
    EXPECT_EQ(c.set(item), 1);
    if (c.text != nullptr) {
      EXPECT_STREQ(item.GetValue(), c.text);
    }
    EXPECT_EQ(item.GetValueType(), c.valueType);
  }
}

TEST(PropertyItem, ReadsNumbersBackAndRefusesEmptyValues) {
  CRoPropertyItem item(PCT_EDIT, 0);
  double d = -1;
  int i = -1;
  CString s;
  EXPECT_EQ(item.GetValue(&d), 0);
  EXPECT_EQ(item.GetValue(&s), 0);
  EXPECT_EQ(item.GetValue(static_cast<int*>(nullptr)), 0);
  item.SetValue("10*2+0.5");
  EXPECT_EQ(item.GetValue(&d), 1);
  EXPECT_DOUBLE_EQ(d, 20.5);
  item.SetValue(7);
  EXPECT_EQ(item.GetValue(&i), 1);
  EXPECT_EQ(i, 7);
  EXPECT_EQ(item.GetValue(&s), 1);
  EXPECT_STREQ(s, "7");
}

TEST(PropertyItem, ListEntriesAndHistory) {
  CRoPropertyItem item(PCT_LIST, 0);
  item.SetList("a\nb\n\nc");
  ASSERT_EQ(item.GetListCount(), 2);  // stops at the empty entry
  EXPECT_EQ(item.AddTail("a", 1), 0);
  EXPECT_EQ(item.AddTail("", 0), 0);
  EXPECT_EQ(item.GetListCount(), 2);
  EXPECT_EQ(item.AddHead("b", 1), 1);
  EXPECT_EQ(item.FindListString("b"), 0);
  EXPECT_EQ(item.GetListCount(), 2);
  EXPECT_EQ(item.InsertList(1, "x"), 1);
  EXPECT_EQ(item.InsertList(99, "y"), 1);
  EXPECT_EQ(item.FindListString("x"), 1);
  EXPECT_EQ(item.FindListString("y"), 3);
  EXPECT_EQ(item.RemoveList("nothing"), 0);
  EXPECT_EQ(item.RemoveList(9), 0);
  EXPECT_EQ(item.RemoveList(1), 1);
  EXPECT_EQ(item.FindListString("x"), -1);

  item.SetList(3);
  CString s;
  item.SetValue(2);
  EXPECT_EQ(item.GetCurSel(), 2);
  EXPECT_EQ(item.GetListString(-1, &s), 1);
  EXPECT_STREQ(s, "item2");
  EXPECT_EQ(item.GetListString(3, &s), 0);
  EXPECT_TRUE(s.IsEmpty());

  CRoPropertyItem numbers(PCT_LIST, 0);
  numbers.SetList("1.5\n2\n3.000");
  EXPECT_EQ(numbers.FindList(3), 2);
  EXPECT_EQ(numbers.FindList(1.5), 0);
  EXPECT_EQ(numbers.FindList(4.0), -1);
  numbers.SetValue("2");
  EXPECT_EQ(numbers.GetCurSel(), 1);

  CRoPropertyItem edit(PCT_EDIT, 0);
  edit.SetHistoryMax(3);
  for (const char* v : {"1", "2", "3"}) {
    edit.SetValue(v);
    EXPECT_EQ(edit.AddHistory(), 1);
  }
  edit.AddHistory("1");  // an older equal entry moves to the head
  EXPECT_EQ(edit.FindListString("1"), 0);
  edit.AddHistory("4");  // a fourth distinct entry drops the oldest
  EXPECT_EQ(edit.GetListCount(), 3);
  EXPECT_EQ(edit.FindListString("2"), -1);
  edit.SetHistoryMax(0);
  edit.AddHistory("5");
  EXPECT_EQ(edit.GetListCount(), 0);
}

TEST(PropertyItem, StatusBitsFollowTheControlType) {
  struct Case {
    int type;
    UINT status;
    int expand, check, push, readOnly;
  };
  const Case cases[] = {
      {PCT_EDIT, 0, 0, 0, 0, 1},           {PCT_LIST, 0, 1, 0, 0, 1},   {PCT_ONOFF, PCS_ADDCHK, 1, 1, 0, 1},
      {PCT_GROUP, PCS_ADDCHK, 1, 1, 0, 0}, {PCT_BUTTON, 0, 0, 0, 1, 1}, {PCT_EDIT, PCS_BUTTON, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " status " << c.status);
    CRoPropertyItem item(c.type, c.status);
    EXPECT_EQ(item.SetExpand(1), c.expand);
    EXPECT_EQ(item.GetExpand(), c.expand);
    EXPECT_EQ(item.SetCheck(1), c.check);
    EXPECT_EQ(item.GetCheck(), c.check);
    EXPECT_EQ(item.SetPush(1), c.push);
    EXPECT_EQ(item.GetPush(), c.push);
    EXPECT_EQ(item.SetReadOnly(1), c.readOnly);
    EXPECT_EQ(item.GetReadOnly(), c.readOnly);
  }
  CRoPropertyItem item(PCT_EDIT, PCS_NOSYSHIDE);
  EXPECT_EQ(item.SetSystemHide(1), 0);
  EXPECT_EQ(item.GetSystemHide(), 0);
  item.StatusOFF(PCS_NOSYSHIDE);
  EXPECT_EQ(item.SetSystemHide(1), 1);
  EXPECT_EQ(item.GetStatus(), PCS_SYSHIDE);
  item.SetBold(1, 0);
  EXPECT_EQ(item.GetBold(0), 1);
  EXPECT_EQ(item.GetBold(1), 0);
  item.SetUserIconIndex(1, 4);
  item.SetUserIconIndex(3, 5);
  EXPECT_EQ(item.GetUserIconIndex(1), 4);
  EXPECT_EQ(item.GetUserIconIndex(3), -1);
  item.SetUserIconIndex(-1, -1);
  EXPECT_EQ(item.GetUserIconIndex(1), -1);
  item.SetDroppedItemSize(20, -1);
  EXPECT_EQ(item.GetDroppedItemSize(), CSize(20, 0));
}

TEST(PropertyItem, DisplayStringByControlType) {
  CString s;
  CRoPropertyItem onOff(PCT_ONOFF, 0, "t", "", 1);
  EXPECT_EQ(onOff.GetDisplayString(&s), 1);
  EXPECT_STREQ(s, "True");
  onOff.SetValue(0);
  onOff.GetDisplayString(&s);
  EXPECT_STREQ(s, "False");
  onOff.SetList("切\n入");
  onOff.GetDisplayString(&s, 1);
  EXPECT_STREQ(s, "入");
  CRoPropertyItem list(PCT_LIST, 0, "t", "", 1, 3);
  list.GetDisplayString(&s);
  EXPECT_STREQ(s, "item1");
  CRoPropertyItem group(PCT_GROUP, 0, "g", "");
  EXPECT_EQ(group.GetDisplayString(&s), 0);
  CRoPropertyItem edit(PCT_EDIT, 0, "t", "", "abc");
  edit.GetDisplayString(&s);
  EXPECT_STREQ(s, "abc");
  EXPECT_EQ(edit.GetDisplayString(nullptr), 0);
}

TEST(PropertyItem, ExpressionsAreCheckedAndKeptOnlyForNumbers) {
  int start = -1, end = -1;
  EXPECT_EQ(CRoPropertyItem::EditStringCheck("", 0, &start, &end), 1);
  EXPECT_EQ(CRoPropertyItem::EditStringCheck("SIN(30)*2, 4", 0, &start, &end), 1);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(CRoPropertyItem::EditStringCheck("1+*2", 0, &start, &end), 0);
  EXPECT_GE(start, 0);
  EXPECT_GE(end, start);
}

TEST(PropertyItem, CopiesLeaveTheGridSettingsBehind) {
  CRoPropertyItem a(PCT_LIST, PCS_ADDCHK, "題", "説明", 2, 4, RGB(1, 2, 3));
  a.SetVisibleColumn(16);
  a.SetDroppedItemSize(10, 12);
  a.SetParam(77);
  a.SetColor(RGB(9, 9, 9), 0);
  CRoPropertyItem copy(a);
  EXPECT_EQ(copy.GetVisibleColumn(), 0);
  EXPECT_EQ(copy.GetDroppedItemSize(), CSize(0, 0));
  EXPECT_EQ(copy.GetParam(), 77);
  EXPECT_EQ(copy.GetListCount(), 4);
  EXPECT_EQ(copy.GetColor(0), RGB(9, 9, 9));
  CRoPropertyItem assigned;
  assigned = a;
  EXPECT_EQ(assigned.GetVisibleColumn(), 16);
  EXPECT_EQ(assigned.GetDroppedItemSize(), CSize(10, 12));
  EXPECT_STREQ(assigned.GetTitle(), "題");
  EXPECT_EQ(assigned.GetColor(1), RGB(1, 2, 3));
}

// The record a row of version 1 wrote: no later colours.
std::string Version1Record() {
  brask_test::Bytes b;
  b.str(kPropertyItemTag).u32(1).u32(PCT_EDIT).u32(PCS_ADDCHK | PCS_CHECK).str("長さ").u32(PVT_DOUBLE).str("12.5");
  b.str("c").u16(2).str("1").str("2");  // the list: count, entries
  b.u32(RGB(1, 1, 1)).u32(5).u32(8).u32(3).u32(1);
  return b.s;
}

TEST(PropertyItem, StoredRecordRoundTripsAndOlderVersionKeepsLaterColours) {
  CRoPropertyItem a(PCT_EDIT, PCS_ADDCHK, "題", "説明", 1.5);
  a.AddTail("x");
  a.SetParam(9);
  a.SetColor(RGB(4, 5, 6), 0);
  a.SetBkColor(RGB(7, 8, 9), 1);
  a.SetHistoryMax(6);
  const std::string bytes = brask_test::Save(a);
  brask_test::Bytes head;
  head.str(kPropertyItemTag).u32(0x10001).u32(PCT_EDIT).u32(PCS_ADDCHK);
  EXPECT_EQ(bytes.substr(0, head.s.size()), head.s);

  CRoPropertyItem b;
  ASSERT_EQ(brask_test::Load(b, bytes), -1);
  EXPECT_STREQ(b.GetTitle(), "題");
  EXPECT_STREQ(b.GetValue(), a.GetValue());
  EXPECT_EQ(b.GetValueType(), PVT_DOUBLE);
  EXPECT_EQ(b.GetParam(), 9);
  EXPECT_EQ(b.GetColor(0), RGB(4, 5, 6));
  EXPECT_EQ(b.GetBkColor(1), RGB(7, 8, 9));
  EXPECT_EQ(b.GetHistoryMax(), 6);
  EXPECT_EQ(b.FindListString("x"), 0);

  CRoPropertyItem old;
  old.SetColor(RGB(20, 20, 20), 0);
  ASSERT_EQ(brask_test::Load(old, Version1Record()), -1);
  EXPECT_STREQ(old.GetValue(), "12.5");
  EXPECT_EQ(old.GetCheck(), 1);
  EXPECT_EQ(old.GetListCount(), 2);
  EXPECT_EQ(old.GetColor(0), RGB(20, 20, 20));
}

TEST(PropertyItem, DamagedRecordsFailAndLeaveTheRowAsItWas) {
  const std::string good = Version1Record();
  std::string otherTag = good;
  otherTag[1] = '#';
  std::string otherVersion = good;
  otherVersion[1 + 14] = 2;
  struct Case {
    const char* name;
    std::string bytes;
    int cause;
  };
  const Case cases[] = {
      {"tag", otherTag, CArchiveException::badIndex},
      {"version", otherVersion, CArchiveException::badSchema},
      {"cut in the list", good.substr(0, good.size() - 25), CArchiveException::endOfFile},
      {"cut in the numbers", good.substr(0, good.size() - 2), CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoPropertyItem row(PCT_EDIT, 0, "元", "", "keep");
    std::string name;
    EXPECT_EQ(brask_test::Load(row, c.bytes, &name), c.cause);
    if (c.cause != CArchiveException::endOfFile) {
      EXPECT_EQ(name, "CRoPropertyItem");
    }
    EXPECT_STREQ(row.GetTitle(), "元");
    EXPECT_STREQ(row.GetValue(), "keep");
  }
}

}  // namespace property_test
