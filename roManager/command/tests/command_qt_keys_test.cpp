// Tests roManager/command/RoCommandRouting.cpp, platform/ui/uiqt.cpp.
// The accelerators through the Qt window system: synthetic Qt key, mouse and
// wheel events pass the application's event filter and post the same command
// ids as the headless messages.
// Qt headers first: the Windows macros must never precede them.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "QtTestApp.h"
#include "CommandTestKit.h"
#include "ui/uiqt.h"

namespace command_test {

QApplication& App() { return brask_test::QtTestApp(); }

Qt::KeyboardModifiers QtModifiers(BYTE flags) {
  Qt::KeyboardModifiers m = Qt::NoModifier;
  if (flags & FSHIFT) m |= Qt::ShiftModifier;
  if (flags & FCONTROL) m |= Qt::ControlModifier;
  if (flags & FALT) m |= Qt::AltModifier;
  return m;
}

class QtKeysTest : public ManagerTest {
 protected:
  void SetUp() override {
    App();
    ManagerTest::SetUp();
    system_ = std::make_unique<brask::ui::QtWindowSystem>();
    brask::ui::Install(system_.get());
    widget_ = std::make_unique<QWidget>();
    widget_->resize(80, 60);
    frame_ = std::make_unique<CFrameWnd>(system_->Attach(widget_.get()));
    ASSERT_NE(frame_->m_hWnd, nullptr);
    M()->AddFrame(frame_.get());
    system_->SetPreTranslate([this](MSG& msg) {
      bool consumed = M()->PreTranslateMessage(&msg, 1) == 0;
      consumed_ = consumed_ || consumed;
      return consumed;
    });
    system_->SetDispatch([this](const MSG& msg) {
      if (msg.message == WM_COMMAND && msg.hwnd == frame_->m_hWnd) posted_.push_back(msg.wParam);
    });
  }
  void TearDown() override {
    M()->RemoveFrame(frame_.get());
    if (frame_->m_hAccelTable) DestroyAcceleratorTable(frame_->m_hAccelTable);
    brask::ui::Install(&ui_);
    system_.reset();
    widget_.reset();
    ManagerTest::TearDown();
  }
  // Sends one synthetic event to the widget; true when the filter consumed it.
  bool Send(QEvent& e) {
    consumed_ = false;
    QCoreApplication::sendEvent(widget_.get(), &e);
    return consumed_;
  }
  std::vector<WPARAM> Take() {
    QCoreApplication::processEvents();
    std::vector<WPARAM> out;
    out.swap(posted_);
    return out;
  }
  // The Qt event standing for one input.
  std::unique_ptr<QEvent> Make(const AccelInput& in, Qt::KeyboardModifiers mods) {
    const QPointF at(5, 5);
    switch (in.message) {
      case WM_KEYDOWN: {
        int key = in.wParam == 'A' ? Qt::Key_A : in.wParam == VK_F1 ? Qt::Key_F1 : Qt::Key_Delete;
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods, in.wParam == 'A' ? QStringLiteral("a") : QString());
      }
      case WM_CHAR:
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_Q, mods, QStringLiteral("q"));
      case WM_MOUSEWHEEL:
        return std::make_unique<QWheelEvent>(at, at, QPoint(), QPoint(0, static_cast<short>(HIWORD(in.wParam))),
                                             Qt::NoButton, mods, Qt::NoScrollPhase, false);
      default: {
        Qt::MouseButton b = in.button == 1 ? Qt::RightButton : Qt::MiddleButton;
        QEvent::Type t = (in.message == WM_RBUTTONDBLCLK || in.message == WM_MBUTTONDBLCLK) ? QEvent::MouseButtonDblClick
                                                                                           : QEvent::MouseButtonPress;
        return std::make_unique<QMouseEvent>(t, at, at, b, b, mods);
      }
    }
  }
  void ReleaseRight() {
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                   Qt::NoModifier);
    Send(up);
  }

  std::unique_ptr<brask::ui::QtWindowSystem> system_;
  std::unique_ptr<QWidget> widget_;
  std::unique_ptr<CFrameWnd> frame_;
  std::vector<WPARAM> posted_;
  bool consumed_ = false;
};

TEST_F(QtKeysTest, QtEventsPostTheSameCommandIdsAsMessages) {
  std::vector<ACCEL> table = AccelTable();
  frame_->m_hAccelTable = CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
  for (const AccelInput& in : AccelInputs()) {
    for (int n = 0; n < 8; ++n) {
      BYTE flags = AccelModifiers(n);
      std::vector<WPARAM> expected = ExpectedAccelIds(in, flags);
      std::unique_ptr<QEvent> e = Make(in, QtModifiers(flags));
      bool consumed = Send(*e);
      EXPECT_EQ(Take(), expected) << in.message << " key " << in.key << " mods " << int(flags);
      EXPECT_EQ(consumed, !expected.empty()) << in.message << " key " << in.key << " mods " << int(flags);
      ReleaseRight();
      Take();
    }
  }
}

TEST_F(QtKeysTest, RightReleaseAfterAButtonAcceleratorIsSwallowed) {
  ACCEL table[] = {{0, 2, 40104}};
  frame_->m_hAccelTable = CreateAcceleratorTableA(table, 1);
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::RightButton,
                   Qt::NoModifier);
  EXPECT_TRUE(Send(down));
  EXPECT_EQ(Take(), (std::vector<WPARAM>{40104}));
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                 Qt::NoModifier);
  EXPECT_TRUE(Send(up));
  QMouseEvent up2(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::RightButton, Qt::NoButton,
                  Qt::NoModifier);
  EXPECT_FALSE(Send(up2));
}

TEST_F(QtKeysTest, KeyCodesAndWindowState) {
  struct Case {
    int qt;
    int vk;
  } cases[] = {{Qt::Key_A, 'A'}, {Qt::Key_Z, 'Z'}, {Qt::Key_5, '5'},   {Qt::Key_F12, VK_F1 + 11},
               {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Dead_Grave, 0}};
  for (const Case& c : cases) EXPECT_EQ(brask::ui::QtKeyToVirtualKey(c.qt), c.vk) << c.qt;
  HWND h = frame_->m_hWnd;
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_TRUE(::IsWindowEnabled(h));
  ::EnableWindow(h, FALSE);
  EXPECT_FALSE(widget_->isEnabled());
  ::EnableWindow(h, TRUE);
  EXPECT_EQ(::SetTimer(h, 7, 1000, nullptr), 7u);
  EXPECT_TRUE(::KillTimer(h, 7));
  EXPECT_FALSE(::KillTimer(h, 7));
  widget_.reset();
  EXPECT_FALSE(::IsWindow(h));  // the widget is gone
}

}  // namespace command_test
