// The real program on a private session bus, for the end-to-end tests: its
// own home, settings and temp folders, the offscreen platform unless the test
// gives a display, and its process id written where the test finds it. The
// bus starts it for the first client ("--automation"), or the test starts it
// as a user would, with drawings on the command line. Every wait is bounded;
// a program still running at the end is killed.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DispatchClient.h"
#include "PrivateBus.h"
#include "ScratchDir.h"
#include "ole/dbus/dbusclient.h"

extern char** environ;

namespace program_e2e {

inline constexpr const char* kBusName = "org.brask.Dravelin";

// Runs the event loop until done() or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ::usleep(10000);
  }
  return true;
}

class ProgramOnBus {
 public:
  // env: variables for the program beyond its folders ("DISPLAY" with
  // "QT_QPA_PLATFORM" "xcb" puts it on a display). byBus: the bus starts it.
  explicit ProgramOnBus(const std::vector<std::pair<std::string, std::string>>& env = {}, bool byBus = true)
      : dir_("dravelin-e2e") {
    if (!dir_.ok() || !bus_.ok()) return;
    for (const char* sub : {"home", "config", "data", "cache", "state", "runtime", "tmp"})
      std::filesystem::create_directories(dir_.Path(sub));
    ::chmod(dir_.Path("runtime").c_str(), 0700);
    std::string more;
    for (const auto& [name, value] : env) more += " " + name + "='" + value + "'";
    const std::string script = dir_.Path("start.sh");
    std::ofstream(script) << "#!/bin/sh\n"
                          << "echo $$ > '" << dir_.Path("pid") << "'\n"
                          << "exec env HOME='" << dir_.Path("home") << "' XDG_CONFIG_HOME='" << dir_.Path("config")
                          << "' XDG_DATA_HOME='" << dir_.Path("data") << "' XDG_CACHE_HOME='" << dir_.Path("cache")
                          << "' XDG_STATE_HOME='" << dir_.Path("state")
                          << "' XDG_RUNTIME_DIR='" << dir_.Path("runtime") << "' TMPDIR='" << dir_.Path("tmp")
                          << "' LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS='" << bus_.Address() << "'" << more
                          << " '" << DRAVELIN_EXE << "' \"$@\" > '" << dir_.Path("program.log") << "' 2>&1\n";
    ::chmod(script.c_str(), 0700);
    if (byBus) {
      std::ofstream(dir_.Path("activate.sh")) << "#!/bin/sh\nexec '" << script << "' --automation\n";
      ::chmod(dir_.Path("activate.sh").c_str(), 0700);
      bus_.AddService(kBusName, dir_.Path("activate.sh"));
    }
    ok_ = client_.Connect();
  }
  ~ProgramOnBus() {
    client_.Disconnect();
    if (pid_t pid = Pid(); pid > 0 && Running(pid)) ::kill(pid, SIGKILL);
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
  }
  ProgramOnBus(const ProgramOnBus&) = delete;
  ProgramOnBus& operator=(const ProgramOnBus&) = delete;

  bool ok() const { return ok_; }
  std::string BusAddress() const { return bus_.Address(); }
  brask::CDBusAutomationClient& Client() { return client_; }
  std::string Folder() const { return dir_.path() + "/"; }
  std::string Log() const {
    std::ifstream in(dir_.Path("program.log"));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Runs a Python client of the test's clients folder on this bus with the
  // arguments (the folder first); its exit status, its output in *output.
  int RunPythonClient(const std::string& script, const std::string& args, std::string* output) const {
    const std::string log = Folder() + script + ".log";
    const std::string cmd = "env DBUS_SESSION_BUS_ADDRESS='" + BusAddress() + "' /usr/bin/python3 '" +
                            BRASK_BUS_CLIENTS + "/" + script + "' '" + Folder() + "' " + args + " > '" + log + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream in(log);
    output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return rc;
  }

  // Starts the program as a user does, with the arguments; true once it is on the bus.
  bool StartAsUser(const std::vector<std::string>& args, int ms = 30000) {
    return StartProcess(args) && PumpUntil([&] { return NameOwned(); }, ms);
  }

  // Runs the program with the arguments until it ends; its exit status, or
  // -1 when it was still running after ms (then it is killed).
  int RunToEnd(const std::vector<std::string>& args, int ms) {
    if (!StartProcess(args)) return -1;
    int status = 0;
    const bool ended = PumpUntil([&] { return ::waitpid(child_, &status, WNOHANG) == child_; }, ms);
    if (!ended) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    child_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The application object; the bus starts the program the first time.
  testing_disp::Var Attach(brask::CDBusAutomationClient& client) {
    IDispatch* app = nullptr;
    const HRESULT hr = client.GetActiveObject(kBusName, &app, 30000);
    EXPECT_EQ(hr, S_OK) << Log();
    return testing_disp::Var::Taken(app);
  }

  pid_t Pid() const {
    std::ifstream in(dir_.Path("pid"));
    pid_t pid = -1;
    in >> pid;
    return pid;
  }
  // Alive and not a zombie waiting for the bus or the test to reap it.
  static bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
  }
  // Whether anybody owns the program's name on the bus (asked with dbus-send,
  // which starts nothing).
  bool NameOwned() const {
    const std::string cmd = "dbus-send --bus='" + bus_.Address() +
                            "' --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                            "org.freedesktop.DBus.NameHasOwner string:" + kBusName + " 2>/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return true;
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    ::pclose(p);
    return out.find("boolean true") != std::string::npos;
  }
  // The program left the bus and ended, within the time.
  bool Ended(int ms) {
    const pid_t pid = Pid();
    return PumpUntil([&] { return !NameOwned() && (pid <= 0 || !Running(pid)); }, ms);
  }

 private:
  bool StartProcess(const std::vector<std::string>& args) {
    const std::string script = dir_.Path("start.sh");
    std::vector<char*> argv{const_cast<char*>(script.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&child_, script.c_str(), nullptr, nullptr, argv.data(), environ) == 0) return true;
    child_ = -1;
    return false;
  }

  brask_test::PrivateBus bus_;
  brask_test::ScratchDir dir_;
  brask::CDBusAutomationClient client_;
  bool ok_ = false;
  pid_t child_ = -1;
};

}  // namespace program_e2e
