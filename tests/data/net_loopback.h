// A small HTTP/1.1 server on 127.0.0.1 for the network tests: one thread per connection,
// answers chosen by a handler per request, "Connection: close" after every answer. A
// handler may hold an answer back (hang) until the server stops.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/testing/Harness.h"

namespace net_test {

struct Request {
  std::string method;
  std::string target;
  std::string head;  // request line and headers
  std::string body;
  // Searches a lower-cased copy and cuts the value from the original; the offsets agree because
  // Lower keeps the length. The line break in front of the key ties the match to a line start, so
  // "Length" does not hit "Content-Length". An absent header and an empty one both give an empty
  // string.
  std::string Header(const std::string& name) const {
    std::string lowerHead = Lower(head), key = "\r\n" + Lower(name) + ":";
    auto p = lowerHead.find(key);
    if (p == std::string::npos) return {};
    auto start = p + key.size();
    auto end = head.find("\r\n", start);
    std::string v = head.substr(start, end - start);
    while (!v.empty() && v.front() == ' ') v.erase(0, 1);
    return v;
  }
  static std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
};

struct Reply {
  int status = 200;
  std::string body;
  bool hang = false;  // never answer (until the server stops)
};

class LoopbackServer {
 public:
  using Handler = std::function<Reply(const Request&)>;

  // The socket listens before the thread starts, so a test can connect once the constructor
  // returns. The thread starts in the body, when the members declared after acceptor_, such as
  // mutex_, already exist.
  explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one, and Url
    // builds on it.
    addr.sin_port = 0;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }

  // The acceptor is joined first because it appends to workers_; after that the list no longer
  // grows and can be walked without the lock.
  ~LoopbackServer() {
    {
      // Set under the mutex so that a worker between its check of stopping_ and its wait cannot
      // miss the notify.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    cv_.notify_all();
    acceptor_.join();
    for (auto& t : workers_) t.join();
    ::close(listen_);
  }

  int port() const { return port_; }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  std::vector<Request> Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  size_t RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
  }

 private:
  void AcceptLoop() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
      }
      pollfd p{listen_, POLLIN, 0};
      // Waiting at most 20 ms brings the loop back to stopping_, where a bare accept could block
      // the destructor's join.
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept(listen_, nullptr, nullptr);
      if (fd < 0) continue;
      std::lock_guard lock(mutex_);
      workers_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    std::string data;
    char buf[4096];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) {
        ::close(fd);
        return;
      }
      data.append(buf, static_cast<size_t>(n));
      headEnd = data.find("\r\n\r\n");
    }
    Request r;
    // Keeps the line break of the last header, which Header needs to find the value's end. The
    // body starts 4 past headEnd, after the blank line, and may already hold bytes.
    r.head = data.substr(0, headEnd + 2);
    r.body = data.substr(headEnd + 4);
    auto sp1 = r.head.find(' '), sp2 = r.head.find(' ', sp1 + 1);
    r.method = r.head.substr(0, sp1);
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so 3 characters from index 4 give "/ok".
    r.target = r.head.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string lengthText = r.Header("Content-Length");
    const size_t length = lengthText.empty() ? 0 : std::stoul(lengthText);
    while (r.body.size() < length) {
      ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      r.body.append(buf, static_cast<size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      // Recorded before the handler runs, so RequestCount also counts requests whose answer hangs.
      // The handler itself runs outside the lock and can run on several threads at once.
      requests_.push_back(r);
    }
    Reply reply = handler_(r);
    if (reply.hang) {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return stopping_; });
      ::close(fd);
      return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nContent-Type: text/plain\r\nContent-Length: " +
                      std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    const char* p = out.data();
    size_t left = out.size();
    while (left > 0) {
      // send may take just part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer into
      // an error return instead of SIGPIPE.
      ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
      if (n <= 0) break;
      p += n;
      left -= static_cast<size_t>(n);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }

  Handler handler_;
  int listen_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool stopping_ = false;
  std::vector<Request> requests_;
};

// Steps the app's frames (answers reach the main thread between them) until done; the
// limit only keeps a broken build from hanging.
inline bool StepUntil(engine::testing::TestApp& app, const std::function<bool()>& done, double limitSeconds = 20) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    app.StepFrames(1);
    // Sockets and server threads need real time, which stepping frames alone may not give them.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace net_test
