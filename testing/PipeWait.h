// Whether a call on a named pipe comes back without waiting for a writer: a
// call that still waits after a while is let go by writers at the other end
// and counts as waiting, so that such a test fails instead of hanging.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace brask_test {

inline bool ReturnsWithoutWaiting(const std::string& fifo, const std::function<void()>& call) {
  std::atomic<bool> returned{false}, rescued{false};
  std::thread rescue([&] {
    for (int i = 0; i < 2000 && !returned; ++i) ::usleep(10000);
    while (!returned) {
      rescued = true;
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      ::usleep(10000);
    }
  });
  call();
  returned = true;
  rescue.join();
  return !rescued;
}

}  // namespace brask_test
