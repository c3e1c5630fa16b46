// Tests roManager/file/dialogs/RoDlgProgress.cpp.
// A caller's function under the progress window (headless), threaded and
// unthreaded: results, stops, the status line and the bar.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "file/dialogs/RoDlgProgress.h"
#include "ui/uiprogress.h"
#include "ui/uiwnd.h"

namespace {

constexpr int kBar = 9087, kText = 9088;

CRoDlgProgress* g_dlg = nullptr;

int ReturnsOne(CRoSyncUI* sync, long data) {
  sync->ShowProgress("step", 10);
  sync->StepProgress(-1);
  sync->StepProgress(-1);
  sync->StepProgress(5);
  EXPECT_EQ(g_dlg->GetWindow()->GetPos(kBar), 5);
  EXPECT_EQ(g_dlg->GetWindow()->GetText(kText), "step");
  EXPECT_TRUE(g_dlg->GetWindow()->IsControlVisible(kBar));
  return data == 7 ? 1 : 0;
}

// Presses the button itself, then goes on until it sees the stop.
int StopsItself(CRoSyncUI* sync, long) {
  g_dlg->GetWindow()->Press(1);
  for (int i = 0; i < 5000 && !sync->IsAbort(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(sync->IsAbort(), 1);
  return 1;
}

int NegativeRange(CRoSyncUI* sync, long) {
  sync->ShowProgress("only text", -1);
  EXPECT_FALSE(g_dlg->GetWindow()->IsControlVisible(kBar));
  EXPECT_EQ(g_dlg->GetWindow()->GetText(kText), "only text");
  // The step message reaches the running dialog through its window.
  const HWND window = sync->GetParentWindow()->GetSafeHwnd();
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(::SendMessageA(window, CRoDlgProgress::WM_RO_STEPPROGRESS, 40, 0), 0);
  EXPECT_EQ(g_dlg->GetWindow()->GetPos(kBar), 40);
  ::SendMessageA(window, CRoDlgProgress::WM_RO_STEPPROGRESS, 101, 0);
  EXPECT_EQ(g_dlg->GetWindow()->GetPos(kBar), 40);
  EXPECT_EQ(g_dlg->GetWindow()->GetCaption(), "Caption");
  return 1;
}

TEST(DlgProgress, ResultsOfBothModesAndStops) {
  CRoDlgProgress dlg;
  g_dlg = &dlg;
  EXPECT_EQ(dlg.DoModal(), 0);
  EXPECT_EQ(dlg.DoModal("x", nullptr, 0, 1), 0);
  for (int threaded : {1, 0}) {
    SCOPED_TRACE(threaded);
    EXPECT_EQ(dlg.DoModal("", ReturnsOne, 7, threaded), 1);
    EXPECT_EQ(dlg.DoModal("", ReturnsOne, 8, threaded), 0);
    EXPECT_EQ(dlg.DoModal("", StopsItself, 0, threaded), 0);
    EXPECT_EQ(dlg.DoModal("Caption", NegativeRange, 0, threaded), 1);
  }
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the handle goes with the window";
  g_dlg = nullptr;
}

}  // namespace
