// Tests kernel/elements/RoElem.cpp.
// Geometric element: division, binding, shortening, offset, tangents and feet
// of arcs, elliptic arcs and polylines through the element.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/roCalBase.h"
#include "elements/RoElem.h"

namespace elem_elem_ops_test {

CRoElem Arc(double s, double e) {
  const DtArc a{{0, 0}, 1, s, e, 0};
  return CRoElem(&a);
}
CRoElem Ellipse(double s, double e, uint16_t flags = 0) {
  const DtEllipse el{{0, 0}, 2, 1, 0, s, e, flags};
  return CRoElem(&el);
}
CRoElem Poly(std::vector<DPoint> p, int closed = 0) {
  return CRoElem(CDtPolyLine(p.data(), static_cast<int>(p.size()), closed));
}

TEST(ElemElemOps, DivideAndBindByKind) {
  struct Case {
    const char* what;
    CRoElem e;
    DPoint at;
  } cases[] = {
      {"arc", Arc(0, 90), {std::sqrt(0.5), std::sqrt(0.5)}},
      {"elliptic arc", Ellipse(0, 180), {0, 1}},
      {"polyline", Poly({{0, 0}, {10, 0}, {10, 10}}), {10, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElem a, b;
    ASSERT_EQ(c.e.Divide(&c.at, &a, &b), 1);
    EXPECT_EQ(a.GetType(), c.e.GetType());
    EXPECT_EQ(b.GetType(), c.e.GetType());
    EXPECT_NEAR(a.GetLength() + b.GetLength(), c.e.GetLength(), 1e-5);
    // Bound again, the pieces give the element's length back.
    ASSERT_EQ(a.Bind(b, 1), 1);
    EXPECT_NEAR(a.GetLength(), c.e.GetLength(), 1e-5);
  }
  CRoElem a, b;
  const DPoint off{5, 5};
  EXPECT_EQ(Arc(0, 90).Divide(&off, &a, &b), 0);
}

TEST(ElemElemOps, EllipseTangentsAndFeet) {
  const CRoElem e = Ellipse(0, 90);
  StLine s{}, en{};
  ASSERT_EQ(e.GetTipTangentLine(&s, &en), 1);
  EXPECT_NEAR(s.point.x, 2, 1e-12);
  EXPECT_NEAR(s.angle, 90, 1e-9);
  EXPECT_NEAR(en.point.y, 1, 1e-12);
  EXPECT_NEAR(en.angle, 180, 1e-9);
  const DPoint onCurve{2 * std::cos(M_PI / 4), std::sin(M_PI / 4)};
  const double dir = e.GetTangentAngle(&onCurve);
  EXPECT_NEAR(dir, atan2d(std::cos(M_PI / 4), -2 * std::sin(M_PI / 4)), 1e-6);
  const DPoint p{3, 3};
  DPoint foot{0, 0};
  double d = 0;
  EXPECT_EQ(e.Perln(&p, &foot, &d), 0);
  EXPECT_NEAR(foot.x * foot.x / 4 + foot.y * foot.y, 1, 1e-9);
  EXPECT_NEAR(d, std::hypot(p.x - foot.x, p.y - foot.y), 1e-9);
}

TEST(ElemElemOps, PolylineShortenAndOffset) {
  CRoElem pl = Poly({{0, 0}, {10, 0}, {10, 10}});
  ASSERT_EQ(pl.SetLength(15, 1), 1);
  EXPECT_NEAR(pl.GetLength(), 15, 1e-9);
  CRoElem off = Poly({{0, 0}, {10, 0}, {10, 10}});
  ASSERT_EQ(off.Offset(1, 1), 1);
  ASSERT_TRUE(off.IsPolyLine());
  const DPoint* v = off.m_PolyLine;
  ASSERT_EQ(off.m_PolyLine.GetCount(), 3);
  EXPECT_NEAR(v[1].x, 11, 1e-12);
  EXPECT_NEAR(v[1].y, -1, 1e-12);
}

}  // namespace elem_elem_ops_test
