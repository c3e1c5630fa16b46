// Tests ScriptEngineJs.cpp's watchdog and loop polls, and the question of ScriptEngine.cpp.
#include <time.h>

#include "ScriptTestKit.h"
#include "settings/RoUserProperty.h"
#include "ui/uiframe.h"

namespace {

using script_test::ScriptTest;
using script_test::TestHost;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class ScriptWatchdogTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_EQ(roGetUserProperty()->SetScriptTimeLimit(1), 1);
  }
  void TearDown() override {
    roGetUserProperty()->SetScriptTimeLimit(CRoUserProperty::kDefaultScriptTimeLimit);
    if (app_.m_pMainWnd != nullptr) {
      ws_.DestroyWindow(frame_.m_hWnd);
      app_.m_pMainWnd = nullptr;
    }
    ScriptTest::TearDown();
  }
  // A shown main window: a user is there to be asked.
  void ShowMainWindow() {
    frame_.m_hWnd = ws_.CreateWindow(200, 100);
    app_.m_pMainWnd = &frame_;
  }
  // Runs the code; its result and how long it took.
  static HRESULT RunTimed(TestHost& host, const char* code, double* seconds) {
    EXPECT_EQ(host.Parse(code), S_OK);
    const double start = Now();
    const HRESULT hr = host.Run();
    *seconds = Now() - start;
    return hr;
  }
  // Runs the code; whether it ran to its end without a box.
  ::testing::AssertionResult RunsCleanly(TestHost& host, const char* code) {
    double seconds = 0;
    if (RunTimed(host, code, &seconds) != S_OK) return ::testing::AssertionFailure() << "the run failed";
    if (!BoxTexts().empty()) return ::testing::AssertionFailure() << BoxTexts()[0];
    return ::testing::AssertionSuccess();
  }
  static LONG EvalInt(TestHost& host, const char* expression) {
    VARIANT v;
    VariantInit(&v);
    if (host.Parse(expression, 0, SCRIPTTEXT_ISEXPRESSION, &v) != S_OK || v.vt != VT_I4) return -1;
    return v.lVal;
  }

  CWinApp app_;
  CFrameWnd frame_;
};

const char kQuestion[] = "スクリプトが応答しません。中止しますか?";

TEST_F(ScriptWatchdogTest, RunawayScriptsAreStoppedWithoutAUserAndTheEngineRunsOn) {
  const char* const loops[] = {
      "while (true) {}",
      "for (;;) {}",
      "for (var i = 0; i >= 0; i = 1) {}",
      "do { } while (1);",
      "var s = 0;\nwhile (true) { s += 1; }",
      "function spin() { for (;;) {} }\nspin();",
      // Code made while the script runs polls as well.
      "eval('while (true) {}');",
      "new Function('for (;;) {}')();",
      // Calls without loops have no polls: the watchdog interrupts them.
      "function f(n) { return n == 0 ? 0 : f(n - 1) + f(n - 1); }\nf(60);",
  };
  for (const char* code : loops) {
    SCOPED_TRACE(code);
    ws_.ClearBoxes();
    TestHost host;
    double seconds = 0;
    EXPECT_EQ(RunTimed(host, code, &seconds), E_ABORT);
    // The limit, the grace of code without polls, and room for a loaded machine.
    EXPECT_LT(seconds, 6.0);
    EXPECT_GE(seconds, 0.9);
    EXPECT_TRUE(BoxTexts().empty()) << "no user: nobody is asked and no error is shown: "
                                    << (BoxTexts().empty() ? "" : BoxTexts()[0]);
    EXPECT_EQ(EvalInt(host, "40 + 2"), 42) << "the engine runs again after a stop";
  }
}

TEST_F(ScriptWatchdogTest, ProgramAnswersItsEventLoopWhileAScriptRuns) {
  for (const char* code : {"while (true) {}", "eval('while (true) {}');", "Function('for (;;) {}')();"}) {
    SCOPED_TRACE(code);
    TestHost host;
    int fired = 0;
    script_test::PostToEventLoop(200, &fired);
    double seconds = 0;
    EXPECT_EQ(RunTimed(host, code, &seconds), E_ABORT);
    EXPECT_EQ(fired, 2) << "a timer and a queued call ran while the script looped";
  }
}

// A user who is there decides: yes stops the script; no lets it run another
// limit before the next question.
TEST_F(ScriptWatchdogTest, UserWhoIsThereIsAskedAndDecides) {
  ShowMainWindow();
  struct Case {
    int answer;
    const char* code;
    HRESULT hr;
    size_t questions;
    const char* check;  // an expression that is 1 after the run
  } cases[] = {
      {IDYES, "var n = 0;\nfor (;;) { n++; }", E_ABORT, 1, "n > 0 ? 1 : 0"},
      // Loops in code made while the script runs.
      {IDYES, "var n = 0;\neval('for (;;) { n++; }');", E_ABORT, 1, "n > 0 ? 1 : 0"},
      {IDYES, "var n = 0;\neval(\"eval('while (true) n++;')\");", E_ABORT, 1, "n > 0 ? 1 : 0"},
      {IDYES, "var n = 0;\nnew Function('a', 'do { n += a; } while (true);')(1);", E_ABORT, 1, "n > 0 ? 1 : 0"},
      {IDYES, "var n = 0;\n(function () {}).constructor('while (true) n++;')();", E_ABORT, 1, "n > 0 ? 1 : 0"},
      // Runs 2.8 limits, then ends by itself.
      {IDNO, "var end = Date.now() + 2800;\nwhile (Date.now() < end) {}\nvar done = 1;", S_OK, 2, "done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ws_.ClearBoxes();
    ws_.SetBoxAnswer(c.answer);
    TestHost host;
    double seconds = 0;
    EXPECT_EQ(RunTimed(host, c.code, &seconds), c.hr);
    ASSERT_EQ(ws_.Boxes().size(), c.questions);
    for (const auto& box : ws_.Boxes()) {
      EXPECT_EQ(box.text, kQuestion);
      EXPECT_EQ(box.caption, "スクリプト");
      EXPECT_EQ(box.type, UINT(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_EQ(EvalInt(host, c.check), 1);
  }
}

TEST_F(ScriptWatchdogTest, QuickScriptsAndTheirLoopsKeepTheirMeaning) {
  TestHost host;
  // Loop words in strings, templates, regular expressions, comments and property names stay as written.
  const char* code =
      "var s = \"while (x) {\"; var r = /for (;;)/.source; var t = `for(;;) ${\"x\"}`; // while(true)\n"
      "var n = 0; for (var i = 0; i < 5; i++) { n += i; } var m = 0; while (m < 3) m++;\n"
      "do { m++; } while (m < 6); /* for (;;) */ var o = {while: 1, for: 2};\n"
      "for (var k in o) n += 0; for (const v of [1, 2]) n += v;\n"
      "var total = o.while + o.for + n + m + s.length + r.length + t.length;";
  ASSERT_TRUE(RunsCleanly(host, code));
  EXPECT_EQ(EvalInt(host, "total"), 3 + 13 + 6 + 11 + 8 + 9);
}

// Code made while the script runs means what it says: a direct eval sees the
// caller's variables, values that are not text pass through, and functions
// made by the constructor are functions like any other.
TEST_F(ScriptWatchdogTest, CodeMadeWhileTheScriptRunsKeepsItsMeaning) {
  TestHost host;
  const char* code =
      "function local() { var x = 2; return eval('var i = 0; while (i < x) i++; x + i'); }\n"
      "var a = local();\n"
      "var o = {};\nvar b = (eval(5) === 5) + (eval() === undefined) + (eval(o) === o);\n"
      "var add = new Function('p', 'q', 'for (var r = 0; r < q; r++) p++; return p;');\n"
      "var c = add(3, 4);\n"
      "var d = (add instanceof Function) + (add.constructor === Function) + (Function.prototype === Object.getPrototypeOf(add));\n"
      "var e = Function('return 6')() + eval('var k = [1, 2]; for (const v of k) {} k.length');\n"
      "var total = a * 1000000 + c * 10000 + d * 100 + e;";
  ASSERT_TRUE(RunsCleanly(host, code));
  EXPECT_EQ(EvalInt(host, "total"), 4 * 1000000 + 7 * 10000 + 3 * 100 + 8);
  EXPECT_EQ(EvalInt(host, "b"), 3);
}

TEST_F(ScriptWatchdogTest, LimitIsKeptInTheUserSettings) {
  CRoUserProperty prop;
  EXPECT_EQ(prop.GetScriptTimeLimit(), 10);
  EXPECT_EQ(prop.SetScriptTimeLimit(0), 0);
  EXPECT_EQ(prop.SetScriptTimeLimit(CRoUserProperty::kMaxScriptTimeLimit + 1), 0);
  EXPECT_EQ(prop.SetScriptTimeLimit(25), 1);
  ASSERT_EQ(prop.Save(nullptr), 1);
  CRoUserProperty read;
  ASSERT_EQ(read.Load(nullptr), 1);
  EXPECT_EQ(read.GetScriptTimeLimit(), 25);
}

}  // namespace
