// Tests kernel/elements/RoElemArrayTurnDelete.cpp.
// Removing turned-back parts: marked connectors where a contour folds back
// are cut out at the contour's own crossings.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_turndelete_test {

constexpr LONG kTurned = 0x40000000;

CRoElemArray Chain(const std::vector<DtLine>& lines, const std::vector<LONG>& params) {
  CRoElemArray a;
  for (size_t i = 0; i < lines.size(); ++i) a.AddDt(&lines[i], params[i]);
  return a;
}

// The first element ends and the second starts at the cut point.
void ExpectCutAt(const CRoElemArray& a, DPoint cut) {
  CRoElem e0, e1;
  a.GetElem(0, &e0);
  a.GetElem(1, &e1);
  EXPECT_NEAR(e0.m_Line.end.x, cut.x, 1e-9);
  EXPECT_NEAR(e0.m_Line.end.y, cut.y, 1e-9);
  EXPECT_NEAR(e1.m_Line.start.x, cut.x, 1e-9);
  EXPECT_NEAR(e1.m_Line.start.y, cut.y, 1e-9);
}

TEST(ElemTurnDelete, NothingMarkedStaysAsItIs) {
  CRoElemArray a = Chain({{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}}, {1, 2});
  a.SetClose(1);
  EXPECT_EQ(a.TurnDelete(1), 1);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.IsClose(), 1);
}

TEST(ElemTurnDelete, FoldCutAtTheCrossing) {
  // Along y = 0 to x = 10, a turned-back connector back to x = 4, then up
  // through the first leg's line: the legs cross at (6,0)... the second leg
  // runs from (4,-2) to (8,2) and crosses the first at (6,0).
  CRoElemArray a = Chain({{{0, 0}, {10, 0}}, {{10, 0}, {4, -2}}, {{4, -2}, {8, 2}}, {{8, 2}, {8, 10}}},
                         {1, 2 | kTurned | static_cast<LONG>(0x80000000u), 3, 4});
  EXPECT_EQ(a.TurnDelete(1), 1);
  ASSERT_EQ(a.GetCount(), 3);
  ExpectCutAt(a, {6, 0});
  EXPECT_EQ(a.GetParam(1), 3);
}

TEST(ElemTurnDelete, CrossingOnTheStartOfTheElementBeforeRemovesItToo) {
  // The second leg crosses the first element exactly at the first element's start.
  CRoElemArray a =
      Chain({{{0, 0}, {5, 0}}, {{5, 0}, {9, 0}}, {{9, 0}, {4, -1}}, {{4, -1}, {6, 1}}}, {1, 2, 3 | kTurned, 4});
  EXPECT_EQ(a.TurnDelete(1), 1);
  ASSERT_EQ(a.GetCount(), 2);
  CRoElem e;
  a.GetElem(1, &e);
  EXPECT_NEAR(e.m_Line.start.x, 5, 1e-9);
  EXPECT_EQ(a.GetParam(0), 1);
}

TEST(ElemTurnDelete, CrossingFarBehindTheMarkIsFound) {
  // The connector is followed by a long detour of short steps before the leg
  // that crosses the first element; the cut still lands on that crossing.
  std::vector<DtLine> lines{{{0, 0}, {10, 0}}, {{10, 0}, {10, -1}}};
  std::vector<LONG> params{1, 2 | kTurned};
  for (int i = 0; i < 40; ++i) {
    lines.push_back({{10 - 0.1 * i, -1}, {10 - 0.1 * (i + 1), -1}});
    params.push_back(10 + i);
  }
  lines.push_back({{6, -1}, {5, -1}});
  lines.push_back({{5, -1}, {5, 1}});
  lines.push_back({{5, 1}, {5, 10}});
  params.insert(params.end(), {60, 61, 62});
  for (int closed : {0, 1}) {
    CRoElemArray a = Chain(lines, params);
    a.SetClose(closed);
    EXPECT_EQ(a.TurnDelete(1), 1);
    ASSERT_EQ(a.GetCount(), 3) << closed;
    ExpectCutAt(a, {5, 0});
    EXPECT_EQ(a.GetParam(1), 61);
    EXPECT_EQ(a.GetParam(2), 62);
  }
}

// Two marks whose connectors cross each other: the part between them goes
// first, the second connector starting at their crossing; the leg after it
// then meets the first element.
TEST(ElemTurnDelete, CrossingConnectorsOfTwoMarks) {
  CRoElemArray a =
      Chain({{{0, 0}, {10, 0}}, {{10, 0}, {5, -5}}, {{5, -5}, {5, -6}}, {{5, -6}, {9, 0}}, {{9, 0}, {9, 10}}},
            {1, 2 | kTurned, 3, 4 | kTurned, 5});
  EXPECT_EQ(a.TurnDelete(1), 1);
  ASSERT_EQ(a.GetCount(), 2);
  ExpectCutAt(a, {9, 0});
  EXPECT_EQ(a.GetParam(1), 5);
  EXPECT_EQ(a.FindElem(kTurned, 0), -1);
}

// A mark after an arc whose next leg crosses nothing but whose line meets an
// earlier element: that element and the leg meet there.
TEST(ElemTurnDelete, ArcBesideAMarkMeetsByTheLines) {
  CRoElemArray a;
  const DtLine first{{0, 0}, {10, 0}}, connector{{12, 2}, {7, 3}}, leg{{7, 3}, {5, 6}};
  const DtArc bend{{10, 2}, 2, 270, 0, 0};  // counter-clockwise from (10,0) to (12,2)
  a.AddDt(&first, 1);
  a.AddDt(&bend, 2);
  a.AddDt(&connector, 3 | kTurned);
  a.AddDt(&leg, 4);
  EXPECT_EQ(a.TurnDelete(1), 1);
  ASSERT_EQ(a.GetCount(), 2);
  ExpectCutAt(a, {9, 0});
  EXPECT_EQ(a.GetParam(1), 4);
}

// A closed bow tie whose mark is its first slot: an element after the mark
// crosses an earlier one, and the cut over the chain's end keeps the loop
// between them. An open chain has no such cut and is emptied.
// The same fold the other way round: the arc follows the mark, and the
// segment before it meets the element after the arc.
TEST(ElemTurnDelete, ArcAfterAMarkMeetsByTheLines) {
  CRoElemArray a;
  const DtLine leg{{5, 6}, {7, 3}}, connector{{7, 3}, {12, 2}}, last{{10, 0}, {0, 0}};
  const DtArc bend{{10, 2}, 2, 0, 270, DTARC_CW};  // clockwise from (12,2) to (10,0)
  a.AddDt(&leg, 1);
  a.AddDt(&connector, 2 | kTurned);
  a.AddDt(&bend, 3);
  a.AddDt(&last, 4);
  EXPECT_EQ(a.TurnDelete(1), 1);
  ASSERT_EQ(a.GetCount(), 2);
  ExpectCutAt(a, {9, 0});
  EXPECT_EQ(a.GetParam(0), 1);
  EXPECT_EQ(a.GetParam(1), 4);
}

TEST(ElemTurnDelete, CutOverTheEndOfAClosedChain) {
  const std::vector<DtLine> lines{{{0, 10}, {0, 0}}, {{0, 0}, {10, 10}}, {{10, 10}, {10, 0}}, {{10, 0}, {0, 10}}};
  const std::vector<LONG> params{1 | kTurned, 2, 3, 4};
  CRoElemArray closed = Chain(lines, params);
  closed.SetClose(1);
  EXPECT_EQ(closed.TurnDelete(1), 1);
  ASSERT_EQ(closed.GetCount(), 3);
  EXPECT_EQ(closed.IsClose(), 1);
  EXPECT_EQ(closed.FindElem(kTurned, 0), -1);
  CRoElem first, last;
  closed.GetElem(0, &first);
  closed.GetElem(2, &last);
  EXPECT_NEAR(first.m_Line.start.x, 5, 1e-9);
  EXPECT_NEAR(first.m_Line.start.y, 5, 1e-9);
  EXPECT_NEAR(last.m_Line.end.x, 5, 1e-9);
  EXPECT_NEAR(last.m_Line.end.y, 5, 1e-9);
  EXPECT_EQ(closed.GetParam(0), 2);
  EXPECT_EQ(closed.GetParam(2), 4);
  CRoElemArray open = Chain(lines, params);
  EXPECT_EQ(open.TurnDelete(1), 1);
  EXPECT_EQ(open.GetCount(), 0);
}

// In a closed chain whose first mark is its second slot and whose last slot
// is marked too, two marks crossing each other over the chain's end become
// one: the first two slots go and the last one runs from its start to where
// the second slot ended, still marked.
TEST(ElemTurnDelete, MarksCrossingOverTheEndBecomeOne) {
  CRoElemArray a = Chain({{{0, 0}, {-5, -1}},
                          {{-5, -1}, {10, -5}},
                          {{10, -5}, {10, -10}},
                          {{10, -10}, {0, -10}},
                          {{0, -10}, {0, -5}},
                          {{0, -5}, {0, 0}}},
                         {1, 2 | kTurned, 3, 4, 5, 6 | kTurned});
  a.SetClose(1);
  EXPECT_EQ(a.TurnDelete(1), 1);
  ASSERT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.IsClose(), 1);
  EXPECT_EQ(a.GetParam(0), 3);
  EXPECT_EQ(a.GetParam(3), 6 | kTurned);
  CRoElem joined;
  a.GetElem(3, &joined);
  EXPECT_NEAR(joined.m_Line.start.x, 0, 1e-9);
  EXPECT_NEAR(joined.m_Line.start.y, -5, 1e-9);
  EXPECT_NEAR(joined.m_Line.end.x, 10, 1e-9);
  EXPECT_NEAR(joined.m_Line.end.y, -5, 1e-9);
}

// Four turned-back connectors in a folded offset: after each cut the next
// mark is sought from where the cut ends, so the later marks are resolved
// before the earlier ones are tried again.
TEST(ElemTurnDelete, AfterACutTheNextMarkIsSoughtFromIt) {
  const LONG m = static_cast<LONG>(0xC0000000u);
  CRoElemArray a = Chain({{{1.8204645611709769, 9.9523323819461726}, {2.6644130416370615, 6.1505094601852637}},
                          {{2.6644130416370615, 6.1505094601852637}, {2.6252655099087616, 6.0892649150373526}},
                          {{2.6252655099087616, 6.0892649150373526}, {12.383534291160814, 5.0521016272771195}},
                          {{12.383534291160814, 5.0521016272771195}, {9.7598200720820092, 1.8204747158631303}},
                          {{9.7598200720820092, 1.8204747158631303}, {-3.211904106856867, 9.5733358461581712}},
                          {{-3.211904106856867, 9.5733358461581712}, {-0.34106481959411772, 11.389541259481023}},
                          {{-0.34106481959411772, 11.389541259481023}, {11.109637311270673, 4.2083322450472105}},
                          {{11.109637311270673, 4.2083322450472105}, {8.3646306963141406, 2.178046648161966}},
                          {{8.3646306963141406, 2.178046648161966}, {2.0179197432099159, -2.79616044591307}},
                          {{2.0179197432099159, -2.79616044591307}, {6.9143771844783499, 9.1037846613842497}},
                          {{6.9143771844783499, 9.1037846613842497}, {9.7852186605451603, 7.6742616861089852}},
                          {{9.7852186605451603, 7.6742616861089852}, {4.7444533281162409, -0.85736997454712416}},
                          {{4.7444533281162409, -0.85736997454712416}, {-0.93904417282018482, 8.870581011615176}},
                          {{-0.93904417282018482, 8.870581011615176}, {1.8204645611709769, 9.9523323819461726}}},
                         {1, 2, 3, m, 5, m, 7, 8, 9, 10, m, 12, 13, m});
  a.SetClose(1);
  a.TurnDelete(1);
  // The cuts after the first connector (at slot 3) go on from there: the
  // second cut joins 5 to 8, the third 10 to 13; the last connector stays.
  std::vector<LONG> kept;
  for (int i = 0; i < a.GetCount(); ++i) kept.push_back(a.GetParam(i));
  EXPECT_EQ(kept, (std::vector<LONG>{1, 2, 3, m, 5, 8, 9, 10, 13, m}));
  ASSERT_EQ(a.GetCount(), 10);
  CRoElem e4, e5;
  a.GetElem(4, &e4);
  a.GetElem(5, &e5);
  EXPECT_NEAR(e4.m_Line.end.x, e5.m_Line.start.x, 1e-9);
  EXPECT_NEAR(e4.m_Line.end.y, e5.m_Line.start.y, 1e-9);
}

TEST(ElemTurnDelete, UnresolvedMarks) {
  // Nothing crosses: the mark cannot be resolved.
  const std::vector<DtLine> lines{{{0, 0}, {10, 0}}, {{10, 0}, {9, 1}}, {{9, 1}, {9, 10}}};
  CRoElemArray open = Chain(lines, {1, 2 | kTurned, 3});
  EXPECT_EQ(open.TurnDelete(0), 0);
  EXPECT_EQ(open.GetCount(), 3);
  EXPECT_EQ(open.TurnDelete(1), 1);
  EXPECT_EQ(open.GetCount(), 0);
  CRoElemArray closed = Chain(lines, {1, 2 | kTurned, 3});
  closed.SetClose(1);
  EXPECT_EQ(closed.TurnDelete(1), 1);
  EXPECT_EQ(closed.IsClose(), 1);
  EXPECT_GT(closed.GetCount(), 0);
}

}  // namespace elem_turndelete_test
