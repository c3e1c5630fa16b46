// Tests kernel/entities/RoPictureGeom.cpp.
// Turning, zooming, mirroring and placing a picture; its corners, extent and
// point test in the unit modes, with and without a layer scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/roGeoRecord.h"
#include "database/RoArrangeParam.h"
#include "entities/RoPicture.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"

namespace picture_geom_test {

using picture_fixture::V;

// A detached picture at pos, w x h, turned, anchored.
void Place(CRoPicture& p, DPoint pos, double w, double h, double angle = 0, int hA = 0, int vA = 0, int layer = 0) {
  _PictureParam param;
  std::memcpy(&param, picture_fixture::InfoBlock(108, 110, 11, pos, w, h, angle, hA, vA).data(), sizeof param);
  param.LayNo = static_cast<uint32_t>(layer);
  p.SetParam(&param);
}

void ExpectPoint(DPoint got, DPoint want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
}

TEST(PictureTurn, AnglesEndBetween0And360) {
  struct Case {
    double from, by, want;
  } cases[] = {{20, 350, 10}, {20, -20, 0}, {20, -30, 350}, {0, -360, 360}, {0, 720, 0}, {10, 5e-7, 10}};
  for (const Case& c : cases) {
    CRoPicture p;
    Place(p, {3, 4}, 4, 2, c.from);
    const DPoint centre{1, 1};
    EXPECT_EQ(p.Rotate(&centre, c.by), 1);
    EXPECT_NEAR(V(p.GetInfo()->Angle), c.want, 1e-9) << c.from << " by " << c.by;
  }
  CRoPicture p;
  Place(p, {3, 4}, 4, 2);
  const DPoint centre{0, 0};
  p.Rotate(&centre, 5e-7);
  ExpectPoint(p.GetInfo()->Pos, {3, 4}, "a turn below the tolerance moves nothing");
  p.Rotate(&centre, 90);
  ExpectPoint(p.GetInfo()->Pos, {-4, 3}, "turned about the centre");
  EXPECT_EQ(p.Rotate(nullptr, 10), 0);
}

TEST(PictureZoom, SizesFollowTheFactorsWithoutTheirSigns) {
  CRoPicture p;
  Place(p, {3, 4}, 4, 2, 30, 1, 2);
  const DPoint origin{0, 0}, f{2, -1};
  EXPECT_EQ(p.Zoom(&origin, &f), 1);
  const _PictureInfo* i = p.GetInfo();
  ExpectPoint(i->Pos, {6, -4}, "position");
  EXPECT_EQ(V(i->Width), 8.0);
  EXPECT_EQ(V(i->Height), 2.0);
  EXPECT_EQ(V(i->Angle), 30.0);
  EXPECT_EQ(V(i->HAnchor), 1);
  EXPECT_EQ(V(i->VAnchor), 2);
  const DPoint half{0.5, 0.25};
  EXPECT_EQ(p.Scale(&half), 1);
  EXPECT_EQ(V(i->Width), 4.0);
  EXPECT_EQ(V(i->Height), 0.5);
  ExpectPoint(i->Pos, {6, -4}, "scaling keeps the position");
  EXPECT_EQ(p.Zoom(nullptr, &f), 0);
}

TEST(PictureMirror, TurnsTheOutlineOntoTheMirroredPlace) {
  struct Case {
    double angle;
    DtLine axis;
    int hA;
    double want;
    int wantHA;
  } cases[] = {
      {30, {{0, 0}, {10, 0}}, 0, 150, 2},
      {30, {{0, 0}, {0, 10}}, 2, 330, 0},
      {30, {{0, 0}, {0, 10}}, 1, 330, 1},
  };
  for (const Case& c : cases) {
    CRoPicture p;
    Place(p, {3, 4}, 4, 2, c.angle, c.hA);
    ASSERT_EQ(p.Mirror(&c.axis), 1);
    EXPECT_NEAR(V(p.GetInfo()->Angle), c.want, 1e-9);
    EXPECT_EQ(V(p.GetInfo()->HAnchor), c.wantHA);
  }
  // An axis pointing at -170 degrees: the same direction as 190.
  CRoPicture p;
  Place(p, {3, 4}, 4, 2, 350);
  const double t = -170 * 3.141592653589793 / 180;
  const DtLine axis{{0, 0}, {std::cos(t), std::sin(t)}};
  ASSERT_EQ(p.Mirror(&axis), 1);
  EXPECT_NEAR(std::fmod(V(p.GetInfo()->Angle) + 720, 360.0), 210, 1e-9) << "-150 turned once around";
  const DtLine point{{1, 1}, {1, 1}};
  EXPECT_EQ(p.Mirror(&point), 0);
  EXPECT_EQ(p.Mirror(nullptr), 0);
}

TEST(PictureArrange, ZoomsTurnsAndMovesLikeThePlacement) {
  ArrangeParam a;
  std::memset(&a, 0, sizeof a);
  a.Zoom = DPoint{1, 1};
  a.Pos = DPoint{10, 0};
  a.Base = DPoint{4, 0};
  CRoPicture p;
  Place(p, {1, 2}, 4, 2, 15);
  EXPECT_EQ(p.Arrange(&a), 1);
  ExpectPoint(p.GetInfo()->Pos, {7, 2}, "moved by Pos - Base");
  EXPECT_EQ(V(p.GetInfo()->Angle), 15.0);
  a.Angle = 90;
  a.Zoom = DPoint{2, 2};
  a.Pos = a.Base = DPoint{0, 0};
  Place(p, {1, 0}, 4, 2, 0);
  p.Arrange(&a);
  ExpectPoint(p.GetInfo()->Pos, {0, 2}, "zoomed, then turned about the origin");
  EXPECT_EQ(V(p.GetInfo()->Width), 8.0);
  EXPECT_EQ(V(p.GetInfo()->Angle), 90.0);
}

TEST(PictureOutline, CornersAndExtent) {
  CRoPicture p;
  Place(p, {0, 0}, 4, 2, 0, 1, 1);
  DRect r{};
  ASSERT_EQ(p.GetArea(&r, 2), 1);
  EXPECT_EQ(r.minX, -2.0);
  EXPECT_EQ(r.minY, -1.0);
  EXPECT_EQ(r.maxX, 2.0);
  EXPECT_EQ(r.maxY, 1.0);

  Place(p, {5, 7}, 4, 2, 90);
  DPoint c[4];
  ASSERT_EQ(CRoPicture::GetEdgePoint(p.GetInfo(), c, nullptr, 2), 1);
  ExpectPoint(c[0], {5, 7}, "lower left");
  ExpectPoint(c[1], {5, 11}, "lower right");
  ExpectPoint(c[2], {3, 11}, "upper right");
  ExpectPoint(c[3], {3, 7}, "upper left");
  // The member needs an image handle.
  DPoint untouched[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
  EXPECT_EQ(p.GetEdgePoint(untouched, nullptr, 2), 0);
  ExpectPoint(untouched[0], {9, 9}, "nothing written");
}

TEST(PictureOutline, LayerScaleInTheUnitModes) {
  CRoLayerCtrl layers;
  CRoLayer scaled;
  scaled.SetName("Scaled");
  scaled.SetScaleXY(TRUE);
  ASSERT_EQ(scaled.SetScale(2, 1, 4, 1), 1);
  ASSERT_GE(layers.Add(scaled, 5), 0);
  ASSERT_EQ(layers.GetScale(5).y, 4.0);
  CRoPicture p;
  Place(p, {1, 1}, 8, 8, 0, 0, 0, 5);
  struct Case {
    int mode;
    DPoint lowLeft;
    double w, h;
  } cases[] = {{0, {1, 1}, 4, 2}, {1, {2, 4}, 8, 8}, {3, {2, 4}, 4, 4}, {2, {1, 1}, 8, 8}};
  for (const Case& c : cases) {
    DPoint k[4];
    ASSERT_EQ(CRoPicture::GetEdgePoint(p.GetInfo(), k, &layers, c.mode), 1);
    ExpectPoint(k[0], c.lowLeft, "lower left");
    EXPECT_NEAR(k[1].x - k[0].x, c.w, 1e-12) << c.mode;
    EXPECT_NEAR(k[3].y - k[0].y, c.h, 1e-12) << c.mode;
  }
  // Without a layer of that number there is no scale.
  Place(p, {1, 1}, 8, 8, 0, 0, 0, 6);
  DPoint k[4];
  CRoPicture::GetEdgePoint(p.GetInfo(), k, &layers, 3);
  ExpectPoint(k[2], {9, 9}, "unscaled");
}

TEST(PicturePoint, OutlineCountsAndTinyAnglesDoNot) {
  CRoPicture p;
  Place(p, {0, 0}, 4, 2, 0, 1, 1);
  struct Case {
    DPoint q;
    int in;
  } cases[] = {{{0, 0}, 1}, {{2, 1}, 1}, {{-2, -1}, 1}, {{2.001, 0}, 0}, {{0, -1.001}, 0}};
  for (const Case& c : cases) EXPECT_EQ(p.PtInArea(&c.q, 2), c.in) << c.q.x << "," << c.q.y;
  Place(p, {0, 0}, 4, 2, 5e-6);
  const DPoint corner{4, 2};
  EXPECT_EQ(p.PtInArea(&corner, 2), 1) << "below 1e-5 the point test does not turn";
  DPoint k[4];
  CRoPicture::GetEdgePoint(p.GetInfo(), k, nullptr, 2);
  EXPECT_NE(k[2].x, 4.0) << "above 1e-6 the corners turn";
  Place(p, {0, 0}, 4, 2, 90);
  const DPoint up{-1, 3}, right{3, 1};
  EXPECT_EQ(p.PtInArea(&up, 2), 1);
  EXPECT_EQ(p.PtInArea(&right, 2), 0);
}

TEST(PicturePoint, LayerScaleOfThePointTest) {
  CRoLayerCtrl layers;
  CRoLayer scaled;
  scaled.SetName("Scaled");
  scaled.SetScaleXY(TRUE);
  scaled.SetScale(2, 1, 4, 1);
  ASSERT_GE(layers.Add(scaled, 5), 0);
  CRoPicture p;
  Place(p, {1, 1}, 8, 8, 0, 0, 0, 5);
  p.SetLayerCtrl(&layers);
  const DPoint inSmall{4.5, 2.5}, outSmall{5.5, 2.5}, atScaled{9.5, 11.5};
  EXPECT_EQ(p.PtInArea(&inSmall, 0), 1);
  EXPECT_EQ(p.PtInArea(&outSmall, 0), 0) << "mode 0: w / sx";
  EXPECT_EQ(p.PtInArea(&atScaled, 1), 1) << "mode 1: scaled position, stored size";
  EXPECT_EQ(p.PtInArea(&atScaled, 3), 0) << "mode 3 as stored";
}

}  // namespace picture_geom_test
