// Tests kernel/figure/RoFigIntSegmap.cpp.
// Segment maps of elements over a 4 x 4 grid of the drawing area.
#include <gtest/gtest.h>

#include <cmath>

#include "base/roCalBase.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace fig_segmap_test {

struct Grid {
  CRoFig fig;
  CRoFigInt* fi = fig.GetFigInt();
  Grid() {
    const DRect area{0, 0, 400, 400};
    fi->SetArea(&area, 0);
  }
};

struct PointCase {
  DPoint p;
  WORD map;
};

TEST(FigSegmapTest, Points) {
  Grid g;
  const PointCase cases[] = {
      {{50, 50}, 0x0001}, {{350, 350}, 0x8000}, {{400, 200}, 0}, {{-1, 10}, 0}, {{150, 250}, 1u << (1 + 4 * 2)},
      // Far beyond the area, or no number: no cell.
      {{10, 4.6e29}, 0}, {{1e300, 10}, 0}, {{std::nan(""), 10}, 0}, {{10, std::nan("")}, 0},
  };
  for (const PointCase& c : cases) EXPECT_EQ(g.fi->GetSegmap(&c.p, -1), c.map) << c.p.x << "," << c.p.y;
}

struct RectCase {
  DRect r;
  WORD map;
};

TEST(FigSegmapTest, Rectangles) {
  Grid g;
  const RectCase cases[] = {
      {{10, 10, 210, 10}, 0x0007},
      {{10, 10, 500, 20}, 0},
      {{210, 10, 10, 10}, 0x0007},
      {{0, 0, 400, 400}, 0xFFFF},
      // Lying on the maximum edge: no cell of the edge's column or row.
      {{400, 10, 400, 20}, 0},
      {{10, 400, 150, 400}, 0},
      {{400, 400, 400, 400}, 0},
  };
  for (const RectCase& c : cases) EXPECT_EQ(g.fi->GetSegmap(&c.r, -1), c.map);
}

TEST(FigSegmapTest, SegmentsArcsAndPolylines) {
  Grid g;
  const DtLine diag{{10, 10}, {390, 390}};
  const WORD m = g.fi->GetSegmap(&diag, -1);
  EXPECT_EQ(m & 0x8421, 0x8421);
  EXPECT_EQ(m & 0x1000, 0);  // the far corner cell is not crossed
  const DtLine out{{10, 10}, {410, 10}};
  EXPECT_EQ(g.fi->GetSegmap(&out, -1), 0);

  DtArc circle{};
  circle.center = {50, 50};
  circle.radius = 20;
  circle.start = 0;
  circle.end = 360;
  circle.flags = DTARC_FULL;
  EXPECT_EQ(g.fi->GetSegmap(&circle, -1), 0x0001);
  circle.center = {100, 100};
  EXPECT_EQ(g.fi->GetSegmap(&circle, -1), 0x0033);

  DtPolyLine empty{};
  EXPECT_EQ(g.fi->GetSegmap(&empty, -1), 0);
  DPoint lone[1] = {{50, 50}};
  const DtPolyLine single{1, lone, 0};
  EXPECT_EQ(g.fi->GetSegmap(&single, -1), 0) << "one point has no segments";
  DPoint pts[3] = {{10, 10}, {150, 10}, {150, 150}};
  DtPolyLine pl{};
  pl.count = 3;
  pl.points = pts;
  EXPECT_EQ(g.fi->GetSegmap(&pl, -1), 0x0023);
}

TEST(FigSegmapTest, EllipsesInsideOneCellAndOnUnequalLayers) {
  Grid g;
  DtEllipse e{};
  e.center = {250, 50};
  e.radius1 = 20;
  e.radius2 = 10;
  e.start = 0;
  e.end = 360;
  e.flags = DTARC_FULL;
  EXPECT_EQ(g.fi->GetSegmap(&e, -1), 1u << 2);

  CRoLayerCtrl* lc = g.fig.GetLayerCtrl();
  ASSERT_NE(lc, nullptr);
  CRoLayer layer;
  layer.SetName("three");
  ASSERT_GE(lc->Add(layer, 3), 0);
  CRoLayer* l3 = lc->GetLayer(3);
  ASSERT_NE(l3, nullptr);
  l3->SetScale(2, 1, 2, 1);
  const DPoint p{150, 50};
  EXPECT_EQ(g.fi->GetSegmap(&p, 3), 1u << (3 + 4 * 1));  // mapped as (300, 100)
  l3->SetScaleXY(TRUE);
  l3->SetScale(2, 1, 1, 1);
  EXPECT_EQ(g.fi->GetSegmap(&e, 3), 0);
  DtbRecChar chr{};
  EXPECT_EQ(g.fi->GetSegmap(&chr, "x", 3), 0);
}

struct EllipseCase {
  const char* what;
  DtEllipse e;
  double errorDistance;
  WORD map;
};

// Elliptic arcs mark the cells on both sides of each grid line they cross, in
// every band that holds the crossing (a band reaching the error distance past
// its lines); an arc that crosses no line marks the cells of its ends.
TEST(FigSegmapTest, EllipsesMarkTheCellsBesideTheirGridLineCrossings) {
  Grid g;
  const EllipseCase cases[] = {
      {"around the first inner corner", {{100, 100}, 30, 20, 0, 0, 360, DTARC_FULL}, 1e-6, 0x0033},
      {"turned, around the middle", {{200, 200}, 40, 10, 90, 0, 360, DTARC_FULL}, 1e-6, 0x0660},
      {"upper half on a row line", {{200, 300}, 50, 50, 0, 0, 180, 0}, 1e-6, 0x6600},
      {"lower half on a row line", {{200, 300}, 50, 50, 0, 180, 360, 0}, 1e-6, 0x6600},
      {"a quarter within one cell", {{250, 250}, 30, 20, 0, 0, 90, 0}, 1e-6, 1u << (2 + 4 * 2)},
      {"second radius the longer", {{50, 110}, 10, 30, 0, 0, 360, DTARC_FULL}, 1e-6, 0x0011},
      // Crossings 0.25 past the row and column lines of the middle cells, within
      // the error distance of 0.5: the outer cells beside them are marked too.
      {"within the error distance of the lines", {{200, 200}, 99.75, 99.75, 0, 0, 360, DTARC_FULL}, 0.5, 0x6FF6},
  };
  for (const EllipseCase& c : cases) {
    CRoErrorDist guard(c.errorDistance);
    EXPECT_EQ(g.fi->GetSegmap(&c.e, -1), c.map) << c.what;
  }
}

}  // namespace fig_segmap_test
