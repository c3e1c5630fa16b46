// Tests platform/ui/uimdiqt.cpp and platform/ui/uimdi.cpp on Qt: a main
// window's MDI area as the window system shows it, its children taken out of
// their tabs and placed against a side, and minimised ones restored.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "QtTestApp.h"
#include "ui/uiframe.h"
#include "ui/uiqt.h"

namespace {

class QtMdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    system_ = std::make_unique<brask::ui::QtWindowSystem>();
    previous_ = brask::ui::Install(system_.get());
    top_ = std::make_unique<QMainWindow>();
    area_ = new QMdiArea(top_.get());
    area_->setViewMode(QMdiArea::TabbedView);
    top_->setCentralWidget(area_);
    top_->resize(640, 480);
    for (int i = 0; i < 3; ++i) {
      QMdiSubWindow* sub = area_->addSubWindow(new QWidget);
      sub->showMaximized();
      subs_.push_back(sub);
      frames_.push_back(std::make_unique<CFrameWnd>(system_->Attach(sub)));
    }
    frame_.m_hWnd = system_->Attach(top_.get());
    top_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    frames_.clear();
    top_.reset();
    brask::ui::Install(previous_);
    system_.reset();
  }
  HWND Child(int i) const { return frames_[static_cast<size_t>(i)]->m_hWnd; }

  std::unique_ptr<brask::ui::QtWindowSystem> system_;
  brask::ui::WindowSystem* previous_ = nullptr;
  std::unique_ptr<QMainWindow> top_;
  QMdiArea* area_ = nullptr;
  std::vector<QMdiSubWindow*> subs_;
  std::vector<std::unique_ptr<CFrameWnd>> frames_;
  CMDIFrameWnd frame_;
};

TEST_F(QtMdiTest, TheFrameFindsItsAreaAndItsChildrenInOrder) {
  EXPECT_EQ(frame_.MDIGetChildren(), (std::vector<HWND>{Child(0), Child(1), Child(2)}));
  std::vector<HWND> children;
  RECT client{};
  ASSERT_TRUE(system_->GetMdiArea(frame_.m_hWnd, &children, &client));
  EXPECT_EQ(client.right, area_->viewport()->width());
  EXPECT_EQ(client.bottom, area_->viewport()->height());
  // A window without an area has none.
  QWidget plain;
  EXPECT_FALSE(system_->GetMdiArea(system_->Attach(&plain), &children, &client));
  EXPECT_FALSE(system_->SetMdiTabbed(system_->Attach(&plain), false));
}

TEST_F(QtMdiTest, TilingLeavesTheTabsAndPlacesTheActiveChildAgainstTheSide) {
  frame_.MDIActivate(frames_[2].get());
  const struct {
    int side;
    std::vector<int> order;  // children from the left or the top
    bool columns;
  } rows[] = {
      {CMDIFrameWnd::mdiLeft, {2, 0, 1}, true},
      {CMDIFrameWnd::mdiRight, {1, 0, 2}, true},
      {CMDIFrameWnd::mdiTop, {2, 0, 1}, false},
      {CMDIFrameWnd::mdiBottom, {1, 0, 2}, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.side);
    EXPECT_EQ(frame_.MDITileSide(r.side), 3);
    QApplication::processEvents();
    EXPECT_EQ(area_->viewMode(), QMdiArea::SubWindowView);
    const QRect viewport = area_->viewport()->rect();
    int edge = 0;
    for (int k : r.order) {
      const QRect g = subs_[static_cast<size_t>(k)]->geometry();
      EXPECT_FALSE(subs_[static_cast<size_t>(k)]->isMaximized());
      if (r.columns) {
        EXPECT_EQ(g.left(), edge) << k;
        EXPECT_EQ(g.height(), viewport.height()) << k;
        edge = g.left() + g.width();
      } else {
        EXPECT_EQ(g.top(), edge) << k;
        EXPECT_EQ(g.width(), viewport.width()) << k;
        edge = g.top() + g.height();
      }
    }
    EXPECT_EQ(edge, r.columns ? viewport.width() : viewport.height());
  }
}

TEST_F(QtMdiTest, MinimisedChildrenStayOutOfTheTilesUntilRestored) {
  system_->SetMdiTabbed(frame_.m_hWnd, false);
  EXPECT_FALSE(::IsIconic(Child(1)));
  ::ShowWindow(Child(1), SW_MINIMIZE);
  QApplication::processEvents();
  EXPECT_TRUE(::IsIconic(Child(1)));
  EXPECT_EQ(frame_.MDITileSide(CMDIFrameWnd::mdiLeft), 2);
  EXPECT_EQ(frame_.MDIRestoreIconic(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(::IsIconic(Child(1)));
  EXPECT_EQ(frame_.MDIRestoreIconic(), 0);
  EXPECT_EQ(frame_.MDITileSide(CMDIFrameWnd::mdiLeft), 3);
}

}  // namespace
