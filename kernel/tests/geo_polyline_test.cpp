// Polyline value class: owned vertices, segments, normalisation, tips,
// measures, copies from views (including damaged ones) and arc forms.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "geometry/DtPoint.h"
#include "geometry/DtPolyLine.h"

namespace geo_polyline_test {

CDtPolyLine Make(std::initializer_list<DPoint> pts, int closed) {
  CDtPolyLine p;
  for (const DPoint& q : pts) p.AddPoint(&q);
  p.SetClose(closed);
  return p;
}
bool At(const CDtPolyLine& p, int i, double x, double y) {
  DPoint q{};
  return p.GetPoint(i, &q) && std::fabs(q.x - x) < 1e-9 && std::fabs(q.y - y) < 1e-9;
}

TEST(GeoPolyLine, SegmentsAndTheirFlags) {
  struct Case {
    int closed, vertices;
    std::vector<int> flags;
  } cases[] = {{0, 3, {0x11, 0x21}}, {1, 3, {0x11, 0x01, 0x21}}, {1, 1, {0x31}}, {0, 1, {}}, {0, 0, {}}};
  for (const Case& c : cases) {
    CDtPolyLine p;
    for (int i = 0; i < c.vertices; ++i) {
      DPoint q{double(i), double(i * i)};
      p.AddPoint(&q);
    }
    p.SetClose(c.closed);
    DtLine s{};
    std::vector<int> got;
    for (int i = 0; int f = p.GetDtLine(i, &s); ++i) got.push_back(f);
    EXPECT_EQ(got, c.flags) << c.closed << " " << c.vertices;
    EXPECT_EQ(p.GetDtLine(-1, &s), 0);
  }
  CDtPolyLine one = Make({{3, 3}}, 1);
  EXPECT_EQ(one.GetLength(), 0);
  EXPECT_EQ(one.IsZeroLength(), 1);
}

TEST(GeoPolyLine, VertexEditing) {
  CDtPolyLine p = Make({{0, 0}, {1, 0}, {2, 0}}, 0);
  DPoint q{9, 9};
  p.SetPoint(7, &q);
  EXPECT_EQ(p.GetCount(), 4);
  EXPECT_EQ(p.DelPoint(3), 1);
  EXPECT_EQ(p.DelPoint(4), 0);
  EXPECT_EQ(p.DelPoint(-1), 0);
  p.InsertPoint(5, &q);  // beyond the end: filled with (0, 0) up to the index
  EXPECT_EQ(p.GetCount(), 6);
  EXPECT_TRUE(At(p, 3, 0, 0));
  EXPECT_TRUE(At(p, 5, 9, 9));
  DPoint near{1 + 1e-7, 0};
  EXPECT_EQ(p.FindPoint(&near, -3, 1), 1);
  EXPECT_EQ(p.FindPoint(&near, 0, 0), -1);
  p.SetCount(-4);
  EXPECT_EQ(p.GetCount(), 0);
}

TEST(GeoPolyLine, NormalizeTurnAndCompare) {
  CDtPolyLine a = Make({{0, 0}, {0, 0}, {1, 0}, {1, 0}}, 0);
  a.Normalize();
  EXPECT_EQ(a.GetCount(), 2);
  CDtPolyLine b = Make({{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1);
  b.Normalize();
  EXPECT_EQ(b.GetCount(), 3);

  CDtPolyLine c = Make({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 1);
  c.Turn();
  EXPECT_TRUE(At(c, 0, 0, 0) && At(c, 1, 3, 0) && At(c, 3, 1, 0));
  CDtPolyLine o = Make({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 0);
  o.Turn();
  EXPECT_TRUE(At(o, 0, 3, 0) && At(o, 3, 0, 0));

  CDtPolyLine f = Make({{0, 0}, {1, 0}}, 0);
  f.SetCondition(0x1800 | DTPOLY_CLOSED);
  CDtPolyLine g;
  g = f;
  EXPECT_EQ(g.GetCondition(), 0x0800 | DTPOLY_CLOSED);
  CDtPolyLine h;
  h.SetDt(f);
  EXPECT_EQ(h.GetCondition(), DTPOLY_CLOSED);
  EXPECT_TRUE(g != f);
  g.SetCondition(f.GetCondition());
  EXPECT_TRUE(g == f);
}

TEST(GeoPolyLine, ViewsAreCheckedBeforeUse) {
  DPoint pts[2] = {{1, 2}, {3, 4}};
  struct Case {
    int32_t count;
    DPoint* points;
    int expect;
  } cases[] = {{2, pts, 2}, {-5, pts, 0}, {3, nullptr, 0}, {0, nullptr, 0}};
  for (const Case& c : cases) {
    DtPolyLine view{c.count, c.points, DTPOLY_CLOSED};
    CDtPolyLine p(view);
    EXPECT_EQ(p.GetCount(), c.expect);
    EXPECT_EQ(p.count, c.expect);
    EXPECT_FALSE(p == view && c.count != c.expect);
  }
  // A view of the polyline's own buffer copies safely into itself.
  CDtPolyLine self = Make({{0, 0}, {5, 5}, {6, 0}}, 0);
  const DtPolyLine& v = self.GetDtPolyLine();
  DtPolyLine copy = v;
  self.SetDt(&copy);
  EXPECT_EQ(self.GetCount(), 3);
  EXPECT_TRUE(At(self, 1, 5, 5));
}

TEST(GeoPolyLine, ArcFormsAndRectangle) {
  DtArc full{{0, 0}, 1, 0, 360, DTARC_FULL};
  CDtPolyLine c;
  ASSERT_EQ(c.SetDt(&full, 4), 1);
  EXPECT_EQ(c.GetCount(), 4);
  EXPECT_EQ(c.GetCondition(), DTPOLY_CLOSED | DTPOLY_APPROX);
  DtArc quarter{{0, 0}, 1, 0, 90, 0};
  CDtPolyLine q;
  ASSERT_EQ(q.SetDt(&quarter, 4), 1);
  EXPECT_EQ(q.GetCount(), 5);
  EXPECT_TRUE(At(q, 4, 0, 1));
  DtArc cw{{0, 0}, 1, 90, 0, DTARC_CW};
  ASSERT_EQ(q.SetDt(&cw, 2), 1);
  EXPECT_TRUE(At(q, 1, std::sqrt(0.5), std::sqrt(0.5)));
  EXPECT_TRUE(At(q, 2, 1, 0));
  EXPECT_EQ(q.SetDt(&quarter, 0), 0);  // no division: nothing to step by

  DtEllipse e{{0, 0}, 2, 1, 0, 0, 180, 0};
  CDtPolyLine pe;
  ASSERT_EQ(pe.SetDt(&e, 2), 1);
  EXPECT_TRUE(At(pe, 1, 0, 1));

  DRect r{0, 0, 2, 1};
  CDtPolyLine pr(&r);
  EXPECT_EQ(pr.GetCount(), 4);
  EXPECT_EQ(pr.IsClose(), 1);
  EXPECT_DOUBLE_EQ(pr.GetLength(), 6);
}

TEST(GeoPolyLine, TipsNearestAndBox) {
  CDtPolyLine p = Make({{0, 0}, {10, 0}, {10, 10}}, 0);
  DPoint s{10, 3};
  ASSERT_EQ(p.SetTipPoint(&s, nullptr), 1);
  EXPECT_EQ(p.GetCount(), 2);
  EXPECT_TRUE(At(p, 0, 10, 3));

  CDtPolyLine ring = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  DPoint cut{5, 0};
  ASSERT_EQ(ring.SetTipPoint(&cut, nullptr), 1);
  EXPECT_EQ(ring.IsClose(), 0);
  DPoint a{}, b{};
  ASSERT_EQ(ring.GetTipPoint(&a, &b), 1);
  EXPECT_TRUE(CDtPoint(a) == cut && CDtPoint(b) == cut);
  EXPECT_DOUBLE_EQ(ring.GetLength(), 40);

  CDtPolyLine u = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0);
  DPoint mid{5, 5};
  double d = 0;
  DtLine n{};
  EXPECT_EQ(u.FindNearLine(&mid, 0, &d, &n), 0);
  EXPECT_DOUBLE_EQ(d, 5);
  CDtPolyLine none;
  EXPECT_EQ(none.FindNearLine(&mid, 0, &d, &n), -1);

  DRect r{1.7e308, 1.7e308, -1.7e308, -1.7e308};
  u.GetMaxRect(&r);
  EXPECT_EQ(r.maxX, 10);
  EXPECT_EQ(r.minY, 0);
  StLine ts{}, te{};
  u.GetTipTangentLine(&ts, &te);
  EXPECT_EQ(ts.angle, 0);
  EXPECT_EQ(te.angle, 180);
  none.GetTipTangentLine(&ts, &te);  // no segments: still written, no crash
}

TEST(GeoPolyLine, SplineCurves) {
  DPoint two[2] = {{0, 0}, {5, 5}};
  CDtPolyLine p;
  ASSERT_EQ(p.GenerateSpline(CDPointArray(two, 2), 0, 1.0, 0), 1);
  EXPECT_EQ(p.GetCount(), 2);
  EXPECT_EQ(p.IsApprox(), 0);

  DPoint line[3] = {{0, 0}, {10, 0}, {20, 0}};
  ASSERT_EQ(p.GenerateSpline(CDPointArray(line, 3), 0, 5.0), 1);
  EXPECT_EQ(p.IsApprox(), 1);
  EXPECT_TRUE(At(p, 0, 0, 0));
  EXPECT_TRUE(At(p, p.GetCount() - 1, 20, 0));
  for (int i = 0; i < p.GetCount(); ++i) {
    DPoint q{};
    p.GetPoint(i, &q);
    EXPECT_NEAR(q.y, 0, 1e-9);
    EXPECT_TRUE(q.x >= -1e-9 && q.x <= 20 + 1e-9);
  }
  EXPECT_EQ(p.GenerateSpline(CDPointArray(line, 3), 0, 15.0), 0);
  EXPECT_EQ(p.GetCount(), 0);
  EXPECT_EQ(p.GenerateSpline(CDPointArray(line, 3), 0, 1e-12), 0);  // would need 2e13 vertices

  DPoint ring[5] = {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {0, 0}};
  ASSERT_EQ(p.GenerateSpline(CDPointArray(ring, 5), 0x8001, 1.0), 1);
  EXPECT_EQ(p.IsClose(), 1);
  EXPECT_EQ(p.IsArea(), 1);
  DPoint first{}, last{};
  p.GetPoint(0, &first);
  p.GetPoint(p.GetCount() - 1, &last);
  EXPECT_FALSE(CDtPoint(first) == last);

  DPoint sq[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  ASSERT_EQ(p.GenerateSpline(CDPointArray(sq, 4), 1, 1.0), 1);
  for (const DPoint& v : sq) EXPECT_GE(p.FindPoint(&v, 0, 1), 0);  // every input point is a vertex
  ASSERT_EQ(p.MakeApproximatePolyline(4, sq, 1, -12, 2, 0, 3, 0, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(p.GetCount(), 5);  // the closing copy of the control polygon
  EXPECT_EQ(p.MakeApproximatePolyline(4, sq, 0, 1, 7, 0, 3, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(p.MakeApproximatePolyline(-4, sq, 0, 1, 0, 0, 3, 0, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(GeoPolyLine, Transforms) {
  CDtPolyLine p = Make({{1, 0}, {2, 0}}, 0);
  DPoint o{0, 0};
  p.Rote(&o, 90);
  EXPECT_TRUE(At(p, 0, 0, 1));
  p *= 2.0;
  EXPECT_TRUE(At(p, 1, 0, 4));
  p += DPoint{1, 1};
  EXPECT_TRUE(At(p, 1, 1, 5));
  StLine axis{{0, 0}, 0};
  p.Mirr(&axis);
  EXPECT_TRUE(At(p, 1, 1, -5));
}

}  // namespace geo_polyline_test
