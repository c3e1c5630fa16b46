// Tests roManager/file/dialogs/RoDlgProgress.cpp.
// A caller's function under the progress window (headless), threaded and
// unthreaded: results, stops, the status line and the bar.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/RoLocalResource.h"
#include "command/RoManagerModule.h"
#include "file/dialogs/RoDlgProgress.h"
#include "file/dialogs/RoFileTerm.h"
#include "ui/uiframe.h"
#include "ui/uiheadless.h"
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

long long g_pressMs = -1;

// Presses the button and notes how long the press took to be answered.
int TimesThePress(CRoSyncUI* sync, long) {
  g_dlg->GetWindow()->Press(1);
  const auto start = std::chrono::steady_clock::now();
  const int stopped = sync->IsAbort();  // answers the press on this thread
  g_pressMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(stopped, 1);
  return 1;
}

TEST(DlgProgress, AStopGivesTheFunctionTimeToSeeIt) {
  CRoDlgProgress dlg;
  g_dlg = &dlg;
  EXPECT_EQ(dlg.DoModal("", TimesThePress, 0, 0), 0);
  EXPECT_GE(g_pressMs, 300) << "the button waits 300 ms after asking the function to stop";
  g_dlg = nullptr;
}

// Runs for the time given (ms), looking for a stop as work does; notes
// whether the window was shown when it ended and when it was stopped.
bool g_shown = false;
int g_stoppedAfter = -1;
int RunsFor(CRoSyncUI* sync, long ms) {
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  bool pressed = false;
  while (elapsed() < ms) {
    if (sync->IsAbort() != 0) {
      g_stoppedAfter = int(elapsed());
      break;
    }
    // Once shown, the user cancels.
    if (!pressed && g_dlg->GetWindow()->IsShown()) {
      g_dlg->GetWindow()->Press(1);
      pressed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  g_shown = g_dlg->GetWindow()->IsShown();
  return 1;
}

// With a delay, work shorter than it shows no window; longer work shows it
// after the delay, and its cancel stops the work.
TEST(DlgProgress, ADelayedWindowShowsOnlyForLongWork) {
  CRoDlgProgress dlg;
  g_dlg = &dlg;
  dlg.SetShowDelay(300);
  g_shown = true;
  g_stoppedAfter = -1;
  EXPECT_EQ(dlg.DoModal("", RunsFor, 100, 0), 1);
  EXPECT_FALSE(g_shown);
  EXPECT_EQ(g_stoppedAfter, -1);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr);
  EXPECT_EQ(dlg.DoModal("", RunsFor, 5000, 0), 0) << "stopped";
  EXPECT_GE(g_stoppedAfter, 300);
  EXPECT_LT(g_stoppedAfter, 4000);
  EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "the handle goes with the window";
  g_dlg = nullptr;
}

// Notes the log lines the dialog is sent.
class LogProgress : public CRoDlgProgress {
 public:
  std::vector<std::string> lines;

 protected:
  BOOL OnCommand(int nID, const char* lpszText) override {
    if (nID == ROFILETERM_LOG && lpszText != nullptr) lines.emplace_back(lpszText);
    return CRoDlgProgress::OnCommand(nID, lpszText);
  }
};

int Logs(CRoSyncUI* sync, long) {
  sync->OutputLog(3, "line one");
  sync->OutputLog(0, "line two\n");
  return 1;
}

TEST(DlgProgress, LogLinesReachTheDialogUnchanged) {
  for (int threaded : {1, 0}) {
    SCOPED_TRACE(threaded);
    LogProgress dlg;
    EXPECT_EQ(dlg.DoModal("", Logs, 0, threaded), 1);
    EXPECT_EQ(dlg.lines, (std::vector<std::string>{"line one", "line two\n"}));
  }
}

HWND g_main = nullptr;
int g_mainEnabled = -1;

int NotesTheMainWindow(CRoSyncUI*, long) {
  g_mainEnabled = ::IsWindowEnabled(g_main) ? 1 : 0;
  EXPECT_EQ(g_dlg->GetWindow()->GetCaption(), "") << "an empty text keeps the template's caption";
  return 1;
}

TEST(DlgProgress, UnthreadedRunDisablesTheMainWindowMeanwhile) {
  auto* headless = dynamic_cast<brask::ui::HeadlessWindowSystem*>(&brask::ui::Current());
  ASSERT_NE(headless, nullptr);
  CWinApp app;
  CWnd frame;
  frame.m_hWnd = headless->CreateWindow(300, 200);
  app.m_pMainWnd = &frame;
  g_main = frame.m_hWnd;
  CRoDlgProgress dlg;
  g_dlg = &dlg;
  for (int threaded : {0, 1}) {
    SCOPED_TRACE(threaded);
    g_mainEnabled = -1;
    EXPECT_EQ(dlg.DoModal("", NotesTheMainWindow, 0, threaded), 1);
    EXPECT_EQ(g_mainEnabled, threaded ? 1 : 0);
    EXPECT_TRUE(::IsWindowEnabled(g_main)) << "enabled again afterwards";
  }
  g_dlg = nullptr;
  app.m_pMainWnd = nullptr;
  headless->DestroyWindow(frame.m_hWnd);
  frame.m_hWnd = nullptr;
}

TEST(DlgProgress, PrintingTitleIsAStringOfTheLibrary) {
  EXPECT_EQ(CRoLocalResource::ToString(MerrowDLL, 19215), std::string("印刷中"));
}

}  // namespace
