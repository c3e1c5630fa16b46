// Tests roManager/file/archive/AspDownLoadDlg.cpp, AspHttp.cpp and RoUrlCache.cpp.
// Downloads from a local HTTP and HTTPS server on 127.0.0.1: lengths known
// and missing, compressed bodies, the URL cache's reuse by Expires and
// Last-Modified, the server's error headers, error statuses, redirects under
// the access limits, stopping and stalls, TLS verification; and the access
// list, the dates and the cache index by themselves.
#include "HttpTestServer.h"
// Platform headers after the server's.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ScratchDir.h"
#include "base/RoLocalResource.h"
#include "base/roBase64.h"
#include "command/RoManagerModule.h"
#include "file/archive/AspDownLoadDlg.h"
#include "file/archive/AspHttp.h"
#include "file/archive/RoUrlCache.h"
#include "ui/uiprogress.h"
#include "win/winprofile.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Body(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 23);
  return s;
}

std::string Deflate(const std::string& raw) {
  uLongf n = compressBound(raw.size());
  std::string out(n, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  out.resize(n);
  return out;
}

std::string Message(UINT id) { return CRoLocalResource::ToString(MerrowDLL, id); }

std::string Http(time_t t) {
  char buf[64];
  struct tm tm {};
  gmtime_r(&t, &tm);
  strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  return buf;
}

struct Outcome {
  int modal = 0;
  int result = -1;
  std::string local;
  std::string message;
};

class DownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    env_.Set("XDG_CACHE_HOME", dir_.Path("cache").c_str());
    env_.Set("BRASK_REGISTRY_DIR", dir_.Path("settings").c_str());
    std::filesystem::create_directories(dir_.Path("settings"));
    roAspReadLimitedURLFile(0, nullptr);
    CAspDownLoadDlg::SetTimeouts(5000, 30);
  }
  void TearDown() override { roAspReadLimitedURLFile(0, nullptr); }

  Outcome Fetch(const std::string& url, const std::function<void(CAspDownLoadDlg&)>& setup = {}) {
    CAspDownLoadDlg dlg;
    dlg.m_strExt = "zpw";
    if (setup) setup(dlg);
    dlg.SetURL(url.c_str());
    Outcome o;
    o.modal = dlg.DoModal();
    o.result = dlg.m_nResult;
    o.local = static_cast<const char*>(dlg.m_strLocalPath);
    o.message = static_cast<const char*>(dlg.m_strMessage);
    return o;
  }

  brask_test::ScratchDir dir_{"download"};
  // Restored before the folder goes.
  brask_test::ScopedEnv env_;
};

TEST_F(DownloadTest, BodiesOfAnnouncedLengthAndCompressedOnesArriveWholeAndOthersAreRefused) {
  http_test::Server server;
  const std::string body = Body(100000);
  server->Get("/known.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/octet-stream");
  });
  server->Get("/chunked.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [&](size_t, httplib::DataSink& sink) {
      for (size_t at = 0; at < body.size(); at += 7000)
        sink.write(body.data() + at, std::min<size_t>(7000, body.size() - at));
      sink.done();
      return true;
    });
  });
  server->Get("/deflate.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Encoding", "deflate");
    res.set_content(Deflate(body), "application/octet-stream");
  });
  server.Start();
  {  // No announced length: refused, nothing kept.
    Outcome o = Fetch(server.Url("/chunked.zpw"));
    EXPECT_EQ(o.modal, IDOK);
    EXPECT_EQ(o.result, ASP_ERR_SIZE);
    EXPECT_TRUE(o.local.empty());
    EXPECT_EQ(o.message, Message(8261));
  }
  for (const char* path : {"/known.zpw", "/deflate.zpw"}) {
    SCOPED_TRACE(path);
    Outcome o = Fetch(server.Url(path));
    EXPECT_EQ(o.modal, IDOK);
    ASSERT_EQ(o.result, 0) << o.message;
    EXPECT_TRUE(o.message.empty());
    EXPECT_EQ(o.local.rfind(dir_.Path("cache/Brask/UrlCache/"), 0), 0u) << o.local;
    EXPECT_EQ(std::filesystem::path(o.local).extension(), ".zpw");
    EXPECT_EQ(ReadAll(o.local), body);
  }
  // The entry keeps the response headers, the access time and a hit.
  CRoUrlCache::Entry entry;
  ASSERT_TRUE(CRoUrlCache().Lookup(CRoUrlCache::MakeKey(server.Url("/known.zpw")), &entry));
  EXPECT_NE(entry.headers.find("Content-Length: 100000\r\n"), std::string::npos) << entry.headers;
  EXPECT_GT(entry.accessed, 0);
  EXPECT_EQ(entry.hits, 1);
  // The request headers: no "Set-Cookie", "Refer:" or raw encodings of our own.
  auto requests = server.WaitForRequests(1);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].get_header_value("User-Agent"), "Gorsted Brask(OCX)");
  EXPECT_EQ(requests[0].get_header_value("Accept-Language"), "ja");
  EXPECT_NE(requests[0].get_header_value("Accept-Encoding").find("deflate"), std::string::npos);
}

TEST_F(DownloadTest, CookieRefererAgentAndExtraLinesAreSentAsProperHeaders) {
  http_test::Server server;
  server->Get("/f", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("data", "application/octet-stream");
  });
  server.Start();
  Outcome o = Fetch(server.Url("/f"), [](CAspDownLoadDlg& d) {
    d.m_strCookie = "sid=1";
    d.m_strReferer = "http://127.0.0.1/page";
    d.m_strUserAgent = "Agent X";
    d.m_arHeaders.Add("X-Extra: 7");
  });
  ASSERT_EQ(o.result, 0);
  auto r = server.WaitForRequests(1).at(0);
  EXPECT_EQ(r.get_header_value("Cookie"), "sid=1");
  EXPECT_FALSE(r.has_header("Set-Cookie"));
  EXPECT_EQ(r.get_header_value("Referer"), "http://127.0.0.1/page");
  EXPECT_FALSE(r.has_header("Refer"));
  EXPECT_EQ(r.get_header_value("User-Agent"), "Agent X");
  EXPECT_EQ(r.get_header_value("X-Extra"), "7");
  // A header line that would smuggle another header is refused before sending.
  const size_t before = server.Requests().size();
  o = Fetch(server.Url("/f"), [](CAspDownLoadDlg& d) { d.m_strCookie = "a=1\r\nX-Evil: 1"; });
  EXPECT_EQ(o.result, ASP_ERR_HEADER);
  EXPECT_EQ(o.message, Message(8257));
  EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(DownloadTest, CachedCopyIsReusedUntilExpiresPassesOrTheFileChanged) {
  http_test::Server server;
  std::string body = "first version of the drawing";
  std::string expires = Http(time(nullptr) + 3600);
  std::string lastModified = Http(time(nullptr) - 7200);
  server->Get("/d.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_header("Expires", expires);
    res.set_header("Last-Modified", lastModified);
    res.set_content(body, "application/octet-stream");
  });
  server.Start();
  Outcome first = Fetch(server.Url("/d.zpw"));
  ASSERT_EQ(first.result, 0);
  // Same length, Expires ahead, not modified since: the cached copy, body not read.
  body = "FIRST VERSION OF THE DRAWING";
  Outcome second = Fetch(server.Url("/d.zpw"));
  ASSERT_EQ(second.result, 0);
  EXPECT_EQ(second.local, first.local);
  EXPECT_EQ(ReadAll(second.local), "first version of the drawing");
  // The always-reload flag fetches again.
  Outcome reload = Fetch(server.Url("/d.zpw"), [](CAspDownLoadDlg& d) { d.m_bAlwaysReload = 1; });
  ASSERT_EQ(reload.result, 0);
  EXPECT_EQ(ReadAll(reload.local), body);
  EXPECT_FALSE(std::filesystem::exists(first.local));  // the replaced entry's file is gone
  // A newer Last-Modified makes the entry stale.
  body = "third version of the drawing";
  lastModified = Http(time(nullptr) + 60);
  Outcome third = Fetch(server.Url("/d.zpw"));
  ASSERT_EQ(third.result, 0);
  EXPECT_EQ(ReadAll(third.local), body);
  // A passed Expires makes it stale too, unless the settings disable Expires.
  lastModified = Http(time(nullptr) - 7200);
  expires = Http(time(nullptr) - 60);
  body = "fourth version of the drawin";
  Outcome fourth = Fetch(server.Url("/d.zpw"));
  ASSERT_EQ(fourth.result, 0);
  EXPECT_EQ(ReadAll(fourth.local), body);
  WriteProfileStringA("Settings", "DisableExpires", "1");
  body = "fifth version of the drawing";
  Outcome fifth = Fetch(server.Url("/d.zpw"));
  ASSERT_EQ(fifth.result, 0);
  EXPECT_EQ(ReadAll(fifth.local), "fourth version of the drawin");
  // The copy flag puts the file where the caller says.
  const std::string target = dir_.Path("copy.zpw");
  Outcome copied = Fetch(server.Url("/d.zpw"), [&](CAspDownLoadDlg& d) {
    d.m_bCopy = 1;
    d.m_strLocalPath = target.c_str();
  });
  ASSERT_EQ(copied.result, 0);
  EXPECT_EQ(copied.local, target);
  EXPECT_EQ(ReadAll(target), "fourth version of the drawin");
}

TEST_F(DownloadTest, ErrorStatusesAndServerErrorsAreNeverTakenForTheDrawing) {
  http_test::Server server;
  server->Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("<html>error page</html>", "application/octet-stream");
  });
  server->Get("/asperror", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-ASPErrorCode", "5");
    res.set_header("X-ASPErrorDescription", "  no such drawing  ");
    res.set_content("error body", "application/octet-stream");
  });
  server->Get("/empty",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("", "application/octet-stream"); });
  server.Start();
  for (int status : {401, 403, 404, 500, 501, 503}) {
    SCOPED_TRACE(status);
    Outcome o = Fetch(server.Url("/status/" + std::to_string(status)));
    EXPECT_EQ(o.modal, IDOK);
    EXPECT_EQ(o.result, ASP_ERR_OBJECT);
    EXPECT_EQ(o.message, Message(8256));
    EXPECT_TRUE(o.local.empty());
  }
  Outcome o = Fetch(server.Url("/asperror"));
  EXPECT_EQ(o.result, ASP_ERR_SERVER);
  EXPECT_TRUE(o.message.empty());
  EXPECT_EQ(CAspDownLoadDlg::m_nAspErrorCode, 5);
  EXPECT_EQ(std::string(CAspDownLoadDlg::m_strAspErrorDescription), "no such drawing");
  o = Fetch(server.Url("/empty"));
  EXPECT_EQ(o.result, ASP_ERR_SIZE);
  EXPECT_EQ(o.message, Message(8261));
  // Nothing of the failures stayed in the cache folder.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(CRoUrlCache::DefaultFolder()))
    if (e.path().filename().string().rfind("dl_", 0) == 0) ++files;
  EXPECT_EQ(files, 0u);
}

TEST_F(DownloadTest, BadUrlsAndOtherServicesAreRefused) {
  EXPECT_EQ(Fetch("not a url").result, ASP_ERR_URL);
  EXPECT_EQ(Fetch("ftp://127.0.0.1/x.zpw").result, ASP_ERR_PROTOCOL);
  EXPECT_EQ(Fetch("file:///etc/passwd").result, ASP_ERR_PROTOCOL);
  Outcome o = Fetch("http://127.0.0.1:1/x.zpw");  // nothing listens there
  EXPECT_EQ(o.result, ASP_ERR_CONNECT);
  EXPECT_EQ(o.message, Message(8255));
}

TEST_F(DownloadTest, RedirectsAreFollowedOnlyToPermittedServers) {
  http_test::Server server;
  server->Get("/file.zpw", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("target", "application/octet-stream");
  });
  server->Get("/local", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file.zpw"); });
  server->Get("/away", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://127.1.0.1:" + std::to_string(server.Port()) + "/file.zpw");
  });
  server->Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
  server.Start();
  // Without limits the redirect is followed (nothing listens on 127.1.0.1).
  EXPECT_EQ(Fetch(server.Url("/away")).result, ASP_ERR_CONNECT);
  const std::string list = dir_.Path("limits.txt");
  {
    char encoded[64];
    B64_Encode(-1, reinterpret_cast<const unsigned char*>("#no entries"), encoded);
    std::ofstream(list) << encoded << "\n";
  }
  roAspReadLimitedURLFile(1, list.c_str());
  Outcome local = Fetch(server.Url("/local"));
  EXPECT_EQ(local.result, 0);
  EXPECT_EQ(ReadAll(local.local), "target");
  // 127.1.0.1 is not 127.0.x.x: the second URL of the chain is refused.
  Outcome away = Fetch(server.Url("/away"));
  EXPECT_EQ(away.result, ASP_ERR_LIMITED);
  EXPECT_EQ(away.message, Message(8226));
  EXPECT_EQ(Fetch(server.Url("/loop")).result, ASP_ERR_OBJECT);
}

TEST_F(DownloadTest, RedirectsToAnotherServerCarryNoneOfTheCallersHeaders) {
  http_test::Server server;
  server->Get("/file.zpw", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("target", "application/octet-stream");
  });
  server->Get("/same", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/file.zpw"); });
  server->Get("/other", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://localhost:" + std::to_string(server.Port()) + "/file.zpw");
  });
  ASSERT_TRUE(server.Start());
  auto setup = [](CAspDownLoadDlg& d) {
    d.m_strCookie = "sid=secret";
    d.m_strReferer = "http://127.0.0.1/page";
    d.m_arHeaders.Add("Authorization: Basic c2VjcmV0");
  };
  for (const char* route : {"/same", "/other"}) {
    SCOPED_TRACE(route);
    const size_t before = server.Requests().size();
    const Outcome o = Fetch(server.Url(route), setup);
    ASSERT_EQ(o.result, 0);
    EXPECT_EQ(ReadAll(o.local), "target");
    const std::vector<httplib::Request> requests = server.WaitForRequests(before + 2);
    ASSERT_EQ(requests.size(), before + 2);
    // Each request is recorded once answered, by the server thread that took it:
    // the redirect's and the target's may be recorded in either order.
    const bool inOrder = requests[before].path == route;
    const httplib::Request& first = requests[inOrder ? before : before + 1];
    const httplib::Request& second = requests[inOrder ? before + 1 : before];
    EXPECT_EQ(first.path, route);
    EXPECT_EQ(second.path, "/file.zpw");
    EXPECT_EQ(first.get_header_value("Cookie"), "sid=secret");
    const bool same = std::string(route) == "/same";
    EXPECT_EQ(second.has_header("Cookie"), same);
    EXPECT_EQ(second.has_header("Authorization"), same);
    EXPECT_EQ(second.has_header("Referer"), same);
    EXPECT_EQ(second.get_header_value("Accept-Language"), "ja");
  }
}

TEST_F(DownloadTest, RedirectsToIpv6LiteralsPassTheLimitsByAddress) {
  http_test::Server v6;
  v6->Get("/file.zpw", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("over v6", "application/octet-stream");
  });
  if (!v6.Start("::1")) GTEST_SKIP() << "no IPv6 loopback here";
  http_test::Server server;
  server->Get("/v6", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(v6.Url("/file.zpw")); });
  server->Get("/mapped", [&](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("http://[::ffff:127.1.0.1]:" + std::to_string(server.Port()) + "/file.zpw");
  });
  ASSERT_TRUE(server.Start());
  Outcome plain = Fetch(server.Url("/v6"));
  ASSERT_EQ(plain.result, 0);
  EXPECT_EQ(ReadAll(plain.local), "over v6");
  const std::string list = dir_.Path("limits.txt");
  {
    char encoded[64];
    B64_Encode(-1, reinterpret_cast<const unsigned char*>("#no entries"), encoded);
    std::ofstream(list) << encoded << "\n";
  }
  roAspReadLimitedURLFile(1, list.c_str());
  // The loopback stays the own host; an IPv4 address written as IPv6 is judged as IPv4.
  EXPECT_EQ(Fetch(server.Url("/v6"), [](CAspDownLoadDlg& d) { d.m_bAlwaysReload = 1; }).result, 0);
  EXPECT_EQ(Fetch(server.Url("/mapped")).result, ASP_ERR_LIMITED);
}

TEST_F(DownloadTest, StoppingDuringTheBodyCommitsNothing) {
  http_test::Server server;
  server->Get("/slow.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(1000000, "application/octet-stream", [&](size_t offset, size_t, httplib::DataSink& sink) {
      if (server.stopping) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::string block(std::min<size_t>(1000, 1000000 - offset), 'x');
      sink.write(block.data(), block.size());
      return true;
    });
  });
  server.Start();
  CAspDownLoadDlg dlg;
  dlg.SetURL(server.Url("/slow.zpw").c_str());
  std::atomic<bool> pressed{false};
  std::thread stopper([&] {
    while (dlg.m_nReceived < 3000) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    dlg.GetWindow()->Press(2);
    pressed = true;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  stopper.join();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(dlg.m_nResult, ASP_ERR_STOPPED);
  EXPECT_EQ(std::string(dlg.m_strMessage), Message(8240));
  CRoUrlCache cache;
  EXPECT_FALSE(cache.Lookup(CRoUrlCache::MakeKey(server.Url("/slow.zpw")), nullptr));
  server.stopping = true;
}

TEST_F(DownloadTest, StalledBodyTimesOut) {
  http_test::Server server;
  server->Get("/stall.zpw", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(100000, "application/octet-stream", [&](size_t offset, size_t, httplib::DataSink& sink) {
      if (offset == 0) {
        std::string block(1000, 'x');
        sink.write(block.data(), block.size());
        return true;
      }
      for (int i = 0; i < 400 && !server.stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return false;
    });
  });
  server.Start();
  CAspDownLoadDlg::SetTimeouts(5000, 1);
  const auto start = std::chrono::steady_clock::now();
  Outcome o = Fetch(server.Url("/stall.zpw"));
  EXPECT_EQ(o.result, ASP_ERR_TRANSFER);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  server.stopping = true;
}

TEST_F(DownloadTest, TlsCertificatesAreVerifiedUnlessTheSettingNamesTheHost) {
  ASSERT_TRUE(http_test::MakeCertificate(dir_.path()));
  http_test::Server server(dir_.path());
  server->Get("/s.zpw", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("secure", "application/octet-stream");
  });
  server.Start();
  asp_http::Url url;
  ASSERT_TRUE(asp_http::ParseUrl(server.Url("/s.zpw"), &url));
  // Nothing set, a switch meant for every host, another host: verified and refused.
  for (const char* setting : {"", "1", "other.example"}) {
    SCOPED_TRACE(setting);
    WriteProfileStringA("Settings", "IgnoreCertErrors", setting);
    Outcome o = Fetch(server.Url("/s.zpw"));
    EXPECT_EQ(o.result, ASP_ERR_CONNECT);
  }
  WriteProfileStringA("Settings", "IgnoreCertErrors", url.host.c_str());
  Outcome o = Fetch(server.Url("/s.zpw"));
  WriteProfileStringA("Settings", "IgnoreCertErrors", "");
  ASSERT_EQ(o.result, 0) << o.message;
  EXPECT_EQ(ReadAll(o.local), "secure");
}

TEST_F(DownloadTest, StepsAndByteCountsAreShownInTheWindow) {
  http_test::Server server;
  server->Get("/f.zpw", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(Body(5000), "application/octet-stream");
  });
  server.Start();
  CAspDownLoadDlg dlg;
  dlg.SetURL(server.Url("/f.zpw").c_str());
  ASSERT_EQ(dlg.DoModal(), IDOK);
  ASSERT_EQ(dlg.m_nResult, 0);
  EXPECT_EQ(std::string(dlg.m_strStepText), Message(8206));
  EXPECT_EQ(dlg.m_nProgress, 100);
  CString bytes;
  bytes.Format(Message(8266).c_str(), 5000, 5000);
  EXPECT_EQ(std::string(dlg.m_strByteText), std::string(bytes));
  EXPECT_EQ(std::string(dlg.m_strURLText), server.Url("/f.zpw"));
}

TEST_F(DownloadTest, CancelBeforeAnyWorkerRunsEndsWithCancel) {
  CAspDownLoadDlg idle;  // no URL: nothing starts
  std::thread presser([&] {
    while (idle.GetWindow() == nullptr || !idle.GetWindow()->IsRunning())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    idle.GetWindow()->Press(2);
  });
  EXPECT_EQ(idle.DoModal(), IDCANCEL);
  presser.join();
}

}  // namespace

namespace asp_limits_test {

std::string Line(const char* text) {
  char out[256];
  B64_Encode(-1, reinterpret_cast<const unsigned char*>(text), out);
  return out;
}

TEST(AccessList, LinesAreDecodedAndKeptOnlyAsServerOrAddressPrefixes) {
  struct Case {
    std::string line;
    bool kept;
    const char* prefix;
  } cases[] = {
      {Line("www.example.com/dl/"), true, "www.example.com/dl/"},
      {Line("  \"www.example.com/a b/\" ; note"), true, "www.example.com/a b/"},
      {Line("\"www.example.com/open/"), true, "www.example.com/open/"},
      {Line("10.1."), true, "10.1."},
      {Line("192.168.3.4 ; office"), true, "192.168.3.4"},
      {Line("www.example.com"), false, ""},  // neither "/" at the end nor digits
      {Line("#comment/"), false, ""},
      {Line("[section]/"), false, ""},
      {Line(";x/"), false, ""},
      {Line("   ; only a note"), false, ""},
      {"=?", false, ""},
      {"", false, ""},
      {"!!", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::string prefix;
    EXPECT_EQ(asp_http::ParseLimitLine(c.line, &prefix), c.kept);
    if (c.kept) {
      EXPECT_EQ(prefix, c.prefix);
    }
  }
}

TEST(AccessList, DigitEntriesMatchAddressesAndNamesMatchServerPrefixes) {
  brask_test::ScratchDir dir("limits");
  const std::string list = dir.Path("list.txt");
  std::ofstream(list) << Line("files.example.invalid/drawings/") << "\r\n" << Line("127.1.") << "\r\n=?\r\n";
  roAspReadLimitedURLFile(1, list.c_str());
  EXPECT_EQ(asp_http::GetLimitPrefixes().size(), 2u);
  struct Case {
    const char* url;
    int refused;
  } cases[] = {
      {"http://127.0.0.1/x", 0},                           // loopback
      {"http://127.1.2.3/x", 0},                           // the address matches "127.1."
      {"http://files.example.invalid/drawings/a.zpw", 0},  // the server prefix, not resolved
      {"http://files.example.invalid/other/a.zpw", 1},     // not under the prefix, no address
      {"http://127.1.example.invalid/x", 1},               // a name is never matched by a digit entry
      {"http://10.1.2.3/x", 1},                            // private, bit 1 clear
      {"mailto:a@b", 0},                                   // other services are not limited
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(roAspCheckAccessURL(c.url), c.refused);
  }
  roAspReadLimitedURLFile(3, list.c_str());
  EXPECT_EQ(roAspCheckAccessURL("http://10.1.2.3/x"), 0);
  EXPECT_EQ(roAspCheckAccessURL("http://172.16.0.1/x"), 0);
  EXPECT_EQ(roAspCheckAccessURL("http://172.32.0.1/x"), 1);
  EXPECT_EQ(roAspCheckAccessURL("http://192.168.1.1/x"), 0);
  roAspReadLimitedURLFile(0, list.c_str());
  EXPECT_EQ(roAspCheckAccessURL("http://10.1.2.3/x"), 0);
  EXPECT_TRUE(asp_http::GetLimitPrefixes().empty());
}

TEST(HttpHeaders, ServerErrorsStatusAndDatesAreRead) {
  asp_http::Url u;
  EXPECT_TRUE(asp_http::ParseUrl("file:///etc/passwd", &u));
  EXPECT_FALSE(asp_http::ParseUrl("no url", &u));
  EXPECT_EQ(asp_http::ResolveLocation("http://h:8/a/b?q", "../c"), "http://h:8/c");
  const std::string h =
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nx-asperrorcode: 12\r\n"
      "X-ASPErrorDescription:  " +
      std::string(300, 'd') + "\r\nExpires: Wed, 21 Oct 2015 07:28:00 GMT\r\n\r\n";
  int code = 0;
  std::string description;
  asp_http::ParseServerError(h, &code, &description);
  EXPECT_EQ(code, 12);
  EXPECT_EQ(description.size(), 254u);  // 255 bytes from the second character, trimmed
  EXPECT_EQ(asp_http::ParseStatus(h), 200);
  std::string value;
  ASSERT_TRUE(asp_http::FindHeader(h, "Expires", &value));
  time_t t = 0;
  ASSERT_TRUE(asp_http::ParseExpires(value, &t));
  EXPECT_EQ(t, 1445412480);
  EXPECT_TRUE(asp_http::ParseExpires("Thu, 01-jan-1970 00:00:10 GMT", &t));
  EXPECT_EQ(t, 10);
  EXPECT_FALSE(asp_http::ParseExpires("21 Oct 2015 07:28:00 GMT", &t));
  EXPECT_FALSE(asp_http::ParseExpires("Wed, 21 Foo 2015 07:28:00 GMT", &t));
  EXPECT_FALSE(asp_http::ParseExpires("Wed, 21", &t));
}

TEST(UrlCache, KeysIndexAndDamagedIndexLines) {
  EXPECT_EQ(CRoUrlCache::MakeKey("http://www.a.jp/x.zpw?id=1&v=2"), "http://www_a_jp/x_zpw_id=1_v=2");
  std::vector<CRoUrlCache::Entry> entries(2);
  entries[0] = {"http://a/b\tc%\n", "dl_1.zpw", 10, 1, 2, 3};
  entries[1] = {"k", "dl_2", -1, 0, 0, 4, 5, 6, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-Tab:\ta%b\r\n\r\n"};
  std::string text = CRoUrlCache::FormatIndex(entries);
  auto back = CRoUrlCache::ParseIndex(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].key, entries[0].key);
  EXPECT_EQ(back[1].length, -1);
  EXPECT_EQ(back[1].accessed, 5);
  EXPECT_EQ(back[1].hits, 6);
  EXPECT_EQ(back[1].headers, entries[1].headers);
  // A line of an older index, without access, hits and headers, still counts.
  EXPECT_EQ(CRoUrlCache::ParseIndex("BraskUrlCache 1\nk\tf\t1\t0\t0\t7\n").at(0).modified, 7);
  // Lines naming files outside the folder or holding bad numbers are skipped.
  text += "x\t../../etc/passwd\t1\t0\t0\t0\ny\t.hidden\t1\t0\t0\t0\nz\tf\tone\t0\t0\t0\nw\tf\t1\t0\t0\n";
  EXPECT_EQ(CRoUrlCache::ParseIndex(text).size(), 2u);
  EXPECT_TRUE(CRoUrlCache::ParseIndex("other head\nk\tf\t1\t0\t0\t0\n").empty());
}

}  // namespace asp_limits_test
