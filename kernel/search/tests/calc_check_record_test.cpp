// Tests kernel/search/roCalCheckRecord.cpp.
// Inclusion of drawing records in circles and rectangles, by record kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalCheck.h"
#include "database/roDtbRecord.h"
#include "search/roCalCheckRecord.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roGeoRecord.h"

namespace calc_check_record_test {

DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t f = 0) { return DtArc{{cx, cy}, r, s, e, f}; }
DtEllipse Ell(double cx, double cy, double r1, double r2, double rot, double s, double e, uint16_t f = 0) {
  return DtEllipse{{cx, cy}, r1, r2, rot, s, e, f};
}
const DtArc kCircle = Arc(0, 0, 2, 0, 0);  // only the centre and radius count
const DRect kRect{0, 0, 10, 10};

class CalcCheckRecord : public ::testing::Test {
 protected:
  DtbRecord rec{};
  std::vector<DPoint> pts{{1, 1}, {9, 1}, {9, 9}};
  void SetUp() override { std::memset(&rec, 0, sizeof rec); }
};

TEST_F(CalcCheckRecord, DispatchesByKind) {
  const DPoint scale{1, 1};
  DRect r = kRect;
  rec.etype = DTB_ETYPE_LINE;
  rec.kind.line.line = DtLine{{6, 14}, {16, 4}};  // touches the corner only: one crossing is enough
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 4);
  rec.kind.line.line = DtLine{{-5, 5}, {15, 5}};
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 4);
  rec.kind.line.line = DtLine{{1, 1}, {15, 5}};
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 3);
  EXPECT_EQ(roCalCirCheck(&kCircle, &scale, &rec), 3);

  rec.etype = DTB_ETYPE_POINT;
  rec.kind.point.point = DPoint{20, 20};
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 1);
  rec.etype = DTB_ETYPE_ARC;
  rec.kind.arc.arc = Arc(5, 5, 1, 0, 90);
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 0);
  rec.etype = DTB_ETYPE_ELLIPSE;
  rec.kind.ellipse.ellipse = Ell(0, 0, 1, 0.5, 0, 0, 360, DTARC_FULL);
  EXPECT_EQ(roCalCirCheck(&kCircle, &scale, &rec), 0);
  rec.etype = DTB_ETYPE_POLYLINE;
  rec.kind.poly.poly.count = 3;
  rec.kind.poly.poly.points = pts.data();
  rec.kind.poly.poly.flags = 0;
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 0);

  // No character frame can be laid out yet: the position decides.
  rec.etype = DTB_ETYPE_CHAR;
  rec.kind.chr.point = DPoint{5, 5};
  rec.kind.chr.info.Height = 1;
  EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), 0);
  EXPECT_EQ(roCalCirCheck(&kCircle, &scale, &rec), 1);

  for (uint16_t kind : {uint16_t(0), uint16_t(3), uint16_t(0x40), DTB_ETYPE_NODE}) {
    rec.etype = kind;
    EXPECT_EQ(roCalRectCheck(&r, &scale, &rec), -1);
    EXPECT_EQ(roCalCirCheck(&kCircle, &scale, &rec), -1);
  }
}

}  // namespace calc_check_record_test
