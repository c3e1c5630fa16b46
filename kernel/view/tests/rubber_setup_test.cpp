// Tests kernel/view/RoRubber.cpp, RoRubberFix.cpp.
// Rubber band set-up (the stored kind words, additions, spline settings,
// binding and reset) and the fixing of the cursor point (line constraints,
// angle steps, rounding steps, rectangle sizes and ratios).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "figure/RoFig.h"
#include "view/RoRubber.h"

namespace rubber_setup_test {

std::unique_ptr<CRoFig> NewFig() {
  CRoFig::m_bNotUseLstFig = 1;
  auto fig = std::make_unique<CRoFig>();
  CRoFig::m_bNotUseLstFig = 0;
  return fig;
}

// Gives the tests the multiple entries.
class RubberProbe : public CRoRubber {
 public:
  using CRoRubber::m_aMulti;
};

TEST(RubberSetup, LineCapsAtTheEndAreSetAtTheStartToo) {
  const struct {
    int base;
    uint32_t stored;
  } cases[] = {{0x400, 0x4400}, {0x2400, 0x2400}, {0x200, 0x2200},
               {0x800, 0x8800}, {0x101, 0x101},   {0x20400, 0x4400}};  // the two-point bit belongs to the other set-up
  const DPoint p{1, 2};
  for (const auto& c : cases) {
    CRoRubber r;
    r.SetLine(nullptr, &p, 0, 0, 0, 2, c.base);
    EXPECT_EQ(r.GetDispType(), CRoRubber::TYPE_LINE);
    EXPECT_EQ(r.GetKindParam().line.Base, c.stored) << std::hex << c.base;
  }
  CRoRubber r;
  const DtLine seg{{0, 0}, {3, 4}};
  r.SetLineEx(nullptr, &seg, 0, 0, 0, 0, 0, 0, 0x400);
  EXPECT_EQ(r.GetKindParam().line.Base, 0x20400u);
  EXPECT_EQ(r.GetKindParam().line.end.y, 4);
}

TEST(RubberSetup, RectangleBaseWordIsNormalised) {
  const struct {
    double fx, fy;
    int type;
    uint32_t want;
  } cases[] = {
      {0, 5, 0x20000, 0x110000},             // no width: middle becomes start, height start added
      {4, 0, 0x20000 | 0x200000, 0x120000},  // no height: its middle becomes start
      {4, 5, 0x40000 | 0x400000, 0x440000},
      {4, 5, 0x1 | 0x10000 | 0x400000, 0x220001},  // centre: both middle whatever was given
      {0, 0, 0x2, 0x2},                            // free kind 2 stays
  };
  for (const auto& c : cases) {
    CRoRubber r;
    r.SetRect(nullptr, nullptr, 0, c.fx, c.fy, c.type);
    EXPECT_EQ(r.GetKindParam().rect.BType, c.want) << std::hex << c.type;
    EXPECT_EQ(r.GetDispType(), CRoRubber::TYPE_RECT);
  }
  CRoRubber r;
  r.SetRectArc(nullptr, nullptr, 0, 1, 1, 0.5, 0);
  EXPECT_EQ(r.GetDispType(), CRoRubber::TYPE_RECTARC);
  EXPECT_EQ(r.GetKindParam().rect.dR, 0.5);
}

TEST(RubberSetup, AddLineTakesTheDirectionFromTheCentre) {
  const DPoint centre{0, 0};
  // Off the centre in both coordinates the point gives the direction; level
  // with the centre in either, the given angle stays.
  const struct {
    DPoint p;
    double want;
  } cases[] = {{{5, 5}, 45}, {{-5, -5}, 225}, {{5, -5}, 315}, {{5, 0}, 30},
               {{0, 5}, 30}, {{-5, 0}, 30},   {{0, -5}, 30},  {{0, 0}, 30}};
  for (const auto& c : cases) {
    RubberProbe m;
    m.SetMultiLine(nullptr, &centre, 0);
    EXPECT_EQ(m.AddLine(&c.p, 0, 30, 0), 0);
    EXPECT_EQ(m.AddLine(&c.p, 0, 30, 0), 1);
    EXPECT_EQ(m.GetMultiLineCount(), 2);
    EXPECT_NEAR(m.m_aMulti[0].line.angle, c.want, 1e-9) << c.p.x << "," << c.p.y;
  }
  // Without a centre the given angle stays.
  RubberProbe n;
  n.SetMultiLine(nullptr, nullptr, 0);
  EXPECT_EQ(n.GetKindParam().multi.hasCenter, 0);
  const DPoint p{5, 5};
  n.AddLine(&p, 0, 30, 0);
  EXPECT_EQ(n.m_aMulti[0].line.angle, 30);
  const DtArc a{{0, 0}, 2, 0, 90, 0};
  n.SetMultiArc(nullptr);
  EXPECT_EQ(n.GetMultiLineCount(), 0);  // a set-up forgets the entries
  EXPECT_EQ(n.AddArc(&a, 0), 0);
}

TEST(RubberSetup, SplineSettings) {
  CRoRubber r;
  const DPoint a{0, 0}, b{1, 1};
  r.SetSpline(nullptr, &a, &b, 0x1, 0.5);
  EXPECT_EQ(r.GetPassArray()->GetSize(), 2);
  EXPECT_EQ(r.GetPointArray(), nullptr);            // the pass points are not a polyline's vertices
  EXPECT_EQ(r.SetSplineAttr(0x80000000ul), 0x1ul);  // negative: ignored
  EXPECT_EQ(r.SetSplineAttr(0x3), 0x1ul);
  r.SetSplineMoveIndex(2);
  EXPECT_EQ(r.SetSplineMoveIndex(-1), 2);
  EXPECT_EQ(r.SetSplineMoveIndex(0), 2);
  EXPECT_EQ(r.SetNurbsOrder(4), 0);
  double w[3] = {1, 2, 3}, k[7] = {0, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(r.SetNurbsWeightArray(3, w), 1);
  EXPECT_EQ(r.SetNurbsKnotsArray(7, k), 1);
  EXPECT_EQ(r.SetWeightAndKnot(0, 5, 9, 9), 0);  // outside both: nothing changes
  EXPECT_EQ(r.SetWeightAndKnot(0, 1, 7, 0.5), 0);
  DPoint s{1, 0}, e{0, 1}, gs{}, ge{};
  r.SetTangent(&s, nullptr);
  r.SetTangent(nullptr, &e);
  EXPECT_EQ(r.GetTangent(&gs, &ge), 1);
  EXPECT_EQ(gs.x, 1);
  EXPECT_EQ(ge.y, 1);
  unsigned long attr = 0x1;
  double step = -20;
  const DPoint c{2, 0};
  r.AddSplinePass(&c, &attr, &step);
  EXPECT_EQ(r.GetPassArray()->GetSize(), 3);
  EXPECT_EQ(r.GetKindParam().spline.step, -20);

  CRoRubber poly;
  poly.SetPolyline(nullptr, &a, 0x1);
  ASSERT_NE(poly.GetPointArray(), nullptr);
  poly.AddPolylinePoint(&b, nullptr);
  EXPECT_EQ(poly.GetPointArray()->GetSize(), 2);
}

TEST(RubberSetup, SemiAutomaticKinds) {
  const DPoint p{0, 0};
  const DtArc arc{{0, 0}, 1, 0, 90, 0};
  const DtEllipse el{{0, 0}, 2, 1, 0, 0, 360, DTARC_FULL};
  struct Case {
    const char* what;
    void (*setup)(CRoRubber&, const DPoint&, const DtArc&, const DtEllipse&);
    int want;
  } cases[] = {
      {"line mode 6",
       [](CRoRubber& r, const DPoint& p, const DtArc&, const DtEllipse&) { r.SetLine(nullptr, &p, 6, 45, 0, 0, 0); },
       1},
      {"line 0x8000",
       [](CRoRubber& r, const DPoint& p, const DtArc&, const DtEllipse&) {
         r.SetLine(nullptr, &p, 0x8001, 0, 0, 0, 0);
       },
       1},
      {"line mode 3",
       [](CRoRubber& r, const DPoint& p, const DtArc&, const DtEllipse&) { r.SetLine(nullptr, &p, 3, 45, 0, 0, 0); },
       0},
      {"rect 0x8000",
       [](CRoRubber& r, const DPoint& p, const DtArc&, const DtEllipse&) { r.SetRect(nullptr, &p, 0, 0, 0, 0x8000); },
       1},
      {"arc radius",
       [](CRoRubber& r, const DPoint&, const DtArc& a, const DtEllipse&) { r.SetArc(nullptr, &a, 0x8000, 0, 0); }, 1},
      {"arc angle",
       [](CRoRubber& r, const DPoint&, const DtArc& a, const DtEllipse&) { r.SetArc(nullptr, &a, 0x8001, 0, 0); }, 0},
      {"ellipse r2",
       [](CRoRubber& r, const DPoint&, const DtArc&, const DtEllipse& e) { r.SetEllipse(nullptr, &e, 0x8001); }, 1},
      {"ellipse rot",
       [](CRoRubber& r, const DPoint&, const DtArc&, const DtEllipse& e) { r.SetEllipse(nullptr, &e, 0x8002); }, 0},
      {"balloon 6",
       [](CRoRubber& r, const DPoint& p, const DtArc&, const DtEllipse&) { r.SetBalloon(nullptr, &p, 1, 6, 15, 0); },
       1},
  };
  for (const Case& c : cases) {
    CRoRubber r;
    c.setup(r, p, arc, el);
    EXPECT_EQ(r.IsSemiAutoAngle(), c.want) << c.what;
  }
}

TEST(RubberSetup, SearchDistanceIsDroppedUnlessSemiAutomatic) {
  CRoRubber r;
  const DPoint p{0, 0};
  r.SetSchDist(2);
  r.SetLine(nullptr, &p, 0x8000, 0, 0, 0, 0);
  EXPECT_EQ(r.GetSchDist(), 2);
  r.SetLine(nullptr, &p, 3, 45, 0, 0, 0);
  EXPECT_EQ(r.GetSchDist(), 0);
  r.SetSchDist(2);
  r.SetLineL(nullptr, &p, 0, 90, 0, 0, 0);
  EXPECT_EQ(r.GetSchDist(), 0);
}

TEST(RubberSetup, BindingAndReset) {
  auto fig = NewFig();
  auto other = NewFig();
  CRoRubber r;
  LinAttr attr{1, 5, 2, 0, 0, 0};
  r.SetAttr(attr);
  const DPoint p{0, 0};
  // Unbound: a display draws nothing and returns 0.
  r.SetLine(nullptr, &p, 0, 0, 0, 0, 0);
  DPoint c{10, 0};
  EXPECT_EQ(r.GetFig(), nullptr);
  EXPECT_EQ(r.Disp(fig.get(), 0, -1, &c), 0);

  r.SetLine(fig.get(), &p, 0, 0, 0, 0, 0);
  EXPECT_EQ(r.GetFig(), fig.get());
  EXPECT_NE(r.GetDtb(), nullptr);  // the drawing's active store
  EXPECT_EQ(r.FigClose(other.get()), 0);
  EXPECT_EQ(r.GetDispType(), CRoRubber::TYPE_LINE);
  EXPECT_EQ(r.FigClose(fig.get()), 1);
  EXPECT_EQ(r.GetFig(), nullptr);
  EXPECT_EQ(r.GetDtb(), nullptr);
  EXPECT_EQ(r.GetDispType(), 0);
  LinAttr kept{};
  r.GetAttr(&kept);
  EXPECT_EQ(int(kept.color), 5);  // a reset keeps the line attribute

  const DPoint q{1, 1};
  r.SetSpline(fig.get(), &p, &q, 0, 0);
  double w[2] = {1, 1};
  r.SetNurbsWeightArray(2, w);
  r.Reset(1);  // keeps the pass points
  EXPECT_EQ(r.GetPassArray()->GetSize(), 2);
  r.Reset(0);
  EXPECT_EQ(r.GetPassArray()->GetSize(), 0);
  EXPECT_EQ(r.GetViewNo(), -1);
  EXPECT_EQ(r.GetLayNo(), -1);
  EXPECT_EQ(r.GetCurValue(0), CRoRubber::kNone);
}

// ---- Fixing ----

struct LineFix {
  const char* what;
  int mode;
  DPoint start;
  double baseAngle, angle, length, search;
  DPoint point;
  DPoint want;
  int result;
  unsigned long info;
  double fixed;
};

TEST(RubberFix, LineConstraints) {
  const double h = std::sqrt(0.5), c15 = std::cos(M_PI / 12);
  const LineFix cases[] = {
      {"free, no length", 0, {0, 0}, 0, 0, 0, 0, {3, 4}, {3, 4}, 0, 0, 0},
      {"free, length", 0, {0, 0}, 0, 0, 10, 0, {3, 4}, {6, 8}, 1, 0, 0},
      {"horizontal left", 1, {0, 0}, 0, 0, 5, 0, {-3, 2}, {-5, 0}, 1, 1, 180},
      {"horizontal", 1, {1, 1}, 0, 0, 0, 0, {4, 7}, {4, 1}, 1, 1, 0},
      {"vertical below", 2, {0, 0}, 0, 0, 4, 0, {1, -2}, {0, -4}, 1, 1, 270},
      {"steps 30 to 45",
       3,
       {0, 0},
       0,
       45,
       0,
       0,
       {std::cos(M_PI / 6), std::sin(M_PI / 6)},
       {c15 * h, c15 * h},
       1,
       1,
       45},
      {"steps half up", 3, {0, 0}, 0, 45, 2, 0, {std::cos(M_PI / 8), std::sin(M_PI / 8)}, {2 * h, 2 * h}, 1, 1, 45},
      {"steps half down",
       3,
       {0, 0},
       0,
       45,
       2,
       0,
       {std::cos(M_PI / 8), -std::sin(M_PI / 8)},
       {2 * h, -2 * h},
       1,
       1,
       -45},
      {"step 0", 3, {0, 0}, 0, 0, 0, 0, {3, 4}, {3, 4}, 0, 0, 0},
      {"step 200", 3, {0, 0}, 0, 200, 0, 0, {3, 4}, {3, 4}, 0, 0, 0},
      {"fixed angle behind", 4, {0, 0}, 0, 0, 0, 0, {-3, 1}, {-3, 0}, 1, 0, 0},
      {"fixed angle length", 4, {0, 0}, 0, 90, 2, 0, {1, 5}, {0, 2}, 1, 0, 0},
      {"semi without distance", 6, {0, 0}, 0, 45, 0, 0, {3, 1}, {3, 1}, 0, 0, 0},
      {"semi far off", 6, {0, 0}, 0, 90, 0, 1, {2, 10}, {2, 10}, 0, 0, 0},
      {"semi near", 6, {0, 0}, 0, 90, 0, 1, {0.5, 10}, {0, 10}, 1, 1, 90},
      {"none", 5, {0, 0}, 0, 0, 3, 0, {3, 4}, {3, 4}, 0, 0, 0},
  };
  for (const LineFix& c : cases) {
    DPoint p = c.point;
    unsigned long info = 99;
    double fixed = -1;
    const int r =
        CRoRubber::FixLinePointEx(&p, c.mode, &c.start, c.baseAngle, c.angle, c.length, c.search, &info, &fixed);
    EXPECT_EQ(r, c.result) << c.what;
    EXPECT_NEAR(p.x, c.want.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.want.y, 1e-9) << c.what;
    EXPECT_EQ(info, c.info) << c.what;
    if (c.info) {
      EXPECT_NEAR(fixed, c.fixed, 1e-9) << c.what;
    }
  }
}

TEST(RubberFix, RoundingStep) {
  RubberProbe r;
  double len = 1234.5;
  EXPECT_EQ(r.FixDistance(&len), -1.0);  // no search distance
  EXPECT_EQ(len, 1234.5);
  const struct {
    double search, length, step, rounded;
  } cases[] = {{25, 1234.5, 10, 1230},         {2.5, 2.5, 1, 3},  {2.5, -2.5, 1, -3}, {0.25, 0.123, 0.1, 0.1},
               {0.002, 0.00449, 0.001, 0.004}, {300000, 5, -1, 5}};
  for (const auto& c : cases) {
    r.SetSchDist(c.search);
    double l = c.length;
    EXPECT_DOUBLE_EQ(r.FixDistance(&l), c.step) << c.search;
    EXPECT_NEAR(l, c.rounded, 1e-9) << c.search;
  }
  // Without a view the length is not rounded onto the screen.
  DPoint p{10.2, 0}, s{0, 0};
  EXPECT_EQ(r.FixLinePointLength(&p, &p, &s), 0ul);
  EXPECT_EQ(p.x, 10.2);
}

// An ellipse by axis points keeps the cursor on the line of its rotation
// through the axis point and says that it moved it; another ellipse mode
// leaves the cursor free.
TEST(RubberFix, EllipseAxisPointRunsAlongTheRotation) {
  auto fig = NewFig();
  const DtEllipse e{{0, 0}, 4, 2, 90, 0, 360, 0};
  const DPoint axis{1, 1};
  const struct {
    int mode;
    int result;
    DPoint want;
  } cases[] = {{0, 1, {1, 7}}, {0x100, 1, {1, 7}}, {1, 0, {3, 7}}};
  for (const auto& c : cases) {
    RubberProbe r;
    r.SetEllipse2p(fig.get(), &e, &axis, c.mode);
    DPoint p{3, 7};
    EXPECT_EQ(r.Fix(&p), c.result) << c.mode;
    EXPECT_NEAR(p.x, c.want.x, 1e-9) << c.mode;
    EXPECT_NEAR(p.y, c.want.y, 1e-9) << c.mode;
  }
}

TEST(RubberFix, RectangleCorner) {
  const DPoint o{0, 0};
  const struct {
    const char* what;
    int type;
    double angle, fx, fy;
    DPoint point, want;
  } cases[] = {
      {"both sizes fixed", 0x100 | 0x110000, 0, 10, 5, {3, 7}, {3, 7}},
      {"width fixed", 0x100 | 0x110000, 0, 10, 0, {3, 7}, {10, 7}},
      {"height fixed, negative", 0x100 | 0x110000, 0, 0, -4, {3, 7}, {3, -4}},
      {"width fixed, middle", 0x100 | 0x120000, 90, 10, 0, {3, 7}, {3, 5}},
      {"ratio, height grows", 0x110000, 0, 2, 1, {10, 2}, {10, 5}},
      {"ratio, width grows", 0x110000, 0, 2, 1, {2, 10}, {20, 10}},
      {"ratio about the centre", 0x220001, 0, 2, 1, {10, 2}, {10, 5}},
      {"no ratio", 0x110000, 0, 0, 1, {10, 2}, {10, 2}},
  };
  for (const auto& c : cases) {
    DPoint p = c.point;
    CRoRubber::FixRectPoint(&p, c.type, &o, c.angle, c.fx, c.fy);
    EXPECT_NEAR(p.x, c.want.x, 1e-9) << c.what;
    EXPECT_NEAR(p.y, c.want.y, 1e-9) << c.what;
  }
}

// Semi-automatic rectangle extents: the free extents are rounded to the step
// (search distance 25: step 10) and their scales run along the rectangle's
// frame where the base kind, the middle bits and the fixed sizes put them,
// their labels on the side away from the base (+1 right of the scale's
// direction, -1 left); an extent without a step gets a point entry.
TEST(RubberFix, RoundedRectangleExtentsAndTheirScales) {
  struct Line {
    DPoint a, b;
  };
  const struct {
    const char* what;
    bool arc;
    int type;
    double fx, fy, radius;
    DPoint cursor, corner;
    bool widthScale, heightScale;
    Line width, height;
    DPoint sides;
  } cases[] = {
      {"corner base", false, 0x8000, 0, 0, 0, {23, 17}, {20, 20}, true, true,
       {{0, 20}, {20, 20}}, {{20, 0}, {20, 20}}, {-1, 1}},
      {"free base, width base in the middle", false, 0x8002 | 0x120000, 0, 0, 0, {23, 17}, {20, 20}, true, true,
       {{0, 0}, {20, 0}}, {{20, 0}, {20, 20}}, {-1, 1}},
      {"free base, height base in the middle", false, 0x8002 | 0x210000, 0, 0, 0, {23, 17}, {20, 20}, true, true,
       {{0, 20}, {20, 20}}, {{0, 0}, {0, 20}}, {-1, 1}},
      {"centre base", false, 0x8001, 0, 0, 0, {23, 17}, {20, 20}, true, true,
       {{0, 0}, {20, 0}}, {{0, 0}, {0, 20}}, {-1, 1}},
      {"corner below left", false, 0x8000, 0, 0, 0, {-23, -17}, {-20, -20}, true, true,
       {{0, -20}, {-20, -20}}, {{-20, 0}, {-20, -20}}, {-1, 1}},
      {"corner below right", false, 0x8000, 0, 0, 0, {23, -17}, {20, -20}, true, true,
       {{0, -20}, {20, -20}}, {{20, 0}, {20, -20}}, {1, -1}},
      {"rounded corners, height given", true, 0x8000, 0, 15, 2, {23, 17}, {20, 17}, true, false,
       {{0, 0}, {20, 0}}, {}, {-1, 1}},
  };
  const DPoint base{0, 0};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CRoRubber r;
    if (c.arc)
      r.SetRectArc(nullptr, &base, 0, c.fx, c.fy, c.radius, c.type);
    else
      r.SetRect(nullptr, &base, 0, c.fx, c.fy, c.type);
    r.SetSchDist(25);
    DPoint p = c.cursor;
    EXPECT_EQ(r.Fix(&p), 1);
    EXPECT_NEAR(p.x, c.corner.x, 1e-9);
    EXPECT_NEAR(p.y, c.corner.y, 1e-9);
    EXPECT_EQ(r.GetFixInfo(nullptr) & 0x102ul, 0x102ul);
    const bool want[2] = {c.widthScale, c.heightScale};
    const Line lines[2] = {c.width, c.height};
    for (int k = 0; k < 2; ++k) {
      SCOPED_TRACE(k == 0 ? "width scale" : "height scale");
      const DtElement& e = r.GetDispEntry(8 + k);
      if (!want[k]) {
        EXPECT_EQ(e.kind, ROELEM_POINT);
        continue;
      }
      ASSERT_EQ(e.kind, ROELEM_LINE);
      const DtLine l = roElementBody<DtLine>(e);
      EXPECT_NEAR(l.start.x, lines[k].a.x, 1e-9);
      EXPECT_NEAR(l.start.y, lines[k].a.y, 1e-9);
      EXPECT_NEAR(l.end.x, lines[k].b.x, 1e-9);
      EXPECT_NEAR(l.end.y, lines[k].b.y, 1e-9);
    }
    const DtElement& sides = r.GetDispEntry(10);
    ASSERT_EQ(sides.kind, ROELEM_POINT);
    const DPoint side = roElementBody<DPoint>(sides);
    EXPECT_EQ(side.x, c.sides.x);
    EXPECT_EQ(side.y, c.sides.y);
  }
  // A corner radius as large as an extent rounds nothing: the point stays.
  CRoRubber r;
  r.SetRectArc(nullptr, &base, 0, 0, 0, 30, 0x8000);
  r.SetSchDist(25);
  DPoint p{23, 17};
  EXPECT_EQ(r.Fix(&p), 1);
  EXPECT_EQ(p.x, 23);
  EXPECT_EQ(p.y, 17);
  EXPECT_EQ(r.GetFixInfo(nullptr) & 0x102ul, 0ul);
}

}  // namespace rubber_setup_test
