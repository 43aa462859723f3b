// Start-up of the program: from launch to the end of the first main-menu
// frame (headless, one frame), against the process floor, the same program
// printing its --help (loading, linking and static set-up, no game). Runs of
// the two alternate, so that both see the same load on the machine, and each
// pair swaps which goes first, so that neither always runs in the other's
// wake; the figure is the median of the ratios of the pairs, printed with its
// quartiles so that a run can be told apart from a noisy one.

#include "bench/ratio_reporter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int kPairs = 101;
// Pairs run and thrown away first: the first runs find cold caches and a CPU not yet at speed.
constexpr int kWarmUpPairs = 6;

// Seconds the program took with these arguments; negative when it failed.
double Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  int status = 0;
  bool ran = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&quiet);
  return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

// The value below which `fraction` of them lie (0.5: the median).
double Quantile(std::vector<double> v, double fraction) {
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(fraction * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("zs-bench-startup-" + std::to_string(getpid()));
  const std::string program = ZS_GAME_PROGRAM;
  const std::vector<std::string> floor = {program, "--help"};
  const std::vector<std::string> menu = {program, "--headless", "--frames", "1", "--seed", "1",
                                         "--scene", "main_menu", "--data-dir", data.string()};
  // The first run fills the data folder (store, navigation cache) as a player's first start would.
  if (Run(menu) < 0 || Run(floor) < 0) {
    Goals::Fail("first main-menu frame / --help", "the program did not run to its first frame");
    fs::remove_all(data);
    return Goals::ExitStatus();
  }
  for (int i = 0; i < kWarmUpPairs; ++i) Run(floor), Run(menu);
  std::vector<double> ratios, menus, floors;
  for (int i = 0; i < kPairs; ++i) {
    double f = 0, m = 0;
    if (i % 2 == 0)
      f = Run(floor), m = Run(menu);
    else
      m = Run(menu), f = Run(floor);
    if (f <= 0 || m <= 0) continue;
    floors.push_back(f);
    menus.push_back(m);
    ratios.push_back(m / f);
  }
  fs::remove_all(data);
  if (ratios.size() < kPairs / 2) {
    Goals::Fail("first main-menu frame / --help", "runs failed");
    return Goals::ExitStatus();
  }
  std::printf("median start to the first main-menu frame %.1f ms, --help %.1f ms, over %zu pairs\n",
              Quantile(menus, 0.5) * 1e3, Quantile(floors, 0.5) * 1e3, ratios.size());
  std::printf("ratio quartiles %.2f / %.2f / %.2f\n\n", Quantile(ratios, 0.25), Quantile(ratios, 0.5),
              Quantile(ratios, 0.75));
  Goals::AtMost("first main-menu frame / --help", Quantile(ratios, 0.5), 1.5);
  return Goals::ExitStatus();
}
