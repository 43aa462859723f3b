#pragma once
// The loopback SMTP peer of the mail tests: aiosmtpd under Debian's python3
// with STARTTLS and AUTH required, on a self-signed certificate made for the
// test (openssl), which the client trusts through its CA file. Received
// mails are read back as JSON records.

#include "tests/engine/platform/test_support.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace zs::test {

class SmtpPeer {
 public:
  SmtpPeer(std::string user, std::string password) : user_(std::move(user)) {
    std::string certCmd = "openssl req -x509 -newkey rsa:2048 -nodes -keyout '" + folder_ / "key.pem" + "' -out '" +
                          folder_ / "cert.pem" +
                          "' -days 2 -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1 "
                          ">/dev/null 2>&1";
    if (std::system(certCmd.c_str()) != 0) return;
    std::filesystem::create_directories(folder_ / "out");
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string peerLog = folder_ / "peer.log";  // its tracebacks of refused sessions
    posix_spawn_file_actions_addopen(&actions, 2, peerLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string python = "/usr/bin/python3", script = ZS_TEST_SUPPORT_DIR "/smtp_peer.py";
    std::string cert = folder_ / "cert.pem", key = folder_ / "key.pem", out = folder_ / "out";
    char* argv[] = {python.data(), script.data(), cert.data(), key.data(), out.data(),
                    user_.data(), password.data(), nullptr};
    if (posix_spawn(&pid_, python.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    port_ = ReadPort(fds[0]);
    close(fds[0]);
  }
  ~SmtpPeer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  SmtpPeer(const SmtpPeer&) = delete;
  SmtpPeer& operator=(const SmtpPeer&) = delete;

  bool running() const { return port_ > 0; }
  int port() const { return port_; }
  std::string caFile() const { return folder_ / "cert.pem"; }
  const std::filesystem::path& folder() const { return folder_.path(); }

  // The n-th mail received (from 1), if it has arrived.
  std::optional<nlohmann::json> Mail(int n) const {
    std::ifstream in(folder_.path() / "out" / ("mail-" + std::to_string(n) + ".json"));
    if (!in) return std::nullopt;
    return nlohmann::json::parse(in, nullptr, false);
  }

 private:
  // The peer prints its port once it listens; give up after 15 s.
  static int ReadPort(int fd) {
    std::string line;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char c;
      if (read(fd, &c, 1) != 1) return 0;
      if (c == '\n') return std::atoi(line.c_str());
      line += c;
    }
    return 0;
  }

  TempFolder folder_;
  std::string user_;
  pid_t pid_ = 0;
  int port_ = 0;
};

}  // namespace zs::test
