// Tests kernel/elements/RoElemLoopArrayOffset.cpp.
// Area offset: rings of a contour offset again and again, splits, the ring
// cap and refused distances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elements/RoElemLoopArray.h"
#include "OffsetCheck.h"
#include "elem_offset_chains.h"
#include "elem_test_chains.h"

namespace elem_areaoffset_test {

using elem_test_chains::Lines;

CRoElemArray SquareLoop(double x, double y, double side) {
  return Lines({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
}

double AreaOf(const CRoElemArray& c) {
  double area = 0;
  c.Analize(nullptr, &area, nullptr, nullptr, nullptr);
  return area;
}

TEST(AreaOffset, SquareRingsShrinkUntilTheyCollapse) {
  CRoElemLoopArray set;
  ASSERT_EQ(set.Offset(SquareLoop(0, 0, 10), 0, 1.0, 0, 0), 4);
  for (int i = 0; i < 4; ++i) {
    const CRoElemArray* ring = set.GetDt(i);
    ASSERT_NE(ring, nullptr);
    const double side = 8.0 - 2.0 * i;
    EXPECT_NEAR(AreaOf(*ring), side * side, 1e-6) << "ring " << i;
    EXPECT_EQ(ring->m_nSource, i);
    EXPECT_EQ(ring->m_nOutline, i - 1);
    EXPECT_EQ(ring->m_nHoleCount, i < 3 ? 1 : 0);
    EXPECT_TRUE(ring->IsClose());
  }
}

TEST(AreaOffset, RingCountsByDistance) {
  struct Case {
    double side, distance;
    int rings;
  } cases[] = {{10, 1, 4}, {10, 2, 2}, {10, 3, 1}, {10, 0.75, 6}, {100, 0.5, 99}};
  for (const Case& c : cases) {
    CRoElemLoopArray set;
    EXPECT_EQ(set.Offset(SquareLoop(0, 0, c.side), 0, c.distance, 0, 0), c.rings)
        << c.side << " at " << c.distance;
    EXPECT_EQ(set.GetCount(), c.rings);
    // The innermost ring is what is left: never a collapsed one.
    if (set.GetCount() > 0) {
      EXPECT_GT(AreaOf(*set.GetDt(set.GetCount() - 1)), 0.0);
    }
  }
}

TEST(AreaOffset, CountAndSideLimitTheLevels) {
  CRoElemLoopArray set;
  const CRoElemArray square = SquareLoop(0, 0, 10);
  const int inward = square.GetDir();
  ASSERT_EQ(set.Offset(square, 1, 1.0, inward, 0), 1);
  EXPECT_NEAR(AreaOf(*set.GetDt(0)), 64.0, 1e-6);
  // Outwards the rings grow as long as the count allows.
  ASSERT_EQ(set.Offset(square, 3, 1.0, -inward, CRoElemLoopArray::kAreaOffsetArcCorners), 3);
  EXPECT_GT(AreaOf(*set.GetDt(2)), AreaOf(*set.GetDt(1)));
  EXPECT_GT(AreaOf(*set.GetDt(1)), AreaOf(*set.GetDt(0)));
  EXPECT_GT(AreaOf(*set.GetDt(0)), 100.0);
}

TEST(AreaOffset, RingCountIsCapped) {
  // 12500 levels would fit; the offset stops at the cap.
  CRoElemLoopArray set;
  EXPECT_EQ(set.Offset(SquareLoop(0, 0, 100), 0, 0.004, 0, 0), CRoElemLoopArray::kMaxOffsetRings);
}

TEST(AreaOffset, RefusedDistancesLeaveAnEmptySet) {
  CRoElemLoopArray set;
  set.AddDt(SquareLoop(0, 0, 1));
  EXPECT_EQ(set.Offset(SquareLoop(0, 0, 10), 0, 0.0, 0, 0), 0);
  EXPECT_EQ(set.GetCount(), 0);
  // Larger than the shape: not even the first ring.
  EXPECT_EQ(set.Offset(SquareLoop(0, 0, 10), 0, 6.0, 0, 0), 0);
}

TEST(AreaOffset, FailedOffsetIsTriedAtTwoThirdsOfTheDistance) {
  // 5.5 inward vanishes in a square of side 10; two thirds of it (11/3) leave
  // a square of side 8/3.
  const CRoElemArray square = SquareLoop(0, 0, 10);
  const int inward = square.GetDir();
  CRoElemLoopArray plain, retried;
  EXPECT_EQ(plain.Offset(square, 1, 5.5, inward, 0), 0);
  ASSERT_EQ(retried.Offset(square, 1, 5.5, inward, CRoElemLoopArray::kAreaOffsetRetry), 1);
  EXPECT_NEAR(AreaOf(*retried.GetDt(0)), (8.0 / 3) * (8.0 / 3), 1e-6);
}

TEST(AreaOffset, OpenArcShrinksTowardsItsCentreAndStops) {
  CRoElemArray arc;
  const DtArc quarter{{0, 0}, 10, 0, 90, 0};
  arc.AddDt(&quarter);
  CRoElemLoopArray set;
  const int n = set.Offset(arc, 0, 1.0, 0, 0);
  ASSERT_GE(n, 1);
  ASSERT_LT(n, 10);
  double last = 10;
  for (int i = 0; i < n; ++i) {
    CRoElem e;
    ASSERT_TRUE(set.GetDt(i)->GetElem(0, &e));
    ASSERT_TRUE(e.IsArc());
    const DtArc* a = e;
    EXPECT_NEAR(a->radius, last - 1, 1e-6) << "ring " << i;
    last = a->radius;
  }
}

// ---- offsets that pinch off into several loops

// Two square lobes, 10 x 10 (left) and 14 x 16 (right), joined by a neck 4
// wide and 6 long, counter-clockwise. At distance 1.5 the first ring keeps a
// neck 1 wide; the second pinches off into lobes of 4 x 4 and 8 x 10.
CRoElemArray Dumbbell() {
  return Lines({{0, 0}, {10, 0}, {10, 3}, {16, 3}, {16, -3}, {30, -3}, {30, 13}, {16, 13}, {16, 7}, {10, 7},
                {10, 10}, {0, 10}});
}

// The same with a third lobe, 12 x 10, behind a second neck: the second ring
// pinches into lobes of 4 x 4, 8 x 10 and 6 x 4.
CRoElemArray ThreeLobes() {
  return Lines({{0, 0}, {10, 0}, {10, 3}, {16, 3}, {16, -3}, {30, -3}, {30, 3}, {36, 3}, {36, 0}, {48, 0},
                {48, 10}, {36, 10}, {36, 7}, {30, 7}, {30, 13}, {16, 13}, {16, 7}, {10, 7}, {10, 10}, {0, 10}});
}

// Square lobes whose neck is exactly twice the distance wide: the first
// offset runs along the neck's middle line out and back.
CRoElemArray TouchingNeck() {
  return Lines({{0, 0}, {10, 0}, {10, 3.5}, {16, 3.5}, {16, -3}, {30, -3}, {30, 13}, {16, 13}, {16, 6.5}, {10, 6.5},
                {10, 10}, {0, 10}});
}

// Circles of radius 6 around (0, 0) and 8 around (26, 0) joined by a neck 2
// wide, counter-clockwise.
CRoElemArray RoundDumbbell() {
  const double a1 = std::asin(1.0 / 6), a2 = std::asin(1.0 / 8);
  const double deg = 180 / offset_check::kPi;
  const double x1 = 6 * std::cos(a1), x2 = 26 - 8 * std::cos(a2);
  const DtLine bottom{{x1, -1}, {x2, -1}}, top{{x2, 1}, {x1, 1}};
  const DtArc right{{26, 0}, 8, 180 + a2 * deg, 180 - a2 * deg, 0};
  const DtArc left{{0, 0}, 6, a1 * deg, 360 - a1 * deg, 0};
  return elem_offset_chains::SegmentsAndEnds(bottom, right, top, left);
}

// Rings made from the ring at parent (or the source for -1), in set order.
std::vector<int> ChildrenOf(const CRoElemLoopArray& set, int parent) {
  std::vector<int> v;
  for (int i = 0; i < set.GetCount(); ++i)
    if (set.GetDt(i)->m_nOutline == parent) v.push_back(i);
  return v;
}

// Every ring is a simple closed contour at the distance from the ring it was
// made from, inside it, one level deeper, and after it in the set; no ring
// has more rings made from it than its hole count says. maxD is the largest
// distance allowed (sharp corners reach beyond d). With prepared set, the
// distance is measured from the ring made ready for offsetting (its inner
// corners filled with arcs, edges that such an arc swallows gone), which
// may lie farther in than the ring itself where its edges are short.
void ExpectRingTree(const CRoElemLoopArray& set, const CRoElemArray& source, double d, double maxD,
                    bool prepared = false) {
  using elem_offset_chains::Pieces;
  for (int i = 0; i < set.GetCount(); ++i) {
    const CRoElemArray* ring = set.GetDt(i);
    ASSERT_NE(ring, nullptr);
    const int parent = ring->m_nOutline;
    ASSERT_LT(parent, i) << "ring " << i;
    const CRoElemArray& from = parent < 0 ? source : *set.GetDt(parent);
    EXPECT_EQ(ring->m_nSource, parent < 0 ? 0 : from.m_nSource + 1) << "ring " << i;
    EXPECT_TRUE(ring->IsClose()) << "ring " << i;
    CRoElemArray work = from;
    if (prepared) CRoElemArray::OffsetInit(&work, d, from.GetDir());
    const std::vector<offset_check::Piece> fp = Pieces(work), rp = Pieces(*ring);
    const offset_check::Report r = offset_check::Check(fp, true, rp, true);
    EXPECT_EQ(r.crossings, 0) << "ring " << i;
    EXPECT_NEAR(r.minDist, d, 1e-6) << "ring " << i;
    EXPECT_LE(r.maxDist, maxD + 1e-6) << "ring " << i;
    EXPECT_EQ(offset_check::WrongSide(fp, rp, true), 0) << "ring " << i;
    EXPECT_LE(static_cast<int>(ChildrenOf(set, i).size()), std::max(ring->m_nHoleCount, 0)) << "ring " << i;
  }
}

// The areas of the rings at the given indices.
std::vector<double> AreasOf(const CRoElemLoopArray& set, const std::vector<int>& rings) {
  std::vector<double> v;
  for (int i : rings) v.push_back(std::fabs(AreaOf(*set.GetDt(i))));
  return v;
}

// The rings of the branch that starts at ring first: it and everything made
// from it, which follow it in the set.
int BranchSize(const CRoElemLoopArray& set, int first) {
  int n = 1;
  for (int c : ChildrenOf(set, first)) n += BranchSize(set, c);
  return n;
}

const double kSqrt2 = std::sqrt(2.0);

struct SplitCase {
  const char* name;
  CRoElemArray (*make)();
  DWORD flags;
  std::vector<double> lobes;  // areas of the pieces, in the order followed (sharp corners)
};

TEST(AreaOffsetSplit, PinchedRingIsFollowedInEveryPiece) {
  const SplitCase cases[] = {
      {"dumbbell up", Dumbbell, CRoElemLoopArray::kAreaOffsetSortArea, {16, 80}},
      {"dumbbell down", Dumbbell, CRoElemLoopArray::kAreaOffsetSortArea | CRoElemLoopArray::kAreaOffsetSortDown,
       {80, 16}},
      {"three lobes up", ThreeLobes, CRoElemLoopArray::kAreaOffsetSortArea, {16, 24, 80}},
      {"three lobes down", ThreeLobes,
       CRoElemLoopArray::kAreaOffsetSortArea | CRoElemLoopArray::kAreaOffsetSortDown, {80, 24, 16}},
  };
  for (const SplitCase& c : cases)
    for (const DWORD corners : {DWORD{0}, CRoElemLoopArray::kAreaOffsetArcCorners}) {
      SCOPED_TRACE(std::string(c.name) + (corners ? " with arc corners" : " sharp"));
      const CRoElemArray source = c.make();
      CRoElemLoopArray set;
      const int n = set.Offset(source, 0, 1.5, 0, c.flags | corners);
      ASSERT_EQ(n, set.GetCount());
      ASSERT_GE(n, 1);
      // The first ring holds together; its own offset split into the lobes.
      EXPECT_EQ(set.GetDt(0)->m_nOutline, -1);
      EXPECT_EQ(ChildrenOf(set, -1).size(), 1u);
      const std::vector<int> pieces = ChildrenOf(set, 0);
      ASSERT_EQ(pieces.size(), c.lobes.size());
      EXPECT_EQ(set.GetDt(0)->m_nHoleCount, static_cast<int>(c.lobes.size()));
      const std::vector<double> areas = AreasOf(set, pieces);
      for (size_t k = 0; k < pieces.size(); ++k) {
        EXPECT_EQ(set.GetDt(pieces[k])->m_nSource, 1);
        // Arc corners leave a little more of each lobe where its necks were.
        EXPECT_NEAR(areas[k], c.lobes[k], corners ? 2.5 : 1e-6) << "piece " << k;
        // Each piece's branch is followed to its end before the next piece.
        if (k + 1 < pieces.size()) {
          EXPECT_EQ(pieces[k + 1], pieces[k] + BranchSize(set, pieces[k]));
        }
      }
      int branches = 0;
      for (int p : pieces) branches += BranchSize(set, p);
      EXPECT_EQ(n, 1 + branches) << "every ring is the first ring or in a branch of a piece";
      ExpectRingTree(set, source, 1.5, corners ? 1.5 : 1.5 * kSqrt2);
    }
}

TEST(AreaOffsetSplit, LobesShrinkToTheirOwnEnds) {
  // Without sorting the pieces still all come, each followed to its end:
  // the 4 x 4 lobe to 1 x 1, the 8 x 10 lobe to 5 x 7 and 2 x 4.
  CRoElemLoopArray set;
  ASSERT_EQ(set.Offset(Dumbbell(), 0, 1.5, 0, 0), 6);
  std::vector<double> all;
  for (int i = 0; i < set.GetCount(); ++i) all.push_back(std::fabs(AreaOf(*set.GetDt(i))));
  std::sort(all.begin(), all.end());
  const std::vector<double> want = {1, 8, 16, 35, 80, 201};
  ASSERT_EQ(all.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(all[i], want[i], 1e-6);
  ExpectRingTree(set, Dumbbell(), 1.5, 1.5 * kSqrt2);
}

TEST(AreaOffsetSplit, ReversedPiecesAreFollowedToTheOtherSide) {
  const CRoElemArray source = Dumbbell();
  CRoElemLoopArray plain, reversed;
  ASSERT_EQ(plain.Offset(source, 0, 1.5, 0, CRoElemLoopArray::kAreaOffsetSortArea), 6);
  ASSERT_EQ(reversed.Offset(source, 0, 1.5, 0,
                            CRoElemLoopArray::kAreaOffsetSortArea | CRoElemLoopArray::kAreaOffsetReverse),
            6);
  const int dir0 = reversed.GetDt(0)->GetDir();
  EXPECT_EQ(dir0, source.GetDir());
  for (int i = 0; i < 6; ++i) {
    const CRoElemArray* r = reversed.GetDt(i);
    // The same rings, the pieces and all made from them running the other way.
    EXPECT_EQ(r->m_nOutline, plain.GetDt(i)->m_nOutline) << "ring " << i;
    EXPECT_EQ(r->m_nSource, plain.GetDt(i)->m_nSource) << "ring " << i;
    EXPECT_NEAR(std::fabs(AreaOf(*r)), std::fabs(AreaOf(*plain.GetDt(i))), 1e-6) << "ring " << i;
    EXPECT_EQ(r->GetDir(), i == 0 ? dir0 : -dir0) << "ring " << i;
  }
  EXPECT_EQ(reversed.GetDt(0)->m_nHoleCount, 2);
  ExpectRingTree(reversed, source, 1.5, 1.5 * kSqrt2);
}

TEST(AreaOffsetSplit, FirstOffsetSplitsWithACountOfOne) {
  struct Case {
    const char* name;
    CRoElemArray (*make)();
    DWORD flags;
    std::vector<double> lobes;  // by increasing area
    double tol;
  } cases[] = {
      // Along the neck the offset runs out and back on one line.
      {"touching neck", TouchingNeck, CRoElemLoopArray::kAreaOffsetSortArea, {49, 143}, 1e-6},
      {"round lobes", RoundDumbbell, CRoElemLoopArray::kAreaOffsetSortArea | CRoElemLoopArray::kAreaOffsetArcCorners,
       {offset_check::kPi * 4.5 * 4.5, offset_check::kPi * 6.5 * 6.5}, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CRoElemArray source = c.make();
    CRoElemLoopArray set;
    ASSERT_EQ(set.Offset(source, 1, 1.5, source.GetDir(), c.flags), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(set.GetDt(i)->m_nOutline, -1);
      EXPECT_EQ(set.GetDt(i)->m_nSource, 0);
      EXPECT_EQ(set.GetDt(i)->m_nHoleCount, 0);
      EXPECT_NEAR(std::fabs(AreaOf(*set.GetDt(i))), c.lobes[i], c.tol) << "piece " << i;
    }
    ExpectRingTree(set, source, 1.5, (c.flags & CRoElemLoopArray::kAreaOffsetArcCorners) ? 1.5 : 1.5 * kSqrt2);
    // The caller's contour is only read: the split is not counted on it.
    EXPECT_EQ(source.m_nHoleCount, 0);
  }
}

TEST(AreaOffsetSplit, ContourOffsetStillGivesOneContour) {
  // The chain offset's own callers keep getting the largest loop alone.
  CRoElemLoopArray set;
  ASSERT_EQ(set.Offset(Dumbbell(), 1, 1.5, Dumbbell().GetDir(), 0), 1);
  CRoElemArray work = *set.GetDt(0), out;
  CRoElemArray::OffsetInit(&work, 1.5, work.GetDir());
  ASSERT_EQ(out.Offset(work, 1.5, work.GetDir(), 0), 1);
  EXPECT_TRUE(out.IsClose());
  EXPECT_NEAR(std::fabs(AreaOf(out)), 80.0, 1e-6);
}

// Random rows of rectangular lobes joined by necks of random width and
// height: whatever the offsets pinch into, every ring keeps the distance to
// the ring it came from and no lobe is lost: each lobe wider and taller
// than twice the distance holds a ring of its own.
CRoElemArray RandomLobes(std::mt19937& rng, std::vector<DRect>* lobes) {
  std::uniform_real_distribution<double> size(4, 16), neckW(0.5, 5), neckL(1, 6), shift(-3, 3);
  std::uniform_int_distribution<int> count(2, 4);
  const int n = count(rng);
  lobes->clear();
  std::vector<double> neckLo, neckHi;
  double x = 0;
  for (int i = 0; i < n; ++i) {
    const double w = size(rng), h = size(rng), y0 = shift(rng);
    lobes->push_back(DRect{x, y0, x + w, y0 + h});
    x += w + neckL(rng);
  }
  // Necks lie within the heights of both lobes they join.
  for (int i = 0; i + 1 < n; ++i) {
    const double lo = std::max((*lobes)[i].minY, (*lobes)[i + 1].minY);
    const double hi = std::min((*lobes)[i].maxY, (*lobes)[i + 1].maxY);
    const double w = std::min(neckW(rng), (hi - lo) * 0.8);
    const double mid = (lo + hi) / 2;
    neckLo.push_back(mid - w / 2);
    neckHi.push_back(mid + w / 2);
  }
  // Along the bottoms from left to right, back along the tops.
  std::vector<DPoint> pts;
  for (int i = 0; i < n; ++i) {
    const DRect& r = (*lobes)[i];
    if (i > 0) pts.push_back({r.minX, neckLo[i - 1]});
    pts.push_back({r.minX, r.minY});
    pts.push_back({r.maxX, r.minY});
    if (i + 1 < n) pts.push_back({r.maxX, neckLo[i]});
  }
  for (int i = n - 1; i >= 0; --i) {
    const DRect& r = (*lobes)[i];
    if (i + 1 < n) pts.push_back({r.maxX, neckHi[i]});
    pts.push_back({r.maxX, r.maxY});
    pts.push_back({r.minX, r.maxY});
    if (i > 0) pts.push_back({r.minX, neckHi[i - 1]});
  }
  return Lines(pts);
}

TEST(AreaOffsetSplit, RandomLobesKeepEveryLobe) {
  std::mt19937 rng(20261214u);
  std::uniform_real_distribution<double> dist(0.6, 2.5);
  int runs = 60;  // AREA_OFFSET_FUZZ_RUNS asks for more
  if (const char* env = std::getenv("AREA_OFFSET_FUZZ_RUNS")) runs = std::max(1, std::atoi(env));
  for (int run = 0; run < runs; ++run) {
    std::vector<DRect> lobes;
    const CRoElemArray source = RandomLobes(rng, &lobes);
    const double d = dist(rng);
    const DWORD flags = run % 2 ? CRoElemLoopArray::kAreaOffsetArcCorners : 0;
    SCOPED_TRACE("run " + std::to_string(run) + " d " + std::to_string(d) + " flags " + std::to_string(flags));
    CRoElemLoopArray set;
    set.Offset(source, 0, d, 0, flags);
    ExpectRingTree(set, source, d, flags ? d : d * kSqrt2, true);
    for (const DRect& r : lobes) {
      if (std::min(r.maxX - r.minX, r.maxY - r.minY) <= 2 * d + 0.01) continue;
      const DPoint c{(r.minX + r.maxX) / 2, (r.minY + r.maxY) / 2};
      bool held = false;
      for (int i = 0; i < set.GetCount() && !held; ++i)
        held = set.GetDt(i)->m_nSource >= 0 && set.GetDt(i)->IsInSide(&c) != 0;
      EXPECT_TRUE(held) << "lobe at " << c.x << ", " << c.y;
    }
  }
}

}  // namespace elem_areaoffset_test
