// Tests kernel/elements/RoElem.cpp.
// Geometric element: the per-kind dispatch of queries and transforms, tips and
// tangents, ordering points along an element, punching one element out of
// another, and the empty element.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/RoDPointArray.h"
#include "base/roCalBase.h"
#include "elements/RoElem.h"

namespace elem_elem_test {

bool Near(double a, double b) { return std::fabs(a - b) < 1e-9; }
bool NearPt(const DPoint& p, double x, double y) { return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9; }

CRoElem Line(double x1, double y1, double x2, double y2) {
  const DtLine l{{x1, y1}, {x2, y2}};
  return CRoElem(&l);
}
CRoElem Arc(double s, double e, int cw = 0, double r = 1) {
  const DtArc a{{0, 0}, r, s, e, static_cast<uint16_t>(cw ? DTARC_CW : 0)};
  return CRoElem(&a);
}
CRoElem Ellipse(double s, double e, uint16_t flags = 0) {
  const DtEllipse el{{0, 0}, 2, 1, 0, s, e, flags};
  return CRoElem(&el);
}
CRoElem Rect(double x1, double y1, double x2, double y2) {
  const DRect r{x1, y1, x2, y2};
  return CRoElem(&r);
}
CRoElem Poly(std::vector<DPoint> p, int closed = 0) {
  return CRoElem(CDtPolyLine(p.data(), static_cast<int>(p.size()), closed));
}
CRoElem Point(double x, double y) {
  const DPoint p{x, y};
  return CRoElem(&p);
}

TEST(ElemElemEmpty, EmptyElementAnswersNothingAndChangesNothing) {
  CRoElem e;
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.IsZero(), 1);
  EXPECT_EQ(e.GetLength(), 0.0);
  const DPoint p{1, 1};
  EXPECT_EQ(e.GetTangentAngle(&p), -360.0);
  CDtRect r(0, 0, 1, 1);
  EXPECT_EQ(e.GetMaxRect(&r), 0);
  EXPECT_EQ(r, CDtRect(0, 0, 1, 1));
  DPoint foot{7, 7};
  EXPECT_EQ(e.Perln(&p, &foot, nullptr), -1);
  EXPECT_TRUE(NearPt(foot, 7, 7));
  EXPECT_EQ(e.Sort(&foot, 1), 0);
  EXPECT_TRUE(e == CRoElem());
  CRoElem odd;
  odd.m_nType = 42;
  EXPECT_TRUE(odd.IsEmpty());
  EXPECT_TRUE(e == odd);
  EXPECT_FALSE(e == Point(0, 0));
  EXPECT_EQ(static_cast<const DPoint*>(e), nullptr);
}

TEST(ElemElemQuery, ZeroLengthAndOnLineByKind) {
  struct Case {
    const char* what;
    CRoElem e;
    int zero;
    double length;
  } cases[] = {
      {"point", Point(1, 2), 1, 0},
      {"line", Line(0, 0, 3, 4), 0, 5},
      {"zero line", Line(1, 1, 1, 1), 1, 0},
      {"quarter arc r2", Arc(0, 90, 0, 2), 0, M_PI},
      {"zero arc", Arc(10, 10), 1, 0},
      {"rect 3x4", Rect(0, 0, 3, 4), 0, 14},
      {"rect 0x5", Rect(0, 0, 0, 5), 0, 10},
      {"rect 0x0", Rect(2, 2, 2, 2), 1, 0},
      {"polyline", Poly({{0, 0}, {10, 0}, {10, 10}}), 0, 20},
      {"zero polyline", Poly({{1, 1}, {1, 1}}), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.e.IsZero(), c.zero);
    EXPECT_NEAR(c.e.GetLength(), c.length, 1e-9);
  }
  const DPoint far{5, 0}, west{-1, 0}, border{0, 5}, nearby{1 + 1e-9, 2};
  EXPECT_EQ(Point(1, 2).IsOnLine(&nearby), 1);
  EXPECT_EQ(Line(0, 0, 1, 0).IsOnLine(&far), 0);
  EXPECT_EQ(Line(0, 0, 1, 0).IsOnLine(&far, 1), 1);
  EXPECT_EQ(Arc(0, 90).IsOnLine(&west), 0);
  EXPECT_EQ(Arc(0, 90).IsOnLine(&west, 1), 1);
  EXPECT_EQ(Rect(0, 0, 10, 10).IsOnLine(&border), 1);
  EXPECT_EQ(Poly({{0, 0}, {10, 0}}).IsOnLine(&far), 1);
}

TEST(ElemElemQuery, CopyConversionsAndComparison) {
  CRoElem pl = Poly({{0, 0}, {1, 0}, {1, 1}});
  CRoElem copy(pl);
  const DPoint nine{9, 9};
  pl.m_PolyLine.SetPoint(0, &nine);
  EXPECT_TRUE(NearPt(copy.m_PolyLine.GetPointArray()[0], 0, 0));
  const DtPolyLine* view = copy;
  ASSERT_NE(view, nullptr);
  // Packed record: fields are copied out before they are compared.
  const int32_t count = view->count;
  const DPoint* points = view->points;
  EXPECT_EQ(count, 3);
  EXPECT_EQ(points, static_cast<const DPoint*>(copy.m_PolyLine));
  EXPECT_EQ(static_cast<const DtLine*>(copy), nullptr);

  CRoElem line = Line(0, 0, 1, 1);
  EXPECT_NE(static_cast<const DtLine*>(line), nullptr);
  EXPECT_EQ(static_cast<const DtArc*>(line), nullptr);
  EXPECT_TRUE(line == Line(0, 0, 1, 1 + 1e-9));
  EXPECT_FALSE(line == Line(0, 0, 1, 1.1));
  EXPECT_FALSE(line == Rect(0, 0, 1, 1));
  EXPECT_TRUE(Rect(0, 0, 1, 1) == Rect(0, 0, 1, 1 + 1e-9));

  // Assigning a line over a polyline keeps nothing of the polyline.
  copy = line;
  EXPECT_TRUE(copy.IsLine());
  EXPECT_EQ(copy.m_PolyLine.GetCount(), 0);

  DtElem slot{};
  slot.polyline = DtPolyLine{3, const_cast<DPoint*>(static_cast<const DPoint*>(pl.m_PolyLine)), DTPOLY_CLOSED};
  CRoElem fromSlot;
  fromSlot.SetDt(ROELEM_POLYLINE, &slot);
  ASSERT_TRUE(fromSlot.IsPolyLine());
  EXPECT_EQ(fromSlot.m_PolyLine.IsClose(), 1);
  EXPECT_TRUE(NearPt(fromSlot.m_PolyLine.GetPointArray()[0], 9, 9));
  fromSlot.SetDt(ROELEM_POLYLINE_NEXT, &slot);
  EXPECT_TRUE(fromSlot.IsEmpty());
}

TEST(ElemElemQuery, TipTangentLines) {
  struct Case {
    const char* what;
    CRoElem e;
    DPoint s;
    double sa;
    DPoint end;
    double ea;
  } cases[] = {
      {"line", Line(1, 1, 1, 5), {1, 1}, 90, {1, 5}, 90},
      {"open polyline", Poly({{0, 0}, {10, 0}, {10, 10}}), {0, 0}, 0, {10, 10}, 90},
      {"closed polyline", Poly({{0, 0}, {10, 0}, {10, 10}}, 1), {0, 0}, 0, {0, 0}, 225},
      {"closed single point", Poly({{3, 4}}, 1), {3, 4}, 0, {3, 4}, 0},
      {"open single point", Poly({{3, 4}}), {0, 0}, 0, {0, 0}, 0},
      {"ccw arc", Arc(0, 90), {1, 0}, 90, {0, 1}, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StLine s{}, e{};
    ASSERT_EQ(c.e.GetTipTangentLine(&s, &e), 1);
    EXPECT_TRUE(NearPt(s.point, c.s.x, c.s.y));
    EXPECT_NEAR(s.angle, c.sa, 1e-9);
    EXPECT_TRUE(NearPt(e.point, c.end.x, c.end.y));
    EXPECT_NEAR(e.angle, c.ea, 1e-9);
  }
  StLine s{};
  EXPECT_EQ(Point(0, 0).GetTipTangentLine(&s, nullptr), 0);
  EXPECT_EQ(Rect(0, 0, 1, 1).GetTipTangentLine(&s, nullptr), 0);
}

TEST(ElemElemQuery, TangentAngleAtAPoint) {
  const DPoint top{0, 1}, side{11, 5}, any{3, 3};
  EXPECT_NEAR(Line(0, 0, 0, 5).GetTangentAngle(&any), 90, 1e-9);
  EXPECT_NEAR(Arc(0, 180).GetTangentAngle(&top), 180, 1e-9);
  EXPECT_NEAR(Arc(180, 0, 1).GetTangentAngle(&top), 0, 1e-9);
  EXPECT_NEAR(Poly({{0, 0}, {10, 0}, {10, 10}}).GetTangentAngle(&side), 90, 1e-9);
  EXPECT_EQ(Point(0, 0).GetTangentAngle(&any), -360.0);
  EXPECT_EQ(Rect(0, 0, 1, 1).GetTangentAngle(&any), -360.0);
}

TEST(ElemElemQuery, BoundingRectangleExtendsTheCallers) {
  struct Case {
    const char* what;
    CRoElem e;
    int result;
    DRect r;
  } cases[] = {
      {"point", Point(1, 2), 1, {1, 2, 1, 2}},
      {"line", Line(0, 0, 3, -1), 1, {0, -1, 3, 0}},
      {"quarter arc", Arc(0, 90), 1, {0, 0, 1, 1}},
      {"rect", Rect(-1, 0, 2, 5), 1, {-1, 0, 2, 5}},
      {"empty rect", Rect(1.7e308, 1.7e308, -1.7e308, -1.7e308), 0, {1.7e308, 1.7e308, -1.7e308, -1.7e308}},
      {"polyline", Poly({{0, 0}, {4, 1}, {2, -3}}), 1, {0, -3, 4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDtRect r;
    EXPECT_EQ(c.e.GetMaxRect(&r), c.result);
    EXPECT_TRUE(r == CDtRect(c.r)) << r.minX << " " << r.minY << " " << r.maxX << " " << r.maxY;
  }
}

TEST(ElemElemTransform, MovesAndParallelShiftsByKind) {
  const DPoint d{1, 2};
  CRoElem cases[] = {Point(0, 0), Line(0, 0, 1, 0), Arc(0, 90), Rect(0, 0, 1, 1), Ellipse(0, 90),
                     Poly({{0, 0}, {1, 0}})};
  for (CRoElem& e : cases) {
    SCOPED_TRACE(e.GetType());
    CRoElem moved(e), shifted(e), expect(e);
    moved.Move(atan2d(2, 1), std::sqrt(5.0));
    shifted.Prll(&d);
    switch (e.GetType()) {
      case ROELEM_POINT: expect = Point(1, 2); break;
      case ROELEM_LINE: expect = Line(1, 2, 2, 2); break;
      case ROELEM_ARC: expect.m_Arc.center = DPoint{1, 2}; break;
      case ROELEM_RECT: expect = Rect(1, 2, 2, 3); break;
      case ROELEM_ELLIPSE: expect.m_Ellipse.center = DPoint{1, 2}; break;
      default: expect = Poly({{1, 2}, {2, 2}}); break;
    }
    EXPECT_TRUE(shifted == expect);
    EXPECT_TRUE(moved == expect) << "move";
  }
}

// Rotating, scaling uniformly and mirroring carry the tips along and keep
// (or scale) the length, whatever the kind.
TEST(ElemElemTransform, TipsFollowRotationScalingAndMirroring) {
  const DPoint c{1, -1}, scale{2, 2};
  const DtLine axis{{0, 3}, {1, 4}};  // y = x + 3
  auto rote = [&](DPoint p) {
    CDtPoint q(p);
    q.Rote(&c, 30);
    return DPoint(q);
  };
  auto zoom = [&](DPoint p) { return DPoint{(p.x - c.x) * 2 + c.x, (p.y - c.y) * 2 + c.y}; };
  auto mirr = [&](DPoint p) { return DPoint{p.y - 3, p.x + 3}; };
  CRoElem cases[] = {Line(1, 0, 2, 3), Arc(10, 80, 0, 2), Arc(80, 10, 1, 2), Ellipse(20, 150),
                     Ellipse(150, 20, DTARC_CW), Poly({{0, 0}, {4, 0}, {4, 1}})};
  for (const CRoElem& e : cases) {
    SCOPED_TRACE(e.GetType());
    DPoint s{}, t{};
    ASSERT_EQ(e.GetTipPoint(&s, &t), 1);
    const double len = e.GetLength();
    for (int op = 0; op < 3; ++op) {
      SCOPED_TRACE(op);
      CRoElem x(e);
      DPoint ws{}, wt{};
      if (op == 0) {
        x.Rote(&c, 30);
        ws = rote(s), wt = rote(t);
      } else if (op == 1) {
        x.Zoom(&scale, &c);
        ws = zoom(s), wt = zoom(t);
      } else {
        x.Mirr(&axis);
        ws = mirr(s), wt = mirr(t);
      }
      DPoint xs{}, xt{};
      ASSERT_EQ(x.GetTipPoint(&xs, &xt), 1);
      EXPECT_NEAR(xs.x, ws.x, 1e-6);
      EXPECT_NEAR(xs.y, ws.y, 1e-6);
      EXPECT_NEAR(xt.x, wt.x, 1e-6);
      EXPECT_NEAR(xt.y, wt.y, 1e-6);
      EXPECT_NEAR(x.GetLength(), op == 1 ? 2 * len : len, 1e-4);
    }
  }
}

TEST(ElemElemTransform, RectangleRotationMirrorAndZoom) {
  CRoElem r = Rect(0, 0, 1, 3);
  const DPoint c{5, 5}, scale{2, 3};
  r.Rote(&c, 30);
  EXPECT_TRUE(r == Rect(0, 0, 1, 3));
  const DtLine vertical{{2, 0}, {2, 1}}, horizontal{{2, 5}, {3, 5}}, oblique{{0, 0}, {1, 1}};
  CRoElem m = r;
  m.Mirr(&vertical);
  EXPECT_TRUE(m == Rect(3, 0, 4, 3));
  EXPECT_EQ(m.m_Rect.minX, 3.0);
  m = r;
  m.Mirr(&horizontal);
  EXPECT_TRUE(m == Rect(0, 7, 1, 10));
  m = r;
  m.Mirr(&oblique);
  EXPECT_TRUE(m == r);
  m.Zoom(&scale, nullptr);
  EXPECT_TRUE(m == Rect(0, 0, 2, 9));
  EXPECT_NEAR(m.GetLength(), 22, 1e-9);
}

TEST(ElemElemTransform, TurnReversesDirection) {
  CRoElem a = Arc(10, 80);
  a.Turn();
  EXPECT_EQ(a.m_Arc.start, 80.0);
  EXPECT_EQ(a.m_Arc.end, 10.0);
  EXPECT_EQ(a.m_Arc.flags, DTARC_CW);
  CRoElem l = Line(0, 0, 1, 2);
  l.Turn();
  EXPECT_TRUE(l == Line(1, 2, 0, 0));
  CRoElem p = Poly({{0, 0}, {1, 0}, {2, 5}});
  p.Turn();
  EXPECT_TRUE(p == Poly({{2, 5}, {1, 0}, {0, 0}}));
}

TEST(ElemElemEdit, DivideBindSetLengthAndPerpendicularOfSegments) {
  CRoElem a, b;
  const DPoint at{4, 0}, tip{10, 0};
  EXPECT_EQ(Line(0, 0, 10, 0).Divide(&at, &a, &b), 1);
  EXPECT_TRUE(a == Line(0, 0, 4, 0));
  EXPECT_TRUE(b == Line(4, 0, 10, 0));
  CRoElem c, d;
  EXPECT_EQ(Line(0, 0, 10, 0).Divide(&tip, &c, &d), 0);
  EXPECT_TRUE(c.IsEmpty() && d.IsEmpty());
  EXPECT_EQ(Point(0, 0).Divide(&at, &c, &d), 0);

  CRoElem joined = Line(0, 0, 5, 0);
  EXPECT_EQ(joined.Bind(Line(5, 0, 10, 0), 0), 1);
  EXPECT_NEAR(joined.GetLength(), 10, 1e-9);
  EXPECT_EQ(joined.Bind(Arc(0, 90), 0), 0);

  CRoElem shorter = Line(0, 0, 10, 0);
  EXPECT_EQ(shorter.SetLength(4, 0), 1);
  EXPECT_NEAR(shorter.GetLength(), 4, 1e-9);
  EXPECT_EQ(Rect(0, 0, 1, 1).SetLength(4, 0), 0);

  struct Case {
    const char* what;
    CRoElem e;
    DPoint p;
    int result;
    DPoint foot;
    double distance;
  } cases[] = {
      {"on the segment", Line(0, 0, 10, 0), {5, 3}, 0, {5, 0}, 3},
      {"on the extension", Line(0, 0, 10, 0), {15, 3}, 1, {15, 0}, 3},
      {"rectangle border", Rect(0, 0, 10, 10), {5, 12}, 0, {5, 10}, 2},
      {"arc", Arc(0, 90, 0, 2), {3, 3}, 0, {std::sqrt(2.0), std::sqrt(2.0)}, 3 * std::sqrt(2.0) - 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    DPoint foot{0, 0};
    double dist = 0;
    EXPECT_EQ(k.e.Perln(&k.p, &foot, &dist), k.result);
    EXPECT_TRUE(NearPt(foot, k.foot.x, k.foot.y)) << foot.x << " " << foot.y;
    EXPECT_NEAR(dist, k.distance, 1e-9);
  }
  DPoint foot{0, 0};
  EXPECT_EQ(Point(0, 0).Perln(&at, &foot, nullptr), -1);
}

TEST(ElemElemEdit, OffsetLineAndArc) {
  CRoElem l = Line(0, 0, 10, 0);
  EXPECT_EQ(l.Offset(1, -1), 1);
  EXPECT_TRUE(l == Line(0, 1, 10, 1));
  CRoElem a = Arc(0, 90, 0, 2);
  EXPECT_EQ(a.Offset(1, 1), 1);
  EXPECT_NEAR(a.m_Arc.radius, 3, 1e-12);
  EXPECT_EQ(Point(0, 0).Offset(1, 1), 0);
  EXPECT_EQ(Rect(0, 0, 1, 1).Offset(1, 1), 0);
}

TEST(ElemElemEdit, OffsetEllipseBecomesPolylineOfSixteenPointsPerQuarter) {
  struct Case {
    double s, e;
    uint16_t flags;
    int points;
  } cases[] = {{0, 90, 0, 17},           {0, 180, 0, 33},         {180, 0, DTARC_CW, 33},
               {0, 200, 0, 49},          {0, 360, DTARC_FULL, 65},
               // Clockwise arcs count the quarters from start to end counter-clockwise.
               {0, 270, DTARC_CW, 49},   {270, 0, DTARC_CW, 17},  {100, 0, DTARC_CW, 49},
               {0, 300, DTARC_CW, 65}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    CRoElem e = Ellipse(c.s, c.e, c.flags);
    e.Offset(0.5, 1);
    ASSERT_TRUE(e.IsPolyLine());
    ASSERT_EQ(e.m_PolyLine.GetCount(), c.points);
    const DPoint first = e.m_PolyLine.GetPointArray()[0];
    const DPoint last = e.m_PolyLine.GetPointArray()[c.points - 1];
    const double ts = c.s * M_PI / 180, te = c.e * M_PI / 180;
    // The tips of the polyline are offset across their segments by the distance.
    EXPECT_NEAR(std::hypot(first.x - 2 * std::cos(ts), first.y - std::sin(ts)), 0.5, 1e-9);
    EXPECT_NEAR(std::hypot(last.x - 2 * std::cos(te), last.y - std::sin(te)), 0.5, 1e-9);
    // The middle point lies beside the middle of the arc itself, not of its complement.
    const bool cw = (c.flags & DTARC_CW) != 0;
    double sweep = std::fmod(cw ? c.s - c.e : c.e - c.s, 360.0);
    if (sweep <= 0) sweep += 360;
    const double tm = (c.s + (cw ? -sweep : sweep) / 2) * M_PI / 180;
    const DPoint mid = e.m_PolyLine.GetPointArray()[(c.points - 1) / 2];
    EXPECT_LT(std::hypot(mid.x - 2 * std::cos(tm), mid.y - std::sin(tm)), 0.6);
  }
}

TEST(ElemElemSort, PointsFollowTheElementsDirection) {
  const double s = 1 / std::sqrt(2.0);
  struct Case {
    const char* what;
    CRoElem e;
    std::vector<DPoint> in;
    std::vector<DPoint> out;
  } cases[] = {
      {"segment", Line(0, 0, 10, 0), {{5, 0}, {1, 0}, {3, 0}}, {{1, 0}, {3, 0}, {5, 0}}},
      {"reversed segment", Line(10, 0, 0, 0), {{5, 0}, {1, 0}, {3, 0}}, {{5, 0}, {3, 0}, {1, 0}}},
      {"ccw arc",
       Arc(0, 180),
       {{std::cos(170 * M_PI / 180), std::sin(170 * M_PI / 180)}, {s, s}, {0, 1}},
       {{s, s}, {0, 1}, {std::cos(170 * M_PI / 180), std::sin(170 * M_PI / 180)}}},
      {"cw arc", Arc(180, 0, 1), {{s, s}, {0, 1}, {-s, s}}, {{-s, s}, {0, 1}, {s, s}}},
      {"ellipse", Ellipse(0, 180), {{0, 1}, {-2, 0}, {2 * s, s}}, {{2 * s, s}, {0, 1}, {-2, 0}}},
      {"rectangle", Rect(0, 0, 2, 2), {{0, 1}, {1, 2}, {2, 1}, {1, 0}}, {{1, 0}, {2, 1}, {1, 2}, {0, 1}}},
      {"polyline drops points off it",
       Poly({{0, 0}, {10, 0}, {10, 10}}),
       {{10, 5}, {3, 0}, {50, 50}, {8, 0}, {10, 0}},
       {{3, 0}, {8, 0}, {10, 0}, {10, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDPointArray a(c.in.data(), static_cast<int>(c.in.size()));
    ASSERT_EQ(c.e.Sort(a), 1);
    ASSERT_EQ(a.GetSize(), static_cast<INT_PTR>(c.out.size()));
    for (size_t i = 0; i < c.out.size(); ++i) EXPECT_TRUE(NearPt(a[i], c.out[i].x, c.out[i].y)) << i;
  }
  // The plain form writes to the front and leaves the rest.
  std::vector<DPoint> buf{{10, 5}, {3, 0}, {50, 50}, {8, 0}, {10, 0}};
  EXPECT_EQ(Poly({{0, 0}, {10, 0}, {10, 10}}).Sort(buf.data(), 5), 1);
  EXPECT_TRUE(NearPt(buf[0], 3, 0));
  EXPECT_TRUE(NearPt(buf[3], 10, 5));
  EXPECT_TRUE(NearPt(buf[4], 10, 0));
  EXPECT_EQ(Point(0, 0).Sort(buf.data(), 5), 0);
}

TEST(ElemElemPunch, SegmentsOnOneCarrier) {
  struct Case {
    const char* what;
    CRoElem e, tool;
    int result;
    CRoElem left, rest;
  } cases[] = {
      {"tool inside", Line(0, 0, 10, 0), Line(2, 0, 4, 0), 4, Line(0, 0, 2, 0), Line(4, 0, 10, 0)},
      {"tool inside, reversed", Line(0, 0, 10, 0), Line(4, 0, 2, 0), 4, Line(0, 0, 2, 0), Line(4, 0, 10, 0)},
      {"end part", Line(0, 0, 10, 0), Line(8, 0, 12, 0), 2, Line(0, 0, 8, 0), CRoElem()},
      {"start part", Line(0, 0, 10, 0), Line(3, 0, -2, 0), 1, Line(3, 0, 10, 0), CRoElem()},
      {"vertical end part", Line(0, 0, 0, 10), Line(0, 12, 0, 8), 2, Line(0, 0, 0, 8), CRoElem()},
      {"covered", Line(0, 0, 10, 0), Line(-1, 0, 11, 0), 3, CRoElem(), CRoElem()},
      {"off the carrier", Line(0, 0, 10, 0), Line(2, 1, 4, 1), 0, Line(0, 0, 10, 0), CRoElem()},
      {"beyond the segment", Line(0, 0, 10, 0), Line(12, 0, 14, 0), 0, Line(0, 0, 10, 0), CRoElem()},
      {"zero tool", Line(0, 0, 10, 0), Line(2, 0, 2, 0), 0, Line(0, 0, 10, 0), CRoElem()},
      {"points equal", Point(1, 1), Point(1, 1), 3, CRoElem(), CRoElem()},
      {"points apart", Point(1, 1), Point(1, 2), 0, Point(1, 1), CRoElem()},
      {"rectangles", Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), 0, Rect(0, 0, 1, 1), CRoElem()},
      {"kinds differ", Line(0, 0, 1, 0), Point(0, 0), 0, Line(0, 0, 1, 0), CRoElem()},
      {"polylines", Poly({{0, 0}, {1, 0}}), Poly({{0, 0}, {1, 0}}), 0, Poly({{0, 0}, {1, 0}}), CRoElem()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElem rest;
    EXPECT_EQ(c.e.Punch(c.tool, &rest), c.result);
    EXPECT_TRUE(c.e == c.left);
    EXPECT_TRUE(rest == c.rest);
  }
}

TEST(ElemElemPunch, ArcsAndEllipsesOnOneCurve) {
  struct Case {
    const char* what;
    CRoElem e, tool;
    int result;
    CRoElem left, rest;
  } cases[] = {
      {"arc inside", Arc(0, 90), Arc(30, 60), 4, Arc(0, 30), Arc(60, 90)},
      {"arc inside, tool clockwise", Arc(0, 90), Arc(60, 30, 1), 4, Arc(0, 30), Arc(60, 90)},
      {"clockwise arc", Arc(90, 0, 1), Arc(30, 60), 4, Arc(90, 60, 1), Arc(30, 0, 1)},
      {"arc end part", Arc(0, 90), Arc(60, 120), 2, Arc(0, 60), CRoElem()},
      {"arc start part", Arc(0, 90), Arc(-30, 45), 1, Arc(45, 90), CRoElem()},
      {"arc covered", Arc(0, 90), Arc(-10, 100), 3, CRoElem(), CRoElem()},
      {"full tool", Arc(0, 90), Arc(0, 360), 3, CRoElem(), CRoElem()},
      {"arc apart", Arc(0, 90), Arc(100, 200), 0, Arc(0, 90), CRoElem()},
      {"other radius", Arc(0, 90), Arc(30, 60, 0, 2), 0, Arc(0, 90), CRoElem()},
      {"ellipse inside", Ellipse(0, 180), Ellipse(30, 60), 4, Ellipse(0, 30), Ellipse(60, 180)},
      {"ellipse end part", Ellipse(0, 180), Ellipse(150, 200), 2, Ellipse(0, 150), CRoElem()},
      {"full ellipse tool", Ellipse(0, 180), Ellipse(0, 360, DTARC_FULL), 3, CRoElem(), CRoElem()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoElem rest;
    EXPECT_EQ(c.e.Punch(c.tool, &rest), c.result);
    EXPECT_TRUE(c.e == c.left) << c.e.m_Arc.start << " " << c.e.m_Arc.end;
    EXPECT_TRUE(rest == c.rest);
  }
  // A whole circle keeps what the tool leaves, from the tool's end to its start.
  const DtArc circle{{0, 0}, 1, 0, 360, DTARC_FULL};
  CRoElem full(&circle);
  EXPECT_EQ(full.Punch(Arc(30, 60), nullptr), 5);
  EXPECT_EQ(full.m_Arc.flags & DTARC_FULL, 0);
  EXPECT_NEAR(full.m_Arc.GetOpenAngle(), 330, 1e-9);
  DPoint s{}, e{};
  full.GetTipPoint(&s, &e);
  EXPECT_TRUE(NearPt(s, std::cos(M_PI / 3), std::sin(M_PI / 3)));
}

}  // namespace elem_elem_test
