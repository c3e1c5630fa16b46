// Tests kernel/elements/RoElemArray.cpp.
// Element chain: slot layout of polylines, slot editing, removal, and the
// stored form written, read back and refused when damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include "afx/afxarchive.h"
#include "afx/afxexcept.h"
#include "afx/afxfile.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "AfxThrows.h"

namespace elem_array_test {

std::vector<DPoint> Points(int n) {
  std::vector<DPoint> p;
  for (int i = 0; i < n; ++i) p.push_back(DPoint{i * 1.0, i * 10.0 + 0.5});
  return p;
}

// Kinds of all slots, in order.
std::vector<int> Kinds(const CRoElemArray& a) {
  std::vector<int> k;
  for (int i = 0; i < a.GetCount(); ++i) {
    DtElem dt;
    k.push_back(a.GetElem(i, &dt));
  }
  return k;
}

std::vector<LONG> Params(const CRoElemArray& a) {
  std::vector<LONG> p;
  for (int i = 0; i < a.GetCount(); ++i) {
    DtElem dt;
    LONG v = -99;
    a.GetElem(i, &dt, &v);
    p.push_back(v);
  }
  return p;
}

double StartX(const CRoElemArray& a, int i) {
  DtElem dt;
  a.GetElem(i, &dt);
  return dt.line.start.x;
}

std::string Stored(CRoElemArray& a) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    a.Serialize(ar);
    ar.Close();
  }
  const ULONGLONG n = file.GetLength();
  std::string bytes(static_cast<size_t>(n), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(n));
  return bytes;
}

// Reads the bytes into a; the archive exception's cause, or -1.
int Load(CRoElemArray& a, const std::string& bytes, std::string* name = nullptr) {
  CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  try {
    a.Serialize(ar);
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    if (name) *name = e->m_strFileName.GetString();
    e->Delete();
    return cause;
  }
  return -1;
}

template <class T>
std::string Bytes(const T& v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string Slot(const std::string& record) { return record + std::string(64 - record.size(), '\0'); }

using brask_test::ThrowsInvalidArg;

TEST(ElemArraySlots, PolylineTakesCeilOfPointsPlusOneOverFourSlots) {
  struct Case {
    int points;
    int slots;
  } cases[] = {{0, 1}, {1, 1}, {3, 1}, {4, 2}, {7, 2}, {8, 3}, {11, 3}, {12, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    CRoElemArray a;
    const DtLine l{{0, 0}, {1, 1}};
    a.AddDt(&l);
    std::vector<DPoint> p = Points(c.points);
    EXPECT_EQ(a.AddDt(p.data(), static_cast<unsigned long>(c.points), 0, 0.0f, 5), 1);
    ASSERT_EQ(a.GetCount(), 1 + c.slots);
    DtElem dt;
    ASSERT_EQ(a.GetElem(1, &dt), ROELEM_POLYLINE);
    ASSERT_EQ(dt.polyline.count, c.points);
    for (int i = 0; i < c.points; ++i) {
      EXPECT_EQ(dt.polyline.points[i].x, p[i].x);
      EXPECT_EQ(dt.polyline.points[i].y, p[i].y);
    }
    for (int s = 2; s < a.GetCount(); ++s) EXPECT_EQ(a.GetElem(s, &dt), ROELEM_POLYLINE_NEXT);
  }
}

TEST(ElemArraySlots, ElementFormReadsElementsAndRefusesContinuationSlots) {
  CRoElemArray a;
  const DPoint pt{1, 2};
  const DtArc arc{{0, 0}, 2, 0, 90, DTARC_CW};
  a.AddDt(&pt, 7);
  a.AddDt(&arc);
  std::vector<DPoint> p = Points(6);
  a.AddDt(p.data(), 6, DTPOLY_CLOSED, 0.0f);
  CRoElem e;
  LONG param = 0;
  ASSERT_EQ(a.GetElem(0, &e, &param), 1);
  EXPECT_TRUE(e.IsPoint());
  EXPECT_EQ(param, 7);
  ASSERT_EQ(a.GetElem(1, &e), 1);
  EXPECT_TRUE(e.IsArc());
  EXPECT_EQ(e.m_Arc.flags, DTARC_CW);
  ASSERT_EQ(a.GetElem(2, &e), 1);
  ASSERT_TRUE(e.IsPolyLine());
  EXPECT_EQ(e.m_PolyLine.GetCount(), 6);
  EXPECT_EQ(e.m_PolyLine.IsClose(), 1);
  EXPECT_EQ(a.GetElem(3, &e), 0);
  EXPECT_TRUE(e.IsEmpty());
  DtElem dt;
  EXPECT_EQ(a.GetElem(3, &dt), ROELEM_POLYLINE_NEXT);
  EXPECT_EQ(a.GetElem(4, &dt), -1);
  EXPECT_EQ(a.GetElem(-1, &dt), -1);
  e.SetDt(&pt);
  EXPECT_EQ(a.GetElem(9, &e), 0);
  EXPECT_TRUE(e.IsEmpty());
}

TEST(ElemArraySlots, SplineParameterIsStoredOnlyForCurves) {
  CRoElemArray a;
  std::vector<DPoint> p = Points(2);
  a.AddDt(p.data(), 2, 0x1000, 0.25f);
  a.AddDt(p.data(), 2, DTPOLY_CLOSED, 0.25f);
  std::string s = Stored(a);
  const size_t slots = 1 + 13 + 8;
  float f = -1;
  std::memcpy(&f, s.data() + slots + 12, 4);
  EXPECT_EQ(f, 0.25f);
  std::memcpy(&f, s.data() + slots + 64 + 12, 4);
  EXPECT_EQ(f, 0.0f);
}

TEST(ElemArrayEdit, AddDtGivesContinuationsZeroAndInsertDtTheHeadParameter) {
  CRoElemArray a;
  const DtLine l{{0, 0}, {1, 0}};
  a.AddDt(&l, 1);
  std::vector<DPoint> p = Points(9);
  EXPECT_EQ(a.AddDt(p.data(), 9, 0, 0.0f, 42), 1);
  a.InsertDt(0, p.data(), 5, 0, 0.0f, 17);
  EXPECT_EQ(Kinds(a), (std::vector<int>{5, 7, 1, 5, 7, 7}));
  EXPECT_EQ(Params(a), (std::vector<LONG>{17, 17, 1, 42, 0, 0}));
  // Out of range inserts append.
  a.InsertDt(99, &l, 3);
  EXPECT_EQ(Kinds(a).back(), 1);
  EXPECT_EQ(Params(a).back(), 3);
}

TEST(ElemArrayEdit, SetElemPolylineOverLineInsertsMissingContinuationSlots) {
  CRoElemArray a;
  for (int i = 0; i < 5; ++i) {
    const DtLine l{{i * 1.0, 0}, {i + 1.0, 0}};
    a.AddDt(&l, 100 + i);
  }
  a.SetClose(1);
  std::vector<DPoint> p = Points(9);
  CDtPolyLine pl(p.data(), 9, 0);
  a.SetElem(2, CRoElem(pl), 55);
  EXPECT_EQ(Kinds(a), (std::vector<int>{1, 1, 5, 7, 7, 1, 1}));
  EXPECT_EQ(Params(a), (std::vector<LONG>{100, 101, 55, 0, 0, 103, 104}));
  EXPECT_EQ(StartX(a, 5), 3.0);
  EXPECT_EQ(StartX(a, 6), 4.0);
  EXPECT_EQ(a.IsClose(), 0);
  CRoElem back;
  ASSERT_EQ(a.GetElem(2, &back), 1);
  EXPECT_EQ(back.m_PolyLine.GetCount(), 9);
  EXPECT_EQ(back.m_PolyLine.GetPointArray()[8].y, 80.5);

  // A shorter polyline over it leaves the former continuation slots in place.
  CDtPolyLine two(p.data(), 2, 0);
  a.SetElem(2, CRoElem(two), -1);
  EXPECT_EQ(Kinds(a), (std::vector<int>{1, 1, 5, 7, 7, 1, 1}));
  EXPECT_EQ(Params(a)[2], 55);
  ASSERT_EQ(a.GetElem(2, &back), 1);
  EXPECT_EQ(back.m_PolyLine.GetCount(), 2);
}

TEST(ElemArrayEdit, SetElemOverwritesContinuationSlotsAndAppendsPastTheEnd) {
  CRoElemArray a;
  std::vector<DPoint> p = Points(9);
  a.AddDt(p.data(), 9, 0, 0.0f, 9);  // 3 slots
  const DPoint pt{5, 5};
  a.AddDt(&pt, 8);
  // A 6-point polyline at 0 overwrites slot 1; the old polyline's last
  // continuation slot stays as it was.
  std::vector<DPoint> q = Points(6);
  a.SetElem(0, CRoElem(CDtPolyLine(q.data(), 6, 0)), -1);
  EXPECT_EQ(Kinds(a), (std::vector<int>{5, 7, 7, 0}));
  EXPECT_EQ(Params(a), (std::vector<LONG>{9, 0, 0, 8}));
  CRoElem back;
  ASSERT_EQ(a.GetElem(0, &back), 1);
  EXPECT_EQ(back.m_PolyLine.GetCount(), 6);
  EXPECT_EQ(a.GetElem(2, &back), 0);
  // Past the end: head and continuation appended.
  a.SetElem(10, CRoElem(CDtPolyLine(q.data(), 6, 0)), -1);
  EXPECT_EQ(Kinds(a), (std::vector<int>{5, 7, 7, 0, 5, 7}));
  EXPECT_EQ(Params(a)[4], 0);
  // An empty element changes nothing; a raw slot with param -1 keeps the old one.
  a.SetElem(3, CRoElem(), 1);
  EXPECT_EQ(Kinds(a)[3], 0);
  DtElem dt{};
  dt.line = DtLine{{1, 2}, {3, 4}};
  a.SetElem(3, ROELEM_LINE, &dt, -1);
  EXPECT_EQ(Kinds(a)[3], 1);
  EXPECT_EQ(Params(a)[3], 8);
}

TEST(ElemArrayEdit, AddAndInsertElementObjects) {
  CRoElemArray a;
  const DtLine l{{0, 0}, {1, 0}};
  const DRect r{0, 0, 2, 3};
  EXPECT_EQ(a.AddElem(CRoElem(&l), 4), 0);
  EXPECT_EQ(a.AddElem(CRoElem()), -1);
  std::vector<DPoint> p = Points(4);
  EXPECT_EQ(a.AddElem(CRoElem(CDtPolyLine(p.data(), 4, 0)), 6), 1);
  a.InsertElem(0, CRoElem(&r), 2);
  a.InsertElem(1, CRoElem(CDtPolyLine(p.data(), 4, 0)), 3);
  a.InsertElem(0, CRoElem(), 3);
  EXPECT_EQ(Kinds(a), (std::vector<int>{3, 5, 7, 1, 5, 7}));
  EXPECT_EQ(Params(a), (std::vector<LONG>{2, 3, 3, 4, 6, 0}));
}

TEST(ElemArrayEdit, RemoveChecksItsRangeAndNegativeStartEmpties) {
  CRoElemArray a;
  std::vector<DPoint> p = Points(5);
  const DtLine l{{0, 0}, {1, 0}};
  a.AddDt(&l);
  a.AddDt(p.data(), 5, 0, 0.0f);
  a.AddDt(&l);
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.Remove(2, 3); }));
  EXPECT_TRUE(ThrowsInvalidArg([&] { a.Remove(0, -1); }));
  EXPECT_EQ(a.GetCount(), 4);
  a.Remove(1, 2);  // the polyline: head and its one continuation slot
  EXPECT_EQ(Kinds(a), (std::vector<int>{1, 1}));
  a.Remove(2, 0);
  EXPECT_EQ(a.GetCount(), 2);
  a.Remove(-1, 0);
  EXPECT_EQ(a.GetCount(), 0);
}

TEST(ElemArrayEdit, CopyKeepsSlotsParamsFlagAndFurtherIntegers) {
  CRoElemArray a;
  std::vector<DPoint> p = Points(5);
  a.AddDt(p.data(), 5, 0, 0.0f, 3);
  a.SetClose(1);
  a.m_nOutline = 4;
  a.m_nHoleCount = 2;
  CRoElemArray b(a);
  EXPECT_EQ(Kinds(b), Kinds(a));
  EXPECT_EQ(Params(b), Params(a));
  EXPECT_EQ(b.IsClose(), 1);
  EXPECT_EQ(b.m_nOutline, 4);
  EXPECT_EQ(b.m_nHoleCount, 2);
  EXPECT_EQ(b.m_nSource, -1);
  EXPECT_EQ(Stored(b), Stored(a));
  b.SetSize(1);
  EXPECT_EQ(b.GetCount(), 1);
  EXPECT_EQ(b.IsClose(), 0);
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CRoElemArray"));
  EXPECT_NE(dynamic_cast<CRoElemArray*>(made.get()), nullptr);
}

TEST(ElemArrayStore, StoredFormIsByteExactAndReadsBackEqual) {
  CRoElemArray a;
  const DPoint pt{1.5, -2};
  const DtLine l{{0, 0}, {3, 4}};
  const DtArc arc{{1, 1}, 2, 10, 80, DTARC_CW};
  const DRect r{0, 1, 2, 3};
  const DtEllipse el{{5, 5}, 3, 1, 30, 0, 180, 0};
  std::vector<DPoint> p = Points(5);
  a.AddDt(&pt, 11);
  a.AddDt(&l, 12);
  a.AddDt(&arc, 13);
  a.AddDt(&r, 14);
  a.AddDt(&el, 15);
  a.AddDt(p.data(), 5, DTPOLY_CLOSED, 0.0f, 16);
  a.SetClose(1);

  std::string head;
  head += Bytes(uint32_t{5}) + Bytes(uint32_t{2}) + Bytes(uint16_t{DTPOLY_CLOSED}) + std::string(2, '\0') +
          Bytes(0.0f);
  for (int i = 0; i < 3; ++i) head += Bytes(p[i]);
  std::string next = Bytes(p[3]) + Bytes(p[4]);
  std::string expected = std::string(1, '\x0d') + "@RoElemArray@" + Bytes(uint32_t{1}) + Bytes(uint32_t{7}) +
                         Slot(Bytes(pt)) + Slot(Bytes(l)) + Slot(Bytes(arc)) + Slot(Bytes(r)) + Slot(Bytes(el)) +
                         head + Slot(next);
  for (int16_t k : {0, 1, 2, 3, 4, 6, 7}) expected += Bytes(k);
  const std::string stored = Stored(a);
  ASSERT_EQ(stored.size(), 14u + 8 + 7 * 66);
  EXPECT_EQ(stored, expected);

  CRoElemArray b;
  b.AddDt(&pt, 3);
  b.SetClose(1);
  ASSERT_EQ(Load(b, stored), -1);
  EXPECT_EQ(Stored(b), stored);
  EXPECT_EQ(Kinds(b), Kinds(a));
  EXPECT_EQ(Params(b), (std::vector<LONG>(7, 0)));
  EXPECT_EQ(b.IsClose(), 0);
  CRoElem e;
  ASSERT_EQ(b.GetElem(5, &e), 1);
  EXPECT_EQ(e.m_PolyLine.GetCount(), 5);
  EXPECT_EQ(e.m_PolyLine.GetPointArray()[4].y, 40.5);
}

TEST(ElemArrayStore, EmptyChainIsTwentyTwoBytesAndVersionZeroReads) {
  CRoElemArray a;
  std::string s = Stored(a);
  EXPECT_EQ(s, std::string(1, '\x0d') + "@RoElemArray@" + Bytes(uint32_t{1}) + Bytes(uint32_t{0}));
  CRoElemArray b;
  const DPoint pt{1, 1};
  b.AddDt(&pt);
  std::string v0 = s;
  v0[14] = 0;
  EXPECT_EQ(Load(b, v0), -1);
  EXPECT_EQ(b.GetCount(), 0);
}

// A stored chain of a line and a 5-point polyline, damaged in one way each.
TEST(ElemArrayStore, DamagedFormsFailClearlyAndLeaveTheChainEmpty) {
  CRoElemArray good;
  const DtLine l{{0, 0}, {3, 4}};
  std::vector<DPoint> p = Points(5);
  good.AddDt(&l);
  good.AddDt(p.data(), 5, 0, 0.0f);
  const std::string s = Stored(good);
  const size_t slots = 22, kinds = 22 + 3 * 64;

  auto with = [&](size_t at, const std::string& bytes) {
    std::string d = s;
    d.replace(at, bytes.size(), bytes);
    return d;
  };
  std::string otherTag = std::string(1, '\x11') + "@RoAreaElemArray@" + s.substr(14);
  std::string longTag = std::string(1, '\xff') + Bytes(uint16_t{0xfff0}) + s.substr(1);
  struct Case {
    const char* what;
    std::string bytes;
    int cause;
  } cases[] = {
      {"area chain tag", otherTag, CArchiveException::badIndex},
      {"tag length beyond the data", longTag, CArchiveException::endOfFile},
      {"version 2", with(14, Bytes(uint32_t{2})), CArchiveException::badSchema},
      {"count beyond the data", with(18, Bytes(uint32_t{4})), CArchiveException::endOfFile},
      {"huge count", with(18, Bytes(uint32_t{0xffffffff})), CArchiveException::genericException},
      {"cut in the kinds", s.substr(0, s.size() - 1), CArchiveException::endOfFile},
      {"cut in the slots", s.substr(0, slots + 70), CArchiveException::endOfFile},
      {"unknown kind", with(kinds, Bytes(int16_t{9})), CArchiveException::genericException},
      {"kind 5 stored", with(kinds, Bytes(int16_t{5})), CArchiveException::genericException},
      {"negative kind", with(kinds, Bytes(int16_t{-1})), CArchiveException::genericException},
      {"head count beyond its slots", with(slots + 64, Bytes(uint32_t{12})), CArchiveException::genericException},
      {"head slot count wrong", with(slots + 64 + 4, Bytes(uint32_t{1})), CArchiveException::genericException},
      {"huge head count", with(slots + 64, Bytes(uint32_t{0xfffffff0})), CArchiveException::genericException},
      {"continuation missing", with(kinds + 4, Bytes(int16_t{1})), CArchiveException::genericException},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElemArray a;
    a.AddDt(&l);
    std::string name;
    EXPECT_EQ(Load(a, c.bytes, &name), c.cause);
    // Short data is reported by the archive itself, under its own name.
    if (c.cause != CArchiveException::endOfFile) {
      EXPECT_EQ(name, "CRoElemArray");
    }
    // Tag and version are refused before the chain is touched.
    const bool early = c.cause == CArchiveException::badIndex || c.cause == CArchiveException::badSchema ||
                       std::string(c.what) == "tag length beyond the data";
    EXPECT_EQ(a.GetCount(), early ? 1 : 0);
  }
}

TEST(ElemArrayStore, OrphanContinuationSlotsReadBack) {
  // A raw slot set over a polyline head leaves continuation slots that
  // belong to no head; they are stored and read like any slot.
  CRoElemArray a;
  std::vector<DPoint> p = Points(9);
  a.AddDt(p.data(), 9, 0, 0.0f);
  DtElem dt{};
  dt.point = DPoint{1, 1};
  a.SetElem(0, ROELEM_POINT, &dt, -1);
  const std::string s = Stored(a);
  CRoElemArray b;
  ASSERT_EQ(Load(b, s), -1);
  EXPECT_EQ(Kinds(b), (std::vector<int>{0, 7, 7}));
}

TEST(ElemArrayEdit, ElementSetOverAPolylineLeavesItsContinuationSlotsNotOverwritten) {
  struct Case {
    const char* name;
    CRoElem element;
    std::vector<int> kinds;
  };
  std::vector<DPoint> p = Points(13);
  const DtLine l{{0, 0}, {1, 1}};
  const Case cases[] = {
      {"shorter polyline", CRoElem(CDtPolyLine(p.data(), 2, 0)), {5, 7, 7, 1}},
      {"polyline of the same slots", CRoElem(CDtPolyLine(p.data(), 8, 0)), {5, 7, 7, 1}},
      {"longer polyline", CRoElem(CDtPolyLine(p.data(), 13, 0)), {5, 7, 7, 7, 1}},
      {"segment", CRoElem(&l), {1, 7, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray a;
    a.AddDt(p.data(), 9, 0, 0.0f, 5);  // 3 slots
    a.AddDt(&l, 6);
    a.SetElem(0, c.element, -1);
    EXPECT_EQ(Kinds(a), c.kinds);
    EXPECT_EQ(Params(a).back(), 6);
    CRoElem back;
    ASSERT_EQ(a.GetElem(0, &back), 1);
    EXPECT_TRUE(back == c.element);
  }
}

}  // namespace elem_array_test

// Allocation failure injection: the chain's arrays take their storage through
// the nothrow operator new; the n-th such call from now on fails.
namespace elem_array_test_alloc {
thread_local int g_failIn = 0;
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  using elem_array_test_alloc::g_failIn;
  if (g_failIn > 0 && --g_failIn == 0) return nullptr;
  try {
    return ::operator new(n);
  } catch (...) {
    return nullptr;
  }
}

namespace elem_array_test {

TEST(ElemArrayEdit, MemoryFailureLeavesTheThreeArraysAsTheyWere) {
  std::vector<DPoint> p = Points(9);
  const DtLine l{{0, 0}, {1, 1}};
  // Each array grows in steps, so fill to the edge of a growth step first.
  for (int fail = 1; fail <= 3; ++fail) {
    for (int where : {-1, 0}) {
      for (bool poly : {false, true}) {
        SCOPED_TRACE(::testing::Message() << "allocation " << fail << " at " << where << (poly ? " poly" : " line"));
        CRoElemArray a;
        a.AddDt(&l, 1);
        std::vector<int> kinds = Kinds(a);
        bool failed = false;
        // Grow until an allocation is needed: then the armed failure hits.
        for (int k = 0; k < 64 && !failed; ++k) {
          kinds = Kinds(a);
          std::vector<LONG> params = Params(a);
          elem_array_test_alloc::g_failIn = fail;
          try {
            if (poly)
              a.InsertDt(where, p.data(), 9, 0, 0.0f, 2);
            else
              a.InsertDt(where, &l, 2);
          } catch (CMemoryException* e) {
            e->Delete();
            failed = true;
            EXPECT_EQ(Kinds(a), kinds);
            EXPECT_EQ(Params(a), params);
          }
          elem_array_test_alloc::g_failIn = 0;
        }
        EXPECT_TRUE(failed);
      }
    }
  }
}

}  // namespace elem_array_test
