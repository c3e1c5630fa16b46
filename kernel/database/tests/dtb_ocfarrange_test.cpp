// Tests kernel/database/RoOcfArrange.cpp.
// The placement stack of nested placed parts: when the general mapping is
// needed, and points, angles and ellipses mapped through the stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/roCalBase.h"
#include "database/RoOcfArrange.h"

namespace {

ArrangeExAttrView Part(double angle, double zx, double zy, DPoint origin = {0, 0}) {
  return ArrangeExAttrView{0, origin, angle, zx, zy, 1.0};
}

struct UseGeneral {
  explicit UseGeneral(int v) : saved(CRoOcfArrange::s_nUseOcfArrange) { CRoOcfArrange::s_nUseOcfArrange = v; }
  ~UseGeneral() { CRoOcfArrange::s_nUseOcfArrange = saved; }
  int saved;
};

TEST(OcfArrange, GeneralMappingOnlyForZoomOutsideRotation) {
  const struct {
    const char* name;
    ArrangeExAttrView outer, inner;
    int slant;
  } cases[] = {
      {"rotation inside a non-uniform zoom", Part(0, 2, 1), Part(30, 1, 1), 1},
      {"zoom inside a rotation", Part(30, 1, 1), Part(0, 2, 1), 0},
      {"uniform zoom outside a rotation", Part(0, 2, 2), Part(30, 1, 1), 0},
      {"one level zoomed and rotated", Part(0, 1, 1), Part(90, 1, 2), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoOcfArrange arr;
    arr.Init(nullptr, nullptr, 1);
    arr.AddTransform(nullptr, -1, &c.outer, "outer");
    arr.AddTransform(nullptr, -1, &c.inner, "inner");
    EXPECT_EQ(arr.IsSlant(), c.slant);
    EXPECT_EQ(arr.GetLevelCount(), 3);
  }
}

// Entering a part: the layer the level takes and whether the part's origin
// takes the layer scale (of the level's layer, or of the placement's own
// layer for a record without one inside a nested part).
TEST(OcfArrange, TheOriginTakesTheScaleOfTheLayer) {
  const DPoint layerScale{2, 3}, placementScale{5, 7};
  const struct {
    const char* name;
    int recordLayer;
    uint32_t placementFlags, exFlags;
    int placementLayer, refLevel, symbol;
    bool layerTable;
    DPoint origin;
    int layer;
  } cases[] = {
      {"the record's layer", 4, 0, 0, 0xFFFF, 1, 0, true, {20, 30}, 4},
      {"the part keeps its layer's units", 4, 0, 0x4000, 0xFFFF, 1, 0, true, {10, 10}, 4},
      {"the placement's layer", 4, 0x4000, 0, 6, 1, 0, true, {10, 10}, 6},
      {"the placement's layer for a symbol", 4, 0x4000, 0, 6, 1, 1, true, {20, 30}, 6},
      {"the part's own layer flag for a symbol", 4, 0, 0x4000, 0xFFFF, 1, 1, true, {20, 30}, 4},
      {"no layer, nested", 0xFFFF, 0, 0, 6, 2, 0, true, {50, 70}, 0xFFFF},
      {"no layer, not nested", 0xFFFF, 0, 0, 6, 1, 0, true, {10, 10}, 0xFFFF},
      {"no layer table", 4, 0, 0, 6, 2, 0, false, {10, 10}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CRoArrangeParam ref;
    ref.Level = uint8_t(c.refLevel);
    CRoArrangeParam placement;
    placement.Cond = c.placementFlags;
    placement.LayNo = uint16_t(c.placementLayer);
    CRoOcfArrange arr;
    arr.SetRefArrange(&ref, nullptr);
    arr.Init(nullptr, nullptr, 1);
    ArrangeExAttrView part = Part(0, 1, 1, {10, 10});
    part.flags = c.exFlags;
    ASSERT_EQ(arr.AddTransform(&placement, c.recordLayer, &part, "part", c.layerTable ? &layerScale : nullptr,
                               c.layerTable ? &placementScale : nullptr, c.symbol),
              1);
    const ArrangeParam* level = arr.GetLevel(arr.GetLevelCount() - 1);
    ASSERT_NE(level, nullptr);
    EXPECT_DOUBLE_EQ(level->Pos.x, c.origin.x);
    EXPECT_DOUBLE_EQ(level->Pos.y, c.origin.y);
    EXPECT_EQ(int{level->LayNo}, c.layer);
  }
}

TEST(OcfArrange, PointsAndAnglesThroughTheStack) {
  CRoOcfArrange arr;
  arr.Init(nullptr, nullptr, 1);
  const ArrangeExAttrView outer = Part(0, 2, 1, {100, 0});
  const ArrangeExAttrView inner = Part(90, 1, 1, {0, 10});
  arr.AddTransform(nullptr, -1, &outer, nullptr);
  arr.AddTransform(nullptr, -1, &inner, nullptr);
  ASSERT_EQ(arr.IsSlant(), 1);
  // (1, 0) -> rotated 90 -> (0, 1) + (0, 10) = (0, 11) -> zoom (2, 1) -> (0, 11) + (100, 0).
  DPoint p[2] = {{1, 0}, {0, 0}};
  ASSERT_EQ(arr.Translate(2, p), 1);
  EXPECT_NEAR(p[0].x, 100, 1e-9);
  EXPECT_NEAR(p[0].y, 11, 1e-9);
  EXPECT_NEAR(p[1].x, 100, 1e-9);
  EXPECT_NEAR(p[1].y, 10, 1e-9);
  // 45 degrees -> after the inner rotation 135 -> zoomed (2, 1): direction (-2, 1).
  double a = 45;
  ASSERT_EQ(arr.TranslateAngle(a), 1);
  EXPECT_NEAR(a, std::atan2(1.0, -2.0) * 180 / M_PI, 1e-9);

  EXPECT_EQ(arr.RemoveTransform(nullptr), 2);
  EXPECT_EQ(arr.IsSlant(), 0);
  DPoint q{1, 2};
  EXPECT_EQ(arr.Translate(1, &q), 0);
  EXPECT_EQ(q.x, 1);
  EXPECT_EQ(q.y, 2);
  EXPECT_EQ(arr.RemoveTransform(nullptr), 1);
  EXPECT_EQ(arr.RemoveTransform(nullptr), 1);  // the base level stays
}

TEST(OcfArrange, ForcedGeneralMappingTurnsAngles) {
  CRoOcfArrange arr;
  arr.Init(nullptr, nullptr, 1);
  const ArrangeExAttrView part = Part(90, 1, 2);
  arr.AddTransform(nullptr, -1, &part, nullptr);
  double a = 0;
  EXPECT_EQ(arr.TranslateAngle(a), 0);
  EXPECT_EQ(a, 0);
  UseGeneral forced(2);
  arr.SetLayerTransform(nullptr, 0);  // recomputes the flags
  ASSERT_EQ(arr.IsSlant(), 1);
  ASSERT_EQ(arr.TranslateAngle(a), 1);
  EXPECT_NEAR(a, 90, 1e-9);
}

TEST(OcfArrange, EllipsesThroughANonUniformZoom) {
  CRoErrorDist tol(1e-6);
  UseGeneral forced(2);
  CRoOcfArrange arr;
  arr.Init(nullptr, nullptr, 1);
  const ArrangeExAttrView zoom = Part(0, 2, 1);
  arr.AddTransform(nullptr, -1, &zoom, nullptr);
  // A circle of radius 1 rotated by 45 degrees becomes an ellipse with radii 2 and 1.
  DtEllipse e{{1, 1}, 1, 1, 45, 0, 360, 0};
  ASSERT_EQ(arr.Translate(&e), 1);
  EXPECT_NEAR(e.center.x, 2, 1e-9);
  EXPECT_NEAR(e.center.y, 1, 1e-9);
  EXPECT_NEAR(std::max(e.radius1, e.radius2), 2, 1e-9);
  EXPECT_NEAR(std::min(e.radius1, e.radius2), 1, 1e-9);
  EXPECT_NEAR(e.end - e.start, 360, 1e-9);
  // A mirroring zoom flips the direction; a quarter arc keeps a quarter of the turn.
  CRoOcfArrange mirror;
  mirror.Init(nullptr, nullptr, 1);
  const ArrangeExAttrView flip = Part(0, -1, 1);
  mirror.AddTransform(nullptr, -1, &flip, nullptr);
  DtEllipse arc{{0, 0}, 2, 1, 30, 0, 90, 0};
  ASSERT_EQ(mirror.Translate(&arc), 1);
  EXPECT_EQ(arc.flags & 1, 1);
  EXPECT_NEAR(arc.radius1, 2, 1e-9);
  EXPECT_NEAR(arc.radius2, 1, 1e-9);
  // A radius zoomed below the error distance leaves the ellipse as it was.
  CRoOcfArrange tiny;
  tiny.Init(nullptr, nullptr, 1);
  const ArrangeExAttrView flat = Part(0, 1, 1e-9);
  tiny.AddTransform(nullptr, -1, &flat, nullptr);
  DtEllipse before{{0, 0}, 1, 1, 0, 0, 360, 0};
  DtEllipse same = before;
  EXPECT_EQ(tiny.Translate(&same), 0);
  EXPECT_EQ(std::memcmp(&same, &before, sizeof same), 0);
}

TEST(OcfArrange, HatchingOffsetAndReferenceStop) {
  UseGeneral forced(2);
  CRoOcfArrange arr;
  ArrangeParam ref = CRoArrangeParam();
  arr.SetRefArrange(&ref, nullptr);
  arr.Init(nullptr, nullptr, 1);
  const DPoint scale{2, 2}, base{1, 0};
  arr.InitOcfHatching(&scale, &base, 0, 90);
  const DPoint at{2, 0};
  arr.PutOcfHatching(&at);  // (1, 0) about (1, 0) by 90 -> (0, 1) + base
  DPoint p{1, 0};
  ASSERT_EQ(arr.Translate(1, &p), 1);
  EXPECT_NEAR(p.x, 3, 1e-9);  // 2 * 1 + 1
  EXPECT_NEAR(p.y, 1, 1e-9);
  arr.InitOcfHatching(nullptr, nullptr, 0, 0);
  ref.Cond |= CRoOcfArrange::FLAG_STOP;
  DPoint q{5, 5};
  EXPECT_EQ(arr.Translate(1, &q), 1);
  EXPECT_EQ(q.x, 5);
}

}  // namespace
