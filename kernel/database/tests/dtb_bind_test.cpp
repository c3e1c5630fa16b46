// Tests kernel/database/RoDtbRecordBind.cpp.
// Joining two records into one: kinds, layers, attributes, directions and
// the tips that the joined record keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtbRecordObj.h"
#include "database/roDtbRecord.h"

namespace dtb_bind_test {

CRoDtbRecord BLine(double x1, double y1, double x2, double y2, int tipS = 0, int tipE = 0) {
  CRoDtbRecord rec;
  DtLine l{{x1, y1}, {x2, y2}};
  rec.SetDtLine(&l);
  rec.SetTip(tipS, tipE);
  return rec;
}

CRoDtbRecord BPoly(std::vector<DPoint> pts) {
  CRoDtbRecord rec;
  DtPolyLine pl{int32_t(pts.size()), pts.data(), 0};
  rec.SetDtPolyLine(&pl);
  return rec;
}

CRoDtbRecord BText(const char* text, double space) {
  CRoDtbRecord rec;
  DPoint at{1, 2};
  ChrInfo info{};
  info.Height = 3;
  info.Width = 3;
  info.Space = space;
  rec.SetDtChar(&at, &info, 0);
  rec.SetDtCharString(text);
  return rec;
}

std::vector<DPoint> Points(const CRoDtbRecord& r) {
  DtPolyLine pl{};
  r.GetDtPolyLine(&pl);
  return std::vector<DPoint>(pl.points, pl.points + pl.count);
}

TEST(DtbBind, JoinsOrRefusesByKindLayerAndDirection) {
  struct Case {
    const char* what;
    CRoDtbRecord a, b;
    int mode;
    int check;
    int expect;
  };
  CRoDtbRecord otherLayer = BLine(5, 0, 9, 0);
  otherLayer.SetLayNo(3);
  CRoDtbRecord pen = BLine(5, 0, 9, 0);
  pen.SetPen(4);
  const std::vector<Case> cases = {
      {"collinear lines", BLine(0, 0, 5, 0), BLine(5, 0, 9, 0), 0, 1, 1},
      {"other layer", BLine(0, 0, 5, 0), otherLayer, 0, 0, 0},
      {"other pen, checked", BLine(0, 0, 5, 0), pen, 0, 1, 0},
      {"other pen, not checked", BLine(0, 0, 5, 0), pen, 0, 0, 1},
      {"crossing lines", BLine(0, 0, 5, 0), BLine(2, -1, 2, 1), 0, 0, 0},
      {"first points meet, mode 0", BPoly({{0, 0}, {0, 5}, {1, 6}}), BPoly({{0, 0}, {5, 0}, {6, 1}}), 0, 1, 1},
      {"first points meet, mode 1", BPoly({{0, 0}, {0, 5}, {1, 6}}), BPoly({{0, 0}, {5, 0}, {6, 1}}), 1, 1, 0},
      {"polyline then line", BPoly({{0, 0}, {0, 5}, {1, 6}}), BLine(1, 6, 4, 9), 1, 1, 1},
      {"line then polyline", BLine(-3, -3, 0, 0), BPoly({{0, 0}, {0, 5}, {1, 6}}), 1, 1, 1},
      {"texts differing in spacing", BText("ABC", 1), BText("ABC", 2), 0, 1, 1},
      {"texts differing in text", BText("ABC", 1), BText("ABD", 1), 0, 1, 0},
      {"line and text", BLine(0, 0, 1, 0), BText("A", 1), 0, 0, 0},
  };
  for (const Case& c : cases) {
    CRoDtbRecord result;
    EXPECT_EQ(CRoDtbRecord::BindRecord(c.a, c.b, &result, c.mode, c.check), c.expect) << c.what;
  }
}

TEST(DtbBind, JoinedGeometryAndTips) {
  CRoDtbRecord result;
  // Reversed first part: the joined polyline runs from the first one's end.
  ASSERT_EQ(CRoDtbRecord::BindRecord(BPoly({{0, 0}, {0, 5}, {1, 6}}), BPoly({{0, 0}, {5, 0}, {6, 1}}), &result, 0, 1),
            1);
  const std::vector<DPoint> pts = Points(result);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_DOUBLE_EQ(pts.front().x, 1);
  EXPECT_DOUBLE_EQ(pts.front().y, 6);
  EXPECT_DOUBLE_EQ(pts.back().x, 6);
  // A line running on adds its end; one that runs back over the last segment
  // adds nothing and joins only in mode 0.
  ASSERT_EQ(CRoDtbRecord::BindRecord(BPoly({{0, 0}, {5, 0}}), BLine(5, 0, 9, 0), &result, 0, 1), 1);
  EXPECT_EQ(Points(result).size(), 3u);
  ASSERT_EQ(CRoDtbRecord::BindRecord(BPoly({{0, 0}, {5, 0}}), BLine(5, 0, 2, 0), &result, 0, 1), 1);
  EXPECT_EQ(Points(result).size(), 2u);
  EXPECT_EQ(CRoDtbRecord::BindRecord(BPoly({{0, 0}, {5, 0}}), BLine(5, 0, 2, 0), &result, 1, 1), 0);
  // The tips at the joined record's ends stay; the ones at the joint go.
  ASSERT_EQ(CRoDtbRecord::BindRecord(BLine(0, 0, 5, 0, 2, 0), BLine(5, 0, 9, 0, 0, 3), &result, 0, 1), 1);
  int s = -1, e = -1;
  result.GetTip(&s, &e);
  DPoint p0{}, p1{};
  ASSERT_EQ(result.GetTipPoint(&p0, &p1), 1);
  EXPECT_EQ(p0.x < p1.x ? s : e, 2);
  EXPECT_EQ(p0.x < p1.x ? e : s, 3);
  // Tips of two lines that meet at tipped ends must agree when checked.
  EXPECT_EQ(CRoDtbRecord::BindRecord(BLine(0, 0, 5, 0, 0, 2), BLine(5, 0, 9, 0, 3, 0), &result, 0, 1), 0);
  // A closed polyline has no tips.
  CRoDtbRecord closed = BPoly({{0, 0}, {1, 0}, {1, 1}});
  closed.GetDtbRecordPtr()->kind.poly.poly.flags |= DTPOLY_CLOSED;
  EXPECT_EQ(closed.GetTipPoint(nullptr, nullptr), 0);
  EXPECT_EQ(BPoly({{0, 0}, {1, 0}}).GetTipPoint(nullptr, nullptr), 1);
  CRoDtbRecord point;
  DPoint at{1, 1};
  point.SetDtPoint(&at);
  EXPECT_EQ(point.GetTipPoint(nullptr, nullptr), 0);
}

}  // namespace dtb_bind_test
