// An X display of the test's own: an Xvfb on a free display number, with no
// lock file and no socket in the file system (an abstract socket only), so
// nothing lands in /tmp. Windows on it are found and driven with xdotool.
// The server ends with the object.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

extern char** environ;

namespace brask_test {

class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
    const std::string fd = std::to_string(fds[1]);
    char* argv[] = {const_cast<char*>("Xvfb"),       const_cast<char*>("-displayfd"), const_cast<char*>(fd.c_str()),
                    const_cast<char*>("-nolock"),    const_cast<char*>("-nolisten"),  const_cast<char*>("tcp"),
                    const_cast<char*>("-nolisten"),  const_cast<char*>("unix"),       const_cast<char*>("-screen"),
                    const_cast<char*>("0"),          const_cast<char*>("1600x1000x24"), nullptr};
    const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    // The server writes its display number once it listens.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    ::close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Xvfb and xdotool are installed.
  static bool Installed() {
    return std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") == 0;
  }
  bool ok() const { return !name_.empty(); }
  // ":<n>", for DISPLAY.
  const std::string& Name() const { return name_; }

  // xdotool's output for the arguments on this display (its exit status in *status).
  // It runs in a UTF-8 locale whatever the caller's: in the C locale xdotool
  // cannot read a Japanese window title, so no window would be found by name.
  std::string Xdo(const std::string& args, int* status = nullptr) const {
    const std::string cmd = "env DISPLAY='" + name_ + "' LC_ALL=C.UTF-8 xdotool " + args + " 2>/dev/null";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
    const int rc = ::pclose(p);
    if (status != nullptr) *status = rc;
    return out;
  }
  // The first shown window whose title is exactly title (UTF-8), waiting for
  // it at most ms; 0 when none came.
  unsigned long WaitForWindow(const std::string& title, int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      const std::string found = Xdo("search --onlyvisible --name '^" + title + "$'");
      if (!found.empty()) return std::strtoul(found.c_str(), nullptr, 10);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
  }
  // At most `left` shown windows have the title, within ms.
  bool WaitForNoWindow(const std::string& title, int ms, int left = 0) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
      const std::string found = Xdo("search --onlyvisible --name '^" + title + "$'");
      int lines = 0;
      for (char c : found) lines += c == '\n' ? 1 : 0;
      if (lines <= left) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  // The window's size.
  bool Size(unsigned long window, int* width, int* height) const {
    const std::string out = Xdo("getwindowgeometry --shell " + std::to_string(window));
    const size_t w = out.find("WIDTH="), h = out.find("HEIGHT=");
    if (w == std::string::npos || h == std::string::npos) return false;
    *width = std::atoi(out.c_str() + w + 6);
    *height = std::atoi(out.c_str() + h + 7);
    return true;
  }
  // A left click at a point of the window; a negative coordinate counts from
  // its right or bottom edge.
  bool Click(unsigned long window, int x, int y) const {
    int w = 0, h = 0;
    if (!Size(window, &w, &h)) return false;
    const int px = x < 0 ? w + x : x, py = y < 0 ? h + y : y;
    int status = -1;
    Xdo("mousemove --window " + std::to_string(window) + " " + std::to_string(px) + " " + std::to_string(py) +
            " click 1",
        &status);
    return status == 0;
  }
  // Gives the window the keyboard and types the keys (xdotool key names).
  bool Key(unsigned long window, const std::string& keys) const {
    int status = -1;
    Xdo("windowfocus --sync " + std::to_string(window) + " key --clearmodifiers " + keys, &status);
    return status == 0;
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace brask_test
