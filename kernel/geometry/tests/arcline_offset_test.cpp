// Tests kernel/geometry/DtArcLineOffset.cpp.
// Offsets of arc-line chains: every result is one simple contour at the
// offset distance from its source, measured by sampling; degenerate input
// never hangs or crashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "OffsetCheck.h"
#include "afx/afxexcept.h"
#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "geometry/DtArcLine.h"

namespace arcline_offset_test {

constexpr double kPi = 3.14159265358979323846;

// A vertex list: point and signed radius (positive clockwise).
using V = offset_check::Vtx;

CDtArcLine Chain(const std::vector<V>& vs, int closed) {
  CDtArcLine c;
  c.SetCount(static_cast<int>(vs.size()));
  for (size_t i = 0; i < vs.size(); ++i) {
    const DPoint p{vs[i].x, vs[i].y};
    c.SetPoint(static_cast<int>(i), &p, vs[i].h);
  }
  if (closed) c.SetClose(1, vs.empty() ? 0.0 : vs[0].h);
  return c;
}

// Independent element geometry: the pieces of the shared offset checker.
using E = offset_check::Piece;
using offset_check::Area;
using offset_check::At;
using offset_check::DistToChain;
using offset_check::InsidePoly;
using offset_check::Samples;
using offset_check::SelfCrossings;
using Pt = offset_check::Pt;

E Elem(const DPoint& p, const DPoint& q, double h) {
  const Pt pp{p.x, p.y}, qq{q.x, q.y};
  const double L = std::hypot(q.x - p.x, q.y - p.y);
  if (std::fabs(h) < 1e-6 || L < 1e-6) return offset_check::Segment(pp, qq);
  double r = std::fabs(h);
  if (2 * r < L - 1e-6) return offset_check::Segment(pp, qq);
  r = std::max(r, L / 2);
  const double m = std::sqrt(std::max(0.0, r * r - L * L / 4));
  const DPoint mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
  const DPoint u{(q.x - p.x) / L, (q.y - p.y) / L};
  const DPoint right{u.y, -u.x};
  const double side = h > 0 ? 1 : -1;  // clockwise: centre on the right
  const Pt c{mid.x + right.x * m * side, mid.y + right.y * m * side};
  const double sa = std::atan2(p.y - c.y, p.x - c.x);
  double ea = std::atan2(q.y - c.y, q.x - c.x);
  double sw = ea - sa;
  if (h > 0) {
    while (sw > 0) sw -= 2 * kPi;
    while (sw <= -2 * kPi) sw += 2 * kPi;
  } else {
    while (sw < 0) sw += 2 * kPi;
    while (sw >= 2 * kPi) sw -= 2 * kPi;
  }
  E e = offset_check::Arc(c, r, sa, sw);
  e.a = pp;  // the exact vertices, not the recomputed ones
  e.b = qq;
  return e;
}

std::vector<E> Elems(const CDtArcLine& c) {
  std::vector<E> out;
  const int n = c.GetCount();
  const int m = c.IsClose() ? n : n - 1;
  for (int i = 0; i < m; ++i) {
    DPoint p, q;
    double h;
    c.GetPoint(i, &p);
    c.GetPoint((i + 1) % n, &q, &h);
    out.push_back(Elem(p, q, h));
  }
  return out;
}

// The chain's vertices are want (points within tol, signed radii exactly).
void ExpectVertices(const CDtArcLine& c, const std::vector<V>& want, double tol) {
  ASSERT_EQ(c.GetCount(), static_cast<int>(want.size()));
  for (int i = 0; i < c.GetCount(); ++i) {
    DPoint p{};
    double h = 0;
    c.GetPoint(i, &p, &h);
    EXPECT_NEAR(p.x, want[i].x, tol) << i;
    EXPECT_NEAR(p.y, want[i].y, tol) << i;
    EXPECT_NEAR(h, want[i].h, 1e-9) << i;
  }
}

// ---- source contours

using offset_check::RoundedRect;
using offset_check::Slot;
using offset_check::SpiralBand;
using offset_check::Star;
std::vector<V> Hairpin() { return offset_check::SlitRect(); }

struct Case {
  const char* name;
  std::vector<V> (*make)();
  double d;
  int side;     // +1 right, -1 left
  int flags;    // 1: arc corners
  bool inward;  // expected side of the base
  bool vanishes;
};

class ArcLineOffsetContour : public ::testing::TestWithParam<Case> {};

TEST_P(ArcLineOffsetContour, SimpleClosedAtDistance) {
  const Case& k = GetParam();
  const CDtArcLine base = Chain(k.make(), 1);
  CDtArcLine out;
  const int rc = out.Offset(base, k.d, k.side, k.flags);
  if (k.vanishes) {
    EXPECT_EQ(out.GetCount(), 0);
    EXPECT_EQ(rc, 0);
    return;
  }
  ASSERT_EQ(rc, 1);
  ASSERT_GE(out.GetCount(), 2);
  EXPECT_TRUE(out.IsClose());

  const std::vector<E> src = Elems(base), res = Elems(out);
  const std::vector<Pt> srcPoly = Samples(src, 32), resPoly = Samples(res, 16);
  EXPECT_EQ(SelfCrossings(resPoly, true), 0);

  const double miter = k.flags & 1 ? k.d : k.d / std::sin(18.0 * kPi / 180.0);  // sharpest star tip
  double minD = 1e300, maxD = 0;
  for (const E& e : res)
    for (int i = 0; i <= 8; ++i) {
      const Pt p = At(e, i / 8.0);
      const double dd = DistToChain(src, p);
      minD = std::min(minD, dd);
      maxD = std::max(maxD, dd);
      EXPECT_EQ(InsidePoly(srcPoly, p), k.inward) << p.x << "," << p.y;
    }
  EXPECT_NEAR(minD, k.d, 1e-6);
  EXPECT_LE(maxD, miter + 1e-6);
  if (k.flags & 1) {
    EXPECT_NEAR(maxD, k.d, 1e-6);
  }
  // Same sense of travel as the base.
  EXPECT_GT(Area(resPoly) * Area(srcPoly), 0);
}

// Sides: the contours run counter-clockwise, so the right is the outside.
const Case kCases[] = {
    {"RoundRectOutSharp", RoundedRect, 3, 1, 0, false, false},
    {"RoundRectOutRound", RoundedRect, 3, 1, 1, false, false},
    {"RoundRectInSharp", RoundedRect, 15, -1, 0, true, false},
    {"RoundRectInRound", RoundedRect, 15, -1, 1, true, false},
    {"RoundRectInVanish", RoundedRect, 31, -1, 1, true, true},
    {"SlotOut", Slot, 4, 1, 1, false, false},
    {"SlotOutSharp", Slot, 4, 1, 0, false, false},
    {"SlotInRound", Slot, 6, -1, 1, true, false},
    {"SlotInCollapsesArcs", Slot, 9.5, -1, 0, true, false},
    {"SlotInVanish", Slot, 10.5, -1, 1, true, true},
    {"StarOutSharp", Star, 4, 1, 0, false, false},
    {"StarOutRound", Star, 4, 1, 1, false, false},
    {"StarInSharp", Star, 4, -1, 0, true, false},
    {"StarInRound", Star, 4, -1, 1, true, false},
    {"SpiralOutApart", SpiralBand, 3, 1, 1, false, false},
    {"SpiralOutMerging", SpiralBand, 5, 1, 1, false, false},
    {"SpiralOutMergingSharp", SpiralBand, 5, 1, 0, false, false},
    {"SpiralIn", SpiralBand, 2, -1, 1, true, false},
    {"SpiralInSharp", SpiralBand, 2, -1, 0, true, false},
    {"SpiralInVanish", SpiralBand, 3.5, -1, 0, true, true},
    {"HairpinOutCloses", Hairpin, 3, 1, 1, false, false},
    {"HairpinOutSharp", Hairpin, 3, 1, 0, false, false},
    {"HairpinIn", Hairpin, 3, -1, 1, true, false},
    {"HairpinInSharp", Hairpin, 3, -1, 0, true, false},
};

INSTANTIATE_TEST_SUITE_P(Contours, ArcLineOffsetContour, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

TEST(ArcLineOffset, ReversedContourGivesSameOffset) {
  // Offsetting a clockwise copy to the left equals the counter-clockwise one to the right.
  std::vector<V> ccw = RoundedRect();
  std::vector<V> cw;
  const int n = static_cast<int>(ccw.size());
  for (int i = 0; i < n; ++i) {
    const V& p = ccw[(n - i) % n];
    const V& next = ccw[(n - i + 1) % n];  // the element now ending at p started there
    cw.push_back({p.x, p.y, -next.h});
  }
  CDtArcLine a, b;
  ASSERT_EQ(a.Offset(Chain(ccw, 1), 3, 1, 1), 1);
  ASSERT_EQ(b.Offset(Chain(cw, 1), 3, -1, 1), 1);
  const std::vector<Pt> pa = Samples(Elems(a), 16), pb = Samples(Elems(b), 16);
  EXPECT_NEAR(std::fabs(Area(pa)), std::fabs(Area(pb)), 1e-3);
  EXPECT_NEAR(std::fabs(Area(pa)), 106.0 * 66.0 - (4 - kPi) * 13 * 13, 1.5);
}

TEST(ArcLineOffset, FullCircle) {
  const CDtArcLine circle = Chain({{10, 0, -10}, {-10, 0, -10}}, 1);
  CDtArcLine out;
  ASSERT_EQ(out.Offset(circle, 2, 1, 0), 1);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_TRUE(out.IsClose());
  for (const E& e : Elems(out)) {
    EXPECT_TRUE(e.arc);
    EXPECT_NEAR(e.r, 12, 1e-9);
    EXPECT_NEAR(std::hypot(e.c.x, e.c.y), 0, 1e-9);
  }
  EXPECT_EQ(out.Offset(circle, 10, -1, 0), 0);
  EXPECT_EQ(out.GetCount(), 0);
  EXPECT_EQ(out.Offset(circle, 12, -1, 1), 0);
}

// A result of two vertices or fewer is handed back as it stands with 1; the
// caller reads its count. A zero distance keeps the whole-curve offset out.
TEST(ArcLineOffset, ResultOfTwoVerticesOrFewerIsReturnedAsItStands) {
  struct Case {
    const char* name;
    std::vector<V> base;
    int closed;
    int maxCount;
  } cases[] = {
      {"two coincident vertices", {{1, 1, 0}, {1, 1, 0}}, 0, 2},
      {"three coincident vertices", {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 0, 2},
      {"one segment", {{0, 0, 0}, {5, 0, 0}}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArcLine out;
    EXPECT_EQ(out.Offset(Chain(c.base, c.closed), 0.0, 1, 0), 1);
    EXPECT_LE(out.GetCount(), c.maxCount);
    EXPECT_EQ(out.IsClose(), 0);
  }
}

TEST(ArcLineOffset, OpenLCorner) {
  // (0,10) -> (0,0) -> (10,0) turns left; its right side is the outside.
  const CDtArcLine l = Chain({{0, 10, 0}, {0, 0, 0}, {10, 0, 0}}, 0);
  CDtArcLine sharp, round;
  ASSERT_EQ(sharp.Offset(l, 2, 1, 0), 1);
  ASSERT_EQ(sharp.GetCount(), 3);
  DPoint p;
  sharp.GetPoint(1, &p);
  EXPECT_NEAR(p.x, -2, 1e-9);
  EXPECT_NEAR(p.y, -2, 1e-9);
  ASSERT_EQ(round.Offset(l, 2, 1, 1), 1);
  const std::vector<E> es = Elems(round);
  ASSERT_EQ(es.size(), 3u);
  EXPECT_TRUE(es[1].arc);
  EXPECT_NEAR(es[1].r, 2, 1e-9);
  EXPECT_NEAR(std::fabs(es[1].sw), kPi / 2, 1e-9);
  // Inside of the corner: the two offset lines meet at (2, 2).
  CDtArcLine in;
  ASSERT_EQ(in.Offset(l, 2, -1, 1), 1);
  ASSERT_EQ(in.GetCount(), 3);
  in.GetPoint(1, &p);
  EXPECT_NEAR(p.x, 2, 1e-9);
  EXPECT_NEAR(p.y, 2, 1e-9);
}

TEST(ArcLineOffset, SpikeGetsSquareCapInSharpMode) {
  const CDtArcLine spike = Chain({{0, 0, 0}, {10, 0, 0}, {0, 0, 0}}, 0);
  CDtArcLine out;
  ASSERT_EQ(out.Offset(spike, 1, 1, 0), 1);
  const std::vector<E> es = Elems(out);
  double maxX = -1e300;
  for (const E& e : es) maxX = std::max({maxX, e.a.x, e.b.x});
  EXPECT_NEAR(maxX, 11, 1e-9);
  for (const E& e : es)
    for (int i = 0; i <= 4; ++i) EXPECT_GE(DistToChain(Elems(spike), At(e, i / 4.0)), 1 - 1e-9);
}

// A base of fewer than two vertices fails and leaves the result empty, also
// where the result held an earlier offset.
TEST(ArcLineOffset, BaseOfFewerThanTwoVerticesEmptiesTheResult) {
  const CDtArcLine earlier = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 1);
  for (const std::vector<V>& base : {std::vector<V>{}, std::vector<V>{{3, 4, 0}}}) {
    SCOPED_TRACE(base.size());
    for (int flags : {0, 1}) {
      CDtArcLine out;
      ASSERT_EQ(out.Offset(earlier, 1, 1, flags), 1);
      ASSERT_GT(out.GetCount(), 0);
      EXPECT_EQ(out.Offset(Chain(base, 0), 1, 1, flags), 0);
      EXPECT_EQ(out.GetCount(), 0);
      EXPECT_EQ(out.IsClose(), 0);
    }
  }
}

TEST(ArcLineOffset, OpenSpiralOfHalfCircles) {
  // Half circles of shrinking radius about alternating centres: the inner
  // offset of the tight turns at the end meets the earlier turns.
  std::vector<V> vs{{0, 0, 0}};
  double x = 0, r = 20;
  int dir = 1;
  for (int i = 0; i < 6; ++i) {
    x += dir * 2 * r;
    vs.push_back({x, 0, r});
    r -= 3;
    dir = -dir;
  }
  const CDtArcLine base = Chain(vs, 0);
  for (int side : {1, -1})
    for (int flags : {0, 1}) {
      CDtArcLine out;
      ASSERT_EQ(out.Offset(base, 4, side, flags), 1) << side << " " << flags;
      ASSERT_GE(out.GetCount(), 2);
      const std::vector<E> src = Elems(base), res = Elems(out);
      EXPECT_EQ(SelfCrossings(Samples(res, 16), false), 0) << side << " " << flags;
      for (const E& e : res)
        for (int i = 0; i <= 8; ++i) EXPECT_GE(DistToChain(src, At(e, i / 8.0)), 4 - 1e-6) << side << " " << flags;
    }
}

TEST(ArcLineOffset, DegenerateInputNeverHangs) {
  CDtArcLine out;
  EXPECT_EQ(out.Offset(CDtArcLine(), 1, 1, 0), 0);
  EXPECT_EQ(out.GetCount(), 0);
  EXPECT_EQ(out.Offset(Chain({{1, 1, 0}}, 0), 1, 1, 0), 0);
  EXPECT_EQ(out.GetCount(), 0);
  // Repeated vertices only.
  EXPECT_EQ(out.Offset(Chain({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, 1), 1, 1, 1), 0);
  // NaN coordinates.
  const double nan = std::nan("");
  EXPECT_EQ(out.Offset(Chain({{0, 0, 0}, {nan, 1, 0}, {2, 2, 0}}, 0), 1, 1, 0), 0);
  // Radius beyond any sensible size and a zero distance: every element
  // offset by nothing, the one of that radius straight.
  const CDtArcLine tri = Chain({{0, 0, 0}, {10, 0, 1e300}, {0, 10, 0}}, 1);
  EXPECT_EQ(out.Offset(tri, 0.0, 1, 0), 1);
  EXPECT_TRUE(out == Chain({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 1));
  // A two-element closed chain that the distance swallows.
  EXPECT_EQ(out.Offset(Chain({{0, 0, 0}, {10, 0, 0}}, 1), 2, 1, 1) >= 0, true);
  // Negative distance mirrors the side.
  CDtArcLine a, b;
  a.Offset(Chain(Star(), 1), -2, 1, 1);
  b.Offset(Chain(Star(), 1), 2, -1, 1);
  EXPECT_TRUE(a == b);
}

}  // namespace arcline_offset_test

namespace arcline_offset_test {

class PrepProbe : public CDtArcLine {
 public:
  using CDtArcLine::m_dOffsetDist;
  using CDtArcLine::m_pOffsetBase;
  using CDtArcLine::IsCleanOffset;
  using CDtArcLine::OffsetInitChangeDelArc;
  using CDtArcLine::TurnArcArrayPack;
  using CDtArcLine::TurnArcDelete;
};

// The result does not keep a pointer to its source once the call is over,
// the full circle included: the caller may free the source.
TEST(ArcLineOffset, ResultKeepsNoPointerToItsSource) {
  const std::vector<std::vector<V>> bases{{{10, 0, -10}, {-10, 0, -10}}, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}};
  for (const auto& vs : bases)
    for (int closed : {0, 1}) {
      auto base = std::make_unique<CDtArcLine>(Chain(vs, closed));
      PrepProbe out;
      out.Offset(*base, 2, 1, 1);
      base.reset();
      EXPECT_EQ(out.m_pOffsetBase, nullptr);
      EXPECT_EQ(out.m_dOffsetDist, 2);
    }
}

// A closed chain of two arcs whose closing arc the distance turns over
// (radius 5.1 < 6) lies within that arc's circle: inward no offset exists,
// and the call fails with an empty result, in either mode and sense.
TEST(ArcLineOffset, TwoArcLensInwardPastItsSmallArcFails) {
  for (double small : {5.1, -5.1})
    for (double large : {20.0, -20.0})
      for (int flags : {1, 0x10}) {
        SCOPED_TRACE(testing::Message() << small << " " << large << " " << flags);
        const CDtArcLine base = Chain({{0, 0, small}, {10, 0, large}}, 1);
        CDtArcLine out;
        EXPECT_EQ(out.Offset(base, 6, base.CheckDir(), flags), 0);
        EXPECT_EQ(out.GetCount(), 0);
      }
}

// A triangle with one bulging side whose inside keeps no point 3 away from
// its border (at most about 2.85): the element steps still close a small
// triangle, nearer to the base than the distance. That is no offset: the call
// fails and the result is empty, so a caller that reads only the count takes
// nothing for an offset.
TEST(ArcLineOffset, AClosedResultNearerThanTheDistanceIsNoOffset) {
  const CDtArcLine base = Chain({{8.4430645506159916, 0.13880145176296965, 0},
                                 {-6.021860831670538, 6.9036915005634043, 0},
                                 {-1.5180791284881185, -5.2162613374659736, 9.2339519285817069}},
                                1);
  ASSERT_EQ(base.CheckDir(), -1);
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    CDtArcLine out;
    EXPECT_EQ(out.Offset(base, 3, -1, flags), 0);
    EXPECT_EQ(out.GetCount(), 0);
    // Just inside the largest clearance an offset exists.
    EXPECT_EQ(out.Offset(base, 2.5, -1, flags), 1);
    EXPECT_GE(out.GetCount(), 2);
  }
}

// A pentagon with one bulging side offset inwards by 3: the element steps
// fail on it, yet an offset at the distance exists. It is returned with 1, closed, every vertex
// the distance from the base.
TEST(ArcLineOffset, AnOffsetTheElementStepsLoseIsStillFound) {
  const CDtArcLine base = Chain({{5.2640037258373278, 0.81022956981303962, 0},
                                 {0.37002431907015904, 5.7764973386687251, 3.6888917739874856},
                                 {-6.8283307138266442, 4.2348970862448478, 0},
                                 {-3.3226045946411529, -4.1797745170729455, 0},
                                 {2.5595853855593966, -5.6344696429364598, 0}},
                                1);
  ASSERT_EQ(base.CheckDir(), -1);
  for (int flags : {0, 1}) {
    SCOPED_TRACE(flags);
    CDtArcLine out;
    ASSERT_EQ(out.Offset(base, 3, -1, flags), 1);
    EXPECT_TRUE(out.IsClose());
    ASSERT_GE(out.GetCount(), 3);
    for (int i = 0; i < out.GetCount(); ++i) {
      const DPoint p = out.GetData()[i].point;
      DPoint foot{0, 0};
      double d = 0;
      base.Perln(&p, &foot, &d);
      EXPECT_NEAR(d, 3, 1e-6) << i;
    }
  }
}

// Winding number of a closed polygon round p (counter-clockwise positive).
int Winding(const std::vector<Pt>& poly, const Pt& p) {
  int w = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Pt& a = poly[i];
    const Pt& b = poly[(i + 1) % poly.size()];
    const double c = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
    if (a.y <= p.y && b.y > p.y && c > 0) ++w;
    if (a.y > p.y && b.y <= p.y && c < 0) --w;
  }
  return w;
}

// A closed offset inward where the element steps leave a chain that crosses
// itself: wherever its pieces keep the distance and cover more than the
// offset built as one curve, the steps' chain is returned for the caller to
// divide. The result then winds the base's way round the points of the base
// farther than the distance from it in the loops the steps give, and round
// none nearer than the distance.
TEST(ArcLineOffset, InwardOffsetLosesNoLoopThatKeepsTheDistance) {
  struct Shape {
    const char* name;
    std::vector<V> vs;
    double d;
    int flags;
    DRect window;  // where every point farther than the distance must be covered
  };
  const std::vector<Shape> shapes = {
      // Sharp corners: the steps give a loop in the upper lobe that the curve
      // left out.
      {"two lobes, sharp",
       {{6.541681, 0.219289, 0},
        {5.002131, 3.906412, 0},
        {3.640240, 8.912681, 0},
        {-0.226481, 7.266359, -2.658998},
        {-4.652223, 6.417421, 0},
        {-4.076138, 1.606245, 0},
        {-10.184878, -0.685806, 0},
        {-7.555099, -4.402753, 0},
        {-5.488873, -9.570816, 0},
        {0.806738, -6.443589, 6.014439},
        {4.233583, -5.358195, 0},
        {2.210820, -1.013558, -3.639509}},
       3.294367,
       0x10,
       {-2, 2, 3, 5}},
      // Arc corners: the curve came nearer to the base than the distance.
      {"one loop, arc corners",
       {{6.460689, 0.000523, 0},
        {8.424670, 4.026533, 0},
        {6.777069, 8.579651, 0},
        {2.423191, 6.604754, 0},
        {-0.319686, 10.757496, 0},
        {-3.167917, 5.903286, 0},
        {-6.823708, 6.559397, 0},
        {-8.388039, 2.902566, 0},
        {-7.731485, -0.805888, 5.307293},
        {-8.673021, -3.823190, -2.028900},
        {-5.730246, -6.770461, 0},
        {-0.843540, -2.798012, 0},
        {0.871900, -10.316695, 0},
        {3.355664, -6.546508, 0},
        {7.695129, -6.477690, 0},
        {2.409835, -0.841893, 0}},
       3.238524,
       1,
       {-11, -11, 9, 11}},
  };
  for (const Shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    const CDtArcLine base = Chain(sh.vs, 1);
    ASSERT_EQ(base.CheckDir(), -1);
    CDtArcLine out;
    ASSERT_EQ(out.Offset(base, sh.d, -1, sh.flags), 1);
    const std::vector<E> src = Elems(base), res = Elems(out);
    const std::vector<Pt> srcPoly = Samples(src, 32), resPoly = Samples(res, 32);
    // The caller keeps the pieces that run the base's way round: the points
    // the result winds round in that sense.
    int far = 0, missing = 0, near = 0;
    for (double x = -11; x <= 9; x += 0.1)
      for (double y = -11; y <= 11; y += 0.1) {
        const Pt p{x, y};
        if (!InsidePoly(srcPoly, p)) continue;
        const double dist = DistToChain(src, p);
        const bool kept = Winding(resPoly, p) * Area(srcPoly) > 0;
        if (kept && dist < sh.d - 0.05) ++near;
        if (x < sh.window.minX || x > sh.window.maxX || y < sh.window.minY || y > sh.window.maxY) continue;
        if (dist < sh.d + 0.05) continue;
        ++far;
        if (!kept) ++missing;
      }
    EXPECT_GT(far, 0);
    EXPECT_EQ(missing, 0) << "of " << far;
    EXPECT_EQ(near, 0);
  }
}

TEST(ArcLinePrepare, DistanceAndSide) {
  const std::vector<V> sloped{{2.5, 2.5, 0}, {0, 0, 0}, {10, 0, 0}};
  CDtArcLine tiny = Chain(sloped, 0);
  EXPECT_EQ(CDtArcLine::OffsetInit(&tiny, 5e-9, -1, 1), 1);
  EXPECT_TRUE(tiny == Chain(sloped, 0));
  CDtArcLine a = Chain(sloped, 0), b = Chain(sloped, 0);
  CDtArcLine::OffsetInit(&a, -2, 1, 1);
  CDtArcLine::OffsetInit(&b, 2, -1, 1);
  EXPECT_TRUE(a == b);
}

TEST(ArcLinePrepare, ShortLegOfConcaveCornerBecomesArc) {
  // The short leg (length 3.5) lies within twice the distance (2) of the long
  // one on the concave side: it becomes an arc of radius 2 ending at the foot
  // of the perpendicular from its start on the long leg.
  CDtArcLine c = Chain({{2.5, 2.5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, 0);
  EXPECT_EQ(CDtArcLine::OffsetInitConerPerln(&c, 2, -1), 1);
  ASSERT_EQ(c.GetCount(), 4);
  DPoint p;
  double h = 0;
  c.GetPoint(1, &p, &h);
  EXPECT_NEAR(p.x, 2.5, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_NEAR(h, -2, 1e-12);
  // That arc at the start is one the offset shrinks to nothing: the whole
  // preparation drops it, and the start moves to where the circle of the
  // distance through it touches the next element.
  CDtArcLine all = Chain({{2.5, 2.5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, 0);
  EXPECT_EQ(CDtArcLine::OffsetInit(&all, 2, -1, 1), 1);
  ASSERT_EQ(all.GetCount(), 3);
  all.GetPoint(0, &p, &h);
  EXPECT_NEAR(p.x, 2.5 + std::sqrt(3.75), 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  // The offset of the prepared chain keeps the distance from the old start.
  CDtArcLine out;
  ASSERT_EQ(out.Offset(all, 2, -1, 1), 1);
  EXPECT_EQ(SelfCrossings(Samples(Elems(out), 16), false), 0);
  DPoint s0{};
  out.GetPoint(0, &s0);
  EXPECT_NEAR(std::hypot(s0.x - 2.5, s0.y - 2.5), 2, 1e-9);
  // A corner index outside the chain is refused with the class library's exception.
  for (int corner : {-1, 4}) {
    CDtArcLine four = Chain({{2.5, 2.5, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, 0);
    CDtLineArc first, second;
    four.GetDt(0, &first);
    four.GetDt(1, &second);
    int vertex = 0;
    bool threw = false;
    try {
      CDtArcLine::OffsetInitElemPerln(&four, first, corner, second, vertex, 2, -1);
    } catch (CInvalidArgException* e) {
      e->Delete();
      threw = true;
    }
    EXPECT_TRUE(threw) << corner;
    EXPECT_EQ(four.GetCount(), 4);
  }
  // A chain with a single corner is left as it is.
  CDtArcLine one = Chain({{2.5, 2.5, 0}, {0, 0, 0}, {10, 0, 0}}, 0);
  CDtArcLine::OffsetInitConerPerln(&one, 2, -1);
  EXPECT_TRUE(one == Chain({{2.5, 2.5, 0}, {0, 0, 0}, {10, 0, 0}}, 0));
}

// Concave corners: a short leg is bent while the neighbour before it (or
// after it) still lies on the offset side, the vertices between going.
TEST(ArcLinePrepare, ConcaveCornersRepeatWhileTheNeighbourLiesOnTheOffsetSide) {
  struct Case {
    const char* name;
    std::vector<V> chain;
    double d;
    int side;
    std::vector<V> want;
  } const cases[] = {
      {"two short legs before a long one", {{2, 1.5, 0}, {1, 1, 0}, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}}, 2, -1,
       {{2, 1.5, 0}, {2, 0, 0}, {10, 0, 0}, {10, 5, 0}}},
      {"two short legs after a long one", {{-10, 5, 0}, {-10, 0, 0}, {0, 0, 0}, {-1, 1, 0}, {-2, 1.5, 0}}, 2, -1,
       {{-10, 5, 0}, {-10, 0, 0}, {-2, 0, 0}, {-2, 1.5, 0}}},
      // The far end of the leg used is a point the chain starts at as well:
      // only the vertex between goes, not the start of the chain.
      {"a point passed twice",
       {{-2, 1.5, 0}, {-10, 5, 0}, {-10, 0, 0}, {0, 0, 0}, {-1, 1, 0}, {-2, 1.5, 0}, {-8, 9, 0}}, 2, -1,
       {{-2, 1.5, 0}, {-10, 5, 0}, {-10, 0, 0}, {-2, 0, 0}, {-2, 1.5, 0}, {-8, 9, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArcLine chain = Chain(c.chain, 0);
    CDtArcLine::OffsetInitConerPerln(&chain, c.d, c.side);
    ExpectVertices(chain, c.want, 1e-9);
  }
}

// Concave corners that the preparation must not bend: next to an arc that
// grows under the offset (it bulges to the offset side of what would replace
// it), and at a cusp, where the turn is half a circle and only the side on
// which the second element runs tells a concave corner from a convex one.
// The offset of the prepared chain keeps the distance from the source.
TEST(ArcLinePrepare, OffsetOfPreparedChainKeepsTheDistance) {
  struct Case {
    const char* name;
    std::vector<V> chain;
    int closed;
    double d;
    int side;
  } const cases[] = {
      {"dent of growing arcs, radius 1.05", {{-5, 0, 0}, {0, 0, 0}, {1, 1, -1.05}, {2, 0, -1.05}, {7, 0, 0}}, 0, 2, 1},
      {"dent of growing arcs, radius 1.5", {{-5, 0, 0}, {0, 0, 0}, {1, 1, -1.5}, {2, 0, -1.5}, {7, 0, 0}}, 0, 2, 1},
      {"cusp between a line and an arc", {{-5, 0, 0}, {0, 0, 0}, {1, 1, -1}, {2, 0, -1}, {7, 0, 0}}, 0, 1, -1},
      {"loop of cusps, outwards", {{0, 0, 1}, {2, 0, 0}, {1, 1, 1}}, 1, 1, 1},
      {"loop of cusps, outwards, far", {{0, 0, 1}, {2, 0, 0}, {1, 1, 1}}, 1, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CDtArcLine base = Chain(c.chain, c.closed);
    CDtArcLine prepared = base;
    CDtArcLine::OffsetInit(&prepared, c.d, c.side, 0);
    CDtArcLine out;
    ASSERT_EQ(out.Offset(prepared, c.d, c.side, 0x10), 1);
    const std::vector<E> src = Elems(base);
    double minD = 1e300;
    for (const E& e : Elems(out))
      for (int i = 0; i <= 32; ++i) minD = std::min(minD, DistToChain(src, At(e, i / 32.0)));
    EXPECT_GE(minD, c.d - 1e-6);
  }
}

TEST(ArcLinePrepare, CollapsingBumpBecomesChordUnlessArcPassIsOff) {
  // A clockwise half circle of radius 1 bulging up between two collinear lines.
  const std::vector<V> bump{{-10, 0, 0}, {0, 0, 0}, {2, 0, 1}, {12, 0, 0}};
  for (int flags : {1, 0x20}) {
    CDtArcLine c = Chain(bump, 0);
    CDtArcLine::OffsetInit(&c, 3, 1, flags);
    double h = 0;
    DPoint p;
    c.GetPoint(2, &p, &h);
    EXPECT_NE(h, 0.0) << flags;
  }
  CDtArcLine c = Chain(bump, 0);
  EXPECT_EQ(CDtArcLine::OffsetInit(&c, 3, 1, 0), 1);
  double h = 1;
  DPoint p;
  c.GetPoint(2, &p, &h);
  EXPECT_EQ(h, 0.0);
  // The same half circle stored as two quarters is one arc to the arc pass:
  // one chord, and the middle vertex goes.
  CDtArcLine halves = Chain({{-10, 0, 0}, {0, 0, 0}, {1, 1, 1}, {2, 0, 1}, {12, 0, 0}}, 0);
  EXPECT_EQ(PrepProbe::OffsetInitChangeDelArc(&halves, 3, 1), 1);
  EXPECT_TRUE(halves == Chain({{-10, 0, 0}, {0, 0, 0}, {2, 0, 0}, {12, 0, 0}}, 0));
}

// Where the neighbours of a collapsing arc meet at their crossing, the arc
// after it moves up to its index and is looked at in the same pass.
TEST(ArcLinePrepare, ArcThatMovesUpAfterACrossingIsChangedInTheSamePass) {
  CDtArcLine c = Chain({{-10, 0, 0}, {0, 0, 0}, {0.8, -1.4, 0.9}, {0.1, 0.2, -1.0}, {-0.5, -2.2, -1.2}, {-4.5, -9.7, 0}}, 1);
  EXPECT_EQ(PrepProbe::OffsetInitChangeDelArc(&c, 1.5, -1), 2);
  ASSERT_EQ(c.GetCount(), 5);
  DPoint p{0, 0};
  double h = 0;
  // The arc ending at (0.1, 0.2) went: its start moved to the crossing of its neighbours.
  c.GetPoint(2, &p, &h);
  EXPECT_NEAR(h, 0.9, 1e-12);
  EXPECT_NEAR(std::hypot(p.x - 0.0504, p.y - 0.0015), 0, 1e-4);
  // The arc after it, now at the same index, became its chord.
  c.GetPoint(3, &p, &h);
  EXPECT_EQ(h, 0.0);
  EXPECT_NEAR(std::hypot(p.x + 0.5, p.y + 2.2), 0, 1e-12);
  // Nothing is left for a second pass.
  CDtArcLine again = c;
  EXPECT_EQ(PrepProbe::OffsetInitChangeDelArc(&again, 1.5, -1), 0);
  EXPECT_TRUE(again == c);
}

// The check that lets an offset stand finds a part nearer to the source than
// the distance also between the points of an element, not only at them.
TEST(ArcLineOffset, CleanCheckFindsANearPassBetweenSamplePoints) {
  struct Case {
    const char* what;
    std::vector<V> source;
    std::vector<V> offset;
    bool clean;
  } const cases[] = {
      {"line at the distance", {{0, 0, 0}, {10, 0, 0}}, {{0, 1, 0}, {10, 1, 0}}, true},
      {"narrow spike under a line", {{0, 0, 0}, {1.2, 0, 0}, {1.25, 0.5, 0}, {1.3, 0, 0}, {10, 0, 0}},
       {{0, 1, 0}, {10, 1, 0}}, false},
      {"spike reaching up to the line", {{0, 0, 0}, {6.2, 0, 0}, {6.25, 0.99, 0}, {6.3, 0, 0}, {10, 0, 0}},
       {{0, 1, 0}, {10, 1, 0}}, false},
      // A half circle of radius 3 around (5, 0) offset inwards by 1; a corner
      // of the source 0.95 from it at 112.5 degrees, between two of its
      // quarter points.
      {"arc at the distance", {{2, 0, 0}, {8, 0, 3}}, {{3, 0, 0}, {7, 0, 2}}, true},
      {"arc passing a source corner", {{2, 0, 0}, {8, 0, 3}, {8, -3, 0}, {4.598, 0.970, 0}},
       {{3, 0, 0}, {7, 0, 2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CDtArcLine source = Chain(c.source, 0), offset = Chain(c.offset, 0);
    EXPECT_EQ(PrepProbe::IsCleanOffset(offset, source, 1, 1), c.clean);
  }
}

TEST(ArcLinePrepare, NarrowLoopVanishes) {
  CDtArcLine two = Chain({{0, 0, 0}, {10, 0, 0}}, 1);
  EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&two, 2, 1), 1);
  EXPECT_EQ(two.GetCount(), 0);
  // A square that an inward offset of 6 swallows whole.
  CDtArcLine sq = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&sq, 6, -1), 1);
  EXPECT_EQ(sq.GetCount(), 0);
  CDtArcLine keep = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, 1);
  CDtArcLine::OffsetInitConerArc(&keep, 4, -1);
  EXPECT_EQ(keep.GetCount(), 4);
  // Three vertices: a straight first element and a closing half circle that
  // the offset shrinks to nothing, with vertex 1 inside its circle.
  for (double d : {1.0, 2.0}) {
    CDtArcLine cap = Chain({{0, 0, 1}, {1, 0.5, 0}, {2, 0, 0}}, 1);
    EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&cap, d, 1), 1);
    EXPECT_EQ(cap.GetCount(), 0) << d;
  }
  CDtArcLine wide = Chain({{0, 0, 1}, {1, 0.5, 0}, {2, 0, 0}}, 1);
  CDtArcLine::OffsetInitConerArc(&wide, 0.1, 1);
  EXPECT_EQ(wide.GetCount(), 3);
  // A half disc of radius 1 (its arc in two quarters) offset inwards by 1:
  // the concave corners leave a line there and back, which vanishes too.
  CDtArcLine half = Chain({{0, 0, -1}, {2, 0, 0}, {1, 1, -1}}, 1);
  EXPECT_EQ(CDtArcLine::OffsetInit(&half, 1, -1, 1), 1);
  EXPECT_EQ(half.GetCount(), 0);
}

// Convex corners: a neighbour that the corner arc of the distance about the
// corner covers goes; the chain runs on along the circle of the distance
// through the corner that touches the element beyond, so that the offset
// meets that element's offset where the corner arc does.
TEST(ArcLinePrepare, ConvexCornerDropsTheNeighbourItsCornerArcCovers) {
  const double q1 = 10 + std::sqrt(4 - 2.25);
  const std::vector<V> step{{0, 0, 0}, {10, 0, 0}, {10, 0.5, 0}, {20, 0.5, 0}};
  const std::vector<V> stepBack{{20, 0.5, 0}, {10, 0.5, 0}, {10, 0, 0}, {0, 0, 0}};
  // A step longer than the distance followed by a sharp concave turn: its
  // end lies outside the corner arc's circle, yet its offset turns over.
  const std::vector<V> sharp{{0, 0, 0}, {10, 0, 0}, {10, 2.5, 0}, {16.92820323027551, -1.5, 0}};
  const std::vector<V> high{{0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {20, 3, 0}};
  const std::vector<V> chamfer{{0, 0, 0}, {10, 0, 0}, {10.5, 0.5, 0}, {10.5, 10, 0}};
  struct Case {
    const char* name;
    std::vector<V> chain;
    int side;
    std::vector<V> want;
  } const cases[] = {
      {"short step after the corner", step, 1, {{0, 0, 0}, {10, 0, 0}, {q1, 0.5, 2}, {20, 0.5, 0}}},
      {"same, wide side", step, 2, {{0, 0, 0}, {10, 0, 0}, {q1, 0.5, 2}, {20, 0.5, 0}}},
      {"short step before the corner", stepBack, -1, {{20, 0.5, 0}, {q1, 0.5, 0}, {10, 0, -2}, {0, 0, 0}}},
      {"sharp turn beyond the circle, narrow side", sharp, 1, sharp},
      {"sharp turn beyond the circle, wide side",
       sharp,
       2,
       {{0, 0, 0}, {10, 0, 0}, {12.808673558981662, 0.8784115646561534, 2}, {16.92820323027551, -1.5, 0}}},
      {"step higher than the distance", high, 2, high},
      {"chamfer of two convex corners", chamfer, 2, chamfer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArcLine chain = Chain(c.chain, 0);
    EXPECT_EQ(CDtArcLine::OffsetInitConerArc(&chain, 2, c.side), 1);
    ExpectVertices(chain, c.want, 1e-9);
    // The prepared chain's arc-corner offset is one clean curve at the distance.
    CDtArcLine out;
    ASSERT_EQ(out.Offset(chain, 2, c.side, 1), 1);
    const std::vector<E> src = Elems(Chain(c.chain, 0)), res = Elems(out);
    EXPECT_EQ(SelfCrossings(Samples(res, 16), false), 0);
    for (const E& e : res)
      for (int i = 0; i <= 8; ++i) EXPECT_GE(DistToChain(src, At(e, i / 8.0)), 2 - 1e-6);
  }
  // In a closed chain the covered neighbour may sit across vertex 0.
  CDtArcLine ring = Chain({{10, 0.5, 0}, {20, 0.5, 0}, {20, -10, 0}, {0, -10, 0}, {0, 0, 0}, {10, 0, 0}}, 1);
  CDtArcLine::OffsetInitConerArc(&ring, 2, 1);
  ExpectVertices(ring, {{q1, 0.5, 2}, {20, 0.5, 0}, {20, -10, 0}, {0, -10, 0}, {0, 0, 0}, {10, 0, 0}}, 1e-9);
}

TEST(ArcLineTurnList, PackAndTheEndsOfAnOpenChain) {
  PrepProbe c;
  for (int i = 0; i < 7; ++i) {
    const DPoint p{static_cast<double>(i), 0};
    c.AddPoint(&p, 0);
  }
  CArray<int, int>& list = CDtArcLine::GetTurnArcArray();
  list.RemoveAll();
  list.Add(2);
  list.Add(5);
  list.Add(9);
  EXPECT_EQ(c.TurnArcArrayPack(), 1);
  EXPECT_EQ(list.GetSize(), 2);
  // An open chain whose turns sit at its second and its last element, with
  // nothing crossing its first and last element: both ends lose two vertices.
  EXPECT_EQ(c.TurnArcDelete(), 1);
  ASSERT_EQ(c.GetCount(), 3);
  DPoint p{};
  c.GetPoint(0, &p);
  EXPECT_EQ(p.x, 2);
  c.GetPoint(2, &p);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(list.GetSize(), 0);
}

// The loops behind the recorded turns: cut at their crossing, or taken for
// the chain where the chain turned inside out as a whole, or, for a single
// turn that nothing resolves, the chain emptied.
TEST(ArcLineTurnList, LoopsBehindTheTurns) {
  // A rectangle whose lower edge runs past the corner and back into a small
  // loop around (9.5, -0.5).
  const std::vector<V> withLoop{{0, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10, -1, 0}, {9, -1, 0}, {9, 10, 0}};
  const CDtArcLine clockwise = Chain({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, 1);
  struct Case {
    const char* name;
    std::vector<V> chain;
    const CDtArcLine* source;
    std::vector<int> turns;
    int result;
    std::vector<V> want;
  } const cases[] = {
      {"the loop is cut at its crossing", withLoop, nullptr, {3}, 1, {{0, 10, 0}, {0, 0, 0}, {9, 0, 0}, {9, 10, 0}}},
      {"the cut-off loop runs with the source and replaces the chain", withLoop, &clockwise, {3}, 1,
       {{10, 0, 0}, {10, -1, 0}, {9, -1, 0}, {9, 0, 0}}},
      {"a single turn that nothing resolves", {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, nullptr, {2}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrepProbe chain;
    static_cast<CDtArcLine&>(chain) = Chain(c.chain, 1);
    chain.m_pOffsetBase = c.source;
    chain.m_dOffsetDist = 1;
    CArray<int, int>& list = CDtArcLine::GetTurnArcArray();
    list.RemoveAll();
    for (int t : c.turns) list.Add(t);
    EXPECT_EQ(chain.TurnArcDelete(), c.result);
    chain.m_pOffsetBase = nullptr;
    ASSERT_EQ(chain.GetCount(), static_cast<int>(c.want.size()));
    // Compared as rings: the chain may start at any of its vertices.
    int start = -1;
    for (int i = 0; i < chain.GetCount() && start < 0; ++i) {
      DPoint p{};
      chain.GetPoint(i, &p);
      if (std::fabs(p.x - c.want[0].x) < 1e-9 && std::fabs(p.y - c.want[0].y) < 1e-9) start = i;
    }
    ASSERT_TRUE(c.want.empty() || start >= 0);
    for (size_t i = 0; i < c.want.size(); ++i) {
      DPoint p{};
      chain.GetPoint(static_cast<int>((start + i) % c.want.size()), &p);
      EXPECT_NEAR(p.x, c.want[i].x, 1e-9) << i;
      EXPECT_NEAR(p.y, c.want[i].y, 1e-9) << i;
    }
  }
}

TEST(ArcLineTurnList, NoTurnLeavesTheChainAndOneVertexIsNoOffset) {
  // A chain 3 from its source and within 3 of it nowhere: without a recorded
  // turn nothing is measured or cut.
  const CDtArcLine source = Chain({{0, 0, 0}, {10, 0, 0}}, 0);
  PrepProbe c;
  static_cast<CDtArcLine&>(c) = Chain({{0, 1, 0}, {10, 1, 0}}, 0);
  c.m_pOffsetBase = &source;
  c.m_dOffsetDist = 3;
  CArray<int, int>& list = CDtArcLine::GetTurnArcArray();
  list.RemoveAll();
  EXPECT_EQ(c.TurnArcDelete(), 1);
  EXPECT_EQ(c.GetCount(), 2);
  // With a turn recorded the part nearer than the distance goes, and nothing is left.
  list.Add(1);
  EXPECT_EQ(c.TurnArcDelete(), 0);
  EXPECT_LE(c.GetCount(), 1);
  c.m_pOffsetBase = nullptr;
  // A single vertex is no offset.
  PrepProbe one;
  const DPoint p{1, 1};
  one.AddPoint(&p, 0);
  list.Add(1);
  EXPECT_EQ(one.TurnArcDelete(), 0);
  EXPECT_EQ(list.GetSize(), 0);
}

}  // namespace arcline_offset_test

namespace arcline_offset_test {

class CloseProbe : public CDtArcLine {
 public:
  using CDtArcLine::ClosseCloseDelete;
};

TEST(ArcLineTurnList, CloseAtSelfCrossing) {
  CloseProbe c;
  const std::vector<V> vs{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {5, -5, 0}};
  for (const V& v : vs) {
    const DPoint p{v.x, v.y};
    c.AddPoint(&p, v.h);
  }
  c.ClosseCloseDelete();
  ASSERT_EQ(c.GetCount(), 5);
  const double want[5][2] = {{5, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 0}};
  for (int i = 0; i < 5; ++i) {
    DPoint p;
    c.GetPoint(i, &p);
    EXPECT_NEAR(p.x, want[i][0], 1e-9);
    EXPECT_NEAR(p.y, want[i][1], 1e-9);
  }
  EXPECT_EQ(c.IsClose(), 0);
}

}  // namespace arcline_offset_test

namespace arcline_offset_test {

// The join operations build the offset: a turned-over arc gives its offset
// chord (sharp corners) or arcs of the distance about its end vertices (arc
// corners); flag 0x04 lets an arc run on along its circle to meet the next
// element, flag 0x40 caps a sharp corner at the distance.
TEST(ArcLineOffset, TurnedOverArcsAndTheJoinFlags) {
  const std::vector<V> bump{{-10, 0, 0}, {0, 0, 0}, {2, 0, 1}, {12, 0, 0}};  // a half circle of radius 1 upwards
  const std::vector<V> arcThenLine{{5, 0, 0}, {0, 5, -5}, {-10, 0, 0}};
  const std::vector<V> sharp{{0, 0, 0}, {10, 0, 0}, {0, 1, 0}};
  struct Case {
    const char* name;
    std::vector<V> base;
    double d;
    int side, flags;
    std::vector<V> want;
  } const cases[] = {
      {"turned-over arc, sharp corners: its offset chord", bump, 2, 1, 0,
       {{-10, -2, 0}, {0, -2, 0}, {2, -2, 0}, {12, -2, 0}}},
      {"turned-over arc, arc corners: arcs about both end vertices", bump, 2, 1, 1,
       {{-10, -2, 0}, {0, -2, 0}, {1, -std::sqrt(3.0), -2}, {2, -2, -2}, {12, -2, 0}}},
      {"arc then line: along the arc's end tangent", arcThenLine, 1, 1, 0,
       {{6, 0, 0}, {0, 6, -6}, {-0.236068, 6, 0}, {-10.447214, 0.894427, 0}}},
      {"arc then line, flag 0x04: the arc runs on along its circle", arcThenLine, 1, 1, 0x04,
       {{6, 0, 0}, {-0.246172, 5.994948, -6}, {-10.447214, 0.894427, 0}}},
      {"sharp corner: extended to the crossing", sharp, 1, 1, 0, {{0, -1, 0}, {30.049876, -1, 0}, {0.099504, 1.995037, 0}}},
      {"sharp corner, flag 0x40: capped at the distance", sharp, 1, 1, 0x40,
       {{0, -1, 0}, {11, -1, 0}, {11.094541, 0.895533, 0}, {0.099504, 1.995037, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDtArcLine out;
    ASSERT_EQ(out.Offset(Chain(c.base, 0), c.d, c.side, c.flags), 1);
    ExpectVertices(out, c.want, 1e-5);
  }
}

TEST(ArcLineOffset, ArcTurnedOverBetweenLines) {
  // East to (0,0), a clockwise quarter arc of radius 1 to (1,-1), then south.
  // Offset 2 towards the arc's centre: the two offset lines meet at (-1,-2).
  // With sharp corners the arc's offset chord comes nearer to the base than
  // the distance and the single turn it leaves is not resolved, so the
  // offset is trimmed to the parts that keep the distance.
  const CDtArcLine base = Chain({{-10, 0, 0}, {0, 0, 0}, {1, -1, 1}, {1, -10, 0}}, 0);
  for (int flags : {0, 1}) {
    CDtArcLine out;
    ASSERT_EQ(out.Offset(base, 2, 1, flags), 1);
    const std::vector<E> src = Elems(base), res = Elems(out);
    bool corner = false;
    for (const E& e : res) {
      for (int i = 0; i <= 8; ++i) EXPECT_NEAR(DistToChain(src, At(e, i / 8.0)), 2, 1e-6) << flags;
      corner = corner || (std::fabs(e.b.x + 1) < 1e-9 && std::fabs(e.b.y + 2) < 1e-9);
    }
    EXPECT_TRUE(corner) << flags;
  }
}

// Sharp corners: an offset arc whose join brings two vertices although it
// opens less than a half circle is taken back only where the arc three
// vertices before the end starts elsewhere; after a straight element there
// it stays, and the offset goes on from it.
TEST(ArcLineOffset, TwoVerticesOfAnArcStayAfterAStraightElement) {
  const CDtArcLine base = Chain({{1.2829360576876603, 6.0866908567701614, 0},
                                 {8.9149674885577959, 8.5309484980648698, 0},
                                 {2.2827103865255172, -0.14410500035738139, 4.6059872187347963},
                                 {3.6412308552676222, 4.6139292834348282, -7.2793176774787822},
                                 {-7.931564210063474, 1.8002551188280336, -3.9914532600508554}},
                                0);
  const double d = 3.0988319159439586;
  CDtArcLine out;
  ASSERT_EQ(out.Offset(base, d, -1, 0), 1);
  ExpectVertices(out,
                 {{0.33778314480451299, 9.0378677770074773, 0},
                  {17.374662536583784, 14.494150683382399, 0},
                  {-130.55265173830887, -178.99614160631032, 0},
                  {-1.2673375946183998, 0.23141217057754526, 0},
                  {-7.1994771277032044, -1.2108589187192216, 0}},
                 1e-6);
  const std::vector<E> src = Elems(base), res = Elems(out);
  EXPECT_EQ(SelfCrossings(Samples(res, 16), false), 0);
  for (const E& e : res)
    for (int i = 0; i <= 8; ++i) EXPECT_GE(DistToChain(src, At(e, i / 8.0)), d - 1e-6);
}

// Arc corners on a closed base whose first element shrinks to its centre:
// the closing corner is taken from the reversed first arc, as for any arc
// the distance turns over, and the whole offset keeps the distance.
TEST(ArcLineOffset, ClosingCornerAfterAFirstArcThatShrinksToItsCentre) {
  const double d = 7.6160588265117291;
  const CDtArcLine base = Chain({{7.4836743464857172, -0.29206648559891235, 0},
                                 {9.702864161805195, 4.9466362471823029, d},
                                 {0.39532988533462365, -1.0169172185912174, 0}},
                                1);
  CDtArcLine out;
  ASSERT_EQ(out.Offset(base, d, 1, 1), 1);
  EXPECT_TRUE(out.IsClose());
  const std::vector<E> src = Elems(base), res = Elems(out);
  EXPECT_EQ(SelfCrossings(Samples(res, 16), true), 0);
  for (const E& e : res)
    for (int i = 0; i <= 16; ++i) EXPECT_NEAR(DistToChain(src, At(e, i / 16.0)), d, 1e-6);
}

TEST(ArcLineOffset, MinuteCornerArcsGiveWayWithBit7) {
  // A corner turning by 0.2 degrees: its corner arc is below the minute angle.
  const double a = 0.2 * kPi / 180;
  const CDtArcLine base = Chain({{0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(a), 10 * std::sin(a), 0}}, 0);
  CDtArcLine with, without;
  ASSERT_EQ(without.Offset(base, 1, 1, 1), 1);
  ASSERT_EQ(with.Offset(base, 1, 1, 0x81), 1);
  int arcsWithout = 0, arcsWith = 0;
  for (const E& e : Elems(without)) arcsWithout += e.arc;
  for (const E& e : Elems(with)) arcsWith += e.arc;
  EXPECT_EQ(arcsWithout, 1);
  EXPECT_EQ(arcsWith, 0);
}

// Between two arcs the minute corner arc also gives way where the circles of
// the two offset arcs cross on the previous arc (not on the current one, nor
// inside the gap between them).
TEST(ArcLineOffset, AMinuteCornerArcGivesWayToACrossingOnThePreviousArc) {
  const CDtArcLine base = Chain({{2.214835403676461, -0.19194742684882266, 0},
                                 {7.6154426961852915, -0.51766075262669631, -11.911089719807826},
                                 {11.582803264455542, -0.7973943821639119, 8.4066554908430113},
                                 {17.04195757529072, -0.8411140518799004, -4.2164460767736358},
                                 {24.622448545101001, -1.5599306869220835, 0}},
                                0);
  double minLength = 0, minAngle = 0;
  CDtArcLine::GetMiniInsArcData(&minLength, &minAngle);
  CDtArcLine out;
  ASSERT_EQ(out.Offset(base, 0.3, -1, 0x81), 1);
  for (const E& e : Elems(out))
    if (e.arc && std::fabs(e.r - 0.3) < 1e-9)
      EXPECT_GE(e.r * std::fabs(e.sw), minLength) << "a minute corner arc at " << e.a.x << "," << e.a.y;
}

TEST(ArcLineOffset, IntoItself) {
  CDtArcLine c = Chain(RoundedRect(), 1);
  CDtArcLine expect;
  ASSERT_EQ(expect.Offset(c, 2, 1, 1), 1);
  ASSERT_EQ(c.Offset(c, 2, 1, 1), 1);
  EXPECT_TRUE(c == expect);
}

TEST(ArcLinePrepare, DegenerateInputNeverHangs) {
  const double nan = std::nan("");
  const std::vector<std::vector<V>> inputs{{}, {{1, 1, 0}}, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}},
                                           {{0, 0, 0}, {nan, 1, 0}, {2, 2, 1e300}, {0, 5, -1}}};
  for (const auto& vs : inputs)
    for (int closed : {0, 1}) {
      CDtArcLine c = Chain(vs, closed), d = Chain(vs, closed);
      CDtArcLine::OffsetInit(&c, 2, 1, 0);
      CDtArcLine::CutSharpCorner(&d, 2, -1);
    }
  SUCCEED();
}

}  // namespace arcline_offset_test

namespace arcline_offset_test {

TEST(ArcLineOffset, SpikyContourInwardSharp) {
  // A star-shaped contour with a near reversal at (-36.8, 15.2): mitring it
  // would send a spike far outside; the result stays a simple contour inside.
  const std::vector<V> vs{{60.528518105451383, 1.4213485765684089, 0},
                          {34.194145553972184, 10.07849472337427, -14.299898912933401},
                          {25.851311686608849, 14.295206459331748, -24.992555257665593},
                          {14.55443813754828, 44.046224607513423, 23.659690278297312},
                          {2.9342355334776227, 64.543700471595045, -8.6834177255940475},
                          {-4.9839457170543309, 61.218364544765478, 0},
                          {-5.6258506493695846, 41.96643495075277, 0},
                          {-36.812729013794844, 15.239044943151344, 0},
                          {-32.409862482391617, 20.353711730792018, -0.66881471606960474},
                          {-46.725869010596327, 8.0030332907782018, -23.043333327250032},
                          {-25.326687599584051, -23.66598910861989, 0},
                          {20.280094704401979, -51.463928739220258, 0},
                          {27.868156782067189, -13.551787933891246, 2.4598059086015951}};
  const CDtArcLine base = Chain(vs, 1);
  const std::vector<E> src = Elems(base);
  const std::vector<Pt> srcPoly = Samples(src, 32);
  for (double d : {5.0, 11.0}) {
    CDtArcLine out;
    ASSERT_EQ(out.Offset(base, d, -1, 0), 1) << d;
    const std::vector<E> res = Elems(out);
    EXPECT_EQ(SelfCrossings(Samples(res, 16), true), 0) << d;
    for (const E& e : res)
      for (int i = 0; i <= 8; ++i) {
        const Pt p = At(e, i / 8.0);
        EXPECT_GE(DistToChain(src, p), d - 1e-6) << d;
        EXPECT_TRUE(InsidePoly(srcPoly, p)) << d;
      }
  }
}

}  // namespace arcline_offset_test

namespace arcline_offset_test {

TEST(ArcLineOffset, NearTangentJoinLeavesNoMinuteLoop) {
  // Two arcs meeting at an almost straight concave corner on the offset side:
  // their offsets cross just beyond the joint.
  const CDtArcLine base = Chain({{-7.0266285091570033, 69.564461016550467, 0},
                                 {-11.44430303436244, 55.729239600169223, 0},
                                 {-37.127620025486983, -17.865869554395744, 0},
                                 {-55.713130230630327, -23.119989888382381, 0},
                                 {-18.777006234042599, -16.810426042070372, 0},
                                 {-12.344877668713613, -49.189185098956088, -26.083099611751024},
                                 {8.3825761720195846, -43.680399783852309, -13.188463030094766}},
                                0);
  for (double d : {0.5, 1.0, 7.0}) {
    CDtArcLine out;
    ASSERT_EQ(out.Offset(base, d, 1, 0), 1);
    EXPECT_EQ(SelfCrossings(Samples(Elems(out), 16), false), 0) << d;
    CDPointArray pts;
    EXPECT_EQ(out.CheckSelfCross(&pts), 0) << d;
  }
}

}  // namespace arcline_offset_test

namespace arcline_offset_test {

class TurnProbe : public CDtArcLine {
 public:
  using CDtArcLine::TurnArcCrossPoint;
  using CDtArcLine::TurnArcDeleteStartPoint;
};

void ExpectPoints(const CDtArcLine& c, const std::vector<V>& want) {
  ASSERT_EQ(c.GetCount(), static_cast<int>(want.size()));
  for (int i = 0; i < c.GetCount(); ++i) {
    DPoint p;
    double h = 0;
    c.GetPoint(i, &p, &h);
    EXPECT_NEAR(p.x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(p.y, want[i].y, 1e-9) << i;
    EXPECT_NEAR(h, want[i].h, 1e-9) << i;
  }
}

// A closed chain whose turn sits at the closing vertex: an ear runs from the
// crossing of the first and the second-last element around vertex 0.
TEST(ArcLineTurnList, TurnAtTheClosingVertexCutsTheEarAroundVertexZero) {
  struct Case {
    const char* name;
    std::vector<V> chain;
    int deleted;  // leading vertices dropped before the crossing is reached
  };
  const std::vector<Case> cases = {
      {"crossing on element 0", {{-1, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, -1, 0}}, 0},
      {"element 0 only touches", {{-1, -2, 0}, {-1, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, -1, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnProbe chain;
    static_cast<CDtArcLine&>(chain) = Chain(c.chain, 1);
    CArray<int, int>& list = CDtArcLine::GetTurnArcArray();
    list.RemoveAll();
    list.Add(2 + c.deleted);
    list.Add(chain.GetCount());
    EXPECT_EQ(chain.TurnArcDeleteStartPoint(1), 1);  // the turn at the closing vertex is gone
    ExpectPoints(chain, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    EXPECT_EQ(chain.IsClose(), 1);
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0], 2 + c.deleted - (c.deleted ? 1 : 0));
  }
  CDtArcLine::GetTurnArcArray().RemoveAll();
}

TEST(ArcLineTurnList, TurnElsewhereOnlyPacksTheList) {
  TurnProbe chain;
  static_cast<CDtArcLine&>(chain) = Chain({{-1, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, -1, 0}}, 1);
  CArray<int, int>& list = CDtArcLine::GetTurnArcArray();
  list.RemoveAll();
  list.Add(3);
  list.Add(9);
  EXPECT_EQ(chain.TurnArcDeleteStartPoint(0), 1);  // entry 0 is no closing turn; 9 is stale
  EXPECT_EQ(chain.GetCount(), 5);
  EXPECT_EQ(chain.TurnArcDeleteStartPoint(5), 0);  // no such entry, nothing stale
  EXPECT_EQ(chain.GetCount(), 5);
  // An open chain is never cut.
  TurnProbe open;
  static_cast<CDtArcLine&>(open) = Chain({{-1, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, -1, 0}}, 0);
  list.RemoveAll();
  list.Add(5);
  EXPECT_EQ(open.TurnArcDeleteStartPoint(0), 0);
  EXPECT_EQ(open.GetCount(), 5);
  list.RemoveAll();
}

TEST(ArcLineTurnList, CrossPointOfTheLoopBehindATurn) {
  // Element 3 runs back down across element 0 at (5, 0).
  TurnProbe chain;
  static_cast<CDtArcLine&>(chain) = Chain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, -5, 0}}, 0);
  DPoint p{-1, -1};
  int last = 99, first = 99;
  EXPECT_EQ(chain.TurnArcCrossPoint(1, &p, &last, &first), 1);
  EXPECT_NEAR(p.x, 5, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(chain.GetCount(), 5);  // the search changes nothing

  // The same loop closed by a counter-clockwise arc of radius 6 bulging to the
  // left, across element 0 at x = 5 + sqrt(11) - 6.
  TurnProbe arc;
  static_cast<CDtArcLine&>(arc) = Chain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, -5, -6}}, 0);
  EXPECT_EQ(arc.TurnArcCrossPoint(1, &p, &last, &first), 1);
  EXPECT_NEAR(p.x, std::sqrt(11.0) - 1, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(first, 3);

  // A loop closing at the start of an open chain's first element is none; in
  // a closed chain the closing element ends there and closes the loop.
  TurnProbe open;
  static_cast<CDtArcLine&>(open) = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {-5, -5, 0}}, 0);
  EXPECT_EQ(open.TurnArcCrossPoint(1, &p, &last, &first), 0);
  EXPECT_EQ(last, -1);
  TurnProbe closed;
  static_cast<CDtArcLine&>(closed) = Chain({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {-5, -5, 0}, {-5, 5, 0}}, 1);
  EXPECT_EQ(closed.TurnArcCrossPoint(2, &p, &last, &first), 1);
  EXPECT_NEAR(p.x, 0, 1e-9);
  EXPECT_NEAR(p.y, 0, 1e-9);
  EXPECT_EQ(last, 4);
  EXPECT_EQ(first, 2);

  // A chain without a loop, a short chain and a negative index find nothing.
  TurnProbe plain;
  static_cast<CDtArcLine&>(plain) = Chain({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}}, 0);
  EXPECT_EQ(plain.TurnArcCrossPoint(1, &p, &last, &first), 0);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(chain.TurnArcCrossPoint(-1, &p, &last, &first), 0);
  TurnProbe two;
  static_cast<CDtArcLine&>(two) = Chain({{0, 0, 0}, {10, 0, 0}}, 0);
  EXPECT_EQ(two.TurnArcCrossPoint(0, &p, &last, &first), 0);
}

}  // namespace arcline_offset_test

