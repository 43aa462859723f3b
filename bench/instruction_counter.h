#pragma once
// The hardware count of the instructions this thread retires in user space
// (perf_event_open), read around measured work: a figure of the work done,
// which neither the machine's load nor its caches move. Some machines (virtual
// ones often) have no such counter: then `available()` is false and
// `problem()` says why, and a figure built on it must fail, not pass.

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class InstructionCounter {
 public:
  InstructionCounter() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof attr;
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.disabled = 1;
    attr.pinned = 1;          // never shared out with other counters: a read is the whole count or an error
    attr.exclude_kernel = 1;  // the program's own work, and all that an unprivileged program may count
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
    if (fd_ < 0) {
      problem_ = std::string("no hardware instruction counter on this machine (perf_event_open: ") +
                 std::strerror(errno) + ")";
      return;
    }
    // A counter that opens but never counts is no counter either.
    if (During([] {
          volatile int sink = 0;
          for (int i = 0; i < 1000; ++i) sink = sink + i;
        }) <= 0) {
      close(fd_);
      fd_ = -1;
      problem_ = "the hardware instruction counter opens but counts nothing on this machine";
    }
  }
  ~InstructionCounter() {
    if (fd_ >= 0) close(fd_);
  }
  InstructionCounter(const InstructionCounter&) = delete;
  InstructionCounter& operator=(const InstructionCounter&) = delete;

  bool available() const { return fd_ >= 0; }
  const std::string& problem() const { return problem_; }

  // Instructions retired while `body` runs; -1 when there is no counter or it could not be read.
  template <class Body>
  long long During(Body&& body) {
    if (fd_ < 0) {
      body();
      return -1;
    }
    ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
    ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    body();
    ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
    long long count = 0;
    return read(fd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count) ? count : -1;
  }

 private:
  int fd_ = -1;
  std::string problem_;
};
