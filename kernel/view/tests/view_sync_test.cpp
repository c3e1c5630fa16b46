// Tests kernel/view/RoViewSync.cpp, RoUndoViews.cpp and the elliptic-arc
// crossing of kernel/view/RoViewTip.cpp.
// Two open drawings with a view on a headless window each: rings, area and
// redraw propagation, the frame mark, lookups, and undo redrawing the views.
#include <gtest/gtest.h>

#include <cmath>

#include "database/RoUndoCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "gdi/wingdi.h"
#include "view/RoMarkData.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"
#include "HostHooks.h"

namespace view_sync_test {

// An open drawing of the figure manager with one view on its own window.
struct Sheet {
  CRoFig* fig = nullptr;
  HWND hwnd = nullptr;
  CRoView* view = nullptr;

  Sheet(int w, int h, const DRect& area) {
    CRoFigManager* m = roGetFigManager();
    const int i = m->Add(static_cast<CRoFig*>(nullptr), -1);
    fig = m->GetAt(i);
    hwnd = brask::CreateWindowSurface(w, h);
    CRoViewCtrl* vc = fig->GetViewCtrl();
    vc->Add(static_cast<CRoView*>(nullptr), 0);
    view = vc->GetView(0);
    view->SetWindow(hwnd);
    const RECT rc{0, 0, w - 1, h - 1};
    view->SetArea(&rc, &area, nullptr, 0);
    RECT r;
    brask::TakeWindowUpdate(hwnd, &r);
  }
  ~Sheet() {
    roGetFigManager()->Remove(fig);
    brask::DestroyWindowSurface(hwnd);
  }
  DRect Area() const {
    DRect a{};
    view->GetArea(nullptr, &a, nullptr, 0);
    return a;
  }
  bool Pending() const {
    RECT r;
    return GetUpdateRect(hwnd, &r, FALSE) != 0;
  }
  void Settle() const {
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    RECT r;
    brask::TakeWindowUpdate(hwnd, &r);
  }
};

class SyncTest : public ::testing::Test {
 protected:
  void TearDown() override { CRoView::EnableSyncView(1, 0); }
};

TEST_F(SyncTest, LinkingInsertsRightAfterTheView) {
  Sheet a(100, 100, {0, 0, 100, 100}), b(100, 100, {0, 0, 100, 100}), c(100, 100, {0, 0, 100, 100});
  EXPECT_EQ(CRoView::IsEnableSyncView(1), 0);
  ASSERT_EQ(a.view->SetSyncView(b.view, 0), 1);
  ASSERT_EQ(a.view->SetSyncView(c.view, 0), 1);
  EXPECT_EQ(a.view->GetSyncView(), c.view);
  EXPECT_EQ(c.view->GetSyncView(), b.view);
  EXPECT_EQ(b.view->GetSyncView(), a.view);
  EXPECT_EQ(a.view->IsSyncView(b.view), 1);
  EXPECT_EQ(a.view->IsSyncView(a.view), 0);
  EXPECT_EQ(a.view->SetSyncView(a.view, 0), 0);
  EXPECT_EQ(a.view->SetSyncView(nullptr, 0), 0);
  EXPECT_EQ(CRoView::IsEnableSyncView(1), 1);
  EXPECT_EQ(CRoView::RemoveAllSyncView(nullptr, 0), 1);
  EXPECT_EQ(a.view->GetSyncView(), nullptr);
  EXPECT_EQ(CRoView::IsEnableSyncView(1), 0);
}

// B shows a drawing twice as large: a zoom of A by 2 about (25, 25) zooms B
// by 2 about (50, 50), once.
TEST_F(SyncTest, ZoomPropagatesOnceAboutTheMatchingPoint) {
  Sheet a(100, 100, {0, 0, 100, 100}), b(100, 100, {0, 0, 200, 200});
  a.view->SetSyncView(b.view, 0);
  const DPoint centre{25, 25};
  ASSERT_EQ(a.view->Zoom(2.0, &centre), 1);
  const DRect ra = a.Area(), rb = b.Area();
  EXPECT_NEAR(ra.maxX - ra.minX, 50, 1e-9);
  EXPECT_NEAR(rb.minX, 0, 1e-9);
  EXPECT_NEAR(rb.maxX, 100, 1e-9);
  EXPECT_NEAR(rb.minY, 0, 1e-9);
  EXPECT_NEAR(rb.maxY, 100, 1e-9);
  EXPECT_EQ(CRoView::m_pSyncBreak, nullptr);
  // Zooming B passes back to A the same way.
  ASSERT_EQ(b.view->Zoom(2.0, nullptr), 1);
  const DRect ra2 = a.Area();
  EXPECT_NEAR(ra2.maxX - ra2.minX, 25, 1e-9);
}

TEST_F(SyncTest, DisabledSyncChangesOnlyTheView) {
  Sheet a(100, 100, {0, 0, 100, 100}), b(100, 100, {0, 0, 100, 100});
  a.view->SetSyncView(b.view, 0);
  CRoView::EnableSyncView(0, 0);
  ASSERT_EQ(a.view->Zoom(2.0, nullptr), 1);
  EXPECT_NEAR(b.Area().maxX, 100, 1e-9);
  EXPECT_EQ(a.view->DrawSyncView(nullptr, 0xFF), 0);
  a.view->Redraw(0, 0);
  EXPECT_TRUE(a.Pending());
  EXPECT_FALSE(b.Pending());
}

TEST_F(SyncTest, RemovingOneOfTwoLeavesTheOtherAloneAndRedrawsBoth) {
  Sheet a(100, 100, {0, 0, 100, 100}), b(100, 100, {0, 0, 100, 100});
  a.view->SetSyncView(b.view, 0);
  ASSERT_EQ(a.view->RemoveSyncView(1), 1);
  EXPECT_EQ(a.view->GetSyncView(), nullptr);
  EXPECT_EQ(b.view->GetSyncView(), nullptr);
  EXPECT_TRUE(a.Pending());
  EXPECT_TRUE(b.Pending());
  EXPECT_EQ(a.view->RemoveSyncView(1), 0);
  const DPoint c{10, 10};
  a.view->Zoom(2.0, &c);
  EXPECT_NEAR(b.Area().maxX, 100, 1e-9);
}

TEST_F(SyncTest, RedrawReachesEveryWindowOfTheRing) {
  Sheet a(100, 100, {0, 0, 100, 100}), b(100, 100, {0, 0, 100, 100}), c(60, 60, {0, 0, 10, 10});
  a.view->SetSyncView(b.view, 0);
  a.view->SetSyncView(c.view, 0);
  ASSERT_EQ(a.view->Redraw(0, 0), 1);
  EXPECT_TRUE(a.Pending());
  EXPECT_TRUE(b.Pending());
  EXPECT_TRUE(c.Pending());
  EXPECT_EQ(CRoView::m_pSyncBreak, nullptr);
}

TEST_F(SyncTest, MaximisedFrameKeepsItsNeighboursAsTheyAre) {
  Sheet a(100, 100, {0, 0, 100, 100}), b(100, 100, {0, 0, 100, 100});
  a.view->SetSyncView(b.view, 0);
  brask_test::SetHostHook(&RoHostHooks::pfnIsMaximizedFrame, [](HWND) { return 1; });
  a.view->Redraw(0, 0);
  EXPECT_TRUE(a.Pending());
  EXPECT_FALSE(b.Pending());
  // The area still follows, with the neighbour's device rectangle kept.
  const DPoint c{50, 50};
  a.view->Zoom(2.0, &c);
  RECT rb{};
  b.view->GetArea(&rb, nullptr, nullptr, 0);
  EXPECT_EQ(rb.right, 99);
  EXPECT_NEAR(b.Area().maxX - b.Area().minX, 50, 1e-6);
  brask_test::SetHostHook(&RoHostHooks::pfnIsMaximizedFrame, nullptr);
}

TEST_F(SyncTest, LookupsFindOnlyOpenDrawingsViews) {
  Sheet a(100, 100, {0, 0, 100, 100});
  EXPECT_EQ(CRoView::GetView(a.hwnd), a.view);
  HWND foreign = brask::CreateWindowSurface(10, 10);
  EXPECT_EQ(CRoView::GetView(foreign), nullptr);
  EXPECT_EQ(CRoView::GetView(static_cast<HWND>(nullptr)), nullptr);
  brask::DestroyWindowSurface(foreign);
  ASSERT_EQ(a.view->DrawBegin(nullptr, 0), 1);
  EXPECT_EQ(CRoView::GetView(a.view->GetDC()), a.view);
  a.view->DrawEnd();
  EXPECT_EQ(CRoView::GetView(static_cast<HDC>(nullptr)), nullptr);
}

// The frame: the client rectangle shrunk by 2, drawn 3 pixels wide inside.
TEST_F(SyncTest, FrameIsThreePixelsInsideTheClientRectangle) {
  Sheet a(40, 30, {0, 0, 40, 30}), b(40, 30, {0, 0, 40, 30});
  a.view->SetSyncView(b.view, 0);
  HDC dc = GetDC(a.hwnd);
  PatBlt(dc, 0, 0, 40, 30, WHITENESS);
  ASSERT_EQ(a.view->DrawSyncView(dc, static_cast<COLORREF>(-1)), 1);
  const COLORREF* px = brask::GetDCPixels(dc, nullptr, nullptr);
  auto at = [&](int x, int y) { return px[y * 40 + x] & 0xFFFFFF; };
  const COLORREF yellow = RGB(255, 255, 0) & 0xFFFFFF, white = 0xFFFFFF;
  struct Probe {
    int x, y;
    COLORREF want;
  };
  const Probe probes[] = {{1, 15, white},   {2, 15, yellow}, {4, 15, yellow}, {5, 15, white},
                          {37, 15, yellow}, {38, 15, white}, {20, 2, yellow}, {20, 5, white},
                          {20, 27, yellow}, {20, 28, white}, {20, 15, white}};
  for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.want) << p.x << "," << p.y;
  ReleaseDC(a.hwnd, dc);
  CRoView loose;
  EXPECT_EQ(loose.DrawSyncView(nullptr, 0), 0);  // no window
}

TEST_F(SyncTest, UndoOfADrawingWideChangeRedrawsItsViews) {
  Sheet a(100, 100, {0, 0, 100, 100});
  CRoFigInt* fi = a.fig->GetFigInt();
  CRoUndoCtrl* undo = a.fig->GetUndoCtrl();
  const DPoint base{0, 0};
  ASSERT_EQ(fi->UpdateFigScale(1, 2, &base, 1), 1);
  undo->EndBlock("scale");
  a.Settle();
  ASSERT_FALSE(a.Pending());
  ASSERT_GE(undo->DoUndo(), 1);
  EXPECT_TRUE(a.Pending());
  a.Settle();
  ASSERT_EQ(fi->UpdateSlant(30, &base, 1), 1);
  EXPECT_TRUE(a.Pending());
}

// A tip on an elliptic arc is cut where the arc leaves the mark: the point
// lies on the ellipse and on the mark's side, the farthest from the tip.
TEST(ViewTipEllipse, CrossingsAlongTheEllipse) {
  CRoMarkData mark;
  const DSize s{10, 10};
  // A triangle from the tip (20, 0) up to y = 10, along the ellipse's tangent there.
  ASSERT_EQ(CRoView::GetTipData(7, 0, 20, 0, 90, 1, &s, 0, &mark), 1);
  const DtEllipse e{{0, 0}, 20, 10, 0, 0, 90, 0};  // from (20, 0) up to (0, 10)
  DPoint p{99, 99};
  ASSERT_EQ(mark.GetCrossPoint(0, &e, &p), 1);
  EXPECT_GT(p.y, 1);
  EXPECT_LT(p.y, 10);
  EXPECT_GT(p.x, 15);
  EXPECT_NEAR(p.x * p.x / 400 + p.y * p.y / 100, 1, 1e-9);  // on the ellipse
  EXPECT_NEAR(p.x, 20 - p.y / 2, 1e-9);                     // on the triangle's side
  // Seen from the other end the tip itself is the farthest crossing.
  DPoint q{99, 99};
  ASSERT_EQ(mark.GetCrossPoint(1, &e, &q), 1);
  EXPECT_NEAR(q.x, 20, 1e-9);
  EXPECT_NEAR(q.y, 0, 1e-9);
  // The same arc run clockwise, its tip at its end.
  const DtEllipse cw{{0, 0}, 20, 10, 0, 90, 0, DTARC_CW};
  ASSERT_EQ(mark.GetCrossPoint(1, &cw, &q), 1);
  EXPECT_NEAR(q.x, p.x, 1e-9);
  EXPECT_NEAR(q.y, p.y, 1e-9);
  // A turned ellipse crossed by a circle mark of radius 5 round its start.
  CRoMarkData ring;
  const DtEllipse turned{{0, 0}, 20, 10, 30, 0, 180, 0};
  ASSERT_EQ(CRoView::GetTipData(4, 0, 20 * 0.8660254037844387, 10, 0, 1, &s, 5, &ring), 1);
  ASSERT_EQ(ring.GetCrossPoint(0, &turned, &q), 1);
  const double c = 0.8660254037844387, sn = 0.5;
  const double u = q.x * c + q.y * sn, v = -q.x * sn + q.y * c;
  EXPECT_NEAR(u * u / 400 + v * v / 100, 1, 1e-9);
  EXPECT_NEAR(std::hypot(q.x - 20 * c, q.y - 10), 5, 1e-9);
  EXPECT_GT(v, 0);  // the crossing along the arc, not behind its start
  const DtEllipse far{{100, 100}, 20, 10, 0, 0, 90, 0};
  EXPECT_EQ(mark.GetCrossPoint(0, &far, &p), 0);
  EXPECT_EQ(mark.GetCrossPoint(0, static_cast<const DtEllipse*>(nullptr), &p), 0);
}

}  // namespace view_sync_test
