// Tests kernel/dimension/RoConverterTip.cpp: the shapes of line tips as
// plain elements (CRoConverter::ExpandElemTip).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/roGeoRecord.h"
#include "base/roLinAttr.h"
#include "database/RoDtbRecordObj.h"
#include "elements/RoElemArray.h"
#include "figure/RoConverter.h"
#include "figure/RoFig.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoTip.h"

namespace dim_elemtip_test {

struct Sheet {
  CRoFig fig;
  CRoDtbRecord Bound(CRoDtbRecord r, int startTip, int endTip, int layer = 0) {
    LinAttr la{1, 1, 0, static_cast<uint8_t>(startTip), static_cast<uint8_t>(endTip), 0};
    r.SetLineAttr(&la);
    r.SetLayNo(layer);
    r.SetFig(&fig);
    return r;
  }
  CRoDtbRecord Line(DPoint a, DPoint b, int startTip, int endTip, int layer = 0) {
    CRoDtbRecord r;
    const DtLine l{a, b};
    r.SetDtLine(&l);
    return Bound(r, startTip, endTip, layer);
  }
};

// The extent of a chain's elements' defining points.
DRect Extent(const CRoElemArray& chain) {
  DRect box{1e300, 1e300, -1e300, -1e300};
  auto add = [&](DPoint p) {
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  };
  for (int i = 0; i < chain.GetCount(); ++i) {
    DtElem e;
    switch (chain.GetElem(i, &e)) {
      case ROELEM_LINE:
        add(e.line.start);
        add(e.line.end);
        break;
      case ROELEM_ARC: add(e.arc.center); break;
      case ROELEM_ELLIPSE: add(e.ellipse.center); break;
      case ROELEM_POLYLINE:
        for (int k = 0; k < e.polyline.count; ++k) add(e.polyline.points[k]);
        break;
      default: break;
    }
  }
  return box;
}

TEST(ExpandElemTip, EndsWithoutTips) {
  Sheet s;
  CRoElemArray out;
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({0, 0}, {10, 0}, 128, 0), 0, &out), 0) << "tip 128";
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({0, 0}, {10, 0}, 0, 1), 0, &out), 0) << "tip 0 at the start";
  CRoDtbRecord circle;
  const DtArc full{{0, 0}, 5, 0, 360, DTARC_FULL};
  circle.SetDtArc(&full);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Bound(circle, 1, 1), 0, &out), 0) << "a full circle";
  CRoDtbRecord closed;
  DPoint pts[3] = {{0, 0}, {10, 0}, {5, 5}};
  const DtPolyLine pl{3, pts, DTPOLY_CLOSED};
  closed.SetDtPolyLine(&pl);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Bound(closed, 1, 1), 1, &out), 0) << "a closed polyline";
  CRoDtbRecord point;
  const DPoint p{1, 1};
  point.SetDtPoint(&p);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Bound(point, 1, 1), 0, &out), 0);
  EXPECT_EQ(out.GetCount(), 0);
}

TEST(ExpandElemTip, BuiltInTipsStandAtTheirEnds) {
  struct Case {
    const char* what;
    CRoDtbRecord (*make)(Sheet&);
    int flags;
    DPoint at;
  };
  const Case cases[] = {
      {"line start",
       [](Sheet& s) {
         return s.Line({0, 0}, {100, 0}, 1, 1);
       },
       0,
       {0, 0}},
      {"line end",
       [](Sheet& s) {
         return s.Line({0, 0}, {100, 0}, 1, 1);
       },
       1,
       {100, 0}},
      {"arc end",
       [](Sheet& s) {
         CRoDtbRecord r;
         const DtArc a{{0, 0}, 50, 0, 90, 0};
         r.SetDtArc(&a);
         return s.Bound(r, 1, 1);
       },
       1,
       {0, 50}},
      {"polyline end",
       [](Sheet& s) {
         CRoDtbRecord r;
         DPoint pts[3] = {{0, 0}, {40, 0}, {40, 40}};
         const DtPolyLine pl{3, pts, 0};
         r.SetDtPolyLine(&pl);
         return s.Bound(r, 1, 1);
       },
       1,
       {40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sheet s;
    CRoElemArray out;
    const int n = CRoConverter::ExpandElemTip(c.make(s), c.flags, &out);
    ASSERT_GT(n, 0);
    EXPECT_EQ(n, out.GetCount());
    DSize size{};
    s.fig.GetTipInfoCtrl()->GetTipSize(&size);
    const DRect box = Extent(out);
    const double reach = std::max(size.cx, size.cy) + 1e-9;
    EXPECT_LE(std::max(std::fabs(box.minX - c.at.x), std::fabs(box.maxX - c.at.x)), reach);
    EXPECT_LE(std::max(std::fabs(box.minY - c.at.y), std::fabs(box.maxY - c.at.y)), reach);
  }
}

TEST(ExpandElemTip, FillModeIsCarriedOnlyWhenAsked) {
  Sheet s;
  // Tip 5: a circle of the filled kind.
  const CRoDtbRecord line = s.Line({0, 0}, {100, 0}, 5, 0);
  CRoElemArray plain, carried;
  ASSERT_GT(CRoConverter::ExpandElemTip(line, 0, &plain), 0);
  ASSERT_GT(CRoConverter::ExpandElemTip(line, 0x1000, &carried), 0);
  DtElem a, b;
  ASSERT_EQ(plain.GetElem(0, &a), ROELEM_ARC);
  ASSERT_EQ(carried.GetElem(0, &b), ROELEM_ARC);
  EXPECT_EQ(a.arc.flags & 0x20, 0);
  EXPECT_EQ(b.arc.flags & 0x20, 0x20);
}

TEST(ExpandElemTip, LayerScaleKeepsTheTipsPaperSize) {
  Sheet s;
  CRoLayer wide;
  wide.SetName("wide");
  wide.SetScaleXY(1);
  wide.SetScale(1, 2, 1, 1);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(wide, 7), 0);
  const DPoint scale = s.fig.GetLayerCtrl()->GetScale(7);
  ASSERT_NE(scale.x, scale.y);
  CRoElemArray round, scaled;
  ASSERT_GT(CRoConverter::ExpandElemTip(s.Line({0, 0}, {100, 0}, 4, 0), 0, &round), 0);
  ASSERT_GT(CRoConverter::ExpandElemTip(s.Line({0, 0}, {100, 0}, 4, 0, 7), 0, &scaled), 0);
  DtElem r, e;
  ASSERT_EQ(round.GetElem(0, &r), ROELEM_ARC);
  ASSERT_EQ(scaled.GetElem(0, &e), ROELEM_ELLIPSE) << "a circle zoomed unevenly";
  EXPECT_NEAR(e.ellipse.radius1 * scale.x, r.arc.radius, 1e-9);
  EXPECT_NEAR(e.ellipse.radius2 * scale.y, r.arc.radius, 1e-9);
}

TEST(ExpandElemTip, UserTipsFollowTheLine) {
  Sheet s;
  CRoTipInfo tip;
  tip.SetName("bar");
  const DtLine bar{{0, 0}, {3, 0}};
  tip.AddDt(&bar);
  ASSERT_EQ(s.fig.GetTipInfoCtrl()->Add(tip, 0), 0);
  CRoElemArray out;
  ASSERT_EQ(CRoConverter::ExpandElemTip(s.Line({5, 5}, {5, 50}, 16, 0), 0, &out), 1);
  DtElem e;
  ASSERT_EQ(out.GetElem(0, &e), ROELEM_LINE);
  EXPECT_NEAR(e.line.start.x, 5, 1e-9);
  EXPECT_NEAR(e.line.start.y, 5, 1e-9);
  EXPECT_NEAR(e.line.end.x, 5, 1e-9);
  EXPECT_NEAR(e.line.end.y, 8, 1e-9);
  EXPECT_EQ(CRoConverter::ExpandElemTip(s.Line({5, 5}, {5, 50}, 17, 0), 0, &out), 0) << "no such tip";
}

}  // namespace dim_elemtip_test
