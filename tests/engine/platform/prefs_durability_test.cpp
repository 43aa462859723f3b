// A child process writes to the store in a loop and acknowledges every write
// that has returned; the parent kills it at random moments and checks that
// the reopened store holds whole values no older than the last acknowledged.

#include "engine/platform/prefs.h"

#include "tests/engine/platform/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace zs {
namespace {

enum Which : std::int32_t { kCounter, kText };

struct Ack {
  std::int32_t which;
  std::int32_t value;
};

// A text of several kilobytes (more than one database page) that spells out
// n, so that a torn, mixed or stale value is recognisable.
std::string Spell(int n) {
  std::string text;
  for (int i = 0; i < 700 + n % 50; ++i) text += fmt::format("{:010d}|", n);
  return text;
}

std::optional<int> Unspell(const std::string& text) {
  if (text.size() < 10) return std::nullopt;
  int n = std::stoi(text.substr(0, 10));
  if (Spell(n) != text) return std::nullopt;
  return n;
}

[[noreturn]] void WriteUntilKilled(const std::string& path, int ackFd) {
  Log::SetStderr(false);
  PrefStore store(path);
  int n = store.GetInt("counter");
  auto acknowledge = [&](Which which) {
    Ack ack{which, n};
    if (write(ackFd, &ack, sizeof ack) != sizeof ack) _exit(2);
  };
  for (int i = 0; i < 1000000; ++i) {  // bounded in case the parent is gone
    ++n;
    store.SetInt("counter", n);
    acknowledge(kCounter);
    store.SetString("text", Spell(n));
    acknowledge(kText);
  }
  _exit(0);
}

bool ReadAck(int fd, Ack& ack) {
  auto* bytes = reinterpret_cast<char*>(&ack);
  std::size_t got = 0;
  while (got < sizeof ack) {
    ssize_t n = read(fd, bytes + got, sizeof ack - got);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

TEST(PrefStoreDurability, KilledWriterNeverLosesAnAcknowledgedWrite) {
  test::TempFolder folder;
  const std::string path = folder / "prefs.db";
  test::QuietLog quiet;
  LogCapture log;
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);

  int acked[2] = {0, 0};  // the last acknowledged value of each key, carried across rounds
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(path, fds[1]);
    }
    close(fds[1]);

    // Kill after a random number of acknowledged writes and a random pause.
    Ack ack{};
    for (int n = std::uniform_int_distribution(0, 300)(random); n > 0 && ReadAck(fds[0], ack); --n)
      acked[ack.which] = ack.value;
    usleep(std::uniform_int_distribution(0, 3000)(random));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (ReadAck(fds[0], ack)) acked[ack.which] = ack.value;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    PrefStore store(path);
    ASSERT_FALSE(store.InMemoryOnly());
    int counter = store.GetInt("counter");
    EXPECT_GE(counter, acked[kCounter]);
    EXPECT_LE(counter, acked[kCounter] + 1);
    std::optional<int> text = store.HasKey("text") ? Unspell(store.GetString("text")) : 0;
    ASSERT_TRUE(text.has_value()) << "torn text";
    EXPECT_GE(*text, acked[kText]);
    // Text n is written only once counter n is durable, so it never passes the
    // counter. It may pass the last acknowledged text by two: a kill between
    // counter n and text n leaves text n-1, and the next writer's first text is n+1.
    EXPECT_LE(*text, counter);
    // The next writer goes on from what the store holds.
    acked[kCounter] = counter;
    acked[kText] = *text;
  }
  EXPECT_EQ(log.CountErrors(), 0u);
}

}  // namespace
}  // namespace zs
