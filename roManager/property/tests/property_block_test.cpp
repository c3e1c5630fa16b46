// Tests roManager/property/RoPropertyBlock.cpp.
// The block base: rows addressed relative to the block, values reaching past
// it into later blocks while states stay within it, removal and states of a run of rows, finding empty rows, the cell and
// record heads; and values a row cannot show, which writing back keeps.
#include <gtest/gtest.h>

#include <functional>

#include "PropertyTestKit.h"
#include "RecordKinds.h"
#include "property/RoPropertyBlockGeom.h"

namespace property_test {

// A block of n edit rows titled with a letter, added after the rows already there.
class RowsBlock : public CRoPropertyBlock {
 public:
  int Add(CRoProperties* set, int n, char letter) {
    Begin(set);
    for (int i = 0; i < n; ++i) {
      const char title[3] = {letter, static_cast<char>('0' + i), 0};
      Append(new CRoPropertyItemEx(PIT_DOUBLE, 0, title, ""));
    }
    return m_nCount;
  }
  using CRoPropertyBlock::Fill;
  using CRoPropertyBlock::Take;
};

// Rows 0-9 of a leading block, a block of three at row 10, then a later block of four.
class BlockRows : public PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    JoinManagerResources();
    lead.Add(&set, 10, 'a');
    block.Add(&set, 3, 'b');
    later.Add(&set, 4, 'c');
  }
  std::string Titles() const {
    std::string out;
    for (int i = 0; i < set.GetCount(); ++i) out += set.GetData(i)->GetTitle().GetString() + std::string(" ");
    return out;
  }
  LoggedProperties set;
  RowsBlock lead, block, later;
};

TEST_F(BlockRows, StatesStayWithinTheBlock) {
  ASSERT_EQ(block.GetFirstItem(), 10);
  set.GetData(10)->SetHide(1);
  EXPECT_EQ(block.GetHide(-1), 1);  // a negative index reads row 0
  set.GetData(10)->SetHide(0);
  block.SetHide(1, 3);  // past the block: nothing
  for (int i = 0; i < set.GetCount(); ++i) EXPECT_EQ(set.GetData(i)->GetHide(), 0) << i;
  block.SetHide(1, -1);
  for (int i = 0; i < set.GetCount(); ++i) EXPECT_EQ(set.GetData(i)->GetHide(), i >= 10 && i <= 12 ? 1 : 0) << i;
  EXPECT_TRUE(set.notes.empty());
}

// Value operations test the row against the collection only: an index past
// the block reaches the rows of a later block; past the collection, none.
TEST_F(BlockRows, ValueOperationsReachTheRowsOfLaterBlocks) {
  set.GetDataEx(15)->SetValue(7.5);
  double d = 0;
  CString s;
  EXPECT_EQ(block.GetValue(5, &d), 1);
  EXPECT_EQ(d, 7.5);
  EXPECT_EQ(block.GetValue(5, &s), 1);
  EXPECT_STREQ(s, "7.5");
  EXPECT_EQ(block.GetItem(5), set.GetDataEx(15));
  EXPECT_EQ(block.IsEmptyValue(5), 0);
  block.SetColor(RGB(1, 2, 3), 1, 5);
  EXPECT_EQ(set.GetDataEx(15)->GetColor(1), RGB(1, 2, 3));
  EXPECT_EQ(block.GetColor(1, 5), RGB(1, 2, 3));
  block.SetBkColor(RGB(4, 5, 6), 0, 6);
  EXPECT_EQ(block.GetBkColor(0, 6), RGB(4, 5, 6));
  EXPECT_EQ(set.GetDataEx(16)->GetBkColor(0), RGB(4, 5, 6));
  block.DeleteValue(5);
  EXPECT_EQ(set.GetDataEx(15)->IsEmptyValue(), 1);
  EXPECT_EQ(block.SetValue(4, 2.5, 1), 1);
  EXPECT_STREQ(set.GetDataEx(14)->GetValue(), "2.5");
  EXPECT_EQ(block.SetValue(5, "3", 1), 1);
  EXPECT_STREQ(set.GetDataEx(15)->GetValue(), "3");

  // Past the collection there is no row.
  const int past = set.GetCount() - block.GetFirstItem();
  EXPECT_EQ(block.GetValue(past, &d), 0);
  EXPECT_EQ(block.SetValue(past, 1.0, 1), 0);
  EXPECT_EQ(block.SetValue(past, "1", 1), 0);
  EXPECT_EQ(block.GetItem(past), nullptr);
  EXPECT_EQ(block.IsEmptyValue(past), 1);
  EXPECT_EQ(block.GetColor(1, past), 0u);
  block.DeleteValue(past);
  block.SetColor(RGB(7, 8, 9), 1, past);
}

TEST_F(BlockRows, RemovingTheBlockKeepsTheOtherRowsInOrder) {
  block.Remove(-1);
  EXPECT_EQ(block.GetFirstItem(), -1);
  EXPECT_EQ(block.GetCountItem(), 0);
  EXPECT_EQ(Titles(), "a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 c0 c1 c2 c3 ");
}

TEST_F(BlockRows, RemovingOneRowShortensTheBlock) {
  block.Remove(1);
  EXPECT_EQ(block.GetCountItem(), 2);
  EXPECT_EQ(block.GetFirstItem(), 10);
  EXPECT_EQ(Titles(), "a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 b0 b2 c0 c1 c2 c3 ");
  block.Remove(2);  // past the block now
  EXPECT_EQ(set.GetCount(), 16);
}

TEST_F(BlockRows, FindItemEmptySkipsRowsThatTakeNoEntry) {
  CRoProperties rows;
  class Mixed : public CRoPropertyBlock {
   public:
    void Add(CRoProperties* set) {
      Begin(set);
      Append(MakeEx(PIT_DOUBLE, PCS_READONLY, 19348));
      Append(MakeGroup(0, 19520, 0));
      Append(MakeList(1, 0, 19350, "a\nb"));
      CRoPropertyItemEx* entered = MakeEx(PIT_DOUBLE, 0, 19348);
      entered->SetValue(1.0);
      Append(entered);
      Append(MakeEx(PIT_DOUBLE, 0, 19349));
    }
  } mixed;
  EXPECT_EQ(mixed.FindItemEmpty(0), -1);  // not added yet
  mixed.Add(&rows);
  EXPECT_EQ(mixed.FindItemEmpty(0), 4);
  EXPECT_EQ(mixed.FindItem("CRoPropertyItemList", 0), 2);
  EXPECT_EQ(mixed.FindItem("CRoPropertyItemList", 3), -1);
}

// A value the row cannot show leaves the row empty, and reading the row
// back takes nothing, so the stored value stays.
TEST_F(BlockRows, AValueARowCannotShowIsNotWrittenBack) {
  CRoProperties rows;
  CRoPropertyDtPolyLine poly;
  poly.Add(&rows, 0, 0);
  class Probe : public CRoPropertyBlock {
   public:
    using CRoPropertyBlock::Fill;
    using CRoPropertyBlock::Take;
    void Over(CRoPropertyBlock& b) {
      m_pProperties = b.GetProperties();
      m_nFirst = b.GetFirstItem();
      m_nCount = b.GetCountItem();
    }
  } probe;
  probe.Over(poly);
  EXPECT_EQ(probe.Fill(2, 7), 0);  // the on/off list has two entries
  int v = -1;
  EXPECT_EQ(probe.Take(2, &v), 0);
  rows.SetValue(poly.GetFirstItem() + 2, 1);  // the user chooses: taken
  EXPECT_EQ(probe.Take(2, &v), 1);
  EXPECT_EQ(v, 1);
}

TEST_F(PropertyTest, CellHeadShowsFlagsAndLinks) {
  CRoProperties rows;
  CRoPropertyCellHead head;
  EXPECT_EQ(head.Add(&rows, PCS_BUTTON), 4);
  CRoDtbRecord record;
  record.GetDtbRecordPtr()->cellFlags = 16384;
  record.GetDtbRecordPtr()->cellNext = 12;
  record.GetDtbRecordPtr()->cellExAttr = 34;
  EXPECT_EQ(head.SetValue(record), 1);
  EXPECT_STREQ(rows.GetData(1)->GetValue(), "0x4000");
  EXPECT_STREQ(rows.GetData(2)->GetValue(), "12");
  EXPECT_STREQ(rows.GetData(3)->GetValue(), "34");
  EXPECT_EQ(rows.GetData(1)->GetStatus() & PCS_BUTTON, 0u);
  EXPECT_EQ(rows.GetData(2)->GetStatus() & PCS_BUTTON, PCS_BUTTON);
  EXPECT_EQ(head.GetValue(&record), 0);
}

TEST_F(PropertyTest, RecordHeadNamesTheLayerOrNone) {
  record_kinds::RecordKinds drawing;
  CRoProperties rows;
  CRoPropertyRecHead head;
  ASSERT_EQ(head.Add(&rows, 0), 1);
  CRoDtbRecord record = drawing.Get("line");
  EXPECT_EQ(head.SetValue(record), 1);
  const CString first = rows.GetData(0)->GetValue();
  record.SetLayNo(4000);
  EXPECT_EQ(head.SetValue(record), 1);
  EXPECT_STREQ(rows.GetData(0)->GetValue(), "Non Layer");
  EXPECT_STRNE(first.GetString(), "Non Layer");
  CRoDtbRecord loose;
  EXPECT_EQ(head.SetValue(loose), 0);
}

}  // namespace property_test
