// Tests kernel/elements/RoElemArrayAreaCheck.cpp.
// Element chain: where an element lies against the area of a closed chain.
#include <gtest/gtest.h>

#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elem_test_chains.h"

namespace elem_areacheck_test {

using elem_test_chains::Lines;

const std::vector<DPoint> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

CRoElem Poly(std::vector<DPoint> p) { return CRoElem(CDtPolyLine(p.data(), static_cast<int>(p.size()), 0)); }

TEST(ElemAreaCheck, ElementsAgainstASquare) {
  const CRoElemArray sq = Lines(kSquare);
  const DtLine in{{2, 2}, {3, 3}}, out{{12, 2}, {13, 3}}, leave{{5, 5}, {15, 5}}, enter{{15, 5}, {5, 5}},
      through{{-5, 5}, {15, 5}}, toLeftEdge{{-5, 5}, {0, 5}};
  const DtArc ring{{10, 5}, 2, 0, 360, DTARC_FULL}, cornerRing{{12, 12}, std::sqrt(8.0), 0, 360, DTARC_FULL},
      arcOut{{10, 5}, 2, 180, 360, 0}, arcIn{{10, 5}, 2, 360, 180, DTARC_CW}, arcInside{{5, 5}, 1, 0, 90, 0};
  const DRect over{8, 8, 12, 12}, inner{2, 2, 4, 4}, apart{20, 20, 30, 30};
  const DtEllipse ellOut{{10, 5}, 3, 1, 0, 180, 360, 0}, ellIn{{5, 5}, 2, 1, 30, 0, 360, DTARC_FULL};
  struct Case {
    const char* name;
    CRoElem e;
    int plain, detailed;
  };
  const Case cases[] = {
      {"segment inside", CRoElem(&in), 1, 1},
      {"segment outside", CRoElem(&out), 0, 0},
      {"segment leaving", CRoElem(&leave), 2, 3},
      {"segment entering", CRoElem(&enter), 2, 4},
      {"segment through", CRoElem(&through), 2, 2},
      {"segment ending on the boundary", CRoElem(&toLeftEdge), 2, -1},
      {"circle crossed twice", CRoElem(&ring), 2, 2},
      {"circle crossed once", CRoElem(&cornerRing), 2, -1},
      {"arc leaving", CRoElem(&arcOut), 2, 3},
      {"arc entering", CRoElem(&arcIn), 2, 4},
      {"arc inside", CRoElem(&arcInside), 1, 1},
      {"rectangle crossing", CRoElem(&over), 2, 2},
      {"rectangle inside", CRoElem(&inner), 1, 1},
      {"rectangle apart", CRoElem(&apart), 0, 0},
      {"elliptic arc leaving", CRoElem(&ellOut), 2, 3},
      {"ellipse inside", CRoElem(&ellIn), 1, 1},
      {"polyline leaving", Poly({{5, 5}, {15, 5}, {15, 8}}), 2, 3},
      {"polyline entering", Poly({{15, 8}, {15, 5}, {5, 5}}), 2, 4},
      {"polyline inside", Poly({{2, 2}, {3, 3}, {4, 2}}), 1, 1},
      {"polyline of two points", Poly({{5, 5}, {15, 5}}), 2, 3},
      {"polyline touching the left edge", Poly({{-2, 2}, {0, 5}, {-2, 8}}), 0, 0},
      {"polyline touching the right edge", Poly({{12, 2}, {10, 5}, {12, 8}}), 0, 0},
      {"polyline crossing at a vertex", Poly({{-2, 5}, {0, 5}, {5, 5}}), 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sq.CheckInseideArea(c.e, 0), c.plain);
    EXPECT_EQ(sq.CheckInseideArea(c.e, 1), c.detailed);
  }
  const CDtPoint pin(DPoint{5, 5}), pout(DPoint{15, 5});
  EXPECT_EQ(sq.CheckInseideArea(pin), 1);
  EXPECT_EQ(sq.CheckInseideArea(pout), 0);
  EXPECT_EQ(sq.CheckInseideArea(CRoElem(&pin)), 1);
}

TEST(ElemAreaCheck, SegmentOutAndBackThroughAConcaveChain) {
  const CRoElemArray u = Lines({{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}});
  const DtLine across{{1, 8}, {9, 8}};
  EXPECT_EQ(u.CheckInseideArea(CDtLine(across), 1), 5);
  EXPECT_EQ(u.CheckInseideArea(CDtLine(across), 0), 2);
  const DtLine inArm{{1, 8}, {2, 8}}, inGap{{4, 8}, {6, 8}};
  EXPECT_EQ(u.CheckInseideArea(CDtLine(inArm), 1), 1);
  EXPECT_EQ(u.CheckInseideArea(CDtLine(inGap), 1), 0);
}

TEST(ElemAreaCheck, OpenChainsAndUnknownKindsAreUndecided) {
  const CRoElemArray open = Lines(kSquare, 0);
  const DtLine in{{2, 2}, {3, 3}};
  const DtArc arc{{5, 5}, 1, 0, 90, 0};
  const DPoint p{5, 5};
  for (const CRoElem& e : {CRoElem(&in), CRoElem(&arc), CRoElem(&p)}) {
    EXPECT_EQ(open.CheckInseideArea(e, 0), -1);
    EXPECT_EQ(open.CheckInseideArea(e, 1), -1);
  }
  // The point overload does not look at the flag: an open chain has no inside.
  EXPECT_EQ(open.CheckInseideArea(CDtPoint(p)), 0);
  const CRoElemArray sq = Lines(kSquare);
  CRoElem odd(&in);
  odd.m_nType = 6;
  EXPECT_EQ(sq.CheckInseideArea(odd, 1), -1);
  EXPECT_EQ(sq.CheckInseideArea(CRoElem(), 0), -1);
}

}  // namespace elem_areacheck_test
