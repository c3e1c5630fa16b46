// Tests roManager/file/archive/AspUpLoadDlg.cpp and the reply reading of AspHttp.cpp.
// Uploads to a local multipart receiver on 127.0.0.1: the parts as the
// receiver parses them, escaped names, random boundaries, the verdict from
// reply headers, result comment and status code, stops and refusals.
#include "HttpTestServer.h"
// Platform headers after the server's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <regex>
#include <thread>

#include "ScratchDir.h"
#include "base/RoLocalResource.h"
#include "base/roBase64.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspHttp.h"
#include "file/archive/AspUpLoadDlg.h"
#include "ui/uiprogress.h"
#include "win/wintime.h"

namespace {

std::string Text(UINT id) { return CRoLocalResource::ToString(MerrowDLL, id); }

class UploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings").c_str());
    roAspReadLimitedURLFile(0, nullptr);
    CAspDownLoadDlg::SetTimeouts(5000, 30);
    file_ = dir_.Path("mark.zpw");
    std::ofstream(file_, std::ios::binary) << std::string("drawing\0bytes", 13);
    server_->Post("/receive", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      last_ = req;
      res.status = status_;
      for (const auto& [k, v] : replyHeaders_) res.set_header(k, v);
      res.set_content(replyPage_, "text/html");
    });
    server_.Start();
  }
  void TearDown() override { roAspReadLimitedURLFile(0, nullptr); }

  int Run(CAspUpLoadDlg& dlg, const std::string& path = "/receive") {
    if (dlg.m_strLocalPath.IsEmpty()) dlg.m_strLocalPath = file_.c_str();
    dlg.SetURL(server_.Url(path).c_str());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return dlg.m_nResult;
  }

  brask_test::ScratchDir dir_{"upload"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
  std::string file_;
  http_test::Server server_;
  std::mutex mutex_;
  httplib::Request last_;
  int status_ = 200;
  std::vector<std::pair<std::string, std::string>> replyHeaders_;
  std::string replyPage_ = "<html><!--File-Transfer-Result x-status=0 x-size=13 x-url=/f/mark.zpw--></html>";
};

TEST_F(UploadTest, FileAndFieldsArriveAsFormPartsWithTheAnnouncedLength) {
  CAspUpLoadDlg dlg;
  dlg.m_arFields.Add("a=b=c");
  dlg.m_arFields.Add("flag");
  dlg.m_arFields.Add("=x");
  FILETIME before = {}, after = {};
  GetSystemTimeAsFileTime(&before);
  ASSERT_EQ(Run(dlg), 0) << static_cast<const char*>(dlg.m_strReply);
  GetSystemTimeAsFileTime(&after);
  std::unique_lock<std::mutex> lock(mutex_);
  ASSERT_TRUE(last_.is_multipart_form_data());
  EXPECT_EQ(last_.get_file_value("a").content, "b=c");
  EXPECT_TRUE(last_.has_file("flag"));
  EXPECT_EQ(last_.get_file_value("flag").content, "");
  EXPECT_EQ(last_.get_file_value("=x").content, "");
  const auto file = last_.get_file_value("markfile");
  EXPECT_EQ(file.filename, "mark.zpw");
  EXPECT_EQ(file.content_type, "image/x-markup");
  EXPECT_EQ(file.content, std::string("drawing\0bytes", 13));
  EXPECT_EQ(CAspUpLoadDlg::m_nAspErrorCode, 0);
  EXPECT_NE(std::string(CAspUpLoadDlg::m_strAspErrorDescription).find("x-size=13"), std::string::npos);
  EXPECT_NE(std::string(dlg.m_strReply).find("File-Transfer-Result"), std::string::npos);
  // The boundary is the digest of the UTC time the upload started at; the length counts every part.
  const std::string type = last_.get_header_value("Content-Type");
  EXPECT_TRUE(std::regex_match(type, std::regex("multipart/form-data, boundary=[0-9A-F]{32}"))) << type;
  const std::string boundary = type.substr(type.find('=') + 1);
  bool fromTime = false;
  const auto ticks = [](const FILETIME& f) { return (uint64_t(f.dwHighDateTime) << 32) | f.dwLowDateTime; };
  for (uint64_t t = ticks(before) / 10000 * 10000; t <= ticks(after) && !fromTime; t += 10000) {
    const FILETIME f = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
    SYSTEMTIME st = {};
    ASSERT_TRUE(FileTimeToSystemTime(&f, &st));
    MD5 md5;
    fromTime = boundary == md5.GetMD5String(&st, sizeof st);
  }
  EXPECT_TRUE(fromTime) << boundary;
  EXPECT_EQ(std::stoul(last_.get_header_value("Content-Length")),
            std::string("--" + boundary + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nb=c\r\n").size() +
                std::string("--" + boundary + "\r\nContent-Disposition: form-data; name=\"flag\"\r\n\r\n\r\n").size() +
                std::string("--" + boundary + "\r\nContent-Disposition: form-data; name=\"=x\"\r\n\r\n\r\n").size() +
                std::string("--" + boundary +
                            "\r\nContent-Disposition: form-data; name=\"markfile\"; filename=\"mark.zpw\"\r\n"
                            "Content-Type: image/x-markup\r\n\r\n")
                    .size() +
                13 + std::string("\r\n--" + boundary + "--\r\n").size());
  EXPECT_EQ(std::string(dlg.m_strStepText), Text(8219));
  lock.unlock();
  CAspUpLoadDlg other;
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(Run(other), 0);
  EXPECT_NE(std::string(other.m_strBoundary), std::string(dlg.m_strBoundary));
}

TEST_F(UploadTest, NamesAreEscapedAndUnsafeBoundariesOrHeadersRefused) {
  CAspUpLoadDlg dlg;
  dlg.m_strUploadName = "we\"ird\r\nname.zpw";
  dlg.m_arFields.Add("x\"y=1");
  ASSERT_EQ(Run(dlg), 0);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(last_.get_file_value("markfile").filename, "we%22ird%0D%0Aname.zpw");
    EXPECT_EQ(last_.get_file_value("x%22y").content, "1");
  }
  for (const char* boundary : {"a\r\nX-Evil: 1", "bad\"quote", ""}) {
    CAspUpLoadDlg bad;
    bad.m_strBoundary = boundary;
    if (*boundary == 0) bad.m_arHeaders.Add("X-Evil: 1\r\nX-More: 2");
    EXPECT_EQ(Run(bad), ASP_ERR_HEADER) << boundary;
    CString message;
    message.Format(Text(8263).c_str(), Text(8257).c_str(), ASP_ERR_HEADER);
    EXPECT_EQ(std::string(bad.m_strReply), std::string(message));
  }
}

TEST_F(UploadTest, VerdictComesFromHeadersCommentOrStatusCode) {
  struct Case {
    int status;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string page;
    int result;
    int code;
  } cases[] = {
      {200, {}, "<!--File-Transfer-Result x-status=0 x-size=0 x-url=-->", ASP_ERR_DATA, 0},
      {200, {}, "<!--File-Transfer-Result x-status=7 x-size=10-->", 0, 7},
      {200, {{"X-ASPErrorCode", "3"}, {"X-ASPErrorDescription", " full "}}, "ignored", ASP_ERR_SERVER, 3},
      {500, {}, "<html>oops</html>", 500, 500},
      {404, {}, "", 404, 404},
      {200, {}, "<html>fine</html>", 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    status_ = c.status;
    replyHeaders_ = c.headers;
    replyPage_ = c.page;
    CAspUpLoadDlg dlg;
    EXPECT_EQ(Run(dlg), c.result);
    EXPECT_EQ(CAspUpLoadDlg::m_nAspErrorCode, c.code);
  }
  EXPECT_EQ(std::string(CAspUpLoadDlg::m_strAspErrorDescription).rfind("HTTP/1.1 200", 0), 0u);
}

TEST_F(UploadTest, StopMissingFileAndRefusedServer) {
  // A large file, stopped once its first blocks went out.
  const std::string big = dir_.Path("big.zpw");
  std::ofstream(big, std::ios::binary) << std::string(64 << 20, 'b');
  CAspUpLoadDlg dlg;
  dlg.m_strLocalPath = big.c_str();
  std::thread stopper([&] {
    while (dlg.m_nSent == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    dlg.GetWindow()->Press(2);
  });
  EXPECT_EQ(Run(dlg), ASP_ERR_STOPPED);
  stopper.join();
  EXPECT_EQ(std::string(dlg.m_strReply), Text(8240));

  CAspUpLoadDlg missing;
  missing.m_strLocalPath = dir_.Path("none.zpw").c_str();
  EXPECT_EQ(Run(missing), ASP_ERR_LOCALFILE);
  CString message;
  message.Format(Text(8263).c_str(), Text(8241).c_str(), ASP_ERR_LOCALFILE);
  EXPECT_EQ(std::string(missing.m_strReply), std::string(message));

  CAspUpLoadDlg refused;
  refused.m_strLocalPath = file_.c_str();
  roAspReadLimitedURLFile(1, dir_.Path("empty-list").c_str());
  refused.SetURL("http://10.0.0.1/receive");
  EXPECT_EQ(refused.DoModal(), IDOK);
  EXPECT_EQ(refused.m_nResult, ASP_ERR_LIMITED);
}

}  // namespace
