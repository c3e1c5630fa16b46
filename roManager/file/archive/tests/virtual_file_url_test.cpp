// Tests roManager/file/archive/RoVirtualFile.cpp with web addresses: an HTTP
// address resolves into the URL cache through the download, a failing one
// gives no result and one warning. Literals here are UTF-8; texts are
// compared by string id.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <string>

#include "HttpTestServer.h"
#include "ScratchDir.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspDownLoadDlg.h"
#include "file/archive/RoVirtualFile.h"
#include "ui/uiheadless.h"

namespace {

class VirtualUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("XDG_CACHE_HOME", dir_.Path("cache").c_str());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings").c_str());
    roAspReadLimitedURLFile(0, nullptr);
    CAspDownLoadDlg::SetTimeouts(5000, 30);
    previous_ = brask::ui::Install(&headless_);
  }
  void TearDown() override {
    brask::ui::Install(previous_);
    roAspReadLimitedURLFile(0, nullptr);
  }

  brask_test::ScratchDir dir_{"vurl"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  brask::ui::HeadlessWindowSystem headless_;
  brask::ui::WindowSystem* previous_ = nullptr;
};

TEST_F(VirtualUrlTest, AnAddressResolvesIntoTheUrlCacheAndAFailureWarns) {
  http_test::Server server;
  server->Get("/d/part.zpw", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("drawing bytes", "application/octet-stream");
  });
  server->Get("/gone.zpw", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
  server.Start();

  CRoVirtualFile file;
  file.SetPath(server.Url("/d/part.zpw").c_str());
  CString host, object;
  int port = 0;
  EXPECT_EQ(file.ParseProtcolString(&host, &object, &port), 11);
  EXPECT_EQ(port, server.Port());
  EXPECT_EQ(file.IsInternetFile(), 1);
  ASSERT_EQ(file.DoDownload(), 0);
  ASSERT_EQ(file.GetResultFileCount(), 1);
  const std::string local = file.GetResultFilePath(0);
  std::ifstream in(local, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "drawing bytes");
  EXPECT_EQ(local.rfind(dir_.Path("cache"), 0), 0u) << local;

  headless_.ClearBoxes();
  file.SetUIEnable(1);
  file.SetPath(server.Url("/gone.zpw").c_str());
  EXPECT_EQ(file.DoDownload(), 0);
  EXPECT_EQ(file.GetResultFileCount(), 0);
  ASSERT_FALSE(headless_.Boxes().empty());
  CString expected;
  expected.Format(roManagerString(18065), server.Url("/gone.zpw").c_str(), roManagerString(19175).GetString());
  EXPECT_EQ(headless_.Boxes().back().text, std::string(expected.GetString()));
}

}  // namespace
