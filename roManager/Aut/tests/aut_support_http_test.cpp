// Tests roManager/Aut/AutRoSupport.cpp: uploads and downloads of the support
// object against a local HTTP server on 127.0.0.1 (never the internet): the
// settings each transfer sends, "?=" local names, the URL cache, the "!" cut,
// failures through HttpGetResultCode and refused names.
#include "../../file/archive/tests/HttpTestServer.h"
// Platform headers after the server's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "Aut/AutRoManagerClasses.h"
#include "Aut/AutRoSupport.h"
#include "DispatchClient.h"
#include "ScratchDir.h"
#include "SupportTestKit.h"
#include "file/archive/AspDownLoadDlg.h"

namespace {

using testing_disp::DispClient;
using testing_disp::Var;

using support_test::Encoded;
using support_test::ReadAll;

class SupportHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    // No access limits; the cache and the settings live in the test's folder.
    roAspReadLimitedURLFile(0, nullptr);
    env_.Set("XDG_CACHE_HOME", dir_.Path("cache").c_str());
    env_.Set("BRASK_REGISTRY_DIR", dir_.path().c_str());
    CAspDownLoadDlg::SetTimeouts(5000, 30);
    server_->Get("/file.zpw", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      last_ = req;
      res.set_content("downloaded bytes", "application/octet-stream");
    });
    server_->Post("/receive", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      last_ = req;
      res.set_content("<html><!--File-Transfer-Result x-status=0 x-size=5--></html>", "text/html");
    });
    server_.Start();
    roAddManagerAutRuntimes();
    obj_ = Var::Taken(brask::aut::HandOut(CAutRoCollection::CreateAutObject("AutRoSupport")));
    ASSERT_NE(obj_.Dispatch(), nullptr);
    sup_.d = obj_.Dispatch();
  }
  void TearDown() override { roAspReadLimitedURLFile(0, nullptr); }

  httplib::Request Last() {
    std::lock_guard<std::mutex> lock(mutex_);
    return last_;
  }

  brask_test::ScratchDir dir_{"autsuphttp"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  http_test::Server server_;
  std::mutex mutex_;
  httplib::Request last_;
  Var obj_;
  DispClient sup_{nullptr};
};

TEST_F(SupportHttpTest, DownloadsIntoTheCacheOrToAnEncodedNameWithTheSettings) {
  EXPECT_EQ(sup_.Call("HttpSetParam", {Var("Cookie"), Var("session=7")}).Long(), 0);
  EXPECT_EQ(sup_.Call("HttpSetParam", {Var("Agent"), Var("ScriptAgent")}).Long(), 0);
  EXPECT_EQ(sup_.Call("HttpSetParam", {Var("Refer"), Var("http://127.0.0.1/page")}).Long(), 0);
  EXPECT_EQ(sup_.Call("HttpSetParam", {Var("Header"), Var("X-Script: yes")}).Long(), 0);

  // Into the URL cache; the last downloaded file is the cache file.
  EXPECT_EQ(sup_.Call("FileDownload", {Var(server_.Url("/file.zpw").c_str()), Var("?ToCacheFile")}).Long(), 0);
  const std::string cached = sup_.Call("GetLastDownloadedFileName", {Var::Bool(false)}).Text();
  EXPECT_EQ(cached.rfind(dir_.Path("cache/"), 0), 0u) << cached;
  EXPECT_EQ(ReadAll(cached), "downloaded bytes");
  std::string decoded;
  ASSERT_TRUE(brask::aut::DecodeScriptFileName(sup_.Call("GetLastDownloadedFileName", {Var::Bool(true)}).Text().c_str(),
                                               &decoded));
  EXPECT_EQ(decoded, cached);
  EXPECT_EQ(sup_.Call("HttpGetResultCode", {Var("ErrorCode")}).Long(), 0);
  const httplib::Request req = Last();
  EXPECT_EQ(req.get_header_value("Cookie"), "session=7");
  EXPECT_EQ(req.get_header_value("User-Agent"), "ScriptAgent");
  EXPECT_EQ(req.get_header_value("Referer"), "http://127.0.0.1/page");
  EXPECT_EQ(req.get_header_value("X-Script"), "yes");

  // To an encoded local name, without the cache; the text after "!" is cut off.
  const std::string local = dir_.Path("copy.zpw");
  EXPECT_EQ(sup_.Call("FileDownload", {Var((server_.Url("/file.zpw") + "!member").c_str()), Var(Encoded(local).c_str()),
                                       Var::Bool(false)})
                .Long(),
            0);
  EXPECT_EQ(ReadAll(local), "downloaded bytes");
  EXPECT_EQ(sup_.Call("GetLastDownloadedFileName", {Var::Bool(false)}).Text(), local);
}

TEST_F(SupportHttpTest, FailedDownloadsReportThroughTheResultCode) {
  const LONG code = sup_.Call("FileDownload", {Var(server_.Url("/missing.zpw").c_str()), Var("")}).Long();
  EXPECT_NE(code, 0);
  EXPECT_NE(sup_.Call("HttpGetResultCode", {Var("ErrorDescription")}).Text(), "");
  // A local name that does not fit the name buffer is refused before any request.
  const std::string huge = Encoded(std::string(700, 'n'));
  EXPECT_EQ(sup_.Call("FileDownload", {Var(server_.Url("/file.zpw").c_str()), Var(huge.c_str())}).Long(), -1);
  EXPECT_EQ(sup_.Call("FileUpload", {Var(""), Var(server_.Url("/receive").c_str()), Var(huge.c_str())}).Long(), -1);
}

TEST_F(SupportHttpTest, UploadsTheFileWithItsFieldTypeAndParameters) {
  const std::string local = dir_.Path("mark.zpw");
  std::ofstream(local, std::ios::binary) << "marks";
  EXPECT_EQ(sup_.Call("SetUploadParam", {Var("user"), Var("u1")}).Long(), 1);
  EXPECT_EQ(sup_.Call("HttpSetParam", {Var("Cookie"), Var("c=2")}).Long(), 0);
  struct Row {
    const char* content;
    const char* field;
    const char* type;
  } rows[] = {{"markfile,application/x-test", "markfile", "application/x-test"},
              {"", "upfile", "image/x-markup"},
              {"text/plain", "upfile", "text/plain"},
              {"f,", "f", "image/x-markup"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.content);
    EXPECT_EQ(
        sup_.Call("FileUpload", {Var(r.content), Var(server_.Url("/receive").c_str()), Var(Encoded(local).c_str())})
            .Long(),
        0);
    const httplib::Request req = Last();
    ASSERT_TRUE(req.has_file(r.field));
    const auto file = req.get_file_value(r.field);
    EXPECT_EQ(file.filename, "mark.zpw");
    EXPECT_EQ(file.content_type, r.type);
    EXPECT_EQ(file.content, "marks");
    EXPECT_EQ(req.get_file_value("user").content, "u1");
    EXPECT_EQ(req.get_header_value("Cookie"), "c=2");
    EXPECT_EQ(sup_.Call("HttpGetResultCode", {Var("ErrorCode")}).Long(), 0);
  }
}

}  // namespace
