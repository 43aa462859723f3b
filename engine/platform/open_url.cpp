/*
 * Checks an address, records it and, if launching is on, starts a program with it. OpenUrl is the
 * way in; Launch starts the child process and keeps its id, and Reap later collects its exit
 * status. The record, the launcher's name and the running ids share one process-wide state without
 * a lock.
 */
#include "engine/platform/open_url.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace zs {
namespace {

struct Opener {
  std::vector<std::string> opened;
  std::string launcher = "xdg-open";
  bool launching = false;
  std::vector<pid_t> running;  // launchers not yet reaped
};

Opener& State() {
  static Opener opener;
  return opener;
}

// Bytes from 0x80 up pass, so UTF-8 text is not affected.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

bool IsAllowed(std::string_view url) {
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return IsControl(c); })) return false;
  for (std::string_view scheme : {"http://", "https://", "market://"}) {
    if (url.size() > scheme.size() &&
        std::equal(scheme.begin(), scheme.end(), url.begin(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); }))
      return true;
  }
  return false;
}

// A refused address may hold anything; keep control characters out of the log.
std::string Printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (IsControl(c))
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

// Without `wait`, waitpid gives 0 for a child still running, and only those stay listed. A
// finished child, or one that cannot be waited for, is dropped.
void Reap(Opener& s, bool wait) {
  std::erase_if(s.running, [&](pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, wait ? 0 : WNOHANG);
    if (done == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      Log::Warningf("open url: {} ended with status {}", s.launcher, status);
    return done != 0;
  });
}

void Launch(Opener& s, const std::string& url) {
  // Collects finished launchers at each new start, so they do not pile up as zombies.
  Reap(s, false);
  // argv wants writable characters, hence the copies.
  std::string program = s.launcher;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns its error code directly rather than through errno.
  if (int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0)
    Log::Errorf("open url: cannot start {}: {}", program, std::strerror(error));
  else
    s.running.push_back(pid);
}

}  // namespace

bool OpenUrl(std::string_view url) {
  if (!IsAllowed(url)) {
    Log::Errorf("open url: refused \"{}\": only http, https and market addresses may be opened", Printable(url));
    return false;
  }
  Opener& s = State();
  Log::Infof("open url: {}", url);
  // Recorded before launching, so an address counts as opened even if the launcher cannot start.
  s.opened.emplace_back(url);
  if (s.launching) Launch(s, s.opened.back());
  return true;
}

const std::vector<std::string>& OpenedUrls() { return State().opened; }
void ClearOpenedUrls() { State().opened.clear(); }
void SetUrlLauncher(std::string command) { State().launcher = std::move(command); }
void SetUrlLaunching(bool enabled) { State().launching = enabled; }
void WaitForUrlLaunchers() { Reap(State(), true); }

}  // namespace zs
