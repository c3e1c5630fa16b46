// Tests platform/ui/uiprogress.cpp (headless: no QApplication in this suite's process).
// The progress window's state from any thread, its modal loop, posted and
// sent functions (also after the loop ended), presses and the end from a worker.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ui/uiprogress.h"

namespace {

using brask::ui::ProgressWindow;

ProgressWindow MakeWindow() {
  return ProgressWindow("caption", 100, 40,
                        {{10, ProgressWindow::kText, 0, 0, 100, 8, "text"},
                         {11, ProgressWindow::kBar, 0, 10, 100, 8, ""},
                         {1, ProgressWindow::kButton, 0, 20, 50, 14, "stop"}});
}

TEST(ProgressWindow, StateIsKeptPerControlAndUnknownIdsAreIgnored) {
  ProgressWindow w = MakeWindow();
  EXPECT_EQ(w.GetCaption(), "caption");
  EXPECT_EQ(w.GetText(10), "text");
  w.SetText(10, "next");
  w.SetText(99, "none");
  EXPECT_EQ(w.GetText(10), "next");
  EXPECT_EQ(w.GetText(99), "");
  w.ShowControl(11, false);
  w.EnableControl(1, false);
  EXPECT_FALSE(w.IsControlVisible(11));
  EXPECT_FALSE(w.IsControlEnabled(1));
  EXPECT_FALSE(w.IsControlVisible(99));
  w.SetRange(11, 0, 50);
  w.SetPos(11, 25);
  int lo = -1, hi = -1;
  w.GetRange(11, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(w.GetPos(11), 25);
}

TEST(ProgressWindow, WorkerSendsPostsAndEndsTheLoop) {
  ProgressWindow w = MakeWindow();
  const auto loopThread = std::this_thread::get_id();
  std::vector<int> order;
  std::atomic<int> pressed{0};
  w.onCommand = [&](int id) {
    EXPECT_EQ(std::this_thread::get_id(), loopThread);
    pressed = id;
  };
  std::thread worker;
  const int result = w.RunModal([&] {
    EXPECT_TRUE(w.IsRunning());
    worker = std::thread([&] {
      w.Post([&] { order.push_back(1); });
      w.Send([&] {
        EXPECT_EQ(std::this_thread::get_id(), loopThread);
        order.push_back(2);
      });
      w.Press(1);
      while (pressed == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      w.EndModal(7);
      w.EndModal(8);  // the first end counts
    });
  });
  worker.join();
  EXPECT_EQ(result, 7);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(pressed, 1);
  EXPECT_FALSE(w.IsRunning());
  // Without a loop a sent function runs at once on the caller's thread.
  bool ran = false;
  w.Send([&] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST(ProgressWindow, SendersWaitingWhenTheLoopEndsAreReleased) {
  ProgressWindow w = MakeWindow();
  std::atomic<bool> sent{false};
  std::thread worker;
  w.RunModal([&] {
    worker = std::thread([&] {
      w.EndModal(0);
      w.Send([&] { sent = true; });  // queued while the loop ends, or run at once after it
    });
  });
  worker.join();
  EXPECT_TRUE(sent);
}

TEST(ProgressWindow, SendingToTheLoopNeverRunsOnTheSendersThread) {
  ProgressWindow w = MakeWindow();
  const auto loopThread = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::thread worker;
  w.RunModal([&] {
    worker = std::thread([&] {
      EXPECT_TRUE(w.SendToLoop([&] { ranOn.push_back(std::this_thread::get_id()); }));
      w.EndModal(0);
    });
  });
  worker.join();
  // After the loop: refused from another thread, run at once on the loop's own.
  std::thread late([&] { EXPECT_FALSE(w.SendToLoop([&] { ranOn.push_back(std::this_thread::get_id()); })); });
  late.join();
  EXPECT_TRUE(w.SendToLoop([&] { ranOn.push_back(std::this_thread::get_id()); }));
  EXPECT_EQ(ranOn, (std::vector<std::thread::id>{loopThread, loopThread}));
}

}  // namespace
