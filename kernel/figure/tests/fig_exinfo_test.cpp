// Tests kernel/figure/RoFigIntExDataRec.cpp.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "figure/RoExtraData.h"
#include "figure/RoFigIntExDataRec.h"

namespace fig_exinfo_test {

using Bytes = std::vector<uint8_t>;

struct Out {
  Bytes b;
  Out& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Out& str(const std::string& s) {
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  template <class T>
  Out& val(T v) {
    uint8_t x[8] = {};
    std::memcpy(x, &v, sizeof v);
    b.insert(b.end(), x, x + 8);
    return *this;
  }
};

Bytes Store(CObject& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  const size_t n = static_cast<size_t>(file.GetLength());
  BYTE* p = file.Detach();
  Bytes out(p, p + n);
  free(p);
  return out;
}

// The archive cause of loading, 0 when nothing was thrown.
int LoadCause(CObject& obj, Bytes bytes) {
  try {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()), 0);
    CArchive ar(&file, CArchive::load);
    obj.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
  return 0;
}

Out ListHead(uint32_t count) {
  Out o;
  o.str("@CRoFigIntExDataRecCtrl@").u32(1).u32(count);
  return o;
}

// ------------------------------------------------------------ records

TEST(FigExInfoRecord, ValuesByType) {
  struct Case {
    const char* what;
    CRoFigIntExDataRec rec;
    int type;
    int asInt;
    double asDouble;
    const char* string;
  };
  const Case cases[] = {
      {"none", CRoFigIntExDataRec(), -1, 0, 0.0, nullptr},
      {"string", CRoFigIntExDataRec("k", "12"), 0, 0, 0.0, "12"},
      {"byte", CRoFigIntExDataRec("k", static_cast<unsigned char>(200)), 1, 200, 200.0, nullptr},
      {"short", CRoFigIntExDataRec("k", static_cast<short>(-5)), 2, -5, -5.0, nullptr},
      {"int", CRoFigIntExDataRec("k", INT_MIN), 4, INT_MIN, double(INT_MIN), nullptr},
      {"float", CRoFigIntExDataRec("k", 1.5f), 5, 1, 1.5, nullptr},
      {"double", CRoFigIntExDataRec("k", -2.7), 8, -2, -2.7, nullptr},
      {"double beyond int", CRoFigIntExDataRec("k", 1e300), 8, INT_MAX, 1e300, nullptr},
      {"NaN", CRoFigIntExDataRec("k", std::nan("")), 8, 0, std::nan(""), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CRoFigIntExDataRec& r = c.rec;
    EXPECT_EQ(r.GetType(), c.type);
    EXPECT_EQ(r.GetInt(), c.asInt);
    if (std::isnan(c.asDouble)) {
      EXPECT_TRUE(std::isnan(r.GetDouble()));
      EXPECT_TRUE(std::isnan(r.GetFloat()));
    } else {
      EXPECT_EQ(r.GetDouble(), c.asDouble);
      EXPECT_EQ(r.GetFloat(), static_cast<float>(c.asDouble));
    }
    if (c.string != nullptr)
      EXPECT_STREQ(r.GetString(), c.string);
    else
      EXPECT_EQ(r.GetString(), nullptr);

    // Only the exact type copies its value out.
    unsigned char b = 7;
    short s = 7;
    int i = 7;
    float f = 7;
    double d = 7;
    EXPECT_EQ(r.GetValue(&b), c.type == 1);
    EXPECT_EQ(r.GetValue(&s), c.type == 2);
    EXPECT_EQ(r.GetValue(&i), c.type == 4);
    EXPECT_EQ(r.GetValue(&f), c.type == 5);
    EXPECT_EQ(r.GetValue(&d), c.type == 8);
    EXPECT_EQ(b, c.type == 1 ? 200 : 7);
    if (!std::isnan(c.asDouble)) {
      EXPECT_EQ(d, c.type == 8 ? c.asDouble : 7.0);
    }
  }
}

TEST(FigExInfoRecord, ShortValueBytesFailWithCause5) {
  CRoFigIntExDataRec r;
  Bytes b = Out().str("k").u32(4).b;
  b.insert(b.end(), {1, 2, 3});
  EXPECT_EQ(LoadCause(r, b), 5);
}

// ------------------------------------------------------------ list

CRoFigIntExDataRecCtrl SampleList() {
  CRoFigIntExDataRecCtrl l;
  l.Add("title", "図面");
  l.Add("b", static_cast<unsigned char>(3));
  l.Add("s", static_cast<short>(-2));
  l.Add("i", 70000);
  l.Add("f", 0.25f);
  l.Add("d", 2.5);
  CRoFigIntExDataRec none;
  none.SetKey("n");
  l.Add(none);
  return l;
}

Bytes SampleStored() {
  Out o = ListHead(7);
  o.str("title").u32(0).str("図面");
  o.str("b").u32(1).val(static_cast<uint8_t>(3));
  o.str("s").u32(2).val(static_cast<int16_t>(-2));
  o.str("i").u32(4).val(int32_t(70000));
  o.str("f").u32(5).val(0.25f);
  o.str("d").u32(8).val(2.5);
  o.str("n").u32(0xFFFFFFFFu).val(uint64_t(0));
  return o.b;
}

TEST(FigExInfoList, StoredFormGoldenAndRoundTrip) {
  CRoFigIntExDataRecCtrl l = SampleList();
  const Bytes stored = Store(l);
  EXPECT_EQ(stored, SampleStored());
  EXPECT_EQ(l.GetStockSize(), stored.size());
  CRoFigIntExDataRecCtrl empty;
  EXPECT_EQ(empty.GetStockSize(), Store(empty).size());

  CRoFigIntExDataRecCtrl back;
  back.Add("stale", 1);
  ASSERT_EQ(LoadCause(back, stored), 0);
  ASSERT_EQ(back.GetSize(), 7);
  EXPECT_EQ(back.GetIndex("stale"), -1);
  EXPECT_STREQ(back.GetString("title"), "図面");
  EXPECT_EQ(back.GetInt("i"), 70000);
  EXPECT_EQ(back.GetFloat("f"), 0.25f);
  EXPECT_EQ(back.GetDouble("d"), 2.5);
  EXPECT_EQ(back.GetExDataRec("n")->GetType(), -1);
  EXPECT_EQ(Store(back), stored);
}

TEST(FigExInfoList, KeyedOperations) {
  CRoFigIntExDataRecCtrl l;
  EXPECT_EQ(l.Add("Name", 1), 0);
  EXPECT_EQ(l.Add("Name", 2), -1);
  EXPECT_EQ(l.Add("", 2), -1);
  EXPECT_EQ(l.Set(CRoFigIntExDataRec("Name", 4.5)), 1);
  EXPECT_EQ(l.GetExDataRec("Name")->GetType(), 8);
  EXPECT_EQ(l.GetDouble("Name"), 4.5);
  EXPECT_EQ(l.Set(CRoFigIntExDataRec("Other", "x")), 1);
  EXPECT_EQ(l.Set(CRoFigIntExDataRec("", "x")), -1);
  EXPECT_EQ(l.GetSize(), 2);

  // Insert: empty key, present key, negative index, past the end, before.
  EXPECT_EQ(l.Insert(0, CRoFigIntExDataRec("", 1)), -1);
  EXPECT_EQ(l.Insert(0, CRoFigIntExDataRec("Name", 1)), 0);
  EXPECT_EQ(l.Insert(-1, CRoFigIntExDataRec("Name", 1)), 0);
  EXPECT_EQ(l.Insert(-1, CRoFigIntExDataRec("Tail", 1)), 1);
  EXPECT_EQ(l.Insert(99, CRoFigIntExDataRec("Far", 1)), 1);
  EXPECT_EQ(l.Insert(0, CRoFigIntExDataRec("First", 1)), 1);
  const char* order[] = {"First", "Name", "Other", "Tail", "Far"};
  ASSERT_EQ(l.GetSize(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(l.GetAt(i)->GetKey(), order[i]);
  EXPECT_EQ(l.GetAt(5), nullptr);
  EXPECT_EQ(l.GetAt(-1), nullptr);

  // Keyed setters change type and value in place or append.
  l.SetString("Name", "text");
  EXPECT_STREQ(l.GetString("Name"), "text");
  EXPECT_EQ(l.GetInt("Name"), 0);
  l.SetValue("Other", 2.0f);
  EXPECT_EQ(l.GetExDataRec("Other")->GetType(), 5);
  EXPECT_EQ(l.GetString("Other"), nullptr);
  l.SetValue("New", 9);
  l.SetValue("", 9);
  EXPECT_EQ(l.GetIndex("New"), 5);
  EXPECT_EQ(l.GetSize(), 6);
  EXPECT_EQ(l.GetInt("missing"), 0);
  EXPECT_EQ(l.GetIndex(""), -1);

  CRoFigIntExDataRecCtrl copy(l);
  EXPECT_EQ(l.Remove(6), 0);
  EXPECT_EQ(l.Remove(0), 1);
  EXPECT_EQ(l.GetIndex("Name"), 0);
  EXPECT_EQ(l.Remove(-1), 1);
  EXPECT_EQ(l.GetSize(), 0);
  ASSERT_EQ(copy.GetSize(), 6);
  EXPECT_NE(copy.GetAt(0), nullptr);
  l = copy;
  EXPECT_EQ(l.GetSize(), 6);
  EXPECT_NE(l.GetAt(0), copy.GetAt(0));
}

TEST(FigExInfoList, FileWithDoubledKeyKeepsBoth) {
  Out o = ListHead(2);
  o.str("K").u32(4).val(int32_t(1));
  o.str("K").u32(4).val(int32_t(2));
  CRoFigIntExDataRecCtrl l;
  ASSERT_EQ(LoadCause(l, o.b), 0);
  EXPECT_EQ(l.GetSize(), 2);
  EXPECT_EQ(l.GetIndex("K"), 0);
  EXPECT_EQ(l.GetInt("K"), 1);
}

TEST(FigExInfoList, DamagedInput) {
  struct Case {
    const char* what;
    Bytes stored;
    int cause;  // 0: read, leaving the list empty
  };
  Bytes truncatedValue = ListHead(1).str("K").u32(8).b;
  truncatedValue.insert(truncatedValue.end(), {1, 2, 3, 4});
  const Case cases[] = {
      {"wrong tag", Out().str("@CRoFigIntExDataRec@").u32(1).u32(0).b, 5},
      {"version 2", Out().str("@CRoFigIntExDataRecCtrl@").u32(2).u32(0).b, 7},
      {"no version", Out().str("@CRoFigIntExDataRecCtrl@").b, 3},
      {"no count", Out().str("@CRoFigIntExDataRecCtrl@").u32(1).b, 0},
      {"count beyond the data", ListHead(0x7FFFFFFF).str("K").u32(4).val(int32_t(1)).b, 0},
      {"value short", truncatedValue, 0},
      {"string beyond the data", ListHead(1).str("K").u32(0).u32(0xFFFFFFFFu).b, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoFigIntExDataRecCtrl l = SampleList();
    EXPECT_EQ(LoadCause(l, c.stored), c.cause);
    if (c.cause == 0) {
      EXPECT_EQ(l.GetSize(), 0);
    } else {
      EXPECT_EQ(l.GetSize(), 7);  // the head failed before anything changed
    }
  }
}

// ------------------------------------------------------------ the extra data block

const char kBlock[] = "CRoFigInt::ExInfo";

TEST(FigExInfoBlock, SaveWritesExactlyTheStockSize) {
  CRoExtraDataCtrl table;
  CRoFigIntExDataRecCtrl l;
  l.Add("Title", "A");
  ASSERT_EQ(l.SaveExtraDataTo(&table), 1);
  CRoExtraData* p = table.GetData(kBlock);
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsNoSave());
  EXPECT_EQ(p->GetSize(), l.GetStockSize());
  const BYTE* q = static_cast<const BYTE*>(p->GetBasePtr());
  EXPECT_TRUE(Bytes(q, q + p->GetSize()) == Store(l));
}

TEST(FigExInfoBlock, DrawingRoundTrips) {
  // Saved with records, the table is written and read back as a drawing would.
  CRoExtraDataCtrl table;
  CRoFigIntExDataRecCtrl l = SampleList();
  ASSERT_EQ(l.SaveExtraDataTo(&table), 1);
  const Bytes file1 = Store(table);

  CRoExtraDataCtrl table2;
  ASSERT_EQ(LoadCause(table2, file1), 0);
  CRoFigIntExDataRecCtrl loaded;
  ASSERT_EQ(loaded.LoadExtraDataFrom(&table2), 1);
  EXPECT_EQ(Store(loaded), SampleStored());

  // All records removed: the block is kept from the file but not saved.
  loaded.Remove(-1);
  ASSERT_EQ(loaded.SaveExtraDataTo(&table2), 1);
  EXPECT_TRUE(table2.GetData(kBlock)->IsNoSave());
  const Bytes file2 = Store(table2);
  EXPECT_EQ(file2, Out().str("@ExtraDataCtrl@").u32(1).u32(0).b);

  CRoExtraDataCtrl table3;
  ASSERT_EQ(LoadCause(table3, file2), 0);
  CRoFigIntExDataRecCtrl again;
  again.Add("keep", 1);
  EXPECT_EQ(again.LoadExtraDataFrom(&table3), 1);  // block made with no-save: skipped
  EXPECT_EQ(again.GetSize(), 1);
  ASSERT_NE(table3.GetData(kBlock), nullptr);
  EXPECT_TRUE(table3.GetData(kBlock)->IsNoSave());
}

TEST(FigExInfoBlock, SaveWithoutRecordsCreatesNoBlock) {
  CRoExtraDataCtrl table;
  CRoFigIntExDataRecCtrl l;
  EXPECT_EQ(l.SaveExtraDataTo(&table), 1);
  EXPECT_EQ(table.GetSize(), 0);
  EXPECT_EQ(l.SaveExtraDataTo(nullptr), 1);
}

TEST(FigExInfoBlock, WithoutTableOrFigure) {
  CRoFigIntExDataRecCtrl l;
  l.Add("k", 1);
  EXPECT_EQ(l.SaveExtraDataTo(nullptr), 0);
  EXPECT_EQ(l.LoadExtraDataFrom(nullptr), 0);
  EXPECT_EQ(CRoFigIntExDataRecCtrl::GetExtraData(nullptr), nullptr);
  // A table without a figure reaches no figure's extra data.
  CRoExtraDataCtrl table;
  EXPECT_EQ(l.SaveExtraData(&table), 0);
  EXPECT_EQ(l.LoadExtraData(&table), 0);
  EXPECT_EQ(l.SaveExtraData(static_cast<CRoFigEntity*>(nullptr)), 0);
}

TEST(FigExInfoBlock, DamagedBlockContent) {
  struct Case {
    const char* what;
    Bytes content;
    int cause;  // 0: loads, leaving the list empty
  };
  const Case cases[] = {
      {"wrong tag", Out().str("@ExtraData@").u32(1).u32(0).b, 5},
      {"wrong version", Out().str("@CRoFigIntExDataRecCtrl@").u32(0).u32(0).b, 7},
      {"empty block", {}, 3},
      {"count beyond the block", ListHead(3).str("K").u32(4).val(int32_t(1)).b, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoExtraDataCtrl table;
    CRoExtraData* p = table.GetDataEx(kBlock);
    ASSERT_EQ(p->SetSize(static_cast<DWORD>(c.content.size())), 1);
    if (!c.content.empty()) std::memcpy(p->GetBasePtr(), c.content.data(), c.content.size());
    CRoFigIntExDataRecCtrl l;
    l.Add("old", 1);
    int cause = 0;
    try {
      EXPECT_EQ(l.LoadExtraDataFrom(&table), 1);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      if (c.cause != 3) {
        EXPECT_EQ(e->m_strFileName, "CRoFigIntExDataRecCtrl");
      }
      e->Delete();
    }
    EXPECT_EQ(cause, c.cause);
    EXPECT_EQ(l.GetSize(), c.cause == 0 ? 0 : 1);
  }
}

}  // namespace fig_exinfo_test
