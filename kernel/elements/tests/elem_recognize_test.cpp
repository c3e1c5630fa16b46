// Element chain: shape codes and dimensions of closed contours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"

namespace elem_recognize_test {

constexpr double kPi = 3.14159265358979323846;

CRoElemArray Polygon(const std::vector<DPoint>& p) {
  CRoElemArray a;
  for (size_t i = 0; i < p.size(); ++i) {
    const DtLine l{p[i], p[(i + 1) % p.size()]};
    a.AddDt(&l);
  }
  a.SetClose(1);
  return a;
}

std::vector<DPoint> Regular(int n, double r, double turn = 0) {
  std::vector<DPoint> p;
  for (int k = 0; k < n; ++k) {
    const double t = (turn + 360.0 * k / n) * kPi / 180;
    p.push_back(DPoint{r * std::cos(t), r * std::sin(t)});
  }
  return p;
}

struct Shape {
  int code, lines, arcs;
  double a, b;
};

Shape Recognise(const CRoElemArray& chain) {
  Shape s{};
  s.code = chain.Pattern(&s.lines, &s.arcs, &s.a, &s.b);
  return s;
}

void ExpectShape(const CRoElemArray& chain, const Shape& want) {
  const Shape got = Recognise(chain);
  EXPECT_EQ(got.code, want.code);
  EXPECT_EQ(got.lines, want.lines);
  EXPECT_EQ(got.arcs, want.arcs);
  EXPECT_NEAR(got.a, want.a, 1e-9);
  EXPECT_NEAR(got.b, want.b, 1e-9);
}

TEST(ElemRecognize, Polygons) {
  const double side6 = 2 * 5 * std::sin(kPi / 6);
  struct Case {
    const char* name;
    std::vector<DPoint> p;
    Shape want;
  };
  const Case cases[] = {
      {"triangle", {{0, 0}, {7, 0}, {2, 5}}, {30, 3, 0, 0, 0}},
      {"equilateral", Regular(3, 2), {31, 3, 0, 2 * std::sqrt(3.0), 0}},
      {"right triangle 3-4-5", {{0, 0}, {4, 0}, {4, 3}}, {32, 3, 0, 4, 3}},
      {"right triangle, vertical leg first", {{4, 3}, {0, 0}, {4, 0}}, {32, 3, 0, 4, 3}},
      {"isosceles", {{0, 0}, {6, 0}, {3, 7}}, {33, 3, 0, 0, 0}},
      {"right isosceles", {{0, 0}, {5, 0}, {0, 5}}, {34, 3, 0, 5, 5}},
      {"square", {{1, 1}, {4, 1}, {4, 4}, {1, 4}}, {41, 4, 0, 3, 3}},
      {"rectangle", {{0, 0}, {20, 0}, {20, 10}, {0, 10}}, {42, 4, 0, 20, 10}},
      {"rectangle from another corner", {{20, 10}, {0, 10}, {0, 0}, {20, 0}}, {42, 4, 0, 20, 10}},
      {"rectangle up first", {{0, 0}, {0, 10}, {-20, 10}, {-20, 0}}, {42, 4, 0, 20, 10}},
      {"rhombus", {{0, 0}, {5, 0}, {8, 4}, {3, 4}}, {43, 4, 0, 5, 5}},
      {"parallelogram", {{0, 0}, {6, 0}, {8, 3}, {2, 3}}, {44, 4, 0, 6, std::sqrt(13.0)}},
      {"trapezoid", {{0, 0}, {10, 0}, {7, 4}, {2, 4}}, {45, 4, 0, 0, 0}},
      {"quadrilateral", {{0, 0}, {10, 0}, {8, 5}, {1, 3}}, {40, 4, 0, 0, 0}},
      {"regular hexagon", Regular(6, 5, 15), {61, 6, 0, side6, 0}},
      {"pentagon", {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}}, {50, 5, 0, 0, 0}},
      {"regular decagon", Regular(10, 3), {101, 10, 0, 2 * 3 * std::sin(kPi / 10), 0}},
      {"eleven sides", Regular(11, 3), {0, 11, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectShape(Polygon(c.p), c.want);
  }
}

TEST(ElemRecognize, CurvedShapes) {
  {
    SCOPED_TRACE("circle");
    CRoElemArray a;
    const DtArc c{{3, 3}, 5, 0, 360, DTARC_FULL};
    a.AddDt(&c);
    a.SetClose(1);
    ExpectShape(a, {1, 0, 1, 5, 0});
  }
  {
    SCOPED_TRACE("half circle and its diameter");
    CRoElemArray a;
    const DtArc h{{0, 0}, 2, 0, 180, 0};
    const DtLine d{{-2, 0}, {2, 0}};
    a.AddDt(&h);
    a.AddDt(&d);
    a.SetClose(1);
    ExpectShape(a, {2, 1, 1, 2, 0});
  }
  {
    SCOPED_TRACE("quarter circle with its radii");
    CRoElemArray a;
    const DtLine r1{{0, 0}, {3, 0}}, r2{{0, 3}, {0, 0}};
    const DtArc q{{0, 0}, 3, 0, 90, 0};
    a.AddDt(&r1);
    a.AddDt(&q);
    a.AddDt(&r2);
    a.SetClose(1);
    ExpectShape(a, {3, 2, 1, 3, 0});
  }
  {
    SCOPED_TRACE("slot");
    CRoElemArray a;
    const DtLine bottom{{0, -2}, {10, -2}}, top{{10, 2}, {0, 2}};
    const DtArc right{{10, 0}, 2, 270, 90, 0}, left{{0, 0}, 2, 90, 270, 0};
    a.AddDt(&bottom);
    a.AddDt(&right);
    a.AddDt(&top);
    a.AddDt(&left);
    a.SetClose(1);
    ExpectShape(a, {4, 2, 2, 14, 4});
    // Without room for the width the first dimension is the radius.
    int lines = 0;
    double dim = 0;
    EXPECT_EQ(a.Pattern(&lines, nullptr, &dim, nullptr), 4);
    EXPECT_EQ(dim, 2);
  }
  {
    SCOPED_TRACE("rounded rectangle");
    CRoElemArray a;
    const DtLine l1{{1, 0}, {9, 0}}, l2{{10, 1}, {10, 4}}, l3{{9, 5}, {1, 5}}, l4{{0, 4}, {0, 1}};
    const DtArc c1{{9, 1}, 1, 270, 360, 0}, c2{{9, 4}, 1, 0, 90, 0}, c3{{1, 4}, 1, 90, 180, 0},
        c4{{1, 1}, 1, 180, 270, 0};
    for (auto [l, c] : {std::pair{&l1, &c1}, {&l2, &c2}, {&l3, &c3}, {&l4, &c4}}) {
      a.AddDt(l);
      a.AddDt(c);
    }
    a.SetClose(1);
    ExpectShape(a, {4, 4, 4, 1, 0});
  }
  {
    SCOPED_TRACE("two arcs");
    CRoElemArray a;
    const DtArc up{{0, 0}, 2, 0, 180, 0}, down{{0, 1}, std::sqrt(5.0), 180 + 26.565051177077986,
                                              360 - 26.565051177077986, 0};
    a.AddDt(&up);
    a.AddDt(&down);
    a.SetClose(1);
    EXPECT_EQ(Recognise(a).code, 20);
  }
}

TEST(ElemRecognize, UnrecognisedContours) {
  // An open chain: 0 and no counts.
  CRoElemArray open;
  const DtLine l1{{0, 0}, {4, 0}}, l2{{4, 0}, {4, 3}};
  open.AddDt(&l1);
  open.AddDt(&l2);
  ExpectShape(open, {0, 0, 0, 0, 0});
  // An ellipse.
  CRoElemArray ell;
  const DtEllipse e{{0, 0}, 4, 2, 0, 0, 360, DTARC_FULL};
  ell.AddDt(&e);
  ell.SetClose(1);
  ExpectShape(ell, {0, 0, 0, 0, 0});
  // A square as a closed polyline is resolved first; the chain keeps its polyline.
  const DPoint sq[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  CRoElemArray poly;
  poly.AddDt(sq, 4, DTPOLY_CLOSED, 0.0f);
  poly.SetClose(1);
  ExpectShape(poly, {41, 4, 0, 2, 2});
  CRoElem first;
  poly.GetElem(0, &first);
  EXPECT_TRUE(first.IsPolyLine());
  // A square with one side bulging: corners between arc and lines.
  CRoElemArray pointed;
  const DtLine a1{{0, 0}, {4, 0}}, a2{{4, 0}, {4, 4}}, a3{{4, 4}, {0, 4}};
  const DtArc bow{{0, 2}, 2, 90, 270, 0};
  pointed.AddDt(&a1);
  pointed.AddDt(&a2);
  pointed.AddDt(&a3);
  pointed.AddDt(&bow);
  pointed.SetClose(1);
  ExpectShape(pointed, {0, 3, 1, 0, 0});
  // One arc and two lines that are not its radii.
  CRoElemArray notSector;
  const DtLine b1{{0, 0}, {4, 0}}, b2{{4, 0}, {2, 4}};
  const DtArc back{{1, 2}, std::sqrt(5.0), 63.43494882292201, 243.43494882292202, 0};
  notSector.AddDt(&b1);
  notSector.AddDt(&b2);
  notSector.AddDt(&back);
  notSector.SetClose(1);
  ExpectShape(notSector, {0, 2, 1, 0, 0});
}

}  // namespace elem_recognize_test
