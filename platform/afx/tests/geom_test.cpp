// Tests platform/afx/afxgeom.*.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "afx/afxgeom.h"

namespace geom_test {

std::string Str(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

struct RectCase {
  RECT a;
  RECT b;
  RECT expected;
  BOOL result;
};

class IntersectRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(IntersectRectTest, FreeFunctionAndOperators) {
  const RectCase& c = GetParam();
  RECT out{99, 99, 99, 99};
  EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.result);
  EXPECT_TRUE(EqualRect(&out, &c.expected)) << Str(out);
  // Intersection is symmetric; the operators give the same rectangle.
  EXPECT_EQ(CRect(c.b) & c.a, CRect(c.expected));
  CRect inPlace(c.a);
  inPlace &= c.b;
  EXPECT_EQ(inPlace, CRect(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntersectRectTest,
    ::testing::Values(RectCase{{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, TRUE},
                      RectCase{{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, TRUE},
                      // Touching edges share no area: right and bottom are outside.
                      RectCase{{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, FALSE},
                      RectCase{{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 0, 0}, FALSE},
                      RectCase{{0, 0, 10, 10}, {20, 20, 30, 30}, {0, 0, 0, 0}, FALSE},
                      // An empty (or reversed) source gives an empty result.
                      RectCase{{0, 0, 10, 10}, {5, 5, 5, 8}, {0, 0, 0, 0}, FALSE},
                      RectCase{{10, 10, 0, 0}, {0, 0, 10, 10}, {0, 0, 0, 0}, FALSE},
                      RectCase{{-5, -5, 5, 5}, {-10, -1, 0, 1}, {-5, -1, 0, 1}, TRUE}));

class UnionRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(UnionRectTest, FreeFunctionAndOperators) {
  const RectCase& c = GetParam();
  RECT out{99, 99, 99, 99};
  EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.result);
  EXPECT_TRUE(EqualRect(&out, &c.expected)) << Str(out);
  EXPECT_EQ(CRect(c.b) | c.a, CRect(c.expected));
  CRect inPlace(c.a);
  inPlace |= c.b;
  EXPECT_EQ(inPlace, CRect(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Table, UnionRectTest,
                         ::testing::Values(RectCase{{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 15, 15}, TRUE},
                                           RectCase{{0, 0, 10, 10}, {20, -5, 30, 2}, {0, -5, 30, 10}, TRUE},
                                           // An empty source is ignored, even far away.
                                           RectCase{{0, 0, 10, 10}, {100, 100, 100, 200}, {0, 0, 10, 10}, TRUE},
                                           RectCase{{50, 50, 40, 60}, {1, 2, 3, 4}, {1, 2, 3, 4}, TRUE},
                                           RectCase{{0, 0, 0, 0}, {5, 5, 5, 5}, {0, 0, 0, 0}, FALSE}));

class SubtractRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(SubtractRectTest, OnlyFullSidesAreCut) {
  const RectCase& c = GetParam();
  CRect out;
  EXPECT_EQ(out.SubtractRect(&c.a, &c.b), c.result);
  EXPECT_EQ(out, CRect(c.expected)) << Str(out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubtractRectTest,
    ::testing::Values(RectCase{{0, 0, 10, 10}, {5, -1, 11, 11}, {0, 0, 5, 10}, TRUE},   // right strip
                      RectCase{{0, 0, 10, 10}, {-1, -1, 3, 11}, {3, 0, 10, 10}, TRUE},  // left strip
                      RectCase{{0, 0, 10, 10}, {0, 0, 10, 4}, {0, 4, 10, 10}, TRUE},    // top strip
                      RectCase{{0, 0, 10, 10}, {-5, 6, 15, 20}, {0, 0, 10, 6}, TRUE},   // bottom strip
                      RectCase{{0, 0, 10, 10}, {2, 2, 8, 8}, {0, 0, 10, 10}, TRUE},     // hole: unchanged
                      RectCase{{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 10, 10}, TRUE},   // corner: unchanged
                      RectCase{{0, 0, 10, 10}, {-1, -1, 11, 11}, {0, 0, 0, 0}, FALSE},  // covered
                      RectCase{{0, 0, 0, 10}, {0, 0, 1, 1}, {0, 0, 0, 0}, FALSE}));     // empty first

struct NormalizeCase {
  RECT in;
  RECT expected;
};

class NormalizeRectTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeRectTest, SwapsReversedEdges) {
  CRect r(GetParam().in);
  r.NormalizeRect();
  EXPECT_EQ(r, CRect(GetParam().expected));
  EXPECT_GE(r.Width(), 0);
  EXPECT_GE(r.Height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, NormalizeRectTest,
                         ::testing::Values(NormalizeCase{{10, 20, 0, 5}, {0, 5, 10, 20}},
                                           NormalizeCase{{0, 20, 10, 5}, {0, 5, 10, 20}},
                                           NormalizeCase{{10, 5, 0, 20}, {0, 5, 10, 20}},
                                           NormalizeCase{{0, 5, 10, 20}, {0, 5, 10, 20}},
                                           NormalizeCase{{3, 3, 3, 3}, {3, 3, 3, 3}}));

TEST(RectTest, PointInsideExcludesRightAndBottomEdges) {
  const CRect r(0, 0, 10, 5);
  EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
  EXPECT_TRUE(r.PtInRect(CPoint(9, 4)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 4)));
  EXPECT_FALSE(r.PtInRect(CPoint(9, 5)));
  EXPECT_FALSE(r.PtInRect(CPoint(-1, 0)));
  EXPECT_FALSE(PtInRect(nullptr, CPoint(0, 0)));
}

TEST(RectTest, EmptyAndNull) {
  EXPECT_TRUE(CRect().IsRectNull());
  EXPECT_TRUE(CRect().IsRectEmpty());
  EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
  EXPECT_FALSE(CRect(5, 5, 5, 10).IsRectNull());
  EXPECT_TRUE(CRect(10, 0, 0, 10).IsRectEmpty());
  EXPECT_FALSE(CRect(0, 0, 1, 1).IsRectEmpty());
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

TEST(RectTest, SizesCornersAndMoves) {
  CRect r(CPoint(10, 20), CSize(30, 40));
  EXPECT_EQ(r, CRect(10, 20, 40, 60));
  EXPECT_EQ(r.Size(), CSize(30, 40));
  EXPECT_EQ(r.CenterPoint(), CPoint(25, 40));
  // The corners are the rectangle's own storage.
  r.TopLeft() = CPoint(0, 0);
  r.BottomRight().x = 5;
  EXPECT_EQ(r, CRect(0, 0, 5, 60));

  r.MoveToXY(100, 200);
  EXPECT_EQ(r, CRect(100, 200, 105, 260));
  r.OffsetRect(CSize(-100, -200));
  EXPECT_EQ(r, CRect(0, 0, 5, 60));
  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(-1, -2, 6, 62));
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(0, 0, 3, 58));
  r.InflateRect(CRect(1, 2, 3, 4));
  EXPECT_EQ(r, CRect(-1, -2, 6, 62));

  EXPECT_EQ(CRect(0, 0, 4, 4) + CPoint(1, 2), CRect(1, 2, 5, 6));
  EXPECT_EQ(CRect(0, 0, 4, 4) - CSize(1, 2), CRect(-1, -2, 3, 2));
  const RECT margin{1, 1, 1, 1};
  EXPECT_EQ(CRect(0, 0, 4, 4) - &margin, CRect(1, 1, 3, 3));
  EXPECT_EQ(CRect(0, 0, 4, 4) + &margin, CRect(-1, -1, 5, 5));

  LPRECT raw = r;
  raw->left = 7;
  EXPECT_EQ(r.left, 7);
}

TEST(PointSizeTest, Arithmetic) {
  CPoint p(3, 4);
  EXPECT_EQ(p + CSize(1, 1), CPoint(4, 5));
  EXPECT_EQ(p - CPoint(1, 1), CSize(2, 3));
  EXPECT_EQ(-p, CPoint(-3, -4));
  p += CPoint(10, 10);
  EXPECT_EQ(p, CPoint(13, 14));
  p -= CSize(13, 14);
  EXPECT_EQ(p, CPoint(0, 0));
  // Packed coordinates are sign-extended 16-bit halves.
  EXPECT_EQ(CPoint(static_cast<LPARAM>(MAKELONG(-2, 7))), CPoint(-2, 7));
  EXPECT_EQ(CSize(static_cast<DWORD>(MAKELONG(5, -1))), CSize(5, -1));
  EXPECT_EQ(CSize(1, 2) + CSize(3, 4), CSize(4, 6));
  EXPECT_EQ(CSize(1, 2) + CPoint(3, 4), CPoint(4, 6));
}

TEST(PointSizeTest, OverflowWrapsLikeWindows) {
  CPoint p(INT_MAX, INT_MIN);
  p.Offset(1, -1);
  EXPECT_EQ(p, CPoint(INT_MIN, INT_MAX));
  EXPECT_EQ(CRect(INT_MIN, 0, INT_MAX, 0).Width(), -1);
}

}  // namespace geom_test
