// Tests control/OstrelWidgetQt.cpp and the window side of
// control/BraskViewCtrl.cpp under the offscreen platform: the widget makes
// the control's window, the control tells its host once that it started,
// resizes reach the host, and a control without a frame draws a placeholder.
#include "QtTestApp.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

#include "BraskViewCtrl.h"
#include "DispatchClient.h"
#include "OstrelWidget.h"
#include "gdi/wingdi.h"
#include "ui/uiframe.h"
#include "ui/uiqt.h"

namespace ostrelwidget_test {

using testing_disp::EventSink;

class OstrelWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    m_system = std::make_unique<brask::ui::QtWindowSystem>();
    m_previous = brask::ui::Install(m_system.get());
  }
  void TearDown() override {
    for (DWORD c : m_cookies) m_cp->Unadvise(c);
    if (m_cp != nullptr) m_cp->Release();
    m_cp = nullptr;
    m_cookies.clear();
    m_widget.reset();
    brask::ui::Install(m_previous);
  }
  // A widget, with the sink connected before its window exists.
  void MakeWidget(bool connect) {
    m_widget = std::make_unique<OstrelWidget>();
    m_widget->resize(80, 60);
    if (connect) Connect();
  }
  void Connect() {
    void* p = nullptr;
    ASSERT_EQ(m_widget->Control()->GetIDispatch(FALSE)->QueryInterface(IID_IConnectionPointContainer, &p), S_OK);
    auto* cpc = static_cast<IConnectionPointContainer*>(p);
    ASSERT_EQ(cpc->FindConnectionPoint(IID_DOstrelEvents, &m_cp), S_OK);
    cpc->Release();
    DWORD c = 0;
    ASSERT_EQ(m_cp->Advise(&m_sink, &c), S_OK);
    m_cookies.push_back(c);
  }

  EventSink m_sink{&IID_DOstrelEvents};
  std::unique_ptr<brask::ui::QtWindowSystem> m_system;
  brask::ui::WindowSystem* m_previous = nullptr;
  std::unique_ptr<OstrelWidget> m_widget;
  IConnectionPoint* m_cp = nullptr;
  std::vector<DWORD> m_cookies;
};

TEST_F(OstrelWidgetTest, ShowingMakesTheWindowAndTellsTheHostOnce) {
  EventSink& sink = m_sink;
  MakeWidget(true);
  EXPECT_EQ(m_widget->Handle(), nullptr);
  m_widget->show();
  ASSERT_NE(m_widget->Handle(), nullptr);
  EXPECT_EQ(m_widget->Control()->m_hWnd, m_widget->Handle());
  EXPECT_TRUE(IsWindow(m_widget->Handle()));
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppInitInstance), 1);
  m_widget->hide();
  m_widget->show();
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppInitInstance), 1);
  // A resize reaches the host.
  m_widget->resize(120, 90);
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppSize), 1);
  // Destroying the widget destroys the window first.
  m_widget.reset();
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppExitInstance), 1);
}

TEST_F(OstrelWidgetTest, FrozenEventsDelayTheStartUntilThawed) {
  EventSink& sink = m_sink;
  MakeWidget(true);
  m_widget->Control()->FreezeEvents(TRUE);
  m_widget->show();
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppInitInstance), 0);
  m_widget->Control()->FreezeEvents(FALSE);
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppInitInstance), 1);
  m_widget->Control()->FreezeEvents(TRUE);
  m_widget->Control()->FreezeEvents(FALSE);
  EXPECT_EQ(sink.Count(CBraskViewCtrl::eventidOnAppInitInstance), 1);
}

TEST_F(OstrelWidgetTest, WithoutASinkTheStartWaitsForOne) {
  MakeWidget(false);
  m_widget->show();
  Connect();
  EventSink& late = m_sink;
  // The container thaws its events once it is ready to hear them.
  m_widget->Control()->FreezeEvents(TRUE);
  m_widget->Control()->FreezeEvents(FALSE);
  EXPECT_EQ(late.Count(CBraskViewCtrl::eventidOnAppInitInstance), 1);
}

TEST_F(OstrelWidgetTest, WithoutAFrameOrDrawingThePlaceholderIsDrawn) {
  MakeWidget(false);
  const QImage shown = m_widget->grab().toImage();
  ASSERT_EQ(shown.width(), 80);
  const QRgb blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
  // The rectangle's corners and edges, less one pixel at the right and bottom.
  EXPECT_EQ(shown.pixel(0, 0), blue);
  EXPECT_EQ(shown.pixel(78, 0), blue);
  EXPECT_EQ(shown.pixel(0, 58), blue);
  EXPECT_EQ(shown.pixel(79, 30), white);
  EXPECT_EQ(shown.pixel(40, 59), white);
  // The ellipse passes through the middle of the left edge; its inside and the corner areas stay white.
  EXPECT_EQ(shown.pixel(40, 30), white);
  EXPECT_EQ(shown.pixel(5, 5), white);
  int runs = 0;
  for (int x = 1; x < 78; ++x) runs += shown.pixel(x, 12) == blue && shown.pixel(x - 1, 12) != blue ? 1 : 0;
  EXPECT_EQ(runs, 2) << "the ellipse crosses a row near the top twice";

  // A metafile or printing device context is not erased; a screen one is.
  HDC mem = brask::CreateMemoryDC(4, 4);
  CDC screen(mem), printing(mem, TRUE);
  EXPECT_FALSE(m_widget->Control()->OnEraseBkgnd(&screen));
  EXPECT_TRUE(m_widget->Control()->OnEraseBkgnd(&printing));
  DeleteDC(mem);
}

TEST_F(OstrelWidgetTest, SavedPropertiesGoThroughTheWidget) {
  MakeWidget(false);
  EXPECT_TRUE(m_widget->LoadProperties(QByteArray("SRC=a.zpw\nControlOptions=2\n")));
  EXPECT_EQ(std::string(m_widget->Control()->m_strPendingSrc), "a.zpw");
  EXPECT_EQ(m_widget->Control()->m_dwControlOptions, 2u);
  EXPECT_FALSE(m_widget->LoadProperties(QByteArray("SRC=b.zpw\nSRC=c.zpw\n")));
  EXPECT_EQ(std::string(m_widget->Control()->m_strSrc), "a.zpw");
  // Saving writes the initial values, not what the control shows.
  const QByteArray saved = m_widget->SaveProperties();
  EXPECT_TRUE(saved.contains("SRC=\n"));
  EXPECT_TRUE(saved.contains("ControlOptions=0\n"));
}

}  // namespace ostrelwidget_test
