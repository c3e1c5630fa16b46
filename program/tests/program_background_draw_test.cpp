// Tests program/ViewerEXEViewDraw.cpp.
// Drawing the view's image on a drawing thread: the window shows at once the
// last image moved and scaled to the new view, the finished image is the one
// a paint draws itself, a new view change abandons the image being drawn, the
// event loop (menus, dialogs) runs meanwhile, and what the UI thread does to
// the drawing never meets a drawing thread in the kernel.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QAbstractEventDispatcher>
#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "LineArcGrid.h"
#include "MainFrm.h"
#include "ProgramQt.h"
#include "ViewerEXEView.h"
#include "ViewerEXEViewDraw.h"
#include "command/RoOffThread.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigExtent.h"
#include "figure/RoFigInt.h"
#include "figure/RoLayer.h"
#include "figure/RoLayerCtrl.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace program_test {

namespace {

// Background drawing on for a test.
struct InBackground {
  InBackground() { CViewerEXEView::SetDrawInBackground(true); }
  ~InBackground() { CViewerEXEView::SetDrawInBackground(false); }
};

// Runs the event loop (waiting for events as the program does) until done()
// or the time is up; whether done() came true.
bool RunUntil(const std::function<bool()>& done, int ms = 60000) {
  QEventLoop loop;
  QTimer poll, limit;
  bool ok = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done()) {
      ok = true;
      loop.quit();
    }
  });
  QObject::connect(&limit, &QTimer::timeout, [&] { loop.quit(); });
  poll.start(2);
  limit.setSingleShot(true);
  limit.start(ms);
  if (!done()) loop.exec();
  return ok || done();
}

bool Settled(CViewerEXEView* view, int before) {
  return RunUntil([=] { return view->GetSettledCount() > before && !view->IsDrawing(); });
}

std::vector<COLORREF> WindowPixels(HWND hWnd) {
  HDC dc = GetDC(hWnd);
  int w = 0, h = 0;
  const COLORREF* px = brask::GetDCPixels(dc, &w, &h);
  std::vector<COLORREF> out;
  if (px != nullptr) out.assign(px, px + size_t(w) * size_t(h));
  ReleaseDC(hWnd, dc);
  return out;
}

// The pass a paint draws itself, on a new view with the window view's area.
std::vector<COLORREF> DrawnInPlace(CViewerEXEView* view) {
  CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();
  RECT rc{};
  GetClientRect(view->m_hWnd, &rc);
  const int pos = vc->Add(*vc->GetView(view->GetViewNo()), -1);
  CRoView* copy = vc->GetAt(pos);
  vc->SetWindow(copy->GetNo(), nullptr);
  HDC mem = brask::CreateMemoryDC(rc.right, rc.bottom);
  std::vector<COLORREF> out;
  if (vc->DrawBegin(copy->GetNo(), mem, CRoView::kDrawOffScreen)) {
    vc->DrawBack(0x10000);
    vc->DrawGrid(0x10005, 0x10009);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
    int w = 0, h = 0;
    const COLORREF* px = brask::GetDCPixels(mem, &w, &h);
    out.assign(px, px + size_t(w) * size_t(h));
  }
  DeleteDC(mem);
  vc->Remove(copy);
  return out;
}

size_t Differ(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  return n;
}

}  // namespace

class ProgramBackgroundDrawTest : public ProgramTest {
 protected:
  // A drawing of n line and arc records on layers 0-9.
  std::string Grid(int n) {
    CRoFig fig;
    const DRect area{0, 0, 2505, 2505};
    fig.GetFigInt()->SetArea(&area, 1);
    CRoLayerCtrl* layers = fig.GetLayerCtrl();
    for (int l = 0; l < 10; ++l)
      if (layers->GetLayer(l) == nullptr) layers->Add(CRoLayer(), l);
    EXPECT_TRUE(brask_testing::FillLineArcGrid(fig, n));
    const std::string path = folder_ + "grid" + std::to_string(n) + ".zpw";
    EXPECT_EQ(fig.Save(path.c_str(), 1, nullptr), 1);
    return path;
  }
  CViewerEXEView* OpenShown(const std::string& path) {
    app_->GetMainFrame()->GetWindow()->show();
    if (Open({path}) != 1) return nullptr;
    CViewerEXEView* view = app_->GetMainFrame()->GetChild(0)->GetView();
    RunUntil([&] { return view->GetPaintCount() > 0; });
    return view;
  }
  // A change of the view as the view commands make it: the view control's
  // area changes and the window is drawn at once.
  void Zoom(CViewerEXEView* view, double factor) {
    CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();
    DRect area{};
    vc->GetArea(view->GetViewNo(), nullptr, &area, nullptr, 0);
    const DPoint c{(area.minX + area.maxX) / 2 + (area.maxX - area.minX) / 7, (area.minY + area.maxY) / 2};
    vc->Zoom(view->GetViewNo(), factor, &c);
    vc->Redraw(view->GetViewNo(), 1, 0);
  }
  InBackground background_;
};

// The first frame after a change of view is the last image moved and scaled
// to it; the finished image is exactly what a paint draws itself, after
// zooming, panning, a layer switched off and a resize alike.
TEST_F(ProgramBackgroundDrawTest, TheSettledImageIsTheDrawingOfTheViewAsItIs) {
  CViewerEXEView* view = OpenShown(CopySample(folder_, "shown.zpw"));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  EXPECT_EQ(Differ(WindowPixels(view->m_hWnd), DrawnInPlace(view)), 0u);
  CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"zoom in", [&] { Zoom(view, 2.0); }},
      {"zoom out", [&] { Zoom(view, 0.4); }},
      {"pan", [&] {
         vc->Scroll(view->GetViewNo(), 40, -25);
         vc->Redraw(view->GetViewNo(), 1, 0);
       }},
      {"layer off", [&] {
         CRoLayerCtrl* layers = view->GetFig()->GetLayerCtrl();
         for (int i = 0; i < layers->GetCount(); ++i)
           if (CRoLayer* l = layers->GetAt(i); l != nullptr && l->GetCondition() != 0) {
             l->SetCondition(0);
             break;
           }
         vc->Redraw(view->GetViewNo(), 1, 0);
       }},
      {"resize", [&] { view->GetWidget()->resize(view->GetWidget()->width() - 37, view->GetWidget()->height() - 23); }},
      // The window asked to draw anew and invalidated at once: the image is
      // still finished and shown.
      {"redraw and invalidate", [&] {
         Zoom(view, 1.1);
         view->Redraw();
         ::InvalidateRect(view->m_hWnd, nullptr, FALSE);
       }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    const int settled = view->GetSettledCount(), painted = view->GetPaintCount();
    const std::vector<COLORREF> before = WindowPixels(view->m_hWnd);
    s.change();
    if (view->GetPaintCount() == painted) QApplication::processEvents();
    // Shown at once, before the drawing thread had a turn.
    EXPECT_GT(view->GetPaintCount(), painted);
    EXPECT_TRUE(view->IsDrawing());
    EXPECT_EQ(view->GetSettledCount(), settled);
    const std::vector<COLORREF> first = WindowPixels(view->m_hWnd);
    const std::vector<COLORREF> drawn = DrawnInPlace(view);
    if (std::string(s.what) == "layer off")
      EXPECT_EQ(Differ(first, before), 0u) << "the image shown before stays until the new one is done";
    else
      EXPECT_NE(Differ(first, before), 0u) << "the image shown before did not move";
    ASSERT_TRUE(Settled(view, settled));
    EXPECT_EQ(Differ(WindowPixels(view->m_hWnd), drawn), 0u);
  }
}

// A pan shows the last image moved pixel for pixel: every pixel the old image
// still covers is the one it had, shifted as the view moved.
TEST_F(ProgramBackgroundDrawTest, APanShowsTheLastImageMovedPixelForPixel) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();
  RECT rc{};
  GetClientRect(view->m_hWnd, &rc);
  const int w = rc.right, h = rc.bottom;
  for (const POINT step : {POINT{40, -25}, POINT{-7, 3}, POINT{1, 1}}) {
    SCOPED_TRACE(step.x);
    const int settled = view->GetSettledCount();
    const std::vector<COLORREF> before = WindowPixels(view->m_hWnd);
    const DPoint at{1000.0, 1000.0};
    POINT p0{}, p1{};
    vc->Translate(view->GetViewNo(), &at, &p0);
    vc->Scroll(view->GetViewNo(), step.x, step.y);
    vc->Translate(view->GetViewNo(), &at, &p1);
    vc->Redraw(view->GetViewNo(), 1, 0);
    QApplication::processEvents();
    ASSERT_TRUE(view->IsDrawing());
    const std::vector<COLORREF> first = WindowPixels(view->m_hWnd);
    ASSERT_EQ(first.size(), size_t(w) * size_t(h));
    // The shift of the view, give or take the rounding of the image's corner.
    size_t fewest = ~size_t(0);
    for (int ex = -1; ex <= 1; ++ex)
      for (int ey = -1; ey <= 1; ++ey) {
        const int dx = p1.x - p0.x + ex, dy = p1.y - p0.y + ey;
        size_t wrong = 0;
        for (int y = std::max(0, dy); y < std::min(h, h + dy); ++y)
          for (int x = std::max(0, dx); x < std::min(w, w + dx); ++x)
            wrong += (first[size_t(y) * w + x] & 0xFFFFFF) != (before[size_t(y - dy) * w + (x - dx)] & 0xFFFFFF);
        fewest = std::min(fewest, wrong);
      }
    EXPECT_EQ(fewest, 0u) << "not stretched";
    ASSERT_TRUE(Settled(view, settled));
  }
}

// The window's first frame after a resize: the last image where it lands,
// pixel for pixel, and the view's background everywhere else.
TEST_F(ProgramBackgroundDrawTest, AResizeShowsTheLastImageInPlaceAndTheBackgroundAroundIt) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();
  QMainWindow* window = app_->GetMainFrame()->GetWindow();
  for (const QSize grow : {QSize(90, 70), QSize(-150, -40), QSize(30, -60)}) {
    SCOPED_TRACE(grow.width());
    RECT rc0{};
    GetClientRect(view->m_hWnd, &rc0);
    const std::vector<COLORREF> before = WindowPixels(view->m_hWnd);
    const DPoint at{1000.0, 1000.0};
    POINT p0{}, p1{};
    vc->Translate(view->GetViewNo(), &at, &p0);
    const int painted = view->GetPaintCount(), settled = view->GetSettledCount();
    std::vector<COLORREF> first, back;
    RECT rc{};
    bool drawing = false;
    CViewerEXEView::SetPaintObserver([&](CViewerEXEView* v) {
      if (v != view || !first.empty()) return;
      first = WindowPixels(view->m_hWnd);
      drawing = view->IsDrawing();
      GetClientRect(view->m_hWnd, &rc);
      vc->Translate(view->GetViewNo(), &at, &p1);
      // The background alone, as the view draws it at its new size.
      const int pos = vc->Add(*vc->GetView(view->GetViewNo()), -1);
      CRoView* copy = vc->GetAt(pos);
      vc->SetWindow(copy->GetNo(), nullptr);
      HDC mem = brask::CreateMemoryDC(rc.right, rc.bottom);
      if (vc->DrawBegin(copy->GetNo(), mem, 0)) {
        vc->DrawBack(0x10000);
        vc->DrawEnd();
        int w = 0, h = 0;
        const COLORREF* px = brask::GetDCPixels(mem, &w, &h);
        back.assign(px, px + size_t(w) * size_t(h));
      }
      DeleteDC(mem);
      vc->Remove(copy);
    });
    window->resize(window->size() + grow);
    RunUntil([&] { return view->GetPaintCount() > painted && !first.empty(); });
    CViewerEXEView::SetPaintObserver(nullptr);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(drawing) << "the first frame, not the finished image";
    ASSERT_NE(rc.right, rc0.right);
    const int w = rc.right, h = rc.bottom, w0 = rc0.right, h0 = rc0.bottom;
    ASSERT_EQ(first.size(), size_t(w) * size_t(h));
    ASSERT_EQ(back.size(), first.size());
    size_t fewest = ~size_t(0);
    for (int ex = -1; ex <= 1; ++ex)
      for (int ey = -1; ey <= 1; ++ey) {
        const int dx = p1.x - p0.x + ex, dy = p1.y - p0.y + ey;
        std::vector<COLORREF> expect = back;
        for (int y = std::max(0, dy); y < std::min(h, h0 + dy); ++y)
          for (int x = std::max(0, dx); x < std::min(w, w0 + dx); ++x)
            expect[size_t(y) * w + x] = before[size_t(y - dy) * w0 + (x - dx)];
        fewest = std::min(fewest, Differ(first, expect));
      }
    EXPECT_EQ(fewest, 0u);
    ASSERT_TRUE(Settled(view, settled));
  }
}

// Changes of view while an image is drawn abandon it: the drawing thread
// leaves at its next abort test and the image shown at the end is that of
// the last view.
TEST_F(ProgramBackgroundDrawTest, ANewViewChangeAbandonsTheImageBeingDrawn) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  const int settled = view->GetSettledCount(), abandoned = view->GetAbandonedCount();
  for (int i = 0; i < 4; ++i) {
    Zoom(view, i % 2 ? 1.25 : 0.9);
    ASSERT_TRUE(view->IsDrawing());
    // The drawing thread runs a while, then the next change comes.
    RunUntil([] { return false; }, 15);
  }
  EXPECT_GE(view->GetAbandonedCount(), abandoned + 3);
  ASSERT_TRUE(Settled(view, settled));
  EXPECT_EQ(view->GetSettledCount(), settled + 1) << "only the last view's image is shown";
  EXPECT_EQ(Differ(WindowPixels(view->m_hWnd), DrawnInPlace(view)), 0u);
}

// A move of the mouse with a button held over the window (a drag that moves
// the view) abandons the image under way before it is handled, and the image
// is drawn again once it is.
TEST_F(ProgramBackgroundDrawTest, ADragOverTheWindowAbandonsTheImageBeingDrawn) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  const int settled = view->GetSettledCount(), abandoned = view->GetAbandonedCount();
  Zoom(view, 0.85);
  ASSERT_TRUE(view->IsDrawing());
  bool drawingAtMove = true;
  struct Watch : QObject {
    std::function<void()> onMove;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseMove) onMove();
      return false;
    }
  } watch;
  watch.onMove = [&] { drawingAtMove = view->IsDrawing(); };
  view->GetWidget()->installEventFilter(&watch);
  const QPointF at(40, 30);
  QMouseEvent move(QEvent::MouseMove, at, view->GetWidget()->mapToGlobal(at), Qt::NoButton, Qt::MiddleButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view->GetWidget(), &move);
  view->GetWidget()->removeEventFilter(&watch);
  EXPECT_FALSE(drawingAtMove);
  EXPECT_GT(view->GetAbandonedCount(), abandoned);
  ASSERT_TRUE(Settled(view, settled));
  EXPECT_EQ(Differ(WindowPixels(view->m_hWnd), DrawnInPlace(view)), 0u);
}

// While an image is drawn the event loop runs: timers fire, a menu of the
// menu bar opens and a modal dialog opens and closes, and the image is still
// finished afterwards.
TEST_F(ProgramBackgroundDrawTest, MenusAndDialogsOpenWhileAnImageIsDrawn) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  const int settled = view->GetSettledCount();
  Zoom(view, 0.8);
  ASSERT_TRUE(view->IsDrawing());

  QMenuBar* bar = app_->GetMainFrame()->GetWindow()->menuBar();
  ASSERT_FALSE(bar->actions().isEmpty());
  QMenu* menu = bar->actions().first()->menu();
  ASSERT_NE(menu, nullptr);
  bool menuShownWhileDrawing = false, dialogShownWhileDrawing = false;
  QTimer::singleShot(1, [&] {
    menu->popup(bar->mapToGlobal(QPoint(2, bar->height())));
    menuShownWhileDrawing = menu->isVisible() && view->IsDrawing();
    menu->hide();
    QDialog dialog(app_->GetMainFrame()->GetWindow());
    QTimer::singleShot(5, &dialog, [&] {
      dialogShownWhileDrawing = dialog.isVisible() && view->IsDrawing();
      dialog.accept();
    });
    dialog.exec();
  });
  ASSERT_TRUE(Settled(view, settled));
  EXPECT_TRUE(menuShownWhileDrawing);
  EXPECT_TRUE(dialogShownWhileDrawing);
  EXPECT_EQ(Differ(WindowPixels(view->m_hWnd), DrawnInPlace(view)), 0u);
}

// What the UI thread does to the drawing while an image is drawn never runs
// beside the drawing thread: records added from a timer (the store grows and
// moves) and a click that reaches the view find no drawing thread in the
// kernel, and the image shown at the end holds the new records.
TEST_F(ProgramBackgroundDrawTest, EditsWhileAnImageIsDrawnWaitForTheDrawingThread) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  CRoFig* fig = view->GetFig();
  CRoViewCtrl* vc = fig->GetViewCtrl();
  const int settled = view->GetSettledCount();
  Zoom(view, 0.7);
  ASSERT_TRUE(view->IsDrawing());
  bool edited = false;
  QTimer::singleShot(10, [&] {
    // The drawing thread is parked at an abort test, or done.
    for (int i = 0; i < 20000; ++i) brask_testing::AddLineToStore(fig, "edit", 0, i * 0.1, 2500, 2500 - i * 0.1);
    vc->Redraw(view->GetViewNo(), 0, 0);
    edited = true;
  });
  ASSERT_TRUE(RunUntil([&] { return edited; }));

  // Input that may edit abandons the image before it is handled.
  bool drawingAtClick = true;
  struct Watch : QObject {
    std::function<void()> onPress;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) onPress();
      return false;
    }
  } watch;
  watch.onPress = [&] { drawingAtClick = view->IsDrawing(); };
  view->GetWidget()->installEventFilter(&watch);
  RunUntil([&] { return view->IsDrawing(); }, 2000);
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, view->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view->GetWidget(), &press);
  QApplication::sendEvent(view->GetWidget(), &release);
  view->GetWidget()->removeEventFilter(&watch);
  EXPECT_FALSE(drawingAtClick);
  // Drawn again once the input is handled.
  ASSERT_TRUE(Settled(view, settled));
  EXPECT_EQ(Differ(WindowPixels(view->m_hWnd), DrawnInPlace(view)), 0u);
}

// The extent a fit shows is measured on a drawing thread once an image is
// shown, so that a fit needs no walk of the records; an edit makes it
// unknown until the next image, a click abandons the measurement, and the
// extent known is always that of a fresh walk.
TEST_F(ProgramBackgroundDrawTest, TheFitExtentIsMeasuredAfterAnImageIsShown) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  CRoFig* fig = view->GetFig();
  const int store = fig->GetDtbCtrl()->GetActiveDtbNo();
  auto walked = [&] {
    DRect r{1.0, 1.0, -1.0, -1.0};
    EXPECT_EQ(fig->GetDtbCtrl()->GetMaxRect(store, &r, 1, 1, nullptr, nullptr), 1);
    return r;
  };
  auto expectFitIsWalk = [&] {
    const DRect want = walked();
    DRect got{1.0, 1.0, -1.0, -1.0};
    ASSERT_EQ(roFitExtent(fig, store, &got), 1);
    EXPECT_EQ(got.minX, want.minX);
    EXPECT_EQ(got.minY, want.minY);
    EXPECT_EQ(got.maxX, want.maxX);
    EXPECT_EQ(got.maxY, want.maxY);
  };
  ASSERT_TRUE(RunUntil([&] { return !view->IsMeasuringExtent() && roFitExtentKnown(fig, store); }));
  expectFitIsWalk();

  // An edit of the store: unknown until the image after it is shown.
  CRoDtb* dtb = fig->GetDtbCtrl()->GetPtr(store);
  const int settled = view->GetSettledCount();
  brask_testing::AddLineToStore(fig, dtb->GetName(), -500, -400, -450, -420);
  EXPECT_FALSE(roFitExtentKnown(fig, store));
  Zoom(view, 0.9);
  ASSERT_TRUE(Settled(view, settled));
  ASSERT_TRUE(RunUntil([&] { return !view->IsMeasuringExtent() && roFitExtentKnown(fig, store); }));
  expectFitIsWalk();

  // A click while it is measured abandons the measurement.
  const int again = view->GetSettledCount();
  CRoLayerCtrl* layers = fig->GetLayerCtrl();
  layers->GetLayer(1)->SetCondition(layers->GetLayer(1)->GetCondition() != 0 ? 0 : 1);
  Zoom(view, 1.1);
  ASSERT_TRUE(Settled(view, again));
  if (view->IsMeasuringExtent()) {
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->GetWidget(), &press);
    EXPECT_FALSE(view->IsMeasuringExtent());
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->GetWidget(), &release);
  }
  EXPECT_FALSE(roFitExtentKnown(fig, store) && view->IsMeasuringExtent());
  expectFitIsWalk();
}

// Work of other parts of the program on a drawing thread: it runs beside the
// event loop, input abandons it, and work started before background drawing
// was switched off is still stopped (its owner may be gone after).
TEST_F(ProgramBackgroundDrawTest, OtherWorkOnADrawingThreadIsAbandonedAndStopped) {
  CViewerEXEView* view = OpenShown(Grid(1000));
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Settled(view, 0));
  auto start = [](int* finished, bool* result) {
    RoOffThreadWork work;
    work.run = [](const std::function<bool()>& pass) {
      while (!pass()) std::this_thread::yield();
      return false;
    };
    work.finished = [finished, result](bool done) {
      ++*finished;
      *result = done;
    };
    return RoOffThread::Start(std::move(work));
  };
  int finished = 0;
  bool result = true;
  ASSERT_NE(start(&finished, &result), 0u);
  RunUntil([] { return false; }, 20);
  EXPECT_EQ(finished, 0) << "runs while the event loop waits";
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonPress, at, view->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->GetWidget(), &press);
  EXPECT_EQ(finished, 1) << "abandoned before the click is handled";
  EXPECT_FALSE(result);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->GetWidget()->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(view->GetWidget(), &release);
  // What the click posted is handled (it abandons work too).
  RunUntil([] { return false; }, 100);

  int later = 0;
  const uint64_t id = start(&later, &result);
  ASSERT_NE(id, 0u);
  RunUntil([] { return false; }, 10);
  ASSERT_EQ(later, 0);
  CViewerEXEView::SetDrawInBackground(false);
  EXPECT_FALSE(RoOffThread::IsAvailable());
  RoOffThread::Stop(id);
  EXPECT_EQ(later, 0);
  CViewerEXEView::SetDrawInBackground(true);
  QApplication::sendEvent(view->GetWidget(), &press);
  QApplication::sendEvent(view->GetWidget(), &release);
  RunUntil([] { return false; }, 20);
  EXPECT_EQ(later, 0) << "stopped, not reported";
}

// An idle hook installed after the drawing threads' turn (a second frame or
// control in the process) runs each time the loop is about to wait, and the
// turn is still free while the loop waits.
TEST_F(ProgramBackgroundDrawTest, AnIdleHookAddedLaterLeavesTheTurnFreeWhileTheLoopWaits) {
  dravelin::view_draw_turn::Install();
  int idled = 0;
  std::shared_ptr<void> hook = dravelin::InstallIdleHook([&] { ++idled; });
  ASSERT_NE(hook, nullptr);
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
  ASSERT_NE(dispatcher, nullptr);
  // What the event loop does right before it waits.
  emit dispatcher->aboutToBlock();
  EXPECT_EQ(idled, 1);
  dravelin::ViewImageJob job;
  std::atomic<bool> entered{false};
  std::thread drawing([&] {
    dravelin::view_draw_turn::Enter(&job);
    entered = true;
    dravelin::view_draw_turn::Leave(&job);
  });
  for (int i = 0; i < 1000 && !entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(entered) << "the loop would wait holding the turn";
  if (!entered) dravelin::view_draw_turn::GiveFromUi();
  drawing.join();
  dravelin::view_draw_turn::TakeForUi();
  hook.reset();
  emit dispatcher->aboutToBlock();
  dravelin::view_draw_turn::TakeForUi();
  EXPECT_EQ(idled, 1) << "a removed hook no longer runs";
}

// A drawing closed while its image is drawn: the drawing thread is gone
// before the drawing.
TEST_F(ProgramBackgroundDrawTest, ClosingTheDrawingEndsItsDrawing) {
  CViewerEXEView* view = OpenShown(Grid(100000));
  ASSERT_NE(view, nullptr);
  Zoom(view, 0.5);
  RunUntil([] { return false; }, 10);
  ASSERT_EQ(TabCount(), 1);
  app_->GetMainFrame()->GetChild(0)->OnClose();
  EXPECT_EQ(TabCount(), 0);
  RunUntil([] { return false; }, 20);
}

}  // namespace program_test
