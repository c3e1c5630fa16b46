// Tests kernel/elements/RoElemArrayRecognize.cpp.
// Element chain: shape codes and dimensions of closed contours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/RoElem.h"
#include "elements/RoElemArray.h"
#include "elem_test_chains.h"

namespace elem_recognize_test {

using elem_test_chains::Closed;
using elem_test_chains::Lines;

constexpr double kPi = 3.14159265358979323846;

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
    ExpectShape(Lines(c.p), c.want);
  }
}

TEST(ElemRecognize, CurvedShapes) {
  const DtArc circle{{3, 3}, 5, 0, 360, DTARC_FULL}, half{{0, 0}, 2, 0, 180, 0}, quarter{{0, 0}, 3, 0, 90, 0};
  const DtArc otherHalf{{0, 0}, 2, 180, 360, 0};
  const DtLine diameter{{-2, 0}, {2, 0}}, r1{{0, 0}, {3, 0}}, r2{{0, 3}, {0, 0}};
  // A slot: two half circles of radius 2 whose centres lie 10 apart.
  const DtLine bottom{{0, -2}, {10, -2}}, top{{10, 2}, {0, 2}};
  const DtArc right{{10, 0}, 2, 270, 90, 0}, left{{0, 0}, 2, 90, 270, 0};
  // A rectangle with rounded corners of radius 1.
  const DtLine l1{{1, 0}, {9, 0}}, l2{{10, 1}, {10, 4}}, l3{{9, 5}, {1, 5}}, l4{{0, 4}, {0, 1}};
  const DtArc c1{{9, 1}, 1, 270, 360, 0}, c2{{9, 4}, 1, 0, 90, 0}, c3{{1, 4}, 1, 90, 180, 0},
      c4{{1, 1}, 1, 180, 270, 0};
  // Two arcs of different circles through the same two points.
  const double h = 26.565051177077986;  // atan(1 / 2) in degrees
  const DtArc up{{0, 0}, 2, 0, 180, 0}, down{{0, 1}, std::sqrt(5.0), 180 + h, 360 - h, 0};
  struct Case {
    const char* name;
    CRoElemArray chain;
    Shape want;
  };
  const Case cases[] = {
      {"circle", Closed({CRoElem(&circle)}), {1, 0, 1, 5, 0}},
      {"circle of two halves", Closed({CRoElem(&half), CRoElem(&otherHalf)}), {1, 0, 1, 2, 0}},
      {"half circle and its diameter", Closed({CRoElem(&half), CRoElem(&diameter)}), {2, 1, 1, 2, 0}},
      {"quarter circle with its radii", Closed({CRoElem(&r1), CRoElem(&quarter), CRoElem(&r2)}), {3, 2, 1, 3, 0}},
      {"slot", Closed({CRoElem(&bottom), CRoElem(&right), CRoElem(&top), CRoElem(&left)}), {4, 2, 2, 14, 4}},
      {"rounded rectangle",
       Closed({CRoElem(&l1), CRoElem(&c1), CRoElem(&l2), CRoElem(&c2), CRoElem(&l3), CRoElem(&c3), CRoElem(&l4),
               CRoElem(&c4)}),
       {4, 4, 4, 1, 0}},
      {"two arcs", Closed({CRoElem(&up), CRoElem(&down)}), {20, 0, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectShape(c.chain, c.want);
  }
  // Without room for the slot's width its first dimension is the radius.
  int lines = 0;
  double dim = 0;
  EXPECT_EQ(cases[4].chain.Pattern(&lines, nullptr, &dim, nullptr), 4);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(lines, 2);
}

TEST(ElemRecognize, UnrecognisedContoursAndResolvedPolylines) {
  // An open chain: 0 and no counts.
  ExpectShape(Lines({{0, 0}, {4, 0}, {4, 3}}, 0), {0, 0, 0, 0, 0});
  const DtEllipse ell{{0, 0}, 4, 2, 0, 0, 360, DTARC_FULL};
  ExpectShape(Closed({CRoElem(&ell)}), {0, 0, 0, 0, 0});
  // A square with one side bulging: corners between the arc and the lines.
  const DtLine a1{{0, 0}, {4, 0}}, a2{{4, 0}, {4, 4}}, a3{{4, 4}, {0, 4}};
  const DtArc bow{{0, 2}, 2, 90, 270, 0};
  ExpectShape(Closed({CRoElem(&a1), CRoElem(&a2), CRoElem(&a3), CRoElem(&bow)}), {0, 3, 1, 0, 0});
  // One arc and two lines that are not its radii.
  const DtLine b2{{4, 0}, {2, 4}};
  const DtArc back{{1, 2}, std::sqrt(5.0), 63.43494882292201, 243.43494882292202, 0};
  ExpectShape(Closed({CRoElem(&a1), CRoElem(&b2), CRoElem(&back)}), {0, 2, 1, 0, 0});
  // A square as a closed polyline is resolved on a copy.
  const DPoint sq[4] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  CRoElemArray poly;
  poly.AddDt(sq, 4, DTPOLY_CLOSED, 0.0f);
  poly.SetClose(1);
  ExpectShape(poly, {41, 4, 0, 2, 2});
  CRoElem first;
  poly.GetElem(0, &first);
  EXPECT_TRUE(first.IsPolyLine());
}

}  // namespace elem_recognize_test
