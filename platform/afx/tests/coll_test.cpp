// Tests platform/afx/afxcoll.cpp, afxtempl.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxcoll.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "afx/afxtempl.h"

// Every member of these instantiations must compile (value, reference and
// text argument types).
template class CArray<DWORD, DWORD&>;
template class CList<CString, LPCTSTR>;
template class CMap<DWORD, DWORD, DWORD, DWORD>;
template class CMap<CString, const CString&, CString, const CString&>;
template class CTypedPtrArray<CPtrArray, int*>;

namespace coll_test {

// Runs f and reports whether it threw CInvalidArgException*.
bool ThrowsInvalidArg(const std::function<void()>& f) {
  try {
    f();
  } catch (CInvalidArgException* e) {
    e->Delete();
    return true;
  }
  return false;
}

std::vector<BYTE> Store(CObject& obj) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    obj.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

void Load(CObject& obj, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  obj.Serialize(ar);
}

template <class ARRAY>
std::vector<typename ARRAY::BASE_TYPE> Elements(const ARRAY& a) {
  return std::vector<typename ARRAY::BASE_TYPE>(a.GetData(), a.GetData() + a.GetSize());
}

// ---------------------------------------------------------------- CArray

struct GrowthStep {
  enum Op { kAdd, kSetSize, kFreeExtra } op;
  INT_PTR arg;
  INT_PTR growBy;
  INT_PTR size;
  INT_PTR alloc;
};

TEST(ArrayTest, GrowthFollowsTheClassLibraryRule) {
  using S = GrowthStep;
  const GrowthStep steps[] = {
      {S::kAdd, 0, -1, 1, 1},              // first allocation is exact
      {S::kAdd, 0, -1, 2, 5},              // grows by at least 4
      {S::kAdd, 0, -1, 3, 5},      {S::kAdd, 0, -1, 4, 5}, {S::kAdd, 0, -1, 5, 5},
      {S::kAdd, 0, -1, 6, 9},              // again by 4 (5 / 8 < 4)
      {S::kSetSize, 40, -1, 40, 40},       // a jump beyond the step is exact
      {S::kAdd, 0, -1, 41, 45},            // 40 / 8 = 5
      {S::kSetSize, 10, -1, 10, 45},       // shrinking keeps the buffer
      {S::kFreeExtra, 0, 0, 10, 10},
      {S::kSetSize, 0, -1, 0, 0},          // size 0 frees
      {S::kSetSize, 3, 10, 3, 10},         // first allocation takes the step
      {S::kSetSize, 11, -1, 11, 20},       // fixed step of 10
      {S::kSetSize, 0, 0, 0, 0},           // back to the default step
      {S::kSetSize, 10000, -1, 10000, 10000},
      {S::kAdd, 0, -1, 10001, 11024},      // capped at 1024
      {S::kSetSize, 11025, -1, 11025, 12048},
      {S::kSetSize, 20000, -1, 20000, 20000}};
  CArray<int> a;
  int n = 0;
  for (const GrowthStep& s : steps) {
    switch (s.op) {
      case S::kAdd: {
        const INT_PTR before = a.GetSize();
        EXPECT_EQ(a.Add(++n), before);
        break;
      }
      case S::kSetSize:
        a.SetSize(s.arg, s.growBy);
        break;
      case S::kFreeExtra:
        a.FreeExtra();
        break;
    }
    EXPECT_EQ(a.GetSize(), s.size) << "step to size " << s.size;
    EXPECT_EQ(a.GetAllocSize(), s.alloc) << "step to size " << s.size;
    EXPECT_EQ(a.GetUpperBound(), s.size - 1);
  }
}

TEST(ArrayTest, NewElementsAreZeroOrDefault) {
  struct Plain {
    int a;
    double b;
  };
  CArray<Plain> plain;
  plain.SetSize(3);
  plain[1].a = 7;
  plain[2].b = 1.5;
  plain.SetSize(1);
  plain.SetSize(3);  // regrown in place: zero again
  for (INT_PTR i = 0; i < 3; i++) {
    EXPECT_EQ(plain[i].a, 0);
    EXPECT_EQ(plain[i].b, 0.0);
  }

  CArray<CString, const CString&> strings;
  strings.SetSize(2);
  EXPECT_TRUE(strings[0].IsEmpty());
  // Growing moves class elements with their constructors: short and long texts survive.
  for (int i = 0; i < 200; i++) {
    CString s;
    s.Format("%d-%s", i, i % 2 ? "a fairly long text that needs its own heap buffer" : "x");
    strings.Add(s);
  }
  EXPECT_EQ(strings.GetSize(), 202);
  EXPECT_STREQ(strings[2 + 7], "7-a fairly long text that needs its own heap buffer");
  EXPECT_STREQ(strings[2 + 198], "198-x");
  strings.RemoveAt(0, 2);
  EXPECT_STREQ(strings[0], "0-x");
  strings.FreeExtra();
  EXPECT_EQ(strings.GetAllocSize(), 200);
  EXPECT_STREQ(strings[199], "199-a fairly long text that needs its own heap buffer");
}

TEST(ArrayTest, AddingAnElementOfTheArrayItselfWhileItGrows) {
  CArray<CString, const CString&> a;
  a.Add(CString("first element, long enough to live on the heap"));
  for (int i = 0; i < 50; i++) a.Add(a[0]);
  a.SetAtGrow(60, a[3]);
  a.InsertAt(0, a[10], 3);
  EXPECT_EQ(a.GetSize(), 64);
  for (INT_PTR i = 0; i < a.GetSize(); i++) {
    if (i >= 54 && i < 63) {
      EXPECT_TRUE(a[i].IsEmpty()) << i;  // the gap SetAtGrow left
    } else {
      EXPECT_STREQ(a[i], "first element, long enough to live on the heap") << i;
    }
  }
}

TEST(ArrayTest, InsertAndRemove) {
  CArray<int, int> a;
  for (int i = 0; i < 4; i++) a.Add(i);
  a.InsertAt(1, 9, 2);
  EXPECT_EQ(Elements(a), (std::vector<int>{0, 9, 9, 1, 2, 3}));
  a.InsertAt(8, 7);  // beyond the end: the gap is zero
  EXPECT_EQ(Elements(a), (std::vector<int>{0, 9, 9, 1, 2, 3, 0, 0, 7}));
  a.RemoveAt(1, 2);
  a.RemoveAt(a.GetUpperBound());
  EXPECT_EQ(Elements(a), (std::vector<int>{0, 1, 2, 3, 0, 0}));
  a.RemoveAt(4, 2);

  CArray<int, int> b;
  b.Add(-1);
  b.Add(-2);
  a.InsertAt(2, &b);
  EXPECT_EQ(Elements(a), (std::vector<int>{0, 1, -1, -2, 2, 3}));
  a.InsertAt(0, &a);  // itself
  EXPECT_EQ(a.GetSize(), 12);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[6], 0);
  EXPECT_EQ(a.Append(b), 12);
  EXPECT_EQ(a[13], -2);

  CArray<int, int> c;
  c.Copy(b);
  EXPECT_EQ(Elements(c), Elements(b));
  c.Copy(c);
  EXPECT_EQ(c.GetSize(), 2);
  c.RemoveAll();
  EXPECT_TRUE(c.IsEmpty());
  EXPECT_EQ(c.GetData(), nullptr);
}

TEST(ArrayTest, BadIndexThrowsInvalidArg) {
  CArray<int, int> a;
  a.Add(1);
  a.Add(2);
  const CArray<int, int>& ca = a;
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"GetAt(-1)", [&] { a.GetAt(-1); }},
      {"GetAt(size)", [&] { a.GetAt(2); }},
      {"const GetAt(size)", [&] { ca.GetAt(2); }},
      {"operator[](size)", [&] { a[2] = 0; }},
      {"const operator[](-1)", [&] { (void)ca[-1]; }},
      {"ElementAt(size)", [&] { a.ElementAt(2); }},
      {"SetAt(size)", [&] { a.SetAt(2, 0); }},
      {"SetAtGrow(-1)", [&] { a.SetAtGrow(-1, 0); }},
      {"InsertAt(-1)", [&] { a.InsertAt(-1, 0); }},
      {"InsertAt count 0", [&] { a.InsertAt(0, 0, 0); }},
      {"InsertAt null array", [&] { a.InsertAt(0, static_cast<CArray<int, int>*>(nullptr)); }},
      {"RemoveAt(-1)", [&] { a.RemoveAt(-1); }},
      {"RemoveAt past end", [&] { a.RemoveAt(1, 2); }},
      {"RemoveAt negative count", [&] { a.RemoveAt(0, -1); }},
      {"SetSize(-1)", [&] { a.SetSize(-1); }},
      {"Append(itself)", [&] { a.Append(a); }}};
  for (const auto& [name, f] : cases) EXPECT_TRUE(ThrowsInvalidArg(f)) << name;
  // Nothing was changed by the refused calls.
  EXPECT_EQ(Elements(a), (std::vector<int>{1, 2}));
  // RemoveAt of nothing at the end is allowed.
  EXPECT_FALSE(ThrowsInvalidArg([&] { a.RemoveAt(2, 0); }));
}

// ---------------------------------------------------------------- Serialize

TEST(ArraySerializeTest, DWordArrayBytesAndRoundTrip) {
  CDWordArray a;
  a.Add(1);
  a.Add(0xDEADBEEF);
  const std::vector<BYTE> bytes = Store(a);
  EXPECT_EQ(bytes, (std::vector<BYTE>{0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xEF, 0xBE, 0xAD, 0xDE}));
  CDWordArray b;
  b.Add(77);  // replaced by the load
  Load(b, bytes);
  EXPECT_EQ(Elements(b), Elements(a));
}

TEST(ArraySerializeTest, StringArrayBytesAndRoundTrip) {
  CStringArray a;
  a.Add("abc");
  a.Add(CString());
  a.Add("表示");
  a.Add(CString('z', 300));  // length above 254 takes the 0xFF + WORD prefix
  const std::vector<BYTE> bytes = Store(a);
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 12),
            (std::vector<BYTE>{0x04, 0x00, 0x03, 'a', 'b', 'c', 0x00, 0x04, 0x95, 0x5C, 0x8E, 0xA6}));
  CStringArray b;
  Load(b, bytes);
  ASSERT_EQ(b.GetSize(), 4);
  for (INT_PTR i = 0; i < 4; i++) EXPECT_EQ(b[i], a[i]) << i;
  // Text pointers, null among them, and an element of the array itself.
  b.Add(nullptr);
  b.SetAt(0, b[2].GetString());
  b.InsertAt(0, "head");
  EXPECT_EQ(b.GetSize(), 6);
  EXPECT_STREQ(b[0], "head");
  EXPECT_STREQ(b[1], "表示");
  EXPECT_TRUE(b[5].IsEmpty());
}

TEST(ArraySerializeTest, DoubleArrayIsRawBytes) {
  CArray<double, double> a;
  a.Add(1.0);
  a.Add(-0.5);
  a.Add(1e300);
  const std::vector<BYTE> bytes = Store(a);
  ASSERT_EQ(bytes.size(), 2u + 3 * 8);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 2, bytes.begin() + 10),
            (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  CArray<double, double> b;
  Load(b, bytes);
  EXPECT_EQ(Elements(b), Elements(a));
}

TEST(ArraySerializeTest, LargeArrayRoundTripsThroughTheLongCountForm) {
  CWordArray a;
  a.SetSize(70000);
  for (INT_PTR i = 0; i < a.GetSize(); i++) a[i] = static_cast<WORD>(i * 7);
  const std::vector<BYTE> bytes = Store(a);
  EXPECT_EQ(bytes.size(), 6u + 2 * 70000);
  CWordArray b;
  Load(b, bytes);
  EXPECT_EQ(Elements(b), Elements(a));
}

TEST(ArraySerializeTest, DamagedCountEndsInAnArchiveException) {
  // Count 0x7FFFFFFF with only two elements behind it.
  const std::vector<BYTE> bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 2, 0, 0, 0};
  CDWordArray a;
  int cause = -1;
  try {
    Load(a, bytes);
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  EXPECT_LE(a.GetAllocSize(), 1 << 20);

  CStringArray s;
  cause = -1;
  try {
    Load(s, std::vector<BYTE>{0x05, 0x00, 0x01, 'a'});
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(cause, CArchiveException::endOfFile);
}

TEST(ArraySerializeTest, ObjectArrayStoresObjectsWithTheirClasses) {
  CDWordArray first;
  first.Add(10);
  CStringArray second;
  second.Add("x");
  CObArray a;
  a.Add(&first);
  a.Add(nullptr);
  a.Add(&second);
  a.Add(&first);  // the same object again: a back reference
  CObArray b;
  Load(b, Store(a));
  ASSERT_EQ(b.GetSize(), 4);
  EXPECT_EQ(b[1], nullptr);
  ASSERT_TRUE(b[0]->IsKindOf(RUNTIME_CLASS(CDWordArray)));
  ASSERT_TRUE(b[2]->IsKindOf(RUNTIME_CLASS(CStringArray)));
  EXPECT_EQ(b[3], b[0]);
  EXPECT_EQ(static_cast<CDWordArray*>(b[0])->GetAt(0), 10u);
  EXPECT_STREQ(static_cast<CStringArray*>(b[2])->GetAt(0), "x");
  delete b[0];
  delete b[2];
}

TEST(ArraySerializeTest, PointerAndUIntArraysStoreNothing) {
  CPtrArray p;
  p.Add(&p);
  CUIntArray u;
  u.Add(5);
  EXPECT_TRUE(Store(p).empty());
  EXPECT_TRUE(Store(u).empty());
  EXPECT_FALSE(p.IsSerializable());
  EXPECT_TRUE(CDWordArray().IsSerializable());
  EXPECT_STREQ(RUNTIME_CLASS(CStringArray)->m_lpszClassName, "CStringArray");
  CObject* created = CRuntimeClass::CreateObject("CMapStringToOb");
  ASSERT_NE(created, nullptr);
  EXPECT_TRUE(created->IsKindOf(RUNTIME_CLASS(CMapStringToOb)));
  delete created;
}

// ---------------------------------------------------------------- Lists

std::vector<int> Forward(const CList<int, int>& l) {
  std::vector<int> out;
  for (POSITION pos = l.GetHeadPosition(); pos != nullptr;) out.push_back(l.GetNext(pos));
  return out;
}

std::vector<int> Backward(const CList<int, int>& l) {
  std::vector<int> out;
  for (POSITION pos = l.GetTailPosition(); pos != nullptr;) out.insert(out.begin(), l.GetPrev(pos));
  return out;
}

TEST(ListTest, InsertAndRemoveAroundPositions) {
  CList<int, int> l;
  const POSITION p1 = l.AddTail(1);
  const POSITION p2 = l.AddTail(2);
  const POSITION p3 = l.AddTail(3);
  l.InsertBefore(p2, 20);
  const POSITION pLast = l.InsertAfter(p3, 30);
  l.InsertBefore(p1, 10);  // new head
  l.InsertBefore(nullptr, 0);
  l.InsertAfter(nullptr, 40);
  EXPECT_EQ(Forward(l), (std::vector<int>{0, 10, 1, 20, 2, 3, 30, 40}));
  EXPECT_EQ(Backward(l), Forward(l));
  EXPECT_EQ(l.GetCount(), 8);

  l.RemoveAt(p2);
  l.RemoveAt(l.GetHeadPosition());
  l.RemoveAt(l.GetTailPosition());
  EXPECT_EQ(Forward(l), (std::vector<int>{10, 1, 20, 3, 30}));
  EXPECT_EQ(Backward(l), Forward(l));
  EXPECT_EQ(l.GetAt(pLast), 30);
  l.SetAt(p3, 33);
  EXPECT_EQ(l.GetTail(), 30);
  EXPECT_EQ(l.GetHead(), 10);

  EXPECT_EQ(l.RemoveHead(), 10);
  EXPECT_EQ(l.RemoveTail(), 30);
  EXPECT_EQ(Forward(l), (std::vector<int>{1, 20, 33}));
  EXPECT_EQ(l.FindIndex(2), p3);
  EXPECT_EQ(l.FindIndex(3), nullptr);
  EXPECT_EQ(l.FindIndex(-1), nullptr);
}

TEST(ListTest, FindAfterAPosition) {
  CList<CString, const CString&> l;
  l.AddTail("a");
  const POSITION b1 = l.AddTail("b");
  l.AddTail("c");
  const POSITION b2 = l.AddTail("b");
  EXPECT_EQ(l.Find("b"), b1);
  EXPECT_EQ(l.Find("b", b1), b2);
  EXPECT_EQ(l.Find("b", b2), nullptr);
  EXPECT_EQ(l.Find("z"), nullptr);

  CStringList names;
  names.AddTail("表");
  names.AddHead("x");
  EXPECT_NE(names.Find("表"), nullptr);
  EXPECT_STREQ(names.GetHead(), "x");
}

TEST(ListTest, AddingAListToItself) {
  CList<int, int> l;
  l.AddTail(1);
  l.AddTail(2);
  l.AddTail(&l);
  EXPECT_EQ(Forward(l), (std::vector<int>{1, 2, 1, 2}));
  l.AddHead(&l);
  EXPECT_EQ(Forward(l), (std::vector<int>{1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST(ListTest, EmptiedListReusesAndReleasesItsNodes) {
  CList<CString, const CString&> l(3);
  for (int round = 0; round < 3; round++) {
    for (int i = 0; i < 10; i++) l.AddTail(CString('q', 40 + i));
    while (!l.IsEmpty()) l.RemoveHead();
  }
  EXPECT_EQ(l.GetCount(), 0);
  EXPECT_EQ(l.GetHeadPosition(), nullptr);
  EXPECT_EQ(l.GetTailPosition(), nullptr);
}

TEST(ListTest, EmptyListAndNullPositionThrow) {
  CList<int, int> l;
  POSITION none = nullptr;
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.GetHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.GetTail(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.RemoveHead(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.RemoveTail(); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.GetNext(none); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.RemoveAt(nullptr); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { l.AddTail(static_cast<CList<int, int>*>(nullptr)); }));
}

TEST(ListTest, SerializeRoundTrip) {
  CList<int, int> l;
  for (int i : {5, -3, 7}) l.AddTail(i);
  const std::vector<BYTE> bytes = Store(l);
  EXPECT_EQ(bytes, (std::vector<BYTE>{3, 0, 5, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0}));
  CList<int, int> back;
  Load(back, bytes);
  EXPECT_EQ(Forward(back), Forward(l));

  CDWordArray obj;
  obj.Add(3);
  CObList objects;
  objects.AddTail(&obj);
  objects.AddTail(static_cast<CObject*>(nullptr));
  CObList objectsBack;
  Load(objectsBack, Store(objects));
  ASSERT_EQ(objectsBack.GetCount(), 2);
  CObject* first = objectsBack.GetHead();
  EXPECT_TRUE(first->IsKindOf(RUNTIME_CLASS(CDWordArray)));
  EXPECT_EQ(objectsBack.GetTail(), nullptr);
  delete first;
}

// ---------------------------------------------------------------- Maps

template <class MAP, class KEY, class VALUE>
std::vector<KEY> KeysInOrder(const MAP& m) {
  std::vector<KEY> keys;
  POSITION pos = m.GetStartPosition();
  while (pos != nullptr) {
    KEY k{};
    VALUE v{};
    m.GetNextAssoc(pos, k, v);
    keys.push_back(k);
  }
  return keys;
}

TEST(MapTest, IntegerKeysIterateInBucketOrder) {
  const int keys[] = {1, 2, 17, 18, 34, 100, -1, 0x7FFFFFFF, 5, 127773, 42, 3};
  CMap<int, int, int, int> m;
  for (int k : keys) m[k] = k / 2;
  m.SetAt(18, 9);  // an existing key keeps its place
  EXPECT_EQ(m.GetHashTableSize(), 17u);
  EXPECT_EQ(m.GetCount(), 12);
  // Buckets 0..16 of HashKey(k) % 17, each chain newest first.
  EXPECT_EQ((KeysInOrder<CMap<int, int, int, int>, int, int>(m)),
            (std::vector<int>{0x7FFFFFFF, 34, 17, 42, 5, 2, 127773, 18, 1, 100, -1, 3}));

  // The pair walk sees the same order.
  std::vector<int> pairOrder;
  for (const auto* p = m.PGetFirstAssoc(); p != nullptr; p = m.PGetNextAssoc(p)) {
    EXPECT_EQ(p->value, p->key / 2);
    pairOrder.push_back(p->key);
  }
  EXPECT_EQ(pairOrder, (KeysInOrder<CMap<int, int, int, int>, int, int>(m)));

  CMap<int, int, int, int> seven;
  seven.InitHashTable(7);
  for (int k : keys) seven[k] = k;
  EXPECT_EQ((KeysInOrder<CMap<int, int, int, int>, int, int>(seven)),
            (std::vector<int>{3, 42, 127773, 5, 0x7FFFFFFF, 100, 34, 18, 17, 2, 1, -1}));
}

TEST(MapTest, StringKeysIterateInBucketOrder) {
  const char* keys[] = {"Layer", "Pen", "Color", "表示", "a", "b", "ab", "ba", "Pen2", "線種"};
  const std::vector<CString> expected = {"線種", "ab", "表示", "Pen", "Layer", "Pen2", "a", "b", "ba", "Color"};

  CMap<CString, LPCTSTR, int, int> m;
  CMapStringToPtr named;
  CMapStringToString texts;
  for (int i = 0; i < 10; i++) {
    m[keys[i]] = i;
    named.SetAt(keys[i], &m);
    texts.SetAt(keys[i], keys[i]);
  }
  EXPECT_EQ((KeysInOrder<CMap<CString, LPCTSTR, int, int>, CString, int>(m)), expected);
  EXPECT_EQ((KeysInOrder<CMapStringToPtr, CString, void*>(named)), expected);
  EXPECT_EQ((KeysInOrder<CMapStringToString, CString, CString>(texts)), expected);

  int value = -1;
  EXPECT_TRUE(m.Lookup("表示", value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(m.Lookup("表", value));
  CString text;
  EXPECT_TRUE(texts.Lookup("線種", text));
  EXPECT_STREQ(text, "線種");
  void* pv = nullptr;
  EXPECT_TRUE(ThrowsInvalidArg([&] { named.Lookup(nullptr, pv); }));
}

TEST(MapTest, WordKeysOfTheNamedMapsUseTheShiftedIdentity) {
  CMapWordToPtr m;
  for (WORD k : {0, 16, 32, 1, 17, 300, 272, 15, 65535}) m.SetAt(k, nullptr);
  EXPECT_EQ((KeysInOrder<CMapWordToPtr, WORD, void*>(m)), (std::vector<WORD>{15, 272, 1, 0, 300, 17, 16, 32, 65535}));
}

TEST(MapTest, RemoveRehashAndEmpty) {
  CMap<int, int, CString, LPCTSTR> m;
  for (int i = 0; i < 100; i++) {
    CString s;
    s.Format("value %d", i);
    m.SetAt(i, s);
  }
  // Remove while iterating: the position already points past the removed one.
  POSITION pos = m.GetStartPosition();
  while (pos != nullptr) {
    int k;
    CString v;
    m.GetNextAssoc(pos, k, v);
    if (k % 2) {
      EXPECT_TRUE(m.RemoveKey(k));
    }
  }
  EXPECT_EQ(m.GetCount(), 50);
  EXPECT_FALSE(m.RemoveKey(1));

  // A new table size keeps every association.
  m.InitHashTable(101);
  EXPECT_EQ(m.GetHashTableSize(), 101u);
  EXPECT_EQ(m.GetCount(), 50);
  for (int i = 0; i < 100; i += 2) {
    const auto* p = m.PLookup(i);
    ASSERT_NE(p, nullptr) << i;
    CString s;
    s.Format("value %d", i);
    EXPECT_EQ(p->value, s);
  }
  EXPECT_TRUE(ThrowsInvalidArg([&] { m.InitHashTable(0); }));

  for (int i = 0; i < 100; i += 2) EXPECT_TRUE(m.RemoveKey(i));
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetStartPosition(), nullptr);
  EXPECT_EQ(m.PGetFirstAssoc(), nullptr);
  // The table size survives emptying.
  EXPECT_EQ(m.GetHashTableSize(), 101u);
  m[7] = "seven";
  EXPECT_STREQ(m[7], "seven");
  // operator[] adds an empty value for a new key.
  EXPECT_TRUE(m[8].IsEmpty());
  EXPECT_EQ(m.GetCount(), 2);
  POSITION bad = nullptr;
  int k;
  CString v;
  EXPECT_TRUE(ThrowsInvalidArg([&] { m.GetNextAssoc(bad, k, v); }));
}

TEST(MapTest, SerializeRoundTrip) {
  CMapStringToString texts;
  texts.SetAt("key", "value");
  texts.SetAt("表示", "する");
  CMapStringToString textsBack;
  Load(textsBack, Store(texts));
  ASSERT_EQ(textsBack.GetCount(), 2);
  CString v;
  EXPECT_TRUE(textsBack.Lookup("表示", v));
  EXPECT_STREQ(v, "する");

  CMap<int, int, double, double> numbers;
  numbers[1] = 0.25;
  numbers[-7] = 1e10;
  const std::vector<BYTE> bytes = Store(numbers);
  EXPECT_EQ(bytes.size(), 2u + 2 * (4 + 8));
  CMap<int, int, double, double> numbersBack;
  Load(numbersBack, bytes);
  double d = 0;
  EXPECT_TRUE(numbersBack.Lookup(-7, d));
  EXPECT_EQ(d, 1e10);

  // Groups of message texts, as owned string arrays under names.
  CTypedPtrMap<CMapStringToOb, CString, CStringArray*> groups;
  CStringArray* group = new CStringArray;
  group->Add("first");
  groups.SetAt("group", group);
  CTypedPtrMap<CMapStringToOb, CString, CStringArray*> groupsBack;
  Load(groupsBack, Store(groups));
  CStringArray* loaded = nullptr;
  ASSERT_TRUE(groupsBack.Lookup("group", loaded));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(loaded->GetAt(0), "first");
  delete loaded;
  delete group;

  CMapWordToOb words;
  CDWordArray payload;
  words.SetAt(513, &payload);
  const std::vector<BYTE> wordBytes = Store(words);
  ASSERT_GE(wordBytes.size(), 4u);
  EXPECT_EQ(std::vector<BYTE>(wordBytes.begin(), wordBytes.begin() + 4), (std::vector<BYTE>{1, 0, 0x01, 0x02}));
  CMapWordToOb wordsBack;
  Load(wordsBack, wordBytes);
  CObject* ob = nullptr;
  ASSERT_TRUE(wordsBack.Lookup(513, ob));
  EXPECT_TRUE(ob->IsKindOf(RUNTIME_CLASS(CDWordArray)));
  delete ob;
}

// ---------------------------------------------------------------- Typed wrappers

TEST(TypedPtrTest, ArrayListAndMapGiveTypedPointers) {
  CDWordArray x, y;
  x.Add(1);
  y.Add(2);

  CTypedPtrArray<CObArray, CDWordArray*> arr;
  arr.Add(&x);
  arr.InsertAt(0, &y);
  CDWordArray* first = arr[0];
  EXPECT_EQ(first, &y);
  arr[1] = &y;
  EXPECT_EQ(arr.GetAt(1), &y);
  EXPECT_EQ(arr.GetData()[0], &y);

  CTypedPtrList<CObList, CDWordArray*> list;
  list.AddTail(&x);
  list.AddHead(&y);
  POSITION pos = list.GetHeadPosition();
  CDWordArray* a = list.GetNext(pos);
  CDWordArray* b = list.GetNext(pos);
  EXPECT_EQ(a->GetAt(0), 2u);
  EXPECT_EQ(b->GetAt(0), 1u);
  EXPECT_EQ(list.Find(&x), list.GetTailPosition());
  EXPECT_EQ(list.RemoveHead(), &y);

  CTypedPtrMap<CMapWordToPtr, WORD, CDWordArray*> map;
  map[4] = &x;
  map.SetAt(5, &y);
  CDWordArray* found = nullptr;
  EXPECT_TRUE(map.Lookup(5, found));
  EXPECT_EQ(found, &y);
  EXPECT_FALSE(map.Lookup(6, found));
  EXPECT_EQ(found, &y);  // untouched
  POSITION mpos = map.GetStartPosition();
  WORD key = 0;
  CDWordArray* value = nullptr;
  map.GetNextAssoc(mpos, key, value);
  // Both keys share bucket 0 (4 >> 4 == 5 >> 4); the newer one heads the chain.
  EXPECT_EQ(key, 5);
  EXPECT_EQ(value, &y);
  EXPECT_TRUE(map.RemoveKey(4));
}

}  // namespace coll_test
