// Tests kernel/database/RoArrangeParam.cpp, kernel/figure/RoArrangeParamInit.cpp.
// Placement transform: equality, validity, point mapping and set-up from a
// record store and a layer scale.
#include <gtest/gtest.h>

#include <cmath>

#include "database/RoArrangeParam.h"
#include "database/RoDtb.h"

namespace arrange_param_test {

CRoArrangeParam Placed(DPoint pos, DPoint base, double angle, DPoint zoom) {
  CRoArrangeParam p;
  p.Pos = pos;
  p.Base = base;
  p.Angle = angle;
  p.Zoom = zoom;
  return p;
}

TEST(ArrangeParam, DefaultPlacesNothing) {
  const CRoArrangeParam p;
  EXPECT_EQ(p.LayNo, 0xFFFF);
  EXPECT_EQ(p.Unit, 1.0);
  EXPECT_EQ(p.PenNo, -1);
  EXPECT_EQ(p.ColorNo, -1);
  EXPECT_EQ(p.IsValid(), 0);
  EXPECT_EQ(p.IsTranslate(), 0);
  const DPoint scale{2, 3};
  for (int inverse = 0; inverse < 2; ++inverse) {
    DPoint q{3.5, -7.25};
    p.Translate(&q, nullptr, inverse);
    EXPECT_EQ(q.x, 3.5);
    EXPECT_EQ(q.y, -7.25);
  }
  // A layer scale zooms about the offset, which is the origin here.
  DPoint q{1, 1};
  p.Translate(&q, &scale, 0);
  EXPECT_DOUBLE_EQ(q.x, 2);
  EXPECT_DOUBLE_EQ(q.y, 3);
}

TEST(ArrangeParam, Equality) {
  struct Case {
    const char* what;
    CRoArrangeParam a, b;
    int equal;
  };
  CRoArrangeParam level = Placed({1, 1}, {0, 0}, 0, {1, 1});
  level.Level = 3;
  level.ChildOnly = 1;
  CRoArrangeParam unitPlain = Placed({1, 1}, {0, 0}, 0, {1, 1});
  unitPlain.Unit = 2;
  CRoArrangeParam unitA = unitPlain;
  unitA.Cond = SMBCOND_UNIT;
  CRoArrangeParam unitB = unitA;
  unitB.Unit = 3;
  CRoArrangeParam pen = CRoArrangeParam();
  pen.PenNo = 2;
  CRoArrangeParam layer = CRoArrangeParam();
  layer.LayNo = 4;
  const Case cases[] = {
      {"same offset", Placed({5, 5}, {1, 2}, 0, {1, 1}), Placed({4, 3}, {0, 0}, 0, {1, 1}), 1},
      {"other offset", Placed({5, 5}, {1, 2}, 0, {1, 1}), Placed({5, 5}, {0, 0}, 0, {1, 1}), 0},
      {"level and child flag", level, Placed({1, 1}, {0, 0}, 0, {1, 1}), 1},
      {"unit without the unit bit", unitPlain, Placed({1, 1}, {0, 0}, 0, {1, 1}), 1},
      {"unit with the unit bit", unitA, unitB, 0},
      {"0 and 360 degrees", Placed({0, 0}, {0, 0}, 0, {1, 1}), Placed({0, 0}, {0, 0}, 360, {1, 1}), 1},
      {"-180 and 180 degrees", Placed({0, 0}, {0, 0}, -180, {1, 1}), Placed({0, 0}, {0, 0}, 180, {1, 1}), 1},
      {"0 and 180 degrees", Placed({0, 0}, {0, 0}, 0, {1, 1}), Placed({0, 0}, {0, 0}, 180, {1, 1}), 0},
      {"zoom", Placed({0, 0}, {0, 0}, 0, {1, 2}), CRoArrangeParam(), 0},
      {"pen", pen, CRoArrangeParam(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.what;
    EXPECT_EQ(c.a != c.b, 1 - c.equal) << c.what;
  }
  CRoArrangeParam unitOnly;  // unit alone never places anything
  unitOnly.Unit = 5;
  EXPECT_EQ(unitOnly.IsValid(), 0);
  EXPECT_EQ(layer.IsValid(), 1);
}

TEST(ArrangeParam, IsTranslate) {
  CRoArrangeParam layer = CRoArrangeParam();
  layer.LayNo = 2;
  layer.PenNo = 1;
  layer.Cond = SMBCOND_CHARZOOM;
  const struct {
    CRoArrangeParam p;
    int moves;
  } cases[] = {
      {Placed({0, 0}, {0, 0}, 0, {1, 2}), 1},
      {Placed({0, 0}, {0, 0}, 90, {1, 1}), 1},
      {Placed({3, 4}, {3, 4}, 0, {1, 1}), 0},
      {Placed({3, 4}, {0, 0}, 0, {1, 1}), 1},
      {layer, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.p.IsTranslate(), c.moves);
}

TEST(ArrangeParam, TranslateForwardAndBack) {
  // Zoom (2, 3), a quarter turn, offset (10, 20): (1, 1) -> (2, 3) -> (-3, 2) -> (7, 22).
  const CRoArrangeParam p = Placed({12, 21}, {2, 1}, 90, {2, 3});
  DPoint q{1, 1};
  p.Translate(&q, nullptr, 0);
  EXPECT_NEAR(q.x, 7, 1e-12);
  EXPECT_NEAR(q.y, 22, 1e-12);
  // A layer scale zooms about the offset.
  const DPoint scale{2, 0.5};
  DPoint s{1, 1};
  p.Translate(&s, &scale, 0);
  EXPECT_NEAR(s.x, 10 + 2 * -3, 1e-12);
  EXPECT_NEAR(s.y, 20 + 0.5 * 2, 1e-12);
  // Paper-sized placements ignore the layer scale.
  CRoArrangeParam paper = p;
  paper.Cond = SMBCOND_PAPERSIZE;
  DPoint t{1, 1};
  paper.Translate(&t, &scale, 0);
  EXPECT_NEAR(t.x, 7, 1e-12);

  const CRoArrangeParam cases[] = {p, Placed({-3, 8}, {1, 1}, 33.3, {-0.5, 4}), Placed({0, 0}, {5, 5}, -170, {7, 7})};
  const DPoint scales[] = {{1, 1}, {2, 0.25}, {-3, 5}};
  for (const CRoArrangeParam& c : cases) {
    for (const DPoint& sc : scales) {
      DPoint r{-4.5, 9.75};
      c.Translate(&r, &sc, 0);
      c.Translate(&r, &sc, 1);
      EXPECT_NEAR(r.x, -4.5, 1e-9);
      EXPECT_NEAR(r.y, 9.75, 1e-9);
    }
  }
}

TEST(ArrangeParam, InitFromStoreAndLayerScale) {
  CRoDtb dtb;
  CRoArrangeParam p;
  p.Unit = 7;
  p.Init(nullptr, &dtb, nullptr);  // a store at the default placement
  EXPECT_EQ(p.IsValid(), 0);
  EXPECT_EQ(p.Unit, 1.0);

  CRoArrangeParam own = Placed({4, 6}, {2, 2}, 30, {1, 1});
  own.Unit = 2.5;
  dtb.SetArrangeParam(&own);
  p.Init(nullptr, &dtb, nullptr);
  EXPECT_EQ(p == own, 1);
  EXPECT_EQ(p.Unit, 2.5);

  const DPoint scale{1, 2};
  p.Init(nullptr, &dtb, &scale);  // only y is divided
  EXPECT_EQ(p.Pos.x, 4);
  EXPECT_EQ(p.Pos.y, 3);
  EXPECT_EQ(p.Base.x, 2);
  EXPECT_EQ(p.Base.y, 1);
  own.Cond = SMBCOND_PAPERSIZE;
  dtb.SetArrangeParam(&own);
  p.Init(nullptr, &dtb, &scale);
  EXPECT_EQ(p.Pos.y, 6);
}

}  // namespace arrange_param_test
