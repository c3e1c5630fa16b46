// Tests kernel/base/roCalBezier.cpp.
// Cubic Bezier pieces: evaluation, control polygon to cubic chain, flattening.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "base/roCalBezier.h"

namespace calc_bezier_test {

// De Casteljau evaluation, independent of the class under test.
DPoint Eval(const DPoint* p, double t) {
  DPoint a[4] = {p[0], p[1], p[2], p[3]};
  for (int level = 3; level > 0; --level)
    for (int i = 0; i < level; ++i)
      a[i] = DPoint{a[i].x + (a[i + 1].x - a[i].x) * t, a[i].y + (a[i + 1].y - a[i].y) * t};
  return a[0];
}

double SegDist(const DPoint& p, const DPoint& a, const DPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
  t = std::fmax(0.0, std::fmin(1.0, t));
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double PolyDist(const DPoint& p, const CDPointArray& poly, bool closed) {
  double best = std::numeric_limits<double>::max();
  const int n = static_cast<int>(poly.GetSize());
  for (int i = 0; i + 1 < n; ++i) best = std::fmin(best, SegDist(p, poly[i], poly[i + 1]));
  if (closed && n > 1) best = std::fmin(best, SegDist(p, poly[n - 1], poly[0]));
  if (n == 1) best = std::hypot(p.x - poly[0].x, p.y - poly[0].y);
  return best;
}

CDPointArray Make(std::initializer_list<DPoint> pts) {
  CDPointArray a;
  for (const DPoint& p : pts) a.Add(p);
  return a;
}

// The chain the flattening works on, rebuilt through AddControlPoints.
std::vector<DPoint> Chain(const CDPointArray& poly, DWORD flags) {
  std::vector<DPoint> buf(2 * poly.GetSize() + 8);
  for (int i = 0; i < poly.GetSize(); ++i) buf[i] = poly[i];
  buf.resize(CBezierCurve3::AddControlPoints(static_cast<int>(poly.GetSize()), buf.data(), flags | 0x1000u));
  return buf;
}

TEST(BezierCurve3, EvaluationAndError) {
  const DPoint p[4] = {{0, 0}, {1, 2}, {3, 2}, {4, 0}};
  const CBezierCurve3 c(p);
  EXPECT_EQ(c.straight, 0);
  for (double t : {0.0, 0.25, 0.5, 0.8, 1.0}) {
    EXPECT_NEAR(c.GetX(t), Eval(p, t).x, 1e-12);
    EXPECT_NEAR(c.GetY(t), Eval(p, t).y, 1e-12);
  }
  // Deviation of B(0.5) from the chord B(0)-B(1): the curve's height.
  EXPECT_NEAR(c.GetError(0.0, 0.5, 1.0), 1.5, 1e-12);

  const CBezierCurve3 line(0, 1, 2, 3, 0, 1, 2, 3);
  EXPECT_EQ(line.straight, 1);
  EXPECT_DOUBLE_EQ(line.GetError(0.0, 0.3, 1.0), 0.0);
  EXPECT_DOUBLE_EQ(line.GetError(0.2, 0.9, 0.95), 0.0);
  // The middle parameter outside the other two.
  EXPECT_EQ(line.GetError(0.0, 0.9, 0.5), -9999.0);
  // A degenerate chord gives its squared length.
  EXPECT_NEAR(line.GetError(0.5, 0.5, 0.5 + 1e-6), 2.0 * std::pow(3e-6, 2), 1e-20);

  CBezierCurve3 copy;
  EXPECT_EQ(copy.x3, 0.0);
  copy = c;
  EXPECT_EQ(copy.y1, 2.0);
  EXPECT_EQ(copy.straight, 0);
}

TEST(BezierCurve3, AddControlPoints) {
  // Fewer than three points stay as they are.
  DPoint two[8] = {{0, 0}, {1, 1}};
  EXPECT_EQ(CBezierCurve3::AddControlPoints(2, two, 0x1001u), 2);

  // A leftover triple becomes a complete piece.
  DPoint three[8] = {{0, 0}, {2, 2}, {4, 0}};
  ASSERT_EQ(CBezierCurve3::AddControlPoints(3, three, 0x1000u), 4);
  EXPECT_EQ(three[1].x, 1.0);
  EXPECT_EQ(three[1].y, 1.0);
  EXPECT_EQ(three[2].x, 3.0);
  EXPECT_EQ(three[2].y, 1.0);
  EXPECT_EQ(three[3].x, 4.0);

  // Closed: the first point is appended only when the polygon is open.
  DPoint open[12] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(CBezierCurve3::AddControlPoints(4, open, 0x1u), 5);
  EXPECT_EQ(open[4].x, 0.0);
  EXPECT_EQ(open[4].y, 0.0);
  DPoint shut[12] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}};
  EXPECT_EQ(CBezierCurve3::AddControlPoints(4, shut, 0x1u), 4);

  // Smooth junctions: a corner at the junction gains the midpoint before it.
  DPoint corner[16] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}, {4, 1}, {5, 1}, {6, 0}};
  ASSERT_EQ(CBezierCurve3::AddControlPoints(7, corner, 0x2u), 8);
  EXPECT_EQ(corner[3].x, 2.5);
  EXPECT_EQ(corner[3].y, 0.5);
  EXPECT_EQ(corner[4].x, 3.0);
  EXPECT_EQ(corner[7].x, 6.0);
  // Collinear neighbours (within 0.001) leave the junction alone.
  DPoint smooth[16] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 0}};
  EXPECT_EQ(CBezierCurve3::AddControlPoints(7, smooth, 0x2u), 7);
  EXPECT_EQ(smooth[3].x, 3.0);
}

struct FlattenCase {
  const char* name;
  std::vector<DPoint> poly;
  DWORD flags;
  double error;
};

class BezierFlatten : public ::testing::TestWithParam<FlattenCase> {};

// Every output point lies on the exact curve, and the exact curve stays
// within the error bound of the output polyline.
TEST_P(BezierFlatten, WithinErrorBound) {
  const FlattenCase& c = GetParam();
  CDPointArray poly;
  for (const DPoint& p : c.poly) poly.Add(p);
  CDPointArray out;
  const int n = CBezierCurve3::GenerateBezier3(poly, out, c.flags, c.error);
  ASSERT_EQ(n, out.GetSize());
  ASSERT_GE(n, 3);
  const bool closed = (c.flags & 1u) != 0;
  const std::vector<DPoint> chain = Chain(poly, c.flags);
  const int k = static_cast<int>(chain.size() - 1) / 3;
  ASSERT_GE(k, 1);

  std::vector<DPoint> exact;
  for (int i = 0; i < k; ++i)
    for (int s = 0; s <= 400; ++s) exact.push_back(Eval(&chain[3 * i], s / 400.0));
  if (chain.size() == static_cast<size_t>(3 * k + 2)) exact.push_back(chain.back());

  double error = c.error;
  if (error < 0) {
    error = 0.0;
    for (size_t i = 1; i < c.poly.size(); ++i)
      error += std::hypot(c.poly[i].x - c.poly[i - 1].x, c.poly[i].y - c.poly[i - 1].y);
    error *= 0.0001;
  }
  double worst = 0.0;
  for (const DPoint& e : exact) worst = std::fmax(worst, PolyDist(e, out, closed));
  // The deviation is measured at the middle of each run; the largest one
  // lies close to it.
  EXPECT_LE(worst, error * 1.1) << c.name;
  EXPECT_GT(worst, error * 0.2) << c.name << ": far more points than needed";

  for (int i = 0; i < n; ++i) {
    double best = std::numeric_limits<double>::max();
    for (const DPoint& e : exact) best = std::fmin(best, std::hypot(e.x - out[i].x, e.y - out[i].y));
    EXPECT_LT(best, error) << c.name << " point " << i;
  }
  // An open polygon's output runs from its first to its last point.
  EXPECT_DOUBLE_EQ(out[0].x, chain[0].x);
  if (!closed) {
    EXPECT_NEAR(out[n - 1].x, c.poly.back().x, 1e-12) << c.name;
    EXPECT_NEAR(out[n - 1].y, c.poly.back().y, 1e-12) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BezierFlatten,
    ::testing::Values(
        FlattenCase{"one_piece", {{0, 0}, {10, 20}, {30, 20}, {40, 0}}, 0u, 0.01},
        FlattenCase{"two_pieces_fine", {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {50, -20}, {70, -20}, {80, 0}}, 0u, 0.001},
        FlattenCase{"leftover_triple", {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {60, 30}, {80, 0}}, 0u, 0.05},
        FlattenCase{"straight_tail", {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {60, 5}}, 0u, 0.05},
        FlattenCase{"smooth", {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {50, 30}, {70, 10}, {80, 0}}, 2u, 0.02},
        FlattenCase{"closed", {{0, 0}, {40, 0}, {40, 40}, {0, 40}}, 1u, 0.02},
        FlattenCase{"closed_smooth", {{0, 0}, {40, 0}, {40, 40}, {0, 40}, {-10, 20}}, 3u, 0.02},
        FlattenCase{"default_error", {{0, 0}, {100, 200}, {300, 200}, {400, 0}}, 0u, -1.0}),
    [](const ::testing::TestParamInfo<FlattenCase>& i) { return std::string(i.param.name); });

TEST(BezierFlattenDefaultError, IsTenThousandthOfLength) {
  // -1 and 0 both fall back to 0.0001 times the polygon length.
  const CDPointArray poly = Make({{0, 0}, {100, 200}, {300, 200}, {400, 0}});
  CDPointArray a, b, c;
  CBezierCurve3::GenerateBezier3(poly, a, 0u, -1.0);
  CBezierCurve3::GenerateBezier3(poly, b, 0u, 0.0);
  double len = std::hypot(100, 200) * 2 + 200;
  CBezierCurve3::GenerateBezier3(poly, c, 0u, 0.0001 * len);
  ASSERT_EQ(a.GetSize(), c.GetSize());
  ASSERT_EQ(b.GetSize(), c.GetSize());
  for (int i = 0; i < a.GetSize(); ++i) EXPECT_EQ(a[i].x, c[i].x);
}

TEST(BezierFlattenDegenerate, DefinedResults) {
  CDPointArray out;
  out.Add(DPoint{9, 9});
  EXPECT_EQ(CBezierCurve3::GenerateBezier3(CDPointArray(), out, 0u, 0.1), -1);
  EXPECT_EQ(out.GetSize(), 0);

  EXPECT_EQ(CBezierCurve3::GenerateBezier3(Make({{1, 2}}), out, 0u, 0.1), 1);
  ASSERT_EQ(CBezierCurve3::GenerateBezier3(Make({{1, 2}, {3, 4}}), out, 1u, 0.1), 2);
  EXPECT_EQ(out[1].y, 4.0);

  // All points coincide: one point.
  EXPECT_EQ(CBezierCurve3::GenerateBezier3(Make({{5, 5}, {5, 5}, {5, 5}, {5, 5}, {5, 5}}), out, 0u, 0.1), 1);
  // Only two distinct points in sequence.
  ASSERT_EQ(CBezierCurve3::GenerateBezier3(Make({{5, 5}, {5, 5}, {7, 5}, {7, 5}}), out, 0u, 0.1), 2);
  EXPECT_EQ(out[1].x, 7.0);

  // Three collinear points with error 0 give the straight line's two ends.
  ASSERT_EQ(CBezierCurve3::GenerateBezier3(Make({{0, 0}, {5, 0}, {10, 0}}), out, 0u, 0.0), 2);
  EXPECT_EQ(out[0].x, 0.0);
  EXPECT_EQ(out[1].x, 10.0);

  // Coincident control points inside the polygon do not stall the flattening.
  EXPECT_GE(CBezierCurve3::GenerateBezier3(Make({{0, 0}, {0, 0}, {10, 10}, {10, 10}, {20, 0}, {20, 0}, {30, 5}}), out,
                                           2u, 0.001),
            3);
}

TEST(BezierFlattenDegenerate, NotANumberEnds) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CDPointArray out;
  // Points that are not numbers are never taken as distinct.
  EXPECT_EQ(CBezierCurve3::GenerateBezier3(Make({{0, 0}, {nan, nan}, {nan, 1}}), out, 0u, 0.1), 1);
  // A chain with such a point inside still ends.
  const int n = CBezierCurve3::GenerateBezier3(Make({{0, 0}, {10, 10}, {20, 0}, {nan, 3}, {30, 10}, {40, 0}, {50, 5}}),
                                               out, 0u, 0.1);
  EXPECT_GE(n, 3);
  EXPECT_LT(n, 2000);

  // A cusp, a self-looping piece and huge coordinates end as well.
  for (const CDPointArray& poly : {Make({{0, 0}, {10, 10}, {0, 10}, {10, 0}}), Make({{0, 0}, {20, 10}, {-10, 10}, {10, 0}}),
                                   Make({{0, 0}, {1e15, 1e15}, {2e15, -1e15}, {3e15, 0}})}) {
    const int m = CBezierCurve3::GenerateBezier3(poly, out, 0u, 1e-9);
    EXPECT_GE(m, 2);
    EXPECT_DOUBLE_EQ(out[m - 1].x, poly[3].x);
  }
}

// Pieces whose deviations overflow or lie far below the coordinates'
// precision end after a bounded number of steps, at the piece's end.
TEST(BezierFlattenDegenerate, HostilePiecesEnd) {
  struct Case {
    std::vector<DPoint> poly;
    double error;
  };
  const Case cases[] = {
      {{{3.3135033989700107e+150, -6.833025767503898e-248},
        {3.7550429567451445e+199, 2.4827366949271491e-312},
        {8.1046528543798083e-320, 8.1066291169631733e-320},
        {8.1086053795465383e-320, 8.1105816421299033e-320}},
       2.0614622325024728e+272},
      {{{0, 0}, {1e12, 1e12}, {2e12, -1e12}, {3e12, 0}, {4e12, 1e12}, {5e12, -1e12}, {6e12, 0}}, 1e-30},
  };
  for (const Case& c : cases) {
    CDPointArray poly, out;
    for (const DPoint& p : c.poly) poly.Add(p);
    const int n = CBezierCurve3::GenerateBezier3(poly, out, 0u, c.error);
    ASSERT_GE(n, 2);
    EXPECT_LE(n, 2 * (1 << 13));
    EXPECT_EQ(out[n - 1].x, c.poly.back().x);
  }
}

}  // namespace calc_bezier_test
