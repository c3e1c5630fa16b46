// Tests kernel/database/RoDtbRecordDivide.cpp, RoDtbRecordEdit.cpp.
// Cutting records at a point and by a cutter, and reducing degenerate
// records: pieces, tips and attributes.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

namespace dtb_divide_test {

CRoDtbRecord DLine(double x1, double y1, double x2, double y2) {
  CRoDtbRecord r;
  DtLine l{{x1, y1}, {x2, y2}};
  r.SetDtLine(&l);
  const LinAttr a{3, 9, 1, 2, 4, 0};
  r.SetLineAttr(&a);
  return r;
}

DtLine LineOf(const CRoDtbRecord& r) {
  DtLine l{};
  r.GetDtLine(&l);
  return l;
}

TEST(DtbDivide, LineAtAPointKeepsAttributesAndTips) {
  const double tol = roCalErrDistGet();
  CRoDtbRecord first, second;
  const DPoint at{4, 0};
  ASSERT_EQ(CRoDtbRecord::DivideRecord(DLine(0, 0, 10, 0), &at, &first, &second), 1);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), tol);  // doubled for the call only
  EXPECT_DOUBLE_EQ(LineOf(first).end.x, 4);
  EXPECT_DOUBLE_EQ(LineOf(second).start.x, 4);
  EXPECT_DOUBLE_EQ(LineOf(second).end.x, 10);
  int s = 0, e = 0;
  second.GetTip(&s, &e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 4);
  EXPECT_EQ(first.GetPen(), 3);
  const DPoint off{4, 3};
  EXPECT_EQ(DLine(0, 0, 10, 0).Divide(&off, &first, &second), 0);
}

TEST(DtbDivide, ByACutterClearsTheTipsAtTheCuts) {
  CRoDtbRecord first, second;
  ASSERT_EQ(CRoDtbRecord::DivideRecord(DLine(0, 0, 10, 0), DLine(3, 0, 6, 0), &first, &second), 2);
  EXPECT_DOUBLE_EQ(LineOf(first).end.x, 3);
  EXPECT_DOUBLE_EQ(LineOf(second).start.x, 6);
  int s = 0, e = 0;
  first.GetTip(&s, &e);
  EXPECT_EQ(s, 2);
  EXPECT_EQ(e, 0);
  second.GetTip(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 4);
  ASSERT_EQ(CRoDtbRecord::DivideRecord(DLine(0, 0, 10, 0), DLine(-1, 0, 6, 0), &first, &second), 1);
  EXPECT_DOUBLE_EQ(LineOf(first).start.x, 6);
  EXPECT_DOUBLE_EQ(LineOf(first).end.x, 10);
  first.GetTip(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 4);
  CRoDtbRecord arc;
  DtArc a{{0, 0}, 1, 0, 90, 0};
  arc.SetDtArc(&a);
  EXPECT_EQ(CRoDtbRecord::DivideRecord(DLine(0, 0, 10, 0), arc, &first, &second), 0);
  // A whole circle cut by an arc on it: the remaining arc without tips.
  CRoDtbRecord circle;
  DtArc c{{0, 0}, 5, 0, 360, 2};
  circle.SetDtArc(&c);
  const LinAttr la{1, 1, 1, 5, 6, 0};
  circle.SetLineAttr(&la);
  CRoDtbRecord cut;
  DtArc piece{{0, 0}, 5, 0, 90, 0};
  cut.SetDtArc(&piece);
  CRoDtbRecord untouched = DLine(7, 7, 8, 8);
  second = untouched;
  ASSERT_EQ(CRoDtbRecord::DivideRecord(circle, cut, &first, &second), 1);
  ASSERT_TRUE(first.IsArcType());
  first.GetTip(&s, &e);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(e, 0);
  EXPECT_DOUBLE_EQ(LineOf(second).start.x, 7);
}

TEST(DtbDivide, RepairAndNormalize) {
  CRoDtbRecord dot = DLine(1, 1, 1, 1);
  ASSERT_EQ(dot.Repair(), 1);
  ASSERT_TRUE(dot.IsPointType());
  PntAttr pa{};
  dot.GetPointAttr(&pa);
  EXPECT_EQ(pa.pen, 3);
  EXPECT_EQ(pa.style, 0);
  EXPECT_EQ(DLine(0, 0, 1, 0).Repair(), 0);

  CRoDtbRecord round;
  DtEllipse e{{0, 0}, 2, 2, 30, 0, 90, 0};
  round.SetDtEllipse(&e);
  ASSERT_EQ(round.Repair(), 1);
  ASSERT_TRUE(round.IsArcType());
  DtArc arc{};
  round.GetDtArc(&arc);
  EXPECT_NEAR(arc.start, 30, 1e-9);
  EXPECT_NEAR(arc.end, 120, 1e-9);

  CRoDtbRecord flat;
  DtEllipse f{{1, 1}, 0, 2, 0, 0, 180, 0};
  flat.SetDtEllipse(&f);
  ASSERT_EQ(flat.Repair(), 1);
  ASSERT_TRUE(flat.IsLineType());
  const DtLine l = LineOf(flat);
  EXPECT_NEAR(std::fmin(l.start.y, l.end.y), 1, 1e-9);
  EXPECT_NEAR(std::fmax(l.start.y, l.end.y), 3, 1e-9);
  EXPECT_NEAR(l.start.x, 1, 1e-9);

  CRoDtbRecord text;
  DPoint at{0, 0};
  ChrInfo info{};
  text.SetDtChar(&at, &info, 0);
  text.SetDtCharString("");
  EXPECT_EQ(text.Normalize(), 0);
  CRoDtbRecord point;
  point.SetDtPoint(&at);
  EXPECT_EQ(point.Normalize(), 1);
  CRoDtbRecord cw;
  DtArc w{{0, 0}, 1, 90, 0, 1};
  cw.SetDtArc(&w);
  EXPECT_EQ(cw.Normalize(), 1);
}

}  // namespace dtb_divide_test

namespace dtb_divide_test {

TEST(DtbDivide, LayerAttributeAndTipChangesOfPlainRecords) {
  CRoDtbRecord line = DLine(0, 0, 10, 0);
  ASSERT_EQ(line.MoveLayer(12), 1);
  EXPECT_EQ(line.GetLayNo(), 12);
  const LinAttr la{7, 8, 2, 0, 0, 0};
  ASSERT_EQ(line.ChangeLineAttr(&la), 1);
  EXPECT_EQ(line.GetPen(), 7);
  CRoDtbRecord point;
  DPoint at{1, 1};
  point.SetDtPoint(&at);
  const PntAttr before{1, 2, 3};
  point.SetPointAttr(&before);
  ASSERT_EQ(point.ChangeLineAttr(&la), 1);
  EXPECT_EQ(point.GetPen(), 1);  // a point keeps its own
  const PntAttr pa{4, 5, 6};
  ASSERT_EQ(point.ChangePointAttr(&pa), 1);
  EXPECT_EQ(point.GetPen(), 4);
  ChrInfo info{};
  info.Height = 3.5;
  CRoDtbRecord text;
  text.SetDtChar(&at, &info, 0);
  text.SetDtCharString("A");
  info.Height = 7;
  ASSERT_EQ(text.ChangeCharStyle(4, &info), 1);
  ChrInfo got{};
  int style = 0;
  ASSERT_EQ(text.GetDtChar(nullptr, &got, &style), 1);
  EXPECT_DOUBLE_EQ(got.Height, 7);
  EXPECT_EQ(style, 4);
  const DPoint to{20, 0};
  ASSERT_EQ(line.Extend(nullptr, &to), 1);
  EXPECT_DOUBLE_EQ(LineOf(line).end.x, 20);
  EXPECT_DOUBLE_EQ(LineOf(line).start.x, 0);
}

}  // namespace dtb_divide_test
