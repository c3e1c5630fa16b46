// Tests kernel/geometry/DtPolyLine.cpp.
// Polyline value class: owned vertices, segments, normalisation, tips,
// measures, copies from views (including damaged ones) and arc forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "base/Ro2DNurbs.h"
#include "geometry/DtElemSlot.h"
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

// Stored forms: a chain's slots and an element list, both with the points of
// one polyline running on from the head.
TEST(GeoPolyLine, StoredSlotsAndElementLists) {
  const DPoint pts[7] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}};
  DtElem slots[2]{};
  slots[0].first.count = 7;
  slots[0].first.slotCount = 2;
  slots[0].first.flags = DTPOLY_CLOSED | DTPOLY_AREA | 0x0100;
  for (int i = 0; i < 7; ++i) (i < 3 ? slots[0].first.points[i] : slots[1].next.points[i - 3]) = pts[i];
  CDtPolyLine fromSlots(&slots[0].first, 1);
  ASSERT_EQ(fromSlots.GetCount(), 7);
  EXPECT_EQ(fromSlots.GetCondition(), DTPOLY_CLOSED | DTPOLY_AREA | 0x0100);
  EXPECT_TRUE(At(fromSlots, 6, 6, 2));

  DtElement list[2]{};
  list[0].kind = ROELEM_POLYLINE_HEAD;
  list[1].kind = ROELEM_POLYLINE_NEXT;
  std::memcpy(list[0].body.bytes, &slots[0], sizeof(DtElem));
  std::memcpy(list[1].body.bytes, &slots[1], sizeof(DtElem));
  CDtPolyLine fromList(list, 1);
  EXPECT_TRUE(fromList == fromSlots);

  // Curve points become the curve only when asked for.
  DtElem curve[1]{};
  curve[0].first.count = 3;
  curve[0].first.slotCount = 1;
  curve[0].first.flags = 0x1000;  // interpolating spline
  curve[0].first.spline = 5.0f;
  curve[0].first.points[1] = DPoint{10, 0};
  curve[0].first.points[2] = DPoint{20, 0};
  CDtPolyLine raw(&curve[0].first, 0);
  EXPECT_EQ(raw.GetCount(), 3);
  EXPECT_EQ(raw.GetCondition(), 0x1000);
  CDtPolyLine spline(&curve[0].first, 1);
  EXPECT_GT(spline.GetCount(), 3);
  EXPECT_TRUE(spline.IsApprox());
  EXPECT_TRUE(At(spline, spline.GetCount() - 1, 20, 0));

  // Forms that hold no polyline leave the polyline as it was.
  CDtPolyLine keep(pts, 2, 0);
  DtElement wrongKind = list[0];
  wrongKind.kind = ROELEM_LINE;
  EXPECT_EQ(keep.SetDt(&wrongKind, 1), 0);
  DtElement shortHead = list[0];
  shortHead.body.first.slotCount = 1;  // 7 points need two entries
  EXPECT_EQ(keep.SetDt(&shortHead, 1), 0);
  DtElem huge[1]{};
  huge[0].first.count = 0x80000000u;
  EXPECT_EQ(keep.SetDt(&huge[0].first, 1), 0);
  EXPECT_EQ(keep.GetCount(), 2);
  EXPECT_EQ(keep.SetDt(static_cast<const DtElement*>(nullptr), 1), 0);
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
  // Both tips given to a ring: each opens it in turn, so it ends up opened at the end point.
  CDtPolyLine twice = Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1);
  DPoint end{10, 5};
  ASSERT_EQ(twice.SetTipPoint(&cut, &end), 1);
  EXPECT_EQ(twice.IsClose(), 0);
  ASSERT_EQ(twice.GetTipPoint(&a, &b), 1);
  EXPECT_TRUE(CDtPoint(a) == end && CDtPoint(b) == end);
  EXPECT_DOUBLE_EQ(twice.GetLength(), 40);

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
  // A million vertices at most: a damaged pitch cannot keep a curve busy for seconds.
  ASSERT_EQ(p.GenerateSpline(CDPointArray(line, 3), 0, 20.0 / 5e5), 1);
  EXPECT_GE(p.GetCount(), 500000);
  EXPECT_EQ(p.GenerateSpline(CDPointArray(line, 3), 0, 20.0 / 2e6), 0);
  EXPECT_EQ(p.GetCount(), 0);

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

// Distance from q to the segment a-b.
double SegDist(const DPoint& q, const DPoint& a, const DPoint& b) {
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / len2 : 0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

// Point of the cubic piece p[0..3] at t, in Bernstein form.
DPoint Cubic(const DPoint* p, double t) {
  double s = 1 - t, b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
  return DPoint{b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
                b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
}

TEST(GeoPolyLine, BezierCurveStaysWithinItsError) {
  // Two cubic pieces sharing the point (10,0): an S-bend and a hump.
  const DPoint chain[7] = {{0, 0}, {2, 8}, {8, -8}, {10, 0}, {12, 6}, {18, 6}, {20, 0}};
  const double error = 0.01;
  CDtPolyLine p;
  ASSERT_EQ(p.MakeApproximatePolyline(7, chain, 0x8000, error, 1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(p.IsApprox(), 1);
  EXPECT_EQ(p.IsArea(), 1);
  EXPECT_EQ(p.IsClose(), 0);
  ASSERT_GT(p.GetCount(), 20);  // far more than the seven given points
  EXPECT_TRUE(At(p, 0, 0, 0));
  EXPECT_TRUE(At(p, p.GetCount() - 1, 20, 0));

  std::vector<DPoint> exact;  // dense samples of both pieces
  for (int piece = 0; piece < 2; ++piece)
    for (int i = 0; i <= 2000; ++i) exact.push_back(Cubic(chain + 3 * piece, i / 2000.0));
  const CDPointArray& v = p.GetPointArray();
  for (int i = 0; i < p.GetCount(); ++i) {  // every vertex lies on the curve
    double best = 1e9;
    for (const DPoint& q : exact) best = std::fmin(best, std::hypot(q.x - v[i].x, q.y - v[i].y));
    EXPECT_LT(best, 0.01) << "vertex " << i;
  }
  double worst = 0;  // and the curve never strays from the polyline beyond the error
  for (const DPoint& q : exact) {
    double best = 1e9;
    for (int i = 0; i + 1 < p.GetCount(); ++i) best = std::fmin(best, SegDist(q, v[i], v[i + 1]));
    worst = std::fmax(worst, best);
  }
  EXPECT_LE(worst, 1.5 * error);

  // A closed chain: the closed bit, no area bit, and no repeated start vertex.
  const DPoint loop[4] = {{0, 0}, {10, 10}, {20, 0}, {10, -10}};
  ASSERT_EQ(p.GenerateSpline(CDPointArray(loop, 4), 0x0001, 0.05, 1), 1);
  EXPECT_EQ(p.IsClose(), 1);
  EXPECT_EQ(p.IsArea(), 0);
  EXPECT_TRUE(At(p, 0, 0, 0));
  EXPECT_FALSE(At(p, p.GetCount() - 1, 0, 0));

  ASSERT_EQ(p.GenerateBezier3(CDPointArray(), 0, error), 0);  // nothing to fit
  EXPECT_EQ(p.GetCount(), 0);
}

// Without the NURBS library a curve is the polygon the NURBS handle gives back.
struct NurbsCase {
  const char* name;
  unsigned long curveFlags, nurbsFlags;
  double pitch;
  int knotCount;
  bool weights;
  int expectCount;  // 4 given points, 5 with the closing copy
};

class GeoPolyLineNurbs : public testing::TestWithParam<NurbsCase> {};

TEST_P(GeoPolyLineNurbs, GivesTheHandlesPolygon) {
  const NurbsCase& c = GetParam();
  const DPoint pts[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const double w[4] = {1, 2, 2, 1};
  const double knots[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  const DPoint tangent{1, 0};

  CRo2DNurbs n;  // the reference: the handle fed the same way
  std::vector<DPoint> given(pts, pts + 4);
  if (c.expectCount == 5) given.push_back(pts[0]);
  if (c.nurbsFlags & 0x10) {
    const DPoint zero{0, 0};
    n.SetPassPoints(static_cast<int>(given.size()), given.data(), &zero, &zero);
  } else {
    n.SetControlPoints(static_cast<int>(given.size()), given.data(), c.weights ? w : nullptr);
  }
  DPoint* ref = nullptr;
  const int refCount = n.MakePolyline(64, &ref);
  ASSERT_EQ(refCount, c.expectCount);

  CDtPolyLine p;
  ASSERT_EQ(p.MakeApproximatePolyline(4, pts, c.curveFlags, c.pitch, 2, c.nurbsFlags, 4, c.knotCount,
                                      c.weights ? w : nullptr, c.knotCount ? knots : nullptr, &tangent, &tangent),
            1);
  ASSERT_EQ(p.GetCount(), refCount);
  for (int i = 0; i < refCount; ++i) EXPECT_TRUE(At(p, i, ref[i].x, ref[i].y)) << i;
  std::free(ref);
  EXPECT_EQ(p.IsApprox(), 1);
  EXPECT_EQ(p.IsClose(), (c.curveFlags & 1) ? 1 : 0);
  EXPECT_EQ(p.IsArea(), (c.curveFlags & 0x8000) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    GeoCurveKinds, GeoPolyLineNurbs,
    testing::Values(NurbsCase{"OpenControl", 0x0002, 0, 5.0, 0, false, 4},
                    NurbsCase{"ClosedControlGetsClosingCopy", 0x8003, 0, 0, 0, false, 5},
                    NurbsCase{"ClosedWithKnotsKeepsPolygon", 0x0001, 0, -12, 8, false, 4},
                    NurbsCase{"ClosedWithWeightsKeepsPolygon", 0x0001, 0x40, 2.0, 0, true, 4},
                    NurbsCase{"ClosedPassPointsWithTangents", 0x0001, 0x30, -2000, 0, false, 5}),
    [](const testing::TestParamInfo<NurbsCase>& info) { return std::string(info.param.name); });

TEST(GeoPolyLine, NurbsWithoutPointsGivesNothing) {
  CDtPolyLine p = Make({{1, 1}, {2, 2}}, 1);
  EXPECT_EQ(p.MakeApproximatePolyline(0, nullptr, 0, -12, 2, 0, 4, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(p.GetCount(), 0);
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
