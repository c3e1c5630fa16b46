// Tests program/ViewerEXEView.cpp.
// The drawing window: the view shows the drawing as its view control renders
// it off-screen, fitted to the window; a screenshot of the main window is
// written beside the test.
#include "ProgramTestKit.h"
// Qt and the kit first.
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <cstdio>

#include "ViewerEXEDoc.h"
#include "ViewerEXEView.h"
#include "win/codepage.h"
#include "figure/RoFig.h"
#include "gdi/wingdi.h"
#include "view/RoView.h"
#include "view/RoVFont.h"
#include "view/RoViewCtrl.h"

namespace program_test {

namespace {

std::vector<COLORREF> ViewTestPixels(HDC dc, int* w, int* h) {
  const COLORREF* px = brask::GetDCPixels(dc, w, h);
  if (px == nullptr || *w <= 0 || *h <= 0) return {};
  return std::vector<COLORREF>(px, px + static_cast<size_t>(*w) * static_cast<size_t>(*h));
}

// The view control's own rendering of the drawing on a new view with the
// window view's areas, into a bitmap of the window's size.
std::vector<COLORREF> ViewTestOffScreen(CRoViewCtrl* vc, int windowViewNo, HWND hWnd, int w, int h) {
  const int pos = vc->Add(*vc->GetView(windowViewNo), -1);
  CRoView* view = vc->GetAt(pos);
  if (view == nullptr) return {};
  const int no = view->GetNo();
  vc->SetWindow(no, nullptr);
  // A colour bitmap like the window's (a bare memory DC's is monochrome).
  HDC wdc = GetDC(hWnd);
  HDC mem = CreateCompatibleDC(wdc);
  HBITMAP bitmap = CreateCompatibleBitmap(wdc, w, h);
  ReleaseDC(hWnd, wdc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  std::vector<COLORREF> pixels;
  if (vc->DrawBegin(no, mem, CRoView::kDrawOffScreen)) {
    vc->DrawBack(0x10000);
    vc->DrawGrid(0x10005, 0x10009);
    vc->DrawOrg(0x10008);
    vc->DrawFrame(0x10004);
    vc->Draw(-1, -1, -1);
    vc->DrawEnd();
    int bw = 0, bh = 0;
    pixels = ViewTestPixels(mem, &bw, &bh);
  }
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
  vc->Remove(view);
  return pixels;
}

}  // namespace

TEST_F(ProgramViewTest, ViewShowsTheViewControlsRenderingFitted) {
  app_->GetMainFrame()->GetWindow()->show();
  ASSERT_EQ(Open({CopySample(folder_, "shown.zpw")}), 1);
  CViewerEXEView* view = app_->GetMainFrame()->GetChild(0)->GetView();
  for (int i = 0; i < 50 && view->GetPaintCount() == 0; ++i) Pump();
  ASSERT_GT(view->GetPaintCount(), 0);
  ASSERT_GE(view->GetViewNo(), 0);

  HDC wdc = GetDC(view->m_hWnd);
  int w = 0, h = 0;
  const std::vector<COLORREF> shown = ViewTestPixels(wdc, &w, &h);
  ReleaseDC(view->m_hWnd, wdc);
  ASSERT_FALSE(shown.empty());
  RECT client{};
  ASSERT_TRUE(GetClientRect(view->m_hWnd, &client));
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom);

  CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();
  const std::vector<COLORREF> expected = ViewTestOffScreen(vc, view->GetViewNo(), view->m_hWnd, w, h);
  ASSERT_EQ(expected.size(), shown.size());
  size_t differ = 0;
  for (size_t i = 0; i < shown.size(); ++i) differ += shown[i] != expected[i];
  EXPECT_EQ(differ, 0u) << "pixels that differ from the view control's rendering";

  // Fitted: what is drawn spans the window in one direction, with the 1 % margins.
  const COLORREF back = shown[0];
  int minX = w, maxX = -1, minY = h, maxY = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (shown[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] != back) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  ASSERT_GE(maxX, 0) << "nothing drawn";
  const double spanX = double(maxX - minX + 1) / w, spanY = double(maxY - minY + 1) / h;
  EXPECT_GT(std::max(spanX, spanY), 0.9);
  EXPECT_LE(std::max(spanX, spanY), 1.0);

  // The screen as a person sees it.
  const QImage screen = app_->GetMainFrame()->GetWindow()->grab().toImage();
  ASSERT_FALSE(screen.isNull());
  EXPECT_TRUE(screen.save("Dravelin_main_window.png"));
  std::printf("screenshot: Dravelin_main_window.png (%dx%d)\n", screen.width(), screen.height());
}

// A page printed through the window's view is the drawing drawn for paper
// into the page's own context: no screen background, no screen image.
TEST_F(ProgramViewTest, APagePrintedThroughTheViewIsTheDrawingForPaper) {
  app_->GetMainFrame()->GetWindow()->show();
  ASSERT_EQ(Open({CopySample(folder_, "printed.zpw")}), 1);
  CViewerEXEView* view = app_->GetMainFrame()->GetChild(0)->GetView();
  for (int i = 0; i < 50 && view->GetPaintCount() == 0; ++i) Pump();
  ASSERT_GT(view->GetPaintCount(), 0);
  EXPECT_EQ(CView::FromHandle(view->m_hWnd), view) << "the printer finds the view by the drawing's window";
  HDC wdc = GetDC(view->m_hWnd);
  int w = 0, h = 0;
  const std::vector<COLORREF> shown = ViewTestPixels(wdc, &w, &h);
  ReleaseDC(view->m_hWnd, wdc);
  ASSERT_FALSE(shown.empty());
  const COLORREF screenBack = shown[0] & 0xFFFFFF;

  brask::GdiDeviceInfo dev;
  dev.technology = DT_RASPRINTER;
  dev.width = w;
  dev.height = h;
  dev.dpiX = dev.dpiY = 96;
  HDC page = brask::CreateDeviceDC(dev);
  ASSERT_NE(page, nullptr);
  {
    CDC cdc(page, TRUE);
    CPrintInfo info;
    view->OnBeginPrinting(&cdc, &info);
    view->OnPrint(&cdc, &info);
    view->OnEndPrinting(&cdc, &info);
  }
  int pw = 0, ph = 0;
  const std::vector<COLORREF> paper = ViewTestPixels(page, &pw, &ph);
  DeleteDC(page);
  ASSERT_EQ(paper.size(), shown.size());
  size_t white = 0, ink = 0, likeScreen = 0;
  for (size_t i = 0; i < paper.size(); ++i) {
    const COLORREF c = paper[i] & 0xFFFFFF;
    white += c == 0xFFFFFF;
    ink += c != 0xFFFFFF;
    likeScreen += c == (shown[i] & 0xFFFFFF);
  }
  EXPECT_GT(ink, 0u) << "the drawing is on the page";
  EXPECT_GT(white, paper.size() / 2) << "the paper keeps its own colour where nothing is drawn";
  if (screenBack != 0xFFFFFF) EXPECT_LT(likeScreen, paper.size() / 2) << "the screen image is not what prints";
}

// The commands that work on a drawing's active view find the window's view,
// also when the panes added views of their own to the drawing.
TEST_F(ProgramViewTest, AnOpenedDrawingsWindowIsItsActiveView) {
  app_->GetMainFrame()->GetWindow()->show();
  ASSERT_EQ(Open({CopySample(folder_, "first.zpw"), CopySample(folder_, "second.zpw")}), 2);
  for (int i = 0; i < 2; ++i) {
    CViewerEXEView* view = app_->GetMainFrame()->GetChild(i)->GetView();
    ASSERT_GE(view->GetViewNo(), 0);
    CRoViewCtrl* vc = view->GetFig()->GetViewCtrl();
    app_->GetMainFrame()->ActivateChild(app_->GetMainFrame()->GetChild(i));
    Pump();
    EXPECT_EQ(vc->GetActive(), view->GetViewNo()) << i;
    EXPECT_EQ(vc->GetView(vc->GetActive())->GetWindow(), view->m_hWnd) << i;
  }
}

TEST_F(ProgramViewTest, ResizedViewIsDrawnAgainAtItsNewSize) {
  app_->GetMainFrame()->GetWindow()->show();
  ASSERT_EQ(Open({CopySample(folder_, "resized.zpw")}), 1);
  CViewerEXEView* view = app_->GetMainFrame()->GetChild(0)->GetView();
  for (int i = 0; i < 50 && view->GetPaintCount() == 0; ++i) Pump();
  RECT first{};
  ASSERT_TRUE(GetClientRect(view->m_hWnd, &first));
  app_->GetMainFrame()->GetWindow()->resize(700, 500);
  const int before = view->GetPaintCount();
  for (int i = 0; i < 50 && view->GetPaintCount() == before; ++i) Pump();
  RECT client{};
  ASSERT_TRUE(GetClientRect(view->m_hWnd, &client));
  EXPECT_NE(client.right, first.right) << "the surface follows the window";
  HDC wdc = GetDC(view->m_hWnd);
  int w = 0, h = 0;
  const std::vector<COLORREF> shown = ViewTestPixels(wdc, &w, &h);
  ReleaseDC(view->m_hWnd, wdc);
  EXPECT_EQ(w, client.right);
  EXPECT_EQ(h, client.bottom);
  EXPECT_TRUE(shown == ViewTestOffScreen(view->GetFig()->GetViewCtrl(), view->GetViewNo(), view->m_hWnd, w, h));
}

TEST_F(ProgramViewTest, MissingStrokeFontIsReportedOnceInTheStatusBarAndOnStandardError) {
  const std::string absent = folder_ + "absent.vfd";
  CRoVFont::SetFontFilePath(absent.c_str());
  app_->GetMainFrame()->GetWindow()->show();
  ::testing::internal::CaptureStderr();
  ASSERT_EQ(Open({CopySample(folder_, "nofont.zpw")}), 1);
  CViewerEXEView* view = app_->GetMainFrame()->GetChild(0)->GetView();
  for (int i = 0; i < 50 && view->GetPaintCount() == 0; ++i) Pump();
  // Idle time after the first draw, then more of it.
  for (int i = 0; i < 3; ++i) {
    QTimer::singleShot(5, [] {});
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const std::string shown = app_->GetMainFrame()->GetWindow()->statusBar()->currentMessage().toStdString();
  EXPECT_EQ(app_->ReportMissingStrokeFont(), 0) << "reported once";
  const std::string err = ::testing::internal::GetCapturedStderr();
  CRoVFont::SetFontFilePath(nullptr);
  const std::string message = "ストロークフォント " + absent + " が見つかりません。TrueType フォントで表示します。";
  EXPECT_EQ(shown, message);
  size_t times = 0;
  for (size_t at = err.find(message); at != std::string::npos; at = err.find(message, at + 1)) ++times;
  EXPECT_EQ(times, 1u) << err;
}

// A tip of a tool bar button or menu item shows in the status bar while the
// pointer is over it; when it goes, the text shown before comes back, and a
// prompt shown meanwhile (by the command the button started) stays.
TEST_F(ProgramViewTest, TheStatusTextOutlivesTheTipsOfButtons) {
  QMainWindow* window = app_->GetMainFrame()->GetWindow();
  QStatusBar* status = window->statusBar();
  const QString ready = QString::fromStdU16String(u"準備"), tip = QString::fromStdU16String(u"計測-端点表示"),
                prompt = QString::fromStdU16String(u"端点を表示しています。");
  auto hover = [&](const QString& text) {
    QStatusTipEvent e(text);
    QApplication::sendEvent(window, &e);
  };
  app_->GetMainFrame()->SetMessageText(brask::Utf8ToCp932("準備").c_str());
  EXPECT_EQ(status->currentMessage(), ready);
  hover(tip);
  EXPECT_EQ(status->currentMessage(), tip);
  hover(QString());
  EXPECT_EQ(status->currentMessage(), ready) << "the tip went";
  hover(tip);
  status->showMessage(prompt);  // the command the button started
  hover(QString());
  EXPECT_EQ(status->currentMessage(), prompt) << "the prompt stays";
  hover(tip);
  hover(QString());
  EXPECT_EQ(status->currentMessage(), prompt) << "another tip went";
}

// A passing message (an error a client's call met, a note) gives way to the
// idle message once its time is up: "レディ" without a command, also where a
// tip over it goes afterwards; a later message keeps its own time.
TEST_F(ProgramViewTest, AnErrorInTheStatusLineGivesWayToTheIdleMessage) {
  CMainFrame* frame = app_->GetMainFrame();
  QStatusBar* status = frame->GetWindow()->statusBar();
  const int hold = frame->GetMessageHold();
  frame->SetMessageHold(100);
  const QString ready = QString::fromStdU16String(u"レディ"),
                error = QString::fromStdU16String(u"図面ファイルを開けませんでした。 fifo.zpw"),
                later = QString::fromStdU16String(u"ダイアログを表示中のため実行できません。"),
                tip = QString::fromStdU16String(u"計測-端点表示");
  // Events for that long, or until the status line reads the text.
  auto pump = [&](int ms, const QString* until) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms && (until == nullptr || status->currentMessage() != *until)) {
      QTimer::singleShot(10, [] {});
      QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return status->currentMessage();
  };
  auto waitFor = [&](const QString& text) { return pump(5000, &text); };
  auto hover = [&](const QString& text) {
    QStatusTipEvent e(text);
    QApplication::sendEvent(frame->GetWindow(), &e);
  };
  ASSERT_EQ(roGetCommandManager()->GetActiveCommand(), nullptr);
  frame->SetMessageText(brask::Utf8ToCp932(error.toStdString()).c_str());
  EXPECT_EQ(status->currentMessage(), error);
  EXPECT_EQ(waitFor(ready), ready);

  frame->SetMessageText(brask::Utf8ToCp932(error.toStdString()).c_str());
  hover(tip);
  EXPECT_EQ(status->currentMessage(), tip);
  pump(400, nullptr);  // the error's time runs out under the tip
  EXPECT_EQ(status->currentMessage(), tip);
  hover(QString());
  EXPECT_EQ(status->currentMessage(), ready) << "the tip goes, the error stays gone";

  frame->SetMessageHold(300);
  frame->SetMessageText(brask::Utf8ToCp932(error.toStdString()).c_str());
  frame->SetMessageHold(5000);
  frame->SetMessageText(brask::Utf8ToCp932(later.toStdString()).c_str());
  pump(800, &ready);
  EXPECT_EQ(status->currentMessage(), later) << "the first message's time does not end the second";
  frame->SetMessageHold(hold);
}

}  // namespace program_test
