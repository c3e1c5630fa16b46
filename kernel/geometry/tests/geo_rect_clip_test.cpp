// Tests kernel/geometry/DtRectClip.cpp.
// Clipping arcs and elliptic arcs to a rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/roCalBase.h"
#include "geometry/DtArc.h"
#include "geometry/DtEllipse.h"
#include "geometry/DtRect.h"

namespace geo_rect_clip_test {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Inside(const CDtRect& r, const DPoint& p, double eps = 1e-9) {
  return p.x >= r.minX - eps && p.x <= r.maxX + eps && p.y >= r.minY - eps && p.y <= r.maxY + eps;
}

// Length of the curve inside the rectangle, by fine sampling.
template <class F>
double SampledInside(const CDtRect& r, F at, double s, double e) {
  const int n = 200000;
  double len = 0;
  DPoint prev = at(s);
  for (int i = 1; i <= n; ++i) {
    const DPoint p = at(s + (e - s) * i / n);
    const DPoint m{(p.x + prev.x) / 2, (p.y + prev.y) / 2};
    if (Inside(r, m, 0)) len += std::hypot(p.x - prev.x, p.y - prev.y);
    prev = p;
  }
  return len;
}

TEST(GeoRectClip, Arcs) {
  struct Case {
    const char* what;
    CDtRect rect;
    DtArc arc;
    int pieces;
  } cases[] = {
      {"circle over the right side", CDtRect(0, 0, 10, 10), {{10, 5}, 5, 0, 360, DTARC_FULL}, 1},
      {"enclosing circle", CDtRect(0, 0, 10, 10), {{5, 5}, 20, 0, 360, DTARC_FULL}, 0},
      {"small circle inside", CDtRect(0, 0, 10, 10), {{5, 5}, 1, 30, 60, 0}, 1},
      {"circle poking out on four sides", CDtRect(-9, -9, 9, 9), {{0, 0}, 10, 0, 360, DTARC_FULL}, 4},
      {"arc cut into five pieces", CDtRect(-9, -9, 9, 9), {{0, 0}, 10, 40, 390, 0}, 5},
      {"the same arc clockwise", CDtRect(-9, -9, 9, 9), {{0, 0}, 10, 390, 40, DTARC_CW}, 5},
      {"arc outside", CDtRect(0, 0, 10, 10), {{20, 20}, 1, 0, 90, 0}, 0},
      {"arc crossing once", CDtRect(0, 0, 10, 10), {{10, 5}, 2, 90, 270, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DtArc out[CDtRect::kMaxClipPieces]{};
    const int n = c.rect.Clip(&c.arc, out);
    ASSERT_EQ(n, c.pieces);
    double len = 0;
    for (int i = 0; i < n; ++i) {
      const CDtArc a(out[i]);
      EXPECT_EQ(a.IsCW(), CDtArc(c.arc).IsCW());
      EXPECT_EQ(out[i].flags & DTARC_FULL, 0);
      DPoint s{0, 0}, e{0, 0};
      a.GetTipPoint(&s, &e);
      EXPECT_TRUE(Inside(c.rect, s, 1e-6));
      EXPECT_TRUE(Inside(c.rect, e, 1e-6));
      EXPECT_TRUE(Inside(c.rect, a.GetMiddlePoint()));
      len += a.GetLength();
    }
    // The pieces cover what the arc had inside the rectangle.
    CDtArc whole(c.arc);
    double s = 0, e = 0;
    whole.GetAngleCCW(&s, &e);
    const DPoint cc = c.arc.center;
    const double r = c.arc.radius;
    const double want =
        SampledInside(c.rect, [&](double t) { return DPoint{cc.x + r * cosd(t), cc.y + r * sind(t)}; }, s, e);
    EXPECT_NEAR(len, want, 1e-3 * (1 + want));
  }
  const CDtRect r(0, 0, 10, 10);
  DtArc out[2]{};
  const DtArc a{{5, 5}, 1, 0, 90, 0};
  EXPECT_EQ(r.Clip(static_cast<const DtArc*>(nullptr), out), 0);
  EXPECT_EQ(r.Clip(&a, static_cast<DtArc*>(nullptr)), 0);
  // A buffer of two takes two of five pieces.
  const DtArc five{{0, 0}, 10, 40, 390, 0};
  EXPECT_EQ(CDtRect(-9, -9, 9, 9).Clip(&five, out, 2), 2);
}

TEST(GeoRectClip, Ellipses) {
  struct Case {
    const char* what;
    CDtRect rect;
    DtEllipse e;
    int pieces;
  } cases[] = {
      {"inside", CDtRect(-5, -5, 5, 5), {{0, 0}, 2, 1, 30, 0, 360, DTARC_FULL}, 1},
      {"over the right side", CDtRect(-5, -5, 1, 5), {{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL}, 1},
      {"across the middle", CDtRect(-1, -5, 1, 5), {{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL}, 2},
      {"turned, arc", CDtRect(-1, -5, 1, 5), {{0, 0}, 2, 1, 20, 0, 180, 0}, 1},
      {"clockwise arc", CDtRect(-1, -5, 1, 5), {{0, 0}, 2, 1, 0, 180, 0, DTARC_CW}, 1},
      {"outside", CDtRect(10, 10, 11, 11), {{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL}, 0},
      // Touching the bottom side gives one crossing there besides the two on
      // the left side: the touch neither opens nor closes a visible piece.
      {"touching a side", CDtRect(-1, -1, 5, 5), {{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL}, 1},
      // What shows of a whole ellipse across its start angle is one piece.
      {"over the left side", CDtRect(-1, -5, 5, 5), {{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL}, 1},
      {"over the left side, clockwise", CDtRect(-1, -5, 5, 5), {{0, 0}, 2, 1, 0, 360, 0, DTARC_FULL | DTARC_CW}, 1},
      {"whole turn without bit 1", CDtRect(-1, -5, 5, 5), {{0, 0}, 2, 1, 30, 30, 390, 0}, 1},
      {"touching a side, arc", CDtRect(-1, -1, 5, 5), {{0, 0}, 2, 1, 0, 200, 300, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DtEllipse out[CDtRect::kMaxClipPieces]{};
    const int n = c.rect.Clip(&c.e, out);
    ASSERT_EQ(n, c.pieces);
    double len = 0;
    for (int i = 0; i < n; ++i) {
      const CDtEllipse p(out[i]);
      EXPECT_EQ(p.IsCW(), CDtEllipse(c.e).IsCW());
      EXPECT_TRUE(Inside(c.rect, p.GetMiddlePoint(), 1e-6));
      len += p.GetLength();
    }
    const CDtEllipse whole(c.e);
    double s = 0, e = 0;
    whole.GetAngleCCW(&s, &e);
    if (c.e.flags & DTARC_FULL) {
      s = 0;
      e = 360;
    }
    const double want = SampledInside(
        c.rect,
        [&](double t) {
          DPoint p{0, 0};
          whole.GetPoint(t, &p);
          return p;
        },
        s, e);
    EXPECT_NEAR(len, want, 1e-3 * (1 + want));
  }
}

// Pieces end exactly where the circle meets the border: for a large radius a
// crossing angle rounded to a micro-degree would put the tip several
// tolerances off the side.
TEST(GeoRectClip, LargeArcsEndOnTheBorder) {
  const double tol = roCalErrDistGet();
  const CDtRect r(-600, -2000, 2000, 2000);
  struct Case {
    DtArc arc;
    int pieces;
  } cases[] = {{{{0, 0}, 1000, 0, 360, DTARC_FULL}, 1},
               {{{0, 0}, 1000, 200, 150, 0}, 1},
               {{{0, 0}, 1000, 150, 200, DTARC_CW}, 1}};
  for (const Case& c : cases) {
    DtArc out[CDtRect::kMaxClipPieces]{};
    const int n = r.Clip(&c.arc, out);
    ASSERT_EQ(n, c.pieces);
    for (int i = 0; i < n; ++i) {
      DPoint s{0, 0}, e{0, 0};
      CDtArc(out[i]).GetTipPoint(&s, &e);
      EXPECT_LT(std::fabs(s.x + 600), tol);
      EXPECT_LT(std::fabs(e.x + 600), tol);
    }
  }
}

TEST(GeoRectClip, DegenerateInput) {
  const CDtRect r(0, 0, 10, 10);
  const DtArc arcs[] = {{{5, 5}, 0, 0, 90, 0},       {{kNaN, 5}, 1, 0, 90, 0}, {{5, 5}, 1, kNaN, 90, 0},
                        {{5, 5}, 1, 30, 30, 0},      {{5, 5}, -3, 0, 90, 0},   {{5, 5}, 1e300, 0, 90, 0},
                        {{10, 5}, 1, 0, 0, DTARC_FULL}};
  for (const DtArc& a : arcs) {
    DtArc out[CDtRect::kMaxClipPieces]{};
    const int n = r.Clip(&a, out);
    EXPECT_TRUE(n >= 0 && n <= CDtRect::kMaxClipPieces);
  }
  const DtEllipse es[] = {{{5, 5}, 0, 0, 0, 0, 90, 0}, {{5, 5}, 2, 1, kNaN, 0, 90, 0}, {{5, 5}, 2, 1, 0, 45, 45, 0},
                          {{10, 5}, 2, 0, 0, 0, 360, DTARC_FULL},
                          // Huge axis and rotation: crossing angles far from any turn.
                          {{18, -4.5}, 1e300, 13, -1e300, -5.4, -17.5, DTARC_FULL}};
  const CDtRect wide(1e-7, -9.2, 360, 1e-7);
  for (const DtEllipse& e : es) {
    DtEllipse out[CDtRect::kMaxClipPieces]{};
    EXPECT_LE(wide.Clip(&e, out), CDtRect::kMaxClipPieces);
    const int n = r.Clip(&e, out);
    EXPECT_TRUE(n >= 0 && n <= CDtRect::kMaxClipPieces);
  }
}

}  // namespace geo_rect_clip_test
