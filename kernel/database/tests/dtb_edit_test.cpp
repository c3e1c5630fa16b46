// Tests kernel/database/RoDtbRecordEdit.cpp.
// Record transforms through the procedures and the arithmetic operators.
#include <gtest/gtest.h>

#include "database/RoDtbRecordObj.h"

namespace dtb_edit_test {

double StartX(const CRoDtbRecord& r) {
  DtLine l{};
  r.GetDtLine(&l);
  return l.start.x;
}

CRoDtbRecord LineRecord(DWORD condition = 0) {
  CRoDtbRecord r;
  const DtLine l{{1, 2}, {3, 4}};
  r.SetDtLine(&l);
  r.SetCondition(condition);
  return r;
}

struct OpCase {
  const char* name;
  void (*apply)(CRoDtbRecord&);
  DtLine expected;
};

TEST(DtbEditTest, OperatorsMoveAndZoomTheRecord) {
  const OpCase cases[] = {
      {"+=", [](CRoDtbRecord& r) { r += DPoint{10, 20}; }, {{11, 22}, {13, 24}}},
      {"-=", [](CRoDtbRecord& r) { r -= DPoint{1, 2}; }, {{0, 0}, {2, 2}}},
      {"*=", [](CRoDtbRecord& r) { r *= DPoint{2, 3}; }, {{2, 6}, {6, 12}}},
      {"/=", [](CRoDtbRecord& r) { r /= DPoint{0, 2}; }, {{1, 1}, {3, 2}}},
  };
  for (const OpCase& c : cases) {
    CRoDtbRecord r = LineRecord();
    c.apply(r);
    DtLine l{};
    ASSERT_EQ(r.GetDtLine(&l), 1);
    EXPECT_DOUBLE_EQ(l.start.x, c.expected.start.x) << c.name;
    EXPECT_DOUBLE_EQ(l.start.y, c.expected.start.y) << c.name;
    EXPECT_DOUBLE_EQ(l.end.x, c.expected.end.x) << c.name;
    EXPECT_DOUBLE_EQ(l.end.y, c.expected.end.y) << c.name;
  }
}

TEST(DtbEditTest, ConditionBitsRefuseTheirTransform) {
  const DPoint off{5, 5};
  const DPoint origin{0, 0};
  const DtLine axis{{0, 0}, {0, 1}};
  CRoDtbRecord a = LineRecord(DTB_COND_NOPRLL);
  EXPECT_EQ(a.MovePrll(&off), 0);
  EXPECT_EQ(StartX(a), 1.0);
  CRoDtbRecord b = LineRecord(DTB_COND_NOZOOM);
  EXPECT_EQ(b.MoveZoom(&origin, &off, 1), 0);
  CRoDtbRecord c = LineRecord(DTB_COND_NOROTE);
  EXPECT_EQ(c.MoveRote(&origin, 90), 0);
  CRoDtbRecord d = LineRecord(DTB_COND_NOMIRR);
  EXPECT_EQ(d.MoveMirr(&axis, 0), 0);
  EXPECT_EQ(StartX(d), 1.0);
  CRoDtbRecord e = LineRecord(DTB_COND_NOZOOM);
  EXPECT_EQ(e.MovePrll(&off), 1);
  EXPECT_EQ(StartX(e), 6.0);
  EXPECT_EQ(e.MoveMirr(&axis, 0), 1);
  EXPECT_NEAR(StartX(e), -6.0, 1e-9);
}

}  // namespace dtb_edit_test
