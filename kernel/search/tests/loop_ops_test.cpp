// Tests kernel/search/RoLoopArrayBind.cpp, RoLoopArrayOffset.cpp,
// RoLoopArrayXor.cpp and RoLoopArrayWrite.cpp.
// Binding and sewing loops (areas checked analytically), offsets, boundary
// subtraction and writing loops as records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/roCalBase.h"
#include "database/RoDtb.h"
#include "database/RoDtbCtrl.h"
#include "database/RoDtbRecordObj.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "search/RoLoopArray.h"
#include "LoopShapes.h"

namespace loop_ops_test {

using loop_shapes::Circle;
using loop_shapes::Hole;
using loop_shapes::PolygonArea;
using loop_shapes::Square;

double TotalArea(const CRoLoopArray& set) {
  double a = 0;
  for (int i = 0; i < set.GetCount(); ++i)
    if (set[i]) a += PolygonArea(*set[i]);
  return a;
}

// ---- binding

TEST(LoopBindTest, BindsOverlappingAndTouchingSquares) {
  struct Case {
    const char* name;
    CRoLoop a, b;
    int loops;
    double area;  // signed shoelace area of the result (counter-clockwise positive)
  };
  const std::vector<Case> cases = {
      {"overlap", Square(0, 0, 10), Square(5, 5, 10), 1, 175},
      {"hole cuts a corner", Square(0, 0, 10), Hole(5, 5, 10), 1, 75},
      {"disjoint", Square(0, 0, 10), Square(20, 0, 10), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoLoop a = c.a, b = c.b;
    CRoLoopArray out;
    EXPECT_EQ(CRoLoopArray::LoopBind(&a, &b, &out), c.loops);
    ASSERT_EQ(out.GetCount(), c.loops);
    if (c.loops) {
      EXPECT_TRUE(out[0]->IsClose());
      EXPECT_NEAR(TotalArea(out), c.area, 1e-6);
    }
    EXPECT_EQ(a.GetCrossInfoCount(), 0);
    EXPECT_EQ(b.GetCrossInfoCount(), 0);
  }
}

TEST(LoopBindTest, OuterBoundariesMarkTheirUnion) {
  CRoLoop a = Square(0, 0, 10), b = Square(5, 5, 10);
  CRoLoopArray out;
  ASSERT_EQ(CRoLoopArray::LoopBind(&a, &b, &out), 1);
  EXPECT_TRUE(out[0]->GetLoopFlags() & CRoLoop::kBoundOuter);
  EXPECT_EQ(out[0]->GetDir(), -1);
}

TEST(LoopBindTest, SquaresTouchingAtOneVertexGiveNothing) {
  CRoLoop a = Square(0, 0, 10), b = Square(10, 10, 10);
  CRoLoopArray out;
  EXPECT_EQ(CRoLoopArray::LoopBind(&a, &b, &out), 0);
}

TEST(LoopBindTest, AddBindLoopReplacesThePair) {
  CRoLoopArray set;
  *set.Create() = Square(0, 0, 10);
  *set.Create() = Square(5, 5, 10);
  *set.Create() = Square(50, 50, 1);
  CRoLoopArray result;
  ASSERT_EQ(CRoLoopArray::LoopBind(set[0], set[1], &result), 1);
  EXPECT_EQ(set.AddBindLoop(&result, 0, 1), 1);
  ASSERT_EQ(set.GetCount(), 2);
  EXPECT_TRUE(set[0]->IsBindSame());
  EXPECT_NEAR(PolygonArea(*set[0]), 175, 1e-6);
  EXPECT_NEAR(set[0]->GetLength(), 60, 1e-6);
  EXPECT_EQ(result.GetCount(), 0);
  CRoLoopArray empty;
  EXPECT_EQ(set.AddBindLoop(&empty, 0, 1), 0);
}

TEST(LoopBindTest, CrossLoopBindRefusesOffsetsOfOneSource) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 10);
  CRoLoopArray set;
  *set.Create() = Square(0, 0, 10);
  *set.Create() = Square(5, 5, 10);
  set[0]->SetSrcIndex(0);
  set[1]->SetSrcIndex(0);
  int ia = 0, ib = 1;
  EXPECT_EQ(set.CrossLoopBind(&src, 1.0, set[0], ia, set[1], ib), 0);
  EXPECT_EQ(set.GetCount(), 2);
  set[1]->SetSrcIndex(1);
  *src.Create() = Square(5, 5, 10);
  EXPECT_EQ(set.CrossLoopBind(&src, 1.0), 1);
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_NEAR(PolygonArea(*set[0]), 175, 1e-6);
}

// An outer boundary binds with a hole of its own that crosses it, whether
// the hole stands first or last after it.
TEST(LoopBindTest, CrossLoopBindBindsAnOuterBoundaryWithItsOwnHole) {
  for (const bool farHole : {false, true}) {
    SCOPED_TRACE(farHole ? "hole after another loop" : "hole right after its outer boundary");
    CRoLoopArray set;
    *set.Create() = Square(0, 0, 10);
    if (farHole) *set.Create() = Square(50, 50, 1);
    *set.Create() = Hole(5, 5, 10);
    CRoLoop* hole = set[set.GetCount() - 1];
    hole->SetInclude(0);
    set[0]->SetIncludeCount(1);
    EXPECT_EQ(set.CrossLoopBind(nullptr, 0.0), 1);
    ASSERT_EQ(set.GetCount(), farHole ? 2 : 1);
    EXPECT_NEAR(TotalArea(set), farHole ? 76 : 75, 1e-6);
  }
}

// A hole splits an island of its outer boundary in two; a second hole
// crossing both pieces is bound with the first and, through its copy, with
// the other piece, while the piece just bound is left as it is.
TEST(LoopBindTest, CrossLoopBindCutsEveryPieceOfASplitLoop) {
  CRoLoopArray set;
  *set.Create() = Square(0, 0, 100);
  *set.Create() = loop_shapes::Polygon({{20, 40}, {80, 40}, {80, 60}, {20, 60}}, -1);  // island
  *set.Create() = loop_shapes::Polygon({{45, 10}, {45, 90}, {55, 90}, {55, 10}}, 1);   // splits it
  *set.Create() = loop_shapes::Polygon({{30, 50}, {30, 70}, {70, 70}, {70, 50}}, 1);   // crosses both pieces
  for (int i = 1; i < 4; ++i) {
    set[i]->SetInclude(0);
    set[i]->SetSrcIndex(i);
  }
  EXPECT_EQ(set.CrossLoopBind(nullptr, 0.0), 1);
  ASSERT_EQ(set.GetCount(), 3);
  EXPECT_NEAR(PolygonArea(*set[0]), 10000, 1e-6);
  for (int i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set[i]->GetDir(), -1);
    EXPECT_EQ(set[i]->GetCount(), 6);
    EXPECT_NEAR(PolygonArea(*set[i]), 350, 1e-6) << "25 x 20 less the 15 x 10 the second hole takes";
  }
}

// Two open offset chains that cross at their own vertices: binding them gives
// back the same two chains, which is no bind, so the passes do not start over
// on the pair without end.
CRoLoop Chain(const std::vector<ArcLine>& vertices, int dir, int src) {
  CRoLoop l;
  for (const ArcLine& v : vertices) l.AddPoint(&v.point, v.param);
  l.ResetInfo(3);
  l.SetDir(dir);
  l.SetSrcIndex(src);
  return l;
}

TEST(LoopBindTest, ABindThatGivesBackBothLoopsIsNoBind) {
  CRoLoopArray set;
  *set.Create() = Chain({{{1.8309475019311126, 3.4436491673103715}, 0},
                         {{1.6827530069132481, 3.0904754736171607}, -1},
                         {{3.5072465467547849, 4.8701689688301437}, 5},
                         {{3.6255590135442546, 4.937166159790479}, 0},
                         {{5, 5.7154753923850858}, 0},
                         {{5, 5.2807764064044154}, 0},
                         {{5, 3.5857864376269042}, 0},
                         {{5, 2}, 0}},
                        0, 0);
  *set.Create() = Chain({{{2.7067495804935615, 4.7074638015278056}, 0},
                         {{3.6255590135442546, 4.937166159790479}, 0},
                         {{5, 5.2807764064044154}, 0},
                         {{7.2599866250366816, 5.8457730626635858}, 0},
                         {{5, 3.5857864376269042}, 0},
                         {{3.1562911515602519, 1.7420775891871563}, 0},
                         {{3, 0.85915138259849755}, 5},
                         {{3, -1.4142135623730954}, 0},
                         {{1.5000000000000002, 0.085786437626904855}, 0},
                         {{-1.6283082689914701, -3.042521831364565}, 0},
                         {{-0.58553884599431361, 2.1713252836212185}, 0},
                         {{-1.9559919750220081, 3.5417784126489131}, 0},
                         {{-0.22489328572386741, 3.9745530849734481}, 0},
                         {{0.38540761027241982, 7.0260575649548844}, 0},
                         {{1.7063702367707387, 5.7078425591926845}, 0},
                         {{2.334622943882517, 4.9423521026810509}, 5}},
                        1, 1);
  const double lengths[2] = {set[0]->GetLength(), set[1]->GetLength()};
  int ia = 0, ib = 1;
  EXPECT_EQ(set.CrossLoopBind(nullptr, 1.0, set[0], ia, set[1], ib), 0);
  EXPECT_EQ(ia, 0);
  ASSERT_EQ(set.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(set[i]->GetLoopFlags() & (CRoLoop::kBindInc | CRoLoop::kBindSame), 0u);
    EXPECT_NEAR(set[i]->GetLength(), lengths[i], 1e-9);
  }
}

// The offset of those chains' sources comes to an end and keeps both chains.
TEST(LoopOffsetTest, CrossingOpenChainsAreOffsetToAnEnd) {
  CRoLoopArray src, out;
  *src.Create() = Chain({{{1, 4}, 0}, {{2, 1}, -2}, {{4, 4}, 4}, {{4, 2}, 0}}, -1, -1);
  *src.Create() = Chain({{{2, 4}, 0}, {{2, 1}, 0}, {{0, 3}, 0}, {{4, 4}, 0}, {{0, 0}, 0}, {{1, 5}, 0}, {{2, 1}, 4}}, -1, -1);
  EXPECT_EQ(src.Offset(&out, 1.0, -1, 0), 1);
  EXPECT_EQ(out.GetCount(), 2);
  for (int i = 0; i < out.GetCount(); ++i) EXPECT_EQ(out[i]->GetSrcIndex(), i);
}

// ---- sewing

CRoLoop Open(const std::vector<DPoint>& pts) {
  CRoLoop l;
  for (const DPoint& p : pts) l.AddPoint(&p, 0.0);
  return l;
}

TEST(LoopSewTest, ClosesWithinItsOwnToleranceAndRestoresIt) {
  CRoErrorDist strict(1e-8);
  CRoLoopArray set;
  *set.Create() = Open({{0, 0}, {10, 0}, {10, 10}});
  *set.Create() = Open({{10, 10}, {0, 10}, {0, 0.00005}});
  set.LoopSew(0);
  ASSERT_EQ(set.GetCount(), 1);
  EXPECT_TRUE(set[0]->IsClose());
  EXPECT_EQ(set[0]->GetCount(), 4);
  EXPECT_DOUBLE_EQ(roCalErrDistGet(), 1e-8);
}

TEST(LoopSewTest, TurnsChainsOnlyWhenAsked) {
  for (int turn = 0; turn < 2; ++turn) {
    SCOPED_TRACE(turn);
    CRoLoopArray set;
    *set.Create() = Open({{0, 0}, {10, 0}});
    *set.Create() = Open({{0, 0}, {0, 10}});  // starts where the first starts
    set.LoopSew(turn);
    EXPECT_EQ(set.GetCount(), turn ? 1 : 2);
  }
}

TEST(LoopSewTest, KeepsChainsMarkedUnsewn) {
  CRoLoopArray set;
  *set.Create() = Open({{0, 0}, {10, 0}});
  *set.Create() = Open({{10, 0}, {10, 10}});
  set[0]->SetCondition(CRoLoop::kCondNoSew);
  set[1]->SetCondition(CRoLoop::kCondNoSew);
  set.LoopSew(1);
  EXPECT_EQ(set.GetCount(), 2);
}

// ---- parts that run back over themselves

// The pieces' vertices, one string per piece, "c" in front of closed ones.
std::vector<std::string> Pieces(const CRoLoopArray& set) {
  std::vector<std::string> out;
  for (int i = 0; i < set.GetCount(); ++i) {
    std::string s = set[i]->IsClose() ? "c" : "";
    for (int k = 0; k < set[i]->GetCount(); ++k) {
      ArcLine v{};
      set[i]->GetDt(k, &v);
      s += "(" + std::to_string(static_cast<int>(std::lround(v.point.x))) + "," +
           std::to_string(static_cast<int>(std::lround(v.point.y))) + ")";
    }
    out.push_back(s);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(LoopOffsetTest, RunBackPartsAreCutOffAndTheWalkTriesTheSameElementAgain) {
  struct Case {
    const char* name;
    std::vector<DPoint> chain;
    std::vector<std::string> pieces;
  };
  const std::vector<Case> cases = {
      // Element 4 runs back over element 0: vertices 1-4 become a closed piece.
      {"one run-back",
       {{0, 0}, {10, 0}, {10, 3}, {5, 3}, {5, 0}, {15, 0}, {15, -5}},
       {"(0,0)(15,0)(15,-5)", "c(10,0)(10,3)(5,3)(5,0)"}},
      // After that cut element 0 reaches (15,0), and a later element runs back
      // over it in turn.
      {"the joined element runs back again",
       {{0, 0}, {10, 0}, {10, 3}, {5, 3}, {5, 0}, {15, 0}, {15, -5}, {8, -5}, {8, 0}, {20, 0}, {20, -8}},
       {"(0,0)(20,0)(20,-8)", "c(10,0)(10,3)(5,3)(5,0)", "c(15,0)(15,-5)(8,-5)(8,0)"}},
      // At most 5 vertices: never searched.
      {"five vertices", {{0, 0}, {10, 0}, {10, 3}, {5, 3}, {5, 0}}, {"(0,0)(10,0)(10,3)(5,3)(5,0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CRoLoop chain = Open(c.chain);
    CRoLoopArray set;
    EXPECT_EQ(set.SelfCrossDivide2_Extend(&chain, 0, nullptr, 1.0, 1), static_cast<int>(c.pieces.size()));
    EXPECT_EQ(Pieces(set), c.pieces);
  }
}

// An arc that runs on over an earlier arc of the same circle, the same way
// round, cuts off the part between them; the cut part closes along the
// later arc.
TEST(LoopOffsetTest, RunBackArcsAreCutOffAlongTheirCircle) {
  const auto on = [](double deg) {
    return DPoint{10 * std::cos(deg * M_PI / 180), 10 * std::sin(deg * M_PI / 180)};
  };
  struct V {
    DPoint p;
    double param;
  };
  // Counter-clockwise arcs of radius 10 about the origin: -90 to 0, and
  // later -45 to 45.
  const std::vector<V> chain = {{on(-90), 0},  {on(0), -10}, {{15, 0}, 0}, {{15, -5}, 0},
                                {on(-45), 0}, {on(45), -10}, {{0, 15}, 0}};
  CRoLoop loop;
  for (const V& v : chain) loop.AddPoint(&v.p, v.param);
  loop.SetClose(1, 0.0);
  CRoLoopArray set;
  ASSERT_EQ(set.SelfCrossDivide2_Extend(&loop, 0, nullptr, 1.0, 1), 2);
  EXPECT_EQ(Pieces(set), (std::vector<std::string>{"c(0,-10)(7,7)(0,15)", "c(10,0)(15,0)(15,-5)(7,-7)"}));
  // Each piece keeps an arc of the circle: the rest from -90 to 45, the cut
  // part closing from -45 back to 0.
  for (int i = 0; i < set.GetCount(); ++i) {
    int arcs = 0;
    const int n = set[i]->GetCount();
    for (int k = 0; k < n; ++k) {
      CDtLineArc e;
      if (!set[i]->GetDt(k, &e) || !e.IsArc()) continue;
      const DtArc* a = e;
      EXPECT_NEAR(a->radius, 10, 1e-9) << i << " " << k;
      EXPECT_NEAR(a->center.x, 0, 1e-9) << i << " " << k;
      EXPECT_NEAR(a->center.y, 0, 1e-9) << i << " " << k;
      ++arcs;
    }
    EXPECT_EQ(arcs, 1) << i;
  }
}

// ---- offset

// A loop whose top side has a dent of two arcs that grow under the offset:
// the offset keeps the distance from the loop everywhere, at the dent too.
TEST(LoopOffsetTest, DentOfGrowingArcsKeepsTheDistance) {
  for (double r : {1.05, 1.5}) {
    SCOPED_TRACE(r);
    CDtArcLine chain;
    const double v[][3] = {{-5, 0, 0}, {0, 0, 0}, {1, 1, -r}, {2, 0, -r}, {7, 0, 0}, {7, -10, 0}, {-5, -10, 0}};
    for (const auto& a : v) {
      const DPoint p{a[0], a[1]};
      chain.AddPoint(&p, a[2]);
    }
    chain.SetClose(1, 0.0);
    CRoLoopArray src, out;
    *src.Create() = chain;
    src.CheckDir(1, 1);
    ASSERT_EQ(src.Offset(&out, 2, -1, 1), 1);
    ASSERT_EQ(out.GetCount(), 1);
    const CRoLoop& o = *out[0];
    double least = 1e300;
    for (int i = 0; i < o.GetCount(); ++i) {
      CDtLineArc e;
      if (!o.GetDt(i, &e)) continue;
      for (int k = 0; k <= 32; ++k) {
        const double t = k / 32.0;
        DPoint p{0, 0};
        if (e.IsArc()) {
          const DtArc arc = e.m_Arc;
          double a0 = 0, a1 = 0;
          roCalArcAngleCCW(&arc, &a0, &a1);
          const double a = a0 + (a1 - a0) * t;
          const DPoint c = arc.center;
          p = DPoint{c.x + arc.radius * cosd(a), c.y + arc.radius * sind(a)};
        } else {
          p = DPoint{e.m_Line.start.x + (e.m_Line.end.x - e.m_Line.start.x) * t,
                     e.m_Line.start.y + (e.m_Line.end.y - e.m_Line.start.y) * t};
        }
        least = std::min(least, chain.GetDistance(&p));
      }
    }
    EXPECT_GE(least, 2 - 1e-6);
  }
}

TEST(LoopOffsetTest, OffsetsOuterAndHoleAndKeepsSource) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 100);
  *src.Create() = Hole(40, 40, 20);
  src[1]->SetInclude(0);
  src[0]->SetIncludeCount(1);
  const CRoLoopArray before(src);
  CRoLoopArray out;
  // Inwards: the outer boundary shrinks, the hole grows.
  ASSERT_EQ(src.Offset(&out, 5, -1, 1), 1);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out[0]->GetDir(), -1);
  EXPECT_EQ(out[1]->GetDir(), 1);
  EXPECT_EQ(out[1]->GetInclude(), 0);
  EXPECT_NEAR(out[0]->GetMaxRect()->minX, 5, 1e-6);
  EXPECT_NEAR(out[1]->GetMaxRect()->minX, 35, 1e-6);
  ASSERT_EQ(src.GetCount(), before.GetCount());
  for (int i = 0; i < src.GetCount(); ++i) {
    EXPECT_TRUE(*src[i] == *before[i]);
    EXPECT_EQ(src[i]->GetCount(), before[i]->GetCount());
  }
}

TEST(LoopOffsetTest, KeptLoopsPassUnchangedAndAloneReturnZero) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 10);
  src[0]->SetCondition(CRoLoop::kCondKeep);
  CRoLoopArray out;
  EXPECT_EQ(src.Offset(&out, 1, -1, 1), 0);
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_TRUE(*out[0] == *src[0]);
  EXPECT_EQ(out[0]->GetSrcIndex(), 0);
  *src.Create() = Square(50, 0, 10);
  EXPECT_EQ(src.Offset(&out, 1, -1, 1), 1);
  EXPECT_EQ(out.GetCount(), 2);
}

// An outer loop that shrinks inside the grown offset of its own hole leaves
// no area: the offset reports that nothing remains.
TEST(LoopOffsetTest, NothingLeftIsNoSuccess) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 10);
  *src.Create() = Hole(3, 3, 4);
  src[1]->SetInclude(0);
  src[0]->SetIncludeCount(1);
  CRoLoopArray out;
  EXPECT_EQ(src.Offset(&out, 4, -1, 1), 0);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(LoopOffsetTest, GrownOffsetsBindIntoOne) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 10);
  *src.Create() = Square(12, 0, 10);
  CRoLoopArray out;
  ASSERT_EQ(src.Offset(&out, 2, 1, 1), 1);
  ASSERT_EQ(out.GetCount(), 1);
  EXPECT_NEAR(out[0]->GetMaxRect()->minX, -2, 1e-6);
  EXPECT_NEAR(out[0]->GetMaxRect()->maxX, 24, 1e-6);
}

TEST(LoopOffsetTest, ShrunkAwayLoopIsDropped) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 4);
  CRoLoopArray out;
  EXPECT_EQ(src.Offset(&out, 3, -1, 1), 0);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(LoopOffsetTest, ShortSourceSetsTheNestingCheck) {
  CRoLoopArray src;
  *src.Create() = Square(0, 0, 10);
  const DPoint lone{5, 5};
  src.Create()->AddPoint(&lone, 0.0);
  CRoLoopArray out;
  EXPECT_EQ(src.Offset(&out, 1, -1, 1), 1);
  EXPECT_EQ(out.GetCount(), 1);
}

TEST(LoopOffsetTest, ChainWithoutSelfCrossingGivesOneCopy) {
  CRoLoopArray pieces;
  CRoLoop chain = Square(0, 0, 10);
  EXPECT_EQ(pieces.SelfCrossDivide2(&chain, -1, nullptr, 1, -1), 1);
  ASSERT_EQ(pieces.GetCount(), 1);
  EXPECT_EQ(pieces[0]->GetCount(), 4);
  EXPECT_TRUE(pieces[0]->IsClose());
}

TEST(LoopOffsetTest, FigureEightKeepsThePieceOfItsDirection) {
  // A bow tie: one lobe counter-clockwise, the other clockwise.
  CRoLoop chain;
  const std::vector<DPoint> pts = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  for (const DPoint& p : pts) chain.AddPoint(&p, 0.0);
  chain.SetClose(1, 0.0);
  CRoLoopArray pieces;
  ASSERT_EQ(pieces.SelfCrossDivide2(&chain, -1, nullptr, 1, -1), 1);
  EXPECT_EQ(pieces[0]->CDtArcLine::CheckDir(), -1);
}

// The pieces running the asked way: the first goes to the front; when the
// way and the side disagree a later one inside the front piece goes, one
// around it takes its place, and one apart from it stays.
TEST(LoopOffsetTest, CheckDirKeepsOnePieceOfEachNestOfTheAskedWay) {
  auto pieces = [] {
    CRoLoopArray set;
    *set.Create() = Hole(0, 0, 10);        // clockwise: only takes its direction
    *set.Create() = Square(0, 0, 10);      // the first running the asked way
    *set.Create() = Square(2, 2, 2);       // inside it
    *set.Create() = Square(50, 0, 5);      // apart from it
    *set.Create() = Square(-10, -10, 40);  // around it
    for (int i = 0; i < set.GetCount(); ++i) set[i]->SetDir(0);
    return set;
  };
  struct Case {
    const char* name;
    int d, side, result;
    std::vector<double> minX;  // the pieces' least x, in order
    std::vector<int> dirs;
  };
  const std::vector<Case> cases = {
      {"way and side disagree", -1, 1, 1, {-10, 0, 50}, {-1, 1, -1}},
      {"way and side agree", -1, -1, 1, {0, 0, 2, 50, -10}, {-1, 1, -1, -1, -1}},
      {"no way asked", 0, 1, 0, {0, 0, 2, 50, -10}, {1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoLoopArray set = pieces();
    EXPECT_EQ(CRoLoopArray::SelfCrossDivide2CheckDir(&set, c.d, c.side), c.result);
    ASSERT_EQ(set.GetCount(), static_cast<int>(c.minX.size()));
    for (int i = 0; i < set.GetCount(); ++i) {
      EXPECT_NEAR(set[i]->GetMaxRect()->minX, c.minX[i], 1e-9) << i;
      EXPECT_EQ(set[i]->GetDir(), c.dirs[i]) << i;
    }
  }
}

TEST(LoopOffsetTest, EveryLoopTheOffsetDividesIntoIsKept) {
  // Two 10 x 10 lobes joined by a neck; offset inwards by more than half the
  // neck's width the offset falls apart into one square per lobe.
  auto dumbbell = [](double neck) {
    const double lo = 5 - neck / 2, hi = 5 + neck / 2;
    return loop_shapes::Polygon({{0, 0}, {10, 0}, {10, lo}, {20, lo}, {20, 0}, {30, 0}, {30, 10}, {20, 10},
                                 {20, hi}, {10, hi}, {10, 10}, {0, 10}},
                                -1);
  };
  // An H: two posts joined by a bar that the offset closes up.
  const CRoLoop h = loop_shapes::Polygon({{0, 0}, {4, 0}, {4, 9}, {12, 9}, {12, 0}, {16, 0}, {16, 20}, {12, 20},
                                          {12, 11}, {4, 11}, {4, 20}, {0, 20}},
                                         -1);
  // With arc corners the two arcs about a neck's inner corners meet in a
  // point reaching this far past the lobe's side.
  const double cusp = 1.5 - std::sqrt(1.5 * 1.5 - 1);
  struct Case {
    const char* name;
    CRoLoop loop;
    double dist;
    int mode;
    std::vector<DRect> rects;  // the loops' extents, left to right
  };
  const std::vector<Case> cases = {
      {"dumbbell, narrow neck", dumbbell(2), 1.5, 0, {{1.5, 1.5, 8.5, 8.5}, {21.5, 1.5, 28.5, 8.5}}},
      {"dumbbell, narrow neck", dumbbell(2), 1.5, 1, {{1.5, 1.5, 8.5 + cusp, 8.5}, {21.5 - cusp, 1.5, 28.5, 8.5}}},
      {"dumbbell, wide neck", dumbbell(4), 1.5, 0, {{1.5, 1.5, 28.5, 8.5}}},
      {"dumbbell, wide neck", dumbbell(4), 1.5, 1, {{1.5, 1.5, 28.5, 8.5}}},
      {"H", h, 1.5, 0, {{1.5, 1.5, 2.5, 18.5}, {13.5, 1.5, 14.5, 18.5}}},
      {"H", h, 1.5, 1, {{1.5, 1.5, 2.5 + cusp, 18.5}, {13.5 - cusp, 1.5, 14.5, 18.5}}},
      {"square", Square(0, 0, 10), 1, 0, {{1, 1, 9, 9}}},
      {"square", Square(0, 0, 10), 1, 1, {{1, 1, 9, 9}}},
  };
  for (const Case& c : cases) {
    {
      const int mode = c.mode;
      SCOPED_TRACE(std::string(c.name) + (mode ? ", arc corners" : ", sharp corners"));
      CRoLoopArray src, out;
      *src.Create() = c.loop;
      EXPECT_EQ(src.Offset(&out, c.dist, -1, mode), 1);
      std::vector<DRect> got;
      for (int i = 0; i < out.GetCount(); ++i)
        if (out[i]) got.push_back(*out[i]->GetMaxRect());
      std::sort(got.begin(), got.end(), [](const DRect& a, const DRect& b) { return a.minX < b.minX; });
      EXPECT_EQ(got.size(), c.rects.size());
      if (got.size() != c.rects.size()) continue;
      for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_NEAR(got[k].minX, c.rects[k].minX, 1e-6) << k;
        EXPECT_NEAR(got[k].minY, c.rects[k].minY, 1e-6) << k;
        EXPECT_NEAR(got[k].maxX, c.rects[k].maxX, 1e-6) << k;
        EXPECT_NEAR(got[k].maxY, c.rects[k].maxY, 1e-6) << k;
      }
    }
  }
}

// ---- boundary subtraction

TEST(LoopXorTest, SharedEdgeLeavesThreeEdges) {
  CRoLoopArray first, second, out;
  *first.Create() = Square(0, 0, 10);
  *second.Create() = Square(10, 0, 10);
  ASSERT_EQ(out.DeleteXor(first, second), 1);
  ASSERT_EQ(out.GetCount(), 1);
  const CRoLoop& l = *out[0];
  EXPECT_FALSE(l.IsClose());
  ASSERT_EQ(l.GetCount(), 4);
  EXPECT_NEAR(l.GetLength(), 30, 1e-9);
  ArcLine s{}, e{};
  l.GetDt(0, &s);
  l.GetDt(3, &e);
  EXPECT_DOUBLE_EQ(s.point.x, 10);
  EXPECT_DOUBLE_EQ(s.point.y, 10);
  EXPECT_DOUBLE_EQ(e.point.x, 10);
  EXPECT_DOUBLE_EQ(e.point.y, 0);
  EXPECT_EQ(l.GetSrcIndex(), 0);
}

TEST(LoopXorTest, IdenticalOperandRemovesEverything) {
  CRoLoopArray first, out;
  *first.Create() = Square(0, 0, 10);
  *first.Create() = Circle(50, 0, 5);
  ASSERT_EQ(out.DeleteXor(first, first), 1);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(LoopXorTest, UnrelatedSecondLeavesChainsAndResetsFields) {
  CRoLoopArray first, second, out;
  *first.Create() = Square(0, 0, 10);
  *first.Create() = Square(20, 0, 10);
  first[0]->SetCondition(7);
  first[1]->SetInclude(0);
  *second.Create() = Square(100, 100, 1);
  out.DeleteXor(first, second);
  ASSERT_EQ(out.GetCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(out[i]->IsClose());
    EXPECT_EQ(out[i]->GetSrcIndex(), i);
    EXPECT_EQ(out[i]->GetCondition(), 0u);
    EXPECT_EQ(out[i]->GetInclude(), 0);
  }
}

TEST(LoopXorTest, PiecesStandInSourceOrder) {
  CRoLoopArray first, second, out;
  *first.Create() = Square(0, 0, 10);
  *first.Create() = Square(30, 0, 10);
  *second.Create() = Square(40, 0, 10);
  *second.Create() = Square(-10, 0, 10);
  out.DeleteXor(first, second);
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out[0]->GetSrcIndex(), 0);
  EXPECT_EQ(out[1]->GetSrcIndex(), 1);
}

CRoLoop Chain(const std::vector<DPoint>& pts) {
  CRoLoop c;
  for (const DPoint& p : pts) c.AddPoint(&p, 0.0);
  return c;
}

TEST(LoopXorTest, OnlyStretchesRunningAlongOneElementAreRemoved) {
  struct Case {
    const char* what;
    std::vector<DPoint> second;
    double length;  // what is left of (0,0)-(2,0)
    double startX;
  } cases[] = {
      // Touches the line at its ends and crosses it in the middle.
      {"zigzag", {{0, 0}, {0.5, 1}, {1.5, -1}, {2, 0}}, 2, 0},
      {"shares the first half", {{0, 0}, {1, 0}, {1, 1}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoLoopArray first, second, out;
    *first.Create() = Chain({{0, 0}, {2, 0}});
    *second.Create() = Chain(c.second);
    ASSERT_EQ(out.DeleteXor(first, second), 1);
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_NEAR(out[0]->GetLength(), c.length, 1e-9);
    ArcLine s{};
    out[0]->GetDt(0, &s);
    EXPECT_NEAR(s.point.x, c.startX, 1e-9);
  }
}

// Coincidences that the walk along the target meets: an element of the
// second operand longer than the target's, one starting inside it, one
// running the other way; what is left is what the two do not share.
TEST(LoopXorTest, PartialAndReversedCoincidences) {
  struct Case {
    const char* what;
    std::vector<DPoint> second;
    int pieces;
    double length;  // what is left of (0,0)-(2,0)
  } cases[] = {
      {"longer at both ends", {{-1, 0}, {3, 0}}, 0, 0},
      {"longer, starting inside", {{1, 0}, {3, 0}}, 1, 1},
      {"the other way over the middle", {{1.5, 0}, {0.5, 0}}, 2, 1},
      {"the other way from the end", {{2, 0}, {1, 0}, {1, 1}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoLoopArray first, second, out;
    *first.Create() = Chain({{0, 0}, {2, 0}});
    *second.Create() = Chain(c.second);
    ASSERT_EQ(out.DeleteXor(first, second), 1);
    ASSERT_EQ(out.GetCount(), c.pieces);
    double length = 0;
    for (int i = 0; i < out.GetCount(); ++i) {
      length += out[i]->GetLength();
      EXPECT_EQ(out[i]->GetSrcIndex(), 0);
    }
    EXPECT_NEAR(length, c.length, 1e-9);
  }
}

TEST(LoopXorTest, FindDeleteTargetSplitsAnOpenChain) {
  CRoLoopArray set;
  *set.Create() = Open({{0, 0}, {10, 0}, {20, 0}});
  set[0]->SetSrcIndex(4);
  const DPoint mid{10, 0};
  int index = -1;
  CRoLoop* t = set.FindDeleteTargetLoop(&mid, &index, -1, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(set.GetCount(), 2);
  ArcLine v{};
  t->GetDt(0, &v);
  EXPECT_DOUBLE_EQ(v.point.x, 10);
  EXPECT_EQ(t->GetSrcIndex(), 4);
  EXPECT_EQ(set[0]->GetCount(), 2);
  const DPoint away{5, 5};
  EXPECT_EQ(set.FindDeleteTargetLoop(&away, nullptr, -1, 0), nullptr);
}

TEST(LoopXorTest, FindNextPointFindsVertexOnElements) {
  CRoLoop a = Open({{0, 0}, {5, 5}, {10, 0}, {20, 0}});
  CRoLoop b = Open({{10, 0}, {30, 0}});
  int vertex = -1;
  DPoint p{};
  EXPECT_EQ(CRoLoopArray::FindNextPoint(&a, &b, 0, 0, &vertex, &p), 0);
  EXPECT_EQ(vertex, 2);
  EXPECT_DOUBLE_EQ(p.x, 10);
  CRoLoop one = Open({{0, 0}});
  EXPECT_EQ(CRoLoopArray::FindNextPoint(&one, &b, 0, 0, &vertex, &p), -1);
}

// ---- writing

struct Sheet {
  CRoFig fig;
  CRoDtbCtrl* set = fig.GetDtbCtrl();
  int no = set->FindName(DTBCTRL_STANDARD_NAME);

  Sheet() {
    const DRect area{-100, -100, 200, 200};
    fig.GetFigInt()->SetArea(&area, 1);
    LinAttr ink{1, 2, 0, 3, 4, 0};
    fig.GetFigInt()->SetAttr(&ink);
  }
  int Count() const { return set->GetRecordCount(no); }
  CRoDtbRecord Read(int address) const {
    CRoDtbRecord r;
    set->Read(no, DWORD(address), &r);
    return r;
  }
};

TEST(LoopWriteTest, FullCircleJoinsIntoOneRecord) {
  for (int join = 0; join < 2; ++join) {
    SCOPED_TRACE(join);
    Sheet s;
    CRoLoop c = Circle(0, 0, 5);
    CRoLoopArray::LoopWrite(&c, &s.fig, s.no, join);
    ASSERT_EQ(s.Count(), join ? 1 : 2);
    DtArc arc{};
    ASSERT_TRUE(s.Read(1).GetDtArc(&arc));
    if (join) {
      EXPECT_TRUE(arc.flags & DTARC_FULL);
      EXPECT_NEAR(arc.radius, 5, 1e-9);
    }
  }
}

TEST(LoopWriteTest, ArcsOfOneCircleMergeOnlyWhenJoined) {
  for (int join = 0; join < 2; ++join) {
    SCOPED_TRACE(join);
    Sheet s;
    // Two quarters of one circle meeting end to start.
    CRoLoop quarter;
    const DPoint a{5, 0}, b{0, 5}, c{-5, 0};
    quarter.AddPoint(&a, 0.0);
    quarter.AddPoint(&b, -5);
    quarter.AddPoint(&c, -5);
    CRoLoopArray::LoopWrite(&quarter, &s.fig, s.no, join);
    EXPECT_EQ(s.Count(), join ? 1 : 2);
  }
}

TEST(LoopWriteTest, TipsOnlyAtChainEnds) {
  Sheet s;
  CRoLoop l;
  const DPoint p0{0, 0}, p1{10, 0}, p2{20, 0}, p3{30, 0};
  l.AddPoint(&p0, 0.0);
  l.AddPoint(&p1, 0.0);
  l.AddPoint(&p2, -5);  // a half circle from (10,0) to (20,0)
  l.AddPoint(&p3, 0.0);
  CRoLoopArray::LoopWrite(&l, &s.fig, s.no, 0);
  ASSERT_EQ(s.Count(), 3);
  struct Tips {
    int start, end;
  };
  const Tips want[3] = {{3, 0}, {0, 0}, {0, 4}};
  for (int i = 0; i < 3; ++i) {
    int st = -1, en = -1;
    s.Read(i + 1).GetTip(&st, &en);
    EXPECT_EQ(st, want[i].start) << i;
    EXPECT_EQ(en, want[i].end) << i;
  }
  EXPECT_TRUE(s.Read(2).IsArcType());
}

TEST(LoopWriteTest, ReturnsTheEarlierRecordCount) {
  Sheet s;
  CRoLoop sq = Square(0, 0, 10);
  EXPECT_EQ(CRoLoopArray::LoopWrite(&sq, &s.fig, s.no, 0), 0);  // the store was empty
  EXPECT_EQ(s.Count(), 4);
  for (int i = 0; i < 6; ++i) CRoLoopArray::LoopWrite(&sq, &s.fig, s.no, 0);
  EXPECT_EQ(s.Count(), 28);
  EXPECT_EQ(CRoLoopArray::LoopWrite(&sq, &s.fig, s.no, 0), 28);
  EXPECT_EQ(CRoLoopArray::LoopWrite(&sq, &s.fig, 999, 0), 0);  // no such store
}

TEST(LoopWriteTest, WriteSkipsKeptLoopsAndReportsIntoEmptyStore) {
  Sheet s;
  CRoLoopArray set;
  *set.Create() = Square(0, 0, 10);
  *set.Create() = Square(20, 0, 10);
  set[1]->SetCondition(CRoLoop::kCondKeep);
  EXPECT_EQ(set.Write(&s.fig, s.no, 0, 0), 1);
  EXPECT_EQ(s.Count(), 4);
  set[0]->SetCondition(CRoLoop::kCondKeep);
  EXPECT_EQ(set.Write(&s.fig, s.no, 0, 0), 0);
  EXPECT_EQ(s.Count(), 4);
}

TEST(LoopWriteTest, GroupNodeHoldsTheRecordsOrIsRemoved) {
  Sheet s;
  CRoLoop sq = Square(0, 0, 10);
  CRoLoopArray::LoopWrite(&sq, &s.fig, s.no, 3ul, 0);
  ASSERT_EQ(s.Count(), 5);
  const CRoDtbRecord node = s.Read(1);
  ASSERT_TRUE(node.IsNodeType());
  EXPECT_STREQ(node.GetDtNode(), "BaseModule::Group::Offset3");
  EXPECT_EQ(node.GetLayNo(), 0xFFFF);
  EXPECT_EQ(s.Read(2).GetLinkFather(), 1u);
  // A chain that writes nothing leaves no group behind.
  CRoLoop empty;
  CRoLoopArray::LoopWrite(&empty, &s.fig, s.no, 4ul, 0);
  ASSERT_EQ(s.Count(), 6);
  EXPECT_TRUE(s.Read(6).IsDelete());
}

}  // namespace loop_ops_test

namespace loop_ops_test {

TEST(LoopOffsetTest, OpenChainPiecesCarryTheOpenMark) {
  CRoLoopArray src;
  *src.Create() = Open({{0, 0}, {10, 0}, {10, 10}});
  CRoLoopArray out;
  src.Offset(&out, 1, 1, 1);
  ASSERT_GE(out.GetCount(), 1);
  for (int i = 0; i < out.GetCount(); ++i) {
    EXPECT_TRUE(out[i]->GetLoopFlags() & CRoLoop::kFromOpen);
    EXPECT_EQ(out[i]->GetSrcIndex(), 0);
  }
}

}  // namespace loop_ops_test
