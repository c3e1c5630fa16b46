// Tests the private spooler that the printer tests print through: a job sent
// to its queue reaches the queue's file byte for byte, and the daemon does not
// outlive the program that started it.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <string>

#include "CupsTestServer.h"
#include "NeedsTool.h"
#include "ScratchFolder.h"

namespace printer_test {

class SpoolerFixtureTest : public brask_test::CupsTest {};

TEST_F(SpoolerFixtureTest, RawJobReachesTheQueueFile) {
  const std::string bytes = std::string("IN;SP1;PU0,0;PD100,100;\x00\xff", 26) + "\r\n";
  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "q", "raw test", 0, nullptr);
  ASSERT_GT(job, 0) << cupsLastErrorString();
  ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, "q", job, "raw test", CUPS_FORMAT_RAW, 1), HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()), HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, "q"), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(cups_.WaitForOutput("q", 60000), bytes);
}

// A job whose filter pauses between its first and last bytes, as a filter
// of a loaded machine does: what the queue's file holds is read only once the
// job has ended, never the part before the pause.
TEST_F(SpoolerFixtureTest, AJobIsReadWholeAfterItsFilterPaused) {
  const std::string filter = cups_.Folder() + "/bin/filter/pausing";
  {
    std::ofstream out(filter, std::ios::binary);
    out << "#!/bin/sh\nif [ -n \"$6\" ]; then f=\"$6\"; else f=$(mktemp); cat > \"$f\"; fi\n"
           "head -c 8 \"$f\"; sleep 1; tail -c +9 \"$f\"\n";
  }
  ASSERT_EQ(::chmod(filter.c_str(), 0755), 0);
  std::string ppd = brask_test::CupsTestServer::PassThroughPpd("");
  for (size_t at; (at = ppd.find(" passthru\"")) != std::string::npos;) ppd.replace(at, 9, " pausing");
  std::string why;
  ASSERT_TRUE(cups_.AddQueue("slow", &why, ppd.c_str())) << why;
  const std::string bytes = "%!PS-Adobe-3.0\n%%Pages: 1\nshowpage\n%%EOF\n";
  const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "slow", "paused filter", 0, nullptr);
  ASSERT_GT(job, 0) << cupsLastErrorString();
  ASSERT_EQ(cupsStartDocument(CUPS_HTTP_DEFAULT, "slow", job, "paused filter", CUPS_FORMAT_POSTSCRIPT, 1),
            HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()), HTTP_STATUS_CONTINUE);
  ASSERT_EQ(cupsFinishDocument(CUPS_HTTP_DEFAULT, "slow"), IPP_STATUS_OK) << cupsLastErrorString();
  EXPECT_EQ(cups_.WaitForOutput("slow", 20000), bytes);
}

// Nothing sent to a queue reads as nothing, however long the wait.
TEST_F(SpoolerFixtureTest, AQueueWithoutJobsHasNoOutput) { EXPECT_EQ(cups_.WaitForOutput("q", 300), ""); }

TEST_F(SpoolerFixtureTest, AQueueOfAnotherNameIsSeparate) {
  std::string why;
  ASSERT_TRUE(cups_.AddQueue("plotter", &why)) << why;
  cups_dest_t* dests = nullptr;
  int n = cupsGetDests(&dests);
  int found = 0;
  for (int i = 0; i < n; ++i) found += std::string(dests[i].name) == "q" || std::string(dests[i].name) == "plotter";
  cupsFreeDests(n, dests);
  EXPECT_EQ(found, 2);
}

bool PortAnswers(int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return false;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  ::close(s);
  return ok;
}

// Kills the daemons whose configuration lies in the folder.
void EndDaemonsOf(const std::string& folder) {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string cmd;
    if (FILE* f = std::fopen((e.path() / "cmdline").c_str(), "rb")) {
      char buf[4096];
      cmd.assign(buf, std::fread(buf, 1, sizeof buf, f));
      std::fclose(f);
    }
    if (cmd.find(folder + "/root/cupsd.conf") != std::string::npos) ::kill(std::stoi(name), SIGKILL);
  }
}

// A program that dies without stopping its spooler (a crash or a sanitizer's
// abort) takes the daemon with it.
TEST(SpoolerLifetimeTest, TheDaemonEndsWithAProgramThatDied) {
  BRASK_NEEDS(brask_test::CupsTestServer::Installed(), "cupsd (cups-daemon) is not installed");
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);  // the daemon must not hold it open
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    brask_test::CupsTestServer cups;
    std::string why;
    const std::string said = cups.Start(&why) ? cups.Server() + "\n" + cups.Folder() : std::string();
    if (::write(fds[1], said.data(), said.size()) < 0) ::_exit(2);
    ::_exit(0);  // no clean-up, as a crash
  }
  ::close(fds[1]);
  std::string said;
  char buf[512];
  ssize_t n;
  while ((n = ::read(fds[0], buf, sizeof buf)) > 0) said.append(buf, size_t(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  const size_t colon = said.find(':'), line = said.find('\n');
  ASSERT_NE(line, std::string::npos) << "the spooler did not start";
  const int port = std::stoi(said.substr(colon + 1, line - colon - 1));
  const std::string folder = said.substr(line + 1);
  bool answers = true;
  for (int i = 0; i < 200 && answers; ++i) {  // 10 seconds at the most
    answers = PortAnswers(port);
    if (answers) ::usleep(50000);
  }
  EXPECT_FALSE(answers) << "cupsd still answers on port " << port;
  if (answers) EndDaemonsOf(folder);
  // The daemon may still be writing its state as it ends.
  for (int i = 0; i < 50 && std::filesystem::exists(folder); ++i) {
    brask_test::RemoveTree(folder);
    ::usleep(50000);
  }
}

}  // namespace printer_test
