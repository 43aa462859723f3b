#pragma once
// A real HTTP server on 127.0.0.1 inside the test process (cpp-httplib), for
// tests of web requests: each path answers with a set reply, which may be an
// error status, a truncated body or a slow answer.

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace zs::test {

struct HttpReply {
  std::string body;
  int status = 200;
  std::string type = "application/octet-stream";
  bool truncated = false;  // announces the whole body, sends half, then closes
  int delayMs = 0;         // waits before answering (a slow server)
};

class HttpPeer {
 public:
  HttpPeer() {
    server_.set_keep_alive_max_count(1);  // no idle connections to wait for at stop
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Answer(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() before the loop runs would be lost and the join would hang.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpPeer() {
    server_.stop();
    thread_.join();
  }
  HttpPeer(const HttpPeer&) = delete;
  HttpPeer& operator=(const HttpPeer&) = delete;

  // Paths without a reply answer 404.
  void Set(const std::string& path, HttpReply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }

 private:
  void Answer(const httplib::Request& req, httplib::Response& res) {
    HttpReply reply;
    {
      std::lock_guard lock(mutex_);
      ++hits_[req.path];
      auto it = replies_.find(req.path);
      if (it == replies_.end()) {
        res.status = 404;
        res.set_content("not found", "text/plain");
        return;
      }
      reply = it->second;
    }
    if (reply.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    res.status = reply.status;
    if (!reply.truncated) {
      res.set_content(reply.body, reply.type.c_str());
      return;
    }
    res.set_content_provider(reply.body.size(), reply.type.c_str(),
                             [body = reply.body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset == 0) sink.write(body.data(), body.size() / 2);
                               return offset == 0;  // false after the first half: the connection is dropped
                             });
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, HttpReply> replies_;
  std::map<std::string, int> hits_;
};

}  // namespace zs::test
