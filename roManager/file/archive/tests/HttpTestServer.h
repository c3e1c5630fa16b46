// A local HTTP or HTTPS server of the transfer tests, on 127.0.0.1 at a
// port of its own; it records the requests it answered. The certificate of
// the HTTPS server is made with openssl in the test's folder.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace http_test {

// Writes a self-signed certificate for 127.0.0.1 and its key into the folder.
inline bool MakeCertificate(const std::string& folder) {
  const std::string cmd =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      folder + "/key.pem' -out '" + folder + "/cert.pem' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

class Server {
 public:
  // A plain server, or an HTTPS one with the certificate of the folder.
  explicit Server(const std::string& certFolder = {}) {
    if (certFolder.empty())
      server_ = std::make_unique<httplib::Server>();
    else
      server_ =
          std::make_unique<httplib::SSLServer>((certFolder + "/cert.pem").c_str(), (certFolder + "/key.pem").c_str());
    scheme_ = certFolder.empty() ? "http" : "https";
    server_->set_logger([this](const httplib::Request& req, const httplib::Response&) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
      }
      recorded_.notify_all();
    });
  }
  ~Server() { Stop(); }

  httplib::Server& operator*() { return *server_; }
  httplib::Server* operator->() { return server_.get(); }

  // Listens on the address (an IPv6 one without brackets); false when it cannot bind.
  bool Start(const std::string& host = "127.0.0.1") {
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) return false;
    host_ = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return true;
  }
  void Stop() {
    stopping = true;
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }
  std::string Url(const std::string& path) const { return scheme_ + "://" + host_ + ":" + std::to_string(port_) + path; }
  int Port() const { return port_; }
  std::vector<httplib::Request> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  // The requests once at least `count` are recorded: a request is recorded
  // after its answer went out, so the client may see the answer first.
  std::vector<httplib::Request> WaitForRequests(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    recorded_.wait_for(lock, std::chrono::seconds(10), [&] { return requests_.size() >= count; });
    return requests_;
  }

  std::atomic<bool> stopping{false};  // slow handlers end early once set

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  std::string host_ = "127.0.0.1";
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable recorded_;
  std::vector<httplib::Request> requests_;
};

}  // namespace http_test
