// Tests kernel/elements/RoElementDtb.cpp.
// Element record store: typed writes and reads, in-place updates, deletion
// with and without renumbering, the walk, and records that do not qualify.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElementDtb.h"
#include "geometry/DtPolyLine.h"

namespace elem_dtb_test {

CDtPolyLine Poly(int n, int flags = 0) {
  CDtPolyLine pl;
  for (int i = 0; i < n; ++i) {
    const DPoint p{i * 1.0, -i * 2.0};
    pl.AddPoint(&p);
  }
  pl.SetCondition(flags);
  return pl;
}

TEST(ElemDtbRecords, TypedReadsNeedTheRecordsKind) {
  CRoElementDtb db;
  const DPoint pt{1, 2};
  const DtLine l{{0, 0}, {3, 4}};
  const DtArc a{{1, 1}, 2, 0, 90, DTARC_CW};
  ASSERT_EQ(db.Write(&pt), 1);
  ASSERT_EQ(db.Write(&l), 1);
  ASSERT_EQ(db.Write(&a), 1);
  EXPECT_EQ(db.GetCount(), 3u);
  DtArc arc{};
  DtLine line{};
  EXPECT_EQ(db.Read(1, &arc), 0);
  EXPECT_EQ(arc.radius, 0.0);
  ASSERT_EQ(db.Read(1, &line), 1);
  EXPECT_EQ(line.end.y, 4.0);
  ASSERT_EQ(db.Read(2, &arc), 1);
  EXPECT_EQ(arc.flags, DTARC_CW);
  EXPECT_EQ(db.Read(3, &line), 0);
  EXPECT_EQ(db.Read(0xFFFFFFFFul, &line), 0);
  CRoElem e;
  ASSERT_EQ(db.Read(2, &e), 1);
  EXPECT_TRUE(e.IsArc());
  EXPECT_TRUE(e == CRoElem(&a));
}

TEST(ElemDtbRecords, ElementsOfEveryKindRoundTrip) {
  const DPoint pt{1, 2};
  const DtLine l{{0, 0}, {3, 4}};
  const DtArc a{{1, 1}, 2, 0, 90, 0};
  const DRect r{0, 1, 2, 3};
  const DtEllipse el{{5, 5}, 3, 1, 30, 0, 180, DTARC_CW};
  CRoElem elems[] = {CRoElem(&pt), CRoElem(&l), CRoElem(&a), CRoElem(&r), CRoElem(&el), CRoElem(Poly(5))};
  CRoElementDtb db;
  for (const CRoElem& e : elems) ASSERT_EQ(db.Write(e), 1);
  EXPECT_EQ(db.Write(CRoElem()), 1);
  EXPECT_EQ(db.GetCount(), 6u);
  for (unsigned long i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    CRoElem back;
    ASSERT_EQ(db.Read(i, &back), 1);
    EXPECT_EQ(back.GetType(), elems[i].GetType());
    EXPECT_TRUE(back == elems[i]);
  }
  CRoElementDtb copy;
  copy = db;
  const DPoint moved{9, 9};
  ASSERT_EQ(db.Update(0, &moved), 1);
  DPoint back{};
  ASSERT_EQ(copy.Read(0, &back), 1);
  EXPECT_EQ(back.x, 1.0);
  EXPECT_EQ(copy.GetCount(), 6u);
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CRoElementDtb"));
  EXPECT_NE(dynamic_cast<CRoElementDtb*>(made.get()), nullptr);
}

TEST(ElemDtbRecords, PolylineKeepsOnlyItsClosedBitAndFitsAtMost4095Points) {
  CRoElementDtb db;
  ASSERT_EQ(db.Write(Poly(3, 0x0003)), 1);
  CDtPolyLine pl;
  ASSERT_EQ(db.Read(0, &pl), 1);
  EXPECT_EQ(pl.GetCondition(), 0x0001);
  EXPECT_EQ(pl.GetCount(), 3);
  EXPECT_EQ(pl.GetPointArray()[2].y, -4.0);
  CRoElem e;
  ASSERT_EQ(db.Read(0, &e), 1);
  EXPECT_EQ(e.m_PolyLine.GetCondition(), 0x0001);

  EXPECT_EQ(db.Write(Poly(4095)), 1);
  EXPECT_EQ(db.Write(Poly(4096)), 0);
  EXPECT_EQ(db.GetCount(), 2u);
  ASSERT_EQ(db.Read(1, &pl), 1);
  EXPECT_EQ(pl.GetCount(), 4095);
  EXPECT_EQ(pl.GetPointArray()[4094].x, 4094.0);
}

TEST(ElemDtbUpdate, InPlaceOnlyForTheSameKindAndRoomForThePoints) {
  CRoElementDtb db;
  const DtLine l{{0, 0}, {3, 4}};
  const DtArc a{{1, 1}, 2, 0, 90, 0};
  db.Write(Poly(5, 0x0001));
  db.Write(&l);
  db.Write(&a);

  ASSERT_EQ(db.Update(0, Poly(3, 0x0002)), 1);
  CDtPolyLine pl;
  ASSERT_EQ(db.Read(0, &pl), 1);
  EXPECT_EQ(pl.GetCount(), 3);
  EXPECT_EQ(pl.GetCondition(), 0);  // only the closed bit is read back
  EXPECT_EQ(db.Update(0, Poly(6)), 0);
  EXPECT_EQ(db.Update(0, Poly(5)), 1);  // the record still has room for five
  ASSERT_EQ(db.Read(0, &pl), 1);
  EXPECT_EQ(pl.GetCount(), 5);

  const DtArc b{{7, 7}, 1, 10, 20, DTARC_CW};
  EXPECT_EQ(db.Update(1, &b), 0);
  EXPECT_EQ(db.Update(2, &b), 1);
  DtArc back{};
  ASSERT_EQ(db.Read(2, &back), 1);
  EXPECT_EQ(back.radius, 1.0);
  EXPECT_EQ(db.Update(1, Poly(1)), 0);
  EXPECT_EQ(db.Update(1, CRoElem()), 0);
  const DtLine m{{1, 1}, {2, 2}};
  EXPECT_EQ(db.Update(1, CRoElem(&m)), 1);
  EXPECT_EQ(db.Update(9, &m), 0);
}

TEST(ElemDtbDelete, MarkKeepsNumbersAndRemoveRenumbers) {
  for (int remove : {0, 1}) {
    SCOPED_TRACE(remove);
    CRoElementDtb db;
    for (int i = 0; i < 3; ++i) {
      const DPoint p{i * 1.0, 0};
      db.Write(&p);
    }
    ASSERT_EQ(db.Delete(1, remove), 1);
    DPoint p{};
    if (remove) {
      ASSERT_EQ(db.Read(1, &p), 1);
      EXPECT_EQ(p.x, 2.0);
      EXPECT_EQ(db.GetCount(), 2u);
    } else {
      EXPECT_EQ(db.Read(1, &p), 0);
      CRoElem e(&p);
      EXPECT_EQ(db.Read(1, &e), 0);
      EXPECT_TRUE(e.IsPoint());
      ASSERT_EQ(db.Read(2, &p), 1);
      EXPECT_EQ(p.x, 2.0);
      EXPECT_EQ(db.Update(1, &p), 0);
    }
    EXPECT_EQ(db.Delete(7, remove), 0);
  }
}

struct Visit {
  std::vector<unsigned long> numbers;
  std::vector<int> kinds;
  int stopAt = -1;
};

int Visitor(unsigned long no, CRoElem* e, long param) {
  Visit* v = reinterpret_cast<Visit*>(param);
  v->numbers.push_back(no);
  v->kinds.push_back(e->GetType());
  if (static_cast<int>(no) == v->stopAt) return -5;
  return static_cast<int>(no) + 10;
}

TEST(ElemDtbLoop, WalkSkipsDeletedRecordsAndStopsOnANegativeResult) {
  CRoElementDtb db;
  const DPoint p{1, 1};
  const DtLine l{{0, 0}, {1, 0}};
  db.Write(&p);
  db.Write(&l);
  db.Write(Poly(2));
  db.Write(&p);
  const unsigned char junk[4] = {1, 2, 3, 4};
  db.Add(9, junk, sizeof junk);  // a kind the store does not know reads as empty
  db.Delete(1, 0);

  Visit all;
  EXPECT_EQ(db.LoopRead(Visitor, reinterpret_cast<long>(&all), 0), 14);
  EXPECT_EQ(all.numbers, (std::vector<unsigned long>{0, 2, 3, 4}));
  EXPECT_EQ(all.kinds, (std::vector<int>{0, 5, 0, -1}));

  Visit stop;
  stop.stopAt = 2;
  EXPECT_EQ(db.LoopRead(Visitor, reinterpret_cast<long>(&stop), 0), -5);
  EXPECT_EQ(stop.numbers, (std::vector<unsigned long>{0, 2}));

  Visit tail;
  EXPECT_EQ(db.LoopRead(Visitor, reinterpret_cast<long>(&tail), 3), 14);
  EXPECT_EQ(tail.numbers, (std::vector<unsigned long>{3, 4}));
}

TEST(ElemDtbRecords, DamagedPolylineRecordsAreRefused) {
  CRoElementDtb db;
  const unsigned char shortRecord[6] = {1, 0, 0, 0, 0, 0};
  db.Add(ROELEM_POLYLINE, shortRecord, sizeof shortRecord);
  // Claims three points, holds one.
  std::vector<unsigned char> claims(10 + 16, 0);
  claims[0] = 3;
  db.Add(ROELEM_POLYLINE, claims.data(), static_cast<DWORD>(claims.size()));
  CDtPolyLine pl = Poly(2);
  CRoElem e;
  for (unsigned long no : {0ul, 1ul}) {
    SCOPED_TRACE(no);
    EXPECT_EQ(db.Read(no, &pl), 0);
    EXPECT_EQ(pl.GetCount(), 2);
    EXPECT_EQ(db.Read(no, &e), 0);
    EXPECT_TRUE(e.IsEmpty());
  }
  EXPECT_EQ(db.Update(0, Poly(1)), 0);
  EXPECT_EQ(db.Update(1, Poly(1)), 1);
  ASSERT_EQ(db.Read(1, &pl), 1);
  EXPECT_EQ(pl.GetCount(), 1);
}

}  // namespace elem_dtb_test
