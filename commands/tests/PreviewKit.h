// The preview tests' fixture: the server tests' drawing with free points, a
// queue of the printer tests' private spooler as the user's printer, and
// picks that give areas.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "CupsTestServer.h"
#include "ServerTestKit.h"
#include "printer/RoPrinterInfo.h"
#include "settings/RoUserProperty.h"
#include "win/winglobal.h"

namespace preview_kit {

struct Spooler : brask_test::CupsTest {
  void TestBody() override {}
  using CupsTest::cups_;
  using CupsTest::SetUp;
  using CupsTest::TearDown;
};

class PreviewTest : public server_test::ServerTest {
 protected:
  // The user's printer with that scale mode.
  void UseSpoolerPrinter(int scaleMode) {
    spooler_.SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    std::string why;
    ASSERT_TRUE(spooler_.cups_.SetDefault("q", &why)) << why;
    CRoPrinterInfo fresh;
    ASSERT_EQ(fresh.GetDefaults(), 1);
    fresh.iScaleMode = scaleMode;
    roGetUserProperty()->SetPrinterInfo(&fresh);
    roGetUserProperty()->CmdPropExitSave(0);
    roGetUserProperty()->Rect1Cross(0);
    SetPointMode(Mode(SCHPOINT_FREE));
  }
  void TearDown() override {
    M()->TerminateAll();
    CRoPrinterInfo user;
    roGetUserProperty()->GetPrinterInfo(&user);
    if (user.IsValid()) {
      roGlobalFree(user.DevNames());
      roGlobalFree(user.DevMode());
    }
    CRoPrinterInfo none;
    roGetUserProperty()->SetPrinterInfo(&none);
    spooler_.TearDown();
    ServerTest::TearDown();
  }
  void Pick(double x, double y) {
    Move(x, y);
    Click(x, y);
  }
  // Two picks: the corners of an area.
  void Area(double x1, double y1, double x2, double y2) {
    Pick(x1, y1);
    Pick(x2, y2);
  }

  Spooler spooler_;
};

}  // namespace preview_kit
