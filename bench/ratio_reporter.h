#pragma once
// The console reporter of every benchmark program: it keeps each run's time
// so that the program can print its figures as ratios of timings measured in
// the same run (these machines are shared and noisy).

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Adjusted real time by benchmark name and arguments ("Name/200"), without
// the suffixes of fixed iteration counts or minimum times.
using BenchTimes = std::map<std::string, double>;

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::function<void(BenchTimes&)> printRatios) : printRatios_(std::move(printRatios)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string& args = r.run_name.args;
      times_[r.run_name.function_name + (args.empty() ? "" : "/" + args)] = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    printRatios_(times_);
  }

 private:
  std::function<void(BenchTimes&)> printRatios_;
  BenchTimes times_;
};

// The main of a benchmark program: runs its benchmarks, then prints its ratios.
inline int RunBenchmarksWithRatios(int argc, char** argv, std::function<void(BenchTimes&)> printRatios) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(printRatios));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return 0;
}
