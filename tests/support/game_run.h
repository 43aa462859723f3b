#pragma once
// One run of the game for a test: the engine, platform services on a fresh
// data folder, settings laid over the shipped ones (loopback addresses, a
// short ad latency), the log captured and kept off the test output. Runs
// that are handed the same data folder see each other's files, as program
// runs on one device do.

#include "engine/platform/platform.h"
#include "tests/engine/platform/test_support.h"
#include "tests/support/frames.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace zs::test {

class GameRun {
 public:
  explicit GameRun(const nlohmann::json& settings = nlohmann::json::object(), std::filesystem::path dataDir = {})
      : config_(WriteConfig(folder_, settings)),
        data_(dataDir.empty() ? folder_.path() / "data" : std::move(dataDir)),
        platform({data_, config_, "UTC"}) {
    engine.AddSystem(&platform);
    platform.ads().behaviour() = {};
    platform.ads().behaviour().latencySeconds = 0.5;
  }
  ~GameRun() { engine.world().Clear(); }

  // Frames of 1/60 s covering that much game time.
  void Seconds(double s) {
    for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.Frame(1.0f / 60);
  }
  // Frames until the condition holds, against real peers (bounded in real time).
  template <class F>
  bool Until(F done, double maxRealSeconds = 10) {
    return FramesUntil(engine, done, maxRealSeconds);
  }
  const std::filesystem::path& data() const { return data_; }
  const TempFolder& folder() const { return folder_; }

 private:
  static std::string WriteConfig(const TempFolder& folder, const nlohmann::json& settings) {
    std::string path = folder / "settings.json";
    std::ofstream(path) << settings.dump();
    return path;
  }

  QuietLog quiet_;
  TempFolder folder_;
  std::string config_;
  std::filesystem::path data_;

 public:
  LogCapture log;
  Engine engine;
  Platform platform;
};

}  // namespace zs::test
