// Tests kernel/database/RoDtbRecordQuery.cpp.
// Geometric questions asked of one record: tips, directions, lengths,
// distances, sides, comparison and reversal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

namespace dtb_query_test {

CRoDtbRecord QLine(double x1, double y1, double x2, double y2) {
  CRoDtbRecord r;
  DtLine l{{x1, y1}, {x2, y2}};
  r.SetDtLine(&l);
  return r;
}

CRoDtbRecord QArc(double r, double s, double e, uint16_t flags) {
  CRoDtbRecord rec;
  DtArc a{{0, 0}, r, s, e, flags};
  rec.SetDtArc(&a);
  return rec;
}

CRoDtbRecord QPoly(std::vector<DPoint> pts, bool closed = false) {
  CRoDtbRecord r;
  DtPolyLine pl{int32_t(pts.size()), pts.data(), uint16_t(closed ? DTPOLY_CLOSED : 0)};
  r.SetDtPolyLine(&pl);
  return r;
}

CRoDtbRecord QPoint(double x, double y) {
  CRoDtbRecord r;
  DPoint p{x, y};
  r.SetDtPoint(&p);
  return r;
}

TEST(DtbQuery, TipsDirectionsAndLengths) {
  DVector s{}, e{};
  ASSERT_EQ(QLine(0, 0, 3, 4).GetTipVector(&s, &e), 1);
  EXPECT_DOUBLE_EQ(s.x, 3);
  EXPECT_DOUBLE_EQ(e.y, 4);
  ASSERT_EQ(QArc(2, 0, 90, 1).GetTipVector(&s, nullptr), 1);
  EXPECT_NEAR(s.x, 0, 1e-12);
  EXPECT_NEAR(s.y, -1, 1e-12);
  ASSERT_EQ(QArc(2, 0, 90, 0).GetTipVector(&s, nullptr), 1);
  EXPECT_NEAR(s.y, 1, 1e-12);
  EXPECT_NEAR(QArc(2, 0, 90, 0).GetLength(), 3.14159265358979323846, 1e-12);
  EXPECT_DOUBLE_EQ(QPoint(1, 1).GetLength(), 0.0);
  CRoDtbRecord text;
  DPoint at{0, 0};
  ChrInfo info{};
  text.SetDtChar(&at, &info, 0);
  text.SetDtCharString("A");
  EXPECT_DOUBLE_EQ(text.GetLength(), -1.0);
  EXPECT_EQ(QPoly({{0, 0}, {1, 0}}).GetMiddlePoint(&at), 0);
  DPoint mid{};
  ASSERT_EQ(QLine(0, 0, 2, 4).GetMiddlePoint(&mid), 1);
  EXPECT_DOUBLE_EQ(mid.y, 2);
  EXPECT_DOUBLE_EQ(QPoly({{0, 0}, {3, 0}, {3, 4}}).GetLength(), 7.0);
  // Moving tips keeps the attributes.
  CRoDtbRecord line = QLine(0, 0, 1, 0);
  line.SetPen(5);
  const DPoint ns{-1, 0};
  ASSERT_EQ(line.SetTipPoint(&ns, nullptr), 1);
  DtLine l{};
  line.GetDtLine(&l);
  EXPECT_DOUBLE_EQ(l.start.x, -1);
  EXPECT_EQ(line.GetPen(), 5);
  EXPECT_EQ(text.SetTipPoint(&ns, nullptr), 0);
}

TEST(DtbQuery, DistancesSidesAndFeet) {
  DtLine seg{};
  EXPECT_NEAR(QLine(0, 0, 10, 0).GetDistance(QPoint(5, 3), &seg), 3, 1e-12);
  EXPECT_NEAR(seg.start.y, 0, 1e-12);  // starts on the line
  EXPECT_NEAR(seg.end.y, 3, 1e-12);
  EXPECT_NEAR(QPoly({{0, 0}, {10, 0}}).GetDistance(QPoint(5, 2), &seg), 2, 1e-12);
  EXPECT_NEAR(seg.start.y, 0, 1e-12);  // starts on the polyline
  EXPECT_NEAR(seg.end.y, 2, 1e-12);
  EXPECT_NEAR(QPoint(5, 2).GetDistance(QPoly({{0, 0}, {10, 0}}), &seg), 2, 1e-12);
  EXPECT_NEAR(QPoint(0, 0).GetDistance(QPoint(3, 4), nullptr), 5, 1e-12);
  EXPECT_NEAR(QArc(2, 0, 360, 2).GetDistance(QLine(5, -5, 5, 5), nullptr), 3, 1e-9);
  const DPoint left{5, 1}, right{5, -1};
  EXPECT_EQ(QLine(0, 0, 10, 0).Position(&left), -1);
  EXPECT_EQ(QLine(0, 0, 10, 0).Position(&right), 1);
  EXPECT_EQ(QPoly({{0, 0}, {10, 0}}).Position(&left), -1);
  DPoint foot{};
  double d = 0;
  EXPECT_EQ(QLine(0, 0, 10, 0).Perln(&left, &foot, &d), 0);
  EXPECT_DOUBLE_EQ(foot.x, 5);
  EXPECT_EQ(QLine(0, 0, 10, 0).Perln(QLine(0, 0, 1, 1), &foot, &d), -1);
  EXPECT_EQ(QLine(0, 0, 10, 0).Perln(QPoint(5, 1), &foot, &d), 0);
  EXPECT_DOUBLE_EQ(d, 1);
}

TEST(DtbQuery, ComparisonAndReversal) {
  EXPECT_EQ(QLine(0, 0, 1, 1).ValueCmp(QLine(1, 1, 0, 0), 0, 0), 0);
  EXPECT_EQ(QLine(0, 0, 1, 1).ValueCmp(QLine(1, 1, 0, 0), 1, 0), 1);
  EXPECT_EQ(QArc(2, 0, 360, 2).ValueCmp(QArc(2, 90, 450, 2), 0, 1), 1);
  EXPECT_EQ(QArc(2, 10, 50, 0).ValueCmp(QArc(2, 10, 60, 0), 1, 1), 0);
  EXPECT_EQ(QPoly({{0, 0}, {1, 0}, {1, 1}}, true).ValueCmp(QPoly({{0, 0}, {1, 0}, {1, 1}, {0, 0}}), 0, 0), 0);
  EXPECT_EQ(QPoly({{0, 0}, {1, 0}, {1, 1}}).ValueCmp(QPoly({{1, 1}, {1, 0}, {0, 0}}), 1, 0), 1);
  EXPECT_EQ(QPoly({{0, 0}, {1, 0}, {1, 1}}).ValueCmp(QPoly({{1, 1}, {1, 0}, {0, 0}}), 0, 0), 0);
  EXPECT_EQ(QPoint(1, 1).ValueCmp(QLine(1, 1, 1, 1), 1, 1), 0);
  for (CRoDtbRecord r : {QLine(0, 0, 1, 2), QArc(3, 10, 80, 0), QPoly({{0, 0}, {2, 0}, {2, 3}})}) {
    CRoDtbRecord turned(r);
    turned.Turn();
    EXPECT_EQ(turned.ValueCmp(r, 0, 0), 0);
    turned.Turn();
    EXPECT_EQ(turned.ValueCmp(r, 0, 0), 1);
  }
}

}  // namespace dtb_query_test

#include "afx/afxcoll.h"
#include "base/RoDPointArray.h"
#include "geometry/StLine.h"

namespace dtb_query_test {

TEST(DtbQuery, CrossingsAndTangents) {
  CDPointArray pts;
  // Far outside the polyline's bounds: nothing, and an empty array.
  EXPECT_EQ(QPoly({{0, 0}, {10, 0}, {10, 10}}).GetCrossPoint(QLine(100, 100, 200, 200), &pts, nullptr), 0);
  EXPECT_EQ(pts.GetSize(), 0);
  EXPECT_EQ(QPoint(0, 0).GetCrossPoint(QLine(0, 0, 1, 1), &pts, nullptr), -1);
  EXPECT_EQ(QLine(0, 0, 10, 10).GetCrossPoint(QLine(0, 10, 10, 0), &pts, reinterpret_cast<int*>(-1)), 1);
  EXPECT_NEAR(static_cast<const DPoint*>(pts)[0].x, 5, 1e-9);
  CWordArray kinds;
  const int n = QLine(5, -5, 5, 15).GetCrossPoint(QPoly({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), &pts, kinds);
  ASSERT_EQ(n, 2);
  ASSERT_EQ(kinds.GetSize(), 2);
  EXPECT_EQ(kinds[0], 1);
  EXPECT_EQ(kinds[1], 1);
  const StLine vertical{{3, -100}, 90};
  EXPECT_EQ(QArc(5, 0, 360, 2).GetCrossPoint(&vertical, &pts), 2);
  EXPECT_EQ(QPoly({{0, 0}, {10, 0}}).GetCrossPoint(&vertical, &pts), 1);
  EXPECT_EQ(QPoint(0, 0).GetCrossPoint(&vertical, &pts), -1);

  StLine t{{7, 7}, 7};
  const DPoint at{1, 0};
  EXPECT_EQ(QPoly({{0, 0}, {10, 0}}).GetTangentLine(&at, &t), 1);
  EXPECT_DOUBLE_EQ(t.angle, 7);  // left alone
  ASSERT_EQ(QArc(1, 0, 360, 2).GetTangentLine(&at, &t), 1);
  EXPECT_NEAR(std::fmod(t.angle + 360.0, 180.0), 90.0, 1e-9);
  DPoint touch{};
  const DPoint from{2, 0};
  EXPECT_EQ(QArc(1, 0, 360, 2).GetTangentPoint(&from, &touch), 1);
  EXPECT_NEAR(std::hypot(touch.x, touch.y), 1, 1e-9);
  EXPECT_EQ(QLine(0, 0, 1, 0).GetTangentPoint(&from, &touch), 0);
  StLine s{}, e{};
  ASSERT_EQ(QLine(0, 0, 0, 5).GetTipTangentLine(&s, &e), 1);
  EXPECT_DOUBLE_EQ(s.angle, 90);
  EXPECT_DOUBLE_EQ(e.point.y, 5);
  EXPECT_EQ(QPoly({{0, 0}}).GetTipTangentLine(&s, &e), 0);
  // Two concentric arcs cannot tell a side.
  const CStLine on(&at, 90.0);
  EXPECT_EQ(CRoDtbRecord::CheckCrossSub(QArc(1, 0, 90, 0), on, QArc(2, 0, 90, 0), on), 0);
  // Two lines leaving a base line to the same side.
  const int side = QLine(0, 0, 10, 0).CheckCross(QLine(2, 5, 2, 0), nullptr, QLine(8, 0, 8, 5), nullptr);
  EXPECT_NE(side, 0);
}

}  // namespace dtb_query_test
