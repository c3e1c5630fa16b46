// Tests roManager/property/RoPropertyItemEx.cpp and RoPropertyEditMenu.cpp.
// Typed rows: limits by type, values typed as text or expressions, the
// entered flag and the update callback, special characters, list data words,
// group headings, and the edit menu's insertions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/roCalBase.h"
#include "command/RoDlgTenKey.h"
#include "property/RoPropertyItemEx.h"
#include "settings/RoUserProperty.h"

namespace property_test {

TEST(PropertyItemEx, TypesSetControlValueTypeAndStatus) {
  struct Case {
    int type, control, valueType;
    UINT status;
    const char* server;
  };
  const Case cases[] = {
      {PIT_INT, PCT_EDIT, PVT_INT, 0, nullptr},
      {PIT_DOUBLE, PCT_EDIT, PVT_DOUBLE, 0, nullptr},
      {PIT_FLOAT, PCT_EDIT, PVT_FLOAT, 0, nullptr},
      {PIT_STRING, PCT_EDIT, PVT_STRING, 0, nullptr},
      {PIT_LENGTH, PCT_EDIT, PVT_DOUBLE, PCS_BUTTON, "CCadsvRefLength"},
      {PIT_SIZE, PCT_EDIT, PVT_FLOAT, PCS_BUTTON, "CCadsvRefLength"},
      {PIT_ANGLE, PCT_EDIT, PVT_DOUBLE, PCS_BUTTON, "CCadsvRefAngle"},
      {PIT_RADIUS, PCT_EDIT, PVT_DOUBLE, PCS_BUTTON, "CCadsvRefRad"},
      {PIT_DIAMETER, PCT_EDIT, PVT_DOUBLE, PCS_BUTTON, "CCadsvRefDia"},
      {PIT_REFSTRING, PCT_EDIT, PVT_STRING, PCS_BUTTON, "CCadsvRefText"},
      {PIT_BUTTON, PCT_BUTTON, PVT_NONE, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CRoPropertyItemEx row(c.type);
    EXPECT_EQ(row.GetType(), c.control);
    EXPECT_EQ(row.GetValueType(), c.valueType);
    EXPECT_EQ(row.GetStatus(), c.status);
    if (c.server == nullptr)
      EXPECT_EQ(CRoPropertyItemEx::GetServerClass(c.type), nullptr);
    else
      EXPECT_STREQ(CRoPropertyItemEx::GetServerClass(c.type), c.server);
  }
  // A type-4 row launches nothing.
  CRoPropertyItemEx text(PIT_STRING);
  EXPECT_EQ(text.LaunchServer(nullptr, 100), 0);
  EXPECT_EQ(text.SetTitleInit(), 1);
  EXPECT_FALSE(text.GetTitle().IsEmpty());
  EXPECT_EQ(text.SetTitleInit(77), 0);
}

TEST(PropertyItemEx, LimitKindsCompareTheValueWithTheLimit) {
  struct Case {
    int kind;
    double value;
    int passes;
  };
  const Case cases[] = {
      {PLK_NONE, -5, 1},
      {PLK_GREATER, 1, 0},
      {PLK_GREATER, 1.5, 1},
      {PLK_LESS, 0.5, 1},
      {PLK_LESS, 1, 0},
      {PLK_EQUAL, 1, 1},
      {PLK_EQUAL, 2, 0},
      {PLK_GREATEREQUAL, 1, 1},
      {PLK_LESSEQUAL, 1.01, 0},
      {0x20, 1, 0},
      {0x20, 2, 1},
      {0x30, 1, 0},
      {0x21, 1, 1},
      {0x21, 2, 0},
      {0x32, 1, 0},
      {0x32, 2, 1},
      {9, 0, 1},
      {0x27, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " value " << c.value);
    CRoPropertyItemEx row(PIT_DOUBLE, 1.0, c.kind, PLK_NONE, 0);
    EXPECT_EQ(row.LimitTest(c.value), c.passes);
  }
}

TEST(PropertyItemEx, LengthRadiusAndDiameterLimits) {
  CRoPropertyItemEx length(PIT_LENGTH);
  ASSERT_EQ(length.SetLimitInit(), 1);
  EXPECT_EQ(length.SetValue(-0.001), 0);
  EXPECT_EQ(length.SetValue(0.0), 1);
  CRoPropertyItemEx radius(PIT_RADIUS);
  radius.SetLimitInit();
  EXPECT_EQ(radius.SetValue(0.0), 0);
  EXPECT_EQ(radius.SetValue(0.5), 1);
  EXPECT_EQ(CRoPropertyItemEx(PIT_ANGLE).SetLimitInit(), 1);
  EXPECT_EQ(CRoPropertyItemEx(PIT_STRING).SetLimitInit(), 0);

  const double huge = roCalHugeRadiusGet();
  ASSERT_GT(huge, 0);
  CRoPropertyItemEx diameter(PIT_DIAMETER);
  EXPECT_EQ(diameter.SetValue(huge * 1.5), 1);
  EXPECT_EQ(diameter.SetValue(huge * 2.5), 0);
  diameter.SetItemType(PIT_RADIUS);
  EXPECT_EQ(diameter.SetValue(huge * 1.5), 0);
  double upper = 0;
  int upperKind = 0;
  EXPECT_EQ(diameter.GetLimit(nullptr, nullptr, &upperKind, &upper), 1);
  EXPECT_EQ(upperKind, PLK_LESSEQUAL);
  EXPECT_DOUBLE_EQ(upper, huge);
}

int g_updates = 0;
int CountUpdate(CRoPropertyItem*, long data) {
  g_updates += static_cast<int>(data);
  return 1;
}

TEST(PropertyItemEx, TypedTextBecomesTheNumberAndCountsAsEntered) {
  g_updates = 0;
  CRoPropertyItemEx real(PIT_DOUBLE);
  real.SetOnPropertyEventUpdateValue(&CountUpdate, 1);
  EXPECT_EQ(real.IsEmptyValue(), 1);
  EXPECT_EQ(real.SetValue("\x81\x40"
                          "12"),
            1);  // a full-width space first
  double d = 0;
  ASSERT_EQ(real.GetValue(&d), 1);
  EXPECT_DOUBLE_EQ(d, 12);
  EXPECT_STREQ(real.GetStr(), "12");
  EXPECT_EQ(real.SetValue("abc"), 0);  // not a number: the row keeps its value
  EXPECT_STREQ(real.GetStr(), "12");
  EXPECT_EQ(g_updates, 1);
  EXPECT_EQ(real.SetValue(""), 1);  // clears, not entered, callback all the same
  EXPECT_EQ(real.IsEmptyValue(), 1);
  EXPECT_EQ(real.GetValue(&d), 0);
  EXPECT_EQ(real.GetDouble(), nullptr);
  EXPECT_EQ(g_updates, 2);

  CRoPropertyItemEx integer(PIT_INT);
  EXPECT_EQ(integer.SetValue("5*2"), 1);
  int i = 0;
  ASSERT_EQ(integer.GetValue(&i), 1);
  EXPECT_EQ(i, 10);
  EXPECT_STREQ(integer.GetStr(), "5*2");
  EXPECT_EQ(integer.IsEmptyValue(), 0);
  EXPECT_EQ(integer.SetInitValue(4), 1);
  EXPECT_EQ(integer.IsEmptyValue(), 1);

  CRoPropertyItemEx text(PIT_STRING, 0.0, PLK_NONE, PLK_LESSEQUAL, 4.0);
  EXPECT_EQ(text.SetValue("abcd"), 1);
  EXPECT_EQ(text.SetValue("abcde"), 0);  // the length limit in bytes
  EXPECT_STREQ(text.GetStr(), "abcd");

  CRoPropertyItemEx list(PIT_INT);
  list.SetType(PCT_LIST);
  list.SetList(3);
  EXPECT_EQ(list.SetInitValue(3), 0);
  EXPECT_EQ(list.SetInitValue(2), 1);
  EXPECT_EQ(list.IsEmptyValue(), 0);  // a list choice counts as entered
  CRoPropertyItemEx emptyList(PIT_INT);
  emptyList.SetType(PCT_LIST);
  EXPECT_EQ(emptyList.SetInitValue(3), 1);
}

// A number a row takes is written as the base row's double value, so the
// row's value type becomes double; an integer row refuses a number beyond
// the int range instead of wrapping it.
TEST(PropertyItemEx, RealRowsTakeDoublesAndIntegerRowsRefuseWhatAnIntCannotHold) {
  for (int type : {PIT_FLOAT, PIT_SIZE, PIT_DOUBLE, PIT_LENGTH}) {
    SCOPED_TRACE(type);
    CRoPropertyItemEx row(type);
    ASSERT_EQ(row.SetValue(2.5), 1);
    EXPECT_EQ(row.GetValueType(), PVT_DOUBLE);
    CRoPropertyItemEx typed(type);
    ASSERT_EQ(typed.SetValue("3.25"), 1);
    EXPECT_EQ(typed.GetValueType(), PVT_DOUBLE);
  }
  CRoPropertyItemEx integer(PIT_INT);
  ASSERT_EQ(integer.SetValue(7), 1);
  for (double huge : {1e10, -1e10, std::nan("")}) {
    SCOPED_TRACE(huge);
    EXPECT_EQ(integer.SetValue(huge), 0);
    int i = 0;
    ASSERT_EQ(integer.GetValue(&i), 1);
    EXPECT_EQ(i, 7);
    EXPECT_STREQ(integer.GetStr(), "7");
  }
  CRoPropertyItemEx list(PIT_INT);
  list.SetType(PCT_LIST);
  EXPECT_EQ(list.SetInitValue(3e9), 0);
  EXPECT_EQ(integer.SetValue(2147483647.0), 1);

  // The float and char forms are the base row's: they read the value string,
  // entered or not.
  CRoPropertyItemEx shown(PIT_FLOAT);
  ASSERT_EQ(shown.SetInitValue(2.5), 1);
  float f = 0;
  EXPECT_EQ(shown.GetValue(&f), 1);
  EXPECT_FLOAT_EQ(f, 2.5f);
  CRoPropertyItemEx code(PIT_INT);
  ASSERT_EQ(code.SetInitValue(65), 1);
  char c = 0;
  EXPECT_EQ(code.GetValue(&c), 1);
  EXPECT_EQ(c, 'A');
}

TEST(PropertyItemEx, NumberListsRespectTheLimits) {
  CRoPropertyItemEx row(PIT_DOUBLE, 0.0, PLK_GREATEREQUAL, PLK_NONE, 0);
  const double good[] = {1.5, 2, 0};
  const double bad[] = {1, -1};
  ASSERT_EQ(row.SetValue(good, 3), 1);
  EXPECT_EQ(row.SetValue(bad, 2), 0);
  double back[4] = {};
  EXPECT_EQ(row.GetValue(back, 4), 3);
  EXPECT_DOUBLE_EQ(back[0], 1.5);
  EXPECT_DOUBLE_EQ(back[1], 2);
  EXPECT_EQ(row.IsEmptyValue(), 0);
}

TEST(PropertyItemEx, SpecialCharactersLeadANumber) {
  CRoPropertyItemExEx row(PIT_DOUBLE, 0, "t", "");
  row.SetSpCode("=");
  EXPECT_TRUE(row.GetStatus() & PCS_EXEX);
  ASSERT_EQ(row.SetValue("=12.5"), 1);
  double d = 0;
  ASSERT_EQ(row.GetValue(&d), 1);
  EXPECT_DOUBLE_EQ(d, 12.5);
  EXPECT_STREQ(row.GetStr(), "=12.5");
  EXPECT_EQ(row.GetItemType(), PIT_DOUBLE);
  EXPECT_EQ(row.SetValue("12=5"), 1);
  EXPECT_STREQ(row.GetStr(), "12=5");
  ASSERT_EQ(row.GetValue(&d), 1);
  EXPECT_DOUBLE_EQ(d, 12.5);
  EXPECT_EQ(row.FindSpCode("ab=c", 0), 2);
  EXPECT_EQ(row.FindSpCode("ab=c", 3), -1);
  CRoPropertyItemExEx copy(row);
  EXPECT_STREQ(copy.GetSpCode(), "=");
}

TEST(PropertyItemEx, ListRowsKeepADataWordPerEntry) {
  CRoPropertyItemList list(0, 0, "t", "");
  EXPECT_EQ(list.GetType(), PCT_LIST);
  EXPECT_EQ(list.AddListItem("", 1), 0);
  list.AddListItem("a", 10);
  list.AddListItem("c", 30);
  list.InsertListItem(1, "b", 20);
  list.AddHead("z");
  EXPECT_EQ(list.AddTail("a", 1), 0);
  CString text;
  long data = -1;
  const char* texts[] = {"z", "a", "b", "c"};
  const long words[] = {0, 10, 20, 30};
  for (int i = 0; i < 4; ++i) {
    list.GetListItem(i, &text, &data);
    EXPECT_STREQ(text, texts[i]);
    EXPECT_EQ(data, words[i]);
  }
  list.RemoveList(1);
  list.GetListItem(1, &text, &data);
  EXPECT_STREQ(text, "b");
  EXPECT_EQ(data, 20);
  list.GetListItem(9, nullptr, &data);
  EXPECT_EQ(data, 0);
  list.RemoveList(-1);
  EXPECT_EQ(list.GetCount(), 0);
  CRoPropertyItemList onOff(1, PCS_ADDCHK, "t", "");
  EXPECT_EQ(onOff.GetType(), PCT_ONOFF);
  EXPECT_EQ(onOff.GetStatus(), PCS_ADDCHK);
}

TEST(PropertyItemEx, RadioGroupsAndGroupHeadings) {
  CRoPropertyItemEx radio(PIT_INT);
  radio.SetRadioGroup(2);
  EXPECT_EQ(radio.GetStatus() & (PCS_ADDCHK | PCS_RADIO), PCS_ADDCHK | PCS_RADIO);
  CRoPropertyItemGroup group(PCS_ADDCHK, "グループ", "", 0x7);
  EXPECT_EQ(group.GetType(), PCT_GROUP);
  EXPECT_EQ(group.GetItemType(), PIT_STRING);
  EXPECT_EQ(group.GetPExCondition(), 0x3u);
  group.PExConditionON(0x10);
  EXPECT_EQ(group.GetPExCondition(), 0x3u);
}

// An edit control over a code page 932 text, with character offsets.
class FakeEdit : public CMenuEdit {
 public:
  CString text;
  int start = 0, end = 0;
  CString GetWindowText() const override { return text; }
  void GetSel(int& s, int& e) const override { s = start, e = end; }
  void SetSel(int s, int e) override { start = s, end = e; }
  void ReplaceSel(const char* t, BOOL) override {
    const int from = Bytes(start), to = Bytes(end);
    text = text.Left(from) + t + text.Mid(to);
    start = end = start + Chars(t);
  }
  BOOL IsReadOnly() const override { return FALSE; }
  CRoDlgTenKey* GetTenKey() const override { return nullptr; }
  CString Selected() const { return text.Mid(Bytes(start), Bytes(end) - Bytes(start)); }

 private:
  static int Width(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC) ? 2 : 1; }
  int Bytes(int chars) const {
    int i = 0;
    for (int n = 0; n < chars && i < text.GetLength(); ++n) i += Width(static_cast<unsigned char>(text[i]));
    return i;
  }
  static int Chars(const char* t) {
    int n = 0;
    for (int i = 0; t[i] != '\0'; ++n) i += Width(static_cast<unsigned char>(t[i]));
    return n;
  }
};

TEST(PropertyEditMenu, FunctionsWrapTheSelectionOrSelectTheirArgument) {
  FakeEdit edit;
  edit.text = "30";
  edit.SetSel(0, 2);
  ASSERT_EQ(CRoPropertyItemEx::OnEditMenu(&edit, 100, 100, 1), 1);  // SIN
  EXPECT_STREQ(edit.text, "SIN(30)");
  EXPECT_EQ(edit.start, 7);
  EXPECT_EQ(edit.end, 7);

  FakeEdit empty;
  ASSERT_EQ(CRoPropertyItemEx::OnEditMenu(&empty, 100, 100, 1), 1);
  EXPECT_STREQ(empty.text, "SIN(角度)");
  EXPECT_STREQ(empty.Selected(), "角度");

  FakeEdit pai;
  CRoPropertyItemEx::OnEditMenu(&pai, 16, 0, 1);
  EXPECT_STREQ(pai.text, "PAI");
  EXPECT_EQ(CRoPropertyItemEx::OnEditMenu(&pai, 17, 0, 1), 0);
}

TEST(PropertyEditMenu, PhrasesAndKeywordsFollowTheFunctions) {
  CRoUserProperty* user = roGetUserProperty();
  ASSERT_NE(user, nullptr);
  CStringArray keep;
  for (int i = 0; i < user->GetUserWordCount(); ++i) {
    CString label, text;
    user->GetUserWord(i, &label, &text);
    keep.Add(label.IsEmpty() ? text : label + "\n" + text);
  }
  CStringArray words;
  words.Add("見出し\n定型の文");
  user->SetUserWords(words);
  FakeEdit phrase;
  EXPECT_EQ(CRoPropertyItemEx::OnEditMenu(&phrase, 17, 0, 3), 1);
  EXPECT_STREQ(phrase.text, "定型の文");
  FakeEdit keyword;
  EXPECT_EQ(CRoPropertyItemEx::OnEditMenu(&keyword, 1 + 2, 0, 6), 1);  // past the phrase: "%U%"... index 2
  EXPECT_STREQ(keyword.text, "%D%");
  FakeEdit last;
  EXPECT_EQ(CRoPropertyItemEx::OnEditMenu(&last, 1 + 21, 0, 6), 1);
  EXPECT_STREQ(last.text, "%UNIT%");
  EXPECT_EQ(CRoPropertyItemEx::OnEditMenu(&last, 1 + 22, 0, 6), 0);
  user->SetUserWords(keep);
}

}  // namespace property_test
