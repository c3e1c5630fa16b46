// Tests kernel/elements/RoElemArraySearch.cpp.
// Element chain searches: by value and parameter bits, first crossing
// elements, and crossings with lines (a vertex passed counts once, a touch
// not at all), elements and other chains.
#include <gtest/gtest.h>

#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_search_test {

class Chain : public CRoElemArray {
 public:
  using CRoElemArray::CheckCrossAngle;
  using CRoElemArray::FindCrossElemTurnDelete;
  using CRoElemArray::GetElemCount;
};

Chain Outline(std::vector<DPoint> p, bool closedFlag = false) {
  Chain a;
  for (size_t i = 0; i < p.size(); ++i) {
    const DtLine l{p[i], p[(i + 1) % p.size()]};
    a.AddDt(&l, static_cast<LONG>(i));
  }
  a.SetClose(closedFlag ? 1 : 0);
  return a;
}

TEST(ElemSearch, ByValueAndBits) {
  Chain a = Outline({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  a.SetParam(1, 0x40000000);
  a.SetParam(3, 0x40000001);
  const DtLine l{{1, 1}, {0, 1}};
  EXPECT_EQ(a.FindElem(CRoElem(&l)), 2);
  EXPECT_EQ(a.FindElem(CRoElem(&l), 3), -1);
  EXPECT_EQ(a.FindElem(static_cast<LONG>(0x40000000)), 1);
  EXPECT_EQ(a.FindElem(static_cast<LONG>(0x40000000), 2), 3);
  EXPECT_EQ(a.FindBackElem(static_cast<LONG>(0x40000000), -1), 3);
  EXPECT_EQ(a.FindBackElem(static_cast<LONG>(0x40000000), 2), 1);
  EXPECT_EQ(a.GetElemCount(static_cast<LONG>(0x40000000)), 2);
  EXPECT_EQ(a.GetElemCount(static_cast<LONG>(0x40000000), 2), 1);
}

TEST(ElemSearch, LineCrossingsCountPassesOnceAndTouchesNever) {
  struct Case {
    const char* name;
    Chain chain;
    StLine line;
    int count;
  };
  const std::vector<DPoint> diamond{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  const std::vector<DPoint> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const Case cases[] = {
      {"through two vertices of a diamond", Outline(diamond), {{-5, 0}, 0}, 2},
      {"touching the top vertex", Outline(diamond), {{-5, 1}, 0}, 0},
      {"through the middle of a square", Outline(square), {{-5, 1}, 0}, 2},
      {"along the bottom side", Outline(square), {{-5, 0}, 0}, 0},
      {"missing", Outline(square), {{-5, 5}, 0}, 0},
      // The corner at the chain's first start is judged by walking on past
      // the end, which a chain does only when it is marked closed.
      {"diagonal through two corners, closed", Outline(square, true), {{0, 0}, 45}, 2},
      {"diagonal through two corners, open", Outline(square), {{0, 0}, 45}, 1},
      {"closed flag set", Outline(diamond, true), {{-5, 0}, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDPointArray pts;
    EXPECT_EQ(c.chain.GetCrossPoint(&c.line, &pts), c.count);
  }
  // A polyline and a rectangle element count the same way.
  Chain poly;
  const DPoint d[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  poly.AddDt(d, 4, DTPOLY_CLOSED, 0.0f);
  CDPointArray pts;
  const StLine mid{{-5, 0}, 0}, top{{-5, 1}, 0};
  EXPECT_EQ(poly.GetCrossPoint(&mid, &pts), 2);
  EXPECT_EQ(poly.GetCrossPoint(&top, &pts), 0);
  Chain rect;
  const DRect r{0, 0, 2, 2};
  rect.AddDt(&r);
  const StLine through{{-5, 1}, 0};
  EXPECT_EQ(rect.GetCrossPoint(&through, &pts), 2);
  // A circle touched by the line gives nothing, crossed gives two.
  Chain circle;
  const DtArc c1{{0, 0}, 1, 0, 180, 0}, c2{{0, 0}, 1, 180, 360, 0};
  circle.AddDt(&c1);
  circle.AddDt(&c2);
  EXPECT_EQ(circle.GetCrossPoint(&top, &pts), 0);
  const StLine low{{-5, 0.5}, 0};
  EXPECT_EQ(circle.GetCrossPoint(&low, &pts), 2);
}

TEST(ElemSearch, CrossAngleWalkEndsAfterOnePass) {
  // A closed chain lying all along the line: no leaving element exists.
  Chain a;
  const DtLine l1{{0, 0}, {5, 0}}, l2{{5, 0}, {0, 0}};
  a.AddDt(&l1);
  a.AddDt(&l2);
  a.SetClose(1);
  const StLine along{{-1, 0}, 0};
  const DPoint p{5, 0};
  EXPECT_EQ(a.CheckCrossAngle(0, &p, &along, 0, 1), 0);
  EXPECT_EQ(a.CheckCrossAngle(0, &p, &along, 0, 7), 0);
  CDPointArray pts;
  EXPECT_EQ(a.GetCrossPoint(&along, &pts), 0);
}

TEST(ElemSearch, FirstCrossingElements) {
  Chain a = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  const DtLine cut{{1, -1}, {1, 3}};
  DPoint pts[CRoElem::kCrossElement]{};
  int n = 0;
  EXPECT_EQ(a.FindCrossElem(CRoElem(&cut), pts, &n), 0);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(a.FindCrossElem(CRoElem(&cut), pts, &n, 1), 2);
  CDPointArray arr;
  EXPECT_EQ(a.FindBackCrossElem(CRoElem(&cut), &arr, -1), 2);
  EXPECT_EQ(a.FindBackCrossElem(CRoElem(&cut), &arr, 1), 0);
  // A turned-back element before the first crossing stops the search.
  Chain b = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  b.SetParam(0, 0x40000000);
  const DtLine right{{1.5, 1}, {3, 1}};
  EXPECT_EQ(b.FindCrossElemTurnDelete(CRoElem(&right), pts, &n, 0, 1), -1);
  EXPECT_EQ(b.FindCrossElemTurnDelete(CRoElem(&right), pts, &n, 0, 0), 1);
  const DtLine far{{10, 10}, {11, 11}};
  EXPECT_EQ(b.FindCrossElemTurnDelete(CRoElem(&far), pts, &n, 0, 0), -2);
  EXPECT_EQ(b.FindCrossElemTurnDelete(CRoElem(&far), pts, &n, 1, 1), -2);
  // A cached rectangle far from the line answers at once.
  Chain big = Outline({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 2}, {0, 2}});
  big.ResetInfo(1);
  const StLine away{{0, 50}, 0};
  EXPECT_EQ(big.FindCrossElem(&away, pts, &n), -1);
  // Chains against chains.
  Chain other = Outline({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  EXPECT_EQ(a.FindCrossElem(other, &arr), 1);
  EXPECT_EQ(arr.GetSize(), 1);
  // Cached rectangles less than the tolerance apart still let the elements meet.
  const double gap = roCalErrDistGet() / 2;
  Chain left = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  Chain right2 = Outline({{2 + gap, 1}, {4, 1}, {4, 3}, {2 + gap, 3}});
  left.ResetInfo(1);
  right2.ResetInfo(1);
  EXPECT_EQ(left.FindCrossElem(right2, &arr), 1);
}

TEST(ElemSearch, AllCrossingsWithElementsAndChains) {
  Chain a = Outline({{0, 0}, {2, 0}, {2, 2}, {0, 2}});
  CDPointArray pts;
  const DPoint p{1, 1};
  EXPECT_EQ(a.GetCrossPoint(CRoElem(&p), &pts), 0);
  EXPECT_EQ(pts.GetSize(), 0);
  // Through a corner: found on two sides, kept once.
  const DtLine diag{{-1, -1}, {3, 3}};
  EXPECT_EQ(a.GetCrossPoint(CRoElem(&diag), &pts), 2);
  Chain other = Outline({{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  CDPointArray across;
  EXPECT_EQ(a.GetCrossPoint(other, &across), 2);
  // In order along this chain: first on the right side (x = 2), then on the top.
  EXPECT_NEAR(across[0].x, 2, 1e-9);
  EXPECT_NEAR(across[1].y, 2, 1e-9);
  // Points are added to what the array holds.
  EXPECT_EQ(a.GetCrossPoint(other, &across), 4);
}

// Crossings on an elliptic arc come in its own order from its start point,
// also when the arc is turned and runs past the angle of its start less its
// turn.
TEST(ElemSearch, CrossingsOnATurnedEllipticArcRunFromItsStart) {
  CRoElemArray e;
  const DtEllipse ell{{1, 2}, 3, 2, 90, 200, 100, 0};
  e.AddDt(&ell);
  const CDtEllipse curve(ell);
  const double along[] = {220, 300, 390, 440};
  Chain spokes;
  // Short spokes from the centre through the arc, added out of order.
  for (int k : {2, 0, 3, 1}) {
    DPoint p{0, 0};
    curve.GetPoint(along[k], &p);
    const DtLine s{{1 + 0.8 * (p.x - 1), 2 + 0.8 * (p.y - 2)}, {1 + 1.2 * (p.x - 1), 2 + 1.2 * (p.y - 2)}};
    spokes.AddDt(&s);
  }
  CDPointArray pts;
  ASSERT_EQ(e.GetCrossPoint(spokes, &pts), 4);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    DPoint p{0, 0};
    curve.GetPoint(along[k], &p);
    EXPECT_NEAR(pts[k].x, p.x, 1e-6);
    EXPECT_NEAR(pts[k].y, p.y, 1e-6);
  }
}

}  // namespace elem_search_test
