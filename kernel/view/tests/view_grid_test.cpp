// Tests kernel/view/RoGrid.cpp.
// Drawing grid: which items a walk reports, lattice points around a point,
// and the density test of a view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "view/RoGrid.h"
#include "view/RoView.h"

namespace {

std::vector<CRoGrid::GridTranslate> Walk(const CRoGrid& g, const DRect& r, int* result = nullptr,
                                         size_t stopAfter = 0) {
  struct Ctx {
    std::vector<CRoGrid::GridTranslate> items;
    size_t stopAfter;
  } ctx{{}, stopAfter};
  auto cb = [](CRoGrid::GridTranslate* item, unsigned long user) {
    auto* c = reinterpret_cast<Ctx*>(user);
    c->items.push_back(*item);
    return c->stopAfter != 0 && c->items.size() >= c->stopAfter ? 0 : 1;
  };
  const int rc = g.Translate(&r, cb, reinterpret_cast<unsigned long>(&ctx));
  if (result != nullptr) *result = rc;
  return ctx.items;
}

CRoGrid Lattice(int kind, double px, double py, double angle, bool lines = false) {
  CRoGrid g(kind, 0, DPoint{0, 0}, DPoint{px, py}, angle, 0, 5, 5);
  if (lines) g.flags = CRoGrid::FLAG_LINES;
  return g;
}

TEST(Grid, DefaultsAndSeparatorClamp) {
  const CRoGrid g;
  EXPECT_EQ(g.separators[0], 5);
  EXPECT_EQ(g.kind, 0);
  const CRoGrid h(0, 7, DPoint{1, 2}, DPoint{3, 4}, 5, 6, 300, -4);
  EXPECT_EQ(h.separators[0], 255);
  EXPECT_EQ(h.separators[1], 0);
  EXPECT_EQ(h.flags, 0);
  EXPECT_EQ(CRoGrid::LimitSeparatorNum(256), 255);
  const tagDtGrid t = h.Get();
  const CRoGrid back(t);
  EXPECT_EQ(back.lineStyle, 6);
  EXPECT_EQ(back.pitch.y, 4);
}

TEST(Grid, LatticePointsInsideTheRectangle) {
  // Points at multiples of 10 within [0, 30] x [0, 20]: 4 x 3.
  const auto items = Walk(Lattice(0, 10, 10, 0), DRect{0, 0, 30, 20});
  ASSERT_EQ(items.size(), 12u);
  for (const auto& it : items) {
    EXPECT_EQ(it.type, CRoGrid::ITEM_POINT);
    EXPECT_NEAR(it.p1.x, it.first * 10.0, 1e-9);
    EXPECT_NEAR(it.p1.y, it.second * 10.0, 1e-9);
    EXPECT_EQ(it.family, 3);
  }
  // Rotated by 90 degrees: the same lattice with the pitches exchanged.
  const auto turned = Walk(Lattice(0, 5, 10, 90), DRect{-1, -1, 21, 11});
  const auto plain = Walk(Lattice(0, 10, 5, 0), DRect{-1, -1, 21, 11});
  ASSERT_EQ(turned.size(), plain.size());
  for (size_t k = 0; k < plain.size(); ++k) {
    EXPECT_NEAR(turned[k].p1.x, plain[k].p1.x, 1e-9);
    EXPECT_NEAR(turned[k].p1.y, plain[k].p1.y, 1e-9);
  }
  // Oblique: second axis vertical, first axis at 45 degrees.
  const auto oblique = Walk(Lattice(1, std::sqrt(2.0) * 10, 10, 45), DRect{-1, -1, 21, 21});
  for (const auto& it : oblique) {
    EXPECT_NEAR(it.p1.x, it.first * 10.0, 1e-9);
    EXPECT_NEAR(it.p1.y, it.first * 10.0 + it.second * 10.0, 1e-9);
  }
  EXPECT_EQ(oblique.size(), 9u);  // x in {0, 10, 20}, y in {0, 10, 20}
}

// The points a lattice walk reports are every lattice point in the
// rectangle, first index outermost, whatever the angle: compared with an
// enumeration over all indices that can reach the rectangle.
TEST(Grid, LatticePointsAreEveryPointInTheRectangle) {
  struct Case {
    int kind;
    double px, py, angle, ox, oy;
    DRect rect;
  } const cases[] = {
      {0, 10, 10, 0, 0, 0, {0, 0, 30, 20}},       {0, 7, 3, 30, 1, 2, {-20, -15, 40, 25}},
      {0, 5, 8, -45, -3, 4, {-10, -10, 10, 10}},  {0, 4, 6, 90, 0, 0, {-12, -9, 13, 8}},
      {1, 10, 10, 45, 0, 0, {-1, -1, 21, 21}},    {1, 6, 4, 60, 2, -1, {-25, -30, 35, 20}},
      {1, 10, 10, 89.9, 0, 0, {0, 0, 10, 10}},    {1, 3, 5, -70, 1, 1, {-15, -15, 15, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " angle " << c.angle);
    CRoGrid g(c.kind, 0, DPoint{c.ox, c.oy}, DPoint{c.px, c.py}, c.angle, 0, 5, 5);
    const auto items = Walk(g, c.rect);
    // The same axes as the walk, from two reported neighbours or from the grid.
    double a = c.angle;
    double px = c.px, py = c.py;
    while (a > 90) a -= 180;
    while (a < -90) a += 180;
    if (std::fabs(std::fabs(a) - 90) < 1e-6) std::swap(px, py), a -= 90;
    const double r = a * 3.14159265358979323846 / 180;
    const DPoint u{px * std::cos(r), px * std::sin(r)};
    const DPoint v = c.kind == 1 ? DPoint{0, py} : DPoint{py * std::cos(r + 3.14159265358979323846 / 2),
                                                         py * std::sin(r + 3.14159265358979323846 / 2)};
    std::vector<std::pair<int, int>> expected;
    for (int i = -2000; i <= 2000; ++i)
      for (int j = -2000; j <= 2000; ++j) {
        const DPoint p{c.ox + i * u.x + j * v.x, c.oy + i * u.y + j * v.y};
        if (p.x >= c.rect.minX && p.x <= c.rect.maxX && p.y >= c.rect.minY && p.y <= c.rect.maxY)
          expected.emplace_back(i, j);
      }
    ASSERT_FALSE(expected.empty());
    std::vector<std::pair<int, int>> got;
    for (const auto& it : items) got.emplace_back(it.first, it.second);
    EXPECT_EQ(got, expected);
  }
}

TEST(Grid, LatticeLinesSpanTheRectangle) {
  const DRect r{0, 0, 30, 20};
  const auto items = Walk(Lattice(0, 10, 10, 0, true), r);
  int first = 0, second = 0;
  for (const auto& it : items) {
    EXPECT_EQ(it.type, CRoGrid::ITEM_LINE);
    if (it.family == 1) {
      ++first;
      EXPECT_NEAR(it.p1.x, it.p2.x, 1e-9);  // vertical
      EXPECT_LE(it.p1.y, r.minY);
      EXPECT_GE(it.p2.y, r.maxY);
    } else {
      ++second;
      EXPECT_NEAR(it.p1.y, it.p2.y, 1e-9);
    }
  }
  EXPECT_GE(first, 4);  // x = 0, 10, 20, 30 at least
  EXPECT_GE(second, 3);
}

// Lines mode: each family's index fields start at the first indices and
// advance together, one step a line; the first family runs along the second
// axis through origin + i u, the second along the first axis through origin + j v.
TEST(Grid, LatticeLineIndicesAdvanceTogether) {
  const auto items = Walk(Lattice(0, 10, 10, 0, true), DRect{0, 0, 30, 20});
  int lines[3] = {0, 0, 0};
  for (const auto& it : items) {
    ASSERT_TRUE(it.family == 1 || it.family == 2);
    EXPECT_EQ(it.first, lines[it.family]) << it.family;
    EXPECT_EQ(it.second, lines[it.family]) << it.family;
    if (it.family == 1) {
      EXPECT_NEAR(it.p1.x, 10.0 * it.first, 1e-9);
    } else {
      EXPECT_NEAR(it.p1.y, 10.0 * it.second, 1e-9);
    }
    ++lines[it.family];
  }
  // From index 0 (the rectangle starts at the origin): 3 + 2 more steps along
  // x and 2 + 2 along y, both ends included.
  EXPECT_EQ(lines[1], 6);
  EXPECT_EQ(lines[2], 5);
}

// Points mode of a polar grid: ring by ring, the start ray's point and the
// rotated ones, each when it lies in the rectangle (the centre 1 + n times);
// both index fields count the rings.
TEST(Grid, PolarPointsRingByRing) {
  CRoGrid g(2, 0, DPoint{0, 0}, DPoint{90, 10}, 0, 0, 5, 5);
  const auto items = Walk(g, DRect{-25, -25, 25, 25});
  // Rings 0, 10, 20 with 4 points each; ring 30 (below sqrt(2) * 25) lies outside.
  ASSERT_EQ(items.size(), 12u);
  for (size_t k = 0; k < items.size(); ++k) {
    const auto& it = items[k];
    const int ring = int(k / 4);
    EXPECT_EQ(it.type, CRoGrid::ITEM_POINT);
    EXPECT_EQ(it.family, 1);
    EXPECT_EQ(it.first, ring);
    EXPECT_EQ(it.second, ring);
    EXPECT_NEAR(std::hypot(it.p1.x, it.p1.y), 10.0 * ring, 1e-9);
  }
  EXPECT_NEAR(items[5].p1.y, 10, 1e-9) << "a quarter turn after the start ray";
}

// The density of a polar grid is its ring step; a lattice's its two pitches,
// each on its own axis factor.
TEST(Grid, DensityOfPolarGridsAndOfEachAxis) {
  CRoView view;
  const RECT rc{0, 0, 70, 70};
  const DRect area{0, 0, 100, 100};
  ASSERT_EQ(view.SetArea(&rc, &area, nullptr, 0), 1);
  EXPECT_EQ(CRoGrid(2, 0, DPoint{0, 0}, DPoint{1, 10}, 0, 0, 5, 5).IsTranslate(&view), 1) << "angle step 1 is no pitch";
  EXPECT_EQ(CRoGrid(2, 0, DPoint{0, 0}, DPoint{30, 9}, 0, 0, 5, 5).IsTranslate(&view), 0);
  EXPECT_EQ(Lattice(0, 10, 9, 0).IsTranslate(&view), 0) << "the second pitch alone is too fine";
}

TEST(Grid, PolarRaysAndRings) {
  const struct {
    double step;
    size_t rays;
  } cases[] = {{30, 12}, {35, 11}, {1, 1}, {360.0 / 7, 7}};
  for (const auto& c : cases) {
    CRoGrid g(2, 0, DPoint{0, 0}, DPoint{c.step, 10}, 0, 0, 5, 5);
    g.flags = CRoGrid::FLAG_LINES;
    const auto items = Walk(g, DRect{-25, -25, 25, 25});
    size_t rays = 0, rings = 0;
    for (const auto& it : items) {
      if (it.type == CRoGrid::ITEM_LINE) ++rays;
      if (it.type == CRoGrid::ITEM_CIRCLE) {
        EXPECT_EQ(it.value, 2);
        EXPECT_NEAR(it.p2.x, rings * 10.0, 1e-9);
        ++rings;
      }
    }
    EXPECT_EQ(rays, c.rays) << c.step;
    EXPECT_EQ(rings, 4u);  // radii 0, 10, 20, 30 below sqrt(2) * 25
  }
  // A ring step of 0 would never end: the walk refuses it.
  CRoGrid flat(2, 0, DPoint{0, 0}, DPoint{30, 0}, 0, 0, 5, 5);
  int rc = 1;
  EXPECT_TRUE(Walk(flat, DRect{-5, -5, 5, 5}, &rc).empty());
  EXPECT_EQ(rc, 0);
}

TEST(Grid, StopsAndDegenerateGrids) {
  int rc = 1;
  EXPECT_EQ(Walk(Lattice(0, 10, 10, 0), DRect{0, 0, 30, 20}, &rc, 1).size(), 1u);
  EXPECT_EQ(rc, 0);
  Walk(Lattice(0, 0, 10, 0), DRect{0, 0, 30, 20}, &rc);
  EXPECT_EQ(rc, 0);
  CRoGrid none = Lattice(-1, 10, 10, 0);
  EXPECT_TRUE(Walk(none, DRect{0, 0, 30, 20}, &rc).empty());
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(none.Translate(static_cast<const DRect*>(nullptr), nullptr, 0), 0);
}

// A damaged drawing may hold a grid whose origin lies beyond the reach of
// the items' indices, or that is no number: the walk and the search refuse it
// (result 0, nothing reported) rather than count past the int range, and a
// polar grid whose rings could never reach the rectangle's corners ends.
TEST(Grid, GridsBeyondTheIndexRangeAreRefused) {
  const double nan = std::nan("");
  const struct {
    const char* what;
    int kind;
    DPoint origin, pitch;
    bool lines;
  } cases[] = {
      {"lattice far away", 0, {1e15, 0}, {1, 1}, false},
      {"lattice lines far away", 0, {0, -1e15}, {1, 1}, true},
      {"oblique far away", 1, {1e12, 1e12}, {0.001, 0.001}, false},
      {"lattice at no number", 0, {nan, 0}, {1, 1}, false},
      {"polar rings far away", 2, {1e300, 0}, {30, 10}, true},
      {"polar points far away", 2, {0, 1e18}, {30, 1}, false},
      {"polar at no number", 2, {0, nan}, {30, 1}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoGrid g(c.kind, 0, c.origin, c.pitch, 0, 0, 5, 5);
    if (c.lines) g.flags = CRoGrid::FLAG_LINES;
    int rc = 1;
    EXPECT_TRUE(Walk(g, DRect{0, 0, 10, 10}, &rc).empty());
    EXPECT_EQ(rc, 0);
    if (c.kind != 2) {
      DPoint out[9];
      const DPoint q{5, 5};
      EXPECT_EQ(g.FindPointXY(&q, out), 0);
    }
  }
}

TEST(Grid, FindPointXY) {
  const CRoGrid g = Lattice(0, 10, 10, 0);
  DPoint out[9];
  const DPoint on{20, 30};
  ASSERT_EQ(g.FindPointXY(&on, out), 9);
  EXPECT_NEAR(out[4].x, 20, 1e-9);
  EXPECT_NEAR(out[4].y, 30, 1e-9);
  const DPoint inside{23, 34};
  ASSERT_EQ(g.FindPointXY(&inside, out), 4);
  EXPECT_NEAR(out[0].x, 20, 1e-9);
  EXPECT_NEAR(out[3].y, 40, 1e-9);
  const DPoint negative{-23, -34};
  ASSERT_EQ(g.FindPointXY(&negative, out), 4);
  EXPECT_NEAR(out[0].x, -30, 1e-9);
  EXPECT_NEAR(out[3].y, -30, 1e-9);
  const DPoint edge{25, 30};  // on a horizontal lattice line
  EXPECT_EQ(g.FindPointXY(&edge, out), 6);
  // Just short of a lattice line on the negative side: centred on that line.
  const DPoint shy{-29.99999999, 5};
  ASSERT_EQ(g.FindPointXY(&shy, out), 6);
  EXPECT_NEAR(out[0].x, -40, 1e-9);
  EXPECT_NEAR(out[2].x, -30, 1e-9);
  EXPECT_NEAR(out[4].x, -20, 1e-9);
}

TEST(Grid, DensityInAView) {
  const struct {
    int pixels;
    int shown;
  } cases[] = {{60, 0}, {70, 1}};
  for (const auto& c : cases) {
    CRoView view;
    const RECT rc{0, 0, c.pixels, c.pixels};
    const DRect area{0, 0, 100, 100};
    ASSERT_EQ(view.SetArea(&rc, &area, nullptr, 0), 1);
    const CRoGrid g = Lattice(0, 10, 10, 0);
    EXPECT_EQ(g.IsTranslate(&view), c.shown) << c.pixels;
  }
  EXPECT_EQ(Lattice(0, 10, 10, 0).IsTranslate(nullptr), 0);
}

}  // namespace
