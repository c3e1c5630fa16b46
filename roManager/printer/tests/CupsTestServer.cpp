#include "QtTestApp.h"
#include <QThreadPool>
// Qt first: the platform headers define Windows macros.
#include "CupsTestServer.h"
#include "ScratchDir.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>
#include "NeedsTool.h"

// Qt's font database keeps fontconfig's caches for the life of the process.
// Weak: a test program that names these leaks itself keeps its own.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace brask_test {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kServerBin = "/usr/lib/cups";

bool WriteText(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out.good() && ::chmod(path.c_str(), mode) == 0;
}

int FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

bool Answers(int port) {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Starts a program with its output in `log`; -1 on failure.
pid_t Spawn(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    // It ends with the program that started it, even one that dies.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    ::setpgid(0, 0);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

// Waits for a child at most timeoutMs; its exit status, or -1 when it was
// killed for taking too long.
int Reap(pid_t pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kA4A3 =
    "*OpenUI *PageSize/Page Size: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
    "*PageSize A3/A3: \"\"\n*CloseUI: *PageSize\n*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"0 0 595 842\"\n*ImageableArea A3/A3: \"0 0 842 1191\"\n"
    "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n*PaperDimension A3/A3: \"842 1191\"\n";

}  // namespace

std::string CupsTestServer::PassThroughPpd(const std::string& papers) {
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
         "*LanguageEncoding: ISOLatin1\n*PCFileName: \"PASSTHRU.PPD\"\n*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n"
         "*ModelName: \"Passthru\"\n*ShortNickName: \"Passthru\"\n*NickName: \"Passthru\"\n"
         "*PSVersion: \"(3010.000) 0\"\n*ColorDevice: True\n"
         "*cupsFilter: \"application/vnd.cups-raw 0 passthru\"\n*cupsFilter: \"application/octet-stream 0 passthru\"\n"
         "*cupsFilter: \"application/pdf 0 passthru\"\n*cupsFilter: \"application/postscript 0 passthru\"\n" +
         papers;
}

bool CupsTestServer::Installed() { return ::access(kCupsd, X_OK) == 0 && ::access(kLpadmin, X_OK) == 0; }

bool CupsTestServer::Start(std::string* why) {
  auto fail = [&](const std::string& text) {
    if (why) *why = text;
    Stop();
    return false;
  };
  if (!Installed()) return fail("cupsd is not installed");
  dir_ = brask_test::MakeTempDir("brask-cups");
  if (dir_.empty()) return fail("cannot create a scratch folder");
  // The daemon runs jobs as another user when it starts as root.
  ::chmod(dir_.c_str(), 0777);
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* sub : {"root", "spool", "tmp", "cache", "state", "log", "bin", "bin/filter"})
    fs::create_directories(dir_ + "/" + sub, ec);
  ::chmod((dir_ + "/tmp").c_str(), 0777);
  ::chmod((dir_ + "/bin").c_str(), 0755);
  ::chmod((dir_ + "/bin/filter").c_str(), 0755);
  fs::create_symlink(std::string(kServerBin) + "/backend", dir_ + "/bin/backend", ec);
  fs::create_symlink(std::string(kServerBin) + "/daemon", dir_ + "/bin/daemon", ec);
  // The system's filters, for queues with a real driver description.
  for (const auto& f : fs::directory_iterator(std::string(kServerBin) + "/filter", ec))
    fs::create_symlink(f.path(), dir_ + "/bin/filter/" + f.path().filename().string(), ec);
  if (!WriteText(dir_ + "/bin/filter/passthru", "#!/bin/sh\nif [ -n \"$6\" ]; then exec cat \"$6\"; else exec cat; fi\n",
                 0755))
    return fail("cannot write the filter");
  port_ = FreePort();
  if (port_ == 0) return fail("no free port");
  const std::string files = "FileDevice Yes\nServerRoot " + dir_ + "/root\nRequestRoot " + dir_ + "/spool\nTempDir " +
                            dir_ + "/tmp\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ +
                            "/state\nDataDir /usr/share/cups\nServerBin " + dir_ + "/bin\nAccessLog " + dir_ +
                            "/log/access_log\nErrorLog " + dir_ + "/log/error_log\nPageLog " + dir_ +
                            "/log/page_log\nPrintcap " + dir_ + "/printcap\n";
  const std::string conf = "Listen 127.0.0.1:" + std::to_string(port_) +
                           "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  if (!WriteText(dir_ + "/root/cups-files.conf", files) || !WriteText(dir_ + "/root/cupsd.conf", conf) ||
      !WriteText(dir_ + "/passthru.ppd", PassThroughPpd(kA4A3)))
    return fail("cannot write the configuration");
  pid_ = Spawn({kCupsd, "-f", "-c", dir_ + "/root/cupsd.conf", "-s", dir_ + "/root/cups-files.conf"},
               dir_ + "/log/cupsd.txt");
  if (pid_ < 0) return fail("cannot start cupsd");
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end) {
    if (Answers(port_)) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return fail("cupsd ended: " + ReadAll(dir_ + "/log/cupsd.txt") + ReadAll(dir_ + "/log/error_log"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return fail("cupsd does not answer on port " + std::to_string(port_));
}

bool CupsTestServer::AddQueue(const std::string& name, std::string* why, const char* ppd) {
  if (pid_ < 0) {
    if (why) *why = "the spooler is not running";
    return false;
  }
  std::string ppdPath = dir_ + "/passthru.ppd";
  if (ppd) {
    ppdPath = dir_ + "/" + name + ".ppd";
    if (!WriteText(ppdPath, ppd)) {
      if (why) *why = "cannot write the driver description";
      return false;
    }
  }
  return Admin({"-p", name, "-E", "-v", "file://" + OutputOf(name), "-P", ppdPath}, why);
}

bool CupsTestServer::SetDefault(const std::string& name, std::string* why) { return Admin({"-d", name}, why); }

bool CupsTestServer::Admin(const std::vector<std::string>& args, std::string* why) {
  std::vector<std::string> all{kLpadmin, "-h", Server()};
  all.insert(all.end(), args.begin(), args.end());
  pid_t p = Spawn(all, dir_ + "/log/lpadmin.txt");
  if (p < 0 || Reap(p, 10000) != 0) {
    if (why) *why = "lpadmin failed: " + ReadAll(dir_ + "/log/lpadmin.txt");
    return false;
  }
  return true;
}

void CupsTestServer::Stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    if (Reap(pid_, 5000) == -1) {
      // Reap has killed it.
    }
    pid_ = -1;
  }
  brask_test::RemoveTree(dir_);
  dir_.clear();
}

std::string CupsTestServer::Server() const { return "127.0.0.1:" + std::to_string(port_); }

std::string CupsTestServer::WaitForOutput(const std::string& name, int timeoutMs) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  if (pid_ < 0) return {};
  http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
  if (!http) return {};
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < end) {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, name.c_str(), 0, CUPS_WHICHJOBS_ALL);
    ended = n > 0;
    for (int i = 0; i < n; ++i) ended = ended && jobs[i].state >= IPP_JSTATE_CANCELED;
    cupsFreeJobs(n, jobs);
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  httpClose(http);
  return ended ? ReadAll(OutputOf(name)) : std::string();
}

SpoolerOutOfReach::SpoolerOutOfReach(const std::string& folder) {
  if (const char* s = ::getenv("CUPS_SERVER")) {
    had_ = true;
    saved_ = s;
  }
  // A domain socket that no daemon made.
  const std::string none = folder + "/no-cupsd.sock";
  ::setenv("CUPS_SERVER", none.c_str(), 1);
  cupsSetServer(none.c_str());
}

SpoolerOutOfReach::~SpoolerOutOfReach() {
  if (had_)
    ::setenv("CUPS_SERVER", saved_.c_str(), 1);
  else
    ::unsetenv("CUPS_SERVER");
  cupsSetServer(had_ ? saved_.c_str() : nullptr);
}

void CupsTest::SetUp() {
  // Qt's print support lists the queues only inside a GUI application.
  QtTestApp();
  BRASK_NEEDS(CupsTestServer::Installed(), "cupsd (cups-daemon) is not installed");
  std::string why;
  ASSERT_TRUE(cups_.Start(&why)) << why;
  ASSERT_TRUE(cups_.AddQueue("q", &why)) << why;
  if (const char* s = ::getenv("CUPS_SERVER")) {
    hadServer_ = true;
    savedServer_ = s;
  }
  ::setenv("CUPS_SERVER", cups_.Server().c_str(), 1);
  cupsSetServer(cups_.Server().c_str());
}

void CupsTest::TearDown() {
  if (hadServer_)
    ::setenv("CUPS_SERVER", savedServer_.c_str(), 1);
  else
    ::unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
  cups_.Stop();
  // Painting a page starts threads of Qt's pool: they end with the test
  // instead of idling on into the leak check at exit.
  QThreadPool::globalInstance()->waitForDone();
}

}  // namespace brask_test
