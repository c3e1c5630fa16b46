// Tests kernel/entities/RoPictureHit.cpp.
// Point, rectangle, segment, circle and polygon searches against pictures,
// and the raster snap on a scanned-like bitmap (stroke ends and corners).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/roCalCheck.h"
#include "base/roGeoRecord.h"
#include "entities/RoPicture.h"
#include "entities/RoPictureProc.h"
#include "entities/tests/picture_fixture.h"
#include "figure/RoExtraData.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "search/RoSch.h"
#include "view/RoDIB.h"

namespace picture_hit_test {

using picture_fixture::InfoBlock;
using picture_fixture::Sheet;

// A 1-bit w x h "scan": white paper (bit 1) with black strokes (bit 0).
struct Scan {
  int w, h;
  std::vector<bool> ink;
  Scan(int w_, int h_) : w(w_), h(h_), ink(size_t(w_) * h_, false) {}
  // Thick strokes, rows counted from the top.
  void Bar(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ink[size_t(y) * w + x] = true;
  }
  HBITMAP Make() const {
    struct {
      BITMAPINFOHEADER hdr;
      RGBQUAD colours[2];
    } bmi{};
    bmi.hdr.biSize = sizeof(BITMAPINFOHEADER);
    bmi.hdr.biWidth = w;
    bmi.hdr.biHeight = h;
    bmi.hdr.biPlanes = 1;
    bmi.hdr.biBitCount = 1;
    bmi.colours[1] = RGBQUAD{255, 255, 255, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
    const int stride = ((w + 31) / 32) * 4;
    auto* p = static_cast<uint8_t*>(bits);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (!ink[size_t(y) * w + x]) p[size_t(h - 1 - y) * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
    return bm;
  }
};

struct Placed : Sheet {
  int rec = 0;
  CRoDtbRecord r;
  // A picture at pos, w x h, with the bitmap (or none) as its image.
  Placed(DPoint pos, double w, double h, double angle = 0, HBITMAP image = nullptr, int hA = 0, int vA = 0) {
    set->StopDisplay(std);
    CRoPicture p;
    _PictureParam param;
    std::memcpy(&param, InfoBlock(108, 110, 13, pos, w, h, angle, hA, vA).data(), sizeof param);
    param.LayNo = 0;
    p.SetParam(&param);
    if (image != nullptr) {
      EXPECT_EQ(p.Load(static_cast<HGDIOBJ>(image), 0), 0);
    }
    p.GetInfo()->Format = 13;
    rec = p.Write(set, std, 0);
    EXPECT_GT(rec, 0);
    Reread();
    if (image != nullptr) {
      // The entry holds the image while the drawing is open.
      CRoPicture q(&r);
      if (q.GetImage() == nullptr) q.Load(nullptr, 0, 0);
      Reread();
    }
  }
  void Reread() { EXPECT_GE(set->Read(std, static_cast<DWORD>(rec), &r), 0); }
};

TEST(PictureHit, PointsOnThePictureHitWithTheLargerSearchDistance) {
  Placed s({10, 10}, 40, 20, 30);
  CRoPictureProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{0.5, 2.0};
  sch.SetDist(&dist);
  const double a = 30 * 3.141592653589793 / 180;
  const DPoint on{10 + 20 * std::cos(a) - 10 * std::sin(a), 10 + 20 * std::sin(a) + 10 * std::cos(a)};
  const DPoint off{10 - 1, 10 - 1};
  for (DWORD cond : {0u, 1u}) {
    sch.SetSchCond(cond);
    double d = 0;
    int hit = -1;
    proc.DistCheckPoint(&on, &s.r, nullptr, &sch, &d, &hit);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(hit, cond ? 0 : 0x1000);
    proc.DistCheckPoint(&off, &s.r, nullptr, &sch, &d, &hit);
    EXPECT_EQ(hit, 16);
  }
}

// A search on a layer of another scale than the picture's hits nothing:
// every shape answers 32.
TEST(PictureHit, SearchOnALayerOfAnotherScaleAnswers32) {
  Placed s({0, 0}, 10, 10);
  CRoLayer scaled;
  scaled.SetName("scaled");
  scaled.SetScale(2, 1, 2, 1);
  ASSERT_GE(s.fig.GetLayerCtrl()->Add(scaled, 4), 0);
  CRoPictureProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{1, 1};
  sch.SetDist(&dist);
  sch.SetMode(0x400000);
  sch.SetLayNo(4);
  const DPoint on{5, 5};
  const DRect box{-1, -1, 11, 11};
  const DtLine across{{-5, 5}, {15, 5}};
  const DtArc round{{5, 5}, 3, 0, 360, 0};
  double d = 0;
  int hit = -1;
  proc.DistCheckPoint(&on, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 32);
  proc.DistCheckRect(&box, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 32);
  proc.DistCheckLine(&across, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 32);
  proc.DistCheckCir(&round, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 32);
  // The picture's own layer answers as usual.
  sch.SetLayNo(0);
  proc.DistCheckPoint(&on, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_NE(hit, 32);
}

TEST(PictureHit, RectanglesRelateAsTheSearchAsks) {
  Placed s({0, 0}, 10, 10);
  CRoPictureProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{1, 1};
  sch.SetDist(&dist);
  struct Case {
    DRect r;
    DWORD mode;
    int flags;
  } cases[] = {
      {{-1, -1, 11, 11}, 0x100000, 0},    {{-1, -1, 11, 11}, 0x400000, 0x100}, {{5, -1, 11, 11}, 0x400000, 0},
      {{5, -1, 11, 11}, 0x100000, 0x400}, {{2, 2, 3, 3}, 0x200000, 0},         {{2, 2, 3, 3}, 0x400000, 0x200},
      {{20, 20, 30, 30}, 0x200000, 0},    {{-5, 4, 15, 5}, 0x400000, 0},
  };
  sch.SetSchCond(1);
  for (const Case& c : cases) {
    sch.SetMode(c.mode);
    double d = 0;
    int hit = -1;
    proc.DistCheckRect(&c.r, &s.r, nullptr, &sch, &d, &hit);
    EXPECT_EQ(hit, c.flags) << c.r.minX << "," << c.r.minY << " mode " << std::hex << c.mode;
  }
}

TEST(PictureHit, SegmentsCrossingTheOutlineReportTheNearerCrossing) {
  Placed s({0, 0}, 10, 10);
  CRoPictureProc proc;
  CRoSch sch(&s.fig, s.std);
  double d = 0;
  int hit = -1;
  const DtLine across{{-5, 5}, {15, 5}};
  proc.DistCheckLine(&across, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 0);
  EXPECT_NEAR(d, 5, 1e-9);
  const DtLine within{{2, 2}, {8, 8}};
  hit = -1;
  proc.DistCheckLine(&within, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_NE(hit, 0) << "a segment wholly on the picture does not hit it";
}

TEST(PictureHit, CirclesAndPolygons) {
  Placed s({0, 0}, 10, 10);
  CRoPictureProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{1, 1};
  sch.SetDist(&dist);
  double d = 0;
  int hit = -1;
  // A circle hit answers 0x1000 while bit 0x1 of the search condition is
  // clear, 0 with it; a relation the search does not ask for answers its flag.
  // The outline relates to the circle as a closed polyline does.
  struct Case {
    DPoint centre;
    double radius;
    DWORD mode;
    int hitFlags;  // -1: no hit
    int missFlags;
    int relation;  // of the closed polyline of the same outline: 0 inside, 1 outside, 2 crossing
    const char* what;
  } cases[] = {
      {{5, 5}, 20, 0x100000, 0, 0, 0, "the outline inside the circle"},
      // The corners lie 7.07 from the centre: within the circle's box, not
      // within the circle.
      {{5, 5}, 6, 0x100000, -1, 0x400, 2, "corners outside the circle cross it, inside asked"},
      {{5, 5}, 7, 0x100000, -1, 0x400, 2, "corners just outside the circle cross it, inside asked"},
      {{5, 5}, 7, 0x400000, 0, 0, 2, "corners outside the circle cross it, crossing asked"},
      {{0, 5}, 3, 0x100000, -1, 0x400, 2, "crossing, inside asked"},
      {{0, 5}, 3, 0x400000, 0, 0, 2, "crossing, crossing asked"},
      {{0, 5}, 3, 0x200000, -1, 0x400, 2, "crossing, outside asked"},
      {{50, 50}, 5, 0x200000, 0, 0, 1, "the outline outside the circle"},
      {{50, 50}, 5, 0x400000, 0, 0, 1, "outside, crossing asked"},
      {{5, 5}, 2, 0x200000, 0, 0, 1, "a circle inside the picture has the outline outside it"},
  };
  for (DWORD cond : {0u, 1u}) {
    sch.SetSchCond(cond);
    for (const Case& c : cases) {
      DtArc circle{};
      circle.center = c.centre;
      circle.radius = c.radius;
      sch.SetMode(c.mode);
      hit = -1;
      proc.DistCheckCir(&circle, &s.r, nullptr, &sch, &d, &hit);
      const int expected = c.hitFlags < 0 ? c.missFlags : (cond & 1) ? 0 : 0x1000;
      EXPECT_EQ(hit, expected) << c.what << ", condition " << cond;
      DPoint corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
      const DtPolyLine outline{4, corners, DTPOLY_CLOSED};
      const int code = roCalCirCheckPolyLine(&circle, &outline);
      EXPECT_EQ(code == 0 ? 0 : code == 1 ? 1 : 2, c.relation) << c.what << ": the polyline of the same outline";
    }
  }

  DPoint ring[5] = {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}, {-5, -5}};
  DtPolyLine pl{5, ring, 0};
  sch.SetMode(0x100000);
  sch.SetSchCond(1);
  sch.SetPolygonAreaCheck(0);
  proc.DistCheckPolyLine(&pl, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 16) << "without the polygon area flag a picture is never hit";
  sch.SetPolygonAreaCheck(1);
  proc.DistCheckPolyLine(&pl, &s.r, nullptr, &sch, &d, &hit);
  EXPECT_EQ(hit, 0);
}

// A scanned-like drawing: an L of thick strokes. Snapping near the end of
// a stroke finds a point on it; near the bitmap's corner, the corner.
TEST(PictureSnap, FindsStrokeEndsAndCornersOfAScan) {
  Scan scan(200, 100);
  scan.Bar(40, 20, 44, 80);   // a vertical stroke, rows 20-80 from the top
  scan.Bar(40, 76, 160, 80);  // a horizontal stroke along its foot
  HBITMAP bm = scan.Make();
  // One drawing unit per pixel, lower left at the origin.
  Placed s({0, 0}, 200, 100, 0, bm);
  CRoPictureProc proc;
  CRoSch sch(&s.fig, s.std);
  const DPoint dist{4, 4};
  sch.SetDist(&dist);
  sch.SetMode(0x1000);
  CRoDIB::SetPropNaviPixels(64);
  const int thin = CRoDIB::GetPropNaviThinType();
  CRoDIB::SetPropNaviThinType(0);
  double d = 0;
  int hit = -1;
  // The top end of the vertical stroke: pixel row 20 from the top is y = 79.
  const DPoint nearEnd{43, 78};
  proc.DistCheckPoint(&nearEnd, &s.r, nullptr, &sch, &d, &hit);
  ASSERT_GT(sch.GetSchPointCount(), 0);
  SchPoint sp{};
  ASSERT_EQ(sch.GetSchPoint(0, &sp), 1);
  EXPECT_EQ(sp.nKind, SCHPOINT_OTHER);
  EXPECT_LE(sp.dDist, 4.0);
  EXPECT_NEAR(sp.pt.x, 42.5, 3);
  EXPECT_NEAR(sp.pt.y, 77, 4);
  // The right end of the horizontal stroke.
  CRoSch right(&s.fig, s.std);
  right.SetDist(&dist);
  right.SetMode(0x1000);
  const DPoint nearRight{159, 22};
  proc.DistCheckPoint(&nearRight, &s.r, nullptr, &right, &d, &hit);
  ASSERT_GT(right.GetSchPointCount(), 0);
  ASSERT_EQ(right.GetSchPoint(0, &sp), 1);
  EXPECT_NEAR(sp.pt.x, 158, 4);
  EXPECT_NEAR(sp.pt.y, 22, 3);
  // Near the bitmap's upper right corner, where nothing is drawn.
  CRoSch corner(&s.fig, s.std);
  corner.SetDist(&dist);
  corner.SetMode(0x1000);
  const DPoint nearCorner{198.5, 98.5};
  proc.DistCheckPoint(&nearCorner, &s.r, nullptr, &corner, &d, &hit);
  ASSERT_EQ(corner.GetSchPointCount(), 1);
  ASSERT_EQ(corner.GetSchPoint(0, &sp), 1);
  EXPECT_NEAR(sp.pt.x, 200, 1e-9);
  EXPECT_NEAR(sp.pt.y, 100, 1e-9);
  // Without the snap kind asked for, no point.
  CRoSch plain(&s.fig, s.std);
  plain.SetDist(&dist);
  proc.DistCheckPoint(&nearCorner, &s.r, nullptr, &plain, &d, &hit);
  EXPECT_EQ(plain.GetSchPointCount(), 0);
  CRoDIB::SetPropNaviThinType(thin);
  DeleteObject(bm);
}

// A picture whose image is not loaded yet (its entry holds no handle) offers
// its corners at the stored native size; without a native size, nothing.
TEST(PictureSnap, CornersSnapWhileTheImageIsNotLoaded) {
  Placed s({0, 0}, 200, 100, 0, nullptr);
  CRoPictureProc proc;
  const DPoint dist{4, 4}, nearCorner{198.5, 98.5};
  CRoDIB::SetPropNaviPixels(64);
  struct Case {
    int32_t native;
    int points;
  } cases[] = {{1, 1}, {0, 0}};
  for (const Case& c : cases) {
    _PictureInfo* info = CRoPicture::GetInfo(&s.r, 0);
    ASSERT_NE(info, nullptr);
    info->NativeWidth = 200 * c.native;
    info->NativeHeight = 100 * c.native;
    CRoSch sch(&s.fig, s.std);
    sch.SetDist(&dist);
    sch.SetMode(0x1000);
    double d = 0;
    int hit = -1;
    proc.DistCheckPoint(&nearCorner, &s.r, nullptr, &sch, &d, &hit);
    EXPECT_EQ(hit, 0x1000);
    ASSERT_EQ(sch.GetSchPointCount(), c.points) << "native size " << c.native;
    if (c.points == 0) continue;
    SchPoint sp{};
    ASSERT_EQ(sch.GetSchPoint(0, &sp), 1);
    EXPECT_EQ(sp.nKind, SCHPOINT_OTHER);
    EXPECT_NEAR(sp.pt.x, 200, 1e-9);
    EXPECT_NEAR(sp.pt.y, 100, 1e-9);
    EXPECT_NEAR(sp.dDist, std::hypot(1.5, 1.5), 1e-9);
  }
}

// A one-bit scan held as it is (its window copied straight from its bits)
// snaps to the same stroke point as the same scan loaded as colour.
TEST(PictureSnap, OneBitScansSnapLikeTheirColourCopies) {
  Scan scan(203, 100);
  scan.Bar(41, 20, 45, 80);
  HBITMAP mono = scan.Make();
  Placed colour({0, 0}, 203, 100, 0, mono);
  Placed oneBit({0, 0}, 203, 100, 0, nullptr);
  CRoExtraDataVariable var;
  ASSERT_TRUE(CRoPicture::GetExtraData(&oneBit.fig, &var));
  DWORD size = 0;
  auto* h = static_cast<_PictureExtraHeader*>(var.GetData(CRoPicture::GetInfo(&oneBit.r, 0)->ExtraID, &size));
  ASSERT_NE(h, nullptr);
  h->Handle = PictureHandleSlot(mono);
  h->Flags |= PICTHEAD_HANDLE;
  h->UseCount = 1;
  CRoDIB::SetPropNaviPixels(64);
  const int thin = CRoDIB::GetPropNaviThinType();
  CRoDIB::SetPropNaviThinType(0);
  CRoPictureProc proc;
  const DPoint dist{4, 4}, nearEnd{44, 78};
  SchPoint got[2]{};
  Placed* scenes[2] = {&colour, &oneBit};
  for (int i = 0; i < 2; ++i) {
    CRoSch sch(&scenes[i]->fig, scenes[i]->std);
    sch.SetDist(&dist);
    sch.SetMode(0x1000);
    double d = 0;
    int hit = -1;
    proc.DistCheckPoint(&nearEnd, &scenes[i]->r, nullptr, &sch, &d, &hit);
    ASSERT_GT(sch.GetSchPointCount(), 0) << i;
    ASSERT_EQ(sch.GetSchPoint(0, &got[i]), 1);
  }
  EXPECT_NEAR(got[0].pt.x, got[1].pt.x, 1e-9);
  EXPECT_NEAR(got[0].pt.y, got[1].pt.y, 1e-9);
  h->Handle = 0;
  CRoDIB::SetPropNaviThinType(thin);
  DeleteObject(mono);
}

// The corners are offered within the navigation setting itself (not the
// window size it is brought to), and a point search gives back the use of
// the image entry it raised, on the picture or off it.
TEST(PictureSnap, CornerReachIsTheRawSettingAndUsesAreGivenBack) {
  Scan scan(200, 100);
  HBITMAP bm = scan.Make();
  Placed s({0, 0}, 200, 100, 0, bm);
  CRoExtraDataVariable var;
  ASSERT_TRUE(CRoPicture::GetExtraData(&s.fig, &var));
  DWORD size = 0;
  auto* h = static_cast<_PictureExtraHeader*>(var.GetData(CRoPicture::GetInfo(&s.r, 0)->ExtraID, &size));
  ASSERT_NE(h, nullptr);
  const int uses = static_cast<int>(h->UseCount);
  CRoPictureProc proc;
  const int pixels = CRoDIB::GetPropNaviPixels();
  const DPoint dist{20, 20};
  // 10 pixels from the upper right corner: beyond 8, within 64.
  const DPoint nearCorner{190, 95};
  for (const auto& c : {std::pair<int, int>{8, 0}, std::pair<int, int>{64, 1}}) {
    CRoDIB::SetPropNaviPixels(c.first);
    CRoSch sch(&s.fig, s.std);
    sch.SetDist(&dist);
    sch.SetMode(0x1000);
    double d = 0;
    int hit = -1;
    proc.DistCheckPoint(&nearCorner, &s.r, nullptr, &sch, &d, &hit);
    EXPECT_EQ(sch.GetSchPointCount(), c.second) << "setting " << c.first;
    EXPECT_EQ(static_cast<int>(h->UseCount), uses) << "the use raised by the search is given back";
  }
  CRoSch off(&s.fig, s.std);
  off.SetDist(&dist);
  off.SetMode(0x1000);
  const DPoint outside{-50, -50};
  double d = 0;
  int hit = -1;
  proc.DistCheckPoint(&outside, &s.r, nullptr, &off, &d, &hit);
  EXPECT_EQ(hit, 16);
  EXPECT_EQ(static_cast<int>(h->UseCount), uses);
  CRoDIB::SetPropNaviPixels(pixels);
  DeleteObject(bm);
}

TEST(PictureSnap, TiesKeepTheirStoredOrder) {
  POINT ref{5, 5};
  std::vector<POINT> pts = {{8, 5}, {5, 2}, {2, 5}, {5, 8}, {6, 5}};
  struct Probe : CRoPictureProc {
    static int Cmp(const POINT& a, const POINT& b) { return _SortPointsByDistance(&a, &b); }
    static void Ref(POINT p) { m_pntSortRef = p; }
  };
  Probe::Ref(ref);
  EXPECT_LT(Probe::Cmp(pts[4], pts[0]), 0);
  EXPECT_EQ(Probe::Cmp(pts[0], pts[1]), 0);
  EXPECT_GT(Probe::Cmp(pts[3], pts[4]), 0);
}

}  // namespace picture_hit_test
