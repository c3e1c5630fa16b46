// A private print spooler for tests: a cupsd of its own on a free port of
// 127.0.0.1, with its configuration, spool and temp folders in a scratch
// folder, and queues whose device is a file in that folder. Jobs reach the
// file through a pass-through filter, byte for byte.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace brask_test {

class CupsTestServer {
 public:
  // A driver description whose only filter passes every job through, with
  // the papers and unprintable areas of the lines `papers` (PPD lines).
  static std::string PassThroughPpd(const std::string& papers);
  CupsTestServer() = default;
  ~CupsTestServer() { Stop(); }
  CupsTestServer(const CupsTestServer&) = delete;
  CupsTestServer& operator=(const CupsTestServer&) = delete;

  // True when the daemon and lpadmin are installed.
  static bool Installed();
  // Starts the daemon and waits (bounded) until it answers; false with the
  // reason in *why.
  bool Start(std::string* why);
  // Adds an enabled queue whose device is the file `name`.out in the scratch
  // folder; false with the reason in *why. Its papers are A4 and A3 without
  // margins, or those of the driver description `ppd` (PPD text).
  bool AddQueue(const std::string& name, std::string* why, const char* ppd = nullptr);
  // Makes the queue the spooler's default.
  bool SetDefault(const std::string& name, std::string* why);
  // Ends the daemon (terminate, then kill after a bounded wait).
  void Stop();

  // "127.0.0.1:<port>", for CUPS_SERVER.
  std::string Server() const;
  const std::string& Folder() const { return dir_; }
  // The file that queue `name` writes to.
  std::string OutputOf(const std::string& name) const { return dir_ + "/" + name + ".out"; }
  // The bytes of queue `name`'s file once the spooler reports every job of
  // the queue ended (at least one job); empty when none has ended within the
  // timeout. A job's filters may pause for any time under load, so the file's
  // size alone never says that the job is whole.
  std::string WaitForOutput(const std::string& name, int timeoutMs) const;

 private:
  bool Admin(const std::vector<std::string>& args, std::string* why);
  std::string dir_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// Points the process (CUPS_SERVER and libcups) at a socket in `folder` where
// no spooler listens, as when cupsd is not running; the previous server comes
// back with the scope's end.
class SpoolerOutOfReach {
 public:
  explicit SpoolerOutOfReach(const std::string& folder);
  ~SpoolerOutOfReach();
  SpoolerOutOfReach(const SpoolerOutOfReach&) = delete;
  SpoolerOutOfReach& operator=(const SpoolerOutOfReach&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

// A fixture that starts its own spooler, points the process (CUPS_SERVER and
// libcups) at it and adds the queue "q"; skipped when cupsd is not installed.
class CupsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  CupsTestServer cups_;
  std::string savedServer_;
  bool hadServer_ = false;
};

}  // namespace brask_test
