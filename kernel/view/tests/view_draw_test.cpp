// Tests kernel/view/RoViewDraw.cpp, RoViewTip.cpp.
// View primitives and tip marks drawn through a view onto a memory image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "gdi/wingdi.h"
#include "view/RoGdi.h"
#include "view/RoMarkData.h"
#include "view/RoPolygon.h"
#include "view/RoView.h"
#include "elements/RoElemArray.h"

namespace view_draw_test {

constexpr COLORREF kWhite = 0xFFFFFF;

// A 100 x 100 view whose drawing units are pixels; drawing y grows upwards,
// so drawing (x, y) lands on device (x, 100 - y).
class ViewDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = brask::CreateMemoryDC(101, 101);
    const RECT rc{0, 0, 100, 100};
    const DRect a{0, 0, 100, 100};
    ASSERT_EQ(view.SetArea(&rc, &a, nullptr, 0), 1);
    ASSERT_EQ(view.DrawBegin(dc, 0), 1);
  }
  void TearDown() override {
    view.DrawEnd();
    DeleteDC(dc);
  }
  COLORREF Px(int x, int y) {
    view.DrawFlush();
    return brask::GetDCPixels(dc, nullptr, nullptr)[y * 101 + x] & 0xFFFFFF;
  }
  bool Ink(int x, int y) { return Px(x, y) != kWhite; }
  int InkCount() {
    view.DrawFlush();
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    int n = 0;
    for (int i = 0; i < 101 * 101; ++i) n += (p[i] & 0xFFFFFF) != kWhite;
    return n;
  }
  std::vector<COLORREF> Snapshot() {
    view.DrawFlush();
    const COLORREF* p = brask::GetDCPixels(dc, nullptr, nullptr);
    return std::vector<COLORREF>(p, p + 101 * 101);
  }
  HDC dc = nullptr;
  CRoView view;
};

TEST_F(ViewDrawTest, LinesArePlacedAndClipped) {
  ASSERT_EQ(view.DrawLine(10, 10, 50, 10, 0, 0, 1), 1);
  for (int x = 10; x <= 50; ++x) EXPECT_TRUE(Ink(x, 90)) << x;
  EXPECT_FALSE(Ink(51, 90));
  EXPECT_FALSE(Ink(10, 89));
  EXPECT_EQ(view.DrawLine(-500, 50, 1e12, 50, 0, 0, 1), 1);  // cut at both edges
  EXPECT_TRUE(Ink(0, 50));
  EXPECT_TRUE(Ink(100, 50));
  EXPECT_EQ(view.DrawLine(-50, 150, 150, 120, 0, 0, 1), 0);  // wholly above
}

TEST_F(ViewDrawTest, PointsOnTheBoundaryAreDrawn) {
  EXPECT_EQ(view.DrawPoint(100, 100, 3, 0, 11), 1);
  EXPECT_TRUE(Ink(100, 0));
  EXPECT_EQ(view.DrawPoint(100.000001, 50, 3, 0, 11), 0);
  EXPECT_EQ(view.DrawPoint(NAN, 50, 3, 0, 11), 0);
}

TEST_F(ViewDrawTest, PolylinesClosedAndCrossingTheEdge) {
  const DPoint two[2] = {{10, 10}, {60, 10}};
  ASSERT_EQ(view.DrawPoly(two, 2, 1, 0, 0, 1), 1);  // closed with two points: one segment
  const int once = InkCount();
  EXPECT_EQ(once, 51);
  const DPoint tri[3] = {{20, 20}, {80, 20}, {50, 140}};  // the apex lies above the area
  ASSERT_EQ(view.DrawPoly(tri, 3, 1, 0, 0, 1), 1);
  EXPECT_TRUE(Ink(20, 80));
  EXPECT_TRUE(Ink(50, 80) || Ink(49, 80));
  const DPoint outside[3] = {{120, 10}, {150, 40}, {130, 90}};
  EXPECT_EQ(view.DrawPoly(outside, 3, 1, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawPoly(nullptr, 3, 0, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawPoly(tri, 1, 0, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawPoly(tri, -4, 0, 0, 0, 1), 0);
  // More vertices than the fixed buffer.
  std::vector<DPoint> many;
  for (int i = 0; i < 3000; ++i) many.push_back(DPoint{5 + 90.0 * i / 2999, 95});
  EXPECT_EQ(view.DrawPoly(many.data(), int(many.size()), 0, 0, 0, 1), 1);
  EXPECT_TRUE(Ink(50, 5));
}

// A polyline cut at the edge is drawn segment by segment, the dash pattern
// running on from one segment to the next; only the first restarts it.
TEST_F(ViewDrawTest, ClippedPolylinesKeepTheirDashPattern) {
  // 8 ink, 8 gap; the first segment is 12 pixels, so the second starts in a gap.
  const DPoint cut[3] = {{5, 50}, {17, 50}, {17, 150}};
  ASSERT_EQ(view.DrawPoly(cut, 3, 0, 0, 0x8001, 1), 1);
  EXPECT_TRUE(Ink(5, 50));
  EXPECT_FALSE(Ink(17, 48)) << "drawing y 52 falls in the gap";
  EXPECT_FALSE(Ink(17, 47));
  EXPECT_TRUE(Ink(17, 45)) << "drawing y 55: the next dash";
  // The same polyline wholly inside is one polyline with the same dashes.
  const DPoint inside[3] = {{45, 50}, {57, 50}, {57, 99}};
  ASSERT_EQ(view.DrawPoly(inside, 3, 0, 0, 0x8001, 1), 1);
  EXPECT_FALSE(Ink(57, 48));
  EXPECT_FALSE(Ink(57, 47));
  EXPECT_TRUE(Ink(57, 45));
}

TEST_F(ViewDrawTest, ArcsEllipsesAndFills) {
  ASSERT_EQ(view.DrawArc(50, 50, 30, 0, 360, 1, 0, 0, 1), 1);
  EXPECT_TRUE(Ink(80, 50) || Ink(79, 50));
  EXPECT_TRUE(Ink(50, 20) || Ink(50, 21));
  EXPECT_FALSE(Ink(50, 50));
  // Clockwise from 90 to 0: the lower-right three quarters are left out.
  view.DrawArc(50, 50, 10, 90, 0, 1, 0, 0, 1);   // counter-clockwise: three quarters
  view.DrawArc(50, 50, 15, 90, 0, 0, 0, 0, 1);   // clockwise: one quarter
  EXPECT_TRUE(Ink(40, 50) || Ink(41, 50));       // r 10 passes the left
  EXPECT_FALSE(Ink(35, 50));                     // r 15 does not
  EXPECT_TRUE(Ink(65, 50) || Ink(64, 50));
  ASSERT_EQ(view.DrawEllipse(50, 50, 40, 10, 90, 0, 360, 1, 0, 0, 1), 1);
  EXPECT_TRUE(Ink(50, 10) || Ink(50, 11));       // rotated: the long axis is vertical
  EXPECT_EQ(view.DrawArc(50, 50, 0, 0, 90, 1, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawArc(50, 50, -5, 0, 90, 1, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawArc(50, 50, 5, NAN, 90, 1, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawArc(50, 500, 20, 0, 360, 1, 0, 0, 1), 0);

  const DPoint sq[4] = {{70, 70}, {90, 70}, {90, 90}, {70, 90}};
  ASSERT_EQ(view.DrawPolygon(sq, 4, 4), 1);
  EXPECT_EQ(Px(80, 20), 0x0000FFu);
  EXPECT_EQ(view.DrawBack(2), 1);
  EXPECT_EQ(Px(0, 0), 0x00FF00u);
  EXPECT_EQ(Px(100, 100), 0x00FF00u);
}

TEST_F(ViewDrawTest, ElementListsAndChainCallback) {
  using roViewSlot::WriteSlot;
  DtElement list[5];
  std::memset(list, 0, sizeof(list));
  list[0].kind = 1;
  WriteSlot(list[0].body.bytes, DtLine{{5, 5}, {5, 40}});
  list[1].kind = 9;  // unknown: skipped
  // An inline polyline of 5 points in the third slot, running on into two continuations.
  const DPoint pts[5] = {{20, 60}, {40, 60}, {40, 80}, {20, 80}, {20, 62}};
  list[2].kind = 6;
  WriteSlot<int32_t>(list[2].body.bytes, 5);
  WriteSlot<int32_t>(list[2].body.bytes + 4, 2);
  for (int i = 0; i < 3; ++i) WriteSlot(list[2].body.bytes + 16 + 16 * i, pts[i]);
  list[3].kind = 7;
  for (int i = 3; i < 5; ++i) WriteSlot(list[3].body.bytes + 16 * (i - 3), pts[i]);
  list[4].kind = 2;
  WriteSlot(list[4].body.bytes, DtArc{{70, 30}, 10, 0, 0, DTARC_FULL});
  ASSERT_EQ(view.Draw(list, 5, 0, 0, 1), 1);
  EXPECT_TRUE(Ink(5, 75));
  EXPECT_TRUE(Ink(30, 40));   // (30, 60)
  EXPECT_TRUE(Ink(20, 30));   // (20, 70)
  EXPECT_TRUE(Ink(80, 70) || Ink(79, 70));
  EXPECT_FALSE(Ink(70, 70));

  // A closed arc of a chain is filled and outlined with the current colour.
  DtElem body;
  std::memset(&body, 0, sizeof(body));
  WriteSlot(body.bytes, DtArc{{70, 70}, 10, 0, 0, uint16_t(DTARC_FULL | DTARC_AREA)});
  CRoView::DrawFuncContext ctx{&view, 4, 0, 1, 8};
  EXPECT_EQ(CRoView::DrawFunc(0, 2, &body, reinterpret_cast<long>(&ctx)), 0);
  EXPECT_EQ(Px(70, 30), 0x0000FFu);
  EXPECT_EQ(view.GetGdi()->GetPathPolygon()->GetPointCount(), 0);
  EXPECT_EQ(view.GetGdi()->IsPathMode(1), 0);
}

TEST_F(ViewDrawTest, ElementChains) {
  CRoElemArray chain;
  const DtLine line{{5, 5}, {5, 40}};
  chain.AddDt(&line);
  const DPoint pts[5] = {{20, 60}, {40, 60}, {40, 80}, {20, 80}, {20, 62}};
  chain.AddDt(pts, 5, 0, 0.0f);  // head and one continuation slot
  const DtArc arc{{70, 30}, 10, 0, 0, DTARC_FULL};
  chain.AddDt(&arc);
  ASSERT_EQ(chain.GetCount(), 4);

  EXPECT_EQ(view.Draw(chain, 4, 1, 0, 0, 1, 8), 1) << "first at the end draws nothing";
  EXPECT_EQ(view.Draw(chain, 0, 0, 0, 0, 1, 8), 1) << "n below 1 draws nothing";
  EXPECT_EQ(InkCount(), 0);
  EXPECT_EQ(view.Draw(chain, 0, 1, 0, 0, 1, 8), 1) << "first and n: the line only";
  EXPECT_TRUE(Ink(5, 75));
  EXPECT_FALSE(Ink(30, 40));
  EXPECT_EQ(view.Draw(chain, 1, 3, 0, 0, 1, 8), 1);
  EXPECT_TRUE(Ink(30, 40));  // polyline (30, 60)
  EXPECT_TRUE(Ink(20, 30));  // polyline (20, 70)
  EXPECT_TRUE(Ink(80, 70) || Ink(79, 70));

  view.DrawBack(kWhite);
  const int some[2] = {3, 99};  // indices beyond the chain are skipped
  EXPECT_EQ(view.Draw(chain, some, 2, 0, 0, 1, 8), 1);
  EXPECT_TRUE(Ink(80, 70) || Ink(79, 70));
  EXPECT_FALSE(Ink(5, 75));
  EXPECT_EQ(view.Draw(chain, some, -1, 0, 0, 1, 8), 0);
  EXPECT_EQ(view.Draw(chain, nullptr, 0, 0, 0, 1, 8), 1) << "no list: the whole chain";
  EXPECT_TRUE(Ink(5, 75));
  EXPECT_TRUE(Ink(30, 40));
}

// An arc's points do not depend on the arcs drawn before it: each arc, drawn
// after arcs that share its chord angle, its start angle or neither, gives
// the pixels it gives as the first arc a new thread draws.
TEST_F(ViewDrawTest, AnArcIsDrawnAlikeWhateverArcsCameBefore) {
  struct Arc {
    double r, a1, a2;
    int ccw;
  };
  const auto draw = [](CRoView& v, const Arc& a) {
    v.DrawBack(1);
    return v.DrawArc(50, 50, a.r, a.a1, a.a2, a.ccw, 0, 0, 1);
  };
  const auto first = [&](const Arc& a) {
    std::vector<COLORREF> pixels;
    std::thread([&] {
      HDC own = brask::CreateMemoryDC(101, 101);
      CRoView v;
      const RECT rc{0, 0, 100, 100};
      const DRect area{0, 0, 100, 100};
      if (v.SetArea(&rc, &area, nullptr, 0) == 1 && v.DrawBegin(own, 0) == 1 && draw(v, a) == 1) {
        v.DrawFlush();
        const COLORREF* p = brask::GetDCPixels(own, nullptr, nullptr);
        pixels.assign(p, p + 101 * 101);
        v.DrawEnd();
      }
      DeleteDC(own);
    }).join();
    return pixels;
  };
  const Arc arcs[] = {
      {30, 20, 250, 1},   // the first
      {30, 20, 250, 0},   // the other way round: another start angle
      {10, 20, 250, 1},   // the same angles with fewer chords
      {20, 100, 330, 1},  // the same sweep from another start
      {40, 0, 360, 1},    // a whole circle
      {25, 20, 21, 1},    // a narrow arc from the first start
      {30, 20, 250, 1},   // the first again
  };
  for (const Arc& a : arcs) {
    SCOPED_TRACE(testing::Message() << a.r << " " << a.a1 << " " << a.a2 << " " << a.ccw);
    ASSERT_EQ(draw(view, a), 1);
    EXPECT_EQ(Snapshot(), first(a));
  }
}

TEST_F(ViewDrawTest, ExclusiveOrTwiceRestoresTheImage) {
  view.DrawLine(0, 50, 100, 55, 3, 0, 1);
  view.DrawArc(50, 50, 20, 0, 360, 1, 5, 0, 3);
  const std::vector<COLORREF> before = Snapshot();
  const DPoint poly[4] = {{10, 10}, {90, 20}, {60, 90}, {-40, 60}};
  const DSize tip{12, 8};
  for (int pass = 0; pass < 2; ++pass) {
    const int x = 0x8000 | 2;
    view.DrawLine(-20, -20, 130, 110, x, 0, 1);
    view.DrawLine(0, 90, 100, 10, x, 0x8001, 1);
    view.DrawLine(5, 30, 95, 35, x, 0, 5);
    view.DrawPoly(poly, 4, 1, x, 0x8002, 1);
    view.DrawArc(50, 50, 45, 10, 300, 1, x, 0, 1);
    view.DrawArc(100, 0, 30, 0, 360, 0, x, 0x8003, 1);
    view.DrawEllipse(40, 60, 50, 15, 30, 0, 360, 1, x, 0, 1);
    view.DrawPolygon(poly, 3, x);
    view.DrawPoint(30, 30, 9, x, 5);
    view.DrawModal(x, 0, 1);
    view.DrawTip(7, 0, 60, 40, 30, &tip, 4, 0);
    if (pass == 0) {
      EXPECT_NE(Snapshot(), before);
    }
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ViewDrawTest, ExtremeAndInvalidCoordinatesHaveDefinedResults) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big[] = {1e300, -1e300, 2147483648.0, -2147483649.0, 32768.0, -32769.0, 1e15};
  for (double b : big) {
    view.DrawLine(b, 50, 50, -b, 0, 0, 1);
    view.DrawLine(b, b, -b, -b, 0, 0x8001, 1);
    const DPoint p[3] = {{b, 10}, {50, b}, {-b, 90}};
    view.DrawPoly(p, 3, 1, 0, 0, 3);
    view.DrawPolygon(p, 3, 0);
    view.DrawArc(50, 50, std::fabs(b), 0, 360, 1, 0, 0, 1);
    view.DrawArc(b, 50, 10, 0, 360, 1, 0, 0, 1);
    view.DrawArc(50, 50, 10, b, -b, 1, 0, 0, 1);
    view.DrawEllipse(50, 50, std::fabs(b), 3, 10, 0, 360, 1, 0, 0, 1);
    view.DrawPoint(b, b, 5, 0, 8);
  }
  const DPoint bad[3] = {{NAN, 10}, {50, 50}, {inf, 90}};
  EXPECT_EQ(view.DrawLine(NAN, 1, 2, 3, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawLine(inf, 1, 2, 3, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawPoly(bad, 3, 0, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawPolygon(bad, 3, 0), 0);
  EXPECT_EQ(view.DrawEllipse(50, 50, NAN, 3, 0, 0, 360, 1, 0, 0, 1), 0);
  EXPECT_EQ(view.DrawEllipse(50, 50, 10, 3, 0, 0, inf, 1, 0, 0, 1), 0);
  EXPECT_EQ(view.Zoom(NAN, nullptr), 0);
  EXPECT_EQ(view.Scroll(inf, 0.0), 0);
  EXPECT_EQ(view.DrawFlush(), 1);
}

TEST_F(ViewDrawTest, DegenerateEllipsesAndMetafileTips) {
  EXPECT_EQ(view.DrawEllipse(50, 50, -10, 5, 0, 0, 360, 1, 0, 0, 1), 1);
  EXPECT_EQ(view.DrawEllipse(50, 50, 0, 0, 0, 0, 360, 1, 0, 0, 1), 1);
  EXPECT_EQ(view.DrawEllipse(100, 50, 0, 20, 0, 0, 360, 1, 0, 0, 1), 1);
  EXPECT_EQ(view.DrawEllipse(50, 50, 1e300, 1e-300, 45, 0, 360, 1, 0, 0, 1), 1);
  EXPECT_EQ(view.DrawFlush(), 1);

  // On an enhanced metafile a filled tip is drawn as its outline.
  brask::GdiDeviceInfo info;
  info.technology = DT_METAFILE;
  info.width = info.height = 101;
  HDC meta = brask::CreateDeviceDC(info);
  ASSERT_NE(meta, nullptr);
  CRoView v;
  const RECT rc{0, 0, 100, 100};
  const DRect a{0, 0, 100, 100};
  v.SetArea(&rc, &a, nullptr, 0);
  ASSERT_EQ(v.DrawBegin(meta, 0), 1);
  const DSize arrow{30, 20};
  EXPECT_EQ(v.DrawTip(8, 0, 20, 50, 0, &arrow, 0, 1), 1);
  v.DrawEnd();
  const COLORREF* px = brask::GetDCPixels(meta, nullptr, nullptr);
  EXPECT_EQ(px[50 * 101 + 40] & 0xFFFFFF, kWhite);  // inside: not filled
  EXPECT_NE(px[50 * 101 + 20] & 0xFFFFFF, kWhite);  // the tip itself
  DeleteDC(meta);
}

class CountingView : public CRoView {
 public:
  int DrawPoly(const DPoint*, int n, int closed, int, int, int) override {
    last = n;
    lastClosed = closed;
    return 7;
  }
  int last = 0, lastClosed = 0;
};

TEST(ViewDraw, OverloadsGoThroughTheSlots) {
  CountingView v;
  CRoView& base = v;
  EXPECT_EQ(base.DrawRect(0, 0, 10, 10, 0, 0, 1), 7);
  EXPECT_EQ(v.last, 4);
  EXPECT_EQ(v.lastClosed, 1);
  DPoint pts[3] = {{0, 0}, {1, 1}, {2, 0}};
  const DtPolyLine pl{3, pts, DTPOLY_CLOSED};
  EXPECT_EQ(base.Draw(&pl, 0, 0, 1), 7);
  EXPECT_EQ(v.last, 3);
  const DRect r{0, 0, 5, 5};
  EXPECT_EQ(base.Draw(&r, 0, 0, 1), 7);
  EXPECT_EQ(base.Draw(static_cast<const DtLine*>(nullptr), 0, 0, 1), 0);
}

TEST(ViewTip, ShapesOfTheMarks) {
  MarkData md;
  const DSize s{3, 2};
  auto poly = [&](int slot) {
    std::vector<DPoint> p;
    int32_t n;
    std::memcpy(&n, md.body[slot].bytes, 4);
    for (int i = 0; i < n; ++i) {
      DPoint q;
      std::memcpy(&q, md.body[slot].bytes + 16 + 16 * i, sizeof(q));
      p.push_back(q);
    }
    return p;
  };
  ASSERT_EQ(CRoView::GetTipData(1, 0, 0, 0, 0, 1, &s, 0, &md), 1);
  ASSERT_EQ(md.count, 1);
  EXPECT_EQ(md.kind[0], 6);
  std::vector<DPoint> p = poly(0);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_NEAR(p[0].x, 3, 1e-12);
  EXPECT_NEAR(p[0].y, 1, 1e-12);
  EXPECT_NEAR(p[2].y, -1, 1e-12);
  for (int variant : {0, 1}) {
    ASSERT_EQ(CRoView::GetTipData(variant ? 1 | 0x40 : 1, variant ? 0 : 1, 0, 0, 0, 1, &s, 0, &md), 1);
    p = poly(0);
    EXPECT_NEAR(p[0].x, -3, 1e-12);
    EXPECT_NEAR(p[0].y, -1, 1e-12);
    EXPECT_NEAR(p[2].y, 1, 1e-12);
  }
  const DSize flat{3, 0};
  EXPECT_EQ(CRoView::GetTipData(1, 0, 0, 0, 0, 1, &flat, 0, &md), 0);
  EXPECT_EQ(CRoView::GetTipData(4, 0, 0, 0, 0, 1, &s, 0, &md), 1);
  EXPECT_EQ(md.kind[0], 2);
  EXPECT_EQ(CRoView::GetTipData(9, 0, 0, 0, 0, 1, &s, 0, &md), 0);
  EXPECT_EQ(CRoView::GetTipData(0, 0, 0, 0, 0, 1, &s, 0, &md), 1);
  EXPECT_EQ(md.count, 0);

  const DSize s8{2, 1};
  ASSERT_EQ(CRoView::GetTipData(8, 0, 0, 0, 0, 0, &s8, 0, &md), 1);  // the caller cannot fill
  ASSERT_EQ(md.count, 2);
  p = poly(1);  // scaled by 0.5 about T + u = (1, 0)
  EXPECT_NEAR(p[0].x, 1.5, 1e-12);
  EXPECT_NEAR(p[0].y, 0.25, 1e-12);
  EXPECT_NEAR(p[1].x, 0.5, 1e-12);
  EXPECT_EQ(CRoView::GetTipData(8, 0, 0, 0, 0, 1, &s8, 0, &md), 2);

  ASSERT_EQ(CRoView::GetTipData(13, 0, 0, 0, 0, 1, nullptr, 2, &md), 1);
  EXPECT_EQ(md.count, 2);
  EXPECT_EQ(md.kind[1], 7);
  EXPECT_EQ(CRoView::GetTipData(14, 0, 0, 0, 0, 1, nullptr, 2, &md), 3);
  EXPECT_EQ(CRoView::GetTipData(15, 0, 0, 0, 0, 0, nullptr, 2, &md), 1);
  EXPECT_EQ(md.count, 4);
  EXPECT_EQ(CRoView::GetTipData(11, 0, 0, 0, 0, 1, nullptr, 1, &md), 1);
  EXPECT_EQ(md.kind[1], 2);
  EXPECT_EQ(CRoView::GetTipData(10, 0, 0, 0, 180, 1, &s, 0, &md), 1);
  DtLine l;
  std::memcpy(&l, md.body[0].bytes, sizeof(l));
  EXPECT_GE(l.start.y, 0);  // the offset never points down
}

TEST_F(ViewDrawTest, TipsAreFilledStrokedAndFixedInSize) {
  const DSize arrow{30, 20};
  ASSERT_EQ(view.DrawTip(8, 0, 20, 50, 0, &arrow, 0, 1), 1);  // filled triangle
  EXPECT_TRUE(Ink(40, 50));
  EXPECT_NE(view.GetGdi()->GetPathPolygon()->IsValid(), 0) << "the mark's area stays for the caller";
  view.AbortPath(1);
  EXPECT_EQ(view.GetGdi()->GetPathPolygon()->IsValid(), 0);
  ASSERT_EQ(view.DrawTip(7, 0, 20, 20, 0, &arrow, 0, 1), 1);  // outline only
  EXPECT_FALSE(Ink(40, 80));
  EXPECT_TRUE(Ink(20, 80));
  const DSize bad{0, 0};
  EXPECT_EQ(view.DrawTip(8, 0, 20, 20, 0, &bad, 0, 1), 0);

  // Fixed size: 16 + (3 - 1) = 18 pixels whatever the zoom; a circle takes half of it.
  for (double zoom : {1.0, 4.0}) {
    view.DrawBack(7);
    const DRect a{0, 0, 100 / zoom, 100 / zoom};
    view.DrawEnd();
    view.SetArea(nullptr, &a, nullptr, 0);
    view.DrawBegin(dc, 0);
    view.DrawModal(0, 0, 3);
    const DSize dir{1, 0};
    view.DrawTip(4 | 0x80, 0, 10 / zoom, 50 / zoom, 0, &dir, 0, 1);  // a circle of radius 9 pixels
    int right = 0;
    for (int x = 0; x <= 100; ++x)
      for (int y = 0; y <= 100; ++y)
        if (Ink(x, y)) right = std::max(right, x);
    EXPECT_NEAR(right, 10 + 9, 2) << zoom;
  }
}

TEST(ViewTip, CrossingsOfElementsWithTheMark) {
  CRoMarkData mark;
  const DSize s{10, 10};
  ASSERT_EQ(CRoView::GetTipData(7, 0, 0, 0, 0, 1, &s, 0, &mark), 1);  // triangle (10,5) (0,0) (10,-5)
  const DtLine line{{20, 0}, {-5, 0}};
  DPoint p{99, 99};
  ASSERT_EQ(mark.GetCrossPoint(0, &line, &p), 1);  // farthest from the start (20, 0)
  EXPECT_NEAR(p.x, 0, 1e-9);
  ASSERT_EQ(mark.GetCrossPoint(1, &line, &p), 1);  // farthest from the end (-5, 0)
  EXPECT_NEAR(p.x, 10, 1e-9);
  const DtLine miss{{0, 20}, {10, 30}};
  p = DPoint{99, 99};
  EXPECT_EQ(mark.GetCrossPoint(0, &miss, &p), 0);
  EXPECT_EQ(p.x, 99);
  const DtArc arc{{0, 0}, 7, 0, 90, 0};  // leaves the mark through its upper side
  ASSERT_EQ(mark.GetCrossPoint(0, &arc, &p), 1);
  EXPECT_NEAR(p.x, 70 / std::sqrt(125.0), 1e-9);
  EXPECT_NEAR(p.y, 35 / std::sqrt(125.0), 1e-9);
  DPoint run[3] = {{20, 0}, {5, 0}, {-5, 0}};
  const DtPolyLine pl{3, run, 0};
  ASSERT_EQ(mark.GetCrossPoint(1, &pl, &p), 1);  // walked from the far start: (10, 0) first
  EXPECT_NEAR(p.x, 10, 1e-9);
  ASSERT_EQ(mark.GetCrossPoint(0, &pl, &p), 1);  // reversed: the tip (0, 0) is met first
  EXPECT_NEAR(p.x, 0, 1e-9);
  CRoMarkData copy(static_cast<const MarkData*>(mark));
  EXPECT_EQ(std::memcmp(static_cast<const MarkData*>(copy), static_cast<const MarkData*>(mark), sizeof(MarkData)), 0);
}

}  // namespace view_draw_test
