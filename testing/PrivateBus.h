// A D-Bus session bus of the test's own: a dbus-daemon on a socket of its own,
// with its configuration and a service folder for activation files in a
// scratch folder. The socket is abstract (Linux): a path inside a deep
// scratch folder can pass the 107 bytes a socket path may have. While it lives,
// DBUS_SESSION_BUS_ADDRESS names it (the old value comes back at the end), so
// code that reaches "the session bus" and programs it starts find this one.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "ScratchFolder.h"

extern char** environ;

namespace brask_test {

class PrivateBus {
 public:
  PrivateBus() : dir_("brask-bus") {
    if (!dir_.ok()) return;
    std::filesystem::create_directories(ServiceDir());
    const std::string config = dir_.Path("bus.conf");
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:abstract=" << SocketName() << "</listen>\n"
                             "  <servicedir>" << ServiceDir() << "</servicedir>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string configArg = "--config-file=" + config;
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address"), const_cast<char*>(configArg.c_str()), nullptr};
    const int rc = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(out[0]);
      return;
    }
    // The daemon prints its address once it listens.
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address_.push_back(c);
    ::close(out[0]);
    if (address_.empty()) return;
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) oldAddress_ = old;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
  }

  ~PrivateBus() {
    if (!address_.empty()) {
      if (oldAddress_)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_->c_str(), 1);
      else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  bool ok() const { return !address_.empty(); }
  const std::string& Address() const { return address_; }
  std::string ServiceDir() const { return dir_.Path("services"); }

  // An activation file: the bus starts exec (with its arguments) when a
  // message is sent to name while nobody owns it.
  void AddService(const std::string& name, const std::string& exec) const {
    std::ofstream(ServiceDir() + "/" + name + ".service") << "[D-BUS Service]\nName=" << name << "\nExec=" << exec
                                                          << "\n";
  }

 private:
  // Unique while the scratch folder lives: its own unique name and the process.
  std::string SocketName() const {
    return "brask-test-" + std::to_string(::getpid()) + "-" + std::filesystem::path(dir_.path()).filename().string();
  }

  ScratchDir dir_;
  pid_t pid_ = -1;
  std::string address_;
  std::optional<std::string> oldAddress_;
};

}  // namespace brask_test
