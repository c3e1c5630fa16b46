// Tests kernel/base/RoTimePrint.cpp.
// Stopwatches: what they write to the debugger output and when.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "base/RoTimePrint.h"
#include "win/winsys.h"

namespace time_print_test {

std::vector<std::string>& Lines() {
  static std::vector<std::string> lines;
  return lines;
}
void Capture(const char* text) { Lines().push_back(text); }

class TimePrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lines().clear();
    previous = brask::SetDebugOutputSink(&Capture);
  }
  void TearDown() override { brask::SetDebugOutputSink(previous); }
  brask::DebugOutputSink previous = nullptr;
};

TEST_F(TimePrintTest, TickStopwatchWritesSecondsUnlessStopped) {
  {
    CRoTimePrint t("draw");
    EXPECT_EQ(t.GetTickStart(), t.GetTickPartway());
    t.Output(1500);
    EXPECT_EQ(Lines().back(), "draw 1.500 sec\n");
    t.Output(4294967295ul);  // taken as unsigned 32 bits
    EXPECT_EQ(Lines().back(), "draw 4294967.295 sec\n");
    t.OutputStart();
    t.SetTickPartway();
    t.OutputPartway();
    EXPECT_EQ(Lines().size(), 4u);
    EXPECT_TRUE(std::regex_match(Lines().back(), std::regex(R"(draw \d+\.\d{3} sec\n)")));
  }
  EXPECT_EQ(Lines().size(), 5u);  // the destructor's line
  Lines().clear();
  {
    CRoTimePrint t;
    t.SetStop(1);
    t.OutputStart();
    t.OutputPartway();
  }
  EXPECT_TRUE(Lines().empty());
  CObject* made = CRuntimeClass::CreateObject("CRoTimePrint");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CRoTimePrint)));
  static_cast<CRoTimePrint*>(made)->SetStop(1);
  delete made;
  EXPECT_TRUE(Lines().empty());
}

TEST_F(TimePrintTest, CounterStopwatchWritesGroupedMicroseconds) {
  EXPECT_EQ(roGroupThousands(1234567), "1,234,567");
  EXPECT_EQ(roGroupThousands(123), "123");
  EXPECT_EQ(roGroupThousands(1000), "1,000");
  EXPECT_EQ(roGroupThousands(-1234), "-1,234");
  EXPECT_EQ(roGroupThousands(0), "0");
  {
    CRoTimePrintEx unnamed;
    EXPECT_GE(unnamed.GetElapsedTime(), 0);
    EXPECT_GT(unnamed.GetElapsedTick(), 0);
  }
  EXPECT_TRUE(Lines().empty());  // no label: nothing at the end
  {
    CRoTimePrintEx t("pack");
    t.ResetStartTime();
    t.Output("other", 0);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(std::regex_match(Lines()[0], std::regex(R"( {1,14}[0-9,]{1,14} us other\n)"))) << Lines()[0];
    EXPECT_EQ(Lines()[0].find(" us "), 15u);
    t.SetStop(1);
  }
  EXPECT_EQ(Lines().size(), 1u);
  {
    CRoTimePrintEx t("scan");
  }
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1].substr(15), " us scan\n");
}

}  // namespace time_print_test
