#pragma once
// The console reporter of every benchmark program: it keeps each run's time
// (and counters) so that the program can print its figures as ratios of
// timings measured in the same run (these machines are shared and noisy),
// and holds each figure to its goal:
//
//   Goals::AtMost("update frame / plain virtual loop", t["A"] / t["B"], 1.5);
//
// prints the figure beside its goal and its verdict. The program's exit
// status is 1 when a goal is missed, a figure is missing (a benchmark that
// did not run reads as NaN) or a benchmark failed; scripts/bench gathers
// every program's verdicts into one table (the file named by ZS_BENCH_GOALS).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Adjusted real time by benchmark name and arguments ("Name/200"), without
// the suffixes of fixed iteration counts or minimum times. A name that did
// not run reads as NaN, which no goal accepts.
struct BenchTimes : std::map<std::string, double> {
  double operator[](const std::string& name) const {
    auto it = find(name);
    return it == end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
  }
  // A user counter of a run ("allocs_per_frame"); NaN when it has none.
  double Counter(const std::string& name, const std::string& counter) const {
    auto run = counters.find(name);
    if (run == counters.end()) return std::numeric_limits<double>::quiet_NaN();
    auto it = run->second.find(counter);
    return it == run->second.end() ? std::numeric_limits<double>::quiet_NaN() : it->second.value;
  }
  std::map<std::string, benchmark::UserCounters> counters;
};

// The goals of this program: each figure with its goal and verdict.
class Goals {
 public:
  static bool AtMost(const std::string& figure, double value, double goal, int decimals = 2) {
    return Check(figure, value, "<=", goal, decimals, value <= goal);
  }
  static bool AtLeast(const std::string& figure, double value, double goal, int decimals = 2) {
    return Check(figure, value, ">=", goal, decimals, value >= goal);
  }
  // A benchmark that could not measure (an error, a missing output).
  static void Fail(const std::string& figure, const std::string& why) {
    Record(figure, "failed: " + why, "", false);
  }
  // Goals missed or failures so far.
  static int misses() { return State().misses; }
  // 0 when every goal was met and nothing failed, else 1.
  static int ExitStatus() { return State().misses == 0 ? 0 : 1; }

 private:
  struct Tally {
    int misses = 0;
  };
  static Tally& State() {
    static Tally t;
    return t;
  }
  static bool Check(const std::string& figure, double value, const char* op, double goal, int decimals, bool met) {
    char v[64], g[64];
    // A small figure that would print as a round 0 prints its digits.
    if (value != 0 && std::fabs(value) < std::pow(10.0, -decimals))
      std::snprintf(v, sizeof v, "%.2g", value);
    else
      std::snprintf(v, sizeof v, "%.*f", decimals, value);
    std::snprintf(g, sizeof g, "%.*f", decimals, goal);
    if (!std::isfinite(value)) {  // a figure whose benchmark did not run
      Record(figure, "missing", std::string(op) + " " + g, false);
      return false;
    }
    Record(figure, v, std::string(op) + " " + g, met);
    return met;
  }
  static void Record(const std::string& figure, const std::string& value, const std::string& goal, bool met) {
    if (!met) ++State().misses;
    const char* verdict = met ? "met" : (value == "missing" || value.starts_with("failed") ? "FAILED" : "MISSED");
    std::printf("%-60s %12s  goal %-10s %s\n", figure.c_str(), value.c_str(), goal.c_str(), verdict);
    std::fflush(stdout);
    if (const char* file = std::getenv("ZS_BENCH_GOALS"); file && *file) {
      if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\t%s\t%s\t%s\n", figure.c_str(), value.c_str(), goal.c_str(), verdict);
        std::fclose(out);
      }
    }
  }
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::function<void(BenchTimes&)> printRatios) : printRatios_(std::move(printRatios)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string& args = r.run_name.args;
      std::string name = r.run_name.function_name + (args.empty() ? "" : "/" + args);
      if (r.error_occurred) {
        failures_.emplace_back(name, r.error_message);
        continue;
      }
      times_.insert_or_assign(name, r.GetAdjustedRealTime());
      times_.counters[name] = r.counters;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n");
    for (const auto& [name, why] : failures_) Goals::Fail(name, why);
    printRatios_(times_);
  }

 private:
  std::function<void(BenchTimes&)> printRatios_;
  BenchTimes times_;
  std::vector<std::pair<std::string, std::string>> failures_;
};

// The main of a benchmark program: runs its benchmarks, then prints its
// ratios and goals. Non-zero when a goal is missed or a benchmark failed.
inline int RunBenchmarksWithRatios(int argc, char** argv, std::function<void(BenchTimes&)> printRatios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(printRatios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return Goals::ExitStatus();
}
