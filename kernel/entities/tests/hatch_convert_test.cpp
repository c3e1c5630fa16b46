// Tests kernel/entities/RoHatchingConvert.cpp and the flattening helpers of
// kernel/figure/RoConverter.cpp: filled closed elements becoming hatchings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"
#include "database/RoDtbRecordObj.h"
#include "entities/RoHatchInfo.h"
#include "entities/RoHatching.h"
#include "entities/tests/hatch_fixture.h"
#include "figure/RoConverter.h"

namespace hatch_convert_test {

using hatch_fixture::V;

enum Shape { kLine, kArc, kArcOpen, kEllipse, kPoly, kPolyOpen };

CRoDtbRecord Element(Shape shape, uint16_t fill, int layer = 7) {
  CRoDtbRecord r;
  switch (shape) {
    case kLine: {
      const DtLine l{{0, 0}, {10, 0}};
      r.SetDtLine(&l);
      break;
    }
    case kArc:
    case kArcOpen: {
      const DtArc a{{0, 0}, 5, 0, 360, static_cast<uint16_t>(DTARC_FULL | (shape == kArc ? DTARC_AREA : 0))};
      r.SetDtArc(&a);
      break;
    }
    case kEllipse: {
      const DtEllipse e{{0, 0}, 6, 3, 30, 0, 360, static_cast<uint16_t>(DTARC_FULL | DTARC_AREA)};
      r.SetDtEllipse(&e);
      break;
    }
    case kPoly:
    case kPolyOpen: {
      DPoint pts[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
      const DtPolyLine p{4, pts, static_cast<uint16_t>(DTPOLY_CLOSED | (shape == kPoly ? DTPOLY_AREA : 0))};
      r.SetDtPolyLine(&p);
      break;
    }
  }
  const LinAttr la{2, 9, 3, 0, 0, fill};
  r.SetLineAttr(&la);
  r.SetLayNo(layer);
  return r;
}

struct Case {
  const char* what;
  Shape shape;
  uint16_t fill;
  unsigned flags;
  int result;
  uint32_t kind;  // parameters when set up
  int colour;
  int fillType;
};

TEST(HatchConvert, FillElem2HatchingCases) {
  const Case cases[] = {
      {"flags without bit 0 turn nothing", kArc, 0x3005, 0x10, 0, 0, 0, 0},
      {"a line bounds no area", kLine, 0x3005, 0x1, 0, 0, 0, 0},
      {"an arc without its closed-area bit", kArcOpen, 0x3005, 0x1, 0, 0, 0, 0},
      {"a closed polyline without the area bit", kPolyOpen, 0x3005, 0x1, 0, 0, 0, 0},
      {"a filled circle keeps colour and style", kArc, 0x3005, 0x1, 1, 0, 5, 3},
      {"fill colour 0 takes the line colour", kArc, 0x0000, 0x1, 1, 0, 9, 0},
      {"bit 1 refuses an element without fill style", kPoly, 0x0005, 0x3, 0, 0, 0, 0},
      {"bit 1 takes one with a fill style", kPoly, 0x2005, 0x3, 1, 0, 5, 2},
      {"bit 4 turns a fill style into lines", kEllipse, 0x4005, 0x11, 1, 1, 0, 0},
      {"bit 4 leaves a solid fill a fill", kEllipse, 0x0005, 0x11, 1, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CRoHatching h;
    const CRoDtbRecord rec = Element(c.shape, c.fill);
    ASSERT_EQ(CRoConverter::FillElem2Hatching(rec, &h, c.flags), c.result);
    if (c.result == 0) continue;
    EXPECT_EQ(h.GetLoopCount(-1), 1);
    _HatchParam p;
    ASSERT_EQ(h.GetParam(&p), 1);
    EXPECT_EQ(V(p.Kind), c.kind);
    EXPECT_EQ(V(p.LayNo), 7u);
    if (c.kind == 0) {
      EXPECT_EQ(V(p.Fill.Attr.Pen), 2);
      EXPECT_EQ(V(p.Fill.Attr.ColorNo), c.colour);
      EXPECT_EQ(V(p.Fill.Attr.LineStyle), 0);
      EXPECT_EQ(V(p.Fill.FillType), c.fillType);
    } else {
      EXPECT_EQ(V(p.Line.Attr.ColorNo), 5);
      EXPECT_EQ(V(p.Line.AngleCount), 1);
      EXPECT_DOUBLE_EQ(V(p.Line.Angle[0]), 45);
    }
    _HatchAttr outline{};
    unsigned loopFlags = 0;
    ASSERT_EQ(h.GetLoopAttr(0, &outline, &loopFlags), 1);
    EXPECT_EQ(V(outline.Pen), 2);
    EXPECT_EQ(V(outline.ColorNo), 9);
    EXPECT_EQ(V(outline.LineStyle), 3);
  }
}

TEST(HatchConvert, FillElem2HatchingReplacesLoopsAndRefusesNoHatching) {
  const CRoDtbRecord square = Element(kPoly, 0x1004);
  EXPECT_EQ(CRoConverter::FillElem2Hatching(square, nullptr, 0x1), 0);
  CRoHatching h;
  ASSERT_EQ(CRoConverter::FillElem2Hatching(Element(kArc, 0x1004), &h, 0x1), 1);
  ASSERT_EQ(CRoConverter::FillElem2Hatching(square, &h, 0x1), 1);
  EXPECT_EQ(h.GetLoopCount(-1), 1);  // the circle's loop is gone
  DRect ext{};
  ASSERT_EQ(h.GetLoopArea(-1, &ext), 1);
  EXPECT_DOUBLE_EQ(ext.minX, 0);
  EXPECT_DOUBLE_EQ(ext.maxX, 10);
}

}  // namespace hatch_convert_test
