// Tests kernel/automation/AutRoCalc.cpp: the calculation object as a script
// reaches it, by script name and member name through IDispatch, over the
// geometry value objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/AutRoCalc.h"
#include "automation/AutRoDtPolyline.h"
#include "automation/AutRoGeometry.h"
#include "base/roGeoRecord.h"
#include "DispatchClient.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

// A dispatch argument that owns its reference.
Var Owned(IDispatch* d) { return Var::Taken(d); }

Var Pt(double x, double y) { return Owned(brask::aut::NewDetached<CAutRoDtPoint>(DPoint{x, y})); }
Var Ln(double x1, double y1, double x2, double y2) {
  return Owned(brask::aut::NewDetached<CAutRoDtLine>(DtLine{{x1, y1}, {x2, y2}}));
}
Var Arc(double cx, double cy, double r, double as, double ae, uint16_t flags = 0) {
  return Owned(brask::aut::NewDetached<CAutRoDtArc>(DtArc{{cx, cy}, r, as, ae, flags}));
}
Var Ell(double cx, double cy, double r1, double r2) {
  return Owned(brask::aut::NewDetached<CAutRoDtEllipse>(DtEllipse{{cx, cy}, r1, r2, 0, 0, 360, DTARC_FULL}));
}
Var Poly(const std::vector<DPoint>& pts, bool closed) {
  std::vector<DPoint> copy = pts;
  const DtPolyLine rec{int32_t(copy.size()), copy.data(), uint16_t(closed ? DTPOLY_CLOSED : 0)};
  return Owned(brask::aut::HandOut(new CAutRoDtPolyline(rec)));
}
Var ByName(const char* name) { return Owned(brask::aut::HandOut(CAutRoCollection::CreateAutObject(name))); }

// The record in effect behind a geometry object.
template <class W>
typename W::RecordType& Rec(const Var& v) {
  return *brask::aut::Arg<W>(v.Dispatch())->pGetData();
}
DPoint P(const Var& v) { return Rec<CAutRoDtPoint>(v); }

// The calculation object made by its script name.
struct CalcTest : ::testing::Test {
  Var obj = ByName("AutRoCalc");
  DispClient calc{obj.Dispatch()};
};

TEST_F(CalcTest, AnswersItsTypeNameAndMembersInTableOrder) {
  ASSERT_NE(obj.Dispatch(), nullptr);
  EXPECT_EQ(calc.Invoke(0, DISPATCH_PROPERTYGET).Text(), "AutRoCalc");
  EXPECT_EQ(calc.Get("ObjTypeName").Text(), "AutRoCalc");
  const char* names[] = {"ObjTypeName", "Arc3P", "Atan2d",   "Sind",  "Cosd",  "Hypot",
                         "NormalizeArc", "CrossElem", "IsOnline", "AskSide", "Perln", "DistElem",
                         "Parallel",    "Tand",  "Atand",    "Acosd", "Asind", "Rotate"};
  for (int i = 0; i < 18; ++i) EXPECT_EQ(calc.Id(names[i]), i + 1) << names[i];
}

TEST_F(CalcTest, TrigonometryInDegrees) {
  struct {
    const char* member;
    std::vector<double> args;
    double expected;
  } cases[] = {
      {"Atan2d", {0, 0}, 0.0},   {"Atan2d", {-1, 0}, 270.0}, {"Atan2d", {1, 1}, 45.0},
      {"Atan2d", {-1e-300, 1}, 0.0},  // never 360
      {"Sind", {30}, 0.5},       {"Cosd", {60}, 0.5},        {"Tand", {45}, 1.0},
      {"Atand", {1}, 45.0},      {"Acosd", {0}, 90.0},       {"Asind", {1}, 90.0},
      {"Acosd", {1.5}, 0.0},     {"Asind", {-2}, 0.0},       {"Acosd", {-1.0000001}, 0.0},
      {"Hypot", {3, 4}, 5.0},    {"Hypot", {-3, 0}, 3.0},
  };
  for (const auto& k : cases) {
    std::vector<Var> args;
    for (double a : k.args) args.emplace_back(a);
    Var r = calc.Call(k.member, args);
    ASSERT_EQ(calc.hr, S_OK) << k.member;
    EXPECT_NEAR(r.Double(), k.expected, 1e-12) << k.member << "(" << k.args[0] << ")";
  }
  EXPECT_EQ(calc.Call("Sind", {Var("abc")}).v.vt, VT_EMPTY);
  EXPECT_EQ(calc.hr, DISP_E_TYPEMISMATCH);
}

TEST_F(CalcTest, Arc3PGoesFromTheFirstPointToTheThird) {
  Var ccw = calc.Call("Arc3P", {Pt(1, 0), Pt(0, 1), Pt(-1, 0)});
  ASSERT_NE(ccw.Dispatch(), nullptr);
  DtArc a = Rec<CAutRoDtArc>(ccw);
  EXPECT_NEAR(a.center.x, 0, 1e-9);
  EXPECT_NEAR(a.center.y, 0, 1e-9);
  EXPECT_NEAR(a.radius, 1, 1e-9);
  EXPECT_NEAR(a.start, 0, 1e-9);
  EXPECT_NEAR(a.end, 180, 1e-9);
  EXPECT_EQ(a.flags, 0);
  EXPECT_EQ(DispClient(ccw.Dispatch()).Get("ObjTypeName").Text(), "AutRoDtArc");

  Var cw = calc.Call("Arc3P", {Pt(-1, 0), Pt(0, 1), Pt(1, 0)});
  ASSERT_NE(cw.Dispatch(), nullptr);
  EXPECT_EQ(Rec<CAutRoDtArc>(cw).flags & DTARC_CW, DTARC_CW);
  Var start = DispClient(cw.Dispatch()).Call("GetStart");
  EXPECT_NEAR(P(start).x, -1, 1e-9);
  EXPECT_NEAR(P(start).y, 0, 1e-9);

  // Points on one line, coinciding points and arguments that are no points.
  const std::vector<std::vector<Var>> bad = {{Pt(0, 0), Pt(1, 1), Pt(2, 2)},
                                             {Pt(1, 1), Pt(1, 1), Pt(2, 0)},
                                             {Pt(1, 0), Ln(0, 1, 0, 1), Pt(-1, 0)},
                                             {Pt(1, 0), Var(), Pt(-1, 0)}};
  for (const auto& args : bad) {
    Var r = calc.Call("Arc3P", args);
    EXPECT_EQ(calc.hr, S_OK);
    EXPECT_EQ(r.Dispatch(), nullptr);
  }
}

TEST_F(CalcTest, NormalizeArcBringsAnglesIntoOrder) {
  struct {
    double as, ae;
    uint16_t flags;
    double expectStart, expectEnd;
  } cases[] = {
      {-90, 90, 0, 270, 450},       {30, 30, DTARC_FULL, 30, 390},  {10, 20, 0, 10, 20},
      {-360, 90, 0, 360, 450},      {-720, 0, 0, 360, 360},         {400, 50, 0, 40, 50},
      {90, -90, DTARC_CW, 450, 270},  // clockwise: start and end trade places
  };
  for (const auto& k : cases) {
    Var arc = Arc(0, 0, 1, k.as, k.ae, k.flags);
    EXPECT_EQ(calc.Call("NormalizeArc", {arc}).Long(), 1);
    EXPECT_DOUBLE_EQ(Rec<CAutRoDtArc>(arc).start, k.expectStart) << k.as << " " << k.ae;
    EXPECT_DOUBLE_EQ(Rec<CAutRoDtArc>(arc).end, k.expectEnd) << k.as << " " << k.ae;
  }
  for (const Var& bad : {Ln(0, 0, 1, 1), Ell(0, 0, 2, 1), Var()})
    EXPECT_EQ(calc.Call("NormalizeArc", {bad}).Long(), 0);
}

// The points of a CrossElem result, checking the array's form on the way.
std::vector<DPoint> CrossPoints(const Var& r) {
  std::vector<DPoint> pts;
  if (r.v.vt == VT_EMPTY) return pts;
  EXPECT_EQ(r.v.vt, VT_ARRAY | VT_VARIANT);
  LONG lo = -1, hi = -1;
  SafeArrayGetLBound(r.v.parray, 1, &lo);
  SafeArrayGetUBound(r.v.parray, 1, &hi);
  EXPECT_EQ(lo, 0);
  for (LONG i = lo; i <= hi; ++i) {
    Var item;
    SafeArrayGetElement(r.v.parray, &i, &item.v);
    EXPECT_EQ(item.v.vt, VT_DISPATCH);
    pts.push_back(P(item));
  }
  return pts;
}

// Two geometry arguments and the points expected of them (the point is
// checked where one is expected).
struct PointCase {
  const char* what;
  Var a, b;
  size_t count;
  DPoint point;
};

TEST_F(CalcTest, CrossElemReportsEveryCrossingOfTheCurves) {
  const PointCase cases[] = {
      {"lines crossing outside both segments", Ln(0, 0, 1, 0), Ln(3, 1, 3, 2), 1, {3, 0}},
      {"segments crossing", Ln(0, 0, 2, 2), Ln(0, 2, 2, 0), 1, {1, 1}},
      {"parallel segments", Ln(0, 0, 1, 0), Ln(0, 1, 1, 1), 0, {}},
      {"point and line", Pt(0, 0), Ln(0, 0, 1, 0), 0, {}},
      {"line and point", Ln(0, 0, 1, 0), Pt(0, 0), 0, {}},
      {"line through a circle", Ln(-2, 0, 2, 0), Arc(0, 0, 1, 0, 360, DTARC_FULL), 2, {}},
      {"circle and line", Arc(0, 0, 1, 0, 360, DTARC_FULL), Ln(-2, 0, 2, 0), 2, {}},
      {"two circles", Arc(0, 0, 1, 0, 360, DTARC_FULL), Arc(1, 0, 1, 0, 360, DTARC_FULL), 2, {}},
      {"line and ellipse", Ln(-5, 0, 5, 0), Ell(0, 0, 2, 1), 2, {}},
      {"polyline and line", Poly({{0, 0}, {2, 0}, {2, 2}}, false), Ln(0, -1, 3, 2), 2, {}},
      {"line and polyline", Ln(0, -1, 3, 2), Poly({{0, 0}, {2, 0}, {2, 2}}, false), 2, {}},
      {"bad argument", Ln(0, 0, 1, 0), ByName("AutRoPntAttr"), 0, {}},
  };
  for (const auto& k : cases) {
    Var r = calc.Call("CrossElem", {k.a, k.b});
    ASSERT_EQ(calc.hr, S_OK) << k.what;
    const std::vector<DPoint> pts = CrossPoints(r);
    ASSERT_EQ(pts.size(), k.count) << k.what;
    if (k.count == 1) {
      EXPECT_NEAR(pts[0].x, k.point.x, 1e-9) << k.what;
      EXPECT_NEAR(pts[0].y, k.point.y, 1e-9) << k.what;
    }
  }
}

TEST_F(CalcTest, CrossElemOfTwoPolylinesFindsEveryCrossing) {
  // A comb of five teeth against a bar: ten crossings, more than twice the
  // bar's three points.
  std::vector<DPoint> comb;
  for (int i = 0; i < 5; ++i) {
    comb.push_back({double(2 * i), 0});
    comb.push_back({double(2 * i), 2});
    comb.push_back({double(2 * i) + 1, 2});
    comb.push_back({double(2 * i) + 1, 0});
  }
  Var a = Poly(comb, false), b = Poly({{-1, 1}, {5, 1}, {11, 1}}, false);
  EXPECT_EQ(CrossPoints(calc.Call("CrossElem", {a, b})).size(), 10u);
  EXPECT_EQ(CrossPoints(calc.Call("CrossElem", {b, a})).size(), 10u);
}

TEST_F(CalcTest, IsOnlineAndAskSide) {
  struct {
    const char* what;
    Var elem, point;
    LONG extend, onLine, side;
  } cases[] = {
      {"extension of a segment", Ln(0, 0, 1, 0), Pt(2, 0), 0, 0, 0},
      {"extension, extended", Ln(0, 0, 1, 0), Pt(2, 0), 1, 1, 0},
      {"end point", Ln(0, 0, 1, 0), Pt(1, 0), 0, 1, 0},
      {"left of a line", Ln(0, 0, 1, 0), Pt(0.5, 1), 1, 0, -1},
      {"right of a line", Ln(0, 0, 1, 0), Pt(0.5, -1), 1, 0, 1},
      {"on a circle, off the arc", Arc(0, 0, 1, 0, 90), Pt(-1, 0), 0, 0, 0},
      {"on a circle, extended", Arc(0, 0, 1, 0, 90), Pt(-1, 0), 1, 1, 0},
      {"inside a counter-clockwise arc", Arc(0, 0, 2, 0, 90), Pt(0, 0.5), 0, 0, 1},
      {"outside a counter-clockwise arc", Arc(0, 0, 2, 0, 90), Pt(3, 3), 0, 0, -1},
      {"inside a clockwise arc", Arc(0, 0, 2, 90, 0, DTARC_CW), Pt(0, 0.5), 0, 0, -1},
      {"outside a clockwise arc", Arc(0, 0, 2, 90, 0, DTARC_CW), Pt(3, 3), 0, 0, 1},
      {"on an ellipse", Ell(0, 0, 2, 1), Pt(0, 1), 0, 1, -8},
      {"closing segment of a polyline", Poly({{0, 0}, {2, 0}, {2, 2}}, true), Pt(1, 1), 0, 1, -8},
      {"open polyline", Poly({{0, 0}, {2, 0}, {2, 2}}, false), Pt(1, 1), 1, 0, -8},
      {"point element", Pt(1, 1), Pt(1, 1), 0, 0, -8},
      {"no point", Ln(0, 0, 1, 0), Ln(0, 0, 1, 0), 0, 0, -9},
      {"no element", ByName("AutRoLineAttr"), Pt(0, 0), 0, 0, -9},
      {"empty element", Var(), Pt(0, 0), 0, 0, -9},
      {"segment of no length", Ln(1, 1, 1, 1), Pt(0, 0), 0, 0, -9},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(calc.Call("IsOnline", {k.elem, k.point, Var::Bool(k.extend != 0)}).Long(), k.onLine) << k.what;
    EXPECT_EQ(calc.Call("AskSide", {k.elem, k.point}).Long(), k.side) << k.what;
  }
}

TEST_F(CalcTest, PerlnGivesTheFootOfThePerpendicular) {
  const PointCase cases[] = {
      {"beyond the end of a segment", Ln(0, 0, 1, 0), Pt(3, 2), 1, {3, 0}},
      {"arc", Arc(0, 0, 2, 0, 90), Pt(3, 0), 1, {2, 0}},
      {"nearest segment of a polyline", Poly({{0, 0}, {4, 0}, {4, 4}}, false), Pt(3.5, 1), 1, {4, 1}},
      {"beyond a polyline's end", Poly({{0, 0}, {4, 0}}, false), Pt(6, 1), 1, {4, 0}},
      {"segment of no length", Ln(1, 1, 1, 1), Pt(0, 0), 0, {}},
      {"polyline of one point", Poly({{1, 1}}, false), Pt(0, 0), 0, {}},
      {"point element", Pt(0, 0), Pt(1, 1), 0, {}},
      {"no point", Ln(0, 0, 1, 0), Ln(0, 0, 1, 0), 0, {}},
  };
  for (const auto& k : cases) {
    Var r = calc.Call("Perln", {k.a, k.b});
    ASSERT_EQ(r.Dispatch() != nullptr, k.count == 1) << k.what;
    if (k.count == 0) continue;
    EXPECT_NEAR(P(r).x, k.point.x, 1e-9) << k.what;
    EXPECT_NEAR(P(r).y, k.point.y, 1e-9) << k.what;
  }
}

TEST_F(CalcTest, DistElemMeasuresAndWritesTheJoiningSegment) {
  struct {
    const char* what;
    Var a, b;
    double dist;
  } cases[] = {
      {"two points", Pt(0, 0), Pt(3, 4), 5.0},
      {"point and line", Pt(0, 2), Ln(-1, 0, 1, 0), 2.0},
      {"line and point", Ln(-1, 0, 1, 0), Pt(0, 2), 2.0},
      {"point and circle", Pt(5, 0), Arc(0, 0, 1, 0, 360, DTARC_FULL), 4.0},
      {"two lines", Ln(0, 0, 1, 0), Ln(0, 3, 1, 3), 3.0},
      {"point and polyline", Pt(1, 3), Poly({{0, 0}, {2, 0}}, false), 3.0},
      {"polyline and line", Poly({{0, 0}, {2, 0}}, false), Ln(0, -2, 2, -2), 2.0},
  };
  for (const auto& k : cases) {
    Var seg = Ln(9, 9, 9, 9);
    EXPECT_NEAR(calc.Call("DistElem", {k.a, k.b, seg}).Double(), k.dist, 1e-9) << k.what;
    const DtLine s = Rec<CAutRoDtLine>(seg);
    EXPECT_NEAR(std::hypot(s.end.x - s.start.x, s.end.y - s.start.y), k.dist, 1e-9) << k.what;
  }
  // A bad argument gives -9 and leaves the line alone; so does no line.
  Var seg = Ln(9, 9, 9, 9);
  EXPECT_DOUBLE_EQ(calc.Call("DistElem", {Pt(0, 0), ByName("AutRoPntAttr"), seg}).Double(), -9.0);
  EXPECT_DOUBLE_EQ(Rec<CAutRoDtLine>(seg).start.x, 9.0);
  EXPECT_DOUBLE_EQ(calc.Call("DistElem", {Var(), Pt(0, 0), seg}).Double(), -9.0);
  // A polyline without points has nothing to measure.
  for (bool closed : {false, true}) {
    EXPECT_DOUBLE_EQ(calc.Call("DistElem", {Poly({}, closed), Pt(0, 0), seg}).Double(), -9.0);
    EXPECT_DOUBLE_EQ(calc.Call("DistElem", {Ln(0, 0, 1, 0), Poly({}, closed), seg}).Double(), -9.0);
  }
  EXPECT_DOUBLE_EQ(Rec<CAutRoDtLine>(seg).start.x, 9.0);
  EXPECT_DOUBLE_EQ(calc.Call("DistElem", {Pt(0, 0), Pt(0, 1), Var()}).Double(), 1.0);
}

TEST_F(CalcTest, ParallelOffsetsLinesAndArcsInPlace) {
  Var line = Ln(0, 0, 2, 0);
  EXPECT_EQ(calc.Call("Parallel", {line, Var(1.0), Var(LONG(1))}).Long(), 1);  // right of travel
  EXPECT_NEAR(Rec<CAutRoDtLine>(line).start.y, -1, 1e-12);
  EXPECT_NEAR(Rec<CAutRoDtLine>(line).end.y, -1, 1e-12);
  EXPECT_EQ(calc.Call("Parallel", {line, Var(1.0), Var(LONG(-2))}).Long(), 1);  // scaled, to the left
  EXPECT_NEAR(Rec<CAutRoDtLine>(line).start.y, 1, 1e-12);

  Var dot = Ln(1, 1, 1, 1);
  EXPECT_EQ(calc.Call("Parallel", {dot, Var(1.0), Var(LONG(1))}).Long(), 0);
  EXPECT_DOUBLE_EQ(Rec<CAutRoDtLine>(dot).start.x, 1.0);

  struct {
    uint16_t flags;
    LONG side;
    double r, as, ae;
    uint16_t flagsAfter;
  } arcs[] = {
      {0, -1, 1, 90, 0, DTARC_CW},      // turned over
      {0, 1, 3, 0, 90, 0},               // outward
      {DTARC_CW, 1, 1, 90, 0, 0},        // clockwise: the side reverses, turned over
      {DTARC_CW, -1, 3, 0, 90, DTARC_CW},
  };
  for (const auto& k : arcs) {
    Var arc = Arc(0, 0, 1, 0, 90, k.flags);
    EXPECT_EQ(calc.Call("Parallel", {arc, Var(2.0), Var(k.side)}).Long(), 1);
    const DtArc a = Rec<CAutRoDtArc>(arc);
    EXPECT_DOUBLE_EQ(a.radius, k.r);
    EXPECT_DOUBLE_EQ(a.start, k.as);
    EXPECT_DOUBLE_EQ(a.end, k.ae);
    EXPECT_EQ(a.flags, k.flagsAfter);
  }
  for (const Var& other : {Pt(0, 0), Ell(0, 0, 2, 1), Poly({{0, 0}, {1, 0}}, false), Var()})
    EXPECT_EQ(calc.Call("Parallel", {other, Var(1.0), Var(LONG(1))}).Long(), 0);
}

// AskSide answers in Parallel's sides for lines: offsetting a line to the
// side a point lies on brings the line nearer the point.
TEST_F(CalcTest, OffsettingALineToTheSideAskSideGivesApproachesThePoint) {
  struct {
    const char* what;
    Var elem;
    DPoint point;
  } cases[] = {
      {"left of a line", Ln(0, 0, 4, 0), {2, 3}},
      {"right of a line", Ln(0, 0, 4, 0), {2, -3}},
      {"right of a line running left", Ln(4, 0, 0, 0), {2, 3}},
  };
  for (const auto& k : cases) {
    Var p = Pt(k.point.x, k.point.y);
    const LONG side = calc.Call("AskSide", {k.elem, p}).Long();
    ASSERT_TRUE(side == 1 || side == -1) << k.what;
    const double before = calc.Call("DistElem", {k.elem, p, Var()}).Double();
    EXPECT_EQ(calc.Call("Parallel", {k.elem, Var(1.0), Var(side)}).Long(), 1) << k.what;
    EXPECT_NEAR(calc.Call("DistElem", {k.elem, p, Var()}).Double(), before - 1.0, 1e-9) << k.what;
  }
}

TEST_F(CalcTest, RotateTurnsEveryKindAboutTheCentre) {
  Var pt = Pt(2, 1), line = Ln(1, 0, 2, 0), arc = Arc(1, 0, 1, 0, 90), ell = Ell(1, 0, 2, 1);
  Var poly = Poly({{1, 0}, {2, 0}}, false);
  for (const Var* v : {&pt, &line, &arc, &ell, &poly})
    EXPECT_EQ(calc.Call("Rotate", {*v, Pt(0, 0), Var(90.0)}).Long(), 1);
  EXPECT_NEAR(P(pt).x, -1, 1e-12);
  EXPECT_NEAR(P(pt).y, 2, 1e-12);
  EXPECT_NEAR(Rec<CAutRoDtLine>(line).end.y, 2, 1e-12);
  EXPECT_NEAR(Rec<CAutRoDtArc>(arc).center.y, 1, 1e-12);
  EXPECT_NEAR(Rec<CAutRoDtArc>(arc).start, 90, 1e-9);
  EXPECT_NEAR(Rec<CAutRoDtEllipse>(ell).center.y, 1, 1e-12);
  EXPECT_NEAR(brask::aut::Arg<CAutRoDtPolyline>(poly.Dispatch())->PointAt(1)->y, 2, 1e-12);

  // A point bound inside a line (its Start) turns the line's own start.
  Var start = DispClient(line.Dispatch()).Get("Start");
  EXPECT_EQ(calc.Call("Rotate", {start, Pt(0, 0), Var(-90.0)}).Long(), 1);
  EXPECT_NEAR(Rec<CAutRoDtLine>(line).start.x, 1, 1e-12);
  EXPECT_NEAR(Rec<CAutRoDtLine>(line).start.y, 0, 1e-12);

  EXPECT_EQ(calc.Call("Rotate", {pt, Ln(0, 0, 1, 1), Var(90.0)}).Long(), 0);
  EXPECT_EQ(calc.Call("Rotate", {ByName("AutRoPntAttr"), Pt(0, 0), Var(90.0)}).Long(), 0);
  EXPECT_NEAR(P(pt).x, -1, 1e-12);
}

}  // namespace
