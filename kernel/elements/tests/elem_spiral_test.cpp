// Tests kernel/elements/RoElemArraySpiral.cpp.
// Spiral paths inside closed contours: the path stays inside, keeps the
// pitch between its turns and ends with one round of the contour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/roRingErase.h"
#include "elem_test_chains.h"
#include "geometry/DtArc.h"

namespace elem_spiral_test {

std::vector<CRoElem> Elements(const CRoElemArray& a, std::vector<LONG>* params = nullptr) {
  std::vector<CRoElem> v;
  CRoElem e;
  LONG p = 0;
  for (int i = 0; i < a.GetCount(); ++i)
    if (a.GetElem(i, &e, &p)) {
      v.push_back(e);
      if (params) params->push_back(p);
    }
  return v;
}

using elem_test_chains::Closed;

CRoElemArray Polygon(const std::vector<DPoint>& p) { return elem_test_chains::Lines(p, 1); }

CRoElem L(DPoint a, DPoint b) {
  const DtLine l{a, b};
  return CRoElem(&l);
}
CRoElem A(DPoint c, double r, double s, double e, uint16_t flags = 0) {
  const DtArc a{c, r, s, e, flags};
  return CRoElem(&a);
}

CRoElemArray Rectangle(double w, double h) { return Polygon({{0, 0}, {w, 0}, {w, h}, {0, h}}); }

// A circle of two half circles, counter-clockwise.
CRoElemArray Circle(double r) {
  CRoElemArray a;
  const DtArc upper{{0, 0}, r, 0, 180, 0}, lower{{0, 0}, r, 180, 360, 0};
  a.AddDt(&upper, 1);
  a.AddDt(&lower, 2);
  a.SetClose(1);
  return a;
}

DPoint Tip(const CRoElem& e, bool end) {
  DPoint s{0, 0}, en{0, 0};
  e.GetTipPoint(&s, &en);
  return end ? en : s;
}

double Gap(const DPoint& a, const DPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Points along an element, ends included.
std::vector<DPoint> Along(const CRoElem& e, int n) {
  std::vector<DPoint> out;
  for (int k = 0; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    if (e.IsLine()) {
      const DtLine l = e.m_Line;
      out.push_back(DPoint{l.start.x + t * (l.end.x - l.start.x), l.start.y + t * (l.end.y - l.start.y)});
    } else if (e.IsArc()) {
      double s = 0, en = 0;
      e.m_Arc.GetAngleCCW(&s, &en);
      out.push_back(e.m_Arc.GetPoint(s + t * (en - s)));
    }
  }
  return out;
}

struct Checked {
  int spiralElements = 0;  // elements before the round of the contour
  std::vector<double> heights;  // where the spiral crosses the ray up from the centre
};

// Checks the invariants every spiral path keeps and measures its turns.
Checked CheckPath(const CRoElemArray& contour, const CRoElemArray& path, const DPoint& centre) {
  Checked out;
  std::vector<LONG> params;
  const std::vector<CRoElem> v = Elements(path, &params);
  EXPECT_GE(v.size(), 2u);
  if (v.size() < 2) return out;
  CRoElemArray closedContour = contour;
  closedContour.SetClose(1);
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_TRUE(v[i].IsLine() || v[i].IsArc());
    if (i > 0) EXPECT_LT(Gap(Tip(v[i - 1], true), Tip(v[i], false)), 1e-6) << "gap before element " << i;
    for (const DPoint& p : Along(v[i], 8))
      EXPECT_TRUE(closedContour.IsInSide(&p, 1) || closedContour.GetDistance(&p) < 1e-6)
          << "element " << i << " leaves the contour at " << p.x << ", " << p.y;
  }
  // The tail is one round of the contour from the meeting point back to it.
  double roundLength = 0;
  size_t first = v.size();
  while (first > 0) {
    const CRoElem& e = v[first - 1];
    bool onContour = true;
    for (const DPoint& p : Along(e, 4)) onContour = onContour && closedContour.GetDistance(&p) < 1e-6;
    if (!onContour) break;
    --first;
    roundLength += e.GetLength();
    if (std::fabs(roundLength - contour.GetLength()) < 1e-6) break;
  }
  EXPECT_NEAR(roundLength, contour.GetLength(), 1e-6);
  EXPECT_LT(Gap(Tip(v[first], false), Tip(v.back(), true)), 1e-6);
  for (size_t i = first; i < v.size(); ++i) EXPECT_EQ(params[i], 0);
  out.spiralElements = static_cast<int>(first);
  CRoElemArray spiral;
  for (size_t i = 0; i < first; ++i) spiral.AddElem(v[i]);
  const StLine up{centre, 90};
  CDPointArray x;
  for (size_t i = 0; i < first; ++i) {
    DPoint pts[CRoElem::kCrossElement]{};
    const int n = v[i].GetCrossPoint(&up, pts);
    for (int k = 0; k < n; ++k)
      if (pts[k].y > centre.y + 1e-9) out.heights.push_back(pts[k].y);
  }
  std::sort(out.heights.begin(), out.heights.end());
  out.heights.erase(std::unique(out.heights.begin(), out.heights.end(),
                                [](double a, double b) { return std::fabs(a - b) < 1e-6; }),
                    out.heights.end());
  return out;
}

TEST(ElemSpiral, RectangleKeepsThePitch) {
  const CRoElemArray rect = Rectangle(100, 60);
  CRoElemArray path;
  ASSERT_EQ(path.Spiral(rect, 10), 1);
  const Checked c = CheckPath(rect, path, DPoint{50, 30});
  ASSERT_GE(c.heights.size(), 2u);
  // Turns cross the middle line one pitch apart, below the contour's top.
  for (size_t k = 1; k < c.heights.size(); ++k) EXPECT_NEAR(c.heights[k] - c.heights[k - 1], 10, 1e-6);
  EXPECT_NEAR(c.heights.back(), 50, 1e-6);
}

TEST(ElemSpiral, CircleKeepsThePitch) {
  // A circle of radius 50 as 72 segments, one of them across the top.
  std::vector<DPoint> p;
  for (int k = 0; k < 72; ++k) {
    const double a = (k + 0.5) * 5 * M_PI / 180;
    p.push_back(DPoint{50 * std::cos(a), 50 * std::sin(a)});
  }
  const CRoElemArray circle = Polygon(p);
  CRoElemArray path;
  ASSERT_EQ(path.Spiral(circle, 5), 1);
  const Checked c = CheckPath(circle, path, DPoint{0, 0});
  ASSERT_GE(c.heights.size(), 5u);
  for (size_t k = 1; k < c.heights.size(); ++k) EXPECT_NEAR(c.heights[k] - c.heights[k - 1], 5, 1e-6);
  EXPECT_NEAR(c.heights.back(), 50 * std::cos(2.5 * M_PI / 180) - 5, 1e-6);
}

TEST(ElemSpiral, CircleOfArcsStaysInside) {
  // Two half circles: the first turn is the half circle offset in place;
  // moved along its diameter it would run out of the circle.
  const CRoElemArray circle = Circle(50);
  CRoElemArray path;
  ASSERT_EQ(path.Spiral(circle, 5), 1);
  CheckPath(circle, path, DPoint{0, 0});
  // The first turn: the lower half circle offset in place to radius 45.
  bool inPlace = false;
  for (const CRoElem& e : Elements(path))
    if (e.IsArc() && std::fabs(e.m_Arc.radius - 45) < 1e-6 && std::fabs(DtArc(e.m_Arc).center.x) < 1e-9) inPlace = true;
  EXPECT_TRUE(inPlace);
}

TEST(ElemSpiral, ContoursThatGiveNoPath) {
  // One full circle: no pass, nothing added.
  CRoElemArray full;
  const DtArc c{{0, 0}, 10, 0, 360, DTARC_FULL};
  full.AddDt(&c);
  full.SetClose(1);
  CRoElemArray path;
  EXPECT_EQ(path.Spiral(full, 1), 0);
  EXPECT_EQ(path.GetCount(), 0);
  // A figure eight has no direction.
  EXPECT_EQ(path.Spiral(Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), 1), 0);
  EXPECT_EQ(path.GetCount(), 0);
  // A pitch at or below the tolerance would never end.
  EXPECT_EQ(path.Spiral(Rectangle(10, 10), 0), 0);
  EXPECT_EQ(path.Spiral(Rectangle(10, 10), 1e-9), 0);
  EXPECT_EQ(path.GetCount(), 0);
}

TEST(ElemSpiral, ChainThatAlreadyHoldsElementsKeepsThem) {
  CRoElemArray fresh, held;
  ASSERT_EQ(fresh.Spiral(Rectangle(40, 30), 5), 1);
  const DtLine mark{{-10, -10}, {-20, -20}};
  held.AddDt(&mark, 99);
  ASSERT_EQ(held.Spiral(Rectangle(40, 30), 5), 1);
  const std::vector<CRoElem> a = Elements(fresh), b = Elements(held);
  ASSERT_EQ(b.size(), a.size() + 1);
  EXPECT_EQ(held.GetParam(0), 99);
  for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i] == b[i + 1]) << i;
}

TEST(ElemSpiral, HalfCircleFirstElementMovesInwards) {
  // A slot whose first element after reversal is a half circle that its
  // offset circle does not cross.
  const CRoElemArray slot = Closed({L({0, 0}, {40, 0}), A({40, 10}, 10, -90, 90), L({40, 20}, {0, 20}),
                                    A({0, 10}, 10, 90, 270)});
  CRoElemArray path;
  ASSERT_EQ(path.Spiral(slot, 2), 1);
  CheckPath(slot, path, DPoint{20, 10});
  // The outermost turn holds the left half circle offset in place by 2
  // (moved along its diameter it would leave the slot).
  bool inPlace = false;
  for (const CRoElem& e : Elements(path))
    if (e.IsArc() && std::fabs(DtArc(e.m_Arc).center.x) < 1e-6 && std::fabs(DtArc(e.m_Arc).center.y - 10) < 1e-6 &&
        std::fabs(e.m_Arc.radius - 8) < 1e-6)
      inPlace = true;
  EXPECT_TRUE(inPlace);
}

TEST(ElemSpiral, ArcFirstContours) {
  // The last contour element comes first after reversal.
  const double r = 1e-4;
  const struct {
    const char* name;
    CRoElemArray contour;
    double pitch;
    DPoint centre;
  } cases[] = {
      // A corner arc too small to carry a moved copy is passed over.
      {"tiny corner arc",
       Closed({L({r, 0}, {50, 0}), L({50, 0}, {50, 40}), L({50, 40}, {0, 40}), L({0, 40}, {0, r}),
               A({r, r}, r, 180, 270)}),
       5, {25, 20}},
      // A rounded corner whose offset circle crosses nothing.
      {"rounded corner",
       Closed({L({0, 20}, {0, 0}), L({0, 0}, {40, 0}), L({40, 0}, {40, 40}), L({40, 40}, {20, 40}),
               A({20, 20}, 20, 90, 180)}),
       4, {20, 20}},
      // A half disc: the offset circle of the arc crosses the chord.
      {"half disc", Closed({L({-10, 0}, {10, 0}), A({0, 0}, 10, 0, 180)}), 1, {0, 0.1}},
      {"half disc, chord last", Closed({A({0, 0}, 10, 0, 180), L({-10, 0}, {10, 0})}), 1, {0, 0.1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoElemArray path;
    ASSERT_EQ(path.Spiral(c.contour, c.pitch), 1);
    const Checked k = CheckPath(c.contour, path, c.centre);
    ASSERT_GE(k.heights.size(), 2u);
    for (size_t i = 1; i < k.heights.size(); ++i) EXPECT_NEAR(k.heights[i] - k.heights[i - 1], c.pitch, 1e-6);
  }
}

TEST(ElemSpiral, ConvexContoursGiveSoundPaths) {
  // Convex polygons with vertices at uneven angles round an ellipse, at
  // several pitches: every path that is made keeps the invariants.
  int made = 0;
  for (int n = 3; n <= 9; ++n)
    for (int v = 0; v < 3; ++v)
      for (double pitch : {1.5, 4.0}) {
        SCOPED_TRACE(testing::Message() << n << " corners, variant " << v << ", pitch " << pitch);
        std::vector<DPoint> p;
        for (int k = 0; k < n; ++k) {
          const double a = 2 * M_PI * (k + 0.3 * ((k * 5 + v) % 3)) / n;
          p.push_back(DPoint{(30 + 5 * v) * std::cos(a), 20 * std::sin(a)});
        }
        const CRoElemArray c = Polygon(p);
        CRoElemArray path;
        if (path.Spiral(c, pitch) != 1) continue;
        ++made;
        CheckPath(c, path, DPoint{0, 0});
      }
  EXPECT_GE(made, 30);
}

TEST(ElemSpiral, RingRemovalBeforeAnIndex) {
  struct Case {
    int i, m;
    std::vector<int> left;
    int index;
  };
  // Entries 0..5; the run of m entries ends just before entry i.
  const Case cases[] = {
      {4, 2, {0, 1, 4, 5}, 2},   // inside the list
      {0, 2, {0, 1, 2, 3}, 0},   // wholly at the back
      {1, 3, {1, 2, 3}, 0},      // wraps while i is above 0
      {2, 4, {2, 3}, 0},         // wraps further
      {3, 9, {3}, 0},            // never entry i itself
      {3, 0, {0, 1, 2, 3, 4, 5}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "i " << c.i << " m " << c.m);
    std::vector<int> v{0, 1, 2, 3, 4, 5};
    const int at = roRingEraseBefore(&v, c.i, c.m);
    EXPECT_EQ(v, c.left);
    EXPECT_EQ(at, c.index);
    ASSERT_GE(at, 0);
    ASSERT_LT(at, static_cast<int>(v.size()));
    EXPECT_EQ(v[static_cast<size_t>(at)], c.i);
  }
}

}  // namespace elem_spiral_test

namespace elem_spiral_test {

// When an element is dropped after its join, the last element keeps the end
// the join gave it until the next element is accepted. Putting it back as
// the path held it made later joins meet it where the path had left it, and
// the spiral ran outside these contours.
TEST(ElemSpiral, LastElementKeepsItsJoinWhenTheNextIsDropped) {
  const std::vector<std::vector<CRoElem>> contours{
      {L({7.3241189991932663, 3.0341345615943691}, {-1.3878383930951956, 4.8395980618027865}),
       L({-1.3878383930951956, 4.8395980618027865}, {-8.9271098328193066, -3.5458946879681172}),
       A({-0.56372777758252202, 10.645304128066272}, 16.472288342488195, -120.51236903230998, -79.224502401126884),
       A({-5.47639149151391, 4.5812239151212681}, 12.893663338652082, -51.693653670314902, -6.8914300646465172)},
      {L({6.1466063937198072, 2.2091843805477072}, {-1.8324552129670708, 9.5039666347259555}),
       A({7.2327182766297575, 1.1903841408270015}, 12.300122937570677, 137.47636679534142, -166.24874417328689),
       A({10.521302389505156, 9.8696343242954008}, 19.151281569508242, -142.70893826540723, -113.3894294144923),
       A({-4.8847503070666036, 0.3159067531386599}, 11.192646283807635, -45.797986321258271, 9.7386175396039114)},
  };
  for (size_t k = 0; k < contours.size(); ++k) {
    SCOPED_TRACE(k);
    CRoElemArray contour;
    for (size_t e = 0; e < contours[k].size(); ++e) contour.AddElem(contours[k][e], static_cast<LONG>(e + 1));
    contour.SetClose(1);
    CRoElemArray path;
    ASSERT_EQ(path.Spiral(contour, 1.3), 1);
    CheckPath(contour, path, DPoint{0, 0});
  }
}

}  // namespace elem_spiral_test
