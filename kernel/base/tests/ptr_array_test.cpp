// Tests kernel/base/RoPtrArray.h.
#include <gtest/gtest.h>

#include "afx/afxexcept.h"
#include "afx/afxobject.h"
#include "base/RoPtrArray.h"

namespace ptr_array_test {

int g_alive = 0;

class Item : public CObject {
 public:
  explicit Item(int v = 0) : value(v) { ++g_alive; }
  ~Item() override { --g_alive; }
  int value;
};

using Table = CRoPtrArray<Item*, int>;

// The owners' procedure of adding an element.
int AddItem(Table& t, Item* p, int key = -1) {
  if (key < 0 && !t.GetNewKey(&key)) return -1;
  if (t.GetIndexOfKey(key) >= 0) return -1;
  t.m_mapKey.SetAt(key, p);
  t.Add(p);
  return key;
}

class PtrArrayTest : public ::testing::Test {
 protected:
  void SetUp() override { g_alive = 0; }
  void TearDown() override {
    table_.m_bAutoDelete = 1;
    table_.RemoveAll();
    EXPECT_EQ(g_alive, 0);
  }
  Table table_;
};

TEST_F(PtrArrayTest, KeysAreHandedOutInOrderAndReusedAfterRemoval) {
  EXPECT_EQ(AddItem(table_, new Item(0)), 0);
  EXPECT_EQ(AddItem(table_, new Item(1)), 1);
  EXPECT_EQ(AddItem(table_, new Item(2)), 2);
  table_.m_bAutoDelete = 1;
  table_.RemoveAt(table_.GetIndexOfKey(1));
  EXPECT_EQ(g_alive, 2);
  EXPECT_EQ(table_.LookupKey(1), nullptr);
  EXPECT_EQ(table_.GetIndexOfKey(2), 1);
  EXPECT_EQ(AddItem(table_, new Item(9)), 1);
  EXPECT_EQ(table_.LookupKey(1)->value, 9);
  EXPECT_EQ(table_.GetIndexOfKey(1), 2);
  table_.RemoveAt(-1);
  table_.RemoveAt(99);
  EXPECT_EQ(table_.GetSize(), 3);
}

TEST_F(PtrArrayTest, ReAddedRememberedKeyMakesTheNextKeyTheLowestFree) {
  for (int i = 0; i < 5; ++i) AddItem(table_, new Item(i));
  Item* two = table_.LookupKey(2);
  table_.RemoveAt(table_.GetIndexOfKey(2));
  EXPECT_EQ(AddItem(table_, two, 2), 2);
  EXPECT_EQ(AddItem(table_, new Item(5)), 5);
  EXPECT_EQ(table_.m_nNextKey, 6);
}

TEST_F(PtrArrayTest, KeyInUseIsRefusedAndAFreeHighKeyAppends) {
  for (int i = 0; i < 3; ++i) AddItem(table_, new Item(i));
  Item* extra = new Item(40);
  EXPECT_EQ(AddItem(table_, extra, 1), -1);
  EXPECT_EQ(AddItem(table_, extra, 40), 40);
  EXPECT_EQ(table_.GetIndexOfKey(40), 3);
  EXPECT_EQ(table_.GetIndexOfKey(7), -1);
}

TEST_F(PtrArrayTest, LowestFreeKeyWrapsToTheFreeKeyBelow) {
  for (int i = 0; i < 4; ++i) AddItem(table_, new Item(i));
  table_.m_bAutoDelete = 1;
  table_.RemoveAt(table_.GetIndexOfKey(0));
  table_.m_nNextKey = 3;  // in use
  int key = -1;
  EXPECT_EQ(table_.GetLowestFreeKey(&key), 1);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(table_.m_nNextKey, 4);
}

TEST_F(PtrArrayTest, MoveShiftsTheElementsBetweenAndClampsTheTarget) {
  for (int i = 0; i < 5; ++i) AddItem(table_, new Item(i));
  auto order = [&] {
    std::string s;
    for (INT_PTR i = 0; i < table_.GetSize(); ++i) s += static_cast<char>('0' + table_[i]->value);
    return s;
  };
  EXPECT_EQ(table_.Move(3, 0), 1);
  EXPECT_EQ(order(), "30124");
  EXPECT_EQ(table_.Move(0, 99), 1);
  EXPECT_EQ(order(), "01243");
  EXPECT_EQ(table_.GetIndexOfKey(3), 4);  // the key follows its element
  try {
    table_.Move(5, 0);
    ADD_FAILURE() << "no exception";
  } catch (CInvalidArgException* e) {
    e->Delete();
  }
  table_.Add(nullptr);
  EXPECT_EQ(table_.Move(5, 0), 0);
}

TEST_F(PtrArrayTest, RemoveAllDeletesOnlyOwnedElements) {
  Item* a = new Item(1);
  Item* b = new Item(2);
  AddItem(table_, a);
  AddItem(table_, b);
  table_.RemoveAll();
  EXPECT_EQ(g_alive, 2);
  EXPECT_EQ(table_.GetSize(), 0);
  EXPECT_EQ(table_.LookupKey(0), nullptr);
  EXPECT_EQ(table_.m_nNextKey, 0);
  delete a;
  delete b;
}

TEST_F(PtrArrayTest, NoNewKeyWhenAllAreUsed) {
  Item* shared = new Item;
  table_.m_mapKey.InitHashTable(65537);  // the default 17 buckets make this fill slow
  for (int k = 0; k <= 65535; ++k) ASSERT_EQ(AddItem(table_, shared), k);
  int key = 7;
  EXPECT_EQ(table_.GetNewKey(&key), 0);
  EXPECT_EQ(table_.m_nNextKey, -1);
  EXPECT_EQ(AddItem(table_, shared), -1);
  table_.RemoveAll();
  delete shared;
}

}  // namespace ptr_array_test
