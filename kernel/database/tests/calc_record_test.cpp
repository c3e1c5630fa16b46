// Tests kernel/database/roCalRecord.cpp.
// Shift, rotation, scaling and mirroring of character settings and drawing
// records: texts keep their readings, records of unknown kinds stay unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalBase.h"
#include "base/roCalEllipse.h"
#include "base/roCalLine.h"
#include "base/roCalOffset.h"
#include "database/roCalRecord.h"
#include "database/roDtbRecord.h"
#include "base/roGeoRecord.h"

namespace calc_record_test {

DtArc Arc(double cx, double cy, double r, double s, double e, uint16_t f = 0) { return DtArc{{cx, cy}, r, s, e, f}; }
DtEllipse Ell(double cx, double cy, double r1, double r2, double rot, double s, double e, uint16_t f = 0) {
  return DtEllipse{{cx, cy}, r1, r2, rot, s, e, f};
}

bool Near(const DPoint& a, const DPoint& b, double tol = 1e-6) {
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol;
}

DPoint EllAt(const DtEllipse& e, double t) {
  DPoint p;
  roCalElpCdEx(&e, t, &p);
  return p;
}

TEST(CalcRecord, RotationOfTextSettings) {
  struct TextCase {
    double slope, angle, result;
  } texts[] = {{350, 20, 10}, {10, -30, 340}, {0, 720, 0}, {90, 90, 180}, {0, -360, 360}, {10, -730, 360}};
  for (const TextCase& t : texts) {
    ChrInfo info{};
    info.Slope = t.slope;
    roRoteDtbRecCharInfo(nullptr, t.angle, &info);
    EXPECT_DOUBLE_EQ(info.Slope, t.result);
  }
}

TEST(CalcRecord, ScalingTextSettings) {
  struct Case {
    double slope, sx, sy;
    double height, width, slopeAfter;
  } cases[] = {
      {0, 2, 3, 3, 2, 0}, {90, 2, 3, 2, 3, 90}, {45, 2, 2, 2, 2, 45}, {180, -1, 1, 1, -1, 180},
  };
  for (const Case& c : cases) {
    ChrInfo info{};
    info.Height = 1;
    info.Width = 1;
    info.Space = 1;
    info.LineSpace = 1;
    info.Slope = c.slope;
    const DPoint f{c.sx, c.sy};
    roZoomCharInfo(&f, &info);
    EXPECT_NEAR(info.Height, c.height, 1e-12);
    EXPECT_NEAR(info.Width, c.width, 1e-12);
    EXPECT_NEAR(info.Slope, c.slopeAfter, 1e-9);
    EXPECT_NEAR(info.Space, c.width, 1e-12);  // along the line for horizontal writing
  }
  // Tilted text under unequal factors: the angle follows the stretched base line.
  ChrInfo info{};
  info.Height = 1;
  info.Width = 2;
  info.Slope = 45;
  const DPoint f{2, 1};
  roZoomCharInfo(&f, &info);
  EXPECT_NEAR(info.Slope, atan2d(1, 2), 1e-9);
  EXPECT_NEAR(info.Width, 2 * std::hypot(2, 1) / std::sqrt(2.0), 1e-9);
  // No size: nothing changes.
  ChrInfo flat{};
  flat.Slope = 30;
  flat.Width = 2;
  roZoomCharInfo(&f, &flat);
  EXPECT_EQ(flat.Width, 2);
}

TEST(CalcRecord, MirroringText) {
  const DtLine vertical{{0, 0}, {0, 1}};
  struct Case {
    double slope;
    int mode;
    double after;
    uint8_t vbase, hbase, hline;
  } cases[] = {
      {0, 0, 0, 0, 2, 2},    // angle kept, horizontal base and underline swapped
      {90, 0, 270, 0, 2, 2},
      {90, 4, 90, 2, 0, 0},  // kept upright: vertical base swapped, the others back
      {30, 0, 330, 0, 2, 2},  // 2 * 90 - 30 + 180
  };
  for (const Case& c : cases) {
    ChrInfo info{};
    info.Height = 1;
    info.Slope = c.slope;
    roMirrDtbRecCharInfo(&vertical, &info, c.mode);
    EXPECT_NEAR(info.Slope, c.after, 1e-9) << c.slope << " mode " << c.mode;
    EXPECT_EQ(info.Attr.Vbase, c.vbase);
    EXPECT_EQ(info.Attr.Hbase, c.hbase);
    EXPECT_EQ(info.Attr.Hline, c.hline);
  }
  // Every mirror direction and slope gives an angle in 0 up to 360.
  const struct {
    double direction, slope, after;
  } turns[] = {{190, 350, 210}, {300, 10, 50}, {-170, 350, 210}, {179, 359, 179}, {0, 0, 180}};
  for (const auto& t : turns) {
    const double r = t.direction * M_PI / 180;
    const DtLine line{{0, 0}, {std::cos(r), std::sin(r)}};
    ChrInfo info{};
    info.Height = 1;
    info.Slope = t.slope;
    roMirrDtbRecCharInfo(&line, &info, 0);
    EXPECT_NEAR(info.Slope, t.after, 1e-9) << t.direction << " " << t.slope;
  }
  ChrInfo info{};
  info.Attr.Hbase = 1;  // the middle stays
  roMirrDtbRecCharInfo(&vertical, &info, 0);
  EXPECT_EQ(info.Attr.Hbase, 1);
}

class CalcOffsetRecord : public ::testing::Test {
 protected:
  DtbRecord rec{};
  std::vector<DPoint> pts{{0, 0}, {4, 0}, {4, 2}};
  void SetUp() override { std::memset(&rec, 0, sizeof rec); }
  void MakePoly() {
    rec.etype = DTB_ETYPE_POLYLINE;
    rec.kind.poly.poly.count = 3;
    rec.kind.poly.poly.points = pts.data();
    rec.kind.poly.poly.flags = 0;
    rec.kind.poly.bounds = DRect{0, 0, 4, 2};
  }
};

TEST_F(CalcOffsetRecord, RefusedKindsStayUnchanged) {
  const DPoint v{1, 1}, f{2, 2};
  const DtLine m{{0, 0}, {0, 1}};
  for (uint16_t kind : {uint16_t(0), uint16_t(3), uint16_t(0x40), DTB_ETYPE_NODE}) {
    std::memset(&rec, 0, sizeof rec);
    rec.etype = kind;
    rec.kind.line.line = DtLine{{1, 2}, {3, 4}};
    DtbRecord before;
    std::memcpy(&before, &rec, sizeof rec);
    EXPECT_EQ(roPrllDtbRecord(&v, &rec), 0);
    EXPECT_EQ(roRoteDtbRecord(&v, 30, &rec), 0);
    EXPECT_EQ(roZoomDtbRecord(&v, &f, 1, &rec), 0);
    EXPECT_EQ(roMirrDtbRecord(&m, &rec, 0), 0);
    EXPECT_EQ(std::memcmp(&before, &rec, sizeof rec), 0) << kind;
  }
}

TEST_F(CalcOffsetRecord, PolylineBoundsFollowThePoints) {
  MakePoly();
  const DPoint v{1, -1};
  EXPECT_EQ(roPrllDtbRecord(&v, &rec), 1);
  DRect b = rec.kind.poly.bounds;
  EXPECT_EQ(b.minX, 1);
  EXPECT_EQ(b.maxY, 1);
  const DPoint c{1, -1};
  EXPECT_EQ(roRoteDtbRecord(&c, 90, &rec), 1);
  b = rec.kind.poly.bounds;
  EXPECT_NEAR(b.minX, -1, 1e-12);
  EXPECT_NEAR(b.maxY, 3, 1e-12);
  const DtLine m{{0, 0}, {1, 0}};
  EXPECT_EQ(roMirrDtbRecord(&m, &rec, 0), 1);
  b = rec.kind.poly.bounds;
  EXPECT_NEAR(b.minY, -3, 1e-12);
  EXPECT_NEAR(b.maxY, 1, 1e-12);
  // Scaling scales the stored corners; a negative factor keeps them in order.
  const DPoint f{-2, 1};
  EXPECT_EQ(roZoomDtbRecord(nullptr, &f, 0, &rec), 1);
  b = rec.kind.poly.bounds;
  EXPECT_LE(b.minX, b.maxX);
  EXPECT_NEAR(b.minX, -2, 1e-12);
  EXPECT_NEAR(b.maxX, 2, 1e-12);
}

TEST_F(CalcOffsetRecord, ScalingSwitchesArcAndEllipse) {
  rec.etype = DTB_ETYPE_ARC;
  rec.kind.arc.attr.color = 7;
  rec.kind.arc.arc = Arc(1, 1, 2, 10, 100);
  const DPoint twoOne{2, 1};
  EXPECT_EQ(roZoomDtbRecord(nullptr, &twoOne, 0, &rec), 1);
  ASSERT_EQ(rec.etype, DTB_ETYPE_ELLIPSE);
  DtEllipse e = rec.kind.ellipse.ellipse;
  EXPECT_DOUBLE_EQ(e.radius1, 4);
  EXPECT_DOUBLE_EQ(e.radius2, 2);
  EXPECT_DOUBLE_EQ(e.rotation, 0);
  EXPECT_EQ(+rec.kind.ellipse.attr.color, 7);

  rec.etype = DTB_ETYPE_ELLIPSE;
  rec.kind.ellipse.ellipse = Ell(0, 0, 2, 1, 0, 0, 90);
  const DPoint half{0.5, 1};
  EXPECT_EQ(roZoomDtbRecord(nullptr, &half, 0, &rec), 1);
  ASSERT_EQ(rec.etype, DTB_ETYPE_ARC);
  DtArc a = rec.kind.arc.arc;
  EXPECT_DOUBLE_EQ(a.radius, 1);
  EXPECT_NEAR(a.start, 0, 1e-9);
  EXPECT_NEAR(a.end, 90, 1e-9);

  rec.etype = DTB_ETYPE_ARC;
  rec.kind.arc.arc = Arc(0, 0, 1, 30, 60);
  const DPoint flip{-1, 1};
  EXPECT_EQ(roZoomDtbRecord(nullptr, &flip, 0, &rec), 1);
  ASSERT_EQ(rec.etype, DTB_ETYPE_ELLIPSE);
  e = rec.kind.ellipse.ellipse;
  EXPECT_NEAR(e.rotation, 180, 1e-9);
  EXPECT_EQ(e.flags & DTARC_CW, DTARC_CW);
  EXPECT_TRUE(Near(EllAt(e, e.start), DPoint{-cosd(30), sind(30)}));

  rec.etype = DTB_ETYPE_ARC;
  rec.kind.arc.arc = Arc(1, 1, 2, 10, 100);
  const DPoint even{3, 3};
  EXPECT_EQ(roZoomDtbRecord(nullptr, &even, 0, &rec), 1);
  EXPECT_EQ(rec.etype, DTB_ETYPE_ARC);
  a = rec.kind.arc.arc;
  EXPECT_DOUBLE_EQ(a.radius, 6);
}

TEST_F(CalcOffsetRecord, CharacterRecords) {
  rec.etype = DTB_ETYPE_CHAR;
  rec.kind.chr.point = DPoint{1, 1};
  rec.kind.chr.info.Height = 2;
  rec.kind.chr.info.Width = 1;
  rec.charStyle = 9;
  const DPoint f{2, 3};
  EXPECT_EQ(roZoomDtbRecord(nullptr, &f, 0, &rec), 1);
  EXPECT_EQ(rec.kind.chr.point.x, 2);
  EXPECT_EQ(rec.kind.chr.info.Height, 2);  // settings untouched without the flag
  EXPECT_EQ(rec.charStyle, 9);
  EXPECT_EQ(roZoomDtbRecord(nullptr, &f, 1, &rec), 1);
  EXPECT_EQ(rec.kind.chr.info.Height, 6);
  EXPECT_EQ(rec.kind.chr.info.Width, 2);
  EXPECT_EQ(rec.charStyle, 0);

  const DPoint c{0, 0};
  rec.kind.chr.info.Slope = 350;
  EXPECT_EQ(roRoteDtbRecord(&c, 20, &rec), 1);
  EXPECT_NEAR(rec.kind.chr.info.Slope, 10, 1e-9);
  const DPoint before = rec.kind.chr.point;
  const DtLine vertical{{0, 0}, {0, 1}};
  EXPECT_EQ(roMirrDtbRecord(&vertical, &rec, 0), 1);
  EXPECT_NEAR(rec.kind.chr.point.x, -before.x, 1e-12);
  EXPECT_NEAR(rec.kind.chr.point.y, before.y, 1e-12);
  EXPECT_NEAR(rec.kind.chr.info.Slope, 350, 1e-9);  // 2 * 90 - 10 + 180, one turn down
  const DPoint v{1, 0};
  EXPECT_EQ(roPrllDtbRecord(&v, &rec), 1);
  EXPECT_NEAR(rec.kind.chr.point.x, 1 - before.x, 1e-12);
}

}  // namespace calc_record_test
