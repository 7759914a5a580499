#pragma once
// A promotion server stand-in for tests: a tiny HTTP/1.1 server on 127.0.0.1 (a free port) that answers
// GET requests from a table of paths and counts the requests per path. Unknown paths get 404.
//
// It can also be hostile the way real servers are: a body sent in chunks with no length, one that never
// ends, one that trickles a byte at a time, a redirect anywhere. Whatever a reply says, the server is
// bounded: it stops by itself after `lifetime` or `maxRequests` connections, and every reply stops
// sending at that time too, so a test whose client never gives up still ends.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  struct Reply {
    Reply(int status_code = 200, std::string text = {}) : status(status_code), body(std::move(text)) {}
    Reply& Redirect(std::string to) { location = std::move(to); return *this; }
    Reply& Chunked(size_t size = 4096) { chunked = true; piece = size; return *this; }
    Reply& Endless() { endless = true; return *this; }
    Reply& Trickle(int ms, size_t size = 1) { trickleMs = ms; piece = size; chunked = true; return *this; }

    int status = 200;
    std::string body;
    std::string location;     // sent as "Location:" (with a 3xx status: a redirect)
    bool chunked = false;     // no length: the body in chunks of `piece` bytes
    bool endless = false;     // chunked, repeating the body until the client hangs up
    int trickleMs = 0;        // a pause before each piece
    size_t piece = 4096;
  };
  struct Bounds {
    std::chrono::milliseconds lifetime{20000};
    int maxRequests = 500;
  };

  LoopbackServer() : LoopbackServer(Bounds{}) {}
  explicit LoopbackServer(Bounds bounds)
      : bounds_(bounds), deadline_(std::chrono::steady_clock::now() + bounds.lifetime) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listen_fd_, 64);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    for (std::thread& t : connections_) t.join();
    ::close(listen_fd_);
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Set(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  int Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
  }
  int TotalRequests() const {
    std::lock_guard lock(mutex_);
    int total = 0;
    for (const auto& [path, n] : counts_) total += n;
    return total;
  }
  // Replies still sending (a trickle or an endless body the client has not hung up on yet).
  int Sending() const { return sending_.load(); }

 private:
  bool Over() const { return stop_ || std::chrono::steady_clock::now() > deadline_; }

  void Serve() {
    int accepted = 0;
    while (!Over() && accepted < bounds_.maxRequests) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      ++accepted;
      // One thread per connection, so a trickling reply holds only its own client.
      connections_.emplace_back([this, fd] {
        Answer(fd);
        ::close(fd);
      });
    }
  }

  bool Send(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
      if (Over()) return false;
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // Waits `ms`, but never past the server's end.
  bool Pause(int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      if (Over()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    }
    return true;
  }

  void Answer(int fd) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (Over()) return;
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    size_t start = request.find(' ') + 1;
    std::string path = request.substr(start, request.find(' ', start) - start);
    Reply reply{404, "missing"};
    {
      std::lock_guard lock(mutex_);
      ++counts_[path];
      if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
    }
    const bool chunked = reply.chunked || reply.endless;
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
    if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
    head += chunked ? "Transfer-Encoding: chunked\r\n" : "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!Send(fd, head)) return;
    ++sending_;
    do {
      for (size_t at = 0; at < reply.body.size(); at += reply.piece) {
        if (reply.trickleMs > 0 && !Pause(reply.trickleMs)) break;
        std::string piece = reply.body.substr(at, reply.piece);
        if (chunked) {
          char size[32];
          std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
          piece = size + piece + "\r\n";
        }
        if (!Send(fd, piece)) {
          --sending_;
          return;
        }
      }
    } while (reply.endless && !Over() && !reply.body.empty());
    if (chunked) Send(fd, "0\r\n\r\n");
    --sending_;
  }

  Bounds bounds_;
  std::chrono::steady_clock::time_point deadline_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> sending_{0};
  std::thread thread_;
  std::vector<std::thread> connections_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> replies_;
  std::map<std::string, int> counts_;
};
