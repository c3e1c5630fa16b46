// Tests roManager/command/RoCadCommandInput.cpp, RoNavi.cpp, platform/ui/uiqt.cpp.
// A drawing command snaps from Qt mouse events: synthetic press, move and
// release events reach the view widget through the application's event filter
// and become the manager's pointer messages; the navigation's tip is a Qt
// popup window.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CommandTestKit.h"
#include "QtTestApp.h"
#include "command/RoCadCommand.h"
#include "command/RoCrossCursor.h"
#include "command/RoInputCoord.h"
#include "command/RoNavi.h"
#include "database/RoDtbCtrl.h"
#include "figure/RoFig.h"
#include "figure/RoFigInt.h"
#include "figure/RoFigManager.h"
#include "settings/RoUserProperty.h"
#include "ui/uiqt.h"
#include "view/RoView.h"
#include "view/RoViewCtrl.h"

namespace cad_qt_test {

std::vector<std::string>& Inputs() {
  static std::vector<std::string> v;
  return v;
}

class CmdQtDraw : public CCadCommand {
  DECLARE_DYNCREATE(CmdQtDraw)
 public:
  int Initialize(long lArg) override {
    if (!CCadCommand::Initialize(lArg)) return 0;
    SetOperation(opPoint, 0, 0);
    return 1;
  }
  int OnRun() override { return 1; }
  int OnCadEvent(CadEvent event, long) override {
    if (event == eventInputCoord) {
      const DPoint p = GetInputCoord()->GetPoint(CRoInputCoord::POINT_FIXED, -1, -1);
      Inputs().push_back(std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    return 1;
  }
};
IMPLEMENT_DYNCREATE(CmdQtDraw, CCadCommand)

struct Host : CRoFigManagerHost {
  CRoFig* fig = nullptr;
  HWND hwnd = nullptr;
  void GetDocuments(std::vector<CDocument*>&) override {}
  void GetViewWindows(CDocument*, std::vector<HWND>& out) override { out.push_back(hwnd); }
  CString GetDocumentPath(CDocument*) override { return CString(); }
  CRoFig* GetFigOfWindow(HWND h) override { return h == hwnd ? fig : nullptr; }
  HWND GetWindowHandle(CWnd* pWnd) override { return pWnd != nullptr ? pWnd->GetSafeHwnd() : nullptr; }
};

class CadQtTest : public command_test::ManagerTest {
 protected:
  void SetUp() override {
    brask_test::QtTestApp();
    ManagerTest::SetUp();
    Add(RUNTIME_CLASS(CmdQtDraw), nullptr, -1, 1, ROCMD_MENU1, "Draw\nDraw");
    BindAll();
    M()->ChangeApp(app_->GetID(), 0);
    M()->GetCrossCursor()->SetEnabled(0);
    saved_ = *roGetUserProperty();
    CRoUserProperty* u = roGetUserProperty();
    u->Navigation(1);
    u->NavigationTooltip(1);
    u->NavigationLock(0);
    u->SetNavigationLockTime(0, 500);
    u->SetSerchLimitDot(4);
    u->SetSerchCount(50);
    PointMode m{};
    for (PointKey& k : m.Key) k = PointKey{0, SCHPOINT_TIP | SCHPOINT_MIDDLE, 0, 0};
    if (u->GetPointModeCount() == 0) u->AddPointMode(&m);
    if (u->GetSelectIndex() < 0) u->SetSelectIndex(0);
    u->SetPointMode(u->GetSelectIndex(), &m);

    system_ = std::make_unique<brask::ui::QtWindowSystem>();
    brask::ui::Install(system_.get());
    widget_ = std::make_unique<QWidget>();
    widget_->resize(200, 100);
    hwnd_ = system_->AttachView(widget_.get());
    ASSERT_NE(hwnd_, nullptr);
    wnd_ = std::make_unique<CWnd>(hwnd_);
    system_->SetPreTranslate([this](MSG& msg) {
      const CPoint at(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
      switch (msg.message) {
        case WM_MOUSEMOVE: M()->OnMouseMove(wnd_.get(), UINT(msg.wParam), at); return true;
        case WM_LBUTTONDOWN: M()->OnLButtonDown(wnd_.get(), UINT(msg.wParam), at); return true;
        case WM_LBUTTONUP: M()->OnLButtonUp(wnd_.get(), UINT(msg.wParam), at); return true;
        default: return false;
      }
    });

    roGetFigManager()->Add(nullptr, -1);
    fig_ = roGetFigManager()->GetAt(0);
    roGetFigManager()->SetActive(fig_);
    const DRect area{0, 0, 200, 100};
    fig_->GetFigInt()->SetArea(&area, 1);
    CRoViewCtrl* vc = fig_->GetViewCtrl();
    vc->Add(nullptr, 0);
    const RECT rc{0, 0, 200, 100};
    vc->GetView(0)->SetArea(&rc, &area, &area, 0);
    vc->GetView(0)->SetWindow(hwnd_);
    vc->SetActive(0);
    host_.fig = fig_;
    host_.hwnd = hwnd_;
    CRoFigManager::SetHost(&host_);
    CRoDtbCtrl* set = fig_->GetDtbCtrl();
    const DtLine l{{20, 50}, {120, 50}};
    const LinAttr a{1, 0, 0, 0, 0, 0};
    set->Write(set->FindName(DTBCTRL_STANDARD_NAME), 0, &l, &a);
    Inputs().clear();
  }
  void TearDown() override {
    M()->TerminateAll();
    CRoFigManager::SetHost(nullptr);
    *roGetUserProperty() = saved_;
    ManagerTest::TearDown();  // deletes the command (and its popup), then installs the previous window system
    wnd_.reset();
    widget_.reset();
    system_.reset();
  }
  CPoint Pix(double x, double y) {
    const DPoint p{x, y};
    POINT out{};
    fig_->GetViewCtrl()->Translate(0, &p, &out);
    return CPoint(out.x, out.y);
  }
  void Mouse(QEvent::Type type, CPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    const QPointF p(at.x, at.y);
    QMouseEvent e(type, p, widget_->mapToGlobal(p), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget_.get(), &e);
  }

  CRoUserProperty saved_;
  Host host_;
  CRoFig* fig_ = nullptr;
  std::unique_ptr<brask::ui::QtWindowSystem> system_;
  std::unique_ptr<QWidget> widget_;
  std::unique_ptr<CWnd> wnd_;
  HWND hwnd_ = nullptr;
};

TEST_F(CadQtTest, QtMouseEventsSnapAndClickThroughTheEventFilter) {
  ASSERT_EQ(M()->Launch("CmdQtDraw", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  const CPoint nearMiddle = Pix(71, 51);
  Mouse(QEvent::MouseMove, nearMiddle, Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(cmd->GetNavi()->IsSnapped());
  EXPECT_EQ(cmd->GetNavi()->GetSnappedPoint().x, 70);
  EXPECT_EQ(cmd->GetNavi()->GetSnappedPoint().y, 50);
  // The tip is a popup window of its own, shown at once.
  CRoPopupText* popup = cmd->GetNavi()->GetPopup();
  ASSERT_NE(popup->m_hWnd, nullptr);
  EXPECT_NE(popup->m_hWnd, hwnd_);
  EXPECT_TRUE(popup->IsShown());
  Mouse(QEvent::MouseButtonPress, nearMiddle, Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, nearMiddle, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"70,50"}));
  EXPECT_FALSE(popup->IsShown()) << "the input hides the tip";
}

// Runs the event loop until the condition holds or the time is up.
bool Within(int ms, const std::function<bool()>& condition) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

TEST_F(CadQtTest, TheTipShowsAfterItsDelayAndGoesAfterItsHideDelay) {
  // The navigation takes its show delay from the user's first lock time.
  roGetUserProperty()->SetNavigationLockTime(120, 500);
  ASSERT_EQ(M()->Launch("CmdQtDraw", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  UINT show = 0, hide = 0;
  cmd->GetNavi()->GetTipDelay(&show, &hide);
  EXPECT_EQ(show, 120u);
  EXPECT_EQ(hide, 15000u);
  cmd->GetNavi()->SetTipDelay(120, 600);
  CRoPopupText* popup = cmd->GetNavi()->GetPopup();
  Mouse(QEvent::MouseMove, Pix(71, 51), Qt::NoButton, Qt::NoButton);
  ASSERT_TRUE(cmd->GetNavi()->IsSnapped());
  EXPECT_FALSE(popup->IsShown()) << "the tip waits for its delay";
  EXPECT_TRUE(Within(3000, [&] { return popup->IsShown(); })) << "the popup's show timer reaches it";
  EXPECT_TRUE(Within(3000, [&] { return !popup->IsShown(); })) << "the popup's hide timer reaches it";
}

TEST_F(CadQtTest, ThePointerOverTheTipHidesIt) {
  ASSERT_EQ(M()->Launch("CmdQtDraw", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  Mouse(QEvent::MouseMove, Pix(71, 51), Qt::NoButton, Qt::NoButton);
  CRoPopupText* popup = cmd->GetNavi()->GetPopup();
  ASSERT_TRUE(popup->IsShown());
  QWidget* tip = system_->Widget(popup->m_hWnd);
  ASSERT_NE(tip, nullptr);
  const QPointF p(1, 1);
  QMouseEvent e(QEvent::MouseMove, p, tip->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(tip, &e);
  EXPECT_TRUE(Within(3000, [&] { return !popup->IsShown(); }));
}

// Quick moves after a locked candidate: the lock ignores them while it counts
// down, and its end searches again at the pointer. The view is a child
// window away from the screen's corner, as in the program: the pointer's
// place in it comes from the screen position and the view's rectangle on
// the screen.
TEST_F(CadQtTest, TheLastOfQuickMovesIsTakenWhenTheLockEnds) {
  QWidget top;
  top.resize(400, 300);
  top.move(300, 200);
  widget_->setParent(&top);
  widget_->move(40, 60);
  top.show();
  struct Unparent {
    QWidget* w;
    ~Unparent() { w->setParent(nullptr); }
  } unparent{widget_.get()};
  // The view's timers reach the manager as the program's view hands them on.
  system_->SetDispatch([this](const MSG& msg) {
    if (msg.message == WM_TIMER && msg.hwnd == hwnd_) M()->OnTimer(wnd_.get(), msg.wParam);
  });
  roGetUserProperty()->NavigationLock(1);
  roGetUserProperty()->SetNavigationLockTime(100, 300);
  ASSERT_EQ(M()->Launch("CmdQtDraw", 0, 0), 1);
  auto* cmd = DYNAMIC_DOWNCAST(CCadCommand, M()->GetActiveCommand());
  ASSERT_NE(cmd, nullptr);
  CRoNavi* navi = cmd->GetNavi();
  auto moveTo = [&](CPoint at) {
    QCursor::setPos(widget_->mapToGlobal(QPoint(at.x, at.y)));
    Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  };
  moveTo(Pix(71, 51));  // the line's middle (70, 50)
  ASSERT_TRUE(navi->IsSnapped());
  ASSERT_TRUE(Within(3000, [&] { return navi->GetLockStatus() == 2; })) << "locked onto the middle";
  // Six quick moves towards the line's end (120, 50), sent at once.
  for (int i = 1; i <= 6; ++i) moveTo(Pix(71 + 8.2 * i, 51 + (i % 2 ? 3 : -3)));
  EXPECT_EQ(navi->GetLockStatus(), 3) << "the moves came while the lock counted down";
  EXPECT_EQ(navi->GetSnappedPoint().x, 70);
  moveTo(Pix(119, 51));  // the last one, over the end point
  const bool taken =
      Within(3000, [&] { return navi->IsSnapped() && navi->GetSnappedPoint().x == 120 && navi->GetLockStatus() < 3; });
  EXPECT_TRUE(taken) << "snapped at " << navi->GetSnappedPoint().x << "," << navi->GetSnappedPoint().y;
  Mouse(QEvent::MouseButtonPress, Pix(119, 51), Qt::LeftButton, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Pix(119, 51), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(Inputs(), (std::vector<std::string>{"120,50"}));
  M()->TerminateAll();
  system_->SetDispatch(nullptr);
}

}  // namespace cad_qt_test

